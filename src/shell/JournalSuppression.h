#pragma once
#include <QString>

// The deletion log Orv_log_suppression.txt of the user's private temporary folder: the data
// of the records that users delete, one block per deletion, for people to read (nothing in
// the program reads it back). The candidate, company and contact screens build a block
// while they read the records, before deleting them, and append it once the deletion
// statements have run. Each append is one write under the file's lock, in Windows-1252 with
// CR LF, so two copies of the program deleting at once never mix their blocks.
namespace orv {

class Database;
class Recordset;

QString fichierJournalSuppression();

// "15/12/2026 19:50:49 - Suppression <genre> par <Utilisateur>": the opening of every block
// ("Société", "contact", "Candidat"), at the program clock's time.
QString enteteSuppression(const QString& genre);

// How a contact line begins: the category deletion writes "Mme;" when the contact's
// Remarques holds "Mme;" (as the candidate edit window stores it) and "M;" otherwise; the
// company list and the contact menu write the contact's Titre and ";".
enum class TitreContact { DepuisRemarques, DepuisTitre };

// The header line of a company: the opening, " : " and 24 columns of its Societes row
// joined by ";" (values as they stand; an empty one leaves its place).
QString ligneSocieteSupprimee(const Recordset& societe);
// A contact line: the title and ";", then Nom;Prenom;Fonction;Telephone;Mobile;Remarques.
QString ligneContactSupprime(const Recordset& contact, TitreContact titre);

// The block of a company read on `db`, each line ended by CR LF: its header line, then,
// when it has contacts, an empty line, "Contacts supprimés :" and one line per contact.
// Empty when the company cannot be read. A category deletion appends the blocks of all
// its companies at once; the company list appends each block on its own.
QString blocSuppressionSociete(Database& db, qint32 numSoc, TitreContact titre);

// The block of a contact deletion, without its final line end: the header line "…
// Suppression contact par <user> de la société : <raisonSociale>:", then, when the
// contact row can be read, "Contact supprimé :" and its line (title from Titre).
QString blocSuppressionContact(Database& db, qint32 numContact, const QString& raisonSociale);

// Appends the text and one CR LF. A failed append is skipped (false): the deletion stands
// and the user is not told.
bool EcrireJournalSuppression(const QString& texte);

}
