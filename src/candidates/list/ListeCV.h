#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/Database.h"
#include "shared/FormCVFields.h"
#include "shared/TreeNodes.h"
#include "shared/Yield.h"

// The candidate list of the candidate screen FormCV without its window: InitListeCV rebuilds
// the candidate tree from the filter, the search text and the grouping, from the database or
// from the shared cache file of the unfiltered list, with the candidate nodes, their marks
// and the special roots. The screen owns the widgets and mirrors EtatListeCV into them.
namespace orv {

// Node keys, pictures and colours of the candidate tree.
namespace liste_cv {
inline const QString CleBaseProprietaire = QStringLiteral("CV");
inline const QString ClePasDeCorrespondance = QStringLiteral("CVdet");
inline const QString CleInternet = QStringLiteral("CVroot0");
inline const QString CleNonIntegres = QStringLiteral("CVKO");
inline const QString CleProblemeIntegration = QStringLiteral("CVKOO");
inline const QString CVSupprimes = QStringLiteral("CV supprimés");
inline const QString NC = QStringLiteral("N.C.");
inline constexpr int ImageCandidat = 2;
inline constexpr int ImageGroupe = 6;
inline constexpr int ImageScore500 = 11;
inline constexpr int ImageScore150 = 12;
inline constexpr int ImageSalaries = 16;
inline constexpr int ImageInternet = 18;
inline constexpr int ImageFichiersKO = 20;
inline constexpr int ImageAffecte = 21;
inline constexpr int ImagePressenti = 22;
inline constexpr int CouleurGroupe = couleurRGB(85, 119, 221);
inline constexpr int CouleurSalaries = couleurRGB(221, 119, 85);
inline constexpr int CouleurSupprime = couleurRGB(160, 160, 160);
inline constexpr int CouleurInternet = couleurRGB(153, 0, 119);
inline constexpr int CouleurNonIntegres = couleurRGB(255, 0, 0);
inline constexpr int CouleurProblemeIntegration = couleurRGB(255, 106, 0);
inline constexpr int CouleurMajDisponible = couleurRGB(141, 62, 230);
inline constexpr int CouleurMajCandidat = couleurRGB(34, 52, 220);
inline constexpr int CouleurMajCV = couleurRGB(33, 171, 12);
inline constexpr int GrisPageSuivante = couleurRGB(128, 128, 128);
inline constexpr int NbInfosCandidats = 201;
// Fields of other windows read by the list.
inline const QString ChampAffectationsPressenties = QStringLiteral("FormCV.AffectationsPressenties");
inline const QString& ChampAffectations = ::orv::fields::FormCV::Affectations;
inline const QString ChampCompetences = QStringLiteral("FormFiltreCV.Competences");
}

// The screen's state that a rebuild reads and writes.
struct EtatListeCV {
    QString Filtre;          // Access condition, " where …" or " and …"; rewritten in place
    QString RechercheCV;     // search box
    int TriCV = 1;           // 0 chosen column, 1 status, 2 sector, 3 department, 4 year
    QString Tri0;            // caption of Tri(0): the chosen CV column
    QString GroupeOuvert;    // group to list in full at the next rebuild
    QString GroupesResumes;  // groups shown by a count node, as SQL literals joined by ","
    bool MenuAffCVSupprimes = false;
    bool MenuCVAffScore = false;
    bool MenuCVAffObsolescence = false;
    bool MenuShineMAJCV = false;
    QString MotsEnGras;
    QString ToutAfficher = QStringLiteral("Candidats");
    bool ToutAfficherSouligne = false;
    QStringList MenuStatut{QStringLiteral("Brouillon")};  // entry 0 is the design entry
    QString listStatutscv;
    QString NbContacts;
    QString NbTotalCV = QStringLiteral("0");
    int CouleurPageSuivante = couleurRGB(64, 64, 64);
    QString PageCourante = QStringLiteral("Page 1");  // caption of LPage(1)
    QString NbContactsFiltre = QStringLiteral("Pages");  // the pages label
    QString CouleurRecherche;
    QStringList InfosCandidats = QStringList(liste_cv::NbInfosCandidats);
    QString SelectionCV;
    bool DeplierCV = false;
    int affListeTerme = 0;
};

class ListeCandidats {
public:
    explicit ListeCandidats(TreeNodes& arbre);

    EtatListeCV& etat() { return e_; }
    const EtatListeCV& etat() const { return e_; }
    TreeNodes& arbre() { return arbre_; }

    // The database of the rebuilds (default: OuvrirBase).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    Database base() const { return base_ ? base_() : Database(); }
    // Lets the window breathe during a rebuild (default: nothing).
    void setYield(YieldFn fn) { yield_ = std::move(fn); }

    // Rebuilds the tree. Does nothing but empty listStatutscv for a user without right 13.
    void InitListeCV();

    // Cache file of a grouping: read from the data folder; written there, or in the
    // temporary folder in synchronised mode.
    static QString cheminCacheLecture(int tri);
    static QString cheminCacheEcriture(int tri);

    // The chosen column of Tri(0) when it names a CV column, else an empty text.
    QString colonneChoisie() const;

private:
    struct Construction;
    void lireCache(const QString& chemin);
    void ecrireCache();
    // The group nodes of an unfiltered list, with the groups too large to list summarised.
    void niveauGroupes(Database& db, const QString& colonne, Construction& c);
    void noeudsGroupes(Database& db, const QString& sql, const QString& colonne, Construction& c);
    void noeudGroupe(const QString& label);
    // The query of the candidate rows, none when the filter cannot make one.
    std::optional<QString> requeteCandidats(const QString& colonne, Construction& c);
    void lignesCandidats(Recordset& rs, Construction& c);
    // The first recent update event of each company, for the candidates shown in bold.
    void lireEvenementsMaj(Construction& c);
    QString groupeDeLigne(const Recordset& rs, const QString& colonne, bool fonction) const;
    void ouvrirGroupe(const QString& g);
    // Colours, bold and score picture of a candidate node.
    void marquerCandidat(const Recordset& rs, const QString& cle, const Construction& c, bool obsolescence);
    // Counts, expanded groups and the cache once the rows are in.
    void apresLignes(Recordset& rs, const Construction& c);
    void racinesSpeciales();
    void fin(Database& db);
    // Removes a node with its children, keeping the popup texts with their nodes.
    void retirer(const QString& cle);

    TreeNodes& arbre_;
    EtatListeCV e_;
    // Whether the list's cache file is the team's (see cacheDeLEquipe), for this rebuild.
    bool cacheEquipe_ = true;
    std::function<Database()> base_;
    YieldFn yield_;
};

// The MySQL form of a candidate filter, as the list keeps it in Filtre: "*" and "?" as "%"
// and "_", "Now() - n" as "CURDATE()- INTERVAL n DAY", and a LIKE with a bracket class as
// REGEXP without "%".
QString filtreMySql(QString filtre);

// The number a caption begins with (blanks skipped), 0 when it begins otherwise.
int nombreEnTete(const QString& texte);

}
