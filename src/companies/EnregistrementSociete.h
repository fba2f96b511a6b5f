#pragma once
#include <QMap>
#include <QString>
#include <functional>

#include "database/Database.h"
#include "database/ValeursChargees.h"

// The save of the company card (EnregistrerSociete) and its callers: the "Valider" button,
// the card's timer that saves about 1.1 s after the last key in a custom field, and Enter in
// the owner field. The card's fields come and go as a map of texts named after the columns
// of Societes (and "Num", "IP"); the window lends its fields and tree through the functions
// below, so the whole save runs without it.
namespace orv {

class SeamList;

// Fields of the card a save reads and may change.
using ChampsCarte = QMap<QString, QString>;

// What the card keeps between events.
struct EtatSauvegarde {
    bool FicheModifiee = false;
    int CompteurSauvegarde = 0;
    bool CategorieModifiee = false;
    QString DateClientInitiale;
    QString RaisonSocialeInitiale;
    // A save refused for a value that is not a number or a date: the timer waits for the
    // next key before it tries again, so the message is not repeated every second.
    bool attenteCorrection = false;
    // The last save wrote nothing for want of the base (a server that does not answer): the
    // card keeps what was typed and stays to be saved.
    bool saisieGardee = false;
};

class SauvegardeCarte {
public:
    // The card's fields, read before a save; the fields the save changed, written back.
    std::function<ChampsCarte()> lireChamps;
    std::function<void(const ChampsCarte& modifies)> ecrireChamps;
    // The selected node of the company tree: every `ancien` of its text becomes `nouveau`.
    std::function<void(const QString& ancien, const QString& nouveau)> renommerNoeud;
    // The item selected in the category pick list (the value of trigger 3).
    std::function<QString()> categorieChoisie;
    std::function<void()> masquerListes;
    // After a category change: the company-list caches cleared and the tree rebuilt.
    std::function<void()> reconstruireListe;
    // The company shown again from its row (AfficherItem); it resets the state below.
    std::function<void(qint32 num)> afficher;
    std::function<void()> focusFree1;
    std::function<Database()> base;

    EtatSauvegarde etat;
    // What the save would have written for the company as shown: only the columns changed
    // on this card since then are written.
    ValeursChargees chargees;

    // Saves the card. False when nothing was written (no right, no company, a deleted row,
    // a value that is not a number or a date).
    bool EnregistrerSociete();
    void Valider_Click();
    // Timer1's tick (100 ms).
    void Timer1_Timer();
    // A key in a custom field (resets the count), in DateClient (does not).
    void toucheChampPerso();
    void toucheDateClient();
    // Enter in Proprietaire.
    void Proprietaire_Entree();
    // What a company display sets.
    void societeAffichee(const QString& raisonSociale, const QString& dateClient);
    // The card's fields as just shown: the values its next save compares with.
    // The row's stored values come from `ligneStockee` (the display's own read, columns by
    // their name in lower case) when it holds them, else from the base.
    void retenirChamps(const ChampsCarte& champs, const QHash<QString, QVariant>& ligneStockee = {});

    void seams(SeamList& l) const;
};

// The card's one save, which FormProspect lends its fields and tree to.
SauvegardeCarte& sauvegardeCarte();

// The first field whose text its column cannot take (a number or a date).
struct ErreurChampCarte {
    QString champ;
    bool date = false;
};
// The columns of the card's update and their values, in the order database/ColonnesSociete
// places them, from the card's fields: texts cut to their column's `coupe` or width, numbers
// and dates read (a field that cannot be read keeps its
// text and is named in `erreur`); an empty client date leaves its column out.
ValeursColonnes colonnesCarte(const ChampsCarte& champs, ErreurChampCarte* erreur = nullptr);

// A number field read with "," or "." as the decimal point; false when the text is not a
// number (an empty text is a Null, and true).
bool lireNombreCarte(const QString& texte, QVariant& valeur);

}
