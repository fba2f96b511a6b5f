#pragma once
#include <QString>
#include <functional>

// The footer status line as logic sees it. Logic calls AfficherInfo; the shell installs
// the handler that writes the text into the footer and repaints it. Nothing is shown in
// an "Auto" run, nor before the shell is up.
namespace orv {

using FooterHandler = std::function<void(const QString& texte)>;

// Installs the handler (an empty one restores the default, which does nothing). Returns
// the previous one.
FooterHandler setFooterHandler(FooterHandler handler);

// Shows `texte` in the footer status line ("" clears it); does nothing in an "Auto" run.
void AfficherInfo(const QString& texte);

}
