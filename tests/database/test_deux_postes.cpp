// Two workstations on one base (two connections): a save writes only what changed on its
// own card, so the other workstation's change of another column survives; and any text,
// emoji included, comes back whole from either engine.
#include "DbTestSupport.h"

#include "database/ValeursChargees.h"
#include "shared/MessageBox.h"

#include <QDateTime>

using namespace orv;

namespace {

class DeuxPostes : public test::EngineTest {
protected:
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

    // The raw write of the changed columns knows nothing of the other workstation: where both
    // change one column, the later write wins (the card's save asks first, below).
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

// Both workstations change the web site: the second saver is told with both values and
// chooses; the base holds the choice, and a taken value comes back for the card to show. A
// column the other workstation set to this card's own value, or left alone, asks nothing.
TEST_P(DeuxPostes, TheSameFieldChangedOnBothAsksTheSecondSaver)
{
    const qint64 n = societe();
    Database poste2 = autrePoste();
    ASSERT_TRUE(poste2.open()) << poste2.lastError().description.toStdString();
    const auto libelle = [](const QString& c) { return c == QLatin1String("SiteWeb") ? QStringLiteral("Site web") : c; };
    const auto site = [&] { return db.scalar(QStringLiteral("select SiteWeb from Societes where Num = ?"), {n}).toString(); };

    struct Cas {
        const char* nom;
        int reponse;
        const char* attendu;  // the base's web site after the second save
        bool repris;
    };
    const Cas cas[] = {{"keeps its own", ReponseOui, "site2.fr", false},
                       {"takes the other", ReponseNon, "site1.fr", true},
                       {"box closed", ReponseAnnuler, "site1.fr", true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(db.execute(QStringLiteral("update Societes set SiteWeb = 'alpha.fr', Email = '' where Num = ?"), {n}));
        ValeursChargees carte1, carte2;
        carte1.retenir(n, colonnes(QString(), QStringLiteral("alpha.fr"), 12));
        carte2.retenir(n, colonnes(QString(), QStringLiteral("alpha.fr"), 12));
        MessageRecorder boites(c.reponse);
        const auto r1 = carte1.enregistrer(db, QStringLiteral("Societes"), n,
                                           colonnes(QString(), QStringLiteral("site1.fr"), 12), QStringLiteral("Num = ?"), {n}, libelle);
        ASSERT_TRUE(r1.ecrit);
        EXPECT_TRUE(boites.shown.isEmpty()) << "the first saver is asked nothing";
        // The second changes the same field and the e-mail.
        const auto r2 = carte2.enregistrer(poste2, QStringLiteral("Societes"), n,
                                           colonnes(QStringLiteral("b@alpha.fr"), QStringLiteral("site2.fr"), 12),
                                           QStringLiteral("Num = ?"), {n}, libelle);
        ASSERT_TRUE(r2.ecrit);
        ASSERT_EQ(boites.shown.size(), 1);
        const QString texte = boites.shown[0].texte;
        EXPECT_TRUE(texte.contains(QStringLiteral("« Site web » a été modifié sur un autre poste depuis l'ouverture de la fiche")))
            << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("« site1.fr »")) && texte.contains(QStringLiteral("« site2.fr »")));
        EXPECT_FALSE(texte.contains(QStringLiteral("E-mail")) || texte.contains(QStringLiteral("Email")));
        EXPECT_EQ(site(), QString::fromLatin1(c.attendu));
        EXPECT_EQ(db.scalar(QStringLiteral("select Email from Societes where Num = ?"), {n}).toString(),
                  QStringLiteral("b@alpha.fr"))
            << "the field without a conflict is written whatever the answer";
        ASSERT_EQ(r2.reprises.size(), c.repris ? 1 : 0);
        if (c.repris) {
            EXPECT_EQ(r2.reprises[0].valeur.toString(), QStringLiteral("site1.fr"));
        }
        // The card now stands for what the base holds: saving again asks nothing more.
        boites.shown.clear();
        const auto r3 = carte2.enregistrer(poste2, QStringLiteral("Societes"), n,
                                           colonnes(QStringLiteral("b@alpha.fr"), QString::fromLatin1(c.attendu), 12),
                                           QStringLiteral("Num = ?"), {n}, libelle);
        EXPECT_TRUE(r3.ecrit && r3.aEcrire.isEmpty() && boites.shown.isEmpty());
    }

