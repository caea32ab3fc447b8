#!/usr/bin/python3
"""Composing: a Cyrillic subject, attachments chosen in the real file
dialog, and the prompt for a missing subject."""

import datetime
import hashlib
import re
import stat
import unittest

from vellum_e2e import PROMPT_TITLE, Display, EndToEndTest, body_text


class Compose(EndToEndTest):
    def test_cyrillic_subject_and_two_attachments_arrive_as_typed(self):
        folder, files = self.make_files({"Отчёт за квартал.pdf": 180_000, "figures.csv": 4_200})
        program = self.start()
        program.set_up_server(self.server)
        program.compose(to="Анна Петрова <anna@example.org>", subject="Отчёт за квартал",
                        body="Добрый день, Анна!\nОтчёт и таблица во вложении.")
        program.add_attachments(folder, list(files))
        program.click("cmdSend")
        self.assertEnded(program)

        message, raw, envelope = self.received_one()
        self.assertTrue(envelope["tls"])
        self.assertEqual(envelope["rcpt_tos"], ["anna@example.org"])
        self.assertEqual(message["To"], "Анна Петрова <anna@example.org>")
        self.assertEqual(message["Subject"], "Отчёт за квартал")
        self.assertEqual(body_text(message), "Добрый день, Анна!\nОтчёт и таблица во вложении.")
        attachments = [(part.get_filename(), hashlib.sha256(part.get_payload(decode=True)).hexdigest())
                       for part in message.iter_attachments()]
        # Files chosen together come in the order the file dialog gives them.
        self.assertCountEqual(attachments, [(name, hashlib.sha256(content).hexdigest())
                                            for name, content in files.items()])
        [copy] = self.home.local_copies()
        self.assertEqual(copy.read_bytes(), raw)
        self.assertEqual(self.home.history("Subject History.DAT"), ["Отчёт за квартал"])
        self.assertEqual(self.home.settings()["OFN Paths/Last add attachment directory"], str(folder))

    def test_missing_subject_prompt_esc_sends_nothing_and_ok_sends(self):
        program = self.start()
        program.set_up_server(self.server)
        program.compose(to="olga@example.org", body="No subject yet.")
        program.click("cmdSend")
        prompt = self.display.wait_window(PROMPT_TITLE)
        self.display.dismiss(prompt, "Escape")
        self.assertTrue(program.running())

        # A second prompt starts empty; what is typed there becomes the subject.
        program.click("cmdSend")
        prompt = self.display.wait_window(PROMPT_TITLE)
        self.display.type(prompt, "Напоминание")
        self.display.key(prompt, "Return")
        self.assertEnded(program)

        message, _, _ = self.received_one()
        self.assertEqual(message["Subject"], "Напоминание")
        self.assertEqual(body_text(message), "No subject yet.")
        # The cancelled attempt recorded nothing.
        self.assertEqual(self.home.history("Subject History.DAT"), ["Напоминание"])
        self.assertEqual(self.home.history("To History.DAT"), ["olga@example.org"])


class LocalCopies(EndToEndTest):
    def test_sends_in_the_same_second_keep_a_copy_each(self):
        """Two windows sharing a home send at once; the server answers both
        just after a new second begins, so both read the same second. So that
        the names clash whatever the machine's pace, copies of an earlier
        message already hold the names of the coming minute."""
        server = self.start_server("--answer-data-together", "2")
        self.home.data_folder.mkdir(parents=True)
        now = datetime.datetime.now()
        earlier = {}
        for second in range(-1, 90):
            name = f"Mail {now + datetime.timedelta(seconds=second):%Y-%m-%d %H-%M-%S}.EML"
            earlier[name] = f"An earlier message, {second}\r\n".encode()
            (self.home.data_folder / name).write_bytes(earlier[name])

        second_display = Display(self.work)
        self.addCleanup(second_display.close)
        first = self.start()
        second = self.start(display=second_display)
        for program, subject in ((first, "From the first window"), (second, "From the second window")):
            program.set_up_server(server)
            program.compose(to="ann@example.org", subject=subject, body=subject + ".")
        first.click("cmdSend")
        second.click("cmdSend")
        self.assertEqual(first.wait_exit(), 0, first.output())
        self.assertEqual(second.wait_exit(), 0, second.output())

        sent = sorted(raw for _, raw, _ in server.messages())
        self.assertEqual(len(sent), 2)
        copies = {path.name: path.read_bytes() for path in self.home.local_copies()}
        # Nothing that was there is replaced.
        for name, content in earlier.items():
            self.assertEqual(copies.pop(name, None), content, name)
        # Each message has a copy of its own, beside the one that had its name.
        self.assertEqual(sorted(copies.values()), sent)
        for name in copies:
            self.assertRegex(name, r"^Mail \d{4}-\d\d-\d\d \d\d-\d\d-\d\d \([23]\)\.EML$")
            self.assertEqual(stat.S_IMODE((self.home.data_folder / name).stat().st_mode), 0o600)
        stamps = {re.sub(r" \(\d\)\.EML$", "", name) for name in copies}
        if len(stamps) == 1:
            # The same second: the second and third names.
            self.assertEqual(sorted(name[-7:-4] for name in copies), ["(2)", "(3)"])
        # No temporary file is left behind.
        self.assertEqual([path.name for path in self.home.data_folder.iterdir() if ".EML" in path.suffixes
                          and not path.name.endswith(".EML")], [])


if __name__ == "__main__":
    unittest.main()
