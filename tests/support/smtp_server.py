#!/usr/bin/python3
"""A small SMTP server for the tests, listening on 127.0.0.1.

Saves each received message as NNNN.eml (the bytes as received, after the
transport's dot-unstuffing) and NNNN.json (the envelope, whether it came
over TLS, and the login it came with: user and mechanism) in --folder.
Appends each EHLO, MAIL and DATA command line to commands.log in --folder as it
arrives, refused ones included.
Prints "ready PORT" once it listens; ends cleanly on SIGTERM.
"""

import argparse
import asyncio
import json
import logging
import os
import signal
import ssl
import sys
import time
import warnings
from base64 import b64decode, b64encode
from typing import NamedTuple

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, auth_mechanism, syntax


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--folder", required=True, help="where received messages are saved")
    parser.add_argument("--cert", help="certificate (PEM) for STARTTLS and implicit TLS")
    parser.add_argument("--key", help="private key (PEM) of the certificate")
    parser.add_argument("--implicit-tls", action="store_true", help="TLS from the first byte")
    parser.add_argument("--no-starttls", action="store_true", help="do not offer STARTTLS")
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--token", default="",
                        help="offer XOAUTH2 and OAUTHBEARER, taking this bearer token for --user")
    parser.add_argument("--token-mechanisms", default="XOAUTH2 OAUTHBEARER",
                        help="which of the token mechanisms to offer")
    parser.add_argument("--refuse-auth", action="store_true", help="refuse every login")
    parser.add_argument("--auth-reply", default="",
                        help="refuse every login with this reply; a line break starts its next line")
    parser.add_argument("--refuse-recipient", default="", help="answer 550 to this recipient")
    parser.add_argument("--silent", action="store_true", help="accept connections, never greet")
    parser.add_argument("--data-delay", type=float, default=0, help="seconds before answering DATA")
    parser.add_argument("--stall-after-greeting", action="store_true", help="greet, then never answer")
    parser.add_argument("--stall-in-starttls", action="store_true",
                        help="agree to STARTTLS, then never take part in the handshake")
    parser.add_argument("--drop-after-data", action="store_true",
                        help="keep the message, then close the connection instead of answering")
    parser.add_argument("--data-reply", default="", help="answer the message data with this reply")
    parser.add_argument("--require-starttls", action="store_true",
                        help="answer 530 to everything before STARTTLS")
    parser.add_argument("--hide-auth", action="store_true",
                        help="do not offer AUTH, yet require a login before MAIL")
    parser.add_argument("--no-8bitmime", action="store_true", help="do not offer 8BITMIME")
    parser.add_argument("--answer-data-together", type=int, default=0, metavar="N",
                        help="hold each answer to message data until N messages have arrived, then answer "
                             "them all at once, just after the clock enters a new second")
    parser.add_argument("--size-limit", type=int, default=0,
                        help="offer SIZE with this limit and refuse larger messages")
    parser.add_argument("--smtputf8", action="store_true", help="offer SMTPUTF8")
    parser.add_argument("--fast-data", action="store_true",
                        help="read message data in large blocks instead of line by line (for benchmarks)")
    return parser.parse_args()


class Handler:
    def __init__(self, arguments):
        self.arguments = arguments
        self.count = 0
        self.held = 0
        self.released = None

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.arguments.no_8bitmime:
            responses = [line for line in responses if line[4:] != "8BITMIME"]
        if self.arguments.hide_auth:
            responses = [line for line in responses if not line[4:].startswith("AUTH")]
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        refused = self.arguments.refuse_recipient
        if refused and address.lower() == refused.lower():
            return f"550 5.1.1 <{address}>: Recipient address rejected: User unknown"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.arguments.data_reply:
            return self.arguments.data_reply
        self.count += 1
        base = os.path.join(self.arguments.folder, f"{self.count:04d}")
        # Written under a temporary name first, so a reader never sees half a
        # message; the envelope first, so a message never lacks one.
        with open(base + ".eml.tmp", "wb") as file:
            file.write(envelope.original_content)
        login = session.auth_data if session.authenticated else None
        with open(base + ".json.tmp", "w", encoding="utf-8") as file:
            json.dump({"mail_from": envelope.mail_from, "mail_options": envelope.mail_options,
                       "rcpt_tos": envelope.rcpt_tos,
                       "tls": server.transport.get_extra_info("ssl_object") is not None,
                       "login": None if login is None else
                       {"user": login.login.decode("utf-8", "replace"), "mechanism": login.mechanism}}, file)
        os.replace(base + ".json.tmp", base + ".json")
        os.replace(base + ".eml.tmp", base + ".eml")
        if self.arguments.drop_after_data:
            server.transport.abort()
        if self.arguments.data_delay > 0:
            await asyncio.sleep(self.arguments.data_delay)
        if self.arguments.answer_data_together > 0:
            await self.answer_together()
        return "250 2.0.0 OK: queued"


    async def answer_together(self):
        # The clients read their clocks as soon as the answer arrives: at the
        # start of a second, they read the same one.
        if self.released is None:
            self.released = asyncio.Event()
        self.held += 1
        if self.held == self.arguments.answer_data_together:
            await asyncio.sleep(1.02 - time.time() % 1)
            self.released.set()
        await self.released.wait()


