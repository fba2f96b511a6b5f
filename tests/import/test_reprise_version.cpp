// The takeover run of the previous version and its own steps, on both engines: the scrambled
// parameters file (statuses, labels, no key, unreadable), the message templates ("<x>" becomes
// "#x#", an existing name kept), the contracts as "Planning" notes (apostrophes kept, a
// contract without company left out and listed, the first 100 characters as duplicate test),
// the links rebuilt from the history (" des" deleted, the 30-character reference), and the
// frame: its order, its captions, the interruption, no base, a second run adding nothing.
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/RepriseVersion.h"
#include "platform/Cp1252.h"
#include "shared/MessageBox.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::import;
using namespace orv::test;

namespace {

// The helper that scrambles the parameters file and the options of the run both use this key, so a
// file written here can be read back by the run. It holds digits alone, because DecalerCaracteres
// refuses a key with a letter in it.
const QString kCleVersion = QStringLiteral("3719");

// Writes the bytes as given, so a caller that wants accents passes them already in the code page.
// A file of the same name is replaced. The helper returns void because ASSERT_TRUE needs it, and a
// failed assertion leaves this helper without leaving the test that called it.
void ecrireFichierVersion(const QString& chemin, const QByteArray& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// A parameters file as the previous version wrote it: each line scrambled by itself.
void ecrireParametresVersion(const QString& dossier, const QStringList& lignes)
{
    QByteArray octets;
    // The line end is added after the scrambling and so stays in clear, which lets a reader cut
    // the file into lines before it unscrambles them.
    for (const QString& l : lignes)
        octets += platform::toCp1252(DecalerCaracteres(l, kCleVersion, false)) + "\r\n";
    ecrireFichierVersion(dossier + QStringLiteral("/Param/ParamGeneraux.txt"), octets);
}

// Values are matched to columns by position, so a row must follow the order of the column list.
TableAncienne tableVersion(const QStringList& colonnes, const QList<QVariantList>& lignes)
{
    TableAncienne t;
    t.colonnes = colonnes;
    t.lignes = lignes;
    return t;
}

// Midnight, so that a date read back from either engine can be compared directly with the one that
// was put in.
QDateTime jourVersion(int a, int m, int j) { return QDateTime(QDate(a, m, j), QTime(0, 0)); }

// Rows follow this column order, and "Num" is the number of the candidate in the "CV" table, not
// that of the contract. A QVariant() leaves the end date or the cost null.
TableAncienne contratsVersion(const QList<QVariantList>& lignes)
{
    return tableVersion({"Num", "DateDeb", "DateFin", "Type", "Fonction", "client", "Lieu", "ReferenceAO", "cout"}, lignes);
}

// The old installation lives under "ancien" and the new data folder under "chemin", both in a
// folder renewed for the test. The old database is replaced by tables held in memory, which the
// test fills before it starts the run.
class RepriseVersion : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        racine = test::freshFolder(QStringLiteral("repriseversion"));
        ancien = racine + QStringLiteral("/OrvelleV4");
        chemin = racine + QStringLiteral("/donnees");
        QDir().mkpath(ancien);
        QDir().mkpath(chemin);
        // The lambda holds this fixture's address, so TearDown has to put the former opener back
        // before the fixture goes away. The database handed out is built from "base" at the moment
        // of opening. A null pointer plays the part of a database that cannot be opened.
        precedent = setOuvreurBasePrecedente([this](const QString&) -> std::unique_ptr<BasePrecedente> {
            if (!baseDisponible)
                return nullptr;
            return std::make_unique<BasePrecedenteMemoire>(base);
        });
    }
    void TearDown() override
    {
        setOuvreurBasePrecedente(precedent);
        test::EngineTest::TearDown();
    }
    qint64 societe(const QString& nom)
    {
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. The
        // number must be read straight after the insert, before another insert replaces it.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"), {nom}));
        return db.lastInsertId();
    }
    int compte(const QString& sql) { return db.scalar(sql).toInt(); }
    // The common ground of the runs: a test ticks its boxes on the returned copy. The path names
    // the program file, while the parameters and the templates are laid down beside it, so the run
    // has to work from its folder.
    OptionsReprise options() const
    {
        OptionsReprise o;
        o.cheminOrv = ancien + QStringLiteral("/Orvelle.mde");
        o.chemin = chemin;
        o.cleParametres = kCleVersion;
        // A fixed hour keeps the result independent of the clock and of the file asked about.
        o.heure = [](const QString&) { return QStringLiteral("12:00"); };
        return o;
    }
    QString racine, ancien, chemin;
    BasePrecedenteMemoire base;
    bool baseDisponible = true;
    OuvreurBasePrecedente precedent;
};

