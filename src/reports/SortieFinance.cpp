/*
 * Provides what surrounds the printing and mailing of a finance document: its template, its page
 * file, its history note, its PDF path and the rows a batch needs. Both template lookups end in
 * the same row reader, which treats a failed query and an absent row alike, while the period
 * listing keeps a failure apart from an empty period. Nothing is held in memory between calls; the
 * page file on disk is the one thing a later call finds again, and it has a fixed name, so each
 * new page takes the place of the previous one.
 */
#include "reports/SortieFinance.h"

#include "database/Database.h"
#include "database/SqlDate.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/ComposeWindow.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>

namespace orv::finance {

namespace {

std::optional<ModeleFinance> lireModele(Recordset& rs)
{
    // A failed query and an empty result both give nothing, which lets ChoisirModele go on to
    // "Facture" in either case.
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    ModeleFinance m;
    m.nom = rs.text(QStringLiteral("NomModele"));
    m.contenu = rs.text(QStringLiteral("Contenu"));
    m.type = rs.toInt(QStringLiteral("TypeModele"));
    return m;
}

}

std::optional<ModeleFinance> ModeleFacture(Database& db)
{
    Recordset rs = db.openRecordset(QStringLiteral("Select NomModele, Contenu, TypeModele from Modeles where NomModele = ?"),
                                    {QStringLiteral("Facture")}, ReadOnly);
    return lireModele(rs);
}

std::optional<ModeleFinance> ChoisirModele(Database& db, const QString& typeDocument)
{
    if (!typeDocument.isEmpty()) {
        // Both sides are put in upper case, the column by the statement and the value by Qt, so
        // "devis" finds "Devis".
        Recordset rs = db.openRecordset(QStringLiteral("Select NomModele, Contenu, TypeModele from Modeles where ucase(NomModele) = ?"),
                                        {typeDocument.toUpper()}, ReadOnly);
        if (auto m = lireModele(rs))
            return m;
    }
    return ModeleFacture(db);
}

QString fichierPageFinance() { return QDir(platform::privateTempFolder()).filePath(QStringLiteral("Lumacontact.html")); }

bool EcrirePageFinance(const QString& texteFusionne)
{
    const QString chemin = fichierPageFinance();
    // When the older page cannot be removed the call ends before writing, so the file still holds
    // the previous document.
    if (QFile::exists(chemin) && !QFile::remove(chemin))
        return false;
    return EcrireFichier(chemin, EncoderEntites(texteFusionne), 0);
}

bool NoterImpression(Database& db, qint32 numSoc, const QString& num, const QString& numero, const QString& utilisateur,
                     const QDate& aujourdhui)
{
    // A single midnight value fills both date columns, so the time of the print is not kept.
    const QDateTime jour(aujourdhui, QTime(0, 0));
    return db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                     "values (?, ?, ?, ?, ?)"),
                      {numSoc, jour, jour, utilisateur,
                       QStringLiteral("Impression élément financier No ") + num + QLatin1Char(' ') + numero});
}

QString cheminPdfFinance(const QString& raisonSociale, const QString& type, const QString& ref)
{
    // The extension is joined before the reduction, so the whole name goes through it: "Durand",
    // "Facture" and "12" enter as "Durand Facture Ref_12.pdf".
    return QDir(dossierPjMail())
        .filePath(platform::safeFileName(raisonSociale + QLatin1Char(' ') + type + QStringLiteral(" Ref_") + ref
                                         + QStringLiteral(".pdf")));
}

QList<ContactEnvoi> ContactsEnvoi(Database& db, qint32 numSoc)
{
    QList<ContactEnvoi> l;
    Recordset rs = db.openRecordset(QStringLiteral("Select Num, Email from Contacts where Email <> '' and NumSoc = ? order by Num"),
                                    {numSoc}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        l.append({static_cast<qint32>(rs.toLong(QStringLiteral("Num"))), rs.text(QStringLiteral("Email"))});
    return l;
}

std::optional<QList<FactureLot>> FacturesPeriode(Database& db, const QDate& debut, const QDate& fin)
{
    // Both days included: up to the end of the last one.
    Recordset rs = db.openRecordset(QStringLiteral("Select Num, NumSoc from Finance where TypeDocument = ? and DateCreation >= ? "
                                                   "and DateCreation < ? order by DateCreation, Num"),
                                    {QStringLiteral("Facture"), QDateTime(debut, QTime(0, 0)), QDateTime(fin.addDays(1), QTime(0, 0))},
                                    ReadOnly);
    if (!rs.isOpen())
        return std::nullopt;
    QList<FactureLot> l;
    for (; !rs.Eof(); rs.MoveNext())
        l.append({static_cast<qint32>(rs.toLong(QStringLiteral("Num"))), static_cast<qint32>(rs.toLong(QStringLiteral("NumSoc"))), {}, false});
    // Companies are looked up once the invoice list is complete. An invoice whose company is not
    // found stays in the list with an empty recipient and societeTrouvee false, so the caller
    // decides what to do with it.
    for (FactureLot& f : l) {
        Recordset s = db.openRecordset(QStringLiteral("Select RaisonSociale, Adresse1, CP, Ville from Societes where Num = ?"),
                                       {f.numSoc}, ReadOnly);
        if (!s.isOpen() || s.Eof())
            continue;
        f.societeTrouvee = true;
        f.destinataire = s.text(QStringLiteral("RaisonSociale")) + QStringLiteral("\r\n") + s.text(QStringLiteral("Adresse1"))
                         + QStringLiteral("\r\n") + s.text(QStringLiteral("CP")) + QLatin1Char(' ') + s.text(QStringLiteral("Ville"));
    }
    return l;
}

std::optional<QDate> LireDateSaisie(const QString& texte)
{
    if (!EstDate(texte))
        return std::nullopt;
    const QDateTime dt = readRegionalDateTime(texte.trimmed());
    if (!dt.isValid())
        return std::nullopt;
    return dt.date();
}

}
