/*
 * Gives a message its type by trying rules in a fixed order, where the first one that matches ends
 * the search. ClasserMessage asks expediteurConnu about the sender, reads the server's verdict
 * from the headers as rewritten by preparerEntetes, looks at the subject, and hands what is left
 * to ClasserTexteMessage, which searches the source for fixed phrases. The phrase lists are upper
 * case and matched as plain substrings, so a text is put in upper case before it meets them. The
 * base is only queried, and no result is kept between calls.
 */
#include "mail/ClasserMessage.h"

#include <optional>

#include "platform/MimeMessage.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// Hyphenated and spaced spellings stand side by side because these names are searched in the text
// before its normalisation. One hit anywhere keeps the message ordinary, whatever the later rules
// would say.
const QStringList& sitesEmploi()
{
    static const QStringList l = {
        QStringLiteral("INDEED"),       QStringLiteral("POLE-EMPLOI"),   QStringLiteral("POLE EMPLOI"),
        QStringLiteral("VIADEO"),       QStringLiteral("LINKEDIN"),      QStringLiteral("LINKED IN"),
        QStringLiteral("MONCV"),        QStringLiteral("REGIONJOB"),     QStringLiteral("REGION JOB"),
        QStringLiteral("MONSTER"),      QStringLiteral("DOYOUBUZZ"),     QStringLiteral("APEC"),
        QStringLiteral("BONCOIN"),      QStringLiteral("BON-COIN"),      QStringLiteral("CADREEMPLOI"),
        QStringLiteral("CADRE-EMPLOI"), QStringLiteral("CADRE EMPLOI"),  QStringLiteral("CENTREEMPLOI"),
        QStringLiteral("CENTRE-EMPLOI"), QStringLiteral("CENTRE EMPLOI"), QStringLiteral("KELJOB")};
    return l;
}

// Written without accents or apostrophes, as in "S EST AFFICHE", since they are compared with the
// output of NormaliserMajuscules. A new entry should follow the same form.
const QStringList& phrasesAccuse()
{
    static const QStringList l = {
        QStringLiteral("MESSAGE A ETE REMIS"), QStringLiteral("LU LE "),
        QStringLiteral("ADDRESS REJECTED"),    QStringLiteral("USER UNKNOWN"),
        QStringLiteral("WAS READ"),            QStringLiteral("ACCUSE DE RECEPTION"),
        QStringLiteral("DELIVERY HAS FAILED"), QStringLiteral("DELIVERY FAILED"),
        QStringLiteral("S EST AFFICHE"),       QStringLiteral("MAILBOX UNAVAILABLE"),
        QStringLiteral("UNROUTEABLE ADDRESS"), QStringLiteral("COULD NOT BE DELIVERED"),
        QStringLiteral("JE SUIS ABSENT")};
    return l;
}

// Searched last of all, so a newsletter or a short receipt that also holds "CLIQUEZ ICI" keeps its
// own type.
const QStringList& phrasesIndesirables()
{
    static const QStringList l = {
        QStringLiteral("MESSAGE ENVOYE AVEC"), QStringLiteral("NOREPLY"),
        QStringLiteral("PHARMA"),              QStringLiteral("UNSUBSCRIB"),
        QStringLiteral("TRACKING"),            QStringLiteral("NOREPLAY"),
        QStringLiteral("CLIQUEZ ICI"),         QStringLiteral("SE DESINSCRIRE"),
        QStringLiteral("PLUS RECEVOIR"),       QStringLiteral("ME DESABONNER"),
        QStringLiteral("ME RETIRER"),          QStringLiteral("UNDISCLOSED"),
        QStringLiteral("DESABONNEMENT"),       QStringLiteral("INFORMATIQUE ET LIBERTE")};
    return l;
}

// The comparison is case-sensitive and ignores word limits, which is why some entries carry their
// own blanks, as " THE " does.
bool contientUn(const QString& texte, const QStringList& mots)
{
    for (const QString& m : mots)
        if (texte.contains(m))
            return true;
    return false;
}

// The value after `marqueur` up to the end of its line.
QString valeurApres(const QString& prepare, const QString& marqueur)
{
    const qsizetype at = prepare.indexOf(marqueur);
    if (at < 0)
        return {};
    const qsizetype debut = at + marqueur.size();
    // A CR LF end is preferred and a bare LF is the fallback. A value on a last line without any
    // end runs to the end of the text.
    qsizetype fin = prepare.indexOf(QStringLiteral("\r\n"), debut);
    if (fin < 0)
        fin = prepare.indexOf(QLatin1Char('\n'), debut);
    return fin < 0 ? prepare.mid(debut) : prepare.mid(debut, fin - debut);
}

