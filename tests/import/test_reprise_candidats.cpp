// The previous version's candidates, on both engines: the identity block and the nine-part
// ContenuCV, every column of the three rows, Age 30 in 2004 giving 01/01/1974, the status from
// the list, the remarks cut into dated notes with their author, the files and photo copied
// under safe names (a name that is a path copies nothing), a second run passing over what the
// first wrote and writing a person met elsewhere as a duplicate marked " DBL", the surname
// filter, and the word index never purged of other CVs' words.
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/RepriseBase.h"
#include "import/RepriseCandidats.h"
#include "import/RepriseVersion.h"
#include "shared/Clock.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::import;
using namespace orv::test;

namespace {

const QStringList kColonnesCand = {"Num", "Nom", "Prénom", "CP", "Adresse1", "Adresse2", "Ville", "Pays", "téléphone",
                                   "Email", "Sexe", "DateNaissance", "Age", "LieuNaissance", "Situation", "Nationalité",
                                   "DateMAJ", "Date", "NbExp", "Niveau", "Statut", "Fonction", "Mobilite", "disponibilité",
                                   "Suivi", "Compétences", "Expériences", "etudes", "Langues", "Objectifs", "Divers",
                                   "Reste", "Free1", "Free2", "Free3", "Free4", "Remarques", "Origine", "FicPhoto"};

QDateTime jourCand(int a, int m, int j, int h = 0, int mn = 0) { return QDateTime(QDate(a, m, j), QTime(h, mn)); }

// One old row: every column missing but those given.
QVariantList ligneCand(const QHash<QString, QVariant>& valeurs)
{
    QVariantList l;
    for (const QString& c : kColonnesCand)
        l << valeurs.value(c);
    return l;
}

void fichierCand(const QString& chemin, const QByteArray& contenu)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

class RepriseCand : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        const QString racine = test::freshFolder(QStringLiteral("reprisecand"));
        o.dossierPrecedent = racine + QStringLiteral("/OrvelleV4");
        o.chemin = racine + QStringLiteral("/donnees");
        o.statuts = statutsPrecedentsParDefaut();
        o.statuts[2] = QStringLiteral("Retenu");
        QDir().mkpath(o.chemin + QStringLiteral("/PJ"));
    }
    void table(const QList<QVariantList>& lignes)
    {
        TableAncienne t;
        t.colonnes = kColonnesCand;
        t.lignes = lignes;
        base = BasePrecedenteMemoire();
        base.ajouterTable(QStringLiteral("CV"), t);
    }
    QVariant cv(const QString& nom, const char* colonne)
    {
        return db.scalar(QStringLiteral("select %1 from CV where Nom = ? order by Num").arg(QLatin1String(colonne)), {nom});
    }
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    OptionsRepriseCandidats o;
    BasePrecedenteMemoire base;
};

}

