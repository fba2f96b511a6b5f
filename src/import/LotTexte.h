#pragma once
// A lot of a company file's rows: the rows' look-ups asked of the base in a few statements for
// the whole lot, what the lot's earlier rows wrote kept in memory, and the lot's companies,
// contacts and events written many rows to a statement at its end. A row cost a server eight
// to ten statements, each waiting on its answer (the embedded base, a fifth of its time).
//
// The texts are matched as the base's "col = ?" matches them, by the keys of the column's
// comparison (database/LotEcritures). The keys a lot needs are asked together, from the
// texts its rows hold, before its rows are walked. Whatever
// the view cannot settle in memory (a postcode of blanks, two events of one company at the
// same time in two forms) makes the lot go row by row as before.
#include "import/LignesSocietes.h"

#include "database/LotEcritures.h"

#include <QHash>
#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace orv::import {

// The base's numbers of the companies a run's lots created, by their provisional numbers, noted
// by the write that created them before it commits (from a lane's thread).
class NumerosLots {
public:
    void noter(qint64 provisoire, qint64 num);
    // The number of a provisional one once written (itself when it is not provisional, -1
    // while unwritten).
    qint64 numero(qint64 n) const;
    // The provisional number of a base number this run created, or 0.
    qint64 provisoire(qint64 num) const;

private:
    mutable std::mutex m_;
    QHash<qint64, qint64> numeros_, provisoires_;
};

class VueLotTexte : public AccesLignes {
public:
    explicit VueLotTexte(Database& db);
    // Whether the base's texts can be keyed (on a server, its collations known).
    bool valide() const;

    // A new lot: its texts gathered afresh (the lot handed over before it is kept).
    void commencerLot();
    // Before the walk: the texts each row will compare, gathered (those it meets later are
    // asked alone).
    void apprendre(const DefinitionImport& def, const LigneImport& ligne);
    // Asks the base for the keys of the texts gathered and for its rows of the lot's e-mails
    // and names; then the walk. False when the base failed.
    bool preparer();
    // Whether the walk met a comparison the view could not settle.
    bool incertain() const { return incertain_; }
    // Writes what the rows left; the companies' provisional numbers in `creees` become their
    // keys. False when the base failed (the caller's transaction goes back).
    bool ecrire(QList<QList<qint64>*> creees);

    // One write of the lot walked a lane (on the lanes' connections): the walk of the next lot
    // keeps it in view until `lotEcrit`, whether the base already shows its rows or not. Each
    // lane takes a run of the lot's rows in the file's order, the first run on the first lane.
    // A write inserts its companies once the run before it inserted its own, so the base
    // numbers them in the file's order, and commits once that run is committed: a row may take
    // a company of an earlier run, never of a later one, and a kill leaves the lot's first
    // runs whole and the others absent. A run whose earlier one failed, or was written again
    // under other numbers after a conflict, fails too. Rows name the companies of the earlier
    // runs and lots by their provisional numbers, which those writes noted. `issue` is the
    // write's, to be handed to the lane with it (EcrituresEnFond::confier).
    struct EcritureLot {
        int voie;
        std::function<bool(Database&)> ecrire;
        std::function<void(bool)> issue;
    };
    QList<EcritureLot> confierLot();
    // How many lanes the lots go to (1 unless told).
    void repartir(int voies) { voies_ = qMax(1, voies); }
    int voies() const { return voies_; }
    // Row i of n rows begins: the lane its run goes to.
    int commencerLigne(int i, int n);
    // The lot handed over is written, and committed: the base shows it.
    void lotEcrit();
    // The lot walked is dropped; with `enVol`, the lot handed over too (its write failed, or
    // rows go one by one once it is written).
    void oublier(bool enVol);
    // A company's number of the base, once the lot that created it is written.
    qint64 numero(qint64 n) const { return numeros_->numero(n); }

