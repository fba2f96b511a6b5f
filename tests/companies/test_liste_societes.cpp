// The company tree built without its window, on both engines: filter forms, search routes,
// owner rule and visibility, heavy groups, digit categories, regions, node looks, alert
// symbols and the service's cache file.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/ListeSocietes.h"
#include "database/Schema.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TreeCache.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::liste_soc;

namespace {

// No company in either alert list, as on a fresh start.
void sansAlertes()
{
    // AfficherSymboles can redraw from lists that are already filled without asking the base. Both
    // lists are therefore emptied before a case whose pictures must come from the events.
    state().setField(fields::FormProspect::ListeAlertesActions, QString());
    state().setField(fields::FormProspect::ListeAlertesMails, QString());
}

// Rights text with every right held except those listed.
QString droitsSauf(std::initializer_list<int> refuses)
{
    // Builds 21 flags, positions 0 to 20, separated by ";". For example droitsSauf({15}) has "0"
    // at index 15 and "1" elsewhere. A held right can also restrict: the owner rule applies while
    // 15 is held.
    QStringList d;
    for (int i = 0; i < 21; ++i)
        d << (std::find(refuses.begin(), refuses.end(), i) != refuses.end() ? QStringLiteral("0") : QStringLiteral("1"));
    return d.join(QLatin1Char(';'));
}

TEST(RegionDuDepartement, CodesOfTheRegionList)
{
    // The code must match in full: "7" and "750" are refused although "75" is known. Unknown and
    // empty codes give " N.C." with its leading blank, which is part of the expected text.
    const struct {
        const char* code;
        const char* region;
    } cas[] = {
        {"2A", "CORSE"},         {"75", "ILE-DE-FRANCE"}, {"97", "DOM-TOM"},   {"32", "MIDI-PYRÉNÉES"},
        {"BE", "Belgique"},      {"06", "PROVENCE-ALPES-CÔTE D'AZUR"},        {"7", " N.C."},
        {"", " N.C."},           {"99", " N.C."},         {"750", " N.C."},   {"LU", "Luxembourg"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RegionDuDepartement(QString::fromUtf8(c.code)), QString::fromUtf8(c.region)) << c.code;
}

TEST(EstNumerique, DigitsAndPlusOnly)
{
    // A lone "+" passes, while an empty text and a blank at any place fail.
    // DigitCategoriesAndGroupColours shows the same line drawn in the tree, where "75" and "+33"
    // get an "N" in front and "7a" does not.
    const struct {
        const char* texte;
        bool attendu;
    } cas[] = {{"", false}, {"12a", false}, {" 12", false}, {"0123", true}, {"+", true}, {"+33", true}, {"7 5", false}};
    for (const auto& c : cas)
        EXPECT_EQ(EstNumerique(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST(ValeurNombre, LeadingNumberWithBlanksSkipped)
{
    // Blanks inside the number are skipped, so a phone number reads as one large value. Reading
    // stops at the first other character, and text without a leading number gives 0. " 250
    // occurrences" has the form of NbContacts, the counter text that the tree keeps.
    EXPECT_GT(valeurNombre(QStringLiteral("01 23 45 67 89")), 1000000);
    EXPECT_EQ(valeurNombre(QStringLiteral("1234567 Industries")), 1234567);
    EXPECT_EQ(valeurNombre(QStringLiteral("Acme")), 0);
    EXPECT_EQ(valeurNombre(QStringLiteral(" 250 occurrences")), 250);
    EXPECT_DOUBLE_EQ(valeurNombre(QStringLiteral("2.5x")), 2.5);
}

TEST(ClauseFiltre, FilterForms)
{
    // A filter that already begins with " where " comes back unchanged, an empty one gives no
    // clause, and a bare condition gets " where " in front. The word must be looked for at the
    // start only: found anywhere, the one inside the sub-query would leave the outer condition
    // without its own.
    const struct {
        const char* filtre;
        const char* clause;
    } cas[] = {
        {"", ""},
        {" where Num in (select NumSoc from Messages) ", " where Num in (select NumSoc from Messages) "},
        {"Categorie = 'CLIENTS'", " where Categorie = 'CLIENTS'"},
        // Its only "where" lies in a sub-query, further than the clause's own place.
        {"Num in (select NumSoc from Contacts where Nom = 'A')", " where Num in (select NumSoc from Contacts where Nom = 'A')"},
        {"WHERE Categorie = 'X'", " where WHERE Categorie = 'X'"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ListeSocietes::clauseFiltre(QString::fromUtf8(c.filtre)), QString::fromUtf8(c.clause)) << c.filtre;
}

TEST(ClauseProprietaire, OnlyForRestrictedUsersWithAService)
{
    // Both names contain an apostrophe, which would break the statement if it were pasted into the
    // text. The two values must keep this order, user first and then service, to match their
    // places in the clause.
    state().reset();
    state().Utilisateur = QStringLiteral("Anne d'Arc");
    state().MonService = QStringLiteral("VENTE'S");
    state().Droits = droitsSauf({});
    const ListeSocietes::Clause c = ListeSocietes::clauseProprietaire();
    EXPECT_TRUE(c.texte.startsWith(QStringLiteral(" and (")));
    // The names travel as bound values, never inside the text.
    EXPECT_FALSE(c.texte.contains(QStringLiteral("Arc")));
    ASSERT_EQ(c.valeurs.size(), 2);
    EXPECT_EQ(c.valeurs[0].toString(), QStringLiteral("Anne d'Arc"));
    // The service is bound with a final "*", so it matches as a prefix: an owner such as
    // COMPTA-NORD belongs to the service COMPTA.
    EXPECT_EQ(c.valeurs[1].toString(), QStringLiteral("VENTE'S*"));

    // The clause needs two conditions, right 15 held and a service set. Each is removed in turn
    // while the other stays, and either removal must leave the clause empty.
    state().Droits = droitsSauf({15});
    EXPECT_TRUE(ListeSocietes::clauseProprietaire().texte.isEmpty());
    state().Droits = droitsSauf({});
    state().MonService.clear();
    EXPECT_TRUE(ListeSocietes::clauseProprietaire().texte.isEmpty());
    state().reset();
}

TEST(Alertes, ListsOfNumbersBetweenBlanks)
{
    state().reset();
    using namespace alertes_soc;
    // Each number has a blank on both sides, and neighbours share one. Looking up " 1 " in " 12 -1
    // " therefore finds nothing, although the digit 1 occurs twice.
    AjoutAlerte(12);
    AjoutAlerte(-1);
    EXPECT_EQ(mails(), QStringLiteral(" 12 -1 "));
    EXPECT_TRUE(contient(mails(), 12));
    EXPECT_FALSE(contient(mails(), 1));
    state().setField(fields::FormProspect::ListeAlertesActions, QStringLiteral(" 12 34 56 "));
    // Removing the middle number must leave a single blank between its neighbours and keep the
    // outer ones, otherwise the lookups of 12 and 56 would fail.
    SupprAlerte(34);
    EXPECT_EQ(actions(), QStringLiteral(" 12 56 "));
    EXPECT_TRUE(contient(actions(), 12));
    EXPECT_TRUE(contient(actions(), 56));
    EXPECT_FALSE(contient(actions(), 34));
    state().reset();
}

// Runs each test against the engine given by GetParam(). The helpers insert rows through db,
// InitListe builds the nodes into arbre, an in-memory tree, and the tests read the result from
// arbre and from liste.etat(). The program state is shared by the whole process, so it is reset on
// both sides of each test.
class Societes : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip comes before the null check on db, so a machine without the server reports a
        // skipped test and not a failed one.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The reset must come before the folder, user and rights are set, since it would wipe
        // them. The fresh folder keeps cache files of one test out of the next, and PJ must exist
        // because the cache files are written there.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = droitsSauf({});
        // The lambda reads the member db each time the list asks for its base, and it captures the
        // fixture, which owns both objects.
        liste.setBase([this] { return db; });
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    struct Soc {
        QString nom;
        QVariant categorie = QStringLiteral("PROSPECTS");
        // A QVariant so that a test can tell two cases apart: QString() is stored as an empty
        // text, while QVariant() passes through vide unchanged and is stored as Null.
        QVariant nomContact = QString();
        QString proprietaire{};
        QString cp = QStringLiteral("75008");
        QString pays{};
    };
    // An empty text is stored as such; only an invalid value stands for Null.
    static QVariant vide(const QVariant& v)
    {
        return v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v;
    }
    qint64 societe(const Soc& s)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, NomContact, Proprietaire, "
                                              "CP, Pays) values (?, ?, ?, ?, ?, ?)"),
                               {s.nom, vide(s.categorie), vide(s.nomContact), vide(s.proprietaire), s.cp,
                                vide(s.pays)}))
            << db.lastError().description.toStdString();
        // The new number is read back as the highest Num. This holds as long as numbers grow and
        // nothing else inserts into the table between the two statements.
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    }
    qint64 contact(qint64 numSoc, const QString& nom, const QString& prenom = QStringLiteral("Jean"),
                   const QString& fonction = QString(), const QString& email = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Email) values (?, ?, ?, ?, ?)"),
                               {numSoc, nom, prenom, fonction, email}));
        return db.scalar(QStringLiteral("select max(Num) from Contacts")).toLongLong();
    }
    // The date of the event and the date of its creation are separate arguments because the alert
    // rules depend on both, as the "Note" case of AlertSymbols shows.
    void evenement(qint64 numSoc, const QDateTime& date, const QDateTime& creation, const QString& detail)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Detail) "
                                              "values (?, ?, ?, ?)"),
                               {numSoc, date, creation, detail}));
    }
    // Names are numbered from 1000 so that they all have the same width and sort in insertion
    // order. The owner is an empty text, not Null, and the whole batch goes through one
    // transaction.
    void plusieurs(const QString& categorie, int n, const QString& prefixe)
    {
        db.beginTransaction();
        for (int i = 0; i < n; ++i)
            db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire) values (?, ?, '')"),
                       {prefixe + QString::number(1000 + i), categorie});
        db.commit();
    }
    // Tree positions start at 1, not 0. The parent key is compared without regard to case, so a
    // test may write a group name in another case than the node's key.
    QStringList enfants(const QString& cle)
    {
        QStringList out;
        for (int i = 1; i <= arbre.count(); ++i)
            if (arbre.parentKey(arbre.keyAt(i)).compare(cle, Qt::CaseInsensitive) == 0)
                out << arbre.keyAt(i);
        return out;
    }
    // In modes 1, 2 and 4 this is the whole key of a company's node. In mode 3 a contact's node
    // has the same text followed by a blank and the contact's number.
    QString s(qint64 n) const { return QStringLiteral("s") + QString::number(n); }
    // What every operation that changes companies does before it rebuilds.
    void construireAJour(int mode)
    {
        // Without this step the build could read back the file of an earlier build and miss the
        // rows changed since. Tests that want to observe the cache call construire directly.
        ViderCacheSocietes();
        construire(mode);
    }
    void construire(int mode)
    {
        liste.etat().ModeTri = mode;
        liste.InitListe();
    }

    // The order of these two members matters: liste is built on arbre, and members are constructed
    // in the order of their declaration.
    MemoryTreeNodes arbre{true};
    ListeSocietes liste{arbre};
};

