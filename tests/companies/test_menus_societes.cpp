// The company list's menus, filters, export and deletion on both engines: the texts the
// system writes, the statements they run, and what a failure leaves behind.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/ExportSocietes.h"
#include "companies/FiltresSocietes.h"
#include "companies/ListeSocietes.h"
#include "companies/MenuCategorie.h"
#include "companies/MenuProspect.h"
#include "companies/SuppressionSocietes.h"
#include "platform/Cp1252.h"
#include "platform/VCardReader.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shell/JournalSuppression.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace orv;
using namespace orv::liste_soc;

namespace {

namespace F = fields::FormProspect;

// Fixture shared by the engine-dependent tests. It works on three global things that outlive a
// test: the program state, the window hooks and the process trigger. SetUp puts the first two in a
// known condition and TearDown empties them all, so that no test sees what the previous one left.
// Companies are real rows; the "shown company" is no more than fields in the state, which montrer
// fills.
class MenusSocietes : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since db is examined and handed to the list further down.
        test::EngineTest::SetUp();
        // Stands before the null check on db, so that a machine without the server reports a skip
        // and not a failure. The return leaves the rest of SetUp undone, but GoogleTest still
        // calls TearDown, which must therefore cope with a half-prepared fixture.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        // Empty hooks: a test assigns only the windows it expects to be opened.
        fenetresSocietes() = {};
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        // This name matters to several expectations: it becomes the owner of private companies, it
        // decides which companies the owner rule lets through, and it appears in the deletion log.
        state().Utilisateur = QStringLiteral("Anne");
        // Rights are flags separated by semicolons and counted from 0. All are granted here; a
        // test that needs a refusal writes its own shorter string.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        // The list gets a function and not the connection itself, so db is looked up when it is
        // called. Capturing this is sound because liste is a member and cannot outlive the
        // fixture.
        liste.setBase([this] { return db; });
        // Some tests expect an empty log, and others count its entries, so a file left by an
        // earlier run would falsify both.
        QFile::remove(fichierJournalSuppression());
    }
    // Undoes the globals before the base class closes down.
    void TearDown() override
    {
        // The hooks set by the tests capture local variables by reference, and those are gone once
        // the test body has returned. The same holds for the trigger below; both must be emptied
        // before anything could call them again.
        fenetresSocietes() = {};
        setProcessTrigger({});
        state().reset();
        test::EngineTest::TearDown();
    }
    // Inserts a company and returns its number. Town and postcode are the same for each row; the
    // deletion test relies on that "Lyon" to prove that the address stays out of the log.
    qint32 societe(const QString& nom, const QString& categorie = QStringLiteral("PROSPECTS"),
                   const QString& proprietaire = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire, Ville, CP) "
                                              "values (?, ?, ?, 'Lyon', '69001')"),
                               {nom, categorie, proprietaire}))
            << db.lastError().description.toStdString();
        // The row just inserted carries the highest number, as the test inserts one row at a time
        // and numbers rise.
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    // First name and function are fixed: "Jean" and "Achats" come back in the log lines that the
    // deletion test compares, so changing them here breaks that text.
    void contact(qint32 soc, const QString& nom, const QString& titre = QStringLiteral("M."))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Titre, Nom, Prenom, Fonction) values (?, ?, ?, "
                                              "'Jean', 'Achats')"),
                               {soc, titre, nom}));
    }
    // Reads the stored row, not the state, so that a test can tell what was written from what is
    // merely displayed.
    QString categorie(qint32 n) { return db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {n}).toString(); }
    QString proprietaire(qint32 n)
    {
        return db.scalar(QStringLiteral("select Proprietaire from Societes where Num = ?"), {n}).toString();
    }
    qint64 nb(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toLongLong(); }
    // Makes a company the shown one by filling the two fields alone. Nothing is read from the
    // base, so the number need not belong to a row, as with company 7 in
    // ContactEntriesBuildTheirRecipients.
    void montrer(qint32 n, const QString& nom = QString())
    {
        state().setField(F::Num, QString::number(n));
        state().setField(F::RaisonSociale, nom);
    }
    // Runs a statement and returns the company numbers it yields. The statement must select a
    // column called Num. A statement that cannot be opened fails the test with the engine's
    // message and gives an empty list.
    QList<qint32> numerosListes(const QString& sql)
    {
        QList<qint32> out;
        Recordset rs = db.openRecordset(sql);
        EXPECT_TRUE(rs.isOpen()) << sql.toStdString() << " " << rs.error().description.toStdString();
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << static_cast<qint32>(rs.toLong(QStringLiteral("Num")));
        // Sorted, so the comparison is about which companies come out and not about the order of
        // the statement. Expected lists must be written in rising order, which creation order
        // provides.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The log is stored in code page 1252, so it is decoded before being compared with accented
    // texts.
    QString journal() { return platform::fromCp1252(test::readAll(fichierJournalSuppression())); }

    // The order of these three members is binding: liste is built on arbre and ctx on liste, and
    // C++ initialises members in declaration order and destroys them in reverse.
    MemoryTreeNodes arbre{true};
    ListeSocietes liste{arbre};
    ContexteListe ctx{liste};
};

// A selection takes precedence over the shown company: a and b are selected while c is shown, and
// c must keep its category. The apostrophe in the category name also passes through the statement
// and must arrive unchanged.
TEST_P(MenusSocietes, CategoryItemsOnSelectionOrShownCompany)
{
    const qint32 a = societe(QStringLiteral("Alpha")), b = societe(QStringLiteral("Beta")), c = societe(QStringLiteral("Gamma"));
    QList<QPair<int, QString>> declenches;
    // Records the trigger's number together with the value found in the trigger context at the
    // moment of the call, since that context may change afterwards.
    setProcessTrigger([&](int d, const QString&) { declenches.append({d, contexteDeclencheur().ValeurDeclencheur}); });
    MenuProspect menu(ctx);
    montrer(c);
    // The selection is a text of numbers, each followed by a space, the last one included:
    // companies 1 and 2 give "1 2 ".
    liste.etat().ListeSelection = QString::number(a) + QLatin1Char(' ') + QString::number(b) + QLatin1Char(' ');
    menu.MenuCatItem_Click(QStringLiteral("Clients d'Europe"));
    EXPECT_EQ(categorie(a), QStringLiteral("Clients d'Europe"));
    EXPECT_EQ(categorie(b), QStringLiteral("Clients d'Europe"));
    EXPECT_EQ(categorie(c), QStringLiteral("PROSPECTS"));
    EXPECT_TRUE(liste.etat().ListeSelection.isEmpty()) << "the rebuild ends the selection";
    // Two companies changed, yet the trigger fires once for the whole action.
    ASSERT_EQ(declenches.size(), 1);
    EXPECT_EQ(declenches[0], qMakePair(3, QStringLiteral("Clients d'Europe")));
    // The card's field takes the new category even though the shown company was not among those
    // changed.
    EXPECT_EQ(state().fieldText(F::Categorie), QStringLiteral("Clients d'Europe"));

    // The private contacts go to the shown company alone, which the user then owns, in
    // either spelling of the category.
    for (const QString& prive : {QStringLiteral("Contacts PRIVES"), QStringLiteral("CONTACTS PRIVES")}) {
        // Clears the owners so that the second spelling has to set "Anne" again and cannot pass on
        // the first one's result.
        db.execute(QStringLiteral("update Societes set Proprietaire = ''"));
        // Filled again in each round because the rebuild after a click empties it. Without a
        // selection the test could not show that a private category disregards it.
        liste.etat().ListeSelection = QString::number(a) + QLatin1Char(' ') + QString::number(b) + QLatin1Char(' ');
        menu.MenuCatItem_Click(prive);
        EXPECT_EQ(categorie(c), prive);
        EXPECT_EQ(proprietaire(c), QStringLiteral("Anne"));
        // The selected company keeps the category given before the loop, which shows that the
        // selection was passed over.
        EXPECT_EQ(categorie(a), QStringLiteral("Clients d'Europe"));
    }
}

