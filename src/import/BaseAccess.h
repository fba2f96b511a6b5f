#pragma once
// The previous version's Access base (.mde/.mdb, Jet3 or Jet4) read through mdbtools' library,
// read-only: whole tables, values typed as the column says (texts, numbers, dates, yes/no), Jet3
// texts decoded from Windows-1252. Nothing is ever written to the file.
#include "import/RepriseBase.h"

#include <QByteArray>

namespace orv::import {

// Opens the file read-only; nothing when it is missing or is not an Access base.
std::unique_ptr<BasePrecedente> ouvrirBaseAccess(const QString& chemin);
// The same over a file's bytes already in memory (the fuzz harness reads through this).
std::unique_ptr<BasePrecedente> ouvrirBaseAccessMemoire(const QByteArray& octets);

// Registers the Access reader with setOuvreurBasePrecedente.
void installLecteurAccess();

}
