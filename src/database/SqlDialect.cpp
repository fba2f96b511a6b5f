/*
 * Gives callers the rewritten text of a statement, doing the costly rewriting once and reusing it.
 * The public functions go through rewrite, which looks in a shared cache guarded by a mutex, and
 * then through materialize, which fills the clock holes of the kept text. The LIKE and date
 * helpers prepare values to match the rewritten statements.
 */
#include "database/SqlDialect.h"

#include "database/LikePattern.h"
#include "database/SqlRewriter.h"

#include <QMutex>

// The rewriting's entry points: each statement is rewritten once per engine and form and kept,
// the clock written into the kept text each time it is handed out.
namespace orv {

namespace sqlrewrite {
namespace {

// The mutex guards both the maps and chars, the total length of the kept sources and results; the
// two must change together.
struct Cache {
    QMutex mutex;
    QHash<QString, Output> maps[4];
    qsizetype chars = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

constexpr qsizetype kCacheChars = 8 * 1024 * 1024;

Output rewrite(const QString& sql, Form form, Engine engine)
{
    // One map per pair of form and engine, since the same text rewrites differently: Access form
    // on MySQL is slot 1, MySQL form on SQLite is slot 2.
    const int slot = (form == Form::MySql ? 2 : 0) + (engine == Engine::MySQL ? 1 : 0);
    Cache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.maps[slot].constFind(sql);
        // Copied while the lock is held, because another thread may clear the maps. The rewriting
        // below runs unlocked, so it does not hold up other threads.
        if (it != c.maps[slot].cend())
            return *it;
    }
    Rewriter r(sql, form, engine);
    // A source that already contains the mark character could be confused with a hole, so holes
    // are turned off for it.
    r.holesAllowed_ = !sql.contains(QChar(kHoleMark));
    Output out = r.run();
    // A result that depends on the clock's reading is good for this call only and must not be
    // kept.
    if (r.clockRead_)
        return out;
    const qsizetype size = sql.size() + out.text.size();
    QMutexLocker lock(&c.mutex);
    // Past the limit everything is dropped at once; the new entry is then stored whatever its
    // size.
    if (c.chars + size > kCacheChars) {
        for (auto& m : c.maps)
            m.clear();
        c.chars = 0;
    }
    c.maps[slot].insert(sql, out);
    c.chars += size;
    return out;
}

QString materialize(const Output& out)
{
    if (out.holes.isEmpty())
        return out.text;
    QString s;
    // A date literal takes 21 characters with its quotes, so 22 per hole avoids a reallocation.
    s.reserve(out.text.size() + out.holes.size() * 22);
    qsizetype from = 0;
    for (const HoleAt& h : out.holes) {
        s += QStringView(out.text).mid(from, h.pos - from);
        s += dateTimeLiteral(h.days, h.today);
        from = h.pos;
    }
    s += QStringView(out.text).mid(from);
    return s;
}

}
}

QString rewriteSql(const QString& accessSql, Engine engine)
{
    return sqlrewrite::materialize(sqlrewrite::rewrite(accessSql, sqlrewrite::Form::Access, engine));
}

QString rewriteMySqlForm(const QString& mysqlSql, Engine engine)
{
    return sqlrewrite::materialize(sqlrewrite::rewrite(mysqlSql, sqlrewrite::Form::MySql, engine));
}

RewrittenSql rewriteSqlWithParameters(const QString& accessSql, Engine engine)
{
    const sqlrewrite::Output out = sqlrewrite::rewrite(accessSql, sqlrewrite::Form::Access, engine);
    return {sqlrewrite::materialize(out), out.likeParameters};
}

QString likeParameter(const QString& accessPattern, Engine engine)
{
    if (engine == Engine::SQLite)
        return accessPattern;
    return LikePattern(accessPattern, LikePattern::Syntax::Access).toRegExp();
}

// Each special character becomes a one-character class: "50%_a" gives "50[%][_]a".
QString escapeLikeText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '*':
        case '?':
        case '#':
        case '[':
        case '%':
        case '_':
            out += u'[';
            out += c;
            out += u']';
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Fractions of a second are dropped, and the fixed width makes text order follow time order.
QString sqliteDateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    return sqlrewrite::isoText(value.date(), QTime(value.time().hour(), value.time().minute(), value.time().second()));
}

QString sqliteDateText(const QDate& day)
{
    if (!day.isValid())
        return {};
    return sqlrewrite::isoText(day, QTime(0, 0));
}

void clearSqlRewriteCache()
{
    sqlrewrite::Cache& c = sqlrewrite::cache();
    QMutexLocker lock(&c.mutex);
    for (auto& m : c.maps)
        m.clear();
    c.chars = 0;
}

}
