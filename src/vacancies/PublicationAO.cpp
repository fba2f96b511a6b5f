/*
 * Builds the publication of the selected vacancies as one text, an HTML page or a CSV, and writes
 * it to a temporary file. GenererPublication reads the rows once and, for each, fills a page
 * block, a summary line and a CSV line; the options decide at the end which text is returned.
 * Reply contacts are loaded beforehand from the users' settings and passed in, to be matched with
 * a vacancy's owner when the options name no contact. Database values go through the escaping
 * helpers on their way into the markup, while fixed French texts are only entity-encoded.
 */
#include "vacancies/PublicationAO.h"
#include "platform/SaveFile.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace orv {

using namespace publication_ao;

namespace {

// A vacancy's value placed in the page: markup signs escaped, then the page's entities.
QString valeurPagePublication(const QString& v)
{
    // A single pass over the source means the "&" of an entity just added is not escaped again:
    // "R&D <Paris>" becomes "R&amp;D &lt;Paris&gt;". This has to come before EncoderEntites, whose
    // own entities would otherwise have their "&" escaped.
    QString e;
    e.reserve(v.size());
    for (const QChar c : v) {
        switch (c.unicode()) {
        case u'&': e += QStringLiteral("&amp;"); break;
        case u'<': e += QStringLiteral("&lt;"); break;
        case u'>': e += QStringLiteral("&gt;"); break;
        case u'"': e += QStringLiteral("&quot;"); break;
        default: e += c;
        }
    }
    return EncoderEntites(e);
}

// A fixed text of the page (accents and apostrophes as entities).
QString textePagePublication(const QString& t) { return EncoderEntites(t); }

// "@" stays readable in the mailto link. An apostrophe becomes %27, which matters because the href
// is enclosed in single quotes. The result is plain ASCII, so fromLatin1 loses nothing.
QString pourcentAdressePublication(const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t, "@")); }
QString pourcentTextePublication(const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); }

QString valeurCsvPublication(const Recordset& rs, int i)
{
    // A null field still yields an empty quoted cell, which keeps the columns lined up with the
    // header.
    if (rs.value(i).isNull())
        return QStringLiteral("\"\"");
    QString v = rs.text(i);
    // Quotes and semicolons are dropped rather than doubled, so a cell cannot end early or split
    // in two: Paie; "Sage" becomes "Paie Sage" between its quotes. Line breaks inside the value
    // are kept.
    v.remove(QLatin1Char('"'));
    v.remove(QLatin1Char(';'));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// The automatic summary of a vacancy: a sentence made of the fields it has, none of its words
// left without its value ("La société X recherche un comptable dans le domaine de la paie et
// maîtrisant Sage. Ce poste est basé à Lyon et s'effectuera dans le cadre d'un CDI").
QString resumeAutoPublication(const QString& agence, const QString& fonction, const QString& domaine,
                              const QString& competences, const QString& lieu, const QString& contrat)
{
    // A value made of spaces counts as missing, so its linking words are left out too.
    const auto vide = [](const QString& t) { return t.trimmed().isEmpty(); };
    QString r = vide(agence) ? textePagePublication(QStringLiteral("Nous recherchons"))
                             : textePagePublication(QStringLiteral("La société ")) + valeurPagePublication(agence)
                                   + textePagePublication(QStringLiteral(" recherche"));
    if (!vide(fonction))
        r += textePagePublication(QStringLiteral(" un ")) + valeurPagePublication(fonction);
    if (!vide(domaine))
        r += textePagePublication(QStringLiteral(" dans le domaine ")) + valeurPagePublication(domaine);
    // The "et" is needed only after a domain. With no agency, no domain, the function comptable
    // and the skill Sage, the text is "Nous recherchons un comptable maîtrisant Sage" followed by
    // the full stop added below.
    if (!vide(competences))
        r += textePagePublication(vide(domaine) ? QStringLiteral(" maîtrisant ") : QStringLiteral(" et maîtrisant "))
             + valeurPagePublication(competences);
    // Place and contract share a second sentence whose opening closes the first one with its full
    // stop; when both are missing, the else branch supplies that stop.
    if (!vide(lieu) || !vide(contrat)) {
        r += textePagePublication(QStringLiteral(". Ce poste"));
        if (!vide(lieu))
            r += textePagePublication(QStringLiteral(" est basé à ")) + valeurPagePublication(lieu);
        if (!vide(contrat))
            r += textePagePublication(vide(lieu) ? QStringLiteral(" s'effectuera dans le cadre d'un ")
                                                 : QStringLiteral(" et s'effectuera dans le cadre d'un "))
                 + valeurPagePublication(contrat);
    } else {
        r += u'.';
    }
    return r;
}

// Returns the rest of the first line that starts with the key, or an empty string when there is
// none. The key carries its "=", and the comparison is case-sensitive and made at the start of the
// line, so "MonEmail=" is not found in the middle of another setting.
QString valeurParametrePublication(const QString& parametres, const QString& cle)
{
    for (QString ligne : parametres.split(QLatin1Char('\n'))) {
        // Splitting on the line feed leaves the carriage return of a CRLF text at the end, where
        // it would become part of the name or address.
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        if (ligne.startsWith(cle))
            return ligne.mid(cle.size());
    }
    return {};
}

}  // namespace

