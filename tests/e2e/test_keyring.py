#!/usr/bin/python3
"""The password in the desktop's keyring: a gnome-keyring-daemon on this
test's session bus (tests/support/with_keyring.sh), read back with
secret-tool as another program would; the same steps without a keyring."""

import os
import signal
import subprocess
import unittest

from vellum_e2e import BOX_TITLE, SETTINGS, SETTINGS_TITLE, EndToEndTest, SmtpServer, wait_until

UNICODE_PASSWORD = "pässwörd€ł"
KEYRING = {"DBUS_SESSION_BUS_ADDRESS": os.environ.get("DBUS_SESSION_BUS_ADDRESS", "disabled:")}


def keyring_password(user=SmtpServer.USER, host="127.0.0.1"):
    """What secret-tool finds under msmtp's attributes, or None."""
    found = subprocess.run(["secret-tool", "lookup", "host", host, "service", "smtp", "user", user],
                           capture_output=True, timeout=60)
    return found.stdout.decode("utf-8") if found.returncode == 0 else None


def keyring_daemon():
    """The process id of the keyring on this test's bus."""
    reply = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                            "--object-path", "/org/freedesktop/DBus",
                            "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", "org.freedesktop.secrets"],
                           check=True, capture_output=True, text=True, timeout=60)
    # "(uint32 1234,)"
    return int(reply.stdout.split()[1].rstrip(",)"))


def clear_keyring(user=SmtpServer.USER, host="127.0.0.1"):
    subprocess.run(["secret-tool", "clear", "host", host, "service", "smtp", "user", user], timeout=60)


class Keyring(EndToEndTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # xdotool can't reach these Latin-1 letters on the display's own key map.
        cls.display._add_to_keyboard_map("äö")

    def stored_password(self):
        """The settings file's Password key once a save wrote it."""
        key = "Server settings/Password"
        wait_until(lambda: key in self.home.settings(), "the password's key in the settings file")
        return self.home.settings()[key]

    def setUp(self):
        super().setUp()
        # One keyring serves the whole file.
        self.addCleanup(clear_keyring)

    def close(self, program):
        self.display.focus(program.main)
        program.key("Escape")
        self.assertEnded(program)

    def send(self, program, subject):
        program.compose(to="olga@example.org", subject=subject, body="Hello.")
        program.click("cmdSend")
        self.assertEnded(program)

    def test_password_goes_to_the_keyring_and_a_restart_sends_with_it(self):
        program = self.start(environment=KEYRING)
        program.set_up_server(self.server)
        self.assertEqual(self.stored_password(), "")
        self.assertEqual(keyring_password(), SmtpServer.PASSWORD)
        self.assertEqual(self.home.settings()["Server settings/User name"], SmtpServer.USER)
        self.close(program)
        self.assertEqual(self.stored_password(), "")

        self.send(self.start(environment=KEYRING), "After a restart")
        self.assertEqual(self.received_one()[0]["Subject"], "After a restart")

    def test_a_scrambled_password_moves_at_the_first_save(self):
        earlier = self.start()
        earlier.set_up_server(self.server)
        scrambled = self.stored_password()
        self.assertNotIn(scrambled, ("", SmtpServer.PASSWORD))
        self.close(earlier)
        self.assertIsNone(keyring_password())

        program = self.start(environment=KEYRING)
        settings = program.open_dialog("cmdServerSettings", SETTINGS_TITLE)
        self.display.dismiss(settings, "Return")
        wait_until(lambda: self.stored_password() == "", "the password's key emptied")
        self.assertEqual(keyring_password(), SmtpServer.PASSWORD)
        self.send(program, "Moved")
        self.received_one()

    def test_emptying_the_password_box_removes_the_keyring_item(self):
        program = self.start(environment=KEYRING)
        program.set_up_server(self.server)
        self.assertEqual(keyring_password(), SmtpServer.PASSWORD)
        settings = program.open_dialog("cmdServerSettings", SETTINGS_TITLE)
        self.display.click(settings, SETTINGS["txtPassword"])
        self.display.key(settings, "BackSpace")
        self.display.dismiss(settings, "Return")
        wait_until(lambda: keyring_password() is None, "the keyring item removed")
        self.assertEqual(self.stored_password(), "")

    def test_a_password_outside_windows_1251_sends_where_the_keyring_holds_it(self):
        self.server = self.start_server("--password", UNICODE_PASSWORD)
        program = self.start(environment=KEYRING)
        program.set_up_server(self.server, password=UNICODE_PASSWORD)
        self.assertEqual(self.stored_password(), "")
        self.assertEqual(keyring_password(), UNICODE_PASSWORD)
        self.close(program)
        self.send(self.start(environment=KEYRING), "Unicode")
        self.received_one()

    def test_a_password_outside_windows_1251_is_refused_without_a_keyring(self):
        program = self.start()
        settings = program.open_dialog("cmdServerSettings", SETTINGS_TITLE)
        for text in ("vera@example.org", SmtpServer.USER, UNICODE_PASSWORD, "127.0.0.1", str(self.server.port)):
            self.display.type(settings, text)
            self.display.key(settings, "Tab")
        self.display.key(settings, "Return")
        refusal = self.display.wait_window(BOX_TITLE)
        self.display.dismiss(refusal, "Return", back_to=settings)
        self.display.dismiss(settings, "Escape")
        self.assertNotIn("Server settings/Password", self.home.settings())
        self.assertIsNone(keyring_password())

    def test_zy_a_keyring_that_does_not_answer_fails_that_send_with_a_sentence(self):
        program = self.start(environment=KEYRING)
        program.set_up_server(self.server)
        self.assertEqual(self.stored_password(), "")
        self.close(program)

        daemon = keyring_daemon()
        os.kill(daemon, signal.SIGSTOP)
        self.addCleanup(os.kill, daemon, signal.SIGCONT)
        # The window comes without waiting for the keyring.
        program = self.start(environment=KEYRING)
        program.compose(to="olga@example.org", subject="Stalled", body="Hello.")
        program.click("cmdSend")
        report = self.display.wait_window(BOX_TITLE)
        os.kill(daemon, signal.SIGCONT)
        self.display.dismiss(report, "Return")
        self.assertEqual(self.server.messages(), [])

        # Once the keyring answers again, the next try sends.
        program.click("cmdSend")
        self.assertEnded(program)
        self.assertEqual(self.received_one()[0]["Subject"], "Stalled")

    # Last: the keyring stays locked for the rest of the file.
    def test_zz_a_locked_keyring_whose_unlock_is_refused_keeps_the_password_in_the_file(self):
        subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                        "--object-path", "/org/freedesktop/secrets",
                        "--method", "org.freedesktop.Secret.Service.Lock",
                        "['/org/freedesktop/secrets/collection/login']"],
                       check=True, capture_output=True, timeout=60)
        program = self.start(environment=KEYRING)
        program.set_up_server(self.server)
        self.assertNotIn(self.stored_password(), ("", SmtpServer.PASSWORD))
        self.close(program)
        self.send(self.start(environment=KEYRING), "From the file")
        self.received_one()


if __name__ == "__main__":
    unittest.main()
