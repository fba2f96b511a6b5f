#include "mail/AnalyserDonnees.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "cvanalysis/EmailIntitule.h"
#include "database/FormSynchronisationFields.h"
#include "database/LexiqueMessages.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "mail/ClasserMessage.h"
#include "mail/MailBase.h"
#include "mail/MailFields.h"
#include "platform/HtmlTextExtractor.h"
#include "platform/MimeMessage.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Yield.h"

namespace orv {

namespace {

const QString kLabelAnalyse = QStringLiteral("AnalyserDonnees");

// The CV-distribution service, the job boards and the sourcing service whose mail is an
// application whatever its score: configuration values of the program.
const QString kAdresseDiffusionCV = QStringLiteral("candidatures@diffusion-cv.fr");
const QString kDomaineDiffusionCV = QStringLiteral("@diffusion-cv.fr");
const QString kSiteEmploi = QStringLiteral("indeed");
const QString kDomaineSite2 = QStringLiteral("regionsjob.com");
const QString kDomaineSite2Bis = QStringLiteral("regionjob.com");
const QString kSujetSourcing = QStringLiteral("NOUVEAU CV CORRESPONDANT A VOTRE RECHERCHE");

constexpr qint64 kTaillePjEnBase = 15000000;

QString texteBool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

void debugAnalyse(const QString& cle, const QString& valeur, const QString& label = kLabelAnalyse)
{
    JournaliserDebug(label, cle, valeur);
}

// Where the connection's errors of the server mode go.
const QString kLabelConnexion = QStringLiteral("ProcesFixFicMysql");

// One `PjMails` row of the message. A row of the same name for the same message (two
// attachments named alike) is replaced in an interactive run and kept in a background run,
// as every file stored in the base is. False on an error of the base.
bool stockerPjMail(Database& base, qint64 numMsg, const QString& nomDocument, const QByteArray& contenu)
{
    const QString nom = nomDocument.left(250);
    Recordset rs = base.openRecordset(QStringLiteral("Select Num from PjMails where NumMsg = ? and NomDocument = ? order by Num"),
                                      {numMsg, nom}, ReadOnly);
    if (!rs.isOpen())
        return false;
    if (!rs.Eof()) {
        const qint64 existant = rs.toLong(QStringLiteral("Num"));
        rs.Close();
        if (!state().isInteractive() || FormVisible(fields::FormSynchronisation::Window))
            return true;
        return base.execute(QStringLiteral("Update PjMails set Contenu = ? where Num = ?"), {contenu, existant});
    }
    rs.Close();
    return base.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                        {numMsg, nom, contenu});
}


// A statement the base refuses for this message's own values (too long, of the wrong kind,
// too big for one exchange with the server, a key it already holds): the message's fault, not
// the base's, and the same at every try.
bool refusPourLeMessage(const DbError& e)
{
    if (e.number == DbErr::FieldTooSmall || e.number == DbErr::TypeMismatch || e.number == DbErr::DuplicateKey)
        return true;
    // MySQL: packet too big (1153), row too large (1118), value out of range (1264), a null
    // where none may be (1048); SQLite: a text or blob too big (18).
    static const QStringList codes{QStringLiteral("1153"), QStringLiteral("1118"), QStringLiteral("1264"),
                                   QStringLiteral("1048"), QStringLiteral("18")};
    return codes.contains(e.nativeCode);
}

// The end of a storing the base did not take: the message's own refusal, or the base's failure.
ResultatStockage echecStockage(qint64 num, const DbError& e)
{
    if (refusPourLeMessage(e))
        return {num, IssueStockage::Refuse, QStringLiteral("la base de données le refuse : ") + e.description};
    return {num, IssueStockage::EchecBase, e.description};
}

std::function<bool(Database&)>& commitMessageRecu()
{
    static std::function<bool(Database&)> f;
    return f;
}

// The mark of a stored message whose commit is in doubt: beside its .eml file, hidden.
QString marqueDoute(qint64 num)
{
    return QDir(mail::dossierEmails()).filePath(QStringLiteral(".doute-EMail%1.eml").arg(num));
}

}

