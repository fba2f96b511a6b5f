// The French regions' table: every département of metropolitan France in exactly one region,
// then the overseas ones and the neighbouring countries, each code once.
#include "shared/RegionsFrance.h"

#include <QMap>

#include <gtest/gtest.h>


using namespace orv;

TEST(RegionsFrance, EachDepartementInOneRegionEachCodeOnce)
{
    QMap<QString, QString> regionDe;
    for (const RegionFrance& r : regionsFrance())
        for (const QString& code : codesRegion(r)) {
            EXPECT_FALSE(regionDe.contains(code))
                << qPrintable(code) << " in " << qPrintable(nomRegion(r)) << " and " << qPrintable(regionDe.value(code));
            regionDe.insert(code, nomRegion(r));
        }
    for (int d = 1; d <= 95; ++d)
        EXPECT_TRUE(regionDe.contains(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')))) << d;
    for (const char* code : {"2A", "2B", "97", "98", "BE", "CH", "LU"})
        EXPECT_TRUE(regionDe.contains(QLatin1String(code))) << code;
    EXPECT_EQ(regionDe.value(QStringLiteral("32")), QStringLiteral("MIDI-PYRÉNÉES"));
    EXPECT_EQ(regionDe.size(), 95 + 2 + 2 + 3);
    // The countries come last, after every region.
    bool pays = false;
    for (const RegionFrance& r : regionsFrance()) {
        EXPECT_TRUE(r.pays || !pays) << qPrintable(nomRegion(r));
        pays = pays || r.pays;
    }
}
