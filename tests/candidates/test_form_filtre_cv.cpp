// The CV search window driven by real mouse and key events: the region rule, the shared
// pick lists, the custom-field rows, a search handed to the candidate screen and a saved
// search, keyword expressions typed and the count the candidate screen shows. With ORV_SCREENSHOT_DIR set it also draws the window (formfiltrecv-*.png).
#include "TestEnv.h"
#include "TextesALaMain.h"
#include "WindowInput.h"

#include "candidates/search/FiltreCV.h"
#include "candidates/list/ListeCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "cvanalysis/Lexique.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/ui/Navigation.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"

#include <QLabel>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace orv;

namespace {

// Opens the search window over a candidate screen and a base in a new data folder. The base is the
// program's shared one, found through state().Chemin. The pointer w refers to the window that
// formFiltreCV() returns; the fixture deletes it itself, and a test that replaces the window must
// set w again.
class FenetreFiltreCV : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        // OuvrirBase() takes no path, so Chemin has to be set before this call.
        db = OuvrirBase();
        ASSERT_FALSE(db.isNull());
        // Messages are answered at once with ReponseOk, and the last text is kept for the tests.
        // The handler that was there before is returned and goes back in TearDown.
        messages = setMessageHandler([this](const QString& t, int) {
            dernierMessage = t;
            return int(ReponseOk);
        });
        rechercheCV() = RechercheCV();  // one search per program: a fresh one per test
        // The candidate screen is made before the window is shown, because the window takes its
        // list of statuses from that screen.
        ecran = std::make_unique<FormCV>();
        // Registers the window, which the next line then opens by its name.
        installFormFiltreCV();
        ouvrirFenetre(QStringLiteral("FormFiltreCV"));
        w = formFiltreCV();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        // The window goes before the screen it sends its searches to. If SetUp stopped early, w is
        // still null and the delete does nothing.
        delete w;
        ecran.reset();
        setMessageHandler(messages);
        // The shared base would otherwise stay open on this test's folder while the next test sets
        // up another.
        BaseCommune().close();
        state().reset();
    }
    QLineEdit* boite(const char* nom) { return w->controle<QLineEdit>(QString::fromUtf8(nom)); }
    void cliquer(QWidget* x) { input::mouseClick(x, Qt::LeftButton, {}, x->rect().center()); }
    // The click goes to the caption inside the button, at its centre, as that is the widget which
    // receives the mouse.
    void bouton(const char* nom)
    {
        BoutonOrv* b = w->controle<BoutonOrv>(QString::fromUtf8(nom));
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
    }
    // Picks a row in a list that an arrow has already opened; a hidden list is a failure. The text
    // must match the whole row, and the row is scrolled into view first so that its rectangle can
    // be clicked.
    void choisir(const char* liste, const QString& texte)
    {
        QListWidget* l = w->controle<QListWidget>(QString::fromUtf8(liste));
        ASSERT_TRUE(l->isVisible()) << liste;
        const auto items = l->findItems(texte, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << texte.toStdString();
        l->scrollToItem(items.first());
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(items.first())));
    }
    // The arrows are named ImageListBox followed by a number. In the tests, 2 opens the fields, 3
    // the conditions, 8 the regions, and 9 the choices of the custom-field box clicked last.
    QToolButton* fleche(int i) { return w->controle<QToolButton>(QStringLiteral("ImageListBox%1").arg(i)); }

    Database db;
    MessageHandler messages;
    QString dernierMessage;
    std::unique_ptr<FormCV> ecran;
    FormFiltreCV* w = nullptr;
};

}

