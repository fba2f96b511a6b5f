// The alert symbols of a company tree of 250 companies in the real program, on a display of
// its own and driven through XTest: the symbol periods of the filter menu take bells away
// and give them back, and a change of base to another file of 250 companies (numbered as
// the first) shows none of the first base's bells.
#include "PosteDistant.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "database/Database.h"
#include "shared/Files.h"

using namespace orv;

namespace {

// The pictures of the tree's rows (the tree's image list).
constexpr int kSociete = 2;
constexpr int kAction = 5;
constexpr int kGroupeAction = 7;

class SymbolesAlertes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString pourquoi = test::PosteDistant::indisponible(); !pourquoi.isEmpty())
            GTEST_SKIP() << pourquoi.toStdString();
    }
    static Database ouvrir(const QString& fichier)
    {
        SqliteTarget t;
        t.path = fichier;
        Database db = Database::sqlite(t);
        EXPECT_TRUE(db.open()) << fichier.toStdString();
        return db;
    }
    // 250 companies of one category, the first two named to come first; with `actions`, the
    // first has an appointment in three days and the second one in twenty.
    static void peupler(const QString& fichier, const QStringList& premiers, bool actions)
    {
        Database db = ouvrir(fichier);
        ASSERT_TRUE(db.beginTransaction());
        QList<qint64> nums;
        for (int i = 0; i < 250; ++i) {
            const QString nom = i < premiers.size() ? premiers[i] : QStringLiteral("Société %1").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire) values (?, 'PROSPECTS', '')"),
                                   {nom}));
            nums << db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
        }
        if (actions) {
            const QDateTime maintenant = QDateTime::currentDateTime();
            for (const auto& [soc, jours] : {std::pair{nums[0], 3}, std::pair{nums[1], 20}})
                ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                                      "values (?, ?, ?, 'Systeme', 'RDV client')"),
                                       {soc, maintenant.addDays(jours), maintenant.addDays(-1)}));
        }
        ASSERT_TRUE(db.commit());
        db.close();
    }

    // The company screen by its icon, its one group opened by a click on it (a tree of 200
    // rows or more comes closed).
    static void ouvrirSocietes(test::PosteDistant& b)
    {
        const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu0"));
        ASSERT_TRUE(icone) << b.erreur().toStdString();
        b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
        const auto liste = b.widget(QStringLiteral("Principale"), QStringLiteral("liste"), 20000, {}, QStringLiteral("PanneauSocietes"));
        ASSERT_TRUE(liste) << b.erreur().toStdString();
        ASSERT_TRUE(b.attendre(QStringLiteral("Principale"), [](const test::FenetreVue& f) {
            const auto l = f.enfant(QStringLiteral("liste"));
            return l && l->ligne(QStringLiteral("PROSPECTS"));
        }, 20000));
        // The screen may still be building its tree when it first shows it (after a change of
        // base it is built again): a click that a rebuild closed again is given once more, as
        // a person clicks again on a group that did not open.
        const auto ouvert = [](const test::FenetreVue& f) {
            const auto l = f.enfant(QStringLiteral("liste"));
            return l && l->lignes.size() > 5;
        };
        for (int essai = 0; essai < 3 && !b.attendre(QStringLiteral("Principale"), ouvert, 500); ++essai) {
            b.calme();
            const auto groupe = b.widget(QStringLiteral("Principale"), QStringLiteral("liste"))->ligne(QStringLiteral("PROSPECTS"));
            if (groupe)
                b.cliquerEn(groupe->rect.center());
            b.calme();
            b.attendre(QStringLiteral("Principale"), ouvert, 5000);
        }
        ASSERT_TRUE(b.attendre(QStringLiteral("Principale"), ouvert)) << "the group did not open: " << [&] {
            QStringList t;
            const auto l = b.widget(QStringLiteral("Principale"), QStringLiteral("liste"), 1000);
            for (const auto& r : l->lignes)
                t << QStringLiteral("%1 (%2) at %3,%4 %5x%6").arg(r.texte).arg(r.image).arg(r.rect.x()).arg(r.rect.y()).arg(r.rect.width()).arg(r.rect.height());
            return QStringLiteral("liste at %1,%2: ").arg(l->rect.x()).arg(l->rect.y()) + t.join(QStringLiteral(" | "));
        }().toStdString();
        b.calme();
    }
    // The picture of the tree's row that holds `texte`, -1 when no such row is shown.
    static int image(test::PosteDistant& b, const QString& texte)
    {
        const auto l = b.widget(QStringLiteral("Principale"), QStringLiteral("liste"), 2000);
        const auto ligne = l ? l->ligne(texte) : std::nullopt;
        return ligne ? ligne->image : -1;
    }
    // Waits until the rows of `textes` show the pictures `attendues`.
    static bool images(test::PosteDistant& b, const QStringList& textes, const QList<int>& attendues)
    {
        return b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& f) {
            const auto l = f.enfant(QStringLiteral("liste"));
            if (!l)
                return false;
            for (int i = 0; i < textes.size(); ++i) {
                const auto ligne = l->ligne(textes[i]);
                if (!ligne || ligne->image != attendues[i])
                    return false;
            }
            return true;
        });
    }
    // The filter menu, its sub-menu of the action symbols, and the entry `entree` of it.
    static void periode(test::PosteDistant& b, const QString& entree)
    {
        const auto filtrer = b.widget(QStringLiteral("Principale"), QStringLiteral("BoutonOrv3"), 10000, {}, QStringLiteral("PanneauSocietes"));
        ASSERT_TRUE(filtrer) << b.erreur().toStdString();
        b.cliquer(*filtrer);
        const auto sous = b.widget(QStringLiteral("MenuFiltres"), QStringLiteral("MenuSymboleAlertes"));
        ASSERT_TRUE(sous) << "the filter menu did not open";
        // The hand rests on the sub-menu's entry, which opens it, then goes right into it.
        b.cliquerEn(sous->rect.center());
        const auto e = b.widget(QStringLiteral("MenuSymboleAlertes"), entree);
        ASSERT_TRUE(e) << "the sub-menu did not open";
        b.cliquer(*e);
        b.calme();
    }
};

