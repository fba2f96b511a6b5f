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
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setStyleSheet(QStringLiteral("color: rgb(0, 70, 160);"));
    }
    // The caption's colour (the database page greys the link of the base in use).
    void setCouleur(const QColor& c)
    {
        setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue()));
    }

signals:
    void clique();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clique();
        QLabel::mouseReleaseEvent(e);
    }
};

}
