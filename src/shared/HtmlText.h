#pragma once
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Conversions between the plain texts the program analyses and stores and the forms in
// which texts arrive or leave: HTML and OpenDocument markup, entities, quoted-printable
// mail text, accents damaged by a wrong character set, URL form encoding, colours.
namespace orv {

// Where a text's characters come from. Bytes read through an 8-bit code page may have been
// read through the wrong one: their accents and punctuation come out as debris ("Ã©" for
// "é", "“" for "ô") that the repairs mend. A text read as Unicode (UTF-16, UTF-8 that is
// valid, XML in its declared encoding) holds every character as it was written: the same
// repairs would damage it ("“" is a quotation mark there).
enum class OrigineTexte { HuitBits, Unicode };

// Decodes the entities and quoted-printable codes that mail bodies and pages carry, and
// repairs accents of UTF-8 or DOS text read in the wrong code page (only for a text that
// came through an 8-bit code page). The repairs are applied in a fixed order, each on the
// result of the previous ones.
QString DecoderEntites(QString texte, OrigineTexte origine = OrigineTexte::HuitBits);

// Plain lines of an HTML page or OpenDocument XML: one line per text fragment of more
// than three characters between tags (script and style fragments left out), short
// linking words joined to the next line, then decoded with DecoderEntites.
QString HtmlVersTexte(QStringView html);

// Accented letters (and a few signs) as HTML entities, for generated pages. "&", "<" and
// ">" are left as they are.
QString EncoderEntites(QStringView texte);

// Keeps letters and digits (of every script: Polish, Greek... as much as French) and a few
// signs; line breaks vanish. Runs of spaces are shortened.
QString FiltrerCaracteres(QStringView texte);

// Same, line by line (lines end with CR LF), with a wider set of signs and the emoji and other
// pictographs a message body carries; runs of blank lines are shortened.
QString FiltrerCaracteresLignes(QStringView texte);

// Form encoding of URLs: "+" is a space, "%XX" (capital hexadecimal) a Windows-1252 byte.
QString DecoderURL(QStringView texte);
// Letters and digits stay, a space becomes "+", anything else "%XX" of its Windows-1252
// byte ("%3F" when the code page has none).
QString EncoderURL(QStringView texte);

// Bytes of a colour value (red in bits 0-7, green 8-15, blue 16-23).
int ComposanteRouge(qint32 couleur);
int ComposanteVerte(qint32 couleur);
int ComposanteBleue(qint32 couleur);

// Six hexadecimal digits of the HTML colour of an action type (compared exactly),
// "000000" for any other label. Callers write it after "#".
QString CouleurTypeAction(QStringView typeAction);

}
