/*
 * Reads a query's rows forward on demand and serves them through a movable current row. A fetch
 * steps either a raw SQLite statement, whose cells are kept undecoded until read, or a QSqlQuery,
 * whose values are converted at once. The rows held form a window: `base` is the absolute index of
 * its first row and `pos` that of the current one, so both must change together with what is
 * erased. A long SQLite result is streamed, passed rows being dropped, and going back before the
 * window runs the statement again. A source read to its end goes back to the connection's cache
 * under `readKey`.
 */
#include "database/DatabaseState.h"

#include "database/SqlDate.h"
#include "shared/Helpers.h"

namespace orv {

using namespace dbimpl;

// ---------------------------------------------------------------------------------------
// Record sets: reading rows, moving, finding, reading fields.

RecordsetData::~RecordsetData()
{
    // finishStatement goes first: with a raw statement held it empties `readKey`, so releaseQuery
    // does not file an unused QSqlQuery under that key.
    finishStatement();
    releaseQuery(false);
    if (conn)
        conn->recordsets.removeOne(this);
}

// Ends the raw statement by lending it back to the connection's cache or finalizing it; rows
// already fetched stay readable, since they hold copies.
void RecordsetData::finishStatement()
{
    if (stmt) {
        if (!readKey.isEmpty() && conn && conn->opened && conn->handle) {
            // Reset: the statement pins no read snapshot and points at no bound value.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            // If the key is already cached, by another record set on the same SQL for instance,
            // this statement is the spare one and is finalized below.
            if (!conn->sqliteReads.contains(readKey)) {
                if (conn->sqliteReads.size() >= kPreparedCacheSize) {
                    conn->clearReads();
                }
                conn->sqliteReads.insert(readKey, stmt);
                // The cache owns the statement now; the null keeps the block below from finalizing
                // it.
                stmt = nullptr;
            }
        }
        // Column data is remembered by statement address, which SQLite may give to a later
        // statement, so the entry goes before the statement does.
        if (stmt) {
            if (conn)
                conn->sqliteColumns.remove(stmt);
            sqlite3_finalize(stmt);
        }
        stmt = nullptr;
        readKey.clear();
    }
    active = false;
}

// The QSqlQuery counterpart of finishStatement. The query is moved into the cache, so `renew` puts
// a fresh one in its place; the destructor passes false, as the member is about to go.
void RecordsetData::releaseQuery(bool renew)
{
    if (!readKey.isEmpty() && conn && conn->opened && !conn->broken) {
        query.finish();
        if (!conn->preparedReads.contains(readKey)) {
            // A full cache is emptied whole rather than by age.
            if (conn->preparedReads.size() >= kPreparedCacheSize)
                conn->preparedReads.clear();
            conn->preparedReads.insert(readKey, std::move(query));
        }
    }
    readKey.clear();
    if (renew)
        query = QSqlQuery();
}

// Appends one row to the window, without moving `pos`. False means the end or a failure; either
// way the source is released at once and `active` turns false, so further calls return false
// cheaply.
bool RecordsetData::fetchOne()
{
    if (!active)
        return false;
    StoredRow row;
    const int n = int(names.size());
    if (stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE && conn) {
                // The error is read before finishStatement makes further calls on the same handle.
                // The emptied key then makes it finalize the statement instead of caching it.
                conn->noteError(ConnectionData::sqliteError(conn->handle));
                error = conn->error;
                readKey.clear();  // prepared again next time
            }
            finishStatement();
            return false;
        }
        row.cells.resize(n);
        for (int i = 0; i < n; ++i) {
            Cell& c = row.cells[i];
            c.type = static_cast<unsigned char>(sqlite3_column_type(stmt, i));
            switch (c.type) {
            case SQLITE_INTEGER:
                c.i = sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                c.d = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // The pointer is asked for before the length, so that sqlite3_column_bytes counts
                // the bytes of that same form, UTF-8 for text.
                const void* p = c.type == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(stmt, i))
                                    : sqlite3_column_blob(stmt, i);
                const int len = sqlite3_column_bytes(stmt, i);
                // An offset, not a pointer: SQLite's memory lasts only until the next step, and
                // `bytes` may move as it grows. A 2-byte text followed by a 3-byte blob gives
                // spans (0, 2) and (2, 3).
                c.span.offset = qint32(row.bytes.size());
                c.span.length = len;
                if (len > 0)
                    row.bytes.append(static_cast<const char*>(p), len);
                break;
            }
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
        // Streaming only begins here; dropping rows is left to the moving methods, which know
        // which row is still needed.
        if (!streaming && fetchedEnd() > kKeptRows)
            streaming = true;
        return true;
    }
    if (!query.next()) {
        active = false;
        // A statement that failed while reading is prepared again next time.
        if (query.lastError().isValid())
            readKey.clear();
        releaseQuery();
        return false;
    }
    row.values.reserve(n);
    for (int i = 0; i < n; ++i)
        row.values.append(readValue(query.value(i), kinds[i]));
    rows.push_back(std::move(row));
    return true;
}

