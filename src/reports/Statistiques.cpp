/*
 * Computes the figures of the statistics: monthly series per measure, key figures, rankings, user
 * activity, and the rows behind a chosen bar. A measure number selects its definition in one
 * table; filtreSerie builds the user and product condition, calculerSerie groups the rows by
 * month, and InitGraphique combines one or two series. The condition is kept for detailMesure,
 * which lists the rows of one month. Conditions travel in two forms, one with bound values that is
 * executed and one with literals that can be printed, and both must say the same. Amounts are
 * handled as whole cents and rounded late, so that sums stay exact.
 */
#include "reports/Statistiques.h"

#include "database/Database.h"
#include "database/FilterLiteral.h"
#include "events/EventParsers.h"
#include "shared/Helpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace orv::stats {

namespace {

// The entry that stands for no restriction, for the user as well as for the product.
const QString kTous = QStringLiteral("Tous");

// What a measure reads: table, date column, user column, the extra condition and whether it
// sums amounts, averages them or counts rows.
enum class Valeur { Compte, Somme, Moyenne, DureeMoyenne };
struct DefinitionMesure {
    const char* table;
    const char* date;
    const char* colonneUtilisateur;
    const char* condition;
    Valeur valeur;
};

// Indexed by measure number, so the order of the rows must stay that of libellesMesures.
// Conditions can hold accents and are read back as UTF-8, while table and column names are plain
// ASCII.
const DefinitionMesure kMesures[kNombreMesures] = {
    {"Societes", "DateClient", "Proprietaire", "", Valeur::Compte},
    {"CV", "DateIntegration", "Utilisateur", "", Valeur::Compte},
    {"Finance", "DateCreation", "Utilisateur", " and TypeDocument = 'Facture'", Valeur::Somme},
    {"Finance", "DateCreation", "Utilisateur", " and TypeDocument = 'Facture' and Etat <> 'Annulée'", Valeur::Compte},
    {"Finance", "DateCreation", "Utilisateur", " and TypeDocument not like 'Fact*'", Valeur::Somme},
    {"Finance", "DateCreation", "Utilisateur", " and TypeDocument not like 'Fact*'", Valeur::Compte},
    {"Finance", "DateCreation", "Utilisateur", " and TypeDocument = 'Facture'", Valeur::Moyenne},
    {"Finance", "DateCreation", "Utilisateur", " and TypeDocument not like 'Fact*'", Valeur::Moyenne},
    {"Societes", "DateClient", "Proprietaire", "", Valeur::DureeMoyenne},
};

// The two measures dated by DateClient. calculerSerie gives them an upper limit of twenty days
// from now, so client dates entered further ahead are left out.
bool borneHaute(int mesure) { return mesure == NouveauxClients || mesure == DureeProspectClient; }

// Used for the printable statements; those that are executed receive the date as a bound value.
QString litteralDate(const QDate& d) { return QLatin1Char('#') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#'); }

QDateTime minuit(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The whole number below or equal to a quotient (Int of the first language).
qint64 partieEntiere(qint64 numerateur, qint64 denominateur)
{
    // C++ division cuts towards zero, so one is taken off when there is a remainder and the signs
    // differ: -150 over 100 gives -1, then -2.
    qint64 q = numerateur / denominateur;
    if ((numerateur % denominateur != 0) && ((numerateur < 0) != (denominateur < 0)))
        --q;
    return q;
}

// Halves go to the even number: 250 cents give 2 and 350 cents give 4.
qint64 arrondiEntier(Montant m) { return quotientArrondi(m.enCentimes(), 100).value_or(0); }

// A quantity as a whole number of thousandths ("1,5" gives 1500).
qint64 milliemes(const QVariant& v)
{
    if (v.isNull())
        return 0;
    const DecimalLu d = lireDecimal(v.toString(), 3);
    if (d.chiffres.empty())
        return 0;
    qint64 n = 0;
    long chiffresVus = 0;
    for (char c : d.chiffres) {
        // Reading stops three digits after the decimal point. For "1,5" the digits are 1 and 5
        // with the point after the first, which makes 15, and the loop below adds two zeros to
        // reach 1500.
        if (chiffresVus >= d.virgule + 3)
            break;
        n = n * 10 + (c - '0');
        ++chiffresVus;
        // Bounds the number well before 64 bits overflow. A quantity beyond it gives 0, so its
        // line adds nothing in topProduits.
        if (n > (qint64(1) << 50))
            return 0;
    }
    for (; chiffresVus < d.virgule + 3; ++chiffresVus)
        n *= 10;
    return d.negatif ? -n : n;
}

}

const QStringList& libellesMesures()
{
    // The position of a label is its measure number, the same index as in kMesures.
    static const QStringList l = {
        QStringLiteral("Nombre de nouveaux clients"),
        QStringLiteral("Nombre de nouveaux CV intégrés"),
        QStringLiteral("Montant des factures émises"),
        QStringLiteral("Nombre de factures émises"),
        QStringLiteral("Montant des propositions commerciales émises"),
        QStringLiteral("Nombre de propositions commerciales émises"),
        QStringLiteral("Moyenne des montants des factures émises"),
        QStringLiteral("Moyenne des montants des propositions émises"),
        QStringLiteral("Durée moyenne de passage de prospects à clients"),
    };
    return l;
}

// Relies on the finance measures being numbered without a gap, from 2 to 7 in the table above.
bool mesureFinance(int mesure) { return mesure >= MontantFactures && mesure <= MoyennePropositions; }

int premierMoisEffectif(const QString& reglage)
{
    // A setting outside 1 to 12 falls back to January, so debutExercice can build a valid date
    // from the result.
    const int p = int(ValeurNumerique(reglage));
    return p >= 1 && p <= 12 ? p : 1;
}

QDate debutExercice(QDate aujourdhui, int premierMois)
{
    // When this year's first day is still ahead, the year in progress began earlier: on 10 March
    // 2023 with first month 4, 1 April 2023 goes back 365 days to 1 April 2022.
    const QDate d(aujourdhui.year(), premierMois, 1);
    return d > aujourdhui ? d.addDays(-365) : d;
}

QDate debut12Mois(QDate aujourdhui)
{
    // Eleven months back plus the current one make twelve: on 15 March 2024 the window opens on 1
    // April 2023.
    return QDate(aujourdhui.year(), aujourdhui.month(), 1).addMonths(-11);
}

int positionMois(int moisLigne, int moisCourant)
{
    // Position 12 is the current month and 1 the oldest. With March as the current month, April
    // gives 1, February gives -1 and then 11, and March itself gives 0 and then 12.
    int p = moisLigne - moisCourant;
    if (p < 1)
        p += 12;
    return p;
}

int CalculerRangMois(const QDateTime& d1, const QDateTime& d2)
{
    // An invalid date gives -1, which compterActivite drops along with the other ranks outside its
    // table.
    if (!d1.isValid() || !d2.isValid())
        return -1;
    // Both dates are brought to the first of their month, so the day within the month has no
    // effect. The result is 12 for the same month; from April back to March there are -31 days,
    // hence -1 month and rank 11, and a year earlier gives 0.
    const QDate a(d1.date().year(), d1.date().month(), 1);
    const QDate b(d2.date().year(), d2.date().month(), 1);
    const qint64 jours = a.daysTo(b);
    // Days over 30, rounded, halves to even.
    const qint64 mois = quotientArrondi(jours, 30).value_or(0);
    return int(12 + mois);
}

QStringList libellesMois(QDate aujourdhui)
{
    static const QStringList abr = QStringLiteral("JAN FEV MAR AVR MAI JUI JUI AOU SEP OCT NOV DEC").split(u' ');
    QStringList l;
    for (int i = 0; i < 12; ++i)
        l << abr[(aujourdhui.month() + i) % 12];
    return l;
}

// Adds one condition to both forms at once. The part for sql must hold exactly one question mark,
// since one value goes with it; a part that needs more has to be added by hand, as filtreSerie
// does for the product.
void Condition::ajouter(const QString& sqlPartie, const QVariant& valeur, const QString& texteLitteral)
{
    sql += sqlPartie;
    valeurs << valeur;
    texte += texteLitteral;
}

Condition filtreSerie(int mesure, const QString& utilisateur, const QString& produit)
{
    Condition c;
    if (mesure < 0 || mesure >= kNombreMesures)
        return c;
    // A null user means everyone. An empty but non-null one is a real condition and keeps the rows
    // whose column is empty.
    if (!utilisateur.isNull()) {
        const QString col = QString::fromLatin1(kMesures[mesure].colonneUtilisateur);
        c.ajouter(QStringLiteral(" and %1 = ?").arg(col), utilisateur,
                  QStringLiteral(" and %1 = %2").arg(col, filterLiteral(utilisateur)));
    }
    if (mesureFinance(mesure) && !produit.isEmpty()) {
        const QString lit = filterLiteral(produit);
        // The product may be in either of the first two article columns. The executed form needs
        // the value twice, once per question mark, while the printable form repeats a single
        // literal.
        c.sql += QStringLiteral(" and (Article1 = ? or Article2 = ?) ");
        c.valeurs << produit << produit;
        c.texte += QStringLiteral(" and (Article1 = %1 or Article2 = %1) ").arg(lit);
    }
    return c;
}

// Runs one grouped query and spreads its rows over the positions 1 to 12 of the chart, adding up
// the totals for twelve months and for the business year on the way. An unknown measure, a closed
// database, a failed query or an empty result all give a series with lue unset.
Serie calculerSerie(Database& db, int mesure, const Condition& filtre, const QDateTime& maintenant, int premierMois)
{
    Serie s;
    if (mesure < 0 || mesure >= kNombreMesures || !db.isOpen())
        return s;
    const DefinitionMesure& m = kMesures[mesure];
    const QString d = QString::fromLatin1(m.date);
    QString valeur;
    switch (m.valeur) {
    case Valeur::Compte: valeur = QStringLiteral("count(*) as nb, count(*) as n"); break;
    case Valeur::Somme:
    // Averages use the same query as sums: the mean is worked out below from the exact sum and the
    // count, not by the database.
    case Valeur::Moyenne: valeur = QStringLiteral("sum(TotalTTC) as nb, count(*) as n"); break;
    case Valeur::DureeMoyenne: valeur = QStringLiteral("avg(DateClient - DateCreation) as nb, count(*) as n"); break;
    }
    QString sql = QStringLiteral("select month(%1) as ms, %2 from %3 where %1 > ?").arg(d, valeur, QString::fromLatin1(m.table));
    // Values are appended in the order of the question marks: the start of the window, the upper
    // limit if there is one, then those of the filter.
    QVariantList valeurs{minuit(debut12Mois(maintenant.date()))};
    if (borneHaute(mesure)) {
        sql += QStringLiteral(" and %1 < ?").arg(d);
        valeurs << maintenant.addDays(20);
    }
    sql += QString::fromUtf8(m.condition) + filtre.sql + QStringLiteral(" group by month(%1)").arg(d);
    valeurs += filtre.valeurs;
    Recordset rs = db.openRecordset(sql, valeurs, ReadOnly | ForwardOnly | ExactDecimals);
    if (!rs.isOpen() || rs.Eof())
        return s;
    s.lue = true;
    const int moisCourant = maintenant.date().month();
    // Position at which the business year starts, by the same rule as positionMois. In March with
    // first month 1, this is -2 and then 10, so January, February and March, at 10 to 12, count
    // for the year.
    int t = premierMois - moisCourant;
    if (t < 1)
        t += 12;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.value(0).isNull())
            continue;
        const int p = positionMois(rs.toInt(QStringLiteral("ms")), moisCourant);
        if (p < 1 || p > 12)
            continue;
        // arrondi is the height shown for the month and entier the part that goes into the totals:
        // 1250.75 gives 1251 for the first and 1250 for the second.
        qint64 arrondi = 0, entier = 0;
        Montant exact;
        switch (m.valeur) {
        case Valeur::Compte:
            arrondi = entier = rs.toLong(QStringLiteral("nb"));
            break;
        case Valeur::Somme:
            exact = Montant::depuisBase(rs.value(QStringLiteral("nb")));
            arrondi = arrondiEntier(exact);
            entier = partieEntiere(exact.enCentimes(), 100);
            break;
        case Valeur::Moyenne: {
            const Montant somme = Montant::depuisBase(rs.value(QStringLiteral("nb")));
            const qint64 n = rs.toLong(QStringLiteral("n"));
            // The mean is rounded to the cent first and to a whole number afterwards: 100.00 over
            // 3 documents gives 3333 cents, then 33. The test on n avoids a division by zero.
            const qint64 cents = n ? quotientArrondi(somme.enCentimes(), n).value_or(0) : 0;
            arrondi = quotientArrondi(cents, 100).value_or(0);
            entier = partieEntiere(cents, 100);
            break;
        }
        case Valeur::DureeMoyenne: {
            const double v = rs.toDouble(QStringLiteral("nb"));
            // Days to the hundredth first, so a binary fraction cannot tip a half.
            const qint64 centiemes = qint64(std::llround(v * 100));
            arrondi = quotientArrondi(centiemes, 100).value_or(0);
            entier = partieEntiere(centiemes, 100);
            break;
        }
        }
        s.valeurs[size_t(p)] = arrondi;
        if (m.valeur == Valeur::Somme) {
            // Amounts add their exact sums; the totals show the whole part of the sum.
            s.total1anExact += exact;
            if (p >= t)
                s.totalExExact += exact;
        } else {
            // Here the totals add the whole part of each month, so two monthly averages of 10.90
            // add up to 20.
            s.total1an += entier;
            if (p >= t)
                s.totalEx += entier;
        }
    }
    if (m.valeur == Valeur::Somme) {
        // The whole part is taken once, after the addition: 10.60 and 10.60 make 21.20 and give
        // 21, where cutting each month would give 20.
        s.total1an = partieEntiere(s.total1anExact.enCentimes(), 100);
        s.totalEx = partieEntiere(s.totalExExact.enCentimes(), 100);
    }
    // The highest month sets the scale on which hauteurBarre draws the others.
    for (int p = 1; p <= 12; ++p)
        s.maximum = int(std::max<qint64>(s.maximum, s.valeurs[size_t(p)]));
    return s;
}

