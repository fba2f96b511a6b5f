#pragma once
#include <QLabel>
#include <QMap>
#include <QWidget>

// The system menu MenuSysteme: a borderless window at the top right of the screen gathering
// the administrative functions under bold headers. Entries the user may not use, and those
// whose window, settings page or program is not there, are greyed. A click hides the menu,
// does the entry's action, closes the menu and sends the main window to the back. It is the
// screen of the navigation bar's icon 6.
namespace orv {

class MenuSysteme : public QWidget {
    Q_OBJECT
public:
    explicit MenuSysteme(QWidget* parent = nullptr);

    // The label of entry or header `numero` (TexteMenu), null when there is none.
    QLabel* texteMenu(int numero) const { return labels_.value(numero); }
    // Runs the click on entry `numero` (the labels' clicks come here).
    void cliquer(int numero);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void etatsInitiaux();

    QMap<int, QLabel*> labels_;
    QLabel* imageSel_;
};

// AfficherMenuSysteme: opens the menu (a new one each time).
MenuSysteme* AfficherMenuSysteme();
MenuSysteme* menuSysteme();
// Registers the menu as icon 6's screen.
void installMenuSysteme();

// The remote-access program of this installation ("Installation/AccesDistant" of the
// installation's settings), an absolute path; empty when none is installed.
QString programmeAccesDistant();

}
