/*
 * Synchronises the local table Evenements with the chosen Google calendar in both directions,
 * using the rows of SyncGCal as links between a Google id and a local Num. syncEvents carries out
 * pending Google deletions, loads the links, applies Google's changes to the base, then sends the
 * local changes. A SyncRun carries the connection, the links and the look-ups through these steps.
 * A link's DtMaj is the time of the last exchange: a side counts as changed only when its own time
 * is later. Google's changes go first, so when both sides changed, Google's version is the one
 * kept.
 */
#include "google/GCalSync.h"

#include "database/SharedDatabase.h"
#include "events/AgendaOutlook.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "google/GCalEvent.h"
#include "google/GCalRequests.h"
#include "google/GoogleAuth.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace orv::google {

namespace {

const QString kSyncCrLf = QStringLiteral("\r\n");
const QString kSyncQuestion = QStringLiteral("L'évènement suivant a été supprimé sur l'agenda google,\r\n"
                                             "Voulez-vous le supprimer de votre base ?\r\n");

// One row of SyncGCal for the run's calendar. dtMaj must be kept equal to the row's DtMaj, because
// both directions compare against this copy rather than reading the table again.
struct SyncLink {
    QString eventId;
    QString numEvt;
    QDateTime dtMaj;
    // Marked rather than erased, since the look-ups hold positions in the vector and an erase
    // would shift the ones after it.
    bool gone = false;  // removed during the run
};

// Filled completely by syncLoadWindow only. syncLoadLinkedLocal and syncReadLocal set just num,
// numSoc, date and detail, so created, user and dtMaj must not be relied on for events that come
// from them.
struct SyncLocalEvent {
    qint32 num = 0;
    qint32 numSoc = 0;
    QDateTime date;
    QDateTime created;
    QString user;
    QString detail;
    QDateTime dtMaj;
};

// What one run holds (the context the applying of each Google item works on).
struct SyncRun {
    Database db;
    QString calendar;
    // Separates rows changed before the run from rows the run itself writes: syncSendLocal takes
    // only events with a DtMAJ before it.
    QDateTime start;
    std::vector<SyncLink> links;
    // The links by lower-case Google id and by local Num (the first link of each), as
    // positions in `links`: thousands of links are looked up once per item and per event.
    QHash<QString, size_t> linkByEventId;
    // The key is NumEvt as text, as the table gives it, so look-ups must go through
    // QString::number.
    QHash<QString, size_t> linkByNum;
    // The linked local events of this run's Google items, read in a few statements.
    QHash<qint32, SyncLocalEvent> linkedLocal;
    // Google events whose links wait for their deletion at Google: neither taken in nor sent.
    QSet<QString> markedEventIds;
    // Needed beside the ids because the sending side knows an event by its Num.
    QSet<QString> markedNumEvts;
    // The Google id each window event is (or will be) created under.
    QHash<QString, qint32> windowByGoogleId;
    // Read once, before Google's items are applied, and not refreshed afterwards.
    std::vector<SyncLocalEvent> window;
    QHash<qint32, QString> companyById;
    QHash<QString, qint32> companyByName;  // upper-case name -> first Num
    // Local events the user agreed to delete; they are deleted after all the items have been
    // applied.
    QList<qint32> toDelete;
    bool outlook = false;
};

bool syncSameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A line of Detail holding a section marker: the marker without its first letter occurs,
// just after that first letter (so the capital matters). The marker's start, or -1.
qsizetype syncMarkerAt(const QString& line, const QString& marker)
{
    // For the marker "Lieu: ", "ieu: " is searched. "Lieu: Paris" finds it at 1, after an "L", and
    // gives 0; "lieu: Paris" also finds it at 1, but after an "l", and gives -1. A find at 0 has
    // no letter before it and is refused too.
    const qsizetype at = line.indexOf(QStringView(marker).mid(1));
    if (at <= 0 || line.at(at - 1) != marker.at(0))
        return -1;
    return at - 1;
}

void syncAppendLine(QString& text, const QString& line)
{
    text = text.isEmpty() ? line : text + kSyncCrLf + line;
}

void syncIndexLink(SyncRun& run, size_t at)
{
    // Keys already present are left alone, which makes the first link win and lets syncForgetLink
    // call this again for every remaining link.
    const SyncLink& l = run.links[at];
    const QString key = l.eventId.toLower();
    if (!run.linkByEventId.contains(key))
        run.linkByEventId.insert(key, at);
    if (!run.linkByNum.contains(l.numEvt))
        run.linkByNum.insert(l.numEvt, at);
}

SyncLink* syncLinkOfEvent(SyncRun& run, const QString& eventId)
{
    // The pointer leads into run.links, so it must not be used after syncInsertLink, whose
    // push_back can move the vector's contents.
    const auto it = run.linkByEventId.constFind(eventId.toLower());
    return it == run.linkByEventId.constEnd() ? nullptr : &run.links[*it];
}

SyncLink* syncLinkOfNum(SyncRun& run, qint32 num)
{
    const auto it = run.linkByNum.constFind(QString::number(num));
    return it == run.linkByNum.constEnd() ? nullptr : &run.links[*it];
}

// The link dropped from the run (its row deleted by the caller); another link of the same
// Google id or Num, if any, takes its place in the look-ups.
void syncForgetLink(SyncRun& run, const QString& eventId)
{
    const QString key = eventId.toLower();
    for (size_t i = 0; i < run.links.size(); ++i) {
        SyncLink& l = run.links[i];
        if (!l.gone && l.eventId.toLower() == key) {
            l.gone = true;
            // The Num entry is removed only if it leads to this link, since another link of the
            // same Num may hold it. With links 0 (A, 5) and 1 (B, 5), forgetting A removes "5",
            // and the re-indexing below sets it to position 1. The default size_t(-1) matches no
            // position.
            if (run.linkByNum.value(l.numEvt, size_t(-1)) == i)
                run.linkByNum.remove(l.numEvt);
        }
    }
    run.linkByEventId.remove(key);
    for (size_t i = 0; i < run.links.size(); ++i)
        if (!run.links[i].gone)
            syncIndexLink(run, i);
}

// The colour of an action type sent to Google; empty for a type that is never sent.
QString syncColour(const QString& type)
{
    // The comparison is exact, accents and case included. syncRecordFromLocal takes the empty
    // result as its sign not to send the event.
    if (type == QStringLiteral("Contact téléphonique"))
        return QStringLiteral("9");
    if (type == QStringLiteral("Congés"))
        return QStringLiteral("5");
    if (type == QStringLiteral("Rendez-vous / Entretien") || type == QStringLiteral("Réunion")
        || type == QStringLiteral("Formation"))
        return QStringLiteral("10");
    return QString();
}

bool syncLoadLinks(SyncRun& run)
{
    Recordset rs = run.db.openRecordset(
        QStringLiteral("Select EventId, NumEvt, DtMaj from SyncGCal where AgendaId = ? and Deleted = ?"),
        {run.calendar, false}, ReadOnly);
    // The run must stop here: with no links loaded, Google events already linked would look new
    // and be taken in again.
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        run.links.push_back({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toDateTime()});
        syncIndexLink(run, run.links.size() - 1);
    }
    return true;
}

