// The vacancy situation and the query list, line by line, on both engines; the owner rule
// through derived tables; the statement checks of the report tool.
#include "ReportFixture.h"

#include <QLocale>

#include "reports/PrintedReports.h"
#include "reports/RequeteSql.h"
#include "shared/FormCVFields.h"

using namespace orv;
using namespace orv::reports;

namespace {

// Builds the vacancies, candidates and links that the situation report reads. A test creates the
// company and the candidates first, because a vacancy and a link store their numbers.
class SituationReport : public test::ReportTest {
protected:
    // Inserts a vacancy from default values; an entry of autres replaces the default of the same
    // name or adds a column. The defaults describe an open vacancy of the current user dated 1
    // December, so a test states just what differs.
    qint64 poste(qint64 soc, const QString& fonction, const QVariantMap& autres = {})
    {
        QStringList cols{QStringLiteral("NumSoc"), QStringLiteral("Fonction"), QStringLiteral("ReferenceAO"),
                         QStringLiteral("EtatAO"), QStringLiteral("DateCreation"), QStringLiteral("Utilisateur")};
        QVariantList vals{soc, fonction, QStringLiteral("R-") + fonction.left(3), QStringLiteral("Ouvert"),
                          QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QStringLiteral("Anne O'Hara")};
        for (auto it = autres.begin(); it != autres.end(); ++it) {
            // For example, EtatAO is found and its "Ouvert" is replaced in place, while
            // TexteOriginal is not found and goes to the end of both lists. The two must grow
            // together, since names and values are matched by position.
            const int i = cols.indexOf(it.key());
            if (i >= 0)
                vals[i] = it.value();
            else {
                cols << it.key();
                vals << it.value();
            }
        }
        return insert(QStringLiteral("AO"), cols, vals);
    }
    // jour counts days from 1 November, so a higher number makes a later link; that is how a test
    // sets which group is the latest for a candidate linked twice.
    void lien(qint64 ao, qint64 cv, const QString& groupe, int jour)
    {
        insert(QStringLiteral("CVAO"), {QStringLiteral("NumAO"), QStringLiteral("NumCV"), QStringLiteral("Categorie"), QStringLiteral("DateLien")},
               {ao, cv, groupe, QDateTime(QDate(2026, 11, 1).addDays(jour), QTime(9, 0))});
    }
    qint64 candidat(const QString& nom)
    {
        return insert(QStringLiteral("CV"), {QStringLiteral("Nom"), QStringLiteral("Prenom"), QStringLiteral("Free4")},
                      {nom, QStringLiteral("Léa"), QStringLiteral("Note ") + nom});
    }
};

TEST_P(SituationReport, OneVacancyWithItsCandidatesOnceAndItsWholeText)
{
    const qint64 soc = societe(QStringLiteral("Société Générale d'Études"),
                               {{QStringLiteral("Adresse1"), QStringLiteral("5 quai Est")}, {QStringLiteral("CP"), QStringLiteral("33000")},
                                {QStringLiteral("Ville"), QStringLiteral("Bordeaux")}, {QStringLiteral("NomContact"), QStringLiteral("M. Blanc")},
                                {QStringLiteral("Email"), QStringLiteral("rh@sge.fr")}});
    const qint64 contact = insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Nom"), QStringLiteral("Prenom"), QStringLiteral("Email")},
                                  {soc, QStringLiteral("Noir"), QStringLiteral("Inès"), QStringLiteral("ines@sge.fr")});
    // 1210 characters, above the length at which list mode cuts; printed by number, the text must
    // come out whole, with its CR LF as a line break.
    const QString texte = QStringLiteral("Ligne un\r\n") + QString(1200, QLatin1Char('x'));
    // The company also has a main contact and an e-mail, but the contact named by NumContact wins:
    // the page must show that person's name, given name first, and e-mail.
    const qint64 ao = poste(soc, QStringLiteral("Comptable"), {{QStringLiteral("TexteOriginal"), texte},
                                                               {QStringLiteral("NumContact"), contact},
                                                               {QStringLiteral("Remarques"), QStringLiteral("A voir\r\nvite")}});
    const qint64 a = candidat(QStringLiteral("Alpha"));
    const qint64 b = candidat(QStringLiteral("Bravo"));
    lien(ao, a, QStringLiteral("Pressentis"), 1);
    lien(ao, b, QStringLiteral("Retenus"), 2);
    lien(ao, a, QStringLiteral("Entretien"), 3);  // linked twice: listed once, latest group

