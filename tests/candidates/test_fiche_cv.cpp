// The candidate card without its window: what a display shows, the panel's value lists and
// its saving, the education slider, the language flags and the CV view's texts and page.
#include "DbTestSupport.h"
#include "EssaisColonnesCV.h"
#include "TestEnv.h"

#include "candidates/card/ChampsCV.h"
#include "candidates/card/DrapeauxCV.h"
#include "candidates/card/FicheCV.h"
#include "candidates/card/VueCV.h"
#include "cvanalysis/HtmlCV.h"
#include "cvanalysis/TermesCV.h"
#include "database/ColonnesCV.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/ListesFree.h"

#include <QDir>
#include <QFile>

using namespace orv;

// --- Claims, slider, list heights: tables of cases ------------------------------------------

TEST(PretentionsCV, DisplayFormsAndTheClaimsTheyStandFor)
{
    // The short forms apply to a limited set of amounts: 1000, 45000 and 200000 are whole
    // thousands and read in K€, while 1500 is not and stays a bare number. 999 reads as a day
    // rate, yet 150 gets no unit. Zero and an empty text both show nothing, so an unset claim
    // leaves the box blank.
    const struct {
        const char* stocke;
        const char* affiche;
    } affichage[] = {{"45000", "45 K€"}, {"1000", "1 K€"}, {"200000", "200 K€"}, {"1500", "1500"},
                     {"999", "999 €/J"}, {"150", "150"},     {"0", ""},            {"", ""}};
    for (const auto& c : affichage)
        EXPECT_EQ(formeAffichagePretentions(QString::fromUtf8(c.stocke)), QString::fromUtf8(c.affiche)) << c.stocke;

    // The way back from the box to a number. K€ multiplies by a thousand and takes a decimal comma
    // (1,5 gives 1500), blanks inside the digits are skipped, and words after the number are
    // ignored. A text that starts with letters gives 0 even when digits follow, as "abc 12" does.
    const struct {
        const char* texte;
        qint64 valeur;
    } lecture[] = {{"45 K€", 45000}, {"350 €/J", 350}, {"45 000", 45000}, {"abc 12", 0},
                   {"", 0},          {"1,5 K€", 1500}, {"38000 brut", 38000}};
    for (const auto& c : lecture)
        EXPECT_EQ(valeurPretentions(QString::fromUtf8(c.texte)), c.valeur) << c.texte;
}

TEST(ChampsCV, SliderLevelsStayWithinZeroAndFive)
{
    // One level is 220 units of travel, counted down from 5 at 2280. The half is rounded on the
    // distance from that stop: 2390 is 110 / 220 = 0.5, which goes to 0 and leaves 5; 2610 is 330
    // / 220 = 1.5, which goes to 2 and leaves 3. Rounding the level itself would turn 4.5 into 4.
    // The result is then held within 0 and 5: 3900 works out at -2 and gives 0.
    const struct {
        int top;
        int niveau;
    } cas[] = {{2280, 5}, {2500, 4}, {2720, 3}, {2940, 2}, {3160, 1}, {3380, 0},
               // a half rounds to the even neighbour
               {2390, 5}, {2610, 3},
               // a fast drag past either end
               {1800, 5}, {3900, 0}, {-20000, 5}};
    for (const auto& c : cas)
        EXPECT_EQ(niveauCurseur(c.top), c.niveau) << c.top;
    // At the stop of level 0 the width is -1, not 0; code that uses this width has to accept a
    // negative value.
    EXPECT_EQ(largeurEtudeCurseur(3380), -1);
    EXPECT_EQ(largeurEtudeCurseur(2280), 500);
}

TEST(ChampsCV, ValueListHeightsAndFree4Cleaning)
{
    // A list is 200 high plus 200 a value, up to a ceiling of 1290: five values give 1200, six
    // would give 1400 and are cut to 1290. An empty list still keeps the height of one row.
    EXPECT_EQ(hauteurListe(0), 200);
    EXPECT_EQ(hauteurListe(3), 800);
    EXPECT_EQ(hauteurListe(5), 1200);
    EXPECT_EQ(hauteurListe(6), 1290);
    EXPECT_EQ(hauteurListe(40), 1290);
    // 149 + 1 + 150 = 300 characters, with the double quote at index 149, inside the part that is
    // kept. The quote becomes a blank instead of being removed, so what follows keeps its place,
    // and the text is cut to 250.
    const QString long300 = QString(149, u'a') + u'"' + QString(150, u'b');
    const QString propre = free4Nettoye(long300);
    EXPECT_EQ(propre.size(), 250);
    EXPECT_FALSE(propre.contains(u'"'));
    EXPECT_EQ(propre[149], u' ');
}

// --- Colours, view texts -------------------------------------------------------------------

