// Screens and windows of a first day: the system menu on a base that holds candidates, keyword
// searches and their counts (with and without accents, phrases inside OU, words inside longer
// words and terms, on a server base of an earlier version), and a vacancy card opened from the
// vacancy list.
#include "ParcoursSupport.h"
#include "WindowInput.h"
#include "../candidates/TextesALaMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "candidates/list/ListeCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "cvanalysis/Lexique.h"
#include "database/Schema.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "vacancies/ui/FormAO.h"

using namespace orv;

namespace {

class ParcoursEcrans : public test::Parcours {
protected:
    // Candidates put in the base before the program starts again on it.
    void candidats(int nombre, const QString& contenu, const QString& statut = QStringLiteral("Brouillon"))
    {
        Database db = base();
        for (int i = 0; i < nombre; ++i) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, ContenuCV, NumSoc, "
                                                  "NumContact, DateIntegration) values (?, ?, 'Comptable', ?, ?, 0, 0, ?)"),
                                   {QStringLiteral("NOM%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Anne"), statut,
                                    contenu, QDateTime::currentDateTime()}))
                << db.lastError().description.toStdString();
            // With its words, as the intake gives them.
            ASSERT_TRUE(MajLexique(db, contenu, db.lastInsertId())) << db.lastError().description.toStdString();
        }
    }
    // The candidates screen and its criteria search, opened from the main window as a recruiter
    // opens them; null where one did not open.
    std::pair<FormCV*, FormFiltreCV*> ouvrirCriteres()
    {
        cliquer(principale()->icone(5));
        auto* ecran = attendreFenetre<FormCV>();
        if (!ecran)
            return {};
        choisirDansLeMenu(QStringLiteral("Filtre personnalisé"));
        cliquer(enfant(ecran, QStringLiteral("BoutonOrv3")));
        return {ecran, attendreFenetre<FormFiltreCV>()};
    }
    // Keywords typed in the criteria search and the search asked for: the count the candidates
    // screen shows then.
    static int compterMots(FormCV* ecran, FormFiltreCV* criteres, const QString& mots)
    {
        ecran->NbContacts()->clear();
        remplir(criteres->controle<QPlainTextEdit>(QStringLiteral("Competences")), mots);
        cliquer(criteres->controle<BoutonOrv>(QStringLiteral("BoutonOrv1"))->caption());
        attendre([&] { return !ecran->NbContacts()->text().isEmpty(); }, 5000);
        return nombreEnTete(ecran->NbContacts()->text());
    }
    // A click that comes through the window system at a point of `w`, as a real click does
    // (a pop-up open elsewhere then sees it).
    static void cliquerParLaFenetre(QWidget* w, QPoint pos)
    {
        ASSERT_TRUE(w && w->window()->windowHandle());
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), pos));
        pomper(50);
    }
    MenuSysteme* ouvrirMenuSysteme()
    {
        cliquer(principale()->icone(6));
        MenuSysteme* m = nullptr;
        attendre([&] { return (m = menuSysteme()) && m->isVisible(); }, 3000);
        return m;
    }
    static bool menuFerme()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !menuSysteme() || !menuSysteme()->isVisible();
    }
    // Each window the journey opened, closed as the window manager's close box does.
    static void fermerFenetresOuvertes(QWidget* principale)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != principale && w->isVisible() && w->windowType() != Qt::Popup)
                w->close();
        pomper(50);
    }
};

}

