/*
 * Builds the planning view, in which events are drawn as bars across day columns, on lines grouped
 * by company. ChargerPlanning resets the list, the scroll state and the boxes, then makes a single
 * pass over the events sorted by company and date, filling the list lines, the boxes and the bars
 * used for printing. defilerPlanning later moves those boxes without reading the base again. Both
 * decide what shows through barreVisible, and both depend on IndexHautPlanning being the scroll
 * position for which the boxes are placed.
 */
#include "agenda/Calendrier.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace orv::agenda {

namespace {

// The labels are translated before being compared, so the type must come in the wording Traduire
// gives. A type outside these lists yields an empty string.
QString lettrePlanning(const QString& type)
{
    if (type == Traduire(QStringLiteral("Contact téléphonique"))
        || type == Traduire(QStringLiteral("Bon de commande / Devis")))
        return QStringLiteral("B");
    if (type == Traduire(QStringLiteral("Facturation / Règlement")))
        return QStringLiteral("R");
    if (type == Traduire(QStringLiteral("Congés")))
        return QStringLiteral("J");
    if (type == Traduire(QStringLiteral("Rendez-vous / Entretien")) || type == Traduire(QStringLiteral("Réunion"))
        || type == Traduire(QStringLiteral("Formation")))
        return QStringLiteral("V");
    return QString();
}

// Only the left edge is tested against the right limit, as ChargerPlanning cuts the width of bars
// that cross it. The vertical margins of 200 hide bars scrolled under the top or bottom of the
// frame.
bool barreVisible(const CadreCal& c, const QRect& frame, int limite)
{
    return c.left < limite && c.top > frame.top() + 200 && c.top < frame.top() + frame.height() - 200;
}

}  // namespace

// Shortens an event's text for its bar. A first line announcing a changed planning is dropped,
// provided another line follows. If the rest contains "vous avez écrit", only its second and third
// lines are kept: lines A, B, C, D give B and C.
QString texteBarrePlanning(const QString& detail)
{
    QString texte = detail;
    const qsizetype fin = texte.indexOf(QStringLiteral("\r\n"));
    if (fin >= 0 && texte.left(fin).contains(u"Planification modifiée"))
        texte.remove(0, fin + 2);
    if (!texte.contains(u"vous avez écrit"))
        return texte;
    const QStringList parts = texte.split(QStringLiteral("\r\n"));
    // A text of one line shows whole.
    return parts.size() < 2 ? texte : parts[1] + (parts.size() > 2 ? QStringLiteral("\r\n") + parts[2] : QString());
}

