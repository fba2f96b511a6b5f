/*
 * Carries one mail request from a text file to the sender. executerEnvoi loads the file,
 * lireDemandeEnvoi turns its text into a message, and envoyerMessage sends it. The outcome goes to
 * a second file, written only after removal of the request has been attempted.
 */
#include "shell/ModeEnvoi.h"

#include <QDir>
#include <QFile>

#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"

namespace orv {

QString fichierMessageAEnvoyer()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("MessageAEnvoyer.txt"));
}

QString fichierMessageEnvoye()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("MessageEnvoye.txt"));
}

std::optional<DemandeEnvoi> lireDemandeEnvoi(const QString& texte)
{
    // Field order is sender, recipients, subject, attachment, HTML body. Anything after the fifth
    // field is ignored, so a semicolon inside the body has to travel as "$pv$": "a$pv$b" becomes
    // "a;b".
    const QStringList champs = texte.split(QLatin1Char(';'));
    if (champs.size() < 5)
        return std::nullopt;
    DemandeEnvoi d;
    d.message.emetteur = champs[0];
    d.message.destinataires = champs[1];
    d.message.sujet = champs[2];
    d.message.corpsHtml = QString(champs[4]).replace(QStringLiteral("$pv$"), QStringLiteral(";"));
    d.message.corpsTexte = HtmlVersTexte(d.message.corpsHtml);
    const QString piece = champs[3];
    if (!piece.isEmpty()) {
        const bool simple = !piece.contains(QLatin1Char('/')) && !piece.contains(QLatin1Char('\\'))
                            && piece != QLatin1String(".") && piece != QLatin1String("..");
        if (simple)
            d.message.pieceJointe = QDir(platform::privateTempFolder()).filePath(piece);
        else
            d.pieceJointeRefusee = true;
    }
    return d;
}

void executerEnvoi()
{
    const QString demande = fichierMessageAEnvoyer();
    const bool existe = QFile::exists(demande);
    const std::optional<DemandeEnvoi> d =
        existe ? lireDemandeEnvoi(LireFichier(demande)) : std::nullopt;
    QString resultat;
    if (d) {
        // Raw: an empty mode reads 0 here, not the key's default.
        if (state().settingInt(keys::TypeEnvoi) == 1)
            state().setSetting(keys::EnvoiDirectMAPI, QStringLiteral("1"));
        // A refused attachment skips the sender altogether and reports "False".
        const bool ok = !d->pieceJointeRefusee && envoyerMessage(d->message);
        resultat = ok ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (existe)
        QFile::remove(demande);
    // The text is still empty when the request was absent or too short, which keeps that case
    // distinct from "False".
    EcrireFichier(fichierMessageEnvoye(), resultat, 0);
}

}
