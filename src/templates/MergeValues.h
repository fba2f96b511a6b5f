#pragma once
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

#include "shared/CasseNoms.h"

// How the values of the token merge are written: stored values as the regional settings
// of a French workstation write them, names in proper case, dates in words, amounts with
// two decimals, and the escaping that keeps a value as text inside HTML.
namespace orv {

// What the merged text is: HTML (e-mail bodies, HTML documents, the candidate card's
// views) or plain text (subject lines, SMS bodies). Only the escaping of values differs.
enum class MergeForm { Html, Plain };

// "&", "<", ">" and the double quote as entities.
QString escapeHtml(QStringView text);

// An address or a path for an HTML attribute: every character but letters, digits and
// "@ . - _ + / : ~" percent-encoded (UTF-8), so that neither a quote nor a space nor ">"
// can leave the attribute.
QString encodeForAttribute(QStringView text);

// Each CR LF as "<br>".
QString crlfToBr(QString text);

// A stored value as text: a date as "dd/mm/yyyy" followed by " hh:mm:ss" when it has a time
// of day, a number with a decimal comma, yes/no as "Vrai"/"Faux". `isNull` tells a Null.
QString storedValueText(const QVariant& value, bool* isNull = nullptr);

// "05 mars 2025" and "05 mars 2025" with the abbreviated month ("05 mars 2025", "01 janv 2030").
QString longDateText(const QDate& date);
QString abbreviatedDateText(const QDate& date);

// A number with two decimals and a decimal comma ("25,00", "0,00"), halves of a hundredth
// going to the even neighbour.
QString twoDecimals(double value);

// The whole number a window field or a text begins with (a point or a comma as decimal
// mark, blanks skipped; 0 when the text does not begin with a number), bound to the 32-bit
// range and truncated towards zero.
qint32 leadingNumber32(QStringView text);

}