TEST(RepriseCandValeurs, IdentityBlockAndNinePartText)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Cas {
        const char* nom;
        QString divers;
        QString identite;
    };
    const Cas cas[] = {
        {"address among lines 2-5, stopped at a heading in any case",
         QStringLiteral("Jean Dupont\r\nTél : 06 01 02 03 04\r\n12 rue de la Paix\r\nCentres d'intérêt divers\r\nx\r\ny"),
         QStringLiteral("Jean Dupont\r\nTél : 06 01 02 03 04\r\n12 rue de la Paix\r\n")},
        {"four lines only", QStringLiteral("a\r\n12 rue de la Paix\r\nc\r\nd"),
         QStringLiteral("Jean Dupont\r\n0601020304\r\njd@exemple.fr\r\n")},
        {"no address", QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"), QStringLiteral("Jean Dupont\r\n0601020304\r\njd@exemple.fr\r\n")},
        {"accented heading does not stop it",
         QStringLiteral("Jean\r\n12 rue de la Paix\r\nActivités\r\nfin\r\nz"),
         QStringLiteral("Jean\r\n12 rue de la Paix\r\nActivités\r\nfin\r\nz\r\n")},
        {"missing", QString(), QStringLiteral("Jean Dupont\r\n0601020304\r\njd@exemple.fr\r\n")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(identiteAncienne(c.divers, QStringLiteral("Jean"), QStringLiteral("Dupont"), QStringLiteral("0601020304"),
                                   QStringLiteral("jd@exemple.fr")),
                  c.identite)
            << c.nom;

    const QStringList sections = {"Soudeur", "TIG", "10 ans", "CAP", "Anglais", "Chef d'équipe", "Permis", "Reste"};
    const QString contenu = contenuCVAncien(sections, QStringLiteral("ID\r\n"));
    const QStringList parts = contenu.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 9);
    EXPECT_EQ(parts.mid(0, 8), sections);
    EXPECT_EQ(parts[8], QStringLiteral("ID\r\n") + crlf + sections.join(crlf));
    // A "|" inside an old section stays: the text then has more parts.
    EXPECT_EQ(contenuCVAncien({"a|b", "", "", "", "", "", "", ""}, QString()).split(QLatin1Char('|')).size(), 10);
}

TEST_P(RepriseCand, EveryColumnFilesNotesAndASecondRunAsDuplicates)
{
    const QString ancien = o.dossierPrecedent + QLatin1Char('/');
    fichierCand(ancien + QStringLiteral("Pieces Jointes/cv dupont.doc"), "pieces jointes");
    fichierCand(ancien + QStringLiteral("Originaux/cv dupont.doc"), "originaux");
    fichierCand(ancien + QStringLiteral("PJmails/lettre.doc"), "lettre");
    fichierCand(ancien + QStringLiteral("secret.txt"), "secret");
    fichierCand(ancien + QStringLiteral("photos/photo.jpg"), "\xff\xd8jpeg");
    fichierCand(ancien + QStringLiteral("photos/martin.jpg"), "martin");
    const QString remarques = QStringLiteral("12/03/2005 Entretien concluant (Marie)<N>\r\n15/04/2005 Relance téléphonique"
                                             "<N>01/01/2006 abcd<N>pas une date du tout");
    table({
        ligneCand({{"Num", 1}, {"Nom", "Dupont"}, {"Prénom", "Jean"}, {"CP", "69003"}, {"Adresse1", "3 rue Garibaldi"},
                   {"Ville", "Lyon"}, {"Pays", "fr"}, {"téléphone", "06 01 02 03 04"}, {"Email", "jd@exemple.fr"},
                   {"Sexe", "M"}, {"Age", 30}, {"DateMAJ", jourCand(2004, 5, 1)}, {"Date", jourCand(2004, 6, 1, 10, 30)},
                   {"NbExp", 10}, {"Niveau", "3.5 ans"}, {"Statut", "Salarié"}, {"Fonction", "Soudeur"},
                   {"disponibilité", "Immédiate"}, {"Suivi", 2}, {"Compétences", "Soudure TIG"}, {"Divers", "Permis B"},
                   {"Free2", "Permis B"}, {"Free3", ""}, {"Remarques", remarques},
                   {"Origine", "cv dupont.doc|1;lettre.doc|0;../secret.txt|0;absent.doc|0"}, {"FicPhoto", "photo.jpg"}}),
        ligneCand({{"Num", 2}, {"Nom", "Martin"}, {"Prénom", "Paul"}, {"téléphone", "0478000000"},
                   {"Age", 99}, {"DateMAJ", jourCand(2004, 5, 1)}, {"Date", jourCand(2004, 7, 1)}, {"Fonction", "Cariste"},
                   {"FicPhoto", "martin.jpg"}}),
        ligneCand({{"Num", 3}, {"Nom", ""}, {"Prénom", "Sans nom"}}),
        ligneCand({{"Num", 4}, {"Prénom", "Nul"}}),
    });
    QStringList lignes, legendes;
    SuiviReprise suivi;
    suivi.ligne = [&](const QString& t) { lignes << t; };
    suivi.legende = [&](const QString& t) { legendes << t; };
    const BilanRepriseCandidats b = ReprendreCandidats(db, base, o, suivi);
    EXPECT_EQ(b.lus, 2);
    EXPECT_EQ(b.cv, 2);
    EXPECT_EQ(b.doublons, 0);
    // Newest first.
    EXPECT_EQ(lignes, (QStringList{"Martin Paul Cariste", "Dupont Jean Soudeur"}));
    EXPECT_EQ(legendes, (QStringList{" 1 CV", " 2 CV"}));

    const QString dupont = QStringLiteral("Dupont");
    EXPECT_EQ(cv(dupont, "DateNaissance").toDateTime(), jourCand(1974, 1, 1));
    EXPECT_EQ(cv(dupont, "CPays").toString(), u"FR");
    EXPECT_EQ(cv(dupont, "NiveauBac").toInt(), 3);
    EXPECT_EQ(cv(dupont, "StatutCV").toString(), u"Retenu");
    EXPECT_EQ(cv(dupont, "Utilisateur").toString(), u"Tous");
    EXPECT_EQ(cv(dupont, "Free2").toString(), u"Permis B - OrvV4");
    EXPECT_EQ(cv(dupont, "OrigineCV").toString(), u"Reprise Orvelle V4");
    EXPECT_EQ(cv(dupont, "DateIntegration").toDateTime(), jourCand(2004, 6, 1));
    EXPECT_EQ(cv(dupont, "DateModification").toDateTime(), jourCand(2004, 5, 1));
    EXPECT_EQ(cv(dupont, "Disponibilite").toString(), u"Immédiate");
    EXPECT_EQ(cv(dupont, "NomFichier").toString(), u"cv dupont.doc");
    EXPECT_EQ(cv(dupont, "ContenuCV").toString().split(QLatin1Char('|')).size(), 9);
    EXPECT_TRUE(cv(dupont, "ContenuCV").toString().startsWith(u"Soudeur|Soudure TIG|||||Permis B||Jean Dupont\r\n"));
    const QString martin = QStringLiteral("Martin");
    EXPECT_TRUE(cv(martin, "DateNaissance").isNull());
    EXPECT_TRUE(cv(martin, "StatutCV").isNull());
    EXPECT_TRUE(cv(martin, "Utilisateur").isNull());
    EXPECT_EQ(cv(martin, "Free2").toString(), u" - OrvV4");

    // The company and contact rows, linked from the CV row.
    const qint64 soc = cv(dupont, "NumSoc").toLongLong();
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {soc}).toString(),
              u"PARTICULIER JEAN DUPONT");
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {soc}).toString(), u"CANDIDATS");
    EXPECT_EQ(db.scalar(QStringLiteral("select Telephone from Societes where Num = ?"), {soc}).toString(), u"06 01 02 03 04");
    // The columns the old row does not give: empty texts and zero numbers, as every company row.
    EXPECT_EQ(db.scalar(QStringLiteral("select Fax from Societes where Num = ?"), {soc}), QVariant(QStringLiteral("")));
    EXPECT_EQ(db.scalar(QStringLiteral("select Effectif from Societes where Num = ?"), {soc}).toInt(), 0);
    EXPECT_FALSE(db.scalar(QStringLiteral("select Effectif from Societes where Num = ?"), {soc}).isNull());
    const qint64 contact = cv(dupont, "NumContact").toLongLong();
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from Contacts where Num = ?"), {contact}).toLongLong(), soc);
    EXPECT_EQ(db.scalar(QStringLiteral("select Mobile from Contacts where Num = ?"), {contact}).toString(), u"06 01 02 03 04");
    EXPECT_EQ(db.scalar(QStringLiteral("select Telephone from Contacts where Num = ?"), {contact}).toString(), u"");
    const qint64 socMartin = cv(martin, "NumSoc").toLongLong();
    EXPECT_EQ(db.scalar(QStringLiteral("select Telephone from Contacts where NumSoc = ?"), {socMartin}).toString(),
              u"04 78 00 00 00");

    // The remarks: one event for all of them, then one per note of more than 15 characters.
    const auto evenement = [&](const QString& debut, const char* colonne) {
        return db.scalar(QStringLiteral("select %1 from Evenements where NumSoc = ? and Detail like ?").arg(QLatin1String(colonne)),
                         {soc, debut + QLatin1Char('*')});
    };
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {soc}), 4);
    EXPECT_EQ(evenement(QStringLiteral("12/03/2005"), "Detail").toString(), remarques + QStringLiteral("<N>"));
    EXPECT_EQ(evenement(QStringLiteral("12/03/2005"), "DateEvenement").toDateTime(), jourCand(1970, 1, 1));
    EXPECT_EQ(evenement(QStringLiteral("12/03/2005"), "Utilisateur").toString(), u"System");
    EXPECT_EQ(evenement(QStringLiteral(" Entretien"), "Detail").toString(), u" Entretien concluant (Marie)");
    EXPECT_EQ(evenement(QStringLiteral(" Entretien"), "DateEvenement").toDateTime(), jourCand(2005, 3, 12));
    EXPECT_EQ(evenement(QStringLiteral(" Entretien"), "Utilisateur").toString(), u"Marie");
    EXPECT_EQ(evenement(QStringLiteral(" Relance"), "DateEvenement").toDateTime(), jourCand(2005, 4, 15));
    EXPECT_EQ(evenement(QStringLiteral(" Relance"), "Utilisateur").toString(), u"System");
    EXPECT_EQ(evenement(QStringLiteral("te du tout"), "DateEvenement").toDateTime(), jourCand(1970, 1, 1));

    // Files: the copy from "Originaux" stays, a name that is a path copies nothing; the photo
    // keeps its content under its fixed name; Martin has no entry, so no folder and no photo.
    const QString dossier = o.chemin + QStringLiteral("/PJ/S") + QString::number(soc) + QLatin1Char('/');
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("cv dupont.doc")), "originaux");
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("lettre.doc")), "lettre");
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("PhotoIdentite.bmp")), "\xff\xd8jpeg");
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QDir(o.chemin + QStringLiteral("/PJ/S") + QString::number(socMartin)).exists());

    // The words of the CV are indexed under its number (the index is kept on the embedded base).
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(db.scalar(QStringLiteral("select NumCV from Lexique where Mot = 'SOUDURE'")).toString().split(u' ').contains(
            cv(dupont, "Num").toString()));
    }

    // A second run (the first stopped, or started again): the candidates the first wrote are
    // passed over, nothing is written again and nobody becomes a double.
    const int cvAvant = compte(QStringLiteral("select count(*) from CV"));
    const int evenementsAvant = compte(QStringLiteral("select count(*) from Evenements"));
    QStringList lignes2;
    SuiviReprise suivi2;
    suivi2.ligne = [&](const QString& t) { lignes2 << t; };
    const BilanRepriseCandidats b2 = ReprendreCandidats(db, base, o, suivi2);
    EXPECT_EQ(b2.lus, 2);
    EXPECT_EQ(b2.dejaRepris, 2);
    EXPECT_EQ(b2.cv, 0);
    EXPECT_EQ(b2.doublons, 0);
    EXPECT_EQ(lignes2, (QStringList{"Martin Paul Cariste (déjà repris)", "Dupont Jean Soudeur (déjà repris)"}));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), cvAvant);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements")), evenementsAvant);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where StatutCV = 'Doublons'")), 0);

    // A person this program met elsewhere (not a candidate of the takeover) is still written
    // again, and both are marked as doubles; Martin has no postcode, so his copy is not
    // recognised as one.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set OrigineCV = 'Local' where Nom = 'Dupont'")));
    const BilanRepriseCandidats b3 = ReprendreCandidats(db, base, o, {});
    EXPECT_EQ(b3.doublons, 1);
    EXPECT_EQ(b3.dejaRepris, 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where Nom = 'Dupont' and StatutCV = 'Doublons'")), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Societes where RaisonSociale = 'PARTICULIER JEAN DUPONT DBL'")), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Contacts where Nom = 'Dupont' and Remarques = 'DBL'")), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where Nom = 'Martin'")), 1);
}