int hauteurBarre(qint64 valeur, int maximum, int hauteurCadre)
{
    // A month without value keeps a stub of 15, and the test also keeps a zero maximum out of the
    // division. Otherwise the highest bar stays 330 below the frame: in a frame of 3330, 50 out of
    // 100 gives 1500.
    if (valeur <= 0 || maximum <= 0)
        return 15;
    return int(double(hauteurCadre - 330) * double(valeur) / double(maximum));
}

Graphique InitGraphique(Database& db, int mesure, const QString& premier, const std::optional<QString>& second,
                        const QString& produit, const QDateTime& maintenant, int premierMois)
{
    Graphique g;
    // The product counts for finance measures only; for the others, and for "Tous" or an empty
    // choice, it is dropped before the filter is built.
    const bool avecProduit = mesureFinance(mesure) && !produit.isEmpty() && produit != kTous;
    const QString produitFiltre = avecProduit ? produit : QString();
    const bool tous = premier.isEmpty() || premier == kTous;
    g.util1 = premier.isEmpty() ? kTous : premier;
    g.util2 = QStringLiteral("Non représenté");
    // Without the CV table no query is attempted. The flag tells this case from a series that is
    // merely empty, and the user names are already filled in.
    if (mesure == NouveauxCV && !db.hasTable(QStringLiteral("CV"))) {
        g.cvInaccessible = true;
        return g;
    }
    // A null name is passed for everyone, because filtreSerie would take an empty one as a
    // condition.
    g.filtre = filtreSerie(mesure, tous ? QString() : premier, produitFiltre);
    g.premiere = calculerSerie(db, mesure, g.filtre, maintenant, premierMois);
    g.total1an = g.premiere.total1an;
    g.totalEx = g.premiere.totalEx;
    // The table is read directly here, so mesure must lie between 0 and kNombreMesures - 1.
    g.montants = kMesures[mesure].valeur == Valeur::Somme;
    g.montant1an = g.premiere.total1anExact;
    g.montantEx = g.premiere.totalExExact;
    if (second) {
        g.util2 = *second;
        // Replaces the filter of the first series: when there are two, the one kept in the result
        // belongs to the second user. The totals below cover both users together.
        g.filtre = filtreSerie(mesure, *second, produitFiltre);
        g.seconde = calculerSerie(db, mesure, g.filtre, maintenant, premierMois);
        g.total1an += g.seconde->total1an;
        g.totalEx += g.seconde->totalEx;
        g.montant1an += g.seconde->total1anExact;
        g.montantEx += g.seconde->totalExExact;
    }
    return g;
}

