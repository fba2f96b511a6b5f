/*
 * Checks telephony in both directions: numbers dialled through ComposerNumero, modem text handled
 * by traiterAppelEntrant, and the search for the contact who owns a number. The fixture swaps the
 * contact store, the hooks and the process trigger for fakes that record what reaches them, and
 * puts the former ones back in TearDown. An incoming call passes the repeat filter and shows a
 * popup; with "MajTel" set, the caller is then looked up and the call recorded. Settings and the
 * last call are program-wide, so both are reset around each test, and tests of incoming calls fix
 * the clock.
 */
#include "TestEnv.h"
#include "shared/Clock.h"
#include "shared/Dialing.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Catches the addresses the program hands to the desktop (tel:, callto:, skype:).
struct UrlCatcher {
    UrlCatcher()
    {
        // Starts from the hooks now installed and changes one of them, so the fixture's popup and
        // softphone hooks keep working. The new hook holds this object's address, so the object
        // must not be copied or moved while it is installed.
        TelephonyHooks h = telephonyHooks();
        h.openAddress = [this](const QString& address) {
            opened << address;
            return true;
        };
        previous = setTelephonyHooks(h);
    }
    ~UrlCatcher()
    {
        // Reads the current hooks again instead of putting the whole saved set back, so a change
        // made to another hook in the meantime survives.
        TelephonyHooks h = telephonyHooks();
        h.openAddress = previous.openAddress;
        setTelephonyHooks(h);
    }
    QStringList opened;
    TelephonyHooks previous;
};

// The contacts as a database would hold them.
class FakeStore : public TelephonyStore {
public:
    struct Contact {
        Caller caller;
        QString telephone;
        QString mobile;
    };
    QList<Contact> contacts;
    struct Event {
        qint64 numSoc;
        QDateTime at;
        QString detail;
    };
    QList<Event> events;
    QList<CallMessage> messages;
    QStringList suffixes;
    QStringList pieces;
    // Makes the calls return false, as after a failed database access. Searched pieces, suffixes,
    // events and messages are still recorded, so a test can see what was asked for.
    bool fail = false;

    bool contactsContaining(const QString& piece, const QString& spaced, QList<ContactPhone>& out) override
    {
        pieces << piece << spaced;
        if (fail)
            return false;
        // Compares the text as stored: "98 12" finds "06 39 98 12 34" where "9812" does not. A
        // contact is added once even when both its numbers match.
        for (const Contact& c : contacts)
            if (c.mobile.contains(piece) || c.telephone.contains(piece) || c.mobile.contains(spaced)
                || c.telephone.contains(spaced))
                out.append({QString::number(c.caller.numSoc), c.caller.nom, c.caller.prenom, c.telephone, c.mobile});
        return true;
    }
    bool callerEndingWith(const QString& suffix, std::optional<Caller>& caller) override
    {
        suffixes << suffix;
        if (fail)
            return false;
        // The first match in list order wins, and spaces count: "06 39 98 12 34" does not end with
        // "639981234". Without a match, caller is left as it came in.
        for (const Contact& c : contacts)
            if (c.telephone.endsWith(suffix) || c.mobile.endsWith(suffix)) {
                caller = c.caller;
                break;
            }
        return true;
    }
    bool hasCallEventOn(qint64 numSoc, const QDate& day, bool& found) override
    {
        found = false;
        // Matches on company and day, not on the contact, so two people of one company share the
        // day's event.
        for (const Event& e : events)
            if (e.numSoc == numSoc && e.at.date() == day && e.detail.startsWith(QStringLiteral("Réception appel")))
                found = true;
        return !fail;
    }
    bool addCallEvent(qint64 numSoc, const QDateTime& at, const QString& detail) override
    {
        events.append({numSoc, at, detail});
        return !fail;
    }
    bool addCallMessage(const CallMessage& message) override
    {
        messages.append(message);
        return !fail;
    }
};

