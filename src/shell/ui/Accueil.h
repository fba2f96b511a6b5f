#pragma once
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "shell/VerificationVersion.h"

// The splash window Accueil: a small borderless picture in the middle of the screen, above
// the other windows, with the program's version and revision and one progress line (Info)
// that the start-up writes into. While it loads it asks the version page whether a newer
// version exists (off the window thread) and, when the user accepts, opens the updater's
// address and ends this user's copies of the program.
namespace orv {

class Accueil : public QWidget {
    Q_OBJECT
public:
    explicit Accueil(QWidget* parent = nullptr);
    ~Accueil() override;

    // Loads the splash (nothing for the background mode "Auto": null then).
    static Accueil* charger();
    static Accueil* instance();
    static void decharger();
    // The progress line, shown at once when the splash is visible.
    static void setInfo(const QString& texte);

    QLabel* info() const { return info_; }
    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    // True while the version page is being read.
    bool verificationEnCours() const { return verification_; }

    // The program's version: the application version "a.b.c" that main() sets.
    static version::Version versionProgramme();
    // What opens the updater's address (the desktop's handler unless tests set another).
    static void setOuvreurAdresse(std::function<bool(const QString&)> ouvrir);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void sequence();
    void reponse(const QString& texte);

    QPixmap image_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* label4_;
    QLabel* info_;
    bool verification_ = false;
};

// Plugs the splash into the start-up (StartupWindows::setSplashVisible and the progress line).
void installAccueil();

}
