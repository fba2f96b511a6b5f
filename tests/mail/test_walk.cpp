/*
 * Checks the walk that goes through newly received messages and links them to companies and
 * contacts. `recu` feeds a built message through `AnalyserDonnees`, which stores its row, and
 * `MAJbaseCourrier` then handles the waiting rows. The results are read from the tables and from
 * `tirs`, where the fixture records each firing of trigger 0. Companies, contacts and the
 * no-follow-up list must be in place before the walk, since it matches senders against them.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/AnalyserDonnees.h"
#include "mail/ExtractPJS.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MimeMessage.h"
#include "shared/FormProspectFields.h"
#include "shared/Files.h"
#include "shared/Triggers.h"

using namespace orv;
using namespace orv::test;

namespace {

// Copy of the trigger context at the moment of firing, because that context is shared and the test
// looks at it after the walk has ended.
struct Tir {
    qint64 numSoc;
    qint32 numContact;
    QString valeur;
};

}

class Walk : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tirs.clear();
        // Other trigger numbers are ignored. The lambda holds `this`, so `TearDown` must put the
        // former handler back before the fixture is destroyed.
        avant = setProcessTrigger([this](int declencheur, const QString&) {
            if (declencheur == 0)
                tirs.append({contexteDeclencheur().NumSocDeclencheur.toLongLong(), contexteDeclencheur().NumContactDeclencheur,
                             contexteDeclencheur().ValeurDeclencheur});
        });
    }
    void TearDown() override
    {
        setProcessTrigger(avant);
        MailEngineTest::TearDown();
    }
    qint64 societe(const QString& nom, const QString& email = {})
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Email) values (?, ?)"), {nom, email}));
        return db.lastInsertId();
    }
    qint64 contact(qint64 numSoc, const QString& nom, const QString& email, const QString& remarques = {})
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Email, Remarques) values (?, ?, ?, ?)"),
                               {numSoc, nom, email, remarques}));
        return db.lastInsertId();
    }
    qint64 recu(const QString& de, const QString& sujet, const QDateTime& date, const QString& corps,
                const QList<PieceJointe>& pieces = {})
    {
        platform::MimeMessage m;
        EXPECT_TRUE(m.loadBytes(messageMime(de, QStringLiteral("recrutement@cabinet.fr"), sujet, date, corps, pieces)));
        // A new identifier for each message, so that two messages of one test are not taken for
        // the same mail.
        m.setUidl(QStringLiteral("u%1").arg(++uid));
        return AnalyserDonnees(m, QString());
    }
    QList<Tir> tirs;
    ProcessTrigger avant;
    int uid = 0;
};

TEST_P(Walk, EmptyQueueFiresNothing)
{
    // Nothing to handle counts as success, not as an error.
    EXPECT_TRUE(MAJbaseCourrier());
    EXPECT_TRUE(tirs.isEmpty());
}

TEST_P(Walk, MatchedSenderGetsOneReceptionEventAndTheRowItsMark)
{
    const qint64 soc = societe(QStringLiteral("Vernet SA"));
    const qint64 paul = contact(soc, QStringLiteral("Roy"), QStringLiteral("paul.roy@vernet.fr"));
    const QDateTime hier(QDate(2026, 12, 14), QTime(16, 5));
    // The sender's capitals differ from the contact's address, so the match must ignore case. The
    // subject holds a semicolon and a bar, which must reach the event and the trigger intact.
    const qint64 num = recu(QStringLiteral("Paul Roy <PAUL.ROY@vernet.fr>"), QStringLiteral("Point; du | jour"), hier,
                            QStringLiteral("Bonjour, faisons le point."));
    // Three days before the 15th and from an unknown sender: the row must be handled, but without
    // firing the trigger.
    const qint64 vieux = recu(QStringLiteral("Inconnu <x@inconnu-sarl.fr>"), QStringLiteral("Ancien"),
                              QDateTime(QDate(2026, 12, 12), QTime(9, 0)), QStringLiteral("Texte ancien"));
    ASSERT_GT(num, 0);
    ASSERT_GT(vieux, 0);
    ASSERT_TRUE(MAJbaseCourrier());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {soc}), 1);
    const QString detail = texte(QStringLiteral("Select Detail from Evenements where NumSoc = ?"), {soc});
    // The expected detail is built from the stored text rather than the one sent, as the check
    // below only requires the stored text to begin with it.
    const QString corps = texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num});
    EXPECT_TRUE(corps.startsWith(QStringLiteral("Bonjour, faisons le point.")));
    EXPECT_EQ(detail, detailReception(QStringLiteral("Paul Roy"), QStringLiteral("PAUL.ROY@vernet.fr"),
                                      QStringLiteral("Point; du | jour"), corps));
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Réception E-mail de : Paul Roy<PAUL.ROY@vernet.fr>\r\nSujet : Point; du | jour\r\n ______")));
    EXPECT_EQ(texte(QStringLiteral("Select ResultatMAJ from Messages where Num = ?"), {num}), QStringLiteral("Ajout evt. Vernet SA"));
    // `compter` returns the first value of the query, so it serves here to read a number, not to
    // count rows.
    EXPECT_EQ(compter(QStringLiteral("Select NumSoc from Messages where Num = ?"), {num}), soc);
    // Both rows are marked, the unmatched one too, and this mark keeps a second walk from handling
    // them again.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where MajBase = True")), 2);
    // The company word of an unknown sender: no company links it (-1).
    EXPECT_EQ(compter(QStringLiteral("Select NumSoc from Messages where Num = ?"), {vieux}), -1);
    // Trigger 0 once for yesterday's message, with its whole subject; none for the old one.
    ASSERT_EQ(tirs.size(), 1);
    EXPECT_EQ(tirs[0].valeur, QStringLiteral("Point; du | jour"));
    EXPECT_EQ(tirs[0].numSoc, soc);
    EXPECT_EQ(tirs[0].numContact, paul);
    // The spaces around the number keep company 1 from being found inside 12.
    EXPECT_TRUE(state().fieldText(fields::FormProspect::ListeAlertesMails).contains(QStringLiteral(" %1 ").arg(soc)));
    // A second walk finds nothing more to do.
    ASSERT_TRUE(MAJbaseCourrier());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), 1);
}

TEST_P(Walk, NoFollowUpSenderIsNotLinkedButStillFires)
{
    const qint64 soc = societe(QStringLiteral("Vernet SA"));
    const qint64 paul = contact(soc, QStringLiteral("Roy"), QStringLiteral("paul.roy@vernet.fr"));
    // Written before the walk, with the sender on the second line, so that reading the first line
    // alone would not be enough.
    EcrireFichier(chemin + QStringLiteral("/PJ/MailsNoSuivi.txt"), QStringLiteral("autre@x.fr\r\npaul.roy@vernet.fr"), 0);
    const qint64 num = recu(QStringLiteral("Paul Roy <paul.roy@vernet.fr>"), QStringLiteral("Info"),
                            QDateTime(QDate(2026, 12, 15), QTime(8, 0)), QStringLiteral("Texte"));
    ASSERT_TRUE(MAJbaseCourrier());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), 0);
    EXPECT_EQ(compter(QStringLiteral("Select NumSoc from Messages where Num = ?"), {num}), -1);
    // The list stops the event and the link to the company, but the contact is still recognised
    // and passed to the trigger.
    ASSERT_EQ(tirs.size(), 1);
    EXPECT_EQ(tirs[0].numContact, paul);
}

TEST_P(Walk, BounceMarksTheNamedContactOnly)
{
    const qint64 soc = societe(QStringLiteral("Client"));
    const qint64 jean = contact(soc, QStringLiteral("Jean"), QStringLiteral("jean@ancien.fr"), QStringLiteral("Fidèle"));
    // This contact has no address. The second bounce below names none either, and an empty address
    // must not count as found in its text.
    const qint64 sans = contact(soc, QStringLiteral("Sans"), QString());
    const qint64 num = recu(QStringLiteral("MAILER-DAEMON <mailer-daemon@mx.fr>"), QStringLiteral("Undelivered"),
                            QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                            QStringLiteral("Your message could not be delivered to jean@ancien.fr"));
    const qint64 vide = recu(QStringLiteral("MAILER-DAEMON <mailer-daemon@mx.fr>"), QStringLiteral("Undelivered 2"),
                             QDateTime(QDate(2026, 12, 15), QTime(8, 1)), QStringLiteral("Mailbox unavailable: permanent error"));
    // `AnalyserDonnees` has to recognise the bounce when storing it, because the walk relies on
    // this type; without it the checks below would mean nothing.
    ASSERT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("A/R"));
    ASSERT_TRUE(MAJbaseCourrier());
    // The note is added behind the existing remark, which must not be lost.
    EXPECT_EQ(texte(QStringLiteral("Select Remarques from Contacts where Num = ?"), {jean}), QStringLiteral("Fidèle Email incorrect. "));
    EXPECT_EQ(texte(QStringLiteral("Select Remarques from Contacts where Num = ?"), {sans}), QString());
    EXPECT_EQ(texte(QStringLiteral("Select ResultatMAJ from Messages where Num = ?"), {num}), QStringLiteral("Mail invalide"));
    EXPECT_EQ(texte(QStringLiteral("Select ResultatMAJ from Messages where Num = ?"), {vide}), QStringLiteral("Mail invalide"));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), 0);
}

TEST_P(Walk, ApplicationOfAKnownCandidateFilesItsAttachmentsSafely)
{
    const qint64 soc = societe(QStringLiteral("PARTICULIER MOREL JULIE"));
    contact(soc, QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr"));
    // The first name tries to climb two folders up. The second has 304 characters, more than the
    // 255 that common file systems allow for a name.
    const qint64 num = recu(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("Candidature"),
                            QDateTime(QDate(2026, 12, 15), QTime(8, 0)), QStringLiteral("Mon CV ci-joint"),
                            {{QStringLiteral("../../x.pdf"), "%PDF-1.4 x"}, {QString(300, QLatin1Char('c')) + QStringLiteral(".doc"), "doc"}});
    ASSERT_GT(num, 0);
    ExtractPJS(soc, num, db);
    const QString dossier = chemin + QStringLiteral("/PJ/S%1").arg(soc);
    EXPECT_TRUE(QFileInfo::exists(dossier + QStringLiteral("/x.pdf")));
    // Two files mean that the overlong name was still saved in some form instead of being dropped.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files).size(), 2);
    // From "PJ/S<number>", the two steps up in the name would lead to `chemin` itself and one step
    // to "PJ", so neither place may hold the file.
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("/x.pdf")));
    EXPECT_FALSE(QFileInfo::exists(chemin + QStringLiteral("/PJ/x.pdf")));
}

ORV_BOTH_ENGINES(Walk);
