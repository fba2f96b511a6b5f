// Synchronisation of two bases: the current one on either engine, the other an embedded file.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"
#include "database/Synchronisation.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// Dates in the tests are set relative to this moment, so whether a row falls inside a period does
// not depend on the day the tests run.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0, 0));

// Sets up two bases, each with its own folder: `db` on the engine under test and `autre` always in
// a SQLite file. Tests fill them through the static helpers, run a pass, then compare rows, files
// and the texts recorded in `infos` and `indexes`.
class Synchro : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        clock_ = std::make_unique<FixedClock>(kNow);
        dossierActuel = test::freshFolder(QStringLiteral("actuel"));
        dossierAutre = test::freshFolder(QStringLiteral("autre"));
        SqliteTarget t;
        t.path = QDir(dossierAutre).filePath(QStringLiteral("Lumacontact.dat"));
        t.createIfMissing = true;
        autre = Database::sqlite(t);
        ASSERT_TRUE(autre.open());
        // A known starting value, as the tests check whether a pass changes this field or leaves
        // it alone.
        state().setField(QStringLiteral("Principale.NbSoc"), QStringLiteral("0"));
        // The hooks are shared by the whole program, so the current ones are saved before being
        // replaced and put back in TearDown().
        hooks_ = synchroHooks();
        // Records the number and text of each CV handed over for indexing as "num:texte", in place
        // of the real work.
        synchroHooks().indexerCV = [this](Database&, const QString& texte, qint64 num) {
            indexes << QStringLiteral("%1:%2").arg(num).arg(texte);
        };
        synchroHooks().reconstruireListes = [this] { ++reconstructions; };
    }
    void TearDown() override
    {
        // The replacement hooks capture `this`, so they must be gone before the fixture is
        // destroyed.
        synchroHooks() = hooks_;
        autre.close();
        clock_.reset();
        EngineTest::TearDown();
    }

    ParametresSynchro parametres(SensSynchro sens, int jours)
    {
        ParametresSynchro p;
        p.actuelle = {db, dossierActuel, false};
        p.autre = {autre, dossierAutre, false};
        p.sens = sens;
        p.jours = jours;
        return p;
    }
    // Each call uses a new engine, but `infos` keeps growing from one pass to the next, so tests
    // look at its last entry or search it. The default of 901 days takes companies of any age.
    BilanSynchro passe(SensSynchro sens = SensSynchro::VersActuelle, int jours = 901)
    {
        MoteurSynchro m;
        m.info = [this](const QString& t) { infos << t; };
        return m.executer(parametres(sens, jours));
    }

    // The default creation date is 2000 days back, outside any limited period used here, so such a
    // company is copied only with 901. The number is read right after the insert, on the same
    // connection.
    static qint64 societe(Database& b, const QString& nom, const QVariant& cp, const QDateTime& creation = kNow.addDays(-2000))
    {
        EXPECT_TRUE(b.execute(QStringLiteral("Insert into Societes (RaisonSociale, CP, Ville, DateCreation) values (?,?,?,?)"),
                              {nom, cp, QStringLiteral("Lyon"), creation}));
        return b.lastInsertId();
    }
    static qint64 contact(Database& b, qint64 soc, const QString& nom, const QVariant& email)
    {
        EXPECT_TRUE(b.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Email) values (?,?,?)"), {soc, nom, email}));
        return b.lastInsertId();
    }
    // One date fills both columns, so an event is inside or outside the period whichever of the
    // two is looked at.
    static void evenement(Database& b, qint64 soc, const QDateTime& quand, const QString& detail)
    {
        EXPECT_TRUE(b.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                             "values (?,?,?,?,?)"),
                              {soc, quand, quand, QStringLiteral("Claire"), detail}));
    }
    // The contact number 77 belongs to no contact made by these tests, so a pass has to find a
    // contact for the copied CV by itself. The text "texte de " plus the name is what the indexing
    // hook is expected to receive.
    static qint64 cv(Database& b, qint64 soc, const QString& nom, const QString& prenom, const QString& cp)
    {
        EXPECT_TRUE(b.execute(QStringLiteral("Insert into CV (NumSoc, NumContact, Nom, Prenom, CP, ContenuCV) values (?,?,?,?,?,?)"),
                              {soc, 77, nom, prenom, cp, QStringLiteral("texte de ") + nom}));
        return b.lastInsertId();
    }
    static qint64 ao(Database& b, qint64 soc, qint64 contact, const QString& fonction, const QString& ref)
    {
        EXPECT_TRUE(b.execute(QStringLiteral("Insert into AO (NumSoc, NumContact, Fonction, ReferenceAO) values (?,?,?,?)"),
                              {soc, contact, fonction, ref}));
        return b.lastInsertId();
    }
    // Returns the first column of the first row as a number, so it serves to fetch a Num as well
    // as a count. No matching row gives 0.
    static qint64 count(Database& b, const QString& sql, const QVariantList& v = {})
    {
        return b.scalar(sql, v).toLongLong();
    }
    // Attached files lie under PJ/S followed by the company's number in that base, so the same
    // company has differently numbered folders on the two sides.
    void fichier(const QString& dossier, qint64 soc, const QString& nom, const QByteArray& contenu)
    {
        const QString d = QDir(dossier).filePath(QStringLiteral("PJ/S") + QString::number(soc));
        QDir().mkpath(d);
        QFile f(QDir(d).filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

    Database autre;
    QString dossierActuel, dossierAutre;
    QStringList infos, indexes;
    int reconstructions = 0;

private:
    std::unique_ptr<FixedClock> clock_;
    SynchroHooks hooks_;
};

}

