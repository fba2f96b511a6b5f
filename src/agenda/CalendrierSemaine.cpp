/*
 * Loads a user's week of events into a grid of seven day columns and quarter-hour rows, then turns
 * it into the boxes to draw. ChargerCalendrier chooses the month or week load and skips it when
 * DebutCharge already holds the period, so a change of user, filter or view must clear DebutCharge
 * first. In the week load, database events take their rows first, Outlook appointments next and
 * recurring items last, before dessinerSemaine fills cadres. MajEvt refreshes one event, and the
 * handlers further down change the state and load again.
 */
#include "agenda/Calendrier.h"

#include "shared/Seams.h"

#include "agenda/CalendarHooks.h"
#include "database/SharedDatabase.h"
#include "events/AgendaOutlook.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"

#include <QLocale>
#include <QSet>
#include <cmath>

namespace orv::agenda {

namespace {

const QString kCrLfCalendrier = QStringLiteral("\r\n");

const QLocale& localeCalendrier()
{
    // The locale is fixed, so day and month names come out in French whatever the system's
    // settings; the day names then go through Traduire.
    static const QLocale fr(QLocale::French, QLocale::France);
    return fr;
}

// The quarter-hour row of a date: 0 for a date without time of day (midnight), else the
// whole part of 4 × (hours − 8 + minutes / 60), below 0 before 8:00.
int ligneQuartDe(const QDateTime& d)
{
    const QTime t = d.time();
    // Without this case midnight would give row -32 and an event without a time would fall outside
    // the grid; here it shares row 0 with 8:00.
    if (t == QTime(0, 0))
        return 0;
    // 9:30 gives (1 + 0.5) × 4 = row 6. The floor matters before 8:00: 7:50 gives -0.67, which a
    // plain cast would turn into row 0 instead of -1.
    return int(std::floor((t.hour() - 8 + t.minute() / 60.0) * 4));
}

}  // namespace

// Compares with the translated labels, so the type passed in must be in the same language as
// Traduire's result. A type that matches none gives an empty string, which cadreSemaine replaces
// with "Z".
QString lettreCouleurAction(const QString& type)
{
    if (type == Traduire(QStringLiteral("Contact téléphonique")))
        return QStringLiteral("B");
    if (type == Traduire(QStringLiteral("Facturation / Règlement"))
        || type == Traduire(QStringLiteral("Bon de commande / Devis")))
        return QStringLiteral("R");
    if (type == Traduire(QStringLiteral("Congés")))
        return QStringLiteral("J");
    if (type == Traduire(QStringLiteral("Rendez-vous / Entretien")) || type == Traduire(QStringLiteral("Réunion"))
        || type == Traduire(QStringLiteral("Formation")))
        return QStringLiteral("V");
    return QString();
}

// ---- geometry ------------------------------------------------------------------------------

GeometrieCalendrier GeometrieCalendrier::pourTaille(int largeurTwips, int hauteurTwips)
{
    // Widths follow echelleX and heights echelleY, so the two stretch independently.
    // hauteurFenetre stays unscaled because entreeSemaine compares it with a fixed threshold.
    GeometrieCalendrier g;
    g.echelleX = double(largeurTwips) / kLargeurDesignCal;
    g.echelleY = double(hauteurTwips) / kHauteurDesignCal;
    g.hauteurFenetre = hauteurTwips;
    return g;
}

QRect GeometrieCalendrier::echelle(int l, int t, int w, int h) const
{
    return QRect(int(std::lround(l * echelleX)), int(std::lround(t * echelleY)), int(std::lround(w * echelleX)),
                 int(std::lround(h * echelleY)));
}

// Indexes 0 to 6 are the day columns from left to right, but the row above (7 to 13) and the row
// below (14 to 20) run from right to left. Index 7 therefore has the same left edge as column 6,
// and index 13 the same as column 0.
QRect GeometrieCalendrier::colonne(int i) const
{
    if (i <= 6)
        return echelle(3990 + 1485 * i, 1395, 1425, 5955);
    if (i <= 13)
        return echelle(3990 + 1485 * (13 - i), 750, 1425, 585);
    return echelle(3990 + 1485 * (20 - i), 7410, 1425, 1275);
}

QRect GeometrieCalendrier::frameMois() const { return echelle(2895, 1350, 11535, 7395); }

// The position is relative to frameMois, not to the window, so callers add or subtract the frame's
// origin. Cell 8 is column 1 of row 1: left 1110 + 1485 = 2595, top 1290, before scaling.
QRect GeometrieCalendrier::cellule(int i) const
{
    static constexpr int tops[6] = {60, 1290, 2505, 3735, 4950, 6180};
    return echelle(1110 + 1485 * (i % 7), tops[(i / 7) % 6], 1425, 1155);
}

QRect GeometrieCalendrier::framePlanning() const { return echelle(2910, 720, 11535, 8055); }

int GeometrieCalendrier::gaucheImage2() const { return int(std::lround(14355 * echelleX)); }

QRect GeometrieCalendrier::frmDetail() const { return echelle(10065, 5175, 1980, 1470); }

// The column stands for 44 quarter hours, 8:00 to 19:00. DateDuPoint relies on the same 11 hours
// when it turns a height back into a time, so the two must change together.
int GeometrieCalendrier::hauteurQuart() const { return arrondiPair(colonne(0).height() / 44.0); }

// ---- state and shared steps ----------------------------------------------------------------

Calendrier::Calendrier()
{
    DateConsultee = Clock::today();
    UtilisateurAffiche = state().Utilisateur;
}

void Calendrier::respirer() const
{
    // The callback is optional; an unset one makes this a no-op.
    if (laisserRespirer)
        laisserRespirer();
}

void Calendrier::viderCadres()
{
    // Numbering restarts at 1, which leaves 0 free for MajEvt to mean that no box was found.
    cadres.clear();
    NbCadres = 1;
}

namespace {

QString libelleDeRaisonSociale(QString nom)
{
    // The prefix goes before the cut: "PARTICULIER DUPONT" gives "DUPONT", while cutting to 14
    // characters first would leave only "DU".
    nom.remove(QStringLiteral("PARTICULIER "));
    nom.truncate(14);
    return nom;
}

}  // namespace

QString Calendrier::libelleSociete(qint32 numSoc)
{
    // A negative number means no company, and cadreSemaine then shows the subject alone.
    if (numSoc < 0)
        return QString();
    auto it = societes_.find(numSoc);
    if (it != societes_.end())
        return it->second;
    QString nom;
    Database db = OuvrirBase();
    if (!db.isNull())
        nom = db.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"), {numSoc}).toString();
    // An empty label is kept as well, so a company without a row is asked for once and not again
    // until ChargerCalendrier clears societes_.
    return societes_.emplace(numSoc, libelleDeRaisonSociale(nom)).first->second;
}

// Takes a name the caller has already read, which saves libelleSociete a query. A label already
// held is not replaced.
void Calendrier::retenirSociete(qint32 numSoc, const QString& raisonSociale)
{
    if (numSoc >= 0 && societes_.find(numSoc) == societes_.end())
        societes_.emplace(numSoc, libelleDeRaisonSociale(raisonSociale));
}

// Fills societes_ in batches, so that later calls to libelleSociete find their answer without one
// query per company.
void Calendrier::prechargerSocietes(const QList<qint32>& nums)
{
    // Keeps only numbers that are valid, not yet held and not repeated in the list, in their first
    // order of appearance.
    QList<qint32> manquantes;
    QSet<qint32> vues;
    for (qint32 n : nums)
        if (n >= 0 && societes_.find(n) == societes_.end() && !vues.contains(n)) {
            vues.insert(n);
            manquantes.append(n);
        }
    Database db = OuvrirBase();
    if (db.isNull())
        return;
    constexpr int kParRequete = 500;
    // The numbers go into the query as text, 500 at a time, which bounds its length: 1200
    // companies take three queries. Being integers, they need no quoting.
    for (qsizetype debut = 0; debut < manquantes.size(); debut += kParRequete) {
        const QList<qint32> lot = manquantes.mid(debut, kParRequete);
        QStringList liste;
        for (qint32 n : lot)
            liste << QString::number(n);
        Recordset rs = db.openRecordset(QStringLiteral("Select Num, RaisonSociale from Societes where Num in (")
                                            + liste.join(QLatin1Char(',')) + QLatin1Char(')'),
                                        {}, ReadOnly | ForwardOnly);
        // A failed reading leaves these companies to be read one by one.
        if (!rs.isOpen() || rs.error().isError())
            continue;
        std::map<qint32, QString> lus;
        for (; !rs.Eof() && !rs.error().isError(); rs.MoveNext())
            lus.emplace(rs.toInt(QStringLiteral("Num")), rs.text(QStringLiteral("RaisonSociale")));
        // An error halfway drops the whole batch. Otherwise the companies not reached would be
        // stored below with an empty label and not be read again during this load.
        if (rs.error().isError())
            continue;
        for (qint32 n : lot) {
            const auto it = lus.find(n);
            // A number that the query did not return gets an empty label, the same result as in
            // libelleSociete.
            societes_.emplace(n, libelleDeRaisonSociale(it == lus.end() ? QString() : it->second));
        }
    }
}

void Calendrier::ChargerCalendrier()
{
    // Cleared even when the load is skipped below; MajEvt sets it again after refreshing a single
    // box.
    MajDepuisChargement = false;
    if (ModeVue == 2)
        return;
    if (fermerAccueil)
        fermerAccueil();
    // Wednesday is day 3 and goes back two days to Monday. Sunday is day 7, whose remainder 0
    // moves it forward one day, so a Sunday opens the week that starts the next day.
    PremierJour = DateConsultee.addDays(1 - DateConsultee.dayOfWeek() % 7);
    // The month view compares months: a date of the same Monday-to-Sunday week may lie in
    // another month.
    const QDate cle = ModeVue == 1 ? QDate(DateConsultee.year(), DateConsultee.month(), 1) : PremierJour;
    // The key holds only the period. A new user or filter for the same week would stop here, which
    // is why those handlers reset DebutCharge to an invalid date.
    if (DebutCharge.isValid() && cle == DebutCharge)
        return;
    // Set before the load, so a call for the same period made from within respirer returns at the
    // test above instead of starting a second load.
    DebutCharge = cle;
    viderCadres();
    grille = GrilleSemaine{};
    // Company names are read afresh at each real load, so a renamed company shows its new name.
    societes_.clear();
    if (ModeVue == 1)
        chargerMois();
    else
        chargerSemaine();
}

// ---- week view -----------------------------------------------------------------------------

void Calendrier::chargerSemaine()
{
    typesActifs[2] = typesActifs[3] = typesActifs[4] = true;
    respirer();
    titreVue = Traduire(QStringLiteral("Calendrier hebdomadaire"));
    // FinSemaine is the Monday after the week and is excluded from it: the query uses a strict
    // comparison, and the title takes one day off to end on Sunday.
    FinSemaine = PremierJour.addDays(7);
    const QLocale& fr = localeCalendrier();
    titrePeriode = QStringLiteral("Semaine du ") + fr.toString(PremierJour, QStringLiteral("dd MMM"))
                   + QStringLiteral(" au ") + fr.toString(FinSemaine.addDays(-1), QStringLiteral("dd MMM yyyy"));
    for (int d = 0; d < 7; ++d) {
        nomsJours[d] = NomPropre(Traduire(fr.toString(PremierJour.addDays(d), QStringLiteral("dddd"))));
        datesJours[d] = fr.toString(PremierJour.addDays(d), QStringLiteral("dd MMMM"));
        // The load appends to reste and only ever sets loupe to true, so both must start clean or
        // the previous week would show through.
        reste[d].clear();
        loupe[d] = false;
    }
    respirer();

    struct LigneSemaine {
        qint32 num, numSoc;
        QDateTime date, creation;
        QString detail;
    };
    // The rows are copied out first, so the recordset is closed before libelleSociete sends its
    // own queries in the loop below.
    QList<LigneSemaine> lignes;
    Database db = OuvrirBase();
    if (!db.isNull()) {
        BaseCommune() = db;
        const bool suivi = typesCoches[2] || typesCoches[3] || typesCoches[4] || typesCoches[5];
        QString sql = QStringLiteral(
            "Select Num, NumSoc, DateEvenement, DateCreationEvt, Detail from Evenements where (Utilisateur = ? "
            "or Utilisateur = ?) and DateEvenement >= ? and DateEvenement < ?");
        // An event whose date equals its creation date can pass only through filters 2, 3 and 4.
        // With those and filter 5 unchecked, the query leaves such rows out.
        if (!suivi)
            sql += QStringLiteral(" and DateEvenement <> DateCreationEvt");
        // The latest events are placed first. An earlier one placed afterwards pushes them down
        // through poserMarques when its duration reaches their rows.
        sql += QStringLiteral(" order by DateEvenement desc");
        Recordset rs = db.openRecordset(sql,
                                        {UtilisateurAffiche, kUtilisateurTous.toString(), PremierJour.startOfDay(),
                                         FinSemaine.startOfDay()},
                                        ReadOnly | ForwardOnly);
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext())
            lignes.append({rs.toInt(QStringLiteral("Num")), rs.toInt(QStringLiteral("NumSoc")),
                           rs.toDateTime(QStringLiteral("DateEvenement")),
                           rs.toDateTime(QStringLiteral("DateCreationEvt")), rs.text(QStringLiteral("Detail"))});
    }
    for (const LigneSemaine& l : lignes) {
        const QString type = TypeActionDepuisTexte(l.detail);
        // A date equal to the creation date marks something recorded as it happened, not planned.
        // It counts as done below even without the kTacheExecutee mark.
        const bool programme = l.date != l.creation;
        const bool fait = l.detail.contains(kTacheExecutee) || l.date == l.creation;
        const bool inscription = (type == u"Evènement" || type == u"Formation" || type == u"Réunion")
                                 && l.detail.contains(kInscriptionDe);
        // Filter 0 keeps planned events that are done and filter 1 those still to do. For
        // unplanned ones, 2 keeps phone calls, 3 e-mails and 4 the rest.
        const bool garde = (typesCoches[0] && programme && fait) || (typesCoches[1] && programme && !fait)
                           || (typesCoches[2] && !programme && type.contains(u"tél"))
                           || (typesCoches[4] && !programme && !type.contains(u"tél") && !type.contains(u"mail"))
                           || (typesCoches[3] && !programme && type.contains(u"-mail"));
        if (!garde)
            continue;
        // Registrations for an event, a training or a meeting are left out whatever the filters
        // say.
        if (inscription)
            continue;
        const EntreeSemaine entree = entreeSemaine(l.num, l.numSoc, l.date, l.detail);
        const int c = l.date.date().dayOfWeek() - 1;
        int ligne = ligneQuartDe(l.date);
        const int duree = entree.duree;
        bool horsPlage = true;
        // Events may start in rows 0 to 40, which is 8:00 to 18:00. A taken row sends the event to
        // the next free one; one before 8:00, from 18:15 on, or with no free row left goes to
        // reste instead.
        if (ligne >= 0 && ligne < 41) {
            while (grille[c][ligne].etat != CaseSemaine::Libre && ligne < 41)
                ++ligne;
            if (ligne < 41) {
                horsPlage = false;
                CaseSemaine& cs = grille[c][ligne];
                cs.etat = CaseSemaine::Debut;
                cs.entree = entree;
                poserMarques(c, ligne, duree);
            }
        }
        if (horsPlage) {
            QString t = type;
            t.replace(QStringLiteral("Bon de commande"), QStringLiteral("BDC"));
            // A date without time gets no hour. It has row 0, so it arrives here only when the
            // column has no free row left.
            const QString heure = l.date.time() == QTime(0, 0) ? QString() : l.date.toString(QStringLiteral("HH:mm"));
            reste[c] += heure + QLatin1Char(' ') + t + kCrLfCalendrier;
            loupe[c] = true;
        }
    }
    respirer();
    // The workstation's calendar belongs to the logged-in user, so it is not mixed into a
    // colleague's week.
    if (readSetting(keys::MAJOutlook) && UtilisateurAffiche == state().Utilisateur)
        ChargerElementsOutlook();
    // Recurring items come last and take the rows left over, and only while filter 1, planned and
    // still to do, is checked.
    if (typesCoches[1])
        placerRecurrentsSemaine();
    dessinerSemaine();
}

