#pragma once
// GMime helpers shared by the outgoing-mail files of the platform layer (private to it).
#include <QByteArray>
#include <QString>

#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace orv::platform::gmime {

void init();
// The object written with CR LF line ends.
QByteArray writeDos(GMimeObject* object);
// A new leaf part holding `bytes`, base64-encoded.
GMimePart* binaryPart(const QByteArray& type, const QByteArray& bytes);
// A new text part (UTF-8, the encoding that suits 7-bit transport).
GMimeTextPart* textPart(const char* subtype, const QString& text);

}
