#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "shared/settings/Key.h"

// The shared list of saved reports, "listerequetes.txt": one report a line, fields joined by
// ";" (title, parameter label, statement, then the builder's choices: break column, tables,
// condition columns, label again). It lives in the data folder's PJ, or, when the attached
// files are kept in the MySQL base, in the Documents row -3 with a working copy in the
// private temporary folder. Every workstation reads it whole and writes it whole.
namespace orv::reports {

inline constexpr int kMaxRequetes = 151;
inline constexpr auto kNomListeRequetes = "listerequetes.txt";
// Installation setting: the address of the published default list (empty: no reset).
inline constexpr keys::TextKey kAdresseListeRequetes{"AdresseListeRequetes"};

struct GroupeRequetes {
    QString nom;
    QList<std::pair<int, QString>> rapports;  // line index, title
};

struct ListeRequetes {
    QStringList lignes;             // the lines shown, in file order (at most 151)
    QList<GroupeRequetes> groupes;  // in the order of their first report
    bool tronquee = false;          // the file held more lines than are shown
};

// The fields of a report as the builder holds them.
struct ChampsRequete {
    QString titre, libelle, requete, rupture, table1, table2, cond1, cond2;
};

// The list is kept in the base (MySQL with attached files stored in the base).
bool listeEnBase();
// The file that is read and written: PJ/listerequetes.txt, or the working copy.
QString cheminListeRequetes();

// The group of a line: the first word after "from " in its search form, "Finance" /
// "Emails" by their words, AO and CV by their screen names.
QString groupeRequete(const QString& ligne);

// Reads the list (the default list of the program folder first copied into an empty PJ,
// the stored row fetched in base mode) and groups it. An unreadable list is empty.
ListeRequetes InitListReq();

// Saves the report: a line of the same title (exact, with its ";") is rewritten in place
// with the nine fields, else a three-field line is appended. False when the list cannot
// be written.
bool enregistrerRequete(const ChampsRequete& champs);

// Removes every line of the title.
bool supprimerRequete(const QString& titre);

// Whether a downloaded text is a report list: lines of three fields or more whose
// statements pass the word test, at least one of them.
bool estListeRequetes(const QString& texte);

// Replaces the list by a downloaded one; false (the list kept) when it is not a list.
bool remplacerListeRequetes(const QString& texte);

}

namespace orv::reports {

// What the reset came to.
enum class Reinitialisation { Remplacee, AdresseAbsente, Echec, PasUneListe };

// The address of the published list (setting "AdresseListeRequetes").
QString adresseListeRequetes();

// Downloads the published list through the network layer and replaces the list with it only
// on status 200 with a text that is a report list. `caFile`: extra authorities (tests).
Reinitialisation reinitialiserListeRequetes(const QString& caFile = QString());

}
