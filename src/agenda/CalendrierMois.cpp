#include "agenda/Calendrier.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace orv::agenda {

namespace {

QString lettreMoisRecurrent(const QString& type)
{
    if (type == u"Contact téléphonique" || type == u"Bon de commande / Devis")
        return QStringLiteral("B");
    if (type == u"Facturation / Règlement")
        return QStringLiteral("R");
    if (type == u"Congés")
        return QStringLiteral("J");
    if (type == u"Rendez-vous / Entretien" || type == u"Réunion" || type == u"Formation")
        return QStringLiteral("V");
    return QString();
}

// A whole number as the base writes it, read without the general parser and its locale
// data; any other text is read as before.
int entier(QByteArrayView t)
{
    int n = 0;
    const char* fin = t.data() + t.size();
    const auto [p, ec] = std::from_chars(t.data(), fin, n);
    return ec == std::errc() && p == fin ? n : t.toInt();
}

// The time of an event as a number that sorts as the time does (yyyymmddhhmmss): the
// server's own number of a date, or the digits of the embedded base's text.
qint64 instant(QByteArrayView t, bool serveur)
{
    qint64 n = 0;
    if (serveur) {
        const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        return ec == std::errc() ? n : 0;
    }
    int chiffres = 0;
    for (char c : t)
        if (c >= '0' && c <= '9' && chiffres++ < 14)
            n = n * 10 + (c - '0');
    return n;
}

// What the month's boxes show of these events (their company and text), by number, with
// the name of each one's company, read in the same statement (a company since deleted gives
// none). The numbers go in lists of a fixed length (the last filled with its first number), so
// that the embedded base prepares one statement for all.
struct EvtLu {
    qint32 numSoc = 0;
    QString detail;
    QString raisonSociale;
};
QHash<qint32, EvtLu> lireEvenements(Database& db, const QList<qint32>& nums)
{
    constexpr int kParListe = 256;
    static const QString sql = [] {
        QString t = QStringLiteral("Select E.Num, E.NumSoc, E.Detail, S.RaisonSociale from Evenements E "
                                   "left join Societes S on S.Num = E.NumSoc where E.Num in (?");
        for (int i = 1; i < kParListe; ++i)
            t += QStringLiteral(",?");
        return t + QLatin1Char(')');
    }();
    QHash<qint32, EvtLu> lus;
    lus.reserve(nums.size());
    for (qsizetype debut = 0; debut < nums.size(); debut += kParListe) {
        QVariantList valeurs;
        valeurs.reserve(kParListe);
        for (qsizetype i = debut; i < debut + kParListe; ++i)
            valeurs.append(nums[i < nums.size() ? i : debut]);
        db.readRows(sql, valeurs, db.statementForm(), [&](std::span<const QByteArrayView> c) {
            lus.insert(entier(c[0]), {entier(c[1]), QString::fromUtf8(c[2]), QString::fromUtf8(c[3])});
            return true;
        });
    }
    return lus;
}

}  // namespace

QString LigneJourMois::type() const { return TypeActionDepuisTexte(detail); }

