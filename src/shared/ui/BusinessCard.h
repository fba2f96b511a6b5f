#pragma once
#include <QLabel>
#include <QWidget>

// The business card: a pale blue card picture with a name on it. Its height follows its
// width (the card's proportions) and the name's font grows with the card.
namespace orv {

class UCVcard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    explicit UCVcard(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QLabel* imageVCard() const { return image_; }
    QLabel* nom() const { return nom_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* image_;
    QLabel* nom_;
    bool layingOut_ = false;
};

// Font size of the name for a card of that height in twips: height / 145, halves to even.
int businessCardFontSize(double heightTwips);

}