namespace {

// Whether the upper-cased text holds the word, between blanks, signs or the text's ends: a
// subject "CV comptable" or a body ending "mon CV." names a CV as " CV " does.
bool contientMot(const QString& texte, QStringView mot)
{
    for (qsizetype i = texte.indexOf(mot); i >= 0; i = texte.indexOf(mot, i + 1)) {
        const qsizetype fin = i + mot.size();
        if ((i == 0 || !texte[i - 1].isLetterOrNumber()) && (fin == texte.size() || !texte[fin].isLetterOrNumber()))
            return true;
    }
    return false;
}

}

QString texteCorpsMessage(const platform::MimeMessage& m)
{
    QString corps;
    if (m.hasHtml())
        corps = platform::HtmlTextExtractor::plainText(m.html());
    if (corps.isEmpty())
        corps = m.bodyText();
    // The lines of a body end with CR LF whatever the message used: the body's filter keeps
    // those breaks and drops a bare LF, which would join the words on both sides.
    corps.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    corps.replace(u'\r', u'\n');
    corps.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The typographic apostrophes and dashes of a mail program are the filter's own signs: it
    // drops the others, and "L’équipe" would come out "Léquipe".
    for (QChar& c : corps) {
        switch (c.unicode()) {
        case 0x2019: case 0x2018: case 0x02BC: case 0x2032:
            c = u'\'';
            break;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212:
            c = u'-';
            break;
        default:
            break;
        }
    }
    return corps;
}

int scoreCandidature(const QStringList& piecesJointes, const QString& corps, const QString& sujet)
{
    if (piecesJointes.isEmpty())
        return 0;
    int score = 1;
    for (const QString& nom : piecesJointes) {
        const QString n = nom.toUpper();
        if (n.contains(QStringLiteral("CV")) || n.contains(QStringLiteral("VITAE")))
            score += 2;
        if (n.contains(QStringLiteral("LETTRE")))
            score += 2;
    }
    const QString sansObjet = QStringLiteral("Sans objet");
    const QString c = corps.toUpper();
    if (!corps.isEmpty() || sujet != sansObjet) {
        if (contientMot(c, u"CV") || contientMot(c, u"RESUME"))
            score += 2;
        if (c.contains(QStringLiteral("LETTRE DE MOTIVATION")))
            score += 2;
        if (c.contains(QStringLiteral("OFFRE")))
            score += 1;
        if (c.contains(QStringLiteral("ANNONCE")))
            score += 1;
        if (c.contains(QStringLiteral("COMPETENCE")))
            score += 1;
        if (c.contains(QStringLiteral("CANDIDATURE")))
            score += 2;
        static const QRegularExpression parcours(
            QStringLiteral("(PARCOURS|EXPERIENCES?)\\s{1,2}(PROFF?ESSIONN?EL)(LES)?"));
        if (parcours.match(c).hasMatch())
            score += 2;
    }
    if (sujet != sansObjet) {
        const QString s = sujet.toUpper();
        if (contientMot(s, u"CV") || contientMot(s, u"RESUME"))
            score += 4;
        if (s.contains(QStringLiteral("CANDIDATURE")))
            score += 5;
        if (s.contains(QStringLiteral("SPONTANE")))
            score += 5;
        if (s.contains(QStringLiteral("REPONSE A L'OFFRE")))
            score += 5;
        if (s.contains(kSujetSourcing))
            score += 5;
    }
    return score;
}

bool expediteurCandidature(const QString& a)
{
    const QString candidature = QStringLiteral("candidature");
    return a.contains(kAdresseDiffusionCV) || a.contains(kDomaineDiffusionCV)
        || (a.contains(candidature) && a.contains(kSiteEmploi))
        || (a.contains(candidature) && a.contains(kDomaineSite2))
        || (a.contains(candidature) && a.contains(kDomaineSite2Bis));
}

QString nettoyerSujet(const QString& sujet)
{
    if (sujet.isEmpty())
        return QStringLiteral("Sans objet");
    QString s = sujet;
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('%'));
    s.replace(QLatin1Char('_'), QLatin1Char('-'));
    s.replace(QLatin1Char('*'), QLatin1Char(' '));
    return s.left(100);
}

