/*
 * Checks how the program's command line picks a run mode and what each mode then does.
 * texteArguments joins the arguments into one text, modeDeCommande turns that text into a mode,
 * and executerModeCommande runs the registered steps, the CV or import handler, or the mail
 * request. The runs checked here end by raising Terminer in the global state. Handlers and state
 * are global and the lambdas capture test locals, so most tests reset the state on both sides and
 * clear their handler before leaving. The mail tests talk to the program through two files, a
 * request it consumes and a result it writes.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/CommandModes.h"
#include "shell/ModeEnvoi.h"
#include "shell/ui/Shell.h"

using namespace orv;

// Mode words match exactly, including case and spaces: "Auto" is a mode, while "auto" and "Auto "
// fall back to interactive. A text holding a drive path counts as a CV file without the file being
// there, but a path without a drive must exist: the created cv.docx is accepted and
// /nowhere/cv.doc is not.
TEST(CommandModes, ArgumentChoosesTheMode)
{
    // An empty file is enough, because choosing the mode depends on the file existing and not on
    // its content.
    const QString existing = QDir(test::freshFolder()).filePath(QStringLiteral("cv.docx"));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QString argument;
        ModeCommande mode;
    } cases[] = {
        {QString(), ModeCommande::Interactif},
        {QStringLiteral("Auto"), ModeCommande::Auto},
        {QStringLiteral("auto"), ModeCommande::Interactif},
        {QStringLiteral("Auto "), ModeCommande::Interactif},
        {QStringLiteral("AUTO"), ModeCommande::Interactif},
        {QStringLiteral("Import"), ModeCommande::Import},
        {QStringLiteral("Envoi"), ModeCommande::Envoi},
        {QStringLiteral("envoi"), ModeCommande::Interactif},
        {QStringLiteral("C:\\CV\\dupont.doc"), ModeCommande::FichierCV},
        {QStringLiteral("Auto C:\\x.doc"), ModeCommande::FichierCV},
        {QStringLiteral("\"C:\\x.doc\""), ModeCommande::FichierCV},
        {existing, ModeCommande::FichierCV},
        {QStringLiteral("/nowhere/cv.doc"), ModeCommande::Interactif},
        {QStringLiteral("bonjour"), ModeCommande::Interactif},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modeDeCommande(c.argument), c.mode) << c.argument.toStdString();
    // Nobody sits before the hidden run, the send asked by another program or a CV file; a
    // person works in the import assistant.
    for (ModeCommande m : {ModeCommande::Auto, ModeCommande::Envoi, ModeCommande::FichierCV})
        EXPECT_TRUE(modeSansFenetre(m));
    // Import has a mode word like Auto and Envoi, yet it counts as a run with windows.
    for (ModeCommande m : {ModeCommande::Interactif, ModeCommande::Import})
        EXPECT_FALSE(modeSansFenetre(m));
}

// The start moves to the data folder: a CV named from the folder the program was started in
// is read by its full path, and still opens the windowless CV mode there.
TEST(CommandModes, ACvNamedFromTheStartingFolderKeepsItsFullPath)
{
    const QString dossier = test::freshFolder();
    // The first name holds a space, to be rebuilt from two arguments. The second is a real file
    // named like a mode word, so that the word and the file compete.
    for (const char* nom : {"cv dupont.pdf", "Auto"}) {
        QFile f(QDir(dossier).filePath(QLatin1String(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString avant = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dossier));
    // The first argument is the program's own name and is skipped; the others are joined with a
    // space, giving "cv dupont.pdf", which is then found in the current folder.
    const QString cv = texteArguments({QStringLiteral("orvelle"), QStringLiteral("cv"), QStringLiteral("dupont.pdf")});
    const QString absent = texteArguments({QStringLiteral("orvelle"), QStringLiteral("absent.pdf")});
    const QString autoMode = texteArguments({QStringLiteral("orvelle"), QStringLiteral("Auto")});
    // The folder changes after the texts are built and before the mode is chosen, so a relative
    // name would no longer find its file and the mode would be interactive.
    QDir::setCurrent(test::freshFolder());
    EXPECT_EQ(cv, QDir(dossier).filePath(QStringLiteral("cv dupont.pdf")));
    EXPECT_EQ(modeDeCommande(cv), ModeCommande::FichierCV);
    // A name that is no file there stays as typed, for the message that says so; the mode
    // words stay the modes whatever the folder holds.
    EXPECT_EQ(absent, QStringLiteral("absent.pdf"));
    EXPECT_EQ(autoMode, QStringLiteral("Auto"));
    EXPECT_EQ(texteArguments({QStringLiteral("orvelle")}), QString());
    // The current folder belongs to the whole process, so later tests would inherit this one.
    QDir::setCurrent(avant);
}

// A run nobody sits before shows no box and asks nothing: a box there waits for ever. The
// message goes to the error output; the answers are those of a box closed without a button.
TEST(CommandModes, ARunNobodySitsBeforeShowsNoBoxAndAsksNothing)
{
    state().reset();
    // Both recorders would give a positive answer if they were asked, so a No and an empty text
    // below can only come from the windowless path.
    MessageRecorder boites(ReponseOui);
    InputBoxRecorder saisies(QStringLiteral("moi@exemple.fr"));
    state().SansFenetre = true;
    EXPECT_EQ(AfficherMessage(QStringLiteral("Souhaitez-vous continuer ?"), 4), ReponseNon);
    EXPECT_EQ(AfficherMessage(QStringLiteral("Fichier trop grand"), 0), ReponseNon);
    EXPECT_TRUE(DemanderSaisie(QStringLiteral("Votre adresse E-mail ?")).isEmpty());
    EXPECT_TRUE(boites.shown.isEmpty());
    EXPECT_TRUE(saisies.questions.isEmpty());
    // A person before the screen is asked as before.
    state().SansFenetre = false;
    // The same question now gets the recorder's Yes, which shows that SansFenetre alone made the
    // difference.
    EXPECT_EQ(AfficherMessage(QStringLiteral("Souhaitez-vous continuer ?"), 4), ReponseOui);
    EXPECT_EQ(DemanderSaisie(QStringLiteral("Votre adresse E-mail ?")), QStringLiteral("moi@exemple.fr"));
    state().reset();
}

// Steps run by their step number, not by registration: alertes is registered first and runs last.
// The throwing step sits in the first place, so the two after it prove that the run goes on.
TEST(CommandModes, AutoStepsRunInOrderAndAFailureDoesNotStopTheRun)
{
    state().reset();
    QStringList ran;
    registerCommandStep(ModeCommande::Auto, etape_auto::Alertes, QStringLiteral("alertes"),
                        [&] { ran << QStringLiteral("alertes"); });
    // The name is recorded before the throw, so the list shows that the step was started.
    registerCommandStep(ModeCommande::Auto, etape_auto::RecuperationPOP3, QStringLiteral("pop"),
                        [&] { ran << QStringLiteral("pop"); throw std::runtime_error("réseau"); });
    registerCommandStep(ModeCommande::Auto, etape_auto::TachesProcessus, QStringLiteral("taches"),
                        [&] { ran << QStringLiteral("taches"); });
    // This step belongs to another mode and must be absent from the Auto run; 25 is its place
    // among the interactive steps.
    registerCommandStep(ModeCommande::Interactif, 25, QStringLiteral("autre"),
                        [&] { ran << QStringLiteral("interactif"); });
    executerModeCommande(ModeCommande::Auto, QStringLiteral("Auto"));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("pop"), QStringLiteral("taches"), QStringLiteral("alertes")}));
    EXPECT_TRUE(state().Terminer);

    ran.clear();
    state().Terminer = false;
    // The two bounds select a range of step numbers, wide enough to include 25. The Auto steps
    // stay out because they belong to another mode.
    executerEtapesInteractives(etape_interactive::AvantEcrans, INT_MAX);
    EXPECT_EQ(ran, QStringList{QStringLiteral("interactif")});
    state().reset();
}

TEST(CommandModes, CvFileAndImportGoToTheirHandlers)
{
    state().reset();
    QString chemin;
    setCvFileHandler([&](const QString& c) { chemin = c; });
    executerModeCommande(ModeCommande::FichierCV, QStringLiteral("C:\\cv.pdf"));
    EXPECT_EQ(chemin, QStringLiteral("C:\\cv.pdf"));
    EXPECT_TRUE(state().Terminer);
    // The handler writes to a local by reference, so it is removed before that local goes out of
    // scope.
    setCvFileHandler({});

    // Lowered again, so that the second check proves the import run raises it itself.
    state().Terminer = false;
    bool importe = false;
    setImportHandler([&] { importe = true; });
    executerModeCommande(ModeCommande::Import, QStringLiteral("Import"));
    EXPECT_TRUE(importe);
    EXPECT_TRUE(state().Terminer);
    setImportHandler({});
    state().reset();
}

namespace {

// The request and result files have fixed paths that the mail tests share. Both are removed before
// each test, so a result found afterwards was written by that test.
class EnvoiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        QFile::remove(fichierMessageAEnvoyer());
        QFile::remove(fichierMessageEnvoye());
    }
    void TearDown() override
    {
        // Clearing the sender drops references to the finished test's locals and leaves the next
        // test without a mail engine until it sets one.
        setMailSender({});
        state().reset();
    }
    // Returns raw bytes, so the line ending is part of what is compared.
    static QByteArray result() { return test::readAll(fichierMessageEnvoye()); }
};

}

// The request is one line split at semicolons: sender, recipients, subject, attachment, HTML body,
// with a sixth field ignored. A semicolon inside the body is written $pv$, so "un$pv$deux" arrives
// as "un;deux". Recipients keep their comma and are passed on as one text.
TEST_F(EnvoiTest, SendsTheRequestAndWritesTheResult)
{
    ASSERT_TRUE(EcrireFichier(fichierMessageAEnvoyer(),
                              QStringLiteral("moi@agence.fr;a@x.fr,b@y.fr;Sujet;cv.pdf;"
                                             "<p>un$pv$deux</p>;ignoré"),
                              0));
    MessageEnvoi envoye;
    setMailSender([&](const MessageEnvoi& m) {
        envoye = m;
        return true;
    });
    executerModeCommande(ModeCommande::Envoi, QStringLiteral("Envoi"));
    EXPECT_EQ(envoye.emetteur, QStringLiteral("moi@agence.fr"));
    EXPECT_EQ(envoye.destinataires, QStringLiteral("a@x.fr,b@y.fr"));
    EXPECT_EQ(envoye.sujet, QStringLiteral("Sujet"));
    EXPECT_EQ(envoye.corpsHtml, QStringLiteral("<p>un;deux</p>"));
    // The request gives a bare file name, which is looked up in the private temporary folder.
    EXPECT_EQ(envoye.pieceJointe, QDir(platform::privateTempFolder()).filePath(QStringLiteral("cv.pdf")));
    // The request is consumed by the run, so the same mail is not sent again by the next one.
    EXPECT_FALSE(QFile::exists(fichierMessageAEnvoyer()));
    EXPECT_EQ(result(), QByteArray("True\r\n"));
    EXPECT_TRUE(state().Terminer);
}

TEST_F(EnvoiTest, WithoutMailEngineTheResultIsFalseAndTheFileIsReplaced)
{
    // An old success is planted, because a caller reading it after this run would take the failed
    // send for a sent one.
    EcrireFichier(fichierMessageEnvoye(), QStringLiteral("True"), 0);
    EcrireFichier(fichierMessageAEnvoyer(), QStringLiteral("moi@a.fr;b@c.fr;S;;<b>x</b>"), 0);
    executerModeCommande(ModeCommande::Envoi, QStringLiteral("Envoi"));
    EXPECT_EQ(result(), QByteArray("False\r\n"));
    EXPECT_FALSE(QFile::exists(fichierMessageAEnvoyer()));
}

// The last semicolon gives a fourth, empty field, so the body is missing and the sender is not
// called. The result is then a blank line, distinct from both True and False, and the incomplete
// request is still deleted.
TEST_F(EnvoiTest, ShortOrMissingRequestSendsNothing)
{
    int envois = 0;
    setMailSender([&](const MessageEnvoi&) { return ++envois > 0; });
    EcrireFichier(fichierMessageAEnvoyer(), QStringLiteral("moi@a.fr;b@c.fr;S;"), 0);
    executerModeCommande(ModeCommande::Envoi, QStringLiteral("Envoi"));
    EXPECT_EQ(envois, 0);
    EXPECT_EQ(result(), QByteArray("\r\n"));
    EXPECT_FALSE(QFile::exists(fichierMessageAEnvoyer()));

    // Without this the blank line of the previous run would still be there and the check would
    // prove nothing.
    QFile::remove(fichierMessageEnvoye());
    executerModeCommande(ModeCommande::Envoi, QStringLiteral("Envoi"));
    EXPECT_EQ(envois, 0);
    EXPECT_EQ(result(), QByteArray("\r\n"));
}

TEST_F(EnvoiTest, AnAttachmentOutsideTheTemporaryFolderIsRefused)
{
    int envois = 0;
    setMailSender([&](const MessageEnvoi&) { return ++envois > 0; });
    // The names cover a parent folder with either kind of slash, an absolute path, and the parent
    // folder alone, which has no slash to look for.
    for (const QString& piece : {QStringLiteral("../secret.txt"), QStringLiteral("/etc/passwd"),
                                QStringLiteral("..\\x.doc"), QStringLiteral("..")}) {
        // Written anew in each pass, since a run deletes the request it has read.
        EcrireFichier(fichierMessageAEnvoyer(), QStringLiteral("moi@a.fr;b@c.fr;S;") + piece + QStringLiteral(";x"), 0);
        executerModeCommande(ModeCommande::Envoi, QStringLiteral("Envoi"));
        EXPECT_EQ(result(), QByteArray("False\r\n")) << piece.toStdString();
    }
    // The sender would have reported success, so a count of zero shows that the refusal comes
    // before it is called.
    EXPECT_EQ(envois, 0);
}