    // The other workstation made the very same change: nothing to ask.
    ValeursChargees carte1, carte2;
    carte1.retenir(n, colonnes(QStringLiteral("b@alpha.fr"), QStringLiteral("site1.fr"), 12));
    carte2.retenir(n, colonnes(QStringLiteral("b@alpha.fr"), QStringLiteral("site1.fr"), 12));
    MessageRecorder boites(ReponseNon);
    ASSERT_TRUE(carte1.enregistrer(db, QStringLiteral("Societes"), n, colonnes(QStringLiteral("b@alpha.fr"), QStringLiteral("same.fr"), 12),
                                   QStringLiteral("Num = ?"), {n}).ecrit);
    ASSERT_TRUE(carte2.enregistrer(poste2, QStringLiteral("Societes"), n,
                                   colonnes(QStringLiteral("b@alpha.fr"), QStringLiteral("same.fr"), 12), QStringLiteral("Num = ?"), {n})
                    .ecrit);
    EXPECT_TRUE(boites.shown.isEmpty());

    // A row deleted meanwhile is told apart from a base that cannot be read.
    ASSERT_TRUE(poste2.execute(QStringLiteral("delete from Societes where Num = ?"), {n}));
    const auto absente = carte1.enregistrer(db, QStringLiteral("Societes"), n, colonnes(QString(), QStringLiteral("x.fr"), 12),
                                            QStringLiteral("Num = ?"), {n});
    EXPECT_TRUE(absente.lu && absente.ligneAbsente && !absente.ecrit);
    poste2.close();
    const auto fermee = carte2.enregistrer(poste2, QStringLiteral("Societes"), n, colonnes(QString(), QStringLiteral("y.fr"), 12),
                                           QStringLiteral("Num = ?"), {n});
    EXPECT_TRUE(!fermee.lu && fermee.erreur.isError() && !fermee.ecrit);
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

// What the base holds against what a card's field leaves of it: the same value shown another
// way is no change made elsewhere.
TEST(ValeursChargeesRules, WhatAStoredValueShownOnACardIs)
{
    struct Cas {
        QVariant stockee, tenue;
        bool meme;
    };
    const QDateTime midi(QDate(2026, 12, 15), QTime(12, 30));
    const Cas cas[] = {
        {QVariant(), QVariant(QString()), true},                                     // Null shown empty
        {QVariant(QStringLiteral("  Lyon ")), QVariant(QStringLiteral("LYON")), true},  // blanks and case
        {QVariant(QStringLiteral("Lyon")), QVariant(QStringLiteral("Lille")), false},
        {QVariant(qint64(12)), QVariant(QStringLiteral("12")), true},
        {QVariant(12.5), QVariant(QStringLiteral("12,5")), true},
        {QVariant(12), QVariant(13), false},
        {QVariant(midi), QVariant(midi.date()), true},  // a field showing the day only
        {QVariant(midi), QVariant(QDateTime(midi.date(), QTime(9, 0))), false},
        {QVariant(midi.date()), QVariant(QDate(2026, 12, 16)), false},
        {QVariant(QStringLiteral("x")), QVariant(), false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(memeValeurAffichee(c.stockee, c.tenue), c.meme)
            << c.stockee.toString().toStdString() << " / " << c.tenue.toString().toStdString();
    EXPECT_EQ(texteValeurConflit(QVariant()), QStringLiteral("(vide)"));
    EXPECT_EQ(texteValeurConflit(QVariant(midi)), QStringLiteral("15/12/2026 12:30"));
    EXPECT_EQ(texteValeurConflit(QVariant(QDateTime(midi.date(), QTime(0, 0)))), QStringLiteral("15/12/2026"));
}

ORV_BOTH_ENGINES(DeuxPostes);
