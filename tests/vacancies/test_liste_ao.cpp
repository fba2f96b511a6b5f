// The vacancy tree built without its window, on both engines and a fixed clock: the three
// groupings, node looks and deadline colours, the mission menu, search scores and roots, the
// date filters, the owner condition and the owners sub-menu, the reset.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/ListeAO.h"

#include <QDir>

using namespace orv;
using namespace orv::liste_ao;

namespace {

// Slots are separated by "|", and each holds a group name, a ";" and then the name of a mail
// template, which may be empty: "Rejetés;Cand - Rejet" is the group "Rejetés" with the template
// "Cand - Rejet". The unnamed slots at the end, the last one closed by a line break, must not turn
// into groups.
const QString kGroupesDefaut = QString::fromUtf8(
    "Pressentis;|Rejetés;Cand - Rejet|Retenus;|Mise en réserve;Cand - Mise en réserve|Convoqués;"
    "Cand - Convocation|CV Présentés;Prospect - Proposition de CV|Candidats Présentés;|Candidats "
    "Placés;|;|;|;|;|;|;\r\n");

// Rights text with every right held except those listed.
QString droitsSauf(std::initializer_list<int> refuses)
{
    // A right's number is its position in the text, from 0 to 20, so droitsSauf({17}) puts "0" in
    // the eighteenth place and "1" elsewhere. An empty list gives every right; a number outside
    // that range changes nothing.
    QStringList d;
    for (int i = 0; i < 21; ++i)
        d << (std::find(refuses.begin(), refuses.end(), i) != refuses.end() ? QStringLiteral("0") : QStringLiteral("1"));
    return d.join(QLatin1Char(';'));
}

// Parses the default setting first, then a table of small settings that each isolate one rule for
// the name, image, colour or weight of a group. No database is needed, since groupesSelection
// works on the text it is given.
TEST(GroupesSelection, ItemsOfTheSetting)
{
    const QList<GroupeSelection> g = liste_ao::groupesSelection(kGroupesDefaut);
    QStringList noms;
    for (const GroupeSelection& x : g)
        noms << x.nom;
    // Eight names come back in the order of the setting, and the unnamed slots after "Candidats
    // Placés" give nothing.
    EXPECT_EQ(noms, (QStringList{QStringLiteral("Pressentis"), QString::fromUtf8("Rejetés"), QStringLiteral("Retenus"),
                                 QString::fromUtf8("Mise en réserve"), QString::fromUtf8("Convoqués"),
                                 QString::fromUtf8("CV Présentés"), QString::fromUtf8("Candidats Présentés"),
                                 QString::fromUtf8("Candidats Placés")}));
    // "Candidats Placés" takes the placement look from the word in its name, while "Pressentis"
    // matches no rule and stays black.
    EXPECT_EQ(g.last().image, ImagePlacement);
    EXPECT_EQ(g.last().couleur, CouleurPlacement);
    EXPECT_EQ(g.first().couleur, CouleurNoir);

    // Each setting has one slot to show followed by a last slot that is dropped, so one group is
    // expected per case. The setting is printed on failure to tell which case broke.
    const struct {
        const char* liste;
        const char* nom;
        int image;
        int couleur;
        bool gras;
    } cas[] = {
        // The last slot is never shown, whatever it holds.
        {"A;|Dernier;", "A", ImageGroupe, CouleurNoir, false},
        // An item without ";" is named by its whole text; line breaks become blanks.
        {"Sans modele|x", "Sans modele", ImageGroupe, CouleurNoir, false},
        {"Deux\r\nlignes;m|x", "Deux lignes", ImageGroupe, CouleurNoir, false},
        {"Embauchés;|x", "Embauchés", ImagePlacement, CouleurPlacement, false},
        // The test reads the mail template too.
        {"Fin;Mail Placés|x", "Fin", ImagePlacement, CouleurPlacement, false},
        {"placés;|x", "placés", ImageGroupe, CouleurNoir, false},
        {"Rdv client;|x", "Rdv client", ImageGroupe, CouleurEntretienClient, true},
        // The client-interview rule wins over the placement rule.
        {"Placés;Entretien client|x", "Placés", ImageGroupe, CouleurEntretienClient, true},
    };
    for (const auto& c : cas) {
        const QList<GroupeSelection> r = liste_ao::groupesSelection(QString::fromUtf8(c.liste));
        // The assertion protects the r[0] reads below: with an empty result they would go out of
        // bounds. It ends the whole test, so later cases are not tried after such a failure.
        ASSERT_EQ(r.size(), 1) << c.liste;
        EXPECT_EQ(r[0].nom, QString::fromUtf8(c.nom)) << c.liste;
        EXPECT_EQ(r[0].image, c.image) << c.liste;
        EXPECT_EQ(r[0].couleur, c.couleur) << c.liste;
        EXPECT_EQ(r[0].gras, c.gras) << c.liste;
    }
    // Of the four slots ";", ";", "" and "x", the first three have no name and "x" is in the last
    // place, so nothing is left to show.
    EXPECT_TRUE(liste_ao::groupesSelection(QStringLiteral(";|;||x")).isEmpty());
    EXPECT_TRUE(liste_ao::groupesSelection(QString()).isEmpty());
}

// Checks the SQL text built from the ticked owners, then the caption of the "all" entry, which is
// worked out from the same ticks. The state is filled by hand, so no database is opened.
TEST(ClauseUtilisateursAO, OwnerConditions)
{
    MemoryTreeNodes arbre;
    ListeAO liste(arbre);
    // A reference to the live state: ticks changed through it are seen by the next call on liste,
    // without any setter.
    EtatListeAO& e = liste.etat();
    e.MenuAOUtilisateur = {{TousSansResp, true}, {QStringLiteral("Anne"), false}, {QStringLiteral("O'Neil"), true}};
    // One tick on TousSansResp gives two conditions, for the owner "Tous" and for the empty owner.
    // Anne is not ticked and is left out, and the quote in O'Neil is doubled so that it does not
    // end the SQL string.
    EXPECT_EQ(liste.ClauseUtilisateursAO(),
              QStringLiteral(" and (Utilisateur = 'Tous' or Utilisateur = '' or Utilisateur = 'O''Neil') "));
    for (auto& p : e.MenuAOUtilisateur)
        p.coche = false;
    // With no tick at all the clause still holds a condition. An empty clause would lift the owner
    // filter and list everybody's vacancies, the opposite of what an unticked menu means.
    EXPECT_EQ(liste.ClauseUtilisateursAO(), QStringLiteral(" and (Utilisateur = '1') "));
    e.MenuAOUtilisateur[1].coche = true;
    EXPECT_EQ(liste.ClauseUtilisateursAO(), QStringLiteral(" and (Utilisateur = 'Anne') "));

    // ActualiserMenuAOTous derives the "all" entry from the owners' ticks. Here one of three is
    // ticked, so the entry is off and its caption offers to tick all; once the three are ticked
    // both flip.
    liste.ActualiserMenuAOTous();
    EXPECT_FALSE(e.MenuAOTous);
    EXPECT_EQ(e.MenuAOTousLibelle, QStringLiteral("Tout cocher"));
    for (auto& p : e.MenuAOUtilisateur)
        p.coche = true;
    liste.ActualiserMenuAOTous();
    EXPECT_TRUE(e.MenuAOTous);
    EXPECT_EQ(e.MenuAOTousLibelle, QString::fromUtf8("Tout décocher"));
}

// Fixture run once per engine. A test inserts companies and vacancies through societe() and
// poste(), builds the tree with construire() or a menu click, then reads the nodes from arbre, the
// captions and menus from liste.etat(), and any message shown from messages.
class Postes : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because db is used further down. A skipped test leaves
        // SetUp here, before any of the shared state below is changed.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The reset has to come before the assignments that follow, or it would wipe the folder,
        // user, rights and settings they put in place.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        // Right 17 limits the owners seen to those of the user's service. It is withheld by
        // default so that the tests see all owners; the last test grants it.
        state().Droits = droitsSauf({17});
        state().setSetting(QStringLiteral("ListeGroupes"), kGroupesDefaut);
        // The shared database and the list's own source are both set to the engine under test, so
        // code that goes through either one reads the same rows.
        BaseCommune() = db;
        liste.setBase([this] { return db; });
        // Messages are collected instead of shown, and 1 is returned as the answer, so no box can
        // block the run. The handler captures this, which is why TearDown has to put the former
        // one back before the fixture is destroyed.
        ancien_ = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return 1;
        });
    }
    void TearDown() override
    {
        setMessageHandler(ancien_);
        // The shared handle is emptied before the base fixture tears down, so the next test does
        // not start on this test's database.
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }

    // Inserts a company and returns its number, taken as the highest one in the table. This holds
    // while generated numbers grow and nothing else inserts between the two statements. A failed
    // insert is reported but does not stop the test, and the number returned is then not that of
    // the new company.
    qint64 societe(const QString& nom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"), {nom}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    }
    // Filled by position in the tests, so the order of the members matters. By default a vacancy
    // is open, belongs to Anne and has no deadline; passing QVariant() stores a Null, which is not
    // the same as an empty text for the owner.
    struct Poste {
        qint64 soc = 0;
        QString ref;
        QVariant fonction;
        QVariant etat = QStringLiteral("Ouvert");
        QVariant utilisateur = QStringLiteral("Anne");
        QVariant limite = QVariant();
        QDateTime creation{};
        QString texte{};
        QString lieu{};
    };
    // Inserts a vacancy and returns its number in the same way as societe(). Without a valid
    // creation date it counts as created one day before the fixed clock, on 14 June 2026 at 10:00,
    // which keeps it inside the recent windows.
    qint64 poste(const Poste& p)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction, EtatAO, Utilisateur, "
                                              "DateLimite, DateCreation, TexteOriginal, Lieu) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {p.soc, p.ref, p.fonction, p.etat, p.utilisateur, p.limite,
                                p.creation.isValid() ? QVariant(p.creation) : QVariant(maintenant.addDays(-1)), p.texte,
                                p.lieu}))
            << db.lastError().description.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from AO")).toLongLong();
    }
    static QString s(qint64 n) { return clePoste(n); }
    // Lists the direct children of a node in tree order, so tests can check both content and
    // sorting. Node positions start at 1, hence the loop bounds; grandchildren such as the
    // selection groups are not included.
    QStringList enfants(const QString& cle) const
    {
        QStringList out;
        for (int i = 1; i <= arbre.count(); ++i)
            if (arbre.parentKey(arbre.keyAt(i)) == cle)
                out << arbre.keyAt(i);
        return out;
    }
    // Returns the vacancy numbers in the order of the menu, so a comparison also checks that each
    // entry carries its own number.
    QList<qint32> missions() const
    {
        QList<qint32> out;
        for (const EntreeMission& m : liste.etat().MenuMission)
            out << m.numAO;
        return out;
    }
    // Grouping 0 is by company, 1 by state and 2 by owner. The filter belongs to the class and
    // outlives a build, so it is set each time, and leaving it out clears the previous one. The
    // search text is not touched: a test that set one keeps it until it sets another.
    void construire(int tri = 0, const QString& filtre = QString())
    {
        liste.etat().TriAO = tri;
        ListeAO::setFiltreAO(filtre);
        liste.InitListeAO();
    }

    // Members are initialised in the order they are declared: the clock needs this date and the
    // list needs the tree, so these lines cannot be freely swapped. On destruction the list goes
    // before the tree it was given.
    const QDateTime maintenant{QDate(2026, 6, 15), QTime(10, 0)};
    FixedClock horloge{maintenant};
    MemoryTreeNodes arbre;
    ListeAO liste{arbre};
    QStringList messages;
    MessageHandler ancien_;
};

