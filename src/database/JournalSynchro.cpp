/*
 * Records a save in the synchronisation journal: the workstation's mode picks the file, then a
 * line with the current time and user is appended under a lock. An empty file name ends the work
 * before a line is built.
 */
#include "database/JournalSynchro.h"

#include <QDir>

#include "platform/Cp1252.h"
#include "platform/LockedFile.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"

namespace orv {

QString fichierJournalSynchro()
{
    const ProgramState& st = state();
    QString nom;
    // Tested first, so a workstation in synchronised mode keeps to the client journal even when
    // PosteSynchro is also set.
    if (readSetting(keys::ModeSynchro))
        nom = QStringLiteral("MajClient.txt");
    else if (st.fieldOn(fields::Principale::PosteSynchro))
        nom = QStringLiteral("MajMaitre.txt");
    else
        return {};
    return QDir(st.Chemin).filePath(QStringLiteral("PJ/") + nom);
}

QString ligneJournalSynchro(const QString& table, qint32 numero, const QString& genre,
                            const QDateTime& quand, const QString& utilisateur)
{
    const QChar sep = QLatin1Char(';');
    return table + sep + QString::number(numero) + sep + genre + sep + fullDateTimeText(quand) + sep
           + utilisateur;
}

void NoterModificationSynchro(const QString& table, qint32 numero, const QString& genre)
{
    const QString fichier = fichierJournalSynchro();
    if (fichier.isEmpty())
        return;
    const QString ligne =
        ligneJournalSynchro(table, numero, genre, Clock::now(), state().Utilisateur) + QStringLiteral("\r\n");
    // With Chemin empty the path would be relative to the working directory, so that case is
    // caught before the append and told as a failure.
    if (state().Chemin.isEmpty() || !platform::appendLocked(fichier, platform::toCp1252(ligne)))
        AfficherMessage(QStringLiteral("Problème de mise à jour en écriture différée"), 0);
}

}
