#pragma once
// The import window "Reprise Historique": the file, its analysis and preview, the column map
// (with a hover box over the line under the pointer and the list of targets), the category,
// the update option, and the run with its progress and interruption.
#include "import/DefinitionImport.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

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
    QLineEdit* categorie() const { return categorie_; }
    QCheckBox* majI() const { return majI_; }
    BoutonOrv* integrer() const { return integrer_; }
    BoutonOrv* interrompre() const { return interrompre_; }
    QLabel* label1() const { return label1_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void analyser();
    void montrerAnalyse();
    void survoler(int ligne);
    void lancer();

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
    QCheckBox* majI_;
    BoutonOrv* integrer_;
    BoutonOrv* interrompre_;
    BoutonOrv* annuler_;
    QLabel* label1_;
};

// The window, loaded and brought to the front.
FormRepriseCSV* amenerRepriseCSV();
// Registers the window under its name, for the main window's panel and the guide.
void installFormRepriseCSV();

}
