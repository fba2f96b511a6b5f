// The quick filters of the candidate list: the texts they write (name, phone and job-title
// searches, the day filters, old and inactive CVs, the consulted list), run on both engines
// through the list itself, the magnifier's steps and the suggested terms.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/FiltresListeCV.h"
#include "candidates/list/ListeCV.h"
#include "shared/Clock.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"

#include <QDir>

using namespace orv;
using namespace orv::filtres_cv;

// Pins the exact text filtreNom and filtreFonction return, spaces included, because the fragments
// are joined to a larger query. Any change of wording or spacing in those builders shows up here.
TEST(FiltresCV, NameSearchForms)
{
    // Two words: each "e" becomes the one-character wildcard, the words pair both ways.
    const QString f = FormaterTelephone(QStringLiteral("Lun?Sol?il"), 0);
    // The phone part uses the words joined without their space, "Lun?Sol?il", both raw and passed
    // through FormaterTelephone, while the name part keeps them apart. That is why f is computed
    // from the joined form and inserted at both %1 places.
    EXPECT_EQ(filtreNom(QStringLiteral("Lune Soleil"), false),
              QStringLiteral(" and (CV.Nom like 'Lun? Sol?il*' or (CV.Nom like '*Lun?*' and CV.Prenom like '*Sol?il*')  or "
                             "(CV.Nom like '*Sol?il*' and CV.Prenom like '*Lun?*') or CV.NumContact in (Select Num from "
                             "Contacts where Telephone like 'Lun?Sol?il' or Telephone like '%1' or Mobile like "
                             "'%1' or Mobile like 'Lun?Sol?il'))")
                  .arg(f));
    // Fast mode: the surname prefix only; an apostrophe is a wildcard, never a quote.
    EXPECT_EQ(filtreNom(QStringLiteral(" d'Arc "), true), QStringLiteral(" and CV.nom like 'd?Arc*' "));
    const QString tel = filtreNom(QStringLiteral("0611223344"), false);
    // A single word has nothing to pair, so the clause is a surname prefix or a first name
    // containing the text. Digits get no special case here: the same word is also looked for in
    // the contact's numbers.
    EXPECT_TRUE(tel.startsWith(QStringLiteral(" and (CV.Nom like '0611223344*' or CV.Prenom like '*0611223344*'")));
    EXPECT_TRUE(tel.contains(QStringLiteral("Mobile like '*0611223344*'")));
    // The replace only touches the end of the pattern, turning "tud?s" into "tudes". So an
    // accented é becomes the class [ée], the apostrophe becomes ?, and a plain e stays as typed,
    // unlike in the name search.
    EXPECT_EQ(filtreFonction(QStringLiteral("Chargé d'études")),
              QStringLiteral(" where CV.Fonction like '*Charg[ée] d?[ée]tud?s*' ").replace(QStringLiteral("d?s"), QStringLiteral("des")));
}

TEST(FiltresCV, DayAndDateFilters)
{
    const QDate jour(2026, 3, 2);
    EXPECT_EQ(filtreAnciens(180, false), QStringLiteral(" where DateModification < Now() - 180"));
    // The second argument selects the MySQL wording. The day count goes into the text unchanged on
    // both engines.
    EXPECT_EQ(filtreAnciens(720, true), QStringLiteral(" where DateModification < CURDATE()- INTERVAL 720 DAY"));
    // Day first: 2 March gives '02/03', compared with the first five characters of the birth date.
    EXPECT_EQ(filtreAnniversaires(false, jour), QStringLiteral(" where left(DateNaissance,5) = '02/03'"));
    // A user name with quotes stays one literal.
    const QString j1 = filtreCVJour1(QStringLiteral("O'Neil \"Jo\""), QString(), false, jour);
    // The apostrophe is doubled to stay inside the single-quoted literal, while the double quotes
    // pass through unchanged.
    EXPECT_TRUE(j1.startsWith(QStringLiteral(" where CV.Utilisateur = 'O''Neil \"Jo\"' and (DateIntegration >= #2026-03-02#")));
    const QString j5 = filtreCVJour5(QStringLiteral("Alice"), QStringLiteral("Ventes"), true, false, jour);
    // Five days back from 2 March 2026 crosses the end of a 28-day February and lands on the 25th.
    EXPECT_TRUE(j5.contains(QStringLiteral("DateIntegration >= #2026-02-25#")));
    // The third argument adds the owner clause: the user's own CVs, those of System, those without
    // an owner, and those whose owner starts with the group name. The check further down shows
    // that false leaves it out.
    EXPECT_TRUE(j5.endsWith(QStringLiteral("and (CV.Utilisateur = 'Alice' or CV.Utilisateur = 'System' or "
                                           "CV.Utilisateur = '' or CV.Utilisateur like 'Ventes*')")));
    EXPECT_FALSE(filtreCVJour5(QStringLiteral("Alice"), QStringLiteral("Ventes"), false, false, jour).contains(QStringLiteral("System")));

    struct Inactif {
        const char* reponse;
        bool mysql;
        const char* date;  // nullptr: no filter
    };
    // Answers are read day first, so "1/2/2024" is 1 February, written without zero padding. An
    // empty answer or one that is not a date gives no filter at all rather than a broken one.
    const Inactif cas[] = {
        {"31/12/2023", true, "'2023-12-31'"}, {"1/2/2024", true, "'2024-2-1'"},
        {"31/12/2023", false, "#2023-12-31#"}, {"", false, nullptr}, {"demain", true, nullptr},
    };
    for (const Inactif& c : cas) {
        const auto f = filtreInactifs(QString::fromUtf8(c.reponse), c.mysql);
        // This must stay an ASSERT: it guarantees that date is not null whenever f holds a value,
        // which the fromUtf8 call below relies on.
        ASSERT_EQ(f.has_value(), c.date != nullptr) << c.reponse;
        if (f) {
            EXPECT_TRUE(f->contains(QStringLiteral("E.DateEvenement <= ") + QString::fromUtf8(c.date))) << f->toStdString();
        }
    }
}