// A full pass copies a company with its rows under the destination's numbers; a second pass
// adds nothing, and attached files are copied once.
TEST_P(Synchro, FullPassThenSecondPassAddsNothing)
{
    // The destination's numbering differs from the source's.
    societe(db, QStringLiteral("Déjà là"), QStringLiteral("75001"));
    const qint64 s = societe(autre, QStringLiteral("Dupont & Fils"), QVariant());  // missing postcode
    const qint64 c1 = contact(autre, s, QStringLiteral("Martin"), QVariant());
    const qint64 c2 = contact(autre, s, QStringLiteral("Durand"), QStringLiteral("d@x.fr"));
    // The three events fall 3 days back, 30 days ahead and 1000 days back. The first two are
    // copied: the period limits the past, not the future.
    evenement(autre, s, kNow.addDays(-3), QStringLiteral("Appel récent"));
    evenement(autre, s, kNow.addDays(30), QStringLiteral("Rendez-vous à venir"));
    evenement(autre, s, kNow.addDays(-1000), QStringLiteral("Vieil appel"));
    // The amount 1200.5 has an exact binary form, so the equality test on TotalHT below is not
    // upset by rounding.
    ASSERT_TRUE(autre.execute(QStringLiteral("Insert into Finance (NumSoc, DateCreation, TypeDocument, Article1, TotalHT) values (?,?,?,?,?)"),
                              {s, kNow.addDays(-400), QStringLiteral("Facture"), QStringLiteral("Conseil"), 1200.5}));
    const qint64 numCv = cv(autre, s, QStringLiteral("Leroy"), QStringLiteral("Anne"), QStringLiteral("69001"));
    const qint64 numAo = ao(autre, s, c1, QStringLiteral("Comptable"), QStringLiteral("AO-1"));
    // Contact 999 is not one of this company's, so the copied vacancy must end with contact 0
    // instead of a number that means nothing in the destination.
    ao(autre, s, 999, QStringLiteral("Juriste"), QStringLiteral("AO-2"));  // contact of another company
    ASSERT_TRUE(autre.execute(QStringLiteral("Insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) values (?,?,?,?,?)"),
                              {numCv, numAo, QStringLiteral("Présélection"), kNow.addDays(-1), QStringLiteral("Claire")}));
    fichier(dossierAutre, s, QStringLiteral("contrat.pdf"), "PDF-1");
    fichier(dossierAutre, s, QStringLiteral(".cache"), "hidden");
    (void)c2;

    const BilanSynchro b = passe();
    EXPECT_EQ(b.fin, FinSynchro::Terminee);
    const qint64 d = count(db, QStringLiteral("Select Num from Societes where RaisonSociale = ?"), {QStringLiteral("Dupont & Fils")});
    // A 0 here means the company was not copied, and the checks below would then query rows of no
    // company.
    ASSERT_GT(d, 0);
    // Different numbers are what make the later checks meaningful: rows copied with the source's
    // number would end up under "Déjà là".
    EXPECT_NE(d, s);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Contacts where NumSoc = ?"), {d}), 2);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {d}), 2) << "old events stay out";
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Finance where NumSoc = ? and TotalHT = 1200.5"), {d}), 1);
    const qint64 durand = count(db, QStringLiteral("Select Num from Contacts where Nom = 'Durand'"));
    const qint64 martin = count(db, QStringLiteral("Select Num from Contacts where Nom = 'Martin'"));
    EXPECT_EQ(count(db, QStringLiteral("Select NumContact from CV where Nom = 'Leroy' and NumSoc = ?"), {d}), durand)
        << "the company's last contact";
    EXPECT_EQ(count(db, QStringLiteral("Select NumContact from AO where ReferenceAO = 'AO-1'")), martin);
    EXPECT_EQ(count(db, QStringLiteral("Select NumContact from AO where ReferenceAO = 'AO-2'")), 0);
    const qint64 cvD = count(db, QStringLiteral("Select Num from CV where Nom = 'Leroy'"));
    // The link now points to the destination's CV number, and its user is "Synchro" although the
    // source row said "Claire".
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from CVAO where NumCV = ? and Utilisateur = 'Synchro'"), {cvD}), 1);
    const QString pj = QDir(dossierActuel).filePath(QStringLiteral("PJ/S") + QString::number(d));
    EXPECT_EQ(test::readAll(QDir(pj).filePath(QStringLiteral("contrat.pdf"))), QByteArray("PDF-1"));
    EXPECT_FALSE(QFile::exists(QDir(pj).filePath(QStringLiteral(".cache"))));
    // The field shows the one company copied, not a count of the table, which now holds two.
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NbSoc")), QStringLiteral("1"));
    EXPECT_EQ(infos.last(), QStringLiteral("Synchronisation terminée"));
    // The first figure is the number of companies finished, still 0 while the contacts of the only
    // one are being copied.
    EXPECT_TRUE(infos.contains(QStringLiteral("Synchronisation  0/ 1 (Martin)")));
    EXPECT_EQ(reconstructions, 1);
    // The CV copied gets its words, on a server base as on the embedded one.
    EXPECT_EQ(indexes, QStringList{QStringLiteral("%1:texte de Leroy").arg(cvD)});

    // Second pass: nothing new, the identical file left alone; a different file of the same
    // name is kept beside the first.
    fichier(dossierAutre, s, QStringLiteral("note.txt"), "v2");
    fichier(dossierActuel, d, QStringLiteral("note.txt"), "v1");
    const BilanSynchro b2 = passe();
    EXPECT_EQ(b2.societes + b2.contacts + b2.evenements + b2.finances + b2.cvs + b2.aos + b2.liens, 0);
    // Only note.txt counts: contrat.pdf is identical on both sides.
    EXPECT_EQ(b2.fichiers, 1);
    EXPECT_EQ(test::readAll(QDir(pj).filePath(QStringLiteral("note.txt"))), QByteArray("v1"));
    EXPECT_EQ(test::readAll(QDir(pj).filePath(QStringLiteral("note(1).txt"))), QByteArray("v2"));
    // The content "v2" is now in note(1).txt, so the comparison has to look at numbered names too.
    // Otherwise each pass would add one more copy.
    EXPECT_EQ(passe().fichiers, 0) << "a third pass copies no file either";
}

