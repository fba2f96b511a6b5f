#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>

#include "database/Database.h"
#include "templates/MergeText.h"
#include "templates/MergeValues.h"

// The steps of the token merge RemplacerTout, one function each, in the merge's order.
// Each fills one group of tokens in the context's text from the settings, the open
// windows (their published fields and mergeWindows()) and the shared database object, and
// may change the record numbers that the later steps read. A value that cannot be had
// leaves its token for a later step or for FinishMerge; an error is logged once at the end
// of its step under the step's label. The mailing preview and the binder reuse the steps
// that they share with the merge.
namespace orv {

struct MergeContext {
    MergeText texte;
    qint32 NumSoc = 0;
    qint32 NumContact = 0;
    qint32 NumCV = 0;
    qint32 NumSocCV = 0;  // the shown candidate's own company row, read once at the start
    bool GarderCouleurs = false;
    MergeForm form = MergeForm::Html;
    Database db;
    // The merge's name in the error log ("RemplacerTout(12)"), and whether every list of
    // dictionary terms loses its last comma (the mailing preview) or only some groups'.
    const char* labelName = "RemplacerTout";
    bool cutEveryList = false;
    // The campaign preview: the addressee's tokens (jetonDestinataire) are left for the merge
    // of each recipient, so the candidate shown never fills a recipient's name or title.
    bool keepAddresseeTokens = false;
    QString label(const char* n) const { return QLatin1String(labelName) + u'(' + QLatin1String(n) + u')'; }

    // Set by the candidate step: the CV row read and its company row (the photograph).
    bool cvRowRead = false;
    qint32 cvRowNumSoc = 0;
    // Set by the finance step after the user made a document: merge again from step 1.
    bool restart = false;

    // The first error of the running step.
    int errorNumber = 0;
    QString errorDescription;

    bool html() const { return form == MergeForm::Html; }
    // A plain value as the text needs it: escaped in HTML, as it is in plain text.
    QString plain(QStringView value) const;
    // The same, each CR LF then written "<br>".
    QString plainBr(QStringView value) const;
    // An address or a path inside an HTML attribute.
    QString attribute(QStringView value) const;

    void fail(int number, const QString& description);
    void failOn(const DbError& error);
    // Writes the pending error of the step under its label, then clears it.
    void logStep(const QString& label);

    // Rows of a statement on the shared object (read only); a failure is noted and gives a
    // closed record set.
    Recordset rows(const QString& sql, const QVariantList& values = {});
    // The row of a company or of a contact by its number, read once per merge: several
    // steps read the same company (the addressee's, the candidate's own row).
    Recordset companyRow(qint32 num) { return keyedRow(QStringLiteral("Societes"), num); }
    Recordset contactRow(qint32 num) { return keyedRow(QStringLiteral("Contacts"), num); }

private:
    Recordset keyedRow(const QString& table, qint32 num);
    QHash<QString, Recordset> rowsByKey_;
};

// Step 1: "#Prénom#" written "#Prenom#"; sender, own company and date.
void mergeSender(MergeContext& ctx);
// Step 2: the given contact.
void mergeGivenContact(MergeContext& ctx);
// Step 3: the CV as the candidate card shows it ("#contenucv#").
void mergeShownCv(MergeContext& ctx);
// Step 4: the event of the event card, or the company's last scheduled event.
void mergeEvent(MergeContext& ctx);
// Step 5: the finance document (may ask the user to make one and set ctx.restart).
void mergeFinance(MergeContext& ctx);
// Step 6: the company, from the company card or its row.
void mergeCompany(MergeContext& ctx);
// Step 7: the current vacancy, its company, its contact and its candidates.
void mergeVacancy(MergeContext& ctx);
// Step 8: the first contact of the company.
void mergeFirstContact(MergeContext& ctx);
// Step 9: the assignment of a candidate to a mission.
void mergeAssignment(MergeContext& ctx);
// Step 10: the follow-up history of the shown candidate.
void mergeFollowUp(MergeContext& ctx);
// Steps 11 and 12: whether the candidate steps run (the candidate card visible and a
// candidate token in the text), the candidate, and the candidate's own company row.
bool candidateGate(const MergeContext& ctx);
void mergeCandidate(MergeContext& ctx);
void mergeCandidateCompany(MergeContext& ctx);
// Steps 13 to 15: photograph, CV colours, dictionary families.
void mergePhoto(MergeContext& ctx);
void mergeCvColours(MergeContext& ctx);
void mergeFamilies(MergeContext& ctx);
// Step 16: the company's contacts by department.
void mergeDepartments(MergeContext& ctx);
// Step 17: defaults of the contact tokens, page breaks, a late "#date#", PDF sources.
void mergeClosing(MergeContext& ctx);

// The follow-up history of a company's events as one HTML block: a header between past and
// future actions, each event's date, type in its colour, user and first characters, links
// to the event and to its vacancy, and (with `detail`) the full text in a hidden panel.
struct FollowUpEvent {
    qint32 num = 0;
    QDateTime dateEvenement;
    QString utilisateur;
    QString detail;
};
QString buildFollowUpHistory(const QList<FollowUpEvent>& events, bool newestFirst, bool detail,
                             MergeForm form);

// The civility of a contact row: the text before the first ";" of Remarques, else "Mme" for
// a woman's first name and "M." otherwise. `remarques` receives the rest.
QString contactCivility(const QVariant& remarques, const QString& prenom,
                        QString* remarquesSeules = nullptr);

// The label of the merge step for the error log: "RemplacerTout(n)".
QString stepLabel(const char* n);

}
