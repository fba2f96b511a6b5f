#include "mail/LireMails.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <functional>

#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "mail/MailLock.h"
#include "mail/MajBaseCourrier.h"
#include "mail/MessagesIllisibles.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "platform/Pop3Session.h"
#include "platform/SafeName.h"
#include "shared/AdressesReception.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysReception.h"
#include "shared/Yield.h"
#include "users/Settings.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

constexpr int kEssais = 49;
constexpr qint64 kTailleMax = 25000000;
// A server that takes the connection and then says nothing, or sends a few bytes a second,
// must not hold a background run: each exchange has its limits (those of the settings
// window's test) and the whole pick-up one more, after which the exchange under way is given
// up and the run goes on to its next step.
DelaisReleve& delais()
{
    static DelaisReleve d;
    return d;
}

// Between two polls of an exchange: the window's events, and the pick-up's own time limit.
std::function<void()>& pompeReleve()
{
    static std::function<void()> p;
    return p;
}
// Whether the pick-up under way went past its time (its exchange then given up).
bool& delaiDepasse()
{
    static bool d = false;
    return d;
}
QString texteDuree(int ms)
{
    return ms >= 60000 ? nombreAccorde(ms / 60000, QStringLiteral("minute"), QStringLiteral("minutes"))
                       : QStringLiteral("%1 s").arg(ms / 1000);
}
void pomperLecture()
{
    if (pompeReleve())
        pompeReleve()();
    else
        processPendingEvents();
}

void pied(const QString& texte)
{
    if (mail::runInteractif())
        AfficherInfo(texte);
}

// A failure of the pick-up: the message, and in a background run the line of the progress
// file with its reason, since nobody reads the message there.
void signalerEchec(const QString& texte, const QString& raison = QString())
{
    state().signalerEchec();
    AfficherMessage(texte, 0);
    if (mail::runAuto()) {
        QString ligne = QStringLiteral(" : ") + QString(texte).replace(kCrLf, QStringLiteral(" "));
        if (!raison.isEmpty())
            ligne += QStringLiteral(" (") + raison + QLatin1Char(')');
        mail::suiviHeure(ligne);
    }
}

// A pick-up stopped once its session was open (a connection cut inside an answer, a server
// gone silent or crawling): the step's text, why, the server named, and what the next
// pick-up takes. Kept in the error log too: a background run's output may be read by no one.
void signalerInterruption(const QString& etape, const QString& raison, const QString& attente)
{
    QString texte = etape;
    if (delaiDepasse())
        texte += kCrLf + QStringLiteral("La relève a duré plus de %1, le temps qui lui est donné.").arg(texteDuree(delais().releveMs));
    if (!raison.isEmpty())
        texte += kCrLf + raison;
    // A refused login is no cut: the next pick-up meets it again until the settings change.
    if (!attente.isEmpty() && !platform::isLoginRefusal(raison))
        texte += kCrLf + attente;
    JournaliserErreur(QStringLiteral("LireMails"), 0, texte);
    signalerEchec(texte);
}

// What waits on the server when a pick-up stops before it knows which messages are new.
QString attenteListe()
{
    return QStringLiteral("Les nouveaux messages restent sur le serveur : la prochaine relève les reprendra.");
}

// What waits on the server when a pick-up stops at message n° `premier` of `nombre`, of which
// `restants` are still to read.
QString attenteMessages(int restants, int premier, int nombre)
{
    if (restants <= 0)
        return QString();
    if (restants == 1)
        return QStringLiteral("1 message (n° %1 sur %2) reste sur le serveur : la prochaine relève le reprendra.")
            .arg(premier)
            .arg(nombre);
    return QStringLiteral("%1 messages (n° %2 à %3) restent sur le serveur : la prochaine relève les reprendra.")
        .arg(restants)
        .arg(premier)
        .arg(nombre);
}

