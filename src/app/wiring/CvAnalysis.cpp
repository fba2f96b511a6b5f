#include "app/Composition.h"

#include "cvanalysis/HtmlCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/ui/FormReferentiels.h"
#include "database/SharedDatabase.h"
#include "database/Synchronisation.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/Yield.h"
#include "shell/CommandModes.h"
#include "shared/Seams.h"
#include "shell/ui/Navigation.h"
#include "templates/MergeHooks.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireCvAnalysis()
{
    installFormReferentiels();
    // A merge's CV takes its look from the windows open as it runs.
    installSeam(mergeWindows().formaterCVHtml, [](const QString& texte, bool modeVue) {
        return FormaterCVHtml(texte, modeVue, ContexteRenduCV::programme());
    });
    installSeam(mergeWindows().formaterSectionHtml,
                [](const QString& texte) { return FormaterSectionHtml(texte, ContexteRenduCV::programme().modele); });
    // The word index of the CVs a synchronisation copies, and of a CV the settings rewrite.
    installSeam(synchroHooks().indexerCV, [](Database& db, const QString& texte, qint64 num) { MajLexique(db, texte, num); });
    // A server base made by an earlier version kept no word index there: it gets one, once,
    // before the first search, with its progress in the footer.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::FichiersMySQL, QStringLiteral("LexiqueServeur"), [] {
        Database db = OuvrirBase();
        if (!db)
            return;
        // What this version's writes of the index look up, made once (seconds on a large base).
        bool montre = false;
        if (!prepareWordIndex(db, [&] {
                montre = true;
                AfficherInfo(QStringLiteral("Préparation de l'index des mots des CV…"));
                processPendingEvents();
            }))
            JournaliserErreur(QStringLiteral("ModLexique.prepareWordIndex"), db.lastError().number,
                              db.lastError().description);
        if (montre)
            AfficherInfo(QString());
        if (!EstMySQL() || LexiqueTenu(db))
            return;
        const bool ok = ConstruireLexiqueServeur(db, [](qint64 faits, qint64 total) {
            AfficherInfo(QStringLiteral("Index des mots des CV : %1 / %2").arg(faits).arg(total));
            processPendingEvents();
        });
        AfficherInfo(ok ? QString()
                        : QStringLiteral("L'index des mots des CV n'a pas pu être construit : ")
                              + db.lastError().description);
        if (!ok)
            JournaliserErreur(QStringLiteral("ModLexique.ConstruireLexiqueServeur"), db.lastError().number,
                              db.lastError().description);
    });
    // An index an earlier version wrote lists no CV under the words inside the terms the normal
    // form keeps whole ("ingénieur" of "Ingénieur d'études"): they are added once, with the same
    // progress, before the first search.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::FichiersMySQL, QStringLiteral("LexiqueMots"), [] {
        Database db = OuvrirBase();
        if (!db)
            return;
        bool montre = false;
        const bool ok = CompleterLexique(db, [&](qint64 faits, qint64 total) {
            montre = true;
            AfficherInfo(QStringLiteral("Index des mots des CV : %1 / %2").arg(faits).arg(total));
            processPendingEvents();
        });
        if (ok) {
            if (montre)
                AfficherInfo(QString());
            return;
        }
        AfficherInfo(QStringLiteral("L'index des mots des CV n'a pas pu être complété : ") + db.lastError().description);
        JournaliserErreur(QStringLiteral("ModLexique.CompleterLexique"), db.lastError().number, db.lastError().description);
    });
    installSeam(parametresHooks().majLexique, [](Database& db, const QString& texte, qint64 num) {
        MajLexique(db, texte, num, {}, true);
    });
}

}
