/*
 * Builds the 42 cells of a month as plain data for two calendars, which start from the same blank
 * grid and differ in what they colour and mark. An offset computed from the 1st ties day d to cell
 * offset + d, and the way back from a cell to a date uses the same offset. Pending and done days
 * arrive as texts of day numbers, which are searched, extended and cut here.
 */
#include "agenda/GrilleMois.h"

#include "shared/TextForms.h"

#include <QLocale>

namespace orv::agenda {

QDate GrilleMois::dateCellule(int i) const
{
    if (i < 0 || i >= 42 || cellules[size_t(i)].texte.isEmpty())
        return {};
    // Inverse of decalage + d: with decalage 6, cell 7 gives addDays(0), the 1st.
    return premierJour.addDays(i - decalage - 1);
}

int decalageMois(const QDate& premierJour)
{
    // Qt: Monday 1 .. Sunday 7; the system counts Sunday 1 .. Saturday 7.
    const int jourSemaine = premierJour.dayOfWeek() % 7 + 1;
    // Monday gives 2 - 3 = -1, so 6; Sunday gives 1 - 3 = -2, so 5. The result stays within 0..6,
    // hence day 31 reaches cell 37 at most.
    int k = jourSemaine - 3;
    if (k < 0)
        k += 7;
    return k;
}

bool jourDansListe(const QString& liste, int jour)
{
    const QString n = QString::number(jour);
    // The closing blank keeps day 1 from matching in " 12 ", so the last entry of a list needs one
    // too.
    return liste.contains(QLatin1Char(' ') + n + QLatin1Char(' ')) ||
           liste.contains(QLatin1Char('0') + n + QLatin1Char(' '));
}

void ajouterJourListe(QString& liste, int jour)
{
    liste += QStringLiteral(" %1 ").arg(jour, 2, 10, QLatin1Char('0'));
}

void retirerJourListe(QString& liste, int jour)
{
    // Entries are separated by spaces; one left between neighbours keeps them apart.
    const QString courte = QLatin1Char(' ') + QString::number(jour) + QLatin1Char(' ');
    const QString longue = QStringLiteral(" %1 ").arg(jour, 2, 10, QLatin1Char('0'));
    for (const QString& forme : {longue, courte}) {
        int p;
        // Searching again from the start finds an equal neighbour that shares the blank: " 5 5 "
        // becomes " 5 ", then a single blank.
        while ((p = liste.indexOf(forme)) >= 0)
            liste.replace(p, forme.size(), QStringLiteral(" "));
    }
}

QString titreMois(const QDate& jour)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    return NomPropre(fr.toString(jour, QStringLiteral("MMMM yyyy")));
}

namespace {

GrilleMois grilleVide(const QDate& jour)
{
    GrilleMois g;
    for (int i = 0; i < 42; ++i) {
        CelluleJour& c = g.cellules[size_t(i)];
        c.couleur = (i + 1) % 7 == 0 ? kRougeDimanche : kGrisVide;
        c.fond = kBlanc;
    }
    g.titre = titreMois(jour);
    g.premierJour = QDate(jour.year(), jour.month(), 1);
    g.decalage = decalageMois(g.premierJour);
    return g;
}

}  // namespace

GrilleMois DessinerMois(const QDate& jour, const QString& joursActions,
                        const QString& joursExecutes)
{
    GrilleMois g = grilleVide(jour);
    const int n = g.premierJour.daysInMonth();
    for (int d = 1; d <= n; ++d) {
        CelluleJour& c = g.cellules[size_t(g.decalage + d)];
        const QDate date = g.premierJour.addDays(d - 1);
        c.texte = QString::number(d);
        const bool enAttente = jourDansListe(joursActions, d);
        c.couleur = enAttente ? kNoir : kGrisJour;
        c.gras = enAttente || jourDansListe(joursExecutes, d);
        if (date == jour) {
            c.fond = kFondJourPanneau;
            g.jourAfficheMarque = enAttente;
        }
        // Tested last, so that a pending Sunday turns red instead of black; it stays bold.
        if (date.dayOfWeek() == 7)
            c.couleur = kRougeDimanche;
    }
    return g;
}

GrilleMois AfficherMois(const QDate& jour, const GrilleMois* panneau)
{
    GrilleMois g = grilleVide(jour);
    // An equal title means the same month, therefore the same offset, so cells can be copied by
    // index.
    if (panneau && panneau->titre == g.titre) {
        for (size_t i = 0; i < 42; ++i) {
            g.cellules[i].gras = panneau->cellules[i].gras;
            g.cellules[i].infobulle = panneau->cellules[i].infobulle;
        }
    }
    const int n = g.premierJour.daysInMonth();
    for (int d = 1; d <= n; ++d) {
        CelluleJour& c = g.cellules[size_t(g.decalage + d)];
        const QDate date = g.premierJour.addDays(d - 1);
        c.texte = QString::number(d);
        c.couleur = date.dayOfWeek() == 7 ? kRougeDimanche : kGrisJour;
        c.fond = date == jour ? kFondJourFiche : kBlanc;
    }
    return g;
}

}
