#pragma once
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

// The main window: the navigation bar across its top, the work area where the main screens
// live, the footer along its bottom, and the one-second timer. It shows the program state
// (orv::state()) and runs the start-up when the event loop begins.
namespace orv {

class FormBasDePage;
class MainTimer;
class NavIcon;

class Principale : public QWidget {
    Q_OBJECT
public:
    explicit Principale(QWidget* parent = nullptr);
    ~Principale() override;

    // The whole start: the common start-up, then the mode of the command line or the
    // interactive start. Runs once.
    void demarrer();

    // One tick of Timer1 (tests call it directly).
    void tick();

    // ChargerMenus: pictures, greyed icons and the candidate icon.
    void ChargerMenus();
    // Around a change of base: the screens go, then come back on the new base with the
    // events and the menus.
    void dechargerEcrans();
    void rechargerEcrans();
    // Clicking icon n: its screen, or its drop-down panel when the pointer last moved in the
    // icon's lower part.
    void cliquerIcone(int n);
    // The pointer moving over icon n, `yTwips` below its top edge.
    void survolerIcone(int n, double yTwips);
    bool pointeurBas() const { return pointeurBas_; }
    // Moves the underline under icon n and records it in EcranEnCours.
    void setEcranEnCours(int n);

    // The day's actions panel is docked beside the screens only on a main window wider than
    // 18000 twips.
    static constexpr int kLargeurPanneauActions = 18000;
    bool assezLargePourPanneau() const;
    // The panel loaded, shown and lying over every screen of the work area: what the user
    // sees of it. A panel a screen brought forward since covers is not in view.
    bool panneauActionsDevant() const;
    // The panel docked: loaded when it is not, in front, and the company screen (when shown)
    // narrowed to leave it its width and 200 twips.
    void docherPanneauActions();

    QWidget* zone() const { return zone_; }
    // The windows the last activation brought in front of the main window, in order.
    const QStringList& fenetresAmenees() const { return amenees_; }
    FormBasDePage* basDePage() const { return footer_; }
    QWidget* barre() const { return barre_; }
    QWidget* icone(int n) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void demarrageInteractif();
    void terminerSansAttendre();
    void placerIcones();
    void Retailler();
    // A visible window of that name: a top-level one, or a screen of the work area.
    QWidget* fenetreVisible(const QString& nom) const;
    void fermerFlottantes();
    void amenerFlottantes();

    QWidget* barre_;
    QWidget* zone_;
    FormBasDePage* footer_;
    QLabel* souligne_;
    NavIcon* icones_[7] = {};
    QLabel* legendes_[7] = {};
    int decalage_ = 0;  // twips the icons moved left when the candidate icon is hidden
    QTimer timer1_;
    std::unique_ptr<MainTimer> heartbeat_;
    bool demarre_ = false;
    bool pointeurBas_ = false;  // the last move over an icon was in its lower part
    QStringList amenees_;
};

// The main window in use, or null.
Principale* principale();

}
