#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

// The automatic processes' shared data: the nine trigger kinds and nine task kinds with
// their labels, the process definition as a Processus row holds it, and the match rule of
// each trigger kind. The labels are stored data: the firing writes them into the events and
// the task runner finds a task's parameter by its label, so their wording never changes.
// No window and no database here: the firing, the runner and the editor read this.
namespace orv::processus {

inline constexpr int kNombreDeclencheurs = 9;
inline constexpr int kNombreTaches = 9;

// The labels of the trigger kinds 0 to 8 and of the task kinds 0 to 8, in kind order.
const QStringList& libellesDeclencheurs();
const QStringList& libellesTaches();
// The label of a kind; the empty text outside 0 to 8.
QString libelleDeclencheur(int declencheur);
QString libelleTache(int tache);

// The kind of a label: its index among the labels, compared exactly; -1 when none is equal
// (the empty text included).
int IndexDeclencheur(const QString& libelle);
int IndexTache(const QString& libelle);

// Task kinds.
namespace tache {
inline constexpr int AlerteUtilisateur = 0;
inline constexpr int AlerteTous = 1;
inline constexpr int RappelUtilisateur = 2;
inline constexpr int RappelCourant = 3;
inline constexpr int EmailModele = 4;
inline constexpr int Categorie = 5;
inline constexpr int Impression = 6;
inline constexpr int EmailContactAO = 7;
inline constexpr int RappelLienAO = 8;
}

// One Processus row. Null texts of the base read as "".
struct Processus {
    qint32 Num = -1;
    QString Description;
    int Declencheur = 0;
    bool Actif = true;
    bool Confirmation = false;
    QString Param;
    QString Subordonne;
};

// What the match rules read: the trigger context, the text typed with the trigger, and the
// three window texts the category, status and vacancy-group operations set first.
struct ValeursCorrespondance {
    QString valeurDeclencheur;  // ValeurDeclencheur
    QString texte;              // the text argument of the firing (kind 6)
    QString categorie;          // FormProspect.Categorie
    QString statutCV;           // FormCV.StatutCVec
    QString categorieAO;        // FormCV.CatAOec
};

// Whether a process of trigger kind `declencheur` with parameter `param` matches.
//  0: the search form of the value contains that of the parameter (an empty parameter
//     matches any value whose search form is not empty);
//  1, 5: equal search forms; 2, 4: always; 6: the text in plain upper case contains the
//  parameter in plain upper case; 3, 7, 8: the parameter equals the category, the status or
//  the vacancy group exactly. Any other kind never matches.
bool correspond(int declencheur, const QString& param, const ValeursCorrespondance& v);

}
