/*
 * Loads two sets of the current user's events from the base: weekly series, kept in a list in
 * memory, and coming collective events, kept in the program state as menu captions and a string of
 * event numbers. Each load rebuilds its set from scratch, and in ModeRapide both return at once
 * and leave the earlier content as it was. The series are found by reading the event's text, since
 * the weekday and the end date are written there in words.
 */
#include "events/EventDbSupport.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysPoste.h"
#include "shared/TextForms.h"
#include "shell/FormBasDePageFields.h"

namespace orv {

namespace {

// The one list behind Recurrents() and ChargerRecurrents(). Callers get a reference to it, so a
// reload changes what they hold and ends the validity of their iterators.
QList<ElementRecurrent>& recurrentList()
{
    static QList<ElementRecurrent> list;
    return list;
}

// The last day of a series: the date written after "jusqu'", or none.
QDate endOfSeries(const QString& detail)
{
    const QString upper = detail.toUpper();
    const qsizetype k = upper.indexOf(u"JUSQU");
    if (k < 0)
        return {};
    // The space in front lets the patterns below match at the very start of what follows "JUSQU".
    QString rest = QLatin1Char(' ') + NormaliserMajuscules(QStringView(upper).mid(k + 5));
    replaceAll(rest, u" AU ", u" LE ");
    // DateDepuisTexte needs a day, so "A FIN JUIN" is read as "LE 28 JUIN" and "A DEBUT JUIN" as
    // "LE 5 JUIN". The 28th exists in every month.
    replaceAll(rest, u" A FIN ", u" LE 28 ");
    replaceAll(rest, u" A DEBUT ", u" LE 5 ");
    bool found = false;
    const QString end = DateDepuisTexte(rest, &found);
    // An invalid date stands for a series without an end; texte() writes it as an empty field.
    return found ? readEventDate(end, true) : QDate();
}

}  // namespace

QString ElementRecurrent::texte() const
{
    // The detail comes last, so commas inside it do not shift the fields before it.
    return QStringList{QString::number(num),
                       QString::number(numSoc),
                       utilisateur,
                       generalDateText(dateEvenement),
                       QString::number(jourSemaine),
                       generalDateText(dateCreation),
                       fin.isValid() ? shortDateText(fin) : QString(),
                       detail}
        .join(QLatin1Char(','));
}

const QList<ElementRecurrent>& Recurrents() { return recurrentList(); }

void ChargerRecurrents()
{
    const ProgramState& st = state();
    if (!readSetting(keys::GererReccurrents) || readSetting(keys::ModeRapide))
        return;
    AfficherInfo(QStringLiteral("Chargement récurrents"));
    QList<ElementRecurrent>& list = recurrentList();
    // Emptied before the base is opened: if the base cannot be reached, the list stays empty
    // instead of keeping old series.
    list.clear();
    Database db = eventdb::openSharedBase();
    if (!db.isNull()) {
        // The query is only a first filter on events created in the last 90 days; the word scan
        // below decides whether a weekday is really named.
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, NumSoc, Utilisateur, DateEvenement, DateCreationEvt, "
                           "Detail from Evenements where Utilisateur = ? and DateCreationEvt > ? "
                           "and DateEvenement > DateCreationEvt and (Detail like '*tous les*' or "
                           "Detail like '*chaque*') order by Num"),
            {st.Utilisateur, Clock::now().addDays(-90)}, ReadOnly | ForwardOnly);
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
            const QString detail = rs.text(QStringLiteral("Detail"));
            if (detail.contains(kInscriptionDe))
                continue;
            const QStringList w = splitWords(NormaliserMajuscules(detail));
            // Looks at three words at a time, the third being the weekday: "TOUS LES LUNDI", or
            // any word followed by "CHAQUE MARDI". The scan goes on after a match, so "tous les
            // lundi et chaque jeudi" adds two elements with the same event number.
            for (qsizetype i = 0; i + 2 < w.size(); ++i) {
                const int day = NumeroJourSemaine(w[i + 2]);
                if (day <= 0 || !((w[i] == u"TOUS" && w[i + 1] == u"LES") || w[i + 1] == u"CHAQUE"))
                    continue;
                ElementRecurrent e;
                e.num = rs.toInt(QStringLiteral("Num"));
                e.numSoc = rs.toInt(QStringLiteral("NumSoc"));
                e.utilisateur = rs.text(QStringLiteral("Utilisateur"));
                e.dateEvenement = rs.toDateTime(QStringLiteral("DateEvenement"));
                e.jourSemaine = day;
                e.dateCreation = rs.toDateTime(QStringLiteral("DateCreationEvt"));
                // Read from the whole text, before the cut to 100 characters below, because
                // "jusqu'" may stand further on.
                e.fin = endOfSeries(detail);
                e.detail = detail.left(100);
                list.append(e);
            }
        }
    }
    AfficherInfo(QString());
}

QStringList MenuEvenementCollectif()
{
    const QStringList captions =
        state().field(fields::Principale::MenuEvenementCollectif).toStringList();
    // Never empty, so that ChargerCollectifs always has an entry 0 to keep or overwrite.
    return captions.isEmpty() ? QStringList{QStringLiteral("Evt")} : captions;
}

QString Collectifs() { return state().fieldText(fields::Principale::Collectifs); }

void ChargerCollectifs()
{
    ProgramState& st = state();
    if (readSetting(keys::ModeRapide))
        return;
    // Remembered for the whole load, so that the footer text is cleared at the end only if it was
    // set here.
    const bool footer = FormVisible(fields::FormBasDePage::Window);
    if (footer)
        AfficherInfo(QStringLiteral("Chargement evt collectilfs"));
    // Entry 0 stays with the menu; the others are rebuilt from the rows.
    QStringList captions{MenuEvenementCollectif().value(0)};
    QString collectifs;
    Database db = eventdb::openSharedBase();
    if (!db.isNull()) {
        // Unlike the series, these events have no limit on their age, but their date must still be
        // ahead.
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, DateEvenement, Detail from Evenements where Utilisateur = "
                           "? and DateEvenement > DateCreationEvt and DateEvenement > ? order by "
                           "Num"),
            {st.Utilisateur, Clock::now()}, ReadOnly | ForwardOnly);
        int entries = 0;
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
            const QString detail = rs.text(QStringLiteral("Detail"));
            if (detail.contains(kInscriptionDe))
                continue;
            const QString type = TypeActionDepuisTexte(detail);
            // Only these three types count as collective; the comparison is exact, accents
            // included.
            if (type != u"Evènement" && type != u"Formation" && type != u"Réunion")
                continue;
            // A date text that starts with "12/05" gives the caption "12/05 - Réunion".
            const QString caption = rs.text(QStringLiteral("DateEvenement")).left(5) +
                                    QStringLiteral(" - ") + type;
            // The first event takes over entry 0 and the next ones are appended, so captions and
            // numbers stay in the same order.
            if (entries++ == 0)
                captions[0] = caption;
            else
                captions.append(caption);
            // Each number has a space before it: events 12 and 15 give " 12 15".
            collectifs += QLatin1Char(' ') + QString::number(rs.toInt(QStringLiteral("Num")));
        }
    }
    // Both fields are stored before the hook is called, so a window that rebuilds its menu from
    // them reads the new values.
    st.setField(fields::Principale::MenuEvenementCollectif, captions);
    st.setField(fields::Principale::Collectifs, collectifs);
    callView(eventViews().collectiveMenuChanged);
    if (footer)
        AfficherInfo(QString());
}

}
