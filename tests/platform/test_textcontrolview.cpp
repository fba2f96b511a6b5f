#include "platform/TextControl.h"
#include "WindowInput.h"
#include "platform/ui/TextControlView.h"
#include "LetterFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

using orv::platform::TextControlView;

namespace {

// "Bonjour [nom] fin" with a field that cannot be changed.
struct Letter {
    TextControl tx;
    TextControlView view;
    int field = 0;
    Letter()
    {
        type(tx, "Bonjour ");
        field = insertField(tx, "nom");
        type(tx, " fin");
        view.resize(900, 600);
        view.setControl(&tx);
        view.show();
        view.setFocus();
    }
    void caret(int pos, int length = 0)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(pos);
        c.setPosition(pos + length, QTextCursor::KeepAnchor);
        view.setTextCursor(c);
    }
    QPoint pointOf(int pos)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(pos);
        return view.cursorRect(c).center() + QPoint(2, 0);
    }
};

}

TEST(TextControlView, TypingEditsTheControlAndProtectedFieldsHold)
{
    Letter l;
    TextControl& tx = l.tx;
    l.caret(tx.textLength());
    input::keyClicks(&l.view, "!");
    EXPECT_EQ(tx.text().toStdString(), "Bonjour [nom] fin!");
    EXPECT_EQ(tx.selStart(), tx.textLength());

    // Inside a field that cannot be changed nothing is typed or erased.
    l.caret(10);
    input::keyClicks(&l.view, "x");
    input::keyClick(&l.view, Qt::Key_Backspace);
    input::keyClick(&l.view, Qt::Key_Delete);
    EXPECT_EQ(tx.text().toStdString(), "Bonjour [nom] fin!");
    // Text typed right after it stays outside.
    l.caret(13);
    input::keyClicks(&l.view, "Z");
    tx.setFieldCurrent(l.field);
    EXPECT_EQ(tx.fieldText().toStdString(), "[nom]");
    EXPECT_EQ(tx.text().toStdString(), "Bonjour [nom]Z fin!");
    // Selected whole, a deletable field goes; undo brings it back.
    l.caret(8, 5);
    EXPECT_EQ(tx.selText().toStdString(), "[nom]");
    input::keyClick(&l.view, Qt::Key_Delete);
    EXPECT_EQ(tx.text().toStdString(), "Bonjour Z fin!");
    EXPECT_TRUE(tx.fieldIds().isEmpty());
    l.view.undo();
    EXPECT_EQ(tx.text().toStdString(), "Bonjour [nom]Z fin!");
    EXPECT_EQ(tx.fieldIds(), QList<int>{l.field});
    // A field that cannot be deleted stays even when selected whole.
    tx.setFieldCurrent(l.field);
    tx.setFieldDeleteable(false);
    l.caret(8, 5);
    input::keyClick(&l.view, Qt::Key_Backspace);
    EXPECT_EQ(tx.text().toStdString(), "Bonjour [nom]Z fin!");

    // Read-only: keys change nothing.
    l.view.setReadOnly(true);
    l.caret(0);
    input::keyClicks(&l.view, "abc");
    EXPECT_EQ(tx.text().toStdString(), "Bonjour [nom]Z fin!");
}

TEST(TextControlView, LetterOnScreen)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    QTemporaryDir tmp;
    TextControl tx;
    buildLetter(tx, tmp.path());
    tx.headerFooterActivate(TextControl::MainText);
    for (const auto& [w, h, zoom] : {std::tuple{1600, 1000, 100}, std::tuple{1366, 768, 100}, std::tuple{1366, 768, 150}}) {
        TextControlView view;
        view.setControl(&tx);
        view.setZoom(zoom);
        view.resize(w, h);
        view.show();
        QApplication::processEvents();
        view.grab().save(QString("%1/textcontrolview_%2x%3_%4.png").arg(dir).arg(w).arg(h).arg(zoom));
    }
}

