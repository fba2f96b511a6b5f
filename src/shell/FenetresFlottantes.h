#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The main window's frame rules for the windows that float over it: which ones a size change
// closes, and which ones its activation brings back in front, in what order and on what
// condition. A window the user moved well away from the main window (onto a second screen)
// is left where it is. Measures in twips.
namespace orv::fenetres_flottantes {

// Closed by every size change of the main window, in this order: the navigation drop-down,
// the system menu, the statistics screen, the calendar and the day's-actions panel.
const QStringList& fermeesAuRedimensionnement();
// Closed when the main window is minimised.
inline const QString FermeeALaReduction = QStringLiteral("FormContact");

struct Flottante {
    enum class Condition {
        Toujours,
        PresDuBordGauche,  // its left within 10000 of the main window's left
        AvantBordDroit,    // its left before the main window's right edge less 1000
    };
    QString nom;
    Condition condition = Condition::Toujours;
    bool etatNormalExige = false;  // neither minimised nor maximised
};

// The windows the activation brings forward, in order.
const QList<Flottante>& ordreActivation();

// Whether a visible window comes forward: `gauche` its left edge, `etatNormal` its state;
// `L` and `W` the main window's left edge and width.
bool amenerDevant(const Flottante& f, int gauche, bool etatNormal, int L, int W);

}
