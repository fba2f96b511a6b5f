/*
 * Runs VerifierAlertes against a test database, a fixed clock and a fake popup, and checks which
 * mails and event reminders reach the user. A test sets rights and settings, inserts messages or
 * events, then runs the check, directly or through checkAt. The check gets its popup from the
 * provider installed in SetUp; what it shows lands in popup.shown, and what it queues behind a
 * visible popup in popup.etat.liste. Mails mark the user in the VU column, while reminders are
 * remembered in fields of Principale and in the table RappelsDonnes. A mail popup lets the check
 * return at once, but a reminder makes it wait until the popup is hidden.
 */
#include "EventDbFixture.h"

#include "events/Alertes.h"
#include "events/PopupAlerte.h"
#include "shared/Helpers.h"

#include <QTimer>

using namespace orv;
using orv::test::at;

namespace {

// A popup without a window: records what the check does to it.
class FakePopup : public PopupAlerte {
public:
    PopupAlerteEtat etat;
    QStringList shown;  // one "De|Contenu|CleMail|CleSoc" per alert shown
    // When true, showing the popup also queues its closing. Reminder tests need this or a close of
    // their own, because the check waits for the popup to go; mail tests can leave it false and
    // look at the popup still on screen.
    bool closeWhenPolled = false;

    // Must come before the definir... calls: it appends the empty string that they extend through
    // shown.last(), and last() on an empty list is invalid. Because the pieces are joined in call
    // order, a comparison with a whole entry also checks the order in which the popup was filled.
    void afficher() override
    {
        setVisible(true);
        shown.append(QString());
    }
    void definirDe(const QString& de) override
    {
        etat.definirDe(de);
        shown.last() += de;
    }
    void definirContenu(const QString& c) override
    {
        etat.contenu = c;
        shown.last() += u'|' + c;
    }
    void definirCleMail(const QString& c) override
    {
        etat.cleMail = c;
        shown.last() += QStringLiteral("|mail ") + c;
    }
    // Reminders do not set a mail key, so their entries go straight from the text to "|soc "; a
    // mail's entry has "|mail " and its number in between.
    void definirCleSoc(const QString& c) override
    {
        etat.cleSoc = c;
        shown.last() += QStringLiteral("|soc ") + c;
    }
    // Lines queued behind the alert on screen go to etat.liste and leave shown untouched, so
    // shown.size() counts popups raised, not alerts handled.
    void ajouterALaFile(const QString& ligne) override { etat.liste.append(ligne); }
    void definirLegendeFermer(const QString& l) override { etat.legendeFermer = l; }
    void afficherTaches() override {}
    void ajouterTache(const QString&) override {}
    void remplacerTache(int, const QString&) override {}
    void fermer() override { setVisible(false); }

