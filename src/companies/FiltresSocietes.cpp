/*
 * Turns a menu choice or the boxes of the filter dialog into SQL text, stores it in
 * Principale.Filtre, then has the list or the campaign window refreshed. Menu choices pass from
 * MenuFiltre_Click to filtrePredefini, which returns a clause beginning with " where "; dialog
 * boxes pass from Appliquer to construireCondition, which returns the body alone, so the field can
 * hold either form. The lists of regions, columns and operators are built once and shared, and a
 * selected region is known only by its position. The filter is stored before the view or campaign
 * call, which receives no filter as an argument.
 */
#include "companies/FiltresSocietes.h"

#include "companies/ListeSocietes.h"
#include "database/ColonnesSociete.h"
#include "database/ColonnesTable.h"
#include "database/FilterLiteral.h"
#include "database/SqlDate.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/RegionsFrance.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv {

namespace filtres_soc {

// The position of a caption is the index filtrePredefini switches on, with the empty texts at 3
// and 7. Inserting or moving a caption means renumbering the cases there.
QStringList captions()
{
    return {QStringLiteral("Prospects de moins de 30 jours"),
            QStringLiteral("Prospects de plus de 30 jours"),
            QStringLiteral("Propositions commerciales en attente émises dans les 60 jours"),
            QString(),
            QStringLiteral("Clients de moins de 30 jours"),
            QStringLiteral("Date anniversaire annuelle client dans moins de 30 jours"),
            QStringLiteral("Clients en créance"),
            QString(),
            QStringLiteral("Messages reçus depuis 5 jours"),
            QStringLiteral("Appels téléphoniques reçus depuis 5 jours"),
            QStringLiteral("Actions programmées pour les 5 prochains jours")};
}

// The current day comes from the database clock, except in case 5, which works from `aujourdhui`.
// The dialects differ in day arithmetic: INTERVAL for MySQL, a plain number of days otherwise.
QString filtrePredefini(int index, bool mysql, const QDate& aujourdhui)
{
    switch (index) {
    case 0:
        return mysql ? QStringLiteral(" where DateCreation <= curdate() and DateCreation >= curdate() - INTERVAL 30 DAY "
                                      "and Categorie <> 'CANDIDATS' ")
                     : QStringLiteral(" where DateCreation <= now and DateCreation >= Now() - 30 and Categorie <> "
                                      "'CANDIDATS' ");
    // On MySQL a company dated exactly 30 days back at midnight meets both this test and that of
    // case 0, since each includes its bound.
    case 1:
        return mysql ? QStringLiteral(" where DateCreation <= curdate() - INTERVAL 30 DAY and Categorie <> 'CANDIDATS' ")
                     : QStringLiteral(" where DateCreation <= Now() - 30 and Categorie <> 'CANDIDATS' ");
    case 2:
        return QStringLiteral(" where Num in (select distinct(NumSoc) from Finance where (TypeDocument = 'Bon de "
                              "commande' or  TypeDocument = 'Devis' or  TypeDocument = 'Proposition commerciale') and "
                              "Etat = '' and DateCreation > ")
               + (mysql ? QStringLiteral("curdate() - INTERVAL 60 DAY) ") : QStringLiteral("Now() - 60) "));
    case 4:
        return mysql ? QStringLiteral(" where  DateClient <= curdate() and DateClient >= curdate() - INTERVAL 30 DAY and "
                                      "Categorie <> 'CANDIDATS' ")
                     : QStringLiteral(" where  DateClient <= now and DateClient >= Now() - 30 and Categorie <> "
                                      "'CANDIDATS' ");
    // The year is not compared, so an anniversary of any year counts. On 10 March, 30 days later
    // is 9 April: m is 3, d is 10 and m30 is 4, which selects 10 to 31 March and 1 to 10 April. On
    // 1 January both months are 1 and the whole of January is selected.
    case 5: {
        const QString m = QString::number(aujourdhui.month());
        const QString d = QString::number(aujourdhui.day());
        const QString m30 = QString::number(aujourdhui.addDays(30).month());
        return QStringLiteral(" where ((month(DateClient) = ") + m + QStringLiteral(" and day(DateClient) >= ") + d
               + QStringLiteral(") or (month(DateClient) = ") + m30 + QStringLiteral(" and day(DateClient) <= ") + d
               + QStringLiteral(")) and Categorie like '*CLIENT*' ");
    }
    // An invoice entered through ValiderFinance starts with MontantRegle at 0, so one with a
    // positive total puts its company here at once. A null in either amount makes the comparison
    // fail and leaves the invoice out.
    case 6:
        return QStringLiteral(" where Categorie <> 'CANDIDATS' and Num in (select distinct(NumSoc) from Finance where "
                              "TypeDocument = 'Facture' and MontantRegle < TotalTTC) ");
    case 8:
        return QStringLiteral(" where Categorie <> 'CANDIDATS' and Num in (select distinct(NumSoc) from Messages where "
                              "DateHeure > ")
               + (mysql ? QStringLiteral("curdate() - INTERVAL 5 DAY) ") : QStringLiteral("Now() - 5) "));
    case 9:
        return QStringLiteral(" where Categorie <> 'CANDIDATS' and Num in (select distinct(NumSoc) from Evenements "
                              "where DateEvenement > ")
               + (mysql ? QStringLiteral("curdate() - INTERVAL 5 DAY") : QStringLiteral("Now() - 5"))
               + QStringLiteral(" and Detail like '*appel*') ");
    // An action counts as planned when its date is later than its own creation. Events stored with
    // the same instant in both columns, as ValiderFinance does, stay out.
    case 10:
        return QStringLiteral(" where Categorie <> 'CANDIDATS' and Num in (select distinct(NumSoc) from Evenements "
                              "where DateEvenement > DateCreationEvt and ")
               + (mysql ? QStringLiteral("DateEvenement >= curdate() and DateEvenement <= curdate() + INTERVAL 5 DAY)")
                        : QStringLiteral("DateEvenement >= now and DateEvenement <= now +5)"));
    // Separators and unknown indexes give an empty text, which MenuFiltre_Click takes as "do
    // nothing".
    default:
        return QString();
    }
}

// construireCondition copies a name from this list into the SQL, never the text typed in the box,
// so the list also decides what the advanced row can query.
const QStringList& colonnesAvancees()
{
    static const QStringList c = [] {
        QStringList l;
        for (const societe::Colonne* col : colonnes::placees(societe::colonnes(), &societe::Colonne::recherche))
            l << QString::fromLatin1(col->nom);
        return l;
    }();
    return c;
}

const QStringList& operateursAvances()
{
    // Kept in lower case because construireCondition lowers the typed operator before looking it
    // up here: "LIKE" is found as "like".
    static const QStringList o = {QStringLiteral("="),    QStringLiteral(">"),    QStringLiteral("<"),
                                  QStringLiteral("<>"),   QStringLiteral("like"), QStringLiteral("not like")};
    return o;
}

// CriteresFiltre::Regions holds positions in this list, and the separator takes one too. Changing
// the order changes the meaning of a selection already made.
const QList<Region>& regions()
{
    // The French regions, a separator, then the countries.
    static const QList<Region> r = [] {
        QList<Region> out;
        bool separe = false;
        for (const RegionFrance& region : regionsFrance()) {
            // The blank item goes in once, before the first country, which relies on
            // regionsFrance() giving the regions first.
            if (region.pays && !separe) {
                out.append(Region{});
                separe = true;
            }
            out.append({nomRegion(region), codesRegion(region)});
        }
        return out;
    }();
    return r;
}

}