// Marks the rows after the start as covered, one per quarter hour beyond the first: 60 minutes
// covers three. Occupied rows in the way move down by one each time. For a 45-minute event at row
// 4 with another starting at row 5, that one moves to row 6, then to row 7, while rows 5 and 6
// become covered.
void Calendrier::poserMarques(int c, int q, int duree)
{
    auto& col = grille[c];
    int k = 1;
    for (int m = 30; m <= duree; m += 15) {
        int s = 0;
        // From row 40 on nothing is shifted, and the row is simply overwritten as covered.
        if (q + k < 40)
            while (q + k + s < 45 && col[q + k + s].etat != CaseSemaine::Libre)
                ++s;
        // Runs from the bottom up, so that each row is copied before it is overwritten. A block
        // that reaches row 44 is shifted into row 45, so a column needs at least 46 rows.
        for (int t = s; t >= 1; --t)
            col[q + k + t] = col[q + k + t - 1];
        if (q + k < 45) {
            col[q + k].etat = CaseSemaine::Couverte;
            col[q + k].entree = EntreeSemaine{};
        }
        ++k;
        if (q + k >= kLignesSemaine)
            break;  // nothing further down can change
    }
}

void Calendrier::placerRecurrentsSemaine()
{
    // An item appears from the week after the one it was created in, since its creation date must
    // lie before PremierJour. If it has an end date, that date must be later than FinSemaine.
    for (const ElementRecurrent& r : Recurrents()) {
        if (!r.dateCreation.isValid() || !r.dateEvenement.isValid())
            continue;
        // An item without end date runs on.
        if (!(r.dateCreation.date().addDays(7) < FinSemaine) || (r.fin.isValid() && !(r.fin > FinSemaine))
            || r.utilisateur != UtilisateurAffiche)
            continue;
        // Only the weekday of the item's date counts, so it comes back in the same column week
        // after week.
        const int c = r.dateEvenement.date().dayOfWeek() - 1;
        int ligne = ligneQuartDe(r.dateEvenement);
        const QString type = TypeActionDepuisTexte(r.detail);
        const int duree = DureeDepuisTexte(type);
        if (ligne < 0 || ligne >= 45)
            continue;
        // The search stops at row 44 and the item takes that row whatever it holds; recurring
        // items do not go to reste.
        while (grille[c][ligne].etat != CaseSemaine::Libre && ligne < 44)
            ++ligne;
        CaseSemaine& cs = grille[c][ligne];
        cs.etat = CaseSemaine::Debut;
        // The word "Recurrent" stands in the company's place, so the box's first line begins with
        // it.
        cs.entree = {QStringLiteral("Recurrent"), type, r.dateEvenement, duree, r.detail, r.num, r.numSoc};
        poserMarques(c, ligne, duree);
    }
}

