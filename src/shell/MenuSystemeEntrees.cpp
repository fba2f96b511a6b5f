/*
 * Keeps the system menu as data: a fixed list of headers and a registry of entries that modules
 * add, replace or remove while the program runs. entrees(), etats() and action() read both at each
 * call, so a change in the registry shows in their next result. The number ties the three
 * together: a line given by entrees() finds its state in etats() and its effect through action()
 * under the same number. Registration accepts clashing entries as they come, and the defauts
 * functions report them.
 */
#include "shell/MenuSystemeEntrees.h"

#include <QHash>
#include <QSet>

#include "shell/OrdreEntrees.h"
#include "users/Rights.h"
#include "shell/FormAssistImportFields.h"

#include <algorithm>

namespace orv::menusys {

namespace {

// The menu's own part: its headers, in order. Header 25 also opens the import settings page.
struct Entete {
    Groupe groupe;
    int numero;
    const char* legende;
    Action action;
};
// The order of this list is the order of the headers on screen; entrees() follows it, not the
// enum.
const QList<Entete>& entetes()
{
    static const QList<Entete> liste = {
        {Groupe::ImportReprise, 25, "Import - Reprise des données", Action::pageParametres(6)},
        {Groupe::IntegrationFilDeLEau, 5, "Import - Intégration au fil de l'eau", {}},
        {Groupe::ExportRapports, 15, "Export et rapport des données", {}},
        {Groupe::ParametrageFonctionnel, 9, "Paramètrage fonctionnel", {}},
        {Groupe::ParametrageSysteme, 22, "Paramétrage système, habilitations", {}},
        {Groupe::APropos, 20, "A propos", {}},
    };
    return liste;
}

// Built on the first call, so a module may register during static initialisation whatever the
// order of the files. entreesDuShell() runs while the list is being built and must not call back
// into this function.
QList<EntreeEnregistree>& registre()
{
    // The shell's own entries are there from the start, as the headers are.
    static QList<EntreeEnregistree> liste = entreesDuShell();
    return liste;
}

const Entete* entete(int numero)
{
    for (const Entete& e : entetes())
        if (e.numero == numero)
            return &e;
    return nullptr;
}

// Gives the first entry registered under the number. The pointer aims into the registry's own
// storage, so it must not be kept across a registration or a removal.
const EntreeEnregistree* enregistree(int numero)
{
    for (const EntreeEnregistree& e : registre())
        if (e.entree.numero == numero)
            return &e;
    return nullptr;
}

QString lieu(const EntreeEnregistree& e)
{
    return QStringLiteral("entrée %1 « %2 » (%3:%4)")
        .arg(e.entree.id, e.entree.legende, e.fichier)
        .arg(e.ligne);
}

}

void enregistrerEntree(EntreeMenu e, SeamSite ou)
{
    QList<EntreeEnregistree>& liste = registre();
    const QString fichier = QString::fromUtf8(ou.file_name());
    const int ligne = int(ou.line());
    // A module installed again replaces its entry, keeping its place and number; a second
    // place claiming the same id is kept beside it so that the checks name both.
    for (EntreeEnregistree& r : liste)
        if (r.entree.id == e.id && r.fichier == fichier && r.ligne == ligne) {
            // Only an entry without a number inherits the old one; a number set with avecNumero
            // replaces it.
            if (e.numero < 0)
                e.numero = r.entree.numero;
            r.entree = std::move(e);
            return;
        }
    if (e.numero < 0) {
        // Above the numbers the labels have always had, so that none is ever taken from them.
        int plus = 99;
        // Starting from 99, the first number given is 100 unless a header or an entry already
        // stands higher; with 140 in use it is 141.
        for (const Entete& h : entetes())
            plus = std::max(plus, h.numero);
        for (const EntreeEnregistree& r : liste)
            plus = std::max(plus, r.entree.numero);
        e.numero = plus + 1;
    }
    liste.append({std::move(e), fichier, ligne});
}

void retirerEntree(int numero)
{
    QList<EntreeEnregistree>& liste = registre();
    // Walks from the end, so that of two entries sharing a number the later one goes.
    for (qsizetype i = liste.size() - 1; i >= 0; --i)
        if (liste[i].entree.numero == numero) {
            liste.removeAt(i);
            return;
        }
}

QList<EntreeEnregistree> entreesEnregistrees()
{
    return registre();
}

QList<Entree> entrees()
{
    QList<Entree> r;
    for (const Entete& h : entetes()) {
        r.append({h.numero, QString::fromUtf8(h.legende), true, -1});
        QList<const EntreeMenu*> groupe;
        // groupe and places are filled side by side, so an index returned by ordreEntrees serves
        // for both. The pointers in groupe hold because nothing changes the registry before they
        // are read.
        QList<PlaceEntree> places;
        for (const EntreeEnregistree& e : registre())
            if (e.entree.groupe == h.groupe) {
                groupe.append(&e.entree);
                places.append({e.entree.id, e.entree.placeApres, e.entree.placeAvant});
            }
        for (qsizetype i : ordreEntrees(places))
            r.append({groupe[i]->numero, groupe[i]->legende, false, groupe[i]->droit});
    }
    return r;
}

QMap<int, bool> etats(const Contexte& c)
{
    // The base is probed whatever the screen, as it always was.
    const bool baseLue = c.modeRapide || !c.baseAccessible || c.baseAccessible();
    const bool ecranLisible = c.ecranCandidatsVisible && baseLue;
    QMap<int, bool> r;
    for (const Entete& h : entetes())
        r.insert(h.numero, true);
    for (const EntreeEnregistree& k : registre()) {
        const EntreeMenu& e = k.entree;
        // An entry that needs a right stays grey when no aDroit is supplied. The conditions below
        // can only switch an entry off, never back on.
        bool actif = e.droit < 0 || (c.aDroit && c.aDroit(e.droit));
        if ((e.conditions & EcranCandidatsLisible) && !ecranLisible)
            actif = false;
        if ((e.conditions & HorsModeSynchro) && c.modeSynchro)
            actif = false;
        r.insert(e.numero, actif);
    }
    return r;
}

Action action(int numero)
{
    // Headers are searched first, so a header's number gives the header's action even if an entry
    // claims it too.
    if (const Entete* h = entete(numero))
        return h->action;
    if (const EntreeEnregistree* e = enregistree(numero))
        return e->entree.action;
    return {};
}

QStringList defautsEntreesDe(const QString& dossier, const std::function<bool(const QString&)>& fenetrePresente)
{
    QStringList defauts;
    const QList<EntreeEnregistree>& liste = registre();
    const qsizetype nbDroits = libellesDroits().size();
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const EntreeEnregistree& k = liste[i];
        // A plain substring test on the path given by the compiler; an empty dossier keeps every
        // entry.
        if (!dossier.isEmpty() && !k.fichier.contains(dossier))
            continue;
        const EntreeMenu& e = k.entree;
        const QString ici = lieu(k);
        if (e.id.trimmed().isEmpty())
            defauts << ici + QStringLiteral(" : sans identifiant");
        if (entete(e.numero))
            defauts << ici + QStringLiteral(" : numéro déjà pris par un en-tête");
        if (e.legende.trimmed().isEmpty())
            defauts << ici + QStringLiteral(" : sans légende");
        for (const Entete& h : entetes())
            if (e.legende == QString::fromUtf8(h.legende))
                defauts << ici + QStringLiteral(" : légende d'un en-tête");
        // Compares with the whole registry, not only with `dossier`, so a clash with another
        // module's entry is seen. Two clashing entries that are both checked give one line each,
        // from either side.
        for (qsizetype j = 0; j < liste.size(); ++j) {
            if (j == i)
                continue;
            const EntreeMenu& autre = liste[j].entree;
            if (autre.id == e.id)
                defauts << ici + QStringLiteral(" : identifiant « %1 » aussi pris par ").arg(e.id) + lieu(liste[j]);
            if (autre.numero == e.numero)
                defauts << ici + QStringLiteral(" : numéro aussi pris par ") + lieu(liste[j]);
            if (autre.legende == e.legende)
                defauts << ici + QStringLiteral(" : légende aussi prise par ") + lieu(liste[j]);
        }
        if (!e.placeApres.isEmpty() && !e.placeAvant.isEmpty())
            defauts << ici + QStringLiteral(" : placée à la fois après « %1 » et avant « %2 »").arg(e.placeApres, e.placeAvant);
        // With 12 rights, -1 to 11 pass, while -2 and 12 are reported.
        if (e.droit < -1 || e.droit >= nbDroits)
            defauts << ici + QStringLiteral(" : droit %1 inconnu (0 à %2)").arg(e.droit).arg(nbDroits - 1);
        switch (e.action.sorte) {
        case Action::Rien: defauts << ici + QStringLiteral(" : ne fait rien"); break;
        // Without a fenetrePresente function every window counts as unregistered.
        case Action::Fenetre:
            if (e.action.fenetre.isEmpty())
                defauts << ici + QStringLiteral(" : sans nom de fenêtre");
            else if (!fenetrePresente || !fenetrePresente(e.action.fenetre))
                defauts << ici + QStringLiteral(" : la fenêtre « %1 » n'est pas enregistrée").arg(e.action.fenetre);
            break;
        case Action::ImportCV:
            if (!fenetrePresente || !fenetrePresente(fenetre::AssistImport))
                defauts << ici + QStringLiteral(" : l'assistant « %1 » n'est pas enregistré").arg(fenetre::AssistImport);
            break;
        default: break;
        }
    }
    return defauts;
}

QStringList defautsEntrees(const std::function<bool(const QString&)>& fenetrePresente)
{
    return defautsEntreesDe(QString(), fenetrePresente);
}

bool importDansCetteCopie(bool dossierLocal, qint64 nbCandidats, bool modeSynchro)
{
    // On a folder that is not local, out of synchronised mode, 1 candidate still imports here and
    // 2 do not.
    return dossierLocal || nbCandidats < 2 || modeSynchro;
}

qint64 nombreEnTete(const QString& legende)
{
    const QString t = legende.trimmed();
    // Stops at the first character that is no digit, so "1 234 candidats" gives 1. A caption
    // without leading digits leaves an empty string, which converts to 0, as does a number too
    // long for 64 bits.
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

}