TEST(VueCV, TheTextChosenForTheView)
{
    // Sections are parted by "|" and counted from 0: the text as received is section 8, and
    // section 7 holds the mark of a hand edit. "Rien" there is not that mark, so the received text
    // comes back alone, without the name and function passed beside it.
    const QString recu = QStringLiteral("Texte complet du CV tel qu'il a été reçu, assez long pour compter.");
    QStringList s = sectionsVue(QStringLiteral("Titre|Comp|Exp|Form|Lang|Obj|Div|Rien|") + recu);
    EXPECT_FALSE(vueParSections(s));
    EXPECT_EQ(texteVue(QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("Chef"), s), recu);

    // A CV edited by hand shows its sections, not the text as received, under the header and
    // the contact lines.
    s = sectionsVue(QStringLiteral("Titre|Comp|Exp|Form|Lang|Obj|Div|Contenu modifié|") + recu);
    // Only section 7 differs from the case before: "Contenu modifié" is what turns the view over
    // to the sections.
    EXPECT_TRUE(vueParSections(s));
    // The sections do not come in their stored order: the title (0), a blank line, the objectives
    // (5), then 1 to 4, and the sundries (6) last. Sections 7 and 8 are left out.
    EXPECT_EQ(texteVue(QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("Chef"), s),
              QStringLiteral("DURAND Luc\r\nChef\r\nTitre\r\n\r\nObj\r\nComp\r\nExp\r\nForm\r\nLang\r\nDiv"));
    // The contact lines go between the function and the title, and bring their own line end;
    // without the last one, the title would run on from the mobile number.
    EXPECT_EQ(texteVue(QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("Chef"), s,
                       QStringLiteral("35000 RENNES\r\nMobile : 0611223344\r\n")),
              QStringLiteral("DURAND Luc\r\nChef\r\n35000 RENNES\r\nMobile : 0611223344\r\nTitre\r\n\r\nObj\r\nComp\r\nExp\r\nForm"
                             "\r\nLang\r\nDiv"));

    // A short text as received is replaced by the header and sections 0 to 4; missing
    // sections are empty.
    s = sectionsVue(QStringLiteral("Titre|Comp|Exp"));
    // Three sections in, at least nine out: the list is filled up so that sections 7 and 8 can be
    // read by index on a short or old content.
    EXPECT_GE(s.size(), 9);
    // This fallback keeps the stored order, with no blank line after the title and no objectives.
    // The two line ends after "Exp" are the places of the empty sections 3 and 4.
    EXPECT_EQ(texteVue(QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("Chef"), s),
              QStringLiteral("DURAND Luc\r\nChef\r\nTitre\r\nComp\r\nExp\r\n\r\n"));

    // The objectives of a CV shown by its sections stand under their own heading, not under
    // the languages', whose heading the view reads where it stands.
    s = sectionsVue(QStringLiteral("COMPTABLE|Compétences\r\nSage, Excel\r\n|Expérience professionnelle\r\n"
                                   "2017 – 2025 Comptable, Groupe Hervé\r\n|Formation\r\n2010 BTS Comptabilité\r\n|"
                                   "Langues\r\nAnglais : courant\r\n|Objectif\r\nUn poste de chef comptable en PME\r\n|"
                                   "Centres d'intérêt\r\nRandonnée\r\n|Contenu modifié|") + recu);
    // Here the sections carry their own headings, as a real CV does, so that the order can be
    // followed from the plain text through to the formatted page.
    const QString vue = texteVue(QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("Comptable"), s);
    EXPECT_LT(vue.indexOf(QStringLiteral("Un poste de chef comptable")), vue.indexOf(QStringLiteral("Langues")));
    const QString html = FormaterCVHtml(vue, true, ContexteRenduCV{});
    // The search ignores case because the formatting changes it: the heading "Objectif" of the
    // text comes out as "OBJECTIF" in the page.
    const qsizetype langues = html.indexOf(QStringLiteral("Langues"), 0, Qt::CaseInsensitive);
    const qsizetype objectif = html.indexOf(QStringLiteral("Un poste de chef comptable"), 0, Qt::CaseInsensitive);
    // Both texts must be found before their places are compared: indexOf gives -1 for a missing
    // one, and a lost objective would then pass as standing before the languages.
    ASSERT_GE(langues, 0);
    ASSERT_GE(objectif, 0) << html.toStdString();
    EXPECT_LT(objectif, langues) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<b>OBJECTIF</b>"))) << html.toStdString();

    // With no stored diploma, the second line of the education section is taken, up to its full
    // stop and in upper case: "Master gestion. Paris" gives "MASTER GESTION". The first line is
    // skipped as the heading, which is why a text of one line gives nothing. A stored diploma wins
    // over the section.
    EXPECT_EQ(diplomeVue(QString(), QStringLiteral("Formation\r\nMaster gestion. Paris\r\nBac")),
              QStringLiteral("MASTER GESTION"));
    EXPECT_EQ(diplomeVue(QStringLiteral("DEJA"), QStringLiteral("a\r\nb")), QStringLiteral("DEJA"));
    EXPECT_EQ(diplomeVue(QString(), QStringLiteral("une ligne")), QString());
}

TEST(VueCV, TemplatesAreHtmlOrRtfByTheirContent)
{
    // An empty template counts as HTML. Otherwise the html tag is looked for in any case and only
    // near the start: after 140 blanks it is still found, after 150 it is not. It need not come
    // first, since a doctype may stand before it.
    EXPECT_TRUE(modeleHtml(QString()));
    EXPECT_TRUE(modeleHtml(QStringLiteral("<!doctype html><Html>")));
    EXPECT_TRUE(modeleHtml(QString(140, u' ') + QStringLiteral("<hTmL>")));
    EXPECT_FALSE(modeleHtml(QString(150, u' ') + QStringLiteral("<html>")));
    EXPECT_FALSE(modeleHtml(QStringLiteral("{\\rtf1 [PrenomCV]}")));
}