QStringList lignes(const QString& prepare)
{
    return prepare.split(QStringLiteral("\r\n"));
}

// A sender known to the firm: the user, the firm, a contact or a company. Nothing when the
// base had to be asked and could not answer (not opened, a lookup refused).
std::optional<bool> expediteurConnu(const QString& adresse, Database& base)
{
    // Without this test an empty sender would equal a setting that is itself empty and pass for
    // the user or the firm.
    if (adresse.isEmpty())
        return false;
    // Compared before the base is touched, so the user's and the firm's own addresses are
    // recognised even when it cannot be opened.
    if (adresse == readSetting(keys::MonEmail)
        || adresse == readSetting(keys::EmailSociete))
        return true;
    if (base.isNull() || !base.open())
        return std::nullopt;
    for (const char* table : {"Contacts", "Societes"}) {
        Recordset rs = base.openRecordset(QStringLiteral("Select Num from %1 where Email = ?").arg(QLatin1String(table)),
                                          {adresse}, ReadOnly | ForwardOnly);
        // A refused lookup must not count as "not found": false would let the spam rules run on a
        // contact's message.
        if (!rs.isOpen())
            return std::nullopt;
        if (!rs.Eof())
            return true;
    }
    return false;
}

}

bool EstNumerique(const QString& valeur, double* nombre)
{
    QString v = valeur.trimmed();
    if (v.isEmpty())
        return false;
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = v.toDouble(&ok);
    // On failure the caller's variable is left untouched, so it must hold its default beforehand.
    if (ok && nombre)
        *nombre = d;
    return ok;
}

// "SpamScore = 4,5" becomes "SPAMSCORE:4,5". Line ends stay in place, because valeurApres and
// lignes cut the result by them.
QString preparerEntetes(const QString& entetes)
{
    QString p = entetes.toUpper();
    p.replace(QLatin1Char('='), QLatin1Char(':'));
    p.remove(QLatin1Char(' '));
    return p;
}

double LireScoreSpam(const QString& prepare)
{
    for (const QString& ligne : lignes(prepare)) {
        if (ligne.contains(QStringLiteral("SPAMSCORE:"))) {
            double n = 0;
            // The value starts after the first colon of the line. One that is not a number does
            // not end the search: the following lines are still tried.
            if (EstNumerique(ligne.mid(ligne.indexOf(QLatin1Char(':')) + 1), &n))
                return n;
        }
        // A level is written as a run of characters and its length is the score: "SPAMLEVEL:****"
        // gives 4.
        if (ligne.contains(QStringLiteral("SPAMLEVEL:")))
            return double(ligne.mid(ligne.indexOf(QLatin1Char(':')) + 1).trimmed().size());
    }
    return 0;
}

double LireSeuilSpam(const QString& prepare)
{
    for (const QString& ligne : lignes(prepare)) {
        for (const QString& marqueur : {QStringLiteral("REQUIRED:"), QStringLiteral("THRESHOLD:")}) {
            const qsizetype at = ligne.indexOf(marqueur);
            if (at < 0)
                continue;
            QString v = ligne.mid(at + marqueur.size()).trimmed();
            double n = 0;
            // With the spaces gone, the next word sticks to the number. "REQUIRED:5.0TESTS" loses
            // its last character until "5.0" reads as a number; a value that shrinks to nothing
            // lets the search go on.
            while (!v.isEmpty() && !EstNumerique(v, &n))
                v.chop(1);
            if (!v.isEmpty())
                return n;
        }
    }
    return 0;
}

