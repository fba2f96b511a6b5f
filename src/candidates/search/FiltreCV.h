#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "candidates/search/EvaluerExpression.h"
#include "database/Database.h"
#include "cvanalysis/NomsFenetres.h"

// The multi-criteria CV search without its window: the criteria as the window's boxes hold
// them, the search clause they make, the keyword phase over the word index (or like
// conditions on a MySQL base), the run over the candidates page by page and the hand-over
// of the page to the candidate list. The window FormFiltreCV only mirrors CriteresCV.
namespace orv {

struct EtatListeCV;
struct LexiqueState;

// Fields of the search window that other windows read or set.
namespace fields::FormFiltreCV {
inline const QString& Window = ::orv::fenetre::FiltreCV;
inline const QString ValDepart = QStringLiteral("FormFiltreCV.ValDepart");
inline const QString Dernier = QStringLiteral("FormFiltreCV.Dernier");
inline const QString PrecTexte = QStringLiteral("FormFiltreCV.PrecTexte");
inline const QString ChefLieu = QStringLiteral("FormFiltreCV.ChefLieu");
}

// The boxes of the search window. Lists keep their items and which are selected.
struct CriteresCV {
    QString Nom, Competences;
    QStringList ListeSecteurs;
    QList<bool> SecteursChoisis;
    QString CP;
    bool Strict = true;
    QString Departements, Region, Pays;
    QString AgeMin, AgeMax, NbExpMin, NbExpMax;
    bool NiveauEtude[6] = {};  // 1 to 5: levels 0, 2, 3, 4, 5
    QString Evenement;
    int Contient = 0;  // 0 "contient", 1 "ne contient pas"
    QString Utilisateur, DateDeb, DateFin;
    QStringList ListeStatuts;
    QList<bool> StatutsChoisis;
    bool Juridique[3] = {true, true, true};  // Salarié, Indép., Stagiaire
    bool AvecDispo = false;
    QString DateDisponibilite;
    QString Champ, Condition, Valeur, Champ2, Condition2, Valeur2;
    int CondAvancee = 1;  // 0 "ET", 1 "OU"
    int EstNestPas = 0;   // 0 "Est rattaché", 1 "N'est pas"
    QString Societe, Categorie;
    // Custom-field rows: field caption, operator, value; enabled state of each row.
    QString Text2[4], Text3[4], Text4[4];
    bool LigneActive[4] = {true, false, false, false};
    // ET/OU pairs between rows k-1 and k (k = 1 to 3), ticked and enabled.
    bool Boo[3] = {true, true, true}, BooA[3] = {}, BooActif[3] = {};
    // Brackets: 0 par1 "(", 1 par2(0) "(", 2 par2(1) ")", 3 par3(0) "(", 4 par3(1) ")", 5 par4 ")".
    bool Par[6] = {}, ParActif[6] = {};
    QString CVinact;
    bool PageUnique = false;
};

// The enabling rule of the custom-field rows after a box of row i changed.
void majLigneLibre(CriteresCV& c, int i);
// The starting values of every criterion (PageUnique and CondAvancee, Contient untouched).
void criteresDeDepart(CriteresCV& c);

// The 36 columns of the advanced conditions and the seven operators.
const QStringList& ChampsAvances();
const QStringList& ConditionsAvancees();
// The sector names of the candidate card's list, which the window's sector list copies.
const QStringList& SecteursCarteCV();
// The fixed action kinds of the follow-up picker.
const QStringList& TermesAction();

// The regions picker: 27 items, the chief town of each (empty when none).
struct RegionCV {
    QString texte;     // name, spaces and tabs, departments or a country code
    QString chefLieu;
};
const QList<RegionCV>& RegionsCV();
// The region rule: what a pick of item `index` writes. `Pays` keeps its value for a region.
struct ChoixRegion {
    QString Departements, Pays, Region, ChefLieu;
};
ChoixRegion choisirRegion(int index, const QString& paysActuel);

// Selection groups of the setting ListeGroupes: names of two characters or more.
QStringList groupesSelection(const QString& listeGroupes);
// The four captions of the candidate custom fields (FormCV.LibelleFree(1) to (4)): the
// setting "LibelleFree" split at "|" when it has two parts or more, else "Personnalisable 1"
// to "Personnalisable 4"; a part left empty keeps its "Personnalisable N".
QStringList libellesLibres();

// The leading number of a typed text (blanks, tabs and line breaks skipped, "." as the
// decimal point; 0 without one), and that number as SQL digits.
double valeurTexte(const QString& texte);
QString nombreSql(double v);

// The one search of the window.
class RechercheCV {
public:
    RechercheCV();

    CriteresCV criteres;

    // Where the result goes: the candidate list's state and its rebuild, the attention
    // blink and the redraw of the labels (the window passes the candidate screen's).
    struct Ecran {
        EtatListeCV* etat = nullptr;
        std::function<void()> InitListeCV;
        std::function<void()> clignoter;
        std::function<void()> redessiner;
    };
    void setEcran(Ecran e) { ecran_ = std::move(e); }
    // The database of the search (default: OuvrirBase).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }

