// The rewriting of statements for each engine, and its promise: rewriting a rewritten
// statement changes nothing.
#include "FuzzSupport.h"

#include "database/SqlDialect.h"
#include "shared/Clock.h"

using orv::Engine;

namespace {

QString shown(const QString& in, const QString& once, const QString& twice)
{
    return QStringLiteral("in:    ") + in + QStringLiteral("\nonce:  ") + once + QStringLiteral("\ntwice: ") + twice;
}

}

ORV_FUZZ_TARGET(sql)
{
    static orv::FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
    // Each input on its own: no answer from the cache of an earlier one.
    orv::clearSqlRewriteCache();
    const QString sql = orv::fuzz::utf8(data, size);
    for (const Engine engine : {Engine::SQLite, Engine::MySQL}) {
        const QString once = orv::rewriteSql(sql, engine);
        const QString twice = orv::rewriteSql(once, engine);
        ORV_FUZZ_CHECK(twice == once, shown(sql, once, twice));
        ORV_FUZZ_CHECK(orv::rewriteSql(sql, engine) == once, shown(sql, once, QStringLiteral("(cached)")));
        orv::rewriteSqlWithParameters(sql, engine);
        orv::likeParameter(sql, engine);
        orv::rewriteMySqlForm(sql, engine);
    }
    return 0;
}
