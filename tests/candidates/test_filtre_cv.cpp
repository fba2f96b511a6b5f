// The CV search without its window, on both engines: the criteria clause fragment by
// fragment, the run over the candidates (tests on the text, availability, counts and
// paging) and the hand-over to the candidate list.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/search/FiltreCV.h"
#include "candidates/list/GraphesCV.h"
#include "database/SqlDialect.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/LexiqueLists.h"
#include "database/ValeursSuivies.h"
#include "candidates/list/ListeCV.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QSet>

#include <map>

using namespace orv;

namespace {

// 15 December 2026: AgeMin 30 is then born before 16 December 1996.
const QDateTime Maintenant(QDate(2026, 12, 15), QTime(10, 0));

class FiltreCV : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        if (GetParam() == Engine::MySQL)
            for (const char* t : {"CV", "Evenements"})
                db.execute(QStringLiteral("ALTER TABLE `%1` AUTO_INCREMENT = 1").arg(QLatin1String(t)), {},
                           StatementForm::Native);
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        horloge = std::make_unique<FixedClock>(Maintenant);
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
    bool mysql() const { return GetParam() == Engine::MySQL; }

    struct Cv {
        QString nom{}, prenom = QStringLiteral("Jean"), contenu{}, dispo{}, cp = QStringLiteral("75011");
        int numSoc = 0;
    };
    int ajouter(const Cv& c)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, ContenuCV, Disponibilite, CP, NumSoc, "
                                              "NumContact, StatutCV) values (?, ?, ?, ?, ?, ?, 0, 'Brouillon')"),
                               {c.nom, c.prenom, c.contenu, c.dispo, c.cp, c.numSoc}))
            << db.lastError().description.toStdString();
        const int n = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
        // Its words, as every CV the program stores has them (in the test's transaction, if any).
        EXPECT_TRUE(MajLexiqueDansTransaction(db, c.contenu, n)) << db.lastError().description.toStdString();
        return n;
    }
    // Numbers of the page handed to the list (" where Num in (…) " or " and Num in (…) ").
    QList<int> numeros() const
    {
        QList<int> out;
        const qsizetype a = etat.Filtre.indexOf(QLatin1Char('(')), b = etat.Filtre.indexOf(QLatin1Char(')'));
        for (const QString& s : etat.Filtre.mid(a + 1, b - a - 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (s.trimmed() != QLatin1String("-1"))
                out << s.trimmed().toInt();
        return out;
    }
    // A search from page 1, as the window's button starts it.
    void premierePage()
    {
        etat.PageCourante = QStringLiteral("Page 1");
        RechercheCV::setDernier(QStringLiteral("-1"));
        RechercheCV::setValDepart(QStringLiteral("-1"));
        r.Soumettre();
    }
    // The next-page link, while it is active.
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

TEST_P(FiltreCV, ShortSearchesMakeTheWholeClause)
{
    struct Cas {
        const char *nom, *competences, *attendu;
        bool rapide = false;
    } cas[] = {
        {"  Dupont Jean ", "java",
         " and (CV.Nom like 'Dupont Jean*' or (CV.Nom = 'Dupont' and CV.Prenom = 'Jean')  or (CV.Nom = 'Jean' and "
         "CV.Prenom = 'Dupont'))"},
        {"O'Brien", "", " and (CV.Nom like 'O?Brien*' or CV.Prenom = 'O?Brien')"},
        {"Dupont Jean", "", " and CV.Nom like 'Dupont Jean*'", true},
        {"", "jean.d@exemple.fr", " and NumSoc in (select NumSoc from Contacts wHere Email = 'jean.d@exemple.fr')"},
        {"", "ja'n@exemple.fr", " and NumSoc in (select NumSoc from Contacts wHere Email = 'ja''n@exemple.fr')"},
    };
    for (const Cas& c : cas) {
        r.ReinitialiserValeurs(false);
        state().setSetting(QStringLiteral("ModeRapide"), c.rapide ? QStringLiteral("1") : QStringLiteral("0"));
        r.criteres.Nom = QString::fromUtf8(c.nom);
        r.criteres.Competences = QString::fromUtf8(c.competences);
        premierePage();
        EXPECT_EQ(etat.Filtre, QString::fromUtf8(c.attendu)) << c.nom << c.competences;
        EXPECT_FALSE(r.derniereErreur);
    }
    // The name box keeps its trimmed text, "?" for the apostrophe.
    r.ReinitialiserValeurs(false);
    r.criteres.Nom = QStringLiteral(" O'Brien ");
    premierePage();
    EXPECT_EQ(r.criteres.Nom, QStringLiteral("O?Brien"));
    // An at sign as second character is no address: the keyword phase takes the text.
    r.ReinitialiserValeurs(false);
    r.criteres.Competences = QStringLiteral("j@va");
    premierePage();
    EXPECT_FALSE(etat.Filtre.contains(QLatin1String("Contacts"))) << etat.Filtre.toStdString();
}

TEST_P(FiltreCV, CriteriaFragmentsAsWrittenAndAcceptedByTheEngine)
{
    struct Cas {
        std::function<void(CriteresCV&)> remplir;
        QString attendu;      // FiltreRecherche after the criteria
        QString niveaux = {}; // education-level text
    };
    const QString dateNaissance = mysql() ? QStringLiteral(" and DateNaissance > '1980-01-01'")
                                          : QStringLiteral(" and DateNaissance > #1980-01-01#");
    const QString ageMin = mysql() ? QStringLiteral(" and datenaissance < #12/16/1996#")
                                   : QStringLiteral(" and datenaissance < #1996-12-16#");
    // "25 ans" is 25 on both engines: not yet 26.
    const QString ageMax25 = mysql() ? QStringLiteral(" and datenaissance >= #12/16/2000#")
                                     : QStringLiteral(" and datenaissance >= #2000-12-16#");
    const QString inactif = QStringLiteral(
                                "( cv.NumSoc in (select E.NumSoc from Evenements E where E.Num in (select EE.Num from "
                                "Evenements EE where EE.NumSoc = E.NumSoc and EE.DateEvenement = (select "
                                "Max(DateEvenement) from Evenements where Evenements.NumSoc = EE.NumSoc) and "
                                "E.DateEvenement <= #")
                            + (mysql() ? QStringLiteral("06/15/2025") : QStringLiteral("2025-06-15"))
                            + QStringLiteral("#)) )");
    const Cas cas[] = {
        {[](CriteresCV& c) {
             c.Departements = QStringLiteral("75,92");
             c.Strict = false;
         },
         QStringLiteral(" and (cp='' or left(cp,2) in ('75','92'))")},
        {[](CriteresCV& c) { c.Departements = QStringLiteral("03,15"); }, QStringLiteral(" and left(cp,2) in ('03','15')")},
        {[](CriteresCV& c) {
             c.ListeSecteurs = {QStringLiteral("Banque"), QStringLiteral("Industrie d'art"), QStringLiteral("Santé")};
             c.SecteursChoisis = {false, true, true};
         },
         QStringLiteral(" and Secteur1 in ('Industrie d''art','Santé')")},
        {[](CriteresCV& c) {
             c.ListeStatuts = {QStringLiteral("Brouillon"), QStringLiteral("Validé")};
             c.StatutsChoisis = {true, true};
         },
         QStringLiteral(" and statutCV in ('Brouillon','Validé')")},
        {[](CriteresCV& c) { c.Juridique[0] = c.Juridique[1] = c.Juridique[2] = false; },
         QStringLiteral(" and (StatutJuridique <> 'Salarié' and StatutJuridique <> '') "
                        " and StatutJuridique <> 'Indépendant'  and StatutJuridique <> 'Stagiaire' ")},
        {[](CriteresCV& c) {
             c.Pays = QStringLiteral("CH");
             c.CP = QStringLiteral("12");
         },
         QStringLiteral(" and CPays = 'CH' and CP like '12*'")},
        {[](CriteresCV& c) {
             c.CP = QStringLiteral("75");
             c.Strict = false;
         },
         QStringLiteral(" and (CP like '75*' or CP = '')")},
        {[](CriteresCV& c) {
             c.NbExpMin = QStringLiteral("3");
             c.NbExpMax = QStringLiteral("1 0 ans");
         },
         QStringLiteral(" and NbExp >= 3 and NbExp <= 10")},
        {[](CriteresCV& c) {
             c.AvecDispo = true;
             c.DateDisponibilite = QStringLiteral("15/02/2027");
         },
         QStringLiteral(" and disponibilite <> '' ")},
        {[](CriteresCV& c) { c.Categorie = QStringLiteral("Retenus"); },
         QStringLiteral(" and Num in (select NumCV from CVAO wheRe Categorie = 'Retenus') ")},
        {[](CriteresCV& c) {
             c.Categorie = QStringLiteral("Retenus");
             c.Societe = QStringLiteral("L'Oréal");
             c.EstNestPas = 1;
         },
         QStringLiteral(" and Num not in (select NumCV from CVAO wheRe Categorie = 'Retenus' and NumAO in (select Num "
                        "from AO wheRe NumSoc = (select Num from Societes wheRe RaisonSociale = 'L''Oréal'))) ")},
        {[](CriteresCV& c) { c.Societe = QStringLiteral("Acme"); },
         QStringLiteral(" and Num in (select NumCV from CVAO wheRe NumAO in (select Num from AO wheRe NumSoc = (select "
                        "Num from Societes wheRe RaisonSociale = 'Acme'))) ")},
        // Advanced conditions: number, text, date and two joined by OU.
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("NbExp");
             c.Condition = QStringLiteral(">=");
             c.Valeur = QStringLiteral("3");
         },
         QStringLiteral(" and NbExp >= 3")},
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("Nom");
             c.Condition = QStringLiteral("Like");
             c.Valeur = QStringLiteral("d'up");
         },
         QStringLiteral(" and Nom Like '*d?up*' ")},
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("DateNaissance");
             c.Condition = QStringLiteral(">");
             c.Valeur = QStringLiteral("01/01/1980");
         },
         dateNaissance},
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("NbExp");
             c.Condition = QStringLiteral(">=");
             c.Valeur = QStringLiteral("3");
             c.Champ2 = QStringLiteral("Nom");
             c.Condition2 = QStringLiteral("Not like");
             c.Valeur2 = QStringLiteral("dup");
         },
         QStringLiteral(" and (NbExp >= 3 or Nom Not like '*dup*' )")},
        // Each column's value goes by the column's kind: numbers bare, the sectors' shares as
        // texts, a long text quoted.
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("Pretentions");
             c.Condition = QStringLiteral("<");
             c.Valeur = QStringLiteral("45 000");
             c.Champ2 = QStringLiteral("Pourcent1");
             c.Condition2 = QStringLiteral("=");
             c.Valeur2 = QStringLiteral("50");
             c.CondAvancee = 0;
         },
         QStringLiteral(" and (Pretentions < 45000 and Pourcent1 = '50' )")},
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("NiveauBac");
             c.Condition = QStringLiteral(">");
             c.Valeur = QStringLiteral("2");
             c.Champ2 = QStringLiteral("ContenuCV");
             c.Condition2 = QStringLiteral("Like");
             c.Valeur2 = QStringLiteral("java");
             c.CondAvancee = 1;
         },
         QStringLiteral(" and (NiveauBac > 2 or ContenuCV Like '*java*' )")},
        // A column or an operator not in the lists gives nothing.
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("Num) or (1=1");
             c.Condition = QStringLiteral("=");
             c.Valeur = QStringLiteral("1");
         },
         QString()},
        {[](CriteresCV& c) {
             c.Champ = QStringLiteral("Nom");
             c.Condition = QStringLiteral("<> '' or ");
             c.Valeur = QStringLiteral("x");
         },
         QString()},
        // Age bounds, custom fields, inactivity.
        {[](CriteresCV& c) { c.AgeMin = QStringLiteral("30"); }, ageMin},
        {[](CriteresCV& c) { c.AgeMax = QStringLiteral("25 ans"); }, ageMax25},
        {[](CriteresCV& c) {
             c.NbExpMin = QStringLiteral("2");
             const QStringList l = libellesLibres();
             c.Text2[0] = l[1];
             c.Text3[0] = QStringLiteral("Contient");
             c.Text4[0] = QStringLiteral("B");
             majLigneLibre(c, 0);
             c.Text2[1] = l[3];
             c.Text3[1] = QStringLiteral("Ne Contient Pas");
             c.Text4[1] = QStringLiteral("l'an");
             majLigneLibre(c, 1);
             c.Boo[0] = false;
             c.BooA[0] = true;
         },
         QStringLiteral(" and NbExp >= 2 and (Free2 Like '*B*' or Free4 Not Like '*l''an*')")},
        {[](CriteresCV& c) {
             c.Text2[0] = libellesLibres()[0];
             c.Text3[0] = QStringLiteral("Contient");
             c.Text4[0] = QStringLiteral("x");
         },
         QStringLiteral("(Free1 Like '*x*')")},
        {[](CriteresCV& c) { c.CVinact = QStringLiteral("15/06/2025"); }, inactif},
        {[](CriteresCV& c) {
             c.NiveauEtude[1] = true;
             c.NiveauEtude[3] = true;
         },
         QString(), QStringLiteral(" and (NiveauBac = 0 or NiveauBac = 3)")},
    };
    state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis|Langue|Mobilité|Véhicule"));
    int i = 0;
    for (const Cas& c : cas) {
        r.ReinitialiserValeurs(false);
        c.remplir(r.criteres);
        premierePage();
        EXPECT_EQ(r.FiltreRecherche.startsWith(QLatin1String(" where Num in (")), true) << "case " << i;
        // The criteria clause is the phase-one filter without the levels.
        EXPECT_EQ(r.FiltrePhase1, (c.attendu + c.niveaux).trimmed()) << "case " << i;
        EXPECT_EQ(r.Niveaux, c.niveaux) << "case " << i;
        EXPECT_FALSE(r.derniereErreur) << "case " << i << ": the engine refused the page query";
        ++i;
    }
}

