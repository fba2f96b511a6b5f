/*
 * Carries out the planned tasks written in event texts: it sends a mail, changes a company's
 * category or prints a page, then appends a dated mark to the event. ExecuterTachesProcessus first
 * passes the setting, the flag of this process and the lock of the base; ExecutionTaches then
 * loads the events of the recent days and handles them in order of Num. The event text is both the
 * instruction and the record of the outcome: an event containing "Tâche exécutée", or its
 * translation, is passed over, and one left without a mark is tried again by a later run while its
 * date is in range.
 */
#include "processes/ExecuterTaches.h"

#include "shared/Seams.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "database/SharedDatabase.h"
#include "database/VerrouServeur.h"
#include "mail/EnvoyerEmail.h"
#include "platform/Paths.h"
#include "processes/Definitions.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysSociete.h"
#include "shared/TextForms.h"
#include "shell/SuiviProcessus.h"
#include "templates/RemplacerTout.h"

namespace orv::processus {

namespace {

const QString kLabelTaches = QStringLiteral("ExecuterTachesProcessus");

CrochetsTaches crochetsTachesParDefaut() { return {}; }

// One runner per base: an flock on a file beside the embedded base, or a named lock of the
// server (and on a cluster the claim of a row, database/VerrouServeur), held for the run and let
// go when it ends or the process dies (the claim after its duration).
class VerrouTaches {
public:
    // Tries once and never waits: GET_LOCK gets a timeout of 0 and flock gets LOCK_NB, so a second
    // runner learns at once that the base is taken. The caller must test tenu() before working.
    explicit VerrouTaches(Database& db) : db_(db)
    {
        if (db.isMySql()) {
            const QString base = db.scalar(QStringLiteral("SELECT DATABASE()"), {}, StatementForm::Native).toString();
            // Lock names are shared by the whole server, so the database name goes into this one
            // to keep separate bases from blocking each other. The hash gives it a fixed length:
            // 15 characters plus 40 hex digits make 55, below MySQL's limit of 64.
            nom_ = QStringLiteral("orvelle-taches-")
                   + QString::fromLatin1(
                       QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex().left(40));
            // GET_LOCK answers 1 when granted, 0 when another session holds the lock and NULL on
            // an error; the last two both count as not held.
            tenu_ = db.scalar(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nom_}, StatementForm::Native).toInt() == 1;
            // The server's lock holds on its node only: on a cluster, the claim of a row every
            // node certifies too.
            if (tenu_) {
                bail_ = std::make_unique<BailGrappe>(db, nom_, 15 * 60);
                // When the claim is refused, the server lock already taken is given back at once,
                // so a refused runner does not keep the others out.
                if (!bail_->tenu()) {
                    bail_.reset();
                    db.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nom_}, StatementForm::Native);
                    tenu_ = false;
                }
            }
            // An empty name tells the destructor that there is no server lock to release.
            if (!tenu_)
                nom_.clear();
            return;
        }
        const QString fichier = QFileInfo(db.filePath()).absoluteDir().filePath(QStringLiteral("ExecTachesProcessus.lock"));
        // O_CLOEXEC keeps programs started during the run from inheriting the descriptor; an
        // inherited copy would keep the flock alive after this object has closed its own.
        fd_ = ::open(QFile::encodeName(fichier).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        tenu_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~VerrouTaches()
    {
        // Released in the reverse order of taking: the claim goes before the named lock, so the
        // next runner to get the lock does not meet a claim that is still held.
        bail_.reset();
        if (!nom_.isEmpty() && db_.isOpen())
            db_.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nom_}, StatementForm::Native);
        // Closing the descriptor also drops the flock. The file itself stays in place for the next
        // run.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would release the same lock and close the same descriptor a second time.
    VerrouTaches(const VerrouTaches&) = delete;
    VerrouTaches& operator=(const VerrouTaches&) = delete;
    bool tenu() const { return tenu_; }

private:
    Database db_;
    QString nom_;
    std::unique_ptr<BailGrappe> bail_;
    int fd_ = -1;
    bool tenu_ = false;
};

// One event as it was read before the tasks started. A numSoc of -1 stands for an event without a
// company.
struct Ligne {
    qint32 num = 0;
    qint32 numSoc = -1;
    QString detail;
};