// N = 900 takes the companies of the period only; N = 901 every company, still with the
// events of the period alone. A period that is not a number is 0.
TEST_P(Synchro, PeriodBoundary)
{
    const qint64 vieille = societe(autre, QStringLiteral("Ancienne"), QStringLiteral("13000"), kNow.addDays(-950));
    evenement(autre, vieille, kNow.addDays(-905), QStringLiteral("Hors période"));
    societe(autre, QStringLiteral("Récente"), QStringLiteral("13000"), kNow.addDays(-10));
    // With 900 days only "Récente", 10 days old, is taken; "Ancienne", at 950 days, is left out.
    EXPECT_EQ(passe(SensSynchro::VersActuelle, 900).societes, 1);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Societes where RaisonSociale = 'Ancienne'")), 0);
    const BilanSynchro b = passe(SensSynchro::VersActuelle, 901);
    // "Récente" is recognised from the first pass, so the one company added is "Ancienne". Its
    // event, 905 days old, stays out even though the company itself is now copied.
    EXPECT_EQ(b.societes, 1);
    EXPECT_EQ(b.evenements, 0);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Societes")), 2);

    EXPECT_EQ(periodeSynchro(QStringLiteral("abc")), 0);
    // Leading digits are enough and the rest of the text is ignored.
    EXPECT_EQ(periodeSynchro(QStringLiteral("12 jours")), 12);
    EXPECT_EQ(periodeSynchro(QStringLiteral("901")), 901);
}