QString syncWindowStatement()
{
    // The columns are read by position in syncLoadWindow, so their order must match there. The
    // parentheses around the two users let a further "and" condition be appended to the statement.
    // An event dated at or before its creation is left out.
    return QStringLiteral(
        "Select Num, NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail, DtMAJ from Evenements "
        "where DateEvenement >= ? and DateEvenement < ? and DateEvenement > DateCreationEvt "
        "and (Utilisateur = ? or Utilisateur = ?)");
}

bool syncLoadWindow(SyncRun& run, std::vector<SyncLocalEvent>& out, const QString& extra, const QVariantList& extraValues)
{
    // The lower bound is the shared dateMinSynchro(), so syncEvents must have settled it before
    // this is called. The values follow the order of the question marks, with those of extra last.
    QVariantList values = {dateMinSynchro(), Clock::now().addDays(30), state().Utilisateur, QStringLiteral("Tous")};
    values += extraValues;
    Recordset rs = run.db.openRecordset(syncWindowStatement() + extra, values, ReadOnly);
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        SyncLocalEvent e;
        e.num = rs.value(0).toInt();
        e.numSoc = rs.value(1).toInt();
        e.date = rs.value(2).toDateTime();
        e.created = rs.value(3).toDateTime();
        e.user = rs.value(4).toString();
        e.detail = rs.value(5).toString();
        e.dtMaj = rs.value(6).toDateTime();
        out.push_back(e);
    }
    return true;
}