    ImprimerSituationAO(qint32(ao));
    const QStringList l = pageLines();
    EXPECT_EQ(l[0], QStringLiteral("<HTML>"));
    EXPECT_EQ(l[1], QStringLiteral("<font face='Arial'><font size=5><b>Situation des recrutements et des postes à pourvoir</b></font><br>"));
    EXPECT_EQ(l[2], QStringLiteral("<font face='Arial' size=2>Situation au 16/12/2026</font><hr>"));
    EXPECT_TRUE(test::inOrder(l, {
        QStringLiteral("<font size=5 color=#505050><b>Comptable</b></font><font size=3 color=#505050>&nbsp;(ref R-Com)</font>"),
        QStringLiteral("<font size=3><b>Société Générale d'Études&nbsp;&nbsp;</b><br>"),
        QStringLiteral("<font size=2>5 quai Est<br>33000 Bordeaux<br><br></font>"),
        QStringLiteral("<FONT SIZE=2><b>Statut de la demande : </b>Ouvert</font><br>"),
        QStringLiteral("<FONT SIZE=2><b>Contact principal : </b>Inès Noir</font><br>"),
        QStringLiteral("<FONT SIZE=2><b>E-mail : </b>ines@sge.fr</font><br>"),
        QStringLiteral("<FONT SIZE=2><b>Demande traitées par :</b>Anne O'Hara</font><br><br>"),
        QStringLiteral("<FONT SIZE=2><b>Date de saisie :</b>01/12/2026</font><br><br>"),
        QStringLiteral("<div style=\"margin-left:68px;border-style:solid;border-width:1px;border-color:#A0A0A0;background-color:#F0F0F0\"><font size=1>Ligne un<br>")
            + QString(1200, QLatin1Char('x')) + QStringLiteral("</font></div><br>"),
        QStringLiteral("<FONT SIZE=2><b>Candidats rattachés</b><br>"),
        QStringLiteral("<TR bgcolor='#EEEEEE'><TD>Alpha</TD><TD>Léa</TD><TD></TD><TD></TD><TD>Entretien</TD></TR>"),
        QStringLiteral("<TR><TD></TD><TD><font size=2>Note Alpha</font></TD><TR>"),
        QStringLiteral("<TR bgcolor='#EEEEEE'><TD>Bravo</TD><TD>Léa</TD><TD></TD><TD></TD><TD>Retenus</TD></TR>"),
        QStringLiteral("</TABLE>"), QStringLiteral("<br><FONT SIZE=3><b>Remarques</b><hr>"),
        QStringLiteral("<FONT SIZE=1>A voir<br>vite<br>"),
        QStringLiteral("</font><hr><font size=1> Edité le  16/12/2026  depuis Lumacontact par  Anne O'Hara</FONT></FONT></html>")}));
    EXPECT_EQ(l.filter(QStringLiteral("<TD>Alpha</TD>")).size(), 1);

    ImprimerSituationAO(31000);
    EXPECT_EQ(pageLines().size(), 3);  // title and date only
}

