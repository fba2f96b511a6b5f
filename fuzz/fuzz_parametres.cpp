// The settings text of a user's row: the shared row's text, then a user's row, applied as
// the loader does, then written again.
#include "FuzzSupport.h"

#include "shared/ProgramState.h"
#include "users/Settings.h"

ORV_FUZZ_TARGET(parametres)
{
    orv::fuzz::Input in(data, size);
    const QString shared = QString::fromUtf8(in.piece(0));
    const QString user = QString::fromUtf8(in.rest());
    orv::state().reset();
    orv::reinitialiserParametres();
    orv::initialiserParametres();
    orv::lireParametresLigne(shared, orv::RowKind::Shared);
    orv::lireParametresLigne(user, orv::RowKind::User);
    orv::texteParametres(orv::RowKind::Shared);
    orv::texteParametres(orv::RowKind::User);
    return 0;
}
