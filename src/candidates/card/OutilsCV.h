#pragma once
#include <QString>
#include <QUrl>

#include "database/Database.h"
#include "shared/FormCVFields.h"

// What the buttons above the CV view decide, without the window: the candidate on the card
// as its fields publish it, the refusal for a CV shown from the web, where the CV file as
// received is found, the candidate's document folder, and the web addresses of the
// professional-network searches and of the map of the candidate's address (built as URLs,
// http and https only, each value percent-encoded so a name cannot change the address).
namespace orv::outils_cv {

// Fields of the card that the candidate actions read.
namespace champ {
inline const QString& Num = ::orv::fields::FormCV::Num;
inline const QString& NumSoc = ::orv::fields::FormCV::NumSoc;
inline const QString& NumContact = ::orv::fields::FormCV::NumContact;
inline const QString& Nom = ::orv::fields::FormCV::Nom;
inline const QString& Prenom = ::orv::fields::FormCV::Prenom;
inline const QString Email = QStringLiteral("FormCV.Email");
inline const QString Fonction = QStringLiteral("FormCV.Fonction");
inline const QString& NomFichier = ::orv::fields::FormCV::NomFichier;
inline const QString& StatutCVec = ::orv::fields::FormCV::StatutCVec;
}

// The candidate on the card, as its fields hold it.
struct Carte {
    QString Num, NumSoc, NumContact, Nom, Prenom, Email, Fonction, NomFichier;
    qint64 num() const;
    qint32 numSoc() const;
    qint32 numContact() const;
    // A CV found on the web and not stored: Num is -1 or below.
    bool cvWeb() const { return num() <= -1; }
};
Carte carteAffichee();

inline const QString MessageCVWeb =
    QStringLiteral("Vous consultez un CV présent sur Internet. Vous devez l'importer dans votre base pour l'utiliser");
inline const QString MessageDroits = QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action");

// The number of a text as the card's fields are read: blanks skipped, the leading integer,
// 0 for none.
qint64 numero(const QString& texte);

// The candidate's document folder, Chemin/PJ/S<n>; empty for a company number below 1.
QString dossierCandidat(qint32 numSoc);
// Creates it when missing; empty when it cannot be made.
QString creerDossierCandidat(qint32 numSoc);

// Button 4: what the CV file as received leads to. A name of exactly 50 characters may have
// been cut when stored: the documents are shown instead.
enum class SourceCV { PageDocuments, Internet, Base, Dossier };
SourceCV sourceCV(const QString& nomFichier, bool fichiersEnBase);
// The file of the folder storage: the folder and the file's base name only, so a stored
// name cannot point outside the folder.
QString cheminCVDossier(qint32 numSoc, const QString& nomFichier);

// Network searches. A `Liens` row titled "LinkedIn" or "Linked In" replaces the fixed
// LinkedIn address (names as typed); without one, the names go in upper case, accents
// folded. An invalid or non-web address gives an empty URL.
QUrl adresseLinkedIn(Database& db, const QString& nom, const QString& prenom);
QUrl adresseViadeo(const QString& nom, const QString& prenom);

// The map of the candidate's address: the `Liens` row "googlemap", "google map" or "gmap",
// else the fixed address; `valide` false when the company row cannot be read or its first
// address line is empty.
struct AdresseCarte {
    bool valide = false;
    QUrl url;
};
AdresseCarte adresseCarte(Database& db, qint32 numSoc);

// Fills "#token#"s of an address template: each value percent-encoded, then the whole read
// as a URL; only http and https come back.
QUrl remplirAdresse(QString modele, const QList<std::pair<QString, QString>>& valeurs);

// A file received or stored that the card may open with its associated program: programs,
// scripts, launchers and libraries are never opened.
bool ouvrableSansRisque(const QString& chemin);

// Captions of the edit window's re-analysis button: from the toolbar, and from the
// candidate menu's "Réanalyser PDF".
QString libelleAnalAltOutil(int modePdf);
QString libelleAnalAltMenu(int modePdf);

}
