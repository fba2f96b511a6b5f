#include "shared/MessageBox.h"

#include <QList>
#include <cstdio>

namespace orv {

namespace {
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

MessageHandler& handler()
{
    static MessageHandler h;
    return h;
}
}

MessageHandler setMessageHandler(MessageHandler h)
{
    MessageHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

int AfficherMessage(const QString& texte, int boutons)
{
    if (handler())
        return handler()(texte, boutons);
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    return defaultAnswer(boutons);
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