TEST(VueCV, APageIsWrittenAsAsciiWithTheCvTextInert)
{
    // The program state is shared by the whole test process, so it is emptied before the colour is
    // set and again at the end; otherwise the setting would reach the tests that follow.
    state().reset();
    state().setSetting(QStringLiteral("CouleurCV"), QStringLiteral("#808080"));
    // The CV text holds a script, a link in the form of a page command, and two characters outside
    // ASCII: one sample for each thing the page has to neutralise or encode.
    const QString cv = QStringLiteral("Éric <script>alert(1)</script> <a href=\"#pjDel1\">lien</a> 5 €");
    const QString page = pageVueHtml(cv, QString(), 0, 0, 0, QString(), {}, false);
    // Tags that come from the CV have to show as text. If one went through as it is, it would
    // become part of the page and its link could be clicked like the page's own.
    EXPECT_FALSE(page.contains(QLatin1String("<script>"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QLatin1String("<a href=\"#pjDel1\">")));
    EXPECT_TRUE(page.startsWith(QLatin1String("<HTML><BODY>")));
    EXPECT_TRUE(page.contains(QLatin1String("<BR><BR></BODY></HTML>")));
    // The encoding is a separate step, run on the finished page: the characters beyond 127 become
    // HTML entities, so the page reads the same whatever charset it is opened with.
    const QString ascii = pageAscii(page);
    for (QChar c : ascii)
        ASSERT_LT(c.unicode(), 128);
    EXPECT_TRUE(ascii.contains(QLatin1String("&Eacute;ric")));
    EXPECT_TRUE(ascii.contains(QLatin1String("&euro;")));
    state().reset();
}

TEST(VueCV, ThePhotoInItsOrder)
{
    // The files are laid down from the least preferred to the most preferred, and none is removed,
    // so each new answer proves that the newcomer wins over all those already there. From first to
    // last choice: PhotoIdentite.bmp, image1.jpg and image1.png in the folder of number 7, then
    // P3.bmp in the common photo folder.
    state().reset();
    state().Chemin = test::freshFolder(QStringLiteral("photos"));
    const QString s = state().Chemin + QStringLiteral("/PJ/S7/");
    QDir().mkpath(s);
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ/Photos"));
    // One byte is enough, as the choice goes by the file's presence and not by its picture. The
    // ASSERT inside leaves the lambda only, not the test.
    auto poser = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // Both folders exist but are empty: the answer is an empty path, not the name of a file that
    // is not there.
    EXPECT_EQ(photoCV(7, 3), QString());
    poser(state().Chemin + QStringLiteral("/PJ/Photos/P3.bmp"));
    EXPECT_EQ(photoCV(7, 3), state().Chemin + QStringLiteral("/PJ/Photos/P3.bmp"));
    poser(s + QStringLiteral("image1.png"));
    EXPECT_EQ(photoCV(7, 3), s + QStringLiteral("image1.png"));
    poser(s + QStringLiteral("image1.jpg"));
    EXPECT_EQ(photoCV(7, 3), s + QStringLiteral("image1.jpg"));
    poser(s + QStringLiteral("PhotoIdentite.bmp"));
    EXPECT_EQ(photoCV(7, 3), s + QStringLiteral("PhotoIdentite.bmp"));
    state().reset();
}

// --- Language flags ------------------------------------------------------------------------

TEST(DrapeauxCV, PlacesFromTheLanguagesText)
{
    // A text long enough to be recognised as French, which is what brings the place "Français
    // (CV)" after the languages of the section.
    const QString francais = QStringLiteral(
        "Je suis comptable depuis dix ans dans une entreprise de la région et je cherche un poste de "
        "responsable. Je suis disponible pour un entretien avec vous dans les meilleurs délais, pour "
        "parler de mon parcours et de mes projets dans votre entreprise.");
    // A legend is the language, a blank, then its level; with no single level the blank stays at
    // the end, so "Anglais " is not a typing slip. The places follow the program's own order, not
    // the text's: "French, English" gives Anglais first. There are four at most, so with five
    // languages Russian is dropped and the CV's own language gets no place.
    const struct {
        const char* texte;
        QStringList legendes;
    } cas[] = {
        {"", {QStringLiteral("Français (CV)")}},
        {"Anglais courant", {QStringLiteral("Anglais courant"), QStringLiteral("Français (CV)")}},
        // one line naming two levels: no level for either
        {"Anglais courant, espagnol notions",
         {QStringLiteral("Anglais "), QStringLiteral("Espagnol "), QStringLiteral("Français (CV)")}},
        {"English, Spanish", {QStringLiteral("Anglais "), QStringLiteral("Espagnol ")}},
        {"French, English", {QStringLiteral("Anglais "), QStringLiteral("Francais ")}},
        // Dutch is Dutch
        {"Dutch", {QStringLiteral("Neerlandais ")}},
        {"Anglais, allemand, espagnol, italien, russe",
         {QStringLiteral("Anglais "), QStringLiteral("Allemand "), QStringLiteral("Espagnol "), QStringLiteral("Italien ")}},
        // each language takes the single level of its own line
        {"Langues :\r\nAnglais : courant et technique lu.\r\nEspagnol : notions scolaires acquises au lycée.",
         {QStringLiteral("Anglais "), QStringLiteral("Espagnol "), QStringLiteral("Français (CV)")}},
    };
    // Whole lists are compared, so a place too many or in the wrong order fails as well as a wrong
    // legend.
    for (const auto& c : cas) {
        QStringList l;
        for (const PlaceDrapeau& p : AfficherDrapeaux(QString::fromUtf8(c.texte), francais))
            l << p.legende;
        EXPECT_EQ(l, c.legendes) << c.texte;
    }
    // Each language over several lines of a long text gets its own line's single level.
    QStringList l;
    // The text names Spanish before German and the places come out the other way round, each with
    // its own level: the levels must follow the language and not the position. The CV text is
    // empty here, and the CV's language still comes out as French.
    for (const PlaceDrapeau& p :
         AfficherDrapeaux(QStringLiteral("Anglais : courant dans le travail quotidien\r\nEspagnol : scolaire "
                                         "seulement, à revoir\r\nAllemand : bilingue de naissance"),
                          QString()))
        l << p.legende;
    EXPECT_EQ(l, (QStringList{QStringLiteral("Anglais courant"), QStringLiteral("Allemand bilingue"),
                              QStringLiteral("Espagnol scolaire"), QStringLiteral("Français (CV)")}));
    // Pictures: the word's own file, the CV's language with its cedilla.
    const QList<PlaceDrapeau> p = AfficherDrapeaux(QStringLiteral("Anglais"), QString());
    // The size is checked with an ASSERT because the next lines index the list, and reading past
    // its end would stop the whole run.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].image, QStringLiteral("Anglais.jpg"));
    EXPECT_EQ(p[1].image, QStringLiteral("Français.jpg"));
}

// --- Display and save on both engines --------------------------------------------------------

namespace {

// Fixture for the tests that need a base, run once per engine. It joins a card to the engine's
// connection, a fresh data folder, the user Alice and a clock stopped on 15 March 2026. `candidat`
// writes the rows and gives the number that the tests pass to AfficherItem; they then read the
// card, or save it and read the base.
class FicheBase : public test::EngineTest {
protected:
    // The parent goes first, since it provides `db`. The check for a MariaDB server comes before
    // the one on the connection, so that a machine without a server skips the test instead of
    // failing it.
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // Emptied first, then filled: a reset placed after these lines would lose the folder and
        // the user.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Alice");
        // The card is given a function and not a connection: it gets the fixture's current `db` at
        // the time it asks.
        fiche.setBase([this] { return db; });
    }
    // Clears the user, the folder and the card's fields from the shared state, so that the next
    // test does not start with them.
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // The highest number stands for the row just inserted. This holds because the test is the only
    // writer at that moment, so the call has to come right after its insert.
    qint64 dernier(const QString& table) { return db.scalar(QStringLiteral("select max(Num) from ") + table).toLongLong(); }
    // A candidate with its company, and a contact when `fixe` or `mobile` or `email` is given.
    qint64 candidat(const QString& contenu, const QString& fixe = QString(), const QString& mobile = QString(),
                    const QString& email = QString(), const QString& cp = QStringLiteral("69003"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('DURAND Luc', 'CANDIDATS')")));
        // Replaced by each call: after a second candidate, `numSoc` is the company of that one and
        // no longer of the first.
        numSoc = dernier(QStringLiteral("Societes"));
        qint64 numContact = 0;
        if (!fixe.isEmpty() || !mobile.isEmpty() || !email.isEmpty()) {
            // What was not given is stored as null and not as an empty text, so the display is
            // also tested on null columns.
            EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Telephone, Mobile, Email) values (?, 'DURAND', ?, ?, ?)"),
                                   {numSoc, fixe.isEmpty() ? QVariant() : fixe, mobile.isEmpty() ? QVariant() : mobile,
                                    email.isEmpty() ? QVariant() : email}));
            numContact = dernier(QStringLiteral("Contacts"));
        }
        // The values the tests count on: level 5, sector shares of 60 and 10, a claim of 45000.
        // The birth date is 15 March 1996 less two days, so 13 March, which makes the candidate 30
        // years and two days old on the fixture's clock. Without a contact, NumContact is 0.
        EXPECT_TRUE(db.execute(
            QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Fonction, CP, CPays, NiveauBac, Pourcent1, "
                           "Pourcent2, Secteur1, StatutCV, Utilisateur, Pretentions, DateNaissance, NomFichier, ContenuCV, "
                           "Free1) values (?, ?, 'DURAND', 'Luc', 'Comptable', ?, 'FR', 5, 60, 10, 'SANTE', 'A traiter', "
                           "'Alice', 45000, ?, 'cv.pdf', ?, 'permis B')"),
            {numSoc, numContact, cp, QDateTime(QDate(1996, 3, 15).addDays(-2), QTime(0, 0)), contenu}));
        return dernier(QStringLiteral("CV"));
    }
    static QString contenu(const QString& section8 = QString())
    {
        // Seven filled sections, an empty section 7 (no hand edit), then section 8 as asked for.
        // By default section 8 is empty, which makes the display build it from the others.
        return QStringLiteral("Comptable|Sage, Excel|2015 - 2024 Groupe Vernet|Formation\r\nMaster CCA|Anglais "
                              "courant|Objectif|Divers||")
               + section8;
    }

    FicheCV fiche;
    qint64 numSoc = 0;
    // A member and not a local of SetUp: it is built before SetUp runs and lasts as long as the
    // test, so ages are counted from the same day throughout.
    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

}

