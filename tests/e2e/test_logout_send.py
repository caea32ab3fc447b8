#!/usr/bin/python3
"""A logout (SIGTERM, SIGHUP) during a send to a stalled server ends the
program within seconds, not after the send's own time-out; the message is
kept for the next start, marked when the server may have it already."""

import signal
import time
import unittest

from vellum_e2e import EndToEndTest, wait_until

RECIPIENT = "Marta Ivanova <marta@example.org>"
SUBJECT = "Quarterly report"
BODY = "Dear Marta,\nthe figures are attached.\n\nVera"
# The send's own time-outs are 30 s (greeting) and 60 s (the answer to the data).
ENDS_WITHIN = 10


class LogoutDuringASend(EndToEndTest):
    def end_during_a_send(self, server_options, how):
        self.server = self.start_server(*server_options)
        program = self.start()
        program.set_up_server(self.server)
        program.compose(to=RECIPIENT, subject=SUBJECT, body=BODY)
        program.click("cmdSend")
        time.sleep(2)
        self.assertTrue(program.running(), "the send ended by itself: " + program.output())
        asked = time.monotonic()
        program.process.send_signal(how)
        wait_until(lambda: not program.running(), "the program to end", timeout=30)
        took = time.monotonic() - asked
        self.assertLess(took, ENDS_WITHIN, f"the program ended {took:.1f} s after the signal")
        self.assertEqual(program.wait_exit(), 0, program.output())
        kept = list(self.home.drafts().values())
        self.assertEqual(len(kept), 1, "drafts kept")
        self.assertEqual((kept[0]["to"], kept[0]["subject"], kept[0]["body"]), (RECIPIENT, SUBJECT, BODY))
        return kept[0]

    def test_sigterm_while_the_server_stalls_after_the_data(self):
        draft = self.end_during_a_send(["--data-delay", "3600"], signal.SIGTERM)
        # The server has the whole message: it may reach Marta all the same.
        self.assertEqual(len(self.server.messages()), 1)
        self.assertIs(draft.get("mayHaveBeenDelivered"), True)

    def test_sighup_while_the_server_stalls_after_the_greeting(self):
        draft = self.end_during_a_send(["--stall-after-greeting"], signal.SIGHUP)
        self.assertEqual(self.server.messages(), [])
        self.assertNotIn("mayHaveBeenDelivered", draft)


if __name__ == "__main__":
    unittest.main()
