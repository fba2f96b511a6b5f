// The card's toolbar and pages as a user drives them: links of the view (an event clicked
// twice, a vacancy, a similar candidate, a document deleted only for the candidate shown),
// the quick entry sent by the follow-up page's form, the refusal for a web CV, and the
// status menu's real entries.
#include "CarteCVTestSupport.h"
#include "WindowInput.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/OutilsCV.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "database/StoredFiles.h"
#include "platform/ui/HtmlView.h"

#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

// Fixture that builds a real FormCV but replaces what it would open with recorders: each hook adds
// a line to ouverts. The tests set the inherited reponse to choose the answer to questions and
// read messages to see what was shown.
class PagesCarte : public test::CarteBase {
protected:
    void SetUp() override
    {
        test::CarteBase::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The hooks are shared by the whole program, so they start from empty values and cannot
        // keep a lambda that captured an earlier fixture.
        crochetsCarteCV() = CrochetsCarteCV{};
        CrochetsCarteCV& k = crochetsCarteCV();
        k.ouvrirEvenement = [this](qint32 n, qint32 soc, const QString& s) {
            ouverts << QStringLiteral("evt %1 %2 %3").arg(n).arg(soc).arg(s);
        };
        k.afficherOffre = [this](qint32 n) { ouverts << QStringLiteral("ao %1").arg(n); };
        form = std::make_unique<FormCV>();
        form->liste().setBase([this] { return db; });
        form->souris().base = [this] { return db; };
        form->setMenusModaux(false);
        // Asked for after the form has been created, and held as a plain pointer that this fixture
        // never deletes.
        actions = actionsCarteCV();
        ASSERT_NE(actions, nullptr);
        actions->pages()->afficherCandidat = [this](qint64 n) { ouverts << QStringLiteral("cv %1").arg(n); };
        cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
        carte(cv);
    }
    void TearDown() override
    {
        // The form goes first, while the hooks and the database it may call still exist. The hooks
        // follow, because they capture this fixture, and the base is torn down last.
        form.reset();
        crochetsCarteCV() = CrochetsCarteCV{};
        test::CarteBase::TearDown();
    }
    // Puts a candidate on the card by writing the state fields directly, without a selection in
    // the list. A number of zero or less gives company -1, the form of a web CV. The name is Jean
    // Durand whatever the candidate, which is why the messages below expect it.
    void carte(qint64 num)
    {
        state().setField(outils_cv::champ::Num, QString::number(num));
        state().setField(outils_cv::champ::NumSoc, num > 0 ? QString::number(societeDe(num)) : QStringLiteral("-1"));
        state().setField(outils_cv::champ::Prenom, QStringLiteral("Jean"));
        state().setField(outils_cv::champ::Nom, QStringLiteral("Durand"));
    }
    // The fragment is passed with its hash sign. An empty one gives the bare page address, a link
    // that names nothing.
    QUrl lien(const QString& fragment) { return QUrl(QStringLiteral("file:///tmp/orv/Duranval.html") + fragment); }

    std::unique_ptr<FormCV> form;
    ActionsCarteCV* actions = nullptr;
    qint64 cv = 0;
    // What the hooks were asked to open, in order of the calls.
    QStringList ouverts;
};

}

TEST_P(PagesCarte, LinksOfTheViewOpenWhatTheyName)
{
    PagesCV* p = actions->pages();
    p->suivreLien(lien(QStringLiteral("#12")));
    // The same link is followed again on purpose: a second click on an event must open it again,
    // even though the address has not changed.
    p->suivreLien(lien(QStringLiteral("#12")));
    p->suivreLien(lien(QStringLiteral("#AO-7")));
    p->suivreLien(lien(QStringLiteral("#CE15")));
    // Number 0 and a link without a fragment open nothing, so the list below has four entries for
    // six links.
    p->suivreLien(lien(QStringLiteral("#0")));
    p->suivreLien(lien(QString()));
    const QString soc = QString::number(societeDe(cv));
    EXPECT_EQ(ouverts, (QStringList{QStringLiteral("evt 12 ") + soc + QStringLiteral(" Jean Durand"),
                                    QStringLiteral("evt 12 ") + soc + QStringLiteral(" Jean Durand"), QStringLiteral("ao 7"),
                                    QStringLiteral("cv 15")}));
}

