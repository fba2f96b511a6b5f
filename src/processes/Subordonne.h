#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The Subordonne text of a process: its task slots, each four fields joined by ";" and closed
// by "|" (day offset J, task kind, first parameter p, second parameter q). Pure functions:
// the firing reads the slots, the editor reads them into its eleven rows and writes them.
namespace orv::processus {

inline constexpr int kNombreLignes = 11;

// The number at the start of a text: blanks skipped, a sign, digits and one decimal point;
// 0 when the text does not start with a number ("12 jours" reads 12, "abc" reads 0).
double lireNombre(QStringView texte);
// The same rounded to a whole number.
int lireEntier(QStringView texte);

// One slot as stored.
struct Tache {
    QString jour;        // J as written ("" in an empty slot)
    int type = -1;       // the kind read and rounded; -1 when the slot has no kind field
    QString p;
    QString q;
    bool aQ = false;     // the slot has a fourth field (rows written before it existed have not)
    int jours() const { return lireEntier(jour); }
};

// The pieces of the text on "|": every piece before the last "|" is a slot; the piece after
// it carries nothing and is left out. A text without "|" has no slot.
QStringList piecesSlots(const QString& subordonne);
// The slots in order.
QList<Tache> lireSubordonne(const QString& subordonne);

// The largest number read from the start of any piece, 0 at least (the "Durée de" line).
int jourMaximum(const QString& subordonne);
// The numbers read from the start of the first four pieces, added (the offsets guard).
double sommeQuatrePremiers(const QString& subordonne);

// One row of the editor: the texts of its four boxes, the kind as its label.
struct LigneTache {
    QString jour;
    QString tache;  // label of the task kind, or ""
    QString p;
    QString q;
    bool operator==(const LigneTache&) const = default;
};

// A text typed into a row, made safe for the slot format: a ";" would start another field
// and a "|" another slot, so they are stored as "," and "/".
QString champSlot(const QString& texte);

// The Subordonne text of the editor's rows: exactly eleven slots, rows missing at the end
// written empty (empty offset, kind -1, empty parameters).
QString ecrireSubordonne(const QList<LigneTache>& lignes);

// The editor's eleven rows from a stored text. Rows the text does not fill are empty; a kind
// outside 0 to 8 shows no label; a slot of fewer fields leaves the missing boxes empty.
QList<LigneTache> lignesDepuisSubordonne(const QString& subordonne);

}
