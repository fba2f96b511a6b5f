#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Choosing and switching the base of the whole program without restarting it: the local
// base, a shared ("collaborative") embedded file of a network folder, a base used before
// (the history "histobases.txt"), and the backup copy of the file. The database page of the
// settings window (ui/PageConnexionBase) drives these; none of them shows a window itself
// beyond the message box.
//
// Every switch first probes its target (folder writable, file a base of the program) and
// changes nothing when the probe fails. A switch writes "redirection.txt" (read by the next
// start), resets Chemin, ModeSynchro and BaseSynchro, reloads users and settings, and calls
// the shell's hook to unload and reload the screens, menus and events.
//
// State written: Chemin, the settings "ModeSynchro" and "BaseSynchro", the slot BaseCommune.
namespace orv {

class SeamList;

// What the shell does around a switch: unloads the screens (day's actions, calendar,
// statistics, campaigns, companies, candidates, home page) while the old base is still the
// program's base, so that what they hold unsaved is written there; once the new base's users
// are loaded, loads the company and candidate screens, the events and the menus.
struct RechargementEcrans {
    std::function<void()> decharger;
    std::function<void()> recharger;

    void seams(SeamList& l) const;
};
RechargementEcrans& rechargementEcrans();

// Files of the switch.
QString fichierRedirection();  // "redirection.txt" of the local data folder
QString fichierHistoBases();   // "histobases.txt" of the private temporary folder
QString baseLocale();          // the local data folder's "Lumacontact.dat"

// The lines of "histobases.txt", oldest first; "Effacer" deletes the file.
QStringList historiqueBases();
void effacerHistoriqueBases();

// Outcome of a switch request.
enum class ResultatBascule {
    Bascule,              // the program works on the new base
    Annule,               // nothing chosen or the user said no
    Introuvable,          // the file is gone (message shown)
    DossierInaccessible,  // the folder cannot be written (message shown)
    FichierInvalide,      // not a base of the program (message shown)
};

// Whether the file can be switched to: a file named "Lumacontact.dat" in a folder the
// program can write to, that opens as a base with its table `Utilisateurs`. The message
// the user is shown otherwise goes to *message.
ResultatBascule sonderBase(const QString& fichier, QString* message = nullptr);

// After the file dialog (an empty path is a cancelled dialog): checks, then switches.
ResultatBascule ChoisirBaseAccess(const QString& fichier);
// The link "Base locale par défaut".
ResultatBascule basculerBaseLocale();
// The shared-base link (its tool tip names the file).
ResultatBascule basculerBasePartagee(const QString& fichier);
// A double-click on a line of the history: a confirmation first.
ResultatBascule basculerDepuisHistorique(const QString& fichier);

// The switch itself, on a probed file. Returns false when the new base's users could not
// be loaded.
bool BasculerBase(const QString& fichier);

// The local copy of a shared folder in synchronised mode: "<data folder>/<Name>/Lumacontact.dat",
// the folder's path reduced to its letters and digits, first letter in capitals.
QString cheminBaseSynchro(const QString& dossierPartage);

// "Effectuer une sauvegarde": after a confirmation, a consistent copy of the base into
// Chemin/"Lumacontact-<dd-mm-yyyy>.dat". Returns whether the copy was made.
bool SauvegarderBase();

// How page 8 marks the base in use.
struct AffichageBase {
    enum Marque { Locale, Partagee, MySQL } marque = Locale;
    QString baseActuelle;       // the text of `BaseActuelle`
    QString legendeLien;        // caption of the shared-base link (empty: unchanged)
    QString infoBulleLien;      // its tool tip (empty: unchanged)
    bool modeSynchroPossible = true;  // false: the box is cleared and disabled
};
AffichageBase AfficherBaseActuelle(const QString& baseActuelle, const QStringList& listeBases);

}
