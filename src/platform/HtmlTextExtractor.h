#pragma once
#include <QString>
#include <QStringView>

// The mail library's plain text of an HTML text: what a mail client shows of an HTML body, every
// word of it. Tags go; the text between them stays whole, however short, links' text included;
// character references are decoded (every named one of HTML, numeric ones as HTML reads them);
// runs of blanks in the markup are one space; a line break for <br>, the start and end of a
// block (<div>, <tr>, <li>…), a blank line around a paragraph, a heading, a list, a table or a
// quotation; table cells side by side; <pre> keeps its lines and blanks. Scripts, styles,
// the title, comments and declarations give nothing. Lines end with CR LF, at most one blank
// line in a row, none at the start or the end; non-breaking and other wide spaces are spaces.
//
// One pass over the text, nothing kept but the text made: its time and memory grow with the
// text's length, whatever its nesting.
namespace orv::platform {

class HtmlTextExtractor {
public:
    static QString plainText(QStringView html);
};

}
