#pragma once
#include <QStringList>

class QListWidget;

namespace orv {

// The rows of a list a window keeps for its life (a pick list of users, of captions) replaced
// by `lignes`: the rows chosen before stay chosen and the current row stays current, by their
// texts, so a list taken again under the user's eyes loses nothing of what they picked.
void remplacerLignes(QListWidget* liste, const QStringList& lignes);

}
