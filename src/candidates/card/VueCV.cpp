/*
 * Prepares what the CV view shows: the CV text, the contact lines, the vacancy block, the photo
 * and the templates. The stored CV is one text cut at "|" into sections, which `texteVue` puts
 * together under a header. `pageVueHtml` turns that text, or a filled template, into a page and
 * adds the block from `blocAffectations`. `ecrirePage` passes the page through `pageAscii` before
 * writing it to disk. RTF templates take another way, through text controls. Functions that read
 * the base accept a missing one and return an empty result.
 */
#include "candidates/card/VueCV.h"

#include "cvanalysis/HtmlCV.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/TextControl.h"
#include "shared/CsvExport.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "templates/ModelBinderOrv.h"
#include "templates/RemplacerTout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace orv {

using namespace vue_cv;

namespace {


// Day first with a fixed width, so that the first ten characters are the date alone: "05/03/2024
// 14:30:00" gives "05/03/2024". A value that is no date and time passes as its own text.
QString dateTexte(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

}  // namespace

QStringList sectionsVue(const QString& contenuCV)
{
    // The 13 added bars guarantee at least 14 parts, even for an empty CV, so the sections can be
    // read by index without a size check.
    QStringList s = (contenuCV + QString(13, QLatin1Char('|'))).split(QLatin1Char('|'));
    return s;
}

// True when the view has to be composed from the sections: the ready text in section 8 is shorter
// than 50 characters, or section 7 carries the mark of a changed content.
bool vueParSections(const QStringList& s)
{
    return s.value(8).size() < 50 || s.value(7).contains(MarqueContenuModifie);
}

// Changes the caller's list: it is padded to nine sections, and a section 8 that is too short is
// replaced by the composed text. A section 8 of 50 characters or more is returned as stored,
// without the header, unless the mark is present.
QString texteVue(const QString& nom, const QString& prenom, const QString& fonction, QStringList& s,
                 const QString& coordonnees)
{
    while (s.size() < 9)
        s << QString();
    const QString entete = nom + u' ' + prenom + kCrLf + fonction + kCrLf + coordonnees;
    // The objectives come where a CV states them, under the title: after the languages, the
    // view read their heading as a line of the languages and showed them under "LANGUES".
    const QString objectifs = s[5].isEmpty() ? QString() : s[5] + kCrLf;
    if (s[8].size() < 50)
        s[8] = entete + s[0] + kCrLf + objectifs + s[1] + kCrLf + s[2] + kCrLf + s[3] + kCrLf + s[4];
    // The mark wins over a long section 8: the text is composed again from the sections and ends
    // with section 6, which the composition above leaves out.
    if (s[7].contains(MarqueContenuModifie))
        return entete + s[0] + kCrLf + kCrLf + objectifs + s[1] + kCrLf + s[2] + kCrLf + s[3] + kCrLf + s[4] + kCrLf
               + s[6];
    return s[8];
}

// Only reads; the overload below composes the lines. The two flags tell it whether a company and a
// contact row were found.
QString coordonneesVue(Database& db, qint64 numSoc, qint64 numContact)
{
    if (!db)
        return QString();
    CoordonneesLues l;
    Recordset soc = db.openRecordset(QStringLiteral("Select Adresse1, Adresse2, CP, Ville, Telephone, Email from Societes "
                                                    "where Num = ?"),
                                     {numSoc}, ReadOnly);
    if (soc.isOpen() && !soc.Eof()) {
        l.societe = true;
        l.adresse1 = soc.text(QStringLiteral("Adresse1"));
        l.adresse2 = soc.text(QStringLiteral("Adresse2"));
        l.cp = soc.text(QStringLiteral("CP"));
        l.ville = soc.text(QStringLiteral("Ville"));
        l.telephone = soc.text(QStringLiteral("Telephone"));
        l.email = soc.text(QStringLiteral("Email"));
    }
    soc.Close();
    Recordset contact = db.openRecordset(QStringLiteral("Select Telephone, Mobile, Email from Contacts where Num = ?"),
                                         {numContact}, ReadOnly);
    if (contact.isOpen() && !contact.Eof()) {
        l.contact = true;
        l.telephoneContact = contact.text(QStringLiteral("Telephone"));
        l.mobileContact = contact.text(QStringLiteral("Mobile"));
        l.emailContact = contact.text(QStringLiteral("Email"));
    }
    contact.Close();
    return coordonneesVue(l);
}

// Starts from the company's values and lets the contact's replace them one by one, then writes one
// line for each thing that is known.
QString coordonneesVue(const CoordonneesLues& l)
{
    QString adresse1, adresse2, cp, ville, telephone, mobile, email;
    if (l.societe) {
        adresse1 = l.adresse1.trimmed();
        adresse2 = l.adresse2.trimmed();
        cp = l.cp.trimmed();
        ville = l.ville.trimmed();
        telephone = l.telephone.trimmed();
        email = l.email.trimmed();
    }
    if (l.contact) {
        // A blank contact field does not erase the company's value: with a company telephone and
        // an empty contact telephone, the company's is shown.
        const auto propre = [](const QString& lu, QString& v) {
            const QString t = lu.trimmed();
            if (!t.isEmpty())
                v = t;
        };
        propre(l.telephoneContact, telephone);
        propre(l.mobileContact, mobile);
        propre(l.emailContact, email);
    }
    QString lignes;
    const auto ligne = [&lignes](const QString& t) {
        if (!t.trimmed().isEmpty())
            lignes += t.trimmed() + kCrLf;
    };
    ligne(adresse1);
    ligne(adresse2);
    // The line is trimmed as a whole, so a town without a postcode has no leading space, and no
    // line appears when both are missing.
    ligne(cp + u' ' + ville);
    if (!telephone.isEmpty())
        ligne(QStringLiteral("Tél. : ") + telephone);
    // A mobile equal to the telephone is not shown twice.
    if (!mobile.isEmpty() && mobile != telephone)
        ligne(QStringLiteral("Mobile : ") + mobile);
    if (!email.isEmpty())
        ligne(QStringLiteral("E-mail : ") + email);
    return lignes;
}

// A diploma already filled in is kept. Otherwise it is the second line of the section, in
// capitals, up to the first full stop: "Formation", then "Master info. Paris" gives "MASTER INFO".
// A section of one line gives an empty text.
QString diplomeVue(const QString& actuel, const QString& section3)
{
    if (!actuel.isEmpty())
        return actuel;
    QString d;
    const QStringList lignes = section3.split(kCrLf);
    if (lignes.size() >= 2)
        d = lignes[1].toUpper();
    const qsizetype p = d.indexOf(QLatin1Char('.'));
    if (p >= 0)
        d = d.left(p);
    return d;
}

AffectationsCV blocAffectations(Database& db, qint64 num, const QString& affectations, bool alertes)
{
    AffectationsCV a;
    if (!alertes || !db)
        return a;
    // Spares the query when the text does not hold the number. The spaces on both sides keep 12
    // from being found in 112. A text of more than 63000 characters goes to the query whatever it
    // holds.
    if (!(affectations.size() > 63000 || affectations.contains(u' ' + QString::number(num) + u' ')))
        return a;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select RaisonSociale, CVAO.Categorie as Categorie, DateLien, ReferenceAO, AO.Fonction as Fonction "
                       "from Societes, AO, CVAO where CVAO.NumAO = AO.Num and Societes.Num = AO.NumSoc "
                       "and CVAO.NumCV = ? and CVAO.Categorie <> 'Pressentis' order by DateLien Desc"),
        {num});
    if (!rs.isOpen() || rs.Eof())
        return a;
    a.nombre = static_cast<qint16>(rs.RecordCount());
    a.bloc = QStringLiteral("<TABLE WIDTH=100% BORDER=1 BORDERCOLOR=#EE7722 CELLPADDING=4 CELLSPACING=0><TR><TD "
                            "BGCOLOR=#FFEECC><FONT SIZE=2 FACE=ARIAL COLOR=#EE7722>");
    for (; !rs.Eof(); rs.MoveNext()) {
        // The values go straight into markup, so a "<" in a company name must be escaped or it
        // would break the table.
        const auto h = [](const QString& t) { return t.toHtmlEscaped(); };
        a.bloc += h(dateTexte(rs.value(QStringLiteral("DateLien"))).left(10)) + u' ' + h(rs.text(QStringLiteral("Categorie")))
                  + u' ' + h(rs.text(QStringLiteral("RaisonSociale"))) + QStringLiteral(" - ")
                  + h(rs.text(QStringLiteral("ReferenceAO"))) + QStringLiteral(" - ") + h(rs.text(QStringLiteral("Fonction")))
                  + QStringLiteral("<br>");
    }
    a.bloc += QStringLiteral("</FONT></TD></TR></TABLE><BR>");
    return a;
}

