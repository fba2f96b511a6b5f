#include "cvanalysis/NormaliserTermes.h"

#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

#include <QHash>
#include <QVarLengthArray>
#include <QList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orv {

namespace {

constexpr QStringView kListeSimple[] = {
    u"LA POSTE;LAPOSTE", u"MISE EN PLACE;", u"GESTION DE;", u"GESTION DU;", u"GESTION DES;",
    u"CONTENU MODIFIE;", u"L;", u"D;", u"UN;", u"NE;", u"JE;", u"CE;", u"FR;", u"CV;", u"OU;",
    u"AN;", u"LU;", u"MY;", u"SE;", u"SI;", u"DAN;", u"COM;", u"RUE;", u"SOUS;", u"DANS;",
    u"DE;", u"UNE;", u"SUR;", u"MOIS;", u"A;", u"AU;", u"LE;", u"ET;", u"C;", u"LA;", u"ET;",
    u"EN;", u"AVEC;", u"DU;", u"LES;", u"MA;", u"DES;", u"AUX;", u"QUE;", u"POUR;", u"PAR;",
    u"AND;", u"OF;", u"FOR;", u"THE;", u"IN;", u"TO;", u"ANNE;", u"POSTE;", u"TYPE;",
    u"EMPLOYEUR;", u"GRANDE;", u"PAYS;", u"NOMBRE;", u"TRAVAILLER;", u"COURANT;", u"MISE;",
    u"HORAIRE;", u"SOUHAITE;", u"WEEK;", u"SUIS;", u"END;", u"QUEL;", u"JUIN;", u"AUTRE;",
    u"INTITULE;", u"EST;", u"DONNE;", u"DESIRE;", u"FIN;", u"MISSION;", u"PLEINTYPE;",
    u"AOUT;", u"EDUCATIONDESS;", u"JUILLET;", u"JOUR;", u"NOUVEL;", u"STATUS;", u"0;", u"0;",
    u"SEPTEMBRE;", u"TEL;", u"EUR;", u"METIER;", u"MAR;", u"SOUHAITETEMPS;", u"AVRIL;",
    u"CHEZ;", u"DEPUIS;", u"SEIN;", u"DIVER;", u"COMPTE;", u"MAI;", u"LYCE;",
    u"SOURCESPECIFIC;", u"CONTACT;", u"AM;", u"JANVIER;", u"SAINT;", u"FEVRIER;", u"ENTRE;",
    u"ME;", u"OCTOBRE;", u"HUI;", u"AUJOURD;", u"NON;", u"PLUS;", u"CADRE;", u"ETAT;",
    u"MOYEN;", u"OEUVRE;", u"PLEIN;", u"QUI;", u"VER;", u"DECEMBRE;", u"MON;", u"IL;",
    u"SEMAINE;", u"PERMETTANT;", u"PAGE;", u"ETE;", u"MS;", u"POSTEJEUNE;", u"NOVEMBRE;",
    u"SAN;", u"PRO;", u"ANREGIONSFRANCE;", u"BONNE;", u"SEPT;", u"RETOUR;", u"SUITE;",
    u"AVENUE;", u"CONTRATCDISALAIRE;", u"CODE;", u"CONTRATCDI;", u"AUCUN;", u"CVNUMERO;",
    u"PIERRE;", u"OBJET;", u"TRE;", u"AUPRE;", u"DEUX;", u"JEAN;", u"MULTI;", u"MARIE;",
    u"MARNE;", u"PASCAL;", u"POSTECONFIRME;", u"ON;", u"SA;", u"NOM;", u"PUIS;",
    u"SOUHAITTEMPS;", u"SONT;", u"SON;", u"TLPHONE;", u"VOTRE;", u"ST;", u"COMME;",
    u"CARRIRE;", u"CHAQUE;", u"GRAND;", u"EXPERIENCE2;", u"EFFECTUER;", u"HAUT;", u"HAUTE;",
    u"DSIRE;", u"METTRE;", u"II;", u"NOUS;", u"PAS;", u"PRE;", u"NOS;", u"RCAPITULATIF;",
    u"SELON;", u"SAVOIR;", u"OUI;", u"NICOLAS;", u"SUD;", u"VOUS;", u"TANT;", u"CAS;",
    u"APRE;", u"ACTIVITEAERONAUTIQUE;", u"FAUT;", u"EL;", u"EXPERIENCE1;", u"MOISREGION;",
    u"MOI;", u"JUSQU;", u"HIGH;", u"MOHAMED;", u"NOV;", u"PARISSTATUT;", u"QU;", u"VOIR;",
    u"TROIS;", u"SUIVANTE;", u"TRAITANT;", u"SUJET;", u"  ; ", u"CHEF PROJET;CP",
    u"CHARGE AFFAIRE;CHARGEAFFAIRE", u"PROJECT MANAGER;CP", u"RESPONSABLE DE PROJET;CP",
    u"DIRECTEUR PROJET;DP", u"PROJECT MANAGER;CP", u"ANALYSTE FINANCIER;AFINANCIER",
    u"FINANCIAL ANALYST;AFINANCIER", u"RISK ANALYST;AFINANCIER", u"RISK MANAGER;AFINANCIER",
    u"DATABASE ADMINISTRATOR;DBA", u"DATABASE ADMINISTRATEUR;DBA",
    u"ADMINISTRATEUR BASE DONNE;DBA", u"AMOA;AMO", u"ASSISTANT MAITRISE OUVRAGE;AMO",
    u"ASSISTANCE MAITRISE OUVRAGE;AMO", u"DIRECTEUR ADMINISTRATIF FINANCIER;DAF",
    u"MAITRE OUVRAGE;MOA", u"MAITRE OEUVRE;MOE", u"INGENIEUR ETUDE;IED",
    u"ANALYSTE PROGRAMMEUR;IED", u"ANALYSTE CONCEPTEUR;IED", u"ANALYSTE REALISATEUR;IED",
    u"CONCEPTEUR REALISATEUR;IED", u"ANALYST DEVELOPER;IED", u"INGENIEUR AFFAIRE;COMMERCIAL",
    u"DIRECTEUR VENTE;COMMERCIAL", u"CHEF PRODUIT;COMMERCIAL", u"VRP;COMMERCIAL",
    u"VENDEUR;COMMERCIAL", u"RESPONSABLE REGIONAL;COMMERCIAL", u"SALE DIRECTOR;COMMERCIAL",
    u"CASE MANAGER;COMMERCIAL", u"PRODUCT MANAGER;COMMERCIAL", u"SELLER;COMMERCIAL",
    u"HELPDESK;HOTLINER", u"ANALYST;ANALISTE", u"ENGINEER;INGENIEUR", u"RISK;RISQUE",
    u"FINANCIAL;FINANCIER", u"SUPPORT TECHNIQUE;HOTLINER", u"SUPPORT TELEPHONIQUE;HOTLINER",
    u"SUPPORT UTILISATEUR;HOTLINER", u"TELECONSEILLE;HOTLINER", u"BASE DONNE;BDD",
    u"SOCIETE GENERAL;SOCGEN", u"BANQUE FRANCE;BDFRANCE", u"CREDIT MUNICIPAL;CMUNICIPAL",
    u"CAISSE DES DEPOT;CASDEN", u"BANQUE POPULAIRE;BPOPULAIRE", u"CAISSE EPARGNE;CEPARGNE",
    u"CREDIT MUTUEL;CMUT", u"CREDIT NORD;CNORD", u"BANQUE POSTAL;BPOSTAL",
    u"CREDIT AGRICOLE;CAGRICOLE", u"FRANCE TELECOM;FTELECOM", u"FRANCE TELEVISION;FRANCETEL",
    u"FRANCE 2;FRANCE2", u"FRANCE 3;FRANCE3", u"CANAL +;CANALPLUS", u"AIR FRANCE;AIRFRANCE",
    u"WINDOWS 7;WINDOWS7", u"SERVER 2008;SERVER2008", u"SERVER 2003;SERVER2003",
    u"MICROSOFT ACCESS;MSACCESS", u"MS ACCESS;MSACCESS", u"RESSOURCE HUMAINE;RH",
    u"ACCESS;MSACCESS", u"JAVA SCRIPT;JAVASCRIPT", u".NET;DOTNET", u"C#;CSHARP", u"C++;CPLUS",
    u"MS PROJECT;MSPROJECT", u"WINDOWS XP;WINDOWSXP", u"RED HAT;REDHAT", u"PL SQL;PLSQL",
    u"CONTROL M;CONTROLM", u"OPEN SOURCE;OPENSOURCE", u"T SQL;TSQL", u"FRANCE AIR;FRANCEAIR",
    u"CONDUCTEUR TRAVAUX;CTRAV", u"BASE DONNE;BDONNE", u"FORMATION;", u"DIPLOME;",
    u"TELEPHONE;", u"MOBILE;", u"EMAIL;", u"FIABILITE;", u"LANGUE;", u"ETUDE;", u"LANGAGE;",
    u"COMPETENCE;", u"PROFESSIONNEL;", u"EXPERIENCE;", u"NIVEAU;",
};
static_assert(std::size(kListeSimple) == 301);
// Each item is a term and its replacement, split at its one ";".
static_assert([] {
    for (QStringView item : kListeSimple) {
        int separateurs = 0;
        for (qsizetype i = 0; i < item.size(); ++i)
            separateurs += item[i] == u';';
        if (separateurs != 1)
            return false;
    }
    return true;
}());

// Endings folded at the end of every word (each pattern ends with the blank after the word).
constexpr std::array<std::pair<QStringView, QStringView>, 13> kTerminaisons = {{
    {u"ES ", u"E "},
    {u"NS ", u"N "},
    {u"RS ", u"R "},
    {u"LS ", u"L "},
    {u"TS ", u"T "},
    {u"ELLE ", u"EL "},
    {u"ALE ", u"AL "},
    {u"TRICE ", u"TEUR "},
    {u"EUSE ", u"EUR "},
    {u"TIVE ", u"TIF "},
    {u"EURE ", u"EUR "},
    {u"IERE ", u"IER "},
    {u"EE ", u"E "},
}};

// The endings folded, every word in one pass: each pattern of kTerminaisons is the end of a
// word and the blank after it, so each applies to every word on its own, and the patterns in
// their order to each word give what their passes over the whole text, one after the other,
// would give.
QString terminaisons(const QString& t)
{
    static_assert([] {
        for (const auto& [motif, par] : kTerminaisons)
            if (par.size() > motif.size())
                return false;
        return true;
    }(), "an ending never lengthens its word: the text keeps its room");
    const qsizetype n = t.size();
    QString r(n, Qt::Uninitialized);
    char16_t* const debut = reinterpret_cast<char16_t*>(r.data());
    char16_t* o = debut;
    const char16_t* s = reinterpret_cast<const char16_t*>(t.constData());
    qsizetype i = 0;
    QVarLengthArray<char16_t, 64> mot;
    while (i < n) {
        if (s[i] == u' ') {
            *o++ = u' ';
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && s[j] != u' ')
            ++j;
        if (j == n) {  // no blank after it: no pattern ends there
            o = std::copy(s + i, s + n, o);
            break;
        }
        const char16_t d = s[j - 1];
        // Every pattern's word ends in S or E: most words are passed over at once.
        if (d != u'S' && d != u'E') {
            o = std::copy(s + i, s + j, o);
            i = j;
            continue;
        }
        mot.clear();
        mot.append(s + i, j - i);
        for (const auto& [motif, par] : kTerminaisons) {
            const QStringView fin = motif.chopped(1);
            const qsizetype l = fin.size();
            if (mot.size() >= l && mot.back() == fin.back().unicode()
                && std::char_traits<char16_t>::compare(mot.data() + mot.size() - l, fin.utf16(), std::size_t(l)) == 0) {
                mot.resize(mot.size() - l);
                const QStringView ajout = par.chopped(1);
                mot.append(ajout.utf16(), ajout.size());
            }
        }
        o = std::copy(mot.begin(), mot.end(), o);
        i = j;
    }
    r.truncate(o - debut);
    return r;
}

// The table items read once: the framed pattern, its framed replacement and the hashes of
// the term's words. A term can only match when all its words stand in the text, so most
// of the 301 entries are passed over without scanning the text.
struct Paire {
    QString motif;        // blank, term, blank
    QString remplacement; // blank, replacement, blank
    QList<size_t> mots;   // hashes of the term's words; empty for a term of blanks only
    QStringList termes;   // the term's words
    QString par;          // the replacement, without its blanks; empty: the term goes
    size_t hashPar = 0;   // its hash, as a word of the text
};

size_t hashMot(QStringView mot) { return qHash(mot, size_t(0)); }

const QList<Paire>& paires()
{
    static const QList<Paire> table = [] {
        QList<Paire> t;
        t.reserve(std::size(kListeSimple));
        for (QStringView item : kListeSimple) {
            const qsizetype p = item.indexOf(u';');
            const QStringView terme = item.first(p);
            Paire e;
            e.motif = QLatin1Char(' ') + terme.toString() + QLatin1Char(' ');
            e.remplacement = QLatin1Char(' ') + item.sliced(p + 1).toString() + QLatin1Char(' ');
            for (QStringView mot : terme.split(u' ', Qt::SkipEmptyParts)) {
                e.mots.append(hashMot(mot));
                e.termes.append(mot.toString());
            }
            e.par = item.sliced(p + 1).toString();
            e.hashPar = hashMot(e.par);
            t.append(std::move(e));
        }
        return t;
    }();
    return table;
}

// The words a text holds, as a set of bits of their hashes: a term whose words are not all
// there cannot be found, and most of the table is passed over without a search. A bit set by
// another word only costs a search that finds nothing.
class MotsPresents {
public:
    void ajouter(QStringView texte)
    {
        const qsizetype n = texte.size();
        qsizetype debut = 0;
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && texte[i] != u' ')
                continue;
            if (i > debut)
                marquer(hashMot(texte.sliced(debut, i - debut)));
            debut = i + 1;
        }
    }
    bool tient(size_t h) const { return bits_[(h >> 6) % kMots] & (quint64(1) << (h & 63)); }
    void marquer(size_t h) { bits_[(h >> 6) % kMots] |= quint64(1) << (h & 63); }

