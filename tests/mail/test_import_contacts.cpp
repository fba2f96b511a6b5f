// The import of the store's contacts folder into companies, contacts and history, on both
// engines.
#include "MailTestSupport.h"

#include <QFile>

#include "mail/ImporterOutlook.h"
#include "platform/LocalMailStore.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"

using namespace orv;
namespace champs = fields::FormAssistImportSoc;

namespace {

// One card in 3.0 form from the fields given ("FN", "N", "ORG", "EMAIL", "NOTE", ...).
QByteArray carte(std::initializer_list<std::pair<const char*, QString>> lignes)
{
    // Every line ends with CRLF, the line end of the vCard format. Long lines are not folded, and
    // separators in a value pass as they are, so a caller writes commas, semicolons and escapes
    // himself, as the ADR value further down does with its "\\n".
    QByteArray c = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (const auto& [nom, valeur] : lignes) {
        // The entries of an initializer list are const, hence the copy. A CRLF left inside a note
        // would end its property line and turn the rest into a broken one, so it becomes the two
        // characters backslash and n. Only the exact name "NOTE" gets this; a name with
        // parameters, such as "NOTE;X=1", would not.
        QString v = valeur;
        if (QByteArray(nom) == "NOTE")
            v.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
        c += QByteArray(nom) + ':' + v.toUtf8() + "\r\n";
    }
    return c + "END:VCARD\r\n";
}

// One contact as contacts() reads it, its members in the order of that Select, since the rows are
// built by position. The defaulted comparison covers all seven members, so an expected value must
// name even the empty ones.
struct Contact {
    QString societe, prenom, nom, telephone, email, fonction, remarques;
    bool operator==(const Contact&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print a Contact in a failed
// comparison. It has to stay in the same namespace as Contact, otherwise the failure shows raw
// bytes.
void PrintTo(const Contact& c, std::ostream* os)
{
    *os << "{" << c.societe.toStdString() << " | " << c.prenom.toStdString() << " | " << c.nom.toStdString()
        << " | " << c.telephone.toStdString() << " | " << c.email.toStdString() << " | "
        << c.fonction.toStdString() << " | " << c.remarques.toStdString() << "}";
}

// Fixture that gives each test an empty folder of cards, set as the default contacts folder, and
// replaces the import's two interface hooks with counters. A test writes cards with fichier(),
// runs importer(), then reads the tables back through societes(), colonne() and contacts().
class ImportContacts : public test::MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it must
        // be tested here before the state is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        dossier = test::freshFolder(QStringLiteral("contacts"));
        state().setSetting(QLatin1String(platform::kReglageContactsVcf), dossier);
        state().setField(champs::DossierContacts, QStringLiteral("Contacts"));
        // Both lambdas hold this fixture's address, which is why TearDown has to take them out
        // again. The folder chooser answers with whatever choisi holds at the time of the call, so
        // a test can change the answer between two runs.
        importerOutlookHooks().initListeSocietes = [this] { ++listes; };
        importerOutlookHooks().choisirDossier = [this] {
            ++choix;
            return choisi;
        };
    }
    void TearDown() override
    {
        // Done first, so that no hook outlives the fixture it points to. GoogleTest calls TearDown
        // even when SetUp returned early; the hooks are then simply set to their defaults once
        // more.
        importerOutlookHooks() = ImporterOutlookHooks{};
        MailEngineTest::TearDown();
    }
    // Writes into the default folder unless another one is given, and replaces a file of the same
    // name. The file is closed when f goes out of scope, so its content is on disk before the
    // import reads it. A failed open marks the test as failed but returns only from this helper.
    void fichier(const QString& nom, const QByteArray& contenu, const QString& dans = {})
    {
        QFile f((dans.isEmpty() ? dossier : dans) + u'/' + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    // Runs the import; the messages shown.
    QStringList importer()
    {
        // The recorder must exist before the import starts, as it collects the messages shown
        // during its lifetime. Comparing the whole list therefore also proves that no further
        // message appeared.
        MessageRecorder boites;
        ImporterOutlook();
        QStringList textes;
        for (const auto& m : boites.shown)
            textes << m.texte;
        return textes;
    }
    QStringList societes() { return colonne(QStringLiteral("Select RaisonSociale from Societes order by Num")); }
    // Gives the first column of each row as text, so a null and an empty string look the same. A
    // query that does not open gives an empty list, just like one without rows.
    QStringList colonne(const QString& sql, const QVariantList& v = {})
    {
        QStringList out;
        Recordset rs = db.openRecordset(sql, v);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    }
    QList<Contact> contacts()
    {
        // The left join keeps a contact whose company is missing, with an empty societe, so that
        // it still counts. The order by Num makes the positions in the list stable for the tests.
        QList<Contact> out;
        Recordset rs = db.openRecordset(QStringLiteral(
            "Select s.RaisonSociale, c.Prenom, c.Nom, c.Telephone, c.Email, c.Fonction, c.Remarques from Contacts c "
            "left join Societes s on s.Num = c.NumSoc order by c.Num"));
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out.append({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString(),
                        rs.value(4).toString(), rs.value(5).toString(), rs.value(6).toString()});
        return out;
    }
    // Makes a company that is there before the import. Its town "ancienne" serves as a mark: if it
    // is still there afterwards, the import did not write the card's details over the row.
    qint32 societe(const QString& nom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Ville) values (?, ?)"),
                               {nom, QStringLiteral("ancienne")}));
        return qint32(db.lastInsertId());
    }

