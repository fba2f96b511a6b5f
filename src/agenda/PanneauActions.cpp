/*
 * Keeps the state of the day panel: current date, month grid, action list of the day and undated
 * tasks. Month marks come from a text file per user and month when it exists, otherwise from
 * queries whose result is then written to that file. The grid is drawn from the marks, the list is
 * read for the current date, and the two are compared; if they disagree about the day, the file is
 * dropped and the marks are rebuilt. Changing the date therefore has to update the grid before the
 * list.
 */
#include "agenda/PanneauActions.h"

#include "database/FilterLiteral.h"
#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/MonthStep.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysPoste.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>

namespace orv::agenda {

namespace {

Database base()
{
    Database db = OuvrirBase();
    if (!db.isNull())
        BaseCommune() = db;
    return db;
}

bool lisible(const Recordset& rs) { return rs.isOpen() && !rs.error().isError(); }

QDateTime debut(const QDate& d) { return d.startOfDay(); }

// The distinct days of the month's scheduled rows of the user (and "Tous"), done or not.
bool joursDuMois(Database& db, const QDate& premier, const QString& utilisateur, bool executes,
                 QString& liste)
{
    // The upper bound is the 1st of the next month, excluded, so times on the last day count. Rows
    // dated no later than their creation are not scheduled and are left out.
    const QString sql =
        QStringLiteral("Select distinct(day(DateEvenement)) as Mois from Evenements where "
                       "DateEvenement >= ? and DateEvenement < ? and DateEvenement > DateCreationEvt "
                       "and (Utilisateur = ? or Utilisateur = 'Tous') and Detail %1 '*Tâche exécutée*'")
            .arg(executes ? QStringLiteral("like") : QStringLiteral("not like"));
    Recordset rs = db.openRecordset(
        sql, {debut(premier), debut(premier.addMonths(1)), utilisateur}, ReadOnly | ForwardOnly);
    if (!lisible(rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.error().isError())
            return false;
        // Adds a blank before the number but none after it; ChargerMarquesMois closes the list
        // once all days are in.
        liste += QLatin1Char(' ') + QString::number(rs.value(0).toInt());
    }
    return !rs.error().isError();
}

}  // namespace

QString fichierCacheMois(const QString& utilisateur, const QDate& jour)
{
    // The user and month are both in the name, so each pair has its own file. The slash is
    // replaced because it would be read as a folder separator.
    QString nom = NormaliserMajuscules(utilisateur);
    nom.replace(QLatin1Char('/'), QLatin1Char('_'));
    nom = QStringLiteral("CacheCal%1%2-%3.txt").arg(nom).arg(jour.month()).arg(jour.year());
    return QDir(platform::privateTempFolder()).filePath(platform::safeFileName(nom));
}

QString requeteExportTaches(const QString& utilisateur)
{
    // The user name is put into the text through filterLiteral, as this function returns a
    // complete query with no parameters to bind. The join leaves out events whose NumSoc matches
    // no company. Rows are sorted by company, then by creation date.
    return QStringLiteral(
               "Select RaisonSociale, DateCreationEvt, Detail, Utilisateur from Evenements, Societes "
               "where Societes.Num = Evenements.NumSoc and Utilisateur = %1 and DateEvenement >= "
               "#2030/01/01# and DateCreationEvt > Now() - 90 and Detail not like '*Tâche exécutée*' "
               "order by 1, 2")
        .arg(filterLiteral(utilisateur));
}

QString requeteExportJour(const QString& utilisateur, const QDate& jour)
{
    // Unlike the task export, this one keeps done actions and those of "Tous". The day runs up to
    // the next date, excluded. The three values go in with a single arg call, so a "%1" inside a
    // user name is not replaced in turn.
    return QStringLiteral(
               "Select RaisonSociale, DateEvenement, DateCreationEvt, Detail, Utilisateur from "
               "Evenements, Societes where Societes.Num = Evenements.NumSoc and DateEvenement >= #%1# "
               "and DateEvenement < #%2# and (Utilisateur = %3 or Utilisateur = 'Tous') and "
               "DateEvenement > DateCreationEvt order by DateEvenement, Utilisateur")
        .arg(jour.toString(QStringLiteral("yyyy/MM/dd")), jour.addDays(1).toString(QStringLiteral("yyyy/MM/dd")),
             filterLiteral(utilisateur));
}

QString PanneauActions::dateEnCoursLongue() const
{
    static const QLocale fr(QLocale::French, QLocale::France);
    return QStringLiteral("Le ") + fr.toString(dateEnCours, QStringLiteral("dddd dd MMMM yyyy"));
}

void PanneauActions::charger()
{
    utilisateur = state().Utilisateur;
    dateEnCours = Clock::today();
    dateAffichee = dateEnCours;
    joursActions.clear();
    joursExecutes.clear();
    // Draws the month once without marks, then again when they are loaded. The list comes last
    // because it compares its result with the drawn grid.
    DessinerMois();
    ChargerMarquesMois();
    DessinerMois();
    ActualiserListe();
}

int PanneauActions::sensGlissement() const
{
    // Meaningful only between a change of date and ActualiserListe, which makes both dates equal
    // again: -1 towards an earlier day, 1 towards a later one.
    if (dateEnCours == dateAffichee)
        return 0;
    return dateAffichee < dateEnCours ? -1 : 1;
}

void PanneauActions::DessinerMois()
{
    // The qualifier is needed: inside the class, the plain name would find this method and not the
    // free function.
    grille = agenda::DessinerMois(dateEnCours, joursActions, joursExecutes);
}

void PanneauActions::ChargerMarquesMois()
{
    joursActions.clear();
    joursExecutes.clear();
    fichierCache = fichierCacheMois(state().Utilisateur, dateEnCours);
    // An existing file is taken as it is, without a query, so code that changes events must
    // rewrite or remove it. Line one holds the pending days, line two the done days; a missing
    // line gives an empty list.
    if (QFile::exists(fichierCache)) {
        const QStringList lignes = LireFichier(fichierCache).split(QStringLiteral("\r\n"));
        joursActions = lignes.value(0);
        joursExecutes = lignes.value(1);
        return;
    }
    Database db = base();
    if (db.isNull())
        return;
    const QDate premier(dateEnCours.year(), dateEnCours.month(), 1);
    const QString& user = state().Utilisateur;
    // A failed query returns before the write below, so a partial list is not stored by this load.
    if (!joursDuMois(db, premier, user, false, joursActions))
        return;
    // In fast mode the done days are not queried, and the file is written with that list blank.
    if (!readSetting(keys::ModeRapide) &&
        !joursDuMois(db, premier, user, true, joursExecutes))
        return;
    // Every weekday of the user's weekly events within their range.
    for (const ElementRecurrent& r : Recurrents()) {
        if (r.utilisateur != user)
            continue;
        for (int d = 1; d <= premier.daysInMonth(); ++d) {
            const QDate jour = premier.addDays(d - 1);
            // A day already listed by the query may be added again. That does no harm, since the
            // lists are only searched for presence and a removal takes out every copy.
            if (jour >= r.dateCreation.date() && (!r.fin.isValid() || jour <= r.fin) &&
                jour.dayOfWeek() == r.dateEvenement.date().dayOfWeek())
                joursActions += QLatin1Char(' ') + QString::number(d);
        }
    }
    // Closes the last entry: " 5 12" would not match day 12, " 5 12 " does.
    joursActions += QLatin1Char(' ');
    joursExecutes += QLatin1Char(' ');
    EcrireFichier(fichierCache, joursActions + QStringLiteral("\r\n") + joursExecutes, 0);
}

void PanneauActions::ActualiserListe()
{
    QList<LigneAction> lignes;
    Database db = base();
    if (!db.isNull()) {
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, NumSoc, DateEvenement, Detail from Evenements where (Utilisateur = ? or "
                           "Utilisateur = 'Tous') and DateEvenement >= ? and DateEvenement < ? and "
                           "DateEvenement > DateCreationEvt order by DateEvenement, Utilisateur"),
            {state().Utilisateur, debut(dateEnCours), debut(dateEnCours.addDays(1))},
            ReadOnly | ForwardOnly);
        for (; lisible(rs) && !rs.Eof(); rs.MoveNext()) {
            LigneAction l;
            l.num = rs.toInt(QStringLiteral("Num"));
            l.numSoc = rs.toInt(QStringLiteral("NumSoc"));
            l.heure = rs.toDateTime(QStringLiteral("DateEvenement")).time();
            l.detail = rs.text(QStringLiteral("Detail"));
            lignes.append(l);
        }
        QHash<qint32, QString> noms;
        for (LigneAction& l : lignes) {
            if (l.numSoc <= 0)
                continue;
            // Each company is looked up once, even when several actions of the day belong to it.
            if (!noms.contains(l.numSoc))
                noms.insert(l.numSoc, db.scalar(QStringLiteral("Select RaisonSociale from Societes "
                                                               "where Num = ?"),
                                                {l.numSoc})
                                          .toString());
            l.raisonSociale = noms.value(l.numSoc);
        }
    }
    liste.construire(lignes, Recurrents(), dateEnCours, state().Utilisateur);
    // Comes after construire and before the next line: it may place the tasks' frame from the
    // panel height, and topCadreListeTaches then corrects that top with the prochainCadre of the
    // new build.
    ActualiserTaches2030();
    topCadreTaches = liste.topCadreListeTaches(topCadreTaches);
    dateAffichee = dateEnCours;
    // The list has just been read while the mark may come from an old file. The file must go
    // first, or ChargerMarquesMois would read the same marks again. The check is made once and
    // does not loop.
    if (liste.actionTrouvee != grille.jourAfficheMarque) {
        QFile::remove(fichierCache.isEmpty() ? fichierCacheMois(state().Utilisateur, dateEnCours)
                                             : fichierCache);
        ChargerMarquesMois();
        DessinerMois();
    }
}

