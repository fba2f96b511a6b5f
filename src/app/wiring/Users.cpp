#include "app/Composition.h"

#include <QApplication>

#include "agenda/CalendarHooks.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "companies/FenetresSocietes.h"
#include "companies/SaisieIdentite.h"
#include "mail/ui/FormMessagerie.h"
#include "shared/Dialing.h"
#include "shared/Seams.h"
#include "shared/ui/FileDialogs.h"
#include "shell/CommandModes.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/ListesFree.h"
#include "users/ParametresHooks.h"
#include "users/ui/FormListeFree.h"
#include "users/ui/FormParametres.h"
#include "users/Users.h"
#include "users/ui/FormSynchronisation.h"
#include "users/ui/SuiviAutresPostes.h"
#include "database/FormSynchronisationFields.h"
#include "shared/FormParametresFields.h"

namespace orv {

// The settings window has one entry, AfficherParam: from the window registry, the dialing and
// every window that sends the user to a page of settings. And the synchronisation of two bases.
void wireUsers()
{
    enregistrerFenetre(fenetre::Parametres, [] { AfficherParam(0); });
    installSeam(shellServices().afficherParam, [](int page) { AfficherParam(page); });
    installSeam(telephonyHooksToInstall().openSettingsPage, [](int page) { AfficherParam(page); });
    installSeam(fenetresSocietes().AfficherParam, [](int page) { AfficherParam(page); });
    installSeam(agenda::calendarHooks().AfficherParam, [](int page) { AfficherParam(page); });
    installSeam(FicheCVWidget::crochets().AfficherParam, [](int page) { AfficherParam(page); });
    installSeam(importSocietesHooks().afficherParametres, [](int page) { AfficherParam(page); });
    installSeam(crochetsMessagerie().afficherParam, [](int page, const QString& champ) { AfficherParam(page, champ); });
    installSeam(parametresHooks().choisirDossier, [](const QString& invite) { return ChoisirDossier(invite); });
    // The database module lies below the window registry: its window and its system menu
    // entry are registered here.
    enregistrerFenetre(fenetre::Synchronisation, [] { ouvrirFormSynchronisation(); },
                       menusys::EntreeMenu(QStringLiteral("reprise-lumacontact"), menusys::Groupe::ImportReprise,
                                           QStringLiteral("Reprise d'une base Lumacontact / Orvelle"), 13, {},
                                           menusys::HorsModeSynchro)
                           .avecNumero(0)
                           .apres(QStringLiteral("reprise-v4")));
    // The free drop-down lists: their editor, and the lists loaded at the interactive start.
    installFormListeFree();
    registerCommandStep(ModeCommande::Interactif, etape_interactive::ListesLibres, QStringLiteral("chargerlistefree"),
                        [] { chargerlistefree(); });
    // What the other workstations saved is read at each look of the user; rights an
    // administrator changed there grey or free the icons at once.
    installerSuiviAutresPostes();
    static const QMetaObject::Connection icones =
        QObject::connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::droitsChanges, qApp, [] {
            if (Principale* p = principale())
                p->ChargerMenus();
        });
}

}