private:
    static constexpr std::size_t kMots = 256;  // 16384 bits
    std::array<quint64, kMots> bits_{};
};

// The two texts are equal once trimmed of blanks and upper-cased.
bool memeTexte(QStringView a, QStringView b)
{
    a = cvtext::trimBlanks(a);
    b = cvtext::trimBlanks(b);
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    return cvtext::upper(a) == cvtext::upper(b);
}

struct Memoire {
    bool valide = false;
    bool sansPaires = false;
    QString entree;
    QString resultat;
};

Memoire& memoire()
{
    thread_local Memoire m;
    return m;
}

// A word of the text with the hash it carries: the passes look their words up without
// reading the word again.
struct CleMot {
    QStringView mot;
    size_t h;
    bool operator==(const CleMot& o) const { return h == o.h && mot == o.mot; }
};
size_t qHash(const CleMot& c, size_t seed) { return c.h ^ seed; }

// The text between the passes of its pairs: its words, each with the blanks before it. A pass
// of " TERM " -> " REPLACEMENT " over the text, place after place from the left, is played on
// the words: a term's words stand one blank apart, and a place begins at the blank before its
// first word unless the place before took that blank as its last (a term right after a
// replaced one, one blank apart, is not replaced in the same pass). A replaced term leaves the
// blanks as they were; a term that goes leaves the blanks before and after it together, as
// its two blanks of replacement do. The passes of one-word terms run together, word by word:
// each word meets only the passes of its own word and those that just replaced the word
// before it.
class MotsDuTexte {
public:
    explicit MotsDuTexte(const QString& t)
    {
        const qsizetype n = t.size();
        mots_.reserve(std::size_t(n / 5 + 8));
        qsizetype i = 0;
        while (i < n) {
            qsizetype b = i;
            while (b < n && t[b] == u' ')
                ++b;
            if (b == n) {
                fin_ = b - i;
                break;
            }
            qsizetype e = b;
            while (e < n && t[e] != u' ')
                ++e;
            const QStringView mot = QStringView(t).sliced(b, e - b);
            mots_.push_back({mot, b - i, hashMot(mot)});
            i = e;
        }
    }

