/*
 * Does the periodic work of the main window from tick(), reaching the window, the process and the
 * other modules largely through hooks. A tick first settles the two cases that cut it short, a
 * requested end and a run with an argument. It then advances two independent counters, one for the
 * alerts and one for the background block, and last looks for the integration marker. Setting
 * Terminer in one tick makes the next one end the process. The alerts, the block and the marker
 * each run under guarded, so a failure in one leaves the others to run.
 */
#include "shell/MainTimer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>

#include "database/FilterLiteral.h"
#include "database/FormSynchronisationFields.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormMsgBoxFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysTelephonie.h"
#include "shell/FormAssistImportFields.h"
#include "shell/FormBasDePageFields.h"

namespace orv {

namespace {

// An unset hook counts as nothing to do, and an exception stops here instead of cutting the tick
// short.
void guarded(const std::function<void()>& fn)
{
    if (!fn)
        return;
    try {
        fn();
    } catch (...) {
    }
}

QString literal(const QString& s) { return filterLiteral(s); }

}

int periodeTimer(int entrees)
{
    // 3 entries give 3500 ticks and 40 are held to 32, which gives 32500; an empty list still
    // leaves 500.
    return qBound(0, entrees, 32) * 1000 + 500;
}

QString fichierIntegration()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("integrationOrv5.txt"));
}

bool integrationRecente(const QDateTime& ecrit, const QDateTime& maintenant)
{
    // Keeps "14:3" of 14:37, so 14:30 and 14:39 match while 14:39 and 14:40 do not.
    return ecrit.time().toString(QStringLiteral("hh:mm")).left(4)
           == maintenant.time().toString(QStringLiteral("hh:mm")).left(4);
}

QString filtreIntegration(const QString& utilisateur, const QString& service, bool mysql,
                          const QDate& aujourdhui)
{
    // MySQL works out the day on the server; the other base gets the program's own date as a
    // literal between # signs.
    const QString jour = mysql ? QStringLiteral("curdate()")
                               : QLatin1Char('#') + aujourdhui.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
    if (service.isEmpty())
        return QStringLiteral(" where (CV.Utilisateur = ") + literal(utilisateur)
               + QStringLiteral(" or CV.Utilisateur = 'System') and CV.DateIntegration >= ") + jour;
    // With a service, its CVs count only if their NumSoc also has an event of this user dated
    // today or later; the "System" CVs need no such event.
    return QStringLiteral(" where (CV.Utilisateur = ") + literal(service)
           + QStringLiteral(" and CV.DateIntegration >= ") + jour
           + QStringLiteral(" and CV.NumSoc in (Select NumSoc from Evenements where DateEvenement >= ")
           + jour + QStringLiteral(" and Evenements.Utilisateur = ") + literal(utilisateur)
           + QStringLiteral(")) or (CV.Utilisateur = 'System' and CV.DateIntegration >= ") + jour
           + QLatin1Char(')');
}

bool compteurProgression(const QString& texte)
{
    // Neither number may touch a letter, a digit, a "/" or a dot beyond the pair: that is a
    // path, a date or a file name.
    static const QRegularExpression compteur(QStringLiteral("(?<![\\w/.])\\d+ ?/ ?\\d+(?![\\w/.])"),
                                                    QRegularExpression::UseUnicodePropertiesOption);
    // In "15/12/2026" the pair 15/12 is refused for the "/" after it, the shorter 15/1 for the
    // digit after it, and 12/2026 for the "/" before it.
    return texte.contains(u'/') && texte.contains(compteur);
}

MainTimer::MainTimer(Hooks hooks) : hooks_(std::move(hooks)) {}

