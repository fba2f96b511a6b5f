#pragma once
#include <QChar>
#include <QList>
#include <QString>

namespace orv {

// A sector row of the analysis dictionary: its name (`Terme`) and the words and phrases
// that point to it (`synonymes`).
struct LigneSecteur {
    QString terme;
    QString synonymes;
};

// The two activity sectors a text speaks of most, with each one's share of the matching
// words: "sector1;sector2;percent1;percent2" (percentages with up to 15 significant digits
// and the decimal separator given), or an empty text for a text of 200 characters or
// fewer or when no word matched. Rows count in the order given; among equal counts the
// first row keeps its place.
QString CalculSecteursReferentiel(const QString& texte, const QList<LigneSecteur>& secteurs,
                                  QChar decimalSeparator);

// The same from the sector rows of the analysis dictionary (`Referentiel`, family
// "Secteur" of "INFORMATIONS COMMUNES"), read on the shared database object, which stays
// open; the decimal separator of the machine's regional settings. An empty text when the
// rows cannot be read.
QString CalculSecteursReferentiel(const QString& texte);

// A percentage as the result writes it: "100", "62,5", "66,6666666666667".
QString percentText(double value, QChar decimalSeparator);

}
