#include "candidates/intake/IntegrationEmail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/EmlsIntrouvables.h"
#include "candidates/intake/FileDifferee.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/TexteAnalyse.h"
#include "database/LexiqueMessages.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "documents/LectureCoupee.h"
#include "documents/LectureFic.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/EcrituresRefusees.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormMessagerieFields.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/PasseLongue.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"
#include "shell/FormAssistImportFields.h"
#include "shell/FormBasDePageFields.h"
#include "shell/ShellServices.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {

Database& baseDonnee()
{
    // Never destroyed: see BaseCommune().
    static Database* b = new Database;
    return *b;
}

// The queue is read and marked through a connection of the intake's own: the CV analysis
// closes the shared base object when it is done with each CV, and on a server that object is
// the very one OuvrirBase hands out, so the intake's next statement would find it closed.
Database connexionIntake()
{
    if (!baseDonnee().isNull())
        return baseDonnee();
    Database db = GetDbConnection();
    db.setStatementForm(StatementForm::Access);
    return db;
}

const QString kDebugEmail = QStringLiteral("IntegrationCV-Email");

std::function<void()>& avantMarquage()
{
    static std::function<void()> f;
    return f;
}

}

// A document by its name, whatever the case of its letters ("CV.ODT" as "cv.odt"); the reader
// then goes by its content.
bool estPieceCV(const QString& nom)
{
    for (const char* ext : {".doc", ".pdf", ".rtf", ".docx", ".odt", ".sxw"})
        if (nom.contains(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

struct MessageCand {
    qint64 num = 0;
    QString sujet;
    QString contenu;
    QDateTime dateHeure;
};

// What an analysed attachment leaves to write with the mail's mark: its reception event.
struct EcrituresPiece {
    bool evenement = false;
    qint64 numSoc = 0;
};

// One attachment read and integrated; returns the status and what it leaves to write. A new
// candidate takes the mail's kind of application as its status with its row.
QString traiterPiece(const QString& chemin, const QString& nom, const QString& classification, EcrituresPiece& ecritures)
{
    AssistImport& a = assistImport();
    ProvenanceCV provenance;
    provenance.chemin = provenance.nomInitial = chemin;
    provenance.statutCreation = TypeCandidature(classification);
    JournaliserDebug(kDebugEmail, QStringLiteral("Traitement-Fichier"), QStringLiteral("Debut"));
    const TexteAnalyse texte(lectureFic(chemin));
    // A text the disk had no room for is no unreadable CV: the caller keeps the application.
    if (ecritureRefusee())
        return QString();
    QString s;
    CandidatAnalyse candidat;
    if (!EstCV(texte, chemin) && !EstLettreMotivation(texte, chemin)) {
        s = QStringLiteral("Ni CV ni Lettre");
    } else {
        candidat = publierAnalyse(a.AnalyseCV(texte, provenance));
        s = candidat.message;
    }
    JournaliserDebug(kDebugEmail, QStringLiteral("Res"), s);
    if (FormVisible(fields::FormBasDePage::Window))
        AfficherInfo(nom + QStringLiteral(" : ") + s);
    if (state().isAuto())
        EcrireFichier(fichierSuiviProcessus(),
                      longTimeText(Clock::time()) + QStringLiteral(" : TRT CV ") + chemin + QLatin1Char(' ') + s, 1);
    if (statut::avecEvenement(s)) {
        ecritures.evenement = true;
        ecritures.numSoc = candidat.numSoc;
        // The candidate list is built from a cache: a new or changed candidate must show.
        if (s == statut::Cree || s.startsWith(QStringLiteral("Mis à jour")))
            ViderCacheCV();
    }
    JournaliserDebug(kDebugEmail, QStringLiteral("Traitement-Fichier"), QStringLiteral("Fin"));
    return s;
}

// The mail's reception events and its mark, in one transaction: a copy stopped before its
// commit leaves the mail in the queue with none of them, and the next run, finding the
// candidates already there (with their kind of application, written with them), writes each
// event once. A failing event does not keep the mail from being marked. False when the mail
// stays in the queue.
bool marquerMessage(Database& base, const MessageCand& m, const QList<EcrituresPiece>& ecritures, const QString& texteLog,
                    const QString& lignes, bool ado)
{
    const QString labelMarque = ado ? QStringLiteral("IntegrationCVparEmailAdo") : QStringLiteral("IntegrationCVparEmail-UpdMessage");
    if (!base.beginTransaction()) {
        JournaliserErreur(labelMarque, base.lastError().number, base.lastError().description);
        return false;
    }
    const QString utilisateur = ado ? QStringLiteral("Systeme") : state().Utilisateur;
    for (const EcrituresPiece& e : ecritures) {
        if (e.evenement
            && !base.execute(QStringLiteral("Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,Detail) "
                                            "values (?, ?, Now(), ?, ?)"),
                             {e.numSoc, m.dateHeure, utilisateur,
                              QStringLiteral("Réception Email : ") + QStringLiteral("\r\n") + texteLog}))
            JournaliserErreur(ado ? QStringLiteral("IntegrationCVparEmailAdo")
                                  : (base.isMySql() ? QStringLiteral("IntegrationCVparEmail-InsEvt")
                                                    : QStringLiteral("IntegrationCVparEmail-InsertEvt")),
                              base.lastError().number, base.lastError().description);
    }
    JournaliserDebug(kDebugEmail, QStringLiteral("MAJ-Message"), QString::number(m.num));
    if (!base.execute(QStringLiteral("Update Messages set Type = '', Contenu = ? where Num = ?"), {m.contenu + lignes, m.num})
        || !base.commit()) {
        JournaliserErreur(labelMarque, base.lastError().number, base.lastError().description);
        base.rollback();
        return false;
    }
    return true;
}

void integration(bool ado)
{
    const AssistImport::GarderBaseOuverte baseCommune;
    JournaliserDebug(kDebugEmail, QStringLiteral("Début"), QString());
    Database base = connexionIntake();
    const bool propre = baseDonnee().isNull();
    const QString label = ado ? QStringLiteral("IntegrationCVparEmailAdo") : QStringLiteral("IntegrationCVparEmail-GetConn");
    if (base.isNull() || !base.open()) {
        JournaliserErreur(label, base.lastError().number, base.lastError().description);
        return;
    }
    const auto fermer = qScopeGuard([&] {
        if (propre)
            base.close();
    });
    const QString sql = QStringLiteral("Select Num, Sujet, Contenu, DateHeure from Messages where Type = 'CAND' order by Num");
    JournaliserDebug(kDebugEmail, QStringLiteral("sqlQuery"), sql);
    QList<MessageCand> file;
    {
        Recordset rs = base.openRecordset(sql, {}, ReadOnly | ForwardOnly);
        if (!rs.isOpen()) {
            JournaliserErreur(ado ? label : QStringLiteral("IntegrationCVparEmail-GetMails"),
                              base.lastError().number, base.lastError().description);
            return;
        }
        for (; !rs.Eof(); rs.MoveNext())
            file.append({rs.toLong(QStringLiteral("Num")), rs.text(QStringLiteral("Sujet")),
                         rs.text(QStringLiteral("Contenu")), rs.toDateTime(QStringLiteral("DateHeure"))});
    }
    JournaliserDebug(kDebugEmail, QStringLiteral("Parcours Messages"), QString());
    const QString tempfic = QDir(platform::privateTempFolder()).filePath(QStringLiteral("tempfic"));
    EcritureRefusee refus;
    QList<qint64> introuvables;
    // A stop of the program (its session ends) comes after the application under way.
    const PasseLongue passe;
    for (const MessageCand& m : file) {
        processPendingEvents();
        if (arretDemande()) {
            signalerArretDemande(QStringLiteral("Les candidatures reçues restent en attente et seront intégrées à la "
                                                "prochaine exécution."));
            break;
        }
        JournaliserDebug(kDebugEmail, QStringLiteral("NumMsg"), QString::number(m.num));
        const QString classification = NormaliserMajuscules(m.sujet + QLatin1Char(' ') + m.contenu.left(500));
        QString texteLog = m.contenu;
        texteLog.replace(QLatin1Char('\''), QLatin1Char(' '));
        QString lignes;
        QList<EcrituresPiece> ecritures;
        const bool dejaTraite = texteLog.contains(QStringLiteral("CANDIDATURE TRAITEE"));
        if (!ado) {
            const QString eml = QDir(state().Chemin).filePath(QStringLiteral("PJ/Emails/EMail%1.eml").arg(m.num));
            if (!QFileInfo::exists(eml)) {
                // Received by a workstation whose folder this one cannot reach: told once
                // below, and left in the queue for that workstation.
                introuvables << m.num;
                continue;
            }
            platform::MimeMessage msg;
            if (!msg.loadFile(eml)) {
                JournaliserDebug(kDebugEmail, QStringLiteral("Erreur Chargement EML"), eml);
                JournaliserErreur(QStringLiteral("IntegrationCVparEmail-Chargement EML"), 0, QString());
                continue;
            }
            if (!dejaTraite && msg.attachmentCount() > 0) {
                JournaliserDebug(kDebugEmail, QStringLiteral("TraitementPJ"), QString());
                QDir().mkpath(tempfic);
                for (int i = 0; i < msg.attachmentCount(); ++i) {
                    // The name the candidate gave the file, as one safe base name: a dash, a comma
                    // and the other signs of a name are kept.
                    const QString nom = msg.attachmentFileName(i);
                    JournaliserDebug(kDebugEmail, QStringLiteral("nomFic"), nom);
                    if (!estPieceCV(nom))
                        continue;
                    oublierEcrituresRefusees();
                    const QString chemin = msg.saveAttachment(i, tempfic);
                    if (chemin.isEmpty()) {
                        JournaliserErreur(QStringLiteral("IntegrationCVparEmail-SavePJ"), 0, msg.lastError());
                        verifierEcriture(tempfic);
                        if (refus = ecritureRefusee(); refus)
                            break;
                        continue;
                    }
                    EcrituresPiece e;
                    const QString s = traiterPiece(chemin, nom, classification, e);
                    if (!QFile::remove(chemin))
                        JournaliserErreur(QStringLiteral("IntegrationCVparEmail"), 0, chemin);
                    if (refus = ecritureRefusee(); refus)
                        break;
                    lignes += ligneCandidatureTraitee(s + noteTexteCoupe(chemin), nom);
                    ecritures << e;
                    processPendingEvents();
                }
                JournaliserDebug(kDebugEmail, QStringLiteral("TraitementPJ"), QStringLiteral("Fin"));
            }
        } else if (!dejaTraite) {
            QList<QPair<qint64, QString>> pieces;
            Recordset rs = base.openRecordset(QStringLiteral("SELECT Num, NomDocument FROM PjMails WHERE NumMsg = ?"),
                                              {m.num}, ReadOnly);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                pieces.append({rs.toLong(QStringLiteral("Num")), rs.text(QStringLiteral("NomDocument"))});
            rs.Close();
            for (const auto& p : pieces) {
                if (!estPieceCV(p.second) || p.second.endsWith(QStringLiteral(".eml")))
                    continue;
                Recordset c = base.openRecordset(QStringLiteral("SELECT Contenu FROM PjMails WHERE Num = ?"),
                                                 {p.first}, ReadOnly | ForwardOnly);
                if (!c.isOpen() || c.Eof())
                    continue;
                oublierEcrituresRefusees();
                const QByteArray octets = c.bytes(QStringLiteral("Contenu"));
                c.Close();
                const QString chemin = platform::writeFileSafely(platform::privateTempFolder(), p.second, octets);
                if (chemin.isEmpty()) {
                    verifierEcriture(platform::privateTempFolder(), octets.size());
                    if (refus = ecritureRefusee(); refus)
                        break;
                    continue;
                }
                EcrituresPiece e;
                const QString s = traiterPiece(chemin, p.second, classification, e);
                // The copy served the analysis alone: what is kept of the CV is the
                // candidate's now, and a copy left behind would hold a CV in the
                // temporary folder for good.
                if (!QFile::remove(chemin))
                    JournaliserErreur(label, 0, chemin);
                if (refus = ecritureRefusee(); refus)
                    break;
                lignes += ligneCandidatureTraitee(s + noteTexteCoupe(chemin), p.second);
                ecritures << e;
                processPendingEvents();
            }
        }
        // A disk that refused a write leaves the application in the queue, to be read again
        // once there is room; its CVs already taken are found then as the candidates they are.
        if (refus) {
            signalerEcritureRefusee(refus, QStringLiteral("message %1").arg(m.num),
                                    QStringLiteral("Les candidatures reçues restent en attente et seront "
                                                   "intégrées quand de la place aura été libérée."));
            break;
        }
        if (avantMarquage())
            avantMarquage()();
        if (marquerMessage(base, m, ecritures, texteLog, lignes, ado))
            indexerMessage(base, m.num);  // the added lines are searched too
    }
    if (!ado && !refus)
        signalerEmlsIntrouvables(introuvables, QDir(state().Chemin).filePath(QStringLiteral("PJ/Emails")));
    if (FormVisible(fields::FormBasDePage::Window)) {
        AfficherInfo(QStringLiteral("Analyse cand. emails terminée"));
        if (state().fieldText(QStringLiteral("FormCV.Filtre")).isEmpty()
            && state().fieldText(QStringLiteral("FormCV.RechercheCV")).isEmpty() && shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(QString());
    }
    if (FormVisible(fields::FormMessagerie::Window) || (!ado && FormVisible(QStringLiteral("FormAccueil"))))
        state().setField(fields::FormAssistImport::Visible, false);
    JournaliserDebug(kDebugEmail, QStringLiteral("Fin"), QString());
}

}

void setBaseIntegrationEmail(const Database& base) { baseDonnee() = base; }

QString TypeCandidature(const QString& texte)
{
    const QString t = NormaliserMajuscules(texte);
    auto un = [&t](std::initializer_list<const char*> mots) {
        for (const char* m : mots)
            if (t.contains(QLatin1String(m)))
                return true;
        return false;
    };
    QString r = QStringLiteral("Brouillon");
    if (un({"ANNONCE", " REF ", "REFERENCE ", "OFFRE"}))
        r = QStringLiteral("Brouillon - réponse annonce");
    if (un({"SPONTANE", "SPONTANNE"}))
        r = QStringLiteral("Brouillon - Cand. spontanées");
    if (un({" STAGE", "APPRENTISSAGE", "ALTERNANCE"}))
        r = QStringLiteral("Brouillon - Demande de stage");
    if (un({" SON CV ", "SA CANDIDATURE", "LA CANDIDATURE", " NOTRE "}))
        r = QStringLiteral("Brouillon - Cand. indirecte");
    return r;
}

QString ligneCandidatureTraitee(const QString& statut, const QString& nomFichier)
{
    const QDateTime now = Clock::now();
    return QStringLiteral("CANDIDATURE TRAITEE -  ") + shortDateText(now.date()) + QLatin1Char(' ')
         + longTimeText(now.time()) + QLatin1Char(' ') + statut + QLatin1Char(' ')
         + platform::safeFileName(nomFichier) + QStringLiteral(" (") + state().Utilisateur
         + QStringLiteral(")\r\n");
}

void setAvantMarquage(std::function<void()> f) { avantMarquage() = std::move(f); }

void IntegrationCVparEmail() { integration(false); }
void IntegrationCVparEmailAdo() { integration(true); }

bool IntegrationCVpourSynchro()
{
    return IntegrationCVpourSynchro([](const QString& chemin) { return QFile::remove(chemin); });
}

bool IntegrationCVpourSynchro(const std::function<bool(const QString&)>& supprimer)
{
    const AssistImport::GarderBaseOuverte baseCommune;
    state().setField(fields::FormAssistImport::Visible, false);
    const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/CVaIntegrer"));
    QDir d(dossier);
    if (state().Chemin.isEmpty() || !d.exists())
        return true;
    const QString suite = QStringLiteral("Les CV restent en attente dans ") + QDir::toNativeSeparators(dossier)
                          + QStringLiteral(" et seront intégrés quand de la place aura été libérée.");
    oublierEcrituresRefusees();
    // What a copy that ended half-way had taken goes back in the queue first, and the names no
    // listing would show get one it does.
    PriseFileCV::reprendreAbandonnes(dossier);
    PriseFileCV::nommerLisiblement(dossier);
    const QStringList fichiers = d.entryList({QStringLiteral("*.doc"), QStringLiteral("*.docx"), QStringLiteral("*.pdf"),
                                              QStringLiteral("*.rtf"), QStringLiteral("*.odt"), QStringLiteral("*.old")},
                                             QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (fichiers.isEmpty())
        return true;
    PriseFileCV prise(dossier);
    if (!prise.ok()) {
        if (const EcritureRefusee e = ecritureRefusee()) {
            signalerEcritureRefusee(e, QString(), suite);
            return false;
        }
        return true;
    }
    const QString baseFichier = EstMySQL() ? QString() : state().Chemin;
    // A stop of the program (its session ends) comes after the CV under way.
    const PasseLongue passe;
    for (const QString& f : fichiers) {
        // A stop asked once the last CV had passed its own look at the window events.
        processPendingEvents();
        if (arretDemande()) {
            signalerArretDemande(QStringLiteral("Les CV restent en attente dans ") + QDir::toNativeSeparators(dossier)
                                 + QStringLiteral(" et seront intégrés à la prochaine exécution."));
            return true;
        }
        const QString enFile = d.filePath(f);
        if (enFile.right(3) == QLatin1String("old")) {
            supprimer(enFile);
            continue;
        }
        // Taken before it is read: a file another copy took first is no longer there.
        const QString chemin = prise.prendre(f);
        if (chemin.isEmpty())
            continue;
        const qint64 taille = QFileInfo(chemin).size();
        oublierEcrituresRefusees();
        ProvenanceCV provenance;
        provenance.chemin = provenance.nomInitial = chemin;
        const QString texte = lectureFic(chemin);
        // A text the disk had no room for is not the CV's fault: it is not analysed at all.
        const QString s = ecritureRefusee() ? QString() : publierAnalyse(assistImport().AnalyseCV(texte, provenance)).message;
        // The file leaves the queue only once its candidate or its set-aside copy is written.
        // An empty status is an analysis the base could not take: the file is the only copy of
        // that CV, so it waits for the next run; when the disk refused a write, so do the others.
        EcritureRefusee e = ecritureRefusee();
        if (!e && s.isEmpty())
            e = essayerEcritures({platform::privateTempFolder(), QDir(state().Chemin).filePath(QStringLiteral("PJ")),
                                  baseFichier},
                                 2 * taille);
        if (s.isEmpty() || e) {
            prise.rendre(chemin);
            if (e) {
                signalerEcritureRefusee(e, f, suite);
                return false;
            }
            continue;
        }
        if (!supprimer(chemin))
            prise.rendre(chemin, f + QStringLiteral(".old"));
    }
    return true;
}

}
