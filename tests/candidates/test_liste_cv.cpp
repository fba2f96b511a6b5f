// The candidate list built without its window, on both engines: groupings and their count
// nodes, filter forms, node marks, special roots and the shared cache of the plain list.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/ListeCV.h"
#include "database/Schema.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TreeCache.h"
#include "shared/TreeNodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace orv;

namespace {

const QDateTime Maintenant(QDate(2026, 3, 15), QTime(10, 0));

class ListeCV : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The pooled MariaDB bases are emptied, not made anew: numbers start again at 1.
        if (GetParam() == Engine::MySQL)
            for (const char* t : {"CV", "Evenements"})
                db.execute(QStringLiteral("ALTER TABLE `%1` AUTO_INCREMENT = 1").arg(QLatin1String(t)), {},
                           StatementForm::Native);
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        liste.setBase([this] { return db; });
        // The list shows the files the intake set aside: none but those a test puts there.
        for (const char* dossier : {"Illisibles", "ErreurInt"})
            QDir(platform::privateTempFolder() + QLatin1Char('/') + QLatin1String(dossier)).removeRecursively();
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    struct Cv {
        Cv(const QString& n, const QString& s, const QVariant& sect = QString()) : nom(n), statut(s), secteur(sect) {}
        QString nom, statut;
        QVariant secteur, cp = QStringLiteral("75011");
        QDateTime integration = QDateTime(QDate(2020, 5, 4), QTime(9, 0));
        QDateTime modification = QDateTime(QDate(2025, 1, 1), QTime(9, 0));
        QString fonction = QStringLiteral("Comptable");
        QString contenu;
        int numSoc = 0;
    };
    int ajouter(const Cv& c)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Secteur1, CP, DateIntegration, "
                                              "DateModification, Fonction, ContenuCV, NumSoc, NumContact) "
                                              "values (?, 'Jean', ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                               {c.nom, c.statut.isNull() ? QVariant() : QVariant(c.statut), c.secteur, c.cp,
                                c.integration, c.modification, c.fonction, c.contenu, c.numSoc}))
            << db.lastError().description.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
    }
    void plusieurs(const QString& statut, int n, const QString& prefixe)
    {
        db.beginTransaction();
        for (int i = 0; i < n; ++i)
            ajouter({prefixe + QString::number(1000 + i), statut});
        db.commit();
    }
    QStringList enfants(const QString& cle)
    {
        QStringList out;
        for (int i = 1; i <= arbre.count(); ++i)
            if (arbre.parentKey(arbre.keyAt(i)) == cle)
                out << arbre.keyAt(i);
        return out;
    }

    FixedClock horloge{Maintenant};
    MemoryTreeNodes arbre;
    ListeCandidats liste{arbre};
    EtatListeCV& e = liste.etat();
};

}

TEST_P(ListeCV, FourGroupsGiveTheThreshold250AndAnApostropheGroupIsCountedOnce)
{
    // On a server base the team shares the data folder the setting names, its cache with it.
    if (GetParam() == Engine::MySQL)
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ"));
    plusieurs(QStringLiteral("Placé"), 250, QStringLiteral("P"));
    plusieurs(QStringLiteral("Vu l'offre"), 251, QStringLiteral("V"));
    ajouter({QStringLiteral("ZORRO"), QStringLiteral("Brouillon")});
    ajouter({QStringLiteral("ABEL"), QString()});  // no status at all
    liste.InitListeCV();

    // 250 is listed, 251 is summarised by its count node and left out of the query.
    EXPECT_EQ(enfants(QStringLiteral("Placé")).size(), 250);
    EXPECT_EQ(enfants(QStringLiteral("Vu l'offre")), QStringList{QStringLiteral("sVu l'offre")});
    EXPECT_EQ(arbre.text(QStringLiteral("sVu l'offre")), QStringLiteral(" 251 Contacts"));
    EXPECT_EQ(e.GroupesResumes, QStringLiteral("'Vu l''offre'"));
    // A candidate without a status is listed under "N.C.", not lost.
    EXPECT_EQ(enfants(liste_cv::NC).size(), 1);
    EXPECT_EQ(e.NbContacts, QStringLiteral("503 CV"));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("Placé")), 14514005);
    EXPECT_EQ(arbre.image(QStringLiteral("Placé")), 6);
    EXPECT_TRUE(e.MenuStatut.contains(QStringLiteral("Vu l'offre")));
    EXPECT_TRUE(e.listStatutscv.contains(QStringLiteral("Placé\r\nVu l'offre")));

    // Opening the summarised group lists it whole (the tree now comes from the cache).
    e.GroupeOuvert = QStringLiteral("Vu l'offre");
    liste.InitListeCV();
    EXPECT_EQ(enfants(QStringLiteral("Vu l'offre")).size(), 252);  // the count node stays until the click removes it
    EXPECT_TRUE(arbre.expanded(QStringLiteral("Vu l'offre")));
    EXPECT_TRUE(e.GroupeOuvert.isEmpty());
}

