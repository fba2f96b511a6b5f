/*
 * Checks the message box at three levels: the layout computed from a text and a code, the recorder
 * that answers in place of a window, and the real window answering clicks and keys.
 * AfficherMessage blocks until the box closes, so a window test first queues what the user will do
 * with whenShown or answerWith, then makes the call, then checks the answer and what was noted
 * meanwhile. The fixture installs the window as message handler and puts the earlier handler back
 * after each test.
 */
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/MessageBoxWindow.h"
#include "WindowInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;

namespace {

// Presses and releases the left button at the middle of the caption label, through sendEvent,
// which runs the handlers before it returns. The release passes Qt::NoButton as the buttons still
// held, since the left one has just come up.
void clickCaption(BoutonOrv* b)
{
    QLabel* caption = b->caption();
    const QPointF at(caption->width() / 2.0, caption->height() / 2.0);
    const QPointF global = caption->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(caption, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(caption, &release);
}

BoutonOrv* buttonNamed(MessageBoxWindow* box, const char* name)
{
    return box->findChild<BoutonOrv*>(QLatin1String(name));
}

// What the box looked like while it waited.
struct Seen {
    // These values are copied out while the box is up, since its widgets may be gone once
    // AfficherMessage returns.
    bool shown = false;
    bool oui = false, non = false, annuler = false, ok = false;
    QString nonCaption;
    bool question = false, warning = false, info = false;
    QRect geometry;
    int lineTop = -1;
    int buttonTop = -1;
    QRect ouiRect, nonRect, annulerRect, okRect;
    QString message;
};

// isVisible is true only for a widget whose parents are shown too, so the flags have to be read
// while the box is on screen.
Seen look(MessageBoxWindow* box)
{
    Seen s;
    s.shown = box->isVisible();
    s.oui = box->boutonOui()->isVisible();
    s.non = box->boutonNon()->isVisible();
    s.annuler = box->boutonAnnuler()->isVisible();
    s.ok = box->boutonOk()->isVisible();
    s.nonCaption = box->boutonNon()->libelle();
    s.question = box->imageQuestion()->isVisible();
    s.warning = box->imageWarning()->isVisible();
    s.info = box->imageInfo()->isVisible();
    s.geometry = box->geometry();
    s.lineTop = box->line1()->y();
    s.buttonTop = box->boutonAnnuler()->y();
    s.ouiRect = box->boutonOui()->geometry();
    s.nonRect = box->boutonNon()->geometry();
    s.annulerRect = box->boutonAnnuler()->geometry();
    s.okRect = box->boutonOk()->geometry();
    s.message = box->message()->text();
    return s;
}

// Runs `action` on the box once it is on screen (`action` may answer it).
void whenShown(std::function<void(MessageBoxWindow*)> action, int delay = 60)
{
    // The timer fires inside the event loop in which AfficherMessage waits. The action is copied
    // into the lambda because whenShown returns before it runs; what the action itself points to,
    // such as a Seen, has to live until the wait ends.
    QTimer::singleShot(delay, qApp, [action] {
        MessageBoxWindow* box = currentMessageBox();
        ASSERT_NE(box, nullptr);
        action(box);
    });
}

// Answers the box with the button of that name, noting what it showed.
void answerWith(const char* button, Seen* seen = nullptr)
{
    whenShown([button, seen](MessageBoxWindow* box) {
        // The snapshot comes before the click, which ends the wait.
        if (seen)
            *seen = look(box);
        BoutonOrv* b = buttonNamed(box, button);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << button;
        clickCaption(b);
    });
}

// The offscreen platform of the tests cannot raise windows and says so at every pass.
QtMessageHandler previousQtHandler = nullptr;
// Drops that one message and passes the rest on to the handler that was in place, or to stderr
// when there was none.
void quietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support raise()")))
        return;
    if (previousQtHandler)
        previousQtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class MessageBoxWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        previous_ = setMessageHandler(showMessageBox);
        previousQtHandler = qInstallMessageHandler(quietRaise);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousQtHandler);
        setMessageHandler(std::move(previous_));
        // A test that stopped early may leave its box open. It is closed and pending events are
        // run before the state is reset, so that what they publish is cleared too.
        if (MessageBoxWindow* box = currentMessageBox())
            box->close();
        QCoreApplication::processEvents();
        state().reset();
    }
    MessageHandler previous_;
};

}