// The first existing file wins: the company's folder comes before the shared photo folder, where
// the file carries the contact's number. An empty result makes `pageVueHtml` build a page without
// a picture.
QString photoCV(qint64 numSoc, qint64 numContact)
{
    const QString pj = state().Chemin + QStringLiteral("/PJ/");
    const QString s = pj + QStringLiteral("S") + QString::number(numSoc) + u'/';
    const QStringList essais = {s + QStringLiteral("PhotoIdentite.bmp"), s + QStringLiteral("image1.jpg"),
                                s + QStringLiteral("image1.jpeg"), s + QStringLiteral("image1.png"),
                                pj + QStringLiteral("Photos/P") + QString::number(numContact) + QStringLiteral(".bmp")};
    for (const QString& e : essais)
        if (QFileInfo(e).isFile())
            return e;
    return QString();
}

bool modeleHtml(const QString& modele)
{
    // An empty template counts as HTML because `pageVueHtml` then builds its own page. Otherwise
    // "HTML" must appear in the first 150 characters; a later mention does not count.
    return modele.isEmpty() || modele.left(150).contains(QLatin1String("HTML"), Qt::CaseInsensitive);
}

QString pageVueHtml(const QString& texteCV, const QString& modele, qint64 numSoc, qint64 numContact, qint64 num,
                    const QString& photo, const AffectationsCV& affectations, bool alertes)
{
    QString page;
    // A template takes precedence: the photo and the CV text passed in are then not used here.
    if (!modele.isEmpty()) {
        page = RemplacerTout(modele, static_cast<qint32>(numSoc), static_cast<qint32>(numContact), -1,
                             static_cast<qint32>(num), -1, false);
    } else if (!photo.isEmpty()) {
        // The path is written as an encoded file address, so spaces and accents in folder names
        // survive inside the attribute.
        page = QStringLiteral("<HTML><IMG style=\"WIDTH: 100px\" align=right SRC=\"")
               + QString::fromLatin1(QUrl::fromLocalFile(photo).toEncoded()) + QStringLiteral("\"><FONT color=0 size=2 face=Arial>")
               + FormaterCVHtml(texteCV, true, ContexteRenduCV::programme()) + QStringLiteral("</HTML>     ");
    } else {
        page = QStringLiteral("<HTML><FONT color=0 size=2 face=Arial>") + FormaterCVHtml(texteCV, true, ContexteRenduCV::programme())
               + QStringLiteral("</HTML>     ");
    }
    static const QRegularExpression ouvre(QStringLiteral("<HTML>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ferme(QStringLiteral("</HTML>"), QRegularExpression::CaseInsensitiveOption);
    // Must come before the next replacement: the block is set right after the opening tag, and
    // BODY is then inserted between the two. In the reverse order the block would stand outside
    // the body.
    if (affectations.nombre >= 1 && alertes)
        page.replace(ouvre, QStringLiteral("<HTML>") + affectations.bloc);
    page.replace(ouvre, QStringLiteral("<HTML><BODY>"));
    page.replace(ferme, QStringLiteral("<BR><BR></BODY></HTML>"));
    return page;
}

QString pageAffectations(const AffectationsCV& affectations)
{
    return QStringLiteral("<HTML><BODY>") + affectations.bloc + QStringLiteral("</BODY></HTML>");
}

// Every character written is ASCII or a numeric reference, so the page reads the same whatever
// character set the browser assumes. Tags and the text between them are handled in turn.
QString pageAscii(const QString& page)
{
    QString r;
    r.reserve(page.size() + page.size() / 8);
    qsizetype i = 0;
    while (i < page.size()) {
        if (page[i] == u'<') {
            const qsizetype fin = page.indexOf(u'>', i);
            // A "<" that is never closed makes the whole rest of the page count as a tag, which
            // also ends the loop.
            const qsizetype j = fin < 0 ? page.size() : fin + 1;
            // Inside a tag the ASCII characters, quotes included, must stay as they are for the
            // markup to keep working; only the others become references.
            for (qsizetype k = i; k < j; ++k) {
                const QChar c = page[k];
                if (c.unicode() < 128)
                    r += c;
                else
                    r += QStringLiteral("&#%1;").arg(c.unicode());
            }
            i = j;
            continue;
        }
        qsizetype j = page.indexOf(u'<', i);
        if (j < 0)
            j = page.size();
        // Letters as named entities, the apostrophe of the text included.
        const QString texte = EncoderEntites(QStringView(page).mid(i, j - i));
        for (qsizetype k = 0; k < texte.size(); ++k) {
            const QChar c = texte[k];
            // The two halves of a surrogate pair make one reference: U+1F600 becomes "&#128512;".
            // The second half is then skipped.
            if (c.isHighSurrogate() && k + 1 < texte.size()) {
                r += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, texte[k + 1]));
                ++k;
            } else if (c.unicode() < 128) {
                r += c;
            } else {
                r += QStringLiteral("&#%1;").arg(c.unicode());
            }
        }
        i = j;
    }
    return r;
}