TEST_F(SymbolesAlertes, OnATreeOf250CompaniesAShorterPeriodTakesBellsAwayAndAChangeOfBaseClearsThem)
{
    test::PosteDistant b(QStringLiteral("poste-a"));
    ASSERT_TRUE(b.demarrer(QString())) << b.erreur().toStdString();
    b.fermerAccueil();
    b.arreterProgramme();

    // A second base: a copy of the first (its users and settings), in a folder of its own.
    const QString baseA = QDir(b.donnees()).filePath(QStringLiteral("Lumacontact.dat"));
    const QString baseB = QDir(test::freshFolder(QStringLiteral("partage"))).filePath(QStringLiteral("Lumacontact.dat"));
    {
        Database a = ouvrir(baseA);
        ASSERT_TRUE(a.execute(QStringLiteral("vacuum into ?"), {baseB}, StatementForm::Native)) << a.lastError().description.toStdString();
        a.close();
    }
    const QStringList premiersA{QStringLiteral("AAA Alpha Conseil"), QStringLiteral("AAB Beta Industrie")};
    const QStringList premiersB{QStringLiteral("AAA Delta Transports"), QStringLiteral("AAB Epsilon Bois")};
    peupler(baseA, premiersA, true);
    peupler(baseB, premiersB, false);
    // The tree kept by the first start had no company; and the other base is the last one
    // this workstation used.
    for (const QString& f : QDir(QDir(b.donnees()).filePath(QStringLiteral("PJ"))).entryList({QStringLiteral("Cache-*")}))
        QFile::remove(QDir(b.donnees()).filePath(QStringLiteral("PJ/") + f));
    QDir().mkpath(b.dossierTemporaire());
    ASSERT_TRUE(EcrireFichier(QDir(b.dossierTemporaire()).filePath(QStringLiteral("histobases.txt")), baseB, 0));

    ASSERT_TRUE(b.demarrer(QString())) << b.erreur().toStdString();
    b.fermerAccueil();
    ouvrirSocietes(b);
    // The default period, five days: the appointment in three days rings, the one in twenty not.
    EXPECT_TRUE(images(b, premiersA, {kAction, kSociete})) << image(b, premiersA[0]) << " " << image(b, premiersA[1]);
    EXPECT_EQ(image(b, QStringLiteral("PROSPECTS")), kGroupeAction);
    b.capture(QStringLiteral("symboles_250_cinq_jours"));

    const struct {
        const char* entree;
        QList<int> attendues;
    } choix[] = {
        {"MenuSY2", {kAction, kAction}},    // "A 30 jours"
        {"MenuSY1", {kAction, kSociete}},   // "A 5 jours"
        {"MenuSY0", {kSociete, kSociete}},  // "Uniquement du jour"
        {"MenuSY3", {kAction, kAction}},    // "Toutes"
        {"MenuSY1", {kAction, kSociete}},
    };
    for (const auto& c : choix) {
        SCOPED_TRACE(c.entree);
        periode(b, QString::fromLatin1(c.entree));
        EXPECT_TRUE(images(b, premiersA, c.attendues)) << image(b, premiersA[0]) << " " << image(b, premiersA[1]);
    }
    b.capture(QStringLiteral("symboles_250_apres_periodes"));

    // The other base, from the settings window's database page: its link names the base used
    // before.
    const auto options = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu6"));
    ASSERT_TRUE(options) << b.erreur().toStdString();
    b.cliquer(*options);
    const auto entree = b.widget(QStringLiteral("MenuSysteme"), {}, 10000, QStringLiteral("Paramètres et préférences"));
    ASSERT_TRUE(entree) << b.erreur().toStdString();
    b.cliquer(*entree);
    const auto page = b.widget(QStringLiteral("FormParametres"), {}, 20000, QStringLiteral("Connexion base de données"));
    ASSERT_TRUE(page) << b.erreur().toStdString();
    b.cliquer(*page);
    b.calme();
    const auto lien = b.widget(QStringLiteral("FormParametres"), QStringLiteral("Label5_87"));
    ASSERT_TRUE(lien) << b.erreur().toStdString();
    EXPECT_TRUE(lien->texte.contains(QStringLiteral("partage")) || lien->texte.contains(QStringLiteral("PARTAGE"))) << lien->texte.toStdString();
    b.cliquer(*lien);
    // The switch is done once "redirection.txt" names the other base's folder.
    const auto redirection = [&] { return LireFichier(QDir(b.donnees()).filePath(QStringLiteral("redirection.txt"))); };
    ASSERT_TRUE(b.attendre(QStringLiteral("Principale"),
                           [&](const test::FenetreVue&) { return redirection() == QFileInfo(baseB).absolutePath(); }, 20000))
        << redirection().toStdString() << "\n" << b.sortie().right(2000).toStdString();
    b.calme(800, 15000);

    ouvrirSocietes(b);
    EXPECT_TRUE(images(b, premiersB, {kSociete, kSociete})) << image(b, premiersB[0]) << " " << image(b, premiersB[1]);
    EXPECT_NE(image(b, QStringLiteral("PROSPECTS")), kGroupeAction);
    b.capture(QStringLiteral("symboles_250_autre_base"));
    b.arreterProgramme();
}

}
