#pragma once
#include <QPointer>
#include <QWidget>

#include "events/PopupAlerte.h"

class QLabel;
class QListWidget;

namespace orv {

class BoutonOrv;

// The alert popup window: a small fixed tool window above every other window, in the top
// right corner of the screen. It exists at most once: created on first use, destroyed when
// it closes (its queue and keys with it). It publishes "FormPopupMail.Visible".
class FormPopupMailWindow : public QWidget, public PopupAlerte {
    Q_OBJECT

public:
    FormPopupMailWindow();
    ~FormPopupMailWindow() override;

    // The window now open, or nullptr.
    static FormPopupMailWindow* instance();
    // The open window, created when there is none.
    static FormPopupMailWindow* obtain();

    // PopupAlerte
    void afficher() override;
    void definirDe(const QString& de) override;
    void definirContenu(const QString& contenu) override;
    void definirCleMail(const QString& cle) override;
    void definirCleSoc(const QString& cle) override;
    void ajouterALaFile(const QString& ligne) override;
    void definirLegendeFermer(const QString& legende) override;
    void afficherTaches() override;
    void ajouterTache(const QString& ligne) override;
    void remplacerTache(int index, const QString& ligne) override;
    void fermer() override;

    const PopupAlerteEtat& etat() const { return etat_; }
    QLabel* de() const { return de_; }
    QLabel* contenu() const { return contenu_; }
    QListWidget* listeTaches() const { return taches_; }
    BoutonOrv* valider() const { return valider_; }
    BoutonOrv* annuler() const { return annuler_; }
    BoutonOrv* repondre() const { return repondre_; }
    BoutonOrv* detail() const { return detail_; }
    BoutonOrv* fermerBouton() const { return fermer_; }

    // Where the window stands on a screen of that width: its outer width and 500 twips from
    // the right edge, 500 twips from the top.
    static QPoint placement(int screenWidth, int outerWidth);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void next(bool (PopupAlerteEtat::*step)());
    void reply();
    void openCompany();

    PopupAlerteEtat etat_;
    QLabel* de_;
    QLabel* contenu_;
    QListWidget* taches_;
    BoutonOrv* valider_;
    BoutonOrv* annuler_;
    BoutonOrv* repondre_;
    BoutonOrv* detail_;
    BoutonOrv* fermer_;
};

// Makes FormPopupMail() give this window (the shell calls it at start-up).
void installFormPopupMail();

}
