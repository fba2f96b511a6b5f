#include "app/Composition.h"

#include "database/EntretienFichiers.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "database/Synchronisation.h"
#include "shared/Seams.h"
#include "shell/CommandModes.h"
#include "shell/ShellServices.h"

namespace orv {

void wireDatabase()
{
    registerCommandStep(ModeCommande::Interactif, etape_interactive::FichiersMySQL,
                        QStringLiteral("FichiersMySQL"), [] {
                            if (EstFichiersODBC())
                                fixFicDoubleODBC();
                            if (EstMySQL()) {
                                FixDocumentsAoTable();
                                FixEmailsTable();
                            }
                        });
    // Bases made by an earlier version get the tables (the mailbox's word index), the primary
    // keys (a cluster replicates no table without one), the columns and the indexes (the candidate list's groupings) that came since, and a server base its
    // exact amount and quantity columns.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::FichiersMySQL,
                        QStringLiteral("IndexesBase"), [] {
                            Database db = OuvrirBase();
                            if (db) {
                                ensureSchemaTables(db);
                                ensureSchemaKeys(db);
                                ensureSchemaColumns(db);
                                ensureSchemaAfter(db);
                                ensureSchemaIndexes(db);
                                ensureSchemaUniques(db);
                                ensureSchemaColumnKinds(db);
                            }
                        });
    // The lists a synchronisation of two bases rebuilds.
    installSeam(synchroHooks().reconstruireListes, [] {
        if (shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(QString());
    });
}

}
