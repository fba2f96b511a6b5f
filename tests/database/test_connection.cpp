// The MySQL connection text and the workstation's connection file.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "TestEnv.h"
#include "database/ConnectionFile.h"
#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// Eight pieces between semicolons, counting the leading "ODBC". The expected values below depend
// on this order, because the first items are read by position.
const QString withPort = QStringLiteral(
    "ODBC;DRIVER=MySQL ODBC 5.1 Driver;SERVER=srv;PORT=3307;DATABASE=base;UID=u;PWD=s3cr=t;"
    "OPTION=18451");
// The same text one piece shorter: from DATABASE on, each item stands one place earlier than in
// the port layout.
const QString withoutPort = QStringLiteral(
    "ODBC;DRIVER=MySQL ODBC 5.1 Driver;SERVER=srv;DATABASE=base;UID=u;PWD=s3cr=t;OPTION=18451");

// The items a text gives, in one fixed order, the empty ones left out.
QString itemsRead(const QString& text, bool* ok)
{
    // A fresh structure for each call, so an item left over from an earlier text cannot appear in
    // the result.
    MySqlConnectionText c;
    *ok = parseConnectionText(text, &c);
    // The list order, not the text's, decides the output: NO_TLS_1_1 written before NO_TLS_1_0
    // still comes out after it. The pointers refer to the local structure and are used before it
    // goes out of scope.
    const std::pair<const char*, const QString*> items[] = {
        {"driver", &c.driver},       {"server", &c.host},          {"port", &c.port},
        {"uid", &c.user},            {"pwd", &c.password},         {"database", &c.database},
        {"option", &c.option},       {"dsn", &c.dsn},              {"sslca", &c.sslCa},
        {"sslcapath", &c.sslCaPath}, {"sslcert", &c.sslCert},      {"sslcipher", &c.sslCipher},
        {"sslkey", &c.sslKey},       {"rsakey", &c.rsaKey},        {"sslmode", &c.sslMode},
        {"sslverify", &c.sslVerify}, {"no_tls_1_0", &c.noTls10},   {"no_tls_1_1", &c.noTls11},
        {"no_tls_1_2", &c.noTls12},
    };
    QStringList out;
    for (const auto& [key, v] : items)
        if (!v->isEmpty())
            out << QString::fromLatin1(key) + u'=' + *v;
    return out.join(u';');
}

}

