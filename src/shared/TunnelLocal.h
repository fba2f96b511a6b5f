#pragma once
#include <QString>
#include <QStringList>

// The local TLS tunnel of the mail servers. The server address "127.0.0.1" is kept for a
// tunnel program (stunnel) whose configuration, "stunnel/stunnel.conf" of the program folder,
// says which real server each local port reaches: the POP3 pick-up, the SMTP sender and the
// settings window's two tests all go to that server over TLS. A local mail server is reached
// as "localhost".
namespace orv {

// The address that names the tunnel, compared exactly.
inline const QString kHoteTunnel = QStringLiteral("127.0.0.1");
bool estHoteTunnel(const QString& hote);

// A tunnel target read from a "stunnel.conf" text for one local port: the section whose
// accept line names "<hote>:<port>" (or "=<port>") and the first CONNECT= line after it.
struct CibleTunnel {
    bool trouvee = false;
    QString hote;
    QString port;
};
CibleTunnel lireTunnel(const QStringList& lignes, const QString& hote, const QString& port);

// The configuration file of the program folder.
QString fichierConfigurationTunnel();

// The real server behind the tunnel's local port, from the configuration file: found only
// with a host and a port that is a number.
CibleTunnel cibleTunnel(const QString& port);

// Why nothing was tried with "127.0.0.1" (no configuration, or none for that port), and what
// to type for a server of this workstation; `genre` is "POP3" or "SMTP".
QString texteTunnelAbsent(const QString& genre, const QString& port);

}
