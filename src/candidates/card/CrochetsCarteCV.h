#pragma once
#include <QString>
#include <functional>

// The windows that the candidate card's actions open and that later parts of the program
// build: the event card, the compose, phone and SMS windows, the document editor,
// the merge window, the vacancy, contact and company cards and the web window. Each window
// installs the functions it answers; an empty function is a window that is not there, and
// the card shows the entry that needs it disabled.
namespace orv {

class SeamList;

struct CrochetsCarteCV {
    // Event card: an event by number (its company given for the card's fields), or a new
    // event on a company with the name shown and, when not empty, a text already typed
    // (the caret after it).
    std::function<void(qint32 numEvenement, qint32 numSoc, const QString& societe)> ouvrirEvenement;
    std::function<void(qint32 numSoc, const QString& societe, const QString& texte)> nouvelEvenement;
    // Compose window: a new e-mail to the candidate (destinataire "Prénom Nom<adresse>"), or
    // addressed for a template ("" for none: the window keeps what it holds) with the
    // attachment folder PjMail left as it is when `garderPj`. Returns false when the window
    // did not show (a template that does not exist).
    std::function<void(qint32 numSoc, qint32 numContact, const QString& destinataire)> composerMail;
    std::function<bool(qint32 numCV, qint32 numSoc, qint32 numContact, const QString& modele, bool garderPj)>
        mailCV;
    // Phone-call window for a person, the lines holding the numbers to dial, and the company
    // the call is written on.
    std::function<void(const QString& nom, const QString& numeros, qint32 numSoc)> appeler;
    // SMS window for a contact.
    std::function<void(qint32 numContact)> sms;
    // Document editor: a new blank document bound to the records, under a document name;
    // and a document from a template (or, with no template, from HTML content).
    std::function<void(qint32 numSoc, qint32 numContact, qint32 numCV, qint32 numAO, const QString& nomDocument)>
        nouveauDocument;
    std::function<void(qint32 numSoc, qint32 numContact, qint32 numCV, qint32 numAO, const QString& modele,
                       const QString& nomDocument, const QString& html)>
        genererDocument;
    // Merge window for two candidates.
    std::function<void(qint64 num1, qint64 num2)> fusionner;
    // Vacancy card, contact card.
    std::function<void(qint32 numAO)> afficherOffre;
    std::function<void(qint32 numContact)> ficheContact;
    // The program's web window on an address (when no browser of the desktop starts).
    std::function<void(const QString& adresse)> pageWeb;
    // Imports the web CV on display; the new CV number, 0 when none.
    std::function<qint64()> importerCVWeb;
    // The card itself: candidate n shown again from its row, after the contact card's save
    // renamed the candidate shown (name, first name, title).
    std::function<void(qint64 numCV)> reafficherCarte;

    void seams(SeamList& l) const;
};

CrochetsCarteCV& crochetsCarteCV();

}