void PanneauActions::ActualiserJour(const QDate& jour)
{
    // Dates from jourSansDate() on stand for tasks without a date, which have no place in the
    // grid.
    if (jour >= jourSansDate()) {
        ActualiserTaches2030();
        return;
    }
    // Another month is not on display, so removing its file is enough: its marks are queried when
    // it is next loaded.
    if (jour.month() != dateEnCours.month() || jour.year() != dateEnCours.year()) {
        QFile::remove(fichierCacheMois(state().Utilisateur, jour));
        return;
    }
    Database db = base();
    if (db.isNull())
        return;
    // The user's own scheduled rows of that day, done or not ("Tous" rows left aside).
    const QVariant n = db.scalar(QStringLiteral("Select count(*) from Evenements where DateEvenement >= ? "
                                                "and DateEvenement < ? and Utilisateur = ? and "
                                                "DateEvenement > DateCreationEvt"),
                                 {debut(jour), debut(jour.addDays(1)), state().Utilisateur});
    // After an error the count means nothing, so marks and file stay as they were.
    if (db.lastError().isError())
        return;
    // An added day may already be in the list; retirerJourListe later removes all its copies.
    if (n.toInt() == 0)
        retirerJourListe(joursActions, jour.day());
    else
        ajouterJourListe(joursActions, jour.day());
    fichierCache = fichierCacheMois(state().Utilisateur, dateEnCours);
    EcrireFichier(fichierCache, joursActions + QStringLiteral("\r\n") + joursExecutes, 0);
    DessinerMois();
    // Also corrects the mark when the count missed something. If the user's last own row is gone
    // but an unfinished "Tous" row remains, the day was just unmarked, the list still finds an
    // action, and the marks are rebuilt.
    if (dateEnCours == jour)
        ActualiserListe();
}