    void setVisible(bool visible)
    {
        // The form's state field is what FormVisible reads, so the fake has to write it for the
        // check and the tests to see the popup open or closed.
        state().setField(QStringLiteral("FormPopupMail.Visible"), visible);
        // A zero timer fires when events are next processed, not inside this call. The popup is
        // therefore still visible when afficher returns, gets its texts, and closes during the
        // check's wait. Closing it right here would produce the case of
        // APopupClosedAsItComesUpIsLeftAlone instead.
        if (visible && closeWhenPolled)
            QTimer::singleShot(0, &contexte, [this] { fermer(); });
    }
    // The queued close dies with the fake: a test that ends first leaves no call behind.
    QObject contexte;
};

// Signs Paul in with mail and event alerts on, but without the right to the firm's mail. The
// firm's address is stored in mixed case on purpose: the messages use lower case and must still
// match.
class Alerts : public orv::test::EventDbTest {
protected:
    void SetUp() override
    {
        EventDbTest::SetUp();
        // Rights are counted from 0: twelve ones fill places 0 to 11, and the 0 stands at place
        // 12, the right to alerts for the firm's own address.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;0;1");  // all but right 12
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("paul@agence.fr"));
        state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("Contact@Agence.fr"));
        state().setSetting(QStringLiteral("AlerteTousMails"), QStringLiteral("1"));
        state().setSetting(QStringLiteral("AlerteActions"), QStringLiteral("1"));
        popup.closeWhenPolled = true;
        setPopupProvider([this] { return &popup; });
    }
    void TearDown() override
    {
        // The provider's lambda holds a pointer to this fixture, so it is taken out before the
        // fixture and its popup are destroyed.
        setPopupProvider({});
        EventDbTest::TearDown();
    }

    // Inserts a message for company 7 and returns its Num, which vu() and the expected popup texts
    // use. By default it is dated 9:00 on the test day, with no type and seen by nobody. The
    // sender's name contains a semicolon because queued lines use that character between their
    // fields.
    qint32 addMessage(const QString& to, const QString& from, const QString& contenu,
                      const QString& type = QString(), const QString& vu = QString(),
                      const QDateTime& when = at(2026, 3, 18, 9))
    {
        Database base = OuvrirBase();
        BaseCommune() = base;
        EXPECT_TRUE(base.execute(
            QStringLiteral("Insert into Messages (NumSoc, DateHeure, nomExpediteur, "
                           "EmailExpediteur, emaildestinataire, Sujet, Contenu, Type, VU) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {7, when, QStringLiteral("Jean; Dupont"), from, to, QStringLiteral("Offre"), contenu,
             type, vu}));
        return qint32(base.lastInsertId());
    }

    // Reads back who has seen the message: one name in parentheses per user, appended in turn, as
    // in "(Marc)(Paul)". An empty result means that no user was alerted.
    QString vu(qint32 num)
    {
        Database base = OuvrirBase();
        BaseCommune() = base;
        return base.scalar(QStringLiteral("Select VU from Messages where Num = ?"), {num}).toString();
    }

    // Moves the fixed clock and runs one check. The clock stays at that time afterwards, so a test
    // steps through the day with successive calls.
    void checkAt(const QDateTime& when)
    {
        Clock::setFixed(when);
        VerifierAlertes();
    }

    FakePopup popup;
};

}  // namespace

