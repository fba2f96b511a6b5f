#pragma once
// The column map of an import: the vocabulary of targets, the key column numbers derived from
// the map, the rules the analysis applies, and the mapping list's lines.
#include "import/DefinitionImport.h"

namespace orv::import {

// The targets offered to the user when the window opens: the fixed list, the contact table's
// columns it lacks (in capitals), "LIGNE DIRECTE", "EMAIL CONTACT", "DATEEVENEMENT", "DETAIL"
// and a second empty item.
QStringList champsImportInitiaux();

// The four targets an analysis of a finance file adds.
QStringList champsFinance();

// Whether an item of the list equals the name, without regard to case.
bool ChampPresent(const QStringList& listeChamps, const QString& nom);

// Every key column number from the map, the last matching column winning for each key.
void CalculerColonnesCles(DefinitionImport& def);

// The analysis rules for column c, right after its recognition. titreColonne is the column's
// title (its field of the decoded first line).
void appliquerReglesAnalyse(DefinitionImport& def, int c, const QString& titreColonne);

// Text files, once all columns are recognised: the neighbour rules, then the contact-name rule.
void appliquerReglesVoisines(DefinitionImport& def);

// Text files, at the end of the analysis.
void appliquerRegleCleSociete(DefinitionImport& def);

// The mapping list: a line per column from 0 to nbCols, its label on 28 characters then its
// target. Also stored in def.mappage.
QStringList AfficherCorrespondances(DefinitionImport& def);

// The user's choice of an item of the targets list for the column of a line of the list.
void choisirChamp(DefinitionImport& def, int ligne, const QString& item);

// The titles of the first line: the decoded line cut at the separator.
QStringList titresColonnes(const DefinitionImport& def);

}