// An apostrophe in a company name matches its copy; a CV or a vacancy known under another
// company is not copied again; a company present on both sides keeps its own columns.
TEST_P(Synchro, MatchingByValue)
{
    const qint64 dd = societe(db, QStringLiteral("L'Atelier \"Lumière\""), QStringLiteral("69002"));
    // The helper writes "Lyon" on both sides, so the town is changed here to make an overwrite by
    // the source visible.
    db.execute(QStringLiteral("Update Societes set Ville = 'Villeurbanne' where Num = ?"), {dd});
    const qint64 autreSoc = societe(db, QStringLiteral("Autre"), QStringLiteral("69003"));
    // In the destination this CV and this vacancy belong to "Autre", while the source has them
    // under the other company. Matching must therefore rest on their own values and not on the
    // company.
    cv(db, autreSoc, QStringLiteral("O'Neil"), QStringLiteral("Léa"), QStringLiteral("69003"));
    ao(db, autreSoc, 0, QStringLiteral("Soudeur"), QStringLiteral("R-9"));

    const qint64 s = societe(autre, QStringLiteral("L'Atelier \"Lumière\""), QStringLiteral("69002"));
    contact(autre, s, QStringLiteral("D'Artagnan"), QStringLiteral("da@x.fr"));
    cv(autre, s, QStringLiteral("O'Neil"), QStringLiteral("Léa"), QStringLiteral("69003"));
    cv(autre, s, QStringLiteral("Petit"), QStringLiteral("Jean"), QStringLiteral("69004"));
    ao(autre, s, 0, QStringLiteral("Soudeur"), QStringLiteral("R-9"));

    const BilanSynchro b = passe();
    EXPECT_EQ(b.societes, 0);
    // Of the two CVs in the source only "Petit" is new; "O'Neil" is found under "Autre". The
    // vacancy is found in the same way, so none is added.
    EXPECT_EQ(b.cvs, 1);
    EXPECT_EQ(b.aos, 0);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Societes")), 2);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Contacts where NumSoc = ? and Nom = ?"), {dd, QStringLiteral("D'Artagnan")}), 1);
    EXPECT_EQ(count(db, QStringLiteral("Select NumSoc from CV where Nom = 'Petit'")), dd);
    EXPECT_EQ(db.scalar(QStringLiteral("Select Ville from Societes where Num = ?"), {dd}).toString(), QStringLiteral("Villeurbanne"));
}

