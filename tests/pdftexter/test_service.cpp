// The resident form of the extractor: requests in, exit codes out, over one pipe each way.
#include "Extractor.h"
#include "Service.h"
#include "QtText.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <string>

using namespace orv::pdftexter;
using orv::pdftexter::test::u;

// Works on the buffer alone, with no process: TakeRequest returns nothing while a request is
// incomplete, and once it is complete removes exactly its bytes and leaves the rest in place.
TEST(Service, RequestsAreTakenWholeWhateverTheirPieces)
{
    const std::string request = EncodeRequest({u("/tmp/dossier é"), u("cv.pdf"), u("cv.txt"), u("-Osmart")});
    std::string buffer;
    // Byte by byte: nothing comes out before the request's last byte.
    for (std::size_t i = 0; i + 1 < request.size(); ++i) {
        buffer.push_back(request[i]);
        ASSERT_FALSE(TakeRequest(buffer)) << i;
    }
    buffer.push_back(request.back());
    // A whole second request and the first three bytes of a third come in behind the first one's
    // last byte, as a single read from a pipe may deliver them.
    buffer += EncodeRequest({u("/tmp"), u("autre.pdf")}) + std::string("/tm", 3);
    const auto first = TakeRequest(buffer);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (TextList{u("/tmp/dossier é"), u("cv.pdf"), u("cv.txt"), u("-Osmart")}));
    const auto second = TakeRequest(buffer);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (TextList{u("/tmp"), u("autre.pdf")}));
    EXPECT_EQ(buffer, "/tm");
    EXPECT_FALSE(TakeRequest(buffer));
}

TEST(Service, TheProgramAnswersEachRequestInItsFolderAndEndsWithItsInput)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("service"));
    QFile::copy(orv::test::dataFile(QStringLiteral("pdf/two_columns.pdf")), folder + QStringLiteral("/cv.pdf"));
    QProcess process;
    process.start(QStringLiteral(PDFTEXTER_EXE), {QStringLiteral("--service")});
    ASSERT_TRUE(process.waitForStarted());
    // Waits up to ten seconds for more output until a whole line is there. On a timeout the loop
    // ends and readLine returns what there is, so a silent program fails the comparison instead of
    // hanging the test.
    const auto answer = [&] {
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return process.readLine();
    };
    const auto ask = [&](const TextList& fields) {
        const std::string request = EncodeRequest(fields);
        process.write(request.data(), qint64(request.size()));
        return answer();
    };
    // The greeting comes before any request. Reading it here keeps each later line paired with its
    // question.
    EXPECT_EQ(answer(), QByteArray(ServiceGreeting.data(), qsizetype(ServiceGreeting.size())));
    EXPECT_EQ(ask({u(folder), u("cv.pdf"), u("cv.txt"), u("-Osmart")}), "0\n");
    EXPECT_TRUE(QFile(folder + QStringLiteral("/cv.txt")).size() > 100);
    // A missing PDF answers 3 and a missing folder 2. Neither ends the program: the request after
    // them succeeds in the first folder again.
    EXPECT_EQ(ask({u(folder), u("absent.pdf"), u("x.txt")}), "3\n");
    EXPECT_EQ(ask({u(folder + QStringLiteral("/pas-de-dossier")), u("cv.pdf")}), "2\n");
    EXPECT_EQ(ask({u(folder), u("cv.pdf"), u("deux.txt")}), "0\n");
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/deux.txt")));

    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}
