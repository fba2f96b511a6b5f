#pragma once
#include "database/Database.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <span>

// What an import of many rows needs to write them many to a statement, where each row's
// look-ups and inserts one by one cost a server a round trip each (100,000 cards took a
// minute and a half on a server, most of it waiting for its answers).
//
// - `ClesColonne`: the keys under which the base compares the texts of a column, so that the
//   rows a lot looks up, and those it is about to write, are matched in memory exactly as
//   "col = ?" would match them: on the embedded base the letters folded as its NOCASE
//   collation folds them (texts declared exact: the text itself), on a server the column's
//   collation's own weights (WEIGHT_STRING), trailing blanks set aside where the collation
//   pads.
// - `InsertionMultiple`: rows of one table written by statements of many rows, and the keys
//   the table gave them, in order (the engine gives a statement's rows consecutive keys: the
//   embedded base always, holding the write lock; a server when its auto-increment lock mode
//   is 0 or 1 and its increment 1, `clesConsecutives()` says whether).
namespace orv {

class ClesColonne {
public:
    ClesColonne(Database& db, const QString& table, const QString& colonne);
    // False when the keys cannot be had (a server without the column's collation).
    bool valide() const { return valide_; }
    // The keys of the texts, in order; false when the base failed.
    bool cles(const QStringList& textes, QList<QByteArray>& sortie);
    // The expression to select beside the column for the key of its stored text (on the
    // embedded base the column itself, keyed by cleLue()); `table` names the column's table
    // as the statement does ("s.").
    QString expressionCle(const QString& table = {}) const;
    // The key of what expressionCle() read.
    QByteArray cleLue(QByteArrayView lu) const;
    // On a server only: the keys of `textes`, as cles() gives them, and in the same statements
    // the rows of `table` whose column equals each text as the server compares them (one
    // look-up of its index a text, where a list of values costs the server a sorted tree of
    // them first). `ligne(cle, colonnes)` hears each row found for a text, with the text's key
    // and the columns of `lues` ("Num, NumSoc": the first one never null) in order, in no
    // order of rows; an expression of `lues` names the table's columns "s.". With `sansVides`
    // an empty text is neither looked for nor keyed. False when the base failed.
    using LigneTrouvee = std::function<void(const QByteArray& cle, std::span<const QByteArrayView> colonnes)>;
    bool clesEtLignes(const QStringList& textes, QList<QByteArray>& sortie, const QString& table, const QString& lues,
                      bool sansVides, const LigneTrouvee& ligne);

private:
    // The server's side of cles() and clesEtLignes() (no rows looked for without `table`).
    bool clesServeur(const QStringList& textes, QList<QByteArray>& sortie, bool sansVides, const QString& table,
                     const QString& lues, const LigneTrouvee& ligne);

    Database& db_;
    bool serveur_ = false;
    bool exact_ = false;
    bool valide_ = true;
    QString colonne_;
    QString colonneTable_;         // the column's own name
    QString valeurParametre_;      // server: a "?" as the column's texts
    QString expressionValeur_;     // server: the key of a valeurParametre_ named "v"
    QString valeurJson_;           // server with JSON_TABLE: a text of the list ("t.v") as the column's
    QString expressionJson_;       // and its key
};

class InsertionMultiple {
public:
    // `debut`: "Insert into T (a, b, c)"; `ligne`: each column's place in a row, "?" for a
    // value the rows give (in their order), or a constant of the statement ("''", "0").
    // With `formesBornees`, a server's rows left over after the full statements go by powers
    // of two: a connection that writes many lots keeps a few prepared shapes, not one more
    // each lot (tens of megabytes over a few connections), for a few more statements.
    InsertionMultiple(Database& db, const QString& debut, const QStringList& ligne, bool formesBornees = false);
    // Writes the rows; `cles` (when given) takes each row's key, in order. False when the
    // base failed (some rows may be written: the caller's transaction goes back).
    bool ecrire(const QList<QVariantList>& lignes, QList<qint64>* cles = nullptr);
    // Whether a statement's rows get consecutive keys on this base (asked once a connection
    // object).
    static bool clesConsecutives(Database& db);

private:
    Database& db_;
    QString debut_;
    QString ligne_;  // "(?, '', ?)"
    int colonnes_;   // the "?" of a row
    bool formesBornees_;
    // The statements of each number of rows and form of the base's statements, as the engine
    // runs them, and the form they are then given in.
    QHash<qsizetype, std::pair<QString, StatementForm>> textes_;
};

}
