#include "shared/ui/WindowHelpers.h"

#include "shared/TextForms.h"

#include <QApplication>
#include <QWidget>

namespace orv {

int CompterFenetres(const QString& titre)
{
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        if (!title.isEmpty() && title == titre)
            ++count;
    }
    return count;
}

bool FenetreOuverte(const QString& texte)
{
    const QString wanted = NormaliserMajuscules(texte);
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        if (title.isEmpty())
            continue;
        if (NormaliserMajuscules(title).contains(wanted))
            return true;
    }
    return false;
}

void FixerOpacite(QWidget* fenetre, int opacite)
{
    if (!fenetre || opacite <= 0)
        return;
    fenetre->setWindowOpacity(qMin(opacite, 255) / 255.0);
}

void TraduireFormulaire(QWidget*) {}

}
