#include "events/Alertes.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/PopupAlerte.h"
#include "events/RappelsDonnes.h"

#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "shared/AdressesReception.h"
#include "shared/Clock.h"
#include "shared/FormPopupMailFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Yield.h"
#include "users/Rights.h"
#include "shared/TextForms.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {


bool popupVisible() { return FormVisible(fields::FormPopupMail::Window); }

// Shows one alert in a popup that is not on screen, in the order the popup expects.
void showAlert(const QString& de, const QString& contenu, const QString* cleMail,
               const QString& cleSoc)
{
    PopupAlerte* popup = FormPopupMail();
    if (!popup) {
        // No window layer: the alert is not lost from sight.
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(de), qUtf8Printable(contenu));
        return;
    }
    popup->afficher();
    // The events let through while it came up may have closed it (a click on "Fermer"):
    // the window is then gone with the texts it would have shown.
    if (!popupVisible())
        return;
    popup->definirDe(de);
    popup->definirContenu(contenu);
    if (cleMail)
        popup->definirCleMail(*cleMail);
    popup->definirCleSoc(cleSoc);
}

void queueAlert(const QString& line, bool mail)
{
    if (PopupAlerte* popup = FormPopupMail()) {
        popup->ajouterALaFile(line);
        if (mail)
            popup->definirLegendeFermer(QStringLiteral("Suivant"));
    }
}

bool sameAddress(const QString& a, const QString& b)
{
    return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString trimmedSpaces(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

enum class MailOutcome {
    GoOn,      // on to the reminders
    Shown,     // the popup is on screen after mail alerts: the check ends without waiting
    Failed,    // the base failed: the check ends after the wait
};

MailOutcome mailAlerts(Database& db)
{
    ProgramState& st = state();
    const QString user = st.Utilisateur;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, NumSoc, nomExpediteur, EmailExpediteur, emaildestinataire, "
                       "Sujet, Contenu from Messages where DateHeure > ? and (VU is null or VU "
                       "not like ?) and (Type is null or Type = '') order by Num"),
        {Clock::now().addDays(-2), QStringLiteral("*") + escapeLikeText(user) + u'*'},
        ReadOnly);
    if (!rs.isOpen() || rs.error().isError())
        return MailOutcome::Failed;
    if (rs.Eof())
        return MailOutcome::GoOn;
    // The addresses the pick-up files the user's mail under: mail filed under the POP3 login
    // (before her address was set, or sent to neither address) is hers as her own address's is.
    const AdressesReception adresses = adressesReception();
    const QString monEmail = adresses.monEmail.trimmed();
    const QString emailSociete = adresses.emailSociete.trimmed();
    const QString login = adresses.login.trimmed();
    const bool right12 = ADroit(12);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString recipient = rs.text(QStringLiteral("emaildestinataire")).trimmed();
        const bool toMe = sameAddress(recipient, monEmail) || sameAddress(recipient, login);
        if (!toMe && !sameAddress(recipient, emailSociete))
            continue;
        bool alerted = right12 || toMe;
        const QString sender = rs.text(QStringLiteral("EmailExpediteur")).trimmed();
        for (int n = 1; n <= 4 && !alerted; ++n)
            alerted = readSetting(*keys::AlertesConnus[n - 1]) &&
                      sameAddress(sender, readSetting(*keys::EmailsConnus[n - 1]).trimmed());
        const QString contenu = rs.text(QStringLiteral("Contenu"));
        if (!alerted || trimmedSpaces(contenu).isEmpty())
            continue;
        const QString num = rs.text(QStringLiteral("Num")).trimmed();
        const QString numSoc = rs.text(QStringLiteral("NumSoc")).trimmed();
        const QString name = rs.text(QStringLiteral("nomExpediteur"));
        const QString body = rs.text(QStringLiteral("Sujet")) + kCrLf + sansMarqueurOutlook(contenu);
        if (popupVisible()) {
            // The sender's name is one field of the queued line.
            QString field = name;
            field.replace(u';', u',');
            queueAlert(num + u';' + numSoc + u';' + field + u';' + body, true);
        } else {
            showAlert(Traduire(kEnteteMail.toString()) + name, body, &num, numSoc);
        }
        if (!db.execute(QStringLiteral("Update Messages set VU = VU & ? where Num = ?"),
                        {QStringLiteral("(") + user + u')', num.toInt()}))
            return MailOutcome::Failed;
    }
    if (rs.error().isError())
        return MailOutcome::Failed;
    if (popupVisible()) {
        if (st.isAuto()) {
            processPendingEvents();
            waitProcessingEvents(2000);
        }
        return MailOutcome::Shown;
    }
    return MailOutcome::GoOn;
}

