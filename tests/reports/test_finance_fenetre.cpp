// The finance editor driven as a user does: typed lines computed within a second, lists
// picked with the mouse, "Valider" and the document menu clicked, on both engines.
#include "FinanceFixture.h"
#include "WindowInput.h"

#include "reports/ui/FormDetailFinance.h"
#include "shared/CompanyScreen.h"
#include "shared/Montant.h"
#include "templates/RemplacerTout.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QToolButton>

using namespace orv;
using orv::reports::FormDetailFinance;

namespace {

// Drives the editor with simulated mouse and keyboard input, then checks the window's own fields,
// the stored row and the merged text against each other. The helpers share the one window that
// FormDetailFinance::instance() gives: taper and cliquerItem fill it, choisirMenu acts through its
// menu, and attendreFermeture waits until it is gone before a test reads the base. stocker goes
// round the window, for tests that need a document already stored.
class FinanceFenetre : public test::FinanceTest {
protected:
    // A failed ASSERT leaves a test with its window still open, so the editor is deleted here,
    // ahead of the base teardown, and the next test starts without one. After a normal close
    // instance() is null and the delete does nothing.
    void TearDown() override
    {
        delete FormDetailFinance::instance();
        test::FinanceTest::TearDown();
    }
    // The cast gives null for a field that is not a QLineEdit, and taper uses the result
    // unchecked, so pass it names of line edits.
    QLineEdit* champ(FormDetailFinance* f, const QString& nom) { return qobject_cast<QLineEdit*>(f->champ(nom)); }
    // The click moves the focus, so the box typed in before is left as a user would leave it; some
    // tests count on that. selectAll then makes the text replace whatever the box held, including
    // a default filled in meanwhile.
    void taper(FormDetailFinance* f, const QString& nom, const QString& texte)
    {
        QLineEdit* e = champ(f, nom);
        input::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        input::keyClicks(e, texte);
    }
    // Needs exactly one item with this text. An ASSERT in a helper ends the helper and not the
    // test that called it, so a failure here shows up again in the checks that follow the call.
    void cliquerItem(QListWidget* l, const QString& texte)
    {
        const QList<QListWidgetItem*> items = l->findItems(texte, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texte.toStdString();
        // Scrolled first because visualItemRect is in viewport coordinates: an item out of view
        // would give a point outside the visible list and the click would miss it.
        l->scrollToItem(items[0]);
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(items[0])));
    }
    // Opens the menu from its button and clicks the entry at its place on the screen, so an entry
    // that is disabled or not shown fails as it would for a user.
    void choisirMenu(FormDetailFinance* f, const QString& action)
    {
        input::mouseClick(f->envoyerPJ(), Qt::LeftButton);
        QMenu* m = f->menuFacture();
        // The menu must be on screen before its entries are looked at: actionGeometry below gives
        // a usable place once the menu has been laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
        QAction* a = f->action(action);
        ASSERT_TRUE(a && a->isEnabled()) << action.toStdString();
        input::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
    }
    // Stores a one-line document without the window: 1 x 100 before tax, at 20 % makes the default
    // total of 120,00. Returns the Num that ouvrirDocument and colonne take.
    qint32 stocker(const QString& type, const QString& total = QStringLiteral("120,00"))
    {
        finance::Champs c{{QStringLiteral("TypeDocument"), type},
                          {QStringLiteral("Article1"), QStringLiteral("Conseil")},
                          {QStringLiteral("Quantite1"), QStringLiteral("1")},
                          {QStringLiteral("Montant1"), QStringLiteral("100")},
                          {QStringLiteral("TVA1"), QStringLiteral("20")},
                          {QStringLiteral("TotalHT"), QStringLiteral("100")},
                          {QStringLiteral("TotalTTC"), total},
                          {QStringLiteral("Devise"), QStringLiteral("EUR")}};
        const auto r = finance::EnregistrerFinance(db, c, contexte());
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot stand in
        // a function that returns one.
        EXPECT_TRUE(r.ok);
        // Forgets what this save set off, so that a test which looks at declenchements afterwards
        // sees the effects of its own actions alone.
        declenchements.clear();
        return r.num;
    }
    // Polls while events run, because the window may still exist just after the click that closes
    // it. Call it before opening another document or reading what the close has stored.
    void attendreFermeture()
    {
        QTRY_VERIFY(FormDetailFinance::instance() == nullptr);
    }
};

}

