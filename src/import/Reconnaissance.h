#pragma once
// The field a column of an import file feeds, proposed from its title and its values.
#include <QString>
#include <QStringList>

namespace orv::import {

// The sample: the column's values in the preview lines, in order, each followed by ";" (its
// first value the column's cell of the file's first line). Returns a target name of the column
// map, or an empty text when nothing is proposed.
QString ReconnaitreChamp(const QString& echantillon);

}
