/*
 * Drives the shared widgets and the text functions behind the candidate card, then compares their
 * geometry, colours, texts and signals with expected numbers. Geometry is written in twips and
 * turned into pixels by px(), at 15 twips a pixel on a 96 dpi screen, while mouse input mostly
 * goes straight to a child widget through send(). The candidate card tests replace two
 * process-wide hooks, the row reader and the region labeler, and put the previous ones back at the
 * end. They also share state(), which the fixture resets before and after each test. The last test
 * draws the same controls into PNG files and runs only when a folder is given.
 */
#include "TestEnv.h"
#include "WindowInput.h"
#include "shared/CandidateInfo.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/BusinessCard.h"
#include "shared/ui/CadreEvt.h"
#include "shared/ui/CandidateCard.h"
#include "shared/ui/FramedPanels.h"
#include "shared/ui/MessageBoxWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The same point is passed as local and as global position, so a handler that reads the global
// position sees widget coordinates here.
QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QMouseEvent(type, at, at, button, buttons, modifiers);
}

// Delivers the event directly to w and returns once its handlers have run, so a test can check the
// result on the next line. No hit testing takes place: the event reaches w even when it is hidden
// or covered, which is why the test of clicks anywhere on the bar goes through the window instead.
void send(QWidget* w, QEvent::Type type, QPointF at = {3, 3}, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports in buttons() what is still held after the event, so a release must not list its
    // own button. For a move, the button argument means the one held during the move: the default
    // is a drag with the left button, and Qt::NoButton gives a plain hover.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    // A move is caused by no button, so button() is NoButton there whatever is held.
    QMouseEvent e = mouse(type, at, type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

// Expected widths below are often written px(left + width) - px(left), because the controls round
// each edge to a pixel and not the width itself.
int px(double twips) { return twipsToPixels(twips); }

// The controls lay out their children on their resize events, which Qt delivers to widgets
// on screen: the tests show each control first.

}

// ---------------------------------------------------------------- image button

TEST(BoutonOrv, SingleSymbolCaptionTakesTheIconLook)
{
    // One character is not enough for the icon look: "3" and "r" take it, while "<", "+", "N" and
    // "S" stay ordinary bars.
    const struct {
        const char* caption;
        bool icon;
    } cases[] = {{"3", true}, {"r", true}, {"<", false}, {"+", false}, {"N", false},
                 {"S", false}, {"", false}, {"Ok", false}, {"Valider", false}};
    for (const auto& c : cases) {
        BoutonOrv b(QString::fromUtf8(c.caption));
        // Asks for 300 twips in each case. An icon button must still end 615 high, so it has to
        // override the height a host gives it.
        b.resize(px(1515), px(300));
        EXPECT_EQ(b.iconLook(), c.icon) << c.caption;
        EXPECT_EQ(b.height(), px(c.icon ? 615 : 300)) << c.caption;
        EXPECT_EQ(b.caption()->y(), px(c.icon ? 90 : 45)) << c.caption;
        EXPECT_EQ(b.libelle(), QString::fromUtf8(c.caption));
        // The busy caption keeps its design place whatever the look.
        EXPECT_EQ(b.busyCaption()->geometry(), ui::twipsRect(15, 45, 1515 - 60, 225)) << c.caption;
    }
}

// A caption longer than the design width widens the button in a layout, also when it
// changes while the window is open; a short one keeps the design width.
TEST(BoutonOrv, LayoutGivesTheWholeCaption)
{
    // Declared on the stack, it deletes the layout and the button with it at the end of the test.
    QWidget fenetre;
    auto* rangee = new QHBoxLayout(&fenetre);
    auto* b = new BoutonOrv(QStringLiteral("Valider"), &fenetre);
    rangee->addWidget(b);
    // The stretch takes the spare part of the 800 pixels. Without it the layout could widen the
    // button, and the check on the design width would say nothing about the size it asks for.
    rangee->addStretch(1);
    fenetre.resize(800, 60);
    fenetre.show();
    // The layout places its items while events are processed, so the width is read only after
    // this.
    QApplication::processEvents();
    EXPECT_EQ(b->width(), px(1515));
    for (const char* libelle : {"Ré-analyser CV (brut(2))", "Ré-analyser CV (smart)", "Ré-analyser CV (brut)"}) {
        b->setLibelle(QString::fromUtf8(libelle));
        // A new caption changes the wanted size through a posted layout request. Measured before
        // the events run, the button would still have the width for the previous caption.
        QApplication::processEvents();
        // Measured with the font the caption really uses, so the check holds whatever font the
        // machine offers.
        const int texte = b->caption()->fontMetrics().horizontalAdvance(b->caption()->text());
        EXPECT_GE(b->caption()->width(), texte) << libelle;
        EXPECT_GE(b->caption()->x(), 0) << libelle;
        EXPECT_LE(b->caption()->geometry().right(), b->width()) << libelle;
    }
}

TEST(BoutonOrv, LaysOutItsPicturesOnResize)
{
    BoutonOrv b(QStringLiteral("Rechercher"));
    // Shown before the resize, so that the resize event which places the pictures is delivered at
    // once.
    b.show();
    b.resize(px(2400), px(300));
    // The pictures are found by object name, so renaming them in the control makes findChild
    // return null here. At 2400 twips wide, the right cap starts at 2370 twips, pixel 158.
    EXPECT_EQ(b.findChild<QLabel*>(QStringLiteral("Image2"))->x(), px(2400 - 30));
    // The bar runs between the caps, from pixel 2 to pixel 158, so it is 156 pixels wide.
    EXPECT_EQ(b.findChild<QLabel*>(QStringLiteral("Image3"))->width(), px(2400 - 30) - px(30));
    EXPECT_EQ(b.caption()->width(), px(15 + 2400 - 60) - px(15));
    // Libelle is a property: hosts set it by name.
    b.setProperty("Libelle", QStringLiteral("Fermer"));
    // These two captions prove that the property is a declared one. With an unknown name,
    // setProperty would just store a dynamic value, and the read through property() below would
    // still give "Fermer".
    EXPECT_EQ(b.caption()->text(), QStringLiteral("Fermer"));
    EXPECT_EQ(b.busyCaption()->text(), QStringLiteral("Fermer"));
    EXPECT_EQ(b.property("Libelle").toString(), QStringLiteral("Fermer"));
}

TEST(BoutonOrv, ClickShowsTheBusyCaptionWhileTheCommandRuns)
{
    BoutonOrv b(QStringLiteral("Enregistrer"));
    b.resize(px(1515), px(300));
    b.show();
    int clicks = 0;
    // Noted inside the handler, because the busy look exists only while Click is being handled and
    // is gone when send() returns.
    bool busyShown = false, captionHidden = false;
    QObject::connect(&b, &BoutonOrv::Click, [&] {
        ++clicks;
        busyShown = b.busyCaption()->isVisible();
        captionHidden = !b.caption()->isVisible();
        EXPECT_TRUE(b.busy());
        EXPECT_EQ(b.caption()->cursor().shape(), Qt::WaitCursor);
    });
    // The caption is the child that receives the mouse, so the press goes to it and not to the
    // button.
    send(b.caption(), QEvent::MouseButtonPress);
    // 45 twips at rest plus 15, one pixel at 96 dpi, gives 60.
    EXPECT_EQ(b.captionTopTwips(), 60);  // pressed: one pixel down
    EXPECT_EQ(b.caption()->y(), px(60));
    EXPECT_EQ(b.look(), BoutonOrv::Look::Hover);
    // Click is emitted during the release, and its handler has finished when this returns. The
    // checks below therefore see the button after the command: caption back at 45 twips, busy
    // caption hidden.
    send(b.caption(), QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(busyShown);
    EXPECT_TRUE(captionHidden);
    EXPECT_FALSE(b.busy());
    EXPECT_TRUE(b.caption()->isVisible());
    EXPECT_FALSE(b.busyCaption()->isVisible());
    EXPECT_EQ(b.captionTopTwips(), 45);
    // Qt::BitmapCursor is the shape Qt reports for a cursor made from a picture, so the wait
    // cursor has given way to the button's own one.
    EXPECT_EQ(b.caption()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(b.fadeTimer()->interval(), 200);
}

// A person clicks the bar anywhere: on its caption, on its rounded caps, on the rim above and
// below the caption; the click comes through the window as the platform delivers it.
TEST(BoutonOrv, AClickAnywhereOnTheBarRunsItsCommand)
{
    QWidget fenetre;
    fenetre.resize(300, 120);
    for (const QString& libelle : {QStringLiteral("Enregistrer"), QStringLiteral("a")}) {
        SCOPED_TRACE(libelle.toStdString());
        auto* b = new BoutonOrv(libelle, &fenetre);
        // The height comes from sizeHint(), so the loop holds for whatever look the caption gets.
        b->setGeometry(20, 20, px(1515), b->sizeHint().height());
        b->show();
        fenetre.show();
        // Clicks sent through a window that is not yet on screen could be lost, so the test waits
        // for it and stops if it never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        int clicks = 0;
        QObject::connect(b, &BoutonOrv::Click, [&] { ++clicks; });
        // The centre, the rounded top left corner, the right cap, then the last and the first
        // pixel row. Coordinates start at 0, so height() - 1 is the last row still inside the
        // button.
        const QPoint points[] = {b->rect().center(), {1, 1}, {b->width() - 2, b->height() / 2},
                                 {b->width() / 2, b->height() - 1}, {b->width() / 2, 0}};
        for (const QPoint& p : points) {
            test::input::mouseClick(b, Qt::LeftButton, Qt::NoModifier, p);
            QCoreApplication::processEvents();
        }
        // An exact count: a point that does nothing fails the test, and so does one that raises
        // Click twice.
        EXPECT_EQ(clicks, int(std::size(points)));
        // Removed before the next caption's button takes the same place. This also drops the
        // connection, whose lambda refers to the clicks counter of this round.
        delete b;
    }
}

TEST(BoutonOrv, DisabledButtonLooksGreyAndComesBackWhenEnabled)
{
    BoutonOrv b(QStringLiteral("Suivant"));
    b.resize(px(1515), px(300));
    b.show();
    // Looks the picture up again at each call, since the button replaces its pixmaps when its
    // state changes.
    auto bar = [&] { return b.findChild<QLabel*>(QStringLiteral("Image3"))->pixmap().toImage(); };
    auto cap = [&] { return b.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage(); };
    // True when each pixel that is not fully transparent has equal red, green and blue. An image
    // without pixels also counts as grey, so the EXPECT_FALSE on the enabled bar shows as well
    // that the bar has a picture at all.
    auto grey = [](const QImage& i) {
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x) {
                const QRgb c = i.pixel(x, y);
                if (qAlpha(c) > 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)))
                    return false;
            }
        return true;
    };
    // Kept from before the change, so that enabling the button again can be compared pixel by
    // pixel with its first look.
    const QImage enabledBar = bar();
    const QString enabledCaption = b.caption()->styleSheet();
    EXPECT_FALSE(grey(enabledBar));

    // Lights the button first, so that disabling it has a hover look to clear.
    send(b.caption(), QEvent::MouseMove);
    b.setEnabled(false);
    EXPECT_TRUE(grey(bar()));
    EXPECT_TRUE(grey(cap()));
    EXPECT_EQ(b.look(), BoutonOrv::Look::Rest) << "no light left from the pointer";
    EXPECT_NE(b.caption()->styleSheet(), enabledCaption);
    // Calls the timer's step by hand: a tick that arrives after disabling must not bring the
    // coloured picture back.
    b.fadeStep();
    EXPECT_TRUE(grey(bar())) << "the fade keeps the grey";

    b.setEnabled(true);
    EXPECT_EQ(bar(), enabledBar);
    EXPECT_EQ(b.caption()->styleSheet(), enabledCaption);
    // A disabled parent greys its buttons too.
    QWidget host;
    // Declared after its parent, so it is destroyed first and host does not try to delete an
    // object on the stack. Neither is shown: the change of state alone must swap the pictures.
    BoutonOrv inner(QStringLiteral("Ok"), &host);
    host.setEnabled(false);
    EXPECT_TRUE(grey(inner.findChild<QLabel*>(QStringLiteral("Image3"))->pixmap().toImage()));
}

