/*
 * Works out the geometry of a print preview and records that a letter was printed. LayoutPage fits
 * a sheet into the space that the bar and the panel leave, and SetPreviewZoom turns a picture size
 * into a percentage of the sheet. journaliserImpression builds its text with TexteImpression and
 * passes it either to the hook of the company card or to the database as an event. The hooks are
 * one shared object, also registered as a seam.
 */
#include "templates/PrintPreviewLogic.h"

#include "shared/Seams.h"

#include "database/SharedDatabase.h"
#include "events/EventStore.h"
#include "shared/ProgramState.h"

#include <QPageSize>
#include <cmath>

namespace orv {

QString PaperSizeName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Letter US");
    case 8: return QStringLiteral("A3");
    case 9: return QStringLiteral("A4");
    case 11: return QStringLiteral("A5");
    case 27: return QStringLiteral("Env. DL");
    case 70: return QStringLiteral("A6");
    default: return QString::number(code);
    }
}

int paperCode(const QPageSize& size) { return size.isValid() ? size.windowsId() : 0; }

PreviewLayout LayoutPage(int innerWidth, int innerHeight, int barHeight, int panelWidth, int sheetWidth, int sheetHeight)
{
    PreviewLayout l;
    const int available = innerHeight - barHeight;
    l.areaWidth = std::max(0, innerWidth - panelWidth - 120);
    l.areaHeight = available < 0 ? 0 : std::max(0, available - 300);
    // Without a sheet size there is no ratio to divide by, so the area is returned with an empty
    // rectangle and sized false.
    if (sheetWidth <= 0 || sheetHeight <= 0)
        return l;
    // The full height less a margin of 100 at both ends is tried first, and the width follows from
    // the ratio. An area of 7880 by 7200 and a sheet of 210 by 297 give a = 7000 and b = 4949.5,
    // which fits in 7680, so the picture lands at (1465, 100).
    double a = l.areaHeight - 200;
    double b = a * sheetWidth / sheetHeight;
    double top, left;
    if (l.areaWidth - 200 >= b) {
        top = 100;
        left = (l.areaWidth - b) / 2;
    } else {
        b = l.areaWidth - 200;
        a = b * sheetHeight / sheetWidth;
        top = (l.areaHeight - a) / 2;
        left = 100;
    }
    l.sheet = QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(b)), int(std::lround(a)));
    // A small area makes a or b negative and the rectangle then carries that size, so read sized
    // before using sheet.
    l.sized = std::lround(a) > 0 && std::lround(b) > 0;
    return l;
}

int SetPreviewZoom(int pictureWidth, int pictureHeight, int sheetWidth, int sheetHeight)
{
    if (sheetWidth <= 0 || sheetHeight <= 0)
        return 0;
    const int heightRatio = int(std::lround(pictureHeight * 100.0 / sheetHeight));
    const int widthRatio = int(std::lround(pictureWidth * 100.0 / sheetWidth));
    // The smaller percentage lets the whole sheet fit. The floor of 10 applies only when the width
    // decides.
    if (heightRatio < widthRatio)
        return heightRatio;
    if (widthRatio < 10)
        return 0;
    return widthRatio;
}

QString TexteImpression(const QString& nomContact, const QString& raisonSociale, const QString& nomModele)
{
    const QString destinataire = nomContact.isEmpty() ? raisonSociale : nomContact;
    return QStringLiteral("Impression courrier postal à ") + destinataire + QStringLiteral("\r\nModele : ") + nomModele;
}

void journaliserImpression(qint32 numSoc, const QString& nomModele)
{
    if (numSoc <= 0) {
        const QString texte = TexteImpression(state().fieldText(champ::FormProspectNomContact),
                                              state().fieldText(fields::FormProspect::RaisonSociale), nomModele);
        if (printPreviewHooks().journaliserSurFiche)
            printPreviewHooks().journaliserSurFiche(texte);
        return;
    }
    Database db = OuvrirBase();
    if (db.isNull())
        return;
    Recordset rs = db.openRecordset(QStringLiteral("Select NomContact, RaisonSociale from Societes where Num = ?"), {numSoc},
                                    ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return;
    const QString texte = TexteImpression(rs.text(QStringLiteral("NomContact")), rs.text(QStringLiteral("RaisonSociale")), nomModele);
    rs.Close();
    CreerEvenement(texte, numSoc, QString());
}

PrintPreviewHooks& printPreviewHooks()
{
    // Built on the first call, so it can be reached during start-up in whatever order the source
    // files initialise.
    static PrintPreviewHooks hooks;
    return hooks;
}

void PrintPreviewHooks::seams(SeamList& l) const
{
    l.add("journaliserSurFiche", journaliserSurFiche);
}

namespace {
const bool seamsPrintPreviewHooks = registerSeams("printPreviewHooks", [](SeamList& l) { printPreviewHooks().seams(l); });
}

}
