/*
 * Builds search addresses for a CV network or a job board, fetches a batch of result pages and
 * turns their links into tree nodes. Each search takes its site number from the root key and its
 * first result from the children already under that root, then loops: address, fetch, parse. The
 * parsers cut a page at its addresses, keep pieces with a site marker near the start and clean a
 * caption for the node. One EtatAnalyseWeb lives through a whole batch, so a piece without its own
 * address or caption reuses the one before.
 */
#include "candidates/web/CVWebRecherche.h"

#include <QUrl>

#include "shared/Clock.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"

namespace orv {

CrochetsRechercheWeb& crochetsRechercheWeb()
{
    // Built on first use, so the registration below can run during static initialisation whatever
    // the order of the other globals.
    static CrochetsRechercheWeb c;
    return c;
}

void CrochetsRechercheWeb::seams(SeamList& l) const { l.add("marquerCriteres", marquerCriteres); }

namespace {
const bool seamsRechercheWeb = registerSeams("crochetsRechercheWeb", [](SeamList& l) { crochetsRechercheWeb().seams(l); });
}

// Leaves recuperer, pompe and aujourdhui unset: the searches then use the program's fetcher, pump
// no events and take the program's clock. As the searches' default argument it is built again at
// each call, so the sites and the strategy setting are looked up each time.
RechercheWebContexte RechercheWebContexte::programme()
{
    RechercheWebContexte c;
    c.sites = chargerSitesWeb();
    c.strategieWeb = state().setting(keys::StrategieWeb);
    // The hook is looked up when the mark is asked for, not when the context is built; with none
    // installed nothing happens.
    c.marquerCriteres = [] {
        if (crochetsRechercheWeb().marquerCriteres)
            crochetsRechercheWeb().marquerCriteres();
    };
    return c;
}

QString encoderValeurWeb(const QString& valeur)
{
    // Spaces are left out of the percent encoding, then turned into "+". A "+" in the value is
    // already %2B by then, so the two cannot be confused: "C++ Lyon" gives "C%2B%2B+Lyon".
    return QString::fromLatin1(QUrl::toPercentEncoding(valeur, " ")).replace(QLatin1Char(' '), QLatin1Char('+'));
}

int debutLot(int resultats)
{
    // The integer division comes first, so the start moves only at each 25 children: 24 give 1, 25
    // give 31, 50 give 61.
    return (resultats / 25) * 30 + 1;
}

int numeroRacineWeb(const QString& cleRacine)
{
    if (cleRacine.isEmpty())
        return 99;
    const QChar c = cleRacine.back();
    return c.isDigit() ? c.digitValue() : 0;
}

QString adresseRechercheCV(const SitesWeb& sites, int reseau, bool secondaire, const QString& requete, int page)
{
    const QMap<int, QString>& restrictions = secondaire ? sites.restrictionCVSecondaire : sites.restrictionCVStandard;
    // The range test holds even when the sites file defines other digits. An empty address tells
    // the caller to request nothing, which also covers the 0 and 99 of a root key without a
    // number.
    if (reseau < 2 || reseau > 5 || !restrictions.contains(reseau))
        return {};
    const QString restriction = restrictions.value(reseau);
    if (secondaire)
        return sites.moteurSecondaire + requete + QStringLiteral("+site%3A") + restriction
               + QStringLiteral("&elements_per_page=10&start_index=") + QString::number(page);
    return sites.moteurStandard + requete + QStringLiteral("+site%3A") + restriction + QStringLiteral("&first=")
           + QString::number(page);
}

QString adresseRechercheOffres(const SitesWeb& sites, int site, const QString& requete, const QString& lieu,
                               const QString& fragmentDate, int page)
{
    // Site 6 has its own search, with a separate place parameter and no site restriction; it is
    // handled before the range and map tests because the default map has no entry 6.
    if (site == 6) {
        QString a = sites.rechercheInDeed + requete;
        if (!lieu.isEmpty())
            a += QStringLiteral("&l=") + lieu;
        return a + QStringLiteral("&start=") + QString::number(page);
    }
    if (site < 1 || site > 9 || !sites.restrictionAO.contains(site))
        return {};
    QString a = sites.moteurStandard + requete;
    // Only board 1 gets the month and year as an extra search word; the "/" is encoded, so
    // "02/2024" becomes "02%2F2024".
    if (site == 1)
        a += QStringLiteral("%20") + encoderValeurWeb(fragmentDate);
    // The page number follows the restriction directly, so each restriction text must end with its
    // own page parameter, such as "&first=".
    return a + QStringLiteral("+site%3A") + sites.restrictionAO.value(site) + QString::number(page);
}

QString fragmentDateOffres(const QDate& aujourdhui)
{
    // The last seven characters of "dd/MM/yyyy" are "MM/yyyy". On 3 March the day taken falls in
    // February, so the fragment starts with "02".
    return aujourdhui.addDays(-5).toString(QStringLiteral("dd/MM/yyyy")).right(7);
}

namespace {

// The pieces of a page cut at each address start, with the scheme each one followed.
struct Morceau {
    QString texte;
    QString schema;  // "http" or "https"
};

// A page with n addresses gives n + 1 pieces. The first is the text before any address and has an
// empty scheme; each other one starts just after its "://". Without aussiHttps, https addresses
// stay inside the pieces as plain text.
QList<Morceau> decouper(const QString& page, bool aussiHttps)
{
    QList<Morceau> out;
    int debut = 0;
    QString schema;
    int pos = 0;
    while (true) {
        int h = page.indexOf(QLatin1String("http://"), pos);
        int hs = aussiHttps ? page.indexOf(QLatin1String("https://"), pos) : -1;
        int suivant = -1;
        int longueur = 0;
        QString s;
        // The nearer of the two schemes makes the cut, so pieces stay in page order.
        if (h >= 0 && (hs < 0 || h < hs)) {
            suivant = h;
            longueur = 7;
            s = QStringLiteral("http");
        } else if (hs >= 0) {
            suivant = hs;
            longueur = 8;
            s = QStringLiteral("https");
        }
        if (suivant < 0) {
            out.append({page.mid(debut), schema});
            return out;
        }
        out.append({page.mid(debut, suivant - debut), schema});
        debut = suivant + longueur;
        pos = debut;
        schema = s;
    }
}

// Sum of the 1-based positions of the markers' first occurrences (0 for a missing one).
int sommePositions(const QString& morceau, const QStringList& marqueurs)
{
    // The callers accept sums from 1 to 19. ".viadeo" in "fr.viadeo.com/..." is at position 3 and
    // passes; a marker far into the piece, or a second one that pushes the sum over 19, rejects
    // it.
    int somme = 0;
    for (const QString& m : marqueurs)
        somme += morceau.indexOf(m) + 1;
    return somme;
}

// The text between the first ">" and the first "<"; false when the piece has no such text
// (the "<" before the ">", or either missing), so the value before stays.
bool texteEntreChevrons(const QString& morceau, QString& valeur)
{
    const int a = morceau.indexOf(QLatin1Char('>')) + 1;  // 1-based, 0 when missing
    const int b = morceau.indexOf(QLatin1Char('<')) + 1;
    // For `x">Ana</a>` a is 3 and b is 7, so 3 characters are read from index 3: "Ana". An empty
    // pair "><" gives length 0 and does replace the value with an empty text.
    const int longueur = b - a - 1;
    if (longueur < 0)
        return false;
    valeur = morceau.mid(a, longueur);
    return true;
}

// The value of the first title= attribute (7 characters after "title=" up to the next
// double quote); false when no quote closes it.
bool texteTitre(const QString& morceau, QString& valeur)
{
    const int t = morceau.indexOf(QLatin1String("title="));
    const int debut = t + 7;  // after `title="`; from the 7th character when missing
    if (debut > morceau.size())
        return false;
    const int fin = morceau.indexOf(QLatin1Char('"'), debut);
    if (fin < 0)
        return false;
    valeur = morceau.mid(debut, fin - debut);
    return true;
}

QString legendeDepuisAdresse(const QString& adresse)
{
    const int slash = adresse.indexOf(QLatin1Char('/'));
    // Without a slash the whole address is used, since -1 + 1 is 0. The words removed next are
    // matched with their case, so they must be looked for after the case functions have run.
    QString l = NomPropre(NormaliserMajuscules(adresse.mid(slash + 1)).replace(QLatin1Char('/'), QLatin1Char(' ')));
    for (const char* mot : {"Pub ", "Dir ", "Profile ", "Fr "})
        l.remove(QLatin1String(mot));
    return l;
}

}

bool analyserPageCV(const QString& page, TreeNodes& arbre, const QString& cleRacine, const SitesWeb& sites,
                    EtatAnalyseWeb& etat)
{
    // Entities are decoded before the tags are removed and the page is cut, so tags and addresses
    // written with entities are seen too.
    QString t = DecoderEntites(page);
    t.remove(QLatin1String("<strong>"));
    t.remove(QLatin1String("</strong>"));
    t.remove(QLatin1String("au format A4"));
    bool trouve = false;
    // Addresses keep their own scheme: an https result is read over https.
    const QList<Morceau> morceaux = decouper(t, true);
    // The first three pieces are never results: the text before the first address and the first
    // two addresses.
    for (int i = 3; i < morceaux.size(); ++i) {
        const QString& m = morceaux[i].texte;
        const int somme = sommePositions(m, sites.marqueursCV);
        if (somme < 1 || somme > 19)
            continue;
        if (m.contains(QLatin1String("groups")) || m.contains(QLatin1String("jobs"))
            || m.contains(QLatin1String("company")) || m.contains(QLatin1String("img src")))
            continue;
        // The address ends at the quote that closes its attribute. Without a quote the address of
        // an earlier piece stays in etat.
        const int guillemet = m.indexOf(QLatin1Char('"'));
        if (guillemet >= 0)
            etat.adresse = morceaux[i].schema + QStringLiteral("://") + m.left(guillemet);
        if (m.contains(QLatin1String("title=")))
            texteTitre(m, etat.legende);
        else
            texteEntreChevrons(m, etat.legende);
        // The cleaning works on a copy, so etat keeps the raw caption for a later piece that has
        // none.
        QString legende = etat.legende;
        legende.replace(QLatin1String(" | "), QLatin1String(" - "));
        legende.remove(QLatin1String("CV de "));
        legende.remove(QLatin1String("CV d'"));
        legende.remove(QLatin1String("CV -"));
        legende.replace(QLatin1String(", "), QLatin1String(" - "));
        legende.replace(QLatin1String("- -"), QLatin1String("-"));
        const QString& adresse = etat.adresse;
        if (legende.contains(QLatin1String(".com")) || legende.contains(QLatin1String("page "))
            || adresse.contains(QLatin1String("Companies")) || adresse.contains(QLatin1String("monster"))
            || adresse.contains(QLatin1String("/add")))
            continue;
        // Keeps the caption up to its first dash and the space after it, then appends the list
        // item's text: "Nom - Titre - LinkedIn" with "<li>Lyon" becomes "Nom - Lyon". The appended
        // text runs to the end of the piece, so the cut at "<" must follow.
        if (legende.contains(QLatin1String("LinkedIn")) && m.contains(QLatin1String("<li>"))) {
            const int tiret = legende.indexOf(QLatin1Char('-')) + 1;
            legende = legende.left(tiret + 1) + m.mid(m.indexOf(QLatin1String("<li>")) + 4);
        }
        const int chevron = legende.indexOf(QLatin1Char('<'));
        if (chevron >= 0)
            legende.truncate(chevron);
        legende = legende.left(50).trimmed();
        if (adresse.isEmpty())
            continue;  // no address met yet in this call: nothing to key a node by
        if (legende.size() < 10) {
            const int s = adresse.indexOf(QLatin1String("://"));
            // A caption is at most 50 characters, also when a long address gives it.
            legende = legendeDepuisAdresse(adresse.mid(s + 3)).left(50).trimmed();
        }
        // Set before the repeat test: a page that only repeats the last caption still counts as
        // having results.
        trouve = true;
        if (legende == etat.derniereLegende)
            continue;
        arbre.add(cleRacine, adresse, legende, ImageResultatWeb);
        etat.derniereLegende = legende;
    }
    return trouve;
}

int analyserPageOffres(const QString& page, TreeNodes& arbre, const QString& cleRacine, const SitesWeb& sites,
                       EtatAnalyseWeb& etat)
{
    QString t = DecoderEntites(page);
    // Removed from the whole page before cutting. The ": " below needs its space, so the "://" of
    // addresses survives.
    t.remove(QStringLiteral("Offre d'emploi"), Qt::CaseInsensitive);
    for (const char* s : {"Emploi ", ": ", " H/F", "(H/F)", "<strong>", "</strong>"})
        t.remove(QLatin1String(s));
    int ajoutes = 0;
    const QList<Morceau> morceaux = decouper(t, false);
    for (int i = 3; i < morceaux.size(); ++i) {
        const QString& m = morceaux[i].texte;
        const int somme = sommePositions(m, sites.marqueursAO);
        if (somme < 1 || somme > 19 || m.contains(QLatin1String("Offres")) || m.contains(QLatin1String("analytics")))
            continue;
        const int guillemet = m.indexOf(QLatin1Char('"'));
        if (guillemet >= 0)
            etat.adresse = m.left(guillemet);
        texteEntreChevrons(m, etat.legende);
        QString legende = etat.legende;
        if (etat.adresse.contains(QLatin1String("indeed"))) {
            // For this board the title comes from four pieces back and the rest from three back,
            // just after `name">`. The loop starts at 3, so i - 3 is valid, but i - 4 needs the
            // test.
            QString titre = legende;
            if (i >= 4)
                texteTitre(morceaux[i - 4].texte, titre);
            const QString& avant = morceaux[i - 3].texte;
            const int n = avant.indexOf(QLatin1String("name\">")) + 1;  // 1-based, 0 when missing
            legende = titre + QStringLiteral(" - ") + avant.mid(n + 5);
            const int chevron = legende.indexOf(QLatin1Char('<'));
            if (chevron >= 0)
                legende.truncate(chevron);
            if (legende.contains(QLatin1String("analytics")))
                legende.clear();
        }
        legende.replace(QLatin1String(" | "), QLatin1String(" - "));
        legende.replace(QLatin1String(", "), QLatin1String(" - "));
        legende.remove(QLatin1String(" h f"));
        legende.replace(QLatin1String("&#039;"), QLatin1String("'"));
        legende = legende.left(50);
        // A caption needs at least 6 characters, and one with "=" is refused.
        if (etat.adresse.isEmpty() || legende.size() <= 5 || legende.contains(QLatin1Char('=')))
            continue;
        // Only nodes the tree reports as added are counted; the caller uses this number to decide
        // whether to go on.
        if (arbre.add(cleRacine, QStringLiteral("http://") + etat.adresse, legende, ImageResultatWeb))
            ++ajoutes;
    }
    return ajoutes;
}

namespace {

// A fetcher given in the context wins and ignores the delay. Otherwise the delay is set on the
// program's fetcher before its page function is taken; 0 leaves the current one.
RecupererPage recuperateur(const RechercheWebContexte& ctx, int delai)
{
    if (ctx.recuperer)
        return ctx.recuperer;
    TransfertInternet& inet = TransfertInternet::programme();
    if (delai > 0)
        inet.setRequestTimeout(delai);
    return inet.recupererPage();
}

}

QString RechercherCVWeb(TreeNodes& ListeCV, const QString& texte, const QString& lieux, const QString& cleRacine,
                        const RechercheWebContexte& ctx)
{
    if (ctx.marquerCriteres)
        ctx.marquerCriteres();
    const int n = numeroRacineWeb(cleRacine);
    const QString cleLanceur = PrefixeLanceurCV + QString::number(n);
    const bool avaitLanceur = ListeCV.contains(cleLanceur);
    const QString texteLanceur = avaitLanceur ? ListeCV.text(cleLanceur) : QString();
    const int imageLanceur = avaitLanceur ? ListeCV.image(cleLanceur) : 0;
    // Removed before the children are counted, so it does not count as a result. Its text and
    // image were saved above to put it back if every request fails.
    ListeCV.remove(cleLanceur);
    QString requete = encoderValeurWeb(texte);
    if (!lieux.isEmpty())
        requete += QLatin1Char('+') + encoderValeurWeb(lieux);
    const int r = ListeCV.contains(cleRacine) ? ListeCV.childCount(cleRacine) : 0;
    const int debut = debutLot(r);
    // A first batch that gave fewer than a page's worth of results has nothing more to give.
    if (r > 1 && debut == 1)
        return {};
    const bool secondaire = ctx.strategieWeb == QLatin1String("1");
    const RecupererPage recuperer = recuperateur(ctx, 90);
    QString pageTexte;
    EtatAnalyseWeb etat;
    bool trouve = false;
    int demandes = 0;
    int reponses = 0;
    QString raison;
    // Four pages, for example 1, 11, 21 and 31.
    for (int page = debut; page <= debut + 30; page += 10) {
        const QString adresse = adresseRechercheCV(ctx.sites, n, secondaire, requete, page);
        if (!adresse.isEmpty()) {
            // A failed request leaves the page before in place: its results are already in
            // the tree and are not added twice.
            ++demandes;
            const ReponseWeb rep = recuperer(adresse);
            if (rep.ok) {
                pageTexte = rep.texte;
                ++reponses;
            } else if (raison.isEmpty()) {
                raison = rep.message.isEmpty() ? QStringLiteral("pas de réponse") : rep.message;
            }
        }
        if (ctx.pompe)
            ctx.pompe();
        trouve = analyserPageCV(pageTexte, ListeCV, cleRacine, ctx.sites, etat);
    }
    // Not one page came back (no network, the site down): the user is told, the branch keeps
    // its launcher to try again and the count stays as it was.
    if (demandes > 0 && reponses == 0) {
        if (avaitLanceur && ListeCV.contains(cleRacine))
            ListeCV.add(cleRacine, cleLanceur, texteLanceur, imageLanceur);
        AfficherMessage(QStringLiteral("La recherche de CV sur Internet a échoué : ") + raison, 0);
        return {};
    }
    // trouve holds the answer for the last page only, so the launcher returns when that page still
    // had results.
    if (trouve)
        ListeCV.add(PrefixeRacineCV + QString::number(n), PrefixeLanceurCV + QString::number(n), LibelleSuite,
                    ImageSuiteWeb);
    return QString::number(ListeCV.count()) + QStringLiteral(" CV");
}

void RechercherOffresWeb(TreeNodes& ListeAO, const QString& texte, const QString& lieu, const QString& cleRacine,
                         const RechercheWebContexte& ctx)
{
    const int n = numeroRacineWeb(cleRacine);
    ListeAO.remove(PrefixeLanceurAO + QString::number(n));
    QString recherche = texte;
    QString place = lieu;
    if (n == 6 && texte.contains(QLatin1Char(','))) {
        // "comptable, Lyon": the words before the comma on the board's search, the place after.
        place = texte.section(QLatin1Char(','), 1, 1).trimmed();
        recherche = texte.section(QLatin1Char(','), 0, 0);
    }
    const QString requete = encoderValeurWeb(recherche);
    // Other boards get no place: lieu is used only for site 6, where a place after a comma in the
    // text replaces it.
    const QString lieuEncode = n == 6 ? encoderValeurWeb(place) : QString();
    const QDate jour = ctx.aujourdhui.isValid() ? ctx.aujourdhui : Clock::today();
    const QString date = fragmentDateOffres(jour);
    const int r = ListeAO.contains(cleRacine) ? ListeAO.childCount(cleRacine) : 0;
    const int debut = debutLot(r);
    const RecupererPage recuperer = recuperateur(ctx, 0);
    QString pageTexte;
    EtatAnalyseWeb etat;
    int nombre = 0;
    for (int page = debut; page <= debut + 20; page += 10) {
        const QString adresse = adresseRechercheOffres(ctx.sites, n, requete, lieuEncode, date, page);
        if (adresse.isEmpty())
            break;  // no board: nothing is fetched
        const ReponseWeb rep = recuperer(adresse);
        if (rep.ok)
            pageTexte = rep.texte;
        if (ctx.pompe)
            ctx.pompe();
        nombre = analyserPageOffres(pageTexte, ListeAO, cleRacine, ctx.sites, etat);
        // A short page is the last one: the board has nothing more.
        if (nombre < 4)
            break;
    }
    // Uses the count of the last page parsed: 4 or 5 new offers let the loop go on, but the
    // launcher needs at least 6.
    if (nombre > 5)
        ListeAO.add(PrefixeRacineAO + QString::number(n), PrefixeLanceurAO + QString::number(n), LibelleSuite,
                    ImageSuiteWeb);
}

}