QString adresseDestinataire(const QStringList& to, bool mySql, const QStringList& copies)
{
    const ProgramState& st = state();
    const QString monEmail = readSetting(keys::MonEmail);
    const QString emailSociete = readSetting(keys::EmailSociete);
    const QString code = readSetting(keys::CodeUtilisateur);
    if (!emailSociete.trimmed().isEmpty())
        for (const QStringList* liste : {&to, &copies})
            for (const QString& a : *liste)
                if (a.trimmed().compare(emailSociete.trimmed(), Qt::CaseInsensitive) == 0)
                    return emailSociete;
    if (mySql) {
        // An address with nothing before its "@" (an empty setting) names no login: every
        // text holds the empty text, and the mail would be filed under the login, out of the
        // mailbox's lists.
        const auto dansLogin = [&code](const QString& adresse) {
            const QString local = adresse.section(QLatin1Char('@'), 0, 0);
            return !local.isEmpty() && code.contains(local);
        };
        QString v;
        if (monEmail == code || emailSociete == code)
            v = code;
        else if (dansLogin(monEmail))
            v = monEmail;
        else if (dansLogin(emailSociete))
            v = emailSociete;
        else
            v = monEmail;
        return v.isEmpty() ? code : v;
    }
    const QString compteOutlook = st.fieldText(fields::Mail::AdresseCompteOutlook);
    QString v;
    bool trouve = false;
    if (to.size() >= 2) {
        QStringList recherches;
        if (!compteOutlook.isEmpty())
            recherches << compteOutlook;
        recherches << monEmail << emailSociete;
        for (const QString& r : recherches) {
            for (const QString& a : to) {
                if (a == r) {
                    v = a;
                    trouve = true;
                    break;
                }
            }
            if (trouve)
                break;
        }
    } else {
        const QString premier = to.value(0);
        if (premier == monEmail || premier == emailSociete)
            v = premier;
        else if (!compteOutlook.isEmpty())
            v = compteOutlook;
        else
            v = code;
        trouve = true;
    }
    if (v.isEmpty() || !trouve) {
        if (!monEmail.isEmpty())
            v = monEmail;
        else if (!emailSociete.isEmpty())
            v = emailSociete;
        else
            v = code;
    }
    return v;
}

QString cleMessageId(const QString& messageId)
{
    if (messageId.size() <= 50)
        return messageId;
    QString nu = messageId;
    if (nu.startsWith(QLatin1Char('<')))
        nu.remove(0, 1);
    if (nu.endsWith(QLatin1Char('>')))
        nu.chop(1);
    if (nu.size() <= 50)
        return nu;
    // The start of the identifier and a digest of the whole: stable and still readable.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(nu.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return nu.left(33) + QLatin1Char('~') + digest;
}

MessageAnalyse analyserMessage(const platform::MimeMessage& m, const QString& origine)
{
    MessageAnalyse a;
    a.dateTexte = m.dateText();
    const QString entetes = m.headerText();
    QStringList pieces;
    if (a.dateTexte.isEmpty() || entetes.isEmpty()) {
        a.vide = true;
    } else {
        a.date = m.date();
        a.cle = origine == QLatin1String("Outlook") ? cleMessageId(m.header(QStringLiteral("Message-ID")))
                                                    : m.uidl().left(50);
        a.expediteur = m.fromAddress();
        a.nomExpediteur = m.fromName();
        a.nomExpediteur.remove(QLatin1Char('\r'));
        a.cleGlobale = m.globalKey();
        a.destinataire = m.toAddress(0);
        a.sujet = nettoyerSujet(m.subject());
        a.corps = FiltrerCaracteresLignes(texteCorpsMessage(m));
        for (int i = 0; i < m.attachmentCount(); ++i)
            pieces << m.attachmentName(i);
        a.score = scoreCandidature(pieces, a.corps, a.sujet);
    }
    debugAnalyse(QStringLiteral("ADdate "), a.dateTexte);
    debugAnalyse(QStringLiteral("ADip"), a.cle);
    debugAnalyse(QStringLiteral("Email.FromAddress"), a.expediteur);
    debugAnalyse(QStringLiteral("ADfrom"), a.nomExpediteur);
    debugAnalyse(QStringLiteral("globID"), a.cleGlobale);

    QString type;
    if (a.score > 4 || expediteurCandidature(a.expediteur))
        type = type_message::Candidature;
    if (type.isEmpty()) {
        Database base = mail::baseCourrier();
        type = ClasserMessage(a.vide ? QString() : a.expediteur, a.vide ? QString() : entetes,
                              a.vide ? QString() : m.subject(), a.vide ? QString() : m.sourceText(), base);
    }
    if (type.isEmpty()) {
        type = ClasserTexteMessage(a.vide ? QString() : m.sourceText());
        if (a.sujet.contains(QLatin1Char('@')))
            type = type_message::Spam;
    }
    if (type.isEmpty() && a.sujet.toUpper().indexOf(QStringLiteral("SPAM"), 1) >= 1)
        type = type_message::Spam;
    if (type == type_message::Candidature && !readSetting(keys::RecupPJ))
        type.clear();
    a.type = type;
    debugAnalyse(QStringLiteral("type mail"), type);
    return a;
}

