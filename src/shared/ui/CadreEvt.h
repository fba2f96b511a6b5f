#pragma once
#include <QLabel>
#include <QWidget>

#include "shared/ui/ControlSupport.h"

// The box that shows one event in the calendar views: a text over a pale background,
// framed in the text's colour. A one-letter colour code gives the background and text
// colours. The mouse reaching the text or the background is passed on to the host with the
// child's own coordinates, so the views can drag and open events.
namespace orv {

class CadreEvt : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(qint32 Data READ data WRITE setData)
    Q_PROPERTY(QString BackColor READ storedBackColor WRITE setBackColor)

public:
    explicit CadreEvt(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    qint32 data() const { return data_; }
    void setData(qint32 data) { data_ = data; }

    // "R", "V", "B" or "J" (any case) colour the box; any other code leaves the colours and
    // sets the frame to the current text colour.
    void setBackColor(const QString& code);
    QString storedBackColor() const { return backColor_; }
    // The colours of a newly made box (grey background, dark grey text and frame), for a
    // box that is used again for another event.
    void restoreDesignColours();

    ui::pictures::EventPicture background() const { return background_; }
    QColor textColour() const { return textColour_; }
    QColor frameColour() const;
    QLabel* label1() const { return label1_; }
    QLabel* imagefond() const { return imagefond_; }

signals:
    // Button and Shift as mouse codes (1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt);
    // X and Y in twips from the top-left corner of the child that the mouse reached.
    void MouseMove(short button, short shift, float x, float y);
    void MouseDown(short button, short shift, float x, float y);
    void MouseUp(short button, short shift, float x, float y);
    void DblClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTextColour(const QColor& colour);
    void setBackground(ui::pictures::EventPicture picture);

    QLabel* label1_;
    QLabel* imagefond_;
    QString backColor_;
    qint32 data_ = 0;
    ui::pictures::EventPicture background_ = ui::pictures::EventPicture::Grey;
    QColor textColour_;
    QColor frameColour_;
};

}
