#pragma once
#include <QDate>
#include <QWidget>
#include <array>

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {
class BoutonOrv;
}

namespace orv::agenda {

// "Détail journée": the events of one day for one user at a time, the day's occurrences
// of the current user's weekly events, buttons for the day before and after and one per
// user the current user may see. Its rows come from JourCalendrier.
class FormJourCalendrier : public QWidget {
    Q_OBJECT
public:
    explicit FormJourCalendrier(QWidget* parent = nullptr);
    ~FormJourCalendrier() override;

    // Setting the day rebuilds the list (the text box Dt).
    void setDt(const QDate& jour);
    QDate dt() const { return dt_; }
    void ActualiserActions();

    QTreeWidget* liste() const { return liste_; }
    BoutonOrv* boutonUtilisateur(int i) const { return util_[size_t(i)]; }
    BoutonOrv* suivant() const { return suivant_; }
    BoutonOrv* precedent() const { return precedent_; }
    QLabel* dateJour() const { return dateJour_; }
    QLabel* libUtilisateur() const { return libUtilisateur_; }
    QLabel* nouvelleAction() const { return nouvelleAction_; }
    QLabel* lienImprimer() const { return imprimer_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void choisirUtilisateur(int i);
    // A row's company in the company card, the company screen, the day panel and this window
    // brought forward in turn.
    void cliquerLigne(const QTreeWidgetItem* ligne);

    QDate dt_;
    QListWidget* utilisateurs_;
    QLabel* libUtilisateur_;
    QLabel* dateJour_;
    QTreeWidget* liste_;
    std::array<BoutonOrv*, 15> util_;
    BoutonOrv* suivant_;
    BoutonOrv* precedent_;
    BoutonOrv* fermer_;
    QLabel* nouvelleAction_;
    QLabel* imprimer_;
};

FormJourCalendrier* formJourCalendrier();
// Brings the window to the front (loading it) and shows that day.
FormJourCalendrier* ouvrirFormJourCalendrier(const QDate& jour);

}