TEST_P(FicheBase, ADisplayFillsTheCardAndItsGauges)
{
    const qint64 n = candidat(contenu(), QStringLiteral("0478000000"), QString(), QStringLiteral("luc@exemple.fr"));
    // Wide enough for the age bar to show its full length: 30 years give 900, far below 4000.
    fiche.largeurAge = 4000;
    const ResultatAffichage r = fiche.AfficherItem(n);
    ASSERT_EQ(r.issue, ResultatAffichage::Issue::Affiche);
    EXPECT_EQ(fiche.champ(QStringLiteral("Num")), QString::number(n));
    EXPECT_EQ(fiche.champ(QStringLiteral("Nom")), QStringLiteral("DURAND"));
    // The display also copies the card into the shared program state, under "FormCV." and
    // "Principale." names; both copies have to move together.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Nom")), QStringLiteral("DURAND"));
    EXPECT_EQ(fiche.champ(QStringLiteral("Pretentions")), QStringLiteral("45 K€"));
    EXPECT_EQ(fiche.champ(QStringLiteral("Email")), QStringLiteral("luc@exemple.fr"));
    EXPECT_EQ(fiche.champ(QStringLiteral("NumSoc")), QString::number(numSoc));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumSoc")), QString::number(numSoc));
    EXPECT_EQ(state().fieldText(fiche_cv::ChampStatutCVec), QStringLiteral("A traiter"));
    // The first share of 60 gives a bar of 1200, that is 20 for one point.
    EXPECT_EQ(fiche.BarreSecteur[0], 1200);
    // Level 5 puts the slider at 2265, slightly above its stop of 2280; niveauCurseur still reads
    // that as 5, since -15 / 220 rounds to 0. The bar is 525 here, against the 500 that
    // largeurEtudeCurseur gives for that stop.
    EXPECT_EQ(fiche.Image6Top, 2265);
    EXPECT_EQ(fiche.CadreEtude, 525);
    EXPECT_EQ(fiche.CadreExp, 900);  // 30 years and two days
    EXPECT_TRUE(fiche.Label2);
    EXPECT_FALSE(fiche.LibDiplome[0].isEmpty());
    EXPECT_EQ(fiche.LibLangue[0], QStringLiteral("Anglais courant"));
    // Eleven characters are the name, the first name and the blank after it; what the node shows
    // next is left out of the check.
    EXPECT_EQ(r.texteNoeud.left(11), QStringLiteral("DURAND Luc "));
    // The list of candidates seen ends with a comma, even with a single number in it.
    EXPECT_EQ(fiche.DerniersCVConsultes, QString::number(n) + u',');

    // A narrower age frame caps the bar at its width less 50.
    fiche.largeurAge = 600;
    fiche.AfficherItem(n);
    EXPECT_EQ(fiche.CadreExp, 550);
}

TEST_P(FicheBase, ContactButtonsFollowTheContactRow)
{
    // What the flags follow, in order: a contact row exists, it has an e-mail, it has a phone of
    // either kind, one of its numbers is a mobile, and the candidate has a postcode. The last
    // needs the contact too: the first case has a postcode and the button stays off.
    const struct {
        const char* fixe;
        const char* mobile;
        const char* email;
        const char* cp;
        std::array<bool, 5> boutons;
    } cas[] = {
        {"", "", "", "69003", {false, false, false, false, false}},  // no contact row
        {"0478000000", "", "", "69003", {true, false, true, false, true}},
        {"0611223344", "", "", "", {true, false, true, true, false}},  // a mobile typed as the landline
        {"", "0611223344", "a@b.fr", "69003", {true, true, true, true, true}},
        {"", "", "a@b.fr", "69003", {true, true, false, false, true}},
    };
    for (const auto& c : cas) {
        const qint64 n = candidat(contenu(), QString::fromUtf8(c.fixe), QString::fromUtf8(c.mobile),
                                  QString::fromUtf8(c.email), QString::fromUtf8(c.cp));
        // The same card shows all five cases in turn, so a button left on by the case before would
        // be caught.
        fiche.AfficherItem(n);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fiche.Bouton[i], c.boutons[i]) << "bouton " << i << " fixe=" << c.fixe << " mobile=" << c.mobile;
        // These two do not depend on the contact: they are on even in the case without one.
        EXPECT_TRUE(fiche.Bouton[5] && fiche.Bouton[6]);
        // A mobile number typed as the landline turns its button on but is not moved to the Mobile
        // field, which stays empty.
        EXPECT_EQ(fiche.champ(QStringLiteral("Mobile")), QString::fromUtf8(c.mobile));
    }
}

