#pragma once
#include <QString>
#include <QStringView>
#include <functional>

#include "database/Database.h"
#include "shared/Outcome.h"

// One company, with at most one contact, typed in the simplified entry of the company import
// assistant, filled in by the web prospecting window or read out of a pasted block of identity
// text. The save creates the company, its contact and a creation event, or, for a company
// already known by name and postcode, adds the missing contact and completes the empty address
// and phone columns. The owner and country rules of every company an import creates live here
// too, so the imports and the card's save apply the same ones.
namespace orv {

class SeamList;

// The fields of the entry panel, by their names on the panel.
struct SaisieSimplifiee {
    QString RaisonSociale, Siret, Adresse1, Adresse2, CP, Ville, Pays, Telephone, Fax, Email, SiteWeb, Naf, CA,
        Effectif, Text2, Nom, Prenom, Fonction, TexteAction;
    QString Categorie;  // the assistant's category field
};

// The number of characters the save keeps of a field of the panel, 0 for a field it keeps
// whole or writes to columns of different widths (the phone: 15 for the company, 50 for the
// contact). The panel's boxes hold no more, so what they show is what is stored.
int largeurSaisie(QStringView champ);

// Categories the import windows give to the companies they create.
namespace categories_import {
inline const QString CreationManuelle = QStringLiteral("CREATION MANUELLE");
inline const QString CaptureInternet = QStringLiteral("CAPTURE SUR INTERNET");
}

// The owner of a company an import creates: nobody unless the shared setting "ResppourCV" is
// on; then the user's service when "ServicepourSoc" is on and the service is known, else the
// user's name.
QString ProprietaireNouvelleSociete();

// Completes an empty country from the postcode and the town: a 5-character postcode is
// French; a 4-character one in a listed Swiss, Luxembourg or Belgian town gets "CH", "LU" or
// "BE" in front and that country. A country already given is left alone.
void ReglePays(QString& cp, QString& pays, const QString& ville);

// Reads a pasted identity into the fields. Nothing changes (false) for a text shorter than 7
// characters or one in which the identity reader finds no full identity line; otherwise the
// first identity found fills every field it names and empties the others.
bool AnalyserTexteIdentite(const QString& texte, SaisieSimplifiee& s);

// The surname a contact takes from its e-mail address when it has no names: the search form
// of the part before the first "@", empty for a text without "@".
QString NomDepuisEmail(const QString& email);

// `ok`: every row of the save was written; `message`: the text of the result label.
struct ResultatSaisie : Outcome {
    bool cree = false;     // a new company
    qint32 numSoc = 0;     // the company written or found (NumSocSaisie)
};

// The save. Surname and first name are rewritten (upper case, proper case) in `s`, and the
// surname taken from the e-mail when both are empty. The rows of one save are written in one
// transaction: a failing step writes nothing and says so.
ResultatSaisie EnregistrerSaisieSimplifiee(Database& db, SaisieSimplifiee& s);

// Empties the fields of the panel (the category stays: it belongs to the assistant).
void ViderChampsSaisie(SaisieSimplifiee& s);

// What the imports do once companies were created: the company-tree caches go, and the tree
// is rebuilt through the installed hook (the companies screen), when there is one.
struct ImportSocietesHooks {
    std::function<void()> rafraichirListe;           // FormProspect.InitListe
    std::function<void(qint32 numSoc)> afficherSociete;  // FormProspect.AfficherItem
    std::function<void(int page)> afficherParametres;    // FormParametres.AfficherParam
    std::function<void(const QString& chemin)> importerVCard;  // ImporterVCard

    void seams(SeamList& l) const;
};
ImportSocietesHooks& importSocietesHooks();
void RafraichirListeSocietes();

// The values of a statement with every null text made an empty one: a field left empty is
// stored as an empty text, never as a missing value.
QVariantList textesVides(QVariantList valeurs);

}
