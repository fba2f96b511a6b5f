#pragma once
#include <QByteArray>
#include <QTextFormat>

class QTextDocument;
class QTextTable;

// Inside the text control: how fields, pictures and tables are marked in a part's document,
// and the RTF reader and writer. Not for use outside src/platform.
namespace orv::platform {

class TextControl;

namespace txprop {
// Character-format properties of a field's characters.
constexpr int FieldId = QTextFormat::UserProperty + 101;
constexpr int FieldData = QTextFormat::UserProperty + 102;
constexpr int FieldType = QTextFormat::UserProperty + 103;
constexpr int FieldTypeData = QTextFormat::UserProperty + 104;
constexpr int FieldChangeable = QTextFormat::UserProperty + 105;
constexpr int FieldDeleteable = QTextFormat::UserProperty + 106;
// Table-format properties: the table's id, its column widths in twips (QList<int>) and its
// row heights in twips (QList<int>, 0 for a row as high as its text).
constexpr int TableId = QTextFormat::UserProperty + 110;
constexpr int TableWidths = QTextFormat::UserProperty + 111;
constexpr int TableRowHeights = QTextFormat::UserProperty + 113;
// Image-format property: the picture's encoded bytes (PNG or JPEG).
constexpr int ImageBytes = QTextFormat::UserProperty + 120;
// Image-format property: the placement the picture was inserted with (QList<int>: alignment,
// position x, position y, text flow, distances left, top, right and bottom in twips).
constexpr int ImagePlacement = QTextFormat::UserProperty + 121;
}

// The marker in front of our own format's RTF.
inline constexpr char ownFormatMarker[] = "ORVTX1\n";

// The table of a document with that id, nullptr when there is none.
QTextTable* tableById(QTextDocument* doc, int id);
// Column widths (twips) into a table format, with the layout's fixed widths.
void setTableWidths(QTextTableFormat& format, const QList<int>& widths);

QByteArray writeRtf(const TextControl& control, bool selectionOnly);
QByteArray writeDocx(const TextControl& control, bool selectionOnly);
bool readDocx(TextControl& control, const QByteArray& docx, bool atSelection);
QByteArray writeHtml(const TextControl& control, bool selectionOnly);
// `folder`: where relative picture paths lie; empty: they are not read.
bool readHtml(TextControl& control, const QByteArray& html, bool atSelection, const QString& folder);
QByteArray writePdf(const TextControl& control);
// Replaces the control's content (or its active part's selection) with an RTF document.
bool readRtf(TextControl& control, const QByteArray& rtf, bool atSelection);

}
