/*
 * Walks the received messages not yet handled and files them in the base: an event for a known
 * sender, a call to the prospect hook for an unknown one, a remark on contacts whose mail was
 * refused. MAJbaseCourrier takes the lock, reads the queue into memory, then gives each message
 * its own transaction: testNoSuivi first, then echecRemise or expediteur, then marquer. The steps
 * pass their findings on in the TravailMessage, so their order matters: the content analysis may
 * replace the address and company the search uses. CV intake and triggers wait until the queue is
 * done.
 */
#include "mail/MajBaseCourrier.h"

#include <QDir>
#include <QRegularExpression>

#include "candidates/intake/IntegrationEmail.h"
#include "documents/AnalyserSignature.h"
#include "mail/ExtractPJS.h"
#include "mail/MailBase.h"
#include "mail/MailLock.h"
#include "mail/MailsNoSuivi.h"
#include "shared/CasseNoms.h"
#include "shared/FormProspectFields.h"
#include "shared/Clock.h"
#include "shared/Dialing.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysReception.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"

namespace orv {

namespace {

const QString kLabelMaj = QStringLiteral("MAJbaseCourrier");
const QString kTrait = QStringLiteral(" ______________________________________");

// A static inside the function is built on first use, so the hook can be installed at start
// whatever the order in which other statics are built.
CreationProspect& creationProspect()
{
    static CreationProspect f;
    return f;
}

void debugMaj(const QString& cle, const QString& valeur) { JournaliserDebug(kLabelMaj, cle, valeur); }

// What one trigger needs, copied out of the message so that it can be fired after the walk.
struct Declencheur {
    qint64 numSoc;
    qint32 numContact;
    QString sujet;
};

// Arret ends the whole walk, not just the current message.
enum class Issue { Suite, Arret };

// value() gives an empty text past the end, so a short analysis needs no length check. Positions
// used here: 1 first name, 2 function, 3 company, 7 telephone, 9 mobile, 10 address.
QString champ(const QStringList& identite, int i) { return identite.value(i); }

bool insererEvenement(Database& base, qint64 numSoc, const QDateTime& date, const QDateTime& creation,
                      const QString& detail)
{
    return base.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                       "Utilisateur, Detail) values (?, ?, ?, 'Systeme', ?)"),
                        {numSoc, date, creation, detail});
}

// Reads the digits a text starts with: "123 Dupont" gives 123, "Dupont 123" gives 0. A run of
// digits too long for 64 bits also gives 0, as toLongLong fails.
qint64 nombreEnTete(const QString& texte)
{
    int i = 0;
    while (i < texte.size() && texte.at(i).isDigit())
        ++i;
    return i ? texte.left(i).toLongLong() : 0;
}

void testNoSuivi(TravailMessage& t)
{
    debugMaj(QStringLiteral("Type message"), t.type);
    debugMaj(QStringLiteral("NoSuivi"), QStringLiteral("False"));
    const QString exp = t.emailExpediteur.trimmed().toUpper();
    debugMaj(QStringLiteral("NoSuivi-exp"), exp);
    // This loop only writes the debug log, up to the line equal to the sender; the decision is
    // taken below by estNoSuivi on the whole text of the list.
    if (state().DebugMode == 1) {
        for (const QString& ligne : ttMns()) {
            debugMaj(QStringLiteral("NoSuivi-list"), ligne.trimmed().toUpper());
            if (ligne.trimmed().toUpper() == exp)
                break;
        }
    }
    t.noSuivi = estNoSuivi(t.emailExpediteur, mailsNoSuivi());
    debugMaj(QStringLiteral("NoSuivi"), t.noSuivi ? QStringLiteral("True") : QStringLiteral("False"));
}

