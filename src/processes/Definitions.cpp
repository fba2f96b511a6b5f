/*
 * Maps trigger and task kinds to their French labels and back, and decides whether a process
 * matches a firing. A label's position in its list is its kind number, so the lookups by number,
 * the lookups by text and the switch in correspond all rest on one order. The two lists are built
 * on first use and never change afterwards, and the rest works only on its arguments.
 */
#include "processes/Definitions.h"

#include "shared/TextForms.h"

namespace orv::processus {

const QStringList& libellesDeclencheurs()
{
    static const QStringList l = {
        QStringLiteral("Réception d'un E-mail dont le sujet contient ..."),
        QStringLiteral("Emission manuelle du E-mail à partir du modèle ..."),
        QStringLiteral("Réception d'un appel téléphonique identifié"),
        QStringLiteral("Passage d'un prospect/client dans la catégorie ..."),
        QStringLiteral("Date anniversaire client dans ... jours"),
        QStringLiteral("Création d'un élément financier de type ..."),
        QStringLiteral("Saisie rapide d'un évènement contient ..."),
        QStringLiteral("Passage d'un candidat dans le statut ..."),
        QStringLiteral("Passage d'un candidat dans la Catégorie AO ..."),
    };
    return l;
}

const QStringList& libellesTaches()
{
    // The order must follow the constants of namespace tache: EmailModele is 4, so the fifth entry
    // has to be the mail sent from a template.
    static const QStringList l = {
        QStringLiteral("Alerte invasive à l'utilisateur >"),
        QStringLiteral("Alerte invasive à tous les utilisateurs"),
        QStringLiteral("Création d'un rappel à l'utilisateur >"),
        QStringLiteral("Création d'une tâche de rappel"),
        QStringLiteral("Envoi auto. d'un E-mail sur le modèle >"),
        QStringLiteral("Passage du contact dans la catégorie >"),
        QStringLiteral("Impression immédiate d'un courrier >"),
        QStringLiteral("Envoi d'un Email au contact gérant l'AO"),
        QStringLiteral("Création rappel à l'utilisateur lien AO-CV sur la société"),
    };
    return l;
}

QString libelleDeclencheur(int declencheur)
{
    // The range is tested before at(), which must not get an index outside the list; a stored kind
    // of 9 therefore reads as an empty label.
    return declencheur >= 0 && declencheur < kNombreDeclencheurs ? libellesDeclencheurs().at(declencheur)
                                                                 : QString();
}

QString libelleTache(int tache)
{
    return tache >= 0 && tache < kNombreTaches ? libellesTaches().at(tache) : QString();
}

namespace {
// The last equal item wins, as a list searched from its first item to its last.
int indexExact(const QStringList& items, const QString& libelle)
{
    if (libelle.isEmpty())
        return -1;
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (items.at(i) == libelle)
            return i;
    return -1;
}

bool contient(const QString& texte, const QString& terme)
{
    // An empty term is found in any text that is not empty, and in no empty text.
    return !texte.isEmpty() && texte.contains(terme);
}
}

int IndexDeclencheur(const QString& libelle) { return indexExact(libellesDeclencheurs(), libelle); }
int IndexTache(const QString& libelle) { return indexExact(libellesTaches(), libelle); }

bool correspond(int declencheur, const QString& param, const ValeursCorrespondance& v)
{
    switch (declencheur) {
    case 0:
        return contient(NormaliserMajuscules(v.valeurDeclencheur), NormaliserMajuscules(param));
    case 1:
    case 5:
        return NormaliserMajuscules(param) == NormaliserMajuscules(v.valeurDeclencheur);
    case 2:
    case 4:
        return true;
    case 3:
        return param == v.categorie;
    // Only upper case is applied here, so "devis" is found in "Envoi du devis" as DEVIS in ENVOI
    // DU DEVIS, while an accented letter still differs from the plain one.
    case 6:
        return contient(v.texte.toUpper(), param.toUpper());
    case 7:
        return param == v.statutCV;
    case 8:
        return param == v.categorieAO;
    default:
        return false;
    }
}

}
