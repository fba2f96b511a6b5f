/*
 * Reads campaigns from the database for display: the list grouped by day, one full record, and the
 * template names offered for a campaign type. The list goes into a tree whose keys tie it
 * together: a day's text is the key of its parent node, and a campaign's key holds its number,
 * which numeroNoeudCampagne reads back. The state rule stands apart and works on the texts it is
 * given, without the database.
 */
#include "campaigns/ListeCampagnes.h"

#include "campaigns/TextesCampagne.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"
#include "shared/TreeNodes.h"

namespace orv::campagnes {

// The tests run in order and the last match wins. With 10 recipients, "3" gives EtatEnCours, "10"
// gives EtatRealisee and "12" keeps the state passed in.
RegleEtat appliquerRegleEtat(const QString& nbRealise, const QString& nbDestinataires,
                             const QString& etatActuel)
{
    RegleEtat r;
    const qint64 compte = nombreEnTete(nbRealise);
    r.nbRealise = QString::number(compte);
    r.etat = etatActuel;
    if (compte == 0)
        r.etat = EtatEnCreation;
    else if (compte < nombreEnTete(nbDestinataires))
        r.etat = EtatEnCours;
    // Being last, this overrides the zero case: "0" handled out of "0" recipients ends as
    // EtatRealisee. The normalised count is compared with the raw text, so "010" recipients would
    // not match a count of 10.
    if (nbDestinataires == r.nbRealise)
        r.etat = EtatRealisee;
    return r;
}

QString texteNoeudCampagne(const QString& typeModele, const QString& utilisateur,
                           const QVariant& nbDestinataires)
{
    QString t = motListeCampagne(typeModele) + QLatin1Char(' ') + CalculInitiales(utilisateur)
              + QStringLiteral(", ");
    if (!nbDestinataires.isNull() && nbDestinataires.isValid())
        t += QString::number(nbDestinataires.toLongLong());
    return t + QStringLiteral("Dest.");
}

QString cleNoeudCampagne(qint64 num) { return QStringLiteral("n ") + QString::number(num); }

std::optional<qint64> numeroNoeudCampagne(const QString& cle)
{
    if (!cle.startsWith(QLatin1Char('n')))
        return std::nullopt;
    // "n 12" leaves " 12" after the first letter, trimmed and read as 12. A key with no valid
    // number after the "n" gives nothing.
    bool ok = false;
    const qint64 n = cle.mid(1).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString jourCampagne(const QDateTime& dateCampagne) { return shortDateText(dateCampagne.date()); }

int InitListeCampagnes(Database& db, TreeNodes& arbre)
{
    arbre.clear();
    arbre.setVisible(false);
    int n = 0;
    if (!db.isNull()) {
        Recordset rs = db.openRecordset(
            QStringLiteral("select Num, DateCampagne, Utilisateur, NbDestinataires, TypeModele from Campagnes "
                           "order by DateCampagne, Num"),
            {}, ReadOnly | ForwardOnly);
        QString jourPrecedent;
        bool premier = true;
        while (rs.isOpen() && !rs.Eof()) {
            const QString jour = jourCampagne(rs.toDateTime(QStringLiteral("DateCampagne")));
            // Rows arrive sorted by date, so comparing with the previous day is enough to open
            // each day's node once. `premier` makes the first row open a node even when its day
            // text is empty, which would equal the initial jourPrecedent.
            if (premier || jour != jourPrecedent) {
                arbre.add(QString(), jour, jour);
                arbre.setForeColor(jour, CouleurDateCampagne);
                arbre.setBold(jour, true);
                jourPrecedent = jour;
                premier = false;
            }
            const qint64 num = rs.toLong(QStringLiteral("Num"));
            // Only nodes the tree accepts are counted.
            if (arbre.add(jourPrecedent, cleNoeudCampagne(num),
                          texteNoeudCampagne(rs.text(QStringLiteral("TypeModele")), rs.text(QStringLiteral("Utilisateur")),
                                             rs.value(QStringLiteral("NbDestinataires")))))
                ++n;
            rs.MoveNext();
        }
    }
    // Expanded once filled, when the parent nodes have their children; tree positions start at 1.
    for (int i = 1; i <= arbre.count(); ++i)
        arbre.setExpanded(arbre.keyAt(i), true);
    // Also reached with a null database, so that the tree never stays hidden.
    arbre.setVisible(true);
    return n;
}

std::optional<EnregistrementCampagne> lireCampagne(Database& db, qint64 num)
{
    if (db.isNull())
        return std::nullopt;
    Recordset rs = db.openRecordset(
        QStringLiteral("select Num, DateCampagne, Utilisateur, NbDestinataires, NbRealise, TypeModele, Modele, Stats "
                       "from Campagnes where Num = ?"),
        {num}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    EnregistrementCampagne e;
    e.Num = rs.toLong(QStringLiteral("Num"));
    // A null column becomes an unset QVariant, so callers can tell it from an empty text or a
    // zero. The date is read apart because it goes through toDateTime.
    auto lire = [&](const char* nom) {
        const QString n = QString::fromLatin1(nom);
        return rs.isNull(n) ? QVariant() : rs.value(n);
    };
    e.DateCampagne = rs.isNull(QStringLiteral("DateCampagne")) ? QVariant()
                                                                : QVariant(rs.toDateTime(QStringLiteral("DateCampagne")));
    e.Utilisateur = lire("Utilisateur");
    e.NbDestinataires = lire("NbDestinataires");
    e.NbRealise = lire("NbRealise");
    e.TypeModele = lire("TypeModele");
    e.Modele = lire("Modele");
    e.Stats = lire("Stats");
    return e;
}

QStringList modelesUtilisables(Database& db, const QString& typeModele)
{
    QStringList noms;
    if (db.isNull())
        return noms;
    // Types "1" and "2" share the wider list of four types; another type, "4" and "5" included,
    // gets only the templates of exactly its own.
    const bool courrier = typeModele == QLatin1String("1") || typeModele == QLatin1String("2");
    Recordset rs = courrier
        ? db.openRecordset(QStringLiteral("select NomModele from Modeles where TypeModele = '1' or TypeModele = '2' "
                                          "or TypeModele = '4' or TypeModele = '5' order by NomModele"),
                           {}, ReadOnly | ForwardOnly)
        : db.openRecordset(QStringLiteral("select NomModele from Modeles where TypeModele = ? order by NomModele"),
                           {typeModele}, ReadOnly | ForwardOnly);
    while (rs.isOpen() && !rs.Eof()) {
        noms << rs.text(QStringLiteral("NomModele"));
        rs.MoveNext();
    }
    return noms;
}

}
