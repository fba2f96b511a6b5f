#include "database/DatabaseState.h"

#include <QSqlField>
#include <cctype>
#include <cmath>
#include <string.h>
#include <strings.h>

#include "database/SqlDialect.h"

namespace orv {

// ---------------------------------------------------------------------------------------
// Values.

QDateTime parseSqliteDate(QStringView s)
{
    // "yyyy-MM-dd HH:mm:ss", also without seconds or without time, or with a "T".
    auto digits = [&](qsizetype from, qsizetype n, int* out) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            if (i >= s.size() || !s[i].isDigit())
                return false;
            v = v * 10 + s[i].digitValue();
        }
        *out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    if (!digits(0, 4, &y) || !digits(5, 2, &mo) || !digits(8, 2, &d))
        return {};
    if (s.size() > 10) {
        if ((s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) || s.size() < 16
            || s[13] != QLatin1Char(':') || !digits(11, 2, &h) || !digits(14, 2, &mi))
            return {};
        if (s.size() >= 19) {
            if (s[16] != QLatin1Char(':') || !digits(17, 2, &sec))
                return {};
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

namespace dbimpl {

bool looksLikeSqliteDate(const QString& s)
{
    return s.size() == 19 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')
           && s[10] == QLatin1Char(' ') && s[13] == QLatin1Char(':') && s[0].isDigit();
}

// A value made ready for binding on `engine`.
QVariant boundValue(const QVariant& v, Engine engine)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QVariant();
        // Date columns hold whole seconds. SQLite's text form drops the milliseconds; the
        // server would round them, so the same value would read back a second apart. A new
        // time costs a look at the system's time zone: only a value with milliseconds gets one.
        if (engine == Engine::SQLite)
            return QVariant(sqliteDateTimeText(dt));
        if (dt.time().msec() != 0)
            dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        return QVariant(dt);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return QVariant();
        // The embedded base's text of a day needs no local time (and so no time zone).
        if (engine == Engine::SQLite)
            return QVariant(sqliteDateText(d));
        return QVariant(QDateTime(d, QTime(0, 0)));
    }
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QString:
        // A text is never null: an empty text stays an empty text.
        if (v.toString().isNull())
            return QVariant(QString(QLatin1String("")));
        return v;
    case QMetaType::QByteArray:
        if (v.toByteArray().isNull())
            return QVariant(QByteArray(""));
        return v;
    default:
        return v;
    }
}

namespace {

QString hexLiteral(const QByteArray& bytes)
{
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
}

// The literal of a value, or a null text when it has none.
QString mysqlLiteral(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QString:
        // Text in the connection's character set, told by its introducer.
        return QStringLiteral("_utf8mb4 ") + hexLiteral(v.toString().toUtf8());
    case QMetaType::QByteArray:
        return hexLiteral(v.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QLatin1Char('\'') + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'')
                            : QString();
    }
    default:
        return {};
    }
}

}

QString mysqlTextWithValues(const QString& sql, const QVariantList& values)
{
    QString out;
    out.reserve(sql.size() + 24 * values.size());
    qsizetype next = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A quoted text or name, its doubled quotes and (not in names) escapes inside.
            const qsizetype start = i;
            for (++i; i < n; ++i) {
                if (sql[i] == u'\\' && c != u'`') {
                    ++i;
                } else if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
            out += QStringView(sql).mid(start, std::min(i, n - 1) - start + 1);
            continue;
        }
        if ((c == u'-' && i + 2 < n && sql[i + 1] == u'-' && sql[i + 2].isSpace()) || c == u'#'
            || (c == u'/' && i + 1 < n && sql[i + 1] == u'*'))
            return {};  // comments: left to the prepared form
        if (c == u'?') {
            if (next >= values.size())
                return {};
            const QString literal = mysqlLiteral(values[next++]);
            if (literal.isNull())
                return {};
            out += literal;
            continue;
        }
        out += c;
    }
    return next == values.size() ? out : QString();
}

