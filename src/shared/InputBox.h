#pragma once
#include <QList>
#include <QString>
#include <functional>

// The program's input box (one line of text asked of the user), as logic sees it, beside
// the message box. Logic calls DemanderSaisie; the window layer installs the handler that
// shows the real box. Without a window layer (tests), and in a run nobody sits before
// (ProgramState::SansFenetre), nothing is asked and the answer is empty, as when the user
// cancels.
namespace orv {

using InputBoxHandler = std::function<QString(const QString& question, const QString& defaut)>;

// Installs the handler (an empty one restores the default). Returns the previous one.
InputBoxHandler setInputBoxHandler(InputBoxHandler handler);

// Asks `question`, the box showing `defaut` first. An empty text when the user cancelled.
QString DemanderSaisie(const QString& question, const QString& defaut = QString());

// Records the questions asked while it lives and answers them with `answer` (tests).
class InputBoxRecorder {
public:
    explicit InputBoxRecorder(QString answer = QString());
    ~InputBoxRecorder();
    QStringList questions;
    QString answer;

private:
    InputBoxHandler previous_;
};

}
