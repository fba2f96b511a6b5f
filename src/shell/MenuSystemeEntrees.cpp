#include "shell/MenuSystemeEntrees.h"

#include "shell/NomsFenetres.h"

namespace orv::menusys {

const QList<Entree>& entrees()
{
    static const QList<Entree> liste = {
        {25, QStringLiteral("Import - Reprise des données"), true, -1},
        {23, QStringLiteral("Création reprise de CV"), false, 13},
        {1, QStringLiteral("Création reprise de sociétés ou contacts"), false, 0},
        {21, QStringLiteral("Reprise d'une base Orvelle V4"), false, 13},
        {0, QStringLiteral("Reprise d'une base Lumacontact / Orvelle"), false, 13},
        {5, QStringLiteral("Import - Intégration au fil de l'eau"), true, -1},
        {8, QStringLiteral("Analyse des E-mails reçus"), false, 0},
        {15, QStringLiteral("Export et rapport des données"), true, -1},
        {16, QStringLiteral("Edition de rapports et export des données"), false, 5},
        {9, QStringLiteral("Paramètrage fonctionnel"), true, -1},
        {18, QStringLiteral("Processus automatiques"), false, -1},
        {7, QStringLiteral("Personnalisation des modèles de documents"), false, 8},
        {4, QStringLiteral("Référentiel de données"), false, 0},
        {22, QStringLiteral("Paramétrage système, habilitations"), true, -1},
        {10, QStringLiteral("Paramètres et préférences"), false, -1},
        {12, QStringLiteral("Gestion des utilisateurs et habilitations"), false, 11},
        {13, QStringLiteral("Mise en réseau - Passage mode collaboratif"), false, -1},
        {2, QStringLiteral("Accès distant par internet"), false, 12},
        {20, QStringLiteral("A propos"), true, -1},
        {14, QStringLiteral("Aide en ligne"), false, -1},
        {19, QStringLiteral("A propos de Orvelle"), false, -1},
    };
    return liste;
}

QMap<int, bool> etats(const Contexte& c)
{
    QMap<int, bool> r;
    for (const Entree& e : entrees())
        r.insert(e.numero, e.droit < 0 || (c.aDroit && c.aDroit(e.droit)));
    auto desactiver = [&r](std::initializer_list<int> numeros) {
        for (int n : numeros)
            r[n] = false;
    };
    if (!c.ecranCandidatsVisible)
        desactiver({23, 21, 4});
    if (!c.modeRapide && c.baseAccessible && !c.baseAccessible())
        desactiver({23, 21, 4});
    if (c.modeSynchro)
        desactiver({1, 21, 0, 12, 4, 8});
    return r;
}

Action action(int numero)
{
    Action a;
    auto page = [&a](int n) {
        a.sorte = Action::PageParametres;
        a.page = n;
    };
    auto fenetre = [&a](const QString& nom) {
        a.sorte = Action::Fenetre;
        a.fenetre = nom;
    };
    switch (numero) {
    case 25: page(6); break;
    case 23: a.sorte = Action::ImportCV; break;
    case 21: a.sorte = Action::ImportCV; a.option = 4; break;
    case 1: fenetre(fenetre::AssistImportSoc); break;
    case 0: fenetre(fenetre::Synchronisation); break;
    case 8: page(10); break;
    case 16: fenetre(fenetre::Reporting); break;
    case 18: fenetre(fenetre::Processus); break;
    case 7: a.sorte = Action::GestionModeles; break;
    case 4: fenetre(fenetre::Referentiels); break;
    case 10: page(0); break;
    case 12: page(18); break;
    case 13: page(8); break;
    case 2: a.sorte = Action::AccesDistant; break;
    case 14: a.sorte = Action::Aide; break;
    case 19: page(11); break;
    default: break;  // the other headers only close the menu
    }
    return a;
}

bool importDansCetteCopie(bool dossierLocal, qint64 nbCandidats, bool modeSynchro)
{
    return dossierLocal || nbCandidats < 2 || modeSynchro;
}

qint64 nombreEnTete(const QString& legende)
{
    const QString t = legende.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

}
