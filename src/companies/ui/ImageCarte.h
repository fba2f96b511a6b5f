#pragma once
#include <QPixmap>
#include <QWidget>

#include "companies/CarteSociete.h"

// The map picture Image2 of the companies screen: Europe or the world, drawn from the outline
// file of the program folder. On the Europe map the grid cell (x, y) of the département
// items lies under the cross placed at Left = x × 85 + 5500, Top = y × 85 + 765 twips of the
// window, the map's own top-left corner standing at 5160, 0.
namespace orv {

class ImageCarte : public QWidget {
    Q_OBJECT
public:
    explicit ImageCarte(QWidget* parent = nullptr);

    void setFond(FondCarte fond);
    FondCarte fond() const { return fond_; }
    // The picture as drawn at a size in pixels (also what the statistics map can take).
    static QPixmap dessiner(FondCarte fond, const QSize& taille, const ContoursCartes& contours);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    FondCarte fond_ = FondCarte::Europe;
    QPixmap cache_;
};

}