TEST_P(ListeCV, BrouillonStatusesNestUnderTheirFamilyOnlyWhenGroupedByStatus)
{
    ajouter({QStringLiteral("UN"), QStringLiteral("Brouillon")});
    ajouter({QStringLiteral("DEUX"), QStringLiteral("Brouillon - Cand. indirecte")});
    ajouter({QStringLiteral("TROIS"), QStringLiteral("Brouillon - Demande de stage")});
    ajouter({QStringLiteral("QUATRE"), QStringLiteral("Placé"), QStringLiteral("Salariés")});
    liste.InitListeCV();
    EXPECT_EQ(arbre.topKeys(), (QStringList{QStringLiteral("Brouillon"), QStringLiteral("Placé")}));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("Brouillon - Cand. indirecte")), QStringLiteral("Brouillon"));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("Brouillon - Demande de stage")));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s1")), QStringLiteral("Brouillon"));

    e.TriCV = 2;  // by sector: no family, and the salaried group is drawn apart
    liste.InitListeCV();
    EXPECT_EQ(arbre.image(QStringLiteral("Salariés")), 16);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("Salariés")), couleurRGB(221, 119, 85));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s4")), QStringLiteral("Salariés"));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s1")), liste_cv::NC);
}

TEST_P(ListeCV, FilterFormsFollowTheGrouping)
{
    ajouter({QStringLiteral("A"), QStringLiteral("Placé")});
    ajouter({QStringLiteral("B"), QStringLiteral("Placé")});
    e.Filtre = QStringLiteral(" where Nom = 'A'");
    liste.InitListeCV();
    EXPECT_EQ(e.Filtre, QStringLiteral(" and  Nom = 'A'"));
    EXPECT_EQ(enfants(QStringLiteral("Placé")), QStringList{QStringLiteral("s1")});
    EXPECT_EQ(e.NbContacts, QStringLiteral("1 CV"));
    EXPECT_EQ(e.ToutAfficher, QStringLiteral("Tout afficher"));

    e.TriCV = 0;
    e.Tri0 = QStringLiteral("Nationalite");
    liste.InitListeCV();
    EXPECT_EQ(e.Filtre, QStringLiteral(" where   Nom = 'A'"));
    EXPECT_EQ(enfants(liste_cv::NC), QStringList{QStringLiteral("s1")});

    // A chosen column that is no CV column never reaches the statement.
    e.Tri0 = QStringLiteral("Nom; drop table CV");
    liste.InitListeCV();
    EXPECT_EQ(enfants(liste_cv::NC), QStringList{QStringLiteral("s1")});
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 2);

    // A bare condition with a late "and" is refused before it reaches the base.
    MessageRecorder messages;
    e.Filtre = QStringLiteral("Nom = 'A' and Prenom = 'Jean'");
    liste.InitListeCV();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Erreur dans le filtre"));
}

