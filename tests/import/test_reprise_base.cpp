// The first step of the previous version's takeover: where its base is found, how an old
// company's history text becomes events, and the companies, contacts, categories and vacancy
// events written on both engines from an old base held in memory; a second run adds nothing.
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/RepriseBase.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>

using namespace orv;
using namespace orv::import;
using namespace orv::test;

namespace {

// A fixed present makes the deadlines predictable: in ancienne one falls on 19 March, a day too
// late, and one on 20 March, which still counts.
const QDateTime kMaintenantReprise(QDate(2026, 3, 20), QTime(15, 45));

// Stands in for the event engine's reading of a time of day.
QString heureReprise(const QString& texte)
{
    // Only "14H30" is recognised, in either case; any other text gives nine o'clock, which is why
    // events without a time are expected at 09:00.
    return texte.contains(QLatin1String("14H30"), Qt::CaseInsensitive) ? QStringLiteral("14:30") : QStringLiteral("09:00");
}

TableAncienne tableReprise(const QStringList& colonnes, const QList<QVariantList>& lignes)
{
    return TableAncienne{colonnes, lignes};
}

// Ten columns for the company, then five for each of four contacts, 30 in all. societeAncienne
// fills them by position, so a change of order here must be made there too.
const QStringList kColonnesSocietesAnciennes{
    "nomsociete", "Adresse", "CP", "Ville", "Telephone", "Fax", "Email", "Siteinternet", "codeape", "Remarques",
    "contactnom1", "contactprenom1", "ContactTel1", "contactEmail1", "ContactFonction1",
    "contactnom2", "contactprenom2", "ContactTel2", "contactEmail2", "ContactFonction2",
    "contactnom3", "contactprenom3", "ContactTel3", "contactEmail3", "ContactFonction3",
    "contactnom4", "contactprenom4", "ContactTel4", "contactEmail4", "ContactFonction4"};

// An old company row: its name, e-mail, history and contacts (name, first name) by number.
QVariantList societeAncienne(const QString& nom, const QString& email = QString(), const QString& remarques = QString(),
                             const QList<std::pair<QString, QString>>& contacts = {}, const QString& email1 = QString())
{
    // The telephone is written with spaces on purpose: the first test checks the form it takes in
    // the new base.
    QVariantList l{nom, "1 rue de la Paix", "75002", "Paris", "01 42 00 00 00", "0142000001", email,
                   "www.ex.fr", "741G", remarques};
    // All four contact groups are always written, so the row keeps its 30 values. A missing
    // contact has empty names but still a function, "Fonction 2" for the second, and must not
    // become a contact for that alone.
    for (int n = 0; n < 4; ++n) {
        const auto c = n < contacts.size() ? contacts[n] : std::pair<QString, QString>();
        l << c.first << c.second << (c.first.isEmpty() ? QString() : QStringLiteral("06 00 00 00 0%1").arg(n))
          << (n == 0 ? email1 : QString()) << QStringLiteral("Fonction %1").arg(n + 1);
    }
    return l;
}

// ancienne gives DateDebut once as text, "25/03/2026", while DateLimite comes as a date; both must
// lead to an event.
const QStringList kColonnesAOAnciennes{"NomSociete", "dateEmission", "ReferenceAO", "intituleao", "Utilisateur",
                                       "DateLimite", "DateDebut"};

}

