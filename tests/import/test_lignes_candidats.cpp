// The rows a run writes after the company and contact: the contact's creation history, the
// candidate's CV row, the finance row and the history event, on both engines of the run.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesCandidats.h"
#include "reports/Statistiques.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/Montant.h"
#include "shared/ProgramState.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

class ImportLignesCandidats : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
        ProgramState::instance().Utilisateur = QStringLiteral("Zoé Durand");
    }
    void TearDown() override
    {
        Clock::useSystem();
        test::EngineTest::TearDown();
    }

    static DefinitionImport definition(const QStringList& cibles)
    {
        DefinitionImport d;
        d.separateur = QStringLiteral(";");
        d.enteteCols = QStringLiteral("Oui");
        d.nbCols = int(cibles.size()) - 1;
        for (int i = 0; i < cibles.size(); ++i)
            d.correspondances[size_t(i)] = cibles[i];
        CalculerColonnesCles(d);
        d.categorie = QStringLiteral("PROSPECTS");
        return d;
    }

    // One workbook row through the blocks, as the run gives it.
    ResultatLigne ligneClasseur(BlocsLignesImport& blocs, const DefinitionImport& d, const QStringList& valeurs)
    {
        LigneImport l;
        l.numero = 2;
        l.valeurs = valeurs;
        for (const QString& v : valeurs)
            l.texte += v.trimmed() + u';';
        return blocs.traiterLigne(db, d, l, MoteurImport::Classeur);
    }

    // A text import of the lines (";" separated, a title line).
    BilanImport importerTexte(DefinitionImport d, const QStringList& lignes)
    {
        const QString chemin = dir.filePath(QStringLiteral("import%1.csv").arg(++fichiers));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("titres\r\n").toUtf8());
        for (const QString& l : lignes)
            f.write((l + QStringLiteral("\r\n")).toUtf8());
        f.close();
        d.fic = chemin;
        BlocsLignesImport blocs;
        return IntegrerImport(d, db, blocs);
    }

    // The base refuses every contact named "Echec" (trigger refusImport).
    bool refuserContactsEchec()
    {
        return db.execute(GetParam() == Engine::MySQL
                              ? QStringLiteral("create trigger refusImport before insert on Contacts for each row begin "
                                               "if new.Nom = 'Echec' then signal sqlstate '45000' set message_text = "
                                               "'refus'; end if; end")
                              : QStringLiteral("create trigger refusImport before insert on Contacts when new.Nom = 'Echec' "
                                               "begin select raise(abort, 'refus'); end"),
                          {}, StatementForm::Native);
    }
    int compte(const QString& table, const QString& condition = QStringLiteral("1 = 1"), const QVariantList& v = {})
    {
        return db.scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + condition, v).toInt();
    }
    QVariant dernier(const QString& table, const QString& colonne)
    {
        return db.scalar(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + table + QStringLiteral(" order by Num desc"));
    }

    QTemporaryDir dir;
    int fichiers = 0;
};

}

