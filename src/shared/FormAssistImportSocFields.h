#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"
#include <functional>

// Fields of the company import assistant read and written by other modules, and the entry
// through which the assistant reaches the contact import of the mail module (which sits
// above the company screens in the build order).
namespace orv::fields::FormAssistImportSoc {

inline const QString Window = QStringLiteral("FormAssistImportSoc");  // for FormVisible
// The contacts folder: any text names the store's default contacts folder, an empty text
// makes the import ask for a folder; it receives the folder chosen.
inline const QString DossierContacts = QStringLiteral("FormAssistImportSoc.DossierContacts");
inline const QString ProgressBar1 = QStringLiteral("FormAssistImportSoc.ProgressBar1");

// "Importer" and "Choisir un autre dossier" of the source "Importer le dossier Contacts de MS
// Outlook" call this; the mail module installs it.
inline std::function<void()>& importerContacts()
{
    static std::function<void()> hook;
    return hook;
}

// "Suivant" of the source "Créer les contacts par analyse des emails reçus dans MS Outlook":
// the mail reading of that many days in that folder; the mail module installs it.
inline std::function<void(int jours, const QString& dossier)>& lireMails()
{
    static std::function<void(int, const QString&)> hook;
    return hook;
}

}

namespace orv::fenetre {
inline const QString& AssistImportSoc = detail::declarer(::orv::fields::FormAssistImportSoc::Window);
}