// A run stopped between a candidate's rows and its files (a kill, a session closed) leaves
// the files to copy: the next run passes the candidate over and copies them.
TEST_P(RepriseCand, ARunStartedAgainCopiesTheFilesAnEarlierRunLeftToCopy)
{
    const QString ancien = o.dossierPrecedent + QLatin1Char('/');
    fichierCand(ancien + QStringLiteral("Originaux/cv dupont.doc"), "originaux");
    fichierCand(ancien + QStringLiteral("photos/photo.jpg"), "photo");
    table({ligneCand({{"Num", 1}, {"Nom", "Dupont"}, {"Prénom", "Jean"}, {"CP", "69003"}, {"Fonction", "Soudeur"},
                      {"Compétences", "Soudure TIG"}, {"Date", jourCand(2004, 6, 1)}, {"Origine", "cv dupont.doc|1"},
                      {"FicPhoto", "photo.jpg"}})});
    ASSERT_EQ(ReprendreCandidats(db, base, o, {}).cv, 1);
    const qint64 soc = cv(QStringLiteral("Dupont"), "NumSoc").toLongLong();
    const QString dossier = o.chemin + QStringLiteral("/PJ/S") + QString::number(soc);
    // What a run stopped right after the candidate's commit leaves.
    ASSERT_TRUE(QDir(dossier).removeRecursively());
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set NomFichier = '' where Nom = 'Dupont'")));

    const BilanRepriseCandidats b = ReprendreCandidats(db, base, o, {});
    EXPECT_EQ(b.dejaRepris, 1);
    EXPECT_EQ(b.cv, 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 1);
    EXPECT_EQ(cv(QStringLiteral("Dupont"), "NomFichier").toString(), u"cv dupont.doc");
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("/cv dupont.doc")), "originaux");
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("/PhotoIdentite.bmp")), "photo");
}

