// The duplicate search gives the same answers on SQLite and MariaDB: accents and case
// ignored, quotes and pattern signs in names taken as data.
#include "DbTestSupport.h"

#include "candidates/AssistImport.h"
#include "shared/ProgramState.h"
#include "TestEnv.h"

using namespace orv;

namespace {

class DoublonsMoteurs : public test::EngineTest {};

}

TEST_P(DoublonsMoteurs, NamesMatchAlikeOnBothEngines)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    struct Stocke {
        const char *nom, *prenom, *cp;
    } stockes[] = {{"Morél", "Hélène", "69001"}, {"O'BRIEN", "Seán", ""}, {"ST*R", "A_b%", "75001"}};
    for (const Stocke& s : stockes)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, CP, NumSoc, NumContact) values (?, ?, ?, 0, 0)"),
                               {QString::fromUtf8(s.nom), QString::fromUtf8(s.prenom), QString::fromUtf8(s.cp)}))
            << db.lastError().description.toStdString();
    struct Cas {
        const char *nom, *prenom, *cp;
        bool trouve;
    } cas[] = {
        {"MOREL", "Helene", "69001", true},  {"morel", "HÉLÈNE", "13001", true}, {"Hélène", "Morel", "13001", false},
        {"o'brien", "Sean", "", true},       {"ST*R", "A_b%", "75001", true},   {"STAR", "Axbz", "75001", false},
        {"MOREAU", "Hélène", "69001", false},
    };
    AssistImport& a = assistImport();
    a.reset();
    for (const Cas& c : cas) {
        a.ViderChampsCV();
        a.setChamp(QStringLiteral("Nom"), QString::fromUtf8(c.nom));
        a.setChamp(QStringLiteral("Prenom"), QString::fromUtf8(c.prenom));
        a.setChamp(QStringLiteral("CP"), QString::fromUtf8(c.cp));
        const DoublonTrouve d = a.RechercherDoublon(db);
        EXPECT_FALSE(d.erreur) << c.nom << " " << db.lastError().description.toStdString();
        EXPECT_EQ(d.trouve, c.trouve) << c.nom << " " << c.prenom;
    }
}

ORV_BOTH_ENGINES(DoublonsMoteurs);

namespace {
class CreationMoteurs : public test::EngineTest {};
}

TEST_P(CreationMoteurs, ACvBecomesOneCandidateOnceOnBothEngines)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    state().reset();
    state().Chemin = test::freshFolder(QStringLiteral("data"));
    state().Utilisateur = QStringLiteral("Alice Martin");
    AssistImport& a = assistImport();
    a.reset();
    a.setDatabase(db);
    const QString crlf = QStringLiteral("\r\n");
    const QString texte = QStringLiteral("Hélène MORÉL") + crlf + QStringLiteral("3 rue d'Italie") + crlf
                          + QStringLiteral("1204 Genève") + crlf + QStringLiteral("helene.morel@bluewin.ch") + crlf
                          + crlf + QStringLiteral("Comptable") + crlf + crlf + QStringLiteral("EXPÉRIENCE PROFESSIONNELLE")
                          + crlf + QStringLiteral("2015 - 2024 : Comptable - Fiduciaire Léman, Genève") + crlf
                          + QStringLiteral("- Tenue de la comptabilité générale et des déclarations fiscales") + crlf
                          + QStringLiteral("FORMATION") + crlf + QStringLiteral("2014 : Master Comptabilité - Université de Genève")
                          + crlf + QStringLiteral("LANGUES") + crlf + QStringLiteral("Anglais : courant") + crlf;
    a.ModifNomFic(QString());
    EXPECT_EQ(a.AnalyseCV(texte, false), statut::Cree);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where NumSoc > 0 and NumContact > 0")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail = ?"),
                        {QStringLiteral("Création candidat par analyse CV (Copier/coller ou Internet)")}).toInt(), 1);
    a.ModifNomFic(QString());
    EXPECT_EQ(a.AnalyseCV(texte, false), statut::DejaPresent);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 1);
    a.reset();
    state().reset();
}

ORV_BOTH_ENGINES(CreationMoteurs);