// ---------------------------------------------------------------- buttons and pictures

TEST(MessageBoxLayout, ButtonsAndPicturesOfEachCode)
{
    // Codes 0 and 1 show the Non button with the caption OK, and the information picture; 3 shows
    // four buttons, 4 shows Oui and Non, 2, 5 and 16 show Annuler alone, and -1 shows none.
    const struct {
        int code;
        bool oui, non, nonIsOk, annuler, ok, info;
    } cases[] = {
        {0, false, true, true, false, false, true},
        {1, false, true, true, false, false, true},
        {2, false, false, false, true, false, false},
        {3, true, true, false, true, true, false},
        {4, true, true, false, false, false, false},
        {5, false, false, false, true, false, false},
        {16, false, false, false, true, false, false},
        {-1, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const MessageBoxLayout l = messageBoxLayout(QStringLiteral("Texte"), c.code);
        EXPECT_EQ(l.oui, c.oui) << c.code;
        EXPECT_EQ(l.non, c.non) << c.code;
        EXPECT_EQ(l.nonIsOk, c.nonIsOk) << c.code;
        EXPECT_EQ(l.annuler, c.annuler) << c.code;
        EXPECT_EQ(l.ok, c.ok) << c.code;
        EXPECT_EQ(l.information, c.info) << c.code;
        EXPECT_FALSE(l.question);
        EXPECT_FALSE(l.warning);
    }
    // The pictures look at the raw text, wherever the character stands.
    const MessageBoxLayout both = messageBoxLayout(QStringLiteral("Attention ! Continuer ?"), 1);
    EXPECT_TRUE(both.question);
    EXPECT_TRUE(both.warning);
    EXPECT_TRUE(both.information);
    EXPECT_TRUE(messageBoxLayout(QStringLiteral("?début"), 4).question);
}

TEST(MessageBoxLayout, GrowsOneStepPerLineBeyondTheFourth)
{
    // Four lines fit and each further one adds a step: seven lines give 7 - 4 = 3. "\r\n" counts
    // as one break, the same as "\n".
    EXPECT_EQ(messageBoxLayout(QStringLiteral("un"), 1).extraLines, 0);
    EXPECT_EQ(messageBoxLayout(QStringLiteral("1\r\n2\r\n3\r\n4"), 1).extraLines, 0);
    EXPECT_EQ(messageBoxLayout(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"), 1).extraLines, 1);
    EXPECT_EQ(messageBoxLayout(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"), 1).extraLines, 3);
    EXPECT_EQ(messageBoxLayout(QStringLiteral("1\n2\n3\n4\n5"), 1).extraLines, 1);
}

TEST(MessageBoxDefault, WithoutWindowTheRecorderAnswers)
{
    // The recorder takes the place of the window: it notes each message with its code and gives
    // back the answer passed here, so no box has to be clicked.
    MessageRecorder recorder(ReponseOui);
    EXPECT_EQ(AfficherMessage(QStringLiteral("Supprimer ?"), 4), ReponseOui);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].boutons, 4);
}

// ---------------------------------------------------------------- the window

TEST_F(MessageBoxWindowTest, NoticeShowsOneOkButtonAnsweringSeven)
{
    Seen seen;
    answerWith("BoutonOrvNo", &seen);
    // The notice's single button is the Non button renamed OK, so the caller gets ReponseNon
    // although the user pressed OK. Code that shows a notice must not read that answer as a
    // refusal.
    EXPECT_EQ(AfficherMessage(QStringLiteral("Enregistrement effectué"), 0), ReponseNon);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.non);
    EXPECT_EQ(seen.nonCaption, QStringLiteral("OK"));
    EXPECT_FALSE(seen.oui);
    EXPECT_FALSE(seen.annuler);
    EXPECT_FALSE(seen.ok);
    EXPECT_TRUE(seen.info);
    EXPECT_FALSE(seen.question);
    EXPECT_EQ(seen.message, QStringLiteral("Enregistrement effectué"));
    QCoreApplication::processEvents();
    EXPECT_EQ(currentMessageBox(), nullptr);
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormMsgBox.Visible")));
}

TEST_F(MessageBoxWindowTest, QuestionAnswersOuiSixAndNonSeven)
{
    const QString question = QStringLiteral("Confirmez-vous la suppression de cette société ?");
    Seen seen;
    answerWith("BoutonOrvOui", &seen);
    EXPECT_EQ(AfficherMessage(question, 4), ReponseOui);
    EXPECT_TRUE(seen.oui && seen.non);
    EXPECT_EQ(seen.nonCaption, QStringLiteral("Non"));
    EXPECT_FALSE(seen.annuler || seen.ok || seen.info);
    EXPECT_TRUE(seen.question);

    answerWith("BoutonOrvNo");
    EXPECT_EQ(AfficherMessage(question, 4), ReponseNon);
}

TEST_F(MessageBoxWindowTest, CodeThreeOffersFourSeparateButtons)
{
    Seen seen;
    answerWith("BoutonOrv1", &seen);
    EXPECT_EQ(AfficherMessage(QStringLiteral("Modèle modifié. Sauver les modifications ?"), 3), ReponseOk);
    EXPECT_TRUE(seen.oui && seen.non && seen.annuler && seen.ok);
    const QRect rects[] = {seen.ouiRect, seen.nonRect, seen.okRect, seen.annulerRect};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(seen.geometry.adjusted(-seen.geometry.x(), -seen.geometry.y(), 0, 0).contains(rects[i]));
        // Each pair is compared once: 3 + 2 + 1 = 6 checks for four buttons.
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " " << j;
    }
    answerWith("BoutonOrvCancel");
    EXPECT_EQ(AfficherMessage(QStringLiteral("Modèle modifié. Sauver les modifications ?"), 3), ReponseAnnuler);
}

// Return presses the box's first button, as it does in every box of the desktop; Enter of the
// keypad the same.
TEST_F(MessageBoxWindowTest, ReturnPressesTheFirstButton)
{
    // The first button differs by code: Oui where there is one, else the renamed Non, else
    // Annuler.
    const struct {
        int code;
        Qt::Key touche;
        int reponse;
    } cas[] = {
        {0, Qt::Key_Return, ReponseNon},  // the notice's "OK"
        {1, Qt::Key_Enter, ReponseNon},
        {4, Qt::Key_Return, ReponseOui},
        {3, Qt::Key_Return, ReponseOui},
        {2, Qt::Key_Return, ReponseAnnuler},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        whenShown([&c](MessageBoxWindow* box) { input::keyClick(box, c.touche); });
        EXPECT_EQ(AfficherMessage(QStringLiteral("Enregistrer ?"), c.code), c.reponse);
        EXPECT_EQ(currentMessageBox(), nullptr);
    }
}

// A window that opens around the box and takes the keyboard gives it back, so that Return
// answers the box; a person who clicks in another window keeps the keyboard there.
TEST_F(MessageBoxWindowTest, TheBoxTakesTheKeyboardBackUnlessThePersonWentElsewhere)
{
    QWidget autre;
    autre.resize(300, 200);
    bool repris = false;
    // autre opens and asks for the keyboard while the box waits. The check comes 300 ms later,
    // which leaves the box time to take the activation back, and Return then has to reach it.
    whenShown([&](MessageBoxWindow* box) {
        autre.show();
        autre.activateWindow();
        QTimer::singleShot(300, qApp, [&, box] {
            repris = QApplication::activeWindow() == box;
            input::keyClick(box, Qt::Key_Return);
        });
    });
    EXPECT_EQ(AfficherMessage(QStringLiteral("Enregistrer ?"), 4), ReponseOui);
    EXPECT_TRUE(repris);

    bool laisse = false;
    whenShown([&](MessageBoxWindow* box) {
        autre.activateWindow();
        // The click is what sets this half apart from the first, where activation by code alone is
        // taken back. With the keyboard left in autre, the answer comes from a click on the box.
        input::mouseClick(&autre, Qt::LeftButton, {}, QPoint(20, 20));
        QTimer::singleShot(300, qApp, [&, box] {
            laisse = QApplication::activeWindow() == &autre;
            clickCaption(box->boutonNon());
        });
    });
    EXPECT_EQ(AfficherMessage(QStringLiteral("Enregistrer ?"), 4), ReponseNon);
    EXPECT_TRUE(laisse);
}

TEST_F(MessageBoxWindowTest, OtherCodesOfferAnnulerOnlyAndNegativeCodesNoButton)
{
    Seen seen;
    answerWith("BoutonOrvCancel", &seen);
    EXPECT_EQ(AfficherMessage(QStringLiteral("Traitement en cours"), 16), ReponseAnnuler);
    EXPECT_TRUE(seen.annuler);
    EXPECT_FALSE(seen.oui || seen.non || seen.ok || seen.info);

    // No button: only the title bar's close ends the wait.
    whenShown([&seen](MessageBoxWindow* box) {
        seen = look(box);
        box->close();
    });
    // Closing without a button answers ReponseAnnuler, even for a box that offers no Annuler.
    EXPECT_EQ(AfficherMessage(QStringLiteral("Patientez"), -1), ReponseAnnuler);
    EXPECT_FALSE(seen.oui || seen.non || seen.annuler || seen.ok);
}

TEST_F(MessageBoxWindowTest, FiveLinesGrowTheBoxAndMoveLineAndButtonsDown)
{
    Seen four, five;
    answerWith("BoutonOrvCancel", &four);
    AfficherMessage(QStringLiteral("1\r\n2\r\n3\r\n4"), 2);
    answerWith("BoutonOrvCancel", &five);
    AfficherMessage(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"), 2);

    EXPECT_EQ(four.geometry.height(), twipsToPixels(1395));
    EXPECT_EQ(four.lineTop, twipsToPixels(960));
    EXPECT_EQ(four.buttonTop, twipsToPixels(1020));
    // One line beyond four adds 350 twips to the height, 1395 to 1745, and moves the line from 960
    // to 1310 and the buttons from 1020 to 1370. The sum is converted in one go, since converting
    // the parts could round twice.
    EXPECT_EQ(five.geometry.height(), twipsToPixels(1395 + 350));
    EXPECT_EQ(five.lineTop, twipsToPixels(1310));
    EXPECT_EQ(five.buttonTop, twipsToPixels(1370));
    EXPECT_EQ(five.geometry.width(), four.geometry.width());
}

TEST_F(MessageBoxWindowTest, BoxClosedWithoutButtonNeverReturnsTheEarlierAnswer)
{
    // Answers Oui first, so that an answer left over from it would show below as a consent.
    answerWith("BoutonOrvOui");
    ASSERT_EQ(AfficherMessage(QStringLiteral("Supprimer ce contact ?"), 4), ReponseOui);
    // The next box is closed from its title bar: not a consent to delete.
    whenShown([](MessageBoxWindow* box) { box->close(); });
    EXPECT_EQ(AfficherMessage(QStringLiteral("Supprimer aussi ses actions ?"), 4), ReponseAnnuler);
    // Unloaded from elsewhere (another window deleting it) likewise.
    whenShown([](MessageBoxWindow* box) { delete box; });
    EXPECT_EQ(AfficherMessage(QStringLiteral("Écraser le fichier ?"), 4), ReponseAnnuler);
}

TEST_F(MessageBoxWindowTest, AMessageAskedDuringTheWaitTakesOverTheBox)
{
    int inner = 0;
    Seen seenInner;
    whenShown([&](MessageBoxWindow* first) {
        // A timer of the main window reports during the wait.
        answerWith("BoutonOrvNo", &seenInner);
        // This second call starts inside the timer of the first box, with the outer
        // AfficherMessage still waiting below it on the stack. Its answer has to be queued before
        // the call, hence answerWith first. One box serves both: its text, buttons and pictures
        // become those of the new message, and the single press ends the inner wait and then the
        // outer one.
        inner = AfficherMessage(QStringLiteral("Nouveau message reçu !"), 0);
        EXPECT_EQ(currentMessageBox(), nullptr);
        (void)first;
    });
    const int outer = AfficherMessage(QStringLiteral("Voulez-vous continuer ?"), 4);
    EXPECT_EQ(inner, ReponseNon);
    EXPECT_EQ(outer, ReponseNon);  // one press ends both waits
    EXPECT_EQ(seenInner.message, QStringLiteral("Nouveau message reçu !"));
    EXPECT_EQ(seenInner.nonCaption, QStringLiteral("OK"));
    EXPECT_FALSE(seenInner.oui);
    EXPECT_TRUE(seenInner.warning);
}

TEST_F(MessageBoxWindowTest, UnattendedRunShowsTheBoxAndTheMainWindow)
{
    // Commande set to "Auto" makes the run an unattended one. principale is not shown by the test,
    // so finding it visible during the wait proves that showing the message brought it up; accueil
    // goes the other way, from shown to hidden.
    state().Commande = QStringLiteral("Auto");
    QWidget principale;
    principale.setObjectName(QStringLiteral("Principale"));
    principale.setGeometry(100, 100, 800, 600);
    QWidget accueil;
    accueil.setObjectName(QStringLiteral("Accueil"));
    accueil.show();
    auto* vide = new QWidget;
    vide->setObjectName(QStringLiteral("FormVide"));
    // Allocated with new because WA_DeleteOnClose lets Qt delete the widget when it closes; the
    // QPointer below turns null then instead of dangling.
    vide->setAttribute(Qt::WA_DeleteOnClose);
    vide->show();
    QPointer<QWidget> videGuard(vide);

    Seen seen;
    bool mainShown = false, splashShown = true;
    whenShown([&](MessageBoxWindow* box) {
        seen = look(box);
        mainShown = principale.isVisible();
        splashShown = accueil.isVisible();
        clickCaption(box->boutonNon());
    });
    EXPECT_EQ(AfficherMessage(QStringLiteral("Erreur lors de la relève du courrier"), 0), ReponseNon);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(mainShown);
    EXPECT_FALSE(splashShown);
    QCoreApplication::processEvents();
    EXPECT_TRUE(videGuard.isNull() || !videGuard->isVisible());
    // Centred on the main window.
    EXPECT_NEAR(seen.geometry.center().x(), principale.frameGeometry().center().x(), 5);
}

TEST_F(MessageBoxWindowTest, BoxPushedOffTheScreenComesBack)
{
    QPoint after;
    whenShown([&](MessageBoxWindow* box) {
        // Puts the box past the top left of the screen. The second timer leaves it 150 ms to
        // react, then looks it up again through currentMessageBox rather than keep a pointer to
        // it.
        box->move(-500, -20);
        QTimer::singleShot(150, qApp, [&after] {
            if (MessageBoxWindow* b = currentMessageBox()) {
                after = b->pos();
                clickCaption(b->boutonNon());
            }
        });
    });
    AfficherMessage(QStringLiteral("Hors de l'écran"), 1);
    // The box does not stop at the nearest edge but goes to a fixed place, 4000 twips from the
    // left and from the top.
    EXPECT_EQ(after, QPoint(twipsToPixels(4000), twipsToPixels(4000)));
}

TEST_F(MessageBoxWindowTest, PublishesItsVisibility)
{
    bool visible = false;
    whenShown([&](MessageBoxWindow* box) {
        // Read during the wait; the field has to be false again once AfficherMessage has returned.
        visible = state().fieldOn(QStringLiteral("FormMsgBox.Visible"));
        clickCaption(box->boutonNon());
    });
    AfficherMessage(QStringLiteral("Texte"), 1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormMsgBox.Visible")));
}