// List mode, asked for with -1, filters the vacancies, shortens their text, folds a long group
// into one row and starts a new page between vacancies. The data below gives each of these rules
// something to act on.
TEST_P(SituationReport, ListModeCutsTextCollapsesLongGroupsAndBreaksPages)
{
    const qint64 soc = societe(QStringLiteral("Omega"));
    // The break is turned into HTML before the cut: 998 letters and the first two characters of
    // the tag make 1000, and " [...]" follows. The letters "fin" do not reach the page.
    const QString texte = QString(998, QLatin1Char('a')) + QStringLiteral("\r\nfin");
    const qint64 gros = poste(soc, QStringLiteral("Chef de projet"), {{QStringLiteral("TexteOriginal"), texte}});
    // A vacancy stored for "Tous" is listed along with the current user's own, while the one of
    // another user is not. Its short text gets " [...]" as well.
    poste(soc, QStringLiteral("Assistant"), {{QStringLiteral("TexteOriginal"), QStringLiteral("court")},
                                             {QStringLiteral("Utilisateur"), QStringLiteral("Tous")}});
    // This one and the next two are missing from the first list: one has an older date, one
    // another state, one another user.
    poste(soc, QStringLiteral("Ancien"), {{QStringLiteral("DateCreation"), QDateTime(QDate(2026, 9, 1), QTime(0, 0))}});
    poste(soc, QStringLiteral("Clos"), {{QStringLiteral("EtatAO"), QStringLiteral("Clos")}});
    poste(soc, QStringLiteral("De Paul"), {{QStringLiteral("Utilisateur"), QStringLiteral("Paul")}});
    for (int i = 0; i < 21; ++i)
        lien(gros, candidat(QStringLiteral("C%1").arg(i)), i < 15 ? QStringLiteral("Pressentis") : QStringLiteral("Retenus"), i);

    state().setField(fields::FormCV::MenuAOTous, false);
    ImprimerSituationAO(-1);
    QStringList l = pageLines();
    EXPECT_EQ(l.filter(QStringLiteral("<font size=5 color=#505050>")).size(), 2);
    EXPECT_EQ(l.count(QStringLiteral("<p style=\"page-break-before: always;\">")), 1);
    EXPECT_TRUE(pageText().contains(QString(998, QLatin1Char('a')) + QStringLiteral("<b [...]</font></div><br>")));
    EXPECT_TRUE(pageText().contains(QStringLiteral("><font size=1>court [...]</font></div><br>")));
    // The summary shows 21, the number of candidates linked to the vacancy, not the 15 of the
    // group it replaces. "Retenus" is not folded and keeps its six rows.
    EXPECT_TRUE(test::inOrder(l, {QStringLiteral("<TR bgcolor='#EEEEEE'><TD>Pressentis</TD><TD></TD><TD> 21 Candidats</TD><TD></TD><TD>Pressentis</TD></TR>")}));
    EXPECT_EQ(l.filter(QStringLiteral("<TD>Retenus</TD></TR>")).size(), 6);
    EXPECT_EQ(l.filter(QStringLiteral("<TD>Pressentis</TD></TR>")).size(), 1);  // the summary row only
    EXPECT_FALSE(pageText().contains(QLatin1String("De Paul")));

    // The same list with the field on has one vacancy more. The count does not say which of the
    // three left out came in, and the page is not searched for it.
    state().setField(fields::FormCV::MenuAOTous, true);
    ImprimerSituationAO(-1);
    EXPECT_EQ(pageLines().filter(QStringLiteral("<font size=5 color=#505050>")).size(), 3);
    state().setField(fields::FormCV::MenuAOTous, false);
}

// Pins the limit itself: with 20 links the rows stay, and one more link folds them. The other
// group keeps its single row on both sides.
TEST_P(SituationReport, TwentyCandidateRowsAreAllListedTwentyOneCollapse)
{
    const qint64 soc = societe(QStringLiteral("Sigma"));
    struct Cas {
        int lignes;
        int pressentisListes;
        bool resume;
    };
    for (const Cas c : {Cas{20, 19, false}, Cas{21, 0, true}}) {
        SCOPED_TRACE(c.lignes);
        const qint64 ao = poste(soc, QStringLiteral("Poste %1").arg(c.lignes));
        // Nineteen rows "Pressentis" and one "Retenus"; the 21st row one more "Pressentis".
        for (int i = 0; i < 20; ++i)
            lien(ao, candidat(QStringLiteral("N%1-%2").arg(c.lignes).arg(i)), i < 19 ? QStringLiteral("Pressentis") : QStringLiteral("Retenus"), i);
        if (c.lignes == 21)
            lien(ao, candidat(QStringLiteral("Dernier")), QStringLiteral("Pressentis"), 30);
        ImprimerSituationAO(qint32(ao));
        const QStringList l = pageLines();
        // The summary row ends with the same two cells as a candidate row, so the filter counts it
        // too; hence the 1 added when it is expected.
        EXPECT_EQ(l.filter(QStringLiteral("<TD>Pressentis</TD></TR>")).size(), c.pressentisListes + (c.resume ? 1 : 0));
        EXPECT_EQ(l.contains(QStringLiteral("<TR bgcolor='#EEEEEE'><TD>Pressentis</TD><TD></TD><TD> 21 Candidats</TD><TD></TD><TD>Pressentis</TD></TR>")),
                  c.resume);
        EXPECT_EQ(l.filter(QStringLiteral("<TD>Retenus</TD></TR>")).size(), 1);
    }
}