TEST_P(FicheBase, RefusedMissingAndEmptyCandidates)
{
    const qint64 n = candidat(contenu(), QStringLiteral("0478000000"));
    fiche.AfficherItem(n);
    // Kept to prove further down that a refused display does not enter the list of candidates
    // seen.
    const QString consultes = fiche.DerniersCVConsultes;

    // An owner of another service, for a user of restricted visibility.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (Utilisateur, Parametres) values ('Bruno', 'MonService=Paris')")));
    const qint64 autre = candidat(contenu());
    // `candidat` gives its rows to Alice, so the owner is changed afterwards. Bruno's service is
    // Paris and the user's is set to Lyon below: the two have to differ for the refusal.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Utilisateur = 'Bruno', Nom = 'MARTIN' where Num = ?"), {autre}));
    state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
    state().MonService = QStringLiteral("Lyon");
    // Collects the message boxes instead of opening them; without it the refusal would wait for a
    // click.
    MessageRecorder boite;
    const ResultatAffichage refus = fiche.AfficherItem(autre);
    EXPECT_EQ(refus.issue, ResultatAffichage::Issue::Refuse);
    ASSERT_EQ(boite.shown.size(), 1);
    EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Vous ne pouvez pas consulter ce CV géré par Bruno"));
    // The refusal comes before anything is put on the card: the former candidate stays on it,
    // whole.
    EXPECT_EQ(fiche.champ(QStringLiteral("Nom")), QStringLiteral("DURAND"));
    EXPECT_EQ(fiche.DerniersCVConsultes, consultes);
    // Lifts the restriction, so that the next two results come from the candidates themselves and
    // not from the user's rights.
    state().Droits.clear();
    state().MonService.clear();

    // A number without a row keeps the card as it was.
    EXPECT_EQ(fiche.AfficherItem(999999).issue, ResultatAffichage::Issue::Absent);
    EXPECT_EQ(fiche.champ(QStringLiteral("Num")), QString::number(n));

    // No CV content: the fields, but no buttons.
    const qint64 vide = candidat(QString(), QStringLiteral("0478000000"));
    // Unlike a refusal or a missing row, this display does move the card to the new candidate. The
    // landline is there on purpose: with some content it would have turned button 0 on.
    EXPECT_EQ(fiche.AfficherItem(vide).issue, ResultatAffichage::Issue::SansContenu);
    EXPECT_EQ(fiche.champ(QStringLiteral("Num")), QString::number(vide));
    EXPECT_FALSE(fiche.Bouton[0]);
}

TEST_P(FicheBase, SectionEightRebuiltAndTheCommentFromTheLatestEvent)
{
    // Section 8 is left empty so that the display has to build it.
    const qint64 n = candidat(contenu(QString()));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, Detail) values (?, ?, 'Ancien')"),
                           {numSoc, QDateTime(QDate(2025, 1, 2), QTime(9, 0))}));
    // Dated after the fixture's clock: an event still to come counts as the latest one.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, Detail) values (?, ?, 'Entretien prévu')"),
                           {numSoc, QDateTime(QDate(2030, 1, 1), QTime(0, 0))}));
    // The caption decides: only under this one does the display fill Free4 from the events. It has
    // to be set before AfficherItem.
    fiche.libelleFree4 = QStringLiteral("Commentaires");
    fiche.AfficherItem(n);
    ASSERT_GE(fiche.SectionsCV.size(), 9);
    // The rebuilt text opens with the first name and then the name, the reverse of the view's
    // header, and puts a heading before the skills.
    EXPECT_TRUE(fiche.SectionsCV[8].startsWith(QStringLiteral("Luc DURAND\r\nComptable\r\nCompétences\r\nSage")));
    EXPECT_EQ(fiche.champ(QStringLiteral("Free4")), QStringLiteral("01/01/2030 : Entretien prévu"));
    // The comment counts as a change of the panel and is stored when the card is left.
    ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
    EXPECT_EQ(db.scalar(QStringLiteral("select Free4 from CV where Num = ?"), {n}).toString(),
              QStringLiteral("01/01/2030 : Entretien prévu"));

    // Another caption leaves Free4 alone.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Free4 = null where Num = ?"), {n}));
    fiche.libelleFree4 = QStringLiteral("Permis");
    fiche.AfficherItem(n);
    EXPECT_EQ(fiche.champ(QStringLiteral("Free4")), QString());
}

// Two workstations show the same candidate: one changes the mobility, the other, shown before,
// the current company; each save writes only its own change, so both stay.
TEST_P(FicheBase, TwoWorkstationsKeepEachOthersPanelChanges)
{
    const qint64 n = candidat(contenu());
    fiche.AfficherItem(n);
    // A second connection to the same base, as another workstation has. It is declared before the
    // card that refers to it, so it is still there as long as that card is.
    Database autre;
    if (GetParam() == Engine::MySQL) {
        autre = Database::mysql(test::mysqlTarget(pooled->name()));
    } else {
        SqliteTarget t;
        t.path = sqlitePath;
        autre = Database::sqlite(t);
    }
    ASSERT_TRUE(autre.open());
    FicheCV autreFiche;
    autreFiche.setBase([&] { return autre; });
    // Both cards have to be loaded before either one saves: the second then holds the old
    // mobility, and a save of the whole panel would put it back.
    autreFiche.AfficherItem(n);
    fiche.setChamp(QStringLiteral("Mobilite"), QStringLiteral("Nationale"));
    ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
    autreFiche.setChamp(QStringLiteral("SocieteActuelle"), QStringLiteral("Dupont & Fils"));
    ASSERT_TRUE(EnregistrerAutresInfos(autreFiche, autre).ok);
    EXPECT_EQ(db.scalar(QStringLiteral("select Mobilite from CV where Num = ?"), {n}).toString(), QStringLiteral("Nationale"));
    EXPECT_EQ(db.scalar(QStringLiteral("select SocieteActuelle from CV where Num = ?"), {n}).toString(),
              QStringLiteral("Dupont & Fils"));
    // Neither card touched the claim, shown as "45 K€" on both: two saves leave it at its exact
    // value.
    EXPECT_EQ(db.scalar(QStringLiteral("select Pretentions from CV where Num = ?"), {n}).toLongLong(), 45000);
    autre.close();
}