TEST(ImportTextesCandidats, CreationTextFramedContentAndDates)
{
    EXPECT_EQ(texteCreationContact(MoteurImport::Texte, QStringLiteral("Zoé"), QStringLiteral("a;b;")),
              QStringLiteral("Création du contact par intégration CSV. (Zoé)\r\nDonnées brutes :\r\na;b;"));
    EXPECT_EQ(texteCreationContact(MoteurImport::Classeur, QString(), QString(400, u'x')).size(),
              QStringLiteral("Création du contact par intégration MS Excel. ()\r\nDonnées brutes :\r\n").size() + 300);
    EXPECT_EQ(contenuCVEncadre(QStringLiteral("un\ndeux")),
              QStringLiteral("||||||||un\r\ndeux\r\nCV créé par intégration d'un fichier Excel"));
    const struct {
        const char* texte;
        QDateTime attendu;  // invalid: no date
    } dates[] = {
        {"15/03/2020 14:05", QDateTime(QDate(2020, 3, 15), QTime(14, 5))},
        {"15/03/2020 14:05:09", QDateTime(QDate(2020, 3, 15), QTime(14, 5, 9))},
        {"5/3/2020 9:05", QDateTime(QDate(2020, 3, 5), QTime(9, 5))},
        {"2020-03-15T08:30:00", QDateTime(QDate(2020, 3, 15), QTime(8, 30))},
        {" 2020-03-15 08:30 ", QDateTime(QDate(2020, 3, 15), QTime(8, 30))},
        {"2020-03-15", QDateTime(QDate(2020, 3, 15), QTime(0, 0))},
        {"15/03/2020", QDateTime(QDate(2020, 3, 15), QTime(0, 0))},
        {"5/3/2020", QDateTime(QDate(2020, 3, 5), QTime(0, 0))},
        {"15/03/20", QDateTime(QDate(2020, 3, 15), QTime(0, 0))},
        {"15-03-2020", QDateTime(QDate(2020, 3, 15), QTime(0, 0))},
        {"15.03.2020", QDateTime(QDate(2020, 3, 15), QTime(0, 0))},
        {"43000.5", QDateTime(QDate(2017, 9, 22), QTime(12, 0))},
        {"demain", {}},
        {"31/02/2020", {}},
        {"31/02/2020 10:00", {}},
        {"15/03/2020 25:00", {}},
    };
    for (const auto& c : dates)
        EXPECT_EQ(dateImport(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST_P(ImportLignesCandidats, TextEngineWritesHistoryAndCandidateForNewCompaniesOnly)
{
    DefinitionImport d = definition({"RAISONSOCIALE", "NOM", "PRENOM", "FONCTION", "NBEXP", "STATUTCV", "DATENAISSANCE"});
    d.modeCandidats = true;
    BilanImport b = importerTexte(d, {"Acme;martin;zoé;développeuse;5;Embauché;12/05/1990",
                                      "Beta;durand;luc;;trois;;pas une date"});
    EXPECT_EQ(b.fin, BilanImport::Terminee);
    ASSERT_EQ(compte(QStringLiteral("CV")), 2);
    Recordset rs = db.openRecordset(QStringLiteral("select * from CV order by Num"));
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("Martin"));
    EXPECT_EQ(rs.text(QStringLiteral("Prenom")), QStringLiteral("Zoé"));
    EXPECT_EQ(rs.toLong(QStringLiteral("NbExp")), 5);
    EXPECT_EQ(rs.text(QStringLiteral("StatutCV")), QStringLiteral("Candidats sans CV"));
    EXPECT_EQ(rs.text(QStringLiteral("ContenuCV")),
              QStringLiteral("Développeuse||||||||CV créé par intégration d'un fichier Excel"));
    EXPECT_EQ(rs.value(QStringLiteral("DateNaissance")).toDateTime().date(), QDate(1990, 5, 12));
    const qint64 soc = rs.toLong(QStringLiteral("NumSoc"));
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {soc}).toString(), QStringLiteral("ACME"));
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from Contacts where Num = ?"), {rs.value(QStringLiteral("NumContact"))}).toLongLong(), soc);
    rs.MoveNext();
    // A text the base cannot read as a number or a date leaves the field as a new row has it.
    EXPECT_EQ(rs.toLong(QStringLiteral("NbExp")), 0);
    EXPECT_TRUE(rs.value(QStringLiteral("DateNaissance")).isNull());
    EXPECT_EQ(rs.text(QStringLiteral("ContenuCV")), QStringLiteral("||||||||CV créé par intégration d'un fichier Excel"));
    rs.Close();

    ASSERT_EQ(compte(QStringLiteral("Evenements")), 2);
    EXPECT_EQ(dernier(QStringLiteral("Evenements"), QStringLiteral("Utilisateur")).toString(), QStringLiteral("System"));
    EXPECT_EQ(dernier(QStringLiteral("Evenements"), QStringLiteral("Detail")).toString(),
              QStringLiteral("Création du contact par intégration CSV. (Zoé Durand)\r\nDonnées brutes :\r\n")
                  + QStringLiteral("Beta;durand;luc;;trois;;pas une date"));
    EXPECT_EQ(dernier(QStringLiteral("Evenements"), QStringLiteral("DateEvenement")).toDateTime(),
              QDateTime(QDate(2026, 12, 17), QTime(0, 0)));

    // Known companies: no second history and no second CV.
    importerTexte(d, {"Acme;martin;zoé;développeuse;5;;"});
    EXPECT_EQ(compte(QStringLiteral("CV")), 2);
    EXPECT_EQ(compte(QStringLiteral("Evenements")), 2);

    // Outside candidate mode the history is written, no CV.
    d.modeCandidats = false;
    importerTexte(d, {"Gamma;petit;ana;;;;"});
    EXPECT_EQ(compte(QStringLiteral("CV")), 2);
    EXPECT_EQ(compte(QStringLiteral("Evenements")), 3);
}