TEST_F(Alerts, MailToTheUserAndFromWatchedSenders)
{
    // Switches on the first watched sender. Mail from this address raises an alert even when it
    // goes to the firm's address and the user lacks right 12, which is what separates watched from
    // firm below.
    state().setSetting(QStringLiteral("Alerte1"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("EmailConnu1"), QStringLiteral("Boss@X.fr"));
    // Mail alerts do not wait for the popup, so it can stay open here and its queue and caption
    // can be examined after the check.
    popup.closeWhenPolled = false;
    const qint32 mine = addMessage(QStringLiteral("Paul@Agence.fr"), QStringLiteral("a@x.fr"),
                                   QStringLiteral("Bonjour\r\n(OTL55)"));
    const qint32 firm = addMessage(QStringLiteral("contact@agence.fr"), QStringLiteral("c@x.fr"),
                                   QStringLiteral("Pour la société"));
    const qint32 watched = addMessage(QStringLiteral("contact@agence.fr"),
                                      QStringLiteral("boss@x.fr"), QStringLiteral("Urgent"));
    // A watched sender is not enough: this mail goes to an address that is neither Paul's nor the
    // firm's, so it raises nothing and stays unmarked.
    const qint32 other = addMessage(QStringLiteral("autre@x.fr"), QStringLiteral("boss@x.fr"),
                                    QStringLiteral("Ailleurs"));
    // Excluded by its type, although it is addressed to Paul; the next two are excluded for a text
    // made of blanks and for being two days old. The three keep an empty VU.
    const qint32 cand = addMessage(QStringLiteral("paul@agence.fr"), QStringLiteral("a@x.fr"),
                                   QStringLiteral("CV"), QStringLiteral("CAND"));
    const qint32 blank = addMessage(QStringLiteral("paul@agence.fr"), QStringLiteral("a@x.fr"),
                                    QStringLiteral("   "));
    const qint32 old = addMessage(QStringLiteral("paul@agence.fr"), QStringLiteral("a@x.fr"),
                                  QStringLiteral("Vieux"), QString(), QString(),
                                  at(2026, 3, 16, 9));
    const qint32 seen = addMessage(QStringLiteral("paul@agence.fr"), QStringLiteral("a@x.fr"),
                                   QStringLiteral("Déjà vu"), QString(), QStringLiteral("(Paul)"));
    const qint32 seenByMarc = addMessage(QStringLiteral("paul@agence.fr"),
                                         QStringLiteral("a@x.fr"), QStringLiteral("Vu par Marc"),
                                         QString(), QStringLiteral("(Marc)"));
    VerifierAlertes();

    ASSERT_EQ(popup.shown.size(), 1);
    // The first mail fills the popup: the subject comes before the text, the "(OTL55)" marker is
    // cut off, and the sender's semicolon is kept because this text is not split into fields.
    EXPECT_EQ(popup.shown[0], QStringLiteral("E-mail de : Jean; Dupont|Offre\r\nBonjour\r\n|mail "
                                             "%1|soc 7")
                                  .arg(mine));
    // The other two alerts wait in the queue as number;company;sender;text. The sender's semicolon
    // has become a comma, since "Jean; Dupont" would otherwise add a field and shift the text.
    EXPECT_EQ(popup.etat.liste,
              (QStringList{QStringLiteral("%1;7;Jean, Dupont;Offre\r\nUrgent").arg(watched),
                           QStringLiteral("%1;7;Jean, Dupont;Offre\r\nVu par Marc").arg(seenByMarc)}));
    EXPECT_EQ(popup.etat.legendeFermer, "Suivant");
    EXPECT_TRUE(FormVisible(QStringLiteral("FormPopupMail")));  // the check did not wait
    EXPECT_EQ(vu(mine), "(Paul)");
    EXPECT_EQ(vu(watched), "(Paul)");
    EXPECT_EQ(vu(seenByMarc), "(Marc)(Paul)");
    for (qint32 n : {firm, other, cand, blank, old})
        EXPECT_EQ(vu(n), QString()) << n;
    // Already marked for Paul, so it was not alerted and his name was not added a second time.
    EXPECT_EQ(vu(seen), "(Paul)");

    // Seen by Paul: never again for him, but for another user.
    popup.fermer();
    popup.shown.clear();
    popup.etat.liste.clear();
    VerifierAlertes();
    EXPECT_TRUE(popup.shown.isEmpty());
    // Marc is missing from VU of three messages, so the check alerts again. One popup is raised
    // and the others join the queue, hence a size of 1.
    state().Utilisateur = QStringLiteral("Marc");
    VerifierAlertes();
    EXPECT_EQ(popup.shown.size(), 1);
}

TEST_F(Alerts, FirmMailNeedsRight12AndMailAlertsNeedTheirSetting)
{
    const qint32 firm = addMessage(QStringLiteral("contact@agence.fr"), QStringLiteral("c@x.fr"),
                                   QStringLiteral("Pour la société"));
    // AlerteTousMails governs watched senders too: the sender is on the list and switched on, yet
    // nothing is shown while this setting is 0.
    state().setSetting(QStringLiteral("AlerteTousMails"), QStringLiteral("0"));
    state().setSetting(QStringLiteral("Alerte1"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("EmailConnu1"), QStringLiteral("c@x.fr"));
    VerifierAlertes();
    EXPECT_TRUE(popup.shown.isEmpty());
    state().setSetting(QStringLiteral("AlerteTousMails"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("Alerte1"), QStringLiteral("0"));
    VerifierAlertes();
    EXPECT_TRUE(popup.shown.isEmpty());
    // Thirteen ones reach place 12. With the watched sender off, this right alone lets the firm's
    // mail through.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1");
    VerifierAlertes();
    ASSERT_EQ(popup.shown.size(), 1);
    EXPECT_EQ(vu(firm), "(Paul)");
}

// Mail the pick-up filed under the POP3 login (a new user before her address is set, or mail
// sent to neither address) is the user's own: alerted without right 12, as her address's is,
// and still once she has set her address. A colleague's login names not hers.
TEST_F(Alerts, MailFiledUnderThePop3LoginIsTheUsersOwn)
{
    state().setSetting(QStringLiteral("MonEmail"), QString());
    state().setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("Paul.Pop"));
    popup.closeWhenPolled = false;
    const qint32 avant = addMessage(QStringLiteral("paul.pop"), QStringLiteral("a@x.fr"), QStringLiteral("Candidature"));
    const qint32 collegue = addMessage(QStringLiteral("marc.pop"), QStringLiteral("b@x.fr"), QStringLiteral("Pour Marc"));
    VerifierAlertes();
    ASSERT_EQ(popup.shown.size(), 1);
    EXPECT_TRUE(popup.shown[0].contains(QStringLiteral("|mail %1|").arg(avant))) << popup.shown[0].toStdString();
    EXPECT_EQ(vu(avant), "(Paul)");
    EXPECT_EQ(vu(collegue), QString());

    // Her address set, mail still filed under the login (to neither address) stays hers.
    popup.fermer();
    popup.shown.clear();
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("paul@agence.fr"));
    // Blanks around the login and different capitals must not hide the match with "Paul.Pop".
    const qint32 apres = addMessage(QStringLiteral(" Paul.POP "), QStringLiteral("a@x.fr"), QStringLiteral("Relance"));
    VerifierAlertes();
    ASSERT_EQ(popup.shown.size(), 1);
    EXPECT_TRUE(popup.shown[0].contains(QStringLiteral("|mail %1|").arg(apres))) << popup.shown[0].toStdString();
    EXPECT_EQ(vu(collegue), QString());
}

TEST_F(Alerts, EmptySettingsRaiseNothing)
{
    state().setSetting(QStringLiteral("MonEmail"), QString());
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    state().setSetting(QStringLiteral("CodeUtilisateur"), QString());
    // The recipient is as empty as the three settings. A plain comparison would find them equal
    // and alert the user to mail addressed to nobody.
    addMessage(QString(), QStringLiteral("c@x.fr"), QStringLiteral("Sans destinataire"));
    VerifierAlertes();
    EXPECT_TRUE(popup.shown.isEmpty());
}

TEST_F(Alerts, WithThePopupOnScreenMailsAreQueuedAndRemindersWait)
{
    popup.closeWhenPolled = false;
    // Opened with setVisible rather than afficher, so shown stays empty and an entry in it could
    // only come from the check.
    popup.setVisible(true);
    for (int i = 0; i < 3; ++i)
        addMessage(QStringLiteral("paul@agence.fr"), QStringLiteral("a@x.fr"),
                   QStringLiteral("Message %1").arg(i));
    addEvent(7, at(2026, 3, 18, 10, 5), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("RDV"));
    VerifierAlertes();
    EXPECT_TRUE(popup.shown.isEmpty());
    EXPECT_EQ(popup.etat.liste.size(), 3);
    // The event is five minutes away, but its reminder was held back. The memory stays empty, so
    // the reminder is not recorded as given while the popup was busy.
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.Alerte10mn")), QString());
}

TEST_F(Alerts, RemindersBeforeAndAtTheDueTime)
{
    const qint32 alpha = addCompany(QStringLiteral("Alpha"));
    const qint32 num = addEvent(alpha, at(2026, 3, 18, 10, 10), at(2026, 3, 17, 16),
                                QStringLiteral("Paul"), QStringLiteral("RDV Durand\r\n(OTL9)"));
    // Twenty minutes ahead is too early. The event then gets two reminders, one announcing the
    // minutes left (10:00) and one at the due time (10:12), each given once.
    checkAt(at(2026, 3, 18, 9, 50));
    EXPECT_TRUE(popup.shown.isEmpty());
    checkAt(at(2026, 3, 18, 10, 0));
    ASSERT_EQ(popup.shown.size(), 1);
    EXPECT_EQ(popup.shown[0],
              QStringLiteral("Rappel : Action programmée| Dans 10 minutes\r\n\r\nAlpha\r\n\r\nLe "
                             "17/03/2026 16:00:00 vous avez écrit :\r\nRDV Durand\r\n|soc %1")
                  .arg(alpha));
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));  // the check waited
    checkAt(at(2026, 3, 18, 10, 2));
    EXPECT_EQ(popup.shown.size(), 1);  // once per event
    checkAt(at(2026, 3, 18, 10, 12));
    ASSERT_EQ(popup.shown.size(), 2);
    EXPECT_TRUE(popup.shown[1].startsWith(QStringLiteral("Rappel : Action programmée| Immédiat")));
    // The memory holds the event's number and its due time, here 18/03/2026 10:10 written as
    // 202603181010. With the time in the key, a moved event counts as a new one.
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.Alerte0mn")),
              QStringLiteral("[%1@202603181010]").arg(num));

    popup.shown.clear();
    state().setField(QStringLiteral("Principale.Alerte0mn"), QString());
    checkAt(at(2026, 3, 18, 10, 41));  // 31 minutes past: nothing
    EXPECT_TRUE(popup.shown.isEmpty());
}

