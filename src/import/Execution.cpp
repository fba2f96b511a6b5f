#include "import/Execution.h"

#include "database/ArretEcritures.h"
#include "database/LotTransaction.h"
#include "import/RangsImport.h"
#include "import/Sources.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>

namespace orv::import {

const QString kMessageCategorieManquante = QStringLiteral(
    "Veuillez sélectionner une catégorie existante ou en saisir une nouvelle afin d'y rattacher les "
    "profils qui seront intégrés");

namespace {

constexpr int kExecutionLotSuppression = 500;
// The rows of a lot written together: on a server some thirty statements instead of eight a
// row. A lot grows while it takes less than a tenth of a second (the embedded base commits
// less often), so the window is still looked at a few times a second.
constexpr int kExecutionLignesLot = 500;
constexpr int kExecutionLignesLotMax = 4000;
constexpr int kExecutionMsLotCourt = 100;
// On lanes a lot's time is mostly the wait for the lot written before it, work that goes on
// beside the walk: lots grow while they take under a quarter of a second, the window still
// looked at a few times a second, and fewer lots make fewer statements and commits.
constexpr int kExecutionMsLotCourtEnFond = 250;

bool executionEnCours = false;

struct GardeExecution {
    GardeExecution() { executionEnCours = true; }
    ~GardeExecution() { executionEnCours = false; }
};

QString valeurNettoyeeExecution(QString v)
{
    // Runs of blanks shortened as the run always did: pairs made single, twice over (most
    // values have none, and are not looked through twice).
    if (!v.contains(QStringLiteral("  ")))
        return v;
    v.replace(QStringLiteral("  "), QStringLiteral(" "));
    v.replace(QStringLiteral("  "), QStringLiteral(" "));
    return v;
}

// Reads the whole source once, keeping nothing: a source that cannot be read to its end is
// refused before anything is written.
bool sourceLisibleExecution(const DefinitionImport& def, int premierRang, QString* erreur)
{
    auto src = ouvrirSource(def.fic, def.separateur, premierRang, erreur);
    if (!src)
        return false;
    LigneSource l;
    while (src->suivante(l)) {
    }
    if (!src->erreur().isEmpty()) {
        if (erreur)
            *erreur = src->erreur();
        return false;
    }
    return true;
}

// Deletes, among the companies this run created, those left without a name and a contact name.
void nettoyerSocietesExecution(Database& db, const QList<qint64>& creees)
{
    for (qsizetype i = 0; i < creees.size(); i += kExecutionLotSuppression) {
        const QList<qint64> lot = creees.mid(i, kExecutionLotSuppression);
        QStringList marques;
        QVariantList valeurs;
        for (qint64 n : lot) {
            marques << QStringLiteral("?");
            valeurs << n;
        }
        db.execute(QStringLiteral("Delete from Societes where Num in (") + marques.join(u',')
                       + QStringLiteral(") and (RaisonSociale = '' or RaisonSociale is null) and "
                                        "(NomContact = '' or NomContact is null)"),
                   valeurs);
    }
}

}

namespace {

// The first column the map gives that target, or -1. The row blocks ask it for each target of
// each row: names of another length are passed over before any comparison of their letters.
int colonneDeLaCible(const DefinitionImport& def, QStringView cible)
{
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int c = 0; c <= fin; ++c) {
        const QString& nom = def.correspondances[size_t(c)];
        if (nom.size() == cible.size() && nom.compare(cible, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

}

QString LigneImport::valeur(const DefinitionImport& def, QStringView cible) const
{
    const int c = colonneDeLaCible(def, cible);
    return c >= 0 ? valeurColonne(c) : QString();
}

bool LigneImport::porte(const DefinitionImport& def, QStringView cible)
{
    return colonneDeLaCible(def, cible) >= 0;
}

QString nombreImport(qint64 n)
{
    return n >= 0 ? u' ' + QString::number(n) : QString::number(n);
}

namespace {

// The end report's lines on the values the columns could not hold.
QString texteNonReprises(const ValeursNonReprises& n)
{
    if (n.liste.isEmpty())
        return QString();
    QString t = QStringLiteral("\r\n") + nombreImport(n.liste.size())
                + QStringLiteral(" valeur(s) trop longue(s) pour leur zone, non reprise(s) :");
    const qsizetype montrees = qMin<qsizetype>(10, n.liste.size());
    for (qsizetype i = 0; i < montrees; ++i) {
        const ValeurNonReprise& v = n.liste[i];
        t += QStringLiteral("\r\nligne %1 : %2 (%3 caractères, %4 au plus)").arg(v.ligne).arg(v.colonne).arg(v.longueur).arg(v.largeur);
    }
    if (n.liste.size() > montrees)
        t += QStringLiteral("\r\n…");
    return t;
}

}

QString cheminJournalImport(const QDate& jour)
{
    return QDir(platform::privateTempFolder())
        .filePath(QStringLiteral("Integrationorv_") + jour.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt"));
}

namespace {

// The message of a source that cannot be read; a line too long to be a record is told with
// its place, so the user can mend the file.
void signalerSourceIllisible(MoteurImport moteur, const QString& erreur)
{
    QString suite = moteur == MoteurImport::Classeur ? messageClasseurIllisible(erreur)
                                                    : QStringLiteral(" ne parvient pas à lire le fichier.");
    if (moteur == MoteurImport::Texte && !erreur.isEmpty()) {
        suite += QStringLiteral("\r\n") + erreur.left(1).toUpper() + erreur.mid(1);
        if (!suite.endsWith(u'.'))
            suite += u'.';
    }
    AfficherMessage(state().fieldText(fields::Principale::Caption) + suite, 0);
}

// The records of a text file, its header line skipped, each handed to `traiter`; false when
// the user interrupted the run. `lus` counts the records, as the progress shows them.
bool lireLignesTexte(LecteurSource& src, const DefinitionImport& def, int& lus, const std::function<bool()>& interrompre,
                     const std::function<void(LigneImport&)>& traiter)
{
    LigneSource l;
    bool entete = def.enteteCols == u"Oui";
    while (src.suivante(l)) {
        if (entete) {
            entete = false;
            continue;
        }
        ++lus;
        if (interrompre())
            return false;
        LigneImport ligne;
        ligne.numero = l.numero;
        ligne.texte = l.texte;
        for (const QString& v : std::as_const(l.valeurs))
            ligne.valeurs << valeurNettoyeeExecution(v);
        traiter(ligne);
    }
    return true;
}

// The rows of a workbook, each handed to `traiter`; false when the user interrupted the run.
// `lus` takes the sheet row number, as the progress shows it.
bool lireLignesClasseur(LecteurSource& src, const DefinitionImport& def, int& lus, const std::function<bool()>& interrompre,
                        const std::function<void(LigneImport&)>& traiter)
{
    // A row is walked while its column A or B, or the next row's column A, holds something.
    const int nbCellules = qMax(0, def.nbCols);
    LigneSource cur, suivante;
    bool aCur = src.suivante(cur);
    bool aSuivante = aCur && src.suivante(suivante);
    while (aCur) {
        const bool marche = !cur.valeurs.value(0).isEmpty() || !cur.valeurs.value(1).isEmpty()
                            || (aSuivante && !suivante.valeurs.value(0).isEmpty());
        if (!marche)
            break;
        lus = cur.numero;
        if (interrompre())
            return false;
        LigneImport ligne;
        ligne.numero = cur.numero;
        for (int c = 0; c < nbCellules; ++c) {
            const QString v = cur.valeurs.value(c).trimmed();
            ligne.valeurs << v;
            ligne.texte += v + u';';
        }
        traiter(ligne);
        cur = suivante;
        aCur = aSuivante;
        if (aCur)
            aSuivante = src.suivante(suivante);
    }
    return true;
}

}

BilanImport IntegrerImport(DefinitionImport& def, Database& db, BlocsImport& blocs, const SuiviImport& suivi)
{
    BilanImport bilan;
    if (executionEnCours) {
        bilan.fin = BilanImport::DejaEnCours;
        return bilan;
    }
    if (def.categorie.isEmpty() && def.categorieTrouvee.isEmpty()) {
        AfficherMessage(Traduire(kMessageCategorieManquante), 0);
        return bilan;
    }
    const MoteurImport moteur = genreFichier(def.fic) == GenreSource::Texte ? MoteurImport::Texte
                                                                             : MoteurImport::Classeur;
    def.categorie = NormaliserMajuscules(def.categorie);
    if (moteur == MoteurImport::Classeur)
        def.categorie.truncate(30);
    const GardeExecution garde;
    // What the columns refuse during the run is gathered for its end report.
    ValeursNonReprises nonReprises;
    valeursNonReprises() = &nonReprises;
    struct FinNonReprises {
        ~FinNonReprises() { valeursNonReprises() = nullptr; }
    } finNonReprises;
    // A new run starts without the interruption of an earlier one, nor its stop.
    def.interrompu = false;
    db.clearHaltingError();
    if (suivi.progression)
        suivi.progression(QStringLiteral("0"));

    const int premierRang = moteur == MoteurImport::Classeur ? def.ligneEnteteExcel + 1 : 1;
    QString erreur;
    if (!sourceLisibleExecution(def, premierRang, &erreur)) {
        signalerSourceIllisible(moteur, erreur);
        bilan.fin = BilanImport::Illisible;
        return bilan;
    }
    auto src = ouvrirSource(def.fic, def.separateur, premierRang, &erreur);
    if (!src) {
        bilan.fin = BilanImport::Illisible;
        return bilan;
    }
    if (moteur == MoteurImport::Classeur)
        QFile::remove(cheminJournalImport(Clock::today()));

    QList<qint64> creees;
    // The rows go into the base by lots (database/LotTransaction): each row's writes whole
    // inside its own savepoint, the lot committed a few times a second. What a row did counts
    // once its lot is in. The window runs (its progress, its "Interrompre") only between two
    // lots, so nothing it does joins an open transaction.
    LotTransaction transaction(db, 5000, 250);
    struct EnAttente {
        int lignes = 0;  // rows whose writes are in the lot
        int ecrits = 0;
        QList<qint64> creees;
        QStringList journal;  // the day's log lines of the workbook's rows
    } attente;
    int lus = 0;  // rows read, as the progress shows them
    // The server lost or the disk full: no row after can be written, and the run stops there
    // rather than fail each of them and say it ended.
    ArretEcritures arret;
    const auto arretee = [&] {
        if (!arret)
            arret = arretEcritures(db);
        return arret.arrete();
    };
    const auto compterLot = [&] {
        bilan.integrees += attente.lignes;
        bilan.ecrits += attente.ecrits;
        creees += attente.creees;
        // The lot's lines in one write: the same bytes as a line a write, without opening
        // the file (and finding the private folder) at each row.
        if (!attente.journal.isEmpty())
            EcrireFichier(cheminJournalImport(Clock::today()), attente.journal.join(QStringLiteral("\r\n")), 1);
        attente = {};
    };
    // The rows of a plain company file go by lots of their own (import/LotTexte):
    // read until a lot is full, then written together; the window is asked between lots.
    const bool parLots = blocs.parLots(db, def, moteur);
    QList<LigneImport> lot;
    int tailleLot = kExecutionLignesLot;
    auto interrompre = [&]() {
        if (arret)
            return true;
        if (transaction.ouvert() || !lot.isEmpty())
            return def.interrompu;
        if (suivi.progression && lus > 0)
            suivi.progression(moteur == MoteurImport::Texte ? QString::number(lus) : nombreImport(lus));
        if (suivi.interruption && suivi.interruption())
            def.interrompu = true;
        return def.interrompu;
    };
    // The lot's rows so far, before anything is told.
    const auto finirUnes = [&] {
        const int enCours = transaction.unitesEnCours();
        if (transaction.valider()) {
            compterLot();
        } else {
            bilan.echecs += enCours;
            attente = {};
            arretee();
        }
    };
    auto traiterUne = [&](LigneImport& ligne) {
        if (arret)
            return;
        if (suivi.ligne)
            suivi.ligne();
        ResultatLigne r;
        nonReprises.ligne = ligne.numero;
        const qsizetype refusAvant = nonReprises.liste.size();
        const int avant = transaction.unitesEnCours();
        if (transaction.commencerUnite()) {
            r = blocs.traiterLigne(db, def, ligne, moteur);
            // A block goes on past a step that failed: once the base can take no more, the
            // row may be half written, and goes back whole.
            if (arretee())
                r.ok = false;
            if (!r.ok && !transaction.annulerUnite()) {
                // Gone with the rest of its lot.
                bilan.echecs += avant;
                attente = {};
            }
        } else {
            r.ok = false;
            arretee();
        }
        if (!r.ok) {
            ++bilan.echecs;
            // A row rolled back wrote nothing: none of its values is reported as cut.
            nonReprises.liste.resize(refusAvant);
            // The rows before it are kept if the base still takes them; the walk ends there.
            if (arret)
                finirUnes();
        } else {
            ++attente.lignes;
            attente.ecrits += r.ecrits;
            attente.creees += r.societesCreees;
            if (moteur == MoteurImport::Classeur && !r.finAnticipee)
                attente.journal << ligne.texte;
            if (!transaction.uniteEcrite()) {
                // The commit failed: the rows of the lot were not written.
                bilan.echecs += avant + 1;
                attente = {};
                arretee();
            } else if (transaction.vientDeValider()) {
                compterLot();
            }
        }
        bilan.nonRepris = int(nonReprises.liste.size());
        ++bilan.lues;
    };
    // The lot on the lanes (BlocsImport::lotsEnFond): its rows told once it is written.
    struct LotEnFond {
        bool enCours = false;
        QList<LigneImport> lignes;
        QList<ResultatLigne> resultats;
        qsizetype refusAvant = 0;  // what the columns refused before its walk
    } enFond;
    // Waits for the lot on the lanes; its rows written are counted. False when a write failed:
    // the rows it held (`nonEcrites`) are not written, and the base stopped (`arret`) or they
    // go one by one with the lot walked after it.
    QList<LigneImport> nonEcrites;
    const auto attendreEnFond = [&]() -> bool {
        nonEcrites.clear();
        if (!enFond.enCours)
            return true;
        enFond.enCours = false;
        DbError echec;
        QList<bool> ecrites;
        const bool ok = blocs.attendreLot(enFond.resultats, ecrites, echec);
        for (qsizetype i = 0; i < enFond.lignes.size(); ++i) {
            if (!ecrites.value(i)) {
                nonEcrites << enFond.lignes[i];
                continue;
            }
            const ResultatLigne& r = enFond.resultats[i];
            ++attente.lignes;
            attente.ecrits += r.ecrits;
            attente.creees += r.societesCreees;
        }
        compterLot();
        if (ok)
            return true;
        if (!arret)
            arret = arretEcritures(db, echec);
        if (!arret)
            arretee();
        return false;
    };
    const auto traiterUnes = [&](QList<LigneImport>& lignes) {
        for (LigneImport& ligne : lignes)
            traiterUne(ligne);
        finirUnes();
        // Rows one by one take far longer: the next lots start small again.
        tailleLot = kExecutionLignesLot;
    };
    const auto avantLigne = [&](int i) {
        if (suivi.ligne)
            suivi.ligne();
        nonReprises.ligne = lot[i].numero;
    };
    // A lot walked while the one before is written on the lanes, then handed over in its turn.
    const auto ecrireLotEnFond = [&] {
        finirUnes();
        if (arret) {
            attendreEnFond();
            bilan.echecs += int(nonEcrites.size());
            lot.clear();
            return;
        }
        const qsizetype refusAvant = nonReprises.liste.size();
        QElapsedTimer duree;
        duree.start();
        QList<ResultatLigne> resultats;
        const bool parcouru = !lot.isEmpty() && blocs.traiterLot(db, def, lot, moteur, resultats, avantLigne)
                              && resultats.size() == lot.size() && !arretee();
        const qsizetype refusAvantEnVol = enFond.enCours ? enFond.refusAvant : refusAvant;
        if (!attendreEnFond()) {
            const int lignesEnVol = int(nonEcrites.size());
            if (arret) {
                // The rows of the failed write and the lot walked: told as not integrated.
                bilan.echecs += lignesEnVol + int(lot.size());
                nonReprises.liste.resize(refusAvantEnVol);
                blocs.oublierLots(true);
            } else {
                // A write failed on a row of its own (a value the base refused): its rows and
                // the lot walked one by one, from where the blocks were before the earlier lot.
                bilan.lues -= lignesEnVol;
                nonReprises.liste.resize(refusAvantEnVol);
                blocs.oublierLots(true);
                traiterUnes(nonEcrites);
                traiterUnes(lot);
            }
        } else if (parcouru && blocs.confierLot()) {
            bilan.lues += int(lot.size());
            enFond = {true, lot, resultats, refusAvant};
            if (duree.elapsed() < kExecutionMsLotCourtEnFond)
                tailleLot = qMin(tailleLot * 2, kExecutionLignesLotMax);
        } else {
            nonReprises.liste.resize(refusAvant);
            blocs.oublierLots(false);
            if (arret)
                bilan.echecs += int(lot.size());
            else if (!lot.isEmpty())
                traiterUnes(lot);
        }
        bilan.nonRepris = int(nonReprises.liste.size());
        lot.clear();
    };
    // A lot of rows together, in a transaction of its own; rows one by one when it cannot go so.
    const auto ecrireLot = [&] {
        if (lot.isEmpty())
            return;
        if (blocs.lotsEnFond()) {
            ecrireLotEnFond();
            return;
        }
        finirUnes();
        if (arret) {
            lot.clear();
            return;
        }
        const qsizetype refusAvant = nonReprises.liste.size();
        QElapsedTimer duree;
        duree.start();
        QList<ResultatLigne> resultats;
        const bool ecrit = transaction.commencer() && blocs.traiterLot(db, def, lot, moteur, resultats, avantLigne)
                           && resultats.size() == lot.size() && !arretee();
        if (ecrit) {
            bilan.lues += int(lot.size());
            if (transaction.valider()) {
                attente.lignes += int(lot.size());
                for (const ResultatLigne& r : std::as_const(resultats)) {
                    attente.ecrits += r.ecrits;
                    attente.creees += r.societesCreees;
                }
                compterLot();
                if (duree.elapsed() < kExecutionMsLotCourt)
                    tailleLot = qMin(tailleLot * 2, kExecutionLignesLotMax);
            } else {
                // The commit failed: the rows of the lot were not written.
                bilan.echecs += int(lot.size());
                attente = {};
                arretee();
            }
        } else {
            transaction.annuler();
            nonReprises.liste.resize(refusAvant);
            if (arret) {
                // One by one they would fail the same way.
                bilan.echecs += int(lot.size());
            } else {
                for (LigneImport& ligne : lot)
                    traiterUne(ligne);
                finirUnes();
                // Rows one by one take far longer: the next lots start small again.
                tailleLot = kExecutionLignesLot;
            }
        }
        bilan.nonRepris = int(nonReprises.liste.size());
        lot.clear();
    };
    auto traiter = [&](LigneImport& ligne) {
        if (!parLots) {
            traiterUne(ligne);
            return;
        }
        lot << ligne;
        if (lot.size() >= tailleLot)
            ecrireLot();
    };
    const auto finirLots = [&] {
        ecrireLot();
        // The last lot on the lanes: waited for, its rows one by one if its write failed.
        if (blocs.lotsEnFond())
            ecrireLotEnFond();
        finirUnes();
    };
    auto finInterrompue = [&]() {
        finirLots();
        src.reset();
        AfficherMessage(Traduire(QStringLiteral("traitement interrompu, ")) + nombreImport(bilan.ecrits)
                            + Traduire(QStringLiteral(" Contacts intégrés")) + texteNonReprises(nonReprises),
                        0);
        if (suivi.rafraichirInterruption)
            suivi.rafraichirInterruption();
        if (suivi.pointeurAttente)
            suivi.pointeurAttente(false);
        bilan.fin = BilanImport::Interrompue;
        return bilan;
    };

    // The rows before the stop are in; the others wait for a new run, which passes over those
    // written (their companies and contacts are found, their events are there).
    auto finArretee = [&]() {
        src.reset();
        AfficherMessage(Traduire(QStringLiteral("traitement arrêté : ")) + arret.cause + QStringLiteral(".\r\n")
                            + nombreImport(bilan.integrees) + Traduire(QStringLiteral(" occurrences intégrées,"))
                            + nombreImport(bilan.ecrits)
                            + Traduire(QStringLiteral(" création ou mises à jour ; les suivantes ne sont pas intégrées. "
                                                      "Relancez l'intégration du même fichier "))
                            + arret.quand
                            + Traduire(QStringLiteral(" : les occurrences déjà intégrées ne seront pas reprises deux fois."))
                            + texteNonReprises(nonReprises),
                        0);
        JournaliserErreur(QStringLiteral("IntegrerImport"), db.haltingError().number,
                          db.haltingError().description + QStringLiteral(" (") + def.fic + u')');
        if (suivi.rafraichirInterruption)
            suivi.rafraichirInterruption();
        if (suivi.pointeurAttente)
            suivi.pointeurAttente(false);
        bilan.fin = BilanImport::Arretee;
        return bilan;
    };

    const bool complete = moteur == MoteurImport::Texte ? lireLignesTexte(*src, def, lus, interrompre, traiter)
                                                        : lireLignesClasseur(*src, def, lus, interrompre, traiter);
    if (!arret && !complete)
        return finInterrompue();
    finirLots();
    if (arret)
        return finArretee();
    if (suivi.progression && lus > 0)
        suivi.progression(moteur == MoteurImport::Texte ? QString::number(lus) : nombreImport(lus));
    src.reset();

    if (suivi.pointeurAttente)
        suivi.pointeurAttente(true);
    if (moteur == MoteurImport::Classeur)
        nettoyerSocietesExecution(db, creees);
    db.execute(QStringLiteral("Update Societes set RaisonSociale = NomContact where RaisonSociale = '' or "
                              "RaisonSociale is null"));
    if (suivi.rafraichirFin)
        suivi.rafraichirFin();
    if (suivi.pointeurAttente)
        suivi.pointeurAttente(false);
    AfficherMessage(Traduire(QStringLiteral("traitement terminé. ")) + QStringLiteral("\r\n") + nombreImport(bilan.lues)
                        + Traduire(QStringLiteral(" occurrences lues,")) + nombreImport(bilan.ecrits)
                        + Traduire(QStringLiteral(" création ou mises à jour")) + texteNonReprises(nonReprises),
                    0);
    def.fic.clear();
    bilan.fin = BilanImport::Terminee;
    return bilan;
}

}
