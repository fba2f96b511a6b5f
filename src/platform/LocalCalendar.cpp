#include "platform/LocalMailStore.h"
#include "platform/SaveFile.h"
#include "platform/LockedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>
#include <sys/stat.h>

#include <algorithm>

namespace orv::platform {

namespace {

// What tells that the file on disk is no longer the one read: a write renames a new file over
// it, so its inode changes; an editor writing in place changes its time or size.
struct Stamp {
    bool exists = false;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path)
{
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// A calendar file may hold appointments of many years: a series is not followed further.
constexpr int kMaxOccurrences = 100000;
// The calendar library walks a rule of steps under a day (every second, minute, hour) one step
// at a time, up to its next occurrence however far it is: a rule no day can meet (every second
// of a 30 February) kept it walking for minutes. A listing walks at most this many such steps
// in all, about a second; a rule given fewer than it needs is read only that far, and said.
constexpr qint64 kPasParListe = 1000000;

// What the calendar library is given at most. It keeps about 370 bytes for each line of a
// file and a little over twice its text, and it frees nested entries recursively: a file
// whose reading would cost more than kMaxCalendarCost by that measure (a hostile one, or no
// calendar of one person: 30,000 appointments with their alarms fit) is refused before the
// library sees it, so that reading it stays within about 170 MB and a second or two.
constexpr qint64 kLineCost = 400;
constexpr qint64 kByteCost = 3;
constexpr qint64 kMaxCalendarCost = 160ll * 1024 * 1024;
constexpr qint64 kMaxCalendarBytes = kMaxCalendarCost / kByteCost;
// A calendar nests three deep (the calendar, an event, its alarm; a time zone, its rules).
constexpr int kMaxCalendarDepth = 16;

// `lines`: -1 when the file was refused by its size before it was read.
QString tooLarge(const QString& path, qint64 lines, qint64 bytes)
{
    const QString mo = QString::number(double(bytes) / (1024 * 1024), 'f', 1).replace(u'.', u',');
    if (lines < 0)
        return QStringLiteral("Le fichier d'agenda %1 est trop grand pour être lu (%2 Mo)").arg(path, mo);
    return QStringLiteral("Le fichier d'agenda %1 est trop grand pour être lu (%2 lignes, %3 Mo)")
        .arg(path, QString::number(lines), mo);
}

// Why these bytes are no calendar the library may be given; empty when they may. Lines are
// read as the library reads them: a line ends at LF, one beginning with a blank or a tab
// continues the one before, so a "BEGIN:" folded over two lines still counts.
QString refusalOf(const QByteArray& bytes, const QString& path)
{
    qint64 lines = 0;
    int depth = 0;
    QByteArray head;  // the first characters of the current unfolded line, in capitals
    auto endOfLine = [&]() -> bool {
        if (head.startsWith("BEGIN:")) {
            if (++depth > kMaxCalendarDepth)
                return false;
        } else if (head.startsWith("END:") && depth > 0) {
            --depth;
        }
        return true;
    };
    bool lineStart = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (lineStart) {
            lineStart = false;
            if (c == ' ' || c == '\t')
                continue;  // a continuation: the head goes on
            if (!endOfLine())
                return QStringLiteral("Le fichier d'agenda %1 imbrique ses éléments sur plus de %2 niveaux : il n'est pas lu")
                    .arg(path)
                    .arg(kMaxCalendarDepth);
            head.clear();
            ++lines;
        }
        if (c == '\n') {
            lineStart = true;
        } else if (c != '\r' && head.size() < 6) {
            head += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        }
    }
    if (!endOfLine())
        return QStringLiteral("Le fichier d'agenda %1 imbrique ses éléments sur plus de %2 niveaux : il n'est pas lu")
            .arg(path)
            .arg(kMaxCalendarDepth);
    if (lines * kLineCost + bytes.size() * kByteCost > kMaxCalendarCost)
        return tooLarge(path, lines, bytes.size());
    return {};
}

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Line breaks of the program's texts are CR LF; a calendar text holds LF only.
QString fromIcalText(const char* s)
{
    QString t = text(s);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', QLatin1String("\r\n"));
    return t;
}

QByteArray toIcalText(const QString& s)
{
    QString t = s;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t.toUtf8();
}

QString propText(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p)
        return {};
    icalvalue* v = icalproperty_get_value(p);
    if (v && icalvalue_isa(v) == ICAL_TEXT_VALUE)
        return fromIcalText(icalvalue_get_text(v));
    return fromIcalText(icalproperty_get_value_as_string(p));
}

QString uidOf(icalcomponent* c) { return text(icalcomponent_get_uid(c)); }

bool isOverride(icalcomponent* c)
{
    return icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

bool isCancelled(icalcomponent* c)
{
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
    return p && icalproperty_get_status(p) == ICAL_STATUS_CANCELLED;
}

// The time zone a date-time property is written in: the calendar's own VTIMEZONE of that
// TZID first, then the zone database by name (IANA or Windows names). Null for UTC and
// floating times.
struct Zone {
    icaltimezone* ical = nullptr;
    QTimeZone qt;
};

Zone zoneOf(icalproperty* p, icalcomponent* root)
{
    Zone z;
    if (!p)
        return z;
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!param)
        return z;
    const char* tzid = icalparameter_get_tzid(param);
    if (!tzid || !*tzid)
        return z;
    if (root)
        z.ical = icalcomponent_get_timezone(root, tzid);
    if (z.ical)
        return z;
    const QByteArray id(tzid);
    QTimeZone qz(id);
    if (!qz.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
        if (!iana.isEmpty())
            qz = QTimeZone(iana);
    }
    if (!qz.isValid()) {
        // "/mozilla.org/20050126_1/Europe/Paris" and the like: the name ends the id.
        const QList<QByteArray> parts = id.split('/');
        for (qsizetype i = 0; i + 1 < parts.size() && !qz.isValid(); ++i) {
            const QByteArray tail = parts.mid(i).join('/');
            if (QTimeZone::isTimeZoneIdAvailable(tail))
                qz = QTimeZone(tail);
        }
    }
    z.qt = qz;
    return z;
}

// A calendar time as the program's local time: UTC and zoned times converted, floating
// times and dates taken as they stand. Invalid for a time that names no day.
QDateTime toLocal(icaltimetype t, const Zone& zone)
{
    if (icaltime_is_null_time(t))
        return {};
    const QDate day(t.year, t.month, t.day);
    if (!day.isValid())
        return {};
    if (t.is_date)
        return QDateTime(day, QTime(0, 0));
    const QTime time(t.hour, t.minute, std::clamp(t.second, 0, 59));
    if (!time.isValid())
        return {};
    if (icaltime_is_utc(t))
        return QDateTime(day, time, QTimeZone::utc()).toLocalTime();
    if (zone.ical) {
        t.zone = nullptr;
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, zone.ical)));
    }
    if (zone.qt.isValid())
        return QDateTime(day, time, zone.qt).toLocalTime();
    return QDateTime(day, time);
}

