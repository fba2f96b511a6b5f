#pragma once
#include <QString>

namespace orv {

// A folder that the user picks, or an empty text when the dialog is cancelled. The prompt
// is the dialog's title ("Choisir un dossier" when none is given).
QString ChoisirDossier(const QString& invite = QString());

}
