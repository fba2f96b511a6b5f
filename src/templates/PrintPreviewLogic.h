#pragma once
#include <QRect>
#include "shared/FormProspectFields.h"
#include <QString>
#include <functional>

class QPageSize;

// The arithmetic of the print preview, without its window: the paper names of the printer's
// paper codes, where the sheet picture goes in the page area and at what zoom the document
// page is drawn on it, and the text logged on the company card after printing.
namespace orv {

class SeamList;

namespace champ {
// Company card: the contact shown.
inline const QString& FormProspectNomContact = ::orv::fields::FormProspect::NomContact;
}

// The name shown for a paper-size code of the system ("A4" for 9; other codes as digits).
QString PaperSizeName(int code);
// The system's paper-size code of a page size (0 when it has none).
int paperCode(const QPageSize& size);

// Where the sheet picture goes (twips): the page area's size, and the picture's place and
// size; `sized` false when the picture keeps its size (nothing fits).
struct PreviewLayout {
    int areaWidth = 0;
    int areaHeight = 0;
    QRect sheet;
    bool sized = false;
};
PreviewLayout LayoutPage(int innerWidth, int innerHeight, int barHeight, int panelWidth, int sheetWidth, int sheetHeight);

// The print zoom at which the page is drawn on a picture of that size, 0 when the page is not
// drawn (the picture is too narrow).
int SetPreviewZoom(int pictureWidth, int pictureHeight, int sheetWidth, int sheetHeight);

// "Impression courrier postal à …" with the addressee (the contact, else the company) and the
// template's name.
QString TexteImpression(const QString& nomContact, const QString& raisonSociale, const QString& nomModele);

// Notes a printed letter in the follow-up: on the company the document was made for when the
// caller knows it (`numSoc` above 0: a letter to a candidate goes on the candidate, whatever
// the company card shows), else on the company shown on the card.
void journaliserImpression(qint32 numSoc, const QString& nomModele);

// What the preview asks of the company card: log a text as an event of the company shown
// (its entry box and validation). Empty while the card is not there.
struct PrintPreviewHooks {
    std::function<void(const QString& texte)> journaliserSurFiche;

    void seams(SeamList& l) const;
};
PrintPreviewHooks& printPreviewHooks();

}
