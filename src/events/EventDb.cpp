/*
 * Finds the first free time of a day and the company a typed line names, and holds the eventdb
 * helpers for opening the base, reading the card and reporting failures. Both searches work on the
 * one object behind BaseCommune: CreneauLibre takes it as it stands, so it has to be open already,
 * while SocieteDansTexte opens it through openSharedBase. A database failure becomes 09:00:00 in
 * the first and a false `ok` with -1 in the second.
 */
#include "events/EventDbSupport.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"

#include "database/SharedDatabase.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv {

namespace eventdb {

Database openSharedBase()
{
    // The reference matters: the assignment below replaces the shared object itself, so the next
    // caller finds it open. A local copy would leave it closed.
    Database& base = BaseCommune();
    if (base.isOpen())
        return base;
    base = OuvrirBase();
    return base;
}

std::optional<qint32> companyCardNum()
{
    const QVariant v = state().field(fields::FormProspect::Num);
    if (!v.isValid() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 n = v.toString().trimmed().toInt(&ok);
    // Text that is not a whole 32-bit number counts as no company; 0 and negative numbers are
    // passed on as they are.
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

QDate readDayText(const QString& jour)
{
    // This reading is strict, so "31/02/2027" is not moved to the 28th but goes on to the regional
    // conversion.
    const QDate d = readEventDate(jour);
    if (d.isValid())
        return d;
    return readRegionalDateTime(jour).date();
}

void reportFailure(const QString& label, const DbError& error, const QString& message)
{
    JournaliserErreur(label, error.number, error.description);
    QString text = message;
    if (!error.description.isEmpty())
        text += QStringLiteral("\n") + error.description;
    AfficherMessage(text, 0);
}

}  // namespace eventdb

QString CreneauLibre(const QDate& jour)
{
    const QString fallback = QStringLiteral("09:00:00");
    Database db = BaseCommune();
    if (!jour.isValid() || !db.isOpen())
        return fallback;
    // The range takes 09:00 and leaves out the next midnight, so a row at 08:30 does not push the
    // first candidate. The loop relies on the ascending order: the first row later than the
    // candidate proves the candidate free.
    Recordset rs = db.openRecordset(
        QStringLiteral("select DateEvenement from Evenements where DateEvenement >= ? and "
                       "DateEvenement < ? order by DateEvenement"),
        {QDateTime(jour, QTime(9, 0)), QDateTime(jour.addDays(1), QTime(0, 0))},
        ReadOnly | ForwardOnly);
    if (!rs.isOpen() || rs.error().isError())
        return fallback;
    // Seconds from the day's midnight; the candidate may run past midnight at the end of
    // a full day: the time of day then wraps.
    qint64 candidate = 9 * 3600;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDateTime at = rs.toDateTime(QStringLiteral("DateEvenement"));
        if (!at.isValid())
            return fallback;
        const QTime t = at.time();
        if (t == QTime(0, 0))
            continue;
        // With rows at 09:00 and 09:30 the candidate goes from 32400 to 34200, then 36000, which
        // gives 10:00:00. The limit is 3599.424 seconds, so a candidate exactly one hour after a
        // row is free.
        const qint64 start = t.msecsSinceStartOfDay() / 1000;
        // 0.04166 of a day: just under one hour.
        if (candidate >= start && double(candidate) < double(start) + 0.04166 * 86400)
            candidate = start + 1800;
        else
            break;
    }
    if (rs.error().isError())
        return fallback;
    // After a row at 23:45 that pushed the candidate, 87300 seconds become 900, that is 00:15:00.
    return longTimeText(QTime(0, 0).addSecs(int(candidate % 86400)));
}

qint32 SocieteDansTexte(const QString& texteIn, bool* ok)
{
    if (ok)
        *ok = true;
    QString texte = texteIn;
    if (const qsizetype k = texte.indexOf(u" écrit :"); k >= 0)
        texte = k + 11 < texte.size() ? texte.mid(k + 11) : QString();
    texte.replace(u',', u' ');
    // Three empty words follow the last typed one, so looking one word ahead stays inside the
    // list: "RDV chez Durand" gives six words and n is 5.
    texte.append(QStringLiteral("   "));
    QStringList w = splitWords(texte);
    const qsizetype n = w.size() - 1;

    Database db = eventdb::openSharedBase();
    if (db.isNull()) {
        if (ok)
            *ok = false;
        return -1;
    }
    const auto failed = [&](const Recordset& rs) {
        if (rs.isOpen() && !rs.error().isError())
            return false;
        if (ok)
            *ok = false;
        return true;
    };
    static const QString linking =
        QStringLiteral(" MONSIEUR MADAME MR MME M MLLE MLE MELLE SOCIETE SOC RPL AVEC CHEZ AU A ");
    qint32 result = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const QString next = w[i + 1];
        // A name needs at least four characters and no leading number above 0: "2027" and "15h30"
        // are passed over.
        if (wordNumber(next) == 0 && next.size() > 3) {
            // Only the word before the name is put in capitals. The name itself is searched as
            // typed.
            w[i] = NormaliserMajuscules(w[i]);
            const QString& wi = w[i];
            // The spaces on both sides make the list match whole words, so "SO" is not found
            // inside "SOCIETE". The endings catch verbs such as "Rappeler" or "Appelez".
            const bool after = linking.contains(QLatin1Char(' ') + wi + QLatin1Char(' ')) || wi.endsWith(u"ER") ||
                               wi.endsWith(u"EZ");
            // In "Déjeuner avec Durand" the first pair is refused because of "avec"; the next
            // pair, "avec Durand", then gives the name.
            const bool refused = next == u"avec" || next == u"vous" || next == u"un" ||
                                 next == u"une" || next == u"à";
            if (after && !refused) {
                QString name = next;
                const QString upper = next.toUpper();
                if ((upper == u"JEAN" || upper == u"MARIE") && i + 2 < w.size())
                    name = next + QLatin1Char('-') + w[i + 2];
                Recordset rs = db.openRecordset(
                    QStringLiteral("Select Num from Societes where RaisonSociale = ?"), {name},
                    ReadOnly);
                if (failed(rs))
                    return -1;
                if (!rs.Eof()) {
                    result = rs.toInt(QStringLiteral("Num"));
                } else {
                    // Among several contacts with this name or first name, the highest Num wins
                    // unless the next word settles it below.
                    rs = db.openRecordset(QStringLiteral("Select NumSoc from Contacts where Nom = "
                                                         "? or Prenom = ? order by Num"),
                                          {name, name}, ReadOnly);
                    if (failed(rs))
                        return -1;
                    if (!rs.Eof()) {
                        rs.MoveLast();
                        result = rs.toInt(QStringLiteral("NumSoc"));
                        const int count = rs.RecordCount();
                        // "Rappeler Paul Durand" with several Paul looks for Paul Durand; when
                        // there is none, the company found above stays.
                        if (i < n - 2 && count > 1) {
                            rs = db.openRecordset(
                                QStringLiteral("Select NumSoc from Contacts where Prenom = ? and "
                                               "Nom = ? order by Num"),
                                {name, w[i + 2]}, ReadOnly);
                            if (failed(rs))
                                return -1;
                            if (!rs.Eof())
                                result = rs.toInt(QStringLiteral("NumSoc"));
                        }
                    } else {
                        // Last resort, with the single typed word and not the hyphenated name:
                        // anywhere in a company name, or at the start of a contact's name. The
                        // lowest company Num wins.
                        const QString escaped = escapeLikeText(next);
                        rs = db.openRecordset(
                            QStringLiteral("Select Num from Societes where RaisonSociale like ? "
                                           "or Num in (Select NumSoc from Contacts where Nom "
                                           "like ?) order by Num"),
                            {QStringLiteral("*") + escaped + u'*', escaped + u'*'}, ReadOnly);
                        if (failed(rs))
                            return -1;
                        if (!rs.Eof())
                            result = rs.toInt(QStringLiteral("Num"));
                    }
                }
                rs.Close();
            }
        }
        // The first positive number ends the search, and at most twelve word pairs are tried.
        if (result > 0 || i > 10)
            break;
    }
    return result;
}

}
