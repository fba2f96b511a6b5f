// A CV read from a web page, then imported: the candidate, its shortcut and photo, its
// origin and its node under "Brouillon", on both engines; and the job-offer import's hand-over.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "DbTestSupport.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/web/CVWebImport.h"
#include "candidates/web/CVWebTexte.h"
#include "candidates/card/FicheCV.h"
#include "candidates/card/OutilsCV.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "shared/VacancyCardHook.h"
#include "TestEnv.h"

using namespace orv;
using namespace orv::cv_web;

namespace {

const QString CRLFImport = QStringLiteral("\r\n");
// The key has a "/cv/contact" part that the page address lacks. Only Adresse is served by the
// tests, so a reading from this key succeeds only if the key is first turned into that address.
const QString CleImport = QStringLiteral("http://www.doyoubuzz.com/cv/contact/helene-morel");
const QString Adresse = QStringLiteral("http://www.doyoubuzz.com/helene-morel");
// The photo address as written in the page's HTML, with "&amp;"; the next constant is the same
// address decoded, the form in which the loader is asked for it.
const QString AdressePhoto = QStringLiteral("http://img.doyoubuzz.com/p.jpg?a=1&amp;b=2");
const QString AdressePhotoLue = QStringLiteral("http://img.doyoubuzz.com/p.jpg?a=1&b=2");

// Unlike a bare profile this page carries a full postcode, 69003, which lets the card test show
// that it is not copied to the CP field.
QByteArray profilImport()
{
    return QStringLiteral(
               "<html><head><title>Hélène MOREL</title></head><body>"
               "<img id=\"photo\" src=\"%1\">"
               "<p>Hélène MOREL</p><p>3 rue de Lyon</p><p>69003 Lyon</p><p>helene.morel@exemple.fr</p>"
               "<p>Comptable</p><p>EXPÉRIENCE PROFESSIONNELLE</p>"
               "<p>2015 - 2024 : Comptable chez Fiduciaire Rhône, Lyon</p>"
               "<p>Tenue de la comptabilité générale et des déclarations fiscales</p>"
               "<p>FORMATION</p><p>2014 : Master Comptabilité Université Lyon 3</p>"
               "<p>LANGUES</p><p>Anglais : courant</p><p>Candidate en recherche active</p></body></html>")
        .arg(AdressePhoto)
        .toUtf8();
}

// A JPEG picture made to weigh exactly `taille` bytes (the decoder stops at its end mark).
QByteArray jpeg(int taille)
{
    QImage i(40, 40, QImage::Format_RGB32);
    i.fill(Qt::darkCyan);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "JPG", 90);
    buf.close();
    // Pads with zeros only when the picture is lighter than asked; one already heavier is returned
    // unchanged, so the size is exact only above the encoder's own output.
    if (b.size() < taille)
        b.append(QByteArray(taille - b.size(), '\0'));
    return b;
}

// Tests call preparer themselves instead of relying on SetUp, because one of them needs a new
// start at each turn of its loop. The pages map stands for the whole web: what a test does not put
// in it cannot be read.
class CVWebImport : public test::EngineTest {
protected:
    // Leaves pages and demandes as they are, so a test that calls it twice must replace the pages
    // it wants changed and clear the requests before counting them.
    void preparer()
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().Utilisateur = QStringLiteral("Alice Martin");
        assistImport().reset();
        assistImport().setDatabase(db);
        modCVWeb().reset();
        modCVWeb().setBase([this] { return db; });
        // One function serves pages and photos alike from the map and notes every address asked,
        // found or not. An address absent from the map gives ok false and the message "404".
        auto servir = [this](const QString& a) {
            demandes << a;
            ReponseWeb r;
            if (pages.contains(a)) {
                r.ok = true;
                r.octets = pages.value(a);
            } else {
                r.message = QStringLiteral("404");
            }
            return r;
        };
        // The photo loader takes a second number that the test has no use for, hence the small
        // wrapper around the same function.
        modCVWeb().setChargeurs(servir, [servir](const QString& a, qint64) { return servir(a); });
    }
    void TearDown() override
    {
        // The card's analyses opened the shared database object on this test's base.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        modCVWeb().reset();
        assistImport().reset();
        state().reset();
        // Comes last, after the shared base and the import objects have let go of the base that
        // the parent fixture manages.
        test::EngineTest::TearDown();
    }
    QString dossierDe(qint64 num)
    {
        // The folder hangs on the company number, not on the CV's own, so it has to be looked up
        // from the row. A missing row would give 0.
        const qint32 numSoc = db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {num}).toInt();
        return outils_cv::dossierCandidat(numSoc);
    }
    QString lire(const QString& chemin)
    {
        QFile f(chemin);
        // The marker tells a missing file from an empty one in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<absent>");
    }

    QHash<QString, QByteArray> pages;
    QStringList demandes;
};

}

