#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields of the CV import assistant, read down to the main timer.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormAssistImport {

inline const QString Window = QStringLiteral("FormAssistImport");  // for FormVisible
inline const QString Visible = QStringLiteral("FormAssistImport.Visible");
inline const QString Label1 = QStringLiteral("FormAssistImport.Label1");
inline const QString NomFichier = QStringLiteral("FormAssistImport.NomFichier");
inline const QString NiveauBac = QStringLiteral("FormAssistImport.NiveauBac");
// True while the assistant integrates (a pass of files or of a mail folder).
inline const QString EnCours = QStringLiteral("FormAssistImport.EnCours");

}

namespace orv::fenetre {
inline const QString& AssistImport = detail::declarer(::orv::fields::FormAssistImport::Window);
// The assistant opened on its takeover source.
inline const QString AssistImportReprise = detail::declarer(QStringLiteral("FormAssistImport.Reprise"));
}
