#pragma once
#include <QString>

namespace orv {

// The sender's identity read from the body of a received e-mail, as twelve fields joined
// by ";": surname, first name, job title, company, street address, postcode, town, phone,
// fax, mobile, e-mail address, web site. Every line down to a quoted earlier message is
// read (labels, civilities, legal forms, street words, digit groups, first names,
// job-title words); a later line overrides an earlier one unless a rule keeps the first.
// Always twelve fields; values are not escaped. Never throws.
QString AnalyserSignature(const QString& texte);

}
