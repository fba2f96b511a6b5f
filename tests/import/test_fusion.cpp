// The merge of two companies or two candidates, on both engines: what moves to the kept
// record, what goes, the pairs that are refused, the whole-or-nothing transaction and the
// attached files (names kept side by side, the old folder kept while anything is left in it).
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/Fusion.h"
#include "import/FusionEtat.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::import;

namespace {

// Checks the merge at three levels on both engines: the functions that describe and merge a pair,
// the state object behind the window, and the moving of attached files. Each test builds its
// companies or candidates with the helpers, merges them by number and then counts the rows left
// under each number. The last argument of fusionner gives the direction: true keeps the second
// record, false the first. SetUp gives each test an empty attachments folder, so the file lists
// compared here hold only what the test wrote.
class FusionBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        // This setting tells where attachments live. Here it is a folder, so files move on disk;
        // one test below replaces it to keep documents in the database instead.
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ"));
    }
    // Postcode and town are variants so that a test can pass QVariant() and store nulls, which the
    // label test relies on.
    qint64 societeFus(const QString& nom, const QVariant& cp = QStringLiteral("75001"),
                      const QVariant& ville = QStringLiteral("Paris"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, CP, Ville, DateCreation) values (?, ?, ?, ?)"),
                               {nom, cp, ville, QDateTime(QDate(2024, 2, 1), QTime(0, 0))}));
        return db.lastInsertId();
    }
    // A candidate hangs on a company row through NumSoc, so that row must be inserted first.
    qint64 cvFus(qint64 soc, const QString& nom, const QString& prenom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom, Prenom, Fonction, DateIntegration) values (?, ?, ?, ?, ?)"),
                               {soc, nom, prenom, QStringLiteral("Comptable"), QDateTime(QDate(2025, 5, 6), QTime(9, 30))}));
        return db.lastInsertId();
    }
    // One row in each table that follows a company.
    void suiviFus(qint64 soc, qint64 cv = 0)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, Detail) values (?, ?, 'Appel')"),
                               {soc, QDateTime(QDate(2025, 1, 2), QTime(9, 0))}));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Finance (NumSoc, TypeDocument) values (?, 'Facture')"), {soc}));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO) values (?, 'R1')"), {soc}));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom) values (?, 'Contact')"), {soc}));
        // Only the row is written, with no file on disk, so Documents rows and folder contents are
        // checked separately.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Documents (NumSoc, NomDocument) values (?, 'doc.pdf')"), {soc}));
        // Links to vacancies belong to a candidate, not to a company; a cv of 0 means there is
        // none to link.
        if (cv) {
            EXPECT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO) values (?, 1)"), {cv}));
        }
    }
    int compte(const QString& sql, const QVariantList& valeurs = {})
    {
        return db.scalar(sql, valeurs).toInt();
    }
    // Each company has one folder, named S and its number: company 12 uses PJ/S12. The folder is
    // not created here.
    QString dossierFus(qint64 soc) const { return state().Chemin + QStringLiteral("/PJ/S") + QString::number(soc); }
    // The folder is made on first use, so a company without files has none. The file is closed
    // when f goes out of scope, so its content is on disk before the merge reads it. The ASSERT
    // needs a void function and leaves only this helper, not the calling test.
    void fichierFus(qint64 soc, const QString& nom, const QByteArray& contenu)
    {
        QDir().mkpath(dossierFus(soc));
        QFile f(dossierFus(soc) + QLatin1Char('/') + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    // The merge takes its numbers as text, which is what lets the refusal test pass malformed
    // ones.
    static QString n(qint64 v) { return QString::number(v); }
};

}

