// Word 97 files whose structures do not hold together: every walk through their tables is
// bounded, and such a file is refused with its reason in French, never read as binary debris.
#include "DocTestSupport.h"
#include "DocumentWord97.h"
#include "TestEnv.h"

#include "documents/LectureDoc.h"
#include "documents/LectureFic.h"
#include "documents/Word97.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

namespace {

// Paragraphs end in a lone carriage return. lireWord97 gives them back unchanged, so the text can
// be compared whole, while lectureFic turns each into CR LF, which is why the file check below
// expects "\r\n".
const QString kTexte = QStringLiteral("Marie DURAND\rChargée de recrutement\r12 rue des Lilas, 69003 Lyon\r"
                                      "Dix ans de recrutement dans l'industrie et les services, entretiens et sélection.\r");

}

TEST_F(DocTest, AWholeWord97FileIsRead)
{
    const QByteArray bytes = documentWord97(kTexte);
    const TexteWord97 lu = lireWord97(bytes);
    EXPECT_EQ(lu.etat, EtatWord97::Lu);
    EXPECT_EQ(lu.texte, kTexte);
    const QString chemin = freshFolder() + QStringLiteral("/cv.doc");
    ASSERT_TRUE(writeBytes(chemin, bytes));
    // The recorder must exist before the reading so that a box shown by lectureFic is counted; a
    // sound file must show none.
    MessageRecorder boxes;
    EXPECT_TRUE(lectureFic(chemin).startsWith(QStringLiteral("Marie DURAND\r\nChargée de recrutement\r\n")));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(DocTest, ADamagedOrProtectedWord97FileIsRefusedWithItsReason)
{
    const QString folder = freshFolder();
    for (const auto& [nom, avarie] : avariesWord97()) {
        SCOPED_TRACE(nom);
        const QByteArray bytes = documentWord97(kTexte, avarie);
        // The password case alone expects Chiffre; every other entry of avariesWord97() expects
        // Endommage, so a new kind of damage falls under that state unless this choice is
        // extended.
        const EtatWord97 attendu = avarie == AvarieWord97::MotDePasse ? EtatWord97::Chiffre : EtatWord97::Endommage;
        EXPECT_EQ(lireWord97(bytes).etat, attendu);
        // A refused file is still recognised as a Word document.
        EXPECT_TRUE(estDocumentWord(bytes));

        const QString chemin = folder + u'/' + QLatin1String(nom) + QStringLiteral(".doc");
        ASSERT_TRUE(writeBytes(chemin, bytes));
        MessageRecorder boxes;
        EXPECT_EQ(LectureDoc(chemin), QString());
        EXPECT_EQ(lectureFic(chemin), QString());
        // Two readings, LectureDoc then lectureFic, give one box each. The assertion stops the
        // test here because front() below needs a non-empty list.
        ASSERT_EQ(boxes.shown.size(), 2);
        const QString message = boxes.shown.front().texte;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'est pas lu : ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(avarie == AvarieWord97::MotDePasse ? QStringLiteral("protégé par un mot de passe")
                                                                         : QStringLiteral("endommagé")))
            << message.toStdString();
    }
}
