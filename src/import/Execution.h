#pragma once
// The import run: the frame around the row blocks. The source is read to its end before the
// first write (an unreadable one gets its message and nothing is written), then walked row by
// row, each row's blocks in one transaction of their own; counts, progress, interruption, the
// day's log of workbook rows, the closing clean-up and the end report.
#include "database/Database.h"
#include "import/DefinitionImport.h"
#include "shared/Outcome.h"

#include <QList>
#include <functional>

namespace orv::import {

enum class MoteurImport { Texte, Classeur };

// One row as the blocks see it.
struct LigneImport {
    int numero = 0;      // record number of a text file, sheet row of a workbook
    QStringList valeurs; // from column 0
    QString texte;       // the row line (the log's line; the cells each followed by ";")

    // The value of column c; empty beyond the row.
    QString valeurColonne(int c) const { return c >= 0 && c < valeurs.size() ? valeurs[c] : QString(); }
    // The value of the first column the map gives that target (compared without case).
    QString valeur(const DefinitionImport& def, QStringView cible) const;
    // Whether a column carries the target.
    static bool porte(const DefinitionImport& def, QStringView cible);
};

// What the blocks of one row did.
// `ok` false: the row's writes are rolled back.
struct ResultatLigne : Outcome {
    ResultatLigne() { ok = true; }
    int ecrits = 0;           // contact rows (and events) written: the created-or-updated count
    bool finAnticipee = false;// ended early: not written to the day's log
    QList<qint64> societesCreees;  // companies this row created (the closing clean-up's scope)
};

// The row blocks, run inside the row's transaction.
class BlocsImport {
public:
    virtual ~BlocsImport() = default;
    virtual ResultatLigne traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                                       MoteurImport moteur) = 0;
    // Whether this run's rows may go by lots: a lot's rows asked of the base together and
    // written many to a statement, where each row's statements would each wait on a server.
    virtual bool parLots(Database&, const DefinitionImport&, MoteurImport) { return false; }
    // The rows of a lot, inside a transaction holding nothing else: their results in order.
    // `avantLigne(i)` is told as row i begins. False when the lot cannot be written so (a
    // failed statement, a comparison the lot's view cannot settle): the caller rolls the
    // transaction back and takes the rows one by one, the blocks as they were before the lot.
    virtual bool traiterLot(Database&, const DefinitionImport&, const QList<LigneImport>&, MoteurImport,
                            QList<ResultatLigne>&, const std::function<void(int)>&)
    {
        return false;
    }
    // Whether a lot's writes go to lanes of their own (database/EcrituresEnFond): `traiterLot`
    // then only walks the lot, outside any transaction, while the lot handed over before it is
    // written; the caller waits for that one (`attendreLot`), then hands the lot walked over
    // (`confierLot`) or, when the walk failed, drops it (`oublierLots`) and takes its rows one
    // by one.
    virtual bool lotsEnFond() const { return false; }
    // Hands the lot walked over to be written, one transaction. False when nothing can be.
    virtual bool confierLot() { return false; }
    // Waits for the lot handed over; its results' new companies then get their numbers, and
    // `ecrites` tells each row whether it was written (its writes whole on one lane). False
    // when a write failed (`echec` the base's error): the rows of that write not written.
    virtual bool attendreLot(QList<ResultatLigne>&, QList<bool>&, DbError&) { return true; }
    // The lot walked is dropped, and with `enVol` the one handed over (whose write failed):
    // the blocks go on as before the earliest of them, the base showing what was written.
    virtual void oublierLots(bool /*enVol*/) {}
};

// The window's side of a run.
struct SuiviImport {
    std::function<void(const QString&)> progression;  // the progress label's text
    std::function<bool()> interruption;               // lets window events run, answers the request
    std::function<void()> rafraichirFin;              // caches, company and candidate trees, campaign window
    std::function<void()> rafraichirInterruption;     // the company tree
    std::function<void(bool)> pointeurAttente;        // the wait pointer on (true) and off, around the closing steps
    // Told as each row begins, its lot's transaction open: nothing of the window may run
    // there (the tests kill the run at a row of their choice through it).
    std::function<void()> ligne;
};

struct BilanImport {
    // Arretee: the base could take no more (its server lost, its disk full); the rows before
    // are written, the others wait for a new run.
    enum Fin { Precondition, Illisible, Interrompue, Terminee, DejaEnCours, Arretee };
    Fin fin = Precondition;
    int lues = 0;
    int integrees = 0;  // rows whose writes the base kept
    int ecrits = 0;
    int echecs = 0;  // rows whose writes were rolled back
    int nonRepris = 0;  // values of written rows too long for their column, named in the end report
};

extern const QString kMessageCategorieManquante;

// A number as the run shows it: a leading space when it is not negative.
QString nombreImport(qint64 n);

// The day's log of workbook rows, in the private temporary folder, named for the date.
QString cheminJournalImport(const QDate& jour);

// The run. def.interrompu is cleared at the start and polled through suivi.interruption
// once per row. Messages through AfficherMessage. When the base can take no more (its server
// lost, its disk full) the run stops there and says so, how many rows it wrote and that a new
// run of the same file takes the rest. The database is the shared one. A run
// started while another is in progress (its window events let clicks through) does nothing.
BilanImport IntegrerImport(DefinitionImport& def, Database& db, BlocsImport& blocs, const SuiviImport& suivi = {});

}
