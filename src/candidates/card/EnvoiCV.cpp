/*
 * Settles who a CV mail concerns, which file it carries and what the exports are called.
 * fichierCVAJoindre tries the received file first and falls back on joindreCVHtml, which copies
 * CVDuranval.html; that rendering must therefore already be in the private temporary folder. The
 * functions keep no state in memory: what they share is that folder and its PjMail subfolder. A
 * missing file or folder is mostly reported as an empty string, which callers have to test.
 */
#include "candidates/card/EnvoiCV.h"

#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::envoi_cv {

Adressage adresser(const outils_cv::Carte& carte, const QString& prospectNum, const QString& prospectNumContact)
{
    Adressage a;
    a.numCV = carte.num();
    const qint32 client = static_cast<qint32>(outils_cv::numero(prospectNum));
    // Compared as trimmed text: "57" against a card's "12" gives company 57 and its contact, while
    // "12 " against "12" takes the card's company and leaves numContact 0.
    if (client != 0 && prospectNum.trimmed() != carte.NumSoc.trimmed()) {
        a.numSoc = client;
        a.numContact = static_cast<qint32>(outils_cv::numero(prospectNumContact));
    } else {
        a.numSoc = carte.numSoc();
    }
    return a;
}

QString dossierPjMail()
{
    const QString d = platform::privateTempFolder() + QStringLiteral("/PjMail");
    QDir().mkpath(d);
    return d;
}

bool viderPjMail()
{
    QDir d(dossierPjMail());
    // dossierPjMail ignores the result of mkpath, so a folder that could not be created shows up
    // here.
    if (!d.exists())
        return false;
    // The removal stands left of && so that one failure doesn't stop the remaining deletions. An
    // empty folder gives true; subfolders stay.
    bool ok = true;
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        ok = QFile::remove(fi.absoluteFilePath()) && ok;
    return ok;
}

QString nomFichierPJ(const QString& nom, const QString& prenom, bool pdf)
{
    return platform::safeFileName(nom + QLatin1Char(' ') + prenom + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".html")));
}

QString joindreCVHtml(const QString& nom, const QString& prenom)
{
    const QString source = platform::privateTempFolder() + QStringLiteral("/CVDuranval.html");
    if (!QFileInfo(source).isFile())
        return QString();
    const QString cible = dossierPjMail() + QLatin1Char('/') + nomFichierPJ(nom, prenom, false);
    // QFile::copy refuses to overwrite, so an earlier copy under the same name has to go first.
    QFile::remove(cible);
    return QFile::copy(source, cible) ? cible : QString();
}

QString fichierCVAJoindre(const outils_cv::Carte& carte, bool fichiersEnBase)
{
    using outils_cv::SourceCV;
    // A case that finds no readable file breaks out instead of returning, which leads to the HTML
    // copy below.
    switch (outils_cv::sourceCV(carte.NomFichier, fichiersEnBase)) {
    case SourceCV::Base:
        if (!carte.NomFichier.trimmed().isEmpty()) {
            const QString p = RecupFicSocOdbc(carte.numSoc(), carte.NomFichier);
            if (!p.isEmpty() && QFileInfo(p).isFile())
                return p;
        }
        break;
    case SourceCV::Dossier: {
        const QString p = outils_cv::cheminCVDossier(carte.numSoc(), carte.NomFichier);
        if (!p.isEmpty() && QFileInfo(p).isFile())
            return p;
        break;
    }
    case SourceCV::Internet:
    case SourceCV::PageDocuments:
        break;
    }
    return joindreCVHtml(carte.Nom, carte.Prenom);
}

QString nomDocx(const QString& reponse, const QString& nom, const QString& nomModele, const QDate& jour)
{
    // An empty answer with "Durand", "Court" and 5 March 2024 gives "Durand_Court_20240305"; an
    // answer of blanks alone counts as typed.
    const QString base = reponse.isEmpty()
                             ? nom + QLatin1Char('_') + nomModele + QLatin1Char('_') + jour.toString(QStringLiteral("yyyyMMdd"))
                             : reponse;
    // Folder separators of a typed name are kept as characters of the one name.
    QString plat = base;
    plat.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return platform::safeFileName(plat + QStringLiteral(".docx"));
}

QString dossierDocx(qint32 numSoc, bool mysql)
{
    // numSoc plays no part in this branch.
    if (mysql) {
        const QString d = DossierSpecial(5);
        if (d.isEmpty() || !QDir().mkpath(d))
            return QString();
        return d;
    }
    return outils_cv::creerDossierCandidat(numSoc);
}

QString sujetProposition(const QString& prenom, const QString& nom)
{
    // The outer trim removes the joining blank left at the end when the name is empty.
    return (QStringLiteral("Proposition de CV : ") + prenom.trimmed() + QLatin1Char(' ') + nom.trimmed()).trimmed();
}

QString nomDocumentPDF(const QString& nom, const QString& prenom, const QString& fonction)
{
    // Only the job title is lowercased; no extension is added.
    return nom + QLatin1Char(' ') + prenom + QLatin1Char(' ') + fonction.toLower();
}

}
