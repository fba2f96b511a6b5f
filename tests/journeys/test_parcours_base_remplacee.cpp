// The embedded base replaced or removed under the open program, as a backup put back or a
// file moved away by hand while the recruiter works: the real orvelle on a display of its own,
// driven through XTest. The first click that needs the base tells the French cause once, in
// the window; once it is read the program ends by itself, and the file that now bears the
// name keeps every row it had (nothing is made in place of a removed one).
#include "PosteDistant.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "database/Database.h"

using namespace orv;

namespace {

class BaseRemplacee : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString pourquoi = test::PosteDistant::indisponible(); !pourquoi.isEmpty())
            GTEST_SKIP() << pourquoi.toStdString();
    }
    static int compter(const QString& fichier, const QString& sql)
    {
        SqliteTarget t;
        t.path = fichier;
        t.readOnly = true;
        Database db = Database::sqlite(t);
        if (!db.open())
            return -1;
        const int n = db.scalar(sql).toInt();
        db.close();
        return n;
    }
    static bool ecrire(const QString& fichier, const QString& sql)
    {
        SqliteTarget t;
        t.path = fichier;
        Database db = Database::sqlite(t);
        const bool ok = db.open() && db.execute(sql);
        db.close();
        return ok;
    }
    // The backup put back: the base as it was, with a company the program never saw, put in
    // place of the file under the program.
    static void remettreSauvegarde(const QString& base)
    {
        const QString sauvegarde = base + QStringLiteral(".sauvegarde");
        QFile::remove(sauvegarde);
        SqliteTarget t;
        t.path = base;
        t.readOnly = true;
        Database lu = Database::sqlite(t);
        ASSERT_TRUE(lu.open());
        ASSERT_TRUE(lu.execute(QStringLiteral("vacuum into ?"), {sauvegarde}, StatementForm::Native))
            << lu.lastError().description.toStdString();
        lu.close();
        SqliteTarget s;
        s.path = sauvegarde;
        Database ecrit = Database::sqlite(s);
        ASSERT_TRUE(ecrit.open());
        ASSERT_TRUE(ecrit.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('SAUVEGARDE', 'PROSPECTS')")));
        ASSERT_TRUE(ecrit.execute(QStringLiteral("pragma journal_mode = delete"), {}, StatementForm::Native));
        ecrit.close();
        ASSERT_EQ(::rename(QFile::encodeName(sauvegarde).constData(), QFile::encodeName(base).constData()), 0);
    }
};

TEST_F(BaseRemplacee, TheCauseIsToldOnceInTheWindowAndTheProgramEndsWithoutTouchingTheNewFile)
{
    for (const bool supprime : {false, true}) {
        SCOPED_TRACE(supprime ? "removed" : "replaced");
        test::PosteDistant b(QStringLiteral("poste-a"));
        ASSERT_TRUE(b.demarrer(QString())) << b.erreur().toStdString();
        b.fermerAccueil();
        const QString base = QDir(b.donnees()).filePath(QStringLiteral("Lumacontact.dat"));
        ASSERT_TRUE(QFile::exists(base));
        const int utilisateurs = compter(base, QStringLiteral("select count(*) from Utilisateurs"));
        ASSERT_GT(utilisateurs, 0);
        if (supprime)
            ASSERT_TRUE(QFile::remove(base));
        else
            ASSERT_NO_FATAL_FAILURE(remettreSauvegarde(base));
        const QByteArray octets = supprime ? QByteArray() : test::readAll(base);

        // The recruiter looks a company up on the companies screen.
        const int avant = b.journal().apparitions(QStringLiteral("FormMsgBox"));
        const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu0"));
        ASSERT_TRUE(icone) << b.erreur().toStdString();
        b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
        const auto recherche = b.widget(QStringLiteral("Principale"), QStringLiteral("Recherche"), 15000, {},
                                        QStringLiteral("PanneauSocietes"));
        ASSERT_TRUE(recherche) << b.erreur().toStdString();
        b.calme();
        b.remplir(*recherche, QStringLiteral("SAUVEGARDE"));
        b.touches(QStringLiteral("Return"));
        const QString dit = b.repondre(QStringLiteral("OK"), 20000, true,
                                       supprime ? QStringLiteral("base_supprimee") : QStringLiteral("base_remplacee"));
        EXPECT_TRUE(dit.startsWith(QStringLiteral("Le fichier de base de données ") + QDir::toNativeSeparators(base)
                                   + (supprime ? QStringLiteral(" a été supprimé") : QStringLiteral(" a été remplacé"))))
            << dit.toStdString() << "\n" << b.sortie().right(2000).toStdString();

        // Read, the message lets the program end by itself, and nothing else was shown.
        EXPECT_TRUE(b.attendreFin(15000)) << "the program is still running";
        EXPECT_EQ(b.codeSortie(), 0) << b.sortie().right(2000).toStdString();
        EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")) - avant, 1);

        // The file bearing the name is untouched.
        if (supprime) {
            EXPECT_FALSE(QFile::exists(base)) << "no empty base made in its place";
        } else {
            EXPECT_EQ(test::readAll(base), octets);
            EXPECT_EQ(compter(base, QStringLiteral("select count(*) from Societes where RaisonSociale = 'SAUVEGARDE'")), 1);
            EXPECT_EQ(compter(base, QStringLiteral("select count(*) from Utilisateurs")), utilisateurs);
        }
    }
}