bool syncLoadCompanies(SyncRun& run)
{
    Recordset rs = run.db.openRecordset(QStringLiteral("Select Num, RaisonSociale from Societes"), {}, ReadOnly);
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 num = rs.value(0).toInt();
        const QString name = rs.value(1).toString();
        run.companyById.insert(num, name);
        const QString key = name.toUpper();
        // When two companies differ only by case, the first row read keeps the name.
        if (!run.companyByName.contains(key))
            run.companyByName.insert(key, num);
    }
    return true;
}

qint32 syncCompanyNamed(const SyncRun& run, const QString& name)
{
    return run.companyByName.value(name.toUpper(), -1);
}

// Whether the Google summary is worth a title line (it is not the default title built when
// sending: the company, " : " and the action type, or the type alone).
bool syncTitleWanted(const SyncRun& run, const GCalEvent& rec, qint32 numSoc, bool companyRule)
{
    // With the company "Alpha" and the type "Réunion", the titles "Alpha : Réunion" and "Réunion"
    // are not wanted, while "Budget" is. Under companyRule without a known company, every title
    // that is not empty is kept, even one equal to the type.
    if (rec.Titre.isEmpty())
        return false;
    const QString type = TypeActionDepuisTexte(rec.Description);
    if (companyRule && numSoc > 0 && run.companyById.contains(numSoc)) {
        return !syncSameText(rec.Titre, run.companyById.value(numSoc) + QStringLiteral(" : ") + type)
            && !syncSameText(rec.Titre, type);
    }
    if (companyRule)
        return true;
    return !syncSameText(rec.Titre, type);
}

// The local event's date and subject take Google's.
void syncUpdateLocal(SyncRun& run, qint32 num, const QDateTime& date, const QString& detail,
                     const QDateTime& newDate, const QString& googleText)
{
    QString newDetail = detail;
    const QString subject = SujetCalendrier(detail);
    // Only the subject part of Detail is replaced; the rest stays. The test for an empty subject
    // matters because QString::replace with an empty search text inserts the new text around every
    // character.
    if (!syncSameText(googleText, subject) && !subject.isEmpty())
        newDetail.replace(subject, googleText);
    const QDateTime when = date != newDate ? newDate : date;
    run.db.execute(QStringLiteral("Update Evenements set DateEvenement = ?, Detail = ?, DtMAJ = ? where Num = ?"),
                   {when, newDetail, Clock::now(), num});
    // Keeps the copy read ahead in step with the row, so a later item linked to the same event
    // compares with the new values.
    if (const auto known = run.linkedLocal.find(num); known != run.linkedLocal.end()) {
        known->date = when;
        known->detail = newDetail;
    }
}

