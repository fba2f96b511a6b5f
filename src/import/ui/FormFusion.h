#pragma once
#include "import/FusionEtat.h"

#include <QWidget>

class QLabel;
class QRadioButton;

namespace orv {
class BoutonOrv;
}

// The merge window: two companies or two candidates that stand for one, the user choosing which
// of the two keeps its identity. The callers load it hidden, set the pair and the table, call
// configfusion, then show it; a refused pair closes it before it is ever seen.
namespace orv::import {

class FormFusion : public QWidget {
    Q_OBJECT
public:
    explicit FormFusion(QWidget* parent = nullptr);

    // Set by the caller before configfusion.
    QString& Num1() { return etat_.Num1; }
    QString& Num2() { return etat_.Num2; }
    QString& TableOri() { return etat_.TableOri; }

    // Checks the pair and fills the texts; a refused pair is told to the user and the window
    // closes. False then.
    bool configfusion();

    QLabel* Label1() const { return Label1_; }
    QLabel* Label2() const { return Label2_; }
    QLabel* Label3() const { return Label3_; }
    QLabel* Label4() const { return Label4_; }
    QRadioButton* Option1() const { return Option1_; }
    QRadioButton* Option2() const { return Option2_; }
    // The options' texts (they wrap over two lines).
    QString texteOption1() const;
    QString texteOption2() const;
    BoutonOrv* Valider() const { return Valider_; }
    BoutonOrv* Annuler() const { return Annuler_; }

private:
    void valider();

    EtatFusion etat_;
    QLabel* Label1_ = nullptr;
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label4_ = nullptr;
    QRadioButton* Option1_ = nullptr;
    QRadioButton* Option2_ = nullptr;
    BoutonOrv* Valider_ = nullptr;
    BoutonOrv* Annuler_ = nullptr;
};

// The window while it is loaded, else null.
FormFusion* formFusion();
// Loads the window hidden (the one already loaded, else a new one).
FormFusion* chargerFormFusion();
// What the "Fusionner" menus do once the user confirmed: the window loaded hidden, the pair
// set, configfusion, then the window brought to the front; null when the pair was refused.
FormFusion* ouvrirFormFusion(const QString& tableOri, const QString& num1, const QString& num2);

// Installs the company and candidate screens' "Fusionner" hooks, the candidate screen's refresh
// after a merge, and the window under its name (it reads the fields "FormFusion.TableOri",
// "FormFusion.Num1" and "FormFusion.Num2").
void installFormFusion();

}
