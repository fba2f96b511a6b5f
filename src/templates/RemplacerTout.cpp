/*
 * Fills a template by passing one MergeContext through a fixed series of step functions. The
 * context carries the text being rewritten, the record numbers, the database and the first error
 * of the current step. A step reports trouble through fail or failOn, and logStep then writes it
 * under the step's label and clears it, so the following steps still run. Rows read by number
 * through keyedRow stay in the context, so steps that need the same record share one query.
 */
#include "templates/RemplacerTout.h"

#include "database/SharedDatabase.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/MergeHooks.h"
#include "templates/MergeSteps.h"
#include "templates/StepSupport.h"

#include <QHash>

namespace orv {

QString MergeContext::plain(QStringView value) const
{
    return html() ? escapeHtml(value) : value.toString();
}

QString MergeContext::plainBr(QStringView value) const { return crlfToBr(plain(value)); }

QString MergeContext::attribute(QStringView value) const
{
    return html() ? encodeForAttribute(value) : value.toString();
}

void MergeContext::fail(int number, const QString& description)
{
    // The first error of a step is kept and later ones are dropped. Number 0 would read as "no
    // error", so it is replaced by a real code.
    if (errorNumber == 0) {
        errorNumber = number ? number : DbErr::OdbcCallFailed;
        errorDescription = description;
    }
}

void MergeContext::failOn(const DbError& error)
{
    if (error.isError())
        fail(error.number, error.description);
}

void MergeContext::logStep(const QString& label)
{
    if (errorNumber != 0)
        JournaliserErreur(label, errorNumber, errorDescription);
    errorNumber = 0;
    errorDescription.clear();
}

Recordset MergeContext::rows(const QString& sql, const QVariantList& values)
{
    if (db.isNull() || !db.isOpen()) {
        fail(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return {};
    }
    Recordset rs = db.openRecordset(sql, values, ReadOnly);
    if (!rs.isOpen() || rs.error().isError()) {
        // A recordset without an error of its own takes the last error of the connection, so the
        // failure is still logged.
        failOn(rs.error().isError() ? rs.error() : db.lastError());
        return {};
    }
    return rs;
}

Recordset MergeContext::keyedRow(const QString& table, qint32 num)
{
    const QString key = table + u':' + QString::number(num);
    if (const auto it = rowsByKey_.constFind(key); it != rowsByKey_.constEnd())
        return *it;
    Recordset rs = rows(QStringLiteral("Select * from ") + table + QStringLiteral(" where Num = ?"), {num});
    // A query that found no row is kept too, because its recordset is open; a failed one is not,
    // so the next request tries again. Record 12 of Societes has the key "Societes:12".
    if (rs.isOpen())
        rowsByKey_.insert(key, rs);
    return rs;
}

namespace merge {

const QString& hashedColumn(const QString& name)
{
    static QHash<QString, QString> jetons;
    auto it = jetons.constFind(name);
    if (it == jetons.constEnd())
        it = jetons.insert(name, hashed(name));
    return *it;
}

}

QString stepLabel(const char* n)
{
    return QStringLiteral("RemplacerTout(") + QLatin1String(n) + u')';
}

namespace {

void run(MergeContext& ctx, void (*step)(MergeContext&), const char* label)
{
    step(ctx);
    ctx.logStep(stepLabel(label));
}

}

QString RemplacerTout(QString Texte, qint32 NumSoc, qint32 NumContact, qint32 /*NumFinance*/,
                      qint32 NumCV, qint32 /*NumAO*/, bool GarderCouleurs, MergeForm forme)
{
    MergeContext ctx;
    ctx.texte.setText(std::move(Texte));
    ctx.NumSoc = NumSoc;
    ctx.NumContact = NumContact;
    ctx.NumCV = NumCV;
    ctx.GarderCouleurs = GarderCouleurs;
    ctx.form = forme;
    if (leadingNumber32(state().fieldText(champ::FormCVNum)) > 0)
        ctx.NumSocCV = leadingNumber32(state().fieldText(champ::FormCVNumSoc));
    ctx.db = OuvrirBase();

    // One pass unless a step sets restart. The steps then run again from 1 on the text as merged
    // so far, not on the template as it was passed in.
    for (;;) {
        run(ctx, mergeSender, "1");
        run(ctx, mergeGivenContact, "2");
        run(ctx, mergeShownCv, "3");
        run(ctx, mergeEvent, "4");
        run(ctx, mergeFinance, "5");
        if (ctx.restart) {
            // The user made a finance document: merge again what is merged so far.
            ctx.restart = false;
            continue;
        }
        break;
    }
    run(ctx, mergeCompany, "6");
    run(ctx, mergeVacancy, "7");
    run(ctx, mergeFirstContact, "8");
    run(ctx, mergeAssignment, "9");
    run(ctx, mergeFollowUp, "10");
    // When the gate refuses, the candidate steps are skipped but the departments and the closing
    // step still run.
    if (candidateGate(ctx)) {
        run(ctx, mergeCandidate, "12");
        run(ctx, mergeCandidateCompany, "14");
        run(ctx, mergePhoto, "15");
        run(ctx, mergeCvColours, "16");
        run(ctx, mergeFamilies, "17");
    }
    run(ctx, mergeDepartments, "23");
    run(ctx, mergeClosing, "24");
    return FinishMerge(ctx.texte);
}

}