TEST_F(FenetreFiltreCV, RegionRuleAndPostcode)
{
    cliquer(fleche(8));
    choisir("Regions", QStringLiteral("AUVERGNE"));
    // The region is turned into its department numbers, joined by commas, and its chief town goes
    // into a field of the program state.
    EXPECT_EQ(boite("Departements")->text(), QStringLiteral("03,15,43,63"));
    EXPECT_EQ(state().fieldText(fields::FormFiltreCV::ChefLieu), QStringLiteral("Clermont-Ferrand"));
    // Choosing a row closes the list, so the arrow has to be clicked again for the next choice.
    EXPECT_FALSE(w->controle<QListWidget>(QStringLiteral("Regions"))->isVisible());

    cliquer(fleche(8));
    choisir("Regions", QStringLiteral("Suisse"));
    // "Suisse" is offered among the regions but is treated as a country: it fills Pays with CH and
    // clears the departments and chief town left by Auvergne.
    EXPECT_EQ(boite("Pays")->text(), QStringLiteral("CH"));
    EXPECT_EQ(boite("Departements")->text(), QString());
    EXPECT_EQ(state().fieldText(fields::FormFiltreCV::ChefLieu), QString());
    // A region after a country keeps the country.
    cliquer(fleche(8));
    choisir("Regions", QStringLiteral("BRETAGNE"));
    EXPECT_EQ(boite("Pays")->text(), QStringLiteral("CH"));
    EXPECT_EQ(boite("Departements")->text(), QStringLiteral("22,29,35,56"));

    // Typing a postcode empties the departments and the region, not the chief town.
    input::keyClicks(boite("CP"), QStringLiteral("35"));
    EXPECT_EQ(boite("Departements")->text(), QString());
    EXPECT_EQ(boite("Region")->text(), QString());
    // Still the town set by choosing Bretagne, although the region box is now empty.
    EXPECT_EQ(state().fieldText(fields::FormFiltreCV::ChefLieu), QStringLiteral("Rennes"));
}

TEST_F(FenetreFiltreCV, SharedPickListsAndCustomFieldRows)
{
    // With Champ empty the second row's arrow fills the first row, and "=" goes with it.
    cliquer(fleche(2));
    choisir("ListeChamps", QStringLiteral("NbExp"));
    EXPECT_EQ(boite("Champ")->text(), QStringLiteral("NbExp"));
    EXPECT_EQ(boite("Condition")->text(), QStringLiteral("="));
    EXPECT_EQ(boite("Champ2")->text(), QString());
    // The same arrow as before, but Champ is filled now, so the choice goes to the second row.
    cliquer(fleche(2));
    choisir("ListeChamps", QStringLiteral("Nom"));
    EXPECT_EQ(boite("Champ2")->text(), QStringLiteral("Nom"));
    EXPECT_EQ(boite("Condition2")->text(), QStringLiteral("="));
    cliquer(fleche(3));
    choisir("ListeConditions", QStringLiteral("Like"));
    // Choosing a condition replaces the "=" that came with the field.
    EXPECT_EQ(boite("Condition2")->text(), QStringLiteral("Like"));

    // Row 1 and the first connector open once row 0 is complete.
    QLineEdit* ligne1 = boite("Text2_1");
    EXPECT_FALSE(ligne1->isEnabled());
    // The click in the box tells the shared arrow which box to serve: after Text2_0 it offers the
    // field labels, and after Text3_0 the conditions.
    input::mouseClick(boite("Text2_0"), Qt::LeftButton);
    cliquer(fleche(9));
    // Labels are indexed from 0 and columns numbered from 1: label 1 here becomes Free2 in the
    // clause below, and label 3 becomes Free4.
    choisir("List1", libellesLibres()[1]);
    input::mouseClick(boite("Text3_0"), Qt::LeftButton);
    cliquer(fleche(9));
    choisir("List2", QStringLiteral("Contient"));
    input::keyClicks(boite("Text4_0"), QStringLiteral("B"));
    EXPECT_TRUE(ligne1->isEnabled());
    QCheckBox* et = w->controle<QCheckBox>(QStringLiteral("Boo1"));
    QCheckBox* ou = w->controle<QCheckBox>(QStringLiteral("Boo1a"));
    EXPECT_FALSE(et->isEnabled());  // opens with row 1 complete
    // Row 1 is typed by hand where row 0 was picked from lists. Both ways must complete a row and
    // end up in the clause.
    input::keyClicks(ligne1, libellesLibres()[3]);
    input::keyClicks(boite("Text3_1"), QStringLiteral("Ne Contient Pas"));
    // The apostrophe is there on purpose: it has to come out doubled in the SQL text, as l''an, or
    // it would end the string early.
    input::keyClicks(boite("Text4_1"), QStringLiteral("l'an"));
    ASSERT_TRUE(et->isEnabled());
    // The two connectors exclude each other, so checking one unchecks the other.
    cliquer(ou);
    EXPECT_TRUE(ou->isChecked());
    EXPECT_FALSE(et->isChecked());
    cliquer(et);
    EXPECT_FALSE(ou->isChecked());
    // Leaves "ou" checked for the search, which is why the clause joins its two conditions with
    // "or".
    cliquer(ou);

    input::keyClicks(boite("NbExpMin"), QStringLiteral("2"));
    // Copies the boxes into the shared search without running it, so the criteria can be checked
    // on their own.
    w->lireCriteres();
    EXPECT_EQ(rechercheCV().criteres.Text2[0], libellesLibres()[1]);
    bouton("BoutonOrv1");
    // Only the end of the clause is compared, as the minimum experience adds a part of its own.
    // The parentheses keep the "or" from spreading to the conditions before it.
    EXPECT_TRUE(rechercheCV().FiltrePhase1.endsWith(
        QStringLiteral(" and (Free2 Like '*B*' or Free4 Not Like '*l''an*')")))
        << rechercheCV().FiltrePhase1.toStdString();
}