ContactPublication contactDeParametres(const QString& utilisateur, const QString& parametres)
{
    ContactPublication c;
    c.nom = valeurParametrePublication(parametres, QStringLiteral("Utilisateur="));
    c.email = valeurParametrePublication(parametres, QStringLiteral("MonEmail="));
    // The display name is a fallback for a user who has an address; with neither setting, the
    // contact comes back with both fields empty.
    if (!c.email.isEmpty() && c.nom.isEmpty())
        c.nom = utilisateur;
    return c;
}

QList<ContactPublication> chargerContactsPublication(Database& db)
{
    QList<ContactPublication> out;
    Recordset rs = db.openRecordset(QStringLiteral("select Utilisateur, Parametres from Utilisateurs where UserName <> ? "
                                                   "order by Num"),
                                    {QStringLiteral("Systeme")}, ReadOnly);
    // The limit is tested before each row is added, so with more users the first 51 in order of
    // Num are kept.
    for (; rs.isOpen() && !rs.Eof() && out.size() < MaxContacts; rs.MoveNext())
        out << contactDeParametres(rs.text(QStringLiteral("Utilisateur")), rs.text(QStringLiteral("Parametres")));
    return out;
}

QString selectionPublication(const QList<qint64>& numeros)
{
    QStringList l;
    for (qint64 n : numeros)
        l << QString::number(n);
    return l.join(QLatin1Char(' '));
}