QString texteTotal(const Graphique& g, bool exercice)
{
    // Sums of money are written from the exact amounts; counts and averages use the whole totals.
    if (g.montants)
        return (exercice ? g.montantEx : g.montant1an).texteAffiche(u',', true);
    return QString::number(exercice ? g.totalEx : g.total1an);
}

std::optional<QString> secondUtilisateur(const QStringList& entrees, const QList<bool>& choisies, const QString& premier)
{
    // Takes the first selected entry that differs from the main user, stopping at the shorter
    // list. Without one, InitGraphique draws a single series.
    for (qsizetype i = 0; i < entrees.size() && i < choisies.size(); ++i)
        if (choisies[i] && entrees[i] != premier)
            return entrees[i];
    return std::nullopt;
}

QStringList listeProduits(Database& db, const QDateTime& maintenant)
{
    QStringList l;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select distinct Article1 from Finance where DateCreation > ? order by Article1"),
        {maintenant.addDays(-385)}, ReadOnly | ForwardOnly);
    QSet<QString> vus;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        QString a = rs.text(0);
        if (a.isEmpty())
            continue;
        // Apostrophes become blanks after the database has removed duplicates, so two labels can
        // become equal here; the set keeps the first and the sorted order stays.
        a.replace(u'\'', u' ');
        if (!vus.contains(a)) {
            vus.insert(a);
            l << a;
        }
    }
    return l;
}

