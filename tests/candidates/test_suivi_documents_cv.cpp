// The follow-up page and its quick entry, and the links of the card's browser view: the
// page's order and escaping, the form read back whole ("+", "?", "&", "%", accents), one
// event per entry, every link kind, documents added in file and database mode, and no
// program ever opened from a received file.
#include "CarteCVTestSupport.h"

#include "candidates/card/DocumentsCV.h"
#include "candidates/card/OutilsCV.h"
#include "candidates/card/SuiviCV.h"
#include "database/PagesPiecesJointes.h"
#include "database/StoredFiles.h"

#include <QUrlQuery>

using namespace orv;

namespace {

// The address a browser sends a GET form of the page to (application/x-www-form-urlencoded,
// UTF-8): letters, digits and "*-._" as they are, a space as "+", every other byte "%XX".
QUrl envoiFormulaire(const QString& texte, const QString& page = suivi_cv::fichierSuivi())
{
    QByteArray q = "texte=";
    // Each UTF-8 byte is encoded on its own: "é" is C3 A9 and gives "%C3%A9". A typed "+" gives
    // "%2B", which keeps it apart from a space, sent as "+".
    for (char c : texte.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The bound of 128 keeps out the bytes of accented letters, which isalnum may accept in
        // some locales. The cast above is needed because a negative char is not a valid argument
        // for it.
        if (std::isalnum(u) && u < 128)
            q += c;
        else if (c == '*' || c == '-' || c == '.' || c == '_')
            q += c;
        else if (c == ' ')
            q += '+';
        else
            q += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
    }
    QUrl u = QUrl::fromLocalFile(page);
    // StrictMode takes the text as already encoded, so the escapes made above reach the URL
    // unchanged. Latin-1 is enough, since the loop leaves only ASCII.
    u.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    return u;
}

void ecrireDocument(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    // A failed ASSERT leaves only this helper; the calling test goes on. The file is closed, and
    // so flushed, when f goes out of scope, before the caller reads it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// For tests that need no database. state() is shared by the whole program, so it is reset on both
// sides: no test inherits fields from another or leaves its own behind.
class CarteSansBase : public ::testing::Test {
protected:
    void SetUp() override { state().reset(); }
    void TearDown() override { state().reset(); }
};

// These empty subclasses give the two groups of parameterised tests their own suite names, which
// ORV_BOTH_ENGINES needs at the end of the file.
class Suivi : public test::CarteBase {};
class Documents : public test::CarteBase {};

}

TEST_F(CarteSansBase, FollowUpPagePutsTheFormWhereAnteChronoSaysAndEscapesNames)
{
    suivi_cv::ContenuSuivi c;
    c.prenom = QStringLiteral("Zoé");
    c.nom = QStringLiteral("<b>Durand</b>");
    c.historique = QStringLiteral("<table id=h></table>");
    c.utilisateur = QStringLiteral("Alice & Bob");
    c.jour = QDate(2026, 12, 17);
    // Only antechrono changes between the two passes, so title, form method and footer must come
    // out the same in both orders.
    for (bool ante : {true, false}) {
        c.antechrono = ante;
        const QString p = suivi_cv::pageSuivi(c);
        // Upper case is applied before escaping. The other way round, "&lt;" would become "&LT;"
        // and this text would not be found.
        EXPECT_TRUE(p.contains(QStringLiteral("SUIVI DU CANDIDAT ZOÉ &lt;B&gt;DURAND&lt;/B&gt;<hr>")));
        // The form stands before the history when antechrono is true and after it otherwise. The
        // history is looked for as raw markup: it is handed over as finished HTML and is not
        // escaped as the names are.
        EXPECT_EQ(p.indexOf(QStringLiteral("<FORM")) < p.indexOf(QStringLiteral("<table id=h>")), ante);
        EXPECT_TRUE(p.contains(QStringLiteral("method=\"GET\"")));
        EXPECT_TRUE(p.endsWith(QStringLiteral("<hr><font size=1>le 17/12/2026 par Alice &amp; Bob</font></font></html>\r\n")));
    }
}

TEST_F(CarteSansBase, QuickEntryIsReadBackWholeFromTheFormAddress)
{
    // tape is what the user types, lu what must be read back. A typed "&amp;" stays as it is, so
    // entities are not decoded on the way, while "€" comes back as "Eur" and "œ" is kept.
    const struct {
        const char* tape;
        const char* lu;
    } cas[] = {
        {"a+b: c?d&e", "a+b: c?d&e"},
        {"RDV demain 15h, salaire=45K (R&amp;D)", "RDV demain 15h, salaire=45K (R&amp;D)"},
        {"Prétentions 45 000 € / an", "Prétentions 45 000 Eur / an"},
        {"100% d'accord; #3 œuvre", "100% d'accord; #3 œuvre"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.tape);
        EXPECT_EQ(suivi_cv::saisieRapide(envoiFormulaire(QString::fromUtf8(k.tape))), QString::fromUtf8(k.lu));
    }
    // Not a sending of the follow-up page: another page, a web address, no field.
    EXPECT_TRUE(suivi_cv::saisieRapide(envoiFormulaire(QStringLiteral("abc"), QStringLiteral("/tmp/ficpj.html"))).isEmpty());
    // The file name and the field are the right ones here; only the http address makes the entry
    // come back empty.
    EXPECT_TRUE(suivi_cv::saisieRapide(QUrl(QStringLiteral("http://exemple.fr/Duranval.html?texte=abc"))).isEmpty());
    EXPECT_TRUE(suivi_cv::saisieRapide(QUrl::fromLocalFile(suivi_cv::fichierSuivi())).isEmpty());
}

TEST_F(CarteSansBase, LinksOfTheViewAreReadIntoOneActionEach)
{
    using L = documents_cv::LienCV;
    const QString page = QUrl::fromLocalFile(QStringLiteral("/tmp/orv/Duranval.html")).toString();
    // numero is 0 whenever the link gives no usable number: "#0" and "#AO-" are no action at all.
    // An attachment link also leaves it at 0, as its number is kept in pj.numero.
    const struct {
        const char* fragment;
        L::Genre genre;
        qint64 numero;
    } cas[] = {
        {"#12", L::Evenement, 12},        {"#0", L::Aucun, 0},          {"#", L::Aucun, 0},
        {"#AO-7", L::Offre, 7},           {"#AO-", L::Aucun, 0},        {"#CE15", L::CandidatSimilaire, 15},
        {"#CV", L::ImporterWeb, 0},       {"#contextmenu", L::MenuContextuel, 0},
        {"#pjDel3;cv%2Epdf", L::PieceJointe, 0}, {"#pjAdd", L::PieceJointe, 0}, {"", L::Aucun, 0},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.fragment);
        const L l = documents_cv::lireLien(QUrl(page + QString::fromUtf8(k.fragment)));
        EXPECT_EQ(l.genre, k.genre);
        EXPECT_EQ(l.numero, k.numero);
    }
    // After "pjDel" come the document number, a semicolon and the form-encoded name: "+" is read
    // as a space and "%2E" as a dot, which gives "mon cv.pdf".
    const L pj = documents_cv::lireLien(QUrl(page + QStringLiteral("#pjDel3;mon+cv%2Epdf")));
    EXPECT_EQ(pj.pj.action, LienPieceJointe::Supprimer);
    EXPECT_EQ(pj.pj.numero, 3);
    EXPECT_EQ(pj.pj.nom, QStringLiteral("mon cv.pdf"));
}

