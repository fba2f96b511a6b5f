#pragma once
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// The placement the window builders repeat on their grids: a caption in a cell, or a caption
// and the field it names right of it. The captions are made at the moment they are placed, so
// a builder that moves to it keeps its widgets' order (and with it the focus chain).
namespace orv {

struct GridPlacer {
    QGridLayout* grid;
    QWidget* owner;  // the captions' parent

    QLabel* caption(const QString& text, int row, int column, int rowSpan = 1, int columnSpan = 1) const;
    // The caption in `column`, the field from the next column on, `fieldColumns` wide.
    QLabel* field(int row, const QString& text, QWidget* field, int column = 0, int fieldColumns = 1) const;
};

}
