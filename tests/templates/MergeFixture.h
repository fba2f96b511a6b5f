/*
 * Fills the test database and the program's shared state with fixed records, so that a test only
 * has to pass a text to merge() and compare the result. SetUp inserts parent rows first, because
 * later rows carry the ids returned for earlier ones, and then copies the candidate's ids into the
 * window fields kept in the state. TearDown takes back the hooks, the common database and the
 * clock. A test body begins with ORV_MERGE_ENGINE, before it touches the database.
 */
#pragma once
// One small office for the merge tests, on SQLite and on MariaDB: the own company's settings,
// a client company with three contacts, a candidate with a CV and a photograph, a vacancy
// with two candidates, events, an assignment and a seven-line finance document.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "templates/MergeHooks.h"
#include "templates/RemplacerTout.h"

#include <QDir>
#include <QFile>

namespace orv::test {

inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

class MergeTest : public EngineTest {
protected:
    // Ids given by the database during SetUp. Tests use these members instead of literal numbers.
    qint32 socA = 0, socCand = 0, socVide = 0;
    qint32 durand = 0, petit = 0, roux = 0, contCand = 0;
    qint32 cv1 = 0, cv2 = 0, ao1 = 0;
    // Kept as a member because the CV row and the FormCV.ContenuCV field must hold the same text.
    QString contenuCV;

    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function, so it is tested
        // here; otherwise the inserts below would run without a usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        setOpenRetryDelays(0, 0);
        // merge() passes no database to RemplacerTout, so the common one is pointed at this test's
        // base.
        BaseCommune() = db;
        // A fixed day keeps results that depend on today constant: the candidate born on 12
        // November 1990 is 34 on 3 March 2025, her birthday not yet reached.
        Clock::setFixed(at(2025, 3, 3, 10, 0));
        ProgramState& s = state();
        s.Chemin = freshFolder(QStringLiteral("data"));
        s.CheminInitial = QStringLiteral("/opt/orvelle");
        s.Utilisateur = QStringLiteral("Claire Martin");
        const std::pair<const char*, const char*> settings[] = {
            {"MonNom", "Martin"},          {"MonPrenom", "Claire"},
            {"MaSignature", "Claire Martin\r\n<i>Consultante</i>"},
            {"RaisonSociale", "Orvelle Conseil"}, {"Adresse1", "1 rue Haute"},
            {"CP", "75001"},               {"Ville", "Paris"},
            {"MonEmail", "claire@orvelle.fr"}, {"Siret", "12345678900011"},
            {"Telephone", "01 45 67 89 00"}, {"CouleurCV", "1136025"},
        };
        for (auto [k, v] : settings)
            s.setSetting(QString::fromUtf8(k), QString::fromUtf8(v));

