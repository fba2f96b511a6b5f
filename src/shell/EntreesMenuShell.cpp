/*
 * Builds the system menu entries that the shell handles itself, as a fresh list on each call. Each
 * entry pairs a caption and group with an action, a settings page for most of them, and passes
 * through noter, which attaches the source place it was written at.
 */
#include "shell/MenuSystemeEntrees.h"

namespace orv::menusys {

namespace {
// The default argument is evaluated at the call, so an entry carries the place of its own noter
// call; passing `ou` explicitly would replace it.
EntreeEnregistree noter(EntreeMenu e, SeamSite ou = SeamSite::current())
{
    return {std::move(e), QString::fromUtf8(ou.file_name()), int(ou.line())};
}
}

QList<EntreeEnregistree> entreesDuShell()
{
    // The entry number and the settings page are independent: "analyse-emails" has number 8 but
    // opens page 10, "a-propos" number 19 and page 11.
    return {
        noter(EntreeMenu(QStringLiteral("analyse-emails"), Groupe::IntegrationFilDeLEau, QStringLiteral("Analyse des E-mails reçus"),
                         0, Action::pageParametres(10), HorsModeSynchro)
                  .avecNumero(8)),
        noter(EntreeMenu(QStringLiteral("parametres"), Groupe::ParametrageSysteme, QStringLiteral("Paramètres et préférences"), -1,
                         Action::pageParametres(0))
                  .avecNumero(10)),
        noter(EntreeMenu(QStringLiteral("utilisateurs"), Groupe::ParametrageSysteme,
                         QStringLiteral("Gestion des utilisateurs et habilitations"), 11, Action::pageParametres(18),
                         HorsModeSynchro)
                  .avecNumero(12)),
        noter(EntreeMenu(QStringLiteral("mise-en-reseau"), Groupe::ParametrageSysteme,
                         QStringLiteral("Mise en réseau - Passage mode collaboratif"), -1, Action::pageParametres(8))
                  .avecNumero(13)),
        noter(EntreeMenu(QStringLiteral("acces-distant"), Groupe::ParametrageSysteme, QStringLiteral("Accès distant par internet"), 12,
                         Action::de(Action::AccesDistant))
                  .avecNumero(2)),
        noter(EntreeMenu(QStringLiteral("aide"), Groupe::APropos, QStringLiteral("Aide en ligne"), -1, Action::de(Action::Aide))
                  .avecNumero(14)),
        noter(EntreeMenu(QStringLiteral("a-propos"), Groupe::APropos, QStringLiteral("A propos de Orvelle"), -1,
                         Action::pageParametres(11))
                  .avecNumero(19)),
    };
}

}