TEST_P(Postes, EmptyBaseGivesNoNodeAndNoRoot)
{
    // The caption before any build differs from the one a build writes. The count after a build
    // uses the singular for 0 as well as for 1.
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("0 occurences"));
    construire();
    EXPECT_EQ(arbre.count(), 0);
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("0 poste"));
    EXPECT_EQ(liste.etat().ToutAfficherAO, QStringLiteral("Postes"));
    EXPECT_FALSE(liste.etat().ToutAfficherAOSouligne);
    // The busy flag has to be down and the tree visible again after a build, even one that found
    // nothing; otherwise the user would face a blocked or hidden list.
    EXPECT_FALSE(liste.etat().ListeAOOccupee);
    EXPECT_TRUE(arbre.isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// A base that could not be opened has told why itself: the tree keeps what it showed rather
// than look like a base without vacancies. A query the base refuses is told once, in French,
// with the base's reason, and the tree is left empty.
TEST_P(Postes, AnUnreadableListIsToldOnceInFrenchAndABaseNotOpenedKeepsTheTree)
{
    // One vacancy is listed first, so that the failed build that follows has something to keep.
    const qint64 a = poste({societe(QStringLiteral("Acme")), QStringLiteral("R1"), QStringLiteral("Comptable")});
    construire();
    ASSERT_TRUE(arbre.contains(s(a)));

    // A default-constructed Database stands for a base that could not be opened. The node, the
    // count of 1 and the visible tree must all survive the build.
    liste.setBase([] { return Database(); });
    construire();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(arbre.contains(s(a)));
    EXPECT_TRUE(arbre.isVisible());
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("1 poste"));
    EXPECT_FALSE(liste.etat().ListeAOOccupee);

    liste.setBase([this] { return db; });
    // The filter goes into the query as it stands, so an unknown column makes the engine refuse
    // it. The engine's reason names the column, which is how the test knows that the reason
    // reached the message.
    construire(0, QStringLiteral(" and ColonneInconnue = 1"));
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("La liste des postes n'a pas pu être lue : "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("ColonneInconnue"))) << messages[0].toStdString();
    EXPECT_EQ(arbre.count(), 0);
    EXPECT_TRUE(arbre.isVisible());
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("0 poste"));
    EXPECT_FALSE(liste.etat().ListeAOOccupee);
}