void echecRemise(TravailMessage& t, Database& base)
{
    const QString c = t.contenu;
    // The phrases are matched with their case. A receipt with none of them leaves resultat unset
    // and touches no contact.
    if (!c.contains(QStringLiteral("could not be delivered")) && !c.contains(QStringLiteral("permanent error"))
        && !c.contains(QStringLiteral("mailbox unavailable")))
        return;
    const QString adresse = AnalyserSignature(c + QStringLiteral("    ")).split(QLatin1Char(';')).value(10).trimmed();
    // A notice that names no address touches no contact (the contacts without an address
    // would all match).
    if (!adresse.isEmpty()) {
        Recordset rs = base.openRecordset(QStringLiteral("Select Num, Remarques from Contacts where Email = ?"),
                                          {adresse}, ReadOnly);
        // The rows are copied and the recordset closed before the updates, so that Contacts is not
        // changed while it is being read. Several contacts may share the address; each gets the
        // remark.
        QList<QPair<qint64, QString>> contacts;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            contacts.append({rs.toLong(QStringLiteral("Num")), rs.text(QStringLiteral("Remarques"))});
        rs.Close();
        for (const auto& c2 : contacts)
            base.execute(QStringLiteral("Update Contacts set Remarques = ? where Num = ?"),
                         {c2.second + QStringLiteral(" Email incorrect. "), c2.first});
    }
    // Set for a recognised refusal even when no address was read or no contact has it.
    t.resultat = QStringLiteral("Mail invalide");
}

// For senders the settings list as known sources, the person to file is described in the content,
// not by the sender's address. The analysis therefore replaces both adresseTraitee and
// societeDevinee, even with empty texts, and expediteur must call this before it searches.
void analyseSourcesConnues(TravailMessage& t)
{
    const QString exp = NormaliserMajuscules(t.emailExpediteur);
    for (int n = 1; n <= 4; ++n) {
        const QString connu = readSetting(*keys::EmailsConnus[n - 1]);
        if (!readSetting(*keys::AnalysesConnus[n - 1]) || NormaliserMajuscules(connu) != exp)
            continue;
        // The fourth source is analysed for messages without a type only; a CAND message from it
        // keeps the sender's own address and guessed company.
        if (n <= 3 || t.type.isEmpty()) {
            t.identite = AnalyserSignature(t.contenu + QStringLiteral("    ")).split(QLatin1Char(';'));
            t.analyseContenu = true;
            t.adresseTraitee = champ(t.identite, 10).trimmed();
            t.societeDevinee = champ(t.identite, 3).trimmed();
            return;
        }
    }
}

// Files a message whose analysis gave a telephone number but neither address nor company.
// IdentifierAppelant's answer is expected to begin with the company number, which is cut off so
// that the rest can serve as the caller's label.
void routeAppelant(TravailMessage& t, Database& base)
{
    QString appelant = IdentifierAppelant(champ(t.identite, 7));
    t.numSocMessage = nombreEnTete(appelant);
    if (t.numSocMessage > 0)
        appelant.remove(QString::number(t.numSocMessage));
    if (t.numSocMessage <= 0) {
        t.numSocMessage = 0;
        t.resultat = QStringLiteral("No inconnu, cliquer pour qualifier");
        return;
    }
    // numSocMessage is set but resultat stays empty; with no guessed company either, marquer then
    // writes MajBase alone.
    if (t.noSuivi)
        return;
    // The event carries today's date at midnight, not the date of the message.
    const QDateTime aujourdhui(Clock::today(), QTime(0, 0));
    insererEvenement(base, t.numSocMessage, aujourdhui, aujourdhui, t.contenu + QLatin1Char(' ') + appelant);
    t.resultat = QStringLiteral("Ajout evt. ") + appelant;
}

struct LigneTrouvee {
    QString raisonSociale;
    qint64 numSoc = 0;
    // Kept as a variant so that a null or unreadable contact number can be told from a real 0.
    QVariant numContact;
};