TEST(FiltreMySql, RewritesOfTheListFilter)
{
    struct Cas {
        const char *avant, *apres;
    } cas[] = {
        {" where DateIntegration >= Now() - 30", " where DateIntegration >= CURDATE()- INTERVAL 30 DAY"},
        {" where a > now() - 30 and b < Now() - 300", " where a > CURDATE()- INTERVAL 30 DAY and b < CURDATE()- INTERVAL 300 DAY"},
        {" where Nom like '[A-C]*'", " where Nom REGEXP '[A-C]'"},
        {" where Nom like 'Lun?*'", " where Nom like 'Lun_%'"},
        {" where DateModification < Now()", " where DateModification < Now()"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(filtreMySql(QString::fromUtf8(c.avant)), QString::fromUtf8(c.apres)) << c.avant;
}

TEST_P(ListeCV, NodeMarksIconsColoursBoldAndPopupTexts)
{
    state().setField(liste_cv::ChampAffectationsPressenties, QStringLiteral("1 2"));
    state().setField(liste_cv::ChampAffectations, QStringLiteral("2"));
    Cv vieux{QStringLiteral("UN"), QStringLiteral("Placé")};
    vieux.modification = Maintenant.addDays(-400);
    ajouter(vieux);
    Cv tresVieux{QStringLiteral("DEUX"), QStringLiteral("Placé")};
    tresVieux.modification = Maintenant.addDays(-2000);
    ajouter(tresVieux);
    Cv recent{QStringLiteral("TROIS"), QStringLiteral("Placé")};
    recent.integration = Maintenant.addDays(-2);
    ajouter(recent);
    Cv avant{QStringLiteral("QUATRE"), QStringLiteral("Placé")};
    avant.integration = Maintenant.addDays(-3);
    ajouter(avant);
    Cv supprime{QStringLiteral("CINQ"), liste_cv::CVSupprimes};
    supprime.modification = Maintenant;
    ajouter(supprime);

    e.MenuCVAffObsolescence = true;
    e.Filtre = QStringLiteral(" where 1=1 ");
    liste.InitListeCV();
    EXPECT_EQ(arbre.image(QStringLiteral("s1")), 22);
    EXPECT_EQ(arbre.image(QStringLiteral("s2")), 21);  // in both lists: 21 wins
    EXPECT_EQ(arbre.image(QStringLiteral("s3")), 2);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("s1")), couleurRGB(128, 128, 128));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("s2")), couleurRGB(224, 224, 224));
    EXPECT_TRUE(arbre.bold(QStringLiteral("s3")));
    EXPECT_FALSE(arbre.bold(QStringLiteral("s4")));
    EXPECT_FALSE(arbre.contains(QStringLiteral("s5")));  // soft-deleted and hidden
    EXPECT_FALSE(arbre.contains(liste_cv::CVSupprimes));
    const QString info = e.InfosCandidats.at(arbre.indexOf(QStringLiteral("s1")));
    EXPECT_TRUE(info.startsWith(QStringLiteral("Jean UN;Comptable;"))) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral(" Ke\r\nDisponibilite : ;0"))) << info.toStdString();

    e.MenuAffCVSupprimes = true;
    liste.InitListeCV();
    EXPECT_EQ(arbre.foreColor(QStringLiteral("s5")), couleurRGB(160, 160, 160));
}