TEST_P(ParcoursEcrans, TheSystemMenuOnABaseOfSixtyCandidates)
{
    demarrer();
    candidats(60, QStringLiteral("Comptable confirmée"));
    redemarrer();
    capture(principale(), QStringLiteral("ecran_candidats_60"));

    // Escape and a click elsewhere close the menu, and nothing else happens.
    MenuSysteme* m = ouvrirMenuSysteme();
    ASSERT_TRUE(m);
    capture(m, QStringLiteral("menu_systeme"));
    touche(m, Qt::Key_Escape);
    EXPECT_TRUE(attendre(menuFerme, 2000)) << "Escape left the menu open";
    m = ouvrirMenuSysteme();
    ASSERT_TRUE(m);
    cliquerParLaFenetre(principale()->zone(), QPoint(40, principale()->zone()->height() - 40));
    EXPECT_TRUE(attendre(menuFerme, 2000)) << "a click on the work area left the menu open";

    // Every entry opens its window, in front of the user; the menu is gone.
    const struct {
        int numero;
        const char* fenetre;
    } entrees[] = {
        {10, "FormParametres"},      {19, "FormParametres"}, {23, "FormAssistImport"},
        {1, "FormAssistImportSoc"},  {16, "FormReporting"},  {18, "FormProcessus"},
        {4, "FormReferentiels"},     {0, "FormSynchronisation"},
    };
    for (const auto& e : entrees) {
        SCOPED_TRACE(e.numero);
        m = ouvrirMenuSysteme();
        ASSERT_TRUE(m);
        QLabel* entree = m->texteMenu(e.numero);
        ASSERT_TRUE(entree);
        ASSERT_TRUE(entree->isEnabled()) << entree->text().toStdString();
        cliquer(entree);
        EXPECT_TRUE(attendre(menuFerme, 2000)) << "the menu stayed after " << entree->text().toStdString();
        QWidget* ouverte = nullptr;
        attendre([&] { return (ouverte = fenetreNommee(QString::fromLatin1(e.fenetre))) != nullptr; }, 5000);
        ASSERT_TRUE(ouverte) << e.fenetre << " did not open; messages: "
                             << messages.join(QStringLiteral(" | ")).toStdString();
        // The window system gives it the focus: it is the window in front of the user.
        const auto devant = [&] { return QGuiApplication::focusWindow() == ouverte->window()->windowHandle(); };
        EXPECT_TRUE(attendre(devant, 2000)) << e.fenetre << " is not the active window";
        fermerFenetresOuvertes(principale());
    }
    // The help viewer is reachable: its entry answers (the viewer, or why it cannot start).
    m = ouvrirMenuSysteme();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->texteMenu(14)->isEnabled());
    EXPECT_TRUE(m->texteMenu(7)->isEnabled());
    touche(m, Qt::Key_Escape);
}

TEST_P(ParcoursEcrans, AKeywordSearchShowsItsResultsCountedWithoutDeletedCandidates)
{
    demarrer();
    candidats(12, QStringLiteral("Comptable confirmée, paie et fiscalité"));
    candidats(1, QStringLiteral("Comptable confirmée, paie et fiscalité"), liste_cv::CVSupprimes);
    candidats(5, QStringLiteral("Soudeur TIG"));
    redemarrer();
    cliquer(principale()->icone(5));
    auto* ecran = attendreFenetre<FormCV>();
    ASSERT_TRUE(ecran);

    // The user types in the screen's box: suggestions come over the list.
    cliquer(ecran->RechercheCV());
    taper(ecran->RechercheCV(), QStringLiteral("compta"));
    ASSERT_TRUE(ecran->Frame6()->isVisible());
    // Then opens the criteria search from the filter menu and asks for the selection.
    choisirDansLeMenu(QStringLiteral("Filtre personnalisé"));
    cliquer(enfant(ecran, QStringLiteral("BoutonOrv3")));
    auto* criteres = attendreFenetre<FormFiltreCV>();
    ASSERT_TRUE(criteres) << "the criteria search did not open";
    remplir(criteres->controle<QPlainTextEdit>(QStringLiteral("Competences")), QStringLiteral("comptable ou paie"));
    BoutonOrv* afficher = criteres->controle<BoutonOrv>(QStringLiteral("BoutonOrv1"));
    ASSERT_TRUE(afficher);
    cliquer(afficher->caption());
    attendre([&] { return nombreEnTete(ecran->NbContacts()->text()) > 0; }, 5000);

    // The results are in sight and counted as listed: twelve, the deleted one left out.
    EXPECT_FALSE(ecran->Frame6()->isVisible());
    EXPECT_FALSE(ecran->ListeTermes()->isVisible());
    EXPECT_EQ(nombreEnTete(ecran->NbContacts()->text()), 12) << ecran->NbContacts()->text().toStdString();
    int listes = 0;
    for (int i = 1; i <= ecran->ListeCV()->count(); ++i)
        if (ecran->ListeCV()->keyAt(i).startsWith(QLatin1Char('s'))
            && ecran->ListeCV()->keyAt(i).mid(1).toInt() > 0)
            ++listes;
    EXPECT_EQ(listes, 12);
    capture(principale(), QStringLiteral("recherche_resultats"));
}

