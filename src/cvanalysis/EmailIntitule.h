#pragma once
#include <QString>
#include <QStringView>

// The e-mail address and the job title held by a free text.
namespace orv {

// The address written around the first at sign of the text (the next one when that one
// gives an address of 6 characters or fewer), or an empty text.
QString ExtraireEmail(QStringView texte);

// No blank, an at sign at the second character or later, a "." in the word and a "." after
// the first at sign.
bool EstEmail(QStringView mot);

// The job title a line holds (from its first job-title word on), or an empty text.
QString ExtraireIntitulePoste(const QString& texte);

}