TEST_P(FinanceFenetre, AFirstArticleTypedBecomesAnInvoiceSavedWithItsNumber)
{
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_TRUE(state().fieldText(QStringLiteral("FormDetailFinance.Visible")) == QLatin1String("true"));
    EXPECT_TRUE(f->texte(QStringLiteral("Soc")).startsWith(QStringLiteral("ACME\n1 rue Haute")));
    EXPECT_EQ(f->texte(QStringLiteral("DateCreation")), QStringLiteral("16/12/2026"));
    // The line comes to 1000,5 x 2 = 2 001,00 before tax; 20 % adds 400,20, which gives the 2
    // 401,20 awaited below.
    taper(f, QStringLiteral("Article1"), QStringLiteral("Conseil"));
    taper(f, QStringLiteral("Montant1"), QStringLiteral("1000,5"));
    taper(f, QStringLiteral("Quantite1"), QStringLiteral("2"));
    // Within a second the totals fill the defaults and compute the line.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("2 401,20"), 3000);
    // None of these fields was typed in. They are read without a wait of their own because the
    // total awaited above already depends on the pass that fills the defaults.
    EXPECT_EQ(f->texte(QStringLiteral("TypeDocument")), QStringLiteral("Facture"));
    EXPECT_EQ(f->texte(QStringLiteral("Etat")), QStringLiteral("Non réglé"));
    EXPECT_EQ(f->texte(QStringLiteral("Devise")), QStringLiteral("EUR"));
    EXPECT_EQ(f->texte(QStringLiteral("Conditions")), QStringLiteral("A réception"));
    EXPECT_EQ(f->texte(QStringLiteral("TVA1")), QStringLiteral("20"));
    EXPECT_EQ(f->texte(QStringLiteral("PUHT1")), QStringLiteral("2 001,00"));
    // The template merges read the fields by name.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormDetailFinance.TotalTTC")), QStringLiteral("2 401,20"));

    input::mouseClick(f->valider(), Qt::LeftButton);
    attendreFermeture();
    // The window does not hand back the number of the row it stored, so the test takes the highest
    // Num. Numero is a separate count: this first invoice gets 1.
    const qint32 num = db.scalar(QStringLiteral("Select max(Num) from Finance")).toInt();
    EXPECT_EQ(colonne(num, QStringLiteral("Numero")).toInt(), 1);
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalTTC"))), Montant::centimes(240120));
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {acme}), 1);
    // The whole list is compared, so a save that set off the same thing twice would fail here as
    // well as one that set off nothing.
    EXPECT_EQ(declenchements, QStringList{QStringLiteral("5:Facture:%1").arg(acme)});
}

// The boxes of a line that the window fills for the user (quantity 1, the rate of the
// settings) take what is typed after one click in place of what they held: "19.6" clicked and
// typed "10" over is 10, never "19.610".
TEST_P(FinanceFenetre, AClickedPrefilledBoxTakesWhatIsTypedInPlaceOfItsValue)
{
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Article1"), QStringLiteral("Conseil"));
    taper(f, QStringLiteral("Montant1"), QStringLiteral("100"));
    // Both defaults must be in place before the clicks below. Typing into a box that is still
    // empty would pass without showing that its value is replaced.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TVA1")), QStringLiteral("20"), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("Quantite1")), QStringLiteral("1"), 3000);
    // The cases build on one another, on the same line, so their order matters: 100 x 1 at 10 % is
    // 110,00, then 3 x 100 at 10 % is 330,00, then 3 x 50 at 10 % is 165,00.
    const struct {
        const char* boite;
        const char* tape;
        const char* totalTTC;
    } cas[] = {
        {"TVA1", "10", "110,00"},
        {"Quantite1", "3", "330,00"},
        {"Montant1", "50", "165,00"},
    };
    for (const auto& c : cas) {
        const QString boite = QString::fromLatin1(c.boite);
        // Clicked directly and not through taper, whose selectAll would hide the very thing under
        // test: that one click is enough to have the old value replaced.
        QLineEdit* e = champ(f, boite);
        ASSERT_TRUE(e);
        // A click at the end of the text, where the caret would stay without the selection.
        input::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
        input::keyClicks(e, QString::fromLatin1(c.tape));
        // If the click only placed the caret at the end, the rate would read "2010" here and not
        // "10".
        EXPECT_EQ(e->text(), QString::fromLatin1(c.tape)) << c.boite;
        QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TotalTTC")), QString::fromLatin1(c.totalTTC), 3000);
    }
}