TEST_P(PagesCarte, DeleteLinkAsksAndRemovesOnlyTheShownCandidatesDocument)
{
    const qint64 autre = candidat(QStringLiteral("Petit"), QStringLiteral("Placé"));
    // Both candidates get a document with the same name, so only its number and its company can
    // tell the two apart.
    for (qint64 n : {cv, autre})
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Documents (NumSoc, NomDocument, Utilisateur, codehash) values (?, 'cv.pdf', 'x', '0')"),
                               {societeDe(n)}));
    const int docAutre = db.scalar(QStringLiteral("select Num from Documents where NumSoc = ?"), {societeDe(autre)}).toInt();
    const int docCv = db.scalar(QStringLiteral("select Num from Documents where NumSoc = ?"), {societeDe(cv)}).toInt();
    // As the counts show, 7 is the answer that refuses the deletion and 6 the one that accepts it.
    reponse = 7;
    // A single arg call replaces only the lowest marker, %1. The %2E stays in the text as the
    // encoded dot of cv.pdf; a second arg call would take its %2 for a marker and spoil the link.
    actions->pages()->suivreLien(lien(QStringLiteral("#pjDel%1;cv%2Epdf").arg(docCv)));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents")).toInt(), 2);
    reponse = 6;
    // The answer is yes, but the document belongs to the other candidate: the count must stay at
    // 2.
    actions->pages()->suivreLien(lien(QStringLiteral("#pjDel%1;cv%2Epdf").arg(docAutre)));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents")).toInt(), 2);
    actions->pages()->suivreLien(lien(QStringLiteral("#pjDel%1;cv%2Epdf").arg(docCv)));
    // One row is left, so the query needs no condition: it must be the other candidate's document.
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from Documents")).toInt(), societeDe(autre));
    // Three links, three questions: the question is put even for the document that is then not
    // removed.
    EXPECT_EQ(messages.count(QStringLiteral("Confirmez-vous la suppression de ce document ?")), 3);
}

TEST_P(PagesCarte, QuickEntrySentByTheFormIsOneEventAndThePageComesBack)
{
    PagesCV* p = actions->pages();
    p->AfficherSuiviCV();
    QUrl envoi = QUrl::fromLocalFile(platform::privateTempFolder() + QStringLiteral("/Duranval.html"));
    // The text is already encoded as a form sends it, where a plus sign means a space and %2B a
    // real plus. So a%2Bb%3A+c%3Fd%26e must be stored as "a+b: c?d&e"; decoding the percent signs
    // alone would leave a plus before the c.
    envoi.setQuery(QStringLiteral("texte=a%2Bb%3A+c%3Fd%26e"), QUrl::StrictMode);
    emit p->navigateurPages()->formSubmitted(envoi);
    const QStringList h = historique();
    // Fatal, because h[0] is read just after.
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h[0].endsWith(QStringLiteral("a+b: c?d&e")));
    EXPECT_TRUE(p->navigateurPages()->isVisibleTo(p));
    // Two characters store nothing.
    envoi.setQuery(QStringLiteral("texte=ok"), QUrl::StrictMode);
    emit p->navigateurPages()->formSubmitted(envoi);
    EXPECT_EQ(historique().size(), 1);
}

TEST_P(PagesCarte, AWebCVRefusesEveryCommandButPrinting)
{
    carte(-1);
    BarreOutilsCV* b = actions->barre();
    // Button 3 is left out and pressed on its own below, where it must show no message. Clearing
    // the messages on each turn checks that every refused button shows the refusal exactly once.
    for (int n : {0, 1, 4, 5, 7, 9, 10}) {
        messages.clear();
        b->ToolCV_Click(n);
        EXPECT_EQ(messages, QStringList{outils_cv::MessageCVWeb}) << n;
    }
    messages.clear();
    b->ToolCV_Click(3);
    EXPECT_TRUE(messages.isEmpty());
    // The documents button of a stored candidate's card shows the pages (the journeys press it
    // through the window, on a card the list shows; this fixture fakes the list's display).
    form->resize(1400, 800);
    form->show();
    carte(cv);
    b->ToolCV_Click(1);
    // Visibility is asked relative to the form, so the result depends on the page and its parents
    // inside the form, not on the state of the window on screen.
    EXPECT_TRUE(actions->pages()->isVisibleTo(form.get()));
}

TEST_P(PagesCarte, StatusMenuEntriesChangeTheCandidateOnTheCard)
{
    form->InitListeCV();
    QMenu* statut = form->MenuCandidat()->findChild<QMenu*>(QStringLiteral("MenuStatutDeb"));
    ASSERT_NE(statut, nullptr);
    QAction* place = nullptr;
    QAction* nouveau = nullptr;
    // An existing status is recognised by its text, the entry that creates one by its object name.
    for (QAction* a : statut->actions()) {
        if (a->text() == QStringLiteral("Placé"))
            place = a;
        if (a->objectName() == QStringLiteral("MenuNouveauStatut"))
            nouveau = a;
    }
    ASSERT_NE(place, nullptr);
    ASSERT_NE(nouveau, nullptr);
    // Stands in for the input box. The typed "entretien, rh" is stored as "Entretien  rh": the
    // first letter becomes a capital and the comma a space, which with the space already there
    // makes two.
    actions->saisie = [](const QString&, const QString&) { return QStringLiteral("entretien, rh"); };
    nouveau->trigger();
    EXPECT_EQ(statutDe(cv), QStringLiteral("Entretien  rh"));
    for (QAction* a : form->MenuCandidat()->findChild<QMenu*>(QStringLiteral("MenuStatutDeb"))->actions())
        if (a->text() == QStringLiteral("Entretien  rh"))
            place = a;
    // One change of status adds exactly one entry here, and the last line of the history names
    // both the old and the new status.
    EXPECT_EQ(declenchements.size(), 1);
    EXPECT_TRUE(historique().last().endsWith(QStringLiteral("de : Placé vers Entretien  rh")));
}

