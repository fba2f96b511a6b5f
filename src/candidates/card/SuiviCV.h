#pragma once
#include <QDate>
#include <QString>
#include <QUrl>

// The candidate's follow-up page: the history of its company's events as HTML with a quick
// entry form, written to "Duranval.html" of the private temporary folder and shown in the
// card's browser view. The form is sent with GET to the page itself (the browser cannot hand
// a posted body to the program); the view reports the sending and `saisieRapide` reads the
// whole form back, every character decoded, before the text becomes an event.
namespace orv::suivi_cv {

// The page's file.
QString fichierSuivi();

// The page text for a candidate: title, history and form in the order of the setting
// AnteChrono (1: form first), footer with the date and the user. `historique` is the merged
// history (HTML); names are escaped.
struct ContenuSuivi {
    QString prenom, nom, historique, utilisateur, dossierProgramme;
    bool antechrono = false;
    QDate jour;
};
QString pageSuivi(const ContenuSuivi& c);

// Builds the page of the candidate on the card (history merged from "#suividetail#") and
// writes it; the page's path, or an empty text when it could not be written.
QString ecrireSuivi();

// The typed text of a form sending to the follow-up page, decoded: "+" as a space, every
// "%XX" as its byte (UTF-8, or Windows-1252 when the bytes are no UTF-8), the euro sign
// as "Eur". Empty when the address is no form sending of the page:
// another page, a web address, no "texte" field.
QString saisieRapide(const QUrl& adresse);

// Stores a quick entry for the company: texts shorter than 3 characters are ignored.
// The new event's number, 0 when nothing was stored.
qint32 enregistrerSaisieRapide(const QString& texte, qint32 numSoc);

}