// Plays a series of answers to the new-category question on one company. The answers are
// cumulative, so the order of the table is part of the test.
TEST_P(MenusSocietes, NewCategoryAnswers)
{
    const qint32 a = societe(QStringLiteral("Alpha")), b = societe(QStringLiteral("Beta"));
    MenuProspect menu(ctx);
    montrer(a);
    // Each expected value is the category after that answer, starting from the one before.
    // "prospects 2024" is stored in capitals; "3M" leaves "PROSPECTS 2024" in place; "0" becomes
    // "N0"; the empty answer, like a cancelled box, leaves "N0" as it was. Reordering the rows
    // would change what the answers that alter nothing are expected to show.
    const struct {
        const char* reponse;
        const char* attendu;
    } cas[] = {// A category of digits alone is renamed by the rebuild, as any such category.
               {"prospects 2024", "PROSPECTS 2024"}, {"2024", "PROSPECTS 2024"}, {"3M", "PROSPECTS 2024"},
               {"0", "N0"}, {"", "N0"}, {"Export", "EXPORT"}};
    for (const auto& c : cas) {
        // The recorder answers the input box in place of a user. It lives for one round, so the
        // next answer comes from a new one.
        InputBoxRecorder saisie(QString::fromUtf8(c.reponse));
        menu.MenuNewCat_Click();
        EXPECT_EQ(categorie(a), QString::fromUtf8(c.attendu)) << c.reponse;
    }
    // The second part starts from another sort mode and a selection of two: both companies must
    // take the category, and the new name must end up last in the menu's items.
    liste.etat().ModeTri = 2;
    liste.etat().ListeSelection = QString::number(a) + QLatin1Char(' ') + QString::number(b) + QLatin1Char(' ');
    InputBoxRecorder saisie(QStringLiteral("duo"));
    menu.MenuNewCat_Click();
    EXPECT_EQ(categorie(a), QStringLiteral("DUO"));
    EXPECT_EQ(categorie(b), QStringLiteral("DUO"));
    EXPECT_EQ(liste.etat().MenuCatItem.last(), QStringLiteral("DUO"));
}

// Follows the merge entry through four selections, none of which has rows in the base: the numbers
// go as texts from the selection to the merge window's hook.
TEST_P(MenusSocietes, MergeNeedsTwoDifferentCompanies)
{
    QStringList fusions;
    fenetresSocietes().FormFusion = [&](const QString& x, const QString& y) { fusions << x + QLatin1Char('+') + y; };
    MenuProspect menu(ctx);
    // Only exactly two different numbers open the merge. "12 34 56 " has too many and "12 12 "
    // names one company twice; both cost a second message and empty the selection. "12 34 " costs
    // one message, opens the window and keeps its selection.
    const struct {
        const char* selection;
        int messages;
        bool fusion;
        bool videe;
    } cas[] = {{"", 1, false, false}, {"12 34 56 ", 2, false, true}, {"12 12 ", 2, false, true}, {"12 34 ", 1, true, false}};
    for (const auto& c : cas) {
        fusions.clear();
        liste.etat().ListeSelection = QString::fromUtf8(c.selection);
        // Answers "Oui" to whatever is asked, so a merge that does not open was stopped by the
        // selection and not by the user.
        MessageRecorder boite(ReponseOui);
        menu.MenuFusionner_Click();
        EXPECT_EQ(boite.shown.size(), c.messages) << c.selection;
        EXPECT_EQ(!fusions.isEmpty(), c.fusion) << c.selection;
        // The first case starts empty and stays so; the second half of the condition accounts for
        // it, since its videe is false.
        EXPECT_EQ(liste.etat().ListeSelection.isEmpty(), c.videe || !*c.selection) << c.selection;
    }
    // The list is emptied at the start of each round, so what remains here comes from the last
    // case alone.
    EXPECT_EQ(fusions, QStringList{QStringLiteral("12+34")});
}

// Goes from one recipient to many: with no selection the mail and fax entries compose a message
// for the shown contact, and with a selection the same mail entry opens a campaign filtered on the
// selected companies.
TEST_P(MenusSocietes, ContactEntriesBuildTheirRecipients)
{
    QList<FenetresSocietes::Message> messages;
    QStringList campagnes;
    fenetresSocietes().FormEnvoiMail2 = [&](const FenetresSocietes::Message& m) { messages << m; };
    fenetresSocietes().FormMailing = [&](const QString& t) { campagnes << t; };
    MenuProspect menu(ctx);
    montrer(7, QStringLiteral("Acme"));
    state().setField(F::NomContact, QStringLiteral("Marc Roy"));
    state().setField(F::Email, QStringLiteral("marc@acme.example"));
    {
        // Without the user's own address: the question, and nothing sent.
        MessageRecorder boite(ReponseNon);
        // The state was reset in SetUp, so the MonEmail setting is still missing at this point;
        // the setting further down must not be moved above this block.
        menu.MenuProspectMail_Click();
        EXPECT_EQ(boite.shown.size(), 1);
        EXPECT_TRUE(messages.isEmpty());
    }
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("anne@orvelle.example"));
    menu.MenuProspectMail_Click();
    ASSERT_EQ(messages.size(), 1);
    // Name and address are joined without a space before the angle bracket.
    EXPECT_EQ(messages[0].Destinataire, QStringLiteral("Marc Roy<marc@acme.example>"));
    EXPECT_EQ(messages[0].NumSoc, 7);

    // The marker #fax# in the setting is replaced by the cleaned number. "+33 (0)1 45 67 89 10"
    // loses its spaces and brackets but keeps the plus sign and the 0, giving +330145678910.
    state().setSetting(QStringLiteral("MailFax"), QStringLiteral("#fax#@fax.example"));
    state().setSetting(QStringLiteral("ObjetFax"), QStringLiteral("Télécopie"));
    const struct {
        const char* fax;
        const char* adresse;
    } faxes[] = {{"+33 (0)1 45 67 89 10", "+330145678910@fax.example"}, {"01 45 67 89 10", "0145678910@fax.example"}};
    for (const auto& f : faxes) {
        state().setField(F::Fax, QString::fromUtf8(f.fax));
        menu.MenuContactFAX_Click();
        // Messages pile up over the whole test, so the newest one is the one to examine.
        EXPECT_EQ(messages.last().Destinataire, QString::fromUtf8(f.adresse));
        EXPECT_EQ(messages.last().Sujet, QStringLiteral("Télécopie"));
    }

    // From here on a selection exists, and the mail entry no longer addresses Marc Roy. The
    // numbers "12 34 " are turned into the condition "in (12,34)" of the main window's filter,
    // which the campaign then works from.
    liste.etat().ListeSelection = QStringLiteral("12 34 ");
    menu.MenuProspectMail_Click();
    menu.MenuContactCourrier_Click();
    EXPECT_EQ(campagnes, (QStringList{QStringLiteral("Mailing"), QStringLiteral("Courrier")}));
    EXPECT_EQ(state().fieldText(fields::Principale::Filtre), QStringLiteral(" Societes.num in (12,34)"));
    EXPECT_EQ(state().fieldInt(fields::Principale::EcranEnCours), 2);
}