TEST(BoutonOrv, IconCaptionIsNotShiftedWhenPressed)
{
    // "4" takes the icon look, whose caption stands at 90 twips. Unlike the bar's, which goes from
    // 45 to 60, it stays there during the press, and the click still counts.
    BoutonOrv b(QStringLiteral("4"));
    int clicks = 0;
    QObject::connect(&b, &BoutonOrv::Click, [&] { ++clicks; });
    send(b.caption(), QEvent::MouseButtonPress);
    EXPECT_EQ(b.captionTopTwips(), 90);
    send(b.caption(), QEvent::MouseButtonRelease);
    EXPECT_EQ(b.captionTopTwips(), 90);
    EXPECT_EQ(clicks, 1);
}

TEST(BoutonOrv, HoverFadesBackToRestInThreeTicks)
{
    // The steps are called directly and no events are processed, so the 200 ms timer cannot add a
    // tick between two checks.
    BoutonOrv b(QStringLiteral("Ok"));
    EXPECT_EQ(b.look(), BoutonOrv::Look::Rest);
    b.fadeStep();
    EXPECT_EQ(b.look(), BoutonOrv::Look::Rest);  // at rest a tick changes nothing
    send(b.caption(), QEvent::MouseMove);
    EXPECT_EQ(b.look(), BoutonOrv::Look::Hover);
    b.fadeStep();
    EXPECT_EQ(b.look(), BoutonOrv::Look::Fade1);
    b.fadeStep();
    EXPECT_EQ(b.look(), BoutonOrv::Look::Fade2);
    send(b.caption(), QEvent::MouseMove);  // moving again starts from hover
    EXPECT_EQ(b.look(), BoutonOrv::Look::Hover);
    // From hover: Fade1, Fade2, then Rest. Had the move not restarted the fade, the look would
    // have reached Rest after the first of these steps.
    b.fadeStep();
    b.fadeStep();
    b.fadeStep();
    EXPECT_EQ(b.look(), BoutonOrv::Look::Rest);
}

