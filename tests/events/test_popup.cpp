/*
 * The tests drive the alert window through the PopupAlerte that FormPopupMail() returns and read
 * the outcome from the widgets of FormPopupMailWindow::instance(). The header text decides which
 * buttons show, and the close button brings up the next waiting message or, with none left, closes
 * the window. The window instance, the popup provider and the popupActions() callbacks outlive a
 * single test, so both fixtures clear them at the end. The last tests add a database to check the
 * reply button and a whole VerifierAlertes() run, including its wait for the user to close a
 * reminder.
 */
#include "EventDbFixture.h"

#include "events/Alertes.h"
#include "events/PopupAlerte.h"
#include "events/ui/FormPopupMail.h"
#include "shared/Helpers.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

using namespace orv;
using orv::test::at;

namespace {

class PopupWindow : public orv::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        installFormPopupMail();
    }
    void TearDown() override
    {
        // A test may have closed its window already, in which case instance() is null. One still
        // open is deleted here, before the provider and the base fixture's state go away.
        if (FormPopupMailWindow* w = FormPopupMailWindow::instance())
            delete w;
        setPopupProvider({});
        // The tests store lambdas that capture their own local variables by reference. Left in
        // place, they would refer to variables that no longer exist when the next test clicks a
        // button.
        popupActions() = PopupActions{};
        EventTest::TearDown();
    }

    // Opens the window first and then fills it through the interface, as an alert does. A null
    // cleMail skips definirCleMail altogether, while the company key is set in each case, even
    // when empty. The pointer returned is good only until the window closes.
    FormPopupMailWindow* show(const QString& de, const QString& contenu, const QString& cleMail,
                              const QString& cleSoc)
    {
        PopupAlerte* p = FormPopupMail();
        p->afficher();
        p->definirDe(de);
        p->definirContenu(contenu);
        if (!cleMail.isNull())
            p->definirCleMail(cleMail);
        p->definirCleSoc(cleSoc);
        return FormPopupMailWindow::instance();
    }

    // Lists the buttons on offer by object name, in the fixed order of the loop, so a test can
    // compare one string. isHidden() reports a button hidden on its own account; isVisible() would
    // also be false whenever the window itself is not on screen.
    static QString buttons(const FormPopupMailWindow* w)
    {
        QStringList shown;
        for (const BoutonOrv* b : {w->valider(), w->annuler(), w->repondre(), w->detail(),
                                   w->fermerBouton()})
            if (!b->isHidden())
                shown << b->objectName();
        return shown.join(u',');
    }
};

}  // namespace

TEST_F(PopupWindow, QueueIsShownLastInFirstOut)
{
    FormPopupMailWindow* w = show(QStringLiteral("E-mail de : Jean"),
                                  QStringLiteral("Offre\r\nTexte 1"), QStringLiteral("11"),
                                  QStringLiteral("7"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(FormVisible(QStringLiteral("FormPopupMail")));
    EXPECT_EQ(w->windowTitle(), "CRM Lumacontact - Alerte");
    EXPECT_EQ(w->de()->text(), "E-mail de : Jean");
    // A waiting mail is one line: mail key, company key, sender, content. Only the first three
    // semicolons separate fields, so the one in "Texte 2; suite" must come through in the content.
    FormPopupMail()->ajouterALaFile(QStringLiteral("12;8;Marie;Devis\r\nTexte 2; suite"));
    FormPopupMail()->ajouterALaFile(QStringLiteral("13;9;Luc;Facture\r\nTexte 3"));

    // Emitting the signal runs the click handler without a mouse event. Luc was queued after Marie
    // and is shown first, and the two keys have to change along with the texts.
    emit w->fermerBouton()->Click();
    EXPECT_EQ(w->de()->text(), "E-mail de : Luc");
    EXPECT_EQ(w->contenu()->text(), "Facture\r\nTexte 3");
    EXPECT_EQ(w->etat().cleMail, "13");
    EXPECT_EQ(w->etat().cleSoc, "9");
    emit w->fermerBouton()->Click();
    EXPECT_EQ(w->de()->text(), "E-mail de : Marie");
    EXPECT_EQ(w->contenu()->text(), "Devis\r\nTexte 2; suite");
    // The third click finds the queue empty and closes the window for good. From here on w points
    // to a window that is gone, so only instance() is asked.
    emit w->fermerBouton()->Click();
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));
    EXPECT_EQ(FormPopupMailWindow::instance(), nullptr);
}

