// The publication page and CSV file on both engines: the blocks per detail mode, the summary,
// closed vacancies, the reply contact, values escaped so a vacancy's texts show as text, the
// mailto address and subject percent-encoded, and the CSV values.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "platform/Cp1252.h"
#include "vacancies/PublicationAO.h"

#include <QFile>

using namespace orv;

namespace {

// Needs no base, so it is a plain TEST that runs once. The settings are lines of the form
// key=value: "Utilisateur" replaces the name passed as first argument, and "MonEmail" gives the
// address. Without them the name passed is kept and the address stays empty.
TEST(PublicationContacts, FromTheUsersSettings)
{
    // The line "X=1" and the order of the keys must not disturb the reading.
    const ContactPublication a = contactDeParametres(QStringLiteral("Anne D"),
                                                     QStringLiteral("X=1\r\nUtilisateur=Anne\r\nMonEmail=anne@ag.fr\r\n"));
    EXPECT_EQ(a.nom, QStringLiteral("Anne"));
    EXPECT_EQ(a.email, QStringLiteral("anne@ag.fr"));
    // A single line with no line break after it is read as well.
    const ContactPublication b = contactDeParametres(QStringLiteral("Bruno L"), QStringLiteral("MonEmail=b@ag.fr"));
    EXPECT_EQ(b.nom, QStringLiteral("Bruno L"));
    const ContactPublication c = contactDeParametres(QStringLiteral("Carla"), QStringLiteral("Utilisateur=Carla M"));
    EXPECT_EQ(c.nom, QStringLiteral("Carla M"));
    EXPECT_EQ(c.email, QString());
    EXPECT_EQ(selectionPublication({12, 15, 18}), QStringLiteral("12 15 18"));
    EXPECT_EQ(selectionPublication({}), QString());
}

// googletest builds a new object for each test, so `options` and `contacts` start from these
// values every time and a test may change them freely.
class PublicationOffres : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The "&" is deliberate: each sentence that names the agency must show it as &amp;.
        options.raisonSocialeAgence = QStringLiteral("Agence & Co");
    }
    // Inserts a vacancy and returns its number. `autres` is read by position: start date, place,
    // level of study, field, original text. Missing entries at the end take the defaults below,
    // but one in the middle cannot be left out.
    qint64 poste(const QString& fonction, const QString& etat, const QVariantList& autres = {})
    {
        // The reference is made from the first three letters of the function: "Comptable" gives
        // "R-Com".
        QVariantList v{fonction, etat, QStringLiteral("R-") + fonction.left(3), QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                       QStringLiteral("anne")};
        v << (autres.size() > 0 ? autres[0] : QVariant());  // DateDebut
        v << (autres.size() > 1 ? autres[1] : QVariant(QStringLiteral("Lyon")));
        v << (autres.size() > 2 ? autres[2] : QVariant(QStringLiteral("2")));
        v << (autres.size() > 3 ? autres[3] : QVariant(QString()));
        v << (autres.size() > 4 ? autres[4] : QVariant(QStringLiteral("Ligne 1\r\nLigne 2")));
        // EXPECT because the method returns a value; on failure the engine's own message is
        // printed. The contract type is "CDI" for all these vacancies.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into AO (Fonction, EtatAO, ReferenceAO, DateCreation, Utilisateur, "
                                              "DateDebut, Lieu, NiveauEtude, DomaineAO, TexteOriginal, TypeContrat) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CDI')"),
                               v))
            << db.lastError().description.toStdString();
        // The row just inserted has the highest number, as nothing else writes to the table during
        // a test.
        return db.scalar(QStringLiteral("select max(Num) from AO")).toLongLong();
    }
    OptionsPublication options;
    // Anne comes second on purpose: a page that simply took the first contact would answer with
    // Bruno.
    QList<ContactPublication> contacts{{QStringLiteral("Bruno"), QStringLiteral("b@ag.fr")},
                                       {QStringLiteral("Anne"), QStringLiteral("anne@ag.fr")}};
};

