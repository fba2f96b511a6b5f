/*
 * Gives access to one mail store for the whole process: the installed one, else a default created
 * on first use.
 */
#include "platform/LocalMailStore.h"

namespace orv::platform {

LocalMailStore::~LocalMailStore() = default;

QString LocalMailStore::writeCalendarItem(const CalendarItem&) { return {}; }

bool LocalMailStore::removeCalendarItem(const QString&) { return true; }

namespace {
LocalMailStore& defaultStore()
{
    static LocalMailStore store;
    return store;
}
std::unique_ptr<LocalMailStore>& installedStore()
{
    static std::unique_ptr<LocalMailStore> store;
    return store;
}
}

LocalMailStore& localMailStore()
{
    return installedStore() ? *installedStore() : defaultStore();
}

// A null `store` brings the default back. The caller owns the store returned, and references to it
// last only as long as it does.
std::unique_ptr<LocalMailStore> setLocalMailStore(std::unique_ptr<LocalMailStore> store)
{
    std::unique_ptr<LocalMailStore> previous = std::move(installedStore());
    installedStore() = std::move(store);
    return previous;
}

}
