#pragma once
// The company-and-contact block of an import: the company a row belongs to, found
// or created with its fields, and the row's contact in it; the update mode of files of at most
// three columns.
#include "import/Execution.h"

namespace orv::import {

// The number a text begins with: leading blanks and blanks between digits skipped, a point as
// decimal mark, reading stopped at the first other character; 0 when no digit comes first.
double nombreEnTete(QStringView texte);

// The company name of a row of a text file, before any look-up (the candidate naming of the
// assistant comes later, see nommerParticulier).
QString nomSocieteTexte(const DefinitionImport& def, const LigneImport& ligne);

// The candidate naming while the CV import assistant is on screen.
QString nommerParticulier(const DefinitionImport& def, const LigneImport& ligne, const QString& nom);

// The workbook engine's company name of a row (candidate naming included).
QString nomSocieteClasseur(const DefinitionImport& def, const LigneImport& ligne);

// The company and contact rows of both engines (later blocks of the row are not part of this
// block). Values bound; column names only from the schema. The text engine never changes a
// known company or contact; the workbook engine follows the update option (def.majI).
class BlocsSocietes : public BlocsImport {
public:
    ResultatLigne traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                               MoteurImport moteur) override;

    // What the last row left for the later blocks.
    qint64 numSoc = -1;
    qint64 numContact = -1;
    bool contactCreeAvecSociete = false;
    // Workbook engine: the company was created, or rewritten under the update option (the
    // candidate blocks run after this path only); the contact name (proper case), first name
    // and postcode (search form) the candidate's CV is looked for by.
    bool cheminPrincipal = false;
    QString nomContact;
    QString prenom;
    QString cp;

private:
    ResultatLigne ligneTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne);
    ResultatLigne ligneClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne);
};

}
