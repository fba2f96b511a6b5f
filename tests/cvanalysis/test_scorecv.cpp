// Whether a text reads as a CV or a cover letter, and its language.
#include "CvTestSupport.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include "cvanalysis/ScoreCV.h"

using namespace orv;

namespace {

class ScoreCV : public test::CvTest {};

QString touch(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

}

TEST_F(ScoreCV, CvVocabularyAndThreshold)
{
    EXPECT_FALSE(EstCV(QStringLiteral("CV CV CV "))) << "nine characters";
    // "CV" once (+1), no training word (+1), no "@" (-1): 1.
    EXPECT_FALSE(EstCV(QStringLiteral("CVCVCVCVCVCVCVCVCVCV")));
    // COMPETENCES, EXPERIENCE(+1 vocab, +1 XPERIENCE, +1 second row), FORMATION, "@".
    EXPECT_TRUE(EstCV(QStringLiteral("Compétences\r\nExpérience\r\nFormation a@b.fr")));
    // An invoice: TTC and TOTAL HT weigh against.
    EXPECT_FALSE(EstCV(QStringLiteral("Expérience Formation Facture total HT 100 TTC a@b.fr")));
}

TEST_F(ScoreCV, LinkedInAddressWeighsTrainingAndExperience)
{
    // Without the address: EXPERIENCE (vocab 1 + 1 + 1), no training word (+1), "@": 4.
    const QString base = QStringLiteral("Expérience chez nous, mail a@b.fr ");
    EXPECT_TRUE(EstCV(base));
    // With the address and no training word the +1 for its absence is lost, +1 more for
    // the second experience row: still a CV.
    EXPECT_TRUE(EstCV(base + QStringLiteral("www.linkedin.com/in/x")));
    // "ORMATION" scores 2 only with the address.
    const QString t = QStringLiteral("Information  zz a@b.fr");
    EXPECT_FALSE(EstCV(t));
    EXPECT_FALSE(EstCV(t + QStringLiteral(" www linkedin com")));
}

TEST_F(ScoreCV, PhrasesInBothHalvesCost)
{
    // 4 points: CV, EXPERIENCE x3 (vocab + two rows), "@" present, ORMATION absent +1 = 5.
    const QString cv = QStringLiteral("CV EXPERIENCE a@b.fr ");
    const QString pad(40, u'x');
    // "NOUS " and "VOUS" only in the first half: nothing lost.
    EXPECT_TRUE(EstCV(QStringLiteral("NOUS VOUS ") + cv + pad));
    // Both in both halves: -2, score 3.
    EXPECT_FALSE(EstCV(QStringLiteral("NOUS VOUS ") + cv + pad + QStringLiteral(" NOUS VOUS")));
}

TEST_F(ScoreCV, FileNameCountsOnlyForAnExistingFile)
{
    const QString folder = test::freshFolder(QStringLiteral("cvfiles"));
    // Score 2 without the file: CV (+1), no training word (+1), EMPLOI (+1), no "@" (-1).
    const QString t = QStringLiteral("CV emploi zzzzzzzzzz");
    EXPECT_FALSE(EstCV(t, QString()));
    EXPECT_FALSE(EstCV(t, QDir(folder).filePath(QStringLiteral("CV.doc"))));
    EXPECT_TRUE(EstCV(t, touch(folder, QStringLiteral("CV.doc"))));
    EXPECT_TRUE(EstCV(t, touch(folder, QStringLiteral("MonCV.doc")))) << "the dot becomes a blank";
    EXPECT_FALSE(EstCV(t, touch(folder, QStringLiteral("CVtheque.doc"))));
    EXPECT_TRUE(EstCV(t, touch(folder, QStringLiteral("Mon CV 2024.doc"))));
}

TEST_F(ScoreCV, CoverLetter)
{
    EXPECT_FALSE(EstLettreMotivation(QStringLiteral("x agréer, Messieurs")));
    // AGREER with blanks: 2; MESSIEURS: 2.
    EXPECT_TRUE(EstLettreMotivation(QStringLiteral("x agréer Messieurs y")));
    QString longue = QStringLiteral("Chère Madame, Monsieur, veuillez agréer ");
    EXPECT_TRUE(EstLettreMotivation(longue));
    longue += QString(6001 - longue.size(), u'a');
    EXPECT_EQ(longue.size(), 6001);
    EXPECT_FALSE(EstLettreMotivation(longue));
    // The folder's name counts: "Lettres" holds LETTRE.
    const QString t = QStringLiteral(" Madame x Monsieur ");
    EXPECT_FALSE(EstLettreMotivation(t, QStringLiteral("/docs/a.doc")));
    EXPECT_TRUE(EstLettreMotivation(t, QStringLiteral("/docs/Lettres/a.doc")));
    // Prices weigh against.
    EXPECT_FALSE(EstLettreMotivation(QStringLiteral("x agréer Messieurs 10 EUR TTC")));
}

TEST_F(ScoreCV, Language)
{
    auto text = [](int fr, int en, int other) {
        QStringList w;
        for (int i = 0; i < fr; ++i)
            w << QStringLiteral("de");
        for (int i = 0; i < en; ++i)
            w << QStringLiteral("the");
        for (int i = 0; i < other; ++i)
            w << QStringLiteral("mot");
        w << QStringLiteral("fin");
        return w.join(u' ');
    };
    EXPECT_EQ(LangueTexte(QString(99, u'a')), QString());
    EXPECT_EQ(LangueTexte(text(10, 0, 90)), QStringLiteral("FR"));
    EXPECT_EQ(LangueTexte(text(0, 10, 90)), QStringLiteral("EN"));
    EXPECT_EQ(LangueTexte(text(4, 4, 92)), QStringLiteral("EN")) << "both pass: English";
    EXPECT_EQ(LangueTexte(text(3, 0, 97)), QString()) << "3% is not above 3%";
    // No blank: nothing to count, no division by zero.
    EXPECT_EQ(LangueTexte(QString(150, u'a')), QString());
    // The last word of the first 2000 characters is never counted.
    QString t = QString(1996, u'x') + QStringLiteral(" de");
    EXPECT_EQ(LangueTexte(t), QString());
    // A word touching a line break is no stop word.
    EXPECT_EQ(LangueTexte(text(0, 0, 90) + QStringLiteral(" de\r\nde\r\nde\r\nde\r\n x")),
              QString());
}

// A one-page CV in the plain words of its trade: its section headings tell what it is, each
// once, and a text without headings or a letter gains nothing.
TEST_F(ScoreCV, OrdinarySectionHeadingsMakeACv)
{
    const QString cv = QStringLiteral(
        "Claire DUBOIS · 4 rue Pascal · 63000 Clermont-Ferrand · 07 12 98 76 54 · claire.dubois@exemple.fr\r\n"
        "Assistante administrative\r\nParcours\r\n"
        "2016 – 2024 Assistante administrative, Mairie de Chamalières\r\n"
        "Accueil du public, courrier, agendas des élus.\r\nFormation\r\n"
        "2010 BTS Assistant de manager, Institut Fénelon\r\nInformatique\r\nWord, Excel, Outlook\r\n");
    EXPECT_TRUE(EstCV(cv));
    // The same words inside sentences are no headings.
    QString phrases = cv;
    phrases.replace(QStringLiteral("\r\nParcours\r\n"), QStringLiteral("\r\nMon parcours est varié.\r\n"));
    phrases.replace(QStringLiteral("\r\nFormation\r\n"), QStringLiteral("\r\nJe suis en formation.\r\n"));
    phrases.replace(QStringLiteral("\r\nInformatique\r\n"), QStringLiteral("\r\nJ'aime l'informatique.\r\n"));
    EXPECT_FALSE(EstCV(phrases));
    // A heading written twice counts once.
    EXPECT_FALSE(EstCV(QStringLiteral("Formation\r\nFormation\r\nFormation\r\nrien d'autre ici")));
}

// A document whose fonts map their glyphs to no characters (a PDF made again through
// PostScript) gives single letters, signs or pictographs where its words were: no readable
// word, whatever its digits read as. Every CV of the corpora, in any language and any layout,
// holds readable words.
TEST_F(ScoreCV, TextsWithoutReadableWords)
{
    const char* illisibles[] = {
        "GS 3\r\nQ R R S S\r\n12 03 1985\r\nT U V W\r\n06 12 34 56 78\r\nZ Y X\r\nQ R R S S\r\n",
        "\u25CF \u2701\u2702\u2704 \u260E \u2706\u271D\u271E\u271F\u2720\u2721\u261B\r\n\u25B2\u2720\u261E\u270C\u270D\u2721\u2720\r\n"
        "\u2737\u2719\u271A\u271A\u271A \u2706\u2712\u271B\u270E\u2718\u271C\u2704\u2718\r\n",
        "\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD\r\n\uFFFD\uFFFD 12/03/1985\r\n",
        "!\"# $%&'( )*+,\r\n-./ 0123 456\r\n789:; <=>? @AB CD\r\n",
        "",
        "CV CV CV\r\nDRH RH SG\r\n",
        "Q R S T U V W X Z B C D F G H J K L M N P Q R S T V W X Z B C D F G H ABE J K L M N P Q R S\r\n",
    };
    for (const char* t : illisibles)
        EXPECT_TRUE(SansMotLisible(u8(t))) << t;
    const char* lisibles[] = {
        "Marie DURAND\r\nComptable\r\n12 rue des Lilas\r\n44000 Nantes\r\n06 12 34 56 78\r\nExpérience\r\n",
        "Иван Петров\r\nИнженер-программист\r\nМосква\r\nОпыт работы\r\nОбразование\r\n",
        "王小明\r\n软件工程师\r\n北京市\r\n工作经验\r\n教育背景\r\n",
        "Bonjour",
    };
    for (const char* t : lisibles)
        EXPECT_FALSE(SansMotLisible(u8(t))) << t;
    int lus = 0;
    for (const char* corpus : {"monde/cv", "monde/documents", "cv"}) {
        const QDir dossier(test::dataFile(QString::fromLatin1(corpus)));
        for (const QString& nom : dossier.entryList({QStringLiteral("*.ref"), QStringLiteral("*.txt")}, QDir::Files)) {
            QFile f(dossier.filePath(nom));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString texte = QString::fromUtf8(f.readAll());
            if (texte.trimmed().size() < 100)
                continue;
            EXPECT_FALSE(SansMotLisible(texte)) << corpus << '/' << nom.toStdString();
            ++lus;
        }
    }
    EXPECT_GT(lus, 500);
}
