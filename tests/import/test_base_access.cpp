// The Access reader of the previous version's base: what it refuses (a missing file, a file
// that is not an Access base, damaged bytes), and that it is the opener the takeover uses, so an
// unreadable base ends the step with its message and writes nothing.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/BaseAccess.h"
#include "import/RepriseBase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QFile>

using namespace orv;
using namespace orv::import;

TEST(BaseAccess, WhatIsNotAnAccessBaseIsRefused)
{
    const QString dossier = test::freshFolder(QStringLiteral("baseaccess"));
    EXPECT_EQ(ouvrirBaseAccess(QString()), nullptr);
    EXPECT_EQ(ouvrirBaseAccess(dossier + QStringLiteral("/absente.mde")), nullptr);
    EXPECT_EQ(ouvrirBaseAccess(dossier), nullptr);   // a folder
    struct Cas {
        const char* nom;
        QByteArray octets;
    };
    // A Jet header's first bytes followed by nothing, then by a page of zeros: damaged bases.
    QByteArray entete("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
    const Cas cas[] = {
        {"vide.mde", QByteArray()},
        {"texte.mde", QByteArray("Raison sociale;Ville\r\nACME;Lyon\r\n")},
        {"entete.mde", entete},
        {"page.mde", entete + QByteArray(4096 - entete.size(), '\0')},
        {"deuxpages.mde", entete + QByteArray(8192 - entete.size(), '\xff')},
    };
    for (const Cas& c : cas) {
        const QString chemin = dossier + QLatin1Char('/') + QLatin1String(c.nom);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.octets);
        f.close();
        EXPECT_EQ(ouvrirBaseAccess(chemin), nullptr) << c.nom;
    }
}

class RepriseAccess : public test::EngineTest {};

TEST_P(RepriseAccess, AnUnreadableBaseEndsTheTakeoverWithItsMessage)
{
    if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
        GTEST_SKIP() << "no test MariaDB server";
    const QString chemin = test::freshFolder(QStringLiteral("repriseaccess")) + QStringLiteral("/Orvelle.mde");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas une base Access");
    f.close();
    const OuvreurBasePrecedente precedent = setOuvreurBasePrecedente({});
    installLecteurAccess();
    state().setSetting(QStringLiteral("CheminOrv"), chemin);
    MessageRecorder m;
    const BilanRepriseBase b = ReprendreBasePrecedente(db, [](const QString&) { return QString(); });
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, kMessageAccesBasePrecedente);
    EXPECT_EQ(b.societes, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 0);
    state().setSetting(QStringLiteral("CheminOrv"), QString());
    setOuvreurBasePrecedente(precedent);
}

ORV_BOTH_ENGINES(RepriseAccess);
