// The import run's frame on both engines: the category precondition, a source refused before
// any write, each row whole, counts of what was written, interruption between lots, the workbook
// walk and its day's log, the closing clean-up limited to the run's companies, the messages.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/Analyse.h"
#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/RangsImport.h"
#include "import/Sources.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

QString donneeExecution(const QString& nom)
{
    return QStringLiteral(ORV_IMPORT_DATA_DIR "/") + nom;
}

QString ecrireExecution(const QTemporaryDir& dir, const QString& nom, const QByteArray& octets)
{
    const QString chemin = dir.filePath(nom);
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(octets);
    return chemin;
}

// A block that records each row and writes one company per row (its RAISONSOCIALE value);
// a row whose name is "ECHEC" writes its company and then fails.
class BlocsEnregistreurs : public BlocsImport {
public:
    ResultatLigne traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                               MoteurImport) override
    {
        lignes << ligne;
        ResultatLigne r;
        const QString nom = ligne.valeur(def, u"RAISONSOCIALE");
        if (!db.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact, Categorie) values (?, '', ?)"),
                        {nom, def.categorie})) {
            r.ok = false;
            return r;
        }
        r.societesCreees << db.lastInsertId();
        r.ecrits = 1;
        r.ok = nom != u"ECHEC";
        return r;
    }
    QList<LigneImport> lignes;
};

class ImportRun : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().setField(fields::Principale::Caption, QStringLiteral("Orvelle"));
    }

    DefinitionImport analyser(const QString& fic)
    {
        DefinitionImport d;
        d.fic = fic;
        d.listeChamps = champsImportInitiaux();
        EXPECT_TRUE(AnalyserFichier(d)) << fic.toStdString();
        return d;
    }

    QStringList nomsSocietes()
    {
        QStringList l;
        Recordset rs = db.openRecordset(QStringLiteral("select RaisonSociale from Societes order by Num"));
        while (rs.isOpen() && !rs.Eof()) {
            l << rs.text(QStringLiteral("RaisonSociale"));
            rs.MoveNext();
        }
        return l;
    }

    QTemporaryDir dir;
};

}

// A value too long for its column is not taken (the column keeps what it had), and the end
// report names it with its row; a row rolled back reports nothing.
class BlocsNomsLongs : public BlocsImport {
public:
    ResultatLigne traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne, MoteurImport) override
    {
        ResultatLigne r;
        QMap<QString, QVariant> rang{{QStringLiteral("RaisonSociale"), QString()}, {QStringLiteral("Categorie"), def.categorie}};
        const QString nom = ligne.valeur(def, u"RAISONSOCIALE");
        poserTexteRang(rang, *findColumnSpec(u"Societes", u"RaisonSociale"), nom);
        bool ok = false;
        const qint64 n = insererRang(db, QStringLiteral("Societes"), rang, &ok);
        if (ok)
            r.societesCreees << n;
        r.ecrits = ok ? 1 : 0;
        r.ok = ok && !nom.startsWith(u"ECHEC");
        return r;
    }
};

TEST_P(ImportRun, ValuesTooLongForTheirColumnAreNamedInTheEndReport)
{
    const QByteArray long60 = QByteArray(60, 'A');
    const QByteArray texte = "Société;Ville;Email\r\nCourt;Paris;a@b.fr\r\n" + long60 + ";Lyon;c@d.fr\r\nECHEC" + long60
                             + ";Brest;e@f.fr\r\n";
    DefinitionImport d = analyser(ecrireExecution(dir, "longs.csv", texte));
    ASSERT_EQ(d.correspondances[0], QStringLiteral("RAISONSOCIALE"));
    d.categorie = QStringLiteral("Clients");
    MessageRecorder boites;
    BlocsNomsLongs blocs;
    const BilanImport b = IntegrerImport(d, db, blocs);
    EXPECT_EQ(b.fin, BilanImport::Terminee);
    EXPECT_EQ(b.nonRepris, 1);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte,
              QStringLiteral("traitement terminé. \r\n 3 occurrences lues, 2 création ou mises à jour\r\n"
                             " 1 valeur(s) trop longue(s) pour leur zone, non reprise(s) :\r\n"
                             "ligne 3 : RaisonSociale (60 caractères, 50 au plus)"));
}

