// The alert lists of the companies screen and the symbols they put on the company tree.
#include "companies/ListeSocietes.h"

#include "shared/AccueilFields.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysReception.h"

#include <QSet>
#include <algorithm>

namespace orv {

using namespace liste_soc;

void ListeSocietes::AfficherSymboles()
{
    ProgramState& st = state();
    if (readSetting(keys::ModeRapide) && valeurNombre(readSettingText(keys::JoursAlertes)) > 5)
        st.setSetting(keys::JoursAlertes, QStringLiteral("5"));
    if (FormVisible(fields::Accueil::Window))
        st.setField(fields::Accueil::Info, Traduire(QStringLiteral("Chargement des données")) + QStringLiteral(" (4d)"));

    QString actions = alertes_soc::actions();
    QString mails = alertes_soc::mails();
    if (valeurNombre(e_.NbContacts) < SeuilDeploiement
        || (actions.trimmed().isEmpty() && mails.trimmed().isEmpty())) {
        Database db = base_();
        actions.replace(QStringLiteral("-1"), QStringLiteral(" "));
        st.setField(fields::FormProspect::ListeAlertesActions, actions);
        const int joursAlertes = static_cast<int>(valeurNombre(readSettingText(keys::JoursAlertes)));
        const int joursMails = static_cast<int>(valeurNombre(readSettingText(keys::JoursMails)));
        const QDate today = Clock::today();
        // Pending actions are looked for from yesterday on; e-mails from the earlier of
        // yesterday and the first day of the chosen period.
        const QDate debutActions = today.addDays(-1);
        const QDate debutMails = today.addDays(-std::max(joursMails, 0));
        const QDateTime bas(std::min(debutActions, debutMails), QTime(0, 0));
        const QDateTime haut(today.addDays(joursAlertes + 1), QTime(0, 0));
        const QString sql = QStringLiteral("select NumSoc, DateEvenement, DateCreationEvt, Detail from Evenements "
                                           "where DateEvenement >= ? and DateEvenement < ?");
        if (st.DebugMode == 1)
            JournaliserDebug(QStringLiteral("InitListeSoc"), QStringLiteral("sqlQuery"), sql);
        Recordset rs = db ? db.openRecordset(sql, {bas, haut}, ReadOnly | ForwardOnly) : Recordset();
        if (!rs.isOpen()) {
            const DbError err = db ? (rs.error().number ? rs.error() : db.lastError()) : DbError();
            AfficherMessage(err.description.isEmpty() ? Traduire(QStringLiteral("La base de données n'est pas accessible."))
                                                      : err.description,
                            0);
            return;
        }
        // The query's answer replaces what the lists held: a company whose action was done
        // or whose e-mail fell out of the period loses its symbol, and the lists keep one
        // entry per event however many builds the session makes.
        actions.clear();
        mails.clear();
        const int iNumSoc = rs.fieldIndex(QStringLiteral("NumSoc"));
        const int iDate = rs.fieldIndex(QStringLiteral("DateEvenement"));
        const int iCreation = rs.fieldIndex(QStringLiteral("DateCreationEvt"));
        const int iDetail = rs.fieldIndex(QStringLiteral("Detail"));
        const QDate finActions = today.addDays(joursAlertes);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDateTime date = rs.value(iDate).toDateTime();
            const QString detail = rs.value(iDetail).toString();
            const qint64 numSoc = rs.value(iNumSoc).toLongLong();
            if (date.date() >= debutMails && detail.contains(QStringLiteral("E-mail de"))) {
                mails += alertes_soc::entree(numSoc);
                continue;
            }
            const QVariant creation = rs.value(iCreation);
            if (!date.isValid() || creation.isNull())
                continue;
            if (date.date() >= debutActions && date.date() <= finActions && date > creation.toDateTime()
                && !detail.contains(QStringLiteral("Tâche exécutée")))
                actions += alertes_soc::entree(numSoc);
        }
        actions += QLatin1Char(' ');
        mails += QLatin1Char(' ');
        st.setField(fields::FormProspect::ListeAlertesActions, actions);
        st.setField(fields::FormProspect::ListeAlertesMails, mails);
    }

    // The walk: parents come before their children, so a group keeps the picture of the last
    // of its records that changed it.
    const bool societes = e_.ModeTri == 2;
    const bool coupe = e_.ModeTri == 2 || e_.ModeTri == 3;
    // The lists as sets of the texts between their blanks: a company is listed when its
    // number stands alone between two blanks, looked up once per node of a large tree.
    const auto ensemble = [](const QString& liste) {
        const QStringList t = liste.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(t.begin(), t.end());
    };
    const QSet<QString> avecMail = ensemble(mails);
    const QSet<QString> avecAction = ensemble(actions);
    const qint32 n = arbre_.count();
    for (qint32 i = 1; i <= n; ++i) {
        const QString cle = arbre_.keyAt(i);
        const QString parent = arbre_.parentKey(cle);
        arbre_.setImage(cle, parent.isEmpty() ? ImageGroupe : ImageSociete);
        QString numero = cle.mid(1);
        if (coupe) {
            const qsizetype blanc = numero.indexOf(QLatin1Char(' '));
            if (blanc >= 0)
                numero.truncate(blanc);
        }
        if (numero.trimmed().isEmpty())
            continue;
        const QString grandParent = parent.isEmpty() ? QString() : arbre_.parentKey(parent);
        if (avecMail.contains(numero)) {
            arbre_.setImage(cle, ImageMail);
            if (!parent.isEmpty())
                arbre_.setImage(parent, ImageGroupeMail);
            if (!grandParent.isEmpty())
                arbre_.setImage(grandParent, ImageGroupeMail);
        }
        if (avecAction.contains(numero)) {
            arbre_.setImage(cle, arbre_.image(cle) == ImageMail ? ImageMailAction : ImageAction);
            if (societes) {
                if (!parent.isEmpty())
                    arbre_.setImage(parent, ImageAction);
                arbre_.setImage(cle, ImageSociete);
            } else if (!parent.isEmpty()) {
                arbre_.setImage(parent, ImageGroupeAction);
            }
            if (!grandParent.isEmpty())
                arbre_.setImage(grandParent, ImageGroupeAction);
        }
    }
}

}
