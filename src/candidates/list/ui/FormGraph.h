#pragma once
#include <QWidget>
#include <functional>

#include "candidates/list/GraphesCV.h"

class QChartView;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
QT_BEGIN_NAMESPACE
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;
QT_END_NAMESPACE

// The window " Projection graphique de la sélection": bar charts of a working selection of
// candidates (ages, education levels, the dictionary terms of a family) and the men/women
// dial; clicks narrow the selection, "Afficher" hands it to the candidate list. The counts
// and clicks are GraphesCV's; this window draws them with Qt Charts.
namespace orv {

class Cadran;

class FormGraph : public QWidget {
    Q_OBJECT
public:
    explicit FormGraph(QWidget* parent = nullptr);
    ~FormGraph() override;

    GraphesCV& graphes() { return g_; }
    // Opens the exported file (tests replace it).
    std::function<void(const QString& chemin)> ouvrirFichier;

    // Controls by name (tests).
    template <class T> T* controle(const QString& nom) const { return findChild<T*>(nom); }
    // The point of bar `index` of a chart ("Barre", "BarreAge", "ImageBac") in its view.
    QPoint pointBarre(const QString& graphe, int index) const;

    void ChargerFamilles();
    void CalculerGraphes();
    void CalculerTermes(const QString& activite, const QString& famille);
    void Afficher_Click();
    void Reinitialiser_Click();
    void Image7_Click();

private:
    void construire();
    void dessinerAges();
    void dessinerNiveaux();
    void dessinerTermes();
    void majResultat();
    void clicArbre(QTreeWidgetItem* item);

    GraphesCV g_;
    QTreeWidget* TreeView1_ = nullptr;
    QChartView *vueAges_ = nullptr, *vueNiveaux_ = nullptr, *vueTermes_ = nullptr;
    QLabel *NbRes_ = nullptr, *NbContacts_ = nullptr, *Estimation_ = nullptr, *Titregraph_ = nullptr;
    QLabel *LibSex_[2] = {}, *NBM_ = nullptr, *NBF_ = nullptr;
    Cadran* cadran_ = nullptr;
    QListWidget* ListeCriteres_ = nullptr;
};

// The window, made at the first call; registered as the candidate screen's hook FormGraph.
void installFormGraph();
FormGraph* formGraph();

}