// A price typed in the box of a line just begun: the user clicks it while it is still empty,
// the pass of the second fills it with "0,00" meanwhile, and "12,25" typed then is the price
// (the old window wrote "0.00", the caret after it, and read "0.0012,25" as 0,00).
TEST_P(FinanceFenetre, APriceTypedWhileThePassFillsItsBoxIsThePrice)
{
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Article1"), QStringLiteral("Conseil"));
    QLineEdit* prix = champ(f, QStringLiteral("Montant1"));
    // The box has to be clicked while empty and keep the focus during the pass; that is the order
    // of events in which the fill could get in the way of the typing.
    input::mouseClick(prix, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(prix->text(), QStringLiteral("0,00"), 3000);
    // Typed with no second click and no selection made by the test, so the "0,00" must give way by
    // itself.
    input::keyClicks(prix, QStringLiteral("12,25"));
    EXPECT_EQ(prix->text(), QStringLiteral("12,25"));
    // The quantity and the rate were never typed: their defaults of 1 and 20 % give 12,25 before
    // tax, 2,45 of tax and 14,70 in all.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("PUHT1")), QStringLiteral("12,25"), 3000);
    EXPECT_EQ(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("14,70"));
}

TEST_P(FinanceFenetre, HalfCentLinesShowPrintAndStoreOneFigure)
{
    // Lines whose totals fall on half a cent: each product is rounded once, a half to the even
    // neighbour, and the window, the stored row and the merged quote show the same figures.
    struct Ligne {
        const char *prix, *quantite, *taux, *ht, *ttc;
    };
    const Ligne lignes[] = {{"5,75", "1", "10", "5,75", "6,33"},   {"5,45", "1", "10", "5,45", "5,99"},
                            {"5,00", "1", "2,1", "5,00", "5,10"},  {"3,00", "1", "5,5", "3,00", "3,16"},
                            {"12,35", "0,5", "20", "6,18", "7,42"}, {"1,15", "3", "10", "3,45", "3,79"}};
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("TypeDocument"), QStringLiteral("Devis"));
    // The template and the text expected from it grow together in the loop, one pair of amounts
    // for each line: "28,83 31,79 2,96|5,75 6,33|5,45 5,99" and so on. They are used once the
    // window is closed.
    QString modele = QStringLiteral("#TotalHT# #TotalTTC# #TVA#");
    QString attendu = QStringLiteral("28,83 31,79 2,96");
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        taper(f, QStringLiteral("Article") + n, QStringLiteral("Ligne ") + n);
        taper(f, QStringLiteral("Montant") + n, QString::fromUtf8(lignes[i].prix));
        taper(f, QStringLiteral("Quantite") + n, QString::fromUtf8(lignes[i].quantite));
        taper(f, QStringLiteral("TVA") + n, QString::fromUtf8(lignes[i].taux));
        modele += QStringLiteral("|#PUHT%1# #TTC%1#").arg(n);
        attendu += QStringLiteral("|%1 %2").arg(QString::fromUtf8(lignes[i].ht), QString::fromUtf8(lignes[i].ttc));
    }
    // The passes run while the lines are being typed and give partial totals on the way. 31,79 is
    // the sum of all six lines, so once it shows, the other fields can be read without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("31,79"), 3000);
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        EXPECT_EQ(f->texte(QStringLiteral("PUHT") + n), QString::fromUtf8(lignes[i].ht)) << i;
        EXPECT_EQ(f->texte(QStringLiteral("TTC") + n), QString::fromUtf8(lignes[i].ttc)) << i;
    }
    // These are sums of the rounded lines: 5,75 + 5,45 + 5,00 + 3,00 + 6,18 + 3,45 = 28,83, and
    // 31,79 - 28,83 = 2,96.
    EXPECT_EQ(f->texte(QStringLiteral("TotalHT")), QStringLiteral("28,83"));
    EXPECT_EQ(f->texte(QStringLiteral("TotalTVA")), QStringLiteral("2,96"));
    // The merge while the window is open reads the window's own fields.
    EXPECT_EQ(RemplacerTout(QStringLiteral("#TotalTVA#|#TTC1#"), acme, 0, 0, 0, 0, true),
              QStringLiteral("&nbsp;2,96|&nbsp;6,33"));

    // The window must be gone before the next merge: while it is open a merge takes the fields of
    // the window and would say nothing about the stored row.
    input::mouseClick(f->valider(), Qt::LeftButton);
    attendreFermeture();
    const qint32 num = db.scalar(QStringLiteral("Select max(Num) from Finance")).toInt();
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalHT"))), Montant::centimes(2883));
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalTTC"))), Montant::centimes(3179));
    // The quote merged from the stored row, the window closed.
    EXPECT_EQ(RemplacerTout(modele, acme, 0, 0, 0, 0, true), attendu);

    // A discount of 10 %: the totals after it, on the screen, in the row and on the paper.
    f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Pourcentage"), QStringLiteral("10"));
    // The discount is rounded once on each total: 3,179 becomes 3,18 and leaves 28,61 of 31,79;
    // 2,883 becomes 2,88 and leaves 25,95 of 28,83. Remise shows the one taken on the total with
    // tax.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("28,61"), 3000);
    EXPECT_EQ(f->texte(QStringLiteral("TotalHT")), QStringLiteral("25,95"));
    EXPECT_EQ(f->texte(QStringLiteral("Remise")), QStringLiteral("3,18"));
    input::mouseClick(f->valider(), Qt::LeftButton);
    attendreFermeture();
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalHT"))), Montant::centimes(2595));
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalTTC"))), Montant::centimes(2861));
    EXPECT_EQ(RemplacerTout(QStringLiteral("#TotalHT# #TotalTTC# #PUHT5# #TTC5#"), acme, 0, 0, 0, 0, true),
              QStringLiteral("25,95 28,61 6,18 7,42"));
}

