#include "app/Composition.h"

#include "cvanalysis/HtmlCV.h"
#include "cvanalysis/Lexique.h"
#include "database/Synchronisation.h"
#include "templates/MergeHooks.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireCvAnalysis()
{
    mergeWindows().formaterCVHtml = [](const QString& texte, bool modeVue) { return FormaterCVHtml(texte, modeVue); };
    mergeWindows().formaterSectionHtml = [](const QString& texte) { return FormaterSectionHtml(texte); };
    // The word index of the CVs a synchronisation copies, and of a CV the settings rewrite.
    synchroHooks().indexerCV = [](Database& db, const QString& texte, qint64 num) { MajLexique(db, texte, num); };
    parametresHooks().majLexique = [](Database& db, const QString& texte, qint64 num) {
        MajLexique(db, texte, num, {}, true);
    };
}

}
