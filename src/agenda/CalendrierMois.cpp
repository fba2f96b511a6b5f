#include "agenda/Calendrier.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"

#include <QHash>
#include <QLocale>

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
        QDateTime date, creation;
        QString detail;
    };
    QList<LigneMois> lignes;
    Database db = OuvrirBase();
    if (!db.isNull()) {
        BaseCommune() = db;
        // The month's days as a range, which the index on (Utilisateur, DateEvenement) serves.
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, NumSoc, DateEvenement, DateCreationEvt, Detail from Evenements where "
                           "(Utilisateur = ? or Utilisateur = ?) and DateEvenement >= ? and DateEvenement < ? and "
                           "DateEvenement <> DateCreationEvt order by DateEvenement desc"),
            {UtilisateurAffiche, kUtilisateurTous.toString(), premier.startOfDay(),
             premier.addMonths(1).startOfDay()},
            ReadOnly | ForwardOnly);
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext())
            lignes.append({rs.toInt(QStringLiteral("Num")), rs.toInt(QStringLiteral("NumSoc")),
                           rs.toDateTime(QStringLiteral("DateEvenement")),
                           rs.toDateTime(QStringLiteral("DateCreationEvt")), rs.text(QStringLiteral("Detail"))});
    }
    const QRect frame = geo.frameMois();
    const int hauteurCellule = geo.cellule(0).height();
    // The boxes already in each cell, in the order they were made: a new box is stacked by
    // scanning them as the whole array would be scanned (no box of another cell can match).
    QHash<int, QList<int>> parCellule;
    // The texts of the boxes, whose type gives the colour of the boxes that are seen.
    std::map<int, QString> details;
    for (const LigneMois& l : lignes) {
        const bool fait = l.detail.contains(kTacheExecutee) || l.creation >= l.date;
        if (!((typesCoches[0] && fait) || (typesCoches[1] && !fait)))
            continue;
        const QString societe = libelleSociete(l.numSoc);
        const int jour = l.date.date().day();
        const int cellule = jour + DecalageMois - 1;
        const QRect cj = geo.cellule(cellule);
        CadreCal c;
        c.data = l.num;
        c.left = frame.left() + cj.left() + 30;
        c.width = cj.width() - 60;
        c.top = frame.top() + cj.top() + 40;
        int decalage = 0;
        for (int j : parCellule.value(cellule)) {
            const CadreCal& autre = cadres[j];
            if (autre.left == c.left && autre.top == c.top + decalage) {
                if (decalage < hauteurCellule - decalage)
                    decalage += 255;
                else
                    decalage = hauteurCellule - 255 - 60;
            }
        }
        c.top += decalage;
        const QString sujet = SujetCalendrier(l.detail);
        c.texte = societe.isEmpty() ? sujet : societe + QStringLiteral(" - ") + sujet;
        c.height = 270;
        lignesMois[jour - 1].append({societe, l.detail});
        details.emplace(NbCadres, l.detail);
        parCellule[cellule].append(NbCadres);
        cadres[NbCadres++] = c;
    }

    const QString courant = state().Utilisateur;
    for (const ElementRecurrent& r : Recurrents()) {
        if (r.utilisateur != courant || !r.dateCreation.isValid() || !r.dateEvenement.isValid())
            continue;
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
            c.couleur = lettreMoisRecurrent(TraduireLibelle(TypeActionDepuisTexte(r.detail)));
            cadres[NbCadres++] = c;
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
        if (!c.couvert)
            if (auto d = details.find(index); d != details.end())
                c.couleur = lettreCouleurAction(TypeActionDepuisTexte(d->second));
    }
    typesActifs[2] = typesActifs[3] = typesActifs[4] = false;
}

}
