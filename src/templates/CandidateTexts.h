#pragma once
#include <QString>

class QDate;

// Candidate values written the same way by the text merge and by the document binder.
namespace orv::merge {

// "Célibataire", "Marié(e)", "Divorcé(e)" for the codes C, M, D; empty for any other code.
QString libelleSituation(const QString& situation, const QString& sexe);

// Age in whole years on `today`.
int ageOn(const QDate& naissance, const QDate& today);

// A CV section as HTML: through the CV screen's renderers when they are there, else as
// escaped lines.
QString renderSection(const QString& texte, bool sectionFormatter);

}
