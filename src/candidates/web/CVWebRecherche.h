#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "candidates/web/CVWebFetch.h"
#include "candidates/web/CVWebSites.h"
#include "shared/TreeNodes.h"

// The web searches of the candidate screen: `RechercherCVWeb` fills a network root of the
// candidate tree ("CVroot2" to "CVroot5") with the CV pages a search engine finds on that
// network; `RechercherOffresWeb` fills a board root of the vacancy tree ("AOroot1" to
// "AOroot9") with the job offers an engine, or the InDeed board's own search, finds there.
// Each result node is keyed by the page's address, for the web CV view and the offer import
// to read. A call fetches a batch of pages (four of CVs, up to three of offers), adds what
// it cuts out of them and leaves an "Afficher la suite ..." node when more may follow.
// Addresses, site restrictions and markers come from the sites file; pages come through a
// fetch function (the program's fetcher, or a fake in tests). No message is shown: a page
// that cannot be fetched simply gives nothing new.
namespace orv {

class SeamList;

struct RechercheWebContexte {
    RecupererPage recuperer;  // empty: the program's fetcher
    SitesWeb sites = SitesWeb::parDefaut();
    QString strategieWeb = QStringLiteral("0");  // "1": the secondary engine for CVs
    std::function<void()> pompe;                 // window events between requests
    // The search window's two criteria frames, marked when the window is shown.
    std::function<void()> marquerCriteres;
    QDate aujourdhui;  // invalid: the program's clock
    // The context the program uses: its fetcher, the sites file of the program folder,
    // the setting StrategieWeb and the search window's marks.
    static RechercheWebContexte programme();
};

// The search window's marks, installed by the window: the criteria the web CV search uses,
// framed while the window is open.
struct CrochetsRechercheWeb {
    std::function<void()> marquerCriteres;
    void seams(SeamList& l) const;
};
CrochetsRechercheWeb& crochetsRechercheWeb();

// Key texts of the web branches.
inline const QString PrefixeRacineCV = QStringLiteral("CVroot");
inline const QString PrefixeLanceurCV = QStringLiteral("CVdet");
inline const QString PrefixeRacineAO = QStringLiteral("AOroot");
inline const QString PrefixeLanceurAO = QStringLiteral("AOdet");
inline const QString LibelleSuite = QStringLiteral("Afficher la suite ...");
inline constexpr int ImageResultatWeb = 19;
inline constexpr int ImageSuiteWeb = 2;

// Searches CVs of the network of `cleRacine` and adds them under it. Returns the count label
// ("<nodes of the tree> CV"), or an empty text when the call ended without requesting
// anything (the label keeps its text).
QString RechercherCVWeb(TreeNodes& ListeCV, const QString& texte, const QString& lieux, const QString& cleRacine,
                        const RechercheWebContexte& ctx = RechercheWebContexte::programme());

// Searches job offers of the board of `cleRacine` and adds them under it.
void RechercherOffresWeb(TreeNodes& ListeAO, const QString& texte, const QString& lieu, const QString& cleRacine,
                         const RechercheWebContexte& ctx = RechercheWebContexte::programme());

// --- The pieces of the searches (pure; exposed for tests and benchmarks) ---

// A value in form encoding: letters, digits and "-._~" as they are, a space as "+", every
// other byte of its UTF-8 form as %XX ("'" %27, "#" %23, "é" %C3%A9, "è" %C3%A8).
QString encoderValeurWeb(const QString& valeur);
// Start of the batch for a root holding `resultats` children: 1, 31, 61, ...
int debutLot(int resultats);
// The network or board number: the last character of the root key as a number, 0 when it
// is not a digit, 99 for an empty key.
int numeroRacineWeb(const QString& cleRacine);

QString adresseRechercheCV(const SitesWeb& sites, int reseau, bool secondaire, const QString& requete, int page);
QString adresseRechercheOffres(const SitesWeb& sites, int site, const QString& requete, const QString& lieu,
                               const QString& fragmentDate, int page);
// The month and year of the day five days before `aujourdhui`, "MM/yyyy".
QString fragmentDateOffres(const QDate& aujourdhui);

// What stays from one piece to the next of a parse (a piece that cannot give a value of its
// own keeps the one before).
struct EtatAnalyseWeb {
    QString adresse;
    QString legende;
    QString derniereLegende;  // CV search: the last caption accepted in the call
};

// Parses one engine answer, adding result nodes under `cleRacine`. Returns the found flag
// (a result passed every test).
bool analyserPageCV(const QString& page, TreeNodes& arbre, const QString& cleRacine, const SitesWeb& sites,
                    EtatAnalyseWeb& etat);
// Parses one board answer; returns the number of offer nodes added.
int analyserPageOffres(const QString& page, TreeNodes& arbre, const QString& cleRacine, const SitesWeb& sites,
                       EtatAnalyseWeb& etat);

}
