#pragma once
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "shell/TableauAccueil.h"

namespace orv::platform {
class HtmlView;
}

// The home page FormAccueil: a borderless page laid over the main window's work area that
// shows either the user's small dashboard (today's actions, the new candidates, the weather
// of the activity trend, the tip of the day) or a page of the offline guide of the program
// folder, whose links open windows of the program. Its counts and choices come from
// TableauAccueil; this window lays them out, follows the main window and fades in and out.
namespace orv {

class BoutonOrv;

class FormAccueil : public QWidget {
    Q_OBJECT
public:
    explicit FormAccueil(QWidget* principale = nullptr);
    ~FormAccueil() override;

    // Brings the page to the front, loading it when it is not loaded.
    static FormAccueil* amenerDevant();
    // Unloads the page (fading out on the console), then brings the main window forward.
    static void decharger();
    static FormAccueil* instance();
    // Used as a help viewer: the page forward, Frame1 shown, the guide at `pageEtAncre`
    // ("Guide.html#rG").
    static void afficherGuide(const QString& pageEtAncre);

    // Chooses and places the background pictures for the screen in front.
    void ChargeImageFond();

    QLabel* label1(int i) const { return label1_[i]; }
    QLabel* adresseBase() const { return adresseBase_; }
    QLabel* label2() const { return label2_; }
    QLabel* label5() const { return label5_; }
    QLabel* label6() const { return label6_; }
    QLabel* astuce() const { return astuce_; }
    QLabel* imageMeteo() const { return imageMeteo_; }
    QFrame* frame1() const { return frame1_; }
    BoutonOrv* fermer() const { return fermer_; }
    // The guide's browser, null until a guide page was shown.
    platform::HtmlView* navigateur() const { return navigateur_; }
    bool navigateurVisible() const;
    const accueil::Choix& choix() const { return choix_; }
    int meteo() const { return meteo_; }  // the trend picture shown, 1 to 4 (0 before)

    // The tips, kept between loads.
    static accueil::Astuces& astuces();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void charger();
    void tableau();
    void montrerGuide(const QString& page, const QString& ancre);
    void lienClique(const QUrl& url);
    void OuvrirFenetreGuide(const QString& cle);
    void placer();
    void dimensionner();
    void disposer();
    void placerImages();
    void fondu(int debut, int fin, int pas);
    platform::HtmlView* creerNavigateur();

    QWidget* principale_;
    QLabel* label1_[7] = {};
    QLabel* adresseBase_;
    QLabel* image1_;
    QLabel* image2_;
    QLabel* image3_;
    QFrame* cadreBlanc_;
    QFrame* frame1_;
    QLabel* label3_;
    QLabel* imageMeteo_;
    QLabel* label5_;
    QLabel* label4_;
    QLabel* astuce_;
    QFrame* line1_;
    QLabel* label2_;
    QLabel* label6_;
    BoutonOrv* fermer_;
    platform::HtmlView* navigateur_ = nullptr;
    QTimer timer1_;
    QPixmap fond_;
    accueil::Choix choix_;
    int meteo_ = 0;
    int ecran_ = -1;
};

// Registers the page as the main window's home page.
void installFormAccueil();

// The trend pictures Meteo1 to Meteo4 of the program folder, drawn when the file is missing.
QPixmap pictureMeteo(int numero, const QString& dossierProgramme);

}