Caller martin()
{
    Caller c;
    // The contact number 5 and the company number 12 differ, so an expected text such as "12 5"
    // shows when the two are swapped.
    c.num = 5;
    c.numSoc = 12;
    c.nom = QStringLiteral("Martin");
    c.prenom = QStringLiteral("Paul");
    c.fonction = QStringLiteral("Directeur");
    c.raisonSociale = QStringLiteral("Acme");
    return c;
}

class TelephonyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Utilisateur = QStringLiteral("Sophie");
        store = std::make_shared<FakeStore>();
        previousStore = setTelephonyStore(store);
        // Built afresh rather than from the installed hooks. openAddress is not replaced here, so
        // a test that expects an address adds a UrlCatcher.
        TelephonyHooks h;
        h.popupVisible = [this] { return popupOnScreen; };
        h.showPopup = [this](const QString& de, const QString& contenu) {
            popupDe = de;
            popupContenu = contenu;
            ++popups;
        };
        h.announce = [this](const QString& t) { announced << t; };
        h.openSettingsPage = [this](int page) { pages << page; };
        h.splashInfo = [this](const QString& t) { splash << t; };
        h.softphoneRunning = [this] { return softphone; };
        previousHooks = setTelephonyHooks(std::move(h));
        previousTrigger = setProcessTrigger([this](int declencheur, const QString& texte) {
            // Company and contact are read from the shared context while the trigger runs: "2 []
            // 12 5" stands for trigger 2, an empty text, company 12 and contact 5.
            triggers << QStringLiteral("%1 [%2] %3 %4")
                            .arg(declencheur)
                            .arg(texte)
                            .arg(contexteDeclencheur().NumSocDeclencheur.toString())
                            .arg(contexteDeclencheur().NumContactDeclencheur);
        });
        // Several tests start at the same fixed minute; without this the repeat filter could take
        // a test's first call for a repeat of the previous test's call.
        oublierDernierAppel();
    }
    void TearDown() override
    {
        setTelephonyStore(std::move(previousStore));
        // These hooks and the trigger capture the fixture, so they have to be out of use before it
        // is destroyed.
        setTelephonyHooks(std::move(previousHooks));
        setProcessTrigger(std::move(previousTrigger));
        oublierDernierAppel();
        state().reset();
    }

    std::shared_ptr<FakeStore> store;
    std::shared_ptr<TelephonyStore> previousStore;
    TelephonyHooks previousHooks;
    ProcessTrigger previousTrigger;
    // showPopup does not set this, so a test can pass several calls in a row; setting it by hand
    // acts as a popup still on screen.
    bool popupOnScreen = false;
    bool softphone = false;
    QString popupDe, popupContenu;
    int popups = 0;
    QStringList announced, triggers, splash;
    QList<int> pages;
};

// Waits (bounded) for a file that a started program writes.
QString waitForFile(const QString& path)
{
    QElapsedTimer t;
    t.start();
    // After 5000 ms the result is a null string, so a program that failed to start shows as a
    // failed comparison and not as a hang.
    while (t.elapsed() < 5000) {
        QFile f(path);
        if (f.exists() && f.size() > 0) {
            QThread::msleep(50);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        }
        QThread::msleep(20);
    }
    return QString();
}