    // The words' hashes into the set of the words present.
    void marquer(MotsPresents& presents) const
    {
        for (const Mot& w : mots_)
            presents.marquer(w.h);
    }

    // Every run of k blanks becomes (k / m) * r + k % m: a pass of m blanks -> r blanks.
    void blancs(qsizetype m, qsizetype r)
    {
        auto change = [&](qsizetype k) { return (k / m) * r + k % m; };
        for (Mot& w : mots_)
            w.avant = change(w.avant);
        fin_ = change(fin_);
    }

    // The pass of a term of several words.
    void passe(const Paire& e)
    {
        const qsizetype p = e.termes.size();
        const qsizetype n = qsizetype(mots_.size());
        // Without its first word in the text the pass keeps every word and blank as it is.
        if (std::none_of(mots_.begin(), mots_.end(),
                         [&](const Mot& w) { return w.h == e.mots[0] && egal(w.mot, e.termes[0]); }))
            return;
        qsizetype ecrit = 0;
        bool libre = true;      // the blank before the word may open a place
        qsizetype report = 0;   // blanks of the words that went, for the next word kept
        qsizetype j = 0;
        while (j < n) {
            bool place = libre && j + p <= n && egal(mots_[j].mot, e.termes[0]);
            for (qsizetype q = 1; place && q < p; ++q)
                place = mots_[j + q].avant == 1 && egal(mots_[j + q].mot, e.termes[q]);
            const qsizetype apres = j + p < n ? mots_[j + p].avant : fin_;
            if (!place || apres < 1) {
                mots_[ecrit++] = {mots_[j].mot, report + mots_[j].avant, mots_[j].h};
                report = 0;
                libre = true;
                ++j;
                continue;
            }
            if (e.par.isEmpty()) {
                report += mots_[j].avant;
            } else {
                mots_[ecrit++] = {QStringView(e.par), report + mots_[j].avant, e.hashPar};
                report = 0;
            }
            libre = apres >= 2;
            j += p;
        }
        mots_.resize(std::size_t(ecrit));
        fin_ += report;
    }

