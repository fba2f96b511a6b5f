// Pictures placed beside the text and links, as a letter shows them: on the page drawn, in the
// PDF, and after an RTF or a DOCX save and reload.
#include "platform/TextControl.h"
#include "LetterFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace letter;

namespace {

using Placement = TextControl::ImagePlacement;

const QColor kRouge(200, 10, 10);

// A red picture of 60 x 40 pixels.
QString photo(const QString& dir)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(kRouge);
    const QString path = dir + "/photo.png";
    img.save(path, "PNG");
    return path;
}

// A letter whose first paragraph is long enough to flow round a picture placed at its start.
void lettre(TextControl& tx, const QString& image, const Placement& p, int scale = 100)
{
    type(tx, QString("Madame, Monsieur, nous avons le plaisir de vous adresser notre proposition. ").repeated(12));
    ASSERT_TRUE(tx.imageInsert(image, 0, scale, scale, p));
}

// The first page at 96 dots per inch (15 twips a pixel).
QImage page(const TextControl& tx, int n = 1)
{
    QImage img(794, 1123, QImage::Format_RGB32);
    img.fill(Qt::white);
    EXPECT_TRUE(tx.printPage(&img, n));
    return img;
}

bool rouge(QRgb c) { return qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60; }
bool encre(QRgb c) { return !rouge(c) && qGray(c) < 160; }