// The minutes the reminder announces are those left before the event, counted up.
TEST_F(Alerts, TheReminderSaysHowManyMinutesAreLeft)
{
    // The event is at 10:10 and a started minute counts as a whole one: at 9:55:30 there are 14
    // min 30 s left, announced as 15; at 10:07:59 there are 2 min 1 s, announced as 3; at 10:08:00
    // exactly 2.
    const struct {
        QTime quand;
        const char* dit;
    } cas[] = {
        {QTime(9, 55, 30), " Dans 15 minutes"},
        {QTime(10, 0), " Dans 10 minutes"},
        {QTime(10, 7, 59), " Dans 3 minutes"},
        {QTime(10, 8, 0), " Dans 2 minutes"},
        {QTime(10, 8, 50), " Dans 2 minutes"},
    };
    const qint32 alpha = addCompany(QStringLiteral("Alpha"));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dit);
        const qint32 num = addEvent(alpha, at(2026, 3, 18, 10, 10), at(2026, 3, 17), QStringLiteral("Paul"),
                                    QStringLiteral("RDV"));
        popup.shown.clear();
        checkAt(QDateTime(QDate(2026, 3, 18), c.quand));
        ASSERT_EQ(popup.shown.size(), 1);
        // The closing '\r' pins the end of the announcement, so a longer text that merely begins
        // the same way does not pass.
        EXPECT_TRUE(popup.shown[0].startsWith(QStringLiteral("Rappel : Action programmée|") + QString::fromUtf8(c.dit) + u'\r'))
            << popup.shown[0].toStdString();
        // Removes this case's event, so that the next check finds a single one due and shows a
        // single popup.
        base().execute(QStringLiteral("Delete from Evenements where Num = ?"), {num});
    }
}

