// The action list of one user over a day or a week, and the weekly activity report.
#include "PrintedReports.h"
#include "ReportCommon.h"
#include "ReportPage.h"

#include "database/SharedDatabase.h"
#include "database/SqlDate.h"
#include "events/EventParsers.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"

namespace orv::reports {

using detail::texteValeur;

namespace {

// Undated tasks are parked on this day and after.
const QDateTime kSansDate(QDate(2030, 1, 1), QTime(0, 0));

// A company as the page shows it. The texts have already gone through texteHtml, so the writers
// insert them as they are; converting them again would show the entities as text. When `trouvee`
// is false they are all empty.
struct Societe {
    bool trouvee = false;
    QString nom, adresse1, adresse2, cp, ville, telephone;
};

// An event without a company number, a number with no row and a failed query all come back as the
// same empty record with `trouvee` false, so callers have a single case to handle.
Societe lireSociete(Database& db, const QVariant& numSoc)
{
    Societe s;
    if (numSoc.isNull())
        return s;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select RaisonSociale, Adresse1, Adresse2, CP, Ville, Telephone from Societes where Num = ?"),
        {numSoc.toLongLong()}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return s;
    s.trouvee = true;
    s.nom = texteHtml(rs.text(QStringLiteral("RaisonSociale")));
    s.adresse1 = texteHtml(rs.text(QStringLiteral("Adresse1")));
    s.adresse2 = texteHtml(rs.text(QStringLiteral("Adresse2")));
    s.cp = texteHtml(rs.text(QStringLiteral("CP")));
    s.ville = texteHtml(rs.text(QStringLiteral("Ville")));
    s.telephone = texteHtml(FormaterTelephone(rs.text(QStringLiteral("Telephone")), 0));
    return s;
}

// Events kept off the lists: those with no detail at all, and those whose detail holds one of
// three fixed texts anywhere, compared with case. An empty detail that is not null is kept.
bool laisseDeCote(const QVariant& detail)
{
    if (detail.isNull())
        return true;
    const QString d = detail.toString();
    return d.contains(QStringLiteral("Création cand")) || d.contains(QLatin1String("Ajout lettre"))
           || d.contains(QStringLiteral("Référence interne"));
}

// Ends with the closing tag of a cell it does not open, so it must be called last inside a cell
// the caller has started.
QString lignePhone(const Societe& s)
{
    return QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Tél: ")) + QStringLiteral("</b>")
           + s.telephone + QStringLiteral("</font></td>");
}

// First day of the week of `x`: weekdays numbered Sunday 1 to Saturday 7, x - n + 2, so a
// Sunday belongs to the week that starts the next day.
QDate debutSemaine(const QDate& x)
{
    // Qt numbers Monday 1 to Sunday 7. A Wednesday gives n = 4 and goes back two days to Monday; a
    // Sunday gives n = 1 and goes forward one day.
    const int n = x.dayOfWeek() % 7 + 1;
    return x.addDays(2 - n);
}

}

namespace {

// One action of a day's or a week's list: its type and company, its date, its subject, and
// whether it is still to do.
void ecrireAction(PageRapport& page, const Societe& soc, const QString& type, const QString& sujet,
                  const QString& detailTexte, const QDateTime& quand, const QDateTime& cree)
{
    // An event dated after its own creation was planned ahead and has a state, done or to do. One
    // dated at or before its creation is information only: its heading is not bold and its remark
    // cell stays blank.
    const bool planifiee = quand > cree;
    const QString nom = soc.trouvee ? soc.nom : QStringLiteral("Société/contact non précisé");
    page.ecrire(u"<tr><TD COLSPAN=4>&nbsp;</TD></tr>");
    if (planifiee)
        page.ecrire(QStringLiteral("<tr><TD COLSPAN=4><FONT COLOR=#C0C0C0><b><u>") + texteHtml(type)
                    + QStringLiteral(" - ") + nom + QStringLiteral("</u></b></font></td></tr>"));
    else
        page.ecrire(QStringLiteral("<tr><TD COLSPAN=4><FONT COLOR=#C0C0C0><u>") + texteHtml(type)
                    + QStringLiteral(" (Information) - ") + nom + QStringLiteral("</u></font></td></tr>"));
    page.ecrire(u"<tr>");
    page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + generalDateText(quand)
                + QStringLiteral("</font></td>"));
    if (soc.trouvee) {
        page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + soc.nom + QStringLiteral("<br></font>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=1>") + soc.adresse1 + QStringLiteral("<br>")
                    + soc.adresse2 + QStringLiteral("<br>") + soc.cp + QLatin1Char(' ') + soc.ville
                    + QStringLiteral("</font><br>"));
        page.ecrire(lignePhone(soc));
    } else {
        page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + nom + QStringLiteral("</font></td>"));
    }
    page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + texteHtml(sujet) + QStringLiteral("</font></td>"));
    if (!planifiee)
        page.ecrire(u"<td><FONT SIZE=2>&nbsp;</td></tr>");
    else if (detailTexte.contains(QStringLiteral("Tâche exécutée")))
        page.ecrire(u"<td valign=top><FONT SIZE=2>Tâche réalisée</td></tr>");
    else
        page.ecrire(u"<td valign=top><FONT SIZE=2>A faire</td></tr>");
}