// A link waits until both its CV and its vacancy exist in the destination; the links-only
// run then copies it.
TEST_P(Synchro, LinkSkippedUntilBothEndsExist)
{
    const qint64 s = societe(autre, QStringLiteral("Source"), QStringLiteral("44000"));
    const qint64 c = cv(autre, s, QStringLiteral("Roux"), QStringLiteral("Paul"), QStringLiteral("44000"));
    const qint64 a = ao(autre, s, 0, QStringLiteral("Chef"), QStringLiteral("REF-1"));
    autre.execute(QStringLiteral("Insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?,?,?,?)"),
                  {c, a, QStringLiteral("Envoyé"), kNow.addDays(-2)});
    // The destination's company has another name than the source's, so the CV can only be matched
    // by its own columns.
    const qint64 d = societe(db, QStringLiteral("Ici"), QStringLiteral("44000"));
    cv(db, d, QStringLiteral("Roux"), QStringLiteral("Paul"), QStringLiteral("44000"));

    // The link dates from 2 days back, inside the 5-day period, so the date is not what holds it
    // back in the first run.
    ParametresSynchro p = parametres(SensSynchro::VersActuelle, 5);
    p.liensSeulement = true;
    MoteurSynchro m;
    // The CV exists in the destination but the vacancy does not, so the link is skipped without
    // creating either end.
    EXPECT_EQ(m.executer(p).liens, 0);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from CVAO")), 0);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Societes")), 1) << "links only: no company";

    ao(db, d, 0, QStringLiteral("Chef"), QStringLiteral("REF-1"));
    EXPECT_EQ(m.executer(p).liens, 1);
    // The link is now present and is not added twice. The same engine and parameters serve for
    // three runs, so nothing may carry over from one to the next.
    EXPECT_EQ(m.executer(p).liens, 0);
}

// Direction 1 fills the other base from the current one.
TEST_P(Synchro, OtherBaseUpdatedFromCurrent)
{
    // Created one day back, so the 5-day pass below takes it in.
    const qint64 s = societe(db, QStringLiteral("Actuelle"), QStringLiteral("33000"), kNow.addDays(-1));
    contact(db, s, QStringLiteral("Blanc"), QStringLiteral("b@x.fr"));
    fichier(dossierActuel, s, QStringLiteral("devis.odt"), "ODT");
    const BilanSynchro b = passe(SensSynchro::VersAutre, 5);
    EXPECT_EQ(b.societes, 1);
    EXPECT_EQ(b.contacts, 1);
    const qint64 d = count(autre, QStringLiteral("Select Num from Societes where RaisonSociale = 'Actuelle'"));
    EXPECT_EQ(test::readAll(QDir(dossierAutre).filePath(QStringLiteral("PJ/S%1/devis.odt").arg(d))), QByteArray("ODT"));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NbSoc")), QStringLiteral("0"))
        << "the current base's count did not change";
}

// A stop seen in the contact step ends the pass through the end step; a stop seen at the
// end of a company's turn ends it at once with "Traitement interrompu".
TEST_P(Synchro, StopRequests)
{
    for (int i = 0; i < 3; ++i) {
        const qint64 s = societe(autre, QStringLiteral("Société %1").arg(i), QStringLiteral("59000"));
        contact(autre, s, QStringLiteral("Contact %1").arg(i), QVariant());
    }
    {
        MoteurSynchro m;
        // The stop is asked for from inside the pass, when the text naming "Contact 0" is
        // reported. By then the first company is already copied, which explains the count of 1,
        // and the pass still reaches its closing text.
        m.info = [&](const QString& t) {
            infos << t;
            if (t.contains(QStringLiteral("(Contact 0)")))
                m.stopper();
        };
        const BilanSynchro b = m.executer(parametres(SensSynchro::VersActuelle, 901));
        EXPECT_EQ(b.fin, FinSynchro::Arretee);
        EXPECT_EQ(b.societes, 1);
        EXPECT_EQ(infos.last(), QStringLiteral("Synchronisation terminée"));
    }
    {
        // No contact, CV or vacancy: the stop is seen at the end of the company's turn.
        MessageRecorder messages;
        const qint64 s = societe(autre, QStringLiteral("Sans contact"), QStringLiteral("59100"));
        (void)s;
        // Contacts are deleted on both sides so that no contact step can notice the stop first; it
        // is then seen only when the company's turn ends.
        db.execute(QStringLiteral("Delete from Contacts"));
        autre.execute(QStringLiteral("Delete from Contacts"));
        MoteurSynchro m;
        m.pendant = [&] { m.stopper(); };
        // The value is read just before the run and not assumed to be 0, since the stopped pass
        // above may have changed it.
        const QString avant = state().fieldText(QStringLiteral("Principale.NbSoc"));
        const BilanSynchro b = m.executer(parametres(SensSynchro::VersActuelle, 901));
        EXPECT_EQ(b.fin, FinSynchro::Interrompue);
        // One turn is completed although the stop was already requested during it.
        EXPECT_EQ(b.societesTraitees, 1);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Traitement interrompu"));
        EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NbSoc")), avant) << "no end step";
    }
}