// Runs one exchange and waits for it. A failure is said with the step's text; once the
// session is open (`attente` not null) with its reason and what waits on the server too.
bool lancer(platform::AsyncJob* job, const QString& pasAjoute, const QString& pasLance, const QString& echec,
            const QString& attente = QString())
{
    if (!job) {
        signalerEchec(pasAjoute);
        return false;
    }
    if (!job->run()) {
        signalerEchec(pasLance, job->resultErrorText());
        return false;
    }
    if (!job->wait(pomperLecture)) {
        const QString erreur = job->resultErrorText();
        if (!attente.isNull())
            signalerInterruption(echec, erreur, attente);
        else  // a refused certificate is named beside the general message: the server did answer
            signalerEchec(platform::isCertificateRefusal(erreur) ? echec + kCrLf + erreur : echec, erreur);
        return false;
    }
    return true;
}

QStringList lireCache(const QString& fichier)
{
    const QString t = LireFichier(fichier);
    return t.isEmpty() ? QStringList() : t.split(kCrLf);
}

void ajouterAuCache(const QString& fichier, const QString& uidl)
{
    // The newest skipped identifier first, each followed by an empty line.
    const QString ancien = LireFichier(fichier);
    EcrireFichier(fichier, ancien.isEmpty() ? uidl + kCrLf : uidl + kCrLf + kCrLf + ancien, 0);
}

}

PlanReleve planifierReleve(int p, int n)
{
    PlanReleve r;
    if (p == 0 && n == 1) {
        r.issue = PlanReleve::PasDeNouveauMail;
    } else if (p == 0 && n > 1) {
        r = {PlanReleve::Entetes, 0, n};
    } else if (p < 0 && n == 0) {
        r.issue = PlanReleve::PasDeMail;
    } else if (p < 0 && n > 0) {
        r = {PlanReleve::Entetes, 0, n};
    } else if (p == n - 1) {
        r.issue = PlanReleve::PasDeNouveauMail;
    } else {
        r = {PlanReleve::Direct, p + 1, n - p - 1};
    }
    return r;
}

DelaisReleve setDelaisReleve(const DelaisReleve& d)
{
    const DelaisReleve avant = delais();
    delais() = d;
    return avant;
}

QString cleCompte(const QString& utilisateur, const QString& hote)
{
    return utilisateur + QLatin1Char('#') + hote;
}

QString fichierCacheUidl(const QString& cle)
{
    return QDir(platform::privateTempFolder()).filePath(platform::safeFileName(cle + QStringLiteral("_UIDLs.txt")));
}

QString fichierIllisibles(const QString& cle)
{
    return QDir(platform::privateTempFolder()).filePath(platform::safeFileName(cle + QStringLiteral("_illisibles.txt")));
}

QString fichierJournalSession(const QString& cle)
{
    return QDir(platform::privateTempFolder())
        .filePath(platform::safeFileName(QStringLiteral("Orv-V5pop3session_") + cle + QStringLiteral("_log.txt")));
}