void PanneauActions::ActualiserTout()
{
    // Uses the month's file if there is one; the list itself is read from the base again.
    ChargerMarquesMois();
    DessinerMois();
    ActualiserListe();
}

void PanneauActions::ActualiserTaches2030()
{
    taches.clear();
    Database db = base();
    if (!db.isNull()) {
        // Runs parallel to `nums`: both are filled after the same test, so index k is the same
        // event in each.
        QList<std::pair<qint32, QString>> lignes;  // NumSoc, Detail
        QList<qint32> nums;
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, NumSoc, Detail from Evenements where Utilisateur = ? and "
                           "DateEvenement >= ? and DateCreationEvt > ?"),
            {state().Utilisateur, debut(jourSansDate()), Clock::now().addDays(-90)},
            ReadOnly | ForwardOnly);
        for (; lisible(rs) && !rs.Eof(); rs.MoveNext()) {
            const QString detail = rs.text(QStringLiteral("Detail"));
            // Done tasks are dropped here and not in the query, whatever the case of the marker.
            if (detail.contains(kTacheExecutee, Qt::CaseInsensitive))
                continue;
            lignes.append({rs.toInt(QStringLiteral("NumSoc")), detail});
            nums.append(rs.toInt(QStringLiteral("Num")));
        }
        for (qsizetype k = 0; k < lignes.size(); ++k) {
            QString societe;
            if (lignes[k].first > 0) {
                Recordset s = db.openRecordset(
                    QStringLiteral("Select RaisonSociale, NomContact from Societes where Num = ?"),
                    {lignes[k].first}, ReadOnly);
                if (lisible(s) && !s.Eof()) {
                    societe = s.text(QStringLiteral("RaisonSociale"));
                    // For such a company the contact's name is shown in place of the company name,
                    // then cut to ten characters like the others.
                    if (societe.startsWith(u"PARTICULIER"))
                        societe = s.text(QStringLiteral("NomContact"));
                }
            }
            taches.append({societe.left(10) + QStringLiteral(" - ") + TypeActionDepuisTexte(lignes[k].second),
                           nums[k]});
        }
    }
    // Called even when the base is missing, so that an empty list hides the frame; -1 keeps the
    // panel height already known.
    placerTaches(-1);
}

