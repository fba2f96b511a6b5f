#pragma once
#include <QList>
#include <QString>
#include <functional>

// The program's message box, as logic sees it. Logic calls AfficherMessage; the window
// layer installs the handler that shows the real box. Without a window layer (tests,
// windowless runs before the window layer is up), and in a run nobody sits before
// (ProgramState::SansFenetre), the text goes to the standard error and the box answers as if
// closed without a button.
namespace orv {

// Answers of the box.
enum ReponseMessage : int {
    ReponseOk = 1,       // "Ok" of code 3
    ReponseAnnuler = 2,  // "Annuler", or a box closed without a button
    ReponseOui = 6,
    ReponseNon = 7,      // "Non", and "OK" of code 1
};

// The question of a window closed with changes not yet saved (buttons code 4: "Oui" saves,
// "Non" leaves them, the box closed keeps the window).
inline const QString QuestionEnregistrerModifications = QStringLiteral("Souhaitez-vous enregistrer les modifications ?");

using MessageHandler = std::function<int(const QString& texte, int boutons)>;

// Installs the handler (an empty one restores the default). Returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

// Shows `texte` with the buttons of `boutons` (0 counts as 1) and returns the answer.
int AfficherMessage(const QString& texte, int boutons = 0);

// The box nobody sees: the text to the standard error, the answer of a box closed without
// a button ("Non" to a question). What a run without a window layer, or with nobody before
// the screen, gets.
int MessageSansFenetre(const QString& texte, int boutons);

// What the box shows for a text and a buttons code. The window applies it; tests read it.
struct MessageBoxLayout {
    bool oui = false;       // "Oui" (6)
    bool non = false;       // "Non" (7)
    bool nonIsOk = false;   // code 1: the "Non" button is captioned "OK" (still 7)
    bool annuler = false;   // "Annuler" (2)
    bool ok = false;        // "Ok" (1), code 3 only
    bool question = false;  // the text holds "?"
    bool warning = false;   // the text holds "!"
    bool information = false;  // code 1
    int extraLines = 0;     // lines beyond the fourth; the box grows 350 twips for each
};
MessageBoxLayout messageBoxLayout(const QString& texte, int boutons);

// Records the boxes shown while it lives and answers them with `answer` (tests).
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = ReponseNon);
    ~MessageRecorder();
    struct Shown {
        QString texte;
        int boutons;
    };
    QList<Shown> shown;
    int answer;

private:
    MessageHandler previous_;
};

}
