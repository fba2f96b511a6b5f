/*
 * Merges two sources of candidate variables into one ordered list: the table below, for what is no
 * column of the CV row, and the entries of colonnesCV() that carry a positive rank. Each variable
 * is paired with its rank, the pairs are sorted, and the ranks are then dropped. The list is built
 * on the first call and the same object is returned afterwards.
 */
#include "templates/VariablesCandidat.h"

#include "database/ColonnesCV.h"

#include <algorithm>

namespace orv {

namespace {

struct Autre {
    int rang;  // the place among the candidate's variables (the columns' places are in ColonnesCV)
    const char* libelle;
    const char* jeton;
    const char* jetonFusion;  // nullptr: as `jeton`; "": not in the merge's list
};

// The variables that are no column of the CV row.
const Autre kAutres[] = {
    {1, "Numéro du candidat", "#numCV#", ""},
    {2, "Titre long du candidat", "#titrelongCV#", "#titrelongcv#"},
    {3, "Titre court du candidat", "#titrecourtCV#", "#titrecourtcv#"},
    {6, "Initiales du candidat", "#InitialesCV#", nullptr},
    {7, "1ere lettre nom candidat", "#1lnomCV#", nullptr},
    {8, "1ere lettre prénom candidat", "#1lprenomCV#", nullptr},
    {10, "Fonction du CV en MAJ", "#FonctionCapsCV#", nullptr},
    {11, "Adresse 1 du candidat", "#Adresse1CV#", nullptr},
    {12, "Adresse 2 du candidat", "#Adresse2CV#", nullptr},
    {14, "Ville du candidat", "#VilleCV#", nullptr},
    {15, "Email du candidat", "#emailCV#", nullptr},
    {16, "Téléphone du candidat", "#telephoneCV#", nullptr},
    {17, "Mobile du candidat", "#mobileCV#", nullptr},
    {18, "Département du candidat", "#DepartementCV#", nullptr},
    {22, "Age", "#Age#", nullptr},
    {24, "Photographie du candidat", "#Photographie#", nullptr},
    {25, "Formation", "#Etudes#", nullptr},
    {26, "Parcours professionnel", "#Experience#", nullptr},
    {27, "Compétences", "#Competences#", nullptr},
    {28, "Langues", "#Langues#", nullptr},
    {29, "Divers", "#Divers#", nullptr},
    {30, "Souhaits et objectifs", "#Objectifs#", nullptr},
};

}

const QList<VariableCandidat>& variablesCandidat()
{
    static const QList<VariableCandidat> l = [] {
        QList<std::pair<int, VariableCandidat>> rangs;
        for (const Autre& a : kAutres) {
            const QString jeton = QString::fromUtf8(a.jeton);
            // Rank 2 has a merge spelling of its own, "#titrelongcv#"; rank 6 has nullptr and
            // repeats "#InitialesCV#"; rank 1 has "" and stays empty, which keeps it out of the
            // merge's list.
            rangs.append({a.rang, {QString::fromUtf8(a.libelle), jeton, a.jetonFusion ? QString::fromUtf8(a.jetonFusion) : jeton}});
        }
        for (const cv::ColonneCV& c : cv::colonnesCV())
            if (c.modele.rang > 0) {
                const QString jeton = cv::jetonModele(c);
                rangs.append({c.modele.rang, {QString::fromUtf8(c.modele.libelle), jeton, jeton}});
            }
        // Places missing in kAutres, such as 4, 5 and 9, are open to columns: one of rank 4 lands
        // between 3 and 6. On equal ranks the stable sort keeps the kAutres entry first.
        std::stable_sort(rangs.begin(), rangs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<VariableCandidat> out;
        for (const auto& r : rangs)
            out.append(r.second);
        return out;
    }();
    return l;
}

}