TEST_P(Societes, HeavyGroupsFrom301Rows)
{
    // The two groups lie on either side of the limit: 300 rows must still be listed in full, 301
    // must not. The third group, with one private company, checks the colours and the total.
    plusieurs(QStringLiteral("PROSPECTS"), 300, QStringLiteral("Pro"));
    plusieurs(QStringLiteral("CLIENTS"), 301, QStringLiteral("Cli"));
    const qint64 a = societe({QStringLiteral("Alpha"), QStringLiteral("Contacts PRIVES")});
    construire(1);
    // 300 rows are listed; 301 are shown by a placeholder only.
    EXPECT_EQ(enfants(QStringLiteral("PROSPECTS")).size(), 300);
    // The placeholder's key is "s" followed by the group's name, where a company has its number.
    // Its text carries the real count, with a leading blank.
    EXPECT_EQ(enfants(QStringLiteral("CLIENTS")), QStringList{QStringLiteral("sCLIENTS")});
    EXPECT_EQ(arbre.text(QStringLiteral("sCLIENTS")), QStringLiteral(" 301 Contacts"));
    EXPECT_EQ(liste.etat().GroupesLourds, QStringList{QStringLiteral("CLIENTS")});
    EXPECT_EQ(state().setting(QStringLiteral("CategoriesLourdes")), QStringLiteral(",'CLIENTS'"));
    // The total takes the heavy group at its real size, not as one placeholder: 301 + 300 + 1 =
    // 602.
    EXPECT_EQ(liste.etat().NbOccurrences, 301 + 300 + 1);
    EXPECT_EQ(liste.etat().NbContacts, QStringLiteral(" 602 occurrences"));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("CLIENTS")), CouleurClient);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("PROSPECTS")), CouleurGroupe);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("Contacts PRIVES")), CouleurPrive);
    EXPECT_TRUE(arbre.contains(s(a)));

    // The opened group is loaded in full, and a build with it open leaves the cache alone.
    QFile::remove(ListeSocietes::cheminCache(1));
    liste.etat().GroupeOuvert = QStringLiteral("CLIENTS");
    construire(1);
    EXPECT_EQ(enfants(QStringLiteral("CLIENTS")).size(), 301);
    EXPECT_TRUE(liste.etat().GroupesLourds.isEmpty());
    EXPECT_FALSE(QFile::exists(ListeSocietes::cheminCache(1)));
}