TEST_F(PopupWindow, ButtonsFollowTheHeader)
{
    FormPopupMailWindow* w = show(QStringLiteral("E-mail de : Jean"), QString(), QString(),
                                  QString());
    EXPECT_EQ(buttons(w), "Répondre,Détail,Fermer");
    // The whole header counts, not just how it starts: "E-mail de : Appel téléphonique" loses the
    // reply button that "E-mail de : Jean" has, and of the two process headers only the one
    // "soumis à confirmation" offers Valider and Annuler. One window goes through all the rows, so
    // each header must also hide what the previous one had shown.
    const struct {
        const char* de;
        const char* buttons;
    } cases[] = {
        {"E-mail de : Appel téléphonique", "Fermer"},
        {"Rappel : Action programmée", "Détail,Fermer"},
        {"Processus automatique", "Fermer"},
        {"Processus automatique soumis à confirmation", "Valider,Annuler,Fermer"},
        {"Téléphone : Appel externe", "Fermer"},
    };
    for (const auto& c : cases) {
        FormPopupMail()->definirDe(QString::fromUtf8(c.de));
        EXPECT_EQ(buttons(w), QString::fromUtf8(c.buttons)) << c.de;
    }
    // In this mode the header no longer matters: both a mail and a reminder leave the close button
    // alone, and setting the header also calls masquerPrincipale.
    state().Commande = QStringLiteral("Auto");
    bool hidden = false;
    popupActions().masquerPrincipale = [&] { hidden = true; };
    FormPopupMail()->definirDe(QStringLiteral("E-mail de : Jean"));
    EXPECT_EQ(buttons(w), "Fermer");
    EXPECT_TRUE(hidden);
    FormPopupMail()->definirDe(QStringLiteral("Rappel : Action programmée"));
    EXPECT_EQ(buttons(w), "Fermer");
}

TEST_F(PopupWindow, ReminderLinesAndTheCompanyCard)
{
    FormPopupMailWindow* w = show(QStringLiteral("Rappel : Action programmée"),
                                  QStringLiteral(" Immédiat"), QString(), QStringLiteral("4"));
    // A reminder line has just two parts, the company key and the text. The key is stored without
    // its leading space, and the later semicolon stays in the text.
    FormPopupMail()->ajouterALaFile(
        QStringLiteral(" 5;Evènement programmé \r\n\r\nAlpha - RDV; salle B"));
    emit w->fermerBouton()->Click();
    EXPECT_EQ(w->de()->text(), "Rappel : Action programmée");
    EXPECT_EQ(w->contenu()->text(), "Evènement programmé \r\n\r\nAlpha - RDV; salle B");
    EXPECT_EQ(w->etat().cleSoc, "5");
    QList<qint32> opened;
    bool homeClosed = false;
    popupActions().ouvrirFicheSociete = [&](qint32 n) { opened << n; };
    popupActions().fermerAccueil = [&] { homeClosed = true; };
    // Opens the card of company 5, the one now displayed and not the 4 the window began with, and
    // closes the home screen. The alert itself stays open.
    emit w->detail()->Click();
    EXPECT_EQ(opened, QList<qint32>{5});
    EXPECT_TRUE(homeClosed);
    EXPECT_TRUE(w->isVisible());
    // With an empty company key the click must not reach the callback, so the list still holds the
    // single earlier opening.
    FormPopupMail()->definirCleSoc(QString());  // a message without company
    emit w->detail()->Click();
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PopupWindow, MailLineBehindAReminderKeepsItsShape)
{
    FormPopupMailWindow* w = show(QStringLiteral("Rappel : Action programmée"),
                                  QStringLiteral(" Immédiat"), QString(), QStringLiteral("4"));
    // The reminder header on screen must not make this line a reminder: its four fields are read
    // as a mail, and both keys are replaced.
    FormPopupMail()->ajouterALaFile(QStringLiteral("21;6;Jean;Offre\r\nTexte"));
    emit w->fermerBouton()->Click();
    EXPECT_EQ(w->de()->text(), "E-mail de : Jean");
    EXPECT_EQ(w->contenu()->text(), "Offre\r\nTexte");
    EXPECT_EQ(w->etat().cleMail, "21");
    EXPECT_EQ(w->etat().cleSoc, "6");
}

