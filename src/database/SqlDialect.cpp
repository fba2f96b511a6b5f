#include "database/SqlDialect.h"

namespace orv {

// Placeholder while the rewriter is written: statements pass unchanged.
QString rewriteSql(const QString& accessSql, Engine) { return accessSql; }
QString rewriteMySqlForm(const QString& mysqlSql, Engine) { return mysqlSql; }
RewrittenSql rewriteSqlWithParameters(const QString& accessSql, Engine) { return {accessSql, {}}; }
QString likeParameter(const QString& accessPattern, Engine) { return accessPattern; }
QString escapeLikeText(const QString& text) { return text; }
QString sqliteDateTimeText(const QDateTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
void clearSqlRewriteCache() {}

}