TEST(HistoriqueReprise, AHistoryTextBecomesDatedEvents)
{
    FixedClock horloge(kMaintenantReprise);
    const QString crlf = QStringLiteral("\r\n");
    // Three entries in one text: one of two lines, then a line of dashes that belongs to none of
    // them, then two that open with "le" and a date in different cases.
    const QList<EvenementHistorique> trois = decouperHistorique(
        QStringLiteral("Le 12/03/2005 : appel") + crlf + QStringLiteral("suite") + crlf + QStringLiteral("-- . --") + crlf
            + QStringLiteral("LE 15/04/2005 relance à 14H30") + crlf + QStringLiteral("le 03/04/2006 visite"),
        heureReprise);
    ASSERT_EQ(trois.size(), 3);
    // The first entry isn't dated by the day it names: it gets 1 January 1970, and its detail
    // keeps that day but loses the colon, which leaves two spaces before "appel".
    EXPECT_EQ(trois[0].date, QDateTime(QDate(1970, 1, 1), QTime(9, 0)));
    EXPECT_EQ(trois[0].detail, QStringLiteral("Le 12/03/2005  appel") + crlf + QStringLiteral("suite"));
    EXPECT_EQ(trois[1].date, QDateTime(QDate(2005, 4, 15), QTime(14, 30)));
    // For the later entries "LE 15/04/2005" becomes the date and leaves the detail, while "14H30"
    // sets the time and stays in the text.
    EXPECT_EQ(trois[1].detail, QStringLiteral("relance à 14H30"));
    EXPECT_EQ(trois[2].date, QDateTime(QDate(2006, 4, 3), QTime(9, 0)));

    // "Court" gives no event at all, a text without a date gives one on 1 January 1970, and a date
    // alone gives an event on that day with an empty detail.
    const struct {
        const char* texte;
        int n;
        QDate date;
        const char* detail;
    } cas[] = {
        {"Court", 0, {}, ""},
        {"Client fidèle", 1, QDate(1970, 1, 1), "Client fidèle"},
        {"12/03/2005", 1, QDate(2005, 3, 12), ""},
    };
    for (const auto& c : cas) {
        const QList<EvenementHistorique> e = decouperHistorique(QString::fromUtf8(c.texte), heureReprise);
        ASSERT_EQ(e.size(), c.n) << c.texte;
        // With no event expected there is no first element to look at.
        if (c.n) {
            EXPECT_EQ(e[0].date.date(), c.date) << c.texte;
            EXPECT_EQ(e[0].detail, QString::fromUtf8(c.detail)) << c.texte;
        }
    }
}