EntreeSemaine Calendrier::entreeSemaine(qint32 num, qint32 numSoc, const QDateTime& date, const QString& detail)
{
    int duree = DureeDepuisTexte(detail);
    // The order of the two tests matters: 1440 minutes first becomes 15, and then 30 in a window
    // lower than 12000 twips, where a single row would be too small to read.
    if (duree > 1000)
        duree = 15;
    if (duree == 15 && geo.hauteurFenetre < 12000)
        duree = 30;
    return {libelleSociete(numSoc), TypeActionDepuisTexte(detail), date, duree, SujetCalendrier(detail).left(100), num, numSoc};
}

CadreCal Calendrier::cadreSemaine(const EntreeSemaine& e, int colonne, int ligne) const
{
    const int hq = geo.hauteurQuart();
    const QRect col0 = geo.colonne(0);
    const int bas = col0.top() + col0.height();
    CadreCal c;
    c.data = e.num;
    c.left = geo.colonne(colonne).left() + 30;
    c.width = geo.colonne(colonne).width() - 60;
    c.top = col0.top() + hq * ligne + 30;
    c.texte = e.societe.isEmpty() ? e.sujet : e.societe + QStringLiteral(" - ") + e.type + kCrLfCalendrier + e.sujet;
    // With rows of 135 twips, 60 minutes gives 4 × 135 - 20 = 520. A quarter hour gives 115 and is
    // raised to 250.
    double h = e.duree / 15.0 * hq - 20;
    if (h < 250)
        h = 250;
    c.height = int(std::lround(h));
    // A box that passes the bottom of the column is cut 30 twips above it.
    if (c.top + c.height > bas)
        c.height = bas - c.top - 30;
    // A box pushed down to the last rows still shows one row under the column.
    if (c.height < hq)
        c.height = hq;
    c.couleur = lettreCouleurAction(e.type);
    if (c.couleur.isEmpty())
        c.couleur = QStringLiteral("Z");
    return c;
}

