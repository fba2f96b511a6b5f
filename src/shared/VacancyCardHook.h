#pragma once
#include <QString>
#include <functional>

// The vacancy card as the web job-offer import reaches it: the card's window installs the
// function, which closes any vacancy being edited, opens a new, empty card in front and puts
// the advertisement text into its source text (TexteOriginal, which starts its analyser)
// and the page address into its remarks (Remarques). Empty while no vacancy card is built.
namespace orv {

using OffreWebVersFiche = std::function<void(const QString& texteAnnonce, const QString& adresse)>;
OffreWebVersFiche& crochetOffreWeb();

}