TEST(FiltresCV, ConsultedListKeepsWholeNumbers)
{
    // An empty list cannot become "in ()", which is not valid SQL, so it turns into a comparison
    // with -1.
    EXPECT_EQ(filtreDerniersCV(QString()), QStringLiteral(" where Num = -1"));
    // The trailing comma is dropped, but the order and the repeated 12 are kept, since duplicates
    // are harmless inside "in".
    EXPECT_EQ(filtreDerniersCV(QStringLiteral("12,7,12,")), QStringLiteral(" where Num in (12,7,12) "));
    QString liste;
    // Each entry takes seven characters with its comma, so 300 of them would need 2100. At most
    // 142 fit under the limit of 1000, and the oldest at the front must go because the newest is
    // expected at the end.
    for (int i = 0; i < 300; ++i)
        noterCVConsulte(liste, 100000 + i);
    EXPECT_LE(liste.size(), 1000);
    EXPECT_TRUE(liste.endsWith(QStringLiteral("100299,")));
    // Every piece is a whole number of the list.
    for (const QString& p : liste.split(QLatin1Char(','), Qt::SkipEmptyParts))
        EXPECT_EQ(p.size(), 6) << p.toStdString();
}

TEST(FiltresCV, MagnifierStepsThroughNamesJobTitlesAndKeywords)
{
    MemoryTreeNodes arbre;
    QStringList suite;
    bool trouveNom = true, trouveFonction = true;
    // Stands in for a list refresh: a root, then one child that is either a candidate (key "s1")
    // or the "no match" line (key "CVdet"). The step logic sees the outcome of a search only
    // through this tree.
    auto remplir = [&](bool trouve) {
        arbre.clear();
        arbre.add(QString(), QStringLiteral("CV"), QStringLiteral("Candidats base proprétaire"));
        arbre.add(QStringLiteral("CV"), trouve ? QStringLiteral("s1") : QStringLiteral("CVdet"),
                  trouve ? QStringLiteral("A") : QStringLiteral("Pas de correspondance"));
    };
    RechercheRapide r;
    // The explicit return type matters: without it the lambda would return a copy of arbre instead
    // of the tree the searches refill.
    r.arbre = [&]() -> const TreeNodes& { return arbre; };
    // trouveNom and trouveFonction are captured by reference, so the test can switch a search from
    // hit to miss between clicks without setting the callbacks again.
    r.rechercheNom = [&](const QString& t) { suite << "nom:" + t; remplir(trouveNom); };
    r.rechercheFonction = [&](const QString& t) { suite << "fonction:" + t; remplir(trouveFonction); };
    r.rechercheMotsCles = [&](const QString& t) { suite << "mots:" + t; };
    // The keywords' reads are asked ahead of each step whose miss goes on to them.
    r.preparerMotsCles = [&](const QString& t) { suite << "prêt:" + t; };
    QStringList criteres;
    r.critere = [&](const QString& c, const QString& v) { criteres << c + "=" + v; };

    using E = RechercheRapide::Etape;
    EXPECT_EQ(r.cliquer(QStringLiteral("Paul")), E::Noms);
    EXPECT_EQ(r.cliquer(QStringLiteral("Paul")), E::Fonctions);
    EXPECT_EQ(r.cliquer(QStringLiteral("Paul")), E::MotsCles);
    // With the same term the fourth click wraps round to the names.
    EXPECT_EQ(r.cliquer(QStringLiteral("Paul")), E::Noms);
    EXPECT_EQ(suite, (QStringList{"prêt:Paul", "nom:Paul", "prêt:Paul", "fonction:Paul", "mots:Paul", "prêt:Paul",
                                  "nom:Paul"}));
    // The names step records one criterion and the job-title step three. The keywords step records
    // none through this callback.
    EXPECT_EQ(criteres, (QStringList{"Nom=Paul", "Champ=Fonction", "Condition=Like", "Valeur=Paul", "Nom=Paul"}));
    // A new term starts with names; no name found goes on to the keywords in the same click.
    suite.clear();
    trouveNom = false;
    EXPECT_EQ(r.cliquer(QStringLiteral("Java")), E::MotsCles);
    EXPECT_EQ(suite, (QStringList{"prêt:Java", "nom:Java", "mots:Java"}));
    // Names found but no job title: the second click ends on the keywords.
    suite.clear();
    trouveNom = true;
    trouveFonction = false;
    r.cliquer(QStringLiteral("Rose"));
    EXPECT_EQ(r.cliquer(QStringLiteral("Rose")), E::MotsCles);
    EXPECT_EQ(suite, (QStringList{"prêt:Rose", "nom:Rose", "prêt:Rose", "fonction:Rose", "mots:Rose"}));
    // An empty term resets the step.
    r.cliquer(QStringLiteral("Rose"));
    // The previous click wrapped from keywords back to names, so the counter stands at 1, not 3.
    EXPECT_EQ(r.Cpteur, 1);
    EXPECT_EQ(r.cliquer(QString()), E::TermeVide);
    EXPECT_EQ(r.Cpteur, 0);
    EXPECT_TRUE(r.OldRech.isEmpty());
}