// "Surbrillance CV avec MAJ récentes": the updates of the last five days colour their
// candidates, each kind its colour, and make them bold, in the list built from the base and in
// the one read back from its cache; an older event or another text marks nothing, and the
// entry unticked, nothing is marked.
TEST_P(ListeCV, RecentUpdatesColourTheirCandidatesWhileTheEntryIsTicked)
{
    const struct Cas {
        const char* nom;
        const char* detail;
        int jours;
        int couleur;  // 0: none
    } cas[] = {
        {"UN", "Mise à jour candidat par analyse CV", 0, couleurRGB(34, 52, 220)},
        {"DEUX", "Mise à jour disponible, CV ajouté au PJ du candidat. Fichier : cv.pdf", -2, couleurRGB(141, 62, 230)},
        {"TROIS", "Mise à jour du CV à partir de cv-2026.docx", -5, couleurRGB(33, 171, 12)},
        {"QUATRE", "MAJ CV vérifié", -1, couleurRGB(33, 171, 12)},
        {"CINQ", "Mise à jour candidat par analyse CV", -6, 0},
        {"SIX", "Entretien téléphonique", 0, 0},
    };
    QStringList cles;
    int soc = 100;
    for (const Cas& c : cas) {
        Cv cv{QString::fromUtf8(c.nom), QStringLiteral("Placé")};
        cv.numSoc = ++soc;
        cles << QStringLiteral("s%1").arg(ajouter(cv));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Systeme', ?)"),
                               {soc, Maintenant.addDays(c.jours), Maintenant.addDays(c.jours), QString::fromUtf8(c.detail)}));
    }
    const auto marques = [&](bool attendues, const char* quand) {
        SCOPED_TRACE(quand);
        for (qsizetype i = 0; i < cles.size(); ++i) {
            const bool marque = attendues && cas[i].couleur != 0;
            // Unmarked: the tree's own colour (black once read back from the cache).
            if (marque)
                EXPECT_EQ(arbre.foreColor(cles[i]), cas[i].couleur) << cas[i].nom;
            else
                EXPECT_TRUE(arbre.foreColor(cles[i]) == CouleurArbre || arbre.foreColor(cles[i]) == 0) << cas[i].nom;
            EXPECT_EQ(arbre.bold(cles[i]), marque) << cas[i].nom;
        }
    };
    // Enough candidates for the plain list to be kept in its cache (on a server base, in the
    // team's folder the setting names).
    if (GetParam() == Engine::MySQL)
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ"));
    plusieurs(QStringLiteral("Brouillon"), 30, QStringLiteral("B"));
    e.MenuShineMAJCV = true;
    liste.InitListeCV();
    ASSERT_TRUE(QFile::exists(ListeCandidats::cheminCacheLecture(1)));
    marques(true, "built from the base");
    liste.InitListeCV();
    marques(true, "read from the cache");
    // The entry unticked empties the caches, as its click does.
    e.MenuShineMAJCV = false;
    ViderCacheCV();
    liste.InitListeCV();
    marques(false, "unticked");
}

TEST_P(ListeCV, ScoreStarsFromTheHighlightedWords)
{
    Cv c{QStringLiteral("UN"), QStringLiteral("Placé")};
    c.contenu = QStringLiteral("JAVA DEVELOPPEUR");
    ajouter(c);
    c.nom = QStringLiteral("DEUX");
    c.contenu = QStringLiteral("COMPTABLE");
    ajouter(c);
    e.MenuCVAffScore = true;
    e.MotsEnGras = QStringLiteral("JAVA");
    e.Filtre = QStringLiteral(" where 1=1 ");
    liste.InitListeCV();
    EXPECT_EQ(arbre.image(QStringLiteral("s1")), 12);
    EXPECT_EQ(arbre.image(QStringLiteral("s2")), 2);
}

