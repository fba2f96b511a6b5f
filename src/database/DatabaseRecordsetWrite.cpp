/*
 * Turns edits made on an open record set into INSERT, UPDATE or DELETE statements on the one table
 * its SELECT reads. The statement's text decides which table that is, and the answer is kept with
 * the record set. AddNew or Edit opens an edit, setValue fills a buffer in memory, and Update
 * converts the changed values by the schema and sends them. Delete acts at once on the current
 * row. After an UPDATE or DELETE succeeds, the rows held in memory are changed to match, without
 * running the SELECT again.
 */
#include "database/DatabaseState.h"

#include "database/Schema.h"
#include "database/SqlDate.h"
#include "shared/Helpers.h"
#include "shared/Montant.h"

namespace orv {

// ---------------------------------------------------------------------------------------
// Record sets: writing one table's rows (AddNew, Edit, Update, Delete).

namespace {

// Accepts letters and digits of any script and the underscore. An empty name fails, and so does a
// dotted one such as `base.table`, since the dot is refused.
bool isIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    return true;
}

// Doubles a backtick inside the name so that it cannot end the quoting early: a`b becomes `a``b`.
// SQLite and MySQL both read names quoted this way.
QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

// The one table a statement reads, when it reads only one and without grouping: the table
// that AddNew/Edit/Delete write. Empty otherwise.
QString singleTable(const QString& sql)
{
    // Words at the top level (outside literals and parentheses), folded.
    QStringList words;
    QString word;
    int depth = 0;
    // Ends the word being gathered. It does nothing when no word is under way, so separators in a
    // row add no empty words.
    auto flush = [&] {
        if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    };
    // For `SELECT Nom, COUNT(Num) FROM Fiches` the words are SELECT, Nom, a comma, COUNT, an
    // opening parenthesis, FROM and Fiches. What the parentheses hold is dropped, so a FROM or
    // JOIN in a subquery is not taken for the statement's own.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A literal leaves a lone quote mark as its word, so a keyword inside it is never seen. A
        // doubled quote, as in 'l''eau', reads as two literals side by side and hides its text
        // just as well. A literal that is not closed gives no table.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            flush();
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                return {};
            i = end;
            if (depth == 0)
                words << QStringLiteral("'");
            continue;
        }
        // The parenthesis itself stays as a word at the top level: the aggregate test below needs
        // it to tell a call to count from a column named count.
        if (c == QLatin1Char('(')) {
            flush();
            if (depth == 0)
                words << QStringLiteral("(");
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            flush();
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('`')
            || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('.')
            || c == QLatin1Char('*'))
            word += c;
        else {
            flush();
            if (c == QLatin1Char(','))
                words << QStringLiteral(",");
        }
    }
    flush();
    if (words.isEmpty() || words[0].compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return {};
    qsizetype from = -1;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        // DISTINCT may merge several rows of the table into one, so a row of the result no longer
        // stands for one row to write.
        if (w.compare(QLatin1String("distinct"), Qt::CaseInsensitive) == 0 && i == 1)
            return {};
        if (w.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0) {
            from = i;
            break;
        }
    }
    if (from < 0 || from + 1 >= words.size())
        return {};
    // A subquery after FROM leaves a parenthesis here, and a name in double quotes leaves a quote
    // mark. Neither passes isIdentifier, so both give no table.
    QString table = words[from + 1];
    table.remove(QLatin1Char('`'));
    table.remove(QLatin1Char('['));
    table.remove(QLatin1Char(']'));
    if (!isIdentifier(table))
        return {};
    static const char* const stops[] = {"where", "order", "limit", ";"};
    static const char* const refused[] = {"join", "inner", "left", "right", "cross", "union",
                                          "group", "having", "natural", ","};
    // In `SELECT * FROM Fiches f WHERE Num=1`, FROM is word 2, the alias is word 4 and WHERE, word
    // 5, ends the walk. A comma before the condition means a second table, while one after ORDER
    // BY is never reached.
    for (qsizetype i = from + 2; i < words.size(); ++i) {
        const QString& w = words[i];
        for (const char* r : refused)
            if (w.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                return {};
        bool stop = false;
        for (const char* s : stops)
            if (w.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
                stop = true;
        if (stop) {
            // Grouping after the condition also makes rows that are not the table's.
            for (qsizetype k = i + 1; k < words.size(); ++k)
                for (const char* r : {"group", "union", "having"})
                    if (words[k].compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                        return {};
            break;
        }
        if (i > from + 2)  // table and at most one alias
            return {};
    }
    // Aggregates in the select list make a row that is not the table's.
    for (qsizetype i = 1; i < from; ++i)
        for (const char* agg : {"count", "sum", "max", "min", "avg"})
            if (words[i].compare(QLatin1String(agg), Qt::CaseInsensitive) == 0 && i + 1 < from
                && words[i + 1] == QLatin1String("("))
                return {};
    return table;
}

// The value to write into a column of the schema: dates read as the French settings do,
// yes/no as 1/0, texts cut to the column's width.
bool columnValue(const QString& table, const QString& column, const QVariant& in, QVariant* out,
                 QString* why)
{
    // A column the schema does not describe, or a null, is handed on as it came, without any
    // conversion or check.
    const ColumnSpec* spec = findColumnSpec(table, column);
    *out = in;
    if (!spec || !in.isValid() || in.isNull())
        return true;
    switch (spec->kind) {
    case ColumnKind::DateTime:
        if (in.typeId() == QMetaType::QString) {
            const QString s = in.toString().trimmed();
            // A date field left blank is written as a null, not refused as a wrong date.
            if (s.isEmpty()) {
                *out = QVariant();
                return true;
            }
            // The stored form is tried before the regional one, so a date text that came from the
            // base is not read by the user's day and month order.
            QDateTime dt = parseSqliteDate(s);
            if (!dt.isValid())
                dt = readRegionalDateTime(s);
            if (!dt.isValid()) {
                *why = QStringLiteral("Valeur de date incorrecte pour %1 : %2").arg(column, s);
                return false;
            }
            *out = dt;
        }
        return true;
    case ColumnKind::YesNo:
        if (in.typeId() == QMetaType::QString) {
            // Text is true for -1, 1, true or vrai in either case; other text, the empty one
            // included, is false. A value that is not text is true when it is not zero, so -1
            // counts as yes.
            const QString s = in.toString().trimmed();
            *out = QVariant(s == QLatin1String("-1") || s == QLatin1String("1")
                            || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || s.compare(QLatin1String("vrai"), Qt::CaseInsensitive) == 0);
        } else {
            *out = QVariant(in.toLongLong() != 0 || in.toBool());
        }
        return true;
    case ColumnKind::Decimal:
        // A rate or a quantity typed in a field: read by the amounts' rules, to the thousandth.
        if (in.typeId() == QMetaType::QString) {
            const DecimalLu d = lireDecimal(in.toString(), 3);
            if (chiffresEntiers(d) > 6) {
                *why = QStringLiteral("Nombre hors limites pour %1 : %2").arg(column, in.toString());
                return false;
            }
            *out = texteDecimal(d);
        }
        return true;
    case ColumnKind::Money: {
        // An amount goes to the base as its exact text: a DECIMAL column keeps it to the cent,
        // a REAL one reads the nearest binary value of the same decimal.
        const std::optional<Montant> m = Montant::lireBase(in);
        // An amount that cannot be read is refused with a message rather than written as zero or
        // null.
        if (!m) {
            *why = QStringLiteral("Montant hors limites pour %1 : %2").arg(column, in.toString());
            return false;
        }
        *out = m->texteSql();
        return true;
    }
    case ColumnKind::Text:
        if (spec->width > 0) {
            const QString s = in.toString();
            // With a width of 10, a text of 12 characters keeps its first 10 and no error is
            // raised. The length counts UTF-16 units, not bytes.
            if (s.size() > spec->width)
                *out = s.left(spec->width);
        }
        return true;
    default:
        return true;
    }
}

}

bool Recordset::isUpdatable()
{
    if (!isOpen() || (d_->options & ReadOnly) || !d_->conn)
        return false;
    // The statement's text does not change while the set is open, so the table is looked for once.
    // A set found not updatable keeps its empty table name and answers false from then on.
    if (!d_->tableChecked) {
        d_->tableChecked = true;
        Database db(d_->conn);
        const QString table = singleTable(d_->engineSql);
        d_->table = table.isEmpty() ? QString() : db.tableSpelling(table);
        if (!d_->table.isEmpty()) {
            const QString folded = d_->table.toLower();
            // The column list is kept on the connection under the table's lower-case name, so
            // other record sets on the same table reuse it. Update and Delete read it from there,
            // which is why this must have run before them.
            auto it = d_->conn->tableColumns.find(folded);
            if (it == d_->conn->tableColumns.end()) {
                QStringList cols;
                const QSqlRecord rec = d_->conn->db.record(d_->table);
                for (int i = 0; i < rec.count(); ++i)
                    cols << rec.fieldName(i);
                it = d_->conn->tableColumns.insert(folded, cols);
            }
            const QStringList& cols = it.value();
            bool hasNum = false;
            for (const QString& c : cols)
                if (c.compare(QLatin1String("Num"), Qt::CaseInsensitive) == 0)
                    hasNum = true;
            // A column named Num counts as the key unless the schema gives it another kind. When
            // the SELECT does not return Num, keyField stays negative and rows are found by their
            // values instead.
            const ColumnSpec* spec = findColumnSpec(d_->table, u"Num");
            if (hasNum && (spec ? spec->kind == ColumnKind::Key : true))
                d_->keyField = fieldIndex(QStringLiteral("Num"));
        }
    }
    return !d_->table.isEmpty();
}

namespace {
// AddNew, Edit and Delete refuse a record set that cannot be changed, with the error that
// tells why (closed, or a statement that is not one table's rows).
bool updatableOrError(Recordset& rs, RecordsetData* d)
{
    if (rs.isUpdatable())
        return true;
    if (d)
        d->setError(rs.isOpen() ? DbErr::NotUpdatable : DbErr::ObjectClosed);
    return false;
}
}

// Starts with no value marked as changed, so columns the caller never sets are left out of the
// INSERT and take the table's defaults. An edit already under way is dropped.
bool Recordset::AddNew()
{
    if (!updatableOrError(*this, d_.get()))
        return false;
    d_->mode = RecordsetData::Adding;
    d_->editValues = QList<QVariant>(d_->names.size());
    d_->changed = QList<bool>(d_->names.size(), false);
    return true;
}

// Copies the current row into the edit buffer. Row numbers count from the start of the result
// while `rows` begins at `base`: with base 100 and pos 103, the row is rows[3].
bool Recordset::Edit()
{
    if (!updatableOrError(*this, d_.get()))
        return false;
    if (!d_->hasCurrentRow()) {
        d_->setError(DbErr::NoCurrentRecord);
        return false;
    }
    d_->mode = RecordsetData::Editing;
    d_->editValues = d_->rowValues(d_->pos - d_->base);
    d_->changed = QList<bool>(d_->names.size(), false);
    return true;
}

// Touches the buffer alone: conversion and checks wait for Update, so a wrong date is not reported
// here. Setting a field twice keeps the last value.
bool Recordset::setValue(const QString& name, const QVariant& value)
{
    if (!isOpen()) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return false;
    }
    if (d_->mode == RecordsetData::None) {
        d_->setError(3020, QStringLiteral("Mise à jour sans AddNew ni Edit."));
        return false;
    }
    const int i = fieldIndex(name);
    if (i < 0) {
        d_->setError(DbErr::ItemNotFound,
                     QStringLiteral("Champ introuvable dans cette collection : %1").arg(name));
        return false;
    }
    d_->editValues[i] = value;
    d_->changed[i] = true;
    return true;
}

