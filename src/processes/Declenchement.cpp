/*
 * Runs the processes attached to a trigger: `declencher` captures the trigger with the context of
 * that moment, and a firing asked for while another runs waits in a queue. Each firing opens the
 * base, reads the active processes of its trigger and takes the matching ones in turn: window,
 * confirmation if wanted, company, once-a-day test, then one transaction that writes the run event
 * and its task events. A refusal or an error ends the firing but leaves the processes already
 * committed. The task runner starts after a firing that ran through, if it wrote an e-mail task
 * due the same day.
 */
#include "processes/Declenchement.h"

#include "shared/Seams.h"

#include <QList>
#include <QThread>

#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "events/PopupAlerte.h"
#include "processes/Definitions.h"
#include "processes/ExecuterTaches.h"
#include "processes/Subordonne.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/FormCVFields.h"
#include "shared/FormPopupMailFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"
#include "shared/Yield.h"
#include "shell/NoticeFile.h"
#include "shell/SuiviProcessus.h"

namespace orv::processus {

namespace {

const QString kLabel = QStringLiteral("DeclencherProcessus");

// The two waits differ: `pause` blocks the thread outright, while `attendreReponse` serves the
// confirmation loop, where the user's answer can only arrive if events are handled meanwhile.
CrochetsDeclenchement crochetsParDefaut()
{
    CrochetsDeclenchement c;
    c.attendreReponse = [](int ms) { waitProcessingEvents(ms); };
    c.pause = [](int ms) { QThread::msleep(ulong(ms)); };
    c.executerTaches = [] { ExecuterTachesProcessus(); };
    return c;
}

// One firing as it was asked for: the trigger, its text and the context of that moment.
struct Demande {
    int declencheur = 0;
    ContexteDeclencheur contexte;
    // What `correspond` compares with a process's `Param` to choose the processes of this firing.
    ValeursCorrespondance valeurs;
};

// Copies the context and the form fields at once, since a queued firing runs later, when the forms
// may show another record.
Demande demande(int declencheur, const QString& texte)
{
    Demande d;
    d.declencheur = declencheur;
    d.contexte = contexteDeclencheur();
    d.valeurs.valeurDeclencheur = d.contexte.ValeurDeclencheur;
    d.valeurs.texte = texte;
    d.valeurs.categorie = state().fieldText(fields::FormProspect::Categorie);
    d.valeurs.statutCV = state().fieldText(fields::FormCV::StatutCVec);
    d.valeurs.categorieAO = state().fieldText(fields::FormCV::CatAOec);
    return d;
}

// A number held as a variant (a number or its text); false when it holds none.
bool nombre(const QVariant& v, qint32& n)
{
    // On failure `n` is left as it was, so a caller that presets 0 keeps 0.
    bool ok = false;
    const qint64 x = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        n = qint32(x);
    return ok;
}

// Reads the connection's last error, so it must be called before another statement or a rollback
// on `db` can replace it.
void erreur(const QString& texte, const Database& db)
{
    const DbError e = db.lastError();
    JournaliserErreur(kLabel, e.number, texte + (e.description.isEmpty() ? QString() : QStringLiteral(" : ") + e.description));
}

// How a firing, or one process of it, ends: on to the next process (or the runner), or at
// once, after a refusal of the user or an error of the base.
enum class Issue { Suite, Refus, Erreur };

// One object serves one firing. `tacheDue_` gathers over all its processes, and is worth reading
// only after `executer` returned Suite: `ecrireRun` sets it before the commit.
class Execution {
public:
    Execution(Database db, const Demande& d) : db_(std::move(db)), d_(d) {}

    // Runs the processes. Only a firing that ran through (Suite) may start the task runner.
    Issue executer();
    bool tacheDueAujourdhui() const { return tacheDue_; }

private:
    Issue processus(const Processus& p);
    bool ecrireRun(const Processus& p, qint32 numSoc, const QList<Tache>& taches, QStringList& alertes);
    bool rappelLienAO(qint32 numSoc, int jours, bool creer);

