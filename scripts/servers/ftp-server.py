#!/usr/bin/python3
# FTP server of the tests (image upload of the template editor), on 127.0.0.1 only:
# one account whose home is the given folder, explicit TLS offered (AUTH TLS) with the test
# certificate for the login; transfers in clear.
# Arguments: home folder, certificate, key, user, password, port, ready file.
# A test's own server may make a fault on purpose (ORV_FTP_FAUTE): "mort:N", the server dies
# once N bytes of an upload are on its disk; "plein:N", its disk is full after N bytes.
import errno
import logging
import os
import sys
from OpenSSL import SSL
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

home, cert, key, user, password, port, ready = sys.argv[1:8]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmw")


class ControlTlsHandler(TLS_FTPHandler):
    # pyftpdlib drops a data connection whose TLS handshake starts before the transfer
    # command, which is how libcurl does it: the data channel stays clear (PROT P refused),
    # the login runs under TLS.
    def ftp_PROT(self, line):
        if line.upper() == "P":
            self.respond("536 PROT P not supported on this server.")
        else:
            super().ftp_PROT(line)


handler = ControlTlsHandler
faute, _, limite = os.environ.get("ORV_FTP_FAUTE", "").partition(":")
if faute in ("mort", "plein"):
    limite = int(limite)

    class FichierFautif:
        # The file an upload writes: past the limit, the server dies or its disk is full.
        def __init__(self, f):
            self._f = f

        def write(self, octets):
            ecrit = self._f.tell()
            if ecrit + len(octets) < limite:
                return self._f.write(octets)
            self._f.write(octets[:limite - ecrit])
            self._f.flush()
            if faute == "mort":
                os._exit(1)
            raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))

        def __getattr__(self, nom):
            return getattr(self._f, nom)

    class FsFautif(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            return FichierFautif(f) if "w" in mode or "a" in mode else f

    class DtpFautif(TLS_DTPHandler):
        # A file that cannot be written is answered as a full disk is by FTP servers (the TLS
        # channel of pyftpdlib drops it unanswered, and the client waits for a reply).
        def handle_error(self):
            self._resp = ("452 No space left on device; transfer aborted.", logging.warning)
            self.close()

    handler.abstracted_fs = FsFautif
    handler.dtp_handler = DtpFautif
# pyOpenSSL drops the data connection of a TLS 1.3 session resumed from the control
# connection: the server offers TLS 1.2, as many FTP hosts still do.
context = SSL.Context(SSL.TLS_METHOD)
context.set_max_proto_version(SSL.TLS1_2_VERSION)
context.set_session_id(b"orvelle-ftp")
context.use_certificate_chain_file(cert)
context.use_privatekey_file(key)
handler.ssl_context = context
handler.certfile = cert
handler.keyfile = key
handler.authorizer = authorizer
handler.tls_control_required = False
handler.tls_data_required = False
handler.passive_ports = range(int(port) + 1, int(port) + 40)
server = FTPServer(("127.0.0.1", int(port)), handler)
open(ready, "w").close()
server.serve_forever()
