#!/usr/bin/env python3
"""SMTP receiver of the tests (loopback only): several listeners, each message filed under
its first recipient so that tests running in parallel never read each other's mail.

Listeners (ports given on the command line, in this order):
  plain     no TLS, no AUTH
  starttls  STARTTLS offered, AUTH offered after it, neither required
  auth      STARTTLS and AUTH required
  smtps     implicit TLS, AUTH required
  drop      like plain, but the connection is cut when the client says QUIT

Each accepted message goes to <root>/<first recipient>/<n>.eml with <n>.json beside it
(envelope sender, recipients, listener, TLS, login used). The address "refuse@..." of any
domain is refused with 550. The only login is the user and password given.
"""
import asyncio
import json
import os
import re
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def safe(name):
    name = re.sub(r"[^A-Za-z0-9@._+-]", "_", name)
    return name.strip(".") or "_"


class Handler:
    def __init__(self, root, listener):
        self.root = root
        self.listener = listener

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refuse@"):
            return "550 5.1.1 Destinataire refuse"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        folder = os.path.join(self.root, safe(envelope.rcpt_tos[0].lower()))
        os.makedirs(folder, exist_ok=True)
        n = len([f for f in os.listdir(folder) if f.endswith(".eml")]) + 1
        login = None
        if getattr(session, "auth_data", None) is not None:
            data = session.auth_data
            login = data.login.decode("utf-8", "replace") if isinstance(data, LoginPassword) else str(data)
        content = envelope.original_content or envelope.content
        if isinstance(content, str):
            content = content.encode("utf-8", "surrogateescape")
        tmp = os.path.join(folder, ".%d.tmp" % n)
        with open(tmp, "wb") as f:
            f.write(content)
        with open(os.path.join(folder, "%d.json" % n), "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "listener": self.listener, "tls": session.ssl is not None
                       or server.transport.get_extra_info("sslcontext") is not None,
                       "login": login}, f)
        os.rename(tmp, os.path.join(folder, "%d.eml" % n))
        return "250 OK"


class DropOnQuit(SMTP):
    async def smtp_QUIT(self, arg):
        self.transport.abort()


def main():
    root, cert, key, user, password = sys.argv[1:6]
    ports = [int(p) for p in sys.argv[6:11]]
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    common = dict(authenticator=authenticator, decode_data=False, enable_SMTPUTF8=True,
                  hostname="localhost")
    kinds = [
        ("plain", SMTP, dict(), None),
        ("starttls", SMTP, dict(tls_context=tls), None),
        ("auth", SMTP, dict(tls_context=tls, require_starttls=True, auth_required=True), None),
        ("smtps", SMTP, dict(auth_required=True, auth_require_tls=False), tls),
        ("drop", DropOnQuit, dict(), None),
    ]
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    for (name, cls, extra, implicit), port in zip(kinds, ports):
        handler = Handler(root, name)
        kw = dict(common)
        kw.update(extra)
        factory = (lambda cls=cls, handler=handler, kw=kw: cls(handler, **kw))
        loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=port, ssl=implicit))
    with open(os.path.join(root, ".ready"), "w") as f:
        f.write("ok")
    loop.run_forever()


if __name__ == "__main__":
    main()
