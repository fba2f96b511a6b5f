#pragma once
// What the merge window FormFusion holds and does, without its widgets: the numbers and table
// its callers set, the direction chosen, configfusion (the pair checked, the texts filled) and
// Valider (the merge, then the candidate list rebuilt and, for candidates, the kept one shown).
// The window is a thin layer over it; the screens it refreshes are reached through hooks that
// the program installs.
#include "import/Fusion.h"

#include <functional>

namespace orv {
class SeamList;
}

namespace orv::import {

struct CrochetsFusion {
    std::function<void()> initListeCV;                    // FormCV.InitListeCV
    std::function<void(qint64 numCV)> afficherCandidat;   // FormCV.AfficherItem

    void seams(SeamList& l) const;
};
CrochetsFusion& crochetsFusion();

class EtatFusion {
public:
    // Set by the caller before configfusion.
    QString Num1;
    QString Num2;
    QString TableOri;
    // Option1 (the default): record 2 is kept; Option2: record 1 is kept.
    bool option1 = true;

    // Checks the pair and fills the texts; a refused pair is told to the user and the answer is
    // false: the window then closes.
    bool configfusion(Database& db);
    const TextesFusion& textes() const { return textes_; }

    // The merge of Valider; a merge that could not be written is told to the user.
    ResultatFusion valider(Database& db);

private:
    TextesFusion textes_;
};

}