// An age range holds both its bounds in years completed on the day, on both engines, and the
// age bars of the selection charts count by the same years: birthdays today, tomorrow and
// yesterday at each bound, and 29 February in years with and without it.
TEST_P(FiltreCV, AnAgeRangeHoldsItsBoundsInYearsCompletedToday)
{
    struct Ne {
        QDate naissance;
        int age;  // on the day, as a person counts it
    };
    const struct Jour {
        QDate jour;
        std::vector<Ne> nes;
    } jours[] = {
        {QDate(2026, 12, 15),
         {{QDate(1986, 12, 15), 40}, {QDate(1986, 12, 16), 39}, {QDate(1986, 12, 14), 40},
          {QDate(1985, 12, 16), 40}, {QDate(1985, 12, 15), 41}, {QDate(1996, 12, 15), 30},
          {QDate(1996, 12, 16), 29}, {QDate(1996, 12, 14), 30}, {QDate(1996, 2, 29), 30},
          {QDate(1992, 2, 29), 34}}},
        // Born on 29 February: a year older on 1 March of a year without that day.
        {QDate(2027, 2, 28),
         {{QDate(1996, 2, 29), 30}, {QDate(1996, 2, 28), 31}, {QDate(1996, 3, 1), 30},
          {QDate(1986, 2, 28), 41}, {QDate(1986, 3, 1), 40}, {QDate(1997, 2, 28), 30},
          {QDate(1997, 3, 1), 29}}},
        {QDate(2027, 3, 1),
         {{QDate(1996, 2, 29), 31}, {QDate(1997, 3, 1), 30}, {QDate(1997, 3, 2), 29},
          {QDate(1986, 3, 1), 41}, {QDate(1986, 3, 2), 40}}},
        {QDate(2028, 2, 29),
         {{QDate(1988, 2, 29), 40}, {QDate(1987, 2, 28), 41}, {QDate(1987, 3, 1), 40},
          {QDate(1998, 2, 28), 30}, {QDate(1998, 3, 1), 29}, {QDate(1996, 2, 29), 32}}},
    };
    const struct Bornes {
        const char *min, *max;
    } bornes[] = {{"30", "40"}, {"40", "40"}, {"30", ""}, {"", "40"}, {"30 ans", "30 ans"}, {"41", "40"}};
    GraphesCV graphes;
    graphes.setBase([this] { return db; });
    for (const Jour& j : jours) {
        SCOPED_TRACE(j.jour.toString(Qt::ISODate).toStdString());
        FixedClock jour(QDateTime(j.jour, QTime(9, 0)));
        ASSERT_TRUE(db.execute(QStringLiteral("delete from CV")));
        std::map<int, int> ageDe;
        for (const Ne& n : j.nes) {
            const int num = ajouter({QStringLiteral("N") + n.naissance.toString(Qt::ISODate), {}, QStringLiteral("texte")});
            const QDateTime d(n.naissance, QTime(0, 0));
            ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateNaissance = ? where Num = ?"),
                                   {mysql() ? QVariant(d) : QVariant(sqliteDateTimeText(d)), num}));
            ageDe[num] = n.age;
        }
        for (const Bornes& b : bornes) {
            SCOPED_TRACE(std::string(b.min) + " à " + b.max);
            r.ReinitialiserValeurs(false);
            r.criteres.AgeMin = QString::fromUtf8(b.min);
            r.criteres.AgeMax = QString::fromUtf8(b.max);
            const int mini = QString::fromUtf8(b.min).isEmpty() ? 0 : QString::fromUtf8(b.min).left(2).toInt();
            const int maxi = QString::fromUtf8(b.max).isEmpty() ? 999 : QString::fromUtf8(b.max).left(2).toInt();
            QList<int> attendus;
            for (const auto& [num, age] : ageDe)
                if (age >= mini && age <= maxi)
                    attendus << num;
            premierePage();
            EXPECT_FALSE(r.derniereErreur);
            EXPECT_EQ(numeros(), attendus);
            EXPECT_EQ(etat.NbContacts, QString::number(attendus.size()) + QStringLiteral(" CV env."));
        }
        // The bars of 30 to 34 and of 40 to 44 years.
        graphes.Reinitialiser(false);
        graphes.CalculerGraphes();
        for (const int bar : {3, 5}) {
            int compte = 0;
            for (const auto& [num, age] : ageDe)
                compte += age >= 5 * (bar + 3) && age < 5 * (bar + 4);
            EXPECT_EQ(graphes.ages[bar], compte) << graphes.LibAge[bar].toStdString();
        }
    }
}

