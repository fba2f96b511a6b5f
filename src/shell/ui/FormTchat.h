#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "shell/Tchat.h"

// The chat window FormTchat, "Orvelle - Dialogue entre utilisateurs locaux": the users of
// the base ("Tous" first), what is known of the chosen one, the exchange text refreshed every
// two seconds from the shared notice file, and the message box (Enter sends). The logic is
// Tchat's; this window only shows it.
namespace orv {

class FormTchat : public QWidget {
    Q_OBJECT
public:
    explicit FormTchat(QWidget* parent = nullptr);
    ~FormTchat() override;

    // Brings the window forward, loading it when needed (the footer and the registry call it).
    static FormTchat* amenerDevant();
    static FormTchat* instance();

    Tchat& tchat() { return *tchat_; }
    QListWidget* listeUtilisateurs() const { return liste_; }
    QPlainTextEdit* log() const { return log_; }
    QLineEdit* messageInstantane() const { return message_; }
    QLabel* vousEcrivez() const { return vousEcrivez_; }
    QLabel* profil() const { return profil_; }
    QLabel* ordinateur() const { return ordinateur_; }
    QLabel* derniereAction() const { return derniereAction_; }

    // One refresh (the Rafraichissement timer).
    void rafraichir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void remplirUtilisateurs();
    void choisir(QListWidgetItem* item);
    void envoyer();
    void montrerEchanges();
    void clignoter();

    std::unique_ptr<Tchat> tchat_;
    QListWidget* liste_;
    QLabel* nomUtilisateur_;
    QLabel* ordinateur_;
    QLabel* profil_;
    QLabel* derniereAction_;
    QLabel* image2_;
    QLabel* vousEcrivez_;
    QPlainTextEdit* log_;
    QLineEdit* message_;
    QTimer rafraichissement_;
    QTimer clignotement_;
    int pas_ = 0;
};

// Registers "FormTchat" in the window registry; the footer opens it from there.
void installFormTchat();

}
