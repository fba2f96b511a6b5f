#include <QDir>
#include "WindowInput.h"
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

#include "AideLC.h"

namespace {

QString texte(QWebEngineView* v)
{
    QString t;
    bool fini = false;
    v->page()->toPlainText([&](const QString& s) {
        t = s;
        fini = true;
    });
    (void)QTest::qWaitFor([&] { return fini; }, 10000);
    return t;
}

// As the viewer's main() does: Chromium refuses its sandbox to root.
void sansBacASable()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}

TEST(AideLC, OpensTheManualBesideItAndArrowsWalkTheHistory)
{
    sansBacASable();
    AideLC w;
    w.setManuel(QStringLiteral(ORV_MANUEL));
    w.charger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The same place and width on every screen.
    EXPECT_EQ(w.pos(), QPoint(twipsEnPixels(500), twipsEnPixels(500)));
    EXPECT_EQ(w.width(), twipsEnPixels(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return texte(w.webBrowser1()).contains(QStringLiteral("Manuel d'utilisation")); }, 20000));
    const QString manuel = texte(w.webBrowser1());
    EXPECT_TRUE(manuel.contains(QStringLiteral("Gestion du recrutement")));
    EXPECT_TRUE(manuel.contains(QStringLiteral("Dialogue entre utilisateurs")));

    // A section of the manual reached, then back and forward with the arrows; past the
    // ends of the history nothing happens.
    QWebEngineView* v = w.webBrowser1();
    QUrl section = QUrl::fromLocalFile(QStringLiteral(ORV_MANUEL));
    section.setFragment(QStringLiteral("recrutement"));
    v->load(section);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->url().fragment() == QLatin1String("recrutement"); }, 10000));
    ASSERT_TRUE(v->history()->canGoBack());
    input::mouseClick(w.image2(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->url().fragment().isEmpty(); }, 10000)) << v->url().toString().toStdString();
    input::mouseClick(w.image3(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->url().fragment() == QLatin1String("recrutement"); }, 10000));
    EXPECT_FALSE(v->history()->canGoForward());
    input::mouseClick(w.image3(), Qt::LeftButton);  // no page ahead: nothing
    QTest::qWait(300);
    EXPECT_EQ(v->url().fragment(), QStringLiteral("recrutement"));
    EXPECT_TRUE(texte(v).contains(QStringLiteral("Manuel d'utilisation")));
}

// The contents' links lead to their section of the manual on this disk; a page that cannot be
// shown says so in French with the way back to the manual.
TEST(AideLC, ContentsLinksStayInTheManualAndAMissingPageSaysSoInFrench)
{
    sansBacASable();
    AideLC w;
    w.setManuel(QStringLiteral(ORV_MANUEL));
    w.charger();
    QWebEngineView* v = w.webBrowser1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return texte(v).contains(QStringLiteral("Manuel d'utilisation")); }, 20000));
    // The archive's page runs no script: its first link of the contents is reached with the
    // keyboard, as a user without a mouse would.
    QWidget* cible = v->focusProxy() ? v->focusProxy() : v;
    cible->setFocus();
    input::keyClick(cible, Qt::Key_Tab);
    QTest::qWait(200);
    input::keyClick(cible, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v->url().fragment().isEmpty(); }, 10000)) << v->url().toString().toStdString();
    EXPECT_TRUE(v->url().isLocalFile()) << v->url().toString().toStdString();
    EXPECT_TRUE(texte(v).contains(QStringLiteral("Gestion du recrutement")));
    EXPECT_TRUE(v->history()->canGoBack());

    // Nothing listens on port 1 of this machine.
    v->load(QUrl(QStringLiteral("http://127.0.0.1:1/absente.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return texte(v).contains(QStringLiteral("Page d'aide indisponible")); }, 20000))
        << texte(v).toStdString();
    EXPECT_TRUE(texte(v).contains(QStringLiteral("127.0.0.1:1/absente.html")));
    v->page()->runJavaScript(QStringLiteral("document.querySelector('a').click();"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return texte(v).contains(QStringLiteral("Gestion du recrutement")); }, 10000));
}

TEST(AideLC, BannerFollowsTheRightEdgeAndTheBrowserNeverGetsANegativeSize)
{
    sansBacASable();
    AideLC w;
    w.setManuel(QStringLiteral("/nulle/part/aideorv5.mht"));
    w.show();
    for (const int largeur : {700, 900, 500}) {
        w.resize(largeur, 600);
        EXPECT_EQ(w.image1()->geometry().right(), largeur - 1) << largeur;
        EXPECT_EQ(w.webBrowser1()->width(), largeur - twipsEnPixels(170));
        EXPECT_EQ(w.webBrowser1()->height(), 600 - twipsEnPixels(1095) - twipsEnPixels(230));
    }
    w.resize(8, 40);
    EXPECT_EQ(w.webBrowser1()->width(), 0);
    EXPECT_EQ(w.webBrowser1()->height(), 0);
    // Without history the arrows do nothing, and no error shows.
    w.resize(700, 600);
    input::mouseClick(w.image2(), Qt::LeftButton);
    input::mouseClick(w.image3(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
}

// The viewer with its manual, to look at (tests/help/screenshots.sh, under a virtual X server).
TEST(AideLC, Screenshot)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    sansBacASable();
    AideLC w;
    w.setManuel(QStringLiteral(ORV_MANUEL));
    w.charger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return texte(w.webBrowser1()).contains(QStringLiteral("Manuel d'utilisation")); }, 20000));
    QTest::qWait(800);
    ASSERT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("aidelc.png"))));
}