TEST_P(CVWebImport, AWebCvBecomesACandidateWithShortcutPhotoOriginAndNode)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    // The two sizes stand on either side of the limit: at 2999 bytes the photo must be left out,
    // at 3000 it must be kept. All else is expected to be the same in both turns.
    for (const int taille : {2999, 3000}) {
        SCOPED_TRACE(taille);
        // Both turns share one base. Without this the second turn would find the candidate made by
        // the first, and the import would return 0 as it does in the repeat below.
        for (const char* table : {"CV", "Contacts", "Societes", "Evenements"})
            ASSERT_TRUE(db.execute(QStringLiteral("delete from ") + QString::fromLatin1(table)));
        preparer();
        pages[Adresse] = profilImport();
        pages[AdressePhotoLue] = jpeg(taille);

        FicheCV fiche;
        fiche.setChamp(QStringLiteral("CP"), QStringLiteral("75001"));
        // This must come before the import: it leaves the text, the page address and the photo
        // address in modCVWeb, and ImporterCVWeb receives only the names, the job and the tree.
        ASSERT_TRUE(modCVWeb().LirePageCV(CleImport, fiche));
        EXPECT_EQ(modCVWeb().AdressePageCV, Adresse);
        // The address is kept as the page wrote it, "&amp;" included; it is decoded only when the
        // photo is fetched, which is why the map holds the decoded form.
        EXPECT_EQ(modCVWeb().AdressePhotoCV, AdressePhoto);
        EXPECT_TRUE(modCVWeb().TexteCVWeb.contains(QStringLiteral("Fiduciaire"))) << modCVWeb().TexteCVWeb.toStdString();

        MemoryTreeNodes arbre;
        int pauses = 0;
        const qint64 num = modCVWeb().ImporterCVWeb(QStringLiteral("Hélène"), QStringLiteral("MOREL"),
                                                    QStringLiteral("Comptable"), &arbre, [&pauses] { ++pauses; });
        ASSERT_GT(num, 0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 1);
        EXPECT_EQ(db.scalar(QStringLiteral("select Num from CV")).toLongLong(), num);
        EXPECT_EQ(db.scalar(QStringLiteral("select OrigineCV from CV where Num = ?"), {num}).toString(),
                  QStringLiteral("doyoubuzz"));

        const QString dossier = dossierDe(num);
        ASSERT_FALSE(dossier.isEmpty());
        // The file is named from first name and surname joined by a hyphen, and holds two lines,
        // each closed by CR LF.
        EXPECT_EQ(lire(QDir(dossier).filePath(QStringLiteral("Hélène-MOREL.url"))),
                  QStringLiteral("[InternetShortcut]\r\nURL=") + Adresse + CRLFImport);
        const QString photo = QDir(dossier).filePath(QStringLiteral("image1.jpg"));
        EXPECT_EQ(QFile::exists(photo), taille >= 3000);
        if (taille >= 3000) {
            // The saved file weighs what was served, zeros included: the bytes are stored as
            // received, not encoded again.
            EXPECT_EQ(QFileInfo(photo).size(), 3000);
        }

        // The tree began empty, so the import itself has to create the "Brouillon" node before it
        // can hang the candidate under it.
        ASSERT_TRUE(arbre.contains(CleBrouillon));
        EXPECT_EQ(arbre.image(CleBrouillon), 6);
        EXPECT_EQ(arbre.foreColor(CleBrouillon), 14514005);
        EXPECT_TRUE(arbre.expanded(CleBrouillon));
        const QString cle = QStringLiteral("s") + QString::number(num);
        ASSERT_TRUE(arbre.contains(cle));
        EXPECT_EQ(arbre.parentKey(cle), CleBrouillon);
        // Only the start of the caption is checked, surname first, then first name and a dash;
        // what follows is left open.
        EXPECT_TRUE(arbre.text(cle).startsWith(QStringLiteral("MOREL Hélène - "))) << arbre.text(cle).toStdString();
        EXPECT_TRUE(arbre.bold(cle));
        EXPECT_EQ(arbre.image(cle), 2);
        EXPECT_EQ(arbre.backColor(cle), couleurRGB(255, 252, 255));
        // The count is the same for both sizes, so a photo left out does not change the number of
        // pauses.
        EXPECT_EQ(pauses, 11);

        // The same CV again: the analysis finds the candidate; nothing of the page is added.
        QFile::remove(QDir(dossier).filePath(QStringLiteral("Hélène-MOREL.url")));
        // With the shortcut and the photo deleted, a repeat that wrote them again would be seen by
        // the checks below.
        QFile::remove(photo);
        // A value the import would never write by itself: if it is still there afterwards, the
        // origin was not touched.
        ASSERT_TRUE(db.execute(QStringLiteral("update CV set OrigineCV = 'avant'")));
        const int noeuds = arbre.count();
        demandes.clear();
        // A return of 0 means no new candidate. The pause function is left out here, so it is
        // optional.
        EXPECT_EQ(modCVWeb().ImporterCVWeb(QStringLiteral("Hélène"), QStringLiteral("MOREL"), QStringLiteral("Comptable"),
                                           &arbre),
                  0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 1);
        EXPECT_EQ(arbre.count(), noeuds);
        EXPECT_FALSE(QFile::exists(QDir(dossier).filePath(QStringLiteral("Hélène-MOREL.url"))));
        EXPECT_FALSE(QFile::exists(photo));
        EXPECT_EQ(db.scalar(QStringLiteral("select OrigineCV from CV")).toString(), QStringLiteral("avant"));
        // The repeat asks for nothing at all, not even the photo, since the page's text is still
        // in memory from the reading.
        EXPECT_TRUE(demandes.isEmpty());
    }
}

