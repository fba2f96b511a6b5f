/*
 * Lays the business-card picture behind a box's contents and refits it to the box whenever the box
 * is resized or shown.
 */
#include "vacancies/ui/ImageVCardAO.h"

#include "shared/ui/ControlSupport.h"

#include <QEvent>
#include <QLabel>

namespace orv {

namespace {

// Keeps the picture over the box's inner area.
class SuiviImageVCardAO : public QObject {
public:
    // Child of the label, itself the box's child, so Qt deletes the filter with them.
    SuiviImageVCardAO(QWidget* boite, QLabel* image) : QObject(image), boite_(boite), image_(image) { placer(); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == boite_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            placer();
        return QObject::eventFilter(o, e);
    }
    void placer()
    {
        // A 2-pixel margin on each side: a 100 by 50 contents area gives a 96 by 46 picture.
        image_->setGeometry(boite_->contentsRect().adjusted(2, 2, -2, -2));
        image_->lower();
    }

private:
    QWidget* boite_;
    QLabel* image_;
};

}

QLabel* poserImageVCardAO(QWidget* boite)
{
    if (!boite)
        return nullptr;
    auto* image = new QLabel(boite);
    image->setObjectName(QStringLiteral("ImageVCard"));
    image->setScaledContents(true);
    image->setPixmap(ui::pictures::businessCard());
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    boite->installEventFilter(new SuiviImageVCardAO(boite, image));
    return image;
}

}
