#!/usr/bin/python3
"""Sending through the desktop's mail accounts: the real goa-daemon beside a
gnome-keyring-daemon on this test's own D-Bus (tests/support/with_keyring.sh),
offline in a network namespace of the test's own (tests/support/offline.sh),
where dnsmasq puts smtp.gmail.com on loopback. A password account and a
Google account fill the settings dialog, read over AT-SPI; the send signs in
at the tests' SMTP server with the account's password or token, which the
server checks."""

import os
import subprocess
import time
import unittest
from pathlib import Path

import vellum_e2e
from vellum_e2e import (BOX_TITLE, MAIN_TITLE, SETTINGS_TITLE, EndToEndTest, SmtpServer, _spawn, _stop,
                        accessible_nodes, accessible_window, wait_until)

vellum_e2e.CERTIFICATE_NAMES[:] = ["smtp.gmail.com"]

import pyatspi  # noqa: E402  (needs the test's bus, given by dbus-run-session)

ACCOUNT_PASSWORD = "Konto-Paßwort €"
TOKEN = "ya29.a0-token-of-boris"
# The token of another Google account, which the server refuses as Gmail does.
OTHER_TOKEN = "ya29.a0-token-of-dora"

# goa-daemon reads the home's account file when the bus starts it; the
# password account names the port of a server started before.
ACCOUNTS = """[Account account_1000_0]
Provider=imap_smtp
Identity=anna@example.org
PresentationIdentity=anna@example.org
Enabled=true
EmailAddress=anna@example.org
Name=Anna
ImapHost=127.0.0.1:1
ImapUserName=anna
ImapUseSsl=false
ImapUseTls=false
ImapAcceptSslErrors=false
SmtpHost=127.0.0.1:{port}
SmtpUseAuth=true
SmtpUserName=anna.smtp
SmtpAuthLogin=false
SmtpAuthPlain=true
SmtpUseSsl=false
SmtpUseTls=true
SmtpAcceptSslErrors=false

[Account account_1000_1]
Provider=google
Identity=boris@gmail.com
PresentationIdentity=boris@gmail.com
MailEnabled=true
CalendarEnabled=false
ContactsEnabled=false

[Account account_1000_2]
Provider=google
Identity=dora@gmail.com
PresentationIdentity=dora@gmail.com
MailEnabled=true
CalendarEnabled=false
ContactsEnabled=false

[Account account_1000_3]
Provider=google
Identity=eva@gmail.com
PresentationIdentity=eva@gmail.com
MailEnabled=true
CalendarEnabled=false
ContactsEnabled=false
"""

DNS_RECORDS = """
local=/test/
local=/example.org/
local=/gmail.com/
local=/google.com/
local=/googleapis.com/
host-record=smtp.gmail.com,127.0.0.1
"""


def token_secrets(token, expires_in=3600):
    """As goa-daemon keeps what Google gave at the sign-in: by default valid for another hour."""
    expires_at = (int(time.time()) + expires_in) * 1_000_000
    return (f"{{'authorization_code': <'4/code'>, 'access_token': <'{token}'>, "
            f"'access_token_expires_at': <int64 {expires_at}>, 'refresh_token': <'1//refresh'>}}")


def store_secrets(identity, secrets):
    subprocess.run(["secret-tool", "store", "--label=GOA credentials", "xdg:schema", "org.gnome.OnlineAccounts",
                    "goa-identity", identity], input=secrets.encode(), check=True, capture_output=True,
                   timeout=60)