    QString dossier;
    // The chooser's next answer; empty stands for a cancelled dialog.
    QString choisi;
    int choix = 0;
    int listes = 0;
};

const QString kFin = QStringLiteral("Traitement terminé");
const QString kPasContacts = QStringLiteral("Le dossier que vous avez sélectionné n'est pas un dossier de Contacts");

}  // namespace

TEST_P(ImportContacts, CompanyNamesFromTheCardTheDomainOrThePerson)
{
    // This name has 52 characters. With "Particulier " (12) in front it makes 64, and the company
    // name is cut to 50, which leaves "Particulier Marie-Bernadette Delacroix-Montgolfier".
    const QString longNom = QStringLiteral("Marie-Bernadette Delacroix-Montgolfier Saint-Exupéry");
    fichier(QStringLiteral("a.vcf"),
            carte({{"FN", "Jean Roux"}, {"N", "Roux;Jean"}, {"ORG", "AB"}, {"EMAIL", "jean@lumiere.fr"}}) +
                carte({{"FN", "Paul Blanc"}, {"N", "Blanc;Paul"}, {"ORG", "Lumière Conseil"}, {"EMAIL", "p@autre.fr"}}) +
                carte({{"FN", "Anne Noir"}, {"N", "Noir;Anne"}, {"ORG", "LUMIERE conseil"}}) +
                carte({{"FN", "Claire Morel"}, {"N", "Morel;Claire"}}) +
                carte({{"FN", "Claire Morel"}, {"N", "Morel;Claire;Anne"}}) +
                carte({{"FN", longNom}, {"N", "Delacroix;Marie"}}) + carte({{"FN", longNom}, {"N", "Delacroix;Marc"}}) +
                "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Equipe\r\nEND:VCARD\r\n" +
                carte({{"NOTE", "sans nom ni adresse"}}));
    EXPECT_EQ(importer(), QStringList{kFin});
    // The first card's ORG "AB" is passed over and the company is named after the mail domain,
    // lumiere.fr giving LUMIERE. The second keeps its ORG although its domain is autre.fr. Cards
    // with neither ORG nor address fall back to "Particulier" and the person's name.
    EXPECT_EQ(societes(), (QStringList{QStringLiteral("LUMIERE"), QStringLiteral("LUMIERE CONSEIL"),
                                       QStringLiteral("Particulier Claire Morel"),
                                       (QStringLiteral("Particulier ") + longNom).left(50)}));
    const QList<Contact> c = contacts();
    // Nine cards give seven contacts: the group card and the one with only a note make none. The
    // size is asserted because the lines below index up to 6.
    ASSERT_EQ(c.size(), 7);
    EXPECT_EQ(c[2].societe, "LUMIERE CONSEIL");  // two names of one normal form: one company
    EXPECT_EQ(c[4].societe, "Particulier Claire Morel");
    // The additional name of the N field joins the first name. This makes "Claire Anne" a
    // different person from the "Claire" of the card before, so both are kept under the same
    // company.
    EXPECT_EQ(c[4].prenom, "Claire Anne");
    // Marie and Marc carry the same long name, so both names are cut to the same 50 characters and
    // the second card has to find the company made by the first.
    EXPECT_EQ(c[6].societe, c[5].societe);
    // The list of companies is refreshed once per import, not once per card.
    EXPECT_EQ(listes, 1);
}