// Another copy of the program of the same person (a background run, her other workstation)
// starts with an empty memory: the base tells it the reminder was given. Another person's
// reminder of a collective event, and the event moved to another time, are new reminders.
TEST_F(Alerts, AReminderGivenByAnotherCopyIsNotGivenAgain)
{
    const qint32 alpha = addCompany(QStringLiteral("Alpha"));
    const qint32 num = addEvent(alpha, at(2026, 3, 18, 10, 10), at(2026, 3, 17), QStringLiteral("Paul"),
                                QStringLiteral("RDV Durand"));
    // Plays the other copy by emptying both memories in the state and leaving the database alone.
    // What still holds a reminder back afterwards comes from the base.
    const auto autreCopie = [] {
        state().setField(QStringLiteral("Principale.Alerte10mn"), QString());
        state().setField(QStringLiteral("Principale.Alerte0mn"), QString());
    };
    checkAt(at(2026, 3, 18, 10, 0));
    ASSERT_EQ(popup.shown.size(), 1);
    autreCopie();
    checkAt(at(2026, 3, 18, 10, 1));
    EXPECT_EQ(popup.shown.size(), 1);
    // Thirty seconds before the hour already counts as due: the second reminder says " Immédiat"
    // instead of a number of minutes.
    checkAt(at(2026, 3, 18, 10, 9, 30));
    ASSERT_EQ(popup.shown.size(), 2);
    EXPECT_TRUE(popup.shown[1].contains(QStringLiteral(" Immédiat")));
    autreCopie();
    checkAt(at(2026, 3, 18, 10, 11));
    EXPECT_EQ(popup.shown.size(), 2);

    // Re-planned to half past: reminded again, in this copy as in the others.
    base().execute(QStringLiteral("Update Evenements set DateEvenement = ? where Num = ?"), {at(2026, 3, 18, 10, 30), num});
    checkAt(at(2026, 3, 18, 10, 20));
    ASSERT_EQ(popup.shown.size(), 3);
    EXPECT_TRUE(popup.shown[2].contains(QStringLiteral(" Dans 10 minutes")));

    // Marc has a reminder of his own for his event at the same time.
    addEvent(alpha, at(2026, 3, 18, 10, 30), at(2026, 3, 17), QStringLiteral("Marc"), QStringLiteral("RDV Durand"));
    state().Utilisateur = QStringLiteral("Marc");
    autreCopie();
    checkAt(at(2026, 3, 18, 10, 21));
    EXPECT_EQ(popup.shown.size(), 4);
    // One row per reminder given: Paul's advance and due reminders for 10:10, his advance reminder
    // for 10:30, and Marc's for 10:30. The checks that stayed silent added none.
    EXPECT_EQ(base().scalar(QStringLiteral("Select count(*) from RappelsDonnes")).toInt(), 4);
}

