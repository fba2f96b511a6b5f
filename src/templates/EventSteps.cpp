// Dated events in a template: the event of the event card (or the company's last scheduled
// event), the assignment of a candidate to a mission, and the follow-up history of the
// candidate shown in the candidate card.
#include "database/SqlDialect.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "templates/MergeHooks.h"
#include "templates/StepSupport.h"

#include <cmath>

namespace orv {

using merge::columnText;
using merge::forEachColumn;
using merge::hashed;

// Takes the values from the event card while it is visible, else from the database for the company
// shown in the company card; ctx.NumSoc plays no part. The step starts only on "#DateEvenement#"
// or "#JourJ#", so a text with "#Heure#" alone is left as it is.
void mergeEvent(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!(t.contains(u"#dateevenement#") || t.contains(u"#jourj#")))
        return;
    const ProgramState& s = state();
    if (FormVisible(fields::FormAction::Window)) {
        const QString jourJ = s.fieldText(champ::FormActionJourJ);
        const QString heure = s.fieldText(champ::FormActionHeure);
        const QDate jour = readEventDate(jourJ);
        // A date that cannot be read leaves "#JourJ#" in place, while "#DateEvenement#" below
        // still gets the text as typed.
        if (jour.isValid())
            t.replace(u"#JourJ#", longDateText(jour));
        t.replace(u"#Heure#", ctx.plain(heure));
        // "12/03/2024" and "14:30:00" give "12/03/2024 à 14:30".
        t.replace(u"#DateEvenement#", ctx.plain(jourJ + QStringLiteral(" à ") + heure.left(5)));
        t.replace(u"#TypedAction#", ctx.plain(s.fieldText(champ::FormActionTypedAction)));
        t.replace(u"#TexteAction#", ctx.plain(s.fieldText(champ::FormActionTexteAction)));
        return;
    }
    const qint32 numSoc = leadingNumber32(s.fieldText(champ::FormProspectNum));
    if (numSoc <= 0)
        return;
    // An event dated later than its own creation counts as scheduled. The highest Num comes first
    // and only that row is used.
    Recordset rs = ctx.rows(QStringLiteral("Select * from Evenements where NumSoc = ? and "
                                           "DateCreationEvt < DateEvenement order by Num desc"),
                            {numSoc});
    if (!rs.isOpen())
        return;
    if (!rs.Eof()) {
        // This loop is what fills "#DateEvenement#", from the column of that name. Null or empty
        // columns leave their token in the text.
        forEachColumn(rs, [&](const QString& name, const QVariant& v) {
            if (!t.contains(hashed(name)))
                return;
            bool nul = false;
            const QString text = storedValueText(v, &nul);
            if (!nul && !text.isEmpty())
                t.replace(hashed(name), ctx.plain(text));
        });
        const QDateTime quand = rs.toDateTime(QStringLiteral("DateEvenement"));
        const QString detail = rs.text(QStringLiteral("Detail"));
        t.replace(u"#JourJ#", longDateText(quand.date()));
        // Characters 11 to 15 of "12/03/2024 14:30:00" are "14:30"; a text that holds only a date
        // gives an empty time.
        t.replace(u"#Heure#", generalDateText(quand).mid(11, 5));
        t.replace(u"#TypedAction#", ctx.plain(TypeActionDepuisTexte(detail)));
        t.replace(u"#TexteAction#", ctx.plain(detail));
    } else {
        // With no scheduled event the current day and time stand in, the day in short form rather
        // than the long one used above.
        t.replace(u"#JourJ#", shortDateText(Clock::today()));
        t.replace(u"#Heure#", Clock::time().toString(QStringLiteral("hh:mm")));
        t.replace(u"#TypedAction#", {});
    }
}