void Calendrier::dessinerSemaine()
{
    for (int d = 0; d < 7; ++d) {
        // Only start rows give a box, as its height already spans the covered ones. NbCadres is
        // the next free index, so boxes are numbered by day, then by row.
        for (int r = 0; r <= 44; ++r) {
            const CaseSemaine& cs = grille[d][r];
            if (cs.etat == CaseSemaine::Debut)
                cadres[NbCadres++] = cadreSemaine(cs.entree, d, r);
        }
    }
}

// ---- appointments of the workstation calendar ---------------------------------------------

void Calendrier::ChargerElementsOutlook()
{
    std::unique_ptr<platform::LocalCalendar> agenda = ouvrirAgendaLocal();
    // Without a local calendar, or when it can't be read, the week simply has no appointments from
    // it.
    if (!agenda)
        return;
    const auto rdv = agenda->appointments(PremierJour.startOfDay(), FinSemaine.startOfDay().addSecs(-1));
    if (!rdv)
        return;
    for (const platform::Appointment& a : *rdv) {
        if (!a.start.isValid() || a.start >= FinSemaine.startOfDay())
            continue;
        const int c = a.start.date().dayOfWeek() - 1;
        const int r = ligneQuartDe(a.start);
        // Before 8:00 or after the last row: not in the grid; the next items are still read.
        if (r < 0 || r >= kLignesSemaine)
            continue;
        // An appointment whose row is taken is dropped, not moved down, so events already placed
        // keep their rows.
        if (grille[c][r].etat != CaseSemaine::Libre)
            continue;
        QString sujet = a.subject;
        sujet.replace(QLatin1Char(';'), QLatin1Char(' '));
        CaseSemaine& cs = grille[c][r];
        cs.etat = CaseSemaine::Debut;
        // The "[Outlook]" prefix reaches the box's text, where estVerrouille and ouvrirCadre look
        // for it to refuse moving or opening the box. The number -1 says that there is no such
        // event in the database.
        cs.entree = {QStringLiteral("[Outlook] ") + sujet, TypeActionDepuisTexte(a.subject),
                     PremierJour.startOfDay(), a.duration, sujet.left(200), -1, -1};
        // Covers at most five rows after the start: 45 minutes covers two. The start of another
        // event is left in place.
        for (int i = 1; i <= 5; ++i) {
            if (a.duration > 15 * i && r + i < kLignesSemaine && grille[c][r + i].etat != CaseSemaine::Debut) {
                grille[c][r + i].etat = CaseSemaine::Couverte;
                grille[c][r + i].entree = EntreeSemaine{};
            }
        }
    }
}

