#pragma once
#include <QByteArray>
#include <QTextFormat>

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
// Table-format properties: the table's id and its column widths in twips (QList<int>),
// and the row height in twips.
constexpr int TableId = QTextFormat::UserProperty + 110;
constexpr int TableWidths = QTextFormat::UserProperty + 111;
constexpr int TableRowHeight = QTextFormat::UserProperty + 112;
// Image-format property: the picture's encoded bytes (PNG or JPEG).
constexpr int ImageBytes = QTextFormat::UserProperty + 120;
}

// The marker in front of our own format's RTF.
inline constexpr char ownFormatMarker[] = "ORVTX1\n";

QByteArray writeRtf(const TextControl& control, bool selectionOnly);
// Replaces the control's content (or its active part's selection) with an RTF document.
bool readRtf(TextControl& control, const QByteArray& rtf, bool atSelection);

}