TEST(BoutonOrv, StatePicturesFollowTheirDesignRows)
{
    const QImage rest = ui::pictures::buttonState(BoutonOrv::Look::Rest).toImage();
    // An ASSERT, as the rows read below would lie outside a smaller picture. The strip is one
    // pixel wide and 20 high, the height of a 300 twips bar.
    ASSERT_EQ(rest.size(), QSize(1, 20));
    // The first and last rows are the border and share one colour. The rows between them are
    // sampled on both sides of the step in the middle, at 8 and 9.
    EXPECT_EQ(rest.pixelColor(0, 0), ui::rgb(0x527BCB));
    EXPECT_EQ(rest.pixelColor(0, 19), ui::rgb(0x527BCB));
    EXPECT_EQ(rest.pixelColor(0, 1), ui::rgb(0xFFFFFF));
    EXPECT_EQ(rest.pixelColor(0, 2), ui::rgb(0xDCEAF0));
    EXPECT_EQ(rest.pixelColor(0, 8), ui::rgb(0xC8DBEE));
    EXPECT_EQ(rest.pixelColor(0, 9), ui::rgb(0x92B2DD));
    EXPECT_EQ(rest.pixelColor(0, 17), ui::rgb(0xB9D4F1));
    const QImage hover = ui::pictures::buttonState(BoutonOrv::Look::Hover).toImage();
    // Row 9 is 0x92B2DD at rest, so this one pixel is enough to tell the two pictures apart.
    EXPECT_EQ(hover.pixelColor(0, 9), ui::rgb(0xDFA872));
    const QImage cap = ui::pictures::buttonCapLeft().toImage();
    // The corner is painted, not transparent, in the colour that the screenshot test gives its
    // window. On that background the cap looks rounded.
    EXPECT_EQ(cap.pixelColor(0, 0), ui::rgb(0xD6E2F4));
    EXPECT_EQ(cap.pixelColor(1, 1), ui::rgb(0x527BCB));
    EXPECT_EQ(cap.pixelColor(0, 5), ui::rgb(0x527BCB));
    EXPECT_EQ(cap.pixelColor(1, 5), ui::rgb(0xFFFFFF));
    // The right cap has its border in column 1, where the left cap has its white inside: the two
    // are mirrored.
    EXPECT_EQ(ui::pictures::buttonCapRight().toImage().pixelColor(1, 5), ui::rgb(0x527BCB));
}

// ---------------------------------------------------------------- panels

TEST(FramedPanels, NouveauCadreKeepsItsBodyHeightWhenTooLow)
{
    // Sizes in whole pixels: at 96 dpi a pixel is 15 twips.
    const double perPixel = pixelsToTwips(1);
    // Shown first, then sized in pixels, so that 130 pixels give exactly 1950 twips and the
    // doubles below can be compared.
    NouveauCadre c;
    c.show();
    c.resize(200, 130);
    // 1950 - 300 = 1650 twips are left for the body under the title strip.
    EXPECT_DOUBLE_EQ(c.imageFondHeightTwips(), 130 * perPixel - 300);
    EXPECT_EQ(c.cadre()->geometry(), ui::twipsRect(0, 0, 200 * perPixel - 15, 130 * perPixel - 15));
    EXPECT_EQ(c.line1()->width(), c.width());
    EXPECT_EQ(c.line1()->y(), px(315));
    c.resize(200, 20);  // 300 twips or less: the body picture keeps its height
    EXPECT_DOUBLE_EQ(c.imageFondHeightTwips(), 130 * perPixel - 300);
    // 21 pixels are 315 twips, which leaves 15: the first height at which the body follows the
    // size again.
    c.resize(200, 21);
    EXPECT_DOUBLE_EQ(c.imageFondHeightTwips(), 21 * perPixel - 300);
    // A host's control lies in front of the decoration.
    c.resize(200, 130);
    // Declared after c, so it leaves its parent before c is destroyed. It needs its own show(),
    // because a child added to a window already on screen stays hidden.
    QLabel hosted(QStringLiteral("Contenu"), &c);
    hosted.show();
    // childAt gives the topmost visible child at that point, so a decoration lying over the host's
    // control would be returned in its place.
    EXPECT_EQ(c.childAt(hosted.geometry().center()), &hosted);
}