QString ClasserTexteMessage(const QString& texte)
{
    const QString haut = texte.toUpper();
    if (contientUn(haut, sitesEmploi()))
        return type_message::Ordinaire;
    if (texte.contains(QStringLiteral(".ru/")) || texte.contains(QStringLiteral(".cn/")))
        return type_message::Spam;
    QString n = NormaliserMajuscules(DecoderEntites(texte));
    // What follows this heading is the quoted header block of another message, and its words must
    // not decide the type of this one.
    const qsizetype cite = n.indexOf(QStringLiteral("ORIGINAL MESSAGE HEADERS"));
    if (cite >= 0)
        n.truncate(cite);
    // An application letter also contains "LETTRE D", as in "LETTRE DE MOTIVATION"; the word
    // "CANDIDATURE" keeps it out of the newsletters.
    if ((n.contains(QStringLiteral("LETTRE D")) || n.contains(QStringLiteral("NEWSLETTER")))
        && !n.contains(QStringLiteral("CANDIDATURE")))
        return type_message::Lettre;
    // The size is taken after the cut above. A text of 18000 characters or more that holds such a
    // phrase goes on to the rules below.
    if (contientUn(n, phrasesAccuse()) && n.size() < 18000)
        return type_message::Accuse;
    if (n.contains(QStringLiteral("VIADEO RECRUITER")) || n.contains(QStringLiteral("A SOUHAITE VOUS ENVOYER")))
        return type_message::Ordinaire;
    if (n.contains(QStringLiteral(" SI VOUS N ARRIVEZ PAS A LIRE "))
        || n.contains(QStringLiteral(" SI CE MESSAGE N")))
        return type_message::Spam;
    // Both halves are needed: an English word alone, or " RU " alone, does not make a message spam
    // here.
    if (contientUn(n, {QStringLiteral(" YOU "), QStringLiteral(" THE "), QStringLiteral(" YOUR ")})
        && contientUn(n, {QStringLiteral(" RU "), QStringLiteral(" RU/")}))
        return type_message::Spam;
    if (n.contains(QStringLiteral("CLIQUER ICI")) && !n.contains(QStringLiteral("APEC")))
        return type_message::Spam;
    if (contientUn(n, phrasesIndesirables()))
        return type_message::Spam;
    return type_message::Ordinaire;
}

QString ClasserMessage(const QString& expediteur, const QString& entetes, const QString& sujet,
                       const QString& source, Database& base)
{
    // A base that cannot answer ends the rules without a verdict: a message is never called
    // spam or virus for want of knowing its sender.
    const std::optional<bool> connu = expediteurConnu(expediteur, base);
    if (!connu || *connu)
        return type_message::Ordinaire;
    const QString p = preparerEntetes(entetes);
    // SPAMSTATE is read before SPAMFLAG, and within a value VIRUS is tested before SPAM, so a
    // value naming both gives the virus type.
    for (const QString& marqueur : {QStringLiteral("SPAMSTATE:"), QStringLiteral("SPAMFLAG:")}) {
        if (!p.contains(marqueur))
            continue;
        const QString v = valeurApres(p, marqueur);
        if (v.contains(QStringLiteral("VIRUS")))
            return type_message::Virus;
        if (v.contains(QStringLiteral("SPAM")))
            return type_message::Spam;
    }
    const qsizetype tag = p.indexOf(QStringLiteral("SPAMTAG:"));
    // 8 is the length of "SPAMTAG:" and 3 that of "YES", so only the start of the value counts.
    if (tag >= 0 && p.mid(tag + 8, 3) == QLatin1String("YES"))
        return type_message::Spam;
    if (p.contains(QStringLiteral("SPAMSCORE")) || p.contains(QStringLiteral("SPAMLEVEL"))) {
        const double seuil = LireSeuilSpam(p);
        const double score = LireScoreSpam(p);
        // LireSeuilSpam gives 0 when it finds no threshold, and a score of 0 would reach that;
        // hence the test on seuil. A score of 6.2 against a threshold of 5 is spam.
        if (seuil > 0 && score >= seuil)
            return type_message::Spam;
    }
    QString s = sujet.toUpper();
    s.replace(QLatin1Char('\''), QLatin1Char(' '));
    // The word needs a blank or a bracket beside it: "[SPAM] Offre" matches, a subject made only
    // of "ANTISPAM" does not. Apostrophes were made blanks above, so 'SPAM' in quotes matches too.
    if (contientUn(s, {QStringLiteral("SPAM "), QStringLiteral(" SPAM"), QStringLiteral("[SPAM"),
                       QStringLiteral("SPAM]")}))
        return type_message::Spam;
    return ClasserTexteMessage(source);
}

QString ClasserMessage(const platform::MimeMessage& m, Database& base)
{
    return ClasserMessage(m.fromAddress(), m.headerText(), m.subject(), m.sourceText(), base);
}

}
