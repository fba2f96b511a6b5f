#pragma once
#include <QString>

#include "companies/FenetresSocietes.h"

// The export (CSV) and the printed list of the whole company list: the statement that
// selects the list's companies is rebuilt from the list's state: the search's numbers, else
// the company filter (a bare condition or a where-clause), else every company but the
// candidates. Filter texts already carry their values as literals; the user's name and
// service enter the owner condition through the one quoting helper.
namespace orv {

enum class EtatListeSoc { Recherche, Condition, Clause, Tout };
EtatListeSoc etatListeSoc(const QString& resultatRecherche, const QString& filtre);

// " and (...) " keeping the companies without owner, the user's own and those of the
// user's service; empty without a service.
QString conditionProprietaireExport();
QString requeteExportSocietes(const QString& resultatRecherche, const QString& filtre);
// The printed list keeps to the owner rule for a user of restricted visibility.
QString requeteImpressionSocietes(const QString& resultatRecherche, const QString& filtre);

class ExportSocietes {
public:
    explicit ExportSocietes(ContexteListe& ctx) : ctx_(ctx) {}
    // Image14: the list as a CSV file. Returns the file opened, or an empty text.
    QString Image14_Click();
    // Image20: the printed list.
    void Image20_Click();

private:
    bool autorise(const QString& question);
    ContexteListe& ctx_;
};

}
