// The actions on the whole candidate list: the export and print statements (aliases, filter
// forms, owner restriction) run on both engines, the volume limits, the SMS recipients and
// the typed statement, kept to administrators, confirmed and logged.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/ActionsListeCV.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>

using namespace orv;
namespace acl = orv::actions_liste_cv;

// The size is read from the caption shown above the list, not from the base. Confirmation starts
// at 501 and mass actions stop at 1000, so 999 still allows them after a question. A leading space
// or ">" does not upset the reading, and an empty caption counts as a small list.
TEST(ActionsListe, VolumeLimitsFollowTheCountCaption)
{
    struct Cas {
        const char* legende;
        bool confirmer;
        bool masse;
    };
    const Cas cas[] = {
        {" 500 CV", false, true}, {" 501 CV", true, true},   {"999 CV", true, true},
        {"1000 CV", true, false}, {"> 300 CV", false, true}, {"", false, true},
    };
    for (const Cas& c : cas) {
        const int n = acl::tailleListe(QString::fromUtf8(c.legende));
        EXPECT_EQ(acl::confirmerVolume(n), c.confirmer) << c.legende;
        EXPECT_EQ(acl::actionsDeMasse(n), c.masse) << c.legende;
    }
}

// Each alias is a fixed prefix F1_ to F4_ followed by the label in capitals, without accents,
// spaces, slashes or apostrophes; a plus sign stays. A missing label is replaced by its position
// counted from zero, hence F2_1. An empty list still holds one empty label, which is why the first
// alias is then a bare "F1_".
TEST(ActionsListe, AliasesOfTheCustomFields)
{
    struct Cas {
        const char* libelles;
        QStringList attendus;
    };
    const Cas cas[] = {
        {"", {"F1_", "F2_1", "F3_2", "F4_3"}},
        {"Permis", {"F1_PERMIS", "F2_1", "F3_2", "F4_3"}},
        {"Permis|Véhicule / moto|Bac+2|Date d'entrée", {"F1_PERMIS", "F2_VEHICULEMOTO", "F3_BAC+2", "F4_DATEDENTREE"}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(acl::aliasLibres(QString::fromUtf8(c.libelles)), c.attendus) << c.libelles;
}

// The filter is changed in place so that it can follow a condition already in the statement. A
// second call must leave it alone, because the same string may pass through several statements.
TEST(ActionsListe, AWhereFilterBecomesItsAndFormOnce)
{
    QString f = QStringLiteral(" where StatutCV = 'Placé'");
    acl::filtreContinu(f);
    EXPECT_EQ(f, QStringLiteral(" and  StatutCV = 'Placé'"));
    acl::filtreContinu(f);
    EXPECT_EQ(f, QStringLiteral(" and  StatutCV = 'Placé'"));
    QString vide;
    acl::filtreContinu(vide);
    EXPECT_TRUE(vide.isEmpty());
}

// Only keys made of "s" and a number are candidates. "sPlacé" starts with the same letter but is
// the count line, and "ko5" is a document not integrated. Numbers come out in tree order, 12
// before 3, and a tree without candidates gives an empty string rather than an empty "in ()".
TEST(ActionsListe, SmsRecipientsAreTheCandidateNodesInTreeOrder)
{
    MemoryTreeNodes arbre;
    EXPECT_TRUE(acl::destinatairesListe(arbre).isEmpty());
    arbre.add(QString(), QStringLiteral("Placé"), QStringLiteral("Placé"));
    arbre.add(QStringLiteral("Placé"), QStringLiteral("sPlacé"), QStringLiteral(" 300 Contacts"));
    EXPECT_TRUE(acl::destinatairesListe(arbre).isEmpty());
    arbre.add(QStringLiteral("Placé"), QStringLiteral("s12"), QStringLiteral("A"));
    arbre.add(QString(), QStringLiteral("CVKO"), QStringLiteral("Non intégrés"));
    arbre.add(QStringLiteral("CVKO"), QStringLiteral("ko5"), QStringLiteral("(NCV)x.doc"));
    arbre.add(QStringLiteral("Placé"), QStringLiteral("s3"), QStringLiteral("B"));
    EXPECT_EQ(acl::destinatairesListe(arbre),
              QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (12,3))"));
}

namespace {

class ActionsBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        // The log of typed statements is written in this folder, so it has to exist beforehand.
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Alice");
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // Without a contact the CV keeps NumContact at 0, which separates the export, needing a
    // contact row, from the print, which does not. Free1 is set to 'B' to be read back through its
    // alias.
    qint64 candidat(const QString& nom, const QString& statut, const QString& proprietaire, bool contact = true)
    {
        qint64 numContact = 0;
        if (contact) {
            EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (Nom, Mobile) values (?, '0611223344')"), {nom}));
            numContact = db.scalar(QStringLiteral("select max(Num) from Contacts")).toLongLong();
        }
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Utilisateur, NumContact, Free1) "
                                              "values (?, 'Jean', ?, ?, ?, 'B')"),
                               {nom, statut, proprietaire, numContact}));
        return db.scalar(QStringLiteral("select max(Num) from CV")).toLongLong();
    }
    QStringList noms(const QString& sql, const QString& colonne = QStringLiteral("Nom"))
    {
        QStringList out;
        Recordset rs = db.openRecordset(sql, {}, ReadOnly);
        // A statement the engine rejects is reported with its text and the engine's error, and the
        // list comes back empty.
        EXPECT_TRUE(rs.isOpen()) << sql.toStdString() << " " << rs.error().description.toStdString();
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(colonne);
        return out;
    }
};

}

