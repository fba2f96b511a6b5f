#pragma once
#include <QString>
#include <QStringList>

// The text side of the web CV view and of the web job-offer import, without network or
// window: what is read from a downloaded profile page (region, photo address, the CV part
// of the page), how its plain text is cleaned into a CV text the analysis can read, the
// pages the CV view shows for it, and how a job-offer page is reduced to the lines of the
// advertisement. Every input here comes from a page of the web: nothing read is trusted as
// markup, address or file name by these functions' callers without the checks noted.
namespace orv::cv_web {

// Positions in the descriptions below count from 1, as the recruiter's tools did.

// A short value read after `marqueur` in the raw page (the text after the first ">" of
// the 150 characters from the marker, cut before the next "<"), in the upper-case search
// form; or, for the marker "photo", the address of the profile's photo ("http…" found
// within 200 characters of a photo marker, else "http://" + "www…", else the site's base
// address `baseSite` + the relative "src=" address), ended before the next double quote.
// Empty when not found.
QString ExtraireChampPage(const QString& page, const QString& marqueur, const QString& baseSite = QString());

// The raw page cut down to its CV part for the CV networks whose pages the program knows,
// then every "summary" turned into a period heading.
QString ExtraireTextePage(const QString& page);

// The page text's first line as a name: "M " dropped, the first word in proper case and the
// rest in capitals, when that line has a first space at position 3 or later and the text
// has a line break; otherwise the text unchanged.
QString ReecrireLigneNom(const QString& texte);

// The plain text of a page read as a CV: `HtmlVersTexte` of the cut page, " | " and " - "
// made line breaks, then the name line.
QString TexteDepuisPage(const QString& page);

// The cleaned CV text: site noise removed, a first "," or " - " at position 11 to 24 made a
// line break, the terms of `termes` (the content of TermesWeb.txt, CR LF lines) removed,
// then the first line followed by the sections of more than 15 characters.
QString NettoyerTexteCVWeb(const QString& texte, const QString& termes);

// The entities that web pages leave in a CV text, replaced before the analysis reads it.
QString RemplacerEntitesCV(QString texte);

// The CV network's name in a page address: its second piece cut at "." ("www.site.fr/x"
// gives "site"); empty when the address has no ".".
QString OrigineDepuisAdresse(const QString& adresse);

// The address of a result key, as the page is fetched: every "cv/contact/" removed.
QString AdressePage(const QString& cle);

// Whether an address may be fetched or opened: http or https, with a host.
bool AdresseWebSure(const QString& adresse);

// Pages of the CV view. `cle` is the page address, `photo` the address of a local copy of
// the photo (a file: URL) or empty, `cvHtml` the CV rendered by FormaterCVHtml. Addresses
// are HTML-escaped; the pages run no script: "Consulter la page Internet" and "Consulter la
// page d origine" are plain links the view opens in the desktop browser.
QString PageCVWeb(const QString& cle, const QString& photo, const QString& cvHtml);
QString PageCVWebSimilaire(const QString& cle, const QString& photo, const QString& cvHtml, qint64 numSimilaire);

// The two loading texts of the view.
inline const QString PageChargement =
    QStringLiteral("<html><font face=arial color=grey>Chargement en cours...</font></html>");
inline const QString PageErreurChargement =
    QStringLiteral("<html><font face=arial color=grey>Erreur de chargement du CV</font></html>");

// The advertisement lines of a job-offer page's plain text (CR LF lines), empty when
// nothing was kept. `expiree` is set when the page says the offer is gone.
QString ExtraireTexteOffre(const QString& texte, bool* expiree = nullptr);

// Messages of the job-offer import.
inline const QString MessageOffreExpiree = QStringLiteral("Offre expirée");
inline const QString MessageLectureOffre = QStringLiteral("Problème de lecture de l'offre");

// The background colours (red + 256 green + 65536 blue) of the eleven steps that make an
// imported candidate's node flash from pink back to near white.
QList<int> CouleursSurbrillance();

}
