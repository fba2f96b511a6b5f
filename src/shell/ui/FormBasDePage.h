#pragma once
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

// The footer of the main window: the status line InfoSysteme where long operations say what
// they do, and the notice line Log with the newest line of the shared notice file Luma.dat,
// polled every two seconds (five in fast mode). Changed lines fade from orange to white.
namespace orv {

class FormBasDePage : public QWidget {
    Q_OBJECT
public:
    explicit FormBasDePage(QWidget* parent = nullptr);
    ~FormBasDePage() override;

    // Takes the notice file of the data folder and the poll's pace of the settings; the
    // start-up calls it once the data folder and the settings are known.
    void charger();
    // AfficherInfo: the status line, repainted at once.
    void afficherInfo(const QString& texte);
    // Shows a notice written by this copy (no fade) and remembers the file's date.
    void noticeEcrite(const QString& entree);
    // One poll of the notice file (the Rafraichissement timer).
    void rafraichir();

    QLineEdit* infoSysteme() const { return info_; }
    QLineEdit* log() const { return log_; }
    QString fichier() const { return fichier_; }
    // One step of the fade of both lines (the Timer1 timer).
    void fondu();

    // The chat picture and a click on the notice line: the chat window, or in MySQL mode
    // the message that it is not offered there.
    static void ouvrirTchat(const QString& messageMySql, const QString& cle, const QString& trace);
    // Picture 2: the company screen with the day panel beside it on a wide main window
    // without the panel, else the day window on today. Picture 3: the statistics of actions
    // per company, with right 11.
    static void ouvrirAgenda();
    static void imprimerStatistiques();

    QWidget* imageBdp(int n) const { return imagesBdp_[n]; }
    // The hovered picture (1 at load).
    int imageSurvolee() const { return survolee_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    static void colorer(QLineEdit* ligne, const QColor& c);
    static QColor couleur(QLineEdit* ligne);

    QLineEdit* info_;
    QLineEdit* log_;
    QLabel* legendeInfo_;
    QLabel* emulateur_;
    void survoler(int n);

    QWidget* imagesBdp_[4] = {};  // mailbox, incoming calls, agenda, statistics
    int survolee_ = 1;
    QWidget* image5_ = nullptr;   // the chat picture
    QTimer timer1_;
    QTimer rafraichissement_;
    QString fichier_;
    QString derniereDate_;
};

// The footer in use (null before the main window makes it).
FormBasDePage* footer();

}