TEST_P(Societes, DigitCategoriesAndGroupColours)
{
    // One company per rule: digits only, a leading "+", a digit followed by a letter, two
    // spellings of private clients, the trash and an empty category.
    const qint64 a = societe({QStringLiteral("A"), QStringLiteral("75")});
    const qint64 b = societe({QStringLiteral("B"), QStringLiteral("+33")});
    const qint64 c = societe({QStringLiteral("C"), QStringLiteral("7a")});
    const qint64 d = societe({QStringLiteral("D"), QString::fromUtf8("Clients PRIVÉS")});
    const qint64 e = societe({QStringLiteral("E"), QStringLiteral("Anciens clients prives")});
    const qint64 f = societe({QStringLiteral("F"), QStringLiteral("CORBEILLE TRASH")});
    const qint64 g = societe({QStringLiteral("G"), QString()});
    construire(1);
    EXPECT_EQ(arbre.parentKey(s(a)), QStringLiteral("N75"));
    EXPECT_EQ(arbre.parentKey(s(b)), QStringLiteral("N+33"));
    EXPECT_EQ(arbre.parentKey(s(c)), QStringLiteral("7a"));
    // The "N" prefix is not just a matter of display. Building the tree rewrites the category in
    // the base, so the node and the stored row agree.
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {a}).toString(), QStringLiteral("N75"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {b}).toString(), QStringLiteral("N+33"));
    // "PRIVÉS" is not "PRIVE": the client colour stays.
    EXPECT_EQ(arbre.foreColor(arbre.parentKey(s(d))), CouleurClient);
    EXPECT_EQ(arbre.foreColor(arbre.parentKey(s(e))), CouleurPrive);
    // The trash group and its company are left out together, while the menu option is still off.
    EXPECT_FALSE(arbre.contains(QStringLiteral("CORBEILLE TRASH")));
    EXPECT_FALSE(arbre.contains(s(f)));
    EXPECT_EQ(arbre.parentKey(s(g)), NC);

    // The option changes what belongs in the tree, not the rows. The cache must still be emptied,
    // or a file written by the first build could bring back a tree without the trash.
    liste.etat().MenuAfficherCorbeille = true;
    construireAJour(1);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("CORBEILLE TRASH")), CouleurCorbeille);
    EXPECT_TRUE(arbre.contains(s(f)));
}