// Each vacancy below is set up for one look: deadline near, deadline past, closed, untitled and
// plain. The test then switches the state filters and rebuilds, to check that nodes, counts and
// the mission menu follow.
TEST_P(Postes, GroupedByCompanyWithLooksAndMissionMenu)
{
    const qint64 acme = societe(QStringLiteral("Acme"));
    const qint64 beta = societe(QStringLiteral("Bêta d'Or"));
    // The deadline falls on 18 June, three days ahead, which gives the near-deadline colour. The
    // creation time of 9:30 is there for the caption in the mission menu.
    const qint64 rouge = poste({acme, QStringLiteral("R1"), QStringLiteral("Comptable"), QStringLiteral("Ouvert"),
                                QStringLiteral("Anne"), QDateTime(maintenant.date().addDays(3), QTime(0, 0)),
                                QDateTime(QDate(2026, 6, 1), QTime(9, 30))});
    // Deadline on 6 May, long past. The state is written "ouvert" in lower case and must still
    // count as open, and the creation at midnight stands for a date without a time.
    const qint64 echu = poste({acme, QStringLiteral("R2"), QStringLiteral("Magasinier"), QStringLiteral("ouvert"),
                               QStringLiteral("Anne"), QDateTime(maintenant.date().addDays(-40), QTime(0, 0)),
                               QDateTime(QDate(2026, 6, 2), QTime(0, 0))});
    // Same deadline as the first vacancy, but closed: the colour for closed vacancies has to win
    // over the deadline colour.
    const qint64 clos = poste({beta, QStringLiteral("R3"), QStringLiteral("Vendeur"), QStringLiteral("Clos"),
                               QStringLiteral("Anne"), QDateTime(maintenant.date().addDays(3), QTime(0, 0))});
    const qint64 sansTitre = poste({beta, QStringLiteral("R4"), QVariant(), QStringLiteral("Ouvert"), QStringLiteral("Anne"),
                                    QDateTime(maintenant.date().addDays(1), QTime(0, 0))});
    // State, owner and deadline are all Null. Such a vacancy is treated as open, so it is listed
    // and gets a mission entry.
    const qint64 ordinaire = poste({beta, QStringLiteral("R5"), QStringLiteral("Acheteur"), QVariant(), QVariant()});
    // A vacancy whose company row is gone is not listed.
    const qint64 orphelin = poste({9999, QStringLiteral("R6"), QStringLiteral("Fantome")});

    liste.etat().MenuAOClos = true;
    construire(0);
    EXPECT_EQ(arbre.topKeys(), (QStringList{QStringLiteral("Acme"), QString::fromUtf8("Bêta d'Or")}));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("Acme")), CouleurGroupe);
    EXPECT_EQ(arbre.image(QStringLiteral("Acme")), ImageGroupe);
    EXPECT_TRUE(arbre.expanded(QStringLiteral("Acme")));
    // The two are sorted by job title, "Comptable" before "Magasinier", and not by deadline.
    EXPECT_EQ(enfants(QStringLiteral("Acme")), (QStringList{s(rouge), s(echu)}));
    EXPECT_FALSE(arbre.contains(s(orphelin)));
    // Six vacancies were inserted and the one without a company is not counted, so the caption
    // agrees with what the tree shows.
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("5 postes"));
    // "Clos" takes no part in the reset label.
    EXPECT_EQ(liste.etat().ToutAfficherAO, QStringLiteral("Postes"));

    EXPECT_EQ(arbre.text(s(rouge)), QStringLiteral("Comptable (R1)"));
    EXPECT_EQ(arbre.image(s(rouge)), ImagePoste);
    EXPECT_FALSE(arbre.expanded(s(rouge)));
    EXPECT_EQ(arbre.foreColor(s(rouge)), CouleurEcheance);
    EXPECT_EQ(arbre.foreColor(s(echu)), CouleurEchue);
    EXPECT_EQ(arbre.foreColor(s(clos)), CouleurClos);
    EXPECT_EQ(arbre.text(s(sansTitre)), QStringLiteral("Fonction trop longue (R4)"));
    // No title: no deadline colour and no mission entry.
    EXPECT_EQ(arbre.foreColor(s(sansTitre)), CouleurArbre);
    EXPECT_EQ(arbre.foreColor(s(ordinaire)), CouleurArbre);

    // Selection groups under every vacancy, the placement group marked.
    const QStringList groupes = enfants(s(rouge));
    // One node for each named slot of kGroupesDefaut. The assertion also guards the first() and
    // last() calls that follow.
    ASSERT_EQ(groupes.size(), 8);
    EXPECT_EQ(groupes.first(), cleGroupe(rouge, QStringLiteral("Pressentis")));
    // The key of a group starts with the key of its vacancy. Node keys must be unique in the tree,
    // and "Pressentis" appears under each vacancy.
    EXPECT_EQ(groupes.first(), s(rouge) + QStringLiteral("Pressentis Cat"));
    EXPECT_TRUE(arbre.expanded(groupes.first()));
    EXPECT_EQ(arbre.foreColor(groupes.first()), CouleurNoir);
    EXPECT_EQ(arbre.image(groupes.last()), ImagePlacement);
    EXPECT_EQ(arbre.foreColor(groupes.last()), CouleurPlacement);
    EXPECT_EQ(enfants(s(sansTitre)).size(), 8);

    // Open titled vacancies only, in tree order, each with its own number; the caption
    // carries the creation time only when it has one.
    EXPECT_EQ(missions(), (QList<qint32>{static_cast<qint32>(rouge), static_cast<qint32>(echu),
                                         static_cast<qint32>(ordinaire)}));
    EXPECT_EQ(liste.etat().MenuMission[0].libelle, QStringLiteral("01/06/2026 09:30:00 Comptable (R1)"));
    EXPECT_EQ(liste.etat().MenuMission[1].libelle, QStringLiteral("02/06/2026 Magasinier (R2)"));

    // Without "Clos", the closed vacancy goes; a rebuild leaves no node of the last one.
    liste.etat().MenuAOClos = false;
    construire(0);
    EXPECT_FALSE(arbre.contains(s(clos)));
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("4 postes"));
    // Still three, because the closed vacancy had no mission entry to begin with.
    EXPECT_EQ(missions().size(), 3);
    // Only closed ones.
    liste.etat().MenuAOClos = true;
    liste.etat().MenuAOouverts = false;
    construire(0);
    // Acme has no closed vacancy, so its company node is gone too: a group exists only through the
    // vacancies listed in it.
    EXPECT_EQ(arbre.topKeys(), QStringList{QString::fromUtf8("Bêta d'Or")});
    EXPECT_EQ(enfants(QString::fromUtf8("Bêta d'Or")), QStringList{s(clos)});
    EXPECT_TRUE(missions().isEmpty());
    // Unlike ticking "Clos", leaving out the open vacancies counts as a filter, so the label
    // offers the reset and is underlined.
    EXPECT_EQ(liste.etat().ToutAfficherAO, QStringLiteral("Réinitialiser"));
    EXPECT_TRUE(liste.etat().ToutAfficherAOSouligne);
}

