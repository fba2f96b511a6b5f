#pragma once
// The company and contact picker without its window: the tick counter that paces the search,
// the search of contacts by the beginning of a company name or surname, the rows of the list,
// and the confirmation that finds or creates the company and fills the card's company box.

#include "database/Database.h"

#include <QList>
#include <QString>

namespace orv {

class FicheAO;

namespace select_soc {
inline const QString Titre = QStringLiteral("Sélection d'une société");
inline const QString Invite = QStringLiteral("Raison sociale de la société ou nom du correspondant");
inline const QString CategorieCreation = QStringLiteral("CREATION MANUELLE");
inline const QString ErreurCreation = QStringLiteral("Erreur création société ");
}

// One contact found, with the company it belongs to.
struct LigneSelectSoc {
    QString texte;       // company, " - ", surname, first name, ", " function (100 characters)
    qint64 numSoc = 0;
    qint64 numContact = 0;
};

// The visible text of a row: padded with blanks or cut to 100 characters. The numbers are kept
// beside it, not inside, so they have no width limit.
QString texteLigneSelectSoc(const QString& raison, const QString& nom, const QString& prenom, const QString& fonction);

// The counter of the 100 ms ticks; each keystroke adds one too. A search runs when it passes
// 10, for a text of 3 to 9 characters that changed since the last search.
class MinuterieSelectSoc {
public:
    void frappe() { ++compteur_; }
    // One tick: true when the search is to run on that text now.
    bool tic(const QString& libelle);
    int compteur() const { return compteur_; }

private:
    quint16 compteur_ = 0;
    QString dernier_;
};

// Contacts whose company name or surname begins with the text (without regard to case), the
// candidates' own "PARTICULIER" companies left out, in the base's order. Empty on a failure.
QList<LigneSelectSoc> chercherContactsSelectSoc(Database& db, const QString& texte);

// The outcome of "Valider".
struct ValidationSelectSoc {
    enum Issue { Rien, Trouvee, Creee, Choisie, Erreur } issue = Rien;
    qint64 numSoc = 0;
    qint64 numContact = -1;
    QString libelle;  // the text as it stands after the confirmation (upper-case form when looked up)
    QString message;  // the error shown, when the creation was refused
};

// Confirms: with a chosen row its numbers; otherwise the first company whose name begins with
// the upper-case search form of the text, or a new one in the category "CREATION MANUELLE".
// An empty text does nothing. A refused creation shows the message and gives no number.
ValidationSelectSoc validerSelectSoc(Database& db, const QString& libelle, qint64 numSocChoisi,
                                     qint64 numContactChoisi);

// Writes the confirmed company into the card: numbers, and the captions from the first 50
// characters of the text ("company - contact"); the address captions are emptied.
void appliquerSelectSoc(FicheAO& fiche, const ValidationSelectSoc& v);

}