// A price typed with half a cent stays as typed while it is typed, already counted as it will
// show; left, it shows 10,13; saved while still in its box, what is stored is what shows, and
// the totals are those of the lines shown.
TEST_P(FinanceFenetre, AHalfCentTypedShowsAndIsStoredAsItCounts)
{
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("TypeDocument"), QStringLiteral("Devis"));
    taper(f, QStringLiteral("Article1"), QStringLiteral("Conseil"));
    taper(f, QStringLiteral("Quantite1"), QStringLiteral("6"));
    taper(f, QStringLiteral("Montant1"), QStringLiteral("10,125"));
    // The click into this box is what leaves Montant1, and so lets its text settle from "10,125"
    // to the "10,13" awaited next.
    taper(f, QStringLiteral("Pourcentage"), QStringLiteral("10"));
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("Montant1")), QStringLiteral("10,13"), 3000);
    // Counted from the rounded price: 6 x 10,13 = 60,78, and tax of 12,156 rounded to 12,16 gives
    // 72,94. A typed price does not follow the half-to-even rule of the products, which would have
    // made it 10,12.
    EXPECT_EQ(f->texte(QStringLiteral("PUHT1")), QStringLiteral("60,78"));
    EXPECT_EQ(f->texte(QStringLiteral("TTC1")), QStringLiteral("72,94"));
    // The price comes last in this line so that its box keeps the focus up to the save.
    taper(f, QStringLiteral("Article2"), QStringLiteral("Frais"));
    taper(f, QStringLiteral("Quantite2"), QStringLiteral("3"));
    taper(f, QStringLiteral("Montant2"), QStringLiteral("4,995"));
    // 15,00 is 3 x 5,00, so the price counts as rounded although its box still reads 4,995. The
    // text as typed would give 14,985, and 14,98 once rounded.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("PUHT2")), QStringLiteral("15,00"), 3000);
    EXPECT_EQ(f->texte(QStringLiteral("Montant2")), QStringLiteral("4,995"));  // still being typed
    // 90,94 with tax less 9,09 (10 %, 9,094); 75,78 before it less 7,58 (7,578).
    EXPECT_EQ(f->texte(QStringLiteral("Remise")), QStringLiteral("9,09"));
    EXPECT_EQ(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("81,85"));
    EXPECT_EQ(f->texte(QStringLiteral("TotalHT")), QStringLiteral("68,20"));
    // The tax is what separates the two discounted totals, 81,85 - 68,20. Taking 10 % off the
    // 15,16 of tax on the lines would give 13,64, and the three figures would no longer add up.
    EXPECT_EQ(f->texte(QStringLiteral("TotalTVA")), QStringLiteral("13,65"));

    input::mouseClick(f->valider(), Qt::LeftButton);
    attendreFermeture();
    const qint32 num = db.scalar(QStringLiteral("Select max(Num) from Finance")).toInt();
    // Both prices are stored as rounded, 10,13 and 5,00, even the second, whose box was never left
    // before the click on the save button.
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("Montant1"))), Montant::centimes(1013));
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("Montant2"))), Montant::centimes(500));
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalHT"))), Montant::centimes(6820));
    EXPECT_EQ(Montant::depuisBase(colonne(num, QStringLiteral("TotalTTC"))), Montant::centimes(8185));
    EXPECT_EQ(RemplacerTout(QStringLiteral("#Montant2# #PUHT2# #TotalTTC#"), acme, 0, 0, 0, 0, true),
              QStringLiteral("5,00 15,00 81,85"));
}