TEST(CategorieReprise, VacanciesAndContractsChooseTheCategory)
{
    // With 0 or 1 vacancy the company is inactive, even with 5 contracts. With 2 vacancies, no
    // contract makes it an active prospect and one contract a client. An unknown number isn't read
    // as zero: without a vacancy count the company isn't inactive, and without a contract count it
    // is a client.
    const struct {
        std::optional<int> ao, contrats;
        const char* attendu;
    } cas[] = {
        {0, 3, "ORVELLE PROSPECTS INACTIFS"},
        {1, 5, "ORVELLE PROSPECTS INACTIFS"},
        {2, 0, "ORVELLE PROSPECTS ACTIFS"},
        {2, 1, "ORVELLE CLIENTS"},
        {std::nullopt, 0, "ORVELLE PROSPECTS ACTIFS"},
        {3, std::nullopt, "ORVELLE CLIENTS"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(categorieReprise(c.ao, c.contrats), QString::fromLatin1(c.attendu));
}

TEST(CheminReprise, TheBaseIsFoundThroughTheAccessFileFirst)
{
    const QString racine = test::freshFolder(QStringLiteral("v4"));
    // None of the three folders exists yet, so the first call shows that nothing found gives an
    // empty path and not an error.
    DossiersBasePrecedente d{racine + "/appdata", racine + "/programdata", racine + "/programfiles"};
    EXPECT_EQ(CheminBasePrecedente(d), QString());

    QDir().mkpath(d.programData + "/OrvelleV4");
    // The base file itself is enough when there is no AccesReseau.txt.
    EcrireFichier(d.programData + "/OrvelleV4/Orvelle.mde", QStringLiteral("x"), 0);
    EXPECT_EQ(CheminBasePrecedente(d), d.programData + "/OrvelleV4/Orvelle.mde");

    // Now both files lie in the same folder, and the path written in AccesReseau.txt wins over the
    // .mde beside it. It is returned although no such file has been made.
    EcrireFichier(d.programData + "/OrvelleV4/AccesReseau.txt", QStringLiteral("/srv/v4/Orvelle.mde"), 0);
    EXPECT_EQ(CheminBasePrecedente(d), QStringLiteral("/srv/v4/Orvelle.mde"));

    QDir().mkpath(d.appData + "/OrvelleV4");
    // The appData folder is asked before programData. The content comes back whole, both lines
    // with their line break, so a caller can't take the result for a single path.
    EcrireFichier(d.appData + "/OrvelleV4/AccesReseau.txt", QStringLiteral("/a/b.mde\r\n/c/d.mde"), 0);
    EXPECT_EQ(CheminBasePrecedente(d), QStringLiteral("/a/b.mde\r\n/c/d.mde"));
}

namespace {

// Runs the takeover on each engine with the clock stopped, because creation dates and the choice
// of deadlines depend on the present day.
class RepriseBaseMoteurs : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        Clock::setFixed(kMaintenantReprise);
        // The takeover looks at this path to decide on the categories, so a neutral folder is set
        // here, and the test for drive M replaces it.
        state().Chemin = test::freshFolder(QStringLiteral("data"));
    }
    void TearDown() override
    {
        // The clock is shared by the whole program; left fixed, it would give later tests the same
        // moment.
        Clock::useSystem();
        test::EngineTest::TearDown();
    }
    // Builds a new old base at each call, so every opening or test can have its own. Its five
    // companies and six vacancies are chosen so that each rule of the takeover meets one row.
    BasePrecedenteMemoire ancienne()
    {
        BasePrecedenteMemoire b;
        // L'Atelier leaves its second contact empty. Société Générale has no e-mail but a long one
        // for its first contact, and the row after it has the same name once accents and case are
        // set aside. Déjà Là is for a company that the first test puts in the new base beforehand.
        b.ajouterTable(QStringLiteral("Societes"),
                       tableReprise(kColonnesSocietesAnciennes,
                                    {societeAncienne("L'Atelier", "contact@atelier.fr",
                                                     "Le 12/03/2005 : appel\r\nsuite\r\nLE 15/04/2005 relance",
                                                     {{"Dupont", "Jean"}, {}, {"Martin", "Eve"}}),
                                     societeAncienne("Société Générale", "", "", {{"Roux", "Léa"}},
                                                     "une.adresse.vraiment.tres.longue@exemple-de-societe.fr"),
                                     societeAncienne("SOCIETE GENERALE", "autre@sg.fr", "Client fidèle", {{"Petit", "Luc"}}),
                                     societeAncienne("Déjà Là", "", "Ancien suivi"),
                                     societeAncienne("Actifs", "")}));
        const QDate hier = kMaintenantReprise.date().addDays(-1);
        const QDate aujourdhui = kMaintenantReprise.date();
        // L'Atelier and Actifs have two vacancies each, the number at which a company stops being
        // inactive. Déjà Là has one, and Inconnue is in no list of companies, so its vacancy has
        // nowhere to go.
        b.ajouterTable(QStringLiteral("AppelOffres"),
                       tableReprise(kColonnesAOAnciennes,
                                    {{"L'Atelier", QDateTime(QDate(2004, 5, 1), QTime(10, 0)), "AO-1", "Soudeur", "Anne",
                                      QDateTime(hier, QTime(0, 0)), QVariant()},
                                     {"L'Atelier", QDateTime(QDate(2004, 6, 1), QTime(10, 0)), "AO-2", "Tourneur", "Anne",
                                      QDateTime(aujourdhui, QTime(0, 0)), QStringLiteral("25/03/2026")},
                                     {"Actifs", QDateTime(QDate(2004, 1, 1), QTime(0, 0)), "AO-3", "Chef", "Paul", QVariant(), QVariant()},
                                     {"Actifs", QDateTime(QDate(2004, 1, 2), QTime(0, 0)), "AO-4", "Chef", "Paul", QVariant(), QVariant()},
                                     {"Déjà Là", QDateTime(QDate(2003, 1, 2), QTime(0, 0)), "AO-5", "Chef", "Paul", QVariant(), QVariant()},
                                     {"Inconnue", QDateTime(QDate(2004, 1, 2), QTime(0, 0)), "AO-6", "Chef", "Paul", QVariant(), QVariant()}}));
        // The client is written in small letters, so L'Atelier counts as having a contract only if
        // the names are compared without regard to case. This one row makes it a client instead of
        // an active prospect.
        b.ajouterTable(QStringLiteral("Contrat"), tableReprise({"Client"}, {{"l'atelier"}}));
        return b;
    }
    QVariant champ(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v); }
    // A null result counts as 0, so a comparison with 0 can't tell an empty answer from a real
    // zero.
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
};

}

