#pragma once

#include <QHash>
#include <QWidget>

#include "candidates/EditionCV.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;

namespace orv {

class BoutonOrv;

// The candidate edit window " Modification du CV": identity fields, the nine CV sections,
// the CV text re-analysed about 1.2 s after the last key released in it, and "Valider".
class FormModifCV : public QWidget {
    Q_OBJECT
public:
    explicit FormModifCV(QWidget* parent = nullptr);
    ~FormModifCV() override;

    // Loads the candidate of a CV number (writing the field Num).
    bool ouvrir(qint64 numCV);

    QLineEdit* champ(const QString& nom) const { return champs_.value(nom); }
    QPlainTextEdit* Contenu(int i) const { return contenu_.value(i); }
    BoutonOrv* boutonValider() const { return valider_; }
    BoutonOrv* boutonAnalAlt() const { return analAlt_; }
    void AnalAlt_Click();
    // For the candidate card's update from a newer CV file: unlocks the CV text (as
    // "Déverrouiller") so that the text written next into Contenu(8) is re-analysed.
    void MAJcvFic();
    QString NumSocie;  // the candidate's company number, written by the candidate card
    const EditionCV& edition() const { return edition_; }

    // "Valider": saves; a failure is shown and the window stays open.
    bool Valider_Click();
    // "Fermer": asks about unsaved changes in an interactive run, then closes.
    void Annuler_Click();
    // "Cliquer ici pour coller": the clipboard's text appended to the CV text.
    void Label3_Click();
    // Labels shown without a column: Age, LSituation, NbCar, LangueDoc, TypeDoc.
    QLabel* etiquette(const QString& nom) const { return etiquettes_.value(nom); }
    // The picture an indicator shows: "ImageValider", "ImageAnnuler" or "ImagePoint".
    QString imageIndicateur(int section) const;
    QFrame* invitationCollage() const { return frame1_; }
    QLabel* lienCollage() const { return label3_; }
    BoutonOrv* boutonFermer() const { return annuler_; }
    // The scrolling sheet of the identity fields and the sections.
    QScrollArea* feuille() const { return frame3_; }

signals:
    void enregistre(qint64 numCV);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The title bar's close button closes as "Fermer" does.
    void closeEvent(QCloseEvent* e) override;

private:
    // The window is built in its order on screen: the boxes first, then the sheet's parts,
    // the CV text and the analysis beside it, and the buttons.
    void creerChamps();
    void construireIdentite(QVBoxLayout* feuille, QWidget* frame2);
    void construireMetier(QVBoxLayout* feuille, QWidget* frame2);
    void construireContenu(QVBoxLayout* feuille, QWidget* frame2);
    void construireTexteCV(QVBoxLayout* droite);
    void construireResultat(QVBoxLayout* droite);
    QHBoxLayout* construireBoutons();
    QLabel* texte(const char* t);  // a caption of the sheet
    void versEcran();
    void depuisEcran();
    void publier();
    void tic();
    void reactionsChamps();
    void ramenerAssistant();  // the import assistant back to its normal size, in front
    bool fermer();  // "Fermer" before the window goes; false when it is to stay
    void disposerSections();
    void ajusterALEcran();

    EditionCV edition_;
    QHash<QString, QLineEdit*> champs_;
    QList<QPlainTextEdit*> contenu_;
    QHash<QString, QLabel*> etiquettes_;
    QHash<int, QLabel*> indicateurs_;
    QScrollArea* frame3_ = nullptr;
    QFrame* frame1_ = nullptr;
    QLabel* label3_ = nullptr;
    BoutonOrv* annuler_ = nullptr;
    BoutonOrv* valider_ = nullptr;
    BoutonOrv* deverrouiller_ = nullptr;
    BoutonOrv* analAlt_ = nullptr;
    QTimer* timer1_ = nullptr;
    int compteurSaisie_ = 0;  // ticks on which the CV text differed from the last analysed one
    bool chargement_ = false;
    bool fermetureAcceptee_ = false;
};

}