// The companies joined to their contacts whose contact or company address is the sender's
// (case ignored), else whose name is the guessed one.
bool rechercher(TravailMessage& t, Database& base, LigneTrouvee& ligne)
{
    const QString select = QStringLiteral(
        "Select Societes.RaisonSociale, Contacts.NumSoc, Contacts.Num from Societes inner join "
        "Contacts on Contacts.NumSoc = Societes.Num where ");
    // Tried in order until one returns a row: the contact's address wins over the company's, and
    // the name is used only when there is no address. The inner join means that a company without
    // contacts is not found.
    QList<QPair<QString, QVariantList>> requetes;
    if (!t.adresseTraitee.trimmed().isEmpty()) {
        // Addresses compare without case on both engines; the indexed columns keep the
        // search fast in a base of many contacts.
        const QString a = t.adresseTraitee.trimmed();
        requetes.append({select + QStringLiteral("Contacts.Email = ?"), {a}});
        requetes.append({select + QStringLiteral("Societes.Email = ?"), {a}});
    } else {
        requetes.append({select + QStringLiteral("Societes.RaisonSociale = ?"), {t.societeDevinee}});
    }
    bool lignes = false;
    for (const auto& r : requetes) {
        debugMaj(QStringLiteral("RechercheSociete/Contact"), r.first);
        Recordset rs = base.openRecordset(r.first, r.second, ReadOnly);
        // A statement that fails is logged and skipped, so the next one still has its chance.
        if (!rs.isOpen()) {
            debugMaj(QStringLiteral("RechercheSociete/Contact err"),
                  QStringLiteral("%1 : %2").arg(base.lastError().number).arg(base.lastError().description));
            continue;
        }
        if (!rs.Eof()) {
            lignes = true;
            ligne.raisonSociale = rs.text(0);
            ligne.numSoc = rs.toLong(QStringLiteral("NumSoc"));
            ligne.numContact = rs.value(2);
            debugMaj(QStringLiteral("ContactExistant"), QString::number(rs.RecordCount()));
            break;
        }
        debugMaj(QStringLiteral("ContactExistant"), QStringLiteral("0"));
    }
    // Left alone after a search by name, so the flag speaks for addresses only.
    if (!t.adresseTraitee.trimmed().isEmpty())
        t.trouveParAdresse = lignes;
    return lignes;
}

// The steps of a message of type "" or "CAND". Arret: the contact of a match cannot be read.
Issue expediteur(TravailMessage& t, Database& base)
{
    analyseSourcesConnues(t);
    // A telephone number is all there is to go on, so the caller is looked up by it, and the
    // company search and prospect creation are skipped.
    if (t.analyseContenu && !champ(t.identite, 7).isEmpty() && t.adresseTraitee.isEmpty()
        && t.societeDevinee.isEmpty()) {
        routeAppelant(t, base);
        return Issue::Suite;
    }
    LigneTrouvee l;
    const bool lignes = rechercher(t, base, l);
    // A row whose company name is blank gets no event, yet it still counts as found, so no
    // prospect is created below.
    if (lignes && !l.raisonSociale.trimmed().isEmpty()) {
        bool ok = false;
        t.numContactMessage = l.numContact.toInt(&ok);
        if (!ok || l.numContact.isNull())
            return Issue::Arret;
        if (!t.contenu.isEmpty()) {
            // A no-follow-up sender gets no event, and numSocMessage is not set from the match, so
            // this match alone leads to no attachment extraction.
            if (!t.noSuivi) {
                const QString detail = detailReception(t.nomExpediteur, t.emailExpediteur, t.sujet, t.contenu);
                debugMaj(QStringLiteral("Enregsitrement Evt"), QStringLiteral("Début"));
                debugMaj(QStringLiteral("NumSoc"), QString::number(l.numSoc));
                debugMaj(QStringLiteral("Detail"), detail);
                insererEvenement(base, l.numSoc, t.dateHeure, t.dateHeure, detail);
                debugMaj(QStringLiteral("Enregsitrement Evt"), QStringLiteral("fin"));
                debugMaj(QStringLiteral("Detail message"), detail);
                debugMaj(QStringLiteral("numsoc"), QString::number(l.numSoc));
                t.numSocMessage = l.numSoc;
                t.resultat = QStringLiteral("Ajout evt. ") + l.raisonSociale;
            }
            // Reached only after a match by company name: an empty field 10 left adresseTraitee
            // empty, and an empty company would have gone to routeAppelant. The contact found may
            // be someone else in the firm, so the caller gets a new one, which replaces
            // numContactMessage if the insert succeeds.
            if (t.analyseContenu && champ(t.identite, 0).isEmpty() && champ(t.identite, 10).isEmpty()
                && !champ(t.identite, 7).isEmpty()) {
                if (base.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Telephone, Mobile, "
                                                "Email, Fonction, Remarques) values (?, ?, ?, ?, ?, ?, ?, '')"),
                                 {l.numSoc, properName(champ(t.identite, 1)), QStringLiteral("Non précisé"),
                                  FormaterTelephone(champ(t.identite, 7), 1), champ(t.identite, 9),
                                  champ(t.identite, 10).left(50), champ(t.identite, 2).left(50)}))
                    t.numContactMessage = qint32(base.lastInsertId());
            }
            debugMaj(QStringLiteral("Enregsitrement Contact"), QString());
            debugMaj(QStringLiteral("NumContact"), QString::number(t.numContactMessage));
        }
    }
    // Gives the prospect a name when none could be guessed: fields 0 "DUPONT" and 1 "Jean" make
    // "PARTICULIER DUPONT Jean". Since the name is now set, marquer has a reason to write NumSoc
    // and ResultatMAJ too.
    if (t.societeDevinee.isEmpty()) {
        t.societeDevinee = t.analyseContenu
            ? QStringLiteral("PARTICULIER ") + champ(t.identite, 0) + QLatin1Char(' ') + champ(t.identite, 1)
            : QStringLiteral("PARTICULIER ") + NormaliserMajuscules(t.nomExpediteur);
    }
    // noSuivi is not tested here; it reaches the hook inside the message.
    if (!lignes && !t.societeDevinee.isEmpty() && creationProspect())
        creationProspect()(t, base);
    // Comes after the hook, since the company number may have been set there and the extraction
    // needs one.
    if (t.numSocMessage > 0 && (t.type.isEmpty() || t.type == QLatin1String("CAND"))
        && readSetting(keys::RecupPJ))
        ExtractPJS(t.numSocMessage, t.num, base);
    return Issue::Suite;
}