// An old page is removed first. If another program holds it or it cannot be removed, it stays
// untouched and the caller learns that it is in use. After a failed write, the old page is already
// gone.
EcriturePage ecrirePage(const QString& chemin, const QString& page)
{
    if (QFileInfo::exists(chemin)) {
        if (csvFileInUse(chemin) || !QFile::remove(chemin))
            return EcriturePage::EnUsage;
    }
    return EcrireFichier(chemin, pageAscii(page), 0) ? EcriturePage::Ecrite : EcriturePage::Echec;
}

QString cheminPageVue()
{
    return platform::privateTempFolder() + u'/' + FichierVue;
}

QString cheminPageAffectations()
{
    return platform::privateTempFolder() + u'/' + FichierAffectations;
}

QString GetTxHtml(const platform::TextControl& tx)
{
    const QByteArray h = tx.saveToMemory(platform::TextControl::Html);
    // "-1" stands for an empty export, so a caller has to compare with it rather than test for an
    // empty text.
    if (h.isEmpty())
        return QStringLiteral("-1");
    return QString::fromUtf8(h);
}

// Despite the parameter's name the text is loaded as RTF, in Windows-1252 bytes.
bool loadTx(platform::TextControl& tx, const QString& codeHTML)
{
    return tx.loadFromMemory(platform::toCp1252(codeHTML), platform::TextControl::Rtf);
}