namespace {

// The rows that already hold this message; -1 when they could not be read.
int doublonsMessage(Database& base, const MessageAnalyse& a, bool mySql, const QString& origine,
                    const QString& expediteur50)
{
    // The stored sender is cut to 50 characters: the duplicate test compares that form,
    // so a long address is found again instead of being stored at every pick-up.
    Recordset doublon;
    if (mySql) {
        const QString sql = QStringLiteral(
            "Select Num from Messages where Source = ? or (DateHeure = ? and ABS(Longueur - ?) < 12 "
            "and Source LIKE '*+OK*')");
        doublon = base.openRecordset(sql, {a.cleGlobale, a.date, a.corps.size()}, ReadOnly);
        if (base.lastError().isError())
            journaliserErreurBase(kLabelConnexion, base.lastError());
    } else {
        const QString sql = QStringLiteral(
            "Select Num from Messages where dateheure = ? and EmailExpediteur = ? and Sujet = ?");
        debugAnalyse(origine.isEmpty() ? QStringLiteral("req") : QStringLiteral("reqbis"), sql,
              QStringLiteral("Analyser données"));
        doublon = base.openRecordset(sql, {a.date, expediteur50, a.sujet}, ReadOnly);
    }
    if (!doublon.isOpen()) {
        if (!mySql) {
            const DbError e = base.lastError();
            debugAnalyse(QStringLiteral("Enreg open error"), QStringLiteral("%1 : %2").arg(e.number).arg(e.description),
                         QStringLiteral("Analyser données"));
            debugAnalyse(QStringLiteral("Erreur"), QStringLiteral("%1 : %2").arg(e.number).arg(e.description));
        }
        return -1;
    }
    int egaux = 0;
    for (; !doublon.Eof(); doublon.MoveNext())
        ++egaux;
    doublon.Close();
    return egaux;
}

// The raw message kept for its row: in the base with its small attachments, or as an .eml file
// (`eml`, removed by the caller when the row is not kept). False when it could not be kept.
template <typename NoterErreur>
bool garderMessageBrut(Database& base, platform::MimeMessage& m, qint64 num, const MessageAnalyse& a, QString& eml,
                       NoterErreur& noterErreur)
{
    bool garde = true;
    if (mail::fichiersEnBase(base)) {
        for (int i = 0; i < m.attachmentCount(); ++i) {
            if (m.attachmentSize(i) >= kTaillePjEnBase)
                continue;
            if (!stockerPjMail(base, num, m.attachmentName(i), m.attachmentBytes(i))) {
                noterErreur();
                JournaliserErreur(QStringLiteral("AnalyserDonnées"), 0, base.lastError().description);
                debugAnalyse(QStringLiteral("erreur enregPjMail"), base.lastError().description,
                      QStringLiteral("AnalyserDonnées"));
            }
            processPendingEvents();
        }
        m.removeAttachments();
        garde = stockerPjMail(base, num, a.cleGlobale + QStringLiteral(".eml"), m.bytes());
        if (!garde)
            noterErreur();
    } else {
        eml = mail::cheminEml(num);
        QDir().mkpath(mail::dossierEmails());
        debugAnalyse(QStringLiteral("nom fic eml"), eml);
        debugAnalyse(QStringLiteral("start"), QString(), QStringLiteral("AnalyserDonnées - Save EML"));
        debugAnalyse(QStringLiteral("nomfic"), eml, QStringLiteral("AnalyserDonnées - Save EML"));
        garde = m.saveFile(eml);
        if (!garde) {
            JournaliserErreur(QStringLiteral("AnalyserDonnées - Save EML"), 0, m.lastError());
            debugAnalyse(QStringLiteral("eml error"), m.lastError(), QStringLiteral("AnalyserDonnées - Save EML"));
        }
        debugAnalyse(QStringLiteral("end"), QString(), QStringLiteral("AnalyserDonnées - Save EML"));
    }
    return garde;
}

}

