#pragma once
#include <QHash>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

#include "companies/CarteSociete.h"
#include "companies/CartesContacts.h"
#include "database/Database.h"

// The display of one company on the card (FormProspect.AfficherItem) as a record: the checks
// of visibility and owner, the identity fields, the summary, the map and its cross, the
// contact cards and lists, and where the company tree is to be opened. Reading it publishes
// the fields other windows read in the program state; the window then shows the record.
namespace orv {

struct AffichageSociete {
    enum Issue {
        Affichee,             // the company is on the card
        Aucune,               // a number of zero or less: only the resets
        RefusService,         // right 15 and another service: nothing changed
        Absente,              // no such row: the list is to be rebuilt
        RefusProprietaire,    // another owner's company
        Candidat,             // a private person's company: the candidate screen instead
    };
    Issue issue = Aucune;
    qint32 num = 0;
    // Identity fields bound by name, in the row's column order (columns without a field of
    // the card are left out).
    QList<QPair<QString, QString>> champs;
    QString champ(const QString& nom) const;
    // The row as stored, every column by its name in lower case: what the next save compares
    // with, read with the display rather than once more.
    QHash<QString, QVariant> ligneStockee;

    // Summary lines.
    QString Resume0, Resume1, Resume2, Resume3, MaisonMere;
    QString DateClientChargee, RaisonSocialeChargee;
    FondCarte carte = FondCarte::Europe;
    std::optional<QPoint> croix;  // window twips
    // Without a postcode the ring stops half way and stays where the cross would be.
    bool anneauArrete = false;

    struct Carte {
        qint32 num = 0;
        QString nom;
        QString detail;
        bool parti = false;  // name greyed
        int haut = 0;        // top in the card frame, twips
    };
    QList<ContactSociete> contacts;  // card order
    QList<Carte> cartes;             // the first 20
    QStringList listeContacts;
    QStringList listeUtilisateurs;
    int espacement = 1800;
    bool organigramme = false;
    bool cartesVisibles = true;  // else the list shows every contact
    bool plusDeCartes = false;   // cards lie below the window
    QString erreurContacts;      // shown when the contacts could not be read twice

    // Tree node to open before selecting the company's node "s" + num.
    QString noeudCategorie;
    qint32 numCV = -1;  // candidate to show (right 13 and a CV row), else -1
};

// What the display reads of the screen.
struct ContexteAffichage {
    int hauteurFenetre = 9000;  // twips
    int hautFrameCarte = 3800;  // twips
};

// Reads company `n` and, when it may be shown, publishes its fields ("FormProspect.Num",
// identity fields, "Principale.NumSoc", "FormProspect.NumContact" "0", cards and lists).
// Refused, missing and private companies leave the published identity as it was; every
// number above zero resets "FormProspect.NumContact" once the service check has passed.
AffichageSociete lireAffichageSociete(Database db, qint32 n, const ContexteAffichage& ctx = {});

// The summary's address block.
QString resumeAdresse(const QString& adresse1, const QString& adresse2, const QString& cp, const QString& ville,
                      const QString& telephone, const QString& fax, const QString& email);

// Whether the owner rule refuses a company owned by `proprietaire` (null: no owner).
bool proprietaireRefuse(const QString& proprietaire, bool proprietaireNul, const QString& utilisateur,
                        const QString& service, bool droitAutrui);

}