TEST_P(ListeCV, FullSearchPageSetAsideFilesAndWebRoots)
{
    db.beginTransaction();
    for (int i = 0; i < 300; ++i)
        ajouter({QStringLiteral("N") + QString::number(1000 + i), QStringLiteral("Placé")});
    db.commit();
    e.Filtre = QStringLiteral(" where Num > 0");
    liste.InitListeCV();
    EXPECT_EQ(e.NbContacts, QStringLiteral("> 300 CV"));
    EXPECT_EQ(e.NbTotalCV, QStringLiteral("300"));
    EXPECT_EQ(e.CouleurPageSuivante, couleurRGB(128, 128, 128));

    // 55 candidates under one group: 56 nodes before the set-aside files.
    const QString illisibles = platform::privateTempFolder() + QStringLiteral("/Illisibles");
    QDir(illisibles).removeRecursively();
    QDir().mkpath(illisibles);
    for (const char* n : {"(NCV) b.doc", "(DBL) a.pdf"}) {
        QFile f(illisibles + QLatin1Char('/') + QString::fromUtf8(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    e.Filtre = QStringLiteral(" where Num <= 55 and DateIntegration > #2001-01-01#");
    liste.InitListeCV();
    EXPECT_EQ(enfants(liste_cv::CleNonIntegres), (QStringList{QStringLiteral("ko57"), QStringLiteral("ko58")}));
    EXPECT_EQ(arbre.text(QStringLiteral("ko57")), QStringLiteral("(DBL) a.pdf"));
    EXPECT_EQ(arbre.foreColor(liste_cv::CleNonIntegres), couleurRGB(255, 0, 0));
    QDir(illisibles).removeRecursively();

    // A search that finds nothing: own-base root, then the networks.
    e.RechercheCV = QStringLiteral("l'inconnu");
    e.Filtre = QStringLiteral(" where Nom = 'personne'");
    liste.InitListeCV();
    EXPECT_EQ(e.RechercheCV, QStringLiteral("l?inconnu"));
    EXPECT_EQ(arbre.topKeys(), (QStringList{liste_cv::CleBaseProprietaire, liste_cv::CleInternet}));
    EXPECT_EQ(arbre.text(QStringLiteral("CVdet")), QStringLiteral("Pas de correspondance"));
    EXPECT_EQ(enfants(liste_cv::CleInternet).size(), 4);
    EXPECT_EQ(arbre.text(QStringLiteral("CVroot4")), QStringLiteral("Réseau LinkedIn"));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("CVdet5")), QStringLiteral("CVroot5"));
}

TEST_P(ListeCV, ThePlainListIsCachedAndReadBackWithItsTotals)
{
    // On a server base the team shares the data folder the setting names.
    if (GetParam() == Engine::MySQL)
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ"));
    plusieurs(QStringLiteral("Placé"), 30, QStringLiteral("P"));
    plusieurs(QStringLiteral("Brouillon - Cand. indirecte"), 501, QStringLiteral("B"));
    liste.InitListeCV();
    const QString cache = ListeCandidats::cheminCacheLecture(1);
    ASSERT_TRUE(QFile::exists(cache));
    EXPECT_EQ(e.NbContacts, QStringLiteral("531 CV"));
    const int noeuds = arbre.count();

    // The next rebuild reads the file, not the base.
    db.execute(QStringLiteral("delete from CV"));
    e.MenuStatut = QStringList{QStringLiteral("Brouillon")};
    liste.InitListeCV();
    EXPECT_EQ(arbre.count(), noeuds);
    EXPECT_EQ(e.NbContacts, QStringLiteral(" 531 CV"));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("Brouillon - Cand. indirecte")), QStringLiteral("Brouillon"));
    EXPECT_EQ(arbre.text(QStringLiteral("sBrouillon - Cand. indirecte")), QStringLiteral(" 501 Contacts"));
    EXPECT_TRUE(e.MenuStatut.contains(QStringLiteral("Brouillon - Cand. indirecte")));

    // A file past the read limit would give a partial tree: the base is read instead.
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(TreeCacheReadLimit, 'x'));
    f.close();
    liste.InitListeCV();
    EXPECT_EQ(arbre.count(), 0);
    EXPECT_EQ(e.NbContacts, QStringLiteral("0 CV"));

    // An empty file (what a cut power leaves of a cache the disk did not yet hold) is no
    // tree either: the base is read.
    plusieurs(QStringLiteral("Placé"), 30, QStringLiteral("P"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    liste.InitListeCV();
    EXPECT_EQ(e.NbContacts, QStringLiteral("30 CV"));
    EXPECT_GT(QFileInfo(cache).size(), 0) << "the cache was not made again";
    db.execute(QStringLiteral("delete from CV"));

    // Synchronised mode writes its file in the temporary folder.
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    plusieurs(QStringLiteral("Placé"), 30, QStringLiteral("P"));
    e.TriCV = 2;
    liste.InitListeCV();
    EXPECT_TRUE(QFile::exists(platform::privateTempFolder() + QStringLiteral("/CacheCV- 2.txt")));
    EXPECT_FALSE(QFile::exists(ListeCandidats::cheminCacheLecture(2)));
    QFile::remove(platform::privateTempFolder() + QStringLiteral("/CacheCV- 2.txt"));
}

// A workstation of a server base whose data folder is its own (documents kept in the base):
// no other workstation's change reaches its cache file, so the list is read from the base,
// and the pages label of a search does not stay beside the whole list's count.
TEST_P(ListeCV, AWorkstationOfItsOwnFolderReadsTheListFromTheServer)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "a server base only";
    state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ(MySQL)"));
    plusieurs(QStringLiteral("Placé"), 30, QStringLiteral("P"));
    plusieurs(QStringLiteral("Brouillon - Cand. indirecte"), 501, QStringLiteral("B"));
    e.NbContactsFiltre = QStringLiteral("6 pages");
    liste.InitListeCV();
    EXPECT_EQ(e.NbContacts, QStringLiteral("531 CV"));
    EXPECT_EQ(e.NbContactsFiltre, QStringLiteral("Pages"));
    EXPECT_FALSE(QFile::exists(ListeCandidats::cheminCacheLecture(1)));
    // Another workstation takes 20 CVs away; the next rebuild shows what the base holds.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from CV where StatutCV = 'Placé' and Nom < 'P20'")));
    liste.InitListeCV();
    EXPECT_EQ(e.NbContacts, QString::number(db.scalar(QStringLiteral("select count(*) from CV")).toInt()) + QStringLiteral(" CV"));
}

