/*
 * Checks a Google account with a form POST, and separately hands one event to an external program.
 * For the hand-over, MajEvtGoogle reads the event row, has texteEvtGoogle lay it out as quoted
 * members, writes that to a file and starts the program found by cheminLCGCal. Both paths read the
 * same account settings, and neither waits for the external program.
 */
#include "google/MajGoogle.h"

#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "google/GoogleConfig.h"
#include "google/GoogleHttp.h"
#include "platform/HttpRequest.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace orv::google {

namespace {

// The type must match to the letter, accents and spaces included; any other text gives "N".
QString majCouleur(const QString& type)
{
    if (type == QStringLiteral("Contact téléphonique"))
        return QStringLiteral("B");
    if (type == QStringLiteral("Facturation / Règlement") || type == QStringLiteral("Bon de commande / Devis"))
        return QStringLiteral("R");
    if (type == QStringLiteral("Congés"))
        return QStringLiteral("J");
    if (type == QStringLiteral("Rendez-vous / Entretien") || type == QStringLiteral("Réunion")
        || type == QStringLiteral("Formation"))
        return QStringLiteral("V");
    return QStringLiteral("N");
}

// The offset in force at that moment ("+01:00" in winter, "+02:00" in summer in Paris).
QString majOffset(const QDateTime& t)
{
    // The sign is taken before dividing, as whole hours would lose it: -1800 seconds gives 0 hours
    // and 30 minutes, written "-00:30".
    const int secs = t.offsetFromUtc();
    const int abs = secs < 0 ? -secs : secs;
    return QString(secs < 0 ? u'-' : u'+') + QStringLiteral("%1:%2").arg(abs / 3600, 2, 10, QChar(u'0')).arg(abs % 3600 / 60, 2, 10, QChar(u'0'));
}

}  // namespace

QString cheminLCGCal()
{
    return QDir(state().CheminInitial.isEmpty() ? platform::programFolder() : state().CheminInitial)
        .absoluteFilePath(QStringLiteral("Sync/LCGCal"));
}

QString texteEvtGoogle(qint32 num, const QDateTime& date, const QString& detail, const QString& action)
{
    const QString type = TypeActionDepuisTexte(detail);
    // A list, not a map, so that the members reach the file in this order.
    const QList<QPair<QString, QString>> members = {
        {QStringLiteral("Id"), QString::number(num)},
        {QStringLiteral("dateheureDebut"), date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + majOffset(date)},
        {QStringLiteral("Duree"), QString::number(DureeDepuisTexte(detail))},
        {QStringLiteral("typeEvt"), type},
        {QStringLiteral("detailEvt"), SujetCalendrier(detail)},
        {QStringLiteral("couleurEvt"), majCouleur(type)},
        {QStringLiteral("Action"), action},
    };
    QStringList lines{QStringLiteral("{")};
    // A comma follows each member but the last: with 7 members, i = 6 gets none.
    for (qsizetype i = 0; i < members.size(); ++i)
        lines << QStringLiteral("  '") + members[i].first + QStringLiteral("': '") + members[i].second + u'\''
                     + (i + 1 < members.size() ? QStringLiteral(",") : QString());
    lines << QStringLiteral("}");
    // The external program reads double quotes: every single quote becomes one.
    return lines.join(QStringLiteral("\r\n")).replace(u'\'', u'"');
}

bool TestIndentificationGoogle()
{
    // Without an address no request is made, and the account settings are not read.
    const QString address = googleConfig().clientLoginUrl;
    if (address.isEmpty()) {
        AfficherMessage(kErreurCompteGoogle, 1);
        return false;
    }
    const QByteArray body = platform::formulaireEncode({{QStringLiteral("accountType"), QStringLiteral("HOSTED_OR_GOOGLE")},
                                                        {QStringLiteral("Email"), readSetting(keys::GoogleAccount)},
                                                        {QStringLiteral("Passwd"), readSetting(keys::GooglePass)},
                                                        {QStringLiteral("service"), QStringLiteral("cl")}});
    platform::HttpRequete r;
    r.methode = "POST";
    r.url = address;
    r.corps = body;
    r.typeContenu = "application/x-www-form-urlencoded";
    platform::NetOptions options;
    options.caFile = certificatsGoogle();
    const platform::HttpEchange e = platform::httpRequest(r, options);
    if (!e.reponse.transfere) {
        AfficherMessage(kErreurCompteGoogle, 1);
        return false;
    }
    // Once the exchange has gone through, only this text in the headers makes the check fail; the
    // body is not looked at.
    return !e.entetes.contains("403 For");
}

bool MajEvtGoogle(qint32 numEvt, const QString& action)
{
    const QString program = cheminLCGCal();
    // Tested before the database is opened, so without the program no file is written. The test
    // for execution rights comes after the writing, so a program lacking them still leaves the
    // event file behind.
    if (!QFileInfo(program).isFile())
        return false;
    Database db = OuvrirBase();
    if (!db)
        return false;
    // The number is bound to the "?" and not pasted into the query. Columns are read by position
    // from 0: 1 is DateEvenement, 2 is Detail.
    Recordset rs = db.openRecordset(QStringLiteral("Select Num, DateEvenement, Detail from Evenements where Num = ?"),
                                    {numEvt}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return false;
    const QString text = texteEvtGoogle(numEvt, rs.value(1).toDateTime(), rs.value(2).toString(), action);
    rs.Close();
    // The name depends on the event number alone, so sending the same event again uses the same
    // path.
    const QString file = QDir(platform::privateTempFolder()).filePath(QStringLiteral("EvtGoogle%1.txt").arg(numEvt));
    if (!EcrireFichier(file, text, 0))
        return false;
    if (!QFileInfo(program).isExecutable())
        return false;
    // The process has no parent and must outlive this call, so it deletes itself. The signal
    // finished does not come when the start fails, hence the second connection; after a crash
    // finished does come, and deleting there too is not needed.
    auto* p = new QProcess;
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            p->deleteLater();
    });
    // The start is asynchronous: the password line is buffered until the program runs, and the
    // channel closes only once it is written, which gives the program an end of input. The account
    // name is the sole argument; the event file's path is not passed.
    p->start(program, {readSetting(keys::GoogleAccount)});
    p->write(readSetting(keys::GooglePass).toUtf8() + '\n');
    p->closeWriteChannel();
    return false;
}

}