void MainTimer::tick()
{
    ProgramState& st = state();
    // Tested before Commande, so that a run with an argument also ends once Terminer is set.
    if (st.Terminer) {
        guarded(hooks_.hideMainWindow);
        guarded(hooks_.endProcess);
        return;
    }
    if (!st.Commande.isEmpty()) {
        guarded(hooks_.hideMainWindow);
        return;
    }
    if (++compteurAlertes_ >= kTicksAlertes) {
        // Reset before the call, so a check that throws waits another 30 ticks like the rest.
        compteurAlertes_ = 0;
        guarded([&] { alertes(); });
    }
    const int entrees = int(st.field(fields::Principale::ListeUtilisateurs).toStringList().size());
    if (compteur_ > periodeTimer(entrees)) {
        compteur_ = 0;
        guarded([&] { blocPeriodique(entrees); });
    } else {
        ++compteur_;
        if (readSetting(keys::PresentationNumero))
            guarded(hooks_.lireAppelEntrant);
        // A copy whose footer never came up ends; but not while a message box waits for an
        // answer, which would end a start still asking its question.
        if (compteur_ % 15 == 0 && !FormVisible(fields::FormAssistImport::Window)
            && !FormVisible(fields::FormBasDePage::Window)
            && !FormVisible(fields::FormSynchronisation::Window)
            && !FormVisible(fields::FormMsgBox::Window)) {
            // Reached at counts 15, 30, 45 and so on, which gives the footer fifteen ticks to
            // appear. The process itself ends on the next tick, through the Terminer test at the
            // top.
            guarded(hooks_.closeMessageBox);
            st.Terminer = true;
        }
    }
    guarded([&] { marqueurIntegration(); });
}

bool MainTimer::terminerSansAttendre()
{
    const ProgramState& st = state();
    if (st.Commande.isEmpty() || !st.Terminer)
        return false;
    guarded(hooks_.hideMainWindow);
    guarded(hooks_.endProcess);
    return true;
}

// The counter is back at 0 before this runs, so a block given up here waits a whole new period.
void MainTimer::blocPeriodique(int entrees)
{
    ProgramState& st = state();
    if (FormVisible(fields::FormAssistImport::Window) || !FormVisible(fields::FormBasDePage::Window)
        || FormVisible(fields::FormSynchronisation::Window))
        return;
    if (compteurProgression(st.fieldText(fields::FormBasDePage::InfoSysteme)))
        return;
    const int copies = hooks_.runningCopies ? hooks_.runningCopies() : 0;
    // With 4 entries a copy starts while fewer than 7 are running. Without a runningCopies hook
    // the count is 0 and this limit holds nothing back.
    if (copies < entrees + 3 && hooks_.startAutoCopy) {
        AfficherInfo(QStringLiteral("Exécution des processus"));
        // Guarded on its own, so that the status text is cleared below even when the start throws.
        guarded([&] { hooks_.startAutoCopy(); });
        AfficherInfo(QString());
    }
}

void MainTimer::alertes()
{
    const ProgramState& st = state();
    // The import assistant left open behind the main window holds nothing back; a pass it
    // runs does.
    if (st.field(fields::FormAssistImport::EnCours).toBool() || !FormVisible(fields::FormBasDePage::Window)
        || FormVisible(fields::FormSynchronisation::Window))
        return;
    if (compteurProgression(st.fieldText(fields::FormBasDePage::InfoSysteme)))
        return;
    const bool local = hooks_.dataFolderLocal ? hooks_.dataFolderLocal(st.Chemin)
                                              : platform::isLocalFilesystem(st.Chemin);
    if (local)
        guarded(hooks_.verifierAlertes);
}

void MainTimer::marqueurIntegration()
{
    const QString marqueur = fichierIntegration();
    const QFileInfo fi(marqueur);
    if (!fi.exists())
        return;
    const bool recent = integrationRecente(fi.lastModified(), Clock::now());
    // Removed whether recent or not, after its time has been read: one marker brings at most one
    // refresh, and a refresh that throws is not tried again on the next tick.
    QFile::remove(marqueur);
    if (!recent)
        return;
    ProgramState& st = state();
    const QString filtre = filtreIntegration(st.Utilisateur, st.MonService, EstMySQL(), Clock::today());
    ViderCacheCV();
    if (hooks_.refreshCandidates)
        hooks_.refreshCandidates(filtre);
}

}