TEST_P(FiltreCV, FollowUpEventsSelectTheCandidatesCompanies)
{
    auto evenement = [&](int numSoc, const char* detail, const char* utilisateur, QDateTime quand,
                         QDateTime creation = {}) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                               {numSoc, quand, creation.isValid() ? creation : quand, QString::fromUtf8(utilisateur),
                                QString::fromUtf8(detail)}))
            << db.lastError().description.toStdString();
    };
    const QDateTime finDecembre(QDate(2025, 12, 31), QTime(18, 0));
    evenement(5, "Rendez-vous avec le candidat", "Marie", finDecembre, finDecembre.addDays(-3));
    evenement(7, "Entretien prévu", "Marie", finDecembre.addDays(-10), finDecembre.addDays(-12));
    evenement(8, "Rendez-vous noté le jour même", "Marie", finDecembre);  // not planned ahead
    evenement(9, "Rendez-vous", "Paul", finDecembre.addDays(-1), finDecembre.addDays(-5));
    evenement(6, "Rendez-vous", "Marie", finDecembre.addDays(1), finDecembre.addDays(-5));  // after the end date

    r.criteres.Evenement = QStringLiteral("Rendez-vous");
    r.criteres.Utilisateur = QStringLiteral("Marie");
    r.criteres.DateFin = QStringLiteral("31/12/2025");
    premierePage();
    QStringList soc = r.FiltrePhase1.mid(QStringLiteral("and NumSoc in (").size()).chopped(1).split(QLatin1Char(','));
    soc.sort();
    EXPECT_TRUE(r.FiltrePhase1.startsWith(QLatin1String("and NumSoc in ("))) << r.FiltrePhase1.toStdString();
    EXPECT_EQ(soc, (QStringList{"5", "7"}));
    EXPECT_EQ(r.NbCorrespondances >= 0, true);

    // "ne contient pas" with no matching event adds nothing; "contient" gives no CV.
    r.ReinitialiserValeurs(false);
    r.criteres.Evenement = QStringLiteral("Affectation");
    premierePage();
    EXPECT_EQ(r.FiltrePhase1, QStringLiteral("and NumSoc = -1"));
    r.criteres.Contient = 1;
    premierePage();
    EXPECT_EQ(r.FiltrePhase1, QString());
    EXPECT_FALSE(r.derniereErreur);
}

