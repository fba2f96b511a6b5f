#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The local mail-client store in place of the desktop mail client: its mail folders are a
// Maildir tree (MaildirStore.h), its calendar one .ics file and its contacts a folder of .vcf
// files (LocalContacts.h), each named in the workstation's settings. This is the calendar:
// the event engine's synchronisation and the push of one event read and write it as the
// mail client's own calendar, so any calendar program that opens the same file sees the
// program's appointments and gives back its own.
namespace orv::platform {

class LockedFile;

// Workstation settings that name the store's parts.
inline constexpr const char* kReglageAgendaIcs = "AgendaIcs";      // the .ics file
inline constexpr const char* kReglageContactsVcf = "ContactsVcf";  // the .vcf folder

// One appointment of the calendar; an occurrence of a series carries the series' identifier.
struct Appointment {
    QString entryId;           // the UID of the calendar entry
    QDateTime start;           // local time
    int duration = 30;         // minutes
    QString subject;
    QString body;
    QString location;
    QString requiredAttendees;  // "; " between attendees
    QString categories;
    int sensitivity = 0;        // 2 private, 3 confidential
    bool isRecurring = false;
    bool allDayEvent = false;
    bool reminderSet = false;
    int reminderMinutesBeforeStart = 10;
};

// What a lookup by identifier found: the entry, no such entry in a readable calendar, or no
// answer at all (the file cannot be read). Only the second tells that an entry is gone.
enum class CalendarLookup { Found, NotFound, Unreadable };

// The calendar file. The file is read once and again only when it changed on disk; writes go
// to a temporary file renamed over it, under a lock file beside it, applied to the calendar
// as it stands then (another program's changes since the last read are read first).
class LocalCalendar {
public:
    explicit LocalCalendar(QString path);
    ~LocalCalendar();
    LocalCalendar(const LocalCalendar&) = delete;
    LocalCalendar& operator=(const LocalCalendar&) = delete;

    // An empty calendar file when none is there yet (the setting has just named it); false
    // when it cannot be made. An existing file is left as it is.
    static bool create(const QString& path, QString* error = nullptr);

    const QString& path() const { return path_; }
    // True when the file exists and reads as a calendar.
    bool open();

    CalendarLookup find(const QString& entryId, Appointment* out = nullptr);
    // An appointment (an occurrence counts) starting at that minute.
    CalendarLookup findAtStart(const QDateTime& start, Appointment* out = nullptr);
    // Every appointment starting from `from` to `to` inclusive, occurrences of series one by
    // one (RRULE, RDATE, EXDATE, moved occurrences), sorted by start. Nothing when the file
    // cannot be read.
    std::optional<QList<Appointment>> appointments(const QDateTime& from, const QDateTime& to);

    // A new entry when `a.entryId` is empty, else that entry's subject, body and start (its
    // length kept). Returns the entry's identifier; an empty text when nothing was written.
    QString save(const Appointment& a);
    // Removes the entry and its moved occurrences. False when the file could not be written.
    bool remove(const QString& entryId);
    // Removes one occurrence of a series, the one starting at `start` (a moved one by its new
    // start), and leaves the others. False when the series has no occurrence there or the file
    // could not be written.
    bool removeOccurrence(const QString& entryId, const QDateTime& start);

    // Many writes as one: the lock is taken and held, the writes stay in memory and the
    // file is written once by commit(). A lookup in between sees them. False when the lock
    // or the file cannot be had; commit() false when the file could not be written (the
    // writes of the batch are then lost, and the file is as before).
    bool beginBatch();
    bool commit();

    // The reason of the last failure, for the logs.
    QString lastError() const;
    // What the last listing of appointments could not read to its end, in French: the series
    // whose steps were too many to walk (every second of a day no calendar has), each read
    // only up to a date.
    QStringList notices() const;

private:
    bool beginWrite(std::unique_ptr<LockedFile>& lock);
    bool endWrite();
    struct Impl;
    QString path_;
    std::unique_ptr<Impl> d;
};

}