// ---- one event ------------------------------------------------------------------------------

void Calendrier::MajEvt(qint32 numEvt)
{
    if (ModeVue == 2) {
        // The scroll position is saved before the reload and put back after it, so the list stays
        // where the user left it.
        const int haut = hautListePlanning;
        ChargerPlanning();
        defilerPlanning(haut);
        return;
    }
    if (ModeVue == 1) {
        DebutCharge = QDate();
        ChargerCalendrier();
        return;
    }
    // In the week view the event's box is removed first and drawn again only if the event still
    // belongs to this user and week, so a deleted or moved event disappears. The grid is not
    // updated and other boxes stay put; lacher settles overlaps itself.
    int trouve = 0;
    for (auto it = cadres.begin(); it != cadres.end();) {
        if (it->second.data == numEvt) {
            trouve = it->first;
            it = cadres.erase(it);
        } else {
            ++it;
        }
    }
    bool recurrent = false;
    Database db = OuvrirBase();
    if (!db.isNull() && PremierJour.isValid()) {
        BaseCommune() = db;
        qint32 num = 0, numSoc = 0;
        QDateTime date;
        QString detail;
        bool lu = false;
        {
            Recordset rs = db.openRecordset(
                QStringLiteral("Select Num, NumSoc, DateEvenement, Detail from Evenements where Num = ? and "
                               "(Utilisateur = ? or Utilisateur = ?) and DateEvenement >= ? and DateEvenement < ?"),
                {numEvt, UtilisateurAffiche, kUtilisateurTous.toString(), PremierJour.startOfDay(),
                 FinSemaine.startOfDay()},
                ReadOnly);
            // A read that fails takes no row of an earlier read.
            if (rs.isOpen() && !rs.error().isError() && !rs.Eof()) {
                lu = true;
                num = rs.toInt(QStringLiteral("Num"));
                numSoc = rs.toInt(QStringLiteral("NumSoc"));
                date = rs.toDateTime(QStringLiteral("DateEvenement"));
                detail = rs.text(QStringLiteral("Detail"));
            }
        }
        if (lu) {
            // The box reads, sizes and colours as the week's load draws it: a re-planned event
            // looks the same before and after the next load.
            const int index = trouve ? trouve : NbCadres;
            // Reusing the old index lets code that holds it still find the box after the refresh.
            cadres[index] = cadreSemaine(entreeSemaine(num, numSoc, date, detail), date.date().dayOfWeek() - 1,
                                         ligneQuartDe(date));
            if (!trouve)
                ++NbCadres;
            // The text of a recurring event has changed, so the list that placerRecurrentsSemaine
            // reads must be loaded again.
            recurrent = detail.contains(u"tous les ");
        }
    }
    MajDepuisChargement = true;
    if (recurrent)
        ChargerRecurrents();
}