// The same four vacancies are built twice, grouped by state and then by owner, to check where Null
// values go in each grouping.
TEST_P(Postes, GroupedByStateAndByOwner)
{
    const qint64 acme = societe(QStringLiteral("Acme"));
    const qint64 a = poste({acme, QStringLiteral("A"), QStringLiteral("Acheteur"), QStringLiteral("ouvert"),
                            QStringLiteral("Anne")});
    const qint64 b = poste({acme, QStringLiteral("B"), QStringLiteral("Brasseur"), QStringLiteral("En attente"),
                            QVariant()});
    const qint64 c = poste({acme, QStringLiteral("C"), QStringLiteral("Caissier"), QVariant(), QStringLiteral("Bruno")});
    const qint64 d = poste({acme, QStringLiteral("D"), QStringLiteral("Docker"), QStringLiteral("Ouvert"),
                            QStringLiteral("O'Neil")});

    construire(1);
    // The stored state as it stands; a vacancy without state is open, under a group of its own.
    EXPECT_EQ(arbre.parentKey(s(a)), QStringLiteral("ouvert"));
    EXPECT_EQ(arbre.parentKey(s(b)), QStringLiteral("En attente"));
    EXPECT_EQ(arbre.parentKey(s(c)), SansGroupe);
    // "ouvert" and "Ouvert" end up in two groups, since the group key is the stored text, case
    // included.
    EXPECT_EQ(arbre.parentKey(s(d)), QStringLiteral("Ouvert"));
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("4 postes"));

    construire(2);
    // Without owner: the current user's group, which the user's own vacancies join.
    EXPECT_EQ(arbre.parentKey(s(a)), QStringLiteral("Anne"));
    EXPECT_EQ(arbre.parentKey(s(b)), QStringLiteral("Anne"));
    EXPECT_EQ(arbre.parentKey(s(c)), QStringLiteral("Bruno"));
    EXPECT_EQ(arbre.parentKey(s(d)), QStringLiteral("O'Neil"));
    // The Null owner's vacancy and Anne's own must share a single node; a second "Anne" would be a
    // duplicate key.
    EXPECT_EQ(arbre.topKeys().count(QStringLiteral("Anne")), 1);
}

