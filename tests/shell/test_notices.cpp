/*
 * Checks the shared notice file: how an entry is formatted, appended and limited in size, and what
 * the footer shows of its last line. Entries are Latin-1 lines ending in CR LF, and the file is
 * emptied when it has passed a limit, one for writers and one for the poll. EcrireLog joins these
 * parts, since it builds the entry from the current user, appends it in the data folder and hands
 * the same text to the footer's handler. Several processes may append at once, so one test forks
 * real writers.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "../common/TestEnv.h"
#include "shared/ProgramState.h"
#include "shell/NoticeFile.h"

using namespace orv;

// Seconds are dropped, so 9:05:42 gives "09:05". Two names give their initials, MD, while a single
// name gives its first two letters, PA.
TEST(Notices, EntryFormat)
{
    const QDateTime at(QDate(2026, 3, 2), QTime(9, 5, 42));
    EXPECT_EQ(entreeNotice(at, QStringLiteral("Marie Dupont"), QStringLiteral("Nouveau client")),
              QStringLiteral("09:05 MD : Nouveau client"));
    // A blank line becomes one line break; a single one stays.
    EXPECT_EQ(entreeNotice(at, QStringLiteral("Paul"), QStringLiteral("a\r\n\r\nb\r\nc")),
              QStringLiteral("09:05 PA : a\r\nb\r\nc"));
}

TEST(Notices, AppendCreatesThenAppendsAndTheWriterLimitEmptiesFirst)
{
    const QString f = fichierNotices(test::freshFolder());
    ASSERT_TRUE(ajouterNotice(f, QStringLiteral("10:00 MD : un")));
    ASSERT_TRUE(ajouterNotice(f, QStringLiteral("10:01 MD : été")));
    // One byte for each é (E9) shows Latin-1; UTF-8 would take two.
    EXPECT_EQ(test::readAll(f), QByteArray("10:00 MD : un\r\n10:01 MD : \xE9t\xE9\r\n"));
    EXPECT_EQ(derniereLigneNotices(f), QStringLiteral("10:01 MD : été"));

    // Exactly the limit: kept. One byte more: emptied before the new notice.
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kTailleMaxEcriture, 'x'));
    file.close();
    ASSERT_TRUE(ajouterNotice(f, QStringLiteral("n1")));
    // "n1" and its line ending add 4 bytes. The size is tested before the append, so the file may
    // end just above the limit and is emptied by the next notice.
    EXPECT_EQ(QFileInfo(f).size(), kTailleMaxEcriture + 4);
    ASSERT_TRUE(ajouterNotice(f, QStringLiteral("n2")));
    EXPECT_EQ(test::readAll(f), QByteArray("n2\r\n"));
}

TEST(Notices, PollLimitEmptiesALargeFile)
{
    const QString f = fichierNotices(test::freshFolder());
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kTailleMaxLecture, 'x'));
    file.close();
    limiterNotices(f, kTailleMaxLecture);
    EXPECT_EQ(QFileInfo(f).size(), kTailleMaxLecture);
    // The added line takes the file past the poll's limit, so the next call empties it.
    ajouterNotice(f, QStringLiteral("x"));
    limiterNotices(f, kTailleMaxLecture);
    EXPECT_EQ(QFileInfo(f).size(), 0);
    EXPECT_EQ(derniereLigneNotices(f), QString());
}

TEST(Notices, TwoCopiesAppendingAtOnceLoseNothing)
{
    const QString f = fichierNotices(test::freshFolder());
    constexpr int kPerCopy = 150;  // 2 x 150 lines stay below the writer's limit
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // Separate processes are needed: threads would share one process's state and would not
        // show whether appends from two programs hold.
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool ok = true;
            // The append stands before "&& ok", so a failure is remembered without skipping the
            // remaining lines.
            for (int i = 0; i < kPerCopy; ++i)
                ok = ajouterNotice(f, QStringLiteral("%1 copie %2").arg(i, 3, 10, QLatin1Char('0')).arg(c)) && ok;
            // _exit keeps the child from going on with the test run and from flushing buffers
            // copied from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t p : children) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Splitting at the line feed leaves the carriage return on each line, hence the "\r" in the
    // expected texts.
    const QList<QByteArray> lines = test::readAll(f).split('\n');
    QSet<QByteArray> seen;
    for (const QByteArray& l : lines)
        if (!l.isEmpty())
            seen.insert(l);
    // Each line is unique, such as "007 copie 1", so a lost line lowers the count and a torn one
    // fails the search below.
    EXPECT_EQ(seen.size(), 2 * kPerCopy);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kPerCopy; ++i)
            EXPECT_TRUE(seen.contains(QStringLiteral("%1 copie %2\r").arg(i, 3, 10, QLatin1Char('0')).arg(c).toLatin1()));
}

TEST(Notices, WhatAFooterShowsOfTheLastLine)
{
    struct Case {
        const char* ligne;
        const char* utilisateur;
        const char* texte;
        bool tchat;
    } cases[] = {
        {"10:00 MD : Marie Dupont, bonjour.", "Paul Durand", "10:00 MD : Marie Dupont, bonjour.", false},
        // A chat line for this user opens the chat.
        {"10:00 MD : Paul Durand > salut", "Paul Durand", "10:00 MD : Paul Durand > salut", true},
        // Between two other users: hidden, unless the writer's initials are this user's.
        {"10:00 MD : Jean Roy > salut", "Paul Durand", "", false},
        {"10:00 PD : Jean Roy > salut", "Pierre Dubois", "10:00 PD : Jean Roy > salut", false},
        // A ">" before the 11th character is no address.
        {"10:00 > MD : x", "Paul Durand", "10:00 > MD : x", false},
        // The chat writes one line with "§" for its line breaks: the last piece is shown.
        {"09:00 AB : a\xC2\xA7" "10:00 MD : derniere", "Paul", "10:00 MD : derniere", false},
    };
    // The bytes C2 A7 are one "§" in UTF-8, so the texts are decoded as such. In the table that
    // literal is split after \xA7, because a hex escape would otherwise take in the digits that
    // follow.
    for (const Case& c : cases) {
        const NoticeAffichee n = noticePourUtilisateur(QString::fromUtf8(c.ligne), QString::fromUtf8(c.utilisateur));
        EXPECT_EQ(n.texte, QString::fromUtf8(c.texte)) << c.ligne;
        EXPECT_EQ(n.ouvrirTchat, c.tchat) << c.ligne;
    }
}

TEST(Notices, EcrireLogWritesInTheDataFolderAndTellsTheFooter)
{
    state().reset();
    state().Chemin = test::freshFolder();
    state().Utilisateur = QStringLiteral("Marie Dupont");
    QString montre;
    setNoticeShownHandler([&](const QString& e) { montre = e; });
    EcrireLog(QStringLiteral("Marie Dupont, bonjour."));
    setNoticeShownHandler({});
    // The time is the moment of the call, so only the part after it is compared.
    EXPECT_TRUE(montre.endsWith(QStringLiteral(" MD : Marie Dupont, bonjour.")));
    EXPECT_EQ(derniereLigneNotices(fichierNotices(state().Chemin)), montre);
    state().reset();
}
