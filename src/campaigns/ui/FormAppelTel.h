#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orv {
class BoutonOrv;
}

// The phone-call window: the person's numbers sorted into fixed line, mobile and switchboard,
// a click dials one, the duration counts, outcome phrases and a typed summary, "Valider"
// writes the call as an event of the company it was opened for (a candidate's call on the
// candidate, whatever the company screen shows meanwhile).
namespace orv::campagnes {

class FormAppelTel : public QWidget {
    Q_OBJECT
public:
    explicit FormAppelTel(QWidget* parent = nullptr);
    ~FormAppelTel() override;

    // The company the call is for: its summary and switchboard, and where the call is written;
    // 0 or less: the company the company screen shows when the call is validated.
    void setSociete(qint32 numSoc);
    qint32 numSoc() const;
    void setNom(const QString& nom);
    // The numbers, one a line: laid out again at each change; the window closes when it finds
    // none (the user told).
    void setText1(const QString& numeros);
    // "Valider": writes the call and closes; with an empty summary nothing happens. Without a
    // company or after a failed write the window stays open and says so.
    void Ok_Click();

    QLabel* Nom() const { return Nom_; }
    QLabel* NumTel(int i) const { return NumTel_[i]; }
    QLabel* Label1(int i) const { return Label1_[i]; }
    QLabel* Label5(int i) const { return Label5_[i]; }
    QLabel* Duree() const { return Duree_; }
    QPlainTextEdit* TexteSaisi() const { return TexteSaisi_; }
    BoutonOrv* Ok() const { return Ok_; }
    BoutonOrv* Annuler() const { return Annuler_; }
    BoutonOrv* Raccrocher() const { return Raccrocher_; }
    QTimer* Timer1() { return &timer_; }
    int secondes() const { return secondes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void composer(int ligne);
    void resultat(int index);
    void basculerDuree();
    void raccrocher();
    void enregistreurSon();
    void tic();

    QLabel* Nom_ = nullptr;
    QLabel* Resume_[2] = {};
    QLabel* NumTel_[3] = {};
    QLabel* Label1_[3] = {};
    QLabel* Label5_[9] = {};
    QLabel* Duree_ = nullptr;
    QLabel* Parametres_ = nullptr;
    QLabel* Image2_ = nullptr;
    QPlainTextEdit* TexteSaisi_ = nullptr;
    BoutonOrv* Ok_ = nullptr;
    BoutonOrv* Annuler_ = nullptr;
    BoutonOrv* Raccrocher_ = nullptr;
    QTimer timer_;
    bool timerActif_ = true;  // false for good after a hang-up
    int secondes_ = -1;       // -1: the count never started (Duree empty)
    qint32 numSoc_ = 0;       // 0: the company screen's
    QString standard_;        // the company's telephone
};

FormAppelTel* formAppelTel();
// The window in front for a call to a person of company `numSoc` (0: the company screen's).
FormAppelTel* ouvrirFormAppelTel(qint32 numSoc = 0);

}