// The linked local events of the Google items about to be applied, 500 a statement.
void syncLoadLinkedLocal(SyncRun& run, const QJsonArray& items)
{
    QList<qint32> nums;
    for (const QJsonValue& item : items) {
        const SyncLink* l = syncLinkOfEvent(run, item.toObject().value(QStringLiteral("id")).toString());
        bool ok = false;
        const qint32 num = l ? l->numEvt.toInt(&ok) : 0;
        if (ok)
            nums << num;
    }
    std::sort(nums.begin(), nums.end());
    nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
    // The values are bound as parameters, and databases limit how many a statement may have. 1,200
    // numbers make three statements of 500, 500 and 200. An event not found here is looked for
    // singly by syncReadLocal.
    for (qsizetype from = 0; from < nums.size(); from += 500) {
        const QList<qint32> part = nums.mid(from, 500);
        QStringList marks;
        QVariantList values;
        for (const qint32 n : part) {
            marks << QStringLiteral("?");
            values << n;
        }
        Recordset rs = run.db.openRecordset(
            QStringLiteral("Select Num, NumSoc, DateEvenement, Detail from Evenements where Num in (")
                + marks.join(u',') + u')',
            values, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            SyncLocalEvent e;
            e.num = rs.value(0).toInt();
            e.numSoc = rs.value(1).toInt();
            e.date = rs.value(2).toDateTime();
            e.detail = rs.value(3).toString();
            run.linkedLocal.insert(e.num, e);
        }
    }
}

