#pragma once
#include <QDateTime>
#include <QString>
#include <memory>

// The local mail-client store in place of the desktop mail client's folders, contacts and
// calendar. This is its calendar side: an event of the program becomes one item of the
// local calendar. The active backend is chosen at start-up; the default one keeps nothing
// until the mail engine gives the store its calendar file.
namespace orv::platform {

// One calendar item, as the event engine describes an event.
struct CalendarItem {
    QString id;             // identifier of the item already made for the event, or empty
    qint32 eventNum = 0;    // Num of the event row
    QDateTime start;
    int minutes = 30;       // length
    QString subject;        // one line
    QString body;           // the event's text
    QString category;       // the event's action type
};

class LocalMailStore {
public:
    virtual ~LocalMailStore();

    // Writes the item (a new one when `item.id` is empty, else replaces that one) and
    // returns its identifier; an empty text when nothing was written.
    virtual QString writeCalendarItem(const CalendarItem& item);
    // Removes the item of that identifier. True when there is no such item left.
    virtual bool removeCalendarItem(const QString& id);
};

// The active backend (the default one until another is installed).
LocalMailStore& localMailStore();

// Installs a backend (nullptr restores the default). Returns the backend installed before,
// or nullptr when the default was active.
std::unique_ptr<LocalMailStore> setLocalMailStore(std::unique_ptr<LocalMailStore> store);

}
