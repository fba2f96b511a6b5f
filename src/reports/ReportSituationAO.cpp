// The situation of one vacancy, or of the open vacancies of the last 90 days, one per page.
#include "PrintedReports.h"
#include "ReportCommon.h"
#include "ReportPage.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"

#include <QSet>

namespace orv::reports {

using detail::texteValeur;

namespace {

// The flag societe records that the company row was found, which blank text fields alone could not
// tell. The contact, email and telephone fields may be filled twice, first from the company and
// then from the named contact, so their final content depends on the order of the two lookups.
struct Coordonnees {
    bool societe = false;
    QString raisonSociale, rue, cp, ville, contact, email, telephone;
};

// The company of the vacancy, and its contact lines: the vacancy's own contact when it names
// one that exists, else the company's main contact and details.
Coordonnees coordonnees(Database& db, const QVariant& numSoc, const QVariant& numContact)
{
    Coordonnees c;
    // A null NumSoc skips the lookup; toLongLong would turn it into 0 and the query would search
    // for company 0.
    if (!numSoc.isNull()) {
        Recordset s = db.openRecordset(QStringLiteral("Select RaisonSociale, Adresse1, CP, Ville, NomContact, Email, "
                                                      "Telephone from Societes where Num = ?"),
                                       {numSoc.toLongLong()}, ReadOnly);
        if (s.isOpen() && !s.Eof()) {
            c.societe = true;
            c.raisonSociale = s.text(QStringLiteral("RaisonSociale"));
            c.rue = s.text(QStringLiteral("Adresse1"));
            c.cp = texteValeur(s.value(QStringLiteral("CP")));
            c.ville = s.text(QStringLiteral("Ville"));
            c.contact = s.text(QStringLiteral("NomContact"));
            c.email = s.text(QStringLiteral("Email"));
            c.telephone = s.text(QStringLiteral("Telephone"));
        }
    }
    // Zero and negative numbers mean that no contact is named, just like null. This test must come
    // after the company lookup, because it overwrites what that lookup stored.
    if (!numContact.isNull() && numContact.toLongLong() > 0) {
        Recordset k = db.openRecordset(QStringLiteral("Select Nom, Prenom, Email, Telephone from Contacts where Num = ?"),
                                       {numContact.toLongLong()}, ReadOnly);
        if (k.isOpen() && !k.Eof()) {
            // Name, e-mail and telephone are replaced together, even by empty values, so that a
            // person is not printed beside the company's general details. The trim removes the
            // joining space when one half is missing: an empty Prenom with Nom "Durand" gives
            // "Durand".
            c.contact = (k.text(QStringLiteral("Prenom")) + QLatin1Char(' ') + k.text(QStringLiteral("Nom"))).trimmed();
            c.email = k.text(QStringLiteral("Email"));
            c.telephone = k.text(QStringLiteral("Telephone"));
        }
    }
    return c;
}

// Writes one vacancy from the row on which ao stands. It reads that row without moving the cursor,
// so advancing and page breaks are left to the caller. The page must already be open.
void ecrireBloc(PageRapport& page, Database& db, Recordset& ao, bool modeListe)
{
    auto v = [&](const char* col) { return texteHtml(texteValeur(ao.value(QString::fromLatin1(col)))); };
    const Coordonnees c = coordonnees(db, ao.value(QStringLiteral("NumSoc")), ao.value(QStringLiteral("NumContact")));
    page.ecrire(QStringLiteral("<font size=5 color=#505050><b>") + v("Fonction")
                + QStringLiteral("</b></font><font size=3 color=#505050>&nbsp;(ref ") + v("ReferenceAO") + QStringLiteral(")</font>"));
    // These fragments open the table, its header row and the first cell of the second row. That
    // cell and the table stay open on purpose: the "</td>" and "</table>" written further down
    // close them. The strings are decoded as UTF-8 because they hold accents, which fromLatin1
    // would split into two characters each.
    for (const char* l : {"<table width=100%>", "<tr BGCOLOR=#EEEEEE>", "<td><FONT SIZE=2><b>Concernant la société/le contact</td>",
                          "<td><FONT SIZE=2><b>Détail</td></tr>", "<tr>", "<td>"})
        page.ecrire(QString::fromUtf8(l));
    // Only the name and address depend on the company. The lines after this block are printed
    // without one too, since a contact can be found even when NumSoc is null.
    if (c.societe) {
        page.ecrire(QStringLiteral("\r\n<font size=3><b>") + texteHtml(c.raisonSociale) + QStringLiteral("&nbsp;&nbsp;</b><br>"));
        page.ecrire(QStringLiteral("<font size=2>") + texteHtml(c.rue) + QStringLiteral("<br>") + texteHtml(c.cp) + QLatin1Char(' ')
                    + texteHtml(c.ville) + QStringLiteral("<br><br></font>"));
    }
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Statut de la demande : ")) + QStringLiteral("</b>")
                + v("EtatAO") + QStringLiteral("</font><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Contact principal : ")) + QStringLiteral("</b>")
                + texteHtml(c.contact) + QStringLiteral("</font><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>E-mail : </b>") + texteHtml(c.email) + QStringLiteral("</font><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>") + Traduire(QStringLiteral("Téléphone : ")) + QStringLiteral("</b>")
                + texteHtml(FormaterTelephone(c.telephone, 0)) + QStringLiteral("</font>"));
    page.ecrire(u"</td>");
    page.ecrire(u"<td>");
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Demande traitées par :</b>") + v("Utilisateur") + QStringLiteral("</font><br><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Date de saisie :</b>") + v("DateCreation") + QStringLiteral("</font><br><br>"));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Date limite de réponse :</b>") + v("DateLimite") + QStringLiteral("</font> "));
    page.ecrire(QStringLiteral("<FONT SIZE=2><b>Date de début de mission :</b>") + v("DateDebut") + QStringLiteral("</font><br><br>"));
    page.ecrire(u"</td></tr></table>");

    const QString texte = texteHtmlLignes(ao.text(QStringLiteral("TexteOriginal")));
    const QString cadre = QStringLiteral("<div style=\"margin-left:68px;border-style:solid;border-width:1px;"
                                         "border-color:#A0A0A0;background-color:#F0F0F0\"><font size=1>");
    // A single vacancy prints its full text. In the list at most 1000 characters are kept, which
    // bounds the height of this box for each vacancy.
    if (modeListe)
        page.ecrire(cadre + texte.left(1000) + QStringLiteral(" [...]</font></div><br>"));
    else
        page.ecrire(cadre + texte + QStringLiteral("</font></div><br>"));

    page.ecrire(u"<FONT SIZE=2><b>Candidats rattachés</b><br>");
    // This label does not go to the page, so it takes the raw text and not the HTML form.
    // "Transports Martin" with the post "Comptable" gives "Transports Comptable", as the company
    // name is cut at 10 characters.
    if (c.societe)
        AfficherInfo(c.raisonSociale.left(10) + QLatin1Char(' ') + ao.text(QStringLiteral("Fonction")));
    // The newest link comes first, with Num settling equal dates; the loop below relies on this
    // order to keep the latest link of a candidate. It also reads the columns by position, 0 for
    // NumCV up to 6 for Free4, so the select list and those indexes must change together.
    Recordset cv = db.openRecordset(QStringLiteral("Select CVAO.NumCV, CVAO.Categorie, CV.Nom, CV.Prenom, CV.Fonction, "
                                                   "CV.Pretentions, CV.Free4 from CVAO inner join CV on CV.Num = CVAO.NumCV "
                                                   "where CVAO.NumAO = ? order by CVAO.DateLien desc, CVAO.Num desc"),
                                    {ao.value(QStringLiteral("Num")).toLongLong()}, ReadOnly);
    if (!cv.isOpen() || cv.Eof()) {
        page.ecrire(u"<FONT SIZE=2><i>aucun</i><br>");
    } else {
        page.ecrire(u"<TABLE>");
        page.ecrire(u"<TR bgcolor='#DEDEDE'><TD>Nom</TD><TD>Prénom</TD><TD>Fonction</TD><TD>Prétentions</TD><TD>Catégorie</TD></TR>");
        const int n = cv.RecordCount();
        // The condensed form starts at 21 link rows: with 20, rows of each category are listed.
        if (n > 20)
            page.ecrire(QStringLiteral("<TR bgcolor='#EEEEEE'><TD>Pressentis</TD><TD></TD><TD> ") + QString::number(n)
                        + QStringLiteral(" Candidats</TD><TD></TD><TD>Pressentis</TD></TR>"));
        // Holds the candidates already met. If candidate 12 has a link from March and another from
        // January, the March row comes first and the January one is skipped.
        QSet<qint64> vus;
        for (; !cv.Eof(); cv.MoveNext()) {
            const qint64 num = cv.value(0).toLongLong();
            if (vus.contains(num))
                continue;
            // The number is recorded before the category test. A candidate whose latest link is a
            // hidden "Pressentis" therefore does not come back through an older link of another
            // category.
            vus.insert(num);
            const QString groupe = cv.text(1);
            if (n > 20 && groupe == QLatin1String("Pressentis"))
                continue;
            page.ecrire(QStringLiteral("<TR bgcolor='#EEEEEE'><TD>") + texteHtml(cv.text(2)) + QStringLiteral("</TD><TD>")
                        + texteHtml(cv.text(3)) + QStringLiteral("</TD><TD>") + texteHtml(cv.text(4))
                        + QStringLiteral("</TD><TD>") + texteHtml(texteValeur(cv.value(5))) + QStringLiteral("</TD><TD>")
                        + texteHtml(groupe) + QStringLiteral("</TD></TR>"));
            page.ecrire(QStringLiteral("<TR><TD></TD><TD><font size=2>") + texteHtml(cv.text(6)) + QStringLiteral("</font></TD><TR>"));
        }
        page.ecrire(u"</TABLE>");
    }
    page.ecrire(u"<br><FONT SIZE=3><b>Remarques</b><hr>");
    page.ecrire(QStringLiteral("<FONT SIZE=1>") + texteHtmlLignes(ao.text(QStringLiteral("Remarques"))) + QStringLiteral("<br>"));
}

}

