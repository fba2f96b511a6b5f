#pragma once
// The takeover run of the previous version (version 4): the frame that reads the old
// parameters file, opens the old base once and runs the chosen steps in their fixed order
// (candidates; companies, contacts, history and vacancies; assignment contracts; the
// recomputation of the selection links; the message templates), and the steps of its own
// that need no window: templates and the recomputation. Every step can run again on the same
// base without adding anything twice.
#include "database/ArretEcritures.h"
#include "import/RepriseBase.h"
#include "import/RepriseCandidats.h"
#include "import/RepriseContrats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {
class Database;
}

namespace orv::import {

// The folder of the previous version's files: the folder that holds its base file.
QString dossierVersionPrecedente(const QString& cheminOrv);

// The parameters file's key, a value of the installation (QSettings "Installation/
// CleParametresV4"): four decimal digits. Empty: the parameters file is not read.
QString cleParametresPrecedents();

// Unscrambles (ajouter true) or scrambles one line: each byte of its Windows-1252 form moved
// by the next digit of the key, the key starting again at its first digit. A byte that would
// leave 0-255, or a key that is not digits, gives the text unchanged and *ok false.
QString DecalerCaracteres(const QString& texte, const QString& cle, bool ajouter, bool* ok = nullptr);

// The eight status names of the previous version before its parameters file is read.
QStringList statutsPrecedentsParDefaut();

// What the old parameters file names: the candidate statuses (index = old status number) and
// the four labels of the candidate custom fields.
struct ParametresPrecedents {
    QStringList statuts = statutsPrecedentsParDefaut();
    QStringList libellesFree;  // four labels; filled from the setting "LibelleFree" by the run
};

enum class LectureParametres {
    Absent,     // no file: nothing changes
    SansCle,    // the installation has no key: the file is not read
    Lu,
    Illisible,  // present but cannot be read: the run ends
};

// Reads "<dossier>/Param/ParamGeneraux.txt" into `p`. The "LibelleFree" lines count only in an
// interactive run (`interactif`).
LectureParametres LireParametresPrecedents(const QString& dossierPrecedent, const QString& cle, bool interactif,
                                           ParametresPrecedents& p);
// The lines of the file's bytes into `p`.
void lireParametresPrecedents(const QByteArray& octets, const QString& cle, bool interactif, ParametresPrecedents& p);

// What the run shows and asks on its way; every member may be left empty.
struct SuiviReprise {
    std::function<void(const QString&)> legende;  // the progress caption (window events run after it)
    std::function<void(const QString&)> ligne;    // a line added to the result list
    std::function<bool()> interrompu;             // the user asked to stop
    std::function<void(bool)> occupe;             // the busy pointer, on and off

    void dire(const QString& texte) const
    {
        if (legende)
            legende(texte);
    }
    void ajouter(const QString& texte) const
    {
        if (ligne)
            ligne(texte);
    }
    bool stop() const { return interrompu && interrompu(); }
};

// The message templates: one e-mail template per file of "<dossier>/ModèlesMails", named after
// the file without ".mes"; a name already present is never changed.
struct BilanModeles {
    int ajoutes = 0;
    int existants = 0;
    int illisibles = 0;  // empty, unreadable, or fewer than three fields
};
BilanModeles ReprendreModeles(Database& db, const QString& dossierPrecedent);

// The selection links rebuilt from the history events of the candidates ("Ajouté aux <group>
// de la mission <reference>"); only when "<dossier>/Param/listesdefinies.txt" exists.
struct BilanAffectations {
    bool lance = false;   // the list file was there
    int liens = 0;        // links written (new or updated)
    int supprimes = 0;    // links of group " des" deleted
    bool termine = false; // ran to its end
};
BilanAffectations RecalculerAffectations(Database& db, const QString& dossierPrecedent, const SuiviReprise& suivi = {});

// The run's choices: the assistant's five boxes, its candidate field, the candidate list's
// search text, where things are.
struct OptionsReprise {
    QString cheminOrv;           // the old base file (setting "CheminOrv")
    QString chemin;              // the data folder
    bool candidats = false;      // "Candidats"
    bool appelsOffres = false;   // "Appels d'offres"
    bool affectations = false;   // "Affectations"
    bool recalcul = false;       // "Recalcul des affectations"
    bool modeles = false;        // "Modèles de messages"
    QString candidat;            // only the old candidates of this surname
    QString reference;           // only the old vacancy of this reference
    QString cleParametres;       // the parameters file's key
    bool interactif = true;      // no command-line argument
    std::function<QString(const QString&)> heure;  // HeureDepuisTexte
};

struct BilanVersionPrecedente {
    bool lancee = false;               // a base path was set
    LectureParametres parametres = LectureParametres::Absent;
    ParametresPrecedents valeurs;      // statuses and labels as the file left them
    bool baseOuverte = false;
    bool interrompue = false;
    BilanRepriseCandidats candidats;
    BilanRepriseBase societes;
    BilanRepriseAO appelsOffres;
    BilanContrats contrats;
    BilanAffectations affectations;
    BilanModeles modeles;
    // The base took no more (its server lost, its disk full): the run stopped at that step and
    // said so in its result list; a new run takes the rest.
    ArretEcritures arret;
};

extern const QString kMessageParametresPrecedents;  // "Problème d'accès au fichier des paramètres."

// The whole run. `valeurs` holds the statuses and labels before the file is read. The base is
// opened through ouvrirBasePrecedente; when it cannot be, "Problème d'accès à la base" is shown
// and the steps that need it take nothing, the others still run. An unreadable parameters
// file shows its message and ends the run before anything is written. When the base can take
// no more, the run ends after the step under way, its result list saying why, what was taken
// over and that a new run takes the rest.
BilanVersionPrecedente ReprendreVersionPrecedente(Database& db, const OptionsReprise& options,
                                                  const SuiviReprise& suivi, ParametresPrecedents valeurs = {});

}