TEST_P(ImportRun, CategoryIsNeededBeforeAnything)
{
    DefinitionImport d = analyser(ecrireExecution(dir, "a.csv", "Société;Ville;Email\r\nA;B;c\r\n"));
    d.categorie.clear();
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    const BilanImport b = IntegrerImport(d, db, blocs);
    EXPECT_EQ(b.fin, BilanImport::Precondition);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, kMessageCategorieManquante);
    EXPECT_TRUE(blocs.lignes.isEmpty());
    EXPECT_FALSE(d.fic.isEmpty());
}

TEST_P(ImportRun, TextRowsEachWholeAndTheCountOfWhatWasWritten)
{
    const QByteArray texte = "Société;Ville;Email\r\n"
                             "\"Dupont; fils\";Paris;\"dit \"\"oui\"\"\"\r\n"
                             "ECHEC;Lyon;x\r\n"
                             "\r\n"
                             "Martin     SA;\"deux\r\nlignes\";y\r\n";
    DefinitionImport d = analyser(ecrireExecution(dir, "clients.csv", texte));
    ASSERT_EQ(d.correspondances[0], QStringLiteral("RAISONSOCIALE"));
    d.categorie = QStringLiteral("Clients été");
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    QStringList progression;
    SuiviImport suivi;
    suivi.progression = [&](const QString& t) { progression << t; };
    bool rafraichi = false;
    suivi.rafraichirFin = [&] { rafraichi = true; };
    const BilanImport b = IntegrerImport(d, db, blocs, suivi);
    EXPECT_EQ(b.fin, BilanImport::Terminee);
    EXPECT_EQ(b.lues, 4);
    EXPECT_EQ(b.ecrits, 3);  // the failed row's write is rolled back and not counted
    EXPECT_EQ(b.echecs, 1);
    EXPECT_EQ(d.categorie, QStringLiteral("CLIENTS ETE"));
    ASSERT_EQ(blocs.lignes.size(), 4);
    EXPECT_EQ(blocs.lignes[0].valeurs, (QStringList{"Dupont; fils", "Paris", "dit \"oui\""}));
    EXPECT_EQ(blocs.lignes[2].valeurs, QStringList{""});
    EXPECT_EQ(blocs.lignes[3].valeurs, (QStringList{"Martin  SA", "deux\r\nlignes", "y"}));
    // The empty record's company takes its (empty) contact name; none is deleted by text runs.
    EXPECT_EQ(nomsSocietes(), (QStringList{"Dupont; fils", "", "Martin  SA"}));
    // The progress is told between lots, and ends on the last record.
    ASSERT_FALSE(progression.isEmpty());
    EXPECT_EQ(progression.first(), QStringLiteral("0"));
    EXPECT_EQ(progression.last(), QStringLiteral("4"));
    EXPECT_TRUE(rafraichi);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte,
              QStringLiteral("traitement terminé. \r\n 4 occurrences lues, 3 création ou mises à jour"));
    EXPECT_TRUE(d.fic.isEmpty());
}