    qint64 societeDuContact(const QString& email) override;
    qint64 societeDeNom(const QString& nom, const QString& cp) override;
    qint64 contactDeLEmail(const QString& email) override;
    qint64 contactDuNom(const QString& nom, const QString& prenom) override;
    qint64 inserer(const QString& table, const QMap<QString, QVariant>& r, bool* ok) override;
    bool evenementConnu(qint64 numSoc, const QDateTime& quand, const QString& utilisateur,
                        const QString& texte) override;
    bool insererEvenement(qint64 numSoc, const QVariant& quand, const QVariant& creation,
                          const QString& utilisateur, const QString& texte) override;

private:
    // One column's keys: asked together after the first walk, one by one after that.
    struct Cles {
        std::unique_ptr<ClesColonne> colonne;
        QHash<QString, QByteArray> connues;
        QSet<QString> demandees;
    };
    QByteArray cle(Cles& c, const QString& texte);
    bool demanderCles(Cles& c);

    struct SocieteLot {
        QString nom;
        QString cp;
        QByteArray cleCp;
    };
    struct ContactLot {
        qint64 numSoc;
        QString email, nom, prenom;
    };
    struct EvenementLot {
        qint64 numSoc;
        QDateTime quand;
        QVariant date, creation;
        QString utilisateur, texte;
    };
    struct SocieteBase {
        qint64 num;
        bool cpNul;
        QByteArray cleCp;
    };
    // What a lot wrote, in order; a company's provisional number is kProvisoire + the number
    // of companies the run's earlier lots created + its place.
    struct Lot {
        qint64 premiereSociete = 0, premierContact = 0;
        bool nomsVoulus = false;
        QList<QMap<QString, QVariant>> societes, contacts;
        QList<SocieteLot> societesLot;
        QList<ContactLot> contactsLot;
        QList<EvenementLot> evenements;
        // The lot's rows by the keys their look-ups ask: companies by name (places in order),
        // the company of each e-mail's first contact, the contacts' names and first names.
        QHash<QByteArray, QList<qsizetype>> societesParNom;
        QHash<QByteArray, qint64> societeParEmail;
        QSet<QByteArray> contactsParNom;
        // Events by company, places in order.
        QHash<qint64, QList<qsizetype>> evenementsParSociete;
        // Where each lane's run begins among the companies, contacts and events, by lane.
        QList<std::array<qsizetype, 3>> debutsVoies;
    };
    bool lireBase();
    // lireBase() on a server, with the e-mails' and names' keys.
    bool lireServeur();
    // Whether a company of the base is one of the lot handed over (its rows then found in it).
    bool duLotEnVol(qint64 num) const;
    bool memeTexteEvenement(const QString& colonne, const QString& a, const QString& b);
    bool evenementDuLot(const Lot& lot, qint64 numSoc, const QDateTime& quand, const QString& utilisateur,
                        const QString& texte);
    qint64 societeDuLot(const Lot& lot, const QByteArray& k, const QByteArray& kCp, const QByteArray& kVide,
                        const QString& cp) const;
    void reinitialiser();
    // A lot with nothing yet, numbered from the first number of `lot` or, `apres`, after its last.
    static Lot lotVide(const Lot& lot, bool apres);

    Database& db_;
    AccesBase direct_;
    bool essai_ = true;  // gathering texts
    bool incertain_ = false;
    bool valide_ = true;
    // Whether a row looks a contact up by its name: the lot's contacts' names are keyed then only.
    bool nomsVoulus_ = false;
    Cles email_, raison_, cp_, nom_, prenom_;
    // The base's rows, as they were before the lot: the company of each e-mail's first
    // contact, the companies of each name in key order.
    QHash<QByteArray, qint64> societeDeLEmailBase_;
    QHash<QByteArray, QList<SocieteBase>> societesDuNomBase_;
    bool baseLue_ = false;
    // The lot handed over and not yet written, then the lot walked.
    Lot enVol_, lot_;
    std::shared_ptr<NumerosLots> numeros_ = std::make_shared<NumerosLots>();
    int voies_ = 1;
};

}