    Database db_;
    // A reference, not a copy: the firing must outlive this object.
    const Demande& d_;
    bool tacheDue_ = false;
};

// `ok` tells a failed read from a trigger without processes, as both give an empty list. The rows
// are copied out first, so no recordset stays open while the processes show windows and wait.
QList<Processus> lireProcessus(Database& db, int declencheur, bool& ok)
{
    QList<Processus> liste;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select * from Processus where Actif = True and Declencheur = ?"), {declencheur}, ReadOnly);
    ok = rs.isOpen();
    if (!ok)
        return liste;
    for (; !rs.Eof(); rs.MoveNext()) {
        Processus p;
        p.Num = rs.toInt(QStringLiteral("Num"));
        p.Description = rs.text(QStringLiteral("Description"));
        p.Declencheur = rs.toInt(QStringLiteral("Declencheur"));
        p.Actif = rs.toBool(QStringLiteral("Actif"));
        p.Confirmation = rs.toBool(QStringLiteral("Confirmation"));
        p.Param = rs.text(QStringLiteral("Param"));
        p.Subordonne = rs.text(QStringLiteral("Subordonne"));
        liste.append(p);
    }
    return liste;
}

// The window's line for a task: day "3" gives "J+3, " followed by the task's label and its
// parameters.
QString ligneFenetre(const Tache& t)
{
    QString l = QStringLiteral("J+") + t.jour + QStringLiteral(", ") + libelleTache(t.type) + u' ' + t.p;
    if (!t.q.isEmpty())
        l += u' ' + t.q;
    return l;
}

// Takes the processes in the order read and stops at the first that does not end in Suite; those
// after it are not tried.
Issue Execution::executer()
{
    bool ok = false;
    const QList<Processus> liste = lireProcessus(db_, d_.declencheur, ok);
    if (!ok) {
        erreur(QStringLiteral("Lecture des processus"), db_);
        return Issue::Erreur;
    }
    // With no active process for the trigger the firing ends quietly, without the closing text.
    if (liste.isEmpty())
        return Issue::Suite;
    for (const Processus& p : liste) {
        if (!correspond(d_.declencheur, p.Param, d_.valeurs))
            continue;
        const Issue i = processus(p);
        if (i != Issue::Suite)
            return i;
    }
    // Reached whenever the trigger has active processes, even if `correspond` turned them all
    // down.
    if (state().isInteractive())
        AfficherInfo(kFinExecution);
    return Issue::Suite;
}

// One matching process: Suite to go on with the next one, Refus or Erreur to end the firing.
Issue Execution::processus(const Processus& p)
{
    const QList<Tache> taches = lireSubordonne(p.Subordonne);
    // Emptied for each process, or the answer given to the previous one would be taken for this
    // one's.
    state().setField(fields::Principale::ReponseProcess, QString());
    PopupAlerte* popup = FormPopupMail();
    QStringList lignes;
    if (popup) {
        popup->afficher();
        popup->definirDe(Traduire(p.Confirmation ? QString(kEnteteProcessusConfirmation.toString())
                                                 : QString(kEnteteProcessus.toString())));
        popup->afficherTaches();
        popup->definirContenu(p.Description);
    }
    // Tasks without a day get no line in the window. `lignes` grows in step with the window's
    // rows, which lets the end of the run address them by index.
    for (const Tache& t : taches) {
        if (t.jour.isEmpty())
            continue;
        lignes << ligneFenetre(t);
        if (popup)
            popup->ajouterTache(lignes.last());
    }
    // The user may have closed the window already, hence the visibility test.
    auto fermerPopup = [&] {
        if (popup && FormVisible(fields::FormPopupMail::Window))
            popup->fermer();
    };

    // The window is polled every 20 ms until there is an answer. Whatever is neither empty nor "N"
    // counts as consent.
    if (p.Confirmation) {
        // Without a window layer nobody can answer: the process is taken as refused.
        QString reponse = QStringLiteral("N");
        if (popup) {
            for (;;) {
                reponse = state().fieldText(fields::Principale::ReponseProcess);
                if (!reponse.isEmpty())
                    break;
                // Closing the window without answering is a refusal. The answer is read before
                // this test, so one given just as the window closes still counts.
                if (!FormVisible(fields::FormPopupMail::Window)) {
                    reponse = QStringLiteral("N");
                    break;
                }
                crochetsDeclenchement().attendreReponse(20);
            }
            processPendingEvents();
        }
        // A refusal ends the whole firing, not this process alone.
        if (reponse == QLatin1String("N"))
            return Issue::Refus;
    }

    const int K = d_.declencheur;
    // For triggers other than 0, 4 and 8, a sum of -1 or less means nothing is written. The test
    // comes after the confirmation, so the process has been shown by then, and the firing goes on
    // with the next one.
    if (sommeQuatrePremiers(p.Subordonne) <= -1 && K != 0 && K != 4 && K != 8) {
        fermerPopup();
        return Issue::Suite;
    }

    // The company the events go to. A vacancy trigger whose vacancy names no contact comes
    // without one: the vacancy's own company stands in.
    qint32 numSoc = 0;
    bool societe = nombre(d_.contexte.NumSocDeclencheur, numSoc);
    if (!societe && K == 8) {
        qint32 numAO = 0;
        if (nombre(d_.contexte.NumAODeclencheur, numAO))
            societe = nombre(db_.scalar(QStringLiteral("Select NumSoc from AO where Num = ?"), {numAO}), numSoc);
    }
    // Without a company the once-a-day test cannot be made: a vacancy trigger without one
    // only skips this process; any other trigger ends the firing as a failed statement does,
    // without the closing text and without the task runner.
    if (!societe) {
        JournaliserErreur(kLabel, 0,
                          QStringLiteral("Processus \"") + p.Description
                              + QStringLiteral("\" : aucune société dans le contexte, rien n'est écrit"));
        fermerPopup();
        return K == 8 ? Issue::Suite : Issue::Erreur;
    }

    // The day is a half-open range, from midnight today up to but excluding midnight tomorrow, so
    // an event at 23:59:59 still counts as today's.
    const QDate aujourdhui = Clock::today();
    // The second pattern follows the first line `ecrireRun` gives a run event: number, ") ",
    // description, line break. Change them together, or the same process could run twice in a day.
    // The closing line break keeps "Relance" from matching "Relance client", and the escaping
    // makes wildcards in a description plain text. The test goes by company and description, not
    // by the process's number.
    Recordset dejaFait = db_.openRecordset(
        QStringLiteral("Select Num from Evenements where NumSoc = ? and DateEvenement >= ? and DateEvenement < ? "
                       "and Detail like ? and Detail like ?"),
        {numSoc, QDateTime(aujourdhui, QTime(0, 0)), QDateTime(aujourdhui.addDays(1), QTime(0, 0)),
         QStringLiteral("*Processus*"), QStringLiteral("*) ") + escapeLikeText(p.Description) + kCrLf + u'*'},
        ReadOnly);
    if (!dejaFait.isOpen()) {
        erreur(QStringLiteral("Recherche du processus du jour"), db_);
        fermerPopup();
        return Issue::Erreur;
    }

    if (dejaFait.Eof()) {
        QStringList alertes;
        // The run event and its tasks stand or fall together: a failure at any of the three steps
        // leads to the rollback.
        if (!db_.beginTransaction() || !ecrireRun(p, numSoc, taches, alertes) || !db_.commit()) {
            // Logged before the rollback, which could replace the error being reported.
            erreur(QStringLiteral("Ecriture du processus \"") + p.Description + u'"', db_);
            db_.rollback();
            fermerPopup();
            return Issue::Erreur;
        }
        // Alerts are held back until the commit, so a run that was undone announces nothing.
        for (const QString& a : alertes)
            EcrireLog(a);
        // Ticks off the rows one by one: three tasks take 3 x 800 + 1000 = 3400 ms. The waits go
        // through the hook, so they can be replaced.
        if (popup && FormVisible(fields::FormPopupMail::Window)) {
            for (int i = 0; i < lignes.size(); ++i) {
                popup->remplacerTache(i, Traduire(kPlanificationRealisee));
                crochetsDeclenchement().pause(800);
            }
            crochetsDeclenchement().pause(1000);
        }
    } else if (K == 8) {
        // The process already ran today for this company, but the trigger may bring another
        // candidate. It is added to an existing reminder; with `creer` false none is started. The
        // plain day count is the one `ecrireRun` used, since its adjustments concern other task
        // types or trigger 4.
        for (const Tache& t : taches) {
            if (t.type == tache::RappelLienAO && !rappelLienAO(numSoc, t.jours(), false)) {
                erreur(QStringLiteral("Rappel du lien AO-CV"), db_);
                fermerPopup();
                return Issue::Erreur;
            }
        }
    }
    fermerPopup();
    return Issue::Suite;
}

// Must run inside the caller's transaction: on false, rows may already be inserted and only the
// rollback removes them. `alertes` is filled here and logged by the caller after the commit.
bool Execution::ecrireRun(const Processus& p, qint32 numSoc, const QList<Tache>& taches, QStringList& alertes)
{
    // One instant for the whole run, so that its rows agree even if midnight passes while they are
    // written.
    const QDateTime maintenant = Clock::now();
    const QDate aujourdhui = maintenant.date();
    const QString utilisateur = state().Utilisateur;
    const int K = d_.declencheur;
    const QString libelleK = libelleDeclencheur(K);

    // The run number is the run event's own key, read on the connection that inserted it.
    const QString inserer = QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                           "Utilisateur, Detail) values (?, ?, ?, ?, ?)");
    // Inserted with an empty text, because the text quotes the row's own number, known only after
    // the insertion.
    if (!db_.execute(inserer, {numSoc, maintenant, maintenant, QStringLiteral("Systeme"), QString()}))
        return false;
    const qint64 n = db_.lastInsertId();
    if (n <= 0)
        return false;
    // The duration counts day 0 as well: a last task on day 3 makes 4 days.
    QString detail = kEnteteRun + QString::number(n) + QStringLiteral(") ") + p.Description + kCrLf
                     + QStringLiteral("Déclencheur : ") + libelleK + u' ' + d_.contexte.ValeurDeclencheur + kCrLf
                     + QStringLiteral("Durée de ")
                     + nombreAccorde(jourMaximum(p.Subordonne) + 1, QStringLiteral("jour"), QStringLiteral("jours")) + kCrLf + QStringLiteral("Initiateur  : ") + utilisateur + kCrLf;
    if (d_.contexte.NumContactDeclencheur > 0)
        detail += QStringLiteral("Destinataire :  ") + QString::number(d_.contexte.NumContactDeclencheur);
    if (!db_.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"), {detail, n}))
        return false;

    QString emailContact;
    bool contactTrouve = false;
    if (d_.contexte.NumContactDeclencheur != 0) {
        Recordset c = db_.openRecordset(QStringLiteral("Select Email from Contacts where Num = ?"),
                                        {d_.contexte.NumContactDeclencheur}, ReadOnly);
        // A contact that cannot be read does not stop the run; the e-mail tasks just go without
        // the contact's "dest:" line.
        if (c.isOpen() && !c.Eof()) {
            contactTrouve = true;
            emailContact = c.text(QStringLiteral("Email"));
        }
    }
    const bool weekEnd = readSetting(keys::WE);

    for (const Tache& t : taches) {
        const int k = t.type;
        int j = t.jours();
        // Moves a reminder off the weekend to Monday. On a Friday, day 1 falls on Saturday and
        // becomes 3, and day 2 falls on Sunday and becomes 3 too.
        if ((k == tache::RappelUtilisateur || k == tache::RappelCourant) && weekEnd) {
            if (aujourdhui.addDays(j).dayOfWeek() == Qt::Sunday)
                j += 1;
            if (aujourdhui.addDays(j).dayOfWeek() == Qt::Saturday)
                j += 2;
        }
        // Trigger 4 counts from `Param` instead, replacing the day worked out above: a `Param` of
        // 30 and a task day of 2 give 365 - 30 + 2 = 337 days from today.
        if (K == 4)
            j = int(std::lround(365 - lireNombre(p.Param) + lireNombre(t.jour)));
        if (j == 0 && k == tache::AlerteUtilisateur)
            alertes << CalculInitiales(t.p) + QStringLiteral(", ") + libelleK + u' ' + d_.contexte.ValeurDeclencheur;
        if (j == 0 && k == tache::AlerteTous)
            alertes << libelleK + u' ' + d_.contexte.ValeurDeclencheur;
        // A range test on the task numbers: a new type numbered between these two would be written
        // as an event too.
        if (k >= tache::RappelUtilisateur && k <= tache::EmailContactAO) {
            QString u = QStringLiteral("Systeme");
            if (k == tache::RappelUtilisateur)
                u = t.p;
            else if (k == tache::RappelCourant)
                u = utilisateur;
            // The PRC number ties the task to its run event and the TRC number gives its type: run
            // 57 yields "Processus (PRC57) (TRC", then the type.
            QString texte = QStringLiteral("Processus (PRC") + QString::number(n) + QStringLiteral(") (TRC")
                            + QString::number(k) + u')' + kCrLf + libelleTache(k) + u':' + t.p;
            if ((k == tache::RappelUtilisateur || k == tache::RappelCourant) && t.aQ)
                texte += kCrLf + t.q;
            // Both lines may appear: the task's own recipient first, then the trigger's contact.
            if (k == tache::EmailModele || k == tache::EmailContactAO) {
                if (!t.q.isEmpty())
                    texte += kCrLf + QStringLiteral("dest:") + t.q;
                if (contactTrouve)
                    texte += kCrLf + QStringLiteral("dest:") + emailContact;
            }
            // A reminder is the user's action of its day. The agenda takes a row dated the moment
            // it was written for a note of what was done and hides it, so a reminder due today is
            // written a second before its time.
            const QDateTime quand(aujourdhui.addDays(j), maintenant.time());
            const bool rappel = k == tache::RappelUtilisateur || k == tache::RappelCourant;
            // For day 0 `quand` equals `maintenant` exactly, hence `<=`: at 14:30:00 the creation
            // date becomes 14:29:59.
            const QDateTime ecrit = rappel && quand <= maintenant ? quand.addSecs(-1) : maintenant;
            if (!db_.execute(inserer, {numSoc, quand, ecrit, u, texte}))
                return false;
            // Only e-mail tasks due today call for the runner.
            if (k >= tache::EmailModele && j == 0)
                tacheDue_ = true;
        }
        // The reminder lists the candidates of the vacancy the trigger names: only a vacancy
        // trigger names one.
        if (k == tache::RappelLienAO && K == 8 && !rappelLienAO(numSoc, j, true))
            return false;
    }
    return true;
}

// The reminder of the candidates linked today to the context's vacancy, J days on: the
// candidate is appended to the company's reminder of that day and vacancy, or starts it when
// `creer` is set. False on an error of the base.
bool Execution::rappelLienAO(qint32 numSoc, int jours, bool creer)
{
    Recordset cv = db_.openRecordset(QStringLiteral("Select Nom, Prenom from CV where Num = ?"),
                                     {d_.contexte.NumCVDeclencheur}, ReadOnly);
    qint32 numAO = 0;
    nombre(d_.contexte.NumAODeclencheur, numAO);
    Recordset ao = db_.openRecordset(QStringLiteral("Select NumSoc, Fonction, ReferenceAO From AO where Num = ?"),
                                     {numAO}, ReadOnly);
    if (!cv.isOpen() || !ao.isOpen())
        return false;
    // Logged but counted as success: returning false would roll back the whole run for one missing
    // record.
    if (cv.Eof() || ao.Eof()) {
        JournaliserErreur(kLabel, 0, QStringLiteral("Rappel du lien AO-CV : candidat ou offre introuvable"));
        return true;
    }
    const QString candidat = cv.text(QStringLiteral("Prenom")) + u' ' + cv.text(QStringLiteral("Nom"));
    const QString reference = ao.text(QStringLiteral("ReferenceAO"));
    const QString fonction = ao.text(QStringLiteral("Fonction"));
    // The search pattern below repeats these fixed words; if they drift apart, reminders are no
    // longer found and each candidate starts a new one.
    const QString offre = QStringLiteral(", vous avez lié à l'offre ") + reference + QStringLiteral(" - ") + fonction
                          + QStringLiteral(", le(s) candidat(s) suivant :");
    // Reminders are dated at midnight, which lets the search compare the date for equality.
    const QDateTime jour(Clock::today().addDays(jours), QTime(0, 0));
    // The leading `*` passes over the opening "Le " and its date, which vary with the day of
    // writing.
    Recordset r = db_.openRecordset(
        QStringLiteral("Select Num, Detail from Evenements where NumSoc = ? and DateEvenement = ? and Detail like ?"),
        {numSoc, jour,
         QStringLiteral("*, vous avez lié à l'offre ") + escapeLikeText(reference) + QStringLiteral(" - ")
             + escapeLikeText(fonction) + QStringLiteral(", le(s) candidat(s) suivant :*")},
        ReadOnly);
    if (!r.isOpen())
        return false;
    if (!r.Eof())
        return db_.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"),
                           {r.text(QStringLiteral("Detail")) + kCrLf + candidat, r.toInt(QStringLiteral("Num"))});
    if (!creer)
        return true;
    const QDateTime maintenant = Clock::now();
    return db_.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                      "Detail) values (?, ?, ?, ?, ?)"),
                       {numSoc, jour, maintenant, state().Utilisateur,
                        QStringLiteral("Le ") + shortDateText(maintenant.date()) + offre + kCrLf + candidat});
}

