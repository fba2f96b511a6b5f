#pragma once
#include <QString>
#include <QStringList>

#include <span>

// The French regions the place lists name (those before 2016, as stored filters and saved
// searches hold them) with their départements, then the neighbouring countries the lists offer
// with their codes: the one table of the program. The company tree's grouping by region, the
// company filter's and the CV search's region lists, and the place lists of the documents'
// reading are made from it.
namespace orv {

struct RegionFrance {
    const char16_t* nom;
    // The départements as the first two characters of a postcode ("20" for Corsica's, beside
    // 2A and 2B), or a country's code, joined by ",".
    const char16_t* codes;
    const char16_t* chefLieu;  // empty for the overseas departments and the countries
    bool pays = false;         // a neighbouring country, not a French region
};

// The regions in their list order, each département in one region only.
std::span<const RegionFrance> regionsFrance();

inline QString nomRegion(const RegionFrance& r) { return QString::fromUtf16(r.nom); }
inline QString codesTexte(const RegionFrance& r) { return QString::fromUtf16(r.codes); }
inline QStringList codesRegion(const RegionFrance& r) { return codesTexte(r).split(u',', Qt::SkipEmptyParts); }

}
