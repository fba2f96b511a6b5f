#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "database/Database.h"
#include "shared/FormAOFields.h"
#include "shared/FormCVFields.h"
#include "shared/TreeNodes.h"

// Putting candidates into a selection group of a vacancy, without the window: the drop of
// carried candidates on a node of the vacancy tree (DeposerCandidats), and the one link write
// the group commands share (lierCandidat: the candidate's reference event, then its CVAO row
// replaced in one transaction). Windows of later parts of the program (the vacancy card, the
// placement window, the group mail) are reached through hooks; a hook not installed does
// nothing. Trigger 8 fires once per link actually written.
namespace orv {

class SeamList;

namespace depot_ao {
inline constexpr int GrisDepose = couleurRGB(192, 192, 192);
inline const QString ChampGroupeDepart = fields::FormCV::GroupeDepart;
inline const QString& ChampCatAOec = ::orv::fields::FormCV::CatAOec;
inline const QString& ChampNumCV = ::orv::fields::FormCV::Num;
inline const QString& FenetreFormAO = ::orv::fenetre::AO;
inline const QString& ChampFormAONum = ::orv::fields::FormAO::Num;
inline const QString MessageCVWeb = QStringLiteral("Vous devez importer ce CV dans votre base avant de l'utiliser");
}

// Windows of later parts of the program, installed by them.
struct CrochetsDepotAO {
    // The vacancy card's rebuild of its candidate tree (called only when it shows the vacancy).
    std::function<void()> FormAOInitListeCandidats;
    // The placement window, with the candidate numbers (separated by blanks) and the vacancy.
    std::function<void(const QString& numCV, qint64 numAO)> FormAffectation;
    // The group's mail for one candidate.
    std::function<void(qint64 numCV, const QString& groupe, qint64 numAO)> PreparerMailCategorieAO;
    // For the group commands of the candidate menu: the placement window with its four
    // fields, the group mail of one candidate, the company card's follow-up (called only when
    // it shows the company), and the candidate list's cache and rebuild.
    std::function<void(qint64 numCV, qint64 numContact, qint64 numAO, qint64 numSoc)> FormAffectationCV;
    std::function<void(qint64 numCV, const QString& groupe)> PreparerMailCategorie;
    std::function<void()> FormProspectInitSuivi;
    std::function<void()> ViderCacheCV;
    std::function<void()> InitListeCV;

    void seams(SeamList& l) const;
};
CrochetsDepotAO& crochetsDepotAO();

// The number of a node key: its text from the second character, leading digits; 0 otherwise.
qint64 numeroNoeudAO(const QString& cle);

// What a click on the vacancy tree became.
enum class IssueDepot {
    Depose,        // the candidates were put into the group
    ClicOrdinaire, // same group as the press: the caller performs an ordinary click
    SansCible,     // no group under the click: the carry ends
    RefusCVWeb,    // a web CV on the card: nothing written, the carry stays
    Annule,        // "Non" to the confirmation
};

// The target of a click: group name (without its count), vacancy number and text.
struct CibleDepot {
    QString groupe;
    qint64 numAO = 0;
    QString texteAO;
};
CibleDepot cibleDepot(const TreeNodes& arbre, const QString& cle);

// The candidate list of a drop: the multi-selection then the carried candidate, numbers only,
// each once (whole numbers compared).
QList<qint64> listeDepot(const QString& cvSelectionnes, qint64 glisse);

class DepotAO {
public:
    // `listeCV`: the candidate tree, whose candidate nodes get their mark (may be null).
    DepotAO(TreeNodes& arbreAO, TreeNodes* listeCV = nullptr);

    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    Database base() const { return base_(); }

    // The drop of the carried candidates on node `cle`.
    IssueDepot DeposerCandidats(const QString& cle, qint64 glisse, const QString& cvSelectionnes);

    // The candidates of the last drop (its list, as "5 12").
    const QString& CVGlisse() const { return glisse_; }

    // Links one candidate row to a group of a vacancy: the reference event (created or
    // appended to), then the CVAO rows of the pair replaced by one, in one transaction.
    // True when the link row was written.
    static bool lierCandidat(Database& db, qint64 numCV, qint64 numSoc, qint64 numAO, const QString& groupe,
                             const QString& texteAO);
    // The reference event of a candidate's company for a vacancy: its first line is the
    // marker "Référence interne : " and the number; the line is appended when it exists.
    static void noterEvenement(Database& db, qint64 numSoc, qint64 numAO, const QString& ligne, bool avecDate);
    // A new event of the candidate's company for a vacancy: the marker line, then `ligne`.
    static void insererEvenement(Database& db, qint64 numSoc, qint64 numAO, const QString& ligne);
    // The CVAO rows of the pair replaced by one, in one transaction: a failed insert keeps
    // the old link. `jourSeul`: DateLien is today's date without time. True when written.
    static bool ecrireLien(Database& db, qint64 numCV, qint64 numAO, const QString& groupe, bool jourSeul = false);
    // Fires trigger 8 for each linked candidate, with the vacancy's company and contact when
    // it has a contact.
    static void declencherAffectations(Database& db, qint64 numAO, const QString& groupe, const QList<qint64>& numCV);
    // The candidate's mark in the candidate tree and the assignment lists.
    void marquer(qint64 numCV, const QString& groupe);

private:
    void deplacerNoeud(qint64 numCV, const CibleDepot& c, const QString& texte);

    TreeNodes& arbre_;
    TreeNodes* listeCV_;
    std::function<Database()> base_;
    QString glisse_;
};

}
