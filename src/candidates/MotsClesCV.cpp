// The keyword phase of the CV search and the run over the candidates, page by page.
#include "candidates/EvaluerExpression.h"
#include "candidates/FiltreCV.h"
#include "candidates/ListeCV.h"
#include "cvanalysis/LexiqueLists.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/FilterLiteral.h"
#include "database/SqlDate.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orv {

namespace {

// Every pair of blanks made one, in one left-to-right pass.
QString blancs(QString t) { return t.replace(QLatin1String("  "), QLatin1String(" ")); }

bool motDeLiaison(const QString& w)
{
    const QString u = w.toUpper();
    return u == QLatin1String("AND") || u == QLatin1String("ET") || u == QLatin1String("OR")
           || u == QLatin1String("OU");
}

// The CV numbers of an index text (numbers separated by blanks), appended in their order.
// Read by hand: the index rows of a common word hold tens of thousands of numbers.
void lireNumeros(QStringView texte, std::vector<qint64>& out)
{
    qint64 n = 0;
    bool dans = false;
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            n = n * 10 + (u - u'0');
            dans = true;
        } else {
            if (dans)
                out.push_back(n);
            n = 0;
            dans = false;
        }
    }
    if (dans)
        out.push_back(n);
}

void trierUniques(std::vector<qint64>& v)
{
    // The index keeps most numbers in ascending order already.
    if (!std::is_sorted(v.begin(), v.end()))
        std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The length of the index list text of the numbers: each one preceded by a blank.
qsizetype longueurListe(const std::vector<qint64>& v)
{
    qsizetype n = 0;
    char tampon[24];
    for (qint64 x : v)
        n += 1 + (std::to_chars(tampon, tampon + sizeof tampon, x).ptr - tampon);
    return n;
}

// The first position at or after `debut` whose number is not below `x`, in steps that double,
// then halving within the last step: a short list walks a long one without reading all of it.
std::vector<qint64>::const_iterator premierNonInferieur(std::vector<qint64>::const_iterator debut,
                                                        std::vector<qint64>::const_iterator fin, qint64 x)
{
    std::ptrdiff_t pas = 1;
    while (debut != fin) {
        const auto haut = fin - debut > pas ? debut + pas : fin;
        if (*(haut - 1) >= x)
            return std::lower_bound(debut, haut, x);
        debut = haut;
        pas *= 2;
    }
    return fin;
}

// The numbers common to every list (each ascending, each number once), the shortest first: a
// list of about the same length is walked beside it, a far longer one by steps.
std::vector<qint64> communsATous(std::vector<const std::vector<qint64>*> listes)
{
    std::sort(listes.begin(), listes.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
    std::vector<qint64> communs = *listes.front();
    for (size_t k = 1; k < listes.size() && !communs.empty(); ++k) {
        const std::vector<qint64>& l = *listes[k];
        auto p = l.cbegin();
        const auto fin = l.cend();
        size_t gardes = 0;
        if (l.size() / 8 < communs.size()) {
            for (const qint64 x : communs) {
                while (p != fin && *p < x)
                    ++p;
                if (p == fin)
                    break;
                if (*p == x)
                    communs[gardes++] = x;
            }
        } else {
            for (const qint64 x : communs) {
                p = premierNonInferieur(p, fin, x);
                if (p == fin)
                    break;
                if (*p == x)
                    communs[gardes++] = x;
            }
        }
        communs.resize(gardes);
    }
    return communs;
}

QString sqlListe(const QString& liste)
{
    return liste.trimmed().replace(QLatin1Char(' '), QLatin1Char(','));
}

// The expression holding OU, tested row by row; empty without OU.
QString expressionOu(const QString& t)
{
    QString x = t.toUpper();
    x.replace(QLatin1Char('('), QLatin1String(" ( "));
    x.replace(QLatin1Char(')'), QLatin1String(" ) "));
    x = blancs(blancs(x));
    x.replace(QLatin1String(" OR "), QLatin1String(" OU "));
    x.replace(QLatin1String(" AND "), QLatin1String(" "));
    x.replace(QLatin1String(" ET "), QLatin1String(" "));
    return x.contains(QLatin1String(" OU ")) ? x : QString();
}

// The words looked up in the index: normal forms, a repeated word once, linking words and
// brackets kept as they come.
QStringList motsIndex(const QString& t)
{
    QString n = NormaliserTermes(t, false);
    if (n.contains(QLatin1Char(' '))) {
        QStringList gardes;
        for (const QString& w : n.split(QLatin1Char(' '))) {
            const QString u = w.toUpper();
            const bool signe = motDeLiaison(w) || u == QLatin1String("(") || u == QLatin1String(")");
            if (signe || !gardes.contains(w))
                gardes << w;
        }
        n = gardes.join(QLatin1Char(' ')).trimmed();
    }
    return n.isEmpty() ? QStringList() : n.split(QLatin1Char(' '));
}

}

// K1 to K14: the keyword clause, the exclusions, the quoted phrase and the expression.
RechercheCV::Suite RechercheCV::phaseMotsCles(Database& db)
{
    EtatListeCV& ecran = *ecran_.etat;
    QString t = criteres.Competences;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    t = blancs(t);
    Exclusions.clear();
    Phrase.clear();
    ExpressionOU.clear();

    if (t.contains(QLatin1Char('-')))
        retirerExclusions(t);
    // The first quoted phrase is tested on the CV text (embedded base only).
    if (!mysql_)
        retirerPhrase(t);

    if (mysql_)
        motsClesMySql(t);
    else if (t.isEmpty())
        ClauseMots.clear();

    ExpressionOU = expressionOu(t);
    ecran.MotsEnGras = NormaliserTermes(t, false);
    if (mysql_)
        return Suite::Run;

    t.replace(QLatin1Char('('), QLatin1String(" ( "));
    t.replace(QLatin1Char(')'), QLatin1String(" ) "));
    t = blancs(t);
    const bool index = ExpressionOU.isEmpty() && !t.isEmpty()
                       && (t != PrecTexte() || ValDepart() == QLatin1String("-1"));
    if (!index) {
        if (t != PrecTexte())
            ClauseMots.clear();
        return Suite::Run;
    }

    setPrecTexte(t);
    // The CVs found, ascending, each once.
    std::vector<qint64> numeros;
    ecran.PageCourante = QStringLiteral("Page 1");
    setValDepart(QStringLiteral("-1"));
    if (!db)
        echouer(QStringLiteral("Base de données inaccessible"));

    const QStringList mots = motsIndex(t);
    if (mots.size() == 1) {
        if (const std::optional<Suite> suite = numerosDUnMot(db, mots.first(), numeros))
            return *suite;
    } else if (mots.size() >= 2) {
        if (const std::optional<Suite> suite = numerosDesMots(db, mots, numeros))
            return *suite;
    }

    if (numeros.empty()) {
        if (!Phrase.isEmpty()) {
            ClauseMots.clear();
            return Suite::Run;
        }
        ClauseMots = QStringLiteral(" and Num in (-1) ");
        return Suite::Run;
    }
    return clauseNumeros(numeros);
}

// Words beginning with "-" are excluded; a quoted phrase after "-" too.
void RechercheCV::retirerExclusions(QString& t)
{
    const QStringList mots = t.split(QLatin1Char(' '));
    QString reste;
    for (int i = 0; i < mots.size(); ++i) {
        const QString& m = mots[i];
        if (!m.startsWith(QLatin1Char('-'))) {
            reste += m + QLatin1Char(' ');
            continue;
        }
        const qsizetype q1 = m.indexOf(QLatin1Char('"')), q2 = m.lastIndexOf(QLatin1Char('"'));
        if (q1 < 0) {
            Exclusions += m.mid(1) + QLatin1Char(' ');
        } else if (q1 != q2) {
            Exclusions += m.mid(1).remove(QLatin1Char('"')) + QLatin1Char(' ');
        } else {
            Exclusions += m.mid(1) + QLatin1Char(' ');
            int j = i + 1;
            for (; j < mots.size(); ++j) {
                Exclusions += mots[j] + QLatin1Char(' ');
                if (mots[j].contains(QLatin1Char('"')))
                    break;
            }
            if (j >= mots.size())
                echouer(QStringLiteral("Guillemet fermant manquant : ") + criteres.Competences);
            i = j;
        }
    }
    t = reste;
    debug(QStringLiteral("Filtre-ConstRes1"), FiltreRecherche);
    Exclusions = Exclusions.trimmed().toUpper();
}

void RechercheCV::retirerPhrase(QString& t)
{
    const QStringList parts = t.split(QLatin1Char('"'));
    if (parts.size() == 3 || parts.size() == 5 || parts.size() == 7) {
        Phrase = parts[1].toUpper();
        t.replace(QLatin1Char('"') + parts[1] + QLatin1Char('"'), QString(), Qt::CaseInsensitive);
        t = blancs(t);
        Phrase.replace(QLatin1Char('\''), QChar(0x2019));
    }
}

std::optional<RechercheCV::Suite> RechercheCV::numerosDUnMot(Database& db, const QString& w,
                                                             std::vector<qint64>& numeros)
{
    Recordset rs = db.openRecordset(QStringLiteral("select NumCV from Lexique where Mot = ?"), {w}, ReadOnly);
    if (!rs.isOpen())
        echouer(db.lastError().description);
    const int lignes = rs.RecordCount();
    if (lignes > 240) {
        // Too frequent for the index: the typed text on the CV content.
        rs.Close();
        ClauseMots = QStringLiteral(" and (ContenuCV like ")
                     + filterLiteral(QLatin1Char('*') + criteres.Competences + QLatin1Char('*'))
                     + QStringLiteral(") ");
        debug(QStringLiteral("Filtre2-1"), ClauseMots);
        return Suite::Run;
    }
    std::vector<qint64> nums;
    qsizetype longueur = 0;
    for (rs.MoveFirst(); !rs.Eof() && longueur < 60000; rs.MoveNext()) {
        const QString numCV = rs.text(0);
        longueur += numCV.size() + 1;
        lireNumeros(numCV, nums);
    }
    rs.Close();
    debug(QStringLiteral("PrecTexte-rpatro"), PrecTexte());
    // A short single keyword also finds candidates by the start of their names.
    const QString p = PrecTexte();
    if (p.size() > 3 && !p.contains(QLatin1Char(' ')) && !p.contains(QLatin1Char('\'')) && longueurListe(nums) < 70) {
        const QString motif = p + QLatin1Char('*');
        Recordset noms = db.openRecordset(QStringLiteral("Select distinct Num from CV where Nom like ? or Prenom like ?"),
                                          {motif, motif}, ReadOnly);
        if (!noms.isOpen())
            echouer(db.lastError().description);
        for (noms.MoveFirst(); !noms.Eof(); noms.MoveNext())
            nums.push_back(noms.toLong(QStringLiteral("Num")));
    }
    // The pages walk the list in number order: each match once.
    trierUniques(nums);
    numeros = std::move(nums);
    return std::nullopt;
}

// The numbers of each word, then those common to every word (in number order).
std::optional<RechercheCV::Suite> RechercheCV::numerosDesMots(Database& db, const QStringList& mots,
                                                              std::vector<qint64>& numeros)
{
    std::vector<std::shared_ptr<const LexiqueList>> listes;
    if (!readLexiqueLists(db, mots, listes))
        echouer(db.lastError().description);
    qsizetype distincts = 0;
    for (const auto& l : listes)
        if (l->present)
            ++distincts;
    const qsizetype trouves = qMax<qsizetype>(distincts, 1);
    if (trouves < mots.size()) {
        NbCorrespondances = 0;
        FiltreRecherche = QStringLiteral(" where Num = -1 ");
        debug(QStringLiteral("Filtre-PoidsMot"), FiltreRecherche);
        return Suite::Fermer;
    }
    const qint64 dernier = qint64(valeurTexte(Dernier()));
    std::vector<const std::vector<qint64>*> parMot;
    for (const auto& l : listes)
        parMot.push_back(&l->numbers);
    numeros = communsATous(std::move(parMot));
    numeros.erase(std::remove_if(numeros.begin(), numeros.end(), [&](qint64 x) { return x <= dernier; }),
                  numeros.end());
    return std::nullopt;
}

// The numbers joined by ",", written once: the keyword clause holds them all, a keyword-only
// first page the head of them. The index list text (each number after a blank) is one
// character longer.
RechercheCV::Suite RechercheCV::clauseNumeros(const std::vector<qint64>& numeros)
{
    EtatListeCV& ecran = *ecran_.etat;
    const bool premierePageSeule = FiltrePhase1.isEmpty() && Exclusions.isEmpty() && Phrase.isEmpty()
                                   && ValDepart() == QLatin1String("-1");
    const qsizetype limite = criteres.PageUnique ? 60000 : 250;
    std::string virgules;
    virgules.reserve(numeros.size() * 8);
    qsizetype finPage = 0;
    qint64 dernierDeLaPage = 0;
    bool pagePleine = false;
    for (const qint64 x : numeros) {
        char tampon[24];
        const char* fin = std::to_chars(tampon, tampon + sizeof tampon, x).ptr;
        if (!virgules.empty())
            virgules += ',';
        virgules.append(tampon, size_t(fin - tampon));
        if (!pagePleine) {
            if (qsizetype(virgules.size()) > limite) {
                pagePleine = true;
            } else {
                finPage = qsizetype(virgules.size());
                dernierDeLaPage = x;
            }
        }
    }
    ClauseMots = QStringLiteral(" and Num in (") + QLatin1String(virgules.data(), qsizetype(virgules.size()))
                 + QStringLiteral(") ");

    // A keyword-only first page with many matches: no run, the first numbers are the page.
    if (qsizetype(virgules.size()) + 1 > 500 && premierePageSeule) {
        const qsizetype c = qsizetype(numeros.size());
        ecran.NbContactsFiltre = QString::number(c / 50 + 1) + QStringLiteral(" pages");
        ecran.NbContacts = QString::number(c) + QStringLiteral(" CV");
        compteEcrit_ = true;
        NbCorrespondances = qint32(c);
        // The next page starts right after the last number shown.
        setValDepart(finPage == 0 ? QStringLiteral("-1") : QString::number(dernierDeLaPage));
        FiltreRecherche = QStringLiteral(" and Num in (") + QLatin1String(virgules.data(), finPage)
                          + QStringLiteral(") ");
        debug(QStringLiteral("Filtre-PoidsMot-1"), FiltreRecherche);
        return Suite::Fermer;
    }
    return Suite::Run;
}

// K4 to K7: like conditions on the CV text, with ET, OU and brackets carried into SQL.
void RechercheCV::motsClesMySql(QString t)
{
    if (t.isEmpty()) {
        ClauseMots = QStringLiteral(" and (ContenuCV like '**' )");
        return;
    }
    t = t.trimmed().toLower();
    QStringList items;
    if (!t.isEmpty()) {
        t.replace(QLatin1String(" de "), QLatin1String("?de?"));
        t.replace(QLatin1String(" d "), QLatin1String("?d?"));
        t.replace(QLatin1String(" d'"), QLatin1String("?d?"));
        t.replace(QLatin1Char('\''), QLatin1Char('?'));
        t.replace(QLatin1Char('?'), QLatin1Char('_'));
        t.replace(QLatin1Char('('), QLatin1String(" ( "));
        t.replace(QLatin1Char(')'), QLatin1String(" ) "));
        t = blancs(t);
        const QStringList mots = t.split(QLatin1Char(' '));
        if (mots.size() == 1) {
            items << QString(mots.first()).remove(QLatin1Char('"'));
        } else {
            for (int i = 0; i < mots.size(); ++i) {
                QString m = mots[i];
                const qsizetype q = m.count(QLatin1Char('"'));
                if (q == 1) {
                    QString phrase = m;
                    int j = i + 1;
                    for (; j < mots.size(); ++j) {
                        phrase += QLatin1Char(' ') + mots[j];
                        if (mots[j].contains(QLatin1Char('"')))
                            break;
                    }
                    if (j >= mots.size())
                        echouer(QStringLiteral("Guillemet fermant manquant : ") + criteres.Competences);
                    items << phrase.remove(QLatin1Char('"'));
                    m = mots[j];
                    i = j;
                } else {
                    items << QString(m).remove(QLatin1Char('"'));
                }
                if (i + 1 < mots.size()) {
                    const QString& suivant = mots[i + 1];
                    const bool simple = m != QLatin1String("(") && m != QLatin1String(")") && !motDeLiaison(m);
                    if (simple && suivant != QLatin1String(")") && !motDeLiaison(suivant))
                        items << QStringLiteral("et");
                }
            }
        }
    }
    QString cond;
    if (items.size() == 1) {
        cond = QStringLiteral("ContenuCV like ") + filterLiteral(QLatin1Char('*') + items.first() + QLatin1Char('*'));
    } else {
        for (const QString& it : items) {
            if (it.isEmpty())
                continue;
            const QString u = it.toUpper();
            if (u == QLatin1String("OR") || u == QLatin1String("OU"))
                cond += QStringLiteral("or ");
            else if (u == QLatin1String("AND") || u == QLatin1String("ET"))
                cond += QStringLiteral("and ");
            else if (it == QLatin1String("("))
                cond += QStringLiteral(" ( ");
            else if (it == QLatin1String(")"))
                cond += QStringLiteral(" ) ");
            else
                cond += QStringLiteral("ContenuCV like ") + filterLiteral(QLatin1Char('*') + it + QLatin1Char('*'))
                        + QLatin1Char(' ');
        }
    }
    // Blanks and commas alone give no word: every CV with a text.
    if (cond.isEmpty())
        cond = QStringLiteral("ContenuCV like '**' ");
    ClauseMots = QStringLiteral(" and (") + cond + QLatin1Char(')');
    debug(QStringLiteral("Filtre2"), ClauseMots);
}

bool RechercheCV::accepte(const QString& contenu, const QString& dispo, const QDate& voulue) const
{
    if (!ExpressionOU.isEmpty() && !EvaluerExpression(contenu, ExpressionOU, Phrase))
        return false;
    if (voulue.isValid()) {
        const QDate aujourdhui = Clock::today();
        if (EstDate(dispo)) {
            const QDate d = readRegionalDateTime(dispo).date();
            if (d.isValid() && (d > voulue || d < aujourdhui.addDays(-180)))
                return false;
        } else if (dispo == QLatin1String("Sous 3 mois")) {
            if (voulue <= aujourdhui.addDays(90))
                return false;
        } else if (dispo == QLatin1String("Sous 2 mois")) {
            if (voulue <= aujourdhui.addDays(60))
                return false;
        } else if (dispo == QLatin1String("Sous un mois") || dispo == QLatin1String("Sous 1 mois")) {
            if (voulue <= aujourdhui.addDays(30))
                return false;
        } else if (dispo == QLatin1String("Sous une semaine")) {
            if (voulue <= aujourdhui.addDays(7))
                return false;
        } else if (dispo == QLatin1String("Non disponible") || dispo == QLatin1String("Non")) {
            return false;
        }
    }
    const QString haut = (!Phrase.isEmpty() && ExpressionOU.isEmpty()) || !Exclusions.isEmpty() ? contenu.toUpper()
                                                                                                 : QString();
    if (!Phrase.isEmpty() && ExpressionOU.isEmpty() && !haut.contains(Phrase))
        return false;
    if (!Exclusions.isEmpty()) {
        if (!Exclusions.contains(QLatin1Char(' ')))
            return !haut.contains(Exclusions);
        const QStringList e = Exclusions.split(QLatin1Char(' '));
        for (int i = 0; i < e.size(); ++i) {
            const QString& x = e[i];
            const qsizetype q = x.count(QLatin1Char('"'));
            QString cherche;
            if (q == 0) {
                cherche = x;
            } else if (q >= 2) {
                cherche = QString(x).remove(QLatin1Char('"'));
            } else {
                cherche = x.mid(1);
                int j = i + 1;
                for (; j < e.size(); ++j) {
                    if (e[j].contains(QLatin1Char('"'))) {
                        cherche += QLatin1Char(' ') + e[j].left(e[j].size() - 1);
                        break;
                    }
                    cherche += QLatin1Char(' ') + e[j];
                }
                i = j;
            }
            if (!cherche.isEmpty() && haut.contains(cherche))
                return false;
        }
    }
    return true;
}

// R1 to L6: the page of at most 300 rows above ValDepart, tested in memory.
void RechercheCV::run(Database& db)
{
    EtatListeCV& ecran = *ecran_.etat;
    debug(QStringLiteral("RechercheSuite"), QStringLiteral("début"));
    debug(QStringLiteral("RechercheSuite-Filtre1"), FiltrePhase1);
    debug(QStringLiteral("RechercheSuite-Filtre2"), ClauseMots);
    if (!db)
        echouer(QStringLiteral("Base de données inaccessible"));
    QString p = FiltrePhase1;
    const qsizetype et = p.indexOf(QLatin1String("and"));
    if (!p.isEmpty() && !(et >= 0 && et < 7))
        p = QStringLiteral(" and ") + p;
    const QString v = ValDepart();
    // Deleted candidates are left out of the page and of the count unless the list shows them:
    // the count label tells how many the list holds.
    const QString horsSupprimes = ecran.MenuAffCVSupprimes
                                      ? QString()
                                      : QStringLiteral(" and (StatutCV is null or StatutCV <> ")
                                            + filterLiteral(CVSupprimes) + QStringLiteral(") ");
    const QString condition = QStringLiteral(" where Num > ") + nombreSql(std::floor(valeurTexte(v))) + horsSupprimes
                              + QLatin1Char(' ') + p + QLatin1Char(' ') + ClauseMots;
    QString sql = (criteres.PageUnique ? QStringLiteral("Select * from CV") : QStringLiteral("Select TOP 300 * from CV"))
                  + condition + QStringLiteral(" order by Num");
    if (mysql_) {
        sql.replace(QLatin1String("'*"), QLatin1String("'%"));
        sql.replace(QLatin1String("*'"), QLatin1String("%'"));
    }
    if (state().DebugMode == 1)
        JournaliserDebug(QStringLiteral("filtreCV"), QStringLiteral("sqlQuery"), sql);
    Recordset rs = db.openRecordset(sql, {}, ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        echouer(db.lastError().description);

    const bool premierePage = valeurTexte(v) == -1;
    QDate voulue;
    if (criteres.AvecDispo && !criteres.DateDisponibilite.isEmpty()) {
        voulue = EstDate(criteres.DateDisponibilite) ? readRegionalDateTime(criteres.DateDisponibilite).date() : QDate();
        if (!voulue.isValid())
            echouer(QStringLiteral("Date de disponibilité invalide : ") + criteres.DateDisponibilite);
    }
    const bool testsEnMemoire = !ExpressionOU.isEmpty() || voulue.isValid() || !Phrase.isEmpty()
                                || !Exclusions.isEmpty();
    QString liste;
    // Whether this page reached the end of the match: the next-page link then goes grey
    // (the pages label is an estimate and would offer pages that repeat or are empty).
    bool finAtteinte = false;
    if (rs.Eof()) {
        liste = QStringLiteral("-1");
        finAtteinte = true;
        if (premierePage) {
            // Nothing matches: the labels say so instead of keeping the last search's count.
            NbCorrespondances = 0;
            ecran.NbContacts = criteres.PageUnique ? QStringLiteral("0 CV") : QStringLiteral("0 CV env.");
            ecran.NbContactsFiltre = QStringLiteral("1 pages");
            compteEcrit_ = true;
        }
    } else {
        int examines = 0, acceptes = 0;
        qint64 dernierNum = -1;
        const double total = valeurTexte(ecran.NbTotalCV) + 1;
        while (!rs.Eof() && (liste.size() < 255 || (criteres.PageUnique && liste.size() < 60000))) {
            const qint64 num = rs.toLong(QStringLiteral("Num"));
            const bool ok = accepte(rs.text(QStringLiteral("ContenuCV")), rs.text(QStringLiteral("Disponibilite")),
                                    voulue);
            if (examines % 100 == 0) {
                ecran.NbContacts = QStringLiteral("Rech. ") + QString::number(int(examines / total * 100))
                                   + QLatin1Char('%');
                if (ecran_.redessiner)
                    ecran_.redessiner();
            }
            if (ok) {
                liste += QLatin1Char(' ') + QString::number(num);
                ++acceptes;
            }
            ++examines;
            dernierNum = num;
            rs.MoveNext();
        }
        const bool reste = !rs.Eof();
        rs.Close();
        if (premierePage) {
            qint64 compte = 0;
            if (!liste.isEmpty()) {
                // The whole match counted in SQL, scaled by the pass rate of the tests on
                // the text when they apply.
                const QVariant n = db.scalar(QStringLiteral("Select count(*) from CV where Num > -1 ") + horsSupprimes + p
                                             + QLatin1Char(' ') + ClauseMots);
                if (!n.isValid())
                    echouer(db.lastError().description);
                const double tout = n.toDouble();
                compte = testsEnMemoire ? qint64(std::nearbyint(tout * acceptes / examines)) : qint64(tout);
            }
            if (liste.isEmpty())
                liste = QStringLiteral("-1");
            NbCorrespondances = qint32(qMin<qint64>(compte, std::numeric_limits<qint32>::max()));
            ecran.NbContacts = QString::number(NbCorrespondances)
                               + (criteres.PageUnique ? QStringLiteral(" CV") : QStringLiteral(" CV env."));
            ecran.NbContactsFiltre = QString::number(NbCorrespondances / 50 + 1) + QStringLiteral(" pages");
            compteEcrit_ = true;
        }
        // The next page starts after the last row examined, also when a full window of
        // rows gave nothing (the same window would come back otherwise).
        if (reste || (!criteres.PageUnique && examines >= 300))
            setValDepart(QString::number(dernierNum));
        finAtteinte = !reste && (criteres.PageUnique || examines < 300);
    }
    if (finAtteinte && !criteres.PageUnique)
        ecran.NbContactsFiltre = QString::number(qMax(1, int(valeurTexte(ecran.PageCourante.mid(5))))) + QStringLiteral(" pages");
    if (liste.isEmpty())  // a later page whose rows all failed: no "in ()"
        liste = QStringLiteral("-1");
    FiltreRecherche = QStringLiteral(" where Num in (") + sqlListe(liste) + QStringLiteral(") ");
    debug(QStringLiteral("RechercheSuite-Filtre-fin"), FiltreRecherche);
}

}