// Everything the run shows, in order.
struct TraceVersion {
    QStringList legendes, lignes;
    // With 1, the first question is answered "go on" (1 > 1 is false) and the second "stop" (2 >
    // 1). With -1 the test is cut short before the count, so the run is never stopped and
    // "questions" stays at 0.
    int stopApres = -1;  // answers "stop" from this question on
    int questions = 0;
    // The three callbacks write into this object through its address, so the trace must outlive
    // the run it follows.
    SuiviReprise suivi()
    {
        SuiviReprise s;
        s.legende = [this](const QString& t) { legendes << t; };
        s.ligne = [this](const QString& t) { lignes << t; };
        s.interrompu = [this] { return stopApres >= 0 && ++questions > stopApres; };
        return s;
    }
};

}

// No database is involved, so this is a plain TEST, run once and not for both engines.
TEST(RepriseVersionParametres, ScrambledLinesStatusesAndLabels)
{
    // Scrambling and unscrambling give the text back, accents included; a byte pushed out of
    // the code page leaves the line as it was.
    const QString ligne = QStringLiteral("Statut;2;Validé par l'équipe");
    bool ok = false;
    const QString brouille = DecalerCaracteres(ligne, kCleVersion, false, &ok);
    EXPECT_TRUE(ok);
    // Without this check, a function that changed nothing would also pass the round trip below.
    EXPECT_NE(brouille, ligne);
    EXPECT_EQ(DecalerCaracteres(brouille, kCleVersion, true), ligne);
    // 0xFF is the last value a byte can hold. The text comes back unchanged, so "ok" is what tells
    // a refusal from a success.
    EXPECT_EQ(DecalerCaracteres(QString(QChar(0xFF)), kCleVersion, true, &ok), QString(QChar(0xFF)));
    EXPECT_FALSE(ok);
    // A key with a letter is refused in the same way: same text back, "ok" false.
    EXPECT_EQ(DecalerCaracteres(QStringLiteral("abc"), QStringLiteral("12a4"), true, &ok), QStringLiteral("abc"));
    EXPECT_FALSE(ok);

    const QString dossier = test::freshFolder(QStringLiteral("parametresv4"));
    // Index 9 is past the list, -1 before it, "x" and "nan" are no usable numbers, and 1e300 is a
    // number no integer can hold. These lines, the unknown word and the empty line must be passed
    // over without stopping the reading.
    ecrireParametresVersion(dossier, {"Statut;2;Retenu", "Statut;9;Hors liste", "Statut;-1;Avant",
                                      "LibelleFree;1;Permis", "LibelleFree;5;Trop loin", "Autre;1;Rien", "",
                                      "Statut;x;Pas un nombre", "Statut;1e300;Démesuré", "Statut;nan;Rien"});
    ParametresPrecedents p;
    ASSERT_EQ(LireParametresPrecedents(dossier, kCleVersion, true, p), LectureParametres::Lu);
    // Built from the defaults, so the comparison also proves that the rejected lines left the
    // other statuses alone.
    QStringList attendus = statutsPrecedentsParDefaut();
    attendus[2] = QStringLiteral("Retenu");
    EXPECT_EQ(p.statuts, attendus);
    // Labels are counted from 1 and statuses from 0: "LibelleFree;1" fills the first of the four
    // labels, while "Statut;2" fills entry 2, the third. "LibelleFree;5" falls past the end and is
    // dropped.
    EXPECT_EQ(p.libellesFree, (QStringList{"Permis", "Free2", "Free3", "Free4"}));

    // Started with an argument, the labels stay.
    ParametresPrecedents q;
    q.libellesFree = QStringList{"A", "B", "C", "D"};
    ASSERT_EQ(LireParametresPrecedents(dossier, kCleVersion, false, q), LectureParametres::Lu);
    EXPECT_EQ(q.libellesFree, (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(q.statuts[2], u"Retenu");

    // No key: the file is not read. No file: nothing. A file that cannot be read: said.
    ParametresPrecedents r;
    // The file is there and readable, so it is the empty key alone that gives this answer. The
    // statuses are still the defaults afterwards.
    EXPECT_EQ(LireParametresPrecedents(dossier, QString(), true, r), LectureParametres::SansCle);
    EXPECT_EQ(r.statuts, statutsPrecedentsParDefaut());
    EXPECT_EQ(LireParametresPrecedents(dossier + QStringLiteral("/ailleurs"), kCleVersion, true, r),
              LectureParametres::Absent);
    const QString illisible = test::freshFolder(QStringLiteral("parametresv4b"));
    // A folder under the file's name exists but cannot be opened as a file, which gives a failed
    // reading without playing on access rights.
    QDir().mkpath(illisible + QStringLiteral("/Param/ParamGeneraux.txt"));
    EXPECT_EQ(LireParametresPrecedents(illisible, kCleVersion, true, r), LectureParametres::Illisible);
}

TEST_P(RepriseVersion, TemplatesOnceWithMergeFieldsAndLineBreaks)
{
    // The file name without ".mes" becomes the name of the template.
    const QString m = ancien + QStringLiteral("/ModèlesMails/");
    // The text is cut at "#": the first part is the subject, the third the body, and the second
    // and those after the third are not kept. The literal is split after \xe9 because a
    // hexadecimal escape takes all the hex digits that follow, and the "e" would be swallowed.
    ecrireFichierVersion(m + QStringLiteral("Relance.mes"),
                         "Suivi <Nom><br>#inutile#Bonjour <Prenom>,<br>A bient\xf4t#reste\r\nligne 2 ignor\xe9""e");
    ecrireFichierVersion(m + QStringLiteral("Majuscules.mes"), "Sujet#x#Texte<BR>suite");
    // Apostrophes in the name, the subject and the body, which must reach the table without
    // breaking the SQL statement.
    ecrireFichierVersion(m + QStringLiteral("L'offre.mes"), "Offre d'emploi#x#Voici l'offre");
    // Two parts give no third one to use as a body, so this file is counted as unreadable, like
    // the empty one below.
    ecrireFichierVersion(m + QStringLiteral("Court.mes"), "un#deux");
    ecrireFichierVersion(m + QStringLiteral("Vide.mes"), "");
    ecrireFichierVersion(m + QStringLiteral("Existant.mes"), "Nouveau#x#Nouveau corps");
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) "
                                          "values ('Existant', '0', 'Ancien', 'Ancien corps')")));

    const BilanModeles b = ReprendreModeles(db, ancien);
    EXPECT_EQ(b.ajoutes, 3);
    EXPECT_EQ(b.existants, 1);
    EXPECT_EQ(b.illisibles, 2);
    // A column name cannot be a bound parameter, so it is put into the text, from literals of this
    // test. The template name is bound, which lets "L'offre" through.
    const auto modele = [&](const char* nom, const char* colonne) {
        return db.scalar(QStringLiteral("select %1 from Modeles where NomModele = ?").arg(QLatin1String(colonne)),
                         {QString::fromUtf8(nom)}).toString();
    };
    // Subject and body are treated differently: in the subject "<br>" becomes a line break and
    // "<Nom>" stays as it is, while in the body "<br>" stays and "<Prenom>" becomes "#Prenom#".
    EXPECT_EQ(modele("Relance", "Sujet"), QStringLiteral("Suivi <Nom>\r\n"));
    EXPECT_EQ(modele("Relance", "Contenu"), QStringLiteral("Bonjour #Prenom#,<br>A bientôt"));
    EXPECT_EQ(modele("Relance", "TypeModele"), u"0");
    EXPECT_EQ(modele("Relance", "Utilisateur"), u"System");
    // The exception for "<br>" holds for lower case alone; "<BR>" is taken for a merge field like
    // any other name between angle brackets.
    EXPECT_EQ(modele("Majuscules", "Contenu"), QStringLiteral("Texte#BR#suite"));
    EXPECT_EQ(modele("L'offre", "Contenu"), QStringLiteral("Voici l'offre"));
    EXPECT_EQ(modele("Existant", "Contenu"), QStringLiteral("Ancien corps"));

    // A second run adds nothing; no folder: nothing.
    EXPECT_EQ(ReprendreModeles(db, ancien).ajoutes, 0);
    // The three added and the one that was there before.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Modeles")), 4);
    // "racine" has no template folder of its own, so there is nothing to take.
    EXPECT_EQ(ReprendreModeles(db, racine).ajoutes, 0);
}

