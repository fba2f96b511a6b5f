#pragma once
#include <QDateTime>
#include <QWidget>

#include <array>

#include "reports/CarteStatistiques.h"
#include "reports/Statistiques.h"

class QChart;
class QChartView;
class QBarSet;
class QFrame;
class QLabel;
class QListWidget;
class QRadioButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The statistics dashboard (main screen of icon 4): key figures, the twelve-month chart of one
// of nine measures for all users, one or two, the top products and clients, the map of the
// companies by departement and the monthly activity of one user, with one tooltip frame whose
// detail list prints, exports and opens companies. It computes at load (not in the optimised
// mode "ModeRapide") and on its refresh symbols, and keeps nothing between openings. The
// figures come from `reports/Statistiques` and `reports/CarteStatistiques`.
namespace orv {

class CarteStats;

class FormStats : public QWidget {
    Q_OBJECT
public:
    explicit FormStats(QWidget* parent = nullptr);
    ~FormStats() override;

    // The loading sequence: layout scaled to the work area, lists, then every block.
    void Form_Load();

    void InitGraphique();
    void InitChiffresCles();
    void InitTops();
    void InitCarte();
    void InitActivite();

    const std::array<qint64, 13>& ValeursMois() const { return valeursMois_; }
    const std::array<int, 13>& ActionsMois() const { return actionsMois_; }
    QString RequeteDetail() const { return requeteDetail_; }
    bool InfobulleFigee() const { return figee_; }
    int nombrePoints() const { return int(points_.size()); }

    // The pixel of the map widget under a point of the map image (twips from its corner).
    QPoint pixelCarte(double xImage, double yImage) const;

    // The window made by installFormStats, or null.
    static FormStats* instance();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    friend class CarteStats;
    void construire();
    // The window's frames, each made by its own function, then the tooltip frame.
    void construireChiffresCles();
    void construireGraphique();
    void construireTops();
    void construireCarte();
    void construireActivite();
    void construireInfobulle();
    void placer(QWidget* w, double l, double t, double wd, double h);
    QRect rectTwips(double l, double t, double wd, double h) const;
    QChartView* nouveauGraphique(QWidget* parent, const QString& nom, QBarSet* a, QBarSet* b);
    void dessinerSerie(QBarSet* set, const stats::Serie& s);

    void survolGraphique(double x, double y, QWidget* source);
    void clicGraphique();
    void survolActivite(double x, double y, QWidget* source);
    void clicActivite();
    void survolCarte(double xImage, double yImage);
    void clicCarte();
    void montrerDetail(const stats::Detail& d);
    void replier(bool visible);
    void deplier();
    void ouvrirSociete(qint64 num, bool avecPanneau);
    void clicChiffreCle(int index);
    void Rafraichir_Click(int index);
    QStringList actionsChoisies() const;

    // Controls.
    std::array<QLabel*, 10> chiffreCle_{};
    std::array<QRadioButton*, 9> donneeGraph_{};
    QListWidget* choixUtilisateurs_ = nullptr;
    QListWidget* choixProduit_ = nullptr;
    QChartView* graphe_ = nullptr;
    QBarSet* barres1_ = nullptr;
    QBarSet* barres2_ = nullptr;
    QLabel* util1_ = nullptr;
    QLabel* util2_ = nullptr;
    QLabel* total1an_ = nullptr;
    QLabel* totalEx_ = nullptr;
    std::array<QToolButton*, 5> rafraichir_{};
    QTreeWidget* listView1_ = nullptr;
    QTreeWidget* listView2_ = nullptr;
    QFrame* frame1_ = nullptr;
    CarteStats* carte_ = nullptr;
    QListWidget* listeUtilisateurs_ = nullptr;
    QListWidget* listeActions_ = nullptr;
    QChartView* activite_ = nullptr;
    QBarSet* barresActivite_ = nullptr;
    QFrame* infobulle_ = nullptr;
    QLabel* periodeInfobulle_ = nullptr;
    QLabel* texte_ = nullptr;
    QTreeWidget* listView3_ = nullptr;
    QTimer* timer1_ = nullptr;

    // State.
    double fx_ = 1, fy_ = 1;
    QDateTime maintenant_;
    int premierMois_ = 1;
    std::array<qint64, 13> valeursMois_{};
    std::array<int, 13> actionsMois_{};
    stats::Condition filtreSql_;
    bool figee_ = false;
    int derniereBarre_ = -1;
    QWidget* dernierGraphe_ = nullptr;
    QString requeteDetail_;
    QString derniereCase_;
    QString departementSurvole_;
    QDate moisInfobulle_;
    QList<stats::PointCarte> points_;
    QStringList dept_;
};

// Registers the dashboard as the screen of icon 4, its unloading hooks, and the campaign
// statistics window "FormStatCom".
void installFormStats();

}