TEST_P(FusionBase, TheKeptCompanyReceivesEverythingOfTheOther)
{
    const qint64 s1 = societeFus(QStringLiteral("ACME"));
    const qint64 s2 = societeFus(QStringLiteral("ACME SA"));
    // A third company stands by to show that the updates are limited to the merged pair.
    const qint64 tiers = societeFus(QStringLiteral("AUTRE"));
    suiviFus(s1);
    suiviFus(s2);
    suiviFus(tiers);
    // The names cover each case: contrat.pdf and devis.tar.gz exist on both sides, while devis,
    // without an extension, comes from company 2 only.
    fichierFus(s1, QStringLiteral("contrat.pdf"), "garde");
    fichierFus(s2, QStringLiteral("contrat.pdf"), "venu");
    fichierFus(s2, QStringLiteral("devis"), "sans extension");
    fichierFus(s2, QStringLiteral("devis.tar.gz"), "archive");
    fichierFus(s1, QStringLiteral("devis.tar.gz"), "archive gardee");

    // Option 2: company 1 keeps its identity.
    const ResultatFusion r = fusionner(db, QStringLiteral("Societes"), n(s1), n(s2), false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.societeGardee, s1);
    // Each company started with one row per table, so the kept one ends with 1 + 1 = 2, the
    // removed one with 0, and the bystander still has its 1.
    for (const char* table : {"Evenements", "Finance", "AO", "Contacts"}) {
        EXPECT_EQ(compte(QStringLiteral("select count(*) from %1 where NumSoc = ?").arg(QLatin1String(table)), {s1}), 2) << table;
        EXPECT_EQ(compte(QStringLiteral("select count(*) from %1 where NumSoc = ?").arg(QLatin1String(table)), {s2}), 0) << table;
        EXPECT_EQ(compte(QStringLiteral("select count(*) from %1 where NumSoc = ?").arg(QLatin1String(table)), {tiers}), 1) << table;
    }
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where Num = ?"), {s2}), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {s1}).toString(),
              QStringLiteral("ACME"));
    // Files in folders: the kept company's documents rows are not touched.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Documents where NumSoc = ?"), {s2}), 1);

    EXPECT_FALSE(QDir(dossierFus(s2)).exists());
    EXPECT_TRUE(r.dossierSupprime);
    // A file whose name is taken gets a number before its last dot: contrat.pdf becomes
    // contrat(1).pdf and devis.tar.gz becomes devis.tar(1).gz. The name devis was free and stays
    // as it is. Sorting by name makes the list comparable.
    EXPECT_EQ(QDir(dossierFus(s1)).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("contrat(1).pdf"), QStringLiteral("contrat.pdf"), QStringLiteral("devis"),
                           QStringLiteral("devis.tar(1).gz"), QStringLiteral("devis.tar.gz")}));
    // The kept company's file keeps both its name and its content; it is the incoming one that is
    // renamed, so nothing is overwritten.
    EXPECT_EQ(test::readAll(dossierFus(s1) + QStringLiteral("/contrat.pdf")), QByteArray("garde"));
    EXPECT_EQ(test::readAll(dossierFus(s1) + QStringLiteral("/contrat(1).pdf")), QByteArray("venu"));
}

TEST_P(FusionBase, MergedCandidatesKeepTheSecondWithOptionOne)
{
    // Two separate company rows, so merging the candidates must also settle what hangs on the
    // first one's company.
    const qint64 soc1 = societeFus(QStringLiteral("PARTICULIER JEAN DUPONT"));
    const qint64 soc2 = societeFus(QStringLiteral("PARTICULIER JEAN DUPONT DBL"));
    const qint64 cv1 = cvFus(soc1, QStringLiteral("Dupont"), QStringLiteral("Jean"));
    const qint64 cv2 = cvFus(soc2, QStringLiteral("Dupont"), QStringLiteral("Jean"));
    suiviFus(soc1, cv1);
    suiviFus(soc2, cv2);
    fichierFus(soc1, QStringLiteral("cv.pdf"), "un");

    // The texts are read before the merge, as a pair is described only while both records exist.
    const TextesFusion t = configfusion(db, QStringLiteral("CV"), n(cv1), n(cv2));
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.titre, QStringLiteral("Fusion de Candidats"));
    // The day comes before the month: 6 May 2025 at 9:30 reads 06/05/2025 09:30:00.
    EXPECT_EQ(t.label2, QStringLiteral("Candidat1 : Dupont Jean ; Comptable ; Créé le : 06/05/2025 09:30:00"));
    EXPECT_TRUE(t.label3.startsWith(QStringLiteral("Candidat2 : ")));

    const ResultatFusion r = fusionner(db, QStringLiteral("CV"), n(cv1), n(cv2), true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The result names both records that remain, the candidate and the company row it hangs on.
    EXPECT_EQ(r.cvGarde, cv2);
    EXPECT_EQ(r.societeGardee, soc2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where Num = ?"), {cv1}), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where Num = ?"), {soc1}), 0);
    // Unlike in a company merge, contacts do not follow: the first candidate's contact is deleted
    // with its company row, and the second keeps its single one instead of having two.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {soc1}), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {soc2}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {soc2}), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Finance where NumSoc = ?"), {soc2}), 2);
    // The first candidate's vacancy link now carries the second's number, next to the link that
    // one already had.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO where NumCV = ?"), {cv2}), 2);
    // Vacancies are a company's, never a candidate's: they stay.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from AO where NumSoc = ?"), {soc1}), 1);
    // The kept company had no folder before the merge; it is created to receive the file.
    EXPECT_EQ(QDir(dossierFus(soc2)).entryList(QDir::Files), QStringList{QStringLiteral("cv.pdf")});
}

