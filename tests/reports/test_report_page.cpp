/*
 * Checks the two ends of a printed page: how its text becomes bytes in a file, and how that file
 * reaches a printer. Values are escaped, and lines are encoded and closed with CR LF as
 * PageRapport writes them between ouvrir and fermer. The printer is reached through pagePrinter(),
 * which a ScopedPagePrinter replaces for the length of its scope, and a page must be loaded before
 * it can be printed.
 */
#include "reports/ReportPage.h"
#include "shared/PagePrinter.h"
#include "TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;

TEST(PageRapport, LinesAreWindows1252WithReferencesForTheRestAndCrLf)
{
    struct Case {
        QString texte;
        QByteArray octets;
    };
    // Windows-1252 holds é, the dash and the euro sign as single bytes; a character outside it
    // becomes a decimal reference by code point, so the emoji gives one number, not one per
    // surrogate.
    const std::vector<Case> cases = {
        {QStringLiteral("Société – 12 €"), QByteArray("Soci\xe9t\xe9 \x96 12 \x80\r\n")},
        {QStringLiteral("Łódź"), QByteArray("&#321;\xf3""d&#378;\r\n")},
        {QString::fromUtf8("\xf0\x9f\x98\x80"), QByteArray("&#128512;\r\n")},
        {QString(), QByteArray("\r\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lignePage(c.texte), c.octets) << c.texte.toStdString();
}

TEST(PageRapport, ValuesAreTextNeverMarkup)
{
    EXPECT_EQ(texteHtml(u"<script>alert('x')</script> & \"co\""),
              QStringLiteral("&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;co&quot;"));
    EXPECT_EQ(texteHtmlLignes(u"ligne 1\r\nligne 2\nligne <3>"),
              QStringLiteral("ligne 1<br>ligne 2<br>ligne &lt;3&gt;"));
}

TEST(PageRapport, AnOlderPageIsReplacedNotAppendedTo)
{
    const QString chemin = test::freshFolder(QStringLiteral("page")) + QStringLiteral("/TempDuranval.html");
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancienne page bien plus longue que la nouvelle\r\n");
    }
    PageRapport page(chemin);
    ASSERT_TRUE(page.ouvrir());
    page.ecrire(u"<html>");
    page.ecrire(u"é");
    EXPECT_TRUE(page.fermer());
    EXPECT_EQ(test::readAll(chemin), QByteArray("<html>\r\n\xe9\r\n"));
    EXPECT_TRUE(cheminPageRapport().endsWith(QStringLiteral("/TempDuranval.html")));
}

TEST(PagePrinterSeam, WithoutAPrinterNothingLoadsAndTheRecorderKeepsEachPage)
{
    const QString chemin = test::freshFolder(QStringLiteral("seam")) + QStringLiteral("/p.html");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html>un</html>");
    f.close();

    EXPECT_FALSE(pagePrinter().load(chemin));
    EXPECT_FALSE(pagePrinter().preview());
    EXPECT_FALSE(pagePrinter().printDirect());
    {
        auto rec = std::make_unique<PagePrintRecorder>();
        // The scope takes ownership on the next line, so this pointer is for use inside the block.
        PagePrintRecorder* r = rec.get();
        ScopedPagePrinter scope(std::move(rec));
        EXPECT_FALSE(pagePrinter().printDirect());  // nothing loaded yet
        ASSERT_TRUE(pagePrinter().load(chemin));
        EXPECT_TRUE(pagePrinter().printDirect());
        EXPECT_FALSE(pagePrinter().preview());
        ASSERT_EQ(r->pages.size(), 1);
        EXPECT_EQ(r->pages[0].bytes, QByteArray("<html>un</html>"));
        EXPECT_EQ(r->pages[0].timeoutMs, 5100);
        EXPECT_EQ(r->prints, 1);
        // One preview is counted although preview() returned false, while the printDirect() made
        // before a load left no trace in prints.
        EXPECT_EQ(r->previews, 1);
        r->loads = false;
        EXPECT_FALSE(pagePrinter().load(chemin));
        EXPECT_FALSE(pagePrinter().printDirect());
    }
    EXPECT_FALSE(pagePrinter().load(chemin));
}