TEST_F(FenetreFiltreCV, SearchGoesToTheCandidateScreenAndIsSaved)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, ContenuCV, NumSoc, NumContact, StatutCV) values "
                                          "('Martin', 'Anne', 'Comptable', 0, 0, 'Brouillon')")))
        << db.lastError().description.toStdString();
    // Its words, as every CV the program stores has them.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Comptable"), 1));
    // No CV contains "paie": with "ou", the first word alone is enough to find candidate 1.
    input::keyClicks(w->controle<QPlainTextEdit>(QStringLiteral("Competences")), QStringLiteral("comptable ou paie"));
    bouton("BoutonOrv1");
    // The list keeps the clause in its own form (" and " in place of the leading "where").
    EXPECT_TRUE(ecran->liste().etat().Filtre.contains(QLatin1String("Num in (1)"))) << ecran->liste().etat().Filtre.toStdString();
    EXPECT_EQ(ecran->liste().etat().RechercheCV, QStringLiteral("comptable ou paie"));
    EXPECT_EQ(ecran->etiquettePages(3)->text(), QStringLiteral("1 page"));

    // Stands in for the question about the name. The expression typed is proposed as the name, and
    // the answer "Comptables" is the one saved.
    w->demanderNom = [](const QString& propose) {
        EXPECT_EQ(propose, QStringLiteral("comptable ou paie"));
        return QStringLiteral("Comptables");
    };
    bouton("BoutonOrv3");
    EXPECT_EQ(dernierMessage,
              QStringLiteral("Enregistrement effectué, le filtre est présent dans la liste des postes à pourvoir"));
    // The search is stored as a row of AO under the chosen name. Its text has one "name:value"
    // pair per line, and the line ends are \r\n, the last one included.
    EXPECT_EQ(OuvrirBase().scalar(QStringLiteral("select TexteOriginal from AO where Fonction = 'Comptables'")).toString(),
              QStringLiteral("Competences:comptable ou paie\r\nStrict:1\r\n"));

    // The reset button empties the criteria and lists every candidate.
    bouton("BoutonOrv2");
    EXPECT_EQ(w->controle<QPlainTextEdit>(QStringLiteral("Competences"))->toPlainText(), QString());
    EXPECT_EQ(ecran->liste().etat().Filtre, QString());
    // Closing only hides the window.
    w->close();
    // The window still exists after closing, so w stays valid for TearDown, which deletes it.
    EXPECT_TRUE(formFiltreCV());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FenetreFiltreCV, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const QSize taille = QGuiApplication::primaryScreen()->size();
    w->move(0, 0);
    // At most 1100 by 720, and smaller on a small screen, with 40 pixels kept free in height: a
    // screen 600 high gives a window of 560.
    w->resize(qMin(1100, taille.width()), qMin(720, taille.height() - 40));
    // Opens the list of regions, so that the picture shows it laid over the window.
    cliquer(fleche(8));
    QTest::qWait(300);
    const QString suffixe = QStringLiteral("-%1x%2.png").arg(taille.width()).arg(taille.height());
    // Window 0 stands for the whole screen, which explains the move to the top left corner
    // beforehand. The screen size in the file name keeps pictures from different screens apart.
    ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dossier).filePath(QStringLiteral("formfiltrecv") + suffixe)));
}

