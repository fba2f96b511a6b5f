#pragma once
// The state of the import window that the analysis, the column map and the run read and set.
#include <QString>
#include <QStringList>

#include <array>

namespace orv::import {

// Columns 0 to 250 of a source can be mapped.
constexpr int kColonnesImportMax = 251;

struct DefinitionImport {
    QString fic;               // the source file (a converted "-crlf.csv" copy after analysis)
    QString sepaCols = QStringLiteral(";");  // the separator box as typed ("TAB", "RC", a text)
    QString separateur;        // the separator in use
    QString sepCols;           // label of a detected separator: "Point-Virgule", "Virgule"…
    QString enteteCols;        // "Oui" when the first line holds column titles, else "Non"
    QString formatCols;        // "Dos" or "Windows"
    int nbCols = 0;            // number of the last column (columns 0 to nbCols)
    int ligneEnteteExcel = 0;  // sheet row of a workbook's titles, 0 for none
    bool modeFinance = false;
    bool modeCandidats = false;
    QString premiereLigne;     // the first line of the preview
    QString previsu;           // the preview box's text
    QString categorie;
    QString categorieTrouvee;  // title of the column the categories come from, row by row
    int majI = 0;              // update option of the run
    bool interrompu = false;

    std::array<QString, kColonnesImportMax> correspondances;  // target of each column
    QStringList listeChamps;   // the targets offered to the user
    QStringList mappage;       // the mapping list's lines

    int colRaisonSociale = -1;
    int colEmail = -1;
    int colEmailContact = -1;
    int colNom = -1;
    int colPrenom = -1;
    int colCP = -1;
    int colCategorie = -1;
    int colNumSoc = -1;
    int colStatutCV = -1;
    int colTelephone = -1;
    int colNomContact = -1;
    int colAdresse1 = -1;
    int colVille = -1;
    int colDetail = -1;

    // The entry of a column, empty beyond the map.
    QString cible(int colonne) const
    {
        return colonne >= 0 && colonne < kColonnesImportMax ? correspondances[size_t(colonne)] : QString();
    }
    void reinitialiserColonnesCles();
};

}