icaltimetype toUtc(const QDateTime& local)
{
    return icaltime_from_timet_with_zone(time_t(local.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// `t` with the date and time of `x` as its fields (its zone and form kept).
icaltimetype avecChamps(icaltimetype t, const QDateTime& x)
{
    t.year = x.date().year();
    t.month = x.date().month();
    t.day = x.date().day();
    t.hour = x.time().hour();
    t.minute = x.time().minute();
    t.second = x.time().second();
    return t;
}

// An instant written as `modele` writes its times: in UTC, in its zone, or as a wall-clock
// time without zone (`modele`'s zone and form kept), the inverse of toLocal.
icaltimetype enFormeDe(const QDateTime& instant, const icaltimetype& modele, const Zone& zone)
{
    if (icaltime_is_utc(modele))
        return avecChamps(modele, instant.toUTC());
    if (zone.ical) {
        const icaltimetype z = icaltime_from_timet_with_zone(time_t(instant.toSecsSinceEpoch()), 0, zone.ical);
        return avecChamps(modele, QDateTime(QDate(z.year, z.month, z.day), QTime(z.hour, z.minute, z.second), QTimeZone::utc()));
    }
    return avecChamps(modele, zone.qt.isValid() ? instant.toTimeZone(zone.qt) : instant.toLocalTime());
}

// A time's fields as seconds, whatever its zone: the clock the rules count on.
qint64 secondesChamps(const icaltimetype& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), QTimeZone::utc())
        .toSecsSinceEpoch();
}

icaltimetype avecSecondesChamps(const icaltimetype& t, qint64 secondes)
{
    return avecChamps(t, QDateTime::fromSecsSinceEpoch(secondes, QTimeZone::utc()));
}

// The seconds of a step of a rule under a day, whatever its BY parts (they only pick among the
// steps); 0 for a day or more.
qint64 pasSousJour(const icalrecurrencetype& r)
{
    const qint64 n = std::max<qint64>(r.interval, 1);
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return n;
    case ICAL_MINUTELY_RECURRENCE:
        return 60 * n;
    case ICAL_HOURLY_RECURRENCE:
        return 3600 * n;
    default:
        return 0;
    }
}