ORV_BOTH_ENGINES(CVWebImport);

namespace {
// An empty subclass gives these tests a suite name of their own, so they can be run on SQLite
// alone while the parent suite runs on both engines.
class CVWebImportRisques : public CVWebImport {};
}

// Names and addresses come from the page: the shortcut stays in the candidate's folder
// with one line of address, a picture that is not one is not kept, and only web addresses
// are fetched.
TEST_P(CVWebImportRisques, PageValuesStayInTheirPlace)
{
    ASSERT_FALSE(db.isNull());
    preparer();
    pages[Adresse] = profilImport();
    // At 5000 bytes this is well above the 3000 limit, so only its content, which is not a
    // picture, can keep it out.
    pages[AdressePhotoLue] = QByteArray(5000, 'x');
    FicheCV fiche;
    ASSERT_TRUE(modCVWeb().LirePageCV(CleImport, fiche));
    // Changed between reading and import, because the shortcut takes its address from this field.
    // The line breaks would add a section and a second URL if they were written as they stand.
    modCVWeb().AdressePageCV = Adresse + QStringLiteral("\r\n[Autre]\r\nURL=file:///etc/passwd");
    // Both names hold characters that mean something in a path, and no tree is given, so the
    // import also has to manage without a node to add.
    const qint64 num = modCVWeb().ImporterCVWeb(QStringLiteral("../../x"), QStringLiteral("a/b:c"), QString(), nullptr);
    ASSERT_GT(num, 0);
    const QString dossier = dossierDe(num);
    const QStringList fichiers = QDir(dossier).entryList(QDir::Files);
    // Exactly one file, the shortcut: no picture was kept, and the names did not send it to
    // another folder.
    ASSERT_EQ(fichiers.size(), 1) << fichiers.join(u',').toStdString();
    EXPECT_TRUE(fichiers[0].endsWith(QStringLiteral(".url")));
    EXPECT_FALSE(fichiers[0].contains(u'/'));
    // Two line ends are what a normal shortcut has, one after its heading and one after the
    // address; a third would mean part of the address became a line.
    EXPECT_EQ(lire(QDir(dossier).filePath(fichiers[0])).count(QStringLiteral("\r\n")), 2);
    EXPECT_FALSE(QFile::exists(QDir(dossier).filePath(QStringLiteral("image1.jpg"))));

    // A photo address that is not a web address is never asked for.
    demandes.clear();
    // The photo address is set by hand, so CopiePhotoLocale is tried apart from any import. It
    // returns an empty path and the loader is not called.
    modCVWeb().AdressePhotoCV = QStringLiteral("file:///etc/passwd");
    EXPECT_EQ(modCVWeb().CopiePhotoLocale(), QString());
    EXPECT_TRUE(demandes.isEmpty());
}

