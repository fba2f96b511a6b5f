#pragma once
#include <QWidget>

// The cover window: a plain borderless window laid over the main window's work area while
// screens are being built, so that half-drawn windows are not seen.
namespace orv {

class FormVide : public QWidget {
    Q_OBJECT
public:
    explicit FormVide(QWidget* principale);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

// Loads the cover over `principale`'s work area (nothing when it is already loaded).
// `hauteurBarre` and `hauteurPied` are the tool bar's and the footer's heights in pixels.
void chargerFormVide(QWidget* principale, int hauteurBarre, int hauteurPied);
// Unloads it (fading out on the console); nothing when it is not loaded.
void dechargerFormVide();
FormVide* formVide();

// Whether fades run: a session on the console (SESSIONNAME "Console" or unset).
bool surConsole();

}