// ---- handlers ------------------------------------------------------------------------------

void Calendrier::changerVue(int mode, bool parLibelle, const QString& utilisateurSelectionne)
{
    // An empty selection falls back to the logged-in user.
    if (parLibelle)
        UtilisateurAffiche =
            utilisateurSelectionne.isEmpty() ? state().Utilisateur : utilisateurSelectionne;
    ModeVue = mode;
    if (mode == 2) {
        titreVue = QStringLiteral("Planning");
        ChargerPlanning();
    } else {
        DebutCharge = QDate();
        ChargerCalendrier();
    }
    if (!parLibelle)
        return;
    if (mode == 2) {
        typesActifs[5] = true;
        typesActifs[2] = typesActifs[3] = typesActifs[4] = false;
        // In the planning, filter 5 excludes filters 0 and 1: they can be used only while it is
        // unchecked, the same rule as in cocherType.
        typesActifs[0] = typesActifs[1] = !typesCoches[5];
    } else {
        typesActifs[5] = false;
        typesActifs[2] = typesActifs[3] = typesActifs[4] = true;
    }
}

void Calendrier::Precedent()
{
    // The planning moves by a week, like the week view; only the month view takes the longer step.
    DateConsultee = DateConsultee.addDays(ModeVue == 1 ? -30 : -7);
    if (ModeVue == 2)
        ChargerPlanning();
    else
        ChargerCalendrier();
}

