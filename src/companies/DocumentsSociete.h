#pragma once
#include <QString>
#include <QStringList>

#include "companies/LiensWeb.h"
#include "database/Database.h"

// The company card's documents and links, without the window. Documents are files of the
// company's folder PJ/S<n> (file store) or `Documents` rows of the company (database store,
// listed by the page ficpjsoc.html). The links panel lists the web-link templates that the
// shown company can fill, and fills the chosen one.
namespace orv::documents_soc {

// The company's folder in the file store (created when missing); empty when it cannot be.
QString dossierSociete(qint32 numSoc);

// Adds files to the company's documents, in the given order: stored as rows in the database
// store (the storage's own rules for duplicates and size), copied into the folder in the file
// store under their safe base name, a name already there kept and the new one numbered.
// The names stored.
QStringList ajouterFichiers(qint32 numSoc, const QStringList& chemins, bool fichiersEnBase);

// The files of the folder view, newest first (file store).
QStringList fichiersSociete(qint32 numSoc);

// A command of the attachments page for the shown company `numSoc`; returns true when the
// page must be written and shown again. Deleting and opening act on the company's own rows
// only; a document opens with its associated program, never a program or a launcher.
// `choisirFichiers` gives the files of the add command (empty: cancelled).
bool commandePage(const QString& adresse, qint32 numSoc, const std::function<QStringList()>& choisirFichiers);

// The item texts of the links panel for the shown card.
QStringList liensCarte(Database& db, const FicheLiens& fiche);

}
