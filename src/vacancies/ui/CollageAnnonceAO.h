#pragma once
#include <QObject>
#include <functional>

#include "vacancies/AnalyseAnnonce.h"

class QFrame;
class QLabel;
class QTimer;

namespace orv {

class FormAO;

// The advertisement side of the vacancy card: the paste prompt `Frame2` over the text box
// `TexteOriginal` ("Cliquer ici pour coller" puts the clipboard's text there), and the 100 ms
// timer `Timer1` that runs the analyser ten ticks after the text last changed, writing what
// it found into the card's empty fields. Showing a stored vacancy counts its text as analysed.
class CollageAnnonceAO : public QObject {
    Q_OBJECT
public:
    // `termes` gives the card's skills vocabulary at each analysis.
    CollageAnnonceAO(FormAO* carte, std::function<QString()> termes);

    // The card shows a stored vacancy: its text starts no analysis.
    void affichee();

    void Label3_Click();
    // One tick of the timer (the timer calls it every 100 ms).
    void Timer1_Timer();

    QFrame* Frame2() const { return frame2_; }
    QLabel* Label3() const { return label3_; }
    QTimer* Timer1() const { return timer_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void placerCadre();
    void analyser();

    FormAO* carte_;
    std::function<QString()> termes_;
    QFrame* frame2_ = nullptr;
    QLabel* label3_ = nullptr;
    QTimer* timer_ = nullptr;
    AttenteAnalyse attente_;
};

}