bool syncReadLocal(SyncRun& run, const QString& numEvt, SyncLocalEvent& e)
{
    bool ok = false;
    const qint32 num = numEvt.toInt(&ok);
    if (!ok)
        return false;
    if (const auto known = run.linkedLocal.constFind(num); known != run.linkedLocal.constEnd()) {
        e = *known;
        return true;
    }
    Recordset rs = run.db.openRecordset(
        QStringLiteral("Select Num, NumSoc, DateEvenement, Detail from Evenements where Num = ?"), {num}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return false;
    e.num = rs.value(0).toInt();
    e.numSoc = rs.value(1).toInt();
    e.date = rs.value(2).toDateTime();
    e.detail = rs.value(3).toString();
    return true;
}

void syncInsertLink(SyncRun& run, const QString& eventId, qint32 num)
{
    run.db.execute(QStringLiteral("Insert into SyncGCal (AgendaId, EventId, NumEvt, DtMaj, Deleted) values (?, ?, ?, ?, ?)"),
                   {run.calendar, eventId, QString::number(num), Clock::now(), false});
    // Must come after the event's own row is written: the link's time is then not earlier than the
    // row's DtMAJ, and the next run does not take the event for a local change.
    run.links.push_back({eventId, QString::number(num), Clock::now()});
    syncIndexLink(run, run.links.size() - 1);
}

// The local text of a Google item: its description with the place, the duration, the
// participants and the private mark as lines.
QString syncTextOfItem(const GCalEvent& rec)
{
    // From 09:00 to 10:30 is 5,400 seconds, so 90 minutes and the line "Durée: pendant 90 mn". An
    // all-day event has no end and stays at 0, which adds no line. The place and the duration are
    // not added when the description already gives them.
    int duration = 0;
    if (rec.dateheureFin != GCalEvent::noDate() && rec.dateheureFin > rec.dateheureDebut)
        duration = int(rec.dateheureDebut.secsTo(rec.dateheureFin) / 60);
    QString text = rec.Description;
    if (!rec.Lieu.isEmpty() && !text.contains(QStringLiteral("Lieu: ")))
        syncAppendLine(text, QStringLiteral("Lieu: ") + rec.Lieu);
    if (duration > 0 && duration != DureeDepuisTexte(text))
        syncAppendLine(text, QStringLiteral("Durée: pendant ") + QString::number(duration) + QStringLiteral(" mn"));
    if (!rec.attendees.isEmpty())
        syncAppendLine(text, QStringLiteral("Participants: ") + rec.attendees.join(QStringLiteral(", ")));
    if (rec.visibilite == QStringLiteral("private"))
        syncAppendLine(text, QStringLiteral("Evènement privé"));
    return text;
}

// One item of Google's changes applied to the base.
void syncApplyItem(SyncRun& run, GCalEvent& rec)
{
    SyncLink* link = syncLinkOfEvent(run, rec.id);

    if (!link) {
        // An unlinked cancelled event has nothing local to remove. Events awaiting deletion at
        // Google also look unlinked, because syncLoadLinks skips their rows; without the second
        // test they would come back as new local events.
        if (rec.status == QStringLiteral("cancelled") || run.markedEventIds.contains(rec.id.toLower()))
            return;
        QString text = syncTextOfItem(rec);
        // Our own creation, whose answer was lost: link it rather than take it in again.
        if (const auto own = run.windowByGoogleId.constFind(rec.id.toLower()); own != run.windowByGoogleId.constEnd()) {
            syncInsertLink(run, rec.id, *own);
            return;
        }
        // The company is looked for in the record's own field, then before a colon in the title,
        // then in the subject. -1 means none found and is also the value stored in NumSoc.
        qint32 numSoc = -1;
        if (!rec.RaisonSociale.isEmpty())
            numSoc = syncCompanyNamed(run, rec.RaisonSociale);
        // The separators with spaces come first: "Alpha : Réunion" cut at " : " gives "Alpha",
        // whereas a cut at ":" would leave "Alpha " with a space that matches no such name.
        for (const QString& sep : {QStringLiteral(" : "), QStringLiteral(": "), QStringLiteral(" :"), QStringLiteral(":")}) {
            if (numSoc != -1 || !rec.Titre.contains(sep))
                continue;
            numSoc = syncCompanyNamed(run, rec.Titre.left(rec.Titre.indexOf(sep)));
        }
        if (numSoc == -1) {
            bool ok = false;
            const qint32 named = SocieteDansTexte(SujetCalendrier(text), &ok);
            if (ok && named != -1)
                numSoc = named;
        }
        // Done after the company search, as the default title to compare with contains the
        // company's name.
        if (syncTitleWanted(run, rec, numSoc, true))
            text = text.isEmpty() ? QStringLiteral("Titre: ") + rec.Titre
                                  : QStringLiteral("Titre: ") + rec.Titre + kSyncCrLf + text;
        // A local event with the same text, case aside, is linked and takes Google's date instead
        // of being doubled.
        for (const SyncLocalEvent& w : run.window) {
            if (syncSameText(w.detail, text)) {
                syncUpdateLocal(run, w.num, w.date, w.detail, rec.dateheureDebut, text);
                if (run.outlook)
                    ExporterEvtOutlook(w.num, false);
                syncInsertLink(run, rec.id, w.num);
                return;
            }
        }
        const bool inserted = run.db.execute(
            QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail, DtMAJ) "
                           "values (?, ?, ?, ?, ?, ?)"),
            {numSoc, rec.dateheureDebut, rec.created, state().Utilisateur, text, Clock::now()});
        // No link is written for a failed insert, since it would lead to no event. The item stays
        // unlinked and can be taken in by a later run that lists it.
        if (!inserted)
            return;
        // The key of the row just written, from this connection (never the largest Num,
        // which another workstation may have taken meanwhile).
        const qint32 num = qint32(run.db.lastInsertId());
        syncInsertLink(run, rec.id, num);
        if (run.outlook)
            ExporterEvtOutlook(num, false);
        return;
    }

    SyncLocalEvent local;
    const bool exists = syncReadLocal(run, link->numEvt, local);
    if (rec.status == QStringLiteral("cancelled")) {
        if (!exists)
            return;
        const QString question = kSyncQuestion + QLocale().toString(local.date, QLocale::ShortFormat) + u' ' + local.detail;
        // The deletion is only queued here; syncEvents deletes the event and its link together
        // after the loop. Without a yes, both stay.
        if (AfficherMessage(question, 4) == ReponseOui)
            run.toDelete << local.num;
        return;
    }
    if (!exists) {
        getdelEvent(rec.id, true);
        // The link goes only once Google has confirmed the deletion. Otherwise it stays, and a
        // later run that lists the item can try again.
        if (gcal().retourGoogle == QStringLiteral("200")) {
            run.db.execute(QStringLiteral("Delete from SyncGCal where AgendaId = ? and EventId = ?"), {run.calendar, rec.id});
            syncForgetLink(run, rec.id);
        }
        return;
    }
    // The search starts a day before the last exchange, so items already dealt with come again,
    // our own sendings among them. With a link stamped 10:00, an item updated at 09:58 stops here.
    if (!(rec.updated > link->dtMaj))
        return;
    QString text = syncTextOfItem(rec);
    if (syncTitleWanted(run, rec, local.numSoc, run.companyById.contains(local.numSoc) && local.numSoc > 0))
        text = text.isEmpty() ? QStringLiteral("Titre: ") + rec.Titre : QStringLiteral("Titre: ") + rec.Titre + kSyncCrLf + text;
    syncUpdateLocal(run, local.num, local.date, local.detail, rec.dateheureDebut, text);
    // Taken after syncUpdateLocal has stamped the event, so the link's time is not earlier than
    // the event's and the change is not sent back to Google.
    const QDateTime now = Clock::now();
    run.db.execute(QStringLiteral("Update SyncGCal set DtMaj = ? where AgendaId = ? and EventId = ?"),
                   {now, run.calendar, link->eventId});
    link->dtMaj = now;
    if (run.outlook)
        ExporterEvtOutlook(local.num, false);
}

