/*
 * Lists the recent vacancies to choose from, sends the finished publication file to the site by
 * FTP, and can start an external program instead when the address looks like a command. The upload
 * checks its settings, connects, splits the configured path into folder and file name, and sends
 * the local file while reporting the speed. Failures come back in the result's message or journal,
 * not as exceptions thrown here.
 */
#include "vacancies/PublicationFTP.h"

#include "platform/FtpUpload.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace orv {

QList<OffreListee> ChargerListeOffres(Database& db, bool troisMois, const QString& aoPublic, const QDateTime& maintenant)
{
    QList<OffreListee> out;
    Recordset rs = db.openRecordset(QStringLiteral("select Num, DateCreation, Fonction, Utilisateur from AO "
                                                   "where DateCreation > ? order by DateCreation desc"),
                                    {maintenant.addDays(-360)}, ReadOnly);
    // The limit is midnight, 90 days back, and the comparison is strict: on 15 June 2024 it is 17
    // March at 00:00, and a vacancy created at exactly that moment is left out. The query has
    // already limited the list to 360 days.
    const QDateTime limite(maintenant.date().addDays(-90), QTime(0, 0));
    // The added spaces let the first and last numbers match like the others: "12 15" becomes " 12
    // 15 ". An empty setting checks nothing.
    const QString selection = QLatin1Char(' ') + aoPublic + QLatin1Char(' ');
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QDateTime cree = rs.toDateTime(QStringLiteral("DateCreation"));
        if (troisMois && !(cree > limite))
            continue;
        OffreListee o;
        o.num = rs.toLong(QStringLiteral("Num"));
        // A time of exactly midnight is taken as a date without a time, and the hour is not shown.
        const QString date = cree.time() == QTime(0, 0) ? cree.toString(QStringLiteral("dd/MM/yyyy"))
                                                         : cree.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        o.texte = date + QLatin1Char(' ') + rs.text(QStringLiteral("Fonction")) + QStringLiteral(" (")
                  + rs.text(QStringLiteral("Utilisateur")) + QLatin1Char(')');
        // Each number of the selection matched whole: 12 is not 112.
        o.cochee = selection.contains(QLatin1Char(' ') + QString::number(o.num) + QLatin1Char(' '));
        out.append(o);
    }
    return out;
}

