#!/usr/bin/python3
"""The tests' web server for mail domains' autoconfig documents, over HTTPS
with the tests' certificate on 127.0.0.1:443. What each host answers is
fixed below; every request is noted in the log, one line each."""

import argparse
import http.server
import ssl
import sys
import time

DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<clientConfig version="1.1">
  <emailProvider id="{domain}">
    <domain>{domain}</domain>
    <incomingServer type="imap">
      <hostname>imap.{domain}</hostname><port>993</port><socketType>SSL</socketType>
      <username>%EMAILADDRESS%</username>
    </incomingServer>
    <outgoingServer type="smtp">
      <hostname>mail.%EMAILDOMAIN%</hostname>
      <port>587</port>
      <socketType>STARTTLS</socketType>
      <authentication>password-cleartext</authentication>
      <username>%EMAILLOCALPART%</username>
    </outgoingServer>
  </emailProvider>
</clientConfig>
"""
PATH = "/mail/config-v1.1.xml"
SLOW_SECONDS = 30


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def note(self, what):
        with open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(f"{self.headers.get('Host', '')}{self.path} {what}\n")

    def answer(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        host = self.headers.get("Host", "").split(":")[0]
        self.note("asked")
        if self.path != PATH:
            self.answer(404, b"")
        elif host == "autoconfig.auto.test":
            self.answer(200, DOCUMENT.format(domain="auto.test").encode())
        elif host == "autoconfig.slow.test":
            time.sleep(SLOW_SECONDS)
            self.answer(200, DOCUMENT.format(domain="slow.test").encode())
        elif host == "autoconfig.huge.test":
            filler = "<!--" + "x" * (2 * 1024 * 1024) + "-->"
            self.answer(200, DOCUMENT.format(domain="huge.test").replace("</clientConfig>",
                                                                         filler + "</clientConfig>").encode())
        elif host == "autoconfig.bad.test":
            self.answer(200, DOCUMENT.format(domain="bad.test").encode()[:300])
        elif host == "autoconfig.moved.test":
            self.answer(302, b"", [("Location", "https://autoconfig.auto.test" + PATH)])
        else:
            self.answer(404, b"")
        self.note("answered")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    arguments = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), Handler)
    server.daemon_threads = True
    server.log_path = arguments.log
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(arguments.cert, arguments.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("ready", flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
