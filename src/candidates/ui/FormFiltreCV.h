#pragma once
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

// The CV search window "Filtre des candidatures": every criterion of the multi-criteria
// search, its pick lists, the region rule and the custom-field rows. It mirrors the
// criteria of rechercheCV() (FiltreCV.h), which runs the search; closing only hides it.
namespace orv {

class BoutonOrv;

class FormFiltreCV : public QWidget {
    Q_OBJECT
public:
    // Frames the criteria the web CV search uses (places, keywords), with their caption when
    // asked.
    void marquerCriteresWeb(bool avecLibelle);
    explicit FormFiltreCV(QWidget* parent = nullptr);
    ~FormFiltreCV() override;

    // The window's boxes into the search's criteria, and back.
    void lireCriteres();
    void ecrireCriteres();

    // Runs the search from page 1 (the button and Enter in the name box).
    void BoutonOrv1_Click();
    // Reset button: every criterion back, the list shows all candidates.
    void BoutonOrv2_Click();
    // Saves the criteria under a name asked for.
    void BoutonOrv3_Click();
    // Asks the saved search's name (tests replace it).
    std::function<QString(const QString& propose)> demanderNom;

    // A control by its name (tests).
    template <class T> T* controle(const QString& nom) const { return findChild<T*>(nom); }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Controles;
    void construire();
    // The window's two columns are filled section by section, top to bottom, then the pickers
    // that sit in sections built earlier.
    void construireNom(QVBoxLayout* gauche);
    void construireMotsCles(QVBoxLayout* gauche);
    void construireSecteurs(QVBoxLayout* gauche);
    void construireLocalisation(QVBoxLayout* gauche);
    void construireAgeEtudes(QVBoxLayout* gauche);
    void construireInactivite(QVBoxLayout* gauche);
    void construireCadresWeb();
    void construireSuivi(QVBoxLayout* droite);
    void construireAvance(QVBoxLayout* droite);
    void placerSelecteursSuivi();
    void construireAffectations(QVBoxLayout* droite);
    void placerSelecteurRegion();
    void construireChampsPersonnalises(QVBoxLayout* droite);
    void construireBas(QVBoxLayout* racine, QHBoxLayout* colonnes);
    void relierListes();
    // The controls every section makes: a named box, a hidden pick list, a numbered picker
    // button (ImageListBox0, 1… in the order they are made) and a titled frame.
    QLineEdit* boite(const QString& nom, QWidget* parent);
    QListWidget* liste(const QString& nom);
    QToolButton* picker(QWidget* parent);
    QGroupBox* cadre(const QString& titre);
    void basculer(QListWidget* liste, QWidget* sous, bool focus = true);
    void ChargerStatuts();
    void Regions_Click(int index);
    void majLignes(int i);
    Controles* c_;
    bool centree_ = false;
    int nPicker_ = 0;
};

// Makes the window (once), installs the candidate screen's hooks Soumettre and
// ReinitialiserValeurs and registers the window as "FormFiltreCV".
void installFormFiltreCV();
FormFiltreCV* formFiltreCV();

}