// A quick entry re-planned in the calendar: the reminder's header says when it was written,
// once, above the words typed.
TEST_F(Alerts, AReminderShowsTheTypedWordsUnderOneHeader)
{
    const qint32 alpha = addCompany(QStringLiteral("Alpha"));
    addEvent(alpha, at(2026, 3, 18, 10, 10), at(2026, 3, 17, 16), QStringLiteral("Paul"),
             QStringLiteral("Planification modifiée par Paul\r\nLe 17/03/2026 vous avez écrit :\r\nRDV Durand"));
    checkAt(at(2026, 3, 18, 10, 0));
    ASSERT_EQ(popup.shown.size(), 1);
    // The stored text brings its own re-planning line and a header without a time. Both are
    // dropped, and a single header is built from the creation date, 17/03/2026 16:00:00.
    EXPECT_TRUE(popup.shown[0].contains(QStringLiteral("Alpha\r\n\r\nLe 17/03/2026 16:00:00 vous avez écrit :\r\nRDV Durand|")))
        << popup.shown[0].toStdString();
    EXPECT_EQ(popup.shown[0].count(QStringLiteral("vous avez écrit")), 1);
}

TEST_F(Alerts, EachEventOfACompanyIsReminded)
{
    const qint32 alpha = addCompany(QStringLiteral("Alpha"));
    addEvent(alpha, at(2026, 3, 18, 10, 10), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("RDV Durand"));
    addEvent(alpha, at(2026, 3, 18, 10, 12), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("Appel; Martin"));
    popup.closeWhenPolled = false;
    // Queued before the check starts, and run when the check processes events during its wait.
    // Without a close the check would keep waiting, since closeWhenPolled is off here.
    QTimer::singleShot(0, [this] { popup.fermer(); });
    checkAt(at(2026, 3, 18, 10, 0));
    ASSERT_EQ(popup.shown.size(), 1);
    // A queued reminder begins with a blank and the company's number, where a mail's line begins
    // with the message number. The text is the last field, so its semicolon can stay.
    EXPECT_EQ(popup.etat.liste,
              QStringList{QStringLiteral(" %1;Evènement programmé \r\n\r\nAlpha - Appel; Martin")
                              .arg(alpha)});
}

