/*
 * Turns downloaded profile and job-offer pages into plain text, and builds the HTML the CV view
 * shows. A profile page goes through TexteDepuisPage, which cuts it with ExtraireTextePage,
 * converts it and rewrites the name line; NettoyerTexteCVWeb then works on plain text, not markup.
 * ExtraireChampPage reads the raw page instead, since its markers sit inside tags. The functions
 * share no changing state. Most searches are case-sensitive, and a marker that is not found
 * usually leaves the text as it was.
 */
#include "candidates/web/CVWebTexte.h"

#include <QUrl>
#include <cmath>

#include "cvanalysis/SectionsCV.h"
#include "shared/HtmlText.h"
#include "shared/TextForms.h"

namespace orv::cv_web {

namespace {

// The photo markers of the CV networks' pages, tried in this order.
const QStringList& marqueursPhoto()
{
    static const QStringList m = {
        QStringLiteral("identity_avatar_img"),
        QStringLiteral("image\" src="),
        QStringLiteral("profile-picture"),
        QStringLiteral("<meta property=\"og:image\" content"),
        QStringLiteral("img id=\"photo_display\""),
        QStringLiteral("id=\"photo\""),
        QStringLiteral("itemprop=\"image\""),
        QStringLiteral("profilePicture"),
    };
    return m;
}

// The first of the markers found in the text: its index (from 0), or -1.
qsizetype premierTrouve(const QString& texte, std::initializer_list<const char*> marqueurs)
{
    // The order of the list decides, not the place in the page: a later marker counts only when
    // all those before it are absent.
    for (const char* m : marqueurs) {
        const qsizetype p = texte.indexOf(QLatin1String(m));
        if (p >= 0)
            return p;
    }
    return -1;
}

// An address or text placed between tags or inside an attribute of either quote.
QString echapperAttribut(const QString& texte)
{
    // toHtmlEscaped leaves the apostrophe alone, yet lienPage puts the address between
    // apostrophes. It is replaced last, so that the "&" of "&#39;" is not escaped again.
    return texte.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString lienPage(const QString& cle, const QString& libelle)
{
    // Only a web address becomes a link; anything else would be a local file or a script.
    if (!AdresseWebSure(cle))
        return QStringLiteral("<FONT SIZE=2 FACE=ARIAL COLOR=#808080>") + libelle + QStringLiteral("</FONT>");
    // Only the address is escaped; the label goes in as markup and must be a fixed text.
    return QStringLiteral("<A href='") + echapperAttribut(cle) + QStringLiteral("'><FONT SIZE=2 FACE=ARIAL COLOR=#808080>")
           + libelle + QStringLiteral("</FONT></A>");
}

QString balisePhoto(const QString& debut, const QString& photo)
{
    // The opening quote is added here, so `debut` has to end with "src=".
    return debut + u'"' + echapperAttribut(photo) + QStringLiteral("\">");
}

}

QString ExtraireChampPage(const QString& page, const QString& marqueur, const QString& baseSite)
{
    if (marqueur != QLatin1String("photo")) {
        const qsizetype p = page.indexOf(marqueur);
        // indexOf finds an empty marker at 0, which would return the top of the page; hence the
        // second test.
        if (p < 0 || marqueur.isEmpty())
            return QString();
        // With the marker "region", the piece `region">Lyon</span>` loses all up to ">" and then
        // all from "<", leaving "Lyon". Without a ">" in the 150 characters the marker itself
        // stays in the value.
        QString morceau = page.mid(p, 150);
        const qsizetype ferme = morceau.indexOf(u'>');
        if (ferme >= 0)
            morceau = morceau.mid(ferme + 1);
        const qsizetype ouvre = morceau.indexOf(u'<');
        if (ouvre >= 0)
            morceau.truncate(ouvre);
        return NormaliserMajuscules(morceau);
    }
    qsizetype p = -1;
    // The search stops at the first marker present; if no address follows it, the later markers
    // are not tried.
    for (const QString& m : marqueursPhoto()) {
        p = page.indexOf(m);
        if (p >= 0)
            break;
    }
    if (p < 0)
        return QString();
    const QString reste = page.mid(p);
    QString adresse;
    const qsizetype h = reste.indexOf(QLatin1String("http"));
    const qsizetype w = reste.indexOf(QLatin1String("www"));
    // "http" wins over "www" even when "www" stands nearer to the marker.
    if (h >= 0 && h < 200) {
        adresse = reste.mid(h);
    } else if (w >= 0 && w < 200) {
        adresse = QStringLiteral("http://") + reste.mid(w);
    } else {
        const qsizetype s = reste.indexOf(QLatin1String("src="));
        if (s < 0)
            return QString();
        // The 5 skips the four characters of "src=" and its opening quote, so `src="/p/1.jpg"`
        // gives `baseSite` followed by "/p/1.jpg".
        adresse = baseSite + reste.mid(s + 5);
    }
    const qsizetype q = adresse.indexOf(u'"');
    if (q >= 0)
        adresse.truncate(q);
    return adresse;
}

QString ExtraireTextePage(const QString& source)
{
    QString page = source;
    if (page.contains(QLatin1String("viadeo"))) {
        const qsizetype debut = premierTrouve(page, {"seeShort target_text", "studItemBlock ", "member-infos"});
        const qsizetype titre = page.indexOf(QLatin1String("</title>"));
        // "</title>" has 8 characters, and the 1 comes from counting positions from 1: the tag is
        // kept with one character after it. The same sum is used in the cuts below.
        if (debut >= 0 && titre >= 0)
            page = page.left(titre + 1 + 8) + QStringLiteral("<br>Expérience professionnelle<br>") + page.mid(debut);
        // Searched only after the cut above, because that cut moves every position behind the
        // title.
        const qsizetype panneau = page.indexOf(QLatin1String("line actionPanel"));
        const qsizetype finAnnees = page.indexOf(QLatin1String("endYearHidetrue"));
        if (panneau >= 0 && finAnnees >= 0)
            page = page.left(panneau + 1 + 8) + page.mid(finAnnees);
        const qsizetype fin = premierTrouve(page, {"readMoreTimeLineContaints", "boxHeader", "Viadeo Skills"});
        if (fin >= 0)
            page.truncate(fin + 1);
        page.remove(QStringLiteral("Aujourd'hui"));
    }
    if (page.contains(QLatin1String("linkedin"))) {
        const qsizetype fin = premierTrouve(page, {"profile-contact", "section view-full-profile"});
        if (fin >= 0)
            page.truncate(fin + 1);
    }
    if (page.contains(QLatin1String("beknown"))) {
        // The footer goes first, so the start markers are looked for only in what is left of the
        // page.
        const qsizetype pied = page.indexOf(QLatin1String("footerLinks"));
        if (pied >= 0)
            page.truncate(pied + 1);
        const qsizetype debut = premierTrouve(page, {"publicProfile clearfix", "profilePreviewSideBarWrapper"});
        const qsizetype cadre = page.indexOf(QLatin1String("pageWrap"));
        if (debut >= 0 && cadre >= 0)
            page = page.left(cadre + 1 + 8) + page.mid(debut);
    }
    // Applies to pages of any network. The word is often an attribute value, and the added ">" and
    // "<" put the heading outside the tag: `class="summary"` becomes `class=">Période :<"`.
    page.replace(QStringLiteral("summary"), QStringLiteral(">Période :<"));
    return page;
}

QString ReecrireLigneNom(const QString& texte)
{
    const qsizetype fin = texte.indexOf(kCrLf);
    if (fin < 0)
        return texte;
    QString ligne = texte.left(fin).trimmed();
    if (ligne.startsWith(QLatin1String("M ")))
        ligne = ligne.mid(2);
    const qsizetype espace = ligne.indexOf(u' ');
    // A single letter before the space is taken for an initial, not a first name: "J Dupont" has
    // its space at 1. The original text is returned, so a dropped "M " comes back too.
    if (espace < 2)
        return texte;
    const QString nouvelle = NomPropre(ligne.left(espace)) + u' ' + ligne.mid(espace + 1).toUpper();
    return nouvelle + texte.mid(fin);
}

QString TexteDepuisPage(const QString& page)
{
    QString t = HtmlVersTexte(ExtraireTextePage(page));
    // The separators become line breaks before the name line is rewritten; otherwise "jean dupont
    // - Lyon" would have the town put in capitals as part of the name.
    t.replace(QStringLiteral(" | "), kCrLf);
    t.replace(QStringLiteral(" - "), kCrLf);
    return ReecrireLigneNom(t);
}

QString NettoyerTexteCVWeb(const QString& source, const QString& termes)
{
    QString t = source;
    t.replace(QStringLiteral(" au format A4"), kCrLf);
    // Removed before the positions below are measured: "CV de " in front of a name would shift its
    // comma by six.
    for (const char* bruit : {"CV d'", "CV de ", "Confirmer", "Confirmée", "Avancé", "---"})
        t.remove(QString::fromUtf8(bruit));

    // A first "," or " - " close after the name ends the name line.
    const qsizetype virgule = t.indexOf(u',');
    // Only the first comma of the whole text is looked at. In "Jean Dupont, 35 ans" it stands at
    // 11, so the name gets a line of its own.
    if (virgule >= 10 && virgule <= 23)
        t = t.left(virgule) + kCrLf + t.mid(virgule + 1);
    const qsizetype tiret = t.indexOf(QLatin1String(" - "));
    // The position was found in `t`, so this cut relies on NomPropre keeping the length of the
    // text.
    if (tiret >= 10 && tiret <= 23)
        t = NomPropre(t).left(tiret) + kCrLf + t.mid(tiret + 3);

    for (const QString& ligne : termes.split(kCrLf)) {
        const QString terme = ligne.trimmed();
        // A blank line of the list removes nothing (it would otherwise take every line break).
        if (terme.isEmpty())
            continue;
        // The length is that of the untrimmed line. Over 15 characters the term goes wherever it
        // stands; from 6 to 15 only at the end of a line, together with the break, so "Imprimer"
        // stays in "Imprimer le CV"; shorter terms are ignored.
        if (ligne.size() > 15)
            t.remove(terme);
        else if (ligne.size() >= 6)
            t.remove(terme + kCrLf);
    }

    const QStringList parties = DecouperSections(t).split(u'|');
    const qsizetype fin = t.indexOf(kCrLf);
    // A text of one line keeps it whole as its first line.
    QString r = (fin < 0 ? t : t.left(fin)) + kCrLf;
    // At most the first seven pieces are kept, and one of 15 characters or fewer is left out.
    for (int i = 0; i <= 6 && i < parties.size(); ++i)
        if (parties[i].size() > 15)
            r += kCrLf + kCrLf + parties[i];
    return r;
}

QString RemplacerEntitesCV(QString t)
{
    // The replacements are case-sensitive, so each spelling of an entity needs a line of its own.
    t.replace(QStringLiteral("&#xe7;"), QStringLiteral("ç"));
    t.replace(QStringLiteral("&#xe9;"), QStringLiteral("é"));
    t.replace(QStringLiteral("&#XE9;"), QStringLiteral("E"));
    t.replace(QStringLiteral("&#x20;"), QStringLiteral(" "));
    t.replace(QStringLiteral("&#x00E9;"), QStringLiteral("é"));
    return t;
}

QString OrigineDepuisAdresse(const QString& adresse)
{
    const QStringList pieces = adresse.split(u'.');
    return pieces.size() >= 2 ? pieces[1] : QString();
}

QString AdressePage(const QString& cle)
{
    QString a = cle;
    a.remove(QStringLiteral("cv/contact/"));
    return a;
}

bool AdresseWebSure(const QString& adresse)
{
    // Strict mode refuses a malformed address instead of repairing it, and the host test refuses
    // one like "http:page", which has the scheme but names no server.
    const QUrl u(adresse, QUrl::StrictMode);
    const QString schema = u.scheme().toLower();
    return u.isValid() && (schema == QLatin1String("http") || schema == QLatin1String("https")) && !u.host().isEmpty();
}

QString PageCVWeb(const QString& cle, const QString& photo, const QString& cvHtml)
{
    QString p = QStringLiteral("<html><body oncontextmenu=\"return false\"><font face=arial size=2>");
    p += QStringLiteral("<TABLE WIDTH=100% BORDER=1 BORDERCOLOR=#808080 CELLPADDING=4 CELLSPACING=0><TR><TD BGCOLOR=#E0E0E0>"
                        "<A href='#CV'><FONT SIZE=2 FACE=ARIAL COLOR=#808080>Importer ce CV dans la base de données locale"
                        "</FONT></A> | ");
    p += lienPage(cle, QStringLiteral("Consulter la page Internet"));
    p += kCrLf + QStringLiteral("</TD></TR></TABLE><BR>");
    if (!photo.isEmpty())
        p += kCrLf + balisePhoto(QStringLiteral("<img border=2 style=\"border-color:#C0C0C0\" align=right width=100 src="), photo);
    // Inserted unescaped, so the caller must pass finished markup.
    p += cvHtml;
    p += QStringLiteral("</font></body></html>");
    return p;
}

QString PageCVWebSimilaire(const QString& cle, const QString& photo, const QString& cvHtml, qint64 numSimilaire)
{
    QString p = QStringLiteral("<html><font face=arial size=2>");
    p += QStringLiteral("<TABLE WIDTH=100% BORDER=1 BORDERCOLOR=#20CC20 CELLPADDING=4 CELLSPACING=0><TR><TD BGCOLOR=#E0FFE0>"
                        "<A href='#CV'><FONT SIZE=2 FACE=ARIAL COLOR=#808080>Importer dans la base de données locale</FONT></A> | ");
    p += lienPage(cle, QStringLiteral("Consulter la page d origine"));
    // The number travels in the link itself: 42 gives "#CE42".
    p += QStringLiteral(" | <A href='#CE") + QString::number(numSimilaire)
         + QStringLiteral("'><FONT SIZE=2 FACE=ARIAL COLOR=#20CC20><b>Un CV similaire dans votre base</FONT></b></A>"
                          "</TD></TR></TABLE><BR>");
    if (!photo.isEmpty())
        p += kCrLf + balisePhoto(QStringLiteral("<img border=2 style=\"border-color:#C0C0C0\" align=right src="), photo);
    p += cvHtml;
    p += QStringLiteral("</font></html>");
    return p;
}

QString ExtraireTexteOffre(const QString& source, bool* expiree)
{
    // Reset first, so that an empty result with false means no line was kept, and with true that
    // one of the phrases below was found.
    if (expiree)
        *expiree = false;
    for (const char* fin : {"Cette page n'existe plus", "Vous utilisez Internet Explorer 6", "Cette annonce est désactivée",
                            "n'est plus disponible", "Offre inconnue"}) {
        if (source.contains(QString::fromUtf8(fin))) {
            if (expiree)
                *expiree = true;
            return QString();
        }
    }
    QString t = source;
    t.replace(QStringLiteral(" | "), kCrLf);
    // Done before the spaces are collapsed, so that no-break spaces count in the runs.
    t.replace(QChar(160), u' ');
    // Each pass halves a run of spaces, so five passes bring up to 32 down to one.
    for (int i = 0; i < 5; ++i)
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    t.replace(QStringLiteral(" :") + kCrLf, QStringLiteral(" : "));
    // A line starting with a plain lower-case letter continues the one before. It is joined now
    // because the filter below judges each line alone, by its length and words.
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t.replace(kCrLf + QChar(c), QString(QChar(c)));
    const QString etiquettes = QStringLiteral(
        "Région Secteur Expérience Contact poste Profil travail Contrat Rémunération Début Entreprise Salaire réf. d'études "
        "Localisation");
    // "Salaire", a break, then "30000" becomes "Salaire : 30000", which the colon test below
    // keeps. The replacement after this loop does the same across one blank line: "Contrat : CDI".
    for (const QString& mot : etiquettes.split(u' '))
        t.replace(mot + kCrLf, mot + QStringLiteral(" : "));
    t.replace(QStringLiteral(" : ") + kCrLf, QStringLiteral(" : "));

    QString r;
    for (const QString& ligne : t.split(kCrLf)) {
        bool ecartee = false;
        for (const char* mot : {"offre", "connect", "compte", "veuillez", "enregistrer", "fermer", "Zoom"})
            if (ligne.contains(QLatin1String(mot))) {
                // One of these words drops the line even if it holds a label or a contract type.
                ecartee = true;
                break;
            }
        if (ecartee)
            continue;
        // The first case that fits wins: "- Lieu : Paris" is set apart as a label line, not
        // indented as a list item.
        if (ligne.contains(u':'))
            r += kCrLf + ligne + kCrLf;
        else if (ligne.contains(QLatin1String("H/F"), Qt::CaseInsensitive))
            r += kCrLf + ligne.toUpper() + kCrLf;
        else if (ligne.startsWith(u'-'))
            r += QStringLiteral("      ") + ligne + kCrLf;
        else if (!ligne.contains(u'\\') && !ligne.contains(u';')
                 && (ligne.size() > 50 || ligne.contains(QLatin1String("CDD")) || ligne.contains(QLatin1String("CDI"))))
            r += ligne + kCrLf;
    }
    return r;
}

QList<int> CouleursSurbrillance()
{
    QList<int> c;
    for (int i = 5; i <= 255; i += 25) {
        // Halves go to the even neighbour, as the rounding of the original screens did.
        const int vert = static_cast<int>(std::nearbyint(i / 2.0 + 125));
        // The first step, i = 5, has green 128 and gives 360703; the last, i = 255, has green 252
        // and gives 16776447.
        c << (255 + 256 * vert + 65536 * i);
    }
    return c;
}

}
