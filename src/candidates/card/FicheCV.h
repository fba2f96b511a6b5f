#pragma once
#include <QHash>
#include <QVariant>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "candidates/card/VueCV.h"
#include "database/Database.h"
#include "shared/FormCVFields.h"

// The candidate card of the candidate screen without its window: AfficherItem loads one
// candidate (its CV row, its contact, its latest event, its vacancy links) into the card's
// fields and works out everything the card shows beside them (labels, gauges, buttons, the
// first view); ViderFicheCV empties it. The card window mirrors this state; every other
// action on the shown candidate reads its fields here or, from other modules, through the
// program state ("FormCV.<field>", published at each change).
//
// The card never writes the database; the panel "Autres informations" is stored by
// ChampsCV (EnregistrerAutresInfos) when the card is left after a change.
namespace orv {

namespace fiche_cv {
// Columns of the CV row copied into the card's field of the same name, in row order.
const QStringList& champsEnregistrement();
// Fields of the panel "Autres informations" in the order of its snapshot text.
const QStringList& champsPanneau();
// The first view of a card (setting "AffichageInitialCV").
enum class VueInitiale { CV, Suivi, Documents };
// The contact buttons: 0 new event, 1 e-mail, 2 phone call, 3 SMS, 4 letter, 5 and 6 opinions.
inline constexpr int NbBoutons = 7;
// The colours of a sector highlight, the only ones a display replaces by the search words.
inline const QString CouleurSecteur1 = QStringLiteral("#A0FFA0");
inline const QString CouleurSecteur2 = QStringLiteral("#FFA0A0");
// Fields of the card published for the other windows.
inline const QString& ChampStatutCVec = ::orv::fields::FormCV::StatutCVec;
inline const QString& ChampCouleurRecherche = ::orv::fields::FormCV::CouleurRecherche;
inline const QString& ChampStrContenuModele = ::orv::fields::FormCV::strContenuModele;
inline const QString ChampNomModele = QStringLiteral("FormCV.NomModele");
inline const QString& ChampAffectations = ::orv::fields::FormCV::Affectations;
}

// The job title of the card's header: the stored title as it stands (accents, apostrophes
// and case kept), or, when it holds an abbreviation the expansion spells out, that expansion.
QString intituleEntete(const QString& fonction);
// What the card's Situation box shows: the wording of a known code, else the code as stored.
QString situationAffichee(const QString& code);

// The display form of a stored salary claim: a whole number of thousands "45 K€", a daily
// rate above 150 and below 1000 "350 €/J", 0 nothing, any other number as it stands.
QString formeAffichagePretentions(const QString& stocke);
// The claim a text of the field stands for: "45 K€" 45000, "350 €/J" 350, otherwise the
// number it begins with (blanks inside skipped, "." or "," as the decimal mark), 0 without one.
qint64 valeurPretentions(const QString& texte);

// What a display did, for the window.
struct ResultatAffichage {
    enum class Issue {
        Affiche,      // the candidate is on the card
        Refuse,       // the user may not see it: the message was shown, the card is unchanged
        Absent,       // no such row: the trees must be rebuilt, the previous card stays
        Illisible,    // the base could not be read (the cause told): the card is unchanged
        SansContenu,  // fields filled, but no CV content: no view, flags, buttons or marks
    };
    Issue issue = Issue::Affiche;
    // The vacancies the candidate is linked to (nodes "s<NumAO>" to mark in the vacancy tree).
    QList<qint64> vacancesLiees;
    // The caption of the tree node of the shown candidate ("Nom Prenom - TITRE ABREGE").
    QString texteNoeud;
};

class FicheCV {
public:
    FicheCV();

    // The database the card reads (default: OuvrirBase).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }

    // A field of the card by its name ("Num", "Nom", "Free4", "Email"…); empty when unknown.
    QString champ(const QString& nom) const { return champs_.value(nom); }
    // Sets a field and publishes it as "FormCV.<nom>".
    void setChamp(const QString& nom, const QString& texte);
    const QMap<QString, QString>& champs() const { return champs_; }
    // The card's number, 0 when no stored candidate is shown.
    qint64 num() const;

    // Shows candidate `num` (the inputs below set by the window first).
    ResultatAffichage AfficherItem(qint64 num);
    // Empties every field of the card and its labels.
    void ViderFicheCV();
    // The status of the shown candidate read again from its row, after the screen changed it
    // (the status menu, a new status, a rename, a drop on a group, a change of every listed
    // candidate) without showing the card again. True when it changed.
    bool relireStatut();

    // The snapshot text of the panel, built from the fields as they stand now.
    QString texteInstantane() const;

    // Labels and gauges worked out by a display (twips for sizes and places).
    QString Identite[4];      // 1 title spelled out, 2 region, 3 unused
    QString LibDiplome[2];
    QString LibSecteur[2];
    QString LibLangue[4];
    QString Drapeau[4];       // picture file of each flag, empty for none
    int BarreSecteur[2] = {0, 0};
    // The education slider's top for level 0 (5 × 220 + 2265 twips); each level lifts it 220.
    static constexpr int kHautCurseurEtudeVide = 3365;
    int Image6Top = kHautCurseurEtudeVide;  // the education slider
    int CadreEtude = 0;       // the education bar
    int CadreExp = 0;         // the age bar
    int LargeurStatut = 50;
    bool Label2 = false;      // "PDF"
    bool Image10 = false;     // the diploma picture
    bool Bouton[fiche_cv::NbBoutons] = {};
    bool Frame3 = false;      // the view's toolbar
    int Free4Gauche = 975;
    int Free4Largeur = 1980;
    bool LibelleFree4Visible = true;
    fiche_cv::VueInitiale vueInitiale = fiche_cv::VueInitiale::CV;

    // Window-level state.
    QStringList SectionsCV;          // the nine sections of the shown CV
    QString DerniersCVConsultes;     // numbers of the CVs shown, each followed by ","
    QString AutresInfosInitiales;    // the snapshot of the panel
    // The panel's columns as the row held them at that snapshot: a save tells another
    // workstation's change of a field by them.
    QHash<QString, QVariant> AutresInfosStockees;
    // The claim as stored, and the text the card showed for it: a text still equal to its
    // display form stands for the stored claim.
    QString PretentionsStockees;
    QString PretentionsAffichees;

    // The company and contact rows of the shown candidate as the display read them with her
    // row, for the view's contact lines; they stand for that company and contact only.
    CoordonneesLues coordonnees;
    qint64 coordonneesSoc = -1;
    qint64 coordonneesContact = -1;

    // Inputs of a display, set by the window.
    int largeurAge = 4000;           // width of the age gauge's frame (Image2(3))
    QString libelleFree4 = QStringLiteral("Free4");
    QString rechercheCV;             // the list's search box
    // Whether the vacancy card is on screen (the tree node then keeps its caption).
    std::function<bool()> vacanceVisible;

private:
    void lireLigneCV(Recordset& cv);
    void calculerJauges(Recordset& cv);
    void reconstruireSection8(const QMap<QString, QString>& ligne);
    void remplirFree4(Database& db);
    // The note's place and its caption's visibility from its text: worked out for every card
    // shown, one without CV content too, so a caption hidden for the candidate before never
    // stays hidden.
    void placerFree4();

    QMap<QString, QString> champs_;
    std::function<Database()> base_;
};

}
