/*
 * Keeps one handler in a function-local static, built on first use; AfficherInfo drops the text in
 * automatic runs or without a handler.
 */
#include "shared/Footer.h"

#include "shared/ProgramState.h"

namespace orv {

namespace {
FooterHandler& footerHandler()
{
    static FooterHandler handler;
    return handler;
}
}

FooterHandler setFooterHandler(FooterHandler handler)
{
    FooterHandler previous = std::move(footerHandler());
    footerHandler() = std::move(handler);
    return previous;
}

void AfficherInfo(const QString& texte)
{
    if (state().isAuto() || !footerHandler())
        return;
    footerHandler()(texte);
}

}