// A program that writes its arguments, one a line, into the file named by its first one.
QString argumentWriter()
{
    const QString path = test::freshFolder(QStringLiteral("prog")) + QStringLiteral("/softphone");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The first argument names the output file and is shifted away, so it is not listed. The text
    // goes to a .tmp file that is renamed at the end, so whoever sees the final name finds the
    // content complete. The doubled backslash leaves \n for printf to expand.
    f.write("#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    // Must come before the program is started: Linux refuses to run a file that is still open for
    // writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

}

// ---------------------------------------------------------------- numbers and lookup

TEST(Dialing, NumericValueOfLeadingDigits)
{
    // Blanks before and between digits are passed over, and another character ends the reading: "
    // 42abc" gives 42, and "(0)6 39 98 12 34" stops at the bracket with 0. The leading zero of a
    // number is lost, as 0639981234 becomes 639981234.
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {{"0639981234", 639981234}, {"06 39 98 12 34", 639981234}, {"  42abc", 42},
                 {"-12", -12}, {"+7", 7}, {"john smith", 0}, {"(0)6 39 98 12 34", 0},
                 {"", 0}, {"NMBR", 0}, {"3 ", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(valeurNumeroTelephone(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Dialing, SearchPiecesOfANormalForm)
{
    // The pieces are the four digits ahead of the last two: 0033639981234 ends in 9812 and 34.
    // Leaving out the last two lets the same search find other lines of one switchboard.
    const CallerSearchPieces p = callerSearchPieces(u"0033639981234");
    EXPECT_EQ(p.piece, QStringLiteral("9812"));
    EXPECT_EQ(p.spacedPiece, QStringLiteral("98 12"));
}

TEST_F(TelephonyTest, IdentifierAppelantFindsTheOwnerOrTheSwitchboard)
{
    store->contacts = {{martin(), QStringLiteral("01 99 00 12 34"), QStringLiteral("06 39 98 12 34")}};
    bool ok = false;
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("0639981234"), &ok), QStringLiteral("12 Martin Paul"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(store->pieces, (QStringList{QStringLiteral("9812"), QStringLiteral("98 12")}));
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("+33 6 39 98 12 34")), QStringLiteral("12 Martin Paul"));
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("01.99.00.12.34")), QStringLiteral("12 Martin Paul"));
    // Same switchboard: all but the last two digits.
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("01 99 00 12 99")), QStringLiteral("12 No intra-entreprise"));
    // The pieces 2233 and "22 33" match no contact, so the answer is the number itself in its
    // caller form.
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("06 11 22 33 44")),
              QStringLiteral("Inconnu ") + FormaterTelephone(QStringLiteral("06 11 22 33 44"), PhoneCallerId));
    store->pieces.clear();
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("12345")), QString());
    EXPECT_TRUE(store->pieces.isEmpty());  // too short: nothing read

    // The empty answer looks the same as for the short number above; the flag set to false is what
    // tells of the failed read.
    store->fail = true;
    EXPECT_EQ(IdentifierAppelant(QStringLiteral("0639981234"), &ok), QString());
    EXPECT_FALSE(ok);
}

TEST(Dialing, LaterMatchesReplaceEarlierOnesAndExactBeatsSwitchboard)
{
    // Both contacts share all but the last two digits with this number, so each is a switchboard
    // match and contact 4 replaces contact 3.
    const QString normal = FormaterTelephone(QStringLiteral("0199001299"), PhoneCallerId);
    const QList<ContactPhone> contacts = {
        {QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("0199001234"), QString()},
        {QStringLiteral("4"), QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("0199001200"), QString()},
    };
    EXPECT_EQ(identifyCallerAmong(normal, contacts), QStringLiteral("4 No intra-entreprise"));
    QList<ContactPhone> withExact = contacts;
    // Placed first, the exact match still stands after two later switchboard matches. The spaces
    // do not matter to the comparison.
    withExact.prepend({QStringLiteral("9"), QStringLiteral("C"), QStringLiteral("c"), QString(), QStringLiteral("01 99 00 12 99")});
    EXPECT_EQ(identifyCallerAmong(normal, withExact), QStringLiteral("9 C c"));
    // The same number in international form is a second exact match, and being later it replaces
    // contact 9.
    withExact.append({QStringLiteral("10"), QStringLiteral("D"), QStringLiteral("d"), QStringLiteral("+33199001299"), QString()});
    EXPECT_EQ(identifyCallerAmong(normal, withExact), QStringLiteral("10 D d"));
}

