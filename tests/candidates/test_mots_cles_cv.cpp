// The keyword phase of the CV search over the word index, on the embedded base and on a server:
// a common word alone, absent and repeated words, exclusions, phrases, the name match and the
// walk of every page of a keyword search; the like conditions of a server base whose index is
// still to be built. Then the saved searches.
#include "DbTestSupport.h"
#include "TestEnv.h"
#include "TextesALaMain.h"

#include "candidates/search/FiltreCV.h"
#include "candidates/list/ListeCV.h"
#include "candidates/search/RecherchesEnregistrees.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/NormaliserTermes.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QProcess>
#include <QRandomGenerator>

#include <functional>

using namespace orv;

namespace {

class MotsClesCV : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        if (GetParam() == Engine::MySQL)
            for (const char* t : {"CV", "AO", "Societes", "Contacts", "Evenements"})
                db.execute(QStringLiteral("ALTER TABLE `%1` AUTO_INCREMENT = 1").arg(QLatin1String(t)), {},
                           StatementForm::Native);
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        horloge = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        r.setBase([this] { return db; });
        r.setEcran({&etat, [this] { ++reconstructions; }, {}, {}});
        r.ReinitialiserValeurs(false);
    }
    void TearDown() override
    {
        horloge.reset();
        state().reset();
        test::EngineTest::TearDown();
    }
    bool sqlite() const { return GetParam() == Engine::SQLite; }
    int ajouter(const QString& nom, const QString& contenu, bool indexer = true)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, ContenuCV, NumSoc, NumContact) values "
                                              "(?, 'Jean', ?, 0, 0)"),
                               {nom, contenu}));
        const int n = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
        if (indexer) {
            EXPECT_TRUE(MajLexique(db, contenu, n));
        }
        return n;
    }
    void rangeesLexique(const QString& mot, int rangees)
    {
        db.beginTransaction();
        for (int i = 1; i <= rangees; ++i)
            db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"), {mot, QString::number(i)});
        db.commit();
    }
    QList<int> numeros() const
    {
        QList<int> out;
        const qsizetype a = etat.Filtre.indexOf(QLatin1Char('(')), b = etat.Filtre.indexOf(QLatin1Char(')'));
        for (const QString& s : etat.Filtre.mid(a + 1, b - a - 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (s.trimmed() != QLatin1String("-1"))
                out << s.trimmed().toInt();
        return out;
    }
    void chercher(const QString& mots)
    {
        r.criteres.Competences = mots;
        etat.PageCourante = QStringLiteral("Page 1");
        RechercheCV::setDernier(QStringLiteral("-1"));
        RechercheCV::setValDepart(QStringLiteral("-1"));
        r.Soumettre();
    }
    // The CVs of the texts, numbered from 1 in their order, and the words a reader finds in each.
    std::vector<QStringList> ajouterTextes(std::initializer_list<const char*> textes)
    {
        std::vector<QStringList> mots;
        for (const char* t : textes) {
            ajouter(QStringLiteral("N%1").arg(mots.size()), QString::fromUtf8(t));
            mots.push_back(test::motsALaMain(QString::fromUtf8(t)));
        }
        return mots;
    }
    using Regle = std::function<bool(const QStringList& mots)>;
    struct Cas {
        const char* mots;
        Regle retenu;
    };
    // Each search lists and counts the CVs whose words the case's rule keeps.
    void verifier(const std::vector<QStringList>& mots, std::initializer_list<Cas> cas)
    {
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.mots);
            QList<int> attendus;
            for (size_t i = 0; i < mots.size(); ++i)
                if (c.retenu(mots[i]))
                    attendus << int(i) + 1;
            chercher(QString::fromUtf8(c.mots));
            EXPECT_FALSE(r.derniereErreur);
            EXPECT_EQ(numeros(), attendus);
            EXPECT_EQ(nombreEnTete(etat.NbContacts), attendus.size()) << etat.NbContacts.toStdString();
        }
    }
    bool pageSuivante()
    {
        if (etat.CouleurPageSuivante != couleurRGB(64, 64, 64))
            return false;
        etat.PageCourante = QStringLiteral("Page ") + QString::number(etat.PageCourante.mid(5).toInt() + 1);
        r.Soumettre();
        return true;
    }

    std::unique_ptr<FixedClock> horloge;
    RechercheCV r;
    EtatListeCV etat;
    int reconstructions = 0;
};

}

