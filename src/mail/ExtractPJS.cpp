/*
 * Files one message's attachments with a company through whichever store the base uses: a single
 * INSERT ... SELECT when files are rows, else the .eml is parsed and written to the company
 * folder, first in one go and, if that fails, attachment by attachment with a cleaned name as the
 * last resort.
 */
#include "mail/ExtractPJS.h"

#include <QDir>
#include <QFileInfo>

#include "mail/MailBase.h"
#include "platform/MimeMessage.h"
#include "shared/Clock.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"

namespace orv {

void ExtractPJS(qint64 numSoc, qint64 numMsg, Database& base)
{
    const QString label = QStringLiteral("MAJbaseCourrier");
    if (mail::fichiersEnBase(base)) {
        if (!base.execute(QStringLiteral("INSERT INTO Documents(NumSoc, DateCreation, NomDocument, Contenu, "
                                         "Utilisateur) SELECT ?, ?, NomDocument, Contenu, 'Systeme' FROM "
                                         "PjMails WHERE NumMsg = ? And NomDocument NOT LIKE '%.eml'"),
                          {numSoc, Clock::now(), numMsg}, StatementForm::MySql))
            JournaliserErreur(QStringLiteral("MajBaseCourrier"), base.lastError().number,
                              base.lastError().description);
        // The two stores never mix: a refused INSERT is logged and the .eml is not tried in its
        // place.
        return;
    }
    const QString eml = mail::cheminEml(numMsg);
    if (!QFileInfo::exists(eml))
        return;
    platform::MimeMessage m;
    if (!m.loadFile(eml)) {
        JournaliserErreur(label, 0, m.lastError());
        return;
    }
    const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/S%1").arg(numSoc));
    QDir().mkpath(dossier);
    if (m.saveAllAttachments(dossier))
        return;
    JournaliserErreur(label, 0, m.lastError());
    for (int i = 0; i < m.attachmentCount(); ++i) {
        if (!m.saveAttachment(i, dossier).isEmpty())
            continue;
        // Reached only for an attachment that its own name could not save. The || chain rewrites
        // the .eml only after the file was saved under the new name.
        const QString propre = FiltrerCaracteres(m.attachmentName(i)).trimmed();
        // The stored message then carries the name the company folder shows.
        if (!m.setAttachmentName(i, propre) || m.saveAttachment(i, dossier).isEmpty() || !m.saveFile(eml))
            JournaliserErreur(label, 0, m.lastError());
    }
}

}