TEST_P(RepriseCand, OneSurnameOnlyLongNamesCutAndNoPurgeOfTheIndex)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    const QString longNom = QStringLiteral("Delacroix-Montmorency-Saint-Aubin");  // 33 characters
    table({ligneCand({{"Nom", "Dupont"}, {"Prénom", "Jean"}, {"Fonction", "Soudeur"}}),
           ligneCand({{"Nom", "dupont"}, {"Prénom", "Anne"}, {"Fonction", "Comptable"}}),
           ligneCand({{"Nom", longNom}, {"Prénom", "Marie-Christine-Éléonore"}, {"Fonction", "Juriste"},
                      {"CP", "75011"}, {"Email", "m@exemple.fr"}, {"Adresse1", "1 rue A"}, {"Ville", "Paris"}})});
    // A word that only an earlier CV holds stays in the index whatever the number of candidates.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('ANCIEN', '42')")));
    o.candidat = QStringLiteral("DUPONT");
    EXPECT_EQ(ReprendreCandidats(db, base, o, {}).cv, 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 2);
    o.candidat.clear();
    const BilanRepriseCandidats tous = ReprendreCandidats(db, base, o, {});
    EXPECT_EQ(tous.cv, 1);
    EXPECT_EQ(tous.dejaRepris, 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select Nom from CV where Fonction = 'Juriste'")).toString(), longNom.left(30));
    EXPECT_EQ(db.scalar(QStringLiteral("select Prenom from CV where Fonction = 'Juriste'")).toString().size(), 20);
    EXPECT_EQ(db.scalar(QStringLiteral("select Nom from Contacts where Fonction = 'Juriste'")).toString(), longNom.left(20));
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Email = 'm@exemple.fr'")).toString().size(), 50);
    EXPECT_EQ(db.scalar(QStringLiteral("select NumCV from Lexique where Mot = 'ANCIEN'")).toString(), u"42");
    // The old rows held no date of intake: they came into this base today.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where DateIntegration = ?"), {QDateTime(QDate(2026, 12, 17), QTime(0, 0))}), 3);
    // An interruption asked before the first row: nothing.
    SuiviReprise stop;
    stop.interrompu = [] { return true; };
    EXPECT_EQ(ReprendreCandidats(db, base, o, stop).lus, 0);
}

ORV_BOTH_ENGINES(RepriseCand);
