#pragma once
#include <QString>
#include <optional>

#include "shell/CommandModes.h"

// The "Envoi" mode: one message described by MessageAEnvoyer.txt of the private temporary
// folder, its result written to MessageEnvoye.txt beside it.
namespace orv {

QString fichierMessageAEnvoyer();
QString fichierMessageEnvoye();

// Reads a request text: nothing when it has fewer than five ";"-separated fields. The
// attachment is a base name of the private temporary folder; a request naming anything
// else (a path, "..") is refused, since outside input never chooses a file elsewhere.
struct DemandeEnvoi {
    MessageEnvoi message;
    bool pieceJointeRefusee = false;
};
std::optional<DemandeEnvoi> lireDemandeEnvoi(const QString& texte);

// Sends through the installed mail sender (false without one).
bool envoyerMessage(const MessageEnvoi& message);

// The whole mode: read, send, delete the request, write the result.
void executerEnvoi();

}
