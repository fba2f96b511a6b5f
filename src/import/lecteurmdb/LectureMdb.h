#pragma once
// An Access base (.mde/.mdb, Jet3 or Jet4) read through mdbtools' library, read-only: the live
// tables of its catalog and their live rows, each value as the text mdbtools gives for it. This
// code runs only in the helper program orvelle-mdb (and in its fuzz harness), never inside the
// program: mdbtools parses an outside file and has crashed and hung on damaged ones.
#include "TrameMdb.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::import::mdb {

struct ColonneMdb {
    std::string nom;
    GenreMdb genre;
};

class BaseMdb {
public:
    // Nothing when the file (or the bytes) is not an Access base whose catalog can be read.
    static std::unique_ptr<BaseMdb> ouvrirFichier(const std::string& chemin);
    static std::unique_ptr<BaseMdb> ouvrirMemoire(std::vector<char> octets);
    virtual ~BaseMdb() = default;

    // The live tables' names, in the catalog's order.
    virtual const std::vector<std::string>& tables() const = 0;

    // Reads the table `index` of tables(): `colonnes` once, then `ligne` for each live row with
    // one value per column (an empty value is a null; dates "YYYY-MM-DD HH:MM:SS", decimals with
    // a point, yes/no "1"/"0"). False, before anything was handed over, when the table cannot be
    // read.
    virtual bool lireTable(size_t index, const std::function<void(const std::vector<ColonneMdb>&)>& colonnes,
                           const std::function<void(const std::vector<std::string_view>&)>& ligne) = 0;
};

}