void Calendrier::chargerMois()
{
    respirer();
    titreVue = Traduire(QStringLiteral("Calendrier mensuel"));
    static const QLocale fr(QLocale::French, QLocale::France);
    titrePeriode = fr.toString(DateConsultee, QStringLiteral("MMMM yyyy"));
    const QDate premier(DateConsultee.year(), DateConsultee.month(), 1);
    const int jours = premier.daysInMonth();
    DecalageMois = premier.dayOfWeek() - 1;  // Monday 0 ... Sunday 6
    for (int i = 0; i < 42; ++i) {
        const int n = i + 1 - DecalageMois;
        celluleVisible[i] = n >= 1 && n <= jours;
        numJour[i] = i < DecalageMois ? QString() : QString::number(n);
    }
    for (auto& l : lignesMois)
        l.clear();

    struct LigneMois {
        qint32 num, numSoc;
        int jour;   // of the month
        bool fait;  // created on or after its date
        QString detail;
        qint64 instant;
    };
    QList<LigneMois> lignes;
    // Whether a row is done may rest on its text, when only one of done and to do is shown:
    // then every row is read whole. Otherwise the pile needs only each row's number, day and
    // order, which the index holds: the company and text are read after for the boxes that
    // are seen (on a busy month a few hundred of thousands of rows).
    const bool lignesEntieres = typesCoches[0] != typesCoches[1];
    Database db = OuvrirBase();
    if (!db.isNull()) {
        BaseCommune() = db;
        // The month's days as a range, which the index on (Utilisateur, DateEvenement) serves.
        // The rows are read as the base's texts, and the comparison of the two dates comes from
        // the base. The embedded base holds the date as its text ("yyyy-mm-dd hh:mm:ss"), whose
        // day is read in place, where a date value would ask the system for its time zone. The
        // server gives the day itself: its driver would make each date a local date value (the
        // system's time zone looked up again at every row), and a date's text is more to write,
        // send and read than its day.
        const bool serveur = db.isMySql();
        lignes.reserve(1024);
        const QString date = serveur ? QStringLiteral("cast(DateEvenement + 0 as signed)") : QStringLiteral("DateEvenement");
        // The latest first, sorted here: the rows of the two owners come from two ranges of the
        // index, which a server would sort apart from the reading.
        db.readRows((lignesEntieres ? QStringLiteral("Select Num, ") + date
                                          + QStringLiteral(", NumSoc, Detail, (DateCreationEvt >= DateEvenement) as FaitParDate")
                                    : QStringLiteral("Select Num, ") + date)
                        + QStringLiteral(" from Evenements where "
                                   "(Utilisateur = ? or Utilisateur = ?) and DateEvenement >= ? and DateEvenement < ? and "
                                   "DateEvenement <> DateCreationEvt"),
                    {UtilisateurAffiche, kUtilisateurTous.toString(), premier.startOfDay(), premier.addMonths(1).startOfDay()},
                    db.statementForm(), [&](std::span<const QByteArrayView> c) {
                        const QByteArrayView date = c[1];
                        const qint64 t = instant(date, serveur);
                        const int jour = serveur ? int((t / 1000000) % 100) : date.size() >= 10 ? entier(date.sliced(8, 2)) : 0;
                        if (c.size() == 2)
                            lignes.append({entier(c[0]), 0, jour, false, QString(), t});
                        else
                            lignes.append({entier(c[0]), entier(c[2]), jour, entier(c[4]) != 0, QString::fromUtf8(c[3]), t});
                        return true;
                    });
        std::stable_sort(lignes.begin(), lignes.end(),
                         [](const LigneMois& a, const LigneMois& b) { return a.instant > b.instant; });
    }
    const QRect frame = geo.frameMois();
    const int hauteurCellule = geo.cellule(0).height();
    // A new box is stacked by scanning the boxes of its cell in the order they were made
    // (no box of another cell can match), moving down at each one lying at the offset
    // reached so far. The new box always lies at the offset that scan ends on, so the next
    // scan of the same cell ends one step further: each cell keeps where its scan ends.
    std::array<int, 42> finScan{};
    // The rows kept, whose companies are read together first when the rows are read whole.
    QList<LigneMois*> gardees;
    QList<qint32> societes;
    for (LigneMois& l : lignes) {
        const bool fait = l.fait || l.detail.contains(kTacheExecutee);
        if (l.jour < 1 || l.jour > jours || !((typesCoches[0] && fait) || (typesCoches[1] && !fait)))
            continue;
        gardees.append(&l);
        societes.append(l.numSoc);
    }
    if (lignesEntieres)
        prechargerSocietes(societes);
    // The rows' boxes (which come first) with the company and text they show once known.
    struct BoiteLigne {
        int index;
        qint32 numSoc;
        QString detail;
    };
    std::vector<BoiteLigne> boitesLignes;
    boitesLignes.reserve(size_t(gardees.size()));
    for (LigneMois* g : gardees) {
        LigneMois& l = *g;
        const int jour = l.jour;
        const int cellule = jour + DecalageMois - 1;
        const QRect cj = geo.cellule(cellule);
        CadreCal c;
        c.data = l.num;
        c.left = frame.left() + cj.left() + 30;
        c.width = cj.width() - 60;
        c.top = frame.top() + cj.top() + 40;
        int& decalage = finScan[size_t(cellule)];
        c.top += decalage;
        decalage = decalage < hauteurCellule - decalage ? decalage + 255 : hauteurCellule - 255 - 60;
        c.height = 270;
        lignesMois[jour - 1].append(lignesEntieres ? LigneJourMois{libelleSociete(l.numSoc), l.detail, l.num, true}
                                                   : LigneJourMois{QString(), QString(), l.num, false});
        boitesLignes.push_back({NbCadres, l.numSoc, std::move(l.detail)});
        cadres.emplace_hint(cadres.end(), NbCadres++, std::move(c));
    }

    const QString courant = state().Utilisateur;
    for (const ElementRecurrent& r : Recurrents()) {
        if (r.utilisateur != courant || !r.dateCreation.isValid() || !r.dateEvenement.isValid())
            continue;
        std::optional<QString> couleur;  // the item's type, read at its first box
        for (int cellule = 0; cellule < 42; ++cellule) {
            if (!celluleVisible[cellule])
                continue;
            const QDate jour = premier.addDays(cellule - DecalageMois);
            // An item without end date runs on.
            if (jour.dayOfWeek() != r.dateEvenement.date().dayOfWeek() || (r.fin.isValid() && jour > r.fin)
                || !(jour > r.dateCreation.date()))
                continue;
            const QRect cj = geo.cellule(cellule);
            CadreCal c;
            c.data = r.num;
            c.left = frame.left() + cj.left() + 30;
            c.width = cj.width() - 60;
            c.top = frame.top() + cj.top() + 40;
            c.texte = QStringLiteral("Recurrent - \r\n") + r.detail;
            c.height = 255;
            if (!couleur)
                couleur = lettreMoisRecurrent(TraduireLibelle(TypeActionDepuisTexte(r.detail)));
            c.couleur = *couleur;
            cadres.emplace_hint(cadres.end(), NbCadres++, std::move(c));
        }
    }

    // A box wholly under a later one at the same place is never seen: no widget for it.
    QHash<quint64, int> dernier;
    for (auto& [index, c] : cadres)
        dernier[(quint64(quint32(c.left)) << 32) | quint32(c.top)] = index;
    for (auto& [index, c] : cadres) {
        const int j = dernier.value((quint64(quint32(c.left)) << 32) | quint32(c.top));
        if (j > index) {
            const CadreCal& dessus = cadres[j];
            c.couvert = dessus.width >= c.width && dessus.height >= c.height;
        }
    }
    // The company and text of the rows' boxes that are seen; a box never seen shows none.
    if (!lignesEntieres && !db.isNull()) {
        QList<qint32> nums;
        for (const BoiteLigne& b : boitesLignes)
            if (!cadres[b.index].couvert)
                nums.append(cadres[b.index].data);
        const QHash<qint32, EvtLu> lus = lireEvenements(db, nums);
        for (BoiteLigne& b : boitesLignes)
            if (!cadres[b.index].couvert) {
                const EvtLu e = lus.value(cadres[b.index].data);
                b.numSoc = e.numSoc;
                b.detail = e.detail;
                retenirSociete(e.numSoc, e.raisonSociale);
            }
    }
    for (const BoiteLigne& b : boitesLignes) {
        CadreCal& c = cadres[b.index];
        if (c.couvert)
            continue;
        const QString societe = libelleSociete(b.numSoc);
        const QString sujet = SujetCalendrier(b.detail);
        c.texte = societe.isEmpty() ? sujet : societe + QStringLiteral(" - ") + sujet;
        c.couleur = lettreCouleurAction(TypeActionDepuisTexte(b.detail));
    }
    typesActifs[2] = typesActifs[3] = typesActifs[4] = false;
}

void Calendrier::completerLignesMois()
{
    QList<qint32> nums;
    for (const QList<LigneJourMois>& jour : lignesMois)
        for (const LigneJourMois& l : jour)
            if (!l.lu)
                nums.append(l.num);
    if (nums.isEmpty())
        return;
    Database db = OuvrirBase();
    if (db.isNull())
        return;
    BaseCommune() = db;
    const QHash<qint32, EvtLu> lus = lireEvenements(db, nums);
    for (const EvtLu& e : lus)
        retenirSociete(e.numSoc, e.raisonSociale);
    for (QList<LigneJourMois>& jour : lignesMois)
        for (LigneJourMois& l : jour)
            if (!l.lu) {
                const EvtLu e = lus.value(l.num);
                l.societe = libelleSociete(e.numSoc);
                l.detail = e.detail;
                l.lu = true;
            }
}

}