TEST(TextControlView, TellsClicksFieldsCaretAndPictures)
{
    QTemporaryDir dir;
    Letter l;
    QSignalSpy fieldClicked(&l.view, &TextControlView::fieldClicked);
    QSignalSpy fieldLeft(&l.view, &TextControlView::fieldLeft);
    QSignalSpy clicked(&l.view, &TextControlView::clicked);
    QSignalSpy caret(&l.view, &TextControlView::caretMoved);
    QSignalSpy objectClicked(&l.view, &TextControlView::objectClicked);
    QSignalSpy objectDeleted(&l.view, &TextControlView::objectDeleted);

    input::mouseClick(l.view.viewport(), Qt::LeftButton, {}, l.pointOf(10));
    ASSERT_EQ(fieldClicked.size(), 1);
    EXPECT_EQ(fieldClicked[0][0].toInt(), l.field);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_GE(caret.size(), 1);
    EXPECT_EQ(l.tx.selStart(), l.view.textCursor().position());
    input::mouseClick(l.view.viewport(), Qt::LeftButton, {}, l.pointOf(2));
    ASSERT_EQ(fieldLeft.size(), 1);
    EXPECT_EQ(fieldLeft[0][0].toInt(), l.field);
    EXPECT_EQ(fieldClicked.size(), 1);

    // A picture: clicked, then deleted with the keyboard.
    l.tx.setSelStart(0);
    ASSERT_TRUE(l.tx.imageInsert(writePng(dir.path()), 0, 400, 400));
    l.view.refresh();
    input::mouseClick(l.view.viewport(), Qt::LeftButton, {}, l.pointOf(0) + QPoint(8, 0));
    EXPECT_EQ(objectClicked.size(), 1);
    l.caret(0, 1);
    input::keyClick(&l.view, Qt::Key_Delete);
    EXPECT_EQ(objectDeleted.size(), 1);
    EXPECT_EQ(l.tx.imageCount(), 0);
}

TEST(TextControlView, PastedFieldsGetIdsOfTheirOwnAndZoomScales)
{
    Letter l;
    l.caret(8, 5);
    l.view.copy();
    l.caret(l.tx.textLength());
    l.view.paste();
    EXPECT_EQ(l.tx.text().toStdString(), "Bonjour [nom] fin[nom]");
    const QList<int> ids = l.tx.fieldIds();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(l.tx.fieldData(ids[1]).toStdString(), "nom");

    // HTML from elsewhere comes in as text with its links, never its scripts.
    QMimeData* html = new QMimeData;
    html->setHtml("<p>coll\xC3\xA9 <a href='https://exemple.fr/'>ici</a><script>alert(1)</script></p>");
    QApplication::clipboard()->setMimeData(html);
    l.caret(0);
    l.view.paste();
    EXPECT_TRUE(l.tx.text().startsWith(QString("collé ici"))) << l.tx.text().toStdString();
    EXPECT_FALSE(l.tx.text().contains("alert"));

    const double at100 = l.view.document()->size().width();
    ASSERT_TRUE(l.view.setZoom(200));
    EXPECT_NEAR(l.view.document()->size().width() / at100, 2.0, 0.05);
    EXPECT_FALSE(l.view.setZoom(5));
    EXPECT_EQ(l.view.zoom(), 200);
}