// `rowIndex` counts from the start of the window, not of the result: callers subtract `base`.
QVariant RecordsetData::cellValue(int rowIndex, int column) const
{
    const StoredRow& r = rows[rowIndex];
    if (!r.values.isEmpty())
        return r.values[column];
    const Cell& c = r.cells[column];
    switch (c.type) {
    case SQLITE_INTEGER:
        // Any non-zero integer is a yes, so both 1 and -1 are.
        if (kinds[column] == ReadKind::YesNo)
            return QVariant(c.i != 0);
        return QVariant(qlonglong(c.i));
    case SQLITE_FLOAT:
        return QVariant(c.d);
    case SQLITE_TEXT: {
        const QString text = QString::fromUtf8(r.bytes.constData() + c.span.offset, c.span.length);
        const ReadKind k = kinds[column];
        // A computed column has no declared type, so its text is taken for a date only if it looks
        // like one. Text that does not parse is returned as it stands.
        if (k == ReadKind::Date || (k == ReadKind::Expression && looksLikeSqliteDate(text))) {
            const QDateTime dt = parseSqliteDate(text);
            if (dt.isValid())
                return dt;
        }
        return text;
    }
    case SQLITE_BLOB:
        // An empty blob stays a non-null empty array, distinct from NULL.
        if (c.span.length == 0)
            return QVariant(QByteArray(""));
        return QVariant(r.bytes.mid(c.span.offset, c.span.length));
    default:
        return QVariant(nullTypes.value(column, QMetaType::fromType<QString>()));
    }
}

QList<QVariant> RecordsetData::rowValues(int rowIndex) const
{
    const StoredRow& r = rows[rowIndex];
    if (!r.values.isEmpty())
        return r.values;
    QList<QVariant> out;
    out.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        out.append(cellValue(rowIndex, i));
    return out;
}

// Runs the SQL again from row 0 with the same bound values. The window is emptied and `pos` set to
// 0 before anything can fail, so a false return leaves no rows held.
bool RecordsetData::restart()
{
    finishStatement();
    rows.clear();
    base = 0;
    pos = 0;
    streaming = false;
    if (!conn || !conn->handle || !open)
        return false;
    const QByteArray utf8 = engineSql.toUtf8();
    if (sqlite3_prepare_v2(conn->handle, utf8.constData(), int(utf8.size()), &stmt, nullptr)
            != SQLITE_OK
        || !stmt || bindSqlite(stmt, bound) != SQLITE_OK) {
        error = conn->error = ConnectionData::sqliteError(conn->handle);
        finishStatement();
        return false;
    }
    active = true;
    return true;
}

// Brings the absolute row `target` into the window; false if the result ends before it. Setting
// `pos` is the caller's part.
bool RecordsetData::seek(int target)
{
    if (target < base) {
        if (!stmt && !active && base == 0)
            return false;
        if (!restart())
            return false;
    }
    while (fetchedEnd() <= target) {
        if (!fetchOne())
            return false;
        // Rows passed on the way are not kept in a stream.
        if (streaming || (options & ForwardOnly)) {
            // The newest row is always kept. With base 0, six rows held and target 9, passed is
            // min(9, 5) - 0 = 5: rows 0 to 4 go and base becomes 5.
            const int passed = std::min(target, fetchedEnd() - 1) - base;
            if (passed > 0) {
                rows.erase(rows.begin(), rows.begin() + passed);
                base += passed;
            }
        }
    }
    return true;
}

