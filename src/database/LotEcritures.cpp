#include "database/LotEcritures.h"

#include "database/Schema.h"
#include "database/SqlDialect.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace orv {

namespace {

// Values and rows a statement takes at most: on a server each statement is a round trip, and
// its rows are many (it takes 65,535 values); on the embedded base a longer statement costs
// more to prepare and to read again than it saves (it takes 32,766 values).
constexpr int kValeursParInstructionServeur = 20000;
constexpr int kLignesParInstructionServeur = 1000;
constexpr int kValeursParInstruction = 3000;
constexpr int kLignesParInstruction = 200;
// The bytes of a statement's values at most: well inside the smallest packet a server is
// commonly set to take (1 MB).
constexpr qsizetype kOctetsParInstruction = 512 * 1024;
// A server's keys a statement, a row each: as a union of one-row selects (every server), and as
// the rows of a JSON list (a server that has JSON_TABLE), which the server reads a third as
// dear; its text within the bytes a statement takes.
constexpr int kClesParInstruction = 1000;
constexpr int kClesParInstructionJson = 4000;
constexpr qsizetype kOctetsJson = 256 * 1024;
// The text of a server's key, long enough for the weights of a column's longest text (255
// characters); a result of unknown length is refused by the client's prepared reads.
const QString kTexteCle = QStringLiteral("cast(hex(weight_string(%1)) as char(8000))");
constexpr qsizetype kLongueurColonneServeur = 255;

}

ClesColonne::ClesColonne(Database& db, const QString& table, const QString& colonne)
    : db_(db), serveur_(db.isMySql()), colonne_(colonne), colonneTable_(colonne)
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
    valeurParametre_ = QStringLiteral("convert(? using %1) collate %2").arg(jeu, collation);
    expressionValeur_ = kTexteCle.arg(complete ? QStringLiteral("rtrim(t.v)") : QStringLiteral("t.v"));
    colonne_ = complete ? QStringLiteral("rtrim(%1)").arg(colonne) : colonne;
    if (db.hasJsonTable()) {
        // The list's texts as the column compares them, as a bound text would be.
        valeurJson_ = QStringLiteral("convert(t.v using %1) collate %2").arg(jeu, collation);
        expressionJson_ = kTexteCle.arg(complete ? QStringLiteral("rtrim(%1)").arg(valeurJson_) : valeurJson_);
    }
}

namespace {

// The JSON text of a list of texts.
void ajouterJson(QString& json, const QString& texte)
{
    json += json.isEmpty() ? QStringLiteral("[\"") : QStringLiteral(",\"");
    for (const QChar c : texte) {
        if (c == u'"' || c == u'\\') {
            json += u'\\';
            json += c;
        } else if (c.unicode() < 0x20) {
            json += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        } else {
            json += c;
        }
    }
    json += u'"';
}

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
    return clesServeur(textes, sortie, false, {}, {}, {});
}

bool ClesColonne::clesEtLignes(const QStringList& textes, QList<QByteArray>& sortie, const QString& table,
                               const QString& lues, bool sansVides, const LigneTrouvee& ligne)
{
    sortie.clear();
    return serveur_ && clesServeur(textes, sortie, sansVides, table, lues, ligne);
}

bool ClesColonne::clesServeur(const QStringList& textes, QList<QByteArray>& sortie, bool sansVides, const QString& table,
                              const QString& lues, const LigneTrouvee& ligne)
{
    if (!valide_)
        return false;
    // A text longer than the column holds equals none of its texts: its key is its own,
    // unlike any the server gives (those are hexadecimal). Each other text is asked once (a
    // lot's cards share first names, companies), one row each with its place: a row of many
    // columns makes the client lay out a buffer and a description for every column.
    QHash<QString, qsizetype> place;
    QStringList demandes;
    QList<qsizetype> deQui(textes.size(), -1);
    sortie.reserve(textes.size());
    for (qsizetype i = 0; i < textes.size(); ++i) {
        sortie << QByteArray();
        if (sansVides && textes[i].isEmpty())
            continue;
        if (textes[i].size() > kLongueurColonneServeur) {
            sortie[i] = '\x01' + textes[i].toUtf8();
            continue;
        }
        auto it = place.constFind(textes[i]);
        if (it == place.cend()) {
            it = place.insert(textes[i], demandes.size());
            demandes << textes[i];
        }
        deQui[i] = *it;
    }
    // The rows of `table` equal to each text, by a join on the column's own index.
    const QStringList colonnesLues = table.isEmpty() ? QStringList() : lues.split(u',');
    QString choix;
    static const QRegularExpression nomColonne(QStringLiteral("^\\w+$"));
    for (const QString& c : colonnesLues)
        choix += (nomColonne.match(c.trimmed()).hasMatch() ? QStringLiteral(", s.") : QStringLiteral(", ")) + c.trimmed();
    const QString jointure = table.isEmpty() ? QString() : QStringLiteral(" left join %1 s on s.%2 = t.v").arg(table, colonneTable_);
    QList<QByteArray> cles(demandes.size());
    QList<bool> vues(demandes.size(), false);
    const bool json = !valeurJson_.isEmpty();
    for (qsizetype debut = 0, n = 0; debut < demandes.size(); debut += n) {
        QString sql;
        QVariantList valeurs;
        if (json) {
            // The texts as the rows of one JSON list, numbered from 0.
            QString liste;
            for (n = 0; debut + n < demandes.size() && n < kClesParInstructionJson && liste.size() * 2 < kOctetsJson; ++n)
                ajouterJson(liste, demandes[debut + n]);
            liste += u']';
            valeurs << liste;
            const QString jointureJson =
                table.isEmpty() ? QString() : QStringLiteral(" left join %1 s on s.%2 = %3").arg(table, colonneTable_, valeurJson_);
            sql = QStringLiteral("select t.i - 1, %1%2 from json_table(?, '$[*]' columns(i for ordinality, v varchar(%3) "
                                 "character set utf8mb4 path '$')) t%4")
                      .arg(expressionJson_, choix)
                      .arg(kLongueurColonneServeur)
                      .arg(jointureJson);
        } else {
            n = qMin<qsizetype>(kClesParInstruction, demandes.size() - debut);
            QString valeursSql;
            valeurs.reserve(n);
            for (qsizetype i = 0; i < n; ++i) {
                valeursSql += i ? QStringLiteral(" union all select %1, ").arg(i) : QStringLiteral("select 0 as i, ");
                valeursSql += valeurParametre_;
                if (!i)
                    valeursSql += QStringLiteral(" as v");
                valeurs << demandes[debut + i];
            }
            sql = QStringLiteral("select t.i, %1%2 from (%3) t%4").arg(expressionValeur_, choix, valeursSql, jointure);
        }
        bool horsRang = false;
        const bool ok = db_.readRows(sql, valeurs, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
            const qsizetype i = c[0].toLongLong();
            if (qsizetype(c.size()) != 2 + colonnesLues.size() || i < 0 || i >= n || (table.isEmpty() && vues[debut + i])) {
                horsRang = true;
                return false;
            }
            if (!vues[debut + i]) {
                vues[debut + i] = true;
                // An empty key is a text the collation weighs as nothing: kept apart from "not asked".
                cles[debut + i] = c[1].isEmpty() ? QByteArray("") : c[1].toByteArray();
            }
            if (!table.isEmpty() && !c[2].isEmpty())
                ligne(cles[debut + i], c.subspan(2));
            return true;
        });
        if (!ok || horsRang || vues.mid(debut, n).contains(false)) {
            if (!db_.lastError().isError())
                db_.setLastError(DbError::make(1, QStringLiteral("Le serveur n'a pas donné la forme de comparaison des textes.")));
            return false;
        }
    }
    for (qsizetype i = 0; i < textes.size(); ++i)
        if (deQui[i] >= 0)
            sortie[i] = cles[deQui[i]];
    return true;
}

