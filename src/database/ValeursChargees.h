#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "database/Database.h"

// What a card's save writes when several workstations share one base: only the columns
// whose value the user changed on this card since it was shown. A card remembers the
// values its save would have written for the row as it was loaded; the save then writes
// the columns whose value differs from them, so a column changed meanwhile on another
// workstation, and left alone here, keeps the other workstation's value. Where both changed
// the same column, the save reads the row first (`preparer`), finds the base's value no
// longer the one the card was shown with, and the user is asked (`garderMesValeurs`) whether
// to keep this card's value or take the other workstation's: never overwritten without a word.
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

// A column this save changes whose stored value is no longer the one the card was shown with:
// another workstation saved it since.
struct ConflitColonne {
    QString colonne;
    QString libelle;  // the field's name as the card shows it
    QVariant autre;   // what the base holds now
    QVariant votre;   // what this card would write
};

// What a card's save found in the base before it writes, and what it writes.
struct PreparationEnregistrement {
    bool lu = false;            // the row was read (or there was nothing to read)
    bool ligneAbsente = false;  // the row is gone (deleted meanwhile)
    DbError erreur;             // why the row could not be read
    ValeursColonnes aEcrire;    // the columns this save writes
    QList<ConflitColonne> conflits;
    // Columns whose other workstation's value was taken, with that value: the card shows it.
    ValeursColonnes reprises;

    // The user's answer to the conflicts: keep this card's values, or take the other
    // workstation's (those columns then leave `aEcrire` for `reprises`).
    void choisir(bool garderLesMiennes);
};

class ValeursChargees {
public:
    // The values the save would write for the row `cle` as the card shows it now: taken when
    // the card is shown, and again after each save.
    void retenir(const QVariant& cle, const ValeursColonnes& valeurs);
    // The row's stored values of the held columns, read right after `retenir`: the save then
    // tells a change made elsewhere by the stored values themselves, where a card's field is
    // not the column to the letter (a guessed title written into the remarks, a date shown
    // without its time). Without them the held values stand for the row.
    bool lireBase(Database& db, const QString& table, const QString& condition, const QVariantList& valeursCondition);
    // The same, from values the card read with its own display.
    void retenirStockees(const QHash<QString, QVariant>& stockees) { stockees_ = stockees; }
    const QHash<QString, QVariant>& stockees() const { return stockees_; }
    void oublier();
    // Whether values of row `cle` are held (a card never shown holds none).
    bool tient(const QVariant& cle) const;

    // The columns of `aEcrire` whose value differs from the one held for row `cle`, in their
    // order; every column when nothing is held for that row (a card filled another way).
    ValeursColonnes modifiees(const QVariant& cle, const ValeursColonnes& aEcrire) const;

    // Reads the row's stored values of the columns this save changes, and tells those whose
    // stored value is no longer the one held (changed elsewhere, and not to this card's value).
    // Asks nothing: callers that write several rows gather the conflicts into one question.
    // `libelle` names a column for the user (the column's own name without it).
    PreparationEnregistrement preparer(Database& db, const QString& table, const QVariant& cle,
                                       const ValeursColonnes& aEcrire, const QString& condition,
                                       const QVariantList& valeursCondition,
                                       const std::function<QString(const QString&)>& libelle = {}) const;
    // After the write of `p`: the card now stands for `toutes`, with the values it took from
    // the base in place of its own.
    void enregistre(const QVariant& cle, const ValeursColonnes& toutes, const PreparationEnregistrement& p);

    // A one-row save whole: preparer, the question when another workstation changed a column
    // this save changes, the write, and the values held afterwards. `ecrit` tells the write
    // (true with nothing to write).
    struct Resultat : PreparationEnregistrement {
        bool ecrit = false;
    };
    Resultat enregistrer(Database& db, const QString& table, const QVariant& cle, const ValeursColonnes& aEcrire,
                         const QString& condition, const QVariantList& valeursCondition,
                         const std::function<QString(const QString&)>& libelle = {}, const QString& sujet = {});

private:
    QVariant cle_;
    bool tient_ = false;
    QHash<QString, ValeurColonne> valeurs_;
    QHash<QString, QVariant> stockees_;
};

// Whether a value read from the base is the one a card holds for it, as the card shows it:
// an empty text is a Null, texts compare without case and outer blanks (as the base's
// collation does), a number as its text is that number, a date shown without its time is the
// date. Lenient on purpose: a card's field is not always the stored value to the letter, and
// a question about a field nobody else touched would be false.
bool memeValeurAffichee(const QVariant& stockee, const QVariant& tenue);

// A value as the conflict question shows it: "(vide)" for an empty one, dates in French.
QString texteValeurConflit(const QVariant& v);

// Asks the user, in one box, about the columns changed on another workstation since the card
// was opened (`depuis`: "depuis l'ouverture de la fiche", or another moment such as the
// settings' loading; `nom`: "Le champ", or "Le paramètre"). True: keep this card's values;
// false: take the other workstation's (a box closed without an answer, or a run nobody sees,
// takes them too: nothing is overwritten without the user saying so).
// `sujet` names the record the question is about ("Candidat « DURAND Jean »"): the card
// may show another one by the time the user reads it.
bool garderMesValeurs(const QList<ConflitColonne>& conflits,
                      const QString& depuis = QStringLiteral("depuis l'ouverture de la fiche"),
                      const QString& nom = QStringLiteral("Le champ"), const QString& sujet = {});
// How a question names a record: its kind and, between quotes, its name ("Candidat « DURAND
// Jean »"); the kind alone when the name is empty.
QString sujetFiche(const QString& genre, const QString& nom);

// "Update <table> set c1 = ?, c2 = ? where <condition>" with the given columns, values
// bound; nothing is run when `colonnes` is empty. True when written or nothing to write.
bool ecrireColonnes(Database& db, const QString& table, const ValeursColonnes& colonnes, const QString& condition,
                    const QVariantList& valeursCondition);

}
