#pragma once
#include <QWidget>
#include <array>

#include "agenda/PanneauActions.h"

class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QTimer;
class QVariantAnimation;

namespace orv::agenda {

// The day panel docked at the right of the main window's work area: the month grid, the
// day's action frames with their up arrow and context menu, the count of actions left and
// the undated tasks. Its logic is PanneauActions.
class FormListeActions : public QWidget {
    Q_OBJECT
public:
    explicit FormListeActions(QWidget* zone);
    ~FormListeActions() override;

    PanneauActions& panneau() { return panneau_; }
    // The panel's public operations (each redraws it).
    void ActualiserListe();
    void ActualiserJour(const QDate& jour);
    void ActualiserTout();
    void ActualiserTaches2030();
    // Docks the panel at the right edge of its work area.
    void placer();

    QLabel* cellule(int i) const { return jours_[size_t(i)]; }
    QWidget* cadre(int i) const { return cadres_[size_t(i)]; }
    QLabel* titreCadre(int i) const { return titres_[size_t(i)]; }
    QLabel* texteCadre(int i) const { return textes_[size_t(i)]; }
    QLabel* heureCadre(int i) const { return heures_[size_t(i)]; }
    QLabel* upListe() const { return upListe_; }
    QLabel* moisSuivant() const { return moisSuivant_; }
    QLabel* actionsRestantes() const { return actionsRestantes_; }
    QLabel* aucuneAction() const { return label2_; }
    QListWidget* taches() const { return taches_; }
    QMenu* menu() const { return menu_; }
    QAction* actionMarquer() const { return marquer_; }
    QAction* actionSupprimer() const { return supprimer_; }
    QAction* actionImprimerEvenement() const { return imprimerEvt_; }
    // The print button and its menu of the day's or week's actions (items 0, 1, 2, 4; 3 is
    // the separator).
    QLabel* boutonImprimer() const { return imprimer_; }
    int cadreSelectionne() const { return cadreSelectionne_; }
    // Runs the slides at once (tests).
    static void setGlissementInstantane(bool instantane);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The panel top to bottom, then its two menus.
    void construireCommandes(int largeur);
    void construireMois(int largeur);
    void construireCadres(int largeur);
    void construireTaches(int largeur);
    void construireBalayage();
    void construireMenu();
    void construireMenuImprimer();
    void afficher();
    void afficherGrille();
    void afficherCadres();
    void glisser(int depart, int fin, const std::function<void()>& ensuite);
    void surligner(int i);
    void editer(int i);
    // "Consulter la société": the frame's company on the card, the companies screen in front
    // unless the candidate screen is.
    void consulterSociete(int i);
    // A click on a frame's title (titre) or text: the frame's company on the card.
    void cliquerCadre(int i, bool titre);

    PanneauActions panneau_;
    QLabel* dateLongue_;
    QLabel* titreMois_;
    QLabel* moisPrecedent_;
    QLabel* moisSuivant_;
    std::array<QLabel*, 42> jours_;
    QLabel* upListe_;
    std::array<QWidget*, kNbCadres> cadres_;
    std::array<QLabel*, kNbCadres> titres_;
    std::array<QLabel*, kNbCadres> textes_;
    std::array<QLabel*, kNbCadres> heures_;
    QLabel* label2_;
    QLabel* actionsRestantes_;
    QWidget* cadreTaches_;
    QListWidget* taches_;
    QLabel* picture1_;
    QLabel* picture2_;
    QTimer* timer1_;
    QMenu* menu_;
    QAction* marquer_;
    QAction* supprimer_;
    QAction* ouvrirSoc_;
    QAction* imprimerEvt_;
    QLabel* imprimer_;
    QMenu* menuImprimer_;
    int cadreSelectionne_ = 0;
    // The release that ends a double click is not a click.
    bool apresDoubleClic_ = false;
    int cadreSurligne_ = -1;
    int decalageCadres_ = 0;
};

// The panel while it is loaded; null otherwise.
FormListeActions* formListeActions();
// Loads the panel in the main window's work area (or brings it up).
FormListeActions* ouvrirFormListeActions();

}