// The buffer is left as it is, since the next AddNew or Edit fills it anew before anything can
// read it.
void Recordset::CancelUpdate()
{
    if (d_)
        d_->mode = RecordsetData::None;
}

// Writes the fields marked as changed, then ends the edit. On any failure the mode stays as it
// was, so the caller can correct a value and call Update again, or give up with CancelUpdate.
bool Recordset::Update()
{
    if (!isOpen()) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return false;
    }
    if (d_->mode == RecordsetData::None) {
        d_->setError(3020, QStringLiteral("Mise à jour sans AddNew ni Edit."));
        return false;
    }
    Database db(d_->conn);
    const Engine engine = d_->conn->engine;
    const QStringList& tableCols = d_->conn->tableColumns.value(d_->table.toLower());
    auto isColumn = [&](const QString& n) {
        for (const QString& c : tableCols)
            if (c.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    QStringList cols;
    QVariantList values;
    for (int i = 0; i < d_->names.size(); ++i) {
        if (!d_->changed[i])
            continue;
        // A field of the result that is not a column of the table, such as a computed one or an
        // alias, can be read but has nowhere to be written.
        if (!isColumn(d_->names[i])) {
            d_->setError(3164, QStringLiteral("Le champ %1 ne peut pas être mis à jour.")
                                   .arg(d_->names[i]));
            return false;
        }
        QVariant v;
        QString why;
        if (!columnValue(d_->table, d_->names[i], d_->editValues[i], &v, &why)) {
            d_->setError(DbErr::TypeMismatch, why);
            return false;
        }
        // The converted value replaces the typed one, so the row kept in memory later shows what
        // was sent, for instance a text already cut to its width.
        d_->editValues[i] = v;
        cols << quoteName(d_->names[i]);
        values << v;
    }
    const QString table = quoteName(d_->table);

    if (d_->mode == RecordsetData::Adding) {
        QString sql;
        // An INSERT without any column is written differently by the two engines.
        if (cols.isEmpty()) {
            sql = engine == Engine::SQLite ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                           : QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table);
        } else {
            QString marks;
            marks.reserve(cols.size() * 2);
            for (qsizetype i = 0; i < cols.size(); ++i)
                marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QLatin1Char(',')), marks);
        }
        if (!db.execute(sql, values, StatementForm::Native)) {
            // The failure is copied from the connection because execute reports it there, while
            // callers read the record set's own error.
            d_->error = db.lastError();
            return false;
        }
        // The new row is not added to the rows in memory, and the current position does not move.
        d_->lastInsertId = db.lastInsertId();
        d_->mode = RecordsetData::None;
        return true;
    }

    // Editing: nothing changed is nothing to write.
    if (cols.isEmpty()) {
        d_->mode = RecordsetData::None;
        return true;
    }
    QString set;
    for (qsizetype i = 0; i < cols.size(); ++i)
        set += (i ? QStringLiteral(",") : QString()) + cols[i] + QStringLiteral("=?");
    // Taken before the row in memory is changed: the WHERE must hold the values the base still
    // has. An edit that changes Num itself therefore finds its row by the old number.
    const QList<QVariant> original = d_->rowValues(d_->pos - d_->base);
    QString sql;
    if (d_->keyField >= 0) {
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE `Num`=?").arg(table, set);
        // The key goes last because markers are bound in order: those of SET first, then the one
        // of WHERE.
        values << original[d_->keyField];
    } else {
        // Tables without a key: the row that holds the same values.
        QStringList match;
        for (int i = 0; i < d_->names.size(); ++i) {
            if (!isColumn(d_->names[i]))
                continue;
            // `IS` and `<=>` hold between two nulls, where `=` would not, so a row with empty
            // columns is still found.
            match << quoteName(d_->names[i])
                         + (engine == Engine::SQLite ? QStringLiteral(" IS ?")
                                                     : QStringLiteral(" <=> ?"));
            values << original[i];
        }
        const QString where = match.join(QStringLiteral(" AND "));
        // Several rows may hold the same values, and one alone must change. MySQL takes a LIMIT on
        // the UPDATE itself; SQLite has it only as a build option, so there a subquery picks a
        // single rowid.
        sql = engine == Engine::SQLite
                  ? QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 WHERE %3 "
                                   "LIMIT 1)")
                        .arg(table, set, where)
                  : QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1").arg(table, set, where);
    }
    if (!db.execute(sql, values, StatementForm::Native)) {
        d_->error = db.lastError();
        return false;
    }
    // The row read back shows the values written.
    StoredRow& stored = d_->rows[d_->pos - d_->base];
    stored.values = original;
    // The cells and bytes are the row as SQLite gave it, with the old values. They are emptied so
    // that `values` alone describes the row from here on.
    stored.cells.clear();
    stored.bytes.clear();
    QList<QVariant>& row = stored.values;
    for (int i = 0; i < d_->names.size(); ++i) {
        if (!d_->changed[i])
            continue;
        const QVariant& v = d_->editValues[i];
        // A null QString is shown as an empty text, while a value without a type, such as a blank
        // date, stays null.
        row[i] = v.typeId() == QMetaType::QString && v.toString().isNull()
                     ? QVariant(QString(QLatin1String("")))
                     : v;
    }
    d_->mode = RecordsetData::None;
    return true;
}

