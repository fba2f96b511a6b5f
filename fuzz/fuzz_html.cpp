// The HTML, entity and URL conversions of received and generated texts.
#include "FuzzSupport.h"

#include "shared/HtmlText.h"

ORV_FUZZ_TARGET(html)
{
    const QString text = orv::fuzz::utf8(data, size);
    orv::DecoderEntites(text);
    orv::HtmlVersTexte(text);
    orv::EncoderEntites(text);
    orv::FiltrerCaracteres(text);
    orv::FiltrerCaracteresLignes(text);
    orv::DecoderURL(text);
    orv::EncoderURL(text);
    orv::CouleurTypeAction(text);
    // Bytes read as Windows text, the way mail bodies in a wrong character set arrive.
    const QString bytes = orv::fuzz::latin1(data, size);
    orv::DecoderEntites(bytes);
    orv::HtmlVersTexte(bytes);
    return 0;
}