TEST_P(RepriseVersion, ContractsAsPlanningNotesOnceAndWithoutCompanyListed)
{
    // A contract goes to the company of its candidate, found through the contact's name and first
    // name. The client "Atelier" has no company in this database, and its contracts are still
    // taken.
    const qint64 atelier = societe(QStringLiteral("PARTICULIER JEAN DUPONT"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'Dupont', 'Jean')"), {atelier}));
    // A surname longer than the 20 characters its contact keeps.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'Delacroix-Montmorenc', 'Eve')"),
                           {atelier}));
    // "Delacroix-Montmorency" has 21 characters and its contact holds the first 20, so M5 finds
    // its company only if the surname is cut before the comparison. Martin has no contact, and
    // number 99, used by M4, is not in this table.
    base.ajouterTable(QStringLiteral("CV"), tableVersion({"Num", "Nom", "Prénom"},
                                                         {{1, "Dupont", "Jean"}, {2, "Martin", "Paul"},
                                                          {3, "Delacroix-Montmorency", "Eve"}}));
    // The rows are deliberately out of date order, so that the captions checked below prove the
    // sorting.
    base.ajouterTable(QStringLiteral("Contrat"),
                      contratsVersion({
                          {1, jourVersion(2005, 9, 1), QVariant(), "CDI", "Tri", "Atelier", "Lyon", "M2", QVariant()},
                          // Same date, and a "*" that as a wildcard would match the one above.
                          {1, jourVersion(2005, 9, 1), QVariant(), "CDI", "Tri*", "Atelier", "Lyon", "M2", QVariant()},
                          {1, jourVersion(2005, 3, 1), jourVersion(2005, 6, 30), "CDD", "Soudure", "L'Atelier",
                           "Villeurbanne", "M1", "15 €/h"},
                          {2, jourVersion(2005, 4, 1), QVariant(), "CDD", "Tri", "Atelier", "Lyon", "M3", QVariant()},
                          {99, jourVersion(2005, 5, 1), QVariant(), "CDD", "Tri", "Atelier", "Lyon", "M4", QVariant()},
                          {3, jourVersion(2005, 10, 1), QVariant(), "CDD", "Tri", "Atelier", "Lyon", "M5", QVariant()},
                      }));
    TraceVersion trace;
    const BilanContrats b = ReprendreContrats(db, base, trace.suivi());
    EXPECT_TRUE(b.tableLue);
    EXPECT_EQ(b.lus, 6);
    // M1, M5 and the two M2. The second M2 differs by one "*" in the job, which is enough to make
    // it another contract. M3 and M4 are the two left out.
    EXPECT_EQ(b.ajoutes, 4);
    ASSERT_EQ(b.sansSociete.size(), 2);
    EXPECT_TRUE(b.sansSociete[0].contains(u"Martin Paul")) << b.sansSociete[0].toStdString();
    EXPECT_TRUE(b.sansSociete[0].endsWith(u"M3"));
    EXPECT_TRUE(b.sansSociete[1].endsWith(u"M4"));
    // In ascending start date.
    EXPECT_EQ(trace.legendes, (QStringList{"Reprise Contrats aff ", "Reprise M1", "Reprise M3", "Reprise M4", "Reprise M2", "Reprise M2",
                                             "Reprise M5"}));

    // The client fills "Lieu d'affectation" and the place fills "Lieu d'exécution". In this text
    // the job starts at character 88 and the first 100 end with the "Lieu" of the next line, so
    // the job counts in the duplicate test while the client, the place and the reference do not.
    const QString attendu = QStringLiteral(
        "AFFECTATION du 01/03/2005 au 30/06/2005\r\nType de contrat : CDD\r\n\r\nNature des travaux : Soudure\r\n"
        "Lieu d'affectation : L'Atelier\r\nLieu d'exécution : Villeurbanne\r\nRéférence de la mission : M1\r\n\r\n"
        "Conditions financières : 15 €/h\r\n");
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements where Detail like '%M1%'")).toString(), attendu);
    // Both dates of the note are the start of the contract, not the day of the run.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = %1 and Utilisateur = 'Planning' "
                                    "and DateEvenement = DateCreationEvt").arg(atelier)), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("select DateEvenement from Evenements where Detail like '%M1%'")).toDateTime(),
              jourVersion(2005, 3, 1));

    // A second run adds nothing; a contract whose first 100 characters and date are those of a
    // note already there is the same contract.
    EXPECT_EQ(ReprendreContrats(db, base, {}).ajoutes, 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements")), 4);

    // Interrupted: the contracts after the question are left.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Evenements")));
    TraceVersion stop;
    // One question is asked for each contract: the first passes, the second stops, so M1 alone is
    // added.
    stop.stopApres = 1;
    EXPECT_EQ(ReprendreContrats(db, base, stop.suivi()).ajoutes, 1);
    // No table: nothing.
    BasePrecedenteMemoire vide;
    EXPECT_FALSE(ReprendreContrats(db, vide, {}).tableLue);
}