TEST_P(Societes, GroupsAndTextsBySortMode)
{
    // Each company serves one grouping rule. Orange and Nul differ only in the contact name, an
    // empty text for one and Null for the other. The last five vary in country and postcode for
    // mode 4.
    const qint64 orange = societe({QStringLiteral("Orange"), QStringLiteral("Anciens clients"), QString()});
    const qint64 nul = societe({QStringLiteral("Nul"), QStringLiteral("Anciens clients"), QVariant()});
    const qint64 chiffre = societe({QStringLiteral("3M"), QStringLiteral("X"), QStringLiteral("Paul")});
    const qint64 ecole = societe({QString::fromUtf8("École"), QStringLiteral("X"), QStringLiteral("Luc")});
    const qint64 be = societe({QStringLiteral("Brux"), QStringLiteral("X"), QString(), QString(), QStringLiteral("1000"),
                               QStringLiteral("Belgique")});
    const qint64 court = societe({QStringLiteral("Court"), QStringLiteral("X"), QString(), QString(), QStringLiteral("7500")});
    const qint64 fr = societe({QStringLiteral("Paris"), QStringLiteral("X"), QString(), QString(), QStringLiteral("75008"),
                               QStringLiteral("France")});
    const qint64 lyon = societe({QStringLiteral("Lyon"), QStringLiteral("X"), QString(), QString(), QStringLiteral("69001")});
    const qint64 c1 = contact(orange, QString::fromUtf8("Émile"), QStringLiteral("Zola"), QStringLiteral("Directeur"));
    const qint64 c2 = contact(orange, QStringLiteral("(x)"), QStringLiteral("Y"));

    construire(1);
    EXPECT_EQ(arbre.parentKey(s(orange)), QStringLiteral("Anciens clients"));
    // In mode 1 an empty contact name leaves the company name alone, while a Null one leaves the
    // separator behind it. In mode 2 the empty one shows the separator too.
    EXPECT_EQ(arbre.text(s(orange)), QStringLiteral("Orange"));
    EXPECT_EQ(arbre.text(s(nul)), QStringLiteral("Nul - "));

    // Mode 2 groups by the first letter of the company name, so "3M", which starts with a digit,
    // goes to the NC group.
    construire(2);
    EXPECT_EQ(arbre.parentKey(s(chiffre)), NC);
    EXPECT_EQ(arbre.text(s(chiffre)), QStringLiteral("3M - Paul"));
    EXPECT_EQ(arbre.text(s(orange)), QStringLiteral("Orange - "));
    // The count phase folds the accent; the company keeps its own group.
    EXPECT_EQ(arbre.parentKey(s(ecole)), QString::fromUtf8("É"));

    construire(3);
    // Mode 3 lists contacts, keyed by company number, a blank, then contact number. Here the
    // accent is folded in the group, "Émile" under "E", and a name starting with "(" goes to NC.
    const QString k1 = s(orange) + QLatin1Char(' ') + QString::number(c1);
    EXPECT_EQ(arbre.parentKey(k1), QStringLiteral("E"));
    EXPECT_EQ(arbre.text(k1), QString::fromUtf8("Émile Zola - Directeur"));
    EXPECT_EQ(arbre.parentKey(s(orange) + QLatin1Char(' ') + QString::number(c2)), NC);

    construire(4);
    // Mode 4 takes the region from the postcode when the country is France or empty. Another
    // country becomes its own group, in capitals and bold. "7500" goes to NC although it starts
    // with 75, since it has four digits and not five.
    EXPECT_EQ(arbre.parentKey(s(fr)), QStringLiteral("ILE-DE-FRANCE"));
    EXPECT_FALSE(arbre.bold(QStringLiteral("ILE-DE-FRANCE")));
    EXPECT_EQ(arbre.parentKey(s(be)), QStringLiteral("BELGIQUE"));
    EXPECT_TRUE(arbre.bold(QStringLiteral("BELGIQUE")));
    EXPECT_EQ(arbre.parentKey(s(court)), NC);
    EXPECT_EQ(arbre.parentKey(s(lyon)), QString::fromUtf8("RHÔNE-ALPES"));
    // Mode 4 never writes a cache file.
    EXPECT_TRUE(ListeSocietes::cheminCache(4).isEmpty());
}

TEST_P(Societes, SearchRoutesKeepTheTypedText)
{
    const qint64 oreal = societe({QStringLiteral("L'Oréal Paris")});
    const qint64 filiale = societe({QStringLiteral("Cosmetix")});
    // The company's own name has nothing in common with the search. It can be found only through
    // MaisonMere, which proves that this column is searched too.
    db.execute(QStringLiteral("update Societes set MaisonMere = 'L''Oréal Groupe' where Num = ?"), {filiale});
    const qint64 autre = societe({QStringLiteral("Dupont SA")});
    contact(autre, QStringLiteral("Martin"), QStringLiteral("Paul"), QString(), QStringLiteral("p.martin@dupont.fr"));
    // Its name matches the search for "L'Oréal", but its category is CANDIDATS. It must stay out
    // of the tree in each of the cases below.
    const qint64 cand = societe({QStringLiteral("L'Oréal candidat"), QStringLiteral("CANDIDATS")});
    const qint64 muller = societe({QStringLiteral("Müller Transports")});
    const qint64 ebene = societe({QStringLiteral("Cœur d'Ébène")});
    const qint64 saisie = societe({QStringLiteral("COEUR D EBENE CONSEIL")});  // stored in search form
    const qint64 a2 = societe({QStringLiteral("A2 Conseil")});
    contact(a2, QStringLiteral("Lefèvre"), QStringLiteral("Anaïs"));

    // The expected companies are given by number, in no particular order. An empty list means that
    // the search finds nobody, which ListeRecherche writes as "-1". The case with a trailing blank
    // checks two things at once: the e-mail is still found, and the box keeps the blank.
    const struct {
        QString texte;
        QList<qint64> trouves;
    } cas[] = {
        {QStringLiteral("L'Oréal"), {oreal, filiale}},
        // Accents and case do not count, on either side, nor the ligature or the apostrophe.
        {QStringLiteral("loreal"), {}},  // the apostrophe is a separator, not nothing
        {QStringLiteral("l oreal"), {oreal, filiale}},
        {QStringLiteral("muller"), {muller}},
        {QStringLiteral("MÜLLER"), {muller}},
        {QStringLiteral("ebene"), {ebene, saisie}},
        {QStringLiteral("Ébène"), {ebene, saisie}},
        {QStringLiteral("coeur d'ebene"), {ebene, saisie}},
        {QStringLiteral("cœur d ébène"), {ebene, saisie}},
        {QStringLiteral("lefevre"), {a2}},  // a contact's surname
        {QStringLiteral("anais"), {a2}},    // ... and first name
        // The user's own wildcards keep their meaning.
        {QStringLiteral("M*ller"), {muller}},
        {QStringLiteral("[c]oeur"), {ebene, saisie}},
        {QStringLiteral("p.martin@dupont.fr "), {autre}},
        {QStringLiteral("Mart"), {autre}},  // no company name: the contacts' surnames
        {QStringLiteral("Pau"), {autre}},   // ... and first names
        {QStringLiteral("x@y.fr"), {}},
        {QStringLiteral("Zzz"), {}},
    };
    for (const auto& c : cas) {
        liste.etat().Recherche = c.texte;
        construire(1);
        // The box keeps what was typed, build after build.
        construire(1);
        EXPECT_EQ(liste.etat().Recherche, c.texte);
        QStringList attendus;
        for (qint64 n : c.trouves)
            attendus << QString::number(n);
        // Numbers are compared as text after sorting both sides the same way, so the order in
        // which the search routes return them does not matter.
        QStringList obtenus = liste.etat().ListeRecherche.split(QLatin1Char(','));
        obtenus.sort();
        attendus.sort();
        EXPECT_EQ(obtenus, attendus.isEmpty() ? QStringList{QStringLiteral("-1")} : attendus) << c.texte.toStdString();
        for (qint64 n : c.trouves)
            EXPECT_TRUE(arbre.contains(s(n))) << c.texte.toStdString();
        EXPECT_FALSE(arbre.contains(s(cand)));
        EXPECT_TRUE(liste.etat().ToutAfficher);
    }
    // A search neither reads nor writes the cache file.
    EXPECT_FALSE(QFile::exists(ListeSocietes::cheminCache(1)));
}