// MajBase set to true takes the message out of the queue's query. NumSoc and ResultatMAJ are
// written only when there is a result or a guessed company; otherwise they keep their values.
bool marquer(TravailMessage& t, Database& base)
{
    if (!t.resultat.isEmpty() || !t.societeDevinee.isEmpty()) {
        AjoutAlerte(t.numSocMessage);
        return base.execute(QStringLiteral("Update Messages set MajBase = ?, NumSoc = ?, ResultatMAJ = ? where Num = ?"),
                            {true, t.numSocMessage, t.resultat, t.num});
    }
    return base.execute(QStringLiteral("Update Messages set MajBase = ? where Num = ?"), {true, t.num});
}

}

// Returns the hook that was in place, so that a caller can put it back afterwards.
CreationProspect setCreationProspect(CreationProspect creation)
{
    CreationProspect before = std::move(creationProspect());
    creationProspect() = std::move(creation);
    return before;
}

// Each number has a space on both sides: adding 12 then 15 to an empty field gives " 12  15 ",
// where a search for " 12 " cannot hit 112.
void AjoutAlerte(qint64 numSoc)
{
    state().setField(fields::FormProspect::ListeAlertesMails, state().fieldText(fields::FormProspect::ListeAlertesMails) + QLatin1Char(' ')
                                             + QString::number(numSoc) + QLatin1Char(' '));
}

bool estNoSuivi(const QString& adresse, const QString& liste)
{
    const QString a = adresse.trimmed().toUpper();
    // The empty case is refused first because every text contains the empty string: a sender
    // without an address would otherwise count as listed.
    return !a.isEmpty() && liste.trimmed().toUpper().contains(a);
}

QString detailReception(const QString& nom, const QString& email, const QString& sujet, const QString& contenu)
{
    return QStringLiteral("Réception E-mail de : ") + nom + QLatin1Char('<') + email + QLatin1Char('>') + kCrLf
         + QStringLiteral("Sujet : ") + sujet + kCrLf + kTrait + kCrLf + contenu;
}