TEST_P(ImportLignesCandidats, WorkbookCandidateIsFoundLeftOrUpdated)
{
    DefinitionImport d = definition({"NOM", "PRENOM", "CP", "FONCTION", "DATENAISSANCE", "NIVEAUBAC", "CONTENUCV", "NBENFANTS"});
    d.modeCandidats = true;
    const QStringList ligne = {"martin", "Zoé", "75001", "développeuse", "30000", "3 ans", "un\ndeux", "2"};
    {
        BlocsLignesImport blocs;
        ResultatLigne r = ligneClasseur(blocs, d, ligne);
        EXPECT_TRUE(r.ok);
    }
    ASSERT_EQ(compte(QStringLiteral("CV")), 1);
    Recordset rs = db.openRecordset(QStringLiteral("select * from CV"));
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("Martin"));
    EXPECT_EQ(rs.text(QStringLiteral("Fonction")), QStringLiteral("Développeuse"));
    // Day numbers over 20000 count from 01/01/1900 when the field has no date.
    EXPECT_EQ(rs.value(QStringLiteral("DateNaissance")).toDateTime().date(), QDate(1900, 1, 1).addDays(30000));
    EXPECT_EQ(rs.toLong(QStringLiteral("NiveauBac")), 3);
    // A number of a new row is written only under the update option.
    EXPECT_EQ(rs.toLong(QStringLiteral("NbEnfants")), 0);
    EXPECT_EQ(rs.text(QStringLiteral("ContenuCV")), QStringLiteral("||||||||un\r\ndeux\r\nCV créé par intégration d'un fichier Excel"));
    EXPECT_EQ(rs.text(QStringLiteral("StatutCV")), QStringLiteral("PROSPECTS"));
    const qint64 soc1 = rs.toLong(QStringLiteral("NumSoc"));
    const qint64 contact1 = rs.toLong(QStringLiteral("NumContact"));
    rs.Close();
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {soc1}).toString(),
              QStringLiteral("Particulier ZOE MARTIN"));
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from Contacts where Num = ?"), {contact1}).toLongLong(), soc1);
    EXPECT_EQ(compte(QStringLiteral("Evenements"), QStringLiteral("Detail like ?"),
                     {QStringLiteral("Création du contact par intégration MS Excel. (Zoé Durand)%")}),
              1);

    // Again, update option off: the company is known, nothing is added.
    {
        BlocsLignesImport blocs;
        ligneClasseur(blocs, d, ligne);
    }
    EXPECT_EQ(compte(QStringLiteral("CV")), 1);
    EXPECT_EQ(compte(QStringLiteral("Evenements")), 1);

    // A new company for a known candidate: company, contact and history, the CV left.
    db.execute(QStringLiteral("delete from Contacts"));
    db.execute(QStringLiteral("delete from Societes"));
    QStringList autre = ligne;
    autre[3] = QString();
    {
        BlocsLignesImport blocs;
        ligneClasseur(blocs, d, autre);
    }
    EXPECT_EQ(compte(QStringLiteral("CV")), 1);
    EXPECT_EQ(compte(QStringLiteral("Evenements")), 2);
    EXPECT_EQ(dernier(QStringLiteral("CV"), QStringLiteral("Fonction")).toString(), QStringLiteral("Développeuse"));
    EXPECT_EQ(dernier(QStringLiteral("CV"), QStringLiteral("NumSoc")).toLongLong(), soc1);

    // Update option: every mapped column again, an empty cell empties its text, the CV moves.
    d.majI = 1;
    {
        BlocsLignesImport blocs;
        ligneClasseur(blocs, d, autre);
    }
    EXPECT_EQ(compte(QStringLiteral("CV")), 1);
    EXPECT_EQ(dernier(QStringLiteral("CV"), QStringLiteral("Fonction")).toString(), QString());
    EXPECT_EQ(dernier(QStringLiteral("CV"), QStringLiteral("NbEnfants")).toLongLong(), 2);
    EXPECT_EQ(dernier(QStringLiteral("CV"), QStringLiteral("NumSoc")).toLongLong(),
              dernier(QStringLiteral("Societes"), QStringLiteral("Num")).toLongLong());
    EXPECT_EQ(dernier(QStringLiteral("CV"), QStringLiteral("NumContact")).toLongLong(),
              dernier(QStringLiteral("Contacts"), QStringLiteral("Num")).toLongLong());
}

