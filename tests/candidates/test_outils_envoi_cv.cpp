// What the CV toolbar, the contact entries, the sending of the CV and the update from a CV
// file decide: the file behind button 4, the web addresses (names never change the
// address), the recipients' conditions on both engines, the compose window's records, the
// attachment folder, the DOCX name, the older-file question and the merge pair.
#include "CarteCVTestSupport.h"

#include "candidates/card/ContactCV.h"
#include "candidates/card/EnvoiCV.h"
#include "candidates/card/MajCV.h"
#include "candidates/card/OutilsCV.h"
#include "database/StoredFiles.h"

using namespace orv;

namespace {

// Fixture for the rules that need no database, so its tests run once rather than per engine. The
// folder is assigned after the reset, so the reset cannot undo it, and it is the root from which
// the expected attachment paths are built.
class OutilsSansBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("donnees"));
    }
    void TearDown() override { state().reset(); }
};

// Adds nothing to the base; it exists to give these parameterised tests a suite name of their own,
// which the macro at the end of the file instantiates.
class Outils : public test::CarteBase {};

// Returns void because ASSERT_TRUE needs it. A failed open ends this helper only: the calling test
// is marked failed but carries on. It does not create folders, so the parent must exist already.
// An existing file is truncated, and the content is flushed when the QFile goes out of scope, so
// callers can read it back at once.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

}

TEST_F(OutilsSansBase, ButtonFourLeadsToTheRightSourceAndStaysInTheFolder)
{
    using S = outils_cv::SourceCV;
    // The length of the text decides first: 50 characters are enough for the documents page. At 49
    // the flag chooses between the folder (false) and the database (true).
    EXPECT_EQ(outils_cv::sourceCV(QString(50, QLatin1Char('a')), false), S::PageDocuments);
    EXPECT_EQ(outils_cv::sourceCV(QString(49, QLatin1Char('a')), false), S::Dossier);
    EXPECT_EQ(outils_cv::sourceCV(QString(49, QLatin1Char('a')), true), S::Base);
    // The word INTERNET is only 8 characters long and comes with the flag set, yet gives neither
    // Dossier nor Base: this exact text is tested ahead of the flag.
    EXPECT_EQ(outils_cv::sourceCV(QStringLiteral("INTERNET"), true), S::Internet);
    const QString d = state().Chemin + QStringLiteral("/PJ/S12/");
    EXPECT_EQ(outils_cv::cheminCVDossier(12, QStringLiteral("cv.DOC")), d + QStringLiteral("cv.DOC"));
    // Only the last component of the stored name is kept, whether it is separated by slashes or
    // backslashes, so the result stays directly under the S12 folder. Number 0, or a name such as
    // ".." that leaves no file name, gives an empty path.
    EXPECT_EQ(outils_cv::cheminCVDossier(12, QStringLiteral("../../../etc/passwd")), d + QStringLiteral("passwd"));
    EXPECT_EQ(outils_cv::cheminCVDossier(12, QStringLiteral("C:\\CV\\x.pdf")), d + QStringLiteral("x.pdf"));
    EXPECT_TRUE(outils_cv::cheminCVDossier(0, QStringLiteral("cv.doc")).isEmpty());
    EXPECT_TRUE(outils_cv::cheminCVDossier(12, QStringLiteral("..")).isEmpty());
}

