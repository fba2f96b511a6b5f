// The assignment of a candidate to a mission (dates, duration, contract, place, cost) and
// the follow-up history of the candidate shown in the candidate card.
#include "database/SqlDialect.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "templates/BinderSupport.h"
#include "templates/MergeHooks.h"
#include "templates/MergeSteps.h"
#include "templates/ModelBinderOrv.h"

#include <cmath>

namespace orv {

using binder::found;
using binder::rows;

// Fills the assignment fields from the newest event of company NumSoc whose text starts with
// "AFFECTATION du ". The event's first line gives the dates by word position, its later lines give
// the rest by label. Each return on the way leaves the remaining fields unmerged, so a line cut
// after the start date still fills "datedeb".
void RemplacerAffectationTX(qint32 NumSoc, TextControl& tx)
{
    const QString sql = QStringLiteral("Select Detail from Evenements where NumSoc = ? and Detail like ?%1 "
                                       "order by DateEvenement desc, Num desc");
    const QString affectation = QStringLiteral("AFFECTATION du *");
    // The assignment to the current vacancy, whose reference ends its line, first.
    const qint32 numAO = leadingNumber32(state().fieldText(champ::PrincipaleNumAO));
    Recordset rs;
    // The line break closes the pattern so that vacancy 12 does not match "AO-123". Only the
    // reference is escaped; the stars around it must stay wildcards.
    if (numAO > 0)
        rs = rows(sql.arg(QStringLiteral(" and Detail like ?")),
                  {NumSoc, affectation,
                   u'*' + escapeLikeText(QStringLiteral("AO-") + QString::number(numAO) + QStringLiteral("\r\n")) + u'*'});
    // No vacancy in progress, or none of its assignments found: the latest assignment of any kind
    // serves.
    if (!found(rs))
        rs = rows(sql.arg(QString()), {NumSoc, affectation});
    if (!found(rs))
        return;
    const QStringList lines = rs.text(0).split(QStringLiteral("\r\n"));
    const QStringList words = lines.value(0).split(u' ');
    if (words.size() < 3)
        return;
    MergeField(tx, QStringLiteral("datedeb"), words[2]);
    if (words.size() < 5)
        return;
    MergeField(tx, QStringLiteral("datefin"), words[4]);
    const QDate debut = readEventDate(words[2]);
    const QDate fin = readEventDate(words[4]);
    if (!debut.isValid() || !fin.isValid())
        return;
    // Months of 30 days: 45 days give 1.5, so 2; 75 days give 2.5, so 2 as well. Above 100 the
    // contract counts as open-ended.
    const double mois = std::nearbyint(debut.daysTo(fin) / 30.0);  // halves to the even neighbour
    MergeField(tx, QStringLiteral("duree"), mois > 100 ? QStringLiteral("Indéterminée") : QString::number(qint64(mois)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QStringView head = QStringView(line).left(4);
        const qsizetype colon = line.indexOf(u':');
        // Skips the colon and the character after it: "Type : CDI" gives "CDI". A line ending at
        // its colon gives an empty value.
        const QString value = colon >= 0 ? line.mid(colon + 2) : line.mid(1);
        if (head == u"Type") {
            MergeField(tx, QStringLiteral("typecontrat"), value);
        } else if (head == u"Natu") {
            MergeField(tx, QStringLiteral("nature"), value);
        } else if (head == u"Lieu") {
            MergeField(tx, QStringLiteral("lieu"), value);
        } else if (head == u"Cond") {
            MergeField(tx, QStringLiteral("Coût"), value);
            MergeField(tx, QStringLiteral("Cout"), value);
        }
    }
}

void RemplacerSuiviTX(TextControl& tx, TextControl& brouillon)
{
    const bool newestFirst = readSetting(keys::AnteChrono);
    const qint32 numSoc = leadingNumber32(state().fieldText(champ::FormCVNumSoc));
    QList<FollowUpEvent> events;
    Recordset rs = rows(QStringLiteral("Select Num, DateEvenement, Utilisateur, Detail from Evenements where NumSoc = ? "
                                       "order by DateEvenement%1, Num")
                            .arg(newestFirst ? QStringLiteral(" desc") : QString()),
                        {numSoc});
    // Only a failed query stops here. A candidate without events goes on with an empty list, and
    // the fields are still merged.
    if (!rs.isOpen())
        return;
    for (; !rs.Eof(); rs.MoveNext())
        events.append({rs.toInt(QStringLiteral("Num")), rs.toDateTime(QStringLiteral("DateEvenement")),
                       rs.text(QStringLiteral("Utilisateur")), rs.text(QStringLiteral("Detail"))});
    // A history past 50,000 characters is left out.
    auto history = [&](bool detail) {
        // The limit is measured on the finished HTML, markup included; past it the field is merged
        // empty.
        QString h = buildFollowUpHistory(events, newestFirst, detail, MergeForm::Html);
        return h.size() > 50000 ? QString() : h;
    };
    if (DocContainsFieldSection(tx, QStringLiteral("suividetail")))
        MergeFieldWithHtml(tx, brouillon, QStringLiteral("suividetail"), history(true));
    // The anchors keep a document that holds only "suividetail" from matching here, which would
    // build the short history for nothing.
    if (DocContainsFieldSection(tx, QStringLiteral("^suivi$")))
        MergeFieldWithHtml(tx, brouillon, QStringLiteral("suivi"), history(false));
}

}
