#!/usr/bin/python3
"""The settings dialog finds the server from the sender address: through a
DNS server (dnsmasq) and an HTTPS server with autoconfig documents on this
machine, in a network namespace of the test's own (see CMakeLists.txt),
read over AT-SPI, then used for a send to the tests' SMTP server."""

import os
import subprocess
import unittest
from pathlib import Path

import vellum_e2e
from vellum_e2e import (PYTHON, SETTINGS_TITLE, EndToEndTest, SmtpServer, _spawn, _stop, accessible_nodes,
                        accessible_window, wait_until)

vellum_e2e.CERTIFICATE_NAMES[:] = ["autoconfig.auto.test", "mail.auto.test", "mail.srv.test", "smtp.gmail.com",
                                   "autoconfig.slow.test", "autoconfig.huge.test", "autoconfig.bad.test",
                                   "autoconfig.moved.test"]

import pyatspi  # noqa: E402  (needs the session bus, given by dbus-run-session)

# The test domains: an autoconfig document, SRV records only, a mail
# exchanger that Gmail runs; everything else under .test has nothing.
DNS_RECORDS = """
local=/test/
local=/gmail.com/
local=/google.com/
host-record=autoconfig.auto.test,127.0.0.1
host-record=mail.auto.test,127.0.0.1
host-record=mail.srv.test,127.0.0.1
host-record=smtp.gmail.com,127.0.0.1
host-record=autoconfig.slow.test,127.0.0.1
host-record=autoconfig.huge.test,127.0.0.1
host-record=autoconfig.bad.test,127.0.0.1
host-record=autoconfig.moved.test,127.0.0.1
srv-host=_submission._tcp.srv.test,mail.srv.test,587,0,0
srv-host=_submissions._tcp.srv.test
mx-host=mx.test,aspmx.l.google.com,10
"""


