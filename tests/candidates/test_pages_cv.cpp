// The card's toolbar and pages as a user drives them: links of the view (an event clicked
// twice, a vacancy, a similar candidate, a document deleted only for the candidate shown),
// the quick entry sent by the follow-up page's form, the refusal for a web CV, and the
// status menu's real entries.
#include "CarteCVTestSupport.h"

#include "candidates/CrochetsCarteCV.h"
#include "candidates/OutilsCV.h"
#include "candidates/ui/ActionsCarteCV.h"
#include "candidates/ui/BarreOutilsCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/ui/PagesCV.h"
#include "platform/ui/HtmlView.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

class PagesCarte : public test::CarteBase {
protected:
    void SetUp() override
    {
        test::CarteBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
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
        actions = actionsCarteCV();
        ASSERT_NE(actions, nullptr);
        actions->pages()->afficherCandidat = [this](qint64 n) { ouverts << QStringLiteral("cv %1").arg(n); };
        cv = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
        carte(cv);
    }
    void TearDown() override
    {
        form.reset();
        crochetsCarteCV() = CrochetsCarteCV{};
        test::CarteBase::TearDown();
    }
    void carte(qint64 num)
    {
        state().setField(outils_cv::champ::Num, QString::number(num));
        state().setField(outils_cv::champ::NumSoc, num > 0 ? QString::number(societeDe(num)) : QStringLiteral("-1"));
        state().setField(outils_cv::champ::Prenom, QStringLiteral("Jean"));
        state().setField(outils_cv::champ::Nom, QStringLiteral("Durand"));
    }
    QUrl lien(const QString& fragment) { return QUrl(QStringLiteral("file:///tmp/orv/Duranval.html") + fragment); }

    std::unique_ptr<FormCV> form;
    ActionsCarteCV* actions = nullptr;
    qint64 cv = 0;
    QStringList ouverts;
};

}

TEST_P(PagesCarte, LinksOfTheViewOpenWhatTheyName)
{
    PagesCV* p = actions->pages();
    p->suivreLien(lien(QStringLiteral("#12")));
    p->suivreLien(lien(QStringLiteral("#12")));
    p->suivreLien(lien(QStringLiteral("#AO-7")));
    p->suivreLien(lien(QStringLiteral("#CE15")));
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
    for (qint64 n : {cv, autre})
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Documents (NumSoc, NomDocument, Utilisateur, codehash) values (?, 'cv.pdf', 'x', '0')"),
                               {societeDe(n)}));
    const int docAutre = db.scalar(QStringLiteral("select Num from Documents where NumSoc = ?"), {societeDe(autre)}).toInt();
    const int docCv = db.scalar(QStringLiteral("select Num from Documents where NumSoc = ?"), {societeDe(cv)}).toInt();
    reponse = 7;
    actions->pages()->suivreLien(lien(QStringLiteral("#pjDel%1;cv%2Epdf").arg(docCv)));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents")).toInt(), 2);
    reponse = 6;
    actions->pages()->suivreLien(lien(QStringLiteral("#pjDel%1;cv%2Epdf").arg(docAutre)));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents")).toInt(), 2);
    actions->pages()->suivreLien(lien(QStringLiteral("#pjDel%1;cv%2Epdf").arg(docCv)));
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from Documents")).toInt(), societeDe(autre));
    EXPECT_EQ(messages.count(QStringLiteral("Confirmez-vous la suppression de ce document ?")), 3);
}

TEST_P(PagesCarte, QuickEntrySentByTheFormIsOneEventAndThePageComesBack)
{
    PagesCV* p = actions->pages();
    p->AfficherSuiviCV();
    QUrl envoi = QUrl::fromLocalFile(platform::privateTempFolder() + QStringLiteral("/Duranval.html"));
    envoi.setQuery(QStringLiteral("texte=a%2Bb%3A+c%3Fd%26e"), QUrl::StrictMode);
    emit p->WebBrowser1()->formSubmitted(envoi);
    const QStringList h = historique();
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h[0].endsWith(QStringLiteral("a+b: c?d&e")));
    EXPECT_TRUE(p->WebBrowser1()->isVisibleTo(p));
    // Two characters store nothing.
    envoi.setQuery(QStringLiteral("texte=ok"), QUrl::StrictMode);
    emit p->WebBrowser1()->formSubmitted(envoi);
    EXPECT_EQ(historique().size(), 1);
}

TEST_P(PagesCarte, AWebCVRefusesEveryCommandButPrinting)
{
    carte(-1);
    BarreOutilsCV* b = actions->barre();
    for (int n : {0, 1, 4, 5, 7, 9, 10}) {
        messages.clear();
        b->ToolCV_Click(n);
        EXPECT_EQ(messages, QStringList{outils_cv::MessageCVWeb}) << n;
    }
    messages.clear();
    b->ToolCV_Click(3);
    EXPECT_TRUE(messages.isEmpty());
    // A real press on the documents button.
    carte(cv);
    form->resize(1400, 800);
    form->show();
    QTest::mouseClick(b->ToolCV(1), Qt::LeftButton);
    EXPECT_TRUE(actions->pages()->isVisibleTo(form.get()));
}

TEST_P(PagesCarte, StatusMenuEntriesChangeTheCandidateOnTheCard)
{
    form->InitListeCV();
    QMenu* statut = form->MenuCandidat()->findChild<QMenu*>(QStringLiteral("MenuStatutDeb"));
    ASSERT_NE(statut, nullptr);
    QAction* place = nullptr;
    QAction* nouveau = nullptr;
    for (QAction* a : statut->actions()) {
        if (a->text() == QStringLiteral("Placé"))
            place = a;
        if (a->objectName() == QStringLiteral("MenuNouveauStatut"))
            nouveau = a;
    }
    ASSERT_NE(place, nullptr);
    ASSERT_NE(nouveau, nullptr);
    actions->saisie = [](const QString&, const QString&) { return QStringLiteral("entretien, rh"); };
    nouveau->trigger();
    EXPECT_EQ(statutDe(cv), QStringLiteral("Entretien  rh"));
    for (QAction* a : form->MenuCandidat()->findChild<QMenu*>(QStringLiteral("MenuStatutDeb"))->actions())
        if (a->text() == QStringLiteral("Entretien  rh"))
            place = a;
    EXPECT_EQ(declenchements.size(), 1);
    EXPECT_TRUE(historique().last().endsWith(QStringLiteral("de : Placé vers Entretien  rh")));
}

ORV_BOTH_ENGINES(PagesCarte);
