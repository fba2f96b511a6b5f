/*
 * Keeps one process-wide handler for questions and swaps it whole on each installation. A recorder
 * installs its own and puts back the one it replaced, so nested recorders must end in reverse
 * order of creation.
 */
#include "shared/InputBox.h"

#include "shared/ProgramState.h"

namespace orv {

namespace {
InputBoxHandler& inputBoxHandler()
{
    static InputBoxHandler h;
    return h;
}
}

InputBoxHandler setInputBoxHandler(InputBoxHandler h)
{
    InputBoxHandler previous = std::move(inputBoxHandler());
    inputBoxHandler() = std::move(h);
    return previous;
}

QString DemanderSaisie(const QString& question, const QString& defaut)
{
    // Nobody would answer in a run without windows: nothing is asked, as when cancelled.
    if (state().SansFenetre)
        return QString();
    return inputBoxHandler() ? inputBoxHandler()(question, defaut) : QString();
}

InputBoxRecorder::InputBoxRecorder(QString a)
    : answer(std::move(a))
{
    // The handler holds this recorder's address, so the object must stay where it was built until
    // its destructor restores the previous handler.
    previous_ = setInputBoxHandler([this](const QString& question, const QString&) {
        questions << question;
        return answer;
    });
}

InputBoxRecorder::~InputBoxRecorder() { setInputBoxHandler(std::move(previous_)); }

}
