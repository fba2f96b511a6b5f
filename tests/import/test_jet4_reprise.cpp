// The previous version's takeover from a real Jet4 base read through the Access reader, on both
// engines: the old companies with their contacts, history and categories, the events and rows of
// the old vacancies with their contacts and files, accented and long texts carried whole, rows
// deleted in the old base left out and moved ones kept in their place, and a second run adding
// nothing.
#include "DbTestSupport.h"
#include "Jet4Fixture.h"
#include "TestEnv.h"

#include "import/BaseAccess.h"
#include "import/RepriseBase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QFile>
#include <QFileInfo>

using namespace orv;
using namespace orv::import;

namespace {

// The clock is stopped here and the old base is written for the same day, so "yesterday" in the
// fixture is 19 March and stays so on every run.
const QDateTime kMaintenantJet4(QDate(2026, 3, 20), QTime(15, 45));
const QString kCrLfRepriseJet4 = QStringLiteral("\r\n");

// Handed to the takeover to give an event its time from its text: "relance à 14H30" gives 14:30, a
// text without that hour 09:00. The times expected further down come from here.
QString heureRepriseJet4(const QString& texte)
{
    return texte.contains(QLatin1String("14H30"), Qt::CaseInsensitive) ? QStringLiteral("14:30") : QStringLiteral("09:00");
}

// Prepares one engine's database, an old base on disk and the settings linking them, then undoes
// it. The old base is written and the Access reader installed before a test starts, so tests call
// the takeover directly. What is changed outside the object, namely setting, opener and clock, is
// put back by TearDown.
class RepriseJet4 : public test::EngineTest {
protected:
    void SetUp() override
    {
        // Comes first, as the insert at the end of this method needs the open database.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        Clock::setFixed(kMaintenantJet4);
        state().Chemin = test::freshFolder(QStringLiteral("jet4donnees"));
        // An empty path means the old base could not be written, and the test stops there.
        base = test::ecrireAncienneVersionJet4(test::freshFolder(QStringLiteral("jet4v4")), kMaintenantJet4.date());
        ASSERT_FALSE(base.isEmpty());
        // Setting an empty opener gives back the one in place, kept for TearDown, before the
        // Access reader is installed.
        ouvreurAvant = setOuvreurBasePrecedente({});
        installLecteurAccess();
        // ReprendreBasePrecedente is given no path by its caller; the place of the old base is set
        // here.
        state().setSetting(QStringLiteral("CheminOrv"), base);
        // This company has to be there before the takeover runs, since the tests check that it is
        // neither doubled nor given contacts.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('DEJA LA')")));
        dejaLa = db.lastInsertId();
    }
    void TearDown() override
    {
        // Undone before the base class closes its part, while the database is still in use.
        state().setSetting(QStringLiteral("CheminOrv"), QString());
        setOuvreurBasePrecedente(ouvreurAvant);
        Clock::useSystem();
        test::EngineTest::TearDown();
    }
    QVariant champ(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v); }
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    qint64 societe(const QString& nom)
    {
        // The name is the one stored after the takeover, in capitals and without the apostrophe:
        // "L ATELIER". A null answer turns into 0, which is why callers check for a key above 0
        // before relying on it.
        return champ(QStringLiteral("select Num from Societes where RaisonSociale = ?"), {nom}).toLongLong();
    }
    QVariant ao(const char* ref, const char* colonne)
    {
        // The column name is put into the text of the query because a placeholder can stand for a
        // value but not for a name. It comes from literals in the tests.
        return champ(QStringLiteral("select %1 from AO where ReferenceAO = ?").arg(QLatin1String(colonne)),
                     {QString::fromLatin1(ref)});
    }
    // Row counts of the four tables, compared as a whole before and after a second run to show
    // that nothing was added.
    struct Totaux {
        int societes, contacts, evenements, ao;
        bool operator==(const Totaux&) const = default;
    };
    Totaux totaux()
    {
        return {compte(QStringLiteral("select count(*) from Societes")), compte(QStringLiteral("select count(*) from Contacts")),
                compte(QStringLiteral("select count(*) from Evenements")), compte(QStringLiteral("select count(*) from AO"))};
    }

    QString base;
    qint64 dejaLa = 0;
    OuvreurBasePrecedente ouvreurAvant;
};

}

