// The candidate edit window's record and the window itself, offscreen.
#include "IntakeTestSupport.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QApplication>

#include "candidates/EditionCV.h"
#include "candidates/ImportFichiers.h"
#include "candidates/ui/FormModifCV.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {

void attendre(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    } while (t.elapsed() < ms);
}

class EditionTest : public IntakeTest {
protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
    }
    qint64 creerCandidat()
    {
        const QString t = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                  QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes"));
        assistImport().ModifNomFic(ecrire(QStringLiteral("morvan.txt"), t));
        EXPECT_EQ(assistImport().AnalyseCV(t, false), statut::Cree);
        return compter(QStringLiteral("select Num from CV"));
    }
};

}

TEST_F(EditionTest, LoadEditSaveAnExistingCandidate)
{
    const qint64 num = creerCandidat();
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    EXPECT_EQ(e.champ(QStringLiteral("Nom")), QStringLiteral("MORVAN"));
    EXPECT_EQ(e.champ(QStringLiteral("Email")), QStringLiteral("anne.morvan@orange.fr"));
    EXPECT_FALSE(e.section(8).isEmpty());

    e.setSection(1, QStringLiteral("Sage | Excel"));
    EXPECT_EQ(e.section(1), QStringLiteral("Sage / Excel"));
    e.marquerModifie();
    e.setSection(8, e.section(8) + QStringLiteral(" plus"));
    EXPECT_FALSE(e.reanalyser()) << "a record edited by hand is not re-analysed";

    e.setChamp(QStringLiteral("Ville"), QStringLiteral("Saint-Malo"));
    const ResultatEnregistrement r = e.enregistrer(db);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)")),
              QStringLiteral("Saint-Malo"));
    const QString contenu = texte(QStringLiteral("select ContenuCV from CV"));
    EXPECT_EQ(contenu.count(u'|'), 9);
    EXPECT_TRUE(contenu.contains(QStringLiteral("Sage / Excel|")));
    EXPECT_TRUE(contenu.contains(kContenuModifie));

    // A failed update is reported and changes nothing.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Contacts"), {}, StatementForm::Native));
    e.setChamp(QStringLiteral("Ville"), QStringLiteral("Brest"));
    const ResultatEnregistrement echec = e.enregistrer(db);
    EXPECT_FALSE(echec.ok);
    EXPECT_TRUE(echec.message.startsWith(QStringLiteral("Problème de mise à jour du CV")));
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes")), QStringLiteral("Saint-Malo"));
}

TEST_F(EditionTest, ManualEntryCreatesOnceAndRefusesItsDuplicate)
{
    state().Commande = QStringLiteral("Import");
    EditionCV e;
    e.setChamp(QStringLiteral("Nom"), QStringLiteral("DUVAL"));
    e.setChamp(QStringLiteral("Prenom"), QStringLiteral("Claire"));
    e.setChamp(QStringLiteral("CP"), QStringLiteral("69003"));
    e.setSection(0, QStringLiteral("Comptable"));
    const ResultatEnregistrement r = e.enregistrer(db);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(texte(QStringLiteral("select StatutCV from CV")), QStringLiteral("Saisie manuelle"));
    EXPECT_EQ(texte(QStringLiteral("select RaisonSociale from Societes")), QStringLiteral("PARTICULIER CLAIRE DUVAL"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail = 'Création du CV par saisie manuelle'")), 1);
    EXPECT_TRUE(QFileInfo::exists(cheminIntegrationOrv5()));

    EditionCV deux;
    deux.setChamp(QStringLiteral("Nom"), QStringLiteral("DUVAL"));
    deux.setChamp(QStringLiteral("Prenom"), QStringLiteral("Claire"));
    deux.setChamp(QStringLiteral("CP"), QStringLiteral("69003"));
    const ResultatEnregistrement d = deux.enregistrer(db);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.message, QStringLiteral("Ce candidat existe déjà dans la base"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
}

TEST_F(EditionTest, WindowReanalysesPastedTextAfterThePauseAndSaves)
{
    FormModifCV w;
    w.show();
    const QString t = texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"), QStringLiteral("paul.lebrun@free.fr"),
                              QStringLiteral("44000 Nantes"));
    w.Contenu(8)->setPlainText(t);
    attendre(400);
    EXPECT_TRUE(w.champ(QStringLiteral("Nom"))->text().isEmpty()) << "not before the pause";
    attendre(1300);
    EXPECT_EQ(w.champ(QStringLiteral("Nom"))->text(), QStringLiteral("LEBRUN"));
    EXPECT_EQ(w.champ(QStringLiteral("Email"))->text(), QStringLiteral("paul.lebrun@free.fr"));
    int remplies = 0;
    for (int i = 0; i < 8; ++i)
        remplies += w.Contenu(i)->toPlainText().isEmpty() ? 0 : 1;
    EXPECT_GE(remplies, 2) << "the sections are laid out from the text";

    ASSERT_TRUE(w.Valider_Click());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where Nom = 'LEBRUN'")), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EditionTest, ReReadingTheStoredFileCyclesThroughTheExtractionModes)
{
    const qint64 num = creerCandidat();
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    EXPECT_TRUE(e.boutonAnalAltVisible) << "a .txt name is found by the folder search";
    state().setSetting(QStringLiteral("ModePDF"), QStringLiteral("2"));
    e.AnalMode = -1;
    e.setSection(8, QString());
    QString message;
    const int attendus[] = {0, 1, 2, 0};
    const char* libelles[] = {"Ré-analyser CV (brut(2))", "Ré-analyser CV (brut)", "Ré-analyser CV (smart)",
                              "Ré-analyser CV (brut(2))"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(e.AnalAlt_Click(message)) << message.toStdString();
        EXPECT_EQ(e.AnalMode, attendus[i]);
        EXPECT_EQ(e.libelleAnalAlt, QString::fromUtf8(libelles[i]));
        EXPECT_EQ(state().fieldInt(QStringLiteral("FormModifCV.AnalMode")), attendus[i]);
    }
    EXPECT_TRUE(e.section(8).contains(QStringLiteral("MORVAN")));

    e.setChamp(QStringLiteral("NomFichier"), QStringLiteral("absent.pdf"));
    EXPECT_FALSE(e.AnalAlt_Click(message));
    EXPECT_EQ(message, QStringLiteral("Pas de CV original disponible"));
}