TEST_F(FenetreFiltreCV, MadeBeforeTheCandidateScreenItTakesItsStatusesWhenShown)
{
    // Undoes the order set up by the fixture, window first and then screen, in order to make the
    // window again while there is no screen.
    delete w;
    ecran.reset();
    installFormFiltreCV();
    FormCV::crochets().ReinitialiserValeurs();  // makes the window, hidden, with no screen yet
    w = formFiltreCV();
    ASSERT_TRUE(w);
    QListWidget* statuts = w->controle<QListWidget>(QStringLiteral("ListeStatuts"));
    // With no candidate screen to ask, the window opens its list of statuses empty instead of
    // failing.
    EXPECT_EQ(statuts->count(), 0);
    ecran = std::make_unique<FormCV>();
    // The window made earlier is shown, not a new one: w and statuts are still used after this
    // call.
    ouvrirFenetre(QStringLiteral("FormFiltreCV"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The base has no candidate yet, so "Brouillon" is the only status to offer.
    ASSERT_EQ(statuts->count(), 1);
    EXPECT_EQ(statuts->item(0)->text(), QStringLiteral("Brouillon"));
}

TEST_F(FenetreFiltreCV, TheResultsAreShownClearAndCountedWithoutDeletedCandidates)
{
    // The three candidates have the same text and differ only in status. If number 2 is left out,
    // it can only be because of "CV supprimés".
    for (const char* statut : {"Brouillon", "CV supprimés", "Brouillon"}) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, ContenuCV, NumSoc, NumContact, StatutCV) "
                                              "values ('Martin', 'Anne', 'Comptable confirmée', 0, 0, ?)"),
                               {QString::fromUtf8(statut)}));
        // The words are filed under the number just inserted, so lastInsertId() must be read
        // before another insertion takes place.
        ASSERT_TRUE(MajLexique(db, QStringLiteral("Comptable confirmée"), db.lastInsertId()));
    }
    ecran->resize(1200, 800);
    ecran->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ecran.get()));
    ecran->InitListeCV();
    // Typing in the screen's own box lays the word suggestions and the refine panel over the list.
    input::keyClicks(ecran->RechercheCV(), QStringLiteral("compta"));
    ASSERT_TRUE(ecran->Frame6()->isVisible());

    // The typing just before went to the candidate screen; the search window has to be active
    // again to receive the keys.
    w->activateWindow();
    input::keyClicks(w->controle<QPlainTextEdit>(QStringLiteral("Competences")), QStringLiteral("comptable ou paie"));
    bouton("BoutonOrv1");
    QApplication::processEvents();
    EXPECT_FALSE(ecran->Frame6()->isVisible());
    EXPECT_FALSE(ecran->ListeTermes()->isVisible());
    EXPECT_TRUE(ecran->ListeCV()->contains(QStringLiteral("s1")));
    EXPECT_FALSE(ecran->ListeCV()->contains(QStringLiteral("s2")));
    EXPECT_TRUE(ecran->ListeCV()->contains(QStringLiteral("s3")));
    // The count in the header must agree with the list: two, not the three rows whose text
    // matches.
    EXPECT_EQ(nombreEnTete(ecran->NbContacts()->text()), 2) << ecran->NbContacts()->text().toStdString();
}