// One local event made into the record sent to Google; false when its type is never sent.
bool syncRecordFromLocal(const SyncRun& run, const SyncLocalEvent& e, GCalEvent& rec)
{
    // The caller reuses one record for all events, so what the previous one left must go first.
    // When this returns false, the record is only partly filled and must not be sent.
    rec.Clear();
    rec.Description = SujetCalendrier(e.detail);
    if (e.numSoc > 0 && run.companyById.contains(e.numSoc))
        rec.RaisonSociale = run.companyById.value(e.numSoc);
    const QString type = TypeActionDepuisTexte(e.detail);
    for (const QString& line : e.detail.split(kSyncCrLf)) {
        if (line.isEmpty())
            continue;
        qsizetype at = syncMarkerAt(line, QStringLiteral("Titre:"));
        if (at >= 0) {
            // The marker has 6 characters and the space after it makes 7: "Titre: Budget" gives
            // "Budget". The marker for the place already includes its space, hence 6 there.
            rec.Titre = line.mid(at + 7);
            rec.Description.remove(line);
        }
        // The first line that is not empty sets the default title unless it is itself a title
        // line; a title line further down still replaces it.
        if (rec.Titre.isEmpty())
            rec.Titre = rec.RaisonSociale.isEmpty() ? type : rec.RaisonSociale + QStringLiteral(" : ") + type;
        at = syncMarkerAt(line, QStringLiteral("Lieu: "));
        if (at >= 0) {
            rec.Lieu = line.mid(at + 6);
            rec.Description.remove(line);
        }
        // The duration goes to Google as the end time set below, so its line is not repeated in
        // the description. The participants' line is only dropped.
        if (syncMarkerAt(line, QStringLiteral("Participants: ")) >= 0 || syncMarkerAt(line, QStringLiteral("Durée: ")) >= 0)
            rec.Description.remove(line);
        if (syncMarkerAt(line, QStringLiteral("Evènement privé")) >= 0) {
            rec.visibilite = QStringLiteral("private");
            rec.Description.remove(line);
        }
    }
    QStringList kept, moved;
    for (const QString& line : rec.Description.split(kSyncCrLf)) {
        // The first letter is left out so that both "Planification" and "planification" match.
        // These lines move to the end of the description, and those with "vous avez écrit :" are
        // dropped.
        if (line.contains(QStringLiteral("lanification modifiée par ")))
            moved << line;
        else if (!line.contains(QStringLiteral("vous avez écrit :")))
            kept << line;
    }
    rec.Description = (kept + moved).join(kSyncCrLf);
    // Removing lines leaves their line ends behind. Five in a row become three, then two in the
    // first pass, and one in the second.
    for (int pass = 0; pass < 2; ++pass) {
        rec.Description.replace(kSyncCrLf + kSyncCrLf + kSyncCrLf, kSyncCrLf);
        rec.Description.replace(kSyncCrLf + kSyncCrLf, kSyncCrLf);
    }
    rec.Description = rec.Description.trimmed();
    rec.Titre = rec.Titre.trimmed();
    rec.Couleur = syncColour(type);
    if (rec.Couleur.isEmpty())
        return false;
    if (type == QStringLiteral("Contact téléphonique") && e.detail.contains(QStringLiteral("initialisation)")))
        return false;
    rec.dateheureDebut = e.date;
    // A duration of 90 minutes adds 5,400 seconds; a duration of 0 makes the end equal to the
    // start.
    rec.dateheureFin = e.date.addSecs(qint64(DureeDepuisTexte(e.detail)) * 60);
    rec.created = e.created;
    rec.updated = e.dtMaj;
    return true;
}