TEST_F(PopupWindow, ProcessConfirmation)
{
    FormPopupMailWindow* w = show(QStringLiteral("Processus automatique soumis à confirmation"),
                                  QStringLiteral("Relance"), QString(), QString());
    FormPopupMail()->afficherTaches();
    FormPopupMail()->ajouterTache(QStringLiteral("J+0, E-mail modèle"));
    FormPopupMail()->ajouterALaFile(QStringLiteral("31;2;Jean;Offre\r\nTexte"));
    EXPECT_TRUE(w->listeTaches()->isVisible());
    EXPECT_TRUE(w->listeTaches()->item(0)->isSelected());
    // Confirming writes "O" into the field the process reads, then moves on to the waiting mail
    // instead of closing. The task list stays visible, so the process can go on reporting its
    // progress there through remplacerTache.
    emit w->valider()->Click();
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.ReponseProcess")), "O");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->de()->text(), "E-mail de : Jean");
    EXPECT_TRUE(w->listeTaches()->isVisible());
    FormPopupMail()->remplacerTache(0, QStringLiteral(" Planification/exécution réalisée. "));
    EXPECT_EQ(w->listeTaches()->item(0)->text(), " Planification/exécution réalisée. ");

    // Closed without an answer: the waiting process takes it as a refusal.
    state().setField(QStringLiteral("Principale.ReponseProcess"), QString());
    FormPopupMail()->definirDe(QStringLiteral("Processus automatique soumis à confirmation"));
    FormPopupMail()->fermer();
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.ReponseProcess")), "N");
}

TEST_F(PopupWindow, ClosingFromOutsideCreatesNone)
{
    // Called with no window open. It must not go through a path that creates one just to close it.
    fermerPopupAlerte();
    EXPECT_EQ(FormPopupMailWindow::instance(), nullptr);
    show(QStringLiteral("E-mail de : Jean"), QString(), QString(), QString());
    FormPopupMail()->ajouterALaFile(QStringLiteral("2;1;A;x"));
    // Unlike the close button, this ends the window even though a message is still waiting.
    fermerPopupAlerte();
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));
    // The next alert opens a new window with an empty queue.
    FormPopupMailWindow* w = show(QStringLiteral("E-mail de : Luc"), QString(), QString(),
                                  QString());
    EXPECT_TRUE(w->etat().liste.isEmpty());
}

TEST_F(PopupWindow, ClickOnTheTextTellsWhatIsLeft)
{
    FormPopupMailWindow* w = show(QStringLiteral("E-mail de : Jean"), QStringLiteral("x"),
                                  QStringLiteral("1"), QStringLiteral("1"));
    FormPopupMail()->ajouterALaFile(QStringLiteral("2;1;A;x"));
    FormPopupMail()->ajouterALaFile(QStringLiteral("3;1;B;x"));
    // Sent straight to the label that holds the text, so the result does not depend on where the
    // window stands on the screen.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->contenu(), &press);
    // The number counts the messages still waiting, 2 here, without the one on display.
    EXPECT_EQ(w->fermerBouton()->libelle(), "Suivant (2)");
    emit w->fermerBouton()->Click();
    QCoreApplication::sendEvent(w->contenu(), &press);
    EXPECT_EQ(w->fermerBouton()->libelle(), "Fermer");
}

TEST_F(PopupWindow, StandsInTheTopRightCorner)
{
    // A screen of 19200 twips and an outer width of 5445 twips: left 13255, top 500.
    const QPoint p = FormPopupMailWindow::placement(twipsToPixels(19200), twipsToPixels(5445));
    EXPECT_NEAR(pixelsToTwips(p.x()), 13255, 30);
    EXPECT_NEAR(pixelsToTwips(p.y()), 500, 15);
    FormPopupMailWindow* w = show(QStringLiteral("E-mail de : Jean"), QString(), QString(),
                                  QString());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // size() leaves out the window frame, which is why 5355 is compared here and not the outer
    // width of 5445 used for the placement.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(5355), twipsToPixels(4680)));
}

