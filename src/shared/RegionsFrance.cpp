/*
 * Holds the region table in static storage and hands it out as a read-only view, so callers can
 * keep the span, and the pointers in it, for as long as the program runs.
 */
#include "shared/RegionsFrance.h"

namespace orv {

namespace {

// codesRegion() splits the codes at commas without trimming, so a blank after a comma would become
// part of a code. An empty chefLieu does not mark a country: DOM-TOM has none either, and its pays
// stays false.
const RegionFrance kRegions[] = {
    {u"ALSACE", u"67,68", u"Strasbourg"},
    {u"AQUITAINE", u"24,33,40,47,64", u"Bordeaux"},
    {u"AUVERGNE", u"03,15,43,63", u"Clermont-Ferrand"},
    {u"BASSE-NORMANDIE", u"14,50,61", u"Caen"},
    {u"BOURGOGNE", u"21,58,71,89", u"Dijon"},
    {u"BRETAGNE", u"22,29,35,56", u"Rennes"},
    {u"CENTRE", u"18,28,36,37,41,45", u"Orléans"},
    {u"CHAMPAGNE-ARDENNE", u"08,10,52,51", u"Châlons-en-Champagne"},
    {u"CORSE", u"2A,2B,20", u"Ajaccio"},
    {u"FRANCHE-COMTÉ", u"25,70,39,90", u"Besancon"},
    {u"HAUTE-NORMANDIE", u"27,76", u"Rouen"},
    {u"ILE-DE-FRANCE", u"91,92,75,77,93,95,78,94", u"Paris"},
    {u"LANGUEDOC-ROUSSILLON", u"11,30,34,48,66", u"Montpellier"},
    {u"LIMOUSIN", u"19,23,87", u"Limoges"},
    {u"LORRAINE", u"54,55,57,88", u"Metz"},
    {u"MIDI-PYRÉNÉES", u"09,12,32,31,65,46,81,82", u"Toulouse"},
    {u"NORD-PAS-DE-CALAIS", u"59,62", u"Lille"},
    {u"PAYS-DE-LA-LOIRE", u"44,49,53,72,85", u"Nantes"},
    {u"PICARDIE", u"02,60,80", u"Amiens"},
    {u"POITOU-CHARENTES", u"16,17,79,86", u"Poitiers"},
    {u"PROVENCE-ALPES-CÔTE D'AZUR", u"04,06,13,05,83,84", u"Marseille"},
    {u"RHÔNE-ALPES", u"01,07,26,74,38,42,69,73", u"Lyon"},
    {u"DOM-TOM", u"97,98", u""},
    {u"Belgique", u"BE", u"", true},
    {u"Suisse", u"CH", u"", true},
    {u"Luxembourg", u"LU", u"", true},
};

}

std::span<const RegionFrance> regionsFrance() { return kRegions; }

}
