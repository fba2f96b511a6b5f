/*
 * Connects the settings window with the screens and modules around it. installParametres works in
 * two directions: it first gives the window registry, the shell, the telephony, the company,
 * calendar and candidate screens and the company import a way to open a settings page, all through
 * AfficherParam. It then fills parametresHooks with the actions the settings window asks of other
 * modules. The lambdas look up their screens when they run, so no screen has to exist when this is
 * called.
 */
#include "InstallParametres.h"

#include <QLabel>

#include "agenda/CalendarHooks.h"
#include "candidates/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "companies/FenetresSocietes.h"
#include "companies/SaisieIdentite.h"
#include "companies/ui/FormProspect.h"
#include "cvanalysis/Lexique.h"
#include "events/AgendaOutlook.h"
#include "mail/EnvoyerEmail.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shell/ShellServices.h"
#include "shared/Dialing.h"
#include "shell/ui/Navigation.h"
#include "templates/ImagesModeles.h"
#include "templates/MergeHooks.h"
#include "users/ParametresHooks.h"
#include "users/ui/FormParametres.h"

namespace orv {

void installParametres()
{
    // One entry, AfficherParam, from the window registry and from the dialing.
    enregistrerFenetre(fenetre::Parametres, [] { AfficherParam(0); });
    shellServices().afficherParam = [](int page) { AfficherParam(page); };
    {
        // The whole set of telephony hooks is read, changed in one place and written back.
        // Starting from a new TelephonyHooks would lose the hooks set by others.
        TelephonyHooks t = telephonyHooks();
        t.openSettingsPage = [](int page) { AfficherParam(page); };
        setTelephonyHooks(t);
    }
    // The windows that send the user to a page of settings.
    fenetresSocietes().AfficherParam = [](int page) { AfficherParam(page); };
    agenda::calendarHooks().AfficherParam = [](int page) { AfficherParam(page); };
    FicheCVWidget::crochets().AfficherParam = [](int page) { AfficherParam(page); };
    importSocietesHooks().afficherParametres = [](int page) { AfficherParam(page); };
    ParametresHooks& param = parametresHooks();
    param.majLexique = [](Database& db, const QString& texte, qint64 num) { MajLexique(db, texte, num, {}, true); };
    // The screen is looked up at each call, and nothing is done when formCV() returns null.
    param.initListeCV = [] {
        if (FormCV* f = formCV())
            f->InitListeCV();
    };
    // The target slot is tested when the settings window calls, not here, so it may be filled
    // after this function has run. While it is empty the call does nothing.
    param.initListeAO = [] {
        if (FormCV::crochets().InitListeAO)
            FormCV::crochets().InitListeAO();
    };
    param.initListeSocietes = [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    };
    // A saved label shows at once on the company screen, and on the candidate screen when it
    // is shown (it reads them again when it opens).
    param.appliquerLibellesLibres = [] {
        // The six captions, LabelFree(0) to LabelFree(5), are found by control name, and each has
        // its own setting, LibelleFree0 to LibelleFree5. A name that gives no QLabel is passed
        // over.
        if (FormProspect* p = formProspect())
            for (int i = 0; i < 6; ++i)
                if (auto* l = qobject_cast<QLabel*>(p->controle(QStringLiteral("LabelFree(%1)").arg(i))))
                    l->setText(state().setting(QStringLiteral("LibelleFree%1").arg(i)));
        FormCV* f = formCV();
        if (!f || !FormVisible(fields::FormCV::Window))
            return;
        // Here the captions share one setting, cut at each bar. Labels count from 1 and the list
        // from 0: "A|B|C" puts A in LibelleFree1, B in LibelleFree2 and C in LibelleFree3, and the
        // loop stops there, leaving LibelleFree4 as it was.
        const QStringList libelles = state().setting(QStringLiteral("LibelleFree")).split(QLatin1Char('|'));
        for (int i = 1; i <= 4 && i <= libelles.size(); ++i)
            if (auto* l = f->findChild<QLabel*>(QStringLiteral("LibelleFree%1").arg(i)))
                l->setText(libelles[i - 1]);
    };
    param.afficherImageCV = [] {
        if (mergeWindows().afficherImageCV)
            mergeWindows().afficherImageCV();
    };
    param.envoyerEmail = [](const QString& de, const QString& a, const QString& sujet, const QString& texte,
                            const QString& html) {
        return EnvoyerEmail(de, a, QString(), QString(), sujet, texte, html, QString());
    };
    param.envoyerImageFtp = [](const QString& chemin) { return EnvoyerImageFtp(chemin); };
    param.synchroniserAgendaOutlook = [] { SynchroniserAgendaOutlook(true); };
}

}