TEST_P(RepriseVersion, LinksRebuiltFromTheCandidatesHistory)
{
    const QString trente = QStringLiteral("REF-0123456789-0123456789-ABC");  // 29 characters
    const QString ref30 = trente + QLatin1Char('D');
    // The cases below depend on a reference of exactly 30 characters, so a change to the literal
    // must stop the test here.
    ASSERT_EQ(ref30.size(), 30);
    const qint64 s1 = societe(QStringLiteral("PARTICULIER A")), s2 = societe(QStringLiteral("PARTICULIER B"));
    const qint64 s3 = societe(QStringLiteral("SANS CV"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom) values (?, 'A'), (?, 'B')"), {s1, s2}));
    // Both candidates come from one insert, so their numbers are read back by name and not from
    // the last insert.
    const qint64 cv1 = db.scalar(QStringLiteral("select Num from CV where Nom = 'A'")).toLongLong();
    const qint64 cv2 = db.scalar(QStringLiteral("select Num from CV where Nom = 'B'")).toLongLong();
    const auto aoV = [&](const QString& ref, const QDateTime& creation) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into AO (ReferenceAO, DateCreation) values (?, ?)"), {ref, creation}));
        return db.lastInsertId();
    };
    // The reference has an underscore and the history below says "AB12": the two must still be
    // matched.
    const qint64 ao1 = aoV(QStringLiteral("AB_12"), jourVersion(2005, 1, 1));
    const qint64 ao30 = aoV(ref30, jourVersion(2005, 1, 1));
    // A vacancy without a reference must not attract events; the final count of two links would
    // show it.
    aoV(QString(), jourVersion(2005, 1, 1));
    const auto evenement = [&](qint64 soc, const QDateTime& quand, const QString& detail) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, Detail) values (?, ?, ?)"),
                               {soc, quand, detail}));
    };
    // The group is the text between "Ajouté aux " and " de la mission", and the reference follows
    // it. A short reference has to be closed by a line break.
    evenement(s1, jourVersion(2005, 2, 1), QStringLiteral("Ajouté aux Retenus de la mission AB12\r\nsuite"));
    evenement(s1, jourVersion(2005, 2, 5), QStringLiteral("Ajouté aux Présentés de la mission AB12\r\n"));
    evenement(s1, jourVersion(2005, 2, 6), QStringLiteral("Ajouté aux X de la mission AB12\r\n"));       // group too short
    evenement(s2, jourVersion(2004, 12, 1), QStringLiteral("Ajouté aux Retenus de la mission AB12\r\n")); // before the vacancy
    evenement(s2, jourVersion(2005, 3, 1), QStringLiteral("Ajouté aux Retenus de la mission AB12 bis")); // no line break
    // The group read here is " des", a link that is made and then removed by the closing clean-up.
    // No line break follows the reference, and with the full 30 characters none is needed.
    evenement(s2, jourVersion(2005, 3, 2), QStringLiteral("Ajouté aux  des de la mission ") + ref30 + QStringLiteral(" suite"));
    evenement(s3, jourVersion(2005, 3, 3), QStringLiteral("Ajouté aux Retenus de la mission AB12\r\n")); // no candidate
    evenement(s1, jourVersion(2005, 3, 4), QStringLiteral("Ajouté aux Vus de la mission ") + ref30 + QStringLiteral(" et plus"));

    // Without the list file nothing happens.
    EXPECT_FALSE(RecalculerAffectations(db, ancien).lance);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO")), 0);

    // The presence of the file is what starts the recomputation; one letter is enough as content.
    ecrireFichierVersion(ancien + QStringLiteral("/Param/listesdefinies.txt"), "x");
    TraceVersion trace;
    const BilanAffectations b = RecalculerAffectations(db, ancien, trace.suivi());
    EXPECT_TRUE(b.termine);
    // This is the " des" link of the second candidate, which shows that it had been made first.
    EXPECT_EQ(b.supprimes, 1);
    EXPECT_EQ(trace.legendes.last(), QString());
    // When there is no such link the value returned is not valid, which the checks on cv2 rely on.
    const auto lien = [&](qint64 cv, qint64 ao, const char* colonne) {
        return db.scalar(QStringLiteral("select %1 from CVAO where NumCV = ? and NumAO = ?").arg(QLatin1String(colonne)), {cv, ao});
    };
    EXPECT_EQ(lien(cv1, ao1, "Categorie").toString(), u"Présentés");  // the last event wins
    // The date of the link follows the event that won, 5 February, and not the first one of 1
    // February.
    EXPECT_EQ(lien(cv1, ao1, "DateLien").toDateTime(), jourVersion(2005, 2, 5));
    EXPECT_EQ(lien(cv1, ao30, "Categorie").toString(), u"Vus");
    // Its two events both fail: one is dated 1 December 2004, before the vacancy of 1 January
    // 2005, and the other has " bis" where the line break should be.
    EXPECT_FALSE(lien(cv2, ao1, "Categorie").isValid());
    EXPECT_FALSE(lien(cv2, ao30, "Categorie").isValid());  // " des" deleted at the end
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO")), 2);

    // Again: the links are updated, never doubled.
    RecalculerAffectations(db, ancien);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO")), 2);
}

