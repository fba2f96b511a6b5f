#pragma once
#include <QLabel>
#include <QWidget>

#include "shared/CandidateInfo.h"

// The candidate information card (FormInfo): a small white card shown beside the pointer
// while it moves over the candidates of the candidate tree, with the candidate's name,
// region, function, photo, profile bars, availability and dates.
namespace orv {

class CandidateCardWindow : public QWidget {
    Q_OBJECT
public:
    explicit CandidateCardWindow(QWidget* parent = nullptr);
    ~CandidateCardWindow() override;

    // Name and function only (what a call shows before it reads the candidate).
    void showIdentity(const QString& nom, const QString& fonction);
    // Everything else of a complete fill, and the photo (an empty path clears it).
    void showProfile(const CandidateCardFill& fill, const QString& photoPath);

    QLabel* label(const char* name) const;
    QWidget* panel() const { return panel_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPanel();

    QWidget* panel_;
};

// Shows the card for the candidate's text (tree form "Nom - Fonction - Num", or the list
// form of nine fields joined by ";"), its top-left corner x, y twips from the main window's
// top-left corner. `mode` is the tree's keyboard state (1 = Shift alone). The setting
// "Infobulles" decides: "0" always, "1" with Shift only, anything else never (the card then
// closes). A move over the same candidate only moves the card.
void AfficherInfoCandidat(int x, int y, int mode, const QString& texte);

// Closes the card (the pointer left the tree); the next call fills it afresh.
void FermerInfoCandidat();

// The card on screen, or null.
CandidateCardWindow* currentCandidateCard();

}