// Both candidates share one company row, so the row left behind and the row kept are the same.
// Removing it as in the previous test would take away the kept candidate's company, contacts and
// files.
TEST_P(FusionBase, TwoCandidatesOnOneCompanyRowKeepIt)
{
    const qint64 soc = societeFus(QStringLiteral("PARTICULIER PAUL MARTIN"));
    const qint64 cv1 = cvFus(soc, QStringLiteral("Martin"), QStringLiteral("Paul"));
    const qint64 cv2 = cvFus(soc, QStringLiteral("Martin"), QStringLiteral("Paul"));
    suiviFus(soc, cv1);
    fichierFus(soc, QStringLiteral("cv.pdf"), "un");
    const ResultatFusion r = fusionner(db, QStringLiteral("CV"), n(cv1), n(cv2), true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where Num = ?"), {soc}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {soc}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where Num = ?"), {cv1}), 0);
    // Only the first candidate had a link, so the one found here was moved over.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO where NumCV = ?"), {cv2}), 1);
    // The source and target folders are the same one: the file stays, without a numbered copy
    // beside it.
    EXPECT_EQ(QDir(dossierFus(soc)).entryList(QDir::Files), QStringList{QStringLiteral("cv.pdf")});
}

TEST_P(FusionBase, PairsThatAreNotTwoRecordsAreRefusedUntouched)
{
    const qint64 s1 = societeFus(QStringLiteral("ACME"));
    const qint64 s2 = societeFus(QStringLiteral("ACME SA"));
    suiviFus(s1);
    // An empty number on either side, the same number twice, a number 100 past the last row, and
    // texts that merely begin with digits. The last two must be refused whole, not read as 12 or
    // 1.
    const struct {
        QString num1, num2;
    } cas[] = {{QString(), n(s2)}, {n(s1), QString()}, {n(s1), n(s1)}, {n(s1), n(s2 + 100)},
               {QStringLiteral("12abc"), n(s2)}, {QStringLiteral("1 or 1=1"), n(s2)}};
    for (const auto& c : cas) {
        // Each pair is tried on both tables and through both functions, so the merge must refuse
        // by itself and not count on the description having been asked for first.
        for (const QString& table : {QStringLiteral("Societes"), QStringLiteral("CV")}) {
            const TextesFusion t = configfusion(db, table, c.num1, c.num2);
            EXPECT_FALSE(t.ok);
            EXPECT_EQ(t.message, kMessageFusionDeuxEntites);
            const ResultatFusion r = fusionner(db, table, c.num1, c.num2, true);
            EXPECT_FALSE(r.ok) << c.num1.toStdString() << " / " << c.num2.toStdString();
            EXPECT_EQ(r.message, kMessageFusionDeuxEntites);
        }
    }
    // After all the refusals both companies and the event of the first are still there.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes")), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {s1}), 1);
}