// The seconds between two occurrences of a rule whose occurrences are its start plus a whole
// number of steps (a frequency of a week or less and no BY part); 0 for any other rule.
qint64 pasRegulier(const icalrecurrencetype& r)
{
    const short* parts[] = {r.by_second, r.by_minute, r.by_hour, r.by_day, r.by_month_day,
                            r.by_year_day, r.by_week_no, r.by_month, r.by_set_pos};
    for (const short* part : parts)
        if (part[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return 0;
    if (const qint64 pas = pasSousJour(r))
        return pas;
    const qint64 n = std::max<qint64>(r.interval, 1);
    if (r.freq == ICAL_DAILY_RECURRENCE)
        return 86400 * n;
    if (r.freq == ICAL_WEEKLY_RECURRENCE)
        return 7 * 86400 * n;
    return 0;
}

QDateTime dtstartOf(icalcomponent* c, icalcomponent* root)
{
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (!p)
        return {};
    return toLocal(icalproperty_get_dtstart(p), zoneOf(p, root));
}

// Seconds from the start to the end (DTEND or DURATION); all-day entries last their days.
qint64 lengthOf(icalcomponent* c, icalcomponent* root, const QDateTime& start)
{
    if (icalproperty* e = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
        const QDateTime end = toLocal(icalproperty_get_dtend(e), zoneOf(e, root));
        if (end.isValid() && start.isValid() && end >= start)
            return start.secsTo(end);
        return 0;
    }
    if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        const int s = icaldurationtype_as_int(icalproperty_get_duration(d));
        return s > 0 ? s : 0;
    }
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (p && icalproperty_get_dtstart(p).is_date)
        return 24 * 3600;
    return 0;
}

void fill(Appointment& a, icalcomponent* c, icalcomponent* root, const QDateTime& start,
          const QString& uid, bool recurring)
{
    a.entryId = uid;
    a.start = start;
    const qint64 secs = lengthOf(c, root, dtstartOf(c, root));
    a.duration = int(std::min<qint64>(secs / 60, 1 << 30));
    a.subject = propText(c, ICAL_SUMMARY_PROPERTY);
    a.body = propText(c, ICAL_DESCRIPTION_PROPERTY);
    a.location = propText(c, ICAL_LOCATION_PROPERTY);
    QStringList cats;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY))
        cats << text(icalproperty_get_categories(p));
    a.categories = cats.join(QLatin1String(", "));
    QStringList who;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
        icalparameter* role = icalproperty_get_first_parameter(p, ICAL_ROLE_PARAMETER);
        if (role && icalparameter_get_role(role) != ICAL_ROLE_REQPARTICIPANT &&
            icalparameter_get_role(role) != ICAL_ROLE_CHAIR)
            continue;
        icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
        QString name = cn ? text(icalparameter_get_cn(cn)) : QString();
        if (name.isEmpty()) {
            name = text(icalproperty_get_attendee(p));
            if (name.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                name = name.mid(7);
        }
        if (!name.isEmpty())
            who << name;
    }
    a.requiredAttendees = who.join(QLatin1String("; "));
    a.sensitivity = 0;
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CLASS_PROPERTY)) {
        const icalproperty_class k = icalproperty_get_class(p);
        a.sensitivity = k == ICAL_CLASS_PRIVATE ? 2 : k == ICAL_CLASS_CONFIDENTIAL ? 3 : 0;
    }
    a.isRecurring = recurring;
    icalproperty* ds = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    a.allDayEvent = ds && icalproperty_get_dtstart(ds).is_date;
    a.reminderSet = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT) != nullptr;
}

bool isRecurringEntry(icalcomponent* c)
{
    return icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
}

}  // namespace

