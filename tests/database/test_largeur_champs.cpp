// The card's text boxes take no more than their column holds: typed or pasted, the text
// stops at the width, never ends on half of an emoji, and a cut paste is told.
#include <gtest/gtest.h>
#include "WindowInput.h"

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "database/Schema.h"
#include "database/ui/LargeurChamps.h"
#include "shared/Footer.h"
#include "shared/TextForms.h"

using namespace orv;

namespace {

void coller(QWidget* boite, const QString& texte)
{
    QApplication::clipboard()->setText(texte);
    boite->setFocus();
    input::keyClick(boite, Qt::Key_V, Qt::ControlModifier);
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
    input::keyClicks(&nom, QStringLiteral("yz"));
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

namespace {

// The footer's lines while the test runs.
class PiedCapte {
public:
    PiedCapte()
    {
        ancien_ = setFooterHandler([this](const QString& t) { lignes << t; });
    }
    ~PiedCapte() { setFooterHandler(ancien_); }
    QStringList lignes;

private:
    FooterHandler ancien_;
};

}

// A paste the box cuts is told in the footer once; a paste that fits, a key refused by a
// validator and a text set by the program are not cuts the user made.
TEST(LargeurChamps, ACutPasteIsToldOnce)
{
    const QString cinqMo = QString(5 * 1024 * 1024, u'n');
    PiedCapte pied;

    QLineEdit nom;
    limiterALaColonne(&nom, u"Societes", u"RaisonSociale");
    nom.show();
    coller(&nom, QStringLiteral("court"));
    EXPECT_TRUE(pied.lignes.isEmpty()) << pied.lignes.join(u'|').toStdString();
    nom.clear();
    coller(&nom, cinqMo);
    EXPECT_EQ(nom.text(), QString(50, u'n'));
    EXPECT_EQ(pied.lignes, QStringList{QStringLiteral("Texte coupé à 50 caractères")});

    // Programmatic text is cut by the box too, but nobody pasted it.
    pied.lignes.clear();
    nom.setText(QString(80, u'p'));
    EXPECT_TRUE(pied.lignes.isEmpty());

    QLineEdit chiffres;
    limiterLongueur(&chiffres, 10);
    chiffres.setValidator(new QIntValidator(0, 9999999, &chiffres));
    chiffres.show();
    chiffres.setFocus();
    input::keyClicks(&chiffres, QStringLiteral("12x"));
    EXPECT_EQ(chiffres.text(), QStringLiteral("12"));
    EXPECT_TRUE(pied.lignes.isEmpty()) << "a refused letter is no cut";

    QPlainTextEdit note;
    limiterALaColonne(&note, u"Societes", u"Free4");
    note.show();
    coller(&note, QStringLiteral("Vu en salon"));
    EXPECT_TRUE(pied.lignes.isEmpty());
    coller(&note, cinqMo);
    EXPECT_EQ(note.toPlainText().size(), 250);
    EXPECT_EQ(pied.lignes, QStringList{QStringLiteral("Texte coupé à 250 caractères")});
}

// A box of one line on a long text keeps what a line can be edited at and says when a paste
// goes past it; the width figure reads as the French write it.
TEST(LargeurChamps, ALineOnALongTextTellsItsOwnLimit)
{
    PiedCapte pied;
    QLineEdit saisie;
    EXPECT_EQ(limiterALaColonne(&saisie, u"Evenements", u"Detail"), 0);
    EXPECT_EQ(saisie.maxLength(), 32767);
    saisie.show();
    coller(&saisie, QString(40000, u'r'));
    EXPECT_EQ(saisie.text().size(), 32767);
    ASSERT_EQ(pied.lignes.size(), 1);
    EXPECT_EQ(pied.lignes[0], texteCoupe(32767));
    QString serre = pied.lignes[0];
    serre.removeIf([](QChar c) { return c.isSpace(); });
    EXPECT_EQ(serre, QStringLiteral("Textecoupéà32767caractères"));
}