// Fills the entries in pairs, the same figure for twelve months below 5 and for the business year
// from 5 on: 1 and 6 count new companies, 0 and 5 are invoiced amounts, 3 and 8 unpaid ones. The
// entries 2, 4, 7 and 9 are left untouched.
void InitChiffresCles(Database& db, QDate debut12, QDate debutEx, std::array<QString, 10>& cles)
{
    struct Figure {
        int index;
        const char* sql;
        bool somme;
    };
    const char* ca = "Select sum(TotalTTC) as nb from Finance where DateCreation > ? and TypeDocument = 'Facture' ";
    const char* soc = "Select count(*) as nb from Societes where DateCreation > ?";
    const char* creances = "Select sum(TotalTTC) as nb from Finance where MontantRegle < TotalTTC and "
                           "TypeDocument = 'Facture' and etat <> 'Annulée' and DateCreation > ?";
    const Figure figures[] = {{1, soc, false}, {6, soc, false}, {0, ca, true},
                              {5, ca, true},   {3, creances, true}, {8, creances, true}};
    for (const Figure& f : figures) {
        const QDate debut = f.index < 5 ? debut12 : debutEx;
        Recordset rs = db.openRecordset(QString::fromUtf8(f.sql), {minuit(debut)}, ReadOnly | ForwardOnly | ExactDecimals);
        // A sum over no row is null. In that case, as after a failed query, the entry keeps the
        // text the caller put there.
        if (!rs.isOpen() || rs.Eof() || rs.value(0).isNull())
            continue;
        if (f.somme)
            cles[size_t(f.index)] = QString::number(arrondiEntier(Montant::depuisBase(rs.value(0))));
        else
            cles[size_t(f.index)] = QString::number(rs.toLong(QStringLiteral("nb")));
    }
}

