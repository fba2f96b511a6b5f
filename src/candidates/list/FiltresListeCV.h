#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "shared/TreeNodes.h"

// The quick filters of the candidate screen without the window: the conditions each one
// writes into FormCV.Filtre (Access syntax, " where …" or " and …"), the columns of the
// group-by menu, and the magnifier search that tries names, then job titles, then keywords.
// User text enters a condition only as a literal with its quotes doubled.
namespace orv::filtres_cv {

// The job-title search: accents as classes, an apostrophe as the one-character wildcard.
QString filtreFonction(const QString& recherche);
// The name or phone search (surname prefix only in fast mode).
QString filtreNom(const QString& recherche, bool modeRapide);

// "Mes CV Intégrés aujourd'hui": the user's CVs integrated or updated today.
QString filtreCVJour1(const QString& utilisateur, const QString& service, bool mysql, const QDate& aujourdhui);
// "Dernières candidatures reçues": the last five days, with the owner clause for a user with
// a service and restricted visibility.
QString filtreCVJour5(const QString& utilisateur, const QString& service, bool restreint, bool mysql,
                      const QDate& aujourdhui);
// "Anciens CV de plus de …": not modified for that many days.
QString filtreAnciens(int jours, bool mysql);
// "Entretiens des 7 derniers jours", "CV Présentés les 30 derniers jours".
QString filtreEntretiens7();
QString filtrePresentes30();
// "Anniversaires du jour".
QString filtreAnniversaires(bool mysql, const QDate& aujourdhui);
// "CV inactifs depuis...": nothing when the answer is not a date.
std::optional<QString> filtreInactifs(const QString& reponse, bool mysql);
// "Derniers CV consultés": the whole numbers of the consulted list (a piece cut short when
// the list was shortened is left out); " where Num = -1" when there is none.
QString filtreDerniersCV(const QString& cvConsultes);
// Appends a shown candidate to the consulted list "n,n,…," and keeps it short.
void noterCVConsulte(QString& cvConsultes, qint64 num);

// The group-by menu: captions and CV columns of its 17 entries; 15 and 16 need a filter.
struct EntreeChampCat {
    QString libelle;
    QString colonne;
};
const QList<EntreeChampCat>& menuChampCat();

// Whether the rebuilt tree found candidates: not empty, its first node not the failed-files
// root and that node's first child not "Pas de correspondance".
bool aTrouve(const TreeNodes& arbre);

// The magnifier search. One step per click on the same term: names, then job titles, then
// keywords; a step that finds nothing goes on with the keywords in the same click; a new
// term starts again with names.
class RechercheRapide {
public:
    // What the search runs; the window installs them.
    std::function<void(const QString&)> rechercheNom;       // Label14 with that term
    std::function<void(const QString&)> rechercheFonction;  // Label10 with that term
    // Keywords: resets the criteria search, puts the term in its keywords and submits.
    // Empty while the criteria search is not installed: the step then does nothing.
    std::function<void(const QString&)> rechercheMotsCles;
    // Before a step whose miss goes on with the keywords: what the keywords will read is asked
    // with that step's own statement. May be empty.
    std::function<void(const QString&)> preparerMotsCles;
    std::function<const TreeNodes&()> arbre;
    // Writes a criterion box of the criteria search ("Nom", "Champ", "Condition", "Valeur").
    std::function<void(const QString& champ, const QString& valeur)> critere;

    enum class Etape { TermeVide, Noms, Fonctions, MotsCles, Rien };
    // Runs the click for that term; returns the step that ended the click.
    Etape cliquer(const QString& terme);

    int Cpteur = 0;
    QString OldRech;

private:
    Etape motsCles(const QString& terme);
};

// The suggested terms under the search box: sorted, upper case, no accents or blanks.
const QStringList& termesSuggeres();
// The position of the entry to show at the top, or -1 to hide the list, for a search text.
int positionSuggestion(const QString& recherche);
// The search text after choosing a suggested term.
QString texteAvecTerme(const QString& recherche, const QString& terme);

}
