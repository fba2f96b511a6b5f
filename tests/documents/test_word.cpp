/*
 * Checks how text is read from a word processor, using a fake in place of the real one. WordTest
 * installs the fake, the tests set its texts, shapes and running flag, and the applications and
 * documents it hands out read those values back when asked. Closes and quits are counted in the
 * fake itself, so the counts outlive the objects. The last test installs no fake and checks the
 * path where each step fails.
 */
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "documents/LectureWord.h"
#include "shared/Clock.h"
#include "shared/Logs.h"

using namespace orv;
using namespace orv::test;

namespace {

struct WordLog {
    int instancesQuit = 0;
    int documentsClosed = 0;
};

class FakeWord final : public WordAutomation {
public:
    QString header = QStringLiteral("En-tête");
    QString body = QStringLiteral("Corps");
    QString footer = QStringLiteral("Pied");
    QList<WordShape> shapes;
    bool running = false;
    WordLog log;

    std::unique_ptr<WordApplication> create() override { return std::make_unique<App>(*this); }
    std::unique_ptr<WordApplication> attach() override
    {
        // Null stands for no running instance to attach to.
        return running ? std::make_unique<App>(*this) : nullptr;
    }

private:
    // Documents and applications hold a reference to the fake, so it must outlive them.
    struct Doc final : WordDocument {
        explicit Doc(FakeWord& w) : w(w) {}
        FakeWord& w;
        void activate() override {}
        QString firstPageHeader() override { return w.header; }
        QList<WordShape> shapes() override { return w.shapes; }
        QString body() override { return w.body; }
        QString primaryFooter() override { return w.footer; }
        void closeWithoutSaving() override { ++w.log.documentsClosed; }
    };
    struct App final : WordApplication {
        explicit App(FakeWord& w) : w(w) {}
        FakeWord& w;
        void setDisplayAlerts(int) override {}
        std::unique_ptr<WordDocument> open(const QString&) override { return std::make_unique<Doc>(w); }
        void quit() override { ++w.log.instancesQuit; }
    };
};

// The text ends with a carriage return that the length includes: "bas" gives a length of 4.
WordShape textBox(float top, float left, const QString& text)
{
    return {WordTextBoxShape, top, left, text + u'\r', int(text.size()) + 1};
}

class WordTest : public DocTest {
protected:
    WordTest()
    {
        auto fake = std::make_unique<FakeWord>();
        // The raw pointer is taken before ownership moves away. It stays usable until the
        // destructor puts the previous automation back.
        word = fake.get();
        previous_ = setWordAutomation(std::move(fake));
    }
    ~WordTest() override { setWordAutomation(std::move(previous_)); }
    FakeWord* word = nullptr;

private:
    std::unique_ptr<WordAutomation> previous_;
};

}

TEST_F(WordTest, TextBoxesComeInReadingOrderBetweenHeaderAndBody)
{
    // The shape of type 1 is nearest the top, yet its text must not appear. The two boxes share
    // top 100, so left decides: 50 before 300.
    word->shapes = {textBox(100, 300, QStringLiteral("droite")), {1, 10, 10, QStringLiteral("image"), 6},
                    textBox(100, 50, QStringLiteral("gauche"))};
    EXPECT_EQ(LectureWord(QStringLiteral("cv.doc")),
              QStringLiteral("En-tête\r\n\r\ngauche\r\n\r\ndroite\r\nCorps\r\nPied"));

    // A higher box comes first whatever its left; two boxes at one place both come out.
    word->shapes = {textBox(200, 10, QStringLiteral("bas")), textBox(50, 400, QStringLiteral("haut")),
                    textBox(200, 10, QStringLiteral("bas bis"))};
    EXPECT_EQ(LectureWord(QStringLiteral("cv.doc")),
              QStringLiteral("En-tête\r\n\r\nhaut\r\n\r\nbas\r\n\r\nbas bis\r\nCorps\r\nPied"));
    // Two reads so far, each closing its document and quitting the instance it made.
    EXPECT_EQ(word->log.instancesQuit, 2);
    EXPECT_EQ(word->log.documentsClosed, 2);
}

TEST_F(WordTest, WithoutTextBoxesHeaderBodyAndFooterFollowEachOther)
{
    // No blank lines appear here: the empty line around boxes comes only with the boxes.
    EXPECT_EQ(LectureWord(QStringLiteral("cv.doc")), QStringLiteral("En-tête\r\nCorps\r\nPied"));
}

TEST_F(WordTest, ARunningInstanceCountsAsInstalledAndIsLeftRunning)
{
    EXPECT_TRUE(EstWordInstalle());
    EXPECT_EQ(word->log.instancesQuit, 1);  // a new instance was made and quit
    word->running = true;
    EXPECT_TRUE(WordOuvert());
    EXPECT_TRUE(EstWordInstalle());
    // Still 1: the instance that was attached to has not been quit.
    EXPECT_EQ(word->log.instancesQuit, 1);
}

TEST_F(DocTest, WithoutAWordProcessorEveryStepIsLoggedAndTheTextIsEmpty)
{
    // The log's name depends on the day, so the fixed clock makes the file removed here the one
    // written and read below.
    const FixedClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    // Entries left by an earlier run would spoil the count.
    QFile::remove(errorLogPath(QDate(2026, 3, 15)));
    EXPECT_FALSE(EstWordInstalle());
    EXPECT_FALSE(WordOuvert());
    EXPECT_FALSE(wordAvailable());
    EXPECT_EQ(LectureWord(QStringLiteral("cv.doc")), QString());
    const QString log = QString::fromLatin1(readAll(errorLogPath(QDate(2026, 3, 15))));
    // Create, alerts, open, header, shapes, body, footer, close, alerts, quit.
    EXPECT_EQ(log.count(QStringLiteral("Error in Lecture Doc")), 10);
}
