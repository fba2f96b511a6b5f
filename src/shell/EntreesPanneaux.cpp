/*
 * Keeps the panel entries in one process-wide list, in registration order, and derives the rest
 * from it. Registration replaces or appends and settles the number; the lookups hand out copies,
 * by panel or by number; `disponible` decides whether an entry is enabled. Registration accepts
 * conflicting entries as they come, and defautsEntreesPanneauxDe reports them afterwards as text.
 * The list has no lock, so calls must not overlap between threads.
 */
#include "shell/EntreesPanneaux.h"

#include "shell/OrdreEntrees.h"

#include <algorithm>

namespace orv::panneaux {

namespace {

// Created at the first call, so a registration made during static initialisation in another source
// file already finds the list.
QList<EntreePanneauEnregistree>& registre()
{
    static QList<EntreePanneauEnregistree> liste;
    return liste;
}

QString lieu(const EntreePanneauEnregistree& e)
{
    return QStringLiteral("entrée %1 « %2 » du panneau %3 (%4:%5)")
        .arg(e.entree.id)
        .arg(e.entree.legende)
        .arg(e.entree.panneau)
        .arg(e.fichier)
        .arg(e.ligne);
}

}

void enregistrerEntreePanneau(EntreePanneau e, SeamSite ou)
{
    QList<EntreePanneauEnregistree>& liste = registre();
    const QString fichier = QString::fromUtf8(ou.file_name());
    const int ligne = int(ou.line());
    // A module installed again replaces its entry, keeping its place and number; a second
    // place claiming the same id is kept beside it so that the checks name both.
    for (EntreePanneauEnregistree& r : liste)
        if (r.entree.id == e.id && r.fichier == fichier && r.ligne == ligne) {
            // A replacement that brings its own number takes that one; only a negative number
            // inherits the old.
            if (e.numero < 0)
                e.numero = r.entree.numero;
            r.entree = std::move(e);
            return;
        }
    if (e.numero < 0) {
        // Above the numbers the labels have always had, so that none is ever taken from them.
        int plus = 99;
        // Starting from 99, the first number given is 100; if 104 is the highest in use, the next
        // is 105. An explicit 12 changes nothing.
        for (const EntreePanneauEnregistree& r : liste)
            plus = std::max(plus, r.entree.numero);
        e.numero = plus + 1;
    }
    liste.append({std::move(e), fichier, ligne});
}

void retirerEntreePanneau(int numero)
{
    QList<EntreePanneauEnregistree>& liste = registre();
    // Walks from the end so that, of two entries sharing a number, the later one goes and the
    // earlier stays. Removing the highest number frees it: after 100 and 101, removing 101 lets
    // the next entry take 101 again.
    for (qsizetype i = liste.size() - 1; i >= 0; --i)
        if (liste[i].entree.numero == numero) {
            liste.removeAt(i);
            return;
        }
}

QList<EntreePanneauEnregistree> entreesPanneauxEnregistrees()
{
    return registre();
}

QList<EntreePanneau> entreesPanneau(int panneau)
{
    // `du` and `places` grow in step, so an index returned by ordreEntrees points to the same
    // entry in both.
    QList<EntreePanneau> du;
    QList<PlaceEntree> places;
    for (const EntreePanneauEnregistree& e : registre())
        if (e.entree.panneau == panneau) {
            du.append(e.entree);
            places.append({e.entree.id, e.entree.placeApres, e.entree.placeAvant});
        }
    QList<EntreePanneau> r;
    for (qsizetype i : ordreEntrees(places))
        r.append(du[i]);
    return r;
}

std::optional<EntreePanneau> entreePanneau(int numero)
{
    // With a shared number the earliest registration answers, whereas retirerEntreePanneau takes
    // the latest.
    for (const EntreePanneauEnregistree& e : registre())
        if (e.entree.numero == numero)
            return e.entree;
    return std::nullopt;
}

bool panneauAEntrees(int panneau)
{
    return panneau >= 0 && panneau <= 5 && panneau != 3;
}

bool disponible(const EntreePanneau& e, const Registres& r)
{
    // The entry's own test decides alone. Otherwise both the window and the screen, where set,
    // must be registered; a registry function left empty counts as "not registered", and an entry
    // naming neither is enabled.
    if (e.disponible)
        return e.disponible();
    if (!e.fenetre.isEmpty() && !(r.fenetre && r.fenetre(e.fenetre)))
        return false;
    return e.ecran < 0 || (r.ecran && r.ecran(e.ecran));
}

QStringList defautsEntreesPanneauxDe(const QString& dossier, const Registres& r)
{
    QStringList defauts;
    const QList<EntreePanneauEnregistree>& liste = registre();
    // `dossier` limits which entries are reported, not what they are compared with: a clash with
    // another folder's entry still shows. When both sides are in the folder, the clash gives two
    // lines, one from each.
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const EntreePanneauEnregistree& k = liste[i];
        if (!dossier.isEmpty() && !k.fichier.contains(dossier))
            continue;
        const EntreePanneau& e = k.entree;
        const QString ici = lieu(k);
        if (e.id.trimmed().isEmpty())
            defauts << ici + QStringLiteral(" : sans identifiant");
        if (!panneauAEntrees(e.panneau))
            defauts << ici + QStringLiteral(" : le panneau %1 ne prend pas d'entrées (0, 1, 2, 4 ou 5)").arg(e.panneau);
        if (e.legende.trimmed().isEmpty())
            defauts << ici + QStringLiteral(" : sans légende");
        for (qsizetype j = 0; j < liste.size(); ++j) {
            if (j == i)
                continue;
            const EntreePanneau& autre = liste[j].entree;
            if (autre.id == e.id)
                defauts << ici + QStringLiteral(" : identifiant « %1 » aussi pris par ").arg(e.id) + lieu(liste[j]);
            if (autre.numero == e.numero)
                defauts << ici + QStringLiteral(" : numéro aussi pris par ") + lieu(liste[j]);
            if (autre.legende == e.legende)
                defauts << ici + QStringLiteral(" : légende aussi prise par ") + lieu(liste[j]);
        }
        if (!e.placeApres.isEmpty() && !e.placeAvant.isEmpty())
            defauts << ici + QStringLiteral(" : placée à la fois après « %1 » et avant « %2 »").arg(e.placeApres, e.placeAvant);
        if (!e.agir && e.fenetre.isEmpty() && e.ecran < 0)
            defauts << ici + QStringLiteral(" : ne fait rien");
        // Checked even when the entry has its own action or state test, which `disponible` would
        // let take precedence.
        if (!e.fenetre.isEmpty() && !(r.fenetre && r.fenetre(e.fenetre)))
            defauts << ici + QStringLiteral(" : la fenêtre « %1 » n'est pas enregistrée").arg(e.fenetre);
        // -1 means no screen and passes; -2 or 6 is reported.
        if (e.ecran < -1 || e.ecran > 5)
            defauts << ici + QStringLiteral(" : écran %1 inconnu (0 à 5)").arg(e.ecran);
    }
    return defauts;
}

}