struct LocalCalendar::Impl {
    icalcomponent* root = nullptr;
    Stamp stamp;
    QString error;
    QHash<QString, icalcomponent*> masters;           // UID -> the entry without RECURRENCE-ID
    QMultiHash<QString, icalcomponent*> overrides;    // UID -> its moved occurrences
    QHash<icalcomponent*, QByteArray> written;        // each entry's text as last written

    struct Occurrence {
        QDateTime start;
        icalcomponent* comp = nullptr;
        QString uid;
        bool recurring = false;
    };
    std::unique_ptr<LockedFile> batchLock;  // held from beginBatch() to commit()
    bool dirty = false;

    QList<Occurrence> occurrences;  // sorted by start
    QDateTime from, to;             // what `occurrences` covers; invalid: nothing
    int expansions = 0;
    qint64 pasRestants = kPasParListe;  // the steps under a day the listing may still walk
    QStringList notes;                   // the series the listing could not read to its window's end

    ~Impl() { clear(); }

    void clear()
    {
        if (root)
            icalcomponent_free(root);
        root = nullptr;
        masters.clear();
        overrides.clear();
        written.clear();
        dropWindow();
    }
    void dropWindow()
    {
        occurrences.clear();
        from = to = QDateTime();
    }

    void index()
    {
        masters.clear();
        overrides.clear();
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
             c; c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
            const QString uid = uidOf(c);
            if (uid.isEmpty())
                continue;
            if (isOverride(c))
                overrides.insert(uid, c);
            else if (!masters.contains(uid))
                masters.insert(uid, c);
        }
    }

    bool load(const QString& path)
    {
        // In a batch the file is ours until the commit: what is in memory is newer.
        if (batchLock && root)
            return true;
        const Stamp now = stampOf(path);
        if (root && now == stamp)
            return true;
        clear();
        stamp = now;
        if (!now.exists) {
            error = QStringLiteral("Le fichier d'agenda %1 n'existe pas").arg(path);
            return false;
        }
        if (now.size > kMaxCalendarBytes) {
            error = tooLarge(path, -1, now.size);
            return false;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Le fichier d'agenda %1 ne peut être ouvert en lecture").arg(path);
            return false;
        }
        const QByteArray bytes = f.read(kMaxCalendarBytes + 1);
        if (f.error() != QFileDevice::NoError) {
            error = QStringLiteral("Le fichier d'agenda %1 n'a pu être lu jusqu'au bout").arg(path);
            return false;
        }
        if (bytes.size() > kMaxCalendarBytes) {
            error = tooLarge(path, -1, bytes.size());
            return false;
        }
        if (!bytes.left(4096).toUpper().contains("BEGIN:VCALENDAR")) {
            error = QStringLiteral("Le fichier %1 n'est pas un agenda").arg(path);
            return false;
        }
        error = refusalOf(bytes, path);
        if (!error.isEmpty())
            return false;
        icalcomponent* c = icalparser_parse_string(bytes.constData());
        if (!c || icalcomponent_isa(c) != ICAL_VCALENDAR_COMPONENT) {
            if (c)
                icalcomponent_free(c);
            error = QStringLiteral("Le fichier %1 n'est pas un agenda lisible").arg(path);
            return false;
        }
        root = c;
        index();
        return true;
    }

    // The occurrences of one entry from `lo` to `hi`, its moved occurrences left out.
    void expand(icalcomponent* c, const QString& uid, const QDateTime& lo, const QDateTime& hi,
                QList<Occurrence>& out)
    {
        icalproperty* ds = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (!ds || isCancelled(c))
            return;
        const Zone zone = zoneOf(ds, root);
        const icaltimetype dtstart = icalproperty_get_dtstart(ds);
        const QDateTime first = toLocal(dtstart, zone);
        if (!first.isValid())
            return;
        if (!isRecurringEntry(c)) {
            if (first >= lo && first <= hi)
                out.append({first, c, uid, false});
            return;
        }
        QSet<qint64> skip;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            const QDateTime x = toLocal(icalproperty_get_exdate(p), zoneOf(p, root));
            if (x.isValid())
                skip.insert(x.toSecsSinceEpoch());
        }
        const auto moved = overrides.equal_range(uid);
        for (auto it = moved.first; it != moved.second; ++it) {
            icalproperty* r = icalcomponent_get_first_property(*it, ICAL_RECURRENCEID_PROPERTY);
            const QDateTime x = toLocal(icalproperty_get_recurrenceid(r), zoneOf(r, root));
            if (x.isValid())
                skip.insert(x.toSecsSinceEpoch());
        }
        QSet<qint64> seen;
        auto take = [&](const QDateTime& s) {
            const qint64 k = s.toSecsSinceEpoch();
            if (s >= lo && s <= hi && !skip.contains(k) && !seen.contains(k)) {
                seen.insert(k);
                out.append({s, c, uid, true});
            }
        };
        take(first);
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(p);
            // A series of regular steps ends where its count says: its last occurrence, so that
            // it too can start near the window (a count keeps the calendar library from
            // skipping ahead, and a series of every minute since 1970 would show nothing).
            if (const qint64 pas = pasRegulier(rule); rule.count > 0 && pas > 0 && !dtstart.is_date) {
                rule.until = avecSecondesChamps(dtstart, secondesChamps(dtstart) + (qint64(rule.count) - 1) * pas);
                rule.count = 0;
            }
            // Without a count the series can start near the window instead of at its first day.
            // A step under a day starts on a step of the series a little before the window, as
            // the start of a series of its own: the same occurrences from there on (the
            // library's own way in starts off the series' steps for them).
            icaltimetype depart = dtstart;
            const qint64 pas = pasSousJour(rule);
            const bool sousJour = rule.count == 0 && pas > 0 && !dtstart.is_date && first < lo.addSecs(-7200);
            if (sousJour) {
                const qint64 debut = secondesChamps(dtstart);
                const qint64 avant = secondesChamps(enFormeDe(lo.addSecs(-7200), dtstart, zone));
                depart = avecSecondesChamps(dtstart, debut + (avant - debut) / pas * pas);
            }
            // The library walks no further than the window, and a rule of steps under a day no
            // further than what the listing has left of its steps.
            if (!dtstart.is_date) {
                const icaltimetype fin = enFormeDe(hi, icaltime_is_null_time(rule.until) ? dtstart : rule.until, zone);
                if (icaltime_is_null_time(rule.until) || secondesChamps(rule.until) > secondesChamps(fin))
                    rule.until = fin;
                if (pas > 0) {
                    const qint64 debut = secondesChamps(depart), jusqua = secondesChamps(rule.until);
                    const qint64 pasAFaire = jusqua >= debut ? (jusqua - debut) / pas + 1 : 0;
                    const bool coupee = pasAFaire > pasRestants;
                    if (coupee) {
                        const QDateTime lu = toLocal(avecSecondesChamps(rule.until, debut + pasRestants * pas), zone);
                        notes << QStringLiteral("la répétition de « %1 » (%2) n'est lue que jusqu'au %3 : ses pas sont trop "
                                                "nombreux à parcourir")
                                     .arg(propText(c, ICAL_SUMMARY_PROPERTY),
                                          QString::fromUtf8(icalproperty_get_value_as_string(p)),
                                          lu.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
                        rule.until = avecSecondesChamps(rule.until, debut + (pasRestants - 1) * pas);
                    }
                    const qint64 faits = std::min(pasAFaire, pasRestants);
                    pasRestants -= faits;
                    if (faits == 0)
                        continue;
                }
            }
            icalrecur_iterator* it = icalrecur_iterator_new(rule, depart);
            if (!it)
                continue;
            if (!sousJour && rule.count == 0 && first < lo.addDays(-2)) {
                icaltimetype near = dtstart;
                const QDate d = lo.date().addDays(-2);
                near.year = d.year();
                near.month = d.month();
                near.day = d.day();
                icalrecur_iterator_set_start(it, near);
            }
            for (int n = 0; n < kMaxOccurrences; ++n) {
                const icaltimetype t = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(t))
                    break;
                const QDateTime s = toLocal(t, zone);
                if (!s.isValid() || s > hi)
                    break;
                take(s);
            }
            icalrecur_iterator_free(it);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(r.time) ? r.period.start : r.time;
            const QDateTime s = toLocal(t, zoneOf(p, root));
            if (s.isValid())
                take(s);
        }
    }

    void ensureWindow(const QDateTime& lo, const QDateTime& hi)
    {
        if (from.isValid() && from <= lo && to >= hi)
            return;
        ++expansions;
        occurrences.clear();
        notes.clear();
        pasRestants = kPasParListe;
        from = lo;
        to = hi;
        for (auto it = masters.cbegin(); it != masters.cend(); ++it)
            expand(it.value(), it.key(), lo, hi, occurrences);
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
            if (isCancelled(it.value()))
                continue;
            const QDateTime s = dtstartOf(it.value(), root);
            if (s.isValid() && s >= lo && s <= hi)
                occurrences.append({s, it.value(), it.key(), true});
        }
        sortOccurrences();
    }

    void sortOccurrences()
    {
        std::stable_sort(occurrences.begin(), occurrences.end(),
                         [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    }

    // Our own change of one entry, brought into the window without expanding it again.
    void forgetOccurrences(const QString& uid)
    {
        occurrences.removeIf([&](const Occurrence& o) { return o.uid == uid; });
    }
    void addOccurrences(icalcomponent* c, const QString& uid)
    {
        if (!from.isValid())
            return;
        if (isRecurringEntry(c)) {
            dropWindow();
            return;
        }
        QList<Occurrence> more;
        pasRestants = kPasParListe;
        expand(c, uid, from, to, more);
        for (const Occurrence& o : more) {
            auto pos = std::upper_bound(
                occurrences.begin(), occurrences.end(), o.start,
                [](const QDateTime& s, const Occurrence& x) { return s < x.start; });
            occurrences.insert(pos, o);
        }
    }

    QByteArray serialise()
    {
        QByteArray out("BEGIN:VCALENDAR\r\n");
        for (icalproperty* p = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY)) {
            char* s = icalproperty_as_ical_string_r(p);
            out += s;
            icalmemory_free_buffer(s);
        }
        QHash<icalcomponent*, QByteArray> kept;
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
            auto it = written.constFind(c);
            QByteArray t;
            if (it != written.cend()) {
                t = it.value();
            } else {
                char* s = icalcomponent_as_ical_string_r(c);
                t = s;
                icalmemory_free_buffer(s);
            }
            out += t;
            kept.insert(c, t);
        }
        written = std::move(kept);
        out += "END:VCALENDAR\r\n";
        return out;
    }
};

