#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The output of a finance document without its window: the template chosen by the document's
// type (else the template "Facture"), the HTML page file "Lumacontact.html" of the private
// temporary folder, the history note of a print, the PDF name in the compose window's
// attachment folder, the contacts a PDF can be mailed to and the invoices of a period for
// the batch printing. The editor `FormDetailFinance` merges and prints with these.
namespace orv {

class Database;

namespace finance {

struct ModeleFinance {
    QString nom;
    QString contenu;
    int type = 0;  // 1 or 2 HTML, 4 or 5 word processing (RTF); any other prepares nothing
    bool html() const { return type == 1 || type == 2; }
    bool traitementTexte() const { return type == 4 || type == 5; }
};

// The template whose name equals the type apart from case, else "Facture"; nothing when
// neither exists. The type is a value, never part of the statement.
std::optional<ModeleFinance> ChoisirModele(Database& db, const QString& typeDocument);
// The template named exactly "Facture".
std::optional<ModeleFinance> ModeleFacture(Database& db);

// The page file of the finance output.
QString fichierPageFinance();
// Replaces the page file with the merged text (accents and apostrophes as HTML entities,
// Windows-1252, CR LF at the end). False when the older file cannot be removed or the new
// one cannot be written.
bool EcrirePageFinance(const QString& texteFusionne);

// The history note of a print: "Impression élément financier No " + number + " " + invoice
// number, on today's date, for the document's company. False when it could not be written.
bool NoterImpression(Database& db, qint32 numSoc, const QString& num, const QString& numero,
                     const QString& utilisateur, const QDate& aujourdhui);

// The PDF sent to a contact: in the compose window's attachment folder, named after the
// company, the type and the reference, reduced to a safe file name.
QString cheminPdfFinance(const QString& raisonSociale, const QString& type, const QString& ref);

// The company's contacts that have an e-mail address, in the base's order; every one of
// them (no cap on their number).
struct ContactEnvoi {
    qint32 num = 0;
    QString email;
};
QList<ContactEnvoi> ContactsEnvoi(Database& db, qint32 numSoc);

// The invoices ("Facture", any state) of a period, both days included, with the recipient
// block of their company (name, CR LF, first address line, CR LF, postcode, blank, town).
struct FactureLot {
    qint32 num = 0;
    qint32 numSoc = 0;
    QString destinataire;
    bool societeTrouvee = false;
};
// Nothing when the statement fails.
std::optional<QList<FactureLot>> FacturesPeriode(Database& db, const QDate& debut, const QDate& fin);

// The answer of a date box read as a day; nothing when it is not a date (five characters
// or fewer, or unreadable).
std::optional<QDate> LireDateSaisie(const QString& texte);

}
}
