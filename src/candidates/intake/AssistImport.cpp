#include "candidates/intake/AssistImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>

#include "candidates/intake/FormesStockees.h"
#include "candidates/intake/Secteurs.h"
#include "database/ColonnesCV.h"
#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/SectionsCV.h"
#include "cvanalysis/SiteEmploi.h"
#include "database/DbError.h"
#include "database/JournalSynchro.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "database/StoredFiles.h"
#include "database/TransactionEntiere.h"
#include "database/VerrouServeur.h"
#include "documents/LectureFic.h"
#include "documents/LectureZip.h"
#include "documents/NiveauEtudes.h"
#include "platform/DurableCopy.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/EcrituresRefusees.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PasseLongue.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"
#include "shell/FormAssistImportFields.h"

namespace orv {

namespace {

const QString kLabelAnalyse = QStringLiteral("AnalyseCV");
// The error log's labels of the base's refusals.
const QString kLabelCreation = QStringLiteral("AnalyseCV.Creation");
const QString kLabelMajDisponible = QStringLiteral("analyseCV-CVMajdisp");

// Boxes of the field record besides one per column of the CV row: the contact's and the
// company's, and the objectives section.
const char* const kBoitesHorsCV[] = {"Titre",     "Adresse1", "Adresse2", "Ville",    "Pays",
                                     "Telephone", "Mobile",   "Email",    "Objectifs"};

QString nomSeul(const QString& chemin)
{
    QString c = chemin;
    c.replace(u'\\', u'/');
    return c.mid(c.lastIndexOf(u'/') + 1);
}

// The name a CV file is kept under (its copy in the candidate's folder, a copy set aside): its
// own, cut under the disk's 255 bytes when it is longer, with room for the temporary name each
// copy is written under first.
QString nomDocument(const QString& nom)
{
    return nom.toUtf8().size() > 240 ? platform::safeFileName(nom) : nom;
}

// A header standing in the last third of the text (the candidate's names) is put first.
QString enteteEnTete(const QString& travail, const QString& nomChamp, const QString& prenomChamp)
{
    const QString haut = travail.toUpper();
    const QString nom = nomChamp.toUpper();
    const QString prenom = prenomChamp.toUpper();
    qint64 p = 0;
    for (const QString& cle : {nom + u' ' + prenom, prenom + u' ' + nom, prenom + u'-' + nom})
        p += haut.indexOf(cle) + 1;
    if (p > travail.size() / 1.5 && p < travail.size())
        return travail.mid(p - 1) + travail.left(p - 1);
    return travail;
}

QString dateTexte(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

qint64 nombreSigneEnTete(const QString& texte)
{
    const QString t = texte.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype j = i;
    while (j < t.size() && t[j].isDigit())
        ++j;
    if (j == i)
        return 0;
    return t.left(j).toLongLong();
}

bool cleObtenue(qint64 n) { return n > 0; }

// Texts compared without case and accents: the form both engines' rows are checked in.
QString formeComparaison(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toUpper().simplified();
}

// An Access LIKE pattern that matches the name whatever its accents and case: each letter
// that takes accents becomes the class of its forms, every other character matches itself.
QString motifSansAccents(const QString& nom)
{
    static const QHash<QChar, QString> classes = [] {
        QHash<QChar, QString> h;
        const char* const groupes[] = {"aàâäáãåAÀÂÄÁÃÅ", "eéèêëEÉÈÊË", "iîïíìIÎÏÍÌ",
                                       "oôöóòõOÔÖÓÒÕ", "uùûüúUÙÛÜÚ", "cçCÇ", "yÿýYŸÝ", "nñNÑ"};
        for (const char* g : groupes) {
            const QString s = QString::fromUtf8(g);
            for (QChar c : s)
                h.insert(c, u'[' + s + u']');
        }
        return h;
    }();
    QString motif;
    motif.reserve(nom.size() * 4);
    for (QChar c : nom) {
        auto it = classes.constFind(c);
        motif += it != classes.constEnd() ? *it : escapeLikeText(QString(c));
    }
    return motif;
}

QVariant valeurColonne(const ColumnSpec& col, const QString& texte, bool* ecrire)
{
    *ecrire = true;
    switch (col.kind) {
    case ColumnKind::Integer:
    case ColumnKind::YesNo:
        return nombreSigneEnTete(texte);
    case ColumnKind::Text:
        return texte.left(col.width > 0 ? col.width : kDefaultTextWidth);
    case ColumnKind::DateTime: {
        const QDateTime d = intake::dateDeChamp(texte);
        if (!d.isValid()) {
            *ecrire = false;
            return {};
        }
        return d;
    }
    case ColumnKind::LongText:
        return texte;
    default:
        *ecrire = false;
        return {};
    }
}

bool insererEvenement(Database& db, qint64 numSoc, const QDateTime& date,
                      const QDateTime& creation, const QString& utilisateur,
                      const QString& detail)
{
    return db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, "
                                     "DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                      {numSoc, date, creation, utilisateur, detail});
}

void debug(bool journal, const QString& cle, const QString& valeur)
{
    if (journal)
        JournaliserDebug(kLabelAnalyse, cle, valeur);
}

bool copierRemplacant(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(destination))
        QFile::remove(destination);
    return QFile::copy(source, destination);
}

// A copy that keeps a CV safe failed: the folder that refused it is noted, with the disk's own
// reason when a trial write finds one (a copy that fails though the folder takes bytes is an
// input/output fault of the disk all the same).
void noterCopieManquee(const QString& dossier, qint64 octets)
{
    EcritureRefusee e = essayerEcriture(dossier, octets);
    if (!e)
        e = {QDir::toNativeSeparators(QDir::cleanPath(dossier)), EIO};
    noterEcritureRefusee(e);
}

std::function<void()>& avantIndexation()
{
    static std::function<void()> f;
    return f;
}

// How long a workstation waits for another that is writing the same person.
constexpr int kAttenteIdentiteSecondes = 60;

}

// The duplicate search and the writes that follow it, as one step between the copies of the
// program and the workstations: a person arriving twice at once is found by the second
// arrival, never created twice. On the embedded base the write transaction is taken before
// the search, so a second writer waits for the first to end and then sees its rows; on a
// server, named locks on the person's e-mail and names come first (held across the tries),
// then the transaction, whose first statement on a cluster writes the rows of those locks, so
// that two nodes writing one person never both commit. One try of the transaction.
class Ecriture {
public:
    Ecriture(Database& db, VerrouServeur& verrou) : db_(db)
    {
        ouverte_ = db_.beginTransaction();
        if (ouverte_ && !verrou.certifier(db_))
            annuler();
    }
    ~Ecriture() { annuler(); }
    Ecriture(const Ecriture&) = delete;
    Ecriture& operator=(const Ecriture&) = delete;
    bool ouverte() const { return ouverte_; }
    bool valider()
    {
        if (ouverte_ && db_.commit())
            ouverte_ = false;
        return !ouverte_;
    }
    void annuler()
    {
        if (ouverte_) {
            const DbError e = db_.lastError();
            db_.rollback();
            db_.setLastError(e);
        }
        ouverte_ = false;
    }

private:
    Database db_;
    bool ouverte_ = false;
};

// One analysis: what it read and wrote lives here, from its call to its return.
class AssistImport::Analyse {
public:
    Analyse(const Database& base, const ProvenanceCV& provenance) : base_(base), prov_(provenance) {}
    CandidatAnalyse executer(const TexteAnalyse& texte);

private:
    // The text the writing steps work on, its header put first, and whether it reads as a
    // covering letter: read once for every step that asks.
    struct Travail {
        TexteAnalyse texte;
        bool lettre = false;
    };
    Database base();
    void setLabel1(const QString& texte);
    void viderChamps();
    QString analyser(const TexteAnalyse& texte);
    std::optional<QString> refuserTexte(const TexteAnalyse& texte);
    QString lireIdentite(const QString& travail);
    QString dateDuCV(const QString& dateDuTexte) const;
    void champsDuTexte(const TexteAnalyse& travail);
    void completerChamps();
    QString integrer(const TexteAnalyse& texte, const TexteAnalyse& travail);
    QString integrerUneFois(const TexteAnalyse& texte, const TexteAnalyse& travail);
    // A write the embedded base refused for want of room, before the log was given back: the
    // CV's writes went back and it is tried once more, nothing told.
    bool rejouerApresJournal(const Database& db, const DbError& e);
    QString mettreAJour(Database& db, Ecriture& ecriture, const DoublonTrouve& d, const Travail& travail);
    QString doublon(Ecriture& ecriture, const DoublonTrouve& d);
    bool ajouterLettre(Database& db, qint64 numSoc, const QDateTime& dateEvt, const QDateTime& now,
                       const QString& travail);
    bool reecrireCV(Database& db, const DoublonTrouve& d, qint64 numSoc, const QDateTime& dateCV,
                    const QDateTime& now);
    QString placerMiseAJour(Database& db, qint64 numSoc, bool majOk, const QDateTime& now, QString resultat);
    QString creer(Database& db, Ecriture& ecriture, const TexteAnalyse& texte, const Travail& travail);
    QHash<QString, QString> boitesCreation(const TexteAnalyse& texte) const;
    bool evenementCreation(Database& db, qint64 numSoc, const Travail& travail);
    // The CV file's copy into the candidate's folder, written and on its way to the disk (none
    // where the files are kept in the base, or without a file).
    std::unique_ptr<platform::DurableCopy> commencerCopieCV(const QString& dossier, qint64 numSoc);
    // `copieCV`: the CV file's copy begun before, finished here in place of a copy.
    bool classerDocuments(Database& db, qint64 numSoc, QStringList& copies, platform::DurableCopy* copieCV = nullptr);
    QString finCommune(const QString& statut);
    bool mettreDeCote(const QString& dossier, const QString& prefixe);
    bool placerFichier(Database& db, qint64 numSoc, bool& copieEchouee);
    QString dossierCandidat(qint64 numSoc) const
    {
        return QDir(prov_.contexte.dossierDonnees).filePath(QStringLiteral("PJ/S") + QString::number(numSoc));
    }