    // Runs the search from the criteria and hands the page to the candidate list.
    void Soumettre();
    // The word lists a keyword search of that text would read, asked with the next statement
    // sent to the base (on a server, no exchange of their own): for a step that runs another
    // search first and the keywords only when it finds nothing.
    void preparerMotsCles(const QString& texte);
    // Puts every criterion back to its starting value and clears the list's search state;
    // with the window shown, the list is rebuilt without a search text.
    void ReinitialiserValeurs(bool fenetreVisible);

    // Paging state, published for the candidate screen's page links.
    static QString ValDepart();
    static void setValDepart(const QString& v);
    static QString Dernier();
    static void setDernier(const QString& v);
    static QString PrecTexte();
    static void setPrecTexte(const QString& v);

    // Working values of the last search (read by tests and the charts window).
    QString FiltreRecherche;  // the criteria clause, then the clause handed over
    QString FiltrePhase1;     // criteria clause and education levels
    QString ClauseMots;       // keyword clause of the page query
    QString Exclusions;       // excluded words and phrases, upper case
    QString Phrase;           // first quoted phrase, upper case
    QString ExpressionOU;     // expression for EvaluerExpression, empty without OU
    qint32 NbCorrespondances = 0;
    QString Secteur, Statut;  // the selected sectors and statuses joined by ","
    QString Niveaux;          // the education-level text
    bool derniereErreur = false;  // the last search failed and handed an empty list

private:
    struct Echec {
        QString raison;
    };
    enum class Suite { Run, Fermer };
    bool clausesCriteres();  // false: a short search went straight to the closing step
    bool rechercheCourte();
    void clauseEvenements();
    void clauseAffectations();
    void clauseJuridique();
    void clauseAvancee();
    void criteresComplementaires();
    Suite phaseMotsCles(Database& db);
    void retirerExclusions(QString& t);
    void retirerPhrase(QString& t);
    // The CVs of the index for one word or for every word; a result when the phase ends there.
    std::optional<Suite> numerosDUnMot(Database& db, const LexiqueState& etat, const QString& w,
                                       std::vector<qint64>& numeros);
    std::optional<Suite> numerosDesMots(Database& db, const LexiqueState& etat, const QStringList& mots,
                                        std::vector<qint64>& numeros);
    // The CVs common to the lists of each group of words.
    std::vector<std::vector<qint64>> cvsDesGroupes(Database& db, const LexiqueState& etat,
                                                   const std::vector<QStringList>& groupes);
    // The excluded words' CVs and the excluded phrases, for the run.
    void preparerExclusions(Database& db, const LexiqueState& etat);
    // The CVs of each term of the OU expression.
    void lireTermes(Database& db, const LexiqueState& etat);
    std::vector<qint64> cvsDesMots(Database& db, const LexiqueState& etat, const QStringList& mots);
    PresenceTerme presenceTerme(qint64 num, const QString& terme) const;
    // The CVs satisfying the OU expression; false when it holds for a CV holding none of its
    // terms (every CV is then tested in the run).
    bool numerosExpression(Database& db, const LexiqueState& etat, std::vector<qint64>& numeros);
    Suite clauseNumeros(const std::vector<qint64>& numeros);
    void motsClesMySql(QString t);
    void run(Database& db);
    bool accepte(qint64 num, const QString& contenu, const QString& dispo, const QDate& voulue) const;
    void fermer();
    void echouer(const QString& raison);
    void debug(const QString& cle, const QString& valeur) const;
    QString dateSql(const QString& date) const;
    QString valeurAvancee(const QString& champ, const QString& op, const QString& valeur) const;
    QString conditionLigne(int i, const QStringList& libelles) const;

    Ecran ecran_;
    // Keyword tests of the run, in the folded form of the word index: whether the base keeps its
    // index (a server base of an earlier version, until built, is searched with like conditions),
    // the CVs of each term of ExpressionOU (tested row by row only when its CVs could not be
    // listed), the excluded words' CVs, and the phrase and excluded phrases folded and framed by
    // blanks.
    bool indexTenu_ = true;
    QString expressionGroupee_;  // ExpressionOU with the words the normal form rewrites together made one term
    bool expressionTestee_ = false;
    QHash<QString, std::vector<qint64>> cvsDesTermes_;
    // The quoted phrases of ExpressionOU, folded and framed, each tested on the CV text; whether
    // one has no word the index lists every CV holding it under (any CV may then hold it).
    QHash<QString, QString> phrasesTermes_;
    bool phraseSansMot_ = false;
    std::vector<qint64> cvsExclus_;
    QString phraseRepliee_;
    QStringList exclusionsRepliees_;
    bool compteEcrit_ = false;  // this call wrote the count of a first page
    std::function<Database()> base_;
    bool mysql_ = false;
    bool strict_ = false;
};

// The window's one search.
RechercheCV& rechercheCV();

}