// Opens the CV attached to the shown company. The window must receive the number of the CV row,
// not that of the company, and a company without a CV gets a message.
TEST_P(MenusSocietes, ConsultTheCandidateOfAPrivatePersonsCompany)
{
    const qint32 a = societe(QStringLiteral("PARTICULIER Anne Morel"), Candidats);
    const qint32 b = societe(QStringLiteral("Acme"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom) values (?, 'Morel')"), {a}));
    // Read back from the base, since the CV table numbers its rows independently of Societes.
    const qint32 cv = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
    QList<qint32> vus;
    fenetresSocietes().FormCVAfficherItem = [&](qint32 n) { vus << n; };
    MenuProspect menu(ctx);
    montrer(a);
    menu.MenuOuvrirOrv_Click();
    EXPECT_EQ(vus, QList<qint32>{cv});
    montrer(b);
    MessageRecorder boite;
    menu.MenuOuvrirOrv_Click();
    ASSERT_EQ(boite.shown.size(), 1);
    EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Pas de CV trouvé pour cette fiche"));
}

// Checks the text of the export statement for the four states of the list. No base is needed, so
// this is a plain test outside the fixture, and it must reset the global state itself before and
// after.
TEST(ExportSocietesTexts, StatementByListState)
{
    state().reset();
    state().Utilisateur = QStringLiteral("Anne d'Arc");
    // The first row shows the precedence: with search results "-1" the filter is dropped
    // altogether. A filter without "where" gets one, a filter that already starts with it, in
    // capitals or not, is taken as it stands, and with neither the list is everything but the
    // candidates. Spacing is compared too, double blanks included.
    const struct {
        const char* recherche;
        const char* filtre;
        EtatListeSoc etat;
        const char* export_;
    } cas[] = {
        {"-1", " where Categorie = 'X'", EtatListeSoc::Recherche,
         "select * from Societes  where Num in (-1)  order by Categorie,RaisonSociale"},
        {"", "Categorie = 'X'", EtatListeSoc::Condition, "select * from Societes where Categorie = 'X' order by Categorie,RaisonSociale "},
        {"", " WHERE Categorie = 'X'", EtatListeSoc::Clause, "select * from Societes  WHERE Categorie = 'X' order by Categorie,RaisonSociale "},
        {"", "", EtatListeSoc::Tout, "select * from Societes where categorie <> 'CANDIDATS'  order by Categorie,RaisonSociale "},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(etatListeSoc(QString::fromUtf8(c.recherche), QString::fromUtf8(c.filtre)), c.etat) << c.filtre;
        EXPECT_EQ(requeteExportSocietes(QString::fromUtf8(c.recherche), QString::fromUtf8(c.filtre)),
                  QString::fromUtf8(c.export_));
    }
    // With a service the owner condition comes, names quoted by the helper, the filter bracketed.
    state().MonService = QStringLiteral("Vente'S");
    // The brackets matter because "and" binds tighter than "or": without them, "A = 1 or B = 2 and
    // (owner)" would let through every company with A = 1, whoever owns it.
    const QString sql = requeteExportSocietes(QString(), QStringLiteral("A = 1 or B = 2"));
    EXPECT_TRUE(sql.contains(QStringLiteral("where (A = 1 or B = 2) and (")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'Anne d''Arc'")));
    // The star after the service name makes it a prefix: a service "VENTES" also covers the owner
    // "VENTES EST", which the next test verifies on real rows.
    EXPECT_TRUE(sql.contains(QStringLiteral("'Vente''S*'")));
    state().reset();
}

// Runs the printed and the exported statement on real rows. For Anne in the service VENTES, three
// companies are visible: the one without owner, her own, and the one owned by "VENTES EST". Marc's
// is hidden, and the candidate is outside the list anyway.
TEST_P(MenusSocietes, ExportAndPrintKeepToTheOwnerRule)
{
    const qint32 a = societe(QStringLiteral("Alpha"), QStringLiteral("P"), QString());
    const qint32 b = societe(QStringLiteral("Beta"), QStringLiteral("P"), QStringLiteral("Anne"));
    const qint32 c = societe(QStringLiteral("Gamma"), QStringLiteral("P"), QStringLiteral("VENTES EST"));
    societe(QStringLiteral("Delta"), QStringLiteral("P"), QStringLiteral("Marc"));
    societe(QStringLiteral("PARTICULIER X"), Candidats);
    state().MonService = QStringLiteral("VENTES");
    QString titre, sql;
    // Keeps the title and statement that would have gone to the printer, so that the statement can
    // be run here.
    fenetresSocietes().ImprimerRequete = [&](const QString& t, const QString& s) {
        titre = t;
        sql = s;
    };
    ExportSocietes ex(ctx);
    ex.Image20_Click();
    EXPECT_EQ(titre, QStringLiteral("Liste des sociétés"));
    // The print statement has no Num column, which numerosListes needs, so one is slipped in
    // beside "Categorie as Rupture". replace alters sql itself; the next print refills it through
    // the hook.
    EXPECT_EQ(numerosListes(sql.replace(QStringLiteral("Categorie as Rupture"), QStringLiteral("Num,Categorie as Rupture"))),
              (QList<qint32>{a, b, c}));
    // A filter with "or" shows on the rows that the brackets hold: Marc's company has category P
    // as well and still must not appear.
    EXPECT_EQ(numerosListes(requeteExportSocietes(QString(), QStringLiteral("Categorie = 'P' or Categorie = 'Q'"))),
              (QList<qint32>{a, b, c}));
    // Without restricted visibility the printed list shows every company of the list.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0");
    ex.Image20_Click();
    // Four means that Marc's company has joined the other three, while the candidate stays out:
    // the right governs the owner rule, not the choice of categories.
    EXPECT_EQ(numerosListes(sql.replace(QStringLiteral("Categorie as Rupture"), QStringLiteral("Num,Categorie as Rupture"))).size(), 4);

    // More than 500 entries ask first; "Non" prints nothing.
    liste.etat().NbContacts = QStringLiteral(" 623 occurrences");
    // Emptied so that an empty text afterwards proves that the hook was not called.
    sql.clear();
    {
        MessageRecorder boite(ReponseNon);
        ex.Image20_Click();
        ASSERT_EQ(boite.shown.size(), 1);
        EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Confirmez-vous l'impression des 623 occurrences ?"));
        EXPECT_TRUE(sql.isEmpty());
    }
    // Exactly 500 is still below the question. The recorder stands ready to answer "Non", so if
    // the question did come, the statement would stay empty and the test would fail.
    liste.etat().NbContacts = QStringLiteral(" 500 occurrences");
    {
        MessageRecorder boite(ReponseNon);
        ex.Image20_Click();
        EXPECT_TRUE(boite.shown.isEmpty());
        EXPECT_FALSE(sql.isEmpty());
    }
    // The flag at position 5, counted from 0, is withdrawn. The export then returns an empty path
    // and tells the user why.
    state().Droits = QStringLiteral("1;1;1;1;1;0");
    MessageRecorder boite;
    EXPECT_TRUE(ex.Image14_Click().isEmpty());
    ASSERT_EQ(boite.shown.size(), 1);
    EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Vous n'avez pas les habilitations suffisantes pour effectuer cette opération"));
}

// Compares the filter texts for fixed days, so that nothing depends on the date of the run.
TEST(FiltresPredefinis, AnniversaryMonthsAndFixedTexts)
{
    // Filter 5 takes the anniversaries from the given day on, and up to the same day number in a
    // second month. The expected second month is the one reached thirty days later: 15 March leads
    // to 14 April, 1 January to 31 January and so still month 1, and 31 January 2027 to 2 March,
    // so month 3.
    const struct {
        QDate jour;
        const char* texte;
    } cas[] = {
        {QDate(2026, 3, 15), " where ((month(DateClient) = 3 and day(DateClient) >= 15) or (month(DateClient) = 4 and "
                             "day(DateClient) <= 15)) and Categorie like '*CLIENT*' "},
        {QDate(2026, 1, 1), " where ((month(DateClient) = 1 and day(DateClient) >= 1) or (month(DateClient) = 1 and "
                            "day(DateClient) <= 1)) and Categorie like '*CLIENT*' "},
        {QDate(2027, 1, 31), " where ((month(DateClient) = 1 and day(DateClient) >= 31) or (month(DateClient) = 3 and "
                             "day(DateClient) <= 31)) and Categorie like '*CLIENT*' "},
    };
    for (const auto& c : cas)
        EXPECT_EQ(filtres_soc::filtrePredefini(5, false, c.jour), QString::fromUtf8(c.texte));
    EXPECT_EQ(filtres_soc::filtrePredefini(10, false, QDate(2026, 1, 1)),
              QStringLiteral(" where Categorie <> 'CANDIDATS' and Num in (select distinct(NumSoc) from Evenements where "
                             "DateEvenement > DateCreationEvt and DateEvenement >= now and DateEvenement <= now +5)"));
    // An index without a predefined text yields an empty string.
    EXPECT_TRUE(filtres_soc::filtrePredefini(3, false, QDate(2026, 1, 1)).isEmpty());
    // Eleven captions go with the indexes 0 to 10 used here and in the next test.
    EXPECT_EQ(filtres_soc::captions().size(), 11);
}

// Clicks predefined filters and runs the resulting clause on rows of which exactly one fits each
// filter.
TEST_P(MenusSocietes, PredefinedFiltersSelectTheirCompanies)
{
    // The base's own clock decides: the rows are dated from the real time.
    const QDateTime maintenant = QDateTime::currentDateTime();
    const qint32 neuf = societe(QStringLiteral("Neuf"));
    const qint32 ancien = societe(QStringLiteral("Ancien"));
    const qint32 client = societe(QStringLiteral("Client"), QStringLiteral("Anciens clients"));
    const qint32 appel = societe(QStringLiteral("Appel"));
    const qint32 action = societe(QStringLiteral("Action"));
    const qint32 note = societe(QStringLiteral("Note"));
    // First ages every company by a hundred days; the next line then makes one recent again. In
    // the other order this statement would overwrite the recent date.
    db.execute(QStringLiteral("update Societes set DateCreation = ?"), {maintenant.addDays(-100)});
    db.execute(QStringLiteral("update Societes set DateCreation = ? where Num = ?"), {maintenant.addDays(-3), neuf});
    // Seven years ago today falls on the first day of the anniversary window. The category
    // "Anciens clients" is in small letters, so the match on CLIENT must ignore case.
    db.execute(QStringLiteral("update Societes set DateClient = ? where Num = ?"), {QDateTime(maintenant.date().addYears(-7), QTime(0, 0)), client});
    // The assertion sits in a lambda, so a failing insert leaves the lambda only and the test goes
    // on with the failure recorded.
    auto evt = [&](qint32 soc, const QDateTime& date, const QDateTime& creation, const QString& detail) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Detail) values (?, ?, ?, ?)"),
                               {soc, date, creation, detail}));
    };
    // Past, and dated the same as its creation: filter 10 wants an event later than its creation
    // and still to come, so this row can only serve filter 9.
    evt(appel, maintenant.addDays(-2), maintenant.addDays(-2), QStringLiteral("Appel téléphonique"));
    // Two days ahead and created yesterday: later than its creation and within the five days of
    // filter 10.
    evt(action, maintenant.addDays(2), maintenant.addDays(-1), QStringLiteral("Rendez-vous"));
    // Dated an hour before its creation, this event fits neither of the two event filters and must
    // appear in no result.
    evt(note, maintenant.addSecs(-3600), maintenant, QStringLiteral("Note"));
    // The company exists in order to be left out: it is a hundred days old and has no event and no
    // client date.
    Q_UNUSED(ancien);
    FiltresSocietes filtres(ctx);
    const struct {
        int index;
        QList<qint32> attendus;
    } cas[] = {{0, {neuf}}, {5, {client}}, {9, {appel}}, {10, {action}}};
    // Starts from another sort mode so that the first click has to bring it back to 1.
    liste.etat().ModeTri = 3;
    for (const auto& c : cas) {
        filtres.MenuFiltre_Click(c.index);
        EXPECT_EQ(liste.etat().ModeTri, 1);
        EXPECT_FALSE(liste.etat().Erreur) << c.index;
        // The filter field already holds a complete "where" clause, so it is appended to the
        // select as it stands.
        const QString sql = QStringLiteral("select Num from Societes ") + state().fieldText(fields::Principale::Filtre);
        EXPECT_EQ(numerosListes(sql), c.attendus) << c.index;
    }
}