LocalCalendar::LocalCalendar(QString path) : path_(std::move(path)), d(std::make_unique<Impl>())
{
    icalerror_set_errors_are_fatal(0);
}

LocalCalendar::~LocalCalendar() = default;

QStringList LocalCalendar::notices() const { return d->notes; }

QString LocalCalendar::lastError() const { return d->error; }

bool LocalCalendar::create(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    QSaveFile f(path);
    const QString refusal = QStringLiteral("Le fichier d'agenda %1 n'a pu être créé (disque plein ou dossier protégé)").arg(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = refusal;
        return false;
    }
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvelle//Agenda//FR\r\n"
            "END:VCALENDAR\r\n");
    if (!commitSaveFile(f)) {
        if (error)
            *error = refusal;
        return false;
    }
    return true;
}

bool LocalCalendar::open() { return d->load(path_); }

CalendarLookup LocalCalendar::find(const QString& entryId, Appointment* out)
{
    if (!d->load(path_))
        return CalendarLookup::Unreadable;
    icalcomponent* c = d->masters.value(entryId);
    if (!c) {
        // A series whose first occurrence was deleted may keep only moved occurrences.
        c = d->overrides.value(entryId);
        if (!c)
            return CalendarLookup::NotFound;
    }
    if (out)
        fill(*out, c, d->root, dtstartOf(c, d->root), entryId,
             isRecurringEntry(c) || isOverride(c));
    return CalendarLookup::Found;
}