TEST(FramedPanels, CadreBleuTitleAndBackgroundEvents)
{
    CadreBleu c;
    c.show();
    c.resize(px(3000), px(1500));
    c.setProperty("Text", QStringLiteral("Coordonnées"));
    EXPECT_EQ(c.libelle()->text(), QStringLiteral("Coordonnées"));
    EXPECT_EQ(c.imageFond()->geometry(), ui::twipsRect(30, 30, 3000 - 80, 1500 - 80));
    // Image1 is held to the right edge of the background, compared as pixels so that both must
    // round the same way.
    EXPECT_EQ(c.image1()->geometry().right(), c.imageFond()->geometry().right());
    EXPECT_EQ(c.image1()->height(), c.imageFond()->height());
    EXPECT_EQ(c.libelle()->width(), px(75 + 3000 - 100) - px(75));

    int clicks = 0;
    // -1 is a value that the move below cannot produce, so an event that never comes fails the
    // checks.
    float seenX = -1, seenY = -1;
    short seenShift = -1;
    QObject::connect(&c, &CadreBleu::Click, [&] { ++clicks; });
    QObject::connect(&c, &CadreBleu::MouseMove, [&](short, short shift, float x, float y) {
        seenShift = shift;
        seenX = x;
        seenY = y;
    });
    // Pixel (4, 2) must arrive as 60 and 30 twips at 96 dpi. Sent with no button held, so it is a
    // plain move.
    send(c.imageFond(), QEvent::MouseMove, {4, 2}, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(seenX, float(pixelsToTwips(4)));
    EXPECT_FLOAT_EQ(seenY, float(pixelsToTwips(2)));
    // Shift alone is 1 in this mask; the event box test below shows Control as 2.
    EXPECT_EQ(seenShift, 1);
    send(c.imageFond(), QEvent::MouseButtonPress);
    send(c.imageFond(), QEvent::MouseButtonRelease);
    // Press and release together make one click.
    EXPECT_EQ(clicks, 1);
    // The title does not raise the events.
    EXPECT_TRUE(c.libelle()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(FramedPanels, CadreBlancCornersFollowTheSize)
{
    CadreBlanc c;
    c.show();
    c.resize(200, 120);
    // The panel is only a backdrop: disabled and transparent to the mouse, it lets clicks reach
    // what lies beneath it.
    EXPECT_FALSE(c.isEnabled());
    EXPECT_TRUE(c.testAttribute(Qt::WA_TransparentForMouseEvents));
    const int p15 = px(15);
    // Pieces 6 and 2 end exactly at the right edge.
    EXPECT_EQ(c.piece(6)->x(), 200 - c.piece(6)->width());
    EXPECT_EQ(c.piece(2)->x(), 200 - c.piece(2)->width());
    // Pieces 8 and 4 hang one pixel below the bottom edge, hence the added p15.
    EXPECT_EQ(c.piece(8)->y(), 120 - c.piece(8)->height() + p15);
    EXPECT_EQ(c.piece(4)->y(), 120 - c.piece(4)->height() + p15);
    // The bottom right corner takes its x from the right side and its y from the bottom side, so
    // it must be placed after both.
    EXPECT_EQ(c.piece(7)->pos(), QPoint(c.piece(2)->x(), c.piece(4)->y()));
    EXPECT_EQ(c.piece(3)->width(), 200);
    EXPECT_EQ(c.piece(4)->width(), 200);
    EXPECT_EQ(c.piece(1)->height(), 120);
    EXPECT_EQ(c.piece(2)->height(), 120 + p15);
    // The top left corner starts one pixel outside the panel, at -15 twips, and does not depend on
    // the size.
    EXPECT_EQ(c.piece(5)->geometry(), ui::twipsRect(-15, 0, 285, 255));
}

// ---------------------------------------------------------------- event box

TEST(CadreEvt, ColourCodesGiveBackgroundTextAndFrame)
{
    using P = ui::pictures::EventPicture;
    // Codes in both cases are used on purpose: the letter counts, not its case.
    const struct {
        const char* code;
        P picture;
        unsigned colour;
    } cases[] = {{"R", P::Rouge, 0x901010}, {"v", P::Vert, 0x109010}, {"b", P::Bleu, 0x101090},
                 {"J", P::Jaune, 0x606010}};
    for (const auto& c : cases) {
        CadreEvt box;
        box.setProperty("BackColor", QString::fromLatin1(c.code));
        EXPECT_EQ(box.background(), c.picture) << c.code;
        EXPECT_EQ(box.textColour(), ui::rgb(c.colour)) << c.code;
        EXPECT_EQ(box.frameColour(), ui::rgb(c.colour)) << c.code;
    }
    CadreEvt box;
    EXPECT_EQ(box.frameColour(), ui::rgb(0x808080));  // design colours until a code is set
    EXPECT_EQ(box.textColour(), ui::rgb(0x404040));
    // An unknown letter is not ignored: the frame leaves its design colour 0x808080 for the text's
    // 0x404040, and the code itself is stored as given.
    box.setBackColor(QStringLiteral("X"));
    EXPECT_EQ(box.background(), P::Grey);
    EXPECT_EQ(box.textColour(), ui::rgb(0x404040));
    EXPECT_EQ(box.frameColour(), ui::rgb(0x404040));
    EXPECT_EQ(box.storedBackColor(), QStringLiteral("X"));
    box.setBackColor(QStringLiteral("V"));
    // Unlike "X", the code "?" changes nothing: the box keeps the green picture and frame it got
    // from "V".
    box.setBackColor(QStringLiteral("?"));
    EXPECT_EQ(box.background(), P::Vert);
    EXPECT_EQ(box.frameColour(), ui::rgb(0x109010));
}

TEST(CadreEvt, TextRoomFollowsTheHeight)
{
    // 33 pixels are 495 twips (one line), 34 are 510 (two lines).
    CadreEvt box;
    box.show();
    box.resize(100, 33);
    // 13 - 1 = 12 pixels, room for one line. One pixel more of box height gives 27 - 1 = 26, room
    // for two.
    EXPECT_EQ(box.label1()->height(), px(15 + 180) - px(15));
    box.resize(100, 34);
    EXPECT_EQ(box.label1()->height(), px(15 + 390) - px(15));
    const int width = box.label1()->width();
    // 100 pixels are 1500 twips. The text starts at 60 and is 100 twips narrower than the box.
    EXPECT_EQ(width, px(60 + 1500 - 100) - px(60));
    EXPECT_EQ(box.imagefond()->size(), QSize(100, 34) - QSize(px(30), px(30)));
    // 90 - 100 would be negative, so the control leaves the last valid width in place.
    box.resize(6, 34);  // 90 twips wide: the text keeps its width
    EXPECT_EQ(box.label1()->width(), width);
    box.setText(QStringLiteral("09:00 Entretien\r\nM. Martin"));
    // Line ends are stored as a single \n, so text() does not give back exactly what was set.
    EXPECT_EQ(box.text(), QStringLiteral("09:00 Entretien\nM. Martin"));
    EXPECT_EQ(box.data(), 0);
    box.setData(4711);
    EXPECT_EQ(box.property("Data").toInt(), 4711);
}

// The box draws its background, text and frame itself; its picture must stay the one its
// children drew when each painted itself: plain labels under a two-pixel outline.
TEST(CadreEvt, PaintsWhatItsChildrenWouldPaint)
{
    // Stands for the frame as a widget of its own, laid over the two labels in the expected
    // picture.
    class Contour : public QWidget {
    public:
        Contour(const QColor& c, QWidget* parent) : QWidget(parent), couleur(c) {}
        QColor couleur;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setPen(QPen(couleur, 2));
            p.setBrush(Qt::NoBrush);
            // A pen two pixels wide is drawn half on each side of its path. Moving the path in by
            // one pixel keeps the whole stroke inside the widget, on its two outer pixels.
            p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    };
    // The sizes sit where the layout changes or breaks down: 33 and 34 pixels around the second
    // line, 301 off the twips grid, and boxes so small that the two-pixel frame covers nearly all
    // of them.
    const struct {
        const char* code;
        QSize taille;
        const char* texte;
    } cases[] = {
        {"", {px(1500), px(600)}, "09:00 Entretien\r\nM. Martin"},  // design colours, two lines
        {"R", {px(1500), 33}, "Transports Rousseau - Une ligne bien plus longue que la boîte"},
        {"v", {px(2500), px(600)}, "Réunion d'équipe"},
        {"B", {6, 34}, "Étroite"},  // the text keeps its width, cut by the box
        {"J", {px(900), px(300)}, ""},
        {"x", {px(1500), px(900)}, "Première ligne\r\nDeuxième ligne\r\nTroisième ligne"},
        {"V", {4, 4}, "Minuscule"},
        {"R", {3, 40}, "Fil"},
        {"b", {1, 1}, "Point"},
        {"r", {5, 5}, ""},
        {"V", {px(4000), 301}, "Mission longue"},
    };
    for (const auto& c : cases) {
        CadreEvt box;
        box.resize(c.taille);
        // An empty code means that setBackColor is not called at all, which leaves the design
        // colours.
        if (*c.code)
            box.setBackColor(QString::fromLatin1(c.code));
        box.setText(QString::fromUtf8(c.texte));
        box.show();

        QWidget attendu;
        // The picture does not cover the whole box, so the background behind it must be filled
        // from the same palette.
        attendu.setPalette(box.palette());
        attendu.setAutoFillBackground(true);
        attendu.resize(c.taille);
        // Children are stacked in the order they are created: picture, text, then frame on top.
        // Changing that order changes the expected image.
        QLabel fond(&attendu);
        fond.setScaledContents(true);
        // Picture, geometry, font and palette are taken from the box itself, so this test compares
        // only the painting. Whether those values are right is checked by the tests above.
        fond.setPixmap(box.imagefond()->pixmap());
        fond.setGeometry(box.imagefond()->geometry());
        QLabel texte(&attendu);
        // A QLabel left on automatic would read a text that looks like markup as rich text.
        texte.setTextFormat(Qt::PlainText);
        texte.setAlignment(box.label1()->alignment());
        texte.setFont(box.label1()->font());
        texte.setPalette(box.label1()->palette());
        // Uses the stored text, with its line ends already reduced to \n.
        texte.setText(box.text());
        texte.setGeometry(box.label1()->geometry());
        Contour contour(box.frameColour(), &attendu);
        contour.setGeometry(attendu.rect());
        attendu.show();

        // Compares every pixel. Both sides are drawn in the same run with the same fonts, so no
        // reference image is needed.
        EXPECT_EQ(box.grab().toImage(), attendu.grab().toImage()) << c.code << " " << c.texte;
    }
}

TEST(CadreEvt, PassesTheMouseWithTheChildsCoordinates)
{
    CadreEvt box;
    box.show();
    box.resize(px(1500), px(600));
    QStringList seen;
    auto note = [&](const char* what) {
        // Captures what by value, since the parameter of note is gone when the slot runs; seen
        // outlives the connections and is taken by reference.
        return [&seen, what](short button, short shift, float x, float y) {
            seen << QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(what)).arg(button).arg(shift).arg(x).arg(y);
        };
    };
    QObject::connect(&box, &CadreEvt::MouseDown, note("down"));
    QObject::connect(&box, &CadreEvt::MouseUp, note("up"));
    QObject::connect(&box, &CadreEvt::MouseMove, note("move"));
    QObject::connect(&box, &CadreEvt::DblClick, [&] { seen << QStringLiteral("dbl"); });

    // Sent to the text at pixel (2, 1), it must give "down 2 2 30 15" at 96 dpi: right button 2,
    // Control 2. The label's own offset in the box is not added to the coordinates.
    send(box.label1(), QEvent::MouseButtonPress, {2, 1}, Qt::RightButton, Qt::ControlModifier);
    send(box.imagefond(), QEvent::MouseButtonRelease, {4, 6}, Qt::LeftButton);
    // Must add a lone "dbl" to the list, without a second "down".
    send(box.imagefond(), QEvent::MouseButtonDblClick, {4, 6}, Qt::LeftButton);
    send(box.label1(), QEvent::MouseMove, {1, 1}, Qt::NoButton);
    // Formatted from the same conversion as the slot's values, so the expected strings also hold
    // at another screen resolution.
    const QString t1 = QString::number(pixelsToTwips(1)), t2 = QString::number(pixelsToTwips(2)),
                  t4 = QString::number(pixelsToTwips(4)), t6 = QString::number(pixelsToTwips(6));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("down 2 2 ") + t2 + QLatin1Char(' ') + t1,
                                 QStringLiteral("up 1 0 ") + t4 + QLatin1Char(' ') + t6,
                                 QStringLiteral("dbl"),
                                 QStringLiteral("move 0 0 ") + t1 + QLatin1Char(' ') + t1}));
}