// Fills the boxes of the filter dialog one combination at a time and compares the condition
// produced, down to the blanks around it.
TEST(ConditionFiltreTexts, FragmentsOfTheBoxes)
{
    state().reset();
    // A connection that was never opened: these criteria must produce their text without looking
    // anything up. Event criteria do search the base and have their own test below.
    Database aucune;
    // Telephone numbers lose their leading zeros, so that a number stored with a country prefix
    // can match as well. "01 45 67 89 10" gives two patterns, with and without blanks;
    // "0145678910" has no blanks and gives one; the shorter "0145678" keeps its zero.
    const struct {
        // Each case is a function that sets only the boxes it is about. In quoted comparisons an
        // apostrophe is doubled, whereas in a function search it becomes the one-character
        // wildcard and the accent is dropped: "Chef d'équipe" is sought as "Chef d?equipe".
        std::function<void(CriteresFiltre&)> remplir;
        // The advanced criterion is written according to its column: CA takes a bare number, a
        // name takes quotes, and a date is read day first, so 01/02/2020 becomes #2020-02-01#. A
        // numeric box holding "0" or "abc" adds nothing, but the box Free5B filled with "x" counts
        // as 0.
        const char* condition;
    } cas[] = {
        {[](CriteresFiltre&) {}, ""},
        {[](CriteresFiltre& c) { c.Effectif0 = QStringLiteral("10"); }, " Effectif >= 10 "},
        {[](CriteresFiltre& c) { c.Effectif0 = QStringLiteral("0"); c.CA1 = QStringLiteral("abc"); }, ""},
        {[](CriteresFiltre& c) { c.CA0 = QStringLiteral("2.5"); }, " ca >= 2.5 "},
        {[](CriteresFiltre& c) { c.Free5B = QStringLiteral("x"); }, " Free5 >=  0 "},
        {[](CriteresFiltre& c) { c.Utilisateur = QStringLiteral("Anne d'Arc"); c.Ville = QStringLiteral("Paris"); },
         " Proprietaire = 'Anne d''Arc' and ville like '*Paris*' "},
        {[](CriteresFiltre& c) { c.Telephone = QStringLiteral("01 45 67 89 10"); },
         " (telephone like '*1 45 67 89 10*' or telephone like '*145678910*') "},
        {[](CriteresFiltre& c) { c.Telephone = QStringLiteral("0145678910"); }, " telephone like '*145678910*' "},
        {[](CriteresFiltre& c) { c.Telephone = QStringLiteral("0033 1 45"); }, " (telephone like '*33 1 45*' or telephone like '*33145*') "},
        {[](CriteresFiltre& c) { c.Telephone = QStringLiteral("0145678"); }, " telephone like '*0145678*' "},
        {[](CriteresFiltre& c) { c.Departement = QStringLiteral("750"); }, " left(cp,3) = '750' "},
        // Corsica's postcodes begin with 20, beside its two départements' numbers.
        {[](CriteresFiltre& c) { c.Regions = {0, 8}; }, " left(cp,2) in('67','68','2A','2B','20') "},
        {[](CriteresFiltre& c) { c.Regions = {23}; }, ""},
        {[](CriteresFiltre& c) { c.Regions = {24}; }, " left(cp,2) in('BE') "},
        {[](CriteresFiltre& c) { c.Fonction = QStringLiteral("Chef d'équipe"); }, " fonction like '*Chef d?equipe*' "},
        {[](CriteresFiltre& c) { c.ChampAv = QStringLiteral("CA"); c.CondAv = QStringLiteral(">"); c.ValeurAv = QStringLiteral("1000"); }, " CA > 1000 "},
        {[](CriteresFiltre& c) { c.ChampAv = QStringLiteral("Ville"); c.CondAv = QStringLiteral("like"); c.ValeurAv = QStringLiteral("Paris"); }, " Ville like '*Paris*' "},
        {[](CriteresFiltre& c) { c.ChampAv = QStringLiteral("RaisonSociale"); c.CondAv = QStringLiteral("="); c.ValeurAv = QStringLiteral("L'Oréal"); }, " RaisonSociale = 'L''Oréal' "},
        {[](CriteresFiltre& c) { c.ChampAv = QStringLiteral("DateCreation"); c.CondAv = QStringLiteral(">"); c.ValeurAv = QStringLiteral("01/02/2020"); }, " DateCreation > #2020-02-01# "},
        // Neither another column nor another operator enters the text.
        {[](CriteresFiltre& c) { c.ChampAv = QStringLiteral("1=1) or (Num"); c.CondAv = QStringLiteral("="); c.ValeurAv = QStringLiteral("1"); }, ""},
        {[](CriteresFiltre& c) { c.ChampAv = QStringLiteral("CA"); c.CondAv = QStringLiteral("= 1 or 1 ="); c.ValeurAv = QStringLiteral("1"); }, ""},
        {[](CriteresFiltre& c) { c.APE = QStringLiteral("62'01Z"); c.Pays = QStringLiteral("FRANCE"); }, " APE = '62''01Z' and pays = 'FRANCE' "},
    };
    for (const auto& c : cas) {
        // New criteria for each case, because construireCondition may write into the ones it is
        // given.
        CriteresFiltre f;
        c.remplir(f);
        const ConditionFiltre r = construireCondition(f, aucune, false);
        EXPECT_EQ(r.condition, QString::fromUtf8(c.condition));
        EXPECT_TRUE(r.erreur.isEmpty());
    }
    CriteresFiltre f;
    f.ChampAv = QStringLiteral("DateClient");
    f.CondAv = QStringLiteral("<");
    f.ValeurAv = QStringLiteral("01/02/2020");
    // With the last argument true, the date is put in quotes for MySQL, where the other form uses
    // number signs.
    EXPECT_EQ(construireCondition(f, aucune, true).condition, QStringLiteral(" DateClient < '2020-02-01' "));
    f.Telephone = QStringLiteral("01 45 67 89 10");
    // The condition is ignored here; the call is made for its effect on the criteria. The cleaned
    // telephone number is written back, so the box will show it without its leading zero.
    construireCondition(f, aucune, false);
    EXPECT_EQ(f.Telephone, QStringLiteral("1 45 67 89 10"));
}

