/*
 * Edits and queries text tables through a table id and zero-based row and column numbers. An edit
 * looks its table up by id, checks the arguments before touching the document, and reports a
 * refusal as false or 0. Qt changes the grid, while the size lists are read beforehand, adjusted
 * in step and written back with store(). Edits that add or remove rows, columns or whole tables
 * end with clampSelection(), since the text length has changed. The queries at the input position
 * start from selStart_ instead of an id.
 */
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

// Editing the tables of the active part: rows, columns, merged cells, widths and heights.
// The widths (per column) and heights (per row) in twips live in the table's format and follow
// every insertion and deletion, so that the writers give office suites the sizes the user set.
namespace orv::platform {
namespace {

// Gives exactly one positive width per current column, whatever the format holds: missing entries
// and those of zero or less become 1440, surplus ones are dropped. Callers can therefore index it
// by any valid column.
QList<int> widthsOf(const QTextTable* t)
{
    QList<int> w = t->format().property(txprop::TableWidths).value<QList<int>>();
    w.resize(t->columns(), 1440);
    for (int& x : w)
        if (x <= 0)
            x = 1440;
    return w;
}

QList<int> heightsOf(const QTextTable* t)
{
    QList<int> h = t->format().property(txprop::TableRowHeights).value<QList<int>>();
    // Padding and cutting both happen at the end of the list, so a list read after rows were
    // inserted or removed in the middle would no longer match its rows.
    h.resize(t->rows(), 0);
    return h;
}

// Expects one width per column and one height per row of the grid as it now stands, so it must run
// after the rows or columns have changed. The format is a copy and takes effect only through
// setFormat().
void store(QTextTable* t, const QList<int>& widths, const QList<int>& heights)
{
    QTextTableFormat tf = t->format();
    setTableWidths(tf, widths);
    tf.setProperty(txprop::TableRowHeights, QVariant::fromValue(heights));
    t->setFormat(tf);
}

// Accepts a null table, so that callers can pass the result of tableById() straight in.
bool validCell(const QTextTable* t, int row, int column)
{
    return t && row >= 0 && column >= 0 && row < t->rows() && column < t->columns();
}

}

// Returns 0 when the position is outside a table; the row and column queries return -1 there,
// because 0 is a valid index for them.
int TextControl::tableAtInputPos() const
{
    QTextCursor c(document());
    c.setPosition(std::clamp(selStart_, 0, textLength()));
    const QTextTable* t = c.currentTable();
    return t ? t->format().intProperty(txprop::TableId) : 0;
}

int TextControl::tableRowAtInputPos() const
{
    QTextCursor c(document());
    c.setPosition(std::clamp(selStart_, 0, textLength()));
    const QTextTable* t = c.currentTable();
    // Inside a merged cell this is the cell's top row, wherever the cell reaches.
    return t ? t->cellAt(c).row() : -1;
}

int TextControl::tableColumnAtInputPos() const
{
    QTextCursor c(document());
    c.setPosition(std::clamp(selStart_, 0, textLength()));
    const QTextTable* t = c.currentTable();
    return t ? t->cellAt(c).column() : -1;
}

// New rows go before row "at"; "at" equal to the row count appends them.
bool TextControl::tableInsertRows(int id, int at, int count)
{
    QTextTable* t = tableById(document(), id);
    if (!t || count < 1 || at < 0 || at > t->rows())
        return false;
    // Read before the insertion, while list and rows still agree. Heights 300, 500 with two rows
    // inserted at 1 become 300, 0, 0, 500.
    QList<int> heights = heightsOf(t);
    const QList<int> widths = widthsOf(t);
    t->insertRows(at, count);
    for (int i = 0; i < count; ++i)
        heights.insert(at, 0);
    store(t, widths, heights);
    clampSelection();
    return true;
}

bool TextControl::tableDeleteRows(int id, int at, int count)
{
    QTextTable* t = tableById(document(), id);
    if (!t || count < 1 || at < 0 || at >= t->rows())
        return false;
    // A count running past the end is cut: 10 rows from row 3 of a 5-row table removes 2. Only a
    // start at row 0 can then cover the whole table, which is removed as such.
    count = std::min(count, t->rows() - at);
    if (count == t->rows())
        return tableDelete(id);
    QList<int> heights = heightsOf(t);
    const QList<int> widths = widthsOf(t);
    t->removeRows(at, count);
    heights.remove(at, count);
    store(t, widths, heights);
    clampSelection();
    return true;
}

bool TextControl::tableInsertColumns(int id, int at, int count)
{
    QTextTable* t = tableById(document(), id);
    if (!t || count < 1 || at < 0 || at > t->columns() || t->columns() + count > 63)
        return false;
    QList<int> widths = widthsOf(t);
    const QList<int> heights = heightsOf(t);
    // A new column is as wide as its neighbour.
    const int w = widths.value(std::min(at, int(widths.size()) - 1), 1440);
    t->insertColumns(at, count);
    for (int i = 0; i < count; ++i)
        widths.insert(at, w);
    store(t, widths, heights);
    clampSelection();
    return true;
}

bool TextControl::tableDeleteColumns(int id, int at, int count)
{
    QTextTable* t = tableById(document(), id);
    if (!t || count < 1 || at < 0 || at >= t->columns())
        return false;
    count = std::min(count, t->columns() - at);
    if (count == t->columns())
        return tableDelete(id);
    QList<int> widths = widthsOf(t);
    const QList<int> heights = heightsOf(t);
    t->removeColumns(at, count);
    widths.remove(at, count);
    store(t, widths, heights);
    clampSelection();
    return true;
}

bool TextControl::tableDelete(int id)
{
    QTextTable* t = tableById(document(), id);
    if (!t)
        return false;
    QTextCursor c(document());
    // The positions just outside the first and last cells take in the table's own boundary
    // characters; selecting only the cells' text would leave an empty grid behind.
    c.setPosition(t->firstPosition() - 1);
    c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    clampSelection();
    return true;
}

// Moves the rows from the cut downwards into a new table and returns its id, or 0 when no split is
// made.
int TextControl::tableSplit(int id, int row, SplitWhere where)
{
    QTextTable* t = tableById(document(), id);
    if (!validCell(t, row, 0))
        return 0;
    // First row of the new table. With 5 rows, SplitBelow at row 1 gives 2: rows 0 and 1 stay, and
    // old row 3 becomes row 1 of the new table. Both halves must keep at least one row.
    const int coupe = where == SplitBelow ? row + 1 : row;
    const int lignes = t->rows(), colonnes = t->columns();
    if (coupe <= 0 || coupe >= lignes)
        return 0;
    for (int c = 0; c < colonnes; ++c)
        if (t->cellAt(coupe, c).row() < coupe)
            return 0;
    const QList<int> widths = widthsOf(t);
    const QList<int> heights = heightsOf(t);
    const QList<int> used = tableIds();
    // The new id is the first one from 10 upwards that tableIds() does not list.
    int nouvel = 10;
    while (used.contains(nouvel))
        ++nouvel;

    // Groups the insertion, copying and removal into one undo step.
    QTextCursor edit(document());
    edit.beginEditBlock();
    // The new table goes in front of the block that follows the first one, after an empty
    // paragraph.
    QTextCursor c(document());
    c.setPosition(t->lastPosition() + 1);
    c.insertBlock();
    QTextTableFormat tf = t->format();
    tf.setProperty(txprop::TableId, nouvel);
    QTextTable* n = c.insertTable(lignes - coupe, colonnes, tf);
    for (int r = coupe; r < lignes; ++r)
        for (int col = 0; col < colonnes; ++col) {
            const QTextTableCell src = t->cellAt(r, col);
            // cellAt() returns the same merged cell for every place it covers; only its top left
            // corner is copied, or its content would appear several times.
            if (src.row() != r || src.column() != col)
                continue;
            QTextCursor sel = src.firstCursorPosition();
            sel.setPosition(src.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QTextTableCell dst = n->cellAt(r - coupe, col);
            dst.setFormat(src.format());
            if (sel.hasSelection())
                dst.firstCursorPosition().insertFragment(sel.selection());
            // Merging comes after the copy and only swallows cells that are still empty. The span
            // fits, as no cell crosses the cut.
            if (src.rowSpan() > 1 || src.columnSpan() > 1)
                n->mergeCells(r - coupe, col, src.rowSpan(), src.columnSpan());
        }
    t->removeRows(coupe, lignes - coupe);
    // Both lists were read before the rows went: the first table keeps the heights above the cut,
    // the new one those from it on, and both keep all the widths.
    store(t, widths, heights.mid(0, coupe));
    store(n, widths, heights.mid(coupe));
    edit.endEditBlock();
    // Pictures moved into the new table float as they did.
    placeFloats(document());
    clampSelection();
    return nouvel;
}

bool TextControl::tableMergeCells(int id, int row, int column, int rows, int columns)
{
    QTextTable* t = tableById(document(), id);
    if (!validCell(t, row, column) || rows < 1 || columns < 1 || row + rows > t->rows()
        || column + columns > t->columns() || (rows == 1 && columns == 1))
        return false;
    // A merged cell reaching out of the rectangle would leave it ragged.
    for (int r = row; r < row + rows; ++r)
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // A cell two rows high starting at row 1 blocks a merge of rows 0 and 1, since 1 + 2
            // exceeds 0 + 2.
            if (cell.row() < row || cell.column() < column || cell.row() + cell.rowSpan() > row + rows
                || cell.column() + cell.columnSpan() > column + columns)
                return false;
        }
    // Sizes belong to grid rows and columns, which merging leaves in number, so nothing is stored.
    t->mergeCells(row, column, rows, columns);
    clampSelection();
    return true;
}

bool TextControl::tableSplitCell(int id, int row, int column)
{
    QTextTable* t = tableById(document(), id);
    if (!validCell(t, row, column))
        return false;
    const QTextTableCell cell = t->cellAt(row, column);
    if (cell.rowSpan() == 1 && cell.columnSpan() == 1)
        return false;
    // Any place inside the merged cell will do: the split is made from its top left corner, which
    // shrinks to one row and one column.
    t->splitCell(cell.row(), cell.column(), 1, 1);
    return true;
}

// A real cell spans at least 1, so 0 marks an unknown table or a place outside it.
int TextControl::tableRowSpan(int id, int row, int column) const
{
    QTextTable* t = tableById(document(), id);
    return validCell(t, row, column) ? t->cellAt(row, column).rowSpan() : 0;
}

int TextControl::tableColumnSpan(int id, int row, int column) const
{
    QTextTable* t = tableById(document(), id);
    return validCell(t, row, column) ? t->cellAt(row, column).columnSpan() : 0;
}

int TextControl::tableRowHeight(int id, int row) const
{
    QTextTable* t = tableById(document(), id);
    return t && row >= 0 && row < t->rows() ? heightsOf(t).at(row) : 0;
}

bool TextControl::setTableRowHeight(int id, int row, int twips)
{
    QTextTable* t = tableById(document(), id);
    // Zero is accepted; the upper limit of 31680 twips is 22 inches.
    if (!t || row < 0 || row >= t->rows() || twips < 0 || twips > 31680)
        return false;
    QList<int> heights = heightsOf(t);
    heights[row] = twips;
    store(t, widthsOf(t), heights);
    return true;
}

int TextControl::tableCellAttribute(int id, int row, int column, int attribute) const
{
    QTextTable* t = tableById(document(), id);
    if (!validCell(t, row, column))
        return 0;
    const QTextTableCell cell = t->cellAt(row, column);
    if (attribute == CellWidth) {
        const QList<int> widths = widthsOf(t);
        int w = 0;
        // A merged cell is as wide as all the columns it spans together.
        for (int c = cell.column(); c < cell.column() + cell.columnSpan(); ++c)
            w += widths.at(c);
        return w;
    }
    if (attribute == CellHeight)
        return heightsOf(t).at(row);
    return 0;
}

bool TextControl::setTableCellAttribute(int id, int row, int column, int attribute, int value)
{
    QTextTable* t = tableById(document(), id);
    if (!validCell(t, row, column))
        return false;
    const QTextTableCell cell = t->cellAt(row, column);
    if (attribute == CellWidth) {
        const QList<int> widths = widthsOf(t);
        const int last = cell.column() + cell.columnSpan() - 1;
        // The last spanned column takes the whole difference. For columns of 1000 and 2000 and a
        // value of 3500, the others make 1000 and the last becomes 2500; a value of 1000 would
        // leave it nothing and is refused.
        const int others = tableCellAttribute(id, row, column, CellWidth) - widths.at(last);
        if (value - others <= 0)
            return false;
        return setTableColumnWidth(id, last, value - others);
    }
    if (attribute == CellHeight)
        return setTableRowHeight(id, row, value);
    return false;
}

}
