#include "WebEngineOwner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace orv::platform::web {

namespace {

// Holds the profiles and the adopted pages as its QObject children. It has no parent: a child
// of the application object would be deleted only after the engine has stopped.
class Owner : public QObject {
public:
    QPointer<QWebEngineProfile> shared;
};

Owner* g_owner = nullptr;
bool g_teardownPlanned = false;

void deleteWhatIsLeft()
{
    Owner* owner = g_owner;
    g_owner = nullptr;
    if (!owner)
        return;
    // Pages first: a profile deleted under a live page leaves the page pointing at nothing.
    const auto pages = owner->findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly);
    for (QWebEnginePage* page : pages)
        delete page;
    const auto profiles = owner->findChildren<QWebEngineProfile*>(Qt::FindDirectChildrenOnly);
    for (QWebEngineProfile* profile : profiles)
        delete profile;
    delete owner;
}

// Run while the application object is destroyed. The engine registers its own stop when its
// first profile is made, and Qt runs these routines last registered first: this one, registered
// just after that, runs before the engine stops.
void atEngineStop()
{
    g_teardownPlanned = false;
    deleteWhatIsLeft();
}

Owner* owner()
{
    if (!g_owner)
        g_owner = new Owner;
    return g_owner;
}

QWebEngineProfile* makeProfile()
{
    auto* profile = new QWebEngineProfile(owner());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* request) { request->cancel(); });
    if (!g_teardownPlanned) {
        g_teardownPlanned = true;
        qAddPostRoutine(atEngineStop);
    }
    return profile;
}

}  // namespace

QWebEngineProfile* sharedProfile()
{
    Owner* o = owner();
    if (!o->shared)
        o->shared = makeProfile();
    return o->shared;
}

QWebEngineProfile* newProfile()
{
    return makeProfile();
}

void releaseProfile(QWebEngineProfile* profile)
{
    // Later, not now: the engine lets go of a deleted page's contents only once back in the
    // event loop. If that never comes, the profile goes with the owner.
    if (profile && g_owner && profile->parent() == g_owner)
        profile->deleteLater();
}

void adoptPage(QWebEnginePage* page)
{
    if (page)
        page->setParent(owner());
}

}  // namespace orv::platform::web