// The weekly activity report counts the calls, meetings and proposals it lists, day by day.
struct CompteRapport {
    // One instance lives through the whole list: ecrireActionRapport adds to the counts and
    // remembers the day of the last row, and ImprimerActions prints the counts after the table.
    int telephone = 0, rendezVous = 0, propositions = 0;
    QString jourPrecedent;
    bool premier = true;
};

// One action of the weekly activity report, under the heading of its day.
void ecrireActionRapport(PageRapport& page, CompteRapport& c, const Societe& soc, const QString& type,
                         const QString& sujet, const QString& detailTexte, const QDateTime& quand,
                         const QDateTime& cree)
{
    const QString jour = shortDateText(quand.date());
    // A heading is written when the day changes from the row before, so the rows must arrive
    // sorted by date; otherwise a day would get several headings. `premier` forces the first
    // heading whatever the day's text.
    if (c.premier || jour != c.jourPrecedent)
        page.ecrire(QStringLiteral("<tr BGCOLOR=#EEEEEE><TD COLSPAN=4>") + jour + QStringLiteral("</td></tr>"));
    c.premier = false;
    c.jourPrecedent = jour;
    page.ecrire(u"<tr>");
    // Midnight is taken as a date without a time, and the cell is left empty.
    page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>")
                + (quand.time() == QTime(0, 0) ? QString() : longTimeText(quand.time()))
                + QStringLiteral("</font></td>"));
    if (soc.trouvee)
        page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + soc.nom + QStringLiteral(" - ")
                    + texteHtml(type) + QStringLiteral("</font><br>"));
    else
        page.ecrire(u"<td valign=top><FONT SIZE=2>Société/contact non précisé</font><br>");
    // The cut to 100 characters comes before the conversion to HTML; the other way round it could
    // fall in the middle of an entity.
    page.ecrire(QStringLiteral("<td><FONT SIZE=2>") + texteHtml(sujet.left(100)) + QStringLiteral("</td>"));
    // Done when the detail holds "exécuté" in any form of the word, such as "exécutée", or when
    // the event carries exactly its creation time.
    const bool fait = detailTexte.contains(QStringLiteral("exécuté")) || cree == quand;
    page.ecrire(fait ? u"<td valign=top><FONT SIZE=2>Réalisé</font></td></tr>"
                     : u"<td valign=top><FONT SIZE=2>A faire</font></td></tr>");
    // The type must match one of these three texts exactly. Other types are listed without being
    // counted.
    if (type == QStringLiteral("Contact téléphonique"))
        ++c.telephone;
    else if (type == QLatin1String("Rendez-vous / Entretien"))
        ++c.rendezVous;
    else if (type == QLatin1String("Bon de commande / Devis"))
        ++c.propositions;
}