TEST(FiltresCV, SuggestedTerms)
{
    const QStringList& l = termesSuggeres();
    ASSERT_FALSE(l.isEmpty());
    for (qsizetype i = 0; i < l.size(); ++i) {
        EXPECT_TRUE(l[i].size() >= 4 && l[i].size() <= 20 && l[i] == l[i].toUpper()) << l[i].toStdString();
        if (i > 0) {
            // Strictly increasing order also rules out duplicates.
            EXPECT_LT(l[i - 1], l[i]);
        }
    }
    // Case and accents are ignored: "ingé" reaches INGENIEUR.
    EXPECT_EQ(positionSuggestion(QStringLiteral("ingé")), l.indexOf(QStringLiteral("INGENIEUR")));
    EXPECT_EQ(positionSuggestion(QStringLiteral("chef ")), 0);  // an empty last word
    EXPECT_EQ(positionSuggestion(QStringLiteral("zzzz")), -1);
    // Only the last word is replaced. The term comes in lower case after "chef de", but stays in
    // capitals after "Chef" or when it is the only word.
    EXPECT_EQ(texteAvecTerme(QStringLiteral("chef de proj"), QStringLiteral("PROJET")), QStringLiteral("chef de projet"));
    EXPECT_EQ(texteAvecTerme(QStringLiteral("Chef proj"), QStringLiteral("PROJET")), QStringLiteral("Chef PROJET"));
    EXPECT_EQ(texteAvecTerme(QStringLiteral("proj"), QStringLiteral("PROJET")), QStringLiteral("PROJET"));
}

