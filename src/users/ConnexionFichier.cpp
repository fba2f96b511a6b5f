#include "users/ConnexionFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "shared/Files.h"
#include "shared/Helpers.h"

namespace orv {

namespace {

// Whether a password of the text would reach the file in clear: the password item of the
// layout, or any "PWD=" item of a text too short for the layout.
bool holdsClearPassword(const QString& text)
{
    MySqlConnectionText c;
    if (parseConnectionText(text, &c) && !c.password.isEmpty() && !estSecretProtege(c.password))
        return true;
    for (const QString& item : text.split(QLatin1Char(';'))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0 || item.left(eq).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) != 0)
            continue;
        const QString value = item.mid(eq + 1);
        if (!value.isEmpty() && !estSecretProtege(value))
            return true;
    }
    return false;
}

}

bool EcrireConnexionODBC(const QString& connectionText, SecretScope scope)
{
    const QString protege = connexionAvecMotDePasseProtege(connectionText, scope);
    // A key that cannot be read or made leaves the password empty: keep the old file then
    // rather than write a connection that can no longer log in.
    MySqlConnectionText before, after;
    if (parseConnectionText(connectionText, &before) && !before.password.isEmpty()
        && (!parseConnectionText(protege, &after) || after.password.isEmpty()))
        return false;
    if (holdsClearPassword(protege))
        return false;
    const QString path = connexionOdbcFilePath();
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return EcrireFichier(path, Brouiller(protege), 2);
}

}