// ---------------------------------------------------------------- dialing

TEST_F(TelephonyTest, SoftphoneIdentifierGoesToARunningSoftphoneOnly)
{
    UrlCatcher urls;
    softphone = false;
    EXPECT_FALSE(ComposerNumero(QStringLiteral("john smith")));
    EXPECT_TRUE(urls.opened.isEmpty());
    softphone = true;
    EXPECT_TRUE(ComposerNumero(QStringLiteral("john smith")));
    EXPECT_TRUE(ComposerNumero(QStringLiteral("(0)6 39 98 12 34")));  // does not begin with a digit
    EXPECT_EQ(urls.opened, (QStringList{QStringLiteral("callto:john_smith"),
                                        QStringLiteral("callto:(0)6_39_98_12_34")}));
    // Five characters or fewer are no identifier: with no mode ticked the settings are offered.
    MessageRecorder recorder(ReponseNon);
    // The softphone is still marked as running, so it is the length that rules this text out.
    EXPECT_FALSE(ComposerNumero(QStringLiteral("abcde")));
    EXPECT_EQ(recorder.shown.size(), 1);
}

TEST_F(TelephonyTest, SoftphoneIsSeenByItsProcess)
{
    TelephonyHooks h = telephonyHooks();
    // Without the hook, softphoneRunning looks at the real processes, so the first check below
    // needs a machine on which no such softphone runs.
    h.softphoneRunning = nullptr;
    setTelephonyHooks(h);
    EXPECT_FALSE(softphoneRunning());
    const QString copy = test::freshFolder(QStringLiteral("bin")) + QStringLiteral("/skypeforlinux");
    // A process is recognised by its program name, so a copy of sleep under that name is enough to
    // play the softphone.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    QProcess p;
    p.start(copy, {QStringLiteral("20")});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(softphoneRunning());
    p.kill();
    // Collects the ended child. Until then it could stay in the process table as a zombie and
    // still be found by name.
    p.waitForFinished();
    EXPECT_FALSE(softphoneRunning());
}

TEST_F(TelephonyTest, NoModeOffersTheTelephonySettings)
{
    {
        MessageRecorder recorder(ReponseOui);
        // Even when the settings page is opened the result is false, since this number was not
        // dialled.
        EXPECT_FALSE(ComposerNumero(QStringLiteral("0639981234")));
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].texte, QStringLiteral("Vous n'avez pas configuré le numéroteur téléphonique. "
                                                          "Souhaitez vous le faire maintenant ?"));
        EXPECT_EQ(recorder.shown[0].boutons, 4);
        EXPECT_EQ(pages, QList<int>{5});
    }
    MessageRecorder recorder(ReponseNon);
    EXPECT_FALSE(ComposerNumero(QStringLiteral("0639981234")));
    // Still the single entry from the first part: answering no opened no page.
    EXPECT_EQ(pages, QList<int>{5});
}

TEST_F(TelephonyTest, DesktopDialerAndSoftphoneGetAddresses)
{
    UrlCatcher urls;
    state().setSetting(QStringLiteral("Numeroteur"), QStringLiteral("1"));
    // The value is trimmed and put before the number, so 0 and 0639981234 give tel:00639981234.
    state().setSetting(QStringLiteral("PourSortir"), QStringLiteral(" 0 "));
    EXPECT_TRUE(ComposerNumero(QStringLiteral("06 39 98 12 34")));
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("tel:00639981234")});

    urls.opened.clear();
    // PourSortir keeps its value, yet the skype: address expected below is the formatted number
    // without that prefix.
    state().setSetting(QStringLiteral("Numeroteur"), QStringLiteral("0"));
    state().setSetting(QStringLiteral("UtiliserSkype"), QStringLiteral("1"));
    softphone = false;
    EXPECT_FALSE(ComposerNumero(QStringLiteral("06 39 98 12 34")));  // no softphone running
    softphone = true;
    EXPECT_TRUE(ComposerNumero(QStringLiteral("06 39 98 12 34")));
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("skype:")
                                       + FormaterTelephone(QStringLiteral("06 39 98 12 34"), PhoneNormal2)});
}