// Covers what the text-only test cannot: event criteria that query the base, refused input, the
// view chosen after filtering, and the reset of the boxes.
TEST_P(MenusSocietes, FilterDialogEventsPeriodAndViews)
{
    const qint32 a = societe(QStringLiteral("Alpha")), b = societe(QStringLiteral("Beta"));
    db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Detail) values (?, ?, ?, ?)"),
               {a, QDateTime(QDate(2026, 3, 10), QTime(18, 30)), QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QStringLiteral("Rendez-vous l'usine")});
    db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Detail) values (?, ?, ?, ?)"),
               {b, QDateTime(QDate(2026, 3, 11), QTime(8, 0)), QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QStringLiteral("Rendez-vous")});
    // Start and end are the same day, and Alpha's event is at 18:30, so the end date has to
    // include its whole day. Beta's event falls on the next morning and lacks the text as well.
    CriteresFiltre c;
    c.Action = QStringLiteral("vous l'usine");
    c.DateDeb = QStringLiteral("10/03/2026");
    c.DateFin = QStringLiteral("10/03/2026");
    EXPECT_EQ(construireCondition(c, db, db.isMySql()).condition, QStringLiteral(" Societes.num in (") + QString::number(a) + QStringLiteral(") "));
    c.Action = QStringLiteral("Dîner");
    c.DateDeb.clear();
    c.DateFin.clear();
    // No event matches, so the list of numbers is empty. The condition becomes "in (-1)", a number
    // no company has, and so selects nothing; leaving it out would select everything.
    EXPECT_EQ(construireCondition(c, db, db.isMySql()).condition, QStringLiteral(" Societes.num in (-1) "));
    // Empty period boxes are filled with these wide limits, and the criteria passed in are changed
    // accordingly.
    EXPECT_EQ(c.DateDeb, QStringLiteral("01/01/1970"));
    EXPECT_EQ(c.DateFin, QStringLiteral("01/01/2030"));

    FiltresSocietes filtres(ctx);
    // Values to recognise afterwards: a refused date must leave the filter untouched, although the
    // current search is dropped all the same.
    state().setField(fields::Principale::Filtre, QStringLiteral("ancien"));
    liste.etat().Recherche = QStringLiteral("abc");
    c.DateDeb = QStringLiteral("pas une date");
    {
        MessageRecorder boite;
        filtres.Appliquer(c, false);
        ASSERT_EQ(boite.shown.size(), 1);
        EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Date de début incorrecte"));
    }
    EXPECT_EQ(state().fieldText(fields::Principale::Filtre), QStringLiteral("ancien"));
    EXPECT_TRUE(liste.etat().Recherche.isEmpty());

    // The view follows the boxes: a function goes to Contacts, an event text to Catégories.
    CriteresFiltre d;
    d.Categorie = QStringLiteral("PROSPECTS");
    d.Fonction = QStringLiteral("Achats");
    liste.etat().ModeTri = 1;
    filtres.Appliquer(d, false);
    EXPECT_EQ(liste.etat().ModeTri, 3);
    // The function is still filled in, so this also shows which wins: with both present, the event
    // text decides and the view goes back to 1.
    d.Action = QStringLiteral("Rendez");
    filtres.Appliquer(d, false);
    EXPECT_EQ(liste.etat().ModeTri, 1);

    // Reinitialiser empties the usual boxes and the filter, but these free fields keep their
    // values.
    d.Free1 = QStringLiteral("garde");
    d.Free5B = QStringLiteral("3");
    filtres.Reinitialiser(d, false);
    EXPECT_TRUE(state().fieldText(fields::Principale::Filtre).isEmpty());
    EXPECT_TRUE(d.Categorie.isEmpty() && d.Action.isEmpty() && d.Fonction.isEmpty());
    EXPECT_EQ(d.Free1, QStringLiteral("garde"));
    EXPECT_EQ(d.Free5B, QStringLiteral("3"));

    {
        MessageRecorder boite;
        // The second argument true asks for a campaign. No campaign type has been chosen, so the
        // user gets a message instead.
        filtres.Appliquer(d, true);
        ASSERT_EQ(boite.shown.size(), 1);
        EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Veuillez choisir le type de campagne"));
    }
}

