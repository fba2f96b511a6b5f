#pragma once

class QWebEnginePage;
class QWebEngineProfile;

// The one owner of the browser engine's profiles and of the pages made on them. The engine
// stops while the application object is destroyed; by then every page must be gone, and every
// profile after its pages, or the engine tears a profile from under a live page and the program
// crashes on its way out (after the settings and caches it writes at exit would have been
// written). A window that is never deleted (left open at exit, kept by a static, built by a test
// or a benchmark) keeps its page: the owner deletes what is left just before the engine stops,
// pages first, then profiles. The profiles keep nothing on disk (no cookies, cache or history)
// and refuse downloads.
namespace orv::platform::web {

// The profile every HtmlView shares.
QWebEngineProfile* sharedProfile();

// A profile of its own (a browser window that must not share its session with the program's
// pages). Owned here: `releaseProfile` lets it go once its pages are deleted; else it goes at
// the end.
QWebEngineProfile* newProfile();
void releaseProfile(QWebEngineProfile* profile);

// Puts a page made on one of these profiles under the owner (its QObject parent becomes the
// owner). Whoever made it still deletes it when done with it, before the view showing it goes.
void adoptPage(QWebEnginePage* page);

}