// "30 à 40" typed in the criteria search keeps a candidate of 40 and one of 30 this very day,
// and "40 à 40" the two of 40: ages in years completed today, as the card counts them.
TEST_P(ParcoursEcrans, AnAgeRangeTypedKeepsBothItsBounds)
{
    demarrer();
    const QDate aujourdhui = QDate::currentDate();
    const struct {
        const char* nom;
        QDate naissance;
        int age;
    } nes[] = {
        {"QUARANTE", aujourdhui.addYears(-40), 40},                    // birthday today
        {"QUARANTEUN", aujourdhui.addYears(-41).addDays(1), 40},       // 41 tomorrow
        {"QUARANTEDEUX", aujourdhui.addYears(-41), 41},                // 41 today
        {"TRENTE", aujourdhui.addYears(-30), 30},                      // 30 today
        {"VINGTNEUF", aujourdhui.addYears(-30).addDays(1), 29},        // 30 tomorrow
    };
    Database db = base();
    for (const auto& n : nes)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, ContenuCV, NumSoc, NumContact, "
                                              "DateIntegration, DateNaissance) values (?, 'Anne', 'Brouillon', 'Comptable', "
                                              "0, 0, ?, ?)"),
                               {QString::fromLatin1(n.nom), QDateTime::currentDateTime(), QDateTime(n.naissance, QTime(0, 0))}))
            << db.lastError().description.toStdString();
    redemarrer();
    const auto [ecran, criteres] = ouvrirCriteres();
    ASSERT_TRUE(ecran && criteres) << "the criteria search did not open";
    for (const auto& [min, max] : {std::pair{30, 40}, std::pair{40, 40}}) {
        SCOPED_TRACE(std::to_string(min) + " à " + std::to_string(max));
        int attendus = 0;
        for (const auto& n : nes)
            attendus += n.age >= min && n.age <= max;
        ecran->NbContacts()->clear();
        remplir(criteres->controle<QLineEdit>(QStringLiteral("AgeMin")), QString::number(min));
        remplir(criteres->controle<QLineEdit>(QStringLiteral("AgeMax")), QString::number(max));
        cliquer(criteres->controle<BoutonOrv>(QStringLiteral("BoutonOrv1"))->caption());
        attendre([&] { return !ecran->NbContacts()->text().isEmpty(); }, 5000);
        EXPECT_EQ(nombreEnTete(ecran->NbContacts()->text()), attendus) << ecran->NbContacts()->text().toStdString();
        EXPECT_EQ(int(candidatsListes(ecran->ListeCV()).size()), attendus);
        capture(principale(), QStringLiteral("ages_%1_%2").arg(min).arg(max));
    }
}

// An expression typed without its accents lists as many candidates as the recruiter counts in
// the CV texts, and as many as the same expression typed with them.
TEST_P(ParcoursEcrans, AnExpressionTypedWithoutItsAccentsCountsTheCvsTheTextsHold)
{
    demarrer();
    const QStringList textes = {QStringLiteral("Infirmière diplômée d'État"), QStringLiteral("Infirmier de bloc"),
                                QStringLiteral("INFIRMIÈRES libérales"),       QStringLiteral("Comptable confirmée"),
                                QStringLiteral("comptables, paie"),            QStringLiteral("Stage en infirmerie"),
                                QStringLiteral("Aide-soignante, anglais"),     QStringLiteral("Secrétaire médicale")};
    int attendus = 0;
    for (const QString& t : textes) {
        candidats(1, t);
        const QStringList m = test::motsALaMain(t);
        for (const char* f : {"infirmiere", "infirmier", "infirmieres", "comptable", "comptables"})
            if (m.contains(QLatin1String(f))) {
                ++attendus;
                break;
            }
    }
    ASSERT_EQ(attendus, 5);
    redemarrer();
    const auto [ecran, criteres] = ouvrirCriteres();
    ASSERT_TRUE(ecran && criteres) << "the criteria search did not open";
    for (const QString& mots : {QStringLiteral("infirmiere OU comptable"), QStringLiteral("infirmière OU comptable")})
        EXPECT_EQ(compterMots(ecran, criteres, mots), attendus) << mots.toStdString() << ": "
                                                                << ecran->NbContacts()->text().toStdString();
    capture(principale(), QStringLiteral("recherche_sans_accents"));
}

