#pragma once
#include <QString>

// The progress file SuiviProcessLC.txt of the private temporary folder, through which the
// background copies report what they are doing: one line per step, the short date, a
// blank, the time, then the step text (" : Récupération des Emails POP"...).
namespace orv {

QString fichierSuiviProcessus();

// Appends one progress line (the file is created when missing). Failures are silent.
void AjouterSuiviProcessus(const QString& etape);

}
