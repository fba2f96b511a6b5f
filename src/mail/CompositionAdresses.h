#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The address fields of the compose window without its widgets: the contacts proposed while
// the user types (List1), the contacts of the company on the card with their tick boxes
// (List2), and what a choice in either list writes into the field.
namespace orv::composition {

enum class ChampAdresse { Destinataire, Copie, CopieI };

struct ContactTrouve {
    QString Prenom, Nom, Email;
    qint64 NumSoc = 0;
};

// A candidate line (typed completion): "Prénom Nom" trimmed, then "<adresse>".
QString ligneCompletion(const ContactTrouve& c);
// A company line (the card's contact lists): "Nom Prénom<adresse>".
QString ligneSociete(const ContactTrouve& c);

// The contacts whose address holds `jeton` (matched as text), in the base's order.
QList<ContactTrouve> contactsParAdresse(const QString& jeton);
// The contacts of a company, in the base's order.
QList<ContactTrouve> contactsDeSociete(qint64 numSoc);
// The company of the contact with that address; nothing when none.
std::optional<qint64> societeDeAdresse(const QString& adresse);

// Typing in Destinataire: the field as it should read (backspaces and carriage returns out,
// "Nom<a><b>" cut to "b") and the text to search, nothing when the list is to be hidden.
struct SaisieDestinataire {
    QString champ;
    std::optional<QString> jeton;
};
SaisieDestinataire saisieDestinataire(const QString& champ);
// Typing in Copie or CopieI: the text to search after the last separator; nothing when
// the list stays as it is.
std::optional<QString> jetonCopie(const QString& champ, bool cci);

// The completion list: an empty first line, then the candidates (for Copie and CopieI only
// those whose address is in none of the three fields). Empty when nothing was found.
QStringList listeCompletion(const QList<ContactTrouve>& trouves, ChampAdresse champ, const QString& destinataire,
                            const QString& copie, const QString& copieI);

// A line of List1 chosen for a copy field: replaces what is typed after the last separator.
QString choisirPourCopie(const QString& champ, const QString& ligne);
// The address of a line, the text between its first "<" and the next ">".
QString adresseDeLigne(const QString& ligne);

// The company's contact list of a picture beside a field: for Destinataire (picture 0) the
// contacts in no field; for a copy field (pictures 7 and 2) those not in the two other fields,
// ticked when already in its own; "Tous" first (ticked when all are) above one contact.
struct ListeSociete {
    QStringList lignes;
    QList<bool> coches;
    bool tous = false;  // TousEnCopie or TousEnCopieI
};
ListeSociete listeSociete(const QList<ContactTrouve>& contacts, ChampAdresse champ, const QString& destinataire,
                          const QString& copie, const QString& copieI, bool listeOuverte);

// A tick changed by the user in the company list of a copy field: the ticks and the mark
// follow the "Tous" rules, and the field is rebuilt. `coches` hold the state after the change.
struct Coche {
    QString champ;
    QList<bool> coches;
    bool tous = false;
};
Coche changerCoche(const QString& champ, const QStringList& lignes, QList<bool> coches, int index, bool tous);

}
