#include "database/Database.h"

#include <QSqlField>
#include <QStringEncoder>

#include "database/DatabaseState.h"
#include "database/SqlDialect.h"

#include <array>
#include <charconv>

namespace orv {

using namespace dbimpl;

namespace {

// A whole number's decimal text, written into `buffer`.
template <typename N>
QByteArrayView writeNumber(std::array<char, 24>& buffer, N n)
{
    char* b = buffer.data();
    return QByteArrayView(b, std::to_chars(b, b + buffer.size(), n).ptr - b);
}

// The most values, and the most bytes of texts and blobs, a write sends written into its text.
// Beyond them the prepared form is the cheaper: a CV's row with its text written in cost the
// server more than the exchange it saved.
constexpr qsizetype kValeursEcritesEnTexte = 100;
constexpr qsizetype kOctetsEcritsEnTexte = 1024;

// CREATE, ALTER and DROP change the tables that the connection has listed.
bool changesSchema(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 6);
    return head.startsWith(u"create", Qt::CaseInsensitive) || head.startsWith(u"alter", Qt::CaseInsensitive)
           || head.startsWith(u"drop", Qt::CaseInsensitive);
}

// The rows of a server's result handed to `row` as texts, until it says stop.
void handRows(QSqlQuery& q, const Database::RowTexts& row)
{
    const int n = q.record().count();
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    // A whole number is written out in place and a text encoded into its column's buffer, kept
    // from row to row: the same bytes as the value's own text, without a text and a byte array
    // made for every cell.
    std::vector<std::array<char, 24>> digits(static_cast<size_t>(n));
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QVarLengthArray<QByteArrayView, 8> cells(n);
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            QByteArray& text = texts[size_t(i)];
            if (v.isNull()) {
                cells[i] = QByteArrayView();
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QString: {
                const QString& s = *static_cast<const QString*>(v.constData());
                if (s.isNull()) {
                    cells[i] = QByteArrayView();
                    break;
                }
                if (text.size() < s.size() * 3)
                    text.resize(s.size() * 3);
                char* out = text.data();
                cells[i] = QByteArrayView(out, utf8.appendToBuffer(out, s) - out);
                break;
            }
            case QMetaType::Int:
                cells[i] = writeNumber(digits[size_t(i)], *static_cast<const int*>(v.constData()));
                break;
            case QMetaType::UInt:
                cells[i] = writeNumber(digits[size_t(i)], *static_cast<const uint*>(v.constData()));
                break;
            case QMetaType::LongLong:
                cells[i] = writeNumber(digits[size_t(i)], *static_cast<const qlonglong*>(v.constData()));
                break;
            case QMetaType::ULongLong:
                cells[i] = writeNumber(digits[size_t(i)], *static_cast<const qulonglong*>(v.constData()));
                break;
            default:
                // Bytes come as they are (a binary column, or a text cast to one: no conversion).
                text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                cells[i] = text;
            }
        }
        if (!row(std::span<const QByteArrayView>(cells.constData(), size_t(cells.size()))))
            break;
    }
}

EngineStatement engineStatement(Engine engine, const QString& sql, const QVariantList& values,
                                StatementForm form)
{
    EngineStatement s;
    s.values.reserve(values.size());
    if (form == StatementForm::Access && !values.isEmpty()) {
        RewrittenSql r = rewriteSqlWithParameters(sql, engine);
        s.text = std::move(r.text);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (r.likeParameters.contains(int(i)) && values[i].typeId() == QMetaType::QString)
                s.values << QVariant(likeParameter(values[i].toString(), engine));
            else
                s.values << boundValue(values[i], engine);
        }
        return s;
    }
    switch (form) {
    case StatementForm::Access:
        s.text = rewriteSql(sql, engine);
        break;
    case StatementForm::MySql:
        s.text = rewriteMySqlForm(sql, engine);
        break;
    case StatementForm::Native:
        s.text = sql;
        break;
    }
    for (const QVariant& v : values)
        s.values << boundValue(v, engine);
    return s;
}

}

// ---------------------------------------------------------------------------------------
// Statements, transactions, errors and the list of tables.

bool Database::execute(const QString& sql, const QVariantList& values)
{
    return execute(sql, values, statementForm());
}

