/*
 * Builds MIME messages and a PDF CV as mail fixtures, and prepares the shared program state that
 * the mail tests run on. MailEngineTest fills the settings and points the mail modules at the
 * test's database; ReleveTest adds a POP3 mailbox on top and writes its account through
 * reglerCompte. The account's files are found through cleCompteReglages, which reads the settings
 * at the moment of the call, so the account must be written before its files are removed. The
 * settings, clock, program folder and module databases live outside the fixtures, which is why
 * TearDown undoes several of them by hand.
 */
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "PdfFixture.h"
#include "Pop3TestSupport.h"
#include "TestEnv.h"
#include "candidates/intake/AssistImport.h"
#include "candidates/intake/IntegrationEmail.h"
#include "mail/LireMails.h"
#include "mail/MailBase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"

namespace orv::test {

// The pick-up's account key for the settings the test set (no tunnel: the server is reached
// as named).
inline QString cleCompteReglages()
{
    return cleCompte(state().setting(QStringLiteral("CodeUtilisateur")), state().setting(QStringLiteral("POP3")));
}

// One part of a fixture message.
struct PieceJointe {
    QString nom;
    QByteArray contenu;
    // Goes into the Content-Type header as it stands, so it may carry parameters after the type.
    QByteArray type = "application/octet-stream";
};

// A message as a mail client writes it (CR LF, MIME multipart when it has attachments).
inline QByteArray messageMime(const QString& de, const QString& a, const QString& sujet, const QDateTime& date,
                              const QString& corps, const QList<PieceJointe>& pieces = {},
                              const QByteArray& entetesEnPlus = {}, const QString& messageId = {})
{
    QByteArray m;
    m += "From: " + de.toUtf8() + "\r\n";
    m += "To: " + a.toUtf8() + "\r\n";
    // Base64 in an encoded word keeps accented subjects in ASCII; the whole subject goes into one
    // word, without folding.
    m += "Subject: =?UTF-8?B?" + sujet.toUtf8().toBase64() + "?=\r\n";
    m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // Without a messageId the id is a hash of sender, subject and date, so two messages that
    // differ only in body or attachments share one. A given messageId comes without angle brackets
    // or domain, since both are added here.
    m += "Message-ID: <" + (messageId.isEmpty() ? QByteArray::number(qHash(de + sujet + date.toString()), 16)
                                                 : messageId.toUtf8()) + "@test.fr>\r\n";
    // Inserted raw: each extra header must end with CR LF, and a blank line in it would end the
    // headers early.
    m += entetesEnPlus;
    m += "MIME-Version: 1.0\r\n";
    // Starts with its own headers and blank line, so the same bytes can finish a plain message or
    // form the first part of a multipart one.
    const QByteArray texte = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                             + corps.toUtf8() + "\r\n";
    if (pieces.isEmpty())
        return m + texte;
    // The delimiter cannot occur in the base64 attachments, whose alphabet has no hyphen or
    // underscore, but a line of corps must not start with it.
    m += "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n--=_b\r\n" + texte;
    for (const PieceJointe& p : pieces) {
        m += "--=_b\r\nContent-Type: " + p.type + "\r\nContent-Disposition: attachment; filename=\"" + p.nom.toUtf8()
           + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray b64 = p.contenu.toBase64();
        // Wraps at 76 characters, the MIME limit for base64 lines. 100 bytes encode to 136
        // characters, giving lines of 76 and 60; empty content writes no line at all.
        for (qsizetype i = 0; i < b64.size(); i += 76)
            m += b64.mid(i, 76) + "\r\n";
    }
    return m + "--=_b--\r\n";
}

// A candidate's CV as a one-page PDF.
inline QByteArray cvPdf(const QString& prenom, const QString& nom, const QString& email)
{
    // Only the name and the e-mail address vary; the phone, address, jobs and skills are the same
    // for every candidate.
    return textPdf({prenom + QLatin1Char(' ') + nom, QStringLiteral("12 rue des Lilas"), QStringLiteral("69003 Lyon"),
                    QStringLiteral("Mobile : 06 12 34 56 78"), email, QString(), QStringLiteral("Comptable"),
                    QString(), QStringLiteral("EXPERIENCE PROFESSIONNELLE"),
                    QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris"),
                    QStringLiteral("- Tenue de la comptabilite generale et des declarations fiscales"),
                    QStringLiteral("- Gestion des fournisseurs, suivi de tresorerie et rapprochements"), QString(),
                    QStringLiteral("FORMATION"), QStringLiteral("2014 : Master Comptabilite Controle Audit - Universite de Lyon"),
                    QString(), QStringLiteral("LANGUES"), QStringLiteral("Anglais : courant"), QString(),
                    QStringLiteral("COMPETENCES"), QStringLiteral("Sage, Excel, SAP, comptabilite analytique, management")});
}

// The mail engine on the engine of the test's parameter, in a fresh data folder, on
// 15 December 2026.
class MailEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal assertion in the base SetUp returns from that function only, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));  // pdftexter reads the PDF CVs
        chemin = freshFolder(QStringLiteral("data"));
        state().Chemin = chemin;
        state().Utilisateur = QStringLiteral("Alice Martin");
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("alice@cabinet.fr"));
        state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("recrutement@cabinet.fr"));
        state().setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("recrutement@cabinet.fr"));
        state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("1"));
        QDir().mkpath(chemin + QStringLiteral("/PJ/Emails"));
        mail::setBaseCourrier(db);
        setBaseIntegrationEmail(db);
        assistImport().reset();
        assistImport().setDatabase(db);
    }
    void TearDown() override
    {
        // Replaces the test's database in the modules with an empty one before the base class
        // tears down. GoogleTest also calls TearDown after a failed or skipped SetUp, so this can
        // run when nothing was set.
        mail::setBaseCourrier(Database());
        setBaseIntegrationEmail(Database());
        assistImport().setDatabase(Database());
        assistImport().reset();
        Clock::useSystem();
        platform::setProgramFolder(QString());
        EngineTest::TearDown();
    }
    // A result that does not convert to a number comes back as 0, like a real count of zero.
    int compter(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    QString texte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toString(); }
    QString chemin;
};

