/*
 * Fills a campaign template for its preview by running a selection of the merge steps over a
 * MergeContext set to keep the addressee's tokens. runMailing logs a step under this function's
 * own name, while the candidate and family steps log their stages themselves. The vacancy step is
 * followed by vacancyCompanyName, which fills a company name token that is still in the text. The
 * result is returned as it stands after closing, without a call to FinishMerge.
 */
#include "templates/RemplacerToutMailingLoad.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "templates/MergeHooks.h"
#include "templates/MergeSteps.h"
#include "templates/StepSupport.h"

namespace orv {

namespace {

void runMailing(MergeContext& ctx, void (*step)(MergeContext&), const char* label)
{
    step(ctx);
    ctx.logStep(ctx.label(label));
}

// The vacancy's company name written in another case than the company columns see: from
// the company of the contact read, else of the vacancy.
void vacancyCompanyName(MergeContext& ctx, bool contactTokens)
{
    MergeText& t = ctx.texte;
    const qint32 numAO = leadingNumber32(state().fieldText(champ::PrincipaleNumAO));
    if (numAO <= 0 || !t.contains(u"#RaisonSocialeAO#"))
        return;
    Recordset ao = ctx.rows(QStringLiteral("Select NumSoc, NumContact from AO where Num = ?"), {numAO});
    if (!ao.isOpen() || ao.Eof())
        return;
    // The vacancy's own company is the fallback. If the vacancy names company 5 and its contact
    // belongs to company 9, a template with contact tokens gets the name of 9, and one without
    // them the name of 5.
    qint32 numSoc = ao.toInt(QStringLiteral("NumSoc"));
    if (contactTokens) {
        Recordset c = ctx.contactRow(ao.toInt(QStringLiteral("NumContact")));
        if (c.isOpen() && !c.Eof())
            numSoc = c.toInt(QStringLiteral("NumSoc"));
    }
    Recordset soc = ctx.companyRow(numSoc);
    if (soc.isOpen() && !soc.Eof())
        t.replace(u"#RaisonSocialeAO#", ctx.plain(merge::columnText(soc, QStringLiteral("RaisonSociale"))));
}

void closing(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    t.replaceExact(u"#NationaliteCV#", {});
    t.replace(u"#-SautDePage-#", u"<DIV STYLE=\"PAGE-BREAK-BEFORE: always\"></DIV>");
    t.replace(u"#date#", longDateText(Clock::today()));
    if (t.text().startsWith(QLatin1String("%PDF"))) {
        t.remove(u"&nbsp");
        t.replace(u"<br>", u" - ");
    }
}

}

QString RemplacerToutMailingLoad(QString Texte, qint32 NumCV, qint32 /*NumAO*/, bool GarderCouleurs)
{
    MergeContext ctx;
    ctx.labelName = "RemplacerToutMailingLoad";
    ctx.cutEveryList = true;
    ctx.keepAddresseeTokens = true;
    ctx.texte.setText(std::move(Texte));
    ctx.NumCV = NumCV;
    ctx.NumContact = 0;
    ctx.GarderCouleurs = GarderCouleurs;
    ctx.form = MergeForm::Html;
    if (leadingNumber32(state().fieldText(champ::FormCVNum)) > 0)
        ctx.NumSocCV = leadingNumber32(state().fieldText(champ::FormCVNumSoc));
    ctx.db = OuvrirBase();

    runMailing(ctx, mergeSender, "1");
    runMailing(ctx, mergeShownCv, "3");
    {
        // Looked up before mergeVacancy, which may replace these tokens and so hide that the
        // template had them.
        const bool contactTokens = ctx.texte.containsExact(u"CAO#");
        mergeVacancy(ctx);
        vacancyCompanyName(ctx, contactTokens);
        // Both calls above are logged together as step 7, with the first error still pending.
        ctx.logStep(ctx.label("7"));
    }
    if (candidateGate(ctx)) {
        mergeCandidate(ctx);  // logs its stages 12 and 13
        runMailing(ctx, mergeCandidateCompany, "14");
        // The photograph is looked for in the candidate's own folder only.
        ctx.NumSoc = ctx.cvRowRead ? ctx.cvRowNumSoc : -1;
        runMailing(ctx, mergePhoto, "15");
        if (!ctx.GarderCouleurs)
            runMailing(ctx, mergeCvColours, "16");
        mergeFamilies(ctx);  // logs its stages 17 to 22
    }
    runMailing(ctx, closing, "24");
    return ctx.texte.text();
}

}
