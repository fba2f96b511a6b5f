// The vacancy card's value lists on both engines: the fixed lists and their heights, the lists
// read from the vacancies and the users (service and "Tous" after the names, empty values
// skipped, the read stopped past 300 entries), and the skills vocabulary the analyser finds
// words in (empty on the MySQL base).
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/search/FiltreCV.h"
#include "vacancies/AnalyseAnnonce.h"
#include "vacancies/ValeursAO.h"

using namespace orv;

namespace {

class ValeursAO : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
    }
    void utilisateur(const QString& login, const QString& nom)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (UserName, Utilisateur) values (?, ?)"), {login, nom}));
    }
    void ao(const QString& colonne, const QVariant& v)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Fonction, %1) values ('x', ?)").arg(colonne), {v}));
    }
};

}

TEST_P(ValeursAO, FixedListsInTheirOrderAndHeights)
{
    const struct {
        const char* champ;
        int nombre;
        const char* premier;
        const char* parmi;
        int hauteur;
    } cas[] = {
        {"TypeAO", 5, "En concurrence", "Récurrent", 1200},
        {"EtatAO", 7, "Ouvert", "Clos gagné", 1600},
        {"TypeContrat", 8, "Contrat à Durée Déterminée", "Contrat d'appentissage", 1800},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.champ);
        const ValeursListeAO v = valeursListeAO(db, QString::fromUtf8(c.champ), QStringLiteral("Paie"));
        ASSERT_EQ(v.valeurs.size(), c.nombre);
        EXPECT_EQ(v.valeurs.first(), QString::fromUtf8(c.premier));
        EXPECT_TRUE(v.valeurs.contains(QString::fromUtf8(c.parmi)));
        EXPECT_EQ(hauteurListeAO(v), c.hauteur);
    }
    // The domain: the candidate card's 24 sectors in their order, then one empty entry.
    const ValeursListeAO d = valeursListeAO(db, QStringLiteral("DomaineAO"), QString());
    ASSERT_EQ(d.valeurs.size(), 25);
    EXPECT_EQ(d.valeurs.mid(0, 24), SecteursCarteCV());
    EXPECT_EQ(d.valeurs.last(), QString());
    EXPECT_EQ(hauteurListeAO(d), 3000);
    // A field the list does not serve, or no field found: nothing.
    EXPECT_TRUE(valeursListeAO(db, QStringLiteral("Fonction"), QString()).valeurs.isEmpty());
    EXPECT_TRUE(valeursListeAO(db, QString(), QString()).valeurs.isEmpty());
}

TEST_P(ValeursAO, ListsReadFromTheBase)
{
    utilisateur(QStringLiteral("Systeme"), QStringLiteral("Systeme"));
    utilisateur(QStringLiteral("bruno"), QStringLiteral("Bruno"));
    utilisateur(QStringLiteral("anne"), QStringLiteral("Anne"));
    // The users' names in order, then the service when there is one, then "Tous".
    EXPECT_EQ(valeursListeAO(db, QStringLiteral("Utilisateur"), QStringLiteral("Paie")).valeurs,
              QStringList({QStringLiteral("Anne"), QStringLiteral("Bruno"), QStringLiteral("Paie"), QStringLiteral("Tous")}));
    const ValeursListeAO sansService = valeursListeAO(db, QStringLiteral("Utilisateur"), QString());
    EXPECT_EQ(sansService.valeurs, QStringList({QStringLiteral("Anne"), QStringLiteral("Bruno"), QStringLiteral("Tous")}));
    EXPECT_EQ(hauteurListeAO(sansService), 800);

    // Before any vacancy: an empty list, 200 twips high.
    const ValeursListeAO vide = valeursListeAO(db, QStringLiteral("Horaires"), QString());
    EXPECT_TRUE(vide.valeurs.isEmpty());
    EXPECT_EQ(hauteurListeAO(vide), 200);

    // Distinct values in order; empty and missing values skipped.
    for (const char* n : {"5", "0", "2", "5", ""})
        ao(QStringLiteral("NiveauEtude"), QString::fromLatin1(n));
    ao(QStringLiteral("NiveauEtude"), QVariant(QMetaType::fromType<QString>()));
    EXPECT_EQ(valeursListeAO(db, QStringLiteral("NiveauEtude"), QString()).valeurs,
              QStringList({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("5")}));
}

TEST_P(ValeursAO, ReadStopsPast300Entries)
{
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < 400; ++i)
        ao(QStringLiteral("Horaires"), QStringLiteral("H%1").arg(i, 3, 10, QLatin1Char('0')));
    ASSERT_TRUE(db.commit());
    const ValeursListeAO v = valeursListeAO(db, QStringLiteral("Horaires"), QString());
    EXPECT_TRUE(v.interrompue);
    ASSERT_EQ(v.valeurs.size(), 301);
    EXPECT_EQ(v.valeurs.first(), QStringLiteral("H000"));
    EXPECT_EQ(v.valeurs.last(), QStringLiteral("H300"));
    EXPECT_EQ(hauteurListeAO(v), 1200);

    // The users' list stopped the same way gets neither the service nor "Tous".
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < 310; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (UserName, Utilisateur) values (?, ?)"),
                               {QStringLiteral("u%1").arg(i), QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'))}));
    ASSERT_TRUE(db.commit());
    const ValeursListeAO u = valeursListeAO(db, QStringLiteral("Utilisateur"), QStringLiteral("Paie"));
    EXPECT_EQ(u.valeurs.size(), 301);
    EXPECT_FALSE(u.valeurs.contains(QStringLiteral("Tous")));
}

TEST_P(ValeursAO, SkillsVocabularyAndTheAnalyser)
{
    const struct {
        const char* famille;
        const char* terme;
    } termes[] = {
        {"Compétences Outils", "Sap"},
        {"Langues", "Anglais"},
        {"Compétences Langages", "Python"},
        {"Outils", "excel"},
        {"Fonctions", "Comptable"},
    };
    for (const auto& t : termes)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Referentiel (Famille, Terme) values (?, ?)"),
                               {QString::fromUtf8(t.famille), QString::fromUtf8(t.terme)}));
    const QString v = ChargerTermesCompetences(db);
    if (GetParam() == Engine::MySQL) {
        // The MySQL base keeps no vocabulary: the analyser adds no skill there.
        EXPECT_EQ(v, QString());
        return;
    }
    // Every term between two spaces, in upper case; other families left out.
    EXPECT_TRUE(v.startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(v.endsWith(QLatin1Char(' ')));
    for (const char* t : {" SAP ", " PYTHON ", " EXCEL "})
        EXPECT_TRUE(v.contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(v.contains(QStringLiteral("ANGLAIS")));
    EXPECT_FALSE(v.contains(QStringLiteral("COMPTABLE")));
    EXPECT_EQ(v.size(), QStringLiteral(" SAP PYTHON EXCEL ").size());

    // The first term of the vocabulary is found like any other.
    FicheAO f;
    f.setValeur(QStringLiteral("TexteOriginal"), QStringLiteral("Comptable H/F\r\nMaîtrise de SAP et d'Excel exigée."));
    ContexteAnalyse ctx;
    ctx.aujourdhui = QDate(2024, 3, 10);
    ctx.termesCompetences = v;
    ASSERT_TRUE(AnalyserAnnonce(f, ctx));
    EXPECT_EQ(f[QStringLiteral("Competences")], QStringLiteral("SAP EXCEL "));
}

ORV_BOTH_ENGINES(ValeursAO);
