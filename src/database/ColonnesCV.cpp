/*
 * Holds the candidates' columns in one constant table and derives lists, widths and template
 * tokens from it by plain walks. Both overloads of `colonnesSelon` work alike: a pointer to a
 * member names the attribute, columns whose place is above 0 are kept, and a stable sort puts them
 * in place order. Nothing is cached or changed, so an answer depends on the table and the argument
 * alone, and the pointers and the span handed out stay valid as long as the program runs. Names
 * are converted as Latin-1, captions as UTF-8 because they carry accents.
 */
#include "database/ColonnesCV.h"

#include <algorithm>
#include <iterator>

namespace orv::cv {

namespace {

// A table line without `.kind` is a short text, the descriptor's default, so these names mark just
// the columns stored otherwise. Designated initialisers must follow the order of the members in
// `ColonneCV`: moving a member there means reordering the lines here.
constexpr ColumnKind Cle = ColumnKind::Key;
constexpr ColumnKind Nombre = ColumnKind::Integer;
constexpr ColumnKind Date = ColumnKind::DateTime;
constexpr ColumnKind TexteLong = ColumnKind::LongText;
// Situation, Sexe, Fonction and DateIntegration carry this mark. A column left unmarked falls back
// to `Boite::Saisie`, so one that gets a `carte` place without it becomes a box the card writes.
constexpr Boite Affichee = Boite::Affichee;

// Each line names only the attributes its column has; GCC 12 warns of the others all the
// same, though they have their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The table's order is the order of the columns in a new base (and of "Select *" rows).
// `coupe` keeps the widths the first engine's base gave these fields, which the saves of the
// card and the edit window have always cut to; the schema's own width stays wider, since the
// intake and older copies write longer values.
// The free fields' captions and names come from the setting "LibelleFree" where it has them.
const ColonneCV kColonnes[] = {
    {.nom = "Num", .kind = Cle, .recherche = 1},
    {.nom = "NumSoc", .kind = Nombre, .recherche = 3, .edition = 1},
    {.nom = "NumContact", .kind = Nombre, .recherche = 2},
    {.nom = "Nom", .recherche = 6, .edition = 2, .modele = {4, "Nom du candidat"}},
    {.nom = "Prenom", .recherche = 7, .edition = 3, .libelleConflit = "Prénom", .modele = {5, "Prénom du candidat"}},
    {.nom = "DateNaissance", .kind = Date, .recherche = 4, .edition = 4, .libelleConflit = "Date de naissance",
     .modele = {20, "Date de naissance du candidat"}},
    {.nom = "LieuNaissance", .recherche = 5, .edition = 5, .libelleConflit = "Lieu de naissance",
     .modele = {21, "Lieu de naissance du candidat"}},
    {.nom = "CP", .coupe = 7, .recherche = 8, .edition = 6, .modele = {13, "Code postal du candidat"}},
    {.nom = "CPays", .coupe = 2, .recherche = 9, .edition = 7, .libelleConflit = "Pays", .modele = {19, "Pays du candidat"}},
    {.nom = "Nationalite", .coupe = 20, .recherche = 10, .groupement = {1, "Nationalité"}, .edition = 8,
     .libelleConflit = "Nationalité", .modele = {23, "Nationalité du candidat"}},
    {.nom = "Situation", .coupe = 1, .carte = {12, "Situation"}, .choix = true, .boite = Affichee, .recherche = 11,
     .groupement = {2, "Situation"}, .edition = 9, .modele = {31, "Situation familiale du candidat"}},
    {.nom = "NbEnfants", .kind = Nombre, .recherche = 12, .groupement = {3, "Nombre d'enfants"}, .edition = 10,
     .libelleConflit = "Enfants", .modele = {32, "Nombre d'enfants du candidat"}},
    {.nom = "Sexe", .coupe = 1, .carte = {11, "Sexe"}, .choix = true, .boite = Affichee, .recherche = 14,
     .groupement = {4, "Sexe"}, .edition = 11, .modele = {33, "Sexe du candidat"}},
    {.nom = "Fonction", .coupe = 50, .carte = {13, "Fonction"}, .choix = true, .boite = Affichee, .recherche = 13,
     .groupement = {17, "Fonction"}, .edition = 12, .modele = {9, "Fonction du candidat"}},
    {.nom = "NiveauBac", .kind = Nombre, .recherche = 15, .groupement = {5, "Niveau d'étude"}, .edition = 13,
     .libelleConflit = "Niveau d'études", .modele = {39, "Niveau bac du candidat"}},
    {.nom = "NbExp", .kind = Nombre, .recherche = 27, .groupement = {10, "Nombre d'années d'expérience"},
     .edition = 14, .libelleConflit = "Années d'expérience", .modele = {46, "Années d'expérience du candidat"}},
    {.nom = "Secteur1", .recherche = 18, .modele = {42, "Secteur 1 du candidat"}},
    {.nom = "Secteur2", .recherche = 19, .modele = {43, "Secteur 2 du candidat"}},
    {.nom = "Pourcent1", .kind = Nombre, .recherche = 20, .rechercheEnTexte = true, .modele = {44, "Pourcentage secteur 1 du candidat"}},
    {.nom = "Pourcent2", .kind = Nombre, .recherche = 21, .rechercheEnTexte = true, .modele = {45, "Pourcentage secteur 2 du candidat"}},
    {.nom = "DateIntegration", .kind = Date, .carte = {10, "Dt Création"}, .panneau = 11, .boite = Affichee, .recherche = 16,
     .edition = 16, .libelleConflit = "Date d'intégration", .modele = {40, "Date d'intégration du candidat"}},
    {.nom = "DateModification", .kind = Date, .recherche = 17, .edition = 17, .libelleConflit = "Date de modification",
     .modele = {41, "Date de modification du candidat"}},
    {.nom = "StatutCV", .recherche = 28, .modele = {47, "Statut du candidat"}},
    {.nom = "OrigineCV", .coupe = 20, .recherche = 29, .groupement = {11, "Origine du CV"}, .edition = 15,
     .libelleConflit = "Origine du CV", .modele = {48, "Origine du candidat"}},
    {.nom = "Utilisateur", .carte = {9, "Propriétaire"}, .choix = true, .panneau = 10, .recherche = 30,
     .groupement = {12, "Utilisateur"}, .libelleConflit = "Responsable", .modele = {49, "Utilisateur du candidat"}},
    {.nom = "Mobilite", .carte = {2, "Mobilite"}, .choix = true, .panneau = 6, .recherche = 22,
     .groupement = {6, "Mobilité"}, .libelleConflit = "Mobilité", .modele = {34, "Mobilité du candidat"}},
    {.nom = "Disponibilite", .carte = {3, "Disponibilite"}, .choix = true, .panneau = 8, .recherche = 23,
     .groupement = {7, "Disponibilité"}, .libelleConflit = "Disponibilité",
     .modele = {35, "Disponibilité du candidat"}},
    {.nom = "Pretentions", .kind = Nombre, .carte = {4, "Pretentions"}, .panneau = 7, .recherche = 24,
     .groupement = {8, "Prétentions"}, .libelleConflit = "Prétentions", .modele = {36, "Prétentions du candidat"}},
    {.nom = "SocieteActuelle", .carte = {1, "Société act."}, .panneau = 5, .recherche = 25,
     .groupement = {16, "Société actuelle"}, .libelleConflit = "Société actuelle",
     .modele = {37, "Société actuelle du candidat"}},
    {.nom = "StatutJuridique", .carte = {8, "Juridique"}, .choix = true, .panneau = 9, .recherche = 26,
     .groupement = {9, "Statut juridique"}, .libelleConflit = "Statut", .modele = {38, "Statut juridique du candidat"}},
    {.nom = "Free1", .carte = {5, "Free1"}, .choix = true, .panneau = 1, .recherche = 31, .groupement = {13, "Free1"},
     .modele = {50, "Champ libre 1 du candidat"}},
    {.nom = "Free2", .carte = {6, "Free2"}, .choix = true, .panneau = 2, .recherche = 32, .groupement = {14, "Free2"},
     .modele = {51, "Champ libre 2 du candidat"}},
    {.nom = "Free3", .carte = {7, "Free3"}, .choix = true, .panneau = 3, .recherche = 33, .groupement = {15, "Free3"},
     .modele = {52, "Champ libre 3 du candidat"}},
    {.nom = "Free4", .coupe = 250, .panneau = 4, .recherche = 34, .modele = {53, "Champ libre 4 du candidat"}},
    {.nom = "NomFichier", .coupe = 50, .recherche = 36, .edition = 18, .libelleConflit = "Fichier",
     .modele = {55, "Nom du fichier du CV"}},
    {.nom = "ContenuCV", .kind = TexteLong, .recherche = 35, .libelleConflit = "Texte du CV",
     .modele = {54, "Contenu du CV"}},
};

#pragma GCC diagnostic pop

}

// The span covers the table itself, not a copy, so its length follows the lines declared above.
std::span<const ColonneCV> colonnesCV() { return kColonnes; }

// Walks the table from the top and stops at the first match: "nom" and "NOM" both give the line of
// `Nom`. The pointer leads into the constant table, so the caller must not free it.
const ColonneCV* colonneCV(QStringView nom)
{
    for (const ColonneCV& c : kColonnes)
        if (nom.compare(QLatin1String(c.nom), Qt::CaseInsensitive) == 0)
            return &c;
    // An unknown or empty name ends here, so the result must be tested before it is read through.
    return nullptr;
}

// Serves the attributes that are bare places: `recherche`, `panneau` and `edition`. `width` and
// `coupe` are int members too and would compile, but they hold sizes, not places. With `panneau`
// the list starts Free1, Free2, Free3, Free4, SocieteActuelle, though SocieteActuelle stands
// before Free1 in the table.
QStringList colonnesSelon(int ColonneCV::*attribut)
{
    std::vector<const ColonneCV*> l;
    for (const ColonneCV& c : kColonnes)
        if (c.*attribut > 0)
            l.push_back(&c);
    // For `edition`, OrigineCV (15) moves ahead of DateIntegration (16), which the table declares
    // earlier. Two columns given the same place by mistake would both stay, in table order.
    std::stable_sort(l.begin(), l.end(),
                     [&](const ColonneCV* a, const ColonneCV* b) { return a->*attribut < b->*attribut; });
    QStringList noms;
    for (const ColonneCV* c : l)
        noms << QString::fromLatin1(c->nom);
    return noms;
}

// The member's type picks this overload: `carte`, `groupement` and `modele` are of type `Place`,
// and their lists need the caption beside the name.
QList<ColonneLibellee> colonnesSelon(Place ColonneCV::*attribut)
{
    QList<ColonneLibellee> l;
    // The place alone decides. A column with a place but no caption still comes out, with an empty
    // `libelle`, since `fromUtf8` turns a null pointer into a null string.
    for (const ColonneCV& c : kColonnes)
        if ((c.*attribut).rang > 0)
            l.append({QString::fromLatin1(c.nom), QString::fromUtf8((c.*attribut).libelle), (c.*attribut).rang});
    // Gaps between places do no harm, but they make the place differ from the index: the `modele`
    // list starts with Nom (4), Prenom (5), Fonction (9), so Fonction is at index 2 while its
    // `rang` is 9.
    std::stable_sort(l.begin(), l.end(),
                     [](const ColonneLibellee& a, const ColonneLibellee& b) { return a.rang < b.rang; });
    return l;
}

int coupeSaisie(const ColonneCV& c)
{
    // CP gives its cut of 7, while Nom, which declares neither a cut nor a width, gives the
    // default width of 255. The kind is not looked at, so a number column such as NbEnfants also
    // gives 255, a figure that means something for text columns only.
    return c.coupe > 0 ? c.coupe : c.width;
}

QString jetonModele(const ColonneCV& c)
{
    const QString nom = QString::fromLatin1(c.nom);
    // The suffix test respects case. "Nom" becomes "#NomCV#", while "StatutCV" becomes
    // "#StatutCV#" and not "#StatutCVCV#". Renaming a column therefore changes its token, and
    // templates holding the old token would no longer match it.
    return u'#' + nom + (nom.endsWith(QLatin1String("CV")) ? QString() : QStringLiteral("CV")) + u'#';
}

}
