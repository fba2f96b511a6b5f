/*
 * Keeps a working selection of candidates as an SQL where clause in FiltreGraphe, counts it by
 * age, education level and sex, and builds the bars of one dictionary family from the word index.
 * CalculerGraphes fills the counts for the current filter, CalculerTermes fills termes, and the
 * click methods use those results to narrow the filter and update NbRes. A term click recomputes
 * the counts itself; the age, sex and level clicks derive NbRes from the counts already held, so
 * CalculerGraphes has to run before them. Reinitialiser drops the filter and returns to
 * NbContacts.
 */
#include "candidates/list/GraphesCV.h"

#include "cvanalysis/NormaliserTermes.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/TextForms.h"

#include <QDir>
#include <cmath>

namespace orv {

namespace {

// Year-month-day order keeps an Access # literal independent of regional settings, where
// 03/04/2000 could be read two ways.
QString dateAccess(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Bar b holds the ages 5 × (b + 3) to 5 × (b + 4) - 1 in years completed today, the years the
// CV search counts: 15 to 19 for the first bar, 55 to 59 for the last.
int premierAge(int b) { return 5 * (b + 3); }
int dernierAge(int b) { return 5 * (b + 4) - 1; }

// The bar's birth dates as a condition on DateNaissance (the name the other clicks look for).
QString clauseAge(int b, const QDate& jour)
{
    const BornesNaissance n = bornesNaissance(premierAge(b), dernierAge(b), jour);
    // The lower date is included and the upper one excluded. The blank at each end lets a caller
    // put "where" or "and" directly before the clause and another condition directly after it.
    return QStringLiteral(" DateNaissance >= #") + dateAccess(*n.depuis) + QStringLiteral("# and DateNaissance < #")
           + dateAccess(*n.avant) + QStringLiteral("# ");
}

// Counts blank-separated parts and skips empty ones, so the trailing blank of "12 45 " adds
// nothing and the result is 2.
qint32 nombreNumeros(const QString& texte)
{
    return qint32(QStringView(texte).split(u' ', Qt::SkipEmptyParts).size());
}

}

GraphesCV::GraphesCV() : base_([] { return OuvrirBase(); })
{
    for (int b = 0; b < 9; ++b)
        LibAge[b] = QString::number(premierAge(b)) + QStringLiteral(" à ") + QString::number(dernierAge(b));
}

QString GraphesCV::cheminExport()
{
    // A new file each time: an earlier export still open in a spreadsheet is left as it is.
    return platform::unusedFilePath(platform::privateTempFolder(), QStringLiteral("GraphOrv5.csv"));
}

// Turns the filter into a continuation of a query that already has its own where: " where Num in
// (4) " becomes " And Num in (4) ". An empty filter stays empty. The match is case-sensitive, so
// the filter must be written with a lower-case "where".
QString GraphesCV::filtreEt() const
{
    QString f = FiltreGraphe;
    return f.replace(QLatin1String("where"), QLatin1String("And"));
}

// NbRes is kept as display text; blank or non-numeric text reads as 0.
qint32 GraphesCV::nbRes() const { return qint32(std::floor(NbRes.trimmed().toDouble())); }

// A query that yields no value counts as 0, so callers cannot tell a failure from an empty result.
qint32 GraphesCV::compter(Database& db, const QString& sql)
{
    const QVariant v = db.scalar(sql);
    return v.isValid() ? qint32(v.toLongLong()) : 0;
}

QList<QPair<QString, QStringList>> GraphesCV::ChargerFamilles()
{
    QList<QPair<QString, QStringList>> out;
    Database db = base_();
    if (!db)
        return out;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select distinct Activite,Famille from Referentiel where Champ in('Expériences','Formations',"
                       "'Etudes','Fonction','Langues','Compétences','Divers') order by Activite,Famille"),
        {}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QString activite = rs.text(0), famille = rs.text(1);
        // The query sorts by Activite first, so the rows of one activity are adjacent and
        // comparing with the last entry is enough to group them.
        if (out.isEmpty() || out.last().first != activite)
            out.append({activite, {}});
        out.last().second << famille;
    }
    return out;
}

void GraphesCV::CalculerGraphes()
{
    Database db = base_();
    if (!db)
        return;
    const QDate d = Clock::today();
    const QString f = filtreEt();
    // The total covers the nine bars only: candidates under 15, over 59 or without a birth date
    // are not in it.
    TotalAges = 0;
    for (int b = 0; b < 9; ++b) {
        ages[b] = compter(db, QStringLiteral("Select count(*) as Nb from CV where") + clauseAge(b, d) + f);
        TotalAges += ages[b];
    }
    // The grouped query returns no row for a level nobody has, so the old counts must be cleared
    // first.
    for (qint32& n : niveaux)
        n = 0;
    Recordset rs = db.openRecordset(QStringLiteral("Select count(*) as Nb,NiveauBac from CV ") + FiltreGraphe
                                        + QStringLiteral(" Group by NiveauBac order by NiveauBac "),
                                    {}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        if (rs.isNull(QStringLiteral("NiveauBac")))
            continue;
        const int n = rs.toInt(QStringLiteral("NiveauBac"));
        // Levels outside 0 to 5 have no bar and are left out, as are null levels above.
        if (n >= 0 && n < 6)
            niveaux[n] = qint32(rs.toLong(QStringLiteral("Nb")));
    }
    rs.Close();
    femmes = compter(db, QStringLiteral("Select count(*) as nb from CV where Sexe = 'F'") + f);
    hommes = compter(db, QStringLiteral("Select count(*) as nb from CV where (Sexe = 'M' or Sexe = 'H') ") + f);
    const qint64 total = qint64(hommes) + femmes;
    // With 30 men and 10 women the angle is 10 / 40 × 360 = 90 degrees. The test on hommes also
    // keeps an empty selection from dividing by zero.
    angle = hommes > 0 ? double(femmes) / double(total) * 360.0 : 0.0;
    if (total > 0) {
        // By default nearbyint rounds halves to the even number: 1 man and 7 women give 12.5 and
        // 87.5, shown as 12% and 88%, which still add up to 100. With nobody counted, the previous
        // labels stay.
        LibSex[0] = QStringLiteral("Hommes ") + QString::number(qint64(std::nearbyint(double(hommes) / total * 100)))
                    + QLatin1Char('%');
        LibSex[1] = QStringLiteral("Femmes ") + QString::number(qint64(std::nearbyint(double(femmes) / total * 100)))
                    + QLatin1Char('%');
    }
    // Only a zero NbContacts is filled, so the first non-zero total is kept as the reference and
    // later filtered calculations do not overwrite it.
    if (NbContacts.trimmed().toDouble() == 0)
        NbContacts = QString::number(total);
    if (NbRes.trimmed().toDouble() == 0)
        NbRes = NbContacts;
}

void GraphesCV::CalculerTermes(const QString& activite, const QString& famille, qint64 nbTotalCV)
{
    // The heading row is set before the base is opened, so an export after a failure still has its
    // heading.
    TexteCSV = QStringLiteral("Données;Nombre de CV\r\n");
    termes.clear();
    NbBarres = 0;
    plusGrand = 0;
    Titregraph = NomPropre(activite) + QStringLiteral(", ") + famille;
    Database db = base_();
    if (!db)
        return;
    Recordset dico = db.openRecordset(
        QStringLiteral("Select Terme, synonymes from Referentiel where Famille = ? and Activite = ?"),
        {famille, activite}, ReadOnly);
    if (!dico.isOpen())
        return;
    if (nbTotalCV > 30000) {
        // One grouped count of the index; the numbers are read when a bar is clicked.
        QStringList marques;
        // One parameter per term: three terms give "?,?,?" and three values in the same order. An
        // empty family returns before the query, since SQL takes no empty list.
        QVariantList valeurs;
        for (; !dico.Eof(); dico.MoveNext()) {
            marques << QStringLiteral("?");
            valeurs << dico.text(0);
        }
        dico.Close();
        if (valeurs.isEmpty())
            return;
        Recordset rs = db.openRecordset(QStringLiteral("Select count(*) as Nb, Mot from Lexique where Mot in (")
                                            + marques.join(QLatin1Char(',')) + QStringLiteral(") group by Mot"),
                                        valeurs, ReadOnly);
        if (!rs.isOpen())
            return;
        for (; !rs.Eof(); rs.MoveNext()) {
            if (termes.size() < 37) {
                TermeGraphe t;
                t.terme = t.mot = rs.text(QStringLiteral("Mot"));
                t.compte = qint32(rs.toLong(QStringLiteral("Nb")));
                plusGrand = qMax(plusGrand, t.compte);
                termes << t;
            }
            ++NbBarres;
        }
    } else {
        for (; !dico.Eof(); dico.MoveNext()) {
            const QString terme = dico.text(0);
            QString t = NormaliserTermes(terme, false);
            // A term of several words is looked up through its first synonym: with "abc,def" in
            // synonymes, "abc" is normalised and searched. Without a synonym the whole phrase is
            // searched as it is.
            if (t.contains(QLatin1Char(' '))) {
                const QString syn = dico.text(1).split(QLatin1Char(',')).value(0);
                if (!syn.isEmpty())
                    t = NormaliserTermes(syn, false);
            }
            if (t.isEmpty())
                continue;
            Recordset lex = db.openRecordset(QStringLiteral("Select NumCV from Lexique where Mot = ?"), {t}, ReadOnly);
            // A term absent from the index gets no bar and does not count in NbBarres.
            if (!lex.isOpen() || lex.Eof())
                continue;
            TermeGraphe g;
            g.terme = terme;
            g.mot = t;
            for (; !lex.Eof(); lex.MoveNext())
                g.numeros += lex.text(0) + QLatin1Char(' ');
            g.compte = nombreNumeros(g.numeros);
            // Taken before the limit of 37, so on this path a term that is not kept can still set
            // the scale.
            plusGrand = qMax(plusGrand, g.compte);
            if (termes.size() < 37) {
                termes << g;
                TexteCSV += terme + QLatin1Char(';') + QString::number(g.compte) + QStringLiteral("\r\n");
            }
            ++NbBarres;
        }
    }
    // Up to 37 terms are kept in termes, but NbBarres never goes beyond 34.
    NbBarres = qMin(NbBarres, 34);
    // A chart without counts gets 1, a value that can be divided by.
    if (plusGrand == 0)
        plusGrand = 1;
}

void GraphesCV::AjouterCritere(const QString& texte, bool garder)
{
    if (!garder)
        ListeCriteres.clear();
    ListeCriteres << texte;
}

// Narrows to the candidates of bar s. With the modifier and an existing filter the condition is
// added; otherwise it replaces the filter. Numbers read for a large-base bar stay in the bar, so
// the next click does not query again.
bool GraphesCV::clicTerme(int s, bool modificateur, QString* motsEnGras)
{
    if (s < 0 || s >= termes.size())
        return false;
    TermeGraphe& t = termes[s];
    if (t.numeros.isEmpty() && !t.mot.isEmpty()) {
        // A large-base bar keeps no numbers: they are read now.
        Database db = base_();
        Recordset lex = db ? db.openRecordset(QStringLiteral("Select NumCV from Lexique where Mot = ?"), {t.mot}, ReadOnly)
                           : Recordset();
        for (; lex.isOpen() && !lex.Eof(); lex.MoveNext())
            t.numeros += lex.text(0) + QLatin1Char(' ');
    }
    QString liste = t.numeros.trimmed();
    // A doubled blank would become an empty item between two commas in the SQL list.
    liste.replace(QLatin1String("  "), QLatin1String(" "));
    liste = liste.left(2000);
    // A cut in the middle of a number would select another candidate.
    if (liste.size() == 2000 && t.numeros.trimmed().size() > 2000 && t.numeros.trimmed().at(2000) != u' ') {
        const qsizetype blanc = liste.lastIndexOf(QLatin1Char(' '));
        liste = blanc > 0 ? liste.left(blanc) : liste;
    }
    // SQL refuses an empty list, so -1 takes its place when the bar has no numbers.
    const QString L = liste.isEmpty() ? QStringLiteral("-1") : liste.replace(QLatin1Char(' '), QLatin1Char(','));
    if (modificateur && !FiltreGraphe.isEmpty()) {
        FiltreGraphe += QStringLiteral(" and Num in (") + L + QStringLiteral(") ");
    } else {
        FiltreGraphe = QStringLiteral(" where Num in (") + L + QStringLiteral(") ");
        NbResGris = false;
    }
    NbRes = QString::number(nombreNumeros(t.numeros));
    AjouterCritere(t.terme, modificateur);
    // Runs after the filter is final, so that the charts show the new selection. It does not touch
    // termes, so the reference t stays valid.
    CalculerGraphes();
    if (motsEnGras)
        *motsEnGras = t.terme;
    return true;
}

// Narrows to one age bar. A selection of two candidates or fewer is not narrowed further.
bool GraphesCV::clicAge(int b)
{
    if (b < 0 || b > 8 || nbRes() <= 2)
        return false;
    const QString clause = clauseAge(b, Clock::today());
    if (FiltreGraphe.isEmpty()) {
        FiltreGraphe = QStringLiteral(" where") + clause;
        NbRes = QString::number(ages[b]);
    } else {
        FiltreGraphe += QStringLiteral(" and") + clause;
        // The bar's count is used directly unless a sex or level condition is present. The search
        // is case-sensitive and relies on the lower-case "sexe" that clicSexe writes.
        if (!FiltreGraphe.contains(QLatin1String("sexe")) && !FiltreGraphe.contains(QLatin1String("NiveauBac"))) {
            NbRes = QString::number(ages[b]);
        } else if (TotalAges > 0) {
            // An estimate by proportion, marked by NbResGris: 200 results with 30 of 120 in the
            // bar give 50.
            NbRes = QString::number(qint64(std::floor(double(nbRes()) * ages[b] / TotalAges)));
            NbResGris = true;
        }
    }
    AjouterCritere(QStringLiteral("AGE : ") + LibAge[b], true);
    return true;
}

// k is 1 for women and 0 for men. The count is direct until a level or age condition is in the
// filter, then proportional.
bool GraphesCV::clicSexe(int k)
{
    if (k < 0 || k > 1 || nbRes() <= 2)
        return false;
    const qint32 compte = k == 1 ? femmes : hommes;
    if (!FiltreGraphe.contains(QLatin1String("NiveauBac")) && !FiltreGraphe.contains(QLatin1String("DateNaissance"))) {
        NbRes = QString::number(compte);
    } else if (qint64(hommes) + femmes > 0) {
        // With 90 results, 40 men and 20 women, a click on the women gives 90 × 20 / 60 = 30.
        NbRes = QString::number(qint64(std::floor(double(nbRes()) * compte / (double(hommes) + femmes))));
        NbResGris = true;
    }
    FiltreGraphe = FiltreGraphe.isEmpty() ? QStringLiteral(" where sexe = 'M'") : FiltreGraphe + QStringLiteral(" and sexe = 'M'");
    if (k == 1)
        FiltreGraphe.replace(QLatin1String("'M'"), QLatin1String("'F'"));
    AjouterCritere(k == 1 ? QStringLiteral("Sexe : Femme") : QStringLiteral("Sexe : Homme"), true);
    return true;
}

bool GraphesCV::clicNiveau(int n)
{
    if (n < 0 || n > 5 || nbRes() <= 2)
        return false;
    if (FiltreGraphe.isEmpty()) {
        FiltreGraphe = QStringLiteral(" where NiveauBac = ") + QString::number(n);
        NbRes = QString::number(niveaux[n]);
    } else {
        FiltreGraphe += QStringLiteral(" and NiveauBac = ") + QString::number(n);
        qint64 somme = 0;
        for (qint32 x : niveaux)
            somme += x;
        if (somme > 0) {
            // Rounded down: 50 results with 7 of 30 at this level give 11.
            NbRes = QString::number(qint64(std::floor(double(nbRes()) * niveaux[n] / somme)));
            NbResGris = true;
        }
    }
    AjouterCritere(QStringLiteral("Niveau d'étude : Bac +") + QString::number(n), true);
    return true;
}

// The filter is cleared before the counts are taken, so they cover the whole base. Quick mode
// skips the queries and leaves the old counts in place.
void GraphesCV::Reinitialiser(bool modeRapide)
{
    ListeCriteres.clear();
    FiltreGraphe.clear();
    NbResGris = false;
    if (!modeRapide)
        CalculerGraphes();
    // Comes last because CalculerGraphes may have just filled NbContacts.
    NbRes = NbContacts;
}

bool GraphesCV::exporter(const QString& chemin) const { return EcrireFichier(chemin, TexteCSV, 0); }

}