class DesktopAccounts(EndToEndTest):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if subprocess.run(["ip", "route", "get", "192.0.2.1"], capture_output=True).returncode == 0:
            raise unittest.SkipTest("not in a network namespace of its own: run through CTest")
        if "XDG_CONFIG_HOME" not in os.environ or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise unittest.SkipTest("needs the keyring's bus and home: run through CTest")
        work = Path(cls.class_work)
        cls.dns_log = work / "dnsmasq.log"
        (work / "dnsmasq.conf").write_text(DNS_RECORDS, encoding="ascii")
        dns_output = open(work / "dnsmasq.out", "wb")
        cls.addClassCleanup(dns_output.close)
        dns = _spawn(["dnsmasq", "--no-daemon", "--no-resolv", "--no-hosts", "--no-poll",
                      "--listen-address=127.0.0.1", "--bind-interfaces", "--port=53",
                      "--log-queries", f"--log-facility={cls.dns_log}",
                      f"--conf-file={work / 'dnsmasq.conf'}"], dns_output)
        cls.addClassCleanup(_stop, dns)
        # One server for the password account, one at Gmail's address for the tokens.
        for name in ("password-server", "token-server"):
            (work / name).mkdir()
        cls.password_server = SmtpServer(work / "password-server", "--user", "anna.smtp",
                                         "--password", ACCOUNT_PASSWORD)
        cls.addClassCleanup(cls.password_server.close)
        cls.token_server = SmtpServer(work / "token-server", "--port", "465", "--implicit-tls",
                                      "--user", "boris@gmail.com", "--password", os.urandom(12).hex(),
                                      "--token", TOKEN)
        cls.addClassCleanup(cls.token_server.close)
        folder = Path(os.environ["XDG_CONFIG_HOME"]) / "goa-1.0"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "accounts.conf").write_text(ACCOUNTS.format(port=cls.password_server.port), encoding="utf-8")
        store_secrets("imap_smtp:gen0:account_1000_0",
                      f"{{'imap-password': <'other'>, 'smtp-password': <'{ACCOUNT_PASSWORD}'>}}")
        store_secrets("google:gen11:account_1000_1", token_secrets(TOKEN))
        store_secrets("google:gen11:account_1000_2", token_secrets(OTHER_TOKEN))
        # Expired an hour ago: offline, the daemon can't renew it.
        store_secrets("google:gen11:account_1000_3", token_secrets("ya29.a0-expired", expires_in=-3600))
        wait_until(lambda: cls.dns_log.exists() and "started" in cls.dns_log.read_text(), "dnsmasq")

    def start_on_the_desktop(self):
        """The program on the bus where Online Accounts and the keyring answer, read over AT-SPI."""
        return self.start(environment={"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
                                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})

    # What a screen reader hears

    def shown(self, window):
        """The boxes' texts, the SSL box's state and the labels on screen."""
        found = {"labels": []}
        for node in accessible_nodes(window):
            role = node.getRoleName()
            if role in ("text", "password text"):
                found[node.name] = node.queryText().getText(0, -1)
            elif role == "check box" and node.name == "Use SSL":
                found["Use SSL"] = node.getState().contains(pyatspi.STATE_CHECKED)
            elif role == "label" and node.getState().contains(pyatspi.STATE_SHOWING):
                found["labels"].append(node.name)
        return found

    def account_line(self, window):
        return next((label for label in self.shown(window)["labels"] if "online account" in label), None)

    def wait_for_line(self, window, line, what):
        """Waits until the dialog's line is the one given, any when None; reports what it shows instead."""
        try:
            wait_until(lambda: self.account_line(window) if line is None else self.account_line(window) == line,
                       what)
        except AssertionError as error:
            raise AssertionError(f"{error}; the dialog shows {self.shown(window)}") from None

    def choose_account(self, program, address):
        """Types the sender address into the settings dialog, waits for the account to fill it,
        and returns what the dialog shows then, before Ok."""
        settings = program.open_dialog("cmdServerSettings", SETTINGS_TITLE)
        self.display.type(settings, address)
        self.display.key(settings, "Tab")
        dialog = accessible_window(SETTINGS_TITLE)
        self.wait_for_line(dialog, None, f"the line naming the account of {address}")
        shown = self.shown(dialog)
        self.display.dismiss(settings, "Return", back_to=program.main)
        return shown

    def send(self, program, subject):
        program.compose(to="olga@example.org", subject=subject, body="Sent through the desktop's account.")
        program.click("cmdSend")

    def assert_settings_hold_no_secret(self, account, secret):
        stored = self.home.settings()
        self.assertEqual(stored.get("Server settings/Desktop account"), account)
        self.assertEqual(stored.get("Server settings/Password", ""), "")
        content = self.home.settings_file.read_bytes()
        self.assertNotIn(secret.encode(), content)

    def arrived(self, server, subject):
        """The one message with that subject at the server, once there: (message, envelope)."""
        def find():
            found = [(message, envelope) for message, _, envelope in server.messages()
                     if message["Subject"] == subject]
            return found[0] if len(found) == 1 else None
        return wait_until(find, f'"{subject}" at the server')

    def test_an_account_fills_the_dialog_signs_in_and_stays_chosen(self):
        cases = [
            # address, account, server, what the boxes show, provider, the secret, login mechanisms
            ("anna@example.org", "account_1000_0", self.password_server,
             {"SMTP server": "127.0.0.1", "SMTP server port": str(self.password_server.port), "Use SSL": True,
              "User name": "anna.smtp", "Password": ""},
             "IMAP and SMTP", ACCOUNT_PASSWORD, ("PLAIN", "LOGIN")),
            ("boris@gmail.com", "account_1000_1", self.token_server,
             {"SMTP server": "smtp.gmail.com", "SMTP server port": "465", "Use SSL": True,
              "User name": "boris@gmail.com", "Password": ""},
             "Google", TOKEN, ("XOAUTH2", "OAUTHBEARER")),
        ]
        for address, account, server, boxes, provider, secret, mechanisms in cases:
            with self.subTest(address):
                self.home = vellum_e2e.Home(self.work / account)
                line = (f"{address} signs in through the desktop's online account ({provider}): no password is "
                        "needed here. Typing a password or another server undoes this.")
                program = self.start_on_the_desktop()
                shown = self.choose_account(program, address)
                self.assertEqual({name: shown[name] for name in boxes}, boxes)
                self.assertIn(line, shown["labels"])
                self.send(program, f"First through {account}")
                self.assertEnded(program)
                message, envelope = self.arrived(server, f"First through {account}")
                self.assertEqual(envelope["login"]["user"], boxes["User name"])
                self.assertIn(envelope["login"]["mechanism"], mechanisms)
                self.assertTrue(envelope["tls"])
                self.assert_settings_hold_no_secret(account, secret)

                # After a restart the dialog still names the account, and the send signs in again.
                program = self.start_on_the_desktop()
                settings = program.open_dialog("cmdServerSettings", SETTINGS_TITLE)
                dialog = accessible_window(SETTINGS_TITLE)
                self.wait_for_line(dialog, line, "the line naming the account again")
                shown = self.shown(dialog)
                self.assertEqual({name: shown[name] for name in boxes}, boxes)
                self.display.dismiss(settings, "Escape", back_to=program.main)
                self.send(program, f"Again through {account}")
                self.assertEnded(program)
                _, envelope = self.arrived(server, f"Again through {account}")
                self.assertEqual(envelope["login"]["user"], boxes["User name"])
                self.assert_settings_hold_no_secret(account, secret)

    def test_a_refused_token_says_to_sign_in_again_and_keeps_the_message(self):
        program = self.start_on_the_desktop()
        self.choose_account(program, "dora@gmail.com")
        body = "This text must survive a refused token."
        program.compose(to="olga@example.org", subject="Refused", body=body)
        program.click("cmdSend")
        report = self.display.wait_window(BOX_TITLE)
        labels = self.shown(accessible_window(BOX_TITLE))["labels"]
        said = " ".join(labels)
        for phrase in ("Can't send mail.", "The server refused the login",
                       "The desktop's online account needs you to sign in again: open Settings, Online "
                       "Accounts, sign in to the account there, then send again."):
            self.assertIn(phrase, said)
        self.display.dismiss(report, "Return", back_to=program.main)
        # The window stays with the message as it was; nothing arrived.
        self.assertTrue(program.running())
        self.assertEqual(self.display.windows(MAIN_TITLE), [program.main])
        main = accessible_window(MAIN_TITLE)
        shown = self.shown(main)
        self.assertEqual((shown["To"], shown["Subject"], shown["Message"]), ("olga@example.org", "Refused", body))
        self.assertEqual([m for m, _, _ in self.token_server.messages() if m["Subject"] == "Refused"], [])
        self.assert_settings_hold_no_secret("account_1000_2", OTHER_TOKEN)

    def test_a_token_the_desktop_cannot_renew_gives_its_reason_and_keeps_the_message(self):
        program = self.start_on_the_desktop()
        self.choose_account(program, "eva@gmail.com")
        body = "This text must survive a token that can't be renewed."
        program.compose(to="olga@example.org", subject="Offline", body=body)
        program.click("cmdSend")
        report = self.display.wait_window(BOX_TITLE)
        said = " ".join(self.shown(accessible_window(BOX_TITLE))["labels"])
        self.assertIn("The desktop's Online Accounts could not give the account's password or token for this "
                      "send:", said)
        self.display.dismiss(report, "Return", back_to=program.main)
        self.assertTrue(program.running())
        shown = self.shown(accessible_window(MAIN_TITLE))
        self.assertEqual((shown["To"], shown["Subject"], shown["Message"]), ("olga@example.org", "Offline", body))
        self.assertEqual([m for m, _, _ in self.token_server.messages() if m["Subject"] == "Offline"], [])


if __name__ == "__main__":
    unittest.main()