// "Fermer", the title bar or another document opened from the card over one whose changes are
// not saved ask first: "Oui" saves, "Non" leaves them, a box closed keeps the window. A
// document as it was opened or saved closes without a question.
TEST_P(FinanceFenetre, ClosingADocumentNotSavedAsksFirst)
{
    // For each answer to the question, whether the window should survive and how many documents
    // the base should then hold.
    const struct {
        int reponse;
        bool ouverte;  // the window is still there
        int stockes;   // documents in the base after
    } cas[] = {{ReponseNon, false, 0}, {ReponseAnnuler, true, 0}, {ReponseOui, false, 1}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.reponse);
        // Each case starts without a window and with an empty table, so the count at its end
        // depends on its own answer alone.
        delete FormDetailFinance::instance();
        db.execute(QStringLiteral("delete from Finance"));
        FormDetailFinance* f = FormDetailFinance::nouveau();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        taper(f, QStringLiteral("Article1"), QStringLiteral("Conseil"));
        taper(f, QStringLiteral("Montant1"), QStringLiteral("100"));
        // Must exist before the click: it gives the answer to the box and keeps what was shown.
        MessageRecorder boites(c.reponse);
        input::mouseClick(f->fermer(), Qt::LeftButton);
        QTest::qWait(20);
        // ASSERT, because the next lines index the first box.
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Souhaitez-vous enregistrer les modifications ?"));
        EXPECT_EQ(boites.shown[0].boutons, 4);
        if (c.ouverte)
            EXPECT_TRUE(FormDetailFinance::instance() == f && f->isVisible());
        else
            attendreFermeture();
        EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance")), c.stockes);
    }
    delete FormDetailFinance::instance();

    // A stored document opened and closed as it was: no question; changed, the question.
    const qint32 num = stocker(QStringLiteral("Devis"));
    // This recorder serves to the end of the test and its list is never emptied, so the sizes
    // checked below are running totals.
    MessageRecorder boites(ReponseNon);
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTest::qWait(1200);  // a pass of the totals changes nothing typed
    input::mouseClick(f->fermer(), Qt::LeftButton);
    attendreFermeture();
    EXPECT_TRUE(boites.shown.isEmpty());
    f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Quantite1"), QStringLiteral("3"));
    // Closes the window without its button, the way the title bar does; the same question is
    // expected.
    f->close();
    attendreFermeture();
    ASSERT_EQ(boites.shown.size(), 1);
    // The 3 typed before closing was refused with "Non", so the row still has the quantity that
    // stocker gave it.
    EXPECT_EQ(colonne(num, QStringLiteral("Quantite1")).toDouble(), 1.0);

    // A new document asked for from the card while one is being typed: kept when the box is
    // closed, replaced on "Non".
    f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Article1"), QStringLiteral("Audit"));
    boites.answer = ReponseAnnuler;
    // Null tells the caller that the document asked for was not opened; the window already there
    // stays, with its text.
    EXPECT_EQ(FormDetailFinance::ouvrirDocument(num), nullptr);
    EXPECT_EQ(FormDetailFinance::instance(), f);
    EXPECT_EQ(f->texte(QStringLiteral("Article1")), QStringLiteral("Audit"));
    boites.answer = ReponseNon;
    f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->texte(QStringLiteral("Article1")), QStringLiteral("Conseil"));
    // One question for the changed quantity and one for each of the two attempts to open over
    // "Audit". The document closed untouched added none.
    EXPECT_EQ(boites.shown.size(), 3);
}

