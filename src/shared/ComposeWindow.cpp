/*
 * Holds the one compose window table, registers its functions by name and provides the attachment
 * folder.
 */
#include "shared/ComposeWindow.h"

#include "shared/Seams.h"

#include "platform/Paths.h"

#include <QDir>

namespace orv {

ComposeWindow& composeWindow()
{
    static ComposeWindow c;
    return c;
}

QString dossierPjMail()
{
    const QString d = platform::privateTempFolder() + QStringLiteral("/PjMail");
    // mkpath also succeeds on an existing folder, so each call can bring back one deleted
    // meanwhile.
    QDir().mkpath(d);
    return d;
}

void ComposeWindow::seams(SeamList& l) const
{
    // NoCleanPj is left out: it is a flag, not an installed function.
    l.add("ouvrir", ouvrir);
    l.add("AfficherModele", AfficherModele);
    l.add("SetEditorHtml", SetEditorHtml);
    l.add("AfficherRepondre", AfficherRepondre);
    l.add("CleanPjMail", CleanPjMail);
    l.add("SendMailto", SendMailto);
    l.add("isLoaded", isLoaded);
    l.add("editerCorpsCampagne", editerCorpsCampagne);
}

namespace {
const bool seamsComposeWindow = registerSeams("composeWindow", [](SeamList& l) { composeWindow().seams(l); });
}

}
