// A candidate updated on a synchronised workstation is written to its change journal, by
// the CV intake and by the edit window.
#include "IntakeTestSupport.h"
#include "WindowInput.h"

#include <QLineEdit>
#include <QTest>

#include "candidates/card/ui/FormModifCV.h"
#include "shared/MessageBox.h"
#include "shared/ui/BoutonOrv.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {

// Each test starts from a created candidate, changes it by one route, then compares the journal's
// whole content. A missing, extra or repeated line therefore fails the test.
class JournalCandidats : public IntakeTest {
protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        // Eighteen rights, all "1", joined by semicolons: no right is withheld from the user.
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
        QDir(chemin).mkpath(QStringLiteral("PJ"));
        state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    }
    // Writes the text to a file first, so the intake gets both the text and the file it came from;
    // the returned message is compared with the statut constants.
    QString analyser(const QString& nom, const QString& texte)
    {
        AssistImport& a = assistImport();
        return a.AnalyseCV(texte, ProvenanceCV::fichier(ecrire(nom, texte))).message;
    }
    QByteArray journal() const { return test::readAll(QDir(chemin).filePath(QStringLiteral("PJ/MajClient.txt"))); }
};

}

TEST_F(JournalCandidats, AnUpdateByIntakeIsJournalledAndACreationIsNot)
{
    const QString premier = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                    QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes"));
    ASSERT_EQ(analyser(QStringLiteral("morvan.txt"), premier), statut::Cree);
    EXPECT_EQ(journal(), QByteArray());
    const int num = compter(QStringLiteral("select Num from CV"));
    // There is no where clause: this relies on the intake above having created the only row of CV.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateModification = ?, DateIntegration = ?"),
                           {QDateTime(QDate(2025, 1, 10), QTime(0, 0)), QDateTime(QDate(2025, 1, 10), QTime(0, 0))}));

    state().setSetting(QStringLiteral("CVMAJOK"), QStringLiteral("1"));
    // Same name, e-mail and town with one more line, so the intake finds the same person with a
    // changed text.
    const QString second = premier + QStringLiteral("Permis B, disponible immédiatement\r\n");
    ASSERT_EQ(analyser(QStringLiteral("v2/morvan.txt"), second), statut::MisAJourCV);
    // One line in all, for the update: with number 1 it starts "CV;1;M;". The creation added none.
    EXPECT_EQ(journal(), QStringLiteral("CV;%1;M;15/03/2026 10:00:00;Alice Martin\r\n").arg(num).toLatin1());
}

TEST_F(JournalCandidats, ASaveInTheEditWindowIsJournalledOnlyOnceCommitted)
{
    const QString t = texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                              QStringLiteral("paul.lebrun@free.fr"), QStringLiteral("44000 Nantes"));
    ASSERT_EQ(analyser(QStringLiteral("lebrun.txt"), t), statut::Cree);
    const int num = compter(QStringLiteral("select Num from CV"));
    MessageRecorder box;

    FormModifCV w;
    w.show();
    ASSERT_TRUE(w.ouvrir(num));
    QLineEdit* ville = w.champ(QStringLiteral("Ville"));
    ASSERT_NE(ville, nullptr);
    // Typed keys are inserted into the existing text, so the old town must go first.
    ville->clear();
    input::keyClicks(ville, QStringLiteral("Saint-Nazaire"));
    input::mouseClick(w.boutonValider()->caption(), Qt::LeftButton);
    // The town is stored in Societes, reached through the NumSoc of the single candidate.
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)")),
              QStringLiteral("Saint-Nazaire"));
    EXPECT_EQ(journal(), QStringLiteral("CV;%1;M;15/03/2026 10:00:00;Alice Martin\r\n").arg(num).toLatin1());

    // A save that fails writes nothing to the journal.
    FormModifCV encore;
    encore.show();
    ASSERT_TRUE(encore.ouvrir(num));
    // Dropped only after the window has opened, so that loading succeeds and the save alone meets
    // the missing table.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Contacts"), {}, StatementForm::Native));
    encore.champ(QStringLiteral("Ville"))->setText(QStringLiteral("Brest"));
    // The e-mail goes to the contact row, whose table is gone: the save fails.
    encore.champ(QStringLiteral("Email"))->setText(QStringLiteral("anne@brest.bzh"));
    input::mouseClick(encore.boutonValider()->caption(), Qt::LeftButton);
    // Still the single line of the first save.
    EXPECT_EQ(journal(), QStringLiteral("CV;%1;M;15/03/2026 10:00:00;Alice Martin\r\n").arg(num).toLatin1());
}