class RequeteReport : public test::ReportTest {};

TEST_P(RequeteReport, LabelsGroupsCellsTotalsAndCount)
{
    const qint64 a = societe(QStringLiteral("<script>x</script>"), {{QStringLiteral("Categorie"), QStringLiteral("CLIENT")},
                                                                     {QStringLiteral("Telephone"), QStringLiteral("0102030405")},
                                                                     {QStringLiteral("CA"), 100}});
    const qint64 b = societe(QStringLiteral("B & co"), {{QStringLiteral("Categorie"), QStringLiteral("CLIENT")}, {QStringLiteral("CA"), 50}});
    societe(QStringLiteral("C"), {{QStringLiteral("Categorie"), QStringLiteral("Prospect")}});
    societe(QStringLiteral("D"), {{QStringLiteral("Categorie"), QStringLiteral("prospect")}});
    Q_UNUSED(a);
    Q_UNUSED(b);
    // The alias Rupture turns the first column into group headings: its header and cells are left
    // empty, and its value is printed in capitals on a row across the five columns. Ordering by
    // Num keeps the companies as they were created, which decides where the group changes.
    ImprimerRequete(QStringLiteral("Liste des sociétés"),
                    QStringLiteral("Select Categorie as Rupture, RaisonSociale, Telephone, CA, DateCreation from Societes order by Num"));
    ASSERT_EQ(recorder->previews, 1);
    const QStringList l = pageLines();
    EXPECT_EQ(l[0], QStringLiteral("<html><body>"));
    EXPECT_EQ(l[1], QStringLiteral("<font face='Arial' size=5><b>Liste des sociétés</b><hr>"));
    // The company name is treated twice: percent-encoded in the link target and escaped as HTML in
    // the visible text. The telephone is spaced in pairs, the unset date is an empty cell, and CA
    // adds up to 100 + 50 = 150. Labels are not split at every capital: DateCreation gives "Date
    // Creation" but RaisonSociale gives "Raisonsociale".
    EXPECT_TRUE(test::inOrder(l, {
        QStringLiteral("<table bgcolor=#D0D0D0 cellpadding=0 cellspacing=1>"), QStringLiteral("<tr BGCOLOR=#EEEEEE>"),
        QStringLiteral("<td><FONT SIZE=2><b></td>"), QStringLiteral("<td><FONT SIZE=2><b>Raisonsociale</td>"),
        QStringLiteral("<td><FONT SIZE=2><b>Telephone</td>"), QStringLiteral("<td><FONT SIZE=2><b>Ca</td>"),
        QStringLiteral("<td><FONT SIZE=2><b>Date Creation</td>"), QStringLiteral("</tr>"), QString(),
        QStringLiteral("<tr BGCOLOR=#FFFFFF onMouseOver=\"this.bgColor='#FFEEDD';\" onMouseOut=\"this.bgColor='#FFFFFF';\">"),
        QStringLiteral("<td colspan='5' style=\"BORDER-BOTTOM: grey 1pt solid;\"><FONT SIZE=2 color=#606060><br>&nbsp;CLIENT</td></tr>"),
        QStringLiteral("<td></td>"),
        QStringLiteral("<td><FONT SIZE=2><A Href='#%3Cscript%3Ex%3C%2Fscript%3E'>&lt;script&gt;x&lt;/script&gt;</A></td>"),
        QStringLiteral("<td><FONT SIZE=2>01 02 03 04 05</td>"), QStringLiteral("<td><FONT SIZE=2>100</td>"),
        QStringLiteral("<td><FONT SIZE=2></td>"), QStringLiteral("</tr>"),
        QStringLiteral("<td><FONT SIZE=2><A Href='#B%20%26%20co'>B &amp; co</A></td>"),
        QStringLiteral("<td colspan='5' style=\"BORDER-BOTTOM: grey 1pt solid;\"><FONT SIZE=2 color=#606060><br>&nbsp;PROSPECT</td></tr>"),
        QStringLiteral("<td><FONT SIZE=2><hr></td>"), QStringLiteral("</tr>"),
        QStringLiteral("<td><FONT SIZE=2></td>"), QStringLiteral("<td align=right><FONT SIZE=2><b>150</b></td>"),
        QStringLiteral("</tr></table>"),
        QStringLiteral("<font face='Arial' size=2>Nombre d'occurrences : 4</font><br><hr>"), QString(),
        QStringLiteral("<font face='Arial' size=1> Edité le  16/12/2026  depuis Orvelle par  Anne O'Hara</FONT></html>"),
        QStringLiteral("<br>")}));
    // Two CLIENT rows follow one another and share a heading. A change is looked for in the stored
    // text, not in the capitals that are printed, which explains the next count.
    EXPECT_EQ(l.filter(QStringLiteral("&nbsp;CLIENT</td>")).size(), 1);
    // "Prospect" then "prospect": two headings, three in all.
    EXPECT_EQ(l.filter(QStringLiteral("&nbsp;PROSPECT</td>")).size(), 2);
    EXPECT_FALSE(pageText().contains(QLatin1String("Valeur")));  // five columns: no chart

    ImprimerRequete(QStringLiteral("Libellés"), QStringLiteral("Select DateEvenement, Detail from Evenements"));
    EXPECT_TRUE(test::inOrder(pageLines(), {QStringLiteral("<td><FONT SIZE=2><b>Date Evenement</td>"),
                                            QStringLiteral("<td><FONT SIZE=2><b>Detail</td>")}));
}

