// Firing a trigger on both engines: the run event, the task events, the once-a-day rule, the
// confirmation, the vacancy-link reminders and the start of the runner.
#include "ProcessTestSupport.h"

#include "processes/Definitions.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Files.h"
#include "shell/NoticeFile.h"

using namespace orv;
using namespace orv::test;
using processus::libelleDeclencheur;
using processus::libelleTache;

namespace {

// Adds nothing to ProcessTest; the separate name lets these tests be instantiated for both engines
// as their own suite.
class Firing : public ProcessTest {};

TEST_P(Firing, RunEventNumberedByItsOwnKeyAndAnniversaryOffsets)
{
    const qint32 soc = addCompany(QStringLiteral("Lumière SA"));
    // A slot reads offset;kind;p;q and ends with "|". One written slot and ten from vides() make
    // the eleven that the editor stores.
    addProcess(QStringLiteral("Anniversaire client"), 4, QStringLiteral("30"),
               QStringLiteral("0;2;Jeanne Roux;Appeler pour le bilan|") + vides(10));
    contexteDeclencheur().ValeurDeclencheur = QStringLiteral("gardée");
    fire(4, soc, QStringLiteral("gardée"));

    const QList<Event> e = events();
    ASSERT_EQ(e.size(), 2);
    // The PRC number is the Num of the run event itself, not that of the process row, and the task
    // event below repeats it, which ties the two together. The value of the firing follows the
    // trigger's label.
    EXPECT_EQ(e[0].detail, QStringLiteral("Processus automatique (PRC%1) Anniversaire client\r\n"
                                          "Déclencheur : Date anniversaire client dans ... jours gardée\r\n"
                                          "Durée de 1 jour\r\n"
                                          "Initiateur  : Paul Martin\r\n")
                               .arg(e[0].num));
    EXPECT_EQ(e[0].user, QStringLiteral("Systeme"));
    EXPECT_EQ(e[0].date, at(2026, 3, 18, 10));
    EXPECT_EQ(e[0].numSoc, soc);
    // J = 365 - 30 + 0: 335 days on, whatever the weekday, at the time of the firing.
    EXPECT_EQ(e[1].date, at(2027, 2, 16, 10));
    // The planned date and the creation date differ: the row is created at the firing, 335 days
    // before it is due.
    EXPECT_EQ(e[1].created, at(2026, 3, 18, 10));
    EXPECT_EQ(e[1].user, QStringLiteral("Jeanne Roux"));
    // For a reminder the first parameter is both the event's user and the end of the label line;
    // the second parameter gets a line of its own.
    EXPECT_EQ(e[1].detail, QStringLiteral("Processus (PRC%1) (TRC2)\r\n").arg(e[0].num) + libelleTache(2)
                               + QStringLiteral(":Jeanne Roux\r\nAppeler pour le bilan"));
    // Kind 2 is a reminder for a person, so the runner has nothing to do.
    EXPECT_EQ(executions, 0);
    EXPECT_EQ(pied, QStringList{QStringLiteral("Fin d'exécution des processus")});
    // The popup showed the process, then the closing lines, 800 ms each and 1000 ms.
    EXPECT_EQ(popup.de, QStringLiteral("Processus automatique"));
    EXPECT_EQ(popup.contenu, QStringLiteral("Anniversaire client"));
    EXPECT_EQ(popup.taches, QStringList{QStringLiteral(" Planification/exécution réalisée. ")});
    EXPECT_EQ(pauses, (QList<int>{800, 1000}));
    // The popup must be hidden again once the closing lines have been shown.
    EXPECT_FALSE(state().fieldOn(fields::FormPopupMail::Visible));
}

TEST_P(Firing, WeekendRuleMovesRemindersOnly)
{
    // Wednesday 18 March: +3 is a Saturday, +4 a Sunday.
    struct Case {
        bool we;
        int kind;
        int j;
        QDate jour;
    };
    // With the setting on, kinds 2 and 3 slide from Saturday 21 or Sunday 22 to Monday 23, while
    // +2 falls on Friday 20 and stays. With it off, the Saturday stays. Kinds 4 and 5 keep their
    // weekend dates even with the setting on, since no person has to be at work for them.
    const QList<Case> cases = {
        {true, 2, 3, QDate(2026, 3, 23)},  {true, 3, 4, QDate(2026, 3, 23)},
        {true, 3, 2, QDate(2026, 3, 20)},  {false, 2, 3, QDate(2026, 3, 21)},
        {true, 4, 3, QDate(2026, 3, 21)},  {true, 5, 4, QDate(2026, 3, 22)},
    };
    int n = 0;
    for (const Case& c : cases) {
        state().setSetting(QStringLiteral("WE"), c.we ? QStringLiteral("1") : QStringLiteral("0"));
        const qint32 soc = addCompany(QStringLiteral("Soc %1").arg(++n));
        const QString desc = QStringLiteral("Appel %1").arg(n);
        addProcess(desc, 2, QString(), QStringLiteral("%1;%2;Paul Martin;Catégorie A|").arg(c.j).arg(c.kind) + vides(10));
        fire(2, soc);
        // The run event carries a PRC number but no TRC number, so this pattern keeps the task
        // event alone.
        const QList<Event> e = events(QStringLiteral("NumSoc = ? and Detail like '*(TRC*'"), {soc});
        ASSERT_EQ(e.size(), 1) << n;
        EXPECT_EQ(e[0].date.date(), c.jour) << "case " << n;
        // Every case uses trigger 2, so a process left active would fire again in the next case
        // and add a second task event for its company.
        db.execute(QStringLiteral("Update Processus set Actif = False"));
    }
}

TEST_P(Firing, OncePerProcessCompanyAndDayWithWildcardsInTheDescription)
{
    const qint32 a = addCompany(QStringLiteral("A"));
    const qint32 b = addCompany(QStringLiteral("B"));
    // "Suivi client" runs first; the pattern of "Suivi*" must not see its run as its own.
    addProcess(QStringLiteral("Suivi client"), 3, QStringLiteral("Client"), QStringLiteral("2;3;Relancer;|") + vides(10));
    addProcess(QStringLiteral("Suivi*"), 3, QStringLiteral("Client"), QStringLiteral("5;3;Rappeler;|") + vides(10));
    // Trigger 3 compares its parameter with the category shown on the company card, so the field
    // has to be set as well as the value passed to fire().
    state().setField(fields::FormProspect::Categorie, QStringLiteral("Client"));
    fire(3, a, QStringLiteral("Client"));
    // Two processes, each with one run event and one task event.
    EXPECT_EQ(events().size(), 4);
    fire(3, a, QStringLiteral("Client"));
    // From 10:00 to 16:00 is still the same day, so the third firing adds nothing either.
    Clock::advance(6 * 3600 * 1000);
    fire(3, a, QStringLiteral("Client"));
    EXPECT_EQ(events().size(), 4);
    // The rule counts per company: the runs stored for the first company do not hold back the
    // second.
    fire(3, b, QStringLiteral("Client"));
    EXPECT_EQ(events(QStringLiteral("NumSoc = ?"), {b}).size(), 4);
    // A new day runs it again.
    Clock::setFixed(at(2026, 3, 19, 9));
    fire(3, a, QStringLiteral("Client"));
    EXPECT_EQ(events(QStringLiteral("NumSoc = ?"), {a}).size(), 8);
}

TEST_P(Firing, RefusalEndsTheFiringAndConfirmationWritesIt)
{
    const qint32 soc = addCompany(QStringLiteral("A"));
    // The last argument makes this process ask for confirmation. Its term "devis" is found in
    // "DEVIS" because case is ignored, and the second process has an empty term, which accepts any
    // subject that is not empty. Both therefore match the firing.
    addProcess(QStringLiteral("Premier"), 0, QStringLiteral("devis"), QStringLiteral("0;4;Relance;x@y.fr|") + vides(10),
               true);
    addProcess(QStringLiteral("Second"), 0, QString(), QStringLiteral("0;5;Client|") + vides(10));
    popup.reponse = QStringLiteral("N");
    fire(0, soc, QStringLiteral("Demande de DEVIS"));
    // Not even the run event is written before the answer, so a refusal leaves no trace in the
    // table.
    EXPECT_TRUE(events().isEmpty());
    EXPECT_TRUE(pied.isEmpty());
    EXPECT_EQ(executions, 0);
    EXPECT_EQ(popup.ouvertures, 1);  // the second process was never shown
    EXPECT_EQ(popup.de, QStringLiteral("Processus automatique soumis à confirmation"));
    EXPECT_EQ(attentes, QList<int>{20});

    popup.reponse = QStringLiteral("O");
    // The same firing on the same day is not held back by the once-a-day rule, because the refused
    // one stored no run event.
    fire(0, soc, QStringLiteral("Demande de DEVIS"));
    // Both processes ran this time, each with its run event and one task event.
    EXPECT_EQ(events().size(), 4);
    EXPECT_EQ(executions, 1);  // two runner tasks due today: one run
    EXPECT_EQ(pied, QStringList{QStringLiteral("Fin d'exécution des processus")});

    // Without a window layer nobody can confirm: refused.
    setPopupProvider({});
    const qint32 autre = addCompany(QStringLiteral("B"));
    fire(0, autre, QStringLiteral("devis"));
    EXPECT_TRUE(events(QStringLiteral("NumSoc = ?"), {autre}).isEmpty());
}

TEST_P(Firing, FiringDuringAConfirmationWaitRunsAfterwardsWithItsOwnContext)
{
    const qint32 a = addCompany(QStringLiteral("A"));
    const qint32 b = addCompany(QStringLiteral("B"));
    addProcess(QStringLiteral("Confirmé"), 0, QString(), QStringLiteral("1;3;Relire;|") + vides(10), true);
    addProcess(QStringLiteral("Appel"), 2, QString(), QStringLiteral("2;3;Rappeler;|") + vides(10));
    // Runs while the first process waits for its answer, and fires for another company in the
    // meantime. That firing has to be kept with its own context and must not replace the one in
    // use.
    pendantAttente = [&] {
        fire(2, b);
        // Not run yet: the first one waits for its answer.
        EXPECT_TRUE(events().isEmpty());
        // The nested firing must not supply or disturb the answer the first process is still
        // waiting for.
        EXPECT_TRUE(state().fieldText(fields::Principale::ReponseProcess).isEmpty());
    };
    fire(0, a, QStringLiteral("Sujet"));
    // Two rows for each company show that neither firing wrote under the other's company: a shared
    // context would have given one of them too many and the other too few.
    EXPECT_EQ(events(QStringLiteral("NumSoc = ?"), {a}).size(), 2);
    EXPECT_EQ(events(QStringLiteral("NumSoc = ?"), {b}).size(), 2);
}

TEST_P(Firing, RunnerStartsOnceForTasksDueTodayOnly)
{
    struct Case {
        QString taches;
        int runs;
    };
    // Kinds 0 to 3 due today need no runner, and kinds 4 to 6 due on later days do not start it
    // yet. Four runner tasks due today still make a single run, and one of them beside a reminder
    // is enough.
    const QList<Case> cases = {
        {QStringLiteral("0;0;Paul Martin;|0;1;;|0;2;Paul;|0;3;x;|"), 0},
        {QStringLiteral("1;4;M;a@b.fr|2;5;Client|3;6;Lettre;|"), 0},
        {QStringLiteral("0;4;M;a@b.fr|0;5;Client|0;6;Lettre;|0;7;M;|"), 1},
        {QStringLiteral("0;3;x;|0;6;Lettre;|"), 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter belongs to the fixture and would otherwise add up over the cases.
        executions = 0;
        const qint32 soc = addCompany(QStringLiteral("S%1").arg(++n));
        // Switches off the process of the case before, which has the same trigger and would fire
        // along with the new one.
        db.execute(QStringLiteral("Update Processus set Actif = False"));
        // Each "|" closes one slot, so the padding brings the text to eleven: the first row has
        // four and gets seven more.
        addProcess(QStringLiteral("P%1").arg(n), 2, QString(), c.taches + vides(11 - int(c.taches.count(u'|'))));
        fire(2, soc);
        EXPECT_EQ(executions, c.runs) << c.taches.toStdString();
    }
}

TEST_P(Firing, DurationContactLinesAndRecipients)
{
    const qint32 soc = addCompany(QStringLiteral("A"));
    const qint32 contact = insert(QStringLiteral("Insert into Contacts (NumSoc, Nom, Email) values (?, ?, ?)"),
                                  {soc, QStringLiteral("Roux"), QStringLiteral("roux@client.fr")});
    addProcess(QStringLiteral("Mail"), 2, QString(),
               QStringLiteral("0;4;Bienvenue;copie@agence.fr|7;7;Offre|") + vides(9));
    fire(2, soc, QString(), QString(), contact);
    const QList<Event> e = events();
    ASSERT_EQ(e.size(), 3);
    // The duration is the largest offset plus one: 7 gives 8 days, as 0 gave "1 jour" in the first
    // test.
    EXPECT_TRUE(e[0].detail.contains(QStringLiteral("\r\nDurée de 8 jours\r\n")));
    // With a contact, its number closes the run event and no line break follows.
    EXPECT_TRUE(e[0].detail.endsWith(QStringLiteral("Initiateur  : Paul Martin\r\nDestinataire :  %1").arg(contact)));
    // A kind 4 task has an address of its own in the second parameter. It comes first, and the
    // contact's address is added on a further "dest:" line.
    EXPECT_TRUE(e[1].detail.endsWith(libelleTache(4) + QStringLiteral(":Bienvenue\r\ndest:copie@agence.fr\r\n"
                                                                      "dest:roux@client.fr")));
    // A kind 7 task has no address of its own, so the contact's is the only recipient line.
    EXPECT_TRUE(e[2].detail.endsWith(libelleTache(7) + QStringLiteral(":Offre\r\ndest:roux@client.fr")));
    EXPECT_EQ(e[2].date.date(), QDate(2026, 3, 25));
    // The popup's lines: "J+", the offset as written, the label, p and q.
    EXPECT_EQ(popup.ouvertures, 1);
    // One task gave two pauses in the first test; two tasks give three.
    EXPECT_EQ(pauses.size(), 3);

    // A contact number that names no contact (the finance window passes -1): no line.
    const qint32 autre = addCompany(QStringLiteral("B"));
    // A new company is needed, since the once-a-day rule would stop a second firing for the first
    // one.
    fire(2, autre, QString(), QString(), -1);
    const QList<Event> f = events(QStringLiteral("NumSoc = ?"), {autre});
    ASSERT_EQ(f.size(), 3);
    EXPECT_TRUE(f[0].detail.endsWith(QStringLiteral("Initiateur  : Paul Martin\r\n")));
    // Without a contact the text ends at the template name: no empty "dest:" line is left behind.
    EXPECT_TRUE(f[2].detail.endsWith(libelleTache(7) + QStringLiteral(":Offre")));
}

TEST_P(Firing, AlertLinesGoToTheNoticeFile)
{
    const qint32 soc = addCompany(QStringLiteral("A"));
    // Kind 0 is an alert for the person named in the first parameter, kind 1 an alert without an
    // addressee.
    addProcess(QStringLiteral("Alertes"), 5, QStringLiteral("Facture"),
               QStringLiteral("0;0;jean dupont;|0;1;;|2;1;;|") + vides(8));
    fire(5, soc, QStringLiteral("FACTURE"));
    // The run event only: alerts are not events, and the one of day 2 plans nothing.
    EXPECT_EQ(events().size(), 1);
    const QString notices = LireFichier(fichierNotices(state().Chemin));
    // The addressee appears as capital initials, JD, although the name was stored in lower case.
    // The line repeats the value as it was fired, "FACTURE", not the parameter "Facture" it
    // matched.
    EXPECT_TRUE(notices.contains(QStringLiteral("PM : JD, ") + libelleDeclencheur(5) + QStringLiteral(" FACTURE\r\n")))
        << notices.toStdString();
    // In the first alert "JD, " stands between the colon and the label, so only the alert without
    // an addressee can satisfy this.
    EXPECT_TRUE(notices.contains(QStringLiteral("PM : ") + libelleDeclencheur(5) + QStringLiteral(" FACTURE")));
}

TEST_P(Firing, VacancyLinkReminderListsTheCandidatesOfTheDay)
{
    const qint32 soc = addCompany(QStringLiteral("Client"));
    // The star in the reference and the apostrophes in the function and in O'Neil are there on
    // purpose: they mean something in patterns and SQL, and have to come back unchanged in the
    // reminder.
    const qint32 ao = insert(QStringLiteral("Insert into AO (NumSoc, ReferenceAO, Fonction) values (?, ?, ?)"),
                             {soc, QStringLiteral("AO-12*"), QStringLiteral("Chef d'équipe")});
    const qint32 cv1 = insert(QStringLiteral("Insert into CV (Nom, Prenom) values (?, ?)"),
                              {QStringLiteral("Durand"), QStringLiteral("Léa")});
    const qint32 cv2 = insert(QStringLiteral("Insert into CV (Nom, Prenom) values (?, ?)"),
                              {QStringLiteral("O'Neil"), QStringLiteral("Sam")});
    addProcess(QStringLiteral("Présélection"), 8, QStringLiteral("Pressentis"), QStringLiteral("2;8;;|") + vides(10));
    state().setField(fields::FormCV::CatAOec, QStringLiteral("Pressentis"));
    ContexteDeclencheur& c = contexteDeclencheur();
    // The vacancy names no contact: no company in the context, the vacancy's stands in.
    c.NumSocDeclencheur = QString();
    c.NumAODeclencheur = ao;
    c.NumCVDeclencheur = cv1;
    DeclencherProcessus(8);
    c.NumCVDeclencheur = cv2;
    DeclencherProcessus(8);
    const QList<Event> e = events();
    // Two firings on one day leave one run event and one reminder. The second candidate joins the
    // list of the existing reminder instead of getting a row of his own.
    ASSERT_EQ(e.size(), 2);
    // The run event is stored under the company of the vacancy, as the context had none.
    EXPECT_EQ(e[0].numSoc, soc);
    EXPECT_EQ(e[1].date, at(2026, 3, 20));
    EXPECT_EQ(e[1].user, QStringLiteral("Paul Martin"));
    EXPECT_EQ(e[1].detail, QStringLiteral("Le 18/03/2026, vous avez lié à l'offre AO-12* - Chef d'équipe, "
                                          "le(s) candidat(s) suivant :\r\nLéa Durand\r\nSam O'Neil"));

    // A kind-8 task in a process of another trigger writes no reminder.
    db.execute(QStringLiteral("Update Processus set Actif = False"));
    addProcess(QStringLiteral("Appel"), 2, QString(), QStringLiteral("1;8;;|") + vides(10));
    const qint32 autre = addCompany(QStringLiteral("B"));
    fire(2, autre);
    // Only the run event: the kind 8 slot adds no row when a phone call fires it.
    EXPECT_EQ(events(QStringLiteral("NumSoc = ?"), {autre}).size(), 1);

    // No company at all: the process writes nothing.
    db.execute(QStringLiteral("Update Processus set Actif = False"));
    addProcess(QStringLiteral("Sans société"), 8, QStringLiteral("Pressentis"), QStringLiteral("0;3;x;|") + vides(10));
    c.NumSocDeclencheur = QString();
    // With neither a company number nor a vacancy to take one from, there is nothing to attach an
    // event to.
    c.NumAODeclencheur = 999999;
    DeclencherProcessus(8);
    // Still the two rows of the vacancy and the one of company B.
    EXPECT_EQ(events().size(), 3);
}

TEST_P(Firing, NegativeOffsetsAndKindsWithoutProcessesWriteNothing)
{
    const qint32 soc = addCompany(QStringLiteral("A"));
    // The only filled slot has a negative offset, and then the run event is not written either.
    addProcess(QStringLiteral("Passé"), 5, QString(), QStringLiteral("-2;3;x;|") + vides(10));
    // The last two arguments: no confirmation, and not active.
    addProcess(QStringLiteral("Inactif"), 6, QString(), QStringLiteral("0;3;x;|") + vides(10), false, false);
    fire(5, soc, QStringLiteral(""));  // empty type: equal to the empty parameter
    fire(6, soc, QString(), QStringLiteral("texte"));
    fire(7, soc);
    EXPECT_TRUE(events().isEmpty());
    // Three firings but one footer line. The footer follows the first, whose process matched; the
    // inactive process and the kind without any process end silently.
    EXPECT_EQ(pied, QStringList{QStringLiteral("Fin d'exécution des processus")});  // kind 5 had a row
    EXPECT_EQ(popup.ouvertures, 1);
}

TEST_P(Firing, AutoRunTracesAndShowsNoFooter)
{
    state().Commande = QStringLiteral("Auto");
    const qint32 soc = addCompany(QStringLiteral("A"));
    addProcess(QStringLiteral("P"), 2, QString(), QStringLiteral("0;3;x;|") + vides(10));
    fire(2, soc);
    // A background run still writes the run event and the task event; only the footer is left out.
    EXPECT_EQ(events().size(), 2);
    EXPECT_TRUE(pied.isEmpty());
}

// "An error of the database ... ends the firing where it occurs: the rows already stored stay,
// later rows are not handled, the runner is not called". A trigger without a company cannot
// make its once-a-day test: only a vacancy trigger goes on with its next process.
TEST_P(Firing, ErrorEndsTheFiringWithoutFooterOrRunner)
{
    struct Case {
        const char* nom;
        int declencheur;
        bool societe;     // a company in the context
        bool tableCV;     // the candidates' table is there (the vacancy reminder reads it)
        int evenements;   // rows written in all
        int ouvertures;   // processes shown
        bool pied;        // "Fin d'exécution des processus"
    };
    // In the first case "Envoi" stores its run event and its task, then "Rappel" is shown and
    // fails on the missing table before any row of its own: 2 rows, 2 shown, no footer. In the
    // second the first process is shown and the firing ends. In the third both are shown, neither
    // writes a row, and the footer appears because the firing reached its end.
    const QList<Case> cases = {
        {"the rows already stored stay, the runner is not called", 8, true, false, 2, 2, false},
        {"no company: a phone call ends the firing at its first process", 2, false, true, 0, 1, false},
        {"no company: a vacancy trigger goes on with its next process", 8, false, true, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        // The cases compare totals over the whole table, so both tables start empty each time.
        db.execute(QStringLiteral("Delete from Evenements"));
        db.execute(QStringLiteral("Delete from Processus"));
        if (!c.tableCV) {
            // Hiding the table under another name makes the candidate query fail with a real
            // database error on both engines.
            ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE CV RENAME TO CVcache"), {}, StatementForm::Native));
        }
        popup.ouvertures = 0;
        executions = 0;
        pied.clear();
        // A runner task due today first, then a process whose reminder reads the candidates.
        addProcess(QStringLiteral("Envoi"), c.declencheur, QString(), QStringLiteral("0;5;Client|") + vides(10));
        addProcess(QStringLiteral("Rappel"), c.declencheur, QString(), QStringLiteral("1;8;;|0;3;x;|") + vides(9));
        const qint32 soc = addCompany(QStringLiteral("Société"));
        ContexteDeclencheur& ctx = contexteDeclencheur();
        // An empty string in the context stands for "no company", as in the vacancy test.
        ctx.NumSocDeclencheur = c.societe ? QVariant(soc) : QVariant(QString());
        // No vacancy has this number, so it cannot stand in for a missing company.
        ctx.NumAODeclencheur = 999999;
        ctx.NumCVDeclencheur = 1;
        DeclencherProcessus(c.declencheur);
        EXPECT_EQ(events().size(), c.evenements);
        EXPECT_EQ(popup.ouvertures, c.ouvertures);
        // In the first case a kind 5 task due today is already stored, and the runner is still not
        // called. In the other two no task was written at all.
        EXPECT_EQ(executions, 0);
        EXPECT_EQ(pied.contains(QStringLiteral("Fin d'exécution des processus")), c.pied);
        if (!c.tableCV) {
            // The table has to be back before the next case, which expects it.
            ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE CVcache RENAME TO CV"), {}, StatementForm::Native));
        }
    }
}

ORV_BOTH_ENGINES(Firing);

}
