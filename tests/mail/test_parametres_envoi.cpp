// The send test of the settings window's account page through the mail engine and the test
// SMTP receiver: the message goes to the user's own address and the report ends "CR = 0".
#include <QDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "mail/EnvoyerEmail.h"
#include "shared/MessageBox.h"
#include "users/EditionParametres.h"
#include "users/ParametresHooks.h"

using namespace orv;
using namespace orv::test;

namespace {

QString envSmtp(const char* nom) { return qEnvironmentVariable(nom); }

class EnvoiParametres : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (envSmtp("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
            GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
        ProgramState& st = state();
        st.setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        st.setSetting(QStringLiteral("SMTP"), envSmtp("ORV_TEST_SMTP_HOST"));
        st.setSetting(QStringLiteral("PorSMTP"), envSmtp("ORV_TEST_SMTP_STARTTLS_PORT"));
        st.setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
        st.setSetting(QStringLiteral("CertificatsAC"), envSmtp("ORV_TEST_CA_FILE"));
        st.setSetting(QStringLiteral("CodeUtilisateurOut"), envSmtp("ORV_TEST_SMTP_USER"));
        st.setSetting(QStringLiteral("MotDePasseOut"), envSmtp("ORV_TEST_SMTP_PASSWORD"));
        st.setSetting(QStringLiteral("CDOAuth"), QStringLiteral("1"));
        parametresHooks().envoyerEmail = [](const QString& de, const QString& a, const QString& sujet,
                                            const QString& texte, const QString& html) {
            return EnvoyerEmail(de, a, QString(), QString(), sujet, texte, html, QString());
        };
    }
    void TearDown() override
    {
        parametresHooks() = ParametresHooks();
        MailEngineTest::TearDown();
    }
};

}

TEST_P(EnvoiParametres, SendTestReportsCrZero)
{
    const QString moi = QStringLiteral("essai-%1@exemple.test").arg(::getpid());
    const struct {
        QString smtp;
        bool envoye;
    } cas[] = {{envSmtp("ORV_TEST_SMTP_HOST"), true}, {QStringLiteral("127.0.0.1:1"), false}};
    for (const auto& c : cas) {
        state().setSetting(QStringLiteral("SMTP"), c.smtp);
        EditionParametres e;
        e.setTexte(QStringLiteral("MonEmail"), moi);
        MessageRecorder rec(ReponseOui);
        e.cliquer(QStringLiteral("testerEnvoi"));
        EXPECT_TRUE(e.visible(QStringLiteral("Text1")));
        EXPECT_EQ(e.texte(QStringLiteral("Text1")).endsWith(QStringLiteral("\r\nCR = 0")), c.envoye)
            << e.texte(QStringLiteral("Text1")).toStdString();
    }
    const QString recu = QDir(envSmtp("ORV_TEST_SMTP_MAILROOT")).filePath(moi.toLower() + QStringLiteral("/1.eml"));
    EXPECT_TRUE(QFile::exists(recu));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, EnvoiParametres, ::testing::Values(Engine::SQLite), engineParamName);