TEST_P(ImportRun, UnreadableSourceWritesNothing)
{
    const QByteArray xlsx = [] {
        QFile f(donneeExecution("societes.xlsx"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    DefinitionImport d = analyser(ecrireExecution(dir, "s.xlsx", xlsx));
    d.categorie = QStringLiteral("X");
    // The file is damaged after its analysis: its sheet no longer reads to its end.
    ecrireExecution(dir, "s.xlsx", xlsx.left(xlsx.size() - 300));
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    const BilanImport b = IntegrerImport(d, db, blocs);
    EXPECT_EQ(b.fin, BilanImport::Illisible);
    EXPECT_TRUE(blocs.lignes.isEmpty());
    EXPECT_TRUE(nomsSocietes().isEmpty());
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Orvelle") + kMessageClasseurIllisible);
}

// A line past the longest record a source may hold (a quote never closed runs on to the end of
// the file) refuses the whole source before any row is written, and the message says where.
TEST_P(ImportRun, ALineTooLongForARecordRefusesTheSourceAndSaysWhichLine)
{
    const QByteArray debut = "Société;Ville;Email\r\nDupont;Paris;a@b.fr\r\n";
    const QString chemin = ecrireExecution(dir, "guillemet.csv", debut + "Martin;Lyon;c@d.fr\r\n");
    DefinitionImport d = analyser(chemin);
    d.categorie = QStringLiteral("Clients");
    // The file then grows a record whose quote never closes.
    ecrireExecution(dir, "guillemet.csv", debut + "\"Martin;Lyon;" + QByteArray(kOctetsLusMax, 'x') + "\r\nDurand;Brest;e@f.fr\r\n");
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    const BilanImport b = IntegrerImport(d, db, blocs);
    EXPECT_EQ(b.fin, BilanImport::Illisible);
    EXPECT_TRUE(blocs.lignes.isEmpty());
    EXPECT_TRUE(nomsSocietes().isEmpty());
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Orvelle ne parvient pas à lire le fichier.\r\nLa ligne 3 de ")
                                         + QDir::toNativeSeparators(chemin)
                                         + QStringLiteral(" dépasse 200 000 caractères."));
}

// The window is asked between two lots only (its events never run inside an open
// transaction): an interruption asked during a lot stops the run once that lot is in, and the
// message counts exactly the rows written.
TEST_P(ImportRun, InterruptionStopsOnceTheRowsUnderWayAreInAndANewRunStartsAfresh)
{
    QByteArray texte = "Société;Ville;Email\r\n";
    constexpr int kLignes = 6000;
    for (int i = 0; i < kLignes; ++i)
        texte += "S" + QByteArray::number(i) + ";V;\r\n";
    DefinitionImport d = analyser(ecrireExecution(dir, "i.csv", texte));
    d.categorie = QStringLiteral("I");
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    SuiviImport suivi;
    int questions = 0;
    suivi.interruption = [&] { return ++questions == 2; };
    bool arbre = false;
    suivi.rafraichirInterruption = [&] { arbre = true; };
    BilanImport b = IntegrerImport(d, db, blocs, suivi);
    EXPECT_EQ(b.fin, BilanImport::Interrompue);
    const qsizetype ecrites = nomsSocietes().size();
    EXPECT_GT(ecrites, 0);
    EXPECT_LT(ecrites, kLignes);
    EXPECT_EQ(blocs.lignes.size(), ecrites);
    EXPECT_EQ(nomsSocietes().last(), QStringLiteral("S%1").arg(ecrites - 1));
    EXPECT_TRUE(arbre);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("traitement interrompu, ") + nombreImport(ecrites)
                                         + QStringLiteral(" Contacts intégrés"));
    EXPECT_TRUE(d.interrompu);
    EXPECT_FALSE(d.fic.isEmpty());
    // Asked before the first row: nothing integrated, two spaces before the 0.
    BlocsEnregistreurs autres;
    suivi.interruption = [] { return true; };
    IntegrerImport(d, db, autres, suivi);
    EXPECT_TRUE(autres.lignes.isEmpty());
    EXPECT_EQ(boites.shown.last().texte, QStringLiteral("traitement interrompu,  0 Contacts intégrés"));
    // The flag of the last run does not stop the next one; a second start while that run goes
    // on (clicks pass while its window events run) does nothing.
    BlocsEnregistreurs interieur;
    BilanImport pendant;
    suivi.interruption = [&] {
        pendant = IntegrerImport(d, db, interieur);
        return false;
    };
    b = IntegrerImport(d, db, autres, suivi);
    EXPECT_EQ(pendant.fin, BilanImport::DejaEnCours);
    EXPECT_TRUE(interieur.lignes.isEmpty());
    EXPECT_EQ(b.fin, BilanImport::Terminee);
    EXPECT_EQ(b.lues, kLignes);
}

TEST_P(ImportRun, WorkbookWalkFromTheRowAfterItsTitlesWithItsDayLog)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    const QString journal = cheminJournalImport(QDate(2026, 12, 17));
    EXPECT_TRUE(journal.endsWith(QStringLiteral("/Integrationorv_17-12-2026.txt")));
    ecrireExecution(dir, "ancien.txt", "ligne d'une autre heure\r\n");
    QFile::remove(journal);
    QFile::copy(dir.filePath("ancien.txt"), journal);  // an earlier run's log of the day
    for (const char* nom : {"titre-ligne3.xlsx", "titre-ligne3.xls"}) {
        if (QString(nom).endsWith(".xls") && !lectureXlsDisponible())
            continue;
        DefinitionImport d = analyser(donneeExecution(nom));
        ASSERT_EQ(d.ligneEnteteExcel, 3);
        d.correspondances[0] = QStringLiteral("RAISONSOCIALE");
        d.categorie = QStringLiteral("une catégorie de plus de trente caractères");
        MessageRecorder boites;
        BlocsEnregistreurs blocs;
        const BilanImport b = IntegrerImport(d, db, blocs);
        EXPECT_EQ(b.fin, BilanImport::Terminee) << nom;
        ASSERT_EQ(blocs.lignes.size(), 2) << nom;
        EXPECT_EQ(blocs.lignes[0].numero, 4);
        EXPECT_EQ(blocs.lignes[0].valeurs, (QStringList{"Dupont", "Jean"}));
        EXPECT_EQ(blocs.lignes[1].texte, QStringLiteral("Martin;Anne;"));
        EXPECT_EQ(d.categorie, QStringLiteral("UNE CATEGORIE DE PLUS DE TRENT"));
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("Dupont;Jean;\r\nMartin;Anne;\r\n")) << nom;
    }
}