QRect boiteRouge(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (rouge(img.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Whether text is drawn in the columns [x0, x1) of the rows [y0, y1).
bool texteDans(const QImage& img, int x0, int x1, int y0, int y1)
{
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (encre(img.pixel(x, y)))
                return true;
    return false;
}

QString sortie(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

Placement place(int alignment, int textflow, int distance, int posX = 0)
{
    Placement p;
    p.alignment = alignment;
    p.textflow = textflow;
    p.posX = posX;
    p.distanceLeft = p.distanceTop = p.distanceRight = p.distanceBottom = distance;
    return p;
}

// The text area of an A4 page with margins of 1417 twips, in pixels of the drawn page.
constexpr double kGauche = 1417 / 15.0;
constexpr double kDroite = (11906 - 1417) / 15.0;
constexpr double kHaut = 1417 / 15.0;

}

// Where the picture stands on the page, and that the text keeps its distance from it while it
// runs beside it.
TEST(TextControlPlacement, APictureTheTextFlowsRoundStandsOnItsSideAtItsDistances)
{
    QTemporaryDir dir;
    const QString image = photo(dir.path());
    const struct {
        const char* cas;
        Placement placement;
        double gauche;       // the picture's left edge expected on the page
        bool texteAGauche;   // text runs beside it on its left
        bool texteADroite;   // and on its right
    } cas[] = {
        {"right, 100 twips free", place(2, 3, 100), kDroite - 100 / 15.0 - 60, true, false},
        {"left, 100 twips free", place(1, 3, 100), kGauche + 100 / 15.0, false, true},
        {"at 720 twips from the left", place(0, 3, 0, 720), kGauche + 720 / 15.0, false, true},
        {"left, 300 twips free", place(1, 3, 300), kGauche + 300 / 15.0, false, true},
        {"centred: in its line", place(3, 3, 0), kGauche, false, true},
        {"as a character", place(0, 1, 0), kGauche, false, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        TextControl tx;
        lettre(tx, image, c.placement);
        const QImage img = page(tx);
        const QRect r = boiteRouge(img);
        ASSERT_FALSE(r.isNull());
        EXPECT_NEAR(r.width(), 60, 2);
        EXPECT_NEAR(r.height(), 40, 2);
        EXPECT_NEAR(r.left(), c.gauche, 2) << r.left();
        const Placement& p = c.placement;
        if (p.textflow == 3 && p.alignment != 3) {
            EXPECT_NEAR(r.top(), kHaut + p.distanceTop / 15.0, 2) << r.top();
        }
        // The distances are free of text; beyond them the text runs beside the picture.
        const int libreG = int(p.distanceLeft / 15.0) - 1, libreD = int(p.distanceRight / 15.0) - 1;
        EXPECT_FALSE(texteDans(img, r.left() - libreG, r.left(), r.top(), r.bottom()));
        EXPECT_FALSE(texteDans(img, r.right() + 1, r.right() + 1 + libreD, r.top(), r.bottom()));
        EXPECT_EQ(texteDans(img, int(kGauche), r.left() - libreG - 1, r.top(), r.bottom()), c.texteAGauche);
        EXPECT_EQ(texteDans(img, r.right() + libreD + 2, int(kDroite), r.top(), r.bottom()), c.texteADroite);
    }
}

// Saved and read back as RTF and as DOCX, a picture keeps its placement and its scale, and the
// page is drawn as before.
TEST(TextControlPlacement, RtfAndDocxKeepThePlacementAndThePage)
{
    QTemporaryDir dir;
    const QString image = photo(dir.path());
    const struct {
        const char* cas;
        Placement placement;
        int scale;
    } cas[] = {
        {"right, 100 twips free", place(2, 3, 100), 100},
        {"left at 72 %, 200 and 50 twips free", [] { Placement p = place(1, 3, 200); p.distanceTop = p.distanceBottom = 50; return p; }(), 72},
        {"at 360 twips, text above and below", place(0, 2, 0, 360), 150},
        {"centred", place(3, 3, 0), 100},
        {"as a character", place(0, 1, 0), 100},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        TextControl tx;
        lettre(tx, image, c.placement, c.scale);
        const QRect avant = boiteRouge(page(tx));
        for (int format : {TextControl::Rtf, TextControl::Docx}) {
            SCOPED_TRACE(format == TextControl::Rtf ? "RTF" : "DOCX");
            const QString fichier = dir.filePath(format == TextControl::Rtf ? "lettre.rtf" : "lettre.docx");
            ASSERT_TRUE(tx.save(fichier, format));
            TextControl relu;
            ASSERT_TRUE(relu.load(fichier, format));
            const auto p = relu.imageProperties(1);
            ASSERT_TRUE(p.has_value());
            EXPECT_TRUE(p->placement == c.placement)
                << "alignment " << p->placement.alignment << " posX " << p->placement.posX << " flow " << p->placement.textflow
                << " distances " << p->placement.distanceLeft << "," << p->placement.distanceTop << ","
                << p->placement.distanceRight << "," << p->placement.distanceBottom;
            EXPECT_EQ(p->scaleX, c.scale);
            EXPECT_EQ(p->scaleY, c.scale);
            const QRect apres = boiteRouge(page(relu));
            EXPECT_LE((apres.topLeft() - avant.topLeft()).manhattanLength(), 2) << apres.x() << "," << apres.y();
            EXPECT_NEAR(apres.width(), avant.width(), 1);
            // Read and saved once more, the file is the same: nothing drifts from save to save.
            if (format == TextControl::Rtf) {
                TextControl encore;
                ASSERT_TRUE(encore.loadFromMemory(relu.saveToMemory(TextControl::Rtf), TextControl::Rtf));
                EXPECT_TRUE(encore.saveToMemory(TextControl::Rtf) == relu.saveToMemory(TextControl::Rtf));
            }
        }
    }
}

// What office suites write for a floating picture: a shape with its side, its wrapping and its
// distances in EMU; the reader places the picture from them.
TEST(TextControlPlacement, AnOfficeSuitesFloatingPictureIsReadFromItsShape)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(kRouge);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Avant "
                           "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright900\\shpbottom600\\shpwr2\\shpwrk0"
                           "{\\sp{\\sn posh}{\\sv 3}}{\\sp{\\sn dxWrapDistLeft}{\\sv 127000}}{\\sp{\\sn dyWrapDistBottom}{\\sv 63500}}"
                           "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw60\\pich40\\picwgoal900\\pichgoal600 "
                           + png.toHex() + "}}}}{\\shprslt{\\pict\\pngblip " + png.toHex() + "}}} apr\\'e8s\\par}";
    TextControl tx;
    ASSERT_TRUE(tx.loadFromMemory(rtf, TextControl::Rtf));
    EXPECT_EQ(tx.imageCount(), 1) << "the stand-in picture is not read a second time";
    EXPECT_EQ(tx.text().toStdString(), "Avant \xEF\xBF\xBC apr\xC3\xA8s");
    const auto p = tx.imageProperties(1);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->placement.alignment, 2);
    EXPECT_EQ(p->placement.textflow, 3);
    EXPECT_EQ(p->placement.distanceLeft, 200);
    EXPECT_EQ(p->placement.distanceRight, 180) << "Word's own distance when the file gives none";
    EXPECT_EQ(p->placement.distanceTop, 0);
    EXPECT_EQ(p->placement.distanceBottom, 100);
}

// The PDF holds the link's text and its link, and the picture on its side of the page.
TEST(TextControlPlacement, ThePdfHoldsTheLinkAndThePictureOnItsSide)
{
    for (const char* outil : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(outil).isEmpty())
            GTEST_SKIP() << outil << " absent";
    QTemporaryDir dir;
    TextControl tx;
    lettre(tx, photo(dir.path()), place(2, 3, 100));
    tx.setSelStart(-1);
    type(tx, "\nNos annonces : ");
    ASSERT_TRUE(tx.fieldInsert("voir le site"));
    const int lien = tx.fieldCurrent();
    tx.setFieldType(lien, TextControl::LinkFieldType);
    tx.setFieldTypeData(lien, "https://www.orvelle.test/offres");
    const QString pdf = dir.filePath("lettre.pdf");
    ASSERT_TRUE(tx.save(pdf, TextControl::Pdf));

    const QString texte = sortie("pdftotext", {pdf, "-"}).simplified();
    EXPECT_TRUE(texte.contains("Nos annonces : voir le site")) << texte.toStdString();
    const QString liens = sortie("pdfinfo", {"-url", pdf});
    EXPECT_TRUE(liens.contains("https://www.orvelle.test/offres")) << liens.toStdString();
    EXPECT_TRUE(liens.contains("Annot")) << liens.toStdString();

    // The page as a viewer shows it, at 96 dots per inch: the picture at the right margin
    // less its distance.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "96", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")}), 0);
    const QStringList pages = QDir(dir.path()).entryList({"page*.png"});
    ASSERT_EQ(pages.size(), 1);
    const QRect r = boiteRouge(QImage(dir.filePath(pages[0])));
    ASSERT_FALSE(r.isNull());
    EXPECT_NEAR(r.right() + 1, kDroite - 100 / 15.0, 2);
    EXPECT_NEAR(r.top(), kHaut + 100 / 15.0, 2);
}
