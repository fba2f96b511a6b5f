// CVs written by LibreOffice in five formats with their job title where real CVs put it:
// the title the section split finds in each file, and the identity beside it, against the
// record each one must give.
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/SectionsCV.h"
#include "documents/LectureFic.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/TextForms.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace orv;
using namespace orv::test;

namespace {

const char* const kFormatsIntitule[] = {"pdf", "docx", "odt", "doc", "rtf"};

// The identity fields checked, in the columns of attendu.tsv after the title.
const ChampCV kChampsIntitule[] = {ChampCV::Nom, ChampCV::Prenom, ChampCV::CP, ChampCV::Ville,
                                   ChampCV::Mobile, ChampCV::Email};
constexpr int kNbColonnes = 1 + int(std::size(kChampsIntitule));

class CvIntitules : public DocTest {
protected:
    void SetUp() override { platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR)); }
    void TearDown() override { platform::setProgramFolder(QString()); }

private:
    FixedClock clock_{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

}

// The title right for at least 95 % of the CVs in every format, and every identity field as
// well: finding the title must cost no name, town or address. The table of rates and the
// misses are printed, so that a regression shows where it is.
TEST_F(CvIntitules, TitleAndIdentityRightInEveryFormat)
{
    const QString dossier = dataFile(QStringLiteral("documents/intitules"));
    QFile f(dossier + QStringLiteral("/attendu.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QStringList> attendus;
    for (const QString& ligne : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(1))
        attendus.append(ligne.split(u'\t'));
    ASSERT_GE(attendus.size(), 30);

    std::printf("%-6s", "");
    for (const char* nom : {"Titre", "Nom", "Prenom", "CP", "Ville", "Mobile", "Email"})
        std::printf("%8s", nom);
    std::printf("\n");
    for (const char* format : kFormatsIntitule) {
        int justes[kNbColonnes] = {};
        QStringList manques;
        for (const QStringList& attendu : attendus) {
            ASSERT_EQ(attendu.size(), kNbColonnes + 1) << attendu.join(u'|').toStdString();
            const QString fichier = attendu[0] + u'.' + QLatin1String(format);
            const QString texte = lectureFic(dossier + u'/' + fichier);
            EXPECT_FALSE(texte.isEmpty()) << fichier.toStdString();
            reinitialiserAnalyseCV();
            const QString fiche = ExtraireIdentiteCV(texte);
            // The title is compared in the search form: the record keeps the letters of the
            // line in capitals, and an apostrophe or an accent is no miss.
            QStringList lus{DecouperSections(texte).section(u'|', 0, 0)};
            for (ChampCV champ : kChampsIntitule)
                lus << champCV(fiche, champ);
            for (int k = 0; k < kNbColonnes; ++k) {
                const bool juste = k == 0 ? NormaliserMajuscules(lus[k]) == NormaliserMajuscules(attendu[1])
                                          : lus[k] == attendu[k + 1];
                if (juste)
                    ++justes[k];
                else
                    manques << QStringLiteral("  %1 column %2: \"%3\" instead of \"%4\"")
                                   .arg(fichier)
                                   .arg(k + 1)
                                   .arg(lus[k], attendu[k + 1]);
            }
        }
        std::printf("%-6s", format);
        for (int k = 0; k < kNbColonnes; ++k)
            std::printf("%7.1f%%", 100.0 * justes[k] / attendus.size());
        std::printf("\n");
        for (const QString& m : manques)
            std::printf("%s\n", m.toUtf8().constData());
        for (int k = 0; k < kNbColonnes; ++k)
            EXPECT_GE(100 * justes[k], 95 * attendus.size()) << format << " column " << k + 1;
    }
}
