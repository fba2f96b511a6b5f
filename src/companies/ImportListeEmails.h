#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"
#include "shared/Outcome.h"
#include "shared/Yield.h"

// The pasted e-mail list of the company import assistant: every address found in a pasted
// block of text (an address book, a recipients line, a spreadsheet column) becomes a contact,
// in a company named after the address's domain, or after the person for a webmail address;
// a new company is created in the chosen category with a creation event.
namespace orv {

// The names of a contact read from the name of an address ("paul.martin", "pmartin",
// "Paul Martin").
struct NomsContact {
    QString prenom;
    QString nom;
};
NomsContact DecouperNom(const QString& nom);

// The tokens of a pasted text that hold "@", in order.
QStringList lignesAdresses(const QString& texte);

// One token read: the e-mail, the person's name and the company name (empty when the
// token names no company).
struct AdresseLue {
    QString email;
    QString personne;
    QString societe;
};
AdresseLue lireAdresse(const QString& ligne);

// Pasted texts longer than this are said to be only partly analysed.
inline constexpr int TailleMaxListeEmails = 64000;

// `ok`: every address read was written; `message`: the result label's text.
struct ResultatListeEmails : Outcome {
    int integres = 0;     // new companies and contacts added to known companies
    int echecs = 0;       // addresses whose rows could not be written
};

// Progress of the import: the address being read and the counter so far.
struct SuiviListeEmails {
    std::function<void(const QString& email)> adresse;
    std::function<void(int compteur)> progression;
    YieldFn yield;
    // "Interrompre": the addresses after the one being written are left.
    std::function<bool()> arret;
};

// The import of `texte` into `categorie` (taken in its search form). Each address is written
// in one transaction of its own.
ResultatListeEmails ImporterListeEmails(Database& db, const QString& texte, const QString& categorie,
                                        const SuiviListeEmails& suivi = {});

}