// The current user's undated tasks, whoever the list is about.
void ecrireTachesSansDate(PageRapport& page, Database& db)
{
    Recordset t = db.openRecordset(QStringLiteral("Select NumSoc, Detail from Evenements where DateEvenement >= ? "
                                                  "and Utilisateur = ? order by DateCreationEvt, Num"),
                                   {kSansDate, detail::utilisateurCourant()}, ReadOnly);
    bool entete = false;
    // When the query failed the loop does not run, and the page simply has no such section.
    for (; t.isOpen() && !t.Eof(); t.MoveNext()) {
        const QString detailTexte = t.text(QStringLiteral("Detail"));
        // Finished tasks are dropped here whatever the case of the text, unlike in ecrireAction,
        // where the same words are compared with case.
        if (detailTexte.contains(QStringLiteral("Tâche exécutée"), Qt::CaseInsensitive))
            continue;
        // The heading waits for the first task that is still to do, so a user whose undated tasks
        // are all finished gets no empty table. `entete` also decides whether the table is closed
        // at the end.
        if (!entete) {
            entete = true;
            for (const char* l : {"<br><br><font face='Arial' size=3><b>Liste des tâches à réaliser sans date précise</b></font><hr>",
                                  "<br><table width=100%>", "<tr BGCOLOR=#EEEEEE>", "<td><FONT SIZE=2>Société</td>",
                                  "<td><FONT SIZE=2>Adresse</td>", "<td><FONT SIZE=2>Détail action</td>",
                                  "<td><FONT SIZE=2>Mes remarques</td>", "</tr>"})
                page.ecrire(QString::fromUtf8(l));
        }
        const Societe soc = lireSociete(db, t.value(QStringLiteral("NumSoc")));
        page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + soc.nom + QStringLiteral("</font></td>"));
        page.ecrire(u"<td valign=top><FONT SIZE=2>");
        QString adresse = soc.adresse1 + QStringLiteral("<br>") + soc.adresse2 + QStringLiteral("<br>") + soc.cp
                          + QLatin1Char(' ') + soc.ville;
        // An empty second address line would leave a gap: "1 rue X<br><br>75001 Paris" becomes "1
        // rue X<br>75001 Paris".
        adresse.replace(QLatin1String("<br><br>"), QLatin1String("<br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=1>") + adresse + QStringLiteral("</font><br>"));
        page.ecrire(lignePhone(soc));
        page.ecrire(QStringLiteral("<td valign=top><FONT SIZE=2>") + texteHtmlLignes(detailTexte)
                    + QStringLiteral("</font></td>"));
        page.ecrire(u"<td><FONT SIZE=2>&nbsp;</td></tr>");
    }
    if (entete)
        page.ecrire(u"</table>");
}

}