CalendarLookup LocalCalendar::findAtStart(const QDateTime& start, Appointment* out)
{
    if (!d->load(path_))
        return CalendarLookup::Unreadable;
    const QDateTime minute(start.date(), QTime(start.time().hour(), start.time().minute()));
    const QDateTime next = minute.addSecs(59);
    if (!(d->from.isValid() && d->from <= minute && d->to >= next))
        d->ensureWindow(QDateTime(minute.date().addDays(-35), QTime(0, 0)),
                        QDateTime(minute.date().addDays(36), QTime(0, 0)));
    auto it = std::lower_bound(d->occurrences.cbegin(), d->occurrences.cend(), minute,
                               [](const Impl::Occurrence& o, const QDateTime& s) {
                                   return o.start < s;
                               });
    if (it == d->occurrences.cend() || it->start > next)
        return CalendarLookup::NotFound;
    if (out)
        fill(*out, it->comp, d->root, it->start, it->uid, it->recurring);
    return CalendarLookup::Found;
}

std::optional<QList<Appointment>> LocalCalendar::appointments(const QDateTime& from,
                                                              const QDateTime& to)
{
    if (!d->load(path_))
        return std::nullopt;
    d->ensureWindow(from, to);
    QList<Appointment> list;
    for (const Impl::Occurrence& o : std::as_const(d->occurrences)) {
        if (o.start < from || o.start > to)
            continue;
        Appointment a;
        fill(a, o.comp, d->root, o.start, o.uid, o.recurring);
        list.append(a);
    }
    return list;
}

