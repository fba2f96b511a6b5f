/*
 * Finds the mail folder that holds CVs and integrates the attachments of its mails, working from
 * the oldest mail of the period towards the newest. The folder is chosen from the configured
 * account's address and the folder names, with the default inbox as fallback. A pass goes over the
 * items twice: once to bound the period, then to read the mails. An attachment that is kept is
 * saved, read as text and handed to the shared import engine, and the mail's text may then be
 * recorded as an event of the candidate.
 */
#include "candidates/intake/IntegrationDossierCourrier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "candidates/intake/AssistImport.h"
#include "candidates/CandidatesKeys.h"
#include "candidates/intake/IntegrationEmail.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/SiteEmploi.h"
#include "cvanalysis/TexteAnalyse.h"
#include "database/SharedDatabase.h"
#include "documents/LectureCoupee.h"
#include "documents/LectureFic.h"
#include "platform/MaildirStore.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "platform/HtmlTextExtractor.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/PasseLongue.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Yield.h"

namespace orv {

namespace {

const QString kDebugCourrier = QStringLiteral("Assist import outlook CV");

// The day a mail reached the folder.
QDate jourReception(const platform::MaildirItem& it) { return it.received.date(); }

}

QString racineMaildir()
{
    const QString r = readSetting(keys::RacineMaildir);
    return r.isEmpty() ? QDir::home().filePath(QStringLiteral("Maildir")) : r;
}

// The folder must match a listed path exactly, case included.
bool dossierCourrierExiste(const platform::MaildirStore& store, const QString& dossier)
{
    return store.exists() && store.folders().contains(dossier);
}

QString messageDossierIntrouvable(const QString& dossier)
{
    return QStringLiteral("Dossier de messagerie introuvable : ")
         + (dossier.isEmpty() ? QStringLiteral("Boîte de réception") : cheminAffiche(dossier).join(QLatin1Char('/')));
}

// Turns a stored folder path into the names shown to the user, one per level. ".Archives.CV" gives
// the inbox label, "Archives", "CV"; "INBOX/CV" gives the inbox label, "CV". An empty path is the
// inbox itself.
QStringList cheminAffiche(const QString& dossier)
{
    const QString racine = QStringLiteral("Boîte de réception");
    if (dossier.isEmpty())
        return {racine};
    QStringList out;
    const QStringList parts = dossier.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.startsWith(QLatin1Char('.')) && p.size() > 1) {
            // Maildir++: the sub-folders of the inbox lie beside it, named by their dotted path.
            if (i == 0)
                out << racine;
            out << p.mid(1).split(QLatin1Char('.'), Qt::SkipEmptyParts);
        } else if (p.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0) {
            out << racine;  // the inbox as the mail client names it
        } else {
            out << p;
        }
    }
    return out;
}

// Accepts a name holding "CV " with its space plus "integrer", accented or not, or a name holding
// "Orvelle". "CV à intégrer" passes: the upper-cased name holds "CV ", and the copy with é made e
// holds "INTEGRER". A folder called just "CV" does not.
bool dossierCVQualifie(const QString& nom)
{
    const QString n = QLatin1Char(' ') + nom.toUpper();
    QString e = nom;
    e.replace(QChar(0xE9), QLatin1Char('e'));
    const QString ne = QLatin1Char(' ') + e.toUpper();
    return (n.contains(QStringLiteral("CV ")) && ne.contains(QStringLiteral("INTEGRER")))
        || n.contains(QStringLiteral("ORVELLE"));
}

// An empty result with *message set means the chosen account has no address configured. Any other
// account setting leaves the address empty, which skips the search and gives the default inbox.
// `message` is written without a test, so it must point to a string.
QString resoudreDossierCourrier(const platform::MaildirStore& store, QString* message)
{
    const QString compte = readSetting(keys::CompteOutlook);
    QString adresse;
    if (compte == QStringLiteral("Société")) {
        adresse = readSetting(keys::EmailSociete);
        if (adresse.isEmpty()) {
            *message = QStringLiteral("Pas d'adresse email de société configurée dans Orvelle");
            return {};
        }
    } else if (compte == QLatin1String("Personnel")) {
        adresse = readSetting(keys::MonEmail);
        if (adresse.isEmpty()) {
            *message = QStringLiteral("Pas d'adresse email personnelle configurée dans Orvelle");
            return {};
        }
    }
    if (!adresse.isEmpty()) {
        const QStringList tous = store.folders();
        for (const QString& c : store.accounts()) {
            if (!c.toUpper().contains(adresse.toUpper()))
                continue;
            JournaliserDebug(kDebugCourrier, QStringLiteral("nom affiché compte"), c);
            // The places are tried in this order, so a qualifying folder directly under the
            // account wins over one under its inbox.
            const QStringList places = {c, c + QStringLiteral("/Inbox"), c + QStringLiteral("/Boîte de réception")};
            for (int p = 0; p < places.size(); ++p) {
                for (const QString& f : tous) {
                    // Compares the parent path only: "compte/Inbox/CV à intégrer" has the parent
                    // "compte/Inbox" and matches the second place. Deeper folders are not
                    // considered.
                    if (f.section(QLatin1Char('/'), 0, -2).compare(places[p], Qt::CaseInsensitive) != 0)
                        continue;
                    const QString nom = f.section(QLatin1Char('/'), -1);
                    JournaliserDebug(kDebugCourrier, QStringLiteral("fold %1").arg(p + 1), nom);
                    if (dossierCVQualifie(nom))
                        return f;
                }
            }
        }
    }
    return store.defaultInbox();
}

