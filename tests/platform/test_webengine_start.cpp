// The browser engine's start: quiet on the terminal unless the user asked for its logging, and
// without Chromium's sandbox only for a run as root, never twice the same flag.
#include "platform/ui/WebEngineStart.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace orv;

namespace {

// The environment the engine reads, put back after each case.
class DemarrageMoteur : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* v : kVariables)
            avant_.push_back({v, qEnvironmentVariableIsSet(v), qgetenv(v)});
    }
    void TearDown() override
    {
        for (const auto& v : avant_)
            v.present ? void(qputenv(v.nom, v.valeur)) : void(qunsetenv(v.nom));
        QLoggingCategory::setFilterRules(QString());
    }
    static constexpr const char* kVariables[] = {"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"};
    struct Variable {
        const char* nom;
        bool present;
        QByteArray valeur;
    };
    std::vector<Variable> avant_;
};

}

TEST_F(DemarrageMoteur, QuietUnlessTheUserAskedForTheEnginesLogging)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* flags;          // the user's QTWEBENGINE_CHROMIUM_FLAGS, null when unset
        bool sansBacASable;         // QTWEBENGINE_DISABLE_SANDBOX set by the user
        const char* attendu;        // the flags the engine then reads
        const char* attenduRoot;
    } cas[] = {
        {nullptr, false, "--disable-logging --log-level=3", "--no-sandbox --disable-logging --log-level=3"},
        {"--enable-logging --v=1", false, "--enable-logging --v=1", "--enable-logging --v=1 --no-sandbox"},
        {"--log-level=0", false, "--log-level=0", "--log-level=0 --no-sandbox"},
        {"--no-sandbox", false, "--no-sandbox --disable-logging --log-level=3", "--no-sandbox --disable-logging --log-level=3"},
        {nullptr, true, "--disable-logging --log-level=3", "--disable-logging --log-level=3"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.flags ? c.flags : "(unset)");
        c.flags ? void(qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.flags)) : void(qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
        c.sansBacASable ? void(qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1")) : void(qunsetenv("QTWEBENGINE_DISABLE_SANDBOX"));
        platform::prepareWebEngineStart();
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray(root ? c.attenduRoot : c.attendu));
        // A second view's start adds nothing.
        platform::prepareWebEngineStart();
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray(root ? c.attenduRoot : c.attendu));
    }
    QLoggingCategory rapport("qt.webenginecontext");
    EXPECT_FALSE(rapport.isInfoEnabled()) << "the engine's start-up report reaches the terminal";
    EXPECT_FALSE(rapport.isDebugEnabled());
    EXPECT_TRUE(QLoggingCategory("orv.autre").isWarningEnabled()) << "other categories keep their messages";
}
