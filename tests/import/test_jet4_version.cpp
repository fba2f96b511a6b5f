// The whole takeover run of the previous version from a real Jet4 base and its folder, on both
// engines: the candidates (a person twice in the base written as a duplicate, " DBL" and
// "Doublons"; a deleted candidate left out; a birth date from the age), the companies and
// vacancies, the contracts as "Planning" notes with their apostrophes, the message template
// whose "<x>" becomes "#x#"; a second run adding no company, vacancy, contract or template.
// The run's steps come with the takeover of the candidates; without them this file is empty.
#if __has_include("import/RepriseVersion.h")

#include "DbTestSupport.h"
#include "Jet4Fixture.h"
#include "TestEnv.h"

#include "import/BaseAccess.h"
#include "import/RepriseVersion.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/TextForms.h"

#include <QFileInfo>

using namespace orv;
using namespace orv::import;

namespace {

const QDateTime kMaintenantVersionJet4(QDate(2026, 3, 20), QTime(15, 45));

class RepriseVersionJet4 : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        Clock::setFixed(kMaintenantVersionJet4);
        chemin = test::freshFolder(QStringLiteral("jet4versiondonnees"));
        base = test::ecrireAncienneVersionJet4(test::freshFolder(QStringLiteral("jet4version")),
                                               kMaintenantVersionJet4.date());
        ASSERT_FALSE(base.isEmpty());
        ouvreurAvant = setOuvreurBasePrecedente({});
        installLecteurAccess();
    }
    void TearDown() override
    {
        setOuvreurBasePrecedente(ouvreurAvant);
        Clock::useSystem();
        test::EngineTest::TearDown();
    }
    OptionsReprise options() const
    {
        OptionsReprise o;
        o.cheminOrv = base;
        o.chemin = chemin;
        o.candidats = o.appelsOffres = o.affectations = o.modeles = true;
        o.interactif = false;
        o.heure = [](const QString&) { return QStringLiteral("09:00"); };
        return o;
    }
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    QVariant champ(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v); }

    QString base, chemin;
    OuvreurBasePrecedente ouvreurAvant;
};

}

TEST_P(RepriseVersionJet4, TheWholeRunFromARealBaseThenASecondRun)
{
    MessageRecorder messages;
    const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, options(), {});
    EXPECT_TRUE(messages.shown.isEmpty());
    ASSERT_TRUE(b.baseOuverte);
    EXPECT_FALSE(b.interrompue);

    // Candidates: Durand twice (the second a duplicate), Moreau; the row without a surname and
    // the deleted row are not taken.
    EXPECT_EQ(b.candidats.lus, 3);
    EXPECT_EQ(b.candidats.doublons, 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where Nom = 'Durand'")), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where StatutCV = 'Doublons'")), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where Nom = ?"), {QString::fromUtf8("Supprimé")}), 0);
    const QString particulier = NormaliserMajuscules(QString::fromUtf8("PARTICULIER Élodie Durand"));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = ?"),
                     {particulier.left(46) + QStringLiteral(" DBL")}),
              1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = ?"), {particulier}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where Remarques = 'DBL'")), 1);
    EXPECT_EQ(champ(QStringLiteral("select Prenom from CV where Nom = 'Durand'")).toString(), QString::fromUtf8("Élodie"));
    // Moreau's birth date from his age in the year of his last update.
    EXPECT_EQ(champ(QStringLiteral("select DateNaissance from CV where Nom = 'Moreau'")).toDateTime().date(),
              QDate(1974, 1, 1));

    // Companies and vacancies.
    EXPECT_EQ(b.societes.societes, 5);
    EXPECT_EQ(b.appelsOffres.ajoutes, 5);
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where RaisonSociale = 'L ATELIER'")).toString(),
              u"ORVELLE CLIENTS");
    EXPECT_EQ(champ(QStringLiteral("select TypeAO from AO where ReferenceAO = 'AO-4'")).toString(), u"7");

    // Contracts: both name Durand's old rows; their apostrophes are kept.
    EXPECT_EQ(b.contrats.ajoutes, 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where Utilisateur = 'Planning' and Detail like ?"),
                     {QStringLiteral("*Lieu d'affectation : l'atelier*")}),
              1);

    // The template: merge fields between "#", the subject as written.
    EXPECT_EQ(b.modeles.ajoutes, 1);
    EXPECT_EQ(champ(QStringLiteral("select Contenu from Modeles where NomModele = 'Relance'")).toString(),
              QStringLiteral("Bonjour #Prenom#,<br>Merci de votre retour."));
    EXPECT_EQ(champ(QStringLiteral("select Sujet from Modeles where NomModele = 'Relance'")).toString(),
              QStringLiteral("Relance <Nom>"));

    // Again: nothing new, the candidates the first run took passed over.
    const int societes = compte(QStringLiteral("select count(*) from Societes where Categorie <> 'CANDIDATS'"));
    const int ao = compte(QStringLiteral("select count(*) from AO"));
    const int cv = compte(QStringLiteral("select count(*) from CV"));
    const BilanVersionPrecedente deux = ReprendreVersionPrecedente(db, options(), {});
    EXPECT_EQ(deux.societes.societes, 0);
    EXPECT_EQ(deux.appelsOffres.ajoutes, 0);
    EXPECT_EQ(deux.contrats.ajoutes, 0);
    EXPECT_EQ(deux.modeles.ajoutes, 0);
    EXPECT_EQ(deux.candidats.doublons, 0);
    EXPECT_EQ(deux.candidats.cv, 0);
    EXPECT_EQ(deux.candidats.dejaRepris, 3);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), cv);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where Categorie <> 'CANDIDATS'")), societes);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from AO")), ao);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Modeles")), 1);
}

ORV_BOTH_ENGINES(RepriseVersionJet4);

#endif
