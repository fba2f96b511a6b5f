#pragma once

#include <QHash>
#include <QWidget>

#include "candidates/EditionCV.h"

class QLineEdit;
class QPlainTextEdit;
class QTimer;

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
    const EditionCV& edition() const { return edition_; }

    // "Valider": saves; a failure is shown and the window stays open.
    bool Valider_Click();

signals:
    void enregistre(qint64 numCV);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void versEcran();
    void depuisEcran();
    void publier();
    void tic();

    EditionCV edition_;
    QHash<QString, QLineEdit*> champs_;
    QList<QPlainTextEdit*> contenu_;
    BoutonOrv* valider_ = nullptr;
    BoutonOrv* deverrouiller_ = nullptr;
    BoutonOrv* analAlt_ = nullptr;
    QTimer* timer1_ = nullptr;
    int compteurSaisie_ = -1;  // ticks since the last key released in the CV text; -1 idle
    bool chargement_ = false;
};

}