// The plain list names the groups it lists in full; it must list the very rows, in the very
// order, that leaving out the summarised groups gives, whatever the grouping: statuses that
// differ only by case (one group on both engines) or by accent (two), an apostrophe, an
// emoji, empty texts and missing values, years as numbers.
TEST_P(ListeCV, ListedGroupsGiveTheRowsThatLeavingOutTheSummarisedOnesGives)
{
    const QDateTime an2019(QDate(2019, 2, 1), QTime(9, 0));
    int n = 0;
    auto cv = [&](const QVariant& statut, const QVariant& secteur, const QVariant& cp, const QVariant& integration) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Secteur1, CP, DateIntegration, "
                                              "Fonction, NumSoc, NumContact) values (?, 'Jean', ?, ?, ?, ?, 'Comptable', 0, 0)"),
                               {QStringLiteral("NOM%1").arg(1000 + (n * 7919) % 1000), statut, secteur, cp, integration}))
            << db.lastError().description.toStdString();
        ++n;
    };
    auto lot = [&](int combien, const QVariant& statut, const QVariant& secteur, const QVariant& cp, const QVariant& an) {
        for (int i = 0; i < combien; ++i)
            cv(statut, secteur, cp, an);
    };
    db.beginTransaction();
    // 40 small groups of every grouping bring the threshold down to 1000 / 48 = 20.
    for (int i = 0; i < 40; ++i)
        cv(QStringLiteral("Rare %1").arg(i), QStringLiteral("Secteur %1").arg(i), QStringLiteral("%1000").arg(10 + i),
           QDateTime(QDate(1970 + i, 1, 1), QTime(9, 0)));
    lot(18, QStringLiteral("Placé"), QStringLiteral("Santé"), QStringLiteral("75011"), an2019);
    lot(5, QStringLiteral("placé"), QStringLiteral("santé"), QStringLiteral("75012"), an2019);
    lot(3, QStringLiteral("PLACE"), QStringLiteral("SANTE"), QStringLiteral("2A004"), an2019);
    lot(25, QStringLiteral("Vu l'offre"), QStringLiteral("Vu l'offre"), QStringLiteral("69001"), QDateTime(QDate(2021, 6, 1), QTime(9, 0)));
    lot(2, QStringLiteral("Élite 😀"), QStringLiteral("Élite 😀"), QStringLiteral("13001"), QDateTime(QDate(2022, 6, 1), QTime(9, 0)));
    lot(2, QString(""), QString(""), QString(""), QVariant());
    lot(3, QVariant(), QVariant(), QVariant(), QVariant());
    db.commit();

    struct Groupement {
        int tri;
        QString expression, ordre;
    };
    const QList<Groupement> groupements = {
        {1, QStringLiteral("StatutCV"), QStringLiteral("StatutCV,Nom")},
        {2, QStringLiteral("Secteur1"), QStringLiteral("Secteur1 asc,Nom")},
        {3, QStringLiteral("left(CP,2)"), QStringLiteral("CP asc, nom")},
        {4, QStringLiteral("year(DateIntegration)"), QStringLiteral("DateIntegration desc,Nom")},
    };
    // What leaving the summarised groups out lists, in the tree's order.
    auto attendus = [&](const Groupement& g, bool videResume) {
        QString condition = g.expression + QStringLiteral(" not in (") + e.GroupesResumes + QLatin1Char(')');
        if (!videResume)
            condition = QLatin1Char('(') + condition + QStringLiteral(" or ") + g.expression + QStringLiteral(" is null)");
        QStringList cles;
        Recordset rs = db.openRecordset(QStringLiteral("Select Num from CV where ") + condition + QStringLiteral(" order by ")
                                        + g.ordre);
        EXPECT_TRUE(rs.isOpen()) << db.lastError().description.toStdString();
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            cles << QStringLiteral("s") + rs.text(QStringLiteral("Num"));
        return cles;
    };
    auto listes = [&] {
        QStringList cles;
        for (int i = 1; i <= arbre.count(); ++i)
            if (arbre.keyAt(i).startsWith(u's') && arbre.keyAt(i).mid(1).toInt() > 0)
                cles << arbre.keyAt(i);
        return cles;
    };
    for (const bool videResume : {false, true}) {
        if (videResume)
            lot(25, QVariant(), QVariant(), QVariant(), QVariant());  // the empty group past the threshold
        for (const Groupement& g : groupements) {
            SCOPED_TRACE(g.expression.toStdString() + (videResume ? " (empty group summarised)" : ""));
            QFile::remove(ListeCandidats::cheminCacheLecture(g.tri));
            e.TriCV = g.tri;
            liste.InitListeCV();
            ASSERT_FALSE(e.GroupesResumes.isEmpty());
            EXPECT_EQ((u',' + e.GroupesResumes + u',').contains(QStringLiteral(",'',")), videResume)
                << e.GroupesResumes.toStdString();
            const QStringList vus = listes();
            EXPECT_EQ(vus, attendus(g, videResume));
            EXPECT_GE(vus.size(), 40);
        }
    }
}