TEST_P(ImportRun, WorkbookEndsWhereColumnsAAndBAndTheNextAAreEmpty)
{
    // societes.xlsx: A4 holds "A;B"; rows 5 and after are empty.
    DefinitionImport d = analyser(donneeExecution("societes.xlsx"));
    d.categorie = QStringLiteral("S");
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    const BilanImport b = IntegrerImport(d, db, blocs);
    EXPECT_EQ(b.lues, 3);
    ASSERT_EQ(blocs.lignes.size(), 3);
    // The cell's ";" stays inside its value; the date and numbers as raw values.
    EXPECT_EQ(blocs.lignes[0].valeurs, (QStringList{"Société Générale", "Paris", "1500000", "43000", "12,5", ""}));
    EXPECT_EQ(blocs.lignes[2].valeurs.value(0), QStringLiteral("A;B"));
    EXPECT_EQ(blocs.lignes[2].valeurs.value(2), QStringLiteral("42"));
}

TEST_P(ImportRun, WorkbookCleanUpDeletesOnlyThisRunsEmptyCompanies)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact) values ('', '')")));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact) values ('', 'Ancien contact')")));
    DefinitionImport d = analyser(donneeExecution("societes.xlsx"));
    d.categorie = QStringLiteral("S");
    // Column B as the company name: row 3's ("Lyon") is kept, no row leaves one empty...
    d.correspondances[0].clear();
    d.correspondances[1] = QStringLiteral("RAISONSOCIALE");
    MessageRecorder boites;
    BlocsEnregistreurs blocs;
    IntegrerImport(d, db, blocs);
    // ...column C then: row 3 has no turnover and its empty company goes; the older empty one stays.
    DefinitionImport e = analyser(donneeExecution("societes.xlsx"));
    e.categorie = QStringLiteral("S");
    e.correspondances[0].clear();
    e.correspondances[2] = QStringLiteral("RAISONSOCIALE");
    IntegrerImport(e, db, blocs);
    EXPECT_EQ(nomsSocietes(), (QStringList{"", "Ancien contact", "Paris", "Lyon", "Nantes", "1500000", "42"}));
}

ORV_BOTH_ENGINES(ImportRun);