TEST_F(CarteSansBase, ReceivedProgramsAndLaunchersAreNeverOpened)
{
    const QString d = test::freshFolder(QStringLiteral("recus"));
    // The name alone does not decide: "photo.jpg" is refused with an ordinary extension because it
    // carries the execute bit, and "cv.pdf.lnk" is refused in spite of the ".pdf" inside it. The
    // contents are built from C strings, so they stop at the first zero byte.
    const struct {
        const char* nom;
        QByteArray contenu;
        bool executable;
        bool ouvrable;
    } cas[] = {
        {"cv.pdf", "%PDF-1.4\n", false, true},
        {"lettre.docx", "PK\x03\x04", false, true},
        {"setup.exe", "MZ\x90\x00", false, false},
        {"Lancer.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, false},
        {"script.sh", "#!/bin/sh\necho\n", false, false},
        {"cv.pdf.lnk", "L\0\0\0", false, false},
        {"binaire", "\x7f" "ELF\x02\x01\x01", false, false},
        {"photo.jpg", "\xff\xd8\xff\xe0", true, false},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        const QString p = d + QLatin1Char('/') + QString::fromUtf8(k.nom);
        ecrireDocument(p, k.contenu);
        // The bit is added after the file is written, as permissions can only be set on a file
        // that exists.
        if (k.executable)
            QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOwner);
        EXPECT_EQ(outils_cv::ouvrableSansRisque(p), k.ouvrable);
    }
    // A missing file is refused even though its extension is an accepted one.
    EXPECT_FALSE(outils_cv::ouvrableSansRisque(d + QStringLiteral("/absent.pdf")));
}

TEST_F(CarteSansBase, DroppedFilesQuestionListsNamesOnly)
{
    const QString d = test::freshFolder(QStringLiteral("depot"));
    // The second path is the folder itself and must not appear in the question. The two files are
    // shown without their path, each followed by a line end, with an empty line between them.
    EXPECT_EQ(documents_cv::questionDepot({d + QStringLiteral("/a.pdf"), d, d + QStringLiteral("/b c.doc")},
                                          QStringLiteral("Jean"), QStringLiteral("Durand")),
              QStringLiteral(" Souhaitez vous ajouter ces fichiers: \r\na.pdf\r\n\r\nb c.doc\r\n au dossier du candidat Jean Durand?"));
}