// However many rows a word has, alone it is read from the index as with other words: the same
// CVs as the word finds beside another.
TEST_P(MotsClesCV, ACommonWordAloneIsReadFromTheIndexToo)
{
    const QString mot = NormaliserTermes(QStringLiteral("java"), false);
    rangeesLexique(mot, 241);
    chercher(QStringLiteral("java"));
    EXPECT_TRUE(r.ClauseMots.startsWith(QLatin1String(" and Num in (1,2,3,"))) << r.ClauseMots.toStdString();
    EXPECT_TRUE(r.ClauseMots.endsWith(QLatin1String(",240,241) ")));
    // 241 numbers are more than 500 characters: the first page is the list's head, no run.
    EXPECT_EQ(etat.NbContacts, QStringLiteral("241 CV"));
    EXPECT_EQ(etat.NbContactsFiltre, QStringLiteral("5 pages"));
    EXPECT_TRUE(etat.Filtre.startsWith(QLatin1String(" and Num in (1,2,")));
    EXPECT_LE(etat.Filtre.size(), 250 + 16);
}

TEST_P(MotsClesCV, WordsPhrasesExclusionsAndNames)
{
    const int a = ajouter(QStringLiteral("Martin"), QStringLiteral("Comptable confirmé, paie, Sage"));
    const int b = ajouter(QStringLiteral("Durand"), QStringLiteral("Comptable et chef de projet ERP"));
    const int c = ajouter(QStringLiteral("Petit"), QStringLiteral("Chef de projet, paie"));
    const int d = ajouter(QStringLiteral("Comptabel"), QStringLiteral("Menuisier"));

    // Two indexed words: only the CVs holding both.
    chercher(QStringLiteral("comptable, paie"));
    EXPECT_EQ(numeros(), QList<int>{a});
    // The same word twice counts once.
    chercher(QStringLiteral("paie paie"));
    EXPECT_EQ(numeros(), (QList<int>{a, c}));
    // A word in no CV: no run, an empty list, the labels as they were.
    etat.NbContacts = QStringLiteral("7 CV");
    const int avant = reconstructions;
    chercher(QStringLiteral("comptable astronaute"));
    EXPECT_EQ(etat.Filtre, QStringLiteral(" where Num = -1 "));
    EXPECT_EQ(etat.NbContacts, QStringLiteral("7 CV"));
    EXPECT_EQ(reconstructions, avant + 1);
    // One absent word alone: the single number -1.
    chercher(QStringLiteral("astronaute"));
    EXPECT_EQ(r.ClauseMots, QStringLiteral(" and Num in (-1) "));
    EXPECT_EQ(numeros(), QList<int>{});
    // Stop words only.
    chercher(QStringLiteral("et ou"));
    EXPECT_EQ(numeros(), QList<int>{});
    // An excluded word leaves the words and removes the CVs holding it.
    chercher(QStringLiteral("comptable -Sage"));
    EXPECT_EQ(r.Exclusions, QStringLiteral("SAGE"));
    EXPECT_EQ(numeros(), QList<int>{b});
    // A quoted phrase alone: every row tested for it, upper case.
    chercher(QStringLiteral("\"chef de projet\""));
    EXPECT_EQ(r.Phrase, QStringLiteral("CHEF DE PROJET"));
    EXPECT_EQ(r.ClauseMots, QString());
    EXPECT_EQ(numeros(), (QList<int>{b, c}));
    // A phrase with a word: the word from the index, the phrase on the text.
    chercher(QStringLiteral("\"chef de projet\" paie"));
    EXPECT_EQ(numeros(), QList<int>{c});
    // An excluded phrase whose closing quote is missing ends the search with an empty list.
    chercher(QStringLiteral("paie -\"chef de"));
    EXPECT_TRUE(r.derniereErreur);
    EXPECT_EQ(etat.Filtre, QStringLiteral(" where Num in (-1) "));
    // A short single keyword also finds the names that begin with it.
    chercher(QStringLiteral("Comptabel"));
    EXPECT_EQ(numeros(), QList<int>{d});
    // OU: each term's CVs from the index, the expression weighed on each CV holding one.
    chercher(QStringLiteral("sage OU erp"));
    EXPECT_EQ(r.ClauseMots, QStringLiteral(" and Num in (1,2) "));
    EXPECT_EQ(numeros(), (QList<int>{a, b}));
    // Words the index holds rewritten together (chef de projet) are one term, as without OU.
    chercher(QStringLiteral("chef de projet OU sage"));
    EXPECT_EQ(numeros(), (QList<int>{a, b, c}));
    // An expression true for a CV holding none of its terms: every row weighed in the run.
    chercher(QStringLiteral("menuisier OU 1"));
    EXPECT_EQ(r.ClauseMots, QString());
    EXPECT_EQ(numeros(), (QList<int>{a, b, c, d}));
}