// A value read from a column, handed out in the same kind by both engines.
QVariant readValue(QVariant v, ReadKind kind)
{
    switch (kind) {
    case ReadKind::Plain:
        return v;
    case ReadKind::Date:
        if (v.typeId() == QMetaType::QString) {
            if (v.isNull())
                return QVariant(QMetaType::fromType<QDateTime>());
            const QDateTime dt = parseSqliteDate(v.toString());
            if (dt.isValid())
                return dt;
        }
        return v;
    case ReadKind::YesNo:
        if (v.isNull())
            return QVariant(QMetaType::fromType<bool>());
        return QVariant(v.toLongLong() != 0);
    case ReadKind::Expression:
        if (v.typeId() == QMetaType::QString && !v.isNull()) {
            const QString s = v.toString();
            if (looksLikeSqliteDate(s)) {
                const QDateTime dt = parseSqliteDate(s);
                if (dt.isValid())
                    return dt;
            }
        }
        return v;
    }
    return v;
}

// How each column of a SQLite statement is handed out, from its declared type.
void sqliteKinds(sqlite3_stmt* stmt, QList<ReadKind>* kinds, QList<QMetaType>* nullTypes)
{
    const int n = sqlite3_column_count(stmt);
    kinds->fill(ReadKind::Plain, n);
    nullTypes->fill(QMetaType::fromType<QString>(), n);
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(stmt, i);
        if (!decl) {
            (*kinds)[i] = ReadKind::Expression;
            continue;
        }
        // Read for every statement a record set opens: the declared type (a short word) is put
        // in capitals on the stack rather than in a new array.
        char t[64];
        size_t n = 0;
        for (; decl[n] && n + 1 < sizeof t; ++n)
            t[n] = char(std::toupper(static_cast<unsigned char>(decl[n])));
        t[n] = 0;
        const bool entier = !decl[n];  // the whole type was copied
        const auto a = [&](const char* mot) { return entier ? strstr(t, mot) != nullptr : strcasestr(decl, mot) != nullptr; };
        if (a("DATE") || a("TIME")) {
            (*kinds)[i] = ReadKind::Date;
            (*nullTypes)[i] = QMetaType::fromType<QDateTime>();
        } else if (strcasecmp(decl, "BIT") == 0 || strncasecmp(decl, "BOOL", 4) == 0 || strcasecmp(decl, "YESNO") == 0) {
            (*kinds)[i] = ReadKind::YesNo;
            (*nullTypes)[i] = QMetaType::fromType<bool>();
        } else if (a("INT")) {
            (*nullTypes)[i] = QMetaType::fromType<qlonglong>();
        } else if (a("REAL") || a("FLOA") || a("DOUB")) {
            (*nullTypes)[i] = QMetaType::fromType<double>();
        } else if (a("BLOB")) {
            (*nullTypes)[i] = QMetaType::fromType<QByteArray>();
        }
    }
}

QList<ReadKind> mysqlKinds(const QSqlRecord& rec)
{
    QList<ReadKind> kinds(rec.count(), ReadKind::Plain);
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        const int id = f.metaType().id();
        if ((id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar)
            && f.length() == 1)
            kinds[i] = ReadKind::YesNo;
    }
    return kinds;
}

// Binds the values (made ready by boundValue) to a SQLite statement. The values must
// outlive the statement's steps: texts and blobs are not copied.
int bindSqlite(sqlite3_stmt* stmt, const QVariantList& values)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != values.size())
        return SQLITE_RANGE;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(stmt, at, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QString: {
                const QString* text = static_cast<const QString*>(v.constData());
                rc = sqlite3_bind_text16(stmt, at, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_blob64(stmt, at, bytes->constData(), sqlite3_uint64(bytes->size()),
                                         SQLITE_STATIC);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, at, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

}

}
