#pragma once
#include <QString>
#include <QStringList>

// The list of insertable variables of the template editor: a French label, tabs, then the
// token ("Société destinataire\t\t#raisonsociale#"), grouped under tab-led headers in
// capitals with empty lines between groups. The editor shows the design list until the
// candidate table is known to be readable, then the master list filtered by its search box;
// the variables of candidates, vacancies and cross data are offered only with CV access.
namespace orv {

// The lines of the master list, in order: its fixed groups and the candidate's variables.
const QStringList& listeMaitreVariables();
// The 82 lines the editor shows before any search when the candidate table cannot be read.
const QStringList& listeVariablesInitiale();

// The shown list for a search text: every header and empty line of the master list, the
// variable lines that contain the text (without regard to case) and, for those naming
// candidates, vacancies or cross data, only with CV access; then one more empty line, and
// the groups left empty taken out with their header.
QStringList RechercherVariables(const QStringList& maitre, const QString& recherche, bool accesCV);

// The token a line ends with, from its first "#"; "" for a header or an empty line.
QString jetonDeLigne(const QString& ligne);

}
