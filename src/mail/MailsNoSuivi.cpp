/*
 * Keeps the no-follow-up list in two program state fields, one whole and one cut into lines, which
 * the two readers return without touching the file again.
 */
#include "mail/MailsNoSuivi.h"

#include <QDir>
#include <QFileInfo>

#include "shared/Files.h"
#include "shared/ProgramState.h"

namespace orv {

void LoadMailsNoSuivi()
{
    if (state().Chemin.isEmpty())
        return;
    const QString fichier = QDir(state().Chemin).filePath(QStringLiteral("PJ/MailsNoSuivi.txt"));
    if (!QFileInfo::exists(fichier)) {
        QDir().mkpath(QFileInfo(fichier).absolutePath());
        EcrireFichier(fichier, QString(), 0);
    }
    const QString texte = LireFichier(fichier);
    state().setField(champ_messagerie::MailsNoSuivi, texte);
    // An empty text still splits into one empty line, so the list is not empty then.
    state().setField(champ_messagerie::TTMns, texte.split(QStringLiteral("\r\n")));
}

QString mailsNoSuivi() { return state().fieldText(champ_messagerie::MailsNoSuivi); }

QStringList ttMns() { return state().field(champ_messagerie::TTMns).toStringList(); }

}