// The status groups come in the order, with the counts, that the plain count by status gives,
// however the base counts them: spellings that differ only by case make one group on both
// engines (its caption is one of them), an accent makes another, and missing values one more.
TEST_P(ListeCV, StatusGroupsComeWithTheCountsAndOrderOfThePlainCount)
{
    db.beginTransaction();
    for (int i = 0; i < 40; ++i)
        ajouter({QStringLiteral("RARE%1").arg(i), QStringLiteral("Rare %1").arg(i)});
    const std::pair<const char*, int> lots[] = {{"Placé", 18}, {"placé", 5}, {"PLACE", 3}, {"Vu l'offre", 25},
                                                {"Élite 😀", 2}, {"élite 😀", 1}, {"Zèbre", 30}};
    for (const auto& [statut, n] : lots)
        for (int i = 0; i < n; ++i)
            ajouter({QStringLiteral("NOM%1").arg(i), QString::fromUtf8(statut)});
    for (int i = 0; i < 3; ++i)
        ajouter({QStringLiteral("SANS%1").arg(i), QString()});
    db.commit();
    liste.InitListeCV();

    // The plain count, with the captions and the summarised groups the list derives from it.
    Recordset rs = db.openRecordset(QStringLiteral("Select StatutCV as tri, count(*) as Nb from CV group by StatutCV order by 1"));
    ASSERT_TRUE(rs.isOpen());
    QStringList libelles;
    QList<int> nombres;
    for (; !rs.Eof(); rs.MoveNext()) {
        libelles << (rs.text(QStringLiteral("tri")).isEmpty() ? liste_cv::NC : rs.text(QStringLiteral("tri")));
        nombres << rs.toInt(QStringLiteral("Nb"));
    }
    rs.Close();
    // 40 rare ones, "Placé" with "placé", "PLACE", "Vu l'offre", "Élite" with "élite", "Zèbre", none.
    ASSERT_EQ(libelles.size(), 46);
    const int seuil = 1000 / int(libelles.size());
    EXPECT_EQ(e.listStatutscv.split(QStringLiteral("\r\n")).join(u'|').toLower(), libelles.join(u'|').toLower());
    for (qsizetype i = 0; i < libelles.size(); ++i) {
        SCOPED_TRACE(libelles[i].toStdString());
        // The group's node bears one of its spellings; a candidate listed goes under the node
        // of its own spelling.
        QStringList cles;
        for (int k = 1; k <= arbre.count(); ++k)
            if (arbre.keyAt(k).compare(libelles[i], Qt::CaseInsensitive) == 0 && arbre.parentKey(arbre.keyAt(k)).isEmpty())
                cles << arbre.keyAt(k);
        ASSERT_FALSE(cles.isEmpty());
        if (nombres[i] > seuil) {
            ASSERT_EQ(cles.size(), 1);
            EXPECT_EQ(arbre.text(QStringLiteral("s") + cles[0]), QStringLiteral(" %1 Contacts").arg(nombres[i]));
        } else {
            qsizetype listes = 0;
            for (const QString& c : cles)
                listes += enfants(c).size();
            EXPECT_EQ(listes, nombres[i]);
        }
    }
}