ResultatStockage stockerMessage(platform::MimeMessage& m, const QString& origine)
{
    ResultatStockage r;
    qint64& num = r.num;
    auto fin = [&](IssueStockage issue, const QString& raison = QString()) {
        r = ResultatStockage(r.num, issue, raison);
        debugAnalyse(QStringLiteral("fin"), QStringLiteral("end"));
        return r;
    };
    try {
        MessageAnalyse a = analyserMessage(m, origine);
        mail::suiviHeure(QStringLiteral(" : RETR Email ") + a.dateTexte + QLatin1Char(' ')
                         + a.nomExpediteur + QStringLiteral(" : ") + a.sujet);
        a.sujet.replace(QLatin1Char('"'), QLatin1Char('\''));
        a.nomExpediteur.replace(QLatin1Char('"'), QLatin1Char('\''));
        if (a.vide)
            return fin(IssueStockage::Refuse, m.headerText().isEmpty() ? QStringLiteral("il n'a aucun en-tête")
                                                                        : QStringLiteral("il n'a pas de date"));

        Database base = mail::baseCourrier();
        if (base.isNull() || !base.open()) {
            debugAnalyse(QStringLiteral("Erreur"), base.lastError().description);
            return fin(IssueStockage::EchecBase, base.lastError().description);
        }
        const bool mySql = mail::modeMySql(base);
        // MySQL mode: the connection's errors of the later steps, written to the error log when
        // the analysis ends, whatever way it ends.
        QList<DbError> erreursConnexion;
        auto noterErreur = [&] {
            if (mySql && base.lastError().isError())
                erreursConnexion << base.lastError();
        };
        struct FinConnexion {
            const QList<DbError>& erreurs;
            ~FinConnexion()
            {
                for (const DbError& e : erreurs) {
                    journaliserErreurBase(kLabelConnexion, e);
                    debugAnalyse(QStringLiteral("erreur"), QStringLiteral("%1 : %1").arg(e.number),
                                 QStringLiteral("AnalyserDonnées"));
                }
            }
        } finConnexion{erreursConnexion};
        if (mySql)
            base.clearError();
        const QString expediteur50 = a.expediteur.left(50);
        const int egaux = doublonsMessage(base, a, mySql, origine, expediteur50);
        if (egaux < 0)
            return fin(IssueStockage::EchecBase, base.lastError().description);
        const bool dejaLa = egaux > 0;
        debugAnalyse(mySql ? QStringLiteral("ficRS.RecordCount") : QStringLiteral("Enreg.RecordCount"), QString::number(egaux));
        const bool estMail = EstEmail(a.expediteur);
        debugAnalyse(mySql ? QStringLiteral("EstMail") : QStringLiteral("est mail ?"), texteBool(estMail));
        if (dejaLa)
            return fin(IssueStockage::DejaLa);
        if (!estMail)
            return fin(IssueStockage::Refuse,
                       a.expediteur.isEmpty()
                           ? QStringLiteral("il n'a pas d'expéditeur")
                           : QStringLiteral("l'expéditeur « %1 » n'est pas une adresse e-mail").arg(a.expediteur));

        QString contenu = a.corps;
        if (a.type == type_message::Spam || a.type == type_message::Lettre)
            contenu = contenu.left(mySql ? 300 : 5000) + QStringLiteral(" [...]");
        QString nom = a.nomExpediteur.left(50);
        if (mySql && nom.isEmpty())
            nom = expediteur50;
        QStringList to, copies;
        for (int i = 0; i < m.toCount(); ++i)
            to << m.toAddress(i);
        for (int i = 0; i < m.ccCount(); ++i) {
            const QString c = m.ccCombined(i);
            const qsizetype ouvre = c.lastIndexOf(u'<');
            copies << (ouvre >= 0 ? c.mid(ouvre + 1).section(u'>', 0, 0) : c).trimmed();
        }

        if (!base.beginTransaction()) {
            noterErreur();
            return fin(IssueStockage::EchecBase, base.lastError().description);
        }
        const bool ok = base.execute(
            QStringLiteral("Insert into Messages (DateHeure, nomExpediteur, EmailExpediteur, "
                           "NomDestinataire, emaildestinataire, Sujet, Contenu, Longueur, Source, "
                           "Origine, Type, IP, VU, MajBase, Utilisateur, NumSoc, ResultatMAJ) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '')"),
            {a.date, nom, expediteur50, a.destinataire, adresseDestinataire(to, mySql, copies), a.sujet,
             contenu, a.corps.size(), a.cleGlobale,
             origine.isEmpty() ? QStringLiteral("POP3") : origine, a.type, a.cle, QString(), false,
             state().Utilisateur});
        num = ok ? base.lastInsertId() : 0;
        if (!ok || num <= 0) {
            noterErreur();
            if (!mySql)
                debugAnalyse(QStringLiteral("Erreur enregistrement"),
                             QStringLiteral("%1 %2").arg(base.lastError().number).arg(base.lastError().description));
            const DbError e = base.lastError();
            base.rollback();
            num = 0;
            const ResultatStockage echec = echecStockage(0, e);
            return fin(echec.issue, echec.message);
        }
        QString eml;
        const bool garde = garderMessageBrut(base, m, num, a, eml, noterErreur);
        // Without its raw message a row could never be shown nor walked: keep neither, the
        // next pick-up meets the message again.
        if (!garde) {
            const DbError e = base.lastError();
            base.rollback();
            num = 0;
            if (!eml.isEmpty()) {
                QFile::remove(eml);
                return fin(IssueStockage::EchecBase, QStringLiteral("le message n'a pas pu être écrit dans ")
                                                         + QDir::toNativeSeparators(mail::dossierEmails()));
            }
            const ResultatStockage echec = echecStockage(0, e);
            return fin(echec.issue, echec.message);
        }
        if (!(commitMessageRecu() ? commitMessageRecu()(base) : base.commit())) {
            noterErreur();
            const DbError e = base.lastError();
            if (mySql && estPerteServeur(e)) {
                // The commit may have reached the server before its link went: the row may be
                // there with this number, and this file is then its only copy. Kept, and noted
                // for the next pick-up to settle.
                if (!eml.isEmpty())
                    EcrireFichier(marqueDoute(num), m.uidl(), 0);
                return fin(IssueStockage::Incertain, e.description);
            }
            base.rollback();
            if (!eml.isEmpty())
                QFile::remove(eml);
            num = 0;
            return fin(IssueStockage::EchecBase, e.description);
        }
        // The search's word index; a failure leaves the message to the next search's catch-up.
        indexerMessage(base, num);
        return fin(IssueStockage::Stocke);
    } catch (...) {
        // What broke on this message would break again on it: it is that message's.
        num = 0;
        return fin(IssueStockage::Refuse, QStringLiteral("son analyse a échoué"));
    }
}