TEST_P(FiltreCV, RunTestsTheTextAndCountsTheWholeMatch)
{
    const int a = ajouter({QStringLiteral("A"), {}, QStringLiteral("Comptable confirmé, paie et fiscalité")});
    const int b = ajouter({QStringLiteral("B"), {}, QStringLiteral("Développeur Java, chef de projet")});
    const int c = ajouter({QStringLiteral("C"), {}, QStringLiteral("Comptable junior, Java")});
    const int d = ajouter({QStringLiteral("D"), {}, QString()});

    // OU in any case: every row is tested with the expression.
    r.criteres.Competences = QStringLiteral("paie or java");
    premierePage();
    EXPECT_EQ(numeros(), (QList<int>{a, b, c}));
    EXPECT_EQ(r.ExpressionOU, QStringLiteral("PAIE OU JAVA"));
    EXPECT_EQ(etat.NbContacts, QStringLiteral("3 CV env."));
    EXPECT_EQ(etat.NbContactsFiltre, QStringLiteral("1 page"));
    EXPECT_EQ(etat.CouleurPageSuivante, couleurRGB(128, 128, 128));

    // An excluded word and an excluded phrase, whatever their case.
    r.criteres.Competences = QStringLiteral("comptable ou java -Paie");
    premierePage();
    EXPECT_EQ(numeros(), (QList<int>{b, c}));
    EXPECT_EQ(r.Exclusions, QStringLiteral("PAIE"));
    r.criteres.Competences = QStringLiteral("comptable ou java -\"chef de projet\"");
    premierePage();
    EXPECT_EQ(numeros(), (QList<int>{a, c}));
    EXPECT_EQ(r.Exclusions, QStringLiteral("\"CHEF DE PROJET\""));

    // With results on one page the count ends " CV" and the pages label reads "Pages".
    r.criteres.PageUnique = true;
    r.criteres.Competences = QStringLiteral("java ou paie");
    premierePage();
    EXPECT_EQ(etat.NbContacts, QStringLiteral("3 CV"));
    EXPECT_EQ(etat.NbContactsFiltre, QStringLiteral("Pages"));
    EXPECT_EQ(etat.CouleurPageSuivante, couleurRGB(128, 128, 128));
    r.criteres.PageUnique = false;

    // A first page whose rows all fail: count 0, "1 page", an empty list.
    r.criteres.Competences = QStringLiteral("plombier ou couvreur");
    premierePage();
    EXPECT_EQ(numeros(), QList<int>{});
    EXPECT_EQ(etat.Filtre, QStringLiteral(" where Num in (-1) "));
    EXPECT_EQ(etat.NbContacts, QStringLiteral("0 CV env."));
    EXPECT_EQ(etat.NbContactsFiltre, QStringLiteral("1 page"));
    Q_UNUSED(d);
}