// ---------------------------------------------------------------- business card

TEST(UCVcard, HeightAndNameSizeFollowTheWidth)
{
    UCVcard card;
    card.show();
    card.setProperty("Text", QStringLiteral("Claire Dubois"));
    // The height asked for is ignored: the card takes 0.456 of its width, 3600 * 0.456 = 1641.6
    // twips.
    card.resize(px(3600), px(1000));
    EXPECT_EQ(card.height(), px(3600 * 0.456));
    EXPECT_EQ(card.imageVCard()->size(), card.size());
    EXPECT_EQ(card.nom()->font().pointSize(), businessCardFontSize(3600 * 0.456));
    EXPECT_EQ(card.text(), QStringLiteral("Claire Dubois"));
    // The size is the height divided by 145 and rounded: 1641.6 / 145 = 11.3, so 11.
    EXPECT_EQ(businessCardFontSize(1641.6), 11);
    EXPECT_EQ(businessCardFontSize(145 * 10.5), 10);  // halves to even
    EXPECT_EQ(businessCardFontSize(145 * 11.5), 12);
}

// ---------------------------------------------------------------- candidate card: logic

TEST(CandidateInfo, CardWantedBySettingAndShift)
{
    // "0" wants the card in any mode tried here, "1" only when the mode is exactly 1 (3 is
    // refused), and "2" refuses it even then. Spaces around the number do not matter.
    const struct {
        const char* setting;
        int mode;
        int wanted;  // 1 yes, 0 no, -1 setting not a number
    } cases[] = {{"0", 0, 1}, {"0", 1, 1}, {"1", 1, 1}, {"1", 0, 0}, {"1", 3, 0},
                 {"2", 1, 0}, {" 1 ", 1, 1}, {"", 0, -1}, {"oui", 1, -1}};
    for (const auto& c : cases) {
        // An empty optional is a third answer, neither yes nor no: AfficherInfoCandidat then
        // leaves the card as it is.
        const std::optional<bool> w = candidateCardWanted(QString::fromLatin1(c.setting), c.mode);
        if (c.wanted < 0)
            EXPECT_FALSE(w.has_value()) << c.setting;
        else
            EXPECT_EQ(w, std::optional<bool>(c.wanted == 1)) << c.setting << " " << c.mode;
    }
}