TEST_P(PublicationOffres, NothingChecked)
{
    // With nothing selected the page is still complete, with its heading and a sentence saying
    // there is no offer, while the CSV is a lone line break without its header line.
    const QString page = GenererPublication(db, options, contacts);
    EXPECT_TRUE(page.contains(QStringLiteral("<b>NOS POSTES A POURVOIR</B><BR><BR>\r\n<BR><BR>\r\nAucune offre actuellement\r\n"
                                             "</FONT></HTML>\r\n\r\n")))
        << page.toStdString();
    options.csv = true;
    EXPECT_EQ(GenererPublication(db, options, contacts), QStringLiteral("\r\n"));
}

TEST_P(PublicationOffres, BlocksSummaryAndModes)
{
    // Two closed vacancies that must differ in the summary: "Clos gagné" is marked "Pourvu", plain
    // "clos" is not.
    const qint64 a = poste(QStringLiteral("Comptable"), QStringLiteral("Clos gagné"));
    const qint64 b = poste(QStringLiteral("Vendeur"), QStringLiteral("clos"),
                           {QDateTime(QDate(2024, 4, 1), QTime(0, 0)), QString(), QStringLiteral("0"),
                            QStringLiteral("Commerce")});
    // Given in reverse order and with a number that does not exist. The page sorts by number, and
    // the counts of 2 below show that 99999 adds no block.
    options.selection = {b, a, 99999};
    const QString page = GenererPublication(db, options, contacts);
    // In number order: the first block is the accountant's.
    const qsizetype titre = page.indexOf(QStringLiteral("color=#0>Comptable"));
    EXPECT_LT(page.indexOf(QStringLiteral("<A NAME='r1'></A>")), titre);
    EXPECT_LT(titre, page.indexOf(QStringLiteral("<A NAME='r2'></A>")));
    EXPECT_TRUE(page.contains(QStringLiteral("05 03 2024<b>   <A HREF='#r1' TARGET='_self'>Comptable</a></b> <font size=1>"
                                             "(ref R-Com)</font><font color=#DD8010> Pourvu</font><br>"
                                             "05 03 2024<b>   <A HREF='#r2' TARGET='_self'>Vendeur</a></b> <font size=1>"
                                             "(ref R-Ven)</font><br><BR><BR>")))
        << page.toStdString();
    // Both belong to the accountant, and the summary checked above holds just one of them, so the
    // other is in the block.
    EXPECT_EQ(page.count(QStringLiteral("Pourvu")), 2);
    // The second vacancy has an empty place, so the label appears for the first one only.
    EXPECT_EQ(page.count(QStringLiteral("Lieu de travail")), 1);
    // The level "2" is shown as "Bac+2", while the second vacancy's "0" gives no such line.
    EXPECT_EQ(page.count(QStringLiteral("Formation : Bac+2<br>Dipl&ocirc;mes : <br>")), 1);
    EXPECT_EQ(page.count(QStringLiteral("Domaine fonctionnel : Commerce")), 1);
    EXPECT_EQ(page.count(QStringLiteral("Date de d&eacute;but : 01/04/2024")), 1);
    EXPECT_EQ(page.count(QStringLiteral("Comp&eacute;tences requises")), 0) << "an empty field gives no label";
    EXPECT_EQ(page.count(QStringLiteral("R&eacute;sum&eacute; : ")), 2);
    EXPECT_TRUE(page.contains(QStringLiteral("La soci&eacute;t&eacute; Agence &amp; Co recherche un Comptable")));
    EXPECT_EQ(page.count(QStringLiteral("<A HREF='#debut' TARGET='_self'>D&eacute;but</A>")), 2);
    // Reply to the vacancy's owner, compared in lower case.
    EXPECT_TRUE(page.contains(QStringLiteral("candidature &agrave; Anne par Email &agrave; <A href='mailto:anne%40ag.fr")) ||
                page.contains(QStringLiteral("candidature &agrave; Anne par Email &agrave; <A href='mailto:anne@ag.fr")))
        << page.toStdString();

    options.mode = ModePublication::Detaillee;
    // Without the summary there is no heading, and no link back to the top of the page either.
    options.sommaire = false;
    const QString detail = GenererPublication(db, options, contacts);
    EXPECT_TRUE(detail.contains(QStringLiteral("Ligne 1<br>Ligne 2<br>\r\n")));
    EXPECT_FALSE(detail.contains(QStringLiteral("NOS POSTES")));
    EXPECT_FALSE(detail.contains(QStringLiteral("#debut")));

    options.mode = ModePublication::SansResume;
    // A name given in the options takes the place of the owner's contact. No address is given with
    // it, and Anne's must not be used instead.
    options.nomContactReponse = QStringLiteral("Service RH");
    const QString sans = GenererPublication(db, options, contacts);
    EXPECT_EQ(sans.count(QStringLiteral("R&eacute;sum&eacute;")), 0);
    EXPECT_EQ(sans.count(QStringLiteral("<br>\r\n<br>\r\nVotre contact : Service RH<br>")), 2);
    // Without a reply address no empty mail link: the name alone.
    EXPECT_EQ(sans.count(QStringLiteral("mailto:")), 0);
    EXPECT_EQ(sans.count(QStringLiteral("envoyer votre candidature &agrave; Service RH.<br>")), 2);
}