QString ClesColonne::expressionCle(const QString& table) const
{
    QString c = colonne_;
    if (!table.isEmpty())
        c = colonne_ == colonneTable_ ? table + colonneTable_ : QStringLiteral("rtrim(%1%2)").arg(table, colonneTable_);
    return serveur_ ? kTexteCle.arg(c) : c;
}

QByteArray ClesColonne::cleLue(QByteArrayView lu) const
{
    if (serveur_ || exact_)
        return lu.toByteArray();
    return QString::fromUtf8(lu).toCaseFolded().toUtf8();
}

InsertionMultiple::InsertionMultiple(Database& db, const QString& debut, const QStringList& ligne, bool formesBornees)
    : db_(db), debut_(debut), ligne_(u'(' + ligne.join(QStringLiteral(", ")) + u')'),
      colonnes_(qMax(1, int(ligne.count(QStringLiteral("?"))))), formesBornees_(formesBornees)
{
}

bool InsertionMultiple::ecrire(const QList<QVariantList>& lignes, QList<qint64>* cles)
{
    if (cles) {
        cles->clear();
        cles->reserve(lignes.size());
    }
    // On a server the rows a statement takes are as many as the lot's longest row leaves room
    // for.
    qsizetype parInstruction = qMax(1, qMin(kLignesParInstruction, kValeursParInstruction / colonnes_));
    if (db_.isMySql()) {
        qsizetype octetsLigne = 1;
        for (const QVariantList& l : lignes) {
            qsizetype o = 16;
            for (const QVariant& v : l)
                o += v.typeId() == QMetaType::QString ? 3 * static_cast<const QString*>(v.constData())->size() + 8 : 16;
            octetsLigne = qMax(octetsLigne, o);
        }
        // Halves of the longest, so that the lots of an import, whose longest rows differ a
        // little, keep the same few statements prepared.
        const qsizetype place = std::min<qsizetype>(kValeursParInstructionServeur / colonnes_, kOctetsParInstruction / octetsLigne);
        parInstruction = kLignesParInstructionServeur;
        while (parInstruction > 1 && parInstruction > place)
            parInstruction /= 2;
    }
    // Each text is rewritten for the engine once, not at each run: the rewriting reads the whole
    // text, a thousand rows of it.
    const StatementForm forme = db_.statementForm();
    for (qsizetype debut = 0, n = 0; debut < lignes.size(); debut += n) {
        n = qMin(parInstruction, lignes.size() - debut);
        if (formesBornees_ && db_.isMySql() && n < parInstruction)
            while (n & (n - 1))
                n &= n - 1;
        auto& [sql, formeSql] = textes_[n * 4 + qsizetype(forme)];
        if (sql.isEmpty()) {
            sql = debut_ + QStringLiteral(" values ") + ligne_;
            for (qsizetype i = 1; i < n; ++i)
                sql += QStringLiteral(", ") + ligne_;
            formeSql = forme;
            if (forme == StatementForm::Access) {
                RewrittenSql r = rewriteSqlWithParameters(sql, db_.engine());
                if (r.likeParameters.isEmpty()) {
                    sql = std::move(r.text);
                    formeSql = StatementForm::Native;
                }
            }
        }
        QVariantList valeurs;
        valeurs.reserve(n * colonnes_);
        for (qsizetype i = 0; i < n; ++i)
            valeurs += lignes[debut + i];
        if (!db_.execute(sql, valeurs, formeSql))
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