    // The passes of one-word terms, in their order, together.
    void passesUnMot(const std::vector<const Paire*>& passes)
    {
        const std::size_t q = passes.size();
        QHash<CleMot, QVarLengthArray<std::uint32_t, 2>> parMot;
        MotsPresents leurs;  // the passes' words: most words of the text are none of them
        for (std::size_t k = 0; k < q; ++k) {
            parMot[CleMot{QStringView(passes[k]->termes[0]), passes[k]->mots[0]}].append(std::uint32_t(k));
            leurs.marquer(passes[k]->mots[0]);
        }
        std::vector<qsizetype> report(q, 0);  // blanks of the words the pass took away
        std::vector<char> pris(q, 0);          // the pass replaced the last word it saw
        QVarLengthArray<std::uint32_t, 8> enCours;  // the passes whose state is not the default
        std::size_t ecrit = 0;
        for (std::size_t i = 0; i < mots_.size(); ++i) {
            QStringView mot = mots_[i].mot;
            size_t h = mots_[i].h;
            qsizetype avant = mots_[i].avant;
            std::uint32_t depuis = 0;  // the passes before it are behind the word
            bool parti = false;
            while (!parti) {
                // The next pass the word meets: one of its own word, or one in progress.
                std::uint32_t k = std::uint32_t(q);
                if (auto it = leurs.tient(h) ? parMot.constFind(CleMot{mot, h}) : parMot.cend(); it != parMot.cend())
                    for (std::uint32_t c : *it)
                        if (c >= depuis) {
                            k = c;
                            break;
                        }
                for (std::uint32_t c : enCours)
                    if (c >= depuis && c < k)
                        k = c;
                if (k == q)
                    break;
                depuis = k + 1;
                const Paire& e = *passes[k];
                const bool libre = !(pris[k] && avant == 1);
                const bool place = libre && egal(mot, e.termes[0]);
                const qsizetype recu = report[k];
                report[k] = 0;
                pris[k] = place;
                if (place && e.par.isEmpty()) {
                    report[k] = recu + avant;
                    parti = true;
                } else {
                    avant += recu;
                    if (place) {
                        mot = QStringView(e.par);
                        h = e.hashPar;
                    }
                }
                const bool actif = pris[k] || report[k] > 0;
                const auto pos = std::find(enCours.begin(), enCours.end(), k);
                if (actif && pos == enCours.end())
                    enCours.append(k);
                else if (!actif && pos != enCours.end())
                    enCours.erase(pos);
            }
            if (!parti)
                mots_[ecrit++] = {mot, avant, h};
        }
        mots_.resize(ecrit);
        for (std::size_t k = 0; k < q; ++k)
            fin_ += report[k];
    }