// Removes the current row from the table, then from memory, in that order, so a refused DELETE
// leaves the set unchanged. The row is found as in Update: by Num, or else by the values of the
// table's columns, one row at most.
bool Recordset::Delete()
{
    if (!updatableOrError(*this, d_.get()))
        return false;
    if (!d_->hasCurrentRow()) {
        d_->setError(DbErr::NoCurrentRecord);
        return false;
    }
    Database db(d_->conn);
    const Engine engine = d_->conn->engine;
    const QString table = quoteName(d_->table);
    const QList<QVariant> original = d_->rowValues(d_->pos - d_->base);
    QString sql;
    QVariantList values;
    if (d_->keyField >= 0) {
        sql = QStringLiteral("DELETE FROM %1 WHERE `Num`=?").arg(table);
        values << original[d_->keyField];
    } else {
        const QStringList& tableCols = d_->conn->tableColumns.value(d_->table.toLower());
        QStringList match;
        for (int i = 0; i < d_->names.size(); ++i) {
            bool column = false;
            for (const QString& c : tableCols)
                column = column || c.compare(d_->names[i], Qt::CaseInsensitive) == 0;
            if (!column)
                continue;
            match << quoteName(d_->names[i])
                         + (engine == Engine::SQLite ? QStringLiteral(" IS ?")
                                                     : QStringLiteral(" <=> ?"));
            values << original[i];
        }
        const QString where = match.join(QStringLiteral(" AND "));
        sql = engine == Engine::SQLite
                  ? QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 "
                                   "LIMIT 1)")
                        .arg(table, where)
                  : QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(table, where);
    }
    if (!db.execute(sql, values, StatementForm::Native)) {
        d_->error = db.lastError();
        return false;
    }
    // The rows behind slide down by one: with base 0 and pos 2 of 5 rows, the old row 3 is now at
    // pos 2. `afterDelete` keeps it from passing for the current row, so a second Delete or an
    // Edit straight away is refused.
    d_->rows.erase(d_->rows.begin() + (d_->pos - d_->base));
    d_->afterDelete = true;
    // When the deleted row was the last one read, one more is fetched, so that the end of the set
    // is judged on whether another row exists.
    if (d_->pos >= d_->fetchedEnd())
        d_->fetchOne();
    return true;
}

// Keeps the number from this set's last successful AddNew, whatever other statements the
// connection has run since. It is 0 before the first one.
qint64 Recordset::lastInsertId() const { return d_ ? d_->lastInsertId : 0; }

DbError Recordset::error() const
{
    return d_ ? d_->error : DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
}

Database Recordset::database() const { return d_ ? Database(d_->conn) : Database(); }

}