TEST_F(TelephonyTest, SoftphoneCommandGetsTheNumberAsAnArgumentNeverThroughAShell)
{
    const QString program = argumentWriter();
    const QString folder = test::freshFolder(QStringLiteral("out"));
    const QString out = folder + QStringLiteral("/args.txt");
    const QString redirected = folder + QStringLiteral("/redirected.txt");
    state().setSetting(QStringLiteral("UtiliserXLite"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("LDCommande"),
                       program + QStringLiteral(" ") + out + QStringLiteral(" --call #numero# \"sip:#numero#@pbx\" > ")
                           + redirected);
    MessageRecorder recorder;
    // If a shell ran the command, the semicolon would end it and touch would create the file
    // pwned, whose absence is checked below.
    const QString typed = QStringLiteral("06 39 98 12 34; touch ") + folder + QStringLiteral("/pwned");
    EXPECT_TRUE(ComposerNumero(typed));
    // Computed and not spelled out, because typed also holds the folder's path, and digits in that
    // path may go through the formatter too.
    const QString digits =
        FormaterTelephone(typed, PhoneNormal2).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // The quoted part arrives as one argument without its quotes, both #numero# marks are
    // replaced, and ">" is passed on as plain text. Waiting here first makes the two absence
    // checks below run after the program has written its output.
    EXPECT_EQ(waitForFile(out), QStringLiteral("--call\n%1\nsip:%1@pbx\n>\n%2\n").arg(digits, redirected));
    EXPECT_FALSE(QFile::exists(redirected));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST_F(TelephonyTest, FailedSoftphoneCommandGivesFalseEvenAfterAnotherMode)
{
    UrlCatcher urls;
    state().setSetting(QStringLiteral("Numeroteur"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("UtiliserXLite"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("LDCommande"), QStringLiteral("/nonexistent/softphone #numero#"));
    MessageRecorder recorder;
    // Both modes are tried: the desktop still gets its address, as counted below, but the failed
    // command makes the whole result false.
    EXPECT_FALSE(ComposerNumero(QStringLiteral("0639981234")));
    EXPECT_EQ(urls.opened.size(), 1);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].texte.startsWith(QStringLiteral("Erreur lors du lancement de la commande ")));
    EXPECT_TRUE(recorder.shown[0].texte.contains(QStringLiteral("/nonexistent/softphone")));
}

// ---------------------------------------------------------------- incoming calls

TEST_F(TelephonyTest, RingWithoutNumberShowsAHiddenNumber)
{
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 20)));
    EXPECT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    EXPECT_EQ(popupDe, QStringLiteral("Téléphone : Appel externe"));
    EXPECT_EQ(popupContenu, QStringLiteral("Appel externe \r\nNuméro masqué"));
    EXPECT_TRUE(store->messages.isEmpty());
}