TEST_P(ImportContacts, ANewCompanyTakesTheCardsDetailsAndItsNotesAsHistory)
{
    state().setSetting(QStringLiteral("ResppourCV"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("ServicepourSoc"), QStringLiteral("1"));
    // Comes back below as the new company's Proprietaire.
    state().MonService = QStringLiteral("Cabinet Lyon");
    fichier(QStringLiteral("a.vcf"),
            carte({{"FN", "Jean Roux"},
                   {"N", "Roux;Jean;;M."},
                   {"ORG", "Vernet Industrie"},
                   {"TITLE", "Directeur"},
                   {"EMAIL;TYPE=work", "jean.roux@vernet.fr"},
                   {"TEL;TYPE=work", "0478000000"},
                   {"TEL;TYPE=cell", "0612345678"},
                   {"TEL;TYPE=work,fax", "04 78 00 00 01"},
                   {"ADR;TYPE=work", "; ;12 rue des Lilas\\nBâtiment B;Lyon;;69003;France"},
                   {"URL", "https://vernet.fr"},
                   {"CATEGORIES", "clients clés"},
                   {"REV", "20240115T103000Z"},
                   {"X-Date-Renouvellement", "15/06/2027"},
                   {"X-Secteur", "Industrie"},
                   {"NOTE", "Client fidèle\r\nLe 14/05/2011 : rappel\r\nsuite"}}) +
                carte({{"FN", "Anne Dupont"}, {"ORG", "Dupont SARL"}, {"NOTE", "12/03/2010 RDV"}}) +
                carte({{"FN", "Paul Blanc"}, {"ORG", "Blanc SA"}}));
    EXPECT_EQ(importer(), QStringList{kFin});
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Societes where RaisonSociale = ?"),
                                    {QStringLiteral("VERNET INDUSTRIE")});
    ASSERT_TRUE(rs.isOpen() && !rs.Eof());
    // The escaped line break in the street part of ADR separates Adresse1 from Adresse2.
    EXPECT_EQ(rs.text(QStringLiteral("Adresse1")), "12 rue des Lilas");
    EXPECT_EQ(rs.text(QStringLiteral("Adresse2")), "Bâtiment B");
    EXPECT_EQ(rs.text(QStringLiteral("CP")), "69003");
    EXPECT_EQ(rs.text(QStringLiteral("Ville")), "Lyon");
    EXPECT_EQ(rs.text(QStringLiteral("Pays")), "France");
    EXPECT_EQ(rs.text(QStringLiteral("Telephone")), FormaterTelephone(QStringLiteral("0478000000"), 1));
    // The fax is expected exactly as the card writes it, whereas the telephone goes through
    // FormaterTelephone.
    EXPECT_EQ(rs.text(QStringLiteral("Fax")), "04 78 00 00 01");
    EXPECT_EQ(rs.text(QStringLiteral("Email")), "jean.roux@vernet.fr");
    EXPECT_EQ(rs.text(QStringLiteral("SiteWeb")), "https://vernet.fr");
    EXPECT_EQ(rs.text(QStringLiteral("Categorie")), NormaliserMajuscules(u"clients clés"));
    EXPECT_EQ(rs.text(QStringLiteral("NomContact")), "Jean Roux");
    EXPECT_EQ(rs.text(QStringLiteral("Proprietaire")), "Cabinet Lyon");
    // Extra X- fields are gathered in Free4, one per line, without the "X-" and with dashes turned
    // into spaces. The renewal date is also stored as DateClient, while DateCreation comes from
    // REV.
    EXPECT_EQ(rs.text(QStringLiteral("Free4")), "Date Renouvellement : 15/06/2027\r\nSecteur : Industrie\r\n");
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateClient")).date(), QDate(2027, 6, 15));
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreation")).date(), QDate(2024, 1, 15));
    // Read before the recordset is closed; the mobile check at the end of the test needs it.
    const qint32 vernet = rs.toInt(QStringLiteral("Num"));
    rs.Close();

    // History: the text before the first dated line is an event of 1 January 1970; notes
    // that begin with a date give none; a company without notes gets one empty event.
    struct Evt {
        QString societe;
        QDate jour;
        QString detail;
        bool operator==(const Evt&) const = default;
    };
    QList<Evt> evts;
    Recordset e = db.openRecordset(QStringLiteral(
        "Select s.RaisonSociale, e.DateEvenement, e.Detail, e.Utilisateur from Evenements e, Societes s "
        "where s.Num = e.NumSoc order by e.Num"));
    for (; e.isOpen() && !e.Eof(); e.MoveNext()) {
        evts.append({e.value(0).toString(), e.toDateTime(QStringLiteral("DateEvenement")).date(), e.value(2).toString()});
        EXPECT_EQ(e.text(QStringLiteral("Utilisateur")), "Reprise");
    }
    e.Close();
    // Dates are read day first, with or without "Le": "12/03/2010 RDV" is 12 March. The date and
    // the " : " after it are taken off the text, and an undated line such as "suite" stays with
    // the dated line above it.
    EXPECT_EQ(evts, (QList<Evt>{{QStringLiteral("VERNET INDUSTRIE"), QDate(1970, 1, 1), QStringLiteral("Client fidèle")},
                                {QStringLiteral("VERNET INDUSTRIE"), QDate(2011, 5, 14), QStringLiteral("rappel\r\nsuite")},
                                {QStringLiteral("DUPONT SARL"), QDate(2010, 3, 12), QStringLiteral("RDV")},
                                {QStringLiteral("BLANC SA"), QDate(1970, 1, 1), QString()}}));

    const QList<Contact> c = contacts();
    ASSERT_EQ(c.size(), 3);
    // The title "M." from the fourth part of N ends up in the remarks, followed by a semicolon.
    EXPECT_EQ(c[0], (Contact{QStringLiteral("VERNET INDUSTRIE"), QStringLiteral("Jean"), QStringLiteral("Roux"),
                             FormaterTelephone(QStringLiteral("0478000000"), 1), QStringLiteral("jean.roux@vernet.fr"),
                             QStringLiteral("Directeur"), QStringLiteral("M.;")}));
    // Contact has no member for the mobile number, so it is checked by a query of its own.
    EXPECT_EQ(colonne(QStringLiteral("Select Mobile from Contacts where NumSoc = ?"), {vernet}),
              QStringList{FormaterTelephone(QStringLiteral("0612345678"), 1)});
}