void CriteresFiltre::reinitialiser()
{
    // Pointers let one loop clear the members in place. A box added to the struct stays filled
    // after a reset unless it is added here.
    for (QString* b : {&Utilisateur, &CA0, &CA1, &Effectif0, &Effectif1, &Free2, &Free3, &Free4, &Action, &DateDeb,
                       &DateFin, &Departement, &Pays, &Fonction, &Telephone, &Ville, &APE, &Categorie, &ChampAv,
                       &CondAv, &ValeurAv})
        b->clear();
    Regions.clear();
}

QString filtres_soc::nombreSql(double v)
{
    // Whole numbers take the integer path because the default double format turns 1200000 into
    // "1.2e+06". Below 1e15 a double holds each whole number exactly.
    if (v == static_cast<double>(static_cast<qint64>(v)) && std::abs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    // Fixed notation avoids an exponent and has a "." whatever the regional settings: 12.5 gives
    // "12.5000000000", then "12.5". Digits past the tenth decimal are rounded away.
    QString t = QString::number(v, 'f', 10);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    // When all ten decimals were zeros the loop stops at the point, which goes too: 0.00000000001
    // ends as "0". The point also shields the zeros of the whole part from the loop.
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

namespace {

QString contient(const QString& texte)
{
    return filterLiteral(QLatin1Char('*') + texte + QLatin1Char('*'));
}

QString valeurAvancee(const QString& champ, const QString& op, QString v, bool mysql)
{
    const bool like = op.contains(QStringLiteral("like"));
    // A pattern with its own star is kept, so "dup*" still means "begins with", while a bare "dup"
    // becomes "*dup*".
    if (like && !v.contains(QLatin1Char('*')))
        v = QLatin1Char('*') + v + QLatin1Char('*');
    // The value is typed by its column's kind.
    const societe::Colonne* col = societe::colonne(champ);
    // The kind counts only when the column found bears exactly this name; otherwise the value is
    // treated as text.
    const ColumnKind genre = col && champ == QLatin1String(col->nom) ? col->kind : ColumnKind::Text;
    // With like or not like, a number is compared as a text pattern, so it skips this conversion
    // and is quoted at the end.
    if (genre == ColumnKind::Integer && !like)
        return filtres_soc::nombreSql(valeurNombre(v));
    if (genre == ColumnKind::DateTime && !like && EstDate(v)) {
        if (!mysql)
            return QLatin1Char('#') + DateSQL(v) + QLatin1Char('#');
        // "5/3/2024" becomes the literal 2024-3-5: the parts are turned round but not padded with
        // zeros.
        const QStringList p = v.split(QLatin1Char('/'));
        if (p.size() == 3)
            return filterLiteral(p[2].trimmed() + QLatin1Char('-') + p[1].trimmed() + QLatin1Char('-') + p[0].trimmed());
        // Not written day/month/year: the date as the regional reading sees it.
        const QDateTime d = readRegionalDateTime(v);
        if (d.isValid())
            return filterLiteral(d.date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    // Text columns, patterns and date columns whose value EstDate refuses all end here as quoted
    // text.
    return filterLiteral(v);
}

// The companies of the events of the period whose text holds `action`: "-1" for none.
QString societesEvenements(Database& db, const QDate& debut, const QDate& fin, const QString& action)
{
    QStringList nums;
    if (db) {
        QString e = action;
        // An apostrophe becomes "?", the one-character wildcard that goes with "*": "l'appel" is
        // bound as "*l?appel*".
        e.replace(QLatin1Char('\''), QLatin1Char('?'));
        // The end is exclusive and set at midnight of the following day, so events at any hour of
        // the last day count: for 31 March the test is < 1 April 00:00.
        Recordset rs = db.openRecordset(
            QStringLiteral("select NumSoc from Evenements where DateEvenement < ? and DateEvenement >= ? and Detail "
                           "like ?"),
            {QDateTime(fin.addDays(1), QTime(0, 0)), QDateTime(debut, QTime(0, 0)),
             QLatin1Char('*') + e + QLatin1Char('*')},
            ReadOnly | ForwardOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            // The numbers are joined into SQL text later, so a value that does not read as an
            // integer is skipped. Repeated companies are harmless inside "in (...)".
            bool ok = false;
            const qint64 n = rs.text(0).trimmed().toLongLong(&ok);
            if (ok)
                nums << QString::number(n);
        }
        // A failed statement admits no company rather than rows of another query.
        if (rs.error().number)
            nums.clear();
    }
    // An empty "in ()" is not valid SQL, hence a number even when nothing matched or the base is
    // null.
    return nums.isEmpty() ? QStringLiteral("-1") : nums.join(QLatin1Char(','));
}

}

// Each filled box appends a piece that begins with a space and ends with "and"; the last "and" is
// cut off at the end. A new criterion must keep that shape or it will run into its neighbours.
ConditionFiltre construireCondition(CriteresFiltre& c, Database& db, bool mysql)
{
    ConditionFiltre r;
    QString& t = r.condition;
    // For headcount and turnover, a value of 0 or less means "no limit" and adds nothing.
    auto borne = [&](const QString& texte, const QString& debut) {
        const double v = valeurNombre(texte);
        if (v > 0)
            t += debut + filtres_soc::nombreSql(v) + QStringLiteral(" and");
    };
    // Here any text counts, so "0" is a real bound, unlike in borne.
    auto plage = [&](const QString& texte, const QString& debut) {
        if (!texte.isEmpty())
            t += debut + filtres_soc::nombreSql(valeurNombre(texte)) + QStringLiteral(" and");
    };
    if (!c.Utilisateur.isEmpty())
        t += QStringLiteral(" Proprietaire = ") + filterLiteral(c.Utilisateur) + QStringLiteral(" and");
    borne(c.Effectif0, QStringLiteral(" Effectif >= "));
    borne(c.Effectif1, QStringLiteral(" Effectif <= "));
    borne(c.CA0, QStringLiteral(" ca >= "));
    borne(c.CA1, QStringLiteral(" ca <= "));
    if (!c.APE.isEmpty())
        t += QStringLiteral(" APE = ") + filterLiteral(c.APE) + QStringLiteral(" and");
    if (!c.Categorie.isEmpty())
        t += QStringLiteral(" Categorie = ") + filterLiteral(c.Categorie) + QStringLiteral(" and");
    if (!c.Ville.isEmpty())
        t += QStringLiteral(" ville like ") + contient(c.Ville) + QStringLiteral(" and");
    if (!c.Departement.isEmpty())
        t += QStringLiteral(" left(cp,") + QString::number(c.Departement.size()) + QStringLiteral(") = ")
             + filterLiteral(c.Departement) + QStringLiteral(" and");
    if (!c.Telephone.isEmpty()) {
        // Up to two leading zeros go, so the search also finds numbers stored without them:
        // "0472001122" becomes "472001122". The length is checked on each pass, so "00123456"
        // loses one zero and stops at seven characters.
        for (int i = 0; i < 2; ++i)
            if (c.Telephone.size() > 7 && c.Telephone.startsWith(QLatin1Char('0')))
                c.Telephone.remove(0, 1);
        const QString& tel = c.Telephone;
        // A number typed with spaces is searched both as typed and without them, since stored
        // numbers may be written either way.
        if (tel.contains(QLatin1Char(' ')))
            t += QStringLiteral(" (telephone like ") + contient(tel) + QStringLiteral(" or telephone like ")
                 + contient(QString(tel).remove(QLatin1Char(' '))) + QStringLiteral(") and");
        else
            t += QStringLiteral(" telephone like ") + contient(tel) + QStringLiteral(" and");
    }
    const QString* libres[] = {&c.Free1, &c.Free2, &c.Free3, &c.Free4};
    for (int i = 0; i < 4; ++i)
        if (!libres[i]->isEmpty())
            t += QStringLiteral(" free") + QString::number(i + 1) + QStringLiteral(" like ") + contient(*libres[i])
                 + QStringLiteral(" and");
    if (!c.Pays.isEmpty())
        t += QStringLiteral(" pays = ") + filterLiteral(c.Pays) + QStringLiteral(" and");
    plage(c.Free5B, QStringLiteral(" Free5 >=  "));
    plage(c.Free5H, QStringLiteral(" Free5 <=  "));
    plage(c.Free6B, QStringLiteral(" Free6 >=  "));
    plage(c.Free6H, QStringLiteral(" Free6 <=  "));
    if (!c.Fonction.isEmpty()) {
        // Works on a copy, so the box keeps its accents and apostrophes, unlike the phone box
        // above.
        QString f = c.Fonction;
        f.replace(QLatin1Char('\''), QLatin1Char('?'));
        t += QStringLiteral(" fonction like ") + contient(SansAccents(f)) + QStringLiteral(" and");
    }
    QStringList codes;
    const QList<filtres_soc::Region>& regions = filtres_soc::regions();
    // Looping over the list rather than the selection ignores positions out of range and counts a
    // repeated one once. The separator has no codes and adds nothing. Only two-character codes can
    // match the left(cp,2) test below.
    for (int i = 0; i < regions.size(); ++i)
        if (c.Regions.contains(i))
            for (const QString& code : regions[i].codes)
                codes << filterLiteral(code);
    if (!codes.isEmpty())
        t += QStringLiteral(" left(cp,2) in(") + codes.join(QLatin1Char(',')) + QStringLiteral(") and");
    if (!c.ChampAv.isEmpty() && !c.CondAv.isEmpty() && !c.ValeurAv.isEmpty()) {
        // Only the listed columns and operators: the row cannot carry other SQL.
        const QStringList& cols = filtres_soc::colonnesAvancees();
        // An exact name wins; failing that, one differing only in case is taken. An unknown column
        // or operator drops the advanced row without an error.
        const qsizetype ic = cols.indexOf(c.ChampAv.trimmed(), 0);
        qsizetype icCase = -1;
        for (qsizetype i = 0; i < cols.size() && ic < 0; ++i)
            if (cols[i].compare(c.ChampAv.trimmed(), Qt::CaseInsensitive) == 0)
                icCase = i;
        const QString champ = ic >= 0 ? cols[ic] : (icCase >= 0 ? cols[icCase] : QString());
        const QString op = c.CondAv.trimmed().toLower();
        if (!champ.isEmpty() && filtres_soc::operateursAvances().contains(op))
            t += QLatin1Char(' ') + champ + QLatin1Char(' ') + op + QLatin1Char(' ')
                 + valeurAvancee(champ, op, c.ValeurAv, mysql) + QStringLiteral(" and");
    }
    if (!c.Action.isEmpty()) {
        // The period matters only with an action text; without one the dates are neither checked
        // nor completed.
        if (c.DateDeb.isEmpty())
            c.DateDeb = QStringLiteral("01/01/1970");
        if (c.DateFin.isEmpty())
            c.DateFin = QStringLiteral("01/01/2030");
        const QDateTime deb = EstDate(c.DateDeb) ? readRegionalDateTime(c.DateDeb) : QDateTime();
        const QDateTime fin = EstDate(c.DateFin) ? readRegionalDateTime(c.DateFin) : QDateTime();
        if (!deb.isValid()) {
            // The condition may already hold pieces at this point, so a caller must test `erreur`
            // before using it.
            r.erreur = QStringLiteral("Date de début incorrecte");
            return r;
        }
        if (!fin.isValid()) {
            r.erreur = QStringLiteral("Date de fin incorrecte");
            return r;
        }
        // The company numbers are read now and written into the filter as a fixed list; later
        // events change nothing until the filter is applied again.
        t += QStringLiteral(" Societes.num in (") + societesEvenements(db, deb.date(), fin.date(), c.Action)
             + QStringLiteral(") and");
    }
    // " Effectif >= 10 and Effectif <= 50 and" becomes " Effectif >= 10 and Effectif <= 50 ". With
    // no box filled the text is empty and stays so.
    if (t.endsWith(QStringLiteral("and")))
        t.chop(3);
    return r;
}

void FiltresSocietes::vueCategories()
{
    if (ctx_.liste.etat().ModeTri == 1)
        ctx_.InitListe();
    else
        ctx_.choisirTri(1);
}

void FiltresSocietes::MenuFiltre_Click(int index)
{
    const QString f = filtres_soc::filtrePredefini(index, ctx_.base().isMySql(), Clock::today());
    if (f.isEmpty())
        return;
    state().setField(fields::Principale::Filtre, f);
    vueCategories();
}

void FiltresSocietes::campagne()
{
    const FenetresSocietes& f = fenetresSocietes();
    // The callback may be unset, so it is tested before being called. Appliquer and Reinitialiser
    // store the filter beforehand, so a refusal here leaves the new filter in place.
    if (!f.FormMailingTypeCampagne || f.FormMailingTypeCampagne().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez choisir le type de campagne"), 0);
        return;
    }
    appelerFenetre(f.FormMailingInitListe);
}

void FiltresSocietes::Appliquer(CriteresFiltre& c, bool modeCampagne)
{
    // Cleared before the criteria are checked, so a refused date also drops the current search.
    ctx_.liste.etat().Recherche.clear();
    Database db = ctx_.base();
    const ConditionFiltre r = construireCondition(c, db, db.isMySql());
    if (!r.erreur.isEmpty()) {
        AfficherMessage(r.erreur, 0);
        return;
    }
    // With no usable box the previous filter stays; only Reinitialiser empties it.
    if (!r.condition.isEmpty())
        state().setField(fields::Principale::Filtre, r.condition);
    if (modeCampagne) {
        campagne();
        return;
    }
    // A change of view replaces the plain rebuild. With only a phone typed, mode 1 switches to 3,
    // whereas mode 3 falls through to InitListe. With no condition at all, the list is left alone.
    const int mode = ctx_.liste.etat().ModeTri;
    if ((!c.Fonction.isEmpty() || !c.Telephone.isEmpty()) && mode != 3)
        ctx_.choisirTri(3);
    else if ((!c.Action.isEmpty() || !c.Free1.isEmpty() || !c.Free2.isEmpty()) && mode != 1)
        ctx_.choisirTri(1);
    else if (!r.condition.isEmpty() || !c.Fonction.isEmpty())
        ctx_.InitListe();
}

void FiltresSocietes::Reinitialiser(CriteresFiltre& c, bool modeCampagne)
{
    // The boxes this leaves filled no longer filter, as the stored filter is emptied next, but
    // they count again at the next Appliquer.
    c.reinitialiser();
    state().setField(fields::Principale::Filtre, QString());
    if (modeCampagne)
        campagne();
    else
        vueCategories();
}

}
