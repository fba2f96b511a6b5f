// The task runner on both engines: which tasks it performs, the e-mails it sends, the
// categories it sets, the prints, and the marks it leaves.
#include "ProcessTestSupport.h"

#include "mail/EnvoyerEmail.h"
#include "processes/Definitions.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"

using namespace orv;
using namespace orv::test;
using processus::FinExecution;
using processus::libelleTache;

namespace {

// One e-mail as it was handed to the sending function: sender, recipient, subject and merged body.
struct Envoi {
    QString emetteur, a, sujet, html;
};

// Runs the real task runner on a real database, with the SMTP sender and the printer replaced by
// recorders. Tests add tasks, call run(), then read the marks left in the events and what the
// recorders hold.
class Runner : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Type 2, a server and an address of one's own are the three settings an e-mail task needs
        // before it is sent; another test below takes them away one at a time.
        state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        state().setSetting(QStringLiteral("SMTP"), QStringLiteral("smtp.agence.fr"));
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("paul@agence.fr"));
        state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Agence Duval"));
        ExpediteursEmail e;
        e.smtp = [this](const QString& emetteur, const QString& a, const QString& sujet, const QString& html,
                        const QString&, const QString&, const QString&, bool, qint16, qint16, bool, bool) {
            // Recorded before the refusal is decided, so a refused e-mail counts in envois too.
            envois.append({emetteur, a, sujet, html});
            // An address containing "refuse@" plays the part of a server that rejects the message.
            return !a.contains(QStringLiteral("refuse@"));
        };
        // The previous senders are kept because TearDown has to put them back.
        avant = setExpediteursEmail(e);
        // scope owns the recorder; imprimante only points at it and is valid for as long as scope
        // holds it.
        imprimante = new PagePrintRecorder;
        scope = std::make_unique<ScopedPagePrinter>(std::unique_ptr<PagePrinter>(imprimante));
    }
    void TearDown() override
    {
        setExpediteursEmail(avant);
        // Frees the recorder, so imprimante must not be used after this.
        scope.reset();
        ProcessTest::TearDown();
    }

    // A task event as the firing writes it.
    qint32 addTask(qint32 numSoc, const QDateTime& when, int kind, const QString& p,
                   const QStringList& more = {})
    {
        // The parameter follows the colon directly, and each extra line is put on a line of its
        // own, as "dest:" lines are in a fired event.
        QString d = QStringLiteral("Processus (PRC1) (TRC%1)").arg(kind) + kCrLf + libelleTache(kind) + u':' + p;
        for (const QString& l : more)
            d += kCrLf + l;
        return addEvent(numSoc, when, d);
    }
    QString categorie(qint32 soc)
    {
        return db.scalar(QStringLiteral("Select Categorie from Societes where Num = ?"), {soc}).toString();
    }
    FinExecution run() { return processus::ExecuterTachesProcessus(); }

    QList<Envoi> envois;
    PagePrintRecorder* imprimante = nullptr;
    std::unique_ptr<ScopedPagePrinter> scope;
    ExpediteursEmail avant;
};

// The mark starts on a new line at the end of the text and carries the time of the fixed test
// clock.
const QString kFait = QStringLiteral("\r\nTâche exécutée le 18/03/2026 10:00:00");

TEST_P(Runner, DueWindowIsSixtyDaysBackToTheEndOfToday)
{
    // Each case gets its own company and a category task, so the company's category afterwards
    // shows whether that task was performed.
    struct Case {
        QDateTime when;
        bool performed;
    };
    // The first task is due at 23:00, thirteen hours after the clock's 10:00, and is performed all
    // the same: the limit is the end of the day. On the other side 18 March less 60 days is 17
    // January, counted from midnight, so 23:59 on the 16th is one minute too old.
    const QList<Case> cases = {
        {at(2026, 3, 18, 23), true},           {at(2026, 1, 17, 0), true},   // 60 days ago, midnight
        {at(2026, 1, 16, 23, 59), false},      {at(2026, 3, 19, 0), false},  // 61 days ago; tomorrow
    };
    QList<std::pair<qint32, bool>> socs;
    for (const Case& c : cases) {
        const qint32 soc = addCompany(QStringLiteral("S"));
        addTask(soc, c.when, 5, QStringLiteral("Client"));
        socs.append({soc, c.performed});
    }
    EXPECT_EQ(run(), FinExecution::Terminee);
    for (const auto& [soc, performed] : socs)
        EXPECT_EQ(categorie(soc), performed ? QStringLiteral("Client") : QString()) << soc;
}

