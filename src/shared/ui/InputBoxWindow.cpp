/*
 * Shows the modal input box and registers it as handler through installSeam.
 */
#include "shared/ui/InputBoxWindow.h"

#include <QApplication>
#include <QInputDialog>

#include "shared/InputBox.h"
#include "shared/Seams.h"

namespace orv {

namespace {
QString showInputBox(const QString& question, const QString& defaut)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Orvelle"));
    box.setLabelText(question);
    box.setTextValue(defaut);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Annuler"));
    // Cancelling gives a null text, which isEmpty() cannot tell from an accepted empty entry.
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}
}

void installInputBoxWindow() { installSeam(setInputBoxHandler, showInputBox); }

}
