#pragma once
#include <QString>

#include "companies/FenetresSocietes.h"

// "Supprimer" of the company menu, in two steps: a company outside the trash goes into the
// trash category; a company in the trash is purged (its row, contacts, events and finance
// documents), its data first kept in the deletion log. Each company's own category decides
// its step, the shown company's as well as those of a multi-selection; each purge is one
// transaction, logged once it stands, and a failure is told.
namespace orv {

namespace liste_soc {
inline const QString CategorieCorbeille = QStringLiteral("Corbeille Trash");
}

class SuppressionSocietes {
public:
    explicit SuppressionSocietes(ContexteListe& ctx) : ctx_(ctx) {}
    void MenuSupprimer_Click();

    // Purges one company in one transaction and appends its block to the deletion log.
    // False, with nothing deleted, when the company cannot be read or a statement fails.
    static bool purger(Database& db, qint32 num);

private:
    void fin();
    ContexteListe& ctx_;
};

}