// Runs in three stages: the page head, one pass over the rows that fills the blocks, the summary
// and the CSV together, then the assembly of the requested format. The CSV test comes last, so the
// page parts are built in that case too and then dropped.
QString GenererPublication(Database& db, const OptionsPublication& o, const QList<ContactPublication>& contacts)
{
    QString tete = QStringLiteral("<HTML>\r\n<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>\r\n"
                                  "<FONT Face='Arial' size=2><A NAME='debut'></A>\r\n");
    if (o.sommaire)
        tete += QStringLiteral("<b>NOS POSTES A POURVOIR</B><BR><BR>\r\n#sommaire#<BR><BR>\r\n");
    QStringList blocs;
    QString sommaire;
    QString csv;

    // No query is run for an empty selection, as "in ()" is not valid SQL in common databases. The
    // page then shows the AucuneOffre text, and the CSV is just a line break.
    if (o.selection.isEmpty()) {
        tete += textePagePublication(AucuneOffre);
    } else {
        QString marques;
        QVariantList valeurs;
        for (qint64 n : o.selection) {
            // One placeholder per number, so three vacancies give "?, ?, ?" with the values bound
            // in the same order. The row order comes from the query, not from the selection, and a
            // number without a row simply produces no block.
            marques += valeurs.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            valeurs << n;
        }
        Recordset rs = db.openRecordset(QStringLiteral("select * from AO where Num in (") + marques
                                            + QStringLiteral(") order by Num"),
                                        valeurs, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            QStringList noms;
            // The CSV columns are those of the table itself, since the query selects all of them.
            // The header is written only when a first row exists.
            for (int i = 0; i < rs.fieldCount(); ++i)
                noms << rs.fieldName(i);
            csv = noms.join(QLatin1Char(';')) + kCrLf;
        }
        int n = 0;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            // Counts the rows read, not the vacancy numbers: the first block is anchor r1, and its
            // summary line links to #r1. Both uses must keep the same value.
            ++n;
            const QString num = QString::number(n);
            // v gives the raw text, for tests, the mail subject and helpers that escape by
            // themselves; h gives the escaped text for direct insertion. Passing an h value to
            // such a helper would escape it twice.
            auto v = [&](const char* nom) { return rs.text(QString::fromLatin1(nom)); };
            auto h = [&](const char* nom) { return valeurPagePublication(v(nom)); };
            // Looks for "Clos" anywhere in the state, with that capital. The flag adds "Pourvu" to
            // both the block and the summary line.
            const bool clos = v("EtatAO").contains(QStringLiteral("Clos"));

            QString b = QStringLiteral("<A NAME='r") + num + QStringLiteral("'></A>");
            if (o.sommaire)
                b += QStringLiteral("<div align=right><A HREF='#debut' TARGET='_self'>") + textePagePublication(QStringLiteral("Début"))
                     + QStringLiteral("</A></div>");
            b += QStringLiteral("<FONT Face='Arial' size=4 color=#0>") + h("Fonction")
                 + (clos ? QStringLiteral("</FONT>&nbsp;&nbsp;<font color=#DD8010>Pourvu</font>") : QStringLiteral("</FONT>"))
                 + kCrLf;
            b += QStringLiteral("<hr>");
            // A field left empty gives no label standing alone, and no sentence with a hole.
            const auto rempli = [&](const char* nom) { return !v(nom).trimmed().isEmpty(); };
            // The two parts are collected first, so the joining space and the surrounding font tag
            // appear only when there is something to show.
            QStringList dateRef;
            if (rempli("DateCreation"))
                dateRef << textePagePublication(QStringLiteral("Date : ")) + h("DateCreation");
            if (rempli("ReferenceAO"))
                dateRef << textePagePublication(QStringLiteral("Référence : ")) + h("ReferenceAO");
            if (!dateRef.isEmpty())
                b += QStringLiteral("<FONT Face='Arial' size=1 color=#404040>") + dateRef.join(QLatin1Char(' '))
                     + QStringLiteral("</FONT><br>") + kCrLf;
            b += QStringLiteral("<FONT Face='Arial' size=2 color=#404040>");
            if (rempli("TypeContrat"))
                b += textePagePublication(QStringLiteral("Type de contrat : ")) + h("TypeContrat") + QStringLiteral("<br>");
            b += kCrLf;
            if (!rs.isNull(QStringLiteral("DateDebut")))
                b += textePagePublication(QStringLiteral("Date de début : ")) + h("DateDebut") + QStringLiteral("<br>") + kCrLf;
            if (!v("Lieu").isEmpty())
                b += textePagePublication(QStringLiteral("Lieu de travail : ")) + h("Lieu") + QStringLiteral("<br>") + kCrLf;
            // A null or zero level hides the diploma line as well as the level: 2 shows "Bac+2"
            // and then the diplomas, 0 shows neither.
            if (!rs.isNull(QStringLiteral("NiveauEtude")) && ValeurNumerique(v("NiveauEtude")) > 0)
                b += textePagePublication(QStringLiteral("Formation : Bac+")) + h("NiveauEtude") + QStringLiteral("<br>")
                     + textePagePublication(QStringLiteral("Diplômes : ")) + h("Diplome") + QStringLiteral("<br>") + kCrLf;
            if (!v("DomaineAO").isEmpty())
                b += textePagePublication(QStringLiteral("Domaine fonctionnel : ")) + h("DomaineAO") + QStringLiteral("<br>") + kCrLf;
            if (rempli("Competences"))
                b += textePagePublication(QStringLiteral("Compétences requises : ")) + h("Competences") + QStringLiteral("<br>") + kCrLf;
            // The heading introduces the original text or the automatic summary, whichever the
            // mode adds below; without a summary only a spacing line is written.
            if (o.mode != ModePublication::SansResume)
                b += QStringLiteral("<br><b><u>") + textePagePublication(QStringLiteral("Résumé : ")) + QStringLiteral("</b></u><br>") + kCrLf;
            else
                b += QStringLiteral("<br>") + kCrLf;
            if (o.mode == ModePublication::Detaillee) {
                // The text is escaped before the breaks are inserted, so the <br> tags remain
                // markup. CRLF is replaced first; doing the single line feed first would leave a
                // carriage return before each tag.
                QString texte = h("TexteOriginal");
                texte.replace(kCrLf, QStringLiteral("<br>"));
                texte.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
                b += texte + QStringLiteral("<br>") + kCrLf;
            }
            // Raw values are passed here because the summary helper escapes them itself.
            if (o.mode == ModePublication::ResumeAuto)
                b += resumeAutoPublication(o.raisonSocialeAgence, v("Fonction"), v("DomaineAO"), v("Competences"), v("Lieu"),
                                           v("TypeContrat"))
                     + QStringLiteral("<br>") + kCrLf;

            QString nomReponse = o.nomContactReponse;
            QString adresse = o.emailReponse;
            // A contact name in the options applies to every vacancy. Without one, the vacancy's
            // owner is looked up among the contacts, ignoring case. The loop does not stop at a
            // match, so the last contact of that name wins; with no match, the address from the
            // options stays.
            if (nomReponse.isEmpty()) {
                const QString proprietaire = v("Utilisateur").toLower();
                for (const ContactPublication& c : contacts) {
                    if (c.nom.toLower() == proprietaire) {
                        nomReponse = c.nom;
                        adresse = c.email;
                    }
                }
            }
            if (!nomReponse.trimmed().isEmpty())
                b += textePagePublication(QStringLiteral("Votre contact : ")) + valeurPagePublication(nomReponse) + QStringLiteral("<br>") + kCrLf;
            // Built from raw values, because the subject is percent-encoded for the link and HTML
            // entities would show up in the mail.
            QString sujet = QStringLiteral("Candidature poste de ") + v("Fonction");
            if (rempli("ReferenceAO"))
                sujet += QStringLiteral(", reference ") + v("ReferenceAO");
            const QString aQui = nomReponse.trimmed().isEmpty()
                                     ? QString()
                                     : textePagePublication(QStringLiteral(" à ")) + valeurPagePublication(nomReponse);
            // An address gives the full sentence with its mail link, a name alone gives the
            // sentence ending after the name, and with neither no reply line is written.
            if (!adresse.trimmed().isEmpty())
                b += QStringLiteral("<br>") + textePagePublication(QStringLiteral("Pour postuler à cette offre, envoyer votre candidature"))
                     + aQui + textePagePublication(QStringLiteral(" par Email à ")) + QStringLiteral("<A href='mailto:")
                     + pourcentAdressePublication(adresse) + QStringLiteral("?subject=") + pourcentTextePublication(sujet)
                     + QStringLiteral("'>") + valeurPagePublication(adresse) + QStringLiteral("</a><br>") + kCrLf;
            else if (!aQui.isEmpty())
                b += QStringLiteral("<br>") + textePagePublication(QStringLiteral("Pour postuler à cette offre, envoyer votre candidature"))
                     + aQui + QStringLiteral(".<br>") + kCrLf;
            b += QStringLiteral("<br><br>");
            blocs << b;

            const QDateTime creation = rs.toDateTime(QStringLiteral("DateCreation"));
            // A null creation date leaves the date out of the summary line; the title link still
            // follows.
            sommaire += (rs.isNull(QStringLiteral("DateCreation")) ? QString()
                                                                   : creation.toString(QStringLiteral("dd MM yyyy")))
                        + QStringLiteral("<b>   <A HREF='#r") + num + QStringLiteral("' TARGET='_self'>") + h("Fonction")
                        + QStringLiteral("</a></b>")
                        + (rempli("ReferenceAO") ? QStringLiteral(" <font size=1>(ref ") + h("ReferenceAO") + QStringLiteral(")</font>")
                                                 : QString())
                        + (clos ? QStringLiteral("<font color=#DD8010> Pourvu</font><br>") : QStringLiteral("<br>"));

            QStringList ligne;
            for (int i = 0; i < rs.fieldCount(); ++i)
                ligne << valeurCsvPublication(rs, i);
            csv += ligne.join(QLatin1Char(';')) + kCrLf;
        }
    }

    // One more line break follows the last row's own.
    if (o.csv)
        return csv + kCrLf;
    // The replacement is made on the head alone, before the blocks are appended, so a vacancy
    // whose text contains "#sommaire#" is left as it is. With the summary option off, the marker
    // is absent and nothing changes.
    tete.replace(QStringLiteral("#sommaire#"), sommaire);
    QString page = tete + kCrLf;
    for (const QString& b : blocs)
        page += b + kCrLf;
    page += QStringLiteral("</FONT></HTML>") + kCrLf + kCrLf;
    return page;
}

QString cheminPublication()
{
    // The name is the same for the page and the CSV, so a new publication replaces the previous
    // one.
    return QDir(platform::privateTempFolder()).filePath(FichierPublication);
}

bool ecrirePublication(const QString& texte, const QString& chemin)
{
    // QSaveFile leaves an existing file untouched until the commit, so a failed open keeps the
    // previous publication.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(platform::toCp1252(texte));
    return platform::commitSaveFile(f);
}

}