// The template is filled in a separate control, with a second one passed along for the
// replacement. The visible control changes only in the last step, when the finished document is
// loaded into it as RTF.
bool rendreModeleRtf(platform::TextControl& vue, const QString& modele, qint64 numSoc, qint64 numContact, qint64 num)
{
    platform::TextControl doc;
    platform::TextControl brouillon;
    doc.loadFromMemory(platform::toCp1252(modele), platform::TextControl::Rtf);
    RemplacerToutTX(doc, brouillon, static_cast<qint32>(numSoc), static_cast<qint32>(numContact), -1,
                    static_cast<qint32>(num), -1);
    return loadTx(vue, platform::fromCp1252(doc.saveToMemory(platform::TextControl::Rtf)));
}

int hauteurBandeauAffectations(int nombre)
{
    // A fixed part plus a share for each vacancy: three vacancies give 480 + 465 = 945.
    return 480 + 155 * nombre;
}

// Lists the templates that use at least one CV field: first those with fields written between "#",
// then those with square brackets, each group by name.
QStringList ChargerMenuModelesCV(Database& db)
{
    QStringList noms;
    if (!db)
        return noms;
    Recordset rs = db.openRecordset(QStringLiteral(
        "Select NomModele, Contenu from Modeles where TypeModele = '1' or TypeModele = '2' or TypeModele = '4' "
        "or TypeModele = '5' order by NomModele "));
    QList<std::pair<QString, QString>> lignes;
    // The content is put in capitals once, so the field names below match however the template
    // spells them. The rows are kept in a list because they are gone through twice.
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        lignes.append({rs.text(QStringLiteral("NomModele")), rs.text(QStringLiteral("Contenu")).toUpper()});
    for (const auto& [nom, c] : lignes)
        if (c.contains(QLatin1String("#ETUDES#")) || c.contains(QLatin1String("#EXPERIENCE#"))
            || c.contains(QLatin1String("#COMPETENCES#")) || c.contains(QLatin1String("CV#")))
            noms << nom;
    for (const auto& [nom, c] : lignes)
        if (c.contains(QLatin1String("[ETUDES]")) || c.contains(QLatin1String("[EXPERIENCE]"))
            || c.contains(QLatin1String("[COMPETENCES]")) || c.contains(QLatin1String("CV]")))
            noms << nom;
    return noms;
}

// No value means no base or no such template. A template that exists but is empty gives an empty
// text, which `modeleHtml` accepts as HTML.
std::optional<QString> contenuModeleCV(Database& db, const QString& nom)
{
    if (!db)
        return std::nullopt;
    Recordset rs = db.openRecordset(QStringLiteral("Select Contenu from Modeles where NomModele = ?"), {nom});
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return rs.text(QStringLiteral("Contenu"));
}

// No value means that the sector has no entry under the common activity; an entry without synonyms
// still gives a text.
std::optional<QString> motsSecteur(Database& db, const QString& secteur)
{
    if (!db)
        return std::nullopt;
    Recordset rs = db.openRecordset(QStringLiteral("Select synonymes from Referentiel where Famille = 'Secteur' and "
                                                   "Terme = ? and Activite = 'INFORMATIONS COMMUNES'"),
                                    {secteur});
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return NormaliserMajuscules(rs.text(QStringLiteral("synonymes")));
}

}
