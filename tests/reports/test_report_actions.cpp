// The action list, the company file and the event sheet, line by line, on both engines.
#include "ReportFixture.h"

#include "reports/PrintedReports.h"

using namespace orv;
using namespace orv::reports;

namespace {

class ActionsReport : public test::ReportTest {};

// Checks how the mode and the optional date choose the period named in the title. With an empty
// date the clock decides, so the clock is fixed before each print.
TEST_P(ActionsReport, PeriodAndTitleByModeAndDate)
{
    struct Case {
        int mode;
        QString date;
        QDateTime today;
        QString title;
    };
    // A Wednesday and a Sunday, because the weekday changes the outcome: with no date, mode 2
    // prints the current week on the Wednesday (14 to 20) but the following week on the Sunday (21
    // to 27).
    const QDateTime mercredi(QDate(2026, 12, 16), QTime(10, 0));
    const QDateTime dimanche(QDate(2026, 12, 20), QTime(10, 0));
    // Mode 4 takes the week around the given Wednesday 2 December, 30 November to 6 December,
    // although the clock stands on the 20th. Mode 0 prints the given day or, without one, today;
    // mode 1 prints the day after it, so 14 gives 15 and a clock on the 16th gives 17.
    const std::vector<Case> cases = {
        {2, QString(), mercredi, QStringLiteral("Semaine du 14/12/2026 au 20/12/2026")},
        {2, QString(), dimanche, QStringLiteral("Semaine du 21/12/2026 au 27/12/2026")},
        {4, QStringLiteral("02/12/2026"), dimanche, QStringLiteral("Semaine du 30/11/2026 au 06/12/2026")},
        {0, QStringLiteral("14/12/2026"), mercredi, QStringLiteral("Liste des actions de la journée du 14/12/2026")},
        {0, QString(), mercredi, QStringLiteral("Liste des actions de la journée du 16/12/2026")},
        {1, QString(), mercredi, QStringLiteral("Liste des actions de la journée du 17/12/2026")},
        {1, QStringLiteral("14/12/2026"), mercredi, QStringLiteral("Liste des actions de la journée du 15/12/2026")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        FixedClock at(c.today);
        ImprimerActions(c.mode, c.date);
        const QStringList l = pageLines();
        ASSERT_GE(l.size(), 2);
        EXPECT_EQ(l[0], QStringLiteral("<html><font face='Arial'><font face='Arial' size=5><b>") + c.title
                            + QStringLiteral("</b></font><br>"));
        EXPECT_EQ(l[1], QStringLiteral("<font face='Arial' size=2>Concernant Anne O'Hara</font><hr>"));
    }
}

TEST_P(ActionsReport, DayListWithNoActionThenUndatedTasks)
{
    const qint64 soc = societe(QStringLiteral("Dupont & Fils"),
                               {{QStringLiteral("Adresse1"), QStringLiteral("3 rue Haute")}, {QStringLiteral("CP"), QStringLiteral("75001")},
                                {QStringLiteral("Ville"), QStringLiteral("Paris")}});
    // 1 January 2030 at midnight is the stored value that stands for "no date": rows carrying it
    // come out under the undated heading instead of on a day in 2030.
    const QDateTime sansDate(QDate(2030, 1, 1), QTime(0, 0));
    evenement(soc, sansDate, QStringLiteral("Relancer le devis\r\nappeler <avant> midi"), QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
    // The words "tâche exécutée le" mark a task as done, and a done task must not come back among
    // the things still to do.
    evenement(soc, sansDate, QStringLiteral("Déjà fait\r\ntâche exécutée le 3/12"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    evenement(soc, sansDate, QStringLiteral("Création candidat à suivre"), QDateTime(QDate(2026, 12, 3), QTime(8, 0)));
    evenement(soc, sansDate, QStringLiteral("Tâche d'un autre"), QDateTime(QDate(2026, 12, 3), QTime(8, 0)),
              QStringLiteral("Paul"));

    ImprimerActions(ActionsDuJour, QString());
    ASSERT_EQ(recorder->pages.size(), 1);
    EXPECT_EQ(recorder->previews, 1);
    const QStringList l = pageLines();
    EXPECT_EQ(l[2], QStringLiteral("<font face='Arial' size=2><br><br><br>Aucune action enregistrée</font>"));
    EXPECT_FALSE(pageText().contains(QLatin1String("Edité le")));
    // The expected lines are an ordered selection: others may stand between them, such as the
    // company cell of the second task. The 2 December task precedes the 3 December one, which fits
    // creation order and insertion order alike, so this check does not tell the two apart.
    EXPECT_TRUE(test::inOrder(l, {
        QStringLiteral("<br><br><font face='Arial' size=3><b>Liste des tâches à réaliser sans date précise</b></font><hr>"),
        QStringLiteral("<td><FONT SIZE=2>Mes remarques</td>"), QStringLiteral("</tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Dupont &amp; Fils</font></td>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>"),
        QStringLiteral("<font face='Arial' size=1>3 rue Haute<br>75001 Paris</font><br>"),
        QStringLiteral("<FONT SIZE=2><b>Tél: </b></font></td>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Relancer le devis<br>appeler &lt;avant&gt; midi</font></td>"),
        QStringLiteral("<td><FONT SIZE=2>&nbsp;</td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Création candidat à suivre</font></td>"),
        QStringLiteral("</table>")}));
    EXPECT_FALSE(pageText().contains(QLatin1String("Déjà fait")));
    EXPECT_FALSE(pageText().contains(QLatin1String("Tâche d'un autre")));
}

// Prints one set of events in two forms: the week list, headed by category and company, and the
// weekly activity report, grouped by day and followed by counters.
TEST_P(ActionsReport, ListAndActivityFormsWithCounters)
{
    const qint64 soc = societe(QStringLiteral("Acme"), {{QStringLiteral("Telephone"), QStringLiteral("0102030405")}});
    const QDateTime lundi(QDate(2026, 12, 14), QTime(9, 30));
    // Earlier than the event dates, so these events count as planned ahead and get a status. The
    // note further down is created a day after its date and gets a blank status cell instead.
    const QDateTime cree(QDate(2026, 12, 1), QTime(9, 0));
    // The category is the text between the leading parentheses, and it heads the row together with
    // the company name. A text without them falls under "Divers".
    evenement(soc, lundi, QStringLiteral("(Contact téléphonique) Appeler M. Martin"), cree);
    evenement(soc, lundi.addSecs(3600), QStringLiteral("(Rendez-vous / Entretien) Entretien\r\nTâche exécutée le 14/12"), cree);
    // Midnight means that no time was given: the list prints the date alone and the activity
    // report leaves the hour cell empty.
    evenement(soc, QDateTime(QDate(2026, 12, 15), QTime(0, 0)), QStringLiteral("(Bon de commande / Devis) Devis envoyé"), cree);
    evenement(soc, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), QStringLiteral("(Proposition commerciale) Proposition"), cree);
    // A note logged after its date, and lines left out by their words (exact case).
    evenement(soc, QDateTime(QDate(2026, 12, 15), QTime(12, 0)), QStringLiteral("Note de suivi"),
              QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    evenement(soc, QDateTime(QDate(2026, 12, 15), QTime(13, 0)), QStringLiteral("Ajout lettre de motivation"), cree);
    evenement(soc, QDateTime(QDate(2026, 12, 15), QTime(14, 0)), QStringLiteral("ajout lettre en minuscules"), cree);
    evenement(soc, lundi, QStringLiteral("Pour Paul"), cree, QStringLiteral("Paul"));

    ImprimerActions(ActionsDeLaSemaine, QString());
    QStringList l = pageLines();
    EXPECT_TRUE(test::inOrder(l, {
        QStringLiteral("<td><FONT SIZE=2>Remarques</td>"),
        QStringLiteral("<tr><TD COLSPAN=4>&nbsp;</TD></tr>"),
        QStringLiteral("<tr><TD COLSPAN=4><FONT COLOR=#C0C0C0><b><u>Contact téléphonique - Acme</u></b></font></td></tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>14/12/2026 09:30:00</font></td>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Acme<br></font>"),
        QStringLiteral("<font face='Arial' size=1><br><br> </font><br>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>A faire</td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Tâche réalisée</td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>15/12/2026</font></td>"),
        QStringLiteral("<tr><TD COLSPAN=4><FONT COLOR=#C0C0C0><u>Divers (Information) - Acme</u></font></td></tr>"),
        QStringLiteral("<td><FONT SIZE=2>&nbsp;</td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>15/12/2026 14:00:00</font></td>"),
        QStringLiteral("</table>"),
        QStringLiteral("<hr><font face='Arial' size=1> Edité le  16/12/2026  depuis Lumacontact par  Anne O'Hara</FONT></font></html>")}));
    EXPECT_FALSE(pageText().contains(QLatin1String("Ajout lettre de motivation")));
    EXPECT_FALSE(pageText().contains(QLatin1String("Pour Paul")));
    EXPECT_FALSE(pageText().contains(QLatin1String("sans date précise")));  // not in a week list

    // The Tuesday given here selects its whole week, since the Monday's events come first on the
    // page.
    ImprimerActions(RapportActiviteSemaine, QStringLiteral("15/12/2026"));
    l = pageLines();
    // The day moves into a row of its own, so the cells show the time alone. The three counters
    // expect 1: the quote under "Bon de commande / Devis" must not raise the number of commercial
    // proposals, although it falls in the same week.
    EXPECT_TRUE(test::inOrder(l, {
        QStringLiteral("<tr BGCOLOR=#EEEEEE><TD COLSPAN=4>14/12/2026</td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>09:30:00</font></td>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Acme - Contact téléphonique</font><br>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>A faire</font></td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2>Réalisé</font></td></tr>"),
        QStringLiteral("<tr BGCOLOR=#EEEEEE><TD COLSPAN=4>15/12/2026</td></tr>"),
        QStringLiteral("<td valign=top><FONT SIZE=2></font></td>"),
        QStringLiteral("</table>"), QStringLiteral("<hr>"),
        QStringLiteral("<br>Nombre d'échanges téléphoniques : 1"),
        QStringLiteral("<br>Nombre de rendez-vous et entretiens : 1"),
        QStringLiteral("<br>Nombre de propositions commerciales : 1")}));
    // Two day headings for several events per day show that the heading is printed on a change of
    // date, not for each event.
    EXPECT_EQ(l.filter(QStringLiteral("<tr BGCOLOR=#EEEEEE><TD COLSPAN=4>")).size(), 2);
}

TEST_P(ActionsReport, EventSheetLineByLine)
{
    const qint64 soc = societe(QStringLiteral("<script>alert(1)</script>"),
                               {{QStringLiteral("Adresse1"), QStringLiteral("1 place Nette")}, {QStringLiteral("CP"), QStringLiteral("69001")},
                                {QStringLiteral("Ville"), QStringLiteral("Lyon")}, {QStringLiteral("Categorie"), QStringLiteral("CLIENT")},
                                {QStringLiteral("NomContact"), QStringLiteral("M. Roux")}});
    // Midnight hides the time of the event, "18/12/2026", while the entry date keeps its own,
    // "10/12/2026 09:15:00". The note has no category in parentheses, so the sheet is headed
    // "Divers".
    const qint64 minuit = evenement(soc, QDateTime(QDate(2026, 12, 18), QTime(0, 0)), QStringLiteral("Note du site\r\nprévoir badge"),
                                    QDateTime(QDate(2026, 12, 10), QTime(9, 15)));
    ImprimerEvenement(qint32(minuit));
    const QStringList l = pageLines();
    // Complete and in order, unlike the inOrder selections: a missing blank line, written here as
    // QString(), or a lost cell breaks the comparison. Labels without a value, such as the e-mail,
    // are still printed.
    const QStringList attendu = {
        QStringLiteral("<html>"),
        QStringLiteral("<font face='Arial' size=5><b>Divers</b><FONT SIZE=2> le 18/12/2026</font><hr>"),
        QStringLiteral("<table width=100%>"), QStringLiteral("<tr BGCOLOR=#EEEEEE>"),
        QStringLiteral("<td><FONT SIZE=2><b>Concernant la société/le contact</td>"),
        QStringLiteral("<td><FONT SIZE=2><b>Evènement</td></tr>"), QStringLiteral("<tr>"), QStringLiteral("<td>"), QString(),
        QStringLiteral("<font face='Arial' size=3><b>&lt;script&gt;alert(1)&lt;/script&gt;&nbsp;&nbsp;</b><br>"),
        QStringLiteral("<font face='Arial' size=2>1 place Nette<br><br>69001 Lyon<br><br></font>"),
        QStringLiteral("<FONT SIZE=2><b>Catégorie : </b>CLIENT</font><br>"),
        QStringLiteral("<FONT SIZE=2><b>Contact principal : </b>M. Roux</font><br>"),
        QStringLiteral("<FONT SIZE=2><b>E-mail : </b></font><br>"),
        QStringLiteral("<FONT SIZE=2><b>Téléphone : </b></font>"),
        QStringLiteral("</td>"), QStringLiteral("<td>"),
        QStringLiteral("<FONT SIZE=2><b>Evènement affecté à :</b>Anne O'Hara</font><br><br>"),
        QStringLiteral("<FONT SIZE=2><b>Date de saisie :</b>10/12/2026 09:15:00</font><br><br>"),
        QStringLiteral("<FONT SIZE=2><b>Date de l'évènement :</b>18/12/2026</font><br><br>"),
        QStringLiteral("<FONT SIZE=2><b>Durée calculée estimée :</b>30 mn</font> "),
        QStringLiteral("</td></tr></table>"),
        QStringLiteral("<hr><FONT SIZE=3><br>Note du site<br>prévoir badge</font><br><br>"),
        QStringLiteral("<hr><font face='Arial' size=1> Edité le  16/12/2026  depuis Orvelle  par Anne O'Hara</FONT></html>"),
    };
    EXPECT_EQ(l, attendu);

    MessageRecorder messages;
    ImprimerEvenement(999999);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Problème d'accès à cet évènement."));
    // The event exists, but company 424242 was not created here. This case is silent: the page
    // count stays at its earlier value and the message count stays at the one left by the previous
    // call.
    const qint64 orphelin = evenement(424242, QDateTime(QDate(2026, 12, 18), QTime(10, 0)), QStringLiteral("x"));
    const int avant = recorder->pages.size();
    ImprimerEvenement(qint32(orphelin));
    EXPECT_EQ(recorder->pages.size(), avant);
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_P(ActionsReport, CompanyFileSectionsAndThresholds)
{
    state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Hélios"));
    // The label setting counts from 0 and the column from 1: LibelleFree0 names Free1, so
    // "Secteur" must stand above "Chimie". A free field without a label falls back on
    // "Personnalisable".
    state().setSetting(QStringLiteral("LibelleFree0"), QStringLiteral("Secteur"));
    // Has a street but no town; the companies in the loop below have a town but no street. The
    // indented block is expected for them and not here, so it is the town that brings it in.
    const qint64 sansVille = societe(QStringLiteral("Béta"), {{QStringLiteral("Adresse1"), QStringLiteral("2 allée Sud")},
                                                              {QStringLiteral("Free1"), QStringLiteral("Chimie")},
                                                              {QStringLiteral("CA"), 1200}});
    ImprimerDossierSociete(qint32(sansVille));
    QStringList l = pageLines();
    EXPECT_FALSE(pageText().contains(QLatin1String("BLOCKQUOTE")));
    EXPECT_TRUE(test::inOrder(l, {
        QStringLiteral("<font face='Arial' size=2>Imprimé depuis Orvelle le 16/12/2026 par Anne O'Hara</font>"),
        QStringLiteral("<font face='Arial' size=2>-   Contact principal désigné Cabinet Hélios :"), QStringLiteral("Aucun<br>"),
        QStringLiteral("<font face='Arial' size=2>-   Contact principal désigné Béta : "), QStringLiteral("Aucun"),
        QStringLiteral("<tr BGCOLOR=#FFFFFF><td>"),
        QStringLiteral("<br><font face='Arial' size=2>Téléphone : </font><br>"),
        QStringLiteral("<font face='Arial' size=2><b>Secteur</b></font><br>"),
        QStringLiteral("<font face='Arial' size=2>Chimie</font><br>"),
        QStringLiteral("<font face='Arial' size=2><b>Personnalisable</b></font><br>"),
        QStringLiteral("<font face='Arial' size=2>Chiffre d'affaire : 1200<br>"),
        QStringLiteral("Aucun contact"), QStringLiteral("Aucun élément financier"),
        QStringLiteral("<hr><font face='Arial' size=1> Edité le  16/12/2026  depuis Orvelle par  Anne O'Hara</FONT></html>")}));
    // This company has no events, so the section heading is dropped, whereas empty contacts and
    // finance are announced with an "Aucun" line.
    EXPECT_FALSE(pageText().contains(QLatin1String("Suivi et évènements")));

    struct Case {
        int events;
        bool pageBreak;
        bool cut;
    };
    // Both sides of each threshold: 3 events keep one page break and 4 bring a second; 20 are
    // printed in full and 21 switch the rows to shortened text.
    for (const Case c : {Case{3, false, false}, Case{4, true, false}, Case{20, true, false}, Case{21, true, true}}) {
        SCOPED_TRACE(c.events);
        const qint64 soc = societe(QStringLiteral("Gamma %1").arg(c.events), {{QStringLiteral("Ville"), QStringLiteral("Nantes")}});
        for (int i = 0; i < c.events; ++i)
            evenement(soc, QDateTime(QDate(2026, 1, 1).addDays(i), QTime(10, 0)),
                      i == 0 ? QStringLiteral("Premier échange\r\nune suite assez longue pour dépasser soixante-dix caractères au total")
                             : QStringLiteral("court"));
        ImprimerDossierSociete(qint32(soc));
        l = pageLines();
        const int breaks = l.count(QStringLiteral("<DIV STYLE=\"PAGE-BREAK-BEFORE:always\"></DIV>"));
        EXPECT_EQ(breaks, c.pageBreak ? 2 : 1);
        EXPECT_TRUE(pageText().contains(QLatin1String("<BLOCKQUOTE dir=ltr style=\"MARGIN-RIGHT:100px\">")));
        // Picks out the event rows by their opening. A shortened text may hold a line break, but
        // the part before it still carries this opening, so the count stays one per event.
        const QStringList rows = l.filter(QStringLiteral("<tr BGCOLOR=#FFFFFF><td valign=top>"));
        ASSERT_EQ(rows.size(), c.events);
        // Seventy characters are kept, the stored CR LF counting as two: 15 for "Premier échange",
        // 2 for the break and 53 up to "car". The raw bytes are read because the break would split
        // this row into two lines.
        if (c.cut) {
            // The cut text keeps its line break as stored.
            EXPECT_TRUE(test::readAll(reports::cheminPageRapport())
                            .contains(orv::platform::toCp1252(u"<u>Divers </u></br>Premier échange\r\nune suite assez longue pour dépasser soixante-dix car...</td></tr>\r\n")));
            // The dots follow a text of five letters as well: with 21 events they are added even
            // where nothing was cut.
            EXPECT_TRUE(rows[1].endsWith(QStringLiteral(" </u></br>court...</td></tr>")));
        } else {
            EXPECT_TRUE(rows[0].startsWith(QStringLiteral("<tr BGCOLOR=#FFFFFF><td valign=top><FONT SIZE=2>01/01/2026 10:00:00</td><td valign=top><FONT SIZE=2>Anne O'Hara</td><td><FONT SIZE=2><u>")));
            EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" </u></br><FONT SIZE=1>Premier échange<br>une suite assez longue pour dépasser soixante-dix caractères au total</td></tr>")));
        }
    }

    // A number without a row: the empty page is still previewed.
    const int previews = recorder->previews;
    // Unlike the event sheet, which answers an unknown number with a message, this report still
    // goes through the preview.
    ImprimerDossierSociete(987654);
    EXPECT_EQ(recorder->previews, previews + 1);
    EXPECT_TRUE(recorder->pages.last().bytes.isEmpty());
}

TEST_P(ActionsReport, CompanyFileContactsAndFinance)
{
    const qint64 soc = societe(QStringLiteral("Delta"), {{QStringLiteral("NomContact"), QStringLiteral("Mme Vidal")},
                                                         {QStringLiteral("Proprietaire"), QStringLiteral("Anne O'Hara")}});
    insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Nom"), QStringLiteral("Prenom")},
           {soc, QStringLiteral("Vidal"), QStringLiteral("Léa")});
    // One decimal is enough to fix the format of this table: 1250.5 comes out as "1250,5", without
    // the padding to two decimals that the query list applies.
    insert(QStringLiteral("Finance"), {QStringLiteral("NumSoc"), QStringLiteral("DateCreation"), QStringLiteral("TypeDocument"),
                                       QStringLiteral("TotalHT"), QStringLiteral("TotalTTC")},
           {soc, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QStringLiteral("Facture"), 1250.5, 1500.6});
    ImprimerDossierSociete(qint32(soc));
    EXPECT_TRUE(test::inOrder(pageLines(), {
        QStringLiteral("Anne O'Hara<br>"), QStringLiteral("Mme Vidal"),
        QStringLiteral("<tr BGCOLOR=#FFFFFF><td><FONT SIZE=2><b>Nom</td><td><FONT SIZE=2><b>Prénom</td><td><FONT SIZE=2><b>Fonction</td><td><FONT SIZE=2><b>Email</td><td><FONT SIZE=2><b>Téléphone</td><td><FONT SIZE=2><b>Mobile</td></tr>"),
        QStringLiteral("<tr BGCOLOR=#FFFFFF><td><FONT SIZE=2>Vidal</td><td><FONT SIZE=2>Léa</td><td><FONT SIZE=2></td><td><FONT SIZE=2></td><td><FONT SIZE=2></td><td><FONT SIZE=2></td></tr>"),
        QStringLiteral("<FONT SIZE=2><b>Contact principal : </b>Mme Vidal</font><br>"),
        QStringLiteral("<tr BGCOLOR=#FFFFFF><td><FONT SIZE=2>02/03/2026</td><td><FONT SIZE=2>Facture</td><td><FONT SIZE=2></td><td><FONT SIZE=2>1250,5</td><td><FONT SIZE=2>1500,6</td><td><FONT SIZE=2></td></tr>")}));
}

}

// A TEST_P body does not run until its suite is instantiated; this line does that for the two
// engines.
ORV_BOTH_ENGINES(ActionsReport);
