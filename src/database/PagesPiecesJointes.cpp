/*
 * Builds the HTML pages that list a record's stored documents, reads the links followed in them
 * and deletes documents on request. A list goes from a bound query to table rows, then between a
 * fixed opening and a footer into a file of the private temporary folder. The links written into
 * each row are what lienPieceJointe later parses, so the two must change together. Queries and
 * deletions take the connection from GetDbConnection and open it when needed. The one state kept
 * here is the handler that shows a rebuilt page in a window.
 */
#include "database/PagesPiecesJointes.h"

#include <QDir>

#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

namespace orv {

namespace {

void logDbError(const QString& label, const DbError& e) { journaliserErreurBase(label, e); }

// Plain text inside the page: markup characters escaped, and characters the page's code
// page cannot hold written as character references.
QString echapperHtml(const QString& texte)
{
    // Markup is escaped first: the "&#…;" references added below would otherwise have their own
    // "&" escaped. An omega (U+03A9), which code page 1252 lacks, comes out as "&#937;".
    const QString e = texte.toHtmlEscaped();
    QString out;
    out.reserve(e.size());
    for (QChar c : e) {
        if (platform::cp1252Byte(c.unicode()))
            out += c;
        else
            out += QStringLiteral("&#%1;").arg(c.unicode());
    }
    return out;
}

// A document's type as the user knows it: its extension whole ("DOCX", not "OCX"); a name
// without one, its last three characters.
QString typeDocument(const QString& nom)
{
    // "cv.docx" has its last point at 2 and gives "DOCX"; "README" has none and gives "DME". A
    // point that ends the name counts as no extension.
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    return (point >= 0 && point < nom.size() - 1 ? nom.mid(point + 1) : nom.right(3)).toUpper();
}

QString ligneDocument(qint32 num, const QString& nom, const QString& date)
{
    const QString n = QString::number(num);
    // The text after the link's mark, "12;name": number first, then the encoded name.
    // lienPieceJointe cuts it at the first ";".
    const QString lien = n + QLatin1Char(';') + EncoderURL(nom);
    const QString d = echapperHtml(nom);
    QString type = QStringLiteral("<td bgcolor=#F0F0F0 width='10'><font face=\"arial\" size=3 color=#808080>&nbsp;FIC&nbsp;</font></td>");
    if (nom.contains(QLatin1String(".doc")))
        type = QStringLiteral("<td bgcolor=#F0F0F0 width='10'><font face=\"arial\" size=3 color=blue><i><b>&nbsp;W&nbsp;</b></i></font></td>");
    // Tested after ".doc", so a name holding both, such as "cv.doc.pdf", gets the PDF badge. The
    // ".doc" test also takes ".docx".
    if (nom.contains(QLatin1String(".pdf")))
        type = QStringLiteral("<td bgcolor=#FFA0A0 width='10'><font face=\"arial narrow\" size=2 color=white>&nbsp;PDF&nbsp;</font></td>");
    return QStringLiteral("<tr BGCOLOR=#FFFFFF onMouseOver=\"this.bgColor='#FFEEDD';\" onMouseOut=\"this.bgColor='#FFFFFF';\">")
           + type
           + QStringLiteral("<td><A href='#pj") + lien + QStringLiteral("'><font face=\"arial\" size=3 color=green>") + d
           + QStringLiteral("</font></a>")
           + QStringLiteral("<br><font face=\"arial\" size=1 color=grey>") + echapperHtml(date)
           + QStringLiteral(" Type de document : ") + echapperHtml(typeDocument(nom)) + QStringLiteral("</font></td>")
           + QStringLiteral("<td bgcolor=#C0C0C0 width='10'><A href='#pj") + lien
           + QStringLiteral("' style=\"text-decoration:none\"><font face=\"arial\" size=2 color=white>&nbsp;Voir&nbsp;</font></a></td>")
           + QStringLiteral("<td bgcolor=#C0C0C0 width='10'><A href='#pjDel") + lien
           + QStringLiteral("' style=\"text-decoration:none\"><font face=\"arial\" size=2 color=white>&nbsp;Suppr.&nbsp;</font></a></td>")
           + QStringLiteral("<td bgcolor=#C0C0C0 width='10'><A href='#pjFix") + lien
           + QStringLiteral("' style=\"text-decoration:none\"><font face=\"arial\" size=1 color=red>&nbsp;Fix&nbsp;</font></a></td>")
           + QStringLiteral("</tr>");
}

// Closes the table that entetePagePJ leaves open.
const QString kPied = QStringLiteral(
    "</table><br>+&nbsp;<font face=\"arial\" size=2 color=blue><A href='#pjAdd'>Ajouter un fichier</a></font></html>");

// `lignes` is empty when the query failed: the page is then written with its opening alone,
// without the link to add a file.
void ecrirePage(PagePJ page, const QString& lignes)
{
    EcrireFichier(fichierPagePJ(page), entetePagePJ(page) + lignes, 0);
}

// Built at the first call, so it exists whenever a handler is set or asked for; empty until one is
// installed.
PagePJHandler& pageHandler()
{
    static PagePJHandler handler;
    return handler;
}

// `sql` must hold two "?": the document's number, then its record's.
bool supprimer(const QString& sql, qint32 numero, qint32 numRecord)
{
    Database cn = GetDbConnection();
    if (cn.isNull())
        return false;
    if (!cn.isOpen() && !cn.open()) {
        // The same label as the list's query failures: a log line under it may come from either.
        logDbError(QStringLiteral("RecupFicOdbc"), cn.lastError());
        return false;
    }
    if (!cn.execute(sql, {numero, numRecord}, StatementForm::MySql)) {
        logDbError(QStringLiteral("RecupFicOdbc"), cn.lastError());
        return false;
    }
    // A statement that ran but matched no row also gives false, like a failure.
    return cn.rowsAffected() > 0;
}

}

// One fixed name per kind of page: the lists of two candidates go in turn to the same file.
QString fichierPagePJ(PagePJ page)
{
    const char* nom = page == PagePJ::Candidat ? "ficpj.html" : page == PagePJ::Societe ? "ficpjsoc.html" : "ficpjao.html";
    return QDir(platform::privateTempFolder()).filePath(QLatin1String(nom));
}

QString entetePagePJ(PagePJ page)
{
    switch (page) {
    case PagePJ::Candidat:
        return QStringLiteral("<html><font face=\"arial\" size=3>Documents joints au profil</font><hr><table width=90% border=0 align=center>");
    case PagePJ::Societe:
        return QStringLiteral("<html><font face=\"arial\" size=2>Documents joints à la société</font><hr><table width=90% border=0 align=center>");
    case PagePJ::AppelOffre:
        break;
    }
    // Reached by the vacancy's case, and by a value outside the enumeration.
    return QStringLiteral("<html><font face=\"arial\" size=2>Documents joints à l'appel d'offre</font><hr><table width=90% border=0 align=center>");
}

// A record without documents still gives the footer, so an empty text means failure.
QString GenerateTablePJODBC(const QString& sql, const QVariantList& valeurs)
{
    Database cn = GetDbConnection();
    Recordset rs;
    DbError erreur;
    if (cn.isNull())
        erreur = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
    else if (!cn.isOpen() && !cn.open())
        erreur = cn.lastError();
    else {
        rs = cn.openRecordset(sql, valeurs, ReadOnly | ForwardOnly, StatementForm::MySql);
        if (!rs.isOpen())
            erreur = rs.error();
    }
    if (erreur.isError() || cn.isNull()) {
        logDbError(QStringLiteral("RecupFicOdbc"), erreur);
        return {};
    }
    QString lignes;
    for (; !rs.Eof(); rs.MoveNext())
        lignes += ligneDocument(rs.toInt(QStringLiteral("Num")), rs.text(QStringLiteral("NomDocument")),
                                rs.text(QStringLiteral("DateCreation")));
    // Reading may fail after some rows: the partial list is then dropped rather than shown as
    // complete.
    const DbError e = rs.error();
    if (e.isError()) {
        cn.close();
        JournaliserErreur(QStringLiteral("GenerateTablePJODBC"), e.number, e.description);
        AfficherMessage(QStringLiteral("Problème de génération de la liste des fichiers"), 0);
        return {};
    }
    return lignes + kPied;
}

// Candidates and companies are both looked up by NumSoc in `Documents`; `societe` changes the page
// alone, not the query.
void GenerateListePJSoc(qint32 numero, bool societe)
{
    state().setField(fields::Principale::NumSoc, numero);
    ecrirePage(societe ? PagePJ::Societe : PagePJ::Candidat,
               GenerateTablePJODBC(QStringLiteral("Select Num,DateCreation,NomDocument from Documents where NumSoc = ? "
                                                  "order by DateCreation desc"),
                                   {numero}));
}

// Unlike GenerateListePJSoc, leaves the published "Principale.NumSoc" as it was.
void GenerateListePJAo(qint32 numero)
{
    ecrirePage(PagePJ::AppelOffre,
               GenerateTablePJODBC(QStringLiteral("Select Num,DateCreation,NomDocument from DocumentsAo where NumAO = ? "
                                                  "order by DateCreation desc"),
                                   {numero}));
}

LienPieceJointe lienPieceJointe(const QString& adresse)
{
    LienPieceJointe l;
    if (adresse.contains(QLatin1String("#pjAdd"))) {
        l.action = LienPieceJointe::Ajouter;
        return l;
    }
    struct Forme {
        const char* marque;
        LienPieceJointe::Action action;
    };
    // "#pj" begins the other marks and must stay last: tried first on "#pjDel12;cv", it would
    // leave "Del12" as the number and the link would be refused.
    for (const Forme& f : {Forme{"#pjDel", LienPieceJointe::Supprimer}, Forme{"#pjFix", LienPieceJointe::Reparer},
                           Forme{"#pj", LienPieceJointe::Voir}}) {
        const QLatin1String marque(f.marque);
        const qsizetype i = adresse.indexOf(marque);
        if (i < 0)
            continue;
        // "#pjDel12;cv%2Epdf" leaves "12;cv%2Epdf": the separator is at 2, the number is 12 and
        // the rest is the name to decode.
        const QString reste = adresse.mid(i + marque.size());
        const qsizetype sep = reste.indexOf(QLatin1Char(';'));
        bool ok = false;
        const qint32 numero = reste.left(sep).toInt(&ok);
        // `l` is still Aucune here, with number 0 and no name.
        if (sep < 0 || !ok)
            return l;
        l.action = f.action;
        l.numero = numero;
        l.nom = DecoderURL(QStringView(reste).mid(sep + 1));
        return l;
    }
    return l;
}

bool SupprimerPieceJointe(qint32 numero, qint32 numSoc)
{
    return supprimer(QStringLiteral("Delete from Documents where Num = ? and NumSoc = ?"), numero, numSoc);
}

// `DocumentsAo` numbers its rows on its own: a number from `Documents` names another document
// here.
bool SupprimerPieceJointeAo(qint32 numero, qint32 numAo)
{
    return supprimer(QStringLiteral("Delete from DocumentsAo where Num = ? and NumAo = ?"), numero, numAo);
}

PagePJHandler setPagePJHandler(PagePJHandler handler)
{
    // Moved out before the new one takes its place, so that the caller can put the previous
    // handler back later.
    PagePJHandler previous = std::move(pageHandler());
    pageHandler() = std::move(handler);
    return previous;
}

void afficherPagePJ(const QString& fenetre, const QString& page)
{
    // Without a handler the call does nothing.
    if (pageHandler())
        pageHandler()(fenetre, page);
}

}