    QString texte() const
    {
        qsizetype n = fin_;
        for (const Mot& w : mots_)
            n += w.avant + w.mot.size();
        QString r(n, Qt::Uninitialized);
        QChar* o = r.data();
        for (const Mot& w : mots_) {
            o = std::fill_n(o, w.avant, QChar(u' '));
            o = std::copy(w.mot.begin(), w.mot.end(), o);
        }
        std::fill_n(o, fin_, QChar(u' '));
        return r;
    }

private:
    static bool egal(QStringView a, QStringView b)
    {
        return a.size() == b.size() && !a.isEmpty() && a[0] == b[0]
               && std::char_traits<char16_t>::compare(a.utf16(), b.utf16(), std::size_t(a.size())) == 0;
    }
    struct Mot {
        QStringView mot;
        qsizetype avant;
        size_t h;  // hashMot(mot)
    };
    std::vector<Mot> mots_;
    qsizetype fin_ = 0;  // blanks after the last word
};

// The text in capitals without accents or punctuation, its endings folded: what both forms
// start from.
QString pliage(const QString& texte)
{
    QString t = cvtext::upper(texte);
    cvtext::replaceAll(t, u"C#", u"CSHARP");
    cvtext::replaceAll(t, u"C++", u"CPLUS");

    // A word that begins with "-" (a bullet, a lone dash) is dropped; cut at blanks only.
    if (t.contains(QLatin1Char('-'))) {
        const qsizetype n = t.size();
        QString joint(n + 1, Qt::Uninitialized);
        QChar* o = joint.data();
        const QChar* c = t.constData();
        qsizetype debut = 0;
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && c[i] != u' ')
                continue;
            if (i == debut || c[debut] != u'-') {
                o = std::copy(c + debut, c + i, o);
                *o++ = QLatin1Char(' ');
            }
            debut = i + 1;
        }
        joint.truncate(o - joint.constData());
        t = cvtext::trimmed(joint);
    }

    t = QLatin1Char(' ') + NormaliserMajuscules(t) + QLatin1Char(' ');
    t.replace(QLatin1Char('/'), QLatin1Char(' '));

    return terminaisons(t);
}

