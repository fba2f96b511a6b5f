// The LIKE matcher: any pattern against any text, and the property the search screens rely
// on: outside text escaped with escapeLikeText matches itself, inside any text, in every
// form the engines are given (the Access pattern SQLite's LIKE reads, MySQL's LIKE with its
// escape character, the regular expression of MySQL's REGEXP).
#include "FuzzSupport.h"

#include "database/LikePattern.h"
#include "database/SqlDialect.h"

#include <QRegularExpression>

using orv::LikePattern;

namespace {

bool regexpMatches(const QString& regexp, const QString& text)
{
    const QRegularExpression re(regexp, QRegularExpression::CaseInsensitiveOption);
    return re.isValid() && re.match(text).hasMatch();
}

}

ORV_FUZZ_TARGET(like)
{
    orv::fuzz::Input in(data, size);
    const QString pattern = QString::fromUtf8(in.piece(0));
    const QString text = QString::fromUtf8(in.rest());

    // Any pattern, in both readings, and its forms for the engines.
    for (const auto syntax : {LikePattern::Syntax::Access, LikePattern::Syntax::MySql}) {
        const LikePattern p(pattern, syntax, syntax == LikePattern::Syntax::MySql ? QChar(u'\\') : QChar());
        p.matches(text);
        p.toAccess();
        bool escape = false;
        p.toMySqlLike(&escape);
        const QRegularExpression re(p.toRegExp());
        (void)re.match(text);
    }

    // Escaped text matches itself, alone and inside a longer text.
    const QString escaped = orv::escapeLikeText(text);
    const QString framed = QStringLiteral("avant ") + text + QStringLiteral(" après");
    for (const QString& accessPattern : {escaped, u'*' + escaped + u'*'}) {
        const QString subject = accessPattern == escaped ? text : framed;
        const QString detail = QStringLiteral("text: ") + text + QStringLiteral("\npattern: ") + accessPattern;
        const LikePattern p(accessPattern, LikePattern::Syntax::Access);
        ORV_FUZZ_CHECK(p.matches(subject), detail);
        ORV_FUZZ_CHECK(!p.hasClass(), detail);
        bool escape = false;
        const QString mysqlLike = p.toMySqlLike(&escape);
        const LikePattern m(mysqlLike, LikePattern::Syntax::MySql, escape ? QChar(u'!') : QChar());
        ORV_FUZZ_CHECK(m.matches(subject), detail + QStringLiteral("\nMySQL LIKE: ") + mysqlLike);
        const QString regexp = orv::likeParameter(accessPattern, orv::Engine::MySQL);
        ORV_FUZZ_CHECK(regexpMatches(regexp, subject), detail + QStringLiteral("\nREGEXP: ") + regexp);
        // The pattern written again for SQLite reads the same.
        ORV_FUZZ_CHECK(LikePattern(p.toAccess(), LikePattern::Syntax::Access).matches(subject),
                       detail + QStringLiteral("\nagain: ") + p.toAccess());
    }
    return 0;
}