QString requeteElementsFinanciers()
{
    // DateCreation exists in both tables, so it has to carry the table name.
    return QStringLiteral("Select TypeDocument, RaisonSociale, Finance.DateCreation,TotalHT,TotalTTC,Etat,MontantRegle,"
                          "DateReglement from Finance,Societes where Societes.Num = NumSoc order by TypeDocument, "
                          "Finance.DateCreation");
}

std::optional<ListeImprimee> listeChiffreCle(int index)
{
    // The opening ends with "and" and the closing starts with a condition, so a further condition
    // can be put between them, as the unpaid list does.
    const QString debut = QStringLiteral(
        "Select TypeDocument, RaisonSociale, Finance.DateCreation,TotalHT,TotalTTC,Etat,MontantRegle,DateReglement "
        "from Finance,Societes where Societes.Num = NumSoc and TypeDocument like 'Fact*' and ");
    const QString fin = QStringLiteral("Finance.DateCreation > now - 365 order by TypeDocument, Finance.DateCreation");
    if (index == 0 || index == 1)
        return ListeImprimee{QStringLiteral("Chiffre d affaire 365 jours glissants"), debut + fin};
    if (index == 3 || index == 8)
        return ListeImprimee{QStringLiteral("Créances clients"), debut + QStringLiteral("MontantRegle < TotalTTC and ") + fin};
    return std::nullopt;
}

QString texteMontant(Montant m, QChar separateur) { return m.texteAffiche(separateur, false); }

