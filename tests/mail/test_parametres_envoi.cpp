// The send test of the settings window's account page through the mail engine and the test
// SMTP receiver: the message goes to the user's own address through the account as typed on
// the page; the report says "Message envoyé" only when the server took it, else why not.
#include <QDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "mail/EnvoyerEmail.h"
#include "mail/EvoyerSMTP.h"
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
        parametresHooks().testerEnvoi = [](const QString& de, const QString& a, const QString& sujet, const QString&,
                                           const QString& html) { return TesterEnvoiSMTP(de, a, sujet, html); };
    }
    void TearDown() override
    {
        parametresHooks() = ParametresHooks();
        MailEngineTest::TearDown();
    }
};

}

TEST_P(EnvoiParametres, SendTestReportsTheServersAnswerForTheAccountAsTyped)
{
    const QString moi = QStringLiteral("essai-%1@exemple.test").arg(::getpid());
    // The saved settings name another send mode and no server: the test still tries the
    // account typed on the page, and what it says is what the server did.
    state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("SMTP"), QString());
    const struct {
        const char* nom;
        QString smtp;
        QString port;
        QString destinataire;
        QString fin;  // how the report ends
    } cas[] = {
        {"accepted", envSmtp("ORV_TEST_SMTP_HOST"), envSmtp("ORV_TEST_SMTP_STARTTLS_PORT"), moi,
         QStringLiteral("\r\nMessage envoyé")},
        {"nothing listens", QStringLiteral("127.0.0.2"), QStringLiteral("1"), moi,
         QStringLiteral("Connexion impossible au serveur SMTP 127.0.0.2:1")},
        {"recipient refused", envSmtp("ORV_TEST_SMTP_HOST"), envSmtp("ORV_TEST_SMTP_PLAIN_PORT"),
         QStringLiteral("refuse@exemple.test"), QStringLiteral("550")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EditionParametres e;
        e.setTexte(QStringLiteral("SMTP"), c.smtp);
        e.setTexte(QStringLiteral("PorSMTP"), c.port);
        e.setEtat(QStringLiteral("UseSSL"), 0);
        e.setTexte(QStringLiteral("CodeUtilisateurOut"), envSmtp("ORV_TEST_SMTP_USER"));
        e.setTexte(QStringLiteral("MotDePasseOut"), envSmtp("ORV_TEST_SMTP_PASSWORD"));
        e.setTexte(QStringLiteral("CDOAuth"), QStringLiteral("1"));
        e.setTexte(QStringLiteral("MonEmail"), c.destinataire);
        MessageRecorder rec(ReponseOui);
        e.cliquer(QStringLiteral("testerEnvoi"));
        EXPECT_TRUE(e.visible(QStringLiteral("Text1")));
        const QString rapport = e.texte(QStringLiteral("Text1"));
        EXPECT_FALSE(rapport.contains(QStringLiteral("CR = 0"))) << rapport.toStdString();
        if (c.fin.contains(QStringLiteral("Message envoyé"))) {
            EXPECT_TRUE(rapport.endsWith(c.fin)) << rapport.toStdString();
        } else {
            EXPECT_FALSE(rapport.contains(QStringLiteral("Message envoyé"))) << rapport.toStdString();
            EXPECT_TRUE(rapport.contains(QStringLiteral("Echec de l'envoi : "))) << rapport.toStdString();
            EXPECT_TRUE(rapport.contains(c.fin)) << rapport.toStdString();
        }
        // The account tried stays the main window's for the rest of the run.
        EXPECT_EQ(state().setting(QStringLiteral("SMTP")), c.smtp);
    }
    const QString recu = QDir(envSmtp("ORV_TEST_SMTP_MAILROOT")).filePath(moi.toLower() + QStringLiteral("/1.eml"));
    EXPECT_TRUE(QFile::exists(recu));

    // Without the user's own address there is nobody to send the test to: said, nothing tried.
    EditionParametres e;
    e.setTexte(QStringLiteral("SMTP"), envSmtp("ORV_TEST_SMTP_HOST"));
    e.setTexte(QStringLiteral("MonEmail"), QString());
    e.cliquer(QStringLiteral("testerEnvoi"));
    EXPECT_TRUE(e.texte(QStringLiteral("Text1")).startsWith(QStringLiteral("Echec de l'envoi : ")));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, EnvoiParametres, ::testing::Values(Engine::SQLite), engineParamName);
