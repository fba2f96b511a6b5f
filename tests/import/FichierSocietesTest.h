#pragma once
// The company file of the import tests: eight columns (company, postcode, town, surname, first
// name, e-mail, remarks, date), one company a row with its contact and an event of its own,
// as a ";" text or as a one-sheet workbook, and the column map that imports it.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <zip.h>

#include "import/Colonnes.h"
#include "import/DefinitionImport.h"

namespace orv::test {

inline const QStringList kTitresSocietes = {"Societe", "CP", "Ville", "Nom", "Prenom", "Email", "Remarques", "Date"};

// The values of row i.
inline QStringList ligneSociete(int i)
{
    return {QStringLiteral("SOCIETE %1").arg(i), QStringLiteral("69001"), QStringLiteral("Lyon"), QStringLiteral("Nom%1").arg(i),
            QStringLiteral("Paul"), QStringLiteral("paul%1@societe%1.fr").arg(i), QStringLiteral("Premier rendez-vous %1").arg(i),
            QStringLiteral("12/03/2025")};
}

// The file of n rows under its title line.
inline QByteArray texteSocietes(int n)
{
    QByteArray octets = kTitresSocietes.join(u';').toUtf8() + "\r\n";
    for (int i = 0; i < n; ++i)
        octets += ligneSociete(i).join(u';').toUtf8() + "\r\n";
    return octets;
}

// The column map of the file, its category "Prospects".
inline void mapperSocietes(import::DefinitionImport& d)
{
    const QStringList cibles = {"RAISONSOCIALE", "CP", "VILLE", "NOM", "PRENOM", "EMAIL", "REMARQUES", "DATE EVENEMENT"};
    for (int i = 0; i < cibles.size(); ++i)
        d.correspondances[size_t(i)] = cibles[i];
    import::CalculerColonnesCles(d);
    d.categorie = QStringLiteral("Prospects");
}

// A package of one sheet: the given sheet rows and shared strings, deflated.
inline bool ecrireClasseurLong(const QString& chemin, const QByteArray& lignes, const QByteArray& textes)
{
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/></Types>";
    const QByteArray classeur =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
        "name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray liens =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/></Relationships>";
    const QByteArray feuille = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                               + lignes + "</sheetData></worksheet>";
    const QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           + textes + "</sst>";
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    bool ok = true;
    for (const auto& [nom, octets] : {std::pair<const char*, const QByteArray*>{"[Content_Types].xml", &types},
                                      {"xl/workbook.xml", &classeur},
                                      {"xl/_rels/workbook.xml.rels", &liens},
                                      {"xl/worksheets/sheet1.xml", &feuille},
                                      {"xl/sharedStrings.xml", &sst}}) {
        zip_source_t* s = zip_source_buffer(z, octets->constData(), zip_uint64_t(octets->size()), 0);
        ok = ok && s && zip_file_add(z, nom, s, ZIP_FL_OVERWRITE) >= 0;
    }
    return zip_close(z) == 0 && ok;
}

// The company file as a workbook of inline texts, its titles in row 1.
inline bool ecrireClasseurSocietes(const QString& chemin, int n)
{
    const auto rang = [](int r, const QStringList& valeurs) {
        QByteArray l = "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < valeurs.size(); ++c)
            l += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>"
                 + valeurs[c].toHtmlEscaped().toUtf8() + "</t></is></c>";
        return l + "</row>";
    };
    QByteArray lignes = rang(1, kTitresSocietes);
    for (int i = 0; i < n; ++i)
        lignes += rang(i + 2, ligneSociete(i));
    return ecrireClasseurLong(chemin, lignes, {});
}

}
