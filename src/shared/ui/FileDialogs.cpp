#include "shared/ui/FileDialogs.h"

#include <QFileDialog>

namespace orv {

QString ChoisirDossier(const QString& invite)
{
    const QString title = invite.isEmpty() ? QStringLiteral("Select a folder.") : invite;
    return QFileDialog::getExistingDirectory(nullptr, title, QString(), QFileDialog::ShowDirsOnly);
}

}
