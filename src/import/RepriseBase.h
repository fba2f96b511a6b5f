#pragma once
// The previous version's base (version 4) and the first step of its takeover: where the base
// lies on this workstation (CheminBasePrecedente), how it is opened (read-only, whole tables
// behind BasePrecedente, names matched without case or accents), and ReprendreBasePrecedente,
// which copies the old companies with up to four contacts each as new companies, turns each
// old company's history text into dated events, and records dated events for the old
// vacancies. A second run adds nothing: a company whose normal name is present is passed over
// with its contacts and history, a vacancy whose reference stands in an event of its company
// gets no new event. Each old company (row, contacts, history) and each vacancy's events are
// written in one transaction.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace orv {
class Database;
}

namespace orv::import {

// One whole table of the old base.
struct TableAncienne {
    QStringList colonnes;
    QList<QVariantList> lignes;

    // Position of a column, its name compared without case or accents ("Prénom" = "PRENOM");
    // -1 when the table has none.
    int colonne(const QString& nom) const;
    // A value of a row; invalid (null) when the column is missing.
    QVariant valeur(qsizetype ligne, const QString& nom) const;
    // The value as text (a null reads as an empty text).
    QString texte(qsizetype ligne, const QString& nom) const;
};

// The old base, read-only.
class BasePrecedente {
public:
    virtual ~BasePrecedente() = default;
    // The whole table, or nothing when the base has no such table or it cannot be read.
    virtual std::optional<TableAncienne> table(const QString& nom) = 0;
};

// Opens the base file; nothing when it cannot be opened. The reader of Access files registers
// itself here; without one no base can be opened.
using OuvreurBasePrecedente = std::function<std::unique_ptr<BasePrecedente>(const QString& chemin)>;
OuvreurBasePrecedente setOuvreurBasePrecedente(OuvreurBasePrecedente ouvreur);
std::unique_ptr<BasePrecedente> ouvrirBasePrecedente(const QString& chemin);

// The message of a base that cannot be opened.
extern const QString kMessageAccesBasePrecedente;

// The three folders where the previous version left its files, in the order they are searched:
// the user's data folder (for "AppData"), the machine's common data folder ("ProgramData") and
// the parent of the program folder ("ProgramFiles").
struct DossiersBasePrecedente {
    QString appData;
    QString programData;
    QString programFiles;
};
DossiersBasePrecedente dossiersBasePrecedente();

// The path of the previous version's base: the text of "OrvelleV4/AccesReseau.txt" in the first
// of the three folders that holds one, else "OrvelleV4/Orvelle.mde" under ProgramData, then
// AppData, when it exists; else an empty text.
QString CheminBasePrecedente(const DossiersBasePrecedente& dossiers);
QString CheminBasePrecedente();

// The category of a new company from the counts of the old vacancies and contracts naming it;
// a count that could not be read (nothing) counts as met.
QString categorieReprise(std::optional<int> nbAppelsOffres, std::optional<int> nbContrats);

// One event of an old company's history.
struct EvenementHistorique {
    QDateTime date;
    QString detail;
};
// Cuts an old company's history text into dated events. `heure` gives the time of day that
// the rest of a dated line names ("hh:mm").
QList<EvenementHistorique> decouperHistorique(const QString& texte,
                                              const std::function<QString(const QString&)>& heure);

// What a run wrote.
struct BilanRepriseBase {
    int societes = 0;
    int contacts = 0;
    int evenements = 0;       // history events
    int evenementsAO = 0;     // events of the old vacancies
    int societesEchouees = 0; // companies whose transaction failed
};

// A date of the old base: a date value, or a text in the French form (or ISO); none for a
// missing value.
QDateTime dateAncienne(const QVariant& v);

// The takeover of the old companies and vacancy events from `base` into `db`. `heure` is the
// event engine's reading of a time of day in a text (HeureDepuisTexte).
BilanRepriseBase reprendreSocietesPrecedentes(Database& db, BasePrecedente& base,
                                              const std::function<QString(const QString&)>& heure);

// The whole step: reads the setting "CheminOrv" (empty: returns at once), opens the base
// ("Problème d'accès à la base" when it cannot be), takes it over and closes it.
BilanRepriseBase ReprendreBasePrecedente(Database& db, const std::function<QString(const QString&)>& heure);

// What the takeover of the old vacancies wrote.
struct BilanRepriseAO {
    int lus = 0;            // old vacancies read
    int ajoutes = 0;        // AO rows written
    int contactsCrees = 0;  // contacts "Recrutement" created for them
    int fichiers = 0;       // attached files copied
};

// The old vacancies (table AppelOffres) as AO rows of the companies the takeover wrote, with
// their contact found by e-mail or created, and their files copied from
// "<dossierPrecedent>/Pieces Jointes/AppelsOffres/<reference>" into "<chemin>/PJ/AO<n>".
// `reference` not empty: only the old vacancy of exactly that reference. A vacancy whose
// company is not found, or whose copy (company, title, creation date) exists, is passed over;
// each vacancy and its new contact are written in one transaction. `legende` receives the
// progress texts, `interrompu` is asked before each vacancy.
BilanRepriseAO reprendreAppelsOffres(Database& db, BasePrecedente& base, const QString& dossierPrecedent,
                                     const QString& chemin, const QString& reference,
                                     const std::function<void(const QString&)>& legende = {},
                                     const std::function<bool()>& interrompu = {});

// The kind of an old vacancy from its ModeAO.
QVariant typeAOAncien(const QVariant& modeAO);

}