// The user's number settings for the length of a test.
class Reglages {
public:
    explicit Reglages(const QLocale& l) { QLocale::setDefault(l); }
    ~Reglages() { QLocale::setDefault(avant_); }

private:
    // A default-built QLocale copies the current default, and members are initialised before the
    // constructor body runs, so avant_ holds the earlier setting by the time setDefault replaces
    // it.
    QLocale avant_;
};

TEST_P(RequeteReport, MoneyIsSummedExactlyAndRoundedOnce)
{
    const Reglages francais(QLocale(QLocale::French, QLocale::France));
    const qint64 s = societe(QStringLiteral("Zeta"));
    // Two amounts of 12.50 tell the ways of summing apart: rounding each to a whole number first
    // would give 24 or 26, while adding first gives the expected 25.
    for (double ht : {12.50, 12.50})
        insert(QStringLiteral("Finance"), {QStringLiteral("NumSoc"), QStringLiteral("TotalHT"), QStringLiteral("TypeDocument")},
               {s, ht, QStringLiteral("Facture")});
    ImprimerRequete(QStringLiteral("Eléments financiers"), QStringLiteral("Select TypeDocument, TotalHT from Finance"));
    QStringList l = pageLines();
    EXPECT_TRUE(l.contains(QStringLiteral("<td><FONT SIZE=2><b>Total Ht</td>")));
    EXPECT_EQ(l.count(QStringLiteral("<td align=right><FONT SIZE=2>12,50</td>")), 2);
    EXPECT_TRUE(l.contains(QStringLiteral("<td align=right><FONT SIZE=2><b>25</b></td>")));
    // Two columns and two records: a chart, the largest value 13 (12,50 rounded to even: 12).
    EXPECT_TRUE(test::inOrder(l, {QStringLiteral("<html><font face=arial color=#606060>"),
                                  QStringLiteral("<tr><td><b>TypeDocument</b></td><td><b>Valeur</b></td></tr>"),
                                  QStringLiteral("<tr><td >Facture</td><td><span style=\"color:#ee6060;background:#ee6060;\">"),
                                  QStringLiteral("</span><small>&nbsp;(50%)</small>"), QStringLiteral("</table>")}));

    // Large counts stay exact past 32 bits.
    const qint64 big = 3000000000LL;
    // arg() replaces both %1, so the two columns hold 3,000,000,000, above the signed 32-bit limit
    // of 2,147,483,647. One company gives one row, and the total must equal the value itself.
    ImprimerRequete(QStringLiteral("Grand"), QStringLiteral("Select %1 as A, %1 as B from Societes").arg(big));
    l = pageLines();
    EXPECT_TRUE(l.contains(QStringLiteral("<td align=right><FONT SIZE=2><b>%1</b></td>").arg(big)));
}

