#pragma once
#include <QString>

#include "database/Database.h"

namespace orv::mail {

// One holder at a time of a named piece of mail work (the pick-up of one account, the walk),
// across the copies of the program: an flock on a file in the data folder's PJ/Emails, and
// on MariaDB also a named server lock, so workstations sharing a server exclude each other.
// Both are let go when the object ends or the process dies.
class VerrouCourrier {
public:
    VerrouCourrier(Database base, const QString& nom);
    ~VerrouCourrier();
    VerrouCourrier(const VerrouCourrier&) = delete;
    VerrouCourrier& operator=(const VerrouCourrier&) = delete;
    bool tenu() const { return tenu_; }

private:
    Database base_;
    QString nomServeur_;
    int fd_ = -1;
    bool tenu_ = false;
};

}