bool Database::execute(const QString& sql, const QVariantList& values, StatementForm form)
{
    if (!isOpen()) {
        if (d_)
            d_->error = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return false;
    }
    d_->error = {};
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    const TransactionStep step = transactionStepOf(s.text);
    switch (d_->beforeStatement(step)) {
    case StatementGate::Refuse:
        return false;
    case StatementGate::Done:
        return true;
    case StatementGate::Run:
        break;
    }
    const bool ok = executeNow(s);
    d_->afterStatement(step, ok);
    return ok;
}

bool Database::executeNow(const EngineStatement& s)
{
    d_->touch();
    if (changesSchema(s.text)) {
        d_->tablesKnown = false;
        d_->tableColumns.clear();
        d_->columnsFound.clear();
        d_->columnCollations.clear();
        // A prepared read keeps the columns its table had when it was prepared.
        d_->clearReads();
    }

    if (d_->engine == Engine::SQLite && d_->handle) {
        // Statements run again and again (inserts in a loop) keep their prepared form.
        sqlite3_stmt* st = d_->sqlitePrepared.value(s.text, nullptr);
        if (!st) {
            if (d_->sqlitePrepared.size() >= kPreparedCacheSize)
                d_->clearPrepared();
            const QByteArray utf8 = s.text.toUtf8();
            if (sqlite3_prepare_v3(d_->handle, utf8.constData(), int(utf8.size()),
                                   SQLITE_PREPARE_PERSISTENT, &st, nullptr)
                != SQLITE_OK) {
                d_->setSqliteError();
                sqlite3_finalize(st);
                return false;
            }
            if (!st)  // nothing but blanks or a comment
                return true;
            d_->sqlitePrepared.insert(s.text, st);
        }
        int rc = bindSqlite(st, s.values);
        if (rc == SQLITE_OK) {
            do
                rc = sqlite3_step(st);
            while (rc == SQLITE_ROW);
        }
        if (rc != SQLITE_DONE) {
            d_->noteError(rc == SQLITE_RANGE
                              ? DbError::make(DbErr::SyntaxError,
                                              QStringLiteral("Nombre de valeurs différent du nombre de "
                                                             "paramètres de la requête."))
                              : ConnectionData::sqliteError(d_->handle));
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return false;
        }
        d_->rowsAffected = sqlite3_changes(d_->handle);
        d_->lastInsertId = sqlite3_last_insert_rowid(d_->handle);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return true;
    }

    // A write with a few short values crosses once with its values written in; a prepared one
    // twice (reset, run). A batch of many rows, or a long value, keeps the prepared form: the
    // server parses it once, and its values cross as they are rather than as twice their bytes.
    EngineStatement ecrite;
    const EngineStatement* t = &s;
    if (!s.values.isEmpty() && s.values.size() <= kValeursEcritesEnTexte) {
        qsizetype octets = 0;
        for (const QVariant& v : s.values)
            if (v.typeId() == QMetaType::QString)
                octets += v.toString().size() * 3;
            else if (v.typeId() == QMetaType::QByteArray)
                octets += v.toByteArray().size();
        if (octets <= kOctetsEcritsEnTexte)
            if (QString text = mysqlTextWithValues(s.text, s.values); !text.isNull()) {
                ecrite.text = std::move(text);
                t = &ecrite;
            }
    }
    if (t->values.isEmpty()) {
        QSqlQuery q(d_->db);
        if (!q.exec(t->text)) {
            d_->setError(q.lastError());
            return false;
        }
        d_->rowsAffected = q.numRowsAffected();
        const QVariant id = q.lastInsertId();
        if (id.isValid())
            d_->lastInsertId = id.toLongLong();
        return true;
    }
    auto it = d_->prepared.find(s.text);
    if (it == d_->prepared.end()) {
        if (d_->prepared.size() >= kPreparedCacheSize)
            d_->prepared.clear();
        QSqlQuery q(d_->db);
        if (!q.prepare(s.text)) {
            d_->setError(q.lastError());
            return false;
        }
        it = d_->prepared.insert(s.text, q);
    }
    QSqlQuery& q = it.value();
    for (qsizetype i = 0; i < s.values.size(); ++i)
        q.bindValue(int(i), s.values[i]);
    if (!q.exec()) {
        d_->setError(q.lastError());
        // A failed statement is prepared again next time (the schema may have changed).
        d_->prepared.erase(it);
        return false;
    }
    d_->rowsAffected = q.numRowsAffected();
    const QVariant id = q.lastInsertId();
    if (id.isValid())
        d_->lastInsertId = id.toLongLong();
    q.finish();
    return true;
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& values, int options)
{
    return openRecordset(sql, values, options, statementForm());
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& values, int options,
                                  StatementForm form)
{
    auto r = std::make_shared<RecordsetData>();
    r->options = options;
    if (!isOpen()) {
        r->setError(DbErr::ObjectClosed);
        if (d_)
            d_->error = r->error;
        return Recordset(r);
    }
    r->conn = d_;
    d_->error = {};
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    const TransactionStep step = transactionStepOf(s.text);
    if (d_->beforeStatement(step) != StatementGate::Run) {
        r->conn.reset();
        r->error = d_->error;
        return Recordset(r);
    }
    Recordset rs = openRecordsetNow(r, s);
    d_->afterStatement(step, !rs.error().isError());
    return rs;
}