// True from the start of a firing until its queue is empty; `declencher` reads it to choose
// between running and queueing.
bool& enCours()
{
    static bool e = false;
    return e;
}

QList<Demande>& enAttente()
{
    static QList<Demande> file;
    return file;
}

// Returns nothing, so a refusal or an error here does not keep the queued firings from running.
void executerDemande(const Demande& d)
{
    if (state().isAuto())
        AjouterSuiviProcessus(QStringLiteral(" : processus MAJ BASE"));
    Database db = OuvrirBase();
    if (!db)
        return;
    Execution e(db, d);
    if (e.executer() != Issue::Suite)
        return;
    if (e.tacheDueAujourdhui() && crochetsDeclenchement().executerTaches)
        crochetsDeclenchement().executerTaches();
}

}

// Built on the first call, so it is ready even for code that runs during static initialisation.
CrochetsDeclenchement& crochetsDeclenchement()
{
    static CrochetsDeclenchement c = crochetsParDefaut();
    return c;
}

void reinitialiserCrochetsDeclenchement() { crochetsDeclenchement() = crochetsParDefaut(); }

// Can be entered again from within a firing, for instance by an event handled while a window waits
// or by the task runner. The inner call only queues its request and returns before it has run.
void declencher(int declencheur, const QString& texte)
{
    // Captured before the test, so a queued firing keeps the context of its own moment.
    Demande d = demande(declencheur, texte);
    if (enCours()) {
        enAttente().append(std::move(d));
        return;
    }
    enCours() = true;
    // Resets on every way out, exceptions included. Were the flag left set, each later firing
    // would be queued and none run.
    struct Fin {
        ~Fin()
        {
            enCours() = false;
            enAttente().clear();
        }
    } fin;
    executerDemande(d);
    // First come, first served. Firings queued during this loop are picked up by it as well.
    while (!enAttente().isEmpty())
        executerDemande(enAttente().takeFirst());
}

void CrochetsDeclenchement::seams(SeamList& l) const
{
    l.add("attendreReponse", attendreReponse);
    l.add("pause", pause);
    l.add("executerTaches", executerTaches);
}

namespace {
// Initialised for its side effect: the registration happens when the program loads.
const bool seamsCrochetsDeclenchement = registerSeams("crochetsDeclenchement", [](SeamList& l) { crochetsDeclenchement().seams(l); });
}

}