int RecordsetData::countRows()
{
    // Once reading has ended, the window's end is the total.
    if (!active)
        return fetchedEnd();
    // A second statement does the counting, so the one being read keeps its place.
    if (stmt && conn && conn->handle) {
        // Count with the statement itself rather than keep every row.
        sqlite3_stmt* count = nullptr;
        const QByteArray utf8 =
            (QStringLiteral("SELECT count(*) FROM (") + engineSql + QLatin1Char(')')).toUtf8();
        int n = -1;
        if (sqlite3_prepare_v2(conn->handle, utf8.constData(), int(utf8.size()), &count, nullptr)
                == SQLITE_OK
            && count && bindSqlite(count, bound) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
            n = int(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
        if (n >= 0)
            return n;
    }
    // Counting failed or there is no raw statement: read to the end. Rows from `pos` on are kept,
    // so reading can resume from the current row.
    const int keep = pos;
    while (fetchOne()) {
        if (streaming || (options & ForwardOnly)) {
            // Keep the current row and the one after it.
            const int passed = std::min(keep, fetchedEnd() - 1) - base;
            if (passed > 0) {
                rows.erase(rows.begin(), rows.begin() + passed);
                base += passed;
            }
        }
    }
    return fetchedEnd();
}

// Unlike the trimming in seek, this may empty the window, when `pos` is at its end. With base 4,
// pos 6 and end 7, two rows go and base becomes 6.
void RecordsetData::dropPassedRows()
{
    if (!(streaming || (options & ForwardOnly)) || pos <= base)
        return;
    const int passed = std::min(pos, fetchedEnd()) - base;
    rows.erase(rows.begin(), rows.begin() + passed);
    base += passed;
}

Recordset::Recordset() = default;
Recordset::Recordset(std::shared_ptr<RecordsetData> d) : d_(std::move(d)) {}

bool Recordset::isOpen() const { return d_ && d_->open; }

void Recordset::Close()
{
    if (!d_)
        return;
    // Off the list, so that ConnectionData::close does not detach it again.
    if (d_->conn)
        d_->conn->recordsets.removeOne(d_.get());
    d_->detach();
    d_->rows.clear();
    d_->mode = RecordsetData::None;
}

bool Recordset::Eof() const
{
    // A closed set counts as ended, so a loop on Eof stops.
    if (!d_ || !d_->open)
        return true;
    return d_->atEnd();
}

// On three rows, the third call from row 0 reaches the end and returns false without an error; a
// fourth sets NoCurrentRecord.
bool Recordset::MoveNext()
{
    if (!isOpen()) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return false;
    }
    d_->mode = RecordsetData::None;
    // After a delete, the first move leaves `pos` where it is and only uses up the flag.
    if (d_->afterDelete) {
        d_->afterDelete = false;
    } else {
        if (Eof()) {
            d_->setError(DbErr::NoCurrentRecord);
            return false;
        }
        ++d_->pos;
    }
    if (d_->pos >= d_->fetchedEnd())
        d_->fetchOne();
    d_->dropPassedRows();
    return !Eof();
}

bool Recordset::MoveFirst()
{
    if (!isOpen())
        return false;
    d_->mode = RecordsetData::None;
    d_->afterDelete = false;
    // A forward-only set can return to row 0 only while that row has not been dropped.
    if (d_->options & ForwardOnly) {
        if (d_->base > 0) {
            d_->setError(DbErr::NotUpdatable, QStringLiteral("Déplacement arrière impossible."));
            return false;
        }
    }
    if (d_->base > 0)
        d_->seek(0);
    d_->pos = 0;
    if (d_->rows.empty())
        d_->fetchOne();
    return !Eof();
}

bool Recordset::MoveLast()
{
    if (!isOpen())
        return false;
    d_->mode = RecordsetData::None;
    d_->afterDelete = false;
    while (d_->fetchOne()) {
        if (d_->streaming) {
            // Only the newest row stays: with rows 10 to 14 held, passed is 15 - 1 - 10 = 4,
            // leaving row 14.
            const int passed = d_->fetchedEnd() - 1 - d_->base;
            d_->rows.erase(d_->rows.begin(), d_->rows.begin() + passed);
            d_->base += passed;
        }
    }
    if (d_->fetchedEnd() == 0) {
        d_->pos = 0;
        return false;
    }
    d_->pos = d_->fetchedEnd() - 1;
    d_->dropPassedRows();
    return true;
}

int Recordset::RecordCount()
{
    if (!isOpen())
        return 0;
    // Without a raw statement the remaining rows are read into memory to be counted; `pos` does
    // not move.
    if (!d_->stmt) {
        while (d_->fetchOne()) {
        }
        return d_->fetchedEnd();
    }
    return d_->countRows();
}

int Recordset::position() const
{
    if (!d_ || !d_->open || d_->atEnd())
        return -1;
    return d_->pos;
}

int Recordset::fieldCount() const { return d_ ? int(d_->names.size()) : 0; }

QString Recordset::fieldName(int index) const
{
    return d_ && index >= 0 && index < d_->names.size() ? d_->names[index] : QString();
}

QMetaType Recordset::fieldType(int index) const
{
    if (!d_ || index < 0)
        return {};
    if (index < d_->fieldTypes.size())
        return d_->fieldTypes[index];
    return index < d_->nullTypes.size() ? d_->nullTypes[index] : QMetaType();
}

int Recordset::fieldIndex(const QString& name) const
{
    if (!d_)
        return -1;
    const QStringList& names = d_->names;
    // The exact pass also settles names differing only by case: with "Nom" and "NOM", asking for
    // "NOM" finds the second.
    const qsizetype n = names.size();
    // Callers spell names as the schema does: try the exact spelling first.
    for (qsizetype i = 0; i < n; ++i)
        if (names[i].size() == name.size() && names[i] == name)
            return int(i);
    for (qsizetype i = 0; i < n; ++i)
        if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant Recordset::value(int index) const
{
    if (!d_ || !d_->open) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return {};
    }
    if (index < 0 || index >= d_->names.size()) {
        d_->setError(DbErr::ItemNotFound);
        return {};
    }
    // During an edit, values come from the edit buffer, and no current row is needed.
    if (d_->mode != RecordsetData::None)
        return d_->editValues.value(index);
    if (!d_->hasCurrentRow()) {
        d_->setError(DbErr::NoCurrentRecord);
        return {};
    }
    return d_->cellValue(d_->pos - d_->base, index);
}

QVariant Recordset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        if (d_)
            d_->setError(DbErr::ItemNotFound,
                         QStringLiteral("Champ introuvable dans cette collection : %1").arg(name));
        return {};
    }
    return value(i);
}