QString sansLesPaires(QString t)
{
    cvtext::replaceAll(t, u"  ", u" ");
    return cvtext::trimmed(t);
}

// The term table applied to the folded text.
QString avecLesPaires(const QString& t)
{
    const QList<Paire>& table = paires();
    MotsDuTexte texteMots(t);
    MotsPresents mots;
    texteMots.marquer(mots);
    std::vector<const Paire*> unMot;  // one-word passes waiting to run together
    const auto lancer = [&] {
        if (!unMot.empty())
            texteMots.passesUnMot(unMot);
        unMot.clear();
    };
    for (qsizetype k = 0; k < table.size(); ++k) {
        if (k == 35) {
            lancer();
            texteMots.blancs(2, 1);
        }
        const Paire& e = table[k];
        bool possible = true;
        for (size_t h : e.mots) {
            if (!mots.tient(h)) {
                possible = false;
                break;
            }
        }
        if (!possible)
            continue;
        if (e.termes.size() == 1) {
            unMot.push_back(&e);
        } else {
            lancer();
            if (e.termes.isEmpty())
                texteMots.blancs(e.motif.size(), e.remplacement.size());
            else
                texteMots.passe(e);
        }
        mots.ajouter(e.remplacement);
    }
    lancer();
    texteMots.blancs(2, 1);
    QString r = texteMots.texte();
    return cvtext::trimmed(r);
}

QString calculer(const QString& texte, bool sansPaires)
{
    return sansPaires ? sansLesPaires(pliage(texte)) : avecLesPaires(pliage(texte));
}

}


void oublierDernierNormaliserTermes() { memoire() = Memoire{}; }

QString NormaliserTermesSansMemoire(const QString& texte, bool sansPaires)
{
    return cvtext::trimBlanks(texte).isEmpty() ? QString() : calculer(texte, sansPaires);
}

FormesTermes NormaliserTermesLesDeux(const QString& texte)
{
    if (cvtext::trimBlanks(texte).isEmpty())
        return {};
    const QString pli = pliage(texte);
    return {sansLesPaires(pli), avecLesPaires(pli)};
}

QString NormaliserTermes(const QString& texte, bool sansPaires)
{
    if (cvtext::trimBlanks(texte).isEmpty())
        return QString();
    Memoire& m = memoire();
    if (m.valide && m.sansPaires == sansPaires && memeTexte(texte, m.entree))
        return m.resultat;
    m.valide = true;
    m.sansPaires = sansPaires;
    m.entree = texte;
    m.resultat = calculer(texte, sansPaires);
    return m.resultat;
}

}