QList<LigneTop> topProduits(Database& db)
{
    // Each line's price × quantity in hundred-thousandths, summed exactly per label, rounded
    // once to the cent. Every line counts, also two lines of one label with the same total.
    QHash<QString, __int128> sommes;
    QStringList ordre;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Article1, Montant1, Quantite1, Article2, Montant2, Quantite2, Article3, Montant3, Quantite3 "
                       "from Finance where TypeDocument like 'Fact*'"),
        {}, ReadOnly | ForwardOnly | ExactDecimals);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        for (int l = 0; l < 3; ++l) {
            // The columns come in threes, article, price and quantity, so line l starts at column
            // 3 × l.
            const QString article = rs.text(l * 3);
            if (article.trimmed().isEmpty())
                continue;
            const QVariant prix = rs.value(l * 3 + 1), qte = rs.value(l * 3 + 2);
            if (prix.isNull() || qte.isNull())
                continue;
            // Cents times thousandths: 12.50 × 1.5 is 1250 × 1500 = 1875000, and the division by
            // 1000 below gives 1875 cents, or 18.75. The 128-bit type leaves room for the product
            // and for the sum over all lines.
            const __int128 produit = __int128(Montant::depuisBase(prix).enCentimes()) * milliemes(qte);
            auto it = sommes.find(article);
            if (it == sommes.end()) {
                sommes.insert(article, produit);
                // The hash has no useful order, so the order of first appearance is kept apart;
                // the stable sort then leaves equal amounts in it.
                ordre << article;
            } else {
                *it += produit;
            }
        }
    }
    QList<LigneTop> l;
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        LigneTop t;
        t.texte = ordre[i];
        t.montant = Montant::centimes(quotientArrondi(sommes.value(ordre[i]), 1000).value_or(0));
        l << t;
    }
    std::stable_sort(l.begin(), l.end(), [](const LigneTop& a, const LigneTop& b) { return a.montant > b.montant; });
    // Keys are given after the sort, so they hold the rank, "n0" for the highest amount, and not a
    // company number as in topClients.
    for (qsizetype i = 0; i < l.size(); ++i)
        l[i].cle = QStringLiteral("n") + QString::number(i);
    return l;
}

QList<LigneTop> topClients(Database& db, const QDateTime& maintenant)
{
    QList<LigneTop> l;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select NumSoc,RaisonSociale, sum(TotalTTC) as tot from Finance, Societes where TypeDocument like "
                       "'Fact*' and Finance.DateCreation > ? and NumSoc = Societes.Num group by NumSoc,RaisonSociale"),
        {maintenant.addDays(-365)}, ReadOnly | ForwardOnly | ExactDecimals);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        LigneTop t;
        t.numSoc = rs.toLong(QStringLiteral("NumSoc"));
        // numeroDepuisCle reads the company back from this key: "n152" gives 152.
        t.cle = QStringLiteral("n") + QString::number(t.numSoc);
        t.texte = rs.text(QStringLiteral("RaisonSociale"));
        t.montant = Montant::depuisBase(rs.value(QStringLiteral("tot")));
        l << t;
    }
    std::stable_sort(l.begin(), l.end(), [](const LigneTop& a, const LigneTop& b) {
        // Equal amounts are ordered by company number, so the list does not depend on the order in
        // which the database returns the groups.
        return a.montant != b.montant ? a.montant > b.montant : a.numSoc < b.numSoc;
    });
    return l;
}

// Reads the company number out of a row key. The first character is skipped, blanks are passed
// over, a sign counts only before the first digit, and any other character ends the number: "n
// 152n3" gives 152. A key without digits gives 0.
qint64 numeroDepuisCle(const QString& cle)
{
    QString chiffres;
    for (qsizetype i = 1; i < cle.size(); ++i) {
        const QChar c = cle[i];
        if (c == u' ' || c == u'\t')
            continue;
        if (c.isDigit() || (chiffres.isEmpty() && (c == u'-' || c == u'+')))
            chiffres += c;
        else
            break;
    }
    return chiffres.toLongLong();
}