// Both workstations change the mobility and the claim: the second saver is asked; "Non" puts
// the other's values on the card (the claim in its display form), "Oui" writes its own.
TEST_P(FicheBase, TheSamePanelFieldChangedOnBothIsAskedAbout)
{
    // Both answers are run on a candidate of their own, so the second round does not start from
    // what the first one stored.
    for (const int reponse : {ReponseNon, ReponseOui}) {
        SCOPED_TRACE(reponse);
        const qint64 n = candidat(contenu());
        fiche.AfficherItem(n);
        // Direct SQL plays the other workstation. It comes after the display, so the base no
        // longer holds what the card was loaded with: 45000 on loading, 52000 in the base, 48000
        // typed.
        ASSERT_TRUE(db.execute(QStringLiteral("update CV set Mobilite = 'Régionale', Pretentions = 52000 where Num = ?"), {n}));
        fiche.setChamp(QStringLiteral("Mobilite"), QStringLiteral("Nationale"));
        fiche.setChamp(QStringLiteral("Pretentions"), QStringLiteral("48 000"));
        // Changed on this side only: it is not part of the question and has to be stored whatever
        // the answer is.
        fiche.setChamp(QStringLiteral("Free2"), QStringLiteral("Télétravail"));
        MessageRecorder boites(reponse);
        ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
        // Two fields clash and a single box is shown: the question covers the whole save, not one
        // field at a time.
        ASSERT_EQ(boites.shown.size(), 1);
        // Named as the panel captions it.
        const QString legende = QString::fromUtf8(cv::colonneCV(u"Mobilite")->carte.libelle);
        EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("« %1 » a été modifié sur un autre poste").arg(legende)))
            << boites.shown[0].texte.toStdString();
        EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Candidat « "))) << boites.shown[0].texte.toStdString();
        const bool miens = reponse == ReponseOui;
        EXPECT_EQ(db.scalar(QStringLiteral("select Mobilite from CV where Num = ?"), {n}).toString(),
                  miens ? QStringLiteral("Nationale") : QStringLiteral("Régionale"));
        EXPECT_EQ(db.scalar(QStringLiteral("select Pretentions from CV where Num = ?"), {n}).toLongLong(), miens ? 48000 : 52000);
        EXPECT_EQ(db.scalar(QStringLiteral("select Free2 from CV where Num = ?"), {n}).toString(), QStringLiteral("Télétravail"));
        EXPECT_EQ(fiche.champ(QStringLiteral("Mobilite")), miens ? QStringLiteral("Nationale") : QStringLiteral("Régionale"));
        if (!miens) {
            // The value taken from the base goes through the display form, 52000 becoming "52 K€",
            // as it would after a normal display.
            EXPECT_EQ(fiche.champ(QStringLiteral("Pretentions")), formeAffichagePretentions(QStringLiteral("52000")));
        }
        // The card stands for the base now: the next test asks and writes nothing.
        boites.shown.clear();
        // This also holds after "Non": the values taken over become the new point of comparison,
        // and are not seen as a change by the user.
        EXPECT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
        EXPECT_TRUE(boites.shown.isEmpty());
    }
}

TEST_P(FicheBase, ThePanelIsStoredOnceChangedAndTheClaimKeepsItsValue)
{
    const qint64 n = candidat(contenu());
    fiche.AfficherItem(n);
    // Shown as "45 K€", unchanged, while another field changes.
    fiche.setChamp(QStringLiteral("Mobilite"), QStringLiteral("Nationale"));
    ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
    // The box holds only the rounded form, so an unchanged claim must be left out of the save
    // rather than read back from its text.
    EXPECT_EQ(db.scalar(QStringLiteral("select Pretentions from CV where Num = ?"), {n}).toLongLong(), 45000);
    EXPECT_EQ(db.scalar(QStringLiteral("select Mobilite from CV where Num = ?"), {n}).toString(), QStringLiteral("Nationale"));

    // A text without a number, or an emptied box, is stored as 0, the value that shows as blank.
    // The unit of a day rate is not kept: 350 alone goes to the base.
    const struct {
        const char* texte;
        qint64 stocke;
    } cas[] = {{"350 €/J", 350}, {"45 000", 45000}, {"n.c.", 0}, {"", 0}, {"52 K€", 52000}};
    for (const auto& c : cas) {
        fiche.setChamp(QStringLiteral("Pretentions"), QString::fromUtf8(c.texte));
        ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
        EXPECT_EQ(db.scalar(QStringLiteral("select Pretentions from CV where Num = ?"), {n}).toLongLong(), c.stocke) << c.texte;
    }

    // A failed save is told and tried again at the next test.
    fiche.setChamp(QStringLiteral("Free2"), QStringLiteral("Télétravail"));
    // Not attached to any base, so whatever statement is tried on it fails.
    Database absente;
    const Outcome echec = EnregistrerAutresInfos(fiche, absente);
    EXPECT_FALSE(echec.ok);
    EXPECT_EQ(echec.message, champs_cv::MessageEchec);
    // Nothing is typed again between the two calls: the failed save must have left the change
    // marked as pending, or this one would succeed without writing it.
    ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);
    EXPECT_EQ(db.scalar(QStringLiteral("select Free2 from CV where Num = ?"), {n}).toString(), QStringLiteral("Télétravail"));
    // Nothing changed: no statement at all (a missing base would fail), nothing to tell.
    const Outcome rien = EnregistrerAutresInfos(fiche, absente);
    EXPECT_TRUE(rien.ok);
    EXPECT_TRUE(rien.message.isEmpty());
}