TEST_P(PagesCarte, AttachmentEntryLeavesOnlyTheCVInPjMailForTheComposeWindow)
{
    // The hook below captures this list by reference, so it must not be called once the test body
    // has ended. Each call is kept as candidate, company, model in brackets and the keep flag,
    // written as 1 when true.
    QStringList composes;
    crochetsCarteCV().mailCV = [&](qint32 numCV, qint32 soc, qint32, const QString& modele, bool garder) {
        composes << QStringLiteral("%1 %2 [%3] %4").arg(numCV).arg(soc).arg(modele).arg(garder);
        return true;
    };
    const QString pj = platform::privateTempFolder() + QStringLiteral("/PjMail");
    QDir().mkpath(pj);
    QFile ancien(pj + QStringLiteral("/ancien mail.pdf"));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.close();
    // With no rendering to copy, the first attempt must report the problem. The old attachment has
    // to be gone all the same, so that it cannot leave with this mail.
    QFile::remove(platform::privateTempFolder() + QStringLiteral("/CVDuranval.html"));
    actions->MenuEnvoyerCVPJ_Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Problème lors de la constitution du fichier CV")});
    EXPECT_TRUE(QDir(pj).entryList(QDir::Files).isEmpty());

    // The HTML face: a copy of its last rendering.
    QFile page(platform::privateTempFolder() + QStringLiteral("/CVDuranval.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html>CV de Jean</html>");
    page.close();
    messages.clear();
    actions->MenuEnvoyerCVPJ_Click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QDir(pj).entryList(QDir::Files), QStringList{QStringLiteral("Durand Jean.html")});
    // The word-processing face: its document saved as PDF.
    actions->barre()->texteVisible = [] { return true; };
    // Replaces the word processor's save. It succeeds only for format 12, so a request for another
    // format would leave no file and fail the check on the PDF.
    actions->sauverTexte = [](const QString& chemin, int format) {
        QFile f(chemin);
        return format == 12 && f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4") > 0;
    };
    actions->MenuEnvoyerCVPJ_Click();
    // The HTML copy from the previous click must have been removed: the folder is emptied before
    // each attachment.
    EXPECT_EQ(QDir(pj).entryList(QDir::Files), QStringList{QStringLiteral("Durand Jean.pdf")});
    const QString attendu = QStringLiteral("%1 %2 [] 1").arg(cv).arg(societeDe(cv));
    // Three clicks give three compose windows, including the first, where the CV could not be
    // built. The model is empty and the keep flag is set each time.
    EXPECT_EQ(composes, (QStringList{attendu, attendu, attendu}));
}

TEST_P(PagesCarte, ContactEntriesAddressTheCandidateOrTheSelection)
{
    QStringList appels;
    crochetsCarteCV().composerMail = [&](qint32 soc, qint32, const QString& dest) { appels << QString::number(soc) + QLatin1Char(' ') + dest; };
    FormCV::crochets().FormMailing = [&](const QString& type) {
        // Reads the filter from the state at the moment of the call, so the entry must have stored
        // it before opening the mailing.
        appels << type + QLatin1Char(' ') + state().fieldText(QStringLiteral("Principale.Filtre"));
    };
    crochetsCarteCV().fusionner = [&](qint64 a, qint64 b) { appels << QStringLiteral("fusion %1 %2").arg(a).arg(b); };
    // An address made only of spaces counts as missing. The next one has spaces around it and must
    // reach the mail trimmed.
    state().setField(outils_cv::champ::Email, QStringLiteral("   "));
    actions->MenuEmailCand_Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Ce candidat ne possède las d'adresse Email")});
    EXPECT_TRUE(appels.isEmpty());
    state().setField(outils_cv::champ::Email, QStringLiteral(" jean.durand@exemple.fr "));
    actions->MenuEmailCand_Click();
    // With a selection in the list, the same entry no longer writes to the candidate on the card:
    // it opens the mailing, filtered on candidates 12 and 15.
    form->liste().etat().SelectionCV = QStringLiteral("12 15 ");
    actions->MenuEmailCand_Click();
    EXPECT_EQ(state().fieldInt(QStringLiteral("Principale.EcranEnCours")), 2);
    form->liste().etat().SelectionCV = QStringLiteral("8 3 5 ");
    actions->MenuFusionCand_Click();
    // The two spaces after MailCV are expected: one comes from the recorder, the other begins the
    // condition. The merge takes the first two of the three selected numbers, 8 and 3.
    EXPECT_EQ(appels, (QStringList{QString::number(societeDe(cv)) + QStringLiteral(" Jean Durand<jean.durand@exemple.fr>"),
                                   QStringLiteral("MailCV  NumSoc in (select NumSoc from CV where Num in (12,15))"),
                                   QStringLiteral("fusion 8 3")}));
    // This hook belongs to FormCV, and TearDown clears only those of the card. Left in place, it
    // would keep references to the local list of this test.
    FormCV::crochets().FormMailing = nullptr;
}