// A search looks in the job title, reference, original text, place and company name. The number of
// words found picks the image, and the extra roots depend on whether the text is a known reference
// and on whether anything was found.
TEST_P(Postes, SearchScoresAndRoots)
{
    const qint64 acme = societe(QStringLiteral("Acme Logistique"));
    const qint64 a = poste({acme, QStringLiteral("REF-1"), QStringLiteral("Chef de quai"), QStringLiteral("Ouvert"),
                            QStringLiteral("Bruno"), QVariant(), QDateTime(), QStringLiteral("Poste de nuit, cariste"),
                            QStringLiteral("Lyon")});
    const qint64 b = poste({acme, QStringLiteral("REF-2"), QStringLiteral("Cariste"), QStringLiteral("Ouvert"),
                            QStringLiteral("Bruno"), QVariant(), QDateTime(), QString(), QStringLiteral("Paris")});
    const qint64 c = poste({acme, QStringLiteral("REF-3"), QStringLiteral("Comptable"), QStringLiteral("Clos"),
                            QStringLiteral("Bruno"), QVariant(), QDateTime(), QStringLiteral("cariste")});
    // An owner condition that lists nothing: a search does not use it.
    ListeAO::setRechercheAO(QStringLiteral("cariste  nuit lyon quai"));
    construire(0, QStringLiteral(" and (Utilisateur = '1') "));
    // Ordered by company, then job title.
    EXPECT_EQ(enfants(QStringLiteral("Acme Logistique")), (QStringList{s(b), s(a)}));
    // Four words in the first (text, place and title), one in the second; the closed one
    // stays out while "Clos" is not ticked.
    EXPECT_EQ(arbre.image(s(a)), ImagePoste4Mots);
    // Only "cariste" is found here. The double blank in the search text must not count as an empty
    // word, which would match everything and raise the score.
    EXPECT_EQ(arbre.image(s(b)), ImagePoste);
    EXPECT_FALSE(arbre.contains(s(c)));
    EXPECT_EQ(liste.etat().ToutAfficherAO, QStringLiteral("Réinitialiser"));
    // No reference equals the text: the web roots follow the vacancies, without "AO".
    EXPECT_FALSE(arbre.contains(RacineBase));
    ASSERT_TRUE(arbre.contains(RacineWeb));
    EXPECT_EQ(arbre.text(RacineWeb), QStringLiteral("Offres sur Internet (BETA)"));
    EXPECT_EQ(arbre.foreColor(RacineWeb), CouleurWeb);
    EXPECT_FALSE(arbre.expanded(RacineWeb));
    QStringList racines;
    for (const QString& k : enfants(RacineWeb))
        racines << k;
    // The web roots have a fixed order of their own that does not follow their numbers, so the
    // whole list is compared.
    EXPECT_EQ(racines, (QStringList{QStringLiteral("AOroot6"), QStringLiteral("AOroot3"), QStringLiteral("AOroot2"),
                                    QStringLiteral("AOroot4"), QStringLiteral("AOroot5"), QStringLiteral("AOroot1"),
                                    QStringLiteral("AOroot7"), QStringLiteral("AOroot8"), QStringLiteral("AOroot9")}));
    EXPECT_EQ(arbre.text(QStringLiteral("AOroot6")), QString::fromUtf8("Tous réseaux via InDeed"));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("AOroot6")));
    // The root is open and holds a single line inviting the user to start the search; the search
    // itself is not run by the build.
    EXPECT_EQ(enfants(QStringLiteral("AOroot6")), QStringList{QStringLiteral("AOdet6")});
    EXPECT_EQ(arbre.text(QStringLiteral("AOdet6")), QStringLiteral("Lancer la recherche..."));

    // Two words found: image 11.
    ListeAO::setRechercheAO(QStringLiteral("quai nuit"));
    construire(0);
    // "quai" is in the title and "nuit" in the original text: words found in different fields add
    // up to one score.
    EXPECT_EQ(arbre.image(s(a)), ImagePoste2Mots);

    // A reference given in another case: no web root (its words are in both references).
    ListeAO::setRechercheAO(QStringLiteral("ref-2"));
    construire(0);
    EXPECT_TRUE(arbre.contains(s(b)));
    EXPECT_FALSE(arbre.contains(RacineWeb));

    // A word of the company name lists every vacancy of it.
    ListeAO::setRechercheAO(QStringLiteral("logistique"));
    construire(0);
    // Two and not three: the third vacancy of the company is closed and stays out even when the
    // company name matches.
    EXPECT_EQ(enfants(QStringLiteral("Acme Logistique")).size(), 2);

    // Nothing found: the own-base root and its line, then the web roots.
    ListeAO::setRechercheAO(QStringLiteral("boulanger'); drop table AO; --"));
    construire(0);
    // Company nodes are absent, so the two roots are the whole top level, own base first.
    EXPECT_EQ(arbre.topKeys(), (QStringList{RacineBase, RacineWeb}));
    EXPECT_EQ(arbre.text(RacineBase), QString::fromUtf8("Offres base proprétaire"));
    EXPECT_EQ(arbre.text(LigneBase), QStringLiteral("Pas de correspondance"));
    EXPECT_EQ(arbre.parentKey(LigneBase), RacineBase);
    EXPECT_EQ(liste.etat().NbAO, QStringLiteral("0 poste"));
    // The quote and the SQL words in the search text were taken as plain text: the table still
    // exists and has its three rows.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO")).toInt(), 3);
}

