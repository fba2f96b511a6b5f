#pragma once
#include <QString>

#include "database/Database.h"

// What picking a campaign template does to its body before any recipient is known: the
// tokens of the vacancy open in the main window filled in ("#ReferenceAO#", "#FonctionAO#"…),
// and the warning a letter campaign gives for absolutely placed frames.
namespace orv::campagnes {

inline const QString MessageCadresAbsolus = QStringLiteral(
    "Ce modèle contient des éléments de type cadre en position absolue qui peuvent être incompatibles avec une "
    "édition multi-pages.");

// The text with every "#<column>AO#" of the vacancy `numAO` replaced (any case; line breaks
// as "<br>"; a column already ending in "AO" keeps its name), then "#datedebutAO#" and
// "#datefinAO#" removed. Only when numAO > 0 and the text holds "#referenceao" or
// "#fonctionao"; otherwise the text unchanged. A missing vacancy leaves its tokens.
QString preFusionOffre(Database& db, const QString& texte, qint64 numAO);

// Whether picking this template for a campaign of `typeModele` shows MessageCadresAbsolus.
bool avertirCadresAbsolus(const QString& typeModele, const QString& contenu);

}