void Calendrier::Suivant()
{
    DateConsultee = DateConsultee.addDays(ModeVue == 1 ? 30 : 7);
    if (ModeVue == 2)
        ChargerPlanning();
    else
        ChargerCalendrier();
}

void Calendrier::DateConsult(const QString& texte)
{
    // Only its writer, the day panel, writes here, and always a date; anything else is left.
    const QDate d = readEventDate(texte);
    if (!d.isValid())
        return;
    // A date inside the period already shown changes DateConsultee, but ChargerCalendrier then
    // finds the same key and draws nothing again.
    DateConsultee = d;
    if (ModeVue == 2)
        ChargerPlanning();
    else
        ChargerCalendrier();
}

void Calendrier::choisirUtilisateur(const QString& nom)
{
    DebutCharge = QDate();
    UtilisateurAffiche = nom;
    if (ModeVue == 2)
        ChargerPlanning();
    else
        ChargerCalendrier();
}

void Calendrier::cocherType(int index, bool coche)
{
    if (index < 0 || index > 5)
        return;
    typesCoches[index] = coche;
    DebutCharge = QDate();
    respirer();
    if (index == 5)
        typesActifs[0] = typesActifs[1] = !coche;
    if (ModeVue == 2)
        ChargerPlanning();
    else
        ChargerCalendrier();
}