namespace {

// The account of the pick-up and its server: the settings', or the real server behind a
// local tunnel. False when a tunnel has no server to try (said).
struct CompteReleve {
    platform::Pop3Settings s;
    QString hote;
    QString port;
    bool tunnelAOuvrir = false;
};

bool lireCompte(CompteReleve& compte)
{
    ProgramState& st = state();
    platform::Pop3Settings& s = compte.s;
    s.user = readSetting(keys::CodeUtilisateur);
    s.password = readSetting(keys::MotDePasse);
    s.net.caFile = readSetting(keys::CertificatsAC);
    s.net.connectTimeoutSeconds = delais().connexion;
    s.net.lowSpeedSeconds = delais().silence;
    QString& hote = compte.hote;
    hote = readSetting(keys::POP3);
    QString& port = compte.port;
    // Raw: the tunnel is named by the port as typed; an empty one is read as 110 below.
    port = st.setting(keys::PorPOP);
    bool ssl = readSetting(keys::Pop3SSL);
    if (estHoteTunnel(hote)) {
        const CibleTunnel c = cibleTunnel(port);
        if (!c.trouvee) {
            // No server to try: said as such, not as the library's refusal of an empty address.
            signalerEchec(texteTunnelAbsent(keys::POP3, port));
            return false;
        }
        hote = c.hote;
        port = c.port;
        ssl = true;
        compte.tunnelAOuvrir = true;
    }
    s.host = hote;
    bool portOk = false;
    s.port = port.toInt(&portOk);
    if (!portOk)
        s.port = 110;
    platform::applySslFlag(s, ssl);
    return true;
}

// The first session through a local tunnel; its real server is kept in the settings once it
// answered. False when it did not (said).
bool ouvrirParTunnel(platform::Pop3Session& session, const QString& hote, const QString& port)
{
    ProgramState& st = state();
    auto job = session.openJob();
    job->run();
    if (!job->wait(pomperLecture)) {
        const QString erreur = job->resultErrorText();
        signalerEchec(QStringLiteral("Vérifier les paramètres du serveur POP3.") + (erreur.isEmpty() ? QString() : kCrLf + erreur),
                      erreur);
        return false;
    }
    // Later pick-ups go straight to the server behind the tunnel, over TLS.
    st.setSetting(keys::POP3, hote);
    st.setSetting(keys::PorPOP, port);
    st.setSetting(keys::Pop3SSL, QStringLiteral("1"));
    EnregistrerParametres();
    return true;
}

// The place in the mailbox of the last message already read: by the keys stored in the base
// (cut to 50 characters, so compared in that form), else by the file of the identifiers seen,
// which `avecCache` tells is in use.
int derniereConnue(Database& base, const QStringList& ids, const QString& cache, bool& avecCache)
{
    int derniere = -1;
    {
        QSet<QString> connus;
        if (!base.isNull() && base.open()) {
            const AdressesReception a = adressesReception();
            Recordset rs = base.openRecordset(
                QStringLiteral("Select IP from Messages where EmailDestinataire = ? or EmailDestinataire = ? or "
                               "EmailDestinataire = ? order by DateHeure desc"),
                {a.login, a.monEmail, a.emailSociete}, ReadOnly | ForwardOnly);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                connus.insert(rs.text(0));
        }
        for (int p = ids.size() - 1; p >= 0 && derniere < 0; --p)
            if (connus.contains(ids[p].left(50)))
                derniere = p;
    }
    avecCache = derniere < 0;
    if (avecCache && QFileInfo::exists(cache)) {
        for (const QString& ligne : lireCache(cache)) {
            for (int p = ids.size() - 1; p >= 0 && derniere < 0; --p)
                if (!ligne.isEmpty() && ligne == ids[p])
                    derniere = p;
            if (derniere >= 0)
                break;
            pomperLecture();
        }
    }
    return derniere;
}

// The number of messages in the mailbox, asked again while the server answers badly; -1
// (said) when it never told.
int compterMessages(platform::Pop3Session& session, const std::function<bool()>& encoreUnEssai)
{
    int n = -1;
    for (int essai = 0; essai < kEssais && n < 0; ++essai) {
        n = session.messageCount(pomperLecture);
        pomperLecture();
        if (n < 0 && !encoreUnEssai())
            break;
    }
    if (n < 0)
        signalerInterruption(QStringLiteral("Erreur récupération nombre mail dans la boite"), session.lastError(),
                             attenteListe());
    return n;
}

// The identifiers of the `n` messages, asked again until the list has them all; a message
// that arrived meanwhile counts once the fresh count agrees. False (said) when they never came.
bool lireIdentifiants(platform::Pop3Session& session, const std::function<bool()>& encoreUnEssai, int& n,
                      QStringList& ids)
{
    for (int essai = 0; ids.size() != n; ++essai) {
        if (essai >= kEssais || (essai > 0 && !encoreUnEssai())) {
            signalerInterruption(QStringLiteral("Echec de récupération des messages") + kCrLf
                                     + QStringLiteral("Vérifier la connexion internet."),
                                 session.lastError(), attenteListe());
            return false;
        }
        auto job = session.uidlJob();
        if (!lancer(job.get(), QStringLiteral("Erreur de l'ajout de la récupération des IDs à la liste des taches."),
                    QStringLiteral("Erreur de l'execution de la tache : Récupération des IDs."),
                    QStringLiteral("Erreur de l'execution de la tache : Récupération des IDs (2)."), attenteListe()))
            return false;
        ids = session.uidls();
        if (ids.size() != n) {
            const int recompte = session.messageCount(pomperLecture);
            if (recompte >= 0 && recompte == ids.size())
                n = recompte;  // a message arrived meanwhile: the fresh count holds
        }
    }
    return true;
}

// The header of a message; false (said) when its job could not run. A header the server gave
// but that reads as no message (a message without any header, one too long) is no network
// fault: asking again brings the same bytes, so the message is judged on its whole text.
bool lireEntete(platform::Pop3Session& session, const QString& uid, const QString& kTotal,
                platform::MimeMessage& entete, const QString& attente)
{
    auto job = session.headerJob(uid);
    pied(QStringLiteral("Récupération entête (") + kTotal + kCrLf);
    if (!lancer(job.get(), QStringLiteral("Erreur de l'ajout de la récupération des entete à la liste des taches."),
                QStringLiteral("Erreur de l'execution de la tache : Récupération entete."),
                QStringLiteral("Erreur de l'execution de la tache : Récupération entete (2)."), attente))
        return false;
    if (!entete.loadBytes(job->result()))
        pied(QStringLiteral("Erreur chargement entête") + kCrLf);
    return true;
}

// The stand-in of a message too large to be fetched: its header, without what described the
// body left on the server, and a text saying so. False when the header gives nothing to keep.
bool messageTropGros(const platform::MimeMessage& entete, qint64 taille, platform::MimeMessage& m)
{
    QByteArray garde;
    bool sauter = false;
    for (QByteArray ligne : entete.bytes().split('\n')) {
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        if (ligne.isEmpty())
            break;
        if (ligne[0] != ' ' && ligne[0] != '\t') {
            const QByteArray nom = ligne.left(ligne.indexOf(':')).trimmed().toLower();
            sauter = nom.startsWith("content-") || nom == "mime-version";
        }
        if (!sauter)
            garde += ligne + "\r\n";
    }
    if (garde.isEmpty())
        return false;
    const QString note =
        QStringLiteral("Ce message fait %1 : il dépasse la taille que la relève accepte (moins de %2) et n'a pas été "
                       "téléchargé. Il reste sur le serveur de messagerie : ouvrez-le depuis votre messagerie habituelle "
                       "(webmail ou logiciel de messagerie).")
            .arg(mail::texteTaille(taille), mail::texteTaille(kTailleMax));
    garde += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
             + note.toUtf8() + "\r\n";
    return m.loadBytes(garde) && !m.headerText().isEmpty();
}

// The size of a message, asked again while the server answers badly; -1 (said) when it never
// told.
qint64 tailleMessage(platform::Pop3Session& session, const QString& uid, const std::function<bool()>& encoreUnEssai,
                     const QString& attente)
{
    qint64 taille = -1;
    for (int essai = 0; essai < kEssais && taille < 0; ++essai) {
        taille = session.messageSize(uid, pomperLecture);
        pomperLecture();
        if (taille < 0 && !encoreUnEssai())
            break;
    }
    if (taille < 0) {
        signalerInterruption(QStringLiteral("Echec de récupération taille Email") + kCrLf
                                 + QStringLiteral("Vérifiez votre accès internet."),
                             session.lastError(), attente);
    }
    return taille;
}

}