// " Dans 12 minutes": the minutes left, counted up, as a person reading the clock counts them.
QString dansMinutes(double m)
{
    const int n = std::max(2, int(std::ceil(-m - 1e-9)));
    return QStringLiteral(" Dans %1 minutes").arg(n);
}

void reminders(Database& db)
{
    ProgramState& st = state();
    const QDateTime now = Clock::now();
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, NumSoc, DateEvenement, DateCreationEvt, Detail from "
                       "Evenements where Utilisateur = ? and DateEvenement > DateCreationEvt and "
                       "DateEvenement > ? and DateEvenement < ? order by DateEvenement"),
        {st.Utilisateur, now.addDays(-1), now.addDays(1)}, ReadOnly);
    if (!rs.isOpen() || rs.error().isError())
        return;
    // The rows of reminders given days ago go once a run.
    static bool oublies = false;
    if (!oublies) {
        oublies = true;
        oublierRappelsAnciens(db, now.addDays(-3));
    }
    const QDateTime midnight(now.date(), QTime(0, 0));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString detail = rs.text(QStringLiteral("Detail"));
        const QDateTime when = rs.toDateTime(QStringLiteral("DateEvenement"));
        if (detail.contains(kTacheExecutee) || !when.isValid() ||
            qAbs(midnight.secsTo(when)) >= 86400)
            continue;
        // A day without a time of day is due now. Reminders compare date and time, so an
        // event of yesterday is never taken for one of today.
        const QDateTime due = when.time() == QTime(0, 0) ? now : when;
        const double m = due.msecsTo(now) / 60000.0;
        const qint32 num = rs.toInt(QStringLiteral("Num"));
        const qint32 numSoc = rs.toInt(QStringLiteral("NumSoc"));
        // An event re-planned to another time is reminded again at its new time.
        const QString key = u'[' + QString::number(num) + u'@' + when.toString(QStringLiteral("yyyyMMddHHmm")) + u']';

        const auto remind = [&](const QString& memory, GenreRappel genre, const QString& delai) {
            // The person's other copies (a background run, another workstation) may have given
            // it: the base says whether this copy is the first.
            const Reclamation r = reclamerRappel(db, num, when, st.Utilisateur, genre, now);
            st.setField(memory, st.fieldText(memory) + key);
            if (r == Reclamation::DejaDonnee)
                return;
            const QString company =
                db.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"),
                          {numSoc})
                    .toString();
            if (popupVisible()) {
                queueAlert((numSoc >= 0 ? QStringLiteral(" ") : QString()) +
                               QString::number(numSoc) + u';' + kEvenementProgramme.toString() + kCrLf +
                               kCrLf + company + QStringLiteral(" - ") + texteTape(detail),
                           false);
            } else {
                showAlert(Traduire(kEnteteRappel.toString()),
                          Traduire(delai) + kCrLf + kCrLf + company + kCrLf + kCrLf +
                              Traduire(QStringLiteral("Le")) + u' ' +
                              generalDateText(rs.toDateTime(QStringLiteral("DateCreationEvt"))) +
                              u' ' + Traduire(kVousAvezEcrit.toString()) + kCrLf +
                              sansMarqueurOutlook(texteTape(detail)),
                          nullptr, QString::number(numSoc));
            }
        };
        const QString soon = QStringLiteral("Principale.Alerte10mn");
        const QString nowField = QStringLiteral("Principale.Alerte0mn");
        if (m > -15 && m < -1 && !st.fieldText(soon).contains(key))
            remind(soon, GenreRappel::DansUnQuartDHeure, dansMinutes(m));
        if (m > -1 && m < 30 && !st.fieldText(nowField).contains(key))
            remind(nowField, GenreRappel::Immediat, QStringLiteral(" Immédiat"));
    }
}

}  // namespace

void VerifierAlertes()
{
    ProgramState& st = state();
    const bool mails = readSetting(keys::AlerteTousMails);
    const bool rappels = readSetting(keys::AlerteActions);
    // The check runs every half minute, also while an operation holding the shared base waits
    // on a box: it closes only a base it opened itself, and opens none when it has nothing to do.
    const bool dejaOuverte = BaseCommune().isOpen();
    Database db = mails || rappels ? OuvrirBase() : Database();
    if (db.isOpen()) {
        BaseCommune() = db;
        MailOutcome mail = MailOutcome::GoOn;
        if (mails)
            mail = mailAlerts(db);
        if (mail == MailOutcome::GoOn && rappels)
            reminders(db);
        if (!dejaOuverte)
            db.close();
        if (mail == MailOutcome::Shown)
            return;
    }
    while (popupVisible() && !st.Terminer) {
        processPendingEvents();
        QThread::msleep(20);
    }
}

}
