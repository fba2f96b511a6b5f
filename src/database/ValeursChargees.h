#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "database/Database.h"

// What a card's save writes when several workstations share one base: only the columns
// whose value the user changed on this card since it was shown. A card remembers the
// values its save would have written for the row as it was loaded; the save then writes
// the columns whose value differs from them, so a column changed meanwhile on another
// workstation, and left alone here, keeps the other workstation's value. Where both changed
// the same column, the later save wins.
namespace orv {

// One column of a save and the value it receives. An `expression` (another column of the
// same row, such as "DateCreationEvt") is written as it stands instead of a bound value.
struct ValeurColonne {
    QString colonne;
    QVariant valeur;
    QString expression;
};
using ValeursColonnes = QList<ValeurColonne>;

// Whether two values stand for the same stored value: both empty (a Null, an invalid value),
// the same text, the same moment, or the same number whatever its type.
bool memesValeurs(const QVariant& a, const QVariant& b);

class ValeursChargees {
public:
    // The values the save would write for the row `cle` as the card shows it now: taken when
    // the card is shown, and again after each save.
    void retenir(const QVariant& cle, const ValeursColonnes& valeurs);
    void oublier();
    // Whether values of row `cle` are held (a card never shown holds none).
    bool tient(const QVariant& cle) const;

    // The columns of `aEcrire` whose value differs from the one held for row `cle`, in their
    // order; every column when nothing is held for that row (a card filled another way).
    ValeursColonnes modifiees(const QVariant& cle, const ValeursColonnes& aEcrire) const;

private:
    QVariant cle_;
    bool tient_ = false;
    QHash<QString, ValeurColonne> valeurs_;
};

// "Update <table> set c1 = ?, c2 = ? where <condition>" with the given columns, values
// bound; nothing is run when `colonnes` is empty. True when written or nothing to write.
bool ecrireColonnes(Database& db, const QString& table, const ValeursColonnes& colonnes, const QString& condition,
                    const QVariantList& valeursCondition);

}