// Prints the vacancy with this number, or the list when numAO is -1. The page is closed and
// displayed even when no vacancy is found, and then holds only the heading.
void ImprimerSituationAO(qint32 numAO)
{
    detail::TourDePage tour;
    PageRapport page;
    if (!page.ouvrir()) {
        AfficherMessage(QStringLiteral("Problème los de la constitution du rapport"), 0);
        return;
    }
    // Read once, so that heading and footer carry the same date even if printing runs past
    // midnight.
    const QString today = shortDateText(Clock::today());
    page.ecrire(QStringLiteral("<HTML>\r\n<font face='Arial'><font size=5><b>Situation des recrutements et des postes à pourvoir</b></font><br>"));
    page.ecrire(QStringLiteral("<font face='Arial' size=2>Situation au ") + today + QStringLiteral("</font><hr>"));

    const bool modeListe = numAO == -1;
    Database db = OuvrirBase();
    Recordset ao;
    if (db) {
        if (!modeListe) {
            ao = db.openRecordset(QStringLiteral("Select * from AO where Num = ?"), {numAO}, ReadOnly);
        } else {
            QString sql = QStringLiteral("Select * from AO where DateCreation >= ? and EtatAO like '*ouvert*'");
            // The limit keeps the current time of day: at 15:00 it falls at 15:00 ninety days
            // earlier. Values are bound by position, so this one must stay first in the list.
            QVariantList valeurs{Clock::now().addDays(-90)};
            // Unless this option is on, the list keeps only the current user's vacancies and those
            // assigned to 'Tous'. The user name is appended second, to match the second "?".
            if (!state().fieldOn(fields::FormCV::MenuAOTous)) {
                sql += QStringLiteral(" and (Utilisateur = ? or Utilisateur = 'Tous')");
                valeurs << detail::utilisateurCourant();
            }
            ao = db.openRecordset(sql + QStringLiteral(" order by Num"), valeurs, ReadOnly);
        }
    }
    // The recordset stays closed when the database could not be opened, so this one test covers
    // that case, a failed query and an empty result.
    if (ao.isOpen() && !ao.Eof()) {
        // The cursor advances before the page break is written, so breaks fall only between
        // vacancies: three vacancies give two breaks and no blank last page.
        for (;;) {
            ecrireBloc(page, db, ao, modeListe);
            ao.MoveNext();
            if (ao.Eof())
                break;
            page.ecrire(u"<p style=\"page-break-before: always;\">");
        }
        page.ecrire(QStringLiteral("</font><hr><font size=1> ") + Traduire(QStringLiteral("Edité le ")) + QLatin1Char(' ') + today
                    + QLatin1Char(' ') + Traduire(QStringLiteral(" depuis Lumacontact par ")) + QLatin1Char(' ')
                    + texteHtml(detail::utilisateurCourant()) + QStringLiteral("</FONT></FONT></html>"));
    }
    page.fermer();
    detail::afficherPage(page.chemin(), tour);
}

}
