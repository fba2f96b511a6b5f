#include "database/LotEcritures.h"

#include "database/Schema.h"

#include <QHash>

namespace orv {

namespace {

// Values a statement binds at most here (the embedded base takes 32,766, a server 65,535).
constexpr int kValeursParInstruction = 3000;
constexpr int kLignesParInstruction = 200;
// A server's keys a statement: the client keeps a buffer of the longest key for each.
constexpr int kClesParInstruction = 100;
// The text of a server's key, long enough for the weights of a column's longest text (255
// characters); a result of unknown length is refused by the client's prepared reads.
const QString kTexteCle = QStringLiteral("cast(hex(weight_string(%1)) as char(8000))");
constexpr qsizetype kLongueurColonneServeur = 255;

}

ClesColonne::ClesColonne(Database& db, const QString& table, const QString& colonne)
    : db_(db), serveur_(db.isMySql()), colonne_(colonne)
{
    if (!serveur_) {
        const ColumnSpec* c = findColumnSpec(table, colonne);
        exact_ = c && c->exact;
        return;
    }
    const QString collation = db.columnCollation(table, colonne);
    if (collation.isEmpty()) {
        valide_ = false;
        return;
    }
    // A collation that pads compares "a" and "a " as equal: their weights differ by the blank.
    const bool complete = !collation.contains(QLatin1String("nopad"), Qt::CaseInsensitive);
    const QString jeu = collation.section(u'_', 0, 0);
    expressionParametre_ = kTexteCle.arg(QStringLiteral("convert(%1 using %2) collate %3")
                                             .arg(complete ? QStringLiteral("rtrim(?)") : QStringLiteral("?"), jeu, collation));
    colonne_ = complete ? QStringLiteral("rtrim(%1)").arg(colonne) : colonne;
}

bool ClesColonne::cles(const QStringList& textes, QList<QByteArray>& sortie)
{
    sortie.clear();
    sortie.reserve(textes.size());
    if (!serveur_) {
        // The engine's NOCASE compares the letters folded one by one (accents set aside only
        // for the order), so equal texts are those whose folded letters are the same.
        for (const QString& t : textes)
            sortie << (exact_ ? t.toUtf8() : t.toCaseFolded().toUtf8());
        return true;
    }
    if (!valide_)
        return false;
    // A text longer than the column holds equals none of its texts: its key is its own,
    // unlike any the server gives (those are hexadecimal).
    QList<qsizetype> demandes;
    for (qsizetype i = 0; i < textes.size(); ++i) {
        sortie << QByteArray();
        if (textes[i].size() > kLongueurColonneServeur)
            sortie[i] = '\x01' + textes[i].toUtf8();
        else
            demandes << i;
    }
    for (qsizetype debut = 0; debut < demandes.size(); debut += kClesParInstruction) {
        const qsizetype n = qMin<qsizetype>(kClesParInstruction, demandes.size() - debut);
        QString sql = QStringLiteral("select ");
        QVariantList valeurs;
        valeurs.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            if (i)
                sql += u',';
            sql += expressionParametre_;
            valeurs << textes[demandes[debut + i]];
        }
        qsizetype lues = 0;
        const bool ok = db_.readRows(sql, valeurs, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
            for (const QByteArrayView v : c)
                if (lues < n)
                    sortie[demandes[debut + lues++]] = v.toByteArray();
            return false;
        });
        if (!ok || lues != n) {
            if (!db_.lastError().isError())
                db_.setLastError(DbError::make(1, QStringLiteral("Le serveur n'a pas donné la forme de comparaison des textes.")));
            return false;
        }
    }
    return true;
}

QString ClesColonne::expressionCle() const
{
    return serveur_ ? kTexteCle.arg(colonne_) : colonne_;
}

QByteArray ClesColonne::cleLue(QByteArrayView lu) const
{
    if (serveur_ || exact_)
        return lu.toByteArray();
    return QString::fromUtf8(lu).toCaseFolded().toUtf8();
}

InsertionMultiple::InsertionMultiple(Database& db, const QString& debut, const QStringList& ligne)
    : db_(db), debut_(debut), ligne_(u'(' + ligne.join(QStringLiteral(", ")) + u')'),
      colonnes_(qMax(1, int(ligne.count(QStringLiteral("?")))))
{
}

bool InsertionMultiple::ecrire(const QList<QVariantList>& lignes, QList<qint64>* cles)
{
    if (cles) {
        cles->clear();
        cles->reserve(lignes.size());
    }
    const qsizetype parInstruction = qMax(1, qMin(kLignesParInstruction, kValeursParInstruction / colonnes_));
    QHash<qsizetype, QString> textes;  // by number of rows: a lot has two at most
    for (qsizetype debut = 0; debut < lignes.size(); debut += parInstruction) {
        const qsizetype n = qMin(parInstruction, lignes.size() - debut);
        QString& sql = textes[n];
        if (sql.isEmpty()) {
            sql = debut_ + QStringLiteral(" values ") + ligne_;
            for (qsizetype i = 1; i < n; ++i)
                sql += QStringLiteral(", ") + ligne_;
        }
        QVariantList valeurs;
        valeurs.reserve(n * colonnes_);
        for (qsizetype i = 0; i < n; ++i)
            valeurs += lignes[debut + i];
        if (!db_.execute(sql, valeurs))
            return false;
        if (cles) {
            // The embedded base gives the last row's key, a server the first one's.
            const qint64 premiere = db_.isMySql() ? db_.lastInsertId() : db_.lastInsertId() - (n - 1);
            for (qsizetype i = 0; i < n; ++i)
                *cles << premiere + i;
        }
    }
    return true;
}

bool InsertionMultiple::clesConsecutives(Database& db)
{
    if (!db.isMySql())
        return true;
    bool consecutives = false;
    db.readRows(QStringLiteral("select @@innodb_autoinc_lock_mode, @@auto_increment_increment"), {}, StatementForm::Native,
                [&](std::span<const QByteArrayView> c) {
                    consecutives = c[0].toInt() <= 1 && c[1].toInt() == 1;
                    return false;
                });
    db.clearError();
    return consecutives;
}

}
