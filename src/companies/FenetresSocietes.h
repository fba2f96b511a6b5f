#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"

// What the company list asks of other windows: the company card that hosts it and the
// windows of later modules (campaigns, compose, phone call, templates, merge, vacancy card,
// reports, contacts, calendar). Each module installs the functions it answers when it is
// there; an empty function is a window that is not built yet, and the list shows the entry
// that would open it disabled.
namespace orv {

class SeamList;

class ListeSocietes;

struct FenetresSocietes {
    // The company card (FormProspect's other half).
    std::function<void(qint32 num)> AfficherItem;
    std::function<void()> EnregistrerSociete;
    std::function<bool()> FicheModifiee;
    std::function<void()> Recherche_GotFocus;
    std::function<void()> InfoSaisie_Click;
    // Forgets the highlighted contact card, puts its button strip away and gives the
    // org-chart button its normal picture.
    std::function<void()> oublierCarteSurvolee;
    // The identity frame CadreBleu1 made visible ("Modifier").
    std::function<void()> montrerIdentite;
    // The card's category field flashed ("Créer une nouvelle catégorie").
    std::function<void()> flasherCategorie;
    // The card's category field and its picker list (Image1).
    std::function<void(const QString& categorie)> setCategorieCarte;
    std::function<void()> basculerListeCategories;
    // The card's web site in the web prospecting window (a click on the summary's site line).
    std::function<void(const QString& adresse)> ouvrirSiteWeb;
    // Closing steps of a click in the tree: FormDetailFinance, FormContact, FormEnvoiSMS.
    std::function<void()> fermerFenetresCarte;

    // Settings window on a page (1 identity and mail, with the focus on MonEmail; 3 custom
    // field labels).
    std::function<void(int page)> AfficherParam;
    // A campaign of the given type ("Mailing", "Phoning", "Courrier") on the companies of
    // Principale.Filtre.
    std::function<void(const QString& type)> FormMailing;
    // The campaign window's recipient list rebuilt from Principale.Filtre, and its type
    // (empty until chosen).
    std::function<void()> FormMailingInitListe;
    std::function<QString()> FormMailingTypeCampagne;
    struct Message {
        QString Destinataire;
        QString Sujet;
        QString Nom;
        QString Emetteur;  // empty: the window's own sender
        qint32 NumSoc = -1;
        bool focusSujet = false;
    };
    std::function<void(const Message&)> FormEnvoiMail2;
    // Phone-call window: the name of the person called (a null text leaves the window's name as
    // it is) and the text the numbers are picked from.
    std::function<void(const QString& nom, const QString& texte, qint32 numSoc)> FormAppelTel;
    // New blank document of the template editor (company, contact, candidate, template,
    // vacancy, file name).
    std::function<void(qint32, qint32, qint32, const QString&, qint32, const QString&)> GenerateNewEmptyDoc;
    // A template rendered by the template editor in its generation view, in front (company,
    // contact, candidate, template's name, vacancy, file name): the card's organigram.
    std::function<void(qint32, qint32, qint32, const QString&, qint32, const QString&)> GenerateDoc;
    // Merge window on two companies (Num1, Num2, "Societes").
    std::function<void(const QString& num1, const QString& num2)> FormFusion;
    // Candidate screen brought forward, then a candidate shown.
    std::function<void(qint32 numCV)> FormCVAfficherItem;
    // Vacancy card started for the shown company (it reads the card's fields).
    std::function<void(qint32 numSoc)> FormAO;
    // Placement window in front on an assignment event of the follow-up, with the card's
    // contact name for its first caption.
    std::function<void(qint32 numEvt, const QString& nomContact)> FormAffectation;
    std::function<void(qint32 numSoc)> ImprimerDossierSociete;
    // A vCard file dropped on the list; false when it could not be imported.
    std::function<bool(const QString& chemin)> ImporterVCard;
    // Prints a query's rows under a title (groups on a column named Rupture).
    std::function<void(const QString& titre, const QString& sql)> ImprimerRequete;
    // Calendar and day windows closed after a deletion.
    std::function<void()> fermerFormNewCal;
    std::function<void()> fermerFormJourCalendrier;
    // A save dialog for a vCard file: proposed name; the chosen path or an empty text.
    std::function<QString(const QString& propose)> choisirFichierVCard;

    void seams(SeamList& l) const;
};

FenetresSocietes& fenetresSocietes();

// Calls a window's function when it is there.
template <typename F, typename... Args>
void appelerFenetre(const F& f, Args&&... args)
{
    if (f)
        f(std::forward<Args>(args)...);
}

// What the menus and filters of the list need of the list screen: its tree logic, how it
// rebuilds (the screen mirrors the build into its widgets) and how it changes its view.
class ContexteListe {
public:
    explicit ContexteListe(ListeSocietes& liste);
    ListeSocietes& liste;
    // Rebuilds the tree (default: the logic's InitListe).
    std::function<void()> InitListe;
    // Selects view 1 to 4 (Tri_Click): selection and open group forgotten, then a rebuild.
    // Selecting the view already chosen does nothing.
    std::function<void(int mode)> choisirTri;
    Database base() const;
};

// The company numbers of a multi-selection text ("12 34 "), in order; texts that are not
// numbers are left out.
QList<qint32> numerosSelection(const QString& selection);
// The same numbers for an SQL list: "12,34".
QString listeSql(const QList<qint32>& numeros);

// The value of a typed number as the system reads it: blanks skipped, a sign, a decimal
// point, an exponent after E or D, "&H" and "&O" prefixes; reading stops at the first other
// character; 0 when no number begins the text.
double valeurVal(const QString& texte);

// The card's fields as the list reads them.
QString champCarte(const QString& nom);

}