void syncSendLocal(SyncRun& run)
{
    std::vector<SyncLocalEvent> changed;
    // The condition on DtMAJ leaves out the rows just written from Google's items, which would
    // otherwise go straight back.
    if (!syncLoadWindow(run, changed, QStringLiteral(" and DtMAJ < ?"), {run.start}))
        return;
    GCalEvent rec;
    for (const SyncLocalEvent& e : changed) {
        // The query returns only events of the current user or of "Tous", so this matters when the
        // program itself runs under one of these two names.
        if (syncSameText(e.user, QStringLiteral("Planning")) || syncSameText(e.user, QStringLiteral("Systeme")))
            continue;
        SyncLink* link = syncLinkOfNum(run, e.num);
        // Linked and not changed since its last exchange: nothing to make.
        if (link && !(e.dtMaj > link->dtMaj))
            continue;
        // An event whose deletion at Google is still pending has no link in the run and would
        // otherwise be created there again.
        if (run.markedNumEvts.contains(QString::number(e.num)) || !syncRecordFromLocal(run, e, rec))
            continue;
        if (!link) {
            // The same event gives the same id at each attempt. If Google's answer is lost, the
            // next attempt is answered 409, which postEvent counts as success, and the link is
            // written then.
            rec.id = localEventGoogleId(run.calendar, e.num, e.created);
            postEvent(rec, QString());
            if (gcal().retourGoogle == QStringLiteral("200"))
                syncInsertLink(run, rec.id, e.num);
        } else if (e.dtMaj > link->dtMaj) {
            // postEvent builds the update's address from rec.id, so the linked id has to be put
            // there as well as passed as an argument.
            rec.id = link->eventId;
            postEvent(rec, link->eventId);
            if (gcal().retourGoogle == QStringLiteral("200")) {
                const QDateTime now = Clock::now();
                run.db.execute(QStringLiteral("Update SyncGCal set DtMaj = ? where AgendaId = ? and EventId = ?"),
                               {now, run.calendar, link->eventId});
                link->dtMaj = now;
            }
        }
    }
}

}  // namespace

QDateTime& dateMinSynchro()
{
    // Lives as long as the program and is invalid until first set. The reference lets callers
    // change it.
    static QDateTime d;
    return d;
}

QString localEventGoogleId(const QString& calendarId, qint32 num, const QDateTime& created)
{
    // The line feeds keep the parts apart, so "a1" with 2 and "a" with 12 give different seeds.
    // The creation time separates events that had the same Num. Any change to the seed would stop
    // unlinked events already sent from being recognised.
    const QByteArray seed = calendarId.toUtf8() + '\n' + QByteArray::number(num) + '\n'
                          + created.toString(Qt::ISODate).toUtf8();
    // The hash has 64 hexadecimal digits, of which 32 are kept; digits and the letters a to f are
    // allowed in Google event ids.
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(32));
}

