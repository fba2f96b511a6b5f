#pragma once
// The value each column of `CV` is tried with by the tests of the lists that write it (the
// card's panel, the edit window): typed as `saisi`, shown again as `affiche` once stored and
// read back (nullptr: as typed). A column a list writes needs its line here; one without is
// named by the test that meets it, so a new column is never left untried.
#include <QString>

#include <cstring>

namespace orv::test {

struct EssaiColonneCV {
    const char* colonne;
    const char* saisi;
    const char* affiche = nullptr;
};

inline constexpr EssaiColonneCV kEssaisColonnesCV[] = {
    {"Nom", "LE BRIS"},
    {"Prenom", "Anne"},
    {"DateNaissance", "12/05/1990"},
    {"LieuNaissance", "Quimper"},
    {"CP", "29200"},
    {"CPays", "BE"},
    {"Nationalite", "Française"},
    {"Situation", "M"},
    {"NbEnfants", "2"},
    {"Sexe", "F"},
    {"Fonction", "Chef de projet"},
    {"NiveauBac", "4"},
    {"NbExp", "7"},
    {"OrigineCV", "Salon de Rennes"},
    {"DateIntegration", "02/01/2020"},
    {"DateModification", "03/02/2021"},
    {"NomFichier", "cv-anne.pdf"},
    {"SocieteActuelle", "Dupont & Fils"},
    {"Mobilite", "Nationale"},
    {"Disponibilite", "Sous un mois"},
    // The card shows a claim in thousands in its short form.
    {"Pretentions", "48000", "48 K€"},
    {"Free1", "permis C"},
    {"Free2", "Télétravail"},
    {"Free3", "Anglais courant"},
    {"Free4", "Vu au salon"},
    {"StatutJuridique", "Salarié"},
    {"Utilisateur", "Bruno"},
};

inline const EssaiColonneCV* essaiColonneCV(const QString& colonne)
{
    for (const EssaiColonneCV& e : kEssaisColonnesCV)
        if (colonne == QLatin1String(e.colonne))
            return &e;
    return nullptr;
}

inline QString afficheAttendu(const EssaiColonneCV& e)
{
    return QString::fromUtf8(e.affiche ? e.affiche : e.saisi);
}

}
