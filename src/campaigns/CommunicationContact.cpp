/*
 * Prepares the texts and numbers for one call or one SMS and logs each as an event of the company.
 * A call's summary starts with resumeDebutAppel, grows through resumeApresResultat and is wrapped
 * by detailAppel when saved. Calls and SMS messages both end in ajouterEvenement, which does the
 * insert. The other functions keep no state and only turn their arguments into text.
 */
#include "campaigns/CommunicationContact.h"

#include "database/JournalSynchro.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Dialing.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"

#include <QLocale>
#include <QRegularExpression>

namespace orv::campagnes {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool ajouterEvenement(Database& db, qint32 numSoc, const QString& utilisateur, const QString& detail)
{
    // Read once so that both dates of the event are identical.
    const QDateTime maintenant = Clock::now();
    if (!db || !db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                          "Detail) values (?, ?, ?, ?, ?)"),
                           {numSoc, maintenant, maintenant, utilisateur, detail}))
        return false;
    // The new key is read right after the insert, before another statement could change it. On
    // MySQL no synchronisation entry is noted.
    if (!EstMySQL())
        NoterModificationSynchro(QStringLiteral("Evenements"), qint32(db.lastInsertId()), QStringLiteral("C"));
    return true;
}
}  // namespace

NumerosAppel repartirNumeros(const QString& numeros, const QString& telephoneSociete)
{
    NumerosAppel n;
    const QStringList lignes = QString(numeros).replace(kCrLf, QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString& ligne : lignes) {
        const QString forme = NormaliserMajuscules(ligne);
        // Both tests must pass: a five-character form is dropped, and a six-character one is kept
        // only if its number is 10 or more.
        if (forme.size() <= 5 || valeurNumeroTelephone(forme) <= 9)
            continue;
        const QString affiche = FormaterTelephone(forme, PhoneDisplay);
        (estMobile(affiche) ? n.mobile : n.fixe) = affiche;
    }
    // The switchboard number skips the length and value filter applied to the lines above.
    if (!telephoneSociete.isEmpty())
        n.standard = FormaterTelephone(telephoneSociete, PhoneDisplay);
    return n;
}

QString phraseResultat(int index, const QString& nom)
{
    switch (index) {
    case 3: return QStringLiteral("Ligne occupée");
    case 4: return QStringLiteral("Est intéressé mais reprendra contact par lui-même");
    case 5: return QStringLiteral("Pas de réponse");
    case 6: return QStringLiteral("Message laissé sur répondeur");
    case 7: return QStringLiteral("Réponse mais ") + nom + QStringLiteral(" est absent");
    case 8: return QStringLiteral("N'est pas intéressé");
    default: return QString();
    }
}

QString resumeApresResultat(const QString& resume, int index, const QString& nom)
{
    QString r = resume;
    const QString phrase = phraseResultat(index, nom);
    if (!phrase.isEmpty())
        r += kCrLf + phrase;
    // resumeDebutAppel writes "Appel vers" together with the name, so the name is added only when
    // that text is absent. For example, an empty summary with index 3 and the name Dupont becomes
    // "Dupont : ", a line break, then "Ligne occupée".
    if (!r.contains(QLatin1String("Appel vers")))
        r = nom + QStringLiteral(" : ") + r;
    return r;
}

QString resumeDebutAppel(const QString& ligne, const QString& nom, const QTime& heure)
{
    return QStringLiteral("Appel vers le ") + ligne + QStringLiteral(" (") + nom + QLatin1Char(')') + kCrLf
         + QStringLiteral("Début : ") + heure.toString(QStringLiteral("HH:mm")).replace(QLatin1Char(':'), QLatin1Char('H'));
}

QString detailAppel(const QString& resume, int secondes)
{
    // Dividing by 60.0 keeps the fraction: 61 seconds give 1.0167, written 1.02. QString::number
    // always uses a dot, hence the replacement by the locale's separator.
    const QString minutes =
        QString::number(secondes / 60.0, 'f', 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
    return QStringLiteral("Appel téléphonique") + kCrLf + resume + kCrLf + QStringLiteral("Durée :") + minutes
         + QStringLiteral(" minute(s)");
}

bool enregistrerAppel(Database& db, qint32 numSoc, const QString& utilisateur, const QString& resume, int secondes)
{
    // Without a company there is nothing to attach the event to, so it stops before the database
    // is touched.
    if (numSoc <= 0)
        return false;
    return ajouterEvenement(db, numSoc, utilisateur, detailAppel(resume, secondes));
}

QString numeroMobileContact(const QString& mobile, const QString& telephone)
{
    const QString n = mobileDuContact(mobile, telephone);
    return n.isEmpty() ? QString() : FormaterTelephone(n, PhoneDisplayNational).remove(QLatin1Char(' '));
}

QString compteurSms(const QString& texte)
{
    // The size counts UTF-16 units, so an emoji may take two. A text of 161 units gives -1, and
    // the minus sign then stands where the blank would be.
    const int reste = 160 - int(texte.size());
    return QStringLiteral("Caractères restants :") + (reste >= 0 ? QStringLiteral(" ") : QString())
         + QString::number(reste);
}

QString expediteurSms(const QString& utilisateur, const QString& monEmail, const QString& emailSociete)
{
    const QString adresse = monEmail.isEmpty() ? emailSociete : monEmail;
    if (adresse.isEmpty())
        return QString();
    // The name comes from the user even when the address is the company's.
    return NomPropre(NormaliserMajuscules(utilisateur)) + QLatin1Char('<') + adresse + QLatin1Char('>');
}

bool enregistrerSms(Database& db, qint32 numSoc, const QString& utilisateur, const QString& texte)
{
    return ajouterEvenement(db, numSoc, utilisateur, QStringLiteral("Envoi SMS ") + kCrLf + texte);
}

}
