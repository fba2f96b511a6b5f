#pragma once
#include <clocale>
#include <string>

namespace orv::test {

// The C library set to a locale for the life of the object, then given back. The French one
// is the program's on a French machine (its decimal point is ","): a reader of numbers that
// follows the locale shows its fault even in a run under the C locale. `actif()` is false when
// the machine lacks the locale (scripts/setup generates fr_FR.UTF-8).
class LocaleBibliothequeC {
public:
    explicit LocaleBibliothequeC(const char* nom = "fr_FR.UTF-8")
    {
        const char* avant = std::setlocale(LC_ALL, nullptr);
        avant_ = avant ? avant : "C";
        actif_ = std::setlocale(LC_ALL, nom) != nullptr;
    }
    ~LocaleBibliothequeC() { std::setlocale(LC_ALL, avant_.c_str()); }
    LocaleBibliothequeC(const LocaleBibliothequeC&) = delete;
    LocaleBibliothequeC& operator=(const LocaleBibliothequeC&) = delete;

    bool actif() const { return actif_; }

private:
    std::string avant_;
    bool actif_ = false;
};

}