namespace {
// The same set-up and clean-up as PopupWindow, on a fixture with a database. "MonEmail" matches
// the recipient that addMail writes, so the inserted messages are addressed to the current user.
class PopupWithBase : public orv::test::EventDbTest {
protected:
    void SetUp() override
    {
        EventDbTest::SetUp();
        installFormPopupMail();
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("paul@agence.fr"));
    }
    void TearDown() override
    {
        if (FormPopupMailWindow* w = FormPopupMailWindow::instance())
            delete w;
        setPopupProvider({});
        popupActions() = PopupActions{};
        EventDbTest::TearDown();
    }
    // Stores a message from Jean to the user for company 3 and returns its row number, which
    // serves as the mail key. The check is an EXPECT because the fatal ASSERT macros cannot be
    // used in a function that returns a value.
    qint32 addMail(const QString& contenu)
    {
        base();
        EXPECT_TRUE(db.execute(
            QStringLiteral("Insert into Messages (NumSoc, DateHeure, nomExpediteur, "
                           "EmailExpediteur, emaildestinataire, Sujet, Contenu, Type) values "
                           "(3, ?, 'Jean', 'jean@x.fr', 'paul@agence.fr', 'Offre', ?, '')"),
            {at(2026, 3, 18, 9), contenu}));
        return qint32(db.lastInsertId());
    }
};
}  // namespace

TEST_F(PopupWithBase, ReplyOpensTheComposeWindowOnTheMessage)
{
    const qint32 num = addMail(QStringLiteral("Bonjour"));
    FormPopupMail()->afficher();
    FormPopupMail()->definirDe(QStringLiteral("E-mail de : Jean"));
    FormPopupMail()->definirCleMail(QString::number(num));
    QStringList opened;
    // Receives sender, recipient and subject. The sender is built from the user's name and own
    // address, the recipient is the one who wrote the stored message, and the subject is passed on
    // unchanged.
    popupActions().ouvrirReponse = [&](const QString& e, const QString& d, const QString& s) {
        opened << e << d << s;
    };
    emit FormPopupMailWindow::instance()->repondre()->Click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Paul<paul@agence.fr>"),
                                   QStringLiteral("jean@x.fr"), QStringLiteral("Offre")}));
    opened.clear();
    // No message has this number: nothing opens, and the alert stays on screen.
    FormPopupMail()->definirCleMail(QStringLiteral("9999"));
    emit FormPopupMailWindow::instance()->repondre()->Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(FormVisible(QStringLiteral("FormPopupMail")));
}

TEST_F(PopupWithBase, AlertsCheckFillsTheWindowAndWaitsForReminders)
{
    state().setSetting(QStringLiteral("AlerteTousMails"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("AlerteActions"), QStringLiteral("1"));
    addMail(QStringLiteral("Premier"));
    addMail(QStringLiteral("Second"));
    VerifierAlertes();  // mail alerts leave the window on screen: no wait
    FormPopupMailWindow* w = FormPopupMailWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The older message is displayed and the newer one waits behind it, which is why the button
    // reads "Suivant".
    EXPECT_EQ(w->contenu()->text(), "Offre\r\nPremier");
    EXPECT_EQ(w->fermerBouton()->libelle(), "Suivant");
    emit w->fermerBouton()->Click();
    EXPECT_EQ(w->contenu()->text(), "Offre\r\nSecond");
    emit w->fermerBouton()->Click();
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));

    // A reminder: the check returns once the user closed the window.
    addEvent(3, at(2026, 3, 18, 10, 5), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("RDV"));
    // Counts the timer ticks that find the window open; the fourth one closes it.
    // VerifierAlertes() has to keep handling events while it waits, or the timer would never fire.
    // A count above 3 therefore proves that the call really waited, as no tick can arrive if it
    // returns at once.
    int polls = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (FormPopupMailWindow* open = FormPopupMailWindow::instance(); open && ++polls > 3)
            emit open->fermerBouton()->Click();
    });
    closer.start(10);
    VerifierAlertes();
    EXPECT_GT(polls, 3);
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));
}
