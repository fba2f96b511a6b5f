/*
 * Turns a completed letter into a print file, and can copy that file into a company's document
 * folder. sauvegarderCommePj takes whatever the print file holds at that moment, so
 * ecrireFichierImpression must have succeeded for the same letter first.
 */
#include "campaigns/CourrierPostal.h"

#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"

#include <QDir>
#include <QFile>

namespace orv::campagnes {

QString contenuPourPage(const QString& contenu)
{
    return QString(contenu).replace(QStringLiteral("=unicode"), QStringLiteral("=windows-1252"));
}

QString fichierImpression()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("TempDuranval.html"));
}

bool ecrireFichierImpression(const QString& html)
{
    return EcrireFichier(fichierImpression(), EncoderEntites(QStringLiteral("     ") + html), 0);
}

QString texteJournalCourrier(const QString& nomContact, const QString& raisonSociale, const QString& modele)
{
    return QStringLiteral("Impression courrier postal à ") + (nomContact.isEmpty() ? raisonSociale : nomContact)
         + QStringLiteral("\r\nModele : ") + modele;
}

TailleTwips tailleFenetreCourrier(int largeurPrincipale, int hauteurPrincipale)
{
    // A main window of 15000 by 10000 gives 13000 by 9000, while 30000 by 20000 is capped at 20000
    // by 13000.
    return {qMin(largeurPrincipale - 2000, 20000), qMin(hauteurPrincipale - 1000, 13000)};
}

QString sauvegarderCommePj(const QString& chemin, qint32 numSoc, const QString& modele)
{
    // The template name becomes part of a path, so a separator could point to another folder.
    if (numSoc <= 0 || modele.contains(QLatin1Char('/')) || modele.contains(QLatin1Char('\\')) || modele == u"."
        || modele == u"..")
        return QString();
    const QString dossier = QDir(chemin).filePath(QStringLiteral("PJ/S%1").arg(numSoc));
    QDir().mkpath(dossier);
    const QString nom = QStringLiteral("PJ-") + modele + QStringLiteral(".html");
    const QString cible = QDir(dossier).filePath(nom);
    // QFile::copy does not overwrite, so an existing copy has to be removed first.
    if (QFile::exists(cible) && !QFile::remove(cible))
        return QString();
    return QFile::copy(fichierImpression(), cible) ? nom : QString();
}

}
