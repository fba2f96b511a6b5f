/*
 * Prints the first eight pieces DecouperSections makes of the text in ZZ_TEXTE, and passes without
 * doing anything when that variable is unset.
 */
#include "CvTestSupport.h"
#include "cvanalysis/SectionsCV.h"
#include <cstdio>
using namespace orv;
TEST(ZzDebug, Print)
{
    const char* env = getenv("ZZ_TEXTE");
    if (!env) return;
    QString t = QString::fromUtf8(env).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    const QStringList p = DecouperSections(t).split(u'|');
    for (int i = 0; i < 8; ++i) std::printf("%d: %s\n", i, p.value(i).toUtf8().constData());
}