// One click on a mixed selection, then a refusal, then a missing right. A company outside the
// trash is only moved there, while one already in it is deleted with its contacts, events and
// finance rows and entered in the log.
TEST_P(MenusSocietes, DeletionTrashesThenPurgesEachCompanyByItsOwnCategory)
{
    const qint32 a = societe(QStringLiteral("Alpha"));
    const qint32 b = societe(QStringLiteral("Beta"), CategorieCorbeille);
    // The trash category in another case: it must be recognised as the trash too, otherwise this
    // company would merely be moved again.
    const qint32 c = societe(QStringLiteral("Gamma"), QStringLiteral("CORBEILLE TRASH"));
    contact(b, QStringLiteral("Roy"));
    contact(b, QStringLiteral("Morel"), QStringLiteral("Mme"));
    db.execute(QStringLiteral("insert into Evenements (NumSoc, Detail) values (?, 'x')"), {b});
    db.execute(QStringLiteral("insert into Finance (NumSoc) values (?)"), {b});
    QList<qint32> affiches;
    // Records which company the card is told to show; -1 is the value passed when the card is
    // reset.
    fenetresSocietes().AfficherItem = [&](qint32 n) { affiches << n; };
    SuppressionSocietes sup(ctx);

    // The shown company outside the trash, a selection that holds trashed companies: each
    // company goes its own step.
    montrer(a, QStringLiteral("Alpha"));
    liste.etat().ListeSelection = QString::number(a) + QLatin1Char(' ') + QString::number(b) + QLatin1Char(' ')
                                  + QString::number(c) + QLatin1Char(' ');
    {
        MessageRecorder boite(ReponseOui);
        sup.MenuSupprimer_Click();
        ASSERT_EQ(boite.shown.size(), 2);
        EXPECT_EQ(boite.shown[0].texte, QStringLiteral("Confirmez-vous la suppression des sociétés sélectionnées ?"));
    }
    // The ordinary company is only moved, so it is still there for the refusal tested below.
    EXPECT_EQ(categorie(a), CategorieCorbeille);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes where Num in (?, ?)"), {b, c}), 0);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Contacts")), 0);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Evenements")), 0);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Finance")), 0);
    EXPECT_EQ(affiches.last(), -1);
    const QString log = journal();
    // Two entries for three companies: moving to the trash is not logged, only the final deletion
    // is. The entries follow the order of the selection, Beta before Gamma.
    EXPECT_EQ(log.count(QStringLiteral(" - Suppression Société par Anne : ")), 2);
    EXPECT_LT(log.indexOf(QStringLiteral(" : Beta;")), log.indexOf(QStringLiteral(" : Gamma;")));
    // One line per contact, in order of entry, with fields ended by semicolons. Empty fields keep
    // theirs, hence the run at the end of the line.
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n\r\nContacts supprimés :\r\nM.;Roy;Jean;Achats;;;\r\nMme;Morel;Jean;Achats;;;\r\n\r\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("Lyon")));

    // "Non" changes nothing, yet the list is rebuilt and the card reset.
    liste.etat().ListeSelection.clear();
    // Emptied so that the single -1 expected below can only come from the refused deletion.
    affiches.clear();
    {
        MessageRecorder boite(ReponseNon);
        sup.MenuSupprimer_Click();
        ASSERT_EQ(boite.shown.size(), 1);
        // Alpha is in the trash by now, so the question speaks of a definitive deletion and names
        // the company.
        EXPECT_TRUE(boite.shown[0].texte.startsWith(QStringLiteral("Confirmez-vous la suppression définitive de Alpha ?")));
    }
    EXPECT_EQ(categorie(a), CategorieCorbeille);
    EXPECT_EQ(affiches, QList<qint32>{-1});

    // Without right 1 nothing happens.
    state().Droits = QStringLiteral("1;0;1");
    {
        // "Oui" is ready in case a question comes up; the company survives because of the right,
        // not because of the answer.
        MessageRecorder boite(ReponseOui);
        sup.MenuSupprimer_Click();
    }
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes where Num = ?"), {a}), 1);
}

