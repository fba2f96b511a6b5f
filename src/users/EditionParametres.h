#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The settings window FormParametres without its widgets: its controls by name (text, state,
// items, enabled, shown), the filling flag and the window state, the filling from the main
// window (ChargerDepuisPrincipale), the save (BoutonOrv2), the page switch with its two
// guarded pages and the handlers that the pages' controls raise. The window shows this
// model and hands every user edit to it; tests drive it without a window.
//
// "The main window" is orv::state(): a control named after a settings key of the frames
// (Settings.h) copies that setting, its text for a text key, its state for a check-box key.
// Elements of control arrays are named "Groupe(3)"; they copy from the array's name.
namespace orv {

enum class GenreControle {
    Texte,    // text box (also a combo box: its text)
    Case,     // check box: state 0/1
    Option,   // option button of a group named by its array: state 0/1, one selected
    Liste,    // list box: items, item data, current index, selections (multi-select)
    Libelle,  // label or picture acting as a button, or a caption shown
};

struct Controle {
    QString nom;
    GenreControle genre = GenreControle::Texte;
    int page = -1;  // the frame that holds it (-1: the window's own)
    QString texte;  // text, or a label's caption
    int etat = 0;
    bool actif = true;
    bool visible = true;
    QStringList elements;
    QVariantList donnees;
    int indice = -1;
    QList<bool> selection;
};

// How a save ended (for the window and the tests).
enum class FinEnregistrement {
    Effectue,        // "Enregistrement effectué" shown
    EchecEcriture,   // the settings could not be written; the rest skipped
    ServiceNombre,   // settings saved, the selected user not written, no final message
    Redemarrage,     // the program was restarted in synchronised mode
};

class EditionParametres {
public:
    EditionParametres();

    static constexpr int kPages = 21;

    // ---- Controls ----
    bool existe(const QString& nom) const;
    const Controle& controle(const QString& nom) const;
    QStringList noms() const { return ordre_; }
    QString texte(const QString& nom) const;
    int etat(const QString& nom) const;
    bool actif(const QString& nom) const;
    bool visible(const QString& nom) const;
    // Writes raise the control's handler when the value changes, as an edit would.
    void setTexte(const QString& nom, const QString& texte);
    void setEtat(const QString& nom, int etat);
    void setActif(const QString& nom, bool actif);
    void setVisible(const QString& nom, bool visible);
    // Lists.
    void viderListe(const QString& nom);
    void ajouterElement(const QString& nom, const QString& texte, const QVariant& donnee = {});
    void setIndice(const QString& nom, int indice);  // raises the list's click
    void setSelection(const QString& nom, int i, bool choisi);
    // A label or button clicked (runs its operation).
    void cliquer(const QString& nom, Qt::MouseButton bouton = Qt::LeftButton);

    // The view redraws a control when this reports it changed (any attribute).
    std::function<void(const QString& nom)> changement;

    // ---- Pages ----
    static QString legende(int page);  // caption of the entry of the page list, "" when none
    int page() const { return page_; }
    QString titre() const { return titre_; }
    bool entreeGrisee(int page) const { return page == 18 && entree18Grise_; }
    // The page switch: false when a guard refused (the page shown is unchanged).
    bool afficherPage(int page);
    // The view shows each page (the database pages load themselves).
    std::function<void(int page)> pageAffichee;

    // ---- Filling and saving ----
    void ChargerDepuisPrincipale();
    FinEnregistrement enregistrer();

    // ---- Window state ----
    QString nomPrecedent;        // previous display name of the user selected on page 18
    int ligneGroupeOuverte = -1;  // open template row of page 14
    int derniereCouleurCV = 0;   // last applied CV colour

    // Seams: the access code prompt (empty answer: cancelled), the restart after the switch
    // to the synchronised mode (default: a new copy, then this one ends at once), the
    // confirmation of that switch (true: confirmed), the colour dialog (-1: cancelled).
    std::function<QString()> demanderCode;
    std::function<void()> redemarrer;
    std::function<bool(const QString& texte)> confirmerSynchro;
    std::function<int(int couleur)> choisirCouleur;
    // The picture file of the signature's logo (empty: none chosen), and the pauses of the
    // modem and dialer tests.
    std::function<QString()> choisirImage;
    // The file of the extra certificate authorities the mail servers are checked against
    // (empty: none chosen).
    std::function<QString()> choisirCertificats;
    // The workstation's calendar file, an existing one or a new name (empty: none chosen).
    std::function<QString()> choisirFichierCalendrier;
    // The workstation's folder of contact cards (empty: none chosen).
    std::function<QString()> choisirDossierVcf;
    std::function<void(int millisecondes)> attendre;
    // The busy pointer of the long operations: on the window (empty name) or on the control
    // named; on and then off again.
    std::function<void(const QString& controle, bool occupe)> sablier;

private:
    void declarer(const QString& nom, GenreControle genre, int page, const QString& texte = QString());
    void declarerTableau(const QString& nom, int de, int a, GenreControle genre, int page,
                         const QString& texte = QString());
    Controle* trouver(const QString& nom);
    void notifier(const QString& nom);
    void reagir(const QString& nom);
    void selectionnerOption(const QString& tableau, int index);
    void copierDepuisPrincipale();
    void copierVersPrincipale();
    void etapeSynchro();
    // The controls as loaded (text and state): the save hands the program only the values
    // changed in the window since, so a setting saved meanwhile by another workstation and
    // left alone here keeps its value.
    void retenirCharges();
    void eclaterLibres();
    void eclaterGroupes();
    bool changeDepuisChargement(const QString& nom) const;
    // The controls of the given setting keys filled again from the program's values (those a
    // save took from another workstation).
    void reprendreDepuisPrincipale(const QStringList& cles);
    QHash<QString, std::pair<QString, int>> charges_;

    QHash<QString, qsizetype> index_;
    QList<Controle> controles_;
    QStringList ordre_;
    int page_ = 0;
    QString titre_;
    bool remplissage_ = false;
    bool entree18Grise_ = false;
};

// Holds the busy pointer of a long operation from its creation to fin() or the end of its
// scope, whichever comes first (a message to read comes with the usual pointer again).
class Sablier {
public:
    using Fonction = std::function<void(const QString& controle, bool occupe)>;
    explicit Sablier(const Fonction& f, const QString& controle = QString()) : f_(f), controle_(controle)
    {
        if (f_)
            f_(controle_, true);
    }
    ~Sablier() { fin(); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;
    void fin()
    {
        if (f_ && actif_)
            f_(controle_, false);
        actif_ = false;
    }

private:
    Fonction f_;
    QString controle_;
    bool actif_ = true;
};

// "VERSION 5.0 REVISION 12": the version text of the page "A propos".
QString texteVersion(int majeure, int mineure, int revision);
// The program's version numbers from the application version "a.b.c".
void versionProgramme(int* majeure, int* mineure, int* revision);

// The installation's values beside the base password (QSettings "Installation/..."): the factor
// of the daily access code of the users page (empty: no code is accepted), the user name that
// may change every user's service (empty: none), the address of the updater.
QString facteurCodeAcces();
QString nomUtilisateurPrivilegie();
QString adresseMiseAJour();
// The day's access code; nothing when the installation has no factor.
std::optional<qint64> codeAccesDuJour(int jourDuMois);

}