// Rebuilds the assignment from the text of its event, whose first line holds the dates and whose
// later lines are "label : value" pairs. It relies on ctx.NumSoc having been set beforehand. When
// no assignment is found, the tokens are still cleared at the end.
void mergeAssignment(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!(t.contains(u"#datedeb#") || t.contains(u"#typecontrat#")) || ctx.NumSoc <= 0)
        return;
    // "%1" takes the optional second condition, so the bound values must follow it: three with the
    // vacancy, two without. Only the first row is read, the one with the latest date.
    const QString sql = QStringLiteral("Select Detail from Evenements where NumSoc = ? and Detail like ?%1 "
                                       "order by DateEvenement desc, Num");
    const QString affectation = QStringLiteral("AFFECTATION du *");
    // The assignment to the current vacancy first, else the latest of the company.
    const QString reference = QStringLiteral("AO-") + QString::number(leadingNumber32(state().fieldText(champ::PrincipaleNumAO)))
                              + QStringLiteral("\r\n");
    QString detail;
    bool found = false;
    {
        Recordset rs = ctx.rows(sql.arg(QStringLiteral(" and Detail like ?")),
                                {ctx.NumSoc, affectation, u'*' + escapeLikeText(reference) + u'*'});
        if (rs.isOpen() && !rs.Eof()) {
            found = true;
            detail = rs.text(0);
        }
    }
    if (!found) {
        Recordset rs = ctx.rows(sql.arg(QString()), {ctx.NumSoc, affectation});
        if (rs.isOpen() && !rs.Eof()) {
            found = true;
            detail = rs.text(0);
        }
    }
    if (found) {
        const QStringList lines = detail.split(QStringLiteral("\r\n"));
        // "AFFECTATION du 01/03/2024 au 31/08/2024" gives the start as word 2 and the end as word
        // 4, counting from zero. A shorter line fills only the start, or nothing.
        const QStringList words = splitWords(lines.value(0));
        if (words.size() >= 3)
            t.replace(u"#datedeb#", ctx.plain(words[2]));
        if (words.size() >= 5)
            t.replace(u"#datefin#", ctx.plain(words[4]));
        if (words.size() >= 5) {
            const QDate debut = readEventDate(words[2]);
            const QDate fin = readEventDate(words[4]);
            if (debut.isValid() && fin.isValid()) {
                // Months are counted as 30 days: 1 March to 31 August 2024 is 183 days, 6.1, so
                // "6". Half a month goes to the even number, so 75 days give 2. More than 3015
                // days rounds above 100 and is shown as open-ended, which covers a far-off end
                // date.
                const double mois = std::nearbyint(debut.daysTo(fin) / 30.0);  // halves to even
                t.replace(u"#duree#", mois > 100 ? QStringLiteral("Indéterminée")
                                                 : QString::number(qint64(mois)));
            }
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const qsizetype colon = line.indexOf(u':');
            if (colon < 0)
                continue;
            // Skips the colon and the one character after it: "Type de contrat : CDI" gives "CDI".
            // As the first colon is the one found, the value may hold others.
            const QString value = ctx.plain(line.mid(colon + 2));
            const QStringView head = QStringView(line).left(4);
            if (head == u"Type") {
                t.replace(u"#typecontrat#", value);
            } else if (head == u"Natu") {
                t.replace(u"#nature#", value);
            } else if (head == u"Lieu") {
                t.replace(u"#lieu#", value);
            } else if (head == u"Cond") {
                t.replace(u"#Coût#", value);
                t.replace(u"#Cout#", value);
            }
        }
    }
    // Clears whatever the assignment did not supply, such as "#duree#" when a date could not be
    // read.
    for (const char16_t* token : {u"#duree#", u"#DateDeb#", u"#datefin#", u"#typecontrat#", u"#nature#",
                                  u"#lieu#", u"#Coût#", u"#Cout#"})
        t.remove(QStringView(token));
}