        // The ampersand and angle brackets in the name show whether a merged value is escaped for
        // HTML.
        socA = insert("Societes", {"RaisonSociale", "Adresse1", "CP", "Ville", "Telephone", "Siret", "Email", "SiteWeb"},
                      {QStringLiteral("A&B <script>"), QStringLiteral("12 RUE DES LILAS"), QStringLiteral("69003"),
                       QStringLiteral("Lyon"), QStringLiteral("0478000000"), QStringLiteral("98765432100019"),
                       QStringLiteral("contact@ab.fr"), QStringLiteral("www.ab.fr")});
        // Fax is a null string here, while Durand's Service below is empty but not null, which
        // gives the tests both kinds of blank.
        socCand = insert("Societes", {"RaisonSociale", "Adresse1", "Ville", "Telephone", "Email", "Fax"},
                         {QStringLiteral("Dubois Jeanne"), QStringLiteral("5 AVENUE FOCH"), QStringLiteral("Nice"),
                          QStringLiteral("0493000000"), QStringLiteral("jeanne@maison.fr"), QString()});
        socVide = insert("Societes", {"RaisonSociale"}, {QStringLiteral("Sans Contact")});
        durand = insert("Contacts", {"NumSoc", "Nom", "Prenom", "Fonction", "Service", "Email", "Remarques"},
                        {socA, QStringLiteral("DURAND"), QStringLiteral("Sophie"), QStringLiteral("Directrice générale"),
                         QString(""), QStringLiteral("s.durand@ab.fr"), QStringLiteral("Mme;Préfère le matin")});
        // The quote in the address would end an HTML attribute if copied raw, and Remarques has
        // only a space before its semicolon, where Durand's has "Mme".
        petit = insert("Contacts", {"NumSoc", "Nom", "Prenom", "Fonction", "Service", "Email", "Remarques"},
                       {socA, QStringLiteral("Petit"), QStringLiteral("Marc"), QStringLiteral("Chef"),
                        QStringLiteral("Compta fournisseurs"), QStringLiteral("m\"petit@ab.fr"), QStringLiteral(" ;rien")});
        // Service, Email and Remarques are left out, so this contact covers columns that were
        // never given a value.
        roux = insert("Contacts", {"NumSoc", "Nom", "Prenom", "Fonction"},
                      {socA, QStringLiteral("Roux"), QStringLiteral("Al"), QStringLiteral("DG")});
        contCand = insert("Contacts", {"NumSoc", "Nom", "Prenom", "Mobile", "Telephone", "Email"},
                          {socCand, QStringLiteral("DUBOIS"), QStringLiteral("Jeanne"), QStringLiteral("0612345678"),
                           QStringLiteral("0493000000"), QStringLiteral("jeanne.dubois@mail.fr")});
        // Eight bars separate nine parts; the seventh holds a line break, so a part can span two
        // lines.
        contenuCV = QStringLiteral("Comptable|Droit social, contrats|2015-2020 : Comptable|Master CCA|Anglais|"
                                   "Devenir DAF|Permis B\r\nSport|Ligne libre|Texte reçu");
        cv1 = insert("CV", {"NumSoc", "NumContact", "Nom", "Prenom", "DateNaissance", "CP", "Situation", "NbEnfants",
                            "Sexe", "Fonction", "ContenuCV"},
                     {socCand, contCand, QStringLiteral("DUBOIS"), QStringLiteral("Jeanne"), at(1990, 11, 12),
                      QStringLiteral("06000"), QStringLiteral("m"), 3, QStringLiteral("F"), QStringLiteral("Comptable"),
                      contenuCV});
        // Both links are 0, so this candidate has neither a company nor a contact behind the CV.
        cv2 = insert("CV", {"NumSoc", "NumContact", "Nom", "Prenom", "CP", "Fonction"},
                     {0, 0, QStringLiteral("Lee"), QStringLiteral("Bo"), QStringLiteral("75011"), QStringLiteral("Audit")});
        ao1 = insert("AO", {"NumSoc", "NumContact", "ReferenceAO", "Fonction", "Remarques"},
                     {socA, durand, QStringLiteral("REF-7"), QStringLiteral("Comptable"),
                      QStringLiteral("Poste urgent\r\nDébut en avril")});
        // The two candidates share one vacancy under different categories, so a list limited to
        // one category must show just one of them.
        insert("CVAO", {"NumCV", "NumAO", "Categorie"}, {cv1, ao1, QStringLiteral("Pressentis")});
        insert("CVAO", {"NumCV", "NumAO", "Categorie"}, {cv2, ao1, QStringLiteral("Retenus")});