TEST_F(OutilsSansBase, ViadeoTakesOnlyTheNormalisedFirstName)
{
    // The last name Dupont must not appear in the address. The first name loses its accent, goes
    // to capitals and has its hyphen turned into a space: Jean-Rémi becomes JEAN REMI, encoded as
    // JEAN%20REMI.
    EXPECT_EQ(outils_cv::adresseViadeo(QStringLiteral("Dupont"), QStringLiteral("Jean-Rémi")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://fr.viadeo.com/fr/search/fl/JEAN%20REMI/fr/"));
}

TEST_F(OutilsSansBase, AddressTemplatesKeepValuesInsideTheirPlaceAndOnlyWebSchemes)
{
    // Fills a one-placeholder template and returns the fully encoded text, so that the comparisons
    // see the escapes themselves. A refused address is an empty QUrl, which reads as an empty
    // string.
    const auto url = [](const char* modele, const char* valeur) {
        return outils_cv::remplirAdresse(QString::fromUtf8(modele), {{QStringLiteral("#nom#"), QString::fromUtf8(valeur)}})
            .toString(QUrl::FullyEncoded);
    };
    // Characters that structure an address are escaped when they come from the value: the slash
    // becomes %2F, the question mark %3F and the hash %23, so the name remains one path segment.
    // The next case does the same for & and = in a query.
    EXPECT_EQ(url("https://exemple.fr/p/#nom#", "O'Neil/../x?y#z"), QStringLiteral("https://exemple.fr/p/O%27Neil%2F..%2Fx%3Fy%23z"));
    EXPECT_EQ(url("https://exemple.fr/?q=#nom#", "a&b=c d"), QStringLiteral("https://exemple.fr/?q=a%26b%3Dc%20d"));
    EXPECT_EQ(url("javascript:alert(#nom#)", "1"), QString());
    EXPECT_EQ(url("file:///etc/#nom#", "passwd"), QString());
    // The scheme must come from the template: an https address supplied by the value is refused,
    // although https itself is accepted above.
    EXPECT_EQ(url("#nom#", "https://ailleurs.fr"), QString());
}

TEST_F(OutilsSansBase, MailRecordsFollowTheClientOpenOnTheCompanyScreen)
{
    outils_cv::Carte c;
    c.Num = QStringLiteral("42");
    c.NumSoc = QStringLiteral("100");
    const struct {
        const char* prospect;
        const char* contact;
        qint32 soc;
        // Each row is prospect, contact, expected company, expected contact. Company 7 differs
        // from the candidate's own 100, so it is used together with contact 70. Prospect "0" or
        // empty falls back to 100 and drops the contact. Prospect 100 is the candidate's own
        // company, so contact 5 is dropped as well.
        qint32 numContact;
    } cas[] = {{"7", "70", 7, 70}, {"7", "", 7, 0}, {"0", "70", 100, 0}, {"", "", 100, 0}, {"100", "5", 100, 0}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.prospect);
        const envoi_cv::Adressage a = envoi_cv::adresser(c, QString::fromUtf8(k.prospect), QString::fromUtf8(k.contact));
        EXPECT_EQ(a.numCV, 42);
        EXPECT_EQ(a.numSoc, k.soc);
        EXPECT_EQ(a.numContact, k.numContact);
    }
}

TEST_F(OutilsSansBase, ContactTextsAndSelections)
{
    EXPECT_EQ(contact_cv::destinataire(QStringLiteral("Jean"), QStringLiteral("Durand"), QStringLiteral("  j.durand@exemple.fr ")),
              QStringLiteral("Jean Durand<j.durand@exemple.fr>"));
    EXPECT_EQ(contact_cv::nomCourrier(QStringLiteral("Durand"), QStringLiteral("Jean")), QStringLiteral("Courrier Durand Jean"));
    // Keeps positive whole numbers in order of first appearance: the second 12, the x, -3 and 0
    // all disappear, leaving 12 and 15.
    EXPECT_EQ(contact_cv::numerosSelection(QStringLiteral(" 12 15 12 x -3 0 ")), (QList<qint64>{12, 15}));
    // The condition starts with a space because callers append it directly after other SQL text.
    // An empty list must give an empty condition, since "in ()" is not standard SQL.
    EXPECT_EQ(contact_cv::conditionNumeros({12, 15}), QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (12,15))"));
    EXPECT_TRUE(contact_cv::conditionNumeros({}).isEmpty());
    // Only the first two numbers of the selection form the pair, in selection order, so 5 is
    // ignored. A missing second number is returned as 0.
    EXPECT_EQ(maj_cv::paireFusion(QStringLiteral("8 3 5 ")), (std::pair<qint64, qint64>{8, 3}));
    EXPECT_EQ(maj_cv::paireFusion(QStringLiteral("8 ")), (std::pair<qint64, qint64>{8, 0}));
}

TEST_F(OutilsSansBase, DocxNameIsOneSafeBaseName)
{
    const QDate j(2026, 12, 17);
    // Without a given title the name is built from last name, model and date as yyyyMMdd. An empty
    // model keeps its separator, hence the two underscores. A given title replaces all three
    // parts.
    EXPECT_EQ(envoi_cv::nomDocx(QString(), QStringLiteral("Durand"), QString(), j), QStringLiteral("Durand__20261217.docx"));
    EXPECT_EQ(envoi_cv::nomDocx(QString(), QStringLiteral("Durand"), QStringLiteral("Classique"), j),
              QStringLiteral("Durand_Classique_20261217.docx"));
    EXPECT_EQ(envoi_cv::nomDocx(QStringLiteral("CV final"), QStringLiteral("Durand"), QString(), j), QStringLiteral("CV final.docx"));
    for (const char* hostile : {"../../.bashrc", "/etc/cron.d/x", "..\\..\\x", "a:b*c?"}) {
        const QString n = envoi_cv::nomDocx(QString::fromUtf8(hostile), QStringLiteral("Durand"), QString(), j);
        EXPECT_FALSE(n.contains(QLatin1Char('/'))) << hostile;
        EXPECT_TRUE(n.endsWith(QStringLiteral(".docx"))) << hostile;
        EXPECT_FALSE(n.startsWith(QLatin1Char('.'))) << hostile;
    }
}

TEST_F(OutilsSansBase, TheAttachmentFolderHoldsOnlyTheCVAfterItIsMade)
{
    // The folder must exist once this call returns, because ecrire cannot create it.
    const QString pj = envoi_cv::dossierPjMail();
    ecrire(pj + QStringLiteral("/ancien.pdf"), "x");
    EXPECT_TRUE(envoi_cv::viderPjMail());
    // Holds only while the private temporary folder has no CVDuranval.html: with no rendering to
    // copy, the result is an empty path. The file written next is the source that the second call
    // copies under the candidate's name.
    EXPECT_TRUE(envoi_cv::joindreCVHtml(QStringLiteral("Durand"), QStringLiteral("Jean")).isEmpty());
    ecrire(platform::privateTempFolder() + QStringLiteral("/CVDuranval.html"), "<html>CV</html>");
    const QString f = envoi_cv::joindreCVHtml(QStringLiteral("Durand"), QStringLiteral("Jean"));
    EXPECT_EQ(f, pj + QStringLiteral("/Durand Jean.html"));
    EXPECT_EQ(QDir(pj).entryList(QDir::Files), QStringList{QStringLiteral("Durand Jean.html")});
    EXPECT_EQ(test::readAll(f), QByteArray("<html>CV</html>"));
}

TEST_F(OutilsSansBase, AFileNotNewerThanTheCandidatesCVAsksFirst)
{
    // The 500 milliseconds matter: the card's text stops at seconds, so 14:30:12.500 must count as
    // equal to 14:30:12 and still raise the question. A card dated one second earlier, or without
    // a date, does not.
    const QDateTime fichier(QDate(2026, 3, 10), QTime(14, 30, 12, 500));
    EXPECT_TRUE(maj_cv::fichierPasPlusRecent(QStringLiteral("10/03/2026 14:30:12"), fichier));
    EXPECT_TRUE(maj_cv::fichierPasPlusRecent(QStringLiteral("11/03/2026"), fichier));
    EXPECT_FALSE(maj_cv::fichierPasPlusRecent(QStringLiteral("10/03/2026 14:30:11"), fichier));
    EXPECT_FALSE(maj_cv::fichierPasPlusRecent(QString(), fichier));
}

TEST_P(Outils, StatusConditionReachesExactlyTheCandidatesOfThatStatus)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("L'attente"));
    // Shares its beginning with the wanted status, so a condition matching on a prefix would
    // return two candidates instead of one. The apostrophe also checks the quoting.
    candidat(QStringLiteral("Petit"), QStringLiteral("L'attente longue"));
    candidat(QStringLiteral("Roux"), QStringLiteral("Placé"));
    const QString cond = contact_cv::conditionStatut(QStringLiteral("L'attente"));
    // The campaign reads it on its join of companies and contacts; CV rows carry NumSoc too.
    Recordset rs = db.openRecordset(QStringLiteral("select Num from CV where") + cond);
    QList<qint64> cvs;
    for (; !rs.Eof(); rs.MoveNext())
        cvs << rs.toLong(QStringLiteral("Num"));
    EXPECT_EQ(cvs, QList<qint64>{a});
    const QString hostile = contact_cv::conditionStatut(QStringLiteral("x') or 1=1 or ('"));
    Recordset aucun = db.openRecordset(QStringLiteral("select Num from CV where") + hostile);
    // The query must open and find nothing: quotes in the status stay inside the literal. Checking
    // the count alone would not distinguish a query that failed.
    EXPECT_TRUE(aucun.isOpen());
    EXPECT_EQ(aucun.RecordCount(), 0);
}

