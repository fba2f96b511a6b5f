// The modem is a pseudo-terminal pair made by socat: the program opens one end as its serial
// port, and a fake Hayes modem written here answers on the other end, inside the same event
// loop that the program's waits process.
#include "TestEnv.h"
#include "shared/Dialing.h"
#include "shared/MessageBox.h"
#include "shared/Modem.h"
#include "shared/ProgramState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The other end of the line: takes the commands as they come and answers each one.
class FakeModem {
public:
    // The answer to one command (without its line end); empty: silence.
    std::function<QByteArray(const QString&)> answer = [](const QString&) {
        return QByteArray("\r\nOK\r\n");
    };
    // Not owned, and null unless a test sets it.
    QStringList* log = nullptr;  // shared with other witnesses, to see the order of events
    // Commands in order of arrival, without their line ends, whether or not they were answered.
    QStringList received;

    bool open(const QString& path)
    {
        port_.setPortName(path);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        // The signal is delivered only while events are processed, so the fake answers during the
        // program's own waits or during pump(). The connection lasts no longer than port_, a
        // member of the object captured.
        QObject::connect(&port_, &QSerialPort::readyRead, [this] { take(); });
        return true;
    }
    void close() { port_.close(); }
    // Reports on its own (a ring, a caller's number).
    void send(const QByteArray& bytes)
    {
        port_.write(bytes);
        // Pushes the bytes out at once, without needing a turn of the event loop.
        port_.waitForBytesWritten(500);
    }

private:
    // Serial data arrives in arbitrary pieces, so bytes are gathered until a line end shows up.
    // One read may also hold several commands: "ATZ", a line end and "AT" yield one command and
    // leave "AT" for the next call.
    void take()
    {
        buffer_ += port_.readAll();
        for (qsizetype end; (end = buffer_.indexOf("\r\n")) >= 0;) {
            const QString command = QString::fromLatin1(buffer_.left(end));
            buffer_.remove(0, end + 2);
            received << command;
            // The prefix tells modem commands from the "url" entries when both go to one log.
            if (log)
                *log << QStringLiteral("modem ") + command;
            // The command is recorded before the answer is chosen, so silent modems leave a trace
            // too.
            const QByteArray reply = answer(command);
            if (!reply.isEmpty()) {
                port_.write(reply);
                port_.waitForBytesWritten(500);
            }
        }
    }

private:
    QSerialPort port_;
    // The start of a command whose line end has not come yet.
    QByteArray buffer_;
};

// Notes the addresses handed to the desktop in the shared log.
struct ModemUrlCatcher {
    explicit ModemUrlCatcher(QStringList* log)
    {
        // Starts from the hooks in place and changes one of them, so the others keep working as
        // they were.
        TelephonyHooks h = telephonyHooks();
        h.openAddress = [log](const QString& address) {
            *log << QStringLiteral("url ") + address;
            // Tells the caller that the address was opened, though nothing leaves the test.
            return true;
        };
        previous = setTelephonyHooks(h);
    }
    // Puts back the hooks found at construction, so hooks installed later must be undone before
    // this runs.
    ~ModemUrlCatcher() { setTelephonyHooks(previous); }
    TelephonyHooks previous;
};

// Keeps the event loop turning for about the given time, so that bytes still in the
// pseudo-terminal reach their reader. The short sleep keeps the loop from using a whole processor.
void pump(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Gives each test a new terminal pair, with the fake on one end and the program's port setting
// pointing to the other. The port itself is left closed: a test opens it, or lets the code under
// test do so.
class ModemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        ASSERT_FALSE(socat.isEmpty()) << "socat is needed (scripts/packages.txt)";
        const QString dir = test::freshFolder(QStringLiteral("pty"));
        device = dir + QStringLiteral("/modem");
        // Both ends are raw, so line ends pass through untranslated, and echo is off, so a side
        // does not read back its own bytes as if the other had sent them.
        const QString line = dir + QStringLiteral("/line");
        // Bounded in time whatever happens to the test.
        socat_.start(QStringLiteral("timeout"),
                     {QStringLiteral("60"), socat, QStringLiteral("pty,raw,echo=0,link=") + device,
                      QStringLiteral("pty,raw,echo=0,link=") + line});
        ASSERT_TRUE(socat_.waitForStarted(3000));
        QElapsedTimer t;
        t.start();
        // A started process has not necessarily created its links yet, so they are polled for up
        // to five seconds.
        while (!(QFileInfo::exists(device) && QFileInfo::exists(line)) && t.elapsed() < 5000)
            QThread::msleep(10);
        ASSERT_TRUE(QFileInfo::exists(device) && QFileInfo::exists(line)) << "socat made no pair";
        ASSERT_TRUE(fake.open(line));
        // The path goes in as the port setting itself, which accepts a device path as well as a
        // port number.
        state().setSetting(QStringLiteral("PortCOM"), device);
    }
    void TearDown() override
    {
        // The program's modem is shared by the tests, and an open port stays on its device, so
        // leaving it open would tie the next test to a dead terminal.
        modem().close();
        fake.close();
        socat_.terminate();
        // Asks politely first, then kills; the second wait lets the process end before its
        // QProcess is destroyed.
        if (!socat_.waitForFinished(2000)) {
            socat_.kill();
            socat_.waitForFinished(2000);
        }
        state().reset();
    }

    QString device;
    FakeModem fake;
    QProcess socat_;
};

}