// One word means the same CVs alone, with ET, in an OU expression and after "-", typed with or
// without its accents; a quoted phrase is found with or without its accents and apostrophes.
// Each count is checked against the CVs the test picks from the texts itself.
TEST_P(MotsClesCV, OneWordGivesTheSameCvsWhateverTheOperatorAndItsAccents)
{
    const std::vector<QStringList> mots = ajouterTextes({
        "Infirmière diplômée d'État, anglais courant",
        "Infirmier de bloc opératoire ; anglais",
        "INFIRMIÈRES libérales, permis B",
        "Comptable confirmée, anglais",
        "comptable unique, paie",
        "Anglais et allemand ; stage en infirmerie",
        "Aide-soignante, diplômée d'état",
        "Diplômée d’État en soins infirmiers",
        "Comptables, infirmière scolaire",
        "anglais",
        "Diplomee d'etat d'infirmiere",
        "Secrétaire médicale, anglais, allemand",
    });
    // What a reader counts: a CV holds a word when it holds one of its forms.
    const Regle infirmier = [](const QStringList& m) {
        return test::tientMot(m, {"infirmier", "infirmiere", "infirmiers", "infirmieres"});
    };
    const Regle comptable = [](const QStringList& m) { return test::tientMot(m, {"comptable", "comptables"}); };
    const Regle anglais = [](const QStringList& m) { return test::tientMot(m, {"anglais"}); };
    const Regle allemand = [](const QStringList& m) { return test::tientMot(m, {"allemand"}); };
    const Regle diplomeeDEtat = [](const QStringList& m) { return test::tientPhrase(m, QStringLiteral("diplomee d etat")); };
    verifier(mots, {
        {"infirmiere", infirmier},
        {"Infirmière", infirmier},
        {"anglais infirmiere", [&](const QStringList& m) { return anglais(m) && infirmier(m); }},
        {"anglais ET infirmière", [&](const QStringList& m) { return anglais(m) && infirmier(m); }},
        {"infirmiere OU comptable", [&](const QStringList& m) { return infirmier(m) || comptable(m); }},
        {"infirmière OU comptable", [&](const QStringList& m) { return infirmier(m) || comptable(m); }},
        {"(infirmiere OU comptable) allemand",
         [&](const QStringList& m) { return (infirmier(m) || comptable(m)) && allemand(m); }},
        {"(infirmiere OU allemand) anglais", [&](const QStringList& m) { return (infirmier(m) || allemand(m)) && anglais(m); }},
        {"anglais -infirmiere", [&](const QStringList& m) { return anglais(m) && !infirmier(m); }},
        {"anglais -Infirmière", [&](const QStringList& m) { return anglais(m) && !infirmier(m); }},
        {"infirmiere OU comptable -anglais",
         [&](const QStringList& m) { return (infirmier(m) || comptable(m)) && !anglais(m); }},
        {"\"diplomee d etat\"", diplomeeDEtat},
        {"\"diplômée d'état\"", diplomeeDEtat},
        {"\"Diplômée d'État\" anglais", [&](const QStringList& m) { return diplomeeDEtat(m) && anglais(m); }},
        {"anglais -\"diplomee d etat\"", [&](const QStringList& m) { return anglais(m) && !diplomeeDEtat(m); }},
    });
}

