/*
 * Exercises the mail window commands that turn a message into a candidate, on both engines. A test
 * inserts a row in Messages, points the window state at it, runs IntegrerMailCandidature or
 * MenuReanaCand, then checks the CV table, the text files left on disk and the reason given to the
 * user. The reason comes from motifMailNonIntegre, which takes the result of the intake, so the
 * intake has to run first. On MySQL the intake of a message's text is not offered, and the tests
 * expect it to write nothing there.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/CommandesMessagerie.h"
#include "mail/MailBase.h"
#include "mail/VueMail.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "shared/FormMessagerieFields.h"

using namespace orv;
using namespace orv::test;

namespace {

// A CV complete enough to be accepted as one. It is written without accents, so its bytes read the
// same in Latin-1, as the filed copy is read below.
const QString kCvEnTexte = QStringLiteral(
    "Claire Fontaine\r\n12 rue des Lilas\r\n69003 Lyon\r\nMobile : 06 12 34 56 78\r\nclaire.fontaine@exemple.fr\r\n\r\n"
    "Comptable\r\n\r\nEXPERIENCE PROFESSIONNELLE\r\n2015 - 2024 : Comptable - Groupe Vernet, Paris\r\n"
    "- Tenue de la comptabilite generale et des declarations fiscales\r\n"
    "- Gestion des fournisseurs, suivi de tresorerie et rapprochements\r\n\r\nFORMATION\r\n"
    "2014 : Master Comptabilite Controle Audit - Universite de Lyon\r\n\r\nLANGUES\r\nAnglais : courant\r\n\r\n"
    "COMPETENCES\r\nSage, Excel, SAP, comptabilite analytique, management\r\n");

// Every "ContenuMail*.txt" under a folder.
QStringList fichiersTexteMail(const QString& dossier)
{
    // The search goes down into subfolders because a filed copy lies in the company's own folder
    // under PJ. The paths keep the prefix of the folder given, so they can be compared with a path
    // built from it.
    QStringList r;
    QDirIterator it(dossier, {QStringLiteral("ContenuMail*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

}

// Holds the window state that the commands work on, and a way to insert messages directly.
// GoogleTest builds a new fixture for each test, so the state starts blank every time.
class CandidatureMessagerie : public MailEngineTest {
protected:
    // Inserts the row without going through the mail analysis, so several messages with the same
    // sender, date and subject can coexist. The type is empty and NumSoc is 0, as for a message
    // not yet linked to anything. Returns the number of the new row.
    qint64 message(const QString& contenu)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Messages (DateHeure, nomExpediteur, EmailExpediteur, emaildestinataire, "
                                              "Sujet, Contenu, Type, MajBase, NumSoc) values (?, ?, ?, ?, ?, ?, '', ?, 0)"),
                               {QDateTime(QDate(2026, 12, 15), QTime(9, 0)), QStringLiteral("Claire Fontaine"),
                                QStringLiteral("claire.fontaine@exemple.fr"), QStringLiteral("alice@cabinet.fr"),
                                QStringLiteral("Candidature"), contenu, true}));
        return db.lastInsertId();
    }
    EtatMessagerie etat;
};

TEST_P(CandidatureMessagerie, TextIntakeFilesTheTextWithTheCandidateOnly)
{
    const qint64 num = message(kCvEnTexte);
    etat.NumEnCours = num;  // shown, not loaded as a mail object: the stored text is analysed
    etat.MessageAffiche = true;
    const QString resultat = IntegrerMailCandidature(db, etat);
    EXPECT_TRUE(fichiersTexteMail(platform::privateTempFolder()).isEmpty());  // the work file is gone
    if (GetParam() == Engine::MySQL) {
        // Not offered on a server: nothing analysed, nothing written.
        EXPECT_TRUE(resultat.isEmpty());
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 0);
        return;
    }
    EXPECT_FALSE(resultat.contains(QStringLiteral("Ignoré"))) << qPrintable(resultat);
    ASSERT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
    // The intake leaves the number of the company in this window field, and the folder is named
    // after it: company 12 and message 5 would give PJ/S12/ContenuMail5.txt.
    const QString numSoc = state().fieldText(fields::FormMessagerie::numsocMail);
    const QString copie = chemin + QStringLiteral("/PJ/S") + numSoc + QStringLiteral("/ContenuMail") + QString::number(num)
                        + QStringLiteral(".txt");
    EXPECT_TRUE(QFile::exists(copie)) << qPrintable(copie);
    EXPECT_TRUE(QString::fromLatin1(readAll(copie)).contains(QStringLiteral("Groupe Vernet")));

    // An analysis that takes nothing files nothing.
    const qint64 rien = message(QStringLiteral("Merci pour votre retour, bonne journée."));
    etat.NumEnCours = rien;
    const QString ignore = IntegrerMailCandidature(db, etat);
    // The refusal can be worded in two ways, depending on where the analysis gives up, and either
    // is accepted.
    EXPECT_TRUE(ignore.contains(QStringLiteral("Ignoré")) || ignore.contains(QStringLiteral("ni lettre"), Qt::CaseInsensitive))
        << qPrintable(ignore);
    const QStringList restes = fichiersTexteMail(chemin);
    // The whole program folder is searched: the copy of the first message must still be there,
    // with nothing beside it for the refused one.
    EXPECT_EQ(restes, QStringList{copie});
    EXPECT_TRUE(fichiersTexteMail(platform::privateTempFolder()).isEmpty());

    // No message shown: nothing at all.
    etat.NumEnCours = 0;
    EXPECT_TRUE(IntegrerMailCandidature(db, etat).isEmpty());
}

// "Intégrer le mail en candidature" on a mail whose CV is its attachment: the body is no CV,
// and the window is told so, with the way to the attached CV; on a server it is told the
// command is not offered there.
TEST_P(CandidatureMessagerie, ATextNotTakenIsToldWithTheAttachedCv)
{
    state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("1"));
    auto mail = std::make_unique<platform::MimeMessage>();
    ASSERT_TRUE(mail->loadFile(dataFile(QStringLiteral("monde/mails/nodemailer-cv-odt.eml"))));
    // The stored body is a covering note and the CV is in the loaded mail, so the text intake has
    // to fail while an attached CV can still be pointed out.
    etat.NumEnCours = message(QStringLiteral("Bonjour, ci-joint mon CV. Sarah Benali"));
    etat.MessageAffiche = true;
    // Ownership of the mail passes to the window state; the local pointer is empty from here on.
    etat.MailEnCours = std::move(mail);
    etat.MailCharge = true;
    const QString resultat = IntegrerMailCandidature(db, etat);
    const QString motif = motifMailNonIntegre(db, etat, resultat);
    if (GetParam() == Engine::MySQL) {
        EXPECT_EQ(motif, QStringLiteral("Le texte d'un message ne s'intègre pas comme CV sur une base MySQL.\r\n"
                                        "Le CV joint « Sarah Benali.odt » s'intègre par « Réanalyser PJ candidature »."));
        return;
    }
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 0) << qPrintable(resultat);
    // The beginning and the end of the message are fixed here; the precise reason between them is
    // left free.
    EXPECT_TRUE(motif.endsWith(QStringLiteral(
        "\r\nLe CV joint « Sarah Benali.odt » s'intègre par « Réanalyser PJ candidature »."))) << qPrintable(motif);
    EXPECT_TRUE(motif.startsWith(QStringLiteral("Le texte de ce message "))) << qPrintable(motif);
    // Without the attachments' analysis, the re-analysis would only mark the message: the way
    // to the setting is told too.
    state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("0"));
    // The same intake result is used again: the advice follows the setting at the time of the
    // call, with no new intake.
    EXPECT_TRUE(motifMailNonIntegre(db, etat, resultat)
                    .endsWith(QStringLiteral("« Réanalyser PJ candidature », une fois cochée « Analyse des CV et création "
                                             "des candidatures » dans les paramètres.")))
        << qPrintable(motifMailNonIntegre(db, etat, resultat));
    state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("1"));

    // A text taken says nothing; no message shown, nothing either.
    etat.MailEnCours.reset();
    // The flag goes down together with the object, so that the stored text is analysed as in the
    // first test.
    etat.MailCharge = false;
    etat.NumEnCours = message(kCvEnTexte);
    EXPECT_TRUE(motifMailNonIntegre(db, etat, IntegrerMailCandidature(db, etat)).isEmpty());
    etat.NumEnCours = 0;
    EXPECT_TRUE(motifMailNonIntegre(db, etat, QString()).isEmpty());
}

TEST_P(CandidatureMessagerie, ReanalysisMarksTheMessageAnApplication)
{
    // The row starts with an empty type, so the CAND found afterwards comes from the command.
    const qint64 num = message(QStringLiteral("Bonjour, mon CV est joint."));
    etat.NumEnCours = num;
    // With the analysis of attachments off, the command marks the message and goes no further,
    // which is enough to test the marking alone.
    state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("0"));
    MenuReanaCand(db, etat);
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));
    // The window field must be off again once the command has ended.
    EXPECT_FALSE(state().fieldOn(fields::FormMessagerie::reanalPJ));
}

ORV_BOTH_ENGINES(CandidatureMessagerie);