class Login(NamedTuple):
    """What a client signed in with, kept with its connection."""
    login: bytes
    mechanism: str


def make_authenticator(arguments):
    def authenticate(server, session, envelope, mechanism, auth_data):
        if arguments.auth_reply:
            return AuthResult(success=False, handled=False,
                              message="\r\n".join(arguments.auth_reply.splitlines()))
        if arguments.refuse_auth or not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = (auth_data.login.decode("utf-8", "replace") == arguments.user
              and auth_data.password.decode("utf-8", "replace") == arguments.password)
        return AuthResult(success=ok, handled=False, auth_data=Login(auth_data.login, mechanism) if ok else None)

    return authenticate


class RecordingSMTP(SMTP):
    """Notes the commands a test asks about before they are answered."""

    def _record(self, line):
        with open(os.path.join(self.event_handler.arguments.folder, "commands.log"), "a",
                  encoding="utf-8") as log:
            log.write(line + "\n")

    async def smtp_EHLO(self, hostname):
        self._record(f"EHLO {hostname}")
        return await super().smtp_EHLO(hostname)

    async def smtp_MAIL(self, arg):
        self._record(f"MAIL {arg}")
        return await super().smtp_MAIL(arg)

    async def smtp_DATA(self, arg):
        self._record("DATA")
        return await super().smtp_DATA(arg)


# Gmail's answer to a bearer token it does not take: a JSON challenge, then 535 once the client gives up.
TOKEN_REFUSED_CHALLENGE = b'{"status":"400","schemes":"Bearer","scope":"https://mail.google.com/"}'
TOKEN_REFUSED_REPLY = ("535-5.7.8 Username and Password not accepted. For more information, go to\r\n"
                       "535 5.7.8  https://support.google.com/mail/?p=BadCredentials")


class TokenSMTP(RecordingSMTP):
    """Takes a bearer token over SASL XOAUTH2 or OAUTHBEARER (RFC 7628)."""

    async def _token_login(self, mechanism, args):
        arguments = self.event_handler.arguments
        if len(args) == 2:
            response = args[1]
        else:
            await self.push("334 ")
            response = (await self._reader.readline()).decode("ascii", "replace").strip()
        try:
            payload = b64decode(response.encode(), validate=True).decode("utf-8")
        except Exception:
            await self.push("501 5.5.2 Can't decode base64")
            return AuthResult(success=False, handled=True)
        fields = payload.split("\x01")
        user = ""
        token = None
        if mechanism == "OAUTHBEARER":
            header = fields[0].split(",")
            user = next((part[2:] for part in header if part.startswith("a=")), "")
        for field in fields:
            if field.startswith("user="):
                user = field[5:]
            elif field.startswith("auth=Bearer "):
                token = field[len("auth=Bearer "):]
        complete = payload.endswith("\x01\x01") and token is not None
        self._record(f"AUTH {mechanism} {user}")
        if complete and user == arguments.user and token == arguments.token:
            return AuthResult(success=True, handled=False, auth_data=Login(user.encode(), mechanism))
        await self.push(b"334 " + b64encode(TOKEN_REFUSED_CHALLENGE))
        await self._reader.readline()
        await self.push(TOKEN_REFUSED_REPLY)
        return AuthResult(success=False, handled=True)

    @auth_mechanism("XOAUTH2")
    async def auth_XOAUTH2(self, _, args):
        return await self._token_login("XOAUTH2", args)

    @auth_mechanism("OAUTHBEARER")
    async def auth_OAUTHBEARER(self, _, args):
        return await self._token_login("OAUTHBEARER", args)