// The same under the candidate screen: the recruiter has the list of candidates open when the
// base is put back, and clicks a candidate. One box names the cause (no English word, no error
// number before it), the program ends by itself once it is read, and the file bearing the name
// is untouched.
TEST_F(BaseRemplacee, ACandidateClickedOnAReplacedBaseIsToldOnceAndTheProgramEndsByItself)
{
    test::PosteDistant b(QStringLiteral("poste-a"));
    ASSERT_TRUE(b.demarrer(QString())) << b.erreur().toStdString();
    b.fermerAccueil();
    const QString base = QDir(b.donnees()).filePath(QStringLiteral("Lumacontact.dat"));
    ASSERT_TRUE(QFile::exists(base));
    // A candidate in the base the program works on: its company, its contact and its CV.
    ASSERT_TRUE(ecrire(base, QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (900, 'PARTICULIER Jean DURAND', 'CANDIDATS')")));
    ASSERT_TRUE(ecrire(base, QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom, Email) values (900, 900, 'DURAND', 'Jean', 'jean@exemple.fr')")));
    ASSERT_TRUE(ecrire(base, QStringLiteral("insert into CV (Num, Nom, Prenom, StatutCV, Fonction, NumSoc, NumContact, ContenuCV) "
                                            "values (900, 'DURAND', 'Jean', 'A traiter', 'Comptable', 900, 900, "
                                            "'Comptable|Sage|Vernet|Master CCA|Anglais courant|Obj|Div||Texte du CV')")));

    const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu5"));
    ASSERT_TRUE(icone) << b.erreur().toStdString();
    b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
    // The list was read at the start, before the candidate came: the recruiter refreshes it.
    const auto actualiser = b.widget(QStringLiteral("Principale"), QStringLiteral("Image9"), 15000);
    ASSERT_TRUE(actualiser) << b.erreur().toStdString();
    b.calme();
    b.cliquer(*actualiser);
    std::optional<test::WidgetVu::Ligne> ligne;
    ASSERT_TRUE(b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& p) {
        const auto arbre = p.enfant(QStringLiteral("ListeCV"));
        return arbre && (ligne = arbre->ligne(QStringLiteral("DURAND"))).has_value();
    }, 20000)) << "the candidate is not listed";
    b.calme();

    ASSERT_NO_FATAL_FAILURE(remettreSauvegarde(base));
    const QByteArray octets = test::readAll(base);
    const int avant = b.journal().apparitions(QStringLiteral("FormMsgBox"));
    b.cliquerEn(ligne->rect.center());
    const QString dit = b.repondre(QStringLiteral("OK"), 20000, true, QStringLiteral("base_remplacee_candidat"));
    EXPECT_TRUE(dit.startsWith(QStringLiteral("Le fichier de base de données ") + QDir::toNativeSeparators(base)
                               + QStringLiteral(" a été remplacé")))
        << dit.toStdString() << "\n" << b.sortie().right(2000).toStdString();

    EXPECT_TRUE(b.attendreFin(15000)) << "the program is still running";
    EXPECT_EQ(b.codeSortie(), 0) << b.sortie().right(2000).toStdString();
    EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")) - avant, 1) << b.sortie().right(2000).toStdString();
    EXPECT_EQ(test::readAll(base), octets);
    EXPECT_EQ(compter(base, QStringLiteral("select count(*) from Societes where RaisonSociale = 'SAUVEGARDE'")), 1);
}

}
