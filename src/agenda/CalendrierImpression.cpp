/*
 * Turns the calendar held in memory into an HTML page and opens it in the print preview. Imprimer
 * finds a usable file name, reloads the calendar if it is marked as changed, then writes the text
 * built by pageImpression and hands the file to the page printer. pageImpression takes its layout
 * from ModeVue: a week grid for 0, a month grid for 1, and a table of the planning's bars for any
 * other value. It reads the fields that loading filled, so any reload has to come before it.
 */
#include "agenda/Calendrier.h"
#include "platform/SaveFile.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/CsvExport.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orv::agenda {

namespace {

QString htmlCal(const QString& t) { return t.toHtmlEscaped(); }

// The name and type line of a week entry, as printed in its half-hour cell.
QString ligneEntreeImprimee(const EntreeSemaine& e)
{
    // The cut to 30 characters comes before the escaping, so it can never split an entity such as
    // &amp; in two. The prefix is removed from either source, whether the name is a company or the
    // start of a subject.
    QString nom = e.societe.isEmpty() ? e.sujet.left(30) : e.societe;
    nom.remove(QStringLiteral("PARTICULIER "));
    QString l = htmlCal(nom) + QStringLiteral("<br>") + htmlCal(e.type);
    // This can only match when the name itself begins with a line break, since an empty name
    // leaves the line starting with <br>.
    if (l.startsWith(QStringLiteral("\r\n")))
        l.remove(0, 2);
    return l;
}

}  // namespace

