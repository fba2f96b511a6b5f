#pragma once
// The import window "Reprise Historique": the file, its analysis and preview, the column map
// (with a hover box over the line under the pointer and the list of targets), the category
// and the list of existing ones, the update option, and the run with its progress,
// interruption and the refreshes of the other windows at its end. It works in candidate mode
// while the CV import assistant is shown with a candidate source chosen.
#include "import/DefinitionImport.h"

#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QVBoxLayout;

namespace orv {
class Database;
class BoutonOrv;
}

namespace orv::import {

class FormRepriseCSV : public QWidget {
    Q_OBJECT
public:
    explicit FormRepriseCSV(QWidget* parent = nullptr);

    DefinitionImport& definition() { return def_; }
    // The base the run writes to (the shared one when none is given).
    void setBase(Database* db) { db_ = db; }
    // The file to import, then its analysis (the file choice's second half).
    void choisirFichier(const QString& chemin);

    QLineEdit* fic() const { return fic_; }
    BoutonOrv* parcourir() const { return parcourir_; }
    QLineEdit* sepaCols() const { return sepaCols_; }
    BoutonOrv* valideSepa() const { return valideSepa_; }
    QLabel* sepCols() const { return sepColsLabel_; }
    QLabel* nbCols() const { return nbColsLabel_; }
    QLabel* enteteCols() const { return enteteColsLabel_; }
    QPlainTextEdit* previsu() const { return previsu_; }
    QListWidget* mappage() const { return mappage_; }
    QListWidget* listeChamps() const { return listeChamps_; }
    QFrame* cadreSurvol() const { return frame1_; }
    QLabel* texteSurvol() const { return label2_; }
    QLineEdit* categorieTrouvee() const { return categorieTrouvee_; }
    QLineEdit* categorie() const { return categorie_; }
    QPushButton* image2() const { return image2_; }
    QListWidget* listeCategories() const { return listeCategories_; }
    QCheckBox* majI() const { return majI_; }
    BoutonOrv* integrer() const { return integrer_; }
    BoutonOrv* interrompre() const { return interrompre_; }
    BoutonOrv* annuler() const { return annuler_; }
    QLabel* label1() const { return label1_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    // The window top to bottom, then its wiring.
    void construireEntete(QVBoxLayout* racine);
    void construireFichier(QVBoxLayout* racine);
    void construireCorrespondance(QVBoxLayout* racine);
    void construireCategories(QVBoxLayout* racine);
    void construireBoutons(QVBoxLayout* racine);
    void relier();
    void analyser();
    void montrerAnalyse();
    void survoler(int ligne);
    void lancer();
    void basculerListeCategories();
    void placerListeCategories();
    void activerControles(bool actifs);

    DefinitionImport def_;
    Database* db_ = nullptr;
    bool enCours_ = false;
    int ligneChoisie_ = -1;

    QLineEdit* fic_;
    BoutonOrv* parcourir_;
    QLineEdit* sepaCols_;
    QLabel* label3_;
    BoutonOrv* valideSepa_;
    QLabel* sepColsLabel_;
    QLabel* nbColsLabel_;
    QLabel* enteteColsLabel_;
    QLabel* formatColsLabel_;
    QPlainTextEdit* previsu_;
    QListWidget* mappage_;
    QFrame* frame1_;
    QLabel* label2_;
    QListWidget* listeChamps_;
    QLineEdit* categorieTrouvee_;
    QLineEdit* categorie_;
    QPushButton* image2_;
    QListWidget* listeCategories_;
    QCheckBox* majI_;
    BoutonOrv* integrer_;
    BoutonOrv* interrompre_;
    BoutonOrv* annuler_;
    QLabel* label1_;
};

// Whether an analysis works in candidate mode: the CV import assistant is shown with one of
// its candidate sources chosen (another base of this version, or candidate identities).
bool modeCandidatsAssistant();

// What a completed run refreshes (the campaign screen unloaded, the company-tree caches, the
// company and candidate trees), and what an interrupted one does (the company tree).
void rafraichirFinImport();
void rafraichirInterruptionImport();

// The window's size on a screen of that free area: as drawn, within 95 % of the area.
QSize tailleRepriseCSV(const QSize& zoneLibre);

// The window, loaded (sized to the screen, centred on the main window) and brought to the
// front. Closing it unloads it: the next opening starts empty.
FormRepriseCSV* amenerRepriseCSV();
// The loaded window, or null.
FormRepriseCSV* formRepriseCSV();
// Registers the window under its name (main window, home page, pop-up menu and both import
// assistants open it by that name), and brings it back in front of the main window whenever
// the main window is activated while it is shown.
void installFormRepriseCSV();

}
