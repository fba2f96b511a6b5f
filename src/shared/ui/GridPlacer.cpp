/*
 * Adds captions and fields to a grid; field() creates its caption through caption() and puts the
 * field in the next column, in the same row.
 */
#include "shared/ui/GridPlacer.h"

#include <QGridLayout>
#include <QLabel>

namespace orv {

QLabel* GridPlacer::caption(const QString& text, int row, int column, int rowSpan, int columnSpan) const
{
    auto* l = new QLabel(text, owner);
    grid->addWidget(l, row, column, rowSpan, columnSpan);
    return l;
}

QLabel* GridPlacer::field(int row, const QString& text, QWidget* field, int column, int fieldColumns) const
{
    QLabel* l = caption(text, row, column);
    grid->addWidget(field, row, column + 1, 1, fieldColumns);
    return l;
}

}