TEST_P(Societes, FilterAndItsFailure)
{
    const qint64 a = societe({QStringLiteral("A"), QStringLiteral("CLIENTS")});
    const qint64 b = societe({QStringLiteral("B"), QStringLiteral("PROSPECTS")});
    // The first filter keeps one of the two companies, and such a build must leave no cache file:
    // a later build without a filter would take it for the whole tree.
    state().setField(fields::Principale::Filtre, QStringLiteral("Categorie = 'CLIENTS'"));
    construire(1);
    EXPECT_TRUE(arbre.contains(s(a)));
    EXPECT_FALSE(arbre.contains(s(b)));
    EXPECT_FALSE(QFile::exists(ListeSocietes::cheminCache(1)));

    // A campaign filter left by the candidate screen is dropped.
    state().setField(fields::Principale::Filtre, QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (1))"));
    construire(1);
    EXPECT_TRUE(state().fieldText(fields::Principale::Filtre).isEmpty());
    EXPECT_TRUE(arbre.contains(s(b)));

    // Records the message boxes instead of showing them, so the failing build does not wait for an
    // answer and its message can be checked.
    MessageRecorder messages;
    state().setField(fields::Principale::Filtre, QStringLiteral("Colonne_Inconnue = 1"));
    // The unknown column makes the statement fail in the base. The build must report it once, set
    // Erreur and leave the tree visible, not hidden halfway through its work.
    construire(2);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Combinaison de recherche trop complexe"));
    EXPECT_TRUE(arbre.isVisible());
    EXPECT_TRUE(liste.etat().Erreur);
}

TEST_P(Societes, OwnerRuleAndVisibilityForRestrictedUsers)
{
    state().MonService = QStringLiteral("COMPTA");
    // Right 12 is refused and right 15 is held, so with the service set below the owner clause is
    // active.
    state().Droits = droitsSauf({12});
    const qint64 nord = societe({QStringLiteral("Nord"), QStringLiteral("Contacts PRIVES"), QString(), QStringLiteral("COMPTA-NORD")});
    const qint64 libre = societe({QStringLiteral("Libre"), QStringLiteral("PROSPECTS"), QString(), QString()});
    const qint64 libreNull = societe({QStringLiteral("LibreNull"), QStringLiteral("PROSPECTS")});
    // The societe helper turns a missing owner into an empty text, so a Null owner has to be
    // written afterwards. Both forms must count as "no owner".
    db.execute(QStringLiteral("update Societes set Proprietaire = null where Num = ?"), {libreNull});
    const qint64 privee = societe({QStringLiteral("Privee"), QStringLiteral("Contacts PRIVES"), QString(), QString()});
    const qint64 moi = societe({QStringLiteral("Moi"), QStringLiteral("PROSPECTS"), QString(), QStringLiteral("Anne")});
    const qint64 autre = societe({QStringLiteral("Autre"), QStringLiteral("PROSPECTS"), QString(), QStringLiteral("Bob")});
    const qint64 joker = societe({QStringLiteral("Joker"), QStringLiteral("PROSPECTS"), QString(), QStringLiteral("COMPTAX")});
    // Mode 3 lists contacts, so a company without one would be absent for a reason that has
    // nothing to do with the owner rule.
    for (qint64 n : {nord, libre, libreNull, privee, moi, autre, joker})
        contact(n, QStringLiteral("Nom") + QString::number(n));

    // Shown are the user's own company, those without an owner, and those whose owner starts with
    // COMPTA, which includes COMPTAX. Hidden are Bob's company and the private one without an
    // owner, while the private one owned by COMPTA-NORD is shown.
    const QList<qint64> vus{nord, libre, libreNull, moi, joker};
    for (int mode : {1, 2, 3, 4}) {
        construire(mode);
        for (qint64 n : {nord, libre, libreNull, privee, moi, autre, joker}) {
            const bool attendu = vus.contains(n);
            bool present = false;
            for (int i = 1; i <= arbre.count(); ++i) {
                const QString k = arbre.keyAt(i);
                // The number must be followed by the end of the key or by a blank. A plain prefix
                // test would take company 12 for company 1.
                if (k == s(n) || k.startsWith(s(n) + QLatin1Char(' ')))
                    present = true;
            }
            EXPECT_EQ(present, attendu) << "mode " << mode << " company " << n;
        }
    }

    // Without a service, or without the right, everything is shown.
    state().MonService.clear();
    construire(3);
    // Mode 3 counts contacts. Each of the seven companies was given exactly one, so 7 means that
    // none is held back.
    EXPECT_EQ(liste.etat().NbOccurrences, 7);
    state().MonService = QStringLiteral("COMPTA");
    state().Droits = droitsSauf({15});
    construire(1);
    EXPECT_TRUE(arbre.contains(s(autre)));
}

