#include "events/RappelsDonnes.h"

#include "database/Schema.h"

namespace orv {

namespace {

const QString kTable = QStringLiteral("RappelsDonnes");

QString genreTexte(GenreRappel g) { return g == GenreRappel::Immediat ? QStringLiteral("0") : QStringLiteral("15"); }

// The table a base made by an earlier version lacks, made as a new base has it.
bool creerTable(Database& db)
{
    const TableSpec* t = findTableSpec(kTable);
    if (!t)
        return false;
    const QString collation = db.isMySql() ? chooseMySqlCollation(db) : QString();
    for (const QString& sql : tableStatements(db.engine(), *t, collation))
        if (!db.execute(sql, {}, StatementForm::Native))
            return false;
    return true;
}

}

Reclamation reclamerRappel(Database& db, qint32 numEvenement, const QDateTime& echeance,
                           const QString& utilisateur, GenreRappel genre, const QDateTime& maintenant)
{
    const QString echeanceTexte = echeance.toString(QStringLiteral("yyyyMMddHHmm"));
    const QVariantList cle{numEvenement, echeanceTexte, utilisateur, genreTexte(genre)};
    // Written only when no copy wrote it before: the key decides, on one server as on a
    // cluster, where the second of two writes of the same row is refused.
    const QString insertion = (db.isMySql() ? QStringLiteral("INSERT IGNORE INTO ") : QStringLiteral("INSERT OR IGNORE INTO "))
                              + kTable
                              + QStringLiteral(" (NumEvenement, Echeance, Utilisateur, Genre, DateRappel) VALUES (?, ?, ?, ?, ?)");
    QVariantList valeurs = cle;
    valeurs << maintenant;
    for (int essai = 0; essai < 2; ++essai) {
        if (db.execute(insertion, valeurs, StatementForm::Native))
            return db.rowsAffected() > 0 ? Reclamation::Acquise : Reclamation::DejaDonnee;
        if (essai > 0 || db.hasTable(kTable) || !creerTable(db))
            break;
    }
    // A refused write may be the loser of two copies writing the row at once.
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kTable
                                     + QStringLiteral(" WHERE NumEvenement = ? AND Echeance = ? AND Utilisateur = ? AND Genre = ?"),
                                 cle, StatementForm::Native);
    db.clearError();
    return n.toInt() > 0 ? Reclamation::DejaDonnee : Reclamation::SansBase;
}

void oublierRappelsAnciens(Database& db, const QDateTime& avant)
{
    if (!db.execute(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE DateRappel < ?"), {avant},
                    StatementForm::Native))
        db.clearError();
}

}