TEST_P(RepriseBaseMoteurs, OldCompaniesContactsAndHistoryComeOverOnce)
{
    // The company is stored in its normal form, without accents and in capitals, as the old "Déjà
    // Là" must become before the two can be matched.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('DEJA LA')")));
    const qint64 dejaLa = db.lastInsertId();
    BasePrecedenteMemoire b = ancienne();

    const BilanRepriseBase r = reprendreSocietesPrecedentes(db, b, heureReprise);
    // Of the five old rows L'Atelier, the first Société Générale and Actifs come over; the second
    // spelling and Déjà Là are found to be there already.
    EXPECT_EQ(r.societes, 3);
    EXPECT_EQ(r.societesEchouees, 0);

    const qint64 atelier = champ(QStringLiteral("select Num from Societes where RaisonSociale = 'L ATELIER'")).toLongLong();
    // Stops here if the company is missing, since every query below would otherwise search with
    // the number 0.
    ASSERT_GT(atelier, 0);
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where Num = ?"), {atelier}).toString(),
              QStringLiteral("ORVELLE CLIENTS"));
    EXPECT_EQ(champ(QStringLiteral("select NomContact from Societes where Num = ?"), {atelier}).toString(),
              QStringLiteral("Dupont Jean"));
    // The spaces go and the leading 0 gives way to 0033: "01 42 00 00 00" becomes "0033142000000".
    EXPECT_EQ(champ(QStringLiteral("select Telephone from Societes where Num = ?"), {atelier}).toString(),
              QStringLiteral("0033142000000"));
    // The creation date is the day of the takeover, although the company's vacancies date from
    // 2004; on drive M the rule is another.
    EXPECT_EQ(champ(QStringLiteral("select DateCreation from Societes where Num = ?"), {atelier}).toDateTime().date(),
              kMaintenantReprise.date());
    // Contacts 1 and 3; the third's first name from its own column.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {atelier}), 2);
    EXPECT_EQ(champ(QStringLiteral("select Prenom from Contacts where NumSoc = ? and Nom = 'Martin'"), {atelier}).toString(),
              QStringLiteral("Eve"));
    // Two history events, then the events of the vacancy whose deadline is today.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Utilisateur = 'Reprise'"), {atelier}), 2);
    // Each of the two vacancies gives one event, and AO-2 adds one for its deadline and one for
    // its start, which makes 4. AO-1 adds none for its deadline, which was yesterday.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Utilisateur = 'Anne'"), {atelier}), 4);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '*Date limite*'"), {atelier}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '*Date début*'"), {atelier}), 1);

    // The second spelling of the same normal name is passed over with its contacts and history.
    const qint64 sg = champ(QStringLiteral("select Num from Societes where RaisonSociale = 'SOCIETE GENERALE'")).toLongLong();
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = 'SOCIETE GENERALE'")), 1);
    // Only Roux is there; Petit belonged to the second spelling and was passed over with it.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {sg}), 1);
    // The first spelling has neither history nor vacancy, so any event here would have come from
    // "Client fidèle" in the row passed over.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {sg}), 0);
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where Num = ?"), {sg}).toString(),
              QStringLiteral("ORVELLE PROSPECTS INACTIFS"));
    // An empty e-mail takes the first contact's, as far as the column holds it.
    EXPECT_TRUE(QStringLiteral("une.adresse.vraiment.tres.longue@exemple-de-societe.fr")
                    .startsWith(champ(QStringLiteral("select Email from Societes where Num = ?"), {sg}).toString()));

    // Two vacancies and no contract, the case between the inactive prospect and the client.
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where RaisonSociale = 'ACTIFS'")).toString(),
              QStringLiteral("ORVELLE PROSPECTS ACTIFS"));
    // A company already there: nothing of the old one, but its vacancy's event lands on it.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = 'DEJA LA'")), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {dejaLa}), 1);

    // The three counts are taken before the second run, so that run is compared with what was
    // really there and not with fixed numbers.
    const int societes = compte(QStringLiteral("select count(*) from Societes"));
    const int contacts = compte(QStringLiteral("select count(*) from Contacts"));
    const int evenements = compte(QStringLiteral("select count(*) from Evenements"));
    const BilanRepriseBase deux = reprendreSocietesPrecedentes(db, b, heureReprise);
    // Both numbers are counts, so a sum of 0 means that no company and no vacancy event was added.
    EXPECT_EQ(deux.societes + deux.evenementsAO, 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes")), societes);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts")), contacts);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements")), evenements);
}