void Calendrier::Synchroniser()
{
    // Each synchronisation has its own try block, so a failure in one stops neither the other nor
    // the reload at the end.
    try {
        if (readSetting(keys::MAJOutlook))
            SynchroniserAgendaOutlook(false);
    } catch (...) {
    }
    try {
        if (readSetting(keys::UseGoogleAccount) && calendarHooks().syncEvents)
            calendarHooks().syncEvents();
    } catch (...) {
    }
    DebutCharge = QDate();
    if (ModeVue == 2)
        ChargerPlanning();
    else
        ChargerCalendrier();
}

CalendarHooks& calendarHooks()
{
    // Created on first use, so it is ready for the registration below, which runs during static
    // initialisation. The hooks can be empty: Synchroniser tests syncEvents before calling it.
    static CalendarHooks h;
    return h;
}

void CalendarHooks::seams(SeamList& l) const
{
    l.add("ChargerCalendrier", ChargerCalendrier);
    l.add("DateConsult", DateConsult);
    l.add("fermerCalendrier", fermerCalendrier);
    l.add("afficherSociete", afficherSociete);
    l.add("afficherCandidat", afficherCandidat);
    l.add("syncEvents", syncEvents);
    l.add("ouvrirAffectation", ouvrirAffectation);
    l.add("AfficherParam", AfficherParam);
    l.add("fermerStatistiques", fermerStatistiques);
}

namespace {
const bool seamsCalendarHooks = registerSeams("calendarHooks", [](SeamList& l) { calendarHooks().seams(l); });
}

}
