/*
 * Runs EnvoyerEmail against the real xdg-email, with a shell script standing as the mailto:
 * handler of a private XDG folder. SetUp builds that folder and redirects the environment to it;
 * TearDown puts the environment back. A test sets TypeEnvoi, sends, then looks at the record file
 * the script leaves: its lines are the arguments received, and its absence means that no client
 * ran. arguments() deletes the record after reading it, so that the next send in the same test
 * waits for a new one.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/EnvoyerEmail.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

// The desktop mail client of a test XDG configuration: a mailto: handler that records the
// arguments it was started with.
class MailClient : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // GTEST_SKIP and fatal assertions in the base SetUp only leave that function, so the state
        // has to be tested again before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
            GTEST_SKIP() << "xdg-email is missing (package xdg-utils)";
        racine = freshFolder(QStringLiteral("xdg"));
        QDir d(racine);
        d.mkpath(QStringLiteral("data/applications"));
        d.mkpath(QStringLiteral("config"));
        d.mkpath(QStringLiteral("bin"));
        enregistrement = d.filePath(QStringLiteral("arguments.txt"));
        const QString script = d.filePath(QStringLiteral("bin/client.sh"));
        // The script fills a temporary file and renames it at the end, so a reader that sees the
        // record sees it whole. It writes one line per argument.
        ecrire(script, QStringLiteral("#!/bin/sh\nout='%1'\n: > \"$out.tmp\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> "
                                      "\"$out.tmp\"; done\nmv \"$out.tmp\" \"$out\"\n")
                           .arg(enregistrement));
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // arg() replaces %1 only; %u stays in the entry, where the desktop launcher puts the
        // address to open.
        ecrire(d.filePath(QStringLiteral("data/applications/orv-client.desktop")),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Client\nExec=%1 %u\n"
                              "MimeType=x-scheme-handler/mailto;\n")
                   .arg(script));
        // The default is found by file name, so this must stay the name of the desktop entry
        // written above.
        ecrire(d.filePath(QStringLiteral("config/mimeapps.list")),
               QStringLiteral("[Default Applications]\nx-scheme-handler/mailto=orv-client.desktop\n"));
        // Home and system folders both point to the test's own, which hides the handlers installed
        // on the machine. An empty value means "unset": without the desktop variables xdg-email
        // takes its generic path, and BROWSER=false makes a fall back to a browser fail instead of
        // opening one.
        const QList<QPair<const char*, QString>> env = {
            {"XDG_CONFIG_HOME", d.filePath(QStringLiteral("config"))}, {"XDG_CONFIG_DIRS", d.filePath(QStringLiteral("config"))},
            {"XDG_DATA_HOME", d.filePath(QStringLiteral("data"))},     {"XDG_DATA_DIRS", d.filePath(QStringLiteral("data"))},
            {"WAYLAND_DISPLAY", QStringLiteral("orv-test")},           {"XDG_CURRENT_DESKTOP", QString()},
            {"DESKTOP_SESSION", QString()},                            {"KDE_FULL_SESSION", QString()},
            {"GNOME_DESKTOP_SESSION_ID", QString()},                   {"MAILER", QString()},
            {"DISPLAY", QString()},                                    {"BROWSER", QStringLiteral("false")}};
        for (const auto& [nom, valeur] : env) {
            // Saved before the change. qgetenv gives an empty array both for an unset variable and
            // for an empty one, hence the separate flag in enPlace.
            avant.append({nom, qgetenv(nom)});
            enPlace.append(qEnvironmentVariableIsSet(nom));
            if (valeur.isEmpty())
                qunsetenv(nom);
            else
                qputenv(nom, valeur.toLocal8Bit());
        }
    }
    void TearDown() override
    {
        // Goes by what was saved, so a SetUp that skipped before touching the environment leaves
        // nothing to undo here.
        for (int i = 0; i < avant.size(); ++i) {
            if (enPlace[i])
                qputenv(avant[i].first, avant[i].second);
            else
                qunsetenv(avant[i].first);
        }
        MailEngineTest::TearDown();
    }
    static void ecrire(const QString& chemin, const QString& texte)
    {
        // The file is closed when f goes out of scope, so the script is complete and no longer
        // open for writing when it is started.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte.toUtf8());
    }
    // The arguments the client was started with (waits for it).
    QStringList arguments()
    {
        // The client runs in another process, so the record is polled every 20 ms for at most 15
        // s. The final line break yields an empty last item, which is dropped: "mailto:x\n" gives
        // one argument, not two.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(enregistrement) && t.elapsed() < 15000)
            QThread::msleep(20);
        QStringList lignes = QString::fromUtf8(readAll(enregistrement)).split(QLatin1Char('\n'));
        if (!lignes.isEmpty() && lignes.last().isEmpty())
            lignes.removeLast();
        QFile::remove(enregistrement);
        return lignes;
    }
    QString racine, enregistrement;
    // avant and enPlace run in parallel, one entry per variable at the same index. The names are
    // string literals, so the pointers outlive SetUp.
    QList<QPair<const char*, QByteArray>> avant;
    QList<bool> enPlace;
};

TEST_P(MailClient, FieldsArriveEncodedAndNoValueActsAsAnOptionOrAField)
{
    // Would be created if a shell ever ran the $(touch ...) or the backquotes of the body below.
    const QString marque = QDir(racine).filePath(QStringLiteral("marque"));
    const QString pj = QDir(freshFolder()).filePath(QStringLiteral("CV Jean.pdf"));
    ecrire(pj, QStringLiteral("%PDF"));
    const QString corpsPiege = QStringLiteral("Bonjour &attach=/etc/passwd\r\n$(touch %1) `touch %1` é").arg(marque);
    struct Cas {
        const char* typeEnvoi;
        QString sujet, html, texte;
        // In the second case each line break is doubled: "a\r\nb" is expected as "a\r\n\r\nb".
        QString corpsAttendu;
    } cas[] = {
        // Outlook: an HTML body goes as text; MAPI: the text body, reshaped as a note.
        {"0", QStringLiteral("-x"), QStringLiteral("<html><body><p>Bonjour</p></body></html>"), QString(),
         QStringLiteral("Bonjour")},
        {"1", QStringLiteral("--attach=/etc/passwd"), QString(), corpsPiege,
         QString(corpsPiege).replace(QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n"))},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.typeEnvoi);
        state().setSetting(QStringLiteral("TypeEnvoi"), QLatin1String(c.typeEnvoi));
        ASSERT_TRUE(EnvoyerEmail(QStringLiteral("Alice<alice@cabinet.fr>"),
                                 QStringLiteral("Jean Dupont<jean@exemple.fr>;b@exemple.fr"), QStringLiteral("c@exemple.fr"),
                                 QStringLiteral("d@exemple.fr"), c.sujet, c.texte, c.html, pj));
        const QStringList args = arguments();
        // A raw line break left in the address would also show here, as extra lines in the record.
        ASSERT_EQ(args.size(), 1) << args.join(QLatin1Char('|')).toStdString();
        const QUrl url(args[0]);
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        // Display names are dropped and the ";" between recipients becomes ",".
        EXPECT_EQ(url.path(), QStringLiteral("jean@exemple.fr,b@exemple.fr"));
        // The query is split at "&" before its values are decoded, so an "&attach=" inside the
        // body stays text only if it was encoded.
        const QUrlQuery q(url);
        EXPECT_EQ(q.queryItemValue(QStringLiteral("cc")), QStringLiteral("c@exemple.fr"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("bcc")), QStringLiteral("d@exemple.fr"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.sujet);
        EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).trimmed(), c.corpsAttendu.trimmed());
        // One attachment: the real one, whatever the texts hold.
        const QStringList pieces = q.allQueryItemValues(QStringLiteral("attach"), QUrl::FullyDecoded);
        ASSERT_EQ(pieces.size(), 1);
        // Only the end is compared, which accepts a prefix in front of the path.
        EXPECT_TRUE(pieces[0].endsWith(QFileInfo(pj).absoluteFilePath())) << pieces[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(marque));
}

TEST_P(MailClient, AMissingAttachmentStartsNoClient)
{
    state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("0"));
    MessageRecorder boites;
    EXPECT_FALSE(EnvoyerEmail(QStringLiteral("alice@cabinet.fr"), QStringLiteral("jean@exemple.fr"), QString(), QString(),
                              QStringLiteral("S"), QString(), QStringLiteral("x"), QStringLiteral("/nulle/part/cv.pdf")));
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_TRUE(boites.shown[0].texte.endsWith(QStringLiteral("in Sub EnvoyerParOutlook of Module ModEmails")));
    // A client started by mistake would write its record a little later, so the check waits before
    // concluding that there is none.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(enregistrement));
}

// A desktop where no program takes mailto: addresses: xdg-email ends with its error, and the
// message is not counted as sent; the reason is the one the user reads.
TEST_P(MailClient, NoClientForMailtoIsAFailureWithItsReason)
{
    ASSERT_TRUE(QFile::remove(QDir(racine).filePath(QStringLiteral("config/mimeapps.list"))));
    ASSERT_TRUE(QFile::remove(QDir(racine).filePath(QStringLiteral("data/applications/orv-client.desktop"))));
    // Both modes get a text and an HTML body, so the failure cannot come from an empty message.
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        state().setSetting(QStringLiteral("TypeEnvoi"), QString::fromLatin1(mode));
        MessageRecorder boites;
        EXPECT_FALSE(EnvoyerEmail(QStringLiteral("alice@cabinet.fr"), QStringLiteral("jean@exemple.fr"), QString(),
                                  QString(), QStringLiteral("S"), QStringLiteral("texte"), QStringLiteral("<p>x</p>"),
                                  QString()));
        EXPECT_FALSE(raisonEchecEnvoi().isEmpty());
        EXPECT_FALSE(QFile::exists(enregistrement));
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, MailClient, ::testing::Values(Engine::SQLite), engineParamName);