TEST_P(FinanceFenetre, AStoredInvoiceOpensAndAMeansOfPaymentPaysIt)
{
    const qint32 num = stocker(QStringLiteral("Facture"));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The reference is made of the company's number and the document's Num.
    EXPECT_EQ(f->texte(QStringLiteral("Ref")), QStringLiteral("%1-%2").arg(acme).arg(num));
    EXPECT_EQ(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("120,00"));
    EXPECT_EQ(f->texte(QStringLiteral("Article1")), QStringLiteral("Conseil"));
    EXPECT_TRUE(f->action(QStringLiteral("MenuImprimerToutesFactures"))->isEnabled());

    input::mouseClick(f->image3(), Qt::LeftButton);
    ASSERT_TRUE(f->listeModes()->isVisible());
    cliquerItem(f->listeModes(), QStringLiteral("Virement"));
    // One pick fills four fields: the means, the amount paid with the whole total, the state and
    // the date. They are in the window only until it is validated; the row is checked after that.
    EXPECT_EQ(f->texte(QStringLiteral("ModeReglement")), QStringLiteral("Virement"));
    EXPECT_EQ(f->texte(QStringLiteral("MontantRegle")), QStringLiteral("120,00"));
    EXPECT_EQ(f->texte(QStringLiteral("Etat")), QStringLiteral("Réglé"));
    EXPECT_EQ(f->texte(QStringLiteral("DateReglement")), QStringLiteral("16/12/2026"));

    input::mouseClick(f->valider(), Qt::LeftButton);
    attendreFermeture();
    EXPECT_EQ(colonne(num, QStringLiteral("Etat")).toString(), QStringLiteral("Réglé"));
    EXPECT_EQ(colonne(num, QStringLiteral("ModeReglement")).toString(), QStringLiteral("Virement"));
    EXPECT_EQ(colonne(num, QStringLiteral("DateReglement")).toDateTime().date(), QDate(2026, 12, 16));
    // Saving an invoice that already exists sets nothing off, unlike the first save of a new one.
    EXPECT_TRUE(declenchements.isEmpty());
    EXPECT_EQ(journal().last(), QStringLiteral("Finance;%1;M").arg(num));
}

TEST_P(FinanceFenetre, AFailedSaveKeepsTheWindowAndItsEdits)
{
    // Declared ahead of the actions, so that the error box raised by the save is recorded and does
    // not wait for a click.
    MessageRecorder boites;
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Article1"), QStringLiteral("Conseil"));
    // An amount too large to be stored, which makes the save fail after the window has accepted
    // the typing.
    taper(f, QStringLiteral("MontantRegle"), QStringLiteral("99999999999999999"));
    input::mouseClick(f->valider(), Qt::LeftButton);
    // Leaves time for a close that should not come; checked at once, a window about to go would
    // still pass.
    QTest::qWait(50);
    ASSERT_EQ(FormDetailFinance::instance(), f);
    EXPECT_TRUE(f->isVisible());
    ASSERT_FALSE(boites.shown.isEmpty());
    EXPECT_TRUE(boites.shown.last().texte.contains(QStringLiteral("MontantRegle")));
    EXPECT_EQ(f->texte(QStringLiteral("Article1")), QStringLiteral("Conseil"));
    // A refused save leaves nothing half done: no document, no event and nothing set off.
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance")), 0);
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements")), 0);
    EXPECT_TRUE(declenchements.isEmpty());
}

TEST_P(FinanceFenetre, TheMenuMakesAnInvoiceFromAQuoteACreditNoteAndDeletes)
{
    const qint32 devis = stocker(QStringLiteral("Devis"));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(devis);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The entry stores the invoice, marks the quote as accepted and closes the window, with no
    // click on "Valider".
    choisirMenu(f, QStringLiteral("MenuCreerFacture"));
    attendreFermeture();
    EXPECT_EQ(colonne(devis, QStringLiteral("Etat")).toString(), QStringLiteral("Accepté"));
    const qint32 facture = db.scalar(QStringLiteral("Select Num from Finance where TypeDocument = 'Facture'")).toInt();
    // The invoice is a new row with a later Num; the quote is not turned into it.
    ASSERT_GT(facture, devis);
    EXPECT_EQ(colonne(facture, QStringLiteral("Numero")).toInt(), 1);
    EXPECT_EQ(colonne(facture, QStringLiteral("Article1")).toString(), QStringLiteral("Conseil"));
    // stocker emptied the list after storing the quote, so this entry comes from the invoice the
    // menu created.
    EXPECT_EQ(declenchements, QStringList{QStringLiteral("5:Facture:%1").arg(acme)});

    // The credit note entry is enabled for an invoice only.
    f = FormDetailFinance::ouvrirDocument(facture);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    choisirMenu(f, QStringLiteral("MenuCreerAvoir"));
    attendreFermeture();
    const qint32 avoir = db.scalar(QStringLiteral("Select Num from Finance where TypeDocument = 'Avoir'")).toInt();
    // A credit note takes no number from the invoice count; its conditions name the invoice it
    // relates to by company and Num.
    EXPECT_EQ(colonne(avoir, QStringLiteral("Numero")).toInt(), 0);
    EXPECT_EQ(colonne(avoir, QStringLiteral("Conditions")).toString(),
              QStringLiteral("Avoir relatif à facture %1-%2").arg(acme).arg(facture));
    EXPECT_EQ(colonne(facture, QStringLiteral("TypeDocument")).toString(), QStringLiteral("Facture"));

    f = FormDetailFinance::ouvrirDocument(avoir);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // Called directly to bring the enabled states up to date without showing the menu. A credit
    // note can become neither an invoice nor another credit note.
    f->preparerMenu();
    EXPECT_FALSE(f->action(QStringLiteral("MenuCreerFacture"))->isEnabled());
    EXPECT_FALSE(f->action(QStringLiteral("MenuCreerAvoir"))->isEnabled());
    {
        // Kept in a block of its own so that this recorder is gone before the one answering "Oui"
        // takes over.
        MessageRecorder non(ReponseNon);
        choisirMenu(f, QStringLiteral("MenuSupprimerFinance"));
        ASSERT_EQ(non.shown.size(), 1);
        EXPECT_EQ(non.shown[0].texte, QStringLiteral("Confirmez-vous la suppression de cet élément financier ?"));
        EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance where Num = ?"), {avoir}), 1);
    }
    MessageRecorder oui(ReponseOui);
    choisirMenu(f, QStringLiteral("MenuSupprimerFinance"));
    attendreFermeture();
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance where Num = ?"), {avoir}), 0);
}