class ServerLookup(EndToEndTest):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        work = Path(cls.class_work)
        if subprocess.run(["ip", "route", "get", "192.0.2.1"], capture_output=True).returncode == 0:
            raise unittest.SkipTest("not in a network namespace of its own: run through CTest")
        cls.dns_log = work / "dnsmasq.log"
        (work / "dnsmasq.conf").write_text(DNS_RECORDS, encoding="ascii")
        # In the foreground, keeping the namespace's root: a user namespace allows no change of groups.
        cls.dns = _spawn(["dnsmasq", "--no-daemon", "--no-resolv", "--no-hosts", "--no-poll",
                          "--listen-address=127.0.0.1", "--bind-interfaces", "--port=53",
                          "--log-queries", f"--log-facility={cls.dns_log}",
                          f"--conf-file={work / 'dnsmasq.conf'}"], open(work / "dnsmasq.out", "wb"))
        cls.web_log = work / "web.log"
        cls.web_log.touch()
        pem, key = vellum_e2e.certificate()
        cls.web = subprocess.Popen([PYTHON, str(Path(__file__).parent / "autoconfig_server.py"), "--cert", str(pem),
                                    "--key", str(key), "--log", str(cls.web_log)],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True)
        line = cls.web.stdout.readline().strip()
        if line != "ready":
            raise RuntimeError("the HTTPS server did not start: " + line)
        wait_until(lambda: cls.dns_log.exists() and "started" in cls.dns_log.read_text(), "dnsmasq")

    @classmethod
    def tearDownClass(cls):
        for process in (getattr(cls, "web", None), getattr(cls, "dns", None)):
            if process is not None:
                _stop(process)
        super().tearDownClass()

    # The dialog as a screen reader reads it

    def dialog(self):
        return accessible_window(SETTINGS_TITLE)

    def boxes(self, dialog):
        """What the dialog shows: {box name: text}, the SSL box's state, the found line."""
        shown = {}
        for node in accessible_nodes(dialog, list_entries=True):
            role = node.getRoleName()
            if role in ("text", "password text"):
                shown[node.name] = node.queryText().getText(0, -1)
            elif role == "check box" and node.name == "Use SSL":
                shown["Use SSL"] = node.getState().contains(pyatspi.STATE_CHECKED)
            elif role == "label" and node.name.startswith("Settings for") and \
                    node.getState().contains(pyatspi.STATE_SHOWING):
                shown["found"] = node.name
        return shown

    def start_with_dialog(self, server=""):
        self.home.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.home.settings_file.write_text(
            f"[Server%20settings]\nSMTP%20server={server}\nSMTP%20server%20port=25\n", encoding="utf-8")
        program = self.start(environment={"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
                                          "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        settings = program.open_dialog("cmdServerSettings", SETTINGS_TITLE)
        return program, settings

    def close_program(self, program):
        if program in self.programs:
            self.programs.remove(program)
        program.close()
        wait_until(lambda: not self.display.titles(), "the windows gone")

    def leave_sender_box(self, settings, address):
        self.display.type(settings, address)
        self.display.key(settings, "Tab")

    def answered(self, name):
        """dnsmasq has answered every question the lookup asks about this domain."""
        log = self.dns_log.read_text(errors="replace")
        return all(f"query[{kind}] {question} " in log and f" {question} is " in log
                   for kind, question in [("SRV", f"_submissions._tcp.{name}"),
                                          ("SRV", f"_submission._tcp.{name}"), ("MX", name)])

    def send_with(self, program, settings, server):
        """Types the password, confirms, and sends a message through what was found."""
        self.display.key(settings, "Tab")
        self.display.type(settings, SmtpServer.PASSWORD)
        self.display.dismiss(settings, "Return")
        program.compose(to="olga@example.org", subject="Found", body="Sent with the settings found.")
        program.click("cmdSend")
        self.assertEnded(program)
        messages = server.messages()
        self.assertEqual(len(messages), 1, program.output())
        message, _, envelope = messages[0]
        self.assertTrue(envelope["tls"])
        self.assertEqual(message["Subject"], "Found")
        return envelope

    def test_found_settings_fill_the_empty_boxes_and_send(self):
        cases = [
            # address, the server it needs, what the boxes show, the line
            ("vera@auto.test", ("--port", "587", "--user", "vera"),
             {"SMTP server": "mail.auto.test", "SMTP server port": "587", "Use SSL": True, "User name": "vera"},
             "Settings for auto.test found in its autoconfig document."),
            ("vera@srv.test", ("--port", "587", "--user", "vera@srv.test"),
             {"SMTP server": "mail.srv.test", "SMTP server port": "587", "Use SSL": True,
              "User name": "vera@srv.test"},
             "Settings for srv.test found in its DNS records."),
            ("vera@mx.test", ("--port", "465", "--implicit-tls", "--user", "vera@mx.test"),
             {"SMTP server": "smtp.gmail.com", "SMTP server port": "465", "Use SSL": True,
              "User name": "vera@mx.test"},
             "Settings for mx.test found: its mail is handled by Gmail (aspmx.l.google.com). Gmail needs an "
             "app password here, not the account's password."),
        ]
        for address, server_options, boxes, line in cases:
            with self.subTest(address):
                server = self.start_server(*server_options)
                program, settings = self.start_with_dialog()
                try:
                    self.leave_sender_box(settings, address)
                    dialog = self.dialog()
                    wait_until(lambda: self.boxes(dialog).get("found"), f"the settings found for {address}")
                    shown = self.boxes(dialog)
                    self.assertEqual({name: shown[name] for name in boxes}, boxes)
                    self.assertEqual(shown["found"], line)
                    self.assertEqual(shown["Password"], "")
                    self.send_with(program, settings, server)
                    stored = self.home.settings()
                    self.assertEqual(stored["Server settings/SMTP server"], boxes["SMTP server"])
                finally:
                    self.close_program(program)
                    server.close()

    def test_nothing_is_filled_for_what_is_typed_unknown_or_unusable(self):
        for address, server in [("vera@nothing.test", ""), ("vera@bad.test", ""), ("vera@huge.test", ""),
                                ("vera@moved.test", ""), ("vera@typed.test", "127.0.0.1")]:
            with self.subTest(address, server=server):
                program, settings = self.start_with_dialog(server)
                asked_before = len(self.dns_log.read_text(errors="replace"))
                try:
                    self.leave_sender_box(settings, address)
                    dialog = self.dialog()
                    domain = address.split("@")[1]
                    if server:
                        # The sender box is left with the server filled: nothing is asked at all.
                        self.display.key(settings, "shift+Tab")
                        self.display.key(settings, "Tab")
                        self.assertNotIn(domain, self.dns_log.read_text(errors="replace")[asked_before:])
                    else:
                        wait_until(lambda: self.answered(domain), f"the questions about {domain} answered")
                        wait_until(lambda: f"autoconfig.{domain}/mail/config-v1.1.xml answered"
                                   in self.web_log.read_text() or domain == "nothing.test",
                                   f"the document of {domain} served")
                    shown = self.boxes(dialog)
                    self.assertEqual((shown["SMTP server"], shown["SMTP server port"], shown["Use SSL"],
                                      shown["User name"], shown.get("found")), (server, "25", False, "", None))
                    self.display.dismiss(settings, "Return")
                finally:
                    self.close_program(program)

    def test_a_hanging_document_holds_nothing_up(self):
        program, settings = self.start_with_dialog()
        self.leave_sender_box(settings, "vera@slow.test")
        wait_until(lambda: "autoconfig.slow.test/mail/config-v1.1.xml asked" in self.web_log.read_text(),
                   "the slow document asked for")
        # Ok answers while the request hangs, and the closed dialog takes nothing.
        self.display.dismiss(settings, "Return")
        self.assertNotIn("autoconfig.slow.test/mail/config-v1.1.xml answered", self.web_log.read_text())
        program.click("cmdServerSettings")
        settings = self.display.wait_window(SETTINGS_TITLE)
        shown = self.boxes(self.dialog())
        self.assertEqual((shown["SMTP server"], shown["SMTP server port"], shown.get("found")), ("", "25", None))
        self.display.dismiss(settings, "Escape")


if __name__ == "__main__":
    unittest.main()