TEST(CandidateInfo, ProfileBarsAndWords)
{
    // 63 twips a year, so 5 years give 315. Education counts 252 a level, so 2 levels give 504.
    EXPECT_DOUBLE_EQ(experienceBarTwips(5), 315);
    EXPECT_DOUBLE_EQ(educationBarTwips(2), 504);
    EXPECT_DOUBLE_EQ(experienceBarTwips(0), 0);
    // 40 years would be 2520; the bar stops at 1260, reached at 20 years. A negative level gives
    // an empty bar.
    EXPECT_DOUBLE_EQ(experienceBarTwips(40), 1260);  // kept within the panel
    EXPECT_DOUBLE_EQ(educationBarTwips(-1), 0);
    // The values stand on both sides of each limit: anything above 0 is already "Junior", 5 and 15
    // are both still "Confirmé", and a negative number has no word.
    const struct {
        double years;
        const char* word;
    } words[] = {{0, "Débutant"}, {0.5, "Junior"}, {4, "Junior"}, {5, "Confirmé"},
                 {15, "Confirmé"}, {16, "Senior"}, {-2, ""}};
    for (const auto& w : words)
        EXPECT_EQ(experienceWord(w.years), QString::fromUtf8(w.word)) << w.years;
    EXPECT_DOUBLE_EQ(leadingValue(u"2,5"), 2);  // no decimal comma here
    // Blanks are skipped even between digits, so "1 2.5" reads as 12.5; reading stops at the first
    // letter.
    EXPECT_DOUBLE_EQ(leadingValue(u" 1 2.5 ans"), 12.5);
    EXPECT_DOUBLE_EQ(leadingValue(u"ans"), 0);
}

TEST(CandidateInfo, ListFormFillsFromTheText)
{
    // Nine parts in a fixed order: name, function, region, date added, date changed, education
    // level, years of experience, detail, number. No row is needed, since the text carries
    // everything.
    const CandidateCardFill f = fillCandidateCard(QStringLiteral(
        "Claire Dubois;Comptable;Bretagne;12/01/2024;03/02/2024;2;5;Disponible de suite;318"));
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.nom, QStringLiteral("Claire Dubois"));
    EXPECT_EQ(f.fonction, QStringLiteral("Comptable"));
    EXPECT_EQ(f.region, QStringLiteral("Bretagne"));
    EXPECT_EQ(f.dates, QStringLiteral("Intégré le : 12/01/2024 Modifié le 03/02/2024"));
    EXPECT_EQ(f.niveau, QStringLiteral("Bac + 2"));
    EXPECT_DOUBLE_EQ(f.educationBar, 504);
    EXPECT_DOUBLE_EQ(f.experienceBar, 315);
    EXPECT_EQ(f.experienceWord, QStringLiteral("Confirmé"));
    EXPECT_EQ(f.detail, QStringLiteral("Disponible de suite"));
    EXPECT_EQ(f.numSoc, 318);
}

TEST(CandidateInfo, TreeFormReadsTheCandidatesRow)
{
    QList<qint64> asked;
    // The reader is shared by the whole process. The one it replaces is kept and put back at the
    // end, because this lambda refers to the local list asked.
    auto previous = setCandidateRowReader([&](qint64 num) -> std::optional<CandidateCvRow> {
        asked << num;
        if (num != 42)
            return std::nullopt;
        CandidateCvRow r;
        // Differs from the 42 in the text, to show that the card takes its number from the row.
        r.numSoc = 77;
        r.cp = QStringLiteral("35000");
        r.niveauBac = 3;
        r.nbExp = 16;
        r.disponibilite = QStringLiteral("1 mois");
        r.pretentions = 45;
        // Has a time of day, which the card then prints; a date alone is shown without one, as the
        // window tests below check.
        r.dateIntegration = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
        return r;
    });
    auto previousRegion = setRegionLabeler([](const QString& cp, const QString& pays) {
        return cp.startsWith(QLatin1String("35")) && pays.isEmpty() ? QStringLiteral("Bretagne") : QString();
    });

    const CandidateCardFill f = fillCandidateCard(QStringLiteral("Martin Paul - Soudeur - 42"));
    // Exactly one read, with the number from the third part of the text.
    ASSERT_EQ(asked, QList<qint64>{42});
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.nom, QStringLiteral("Martin Paul"));
    EXPECT_EQ(f.fonction, QStringLiteral("Soudeur"));
    EXPECT_EQ(f.numSoc, 77);
    EXPECT_EQ(f.region, QStringLiteral("Bretagne"));
    EXPECT_EQ(f.dates, QStringLiteral("Intégré le : 05/03/2024 10:30:00"));
    EXPECT_EQ(f.niveau, QStringLiteral("Bac + 3"));
    EXPECT_EQ(f.experienceWord, QStringLiteral("Senior"));
    EXPECT_EQ(f.detail, QStringLiteral("Disponibilité : 1 mois\r\nPretentions : 45 Ke"));

    // No such row: only the name and function.
    const CandidateCardFill missing = fillCandidateCard(QStringLiteral("Inconnu - Chauffeur - 9"));
    EXPECT_FALSE(missing.complete);
    EXPECT_EQ(missing.fonction, QStringLiteral("Chauffeur"));
    // A third part that is no number reads nothing (it is never pasted into a statement).
    asked.clear();
    EXPECT_FALSE(fillCandidateCard(QStringLiteral("A - B - 1 or 1=1")).complete);
    EXPECT_TRUE(asked.isEmpty());
    // A text with " - " and ";" splits at " - " and is read as a list.
    EXPECT_FALSE(candidateTextIsTreeForm(QStringLiteral("a - b;c"), candidateTextParts(QStringLiteral("a - b;c"))));
    // A ";" does not make a list by itself: this short text still counts as the tree form.
    EXPECT_TRUE(candidateTextIsTreeForm(QStringLiteral("a;b"), candidateTextParts(QStringLiteral("a;b"))));
    // Two parts are filled up to at least eight, so the code that fills the card can read them by
    // index without checking the count.
    EXPECT_GE(candidateTextParts(QStringLiteral("a - b")).size(), 8);

    setCandidateRowReader(std::move(previous));
    setRegionLabeler(std::move(previousRegion));
}

// ---------------------------------------------------------------- candidate card: window

class CandidateCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears settings left by an earlier test, and must come before Chemin is set, which it
        // would otherwise wipe.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("chemin"));
        previous_ = setCandidateRowReader([this](qint64 num) -> std::optional<CandidateCvRow> {
            ++reads;
            CandidateCvRow r;
            // Number 4 in the text becomes NumSoc 40, so a mix-up of the two numbers shows in the
            // photo test.
            r.numSoc = num * 10;
            r.niveauBac = 2;
            r.nbExp = 5;
            r.disponibilite = QStringLiteral("immédiate");
            r.pretentions = 38;
            r.dateIntegration = QDate(2024, 1, 15);
            return r;
        });
    }
    void TearDown() override
    {
        // The card is closed and its events run while the fixture's reader is still in place; the
        // reader refers to this object and must be gone before it is destroyed.
        FermerInfoCandidat();
        QCoreApplication::processEvents();
        setCandidateRowReader(std::move(previous_));
        state().reset();
    }
    // Empty when no card is open, so a comparison fails cleanly and does not follow a null
    // pointer.
    QString shownName() const
    {
        CandidateCardWindow* c = currentCandidateCard();
        return c ? c->label("Nom")->text() : QString();
    }
    // One read for each full filling of the card, so an unchanged count proves that the card was
    // only moved.
    int reads = 0;
    CandidateRowReader previous_;
};

TEST_F(CandidateCardTest, ShownAlwaysWithZeroAndOnlyWithShiftWithOne)
{
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    // Position in twips, then the mode, then the text of the tree node.
    AfficherInfoCandidat(500, 2400, 0, QStringLiteral("Durand Léa - Infirmière - 4"));
    ASSERT_NE(currentCandidateCard(), nullptr);
    EXPECT_TRUE(currentCandidateCard()->isVisible());
    // The visibility is mirrored in the shared state under this name.
    EXPECT_TRUE(state().fieldOn(QStringLiteral("FormInfo.Visible")));
    EXPECT_EQ(shownName(), QStringLiteral("Durand Léa"));
    CandidateCardWindow* c = currentCandidateCard();
    EXPECT_EQ(c->label("Label5")->text(), QStringLiteral("Confirmé"));
    // The bar is 315 twips for 5 years. Its width is taken from a rectangle starting at 1110, so
    // that the edges round as they do in the card.
    EXPECT_EQ(c->label("Image2")->width(), ui::twipsRect(1110, 0, 315, 0).width());
    EXPECT_EQ(c->label("Dates")->text(), QStringLiteral("Intégré le : 15/01/2024"));
    EXPECT_EQ(c->size(), c->panel()->size() + QSize(px(250), px(250)));
    EXPECT_EQ(c->pos(), QPoint(px(500), px(2400)));

    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("1"));
    // The card is asked for again through currentCandidateCard() after each call, since the call
    // may have closed it and c would then point to nothing.
    AfficherInfoCandidat(500, 2400, 1, QStringLiteral("Durand Léa - Infirmière - 4"));
    EXPECT_NE(currentCandidateCard(), nullptr);
    AfficherInfoCandidat(500, 2400, 0, QStringLiteral("Durand Léa - Infirmière - 4"));
    EXPECT_EQ(currentCandidateCard(), nullptr);  // Shift released: the card closes

    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("2"));
    // The card is already closed at this point, so this shows that "2" does not open one, even
    // with mode 1.
    AfficherInfoCandidat(500, 2400, 1, QStringLiteral("Durand Léa - Infirmière - 4"));
    EXPECT_EQ(currentCandidateCard(), nullptr);

    // A setting that is no number leaves the card as it is.
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    AfficherInfoCandidat(500, 2400, 0, QStringLiteral("Durand Léa - Infirmière - 4"));
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("x"));
    AfficherInfoCandidat(900, 2400, 0, QStringLiteral("Autre - Poste - 5"));
    ASSERT_NE(currentCandidateCard(), nullptr);
    // Neither the text nor the position has changed, although the call asked for another candidate
    // at 900.
    EXPECT_EQ(shownName(), QStringLiteral("Durand Léa"));
    EXPECT_EQ(currentCandidateCard()->pos(), QPoint(px(500), px(2400)));
}

TEST_F(CandidateCardTest, SameCandidateOnlyMovesTheCardAndClosingForgetsIt)
{
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    const QString lea = QStringLiteral("Durand Léa - Infirmière - 4");
    const QString marc = QStringLiteral("Roux Marc - Cariste - 8");
    AfficherInfoCandidat(500, 2400, 0, lea);
    // Same text, new place: the card follows the pointer without reading the row again.
    AfficherInfoCandidat(515, 2430, 0, lea);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(currentCandidateCard()->pos(), QPoint(px(515), px(2430)));
    AfficherInfoCandidat(515, 2600, 0, marc);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(shownName(), QStringLiteral("Roux Marc"));
    // Only the candidate shown last is remembered, so coming back to an earlier one costs another
    // read.
    AfficherInfoCandidat(515, 2400, 0, lea);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(shownName(), QStringLiteral("Durand Léa"));

    FermerInfoCandidat();
    QCoreApplication::processEvents();
    AfficherInfoCandidat(515, 2400, 0, lea);
    EXPECT_EQ(reads, 4);  // a fresh card is filled in full
    // Closed by another window (the candidate screen, pointer off the tree), and wanted again
    // at once: a card of its own, filled again.
    currentCandidateCard()->close();
    // Called with no events run in between, so the closed card may still be waiting for its
    // deletion. It must not be taken for the current one.
    AfficherInfoCandidat(515, 2400, 0, lea);
    EXPECT_EQ(reads, 5);
    // Carries out the pending deletion now. The checks after it make sure that the old card's end
    // does not hide, empty or unregister the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(currentCandidateCard(), nullptr);
    EXPECT_TRUE(currentCandidateCard()->isVisible());
    EXPECT_EQ(shownName(), QStringLiteral("Durand Léa"));
    EXPECT_EQ(currentCandidateCard()->label("Label4")->text(), QStringLiteral("Bac + 2"));
}

TEST_F(CandidateCardTest, PhotoOfTheCandidatesFolder)
{
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    // The folder is named after NumSoc, 40 for the node number 4.
    const QString folder = state().Chemin + QStringLiteral("/PJ/S40");
    QDir().mkpath(folder);
    QImage img(20, 24, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(folder + QStringLiteral("/image1.png")));
    EXPECT_EQ(candidatePhotoPath(40), folder + QStringLiteral("/image1.png"));
    ASSERT_TRUE(img.save(folder + QStringLiteral("/image1.jpg")));
    // With both files present, the .jpg is preferred to the .png.
    EXPECT_EQ(candidatePhotoPath(40), folder + QStringLiteral("/image1.jpg"));
    EXPECT_EQ(candidatePhotoPath(41), QString());

    AfficherInfoCandidat(0, 0, 0, QStringLiteral("Durand Léa - Infirmière - 4"));  // NumSoc 40
    // The pointer is used again after the next call: changing candidate fills the same window and
    // creates no new label.
    QLabel* photo = currentCandidateCard()->label("Photo");
    EXPECT_FALSE(photo->pixmap().isNull());
    AfficherInfoCandidat(0, 0, 0, QStringLiteral("Roux Marc - Cariste - 8"));  // NumSoc 80
    // Candidate 80 has no folder, so the previous person's photo must be taken away and not left
    // on the card.
    EXPECT_TRUE(photo->pixmap().isNull());
}

