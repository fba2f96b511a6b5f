#include "shell/MenuSystemeEntrees.h"

namespace orv::menusys {

namespace {
EntreeEnregistree noter(EntreeMenu e, SeamSite ou = SeamSite::current())
{
    return {std::move(e), QString::fromUtf8(ou.file_name()), int(ou.line())};
}
}

QList<EntreeEnregistree> entreesDuShell()
{
    return {
        noter({8, Groupe::IntegrationFilDeLEau, 10, QStringLiteral("Analyse des E-mails reçus"), 0,
               Action::pageParametres(10), HorsModeSynchro}),
        noter({10, Groupe::ParametrageSysteme, 10, QStringLiteral("Paramètres et préférences"), -1,
               Action::pageParametres(0)}),
        noter({12, Groupe::ParametrageSysteme, 20, QStringLiteral("Gestion des utilisateurs et habilitations"), 11,
               Action::pageParametres(18), HorsModeSynchro}),
        noter({13, Groupe::ParametrageSysteme, 30, QStringLiteral("Mise en réseau - Passage mode collaboratif"), -1,
               Action::pageParametres(8)}),
        noter({2, Groupe::ParametrageSysteme, 40, QStringLiteral("Accès distant par internet"), 12,
               Action::de(Action::AccesDistant)}),
        noter({14, Groupe::APropos, 10, QStringLiteral("Aide en ligne"), -1, Action::de(Action::Aide)}),
        noter({19, Groupe::APropos, 20, QStringLiteral("A propos de Orvelle"), -1, Action::pageParametres(11)}),
    };
}

}
