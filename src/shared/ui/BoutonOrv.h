#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "shared/ui/ControlSupport.h"

// The program's image button: a blue bar with rounded caps and a centred caption. It lights
// up orange under the pointer and fades back to blue in three steps, shows its caption in
// rust under an hourglass while its command runs, and takes an icon look (a symbol, taller)
// when its caption is a single symbol character. Disabled, it turns grey with a grey caption.
namespace orv {

class BoutonOrv : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Libelle READ libelle WRITE setLibelle)

public:
    explicit BoutonOrv(QWidget* parent = nullptr);
    explicit BoutonOrv(const QString& libelle, QWidget* parent = nullptr);

    QString libelle() const { return libelle_; }
    void setLibelle(const QString& libelle);

    using Look = ui::pictures::ButtonState;
    Look look() const { return look_; }
    // A single character outside "NS<>+-": 615 twips high, the caption as a symbol.
    bool iconLook() const { return iconLook_; }
    // Top of the caption in twips: 45 at rest, 60 while pressed, 90 in the icon look.
    int captionTopTwips() const { return captionTop_; }
    // True while the Click handler runs.
    bool busy() const { return busy_; }

    QLabel* caption() const { return label1_; }
    QLabel* busyCaption() const { return label3_; }
    QTimer* fadeTimer() { return &timer_; }

    QSize sizeHint() const override;

    // One step of the fade back to rest (the timer's tick): fade 2 to rest, fade 1 to fade 2,
    // hover to fade 1.
    void fadeStep();

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void survoler();
    void presser();
    void layoutChildren();
    void setLook(Look look);
    void showPictures();
    void release();

    QString libelle_;
    QLabel* image1_;
    QLabel* image2_;
    QLabel* image3_;
    QLabel* label1_;
    QLabel* label3_;
    QTimer timer_;
    Look look_ = Look::Rest;
    int captionTop_ = 45;
    bool iconLook_ = false;
    bool busy_ = false;
    bool layingOut_ = false;
};

// The symbol that stands for a caption character in the icon look when the "Webdings" font
// is not installed (the usual case here): the triangles, media keys, window keys, tick,
// cross and information sign of that font's codes; other characters stand for themselves.
QString iconGlyph(QChar c);

}
