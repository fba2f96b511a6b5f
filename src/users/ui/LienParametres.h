#pragma once
#include <QLabel>
#include <QMouseEvent>

namespace orv {

// A link of the settings pages: an underlined blue caption that acts on a left click.
class LienParametres : public QLabel {
    Q_OBJECT
public:
    explicit LienParametres(const QString& texte, QWidget* parent = nullptr) : QLabel(texte, parent)
    {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setCouleur(QColor(0, 70, 160));
    }
    // The caption's colour (the database page greys the link of the base in use). A disabled
    // link, whose operation is not there, is drawn grey whatever its colour.
    void setCouleur(const QColor& c)
    {
        setStyleSheet(QStringLiteral("QLabel { color: rgb(%1, %2, %3); } QLabel:disabled { color: rgb(170, 170, 170); }")
                          .arg(c.red())
                          .arg(c.green())
                          .arg(c.blue()));
    }

signals:
    void clique();

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QLabel::changeEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clique();
        QLabel::mouseReleaseEvent(e);
    }
};

}
