#pragma once
// The previous version's base as a real Jet4 file, for the reader and takeover tests: its
// companies (with contacts and a history memo), vacancies, contracts and candidates, accented
// texts and names, dates, yes/no values and long memos, deleted and moved rows and a dropped
// table as a used base holds them; and the folder the previous version
// kept beside it (vacancy attachments, a message template).
#include "Jet4Writer.h"

#include <QDate>

namespace orv::test {

// The tables; dates of deadlines and starts are set around `aujourdhui`.
QList<Jet4Table> ancienneBaseJet4(const QDate& aujourdhui);

// The rows a reader must give for the table: the deleted ones left out, the moved ones in
// their place.
QList<QVariantList> lignesVivantesJet4(const Jet4Table& table);

// The long memo of the fixture (a vacancy's text), spread over a chain of long-value pages.
QString texteLongJet4();

// Writes "<racine>/OrvelleV4/Orvelle.mde", protected by the previous version's database
// password unless `options` names another, and the old folders beside it: the attachments of
// vacancy "AO-1" under "Pieces Jointes/AppelsOffres/AO-1" and the template
// "ModèlesMails/Relance.mes". Returns the base's path, empty when it could not be written.
QString ecrireAncienneVersionJet4(const QString& racine, const QDate& aujourdhui, const Jet4Options& options = {});

}