namespace {

// The filters through the list builder itself, on each engine.
class FiltresBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base class comes first because db is checked and used right after it.
        test::EngineTest::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown is still called, so it
        // must cope with a half-finished setup.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The program state is shared between tests, so it is cleared before the data folder is
        // set, and again in TearDown.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        liste.setBase([this] { return db; });
        liste.etat().TriCV = 1;
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // Adds a contact, then the CV pointing to it. The mobile number is stored only on the contact,
    // so finding a candidate by phone proves the subquery on Contacts works.
    void candidat(const QString& nom, const QString& prenom, const QString& fonction, const QString& mobile = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (Nom, Mobile) values (?, ?)"), {nom, mobile}));
        // Reads back the key of the contact just inserted, which assumes growing numbers and no
        // other writer.
        const qint64 c = db.scalar(QStringLiteral("select max(Num) from Contacts")).toLongLong();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, NumContact, Utilisateur, "
                                              "DateIntegration) values (?, ?, ?, 'Vivier', ?, 'Alice', ?)"),
                               {nom, prenom, fonction, c, QDateTime(QDate(2026, 3, 15), QTime(9, 0))}));
    }
    // Applies a filter, rebuilds the list and returns the surnames shown. Candidates are the nodes
    // whose key starts with "s". Only the first word of each text is kept, so test surnames must
    // not contain a space. Sorting makes the result independent of the list's own order.
    QStringList liste_(const QString& filtre)
    {
        liste.etat().Filtre = filtre;
        liste.InitListeCV();
        QStringList out;
        for (int i = 1; i <= arbre.count(); ++i)
            if (arbre.keyAt(i).startsWith(QLatin1Char('s')))
                out << arbre.text(arbre.keyAt(i)).section(QLatin1Char(' '), 0, 0);
        out.sort();
        return out;
    }

    // One hour after the DateIntegration given to each candidate, on the same day.
    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    MemoryTreeNodes arbre;
    // Declared after arbre because it is built on it: members are created in this order and
    // destroyed in reverse.
    ListeCandidats liste{arbre};
};

}

TEST_P(FiltresBase, SearchesFindTheirCandidates)
{
    candidat(QStringLiteral("LUNE"), QStringLiteral("Soleil"), QStringLiteral("Chargé d'études"), QStringLiteral("0611223344"));
    candidat(QStringLiteral("SOLEIL"), QStringLiteral("Lune"), QStringLiteral("Comptable"));
    candidat(QStringLiteral("D'ARC"), QStringLiteral("Jeanne"), QStringLiteral("Chef de projet"));
    candidat(QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("Ingénieur études"));

    // The two candidates carry the same words swapped between surname and first name, so both
    // pairings must work.
    EXPECT_EQ(liste_(filtreNom(QStringLiteral("Lune Soleil"), false)), (QStringList{"LUNE", "SOLEIL"}));
    EXPECT_EQ(liste_(filtreNom(QStringLiteral("d'arc"), false)), (QStringList{"D'ARC"}));
    EXPECT_EQ(liste_(filtreNom(QStringLiteral("0611223344"), false)), (QStringList{"LUNE"}));
    // Fast mode looks at the surname prefix only, so the number that found LUNE just above finds
    // nobody.
    EXPECT_EQ(liste_(filtreNom(QStringLiteral("0611223344"), true)), QStringList());
    EXPECT_EQ(liste_(filtreFonction(QStringLiteral("études"))), (QStringList{"LUNE", "MARTIN"}));
    EXPECT_EQ(liste_(filtreCVJour1(QStringLiteral("Alice"), QString(), db.isMySql(), Clock::today())),
              (QStringList{"D'ARC", "LUNE", "MARTIN", "SOLEIL"}));
    EXPECT_EQ(liste_(filtreCVJour1(QStringLiteral("O'Neil"), QString(), db.isMySql(), Clock::today())), QStringList());
    // The last five days: another user's view keeps only the CVs its owner clause lets through.
    EXPECT_EQ(liste_(filtreCVJour5(QStringLiteral("Bob"), QStringLiteral("Ventes"), false, db.isMySql(), Clock::today())),
              (QStringList{"D'ARC", "LUNE", "MARTIN", "SOLEIL"}));
    // Every row belongs to Alice, which is neither Bob, System, empty nor a name starting with
    // Ventes.
    EXPECT_EQ(liste_(filtreCVJour5(QStringLiteral("Bob"), QStringLiteral("Ventes"), true, db.isMySql(), Clock::today())),
              QStringList());
    // The age limit comes from the engine's own date, not from horloge, and candidat gives no
    // DateModification.
    EXPECT_EQ(liste_(filtreAnciens(180, db.isMySql())), QStringList());
    // Builds the consulted list by hand in the form noterCVConsulte leaves it, with a comma after
    // each number.
    const QString vus = db.scalar(QStringLiteral("select Num from CV where Nom = 'SOLEIL'")).toString() + QLatin1Char(',')
                        + db.scalar(QStringLiteral("select Num from CV where Nom = 'D''ARC'")).toString() + QLatin1Char(',');
    EXPECT_EQ(liste_(filtreDerniersCV(vus)), (QStringList{"D'ARC", "SOLEIL"}));
}

ORV_BOTH_ENGINES(FiltresBase);
