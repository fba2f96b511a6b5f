/*
 * Finds out whether a newer version is announced and can ask the other running copies to stop. The
 * page is read on a worker thread, reduced to plain text and handed back to the application's
 * thread, where the caller compares it with its own version. Failures travel as an empty text,
 * never as a message. The addresses come from the user's settings. The other copies are found
 * through their lock files and then checked against the program file they run.
 */
#include "shell/VerificationVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QSettings>
#include <csignal>
#include <unistd.h>
#include <QStringList>
#include <cmath>
#include <thread>

#include "platform/Cp1252.h"
#include "platform/HttpRequest.h"
#include "platform/InstanceRegistry.h"
#include "shared/HtmlText.h"

namespace orv::version {

namespace {

// The numeric value of a piece: blanks before it ignored, reading stops at the first
// character that cannot continue the number, nothing read gives 0.
double valeurNumerique(const QString& piece)
{
    const QString t = piece.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t.at(n) == QLatin1Char('-') || t.at(n) == QLatin1Char('+')))
        ++n;
    while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
        ++n;
    return t.left(n).toDouble();
}

}

bool plusRecente(const QString& texte, const Version& programme)
{
    // Pieces are compared as numbers, not as text: 5.10.0 is newer than 5.9.7 because 10 > 9. A
    // missing piece counts as 0, so "6" reads as 6.0.0, and an equal version is not newer.
    // Anything after a third dot is ignored.
    const QStringList pieces = texte.split(QLatin1Char('.'));
    const double majeur = valeurNumerique(pieces.value(0));
    const double mineur = valeurNumerique(pieces.value(1));
    const double revision = std::nearbyint(valeurNumerique(pieces.value(2)));
    if (majeur != programme.majeur)
        return majeur > programme.majeur;
    if (mineur != programme.mineur)
        return mineur > programme.mineur;
    return revision > programme.revision;
}

QString question(const QString& texte)
{
    return QStringLiteral("Une mise à jour de OrvelleV5 (v") + texte
           + QStringLiteral(" est disponible, Souhaitez-vous la télécharger maintenant ?");
}

QString lirePageVersion(const QString& adresse, int delaiSecondes)
{
    if (!adresse.startsWith(QLatin1String("http://")) && !adresse.startsWith(QLatin1String("https://")))
        return QString();
    platform::HttpRequete r;
    r.url = adresse;
    r.delaiSecondes = delaiSecondes;
    platform::NetOptions o;
    // Connecting has its own short limit, so an unreachable server is given up well before the
    // whole delay.
    o.connectTimeoutSeconds = 5;
    o.lowSpeedSeconds = delaiSecondes;
    const platform::HttpEchange e = platform::httpRequest(r, o, 1024 * 1024);
    // A status of 200 is not enough: the transfer itself must also have succeeded.
    if (!e.reponse.transfere || e.reponse.statut != 200)
        return QString();
    const QString corps = platform::decodeUtf8OrCp1252(e.reponse.corps);
    // A page of plain text (no markup at all) is its own text.
    return (corps.contains(QLatin1Char('<')) ? HtmlVersTexte(corps) : corps).trimmed();
}

void lireEnArrierePlan(const QString& adresse, QObject* contexte, std::function<void(const QString&)> fini)
{
    if (adresse.trimmed().isEmpty() || !contexte)
        return;
    QPointer<QObject> cible(contexte);
    // The thread is detached, so the start never waits for it. It therefore holds its own copies
    // of the address and the callback, and a QPointer to the context that it only passes along.
    std::thread([adresse, cible, fini = std::move(fini)] {
        const QString texte = lirePageVersion(adresse);
        // The answer is handed to the window thread, where alone the context may be looked at.
        QCoreApplication* app = QCoreApplication::instance();
        // The application may have ended while the page was being read; the answer is then
        // dropped.
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [cible, fini, texte] {
            if (cible)
                fini(texte);
        }, Qt::QueuedConnection);
    }).detach();
}

namespace {
QString valeurInstallation(const QString& cle)
{
    // An absent setting gives an empty text, the same as one left blank.
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    return s.value(QStringLiteral("Installation/") + cle).toString().trimmed();
}
}

QString adressePageVersion()
{
    return valeurInstallation(QStringLiteral("AdressePageVersion"));
}

QString adresseProgrammeMiseAJour()
{
    return valeurInstallation(QStringLiteral("AdresseMiseAJour"));
}

int terminerAutresCopies()
{
    const qint64 moi = QCoreApplication::applicationPid();
    const QString monProgramme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir dossier(platform::InstanceRegistry::folder());
    int n = 0;
    for (const QString& nom : dossier.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        QLockFile verrou(dossier.filePath(nom));
        qint64 pid = 0;
        QString hote, appli;
        // A lock file that cannot be read is skipped. The number must be positive because kill()
        // takes 0 or a negative number as a group of processes, not as one.
        if (!verrou.getLockInfo(&pid, &hote, &appli) || pid <= 0 || pid == moi)
            continue;
        // A number reused by another program since is left alone.
        const QString programme = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
        // The path is empty when the process has ended or its program cannot be read. Without this
        // test two empty paths would compare as equal.
        if (programme.isEmpty() || programme != monProgramme)
            continue;
        // A result of 0 means the signal was sent, not that the copy has already ended.
        if (::kill(static_cast<pid_t>(pid), SIGTERM) == 0)
            ++n;
    }
    return n;
}

}