// Candidates an import creates came in today unless the file says when: by the text engine
// and by the workbook's, so the statistics count them among the month's new CVs; a date the
// file gives is kept, and a candidate the workbook updates keeps its own.
TEST_P(ImportLignesCandidats, EveryImportRouteDatesTheCandidatesItCreates)
{
    DefinitionImport d = definition({"RAISONSOCIALE", "NOM", "PRENOM", "FONCTION"});
    d.modeCandidats = true;
    importerTexte(d, {"Acme;martin;zoé;comptable", "Beta;durand;luc;paie", "Gamma;petit;léa;RH"});
    DefinitionImport c = definition({"NOM", "PRENOM", "CP", "FONCTION"});
    c.modeCandidats = true;
    for (const char* nom : {"roux", "blanc", "noir"}) {
        BlocsLignesImport blocs;
        EXPECT_TRUE(ligneClasseur(blocs, c, {QString::fromLatin1(nom), QStringLiteral("Ana"), QStringLiteral("69001"), QString()}).ok);
    }
    ASSERT_EQ(compte(QStringLiteral("CV")), 6);
    EXPECT_EQ(compte(QStringLiteral("CV"), QStringLiteral("DateIntegration = ?"), {QDateTime(QDate(2026, 12, 17), QTime(0, 0))}), 6);
    const stats::Condition tous = stats::filtreSerie(stats::NouveauxCV, QString(), QString());
    EXPECT_EQ(stats::calculerSerie(db, stats::NouveauxCV, tous, Clock::now(), 1).total1an, 6);

    // A date given by the file, on either engine.
    DefinitionImport datee = definition({"RAISONSOCIALE", "NOM", "PRENOM", "DATEINTEGRATION"});
    datee.modeCandidats = true;
    importerTexte(datee, {"Delta;vidal;eve;03/02/2025"});
    DefinitionImport dateeC = definition({"NOM", "PRENOM", "CP", "DATEINTEGRATION"});
    dateeC.modeCandidats = true;
    dateeC.majI = 1;  // the workbook writes a new row's dates under the update option
    {
        BlocsLignesImport blocs;
        ligneClasseur(blocs, dateeC, {QStringLiteral("rey"), QStringLiteral("Paul"), QStringLiteral("13001"), QStringLiteral("04/02/2025")});
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select DateIntegration from CV where Nom = 'Vidal'")).toDateTime().date(), QDate(2025, 2, 3));
    EXPECT_EQ(db.scalar(QStringLiteral("select DateIntegration from CV where Nom = 'Rey'")).toDateTime().date(), QDate(2025, 2, 4));

    // An update keeps the candidate's date, even a missing one.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateIntegration = null where Nom = 'Roux'")));
    c.majI = 1;
    {
        BlocsLignesImport blocs;
        ligneClasseur(blocs, c, {QStringLiteral("roux"), QStringLiteral("Ana"), QStringLiteral("69001"), QStringLiteral("Paie")});
    }
    EXPECT_EQ(compte(QStringLiteral("CV")), 8);
    EXPECT_TRUE(db.scalar(QStringLiteral("select DateIntegration from CV where Nom = 'Roux'")).isNull());
}

TEST_P(ImportLignesCandidats, FinanceRowsAmountsDefaultsAndDuplicates)
{
    struct Cas {
        QString ht, ttc;
        qint64 centimes;  // 0: no row
    };
    const Cas cas[] = {
        {"100", "120", 10000}, {"", "120", 12000}, {"1 234,50", "", 123450}, {"0", "120", 12000}, {"0", "abc", 0},
    };
    int attendues = 0;
    int n = 0;
    for (const Cas& c : cas) {
        DefinitionImport d = definition({"RAISONSOCIALE", "TOTALHT", "TOTALTTC", "ARTICLE"});
        d.modeFinance = true;
        BlocsLignesImport blocs;
        ligneClasseur(blocs, d, {QStringLiteral("Societe %1").arg(++n), c.ht, c.ttc, QStringLiteral("Art %1").arg(n)});
        if (c.centimes == 0) {
            EXPECT_EQ(compte(QStringLiteral("Finance")), attendues) << c.ht.toStdString() << " " << c.ttc.toStdString();
            continue;
        }
        ASSERT_EQ(compte(QStringLiteral("Finance")), ++attendues) << c.ht.toStdString() << " " << c.ttc.toStdString();
        Recordset rs = db.openRecordset(QStringLiteral("select * from Finance order by Num desc"));
        for (const char* col : {"Montant1", "TotalHT", "TotalTTC"})
            EXPECT_EQ(Montant::depuisBase(rs.value(QString::fromLatin1(col))).enCentimes(), c.centimes) << col << c.ht.toStdString() << " " << c.ttc.toStdString();
        EXPECT_EQ(rs.text(QStringLiteral("TypeDocument")), QStringLiteral("Divers"));
        EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Zoé Durand"));
        EXPECT_EQ(rs.value(QStringLiteral("DateCreation")).toDateTime().date(), QDate(2026, 12, 17));
    }

    // A finance date from the file: a second run, or another company with the same amount,
    // date and article, writes no second row.
    DefinitionImport d = definition({"RAISONSOCIALE", "TOTALTTC", "DATEFINANCE", "PROPRIETAIRE"});
    d.modeFinance = true;
    BlocsLignesImport blocs;
    ligneClasseur(blocs, d, {"Delta", "50", "43000", "Marc"});
    ASSERT_EQ(compte(QStringLiteral("Finance")), attendues + 1);
    Recordset rs = db.openRecordset(QStringLiteral("select * from Finance order by Num desc"));
    EXPECT_EQ(rs.value(QStringLiteral("DateCreation")).toDateTime().date(), QDate(1900, 1, 1).addDays(43000));
    EXPECT_EQ(rs.text(QStringLiteral("Article1")), QStringLiteral("Mvmt"));
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Marc"));
    rs.Close();
    ligneClasseur(blocs, d, {"Delta", "50", "43000", "Marc"});
    ligneClasseur(blocs, d, {"Epsilon", "50", "43000", "Marc"});
    EXPECT_EQ(compte(QStringLiteral("Finance")), attendues + 1);

    // Text engine: a row without company gets no finance row.
    DefinitionImport t = definition({"RAISONSOCIALE", "TOTALTTC"});
    t.modeFinance = true;
    importerTexte(t, {";75", "Zeta;75"});
    EXPECT_EQ(compte(QStringLiteral("Finance")), attendues + 2);
}

TEST_P(ImportLignesCandidats, WorkbookHistoryEvents)
{
    MessageRecorder boites;
    DefinitionImport d = definition({"RAISONSOCIALE", "DETAIL", "DETAIL", "PROPRIETAIRE", "DATE EVENEMENT"});
    ASSERT_EQ(d.colDetail, 2);
    BlocsLignesImport blocs;
    const int avant = compte(QStringLiteral("Evenements"));
    // The key column (the last DETAIL) empty: no event.
    ligneClasseur(blocs, d, {"Acme", "note", "", "Marc", ""});
    EXPECT_EQ(compte(QStringLiteral("Evenements"), QStringLiteral("Utilisateur <> 'System'")), 0);
    // The first empty: a text starting with an empty line; no date: now in both dates.
    ligneClasseur(blocs, d, {"Acme", "", "l'appel", "", ""});
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements where Utilisateur <> 'System' order by Num"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("Detail")), QStringLiteral("\r\nl'appel\r\n"));
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Systeme"));
    EXPECT_EQ(rs.value(QStringLiteral("DateEvenement")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    EXPECT_EQ(rs.value(QStringLiteral("DateCreationEvt")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    rs.Close();
    // A date from the file is both dates: a history note of that day.
    ligneClasseur(blocs, d, {"Acme", "", "rdv", "Marc", "15/01/2027"});
    rs = db.openRecordset(QStringLiteral("select * from Evenements where Detail = ?"), {QStringLiteral("\r\nrdv\r\n")});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Marc"));
    EXPECT_EQ(rs.value(QStringLiteral("DateCreationEvt")).toDateTime(), QDateTime(QDate(2027, 1, 15), QTime(0, 0)));
    rs.Close();
    EXPECT_TRUE(boites.shown.isEmpty());
    // A date that is not one: a message, no event, the row goes on.
    const int n = compte(QStringLiteral("Evenements"));
    ResultatLigne r = ligneClasseur(blocs, d, {"Acme", "", "x", "", "bientôt"});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(compte(QStringLiteral("Evenements")), n);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("13 : Incompatibilité de type"));
    // No company: no event.
    ligneClasseur(blocs, d, {"", "", "y", "", ""});
    EXPECT_EQ(compte(QStringLiteral("Evenements")), n);
    EXPECT_GT(n, avant);
}

TEST_P(ImportLignesCandidats, TextHistoryEventsNeedADateAndAreCounted)
{
    DefinitionImport d = definition({"RAISONSOCIALE", "DETAIL", "REMARQUES", "PROPRIETAIRE", "DATE EVENEMENT"});
    BilanImport b = importerTexte(d, {"Acme;appel;;;", "Acme;;relancer;;15/01/2027", "Beta;note;;Marc;16/01/2027",
                                      "Acme;appel;;;pas une date"});
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements where Utilisateur <> 'System' order by Num"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("Detail")), QStringLiteral("\r\nrelancer\r\n"));
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Reprise"));
    // Dated after the day of the import: a scheduled action, created today.
    EXPECT_EQ(rs.value(QStringLiteral("DateEvenement")).toDateTime().date(), QDate(2027, 1, 15));
    EXPECT_EQ(rs.value(QStringLiteral("DateCreationEvt")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Marc"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.Close();
    // Two contacts and two events written (a date the base cannot read is not counted).
    EXPECT_EQ(b.ecrits, 2 + 2);
}

// The rows of one file find what its earlier rows wrote, however the run groups them: a
// company by its name (the case aside) and postcode, or any postcode when the row has none;
// a contact by its e-mail; an event already written is not written again.
TEST_P(ImportLignesCandidats, RowsFindWhatEarlierRowsOfTheSameFileWrote)
{
    DefinitionImport d = definition({"RAISONSOCIALE", "CP", "PRENOM", "NOM", "EMAIL", "DETAIL", "DATE EVENEMENT"});
    const BilanImport b = importerTexte(d, {
        "Durand SA;75001;Jean;Paul;jean@durand.fr;appel;01/02/2020",
        "durand sa;75001;Marc;Lebon;marc@durand.fr;note;02/02/2020",   // the company of row 1
        "Autre;69000;Zed;Zo;JEAN@Durand.fr;rappel;03/02/2020",         // row 1's contact, hence its company
        "Durand SA;13000;Ana;Roy;ana@durand.fr;visite;04/02/2020",     // another postcode: a new company
        "Durand SA;;Luc;Ray;luc@x.fr;devis;05/02/2020",                // no postcode: the first company
        "durand sa;75001;Marc;Lebon;marc@durand.fr;note;02/02/2020",   // row 2 again: nothing new
    });
    EXPECT_EQ(b.lues, 6);
    EXPECT_EQ(b.echecs, 0);
    EXPECT_EQ(b.ecrits, 9);  // four contacts, five events
    const qint64 premiere = db.scalar(QStringLiteral("select min(Num) from Societes")).toLongLong();
    const qint64 seconde = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    EXPECT_EQ(compte(QStringLiteral("Societes")), 2);
    EXPECT_EQ(compte(QStringLiteral("Societes"), QStringLiteral("Num = ? and CP = '75001'"), {premiere}), 1);
    EXPECT_EQ(compte(QStringLiteral("Societes"), QStringLiteral("Num = ? and CP = '13000'"), {seconde}), 1);
    const struct {
        const char* email;
        qint64 societe;
    } contacts[] = {{"jean@durand.fr", premiere}, {"marc@durand.fr", premiere}, {"ana@durand.fr", seconde},
                    {"luc@x.fr", premiere}};
    EXPECT_EQ(compte(QStringLiteral("Contacts")), 4);
    for (const auto& c : contacts)
        EXPECT_EQ(compte(QStringLiteral("Contacts"), QStringLiteral("Email = ? and NumSoc = ?"), {QString::fromUtf8(c.email), c.societe}), 1)
            << c.email;
    // Each new company's creation history, then each row's event on its company, in the
    // file's order.
    EXPECT_EQ(compte(QStringLiteral("Evenements"), QStringLiteral("Utilisateur = 'System'")), 2);
    QStringList evenements;
    Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, Detail from Evenements where Utilisateur <> 'System' order by Num"));
    while (rs.isOpen() && !rs.Eof()) {
        evenements << QStringLiteral("%1 %2").arg(rs.toLong(QStringLiteral("NumSoc")) == premiere ? 1 : 2).arg(rs.text(QStringLiteral("Detail")).trimmed());
        rs.MoveNext();
    }
    EXPECT_EQ(evenements, (QStringList{"1 appel", "1 note", "1 rappel", "2 visite", "1 devis"}));
    // The same file again finds all of it in the base: nothing is written twice.
    const BilanImport encore = importerTexte(d, {"Durand SA;75001;Jean;Paul;jean@durand.fr;appel;01/02/2020",
                                                 "DURAND SA;13000;Ana;Roy;ana@durand.fr;visite;04/02/2020",
                                                 "Durand SA;;Luc;Ray;luc@x.fr;devis;05/02/2020"});
    EXPECT_EQ(encore.ecrits, 0);
    EXPECT_EQ(compte(QStringLiteral("Societes")), 2);
    EXPECT_EQ(compte(QStringLiteral("Contacts")), 4);
    EXPECT_EQ(compte(QStringLiteral("Evenements")), 7);
}

// A row the base refuses goes back alone, its company with it, and is counted; the rows
// around it are written.
TEST_P(ImportLignesCandidats, ARowTheBaseRefusesGoesBackAloneAmongTheOthers)
{
    ASSERT_TRUE(refuserContactsEchec());
    DefinitionImport d = definition({"RAISONSOCIALE", "CP", "NOM", "EMAIL", "DETAIL", "DATE EVENEMENT"});
    const BilanImport b = importerTexte(d, {"Alpha;75001;Paul;p@alpha.fr;appel;01/02/2020",
                                            "Beta;75002;Echec;e@beta.fr;note;02/02/2020",
                                            "Alpha;75001;Lebon;l@alpha.fr;rappel;03/02/2020",
                                            "Gamma;75003;Roy;r@gamma.fr;visite;04/02/2020"});
    db.execute(QStringLiteral("drop trigger refusImport"), {}, StatementForm::Native);
    EXPECT_EQ(b.lues, 4);
    EXPECT_EQ(b.echecs, 1);
    EXPECT_EQ(b.ecrits, 6);
    QStringList societes;
    Recordset rs = db.openRecordset(QStringLiteral("select RaisonSociale from Societes order by Num"));
    while (rs.isOpen() && !rs.Eof()) {
        societes << rs.text(QStringLiteral("RaisonSociale"));
        rs.MoveNext();
    }
    EXPECT_EQ(societes, (QStringList{"ALPHA", "GAMMA"}));
    EXPECT_EQ(compte(QStringLiteral("Contacts")), 3);
    EXPECT_EQ(compte(QStringLiteral("Evenements"), QStringLiteral("Utilisateur <> 'System'")), 3);
    EXPECT_EQ(compte(QStringLiteral("Evenements"), QStringLiteral("Detail like ?"), {QStringLiteral("%note%")}), 0);
}

// A row the base refuses, wherever it falls among a lot's rows (on a server the lot's runs
// go to lanes of their own): the rows before it stay written, those after it are written one
// by one, none twice, and every table keeps the file's order.
TEST_P(ImportLignesCandidats, ARowTheBaseRefusesAnywhereInALotLeavesTheOthersWholeAndInOrder)
{
    ASSERT_TRUE(refuserContactsEchec());
    const QStringList societes = {"Alpha", "Beta", "Alpha", "Gamma", "Beta", "Delta"};
    const DefinitionImport d = definition({"RAISONSOCIALE", "CP", "NOM", "EMAIL", "DETAIL", "DATE EVENEMENT"});
    const auto lus = [&](const QString& sql) {
        QStringList l;
        Recordset rs = db.openRecordset(sql);
        while (rs.isOpen() && !rs.Eof()) {
            l << rs.text(QStringLiteral("T"));
            rs.MoveNext();
        }
        return l;
    };
    for (qsizetype refusee = 0; refusee < societes.size(); ++refusee) {
        SCOPED_TRACE(refusee);
        for (const char* t : {"Evenements", "Contacts", "Societes"})
            db.execute(QStringLiteral("delete from ") + QLatin1String(t));
        QStringList lignes, noms, details, attendues;
        for (qsizetype i = 0; i < societes.size(); ++i) {
            const QString nom = i == refusee ? QStringLiteral("Echec") : QStringLiteral("Nom%1").arg(i);
            lignes << QStringLiteral("%1;7500%2;%3;p%4@%1.fr;remarque %4;0%5/02/2020")
                          .arg(societes[i])
                          .arg(societes.indexOf(societes[i]))
                          .arg(nom)
                          .arg(i)
                          .arg(i + 1);
            if (i == refusee)
                continue;
            noms << nom;
            details << QStringLiteral("remarque %1").arg(i);
            if (!attendues.contains(societes[i].toUpper()))
                attendues << societes[i].toUpper();
        }
        const BilanImport b = importerTexte(d, lignes);
        EXPECT_EQ(b.lues, 6);
        EXPECT_EQ(b.echecs, 1);
        EXPECT_EQ(lus(QStringLiteral("select RaisonSociale as T from Societes order by Num")), attendues);
        EXPECT_EQ(lus(QStringLiteral("select Nom as T from Contacts order by Num")), noms);
        QStringList lusDetails;
        static const QRegularExpression remarque(QStringLiteral("remarque \\d+"));
        for (const QString& t : lus(QStringLiteral("select Detail as T from Evenements where Utilisateur <> 'System' order by Num")))
            lusDetails << remarque.match(t).captured();
        EXPECT_EQ(lusDetails, details);
    }
    db.execute(QStringLiteral("drop trigger refusImport"), {}, StatementForm::Native);
}

namespace {

// The same blocks with their rows always one by one.
class BlocsUneParUne : public BlocsLignesImport {
public:
    bool parLots(Database&, const DefinitionImport&, MoteurImport) override { return false; }
};

}

// Going by lots changes nothing of what a file writes: the same rows, in the same order, as
// one row at a time, over lots whose companies start in one lot and continue in the next, and
// rows that come again a lot or two later (their company, contact and event found whether the
// lot that wrote them is still being written or not), or bring a new contact to such a company.
TEST_P(ImportLignesCandidats, ALotsRowsAreThoseOfTheRowsOneByOne)
{
    DefinitionImport d = definition({"RAISONSOCIALE", "CP", "PRENOM", "NOM", "EMAIL", "DETAIL", "DATE EVENEMENT", "PROPRIETAIRE"});
    QStringList sources;
    for (int i = 0; i < 1300; ++i) {
        const int societe = i / 3;
        sources << QStringLiteral("%1;%2;Jean;Nom%3;%4;visite %5;%6/01/2020;%7")
                      .arg(i % 7 == 0 ? QStringLiteral("société %1").arg(societe) : QStringLiteral("Société %1").arg(societe))
                      .arg(i % 11 == 0 ? QString() : QString::number(69000 + societe % 5))
                      .arg(i % 13)
                      .arg(i % 5 == 0 ? QStringLiteral("P%1@Societe%2.fr").arg(i % 40).arg(societe) : QStringLiteral("p%1@societe%2.fr").arg(i).arg(societe))
                      .arg(i % 17)
                      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                      .arg(i % 9 == 0 ? QStringLiteral("Marc") : QString());
    }
    QStringList lignes;
    for (int i = 0; i < sources.size(); ++i) {
        lignes << sources[i];
        if (i >= 450 && i % 10 == 0) {
            lignes << sources[i - 400];
            QStringList nouveau = sources[i - 450].split(u';');
            nouveau[4] = QStringLiteral("n%1@ailleurs.fr").arg(i);
            lignes << nouveau.join(u';');
        }
    }
    const auto contenu = [&] {
        const qint64 s0 = db.scalar(QStringLiteral("select min(Num) from Societes")).toLongLong();
        const qint64 c0 = db.scalar(QStringLiteral("select min(Num) from Contacts")).toLongLong();
        const qint64 e0 = db.scalar(QStringLiteral("select min(Num) from Evenements")).toLongLong();
        QStringList t;
        const auto lire = [&](const QString& table, qint64 premier, bool numSoc) {
            Recordset rs = db.openRecordset(QStringLiteral("select * from ") + table + QStringLiteral(" order by Num"));
            while (rs.isOpen() && !rs.Eof()) {
                QString l = table + QString::number(rs.toLong(QStringLiteral("Num")) - premier);
                for (int c = 0; c < rs.fieldCount(); ++c) {
                    const QString nom = rs.fieldName(c);
                    if (nom == u"Num")
                        continue;
                    l += u'|' + (numSoc && nom == u"NumSoc" ? QString::number(rs.toLong(nom) - s0) : rs.value(nom).toString());
                }
                t << l;
                rs.MoveNext();
            }
        };
        lire(QStringLiteral("Societes"), s0, false);
        lire(QStringLiteral("Contacts"), c0, true);
        lire(QStringLiteral("Evenements"), e0, true);
        return t;
    };
    const auto importer = [&](BlocsLignesImport& blocs) {
        const QString chemin = dir.filePath(QStringLiteral("lots%1.csv").arg(++fichiers));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("titres\r\n" + lignes.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        f.close();
        DefinitionImport e = d;
        e.fic = chemin;
        return IntegrerImport(e, db, blocs);
    };
    BlocsLignesImport parLots;
    const BilanImport a = importer(parLots);
    const QStringList lots = contenu();
    for (const char* table : {"Evenements", "Contacts", "Societes"})
        ASSERT_TRUE(db.execute(QStringLiteral("delete from ") + QString::fromLatin1(table)));
    BlocsUneParUne uneParUne;
    const BilanImport b = importer(uneParUne);
    EXPECT_EQ(a.lues, b.lues);
    EXPECT_EQ(a.ecrits, b.ecrits);
    EXPECT_EQ(a.echecs, 0);
    EXPECT_EQ(b.echecs, 0);
    const QStringList uns = contenu();
    EXPECT_GT(uns.size(), 2000);
    ASSERT_EQ(lots.size(), uns.size());
    for (qsizetype i = 0; i < lots.size(); ++i)
        ASSERT_EQ(lots[i], uns[i]) << i;
}

ORV_BOTH_ENGINES(ImportLignesCandidats);
