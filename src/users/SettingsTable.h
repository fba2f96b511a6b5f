#pragma once
#include <span>

#include "shared/settings/Key.h"
#include "users/EditionParametres.h"
#include "users/Settings.h"

// Every control of the settings window and every frame key of the two settings rows, declared
// once: the key lists and defaults of Settings.h, the controls of EditionParametres and the
// captions and page layouts of FormParametres are all built from this table. A new setting is
// one line here and its key, with its kind and default, in the area header of
// shared/settings/ that its readers include.
//
// The table lists the controls in the order the window declares them, which is also the order
// in which a fill copies the settings into them (a box's handler may change a field declared
// before it, so that order matters); the frame keys the window does not show follow. A row's
// text lists its keys by `rang`, as the stored rows hold them.
namespace orv {

enum class Rangement {
    Aucun,      // not a frame key (a control of the window only, or a special key)
    Commun,     // the shared row ("Systeme")
    Personnel,  // the user's row
};

struct SettingControl {
    // The control's name; also its frame key unless `cle` says otherwise. A frame key's kind
    // and default are its key's (shared/settings/Keys*.h).
    keys::Key nom{};
    GenreControle genre = GenreControle::Texte;
    int page = -1;              // the page that shows it; -1: a stored key with no control
    const char* texte = "";     // a field's first text, or the caption of a box, option or link
    const char* legende = "";   // the caption beside a text field ("": its name)
    // Its place on a page that has a layout: the line (from 1; 0: after the laid-out lines, in
    // table order) and the place on that line (0 leads it). A section title or a note goes
    // just above the line it is given with.
    int ligne = 0;
    int colonne = 0;
    const char* section = nullptr;
    const char* note = nullptr;
    // The frame key: its row, its place in the row's text, and the key when it is not the
    // control's name.
    Rangement rangement = Rangement::Aucun;
    int rang = -1;
    keys::Key cle{};
    // An array of controls "nom(de)" to "nom(a)" declared by one line (-1: a single control).
    int de = -1;
    int a = -1;
};

std::span<const SettingControl> settingControls();

// The frame key a line declares, its default (its key's; "0" for a box without one), and
// whether it is a box.
QString cleDeclaree(const SettingControl& c);
QString defautDeclare(const SettingControl& c);
bool estCase(const SettingControl& c);

// The layout of a page, in the form FormParametres reads: "#" a section title, "~" a note,
// "A+B" the controls of one line; empty for a page that shows its controls as declared.
QStringList dispositionDeclaree(int page);
// The caption beside a text field, by control name (the name itself when none is declared).
QString legendeDeclaree(const QString& nom);

}
