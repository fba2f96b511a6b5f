#pragma once
#include <QString>
#include <functional>

#include "RequeteSql.h"
#include "shared/FormProspectFields.h"

// Running and exporting the report of the report window, without the window. A user's
// statement, saved or typed, always runs on the read-only connection, whatever starts it
// (submit, "Ok", Enter, a click in the tree, the export), and only as one select.
namespace orv::reports {

// Whether the statement may be saved or submitted: the word test ("Requête non autorisée"),
// one select, and a trial opening with the placeholders filled ("Erreur de syntaxe dans la
// requête : " and the database's text). Messages through AfficherMessage.
bool VerifierRequete(const QString& requete);

// The parameter proposed for an empty box, by the words of the parameter label: for a run
// the first match of MOIS, CATEGORIE, DEPARTEMENT, PERIODE, FONCTION; for an export the
// last match of MOIS, CATEGORIE, DEPARTEMENT.
QString parametreExecution(const QString& libelle, const QString& param);
QString parametreExport(const QString& libelle, const QString& param);

// The statement of a run: the placeholder replaced (a date when the statement holds
// "#PARAMETRE#" or the value is a date), then the table-name case fixes.
QString requeteExecution(const QString& requete, const QString& param);
// The statement of an export: a date when the label speaks of a date, no case fixes.
QString requeteExport(const QString& requete, const QString& libelle, const QString& param);

// Runs the report into the page "TempDuranval.html" (title "Reporting. " and the title) on
// the read-only connection. A statement that is not one select is refused with the message
// "Requête non autorisée" and nothing runs.
ResultatRequete ExecuterRequete(const QString& titre, const QString& requete, const QString& param);

// Exports the report's result as CSV (right 5, the messages of the CSV export), read on the
// read-only connection, and opens the file (`ouvrir`; empty: the desktop's program). The path
// opened, or an empty text.
QString ExporterResultat(const QString& requete, const QString& libelle, const QString& param,
                         const std::function<bool(const QString&)>& ouvrir = {});

// The category list of the company screen, whose second entry is a default parameter.
inline const QString& kListeCategoriesSocietes = ::orv::fields::FormProspect::ListeCategories;

}