// Makes a purge fail part of the way by taking away a table it needs, then checks that company and
// contact are both still there.
TEST_P(MenusSocietes, AFailingPurgeChangesNothingAndIsTold)
{
    // Placed directly in the trash, as a company outside it would only be moved and Finance would
    // not be touched.
    const qint32 a = societe(QStringLiteral("Alpha"), CategorieCorbeille);
    contact(a, QStringLiteral("Roy"));
    ASSERT_TRUE(db.execute(QStringLiteral("alter table Finance rename to FinanceX")));
    montrer(a, QStringLiteral("Alpha"));
    SuppressionSocietes sup(ctx);
    {
        MessageRecorder boite(ReponseOui);
        sup.MenuSupprimer_Click();
        // The confirmation, then the report of the failure, which has to name the company
        // concerned.
        ASSERT_EQ(boite.shown.size(), 2);
        EXPECT_TRUE(boite.shown[1].texte.contains(QStringLiteral("Alpha")));
    }
    // The table gets its name back before the counts, so that the base has its normal shape again.
    ASSERT_TRUE(db.execute(QStringLiteral("alter table FinanceX rename to Finance")));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes where Num = ?"), {a}), 1);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {a}), 1);
    // No log entry may speak of a deletion that did not take place.
    EXPECT_TRUE(journal().isEmpty());
}

// Takes the category menu through its entries one after another on the same rows. The steps build
// on each other: a company must reach the trash before the trash can be emptied.
TEST_P(MenusSocietes, CategoryMenuRenameTrashAndDelete)
{
    const qint32 vide = societe(QStringLiteral("Sans"), QString());
    const qint32 nc = societe(QStringLiteral("Point"), QStringLiteral("N.C."));
    const qint32 x1 = societe(QStringLiteral("L'Atelier"), QStringLiteral("Clients d'Europe"));
    const qint32 x2 = societe(QStringLiteral("Bureau"), QStringLiteral("Clients d'Europe"));
    contact(x1, QStringLiteral("Roy"));
    // Gives the contact a remark different from its title "M.". The log line expected further down
    // starts with "Mme;", so in this deletion its beginning comes from the remark.
    db.execute(QStringLiteral("update Contacts set Remarques = 'Mme;'"));
    MenuCategorie menu(ctx);
    // Selects a node of the tree, which to the menu is just a field of the state.
    auto noeud = [](const QString& t) { state().setField(F::NodeSel, t); };

    // " N.C." means the companies without category, "N C" the category "N.C.".
    noeud(NC);
    {
        InputBoxRecorder saisie(QStringLiteral("sans cat"));
        menu.MenuRenommerCat_Click();
    }
    EXPECT_EQ(categorie(vide), QStringLiteral("SANS CAT"));
    noeud(QStringLiteral("N C"));
    {
        // The new name looks like the node label but is stored as typed, in capitals; the category
        // "N.C." is really replaced by "N C".
        InputBoxRecorder saisie(QStringLiteral("n c"));
        menu.MenuRenommerCat_Click();
    }
    EXPECT_EQ(categorie(nc), QStringLiteral("N C"));

    // Into the trash, only the companies the filter selects.
    noeud(QStringLiteral("Clients d'Europe"));
    state().setField(fields::Principale::Filtre, QStringLiteral(" Societes.num in (") + QString::number(x1) + QStringLiteral(")"));
    {
        MessageRecorder boite(ReponseOui);
        menu.MenuSupprimerCat_Click();
    }
    EXPECT_EQ(categorie(x1), CategorieCorbeille);
    // Same category but outside the filter, so this company does not follow the other into the
    // trash.
    EXPECT_EQ(categorie(x2), QStringLiteral("Clients d'Europe"));

    // The trash node, in any case, deletes for good what it reads and logs it.
    state().setField(fields::Principale::Filtre, QString());
    noeud(QStringLiteral("CORBEILLE trash"));
    {
        // A refusal must leave both the rows and the log untouched.
        MessageRecorder boite(ReponseNon);
        menu.MenuSupprimerCat_Click();
    }
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes where Num = ?"), {x1}), 1);
    EXPECT_TRUE(journal().isEmpty());
    {
        MessageRecorder boite(ReponseOui);
        menu.MenuSupprimerCat_Click();
        EXPECT_TRUE(boite.shown[0].texte.endsWith(QStringLiteral("? (cette opération est irreversible)")));
    }
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes where Num = ?"), {x1}), 0);
    // The deleted company had the only contact in the base, so none may remain.
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Contacts")), 0);
    EXPECT_TRUE(journal().contains(QStringLiteral("Contacts supprimés :\r\nMme;Roy;")));

    noeud(QStringLiteral("Clients d'Europe"));
    {
        // Assigns a whole category to a service: the answer is put in capitals and becomes the
        // owner, with its apostrophe intact.
        InputBoxRecorder saisie(QStringLiteral("vente'est"));
        menu.MenuAffCatServ_Click();
    }
    EXPECT_EQ(proprietaire(x2), QStringLiteral("VENTE'EST"));
}

// Captures the statements sent to the printer and runs them, since a comparison of texts would not
// show whether the engine accepts them.
TEST_P(MenusSocietes, PrintsOfTheCategoryMenu)
{
    const qint32 a = societe(QStringLiteral("Alpha"), QStringLiteral("Clients d'Europe"));
    societe(QStringLiteral("Beta"), QStringLiteral("P"));
    QString titre, sql;
    fenetresSocietes().ImprimerRequete = [&](const QString& t, const QString& s) {
        titre = t;
        sql = s;
    };
    state().setField(F::NodeSel, QStringLiteral("Clients d'Europe"));
    MenuCategorie menu(ctx);
    menu.ImprimerCategorie_Click();
    EXPECT_EQ(titre, QStringLiteral("Sociétés de la catégorie Clients d'Europe"));
    // The statement is wrapped as a subquery and its rows counted. The alias t is there because
    // MySQL demands a name for a derived table.
    EXPECT_EQ(nb(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") t")), 1);
    // The filter field may hold a bare condition or a full "where" clause. Both forms must lead to
    // a valid statement that selects Alpha alone.
    for (const QString& filtre : {QStringLiteral(" Societes.num in (") + QString::number(a) + QStringLiteral(")"),
                                  QStringLiteral(" where Categorie = 'Clients d''Europe' ")}) {
        state().setField(fields::Principale::Filtre, filtre);
        menu.ImprimerToutesCat_Click();
        EXPECT_EQ(titre, QStringLiteral("Sociétés affichées "));
        EXPECT_EQ(nb(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") t")), 1) << sql.toStdString();
    }
}

