#!/usr/bin/python3
"""Files handed over by the desktop: xdg-email with the program as the
default mail program, "Open With" through the desktop entry, a file named
on the command line, a file pasted from the clipboard; and a link as a web
page would make it, whose files wait for the user's word."""

import os
import shutil
import subprocess
import unittest
from pathlib import Path

from vellum_e2e import CONFIRMATION_TITLE, EndToEndTest, wait_until

PORTAL_EMAIL = str(Path(__file__).resolve().parent / "portal_email.py")
DESKTOP_ID = os.environ.get("VELLUM_DESKTOP_ID", "org.tessaline.Vellum")
# Waits for every process the command starts, including the ones the
# launcher leaves behind (gio launch hands the program over and ends).
WAIT_FOR_ALL = """
import ctypes, os, subprocess, sys
ctypes.CDLL(None).prctl(36, 1)  # PR_SET_CHILD_SUBREAPER
status = subprocess.call(sys.argv[1:])
while True:
    try:
        _, code = os.wait()
    except ChildProcessError:
        break
    status = status or os.waitstatus_to_exitcode(code)
sys.exit(status)
"""


class DesktopFiles(EndToEndTest):
    def setUp(self):
        super().setUp()
        # The desktop entry as built, found through PATH as the desktop finds it.
        applications = self.home.data / "applications"
        applications.mkdir(parents=True)
        self.entry = applications / f"{DESKTOP_ID}.desktop"
        shutil.copy(os.environ["VELLUM_DESKTOP_ENTRY"], self.entry)
        programs = self.work / "bin"
        programs.mkdir()
        (programs / "vellum").symlink_to(os.environ["VELLUM"])
        self.path = {"PATH": f"{programs}:{os.environ['PATH']}"}
        self.run_in_home(["xdg-mime", "default", self.entry.name, "x-scheme-handler/mailto"])
        self.documents = self.home.home / "Documents"
        self.documents.mkdir()

    def run_in_home(self, command, check=True, **options):
        environment = {**os.environ, **self.home.environment(), **self.path, **self.display.environment()}
        return subprocess.run(command, env=environment, check=check, stdin=subprocess.DEVNULL,
                              capture_output=True, **options)

    def write(self, folder, name, size):
        content = os.urandom(size)
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(content)
        return folder / name, content

    def send(self, program):
        """Sends the message; gives the attached files' names and bytes."""
        program.set_up_server(self.server)
        program.compose(to="anna@example.org", subject="Files")
        program.click("cmdSend")
        self.assertEnded(program)
        message, _, _ = self.received_one()
        return {part.get_filename(): part.get_payload(decode=True) for part in message.iter_attachments()}

    def confirm(self, program, key):
        confirmation = self.display.wait_window(CONFIRMATION_TITLE)
        artifacts = Path(os.environ.get("VELLUM_E2E_ARTIFACTS", self.work))
        artifacts.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-display", self.display.name, "-window", str(confirmation),
                        str(artifacts / f"{self.id()}.confirmation.png")], capture_output=True)
        self.display.dismiss(confirmation, key, back_to=program.main)

    def test_xdg_email_attach_is_confirmed_and_sent_byte_for_byte(self):
        report, report_bytes = self.write(self.documents, "Bericht März 2026.pdf", 150_000)
        scan, scan_bytes = self.write(self.documents, "scan.png", 3_000)
        program = self.start(command=["xdg-email", "--attach", str(report), "--attach", str(scan),
                                      "anna@example.org"], environment=self.path)
        # Both files are plainly the user's: ticked, so Enter takes them.
        self.confirm(program, "Return")
        self.assertEqual(self.send(program), {"Bericht März 2026.pdf": report_bytes, "scan.png": scan_bytes})

    def test_a_link_from_a_web_page_attaches_nothing_on_enter(self):
        key, _ = self.write(self.home.home, ".ssh/id_rsa", 400)
        program = self.start(f"mailto:x@example.org?attach={key}&attach=/etc/passwd&attachment=/dev/zero")
        self.confirm(program, "Return")
        self.assertEqual(self.send(program), {})

    def test_files_given_by_the_desktop_attach_without_a_question(self):
        # "Open With" runs the entry's command line with the files as URIs.
        photo, photo_bytes = self.write(self.documents, "photo 1.jpg", 20_000)
        notes, notes_bytes = self.write(self.work, "notes.txt", 500)
        program = self.start(command=["/usr/bin/python3", "-c", WAIT_FOR_ALL, "gio", "launch",
                                      str(self.entry), str(photo), str(notes)], environment=self.path)
        self.assertEqual(self.send(program), {"photo 1.jpg": photo_bytes, "notes.txt": notes_bytes})

    def test_a_file_on_the_command_line_attaches_without_a_question(self):
        notes, notes_bytes = self.write(self.work, "notes.txt", 500)
        program = self.start(str(notes))
        self.assertEqual(self.send(program), {"notes.txt": notes_bytes})

    def test_the_desktop_portal_offers_the_files_of_a_sandboxed_application(self):
        # GNOME's backend writes the paths into the link unescaped.
        report, report_bytes = self.write(self.documents, "Report & notes 2026.txt", 2_000)
        drawing, drawing_bytes = self.write(self.documents, "Zeichnung 100%.svg", 900)
        program = self.start(command=["dbus-run-session", "--", "/usr/bin/python3", PORTAL_EMAIL, "anna@example.org",
                                      str(report), str(drawing)],
                             environment=self.path)
        self.confirm(program, "Return")
        self.assertEqual(self.send(program), {"Report & notes 2026.txt": report_bytes,
                                              "Zeichnung 100%.svg": drawing_bytes})

    def test_pasted_files_attach(self):
        copied, copied_bytes = self.write(self.documents, "copied in Files.odt", 7_000)
        listed, listed_bytes = self.write(self.documents, "from a list.txt", 300)
        program = self.start()
        # As GNOME's file manager copies, then as KDE's and others do.
        attached = []
        for target, content, path in (("x-special/gnome-copied-files", f"copy\n{copied.as_uri()}", copied),
                                      ("text/uri-list", f"{listed.as_uri()}\r\n", listed)):
            clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"],
                                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL,
                                         env={**os.environ, **self.display.environment()})
            self.addCleanup(clipboard.wait)
            self.addCleanup(clipboard.terminate)
            clipboard.stdin.write(content.encode())
            clipboard.stdin.close()
            wait_until(lambda: target in self.run_in_home(
                ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], check=False, text=True).stdout,
                "the file on the clipboard")
            program.click("txtMessage")
            program.key("ctrl+v")
            # The draft kept while typing shows what the window holds.
            attached.append(str(path))
            wait_until(lambda: any(draft["attachments"] == attached and draft["body"] == ""
                                   for draft in self.home.drafts().values()), f"{path.name} attached")
        self.assertEqual(self.send(program), {"copied in Files.odt": copied_bytes,
                                              "from a list.txt": listed_bytes})


if __name__ == "__main__":
    unittest.main()