TEST_P(ImportContacts, ExistingCompaniesAndContactsAreLeftAsTheyAre)
{
    const qint32 ancienne = societe(QStringLiteral("VERNET INDUSTRIE"));
    const qint32 autre = societe(QStringLiteral("AUTRE"));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, ?, ?, ?)"),
                           {autre, QStringLiteral("Blanc"), QStringLiteral("Paul"), QStringLiteral("pb@autre.fr")}));
    const QString notes = QStringLiteral("Le 02/02/2020 : visite. Contacts : <marc.petit@vernet.fr> et cmorel@vernet.fr, "
                                         "à relancer avant la fin du trimestre prochain.");
    // Addresses are picked only out of long notes, as the short note in AddressesInLongNotes
    // shows. This guard stops an edit of the text from making it too short, which would empty the
    // test of its meaning.
    ASSERT_GT(notes.size(), 100);
    fichier(QStringLiteral("a.vcf"),
            carte({{"FN", "Jean Roux"}, {"N", "Roux;Jean"}, {"ORG", "Vernet Industrie"}, {"NOTE", notes}}) +
                carte({{"FN", "Paul Blanc"}, {"N", "Blanc;Paul"}, {"ORG", "Vernet Industrie"}, {"NOTE", notes}}) +
                carte({{"FN", "Claire Morel"}, {"N", "Claire;Morel"}, {"ORG", "Vernet Industrie"},
                       {"TEL;TYPE=cell", "0600000000"}}));
    EXPECT_EQ(importer(), QStringList{kFin});
    EXPECT_EQ(colonne(QStringLiteral("Select Ville from Societes where Num = ?"), {ancienne}),
              QStringList{QStringLiteral("ancienne")});
    // The notes hold a dated line, which would give an event for a new company. For one that
    // already existed no history is written.
    EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) from Evenements")).toInt(), 0);
    const QString v = QStringLiteral("VERNET INDUSTRIE");
    // An address gives a name by its local part: "marc.petit" splits at the dot into Marc and
    // Petit, while "cmorel" gives the initial "C." as Nom and "Morel" as Prenom. Each card's notes
    // are read on their own, so the same two addresses appear once for Jean's card and once for
    // Paul's.
    const QList<Contact> want = {
        {QStringLiteral("AUTRE"), QStringLiteral("Paul"), QStringLiteral("Blanc"), QString(), QStringLiteral("pb@autre.fr"), QString(), QString()},
        {v, QStringLiteral("Jean"), QStringLiteral("Roux"), QString(), QString(), QString(), QString()},
        {v, QStringLiteral("Marc"), QStringLiteral("Petit"), QString(), QStringLiteral("marc.petit@vernet.fr"), QString(), QString()},
        {v, QStringLiteral("Morel"), QStringLiteral("C."), QString(), QStringLiteral("cmorel@vernet.fr"), QString(), QString()},
        // Paul Blanc exists elsewhere: not made again, but his notes are read.
        {v, QStringLiteral("Marc"), QStringLiteral("Petit"), QString(), QStringLiteral("marc.petit@vernet.fr"), QString(), QString()},
        {v, QStringLiteral("Morel"), QStringLiteral("C."), QString(), QStringLiteral("cmorel@vernet.fr"), QString(), QString()},
        // "Claire" is a first name: the names are swapped; no company phone read for an
        // existing company.
        {v, QStringLiteral("Claire"), QStringLiteral("Morel"), QString(), QString(), QString(), QString()},
    };
    EXPECT_EQ(contacts(), want);
}