// The engine plays no part here.
INSTANTIATE_TEST_SUITE_P(Sqlite, CVWebImportRisques, ::testing::Values(Engine::SQLite), test::engineParamName);

namespace {
// A separate suite name again, this time run on both engines, since the similar-candidate search
// depends on SQL.
class CVWebCarte : public CVWebImport {};
}

// The card of a web CV: the previous candidate's postcode, birth date and sectors are gone;
// a candidate of the base with the same names is found by its postcode rule.
TEST_P(CVWebCarte, TheCardShowsTheWebCvAndFindsASimilarCandidate)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    preparer();
    pages[Adresse] = profilImport();
    FicheCV fiche;
    fiche.setChamp(QStringLiteral("Nom"), QStringLiteral("MOREL"));
    fiche.setChamp(QStringLiteral("Prenom"), QStringLiteral("Hélène"));
    fiche.setChamp(QStringLiteral("CP"), QStringLiteral("75001"));
    fiche.setChamp(QStringLiteral("DateNaissance"), QStringLiteral("01/01/1960"));
    fiche.setChamp(QStringLiteral("Secteur1"), QStringLiteral("BTP"));
    fiche.setChamp(QStringLiteral("Free2"), QStringLiteral("ancien"));
    fiche.LibSecteur[0] = QStringLiteral("BTP");
    // The order is clear, read, fill: the old values must go before the card receives the web CV,
    // or fields the page does not supply would keep the previous candidate's.
    ModCVWeb::ViderChampsPrecedents(fiche);
    ASSERT_TRUE(modCVWeb().LirePageCV(CleImport, fiche));
    modCVWeb().RemplirCarteWeb(fiche);
    // Empty although the page shows 69003: the old postcode is removed and the page's own is not
    // put in its place.
    EXPECT_EQ(fiche.champ(QStringLiteral("CP")), QString());
    EXPECT_EQ(fiche.champ(QStringLiteral("DateNaissance")), QString());
    EXPECT_EQ(fiche.CadreExp, 0);
    // Only the old label is ruled out, as the reading may well put another sector there.
    EXPECT_NE(fiche.LibSecteur[0], QStringLiteral("BTP"));
    EXPECT_EQ(fiche.champ(QStringLiteral("Nom")), QStringLiteral("MOREL"));
    EXPECT_EQ(fiche.champ(QStringLiteral("Num")), QStringLiteral("-1"));
    EXPECT_EQ(fiche.champ(QStringLiteral("Free2")), QString());
    EXPECT_EQ(fiche.champ(QStringLiteral("Utilisateur")), MarqueurCVInternet);
    EXPECT_EQ(fiche.champ(QStringLiteral("Disponibilite")), QStringLiteral("Immédiate"));
    EXPECT_EQ(fiche.champ(QStringLiteral("ContenuCV")), modCVWeb().TexteCVWeb);

    struct Ligne {
        const char *nom, *prenom, *cp;
    } lignes[] = {{"MOREL", "Hélène", "13001"}, {"MOREL", "Hélène", ""}, {"O'MOREL", "Hélène", ""}};
    // Returns the number of the row just added, taken as the highest in the table, which holds as
    // long as the rows are added one at a time.
    auto inserer = [this](const Ligne& l) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, CP, NumSoc, NumContact) values (?, ?, ?, 0, 0)"),
                               {QString::fromUtf8(l.nom), QString::fromUtf8(l.prenom), QString::fromUtf8(l.cp)}));
        return db.scalar(QStringLiteral("select max(Num) from CV")).toLongLong();
    };
    const qint64 autreCP = inserer(lignes[0]);
    // The names match but 13001 and 69003 are two known, different postcodes, so this is taken for
    // another person.
    EXPECT_EQ(ModCVWeb::CandidatSimilaire(db, QStringLiteral("MOREL"), QStringLiteral("Hélène"), QStringLiteral("69003")), 0);
    // With no postcode asked for, the names are enough, and the row at 13001 is found.
    EXPECT_EQ(ModCVWeb::CandidatSimilaire(db, QStringLiteral("MOREL"), QStringLiteral("Hélène"), QString()), autreCP);
    const qint64 sansCP = inserer(lignes[1]);
    // Two rows now bear the names, one at 13001 and one without a postcode. For 69003 the first is
    // ruled out and the second accepted, since an empty stored postcode contradicts nothing.
    EXPECT_EQ(ModCVWeb::CandidatSimilaire(db, QStringLiteral("MOREL"), QStringLiteral("Hélène"), QStringLiteral("69003")),
              sansCP);
    const qint64 quote = inserer(lignes[2]);
    // The quotes in the name and the postcode must be compared as plain text: the row is found by
    // its name and its empty postcode.
    EXPECT_EQ(ModCVWeb::CandidatSimilaire(db, QStringLiteral("O'MOREL"), QStringLiteral("Hélène"), QStringLiteral("1' or '1'='1")),
              quote);
    // Three rows exist, yet none has this text as its name; any other result would mean the quotes
    // had changed the condition.
    EXPECT_EQ(ModCVWeb::CandidatSimilaire(db, QStringLiteral("X' or '1'='1"), QStringLiteral("Hélène"), QString()), 0);
}