TEST_P(FusionBase, ACompanyPairShowsItsLinesWithEmptyFieldsLeftOut)
{
    // Null postcode and town, to see how the line is built without them.
    const qint64 s1 = societeFus(QStringLiteral("ACME"), QVariant(), QVariant());
    const qint64 s2 = societeFus(QStringLiteral("ACME SA"));
    const TextesFusion t = configfusion(db, QStringLiteral("Societes"), n(s1), n(s2));
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.titre, QStringLiteral("Fusion de Sociétés"));
    EXPECT_EQ(t.label1, QStringLiteral("Sociétés sélectionnées : "));
    // Null fields print as nothing but their separators stay: the three spaces between the
    // semicolons are the one before the postcode, the one between postcode and town, and the one
    // after the town.
    EXPECT_EQ(t.label2, QStringLiteral("Société1 : ACME ;   ; Créé le : 01/02/2024"));
    EXPECT_EQ(t.label3, QStringLiteral("Société2 : ACME SA ; 75001 Paris ; Créé le : 01/02/2024"));
    EXPECT_TRUE(t.option1.startsWith(QStringLiteral("Fusionner les événements et documents de la société1 vers la société2")));
}

TEST_P(FusionBase, AMergeThatFailsHalfwayChangesNothing)
{
    const qint64 s1 = societeFus(QStringLiteral("ACME"));
    const qint64 s2 = societeFus(QStringLiteral("ACME SA"));
    suiviFus(s1);
    suiviFus(s2);
    fichierFus(s2, QStringLiteral("contrat.pdf"), "venu");
    // The last statement (the removed company's delete) is refused by the base.
    const bool mysql = GetParam() == Engine::MySQL;
    // Each engine has its own trigger syntax, hence two texts passed in native form. Both make the
    // delete fail after the other tables have been updated, which is the moment that shows whether
    // those updates are undone.
    ASSERT_TRUE(db.execute(mysql ? QStringLiteral("create trigger refusFusion before delete on Societes for each row "
                                                  "signal sqlstate '45000' set message_text = 'non'")
                                 : QStringLiteral("create trigger refusFusion before delete on Societes "
                                                  "begin select raise(abort, 'non'); end"),
                           {}, StatementForm::Native))
        << db.lastError().description.toStdString();

    const ResultatFusion r = fusionner(db, QStringLiteral("Societes"), n(s1), n(s2), false);
    // Dropped before the checks, so that the trigger is gone whatever they find.
    db.execute(QStringLiteral("drop trigger refusFusion"), {}, StatementForm::Native);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kMessageFusionEchec);
    // Each table still has company 2's row under its own number: the moves made before the failing
    // delete were rolled back.
    for (const char* table : {"Evenements", "Finance", "AO", "Contacts"})
        EXPECT_EQ(compte(QStringLiteral("select count(*) from %1 where NumSoc = ?").arg(QLatin1String(table)), {s2}), 1) << table;
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes")), 2);
    // The attachments stay with their company when the rows could not be merged.
    EXPECT_EQ(QDir(dossierFus(s2)).entryList(QDir::Files), QStringList{QStringLiteral("contrat.pdf")});
}

TEST_P(FusionBase, DocumentsKeptInTheBaseFollowTheMerge)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "documents are kept in the base only with MySQL";
    // This value stands in place of a folder path and switches attachments to the database.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("(MySQL)"));
    const qint64 s1 = societeFus(QStringLiteral("ACME"));
    const qint64 s2 = societeFus(QStringLiteral("ACME SA"));
    suiviFus(s1);
    suiviFus(s2);
    ASSERT_TRUE(fusionner(db, QStringLiteral("Societes"), n(s1), n(s2), true).ok);
    // The Documents rows follow the merge in this mode, giving 1 + 1 = 2 on the kept company. With
    // files in folders, the first test finds the removed company's row still under its old number.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Documents where NumSoc = ?"), {s2}), 2);
    EXPECT_FALSE(QDir(dossierFus(s2)).exists());
}

