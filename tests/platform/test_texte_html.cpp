// The mail library's plain text of an HTML body: every word of it, the lines where the blocks
// are, the markup and what it hides gone.
#include "platform/HtmlTextExtractor.h"

#include <gtest/gtest.h>

#include "QtPrint.h"

using orv::platform::HtmlTextExtractor;

TEST(HtmlTextExtractor, GivesEveryWordWhereTheBlocksAre)
{
    struct Cas {
        const char* html;
        const char* texte;
    };
    const Cas cas[] = {
        // Short fragments and the words before and inside a link are text like any other.
        {"Je suis <b>à</b> votre <a href='https://x.fr'>disposition</a> au <a href=\"tel:06\">06</a>.",
         "Je suis à votre disposition au 06."},
        {"<p>Madame,</p><p>Je</p>", "Madame,\r\n\r\nJe"},
        {"<div>a</div><div>b</div><li>c", "a\r\nb\r\nc"},
        {"a<br>b<br/><br >c<BR>", "a\r\nb\r\n\r\nc"},
        {"<table><tr><td>Nom</td><td>Prénom</td></tr><tr><th>x</th></tr></table>suite", "Nom Prénom\r\nx\r\n\r\nsuite"},
        {"  Bonjour&nbsp;&nbsp;Jean \n\t Dupont  ", "Bonjour Jean Dupont"},
        // Character references as HTML reads them: every name, the legacy ones without ";",
        // numbers in decimal and hexadecimal, the C1 controls as Windows-1252.
        {"&eacute;t&eacute; &amp; &lt;b&gt; &#233;&#xE9;&#x1F600; &#128; &#0; &eacutex &notit; &foo; &#; &",
         "été & <b> éé😀 € \xEF\xBF\xBD éx ¬it; &foo; &#; &"},
        {"L&rsquo;&eacute;quipe&hellip; &laquo;&nbsp;oui&nbsp;&raquo; &NotNestedGreaterGreater;", "L’équipe… « oui » ⪢̸"},
        // What no mail program shows.
        {"<head><title>T</title><style>p{}</style></head><script>if (a<b) x('</p>')</script>z<!-- c -->"
         "<!--[if mso]>o<![endif]--><!DOCTYPE html><?xml x?><SCRIPT>y</SCRIPT >w",
         "zw"},
        {"<a title=\"a>b\" href='c>d'>lien</a><img src=x alt=\"logo\">", "lien"},
        {"<pre>  a\n   b  \n</pre>c", "a\r\n   b\r\n\r\nc"},
        {"a < b et 3<4, </ > fin", "a < b et 3<4, fin"},
        {"a\xE2\x80\x8B" "b\xC2\xAD" "c", "abc"},
        {"\xC2\x85" "x\xE2\x80\x83y\xC2\x85", "x y"},
        {"", ""},
        {"<p><br></p>", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(HtmlTextExtractor::plainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.texte)) << c.html;
    EXPECT_EQ(HtmlTextExtractor::plainText(QStringView(u"a\0b", 3)), QStringLiteral("ab"));

    // Nesting and an unclosed construct cost one pass: 200,000 nested blocks, a comment and a
    // script never closed.
    QString profond = QStringLiteral("<div>").repeated(200000) + QStringLiteral("x") + QStringLiteral("</div>").repeated(200000);
    EXPECT_EQ(HtmlTextExtractor::plainText(profond), QStringLiteral("x"));
    EXPECT_EQ(HtmlTextExtractor::plainText(QStringLiteral("a<!--") + QString(100000, u'-')), QStringLiteral("a"));
    EXPECT_EQ(HtmlTextExtractor::plainText(QStringLiteral("a<script>") + QStringLiteral("</scrip").repeated(50000)),
              QStringLiteral("a"));
}