// The four candidates differ by owner and by contact row. DUPRE has no contact, so it can appear
// in the print but not in the export.
TEST_P(ActionsBase, ExportAndPrintStatementsFollowTheFilterAndTheOwnerRestriction)
{
    const qint64 a = candidat(QStringLiteral("ARNAUD"), QStringLiteral("Placé"), QStringLiteral("Alice"));
    candidat(QStringLiteral("BRUN"), QStringLiteral("Placé"), QStringLiteral("Bruno"));
    const qint64 c = candidat(QStringLiteral("CARRE"), QStringLiteral("Vivier"), QStringLiteral("Ventes Lyon"));
    candidat(QStringLiteral("DUPRE"), QStringLiteral("Vivier"), QStringLiteral("Tous"), false);

    // No filter: every candidate with a contact row, by name; the print lists the whole table.
    QString filtre;
    EXPECT_EQ(noms(acl::requeteExport(filtre, QStringLiteral("Permis"), db)),
              (QStringList{"ARNAUD", "BRUN", "CARRE"}));
    EXPECT_EQ(noms(acl::requeteImpression(filtre, db)), (QStringList{"ARNAUD", "BRUN", "CARRE", "DUPRE"}));
    Recordset alias = db.openRecordset(acl::requeteExport(filtre, QStringLiteral("Permis"), db), {}, ReadOnly);
    ASSERT_TRUE(alias.isOpen());
    EXPECT_EQ(alias.text(QStringLiteral("F1_PERMIS")), QStringLiteral("B"));

    // A basket-like filter names Num, which both tables hold: the export says CV.Num.
    filtre = QStringLiteral(" where Num in (%1,%2)").arg(a).arg(c);
    EXPECT_EQ(noms(acl::requeteExport(filtre, QString(), db)), (QStringList{"ARNAUD", "CARRE"}));
    // The export call has rewritten the caller's filter from " where " to " and ". The print is
    // then given that rewritten form and must accept it too.
    EXPECT_TRUE(filtre.startsWith(QStringLiteral(" and ")));
    EXPECT_EQ(noms(acl::requeteImpression(filtre, db)), (QStringList{"ARNAUD", "CARRE"}));

    // A service with restricted visibility: empty, "Tous", the service's prefix and the users
    // one may see.
    state().MonService = QStringLiteral("Ventes");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    // Bruno is placed in another service and no row is added for Alice, so the candidates of both
    // drop out. CARRE stays because "Ventes Lyon" begins with the service's name, and DUPRE
    // because its owner is "Tous".
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (Utilisateur, Parametres) values ('Bruno', 'MonService=Achats')")));
    // The filter still carries the condition on Num from the calls above, which would hide the
    // effect of the restriction.
    filtre.clear();
    state().setSetting(QStringLiteral("ServicepourCV"), QStringLiteral("1"));
    EXPECT_EQ(noms(acl::requeteExport(filtre, QString(), db)), (QStringList{"CARRE"}));
    EXPECT_EQ(noms(acl::requeteImpression(filtre, db)), (QStringList{"CARRE", "DUPRE"}));
}