namespace {

void setText(icalcomponent* c, icalproperty_kind kind, const QString& value)
{
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    if (value.isEmpty())
        return;
    icalproperty* p = icalproperty_new(kind);
    icalproperty_set_value(p, icalvalue_new_text(toIcalText(value).constData()));
    icalcomponent_add_property(c, p);
}

void removeAll(icalcomponent* c, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

void setStartAndLength(icalcomponent* c, const QDateTime& start, qint64 seconds)
{
    removeAll(c, ICAL_DTSTART_PROPERTY);
    removeAll(c, ICAL_DTEND_PROPERTY);
    removeAll(c, ICAL_DURATION_PROPERTY);
    icalcomponent_add_property(c, icalproperty_new_dtstart(toUtc(start)));
    icalcomponent_add_property(c, icalproperty_new_dtend(toUtc(start.addSecs(seconds))));
}

void stampChange(icalcomponent* c)
{
    const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    removeAll(c, ICAL_DTSTAMP_PROPERTY);
    removeAll(c, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(c, icalproperty_new_dtstamp(now));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(now));
}

}  // namespace

// Takes the lock (unless a batch holds it) and reads the file as it stands now.
bool LocalCalendar::beginWrite(std::unique_ptr<LockedFile>& lock)
{
    if (!d->batchLock) {
        lock = std::make_unique<LockedFile>(path_ + QStringLiteral(".lock"), true);
        if (!lock->ok()) {
            d->error = QStringLiteral("Verrou de l'agenda impossible (%1)").arg(lock->error());
            return false;
        }
    }
    return d->load(path_);
}

// Writes the calendar through a temporary file renamed over it; in a batch, at the commit.
bool LocalCalendar::endWrite()
{
    if (d->batchLock) {
        d->dirty = true;
        return true;
    }
    const QByteArray bytes = d->serialise();
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !commitSaveFile(f)) {
        d->error = QStringLiteral("Le fichier d'agenda %1 n'a pu être écrit (disque plein ou dossier protégé)").arg(path_);
        // What is in memory is no longer what is on disk: read the file again next time.
        d->clear();
        return false;
    }
    d->stamp = stampOf(path_);
    return true;
}

bool LocalCalendar::beginBatch()
{
    if (d->batchLock)
        return true;
    auto lock = std::make_unique<LockedFile>(path_ + QStringLiteral(".lock"), true);
    if (!lock->ok()) {
        d->error = QStringLiteral("Verrou de l'agenda impossible (%1)").arg(lock->error());
        return false;
    }
    if (!d->load(path_))
        return false;
    d->batchLock = std::move(lock);
    d->dirty = false;
    return true;
}

bool LocalCalendar::commit()
{
    if (!d->batchLock)
        return true;
    bool ok = true;
    if (d->dirty) {
        std::unique_ptr<LockedFile> held = std::move(d->batchLock);
        ok = endWrite();
        held.reset();
    }
    d->batchLock.reset();
    d->dirty = false;
    return ok;
}