// Writes the contacts of a category as vCards and reads them back, first with the program's own
// reader and then with Python's vobject, so that a mistake shared by writer and reader would still
// show.
TEST_P(MenusSocietes, CategoryVCardsReadBackByTwoParsers)
{
    // Adds one company of the category with one contact. Address and mail are fixed; the
    // parameters are the ones that decide whether a card is written and what it holds.
    const auto ajout = [&](const QString& raison, const QString& proprietaire, const QString& telSoc, const QString& nom,
                           const QString& prenom, const QString& tel, const QString& mobile, const QVariant& fonction) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire, Telephone, Adresse1, "
                                              "Ville, CP, Pays) values (?, 'Clients du Sud', ?, ?, '12 rue de l''Église', "
                                              "'Aix-en-Provence', '13100', 'FRANCE')"),
                               {raison, proprietaire, telSoc}));
        const qint32 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Telephone, Mobile, Email, Fonction) "
                                              "values (?, ?, ?, ?, ?, 'x@y.example', ?)"),
                               {soc, nom, prenom, tel, mobile, fonction}));
    };
    ajout(QStringLiteral("Société Générale; Sud"), QString(), QStringLiteral("0442000000"), QStringLiteral("Lefèvre"),
          QStringLiteral("hélène"), QStringLiteral("0442111111"), QStringLiteral("0612345678"), QStringLiteral("Directrice"));
    // A private person's company, without a telephone of its own, owned by the user.
    ajout(QStringLiteral("PARTICULIER Marc Roy"), QStringLiteral("Anne"), QString(), QStringLiteral("Roy"),
          QStringLiteral("Marc"), QStringLiteral("0442222222"), QString(), QStringLiteral(""));
    // Owned by someone else, so this contact must not be exported.
    ajout(QStringLiteral("Autre"), QStringLiteral("Marc"), QString(), QStringLiteral("Caché"), QStringLiteral("Paul"),
          QStringLiteral("0442333333"), QString(), QString());
    // The company has a line, but the contact has neither telephone nor mobile; that is not enough
    // for a card. Two cards out of four contacts remain.
    ajout(QStringLiteral("Sans tel"), QString(), QStringLiteral("0442000000"), QStringLiteral("Muet"), QStringLiteral("Léo"),
          QString(), QString(), QString());

    int nbCartes = 0;
    const QByteArray cartes = cartesVCardCategorie(db, QStringLiteral("Clients du Sud"), &nbCartes);
    EXPECT_EQ(nbCartes, 2);
    const QList<platform::VCard> lues = platform::readVCards(cartes);
    ASSERT_EQ(lues.size(), 2);
    // The order of the cards is not part of the expectation, so the card is identified by its name
    // and the next line takes the other one.
    const platform::VCard& a = lues[0].value(QStringLiteral("FN")).contains(QStringLiteral("LEFEVRE")) ? lues[0] : lues[1];
    const platform::VCard& b = &a == &lues[0] ? lues[1] : lues[0];
    // The displayed name is made of the first name with a capital and the surname in capitals,
    // both without accents: "hélène" and "Lefèvre" give "Helene LEFEVRE".
    EXPECT_EQ(a.value(QStringLiteral("FN")), QStringLiteral("Helene LEFEVRE"));
    // The company name keeps its accents and its semicolon. As the semicolon separates the parts
    // of a vCard value, it must survive writing and reading without cutting the name in two.
    EXPECT_EQ(a.value(QStringLiteral("ORG")), QStringLiteral("Société Générale; Sud"));
    EXPECT_EQ(a.value(QStringLiteral("TITLE")), QStringLiteral("Directrice"));
    // The mobile as a mobile, the company's line as the work phone.
    const auto tels = a.all(QStringLiteral("TEL"));
    // The contact has a telephone, a mobile and a company with a line, yet only two numbers are
    // written: the company's line takes the place of the contact's own telephone.
    ASSERT_EQ(tels.size(), 2);
    EXPECT_TRUE(tels[0]->hasType(QStringLiteral("cell")));
    EXPECT_TRUE(tels[1]->hasType(QStringLiteral("work")));
    EXPECT_TRUE(tels[1]->value().contains(QStringLiteral("42")));
    const QStringList adr = a.first(QStringLiteral("ADR"))->parts();
    // An address always has seven parts, empty ones included; street, town and postcode are found
    // at positions 2, 3 and 5, counted from 0.
    ASSERT_EQ(adr.size(), 7);
    // Street and town in the search form, proper case: no apostrophe, no accent.
    EXPECT_TRUE(adr[2].startsWith(QStringLiteral("12 Rue de ")) && adr[2].endsWith(QStringLiteral("Eglise"))) << adr[2].toStdString();
    EXPECT_TRUE(adr[3].startsWith(QStringLiteral("Aix"))) << adr[3].toStdString();
    EXPECT_EQ(adr[5], QStringLiteral("13100"));
    // A person's own company gives no ORG; the contact's own phone serves when the company has none.
    EXPECT_EQ(b.value(QStringLiteral("FN")), QStringLiteral("Marc ROY"));
    EXPECT_EQ(b.first(QStringLiteral("ORG")), nullptr);
    EXPECT_TRUE(b.first(QStringLiteral("TEL"))->hasType(QStringLiteral("work")));

    // An independent parser reads the same file, accents intact.
    const QString fichier = test::freshFolder(QStringLiteral("vcf")) + QStringLiteral("/Clients-du-Sud.vcf");
    // Stands in for the save dialog: it checks the proposed name, in which blanks have become
    // hyphens, and returns a path in a folder of its own.
    fenetresSocietes().choisirFichierVCard = [&](const QString& propose) {
        EXPECT_EQ(propose, QStringLiteral("Clients-du-Sud.vcf"));
        return fichier;
    };
    state().setField(F::NodeSel, QStringLiteral("Clients du Sud"));
    MenuCategorie menu(ctx);
    ASSERT_EQ(menu.MenuExportGSM_Click(), fichier);
    QProcess py;
    // Debian's own interpreter, where python3-vobject installs its module.
    py.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, vobject\n"
                             "for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):\n"
                             "    print(c.fn.value, '|', getattr(c, 'org', None) and ';'.join(c.org.value))"),
              fichier});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString sortie = QString::fromUtf8(py.readAllStandardOutput());
    // Skips only if the interpreter printed nothing and complains of a missing module. Any other
    // silence goes on to the expectations below and fails there, with whatever was printed.
    if (sortie.isEmpty() && py.readAllStandardError().contains("No module named"))
        GTEST_SKIP() << "python3-vobject missing";
    EXPECT_TRUE(sortie.contains(QStringLiteral("Helene LEFEVRE | Société Générale; Sud"))) << sortie.toStdString();
    // The script prints "None" for a card without ORG, which confirms for the second parser that a
    // private person has no company.
    EXPECT_TRUE(sortie.contains(QStringLiteral("Marc ROY | None"))) << sortie.toStdString();

    // A category without a phone anywhere asks nothing and writes nothing.
    state().setField(F::NodeSel, NC);
    // Replaces the earlier hook with one that fails the test when called, so the dialog must not
    // even open; an empty path as the result would not prove that by itself.
    fenetresSocietes().choisirFichierVCard = [](const QString&) -> QString {
        ADD_FAILURE() << "no dialog expected";
        return {};
    };
    EXPECT_TRUE(menu.MenuExportGSM_Click().isEmpty());
}

// Parameterised tests run only once they are instantiated; this line does so for the whole
// fixture. The tests written with plain TEST do not depend on it and run once.
ORV_BOTH_ENGINES(MenusSocietes);

}
