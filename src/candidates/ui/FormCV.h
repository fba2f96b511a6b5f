#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "candidates/InteractionListeCV.h"
#include "candidates/ListeCV.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

// The candidate screen, screen 5 of the main window: the candidate panel (search box,
// groupings, the candidate tree, counts and paging, the basket), the card page and the
// vacancy panel. The card and the vacancy tree are other windows' work: they fill the two
// slots. Windows built elsewhere are reached through hooks; a menu entry without its hook is
// shown disabled.
namespace orv {

class KeyedTree;

class FormCV : public QWidget {
    Q_OBJECT
public:
    // Windows of other parts of the program, installed by them.
    struct Crochets {
        std::function<void(qint64)> AfficherItem;
        std::function<void()> Soumettre;
        std::function<void()> ReinitialiserValeurs;
        std::function<void()> FormGraph;
        std::function<void()> InitListeAO;
        std::function<void(const QString& type)> FormMailing;
        std::function<void(const QString& titre, const QString& sql)> ImprimerRequete;
    };
    static Crochets& crochets();

    explicit FormCV(QWidget* parent = nullptr);
    ~FormCV() override;

    ListeCandidats& liste() { return *liste_; }
    InteractionListeCV& souris() { return *souris_; }
    KeyedTree* ListeCV() const { return arbre_; }

    // Rebuilds the candidate tree and shows the counts.
    void InitListeCV();
    // Shows the list's state (labels, colours, search text) without a rebuild.
    void majAffichage();
    // The labels of the count and paging bar: 0 to 2 LPage, 3 NbContactsFiltre.
    QLabel* etiquettePages(int i) const { return i < 3 ? LPage_[i] : NbContactsFiltre_; }
    // The card page and the vacancy panel.
    void setCarte(QWidget* carte);
    void setPanneauOffres(QWidget* panneau);

    QMenu* MenuCandidat() const { return menuCandidat_; }
    QMenu* MenuParent() const { return menuParent_; }
    QMenu* MenuCandidatsKO() const { return menuKO_; }
    // The last menu the tree asked for (tests read it instead of a modal popup).
    QMenu* dernierMenu() const { return dernierMenu_; }
    // Shows menus at the pointer; tests turn it off.
    void setMenusModaux(bool modaux) { menusModaux_ = modaux; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void construire();
    void clicNoeud(const QString& cle);
    void Tri_Click(int index);

    KeyedTree* arbre_ = nullptr;
    std::unique_ptr<ListeCandidats> liste_;
    std::unique_ptr<InteractionListeCV> souris_;
    QFrame* CadreCV_ = nullptr;
    QFrame* PageCV_ = nullptr;
    QFrame* CadreAO_ = nullptr;
    QWidget* Frame7_ = nullptr;
    QLineEdit* RechercheCV_ = nullptr;
    QLabel* ToutAfficher_ = nullptr;
    QLabel* NbContacts_ = nullptr;
    QLabel* LPage_[3] = {};
    QLabel* NbContactsFiltre_ = nullptr;
    QFrame* FramePanier_ = nullptr;
    QLabel* LibPanier_ = nullptr;
    QButtonGroup* Tri_ = nullptr;
    QRadioButton* TriBoutons_[5] = {};
    QMenu* menuCandidat_ = nullptr;
    QMenu* menuParent_ = nullptr;
    QMenu* menuKO_ = nullptr;
    QMenu* menuStatut_ = nullptr;
    QMenu* dernierMenu_ = nullptr;
    bool menusModaux_ = true;
    bool vtridefEC_ = false;
};

// Registers the screen as icon 5 of the main window and installs the candidate-list refresh
// of the other windows.
void installFormCV();
// The screen once made, or null.
FormCV* formCV();

}
