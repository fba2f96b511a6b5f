/*
 * Settles which base the mail engine works on, how that base stores files, and where raw messages
 * lie under the data folder; the base is looked up again at each call, so a change made by
 * setBaseCourrier takes effect at once.
 */
#include "mail/MailBase.h"

#include <QDir>

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "shell/SuiviProcessus.h"

namespace orv::mail {

namespace {
Database& injected()
{
    // Never destroyed: see BaseCommune().
    static Database* base = new Database;
    return *base;
}
}

Database baseCourrier()
{
    if (!injected().isNull())
        return injected();
    return OuvrirBase();
}

void setBaseCourrier(const Database& base) { injected() = base; }

bool modeMySql(const Database& base) { return !base.isNull() && base.isMySql(); }

bool fichiersEnBase(const Database& base)
{
    // Both must hold: a setting that names MySQL counts for nothing while the base is not a
    // server.
    return modeMySql(base)
        && readSetting(keys::ODBCcheminPJ).contains(QLatin1String("(MySQL)"));
}

QString dossierEmails() { return QDir(state().Chemin).filePath(QStringLiteral("PJ/Emails")); }

QString cheminEml(qint64 num)
{
    // Row 42 gives EMail42.eml.
    return QDir(dossierEmails()).filePath(QStringLiteral("EMail%1.eml").arg(num));
}

bool runAuto() { return state().isAuto(); }
bool runInteractif() { return state().isInteractive(); }

void suiviHeure(const QString& texte)
{
    EcrireFichier(fichierSuiviProcessus(), longTimeText(Clock::time()) + texte, 1);
}

}