TEST(Modem, DeviceOfThePortSetting)
{
    // A number counts ports from 1 while the devices count from 0, so "3" gives ttyS2; surrounding
    // spaces are ignored. A device path is kept as it is. Zero, negative numbers, empty text and
    // Windows names such as COM3 give no device.
    const struct {
        const char* setting;
        const char* device;
    } cases[] = {{"3", "/dev/ttyS2"}, {"1", "/dev/ttyS0"}, {" 4 ", "/dev/ttyS3"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/ttyACM1", "/dev/ttyACM1"},
                 {"0", ""}, {"", ""}, {"COM3", ""}, {"-2", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(modemDevice(QString::fromLatin1(c.setting)), QString::fromLatin1(c.device)) << c.setting;
}

TEST_F(ModemTest, CommandWaitsForOk)
{
    ASSERT_TRUE(openModemPort());
    EXPECT_EQ(modem().device(), device);
    EXPECT_TRUE(CommandeModem(QStringLiteral("ATZ")));
    // Nothing but the command itself was sent: opening the port sends nothing of its own.
    EXPECT_EQ(fake.received, QStringList{QStringLiteral("ATZ")});

    // A refusal has to come back as false, and within a bounded time.
    fake.answer = [](const QString&) { return QByteArray("\r\nERROR\r\n"); };
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(CommandeModem(QStringLiteral("AT#CID=1")));
    EXPECT_LT(t.elapsed(), 2000);  // about ten reads 20 ms apart

    // Silence also ends in false, so callers cannot tell it from a refusal.
    fake.answer = [](const QString&) { return QByteArray(); };
    EXPECT_FALSE(CommandeModem(QStringLiteral("AT")));

    modem().close();
    EXPECT_FALSE(CommandeModem(QStringLiteral("ATZ")));  // a closed port is no answer
}

TEST_F(ModemTest, OpenPortStaysOnItsDevice)
{
    ASSERT_TRUE(openModemPort());
    // A changed setting does not move a port that is already open: the call succeeds and the old
    // device stays. The new one can only count after a close.
    state().setSetting(QStringLiteral("PortCOM"), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_TRUE(openModemPort());
    EXPECT_EQ(modem().device(), device);
}

TEST_F(ModemTest, InitialisationStopsAtTheFirstCallerIdCommandAccepted)
{
    // The fake's default answer accepts everything, so the reset and one caller identification
    // command are enough, and the port stays open to listen for calls.
    InitialiserModem();
    EXPECT_EQ(fake.received, (QStringList{QStringLiteral("ATZ"), QStringLiteral("AT#CID=1")}));
    EXPECT_TRUE(modem().isOpen());
}

TEST_F(ModemTest, InitialisationTriesEveryCommandOnAModemAnsweringOnlyAtz)
{
    // The reset must succeed here, otherwise the caller identification commands would not be tried
    // at all.
    fake.answer = [](const QString& c) {
        return c == QLatin1String("ATZ") ? QByteArray("\r\nOK\r\n") : QByteArray("\r\nERROR\r\n");
    };
    InitialiserModem();
    QStringList expected{QStringLiteral("ATZ")};
    // Built from the program's own list, so the test follows it in content and order.
    for (const char* c : CallerIdCommands)
        expected << QLatin1String(c);
    EXPECT_EQ(fake.received, expected);
}

TEST_F(ModemTest, InitialisationFindsTheCommandTheModemKnows)
{
    fake.answer = [](const QString& c) {
        return c == QLatin1String("ATZ") || c == QLatin1String("AT+VCID=1") ? QByteArray("\r\nOK\r\n")
                                                                             : QByteArray("\r\nERROR\r\n");
    };
    InitialiserModem();
    // Relies on AT+VCID=1 being second in CallerIdCommands; a command inserted before it changes
    // this expectation.
    EXPECT_EQ(fake.received,
              (QStringList{QStringLiteral("ATZ"), QStringLiteral("AT#CID=1"), QStringLiteral("AT+VCID=1")}));
}

TEST_F(ModemTest, InitialisationEndsWhenTheResetIsNotAnswered)
{
    // With no answer to the reset, the modem is taken as absent and no caller identification
    // command follows.
    fake.answer = [](const QString&) { return QByteArray(); };
    InitialiserModem();
    EXPECT_EQ(fake.received, QStringList{QStringLiteral("ATZ")});
}

TEST_F(ModemTest, FixedLineDialsThePrefixFirstThenTheNumberBeforeTheSoftphone)
{
    QStringList log;
    fake.log = &log;
    ModemUrlCatcher urls(&log);
    // Copied after the catcher is in place, so its openAddress is kept and only the softphone
    // check is added.
    TelephonyHooks hooks = telephonyHooks();
    hooks.softphoneRunning = [] { return true; };
    TelephonyHooks previous = setTelephonyHooks(hooks);
    // With the fixed line and the softphone both enabled, the number goes to both, and the shared
    // log shows in which order.
    state().setSetting(QStringLiteral("UtiliserFixe"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("UtiliserSkype"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("PourSortir"), QStringLiteral("0"));

    EXPECT_TRUE(ComposerNumero(QStringLiteral("06 39 98 12 34")));
    // Dialing may return before the fake has read the last command, so the events get time to
    // arrive.
    pump(50);
    // Stops here on a wrong count, since the next lines index the list.
    ASSERT_EQ(log.size(), 3);
    // The outside line prefix goes out as a command of its own, before the number, whose spaces
    // are dropped.
    EXPECT_EQ(log[0], QStringLiteral("modem ATDT 0;"));
    EXPECT_EQ(log[1], QStringLiteral("modem ATDT 0639981234;"));
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("url skype:")));
    EXPECT_TRUE(modem().isOpen());
    setTelephonyHooks(previous);
}

TEST_F(ModemTest, FixedLineDialsEvenWithoutAnswer)
{
    fake.answer = [](const QString&) { return QByteArray(); };
    state().setSetting(QStringLiteral("UtiliserFixe"), QStringLiteral("1"));
    // The line break is removed from the prefix, so ATH stays part of the dial string instead of
    // hanging up as a separate command.
    state().setSetting(QStringLiteral("PourSortir"), QStringLiteral("0\r\nATH"));  // no second command
    // True without any reply: the result of dialing does not depend on the modem's OK. The port
    // was not opened beforehand either; dialing opens it.
    EXPECT_TRUE(ComposerNumero(QStringLiteral("0639981234")));
    pump(50);
    EXPECT_EQ(fake.received, (QStringList{QStringLiteral("ATDT 0ATH;"), QStringLiteral("ATDT 0639981234;")}));
}

TEST_F(ModemTest, DesktopDialerTakesTheLineFromTheModem)
{
    QStringList log;
    ModemUrlCatcher urls(&log);
    // Opened on purpose, so that the check below shows dialing closing it.
    ASSERT_TRUE(openModemPort());
    state().setSetting(QStringLiteral("Numeroteur"), QStringLiteral("1"));
    EXPECT_TRUE(ComposerNumero(QStringLiteral("0639981234")));
    EXPECT_FALSE(modem().isOpen());
    // The number goes to the desktop as a tel: address, and only there.
    EXPECT_EQ(log, QStringList{QStringLiteral("url tel:0639981234")});
}

TEST_F(ModemTest, PollReadsTheCallersNumber)
{
    QString contenu;
    TelephonyHooks hooks;
    hooks.popupVisible = [] { return false; };
    // Captures a local by reference, so these hooks must be replaced before the test returns.
    hooks.showPopup = [&contenu](const QString&, const QString& c) { contenu = c; };
    TelephonyHooks previous = setTelephonyHooks(hooks);
    oublierDernierAppel();
    ASSERT_TRUE(openModemPort());

    fake.send("RING\r\n\r\nNMBR=0639981234\r\n");
    // Lets the bytes cross the terminal pair and reach the modem's input before the first poll.
    pump(100);
    // Caller identification off: the data waits.
    LireAppelEntrant();
    EXPECT_TRUE(contenu.isEmpty());
    // The poll leaves the bytes unread, so the same call can still be shown once the setting is
    // on.
    EXPECT_GT(modem().bytesWaiting(), 0);

    state().setSetting(QStringLiteral("PresentationNumero"), QStringLiteral("1"));
    LireAppelEntrant();
    // The text shown is what follows NMBR=, line end included; the RING before it is dropped.
    EXPECT_EQ(contenu, QStringLiteral("0639981234\r\n"));
    // This poll consumes the input, so a second one cannot announce the same call again.
    EXPECT_EQ(modem().bytesWaiting(), 0);
    contenu.clear();
    LireAppelEntrant();  // nothing waiting: nothing happens
    EXPECT_TRUE(contenu.isEmpty());

    setTelephonyHooks(previous);
    oublierDernierAppel();
}