TEST_P(RepriseBaseMoteurs, ABaseThatCannotBeOpenedIsSaidAndNothingWritten)
{
    QStringList messages;
    // Collects the messages instead of showing them and gives "no" as the answer, so nothing waits
    // for a user. The former handler is kept because it is shared and has to be put back.
    const MessageHandler precedent = setMessageHandler([&](const QString& t, int) {
        messages << t;
        return int(ReponseNon);
    });
    // This opener fails for every path, so from here on only the presence of a path decides
    // whether a message appears.
    const OuvreurBasePrecedente avant = setOuvreurBasePrecedente([](const QString&) { return nullptr; });

    // No path known: nothing at all.
    ReprendreBasePrecedente(db, heureReprise);
    EXPECT_TRUE(messages.isEmpty());

    // With a path set, the takeover now gets as far as the opener. The path leads nowhere, but the
    // opener doesn't look at it.
    state().setSetting(QStringLiteral("CheminOrv"), QStringLiteral("/nulle/part/Orvelle.mde"));
    ReprendreBasePrecedente(db, heureReprise);
    // The comparison is with the whole list, so a second message would fail the test as well.
    EXPECT_EQ(messages, QStringList{kMessageAccesBasePrecedente});
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes")), 0);

    // A base that opens is taken over.
    setOuvreurBasePrecedente([this](const QString&) {
        auto b = std::make_unique<BasePrecedenteMemoire>(ancienne());
        return std::unique_ptr<BasePrecedente>(std::move(b));
    });
    // Four companies here against three in the first test: nothing was put in the base beforehand,
    // so Déjà Là comes over too, and the two spellings of Société Générale still count as one.
    EXPECT_EQ(ReprendreBasePrecedente(db, heureReprise).societes, 4);
    // The opener and the message handler outlive the test, so both are put back as they were.
    setOuvreurBasePrecedente(avant);
    setMessageHandler(precedent);
}

TEST_P(RepriseBaseMoteurs, AWorkstationOnDriveMKeepsItsOwnCategories)
{
    // The letter of the drive is what changes the rules. The path is only text here and no such
    // folder is made.
    state().Chemin = QStringLiteral("M:/Orvelle");
    BasePrecedenteMemoire b;
    // Nord has "Nord CR" where an e-mail belongs and no vacancy, while Actifs has an ordinary
    // address. The two rows separate what depends on that field from what depends on the
    // vacancies.
    b.ajouterTable(QStringLiteral("Societes"),
                   tableReprise(kColonnesSocietesAnciennes,
                                {societeAncienne("Nord", "Nord CR"), societeAncienne("Actifs", "sud@ex.fr")}));
    // The later date is listed first on purpose, so that taking the first row instead of the
    // earliest date would show.
    b.ajouterTable(QStringLiteral("AppelOffres"),
                   tableReprise(kColonnesAOAnciennes,
                                {{"Actifs", QDateTime(QDate(2004, 1, 5), QTime(0, 0)), "A", "x", "P", QVariant(), QVariant()},
                                 {"Actifs", QDateTime(QDate(2003, 7, 9), QTime(0, 0)), "B", "x", "P", QVariant(), QVariant()}}));
    reprendreSocietesPrecedentes(db, b, heureReprise);
    // "Nord CR" gives the category VISITE and makes "Nord" the owner, yet the e-mail column still
    // receives the text unchanged.
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where RaisonSociale = 'NORD'")).toString(), QStringLiteral("VISITE"));
    EXPECT_EQ(champ(QStringLiteral("select Proprietaire from Societes where RaisonSociale = 'NORD'")).toString(), QStringLiteral("Nord"));
    EXPECT_EQ(champ(QStringLiteral("select Email from Societes where RaisonSociale = 'NORD'")).toString(), QStringLiteral("Nord CR"));
    // Without a vacancy there is no old date to take, so the creation date is the day of the run.
    EXPECT_EQ(champ(QStringLiteral("select DateCreation from Societes where RaisonSociale = 'NORD'")).toDateTime().date(),
              kMaintenantReprise.date());
    // Two vacancies would make Actifs an active prospect elsewhere; on drive M it gets AUTRE, and
    // its creation date is that of its earliest vacancy, 9 July 2003.
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where RaisonSociale = 'ACTIFS'")).toString(), QStringLiteral("AUTRE"));
    EXPECT_EQ(champ(QStringLiteral("select DateCreation from Societes where RaisonSociale = 'ACTIFS'")).toDateTime().date(),
              QDate(2003, 7, 9));
}

ORV_BOTH_ENGINES(RepriseBaseMoteurs);
