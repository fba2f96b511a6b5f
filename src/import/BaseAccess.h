#pragma once
// The previous version's Access base (.mde/.mdb, Jet3 or Jet4), read-only: whole tables, values
// typed as the column says (texts, numbers, dates, yes/no). mdbtools parses the file in the
// helper program orvelle-mdb beside this program, never inside it; a helper that crashes,
// hangs or writes what it should not makes the base unreadable. Nothing is written to the file.
#include "import/RepriseBase.h"

#include <QByteArray>

namespace orv::import {

// Opens the file read-only; nothing when it is missing, is not an Access base, or the helper
// fails on it.
std::unique_ptr<BasePrecedente> ouvrirBaseAccess(const QString& chemin);

// A base whose helper fails while a table is read shows "Problème d'accès à la base" once,
// and gives no table any more.

// Registers the Access reader with setOuvreurBasePrecedente.
void installLecteurAccess();

// The helper program that reads the bases (empty: orvelle-mdb in the program folder) and how
// long it may stay silent before it is taken for hung and killed. Tests point it to stand-ins.
struct ProgrammeLecteurAccess {
    QString programme;
    int delaiMs = 60000;
};
// Returns the settings it replaces.
ProgrammeLecteurAccess setProgrammeLecteurAccess(ProgrammeLecteurAccess p);

}