// "amount: the value in the format "0.00" (at least one digit before the regional decimal
// separator, two after it, no thousands separator)"; "every column of type long integer
// (signed 32-bit) or currency is summed ... No other type is summed, neither short integers".
TEST_P(RequeteReport, AmountsTakeTheRegionalSeparatorAndShortIntegersAreNotSummed)
{
    const qint64 s = societe(QStringLiteral("Zeta"));
    // 1234.5 is large enough to show a thousands separator and needs a second decimal; 0.07 needs
    // a digit before the separator.
    for (double ht : {1234.5, 0.07})
        insert(QStringLiteral("Finance"), {QStringLiteral("NumSoc"), QStringLiteral("TotalHT")}, {s, ht});
    struct Cas {
        QLocale reglages;
        QStringList cellules;
    };
    const QList<Cas> cas = {
        {QLocale(QLocale::French, QLocale::France), {QStringLiteral("1234,50"), QStringLiteral("0,07")}},
        {QLocale(QLocale::English, QLocale::UnitedStates), {QStringLiteral("1234.50"), QStringLiteral("0.07")}},
        {QLocale(QLocale::German, QLocale::Switzerland), {QStringLiteral("1234.50"), QStringLiteral("0.07")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.reglages.name().toStdString());
        const Reglages r(c.reglages);
        ImprimerRequete(QStringLiteral("Eléments financiers"), QStringLiteral("Select TotalHT from Finance order by Num"));
        const QStringList l = pageLines();
        for (const QString& cellule : c.cellules)
            EXPECT_TRUE(l.contains(QStringLiteral("<td align=right><FONT SIZE=2>") + cellule + QStringLiteral("</td>")))
                << pageText().toStdString();
    }

    if (GetParam() != Engine::MySQL)
        return;  // the embedded base has one integer type
    // The two columns hold the same values, 3 and 4, so the type alone explains why Petit has an
    // empty total and Grand shows 7.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Effectifs (Petit SMALLINT, Grand INT)"), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Effectifs VALUES (3, 3), (4, 4)"), {}, StatementForm::Native));
    ImprimerRequete(QStringLiteral("Effectifs"), QStringLiteral("Select Petit, Grand from Effectifs"));
    EXPECT_TRUE(test::inOrder(pageLines(), {QStringLiteral("<td><FONT SIZE=2>3</td>"), QStringLiteral("<td><FONT SIZE=2>4</td>"),
                                            QStringLiteral("</tr>"), QStringLiteral("<td><FONT SIZE=2></td>"),
                                            QStringLiteral("<td align=right><FONT SIZE=2><b>7</b></td>"),
                                            QStringLiteral("</tr></table>")}))
        << pageText().toStdString();
}

TEST_P(RequeteReport, ChartOnlyForTwoToFortyNineRows)
{
    // Both sides of each limit: 1 and 50 rows give no chart, 2 and 49 do. The query has two
    // columns because the five-column list tested above gets no chart whatever its rows.
    for (int n : {1, 2, 49, 50}) {
        SCOPED_TRACE(n);
        // The events are cleared so that the query returns exactly n rows, not those of the
        // earlier passes as well.
        db.execute(QStringLiteral("Delete from Evenements"));
        for (int i = 0; i < n; ++i)
            evenement(1, QDateTime(QDate(2026, 1, 1).addDays(i), QTime(9, 0)), QStringLiteral("x"));
        ImprimerRequete(QStringLiteral("Par jour"), QStringLiteral("Select Num, NumSoc from Evenements"));
        EXPECT_EQ(pageText().contains(QLatin1String("<td><b>Valeur</b></td>")), n > 1 && n < 50);
    }
}

TEST_P(RequeteReport, ReportingTitleOnlyWritesAndErrorsReachThePage)
{
    // A title that starts with "Reporting" stops after writing: the page can be read back, but the
    // recorder receives nothing to show.
    ImprimerRequete(QStringLiteral("Reporting. Mes sociétés"), QStringLiteral("Select RaisonSociale from Societes"));
    EXPECT_TRUE(recorder->pages.isEmpty());
    EXPECT_TRUE(pageText().contains(QLatin1String("Nombre d'occurrences : 0")));

    // The failing query, run on a default-built Database, reports through both channels: ok and
    // errorText in the result, and a page of one line made of a line break and the message.
    const ResultatRequete r = imprimerRequeteSur(QStringLiteral("REPORTING x"), QStringLiteral("Select Nimporte from TableAbsente"), Database());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorText.isEmpty());
    const QStringList l = pageLines();
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("<br>")));
    EXPECT_GT(l[0].size(), 4);
}

