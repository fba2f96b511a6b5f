// One event on a page of its own.
#include "PrintedReports.h"
#include "ReportCommon.h"
#include "ReportPage.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"

namespace orv::reports {

using detail::texteValeur;

// Both the event and its company are read before the page turn is taken, so a failed lookup
// returns without making another report wait and without touching the page file that is already
// there.
void ImprimerEvenement(qint32 numEvt)
{
    Database db = OuvrirBase();
    Recordset evt;
    if (db)
        evt = db.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {numEvt}, ReadOnly);
    // With no connection evt stays a default Recordset, so isOpen is tested first and one message
    // covers no base, a failed query and an unknown number.
    if (!evt.isOpen() || evt.Eof()) {
        AfficherMessage(QStringLiteral("Problème d'accès à cet évènement."), 0);
        return;
    }
    Recordset soc = db.openRecordset(QStringLiteral("Select * from Societes where Num = ?"),
                                     {evt.value(QStringLiteral("NumSoc")).toLongLong()}, ReadOnly);
    if (!soc.isOpen() || soc.Eof())
        return;

    // Both shortcuts turn the column into text with texteValeur and then escape it, so their
    // result can be joined to markup as it is. They hold references to the recordsets, which must
    // stay on the row just read until the page is written.
    auto s = [&](const char* col) { return texteHtml(texteValeur(soc.value(QString::fromLatin1(col)))); };
    auto e = [&](const char* col) { return texteHtml(texteValeur(evt.value(QString::fromLatin1(col)))); };
    // Kept unescaped because the action type and the duration are worked out from this same text;
    // it is escaped only where it is written.
    const QString detailTexte = evt.text(QStringLiteral("Detail"));

    // Held from before the old file is deleted until the preview has loaded the new one. If ouvrir
    // fails, the destructor gives the turn back on return.
    detail::TourDePage tour;
    PageRapport page;
    if (!page.ouvrir())
        return;
    page.ecrire(QStringLiteral("<html>\r\n<font face='Arial' size=5><b>") + texteHtml(TypeActionDepuisTexte(detailTexte))
                + QStringLiteral("</b><FONT SIZE=2> le ") + e("DateEvenement") + QStringLiteral("</font><hr>"));
    // These literals hold accented letters, hence fromUtf8; each one becomes a line of its own in
    // the file.
    for (const char* l : {"<table width=100%>", "<tr BGCOLOR=#EEEEEE>", "<td><FONT SIZE=2><b>Concernant la société/le contact</td>",
                          "<td><FONT SIZE=2><b>Evènement</td></tr>", "<tr>", "<td>"})
        page.ecrire(QString::fromUtf8(l));
    page.ecrire(QStringLiteral("\r\n<font face='Arial' size=3><b>") + s("RaisonSociale") + QStringLiteral("&nbsp;&nbsp;</b><br>"));
    page.ecrire(QStringLiteral("<font face='Arial' size=2>") + s("Adresse1") + QStringLiteral("<br>") + s("Adresse2")
                + QStringLiteral("<br>") + s("CP") + QLatin1Char(' ') + s("Ville") + QStringLiteral("<br><br></font>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Catégorie : ")) + QStringLiteral("</b>")
                + s("Categorie") + QStringLiteral("</font><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Contact principal : ")) + QStringLiteral("</b>")
                + s("NomContact") + QStringLiteral("</font><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>E-mail : </b>") + s("Email") + QStringLiteral("</font><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Téléphone : ")) + QStringLiteral("</b>")
                + texteHtml(FormaterTelephone(soc.text(QStringLiteral("Telephone")), 0)) + QStringLiteral("</font>"));
    page.ecrire(u"</td>");
    page.ecrire(u"<td>");
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Evènement affecté à :</b>") + e("Utilisateur") + QStringLiteral("</font><br><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Date de saisie :</b>") + e("DateCreationEvt") + QStringLiteral("</font><br><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Date de l'évènement :</b>") + e("DateEvenement") + QStringLiteral("</font><br><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Durée calculée estimée :</b>") + QString::number(DureeDepuisTexte(detailTexte))
                + QStringLiteral(" mn</font> "));
    page.ecrire(u"</td></tr></table>");
    // The detail can run over several lines, so its line breaks become <br>; plain texteHtml would
    // let the browser run them together.
    page.ecrire(QStringLiteral("<hr><FONT SIZE=3><br>") + texteHtmlLignes(detailTexte) + QStringLiteral("</font><br><br>"));
    page.ecrire(QStringLiteral("<hr><font face='Arial' size=1> ") + Traduire(QStringLiteral("Edité le ")) + QLatin1Char(' ')
                + shortDateText(Clock::today()) + QLatin1Char(' ') + Traduire(QStringLiteral(" depuis "))
                + texteHtml(detail::titreFenetre()) + QStringLiteral("  par ") + texteHtml(detail::utilisateurCourant())
                + QStringLiteral("</FONT></html>"));
    // Closing comes first so that buffered bytes are in the file before the printer reads it;
    // afficherPage then frees the turn as soon as the load ends.
    page.fermer();
    detail::afficherPage(page.chemin(), tour);
}

}
