// CVs written by LibreOffice in five formats with the contact headers of real CVs: the
// identity read from each file, field by field, against the record each one must give, and
// the job title the section split finds.
#include "DocTestSupport.h"
#include "IntituleAttendu.h"
#include "TestEnv.h"

#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/SectionsCV.h"
#include "documents/LectureFic.h"
#include "platform/Paths.h"
#include "shared/Clock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace orv;
using namespace orv::test;

namespace {

const char* const kFormatsEntete[] = {"pdf", "docx", "odt", "doc", "rtf"};

// The fields of the record checked, in the columns of attendu.tsv after the file name; the
// job title comes last.
const ChampCV kChampsEntete[] = {ChampCV::Nom, ChampCV::Prenom, ChampCV::CP, ChampCV::Ville,
                           ChampCV::Mobile, ChampCV::Telephone, ChampCV::Email};
constexpr int kNbChampsEntete = int(std::size(kChampsEntete)) + 1;

class CvEntetes : public DocTest {
protected:
    void SetUp() override { platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR)); }
    void TearDown() override { platform::setProgramFolder(QString()); }

private:
    FixedClock clock_{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

}

// Every field of the record and the job title right for at least 95 % of the CVs, in every
// format. The table of rates and the misses are printed, so that a regression shows where it
// is.
TEST_F(CvEntetes, EveryFieldRightInEveryFormat)
{
    const QString dossier = dataFile(QStringLiteral("documents/entetes"));
    QFile f(dossier + QStringLiteral("/attendu.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QStringList> attendus;
    for (const QString& ligne : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(1))
        attendus.append(ligne.split(u'\t'));
    ASSERT_GE(attendus.size(), 30);

    std::printf("%-6s", "");
    for (const char* nom : {"Nom", "Prenom", "CP", "Ville", "Mobile", "Tel", "Email", "Titre"})
        std::printf("%8s", nom);
    std::printf("\n");
    for (const char* format : kFormatsEntete) {
        int justes[kNbChampsEntete] = {};
        QStringList manques;
        for (const QStringList& attendu : attendus) {
            ASSERT_EQ(attendu.size(), kNbChampsEntete + 1) << attendu.join(u'|').toStdString();
            const QString fichier = attendu[0] + u'.' + QLatin1String(format);
            const QString texte = lectureFic(dossier + u'/' + fichier);
            EXPECT_FALSE(texte.isEmpty()) << fichier.toStdString();
            reinitialiserAnalyseCV();
            const QString fiche = ExtraireIdentiteCV(texte);
            const QString titre = DecouperSections(texte).section(u'|', 0, 0);
            for (int k = 0; k < kNbChampsEntete; ++k) {
                const bool intitule = k == kNbChampsEntete - 1;
                const QString lu = intitule ? titre : champCV(fiche, kChampsEntete[k]);
                if (intitule ? intituleJuste(lu, attendu[k + 1]) : lu == attendu[k + 1])
                    ++justes[k];
                else
                    manques << QStringLiteral("  %1 field %2: \"%3\" instead of \"%4\"")
                                   .arg(fichier)
                                   .arg(k + 1)
                                   .arg(lu, attendu[k + 1]);
            }
        }
        std::printf("%-6s", format);
        for (int k = 0; k < kNbChampsEntete; ++k)
            std::printf("%7.1f%%", 100.0 * justes[k] / attendus.size());
        std::printf("\n");
        for (const QString& m : manques)
            std::printf("%s\n", m.toUtf8().constData());
        for (int k = 0; k < kNbChampsEntete; ++k)
            EXPECT_GE(100 * justes[k], 95 * attendus.size()) << format << " field " << k + 1;
    }
}
