#pragma once
// A module's system menu and panel entries, checked in that module's own tests: its installer
// is run, what it registered under src/<module>/ must be sound (each entry's window
// registered, its id, number and caption its own, its right known), and what it added is
// taken away again so the program's other tests meet the registries as they left them.
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shell/EntreesPanneaux.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ui/Navigation.h"

namespace orv::test {

// Puts the window, screen and entry registries back as they were when it was made.
class RegistresRemis {
public:
    RegistresRemis()
    {
        const QStringList f = fenetresEnregistrees();
        fenetres_ = QSet<QString>(f.cbegin(), f.cend());
        for (int icone = 0; icone <= 6; ++icone)
            if (ecranEnregistre(icone))
                ecrans_.insert(icone);
        for (const menusys::EntreeEnregistree& e : menusys::entreesEnregistrees())
            menu_.insert(e.entree.numero);
        for (const panneaux::EntreePanneauEnregistree& e : panneaux::entreesPanneauxEnregistrees())
            panneaux_.insert(e.entree.numero);
    }
    ~RegistresRemis()
    {
        for (const QString& nom : fenetresEnregistrees())
            if (!fenetres_.contains(nom))
                enregistrerFenetre(nom, {});
        for (int icone = 0; icone <= 6; ++icone)
            if (ecranEnregistre(icone) && !ecrans_.contains(icone))
                enregistrerEcran(icone, {});
        for (const menusys::EntreeEnregistree& e : menusys::entreesEnregistrees())
            if (!menu_.contains(e.entree.numero))
                menusys::retirerEntree(e.entree.numero);
        for (const panneaux::EntreePanneauEnregistree& e : panneaux::entreesPanneauxEnregistrees())
            if (!panneaux_.contains(e.entree.numero))
                panneaux::retirerEntreePanneau(e.entree.numero);
    }
    RegistresRemis(const RegistresRemis&) = delete;
    RegistresRemis& operator=(const RegistresRemis&) = delete;

private:
    QSet<QString> fenetres_;
    QSet<int> ecrans_, menu_, panneaux_;
};

// The ids of the entries registered by files under `dossier`, sorted.
template <typename Enregistrees>
QStringList idsDe(const Enregistrees& liste, const QString& dossier)
{
    QStringList r;
    for (const auto& e : liste)
        if (e.fichier.contains(dossier))
            r.append(e.entree.id);
    r.sort();
    return r;
}

inline QStringList tries(QStringList l)
{
    l.sort();
    return l;
}

inline void verifierEntreesMenu(const QString& module, const std::function<void()>& installer,
                                const QStringList& attendues)
{
    const RegistresRemis remis;
    installer();
    const QString dossier = QStringLiteral("src/%1/").arg(module);
    EXPECT_EQ(idsDe(menusys::entreesEnregistrees(), dossier), tries(attendues))
        << "the system menu entries registered by " << dossier.toStdString();
    for (const QString& d : defautsEntreesMenu(dossier))
        ADD_FAILURE() << d.toStdString();
}

// The same for the entries of the icons' drop-down panels.
inline void verifierEntreesPanneaux(const QString& module, const std::function<void()>& installer,
                                    const QStringList& attendues)
{
    const RegistresRemis remis;
    installer();
    const QString dossier = QStringLiteral("src/%1/").arg(module);
    EXPECT_EQ(idsDe(panneaux::entreesPanneauxEnregistrees(), dossier), tries(attendues))
        << "the panel entries registered by " << dossier.toStdString();
    for (const QString& d : defautsEntreesPanneaux(dossier))
        ADD_FAILURE() << d.toStdString();
}

}