ORV_BOTH_ENGINES(CVWebCarte);

TEST(CVWebOffre, AnOfferPageGoesToANewVacancyCardOrSaysWhy)
{
    state().reset();
    modCVWeb().reset();
    QHash<QString, QByteArray> pages;
    pages[QStringLiteral("http://www.emploi.fr/o/1")] =
        QStringLiteral("<html><body><h1>Comptable H/F</h1><p>Lieu : Lyon</p>"
                       "<p>Nous recherchons un comptable expérimenté pour notre cabinet lyonnais</p></body></html>")
            .toUtf8();
    // This page loads correctly but announces an unknown offer, which makes it a different case
    // from a page that cannot be read.
    pages[QStringLiteral("http://www.emploi.fr/o/2")] = QByteArrayLiteral("<html><p>Offre inconnue</p></html>");
    modCVWeb().setChargeurs(
        [&pages](const QString& a) {
            ReponseWeb r;
            r.ok = pages.contains(a);
            r.octets = pages.value(a);
            return r;
        },
        {});
    QStringList messages;
    // Messages are collected instead of shown, so no dialog blocks the test; 1 is the answer given
    // to each. The previous handler is kept to be put back at the end.
    auto ancien = setMessageHandler([&messages](const QString& t, int) {
        messages << t;
        return 1;
    });
    QString texte, adresse;
    // Stands in for the vacancy card: it receives the offer's text and the address it came from.
    crochetOffreWeb() = [&](const QString& t, const QString& a) {
        texte = t;
        adresse = a;
    };
    modCVWeb().ImporterOffreWeb(QStringLiteral("http://www.emploi.fr/o/1"));
    // The page's heading is "Comptable H/F", so the text handed over has its title in capitals.
    EXPECT_TRUE(texte.contains(QStringLiteral("COMPTABLE H/F"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Lieu : Lyon"))) << texte.toStdString();
    EXPECT_EQ(adresse, QStringLiteral("http://www.emploi.fr/o/1"));
    EXPECT_TRUE(messages.isEmpty());

    // Emptied so that a hand-over by one of the three refused offers would show.
    texte.clear();
    modCVWeb().ImporterOffreWeb(QStringLiteral("http://www.emploi.fr/o/2"));
    modCVWeb().ImporterOffreWeb(QStringLiteral("http://www.emploi.fr/o/3"));
    modCVWeb().ImporterOffreWeb(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(texte.isEmpty());
    // One message for each refusal, in order: o/2 is read but reported as expired; o/3 is not
    // served and the file address is not a web one, and these two share the reading error.
    EXPECT_EQ(messages, (QStringList{MessageOffreExpiree, MessageLectureOffre, MessageLectureOffre}));
    // The hook and the message handler refer to local variables of this test, so both are taken
    // away before those go out of scope.
    crochetOffreWeb() = {};
    setMessageHandler(ancien);
    modCVWeb().reset();
}

TEST(CVWebTermes, TheTermListOfTheProgramFolderIsReadOnce)
{
    modCVWeb().reset();
    const QString dossier = test::freshFolder(QStringLiteral("programme"));
    // The list of terms is looked for in the program folder, so that folder is moved to an empty
    // one where the test controls the file.
    platform::setProgramFolder(dossier);
    const QString fichier = QDir(dossier).filePath(QStringLiteral("TermesWeb.txt"));
    auto ecrire = [&fichier](const QByteArray& t) {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(t);
    };
    // The last line ends with the phrase that the term file will hold, so its presence in the
    // cleaned text tells whether the list was applied.
    const QString texte = QStringLiteral("Marie CURIE\r\nEXPERIENCE PROFESSIONNELLE\r\n"
                                         "2018 Comptable chez Fiducial Lyon, voir le profilImport complet du membre\r\n");
    // Without the file nothing is removed, and the next cleaning still looks for it.
    EXPECT_TRUE(modCVWeb().NettoyerTexteCVWeb(texte).contains(QStringLiteral("voir le profilImport complet")));
    // The earlier cleaning found no file and did not settle for an empty list, so this one is
    // picked up by the next call.
    ecrire("voir le profilImport complet du membre\r\n");
    EXPECT_FALSE(modCVWeb().NettoyerTexteCVWeb(texte).contains(QStringLiteral("voir le profilImport complet")));
    ecrire("\r\n");
    // The file no longer holds the phrase, yet it is still removed: the list read the first time
    // is kept and the file is not opened again.
    EXPECT_FALSE(modCVWeb().NettoyerTexteCVWeb(texte).contains(QStringLiteral("voir le profilImport complet")));
    platform::setProgramFolder(QString());
    modCVWeb().reset();
}