// The keyword lists asked ahead, with the statement of the step the magnifier runs first, give
// the search the very CVs, in the same order, that reading them in the search gives: plain words,
// an expression, an excluded word, a word that is also a name, a phrase, with the same count; and
// a change another workstation makes to the index between the two is in the result. On a server
// the lists come with that statement and the search reads none of its own.
TEST_P(FiltreCV, ListsAskedAheadFindWhatTheSearchFinds)
{
    const int a = ajouter({QStringLiteral("MARTIN"), {}, QStringLiteral("Comptable confirmé, paie et fiscalité")});
    const int b = ajouter({QStringLiteral("DURAND"), {}, QStringLiteral("Développeur Java, chef de projet, Martin et associés")});
    const int c = ajouter({QStringLiteral("PETIT"), {}, QStringLiteral("Comptable junior, Java")});
    // The look at the other workstations of the user's action, which reads the journal's end.
    const auto regarder = [&] {
        for (const ValeurSuivie& v : valeursSuivies())
            v.lue(db.scalar(QStringLiteral("select ") + v.expression(mysql()), {}, StatementForm::Native).toString());
    };
    // A session that has read the base's index, but not these words; then the step's statement.
    const auto demander = [&](const QString& texte) {
        forgetLexiqueLists();
        r.criteres.Competences = QStringLiteral("fiscalité");
        premierePage();
        regarder();
        r.preparerMotsCles(texte);
        const qint64 avant = lexiqueListReads();
        EXPECT_TRUE(db.scalar(QStringLiteral("select count(*) from CV")).isValid());
        return avant;
    };
    const struct {
        const char* texte;
        QList<int> attendu;
        bool seulesListes;  // every list the search reads was asked ahead
    } cas[] = {
        {"comptable java", {c}, true},
        {"comptable -paie", {c}, true},
        {"martin", {a, b}, true},
        {"paie ou java", {a, b, c}, false},
        {"\"chef de projet\" java", {b}, true},
    };
    for (const auto& k : cas) {
        const QString texte = QString::fromUtf8(k.texte);
        forgetLexiqueLists();
        r.criteres.Competences = texte;
        premierePage();
        ASSERT_EQ(numeros(), k.attendu) << k.texte << " read in the search";
        const QString compte = etat.NbContacts;
        const qint64 avant = demander(texte);
        const qint64 portees = lexiqueListReads() - avant;
        r.criteres.Competences = texte;
        premierePage();
        EXPECT_EQ(numeros(), k.attendu) << k.texte;
        EXPECT_EQ(etat.NbContacts, compte) << k.texte;
        if (mysql()) {
            EXPECT_EQ(portees, 1) << k.texte << ": no lists came with the statement";
            if (k.seulesListes)
                EXPECT_EQ(lexiqueListReads() - avant, 1) << k.texte << ": the search read lists of its own";
        } else {
            EXPECT_EQ(portees, 0) << k.texte;
        }
    }

    // Another workstation indexes a CV between the lists asked and the search; the look of the
    // search's action sees its journal row.
    const qint64 avant = demander(QStringLiteral("comptable java"));
    Database autre = mysql() ? Database::mysql(test::mysqlTarget(pooled->name())) : Database::sqlite(SqliteTarget{sqlitePath});
    ASSERT_TRUE(autre.open());
    ASSERT_TRUE(autre.execute(QStringLiteral("insert into CV (Nom, Prenom, ContenuCV, CP, NumSoc, NumContact, StatutCV) "
                                             "values ('ROUX', 'Ana', 'Comptable, Java', '75011', 0, 0, 'Brouillon')")));
    const int d = autre.scalar(QStringLiteral("select max(Num) from CV")).toInt();
    ASSERT_TRUE(MajLexique(autre, QStringLiteral("Comptable, Java"), d));
    autre.close();
    regarder();
    r.criteres.Competences = QStringLiteral("comptable java");
    premierePage();
    EXPECT_EQ(numeros(), (QList<int>{c, d}));
    if (mysql())
        EXPECT_EQ(lexiqueListReads() - avant, 1);
}

