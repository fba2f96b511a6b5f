/*
 * Wraps Qt's folder chooser in one call, which has no parent window and lists folders only.
 */
#include "shared/ui/FileDialogs.h"

#include <QFileDialog>

namespace orv {

QString ChoisirDossier(const QString& invite)
{
    const QString title = invite.isEmpty() ? QStringLiteral("Choisir un dossier") : invite;
    return QFileDialog::getExistingDirectory(nullptr, title, QString(), QFileDialog::ShowDirsOnly);
}

}