TEST_F(TelephonyTest, KnownCallerIsRecordedOncePerDayAndFiresTheTrigger)
{
    state().setSetting(QStringLiteral("MajTel"), QStringLiteral("1"));
    store->contacts = {{martin(), QStringLiteral("0199001234"), QStringLiteral("0639981234")}};
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 20)));
    const QString data = QStringLiteral("RING\r\n\r\nDATE=0305\r\nTIME=1015\r\nNMBR=0639981234\r\nNAME=O\r\n");
    ASSERT_TRUE(traiterAppelEntrant(data));

    const QString contenu = QStringLiteral("De Martin Paul\r\n\r\nTéléphone : 0639981234\r\nSociété   : Acme\r\n"
                                           "Fonction  : Directeur\r\n\r\n");
    EXPECT_EQ(popupContenu, contenu);
    // The lookup uses the last nine digits, so 0639981234 is searched as 639981234, which would
    // also fit a number stored as +33639981234.
    EXPECT_EQ(store->suffixes, QStringList{QStringLiteral("639981234")});
    ASSERT_EQ(store->events.size(), 1);
    EXPECT_EQ(store->events[0].numSoc, 12);
    // Exact equality holds because the clock is fixed and does not move between the call and this
    // check.
    EXPECT_EQ(store->events[0].at, Clock::now());
    EXPECT_EQ(store->events[0].detail, QStringLiteral("Réception appel téléphonique \r\n") + contenu);
    EXPECT_EQ(triggers, QStringList{QStringLiteral("2 [] 12 5")});
    ASSERT_EQ(store->messages.size(), 1);
    const CallMessage& m = store->messages[0];
    EXPECT_EQ(m.sujet, QStringLiteral("Appel de Martin Paul"));
    EXPECT_EQ(m.nomExpediteur, QStringLiteral("Appel téléphonique"));
    EXPECT_EQ(m.nomDestinataire, QStringLiteral("Sophie"));
    EXPECT_EQ(m.contenu, QStringLiteral("Appel téléphonique \r\n\r\n") + data);
    EXPECT_EQ(m.dateHeure, Clock::now());
    EXPECT_TRUE(announced.isEmpty());  // "InformerTel" off

    // A second call from the same company later that day: no second event, but the trigger
    // and the message again.
    Clock::advance(3 * 3600 * 1000);
    // It is now 13:15:20 on the same day. This is the contact's other number, but it leads to the
    // same company 12, whose event of the day is already there.
    ASSERT_TRUE(traiterAppelEntrant(QStringLiteral("NMBR=0199001234\r\n")));
    EXPECT_EQ(store->events.size(), 1);
    EXPECT_EQ(triggers.size(), 2);
    EXPECT_EQ(store->messages.size(), 2);
}

TEST_F(TelephonyTest, UnknownNumberAndOutOfAreaLines)
{
    state().setSetting(QStringLiteral("MajTel"), QStringLiteral("1"));
    // Stored with spaces in its last nine characters: the poll does not find it.
    store->contacts = {{martin(), QString(), QStringLiteral("06 39 98 12 34")}};
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 20)));
    const QString data = QStringLiteral("NMBR=0639981234\r\n");
    ASSERT_TRUE(traiterAppelEntrant(data));
    const QString shown = FormaterTelephone(QStringLiteral("0639981234"), PhoneDisplay);
    EXPECT_EQ(popupContenu, QStringLiteral("Appel du : ") + shown
                                + QStringLiteral("\r\nNuméro non répertorié dans la base\r\n\r\n") + data);
    ASSERT_EQ(store->messages.size(), 1);
    EXPECT_EQ(store->messages[0].sujet, QStringLiteral("Appel du ") + shown);
    // Events and triggers carry a company number, which an unknown caller does not give; the
    // message above is stored all the same.
    EXPECT_TRUE(store->events.isEmpty());
    EXPECT_TRUE(triggers.isEmpty());

    // Moves on to 10:16:20, so the next call is not judged within the minute of the one before.
    Clock::advance(60 * 1000);
    // Emptied so that the checks below concern the following calls alone.
    store->suffixes.clear();
    ASSERT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\nNMBR=OUT OF AREA\r\n")));
    EXPECT_EQ(popupContenu, QStringLiteral("\r\n"));  // an empty line, nothing looked up
    EXPECT_TRUE(store->suffixes.isEmpty());
    EXPECT_EQ(store->messages.size(), 1);

    // Without "MajTel" the number shows and nothing is looked up or written.
    state().setSetting(QStringLiteral("MajTel"), QStringLiteral("0"));
    Clock::advance(60 * 1000);
    ASSERT_TRUE(traiterAppelEntrant(QStringLiteral("NMBR=0611223344\r\n")));
    EXPECT_EQ(popupContenu, QStringLiteral("0611223344\r\n"));
    EXPECT_TRUE(store->suffixes.isEmpty());
    EXPECT_EQ(store->messages.size(), 1);
}

