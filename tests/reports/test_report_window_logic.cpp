// The report window's logic without the window: the saved list, the statement checks and
// the read-only runs, the parameter defaults, the builder and the loading of a saved line.
#include "ReportFixture.h"

#include "database/SqlDate.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "reports/ConstructeurRequete.h"
#include "reports/ExecutionRequete.h"
#include "reports/ListeRequetes.h"
#include "shared/Files.h"

#include <QDir>

using namespace orv;
using namespace orv::reports;

namespace {

// A line of the list as the window saves it: title, caption and statement, the rest empty.
ChampsRequete ligneRequete(const QString& titre, const QString& libelle, const QString& requete)
{
    // The fields not set here stay empty, and a line saved from such a value ends after the
    // statement: "Sociétés bis;;Select Num from Societes" has an empty caption and no trailing
    // separators.
    ChampsRequete c;
    c.titre = titre;
    c.libelle = libelle;
    c.requete = requete;
    return c;
}

// Each test runs with the engine given by GetParam. The saved list, the settings and the
// connection file live outside the fixture object, so SetUp puts them in a known state and
// TearDown resets the settings and the file.
class ReportWindowLogic : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the code below would go on and use pooled, which may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        QDir().mkpath(platform::commonDataFolder());
        // A file left by an earlier test must not reach this one. The MySQL branch below writes it
        // again.
        QFile::remove(connexionOdbcFilePath());
        state().Chemin = test::freshFolder(QStringLiteral("donnees"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().CheminInitial = test::freshFolder(QStringLiteral("programme"));
        state().setSetting(QStringLiteral("ODBCcheminPJ"), QString());
        if (GetParam() == Engine::MySQL) {
            // The read-only connection is a connection of its own to the same server.
            state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            // The file is closed and its buffer flushed when f goes out of scope, so the content
            // is on disk before the test body starts.
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        }
    }
    // GoogleTest calls TearDown even after a failed or skipped SetUp, so nothing here relies on
    // SetUp having finished. The base class goes last, the reverse of the order in SetUp.
    void TearDown() override
    {
        QFile::remove(connexionOdbcFilePath());
        state().setSetting(QStringLiteral("ODBCconnexion"), QString());
        state().setSetting(QStringLiteral("ODBCcheminPJ"), QString());
        ReportTest::TearDown();
    }
    // Moves the saved list into the database: SetUp leaves ODBCcheminPJ empty, and here it gets a
    // value ending in "(MySQL)". It must be called before the first save. A failed ASSERT_TRUE
    // leaves only this method, and the calling test goes on.
    void modeBase()
    {
        state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
        state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("/srv/PJ(MySQL)"));
        QFile f(connexionOdbcFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    }
    // Splitting keeps empty parts: an empty text gives one empty string, not an empty list, and a
    // line break at the end would count as one more line. Comparing the whole list therefore also
    // checks for stray blank lines.
    QStringList fichier() { return LireFichier(cheminListeRequetes()).split(QStringLiteral("\r\n")); }
};

TEST_P(ReportWindowLogic, SaveAppendsThenRewritesInPlaceAndDeleteRemovesEveryLineOfTheTitle)
{
    if (GetParam() == Engine::MySQL)
        modeBase();
    // The statement holds a CR LF, which would cut the record in two because the list keeps one
    // report per line. The save is expected to turn it into a single space.
    ASSERT_TRUE(enregistrerRequete(ligneRequete(QStringLiteral("Sociétés"), QStringLiteral("catégorie"),
                                                QStringLiteral("Select * from societes\r\nwhere Categorie = 'parametre'"))));
    // This title begins with the first one, so a match on the beginning of the line would wrongly
    // overwrite "Sociétés".
    ASSERT_TRUE(enregistrerRequete(ligneRequete(QStringLiteral("Sociétés bis"), QString(),
                                                QStringLiteral("Select Num from Societes"))));
    // Only the case of the first letter differs from the first title. It must be appended as a
    // third line, which shows that titles are compared with their case.
    ASSERT_TRUE(enregistrerRequete(ligneRequete(QStringLiteral("sociétés"), QString(),
                                                QStringLiteral("Select Nom from Contacts"))));
    EXPECT_EQ(fichier(), QStringList({QStringLiteral("Sociétés;catégorie;Select * from societes where Categorie = 'parametre'"),
                                      QStringLiteral("Sociétés bis;;Select Num from Societes"),
                                      QStringLiteral("sociétés;;Select Nom from Contacts")}));
    ChampsRequete neuf{QStringLiteral("Sociétés"), QStringLiteral("Ville"), QStringLiteral("Select Ville from Societes"),
                       QStringLiteral("CP"), QStringLiteral("Societes"), QString(), QStringLiteral("Ville"), QString()};
    ASSERT_TRUE(enregistrerRequete(neuf));
    // Eight values give nine fields: the caption is written a second time at the end, the place
    // from which a full line gets its caption in SavedLinesLoadBackIntoTheBuilder.
    EXPECT_EQ(fichier().value(0), QStringLiteral("Sociétés;Ville;Select Ville from Societes;CP;Societes;;Ville;;Ville"));
    EXPECT_EQ(fichier().size(), 3);
    if (GetParam() == Engine::MySQL) {
        // The list is the Documents row -3; the working copy is only a copy.
        QFile::remove(cheminListeRequetes());
        // With the working copy gone, the three lines can only come from the database row.
        const ListeRequetes l = InitListReq();
        EXPECT_EQ(l.lignes.size(), 3);
        // Four saves have run by now, so a count of 1 shows that the row is updated and not
        // inserted again.
        EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Documents where NumSoc = -3 and NomDocument = 'listerequetes.txt'")).toInt(), 1);
    }
    // Saving an existing title keeps three lines, and the delete then leaves two. "Sociétés" and
    // "sociétés" must both survive it.
    ASSERT_TRUE(enregistrerRequete(ligneRequete(QStringLiteral("Sociétés bis"), QString(),
                                                QStringLiteral("Select 2 from Societes"))));
    ASSERT_TRUE(supprimerRequete(QStringLiteral("Sociétés bis")));
    EXPECT_EQ(fichier().size(), 2);
    EXPECT_FALSE(fichier().join(QString()).contains(QLatin1String("Sociétés bis")));
    // The file is Windows-1252 with CR LF.
    EXPECT_TRUE(test::readAll(cheminListeRequetes()).startsWith("Soci\xe9t\xe9s;Ville;"));
}

TEST_P(ReportWindowLogic, TreeGroupsDefaultListAndTheFirst151Lines)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "file mode only";
    EcrireFichier(QDir(state().CheminInitial).filePath(QStringLiteral("listerequetes.txt")),
                  QStringLiteral("Défaut;;Select * from Contacts"), 0);
    // The data folder has no list yet, so the one line comes from the default list in
    // CheminInitial.
    ListeRequetes l = InitListReq();
    ASSERT_EQ(l.lignes.size(), 1);
    EcrireFichier(cheminListeRequetes(),
                  QStringList{QStringLiteral("Liste;;select * from societes"), QStringLiteral("Postes;;Select * from AO where x"),
                              QStringLiteral("Factures;;Select * from Societes, Finance"), QString(),
                              QStringLiteral("Mails;;Select * from Messages where Detail like '*finance*emails*'"),
                              QStringLiteral("Candidats;;Select Nom from CV"), QStringLiteral("Encore;;Select Ville from Societes")}
                      .join(QStringLiteral("\r\n")),
                  0);
    l = InitListReq();  // an existing list is never replaced by the default one
    QStringList vus;
    for (const GroupeRequetes& g : l.groupes) {
        QStringList r;
        for (const auto& [i, t] : g.rapports)
            r << QStringLiteral("a%1 %2").arg(i).arg(t);
        vus << g.nom + QStringLiteral(": ") + r.join(QStringLiteral(", "));
    }
    EXPECT_EQ(vus, QStringList({QStringLiteral("SOCIETES: a0 Liste, a6 Encore"), QStringLiteral("POSTES A POURVOIR: a1 Postes"),
                                QStringLiteral("Finance: a2 Factures"), QStringLiteral("Emails: a4 Mails"),
                                QStringLiteral("CANDIDATS: a5 Candidats")}));

