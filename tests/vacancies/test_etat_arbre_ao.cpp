// The vacancy tree's whole-tree operations without the window: the expand-all click that
// leaves vacancies and candidate lines alone and comes back to where it started after two
// clicks, the marks of the candidate on the card (its vacancies coloured, every other node
// white, its own line selected), and the copy kept in "listeao.txt" between two runs, written
// only when the tree shows every vacancy.
#include <gtest/gtest.h>

#include "TestEnv.h"

#include "platform/Paths.h"
#include "shared/TreeCache.h"
#include "vacancies/ListeAO.h"

#include <QFile>

using namespace orv;

namespace {

// A tree as the build gives it: a company group, two vacancies under it, a candidate group
// and a candidate line under the first vacancy, and a second company with one vacancy.
void arbreType(TreeNodes& a)
{
    a.add(QString(), QStringLiteral("ACME"), QStringLiteral("ACME (2)"), liste_ao::ImageGroupe);
    a.add(QStringLiteral("ACME"), QStringLiteral("s11"), QStringLiteral("Comptable"), liste_ao::ImagePoste);
    a.add(QStringLiteral("s11"), QStringLiteral("s11 Cat"), QStringLiteral("Sélection (1)"), liste_ao::ImageGroupe);
    a.add(QStringLiteral("s11 Cat"), QStringLiteral("s7Det"), QStringLiteral("DURAND Jean - Comptable"), 15);
    a.add(QStringLiteral("ACME"), QStringLiteral("s12"), QStringLiteral("Vendeur"), liste_ao::ImagePoste);
    a.add(QString(), QStringLiteral("BETA"), QStringLiteral("BETA, Lyon (1)"), liste_ao::ImageGroupe);
    a.add(QStringLiteral("BETA"), QStringLiteral("s13"), QStringLiteral("Chef de projet"), liste_ao::ImagePoste);
}

QStringList etatsDeplies(const TreeNodes& a)
{
    QStringList e;
    for (int i = 1; i <= a.count(); ++i)
        e << a.keyAt(i) + (a.expanded(a.keyAt(i)) ? QStringLiteral("+") : QStringLiteral("-"));
    return e;
}

}

TEST(EtatArbreAO, ExpandAllCollapsesFirstThenExpandsAndLeavesVacancyNodesAlone)
{
    MemoryTreeNodes a;
    arbreType(a);
    ListeAO liste(a);
    a.setExpanded(QStringLiteral("ACME"), true);
    a.setExpanded(QStringLiteral("BETA"), true);
    a.setExpanded(QStringLiteral("s11"), true);
    const QStringList depart = etatsDeplies(a);

    liste.DeplierTout();
    EXPECT_FALSE(a.expanded(QStringLiteral("ACME")));
    EXPECT_FALSE(a.expanded(QStringLiteral("BETA")));
    EXPECT_TRUE(a.expanded(QStringLiteral("s11"))) << "a vacancy keeps its state";
    EXPECT_FALSE(a.expanded(QStringLiteral("s11 Cat"))) << "a vacancy's group keeps its state";
    EXPECT_TRUE(liste.etat().DeplierAO);

    liste.DeplierTout();
    EXPECT_EQ(etatsDeplies(a), depart);
    EXPECT_FALSE(liste.etat().DeplierAO);
}

TEST(EtatArbreAO, TheCandidateOnTheCardColoursExactlyItsVacancies)
{
    MemoryTreeNodes a;
    arbreType(a);
    a.setBackColor(QStringLiteral("BETA"), couleurRGB(1, 2, 3));
    ListeAO::marquerVacancesCandidat(a, 7, {11, 13, 99});
    for (int i = 1; i <= a.count(); ++i) {
        const QString k = a.keyAt(i);
        const bool liee = k == QLatin1String("s11") || k == QLatin1String("s13");
        EXPECT_EQ(a.backColor(k), liee ? liste_ao::CouleurVacanceLiee : liste_ao::CouleurFondBlanc) << k.toStdString();
    }
    EXPECT_EQ(liste_ao::CouleurVacanceLiee, couleurRGB(255, 230, 180));
    EXPECT_EQ(a.selectedKey(), QStringLiteral("s7Det"));

    // Another candidate linked to nothing clears them; its line is not in the tree.
    ListeAO::marquerVacancesCandidat(a, 8, {});
    for (int i = 1; i <= a.count(); ++i)
        EXPECT_EQ(a.backColor(a.keyAt(i)), liste_ao::CouleurFondBlanc);
    EXPECT_EQ(a.selectedKey(), QStringLiteral("s7Det"));
}

