#!/usr/bin/python3
# FTP server of the tests (image upload of the template editor), on 127.0.0.1 only:
# one account whose home is the given folder, explicit TLS offered (AUTH TLS) with the test
# certificate for the login; transfers in clear.
# Arguments: home folder, certificate, key, user, password, port, ready file.
import sys
from OpenSSL import SSL
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_FTPHandler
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