// ---------------------------------------------------------------- screenshots

// Draws each control on a test window and saves it as a PNG file in $ORV_SCREENSHOT_DIR
// (tests/shared/screenshots.sh); skipped without that variable.
TEST(ControlScreenshots, EachControlOnATestWindow)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    // QPixmap::save does not create folders.
    QDir().mkpath(dir);
    auto save = [&dir](QWidget* w, const char* name) {
        w->show();
        QCoreApplication::processEvents();
        // Taken after the events have run, so that the layout made on the first show is in the
        // picture.
        const QPixmap shot = w->grab();
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")))
            << name;
        // The small ones also four times larger, to see their pixels.
        if (shot.width() < 120)
            shot.scaled(shot.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-x4.png"));
    };

    QWidget window;
    window.setWindowTitle(QStringLiteral("Contrôles"));
    window.resize(px(9000), px(6300));
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, ui::rgb(0xD6E2F4));
    window.setPalette(pal);
    window.setAutoFillBackground(true);

    auto* cadre = new NouveauCadre(&window);
    cadre->setGeometry(ui::twipsRect(150, 150, 4200, 2700));
    auto* hostedTitle = new QLabel(QStringLiteral("Recherche"), cadre);
    hostedTitle->move(px(120), px(60));
    auto* b1 = new BoutonOrv(QStringLiteral("Rechercher"), cadre);
    b1->setGeometry(ui::twipsRect(300, 600, 1515, 300));
    auto* b2 = new BoutonOrv(QStringLiteral("Valider"), cadre);
    b2->setGeometry(ui::twipsRect(2000, 600, 1515, 300));
    // Puts the button in its hover look without a real pointer over it.
    send(b2->caption(), QEvent::MouseMove);  // in hover
    auto* b3 = new BoutonOrv(QStringLiteral("3"), cadre);
    b3->setGeometry(ui::twipsRect(300, 1200, 600, 615));
    auto* b4 = new BoutonOrv(QStringLiteral("4"), cadre);
    b4->setGeometry(ui::twipsRect(1000, 1200, 600, 615));
    // "+" keeps the bar look, so it gets the bar's 300 twips beside the two icons of 615.
    auto* b5 = new BoutonOrv(QStringLiteral("+"), cadre);
    b5->setGeometry(ui::twipsRect(1700, 1200, 600, 300));

    auto* bleu = new CadreBleu(&window);
    bleu->setText(QStringLiteral("Coordonnées du candidat"));
    bleu->setGeometry(ui::twipsRect(4650, 150, 4200, 2700));

    auto* blanc = new CadreBlanc(&window);
    blanc->setGeometry(ui::twipsRect(150, 3000, 4200, 1800));
    auto* onWhite = new QLabel(QStringLiteral("Contenu posé sur le panneau blanc"), &window);
    onWhite->move(px(450), px(3400));

    const char* codes[] = {"R", "V", "B", "J", ""};
    for (int i = 0; i < 5; ++i) {
        auto* evt = new CadreEvt(&window);
        evt->setText(QStringLiteral("09:%1 Entretien\nCode %2").arg(10 + i).arg(QLatin1String(codes[i])));
        // Three boxes a row: the fifth, i = 4, falls in column 1 of row 1, at 6100 and 3700 twips.
        evt->setGeometry(ui::twipsRect(4650 + (i % 3) * 1450, 3000 + (i / 3) * 700, 1400, 600));
        evt->setBackColor(QLatin1String(codes[i]));
    }
    auto* card = new UCVcard(&window);
    card->setText(QStringLiteral("Claire Dubois\nResponsable paie"));
    card->setGeometry(ui::twipsRect(4650, 4500, 3600, 1600));

    // The whole window goes first, which also shows its children; they are then grabbed one by
    // one.
    save(&window, "controls");
    save(b1, "bouton-repos");
    save(b2, "bouton-survol");
    save(b3, "bouton-icone");

    state().reset();
    // Set to "0" so that the card opens with mode 0.
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    // The list form carries all the values, so no row reader has to be installed here.
    AfficherInfoCandidat(0, 0, 0, QStringLiteral(
        "Claire Dubois;Comptable unique;Bretagne;12/01/2024;03/02/2024;2;5;Disponibilité : 1 mois\r\nPrétentions : 38 Ke;0"));
    ASSERT_NE(currentCandidateCard(), nullptr);
    save(currentCandidateCard(), "fiche-candidat");
    FermerInfoCandidat();

    // The message box, grabbed while it waits, then closed.
    const struct {
        const char* name;
        const char* text;
        int code;
    } boxes[] = {
        {"message-notice", "Le candidat a été enregistré.", 0},
        {"message-question", "Confirmez-vous la suppression de cette société ?", 4},
        {"message-avertissement", "Attention ! Le fichier est ouvert par un autre poste.\r\n"
                                  "Fermez-le puis recommencez.\r\nLigne 3\r\nLigne 4\r\nLigne 5", 1},
        {"message-quatre-boutons", "Modèle modifié. Sauver les modifications ?", 3},
        {"message-quatre-lignes", "Ligne 1\r\nLigne 2\r\nLigne 3\r\nLigne 4", 2},
        {"message-long", "Le fichier joint au message reçu de la part du candidat n'a pas pu être "
                         "enregistré dans le dossier du candidat, car un autre poste le tient ouvert "
                         "en écriture. Fermez-le sur l'autre poste puis relancez l'intégration.", 0},
    };
    for (const auto& b : boxes) {
        // Must be queued before showMessageBox, which returns only when the box is closed. The
        // references to save and b stay valid, as the loop cannot go on until then.
        QTimer::singleShot(80, qApp, [&save, &b] {
            if (MessageBoxWindow* box = currentMessageBox()) {
                save(box, b.name);
                // Ends the wait. Without it the test would stay in showMessageBox.
                box->close();
            }
        });
        showMessageBox(QString::fromUtf8(b.text), b.code);
    }
    // The setting made for the card must not reach the tests that run after this one.
    state().reset();
}
