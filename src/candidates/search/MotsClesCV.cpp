// The keyword phase of the CV search and the run over the candidates, page by page.
#include "candidates/search/FiltreCV.h"
#include "candidates/search/EvaluerExpression.h"
#include "candidates/list/ListeCV.h"
#include "cvanalysis/Lexique.h"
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
#include <memory>
#include <optional>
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

QString sqlListe(const QString& liste)
{
    return liste.trimmed().replace(QLatin1Char(' '), QLatin1Char(','));
}

// The expression holding OU, tested row by row; empty without OU. A quoted phrase is left as
// typed: its "et" or "ou" are words of the phrase, not operators.
QString expressionOu(const QString& t)
{
    QStringList parts = t.toUpper().split(QLatin1Char('"'));
    const bool fermees = parts.size() % 2 == 1;  // a quote that never closes opens no phrase
    bool ou = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1 && (fermees || i + 1 < parts.size()))
            continue;
        QString& x = parts[i];
        x.replace(QLatin1Char('('), QLatin1String(" ( "));
        x.replace(QLatin1Char(')'), QLatin1String(" ) "));
        x = blancs(blancs(x));
        x.replace(QLatin1String(" OR "), QLatin1String(" OU "));
        x.replace(QLatin1String(" AND "), QLatin1String(" "));
        x.replace(QLatin1String(" ET "), QLatin1String(" "));
        ou = ou || x.contains(QLatin1String(" OU "));
    }
    return ou ? parts.join(QLatin1Char('"')) : QString();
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

// The text in the folded form the index's words and the phrases are compared in (capitals
// without accents, apostrophes and signs as blanks, single blanks), framed by blanks so that
// only whole words match.
QString replie(QStringView texte)
{
    const QString r = NormaliserMajuscules(texte);
    return r.isEmpty() ? QString() : QLatin1Char(' ') + r + QLatin1Char(' ');
}

// The numbers of `tous` that are not in `moins` (both ascending).
void retirerNumeros(std::vector<qint64>& tous, const std::vector<qint64>& moins)
{
    if (moins.empty())
        return;
    tous.erase(std::remove_if(tous.begin(), tous.end(),
                              [&](qint64 x) { return std::binary_search(moins.cbegin(), moins.cend(), x); }),
               tous.end());
}

}

void RechercheCV::preparerMotsCles(const QString& texte)
{
    Database db = base_();
    if (!db || !db.isMySql())
        return;
    // Every word the phase may look up, excluded words and those of phrases and expressions
    // included, in the index's normal form; a word missed is read by the phase itself.
    QString t = texte;
    for (const QChar c : {QLatin1Char(','), QLatin1Char('"'), QLatin1Char('('), QLatin1Char(')')})
        t.replace(c, QLatin1Char(' '));
    QStringList mots;
    for (QString w : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w.startsWith(QLatin1Char('-')))
            w.remove(0, 1);
        if (!w.isEmpty() && !motDeLiaison(w))
            mots << w;
    }
    QStringList formes;
    for (const QString& f : motsIndex(mots.join(QLatin1Char(' '))))
        if (!motDeLiaison(f) && f != QLatin1String("(") && f != QLatin1String(")"))
            formes << f;
    prepareLexiqueLists(db, formes);
}

