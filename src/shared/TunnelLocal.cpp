/*
 * Finds the real mail server behind a local tunnel port by reading the tunnel's configuration
 * file. cibleTunnel loads the text, lireTunnel scans its lines, and cibleTunnel then rejects any
 * target without a host or a usable port. texteTunnelAbsent words the failure for the user.
 */
#include "shared/TunnelLocal.h"

#include <QDir>
#include <QFileInfo>

#include "shared/Files.h"
#include "shared/ProgramState.h"

namespace orv {

bool estHoteTunnel(const QString& hote) { return hote == kHoteTunnel; }

CibleTunnel lireTunnel(const QStringList& brutes, const QString& hote, const QString& port)
{
    QStringList lignes;
    for (QString l : brutes)
        lignes << l.remove(QLatin1Char(' '));
    CibleTunnel c;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString& l = lignes[i];
        if (!l.contains(hote + QLatin1Char(':') + port) && !l.contains(QLatin1Char('=') + port))
            continue;
        for (int j = i + 1; j < lignes.size(); ++j) {
            if (!lignes[j].toUpper().contains(QStringLiteral("CONNECT=")))
                continue;
            const QString apres = lignes[j].mid(lignes[j].indexOf(QLatin1Char('=')) + 1);
            c.hote = apres.section(QLatin1Char(':'), 0, 0);
            // "connect=mail:995" gives host "mail" and port "995". Without a colon, indexOf
            // returns -1 and the whole line becomes the port, which cibleTunnel refuses as no
            // number.
            c.port = lignes[j].mid(lignes[j].indexOf(QLatin1Char(':')) + 1);
            c.trouvee = true;
            return c;
        }
    }
    return c;
}

QString fichierConfigurationTunnel()
{
    return QDir(state().CheminInitial).filePath(QStringLiteral("stunnel/stunnel.conf"));
}

CibleTunnel cibleTunnel(const QString& port)
{
    const QString fichier = fichierConfigurationTunnel();
    QString texte = QFileInfo(fichier).isFile() ? LireFichier(fichier) : QString();
    if (texte.isEmpty())
        return {};
    // A carriage return left at the end of a line would otherwise end up in the port.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    CibleTunnel c = lireTunnel(texte.split(QLatin1Char('\n')), kHoteTunnel, port.trimmed());
    c.hote = c.hote.trimmed();
    c.port = c.port.trimmed();
    bool numero = false;
    const int p = c.port.toInt(&numero);
    if (!c.trouvee || c.hote.isEmpty() || !numero || p <= 0 || p > 65535)
        return {};
    return c;
}

QString texteTunnelAbsent(const QString& genre, const QString& port)
{
    const QString fichier = QDir::toNativeSeparators(fichierConfigurationTunnel());
    const QString pourquoi = QFileInfo(fichier).isFile()
                                 ? QStringLiteral("sa configuration %1 ne prévoit pas le port %2").arg(fichier, port.trimmed())
                                 : QStringLiteral("sa configuration %1 est introuvable").arg(fichier);
    // The two-argument arg() fills both places in one pass, so a "%1" inside the file path is not
    // replaced in turn.
    return QStringLiteral("L'adresse « 127.0.0.1 » du serveur %1 est réservée au tunnel TLS local (stunnel) : %2. "
                          "Pour un serveur de messagerie installé sur ce poste, indiquez « localhost ».")
        .arg(genre, pourquoi);
}

}