TEST(EtatArbreAO, KeptCopyRoundTripsOnlyWhenTheTreeShowsEveryVacancy)
{
    const QString fichier = treeCachePath(liste_ao::FichierListeAO);
    QFile::remove(fichier);
    MemoryTreeNodes a;
    arbreType(a);
    a.setForeColor(QStringLiteral("s13"), liste_ao::CouleurEcheance);
    a.setBold(QStringLiteral("s12"), true);
    // A text with the file's separators inside.
    a.setText(QStringLiteral("BETA"), QStringLiteral("BETA, Lyon (1)"));

    // A filter or a search keeps the previous file.
    EXPECT_FALSE(ListeAO::SauverListeAO(a, QStringLiteral(" and (Utilisateur = 'Anne') "), QString()));
    EXPECT_FALSE(ListeAO::SauverListeAO(a, QString(), QStringLiteral("compta")));
    EXPECT_FALSE(QFile::exists(fichier));
    MemoryTreeNodes vide;
    EXPECT_FALSE(ListeAO::SauverListeAO(vide, QString(), QString()));

    ASSERT_TRUE(ListeAO::SauverListeAO(a, QString(), QString()));
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("RechercheAO:"));
    f.close();

    MemoryTreeNodes b;
    b.add(QString(), QStringLiteral("ancien"), QStringLiteral("ancien"));
    QString recherche = QStringLiteral("non lue");
    ListeAO::ChargerListeAO(b, [&](const QString& t) { recherche = t; });
    EXPECT_TRUE(recherche.isEmpty());
    ASSERT_EQ(b.count(), a.count());
    for (int i = 1; i <= a.count(); ++i) {
        const QString k = a.keyAt(i);
        SCOPED_TRACE(k.toStdString());
        EXPECT_EQ(b.keyAt(i), k);
        EXPECT_EQ(b.parentKey(k), a.parentKey(k));
        EXPECT_EQ(b.text(k), a.text(k));
        EXPECT_EQ(b.image(k), a.image(k));
        EXPECT_EQ(b.bold(k), a.bold(k));
        // Groups open; vacancies and candidate lines closed.
        EXPECT_EQ(b.expanded(k), !k.startsWith(QLatin1Char('s')) && b.childCount(k) > 0);
    }
    EXPECT_EQ(b.foreColor(QStringLiteral("s13")), liste_ao::CouleurEcheance);
    EXPECT_TRUE(b.isVisible());

    // No file: an empty tree.
    QFile::remove(fichier);
    ListeAO::ChargerListeAO(b);
    EXPECT_EQ(b.count(), 0);
}

// A copy left by an older version or cut short: a key twice, a node whose parent is missing
// (and that node's children) are left out, the rest comes back under its parent.
TEST(EtatArbreAO, KeptCopyWithBrokenLinesGivesTheNodesItCanPlace)
{
    QFile f(treeCachePath(liste_ao::FichierListeAO));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(",2,ACME,ACME (2),1,0,0\r\n"
            "ACME,0,ACME,Doublon,0,0,0\r\n"
            "X,0,s5,Orpheline,0,0,0\r\n"
            "s5,0,s5Det,Candidat de l'orpheline,0,0,0\r\n"
            "ACME,0,s11,Comptable,2,0,1\r\n"
            "\r\n");
    f.close();
    MemoryTreeNodes b;
    ListeAO::ChargerListeAO(b);
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b.text(QStringLiteral("ACME")), QStringLiteral("ACME (2)"));
    EXPECT_EQ(b.parentKey(QStringLiteral("s11")), QStringLiteral("ACME"));
    EXPECT_TRUE(b.bold(QStringLiteral("s11")));
    EXPECT_TRUE(b.expanded(QStringLiteral("ACME")));
}
