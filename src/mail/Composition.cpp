/*
 * Backs a mail compose window: it places the window, picks the sender, lists and reads templates,
 * filters HTML, builds the reply page, and sends. The functions keep no state of their own. Values
 * travel through Champs, which preparerReponse and EnvoyerMessage change in place, and through the
 * attachment folder, whose contents at the moment of sending decide what goes out. The template
 * functions form a chain: nomsModelesEmail feeds lignesModeles, modeleDeLigne turns a chosen row
 * back into a name, and lireModele loads it. EnvoyerMessage comes last: it sends first, and on
 * success records the event, files the attachments and starts the trigger process.
 */
#include "mail/Composition.h"

#include "database/SharedDatabase.h"
#include "mail/EnvoyerEmail.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orv::composition {

namespace {

// The line break these functions look for and write. A lone "\n" is not matched, so it does not
// become a "<br>".
const QString kCompositionCrLf = QStringLiteral("\r\n");

// Gives "Name<address>" with no space before the "<". civiliteDestinataire counts on this shape,
// since it takes the name from what stands before the "<".
QString adresseNommee(const QString& nom, const QString& adresse)
{
    return nom + QLatin1Char('<') + adresse + QLatin1Char('>');
}

// A quoted field of the reply: received or typed text shown as text.
QString texteCite(const QString& texte)
{
    // Escaping comes first; done after the replacement, it would turn the inserted "<br>" into
    // visible text.
    return texte.toHtmlEscaped().replace(kCompositionCrLf, QStringLiteral("<br>"));
}

// The company number as a whole number when the text holds one ("7", " 7 "), else nothing.
std::optional<qint64> numeroSociete(const QString& texte)
{
    // Negative numbers and 0 are returned too ("-1" gives -1), so a caller that needs a real
    // company must also test for a value above 0.
    bool ok = false;
    const qint64 n = texte.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}

Cadre cadreFenetre(int gauchePrincipale, int hautPrincipale, int largeurPrincipale, int hauteurPrincipale)
{
    Cadre c;
    // The window keeps a margin inside the main one and is capped, then centred on it. A main
    // window of 30000 by 15000 at 0,0 gives min(28000, 20000) = 20000 wide and min(14000, 13000) =
    // 13000 high, placed at left 15000 - 10000 = 5000 and top 7500 - 6500 = 1000.
    c.largeur = std::min(largeurPrincipale - 2000, 20000);
    c.hauteur = std::min(hauteurPrincipale - 1000, 13000);
    c.gauche = gauchePrincipale + largeurPrincipale / 2 - c.largeur / 2;
    c.haut = hautPrincipale + hauteurPrincipale / 2 - c.hauteur / 2;
    return c;
}

Options optionsEnvoi(const QString& typeEnvoi, bool envoiDirectOutlook)
{
    Options o;
    // Mode 0 shows the Outlook choice and mode 1 turns off priority and receipt; other modes keep
    // the defaults of Options.
    const int mode = static_cast<int>(ValeurNumerique(typeEnvoi));
    if (mode == 0) {
        o.outlookVisible = true;
        // The box and OutlookEnvoiIndirect are two forms of one setting and must agree: direct
        // sending gives unchecked and 0, otherwise checked and 1.
        o.outlookCoche = !envoiDirectOutlook;
        o.OutlookEnvoiIndirect = envoiDirectOutlook ? 0 : 1;
    } else if (mode == 1) {
        o.prioriteActive = false;
        o.accuseActive = false;
    }
    return o;
}

// The caption names the sender a click would switch to, not the one in use. With no personal
// address the company is the sender and the caption is inactive, as there is nothing to switch to.
// With neither address the sender keeps its default.
Expediteur expediteurAuChargement(const QString& utilisateur, const QString& monEmail, const QString& emailSociete,
                                  const QString& raisonSociale)
{
    Expediteur e;
    if (monEmail.isEmpty() && !emailSociete.isEmpty()) {
        e.emetteur = adresseNommee(raisonSociale, emailSociete);
        e.libelle = QStringLiteral("Email perso.");
        e.libelleActif = false;
    } else if (!monEmail.isEmpty()) {
        e.emetteur = adresseNommee(utilisateur, monEmail);
        e.libelle = QStringLiteral("Email société");
    } else {
        e.libelle = QStringLiteral("Email société");
    }
    // Without a company address there is no second sender to offer, so the caption is hidden.
    e.libelleVisible = !emailSociete.isEmpty();
    return e;
}

// The caption is the state here: its text tells which sender to take, and the returned pair holds
// that sender and the next caption. "Email société" gives the company address and then "Email
// perso."; without a personal address the caption stays, so a further click gives the company
// again. The compared text must match the captions set by expediteurAuChargement.
Bascule basculerExpediteur(const QString& libelle, const QString& utilisateur, const QString& monEmail,
                           const QString& emailSociete, const QString& raisonSociale)
{
    if (libelle == QStringLiteral("Email société"))
        return {adresseNommee(raisonSociale, emailSociete),
                monEmail.isEmpty() ? QStringLiteral("Email société") : QStringLiteral("Email perso.")};
    return {adresseNommee(utilisateur, monEmail), QStringLiteral("Email société")};
}

// The user's name is recased here, whereas expediteurAuChargement puts it in the sender as given.
QString emetteurUtilisateur(const QString& utilisateur, const QString& monEmail)
{
    return adresseNommee(NomPropre(NormaliserMajuscules(utilisateur)), monEmail);
}

std::optional<QString> destinataireDuContact(qint64 numContact)
{
    // Nothing is returned for a number of 0 or less, a base that does not open, an unknown contact
    // or a blank address, so a result does carry an address.
    if (numContact <= 0)
        return std::nullopt;
    Database db = OuvrirBase();
    if (!db)
        return std::nullopt;
    Recordset rs = db.openRecordset(QStringLiteral("Select Prenom, Nom, Email from Contacts where Num = ?"), {numContact});
    if (!rs.isOpen() || rs.Eof() || rs.value(2).toString().trimmed().isEmpty())
        return std::nullopt;
    // The outer trim removes the joining space left over when the first or last name is empty.
    return adresseNommee((rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString()).trimmed(),
                         rs.value(2).toString().trimmed());
}

// A numbered name is recognised by word lengths alone, two characters then one, not by digits. "01
// A Relance client" gives "Relance", "01 A" gives nothing, "Relance client" gives "Relance", and
// the single word "Relance" gives nothing. The two-word numbered case must be tested before the
// last return, or "01" would become a group.
QString groupeModele(const QString& nom)
{
    const QStringList mots = nom.split(QLatin1Char(' '));
    if (mots.size() >= 3 && mots.at(0).size() == 2 && mots.at(1).size() == 1)
        return mots.at(2);
    if (mots.size() >= 2 && mots.at(0).size() == 2 && mots.at(1).size() == 1)
        return QString();  // a numbered name without its group word: no group
    if (mots.size() < 2)
        return QString();
    return mots.at(0);
}

QStringList lignesModeles(const QStringList& noms)
{
    QStringList lignes;
    // Up to 20 names make a plain list; group rows appear from the 21st name on.
    const bool groupes = noms.size() > 20;
    QString dernier;
    bool premier = true;
    for (const QString& nom : noms) {
        if (groupes) {
            // A group is compared with the last one written, not with all earlier ones, so the
            // names must arrive sorted for a group to stay together. Upper case lets "Relance" and
            // "RELANCE" share a row.
            const QString g = groupeModele(nom).toUpper();
            // A name the rule gives no group to stays under the group row before it.
            if (!g.isEmpty() && (premier || g != dernier)) {
                lignes << g;
                dernier = g;
                premier = false;
            }
        }
        // The indent is what marks a row as a template: modeleDeLigne takes a row with fewer than
        // three leading spaces for a group row.
        lignes << QStringLiteral("        ") + nom;
    }
    return lignes;
}

QStringList nomsModelesEmail()
{
    QStringList noms;
    Database db = OuvrirBase();
    if (!db)
        return noms;
    // lignesModeles relies on this sort order for its group rows.
    Recordset rs = db.openRecordset(
        QStringLiteral("Select NomModele from Modeles where TypeModele = '0' order by NomModele"));
    while (rs.isOpen() && !rs.Eof()) {
        noms << rs.value(0).toString();
        rs.MoveNext();
    }
    return noms;
}

std::optional<QString> modeleDeLigne(const QString& ligne)
{
    if (!ligne.startsWith(QLatin1String("   ")))
        return std::nullopt;
    return ligne.trimmed();
}

std::optional<Modele> lireModele(const QString& nom)
{
    Database db = OuvrirBase();
    if (!db)
        return std::nullopt;
    // Line breaks are taken out of the name before the lookup, which asks for an exact match with
    // NomModele.
    QString cle = nom;
    cle.remove(kCompositionCrLf);
    Recordset rs = db.openRecordset(QStringLiteral("Select NomModele, Sujet, Contenu from Modeles where NomModele = ?"),
                                    {cle});
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return Modele{rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString()};
}

Destinataire civiliteDestinataire(const QString& destinataire, bool numContactVide, const QString& corps)
{
    Destinataire d;
    d.corps = corps;
    // A "<" at index 4 ("Ab C<") is too early, while index 6 ("Anne B<") passes. A missing "<"
    // gives -1 and is refused by the same test.
    const qsizetype chevron = destinataire.indexOf(QLatin1Char('<'));
    // "beyond its fifth character": the "<" is the sixth character or later.
    if (!numContactVide || chevron < 5)
        return d;
    // The name counts as taken from here on, even when no title can be chosen. A single word
    // leaves prenom empty; an unknown first name is still returned in prenom, but the placeholders
    // stay in the body.
    d.nomPris = true;
    d.nom = destinataire.left(chevron).trimmed();
    const qsizetype espace = d.nom.indexOf(QLatin1Char(' '));
    if (espace < 0)
        return d;
    d.prenom = d.nom.left(espace);
    if (!EstPrenom(d.prenom))
        return d;
    const QString titre = EstPrenomFeminin(d.prenom) ? QStringLiteral("Madame") : QStringLiteral("Monsieur");
    d.corps.replace(QStringLiteral("#titrelong#"), titre, Qt::CaseInsensitive);
    d.corps.replace(QStringLiteral("#titre#"), titre, Qt::CaseInsensitive);
    return d;
}

QString corrigerApostrophes(QString html)
{
    return html.replace(QStringLiteral("l\u2019"), QStringLiteral("l'"));
}

Signature fragmentSignature(const QString& signature)
{
    QString s = signature;
    s.replace(kCompositionCrLf, QStringLiteral("</br>"));
    // The test reads the original signature, not s: the "</br>" just inserted holds a "<" and
    // would make a plain text of several lines pass for HTML. The flag returned tells the caller
    // which kind it got.
    if (signature.contains(QLatin1Char('<')))
        return {QStringLiteral("<div>") + htmlSansScripts(s) + QStringLiteral("</div>"), true};
    return {s, false};
}

namespace {

// The comparison is case-sensitive, so callers lower the name first.
bool dansListe(const QString& nom, std::initializer_list<const char*> liste)
{
    for (const char* n : liste)
        if (nom == QLatin1String(n))
            return true;
    return false;
}

// A tag outside this list is dropped by htmlSansScripts, but the text between its opening and
// closing tags stays.
bool balisePermise(const QString& nom)
{
    static const QRegularExpression titre(QStringLiteral("^h[1-6]$"));
    return titre.match(nom).hasMatch()
           || dansListe(nom, {"a", "abbr", "address", "b", "big", "blockquote", "br", "caption", "center", "cite",
                              "code", "col", "colgroup", "dd", "div", "dl", "dt", "em", "font", "hr", "i", "img",
                              "li", "ol", "p", "pre", "q", "s", "small", "span", "strike", "strong", "sub", "sup",
                              "table", "tbody", "td", "tfoot", "th", "thead", "tr", "tt", "u", "ul"});
}

// Elements whose content goes with them: it is code, or text that is no part of the page.
bool baliseAvecContenu(const QString& nom)
{
    return dansListe(nom, {"script", "style", "iframe", "frame", "frameset", "object", "embed", "applet", "noscript",
                           "noembed", "template", "svg", "math", "textarea", "select", "title", "head", "xml"});
}

// An address of a plain scheme. A character reference or a blank inside could hide the
// scheme from this reading and not from the browser's, so such an address goes too.
bool adresseSure(const QString& valeur, bool image)
{
    for (QChar c : valeur)
        if (c == u'&' || c == u'\\' || c.unicode() < 0x21 || c.unicode() == 0x7f)
            return false;
    const QString v = valeur.toLower();
    // A colon marks a scheme only when it stands before the first "/", "?" or "#". In "page/a:b"
    // the colon is at 6 and the slash at 4, so the address is relative; in "mailto:x" nothing
    // comes before the colon, so "mailto" is checked against the list.
    const qsizetype deuxPoints = v.indexOf(u':');
    qsizetype fin = v.size();
    for (QChar c : {QChar(u'/'), QChar(u'?'), QChar(u'#')})
        if (const qsizetype k = v.indexOf(c); k >= 0)
            fin = std::min(fin, k);
    if (deuxPoints < 0 || deuxPoints > fin)
        return true;  // relative
    const QString schema = v.left(deuxPoints);
    if (dansListe(schema, {"http", "https", "mailto", "ftp", "tel", "cid"}))
        return true;
    // Inline data is accepted for images alone, and not for SVG, a format that can itself hold
    // script.
    return image && schema == QLatin1String("data") && v.startsWith(QLatin1String("data:image/"))
           && !v.startsWith(QLatin1String("data:image/svg"));
}

// Names are refused unless listed, so event attributes such as "onclick" fall out without being
// named. Both the tag and the attribute name must be in lower case.
bool attributPermis(const QString& balise, const QString& nom, const QString& valeur)
{
    if (nom == QLatin1String("href"))
        return balise == QLatin1String("a") && adresseSure(valeur, false);
    if (nom == QLatin1String("src"))
        return balise == QLatin1String("img") && adresseSure(valeur, true);
    if (nom == QLatin1String("style")) {
        const QString v = valeur.toLower();
        // One such word drops the whole style attribute, not just the declaration holding it. "&"
        // and "\" are refused because references and CSS escapes can spell the same words in
        // another way.
        for (const char* mot : {"expression", "javascript", "url(", "binding", "behavior", "&", "\\", "@import"})
            if (v.contains(QLatin1String(mot)))
                return false;
        return true;
    }
    return dansListe(nom, {"alt", "title", "width", "height", "align", "valign", "border", "color", "face", "size",
                           "class", "dir", "lang", "colspan", "rowspan", "cellpadding", "cellspacing", "bgcolor"});
}

bool blancHtml(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

}

// Reads the text once, with i at the next unread character and k moving inside a tag. Tags are
// rebuilt from the parsed name and the accepted attributes instead of being copied, so malformed
// parts do not reach the output. Opening and closing tags are not paired up.
QString htmlSansScripts(const QString& html)
{
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c != u'<') {
            out += c == u'>' ? QStringLiteral("&gt;") : QString(c);
            ++i;
            continue;
        }
        // Comments are tested before other "<!" forms because a comment may hold a ">" ahead of
        // its "-->". One that is never closed takes the rest of the text with it.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype j = html.indexOf(QLatin1String("-->"), i + 4);
            i = j < 0 ? n : j + 3;
            continue;
        }
        const bool fermante = i + 1 < n && html[i + 1] == u'/';
        if (i + 1 < n && (html[i + 1] == u'!' || html[i + 1] == u'?')) {
            const qsizetype j = html.indexOf(u'>', i);
            i = j < 0 ? n : j + 1;
            continue;
        }
        qsizetype k = i + 1 + (fermante ? 1 : 0);
        const qsizetype debutNom = k;
        while (k < n && (html[k].isLetterOrNumber() && html[k].unicode() < 128))
            ++k;
        const QString nom = html.mid(debutNom, k - debutNom).toLower();
        // A "<" that starts no tag name, as in "a < b" or "<3", becomes visible text and reading
        // resumes just after it. The empty test must come first, since debutNom may lie at the end
        // of the text.
        if (nom.isEmpty() || !html[debutNom].isLetter()) {
            out += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        // The attributes, up to the end of the tag; quotes may hold a ">".
        QList<QPair<QString, QString>> attributs;
        while (k < n && html[k] != u'>') {
            if (blancHtml(html[k]) || html[k] == u'/') {
                ++k;
                continue;
            }
            const qsizetype debut = k;
            while (k < n && !blancHtml(html[k]) && html[k] != u'=' && html[k] != u'>' && html[k] != u'/')
                ++k;
            if (k == debut) {  // a stray "=": skip it
                // Without this step k would not move and the loop would not end.
                ++k;
                continue;
            }
            const QString an = html.mid(debut, k - debut).toLower();
            // Blanks are allowed around "=". If no "=" follows them, the attribute keeps an empty
            // value and k already stands on the next one.
            while (k < n && blancHtml(html[k]))
                ++k;
            QString valeur;
            if (k < n && html[k] == u'=') {
                ++k;
                while (k < n && blancHtml(html[k]))
                    ++k;
                if (k < n && (html[k] == u'"' || html[k] == u'\'')) {
                    const QChar q = html[k];
                    const qsizetype fin = html.indexOf(q, k + 1);
                    valeur = html.mid(k + 1, (fin < 0 ? n : fin) - k - 1);
                    // A quote that is never closed runs to the end of the text, which ends the tag
                    // there as well.
                    k = fin < 0 ? n : fin + 1;
                } else {
                    const qsizetype debutV = k;
                    while (k < n && !blancHtml(html[k]) && html[k] != u'>')
                        ++k;
                    valeur = html.mid(debutV, k - debutV);
                }
            }
            attributs.append({an, valeur});
        }
        i = k < n ? k + 1 : n;
        // This test precedes balisePermise because here the content must go too, not just the tag.
        // A stray closing tag of this kind is simply dropped.
        if (baliseAvecContenu(nom)) {
            if (!fermante) {
                static const QString motifFin = QStringLiteral("</");
                qsizetype j = i;
                for (;;) {
                    j = html.indexOf(motifFin + nom, j, Qt::CaseInsensitive);
                    if (j < 0) {
                        i = n;
                        break;
                    }
                    const qsizetype apres = j + 2 + nom.size();
                    // The character after the name must not extend it, so "</scripts>" does not
                    // close "script". For "</script>" found at 10, apres is 10 + 2 + 6 = 18, where
                    // the ">" stands. With no closing tag, the rest of the text is dropped.
                    if (apres >= n || !html[apres].isLetterOrNumber()) {
                        const qsizetype g = html.indexOf(u'>', apres);
                        i = g < 0 ? n : g + 1;
                        break;
                    }
                    j = apres;
                }
            }
            continue;
        }
        if (!balisePermise(nom))
            continue;
        if (fermante) {
            out += QStringLiteral("</") + nom + u'>';
            continue;
        }
        out += u'<' + nom;
        for (const auto& [an, valeur] : attributs) {
            if (!attributPermis(nom, an, valeur))
                continue;
            // A value read between single quotes may hold double quotes, which would end the
            // attribute written below. "&" is left alone so that existing references are not
            // escaped twice.
            QString v = valeur;
            v.replace(u'"', QStringLiteral("&quot;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
            out += u' ' + an + QStringLiteral("=\"") + v + u'"';
        }
        out += u'>';
    }
    return out;
}

bool viderDossier(const QString& dossier)
{
    QDir d(dossier);
    if (!d.exists())
        return false;
    // Hidden and system files are included because fichiersPj lists them too, and a file left
    // behind would go out with the next message. Subfolders are not touched.
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(fi.absoluteFilePath());
    return true;
}

QStringList fichiersPj(const QString& dossier)
{
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Returns the path of the file in the folder, which is created if needed, or an empty text on
// failure. A file of the same name there is replaced.
QString copierDans(const QString& fichier, const QString& dossier)
{
    const QFileInfo source(fichier);
    if (!source.isFile() || !QDir().mkpath(dossier))
        return QString();
    const QString nom = platform::safeFileName(source.fileName());
    if (nom.isEmpty())
        return QString();
    const QString cible = QDir(dossier).filePath(nom);
    if (QFileInfo(cible).absoluteFilePath() == source.absoluteFilePath())
        return cible;
    // Copied under a temporary name first, so a failed copy leaves the old file as it was.
    const QString provisoire = cible + QStringLiteral(".orvtmp");
    // QFile::copy does not overwrite, so a leftover from an earlier attempt would block this one.
    // The target is removed before the rename for the same reason.
    QFile::remove(provisoire);
    if (!QFile::copy(source.absoluteFilePath(), provisoire))
        return QString();
    QFile::remove(cible);
    if (!QFile::rename(provisoire, cible)) {
        QFile::remove(provisoire);
        return QString();
    }
    return cible;
}

// The number is trimmed, so " 7 " and "7" lead to the same folder, "S7".
QString dossierDocuments(const QString& numSoc)
{
    return state().Chemin + QStringLiteral("/PJ/S") + numSoc.trimmed();
}

QString pageReponse(const Champs& c, const QString& corps)
{
    const QString entete = QStringLiteral("<FONT face='Arial' color='#000000' size=2><br><br><br><hr><B>De : </B>")
                           + texteCite(c.Emetteur) + QStringLiteral("<br><B>A : </B>") + texteCite(c.Destinataire)
                           + QStringLiteral("<br><B>Objet : </B>") + texteCite(c.Sujet)
                           + QStringLiteral("</font><br><br>");
    // The body is already HTML and goes in unescaped, unlike the header fields, which are quoted
    // as text.
    QString texte = corps;
    texte.replace(kCompositionCrLf, QStringLiteral("<br>"));
    return QStringLiteral("<HTML>") + entete + QStringLiteral("<br><FONT face='Arial' color='#113355' size=2>") + texte
           + QStringLiteral("</FONT></HTML>");
}

// The original sender becomes the recipient, while Emetteur itself is left for the caller to set.
// pageReponse must run before this, as it quotes the original recipient and subject that are
// overwritten here. A subject "Re:x" becomes "Re:Re:x".
void preparerReponse(Champs& c)
{
    c.Destinataire = c.Emetteur;
    c.Sujet = QStringLiteral("Re:") + c.Sujet;
}

QString detailEnvoi(const Champs& c, const QStringList& pieces, const QString& texte)
{
    QStringList l;
    l << QStringLiteral("Envoi E-mail à ") + c.Destinataire << c.Sujet;
    if (!c.Copie.isEmpty())
        l << QStringLiteral("Copie : ") + c.Copie;
    if (!c.CopieI.isEmpty())
        l << QStringLiteral("Cci : ") + c.CopieI;
    // The label stands before the first file alone; further names follow on lines of their own.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        l << (i == 0 ? QStringLiteral("PJ : ") : QString()) + pieces.at(i);
    l << Trait << texte;
    return l.join(kCompositionCrLf);
}

ResultatEnvoi EnvoyerMessage(Champs& c, const QString& dossierPj, const Environnement& env)
{
    ResultatEnvoi r;
    // Bare names go into the event's text; the full paths built from them serve for sending and
    // copying.
    const QStringList noms = fichiersPj(dossierPj);
    QStringList chemins;
    for (const QString& n : noms)
        chemins << QDir(dossierPj).filePath(n);

    // A body that cannot be read is never sent as an empty message.
    const std::optional<QString> lu = env.lireCorps ? env.lireCorps() : std::nullopt;
    if (!lu) {
        r.issue = Issue::ErreurCorps;
        return r;
    }
    const QString corps = corrigerApostrophes(*lu);
    // Changed in the caller's fields, so the event's text shows the commas as well. The attachment
    // paths, by contrast, are joined with ";".
    c.Copie.replace(QLatin1Char(';'), QLatin1Char(','));
    c.CopieI.replace(QLatin1Char(';'), QLatin1Char(','));
    const QString texte = HtmlVersTexte(corps);
    if (!EnvoyerEmail(c.Emetteur, c.Destinataire, c.Copie, c.CopieI, c.Sujet, texte, corps,
                      chemins.join(QLatin1Char(';')), c.HautePriorite, 0, 0, c.AccuseReception, c.AvisLecture)) {
        r.issue = Issue::Echec;
        // The reason is handed back only when the user has not been told it yet, which avoids a
        // second message.
        if (!raisonEchecDejaDite())
            r.errorText = raisonEchecEnvoi();
        return r;
    }
    // The message has gone out from here on. A later failure leaves ok true and shows only in
    // evenementEcrit or in a shorter list of copies.
    r.issue = Issue::Envoye;
    r.ok = true;
    r.detail = detailEnvoi(c, noms, texte);
    // The window's card number replaces "-1" when there is one, and replaces a text that is no
    // number in any case. It may itself be no number, so the result is parsed again below; then
    // neither event nor copies are made.
    if ((c.NumSoc.trimmed() == QLatin1String("-1") && !env.numCarte.trimmed().isEmpty()) || !numeroSociete(c.NumSoc))
        c.NumSoc = env.numCarte;

    const std::optional<qint64> numSoc = numeroSociete(c.NumSoc);
    if (numSoc) {
        Database db = OuvrirBase();
        // Read once, so both dates of the event are identical.
        const QDateTime maintenant = Clock::now();
        if (db)
            r.evenementEcrit = db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                                         "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                                          {*numSoc, maintenant, maintenant, state().Utilisateur, r.detail});
        if (!r.evenementEcrit)
            JournaliserErreur(QStringLiteral("FormEnvoiMail2.EnvoyerMessage"), 0,
                              db ? db.lastError().description : QStringLiteral("OuvrirBase"));
    }

    // The files go with the event: into the document folder of the message's company.
    if (numSoc && *numSoc > 0) {
        const QString dossier = dossierDocuments(QString::number(*numSoc));
        for (const QString& chemin : chemins) {
            const QString copie = copierDans(chemin, dossier);
            if (!copie.isEmpty())
                r.copies << copie;
        }
    }

    // The context must be filled before DeclencherProcessus, which receives nothing else but its
    // number. With no contact in the window, the contact set earlier stays in place. This step
    // runs even if the event was not written.
    ContexteDeclencheur& ctx = contexteDeclencheur();
    ctx.NumSocDeclencheur = c.NumSoc;
    if (env.numContactFenetre != 0)
        ctx.NumContactDeclencheur = env.numContactFenetre;
    ctx.ValeurDeclencheur = env.ligneModele.trimmed();
    DeclencherProcessus(1);
    return r;
}

}
