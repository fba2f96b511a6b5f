#pragma once
#include <QLabel>
#include <QWidget>

#include "shared/MessageBox.h"

// The program's own message box (FormMsgBox): a small modeless tool window with a picture,
// the text and up to four image buttons. AfficherMessage waits for it while processing
// window events, so timers and other windows keep running. One box exists at a time; a
// message asked for during the wait takes over the box, and the one answer ends both waits.
namespace orv {

class BoutonOrv;

class MessageBoxWindow : public QWidget {
    Q_OBJECT
public:
    explicit MessageBoxWindow(QWidget* parent = nullptr);
    ~MessageBoxWindow() override;

    // Shows `texte` with the buttons of `boutons` (laid out from the design each time).
    void present(const QString& texte, int boutons);

    QLabel* message() const { return message_; }
    QWidget* line1() const { return line1_; }
    BoutonOrv* boutonOui() const { return oui_; }
    BoutonOrv* boutonNon() const { return non_; }
    BoutonOrv* boutonAnnuler() const { return annuler_; }
    BoutonOrv* boutonOk() const { return ok_; }
    QLabel* imageQuestion() const { return image2_; }
    QLabel* imageInfo() const { return imageInfo_; }
    QLabel* imageWarning() const { return image1_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Return (and Enter) presses the box's first button: "Oui" of a question, else its "OK".
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(int result);

    QLabel* message_;
    QWidget* line1_;
    QLabel* image2_;
    QLabel* imageInfo_;
    QLabel* image1_;
    BoutonOrv* oui_;
    BoutonOrv* non_;
    BoutonOrv* annuler_;
    BoutonOrv* ok_;
};

// Shows the box and waits for its answer: the handler that the window layer installs.
int showMessageBox(const QString& texte, int boutons);

// Installs showMessageBox as the program's message handler (the window layer calls it once
// when the application object exists).
void installMessageBoxWindow();

// The box on screen, or null (tests, and the wait itself).
MessageBoxWindow* currentMessageBox();

// The program is asked to stop (a SIGTERM from the session) and nobody will answer: the box
// on screen closes and every message, this one and later ones, answers "Annuler" at once.
// `oui` false lifts it (tests).
void abandonnerMessages(bool oui = true);

}
