#include "app/Composition.h"

#include "cvanalysis/HtmlCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/ui/FormReferentiels.h"
#include "database/Synchronisation.h"
#include "shared/Seams.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/Navigation.h"
#include "templates/MergeHooks.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireCvAnalysis()
{
    // "Référentiel de données" of the system menu: the analysis dictionary editor.
    enregistrerFenetre(fenetre::Referentiels, [] { FormReferentiels::afficher(); });
    installSeam(mergeWindows().formaterCVHtml, [](const QString& texte, bool modeVue) { return FormaterCVHtml(texte, modeVue); });
    installSeam(mergeWindows().formaterSectionHtml, [](const QString& texte) { return FormaterSectionHtml(texte); });
    // The word index of the CVs a synchronisation copies, and of a CV the settings rewrite.
    installSeam(synchroHooks().indexerCV, [](Database& db, const QString& texte, qint64 num) { MajLexique(db, texte, num); });
    installSeam(parametresHooks().majLexique, [](Database& db, const QString& texte, qint64 num) {
        MajLexique(db, texte, num, {}, true);
    });
}

}
