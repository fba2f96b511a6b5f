// The card's text boxes take no more than their column holds: typed or pasted, the text
// stops at the width, and never ends on half of an emoji.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "database/Schema.h"
#include "database/ui/LargeurChamps.h"
#include "shared/TextForms.h"

using namespace orv;

namespace {

void coller(QWidget* boite, const QString& texte)
{
    QApplication::clipboard()->setText(texte);
    boite->setFocus();
    QTest::keyClick(boite, Qt::Key_V, Qt::ControlModifier);
}

}

TEST(LargeurChamps, WidthsComeFromTheSchema)
{
    EXPECT_EQ(largeurColonne(u"Societes", u"RaisonSociale"), 50);
    EXPECT_EQ(largeurColonne(u"societes", u"free4"), 250);
    EXPECT_EQ(largeurColonne(u"Societes", u"Proprietaire"), kDefaultTextWidth);
    EXPECT_EQ(largeurColonne(u"Societes", u"Remarques"), 0) << "a long text has no width";
    EXPECT_EQ(largeurColonne(u"Societes", u"Effectif"), 0);
    EXPECT_EQ(largeurColonne(u"Societes", u"Inconnue"), 0);
}

TEST(LargeurChamps, PasteStopsAtTheColumnsWidth)
{
    QLineEdit nom;
    EXPECT_EQ(limiterALaColonne(&nom, u"Societes", u"RaisonSociale"), 50);
    nom.show();
    struct Cas {
        QString colle, attendu;
    };
    const QString long300 = QString(300, u'x');
    const Cas cas[] = {
        {long300, QString(50, u'x')},
        // An emoji astride the limit is left out whole.
        {QString(49, u'a') + QStringLiteral("😀zz"), QString(49, u'a')},
        {QString(48, u'a') + QStringLiteral("😀zz"), QString(48, u'a') + QStringLiteral("😀")},
        {QStringLiteral("Łódź Ζεύς 😀 l'\"Étoile\" <script>"), QStringLiteral("Łódź Ζεύς 😀 l'\"Étoile\" <script>")},
    };
    for (const Cas& c : cas) {
        nom.clear();
        coller(&nom, c.colle);
        EXPECT_EQ(nom.text(), c.attendu);
        EXPECT_EQ(nom.text(), couperTexte(c.colle, 50)) << "the box shows what the save stores";
    }
    // Typing at the limit adds nothing.
    nom.setText(QString(50, u'x'));
    nom.setFocus();
    QTest::keyClicks(&nom, QStringLiteral("yz"));
    EXPECT_EQ(nom.text(), QString(50, u'x'));

    // A column without a width leaves the box as it was.
    QLineEdit remarques;
    EXPECT_EQ(limiterALaColonne(&remarques, u"Societes", u"Remarques"), 0);
    EXPECT_EQ(remarques.maxLength(), QLineEdit().maxLength());
}

TEST(LargeurChamps, BoxOfSeveralLinesIsCutAsItIsPasted)
{
    QPlainTextEdit free4;
    EXPECT_EQ(limiterALaColonne(&free4, u"Societes", u"Free4"), 250);
    free4.show();
    coller(&free4, QString(300, u'q'));
    EXPECT_EQ(free4.toPlainText(), QString(250, u'q'));
    free4.setPlainText(QString(100, u'a'));
    QTextCursor c = free4.textCursor();
    c.setPosition(10);
    free4.setTextCursor(c);
    coller(&free4, QString(200, u'b'));
    EXPECT_EQ(free4.toPlainText().size(), 250);
    EXPECT_TRUE(free4.toPlainText().startsWith(QString(10, u'a') + QString(140, u'b')));
}
