/*
 * Turns mouse actions on the calendar's boxes into changes to events. A drag goes through
 * estDeplacable, then suivreSouris for each move, then lacher, which asks for confirmation, writes
 * the new date and refreshes the view, or slides the box back. DateDuPoint links both ways of
 * working, since it converts a position to a date for the drag and for the text of a new event.
 * What may be done with a box is read from its text, so the wording built when boxes are drawn
 * matters here.
 */
#include "agenda/Calendrier.h"

#include "agenda/CalendarHooks.h"
#include "agenda/PanneauActions.h"
#include "database/SharedDatabase.h"
#include "events/AgendaOutlook.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "events/FormActionFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace orv::agenda {

namespace {

// The company part of a box's text: up to and including the blank that begins the first
// " - "; empty without one.
QString partieSocieteCadre(const QString& texte)
{
    const qsizetype p = texte.indexOf(u" - ");
    return p < 0 ? QString() : texte.left(p + 1);
}

}  // namespace

QString Calendrier::DateDuPoint(int x, int y) const
{
    if (ModeVue == 0) {
        // A point between two columns or outside them all counts as the first day.
        int colonne = 0;
        for (int i = 0; i <= 6; ++i) {
            const QRect c = geo.colonne(i);
            if (c.left() < x && x < c.left() + c.width())
                colonne = i;
        }
        const QRect g = geo.colonne(0);
        if (y < g.top() + 30)
            y = g.top() + 30;
        if (y > g.top() + g.height())
            y = g.top() + g.height() - 30;
        // A box drawn at row 6 in the design size has its top at 1395 + 6 × 135 + 30 = 2235. That
        // gives 840 / 5955 × 11 + 8 = 9.55, so 9 hours and 33 minutes, cut down to 09:30. The 30
        // twips added by cadreSemaine keep the cut from falling into the row above.
        const double h = double(y - g.top()) / g.height() * 11 + 8;
        const int heure = int(h);
        const int minutes = int(60 * (h - heure)) / 15 * 15;
        // lacher splits this text by position: ten characters of date, a blank, then the time. A
        // change of format must be made in both places.
        return shortDateText(PremierJour.addDays(colonne)) + QLatin1Char(' ')
               + QStringLiteral("%1:%2").arg(heure, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
    }
    const QRect frame = geo.frameMois();
    const int hauteur = geo.cellule(0).height();
    int trouve = -1;
    for (int i = 0; i < 42; ++i) {
        const QRect c = geo.cellule(i);
        // Cells are placed relative to the month frame, so its origin comes off first. The borders
        // and the gaps between cells belong to no day and give an empty result.
        const int dx = x - frame.left() - c.left();
        const int dy = y - frame.top() - c.top();
        if (0 < dx && dx < c.width() && 0 < dy && dy < hauteur)
            trouve = i;
    }
    if (trouve < 0)
        return QString();
    // DecalageMois is the number of cells before the 1st: with 2, cell 2 is day 1. Cells before or
    // after the month give an empty text, and lacher then sends the box back.
    const int jour = trouve - DecalageMois + 1;
    const QDate premier(DateConsultee.year(), DateConsultee.month(), 1);
    if (jour < 1 || jour > premier.daysInMonth())
        return QString();
    return shortDateText(QDate(premier.year(), premier.month(), jour));
}

// Recurring events, events already done and Outlook appointments can't be dragged. The test reads
// the box's text, not the database.
bool Calendrier::estVerrouille(const QString& texte)
{
    return texte.contains(u"Evènement récurrent") || texte.contains(kTacheExecutee) || texte.contains(u"[Outlook]");
}

bool Calendrier::estDeplacable(int index) const
{
    auto it = cadres.find(index);
    return it != cadres.end() && ModeVue != 2 && !estVerrouille(it->second.texte) && ADroit(2);
}

QString Calendrier::suivreSouris(int index, double x, double y, double clicX, double clicY)
{
    auto it = cadres.find(index);
    if (it == cadres.end())
        return QString();
    CadreCal& c = it->second;
    const QRect g = geo.colonne(0);
    // y is measured inside the box, so its distance from clicY is the step to make. The box stops
    // near the column's top, but may go down until its lower edge is about 1000 twips past the
    // bottom.
    if (c.top - 45 > g.top() && y < clicY)
        c.top += int(std::lround(y - clicY));
    if (c.top + 45 < g.top() + g.height() - c.height + 1000 && y > clicY)
        c.top += int(std::lround(y - clicY));
    // Sideways the box jumps one whole column per call, once the pointer is 100 twips beyond its
    // edge. From the last day, colonne(7) has the same left edge as colonne(6), so the box stays
    // there.
    if (x > c.width + 100) {
        for (int i = 0; i <= 6; ++i)
            if (std::abs(c.left - geo.colonne(i).left()) < 100) {
                c.left = geo.colonne(i + 1).left() + 30;
                // Without this break the moved box would match the next column in turn and run on
                // to the last day.
                break;
            }
    } else if (x < -100) {
        for (int i = 1; i <= 7; ++i)
            if (std::abs(c.left - geo.colonne(i).left()) < 100) {
                c.left = geo.colonne(i - 1).left() + 30;
                break;
            }
    }
    if (ModeVue != 0)
        return QString();
    const QString d = DateDuPoint(c.left, c.top);
    // Gives the five characters of the time, so the caller can show the hour while the box moves.
    return d.mid(d.indexOf(QLatin1Char(' ')) + 1, 5);
}

void Calendrier::glisserRetour(CadreCal& c, int gauche, int haut)
{
    for (int i = 0; i < 20; ++i) {
        // Each of the 20 steps covers a sixth of what is left: from 600 twips away, 100, then 83.
        // Integer division stops moving below 6 twips, hence the exact placement after the loop.
        c.top += (haut - c.top) / 6;
        c.left += (gauche - c.left) / 6;
        if (pauseGlissement)
            pauseGlissement();
    }
    c.top = haut;
    c.left = gauche;
}

// Pushes the boxes of the same column that overlap this one to just below it; the box itself
// doesn't move. With a top of 1000 and a height of 500, a box at 1200 goes to 1500. It is a single
// pass, so pushed boxes are not compared with one another.
void Calendrier::passeChevauchement(int index)
{
    auto it = cadres.find(index);
    if (it == cadres.end())
        return;
    const CadreCal& d = it->second;
    for (auto& [i, c] : cadres) {
        if (i == index || std::abs(c.left - d.left) >= 100)
            continue;
        if (d.top <= c.top && c.top < d.top + d.height)
            c.top = d.top + d.height;
        if (c.top <= d.top && d.top < c.top + c.height)
            c.top = d.top + d.height;
    }
}

Lacher Calendrier::lacher(int index, int gaucheDepart, int hautDepart)
{
    auto it = cadres.find(index);
    if (it == cadres.end() || !estDeplacable(index))
        return Lacher::Rien;
    // A movement of 200 twips or less in both directions counts as a click, and nothing is asked
    // or written.
    if (std::abs(it->second.left - gaucheDepart) <= 200 && std::abs(it->second.top - hautDepart) <= 200)
        return Lacher::Rien;
    const int vue = ModeVue;
    // Number and text are copied now because MajEvt erases the box and a month reload empties
    // cadres, after which the iterator is no longer valid.
    const qint32 num = it->second.data;
    const QString texteCadre = it->second.texte;
    const QString date = DateDuPoint(it->second.left, it->second.top);
    Lacher resultat = Lacher::Retour;
    Database db = OuvrirBase();
    qint32 numSoc = -1;
    QString detail;
    // The old day and time are read before the update: the time is kept for a drop in the month
    // view, and the day names the cache file to remove.
    QDate ancienJour;
    QTime ancienneHeure(0, 0);
    bool lu = false;
    if (!db.isNull()) {
        BaseCommune() = db;
        Recordset rs = db.openRecordset(
            QStringLiteral("Select NumSoc, Detail, DateEvenement from Evenements where Num = ?"), {num}, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            lu = true;
            numSoc = rs.toInt(QStringLiteral("NumSoc"));
            detail = rs.text(QStringLiteral("Detail"));
            const QDateTime ancienne = rs.toDateTime(QStringLiteral("DateEvenement"));
            ancienJour = ancienne.date();
            ancienneHeure = ancienne.time();
        }
    }
    if (date.isEmpty()) {
        glisserRetour(it->second, gaucheDepart, hautDepart);
    } else {
        // A day of the month grid moves the event to that day at the hour it had; the week grid
        // gives the day and the quarter hour.
        const QDateTime quand(readEventDate(date.left(10)),
                              date.size() > 10 ? readEventTime(date.mid(11)) : ancienneHeure);
        static const QLocale fr(QLocale::French, QLocale::France);
        const QString question =
            QStringLiteral("Confirmez-vous la modification de la planification de cet évènement ?\r\n\r\n"
                           "Nouvelle planification : ")
            + fr.toString(quand, quand.time() != QTime(0, 0) ? QStringLiteral("dddd dd MMMM 'à' HH:mm")
                                                              : QStringLiteral("dddd dd MMMM"));
        bool ecrit = false;
        // A refusal leaves ecrit false and the box slides back without a message. The same happens
        // with a message if the event could not be read or the update fails.
        if (AfficherMessage(question, 4) == ReponseOui) {
            if (lu) {
                // The line goes in once: neither the box nor the stored text may hold it yet
                // (the box shows the subject, which leaves that line out).
                const bool dejaModifie =
                    texteCadre.contains(u"Planification modifiée") || detail.contains(u"Planification modifiée");
                if (dejaModifie)
                    ecrit = db.execute(QStringLiteral("Update Evenements set DateEvenement = ? where Num = ?"),
                                       {quand, num});
                else
                    ecrit = db.execute(
                        QStringLiteral("Update Evenements set DateEvenement = ?, Detail = ? where Num = ?"),
                        {quand, QStringLiteral("Planification modifiée par ") + state().Utilisateur
                                    + QStringLiteral("\r\n") + detail,
                         num});
            }
            if (!ecrit) {
                AfficherMessage(QStringLiteral("La nouvelle planification n'a pu être enregistrée."), 0);
            }
        }
        if (ecrit) {
            resultat = Lacher::Replanifie;
            if (readSetting(keys::MAJOutlook) && state().Utilisateur == UtilisateurAffiche)
                ExporterEvtOutlook(num, false);
            // The week view refreshes this one box, while the month view clears its key to force a
            // full reload.
            if (vue == 0) {
                MajEvt(num);
                respirer();
            } else {
                DebutCharge = QDate();
                ChargerCalendrier();
            }
            // The day panel's marks of both months are read again from the base: their cache
            // files would keep the old day marked, shown or not, and after a restart too.
            QFile::remove(fichierCacheMois(state().Utilisateur, quand.date()));
            if (ancienJour.isValid())
                QFile::remove(fichierCacheMois(state().Utilisateur, ancienJour));
            if (FormVisible(fields::FormListeActions::Window))
                callView(eventViews().rebuildActionsPanel);
        } else {
            // The box is looked up again instead of reusing the iterator, because it may have gone
            // while the question was open.
            auto encore = cadres.find(index);
            if (encore != cadres.end())
                glisserRetour(encore->second, gaucheDepart, hautDepart);
        }
        if (vue == 0) {
            // The box of the event after the refresh (MajEvt keeps its index).
            for (const auto& [i, c] : cadres)
                if (c.data == num) {
                    passeChevauchement(i);
                    break;
                }
        }
    }
    // The company form is refreshed only when it shows the company of this event. Without lu,
    // numSoc would still be -1.
    if (lu && state().fieldText(fields::FormProspect::Num) == QString::number(numSoc))
        callView(eventViews().rebuildCompanyFollowUp);
    return resultat;
}

MenuCadre Calendrier::menuPour(int index) const
{
    MenuCadre m;
    auto it = cadres.find(index);
    if (it == cadres.end())
        return m;
    const QString& t = it->second.texte;
    const qsizetype fin = t.indexOf(QStringLiteral("\r\n"));
    // The done mark is searched for after the first line break, so the line with company and type
    // doesn't count. Without a line break, only the first character is skipped.
    const QString apres = fin < 0 ? t.mid(1) : t.mid(fin + 2);
    m.marquerRealise = !apres.contains(kTacheExecutee);
    // The separator must come at position 3 or later, so a shorter company label doesn't offer the
    // company entry.
    m.consulterSociete = t.indexOf(u" - ") > 2;
    m.supprimer = ADroit(3);
    return m;
}

QString Calendrier::texteNouvelEvenement(int x, int y) const
{
    QString t = DateDuPoint(x, y);
    // The blank becomes " à " and 09:30 becomes 09H30. The month view gives no time, so only the
    // day remains.
    t.replace(QLatin1Char(' '), QStringLiteral(" à "));
    t.replace(QLatin1Char(':'), QLatin1Char('H'));
    return QStringLiteral("Le ") + t + QStringLiteral(", ");
}

void Calendrier::ouvrirCadre(int index, const QString& ligneSelectionnee)
{
    auto it = cadres.find(index);
    if (it == cadres.end())
        return;
    // A copy, because the calls below may rebuild cadres while the box's text and number are still
    // needed.
    const CadreCal c = it->second;
    QString tete = partieSocieteCadre(c.texte);
    if (ModeVue == 2 && tete.isEmpty())
        tete = ligneSelectionnee;
    // The heading falls back in order: company part, line selected in the planning, then the box's
    // first line. Only the assignment hook receives it.
    if (tete.isEmpty()) {
        const qsizetype p = c.texte.indexOf(QLatin1Char('\n'));
        tete = p < 0 ? c.texte : c.texte.left(p + 1);
    }
    if (c.texte.contains(u"AFFECTATION du ")) {
        if (calendarHooks().ouvrirAffectation)
            calendarHooks().ouvrirAffectation(c.data, tete);
        return;
    }
    if (c.texte.contains(u"[Outlook]"))
        return;
    callView(eventViews().openEventCard, c.data);
}

void Calendrier::editerEvenement(qint32 num) { callView(eventViews().openEventCard, num); }

void Calendrier::consulterSociete(qint32 num)
{
    Database db = OuvrirBase();
    QVariant numSoc;
    if (!db.isNull())
        numSoc = db.scalar(QStringLiteral("Select NumSoc from Evenements where Num = ?"), {num});
    // No row, an empty company number and an unavailable database all end in the same message.
    if (!numSoc.isValid() || numSoc.isNull()) {
        AfficherMessage(QStringLiteral("Cet évènement est détaché"), 0);
        return;
    }
    callView(calendarHooks().afficherSociete, numSoc.toInt());
}

void Calendrier::marquerRealise(qint32 num) { MarquerEffectue(num, 0, QString(), QString()); }

void Calendrier::supprimerEvenement(qint32 num)
{
    // The right is checked here as well as in menuPour, so a call that doesn't come from the menu
    // is held to the same rule.
    if (!ADroit(3))
        return;
    SupprimerEvenement(num, 0, QString(), QString());
}

}