TEST_P(ImportContacts, TheCleanUpDeletesBareDuplicatesButNeverAWholeAddress)
{
    const qint32 autre = societe(QStringLiteral("AUTRE"));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom, Email, Fonction, Telephone) "
                                          "values (?, ?, ?, ?, ?, ?)"),
                           {autre, QStringLiteral("Durand"), QStringLiteral("Jo"), QStringLiteral("jd@vernet.fr"),
                            QStringLiteral("Directeur"), QString()}));
    fichier(QStringLiteral("a.vcf"), carte({{"FN", "Jean Roux"}, {"ORG", "Vernet Industrie"},
                                            {"NOTE", QStringLiteral("copie ab@x.fr puis jd@vernet.fr puis ab@x.fr ") +
                                                         QString(100, u'.')}}));
    importer();
    // "jd" gives the bare contact "J." "D", which goes beside the director; the two bare rows
    // of "ab" would both go by the rule: the older one stays.
    EXPECT_EQ(colonne(QStringLiteral("Select Nom from Contacts where Email = ?"), {QStringLiteral("jd@vernet.fr")}),
              QStringList{QStringLiteral("Durand")});
    const QStringList ab = colonne(QStringLiteral("Select Num from Contacts where Email = ?"), {QStringLiteral("ab@x.fr")});
    ASSERT_EQ(ab.size(), 1);
    EXPECT_EQ(ab[0], colonne(QStringLiteral("Select Min(Num) from Contacts where Nom = ?"), {QStringLiteral("Ab")}).value(0));
}