// Works out a period from the mode and the date, writes the page from the events in it, then
// closes the file and shows it. The period includes `debut` and excludes `fin`, so an event at
// midnight belongs to the day it opens and not to the one before.
void ImprimerActions(int mode, const QString& dateTexte, const QString& utilisateurDemande)
{
    const QDate aujourdhui = Clock::today();
    const bool dateLue = EstDate(dateTexte);
    QDate d = aujourdhui;
    // A text that passes EstDate but gives no valid date leaves today in place.
    if (dateLue) {
        const QDateTime lu = readRegionalDateTime(dateTexte);
        if (lu.isValid())
            d = lu.date();
    }
    QDate debut;
    QDate fin;
    const bool semaine = mode == ActionsDeLaSemaine || mode == RapportActiviteSemaine;
    if (semaine) {
        debut = debutSemaine(d);
        // `fin` is the Monday after. For a week starting on the 3rd it is the 10th, and the title
        // takes one day off to show the 9th.
        fin = debut.addDays(7);
    } else {
        // The next day's list is the day after the one given, as its menu item says.
        debut = mode == ActionsDuLendemain ? d.addDays(1) : d;
        fin = debut.addDays(1);
    }
    // The requested user selects the events of the period and appears under the title. The edition
    // line and the undated tasks use the current user instead.
    const QString utilisateur = utilisateurDemande.isEmpty() ? detail::utilisateurCourant() : utilisateurDemande;

    detail::TourDePage tour;
    PageRapport page;
    if (!page.ouvrir())
        return;
    if (semaine)
        page.ecrire(QStringLiteral("<html><font face='Arial'><font face='Arial' size=5><b>Semaine du ")
                    + shortDateText(debut) + QStringLiteral(" au ") + shortDateText(fin.addDays(-1))
                    + QStringLiteral("</b></font><br>"));
    else
        page.ecrire(QStringLiteral("<html><font face='Arial'><font face='Arial' size=5><b>Liste des actions de la journée du ")
                    + (dateLue && mode == ActionsDuJour ? texteHtml(dateTexte) : shortDateText(debut))
                    + QStringLiteral("</b></font><br>"));
    page.ecrire(QStringLiteral("<font face='Arial' size=2>Concernant ") + texteHtml(utilisateur)
                + QStringLiteral("</font><hr>"));

    Database db = OuvrirBase();
    Recordset rs;
    if (db)
        rs = db.openRecordset(QStringLiteral("Select NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail "
                                             "from Evenements where DateEvenement >= ? and DateEvenement < ? "
                                             "and Utilisateur = ? order by DateEvenement, Num"),
                              {QDateTime(debut, QTime(0, 0)), QDateTime(fin, QTime(0, 0)), utilisateur}, ReadOnly);
    // Without a base, or when the query fails, the page is still made and carries the same
    // sentence as a period with no events.
    if (!rs.isOpen() || rs.Eof()) {
        page.ecrire(u"<font face='Arial' size=2><br><br><br>Aucune action enregistrée</font>");
    } else {
        for (const char* l : {"<table width=100%>", "<tr BGCOLOR=#EEEEEE>", "<td><FONT SIZE=2>Date - Heure</td>",
                              "<td><FONT SIZE=2>Société - Contact</td>", "<td><FONT SIZE=2>Détail action</td>",
                              "<td><FONT SIZE=2>Remarques</td>", "</tr>"})
            page.ecrire(QString::fromUtf8(l));
        // Declared outside the loop, so the counts and the last day carry over from row to row.
        CompteRapport compte;
        for (; !rs.Eof(); rs.MoveNext()) {
            // Read as a variant because laisseDeCote has to tell a null detail from an empty one,
            // a difference the text alone would lose.
            const QVariant detailV = rs.value(QStringLiteral("Detail"));
            if (laisseDeCote(detailV))
                continue;
            const QString detailTexte = detailV.toString();
            const QDateTime quand = rs.toDateTime(QStringLiteral("DateEvenement"));
            const QDateTime cree = rs.toDateTime(QStringLiteral("DateCreationEvt"));
            const QString type = TypeActionDepuisTexte(detailTexte);
            const QString sujet = SujetCalendrier(detailTexte);
            const Societe soc = lireSociete(db, rs.value(QStringLiteral("NumSoc")));
            if (mode != RapportActiviteSemaine)
                ecrireAction(page, soc, type, sujet, detailTexte, quand, cree);
            else
                ecrireActionRapport(page, compte, soc, type, sujet, detailTexte, quand, cree);
        }
        page.ecrire(u"</table>");
        if (mode == RapportActiviteSemaine) {
            page.ecrire(u"<hr>");
            page.ecrire(QStringLiteral("<br>Nombre d'échanges téléphoniques : ") + QString::number(compte.telephone));
            page.ecrire(QStringLiteral("<br>Nombre de rendez-vous et entretiens : ") + QString::number(compte.rendezVous));
            page.ecrire(QStringLiteral("<br>Nombre de propositions commerciales : ") + QString::number(compte.propositions));
        }
        page.ecrire(QStringLiteral("<hr><font face='Arial' size=1> ") + Traduire(QStringLiteral("Edité le ")) + QLatin1Char(' ')
                    + shortDateText(aujourdhui) + QLatin1Char(' ') + Traduire(QStringLiteral(" depuis Lumacontact par "))
                    + QLatin1Char(' ') + texteHtml(detail::utilisateurCourant()) + QStringLiteral("</FONT></font></html>"));
    }

    // The undated tasks follow the lists of a single day, even when that day has no action; the
    // two weekly modes leave them out.
    if (!semaine && db)
        ecrireTachesSansDate(page, db);
    // The file is closed before it is shown, because the display loads it again from its path and
    // needs its full content on disk.
    page.fermer();
    detail::afficherPage(page.chemin(), tour);
}

}