// The steps go through each outcome in turn: refused, cancelled, executed, failed and empty. Each
// block has its own recorder, so the number of messages starts from zero every time.
TEST_P(ActionsBase, ATypedStatementNeedsTheRightAConfirmationAndIsLogged)
{
    candidat(QStringLiteral("ARNAUD"), QStringLiteral("Placé"), QStringLiteral("Alice"));
    const QString sql = QStringLiteral("Update CV set StatutCV = 'Vivier'");
    // No condition is needed because the test inserts a single candidate.
    auto statut = [&] { return db.scalar(QStringLiteral("select StatutCV from CV")).toString(); };
    const QString journal = state().Chemin + QStringLiteral("/PJ/Log.txt");

    // Only the twelfth right is 0. The recorder would answer yes, so the refusal must come from
    // the right itself, and its one message is not a confirmation.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1");
    {
        MessageRecorder oui(ReponseOui);
        EXPECT_EQ(acl::executerRequeteSaisie(sql, db).issue, acl::IssueRequete::Refusee);
        EXPECT_EQ(oui.shown.size(), 1);
    }
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    {
        MessageRecorder non(ReponseNon);
        EXPECT_EQ(acl::executerRequeteSaisie(sql, db).issue, acl::IssueRequete::Annulee);
        ASSERT_EQ(non.shown.size(), 1);
        // The question has to show the statement itself, so that the user knows what is about to
        // run.
        EXPECT_TRUE(non.shown[0].texte.contains(sql));
        EXPECT_EQ(non.shown[0].boutons, 4);
    }
    // Neither the refusal nor the cancelled attempt may touch the base or create the log.
    EXPECT_EQ(statut(), QStringLiteral("Placé"));
    EXPECT_FALSE(QFile::exists(journal));
    {
        MessageRecorder oui(ReponseOui);
        EXPECT_EQ(acl::executerRequeteSaisie(sql, db).issue, acl::IssueRequete::Executee);
        EXPECT_EQ(oui.shown.size(), 1);
    }
    EXPECT_EQ(statut(), QStringLiteral("Vivier"));
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(f.readAll()).contains(QStringLiteral("Update CV set StatutCV")));
    {
        MessageRecorder oui(ReponseOui);
        const acl::ResultatRequete r = acl::executerRequeteSaisie(QStringLiteral("Update PasDeTable set x = 1"), db);
        EXPECT_EQ(r.issue, acl::IssueRequete::Erreur);
        // The first message is the confirmation, the second the engine's error, which must not be
        // blank.
        ASSERT_EQ(oui.shown.size(), 2);
        EXPECT_FALSE(oui.shown[1].texte.isEmpty());
    }
    EXPECT_EQ(acl::executerRequeteSaisie(QString(), db).issue, acl::IssueRequete::Vide);
}

// TEST_P bodies run only through an instantiation, so without this line neither test above would
// run on either engine.
ORV_BOTH_ENGINES(ActionsBase);