// Expressions that combine, typed in the criteria search: a quoted phrase inside OU is one of
// its terms, a word the index keeps inside a longer term ("Ingénieur d'études") is found and
// excluded, a word of OU is found inside longer words; each count is the recruiter's from the
// CV texts.
TEST_P(ParcoursEcrans, ExpressionsThatCombineCountTheCvsTheTextsHold)
{
    demarrer();
    const QStringList textes = {QStringLiteral("Comptable confirmée, anglais"),
                                QStringLiteral("Chargée de recrutement, anglais"),
                                QStringLiteral("Ingénieur d'études, anglais courant"),
                                QStringLiteral("Diplôme d'ingénieur, comptabilité"),
                                QStringLiteral("Chargée de mission, recrutement"),
                                QStringLiteral("INGÉNIEUR D'ÉTUDES, anglais"),
                                QStringLiteral("Soudeur, anglais")};
    std::vector<QStringList> mots;
    for (const QString& t : textes) {
        candidats(1, t);
        mots.push_back(test::motsALaMain(t));
    }
    using Regle = std::function<bool(const QStringList&)>;
    const Regle ingenieur = [](const QStringList& m) { return test::tientMot(m, {"ingenieur", "ingenieurs"}); };
    const Regle anglais = [](const QStringList& m) { return test::tientMot(m, {"anglais"}); };
    const struct {
        const char* texte;
        Regle retenu;
    } cas[] = {
        {"comptable OU \"chargée de recrutement\"",
         [](const QStringList& m) {
             return test::tientDedans(m, QStringLiteral("comptable")) || test::tientPhrase(m, QStringLiteral("chargee de recrutement"));
         }},
        {"\"diplôme d'ingénieur\" OU compta",
         [](const QStringList& m) {
             return test::tientPhrase(m, QStringLiteral("diplome d ingenieur")) || test::tientDedans(m, QStringLiteral("compta"));
         }},
        {"ingénieur", ingenieur},
        {"anglais -ingénieur", [&](const QStringList& m) { return anglais(m) && !ingenieur(m); }},
        {"soud OU génieur", [](const QStringList& m) {
             return test::tientDedans(m, QStringLiteral("soud")) || test::tientDedans(m, QStringLiteral("genieur"));
         }},
    };
    redemarrer();
    const auto [ecran, criteres] = ouvrirCriteres();
    ASSERT_TRUE(ecran && criteres) << "the criteria search did not open";
    for (const auto& c : cas) {
        const auto attendus = std::count_if(mots.cbegin(), mots.cend(), c.retenu);
        ASSERT_GT(attendus, 0) << c.texte;
        EXPECT_EQ(compterMots(ecran, criteres, QString::fromUtf8(c.texte)), attendus)
            << c.texte << ": " << ecran->NbContacts()->text().toStdString();
    }
    capture(principale(), QStringLiteral("recherche_expressions"));
}