TEST_P(Societes, ExpandedBelow200Nodes)
{
    // The category of the company on display, written in lower case on purpose: it must still
    // match the CLIENTS group.
    state().setField(fields::FormProspect::Categorie, QStringLiteral("clients"));
    plusieurs(QStringLiteral("CLIENTS"), 1, QStringLiteral("C"));
    plusieurs(QStringLiteral("PROSPECTS"), 196, QStringLiteral("P"));
    // A filter keeps the count phase out: two groups and their companies.
    state().setField(fields::Principale::Filtre, QStringLiteral("Categorie <> 'X'"));
    construire(1);
    // 197 companies and 2 groups make 199 nodes, the last size at which both groups open. One more
    // company gives 200, and then only the group of the displayed category stays open.
    ASSERT_EQ(arbre.count(), 199);
    EXPECT_TRUE(arbre.expanded(QStringLiteral("PROSPECTS")));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("CLIENTS")));

    plusieurs(QStringLiteral("PROSPECTS"), 1, QStringLiteral("Q"));
    construire(1);
    ASSERT_EQ(arbre.count(), 200);
    EXPECT_FALSE(arbre.expanded(QStringLiteral("PROSPECTS")));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("CLIENTS")));
}

TEST_P(Societes, ShownCompanyStandsOut)
{
    const qint64 a = societe({QStringLiteral("A")});
    const qint64 b = societe({QStringLiteral("B")});
    const qint64 ca = contact(a, QStringLiteral("Durand"));
    // The field holds the number of the company on display. Mode 1 finds its node by the company
    // key, mode 3 has to recognise it inside the longer key of a contact.
    state().setField(fields::FormProspect::Num, QString::number(a));
    construire(1);
    EXPECT_EQ(arbre.backColor(s(a)), GrisSocieteAffichee);
    EXPECT_NE(arbre.backColor(s(b)), GrisSocieteAffichee);
    construire(3);
    EXPECT_EQ(arbre.backColor(s(a) + QLatin1Char(' ') + QString::number(ca)), GrisSocieteAffichee);
}