CibleFTP cibleFTP(const QString& repFTP, bool html)
{
    // Default: the whole setting is the folder and the name follows the format. It stands unless
    // exactly one file name is found in the path.
    CibleFTP c{repFTP, html ? publication_ftp::NomHtml : publication_ftp::NomCsv};
    if (repFTP.isEmpty())
        return c;
    // The name needs a slash before it and 3 to 20 characters before the extension.
    static const QRegularExpression motif(QStringLiteral("/[^/\\s]{3,20}\\.(html|htm|csv)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList trouves;
    for (auto it = motif.globalMatch(repFTP); it.hasNext();)
        trouves << it.next().captured(0);
    // "/www/offres.html" gives the name "offres.html" and the folder "/www/". With two matches the
    // choice would be ambiguous, so the defaults stay.
    if (trouves.size() == 1) {
        c.nom = trouves.first();
        c.nom.remove(QLatin1Char('/'));
        c.dossier = repFTP;
        c.dossier.remove(c.nom);
    }
    return c;
}

QString ligneProgressionFTP(qint64 octets, qint64 octetsParSeconde)
{
    return QString::number(octets) + QStringLiteral(" bytes envoyés\r\n") + QString::number(octetsParSeconde)
           + QStringLiteral(" bytes par seconde\r\n");
}

ResultatFTP EnvoyerFichierFTP(const ParametresFTP& p, const QString& cheminLocal, const ProgressionFTP& progression)
{
    ResultatFTP r;
    // Incomplete settings are reported in the message, before any connection; later failures go to
    // the journal.
    if (p.motDePasse.isEmpty() || p.login.isEmpty() || p.adresse.trimmed().isEmpty()) {
        r.message = publication_ftp::MessageParametres;
        return r;
    }
    platform::FtpSettings s;
    s.host = p.adresse.trimmed();
    s.user = p.login;
    s.password = p.motDePasse;
    s.net.caFile = p.certificatsAC;
    s.net.connectTimeoutSeconds = 20;
    platform::FtpUpload ftp(s);
    if (!ftp.connect()) {
        r.journal = ftp.lastError() + QStringLiteral("\r\n");
        return r;
    }
    const CibleFTP cible = cibleFTP(p.repFTP, p.html);
    // The folder is given with the name: the server refuses a folder that does not exist
    // in its own words, and the file lands nowhere else.
    QString dossier = cible.dossier;
    // Outer slashes are trimmed so that the join below adds exactly one: "/www/" and "offres.html"
    // give "www/offres.html". A folder of slashes alone leaves just the name.
    while (dossier.endsWith(QLatin1Char('/')))
        dossier.chop(1);
    while (dossier.startsWith(QLatin1Char('/')))
        dossier.remove(0, 1);
    const QString distant = dossier.isEmpty() ? cible.nom : dossier + QLatin1Char('/') + cible.nom;
    QElapsedTimer chrono;
    chrono.start();
    std::function<void(qint64, qint64)> suivi;
    // The lambda refers to local variables, which is sound because it is used during the upload
    // call below. Without a listener it stays empty.
    if (progression)
        suivi = [&](qint64 envoyes, qint64) {
            // At least 1 ms, to avoid dividing by zero. 500000 bytes after 250 ms are reported as
            // 2000000 per second.
            const qint64 ms = std::max<qint64>(chrono.elapsed(), 1);
            progression(envoyes, envoyes * 1000 / ms);
        };
    if (!ftp.upload(cheminLocal, distant, suivi)) {
        // The upload renames only a whole file: what the site showed is still there.
        r.journal = ftp.lastError() + QStringLiteral("\r\n")
                    + QStringLiteral("Le fichier « %1 » du serveur n'a pas été remplacé.\r\n").arg(distant);
        ftp.disconnect();
        return r;
    }
    const qint64 octets = QFileInfo(cheminLocal).size();
    const double secondes = std::max<qint64>(chrono.elapsed(), 1) / 1000.0;
    // Rounded to two decimals: 100000 bytes in 3 s give 32.55.
    const double koParSeconde = std::nearbyint(octets / secondes / 1024.0 * 100.0) / 100.0;
    ftp.disconnect();
    r.ok = true;
    r.journal = QString::number(octets) + QStringLiteral(" Octets envoyés\r\n") + QLocale().toString(koParSeconde)
                + QStringLiteral(" Ko/sec\r\n");
    r.message = publication_ftp::MessageEnLigne + cible.nom;
    return r;
}

bool adresseEstCommande(const QString& adresse)
{
    // Either sign is enough: ".exe" in lower case, or a colon and backslash as in a drive path.
    return adresse.contains(QStringLiteral(".exe")) || adresse.contains(QStringLiteral(":\\"));
}

QString lancerCommandePublication(const QString& adresse, bool droit)
{
    if (!droit)
        return QStringLiteral("Vous n'avez pas le droit de lancer un programme");
    // Double quotes keep a path with spaces in one piece; the first word is the program and the
    // rest are its arguments.
    const QStringList mots = QProcess::splitCommand(adresse);
    if (mots.isEmpty())
        return QStringLiteral("Aucun programme indiqué");
    const QFileInfo programme(mots.first());
    // A full path to an existing executable is required, so the program is not searched for in the
    // PATH or the current folder.
    if (!programme.isAbsolute() || !programme.isFile() || !programme.isExecutable())
        return QStringLiteral("Le programme doit être donné par son chemin complet : ") + mots.first();
    // Success means the program was started; its end and exit code are not awaited.
    if (!QProcess::startDetached(programme.absoluteFilePath(), mots.mid(1)))
        return QStringLiteral("Le programme n'a pas pu être lancé : ") + programme.absoluteFilePath();
    return QStringLiteral("Shell OK");
}

}
