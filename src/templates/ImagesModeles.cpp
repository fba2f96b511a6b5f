/*
 * Puts the local pictures of an HTML text on the FTP image host and points their sources at the
 * uploaded copies. EnvoyerImagesLocales finds the sources and hands the files to an upload
 * function, by default EnvoyerImageFtp, which takes a dated name from nomDistantImage and lets
 * nomDistantLibre vary it until the host has none like it. A failed upload gives back the local
 * path itself, which the scan takes as the sign to leave that source as it stands.
 */
#include "templates/ImagesModeles.h"

#include "platform/AsyncJob.h"
#include "platform/FtpUpload.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPublication.h"
#include "users/SecretBox.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace orv {

namespace {

QString caracteresSurs(const QString& texte)
{
    QString r;
    for (QChar c : texte)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'_' || c == u'-')
            r += c;
    return r;
}

// A name the host already holds would change the picture of every template showing it.
constexpr int kEssaisNom = 50;

}

QString nomDistantImage(const QString& cheminLocal, const QDateTime& quand)
{
    const QString base = QFileInfo(cheminLocal).fileName();
    // The last four characters are cut before the filter runs, so "photo.jpeg" keeps "jpeg"
    // without its dot: sent on the 17th at 10:28:15 it becomes "17102815jpeg".
    const QString fin = caracteresSurs(base.right(4));
    return quand.toString(QStringLiteral("dd")) + quand.toString(QStringLiteral("HHmmss")) + fin;
}

QString nomDistantLibre(const QString& nom, int essai)
{
    if (essai <= 1)
        return nom;
    // The digits of the date and time come first; the counter goes right after them.
    qsizetype chiffres = 0;
    // Stopping at eight keeps digits of the ending out of the stamp: "171028152024" with essai 2
    // becomes "17102815_22024".
    while (chiffres < nom.size() && chiffres < 8 && nom.at(chiffres).isDigit())
        ++chiffres;
    return nom.left(chiffres) + u'_' + QString::number(essai) + nom.mid(chiffres);
}

QString EnvoyerImageFtp(const QString& cheminLocal)
{
    platform::FtpSettings s;
    s.host = readSetting(keys::AdresseFTPImages).trimmed();
    s.user = readSetting(keys::LoginFTPImages);
    s.password = valeurClaire(readSetting(keys::PasswordFTPImages));
    s.net.caFile = readSetting(keys::CertificatsAC);
    s.net.connectTimeoutSeconds = 20;
    const QString prefixe = readSetting(keys::AdresseWebImages);
    const QString nom = nomDistantImage(cheminLocal, Clock::now());

    platform::FtpUpload ftp(s);
    QString nomFinal;
    // The session runs on a worker: the window keeps its hourglass and is not frozen by a
    // slow host.
    platform::AsyncJob job([&](QByteArray& result, QString& error) {
        if (!ftp.connect()) {
            error = ftp.lastError();
            return false;
        }
        for (int essai = 1; essai <= kEssaisNom; ++essai) {
            const QString candidat = nomDistantLibre(nom, essai);
            const bool pris = ftp.exists(candidat);
            // A failed query shows in lastError, so pris counts only once that is empty; otherwise
            // a broken session could pass for a free name.
            if (!ftp.lastError().isEmpty()) {
                error = ftp.lastError();
                return false;
            }
            if (!pris) {
                nomFinal = candidat;
                break;
            }
        }
        if (nomFinal.isEmpty()) {
            error = QStringLiteral("Aucun nom libre sur le serveur d'images pour ") + QFileInfo(cheminLocal).fileName();
            return false;
        }
        if (!ftp.upload(cheminLocal, nomFinal)) {
            error = ftp.lastError();
            return false;
        }
        ftp.disconnect();
        result = nomFinal.toUtf8();
        return true;
    });
    // The job's lambda holds references to this function's local variables, so wait() has to come
    // before the function returns.
    job.run();
    if (!job.wait()) {
        AfficherMessage(job.resultErrorText(), 0);
        return cheminLocal;
    }
    // The prefix is joined as it stands, so the setting must bring its own final "/".
    return prefixe + QString::fromUtf8(job.result());
}

QString EnvoyerImagesLocales(QString html, const EnvoiImage& envoyer)
{
    static const QString src = QStringLiteral("src=\"");
    // One file named two ways ("/a.png", "file:///a.png") is still one upload: the address a
    // sent file got is kept by its resolved path. A failed one is tried again where it
    // stands next.
    QHash<QString, QString> envoyes;
    qsizetype i = 0;
    while ((i = html.indexOf(src, i, Qt::CaseInsensitive)) >= 0) {
        const qsizetype debut = i + src.size();
        // Moving on before the tests lets each "continue" below resume after this source instead
        // of finding it again. In <img src="/a.png"> the match is at 5, debut is 10 and fin is 16.
        i = debut;
        const qsizetype fin = html.indexOf(u'"', debut);
        if (fin < 0)
            break;
        const QString ecrit = html.mid(debut, fin - debut);
        QString chemin;
        // A source starting with "//" names a host, not a path on this disk, and is left alone
        // like the web addresses.
        if (ecrit.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
            chemin = QUrl(ecrit).toLocalFile();
        else if (ecrit.startsWith(u'/') && !ecrit.startsWith(QLatin1String("//")))
            chemin = ecrit;
        if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
            continue;
        const QString cle = QFileInfo(chemin).canonicalFilePath();
        QString adresse = envoyes.value(cle);
        if (adresse.isEmpty()) {
            adresse = envoyer(chemin);
            if (adresse == chemin || adresse.isEmpty())
                continue;
            envoyes.insert(cle, adresse);
        }
        html.replace(ecrit, adresse);
        i = debut + adresse.size();
    }
    return html;
}

}