// Builds the history as HTML, one block per event. The events must already be sorted by date in
// the direction newestFirst tells, because both the heading and the duplicate check depend on
// their order. The form decides only whether values are escaped; the tags are written either way.
QString buildFollowUpHistory(const QList<FollowUpEvent>& events, bool newestFirst, bool detail,
                             MergeForm form)
{
    const bool html = form == MergeForm::Html;
    auto plain = [html](QStringView v) { return html ? escapeHtml(v) : v.toString(); };
    auto attribute = [html](QStringView v) { return html ? encodeForAttribute(v) : v.toString(); };
    const QDate today = Clock::today();
    // The tail of each event's block. It begins in the middle of a script call because the event's
    // number goes in front of it, and it closes the cell and the table opened for that event.
    const QString arrow = QStringLiteral("').style.display='block';\" align=right valign=top><img src='file://")
                          + attribute(state().CheminInitial) + QStringLiteral("/down.png'></td></table>\r\n");
    QString h;
    bool header = false;
    bool hasLast = false;
    QString lastKey;
    for (const FollowUpEvent& e : events) {
        const QString dateText = generalDateText(e.dateEvenement);
        // The key is the day plus the first 150 characters, compared only with the event just
        // before. Notes of one day that differ further on count as the same, and copies with
        // another event between them are both shown.
        const QString key = dateText.left(10) + e.detail.left(150);
        if (hasLast && key == lastKey)
            continue;  // the same note logged twice on one day
        hasLast = true;
        lastKey = key;
        const QString type = TypeActionDepuisTexte(e.detail);
        const QString colour = u'#' + CouleurTypeAction(type);
        // Read from the raw detail, before sansMarqueurOutlook makes the version that is
        // displayed.
        const bool report = e.detail.contains(QLatin1String("OK=Valider"));
        const QString d = sansMarqueurOutlook(e.detail);
        const QDate date = e.dateEvenement.date();
        // At most one heading is written, where the list crosses today. Newest first, it stands
        // before the first event dated today or earlier, with future ones above it; oldest first,
        // it stands before the first event after today.
        if (newestFirst && !header && date <= today) {
            h += QStringLiteral("<font size=1>Historique du suivi<hr></font>");
            header = true;
        } else if (!newestFirst && !header && date > today) {
            h += QStringLiteral("<br><i>Actions futures</i><br>&nbsp;<br>");
            header = true;
        }
        // jourSansDate() is the date that marks a task without a day, so a label replaces it.
        QString when = date == jourSansDate() ? QStringLiteral("Tâche à faire") : abbreviatedDateText(date);
        if (dateText.size() > 10)
            when += QStringLiteral("<br><small>") + dateText.mid(11, 5) + QStringLiteral("</small>");
        const QString who = plain(e.utilisateur);
        const QString typeCaps = plain(type.toUpper());
        // An interview report gets a single clickable line and no block of its own. The click
        // opens the element "detent", which is not created here, so the page has to hold it.
        if (report || d.contains(QLatin1String("<b>Compte rendu d entretien</b>"))) {
            h += QStringLiteral("<span style=\"cursor:pointer\" onclick=\"document.getElementById('detent')"
                                ".style.display='block';\"><font size=2>")
                 + when + QStringLiteral(" <font color =") + colour + u'>' + typeCaps + QStringLiteral("</font> (")
                 + who + QStringLiteral(")</font></span><br>");
            continue;
        }
        const QString num = QString::number(e.num);
        // The second cell is left open on purpose: the vacancy link and the detail block below go
        // inside it, and it is closed after them.
        h += QStringLiteral("<table width=100% border=0><td valign=top width=90><font size=2 color=grey>") + when
             + QStringLiteral("</td><td align=left  onMouseover=\"this.bgColor='#FFDDAA'\" "
                              "onMouseOut=\"this.bgColor='FFFFFF'\" ><A href='#")
             + num + QStringLiteral("' style=\"text-decoration:none;color:grey\"><font color =") + colour + u'>'
             + typeCaps + QStringLiteral("</font> (") + who + QStringLiteral(")<font size=1 color=grey><br>")
             + plain(QStringView(d).left(70)) + QStringLiteral("...</font></font></a>\r\n");
        static const QString marker = QStringLiteral("Référence interne : ");
        const qsizetype ref = d.indexOf(marker);
        // The reference runs to the end of its line, or of the text when no line follows:
        // "Référence interne : 12" gives a link to "#AO-12".
        if (ref >= 0) {
            QString r = d.mid(ref + marker.size());
            const qsizetype end = r.indexOf(QLatin1String("\r\n"));
            if (end >= 0)
                r.truncate(end);
            h += QStringLiteral("<br><A href='#AO-") + attribute(r)
                 + QStringLiteral("'><font size=2 color=#505050>Consulter le poste</font></a>");
        }
        if (detail) {
            QString full = crlfToBr(plain(d));
            full.remove(QChar(0xA0));
            // Each pass halves a run of breaks, so five passes bring up to 32 in a row down to
            // one.
            for (int i = 0; i < 5; ++i)
                full.replace(QLatin1String("<br><br>"), QLatin1String("<br>"));
            // Hidden at first. Its id, "det" and the event's number, must stay the same as the one
            // the arrow's click looks up.
            h += QStringLiteral("<div id='det") + num
                 + QStringLiteral("' style='display:none;border-style:solid;border-width:1px;border-color:#D0D0D0;"
                                  "background-color:#F5F5F5'><font size=2 color=#606060>")
                 + full + QStringLiteral("</font></div>\r\n");
        }
        h += QStringLiteral("</td><td width=20 onClick=\"document.getElementById('det") + num + arrow;
    }
    return h;
}