TEST_P(ImportContacts, AddressesInLongNotes)
{
    struct Cas {
        const char* notes;
        QStringList adresses;  // the further contacts' addresses, in order
    };
    const QString remplissage = QString(100, u'.');
    // The cases cover an address at the very start of the note, a repeat dropped only when it
    // directly follows the same address, brackets around an address, and the card's own address,
    // which makes no further contact. The last works by position: "own4" matches the EMAIL built
    // from n = 4, so a case put before it would break it.
    const Cas cas[] = {
        {"anne.roux@a.fr est la premiere adresse ", {QStringLiteral("anne.roux@a.fr")}},
        {"voir paul.dupont@x.fr puis paul.dupont@x.fr et luc.martin@x.fr puis paul.dupont@x.fr ",
         {QStringLiteral("paul.dupont@x.fr"), QStringLiteral("luc.martin@x.fr"), QStringLiteral("paul.dupont@x.fr")}},
        {"adresses [ecrire a <b.c@d.fr>] ", {QStringLiteral("b.c@d.fr")}},
        {"own4@x.fr puis marc.petit@x.fr ", {QStringLiteral("marc.petit@x.fr")}},
    };
    int n = 0;
    for (const Cas& c : cas) {
        // Each case has its own company and its own person. With a shared name, the later cards
        // would meet a contact that already exists and would not make theirs.
        const QString societe = QStringLiteral("Societe %1").arg(++n);
        fichier(QStringLiteral("c%1.vcf").arg(n),
                carte({{"FN", QStringLiteral("Jean Roux%1").arg(n)}, {"N", QStringLiteral("Roux%1;Jean").arg(n)},
                       {"ORG", societe}, {"EMAIL", QStringLiteral("own%1@x.fr").arg(n)}, {"NOTE", QString::fromUtf8(c.notes) + remplissage}}));
    }
    fichier(QStringLiteral("court.vcf"), carte({{"FN", "Paul Court"}, {"ORG", "Courte"}, {"NOTE", "voir x@y.fr"}}));
    importer();
    // The second loop must count the cases in the same order as the first to find each one's
    // company again.
    n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.notes);
        // Company names are stored in normalised capitals, so the name searched for has to pass
        // through the same function.
        const QStringList tous = colonne(
            QStringLiteral("Select c.Email from Contacts c, Societes s where s.Num = c.NumSoc and s.RaisonSociale = ? "
                           "order by c.Num"),
            {NormaliserMajuscules(QStringLiteral("Societe %1").arg(++n))});
        // The first row is the card's own contact, made before those from its notes; mid(1) leaves
        // it out.
        EXPECT_EQ(tous.mid(1), c.adresses);
    }
    EXPECT_EQ(colonne(QStringLiteral("Select Email from Contacts where Email = ?"), {QStringLiteral("x@y.fr")}),
              QStringList{});
}

TEST_P(ImportContacts, TheFolderChoice)
{
    fichier(QStringLiteral("a.vcf"), carte({{"FN", "Jean Roux"}, {"ORG", "Vernet Industrie"}}));
    // Any text of the field names the default folder, not a folder of that name.
    state().setField(champs::DossierContacts, QStringLiteral("Clients"));
    EXPECT_EQ(importer(), QStringList{kFin});
    EXPECT_EQ(choix, 0);
    EXPECT_EQ(societes().size(), 1);

    // An empty field asks: cancelled, a folder without cards, then a good one.
    const QString autre = test::freshFolder(QStringLiteral("autres"));
    fichier(QStringLiteral("b.vcf"), carte({{"FN", "Anne Dupont"}, {"ORG", "Dupont SARL"}}), autre);
    const QString vide = test::freshFolder(QStringLiteral("agenda"));
    // The folder is not empty, it only has no card in it: a calendar file does not make it a
    // contacts folder.
    fichier(QStringLiteral("agenda.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", vide);
    for (const QString& pris : {QString(), vide}) {
        // Emptied before each pass because the chooser is only asked when the field is empty. A
        // refused choice must leave it empty too, so that the next run asks again.
        state().setField(champs::DossierContacts, QString());
        choisi = pris;
        EXPECT_EQ(importer(), QStringList{kPasContacts});
        EXPECT_EQ(state().fieldText(champs::DossierContacts), QString());
    }
    EXPECT_EQ(societes().size(), 1);
    choisi = autre;
    EXPECT_EQ(importer(), QStringList{kFin});
    // An accepted choice is written to the field, in the platform's own path form.
    EXPECT_EQ(state().fieldText(champs::DossierContacts), QDir::toNativeSeparators(autre));
    EXPECT_EQ(societes().size(), 2);
    // One question each for the cancelled dialog, the folder without cards and the good folder;
    // the first run asked nothing.
    EXPECT_EQ(choix, 3);

    // No default folder at all: logged, nothing shown, nothing written.
    state().setField(champs::DossierContacts, QStringLiteral("Contacts"));
    state().setSetting(QLatin1String(platform::kReglageContactsVcf), dossier + QStringLiteral("/absent"));
    EXPECT_EQ(importer(), QStringList{});
    EXPECT_TRUE(test::readAll(errorLogPath(Clock::today())).contains("ImporterOutlook"));
    EXPECT_EQ(societes().size(), 2);
}

// A TEST_P suite runs only once it is instantiated, so this line has to stay for the tests above
// to run at all.
ORV_BOTH_ENGINES(ImportContacts);
