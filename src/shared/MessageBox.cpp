/*
 * Decides who answers a message box: the installed handler, or a fallback that prints the text and
 * returns a fixed answer. The windowless flag is tested before the handler, so it wins even when a
 * window layer is installed. messageBoxLayout stands apart and derives its flags from its two
 * arguments alone.
 */
#include "shared/MessageBox.h"

#include "shared/ProgramState.h"

#include <QList>
#include <cstdio>

namespace orv {

namespace {
// Codes 0 and 1 answer ReponseNon because that is the value of their single button. A code not
// listed here, 3 included, counts as cancelled.
int defaultAnswer(int boutons)
{
    switch (boutons) {
    case 0:
    case 1:
        return ReponseNon;
    case 4:
        return ReponseNon;
    default:
        return ReponseAnnuler;
    }
}

MessageHandler& messageHandler()
{
    static MessageHandler h;
    return h;
}
}

MessageHandler setMessageHandler(MessageHandler h)
{
    MessageHandler previous = std::move(messageHandler());
    messageHandler() = std::move(h);
    return previous;
}

int AfficherMessage(const QString& texte, int boutons)
{
    if (state().SansFenetre)
        return MessageSansFenetre(texte, boutons);
    if (messageHandler())
        return messageHandler()(texte, boutons);
    return MessageSansFenetre(texte, boutons);
}

int MessageSansFenetre(const QString& texte, int boutons)
{
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    return defaultAnswer(boutons);
}

MessageBoxLayout messageBoxLayout(const QString& texte, int boutons)
{
    if (boutons == 0)
        boutons = 1;
    MessageBoxLayout l;
    l.ok = boutons == 3;
    l.oui = boutons == 3 || boutons == 4;
    l.non = l.oui || boutons == 1;
    l.nonIsOk = boutons == 1;
    // Code 2 ends up with this button alone, code 3 with all four, and a negative code with none.
    l.annuler = boutons > 0 && boutons != 4 && boutons != 1;
    l.question = texte.contains(QLatin1Char('?'));
    l.warning = texte.contains(QLatin1Char('!'));
    l.information = boutons == 1;
    // Lines are counted at line feeds, so a CR LF pair and a lone LF both start a line.
    l.extraLines = qMax(0, int(texte.count(QLatin1Char('\n'))) + 1 - 4);
    return l;
}

MessageRecorder::MessageRecorder(int a)
    : answer(a)
{
    previous_ = setMessageHandler([this](const QString& texte, int boutons) {
        shown.append({texte, boutons});
        return answer;
    });
}

MessageRecorder::~MessageRecorder() { setMessageHandler(std::move(previous_)); }

}
