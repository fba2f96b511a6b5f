#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The intake from files and from a folder tree, as the import assistant drives it: the list
// of files to integrate, then the per-file loop with its result lines and its stop request.
// Plain logic: the window shows `lignes()` and calls `interrompre()`.
namespace orv {

// Files of a folder tree, folder by folder breadth-first (the folder, its sub-folders in
// name order, then theirs), each folder once even through symbolic links, CV extensions
// only (.doc .pdf .docx .odt .rtf .txt, any case), hidden files left out, names in order. A
// file whose name is no UTF-8 is listed as its copy in the private temporary folder, under the
// name its Windows code page meant.
QStringList listerDossierCV(const QString& dossier, const std::function<void()>& pendant = {});

// The hand-over file that tells the interactive copy to refresh its candidate list.
QString cheminIntegrationOrv5();
bool ecrireIntegrationOrv5();

// The candidate list's filter of the CVs a user (or, with a service, the user's service
// for the candidates the user touched) integrated today or later. Names are SQL literals.
QString filtreCVduJour(const QString& utilisateur, const QString& service, bool mysql, const QDate& aujourdhui);

// The deferred queue of synchronised mode: "PJ/CVaIntegrer" under the data folder.
QString dossierCVaIntegrer();

class PasseImport {
public:
    // One line per file path, each replaced by its result line as the pass goes.
    void setFichiers(const QStringList& chemins) { lignes_ = chemins; }
    const QStringList& lignes() const { return lignes_; }

    // Called after each file with its index and the list's current size.
    std::function<void(int index, int total)> apresFichier;

    // Integrates every line in turn through the engine. Stops after the current file when
    // interrompre() was called (from apresFichier, or from a window event run in between), or
    // when the disk refused a write (its line then says "Disque plein : <folder>", and the user
    // is told). Returns the number of files integrated.
    int executer();
    void interrompre();
    bool enCours() const { return enCours_; }

    // The common end of a pass: in a copy started with "Import", the hand-over file when
    // candidates were created.
    void finDePasse();

private:
    // Synchronised mode: the file is copied into the deferred queue instead of analysed.
    static QString differer(const QString& chemin, const QString& fileDifferee);
    QStringList lignes_;
    bool enCours_ = false;
};

}