// A server base an earlier version left without a word index there gets it at the next start:
// its candidates are found by their words, not silently missed.
TEST_P(ParcoursEcrans, AServerBaseOfAnEarlierVersionGetsItsWordIndexAtTheStart)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "the embedded base has always kept its word index";
    demarrer();
    {
        Database db = base();
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, ContenuCV, NumSoc, NumContact) "
                                                  "values (?, 'Luc', 'Brouillon', ?, 0, 0)"),
                                   {QStringLiteral("NOM%1").arg(i), i < 3 ? QStringLiteral("Soudeur TIG, chaudronnerie")
                                                                          : QStringLiteral("Comptable")}));
        // What an earlier version made of the base: no journal, stamp or key of the index.
        for (const QString& t : lexiqueJournalTriggers())
            ASSERT_TRUE(db.execute(QStringLiteral("DROP TRIGGER `%1`").arg(t), {}, StatementForm::Native));
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE LexiqueVersion"), {}, StatementForm::Native));
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE LexiqueJournal"), {}, StatementForm::Native));
        ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Lexique DROP INDEX LexiqueMotPlace, DROP PRIMARY KEY, "
                                              "DROP INDEX LexiqueId, "
                                              "DROP COLUMN Place, DROP COLUMN Id"),
                               {}, StatementForm::Native));
        ASSERT_EQ(db.scalar(QStringLiteral("select count(*) from Lexique")).toInt(), 0);
    }
    redemarrer();
    EXPECT_EQ(base().scalar(QStringLiteral("select Complet from LexiqueVersion")).toInt(), 1);
    EXPECT_GT(base().scalar(QStringLiteral("select count(*) from Lexique where Mot = 'SOUDEUR'")).toInt(), 0);
    const auto [ecran, criteres] = ouvrirCriteres();
    ASSERT_TRUE(ecran && criteres);
    EXPECT_EQ(compterMots(ecran, criteres, QStringLiteral("soudeur tig")), 3) << ecran->NbContacts()->text().toStdString();
}

TEST_P(ParcoursEcrans, AVacancyOpenedFromTheListIsTheActiveWindowAboveTheMainWindow)
{
    demarrer();
    {
        Database db = base();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('Acme')")));
        const qint64 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "Utilisateur, DateCreation, DateDebut, Duree) "
                                              "values (?, 0, 'R12', 'Contrôleur de gestion', 'Ouvert', ?, ?, ?, 6)"),
                               {soc, state().Utilisateur, QDateTime::currentDateTime(),
                                QDateTime::currentDateTime().addDays(20)}))
            << db.lastError().description.toStdString();
    }
    candidats(3, QStringLiteral("Contrôleur de gestion"));
    redemarrer();
    cliquer(principale()->icone(5));
    auto* arbre = qobject_cast<QTreeWidget*>(fenetreNommee(QStringLiteral("ListeAO")));
    ASSERT_TRUE(arbre) << "no vacancy list";
    QTreeWidgetItem* poste = nullptr;
    attendre([&] {
        const auto trouves = arbre->findItems(QStringLiteral("(R12)"), Qt::MatchContains | Qt::MatchRecursive);
        poste = trouves.isEmpty() ? nullptr : trouves.first();
        return poste != nullptr;
    });
    ASSERT_TRUE(poste) << "the vacancy is not listed";
    arbre->scrollToItem(poste);
    const QPoint ici = input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(poste));

    choisirDansLeMenu(QStringLiteral("Ouvrir"));
    cliquer(arbre->viewport(), Qt::RightButton, ici);
    auto* carte = attendreFenetre<FormAO>();
    ASSERT_TRUE(carte) << "no vacancy card";
    const auto devant = [&] { return QGuiApplication::focusWindow() == carte->window()->windowHandle(); };
    EXPECT_TRUE(attendre(devant, 3000)) << "the card is not the active window";
    EXPECT_TRUE(carte->isWindow());
    // Owned by the main window, so the window manager keeps it above; centred on it.
    EXPECT_EQ(carte->parentWidget(), principale());
    EXPECT_TRUE(principale()->frameGeometry().contains(carte->frameGeometry().center()));
    capture(carte, QStringLiteral("fiche_poste"));
}

TEST_P(ParcoursEcrans, FirstStartAndTheCandidateScreenAt1366)
{
    demarrer();
    capture(principale(), QStringLiteral("premier_demarrage_1366"));
    candidats(60, QStringLiteral("Comptable confirmée"));
    redemarrer();
    // The candidate screen fills the work area from its first paint.
    auto* ecran = attendreFenetre<FormCV>();
    ASSERT_TRUE(ecran);
    EXPECT_EQ(ecran->geometry(), principale()->zone()->rect());
    capture(principale(), QStringLiteral("ecran_candidats_1366"));
    MenuSysteme* m = ouvrirMenuSysteme();
    ASSERT_TRUE(m);
    capture(m, QStringLiteral("menu_systeme_1366"));
    touche(m, Qt::Key_Escape);
}

ORV_BOTH_ENGINES(ParcoursEcrans);
