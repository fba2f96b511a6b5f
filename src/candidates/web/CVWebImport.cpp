/*
 * Turns a CV web page into a filled candidate card, then into a stored candidate, and passes
 * job-offer text to a hook. LirePageCV leaves the page address, photo address and cleaned text in
 * members that the photo copy, the card filling and the import read afterwards, so it has to run
 * first. Pages and pictures come through page_ and octets_ when these are set, otherwise through
 * the program's fetcher, and in both cases after the same address check.
 */
#include "candidates/web/CVWebImport.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "candidates/intake/AssistImport.h"
#include "candidates/web/CVWebTexte.h"
#include "candidates/card/DrapeauxCV.h"
#include "candidates/card/FicheCV.h"
#include "candidates/card/OutilsCV.h"
#include "cvanalysis/TermesCV.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "documents/NiveauEtudes.h"
#include "documents/Pays.h"
#include "documents/SecteursReferentiel.h"
#include "platform/Paths.h"
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/TreeNodes.h"
#include "shared/VacancyCardHook.h"

namespace orv {

namespace cv_web {

// The picture is decoded in full instead of trusting a file name or content type, so an HTML error
// page served in place of a photo is rejected.
bool estImage(const QByteArray& octets)
{
    if (octets.isEmpty())
        return false;
    QBuffer b;
    b.setData(octets);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    const QImage i = r.read();
    return !i.isNull();
}

// Splits a caption into first name, surname and title. "anne martin - Comptable - Lyon" gives the
// first name as NomPropre writes it, the surname "MARTIN" and the title "Comptable"; what follows
// the second " - " is dropped. The flags nom and titre tell the caller which parts were found.
IdentiteLegende lireLegende(const QString& legende)
{
    IdentiteLegende r;
    if (legende.size() <= 5)
        return r;
    const QStringList parties = legende.split(QStringLiteral(" - "));
    const QStringList mots = parties[0].split(u' ', Qt::SkipEmptyParts);
    // With fewer than two words before the first " - ", nothing is returned, not even a title that
    // follows.
    if (mots.size() < 2)
        return r;
    r.nom = true;
    r.prenom = NomPropre(mots[0]);
    r.nomFamille = mots[1].toUpper();
    if (parties.size() > 1) {
        r.titre = true;
        r.intitule = parties[1];
    }
    return r;
}

}

using namespace cv_web;

namespace {

int valeurEntiere(const QString& t)
{
    return static_cast<int>(outils_cv::numero(t));
}

}

ModCVWeb& ModCVWeb::instance()
{
    static ModCVWeb m;
    return m;
}

// Besides the page data, this drops the replacement fetchers and base opener, so later calls use
// the program's own again. Emptying the term list makes the next cleaning read its file again.
void ModCVWeb::reset()
{
    TexteCVWeb.clear();
    AdressePageCV.clear();
    AdressePhotoCV.clear();
    ListeTermesWeb.clear();
    BaseSiteCV = BaseSiteCVParDefaut;
    page_ = {};
    octets_ = {};
    base_ = {};
}

namespace {

ReponseWeb refus(const QString& erreur)
{
    ReponseWeb r;
    r.message = erreur;
    return r;
}

}

// The address test stands before the choice of fetcher, so a replacement set in page_ is bound by
// it too.
ReponseWeb ModCVWeb::chargerPage(const QString& adresse) const
{
    // Only web addresses are fetched: a page cannot make the program read a local file.
    if (!AdresseWebSure(adresse))
        return refus(QStringLiteral("Adresse refusée"));
    return page_ ? page_(adresse) : TransfertInternet::programme().openUrl(adresse);
}

ReponseWeb ModCVWeb::chargerImage(const QString& adresse) const
{
    if (!AdresseWebSure(adresse))
        return refus(QStringLiteral("Adresse refusée"));
    return octets_ ? octets_(adresse, TailleMaxOctets) : TransfertInternet::programme().openUrlOctets(adresse);
}

QString ModCVWeb::NettoyerTexteCVWeb(const QString& texte)
{
    // The terms are loaded at the first cleaning and kept. While the list is empty, because the
    // file is absent or has nothing in it, each call looks for the file again.
    if (ListeTermesWeb.isEmpty()) {
        const QString f = QDir(platform::programFolder()).filePath(QStringLiteral("TermesWeb.txt"));
        if (QFileInfo::exists(f))
            ListeTermesWeb = LireFichier(f);
    }
    return cv_web::NettoyerTexteCVWeb(texte, ListeTermesWeb);
}

// Returns false with the reason in erreur, when given, if the page cannot be fetched; the card is
// then untouched. On success only the place line of the card is written here, the rest being left
// to RemplirCarteWeb.
bool ModCVWeb::LirePageCV(const QString& cle, FicheCV& fiche, QString* erreur)
{
    AdressePageCV = AdressePage(cle);
    const ReponseWeb r = chargerPage(AdressePageCV);
    if (!r.ok) {
        if (erreur)
            *erreur = r.message;
        return false;
    }
    // A replacement fetcher may supply bytes alone; they are then decoded here.
    const QString page = r.texte.isEmpty() ? texteDePage(r.octets) : r.texte;
    QString region = ExtraireChampPage(page, QStringLiteral("region"));
    AdressePhotoCV = ExtraireChampPage(page, QStringLiteral("photo"), BaseSiteCV);
    // The card shows the region code, a space and its label; a page without a region falls back to
    // its locality.
    if (!region.isEmpty())
        region = region + u' ' + LibelleRegion(region, QString());
    else
        region = ExtraireChampPage(page, QStringLiteral("locality"));
    fiche.Identite[2] = region;
    TexteCVWeb = NettoyerTexteCVWeb(TexteDepuisPage(page));
    return true;
}

// Returns the path of the temporary picture, or an empty string when there is no photo, the fetch
// fails, the bytes are not a picture or the file cannot be written. The earlier copy is deleted
// first, so a failure cannot leave the previous candidate's face on view.
QString ModCVWeb::CopiePhotoLocale()
{
    const QString chemin = platform::privateTempFolder() + u'/' + FichierPhotoVue;
    QFile::remove(chemin);
    if (AdressePhotoCV.isEmpty())
        return QString();
    QString adresse = AdressePhotoCV;
    // Undoes the HTML escaping of the address: "?a=1&amp;b=2" becomes "?a=1&b=2". Only this local
    // copy changes.
    adresse.remove(QStringLiteral("amp;"));
    const ReponseWeb r = chargerImage(adresse);
    if (!r.ok || !estImage(r.octets))
        return QString();
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(r.octets) != r.octets.size()) {
        f.close();
        QFile::remove(chemin);
        return QString();
    }
    return chemin;
}