TEST_P(PagesCarte, DroppedFilesAreAddedOnlyAfterYes)
{
    const QString src = test::freshFolder(QStringLiteral("depot"));
    for (const char* n : {"a.pdf", "b.txt"}) {
        QFile f(src + QLatin1Char('/') + QString::fromLatin1(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QStringList depot{src + QStringLiteral("/a.pdf"), src + QStringLiteral("/b.txt")};
    reponse = 7;
    actions->pages()->ajouterFichiersDeposes(depot);
    const qint32 soc = societeDe(cv);
    // Counts what is really stored for the candidate, as Documents rows or as files in the folder,
    // so the same expectations serve both kinds of storage.
    const auto stockes = [&] {
        return EstFichiersODBC() ? db.scalar(QStringLiteral("select count(*) from Documents where NumSoc = ?"), {soc}).toInt()
                                 : int(QDir(outils_cv::dossierCandidat(soc)).entryList(QDir::Files).size());
    };
    EXPECT_EQ(stockes(), 0);
    reponse = 6;
    actions->pages()->ajouterFichiersDeposes(depot);
    EXPECT_EQ(stockes(), 2);
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("au dossier du candidat Jean Durand?")));
    // The page's own file list is compared only when documents are kept as files in the folder.
    if (!EstFichiersODBC()) {
        EXPECT_EQ(actions->pages()->Dossier()->count(), 2);
    }
    // No candidate on the card: nothing is asked.
    messages.clear();
    state().setField(outils_cv::champ::NumSoc, QString());
    actions->pages()->ajouterFichiersDeposes(depot);
    EXPECT_TRUE(messages.isEmpty());
}

// Produces pictures for a person to look at rather than checking results. It runs only when the
// output folder is given, and on one engine, since both would write the same file names.
TEST_P(PagesCarte, Screenshot)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty() || GetParam() != Engine::SQLite)
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().CheminInitial = platform::programFolder();
    const qint32 soc = societeDe(cv);
    const char* textes[] = {"Entretien téléphonique : très motivé, disponible en janvier",
                            "Envoi du CV au client Dupont SA (poste de comptable)", "RDV le 20/12/2026 à 10h au cabinet"};
    // The events fall on 10, 14 and 18 December, so the follow-up page has distinct dates to show.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, 'Alice Martin', ?)"),
                               {soc, QDateTime(QDate(2026, 12, 10 + 4 * i), QTime(10, 0)), QDateTime(QDate(2026, 12, 10), QTime(9, 0)),
                                QString::fromUtf8(textes[i])}));
    const QString d = outils_cv::creerDossierCandidat(soc);
    // The files are empty: only their names are needed for the documents page.
    for (const char* n : {"CV Jean Durand.pdf", "Lettre de motivation.docx", "Diplôme.jpg"}) {
        QFile f(d + QLatin1Char('/') + QString::fromUtf8(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // File names contain the width alone, so two sizes with the same width would overwrite each
    // other's pictures.
    for (const QSize s : {QSize(1600, 900), QSize(1366, 700)}) {
        form->resize(s);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The card shows the candidate, as a click in the list does.
        form->AfficherItem(cv);
        QTest::qWait(300);
        form->grab().save(out + QStringLiteral("/carte-cv-%1.png").arg(s.width()));
        actions->pages()->AfficherSuiviCV();
        // The page loads asynchronously. Grabbing before the load has ended, and before the short
        // wait that lets it paint, could save a blank or earlier page.
        actions->pages()->navigateurPages()->waitForLoad();
        QTest::qWait(500);
        form->grab().save(out + QStringLiteral("/carte-suivi-%1.png").arg(s.width()));
        actions->barre()->ToolCV_Click(1);
        QTest::qWait(300);
        form->grab().save(out + QStringLiteral("/carte-documents-%1.png").arg(s.width()));
    }
}

// The TEST_P cases above run only because the suite is instantiated here, for both engines; a new
// parameterised fixture needs a line of its own.
ORV_BOTH_ENGINES(PagesCarte);