// K1 to K14: the keyword clause, the exclusions, the quoted phrase and the expression. Every
// word is compared as the word index holds it, whatever the operator: the plain words, the
// terms of an OU expression and the excluded words through the index's lists, the phrases on
// the CV text in the same folded form.
RechercheCV::Suite RechercheCV::phaseMotsCles(Database& db)
{
    EtatListeCV& ecran = *ecran_.etat;
    QString t = criteres.Competences;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    t = blancs(t);
    Exclusions.clear();
    Phrase.clear();
    ExpressionOU.clear();
    expressionGroupee_.clear();
    expressionTestee_ = false;
    cvsDesTermes_.clear();
    phrasesTermes_.clear();
    phraseSansMot_ = false;
    cvsExclus_.clear();
    phraseRepliee_.clear();
    exclusionsRepliees_.clear();
    if (!db)
        echouer(QStringLiteral("Base de données inaccessible"));
    const LexiqueState etat = readLexiqueState(db);
    indexTenu_ = etat.kept;

    if (t.contains(QLatin1Char('-')))
        retirerExclusions(t);
    // The first quoted phrase is tested on the CV text; in an expression with OU each phrase is
    // one of its terms instead, which OU may leave out.
    if (indexTenu_ && expressionOu(t).isEmpty())
        retirerPhrase(t);

    if (!indexTenu_) {
        // A server base whose index is still to be built: like conditions carry the operators.
        motsClesMySql(t);
        ExpressionOU = expressionOu(t);
        expressionTestee_ = !ExpressionOU.isEmpty();
        preparerExclusions(db, etat);
        ecran.MotsEnGras = NormaliserTermes(t, false);
        return Suite::Run;
    }
    if (t.isEmpty())
        ClauseMots.clear();

    ExpressionOU = expressionOu(t);
    expressionGroupee_ = GrouperTermes(ExpressionOU);
    ecran.MotsEnGras = NormaliserTermes(t, false);
    preparerExclusions(db, etat);
    phraseRepliee_ = replie(Phrase);

    t.replace(QLatin1Char('('), QLatin1String(" ( "));
    t.replace(QLatin1Char(')'), QLatin1String(" ) "));
    t = blancs(t);
    const bool index = !t.isEmpty() && (t != PrecTexte() || ValDepart() == QLatin1String("-1"));
    if (!index) {
        if (t != PrecTexte())
            ClauseMots.clear();
        // The next page of an expression whose CVs could not be listed, or whose phrases the
        // list holds only the candidates of: tested row by row again.
        const QStringList termes = TermesExpression(expressionGroupee_);
        const bool phrases = std::any_of(termes.cbegin(), termes.cend(), EstPhraseExpression);
        if (!ExpressionOU.isEmpty() && (ClauseMots.isEmpty() || phrases)) {
            lireTermes(db, etat);
            expressionTestee_ = true;
        }
        return Suite::Run;
    }

    setPrecTexte(t);
    // The CVs found, ascending, each once.
    std::vector<qint64> numeros;
    ecran.PageCourante = QStringLiteral("Page 1");
    setValDepart(QStringLiteral("-1"));

    if (!ExpressionOU.isEmpty()) {
        if (!numerosExpression(db, etat, numeros)) {
            ClauseMots.clear();
            expressionTestee_ = true;
            return Suite::Run;
        }
        // The list holds the CVs whose words a phrase has: the run reads whether it stands there.
        expressionTestee_ = !phrasesTermes_.isEmpty();
    } else {
        const QStringList mots = motsIndex(t);
        if (mots.size() == 1) {
            if (const std::optional<Suite> suite = numerosDUnMot(db, etat, mots.first(), numeros))
                return *suite;
        } else if (mots.size() >= 2) {
            if (const std::optional<Suite> suite = numerosDesMots(db, etat, mots, numeros))
                return *suite;
        }
    }
    // The excluded words' CVs are out of the list, so that its count is the match's.
    retirerNumeros(numeros, cvsExclus_);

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

// The CVs common to the lists of each group of words, a group after the other in `listes`.
std::vector<std::vector<qint64>> RechercheCV::cvsDesGroupes(Database& db, const LexiqueState& etat,
                                                            const std::vector<QStringList>& groupes)
{
    QStringList aLire;
    for (const QStringList& g : groupes)
        aLire << g;
    std::vector<std::shared_ptr<const LexiqueList>> listes;
    if (!readLexiqueLists(db, etat, aLire, listes))
        echouer(db.lastError().description);
    std::vector<std::vector<qint64>> out;
    size_t k = 0;
    for (const QStringList& g : groupes) {
        std::vector<const CvNumberSet*> ensembles;
        for (qsizetype j = 0; j < g.size(); ++j)
            ensembles.push_back(&listes[k++]->numbers);
        out.push_back(CvNumberSet::common(std::move(ensembles)));
    }
    return out;
}

// The exclusion list's items: a word is excluded as the index lists it (every CV holding the
// words of its normal form), a phrase (its quotes kept in the list) on the folded CV text. On a
// base whose index is not built yet, both are looked for in the folded text.
void RechercheCV::preparerExclusions(Database& db, const LexiqueState& etat)
{
    if (Exclusions.isEmpty())
        return;
    std::vector<QStringList> formes;
    const QStringList e = Exclusions.split(QLatin1Char(' '));
    for (int i = 0; i < e.size(); ++i) {
        const QString& x = e[i];
        const qsizetype q = x.count(QLatin1Char('"'));
        if (q == 1) {
            QString phrase = x.mid(1);
            int j = i + 1;
            for (; j < e.size(); ++j) {
                if (e[j].contains(QLatin1Char('"'))) {
                    phrase += QLatin1Char(' ') + e[j].left(e[j].size() - 1);
                    break;
                }
                phrase += QLatin1Char(' ') + e[j];
            }
            i = j;
            if (const QString r = replie(phrase); !r.isEmpty())
                exclusionsRepliees_ << r;
        } else if (!x.isEmpty()) {
            const QString mot = q >= 2 ? QString(x).remove(QLatin1Char('"')) : x;
            if (!indexTenu_) {
                if (const QString r = NormaliserMajuscules(mot); !r.isEmpty())
                    exclusionsRepliees_ << r;
            } else if (const QStringList f = motsIndex(mot); !f.isEmpty()) {
                formes.push_back(f);  // a joining word alone excludes nothing, as it finds nothing
            }
        }
    }
    if (formes.empty())
        return;
    for (const std::vector<qint64>& c : cvsDesGroupes(db, etat, formes)) {
        std::vector<qint64> u;
        u.reserve(cvsExclus_.size() + c.size());
        std::set_union(cvsExclus_.cbegin(), cvsExclus_.cend(), c.cbegin(), c.cend(), std::back_inserter(u));
        cvsExclus_.swap(u);
    }
}

// The CVs of every word of the list, ascending, each once: the words holding a fragment of a
// term, read a few hundred at a time (a short fragment is inside thousands of words).
std::vector<qint64> RechercheCV::cvsDesMots(Database& db, const LexiqueState& etat, const QStringList& mots)
{
    constexpr qsizetype kParLecture = 500;
    std::vector<std::shared_ptr<const LexiqueList>> toutes;
    for (qsizetype debut = 0; debut < mots.size(); debut += kParLecture) {
        std::vector<std::shared_ptr<const LexiqueList>> listes;
        if (!readLexiqueLists(db, etat, mots.mid(debut, kParLecture), listes))
            echouer(db.lastError().description);
        toutes.insert(toutes.end(), listes.cbegin(), listes.cend());
    }
    if (toutes.empty())
        return {};
    std::vector<const CvNumberSet*> ensembles;
    for (const auto& l : toutes)
        ensembles.push_back(&l->numbers);
    return CvNumberSet::united(ensembles);
}

// Each term's CVs. A word: the CVs it finds alone, and those whose words hold each of its own
// inside a longer one ("compta" is in "COMPTABLE"), accent-blind as the index's words are.
// Words the normal form rewrites together ("CHEF_DE_PROJET"): the CVs they find together. A
// quoted phrase: the CVs listed under each of its words, whose text the run reads.
void RechercheCV::lireTermes(Database& db, const LexiqueState& etat)
{
    cvsDesTermes_.clear();
    phrasesTermes_.clear();
    phraseSansMot_ = false;
    QStringList termes;
    std::vector<QStringList> formes;
    // The words of each word term that it matches inside others, by term.
    std::vector<std::pair<qsizetype, QStringList>> dedans;
    QStringList fragments;
    for (const QString& t : TermesExpression(expressionGroupee_)) {
        if (EstPhraseExpression(t)) {
            const QString phrase = t.mid(1, t.size() - 2);
            const QString r = replie(phrase);
            if (r.isEmpty())
                continue;  // signs alone: no term
            phrasesTermes_.insert(t, r);
            const QStringList mots = motsToujoursIndexes(phrase);
            if (mots.isEmpty()) {  // joining words alone ("de la"): any CV may hold it
                phraseSansMot_ = true;
                continue;
            }
            termes << t;
            formes.push_back(mots);
            continue;
        }
        const QStringList f = motsIndex(t);
        if (f.isEmpty())
            continue;  // no word of the index: no term
        termes << t;
        formes.push_back(f);
        if (!t.contains(QLatin1Char('_'))) {
            const QStringList d = motsToujoursIndexes(t);
            if (!d.isEmpty()) {
                dedans.emplace_back(termes.size() - 1, d);
                fragments << d;
            }
        }
    }
    std::vector<std::vector<qint64>> cvs = cvsDesGroupes(db, etat, formes);
    if (!dedans.empty()) {
        fragments.removeDuplicates();
        std::vector<QStringList> porteurs;
        if (!readLexiqueWordsHolding(db, etat, fragments, porteurs))
            echouer(db.lastError().description);
        QHash<QString, std::vector<qint64>> parFragment;
        for (qsizetype i = 0; i < fragments.size(); ++i)
            parFragment.insert(fragments[i], cvsDesMots(db, etat, porteurs[size_t(i)]));
        for (const auto& [i, d] : dedans) {
            std::vector<qint64> tous = parFragment.value(d.first());
            for (qsizetype j = 1; j < d.size(); ++j) {
                const std::vector<qint64>& autre = *parFragment.constFind(d[j]);
                std::vector<qint64> communs;
                std::set_intersection(tous.cbegin(), tous.cend(), autre.cbegin(), autre.cend(),
                                      std::back_inserter(communs));
                tous.swap(communs);
            }
            std::vector<qint64>& c = cvs[size_t(i)];
            std::vector<qint64> u;
            u.reserve(c.size() + tous.size());
            std::set_union(c.cbegin(), c.cend(), tous.cbegin(), tous.cend(), std::back_inserter(u));
            c.swap(u);
        }
    }
    for (qsizetype i = 0; i < termes.size(); ++i)
        cvsDesTermes_.insert(termes[i], std::move(cvs[size_t(i)]));
}

PresenceTerme RechercheCV::presenceTerme(qint64 num, const QString& terme) const
{
    const auto it = cvsDesTermes_.constFind(terme);
    if (it == cvsDesTermes_.constEnd())
        return PresenceTerme::SansObjet;
    return std::binary_search(it->cbegin(), it->cend(), num) ? PresenceTerme::Present : PresenceTerme::Absent;
}

// Every CV holding a term is weighed once with the terms it holds; the value of each set of
// terms held is reduced once.
bool RechercheCV::numerosExpression(Database& db, const LexiqueState& etat, std::vector<qint64>& numeros)
{
    lireTermes(db, etat);
    if (phraseSansMot_)
        return false;
    const QStringList termes = cvsDesTermes_.keys();
    const auto sansTerme = [&](const QString& t) {
        return cvsDesTermes_.contains(t) ? PresenceTerme::Absent : PresenceTerme::SansObjet;
    };
    if (EvaluerExpression(expressionGroupee_, sansTerme))
        return false;
    std::vector<const std::vector<qint64>*> listes;
    for (const QString& t : termes)
        listes.push_back(&*cvsDesTermes_.constFind(t));
    const size_t n = listes.size();
    std::vector<size_t> pos(n, 0);
    // Which terms a CV holds, and the value of each such set, reduced once: kept by the terms'
    // bits for the usual few terms, by their text beyond.
    QString tenus(qsizetype(n), QLatin1Char('0'));
    const auto valeur = [&] {
        return EvaluerExpression(expressionGroupee_, [&](const QString& t) {
            const qsizetype i = termes.indexOf(t);
            if (i < 0)
                return PresenceTerme::SansObjet;
            return tenus[i] == QLatin1Char('1') ? PresenceTerme::Present : PresenceTerme::Absent;
        });
    };
    const bool parBits = n <= 16;
    std::vector<signed char> parMasque(parBits ? size_t(1) << n : 0, -1);
    QHash<QString, bool> parTexte;
    for (;;) {
        qint64 x = std::numeric_limits<qint64>::max();
        for (size_t i = 0; i < n; ++i)
            if (pos[i] < listes[i]->size())
                x = std::min(x, (*listes[i])[pos[i]]);
        if (x == std::numeric_limits<qint64>::max())
            break;
        quint32 masque = 0;
        for (size_t i = 0; i < n; ++i) {
            const bool ici = pos[i] < listes[i]->size() && (*listes[i])[pos[i]] == x;
            tenus[qsizetype(i)] = ici ? QLatin1Char('1') : QLatin1Char('0');
            if (ici) {
                masque |= quint32(1) << (i & 31);
                ++pos[i];
            }
        }
        bool vraie;
        if (parBits) {
            signed char& v = parMasque[masque];
            if (v < 0)
                v = valeur() ? 1 : 0;
            vraie = v == 1;
        } else {
            auto v = parTexte.constFind(tenus);
            if (v == parTexte.constEnd())
                v = parTexte.insert(tenus, valeur());
            vraie = *v;
        }
        if (vraie)
            numeros.push_back(x);
    }
    return true;
}

std::optional<RechercheCV::Suite> RechercheCV::numerosDUnMot(Database& db, const LexiqueState& etat, const QString& w,
                                                             std::vector<qint64>& numeros)
{
    std::vector<std::shared_ptr<const LexiqueList>> listes;
    if (!readLexiqueLists(db, etat, {w}, listes))
        echouer(db.lastError().description);
    std::vector<qint64> nums = listes.front()->numbers.toVector();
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
std::optional<RechercheCV::Suite> RechercheCV::numerosDesMots(Database& db, const LexiqueState& etat,
                                                              const QStringList& mots, std::vector<qint64>& numeros)
{
    std::vector<std::shared_ptr<const LexiqueList>> listes;
    if (!readLexiqueLists(db, etat, mots, listes))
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
    std::vector<const CvNumberSet*> parMot;
    for (const auto& l : listes)
        parMot.push_back(&l->numbers);
    numeros = CvNumberSet::common(std::move(parMot));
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
    // The excluded words are out of the list already: only phrases need the run's test.
    const bool premierePageSeule = FiltrePhase1.isEmpty() && exclusionsRepliees_.isEmpty() && Phrase.isEmpty()
                                   && !expressionTestee_ && ValDepart() == QLatin1String("-1");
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
        ecran.NbContactsFiltre = nombreAccorde(c / 50 + 1, QStringLiteral("page"), QStringLiteral("pages"));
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

bool RechercheCV::accepte(qint64 num, const QString& contenu, const QString& dispo, const QDate& voulue) const
{
    // The folded text, once, for the phrases and, on a base without its index, the words.
    const bool replier = !phraseRepliee_.isEmpty() || !exclusionsRepliees_.isEmpty()
                         || (expressionTestee_ && (!indexTenu_ || !phrasesTermes_.isEmpty()));
    const QString repliee = replier ? QLatin1Char(' ') + NormaliserMajuscules(contenu) + QLatin1Char(' ') : QString();
    if (expressionTestee_) {
        const bool vraie = EvaluerExpression(indexTenu_ ? expressionGroupee_ : ExpressionOU, [&](const QString& terme) {
            if (indexTenu_) {
                const auto phrase = phrasesTermes_.constFind(terme);
                if (phrase != phrasesTermes_.constEnd())
                    return repliee.contains(*phrase) ? PresenceTerme::Present : PresenceTerme::Absent;
                return presenceTerme(num, terme);
            }
            const QString r = NormaliserMajuscules(terme);
            if (r.isEmpty())
                return PresenceTerme::SansObjet;
            return repliee.contains(r) ? PresenceTerme::Present : PresenceTerme::Absent;
        });
        if (!vraie)
            return false;
    }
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
    if (!phraseRepliee_.isEmpty() && !repliee.contains(phraseRepliee_))
        return false;
    for (const QString& x : exclusionsRepliees_)
        if (repliee.contains(x))
            return false;
    return !std::binary_search(cvsExclus_.cbegin(), cvsExclus_.cend(), num);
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
                                            + filterLiteral(liste_cv::CVSupprimes) + QStringLiteral(") ");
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
    const bool premierePage = valeurTexte(v) == -1;
    // The whole match counted in SQL, for the first page: on a server it rides with the page's
    // read, which it needs nothing of.
    const QString sqlCompte = QStringLiteral("Select count(*) from CV where Num > -1 ") + horsSupprimes + p
                              + QLatin1Char(' ') + ClauseMots;
    // Shared: a count that did not go with the page would ride with a later read.
    const auto comptePorte = std::make_shared<std::optional<double>>();
    if (premierePage)
        db.carryWithNextRead(
            sqlCompte, {}, db.statementForm(),
            [comptePorte](std::span<const QByteArrayView> c) {
                bool ok = false;
                const double n = QByteArray(c[0].data(), c[0].size()).toDouble(&ok);
                if (ok)
                    *comptePorte = n;
                return false;
            },
            [comptePorte](bool parti) {
                if (!parti)
                    comptePorte->reset();
            });
    Recordset rs = db.openRecordset(sql, {}, ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        echouer(db.lastError().description);

    QDate voulue;
    if (criteres.AvecDispo && !criteres.DateDisponibilite.isEmpty()) {
        voulue = EstDate(criteres.DateDisponibilite) ? readRegionalDateTime(criteres.DateDisponibilite).date() : QDate();
        if (!voulue.isValid())
            echouer(QStringLiteral("Date de disponibilité invalide : ") + criteres.DateDisponibilite);
    }
    const bool testsEnMemoire = expressionTestee_ || voulue.isValid() || !phraseRepliee_.isEmpty()
                                || !exclusionsRepliees_.isEmpty() || !cvsExclus_.empty();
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
            const bool ok = accepte(num, rs.text(QStringLiteral("ContenuCV")), rs.text(QStringLiteral("Disponibilite")),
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
                double tout = 0;
                if (*comptePorte) {
                    tout = **comptePorte;
                } else {
                    const QVariant n = db.scalar(sqlCompte);
                    if (!n.isValid())
                        echouer(db.lastError().description);
                    tout = n.toDouble();
                }
                compte = testsEnMemoire ? qint64(std::nearbyint(tout * acceptes / examines)) : qint64(tout);
            }
            if (liste.isEmpty())
                liste = QStringLiteral("-1");
            NbCorrespondances = qint32(qMin<qint64>(compte, std::numeric_limits<qint32>::max()));
            ecran.NbContacts = QString::number(NbCorrespondances)
                               + (criteres.PageUnique ? QStringLiteral(" CV") : QStringLiteral(" CV env."));
            ecran.NbContactsFiltre = nombreAccorde(NbCorrespondances / 50 + 1, QStringLiteral("page"), QStringLiteral("pages"));
            compteEcrit_ = true;
        }
        // The next page starts after the last row examined, also when a full window of
        // rows gave nothing (the same window would come back otherwise).
        if (reste || (!criteres.PageUnique && examines >= 300))
            setValDepart(QString::number(dernierNum));
        finAtteinte = !reste && (criteres.PageUnique || examines < 300);
    }
    if (finAtteinte && !criteres.PageUnique)
        ecran.NbContactsFiltre = nombreAccorde(qMax(1, int(valeurTexte(ecran.PageCourante.mid(5)))), QStringLiteral("page"),
                                               QStringLiteral("pages"));
    if (liste.isEmpty())  // a later page whose rows all failed: no "in ()"
        liste = QStringLiteral("-1");
    FiltreRecherche = QStringLiteral(" where Num in (") + sqlListe(liste) + QStringLiteral(") ");
    debug(QStringLiteral("RechercheSuite-Filtre-fin"), FiltreRecherche);
}

}
