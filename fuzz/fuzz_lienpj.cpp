// Addresses followed in the attachment pages: the action, number and name the cards act on.
#include "FuzzSupport.h"

#include "database/PagesPiecesJointes.h"

ORV_FUZZ_TARGET(lienpj)
{
    const orv::LienPieceJointe l = orv::lienPieceJointe(orv::fuzz::utf8(data, size));
    if (l.action == orv::LienPieceJointe::Aucune && !l.nom.isEmpty())
        __builtin_trap();  // no action carries no name
    return 0;
}
