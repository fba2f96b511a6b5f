#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Files added to the documents of one company number, a candidate's or a company's: rows of
// `Documents` in the database store, copies in the number's folder PJ/S<n> otherwise. The
// candidate card and the company card add the same way and differ only by what a name
// already in the folder means to them.
namespace orv {

// What becomes of a file whose safe name is already in the folder.
enum class NomDejaPris {
    // The new file replaces it (the candidate's folder): a file added from the folder
    // itself is already there and counts as added.
    Remplacer,
    // The file there stays and the new one is numbered beside it, "nom(1).ext" (the
    // company's folder): a file of the folder itself is not added again.
    Numeroter,
};

// A name not yet taken in `dossier`: the name itself, else "nom(1).ext", "nom(2).ext"...
QString nomLibre(const QString& dossier, const QString& nom);

// Adds the files of `chemins`, in order (what is no file is passed over), to the documents
// of `numSoc`: stored for it in the database store (duplicates and the size limit are the
// storage's), copied into `dossier()` under their safe base name otherwise, through a
// temporary copy so that a failed copy keeps what was there. `dossier` is asked once, when
// the first copy is due, and makes the folder (empty: it cannot be, and nothing more is
// copied). The names of the files added or stored; none for a number below 1.
QStringList ajouterDocuments(qint32 numSoc, const QStringList& chemins, bool fichiersEnBase,
                             const std::function<QString()>& dossier, NomDejaPris nomPris);

}