// The text after `libelle` and its separator character, to the end of its line.
QString apresLibelle(const QString& detail, const QString& libelle)
{
    const qsizetype i = detail.indexOf(libelle);
    if (i < 0)
        return {};
    // Skips the label and one separator: "Passage du contact dans la catégorie > Client" gives
    // "Client". If the text ends right after the label, debut is one past the size and the result
    // is empty.
    const qsizetype debut = i + libelle.size() + 1;
    if (debut > detail.size())
        return {};
    qsizetype fin = debut;
    while (fin < detail.size() && detail.at(fin) != u'\r' && detail.at(fin) != u'\n')
        ++fin;
    return detail.mid(debut, fin - debut);
}

QString destinataire(const QString& detail)
{
    const qsizetype i = detail.indexOf(QStringLiteral("dest:"));
    if (i < 0)
        return {};
    // The 5 is the length of "dest:". No separator is skipped here, unlike in apresLibelle, so
    // "dest:x" gives "x".
    qsizetype fin = i + 5;
    while (fin < detail.size() && detail.at(fin) != u'\r' && detail.at(fin) != u'\n')
        ++fin;
    return detail.mid(i + 5, fin - i - 5);
}

}

QString titreContact(const QString& nomContact)
{
    const qsizetype blanc = nomContact.indexOf(u' ');
    // Without a blank the position is -1, and a first word of one or two letters is too short to
    // judge; both give no title. For "Marie X" the blank is at 5, and "Marie " with its blank is
    // what gets tested.
    if (blanc < 3)
        return {};
    return Traduire(EstPrenomFeminin(nomContact.left(blanc + 1)) ? QStringLiteral("Madame")
                                                                  : QStringLiteral("Monsieur"));
}

namespace {

class ExecutionTaches {
public:
    explicit ExecutionTaches(Database db) : db_(std::move(db)) {}
    FinExecution executer();

private:
    bool marquer(const Ligne& l, const QString& marque);
    // False when the user stops the run.
    bool email(const Ligne& l);
    void categorie(const Ligne& l);
    void impression(const Ligne& l);

