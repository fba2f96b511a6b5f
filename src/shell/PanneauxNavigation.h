#pragma once
#include <QList>
#include <QString>

#include "database/Database.h"

// The drop-down panels of the navigation icons (FormPopMenu) without their window: the
// filters their entries set, the company web search of panel 3 (the site templates of the
// table Liens and the search address built from one), and where a CV import runs.
namespace orv::panneaux {

// Entry 13: the companies that have messages; entry 14: those with a telephone call logged
// in the last 5 days (company filters of the main window, in the program's dialect).
inline const QString kFiltreMessages = QStringLiteral(" where Num in (select NumSoc from Messages) ");
inline const QString kFiltreAppels = QStringLiteral(
    " where Num in (select NumSoc from Evenements where DateCreationEvt > Now() - 5 and DateCreationEvt = "
    "DateEvenement and Detail like '*appel telephonique*') ");
// Entry 24: the candidates born on this day and month, any year.
inline const QString kFiltreAnniversaires =
    QStringLiteral(" where Day(DateNaissance) = Day(Now()) and Month(DateNaissance) = Month(Now()) ");
// Entry 17 "Imprimer actions semaine" prints the week (ImprimerActions's period 2).
inline constexpr int kPeriodeSemaine = 2;

// A web site template: its title and its whole address, "#raisonsociale#" standing for the
// company's name.
struct SiteRecherche {
    QString titre;
    QString modele;
};
// The templates of Liens holding the name token, by title; a template stored over several
// rows has continuation rows titled "<title>-|-…", appended in title order. False when the
// table cannot be read.
bool sitesRecherche(Database& db, QList<SiteRecherche>& sites);
// A line of the site list: the title in upper case, four tabs, the template.
QString ligneSite(const SiteRecherche& s);
// The template of a list line: the text after its first tab, tabs removed.
QString modeleDeLigne(const QString& ligne);

// The search address: the name put in for the token (any letter case), percent-encoded but
// for its blanks; each "++" made "+", one final "+" dropped, then every blank made "+".
QString adresseRecherche(const QString& modele, const QString& raisonSociale);

// The CV import of panel 5 runs in this copy when 3 or more copies are running, otherwise a
// second copy started with "Import" runs it.
inline bool importPanneauDansCetteCopie(int copies) { return copies >= 3; }

}
