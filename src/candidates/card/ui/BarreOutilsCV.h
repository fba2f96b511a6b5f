#pragma once
#include <QFrame>
#include <functional>

class QLabel;
class QToolButton;

namespace orv {

class PagesCV;

// The strip of buttons above the candidate's CV view (ToolCV 0 to 9, then "PDF"): edit the
// candidate, documents, follow-up page, print, the CV file as received, the CV without
// layout, the layout menu, the Viadeo and LinkedIn searches and the map of the address.
// Command 10 (no button) opens the contact card. Other parts of the card run the commands
// by number through `ToolCV_Click`. The card says how its CV view is rendered, printed and
// whether the word-processing face is the one shown.
class BarreOutilsCV : public QFrame {
    Q_OBJECT
public:
    explicit BarreOutilsCV(PagesCV* pages, QWidget* parent = nullptr);

    // What the card answers.
    std::function<void()> AfficherImageCV;         // renders the CV view again
    std::function<void()> viderModele;             // strContenuModele emptied
    std::function<bool()> texteVisible;            // the word-processing face is shown
    std::function<void()> imprimerTexte;           // its print preview
    std::function<void(const QPoint&)> MenuVisuel; // the layout menu at a position
    std::function<QString()> pageVueCV;            // the page file of its HTML face
    // The browser of the user's desktop (tests replace it); false when none started.
    std::function<bool(const QUrl&)> ouvrirNavigateur;

    // Toolbar command n (0 to 10).
    void ToolCV_Click(int n);
    // Right button on the follow-up button: a new event for the candidate.
    void nouvelleActionRapide();

    QToolButton* ToolCV(int n) const { return (n >= 0 && n < 10) ? boutons_[n] : nullptr; }
    QLabel* Label2() const { return label2_; }
    QFrame* Shape3() const { return survol_; }

    // Whether the follow-up command shows the page (set around one run by its callers).
    bool SuiviForce = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ouvrirAdresse(const QUrl& url);
    void commande(int n);
    void imprimer();
    void fichierRecu();

    PagesCV* pages_;
    QToolButton* boutons_[10] = {};
    QLabel* label2_ = nullptr;
    QFrame* survol_ = nullptr;
};

}
