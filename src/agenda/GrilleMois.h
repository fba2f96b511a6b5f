#pragma once
#include <QDate>
#include <QRgb>
#include <QString>
#include <array>

// The month grid of the agenda's mini-calendars (the day panel and the event card): six
// weeks of seven cells, Monday first, with the days that carry actions. The marks come as
// the panel keeps them, two texts of day numbers ("pending" and "done" days): a day
// appended by a month rebuild is " 5", by a one-day update " 05 ".
namespace orv::agenda {

struct CelluleJour {
    QString texte;         // the day of month, empty outside the month
    QRgb couleur = 0;      // caption colour
    QRgb fond = 0;         // background colour
    bool gras = false;
    QString infobulle;
};

struct GrilleMois {
    QString titre;         // "Mars 2024"
    QDate premierJour;     // the 1st of the month
    int decalage = 0;      // day d sits in cell decalage + d
    std::array<CelluleJour, 42> cellules;
    bool jourAfficheMarque = false;  // the drawn day is a pending day

    // The date of cell i, invalid for an empty cell.
    QDate dateCellule(int i) const;
};

inline constexpr QRgb kGrisVide = 0xFF808080;      // caption of an empty cell
inline constexpr QRgb kGrisJour = 0xFF999999;      // caption of a day without action
inline constexpr QRgb kRougeDimanche = 0xFFFF0000;
inline constexpr QRgb kNoir = 0xFF000000;
inline constexpr QRgb kBlanc = 0xFFFFFFFF;
inline constexpr QRgb kFondJourPanneau = 0xFFFFC0A0;  // RGB(255,192,160)
inline constexpr QRgb kFondJourFiche = 0xFFFFA010;    // &H10A0FF

// The cell offset of a month: the weekday of its 1st counted from Sunday = 1, minus 3,
// plus 7 when negative (a month beginning on Monday starts in cell 7).
int decalageMois(const QDate& premierJour);

// Whether the day list holds day `jour` in either written form (" 5 " or "05 ").
bool jourDansListe(const QString& liste, int jour);
// Appends " 07 " for the 7th.
void ajouterJourListe(QString& liste, int jour);
// Removes every entry of the day, in both forms.
void retirerJourListe(QString& liste, int jour);

// The panel's grid of the month of `jour`, `jour` drawn as the shown day: pending days
// black and bold, done days bold, Sundays red.
GrilleMois DessinerMois(const QDate& jour, const QString& joursActions,
                        const QString& joursExecutes);

// The event card's grid: every day grey (Sundays red), `jour` on orange. When the panel
// shows the same month, its bold days and tool tips are kept.
GrilleMois AfficherMois(const QDate& jour, const GrilleMois* panneau = nullptr);

// "Mars 2024": the month name and year, each word capitalised.
QString titreMois(const QDate& jour);

}