void syncEvents()
{
    if (!isTokenValid())
        getAuthToken(true);
    AfficherInfo(kFooterSynchro);
    SyncRun run;
    run.start = Clock::now();
    run.calendar = AgendaId();
    run.outlook = readSetting(keys::MAJOutlook);
    QDateTime& dateMin = dateMinSynchro();
    QDateTime initialStart;
    if (!dateMin.isValid() || dateMin == GCalEvent::noDate()) {
        dateMin = run.start.addDays(-30);
        // Remembers the default start, so that the notice further down appears only when no link
        // has moved it.
        initialStart = dateMin;
    }
    run.db = OuvrirBase();
    if (!run.db)
        return;

    // Google deletions asked for earlier.
    {
        Recordset rs = run.db.openRecordset(
            QStringLiteral("Select EventId, NumEvt from SyncGCal where AgendaId = ? and Deleted = ?"), {run.calendar, true},
            ReadOnly);
        // The rows are gathered and the recordset closed before the loop, which deletes from the
        // same table.
        QList<QPair<QString, QString>> pending;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            pending << qMakePair(rs.value(0).toString(), rs.value(1).toString());
        rs.Close();
        for (const auto& [eventId, numEvt] : pending) {
            getdelEvent(eventId, true);
            if (gcal().retourGoogle == QStringLiteral("200")) {
                run.db.execute(QStringLiteral("Delete from SyncGCal where AgendaId = ? and NumEvt = ?"), {run.calendar, numEvt});
            } else {
                run.markedEventIds.insert(eventId.toLower());
                run.markedNumEvts.insert(numEvt);
            }
        }
    }

    if (!syncLoadLinks(run))
        return;
    if (!run.links.empty()) {
        QDateTime latest = run.links.front().dtMaj;
        for (const SyncLink& l : run.links)
            latest = qMax(latest, l.dtMaj);
        // A last exchange on 10 March at 14:00 gives 9 March at 14:00. This also moves the lower
        // bound of the local window, so it must precede syncLoadWindow.
        dateMin = latest.addDays(-1);
    }
    if (initialStart.isValid() && dateMin == initialStart)
        AfficherMessage(kNoticeLiens, 0);

    const std::optional<QJsonObject> changes = findEvents(QString(), dateMin);
    if (!syncLoadWindow(run, run.window, QString(), {}) || !syncLoadCompanies(run))
        return;
    // Lets syncApplyItem recognise an event that this program created at Google but could not link
    // because the answer was lost.
    for (const SyncLocalEvent& w : run.window)
        run.windowByGoogleId.insert(localEventGoogleId(run.calendar, w.num, w.created), w.num);

    // Without a list from Google nothing is applied to the base, but the local changes are still
    // sent.
    if (changes) {
        const QJsonArray items = changes->value(QStringLiteral("items")).toArray();
        // Needs the links to find the local numbers, so it can only come after syncLoadLinks.
        syncLoadLinkedLocal(run, items);
        GCalEvent rec;
        for (const QJsonValue& item : items) {
            rec.Clear();
            rec.fromJSONObject(item.toObject());
            syncApplyItem(run, rec);
        }
        // Runs before the sending, whose query then no longer finds these events.
        for (const qint32 num : std::as_const(run.toDelete)) {
            run.db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {num});
            run.db.execute(QStringLiteral("Delete from SyncGCal where AgendaId = ? and NumEvt = ?"),
                           {run.calendar, QString::number(num)});
        }
    }

    syncSendLocal(run);

    const QDateTime end = Clock::now();
    EcrireFichier(QDir(platform::privateTempFolder()).filePath(QStringLiteral("SuiviProcessorv.txt")),
                  QLocale().toString(end.date(), QLocale::ShortFormat) + u' '
                      + QLocale().toString(end.time(), QLocale::ShortFormat) + QStringLiteral(" : Synchronisation Agenda Google"),
                  1);
    AfficherInfo(QString());
}

}
