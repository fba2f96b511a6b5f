#include "mail/LireMailsOutlook.h"

#include <QDir>
#include <QFileInfo>

#include "candidates/IntegrationEmail.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MaildirStore.h"
#include "platform/MimeMessage.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {
ChoixDossier& choix()
{
    static ChoixDossier c;
    return c;
}
}

QString racineMaildir()
{
    const QString r = state().setting(QStringLiteral("RacineMaildir"));
    return r.isEmpty() ? QDir::home().filePath(QStringLiteral("Maildir")) : r;
}

ChoixDossier setChoixDossier(ChoixDossier c)
{
    ChoixDossier avant = std::move(choix());
    choix() = std::move(c);
    return avant;
}

QList<int> positionsALire(const QList<QDate>& jours, const QDate& debut)
{
    QList<int> enPlage;
    int vieux = 0;
    for (int i = 0; i < jours.size(); ++i) {
        const QDate d = jours[i];
        if (d.isValid() && d >= debut) {
            enPlage << i;
            vieux = 0;
        } else if (!d.isValid() || d < debut.addDays(-10)) {
            if (++vieux > 25)
                break;
        }
    }
    return enPlage;
}

void LireMailsOutlook(int jours, const QString& dossier, const QString&)
{
    ProgramState& st = state();
    if (QFileInfo::exists(QDir(st.CheminInitial).filePath(QStringLiteral("NoEmails.txt"))))
        return;
    st.setField(QStringLiteral("AdresseCompteOutlook"), QString());
    platform::MaildirStore store(racineMaildir());
    if (!store.exists()) {
        // No mail-client store on this workstation.
        const QString message = QStringLiteral("Erreur GET objet : 429");
        if (mail::runAuto()) {
            AjouterSuiviProcessus(QStringLiteral(" : Erreur Outlook ") + QStringLiteral("Dossier de messagerie introuvable : ")
                                  + store.root());
            return;
        }
        AfficherMessage(message, 16);
        return;
    }
    QString nomDossier;
    const bool principaleVisible = st.fieldOn(QStringLiteral("Principale.Visible"));
    if (dossier == QStringLiteral("Boîte de réception") || dossier == QStringLiteral("Défaut")
        || dossier == QLatin1String("defaut") || (dossier.isEmpty() && !principaleVisible)) {
        nomDossier = store.defaultInbox();
    } else {
        if (!choix())
            return;
        nomDossier = choix()(store.folders());
        if (nomDossier.isNull())
            return;
    }
    const QString chemin = store.folderPath(nomDossier);
    if (FormVisible(QStringLiteral("FormBasDePage")))
        AfficherInfo(QStringLiteral("Compte : ") + chemin);
    JournaliserDebug(QStringLiteral("Mode outlook lire mail"), QStringLiteral("folderpath : "), chemin);

    const QList<platform::MaildirItem> items = store.items(nomDossier);
    if (!items.isEmpty()) {
        if (FormVisible(QStringLiteral("FormBasDePage")))
            AfficherInfo(QStringLiteral("Verification mails outlook"));
        const QDate debut = Clock::today().addDays(-jours);
        QList<QDate> joursEnvoi;
        joursEnvoi.reserve(items.size());
        // Only the headers are read to date the items; the scan ends early in a large folder.
        int vieux = 0;
        for (const platform::MaildirItem& it : items) {
            platform::MimeMessage h;
            const QDate jour = platform::loadHeaders(h, it.path) ? h.date().date() : QDate();
            joursEnvoi << jour;
            if (jour.isValid() && jour >= debut)
                vieux = 0;
            else if ((!jour.isValid() || jour < debut.addDays(-10)) && ++vieux > 25)
                break;
        }
        const QList<int> positions = positionsALire(joursEnvoi, debut);
        if (positions.isEmpty())
            return;
        for (int k = positions.size() - 1, rang = positions.size(); k >= 0; --k, --rang) {
            platform::MimeMessage m;
            if (!m.loadFile(items[positions[k]].path))
                continue;
            if (platform::getSenderAdress(m).isEmpty())
                JournaliserDebug(QStringLiteral("liremailoutlookeml"), QString::fromUtf8("pas d'adresse d'expéditeur"), QString());
            AnalyserDonnees(m, QStringLiteral("Outlook"));
            if (FormVisible(QStringLiteral("FormBasDePage")))
                AfficherInfo(QStringLiteral("Analyse mails %1/%2").arg(rang).arg(positions.size()));
            processPendingEvents();
        }
        MAJbaseCourrier();
    }
    if (st.settingOn(QStringLiteral("RecupPJ"))) {
        Database base = mail::baseCourrier();
        if (mail::fichiersEnBase(base))
            IntegrationCVparEmailAdo();
        else
            IntegrationCVparEmail();
    }
    if (FormVisible(QStringLiteral("FormBasDePage")))
        AfficherInfo(QString());
    if (FormVisible(QStringLiteral("FormAssistImportSoc")) && FormVisible(QStringLiteral("FormMessagerie")))
        st.setField(QStringLiteral("FormAssistImportSoc.Visible"), false);
}

}
