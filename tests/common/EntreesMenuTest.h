#pragma once
// A module's system menu entries, checked in that module's own tests: its installer is run,
// what it registered under src/<module>/ must be sound (each entry's window registered, its
// number, caption and place its own, its right known), and what it added is taken away again
// so the program's other tests meet the registry as they left it.
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shell/MenuSystemeEntrees.h"
#include "shell/ui/Navigation.h"

namespace orv::test {

inline void verifierEntreesMenu(const QString& module, const std::function<void()>& installer,
                                const QList<int>& attendues)
{
    const QStringList dejaLa = fenetresEnregistrees();
    const QSet<QString> fenetresAvant(dejaLa.cbegin(), dejaLa.cend());
    QSet<int> entreesAvant;
    for (const menusys::EntreeEnregistree& e : menusys::entreesEnregistrees())
        entreesAvant.insert(e.entree.numero);

    installer();

    const QString dossier = QStringLiteral("src/%1/").arg(module);
    QList<int> siennes;
    for (const menusys::EntreeEnregistree& e : menusys::entreesEnregistrees())
        if (e.fichier.contains(dossier))
            siennes.append(e.entree.numero);
    std::sort(siennes.begin(), siennes.end());
    QList<int> voulues = attendues;
    std::sort(voulues.begin(), voulues.end());
    EXPECT_EQ(siennes, voulues) << "the system menu entries registered by " << dossier.toStdString();
    for (const QString& d : defautsEntreesMenu(dossier))
        ADD_FAILURE() << d.toStdString();

    for (const QString& nom : fenetresEnregistrees())
        if (!fenetresAvant.contains(nom))
            enregistrerFenetre(nom, {});
    for (const menusys::EntreeEnregistree& e : menusys::entreesEnregistrees())
        if (!entreesAvant.contains(e.entree.numero))
            menusys::retirerEntree(e.entree.numero);
}

}