// This text is also stored as the event's Detail and compared whole to find an event already
// there. Changing its layout would make mails already recorded look new, and a later pass would
// record them again.
QString texteMail(const QString& nom, const QString& adresse, const QString& sujet, const QString& corps)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Réception E-mail de : ") + nom + QLatin1Char('<') + adresse + QLatin1Char('>') + crlf
         + QStringLiteral("Sujet : ") + sujet + crlf + QStringLiteral(" ______________________________________") + crlf
         + corps;
}

QStringList passeDossierCourrier(const platform::MaildirStore& store, const QString& dossier,
                                 const OptionsPasseCourrier& o)
{
    const AssistImport::GarderBaseOuverte baseCommune;
    QStringList resultat;
    const QList<platform::MaildirItem> items = store.items(dossier);
    JournaliserDebug(kDebugCourrier, QStringLiteral("Nombre mail"), QString::number(items.size()));
    int total = 0;
    int plusAncien = -1;
    int vieux = 0;
    const QDate aujourdhui = Clock::today();
    for (int i = 0; i < items.size(); ++i) {
        // The early stop and the backward loop below rely on the items coming newest first.
        const QDate d = jourReception(items[i]);
        if (d > aujourdhui)
            continue;
        if (d >= o.debut) {
            ++total;
            plusAncien = i;
            // The count of old mails starts again at each mail of the period, so a few misplaced
            // old ones do not end the search.
            vieux = 0;
        } else if (d < o.debut.addDays(-10) && ++vieux >= 26) {
            // Stops at the 26th mail more than ten days older than the start. With a start of 15
            // March, mails of 4 March or before are counted; those of 5 to 14 March neither count
            // nor reset the count.
            break;
        }
    }
    if (total == 0)
        return resultat;
    AssistImport& a = assistImport();
    const QString temp = platform::privateTempFolder();
    int etape = 1;
    // A stop of the program (its session ends) comes after the CV under way.
    const PasseLongue passe;
    // Goes from the oldest mail of the period back to index 0, so candidates are created in the
    // order their mails arrived.
    for (int i = plusAncien; i >= 0; --i) {
        processPendingEvents();
        if (arretDemande())
            break;
        const platform::MaildirItem& it = items[i];
        if (o.progression)
            o.progression(etape++, total);
        // Older mails can lie between those of the period; toutScanner lets them through, but does
        // not reach past plusAncien.
        if (jourReception(it) < o.debut && !o.toutScanner)
            continue;
        platform::MimeMessage m;
        if (!m.loadFile(it.path)) {
            // Told in the pass's lines, as a CV that could not be read is.
            resultat << intake::ligneResultat(it.path, QString(), QString(), QStringLiteral("Message illisible : ") + m.lastError());
            if (o.ligne)
                o.ligne(resultat.last(), true);
            continue;
        }
        if (m.attachmentCount() == 0)
            continue;
        // A mail with only an HTML part is judged and recorded by the text extracted from it.
        const QString corps = m.plainText().isEmpty() ? platform::HtmlTextExtractor::plainText(m.html()) : m.plainText();
        if (!o.queDesCV) {
            // Without queDesCV, a mail needs a hint before its attachments are saved. Only the
            // first attachment's name is looked at. "resume.pdf" under the subject "Candidature
            // comptable" passes through CANDIDAT. The body is searched as written, so "cv" in
            // small letters does not count there.
            const QString premier = m.attachmentName(0).toUpper();
            const QString sujet = m.subject().toUpper();
            if (!(premier.contains(QStringLiteral("CV")) || premier.contains(QStringLiteral("LETTRE"))
                  || premier.contains(QStringLiteral("LM")) || corps.contains(QStringLiteral("CV"))
                  || sujet.contains(QStringLiteral("CANDIDAT")) || sujet.contains(QStringLiteral("CV"))))
                continue;
        }
        const QString texte = texteMail(m.fromName(), platform::getSenderAdress(m), m.subject(), corps);
        // Midnight of the day received, so that the event's dates compare equal from one pass to
        // the next.
        const QDateTime jour(jourReception(it), QTime(0, 0));
        for (int p = 0; p < m.attachmentCount() && !arretDemande(); ++p) {
            const QString nomPiece = m.attachmentName(p);
            // The last four characters are looked up in one string, hence "DOCX" without its dot:
            // "cv.docx" gives "DOCX", "cv.pdf" gives ".PDF". The length test refuses short names
            // such as "doc", which would otherwise be found in it.
            if (!QStringLiteral(".DOC.RTF.ODT DOCX.SXW.PDF").contains(nomPiece.toUpper().right(4)) || nomPiece.size() < 4)
                continue;
            const QString nom = m.attachmentFileName(p);
            const QString chemin = m.saveAttachment(p, temp);
            ProvenanceCV provenance;
            provenance.chemin = chemin;
            provenance.nomInitial = nom;
            provenance.source = a.SourceChoisie;
            // A new candidate's kind of application and origin come from the mail, with its row.
            provenance.statutCreation = TypeCandidature(texte);
            provenance.origineCreation = QStringLiteral("e-mail ") + DetecterSiteEmploi(texte);
            CandidatAnalyse candidat;
            // Stays the result when the attachment gives no text or is neither a CV nor a letter;
            // the analysis replaces it otherwise.
            QString s = statut::NiCVNiLettre;
            if (o.ligne)
                o.ligne(QFileInfo(chemin).fileName().leftJustified(30, QLatin1Char(' '), true)
                            + QStringLiteral("Analyse en cours"), false);
            const TexteAnalyse contenu(chemin.isEmpty() ? QString() : lectureFic(chemin));
            // With queDesCV even an empty text goes to the analysis, and the CV or letter test is
            // skipped.
            if (!(contenu.texte().isEmpty() && !o.queDesCV)) {
                if (!o.queDesCV && !EstCV(contenu, chemin) && !EstLettreMotivation(contenu, chemin)) {
                    JournalActivite(QStringLiteral("Ignoré : ") + chemin + QStringLiteral(" : Ni CV ni lettre"));
                    const QString illisibles = QDir(temp).filePath(QStringLiteral("Illisibles"));
                    QDir().mkpath(illisibles);
                    // QFile::copy does not overwrite, so a file set aside earlier under the same
                    // name is kept.
                    QFile::copy(chemin, QDir(illisibles).filePath(QStringLiteral("(NCV)") + QFileInfo(chemin).fileName()));
                } else {
                    candidat = publierAnalyse(a.AnalyseCV(contenu, provenance));
                    s = candidat.message;
                    if (statut::avecEvenement(s)) {
                        Database base = OuvrirBase();
                        const qint64 numSoc = candidat.numSoc;
                        // A mail read again in a later pass, or carrying two files of one
                        // candidate, must leave a single event, so the same candidate, day and
                        // text are looked for first.
                        const QVariant deja = base.scalar(
                            QStringLiteral("Select Num from Evenements where NumSoc = ? and DateEvenement = ? and "
                                           "DateCreationEvt = ? and Utilisateur = 'Systeme' and Detail = ?"),
                            {numSoc, jour, jour, texte});
                        if (deja.isValid() && !deja.isNull()) {
                            JournaliserDebug(kDebugCourrier, QStringLiteral("Ecriture evenements"), QString::fromUtf8("Evénement déjà présent"));
                        } else if (!base.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                                                "Utilisateur, Detail) values (?, ?, ?, 'Systeme', ?)"),
                                                 {numSoc, jour, jour, texte})) {
                            // A failed insert is only logged: the candidate is already integrated
                            // and the line keeps the analysis result.
                            JournaliserErreur(QString(), base.lastError().number, base.lastError().description);
                        }
                    }
                }
            }
            resultat << intake::ligneResultat(chemin, state().fieldText(QStringLiteral("FormAssistImport.Nom")),
                                              state().fieldText(QStringLiteral("FormAssistImport.Prenom")),
                                              s + noteTexteCoupe(chemin));
            if (o.ligne)
                o.ligne(resultat.last(), true);
            processPendingEvents();
            // Leaves the attachments only; the test after the loop asks again and ends the pass,
            // so interruption() must keep answering true once it has.
            if (o.interruption && o.interruption())
                break;
        }
        if (o.interruption && o.interruption()) {
            for (const QString& l : {QStringLiteral(" "), QStringLiteral(" ------- Interruption manuelle ---------"),
                                     QStringLiteral(" ")}) {
                resultat << l;
                if (o.ligne)
                    o.ligne(l, false);
            }
            return resultat;
        }
    }
    return resultat;
}

}