Recordset Database::openRecordsetNow(const std::shared_ptr<RecordsetData>& r, EngineStatement& s)
{
    const int options = r->options;
    r->engineSql = s.text;
    d_->touch();

    if (d_->engine == Engine::SQLite && d_->handle) {
        // Look-ups run again and again with other values keep their prepared statement.
        const bool lecture = !s.values.isEmpty();
        auto it = lecture ? d_->sqliteReads.find(s.text) : d_->sqliteReads.end();
        if (it != d_->sqliteReads.end()) {
            r->stmt = it.value();
            d_->sqliteReads.erase(it);
        } else {
            const QByteArray utf8 = s.text.toUtf8();
            if (sqlite3_prepare_v3(d_->handle, utf8.constData(), int(utf8.size()),
                                   lecture ? SQLITE_PREPARE_PERSISTENT : 0, &r->stmt, nullptr)
                != SQLITE_OK)
                sqlite3_finalize(std::exchange(r->stmt, nullptr));
        }
        if (r->stmt && lecture)
            r->readKey = s.text;
        if (!r->stmt) {
            r->error = ConnectionData::sqliteError(d_->handle);
            if (!r->error.isError())  // an empty statement
                r->error = DbError::make(DbErr::SyntaxError, dbErrorText(DbErr::SyntaxError));
            r->finishStatement();
            d_->error = r->error;
            return Recordset(r);
        }
        r->bound = std::move(s.values);
        const int rc = bindSqlite(r->stmt, r->bound);
        if (rc != SQLITE_OK) {
            r->error = DbError::make(DbErr::SyntaxError,
                                     QStringLiteral("Nombre de valeurs différent du nombre de "
                                                    "paramètres de la requête."));
            r->finishStatement();
            d_->error = r->error;
            return Recordset(r);
        }
        // A look-up run again finds its columns as it left them, unless SQLite prepared the
        // statement again meanwhile.
        const int reprepares = sqlite3_stmt_status(r->stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
        const auto known = lecture ? d_->sqliteColumns.constFind(r->stmt) : d_->sqliteColumns.constEnd();
        if (known != d_->sqliteColumns.constEnd() && known->reprepares == reprepares) {
            r->names = known->names;
            r->kinds = known->kinds;
            r->nullTypes = known->nullTypes;
        } else {
            const int n = sqlite3_column_count(r->stmt);
            r->names.reserve(n);
            for (int i = 0; i < n; ++i)
                r->names << QString::fromUtf8(sqlite3_column_name(r->stmt, i));
            sqliteKinds(r->stmt, &r->kinds, &r->nullTypes);
            if (lecture)
                d_->sqliteColumns.insert(r->stmt, {reprepares, r->names, r->kinds, r->nullTypes});
        }
        r->active = true;
    } else {
        auto newQuery = [&] {
            r->query = QSqlQuery(d_->db);
            r->query.setForwardOnly(true);
            if (options & ExactDecimals)
                r->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        };
        bool ok;
        // A read with its values written in crosses once; a prepared one twice (reset, run).
        if (!s.values.isEmpty())
            if (QString text = mysqlTextWithValues(s.text, s.values); !text.isNull()) {
                s.text = std::move(text);
                s.values.clear();
            }
        if (s.values.isEmpty()) {
            newQuery();
            ok = execCarrying(r->query, s.text);
        } else {
            // Look-ups run again and again with other values keep their prepared statement.
            const QString key = ((options & ExactDecimals) ? QStringLiteral("D:") : QStringLiteral("P:")) + s.text;
            auto run = [&] {
                for (qsizetype i = 0; i < s.values.size(); ++i)
                    r->query.bindValue(int(i), s.values[i]);
                return r->query.exec();
            };
            auto it = d_->preparedReads.find(key);
            const bool reused = it != d_->preparedReads.end();
            if (reused) {
                r->query = std::move(it.value());
                d_->preparedReads.erase(it);
                ok = run();
                // The server asks for a statement prepared before a change of its tables to
                // be prepared again: it is, once.
                const QString code = r->query.lastError().nativeErrorCode();
                if (!ok && (code == QLatin1String("2057") || code == QLatin1String("1243")
                            || code == QLatin1String("1615"))) {
                    newQuery();
                    ok = r->query.prepare(s.text) && run();
                }
            } else {
                newQuery();
                ok = r->query.prepare(s.text) && run();
            }
            if (ok)
                r->readKey = key;
        }
        if (!ok) {
            r->error = mapSqlError(d_->engine, r->query.lastError());
            d_->noteError(r->error);
            r->query = QSqlQuery();
            return Recordset(r);
        }
        const QSqlRecord rec = r->query.record();
        r->names.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r->names << rec.fieldName(i);
        r->kinds = mysqlKinds(rec);
        r->fieldTypes.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r->fieldTypes << rec.field(i).metaType();
        r->active = r->query.isSelect();
        if (!r->active)
            r->releaseQuery();
    }
    r->open = true;
    d_->recordsets << r.get();
    // SQLite keeps a read snapshot for the whole connection while a statement is not
    // finished: reading small results to their end at once lets the connection see the
    // other programs' writes again. A forward-only set (large contents) reads one row ahead.
    const int ahead = d_->engine == Engine::SQLite ? ((options & ForwardOnly) ? 2 : kKeptRows) : 1;
    for (int i = 0; i < ahead && r->fetchOne(); ++i) {
    }
    if (r->error.isError() && r->rows.empty()) {
        // The statement failed at its first step (a lock, a bad value).
        d_->recordsets.removeOne(r.get());
        r->detach();
        d_->error = r->error;
        return Recordset(r);
    }
    r->pos = 0;
    return Recordset(r);
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    return scalar(sql, values, statementForm());
}

QVariant Database::scalar(const QString& sql, const QVariantList& values, StatementForm form)
{
    Recordset rs = openRecordset(sql, values, ReadOnly | ForwardOnly, form);
    if (!rs.isOpen() || rs.Eof())
        return {};
    const QVariant v = rs.value(0);
    rs.Close();
    return v;
}

bool Database::readRows(const QString& sql, const QVariantList& values, StatementForm form, const RowTexts& row)
{
    if (!isOpen()) {
        if (d_)
            d_->error = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return false;
    }
    d_->error = {};
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    const TransactionStep step = transactionStepOf(s.text);
    if (d_->beforeStatement(step) != StatementGate::Run)
        return false;
    const bool ok = readRowsNow(std::move(s), row);
    d_->afterStatement(step, ok);
    return ok;
}

bool Database::readRowsNow(EngineStatement s, const RowTexts& row)
{
    d_->touch();

    if (d_->engine == Engine::SQLite && d_->handle) {
        // Taken out of the connection's reads while it steps: `row` may read the base too.
        sqlite3_stmt* st = d_->sqliteReads.take(s.text);
        if (!st) {
            const QByteArray utf8 = s.text.toUtf8();
            if (sqlite3_prepare_v3(d_->handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                   nullptr)
                    != SQLITE_OK
                || !st) {
                d_->setSqliteError();
                if (!d_->error.isError())  // an empty statement
                    d_->error = DbError::make(DbErr::SyntaxError, dbErrorText(DbErr::SyntaxError));
                sqlite3_finalize(st);
                return false;
            }
        }
        int rc = bindSqlite(st, s.values);
        QVarLengthArray<QByteArrayView, 8> cells(sqlite3_column_count(st));
        bool stopped = false;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int i = 0; i < cells.size(); ++i) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    cells[i] = QByteArrayView(text, text ? sqlite3_column_bytes(st, i) : 0);
                }
                if (!row(std::span<const QByteArrayView>(cells.constData(), size_t(cells.size())))) {
                    stopped = true;
                    break;
                }
            }
        }
        const bool ok = stopped || rc == SQLITE_DONE;
        if (!ok)
            d_->error = rc == SQLITE_RANGE ? DbError::make(DbErr::SyntaxError,
                                                           QStringLiteral("Nombre de valeurs différent du nombre de "
                                                                          "paramètres de la requête."))
                                           : ConnectionData::sqliteError(d_->handle);
        // Reset at once: a statement left on a row would pin the connection's read snapshot.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // Kept unless `row` read the same text meanwhile and left its own statement there.
        if (!d_->sqliteReads.contains(s.text)) {
            if (d_->sqliteReads.size() >= kPreparedCacheSize)
                d_->clearReads();
            d_->sqliteReads.insert(s.text, st);
        } else {
            d_->sqliteColumns.remove(st);
            sqlite3_finalize(st);
        }
        return ok;
    }

    if (!s.values.isEmpty())
        if (QString text = mysqlTextWithValues(s.text, s.values); !text.isNull()) {
            s.text = std::move(text);
            s.values.clear();
        }
    // Shared with the record sets' prepared look-ups of the same text.
    const QString key = QStringLiteral("P:") + s.text;
    QSqlQuery q;
    auto run = [&] {
        for (qsizetype i = 0; i < s.values.size(); ++i)
            q.bindValue(int(i), s.values[i]);
        return q.exec();
    };
    auto prepared = [&] {
        q = QSqlQuery(d_->db);
        q.setForwardOnly(true);
        return q.prepare(s.text) && run();
    };
    bool ok;
    auto it = d_->preparedReads.find(key);
    if (s.values.isEmpty()) {
        // Nothing to bind: sent as text, one exchange with the server, where a prepared statement
        // takes one more to be reset before each run.
        q = QSqlQuery(d_->db);
        q.setForwardOnly(true);
        ok = execCarrying(q, s.text);
    } else if (it != d_->preparedReads.end()) {
        q = std::move(it.value());
        d_->preparedReads.erase(it);
        ok = run();
        // A statement prepared before a change of its tables is prepared again, once.
        const QString code = q.lastError().nativeErrorCode();
        if (!ok && (code == QLatin1String("2057") || code == QLatin1String("1243") || code == QLatin1String("1615")))
            ok = prepared();
    } else {
        ok = prepared();
    }
    if (!ok) {
        d_->noteError(mapSqlError(d_->engine, q.lastError()));
        return false;
    }
    handRows(q, row);
    if (q.lastError().isValid()) {
        d_->noteError(mapSqlError(d_->engine, q.lastError()));
        ok = false;
    }
    q.finish();
    if (ok && !s.values.isEmpty() && d_->opened && !d_->broken && !d_->preparedReads.contains(key)) {
        if (d_->preparedReads.size() >= kPreparedCacheSize)
            d_->preparedReads.clear();
        d_->preparedReads.insert(key, std::move(q));
    }
    return ok;
}

