#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields of the vacancy window that other modules read.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormAO {

inline const QString Visible = QStringLiteral("FormAO.Visible");
// The vacancy shown.
inline const QString Num = QStringLiteral("FormAO.Num");

}

namespace orv::fenetre {
inline const QString AO = detail::declarer(QStringLiteral("FormAO"));
}
