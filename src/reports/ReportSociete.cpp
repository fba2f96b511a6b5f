// The file of one company: cover page, identity, contacts, finance documents and history.
#include "PrintedReports.h"
#include "ReportCommon.h"
#include "ReportPage.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysSociete.h"

namespace orv::reports {

using detail::texteValeur;

namespace {

// The caption of custom field n (0 to 5) as the company card shows it.
QString libelleFree(int n)
{
    // The number indexes the key table directly, so callers must keep it in range. Caption n
    // belongs to column Free(n+1).
    return readSetting(*keys::LibellesFreeSociete[n]);
}

// The literals in this code are UTF-8, so they are decoded as such before the translation is
// looked up; otherwise an accented caption would not match its entry.
QString tr(const char* t)
{
    return Traduire(QString::fromUtf8(t));
}

// A header row of white cells with bold labels, as one line.
QString enteteBlanc(std::initializer_list<const char*> libelles)
{
    // Labels are translated but not converted to HTML text, so this helper is meant for fixed
    // captions and not for values read from the database.
    QString l = QStringLiteral("<tr BGCOLOR=#FFFFFF>");
    for (const char* x : libelles)
        l += QStringLiteral("<td><FONT SIZE=2><b>") + tr(x) + QStringLiteral("</td>");
    return l + QStringLiteral("</tr>");
}

// Puts the values into the markup exactly as given, so callers must pass each one through
// texteHtml first, as the contact and finance tables do. The number of values has to equal the
// number of labels given to enteteBlanc, or the columns no longer line up.
QString ligneBlanche(const QStringList& valeurs)
{
    QString l = QStringLiteral("<tr BGCOLOR=#FFFFFF>");
    for (const QString& v : valeurs)
        l += QStringLiteral("<td><FONT SIZE=2>") + v + QStringLiteral("</td>");
    return l + QStringLiteral("</tr>");
}

}

// Builds the whole file of one company in a single pass, each section being written straight to
// the page in reading order. Contacts, finance documents and events each have their own query, and
// a section whose query fails is treated like one without rows.
void ImprimerDossierSociete(qint32 numSoc)
{
    detail::TourDePage tour;
    PageRapport page;
    if (!page.ouvrir()) {
        AfficherMessage(kMessagePageImpossible, 0);
        return;
    }
    Database db = OuvrirBase();
    Recordset soc;
    if (db)
        soc = db.openRecordset(QStringLiteral("Select * from Societes where Num = ?"), {numSoc}, ReadOnly);
    // Everything from the cover to the closing tag sits inside this test, because all of it relies
    // on the company row.
    if (soc.isOpen() && !soc.Eof()) {
        // Both helpers return text already converted for HTML. Strings built from them, such as
        // nom, nomContact and proprietaire, go into the markup as they are and must not be
        // converted a second time.
        auto v = [&](const char* col) { return texteHtml(texteValeur(soc.value(QString::fromLatin1(col)))); };
        auto tel = [&](const char* col) { return texteHtml(FormaterTelephone(soc.text(QString::fromLatin1(col)), 0)); };
        const QString nom = v("RaisonSociale");
        // User, window title and date are prepared once because the first line of the cover and
        // the footer both print them, and the two must agree.
        const QString user = texteHtml(detail::utilisateurCourant());
        const QString caption = texteHtml(detail::titreFenetre());
        const QString today = shortDateText(Clock::today());

        page.ecrire(QStringLiteral("<html>\r\n<font face='Arial' size=2>Imprimé depuis ") + caption + QStringLiteral(" le ")
                    + today + QStringLiteral(" par ") + user + QStringLiteral("</font>"));
        // The cover is laid out by counting lines: 21 breaks above the company name and 9 below
        // the title. A line added here pushes everything under it further down the page.
        page.ecrire(QStringLiteral("<br>").repeated(21));
        // The paragraph and font opened here are closed by the doubled closing tags of the next
        // line, so the two writes belong together.
        page.ecrire(QStringLiteral("<font face='Arial' size=7 color=AAAAAA><p align=Right><b>") + nom + QStringLiteral("</b><hr>"));
        page.ecrire(u"<font face='Arial' size=4 color=000000><p align=Right><b>Dossier société</b></p></p></font></font>");
        page.ecrire(QStringLiteral("<br>").repeated(9));
        page.ecrire(u"<font face='Arial' size=3><b>Intervenants</b></font><br><br>");
        page.ecrire(QStringLiteral("<font face='Arial' size=2>-   Contact principal désigné ")
                    + texteHtml(readSetting(keys::RaisonSociale)) + QStringLiteral(" :"));
        const QString proprietaire = v("Proprietaire");
        // An empty owner prints "Aucun", and the contact below follows the same rule, so neither
        // label is left without an answer.
        page.ecrire(proprietaire.isEmpty() ? QStringLiteral("Aucun<br>") : proprietaire + QStringLiteral("<br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>-   Contact principal désigné ") + nom + QStringLiteral(" : "));
        const QString nomContact = v("NomContact");
        page.ecrire(nomContact.isEmpty() ? QStringLiteral("Aucun") : nomContact);
        page.ecrire(u"<DIV STYLE=\"PAGE-BREAK-BEFORE:always\"></DIV>");

        // Identity.
        page.ecrire(QStringLiteral("<font face='Arial' size=5 ><b>") + nom + QStringLiteral("</b>"));
        page.ecrire(QStringLiteral("&nbsp;").repeated(6) + QStringLiteral("<FONT SIZE=2><b>") + tr("Catégorie : ")
                    + QStringLiteral("</b>") + v("Categorie") + QStringLiteral("</font><hr>"));
        page.ecrire(u"<table>");
        page.ecrire(u"<tr BGCOLOR=#FFFFFF><td><FONT SIZE=2><b>Adresse et coordonnées</td><td><FONT SIZE=2><b>Informations personnalisées</td><td><FONT SIZE=2><b>Informations activité</td>");
        page.ecrire(u"<tr BGCOLOR=#FFFFFF><td>");
        // The town decides for the whole address: with a street but no Ville, no part of the
        // address is printed. The telephone and the lines after it do not depend on this test.
        if (!soc.text(QStringLiteral("Ville")).isEmpty()) {
            page.ecrire(u"<BLOCKQUOTE dir=ltr style=\"MARGIN-RIGHT:100px\">");
            page.ecrire(QStringLiteral("<font face='Arial' size=2>") + v("Adresse1") + QStringLiteral("<br>") + v("Adresse2")
                        + QStringLiteral("<br>") + v("CP") + QLatin1Char(' ') + v("Ville") + QStringLiteral("<br><br>Pays : ")
                        + v("Pays") + QStringLiteral("<br>"));
            page.ecrire(u"</BLOCKQUOTE>");
        }
        page.ecrire(QStringLiteral("<br><font face='Arial' size=2>Téléphone : ") + tel("Telephone") + QStringLiteral("</font><br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Fax : ") + tel("Fax") + QStringLiteral("</font><br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Siret : ") + v("Siret") + QStringLiteral("</font><br><br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Email principal : ") + v("Email") + QStringLiteral("</font><br><br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Site internet : ") + v("SiteWeb") + QStringLiteral("</font>"));
        page.ecrire(u"</td><td>");
        // Captions count from 0 and columns from 1: the first turn pairs caption 0 with Free1, the
        // last pairs caption 5 with Free6. Only the last value goes without a line break, as it
        // ends the cell.
        for (int n = 1; n <= 6; ++n) {
            page.ecrire(QStringLiteral("<font face='Arial' size=2><b>") + texteHtml(libelleFree(n - 1)) + QStringLiteral("</b></font><br>"));
            // The byte array made by toLatin1 lives until the end of this full expression, long
            // enough for v to read the name. Keeping the pointer in a variable for a later
            // statement would leave it dangling.
            page.ecrire(QStringLiteral("<font face='Arial' size=2>") + v(QStringLiteral("Free%1").arg(n).toLatin1().constData())
                        + (n == 6 ? QStringLiteral("</font>") : QStringLiteral("</font><br>")));
        }
        page.ecrire(u"</td><td>");
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Code activité : ") + v("APE") + QStringLiteral("<br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>") + v("Free1") + QStringLiteral("<br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Chiffre d'affaire : ") + v("CA") + QStringLiteral("<br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Effectif : ") + v("Effectif") + QStringLiteral("<br>"));
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Maison mère : ") + v("MaisonMere") + QStringLiteral("<br>"));
        page.ecrire(u"</td></tr></table><br><hr>");
        page.ecrire(u"<br><br><br>");

        // Contacts.
        page.ecrire(QStringLiteral("\r\n<font face='Arial' size=4><b>Contacts référencés pour ") + nom + QStringLiteral("</b><hr>"));
        Recordset c = db.openRecordset(QStringLiteral("Select Nom, Prenom, Fonction, Email, Telephone, Mobile from Contacts "
                                                      "where NumSoc = ? order by Num"),
                                       {numSoc}, ReadOnly);
        // A failed query and a company without contacts both end here, with the same text.
        if (!c.isOpen() || c.Eof()) {
            page.ecrire(u"Aucun contact");
        } else {
            page.ecrire(u"<table>");
            page.ecrire(enteteBlanc({"Nom", "Prénom", "Fonction", "Email", "Téléphone", "Mobile"}));
            // The six cells follow the order of the header labels above. Telephone numbers are
            // formatted from the raw text first and converted to HTML text afterwards.
            for (; !c.Eof(); c.MoveNext())
                page.ecrire(ligneBlanche({texteHtml(c.text(QStringLiteral("Nom"))), texteHtml(c.text(QStringLiteral("Prenom"))),
                                          texteHtml(c.text(QStringLiteral("Fonction"))), texteHtml(c.text(QStringLiteral("Email"))),
                                          texteHtml(FormaterTelephone(c.text(QStringLiteral("Telephone")), 0)),
                                          texteHtml(FormaterTelephone(c.text(QStringLiteral("Mobile")), 0))}));
            page.ecrire(u"</table><br>");
            // This name comes from the company row and not from the contacts just listed, so it
            // need not match any of them. It is printed only when the table is.
            page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + tr("Contact principal : ") + QStringLiteral("</b>") + nomContact
                        + QStringLiteral("</font><br>"));
        }
        page.ecrire(u"<br><br><br><br>");

        // Finance documents.
        page.ecrire(QStringLiteral("\r\n<font face='Arial' size=4><b>Eléments financiers </b><hr>"));
        // The column order is tied to the header labels, because the loop below reads by position:
        // index 0 is DateCreation under "Date", index 3 TotalHT under "Total HT", index 5
        // MontantRegle under "Total réglé". Adding a column means changing the select, the labels
        // and the loop limit together.
        Recordset f = db.openRecordset(QStringLiteral("Select DateCreation, TypeDocument, Article1, TotalHT, TotalTTC, "
                                                      "MontantRegle from Finance where NumSoc = ? order by Num"),
                                       {numSoc}, ReadOnly);
        if (!f.isOpen() || f.Eof()) {
            page.ecrire(u"Aucun élément financier");
        } else {
            page.ecrire(u"<table>");
            page.ecrire(enteteBlanc({"Date", "Elément", "Premier article", "Total HT", "Total TTC", "Total réglé"}));
            for (; !f.Eof(); f.MoveNext()) {
                QStringList cells;
                for (int i = 0; i < 6; ++i)
                    cells << texteHtml(texteValeur(f.value(i)));
                page.ecrire(ligneBlanche(cells));
            }
            page.ecrire(u"</table><br>");
        }
        page.ecrire(u"<br><br>");

        // History, oldest first.
        Recordset e = db.openRecordset(QStringLiteral("Select DateEvenement, Utilisateur, Detail from Evenements "
                                                      "where NumSoc = ? order by DateEvenement, Num"),
                                       {numSoc}, ReadOnly);
        // Counted before the loop because the number shapes the section: none drops it altogether,
        // more than 3 starts a new page, and more than 20 shortens the entries. A recordset that
        // did not open counts as 0.
        const int nombre = e.isOpen() ? e.RecordCount() : 0;
        if (nombre > 0) {
            // Three events still follow the finance table on the same page; four begin a new one.
            if (nombre > 3)
                page.ecrire(u"<DIV STYLE=\"PAGE-BREAK-BEFORE:always\"></DIV>");
            page.ecrire(u"<br><font face='Arial' size=4><b>Suivi et évènements</b><hr>");
            page.ecrire(u"<table>");
            page.ecrire(u"<tr BGCOLOR=#FFFFFF><td><FONT SIZE=2><b>Date</td><td><FONT SIZE=2><b>Utilisateur</td><td><FONT SIZE=2><b>Détail</td></tr>");
            for (; !e.Eof(); e.MoveNext()) {
                const QString detailTexte = e.text(QStringLiteral("Detail"));
                // The row is left unfinished inside the underlined title, which is worked out from
                // the Detail text because the query reads no type column. Both branches below must
                // therefore close the underline first and then the cell and the row.
                QString l = QStringLiteral("<tr BGCOLOR=#FFFFFF><td valign=top><FONT SIZE=2>")
                            + texteValeur(e.value(QStringLiteral("DateEvenement")))
                            + QStringLiteral("</td><td valign=top><FONT SIZE=2>")
                            + texteHtml(e.text(QStringLiteral("Utilisateur"))) + QStringLiteral("</td><td><FONT SIZE=2><u>")
                            + texteHtml(TypeActionDepuisTexte(detailTexte));
                // With 20 events or fewer the full text is printed; from 21 on, each is cut to its
                // first 70 characters. The cut is made on the raw text before conversion, so it
                // cannot fall in the middle of an HTML entity.
                if (nombre <= 20)
                    l += QStringLiteral(" </u></br><FONT SIZE=1>") + texteHtmlLignes(detailTexte) + QStringLiteral("</td></tr>");
                else
                    l += QStringLiteral(" </u></br>") + texteHtml(detailTexte.left(70)) + QStringLiteral("...</td></tr>");
                page.ecrire(l);
            }
            page.ecrire(u"</table>");
        }
        // Caption and user were converted at the top and are inserted unchanged. This line closes
        // the document, so new sections belong above it.
        page.ecrire(QStringLiteral("<hr><font face='Arial' size=1> ") + tr("Edité le ") + QLatin1Char(' ') + today
                    + QLatin1Char(' ') + tr(" depuis ") + caption + tr(" par ") + QLatin1Char(' ') + user
                    + QStringLiteral("</FONT></html>"));
    }
    // The file is closed before its path is handed over for display, so that the viewer gets the
    // complete text.
    page.fermer();
    if (!detail::afficherPage(page.chemin(), tour))
        AfficherMessage(kMessagePageImpossible, 0);
}

}
