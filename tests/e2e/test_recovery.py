#!/usr/bin/python3
"""The message survives where the user looks: the notice of a message
brought back is still on screen once the window has settled, read over
AT-SPI as a screen reader reads it; an idle window keeps no draft; a
message closed by Esc comes back on a click; a sent message is never
offered again, even when the settings can't be saved. Runs under a session
bus of its own (dbus-run-session)."""

import json
import os
import signal
import time
import unittest

import pyatspi  # noqa: E402  (needs the session bus, given by dbus-run-session)
import test_accessibility
from vellum_e2e import accessible_nodes as nodes
from vellum_e2e import BOX_TITLE, MAIN_TITLE, Display, body_text, wait_until

RECIPIENT = "Marta Ivanova <marta@example.org>"
SUBJECT = "Quarterly figuers"
# A misspelled word, so that the spell checker has something to mark.
BODY = "Dear Marta,\nthe figuers are attached.\n\nVera"
# Long enough for the window to have loaded its dictionary, checked the
# body and gone idle; the notice used to be gone within a second.
SETTLE_SECONDS = 3


class Recovery(test_accessibility.ScreenReader):
    # The accessibility test runs on its own.
    test_every_window_names_and_describes_its_controls = None

    def start_read(self, environment=None, display=None):
        """Starts the program with its accessibility bridge on this test's bus."""
        return self.start(environment={"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
                                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", **(environment or {})},
                          display=display)

    def notice(self, window):
        """The notice over the body as heard, or None while it is not on screen."""
        for node in nodes(window):
            if node.getRoleName() == "label" and node.getState().contains(pyatspi.STATE_SHOWING) and \
                    node.name not in ("To:", "Subject:", "Message notice", "Sending mail..."):
                return node
        return None

    def assert_notice_stays(self, window, *phrases):
        """The notice says each phrase, and still does once the window has settled."""
        def heard():
            node = self.notice(window)
            return node is not None and all(phrase in node.name for phrase in phrases) and node.name
        wait_until(heard, "the notice saying " + ", ".join(phrases))
        deadline = time.monotonic() + SETTLE_SECONDS
        while time.monotonic() < deadline:
            self.assertTrue(heard(), f"the notice went; it said {phrases}")
            time.sleep(0.1)
        return heard()

    def text_of(self, window, name):
        node = self.control(window, name)
        return node.queryText().getText(0, -1)

    def leave_draft(self, attachments=(), ended_by=None):
        """A draft as a run that was killed left it."""
        self.home.data_folder.mkdir(parents=True, exist_ok=True)
        draft = {"format": "Vellum draft", "version": 1, "to": RECIPIENT, "subject": SUBJECT, "body": BODY,
                 "attachments": [str(path) for path in attachments], "sendHotkeyOption": 0}
        if ended_by:
            draft["endedBy"] = ended_by
        (self.home.data_folder / "Draft 2026-01-01 00-00-00-000 4242.json").write_text(json.dumps(draft))

    def write_settings(self, text):
        self.home.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.home.settings_file.write_text(text, encoding="utf-8")

    def test_the_notice_of_a_message_brought_back_is_on_screen_once_the_window_settled(self):
        folder, files = self.make_files({"kept.pdf": 1000})
        gone = folder / "gone.xlsx"
        no_dictionaries = self.work / "no-dictionaries"
        no_dictionaries.mkdir()
        ways = {
            "spelling on": ("", {}),
            "spelling off": ("[Spelling]\nCheck%20spelling=false\n", {}),
            "no dictionary": ("", {"VELLUM_E2E_NO_DICTIONARIES": str(no_dictionaries)}),
        }
        for way, (settings, environment) in ways.items():
            with self.subTest(way=way):
                self.write_settings(settings)
                self.leave_draft([folder / "kept.pdf", gone])
                program = self.start_read(environment)
                window = self.window(MAIN_TITLE)
                said = self.assert_notice_stays(window, "Your unsent message is back", str(gone))
                self.assertNotIn("kept.pdf", said)
                self.assertEqual(self.text_of(window, "Message"), BODY)
                # Typing is a change: the notice keeps only the file still missing.
                program.type_into("txtSubject", "Figures")
                wait_until(lambda: "is back" not in (self.notice(window) or window).name,
                           "the notice to drop its first line")
                self.assertIn(str(gone), self.notice(window).name)
                program.key("Escape")
                self.assertEnded(program)
                for path in self.home.data_folder.iterdir():
                    path.unlink()

    def test_an_idle_window_keeps_no_draft_and_a_typed_one_is_not_crowded_out(self):
        # One window typed in and one left alone, both ended by a logout,
        # the untouched one last.
        other_display = Display(self.work)
        self.addCleanup(other_display.close)
        typed = self.start_read()
        typed.type_into("txtMessage", BODY)
        wait_until(lambda: self.home.drafts(), "the typed message's draft")
        untouched = self.start_read(display=other_display)
        self.window(MAIN_TITLE)
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(len(self.home.drafts()), 1, "an idle window wrote a draft")
        for program in (typed, untouched):
            program.process.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait_exit(), 0, program.output())
        self.assertEqual(len(self.home.drafts()), 1)

        program = self.start_read()
        window = self.window(MAIN_TITLE)
        self.assert_notice_stays(window, "Your unsent message is back")
        self.assertEqual(self.text_of(window, "Message"), BODY)
        self.display.focus(program.main)
        program.key("Escape")
        self.assertEnded(program)

    def test_a_message_closed_by_esc_is_offered_and_comes_back_on_a_click(self):
        program = self.start_read()
        program.compose(subject=SUBJECT, body=BODY)
        program.key("Escape")
        self.assertEnded(program)
        self.assertEqual(self.home.drafts(), {})

        program = self.start_read()
        window = self.window(MAIN_TITLE)
        said = self.assert_notice_stays(window, f'"{SUBJECT}" you closed at', "click")
        self.assertEqual(self.text_of(window, "Subject"), "")
        self.assertEqual(self.text_of(window, "Message"), "")
        extents = self.notice(window).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.display.xdotool("mousemove", extents.x + extents.width // 2, extents.y + extents.height // 2,
                             "click", "1")
        wait_until(lambda: self.text_of(window, "Message") == BODY, "the closed message in the body")
        self.assertEqual(self.text_of(window, "Subject"), SUBJECT)
        self.assertIsNone(self.notice(window), said)
        wait_until(lambda: self.home.drafts(), "its draft")
        program.key("Escape")
        self.assertEnded(program)

    def test_a_sent_message_is_not_offered_again_when_the_settings_cant_be_saved(self):
        program = self.start_read()
        program.set_up_server(self.server)
        program.compose(to=RECIPIENT, subject=SUBJECT, body=BODY)
        wait_until(lambda: self.home.drafts(), "the draft")
        # The settings folder can't be written any more (the program runs
        # without the capability to override this).
        self.home.settings_file.parent.chmod(0o555)
        self.addCleanup(self.home.settings_file.parent.chmod, 0o755)
        program.click("cmdSend")
        box = self.window(BOX_TITLE)
        heard = " ".join(node.name for node in nodes(box))
        self.assertIn(str(self.home.settings_file), heard)
        self.assertIn("Permission denied", heard)
        self.press(box, "OK")
        self.assertEnded(program)

        message, _, _ = self.received_one()
        self.assertEqual(body_text(message), BODY)
        self.assertEqual(len(self.home.local_copies()), 1)
        self.assertEqual(self.home.history("To History.DAT"), [RECIPIENT])
        self.assertEqual(self.home.history("Subject History.DAT"), [SUBJECT])
        self.assertEqual(self.home.drafts(), {})
        self.assertEqual(list(self.home.data_folder.glob("Closed*")), [])


if __name__ == "__main__":
    unittest.main()
