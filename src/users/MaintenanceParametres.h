#pragma once
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

// The one-shot operations of the settings window: the page "Système et maintenance" (log,
// management tool, data maintenance, duplicates, attached documents, cache reset, purge,
// rebuild of the CV word index), the update download of "A propos", the unlocks of pages
// 12 and 18, the data folder and the TLS tunnel configuration.
namespace orv {

class EditionParametres;

// Runs the operation of the label `nom` (nothing for a name that has none).
void operationMaintenance(EditionParametres& e, const QString& nom, Qt::MouseButton bouton);

// Unlock for the day from the users page.
void DeverrouillerBase();

// The tables the purge empties, in order (the last one in MySQL mode only).
const QStringList& tablesPurgees();
// The purge after its two questions, under the window's busy pointer (`sablier`, as
// EditionParametres::sablier). Returns the tables that could not be emptied.
QStringList purgerBase(const std::function<void(const QString& controle, bool occupe)>& sablier = {});
// The rebuild of the word index after its question. Returns the number of CVs indexed, or -1
// when it stopped because the CV rows could not be read again.
int recalculerIndexCV(bool demander = true);

}