        // The photograph is filed under the candidate's company id, not the CV's: with socCand 2
        // the folder is PJ/S2.
        const QString photos = s.Chemin + QStringLiteral("/PJ/S%1").arg(socCand);
        QDir().mkpath(photos);
        QFile f(photos + QStringLiteral("/PhotoIdentite.bmp"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Two bytes are enough for a file that must exist but not decode as an image. It is closed
        // when f goes out of scope, before the test body runs.
        f.write("BM");

        s.setField(QStringLiteral("Principale.NumAO"), QString::number(ao1));
        showCandidate(true);
        // Clears hooks first, then sets two that wrap their input in marker tags, so the output
        // shows which formatter ran and on what text.
        mergeWindows() = MergeWindowHooks{};
        mergeWindows().formaterCVHtml = [](const QString& t, bool) { return QStringLiteral("<cv>") + t + QStringLiteral("</cv>"); };
        mergeWindows().formaterSectionHtml = [](const QString& t) { return QStringLiteral("<s>") + t + QStringLiteral("</s>"); };
    }

    void TearDown() override
    {
        mergeWindows() = MergeWindowHooks{};
        BaseCommune() = Database();
        Clock::useSystem();
        EngineTest::TearDown();
    }

    // Builds one "?" per column, so values must match the columns in number and order: NumCV and
    // NumAO give "(NumCV,NumAO) values (?,?)". Table and column names go into the SQL unquoted. A
    // failed insert marks the test as failed but does not stop it, since a fatal assertion cannot
    // be used in a function that returns a value.
    qint32 insert(const char* table, std::initializer_list<const char*> columns, QVariantList values)
    {
        QStringList names, marks;
        for (const char* c : columns) {
            names << QString::fromLatin1(c);
            marks << QStringLiteral("?");
        }
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into %1 (%2) values (%3)")
                                   .arg(QLatin1String(table), names.join(u','), marks.join(u',')),
                               values))
            << table << ": " << db.lastError().description.toStdString();
        return qint32(db.lastInsertId());
    }

    // The event's own date and its creation date are separate, so tests can order by either. The
    // default user, "Claire", differs from the state's "Claire Martin".
    qint32 addEvent(qint32 numSoc, const QDateTime& when, const QDateTime& created, const QString& detail,
                    const QString& user = QStringLiteral("Claire"))
    {
        return insert("Evenements", {"NumSoc", "DateEvenement", "DateCreationEvt", "Utilisateur", "Detail"},
                      {numSoc, when, created, user, detail});
    }

    // The ids and text are written even when visible is false, which gives a hidden window that
    // still holds a candidate; hideCandidate() blanks the ids as well.
    void showCandidate(bool visible)
    {
        ProgramState& s = state();
        s.setField(QStringLiteral("FormCV.Visible"), visible);
        s.setField(QStringLiteral("FormCV.Num"), QString::number(cv1));
        s.setField(QStringLiteral("FormCV.NumSoc"), QString::number(socCand));
        s.setField(QStringLiteral("FormCV.NumContact"), QString::number(contCand));
        s.setField(QStringLiteral("FormCV.ContenuCV"), contenuCV);
    }

    void hideCandidate()
    {
        ProgramState& s = state();
        s.setField(QStringLiteral("FormCV.Visible"), false);
        s.setField(QStringLiteral("FormCV.Num"), QString());
        s.setField(QStringLiteral("FormCV.NumSoc"), QString());
        s.setField(QStringLiteral("FormCV.NumContact"), QString());
    }

    // The fourth and sixth arguments of RemplacerTout stay at 0; a test that needs them must call
    // it directly.
    QString merge(const QString& text, qint32 numSoc, qint32 numContact, qint32 numCV = 0,
                  MergeForm form = MergeForm::Html, bool garderCouleurs = false)
    {
        return RemplacerTout(text, numSoc, numContact, 0, numCV, 0, garderCouleurs, form);
    }
};

}

// A macro because the assertion must return from the test body itself, which a helper function
// could not do. It reads GetParam(), so it fits parameterised tests only.
#define ORV_MERGE_ENGINE()                                                                                             \
    do {                                                                                                               \
        if (GetParam() == ::orv::Engine::MySQL)                                                                        \
            ORV_REQUIRE_MYSQL();                                                                                       \
        ASSERT_FALSE(db.isNull());                                                                                     \
    } while (0)