    Database db_;
    // Set by the first category written and read once after the loop, so the company display is
    // refreshed once however many categories changed.
    bool categorieChangee_ = false;
};

bool ExecutionTaches::marquer(const Ligne& l, const QString& marque)
{
    const QDateTime maintenant = Clock::now();
    const QString ligne = kCrLf + Traduire(marque) + u' ' + shortDateText(maintenant.date()) + u' '
                          + longTimeText(maintenant.time());
    // The base appends to the text it holds now, not to the copy read at the start, so anything
    // added to the event in the meantime is kept.
    if (db_.execute(QStringLiteral("Update Evenements set Detail = Detail & ? where Num = ?"), {ligne, l.num}))
        return true;
    const DbError e = db_.lastError();
    JournaliserErreur(kLabelTaches, e.number, QStringLiteral("Marque de la tâche ") + QString::number(l.num) + QStringLiteral(" : ")
                                            + e.description);
    return false;
}

bool ExecutionTaches::email(const Ligne& l)
{
    const QString l4 = libelleTache(tache::EmailModele);
    const QString l7 = libelleTache(tache::EmailContactAO);
    // An event holding neither mail label is not for this method, and true just lets the run go
    // on. categorie and impression filter on their own labels the same way.
    if (!l.detail.contains(l4) && !l.detail.contains(l7))
        return true;
    // Only the SMTP server sends unattended: the other ways open the desktop mail client.
    const bool envoiAutomatique = readSettingText(keys::TypeEnvoi).trimmed() == QLatin1String("2")
                                  && !readSetting(keys::SMTP).trimmed().isEmpty();
    const QString monEmail = readSetting(keys::MonEmail);
    const QString emailSociete = readSetting(keys::EmailSociete);
    // Leaves without a mark, so the task stays pending and can still go out in a later run once
    // the mail settings are filled in.
    if (!envoiAutomatique || (monEmail.isEmpty() && emailSociete.isEmpty()) || l.numSoc < 0)
        return true;

    const QString nomModele = apresLibelle(l.detail, l.detail.contains(l4) ? l4 : l7);
    QString dest = destinataire(l.detail);
    Recordset soc = db_.openRecordset(QStringLiteral("Select NomContact, Email from Societes where Num = ?"),
                                      {l.numSoc}, ReadOnly);
    Recordset modele = db_.openRecordset(QStringLiteral("Select Sujet, Contenu from Modeles where NomModele = ?"),
                                         {nomModele}, ReadOnly);
    if (!soc.isOpen() || !modele.isOpen())
        return true;
    if (modele.Eof()) {
        // A template that does not exist gets a mark, whereas a failed query just above leaves the
        // event untouched.
        marquer(l, kTacheModeleManquant);
        return true;
    }
    const QString nomContact = soc.Eof() ? QString() : soc.text(QStringLiteral("NomContact"));
    const QString emailContact = soc.Eof() ? QString() : soc.text(QStringLiteral("Email"));
    // The company's address comes first and the user's is the fallback; the test above has made
    // sure that one of the two is filled.
    const QString emetteur = !emailSociete.isEmpty()
                                 ? readSetting(keys::RaisonSociale) + u'<' + emailSociete + u'>'
                                 : state().Utilisateur + u'<' + monEmail + u'>';
    QString corps = RemplacerTout(modele.text(QStringLiteral("Contenu")).trimmed(), l.numSoc, -1, -1, -1, -1, false);
    // Both title placeholders receive this one word. When the company row is not found, the name
    // is empty and so is the title.
    const QString t = titreContact(nomContact);
    corps.replace(QStringLiteral("#nom#"), nomContact);
    corps.remove(QStringLiteral("#prenom#"));
    corps.replace(QStringLiteral("#titre#"), t);
    corps.replace(QStringLiteral("#titrelong#"), t);
    // A recipient written in the event wins; the company's contact is used only when the event
    // names none.
    if (dest.isEmpty())
        dest = nomContact + u'<' + emailContact + u'>';
    const bool envoye = EnvoyerEmail(emetteur, dest, QString(), QString(), modele.text(QStringLiteral("Sujet")),
                                     HtmlVersTexte(corps), corps, QString());
    if (envoye) {
        marquer(l, kTacheExecutee);
        return true;
    }
    // The question is asked only with a user present and a contact address that holds a dot and an
    // at sign; otherwise the failure is marked and the run continues. Answering anything but yes
    // returns before the mark, so this event stays pending and the later ones are not reached.
    if (state().isInteractive() && emailContact.contains(u'.') && emailContact.contains(u'@')
        && AfficherMessage(QStringLiteral("Poursuivre le processus ?"), 4) != ReponseOui)
        return false;
    marquer(l, kTacheErreur);
    return true;
}

void ExecutionTaches::categorie(const Ligne& l)
{
    const QString l5 = libelleTache(tache::Categorie);
    if (!l.detail.contains(l5))
        return;
    const QString cat = apresLibelle(l.detail, l5);
    if (!db_.execute(QStringLiteral("Update Societes set Categorie = ? where Num = ?"), {cat, l.numSoc})) {
        marquer(l, kTacheErreur);
        return;
    }
    marquer(l, kTacheExecutee);
    categorieChangee_ = true;
    // The cache is emptied after the update, so the next read of the companies brings the new
    // category.
    ViderCacheSocietes();
    // The window's field follows only when it shows this very company. The default of -2 differs
    // from the -1 of an event without a company, so a missing number does not match one.
    if (state().fieldInt(fields::FormProspect::Num, -2) == l.numSoc)
        state().setField(fields::FormProspect::Categorie, cat);
}

void ExecutionTaches::impression(const Ligne& l)
{
    const QString l6 = libelleTache(tache::Impression);
    const qsizetype i = l.detail.indexOf(l6);
    if (i < 0)
        return;
    QString nomModele = l.detail.mid(i + l6.size() + 1);
    nomModele.remove(u'\r');
    nomModele.remove(u'\n');
    Recordset modele = db_.openRecordset(QStringLiteral("Select Contenu from Modeles where NomModele = ?"), {nomModele},
                                         ReadOnly);
    // A missing template leaves the task pending: it prints once the template exists.
    if (!modele.isOpen() || modele.Eof())
        return;
    const QString page = RemplacerTout(modele.text(QStringLiteral("Contenu")), l.numSoc, -1, 0, 0, 0, false);
    const QString fichier = fichierPageTache();
    // Every printing task uses the same path, so the page of the previous task is removed before
    // the new one is written.
    QFile::remove(fichier);
    FileError e;
    if (!EcrireFichier(fichier, page, 0, &e)) {
        JournaliserErreur(kLabelTaches, e.numero, e.description);
        return;
    }
    // Without a printer, or a page not ready in time, the task stays pending for the next run.
    if (pagePrinter().load(fichier, kAttenteImpressionMs) && pagePrinter().printDirect())
        marquer(l, kTacheExecutee);
}

FinExecution ExecutionTaches::executer()
{
    const QDate aujourdhui = Clock::today();
    // The range runs from midnight 60 days ago up to, but not including, midnight tomorrow, which
    // is 61 calendar days with today. In a common year a run on 31 March starts at 30 January.
    // Tasks planned for later days wait until their date comes.
    Recordset rs = db_.openRecordset(
        QStringLiteral("Select Num, NumSoc, Detail from Evenements where DateEvenement >= ? and DateEvenement < ? "
                       "and Detail like ? order by Num"),
        {QDateTime(aujourdhui.addDays(-60), QTime(0, 0)), QDateTime(aujourdhui.addDays(1), QTime(0, 0)),
         QStringLiteral("*(TRC*")},
        ReadOnly);
    if (!rs.isOpen()) {
        const DbError e = db_.lastError();
        JournaliserErreur(kLabelTaches, e.number, e.description);
        return FinExecution::Erreur;
    }
    // The rows are copied and the recordset closed before any task runs, because the tasks update
    // this same table and a failed mail may wait for the user's answer.
    QList<Ligne> lignes;
    for (; !rs.Eof(); rs.MoveNext()) {
        Ligne l;
        l.num = rs.toInt(QStringLiteral("Num"));
        l.numSoc = rs.isNull(QStringLiteral("NumSoc")) ? -1 : rs.toInt(QStringLiteral("NumSoc"));
        l.detail = rs.text(QStringLiteral("Detail"));
        lignes.append(l);
    }
    rs.Close();

    const bool interactif = state().isInteractive();
    const QString fait = QStringLiteral("Tâche exécutée");
    // marquer writes its marks through Traduire, so both the French wording and its translation
    // have to count as done.
    const QString faitTraduit = Traduire(fait);
    int nombre = 0;
    for (const Ligne& l : lignes) {
        // The test and the three handlers use the text as read before the loop. An event carrying
        // several task labels therefore gets each of them, even though the first one has already
        // written its mark to the base.
        if (l.detail.contains(QStringLiteral("(TRC")) && !l.detail.contains(fait) && !l.detail.contains(faitTraduit)) {
            if (!email(l))
                return FinExecution::Arretee;
            categorie(l);
            impression(l);
        }
        // Counts every event read, including those passed over, so the footer shows progress
        // through the list and not the number of tasks done.
        ++nombre;
        if (interactif)
            AfficherInfo(QStringLiteral("Processus auto ") + u' ' + QString::number(nombre));
    }
    if (interactif) {
        AfficherInfo(QStringLiteral(" - Fin d'exécution des processus"));
        AfficherInfo(QString());
        if (categorieChangee_ && crochetsTaches().rafraichirSocietes)
            crochetsTaches().rafraichirSocietes();
    }
    return FinExecution::Terminee;
}

// Guards against a second run inside the same process. The base lock may not be enough for that,
// since MySQL grants GET_LOCK again to a session that already holds it.
bool& tachesEnCours()
{
    static bool e = false;
    return e;
}

}