// Call this before RemplirCarteWeb, which reads DateNaissance and the two percentages back from
// the card and writes the sectors only when the analysis gives them. Values left from the card
// shown before would otherwise count for the new one.
void ModCVWeb::ViderChampsPrecedents(FicheCV& fiche)
{
    for (const char* c : {"CP", "DateNaissance", "Secteur1", "Secteur2", "Pourcent1", "Pourcent2"})
        fiche.setChamp(QString::fromLatin1(c), QString());
    fiche.LibSecteur[0].clear();
    fiche.LibSecteur[1].clear();
    fiche.BarreSecteur[0] = fiche.BarreSecteur[1] = 0;
}

void ModCVWeb::RemplirCarteWeb(FicheCV& fiche)
{
    fiche.setChamp(QStringLiteral("ContenuCV"), TexteCVWeb);
    fiche.LibDiplome[0] = ExtraireDiplome(TexteCVWeb);
    fiche.setChamp(QStringLiteral("NiveauBac"), QString::number(NiveauEtudes(TexteCVWeb)));
    const QStringList secteurs = CalculSecteursReferentiel(TexteCVWeb).split(u';');
    // The analysis gives both labels first, then both percentages: "Informatique;Commerce;60;40"
    // puts 60 with the first and 40 with the second, and the bars below become 1200 and 800. With
    // fewer than four parts the card keeps its sector fields.
    if (secteurs.size() >= 4) {
        fiche.LibSecteur[0] = secteurs[0];
        fiche.setChamp(QStringLiteral("Pourcent1"), secteurs[2]);
        fiche.LibSecteur[1] = secteurs[1];
        fiche.setChamp(QStringLiteral("Pourcent2"), secteurs[3]);
    }
    fiche.BarreSecteur[0] = valeurEntiere(fiche.champ(QStringLiteral("Pourcent1"))) * 20;
    fiche.BarreSecteur[1] = valeurEntiere(fiche.champ(QStringLiteral("Pourcent2"))) * 20;
    const int niveau = valeurEntiere(fiche.champ(QStringLiteral("NiveauBac")));
    // A higher level moves the marker up and widens the frame: level 3 gives a top of 2705 and a
    // width of 315, level 5 a top of 2265 and a width of 525.
    fiche.Image6Top = (5 - niveau) * 220 + 2265;
    fiche.CadreEtude = niveau * 105;
    int age = 20;
    const QString naissance = fiche.champ(QStringLiteral("DateNaissance"));
    if (EstDate(naissance)) {
        // Only the first ten characters are parsed, so a time after the date does no harm. A date
        // in another layout fails isValid and leaves the age at 20.
        const QDate d = QDate::fromString(naissance.left(10), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            age = ageRevolu(d, Clock::today());
    }
    // Keeps the experience bar from going negative. Age 35 gives (35 - 20) * 90 = 1350, while an
    // unknown or younger age gives 0.
    if (age < 20)
        age = 20;
    fiche.CadreExp = (age - 20) * 90;
    const QList<PlaceDrapeau> places = AfficherDrapeaux(TexteCVWeb, TexteCVWeb);
    // All four places are written, and the unused ones emptied, so no flag of the previous card
    // remains.
    for (int i = 0; i < 4; ++i) {
        fiche.Drapeau[i] = i < places.size() ? places[i].image : QString();
        fiche.LibLangue[i] = i < places.size() ? places[i].legende : QString();
    }
    for (bool& b : fiche.Bouton)
        b = false;
    fiche.setChamp(QStringLiteral("Num"), QStringLiteral("-1"));
    for (const char* c : {"Free1", "Free2", "Free3", "Free4", "DateIntegration", "StatutJuridique", "Disponibilite"})
        fiche.setChamp(QString::fromLatin1(c), QString());
    fiche.setChamp(QStringLiteral("Utilisateur"), MarqueurCVInternet);
    // Has to follow the loop above, which empties Disponibilite.
    if (TexteCVWeb.contains(QLatin1String("en recherche active"), Qt::CaseInsensitive))
        fiche.setChamp(QStringLiteral("Disponibilite"), QStringLiteral("Immédiate"));
}

// Gives the lowest Num with this exact name and first name, or 0 when there is none, no base or a
// failed query. When a postcode is given, records with an empty one match as well: "69003" accepts
// '69003' and '' but not '75001'.
qint64 ModCVWeb::CandidatSimilaire(Database db, const QString& nom, const QString& prenom, const QString& cp)
{
    if (db.isNull())
        return 0;
    Recordset rs = cp.isEmpty()
                       ? db.openRecordset(QStringLiteral("Select Num from CV where Nom = ? and Prenom = ? order by Num"),
                                          {nom, prenom})
                       : db.openRecordset(
                             QStringLiteral("Select Num from CV where Nom = ? and Prenom = ? and (CP = ? or CP = '') order by Num"),
                             {nom, prenom, cp});
    if (!rs.isOpen() || rs.Eof())
        return 0;
    return rs.value(QStringLiteral("Num")).toLongLong();
}

// Creates the candidate from TexteCVWeb, then adds the tree entry, the shortcut and photo in the
// candidate's folder, and the origin. Returns the new number, or 0 when no candidate was created.
// Failures after the creation do not change the result, since the record already exists.
qint64 ModCVWeb::ImporterCVWeb(const QString& prenom, const QString& nom, const QString& titre, TreeNodes* arbre,
                               const std::function<void()>& pause)
{
    // The shortcut's name comes from the page through the card: one safe base name.
    const QString nomRaccourci = safeBaseName(prenom + u'-' + nom + QStringLiteral(".url"));
    AssistImport& assistant = assistImport();
    // Entities are replaced before the analysis so that it reads real characters; the member
    // itself keeps the replaced text.
    TexteCVWeb = RemplacerEntitesCV(TexteCVWeb);
    ProvenanceCV provenance;
    provenance.rattrapage = true;
    const CandidatAnalyse candidat = publierAnalyse(assistant.AnalyseCV(TexteCVWeb, provenance));
    const QString statut = candidat.message;
    // An update of a known candidate or an ignored text adds nothing of the web page.
    if (!statut.startsWith(statut::Cree))
        return 0;
    const qint64 num = candidat.num;
    if (num <= 0)
        return 0;

    // The number makes the node key: candidate 412 becomes "s412". The same key finds the node
    // again for the highlight at the end.
    const QString cle = QStringLiteral("s") + QString::number(num);
    if (arbre) {
        // The branch is styled only when this call has added it; the candidate's node is tried in
        // either case.
        if (arbre->add(QString(), CleBrouillon, CleBrouillon)) {
            arbre->setExpanded(CleBrouillon, true);
            arbre->setImage(CleBrouillon, ImageBrouillon);
            arbre->setForeColor(CleBrouillon, CouleurBrouillon);
        }
        if (arbre->add(CleBrouillon, cle, nom + u' ' + prenom + QStringLiteral(" - ") + AbregerIntitule(titre, 0))) {
            arbre->setImage(cle, ImageCandidatImporte);
            arbre->setBold(cle, true);
        }
    }

    Database db = base_ ? base_() : OuvrirBase();
    qint64 numSoc = 0;
    if (!db.isNull())
        numSoc = db.scalar(QStringLiteral("Select NumSoc from CV where Num = ?"), {num}).toLongLong();
    // Without a positive company number there is no folder, so neither shortcut nor photo is
    // written, but the origin and the highlight still follow.
    const QString dossier = numSoc > 0 ? outils_cv::creerDossierCandidat(static_cast<qint32>(numSoc)) : QString();
    if (!dossier.isEmpty()) {
        // No line break of the address may add a line to the shortcut.
        QString adresse = AdressePageCV;
        adresse.remove(u'\r');
        adresse.remove(u'\n');
        EcrireFichier(QDir(dossier).filePath(nomRaccourci), QStringLiteral("[InternetShortcut]") + kCrLf
                                                               + QStringLiteral("URL=") + adresse,
                      0);
        if (!AdressePhotoCV.isEmpty()) {
            // Changes the member itself, unlike CopiePhotoLocale, which works on a copy.
            AdressePhotoCV.remove(QStringLiteral("amp;"));
            const ReponseWeb r = chargerImage(AdressePhotoCV);
            const QString photo = QDir(dossier).filePath(QStringLiteral("image1.jpg"));
            // Only a whole picture of a useful size is kept.
            if (r.ok && r.octets.size() >= TaillePhotoMin && estImage(r.octets)) {
                QFile f(photo);
                // A partly written photo is deleted and the import goes on without it.
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(r.octets) != r.octets.size()) {
                    f.close();
                    QFile::remove(photo);
                }
            }
        }
    }
    const QString origine = OrigineDepuisAdresse(AdressePageCV);
    // An address without a dot, such as an empty one, leaves the stored origin as it is.
    if (!db.isNull() && AdressePageCV.contains(u'.'))
        db.execute(QStringLiteral("Update CV set OrigineCV = ? where Num = ?"), {origine, num});

    if (arbre && arbre->contains(cle)) {
        // Runs the node through the highlight colours, calling pause after each so the caller can
        // make the change visible; the last colour of the list stays.
        for (const int couleur : CouleursSurbrillance()) {
            arbre->setBackColor(cle, couleur);
            if (pause)
                pause();
        }
    }
    return num;
}

// Reads an offer page and hands its text and address to the hook. A failed read and an expired
// offer each show their own message and stop there.
void ModCVWeb::ImporterOffreWeb(const QString& adresse)
{
    TransfertInternet::programme().cancel();
    const ReponseWeb r = chargerPage(adresse);
    if (!r.ok) {
        AfficherMessage(MessageLectureOffre, 0);
        return;
    }
    bool expiree = false;
    const QString texte = ExtraireTexteOffre(HtmlVersTexte(r.texte.isEmpty() ? texteDePage(r.octets) : r.texte), &expiree);
    if (expiree) {
        AfficherMessage(MessageOffreExpiree, 0);
        return;
    }
    // A page in which no offer text is found ends quietly, without a message or a call to the
    // hook.
    if (texte.isEmpty())
        return;
    if (crochetOffreWeb())
        crochetOffreWeb()(texte, adresse);
}

}
