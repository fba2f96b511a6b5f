#pragma once
#include <QByteArray>
#include <QTextFormat>

#include <optional>

#include "platform/TextControl.h"

class QTextCursor;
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

// Pictures and their placement (TextControlPictures.cpp). The placement and scale a picture
// was given, nothing for a picture without them (one read from HTML).
std::optional<TextControl::ImageProperties> pictureProperties(const QTextFormat& format);
void setPictureProperties(QTextFormat& format, const TextControl::ImagePlacement& placement, int scaleX, int scaleY);
// Where the layout puts a picture so placed: in the line, or floating left or right.
QTextFrameFormat::Position floatOf(const TextControl::ImagePlacement& placement);
// A document whose layout draws its pictures with their distances (each document that is
// shown or laid out in pages gets it once; a part's document has no layout until then).
void preparePictures(QTextDocument* doc);
// Inserts a picture at the cursor, floating when its placement says so.
void insertPlacedImage(QTextCursor& cursor, QTextImageFormat format);
// Gives every picture of a document the float its placement asks for (after a read, a paste).
void placeFloats(QTextDocument* doc);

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
