#pragma once
#include <QString>

// A log of the windows on screen, for tests that drive the real program through the display
// server (XTest): which top-level windows are shown, their native window ids, and where each
// of their named widgets lies on the screen, so a test clicks an entry where a person sees it.
// It is written only when the environment variable ORVELLE_WINDOW_LOG names a file; without
// it nothing is installed and nothing is written.
//
// One JSON object a line, appended: a window's state each time it or one of its widgets is
// shown, hidden, moved, resized, enabled or disabled, or takes a click or a key (gathered over
// a few milliseconds), and at once when the window itself hides:
//   {"t": ms since the start, "id": the window's identity in this run, "xid": its native
//    window id, "fenetre": object name, "classe", "titre", "visible", "actif" (the active
//    window), "modal", "x","y","w","h": the inside of the window in screen pixels,
//    "enfants": [one per shown named widget: "nom", "dans" (the named parts it lies in,
//    "A/B"), "classe", "texte" (labels and buttons), "valeur" (what a one-line box shows,
//    never a password box's), "lignes" (a list's or a tree's rows on screen: "texte",
//    "image" for a keyed tree's picture index, and where each lies, "x","y","w","h"),
//    "coche" (a check box or option button), "actif", "x","y","w","h", "zone" (a label's text: where a person aims), "vu" (whether
//    the widget is what lies under the middle of that aim), else "dessus" (the name of the
//    widget lying over it there)]; a menu also lists its entries there, "classe" "QAction"}
namespace orv {

inline constexpr char kWindowLogVariable[] = "ORVELLE_WINDOW_LOG";

// Installs the log on the application when the variable is set; returns whether it did.
bool installWindowLog();

}