TEST_P(RepriseVersion, TheRunItsOrderCaptionsAndASecondRun)
{
    // No base path: nothing is read or written.
    {
        TraceVersion trace;
        OptionsReprise o = options();
        o.cheminOrv.clear();
        // A ticked box shows that the missing path stops the whole run, not just the steps that
        // need the database. The closing caption still comes.
        o.modeles = true;
        const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, o, trace.suivi());
        EXPECT_FALSE(b.lancee);
        EXPECT_EQ(trace.legendes, QStringList{"Reprise terminée "});
        EXPECT_FALSE(QDir(chemin + QStringLiteral("/PJ")).exists());
    }
    // No box: the parameters are read, "PJ" is made, the captions pass.
    ecrireParametresVersion(ancien, {"Statut;1;Relancé"});
    {
        TraceVersion trace;
        const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, options(), trace.suivi());
        EXPECT_EQ(b.parametres, LectureParametres::Lu);
        EXPECT_EQ(b.valeurs.statuts[1], u"Relancé");
        EXPECT_TRUE(QDir(chemin + QStringLiteral("/PJ")).exists());
        // The caption of the recomputation is shown even though its box is not ticked.
        EXPECT_EQ(trace.legendes, (QStringList{"Recalcul affectations ", "Reprise terminée "}));
    }
    // Every box, on a base of one candidate with one contract, twice.
    base.ajouterTable(QStringLiteral("CV"),
                      tableVersion({"Num", "Nom", "Prénom", "CP", "Email", "Adresse1", "Ville", "Suivi", "Fonction", "Date"},
                                   {{7, "Dupont", "Jean", "69003", "jd@exemple.fr", "3 rue Garibaldi", "Lyon", 1, "Soudeur",
                                     jourVersion(2004, 6, 1)}}));
    // Number 7 ties the contract to the candidate above. This test creates no company or contact
    // itself, so the contract can find a home only if the candidate was imported first.
    base.ajouterTable(QStringLiteral("Contrat"),
                      contratsVersion({{7, jourVersion(2005, 3, 1), QVariant(), "CDD", "Soudure", "L'Atelier", "Lyon",
                                        "M1", QVariant()}}));
    ecrireFichierVersion(ancien + QStringLiteral("/ModèlesMails/Relance.mes"), "Sujet#x#Bonjour <Prenom>");
    ecrireFichierVersion(ancien + QStringLiteral("/Param/listesdefinies.txt"), "x");
    OptionsReprise o = options();
    o.candidats = o.appelsOffres = o.affectations = o.recalcul = o.modeles = true;
    // Both passes work on the same database and the same files; what the first one added must be
    // recognised by the second.
    for (int passage = 0; passage < 2; ++passage) {
        // A new trace for each pass, so the positions compared below belong to a single run.
        TraceVersion trace;
        const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, o, trace.suivi());
        EXPECT_TRUE(b.baseOuverte);
        EXPECT_FALSE(b.interrompue);
        EXPECT_EQ(trace.legendes.last(), u"Reprise terminée ");
        EXPECT_TRUE(trace.legendes.contains(u"Reprise Contrats aff "));
        // The contracts must come after this step, because they look for the companies and
        // contacts that the import of candidates creates.
        EXPECT_LT(trace.legendes.indexOf(u"Reprise Orv "), trace.legendes.indexOf(u"Reprise Contrats aff "));
        EXPECT_LT(trace.legendes.indexOf(u" 1 CV"), trace.legendes.indexOf(u"Reprise Orv "));
        EXPECT_EQ(b.contrats.ajoutes, passage == 0 ? 1 : 0);
        EXPECT_EQ(b.modeles.ajoutes, passage == 0 ? 1 : 0);
    }
    // The candidate was taken with the status the parameters file named, once: the second run
    // passed over it, and the contract went to its company.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where StatutCV = 'Doublons'")), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Modeles")), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where Utilisateur = 'Planning'")), 1);
}

