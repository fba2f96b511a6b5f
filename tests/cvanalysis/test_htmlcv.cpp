// A CV text and a CV section as HTML.
#include "CvTestSupport.h"

#include "cvanalysis/HtmlCV.h"
#include "cvanalysis/LignesCV.h"

using namespace orv;

namespace {

// Checks how CV text becomes HTML. FormaterCVHtml renders a whole CV, as a view when its second
// argument is true and for a merge when it is false, while FormaterSectionHtml renders a single
// section. What surrounds a rendering comes in a ContexteRenduCV, filled by hand or by
// programme(), which picks up the program's fields, so a test sets those fields before it calls
// programme(). Short inputs are compared with the exact output, longer ones by fragments that must
// or must not appear.
class HtmlCV : public test::CvTest {};

const QString crlf = QStringLiteral("\r\n");

}

// The result is two parts around a semicolon. A period that opens the line is split off, but one
// after "depuis" is copied in front and the line stays whole behind it. A line without a period
// comes back whole before the semicolon, so the first part is not necessarily a period.
TEST_F(HtmlCV, DecouperPeriode)
{
    const struct {
        const char* ligne;
        const char* attendu;
    } cas[] = {
        {"2005 - présent Ingénieur", "2005 - présent;Ingénieur"},
        {"1998-2005: Ingénieur", "1998-2005:;: Ingénieur"},
        {"Chef de rayon", "Chef de rayon;"},
        {"Responsable des achats depuis 2012", "2012;Responsable des achats depuis 2012"},
        {"", ";"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DecouperPeriode(QString::fromUtf8(c.ligne)), QString::fromUtf8(c.attendu))
            << c.ligne;
}

TEST_F(HtmlCV, ColourHasRedFirst)
{
    // 1136025 is 0x115599, with red in the lowest byte. Reading the bytes from the low end gives
    // 99, 55, 11, hence "995511"; the &H form below is the same number in hexadecimal.
    EXPECT_EQ(CouleurCVHtml(QStringLiteral("1136025")), QStringLiteral("995511"));
    EXPECT_EQ(CouleurCVHtml(QStringLiteral("&H115599")), QStringLiteral("995511"));
    EXPECT_EQ(CouleurCVHtml(QStringLiteral("255")), QStringLiteral("FF0000"));
    // Text that is no number falls back to black.
    EXPECT_EQ(CouleurCVHtml(QStringLiteral("rouge")), QStringLiteral("000000"));
}

TEST_F(HtmlCV, EmptyTextAndCoverLetter)
{
    EXPECT_EQ(FormaterCVHtml(QString(), true, {}), QString());
    const QString lettre = QStringLiteral("Madame, Monsieur,\r\nJe vous prie d'agréer, Messieurs");
    // The letter is set in italics as a whole, and its last line gets a <br> although no line
    // break ends it in the input.
    EXPECT_EQ(FormaterCVHtml(lettre, true, {}),
              QStringLiteral("<i>Madame, Monsieur,<br>Je vous prie d'agréer, Messieurs<br></i>"));
}

TEST_F(HtmlCV, TheCvsOwnMarkupIsShownAsText)
{
    const QString t = QStringLiteral("Jean Dupont\r\n<script>alert(1)</script>\r\n"
                                     "<a href=\"#pjDel12\">x</a> lien");
    // Both modes have to escape the markup. The check for &lt;script&gt; shows that the tag is
    // kept as readable text and not simply deleted.
    for (bool vue : {true, false}) {
        const QString h = FormaterCVHtml(t, vue, {});
        EXPECT_FALSE(h.contains(u"<script")) << h.toStdString();
        EXPECT_FALSE(h.contains(u"<a href")) << h.toStdString();
        EXPECT_TRUE(h.contains(u"&lt;script&gt;")) << h.toStdString();
    }
    const QString s = FormaterSectionHtml(t);
    EXPECT_FALSE(s.contains(u"<script"));
    EXPECT_FALSE(s.contains(u"<a href"));
}

TEST_F(HtmlCV, MergeModeCleanUpRules)
{
    const QString t = QStringLiteral(
        "Jean Dupont\r\nMes compétences informatiques\r\nVille\r\n: Paris\r\nLigne double\r\n"
        "Ligne double\r\nvoir http://x.fr\r\nab\r\nFin du document");
    const QString h = FormaterCVHtml(t, false, {});
    EXPECT_FALSE(h.contains(u"Mes compétences")) << h.toStdString();
    EXPECT_TRUE(h.contains(u"<b>COMPÉTENCES INFORMATIQUES</b>")) << h.toStdString();
    // The colon that opened the line ": Paris" moves up to the end of "Ville", leaving "Paris" on
    // a line of its own.
    EXPECT_TRUE(h.contains(u"Ville :<br>")) << h.toStdString();
    EXPECT_TRUE(h.contains(u"Paris<br>"));
    // The two identical lines follow each other in the input and are merged into one.
    EXPECT_EQ(h.count(u"Ligne double"), 1);
    EXPECT_FALSE(h.contains(u"http"));
    EXPECT_FALSE(h.contains(u"ab<br>")) << "lines of one or two characters are dropped";
    EXPECT_FALSE(h.contains(u"<table")) << "no two-column layout in merge mode";
}

TEST_F(HtmlCV, AViewLeavesTheTemplateAsideAndTheTemplateUntouched)
{
    state().setField(QStringLiteral("FormCV.strContenuModele"), QStringLiteral("<html>modele"));
    const ContexteRenduCV avecModele = ContexteRenduCV::programme();
    // Without this the comparison below could pass with no template in play, since both contexts
    // would then be alike.
    ASSERT_TRUE(avecModele.modele);
    for (const char* t : {"Jean Dupont\r\nMadame, Monsieur, veuillez agréer", "Jean Dupont\r\nFormation\r\nMaster"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(FormaterCVHtml(QString::fromUtf8(t), true, avecModele), FormaterCVHtml(QString::fromUtf8(t), true, {}));
        EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.strContenuModele")), QStringLiteral("<html>modele"));
    }
}

// The look of a rendering is a function of its text, its mode and the windows its caller
// names: the CV colour only in a merge into a template (its periods) or while the template
// editor is open (the job title), never in a view of a CV with a template; the edit window
// marks no word.
TEST_F(HtmlCV, TheWindowsAroundARenderingComeFromItsCaller)
{
    // 255 is pure red in this byte order, so the loop looks for FF0000.
    state().setSetting(QStringLiteral("CouleurCV"), QStringLiteral("255"));
    state().setSetting(QStringLiteral("ChoixMEF"), QStringLiteral("1"));  // a merge colours the periods
    const QString t = QStringLiteral("Jean Dupont\r\nComptable\r\nA\r\nB\r\nExpérience\r\n2015 - 2024 : Comptable, Lyon\r\nFin");
    const struct {
        bool modele, editeur, vue, couleur;
    } cas[] = {
        {false, false, false, false}, {false, true, false, true}, {true, false, false, true},
        {true, false, true, false},   {false, true, true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << "modele " << c.modele << " editeur " << c.editeur << " vue " << c.vue);
        ContexteRenduCV ctx;
        ctx.modele = c.modele;
        ctx.editeurModeles = c.editeur;
        EXPECT_EQ(FormaterCVHtml(t, c.vue, ctx).contains(QStringLiteral("color=#FF0000")), c.couleur);
    }
    // Nothing of the program is read by the renderer: a template editor said open in the
    // program's fields changes no rendering whose caller did not say so.
    state().setField(QStringLiteral("FormNewModeles.Visible"), true);
    EXPECT_FALSE(FormaterCVHtml(t, false, {}).contains(QStringLiteral("color=#FF0000")));
    // The field set above does reach programme(), which shows that the uncoloured rendering before
    // it was not due to a field that had no effect.
    EXPECT_TRUE(ContexteRenduCV::programme().editeurModeles);

    state().setField(QStringLiteral("FormCV.MotsEnGras"), QStringLiteral("COMPTABLE"));
    EXPECT_EQ(ContexteRenduCV::programme().motsEnGras, QStringLiteral("COMPTABLE"));
    // MotsEnGras still holds COMPTABLE here, so the empty result can only come from the edit
    // window being visible.
    state().setField(QStringLiteral("FormModifCV.Visible"), true);
    EXPECT_EQ(ContexteRenduCV::programme().motsEnGras, QString()) << "the edit window marks no word";
}

TEST_F(HtmlCV, BareTrainingLineSetsTheFlag)
{
    // Starting from false proves that the first rendering sets the flag. The second then starts
    // from true, which proves that a text without the bare "Formation" line clears it.
    setVLigneFormation(false);
    FormaterCVHtml(QStringLiteral("Jean Dupont\r\nFormation\r\nMaster de chimie"), false, {});
    EXPECT_TRUE(vLigneFormation());
    FormaterCVHtml(QStringLiteral("Jean Dupont\r\nMaster de chimie"), false, {});
    EXPECT_FALSE(vLigneFormation());
}

TEST_F(HtmlCV, ColouredSearchWordsStayOutOfTheMarkup)
{
    // TABLE is also the name of an HTML tag, so a plain replacement over the finished page would
    // damage the layout's own markup.
    state().setField(QStringLiteral("FormCV.MotsEnGras"), QStringLiteral("EXCEL TABLE"));
    state().setField(QStringLiteral("FormCV.CouleurRecherche"), QStringLiteral("#FFD0A0"));
    const QString h = FormaterCVHtml(
        QStringLiteral("Jean Dupont\r\nA\r\nB\r\nC\r\nD\r\nCompétences\r\n"
                       "Maîtrise de Excel et des tableaux croisés\r\nFin"),
        true, ContexteRenduCV::programme());
    // A match ignores case and is written as the search word spells it, so "Excel" comes out as
    // EXCEL.
    EXPECT_TRUE(h.contains(QStringLiteral("<font style=\"background-color:#FFAA44\">EXCEL</font>")))
        << h.toStdString();
    // A match may be part of a longer word: "tableaux" gives the marked TABLE followed by a plain
    // "aux".
    EXPECT_TRUE(h.contains(QStringLiteral("<font style=\"background-color:#ff9999\">TABLE</font>aux")));
    EXPECT_FALSE(h.contains(u"<<")) << "no tag was cut open";
    EXPECT_TRUE(h.contains(QStringLiteral("<table width=95%>"))) << "the markup kept its words";
}

TEST_F(HtmlCV, SectionRules)
{
    EXPECT_EQ(FormaterSectionHtml(QString()), QString());
    // A single line comes back without a table around it, its double blanks reduced to one.
    EXPECT_EQ(FormaterSectionHtml(QStringLiteral("Java  et  SQL")), QStringLiteral("Java et SQL"));
    EXPECT_EQ(FormaterSectionHtml(QStringLiteral("voir http://x")), QString());
    const QString s = FormaterSectionHtml(
        QStringLiteral("F O R M A T I O N\r\nAnglais courant\r\nAnglais courant\r\nAllemand lu"));
    EXPECT_FALSE(s.contains(u"F O R M")) << s.toStdString();
    EXPECT_FALSE(s.contains(u"FORMATION"));
    // Four lines leave two tables: the spaced-out heading is dropped and the repeated "Anglais
    // courant" counts once, next to "Allemand lu".
    EXPECT_EQ(s.count(QStringLiteral("<table cellpadding=4")), 2) << s.toStdString();
    // Three junk lines: the first two are skipped, the third is a row.
    const QString j = FormaterSectionHtml(
        QStringLiteral("http a\r\nhttp b\r\nhttp c\r\nAnglais courant\r\nfin de ligne"));
    EXPECT_TRUE(j.contains(u"http c")) << j.toStdString();
    EXPECT_FALSE(j.contains(u"http a"));
}