// Every column with a place in the panel is written by its save and shown again from the
// base; the one the panel only shows is never written by it.
TEST_P(FicheBase, EveryPanelColumnIsWrittenAndReadBack)
{
    const qint64 n = candidat(contenu());
    fiche.AfficherItem(n);
    // Read before anything is typed, to be compared with the base's value at the end.
    const QString integration = fiche.champ(QStringLiteral("DateIntegration"));
    QStringList essayees;
    // Driven by the column table itself, so a column added to the panel is tested without a change
    // here. Columns without a place in the panel, and those it only shows, are passed over.
    for (const cv::ColonneCV& c : cv::colonnesCV()) {
        if (c.panneau <= 0 || c.boite == cv::Boite::Affichee)
            continue;
        const QString nom = QString::fromLatin1(c.nom);
        const test::EssaiColonneCV* e = test::essaiColonneCV(nom);
        if (!e) {
            // A failure that does not stop the loop: one run names all the columns that lack a
            // test value, and the others are still tried.
            ADD_FAILURE() << "the panel writes " << c.nom << ", which has no line in kEssaisColonnesCV";
            continue;
        }
        fiche.setChamp(nom, QString::fromUtf8(e->saisi));
        essayees << nom;
    }
    // Typed on the card although the panel only shows it: the save below has to ignore it.
    fiche.setChamp(QStringLiteral("DateIntegration"), QStringLiteral("01/01/2001"));
    ASSERT_TRUE(EnregistrerAutresInfos(fiche, db).ok);

    // A new card, loaded from the base: the first one would simply give back what was typed on it.
    FicheCV relue;
    relue.setBase([this] { return db; });
    ASSERT_EQ(relue.AfficherItem(n).issue, ResultatAffichage::Issue::Affiche);
    // The pointer needs no check here, since `essayees` holds only names that had a line in the
    // table.
    for (const QString& nom : essayees)
        EXPECT_EQ(relue.champ(nom), test::afficheAttendu(*test::essaiColonneCV(nom))) << nom.toStdString();
    EXPECT_EQ(relue.champ(QStringLiteral("DateIntegration")), integration);
}

TEST_P(FicheBase, ValueListsOfThePanel)
{
    candidat(contenu());
    // Without a condition, so it has to stay before the other inserts: at this point there is one
    // candidate, who gets a null value.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Free1 = null")));
    candidat(contenu());
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Free1 = 'A' where Num = ?"), {dernier(QStringLiteral("CV"))}));
    candidat(contenu());
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Free1 = 'B,C' where Num = ?"), {dernier(QStringLiteral("CV"))}));
    // A stored "B,C" counts as two choices. The list opens and closes with an empty line, so the
    // field can be cleared from either end.
    EXPECT_EQ(valeursListe(QStringLiteral("Free1"), db),
              (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString()}));
    // A custom list wins over the base.
    state().setField(kChampListeFree1CV, QStringList{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("X")});
    // The custom list replaces the stored values instead of joining them, and the X given twice is
    // kept once.
    EXPECT_EQ(valeursListe(QStringLiteral("Free1"), db), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    EXPECT_EQ(valeursListe(QStringLiteral("Mobilite"), db).size(), 4);
    // The users as the base holds them now: a colleague registered since the start included.
    state().setField(QStringLiteral("Principale.ListeUtilisateurs"), QStringList{QStringLiteral("Alice")});
    // The list loaded in the program state holds Alice alone, so Bruno can only come from a
    // reading of the base.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur) values ('bruno', 'poste-b', 'Bruno')")));
    const QStringList utilisateurs = valeursListe(QStringLiteral("Utilisateur"), db);
    EXPECT_TRUE(utilisateurs.contains(QStringLiteral("Bruno"))) << utilisateurs.join(u',').toStdString();
    // A field without a list gives an empty one, not an error.
    EXPECT_TRUE(valeursListe(QStringLiteral("Sexe"), db).isEmpty());
}

TEST_P(FicheBase, SectorChoiceSliderAndLayoutMenu)
{
    const qint64 n = candidat(contenu());
    // The candidate is already in this sector with 60 and 10, a sum of 70: choosing it again still
    // rewrites the shares, which then add up to 50.
    ASSERT_TRUE(choisirSecteur(db, n, QStringLiteral("SANTE")));
    EXPECT_EQ(db.scalar(QStringLiteral("select Secteur1 from CV where Num = ?"), {n}).toString(), QStringLiteral("SANTE"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Pourcent1 + Pourcent2 from CV where Num = ?"), {n}).toInt(), 50);
    // The slider's position goes through the same conversion as a real drag: 2500 is one step
    // below the top, so level 4.
    ASSERT_TRUE(enregistrerNiveau(db, n, niveauCurseur(2500)));
    EXPECT_EQ(db.scalar(QStringLiteral("select NiveauBac from CV where Num = ?"), {n}).toInt(), 4);

    // Templates: the token kind first, then the field kind; one of both kinds twice.
    const struct {
        // Two ways of writing a field are mixed here, #...# and [...]. "D lettre" holds no field
        // of the candidate, and "E mail" has one but is of type 0: neither may enter the menu.
        const char* nom;
        const char* type;
        const char* contenu;
    } modeles[] = {{"A rtf", "4", "{\\rtf1 [PrenomCV] [ETUDES]}"},
                   {"B html", "1", "<html>#PrenomCV#</html>"},
                   {"C les deux", "2", "<html>#Etudes# [EXPERIENCE]</html>"},
                   {"D lettre", "1", "<html>#Societe#</html>"},
                   {"E mail", "0", "<html>#PrenomCV#</html>"}};
    for (const auto& m : modeles)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values (?, ?, ?)"),
                               {QString::fromUtf8(m.nom), QString::fromUtf8(m.type), QString::fromUtf8(m.contenu)}));
    // The menu is two lists end to end: the templates with #...# (B, C), then those with [...] (A,
    // C). "C les deux" has both and so appears twice.
    EXPECT_EQ(ChargerMenuModelesCV(db), (QStringList{QStringLiteral("B html"), QStringLiteral("C les deux"),
                                                    QStringLiteral("A rtf"), QStringLiteral("C les deux")}));
    EXPECT_EQ(contenuModeleCV(db, QStringLiteral("B html")).value_or(QString()), QStringLiteral("<html>#PrenomCV#</html>"));
    // An unknown name gives no value at all, which lets the caller tell it from a template whose
    // content is empty.
    EXPECT_FALSE(contenuModeleCV(db, QStringLiteral("Z")).has_value());

    ASSERT_TRUE(db.execute(QStringLiteral("insert into Referentiel (Famille, Terme, Activite, synonymes) values "
                                          "('Secteur', 'SANTE', 'INFORMATIONS COMMUNES', 'infirmière;médecin;aide-soignant')")));
    // The synonyms come out as plain search words: upper case, no accents, with semicolons and
    // hyphens turned into blanks, so "aide-soignant" becomes two words.
    EXPECT_EQ(motsSecteur(db, QStringLiteral("SANTE")).value_or(QString()), QStringLiteral("INFIRMIERE MEDECIN AIDE SOIGNANT"));
    EXPECT_FALSE(motsSecteur(db, QStringLiteral("DROIT")).has_value());
}

