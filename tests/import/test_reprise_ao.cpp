// The old vacancies taken over into AO, on both engines: the company found by its stored name,
// the kinds of ModeAO, dates that are not dates, the contact found by e-mail in another company
// or created, the attached files (a reference cut in AO still finds its folder; a reference
// that is a path finds nothing), only the reference asked for, and a second run adding nothing.
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/RepriseBase.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::import;
using namespace orv::test;

namespace {

// Every row must give its 14 values in exactly this column order, with an empty QVariant where the
// old base had nothing. A value left out would shift the ones after it under the wrong names.
TableAncienne tableAO(const QList<QVariantList>& lignes)
{
    TableAncienne t;
    t.colonnes = QStringList{"ReferenceAO", "nomsociete", "intituleao", "dateEmission", "NomContact", "telcontact",
                             "Emailcontact", "TypeContrat", "ModeAO", "EtatAO", "DateLimite", "NiveauEtude", "Duree",
                             "texteAO"};
    t.lignes = lignes;
    return t;
}

// Gives each test an old installation folder, a new data folder and a new base holding two
// companies. The single contact belongs to AUTRE, while most old vacancies belong to L ATELIER, so
// a contact found by e-mail has to cross from one company to the other.
class RepriseAO : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the inserts below need db. GTEST_SKIP leaves SetUp at
        // once and the test body isn't run, so without a server nothing below is touched.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        racine = test::freshFolder(QStringLiteral("repriseao"));
        chemin = racine + QStringLiteral("/donnees");
        ancien = racine + QStringLiteral("/OrvelleV4");
        // Only the new data folder is made here. The old one comes into being when fichierAncien
        // first writes into it, so a test that attaches no file runs without it.
        QDir().mkpath(chemin);
        // The names are inserted in their stored form, capitals with the apostrophe turned into a
        // space. The old rows spell the company "L'Atelier" and "l'atelier", so they match only if
        // the takeover brings them to this form first.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('L ATELIER'), ('AUTRE')")));
        atelier = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale = 'L ATELIER'")).toLongLong();
        autre = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale = 'AUTRE'")).toLongLong();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Email) values (?, 'Roux', 'rh@autre.fr')"), {autre}));
    }
    // Writes one small file into the old folder named by the full reference, making the folder if
    // needed. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void fichierAncien(const QString& ref, const QString& nom)
    {
        const QString d = ancien + QStringLiteral("/Pieces Jointes/AppelsOffres/") + ref;
        QDir().mkpath(d);
        QFile f(d + QLatin1Char('/') + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenu");
    }
    // A placeholder can't stand for a column name, so the column goes into the SQL text and only
    // the reference is bound. The reference must be given as AO holds it, which for the long one
    // means its first 30 characters.
    QVariant ao(const QString& ref, const char* colonne)
    {
        return db.scalar(QStringLiteral("select %1 from AO where ReferenceAO = ?").arg(QLatin1String(colonne)), {ref});
    }
    QString racine, chemin, ancien;
    qint64 atelier = 0, autre = 0;
};

}

TEST(RepriseAOValeurs, KindsOfTheOldModes)
{
    // -1 and 0 fall together on the same kind, a number without a kind of its own comes through as
    // its digits (7 gives "7"), and a null mode stays null instead of counting as 0.
    const std::pair<QVariant, QVariant> kinds[] = {
        {-1, QStringLiteral("En concurrence")}, {0, QStringLiteral("En concurrence")},
        {1, QStringLiteral("En exclusivité")},   {2, QStringLiteral("En prospective")},
        {3, QStringLiteral("Besoin récurrent")}, {7, QStringLiteral("7")},
        {QVariant(), QVariant()},
    };
    for (const auto& [mode, type] : kinds)
        EXPECT_EQ(typeAOAncien(mode), type) << mode.toString().toStdString();
}