TEST_P(RepriseJet4, OldCompaniesContactsAndHistoryFromARealBase)
{
    // Made before the takeover so that any message box is recorded and the check below can see
    // that none was shown.
    MessageRecorder messages;
    const BilanRepriseBase r = ReprendreBasePrecedente(db, heureRepriseJet4);
    EXPECT_TRUE(messages.shown.isEmpty());
    // L'Atelier, Société Générale, Actifs and the Œuvres company. The one deleted in the old base
    // and the one already present are not counted.
    EXPECT_EQ(r.societes, 4);
    EXPECT_EQ(r.societesEchouees, 0);

    // L'Atelier: two vacancies and a contract give a client; contacts 1 and 3, accents whole.
    const qint64 atelier = societe(QStringLiteral("L ATELIER"));
    // Stops here if the company is missing, since the queries below would otherwise run with key
    // 0.
    ASSERT_GT(atelier, 0);
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where Num = ?"), {atelier}).toString(), u"ORVELLE CLIENTS");
    EXPECT_EQ(champ(QStringLiteral("select NomContact from Societes where Num = ?"), {atelier}).toString(), u"Dupont Jean");
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {atelier}), 2);
    EXPECT_EQ(champ(QStringLiteral("select Prenom from Contacts where NumSoc = ? and Nom = 'Martin'"), {atelier}).toString(),
              QString::fromUtf8("Ève"));
    // The three-line history memo: two events, the first dated 1 January 1970.
    const QString sqlHistorique =
        QStringLiteral("select DateEvenement, Detail from Evenements where NumSoc = ? and Utilisateur = 'Reprise' order by DateEvenement");
    QList<QVariantList> historique;
    // The rows are copied out in date order, so the event dated 1970 is at index 0 and the one
    // from 2005 at index 1.
    for (Recordset rs = db.openRecordset(sqlHistorique, {atelier}); rs.isOpen() && !rs.Eof(); rs.MoveNext())
        historique << QVariantList{rs.value(0), rs.value(1)};
    ASSERT_EQ(historique.size(), 2);
    // The date in this line comes after the word "Le" and is not taken as the event's date: it
    // stays in the text, and the event gets 1 January 1970 with the 09:00 of heureRepriseJet4.
    EXPECT_EQ(historique[0][0].toDateTime(), QDateTime(QDate(1970, 1, 1), QTime(9, 0)));
    // The line "suite" has no date, so it joins the event above it after a line break. That is how
    // three lines make two events.
    EXPECT_EQ(historique[0][1].toString(), QStringLiteral("Le 12/03/2005  appel") + kCrLfRepriseJet4 + QStringLiteral("suite"));
    // Here the date has left the text and become the event's own, while the hour comes from the
    // "14H30" still in the detail.
    EXPECT_EQ(historique[1][0].toDateTime(), QDateTime(QDate(2005, 4, 15), QTime(14, 30)));
    EXPECT_EQ(historique[1][1].toString(), QString::fromUtf8("relance à 14H30"));
    // The vacancies' events: AO-1's deadline was yesterday, AO-2's is today and it starts later.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Utilisateur = 'Anne'"), {atelier}), 4);
    // Two of the four events are about dates. At 20 March a deadline of the 19th is past and one
    // of the 20th is not, so two vacancies give one deadline event.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '*Date limite*'"), {atelier}), 1);
    // AO-1 has no start date, so the one start event can come only from AO-2, which starts on the
    // 25th.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '*Date début*'"), {atelier}), 1);

    // One contract and no vacancy; the e-mail from the first contact, cut to its column.
    const qint64 sg = societe(QStringLiteral("SOCIETE GENERALE"));
    // The name must be found once, so that the key read above stands for a single company.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = 'SOCIETE GENERALE'")), 1);
    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where Num = ?"), {sg}).toString(), u"ORVELLE PROSPECTS INACTIFS");
    EXPECT_EQ(champ(QStringLiteral("select Prenom from Contacts where NumSoc = ?"), {sg}).toString(), QString::fromUtf8("Léa"));
    // Compared as a beginning of the full address, so the width of the column need not be repeated
    // here.
    EXPECT_TRUE(QStringLiteral("une.adresse.vraiment.tres.longue@exemple-de-societe.fr")
                    .startsWith(champ(QStringLiteral("select Email from Societes where Num = ?"), {sg}).toString()));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {sg}), 0);

    EXPECT_EQ(champ(QStringLiteral("select Categorie from Societes where RaisonSociale = 'ACTIFS'")).toString(),
              u"ORVELLE PROSPECTS ACTIFS");
    // A name and a history outside Latin-1 (stored in the mixed compressed form).
    const qint64 oeuvres = societe(NormaliserMajuscules(QString::fromUtf8("Œuvres & Cie")));
    // The name is passed through NormaliserMajuscules to look it up in the form in which it was
    // stored, accents and ligature included.
    ASSERT_GT(oeuvres, 0);
    EXPECT_EQ(champ(QStringLiteral("select Detail from Evenements where NumSoc = ?"), {oeuvres}).toString(),
              QString::fromUtf8("Budget 5 000 € pour 2005"));
    EXPECT_EQ(champ(QStringLiteral("select Nom from Contacts where NumSoc = ?"), {oeuvres}).toString(), QString::fromUtf8("Noël"));
    // A company deleted in the old base stays out.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = 'ANCIENNE SOCIETE'")), 0);
    // A company already there gets only its vacancy's event.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = 'DEJA LA'")), 1);
    // The one event comes from AO-5, the vacancy naming this company; its absent contacts show
    // that the old company record was not merged in.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {dejaLa}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {dejaLa}), 0);

    const Totaux avant = totaux();
    const BilanRepriseBase deux = ReprendreBasePrecedente(db, heureRepriseJet4);
    // The counters are the takeover's own account. The totals compared next are read from the
    // tables, so a row added without being counted would still show.
    EXPECT_EQ(deux.societes + deux.contacts + deux.evenements + deux.evenementsAO, 0);
    EXPECT_TRUE(totaux() == avant);
}