bool Database::carryWithNextRead(const QString& sql, const QVariantList& values, StatementForm form, RowTexts row,
                                 std::function<void(bool)> done)
{
    if (!isOpen() || d_->engine != Engine::MySQL)
        return false;
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    if (!s.values.isEmpty()) {
        QString text = mysqlTextWithValues(s.text, s.values);
        if (text.isNull())
            return false;
        s.text = std::move(text);
    }
    // One statement that reads: its values are literals, so a ";" can only be the text's own.
    const QStringView t = QStringView(s.text).trimmed();
    if (!t.startsWith(u"select", Qt::CaseInsensitive) || s.text.contains(QLatin1Char(';'))
        || transactionStepOf(s.text) != TransactionStep::None)
        return false;
    d_->dropCarried();
    d_->carried = ConnectionData::CarriedRead{std::move(s.text), std::move(row), std::move(done)};
    return true;
}

bool Database::execCarrying(QSqlQuery& q, const QString& text)
{
    // Inside a transaction each statement goes through the gate on its own; only a read carries.
    if (!d_->carried || d_->transaction != TransactionState::None
        || !QStringView(text).trimmed().startsWith(u"select", Qt::CaseInsensitive))
        return q.exec(text);
    ConnectionData::CarriedRead c = std::move(*d_->carried);
    d_->carried.reset();
    bool sent = false;
    if (d_->beforeStatement(TransactionStep::None) == StatementGate::Run) {
        // The carried read first: the server runs the next statement only after it, and its rows
        // come first, read before the carrier's (the connection holds one result at a time).
        if (q.exec(c.text + QStringLiteral(";\n") + text)) {
            handRows(q, c.row);
            sent = !q.lastError().isValid();
            d_->afterStatement(TransactionStep::None, sent);
            if (q.nextResult() && !q.lastError().isValid()) {
                c.done(sent);
                return true;
            }
        }
    }
    // Whichever failed, the carrier goes alone, with the result and error of its own.
    c.done(false);
    d_->error = {};
    return q.exec(text);
}