class FastDataSMTP(RecordingSMTP):
    """Reads the message data in large blocks.

    aiosmtpd reads DATA one line at a time, which takes about a second for a
    message of 30 MB; a benchmark of the client needs a server that keeps up.
    Relies on aiosmtpd 1.4 internals; the tests use the line-by-line reader.
    """

    @syntax("DATA")
    async def smtp_DATA(self, arg):
        self._record("DATA")
        if await self.check_helo_needed() or await self.check_auth_needed("DATA"):
            return
        if not self.envelope.rcpt_tos:
            await self.push("503 Error: need RCPT command")
            return
        if arg:
            await self.push("501 Syntax: DATA")
            return
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        data = bytearray()
        # The client waits for the reply before its next command, so nothing follows the end mark.
        while not (data == b".\r\n" or data.endswith(b"\r\n.\r\n")):
            block = await self._reader.read(1 << 20)
            if not block:
                return
            data += block
        content = bytes(data[:-3])
        if content.startswith(b"."):
            content = content[1:]
        content = content.replace(b"\r\n..", b"\r\n.")
        self.envelope.content = content
        self.envelope.original_content = content
        status = await self._call_handler_hook("DATA")
        self._set_post_data_state()
        await self.push(status)


class StallingSMTP(RecordingSMTP):
    """Stops answering at a chosen point, as a hung server does."""

    def __init__(self, *args, stall_after_greeting=False, stall_in_starttls=False, **kwargs):
        super().__init__(*args, **kwargs)
        self.stall_after_greeting = stall_after_greeting
        self.stall_in_starttls = stall_in_starttls

    async def _stall(self):
        await asyncio.sleep(3600)

    async def smtp_EHLO(self, hostname):
        if self.stall_after_greeting:
            return await self._stall()
        return await super().smtp_EHLO(hostname)

    async def smtp_HELO(self, hostname):
        if self.stall_after_greeting:
            return await self._stall()
        return await super().smtp_HELO(hostname)

    async def smtp_STARTTLS(self, arg):
        if self.stall_in_starttls:
            await self.push("220 Ready to start TLS")
            return await self._stall()
        return await super().smtp_STARTTLS(arg)


class SilentProtocol(asyncio.Protocol):
    """Takes the connection and says nothing, as a hung server does."""

    def connection_made(self, transport):
        self.transport = transport

    def data_received(self, data):
        pass


def main():
    # aiosmtpd warns about its own deprecated internals; the test output stays clean.
    warnings.simplefilter("ignore")
    # Failed handshakes and refused logins are what the tests provoke; no need to log them.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    arguments = parse_arguments()
    os.makedirs(arguments.folder, exist_ok=True)

    tls = None
    if arguments.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(arguments.cert, arguments.key)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler(arguments)
    authenticator = make_authenticator(arguments)

    def factory():
        if arguments.silent:
            return SilentProtocol()
        stalling = arguments.stall_after_greeting or arguments.stall_in_starttls
        kind = FastDataSMTP if arguments.fast_data else StallingSMTP if stalling else RecordingSMTP
        extra = {}
        if arguments.token:
            kind = TokenSMTP
            offered = arguments.token_mechanisms.split()
            extra["auth_exclude_mechanism"] = [m for m in ("XOAUTH2", "OAUTHBEARER") if m not in offered]
        if stalling:
            extra = {"stall_after_greeting": arguments.stall_after_greeting,
                     "stall_in_starttls": arguments.stall_in_starttls}
        return kind(
            handler,
            hostname="localhost",
            tls_context=None if arguments.implicit_tls or arguments.no_starttls else tls,
            require_starttls=arguments.require_starttls,
            auth_required=arguments.hide_auth,
            authenticator=authenticator,
            auth_require_tls=False,
            data_size_limit=arguments.size_limit or None,
            enable_SMTPUTF8=arguments.smtputf8,
            loop=loop,
            **extra,
        )

    try:
        server = loop.run_until_complete(
            loop.create_server(factory, host="127.0.0.1", port=arguments.port,
                               ssl=tls if arguments.implicit_tls else None))
    except OSError as error:
        print(f"error {error}", flush=True)
        return 2

    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    port = server.sockets[0].getsockname()[1]
    print(f"ready {port}", flush=True)
    loop.run_until_complete(stop.wait())
    server.close()
    try:
        loop.run_until_complete(asyncio.wait_for(server.wait_closed(), 2))
    except asyncio.TimeoutError:
        pass
    loop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