TEST_P(FusionBase, TheWindowStateRefusesOrMergesAndRefreshesTheScreens)
{
    QStringList messages;
    // The handler stores each message and answers at once, so no box waits for a user. It refers
    // to a local list, and the previous handler is put back at the end because of that.
    const MessageHandler precedent = setMessageHandler([&](const QString& t, int) {
        messages << t;
        return int(ReponseNon);
    });
    QList<qint64> montres;
    int listes = 0;
    // The first function is the list refresh, the second shows a candidate. Both capture locals by
    // reference, so they are cleared before the test returns.
    crochetsFusion() = {[&] { ++listes; }, [&](qint64 n) { montres << n; }};

    const qint64 soc1 = societeFus(QStringLiteral("PARTICULIER A"));
    const qint64 soc2 = societeFus(QStringLiteral("PARTICULIER B"));
    const qint64 cv1 = cvFus(soc1, QStringLiteral("Dupont"), QStringLiteral("Jean"));
    const qint64 cv2 = cvFus(soc2, QStringLiteral("Dupont"), QStringLiteral("Jean"));

    EtatFusion refus;
    // Num2 is left empty, which makes the pair incomplete; the refusal is told once through the
    // message handler.
    refus.TableOri = QStringLiteral("CV");
    refus.Num1 = n(cv1);
    EXPECT_FALSE(refus.configfusion(db));
    EXPECT_EQ(messages, QStringList{kMessageFusionDeuxEntites});

    EtatFusion e;
    e.TableOri = QStringLiteral("CV");
    e.Num1 = n(cv1);
    e.Num2 = n(cv2);
    ASSERT_TRUE(e.configfusion(db));
    EXPECT_EQ(e.textes().titre, QStringLiteral("Fusion de Candidats"));
    // The first direction is chosen when the window loads: candidate 2 stays.
    EXPECT_TRUE(e.option1);
    // Validating merges the rows and then calls both hooks: one refresh, and candidate 2 shown.
    EXPECT_TRUE(e.valider(db).ok);
    EXPECT_EQ(listes, 1);
    EXPECT_EQ(montres, QList<qint64>{cv2});
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 1);

    // Valider on a pair deleted meanwhile: told, nothing refreshed.
    EXPECT_FALSE(e.valider(db).ok);
    // The first message came from the incomplete pair and the second from this repeated merge,
    // whose candidate 1 no longer exists. The successful merge in between said nothing.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(listes, 1);

    crochetsFusion() = {};
    setMessageHandler(precedent);
}

TEST(FusionDossiers, AFolderWithWhatCannotBeCopiedStays)
{
    const QString racine = test::freshFolder(QStringLiteral("fusion"));
    const QString source = racine + QStringLiteral("/S1");
    const QString cible = racine + QStringLiteral("/S2");
    // The subfolder is the item that is not copied, and it is enough to keep the whole source
    // folder.
    QDir().mkpath(source + QStringLiteral("/sous-dossier"));
    QFile f(source + QStringLiteral("/a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a");
    // Closed here so that the content is written out before the folder is moved.
    f.close();

    ResultatFusion r;
    deplacerDossierPJ(source, cible, r);
    // The result lists files by name only. The copy is made all the same, and since the source
    // folder stays, a.txt ends up in both places.
    EXPECT_EQ(r.fichiersCopies, QStringList{QStringLiteral("a.txt")});
    EXPECT_FALSE(r.dossierSupprime);
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(cible + QStringLiteral("/a.txt")));

    // A removed record without a folder: the kept record's folder is there afterwards anyway.
    ResultatFusion vide;
    // S9 never existed. The call still creates the target S8, and must not create S9 on the way.
    deplacerDossierPJ(racine + QStringLiteral("/S9"), racine + QStringLiteral("/S8"), vide);
    EXPECT_TRUE(QDir(racine + QStringLiteral("/S8")).exists());
    EXPECT_FALSE(QDir(racine + QStringLiteral("/S9")).exists());
}

// Runs the FusionBase tests once per engine; the folder test above uses no database and runs once.
ORV_BOTH_ENGINES(FusionBase);