// Keyword expressions typed in the window as a recruiter types them: the candidate screen lists
// and counts the CVs a reader finds in the texts by hand (a phrase inside OU, a word the index
// keeps inside a longer term, a word of OU inside longer words, an exclusion).
TEST_F(FenetreFiltreCV, TypedExpressionsListAndCountWhatTheTextsHold)
{
    const char* const textes[] = {
        "Comptable confirmée, paie",
        "Chargée de recrutement, anglais",
        "Ingénieur d'études, anglais courant",
        "Diplôme d'ingénieur, comptabilité",
        "Chargée de mission, recrutement",
        "Assistante comptable, anglais",
        "Soudeur, anglais",
    };
    // The words of each text, in the order of insertion: mots[0] belongs to candidate 1, and so
    // on.
    std::vector<QStringList> mots;
    for (const char* t : textes) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, ContenuCV, NumSoc, NumContact, StatutCV) "
                                              "values ('Martin', 'Anne', ?, 0, 0, 'Brouillon')"),
                               {QString::fromUtf8(t)}));
        ASSERT_TRUE(MajLexique(db, QString::fromUtf8(t), db.lastInsertId()));
        mots.push_back(test::motsALaMain(QString::fromUtf8(t)));
    }
    ecran->resize(1200, 800);
    ecran->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ecran.get()));
    ecran->InitListeCV();
    using Regle = std::function<bool(const QStringList&)>;
    // These rules work on the word lists and do not go through the program's search, so the
    // expected results do not come from the code under test. Their words are written without
    // accents or capitals, as in "chargee".
    const Regle chargee = [](const QStringList& m) { return test::tientPhrase(m, QStringLiteral("chargee de recrutement")); };
    const Regle ingenieur = [](const QStringList& m) { return test::tientMot(m, {"ingenieur", "ingenieurs"}); };
    const Regle anglais = [](const QStringList& m) { return test::tientMot(m, {"anglais"}); };
    // Pairs the expression as typed with the rule that says which texts it should keep. Some rules
    // hold references to the lambdas above, so the table must not outlive them.
    struct Cas {
        const char* texte;
        Regle retenu;
    } cas[] = {
        {"comptable OU \"chargée de recrutement\"",
         [&](const QStringList& m) { return test::tientDedans(m, QStringLiteral("comptable")) || chargee(m); }},
        {"\"diplôme d'ingénieur\" OU compta",
         [&](const QStringList& m) {
             // The phrase is found in text 4, and "compta" inside longer words in texts 1, 4 and
             // 6, so candidates 1, 4 and 6 are expected.
             return test::tientPhrase(m, QStringLiteral("diplome d ingenieur")) || test::tientDedans(m, QStringLiteral("compta"));
         }},
        {"ingénieur", ingenieur},
        {"anglais -ingénieur", [&](const QStringList& m) { return anglais(m) && !ingenieur(m); }},
        {"\"chargée de recrutement\" anglais", [&](const QStringList& m) { return chargee(m) && anglais(m); }},
    };
    QPlainTextEdit* boiteMots = w->controle<QPlainTextEdit>(QStringLiteral("Competences"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        // Collects the candidate numbers to expect. The index starts at 0 and the numbers at 1,
        // hence the + 1; this holds as long as the base was empty before the insertions.
        QList<qsizetype> attendus;
        for (size_t i = 0; i < mots.size(); ++i)
            if (c.retenu(mots[i]))
                attendus << qsizetype(i) + 1;
        w->activateWindow();
        // The box is emptied with the keyboard, as a user would do, because the previous
        // expression is still in it.
        input::mouseClick(boiteMots, Qt::LeftButton);
        input::keyClick(boiteMots, Qt::Key_A, Qt::ControlModifier);
        input::keyClick(boiteMots, Qt::Key_Delete);
        input::keyClicks(boiteMots, QString::fromUtf8(c.texte));
        // Makes sure the quotes, accents and minus sign arrived as typed; otherwise a wrong result
        // could be blamed on the search.
        ASSERT_EQ(boiteMots->toPlainText(), QString::fromUtf8(c.texte));
        bouton("BoutonOrv1");
        QApplication::processEvents();
        EXPECT_EQ(nombreEnTete(ecran->NbContacts()->text()), attendus.size()) << ecran->NbContacts()->text().toStdString();
        // Goes through the seven candidates, not just the expected ones, so a candidate listed by
        // mistake is caught as well as a missing one.
        for (qsizetype n = 1; n <= qsizetype(mots.size()); ++n)
            EXPECT_EQ(ecran->ListeCV()->contains(QStringLiteral("s%1").arg(n)), attendus.contains(n)) << n;
    }
}
