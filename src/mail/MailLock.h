#pragma once
#include <QString>

#include <memory>

#include "database/Database.h"
#include "database/VerrouServeur.h"

namespace orv::mail {

// One holder at a time of a named piece of mail work (the pick-up of one account, the walk),
// across the copies of the program: an flock on a file in the data folder's PJ/Emails, and
// on MariaDB also a named server lock, so workstations sharing a server exclude each other, and
// on a cluster the claim of a row every node certifies (database/VerrouServeur, BailGrappe).
// All are let go when the object ends; the first two when the process dies, the claim after
// its duration.
class VerrouCourrier {
public:
    VerrouCourrier(Database base, const QString& nom);
    ~VerrouCourrier();
    VerrouCourrier(const VerrouCourrier&) = delete;
    VerrouCourrier& operator=(const VerrouCourrier&) = delete;
    bool tenu() const { return tenu_; }

    // How long a claim of the cluster holds: past the pick-up's own 10 minutes.
    static constexpr int kDureeBailSecondes = 15 * 60;

private:
    Database base_;
    QString nomServeur_;
    std::unique_ptr<BailGrappe> bail_;
    int fd_ = -1;
    bool tenu_ = false;
};

}