// A vacancy's empty fields leave no label alone and no hole in the summary's sentence: each
// sentence says what the vacancy holds.
TEST_P(PublicationOffres, EmptyFieldsLeaveNoHoles)
{
    // Each case leaves out different fields. "et" joins field and skills only when both are there,
    // and the second sentence starts with the place or, without one, directly with the contract.
    const struct {
        const char *fonction, *domaine, *competences, *lieu, *contrat;
        const char* phrase;
    } cas[] = {
        {"Comptable", "Finance", "Sage", "Lyon", "CDI",
         "La soci&eacute;t&eacute; Agence &amp; Co recherche un Comptable dans le domaine Finance et ma&icirc;trisant Sage. "
         "Ce poste est bas&eacute; &agrave; Lyon et s&apos;effectuera dans le cadre d&apos;un CDI<br>"},
        {"Comptable", "", "", "", "", "La soci&eacute;t&eacute; Agence &amp; Co recherche un Comptable.<br>"},
        {"Comptable", "", "Sage", "", "CDD",
         "La soci&eacute;t&eacute; Agence &amp; Co recherche un Comptable ma&icirc;trisant Sage. Ce poste s&apos;effectuera "
         "dans le cadre d&apos;un CDD<br>"},
        {"Comptable", "Finance", "", "Lyon", "",
         "La soci&eacute;t&eacute; Agence &amp; Co recherche un Comptable dans le domaine Finance. Ce poste est bas&eacute; "
         "&agrave; Lyon<br>"},
    };
    for (const auto& c : cas) {
        // Emptied for each case, so that the highest number is that of the only row.
        ASSERT_TRUE(db.execute(QStringLiteral("delete from AO")));
        // The owner "Inconnu" matches none of the contacts, so there is no reply name or address
        // to show. Date and reference are not set either, which is what the list of forbidden
        // labels below relies on.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Fonction, DomaineAO, Competences, Lieu, TypeContrat, EtatAO, "
                                              "Utilisateur) values (?, ?, ?, ?, ?, 'Ouvert', 'Inconnu')"),
                               {QString::fromUtf8(c.fonction), QString::fromUtf8(c.domaine), QString::fromUtf8(c.competences),
                                QString::fromUtf8(c.lieu), QString::fromUtf8(c.contrat)}));
        options.selection = {db.scalar(QStringLiteral("select max(Num) from AO")).toLongLong()};
        const QString page = GenererPublication(db, options, contacts);
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.phrase))) << page.toStdString();
        // No label without its value: no date, reference, contract or skills, no reply name.
        for (const char* vide : {"Date : ", "R&eacute;f&eacute;rence : ", "(ref ", "Votre contact : <br>", "&agrave;  par",
                                 "mailto:?subject", ": <br>"})
            EXPECT_FALSE(page.contains(QString::fromUtf8(vide))) << vide << "\n" << page.toStdString();
        // An empty C string starts with its terminating zero, so the label must be present exactly
        // when the case has a value.
        EXPECT_EQ(page.contains(QStringLiteral("Type de contrat")), *c.contrat != 0);
        EXPECT_EQ(page.contains(QStringLiteral("Comp&eacute;tences requises")), *c.competences != 0);
    }
    // Without the agency's name the sentence stands on its own.
    options.raisonSocialeAgence.clear();
    EXPECT_TRUE(GenererPublication(db, options, contacts).contains(QStringLiteral("Nous recherchons un Comptable dans le domaine Finance.")));
}

