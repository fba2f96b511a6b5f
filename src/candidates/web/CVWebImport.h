#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "candidates/web/CVWebFetch.h"
#include "database/Database.h"

// The web CV module (ModCVWeb) without its window: a CV found by the web CV search is
// read from its page into the candidate card (nothing stored), then, when the user asks,
// imported as a candidate through the import assistant's analysis, with an Internet
// shortcut and the photo in the candidate's folder and its node flashing under
// "Brouillon"; a job offer found by the web job-offer search is read into a new vacancy
// card. The text rules live in CVWebTexte; the card window's side in
// ui/FicheCVWidgetWeb.cpp.
//
// Pages and pictures come through the program's one fetcher (TransfertInternet; tests put
// their own functions with `setChargeurs`): http and https only, sizes capped, certificates checked. Nothing read from a
// page reaches a statement except as a bound value, nor a path except as a safe base name.
namespace orv {

class FicheCV;
class TreeNodes;

namespace cv_web {
// The marker the card shows in `Utilisateur` for a web CV.
inline const QString MarqueurCVInternet = QStringLiteral("CV sur Internet");
// The tree group of imported web CVs and its look.
inline const QString CleBrouillon = QStringLiteral("Brouillon");
inline constexpr int ImageBrouillon = 6;
inline constexpr int CouleurBrouillon = 14514005;
inline constexpr int ImageCandidatImporte = 2;
// The local copy of the photo shown by the view, in the private temporary folder.
inline const QString FichierPhotoVue = QStringLiteral("photocvweb.jpg");
inline const QString FichierPageVue = QStringLiteral("Duranval.html");
// A photo smaller than this is not kept.
inline constexpr qint64 TaillePhotoMin = 3000;

// Whether the bytes are a picture the program can show.
bool estImage(const QByteArray& octets);

// What the tree's caption of a web result says of the person: "Prénom Nom - Titre - …".
struct IdentiteLegende {
    bool nom = false;  // Prenom and Nom were read
    QString prenom;
    QString nomFamille;
    bool titre = false;
    QString intitule;
};
IdentiteLegende lireLegende(const QString& legende);
}

class ModCVWeb {
public:
    static ModCVWeb& instance();

    // Module state: the CV text, page address and photo address of the last CV shown, and
    // the term list of TermesWeb.txt (read once).
    QString TexteCVWeb;
    QString AdressePageCV;
    QString AdressePhotoCV;
    QString ListeTermesWeb;
    // The CV network's base address for a photo given by a relative address.
    QString BaseSiteCV = BaseSiteCVParDefaut;
    static inline const QString BaseSiteCVParDefaut = QStringLiteral("https://www.doyoubuzz.com");

    // The fetchers of pages and of pictures (default: the program's one fetcher).
    void setChargeurs(RecupererPage page, RecupererOctets octets)
    {
        page_ = std::move(page);
        octets_ = std::move(octets);
    }
    // The base the import completes the new row in (default: the shared one, as the import
    // assistant writes to it).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    // A page as text, a picture as bytes; only web addresses are asked for.
    ReponseWeb chargerPage(const QString& adresse) const;
    ReponseWeb chargerImage(const QString& adresse) const;

    // Everything back to a freshly started program.
    void reset();

    // The cleaning, with the term list of TermesWeb.txt of the program folder.
    QString NettoyerTexteCVWeb(const QString& texte);

    // Reads the page of a result key into the module state and the card's region label.
    // False (the error in *erreur) when the page could not be read; the card and the
    // module state then keep what was set before the failure.
    bool LirePageCV(const QString& cle, FicheCV& fiche, QString* erreur = nullptr);
    // The photo of the last page read, copied into the private temporary folder when it
    // arrived whole and reads as a picture; the copy's path, or empty.
    QString CopiePhotoLocale();
    // The card's analyses of the CV text, its marker and emptied fields. The postcode,
    // birth date and sectors of the candidate shown before are emptied first: they are not
    // this person's.
    void RemplirCarteWeb(FicheCV& fiche);
    static void ViderChampsPrecedents(FicheCV& fiche);
    // A CV of the base with the card's name and first name and its postcode (or an empty
    // one, or any when the card has none): its number, 0 when none.
    static qint64 CandidatSimilaire(Database db, const QString& nom, const QString& prenom, const QString& cp);

    // Imports the CV last shown. The card's first name, name and title given. The new CV
    // number, or 0 when no candidate was created (nothing else is then written).
    // `arbre` receives the node; `pause` runs between the highlight's steps.
    qint64 ImporterCVWeb(const QString& prenom, const QString& nom, const QString& titre, TreeNodes* arbre,
                         const std::function<void()>& pause = {});

    // Reads a job-offer page and hands its advertisement text to the vacancy card.
    void ImporterOffreWeb(const QString& adresse);

private:
    RecupererPage page_;
    RecupererOctets octets_;
    std::function<Database()> base_;
};

inline ModCVWeb& modCVWeb() { return ModCVWeb::instance(); }

}
