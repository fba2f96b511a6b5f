/*
 * Prints the identity that ExtraireIdentiteCV finds in the file named by ZZ; it asserts nothing.
 */
#include "DocTestSupport.h"
#include "cvanalysis/IdentiteCV.h"
#include <QFile>
#include <cstdio>
using namespace orv;
TEST_F(DocTest, ZzScratch)
{
    QFile f(qEnvironmentVariable("ZZ"));
    f.open(QIODevice::ReadOnly);
    reinitialiserAnalyseCV();
    std::printf("%s\n", qPrintable(ExtraireIdentiteCV(QString::fromUtf8(f.readAll()))));
}
