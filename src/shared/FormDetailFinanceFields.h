#pragma once
#include <QString>

// The finance entry window, whose closing the finance merge of the templates waits for.
// Every module names it through this constant, so that a misspelt name fails to build.
namespace orv::fields::FormDetailFinance {

inline const QString Window = QStringLiteral("FormDetailFinance");  // for FormVisible

}