// An unknown field or a closed set also reads as null.
bool Recordset::isNull(const QString& name) const
{
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

QString Recordset::text(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};  // a missing number is no 0
    if (v.typeId() == QMetaType::QDateTime)
        return generalDateText(v.toDateTime());
    return v.toString();
}

QString Recordset::text(int index) const
{
    // A date here takes QVariant's own text form, not the generalDateText of the overload by name.
    const QVariant v = value(index);
    return v.isNull() ? QString() : v.toString();
}
// NULL, a missing field and text that is no number all give 0.
qint64 Recordset::toLong(const QString& name) const { return value(name).toLongLong(); }
int Recordset::toInt(const QString& name) const { return value(name).toInt(); }
double Recordset::toDouble(const QString& name) const { return value(name).toDouble(); }
bool Recordset::toBool(const QString& name) const
{
    const QVariant v = value(name);
    // Only these two texts are true, so the text "2" is false while the integer 2 is true.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("1") || v.toString() == QLatin1String("-1");
    return v.toBool();
}

QDateTime Recordset::toDateTime(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString) {
        // The stored SQLite form is tried before the regional one.
        const QDateTime dt = parseSqliteDate(v.toString());
        return dt.isValid() ? dt : readRegionalDateTime(v.toString());
    }
    return v.toDateTime();
}

QByteArray Recordset::bytes(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

}
