#pragma once
// The previous version's assignment contracts taken over as history notes "Planning" of the
// company of the assigned candidate's contact. A contract whose candidate has no contact of the
// same surname and first name here is not taken over and is listed; a contract whose note
// (same start date, same first 100 characters) is present already is passed over.
#include <QString>
#include <QStringList>

namespace orv {
class Database;
}

namespace orv::import {

class BasePrecedente;
struct SuiviReprise;
struct TableAncienne;

struct BilanContrats {
    bool tableLue = false;     // the old table Contrat could be read
    int lus = 0;               // contracts looked at
    int ajoutes = 0;           // notes written
    int existants = 0;         // notes already present
    QStringList sansSociete;   // the result lines of the contracts left out
};

// The note of one contract, its lines ending with CR LF, apostrophes kept.
QString texteContrat(const TableAncienne& contrats, qsizetype ligne);

// The step: the contracts in ascending start date; `suivi.stop()` is asked before each one.
BilanContrats ReprendreContrats(Database& db, BasePrecedente& base, const SuiviReprise& suivi);

}