TEST_P(FiltreCV, AvailabilityAgainstTheWantedDate)
{
    // Wanted 60 days ahead.
    struct Cas {
        QString dispo;
        bool garde;
    } cas[] = {
        {QStringLiteral("Sous 3 mois"), false},  {QStringLiteral("Sous 2 mois"), false},
        {QStringLiteral("Sous un mois"), true},  {QStringLiteral("Sous une semaine"), true},
        {QStringLiteral("Non"), false},          {QStringLiteral("Immédiate"), true},
        {QStringLiteral("Disponible"), true},    {QStringLiteral("15/01/2027"), true},
        {QStringLiteral("15/03/2027"), false},   {QStringLiteral("01/05/2026"), false},  // more than 180 days ago
        {QStringLiteral("Non disponible"), false}, {QStringLiteral("en poste"), true},
    };
    QList<int> gardes;
    for (const Cas& c : cas) {
        const int n = ajouter({QStringLiteral("X"), {}, QStringLiteral("texte"), c.dispo});
        if (c.garde)
            gardes << n;
    }
    ajouter({QStringLiteral("Sans"), {}, QStringLiteral("texte"), QString()});  // left out by the SQL side
    r.criteres.AvecDispo = true;
    r.criteres.DateDisponibilite = Maintenant.date().addDays(60).toString(QStringLiteral("dd/MM/yyyy"));
    premierePage();
    EXPECT_EQ(numeros(), gardes);
    EXPECT_FALSE(r.derniereErreur);

    // A wanted date that is no date: the search fails and hands an empty list, never the
    // partial clause.
    r.criteres.DateDisponibilite = QStringLiteral("bientôt");
    premierePage();
    EXPECT_TRUE(r.derniereErreur);
    EXPECT_EQ(etat.Filtre, QStringLiteral(" where Num in (-1) "));
}

