#pragma once
#include <QWidget>

#include "reports/ConstructeurRequete.h"
#include "reports/ListeRequetes.h"
#include "reports/PagesResultat.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QVBoxLayout;

namespace orv::platform {
class HtmlView;
}

// The report window "Exportation et édition": the saved reports in a tree, the query builder,
// the parameter box and the result page. The logic lives in ListeRequetes, ConstructeurRequete
// and ExecutionRequete; this window only shows it. Every user statement runs on the read-only
// connection.
namespace orv::reports {

class FormReporting : public QWidget {
    Q_OBJECT
public:
    explicit FormReporting(QWidget* parent = nullptr);
    ~FormReporting() override;

    // The one window, loaded on first use (also the registered opener "FormReporting").
    static FormReporting* instance();
    static void ouvrir();

    void InitListReq();
    void EffacerRequete();
    void Soumettre_Click();
    void ValiderSaisie_Click();
    void ExecuterRequete();
    void ImprimerResultat();
    void ExporterResultat();
    void AfficherListeSocietes();
    void enregistrer();
    void supprimer();
    void reinitialiser();
    void afficherConstructeur();
    // A click on a report node (key "a" and its line) with the left or right button.
    void chargerNoeud(QTreeWidgetItem* item, bool boutonDroit);
    // A link of the result page: the company of that name on its card, or another part of a
    // long result.
    void lienClique(const QUrl& url);
    // The part of a long result on screen (from 0), and the parts.
    int partieAffichee() const { return partie_; }
    const PagesResultat& pages() const { return pages_; }

    // The widgets, for the window's tests.
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* TitreReq = nullptr;
    QPlainTextEdit* Requete = nullptr;
    QLineEdit* Param = nullptr;
    QLabel* LParam = nullptr;
    QPushButton* ValiderSaisie = nullptr;
    QPushButton* Soumettre = nullptr;
    QPushButton* Valider = nullptr;
    QToolButton* ImageActions[4] = {};
    QLineEdit* Table1 = nullptr;
    QLineEdit* Table2 = nullptr;
    QListWidget* ListeChampsT1 = nullptr;
    QListWidget* ListeChampsT2 = nullptr;
    QLineEdit* ChampCond1 = nullptr;
    QLineEdit* ChampCond2 = nullptr;
    QLineEdit* ChampRupture = nullptr;
    QButtonGroup* Condition = nullptr;
    QWidget* Constructeur_ = nullptr;
    QLabel* LabelImprimer = nullptr;
    QLabel* LabelExporter = nullptr;
    QLabel* LabelExcel = nullptr;
    QLabel* LabelSocietes = nullptr;
    QMenu* MenuReporting = nullptr;
    platform::HtmlView* WebBrowser1 = nullptr;
    Constructeur& constructeur() { return c_; }
    const ListeRequetes& liste() const { return liste_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The left column (reports, result), the right one (parameter, builder), the menu, the
    // wiring.
    void construireRapports(QVBoxLayout* gauche);
    void construireResultat(QVBoxLayout* gauche);
    void construireParametre(QVBoxLayout* droite);
    void construireConstructeur(QVBoxLayout* droite);
    void construireMenu();
    void relier();
    void versControles();
    void depuisControles();
    void choisirTable(int numero);
    void choisirColonne(int boite);
    void afficherPage();
    void afficherPartie(int n);

    Constructeur c_;
    ListeRequetes liste_;
    PagesResultat pages_;
    int partie_ = 0;
    bool executionPermise_ = false;
    bool majControles_ = false;
    bool boutonDroit_ = false;
};

// Registers the window under its name and installs its opener.
void installFormReporting();

}
