#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Windows-1252 code page, exactly: every one of the 256 bytes decodes to one character
// (the five bytes the code page leaves undefined, 81 8D 8F 90 9D, decode to the control
// characters of the same value, as Windows does), and encoding gives those bytes back.
namespace orv::platform {

QString fromCp1252(QByteArrayView bytes);

// Characters outside the code page become `replacement`.
QByteArray toCp1252(QStringView text, char replacement = '?');

// Whether the character has a byte in the code page; the byte goes to *byte when it has.
bool cp1252Byte(char16_t ch, unsigned char* byte = nullptr);

// The character of one byte.
char16_t cp1252Char(unsigned char byte);

// Decodes a file's bytes that may be UTF-8 (with or without byte-order mark) or
// Windows-1252: valid UTF-8 that holds any byte above 0x7F is taken as UTF-8.
QString decodeUtf8OrCp1252(QByteArrayView bytes);

// The bytes without the UTF-8 sequence that a read stopped at a limit may have cut: the first
// bytes of a file decode as the whole file would.
QByteArrayView withoutCutUtf8Tail(QByteArrayView bytes);

}