qint64 AnalyserDonnees(platform::MimeMessage& m, const QString& origine)
{
    const ResultatStockage r = stockerMessage(m, origine);
    return r.issue == IssueStockage::Stocke ? r.num : 0;
}

void resoudreDoutesStockage(Database& base)
{
    QDir dossier(mail::dossierEmails());
    const QStringList doutes = dossier.entryList({QStringLiteral(".doute-EMail*.eml")}, QDir::Files | QDir::Hidden);
    if (doutes.isEmpty() || base.isNull() || !base.open())
        return;
    for (const QString& marque : doutes) {
        bool lu = false;
        const qint64 num = marque.mid(12, marque.size() - 12 - 4).toLongLong(&lu);
        if (!lu || num <= 0) {
            dossier.remove(marque);
            continue;
        }
        const QVariant n = base.scalar(QStringLiteral("Select count(*) from Messages where Num = ?"), {num});
        if (!n.isValid())
            return;  // the base does not answer yet: the doubt waits
        // No row: the commit never reached the server, and the message, unknown to the base,
        // is fetched again; the file was a copy of nothing.
        if (n.toLongLong() == 0)
            QFile::remove(mail::cheminEml(num));
        dossier.remove(marque);
    }
}

void setReceivedMessageCommit(std::function<bool(Database&)> commit) { commitMessageRecu() = std::move(commit); }

}
