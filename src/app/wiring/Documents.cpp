/*
 * Lends the document module's functions to the text control and to the region labelling, and
 * registers a start step that records whether Word is installed.
 */
#include "app/Composition.h"

#include "documents/LectureDoc.h"
#include "documents/LectureWord.h"
#include "documents/Pays.h"
#include "documents/Word97.h"
#include "platform/TextControl.h"
#include "shared/CandidateInfo.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shell/CommandModes.h"

namespace orv {

void wireDocuments()
{
    // Word 97 documents open in the word-processing control as their text.
    installSeam(platform::TextControl::setWord97Reader, [](const QByteArray& data) {
        // Data that gives no Word 97 text returns a null QString. Otherwise the converted text has
        // each CR LF pair reduced to a single line feed.
        const std::optional<QString> raw = word97RawText(data);
        return raw ? docTextFromWord97(*raw).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
    });
    installSeam(setRegionLabeler, [](const QString& cp, const QString& pays) { return LibelleRegion(cp, pays); });
    // The test runs with the interactive steps, not during the wiring, and its answer is kept in
    // the program state as 1 or 0.
    registerCommandStep(ModeCommande::Interactif, 0, QStringLiteral("vIsWordInstalled"), [] {
        state().setField(fields::Principale::vIsWordInstalled, EstWordInstalle() ? 1 : 0);
    });
}

}