void PanneauActions::placerTaches(int hauteur)
{
    if (hauteur >= 0)
        hauteurPanneau = hauteur;
    // 16-bit twips in the system: past 177 items the frame keeps the height of 177.
    const qsizetype n = std::min<qsizetype>(taches.size(), 177);
    // 177 items give 180 x 177 + 800 = 32660, still under 32767; 178 would give 32840.
    hauteurCadreTaches = int(180 * n + 800);
    // Leaves 100 twips under the frame: with 10 tasks it is 2600 high, and in a panel of 12000 its
    // top is 9300. Until a height is known the top is left alone.
    if (hauteurPanneau >= 0)
        topCadreTaches = hauteurPanneau - hauteurCadreTaches - 100;
    cadreTachesVisible = !taches.isEmpty();
}

void PanneauActions::moisPrecedent()
{
    // The grid and its marks follow the new date, but the action list does not: dateAffichee keeps
    // the old day until ActualiserListe runs, so sensGlissement can still tell the direction.
    dateEnCours = MoisPrecedent(dateEnCours);
    joursActions.clear();
    DessinerMois();
    ChargerMarquesMois();
    DessinerMois();
}

void PanneauActions::moisSuivant()
{
    dateEnCours = MoisSuivant(dateEnCours);
    joursActions.clear();
    DessinerMois();
    // Also points fichierCache at the new month, which ActualiserListe relies on if it has to drop
    // the file.
    ChargerMarquesMois();
    DessinerMois();
}

bool PanneauActions::cliquerJour(int i)
{
    const QDate d = grille.dateCellule(i);
    if (!d.isValid())
        return false;
    dateEnCours = d;
    // The grid is not redrawn for a click in the same month, so the flag is set by hand; otherwise
    // ActualiserListe would compare the new day's actions with the mark of the previous one.
    grille.jourAfficheMarque = jourDansListe(joursActions, d.day());
    // Only the backgrounds change; captions and bold days remain valid within the month.
    for (int k = 0; k < 42; ++k)
        grille.cellules[size_t(k)].fond = k == i ? kFondJourPanneau : kBlanc;
    setDateReference(d);
    ActualiserListe();
    return true;
}

}
