#pragma once
#include <QString>
#include <QVariant>

// What the five reports share beyond the page file: the text of a base value, the names the
// edition lines print, and the showing of a written page.
namespace orv::reports::detail {

// A value as the page writes it: a date dd/mm/yyyy (with hh:mm:ss unless at midnight), a
// number with a decimal comma and no grouping, nothing for a null. Not escaped.
QString texteValeur(const QVariant& v);

// The current user's display name and the main window's caption.
QString utilisateurCourant();
QString titreFenetre();

// Loads the page into the page printer and opens its preview; false when the page did not
// load in time. A report started while another one waits for its page waits its turn, so
// that it never replaces the page under the first one.
class TourDePage;
bool afficherPage(const QString& chemin, TourDePage& tour);

// Held while a report writes and loads its page.
class TourDePage {
public:
    TourDePage();
    ~TourDePage();
    void liberer();
    TourDePage(const TourDePage&) = delete;
    TourDePage& operator=(const TourDePage&) = delete;

private:
    bool tient_ = false;
};

}
