#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// The report window's result shown in parts. A browser view takes seconds to lay out a table
// of thousands of rows and stays frozen meanwhile, so the window shows a long result 500 rows
// at a time, with links to the parts before and after. The page file itself stays whole:
// printing and the export give every row. Only the last part carries the totals, the count,
// the chart and the edition line. Headless: the parts are bytes of the page file, cut where
// the query list noted its rows while writing it.
namespace orv::reports {

inline constexpr int kLignesParPartie = 500;

// Where the parts of a query list page lie in its file (byte offsets), noted while writing.
struct PlanPage {
    qint64 debutTableau = -1;          // the result table (after the title)
    std::vector<qint64> debutsLignes;  // each record's row, in order
    qint64 finLignes = -1;             // the rule and totals after the last row
    // A group heading written before a record's cells: a part starting inside that group
    // repeats it.
    struct Groupe {
        int ligne = 0;        // the record (0-based) the heading stands before
        qint64 debut = 0;     // the heading's row
        qint64 fin = 0;
    };
    std::vector<Groupe> groupes;
    bool complet() const { return debutTableau >= 0 && finLignes >= 0; }
};

// The scheme of the part links in the page ("partie:2" shows the third part).
inline constexpr auto kSchemaPartie = "partie";

class PagesResultat {
public:
    PagesResultat() = default;
    // `page`: the whole page file; `plan`: where its rows lie. A page without a complete plan
    // (an error page, a run that failed) is one part, as it stands.
    PagesResultat(QByteArray page, PlanPage plan);

    int nombreLignes() const { return int(plan_.debutsLignes.size()); }
    int nombreParties() const;
    bool decoupee() const { return nombreParties() > 1; }
    // First and last row of part `n` (from 0), counted from 1.
    int premiere(int n) const;
    int derniere(int n) const;
    // "Lignes 501 à 1000 sur 5000".
    QString libelle(int n) const;
    // The page of part `n` (Windows-1252 bytes like the page file); the whole page when the
    // result is not cut. Out of range: the nearest part.
    QByteArray partie(int n) const;

private:
    QByteArray navigation(int n) const;
    QByteArray page_;
    PlanPage plan_;
};

}