// Every operator alone and beside a quoted phrase, each count checked against the CVs the test
// picks from the texts by hand: a plain word, ET and "-" find whole words, also those the normal
// form keeps inside a longer term ("Ingénieur d'études", "chef de projet"); a word of an OU
// expression is found inside longer words too ("compta" in "comptabilité"); a quoted phrase is
// one term of an OU expression, not a condition beside it.
TEST_P(MotsClesCV, EveryOperatorAloneAndBesideAPhrase)
{
    const std::vector<QStringList> mots = ajouterTextes({
        "Ingénieur d'études en informatique, anglais courant",
        "Diplôme d'ingénieur ; comptable confirmé",
        "Chargée de recrutement, anglais",
        "Comptable unique, paie",
        "INGÉNIEUR D'ÉTUDES, allemand",
        "Chargé de recrutement et comptabilité, anglais",
        "Assistante comptable, l'anglais lu et écrit",
        "Responsable de l'ingénierie, anglais",
        "Chargée d'affaires, ingénieure commerciale",
        "Diplôme d’ingénieur, chef de projet, anglais",
        "Technicienne de recrutement, anglais",
        "Recrutement ; chargée de mission",
        "Sous-chef de projet en comptabilité",
        "anglais",
        "Ingénieurs d'études, comptables",
        "Infographiste, allemand",
    });
    const auto mot = [](std::vector<const char*> formes) {
        return Regle([f = std::move(formes)](const QStringList& m) { return test::tientMot(m, f); });
    };
    const auto dedans = [](const char* morceau) {
        return Regle([m = QString::fromUtf8(morceau)](const QStringList& w) { return test::tientDedans(w, m); });
    };
    const auto phrase = [](const char* p) {
        return Regle([x = QString::fromUtf8(p)](const QStringList& w) { return test::tientPhrase(w, x); });
    };
    const auto et = [](Regle a, Regle b) { return Regle([=](const QStringList& w) { return a(w) && b(w); }); };
    const auto ou = [](Regle a, Regle b) { return Regle([=](const QStringList& w) { return a(w) || b(w); }); };
    const auto sans = [](Regle a, Regle b) { return Regle([=](const QStringList& w) { return a(w) && !b(w); }); };
    const Regle ingenieur = mot({"ingenieur", "ingenieurs", "ingenieure", "ingenieures"});
    const Regle anglais = mot({"anglais"});
    const Regle allemand = mot({"allemand"});
    const Regle comptable = mot({"comptable", "comptables"});
    verifier(mots, {
        // Whole words, with their accents or capitals or neither, after an elided article.
        {"ingénieur", ingenieur},
        {"INGENIEUR", ingenieur},
        {"d'ingénieur", ingenieur},
        {"l'anglais", anglais},
        {"chef", mot({"chef"})},
        {"projet", mot({"projet"})},
        {"recrutement", mot({"recrutement"})},
        {"ingénieur anglais", et(ingenieur, anglais)},
        {"Ingénieur ET anglais", et(ingenieur, anglais)},
        {"anglais -ingénieur", sans(anglais, ingenieur)},
        {"anglais -INGÉNIEUR -comptable", sans(sans(anglais, ingenieur), comptable)},
        // OU: each word also inside longer words, accent-blind.
        {"comptable OU allemand", ou(dedans("comptable"), dedans("allemand"))},
        {"compta OU infographiste", ou(dedans("compta"), dedans("infographiste"))},
        {"génieur OU allemand", ou(dedans("genieur"), dedans("allemand"))},
        {"INGÉ ou paie", ou(dedans("inge"), dedans("paie"))},
        {"l'anglais OU paie", ou(dedans("anglais"), dedans("paie"))},
        {"recrut OU compta -anglais", sans(ou(dedans("recrut"), dedans("compta")), anglais)},
        {"(compta OU ingé) allemand", et(ou(dedans("compta"), dedans("inge")), dedans("allemand"))},
        // A quoted phrase alone, beside a word, an exclusion, and as a term of OU.
        {"\"chargée de recrutement\"", phrase("chargee de recrutement")},
        {"\"chargée de recrutement\" anglais", et(phrase("chargee de recrutement"), anglais)},
        {"\"ingénieur d'études\" -allemand", sans(phrase("ingenieur d etudes"), allemand)},
        {"anglais -\"chef de projet\"", sans(anglais, phrase("chef de projet"))},
        {"comptable OU \"chargée de recrutement\"", ou(dedans("comptable"), phrase("chargee de recrutement"))},
        {"\"diplôme d'ingénieur\" OU comptable", ou(phrase("diplome d ingenieur"), dedans("comptable"))},
        {"\"INGÉNIEUR D'ÉTUDES\" OU allemand", ou(phrase("ingenieur d etudes"), dedans("allemand"))},
        {"\"diplôme d'ingénieur\" OU \"chargée de recrutement\"",
         ou(phrase("diplome d ingenieur"), phrase("chargee de recrutement"))},
        {"(comptable OU \"chef de projet\") anglais", et(ou(dedans("comptable"), phrase("chef de projet")), anglais)},
        {"ingénieur OU \"chef de projet\" -anglais", sans(ou(dedans("ingenieur"), phrase("chef de projet")), anglais)},
        // "et" and "ou" inside quotes are words of the phrase, not operators.
        {"\"lu et écrit\" OU paie", ou(phrase("lu et ecrit"), dedans("paie"))},
        {"\"lu ou écrit\" OU paie", ou(phrase("lu ou ecrit"), dedans("paie"))},
        {"\"comptable et chef\" OU \"l'anglais lu et écrit\"", ou(phrase("comptable et chef"), phrase("l anglais lu et ecrit"))},
        // A phrase of joining words alone is in no list of the index: every CV's text is read.
        {"\"de\" OU compta", ou(phrase("de"), dedans("compta"))},
    });
}