TEST(ConnectionText, BothLayoutsAndTheFurtherItems)
{
    struct Case {
        QString text;
        QString expected;
    };
    // The expected text is cut in two where the port goes, so that both layouts can share the
    // halves.
    const QString head = QStringLiteral("driver=MySQL ODBC 5.1 Driver;server=srv");
    const QString tail = QStringLiteral(";uid=u;pwd=s3cr=t;database=base;option=18451");
    // In the last case the pieces are taken by place under the port layout: "base" becomes the
    // port, "u" the database, "p" the user and "3" the password. The eighth piece, SSLCA, is used
    // up as the option, which is why no sslca item is expected.
    const Case cases[] = {
        {withPort, head + QStringLiteral(";port=3307") + tail},
        {withoutPort, head + tail},
        {withPort + QStringLiteral(";SSLMODE=REQUIRED"),
         head + QStringLiteral(";port=3307") + tail + QStringLiteral(";sslmode=REQUIRED")},
        {withoutPort + QStringLiteral(";SSLVERIFY=0"), head + tail + QStringLiteral(";sslverify=0")},
        // Keys are read as the settings page writes them, in capitals.
        {withoutPort + QStringLiteral(";sslmode=REQUIRED"), head + tail},
        {withoutPort + QStringLiteral(";SSLVERIFY=1;NO_TLS_1_1=1;NO_TLS_1_0=0"),
         head + tail + QStringLiteral(";sslverify=1;no_tls_1_0=0;no_tls_1_1=1")},
        // Every further item, written in the settings page's order; the folder of authorities
        // is not taken for the authority file its key begins with.
        {withoutPort
             + QStringLiteral(";DSN=ma_source;SSLCA=/c/ca.pem;SSLCAPATH=/c;SSLCERT=/c/cert.pem;"
                              "SSLCIPHER=AES256;SSLKEY=/c/key.pem;RSAKEY=/c/rsa.pem;SSLMODE=VERIFY_CA;"
                              "SSLVERIFY=1;NO_TLS_1_0=1;NO_TLS_1_1=1;NO_TLS_1_2=1"),
         head + tail
             + QStringLiteral(";dsn=ma_source;sslca=/c/ca.pem;sslcapath=/c;sslcert=/c/cert.pem;"
                              "sslcipher=AES256;sslkey=/c/key.pem;rsakey=/c/rsa.pem;"
                              "sslmode=VERIFY_CA;sslverify=1;no_tls_1_0=1;no_tls_1_1=1;"
                              "no_tls_1_2=1")},
        // The later of two items of the same key counts.
        {withoutPort + QStringLiteral(";SSLMODE=PREFERRED;SSLMODE=REQUIRED"),
         head + tail + QStringLiteral(";sslmode=REQUIRED")},
        // "PORT=" inside a path puts the text in the port layout: items read shifted by one.
        {QStringLiteral("ODBC;DRIVER=d;SERVER=srv;DATABASE=base;UID=u;PWD=p;OPTION=3;"
                        "SSLCA=/etc/PORT=/ca.pem"),
         QStringLiteral("driver=d;server=srv;port=base;uid=p;pwd=3;database=u;"
                        "option=/etc/PORT=/ca.pem")},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(itemsRead(c.text, &ok), c.expected) << c.text.toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(ConnectionText, TooFewItemsIsAnError)
{
    // Starts as true so that the false expected below can only come from the parser.
    bool ok = true;
    // Six pieces, one short of the seven the layout without a port needs. The empty result also
    // shows that a refused text leaves no item filled in.
    EXPECT_TRUE(itemsRead(QStringLiteral("ODBC;DRIVER=d;SERVER=s;DATABASE=b;UID=u;PWD=p"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    MySqlConnectionText c;
    QString why;
    // Seven pieces would be enough without a port, but "PORT=" selects the longer layout, which
    // needs eight.
    EXPECT_FALSE(parseConnectionText(QStringLiteral("ODBC;DRIVER=d;SERVER=s;PORT=1;DATABASE=b;UID=u;PWD=p"),
                                     &c, &why));
    EXPECT_FALSE(why.isEmpty());
    // The structure from the refused parse can be used again, and the reason argument may be left
    // out.
    EXPECT_TRUE(parseConnectionText(withoutPort, &c));
}

TEST(ConnectionText, ClientOptionsFromTheText)
{
    MySqlConnectionText c;
    ASSERT_TRUE(parseConnectionText(withPort + QStringLiteral(";SSLCA=/c/ca.pem;SSLMODE=REQUIRED"), &c));
    MySqlTarget t = mySqlTargetFrom(c);
    EXPECT_EQ(t.host, QStringLiteral("srv"));
    EXPECT_EQ(t.port, 3307);
    EXPECT_EQ(t.database, QStringLiteral("base"));
    EXPECT_EQ(t.user, QStringLiteral("u"));
    EXPECT_EQ(t.password, QStringLiteral("s3cr=t"));  // the value after the first "="
    EXPECT_EQ(t.sslCa, QStringLiteral("/c/ca.pem"));
    EXPECT_TRUE(t.requireTls);

    // DISABLED wins over the authority file: the text names one, yet the target gets neither the
    // file nor the TLS requirement.
    ASSERT_TRUE(parseConnectionText(withoutPort + QStringLiteral(";SSLCA=/c/ca.pem;SSLMODE=DISABLED"), &c));
    t = mySqlTargetFrom(c);
    // The same structure held port 3307 from the parse before, so 0 also shows that a new parse
    // does not keep the old port.
    EXPECT_EQ(t.port, 0);
    EXPECT_TRUE(t.sslCa.isEmpty());
    EXPECT_FALSE(t.requireTls);

    // No SSLMODE here: asking for verification is enough to require TLS.
    ASSERT_TRUE(parseConnectionText(withoutPort + QStringLiteral(";SSLVERIFY=1"), &c));
    EXPECT_TRUE(mySqlTargetFrom(c).requireTls);

    // The whole old password goes, including the part after its own "=", while the other items
    // keep their text and order.
    EXPECT_EQ(withConnectionPassword(withPort, QStringLiteral("clair")),
              QStringLiteral("ODBC;DRIVER=MySQL ODBC 5.1 Driver;SERVER=srv;PORT=3307;DATABASE=base;"
                             "UID=u;PWD=clair;OPTION=18451"));
}

namespace {

// These tests share the program state and one file at a fixed path, so both are cleared before and
// after each test; otherwise one test's connection would be read by the next.
class ConnectionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        // The folder must exist before writeFile can create the file in it.
        QDir().mkpath(platform::commonDataFolder());
        QFile::remove(connexionOdbcFilePath());
    }
    void TearDown() override
    {
        QFile::remove(connexionOdbcFilePath());
        // The reader is set through a free function and outlives the test that installed it, so it
        // is emptied here for the tests that follow.
        setProtectedSecretReader({});
        state().reset();
    }
    void writeFile(const QString& plain)
    {
        // The text goes through Brouiller because ChargerConnexionODBC expects the file in that
        // form. A failed ASSERT only leaves this helper; the calling test goes on.
        ASSERT_TRUE(EcrireFichier(connexionOdbcFilePath(), Brouiller(plain), 2));
    }
    QString connexion() const { return state().setting(QStringLiteral("ODBCconnexion")); }
    QString dsn() const { return state().fieldText(QStringLiteral("Principale.vMySQLSSLDSN")); }
};

}

TEST_F(ConnectionFile, NoFileChangesNothing)
{
    // Both places the loader writes to are filled first, so that "left alone" can be told from
    // "emptied".
    state().setSetting(QStringLiteral("ODBCconnexion"), QStringLiteral("avant"));
    state().setField(QStringLiteral("Principale.vMySQLSSLDSN"), QStringLiteral("source"));
    ChargerConnexionODBC();
    EXPECT_EQ(connexion(), QStringLiteral("avant"));
    EXPECT_EQ(dsn(), QStringLiteral("source"));
    // A connection setting that is not empty does not by itself make the program a MySQL one.
    EXPECT_FALSE(EstMySQL());
}

TEST_F(ConnectionFile, OneLineWithADataSourceKeepsTheDataSourceVariable)
{
    state().setField(QStringLiteral("Principale.vMySQLSSLDSN"), QStringLiteral("avant"));
    // The blanks at both ends must be gone from the stored connection. DSN= in a single line
    // leaves the separate variable as it was.
    writeFile(QStringLiteral("  ") + withoutPort + QStringLiteral(";DSN=ma_source  "));
    ChargerConnexionODBC();
    EXPECT_EQ(connexion(), withoutPort + QStringLiteral(";DSN=ma_source"));
    EXPECT_EQ(dsn(), QStringLiteral("avant"));
    EXPECT_TRUE(EstMySQL());
}

TEST_F(ConnectionFile, TwoLinesGiveTheDataSourceName)
{
    // The second line, trimmed, gives the name even though the first has its own DSN item; that
    // item stays in the connection text.
    writeFile(withoutPort + QStringLiteral(";DSN=x\r\n ma_source "));
    ChargerConnexionODBC();
    EXPECT_EQ(connexion(), withoutPort + QStringLiteral(";DSN=x"));
    EXPECT_EQ(dsn(), QStringLiteral("ma_source"));
}

TEST_F(ConnectionFile, WithoutDataSourceTheWholeTextIsTheConnection)
{
    state().setField(QStringLiteral("Principale.vMySQLSSLDSN"), QStringLiteral("avant"));
    writeFile(withPort);
    ChargerConnexionODBC();
    EXPECT_EQ(connexion(), withPort);
    // Without DSN= and without a second line the old name is cleared, unlike the one-line case
    // with a DSN item, which keeps it.
    EXPECT_EQ(dsn(), QString());
}

TEST_F(ConnectionFile, AProtectedPasswordIsReadBackInClear)
{
    // The prefix is six characters long, so "§prot:secret" gives "secret", then "SECRET". The
    // capitals prove that the value passed through the reader; nullopt stands for a text that is
    // not protected.
    setProtectedSecretReader([](const QString& stored) -> std::optional<QString> {
        if (stored.startsWith(u"§prot:"))
            return stored.mid(6).toUpper();
        return std::nullopt;
    });
    writeFile(QStringLiteral("ODBC;DRIVER=d;SERVER=s;PORT=3306;DATABASE=b;UID=u;PWD=§prot:secret;OPTION=3"));
    ChargerConnexionODBC();
    EXPECT_EQ(connexion(),
              QStringLiteral("ODBC;DRIVER=d;SERVER=s;PORT=3306;DATABASE=b;UID=u;PWD=SECRET;OPTION=3"));
    // A clear password, as an older file holds, is used as it is.
    writeFile(withoutPort);
    ChargerConnexionODBC();
    EXPECT_EQ(connexion(), withoutPort);
}

TEST(ConnectionText, RequiredSslRefusesAnUnencryptedSession)
{
    ORV_REQUIRE_MYSQL();
    // The test server offers no TLS: a text that requires it must not connect in clear.
    MySqlConnectionText c;
    ASSERT_TRUE(parseConnectionText(test::mysqlConnectionText(qEnvironmentVariable("ORV_TEST_MYSQL_DATABASE"))
                                        + QStringLiteral(";SSLMODE=REQUIRED"),
                                    &c));
    Database db = Database::mysql(mySqlTargetFrom(c));
    EXPECT_FALSE(db.open());
    // The refusal has to come from open() as a connection failure, not later from a first
    // statement.
    EXPECT_EQ(db.lastError().number, DbErr::ConnectionFailed);
    ASSERT_TRUE(parseConnectionText(test::mysqlConnectionText(qEnvironmentVariable("ORV_TEST_MYSQL_DATABASE"))
                                        + QStringLiteral(";SSLMODE=PREFERRED"),
                                    &c));
    Database preferred = Database::mysql(mySqlTargetFrom(c));
    // The same server and base accept the session once TLS is only preferred, so the refusal above
    // came from the required mode and not from the address or the account.
    EXPECT_TRUE(preferred.open()) << preferred.lastError().description.toStdString();
}