    // After a try that failed: whether the base took it back and it runs again (the tries of
    // `integrer`); false for a failure to tell.
    bool rejouer(const DbError& e);

    Database base_;                   // the engine's base; null: the shared one
    const ProvenanceCV& prov_;
    RepriseTransaction* reprise_ = nullptr;  // the tries of the write under way
    bool rejoue_ = false;                    // the try failed and runs again
    QHash<QString, QString> champs_;  // the field record, by box name
    QHash<QString, QString> ecrits_;  // the boxes a creation wrote its rows from
    Outcome echecBase_;               // why the base did not take the analysis
    QString label_;                   // the step under way
    qint64 numSocVu_ = 0;             // the candidate reached, found or created
    qint64 numCVVu_ = 0;
    bool creationTentee_ = false;
    std::optional<QString> fichierLu_;  // the file name the identity reading started from
    bool journalRendu_ = false;  // the base's log was given back for this CV
    bool rejouer_ = false;       // its writes are to be tried once more
};

// ---------------------------------------------------------------- helpers

namespace intake {

// NOCASE orders first by the letters without case and accents, one code point after another,
// a text before the texts it begins: every text whose letters are those of `texte` sorts after
// `texte` short of a letter and before `texte` followed by anything.
Bornes bornesSansCasseNiAccents(const QString& texte)
{
    qsizetype n = texte.size();
    if (n >= 2 && texte[n - 1].isLowSurrogate() && texte[n - 2].isHighSurrogate())
        n -= 2;
    else if (n > 0)
        --n;
    static const char32_t dernier = 0x10FFFF;
    return {texte.left(n), texte + QString::fromUcs4(&dernier, 1), !texte.contains(QChar(0x212B))};
}

QString texteDeTravail(const QString& texte)
{
    QString t = texte;
    t.replace(u'|', u' ');
    t.replace(QStringLiteral("\u00A7\u00F0"), QStringLiteral("-"));
    return t;
}

bool estTexteLinkedIn(const QString& texte)
{
    return texte.contains(QStringLiteral("linkedin.com"), Qt::CaseInsensitive)
           || texte.contains(QStringLiteral("linkedin com"), Qt::CaseInsensitive);
}

QString reconstruireLinkedIn(const QString& texte)
{
    QStringList lignes = texte.split(kCrLf);
    const qsizetype dernier = lignes.size() - 1;
    QString nouveau;
    QString contact;
    for (qsizetype i = 0; i <= dernier; ++i) {
        if (i >= dernier - 3) {
            nouveau += kCrLf + lignes[i];
            continue;
        }
        if (lignes[i].toUpper().contains(QStringLiteral("ONTACTER"))
            && lignes[i + 1].toUpper().contains(QStringLiteral("LINKEDIN"))
            && lignes[i + 2].toUpper().contains(QStringLiteral("(LINKEDIN)"))) {
            QString l1 = lignes[i + 1];
            QString l2 = lignes[i + 2];
            const qsizetype blanc = l1.indexOf(u' ');
            const QString adresse = blanc >= 0 ? l1.left(blanc).trimmed() : l1.trimmed();
            const qsizetype par = l2.indexOf(u')');
            const QString fin = (par >= 0 ? l2.left(par + 1) : l2).trimmed();
            contact = QStringLiteral("Contacter") + kCrLf + adresse + fin;
            if (blanc >= 0) {
                const QString premier = l1.left(blanc);
                l1.remove(premier + u' ');
                const qsizetype b2 = l1.indexOf(u' ');
                const QString suivant = (b2 >= 0 ? l1.left(b2) : l1).toUpper();
                if (!suivant.isEmpty())
                    l1.remove(suivant + u' ');
            } else {
                l1.clear();
            }
            for (int n = 0; n < 2; ++n) {
                const qsizetype p = l2.indexOf(u')');
                if (p >= 0)
                    l2.remove(l2.left(p + 1));
            }
            lignes[i + 1] = l1;
            lignes[i + 2] = l2;
            continue;  // the header line itself is left out
        }
        nouveau += kCrLf + lignes[i];
    }
    return nouveau + kCrLf + contact;
}

QString nomDepuisFichier(const QString& nomFichier)
{
    const qsizetype point = nomFichier.indexOf(u'.');
    QString nom = point >= 0 ? nomFichier.left(point) : QString();
    nom = NormaliserMajuscules(nom);
    nom.remove(QStringLiteral("CV"));
    nom = nom.trimmed();
    nom.remove(u'1');
    nom.remove(u'2');
    nom.remove(u'0');
    return nom.left(30);
}

void reglePays(QString& cp, const QString& ville, QString& pays)
{
    if (!pays.isEmpty())
        return;
    const QString v = u' ' + NormaliserMajuscules(ville) + u' ';
    if (cp.size() == 5) {
        pays = QStringLiteral("FRANCE");
    } else if (cp.size() == 4) {
        if (QStringLiteral(" ZURICH GENEVE BALE LAUZANNE BERN VERNIER LANCY ").contains(v)) {
            cp = QStringLiteral("CH") + cp;
            pays = QStringLiteral("SUISSE");
        } else if (QStringLiteral(" LUXEMBOURG ").contains(v)) {
            cp = QStringLiteral("LU") + cp;
            pays = QStringLiteral("LUXEMBOURG");
        } else if (QStringLiteral(" BRUSSEL BRUXELLES ANVERS BRUGES CHARLEROI LIEGE NAMUR ")
                       .contains(v)) {
            cp = QStringLiteral("BE") + cp;
            pays = QStringLiteral("BELGIQUE");
        }
    }
}

QDateTime dateDeChamp(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return {};
    static const char* const formes[] = {"d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "d/M/yyyy",
                                         "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                         "yyyy-MM-dd"};
    // A form with a time needs the colons of its time: a text without one (a date alone, the
    // usual field) is not read against them (each try costs more than reading the date).
    const bool heure = t.contains(u':');
    for (const char* f : formes) {
        const QString forme = QString::fromLatin1(f);
        if (forme.contains(u'H')) {
            if (!heure)
                continue;
            const QDateTime d = QDateTime::fromString(t, forme);
            if (d.isValid())
                return d;
        } else {
            const QDate d = QDate::fromString(t, forme);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
    }
    return {};
}

QString ligneResultat(const QString& chemin, const QString& nom, const QString& prenom,
                      const QString& statut)
{
    return nomSeul(chemin).leftJustified(30, u' ', true) + u' '
           + (nom + u' ' + prenom).leftJustified(25, u' ', true) + statut;
}

QString statutDepuisDossier(const QString& chemin)
{
    QString dossier = chemin;
    dossier.replace(u'\\', u'/');
    dossier = dossier.left(dossier.lastIndexOf(u'/') + 1);
    dossier.replace(u'/', u' ');  // the separators of the first system's paths were blanks here
    const QStringList mots = NormaliserMajuscules(dossier).split(u' ', Qt::SkipEmptyParts);
    if (mots.size() >= 2)
        return mots[mots.size() - 2] + u' ' + mots.last();
    return mots.value(0);
}

}

// ---------------------------------------------------------------- engine

AssistImport& AssistImport::instance()
{
    static AssistImport engine;
    return engine;
}

void AssistImport::reset()
{
    SourceChoisie = 0;
    CVCree = false;
    Interruption = false;
    lignesResultat = 0;
    label_.clear();
    base_ = Database();
}

void AssistImport::setLabel1(const QString& texte)
{
    label_ = texte;
    state().setField(fields::FormAssistImport::Label1, texte);
}

ProvenanceCV ProvenanceCV::fichier(const QString& chemin)
{
    ProvenanceCV p;
    p.chemin = chemin;
    p.nomInitial = nomSeul(chemin);
    return p;
}

CandidatAnalyse AssistImport::IntegrerCV(const QString& chemin, bool fichierCommande)
{
    state().setField(fields::FormAssistImport::Visible, false);
    ProvenanceCV p = ProvenanceCV::fichier(chemin);
    p.fichierCommande = fichierCommande;
    return publierAnalyse(AnalyseCV(lectureFic(chemin), p));
}

CandidatAnalyse AssistImport::AnalyseCV(const QString& texte, const ProvenanceCV& provenance)
{
    return AnalyseCV(TexteAnalyse(texte), provenance);
}

CandidatAnalyse AssistImport::AnalyseCV(const TexteAnalyse& texte, const ProvenanceCV& provenance)
{
    // A stop of the program asked while the window events run inside the analysis (its session
    // ends) waits for its end: the base stays open for the CV under way.
    const PasseLongue passe;
    return Analyse(base_, provenance).executer(texte);
}

void AssistImport::Analyse::setLabel1(const QString& texte)
{
    label_ = texte;
    if (prov_.contexte.etape)
        prov_.contexte.etape(texte);
}

void AssistImport::Analyse::viderChamps()
{
    for (const cv::ColonneCV& c : cv::colonnesCV())
        champs_.insert(QString::fromLatin1(c.nom), QString());
    for (const char* b : kBoitesHorsCV)
        champs_.insert(QString::fromLatin1(b), QString());
}

Database AssistImport::Analyse::base()
{
    if (!base_.isNull())
        return base_;
    Database db = OuvrirBase();
    BaseCommune() = db;
    return db;
}

void AssistImport::setAvantIndexation(std::function<void()> f) { avantIndexation() = std::move(f); }

bool AssistImport::Analyse::mettreDeCote(const QString& dossier, const QString& prefixe)
{
    const QFileInfo source(prov_.chemin);
    if (prov_.chemin.isEmpty() || !source.isFile() || !source.isReadable())
        return true;
    const QString cible = QDir(platform::privateTempFolder()).filePath(dossier);
    QDir().mkpath(cible);
    if (copierRemplacant(prov_.chemin, QDir(cible).filePath(nomDocument(prefixe + nomSeul(prov_.chemin)))))
        return true;
    // The set-aside copy is what keeps a file the caller may now remove: its failure is told.
    noterCopieManquee(cible, source.size());
    return false;
}

CandidatAnalyse AssistImport::Analyse::executer(const TexteAnalyse& texte)
{
    const QString s = analyser(texte);
    CandidatAnalyse r;
    if (s.isEmpty())
        static_cast<Outcome&>(r) = echecBase_;
    else
        static_cast<Outcome&>(r) = statut::avecEvenement(s) ? Outcome::success(s) : Outcome::refusal(s);
    // The new rows' own values (status, origin, user, file name) where a creation wrote them.
    auto ecrit = [&](const char* boite) {
        const QString b = QString::fromLatin1(boite);
        return ecrits_.contains(b) ? ecrits_.value(b) : champs_.value(b);
    };
    r.nom = ecrit("Nom");
    r.prenom = ecrit("Prenom");
    r.sexe = ecrit("Sexe");
    r.statutCV = ecrit("StatutCV");
    r.origineCV = ecrit("OrigineCV");
    r.utilisateur = ecrit("Utilisateur");
    r.nomFichier = ecrit("NomFichier");
    r.etape = label_;
    r.fichierLu = fichierLu_;
    r.creationTentee = creationTentee_;
    r.numSocVu = numSocVu_;
    r.numCVVu = numCVVu_;
    // Numbers only of a candidate the base holds.
    if (r.ok) {
        r.num = champs_.value(QStringLiteral("Num")).toLongLong();
        r.numSoc = champs_.value(QStringLiteral("NumSoc")).toLongLong();
        r.numContact = champs_.value(QStringLiteral("NumContact")).toLongLong();
    }
    return r;
}

QString AssistImport::Analyse::analyser(const TexteAnalyse& analyse)
{
    const QString& texte = analyse.texte();
    if (const std::optional<QString> refus = refuserTexte(analyse))
        return *refus;
    viderChamps();
    QString travail = intake::texteDeTravail(texte);
    const bool vmail = !prov_.fichierMail.isEmpty();
    champs_[QStringLiteral("NomFichier")] = vmail ? nomSeul(prov_.fichierMail) : prov_.nomInitial;
    const bool linkedIn = intake::estTexteLinkedIn(travail);
    if (linkedIn)
        travail = intake::reconstruireLinkedIn(travail);
    const QString dateDuTexte = lireIdentite(travail);
    champs_[QStringLiteral("DateModification")] = dateDuCV(dateDuTexte);
    const TexteAnalyse analyseTravail = analyse.pour(travail);
    champsDuTexte(analyseTravail);
    if (!linkedIn)
        travail = enteteEnTete(travail, champs_.value(QStringLiteral("Nom")), champs_.value(QStringLiteral("Prenom")));
    const QString contenu = DecouperSections(travail);
    champs_[QStringLiteral("ContenuCV")] = contenu;
    champs_[QStringLiteral("Fonction")] = contenu.section(u'|', 0, 0);
    champs_[QStringLiteral("NomFichier")] =
        vmail ? nomSeul(prov_.fichierMail)
              : (!prov_.chemin.isEmpty() && QFileInfo::exists(prov_.chemin) ? nomDocument(nomSeul(prov_.chemin)) : QString());
    if (champs_.value(QStringLiteral("Nom")) == u"???") {
        champs_[QStringLiteral("Nom")] = intake::nomDepuisFichier(champs_.value(QStringLiteral("NomFichier")));
        const QString email = champs_.value(QStringLiteral("Email"));
        champs_[QStringLiteral("Prenom")] = email.isEmpty() ? QString() : email.section(u'@', 0, 0);
    }
    if (champs_.value(QStringLiteral("Prenom")) == u"???")
        champs_[QStringLiteral("Prenom")].clear();
    // Without a name nothing can tell the candidate apart.
    if (champs_.value(QStringLiteral("Nom")).isEmpty()
        && champs_.value(QStringLiteral("Prenom")).isEmpty() && !prov_.rattrapage) {
        setLabel1(QStringLiteral("Contenu illisible"));
        return finCommune(QString());
    }
    completerChamps();
    return integrer(analyse, analyseTravail.pour(travail));
}

// A text too short, or neither a CV nor a letter, is set aside with its status.
std::optional<QString> AssistImport::Analyse::refuserTexte(const TexteAnalyse& texte)
{
    const bool rattrapage = prov_.rattrapage;
    const bool sansArgument = prov_.contexte.commande.isEmpty();
    if (!rattrapage && texte.size() <= 5) {
        mettreDeCote(QStringLiteral("Illisibles"), QStringLiteral("(ILL)"));
        JournalActivite(QStringLiteral("Ignoré, illisible (") + prov_.chemin + u')');
        return statut::Illisible;
    }
    // A document whose fonts map their glyphs to no characters gives letters alone and signs
    // ("GS 3", "Q R R S S"): no candidate can come of it, whatever its name or its digits say,
    // even from a file named on the command line.
    if (!rattrapage && SansMotLisible(texte.texte())) {
        mettreDeCote(QStringLiteral("Illisibles"), QStringLiteral("(ILL)"));
        JournalActivite(QStringLiteral("Ignoré, illisible, aucun mot lisible (") + prov_.chemin + u')');
        if (sansArgument)
            setLabel1(QStringLiteral("Contenu illisible"));
        return statut::Illisible;
    }
    const bool estCV = EstCV(texte, prov_.chemin);
    const bool estLettre = EstLettreMotivation(texte, prov_.chemin);
    if (!prov_.fichierCommande && !estCV && !estLettre && !rattrapage
        && prov_.source != SourceSaisieManuelle) {
        mettreDeCote(QStringLiteral("Illisibles"), QStringLiteral("(NCV)"));
        JournalActivite(QStringLiteral("Ignoré, Ni CV ni lettre (") + prov_.chemin + u')');
        if (sansArgument)
            setLabel1(QStringLiteral("Ni CV ni Lettre"));
        return statut::NiCVNiLettre;
    }
    return std::nullopt;
}

// The identity fields from the text's identity record; the edit window's typed values win.
// Gives the date the record found in the text.
QString AssistImport::Analyse::lireIdentite(const QString& travail)
{
    fichierLu_ = champs_.value(QStringLiteral("NomFichier"));
    const QString record =
        ExtraireIdentiteCV(travail, {}, prov_.contexte.assistantAffiche ? fichierLu_ : std::nullopt);
    auto fld = [&](ChampCV c) { return champCV(record, c); };
    champs_[QStringLiteral("Nom")] = fld(ChampCV::Nom).toUpper();
    champs_[QStringLiteral("Prenom")] = NomPropre(fld(ChampCV::Prenom));
    champs_[QStringLiteral("Adresse1")] = fld(ChampCV::Adresse1);
    champs_[QStringLiteral("Adresse2")] = fld(ChampCV::Adresse2);
    champs_[QStringLiteral("CP")] = fld(ChampCV::CP);
    champs_[QStringLiteral("Ville")] = fld(ChampCV::Ville);
    champs_[QStringLiteral("CPays")] = fld(ChampCV::CPays).left(2).toUpper();
    champs_[QStringLiteral("Pays")] = fld(ChampCV::CPays);
    champs_[QStringLiteral("Nationalite")] = fld(ChampCV::Nationalite);
    champs_[QStringLiteral("Telephone")] = fld(ChampCV::Telephone);
    champs_[QStringLiteral("Mobile")] = fld(ChampCV::Mobile);
    champs_[QStringLiteral("Email")] = fld(ChampCV::Email).toLower().trimmed();
    champs_[QStringLiteral("Titre")] = fld(ChampCV::Titre);
    champs_[QStringLiteral("Sexe")] = fld(ChampCV::Sexe);
    champs_[QStringLiteral("Situation")] = fld(ChampCV::Situation);
    champs_[QStringLiteral("NbEnfants")] = fld(ChampCV::NbEnfants);
    champs_[QStringLiteral("DateNaissance")] = fld(ChampCV::DateNaissance);
    champs_[QStringLiteral("LieuNaissance")] = fld(ChampCV::LieuNaissance);
    if (const std::optional<IdentiteSaisie>& saisie = prov_.contexte.saisie) {
        champs_[QStringLiteral("Nom")] = saisie->nom;
        champs_[QStringLiteral("Prenom")] = saisie->prenom;
        champs_[QStringLiteral("Email")] = saisie->email;
        champs_[QStringLiteral("CP")] = saisie->cp;
    }
    return fld(ChampCV::DateModification);
}

// The file's last write, except one of today older than 0.02 day: then the date the text
// gave.
QString AssistImport::Analyse::dateDuCV(const QString& dateDuTexte) const
{
    QString dateCV = dateDuTexte;
    if (!prov_.chemin.isEmpty()) {
        const QFileInfo fi(prov_.chemin);
        const QDateTime ecrit = fi.exists() ? fi.lastModified() : QDateTime();
        if (ecrit.isValid()) {
            const QDateTime now = Clock::now();
            const bool aujourdhuiAncien =
                ecrit.date() == now.date() && ecrit.secsTo(now) > qint64(0.02 * 86400);
            if (!aujourdhuiAncien)
                dateCV = ecrit.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
    }
    return dateCV;
}

// Origin, status, sectors and education level.
void AssistImport::Analyse::champsDuTexte(const TexteAnalyse& analyse)
{
    const QString& travail = analyse.texte();
    champs_[QStringLiteral("DateIntegration")] = dateTexte(Clock::today());
    QString origine = QStringLiteral("Local (") + prov_.chemin.left(2) + u')';
    const QString site = DetecterSiteEmploi(analyse);
    if (!site.isEmpty())
        origine = site;
    champs_[QStringLiteral("OrigineCV")] = origine;
    champs_[QStringLiteral("StatutCV")] = QStringLiteral("Brouillon");
    champs_[QStringLiteral("StatutJuridique")] =
        travail.contains(QStringLiteral("reelance")) ? QStringLiteral("Indépendant") : QString();
    champs_[QStringLiteral("Utilisateur")] = prov_.contexte.utilisateur;
    const SecteursCV sect = CalculSecteurs(analyse);
    champs_[QStringLiteral("Secteur1")] = sect.Secteur1;
    champs_[QStringLiteral("Secteur2")] = sect.Secteur2;
    champs_[QStringLiteral("Pourcent1")] = sect.Pourcent1;
    champs_[QStringLiteral("Pourcent2")] = sect.Pourcent2;
    champs_[QStringLiteral("NiveauBac")] = QString::number(NiveauEtudes(travail));
}

// The job title's default and the years of experience from the birth date.
void AssistImport::Analyse::completerChamps()
{
    if (champs_.value(QStringLiteral("Fonction")).isEmpty())
        champs_[QStringLiteral("Fonction")] = QStringLiteral("Fonction non définie");
    int nbExp = 0;
    const QString naissance = champs_.value(QStringLiteral("DateNaissance"));
    const QDateTime dn = intake::dateDeChamp(naissance);
    if (EstDate(naissance) && dn.isValid())
        nbExp = Clock::today().year() - dn.date().year() - 18
                - int(nombreSigneEnTete(champs_.value(QStringLiteral("NiveauBac"))));
    champs_[QStringLiteral("NbExp")] = QString::number(qMax(0, nbExp));
    champs_[QStringLiteral("CP")].remove(u' ');
}

// A full disk may hold its room in the base's own log (the pages written since its last
// checkpoint): the log is given back to the disk and the CV's writes are made once more.
QString AssistImport::Analyse::integrer(const TexteAnalyse& texte, const TexteAnalyse& travail)
{
    const QString s = integrerUneFois(texte, travail);
    if (!rejouer_)
        return s;
    rejouer_ = false;
    journalRendu_ = true;
    base().truncateLog();
    return integrerUneFois(texte, travail);
}

bool AssistImport::Analyse::rejouerApresJournal(const Database& db, const DbError& e)
{
    if (journalRendu_ || db.isMySql() || !e.isDiskFull())
        return false;
    rejouer_ = true;
    champs_[QStringLiteral("Num")].clear();
    champs_[QStringLiteral("NumSoc")].clear();
    champs_[QStringLiteral("NumContact")].clear();
    return true;
}

// The duplicate search under the write lock, then the update of the one found or the
// creation of a new candidate.
QString AssistImport::Analyse::integrerUneFois(const TexteAnalyse& texte, const TexteAnalyse& travail)
{
    setLabel1(QStringLiteral("Verification existence"));
    processPendingEvents();
    Database db = base();
    if (db.isNull() || !db.isOpen()) {
        JournalActivite(QStringLiteral("Erreur Intégration - base inaccessible(") + prov_.chemin + u')');
        mettreDeCote(QStringLiteral("ErreurInt"), QString());
        return finCommune(QString());
    }
    // The person, by the keys the duplicate search reads: the e-mail, and the two names in
    // either order.
    QStringList identites;
    const QString emailCle = emailContactStocke(champs_.value(QStringLiteral("Email"))).toLower();
    if (!emailCle.isEmpty())
        identites << QStringLiteral("cv-email:") + emailCle;
    QStringList noms{formeComparaison(nomStocke(champs_.value(QStringLiteral("Nom")))),
                     formeComparaison(prenomStocke(champs_.value(QStringLiteral("Prenom"))))};
    noms.sort();
    identites << QStringLiteral("cv-noms:") + noms.join(u'|');
    VerrouServeur verrou(db, identites, kAttenteIdentiteSecondes);
    auto occupee = [&] {
        JournalActivite(QStringLiteral("Erreur Intégration - base occupée(") + prov_.chemin
                        + QStringLiteral(") Err:") + db.lastError().description);
        noterBaseRefusee(db, db.lastError());
        echecBase_ = baseFailure(QString(), QString(), db.lastError());
        mettreDeCote(QStringLiteral("ErreurInt"), QString());
        return finCommune(QString());
    };
    if (!verrou.tenu())
        return occupee();
    const Travail t{travail, EstLettreMotivation(travail, QString())};
    // Each try starts from the fields as the analysis left them: a try the base took back may
    // have written the keys of rows that are gone.
    const QHash<QString, QString> champsAnalyses = champs_;
    RepriseTransaction reprise;
    reprise_ = &reprise;
    const auto fin = qScopeGuard([&] { reprise_ = nullptr; });
    for (;;) {
        rejoue_ = false;
        champs_ = champsAnalyses;
        ecrits_.clear();
        numSocVu_ = numCVVu_ = 0;
        Ecriture ecriture(db, verrou);
        if (!ecriture.ouverte()) {
            if (rejouer(db.lastError()))
                continue;
            return occupee();
        }
        const DoublonTrouve d = RechercherDoublon(db, {champs_.value(QStringLiteral("Nom")), champs_.value(QStringLiteral("Prenom")),
                                                       champs_.value(QStringLiteral("CP")), champs_.value(QStringLiteral("Email"))});
        if (d.erreur) {
            const DbError e = db.lastError();
            ecriture.annuler();
            if (rejouer(e))
                continue;
            // Never take an earlier analysis's rows for this candidate.
            JournalActivite(QStringLiteral("Erreur Intégration - recherche doublon(") + prov_.chemin
                            + QStringLiteral(") Err:") + e.description);
            echecBase_ = baseFailure(QString(), QString(), e);
            mettreDeCote(QStringLiteral("ErreurInt"), QString());
            return finCommune(QString());
        }
        const QString s = d.trouve ? mettreAJour(db, ecriture, d, t) : creer(db, ecriture, texte, t);
        if (!rejoue_)
            return s;
    }
}

bool AssistImport::Analyse::rejouer(const DbError& e)
{
    rejoue_ = reprise_ && reprise_->encore(e);
    if (rejoue_)
        debug(prov_.contexte.journalDebug, QStringLiteral("Reprise"), e.description);
    return rejoue_;
}

// ---------------------------------------------------------------- duplicate search

DoublonTrouve AssistImport::RechercherDoublon(Database& db, const IdentiteRecherchee& identite)
{
    DoublonTrouve r;
    // The keys in the forms the rows keep them, so that what was stored cut is found again.
    const QString email = emailContactStocke(identite.email);
    const QString nom = nomStocke(identite.nom);
    const QString prenom = prenomStocke(identite.prenom);
    const QString cp = identite.cp;
    const QString s = SansAccents(nom.toLower());

    using Lignes = QList<QHash<QString, QVariant>>;
    using Garder = std::function<bool(const Recordset&)>;
    // The rows of a statement, in number order whatever order it read them in. A statement
    // that joins two searches tags each row with the one it belongs to in its first column,
    // `Quelle` (1 or 2): the rows of the second go to `secondes`, each search kept by its
    // own test.
    const QString quelle = QStringLiteral("Quelle");
    auto lireEnDeux = [&](const QString& sql, const QVariantList& valeurs, const Garder& garder, Lignes* secondes,
                          const Garder& garderSecondes) {
        Lignes lignes;
        Recordset rs = db.openRecordset(sql, valeurs, ReadOnly);
        if (!rs.isOpen()) {
            r.erreur = true;
            return lignes;
        }
        const bool marque = secondes && rs.fieldCount() > 0 && rs.fieldName(0) == quelle;
        for (; !rs.Eof(); rs.MoveNext()) {
            const bool seconde = marque && rs.value(0).toInt() == 2;
            const Garder& test = seconde ? garderSecondes : garder;
            if (test && !test(rs))
                continue;
            QHash<QString, QVariant> l;
            for (int i = marque ? 1 : 0; i < rs.fieldCount(); ++i)
                l.insert(rs.fieldName(i), rs.value(i));
            (seconde ? *secondes : lignes) << l;
        }
        rs.Close();
        auto parNumero = [](const auto& a, const auto& b) {
            return a.value(QStringLiteral("Num")).toLongLong() < b.value(QStringLiteral("Num")).toLongLong();
        };
        std::stable_sort(lignes.begin(), lignes.end(), parNumero);
        if (secondes)
            std::stable_sort(secondes->begin(), secondes->end(), parNumero);
        return lignes;
    };
    auto lire = [&](const QString& sql, const QVariantList& valeurs, const Garder& garder) {
        return lireEnDeux(sql, valeurs, garder, nullptr, {});
    };
    // The first row found is the candidate kept: the lowest number, whichever index is read.
    // On SQLite the LIKE is our own function, which no index serves: a range on the indexed
    // column, true of every row the LIKE matches, spares reading the whole table. On a
    // server the LIKE is a regular expression, which no index serves either: the server's
    // accent-blind keys of the names and the e-mail, equal for every row it matches, let
    // the index find the few rows it is then tried on.
    const bool plage = db.engine() == Engine::SQLite;
    const bool cles = db.isMySql() && accentBlindKeyHolds(email) && accentBlindKeyHolds(nom)
                      && accentBlindKeyHolds(prenom) && db.hasColumn(QStringLiteral("Contacts"), QStringLiteral("EmailCle"))
                      && db.hasColumn(QStringLiteral("CV"), QStringLiteral("NomCle"))
                      && db.hasColumn(QStringLiteral("CV"), QStringLiteral("PrenomCle"));
    const QString motifEmail = escapeLikeText(email);
    const intake::Bornes bEmail = intake::bornesSansCasseNiAccents(email);
    const intake::Bornes bNom = intake::bornesSansCasseNiAccents(nom);
    const intake::Bornes bPrenom = intake::bornesSansCasseNiAccents(prenom);
    QString emailLike = QStringLiteral("Email like ?");
    QVariantList valeursEmail{motifEmail};
    if (plage && bEmail.valide) {
        emailLike = QStringLiteral("Email >= ? and Email < ? and Email like ?");
        valeursEmail = {bEmail.basse, bEmail.haute, motifEmail};
    }
    QString parEmail = QStringLiteral("Select * from CV where NumContact in (Select Num from Contacts where ")
                       + emailLike + QStringLiteral(") order by Num");
    QString depuisEmail;  // the keyed e-mail search without its select list
    QString parEmailCandidats =
        QStringLiteral("Select * from CV where NumContact in (Select Num from Contacts where ") + emailLike
        + QStringLiteral(" and NumSoc in (Select Num from Societes where Categorie like 'Candidats')) order by Num");
    if (cles) {
        // Joined on the contact's key rather than asked through a subquery, and sorted here:
        // MariaDB 10.11 was seen to crash as it freed the temporary table of such a prepared
        // subquery over the key column, run again and again. A contact and a company are one
        // row each: every CV comes once, as through the subquery.
        valeursEmail = {email, motifEmail};
        depuisEmail = QStringLiteral(" from CV inner join Contacts on Contacts.Num = CV.NumContact "
                                     "where Contacts.EmailCle = ? and Contacts.Email like ?");
        parEmail = QStringLiteral("Select CV.*") + depuisEmail;
        parEmailCandidats = QStringLiteral("Select CV.* from (CV inner join Contacts on Contacts.Num = CV.NumContact) "
                                           "inner join Societes on Societes.Num = Contacts.NumSoc "
                                           "where Contacts.EmailCle = ? and Contacts.Email like ? "
                                           "and Societes.Categorie like 'Candidats'");
    }

    // Names: a coarse accent-insensitive LIKE on both engines, then the exact check on the
    // folded forms, so that "'", "*", "?" in a name are only ever data.
    const QString fNom = formeComparaison(nom), fPrenom = formeComparaison(prenom);
    QString conditionNoms;
    QVariantList valeursNoms;
    if (plage && bNom.valide && bPrenom.valide) {
        conditionNoms = QStringLiteral("(Nom >= ? and Nom < ? and Nom like ? and Prenom like ?) "
                                       "or (Nom >= ? and Nom < ? and Nom like ? and Prenom like ?)");
        valeursNoms = {bNom.basse, bNom.haute, motifSansAccents(nom), motifSansAccents(prenom),
                       bPrenom.basse, bPrenom.haute, motifSansAccents(prenom), motifSansAccents(nom)};
    } else if (cles) {
        conditionNoms = QStringLiteral("(NomCle = ? and PrenomCle = ? and Nom like ? and Prenom like ?) "
                                       "or (NomCle = ? and PrenomCle = ? and Nom like ? and Prenom like ?)");
        valeursNoms = {nom, prenom, motifSansAccents(nom), motifSansAccents(prenom),
                       prenom, nom, motifSansAccents(prenom), motifSansAccents(nom)};
    } else {
        conditionNoms = QStringLiteral("(Nom like ? and Prenom like ?) or (Nom like ? and Prenom like ?)");
        valeursNoms = {motifSansAccents(nom), motifSansAccents(prenom), motifSansAccents(prenom),
                       motifSansAccents(nom)};
    }
    auto garderNoms = [&](bool cpPourTous) -> Garder {
        return [&, cpPourTous](const Recordset& rs) {
            const QString n = formeComparaison(rs.text(QStringLiteral("Nom")));
            const QString p = formeComparaison(rs.text(QStringLiteral("Prenom")));
            const QString c = rs.text(QStringLiteral("CP"));
            const bool cpOk = c.compare(cp, Qt::CaseInsensitive) == 0 || c.isEmpty();
            const bool direct = n == fNom && p == fPrenom;
            const bool croise = n == fPrenom && p == fNom;
            return (direct && (!cpPourTous || cpOk)) || (croise && cpOk);
        };
    };
    auto parNoms = [&](bool cpPourTous) {
        return lire(QStringLiteral("Select * from CV where ") + conditionNoms + QStringLiteral(" order by Num"),
                    valeursNoms, garderNoms(cpPourTous));
    };

    QList<QHash<QString, QVariant>> lignes;
    if (!email.isEmpty() && !email.contains(s)) {
        lignes = lire(parEmail, valeursEmail, {});
        if (!r.erreur && lignes.size() > 1)
            lignes = lire(parEmailCandidats, valeursEmail, {});
    } else if (!email.isEmpty()) {
        Lignes parLesNoms;
        if (cles) {
            // A server answers the e-mail and the names in one journey: most CVs of an intake
            // are new, and each is looked for by both.
            lignes = lireEnDeux(QStringLiteral("Select 1 as Quelle, CV.*") + depuisEmail
                                    + QStringLiteral(" union all Select 2 as Quelle, CV.* from CV where ") + conditionNoms,
                                valeursEmail + valeursNoms, {}, &parLesNoms, garderNoms(true));
        } else {
            lignes = lire(parEmail, valeursEmail, {});
            if (!r.erreur && lignes.isEmpty())
                parLesNoms = parNoms(true);
        }
        if (!r.erreur && lignes.isEmpty())
            lignes = parLesNoms;
        else if (!r.erreur && lignes.size() > 1)
            lignes = lire(parEmailCandidats, valeursEmail, {});
    } else {
        lignes = parNoms(false);
    }
    if (r.erreur || lignes.isEmpty())
        return r;
    r.trouve = true;
    r.ligne = lignes.first();
    for (auto it = r.ligne.cbegin(); it != r.ligne.cend(); ++it)
        if (it.key().compare(QStringLiteral("Num"), Qt::CaseInsensitive) == 0)
            r.num = it.value().toLongLong();
    return r;
}

// ---------------------------------------------------------------- update

namespace {
QVariant valeurLigne(const QHash<QString, QVariant>& l, const QString& nom)
{
    for (auto it = l.cbegin(); it != l.cend(); ++it)
        if (it.key().compare(nom, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}
QString texteLigne(const QHash<QString, QVariant>& l, const QString& nom)
{
    const QVariant v = valeurLigne(l, nom);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v.toString();
}
QDate dateLigne(const QHash<QString, QVariant>& l, const QString& nom)
{
    const QVariant v = valeurLigne(l, nom);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate();
    QDateTime d = parseSqliteDate(v.toString());
    if (!d.isValid())
        d = intake::dateDeChamp(v.toString());
    return d.date();
}
}

namespace {
// Whether the CV analysed replaces the one found: newer by more than a day, much longer, of
// the other kind (CV or letter), or not the job board's offer page; a row without a date or
// a content is always replaced.
bool cvPlusRecent(const DoublonTrouve& d, const QDateTime& dateCV, const QString& travail, bool lettre)
{
    const QString contenuTrouve = texteLigne(d.ligne, QStringLiteral("ContenuCV"));
    const QDate dateTrouvee = dateLigne(d.ligne, QStringLiteral("DateModification"));
    bool plusRecent = !dateTrouvee.isValid() || contenuTrouve.isEmpty() || !dateCV.isValid();
    if (!plusRecent)
        plusRecent = dateCV.date() > dateTrouvee.addDays(1)
                     || contenuTrouve.size() < travail.size() / 2.0
                     || lettre != EstLettreMotivation(contenuTrouve, QString())
                     || (contenuTrouve.contains(QStringLiteral("Offre Apec"))
                         && !travail.contains(QStringLiteral("Offre Apec")));
    return plusRecent;
}
}

QString AssistImport::Analyse::mettreAJour(Database& db, Ecriture& ecriture, const DoublonTrouve& d, const Travail& t)
{
    const qint64 numSoc = texteLigne(d.ligne, QStringLiteral("NumSoc")).toLongLong();
    champs_[QStringLiteral("NumSoc")] = QString::number(numSoc);
    numSocVu_ = numSoc;
    numCVVu_ = d.num;
    const QString nom = champs_.value(QStringLiteral("Nom"));
    const QString prenom = champs_.value(QStringLiteral("Prenom"));
    const bool vmail = !prov_.fichierMail.isEmpty();
    const bool majOk = prov_.majAutorisee.value_or(prov_.contexte.majCVAutorisee);

    // A covering letter already recorded.
    const QString& travail = t.texte.texte();
    const bool lettre = t.lettre;
    if (lettre) {
        const QVariant n = db.scalar(QStringLiteral("Select count(*) from Evenements where NumSoc = ? "
                                                    "and Detail like ?"),
                                     {numSoc, QStringLiteral("*Ajout lettre de motivation*")});
        if (n.toInt() > 0) {
            debug(prov_.contexte.journalDebug, QStringLiteral("MAJ CV"), QStringLiteral("Lettre Existante"));
            ecriture.annuler();
            return finCommune(statut::LettrePresente);
        }
    }
    const QDateTime dateCV = intake::dateDeChamp(champs_.value(QStringLiteral("DateModification")));
    if (!cvPlusRecent(d, dateCV, travail, lettre))
        return doublon(ecriture, d);

    const QDateTime now = Clock::now();
    QString resultat;
    bool ecrit = false;  // the CV row and its event changed, and its words with them
    bool ok = true;
    if (lettre) {
        resultat = statut::MisAJourLettre;
        if (!vmail)
            ok = ajouterLettre(db, numSoc, dateCV.isValid() ? dateCV : now, now, travail);
    } else {
        debug(prov_.contexte.journalDebug, QStringLiteral("Est CV"), QString());
        if (majOk) {
            ok = reecrireCV(db, d, numSoc, dateCV, now);
            ecrit = true;
        }
        resultat = statut::MisAJourCV;
    }
    if (ok && ecrit) {
        // The words go with the rows: a candidate is never in the base without them.
        setLabel1(QStringLiteral("MAJ Lexique"));
        ok = MajLexiqueDansTransaction(db, travail, d.num);
    }
    if (!ok || !ecriture.valider()) {
        // A failed save is a failure, never "Mis à jour".
        const DbError e = db.lastError();
        ecriture.annuler();
        if (rejouerApresJournal(db, e) || rejouer(e))
            return QString();
        noterBaseRefusee(db, e);
        echecBase_ = baseFailure(QString(), QString(), e);
        JournalActivite(QStringLiteral("Erreur Intégration - Erreur MAJ CV(") + prov_.chemin
                        + QStringLiteral(") Err:") + QString::number(e.number) + u':' + e.description);
        mettreDeCote(QStringLiteral("ErreurInt"), QString());
        setLabel1(QStringLiteral("Erreur Intégration"));
        champs_[QStringLiteral("Num")].clear();
        return finCommune(QString());
    }
    if (ecrit) {
        NoterModificationSynchro(QStringLiteral("CV"), qint32(d.num), QStringLiteral("M"));
        JournalActivite(QStringLiteral("MAJ ") + prenom + u' ' + nom + u'(' + prov_.chemin + u')');
    } else {
        champs_[QStringLiteral("Num")].clear();
    }
    return placerMiseAJour(db, numSoc, majOk, now, resultat);
}

// The CV found is as recent: nothing is written, the file is set aside when the candidate
// came in more than six days ago.
QString AssistImport::Analyse::doublon(Ecriture& ecriture, const DoublonTrouve& d)
{
    const QString nom = champs_.value(QStringLiteral("Nom"));
    const QString prenom = champs_.value(QStringLiteral("Prenom"));
    ecriture.annuler();
    const QDate integre = dateLigne(d.ligne, QStringLiteral("DateIntegration"));
    if (integre.isValid() && integre < Clock::today().addDays(-6))
        mettreDeCote(QStringLiteral("Illisibles"), QStringLiteral("(DBL)"));
    else
        QDir().mkpath(QDir(platform::privateTempFolder()).filePath(QStringLiteral("Illisibles")));
    const QString s = texteLigne(d.ligne, QStringLiteral("StatutCV")) == u"CV supprimés"
                          ? statut::CVSupprime
                          : statut::DejaPresent;
    JournalActivite(QStringLiteral("Doublon : ") + prenom + u' ' + nom + u'(' + prov_.chemin + u')');
    setLabel1(QStringLiteral("Doublon"));
    if (prov_.contexte.commande == u"Import" && prov_.contexte.saisie)
        AfficherMessage(QStringLiteral("CV déjà présent dans la base"), 0);
    return finCommune(s);
}

// A newer covering letter: its text as an event of its own date (once), and the note of its
// arrival.
bool AssistImport::Analyse::ajouterLettre(Database& db, qint64 numSoc, const QDateTime& dateEvt, const QDateTime& now,
                                 const QString& travail)
{
    bool ok = true;
    QString detail = travail;
    detail.replace(u'\'', u' ');
    const QVariant n = db.scalar(
        QStringLiteral("Select count(*) from Evenements where NumSoc = ? and "
                       "DateCreationEvt = ? and left(Detail, 100) = ?"),
        {numSoc, dateEvt, detail.left(100)});
    if (n.toInt() == 0)
        ok = insererEvenement(db, numSoc, dateEvt, dateEvt, QStringLiteral("Systeme"), detail);
    ok = ok && insererEvenement(db, numSoc, now, now, prov_.contexte.utilisateur,
                                QStringLiteral("Ajout lettre de motivation (")
                                    + nomSeul(prov_.chemin) + u')');
    return ok;
}

// A newer CV rewrites the row found, keeping its integration date, status and mobility and
// its names, title, user and origin.
bool AssistImport::Analyse::reecrireCV(Database& db, const DoublonTrouve& d, qint64 numSoc, const QDateTime& dateCV,
                              const QDateTime& now)
{
    debug(prov_.contexte.journalDebug, QStringLiteral("AutorisationMAJ"), QStringLiteral("1"));
    debug(prov_.contexte.journalDebug, QStringLiteral("Début MAJCV"), QString::number(d.num));
    champs_[QStringLiteral("Num")] = QString::number(d.num);
    for (const char* c : {"DateIntegration", "StatutCV", "Mobilite"}) {
        const QString v = texteLigne(d.ligne, QString::fromLatin1(c));
        if (!v.isEmpty())
            champs_[QString::fromLatin1(c)] = v;
    }
    const TableSpec* cv = findTableSpec(u"CV");
    QStringList sets;
    QVariantList valeurs;
    static const QStringList exclues = {QStringLiteral("ContenuCV"), QStringLiteral("Nom"),
                                        QStringLiteral("Prenom"), QStringLiteral("Fonction"),
                                        QStringLiteral("Utilisateur"), QStringLiteral("OrigineCV"),
                                        QStringLiteral("DateModification")};
    for (size_t i = 4; cv && i < cv->columns.size(); ++i) {
        const ColumnSpec& col = cv->columns[i];
        if (exclues.contains(col.name))
            continue;
        const QString boite = champs_.value(col.name);
        if (boite.isEmpty())
            continue;
        bool ecrire = false;
        const QVariant v = valeurColonne(col, boite, &ecrire);
        if (!ecrire)
            continue;
        sets << col.name + QStringLiteral(" = ?");
        valeurs << v;
    }
    sets << QStringLiteral("ContenuCV = ?");
    valeurs << champs_.value(QStringLiteral("ContenuCV"));
    if (dateCV.isValid()) {
        sets << QStringLiteral("DateModification = ?");
        valeurs << QDateTime(dateCV.date(), QTime(0, 0));
    }
    valeurs << d.num;
    bool ok = db.execute(QStringLiteral("Update CV set ") + sets.join(QStringLiteral(", "))
                             + QStringLiteral(" where Num = ?"),
                         valeurs);
    ok = ok && insererEvenement(db, numSoc, now, now, QStringLiteral("Systeme"),
                                QStringLiteral("Mise à jour candidat par analyse CV"));
    return ok;
}

// The file goes to the candidate's documents; without the right to update, a file placed
// is an update the user may take.
QString AssistImport::Analyse::placerMiseAJour(Database& db, qint64 numSoc, bool majOk, const QDateTime& now,
                                      QString resultat)
{
    bool copieEchouee = false;
    const bool place = placerFichier(db, numSoc, copieEchouee);
    if (!majOk) {
        if (place) {
            const QString detail =
                QStringLiteral("Mise à jour disponible, CV ajouté au PJ du candidat. Fichier : ")
                + champs_.value(QStringLiteral("NomFichier"));
            // The update stays available without its event: logged, not told.
            if (!insererEvenement(db, numSoc, now, now, QStringLiteral("Systeme"), detail))
                baseFailure(QString(), kLabelMajDisponible, db.lastError()).log();
            setLabel1(QStringLiteral("MAJ Disponible"));
            resultat = statut::MajDisponible;
        } else {
            resultat = statut::DejaPresent;
        }
    } else {
        setLabel1(QStringLiteral("MAJ Effectuée"));
    }
    return finCommune(resultat);
}

bool AssistImport::Analyse::placerFichier(Database& db, qint64 numSoc, bool& copieEchouee)
{
    Q_UNUSED(db);
    const QString dossier = dossierCandidat(numSoc);
    if (!EstFichiersODBC())
        QDir().mkpath(dossier);
    if (prov_.chemin.isEmpty() || !QFileInfo(prov_.chemin).isFile() || prov_.contexte.saisie)
        return false;
    if (EstFichiersODBC()) {
        AjoutFicODBC(qint32(numSoc), prov_.chemin, 0);
        return true;
    }
    const bool vmail = !prov_.fichierMail.isEmpty();
    QString nom = vmail ? nomSeul(prov_.fichierMail) : nomDocument(nomSeul(prov_.chemin));
    QString destination = QDir(dossier).filePath(nomDocument(nomSeul(prov_.chemin)));
    champs_[QStringLiteral("NomFichier")] = nom;
    debug(prov_.contexte.journalDebug, QStringLiteral("XCopy-source-maj"), prov_.chemin);
    if (QFileInfo::exists(destination)) {
        if (FichiersIdentiques(prov_.chemin, destination, true)) {
            debug(prov_.contexte.journalDebug, QStringLiteral("Contenus identiques - Skip"), QString());
            return false;
        }
        const qsizetype point = nom.lastIndexOf(u'.');
        QString base = point >= 0 ? nom.left(point) : nom;
        const QString ext = point >= 0 ? nom.mid(point) : QString();
        int n = 0;
        while (QFileInfo::exists(QDir(dossier).filePath(base + ext))) {
            ++n;
            base += u'(' + QString::number(n) + u')';
        }
        destination = QDir(dossier).filePath(base + ext);
        champs_[QStringLiteral("NomFichier")] = base + ext;
    }
    debug(prov_.contexte.journalDebug, QStringLiteral("XCopy-DEST-maj"), destination);
    if (!CopierFichierProgression(prov_.chemin, destination)) {
        // A file that could not be copied is never counted as stored.
        copieEchouee = true;
        noterCopieManquee(QDir(prov_.contexte.dossierDonnees).filePath(QStringLiteral("PJ")), QFileInfo(prov_.chemin).size());
        if (prov_.contexte.lignesResultat < 20 && !vmail && !ecritureRefusee().manqueDePlace())
            AfficherMessage(QStringLiteral("Problème de recopie du fichier dans les documents joints. "
                                           "Vérifier que le fichier n'est pas en cours d'utilisation"),
                            0);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- creation

namespace {
// The CV row: every column from the second on from the box of its name.
bool insererLigneCV(Database& db, const QHash<QString, QString>& b)
{
    const TableSpec* cv = findTableSpec(u"CV");
    QStringList colonnes, marques;
    QVariantList valeurs;
    for (size_t i = 1; cv && i < cv->columns.size(); ++i) {
        const ColumnSpec& col = cv->columns[i];
        if (!b.contains(col.name))
            continue;
        bool ecrire = false;
        const QVariant v = valeurColonne(col, b.value(col.name), &ecrire);
        if (!ecrire)
            continue;
        colonnes << col.name;
        marques << QStringLiteral("?");
        valeurs << v;
    }
    return db.execute(QStringLiteral("Insert into CV (") + colonnes.join(u',') + QStringLiteral(") values (")
                          + marques.join(u',') + u')',
                      valeurs);
}

// The candidate's own company, "PARTICULIER" and the names, its site from a company's e-mail.
bool insererSociete(Database& db, const QHash<QString, QString>& b, const QString& nom, const QString& prenom)
{
    const QString raison = QStringLiteral("PARTICULIER ") + NormaliserMajuscules(prenom) + u' '
                           + NormaliserMajuscules(nom);
    QString cp = b.value(QStringLiteral("CP")).left(7);
    QString pays = b.value(QStringLiteral("Pays"));
    intake::reglePays(cp, b.value(QStringLiteral("Ville")), pays);
    const QString email = b.value(QStringLiteral("Email"));
    const QString site = !email.isEmpty() && !SocieteDepuisEmail(email).isEmpty()
                             ? QStringLiteral("www.") + email.section(u'@', 1)
                             : QString();
    const QDate today = Clock::today();
    return db.execute(QStringLiteral(
                          "Insert into Societes (Free1, Free2, Free3, Free4, RaisonSociale, "
                          "Adresse1, Adresse2, Telephone, CP, Ville, Pays, Email, Fax, APE, Siret, "
                          "MaisonMere, Proprietaire, SiteWeb, Effectif, CA, Categorie, NomContact, "
                          "DateCreation) values ('', '', '', '', ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', "
                          "'', '', ?, 0, 0, 'CANDIDATS', ?, ?)"),
                      {raison.left(50), b.value(QStringLiteral("Adresse1")).left(50),
                       b.value(QStringLiteral("Adresse2")).left(50),
                       FormaterTelephone(b.value(QStringLiteral("Telephone")), 1).left(20), cp,
                       b.value(QStringLiteral("Ville")).left(30), pays.left(25), emailSocieteStocke(email),
                       site.left(80), (prenom + u' ' + nom).left(50), QDateTime(today, QTime(0, 0))});
}

bool insererContact(Database& db, const QHash<QString, QString>& b, qint64 numSoc, const QString& nom,
                    const QString& prenom)
{
    const QString email = b.value(QStringLiteral("Email"));
    const bool femme = b.value(QStringLiteral("Sexe")) == u"F";
    return db.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Telephone, Mobile, "
                                     "Email, Fonction, Remarques, Titre) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {numSoc, prenomStocke(prenom), nomStocke(nom), b.value(QStringLiteral("Telephone")).left(50),
                       b.value(QStringLiteral("Mobile")), emailContactStocke(email),
                       b.value(QStringLiteral("Fonction")).left(50),
                       femme ? QStringLiteral("Mme;") : QString(),
                       femme ? QStringLiteral("Mme") : QStringLiteral("M")});
}
}

QString AssistImport::Analyse::creer(Database& db, Ecriture& ecriture, const TexteAnalyse& texte, const Travail& t)
{
    creationTentee_ = true;
    setLabel1(QStringLiteral("Création CV"));
    processPendingEvents();
    debug(prov_.contexte.journalDebug, QStringLiteral("Nouveau CV"), QString());
    const QString nom = champs_.value(QStringLiteral("Nom"));
    const QString prenom = champs_.value(QStringLiteral("Prenom"));
    const QHash<QString, QString> b = boitesCreation(texte);
    ecrits_ = b;

    auto echec = [&](const QString& ligne) {
        const DbError e = db.lastError();
        ecriture.annuler();
        if (rejouerApresJournal(db, e) || rejouer(e))
            return QString();
        if (e.isError())
            noterBaseRefusee(db, e);
        JournalActivite(ligne);
        // Logged when the base said why.
        echecBase_ = baseFailure(QString(), e.description.isEmpty() ? QString() : kLabelCreation, e);
        echecBase_.log();
        mettreDeCote(QStringLiteral("ErreurInt"), QString());
        if (prov_.contexte.commande.isEmpty())
            setLabel1(QStringLiteral("Erreur Intégration"));
        champs_[QStringLiteral("Num")].clear();
        champs_[QStringLiteral("NumSoc")].clear();
        champs_[QStringLiteral("NumContact")].clear();
        return finCommune(QString());
    };

    if (!insererSociete(db, b, nom, prenom))
        return echec(QStringLiteral("Erreur Intégration - Erreur création Société(") + prov_.chemin + u')');
    const qint64 numSoc = db.lastInsertId();
    if (!cleObtenue(numSoc))
        return echec(QStringLiteral("Erreur Intégration - Erreur création Société(") + prov_.chemin + u')');
    champs_[QStringLiteral("NumSoc")] = QString::number(numSoc);
    debug(prov_.contexte.journalDebug, QStringLiteral("NumSoc"), QString::number(numSoc));

    setLabel1(QStringLiteral("Création contact correspondant"));
    processPendingEvents();
    if (!insererContact(db, b, numSoc, nom, prenom))
        return echec(QStringLiteral("Erreur Intégration - Erreur création Contact(") + prov_.chemin + u')');
    const qint64 numContact = db.lastInsertId();
    if (!cleObtenue(numContact))
        return echec(QStringLiteral("Erreur Intégration - Erreur création Contact(") + prov_.chemin + u')');
    champs_[QStringLiteral("NumContact")] = QString::number(numContact);

    // The CV row last, naming its company and contact from its insert: a statement less a CV
    // than an insert followed by an update, in the same transaction, so that a CV row that
    // cannot be saved leaves no company or contact either.
    QHash<QString, QString> ligneCV = b;
    ligneCV[QStringLiteral("NumSoc")] = QString::number(numSoc);
    ligneCV[QStringLiteral("NumContact")] = QString::number(numContact);
    if (!insererLigneCV(db, ligneCV))
        return echec(QStringLiteral("Erreur Intégration - Erreur création CV(") + prov_.chemin + u')');
    const qint64 numCV = db.lastInsertId();
    if (!cleObtenue(numCV))
        return echec(QStringLiteral("Erreur Intégration - Erreur création CV(") + prov_.chemin + u')');
    champs_[QStringLiteral("Num")] = QString::number(numCV);
    debug(prov_.contexte.journalDebug, QStringLiteral("CV"), QString::number(numCV));

    // The creation event goes with the rows: a candidate the CV search finds by it.
    if (!evenementCreation(db, numSoc, t))
        return echec(QStringLiteral("Erreur Intégration - Erreur création Evénement(") + prov_.chemin
                     + QStringLiteral(") Err:") + QString::number(db.lastError().number) + u':'
                     + db.lastError().description);

    if (avantIndexation())
        avantIndexation()();
    // The documents go in before the commit, so that a failed commit takes them away again;
    // a CV file that could not be filed leaves no candidate without it, and the file where it was.
    // The CV file's copy is written before the words go in, and its wait for the disk runs
    // meanwhile (a few milliseconds a CV on a busy disk); it has its name only once on the disk.
    QStringList copies;
    const QString dossier = dossierCandidat(numSoc);
    const bool dossierNeuf = !EstFichiersODBC() && !QFileInfo::exists(dossier);
    std::unique_ptr<platform::DurableCopy> copieCV = commencerCopieCV(dossier, numSoc);
    auto oterCopies = [&] {
        copieCV.reset();
        for (const QString& c : copies)
            QFile::remove(c);
        if (dossierNeuf)
            QDir(dossier).removeRecursively();
    };
    // The words go in with the rows: a candidate the base keeps is one the keyword search finds.
    setLabel1(QStringLiteral("MAJ Lexique"));
    processPendingEvents();
    if (!MajLexiqueDansTransaction(db, t.texte, numCV, {}, true)) {
        oterCopies();
        return echec(QStringLiteral("Erreur Intégration - Erreur MAJ Lexique(") + prov_.chemin
                     + QStringLiteral(") Err:") + db.lastError().description);
    }
    if (!classerDocuments(db, numSoc, copies, copieCV.get())) {
        oterCopies();
        if (db.lastError().isError())
            return echec(QStringLiteral("Erreur Intégration - Erreur copie CV(") + prov_.chemin + QStringLiteral(") Err:")
                         + db.lastError().description);
        return echec(QStringLiteral("Erreur Intégration - Erreur copie CV(") + prov_.chemin + QStringLiteral(") Err:")
                     + messageEcritureRefusee(ecritureRefusee()));
    }
    if (!ecriture.valider()) {
        const QString description = db.lastError().description;
        oterCopies();
        return echec(QStringLiteral("Erreur Intégration - Erreur MAJ CV(") + prov_.chemin
                     + QStringLiteral(") Err:") + description);
    }
    numCVVu_ = numCV;
    numSocVu_ = numSoc;

    setLabel1(QStringLiteral("Intégration terminé"));
    JournalActivite(QStringLiteral("Création ") + prenom + u' ' + nom + u'(' + prov_.chemin + u')');
    return finCommune(statut::Cree);
}

// The boxes of a new CV row: the analysis's, with the status of the folder it came from, its
// origin by source and the user or the user's department.
QHash<QString, QString> AssistImport::Analyse::boitesCreation(const TexteAnalyse& texte) const
{
    QHash<QString, QString> b = champs_;
    if (prov_.source == SourceDossier)
        b[QStringLiteral("StatutCV")] = intake::statutDepuisDossier(prov_.chemin);
    if (b.value(QStringLiteral("NomFichier")) == u"Orvelle.log")
        b[QStringLiteral("NomFichier")] = QStringLiteral("Internet");
    if (prov_.source == SourceFichiers || prov_.source == SourceDossier)
        b[QStringLiteral("OrigineCV")] = QStringLiteral("Local");
    else if (prov_.source == SourceOutlook || prov_.source == SourceEmailContinu)
        b[QStringLiteral("OrigineCV")] = QStringLiteral("E-mail ") + DetecterSiteEmploi(texte);
    else if (prov_.source == SourceSaisieManuelle)
        b[QStringLiteral("OrigineCV")] = QStringLiteral("Copier/coller");
    if (!prov_.statutCreation.isEmpty())
        b[QStringLiteral("StatutCV")] = prov_.statutCreation;
    if (!prov_.origineCreation.isEmpty())
        b[QStringLiteral("OrigineCV")] = prov_.origineCreation;
    b[QStringLiteral("Utilisateur")] = prov_.contexte.utilisateurCV;
    return b;
}

bool AssistImport::Analyse::evenementCreation(Database& db, qint64 numSoc, const Travail& t)
{
    const QDateTime now = Clock::now();
    if (t.lettre)
        return insererEvenement(db, numSoc, now, now, QStringLiteral("Systeme"),
                                QStringLiteral("Création contact par analyse Lettre") + kCrLf + t.texte.texte());
    const QString origine = prov_.chemin.isEmpty()
                                ? QStringLiteral("Copier/coller ou Internet")
                                : (QFileInfo::exists(prov_.chemin) ? nomSeul(prov_.chemin) : QString());
    return insererEvenement(db, numSoc, now, now, prov_.contexte.utilisateur,
                            QStringLiteral("Création candidat par analyse CV (") + origine + u')');
}

std::unique_ptr<platform::DurableCopy> AssistImport::Analyse::commencerCopieCV(const QString& dossier, qint64 numSoc)
{
    if (EstFichiersODBC() || prov_.chemin.isEmpty() || !QFileInfo(prov_.chemin).isFile() || numSoc <= 0)
        return nullptr;
    QDir().mkpath(dossier);  // a folder that cannot be made is told when the documents are filed
    return std::make_unique<platform::DurableCopy>(prov_.chemin, QDir(dossier).filePath(nomDocument(nomSeul(prov_.chemin))),
                                                   [] { processPendingEvents(); });
}

bool AssistImport::Analyse::classerDocuments(Database& db, qint64 numSoc, QStringList& copies, platform::DurableCopy* copieCV)
{
    const QString dossier = dossierCandidat(numSoc);
    const bool odbc = EstFichiersODBC();
    bool copieEchouee = false;
    if (odbc) {
        // On the creation's own connection: the CV's row goes with the candidate's, or not at all.
        if (!prov_.chemin.isEmpty() && QFileInfo(prov_.chemin).isFile() && !AjoutFicODBC(db, qint32(numSoc), prov_.chemin, 0)
            && db.lastError().isError())
            return false;
    } else {
        debug(prov_.contexte.journalDebug, QStringLiteral("mkdir"), dossier);
        if (!QDir().mkpath(dossier))
            JournalActivite(QStringLiteral("Err Création rep. ") + dossier
                            + QStringLiteral(" Err = dossier impossible à créer"));
        if (!prov_.chemin.isEmpty() && QFileInfo(prov_.chemin).isFile() && numSoc > 0) {
            const QString dest = QDir(dossier).filePath(nomDocument(nomSeul(prov_.chemin)));
            debug(prov_.contexte.journalDebug, QStringLiteral("XCopy-source"), prov_.chemin);
            debug(prov_.contexte.journalDebug, QStringLiteral("XCopy-DEST"), dest);
            if (copieCV ? copieCV->finish() : CopierFichierProgression(prov_.chemin, dest)) {
                copies << dest;
            } else {
                copieEchouee = true;
                noterCopieManquee(QDir(prov_.contexte.dossierDonnees).filePath(QStringLiteral("PJ")), QFileInfo(prov_.chemin).size());
                JournalActivite(QStringLiteral("Err copie fic. ") + prov_.chemin
                                + QStringLiteral(" Err = copie impossible"));
                if (prov_.contexte.lignesResultat < 20 && !ecritureRefusee().manqueDePlace())
                    AfficherMessage(QStringLiteral("Problème de recopie du fichier dans les documents "
                                                   "joints. Vérifier que le fichier n'est pas en cours "
                                                   "d'utilisation"),
                                    0);
            }
        }
    }
    if (copieEchouee)
        return false;  // no photo without its CV; the common ending still runs
    // The photo: the first picture of a DOCX or ODT CV, read just before by the reader.
    const QString bas = prov_.chemin.toLower();
    if (bas.contains(QStringLiteral("docx"))) {
        const QFileInfoList l = QDir(docxMediaFolder())
                                    .entryInfoList({QStringLiteral("image1.*")}, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase);
        if (!l.isEmpty()) {
            const QString dest = QDir(dossier).filePath(l.first().fileName());
            if (!odbc && CopierFichierProgression(l.first().filePath(), dest))
                copies << dest;
            if (odbc)
                AjoutFicODBC(db, qint32(numSoc), l.first().filePath(), 0);
        }
    }
    if (bas.contains(QStringLiteral("odt"))) {
        const QFileInfoList l = QDir(odtPicturesFolder()).entryInfoList(QDir::Files, QDir::Name);
        if (!l.isEmpty()) {
            const QString dest =
                QDir(dossier).filePath(QStringLiteral("image1") + l.first().fileName().right(4));
            if (!odbc && CopierFichierProgression(l.first().filePath(), dest))
                copies << dest;
            processPendingEvents();
            if (odbc)
                AjoutFicODBC(db, qint32(numSoc), l.first().filePath(), 0);
        }
    }
    return true;
}

namespace {
// The passes that keep the shared base open, and whether an analysis left it to be closed.
int passesBaseOuverte = 0;
bool baseAFermer = false;
}

AssistImport::GarderBaseOuverte::GarderBaseOuverte() { ++passesBaseOuverte; }

AssistImport::GarderBaseOuverte::~GarderBaseOuverte()
{
    if (--passesBaseOuverte > 0)
        return;
    // What the pass wrote went through the embedded base's log: its room goes back to the disk.
    const Database& engine = assistImport().base_;
    Database(engine.isNull() ? BaseCommune() : engine).truncateLog(250);
    if (!baseAFermer)
        return;
    baseAFermer = false;
    BaseCommune().close();
}

QString AssistImport::Analyse::finCommune(const QString& s)
{
    // The shared base is closed unless the mailbox re-analyses its attachments, or a pass
    // keeps it for its next file.
    if (base_.isNull() && !prov_.contexte.baseGardeeOuverte) {
        if (passesBaseOuverte > 0)
            baseAFermer = true;
        else
            BaseCommune().close();
    }
    return s;
}

}
