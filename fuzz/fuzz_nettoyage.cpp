// The cleaning every reader's text goes through, and the character repair, on text read
// one character per byte (the readers' view) or as UTF-8 (the first byte decides).
#include "FuzzSupport.h"

#include "documents/LectureFic.h"
#include "documents/ReparerCaracteres.h"

ORV_FUZZ_TARGET(nettoyage)
{
    if (size == 0)
        return 0;
    const QString text = (data[0] & 1) ? orv::fuzz::utf8(data + 1, size - 1) : orv::fuzz::latin1(data + 1, size - 1);
    orv::cleanReadText(text);
    orv::ReparerCaracteres(text);
    return 0;
}