CrochetsTaches& crochetsTaches()
{
    // Built on the first call, so the hooks can also be reached while other static objects are
    // still being initialised.
    static CrochetsTaches c = crochetsTachesParDefaut();
    return c;
}

void reinitialiserCrochetsTaches() { crochetsTaches() = crochetsTachesParDefaut(); }

QString fichierPageTache() { return QDir(platform::privateTempFolder()).filePath(QStringLiteral("TempDuranval.html")); }

FinExecution ExecuterTachesProcessus()
{
    if (readSetting(keys::NePasExecuterProcessus))
        return FinExecution::Desactivee;
    if (tachesEnCours())
        return FinExecution::Occupee;
    Database db = OuvrirBase();
    if (!db)
        return FinExecution::Erreur;
    VerrouTaches verrou(db);
    // Also taken when the lock file could not be opened, so Occupee does not prove that another
    // runner is at work.
    if (!verrou.tenu())
        return FinExecution::Occupee;
    tachesEnCours() = true;
    // Clears the flag on every way out, an exception included. Being declared after verrou, it is
    // destroyed first: the flag falls, then the base lock is released.
    struct Fin {
        ~Fin() { tachesEnCours() = false; }
    } fin;
    if (state().isAuto())
        AjouterSuiviProcessus(QStringLiteral(" : processus exec taches"));
    return ExecutionTaches(db).executer();
}

void CrochetsTaches::seams(SeamList& l) const
{
    l.add("rafraichirSocietes", rafraichirSocietes);
}

namespace {
// Registered during static initialisation, but the lambda fetches the hooks only when it is
// called, so it lists those in place at that moment.
const bool seamsCrochetsTaches = registerSeams("crochetsTaches", [](SeamList& l) { crochetsTaches().seams(l); });
}

}
