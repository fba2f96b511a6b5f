#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields of the SMS window that other modules write before opening it.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormEnvoiSMS {

inline const QString Visible = QStringLiteral("FormEnvoiSMS.Visible");
// The contact the message goes to.
inline const QString NumContact = QStringLiteral("FormEnvoiSMS.NumContact");

}

namespace orv::fenetre {
inline const QString EnvoiSMS = detail::declarer(QStringLiteral("FormEnvoiSMS"));
}