qint64 Database::lastInsertId() const { return d_ ? d_->lastInsertId : 0; }
int Database::rowsAffected() const { return d_ ? d_->rowsAffected : 0; }

DbError Database::lastError() const
{
    if (!d_)
        return DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
    return d_->error;
}

void Database::clearError()
{
    if (!d_)
        return;
    d_->error = {};
    // A failure its caller passes over on purpose (a probe of what an earlier version's base
    // lacks) leaves the engine's transaction as it was: it goes on. One the engine took the
    // transaction back for stays the transaction's end.
    if (d_->transaction == TransactionState::Failed)
        d_->transaction = TransactionState::Open;
}

DbError Database::haltingError() const { return d_ ? d_->halting : DbError(); }

void Database::clearHaltingError()
{
    if (d_)
        d_->halting = {};
}

void Database::setLastError(const DbError& error)
{
    if (d_)
        d_->error = error;
}

QStringList Database::tableNames()
{
    if (!isOpen())
        return {};
    if (!d_->tablesKnown) {
        if (d_->engine == Engine::MySQL) {
            // Asked as any statement is, so that a failure (a transaction the cluster took back)
            // is the connection's, never an empty list taken for a base without tables.
            QStringList tables;
            if (!readRows(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_TYPE = 'BASE TABLE'"),
                          {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                              tables << QString::fromUtf8(c[0]);
                              return true;
                          }))
                return {};
            d_->tables = tables;
        } else {
            d_->tables = d_->db.tables(QSql::Tables);
        }
        d_->tables.removeIf([](const QString& t) { return t.startsWith(QLatin1String("sqlite_")); });
        d_->tablesKnown = true;
    }
    return d_->tables;
}

