#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields of the settings window that other modules read and write: the mail sender takes
// the SMTP settings being edited there and writes its trace into the trace box.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormParametres {

inline const QString Window = QStringLiteral("FormParametres");  // for FormVisible
// The trace box of the SMTP test, and whether it is shown.
inline const QString Text1 = QStringLiteral("FormParametres.Text1");
inline const QString Text1Visible = QStringLiteral("FormParametres.Text1.Visible");
// "Email Debug": while on, messages are written into EmailDebug instead of being sent.
// Lives only while the program runs (a field, never a setting).
inline const QString ChkEmailDebug = QStringLiteral("FormParametres.chkEmailDebug");
// The SMTP settings as edited in the window (same names as the settings).
inline const QString CDOAuth = QStringLiteral("FormParametres.CDOAuth");
inline const QString MotDePasseOut = QStringLiteral("FormParametres.MotDePasseOut");
inline const QString CodeUtilisateurOut = QStringLiteral("FormParametres.CodeUtilisateurOut");
inline const QString SMTP = QStringLiteral("FormParametres.SMTP");
inline const QString PorSMTP = QStringLiteral("FormParametres.PorSMTP");
inline const QString UseSSL = QStringLiteral("FormParametres.UseSSL");

}

namespace orv::fenetre {
inline const QString& Parametres = detail::declarer(::orv::fields::FormParametres::Window);
}