    QStringList beaucoup;
    // Of the 160 lines, positions 0 to 150 are kept, which makes 151 reports, and tronquee reports
    // the cut. They all read Societes, hence a single group.
    for (int i = 0; i < 160; ++i)
        beaucoup << QStringLiteral("R%1;;Select Num from Societes").arg(i);
    EcrireFichier(cheminListeRequetes(), beaucoup.join(QStringLiteral("\r\n")), 0);
    l = InitListReq();
    EXPECT_TRUE(l.tronquee);
    ASSERT_EQ(l.groupes.size(), 1);
    EXPECT_EQ(l.groupes[0].rapports.size(), 151);
}

TEST_P(ReportWindowLogic, UserStatementsNeverChangeTheBase)
{
    // The only row in the table: a delete that got through would make the final count 0, an insert
    // would make it 2.
    const qint64 s = societe(QStringLiteral("Intacte"));
    Q_UNUSED(s);
    MessageRecorder messages;
    struct Case {
        const char* sql;
        bool verifiee;
    };
    // The refused cases are a plain delete, a delete hidden behind a valid select, a select that
    // creates a table, and an unknown table. The last case must pass with the word parametre still
    // in place, since the check runs before any value is substituted.
    for (const Case& c : {Case{"DELETE from Societes", false}, Case{"Select 1 from Societes; Delete from Societes", false},
                          Case{"Select * into Copie from Societes", false}, Case{"Select Nimporte from Rien", false},
                          Case{"Select RaisonSociale from Societes where Num > parametre ", true}}) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(VerifierRequete(QString::fromUtf8(c.sql)), c.verifiee);
    }
    // Guards the indexes 0 and 3 read below. Index 3 belongs to the unknown table only if each of
    // the three cases before it shows exactly one message.
    ASSERT_GE(messages.shown.size(), 4);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Requête non autorisée"));
    EXPECT_TRUE(messages.shown[3].texte.startsWith(QStringLiteral("Erreur de syntaxe dans la requête : ")));

    // A saved line run from the tree, unchecked: refused, the row stays.
    const ResultatRequete r = ExecuterRequete(QStringLiteral("Piège"), QStringLiteral("Delete from Societes"), QString());
    EXPECT_FALSE(r.ok);
    // Even a statement that passes the checks cannot write on the read-only connection.
    Database lecture = connexionLectureSeule();
    // On a connection that failed to open, both writes below would fail too and the test would
    // pass for the wrong reason.
    ASSERT_TRUE(lecture);
    EXPECT_FALSE(lecture.execute(QStringLiteral("Delete from Societes")));
    EXPECT_FALSE(lecture.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('x')")));
    lecture.close();
    // Counted through db, the fixture's own connection, since the read-only one is closed by now.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Societes")).toInt(), 1);

    const ResultatRequete ok = ExecuterRequete(QStringLiteral("Toutes <b>"), QStringLiteral("select RaisonSociale from societes"), QString());
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.enregistrements, 1);
    EXPECT_TRUE(recorder->pages.isEmpty());  // a "Reporting." page is only written
    // The title comes from the user, so its "<b>" must appear escaped inside the page's own bold
    // heading.
    EXPECT_TRUE(pageText().contains(QLatin1String("<b>Reporting. Toutes &lt;b&gt;</b><hr>")));
}

