#pragma once
#include <QObject>
#include <QString>
#include <memory>

// The templates of the program (e-mail texts, HTML documents, phoning scripts,
// word-processing documents, SMS texts): one row of the table Modeles each, found by its
// name. The template editor edits and saves a Modele; the campaign and letter windows read
// one by name with GetModele and use its kind, subject and body.
//
// Reads the current user's display name (state().Utilisateur), who becomes the owner of
// every row saved. A failed save is told to the user ("Erreur lors de l'enregistrement du
// Modele") and written to the error log under "SaveModele".
namespace orv {

// Kinds of template (column TypeModele, stored as a one-digit text).
enum TypeModeleCode : qint16 {
    ModeleEmail = 0,          // subject and HTML body
    ModeleHtml = 1,           // HTML document
    ModeleHtml2 = 2,          // HTML document, handled like 1
    ModelePhoning = 3,        // phoning script (HTML, no subject)
    ModeleTraitementTexte = 4,   // word-processing document (RTF body)
    ModeleTraitementTexte2 = 5,  // handled like 4
    ModeleSms = 6,            // plain-text body
};

// Widths kept when a row is written.
inline constexpr int kLongueurNomModele = 50;
inline constexpr int kLongueurSujetModele = 250;

class Modele : public QObject {
    Q_OBJECT
public:
    explicit Modele(QObject* parent = nullptr) : QObject(parent) {}

    QString NomModele;
    qint32 Num = 0;          // key of the row; 0 for a template never read or saved
    QString Utilisateur;     // owner as read ("System" for a row never saved by a user)
    qint16 TypeModele = 0;
    QString Contenu;
    QString Sujet;

    // Stores the template under its name (SaveModele) and, on success, takes the key of
    // its row into Num and raises Saved.
    bool Save();

signals:
    void Saved();
};

// What becomes of the templates, told to the windows that hold one: a template saved
// (whoever saves it: the manager, its questions, a conversion) and the manager closed. The
// campaign screen takes the saved text of the template it shows at once, and reads its list
// again when the manager closes, so a template just made is offered.
class AnnoncesModeles : public QObject {
    Q_OBJECT
public:
    static AnnoncesModeles& instance();
signals:
    void modeleEnregistre(const QString& nom);
    void gestionFermee();
};

// Inserts or updates the row of the name; true when the row was written, and then
// AnnoncesModeles tells it. On a failure the user is told and the error logged.
bool SaveModele(const QString& NomModele, qint16 TypeModele, const QString& Sujet,
                const QString& Contenu, qint32* num = nullptr);

// The template of that name, or nothing when there is no such row or it cannot be read.
std::unique_ptr<Modele> GetModele(const QString& NomModele);

}