// Another workstation's candidates and re-indexing count in the very next search here, though
// the word lists of the last search stay in memory.
TEST_P(MotsClesCV, AnotherWorkstationsChangesCountInTheNextSearch)
{
    const int a = ajouter(QStringLiteral("Martin"), QStringLiteral("Comptable, paie"));
    ajouter(QStringLiteral("Durand"), QStringLiteral("Comptable"));
    chercher(QStringLiteral("comptable paie"));
    EXPECT_EQ(numeros(), QList<int>{a});
    chercher(QStringLiteral("comptable paie"));
    EXPECT_EQ(numeros(), QList<int>{a});

    const QStringList base = sqlite() ? QStringList{QStringLiteral("--sqlite"), sqlitePath}
                                      : QStringList{QStringLiteral("--mysql"), pooled->name()};
    const auto autrePoste = [&](const QStringList& commande) {
        QProcess p;
        p.start(QStringLiteral(ORV_BIN_DIR "/orv_lexique_worker"), base + commande);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    autrePoste({QStringLiteral("cv"), QStringLiteral("500"), QStringLiteral("Comptable et paie")});
    chercher(QStringLiteral("comptable paie"));
    EXPECT_EQ(numeros(), (QList<int>{a, 500}));

    // The first candidate's text changed there and indexed again: no longer under "paie".
    autrePoste({QStringLiteral("sql"), QStringLiteral("update CV set ContenuCV = 'Comptable' where Num = %1").arg(a)});
    autrePoste({QStringLiteral("maj"), QString::number(a), QStringLiteral("Comptable")});
    chercher(QStringLiteral("comptable paie"));
    EXPECT_EQ(numeros(), QList<int>{500});

    autrePoste({QStringLiteral("sql"), QStringLiteral("delete from CV where Num = 500")});
    autrePoste({QStringLiteral("retirer"), QStringLiteral("500")});
    chercher(QStringLiteral("comptable paie"));
    EXPECT_EQ(numeros(), QList<int>{});
}

TEST_P(MotsClesCV, EveryPageOfAKeywordSearchListsEachMatchOnce)
{
    QList<int> attendus, seuls;
    for (int i = 0; i < 260; ++i) {
        const int n = ajouter(QStringLiteral("N%1").arg(i), i % 13 == 5 ? QStringLiteral("cobol seul")
                                                                          : QStringLiteral("python et cobol"));
        (i % 13 != 5 ? attendus : seuls) << n;
    }
    // Re-indexing a CV moves its number to the end of the word's rows: the pages still go
    // in number order.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("python et cobol"), attendus[3]));
    for (const char* mots : {"python", "python cobol"}) {
        chercher(QString::fromUtf8(mots));
        EXPECT_EQ(etat.NbContacts, QString::number(attendus.size()) + QStringLiteral(" CV")) << mots;
        QList<int> vus = numeros();
        int pages = 1;
        while (pageSuivante() && pages < 30) {
            vus += numeros();
            ++pages;
        }
        EXPECT_EQ(vus, attendus) << mots;
    }
    // A phrase of an OU expression: the list holds the CVs of its words, each page reads them.
    for (const auto& [mots, voulus] : {std::pair{"\"python et cobol\" OU fortran", attendus},
                                       std::pair{"fortran OU \"cobol seul\"", seuls}}) {
        chercher(QString::fromUtf8(mots));
        EXPECT_EQ(nombreEnTete(etat.NbContacts), voulus.size()) << mots;
        QList<int> vus = numeros();
        int pages = 1;
        while (pageSuivante() && pages < 30) {
            vus += numeros();
            ++pages;
        }
        EXPECT_EQ(vus, voulus) << mots;
    }
}

TEST_P(MotsClesCV, EveryPageOfASearchOfSeveralWordsListsItsCvsOnce)
{
    // Six-letter words the normal form keeps as they are, none inside another, in either case.
    const QStringList mots = {"BRDKTL", "GRVNTP", "PLKMRT", "TRNDLW", "VKNTRP", "DRPLKM"};
    for (const QString& m : mots)
        ASSERT_EQ(NormaliserTermes(m, false), m);
    QRandomGenerator rnd(5);
    QList<int> deux, trois;
    for (int i = 0; i < 400; ++i) {
        QStringList texte{QStringLiteral("comptable")};
        for (const QString& m : mots)
            if (rnd.bounded(2) == 0)
                texte << (rnd.bounded(2) ? m : m.toLower());
        const QString t = texte.join(QLatin1Char(' ')).toUpper();
        const int n = ajouter(QStringLiteral("N%1").arg(i), texte.join(QLatin1Char(' ')));
        if (t.contains(mots[0]) && t.contains(mots[1])) {
            deux << n;
            if (t.contains(mots[2]))
                trois << n;
        }
    }
    for (const auto& [recherche, attendus] :
         {std::pair{QStringLiteral("brdktl grvntp"), deux}, std::pair{QStringLiteral("brdktl grvntp plkmrt"), trois}}) {
        chercher(recherche);
        QList<int> vus = numeros();
        int pages = 1;
        while (pageSuivante() && pages < 40) {
            vus += numeros();
            ++pages;
        }
        EXPECT_EQ(vus, attendus) << recherche.toStdString();
    }
}

TEST_P(MotsClesCV, LikeConditionsOnAServerBaseWhoseIndexIsStillToBeBuilt)
{
    if (sqlite())
        GTEST_SKIP() << "the like conditions are the MySQL form of the keywords";
    // A base of an earlier version, which kept no word index on the server.
    ASSERT_TRUE(db.execute(QStringLiteral("update LexiqueVersion set Complet = 0")));
    const int a = ajouter(QStringLiteral("A"), QStringLiteral("Comptable unique"), false);
    const int b = ajouter(QStringLiteral("B"), QStringLiteral("chef de projet web"), false);
    const int c = ajouter(QStringLiteral("C"), QStringLiteral("chef du projet, comptable"), false);
    struct Cas {
        const char *mots, *clause;
        QList<int> attendus;
    } cas[] = {
        {"Comptable ou (chef de projet)",
         " and (ContenuCV like '*comptable*' or  ( ContenuCV like '*chef_de_projet*'  ) )", {a, b, c}},
        {"chef de projet", " and (ContenuCV like '*chef_de_projet*')", {b}},
        {"comptable chef", " and (ContenuCV like '*comptable*' and ContenuCV like '*chef*' )", {c}},
        {"\"projet web\" chef", " and (ContenuCV like '*projet web*' and ContenuCV like '*chef*' )", {b}},
        // A phrase is one term of the expression the run weighs: either it or the word.
        {"\"projet web\" OU unique", " and (ContenuCV like '*projet web*' or ContenuCV like '*unique*' )", {a, b}},
        {"l'unique", " and (ContenuCV like '*l_unique*')", {}},
    };
    for (const Cas& x : cas) {
        chercher(QString::fromUtf8(x.mots));
        EXPECT_EQ(r.ClauseMots, QString::fromUtf8(x.clause)) << x.mots;
        EXPECT_EQ(numeros(), x.attendus) << x.mots;
        EXPECT_FALSE(r.derniereErreur) << x.mots;
    }
}

TEST_P(MotsClesCV, SavedSearchTextAndRows)
{
    CriteresCV c;
    criteresDeDepart(c);
    EXPECT_EQ(texteCriteres(c), QStringLiteral("Strict:1\r\n"));

    c.Competences = QStringLiteral("java\r\nsql");
    c.Strict = false;
    c.Juridique[0] = false;
    c.NiveauEtude[1] = c.NiveauEtude[4] = true;
    c.ListeStatuts = {QStringLiteral("Brouillon"), QStringLiteral("Validé")};
    c.StatutsChoisis = {false, true};
    c.ListeSecteurs = {QStringLiteral("Banque")};
    c.SecteursChoisis = {true};
    c.AgeMin = QStringLiteral("25");
    c.CP = QStringLiteral("75");
    c.EstNestPas = 1;
    c.CondAvancee = 0;
    const QString attendu = QStringLiteral(
        "Competences:java sql\r\nStrict:0\r\nEstNestPas:Vrai\r\nCondAvancee:Vrai\r\nAgeMin:25\r\nCP:75\r\n"
        "NiveauEtude:1\r\nNiveauEtude:4\r\nStatuts:1 (Validé)\r\nListeSecteurs:0 (Banque)\r\n"
        "Juridique:1 (Indépendant)\r\nJuridique:2 (Stagiaire)\r\n");
    EXPECT_EQ(texteCriteres(c), attendu);

    // First save: the holder company, its contact, its event and the vacancy row.
    const QString nom = QStringLiteral("Dév \"senior\" l'été");
    const qint64 n1 = EnregistrerFiltre(db, nom, c, QStringLiteral("Marie"));
    ASSERT_GT(n1, 0) << db.lastError().description.toStdString();
    const auto compte = [&](const char* t) {
        return db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(t)).toInt();
    };
    EXPECT_EQ(compte("Societes"), 1);
    EXPECT_EQ(compte("Contacts"), 1);
    EXPECT_EQ(compte("Evenements"), 1);
    EXPECT_EQ(compte("AO"), 1);
    Recordset ao = db.openRecordset(QStringLiteral("select * from AO"));
    EXPECT_EQ(ao.text(QStringLiteral("ReferenceAO")), QStringLiteral("FLT-") + QString::number(n1));
    EXPECT_EQ(ao.text(QStringLiteral("Fonction")), nom);
    EXPECT_EQ(ao.text(QStringLiteral("TexteOriginal")), attendu);
    EXPECT_EQ(ao.text(QStringLiteral("TypeAO")), QStringLiteral("Récurrent"));
    EXPECT_EQ(ao.text(QStringLiteral("EtatAO")), QStringLiteral("Ouvert"));
    EXPECT_EQ(ao.toInt(QStringLiteral("NumContact")), -1);
    EXPECT_EQ(ao.text(QStringLiteral("Utilisateur")), QStringLiteral("Marie"));
    EXPECT_EQ(ao.toDateTime(QStringLiteral("DateLimite")).date(), QDate(2030, 1, 1));
    ao.Close();
    Recordset soc = db.openRecordset(QStringLiteral("select * from Societes"));
    EXPECT_EQ(soc.text(QStringLiteral("RaisonSociale")), SocieteFiltres);
    EXPECT_EQ(soc.text(QStringLiteral("Categorie")), QStringLiteral("CREEE PAR DEFINITION DE POSTE"));
    soc.Close();
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements")).toString(),
              QStringLiteral("Création société par enregistrement  filtre"));

    // The same name again: one row changed, same key and reference; a new name adds a row.
    horloge.reset();  // before the next one: the old one's end gives the system clock back
    horloge = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 20), QTime(16, 30)));
    c.Competences = QStringLiteral("python");
    const qint64 n2 = EnregistrerFiltre(db, nom, c, QStringLiteral("Marie"));
    EXPECT_EQ(n2, n1);
    EXPECT_EQ(compte("AO"), 1);
    EXPECT_EQ(compte("Societes"), 1);
    ao = db.openRecordset(QStringLiteral("select * from AO"));
    EXPECT_EQ(ao.text(QStringLiteral("ReferenceAO")), QStringLiteral("FLT-") + QString::number(n1));
    EXPECT_TRUE(ao.text(QStringLiteral("TexteOriginal")).startsWith(QLatin1String("Competences:python\r\n")));
    EXPECT_EQ(ao.toDateTime(QStringLiteral("DateCreation")).date(), QDate(2026, 12, 20));
    EXPECT_EQ(ao.toDateTime(QStringLiteral("DateDebut")), QDateTime(QDate(2026, 12, 20), QTime(16, 30)));
    ao.Close();
    const qint64 n3 = EnregistrerFiltre(db, QStringLiteral("Autre"), c, QStringLiteral("Marie"));
    EXPECT_GT(n3, n1);
    EXPECT_EQ(compte("AO"), 2);
    EXPECT_EQ(compte("Contacts"), 1);
}

