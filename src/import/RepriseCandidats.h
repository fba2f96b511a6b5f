#pragma once
// The previous version's candidates: for every old CV row a candidate of this version (a
// company row "CANDIDATS", a contact, a CV row whose ContenuCV is rebuilt from the old section
// columns), its remarks as history events, its files and photo copied into its folder under
// safe names, its words indexed. A person already here is still written, and both the old and
// the new candidate are marked as duplicates; a candidate an earlier run of the takeover wrote
// (a run stopped or killed, then started again) is passed over, its files copied if that run
// left them to copy.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {
class Database;
}

namespace orv::import {

class BasePrecedente;
struct SuiviReprise;

struct BilanRepriseCandidats {
    int lus = 0;         // old rows handled
    int cv = 0;          // CV rows stored
    int doublons = 0;    // written as duplicates
    int fichiers = 0;    // files and photos copied or stored
    int evenements = 0;  // history events written
    int dejaRepris = 0;  // old rows an earlier run took over, passed over
};

// The nine-part ContenuCV of an old CV row from its section texts (Fonction, Compétences,
// Expériences, etudes, Langues, Objectifs, Divers, Reste) and its identity block.
QString contenuCVAncien(const QStringList& sections, const QString& identite);

// The identity block: the first lines of Divers when one of its second to fifth lines is a
// street address (at least five lines), up to a heading line; else the name, phone and e-mail.
QString identiteAncienne(const QString& divers, const QString& prenom, const QString& nom, const QString& telephone,
                         const QString& email);

// One history event of an old candidate's remarks.
struct NoteAncienne {
    QDateTime quand;   // the note's date, else 01/01/1970
    QString detail;    // the note from its 11th character on
    QString auteur;    // the name in brackets, else "System"
};
// The notes of more than 15 characters of an old remarks text, cut at each "<N>".
QList<NoteAncienne> notesAnciennes(const QString& remarques);

struct OptionsRepriseCandidats {
    QString dossierPrecedent;   // the old files' folder
    QString chemin;             // the data folder
    QString candidat;           // only the old rows of this surname
    QStringList statuts;        // old status number -> name
};

BilanRepriseCandidats ReprendreCandidats(Database& db, BasePrecedente& base, const OptionsRepriseCandidats& options,
                                         const SuiviReprise& suivi);

}