TEST_P(FicheBase, AssignmentsBlockOutsidePressentis)
{
    const qint64 n = candidat(contenu());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('Client <SA>')")));
    const qint64 client = dernier(QStringLiteral("Societes"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction) values (?, 'R1', 'Comptable')"), {client}));
    const qint64 ao = dernier(QStringLiteral("AO"));
    // Three links to the same assignment, in three categories and on three days; the dates give
    // the order of the block, and the middle one must not be counted.
    for (const auto& [cat, jour] : {std::pair{"Présentés", 3}, std::pair{"Pressentis", 5}, std::pair{"Entretien", 9}})
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, ?, ?, ?)"),
                               {n, ao, QString::fromUtf8(cat), QDateTime(QDate(2026, 3, jour), QTime(8, 0))}));
    // The numbers stand between blanks, the first and last included, so that a number is matched
    // whole and 4 is not found inside 14.
    const QString liste = QStringLiteral(" 4 ") + QString::number(n) + QStringLiteral(" ");
    AffectationsCV a = blocAffectations(db, n, liste, true);
    EXPECT_EQ(a.nombre, 2);
    // Latest first: the interview of the 9th stands above the presentation of the 3rd.
    EXPECT_LT(a.bloc.indexOf(QLatin1String("09/03/2026 Entretien")), a.bloc.indexOf(QLatin1String("03/03/2026")));
    // The block is HTML, so the client's name is escaped; left as it is, "<SA>" would be taken for
    // a tag and vanish from the page.
    EXPECT_TRUE(a.bloc.contains(QLatin1String("Client &lt;SA&gt; - R1 - Comptable<br>")));
    EXPECT_EQ(hauteurBandeauAffectations(3), 945);
    // No query when the alerts are off or the candidate is not in the preloaded list.
    EXPECT_EQ(blocAffectations(db, n, liste, false).nombre, 0);
    EXPECT_EQ(blocAffectations(db, n, QStringLiteral(" %1 %2 ").arg(n + 1).arg(n + 2), true).nombre, 0);
    // This list holds no number at all, yet both assignments are found: past a certain length the
    // list no longer serves to rule a candidate out, and the base is asked.
    EXPECT_EQ(blocAffectations(db, n, QString(63001, u' '), true).nombre, 2);
    // With assignments the banner is the first thing in the body, ahead of the CV text.
    const QString page = pageVueHtml(QStringLiteral("texte"), QString(), 0, 0, n, QString(), a, true);
    EXPECT_TRUE(page.startsWith(QLatin1String("<HTML><BODY><TABLE WIDTH=100% BORDER=1 BORDERCOLOR=#EE7722")));
}

// Runs the TEST_P cases above on both engines; without this line they would be defined but not
// run.
ORV_BOTH_ENGINES(FicheBase);

TEST(DrapeauxCV, PicturesOfTheProgramFolder)
{
    const QString dossier = test::freshFolder(QStringLiteral("programme"));
    QDir().mkpath(dossier + QStringLiteral("/images"));
    // Empty files will do, as only their names are looked up. The French one is written without
    // its cedilla, and Autre.jpg is the picture of last resort.
    for (const char* n : {"Anglais.jpg", "Francais.jpg", "Autre.jpg"}) {
        QFile f(dossier + QStringLiteral("/images/") + QString::fromLatin1(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The program folder is a setting of the whole process: it is kept here and put back at the
    // end, so that later tests find their own.
    const QString avant = platform::programFolder();
    platform::setProgramFolder(dossier);
    EXPECT_EQ(cheminDrapeau(QStringLiteral("Anglais.jpg")), dossier + QStringLiteral("/images/Anglais.jpg"));
    // The CV's language with its cedilla, the word list's without: one picture.
    EXPECT_EQ(cheminDrapeau(QStringLiteral("Français.jpg")), dossier + QStringLiteral("/images/Francais.jpg"));
    // A language without a picture gets Autre.jpg. So does a name that contains a path, even
    // though the file exists: the lookup does not leave the images folder.
    EXPECT_EQ(cheminDrapeau(QStringLiteral("Hongrois.jpg")), dossier + QStringLiteral("/images/Autre.jpg"));
    EXPECT_EQ(cheminDrapeau(QStringLiteral("../Anglais.jpg")), dossier + QStringLiteral("/images/Autre.jpg"));
    platform::setProgramFolder(avant);
}

TEST(EnteteCV, TheStoredTitleStaysAsWrittenUnlessAnAbbreviationIsSpelledOut)
{
    // Only the blanks at both ends go. Case and missing accents stay as stored: "CHARGEE
    // D'AFFAIRES" is neither lowered nor given its accents.
    const struct {
        const char* stocke;
        const char* affiche;
    } cas[] = {
        {"CHARGEE D'AFFAIRES", "CHARGEE D'AFFAIRES"},
        {"Chargée d'affaires", "Chargée d'affaires"},
        {"  Comptable  ", "Comptable"},
        {"", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(intituleEntete(QString::fromUtf8(c.stocke)), QString::fromUtf8(c.affiche)) << c.stocke;
    // An abbreviation is still spelled out, as the expansion table says.
    EXPECT_NE(intituleEntete(QStringLiteral("CP INFORMATIQUE")), QStringLiteral("CP INFORMATIQUE"));
    EXPECT_EQ(intituleEntete(QStringLiteral("CP INFORMATIQUE")), AbregerIntitule(QStringLiteral("CP INFORMATIQUE"), 1));

    // The code is read in either case; an unknown one is shown as it is rather than hidden, and an
    // empty one stays empty.
    EXPECT_EQ(situationAffichee(QStringLiteral("M")), QStringLiteral("Marié(e)"));
    EXPECT_EQ(situationAffichee(QStringLiteral("c")), QStringLiteral("Célibataire"));
    EXPECT_EQ(situationAffichee(QStringLiteral("X")), QStringLiteral("X"));
    EXPECT_EQ(situationAffichee(QString()), QString());
}