TEST_P(Suivi, AQuickEntryOfThreeCharactersOrMoreIsOneEventOfTheCompany)
{
    const qint64 cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint32 soc = societeDe(cv);
    // Two characters are below the minimum, so nothing is stored and 0 is returned instead of an
    // event number.
    EXPECT_EQ(suivi_cv::enregistrerSaisieRapide(QStringLiteral("ok"), soc), 0);
    // The text is long enough here, but company 0 means there is nobody to attach the event to.
    // The next call sends the same text with a real company and succeeds.
    EXPECT_EQ(suivi_cv::enregistrerSaisieRapide(suivi_cv::saisieRapide(envoiFormulaire(QStringLiteral("a+b: c?d&e"))), 0), 0);
    const qint32 n = suivi_cv::enregistrerSaisieRapide(suivi_cv::saisieRapide(envoiFormulaire(QStringLiteral("a+b: c?d&e"))), soc);
    EXPECT_GT(n, 0);
    const QStringList h = historique();
    // A single event also proves that the two refused calls above stored nothing.
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h[0].startsWith(QString::number(soc) + QLatin1Char(' ')));
    EXPECT_TRUE(h[0].endsWith(QStringLiteral("a+b: c?d&e")));
}

TEST_P(Suivi, FollowUpPageOfACandidateWithoutEventHasTitleFormAndFooter)
{
    const qint64 cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    // ecrireSuivi takes no argument: it works from the fields of the shown card, so they must be
    // filled before the call.
    state().setField(outils_cv::champ::Num, QString::number(cv));
    state().setField(outils_cv::champ::NumSoc, QString::number(societeDe(cv)));
    state().setField(outils_cv::champ::Prenom, QStringLiteral("Jean"));
    state().setField(outils_cv::champ::Nom, QStringLiteral("Durand"));
    const QString chemin = suivi_cv::ecrireSuivi();
    ASSERT_FALSE(chemin.isEmpty());
    const QString page = QString::fromUtf8(test::readAll(chemin));
    EXPECT_TRUE(page.contains(QStringLiteral("SUIVI DU CANDIDAT JEAN DURAND")));
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"texte\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("par Alice Martin")));
}

TEST_P(Documents, FilesAreAddedToTheCandidatesDocumentsInEitherMode)
{
    const qint64 cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint32 soc = societeDe(cv);
    const QString src = test::freshFolder(QStringLiteral("source"));
    ecrireDocument(src + QStringLiteral("/cv.pdf"), "%PDF-1.4 premier");
    ecrireDocument(src + QStringLiteral("/lettre.txt"), "Bonjour");
    const bool enBase = EstFichiersODBC();
    EXPECT_EQ(enBase, GetParam() == Engine::MySQL);
    // The third path is the source folder itself. It is skipped, and the returned list holds just
    // the names of the files added.
    EXPECT_EQ(documents_cv::ajouterFichiers(soc, {src + QStringLiteral("/cv.pdf"), src + QStringLiteral("/lettre.txt"), src}, enBase),
              (QStringList{QStringLiteral("cv.pdf"), QStringLiteral("lettre.txt")}));
    // The same name again, another content.
    ecrireDocument(src + QStringLiteral("/cv.pdf"), "%PDF-1.4 second");
    documents_cv::ajouterFichiers(soc, {src + QStringLiteral("/cv.pdf")}, enBase);
    // A repeated name is treated differently in each mode. The database keeps both contents, so 2
    // rows and 1 more make 3, and no folder is created. On disk the second "cv.pdf" replaces the
    // first and 2 files remain.
    if (enBase) {
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents where NumSoc = ?"), {soc}).toInt(), 3);
        EXPECT_FALSE(QFileInfo::exists(outils_cv::dossierCandidat(soc)));
    } else {
        EXPECT_EQ(test::readAll(outils_cv::dossierCandidat(soc) + QStringLiteral("/cv.pdf")), QByteArray("%PDF-1.4 second"));
        EXPECT_EQ(QDir(outils_cv::dossierCandidat(soc)).entryList(QDir::Files).size(), 2);
    }
    EXPECT_TRUE(documents_cv::ajouterFichiers(0, {src + QStringLiteral("/cv.pdf")}, enBase).isEmpty());
}

TEST_P(Documents, ADeleteLinkRemovesOnlyADocumentOfTheShownCandidate)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint64 b = candidat(QStringLiteral("Petit"), QStringLiteral("Placé"));
    for (qint64 cv : {a, b})
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Documents (NumSoc, NomDocument, Utilisateur, codehash) values (?, 'cv.pdf', 'x', '0')"),
                               {societeDe(cv)}));
    const qint32 docB = db.scalar(QStringLiteral("select Num from Documents where NumSoc = ?"), {societeDe(b)}).toInt();
    const auto lien = documents_cv::lireLien(QUrl(QStringLiteral("file:///tmp/ficpj.html#pjDel%1;cv%2Epdf").arg(docB)));
    ASSERT_EQ(lien.pj.action, LienPieceJointe::Supprimer);
    // The link carries only a document number, so the company passed with it is what protects
    // other candidates' documents. With the company of a, the document of b stays and both rows
    // are still there.
    EXPECT_FALSE(SupprimerPieceJointe(lien.pj.numero, societeDe(a)));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents")).toInt(), 2);
    EXPECT_TRUE(SupprimerPieceJointe(lien.pj.numero, societeDe(b)));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents")).toInt(), 1);
}

ORV_BOTH_ENGINES(Suivi);
ORV_BOTH_ENGINES(Documents);