TEST_P(Societes, AlertSymbols)
{
    // Fixes the time for the whole test. The events are placed relative to it, so the windows of
    // hours and days do not depend on when the test runs.
    FixedClock horloge(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    const QDateTime maintenant = Clock::now();
    const qint64 mailAction = societe({QStringLiteral("Both"), QStringLiteral("PROSPECTS")});
    const qint64 douze = societe({QStringLiteral("Douze"), QStringLiteral("PROSPECTS")});
    const qint64 faite = societe({QStringLiteral("Faite"), QStringLiteral("PROSPECTS")});
    const qint64 note = societe({QStringLiteral("Note"), QStringLiteral("PROSPECTS")});
    const qint64 ancien = societe({QStringLiteral("Ancien"), QStringLiteral("AUTRES")});
    contact(mailAction, QStringLiteral("Albert"));
    // The first company gets a recent e-mail and a reminder for tomorrow, so both alerts apply.
    // "Faite" has a reminder whose text says it was carried out, "Note" an event created after its
    // own date, and "Ancien" an e-mail three days old. None of these three may raise an alert with
    // the default settings.
    evenement(mailAction, maintenant.addSecs(-3600), maintenant.addSecs(-3600), QStringLiteral("Réception E-mail de : a@b.fr"));
    evenement(mailAction, maintenant.addDays(1), maintenant, QStringLiteral("Rappeler"));
    evenement(faite, maintenant.addDays(1), maintenant, QStringLiteral("Rappeler\r\nTâche exécutée le 16/03/2026"));
    evenement(note, maintenant.addDays(1), maintenant.addDays(2), QStringLiteral("Note"));
    evenement(ancien, maintenant.addDays(-3), maintenant.addDays(-3), QStringLiteral("Réception E-mail de : c@d.fr"));
    // Company 12's number is a prefix of other numbers: only its own entry counts.
    Q_UNUSED(douze);

    // A groupe of -1 skips the check on the parent. "Faite" and "Note" share the PROSPECTS group
    // with the company that has both alerts, so the group's picture says nothing about them.
    const struct {
        int mode;
        QString cle;
        int image;
        int groupe;
    } cas[] = {
        {1, s(mailAction), ImageMailAction, ImageGroupeAction},
        {4, s(mailAction), ImageMailAction, ImageGroupeAction},
        {2, s(mailAction), ImageSociete, ImageAction},
        {1, s(faite), ImageSociete, -1},
        {1, s(note), ImageSociete, -1},
        {1, s(ancien), ImageSociete, ImageGroupe},
    };
    for (const auto& c : cas) {
        // The lists are emptied for each case so that pictures come from the events and not from
        // what the previous mode left behind.
        sansAlertes();
        construireAJour(c.mode);
        EXPECT_EQ(arbre.image(c.cle), c.image) << "mode " << c.mode << " " << c.cle.toStdString();
        if (c.groupe >= 0) {
            EXPECT_EQ(arbre.image(arbre.parentKey(c.cle)), c.groupe) << "mode " << c.mode;
        }
    }
    sansAlertes();
    construire(3);
    // The check sits inside a condition. Without this flag the test would also pass if no contact
    // node had been built.
    bool contactVu = false;
    for (int i = 1; i <= arbre.count(); ++i)
        if (arbre.keyAt(i).startsWith(s(mailAction) + QLatin1Char(' '))) {
            EXPECT_EQ(arbre.image(arbre.keyAt(i)), ImageMailAction);
            contactVu = true;
        }
    EXPECT_TRUE(contactVu);

    // "Depuis 5 jours" reaches an e-mail of three days ago.
    state().setSetting(QStringLiteral("JoursMails"), QStringLiteral("5"));
    sansAlertes();
    construireAJour(1);
    EXPECT_EQ(arbre.image(s(ancien)), ImageMail);
    EXPECT_EQ(arbre.image(QStringLiteral("AUTRES")), ImageGroupeMail);

    // The fast mode brings the action period back to five days.
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    // Starts from 100 so that the value 5 read afterwards can only have been written by
    // AfficherSymboles, which changes the stored setting itself.
    state().setSetting(QStringLiteral("JoursAlertes"), QStringLiteral("100"));
    liste.AfficherSymboles();
    EXPECT_EQ(state().setting(QStringLiteral("JoursAlertes")), QStringLiteral("5"));
}

TEST_P(Societes, TwelveIsNotOneHundredTwentyThree)
{
    // The walk looks a number up between blanks, so 12 is not found in 123 nor 123 in 12.
    MemoryTreeNodes t(true);
    // The tree is filled by hand and no company is inserted into the base, so the pictures can
    // come only from the two lists. The order of insertion counts: s1 comes last, after s123.
    t.add(QString(), QStringLiteral("G"), QStringLiteral("G"));
    t.add(QStringLiteral("G"), QStringLiteral("s12"), QStringLiteral("Douze"));
    t.add(QStringLiteral("G"), QStringLiteral("s123"), QStringLiteral("Cent"));
    t.add(QStringLiteral("G"), QStringLiteral("s1"), QStringLiteral("Un"));
    ListeSocietes l(t);
    l.setBase([this] { return db; });
    l.etat().NbContacts = QStringLiteral(" 3 occurrences");
    state().setField(fields::FormProspect::ListeAlertesActions, QStringLiteral(" 123 "));
    state().setField(fields::FormProspect::ListeAlertesMails, QStringLiteral(" 1 "));
    // A large tree with lists already filled redraws from them without a query.
    l.etat().NbContacts = QStringLiteral(" 5000 occurrences");
    // The walk meets s12, which has no alert, then s123, which gives the group the action picture,
    // then s1, which replaces it with the e-mail one. That is why the group ends with
    // ImageGroupeMail.
    l.AfficherSymboles();
    EXPECT_EQ(t.image(QStringLiteral("s123")), ImageAction);
    EXPECT_EQ(t.image(QStringLiteral("s12")), ImageSociete);
    EXPECT_EQ(t.image(QStringLiteral("s1")), ImageMail);
    // The group keeps the picture of the last record that changed it.
    EXPECT_EQ(t.image(QStringLiteral("G")), ImageGroupeMail);
}

TEST_P(Societes, CacheRoundTrip)
{
    // These names are traps for a text file: one contains a comma, and "12 Contacts" looks like
    // the text of a heavy group's placeholder. Both must come back as ordinary companies.
    const qint64 virgule = societe({QStringLiteral("Durand, Fils et Cie"), QStringLiteral("PROSPECTS")});
    const qint64 douze = societe({QStringLiteral("12 Contacts"), QStringLiteral("PROSPECTS")});
    const qint64 nc = societe({QStringLiteral("Sans"), QString()});
    const qint64 prive = societe({QStringLiteral("Perso"), QStringLiteral("Contacts PRIVES")});
    plusieurs(QStringLiteral("CLIENTS"), 301, QStringLiteral("Cli"));
    contact(virgule, QStringLiteral("Albert"));
    const QDateTime maintenant = Clock::now();
    evenement(virgule, maintenant.addDays(1), maintenant, QStringLiteral("Rappeler"));
    construire(1);
    const QString chemin = ListeSocietes::cheminCache(1);
    ASSERT_TRUE(QFile::exists(chemin));
    EXPECT_FALSE(liste.etat().DepuisCache);

    // Holds what the file must restore for a node. The defaulted comparison covers all four
    // members, so a member added here is compared without further change.
    struct Vu {
        QString parent, text;
        int image, fore;
        bool operator==(const Vu&) const = default;
    };
    // Records the nodes in tree order together with their keys. Comparing two lists therefore
    // checks the order and the number of nodes as well as their looks.
    auto photo = [&] {
        QList<QPair<QString, Vu>> out;
        for (int i = 1; i <= arbre.count(); ++i) {
            const QString k = arbre.keyAt(i);
            out.append({k, {arbre.parentKey(k), arbre.text(k), arbre.image(k), arbre.foreColor(k)}});
        }
        return out;
    };
    auto avant = photo();
    const qint64 occurrences = liste.etat().NbOccurrences;
    // The children of "Contacts PRIVES" stay out of the file.
    avant.removeIf([&](const auto& p) { return p.first == s(prive); });

    // Changed behind the cache's back: the next build still reads the file.
    db.execute(QStringLiteral("delete from Societes"));
    construire(1);
    EXPECT_TRUE(liste.etat().DepuisCache);
    EXPECT_EQ(photo(), avant);
    EXPECT_EQ(arbre.text(s(virgule)), QStringLiteral("Durand, Fils et Cie"));
    EXPECT_EQ(arbre.image(s(virgule)), ImageAction);
    EXPECT_EQ(arbre.parentKey(s(nc)), NC);
    // The first build counts 301 + 4 = 305 companies, the one read from the file 304.
    EXPECT_EQ(liste.etat().NbOccurrences, occurrences - 1);  // the private company is not in the file
    EXPECT_EQ(arbre.text(s(douze)), QStringLiteral("12 Contacts"));
    EXPECT_TRUE(liste.etat().ListeCategories.contains(QStringLiteral("CLIENTS")));
    // The list of categories is rebuilt from the file too. The private group comes last, in
    // capitals, and the group without a category is kept out of the menu.
    EXPECT_EQ(liste.etat().ListeCategories.last(), QStringLiteral("CONTACTS PRIVES"));
    EXPECT_TRUE(liste.etat().MenuCatItem.contains(QStringLiteral("PROSPECTS")));
    EXPECT_FALSE(liste.etat().MenuCatItem.contains(NC));

    // Each service has its own file; a service that would leave the folder has none.
    state().MonService = QStringLiteral("VENTE");
    // The file name joins the service and the sort mode, so mode 1 for VENTE gives
    // "Cache-VENTE1.txt". The service becomes part of a path, hence the refusal of "../x", which
    // yields an empty path.
    EXPECT_TRUE(ListeSocietes::cheminCache(1).endsWith(QStringLiteral("/PJ/Cache-VENTE1.txt")));
    state().MonService = QStringLiteral("../x");
    EXPECT_TRUE(ListeSocietes::cheminCache(1).isEmpty());
}

TEST_P(Societes, CacheNeverHoldsAPartialTree)
{
    // Long names past the reader's limit: no file rather than a cut one.
    db.beginTransaction();
    // The first batch makes 290 companies in three groups of about 97, well under the heavy limit,
    // so each company takes its own place in the file.
    for (int i = 0; i < 290; ++i)
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, NomContact, Categorie, Proprietaire) values (?, ?, ?, '')"),
                   {QStringLiteral("Societe %1 ").arg(i) + QString(36, u'x'), QString(48, u'y'),
                    QStringLiteral("G%1").arg(i % 3)});
    db.commit();
    const QString chemin = ListeSocietes::cheminCache(1);
    construire(1);
    const qint64 taille = QFileInfo(chemin).size();
    ASSERT_GT(taille, 0);
    // The file covers 293 nodes, 290 companies and 3 groups, so this is the average size of one
    // node's entry.
    const qint64 parLigne = taille / 293;
    // Enough more rows to pass the limit.
    db.beginTransaction();
    // This many rows of about the same size fill the limit by themselves, and the first 290 push
    // the file past it. They are spread over 50 groups because a group of more than 300 rows would
    // shrink to one placeholder and shorten the file.
    for (int i = 0; i < TreeCacheReadLimit / parLigne; ++i)
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, NomContact, Categorie, Proprietaire) values (?, ?, ?, '')"),
                   {QStringLiteral("Autre %1 ").arg(i) + QString(36, u'x'), QString(48, u'y'), QStringLiteral("H%1").arg(i % 50)});
    db.commit();
    // The file of the smaller tree must go first. Otherwise the next build could read it back, and
    // its presence would hide whether a new one was written.
    QFile::remove(chemin);
    construire(1);
    EXPECT_FALSE(QFile::exists(chemin));
    // Giving up the file must not cost anything on screen: the tree itself still holds the added
    // rows.
    EXPECT_GT(arbre.count(), 290);
}