TEST_P(RepriseAO, VacanciesOfTakenOverCompaniesWithContactsAndFilesOnce)
{
    const QString longue = QStringLiteral("REF-0123456789-0123456789-ABCDEF");   // 32 characters
    const QDateTime emis(QDate(2005, 3, 4), QTime(0, 0));
    BasePrecedenteMemoire b;
    // Four rows name L ATELIER in three spellings, and A4 names a company that isn't in Societes.
    // A1 carries the awkward values: spaces round the title, mode -1, a word instead of a date and
    // level -1. The long reference has neither contact nor file mode of its own, so its empty
    // fields are tested too.
    b.ajouterTable(QStringLiteral("AppelOffres"),
                   tableAO({
                       {QStringLiteral("A1"), QStringLiteral("L'Atelier"), QStringLiteral(" Soudeur "), emis,
                        QStringLiteral("Mme Roux"), QStringLiteral("0102"), QStringLiteral("rh@autre.fr"),
                        QStringLiteral("CDI"), -1, QStringLiteral("Ouvert"), QStringLiteral("demain"), -1,
                        QStringLiteral("12 mois"), QStringLiteral("texte")},
                       {QStringLiteral("A2"), QStringLiteral("l'atelier"), QStringLiteral("Tourneur"), emis,
                        QStringLiteral("M. Blanc"), QStringLiteral("0607"), QStringLiteral("blanc@atelier.fr"),
                        QStringLiteral("CDD"), 7, QStringLiteral("Ouvert"), QDateTime(QDate(2005, 4, 1), QTime(0, 0)), 3,
                        QVariant(), QVariant()},
                       {longue, QStringLiteral("L ATELIER"), QStringLiteral("Fraiseur"), emis, QVariant(), QVariant(),
                        QVariant(), QVariant(), 2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                       {QStringLiteral("A4"), QStringLiteral("Inconnue SARL"), QStringLiteral("Peintre"), emis, QVariant(),
                        QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                       {QStringLiteral(".."), QStringLiteral("L ATELIER"), QStringLiteral("Chaudronnier"), emis, QVariant(),
                        QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                   }));
    fichierAncien(QStringLiteral("A1"), QStringLiteral("fiche.pdf"));
    // The folder bears all 32 characters, although AO keeps only 30 and loses the final "EF". The
    // takeover must therefore look for files with the old reference, not with the one it has
    // stored.
    fichierAncien(longue, QStringLiteral("annonce.doc"));
    QDir().mkpath(ancien + QStringLiteral("/Pieces Jointes/AppelsOffres/A2"));   // empty: no folder made
    fichierAncien(QStringLiteral("A1"), QStringLiteral("../AppelsOffres/A1/fiche.pdf").section(QLatin1Char('/'), -1));
    // AppelsOffres/.. is the folder Pieces Jointes itself, so this file is what the row with the
    // reference ".." would bring along if its reference were simply joined to the path.
    QFile(ancien + QStringLiteral("/Pieces Jointes/secret.txt")).open(QIODevice::WriteOnly);

    QStringList legendes;
    // The empty reference asks for all the vacancies. The callback keeps each caption so that the
    // first and the last can be checked.
    const BilanRepriseAO r = reprendreAppelsOffres(db, b, ancien, chemin, QString(),
                                                   [&](const QString& t) { legendes << t; });
    // All five rows count as read, but A4 isn't added because its company is unknown. The one
    // contact created is Blanc's, since Roux is found and the other rows have no address; the two
    // files are fiche.pdf and annonce.doc.
    EXPECT_EQ(r.lus, 5);
    EXPECT_EQ(r.ajoutes, 4);
    EXPECT_EQ(r.contactsCrees, 1);
    EXPECT_EQ(r.fichiers, 2);
    EXPECT_EQ(legendes.first(), u"Reprise AO A1");
    // The closing caption counts the rows read, 5, and not the 4 that were added.
    EXPECT_EQ(legendes.last(), u" 5 AO");
    // A1 is counted here too: taking its contact from AUTRE doesn't move the vacancy to that
    // company.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO where NumSoc = ?"), {atelier}).toInt(), 4);

    // The contact of another company found by e-mail; a new one for an unknown address; none.
    EXPECT_EQ(ao(QStringLiteral("A1"), "NumContact").toLongLong(),
              db.scalar(QStringLiteral("select Num from Contacts where Email = 'rh@autre.fr'")).toLongLong());
    const qint64 blanc = ao(QStringLiteral("A2"), "NumContact").toLongLong();
    // The created contact belongs to the vacancy's own company, and its Remarques keep the
    // reference it came from.
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from Contacts where Num = ?"), {blanc}).toLongLong(), atelier);
    EXPECT_EQ(db.scalar(QStringLiteral("select Fonction from Contacts where Num = ?"), {blanc}).toString(), u"Recrutement");
    EXPECT_EQ(db.scalar(QStringLiteral("select Remarques from Contacts where Num = ?"), {blanc}).toString(), u"Interlocuteur AO A2");
    // A vacancy without a contact holds -1 in NumContact, not null, so a query for such vacancies
    // has to look for that number.
    EXPECT_EQ(ao(longue.left(30), "NumContact").toLongLong(), -1);

    EXPECT_EQ(ao(QStringLiteral("A1"), "Fonction").toString(), u"Soudeur");
    EXPECT_EQ(ao(QStringLiteral("A1"), "TypeAO").toString(), u"En concurrence");
    EXPECT_EQ(ao(QStringLiteral("A2"), "TypeAO").toString(), u"7");
    EXPECT_EQ(ao(longue.left(30), "TypeAO").toString(), u"En prospective");
    // "demain" can't be read as a date, so the column stays null and the vacancy is still added.
    EXPECT_TRUE(ao(QStringLiteral("A1"), "DateLimite").isNull());
    EXPECT_EQ(ao(QStringLiteral("A2"), "DateLimite").toDateTime().date(), QDate(2005, 4, 1));
    // The old level -1 is stored as "0".
    EXPECT_EQ(ao(QStringLiteral("A1"), "NiveauEtude").toString(), u"0");
    // Only the number of "12 mois" is kept, 12. For A2, where the old field is empty, the column
    // stays null instead of becoming 0.
    EXPECT_EQ(ao(QStringLiteral("A1"), "Duree").toInt(), 12);
    EXPECT_TRUE(ao(QStringLiteral("A2"), "Duree").isNull());

    // Files: under the new numbers, the cut reference's folder found by its full name.
    const QString a1 = QString::number(ao(QStringLiteral("A1"), "Num").toLongLong());
    // The folder PJ/AO is followed by the new Num, so the numbers must be read back before the
    // paths can be built. The lookup takes the cut reference, while the file came from the folder
    // with the full one.
    const QString lg = QString::number(ao(longue.left(30), "Num").toLongLong());
    const QString a2 = QString::number(ao(QStringLiteral("A2"), "Num").toLongLong());
    EXPECT_TRUE(QFile::exists(chemin + QStringLiteral("/PJ/AO") + a1 + QStringLiteral("/fiche.pdf")));
    EXPECT_TRUE(QFile::exists(chemin + QStringLiteral("/PJ/AO") + lg + QStringLiteral("/annonce.doc")));
    EXPECT_FALSE(QDir(chemin + QStringLiteral("/PJ/AO") + a2).exists());
    // The reference "..": nothing of the folder above it is copied.
    const QString pp = QString::number(ao(QStringLiteral(".."), "Num").toLongLong());
    EXPECT_FALSE(QDir(chemin + QStringLiteral("/PJ/AO") + pp).exists());

    // A second run, and a run on one reference: nothing new.
    const BilanRepriseAO r2 = reprendreAppelsOffres(db, b, ancien, chemin, QString());
    EXPECT_EQ(r2.ajoutes, 0);
    // Asking for one reference narrows the rows that are read, 1 instead of 5, and A2 isn't added
    // again.
    EXPECT_EQ(reprendreAppelsOffres(db, b, ancien, chemin, QStringLiteral("A2")).lus, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO")).toInt(), 4);
    // The two contacts are Roux from SetUp and Blanc from the first run; a repeated run finds
    // Blanc by the address it stored.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 2);
}

TEST_P(RepriseAO, OnlyTheReferenceAskedForAndAnInterruptedRun)
{
    BasePrecedenteMemoire b;
    const QDateTime emis(QDate(2005, 3, 4), QTime(0, 0));
    // The three rows differ only in their reference, which also serves as the title, so the counts
    // below depend on nothing but which rows were read.
    QList<QVariantList> lignes;
    for (const char* ref : {"B1", "B2", "B3"})
        lignes << QVariantList{QLatin1String(ref), QStringLiteral("AUTRE"), QLatin1String(ref), emis, QVariant(), QVariant(),
                               QVariant(), QVariant(), 1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    b.ajouterTable(QStringLiteral("AppelOffres"), tableAO(lignes));
    // B2 is taken first, on its own, which leaves B1 and B3 for the interrupted run to add.
    EXPECT_EQ(reprendreAppelsOffres(db, b, ancien, chemin, QStringLiteral("B2")).ajoutes, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select ReferenceAO from AO")).toString(), u"B2");
    int demandes = 0;
    // The last argument is asked whether to stop. ++demandes > 1 is false on the first call and
    // true on the second, so one row is read and added before the run ends. The empty braces show
    // that the caption callback may be left out.
    const BilanRepriseAO r = reprendreAppelsOffres(db, b, ancien, chemin, QString(), {}, [&] { return ++demandes > 1; });
    EXPECT_EQ(r.lus, 1);
    EXPECT_EQ(r.ajoutes, 1);
    // One vacancy from the run on B2 and one from the interrupted run.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO")).toInt(), 2);
    // No AppelOffres table: nothing.
    BasePrecedenteMemoire vide;
    EXPECT_EQ(reprendreAppelsOffres(db, vide, ancien, chemin, QString()).lus, 0);
}

// TEST_P bodies run only once their suite is instantiated with the engines; the plain TEST on the
// modes needs no such line.
ORV_BOTH_ENGINES(RepriseAO);