bool LocalCalendar::removeOccurrence(const QString& entryId, const QDateTime& start)
{
    std::unique_ptr<LockedFile> lock;
    if (!beginWrite(lock))
        return false;
    icalcomponent* master = d->masters.value(entryId);
    if (!master || !isRecurringEntry(master))
        return false;
    const QDateTime minute(start.date(), QTime(start.time().hour(), start.time().minute()));
    // The occurrence must be there: a moved one by its new start, else one of the series.
    QDateTime original;
    icalcomponent* moved = nullptr;
    const auto range = d->overrides.equal_range(entryId);
    for (auto it = range.first; it != range.second; ++it) {
        const QDateTime s = dtstartOf(*it, d->root);
        if (s.isValid() && QDateTime(s.date(), QTime(s.time().hour(), s.time().minute())) == minute) {
            moved = *it;
            icalproperty* r = icalcomponent_get_first_property(moved, ICAL_RECURRENCEID_PROPERTY);
            original = toLocal(icalproperty_get_recurrenceid(r), zoneOf(r, d->root));
            break;
        }
    }
    if (!moved) {
        QList<Impl::Occurrence> found;
        d->pasRestants = kPasParListe;
        d->expand(master, entryId, minute, minute.addSecs(59), found);
        if (found.isEmpty())
            return false;
        original = found.first().start;
    }
    if (moved) {
        icalcomponent_remove_component(d->root, moved);
        d->written.remove(moved);
        const auto again = d->overrides.equal_range(entryId);
        for (auto it = again.first; it != again.second; ++it)
            if (*it == moved) {
                d->overrides.erase(it);
                break;
            }
        icalcomponent_free(moved);
    }
    if (original.isValid()) {
        icalproperty* ds = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
        if (ds && icalproperty_get_dtstart(ds).is_date) {
            icaltimetype day = icaltime_null_date();
            day.year = original.date().year();
            day.month = original.date().month();
            day.day = original.date().day();
            icalcomponent_add_property(master, icalproperty_new_exdate(day));
        } else {
            icalcomponent_add_property(master, icalproperty_new_exdate(toUtc(original)));
        }
    }
    stampChange(master);
    d->written.remove(master);
    d->dropWindow();
    return endWrite();
}

QString LocalCalendar::save(const Appointment& a)
{
    std::unique_ptr<LockedFile> lock;
    if (!beginWrite(lock))
        return {};
    QString uid = a.entryId;
    icalcomponent* c = nullptr;
    if (uid.isEmpty()) {
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        c = icalcomponent_new_vevent();
        icalcomponent_set_uid(c, uid.toUtf8().constData());
        setStartAndLength(c, a.start, qint64(std::max(a.duration, 0)) * 60);
        setText(c, ICAL_SUMMARY_PROPERTY, a.subject);
        setText(c, ICAL_DESCRIPTION_PROPERTY, a.body);
        setText(c, ICAL_LOCATION_PROPERTY, a.location);
        if (!a.categories.isEmpty())
            icalcomponent_add_property(
                c, icalproperty_new_categories(a.categories.toUtf8().constData()));
        if (a.sensitivity == 2 || a.sensitivity == 3)
            icalcomponent_add_property(
                c, icalproperty_new_class(a.sensitivity == 2 ? ICAL_CLASS_PRIVATE
                                                             : ICAL_CLASS_CONFIDENTIAL));
        if (a.reminderSet) {
            icalcomponent* alarm = icalcomponent_new_valarm();
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(alarm, icalproperty_new_description("Rappel"));
            icaltriggertype trigger{};
            trigger.time = icaltime_null_time();
            trigger.duration = icaldurationtype_from_int(-60 * a.reminderMinutesBeforeStart);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_component(c, alarm);
        }
        stampChange(c);
        icalcomponent_add_component(d->root, c);
        d->masters.insert(uid, c);
    } else {
        c = d->masters.value(uid);
        if (!c) {
            d->error = QStringLiteral("Rendez-vous introuvable : %1").arg(uid);
            return {};
        }
        const QDateTime oldStart = dtstartOf(c, d->root);
        const qint64 length = lengthOf(c, d->root, oldStart);
        setStartAndLength(c, a.start, length);
        setText(c, ICAL_SUMMARY_PROPERTY, a.subject);
        setText(c, ICAL_DESCRIPTION_PROPERTY, a.body);
        stampChange(c);
        d->written.remove(c);
        d->forgetOccurrences(uid);
    }
    d->addOccurrences(c, uid);
    if (!endWrite())
        return {};
    return uid;
}

bool LocalCalendar::remove(const QString& entryId)
{
    std::unique_ptr<LockedFile> lock;
    if (!beginWrite(lock))
        return false;
    QList<icalcomponent*> gone = d->overrides.values(entryId);
    if (icalcomponent* m = d->masters.value(entryId))
        gone.append(m);
    if (gone.isEmpty())
        return true;
    d->forgetOccurrences(entryId);
    for (icalcomponent* c : gone) {
        icalcomponent_remove_component(d->root, c);
        d->written.remove(c);
        icalcomponent_free(c);
    }
    d->masters.remove(entryId);
    d->overrides.remove(entryId);
    return endWrite();
}

}
