#pragma once
#include <QString>

// One postal letter for the company and contact shown on the company card, without its
// window: the template made ready for the page, the print file, the text that logs the
// printed letter, the size of the window and the copy saved among the company's documents.
namespace orv::campagnes {

inline const QString MessageFichierImpressionOccupe =
    QStringLiteral("Le fichier d'imrpession est en cours d'utilisation");
inline const QString MessageSauvegardeImpossible = QStringLiteral("Problème lors de la sauvegarde de ce fichier");

// The template's HTML as the page shows it: "=unicode" declarations become "=windows-1252".
QString contenuPourPage(const QString& contenu);

// "TempDuranval.html" of the private temporary folder.
QString fichierImpression();
// Writes the completed letter (five blanks in front, entities for accented letters and
// apostrophes) as the print file. False when it cannot be written: the caller stops rather
// than print what an earlier letter left in it.
bool ecrireFichierImpression(const QString& html);

// "Impression courrier postal à <contact or company>" CR LF "Modele : <template>".
QString texteJournalCourrier(const QString& nomContact, const QString& raisonSociale, const QString& modele);

// The window's size in twips for a main window of that size.
struct TailleTwips {
    int largeur = 0;
    int hauteur = 0;
};
TailleTwips tailleFenetreCourrier(int largeurPrincipale, int hauteurPrincipale);

// Copies the print file into the company's document folder (PJ/S<numSoc> of `chemin`) as
// "PJ-<template>.html", replacing one of that name. The template name must be a plain file
// name (no folder separators, not "." or ".."). The file name written, or an empty text on
// failure.
QString sauvegarderCommePj(const QString& chemin, qint32 numSoc, const QString& modele);

}
