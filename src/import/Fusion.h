#pragma once
// The merge of two records that stand for the same company, or the same candidate, without its
// window (FormFusion). The user picks which record keeps its identity; the history, finance
// documents and attached files of the other, and its vacancies and contacts (companies) or its
// vacancy selections (candidates), go to the kept record, and the other record is deleted.
// Every row moves in one transaction, so a merge is whole or not at all; the attached files
// move after it: a file whose name the kept record already uses comes in as "name(1).ext",
// and the removed record's folder goes only when everything in it was copied.
#include "shared/Outcome.h"
#include <QString>
#include <QStringList>

namespace orv {
class Database;
}

namespace orv::import {

// The refusal of a pair that is not two different existing records.
extern const QString kMessageFusionDeuxEntites;
// A merge whose rows could not all be written (nothing was changed).
extern const QString kMessageFusionEchec;

// "CV" merges candidates; any other table name merges companies.
bool fusionCandidats(const QString& tableOri);

// What the window shows of the pair (configfusion); `ok` false: show `message` and close the
// window.
struct TextesFusion : Outcome {
    QString titre;          // window caption
    QString label1, label2, label3;
    QString option1, option2;
};
TextesFusion configfusion(Database& db, const QString& tableOri, const QString& num1, const QString& num2);

// What a merge did.
// `ok`: the rows moved (the transaction was committed); `message`: why nothing was done,
// for the user.
struct ResultatFusion : Outcome {
    qint64 societeGardee = 0;     // the kept company (a candidate's company row)
    qint64 cvGarde = 0;           // the kept CV (candidates)
    QStringList fichiersCopies;   // names in the kept folder of the files brought over
    QStringList fichiersEchoues;  // files of the removed folder that could not be copied
    bool dossierSupprime = false; // the removed record's folder was removed
};

// Merges record `num1` and record `num2` of `tableOri`: with `option1` record 2 is kept and
// record 1 removed, otherwise the reverse.
ResultatFusion fusionner(Database& db, const QString& tableOri, const QString& num1, const QString& num2,
                         bool option1);

// Brings the files lying directly in `source` into `destination` (created when missing), a name
// already taken getting "(1)", "(2)"... before its extension, and removes `source` when all of it
// was copied. Fills the file lists and `dossierSupprime` of `r`.
void deplacerDossierPJ(const QString& source, const QString& destination, ResultatFusion& r);

}
