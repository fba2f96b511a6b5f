// Two workstations on one base (two connections): a save writes only what changed on its
// own card, so the other workstation's change of another column survives; and any text,
// emoji included, comes back whole from either engine.
#include "DbTestSupport.h"

#include "database/ValeursChargees.h"

#include <QDateTime>

using namespace orv;

namespace {

class DeuxPostes : public test::EngineTest {
protected:
    // A second connection to the same base, as another workstation holds it.
    Database autrePoste()
    {
        if (GetParam() == Engine::MySQL)
            return Database::mysql(test::mysqlTarget(pooled->name()));
        SqliteTarget t;
        t.path = sqlitePath;
        return Database::sqlite(t);
    }
    qint64 societe()
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Email, SiteWeb, Effectif) "
                                              "values ('ALPHA', '', 'alpha.fr', 12)")));
        return db.lastInsertId();
    }
    // What a card of the company would write, from its fields.
    static ValeursColonnes colonnes(const QString& email, const QString& site, const QVariant& effectif)
    {
        return {{QStringLiteral("RaisonSociale"), QStringLiteral("ALPHA"), {}},
                {QStringLiteral("Email"), email, {}},
                {QStringLiteral("SiteWeb"), site, {}},
                {QStringLiteral("Effectif"), effectif, {}}};
    }
};

TEST_P(DeuxPostes, EachSaveKeepsTheOtherWorkstationsChange)
{
    const qint64 n = societe();
    Database poste2 = autrePoste();
    ASSERT_TRUE(poste2.open()) << poste2.lastError().description.toStdString();

    // Both cards show the company as loaded.
    ValeursChargees carte1, carte2;
    carte1.retenir(n, colonnes(QString(), QStringLiteral("alpha.fr"), 12));
    carte2.retenir(n, colonnes(QString(), QStringLiteral("alpha.fr"), 12));

    // Workstation 1 fills the e-mail and saves.
    const ValeursColonnes a1 = carte1.modifiees(n, colonnes(QStringLiteral("contact@alpha.fr"), QStringLiteral("alpha.fr"), 12));
    ASSERT_EQ(a1.size(), 1);
    EXPECT_EQ(a1[0].colonne, QStringLiteral("Email"));
    ASSERT_TRUE(ecrireColonnes(db, QStringLiteral("Societes"), a1, QStringLiteral("Num = ?"), {n}));

    // Workstation 2, opened before, changes the web site and saves.
    const ValeursColonnes a2 = carte2.modifiees(n, colonnes(QString(), QStringLiteral("www.alpha.com"), 12));
    ASSERT_EQ(a2.size(), 1);
    ASSERT_TRUE(ecrireColonnes(poste2, QStringLiteral("Societes"), a2, QStringLiteral("Num = ?"), {n}));

    EXPECT_EQ(db.scalar(QStringLiteral("select Email from Societes where Num = ?"), {n}).toString(),
              QStringLiteral("contact@alpha.fr"));
    EXPECT_EQ(db.scalar(QStringLiteral("select SiteWeb from Societes where Num = ?"), {n}).toString(),
              QStringLiteral("www.alpha.com"));

    // Where both change the same column, the later save wins.
    carte1.retenir(n, colonnes(QStringLiteral("contact@alpha.fr"), QStringLiteral("alpha.fr"), 12));
    ASSERT_TRUE(ecrireColonnes(db, QStringLiteral("Societes"),
                               carte1.modifiees(n, colonnes(QStringLiteral("contact@alpha.fr"), QStringLiteral("site1"), 12)),
                               QStringLiteral("Num = ?"), {n}));
    ASSERT_TRUE(ecrireColonnes(poste2, QStringLiteral("Societes"),
                               carte2.modifiees(n, colonnes(QString(), QStringLiteral("site2"), 12)),
                               QStringLiteral("Num = ?"), {n}));
    EXPECT_EQ(db.scalar(QStringLiteral("select SiteWeb from Societes where Num = ?"), {n}).toString(), QStringLiteral("site2"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Email from Societes where Num = ?"), {n}).toString(),
              QStringLiteral("contact@alpha.fr"));
    poste2.close();
}

TEST_P(DeuxPostes, AnyTextComesBackWhole)
{
    // Emoji (outside the 16-bit plane), Polish, Greek, quotes and markup: nothing replaced.
    const QString nom = QStringLiteral("Łódź Ζεύς 😀🚀 l'\"Étoile\" <script>");
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Remarques) values (?, ?)"), {nom, nom + nom}));
    const qint64 n = db.lastInsertId();
    Database poste2 = autrePoste();
    ASSERT_TRUE(poste2.open());
    EXPECT_EQ(poste2.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {n}).toString(), nom);
    EXPECT_EQ(poste2.scalar(QStringLiteral("select Remarques from Societes where Num = ?"), {n}).toString(), nom + nom);
    // Found again by its own text.
    EXPECT_EQ(poste2.scalar(QStringLiteral("select Num from Societes where RaisonSociale = ?"), {nom}).toLongLong(), n);
    poste2.close();
}

}

TEST(ValeursChargeesRules, WhatCountsAsTheSameValue)
{
    struct Cas {
        QVariant a, b;
        bool meme;
    };
    const QDateTime t(QDate(2026, 12, 15), QTime(0, 0));
    const Cas cas[] = {
        {QVariant(), QVariant(QMetaType::fromType<qint64>()), true},   // a Null is a Null
        {QVariant(QString()), QVariant(), false},                      // an empty text is a text
        {QVariant(12), QVariant(qint64(12)), true},
        {QVariant(12), QVariant(12.5), false},
        {QVariant(QStringLiteral("12")), QVariant(12), false},
        {QVariant(t), QVariant(t.date()), true},
        {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("ABC")), false},  // case counts
    };
    for (const Cas& c : cas)
        EXPECT_EQ(memesValeurs(c.a, c.b), c.meme) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();

    // A card that never held this row's values writes everything.
    ValeursChargees v;
    const ValeursColonnes tout{{QStringLiteral("A"), 1, {}}, {QStringLiteral("B"), 2, {}}};
    EXPECT_EQ(v.modifiees(7, tout).size(), 2);
    v.retenir(8, tout);
    EXPECT_EQ(v.modifiees(7, tout).size(), 2) << "values of another row";
    EXPECT_TRUE(v.modifiees(8, tout).isEmpty());
}

ORV_BOTH_ENGINES(DeuxPostes);
