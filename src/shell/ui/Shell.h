#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

class QApplication;

// Runs the program once the application object exists: the program state from the command
// line, the window layer's hooks, the main window and its start-up, then the event loop.
// Returns the process's exit status.
namespace orv {

// The argument text of the command line: every argument after the program's name, joined
// by blanks ("" for none); a CV file named by a relative path, by its full path.
QString texteArguments(const QStringList& arguments);

// The window layer's own seams: message and input boxes, the secrets reader, the database
// seams, the chat, the system menu and the home pages. The composition root calls it first.
void installShell();

int executerOrvelle(QApplication& app);

// Qt's own texts (file and folder pickers, print dialogs, standard buttons) in French, from
// the translations installed with Qt. False when they are not installed: those texts then
// stay in English.
bool chargerTraductionsQt();

// Qt takes the formats of its own windows (the dates and sizes of the file pickers) from the
// machine's locale when the application object is made. Made before it and told once it
// exists, this gives Qt the French locale whatever the machine's, then puts the environment
// and the C library back as the machine has them, so programs started later see no change.
class LocaleFrancaise {
public:
    LocaleFrancaise();
    void applicationCreee();

private:
    QList<QPair<QByteArray, QByteArray>> sauves_;  // variable, value ("" when unset)
    QList<QByteArray> absents_;
    bool fait_ = false;
};

}