TEST_P(Runner, DoneMarkAnywhereSkipsAndMarksAreWrittenOnce)
{
    const qint32 soc = addCompany(QStringLiteral("S"));
    // This mark has another date and more text after it than the runner writes. The words "Tâche
    // exécutée" are enough to skip the task.
    const qint32 fait = addTask(soc, at(2026, 3, 17, 9), 5, QStringLiteral("Client"),
                                {QStringLiteral("Tâche exécutée le 17/03/2026 par Paul")});
    const qint32 rappel = addTask(soc, at(2026, 3, 18, 9), 3, QStringLiteral("Rappeler"));
    const qint32 tache = addTask(soc, at(2026, 3, 18, 9), 5, QStringLiteral("Prospect chaud"),
                                 {QStringLiteral("ligne suivante")});
    const QString avantFait = detail(fait);
    EXPECT_EQ(run(), FinExecution::Terminee);
    // The second run finds the task marked and must neither perform it nor mark it again.
    EXPECT_EQ(run(), FinExecution::Terminee);
    EXPECT_EQ(detail(fait), avantFait);
    EXPECT_FALSE(detail(rappel).contains(QStringLiteral("Tâche exécutée")));  // reminders stay as they are
    EXPECT_TRUE(detail(tache).endsWith(QStringLiteral("ligne suivante") + kFait));
    EXPECT_EQ(detail(tache).count(QStringLiteral("Tâche exécutée")), 1);
    // The category ends with its line: the next line is not part of it.
    EXPECT_EQ(categorie(soc), QStringLiteral("Prospect chaud"));
    // The last footer text is empty: the runner clears its messages when it has finished.
    EXPECT_EQ(pied.last(), QString());
    EXPECT_TRUE(pied.contains(QStringLiteral("Processus auto  3")));
    EXPECT_TRUE(pied.contains(QStringLiteral(" - Fin d'exécution des processus")));
}

TEST_P(Runner, CategoryWithAQuoteAndTheCompanyShownOnTheCard)
{
    const qint32 soc = addCompany(QStringLiteral("S"));
    // The card shows this company, so the runner must update the field on it as well as the row;
    // otherwise the card would go on showing the old category.
    state().setField(fields::FormProspect::Num, soc);
    int rafraichi = 0;
    processus::crochetsTaches().rafraichirSocietes = [&] { ++rafraichi; };
    // Quotes, a semicolon and a percent sign would break or change a statement built by joining
    // text. The category has to arrive exactly as written.
    addTask(soc, at(2026, 3, 18, 8), 5, QStringLiteral("Client d'l'an \"A\"; 100%"));
    // No company: nothing changes, the task is still done.
    const qint32 sans = addTask(-1, at(2026, 3, 18, 8), 5, QStringLiteral("Client"));
    EXPECT_EQ(run(), FinExecution::Terminee);
    EXPECT_EQ(categorie(soc), QStringLiteral("Client d'l'an \"A\"; 100%"));
    EXPECT_EQ(state().fieldText(fields::FormProspect::Categorie), QStringLiteral("Client d'l'an \"A\"; 100%"));
    EXPECT_TRUE(detail(sans).endsWith(kFait));
    // Two category tasks were done but only one had a company to change: one refresh of the list.
    EXPECT_EQ(rafraichi, 1);
}

