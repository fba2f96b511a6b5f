#pragma once
#include <QDate>
#include <QString>

#include "candidates/card/OutilsCV.h"

// Sending and exporting the CV of the candidate on the card, without the windows: to whom
// a mail about the CV goes, the CV file put in the compose window's attachment folder, the
// names of the DOCX export and of the template editor's document.
namespace orv::envoi_cv {

inline const QString ModeleProposition = QStringLiteral("Prospect - Proposition de CV");
inline const QString MessageEchecFichier = QStringLiteral("Problème lors de la constitution du fichier CV");

// The compose window's records: the client open on the company screen when there is one
// other than the candidate's own company, else the candidate's company. `numContact` 0:
// left as the window holds it.
struct Adressage {
    qint64 numCV = 0;
    qint32 numSoc = 0;
    qint32 numContact = 0;
};
Adressage adresser(const outils_cv::Carte& carte, const QString& prospectNum, const QString& prospectNumContact);

// The attachment folder of the compose window ("PjMail" of the private temporary folder),
// created when missing, and emptied.
QString dossierPjMail();
bool viderPjMail();
// The attached CV's name: "Nom Prénom.html" or ".pdf", as one safe base name.
QString nomFichierPJ(const QString& nom, const QString& prenom, bool pdf);
// Copies the last HTML rendering of the view (CVDuranval.html) into the attachment folder;
// the copy's path, empty on failure.
QString joindreCVHtml(const QString& nom, const QString& prenom);

// The CV file a proposal mail carries: the file as received (from the candidate's folder,
// or read out of the base), else the view's last HTML rendering copied into the attachment
// folder. Empty when there is neither.
QString fichierCVAJoindre(const outils_cv::Carte& carte, bool fichiersEnBase);

// The DOCX export: the typed name, or "Nom_Modèle_aaaammjj", then ".docx", as one safe base
// name (a typed name never becomes a path).
QString nomDocx(const QString& reponse, const QString& nom, const QString& nomModele, const QDate& jour);
// Its folder: the user's documents folder with a MySQL base, else the candidate's folder
// (created); empty when there is none.
QString dossierDocx(qint32 numSoc, bool mysql);

// The subject of a proposal written without its template: "Proposition de CV : Prénom NOM".
QString sujetProposition(const QString& prenom, const QString& nom);

// The document name given to the template editor: "Nom Prénom fonction".
QString nomDocumentPDF(const QString& nom, const QString& prenom, const QString& fonction);

}
