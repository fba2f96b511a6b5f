// The previous version's texts that the takeover cuts up: any bytes read as its scrambled
// parameters file, and as an old candidate's remarks (dated notes with an author in brackets)
// and "Divers" text (the identity block).
#include "FuzzSupport.h"

#include "import/RepriseCandidats.h"
#include "import/RepriseVersion.h"
#include "platform/Cp1252.h"

ORV_FUZZ_TARGET(reprisev4)
{
    const QByteArray octets(reinterpret_cast<const char*>(data), qsizetype(size));
    orv::import::ParametresPrecedents p;
    orv::import::lireParametresPrecedents(octets, QStringLiteral("3719"), true, p);
    const QString texte = orv::platform::decodeUtf8OrCp1252(octets);
    orv::import::DecalerCaracteres(texte, QStringLiteral("3719"), false);
    orv::import::notesAnciennes(texte);
    orv::import::identiteAncienne(texte, QStringLiteral("Jean"), QStringLiteral("Dupont"), QString(), QString());
    return 0;
}
