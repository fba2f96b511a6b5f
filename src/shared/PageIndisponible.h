#pragma once
#include <QString>

// The page a browser view shows in place of one that could not be loaded (no network, a site
// that does not answer): a short French page naming the address, with a link back when there
// is a page to go back to, never the engine's own English page.
namespace orv {

QString pageIndisponible(const QString& titre, const QString& adresse, const QString& retour = QString());

}
