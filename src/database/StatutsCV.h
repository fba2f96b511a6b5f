#pragma once
#include <QStringList>

// The candidates' counts by status, kept ahead in the table `StatutsCV` by triggers on `CV`
// whoever writes its rows (this program, another workstation, an earlier copy): the candidate
// list reads its status groups from these few rows instead of counting every candidate at each
// build. A row per status (`Nul` for the candidates without one, a group of its own beside the
// empty status), with the status as its first candidate spelt it; its count is 0 once its
// candidates went. The counts compare statuses as the `CV` column does, so a row is a group of
// the count by status.
namespace orv {

class Database;

// The triggers on `CV` that keep the counts: on insert, on a change of status, on delete.
const QStringList& statutsCVTriggers();

// (`ensureStatusCounts`, Schema.h, makes them with the counts.)

// Whether the counts are those of the rows: the table and its triggers are there (on a server
// looked at once a minute for each base, as its catalogue costs a millisecond a look).
bool statusCountsKept(Database& db);

}
