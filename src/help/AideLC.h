#pragma once
#include <QLabel>
#include <QUrl>
#include <QWidget>

class QWebEngineView;
class QFrame;

// The help viewer's one window AideLC: the offline manual in a browser view under a banner,
// with a back and a forward arrow. It reads no setting and takes no argument; the manual is
// the file aideorv5.mht beside the viewer.
class AideLC : public QWidget {
    Q_OBJECT
public:
    explicit AideLC(QWidget* parent = nullptr);

    // The load sequence: place and size, the blank page, the window shown, then the manual.
    void charger();

    // The manual beside the viewer: <folder of the program>/aideorv5.mht.
    static QString cheminManuel();
    // Tests show another manual.
    void setManuel(const QString& chemin) { manuel_ = chemin; }

    QWebEngineView* webBrowser1() const { return vue_; }
    QLabel* image1() const { return image1_; }  // the banner
    QLabel* image2() const { return image2_; }  // back
    QLabel* image3() const { return image3_; }  // forward
    QLabel* label3() const { return label3_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void disposer();

    QString manuel_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* image1_;
    QLabel* image2_;
    QLabel* image3_;
    QFrame* line1_;
    QLabel* label3_;
    QWebEngineView* vue_;
};

// Twips (1/1440 inch) to pixels on the primary screen.
int twipsEnPixels(double twips);
