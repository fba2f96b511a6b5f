#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>

#include "shared/Montant.h"

// The statistics dashboard without its window: the twelve-month series of its nine measures
// (one user, all users or two users side by side), the key figures of the sliding year and of
// the financial year, the top products and top clients, the monthly count of one user's
// actions, and the drill-down lists behind a bar. Every figure is computed by SQL over the
// shared base when asked; nothing is kept between calls. Values chosen by the user (a user's
// name, a product) are bound; the statements handed to the printed list and the CSV export
// carry them only as literals of the database layer's quoting helper. Amounts are summed in
// exact cents. The window `ui/FormStats` shows what these functions return.
namespace orv {
class Database;
}

namespace orv::stats {

// The measures of the chart, in the order of their options.
enum Mesure {
    NouveauxClients = 0,
    NouveauxCV = 1,
    MontantFactures = 2,
    NombreFactures = 3,
    MontantPropositions = 4,
    NombrePropositions = 5,
    MoyenneFactures = 6,
    MoyennePropositions = 7,
    DureeProspectClient = 8,
};
constexpr int kNombreMesures = 9;
// The option captions, indexed by measure.
const QStringList& libellesMesures();
// The finance measures take the product filter.
bool mesureFinance(int mesure);

// The first month of the financial year from the setting "PremierMois": 0, empty, not a
// number or out of 1-12 counts as 1.
int premierMoisEffectif(const QString& reglage);
// First day of the current financial year.
QDate debutExercice(QDate aujourdhui, int premierMois);
// First day of the chart's oldest month: the 1st of the month eleven months back. (Counted as
// 334 days back, the oldest bar was empty on some month-end days.)
QDate debut12Mois(QDate aujourdhui);
// Month position of a row's month number: 12 the current month, 1 eleven months back.
int positionMois(int moisLigne, int moisCourant);
// Month position of d2 seen from d1: 12 minus the 30-day months between the first days of
// their months (rounded, halves to even); -1 when a date is invalid.
int CalculerRangMois(const QDateTime& d1, const QDateTime& d2);
// The twelve month abbreviations of the charts, from the month after the current one to the
// current month.
QStringList libellesMois(QDate aujourdhui);

// A condition appended to a statement: the text with "?" markers and its values, and the same
// condition with the values as quoted literals (for the printed list and the export).
struct Condition {
    QString sql;
    QVariantList valeurs;
    QString texte;
    void ajouter(const QString& sqlPartie, const QVariant& valeur, const QString& texteLitteral);
};

// The user and product condition of a series ("FiltreSQL"). `utilisateur` empty: no user
// condition; `produit` empty: no product condition (finance measures only).
Condition filtreSerie(int mesure, const QString& utilisateur, const QString& produit);

// One series of the chart.
struct Serie {
    bool lue = false;                      // the statement returned rows
    std::array<qint64, 13> valeurs{};      // index 1-12 by month position; 0 unused
    Montant total1anExact, totalExExact;   // amounts: exact sums
    qint64 total1an = 0, totalEx = 0;      // what the totals add
    int maximum = 0;                       // largest of valeurs[1..12], from 0
};

// One series of a measure under a condition, for the day `aujourdhui`.
Serie calculerSerie(Database& db, int mesure, const Condition& filtre, const QDateTime& maintenant,
                    int premierMois);

// Height in twips of the bar showing `valeur` in a frame `hauteurCadre` high: 15 for a value of
// 0 or less, else (H - 330) × v / maximum.
int hauteurBarre(qint64 valeur, int maximum, int hauteurCadre);

// The chart as the window draws it: one series or two.
struct Graphique {
    Serie premiere;
    std::optional<Serie> seconde;
    QString util1, util2;
    qint64 total1an = 0, totalEx = 0;
    // For the amount measures the totals to the cent (the whole parts above drop the cents).
    bool montants = false;
    Montant montant1an, montantEx;
    Condition filtre;   // of the series computed last
    bool cvInaccessible = false;  // measure 1 on a base without a readable CV table
};

// The totals as the window shows them: amounts to the cent ("1 080,00"), counts and
// durations as whole numbers.
QString texteTotal(const Graphique& g, bool exercice);

// The series of the chart: the first user is the focused entry of the user list ("Tous" or an
// empty text means all users); the second, when `second` is given, draws that entry's rows
// (even "Tous"). `produit`: the product list's text ("Tous" or empty means none).
Graphique InitGraphique(Database& db, int mesure, const QString& premier,
                        const std::optional<QString>& second, const QString& produit,
                        const QDateTime& maintenant, int premierMois);
// The second user: the first selected entry whose text differs from the first user's.
std::optional<QString> secondUtilisateur(const QStringList& entrees, const QList<bool>& choisies,
                                         const QString& premier);

// The product list: recent first-line articles, each once, apostrophes as blanks.
QStringList listeProduits(Database& db, const QDateTime& maintenant);

// Key figures: the ten texts of the grid, indexes 0-4 the sliding year, 5-9 the financial
// year. Turnover (0, 5), new companies (1, 6) and receivables (3, 8) are computed; a figure
// whose query fails or sums no row keeps its text.
void InitChiffresCles(Database& db, QDate debut12, QDate debutEx, std::array<QString, 10>& cles);

// What a click on a key figure prints: a title and a query, or nothing.
struct ListeImprimee {
    QString titre;
    QString requete;
};
std::optional<ListeImprimee> listeChiffreCle(int index);
// Every finance document with its company (the export and print images).
QString requeteElementsFinanciers();

// A row of the dashboard's lists: key "n…", text, value.
struct LigneTop {
    QString cle;
    QString texte;
    QString valeur;
    Montant montant;
    qint64 numSoc = 0;
};
// Invoiced amount (unit price × quantity, lines 1-3 of every document whose type begins with
// "Fact") per article label, exact; blank labels left out; largest first.
QList<LigneTop> topProduits(Database& db);
// Invoiced amount (TTC) per company over the last 365 days, largest first.
QList<LigneTop> topClients(Database& db, const QDateTime& maintenant);
// "1234.50" with the given decimal mark.
QString texteMontant(Montant m, QChar separateur);

// The company number read from a list key: the number from the key's second character on,
// blanks skipped, stopping at the first character that cannot continue it ("n12n3" gives 12).
qint64 numeroDepuisCle(const QString& cle);

// A drill-down list behind a bar.
struct LigneDetail {
    QString cle;     // "n" + company number + "n" + rank
    QString texte;
    QString sous1, sous2, sous3;
    qint64 numSoc = 0;
};
struct Detail {
    QList<LigneDetail> lignes;
    QString requete;  // what the print and export images act on
};
// The records behind the bar of month `mois` of the measure chart, under the series' condition.
Detail detailMesure(Database& db, int mesure, int mois, const Condition& filtre, const QDateTime& maintenant);

// Activity of one user: counts of the events of the selected action types per month position
// (0 twelve months back, counted but not drawn, to 12 the current month).
std::array<int, 13> compterActivite(Database& db, const QString& utilisateur, const QStringList& typesChoisis,
                                    const QDateTime& maintenant);
// The scale of the activity chart: the largest count (position 0 included), at least 10.
int echelleActivite(const std::array<int, 13>& comptes);
// The events of month `mois` of year `annee` of the user whose type is selected; the query of
// the print and export covers all that user's events of the month.
Detail detailActivite(Database& db, const QString& utilisateur, const QStringList& typesChoisis, int mois,
                      int annee);

// Month and year of bar `index` (0-11) of a chart seen on the day `aujourdhui`.
QDate moisBarre(QDate aujourdhui, int index);
// Bar index under X in a frame `largeur` wide: the twelfth of the width.
int indexBarre(double x, double largeur);

// Indexes the dashboard's queries read by (dates of creation of companies and documents, of
// events): created when missing, on both engines, on old bases too.
void assurerIndexStatistiques(Database& db);

// Unloads the dashboard when it is loaded, so its next opening computes everything again
// (a finance document saved, the calendar opened, a day chosen in the actions panel, the main
// window resized, the base switched). The window installs the function.
std::function<void()>& dechargeurStatistiques();
void DechargerStatistiques();

}