TEST_F(TelephonyTest, RepeatsAreDroppedWithinTheSameMinuteOnly)
{
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 20)));
    ASSERT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    Clock::advance(30 * 1000);  // 10:15:50, same minute
    EXPECT_FALSE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    // Exactly one hour later: the same minute of the clock, but a new call.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(11, 15, 20)));
    EXPECT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    // And one day later.
    Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(11, 15, 5)));
    EXPECT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    // A bare answer of the modem, or a popup already shown: dropped.
    Clock::advance(60 * 1000);
    // The clock is at 11:16:05, a new minute, so these three calls are dropped for their content
    // or for the visible popup and not as repeats.
    EXPECT_FALSE(traiterAppelEntrant(QStringLiteral("\r\nOK\r\n")));
    EXPECT_FALSE(traiterAppelEntrant(QStringLiteral("ATZ\r\n")));
    popupOnScreen = true;
    EXPECT_FALSE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    // The popups of 10:15:20, 11:15:20 and the next day at 11:15:05; the dropped calls showed
    // none.
    EXPECT_EQ(popups, 3);
}

TEST_F(TelephonyTest, DatabaseFailureEndsThePollAndTheNextStartsAfresh)
{
    state().setSetting(QStringLiteral("MajTel"), QStringLiteral("1"));
    store->contacts = {{martin(), QString(), QStringLiteral("0639981234")}};
    store->fail = true;
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 20)));
    // The number is shown before the lookup, so the failure cannot hold the popup back; it stops
    // what follows, and the trigger does not fire.
    EXPECT_FALSE(traiterAppelEntrant(QStringLiteral("NMBR=0639981234\r\n")));
    EXPECT_EQ(popupContenu, QStringLiteral("0639981234\r\n"));  // the popup keeps what it shows
    EXPECT_TRUE(triggers.isEmpty());
    store->fail = false;
    // The next call carries the same data, so it needs a new minute to pass the repeat filter.
    Clock::advance(60 * 1000);
    EXPECT_TRUE(traiterAppelEntrant(QStringLiteral("NMBR=0639981234\r\n")));
    EXPECT_EQ(triggers.size(), 1);
}

TEST_F(TelephonyTest, CallIsAnnouncedToTheOtherWorkstationsWhenAsked)
{
    state().setSetting(QStringLiteral("InformerTel"), QStringLiteral("1"));
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 20)));
    ASSERT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\nNMBR=0639981234\r\n")));
    EXPECT_EQ(announced, QStringList{QStringLiteral("! Appel téléphonique : 0639981234 ")});
    Clock::advance(60 * 1000);
    ASSERT_TRUE(traiterAppelEntrant(QStringLiteral("RING\r\n")));
    EXPECT_EQ(announced.size(), 1);  // no number, no notice
}

TEST_F(TelephonyTest, EffacerInfoClearsTheSplashOrTheFooter)
{
    QStringList footer;
    auto previous = setFooterHandler([&footer](const QString& t) { footer << t; });
    // This field decides where the empty text goes: to the splash hook while it is true, to the
    // footer handler otherwise.
    state().setField(QStringLiteral("Accueil.Visible"), true);
    EffacerInfo();
    // A list holding one empty string is not an empty list, so this shows exactly one clearing
    // call.
    EXPECT_EQ(splash, QStringList{QString()});
    EXPECT_TRUE(footer.isEmpty());
    state().setField(QStringLiteral("Accueil.Visible"), false);
    EffacerInfo();
    EXPECT_EQ(footer, QStringList{QString()});
    // The handler writes into the local list footer, so the former one must be back before this
    // function returns.
    setFooterHandler(std::move(previous));
}