TEST_P(RepriseVersion, UnreadableParametersNoBaseAndAnInterruption)
{
    ecrireFichierVersion(ancien + QStringLiteral("/ModèlesMails/Relance.mes"), "Sujet#x#Bonjour");
    OptionsReprise o = options();
    o.affectations = o.modeles = true;

    // A parameters file that cannot be read: its message, and the run writes nothing.
    QDir().mkpath(ancien + QStringLiteral("/Param/ParamGeneraux.txt"));
    {
        // A recorder for each block, so that the count of messages concerns that run alone.
        MessageRecorder m;
        TraceVersion trace;
        const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, o, trace.suivi());
        EXPECT_EQ(b.parametres, LectureParametres::Illisible);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, kMessageParametresPrecedents);
        // The templates box is ticked and a template is waiting, so a count of zero proves that
        // the run stopped before that step.
        EXPECT_EQ(compte(QStringLiteral("select count(*) from Modeles")), 0);
        EXPECT_FALSE(QDir(chemin + QStringLiteral("/PJ")).exists());
    }
    // Without the installation's key the file is skipped and the run goes on.
    {
        MessageRecorder m;
        // A copy, so that "o" keeps its ticked boxes for the runs that follow.
        OptionsReprise sansCle = o;
        sansCle.cleParametres.clear();
        sansCle.modeles = false;
        sansCle.affectations = false;
        // The unreadable entry is still in place: the missing key is noticed before any attempt to
        // open it, hence no message.
        EXPECT_EQ(ReprendreVersionPrecedente(db, sansCle, {}).parametres, LectureParametres::SansCle);
        EXPECT_TRUE(m.shown.isEmpty());
    }
    // Left in place, it would stop the next runs at the parameters, since their options carry the
    // key.
    QDir(ancien + QStringLiteral("/Param/ParamGeneraux.txt")).removeRecursively();

    // No base: its message; the templates are still taken.
    baseDisponible = false;
    {
        MessageRecorder m;
        const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, o, {});
        EXPECT_FALSE(b.baseOuverte);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, QStringLiteral("Problème d'accès à la base"));
        EXPECT_EQ(b.modeles.ajoutes, 1);
    }
    // Interrupted during the contracts: the rest of them and the recomputation are left, the
    // templates are still taken, and the list says so.
    baseDisponible = true;
    // The previous block added this template. Its name has to be free again for the count of one
    // below to mean anything.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Modeles")));
    // The candidates box is not ticked in this run, so the company and the contact that the
    // contracts look for are made by hand.
    const qint64 s = societe(QStringLiteral("PARTICULIER JEAN DUPONT"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'Dupont', 'Jean')"), {s}));
    base.ajouterTable(QStringLiteral("CV"), tableVersion({"Num", "Nom", "Prénom"}, {{1, "Dupont", "Jean"}}));
    base.ajouterTable(QStringLiteral("Contrat"),
                      contratsVersion({{1, jourVersion(2005, 3, 1), QVariant(), "CDD", "A", "B", "C", "M1", QVariant()},
                                       {1, jourVersion(2005, 4, 1), QVariant(), "CDD", "A", "B", "C", "M2", QVariant()}}));
    // With the list file present and the box ticked, the interruption is the sole reason left for
    // the recomputation not to start.
    ecrireFichierVersion(ancien + QStringLiteral("/Param/listesdefinies.txt"), "x");
    o.recalcul = true;
    TraceVersion trace;
    // Questions 1 and 2 come before the steps and question 3 before the first contract; all three
    // pass, 3 > 3 being false. Question 4, before the second contract, stops the run, so one
    // contract is added.
    trace.stopApres = 3;  // before steps 8 and 9, then the first contract
    const BilanVersionPrecedente b = ReprendreVersionPrecedente(db, o, trace.suivi());
    EXPECT_TRUE(b.interrompue);
    EXPECT_EQ(b.contrats.ajoutes, 1);
    EXPECT_FALSE(b.affectations.lance);
    EXPECT_EQ(b.modeles.ajoutes, 1);
    // The notice is framed by two lines holding a single space, not by empty ones.
    EXPECT_EQ(trace.lignes, (QStringList{" ", " ------- Interruption manuelle ---------", " "}));
    EXPECT_EQ(trace.legendes.last(), u"Reprise terminée ");
}

// A TEST_P has no engine of its own: this line is what makes the tests of the fixture run, once
// for each engine.
ORV_BOTH_ENGINES(RepriseVersion);