void Calendrier::ChargerPlanning()
{
    MajDepuisChargement = false;
    // VB weekday: Sunday 1 ... Saturday 7.
    const int w = DateConsultee.dayOfWeek() % 7 + 1;
    // This is always the Sunday of the week before. A Wednesday has w = 4 and goes back 10 days; a
    // Sunday has w = 1 and goes back 7.
    PremierJour = DateConsultee.addDays(-(w + 6));
    static const QLocale fr(QLocale::French, QLocale::France);
    // The caption names the days the grid shows, from its first column to its last one.
    titrePeriode = QStringLiteral("Du ") + fr.toString(PremierJour, QStringLiteral("dd MMM")) + QStringLiteral(" au ")
                   + fr.toString(PremierJour.addDays(joursPlanning() - 1), QStringLiteral("dd MMM yyyy"));
    listePlanning.clear();
    // An emptied list shows its first line: the bars are placed for it, so the scroll state
    // starts again from there.
    hautListePlanning = 0;
    // Must be reset along with hautListePlanning, or the next scroll would move the new boxes by a
    // difference measured from the old position.
    IndexHautPlanning = 0;
    viderCadres();
    numJours.clear();
    // Every day takes exactly three characters, so the number of column i starts at character 3 *
    // i.
    for (QDate d = PremierJour; d <= DateConsultee.addDays(56); d = d.addDays(1))
        numJours += QString::number(d.day()).rightJustified(3, QLatin1Char(' '));
    barres.clear();
    gaucheImageJour = kLargeurListePlanning + kColonnePlanning * int(PremierJour.daysTo(Clock::today()));

    const bool processus = typesCoches[5];
    Database db = OuvrirBase();
    // Without a base the view stays empty but consistent, since the caption, day numbers and lists
    // were already reset above.
    if (db.isNull())
        return;
    BaseCommune() = db;
    const QDateTime debut = PremierJour.startOfDay();
    // The placeholders are filled by position, so each list of values must follow the order of its
    // own text. The second condition has an "or" at its top level: adding a further "and" to a
    // query that uses it would need parentheses around it. Events from up to 60 days before the
    // first column are read because a long one may reach into the grid.
    QString condition;
    QVariantList valeurs;
    if (!processus) {
        condition = QStringLiteral(
            "(Utilisateur = ? or Utilisateur = ?) and ((Utilisateur = ? and DateEvenement > ? and DateEvenement < ?) "
            "or (DateEvenement > DateCreationEvt and DateEvenement > ?))");
        valeurs = {kUtilisateurPlanning.toString(), UtilisateurAffiche, kUtilisateurPlanning.toString(),
                   debut.addDays(-60), debut.addDays(60), debut};
    } else {
        condition = QStringLiteral(
            "((Utilisateur = ? or Utilisateur = ?) and DateEvenement > ? and DateEvenement < ?) or (Utilisateur = ? "
            "and DateEvenement > DateCreationEvt and DateEvenement > ?)");
        valeurs = {kUtilisateurPlanning.toString(), kUtilisateurSysteme.toString(), debut.addDays(-60),
                   debut.addDays(60), UtilisateurAffiche, debut};
    }
    // The names of the companies of these rows, read once for the whole build, so that the
    // rows are read in one pass that stops at the bar limit.
    std::map<qint32, QString> nomsSocietes;
    {
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, RaisonSociale from Societes where Num in (select NumSoc from Evenements "
                           "where ")
                + condition + QLatin1Char(')'),
            valeurs, ReadOnly | ForwardOnly);
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext())
            nomsSocietes.emplace(rs.toInt(QStringLiteral("Num")), rs.text(QStringLiteral("RaisonSociale")));
    }
    // The loop relies on this order: a new company is noticed by comparing with the previous row,
    // and an overlap by comparing with the previous box.
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, NumSoc, DateEvenement, Utilisateur, Detail from Evenements where ") + condition
            + QStringLiteral(" order by NumSoc, DateEvenement"),
        valeurs, ReadOnly | ForwardOnly);
    respirer();
    if (!rs.isOpen() || rs.error().isError() || rs.Eof())
        return;

    const QRect frame = geo.framePlanning();
    const int limite = geo.gaucheImage2();
    const QString courant = state().Utilisateur;
    const QDateTime horizon = Clock::now().addDays(1000);
    QString precedent;
    for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
        struct {
            qint32 num, numSoc;
            bool numSocNul;
            QDateTime date;
            QString utilisateur, detail;
        } l{rs.toInt(QStringLiteral("Num")), rs.toInt(QStringLiteral("NumSoc")), rs.isNull(QStringLiteral("NumSoc")),
            rs.toDateTime(QStringLiteral("DateEvenement")), rs.text(QStringLiteral("Utilisateur")),
            rs.text(QStringLiteral("Detail"))};
        // Rows of the planning user skip the done, to-do and "(PRC" filters below, but not the
        // others.
        const bool planning = l.utilisateur == kUtilisateurPlanning;
        if (l.numSocNul)
            continue;
        if (processus && l.date < debut && !l.detail.contains(u"Durée"))
            continue;
        if (l.detail.contains(u"Evènement privé") && l.utilisateur != courant)
            continue;
        if (l.detail.contains(kTacheExecutee) && !typesCoches[0] && !planning)
            continue;
        if (!l.detail.contains(kTacheExecutee) && !typesCoches[1] && !planning)
            continue;
        if (l.detail.contains(u"(PRC") && !processus && !planning)
            continue;
        if (processus && !l.detail.contains(u"Déclencheur"))
            continue;
        if (!(l.date < horizon))
            continue;
        const auto trouvee = nomsSocietes.find(l.numSoc);
        const bool connue = trouvee != nomsSocietes.end();
        const QString societe = connue ? trouvee->second : QStringLiteral("Indéterminé");
        const QString sansParticulier = QString(societe).remove(QStringLiteral("PARTICULIER "));
        // An unknown company gets a line for each of its events, because it is never remembered in
        // precedent. The line is added before the bar's length is known, so it stays even if no
        // bar is drawn.
        if (!connue || societe != precedent)
            listePlanning.append({sansParticulier, l.numSoc});
        int decalage = int(PremierJour.daysTo(l.date.date()));
        // The duration is in minutes, and 1440 make a day. An event of 5 days that began 2 days
        // before the first column has an offset of -2, so it is drawn from column 0 over 3 days.
        int jours = int(std::nearbyint(DureeDepuisTexte(l.detail) / 1440.0));
        if (decalage < 0) {
            jours += decalage;
            decalage = 0;
        }
        const int k = int(listePlanning.size()) - hautListePlanning;
        // A duration that rounds to zero still gets a bar one column wide. A negative result means
        // the event ended before the grid begins, and no box is made.
        if (jours == 0)
            jours = 1;
        if (jours > 0) {
            CadreCal c;
            c.data = l.num;
            c.left = frame.left() + kLargeurListePlanning + kColonnePlanning * decalage - 15;
            c.width = kColonnePlanning * jours + 15;
            if (c.left < limite && c.left + c.width > limite)
                c.width = limite - c.left;
            c.top = frame.top() + 90 + kLignePlanning * k;
            c.height = 240;
            c.texte = texteBarrePlanning(l.detail);
            c.couleur = lettrePlanning(TypeActionDepuisTexte(l.detail));
            if (NbCadres > 1) {
                CadreCal& avant = cadres[NbCadres - 1];
                if (avant.width == 330)
                    avant.texte.prepend(QStringLiteral("\r\n"));
                // Bars that merely follow each other share a line: the next starts 15 before the
                // column edge where the last one ends, within the allowance of 30. A real overlap
                // moves the new bar down one line, and the extra list entry keeps the following
                // companies in step with it.
                if (connue && societe == precedent && avant.left + avant.width - 30 > c.left) {
                    c.top += kLignePlanning;
                    listePlanning.append({sansParticulier, l.numSoc});
                }
            }
            c.visible = barreVisible(c, frame, limite);
            cadres[NbCadres] = c;
            barres.append({sansParticulier, l.date, l.date.addDays(jours), jours});
            ++NbCadres;
        }
        if (connue)
            precedent = societe;
        // Stops the whole pass; the bars already made remain in place.
        if (NbCadres > kMaxBarresPlanning) {
            AfficherMessage(QStringLiteral("200 premières occurrences affichées"), 0);
            return;
        }
    }
}

int Calendrier::joursPlanning() const
{
    const int debut = geo.framePlanning().left() + kLargeurListePlanning;
    int jours = 0;
    while (jours < kJoursGrillePlanning && debut + kColonnePlanning * jours < geo.gaucheImage2())
        ++jours;
    // At least one day is returned, otherwise the caption's last day would fall before its first.
    return std::max(jours, 1);
}

void Calendrier::defilerPlanning(int hautListe)
{
    hautListePlanning = hautListe;
    if (hautListe == IndexHautPlanning)
        return;
    const int delta = hautListe - IndexHautPlanning;
    const QRect frame = geo.framePlanning();
    const int limite = geo.gaucheImage2();
    for (auto& [index, c] : cadres) {
        c.top -= kLignePlanning * delta;
        c.visible = barreVisible(c, frame, limite);
    }
    IndexHautPlanning = hautListe;
}

}