TEST_P(Outils, LinkedInAndMapAddressesFromTheLinksTableOrFixed)
{
    const qint64 cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"), QStringLiteral("Zoé"));
    const qint32 soc = societeDe(cv);
    // Liens has no matching row yet, so the fixed address is used. This has to be checked before
    // the inserts below, which take precedence over it.
    EXPECT_EQ(outils_cv::adresseLinkedIn(db, QStringLiteral("Le Bihan"), QStringLiteral("Zoé")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://fr.linkedin.com/pub/dir/ZOE/LE%20BIHAN?trk=uno-reg-guest-home-name-search"));
    EXPECT_FALSE(outils_cv::adresseCarte(db, soc).valide);
    ASSERT_TRUE(db.execute(QStringLiteral("update Societes set Adresse1 = '12, rue de l''Église', CP = '69003', Ville = 'Lyon' where Num = ?"),
                           {soc}));
    const outils_cv::AdresseCarte fixe = outils_cv::adresseCarte(db, soc);
    EXPECT_TRUE(fixe.valide);
    // Street and town are normalised before being encoded: "12, rue de l'Église" becomes "12 RUE
    // DE L EGLISE", the comma and its following space giving a single space.
    EXPECT_EQ(fixe.url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.google.com/maps/place/12%20RUE%20DE%20L%20EGLISE,69003+LYON,%20,+"));

    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('Linked In', 'https://annuaire.exemple/#prenom#.#nom#')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('GMap', 'https://carte.exemple/?a=#adresse1#&r=#rue#&v=#cp# #ville#')")));
    // The template receives the first name as typed, so Zoé keeps its accent as %C3%A9, whereas
    // the fixed address used ZOE. The map template below still receives the normalised street, the
    // same for #adresse1# and #rue#.
    EXPECT_EQ(outils_cv::adresseLinkedIn(db, QStringLiteral("Le Bihan"), QStringLiteral("Zoé")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://annuaire.exemple/Zo%C3%A9.Le%20Bihan"));
    EXPECT_EQ(outils_cv::adresseCarte(db, soc).url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://carte.exemple/?a=12%20RUE%20DE%20L%20EGLISE&r=12%20RUE%20DE%20L%20EGLISE&v=69003%20LYON"));
}

TEST_P(Outils, TheUpdatingFileIsKeptAmongTheCandidatesDocuments)
{
    const qint64 cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint32 soc = societeDe(cv);
    const QString src = test::freshFolder(QStringLiteral("maj"));
    ecrire(src + QStringLiteral("/cv 2026.pdf"), "%PDF-1.4 v2");
    // This setting selects the storage, and thus both the starting folder and where the kept file
    // is looked for: a Documents row, or a file of the same name in the candidate's folder.
    const bool enBase = EstFichiersODBC();
    EXPECT_EQ(maj_cv::dossierInitial(soc, enBase), enBase ? QDir::homePath() : outils_cv::dossierCandidat(soc));
    EXPECT_TRUE(maj_cv::garderFichier(soc, src + QStringLiteral("/cv 2026.pdf"), enBase));
    if (enBase)
        EXPECT_EQ(db.scalar(QStringLiteral("select NomDocument from Documents where NumSoc = ?"), {soc}).toString(),
                  QStringLiteral("cv 2026.pdf"));
    else
        EXPECT_EQ(test::readAll(outils_cv::dossierCandidat(soc) + QStringLiteral("/cv 2026.pdf")), QByteArray("%PDF-1.4 v2"));
}

ORV_BOTH_ENGINES(Outils);