TEST_P(ListeCV, NoRightNoBuild)
{
    ajouter({QStringLiteral("UN"), QStringLiteral("Placé")});
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1");
    arbre.add(QString(), QStringLiteral("ancien"), QStringLiteral("ancien"));
    e.listStatutscv = QStringLiteral("x");
    liste.InitListeCV();
    EXPECT_EQ(arbre.topKeys(), QStringList{QStringLiteral("ancien")});
    EXPECT_TRUE(e.listStatutscv.isEmpty());
}

ORV_BOTH_ENGINES(ListeCV);

namespace {
class IndexesListe : public test::EngineTest {};
}

TEST_P(IndexesListe, ABaseWithoutTheGroupingIndexesGetsThem)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    const bool mysql = GetParam() == Engine::MySQL;
    auto existe = [&] {
        return mysql ? db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.STATISTICS WHERE "
                                                "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'CV' AND INDEX_NAME = 'StatutCV_Nom'"),
                                 {}, StatementForm::Native)
                               .toInt()
                     : db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ix_CV_StatutCV_Nom'"),
                                 {}, StatementForm::Native)
                               .toInt();
    };
    ASSERT_EQ(existe(), mysql ? 2 : 1);  // one row per column on MySQL
    ASSERT_TRUE(db.execute(mysql ? QStringLiteral("ALTER TABLE `CV` DROP INDEX `StatutCV_Nom`")
                                 : QStringLiteral("DROP INDEX `ix_CV_StatutCV_Nom`"),
                           {}, StatementForm::Native));
    EXPECT_EQ(existe(), 0);
    EXPECT_TRUE(ensureSchemaIndexes(db)) << db.lastError().description.toStdString();
    EXPECT_EQ(existe(), mysql ? 2 : 1);
    EXPECT_TRUE(ensureSchemaIndexes(db));  // nothing left to add
}

ORV_BOTH_ENGINES(IndexesListe);
