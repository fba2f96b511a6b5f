#pragma once
#include <QList>
#include <QString>

// The templates' candidate variables in their order: those of the CV row's columns (see
// database/ColonnesCV) among those the merges make of other rows and of the CV's sections.
// The template editor's list and the merge's token list both show them.
namespace orv {

struct VariableCandidat {
    QString libelle;  // the editor's label
    QString jeton;    // the token as the editor writes it
    // The token as the merge's list spells it; empty when that list leaves it out.
    QString jetonFusion;
};

const QList<VariableCandidat>& variablesCandidat();

}
