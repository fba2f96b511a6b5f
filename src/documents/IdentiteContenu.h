#pragma once
#include <QString>

namespace orv {

// The companies and contacts a free text names (a directory page, a company's page with
// its address in front, a signature, a register sheet): one line per contact, thirteen
// fields joined by ";" and ended by CR LF: company, surname, first name, job title, street
// address, postcode, town, phone, fax, (empty), e-mail address, web site, (empty). A text
// about one company gives at most one line; a directory page or a text naming several
// companies one line per contact block. An empty text when nothing is recognised.
QString IdentiteContenu(const QString& texte);

}