bool Database::hasTable(const QString& name) { return !tableSpelling(name).isEmpty(); }

QString Database::tableSpelling(const QString& name)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QStringList tables = tableNames();
        for (const QString& t : tables)
            if (t == name)
                return t;
        for (const QString& t : tables)
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        if (d_)
            d_->tablesKnown = false;  // created since the last listing?
    }
    return {};
}

bool Database::hasColumn(const QString& table, const QString& column)
{
    if (!isOpen())
        return false;
    const QString cle = table.toLower() + QLatin1Char('.') + column.toLower();
    const auto it = d_->columnsFound.constFind(cle);
    if (it != d_->columnsFound.constEnd())
        return *it;
    const QString spelling = tableSpelling(table);
    if (spelling.isEmpty())
        return false;
    // The server's catalogue lists the columns `Select *` leaves out; SQLite's table list
    // has them all.
    const QVariant n = isMySql()
                           ? scalar(QStringLiteral("SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                                   "DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                                    {spelling, column}, StatementForm::Native)
                           : scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                                    {spelling, column}, StatementForm::Native);
    if (!n.isValid())
        return false;  // not known: asked again next time
    d_->columnsFound.insert(cle, n.toInt() > 0);
    return n.toInt() > 0;
}

QString Database::columnCollation(const QString& table, const QString& column)
{
    if (!isOpen() || !isMySql())
        return {};
    const QString cle = table.toLower() + QLatin1Char('.') + column.toLower();
    const auto it = d_->columnCollations.constFind(cle);
    if (it != d_->columnCollations.constEnd())
        return *it;
    const QVariant c = scalar(QStringLiteral("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                             "DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                              {tableSpelling(table), column}, StatementForm::Native);
    if (lastError().isError())
        return {};  // not known: asked again next time
    d_->columnCollations.insert(cle, c.toString());
    return c.toString();
}

bool Database::hasJsonTable()
{
    if (!isOpen() || !isMySql())
        return false;
    if (d_->jsonTable >= 0)
        return d_->jsonTable == 1;
    const QString v = scalar(QStringLiteral("select version()"), {}, StatementForm::Native).toString();
    if (lastError().isError())
        return false;  // not known: asked again next time
    // "10.11.6-MariaDB-0+deb12u1", "8.0.36", "5.7.44-log".
    const QStringList n = v.section(u'-', 0, 0).split(u'.');
    const int majeur = n.value(0).toInt(), mineur = n.value(1).toInt();
    const bool mariadb = v.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
    d_->jsonTable = (mariadb ? majeur > 10 || (majeur == 10 && mineur >= 6) : majeur >= 8) ? 1 : 0;
    return d_->jsonTable == 1;
}

QSqlDatabase Database::qtDatabase() const { return d_ ? d_->db : QSqlDatabase(); }

}