// Lists the rows behind one month of a measure. Two statements are built side by side: sql with
// bound values is executed, and texte with date and filter literals is returned in requete for
// printing. A change to the conditions of one has to be made in the other.
Detail detailMesure(Database& db, int mesure, int mois, const Condition& filtre, const QDateTime& maintenant)
{
    Detail d;
    const QDate debut = debut12Mois(maintenant.date());
    QString sql, texte;
    QVariantList valeurs{minuit(debut)};
    const QString moisTxt = QString::number(mois);
    if (mesure == NouveauxClients || mesure == DureeProspectClient || mesure == NouveauxCV) {
        const QString col = mesure == NouveauxCV ? QStringLiteral("DateCreation") : QStringLiteral("DateClient");
        const QString tete = QStringLiteral("select Num,%1,RaisonSociale,NomContact,CP,Ville from Societes where %1 > ").arg(col);
        sql = tete + QStringLiteral("? and %1 < ? and month(%1) = %2").arg(col, moisTxt);
        texte = tete + litteralDate(debut) + QStringLiteral(" and %1 < now + 20 and month(%1) = %2").arg(col, moisTxt);
        // Stands for the second question mark, so it must be added before the values of the
        // filter.
        valeurs << maintenant.addDays(20);
    } else if (mesure >= MontantFactures && mesure <= MoyennePropositions) {
        const bool factures = mesure == MontantFactures || mesure == NombreFactures || mesure == MoyenneFactures;
        const QString tete = QStringLiteral(
            "select NumSoc,Finance.DateCreation,TypeDocument,RaisonSociale,Article1,TotalTTC,MontantRegle from Finance,"
            "Societes where Societes.Num = NumSoc and Finance.DateCreation > ");
        const QString suite = factures
            ? QStringLiteral(" and month(Finance.DateCreation) = %1 and TypeDocument = 'Facture'  ").arg(moisTxt)
            : QStringLiteral(" and TypeDocument not like 'Fact*' and month(Finance.DateCreation) = %1").arg(moisTxt);
        sql = tete + QStringLiteral("?") + suite;
        texte = tete + litteralDate(debut) + suite;
    } else {
        // An unknown measure gives no rows and an empty statement.
        return d;
    }
    // Finance statements read the user column of the document, not of the company.
    QString filtreSql = filtre.sql, filtreTexte = filtre.texte;
    if (mesure >= MontantFactures && mesure <= MoyennePropositions) {
        // Finds the condition by the exact text that filtreSerie writes, blanks included; a change
        // of spacing there would leave the column unqualified here.
        filtreSql.replace(QStringLiteral(" and Utilisateur = "), QStringLiteral(" and Finance.Utilisateur = "));
        filtreTexte.replace(QStringLiteral(" and Utilisateur = "), QStringLiteral(" and Finance.Utilisateur = "));
    }
    sql += filtreSql;
    valeurs += filtre.valeurs;
    // Set before the query runs, so the printable statement is available even when no row can be
    // read.
    d.requete = texte + filtreTexte;
    Recordset rs = db.openRecordset(sql, valeurs, ReadOnly | ForwardOnly);
    int rang = 0;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        LigneDetail l;
        l.numSoc = rs.value(0).toLongLong();
        ++rang;
        // The rank keeps keys distinct when a company appears more than once, as in "n 152n1" and
        // "n 152n2". The second "n" is where numeroDepuisCle stops.
        l.cle = QStringLiteral("n %1n%2").arg(l.numSoc).arg(rang);
        // Columns are taken by position because the two kinds of statement differ: after the date
        // come the company and contact names for companies, the document type and company name for
        // finance.
        l.texte = shortDateText(rs.toDateTime(rs.fieldName(1)).date());
        l.sous1 = rs.text(2);
        l.sous2 = rs.text(3);
        d.lignes << l;
    }
    return d;
}

std::array<int, 13> compterActivite(Database& db, const QString& utilisateur, const QStringList& typesChoisis,
                                    const QDateTime& maintenant)
{
    std::array<int, 13> c{};
    // Without a selected type nothing could be counted, so the query is spared.
    if (typesChoisis.isEmpty())
        return c;
    const QSet<QString> types(typesChoisis.begin(), typesChoisis.end());
    Recordset rs = db.openRecordset(
        QStringLiteral("select DateEvenement, Detail from Evenements where Utilisateur = ? and DateEvenement > ?"),
        {utilisateur, maintenant.addDays(-365)}, ReadOnly | ForwardOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        // Slot 12 is the current month and slot 0 the same month a year earlier, hence thirteen
        // slots. Events of later months rank above 12 and are left out.
        const int m = CalculerRangMois(maintenant, rs.toDateTime(rs.fieldName(0)));
        if (m < 0 || m > 12)
            continue;
        const QString detail = rs.text(1);
        // The type is worked out from the text of the event, so the selection is applied here and
        // not in the statement.
        const QString type = TypeActionDepuisTexte(detail);
        if (types.contains(type))
            ++c[size_t(m)];
    }
    return c;
}

int echelleActivite(const std::array<int, 13>& comptes)
{
    const int m = *std::max_element(comptes.begin(), comptes.end());
    // The scale never goes below 10, so a few actions do not fill the whole height: a maximum of 3
    // gives 10, one of 24 gives 24.
    return m <= 10 ? 10 : m;
}

