#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "companies/FenetresSocietes.h"

// The company filters: the ready-made filters of the list (recent prospects, pending
// proposals, client anniversaries, recent messages...) and the condition that the filter
// dialog FormFiltre builds from its boxes. Both write the shared company filter
// Principale.Filtre, a filter text: values typed by the user enter it only as literals of
// the quoting helper, numbers as numbers.
namespace orv {

namespace filtres_soc {
// Captions of the ready-made filters by their index in the menu; an empty text is a
// separator.
QStringList captions();
// The filter text of index i (0-2, 4-6, 8-10) on `aujourdhui`; empty for a separator.
QString filtrePredefini(int index, bool mysql, const QDate& aujourdhui);

// The 30 columns and 6 operators the advanced row offers: nothing else is taken.
const QStringList& colonnesAvancees();
const QStringList& operateursAvances();

struct Region {
    QString nom;
    QStringList codes;  // empty for the separator
};
// The 27 items of the region list.
const QList<Region>& regions();
}

// The boxes of the filter dialog.
struct CriteresFiltre {
    QString Utilisateur, Categorie, ChampAv, CondAv, ValeurAv;
    QString APE, Effectif0, Effectif1, CA0, CA1;
    QString Free1, Free2, Free3, Free4, Free5B, Free5H, Free6B, Free6H;
    QString Ville, Departement, Pays, Telephone, Fonction;
    QString DateDeb, DateFin, Action;
    QList<int> Regions;  // selected items
    // "Réinitialiser": every box but Free1 and the ranges of custom fields 5 and 6.
    void reinitialiser();
};

struct ConditionFiltre {
    QString condition;   // body of a WHERE clause, without "where"; empty when no box applies
    QString erreur;      // "Date de début incorrecte" / "Date de fin incorrecte": nothing applied
};

// Builds the condition. The boxes the rules rewrite (the phone without its leading zeros,
// the period's default days) are written back into `c`. The event criterion reads the
// companies of the matching events on `db`.
ConditionFiltre construireCondition(CriteresFiltre& c, Database& db, bool mysql);

namespace filtres_soc {
// A number in SQL form: digits, a "." before decimals, none for a whole number.
QString nombreSql(double v);
}

// "Appliquer" and "Réinitialiser" of the dialog, and the ready-made filters, on the list.
class FiltresSocietes {
public:
    explicit FiltresSocietes(ContexteListe& ctx) : ctx_(ctx) {}
    // A ready-made filter: Principale.Filtre, then the "Catégories" view rebuilt.
    void MenuFiltre_Click(int index);
    // QuelleListe "1": the campaign's recipient list instead of the tree.
    void Appliquer(CriteresFiltre& c, bool campagne);
    void Reinitialiser(CriteresFiltre& c, bool campagne);

private:
    void campagne();
    void vueCategories();
    ContexteListe& ctx_;
};

}