TEST_P(FiltreCV, PagesWalkEveryCandidateOnceAndCountTheWholeBase)
{
    db.beginTransaction();
    QList<int> tous;
    for (int i = 0; i < 700; ++i)
        tous << ajouter({QStringLiteral("N") + QString::number(i), {}, (i % 2) ? QStringLiteral("java") : QStringLiteral("cobol")});
    db.commit();
    etat.NbTotalCV = QStringLiteral("700");

    // No criterion: the whole base counted, not only the first window of 300.
    premierePage();
    EXPECT_EQ(etat.NbContacts, QStringLiteral("700 CV env."));
    EXPECT_EQ(etat.NbContactsFiltre, QStringLiteral("15 pages"));
    QList<int> vus = numeros();
    int pages = 1;
    while (pageSuivante() && pages < 40) {
        vus += numeros();
        ++pages;
    }
    EXPECT_EQ(vus, tous);

    QList<int> impairs;
    for (int i = 1; i < tous.size(); i += 2)
        impairs << tous[i];
    // An OU expression's CVs come from the index: counted as they are. A phrase is tested on the
    // text, which scales the SQL count by the pass rate of the rows read.
    for (const auto& [mots, compte] : {std::pair{"java ou fortran", "350 CV"}, std::pair{"\"java\"", "350 CV env."}}) {
        SCOPED_TRACE(mots);
        r.criteres.Competences = QString::fromUtf8(mots);
        premierePage();
        EXPECT_EQ(etat.NbContacts, QString::fromUtf8(compte));
        vus = numeros();
        pages = 1;
        while (pageSuivante() && pages < 40) {
            vus += numeros();
            ++pages;
        }
        EXPECT_EQ(vus, impairs);
    }
}