// The account of a test mailbox in the settings, over its TLS port, without this account's
// files of the private temporary folder, which outlives one test.
inline void reglerCompte(const Pop3Mailbox& box)
{
    ProgramState& st = state();
    st.setSetting(QStringLiteral("POP3"), box.host());
    st.setSetting(QStringLiteral("PorPOP"), QString::number(box.tlsPort()));
    st.setSetting(QStringLiteral("Pop3SSL"), QStringLiteral("1"));
    st.setSetting(QStringLiteral("CodeUtilisateur"), box.user());
    st.setSetting(QStringLiteral("MotDePasse"), box.password());
    st.setSetting(QStringLiteral("CertificatsAC"), box.caFile());
    // Must follow the settings above: the key is built from CodeUtilisateur and POP3, and an
    // earlier call would name the previous account's files.
    QFile::remove(fichierCacheUidl(cleCompteReglages()));
    QFile::remove(fichierIllisibles(cleCompteReglages()));
}

// The pick-up on the test POP3 server: a mailbox of the pool and the account's settings.
class ReleveTest : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ORV_REQUIRE_POP3();
        box = std::make_unique<Pop3Mailbox>();
        // On failure this leaves SetUp before any account is written, and the test body does not
        // run.
        ASSERT_TRUE(box->ok());
        ProgramState& st = state();
        st.CheminInitial = freshFolder(QStringLiteral("prog"));
        reglerCompte(*box);
        // Overrides the 1 that MailEngineTest::SetUp stored; a test that needs the other value
        // sets it itself.
        st.setSetting(QStringLiteral("RecupPJ"), QStringLiteral("0"));
        QFile::remove(fichierJournalSession(cleCompteReglages()));
    }
    void TearDown() override
    {
        // Gives up the mailbox while the base fixture is still in place; harmless when SetUp
        // stopped before creating it.
        box.reset();
        MailEngineTest::TearDown();
    }
    // A message of the mailbox, numbered `n`, its text lengthened by `corps`.
    QByteArray message(int n, const QDateTime& date, const QByteArray& corps = {})
    {
        return messageMime(QStringLiteral("Expediteur %1 <exp%1@exemple.fr>").arg(n), QStringLiteral("recrutement@cabinet.fr"),
                           QStringLiteral("Message %1").arg(n), date,
                           QStringLiteral("Bonjour, ceci est le message numéro %1 de la boîte.").arg(n)
                               + QString::fromLatin1(corps));
    }
    int stockes() { return compter(QStringLiteral("Select count(*) from Messages")); }
    std::unique_ptr<Pop3Mailbox> box;
};

}