TEST_P(RequeteReport, AUserWithAServiceSeesOnlyItsCompaniesEvenThroughSubSelects)
{
    // Four owners for four situations: none, the user, a name that begins with the service, and a
    // foreign one. With the service "Ventes", the owner "Ventes Est" is accepted because the
    // service is matched as a prefix.
    societe(QStringLiteral("Libre"), {{QStringLiteral("Categorie"), QStringLiteral("A")}});
    societe(QStringLiteral("A moi"), {{QStringLiteral("Categorie"), QStringLiteral("A")}, {QStringLiteral("Proprietaire"), QStringLiteral("Anne O'Hara")}});
    societe(QStringLiteral("Du service"), {{QStringLiteral("Categorie"), QStringLiteral("B")}, {QStringLiteral("Proprietaire"), QStringLiteral("Ventes Est")}});
    const qint64 autre = societe(QStringLiteral("Autre service"), {{QStringLiteral("Categorie"), QStringLiteral("B")}, {QStringLiteral("Proprietaire"), QStringLiteral("Achats")}});
    // The single event belongs to the hidden company, so it shows whether a query reaches that
    // company through another table.
    evenement(autre, QDateTime(QDate(2026, 12, 1), QTime(9, 0)), QStringLiteral("chez l'autre"));
    state().MonService = QStringLiteral("Ventes");

    struct Case {
        const char* sql;
        QStringList present, absent;
    };
    // Without the rule the grouped query would count two companies in B; with it, one is left. The
    // events query expects 0 because its sub-select no longer returns the hidden company, which
    // holds the one event. In the last case both uses of the table are restricted.
    const std::vector<Case> cases = {
        {"Select RaisonSociale from Societes order by RaisonSociale", {"Libre", "A moi", "Du service"}, {"Autre service"}},
        {"select RaisonSociale from societes s where s.Categorie = 'B'", {"Du service"}, {"Autre service", "Libre"}},
        {"Select Categorie, count(Num) as Total from Societes group by Categorie order by Categorie", {">2<", ">1<", "Nombre d'occurrences : 2"}, {}},
        {"Select Detail from Evenements where NumSoc in (select Num from Societes where Categorie = 'B')", {"Nombre d'occurrences : 0"}, {"chez l"}},
        {"Select e.Detail, s.RaisonSociale from Evenements e inner join Societes as s on s.Num = e.NumSoc", {"Nombre d'occurrences : 0"}, {"chez l"}},
        {"Select s.RaisonSociale from Societes s, Societes t where s.Num = t.Num", {"A moi"}, {"Autre service"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ImprimerRequete(QStringLiteral("Test"), QString::fromUtf8(c.sql));
        const QString t = pageText();
        EXPECT_FALSE(t.contains(QLatin1String("<br>\n")) && !t.endsWith(QLatin1String("<br>"))) << t.toStdString();
        // A failed query leaves its message after the break, so a page that ends with the break
        // has run through to its end.
        EXPECT_TRUE(t.endsWith(QLatin1String("<br>"))) << t.toStdString();  // no database error
        for (const QString& p : c.present)
            EXPECT_TRUE(t.contains(p)) << p.toStdString() << "\n" << t.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(t.contains(a)) << a.toStdString();
    }
    state().MonService.clear();
    ImprimerRequete(QStringLiteral("Test"), QStringLiteral("Select RaisonSociale from Societes"));
    EXPECT_TRUE(pageText().contains(QLatin1String("Autre service")));
}

}

ORV_BOTH_ENGINES(SituationReport);
ORV_BOTH_ENGINES(RequeteReport);

TEST(RequeteSql, OwnerRestrictionRewritesEveryCompaniesTableOnly)
{
    // The condition brings its own parentheses: "(C)" comes out as "where (C)", with none added,
    // so a condition holding "or" should be passed already enclosed, as conditionProprietaire
    // returns it.
    const QString c = QStringLiteral("(C)");
    struct Case {
        const char* in;
        const char* out;
    };
    // The derived table keeps the name the rest of the statement uses: the alias when there is
    // one, otherwise Societes, so that Societes.Num still resolves. Brackets and the "base."
    // prefix disappear with the replaced name. Quoted text, column prefixes and longer names such
    // as SocietesBis stay as they are.
    const Case cases[] = {
        {"Select * from Societes", "Select * from (select * from Societes where (C)) Societes"},
        {"select * from societes s where x = 'from Societes'", "select * from (select * from Societes where (C)) s where x = 'from Societes'"},
        {"Select * from Contacts c inner join [Societes] as s on s.Num = c.NumSoc",
         "Select * from Contacts c inner join (select * from Societes where (C)) as s on s.Num = c.NumSoc"},
        {"Select * from Evenements, base.Societes where Societes.Num = 1",
         "Select * from Evenements, (select * from Societes where (C)) Societes where Societes.Num = 1"},
        {"Select Societes.Num from Contacts where NumSoc in (Select Num from Societes group by Num)",
         "Select Societes.Num from Contacts where NumSoc in (Select Num from (select * from Societes where (C)) Societes group by Num)"},
        {"Select * from (Societes inner join Contacts on Societes.Num = Contacts.NumSoc)",
         "Select * from ((select * from Societes where (C)) Societes inner join Contacts on Societes.Num = Contacts.NumSoc)"},
        {"Select * from SocietesBis", "Select * from SocietesBis"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(restreindreSocietes(QString::fromUtf8(k.in), c), QString::fromUtf8(k.out)) << k.in;
    // In a text literal a quote is doubled. The service becomes a prefix pattern, so its own star
    // is bracketed to stand for itself and the last star is the wildcard: "Ve*" gives 'Ve[*]*'.
    // Companies without an owner are accepted for whichever user is passed.
    EXPECT_EQ(conditionProprietaire(QStringLiteral("O'Hara"), QStringLiteral("Ve*")),
              QStringLiteral("(Proprietaire is null or Proprietaire = '' or Proprietaire = 'O''Hara' or Proprietaire like 'Ve[*]*')"));
}

TEST(RequeteSql, CaseFixesOutsideLiteralsAndStatementChecks)
{
    // Table names get their stored spelling, while the quoted 'societes' and the column numsoc are
    // unchanged. On MySQL, table names can be case-sensitive, depending on the platform.
    EXPECT_EQ(corrigerCasseTables(QStringLiteral("select * from societes where Nom = 'societes' and x in (select numsoc from contacts)")),
              QStringLiteral("select * from Societes where Nom = 'societes' and x in (select numsoc from Contacts)"));
    struct Case {
        const char* sql;
        bool interdit;
        bool selection;
    };
    // The two checks are independent. The word check looks inside names and quoted values too, so
    // "DELETED" trips it in a plain select; "drop table" and "into" pass it and are stopped by the
    // selection check. That one accepts outer parentheses, a final semicolon and a semicolon
    // inside quotes, but not a second statement or an empty text.
    const Case cases[] = {
        {"Select * from Societes", false, true},
        {"  (select 1) ", false, true},
        {"Select * from Societes;", false, true},
        {"Delete from Societes", true, false},
        {"Select * from Societes; delete from Contacts", true, false},
        {"Select * from Societes; drop table Contacts", false, false},
        {"select * from referentiel", true, true},
        {"Select * from CV where StatutCV = 'DELETED'", true, true},
        {"Select * into Copie from Societes", false, false},
        {"Select * from Societes into outfile '/tmp/x'", false, false},
        {"Select 'a;b' from Societes", false, true},
        {"Update Societes set Num = 1", true, false},
        {"PRAGMA query_only = 0", false, false},
        {"", false, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(contientMotInterdit(QString::fromUtf8(k.sql)), k.interdit) << k.sql;
        EXPECT_EQ(estSelectionSeule(QString::fromUtf8(k.sql)), k.selection) << k.sql;
    }
}