TEST_P(RepriseJet4, OldVacanciesFromARealBase)
{
    // Companies go first: a vacancy is attached to a company already in the new database, and
    // AO-1's contact is expected among those brought over here.
    ReprendreBasePrecedente(db, heureRepriseJet4);
    // Opened through the opener installed in SetUp, and kept open for all three calls of
    // reprendreAppelsOffres in this test.
    std::unique_ptr<BasePrecedente> ancienne = ouvrirBasePrecedente(base);
    ASSERT_NE(ancienne, nullptr);
    const QString dossier = QFileInfo(base).absolutePath();
    // Files are looked for beside the old base and copied under state().Chemin. The last argument
    // picks one vacancy by its reference; left empty, all are taken.
    const BilanRepriseAO r = reprendreAppelsOffres(db, *ancienne, dossier, state().Chemin, QString());
    EXPECT_EQ(r.lus, 6);
    EXPECT_EQ(r.ajoutes, 5);   // AO-6 names no company of the base
    // The contact of AO-2, checked further down. AO-1 finds an existing one and AO-3 has none.
    EXPECT_EQ(r.contactsCrees, 1);
    EXPECT_EQ(r.fichiers, 1);

    // ModeAO becomes a text: -1 and 0 both give "En concurrence", 2 gives "En prospective". A
    // number without a text of its own is kept as its digits, as the "7" of AO-4 shows.
    const struct {
        const char* ref;
        const char* societe;
        const char* type;
        const char* fonction;
    } cas[] = {
        {"AO-1", "L ATELIER", "En concurrence", "Soudeur"},   // ModeAO -1
        {"AO-2", "L ATELIER", "En concurrence", "Tourneur"},  // 0
        {"AO-3", "ACTIFS", "En prospective", "Chef d'équipe"},  // 2
        {"AO-4", "ACTIFS", "7", "Chef"},
        {"AO-5", "DEJA LA", "En exclusivité", "Chef"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ref);
        // Compares keys and not names, so the vacancy must point to the very company that the name
        // finds in the new database.
        EXPECT_EQ(ao(c.ref, "NumSoc").toLongLong(), societe(QString::fromLatin1(c.societe)));
        EXPECT_EQ(ao(c.ref, "TypeAO").toString(), QString::fromUtf8(c.type));
        EXPECT_EQ(ao(c.ref, "Fonction").toString(), QString::fromUtf8(c.fonction));
    }
    EXPECT_EQ(compte(QStringLiteral("select count(*) from AO where ReferenceAO = 'AO-6'")), 0);

    // The contact taken over with the company, found by its e-mail; a new one; none.
    const qint64 atelier = societe(QStringLiteral("L ATELIER"));
    EXPECT_EQ(ao("AO-1", "NumContact").toLongLong(),
              champ(QStringLiteral("select Num from Contacts where NumSoc = ? and Nom = 'Dupont'"), {atelier}).toLongLong());
    const qint64 blanc = ao("AO-2", "NumContact").toLongLong();
    // A contact made from a vacancy carries this remark with the reference, which tells it from
    // those taken over with a company.
    EXPECT_EQ(champ(QStringLiteral("select Remarques from Contacts where Num = ?"), {blanc}).toString(), u"Interlocuteur AO AO-2");
    EXPECT_EQ(champ(QStringLiteral("select NumSoc from Contacts where Num = ?"), {blanc}).toLongLong(), atelier);
    // A vacancy without a contact holds -1, not null and not 0.
    EXPECT_EQ(ao("AO-3", "NumContact").toLongLong(), -1);

    // Dates from date columns, numbers, and texts (the long memo from its chain of pages).
    EXPECT_EQ(ao("AO-1", "DateCreation").toDateTime(), QDateTime(QDate(2004, 5, 1), QTime(10, 0)));
    EXPECT_EQ(ao("AO-1", "DateLimite").toDateTime().date(), kMaintenantJet4.date().addDays(-1));
    EXPECT_EQ(ao("AO-2", "DateDebut").toDateTime().date(), kMaintenantJet4.date().addDays(5));
    // An empty date in the old base stays null and does not turn into some first day of the
    // calendar.
    EXPECT_TRUE(ao("AO-1", "DateDebut").isNull());
    EXPECT_EQ(ao("AO-1", "NiveauEtude").toInt(), 0);
    EXPECT_EQ(ao("AO-2", "NiveauEtude").toInt(), 3);
    EXPECT_EQ(ao("AO-1", "Duree").toInt(), 12);
    EXPECT_EQ(ao("AO-3", "Duree").toInt(), 3);
    EXPECT_EQ(ao("AO-1", "Tarif").toString(), QString::fromUtf8("35 €/h"));
    EXPECT_EQ(ao("AO-1", "DomaineAO").toString(), QString::fromUtf8("Métallurgie"));
    // The angle brackets must come through as they are, neither escaped nor taken for a tag.
    EXPECT_EQ(ao("AO-1", "TexteOriginal").toString(), QString::fromUtf8("Soudeur <TIG> confirmé"));
    EXPECT_EQ(ao("AO-1", "Remarques").toString(), QString::fromUtf8("Prénom à vérifier"));
    EXPECT_EQ(ao("AO-2", "TexteOriginal").toString(), test::texteLongJet4());
    // The folder bears the key the vacancy received in the new database, so it can be named only
    // after the takeover.
    const QString pj = state().Chemin + QStringLiteral("/PJ/AO") + QString::number(ao("AO-1", "Num").toLongLong());
    QFile fiche(pj + QStringLiteral("/fiche de poste.pdf"));
    ASSERT_TRUE(fiche.open(QIODevice::ReadOnly));
    // The content is compared as well, so an empty or cut file under the right name would fail.
    EXPECT_EQ(fiche.readAll(), QByteArray("%PDF-1.4 fiche"));

    const Totaux avant = totaux();
    // Run again on the same open base, it recognises the vacancies already taken over and adds
    // none.
    EXPECT_EQ(reprendreAppelsOffres(db, *ancienne, dossier, state().Chemin, QString()).ajoutes, 0);
    // With a reference given, only that vacancy is read: one instead of six.
    EXPECT_EQ(reprendreAppelsOffres(db, *ancienne, dossier, state().Chemin, QStringLiteral("AO-4")).lus, 1);
    EXPECT_TRUE(totaux() == avant);
}

// Runs the TEST_P tests above once per engine; SetUp reads the engine through GetParam and skips
// the MySQL one where no test server answers.
ORV_BOTH_ENGINES(RepriseJet4);
