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
#include <memory>

namespace orv::import {

class VueLotTexte : public AccesLignes {
public:
    explicit VueLotTexte(Database& db);
    // Whether the base's texts can be keyed (on a server, its collations known).
    bool valide() const;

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
    bool lireBase();
    bool memeTexteEvenement(const QString& colonne, const QString& a, const QString& b);
    void reinitialiser();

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
    // What the lot wrote, in order; a company's provisional number is kProvisoire + its place.
    QList<QMap<QString, QVariant>> societes_, contacts_;
    QList<SocieteLot> societesLot_;
    QList<ContactLot> contactsLot_;
    QList<EvenementLot> evenements_;
    // The lot's rows by the keys their look-ups ask: companies by name (places in order), the
    // company of each e-mail's first contact, the contacts' names and first names.
    QHash<QByteArray, QList<qsizetype>> societesParNom_;
    QHash<QByteArray, qint64> societeParEmail_;
    QSet<QByteArray> contactsParNom_;
    // Events by company, places in order.
    QHash<qint64, QList<qsizetype>> evenementsParSociete_;
};

}