// A TEST_P body runs only for the parameters that an instantiation supplies, so the suite needs
// this line to run at all.
ORV_BOTH_ENGINES(Societes);

}

namespace {

// Needs nothing beyond the base class: the test looks at the schema alone and inserts no rows.
class IndexesSocietes : public test::EngineTest {};

// For each index the test checks that a new base has it, then drops it to imitate an older base,
// and expects ensureSchemaIndexes to put it back. The base is changed and repaired within one
// pass, so each round starts from a complete schema.
TEST_P(IndexesSocietes, TheTreeOrdersHaveTheirIndexesOnNewAndOldBases)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    const bool mysql = GetParam() == Engine::MySQL;
    const struct {
        const char* table;
        const char* index;
    } cas[] = {{"Societes", "Categorie_RaisonSociale"}, {"Societes", "Pays_CP_RaisonSociale"}, {"Contacts", "Nom_Prenom"}};
    for (const auto& c : cas) {
        const QString table = QString::fromUtf8(c.table);
        const QString index = QString::fromUtf8(c.index);
        // Asks the engine's own catalogue, so each engine needs its own statement. MySQL index
        // names belong to a table and are looked up with it. SQLite index names are unique in the
        // whole base and so carry the table's name, as in "ix_Contacts_Nom_Prenom".
        auto existe = [&] {
            return mysql ? db.scalar(QStringLiteral("SELECT count(*) > 0 FROM information_schema.STATISTICS WHERE "
                                                    "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                                     {table, index}, StatementForm::Native)
                               .toBool()
                         : db.scalar(QStringLiteral("SELECT count(*) > 0 FROM sqlite_master WHERE name = ?"),
                                     {QStringLiteral("ix_%1_%2").arg(table, index)}, StatementForm::Native)
                               .toBool();
        };
        EXPECT_TRUE(existe()) << c.index;
        ASSERT_TRUE(db.execute(mysql ? QStringLiteral("ALTER TABLE `%1` DROP INDEX `%2`").arg(table, index)
                                     : QStringLiteral("DROP INDEX `ix_%1_%2`").arg(table, index),
                               {}, StatementForm::Native));
        // Confirms that the index is really gone. Without this the last check could pass on the
        // old index and prove nothing about ensureSchemaIndexes.
        EXPECT_FALSE(existe());
        EXPECT_TRUE(ensureSchemaIndexes(db)) << db.lastError().description.toStdString();
        EXPECT_TRUE(existe()) << c.index;
    }
}

ORV_BOTH_ENGINES(IndexesSocietes);

}
