#pragma once
#include <QString>

#include <functional>

class QDate;

namespace orv {
class Recordset;
}

// Candidate values written the same way by the text merge and by the document binder.
namespace orv::merge {

// "Célibataire", "Marié(e)", "Divorcé(e)" for the codes C, M, D; empty for any other code.
QString libelleSituation(const QString& situation, const QString& sexe);

// The fields a candidate's CV row fills, in the row's column order: each column under its name
// (a "table." prefix dropped) and under its twin, the name followed by "CV" (empty for a name
// that already ends so), with its stored value's text; a birth date of 1 January keeps only
// its year (the day was not known). `wanted(name, twin)` is asked first: a column it refuses
// is skipped and its value left unread.
void forEachCandidateField(const Recordset& row,
                           const std::function<bool(const QString& name, const QString& twin)>& wanted,
                           const std::function<void(const QString& name, const QString& twin, const QString& text)>& put);

// The candidate's initials, "J.D.": what "Initiales" and "InitialesCV" are given.
QString initialesCandidat(const QString& prenom, const QString& nom);

// A CV section as HTML: through the CV screen's renderers when they are there, else as
// escaped lines.
QString renderSection(const QString& texte, bool sectionFormatter);

}