// The control replaces its documents when it loads or is emptied: the view attached to it
// keeps drawing and editing the new document, whatever replaced the one it showed.
TEST(TextControlView, FollowsTheControlThroughLoadsAndClears)
{
    Letter l;
    TextControl& tx = l.tx;
    const struct {
        const char* quoi;
        std::function<void()> charger;
        const char* texte;
    } cas[] = {
        {"rtf", [&] { tx.loadFromMemory(QByteArray("{\\rtf1\\ansi Premier CV\\par}"), TextControl::Rtf); }, "Premier CV"},
        {"html", [&] { tx.loadFromMemory(QByteArray("<html><body><p>Second CV</p></body></html>"), TextControl::Html); },
         "Second CV"},
        {"clear", [&] { tx.clear(); }, ""},
        {"text", [&] { tx.loadFromMemory(QByteArray("Texte brut"), TextControl::Text); }, "Texte brut"},
        {"rtf again", [&] { tx.loadFromMemory(QByteArray("{\\rtf1\\ansi Dernier\\par}"), TextControl::Rtf); }, "Dernier"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.charger();
        l.view.repaint();
        QApplication::processEvents();
        EXPECT_EQ(l.view.document(), tx.document());
        EXPECT_EQ(l.view.toPlainText().trimmed().toStdString(), std::string(c.texte));
    }
    // Typing still goes to the control's document of the day.
    l.caret(tx.textLength());
    input::keyClicks(&l.view, "!");
    EXPECT_TRUE(tx.text().endsWith(QStringLiteral("Dernier!"))) << tx.text().toStdString();
}

// A control that goes before its view leaves the view blank and detached, not pointing at it.
TEST(TextControlView, OutlivesItsControl)
{
    TextControlView view;
    auto tx = std::make_unique<TextControl>();
    type(*tx, "Lettre");
    view.setControl(tx.get());
    view.show();
    EXPECT_EQ(view.toPlainText().toStdString(), "Lettre");
    tx.reset();
    view.repaint();
    QApplication::processEvents();
    EXPECT_EQ(view.control(), nullptr);
    EXPECT_TRUE(view.toPlainText().isEmpty());
}

// On screen as on the page: a link drawn as a link, blue and underlined though its own format
// is the text's, and a picture placed on the right with the text beside it at its distance.
TEST(TextControlView, ShowsLinksAsLinksAndPicturesOnTheirSide)
{
    QTemporaryDir dir;
    QImage rouge(60, 40, QImage::Format_RGB32);
    rouge.fill(QColor(200, 10, 10));
    const QString image = dir.filePath("photo.png");
    rouge.save(image, "PNG");
    TextControl tx;
    type(tx, QString("Madame, Monsieur, nous avons le plaisir de vous adresser notre proposition. ").repeated(8));
    TextControl::ImagePlacement droite;
    droite.alignment = 2;
    droite.textflow = 3;
    droite.distanceLeft = droite.distanceTop = droite.distanceRight = droite.distanceBottom = 300;
    ASSERT_TRUE(tx.imageInsert(image, 0, 100, 100, droite));
    tx.setSelStart(-1);
    type(tx, "\nVoir ");
    ASSERT_TRUE(tx.fieldInsert("notre site"));
    tx.setFieldType(tx.fieldCurrent(), TextControl::LinkFieldType);
    tx.setFieldTypeData(tx.fieldCurrent(), "https://www.orvelle.test/");

    TextControlView view;
    view.resize(900, 700);
    view.setControl(&tx);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();

    // The picture: on the right of the page's text, 300 twips (20 pixels at 100 %) from its
    // edge and from its top; text on its left, none within the distance.
    QRect photo;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60)
                photo |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(photo.isNull());
    const double pxParTwip = view.logicalDpiX() / 1440.0;
    QTextCursor debut(view.document());
    const QRect ligne = view.cursorRect(debut);
    EXPECT_GT(photo.left(), shot.width() / 2);
    EXPECT_NEAR(photo.top(), ligne.top() + 300 * pxParTwip, 3);
    auto encre = [&](int x0, int x1) {
        for (int y = photo.top(); y <= photo.bottom(); ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(shot.pixel(x, y)) < 120 && qRed(shot.pixel(x, y)) < 150)
                    return true;
        return false;
    };
    EXPECT_FALSE(encre(photo.left() - int(300 * pxParTwip) + 2, photo.left()));
    EXPECT_TRUE(encre(ligne.left(), photo.left() - int(300 * pxParTwip)));

    // The link: blue and underlined where it is drawn.
    QTextCursor lien(view.document());
    lien.setPosition(tx.fieldStart() + 2);
    const QRect r = view.cursorRect(lien);
    int bleus = 0;
    for (int y = r.top(); y <= r.bottom() + 3; ++y)
        for (int x = r.left(); x < r.left() + 40; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 60)
                ++bleus;
        }
    EXPECT_GT(bleus, 20) << "the link is drawn blue";
    EXPECT_TRUE(view.anchorAt(r.center()) == "https://www.orvelle.test/");
}