// False means that the lock was not obtained; a base that cannot be opened, an empty queue and a
// stopped walk return true. The lock lasts until the function returns, so it also covers the CV
// intake and the triggers.
bool MAJbaseCourrier()
{
    Database base = mail::baseCourrier();
    mail::VerrouCourrier verrou(base, QStringLiteral("majbase"));
    if (!verrou.tenu())
        return false;
    debugMaj(QStringLiteral("Debut"), QString());
    // Must come before the first testNoSuivi; reloading at each walk also picks up changes made to
    // the file since the last one.
    LoadMailsNoSuivi();
    if (mail::runAuto())
        mail::suiviHeure(QStringLiteral(" : MAJ LIST"));
    contexteDeclencheur().ValeurDeclencheur.clear();
    contexteDeclencheur().NumSocDeclencheur = 0;
    QList<Declencheur> declencheurs;

    // The queue is read whole and the recordset goes out of scope before the first transaction, so
    // the walk does not update Messages while reading it.
    QList<TravailMessage> file;
    if (!base.isNull() && base.open()) {
        Recordset rs = base.openRecordset(
            QStringLiteral("Select Num, DateHeure, nomExpediteur, EmailExpediteur, Sujet, Contenu, Type, IP "
                           "from Messages where MAJbase = false and EmailExpediteur <> '' and (Type = '' "
                           "or Type = 'A/R' or Type = 'CAND')"),
            {}, ReadOnly | ForwardOnly);
        if (!rs.isOpen())
            return true;  // the walk's statement cannot be opened: nothing more happens
        for (; !rs.Eof(); rs.MoveNext()) {
            TravailMessage t;
            t.num = rs.toLong(QStringLiteral("Num"));
            t.dateHeure = rs.toDateTime(QStringLiteral("DateHeure"));
            t.nomExpediteur = rs.text(QStringLiteral("nomExpediteur"));
            t.emailExpediteur = rs.text(QStringLiteral("EmailExpediteur"));
            t.sujet = rs.text(QStringLiteral("Sujet"));
            t.contenu = rs.text(QStringLiteral("Contenu"));
            t.type = rs.text(QStringLiteral("Type"));
            t.ip = rs.text(QStringLiteral("IP"));
            file.append(t);
        }
    } else {
        return true;
    }
    debugMaj(QStringLiteral("EnregMessage.RecordCount"), QString::number(file.size()));
    if (file.isEmpty())
        AfficherInfo(QStringLiteral(" - Fin de MAJ Emails (0)"));

    // Compared below with midnight of the message's day. If it is Wednesday 10:00, the limit is
    // Monday 10:00: a message of Monday 15:00 counts as Monday 00:00 and fires no trigger, one of
    // Tuesday does.
    const QDateTime limite = Clock::now().addDays(-2);
    for (TravailMessage& t : file) {
        debugMaj(QStringLiteral("NumMsg"), QString::number(t.num));
        AfficherInfo(QStringLiteral("Maj base courrier (") + t.nomExpediteur + QLatin1Char(')'));
        if (mail::runAuto())
            mail::suiviHeure(QStringLiteral(" : MAJBD Email ") + t.dateHeure.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                             + QLatin1Char(' ') + t.nomExpediteur + QStringLiteral(" : ") + t.sujet);
        t.adresseTraitee = t.emailExpediteur.trimmed().toLower();
        // A text holding "image0" is not taken for an address; with it cleared, no company is
        // guessed from it either.
        if (t.adresseTraitee.contains(QStringLiteral("image0")))
            t.adresseTraitee.clear();
        t.societeDevinee = t.adresseTraitee.isEmpty() ? QString() : SocieteDepuisEmail(t.adresseTraitee);

        // One transaction for each message: its event, contact changes and MajBase mark are kept
        // or undone together, so that a retried message does not add its event twice.
        base.beginTransaction();
        testNoSuivi(t);
        if (t.type == QLatin1String("A/R")) {
            echecRemise(t, base);
        } else if (expediteur(t, base) == Issue::Arret) {
            // Only this message is undone; those before it are already committed. The return also
            // skips the CV intake and the triggers collected so far.
            base.rollback();
            return true;
        }
        if (!marquer(t, base) || !base.commit()) {
            base.rollback();
            continue;  // stays in the queue for the next walk
        }
        if (QDateTime(t.dateHeure.date(), QTime(0, 0)) > limite)
            declencheurs.append({t.numSocMessage, t.numContactMessage, t.sujet});
    }
    if (!file.isEmpty())
        AfficherInfo(QStringLiteral(" - Fin de MAJ Emails (n)"));

    AfficherInfo(QString());
    // Runs once for the walk, outside the message transactions, and also when the queue was empty.
    if (readSetting(keys::RecupPJ)) {
        if (mail::fichiersEnBase(base))
            IntegrationCVparEmailAdo();
        else
            IntegrationCVparEmail();
    }
    // The trigger context is one shared object, so it is filled anew just before each call. Only
    // messages whose commit succeeded are in this list.
    for (const Declencheur& d : declencheurs) {
        contexteDeclencheur().NumSocDeclencheur = d.numSoc;
        contexteDeclencheur().NumContactDeclencheur = d.numContact;
        contexteDeclencheur().ValeurDeclencheur = d.sujet;
        DeclencherProcessus(0);
    }
    return true;
}

}