// The vacancies are named after their age in days on the fixed clock. Each menu click sets its own
// filter and rebuilds the tree, so construire() is not called here.
TEST_P(Postes, DateFiltersOnTheProgramClock)
{
    const qint64 acme = societe(QStringLiteral("Acme"));
    const qint64 j3 = poste({acme, QStringLiteral("J3"), QStringLiteral("A"), QStringLiteral("Ouvert"),
                             QStringLiteral("Bruno"), QVariant(), maintenant.addDays(-3)});
    // Created on 10 June at 9:00, five days and one hour before the clock. It would fall out of a
    // strict five-day window, so it tells the real limit apart.
    const qint64 j5h = poste({acme, QStringLiteral("J5"), QStringLiteral("B"), QStringLiteral("Ouvert"), QVariant(),
                              QVariant(), maintenant.addDays(-5).addSecs(-3600)});
    const qint64 j20 = poste({acme, QStringLiteral("J20"), QStringLiteral("C"), QStringLiteral("Ouvert"),
                              QStringLiteral("Bruno"), QVariant(), maintenant.addDays(-20)});
    // In the 60-day window but not the 30-day one. Its deadline of 5 June is past and its state is
    // in capitals, so it is also the one vacancy the deadline filter should keep.
    const qint64 j45 = poste({acme, QStringLiteral("J45"), QStringLiteral("D"), QStringLiteral("OUVERT"),
                              QStringLiteral("Bruno"), QDateTime(maintenant.date().addDays(-10), QTime(0, 0)),
                              maintenant.addDays(-45)});
    // Its deadline is only two days ahead, but its state is "En attente", so the deadline filter
    // must leave it out.
    const qint64 j90 = poste({acme, QStringLiteral("J90"), QStringLiteral("E"), QStringLiteral("En attente"),
                              QStringLiteral("Bruno"), QDateTime(maintenant.date().addDays(2), QTime(0, 0)),
                              maintenant.addDays(-90)});
    // Open, but due on 23 June, eight days ahead and so beyond the five-day limit.
    const qint64 loin = poste({acme, QStringLiteral("L"), QStringLiteral("F"), QStringLiteral("Ouvert"),
                               QStringLiteral("Bruno"), QDateTime(maintenant.date().addDays(8), QTime(0, 0)),
                               maintenant.addDays(-90)});

    liste.MenuAO5derniers_Click();
    // Six days, not five; owners of every kind, the one without owner too.
    EXPECT_EQ(enfants(QStringLiteral("Acme")), (QStringList{s(j3), s(j5h)}));
    EXPECT_EQ(ListeAO::FiltreAO(), ListeAO::Filtre5Derniers);
    liste.MenuAOMoins30_Click();
    // The 20-day-old vacancy joins the first two. With 60 days the 45-day-old one makes four, and
    // the two created 90 days ago stay out of both.
    EXPECT_EQ(enfants(QStringLiteral("Acme")).size(), 3);
    liste.MenuAOMoins60_Click();
    EXPECT_EQ(enfants(QStringLiteral("Acme")).size(), 4);
    EXPECT_TRUE(enfants(QStringLiteral("Acme")).contains(s(j45)));
    // Deadline within five days, past ones included, stored state "ouvert" in any case.
    liste.MenuAOmoins5Jours_Click();
    EXPECT_EQ(enfants(QStringLiteral("Acme")), QStringList{s(j45)});
    EXPECT_FALSE(arbre.contains(s(j90)));
    EXPECT_FALSE(arbre.contains(s(loin)));
    // It is open but has no deadline, and a Null date does not pass the deadline condition.
    EXPECT_FALSE(arbre.contains(s(j20)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// On a base where the user owns no vacancy yet the owners menu has no entry of theirs; the
// default still lists their vacancies, so the first one they create shows at once.
TEST_P(Postes, TheResetListsTheUsersVacanciesBeforeTheyHaveAnEntry)
{
    const qint64 acme = societe(QStringLiteral("Acme"));
    // Loaded while no vacancy exists, so the menu cannot have an entry for Anne when the reset
    // builds its owner condition.
    liste.ChargerUtilisateursAO();
    liste.ToutAfficherAO_Click();
    EXPECT_EQ(arbre.count(), 0);
    const qint64 premier = poste({acme, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Ouvert"),
                                  state().Utilisateur, QVariant(), maintenant});
    const qint64 autre = poste({acme, QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("Ouvert"),
                                QStringLiteral("Bruno"), QVariant(), maintenant});
    // Rebuilt directly and not through construire(), which would clear the filter left by the
    // reset, the very thing being checked.
    liste.InitListeAO();
    EXPECT_EQ(enfants(QStringLiteral("Acme")), QStringList{s(premier)});
    EXPECT_FALSE(arbre.contains(s(autre)));
}

// Follows one set of vacancies through loading the owners menu, the reset, ticking one owner,
// ticking all or none, the TousAO setting and the limit by service. Each step starts from the
// state left by the one before, so their order matters.
TEST_P(Postes, OwnersMenuResetAndRestrictedVisibility)
{
    const qint64 acme = societe(QStringLiteral("Acme"));
    const QDateTime vieux = maintenant.addDays(-400);
    // The server's own date decides the year window in MySQL mode: creation dates near it.
    const QDateTime recent = GetParam() == Engine::MySQL ? QDateTime::currentDateTime().addDays(-10) : maintenant.addDays(-10);
    // The owner is stored as "anne" while the current user is "Anne": the menu entry, its tick and
    // the filter must all match whatever the case.
    const qint64 anne = poste({acme, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Ouvert"),
                               QStringLiteral("anne"), QVariant(), recent});
    const qint64 oneil = poste({acme, QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("Ouvert"),
                                QStringLiteral("O'Neil"), QVariant(), recent});
    const qint64 bruno = poste({acme, QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("Ouvert"),
                                QStringLiteral("Bruno"), QVariant(), recent});
    const qint64 tous = poste({acme, QStringLiteral("4"), QStringLiteral("D"), QStringLiteral("Ouvert"),
                               QStringLiteral("Tous"), QVariant(), recent});
    // An empty owner and, just below, a Null one: entry 0 covers the first but not the second.
    const qint64 vide = poste({acme, QStringLiteral("5"), QStringLiteral("E"), QStringLiteral("Ouvert"), QString(""),
                               QVariant(), recent});
    const qint64 nul = poste({acme, QStringLiteral("6"), QStringLiteral("F"), QStringLiteral("Ouvert"), QVariant(),
                              QVariant(), recent});
    poste({acme, QStringLiteral("7"), QStringLiteral("G"), QStringLiteral("Ouvert"), QStringLiteral("Zoe"), QVariant(),
           vieux});
    poste({acme, QStringLiteral("8"), QStringLiteral("H"), QStringLiteral("Ouvert"), QStringLiteral("X"), QVariant(),
           recent});

    liste.ChargerUtilisateursAO();
    QStringList libelles;
    for (const EntreeProprietaire& p : liste.etat().MenuAOUtilisateur)
        libelles << p.libelle + (p.coche ? QStringLiteral("+") : QString());
    // Sorted so that the comparison does not depend on the order in which the engine returns the
    // owners.
    libelles.sort();
    // Proper-cased captions; the current user's ticked; one-letter names, old owners and
    // "Tous" left out.
    EXPECT_EQ(libelles, (QStringList{QStringLiteral("Anne+"), QStringLiteral("Bruno"), QStringLiteral("O'neil"),
                                     TousSansResp + QStringLiteral("+")}))
        << libelles.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(liste.etat().MenuAOTous);
    EXPECT_EQ(arbre.count(), 0);  // no rebuild

    // The reset: the user's entry and entry 0; a Null owner is never listed by the condition.
    ListeAO::setRechercheAO(QStringLiteral("x"));
    liste.etat().MenuAOouverts = false;
    liste.ToutAfficherAO_Click();
    EXPECT_TRUE(ListeAO::RechercheAO().isEmpty());
    EXPECT_TRUE(liste.etat().MenuAOouverts);
    // Anne's vacancy comes from her own entry, the other two from entry 0. The Null owner fails
    // the condition because in SQL a comparison with Null is not true, even against ''.
    EXPECT_EQ(enfants(QStringLiteral("Acme")), (QStringList{s(anne), s(tous), s(vide)}));
    EXPECT_FALSE(arbre.contains(s(nul)));
    EXPECT_EQ(liste.etat().ToutAfficherAO, QStringLiteral("Réinitialiser"));

    // An owner with a quote in the name, ticked from its entry.
    int iOneil = -1;
    for (int i = 0; i < liste.etat().MenuAOUtilisateur.size(); ++i)
        if (liste.etat().MenuAOUtilisateur[i].libelle == QStringLiteral("O'neil"))
            iOneil = i;
    // Entry 0 is the one for "Tous" and no owner, so a real owner has to be found after it; -1
    // would mean that the entry is missing.
    ASSERT_GT(iOneil, 0);
    // The click ticks the entry and rebuilds the tree. The caption reads "O'neil" while the rows
    // hold "O'Neil", and the vacancy must still be found.
    liste.MenuAOUtilisateur_Click(iOneil);
    EXPECT_TRUE(arbre.contains(s(oneil)));
    EXPECT_FALSE(arbre.contains(s(bruno)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // Nothing ticked: nothing listed.
    liste.MenuAOTous_Click();
    // From a partly ticked menu the first click ticks everybody; the second, from a full menu,
    // unticks everybody.
    EXPECT_TRUE(liste.etat().MenuAOTous);
    liste.MenuAOTous_Click();
    EXPECT_EQ(liste.etat().MenuAOTousLibelle, QStringLiteral("Tout cocher"));
    EXPECT_EQ(arbre.count(), 0);

    // TousAO 1: every owner ticked by the reset.
    state().setSetting(QStringLiteral("TousAO"), QStringLiteral("1"));
    // The setting is read at the reset, so the change applies without loading the menu again.
    liste.ToutAfficherAO_Click();
    EXPECT_TRUE(liste.etat().MenuAOTous);
    EXPECT_EQ(liste.etat().MenuAOTousLibelle, QString::fromUtf8("Tout décocher"));
    for (const EntreeProprietaire& p : liste.etat().MenuAOUtilisateur)
        EXPECT_TRUE(p.coche);
    EXPECT_TRUE(arbre.contains(s(bruno)));
    EXPECT_TRUE(arbre.contains(s(oneil)));

    // Right 17 in a service: Bruno belongs to another one.
    state().Droits = droitsSauf({});
    state().MonService = QStringLiteral("VENTE");
    // A user's service is one line among others in the parameters text, so it has to be found
    // after "X=1" and without its line break.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (Utilisateur, Parametres) values (?, ?)"),
                           {QStringLiteral("Bruno"), QStringLiteral("X=1\r\nMonService=ACHAT\r\n")}));
    // "VENTE-EST" is not equal to "VENTE", yet O'Neil stays visible below: the services are not
    // compared as whole names.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (Utilisateur, Parametres) values (?, ?)"),
                           {QStringLiteral("O'Neil"), QStringLiteral("MonService=VENTE-EST")}));
    // The menu has to be loaded again, as its entries were read before the right and the service
    // were set.
    liste.ChargerUtilisateursAO();
    libelles.clear();
    for (const EntreeProprietaire& p : liste.etat().MenuAOUtilisateur)
        libelles << p.libelle;
    EXPECT_FALSE(libelles.contains(QStringLiteral("Bruno")));
    EXPECT_TRUE(libelles.contains(QStringLiteral("O'neil")));
    // The tree hides Bruno's vacancy; one without owner stays listed.
    liste.MenuAOMoins60_Click();
    // The 60-day filter has no owner condition of its own, so Bruno's vacancy is hidden by the
    // right and not by the ticks.
    EXPECT_FALSE(arbre.contains(s(bruno)));
    EXPECT_TRUE(arbre.contains(s(oneil)));
    EXPECT_TRUE(arbre.contains(s(nul)));
}

ORV_BOTH_ENGINES(Postes);

}