ORV_BOTH_ENGINES(FiltreCV);

TEST(LibellesLibresCV, FrenchAndDistinctUntilTheSettingsNameThem)
{
    state().reset();
    const QStringList neufs = libellesLibres();
    EXPECT_EQ(neufs, (QStringList{QStringLiteral("Personnalisable 1"), QStringLiteral("Personnalisable 2"),
                                  QStringLiteral("Personnalisable 3"), QStringLiteral("Personnalisable 4")}));
    // A single part is no list of captions; two name the first two fields.
    state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis"));
    EXPECT_EQ(libellesLibres(), neufs);
    state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis|Langue"));
    EXPECT_EQ(libellesLibres(), (QStringList{QStringLiteral("Permis"), QStringLiteral("Langue"),
                                             QStringLiteral("Personnalisable 3"), QStringLiteral("Personnalisable 4")}));
    // A caption emptied in the settings window leaves the field its number, not a blank.
    state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis| |Véhicule|"));
    EXPECT_EQ(libellesLibres(), (QStringList{QStringLiteral("Permis"), QStringLiteral("Personnalisable 2"),
                                             QStringLiteral("Véhicule"), QStringLiteral("Personnalisable 4")}));
    // So does the caption the settings window offers for a field nobody named, saved beside one.
    state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis|Personnalisable|Personnalisable|Personnalisable"));
    EXPECT_EQ(libellesLibres(), (QStringList{QStringLiteral("Permis"), QStringLiteral("Personnalisable 2"),
                                             QStringLiteral("Personnalisable 3"), QStringLiteral("Personnalisable 4")}));
    state().reset();
}
