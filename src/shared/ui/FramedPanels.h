#pragma once
#include <QLabel>
#include <QWidget>

// The panels that group the controls of the screens: a framed panel with a header band
// (NouveauCadre), a framed panel with a title (CadreBleu) and a white rounded panel with a
// soft shadow (CadreBlanc). A host places its controls as children of the first two (they
// lie in front of the decoration) and over the third (which takes no mouse input). Each
// panel lays out its decoration whenever its size changes.
namespace orv {

// A plain rectangle: a fill and a one-pixel border (the frames of the panels).
class FrameRect : public QWidget {
public:
    FrameRect(const QColor& fill, const QColor& border, QWidget* parent);
    QColor fill;
    QColor border;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class NouveauCadre : public QWidget {
    Q_OBJECT
public:
    explicit NouveauCadre(QWidget* parent = nullptr);

    QWidget* cadre() const { return cadre_; }
    QLabel* entete() const { return entete_; }
    QLabel* imageFond() const { return imageFond_; }
    QWidget* line1() const { return line1_; }
    // Height of the body picture in twips as last laid out.
    double imageFondHeightTwips() const { return imageFondHeight_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FrameRect* cadre_;
    QLabel* imageFond_;
    QLabel* entete_;
    QWidget* line1_;
    double imageFondHeight_ = 0;
};

class CadreBleu : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    explicit CadreBleu(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QLabel* libelle() const { return libelle_; }
    QLabel* imageFond() const { return imageFond_; }
    QLabel* image1() const { return image1_; }
    QWidget* cadre1() const { return cadre1_; }

signals:
    // Raised from the background picture only; X and Y in twips from its top-left corner.
    void MouseMove(short button, short shift, float x, float y);
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameRect* cadre1_;
    QLabel* imageFond_;
    QLabel* libelle_;
    QLabel* image1_;
};

class CadreBlanc : public QWidget {
    Q_OBJECT
public:
    explicit CadreBlanc(QWidget* parent = nullptr);
    // The eight pictures by name: "Image1" to "Image8".
    QLabel* piece(int number) const { return pieces_[number - 1]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* pieces_[8];
};

}