TEST_P(ReportWindowLogic, ParameterDefaultsAndSubstitution)
{
    // The period default follows the clock, so 16 December 2026 must give "12/2026".
    FixedClock at(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // CLIENTS is put second so that a default which simply took the first category would fail.
    state().setField(kListeCategoriesSocietes, QStringList{QStringLiteral("AUTRES"), QStringLiteral("CLIENTS")});
    struct Case {
        const char* libelle;
        const char* execution;
        const char* exportation;
    };
    // The columns are the caption, the default for a run and the default for an export. The two
    // differ on purpose: "Mois et département" gives "1" for a run and "75" for an export, and
    // "Période" has no default for an export.
    const Case cases[] = {
        {"Période", "12/2026", ""}, {"catégorie", "CLIENTS", "CLIENTS"}, {"Mois et département", "1", "75"},
        {"Fonction", "PDG", ""},    {"Ville", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parametreExecution(QString::fromUtf8(c.libelle), QString()), QString::fromUtf8(c.execution)) << c.libelle;
        EXPECT_EQ(parametreExport(QString::fromUtf8(c.libelle), QString()), QString::fromUtf8(c.exportation)) << c.libelle;
    }
    // A typed value wins over the default of its caption.
    EXPECT_EQ(parametreExecution(QStringLiteral("Mois"), QStringLiteral("3")), QStringLiteral("3"));

    const QString dateSql = GetParam() == Engine::MySQL ? QStringLiteral("2026-12-01") : QStringLiteral("2026-12-01");
    Q_UNUSED(dateSql);
    // The table name gets its proper case, but the quoted 'societes' is data and must stay as
    // typed.
    EXPECT_EQ(requeteExecution(QStringLiteral("Select * from societes where CP like 'parametre*' and x = 'societes'"), QStringLiteral("75")),
              QStringLiteral("Select * from Societes where CP like '75*' and x = 'societes'"));
    // Between # marks the value goes through DateSQL. The expected text calls the same function,
    // so the test does not fix the date format.
    EXPECT_EQ(requeteExecution(QStringLiteral("Select * from Evenements where DateEvenement > #parametre#"), QStringLiteral("01/12/2026")),
              QStringLiteral("Select * from Evenements where DateEvenement > #") + DateSQL(QStringLiteral("01/12/2026")) + QLatin1Char('#'));
    // "demain" is not a date, so the placeholder stays whole and the text never enters the
    // statement.
    EXPECT_EQ(requeteExecution(QStringLiteral("Select * from Evenements where DateEvenement > #parametre#"), QStringLiteral("demain")),
              QStringLiteral("Select * from Evenements where DateEvenement > #parametre#"));
    EXPECT_EQ(requeteExecution(QStringLiteral("Select #PARAMETRE# from X"), QStringLiteral("texte")), QStringLiteral("Select #PARAMETRE# from X"));
    // Unlike a run, the export keeps the case of the table name as written.
    EXPECT_EQ(requeteExport(QStringLiteral("Select * from societes where Dep = 'parametre'"), QStringLiteral("Département"), QStringLiteral("75")),
              QStringLiteral("Select * from societes where Dep = '75'"));
}

TEST_P(ReportWindowLogic, ExportReadsOnTheReadOnlyConnectionWithItsOwnParameter)
{
    societe(QStringLiteral("Nord & Cie"), {{QStringLiteral("CP"), QStringLiteral("75010")}});
    societe(QStringLiteral("Rhône"), {{QStringLiteral("CP"), QStringLiteral("69001")}});
    MessageRecorder messages;
    QStringList ouverts;
    // Stands in for opening the file: it records the path and reports success, so the test can
    // count how often an export reached this step.
    const auto ouvrir = [&ouverts](const QString& p) {
        ouverts << p;
        return true;
    };
    const QString sql = QStringLiteral("Select RaisonSociale, CP from Societes where CP like 'parametre%' order by Num");
    // An empty box under "Mois et département": the export takes the department (a run, the month).
    const QString chemin = ExporterResultat(sql, QStringLiteral("Mois et département"), QString(), ouvrir);
    // When the export fails, the last message shown is printed as the reason. The test for an
    // empty list avoids calling last() on it.
    ASSERT_FALSE(chemin.isEmpty()) << (messages.shown.isEmpty() ? std::string() : messages.shown.last().texte.toStdString());
    EXPECT_EQ(ouverts, QStringList{chemin});
    // Each value is followed by a semicolon, the last one included, and "&" is written as is. With
    // the default "75" the condition becomes like '75%', which keeps 75010 and drops 69001.
    const QString csv = QString::fromLatin1(test::readAll(chemin));
    EXPECT_TRUE(csv.contains(QStringLiteral("Nord & Cie;75010;"))) << csv.toStdString();
    EXPECT_FALSE(csv.contains(QStringLiteral("69001")));

    struct Cas {
        const char* sql;
        const char* droits;
        const char* message;
    };
    // The first case fails on the statement, with an empty rights string. The second has a valid
    // statement and fails on the rights, where the sixth value alone is 0.
    for (const Cas& c : {Cas{"Delete from Societes", "", "Erreur dans l'exécution de la requête (Requête non autorisée)"},
                         Cas{"Select RaisonSociale from Societes", "1;1;1;1;1;0;1;1;1;1;1;1;1;",
                             "Vous n'avez pas les habilitations pour exporter ce contenu"}}) {
        SCOPED_TRACE(c.sql);
        state().Droits = QString::fromUtf8(c.droits);
        EXPECT_TRUE(ExporterResultat(QString::fromUtf8(c.sql), QString(), QString(), ouvrir).isEmpty());
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.last().texte, QString::fromUtf8(c.message));
    }
    // Droits is shared state, so the restriction is lifted before anything else uses it.
    state().Droits.clear();
    // Still the one path from the successful export: the two refusals never called ouvrir.
    EXPECT_EQ(ouverts.size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Societes")).toInt(), 2);
}

TEST_P(ReportWindowLogic, BuilderWritesTheTwoExampleStatements)
{
    Constructeur c;
    ASSERT_TRUE(c.choisirTable(1, QStringLiteral("societes")));
    EXPECT_EQ(c.table1, QStringLiteral("Societes"));
    c.cocher(1, QStringLiteral("RaisonSociale"));
    c.cocher(1, QStringLiteral("Ville"));
    // Choosing the condition column completes the statement and also fills the caption libCond
    // with the column name. With one table, the selected columns have no prefix but the condition
    // does.
    c.choisirColonne(1, QStringLiteral("Categorie"));
    EXPECT_EQ(c.requete, QStringLiteral("Select RaisonSociale, Ville from Societes where Societes.Categorie = 'parametre'"));
    EXPECT_EQ(c.libCond, QStringLiteral("Categorie"));

    Constructeur d;
    ASSERT_TRUE(d.choisirTable(1, QStringLiteral("cv")));
    ASSERT_TRUE(d.choisirTable(2, QStringLiteral("AO")));
    d.cocher(1, QStringLiteral("Nom"));
    d.cocher(1, QStringLiteral("Prenom"));
    d.cocher(2, QStringLiteral("Fonction"));
    // Position 0 sets the grouping column, not a condition: it is selected first as "rupture",
    // which is why the statement ends with "order by 1".
    d.choisirColonne(0, QStringLiteral("Fonction"));
    // Set before the column is chosen, so that the statement left by choisirColonne uses this
    // operator.
    d.operateur = Contient;
    d.choisirColonne(1, QStringLiteral("Nom"));
    // CV and AO are linked through CVAO, which the builder adds by itself. The comparison is
    // exact, so the double space before "and" and the space at the end count.
    EXPECT_EQ(d.requete, QStringLiteral("Select Fonction as rupture, CV.Nom, CV.Prenom, AO.Fonction from CV,AO,CVAO where "
                                        "(CV.Num = CVAO.NumCV and CVAO.NumAO = AO.Num)  and CV.Nom like '*parametre*' order by 1 "));

    struct Case {
        const char* colonne;
        int op;
        const char* fin;
    };
    // The column type decides how the placeholder is written: bare for a number, between # for a
    // date, quoted with stars for a text search. NumSoc with Contient stays bare even after like.
    const Case cases[] = {{"NumSoc", Egal, " = parametre"}, {"DateCreation", Superieur, " > #parametre#"},
                          {"Nom", NeContientPas, " not like '*parametre*'"}, {"NumSoc", Contient, " like parametre"}};
    Constructeur e;
    ASSERT_TRUE(e.choisirTable(1, QStringLiteral("Contacts")));
    ASSERT_TRUE(e.choisirTable(2, QStringLiteral("Messages")));
    e.cocher(1, QStringLiteral("Nom"));
    // The same builder serves every pass, so each choice must replace the previous condition. The
    // start of the text shows that no link is written between Contacts and Messages.
    for (const Case& k : cases) {
        e.operateur = k.op;
        e.choisirColonne(1, QString::fromUtf8(k.colonne));
        EXPECT_TRUE(e.requete.startsWith(QStringLiteral("Select Contacts.Nom from Contacts,Messages where Contacts."))) << e.requete.toStdString();
        EXPECT_TRUE(e.requete.endsWith(QString::fromUtf8(k.fin))) << e.requete.toStdString();
    }
    // Created only here, so the single message counted below comes from the unknown table.
    MessageRecorder messages;
    EXPECT_FALSE(e.choisirTable(1, QStringLiteral("Inconnue")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Cette table n'est pas accessible sur cette base"));
}

TEST_P(ReportWindowLogic, SavedLinesLoadBackIntoTheBuilder)
{
    // Both objects are reused for every load below, so each load must also clear what the previous
    // one left.
    Constructeur c;
    Chargement s;
    const QString dateMoins5 = QStringLiteral("11/12/2026");
    EXPECT_FALSE(chargerLigne(QStringLiteral("Titre;seul"), c, s, QStringLiteral("Anne"), dateMoins5));
    // With only three fields, the table, the ticked columns and the condition have to be read back
    // from the statement itself.
    ASSERT_TRUE(chargerLigne(QStringLiteral("Candidats;Nom;Select Nom, Prenom from CV where CV.Nom like '*parametre*'"), c, s,
                             QStringLiteral("Anne"), dateMoins5));
    EXPECT_EQ(c.table1, QStringLiteral("CV"));
    EXPECT_EQ(c.cond1, QStringLiteral("Nom"));
    QStringList coches;
    // champs1 and choisis1 run in parallel: the same index gives a column name and whether it is
    // ticked.
    for (int i = 0; i < c.champs1.size(); ++i)
        if (c.choisis1[i])
            coches << c.champs1[i];
    EXPECT_EQ(coches, QStringList({QStringLiteral("Nom"), QStringLiteral("Prenom")}));
    EXPECT_EQ(c.requete, QStringLiteral("Select Nom, Prenom from CV where CV.Nom like '*parametre*'"));
    EXPECT_EQ(s.param, QString());

    ASSERT_TRUE(chargerLigne(QStringLiteral("Actions;Depuis le;Select Fonction as rupture, Evenements.Detail, Societes.Ville from "
                                            "Societes,Evenements where (Societes.num = Evenements.NumSoc)  and "
                                            "Evenements.DateEvenement >= #parametre#;Fonction;Societes;Evenements;;DateEvenement;Depuis le"),
                             c, s, QStringLiteral("Anne"), dateMoins5));
    EXPECT_EQ(c.table1, QStringLiteral("Societes"));
    EXPECT_EQ(c.table2, QStringLiteral("Evenements"));
    // The grouping column comes back in capitals although the line holds "Fonction".
    EXPECT_EQ(c.rupture, QStringLiteral("FONCTION"));
    EXPECT_EQ(c.cond2, QStringLiteral("DateEvenement"));
    EXPECT_EQ(c.operateur, SuperieurEgal);
    // If the column is missing, indexOf gives -1 and value() returns false, so the check fails
    // instead of reading out of range.
    EXPECT_TRUE(c.choisis2.value(c.champs2.indexOf(QStringLiteral("Detail"))));
    EXPECT_TRUE(c.choisis1.value(c.champs1.indexOf(QStringLiteral("Ville"))));
    // A condition on a date column proposes the date passed by the caller; "Utilisateur" below
    // proposes the user name instead.
    EXPECT_EQ(s.param, dateMoins5);
    EXPECT_EQ(c.libCond, QStringLiteral("Depuis le"));

    ASSERT_TRUE(chargerLigne(QStringLiteral("Mes actions;Utilisateur;Select * from Evenements where Utilisateur = 'parametre'"), c, s,
                             QStringLiteral("Anne"), dateMoins5));
    EXPECT_EQ(s.param, QStringLiteral("Anne"));
    EXPECT_TRUE(c.choisis1.isEmpty() || !c.choisis1.contains(true));  // "*" selects nothing
}

TEST_P(ReportWindowLogic, ADownloadedListReplacesOnlyWhenItIsAList)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "file mode only";
    ASSERT_TRUE(enregistrerRequete(ligneRequete(QStringLiteral("Ancienne"), QString(),
                                                QStringLiteral("Select Num from Societes"))));
    // The last text has a valid first line and a bad second one: one bad line must refuse the
    // whole list, and each refusal must leave the old file in place.
    for (const char* texte : {"<html><body><h1>404 Not Found</h1></body></html>", "", "Titre;label;Delete from Societes",
                              "Titre;label;Select 1 from Societes\r\nmauvaise ligne"}) {
        EXPECT_FALSE(remplacerListeRequetes(QString::fromUtf8(texte))) << texte;
        EXPECT_EQ(fichier().value(0), QStringLiteral("Ancienne;;Select Num from Societes"));
    }
    // The text ends with CR LF, yet the file must hold two lines and no blank third one.
    EXPECT_TRUE(remplacerListeRequetes(QStringLiteral("Nouvelle;;Select Nom from Contacts\r\nAutre;Ville;Select * from Societes where Ville = 'parametre'\r\n")));
    EXPECT_EQ(fichier(), QStringList({QStringLiteral("Nouvelle;;Select Nom from Contacts"),
                                      QStringLiteral("Autre;Ville;Select * from Societes where Ville = 'parametre'")}));
}

}

// TEST_P bodies run only when the suite is instantiated; this supplies the engines that GetParam
// returns.
ORV_BOTH_ENGINES(ReportWindowLogic);