bool LireMails()
{
    ProgramState& st = state();
    if (QFileInfo::exists(QDir(st.CheminInitial).filePath(QStringLiteral("NoEmails.txt"))))
        return false;
    pied(QStringLiteral("Emails (connect)"));

    CompteReleve compte;
    if (!lireCompte(compte))
        return true;
    const platform::Pop3Settings& s = compte.s;
    const QString& hote = compte.hote;
    const QString& port = compte.port;
    const bool tunnelAOuvrir = compte.tunnelAOuvrir;

    Database base = mail::baseCourrier();
    const QString cle = cleCompte(s.user, hote);
    mail::VerrouCourrier verrou(base, QStringLiteral("pop3-") + cle);
    if (!verrou.tenu())
        return false;

    // Messages whose storing was in doubt when an earlier pick-up lost the server: settled
    // before the base is asked which messages it holds.
    resoudreDoutesStockage(base);

    platform::Pop3Session session(s);
    const QDeadlineTimer finReleve(delais().releveMs);
    // Past the pick-up's time the exchange under way is given up, however slowly it moves.
    delaiDepasse() = false;
    pompeReleve() = [&session, &finReleve] {
        processPendingEvents();
        if (finReleve.hasExpired() && !delaiDepasse()) {
            delaiDepasse() = true;
            session.abort();
        }
    };
    const auto sansPompe = qScopeGuard([] { pompeReleve() = nullptr; });
    if (tunnelAOuvrir && !ouvrirParTunnel(session, hote, port))
        return true;
    if (mail::runAuto())
        st.setField(fields::Principale::Visible, false);

    const QDateTime limite = Clock::now().addDays(-31);
    // Trying again is for a server that answered badly; one that is gone, silent or that cut
    // its answer is not tried again, and nothing is tried past the pick-up's time.
    auto encoreUnEssai = [&] { return !session.serverSilent() && !finReleve.hasExpired(); };
    const QString journal = fichierJournalSession(cle);
    QFile::remove(journal);
    if (!tunnelAOuvrir) {
        auto job = session.openJob();
        // A session that could not open says why and with which server, as a pick-up cut later
        // does: a connection refused, cut before the greeting or after the login, a server
        // that crawls.
        if (!lancer(job.get(), QStringLiteral("Erreur de l'ajout de l'ouverture d'une session POP3 à la liste des taches."),
                    QStringLiteral("Erreur de l'exécution de la tache : Ouverture Session pop3 (1)."),
                    QStringLiteral("Erreur de l'exécution de la tache : Ouverture Session pop (2)."), attenteListe()))
            return true;
    }

    mail::MessagesIllisibles illisibles(fichierIllisibles(cle), QStringLiteral("de la boîte"),
                                        QStringLiteral("sur le serveur"));
    mail::MessagesTropGros tropGros;
    QStringList ids;
    auto fermer = [&]() {
        illisibles.finir(ids);
        tropGros.finir(kTailleMax);
        session.close();
        EcrireFichier(journal, session.sessionLog() + kCrLf + kCrLf + kCrLf, 0);
        if (readSetting(keys::MAJsuivi))
            MAJbaseCourrier();
        return true;
    };

    int n = compterMessages(session, encoreUnEssai);
    if (n < 0)
        return fermer();
    auto place = [&](int pos) { return QStringLiteral("message n° %1 sur %2").arg(pos + 1).arg(n); };
    if (!lireIdentifiants(session, encoreUnEssai, n, ids))
        return fermer();
    pied(QStringLiteral("Recherche nouveaux mails") + kCrLf);

    const QString cache = fichierCacheUidl(cle);
    bool avecCache = false;
    int derniere = derniereConnue(base, ids, cache, avecCache);
    // Unreadable messages just after the last one read count as read: a mailbox that ends
    // with one has nothing new. With nothing read yet they count for nothing, so that the age
    // test still sorts the old mail out.
    while (derniere >= 0 && derniere + 1 < n && illisibles.contient(ids[derniere + 1]))
        ++derniere;
    const PlanReleve plan = planifierReleve(derniere, n);
    if (plan.issue == PlanReleve::PasDeNouveauMail) {
        pied(QStringLiteral("Pas de nouveau mail") + kCrLf);
        return fermer();
    }
    if (plan.issue == PlanReleve::PasDeMail) {
        pied(QStringLiteral("Pas de mail") + kCrLf);
        return fermer();
    }
    if (avecCache) {
        QFile::remove(cache);
        EcrireFichier(cache, QString(), 0);
        QFile f(cache);  // created empty, as the cache starts
        f.resize(0);
    }
    // What the next pick-up takes when this one stops at a position: the messages from there
    // on, the unreadable ones aside (counted once, before the loop: it only meets them).
    QList<int> restants(n + 1, 0);
    for (int p = n - 1; p >= plan.depart; --p)
        restants[p] = restants[p + 1] + (illisibles.contient(ids[p]) ? 0 : 1);
    auto attente = [&](int pos) { return attenteMessages(restants[pos], pos + 1, n); };
    const bool entetes = plan.issue == PlanReleve::Entetes;
    for (int pos = plan.depart, k = 1; pos < n; ++pos, ++k) {
        if (finReleve.hasExpired()) {
            delaiDepasse() = true;
            signalerInterruption(QStringLiteral("Echec de récupération des messages") + kCrLf
                                     + QStringLiteral("Vérifier la connexion internet."),
                                 QString(), attente(pos));
            return fermer();
        }
        const QString uid = ids[pos];
        const QString kTotal = QStringLiteral("%1/%2)").arg(k).arg(plan.total);
        if (illisibles.contient(uid))
            continue;
        platform::MimeMessage entete;
        if (entetes) {
            if (!lireEntete(session, uid, kTotal, entete, attente(pos)))
                return fermer();
            if (entete.date().isValid() && entete.date() < limite) {
                if (uid.toLower().contains(QStringLiteral("gmail"))) {
                    auto job = session.messageJob(uid);
                    job->run();
                    job->wait(pomperLecture);
                }
                if (avecCache)
                    ajouterAuCache(cache, uid);
                continue;
            }
        }
        const qint64 taille = tailleMessage(session, uid, encoreUnEssai, attente(pos));
        if (taille < 0)
            return fermer();
        platform::MimeMessage m;
        if (taille >= kTailleMax) {
            // Too large to be fetched: the mailbox gets its header and a word of why, so the
            // application is known, and its identifier, so it is told once.
            if (!entetes && !lireEntete(session, uid, kTotal, entete, attente(pos)))
                return fermer();
            if (!messageTropGros(entete, taille, m)) {
                illisibles.noter(uid, place(pos),
                                 QStringLiteral("il fait %1 et son en-tête est illisible").arg(mail::texteTaille(taille)));
                continue;
            }
        } else {
            auto job = session.messageJob(uid, taille);
            pied(QStringLiteral("Récupération Email (") + kTotal + kCrLf);
            if (!lancer(job.get(), QStringLiteral("Erreur de l'ajout de la récupération des Emails à la liste des taches."),
                        QStringLiteral("Erreur de l'execution de la tache : Récupération des Emails."),
                        QStringLiteral("Erreur de l'execution de la tache : Récupération des Emails (2)."), attente(pos)))
                return fermer();
            // A message that reads as none, or as one without any header, is no fault of the
            // network: it is passed over, told once, and the others are taken.
            const bool charge = m.loadBytes(job->result());
            if (!charge || m.headerText().isEmpty()) {
                pied(QStringLiteral("Erreur chargement message") + kCrLf);
                illisibles.noter(uid, place(pos), charge ? QStringLiteral("il n'a aucun en-tête") : m.lastError());
                continue;
            }
        }
        m.setUidl(uid);
        pied(QStringLiteral("Traitement Email (") + kTotal + kCrLf);
        if (m.sourceText().size() > 100) {
            ResultatStockage r;
            try {
                r = stockerMessage(m, QString());
            } catch (const std::exception& e) {
                JournaliserErreur(QStringLiteral("LireMails"), 0, QString::fromLocal8Bit(e.what()));
                r = {0, IssueStockage::Refuse, QStringLiteral("son analyse a échoué")};
            }
            if (r.issue == IssueStockage::Refuse) {
                illisibles.noter(uid, place(pos),
                                 taille >= kTailleMax ? QStringLiteral("il fait %1, plus que la relève n'en prend, et %2")
                                                            .arg(mail::texteTaille(taille), r.message)
                                                      : r.message);
            } else if (r.issue == IssueStockage::EchecBase || r.issue == IssueStockage::Incertain) {
                // A message the base did not take is met again only while no later one is
                // known: the pick-up stops here, and the next one starts from this message.
                signalerEchec(QStringLiteral("La base de données n'a pas enregistré le message n° %1 sur %2 : la relève "
                                             "s'arrête.")
                                      .arg(pos + 1)
                                      .arg(n)
                                  + kCrLf
                                  + QStringLiteral("Ce message et les suivants restent sur le serveur et seront "
                                                   "relus à la prochaine relève.")
                                  + (r.message.isEmpty() ? QString() : kCrLf + r.message));
                return fermer();
            } else if (taille >= kTailleMax && r.issue == IssueStockage::Stocke) {
                tropGros.noter(m.fromName().isEmpty() ? m.fromAddress()
                                                      : m.fromName() + QStringLiteral(" <") + m.fromAddress() + u'>',
                               m.subject(), taille);
            }
        }
        pomperLecture();
    }
    AfficherInfo(QStringLiteral(" - Fin de lecture des Emails"));
    pied(QString());
    return fermer();
}

}
