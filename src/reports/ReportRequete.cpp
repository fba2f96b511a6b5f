// The query list: any select statement as a table under a title, with group headings,
// totals, a count and a small chart.
#include "PrintedReports.h"
#include "ReportCommon.h"
#include "ReportPage.h"
#include "RequeteSql.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QLocale>
#include <QSet>
#include <QUrl>
#include <cmath>
#include <limits>
#include <vector>

namespace orv::reports {

using detail::texteValeur;

// Matches the whole name, ignoring case: "Montant3" is an amount, "Montant8" or "MontantTotal" is
// not. The answer sets both how the cells are written and whether the column is summed in
// hundredths, so a name added here changes both.
bool estColonneMonetaire(const QString& nom)
{
    static const QSet<QString> noms = [] {
        QSet<QString> s{QStringLiteral("remise"), QStringLiteral("totalht"), QStringLiteral("totalttc"),
                        QStringLiteral("montantregle")};
        for (int i = 1; i <= 7; ++i)
            s << QStringLiteral("montant%1").arg(i);
        return s;
    }();
    return noms.contains(nom.toLower());
}

namespace {

// Decides only how a cell is written. Summing is decided apart, from the column's name and type,
// so a Texte column of long integers still gets a total.
enum class Genre { Telephone, Lien, Rupture, Montant, Texte };

// Columns past this count are still written, but have no total; the row loop and the totals row
// must use the same limit.
constexpr int kColonnesTotalisees = 31;

// The name is put in lower case first so that the three searches match any spelling. "rupture" is
// dropped because it only marks a grouping column, and a space is put after "date" and "total":
// "TotalHT" becomes "Total ht" before NomPropre.
QString libelleColonne(const QString& nom)
{
    QString l = nom.toLower();
    l.remove(QStringLiteral("rupture"));
    l.replace(QStringLiteral("date"), QStringLiteral("Date "));
    l.replace(QStringLiteral("total"), QStringLiteral("Total "));
    return NomPropre(l);
}

// A column of short integers (a server's SMALLINT or TINYINT), never summed; the embedded base
// has only one integer type.
bool estColonneCourte(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The whole numbers that are summed: long integers (the embedded base gives every integer as
// a 64-bit one).
bool estEntier(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// An amount in hundredths, exactly as written with two decimals.
qint64 centimes(const QVariant& v)
{
    return arrondiPair(v.toDouble() * 100.0);
}

// Sums of one column: integers exact, amounts in hundredths, rounded once when written.
struct Somme {
    qint64 valeur = 0;  // whole units, or hundredths for an amount
    bool montant = false;
    bool deborde = false;
    // For an amount, 1250.75 is held as 125075, giving q = 1250 and r = 75, so 1251. On an exact
    // half the parity of q decides: 250 gives 2 and 350 gives 4. C++ division truncates toward
    // zero, so a negative sum has a negative remainder and needs the second test: -350 gives q =
    // -3, r = -50, then -4.
    qint64 entier() const
    {
        if (!montant)
            return valeur;
        // Once, halves to the even neighbour.
        const qint64 q = valeur / 100;
        const qint64 r = valeur % 100;
        if (r > 50 || (r == 50 && (q % 2 != 0)))
            return q + 1;
        if (r < -50 || (r == -50 && (q % 2 != 0)))
            return q - 1;
        return q;
    }
};

// "0.00" with the decimal mark of the user's number settings.
QString montantTexte(const QVariant& v)
{
    const QString marque = QLocale().decimalPoint();
    // Goes through centimes like the totals do, so the amounts shown are the ones added up.
    // QString::number writes a point whatever the locale, which is why the mark is replaced
    // afterwards.
    return QString::number(centimes(v) / 100.0, 'f', 2).replace(QLatin1Char('.'), marque.isEmpty() ? QStringLiteral(",") : marque);
}

void ecrireLigneEdition(PageRapport& page)
{
    page.ecrire(QStringLiteral("<font face='Arial' size=1> ") + Traduire(QStringLiteral("Edité le ")) + QLatin1Char(' ')
                + shortDateText(Clock::today()) + QLatin1Char(' ') + Traduire(QStringLiteral(" depuis")) + QLatin1Char(' ')
                + texteHtml(detail::titreFenetre()) + QLatin1Char(' ') + Traduire(QStringLiteral("par ")) + QLatin1Char(' ')
                + texteHtml(detail::utilisateurCourant()) + QStringLiteral("</FONT></html>"));
}

const QString kOuvertureLigne = QStringLiteral(
    "\r\n<tr BGCOLOR=#FFFFFF onMouseOver=\"this.bgColor='#FFEEDD';\" onMouseOut=\"this.bgColor='#FFFFFF';\">");

}

namespace {

// How a column of the result is written, from its name.
Genre genreColonne(const QString& nom)
{
    const QString bas = nom.toLower();
    if (bas.contains(QLatin1String("phone")) || bas.contains(QLatin1String("fax")))
        return Genre::Telephone;
    if (nom.toUpper() == QLatin1String("RAISONSOCIALE"))
        return Genre::Lien;
    if (bas.contains(QLatin1String("rupture")))
        return Genre::Rupture;
    if (estColonneMonetaire(nom))
        return Genre::Montant;
    return Genre::Texte;
}

void ecrireCellule(PageRapport& page, Genre genre, const QVariant& v)
{
    switch (genre) {
    case Genre::Telephone:
        page.ecrire(QStringLiteral("<td><FONT SIZE=2>") + texteHtml(FormaterTelephone(texteValeur(v), 5))
                    + QStringLiteral("</td>"));
        break;
    case Genre::Lien: {
        const QString t = texteValeur(v);
        // The same text is encoded twice: percent-encoded for the link target, HTML-escaped for
        // the visible name.
        page.ecrire(QStringLiteral("<td><FONT SIZE=2><A Href='#")
                    + QString::fromLatin1(QUrl::toPercentEncoding(t)) + QStringLiteral("'>") + texteHtml(t)
                    + QStringLiteral("</A></td>"));
        break;
    }
    case Genre::Rupture:
        // The value is left out here since a grouping first column shows it in the heading row;
        // the empty cell keeps the other columns aligned.
        page.ecrire(u"<td></td>");
        break;
    case Genre::Montant:
        // The null test is needed because a null converts to 0 and would be written as a zero
        // amount.
        page.ecrire(QStringLiteral("<td align=right><FONT SIZE=2>") + (v.isNull() ? QString() : montantTexte(v))
                    + QStringLiteral("</td>"));
        break;
    case Genre::Texte:
        page.ecrire(QStringLiteral("<td><FONT SIZE=2>") + texteHtmlLignes(texteValeur(v)) + QStringLiteral("</td>"));
        break;
    }
}

// A value added to its column's total: amounts to the cent, whole numbers as they are; an
// overflowing total is shown empty. `plusGrand` is the largest value, the chart's scale.
void ajouterAuTotal(Somme& s, bool courte, const QVariant& v, qint64& plusGrand)
{
    qint64 ajout = 0;
    qint64 entier = 0;
    if (s.montant && v.canConvert<double>()) {
        ajout = centimes(v);
        entier = arrondiPair(v.toDouble());
    } else if (!s.montant && !courte && estEntier(v)) {
        ajout = entier = v.toLongLong();
    } else {
        return;
    }
    // The builtin stores the wrapped sum even when it overflows, so valeur means nothing once
    // deborde is set; the flag is never cleared and stops further additions.
    if (!s.deborde && __builtin_add_overflow(s.valeur, ajout, &s.valeur))
        s.deborde = true;
    plusGrand = std::max(plusGrand, entier);
}

// The values of the chart's two columns, kept only while a chart may follow.
struct PointGraphique {
    QString libelle;
    QVariant valeur;
};

// A result of two columns and fewer than 50 rows is also drawn as bars, each with its share
// of the total.
void ecrireGraphique(PageRapport& page, const QString& nomLibelle, const Somme& valeurs, qint64 plusGrand,
                     const std::vector<PointGraphique>& points)
{
    page.ecrire(u"<html><font face=arial color=#606060>");
    page.ecrire(u"<table cellspacing=5 bgcolor=#f0f0f0>");
    page.ecrire(QStringLiteral("<tr><td><b>") + texteHtml(nomLibelle) + QStringLiteral("</b></td><td><b>Valeur</b></td></tr>"));
    // Uses the exact sum in units, not entier(), so the shares are not distorted by rounding the
    // total.
    const double total2 = valeurs.montant ? valeurs.valeur / 100.0 : double(valeurs.valeur);
    for (const PointGraphique& p : points) {
        const double v = p.valeur.isNull() ? 0.0 : p.valeur.toDouble();
        // Scales the bar to 50 steps of the largest value, and the loop below writes n + 1 dots.
        // With 30 against a largest of 120, 12.5 is floored to 12 and gives 13 dots; zero still
        // gives one dot, a negative value none. The test on plusGrand avoids dividing by zero.
        const qint64 n = plusGrand == 0 ? 0 : qint64(std::floor(v / double(plusGrand) * 50.0));
        page.ecrire(QStringLiteral("<tr><td >") + texteHtml(p.libelle)
                    + (arrondiPair(v) == plusGrand
                           ? QStringLiteral("</td><td><span style=\"color:#ee6060;background:#ee6060;\">")
                           : QStringLiteral("</td><td><span style=\"color:#60ee60;background:#60ee60;\">")));
        for (qint64 k = 0; k <= n; ++k)
            page.ecrire(u".");
        // The share is floored: 30 out of 200 shows 15, and 1 out of 3 shows 33, so the shares may
        // add up to less than 100. It is left out when the total is zero or has overflowed.
        page.ecrire(total2 != 0.0 && !valeurs.deborde
                        ? QStringLiteral("</span><small>&nbsp;(") + QString::number(qint64(std::floor(v * 100.0 / total2)))
                              + QStringLiteral("%)</small>")
                        : QStringLiteral("</span>"));
        page.ecrire(u"</td></tr>");
    }
    page.ecrire(u"</table>");
    page.ecrire(u"</html>");
}

}

// Takes the turn, runs the statement, then writes heading, rows, totals, count and perhaps a chart
// in one pass over the recordset. While writing, it notes file positions in res.plan, which lets
// the caller find the table, its rows and group headings in the finished page. A failed query
// still gives a page, holding just the error text.
ResultatRequete imprimerRequeteSur(const QString& titreDemande, const QString& requete, Database connexion)
{
    ResultatRequete res;
    const QString titre = Traduire(titreDemande);
    detail::TourDePage tour;
    PageRapport page;
    // Tried before the query runs, so that a page file that cannot be deleted is reported at once.
    if (QFile::exists(page.chemin()) && !QFile::remove(page.chemin())) {
        AfficherMessage(kMessagePageImpossible, 0);
        return res;
    }

    QString sql = requete;
    const QString service = state().MonService;
    // The statement is rewritten before it is run, so rows, totals and count all come from the
    // restricted result. With an empty MonService it runs as given.
    if (!service.isEmpty())
        sql = restreindreSocietes(sql, conditionProprietaire(detail::utilisateurCourant(), service));

    Database db = connexion ? connexion : OuvrirBase();
    Recordset rs;
    if (db) {
        // Clears any earlier error on a connection that may be shared with the caller, so the
        // description read below belongs to this statement.
        db.clearError();
        rs = db.openRecordset(sql, {}, ReadOnly);
        if (!rs.isOpen())
            res.errorText = db.lastError().description;
    } else {
        res.errorText = QStringLiteral("Base de données inaccessible");
    }
    res.ok = rs.isOpen();
    page.ouvrir();

    if (res.ok) {
        const int nb = rs.fieldCount();
        std::vector<Genre> genres(nb);
        std::vector<Somme> sommes(nb);
        std::vector<QString> noms(nb);
        std::vector<bool> courtes(nb);
        for (int c = 0; c < nb; ++c) {
            noms[c] = rs.fieldName(c);
            courtes[c] = estColonneCourte(rs.fieldType(c));
            genres[c] = genreColonne(noms[c]);
            sommes[c].montant = estColonneMonetaire(noms[c]);
        }
        // Only the first column can start groups, whatever other columns have "rupture" in their
        // name.
        const bool rupture = nb > 0 && noms[0].toLower().contains(QLatin1String("rupture"));
        const bool filtreActions = titre.contains(QLatin1String("Nombre d'actions"));
        const QStringList actionsChoisies = state().field(kListeActionsStats).toStringList();

        page.ecrire(QStringLiteral("<html><body>\r\n<font face='Arial' size=5><b>") + titre + QStringLiteral("</b><hr>"));
        res.plan.debutTableau = page.position();
        page.ecrire(u"<table bgcolor=#D0D0D0 cellpadding=0 cellspacing=1>");
        page.ecrire(u"<tr BGCOLOR=#EEEEEE>");
        for (int c = 0; c < nb; ++c)
            page.ecrire(QStringLiteral("<td><FONT SIZE=2><b>") + texteHtml(libelleColonne(noms[c])) + QStringLiteral("</td>"));
        page.ecrire(u"</tr>");

        qint64 plusGrand = 0;
        QString groupe;
        std::vector<PointGraphique> points;
        for (; !rs.Eof(); rs.MoveNext()) {
            // Noted for each record, even one the action filter leaves empty, so an index in
            // debutsLignes is always the record's number.
            res.plan.debutsLignes.push_back(page.position());
            page.ecrire(kOuvertureLigne);
            bool montre = true;
            if (filtreActions) {
                const int i = rs.fieldIndex(QStringLiteral("Detail"));
                // A result without a Detail column gives an empty text to classify instead of
                // reading field -1.
                const QString type = TypeActionDepuisTexte(i >= 0 ? rs.text(i) : QString());
                montre = actionsChoisies.contains(type);
            }
            if (montre) {
                if (rupture) {
                    const QVariant v = rs.value(0);
                    const QString t = texteValeur(v);
                    // A heading is written when the text changes from the last one shown, so the
                    // statement has to sort by this column: A, B, A gives three headings. A null
                    // neither writes a heading nor resets groupe, so A, null, A gives one.
                    if (!v.isNull() && t != groupe) {
                        page.ecrire(QStringLiteral("<td colspan='") + QString::number(nb)
                                    + QStringLiteral("' style=\"BORDER-BOTTOM: grey 1pt solid;\"><FONT SIZE=2 color=#606060><br>&nbsp;")
                                    + texteHtml(t.toUpper()) + QStringLiteral("</td></tr>"));
                        // Records the number of the group's first record and where the heading
                        // starts and ends. The row opened before the heading was used up by it, so
                        // another is opened for the record itself.
                        res.plan.groupes.push_back({res.enregistrements, res.plan.debutsLignes.back(), page.position()});
                        page.ecrire(kOuvertureLigne);
                        groupe = t;
                    }
                }
                for (int c = 0; c < nb; ++c) {
                    const QVariant v = rs.value(c);
                    ecrireCellule(page, genres[c], v);
                    if (v.isNull() || c >= kColonnesTotalisees)
                        continue;
                    ajouterAuTotal(sommes[c], courtes[c], v, plusGrand);
                }
            }
            page.ecrire(u"</tr>");
            // The final number of rows is not known yet, so points are collected for up to 50
            // records and the chart is decided after the loop. A value that is not summed is
            // stored as null and drawn as zero, which keeps the bars in line with the total.
            if (nb == 2 && res.enregistrements < 50)
                points.push_back({texteValeur(rs.value(0)),
                                  (sommes[1].montant || (!courtes[1] && estEntier(rs.value(1)))) ? rs.value(1) : QVariant()});
            ++res.enregistrements;
        }
        res.plan.finLignes = page.position();
        for (int c = 0; c < nb; ++c)
            page.ecrire(u"<td><FONT SIZE=2><hr></td>");
        page.ecrire(u"</tr>");
        for (int c = 0; c < nb && c < kColonnesTotalisees; ++c) {
            // An overflowed sum is turned into 0, and the test below leaves the cell empty for 0
            // and for negative totals alike.
            const qint64 total = sommes[c].deborde ? 0 : sommes[c].entier();
            page.ecrire(total > 0 ? QStringLiteral("<td align=right><FONT SIZE=2><b>") + QString::number(total)
                                        + QStringLiteral("</b></td>")
                                  : QStringLiteral("<td><FONT SIZE=2></td>"));
        }
        page.ecrire(u"</tr></table>");
        page.ecrire(QStringLiteral("<font face='Arial' size=2>Nombre d'occurrences : ") + QString::number(res.enregistrements)
                    + QStringLiteral("</font><br><hr>\r\n"));

        // A chart needs at least two rows to compare; 49 is the highest count drawn, so points
        // always holds every row by then.
        if (nb == 2 && res.enregistrements > 1 && res.enregistrements < 50) {
            ecrireGraphique(page, noms[0], sommes[1], plusGrand, points);
        }
        ecrireLigneEdition(page);
    }
    page.ecrire(QStringLiteral("<br>") + texteHtml(res.errorText));
    page.fermer();
    // Such a page is written and closed but not loaded, and chargee is not set; the turn is given
    // back when tour is destroyed.
    if (titre.toUpper().contains(QLatin1String("REPORTING")))
        return res;
    res.chargee = detail::afficherPage(page.chemin(), tour);
    if (!res.chargee)
        AfficherMessage(kMessagePageImpossible, 0);
    return res;
}

void ImprimerRequete(const QString& titre, const QString& requete)
{
    // The empty Database makes the call open the base itself; the result is dropped since messages
    // have already been shown.
    imprimerRequeteSur(titre, requete, Database());
}

}
