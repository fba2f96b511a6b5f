#pragma once
#include "agenda/Calendrier.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;

namespace orv {
class CadreEvt;
class CadreBleu;
class NouveauCadre;
}

namespace orv::agenda {

// The calendar screen (icon 1): the week, month and planning views of one user's events,
// drawn from the records of Calendrier. The boxes are CadreEvt widgets kept between loads;
// a box that lies wholly under a later one gets none.
class FormNewCal : public QWidget {
    Q_OBJECT
public:
    explicit FormNewCal(QWidget* zone);
    ~FormNewCal() override;

    Calendrier& calendrier() { return cal_; }
    // Public operations other windows call.
    void ChargerCalendrier();
    void ChargerPlanning();
    void MajEvt(qint32 num);
    void DateConsult(const QString& date);

    // Controls, for tests and screenshots.
    CadreEvt* cadre(int index) const;
    QLabel* tuile(int mode) const;  // the title label of the tile of a view
    QLabel* precedent() const { return precedent_; }
    QLabel* suivant() const { return suivant_; }
    QListWidget* utilisateurs() const { return utilisateurs_; }
    QListWidget* listePlanning() const { return listePlanning_; }
    QLabel* imagePlanning() const { return imagePlanning_; }
    QLabel* numJours(int k) const { return numJours_[size_t(k)]; }  // column k of the planning
    QCheckBox* typeAction(int i) const { return types_[size_t(i)]; }
    QWidget* frameMois() const { return frameMois_; }
    QLabel* heure() const { return heure_; }
    QWidget* detail() const { return frmDetail_; }
    // Window coordinates (pixels) of a point in twips.
    static QPoint versPixels(int xTwips, int yTwips);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void construire();
    // The side column's tiles and frames, the commands over the grid, then the three views'
    // grids, the hover detail and the event menu.
    void construireTuiles();
    void construireUtilisateurs();
    void construireTypes();
    void construireCommandes();
    void construireSemaine();
    void construireMois();
    void construirePlanning();
    void construireDetail();
    void construireMenuEvt();
    QRect echelle(int l, int t, int w, int h) const;
    void placer(QWidget* w, const QRect& twips);
    void dessiner();
    void dessinerEntetes();
    // The users whose calendar may be shown, the one shown selected.
    void remplirUtilisateurs();
    CadreEvt* widgetCadre(int slot);
    void survol(int index, float x, float y);
    void appui(int index, short bouton, float x, float y);
    void deplacement(int index, short bouton, float x, float y);
    void relache(int index, short bouton);
    void occupe(bool oui);
    void changerVue(int mode, bool parLibelle);

    Calendrier cal_;
    QList<CadreEvt*> widgets_;     // reused between loads
    std::map<int, CadreEvt*> parIndex_;  // box index -> widget
    std::array<CadreBleu*, 3> tuiles_{};
    std::array<QLabel*, 3> titresTuiles_{};
    std::array<QLabel*, 3> seconds_{};
    NouveauCadre* cadreUtilisateurs_ = nullptr;
    NouveauCadre* cadreTypes_ = nullptr;
    QListWidget* utilisateurs_ = nullptr;
    std::array<QCheckBox*, 6> types_{};
    QLabel* titreVue_ = nullptr;
    QLabel* titrePeriode_ = nullptr;
    QLabel* precedent_ = nullptr;
    QLabel* suivant_ = nullptr;
    QLabel* libImprimer_ = nullptr;
    QLabel* libSynchro_ = nullptr;
    QLabel* image12_ = nullptr;
    std::array<QWidget*, 21> shape3_{};
    std::array<QLabel*, 11> heures_{};
    QLabel* horsPlage_ = nullptr;
    std::array<QLabel*, 7> nomsJours_{};
    std::array<QLabel*, 7> datesJours_{};
    std::array<QLabel*, 7> reste_{};
    std::array<QLabel*, 7> loupes_{};
    QWidget* frameMois_ = nullptr;
    std::array<QWidget*, 42> cj_{};
    std::array<QLabel*, 42> numJour_{};
    QWidget* framePlanning_ = nullptr;
    QListWidget* listePlanning_ = nullptr;
    // The day numbers over the planning's columns (the strip holds at most 70 days).
    static constexpr int kJoursBandePlanning = 70;
    std::array<QLabel*, kJoursBandePlanning> numJours_{};
    QLabel* imagePlanning_ = nullptr;
    QWidget* imageJour_ = nullptr;
    QWidget* frmDetail_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* heure_ = nullptr;
    QMenu* menuEvt_ = nullptr;

    // Drag state.
    bool tenu_ = false;
    float clicX_ = 0, clicY_ = 0;
    int gaucheDepart_ = 0, hautDepart_ = 0;
    int indexMenu_ = 0;
};

FormNewCal* formNewCal();
// Brings the screen up in the main window's work area (creating it on today's week).
FormNewCal* ouvrirFormNewCal(QWidget* zone);
// Installs the screen of icon 1, the calendar's hooks and the event engine's MajEvt.
void installFormNewCal();

}