TEST_P(FinanceFenetre, AnInvoiceFromADocumentNeverStoredStoresItFirst)
{
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    input::mouseClick(f->image1(), Qt::LeftButton);
    cliquerItem(f->listeTypeDoc(), QStringLiteral("Proposition commerciale"));
    // The terms follow the type picked: "A la commande" for this one, where the first test gets "A
    // réception" for an invoice.
    EXPECT_EQ(f->texte(QStringLiteral("Conditions")), QStringLiteral("A la commande"));
    taper(f, QStringLiteral("Article1"), QStringLiteral("Audit"));
    choisirMenu(f, QStringLiteral("MenuCreerFacture"));
    attendreFermeture();
    // Both rows come from the one menu click: the proposal, stored because it had never been and
    // marked as accepted, then the invoice numbered 1.
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance where TypeDocument = 'Proposition commerciale' and Etat = 'Accepté'")), 1);
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance where TypeDocument = 'Facture' and Numero = 1")), 1);
}

TEST_P(FinanceFenetre, ArticleSuggestionsFollowTheLineTypedIn)
{
    // Stored before the window opens, since its list is read as soon as it shows. "Formation" has
    // two prices, 500,5 twice and 450 once, to tell the most frequent from the others.
    for (const auto& [article, prix] : {std::pair{"Conseil", "100"}, {"Formation", "500,5"}, {"Formation", "450"}, {"Formation", "500,5"}})
        insert(QStringLiteral("Finance"), {QStringLiteral("NumSoc"), QStringLiteral("TypeDocument"), QStringLiteral("DateCreation"),
                                           QStringLiteral("Article1"), QStringLiteral("Montant1")},
               {acme, QStringLiteral("Devis"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QString::fromUtf8(article),
                Montant::depuisTexte(QString::fromUtf8(prix)).texteSql()});
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QListWidget* l = f->listeArticles();
    ASSERT_EQ(l->count(), 2);  // each article once
    input::mouseClick(f->champ(QStringLiteral("Article3")), Qt::LeftButton);
    // Typed in small letters: the search has to find "Formation" whatever the case. The point (2,
    // 2) used below falls on the first row shown.
    input::keyClicks(f->champ(QStringLiteral("Article3")), QStringLiteral("for"));
    ASSERT_TRUE(l->isVisible());
    EXPECT_TRUE(l->itemAt(2, 2)->text().startsWith(QStringLiteral("Formation")));
    // Placed under the line typed in.
    EXPECT_EQ(l->y(), f->champ(QStringLiteral("Article3"))->mapTo(f, QPoint(0, f->champ(QStringLiteral("Article3"))->height())).y());
    cliquerItem(l, l->itemAt(2, 2)->text());
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(f->texte(QStringLiteral("Article3")), QStringLiteral("Formation"));
    EXPECT_EQ(f->texte(QStringLiteral("Montant3")), QStringLiteral("500,50"));  // the price used most
    EXPECT_EQ(f->texte(QStringLiteral("TVA3")), QStringLiteral("20"));
    // An emptied article hides the list.
    input::keyClicks(f->champ(QStringLiteral("Article3")), QStringLiteral("x"));
    // Selecting all and deleting empties the box through the keyboard, as a user would; setting
    // the text from code might not take the same path.
    input::keyClick(f->champ(QStringLiteral("Article3")), Qt::Key_A, Qt::ControlModifier);
    input::keyClick(f->champ(QStringLiteral("Article3")), Qt::Key_Backspace);
    EXPECT_FALSE(l->isVisible());

    // The list button beside line 2 opens the list under it; a pick fills line 2.
    input::mouseClick(f->champ(QStringLiteral("Article2")), Qt::LeftButton);
    input::mouseClick(f->boutonListe(), Qt::LeftButton);
    ASSERT_TRUE(l->isVisible());
    cliquerItem(l, l->item(0)->text());
    // The item's text can hold more than the article, so only its first 50 characters, trimmed,
    // are compared with the field.
    EXPECT_EQ(f->texte(QStringLiteral("Article2")), l->item(0)->text().left(50).trimmed());
    EXPECT_TRUE(f->texte(QStringLiteral("Article1")).isEmpty());
}

TEST_P(FinanceFenetre, AnInvoiceMakesTheCompanyAClientAndLosingFocusKeepsTheEditor)
{
    // A stand-in for the company card: its client date and its save.
    QWidget carte;
    // The object names are what the editor's side has to find the card and its date by; the widget
    // class does not matter.
    carte.setObjectName(QStringLiteral("FormProspect"));
    auto* dateClient = new QLineEdit(&carte);
    dateClient->setObjectName(QStringLiteral("DateClient"));
    new QVBoxLayout(&carte);
    carte.layout()->addWidget(dateClient);
    int sauvegardes = 0;
    // Counts the saves asked of the card. The function holds a reference to a local variable, so
    // it has to be taken away before the test returns.
    companyScreen().Valider_Click = [&] { ++sauvegardes; };
    carte.show();

    const qint32 devis = stocker(QStringLiteral("Devis"));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(devis);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // Another window takes the focus: the editor stays, with its edits.
    taper(f, QStringLiteral("Reference"), QStringLiteral("BC-1"));
    carte.activateWindow();
    input::mouseClick(dateClient, Qt::LeftButton);
    // Time for the editor to react to the lost focus, should it close or drop its edits.
    QTest::qWait(50);
    ASSERT_EQ(FormDetailFinance::instance(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->texte(QStringLiteral("Reference")), QStringLiteral("BC-1"));
    input::mouseClick(f->valider(), Qt::LeftButton);
    attendreFermeture();
    // Validating a quote leaves the client date empty and does not save the card; the invoice made
    // from the same quote below does both, once.
    EXPECT_TRUE(dateClient->text().isEmpty());  // a quote does not
    EXPECT_EQ(sauvegardes, 0);

    f = FormDetailFinance::ouvrirDocument(devis);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    choisirMenu(f, QStringLiteral("MenuCreerFacture"));
    attendreFermeture();
    EXPECT_EQ(dateClient->text(), QStringLiteral("16/12/2026"));
    EXPECT_EQ(sauvegardes, 1);
    // companyScreen() outlives this test, and the counter its function refers to does not.
    companyScreen().Valider_Click = {};
}

// Screenshots to look at, under a virtual X server: ORV_SCREENSHOT_DIR=… xvfb-run … --gtest_filter='*FinanceScreenshots*'
TEST_P(FinanceFenetre, FinanceScreenshots)
{
    // Without the variable the test is skipped. It runs for one engine only, since both would
    // write files of the same names.
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty() || GetParam() != Engine::SQLite)
        GTEST_SKIP() << "screenshots only on request (ORV_SCREENSHOT_DIR)";
    const qint32 num = stocker(QStringLiteral("Facture"));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    taper(f, QStringLiteral("Article2"), QStringLiteral("Frais de voyage"));
    taper(f, QStringLiteral("Montant2"), QStringLiteral("85,4"));
    taper(f, QStringLiteral("Pourcentage"), QStringLiteral("10"));
    QTRY_VERIFY_WITH_TIMEOUT(!f->texte(QStringLiteral("PUHT2")).isEmpty(), 3000);
    QTest::qWait(1200);
    const QSize ecran = QGuiApplication::primaryScreen()->size();
    // The screen size goes into the file names, so runs at different sizes can share one folder.
    const QString suffixe = QStringLiteral("%1x%2").arg(ecran.width()).arg(ecran.height());
    f->grab().save(QDir(dossier).filePath(QStringLiteral("finance-editeur-%1.png").arg(suffixe)));
    input::mouseClick(f->envoyerPJ(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f->menuFacture()));
    // The whole screen is taken because the menu is a window of its own, which a grab of the
    // editor would leave out.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dossier).filePath(QStringLiteral("finance-menu-%1.png").arg(suffixe)));
    f->menuFacture()->close();
}

// TEST_P cases run only once instantiated; this gives the whole suite its engines as parameters,
// the value GetParam() returns.
ORV_BOTH_ENGINES(FinanceFenetre);