Detail detailActivite(Database& db, const QString& utilisateur, const QStringList& typesChoisis, int mois, int annee)
{
    Detail d;
    const QSet<QString> types(typesChoisis.begin(), typesChoisis.end());
    const QDate debut(annee, mois, 1);
    // The month runs from its first midnight up to, but not including, that of the next month, so
    // its last day is complete and December passes into the next year. mois must be from 1 to 12
    // for the date to be valid.
    Recordset rs = db.openRecordset(
        QStringLiteral("Select NumSoc, DateEvenement, Detail from Evenements where Utilisateur = ? and DateEvenement >= ? "
                       "and DateEvenement < ? order by DateEvenement"),
        {utilisateur, minuit(debut), minuit(debut.addMonths(1))}, ReadOnly | ForwardOnly);
    int rang = 0;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QString detail = rs.text(2);
        if (!types.contains(TypeActionDepuisTexte(detail)))
            continue;
        LigneDetail l;
        l.numSoc = rs.value(0).toLongLong();
        ++rang;
        l.cle = QStringLiteral("n%1n%2").arg(l.numSoc).arg(rang);
        l.texte = shortDateText(rs.toDateTime(rs.fieldName(1)).date());
        l.sous1 = detail;
        d.lignes << l;
    }
    // The printable statement is limited by user and month; the selection of types applies to the
    // rows in lignes only.
    d.requete = QStringLiteral("Select RaisonSociale,DateEvenement,Utilisateur,Detail from Societes,Evenements where "
                               "Societes.Num=NumSoc and Utilisateur = %1 and month(DateEvenement) = %2 and "
                               "year(DateEvenement) = %3")
                    .arg(filterLiteral(utilisateur))
                    .arg(mois)
                    .arg(annee);
    return d;
}

QDate moisBarre(QDate aujourdhui, int index)
{
    // Index 11 is the current month and 0 the oldest, the same order as libellesMois: in March
    // 2024, index 0 is April 2023.
    return QDate(aujourdhui.year(), aujourdhui.month(), 1).addMonths(index - 11);
}

int indexBarre(double x, double largeur)
{
    if (largeur <= 0)
        return 0;
    // The width is split into twelve equal columns: 250 out of 600 gives 5. A point on the right
    // edge would give 12 and one left of the chart a negative number, so both are brought back
    // into 0 to 11.
    return std::clamp(int(std::floor(12.0 * x / largeur)), 0, 11);
}

void assurerIndexStatistiques(Database& db)
{
    struct Index {
        const char* nom;
        const char* table;
        const char* colonnes;
    };
    static const Index index[] = {
        {"IdxFinanceDateCreation", "Finance", "DateCreation"},
        {"IdxSocietesDateClient", "Societes", "DateClient"},
        {"IdxSocietesDateCreation", "Societes", "DateCreation"},
        {"IdxSocietesCP", "Societes", "CP"},
        {"IdxCVDateIntegration", "CV", "DateIntegration"},
        {"IdxEvenementsDateCreationEvt", "Evenements", "DateCreationEvt"},
    };
    if (!db.isOpen())
        return;
    for (const Index& i : index) {
        const QString nom = QString::fromLatin1(i.nom), table = QString::fromLatin1(i.table);
        // A table may be absent, as CV can be, and is then passed over.
        if (!db.hasTable(table))
            continue;
        if (db.isMySql()) {
            const QVariant n = db.scalar(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                               "AND table_name = ? AND index_name = ?"),
                {db.tableSpelling(table), nom}, StatementForm::Native);
            // An index is created only when the catalogue clearly answers 0; a count that could
            // not be read leaves the table as it is. The SQLite branch leaves this test to IF NOT
            // EXISTS.
            if (n.isValid() && n.toLongLong() == 0)
                db.execute(QStringLiteral("CREATE INDEX `%1` ON `%2` (`%3`)").arg(nom, db.tableSpelling(table), QString::fromLatin1(i.colonnes)),
                           {}, StatementForm::Native);
        } else {
            db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (\"%3\")").arg(nom, db.tableSpelling(table), QString::fromLatin1(i.colonnes)),
                       {}, StatementForm::Native);
        }
    }
    // An index changes the speed of the queries, not their results, so a failed creation must not
    // stay behind as the error of a later call.
    db.clearError();
}

std::function<void()>& dechargeurStatistiques()
{
    // Built on the first call and returned by reference, so that assigning to the result registers
    // the function which DechargerStatistiques runs.
    static std::function<void()> f;
    return f;
}

void DechargerStatistiques()
{
    // Calling an empty std::function throws, hence the test; with nothing registered the call has
    // no effect.
    if (dechargeurStatistiques())
        dechargeurStatistiques()();
}

}