TEST_P(PublicationOffres, ValuesShowAsText)
{
    // Markup in the function and in the original text, an apostrophe and an "&". The function also
    // gives the reference, cut to "R-<sc".
    const qint64 n = poste(QStringLiteral("<script>alert('x')</script> & Cie"), QStringLiteral("Ouvert"),
                           {QVariant(), QStringLiteral("Lyon"), QStringLiteral("0"), QString(),
                            QStringLiteral("<img src=x onerror=alert(1)>\r\nO'Brien & fils")});
    options.selection = {n};
    // The detailed mode is needed for the original text to appear on the page at all.
    options.mode = ModePublication::Detaillee;
    // The space, "?" and "=" must not survive as they are: a bare "?" would end the address and
    // turn the rest into a field of the mail.
    options.emailReponse = QStringLiteral("rh agence@ag.fr?cc=x");
    options.nomContactReponse = QStringLiteral("RH");
    const QString page = GenererPublication(db, options, contacts);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt; &amp; Cie"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("O&apos;Brien &amp; fils")));
    // The address and the subject stay inside the link, percent-encoded.
    EXPECT_TRUE(page.contains(QStringLiteral("<A href='mailto:rh%20agence@ag.fr%3Fcc%3Dx?subject=Candidature%20poste%20de%20"
                                             "%3Cscript%3Ealert%28%27x%27%29%3C%2Fscript%3E%20%26%20Cie%2C%20reference%20R-%3Csc'>")))
        << page.toStdString();
}

TEST_P(PublicationOffres, CsvAndFile)
{
    // Quotes and a semicolon, both of which have a meaning in the file. They are expected to be
    // removed and not doubled: the value comes out as "Chef de rayon".
    const qint64 n = poste(QStringLiteral("Chef \"de\"; rayon"), QStringLiteral("Ouvert"),
                           {QVariant(), QStringLiteral("Lyon"), QStringLiteral("2"), QString(), QStringLiteral("a\r\nb")});
    options.selection = {n};
    options.csv = true;
    const QString csv = GenererPublication(db, options, contacts);
    // The split also cuts inside the quoted text "a\r\nb", so only the first piece, the header, is
    // used as a line; the values are looked for in the whole text.
    const QStringList lignes = csv.split(QStringLiteral("\r\n"));
    ASSERT_GE(lignes.size(), 2);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("Num;NumSoc;NumContact;ReferenceAO;Fonction;"))) << lignes[0].toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(";\"Chef de rayon\";"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"a\r\nb\"")));
    EXPECT_TRUE(csv.contains(QStringLiteral(";\"\";")));  // a null value

    const QString chemin = test::freshFolder(QStringLiteral("pub")) + QStringLiteral("/p.html");
    options.csv = false;
    // The "é" is added as the very last character so that the encoding can be read from the end of
    // the file: one byte, E9, in Windows-1252, where UTF-8 would write two, C3 A9.
    ASSERT_TRUE(ecrirePublication(GenererPublication(db, options, contacts) + QStringLiteral("é"), chemin));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    EXPECT_TRUE(octets.endsWith("\xe9"));  // Windows-1252
}

// Runs the PublicationOffres tests once with each engine.
ORV_BOTH_ENGINES(PublicationOffres);

}  // namespace
