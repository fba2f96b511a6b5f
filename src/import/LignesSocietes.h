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

// Where the text engine's rows read the base and write to it: the base itself, a statement a
// question (BlocsSocietes' own), or a lot's view that asks the base once for a lot's rows and
// keeps what the lot's earlier rows wrote (import/LotTexte). Numbers: a key, -1 for none, -2
// when the base failed.
class AccesLignes {
public:
    virtual ~AccesLignes() = default;
    // The company of the first contact (by Num) of that e-mail.
    virtual qint64 societeDuContact(const QString& email) = 0;
    // The first company (by Num) of that name whose postcode is the row's, empty or unknown;
    // of any postcode when the row has none.
    virtual qint64 societeDeNom(const QString& nom, const QString& cp) = 0;
    // 1 when a contact of that e-mail is known (or of that name and first name), else -1.
    virtual qint64 contactDeLEmail(const QString& email) = 0;
    virtual qint64 contactDuNom(const QString& nom, const QString& prenom) = 0;
    // A company or contact row (column names from the schema); its key, or -1.
    virtual qint64 inserer(const QString& table, const QMap<QString, QVariant>& r, bool* ok) = 0;
    // Whether that company has an event of that time, author and text.
    virtual bool evenementConnu(qint64 numSoc, const QDateTime& quand, const QString& utilisateur,
                                const QString& texte) = 0;
    // An event: the contact's creation history has no creation date (`creation` null).
    virtual bool insererEvenement(qint64 numSoc, const QVariant& quand, const QVariant& creation,
                                  const QString& utilisateur, const QString& texte) = 0;
};

// The base itself: each question a statement.
class AccesBase : public AccesLignes {
public:
    explicit AccesBase(Database& db) : db_(db) {}
    qint64 societeDuContact(const QString& email) override;
    qint64 societeDeNom(const QString& nom, const QString& cp) override;
    qint64 contactDeLEmail(const QString& email) override;
    qint64 contactDuNom(const QString& nom, const QString& prenom) override;
    qint64 inserer(const QString& table, const QMap<QString, QVariant>& r, bool* ok) override;
    bool evenementConnu(qint64 numSoc, const QDateTime& quand, const QString& utilisateur,
                        const QString& texte) override;
    bool insererEvenement(qint64 numSoc, const QVariant& quand, const QVariant& creation,
                          const QString& utilisateur, const QString& texte) override;

private:
    Database& db_;
};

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
    // The text rows' base, when not the base itself (a lot's view, during its lot).
    AccesLignes* acces = nullptr;

private:
    ResultatLigne ligneTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne);
    ResultatLigne ligneClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne);
};

}