TEST_P(Runner, EmailsKeepTheirOwnRecipientsTitlesAndMarks)
{
    addTemplate(QStringLiteral("Relance"), QStringLiteral("0"), QStringLiteral("Votre projet #societe#"),
                QStringLiteral("  <p>Bonjour #raisonsociale#,</p>  "));
    const qint32 marie = addCompany(QStringLiteral("Alpha"), QStringLiteral("Marie Curie"), QStringLiteral("mc@alpha.fr"));
    const qint32 paul = addCompany(QStringLiteral("Beta"), QStringLiteral("Paul Durand"), QStringLiteral("pd@beta.fr"));
    const qint32 al = addCompany(QStringLiteral("Gamma"), QStringLiteral("Al Capone"), QStringLiteral("al@gamma.fr"));
    const qint32 un = addCompany(QStringLiteral("Delta"), QStringLiteral("Durand"), QStringLiteral("d@delta.fr"));
    // The first "dest:" line becomes the recipient and replaces the company's contact.
    const qint32 t1 = addTask(marie, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"),
                              {QStringLiteral("dest:copie@agence.fr"), QStringLiteral("dest:autre@alpha.fr")});
    // Without a "dest:" line the message goes to the company's contact, name and address together.
    // The template name differs in case from the stored one and is still found.
    const qint32 t2 = addTask(paul, at(2026, 3, 18, 7), 7, QStringLiteral("relance"));
    const qint32 t3 = addTask(al, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"));
    const qint32 t4 = addTask(un, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"));
    const qint32 manquant = addTask(paul, at(2026, 3, 18, 7), 4, QStringLiteral("Inconnu"));
    const qint32 refuse = addTask(paul, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"),
                                  {QStringLiteral("dest:refuse@beta.fr")});
    // Answers yes to the question put after a failed sending, so the run continues and the failed
    // task gets its error mark.
    MessageRecorder boites(ReponseOui);
    EXPECT_EQ(run(), FinExecution::Terminee);
    // Six tasks but five sendings: the one with an unknown template never reaches the sender,
    // while the refused one does.
    ASSERT_EQ(envois.size(), 5);
    EXPECT_EQ(envois[0].a, QStringLiteral("copie@agence.fr"));
    EXPECT_EQ(envois[1].a, QStringLiteral("Paul Durand<pd@beta.fr>"));
    EXPECT_EQ(envois[0].emetteur, QStringLiteral("Paul Martin<paul@agence.fr>"));
    EXPECT_EQ(envois[0].html, QStringLiteral("<p>Bonjour Alpha,</p>"));  // merged with its own company, trimmed
    EXPECT_EQ(envois[1].html, QStringLiteral("<p>Bonjour Beta,</p>"));
    EXPECT_EQ(envois[0].sujet, QStringLiteral("Votre projet #societe#"));  // the subject is not merged
    for (qint32 t : {t1, t2, t3, t4})
        EXPECT_TRUE(detail(t).endsWith(kFait)) << t;
    // A missing template is marked with its own reason and the user is not asked; the single
    // question counted below comes from the refused message.
    EXPECT_TRUE(detail(manquant).endsWith(
        QStringLiteral("\r\nTâche exécutée avec erreur (Modele manquant) le 18/03/2026 10:00:00")));
    EXPECT_TRUE(detail(refuse).endsWith(QStringLiteral("\r\nTâche exécutée avec erreur le 18/03/2026 10:00:00")));
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Poursuivre le processus ?"));

    // The firm's address, when set, is the sender.
    state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("contact@agence.fr"));
    addTask(paul, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"));
    // The earlier tasks are marked by now, so the message examined next is the one just added.
    run();
    EXPECT_EQ(envois.last().emetteur, QStringLiteral("Agence Duval<contact@agence.fr>"));
}

TEST(Titles, FromTheFirstWordOfTheContactName)
{
    // The title is guessed from the first name, which needs a blank after it. "Léa" has its blank
    // at position 4 and is accepted, "Al" is too short, and "Durand" has no blank at all.
    EXPECT_EQ(processus::titreContact(QStringLiteral("Marie Curie")), QStringLiteral("Madame"));
    EXPECT_EQ(processus::titreContact(QStringLiteral("Paul Durand")), QStringLiteral("Monsieur"));
    EXPECT_EQ(processus::titreContact(QStringLiteral("Léa Roux")), QStringLiteral("Madame"));
    EXPECT_EQ(processus::titreContact(QStringLiteral("Al Capone")), QString());  // first blank at position 3
    EXPECT_EQ(processus::titreContact(QStringLiteral("Durand")), QString());
    EXPECT_EQ(processus::titreContact(QString()), QString());
}

TEST_P(Runner, StoppingAfterAFailedEmailLeavesTheRestPending)
{
    addTemplate(QStringLiteral("Relance"), QStringLiteral("0"), QStringLiteral("S"), QStringLiteral("x"));
    const qint32 soc = addCompany(QStringLiteral("Beta"), QStringLiteral("Paul Durand"), QStringLiteral("pd@beta.fr"));
    const qint32 refuse = addTask(soc, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"),
                                  {QStringLiteral("dest:refuse@beta.fr")});
    // Due at the same moment but added later, so it is reached after the refused message.
    const qint32 suivante = addTask(soc, at(2026, 3, 18, 7), 5, QStringLiteral("Client"));
    MessageRecorder boites(ReponseNon);
    // The answer no stops the run at once. The failed task gets no mark, not even an error mark,
    // so both tasks are still open for a later run.
    EXPECT_EQ(run(), FinExecution::Arretee);
    EXPECT_FALSE(detail(refuse).contains(QStringLiteral("Tâche exécutée")));
    EXPECT_FALSE(detail(suivante).contains(QStringLiteral("Tâche exécutée")));
}

TEST_P(Runner, EmailTasksWaitForAnUnattendedWayToSend)
{
    addTemplate(QStringLiteral("Relance"), QStringLiteral("0"), QStringLiteral("S"), QStringLiteral("x"));
    const qint32 soc = addCompany(QStringLiteral("Beta"), QStringLiteral("Paul Durand"), QStringLiteral("pd@beta.fr"));
    const qint32 t = addTask(soc, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"));
    const qint32 sans = addTask(-1, at(2026, 3, 18, 7), 4, QStringLiteral("Relance"));
    struct Case {
        QString typeEnvoi, smtp, monEmail;
    };
    // Each case misses one condition: sending type 0 or 1 instead of 2, no server, no address of
    // one's own.
    for (const Case& c : {Case{QStringLiteral("0"), QStringLiteral("smtp"), QStringLiteral("p@a.fr")},
                          Case{QStringLiteral("1"), QStringLiteral("smtp"), QStringLiteral("p@a.fr")},
                          Case{QStringLiteral("2"), QString(), QStringLiteral("p@a.fr")},
                          Case{QStringLiteral("2"), QStringLiteral("smtp"), QString()}}) {
        state().setSetting(QStringLiteral("TypeEnvoi"), c.typeEnvoi);
        state().setSetting(QStringLiteral("SMTP"), c.smtp);
        state().setSetting(QStringLiteral("MonEmail"), c.monEmail);
        run();
        EXPECT_TRUE(envois.isEmpty()) << c.typeEnvoi.toStdString();
        // The bare word is enough to detect a mark, as the label of kind 4 does not contain it. An
        // unsent e-mail must leave no mark, or it would never be sent later.
        EXPECT_FALSE(detail(t).contains(QStringLiteral("Tâche")));
    }
    // The last case left type 2 and a server in place, so the address is all that was missing.
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("p@a.fr"));
    run();
    EXPECT_EQ(envois.size(), 1);
    EXPECT_TRUE(detail(t).endsWith(kFait));
    EXPECT_FALSE(detail(sans).contains(QStringLiteral("Tâche")));  // no company: pending
}

TEST_P(Runner, PrintTaskPendingUntilItsTemplateAndPrinterExist)
{
    const qint32 soc = addCompany(QStringLiteral("Lumière SA"));
    const qint32 t = addTask(soc, at(2026, 3, 18, 7), 6, QStringLiteral("Lettre de bienvenue"));
    // The template does not exist yet. Unlike an e-mail task, which is marked with an error in
    // that case, a print task is left open.
    run();
    EXPECT_TRUE(imprimante->pages.isEmpty());
    // Type 1 is a letter template; the e-mail templates of the other tests have type 0.
    addTemplate(QStringLiteral("Lettre de bienvenue"), QStringLiteral("1"), QString(),
                QStringLiteral("<p>Bienvenue à #raisonsociale#</p>"));
    imprimante->loads = false;  // no printer layer, or a page never ready
    run();
    EXPECT_EQ(imprimante->prints, 0);
    // A page that was not printed leaves no mark, which is what lets the third run print it.
    EXPECT_FALSE(detail(t).contains(QStringLiteral("Tâche")));
    imprimante->loads = true;
    run();
    ASSERT_EQ(imprimante->pages.size(), 1);
    EXPECT_EQ(imprimante->prints, 1);
    EXPECT_EQ(imprimante->pages[0].file, processus::fichierPageTache());
    EXPECT_EQ(imprimante->pages[0].timeoutMs, 30000);
    // The page is written in Windows-1252.
    EXPECT_TRUE(imprimante->pages[0].bytes.contains("Bienvenue \xe0 Lumi\xe8re SA")) << imprimante->pages[0].bytes.toStdString();
    EXPECT_TRUE(detail(t).endsWith(kFait));
    // The mark now keeps the letter from being printed twice.
    run();
    EXPECT_EQ(imprimante->prints, 1);
}

TEST_P(Runner, SwitchedOffAndOneRunnerAtATime)
{
    const qint32 soc = addCompany(QStringLiteral("S"));
    addTask(soc, at(2026, 3, 18, 7), 5, QStringLiteral("Client"));
    state().setSetting(QStringLiteral("NePasExecuterProcessus"), QStringLiteral("1"));
    state().Commande = QStringLiteral("Auto");
    // The setting is tested before any task is touched, so the category stays empty and the task
    // is still due for the run below.
    EXPECT_EQ(run(), FinExecution::Desactivee);
    EXPECT_EQ(categorie(soc), QString());
    state().setSetting(QStringLiteral("NePasExecuterProcessus"), QStringLiteral("0"));
    // A runner started while one works (a firing during a print wait) returns at once.
    FinExecution interne = FinExecution::Terminee;
    // Calls the runner again from inside a print, the point where a second start can really happen
    // while the first is at work.
    struct Interne : PagePrintRecorder {
        std::function<void()> pendant;
        bool printDirect() override
        {
            pendant();
            return PagePrintRecorder::printDirect();
        }
    };
    // The raw pointer is needed to set the callback before the printer is handed over. This scope
    // lies inside the fixture's and ends with the test, before TearDown.
    auto* p = new Interne;
    p->pendant = [&] { interne = run(); };
    ScopedPagePrinter s(std::unique_ptr<PagePrinter>{p});
    addTemplate(QStringLiteral("L"), QStringLiteral("1"), QString(), QStringLiteral("x"));
    addTask(soc, at(2026, 3, 18, 7), 6, QStringLiteral("L"));
    EXPECT_EQ(run(), FinExecution::Terminee);
    EXPECT_EQ(interne, FinExecution::Occupee);
    // The outer run did the category task left from the switched-off run; being called again in
    // the middle did not disturb it.
    EXPECT_EQ(categorie(soc), QStringLiteral("Client"));
    EXPECT_TRUE(pied.isEmpty());  // a background run shows nothing
}

ORV_BOTH_ENGINES(Runner);

}