// Works only while the candidate card is visible and takes the candidate from its number field,
// not from ctx.NumSoc. Without a positive number nothing is queried, the list stays empty and both
// tokens are replaced by nothing.
void mergeFollowUp(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!t.contains(u"#suivi") || !FormVisible(fields::FormCV::Window))
        return;
    const bool newestFirst = readSetting(keys::AnteChrono);
    const qint32 numSoc = leadingNumber32(state().fieldText(champ::FormCVNumSoc));
    QList<FollowUpEvent> events;
    bool complete = true;
    if (numSoc > 0) {
        // The sort follows the same setting that is passed to buildFollowUpHistory, which needs
        // the two to agree. Events with the same date stay in Num order in both directions.
        Recordset rs = ctx.rows(QStringLiteral("Select Num, DateEvenement, Utilisateur, Detail from Evenements "
                                               "where NumSoc = ? order by DateEvenement%1, Num")
                                    .arg(newestFirst ? QStringLiteral(" desc") : QString()),
                                {numSoc});
        complete = rs.isOpen();
        for (; complete && !rs.Eof(); rs.MoveNext()) {
            events.append({rs.toInt(QStringLiteral("Num")), rs.toDateTime(QStringLiteral("DateEvenement")),
                           rs.text(QStringLiteral("Utilisateur")), rs.text(QStringLiteral("Detail"))});
            if (rs.error().isError())
                complete = false;
        }
        // Catches an error raised by the last MoveNext, which can end the loop before the check
        // inside it is reached. NoCurrentRecord is taken as the plain end of the rows and is not
        // reported.
        if (rs.isOpen() && rs.error().isError() && rs.error().number != DbErr::NoCurrentRecord) {
            ctx.failOn(rs.error());
            complete = false;
        }
    }
    // A history that could not be read whole is left out; the rest of the merge goes on.
    const QString h = complete ? buildFollowUpHistory(events, newestFirst, t.contains(u"#suividetail#"), ctx.form)
                               : QString();
    // Both tokens get the same history, so a text holding the two shows the detailed one in both
    // places.
    t.replace(u"#suivi#", h);
    t.replace(u"#suividetail#", h);
}

}