QString Calendrier::pageImpression()
{
    QStringList p;
    p << QStringLiteral("<html>");
    p << QStringLiteral("<font face='Arial' size=5><b>Calendrier - ") + htmlCal(titrePeriode) + QStringLiteral("</b><hr>");
    p << QStringLiteral("<table border=1 bordercolor=#C0C0C0 width=100%>");
    if (ModeVue == 0) {
        QString entete = QStringLiteral("<tr BGCOLOR=#E0E0E0><td align=center width=8%><FONT SIZE=2>Jours/Heures</td>");
        for (int k = 0; k < 7; ++k)
            entete += (k < 5 ? QStringLiteral("<td align=center width=14%><FONT SIZE=2><b>")
                             : QStringLiteral("<td align=center width=10%><FONT SIZE=2><b>"))
                      + htmlCal(nomsJours[k]) + QStringLiteral("</b><br>") + htmlCal(datesJours[k])
                      + QStringLiteral("</td>");
        p << entete + QStringLiteral("</tr>");
        // Each printed row covers two quarter-hours of the grid, r and r + 1. Row 0 is 08:00, row
        // 6 is 8 + (6 - 2) / 4, so 09:30, and the last one, 44, is 19:00. The grid must therefore
        // hold at least 46 quarters for each day.
        for (int r = 0; r <= 44; r += 2) {
            if (r % 4 == 0)
                p << QStringLiteral("<tr bgcolor=#EEEEEE><td>%1:00</td>").arg(8 + r / 4, 2, 10, QLatin1Char('0'));
            else
                p << QStringLiteral("<tr><td>%1:30</td>").arg(8 + (r - 2) / 4, 2, 10, QLatin1Char('0'));
            for (int d = 0; d < 7; ++d) {
                const CaseSemaine& a = grille[d][r];
                const CaseSemaine& b = grille[d][r + 1];
                // An entry counts for more than one character, a mark for one.
                const int poids = (a.etat == CaseSemaine::Debut ? 2 : a.etat == CaseSemaine::Couverte ? 1 : 0)
                                  + (b.etat == CaseSemaine::Debut ? 2 : b.etat == CaseSemaine::Couverte ? 1 : 0);
                // One entry starting here is enough to shade the cell, and so are two covered
                // quarters (1 + 1). A single covered quarter weighs 1 and leaves the cell with its
                // ordinary background.
                if (poids > 1)
                    p << QStringLiteral("<TD bgcolor=#D0D0D0><FONT SIZE=1>");
                else if (d >= 5)
                    p << QStringLiteral("<TD bgcolor=#eeeeee><FONT SIZE=1>");
                else
                    p << QStringLiteral("<TD><FONT SIZE=1>");
                // Only the quarter where an entry starts prints its text. The quarters it covers
                // afterwards show by their shading alone, so a long entry is named once.
                if (a.etat == CaseSemaine::Debut)
                    p << ligneEntreeImprimee(a.entree);
                if (b.etat == CaseSemaine::Debut) {
                    if (a.etat == CaseSemaine::Debut)
                        p << QStringLiteral("<br>");
                    p << ligneEntreeImprimee(b.entree);
                }
                p << QStringLiteral("</td>");
            }
            p << QStringLiteral("</tr>");
        }
    } else if (ModeVue == 1) {
        // The month load may leave rows with only their number, to be read when needed. Without
        // this call their company and type would print empty.
        completerLignesMois();
        QString entete;
        for (int k = 0; k < 7; ++k)
            entete += (k == 0 ? QStringLiteral("<tr BGCOLOR=#E0E0E0><td align=center width=14%><FONT SIZE=2><b>")
                              : QStringLiteral("<td align=center width=14%><FONT SIZE=2><b>"))
                      + htmlCal(nomsJours[k]) + QStringLiteral("</b></td>");
        p << entete + QStringLiteral("</tr>");
        // For a month starting on a Wednesday, dayOfWeek is 3, the offset is 2 and n starts at -1,
        // so the third cell gets day 1. Six weeks are enough in the worst case: an offset of 6
        // plus 31 days makes 37 cells out of 42.
        const QDate premier(DateConsultee.year(), DateConsultee.month(), 1);
        DecalageMois = premier.dayOfWeek() - 1;
        int n = 1 - DecalageMois;
        for (int semaine = 0; semaine < 6; ++semaine) {
            p << QStringLiteral("<tr>");
            for (int j = 0; j < 7; ++j, ++n) {
                // This test also guards the index n - 1 into lignesMois, as n runs below 1 and
                // past the month's end.
                if (n >= 1 && n <= premier.daysInMonth()) {
                    p << QStringLiteral("<td valign=top>") + QString::number(n) + QStringLiteral("</font>");
                    const QList<LigneJourMois>& lignes = lignesMois[n - 1];
                    if (!lignes.isEmpty()) {
                        QString t;
                        for (const LigneJourMois& l : lignes)
                            t += htmlCal(l.societe) + QStringLiteral(" - ") + htmlCal(l.type()) + QStringLiteral("<br>");
                        p << QStringLiteral("<table width=100%><tr bgcolor=#D0D0D0><font size=1>") + t
                                 + QStringLiteral("</font></tr></table>");
                    } else {
                        p << QStringLiteral("<br>&nbsp;<br>&nbsp;<br>&nbsp;");
                    }
                    p << QStringLiteral("</td>");
                } else {
                    p << QStringLiteral("<td></td>");
                }
            }
            p << QStringLiteral("</tr>");
        }
    } else {
        p << QStringLiteral("<tr BGCOLOR=#E0E0E0><td align=center width=14%><FONT SIZE=2><b>Société</b></td>"
                            "<td align=center width=14%><FONT SIZE=2><b>Durée</b></td>"
                            "<td align=center width=14%><FONT SIZE=2><b>Date début</b></td>"
                            "<td align=center width=14%><FONT SIZE=2><b>Date fin</b></td></tr>");
        // The limit is applied again here, so the table stays within kMaxBarresPlanning rows
        // whatever barres holds.
        for (int i = 0; i < barres.size() && i < kMaxBarresPlanning; ++i) {
            const BarrePlanning& b = barres[i];
            p << QStringLiteral("<tr><td width=14%><FONT SIZE=2>") + htmlCal(b.societe)
                     + QStringLiteral("</td><td width=14%><FONT SIZE=2>") + QString::number(b.jours)
                     + QStringLiteral("</td><td width=14%><FONT SIZE=2>") + shortDateText(b.debut.date())
                     + QStringLiteral("</td><td width=14%><FONT SIZE=2>") + shortDateText(b.fin.date())
                     + QStringLiteral("</td></tr>");
        }
    }
    p << QStringLiteral("</table>");
    p << QStringLiteral("<hr><font face='Arial' size=1>Edité le ") + shortDateText(Clock::today())
             + QStringLiteral(" depuis Lumacontact par ") + htmlCal(state().Utilisateur) + QStringLiteral("</FONT></html>");
    return p.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString Calendrier::Imprimer()
{
    const QString dossier = platform::privateTempFolder();
    QString fichier;
    for (const QString& nom : {QStringLiteral("Lumacontact.html"), QStringLiteral("Lumacontact2.html"),
                              QStringLiteral("Lumacontact3.html")}) {
        const QString chemin = QDir(dossier).filePath(nom);
        // A name is usable when no file bears it, or when its file is not reported in use and can
        // be deleted. The order matters: deletion is tried only after the check for use. Earlier
        // pages still in use thus keep their file, and the next name is tried.
        if (!QFile::exists(chemin) || (!csvFileInUse(chemin) && QFile::remove(chemin))) {
            fichier = chemin;
            break;
        }
    }
    // The planning (ModeVue 2) is left out of this reload and prints as it was last loaded.
    if (MajDepuisChargement && ModeVue != 2) {
        DebutCharge = QDate();
        ChargerCalendrier();
    }
    // When none of the three names is free the page cannot be written: say so, print nothing.
    bool ecrit = false;
    if (!fichier.isEmpty()) {
        // QSaveFile writes to a temporary file and gives it the final name only on commit, so a
        // failed write leaves no half-written page under that name.
        QSaveFile f(fichier);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(platform::toCp1252(pageImpression()));
            ecrit = platform::commitSaveFile(f);
        }
    }
    // No usable name, a failed open and a failed commit all end here, and the caller gets an empty
    // string.
    if (!ecrit) {
        AfficherMessage(QStringLiteral("Problème durant la constitution du fichier à imprimer"), 0);
        return QString();
    }
    // The file exists by now, so its path is returned even if it cannot be loaded. A non-empty
    // result means the page was written, not that it was previewed.
    if (!pagePrinter().load(fichier)) {
        AfficherMessage(QStringLiteral("Problème durant la constitution du fichier à imprimer"), 0);
        return fichier;
    }
    pagePrinter().preview();
    return fichier;
}

}