ORV_BOTH_ENGINES(MotsClesCV);

TEST_P(MotsClesCV, DeletedCandidatesAreNeitherListedNorCountedUnlessShown)
{
    QList<int> gardes;
    int supprime = 0;
    for (int i = 0; i < 6; ++i) {
        const int n = ajouter(QStringLiteral("N%1").arg(i), QStringLiteral("comptable confirmé"));
        if (i == 2) {
            supprime = n;
            ASSERT_TRUE(db.execute(QStringLiteral("update CV set StatutCV = ? where Num = ?"), {liste_cv::CVSupprimes, n}));
        } else {
            gardes << n;
        }
    }
    ajouter(QStringLiteral("Autre"), QStringLiteral("soudeur"));
    // A phrase adds the in-memory test of the text: the count is scaled, the deleted still out.
    for (const char* mots : {"comptable", "\"comptable confirmé\""}) {
        SCOPED_TRACE(mots);
        etat.MenuAffCVSupprimes = false;
        chercher(QString::fromUtf8(mots));
        EXPECT_EQ(numeros(), gardes);
        EXPECT_EQ(nombreEnTete(etat.NbContacts), gardes.size()) << etat.NbContacts.toStdString();

        etat.MenuAffCVSupprimes = true;
        chercher(QString::fromUtf8(mots));
        EXPECT_TRUE(numeros().contains(supprime));
        EXPECT_EQ(nombreEnTete(etat.NbContacts), gardes.size() + 1) << etat.NbContacts.toStdString();
    }
}