TEST_F(Alerts, WhichEventsAreReminded)
{
    // An entry at midnight stands for the whole day: ten hours later it is still announced, as "
    // Immédiat". The entries after it must not raise a popup: yesterday's, one marked as done, a
    // note whose event and creation dates are equal, an undated task kept at 01/01/2030, Marc's,
    // and tomorrow's.
    addEvent(-1, at(2026, 3, 18, 0, 0), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("Journée salon"));
    addEvent(3, at(2026, 3, 17, 10, 5), at(2026, 3, 16), QStringLiteral("Paul"),
             QStringLiteral("Hier"));
    addEvent(3, at(2026, 3, 18, 10, 5), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("Fait\r\nTâche exécutée le 17/03/2026 par Paul"));
    addEvent(3, at(2026, 3, 18, 10, 5), at(2026, 3, 18, 10, 5), QStringLiteral("Paul"),
             QStringLiteral("Note"));
    addEvent(3, at(2030, 1, 1), at(2026, 3, 17), QStringLiteral("Paul"), QStringLiteral("Tâche"));
    addEvent(3, at(2026, 3, 18, 10, 5), at(2026, 3, 17), QStringLiteral("Marc"),
             QStringLiteral("Marc"));
    addEvent(3, at(2026, 3, 19, 0, 0), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("Demain"));
    checkAt(at(2026, 3, 18, 10, 0));
    ASSERT_EQ(popup.shown.size(), 1);
    // Company -1 has no name, which leaves an empty line between the two separators. The creation
    // time reads 10:00:00 because at() without an hour means ten o'clock.
    EXPECT_TRUE(popup.shown[0].contains(QStringLiteral(" Immédiat\r\n\r\n\r\n\r\nLe 17/03/2026 "
                                                       "10:00:00 vous avez écrit :\r\nJournée "
                                                       "salon|soc -1")));
    state().setSetting(QStringLiteral("AlerteActions"), QStringLiteral("0"));
    state().setField(QStringLiteral("Principale.Alerte0mn"), QString());
    checkAt(at(2026, 3, 18, 10, 1));
    EXPECT_EQ(popup.shown.size(), 1);
}

// The person closes the popup while it comes up: the check leaves the closed window alone
// (the real one is deleted on close) and does not wait for it.
TEST_F(Alerts, APopupClosedAsItComesUpIsLeftAlone)
{
    class FermeeAussitot : public FakePopup {
    public:
        void afficher() override
        {
            FakePopup::afficher();
            fermer();
        }
        void definirDe(const QString&) override { ADD_FAILURE() << "a closed popup was written to"; }
    } fermee;
    setPopupProvider([&] { return &fermee; });
    addEvent(addCompany(QStringLiteral("Alpha")), at(2026, 3, 18, 10, 10), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("RDV Durand"));
    checkAt(at(2026, 3, 18, 10, 0));
    // The popup was raised once, so the check did reach it; definirDe above reports a failure if
    // it is written to after closing.
    EXPECT_EQ(fermee.shown.size(), 1);
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));
}

TEST_F(Alerts, WithoutAWindowLayerNothingWaits)
{
    // With no provider there is no popup to raise or to wait for; the check has to return and
    // leave the form marked as hidden.
    setPopupProvider({});
    addMessage(QStringLiteral("paul@agence.fr"), QStringLiteral("a@x.fr"), QStringLiteral("Texte"));
    VerifierAlertes();
    EXPECT_FALSE(FormVisible(QStringLiteral("FormPopupMail")));
}

// The check runs every half minute, also while an operation that holds the shared base waits
// on a box: a base open before it stays open after it; with every alert off it opens none.
TEST_F(Alerts, TheCheckLeavesTheSharedBaseAsItFoundIt)
{
    addEvent(addCompany(QStringLiteral("Alpha")), at(2026, 3, 18, 10, 10), at(2026, 3, 17), QStringLiteral("Paul"),
             QStringLiteral("RDV Durand"));
    Database tenue = OuvrirBase();
    BaseCommune() = tenue;
    ASSERT_TRUE(tenue.isOpen());
    checkAt(at(2026, 3, 18, 10, 0));
    EXPECT_EQ(popup.shown.size(), 1);
    EXPECT_TRUE(tenue.isOpen());

    tenue.close();
    state().setSetting(QStringLiteral("AlerteActions"), QStringLiteral("0"));
    state().setSetting(QStringLiteral("AlerteTousMails"), QStringLiteral("0"));
    // At this time the event's due reminder would be ready, so the check would have a reason to
    // read the base if one of the two alert settings were still on.
    checkAt(at(2026, 3, 18, 10, 9, 30));
    EXPECT_FALSE(BaseCommune().isOpen());
}