// A base that cannot be opened adds nothing and says so.
TEST_P(Synchro, UnopenableBaseAddsNothing)
{
    const QString faux = QDir(test::freshFolder(QStringLiteral("faux"))).filePath(QStringLiteral("Lumacontact.dat"));
    {
        QFile f(faux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists and is not empty, but its bytes are not a SQLite header, so it cannot be
        // used as a database. The enclosing block closes it before the pass tries to open it.
        f.write(QByteArray(4096, 'x'));
    }
    SqliteTarget t;
    t.path = faux;
    t.readOnly = true;
    ParametresSynchro p = parametres(SensSynchro::VersActuelle, 901);
    // Only the parameters receive the unusable base; the fixture's own `autre` stays open for
    // TearDown() to close.
    p.autre.db = Database::sqlite(t);
    MoteurSynchro m;
    m.info = [this](const QString& s) { infos << s; };
    const BilanSynchro b = m.executer(p);
    EXPECT_EQ(b.fin, FinSynchro::BaseIndisponible);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) from Societes")), 0);
    // Asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(infos.isEmpty());
    EXPECT_TRUE(infos.last().startsWith(QStringLiteral("Ouverture de la base impossible")));
}

ORV_BOTH_ENGINES(Synchro);

// Checks the choice of name alone, without a database: the plain name if free, otherwise the first
// free number, and an empty result when an identical file is already there.
TEST(SynchroFiles, SameNameKeptBesideIdenticalLeftAlone)
{
    const QString src = test::freshFolder(QStringLiteral("fsrc"));
    const QString dst = test::freshFolder(QStringLiteral("fdst"));
    auto write = [](const QString& path, const QByteArray& b) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    write(QDir(src).filePath(QStringLiteral("cv.pdf")), "new");
    EXPECT_EQ(destinationFichierSynchro(QDir(src).filePath(QStringLiteral("cv.pdf")), dst), QDir(dst).filePath(QStringLiteral("cv.pdf")));
    write(QDir(dst).filePath(QStringLiteral("cv.pdf")), "old");
    write(QDir(dst).filePath(QStringLiteral("cv(1).pdf")), "older");
    // Both cv.pdf and cv(1).pdf exist with other contents, so the next free name is cv(2).pdf.
    EXPECT_EQ(destinationFichierSynchro(QDir(src).filePath(QStringLiteral("cv.pdf")), dst), QDir(dst).filePath(QStringLiteral("cv(2).pdf")));
    // cv(1).pdf now has the same content as the source while cv.pdf still differs. The empty
    // result means there is nothing to copy, so a caller must test for it before using it as a
    // path.
    write(QDir(dst).filePath(QStringLiteral("cv(1).pdf")), "new");
    EXPECT_EQ(destinationFichierSynchro(QDir(src).filePath(QStringLiteral("cv.pdf")), dst), QString());
    write(QDir(src).filePath(QStringLiteral("LISEZMOI")), "x");
    write(QDir(dst).filePath(QStringLiteral("LISEZMOI")), "y");
    // Without an extension the number goes at the very end of the name.
    EXPECT_EQ(destinationFichierSynchro(QDir(src).filePath(QStringLiteral("LISEZMOI")), dst), QDir(dst).filePath(QStringLiteral("LISEZMOI(1)")));
}
