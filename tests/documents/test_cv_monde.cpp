// CVs no office suite made (LaTeX CV classes through pdflatex, xelatex and lualatex; pandoc,
// groff, the browser engine's print, remade by make.py; PDF libraries of JavaScript and Python,
// HTML-to-PDF engines, another word processor, DOCX and ODT writers, enscript, microtype's
// letter spacing and texlive's CV classes, remade by producteurs.py; the office suite's CVs with
// framed side columns and a style set of their own, remade by bureautique.py; those PDFs
// encrypted, linearized, packed in object streams, re-rendered by ghostscript and scanned and
// OCRed, remade by reecritures.py), each read through the program's own document reader: the
// identity and the job title, field by field, against what the CV states (tests/data/monde/cv).
#include "DocTestSupport.h"
#include "IntituleAttendu.h"
#include "TestEnv.h"

#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/SectionsCV.h"
#include "documents/LectureFic.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <cstdio>
#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

// "d/m/y" with or without leading zeros: the record writes a birth date either way.
QDate dateJour(const QString& t)
{
    const QStringList p = t.split(u'/');
    if (p.size() != 3)
        return {};
    return QDate(p[2].toInt(), p[1].toInt(), p[0].toInt());
}

bool memeForme(const QString& a, const QString& b) { return NormaliserMajuscules(a) == NormaliserMajuscules(b); }
bool memeTexte(const QString& a, const QString& b) { return a == b; }
bool memeDate(const QString& a, const QString& b) { return dateJour(a).isValid() && dateJour(a) == dateJour(b); }
bool memeIntitule(const QString& a, const QString& b) { return test::intituleJuste(a, b); }

// A field of the .expected files, where the record has it, and how it is compared: names,
// phones, postcode and e-mail exactly; a town in the search form, as the record writes it
// from the normalised text; a birth date as a date; the job title as intituleJuste says.
struct Champ {
    const char* nom;
    int indice;  // in the record; -1 for the job title of the section split
    std::function<bool(const QString&, const QString&)> egal;
};

const Champ kChamps[] = {
    {"Nom", int(ChampCV::Nom), memeTexte},
    {"Prenom", int(ChampCV::Prenom), memeTexte},
    {"Email", int(ChampCV::Email), memeTexte},
    {"Mobile", int(ChampCV::Mobile), memeTexte},
    {"Telephone", int(ChampCV::Telephone), memeTexte},
    {"CP", int(ChampCV::CP), memeTexte},
    {"Ville", int(ChampCV::Ville), memeForme},
    {"DateNaissance", int(ChampCV::DateNaissance), memeDate},
    {"Situation", int(ChampCV::Situation), memeTexte},
    {"NbEnfants", int(ChampCV::NbEnfants), memeTexte},
    {"Intitule", -1, memeIntitule},
};

// "Champ=valeur" lines; "#" starts a comment.
QMap<QString, QString> lireAttendu(const QString& chemin)
{
    QMap<QString, QString> m;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QString& ligne : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal > 0)
            m.insert(ligne.left(egal), ligne.mid(egal + 1));
    }
    return m;
}

class CvMonde : public DocTest {
protected:
    void SetUp() override { platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR)); }
    void TearDown() override { platform::setProgramFolder(QString()); }

private:
    FixedClock clock_{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

// The producer of a CV, from its Producteur line or, for the CVs of make.py, from the tool its
// first comment names ("# m01.pdf, pdflatex (moderncv:classic)"); and its half: the one rules
// are written against ("regles", every CV of make.py) or the held-out one ("reservee").
QString producteur(const QString& chemin, const QMap<QString, QString>& attendu)
{
    if (attendu.contains(QStringLiteral("Producteur")))
        return attendu.value(QStringLiteral("Producteur"));
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString premiere = QString::fromUtf8(f.readLine()).trimmed();
    const qsizetype virgule = premiere.indexOf(u',');
    return premiere.mid(virgule + 1).section(u' ', 1, 1);
}

}

// Every field right for at least 95 % of the CVs that state it, for each producer and each of
// its two halves, in each of the two layouts the user may choose for PDF text (the content
// order and the reading order): a PDF is read in both, another document once, counted in
// both. The rates are printed by producer and half; the misses of the held-out half are not,
// so that no rule is written by looking at them.
TEST_F(CvMonde, EveryIdentityFieldAndTheJobTitleOfCvsOtherToolsMade)
{
    // ORV_MONDE_CV=<folder> reads the CVs of another folder instead: producteurs.py
    // --regles-dans writes the first half's people there in every layout, to try a rule on.
    const QString autre = qEnvironmentVariable("ORV_MONDE_CV");
    const QDir dossier(autre.isEmpty() ? dataFile(QStringLiteral("monde/cv")) : autre);
    const QStringList attendus = dossier.entryList({QStringLiteral("*.expected")}, QDir::Files, QDir::Name);
    ASSERT_GE(attendus.size(), autre.isEmpty() ? 160 : 1);

    constexpr int n = int(std::size(kChamps));
    constexpr int kModes = 2;
    struct Compte {
        int justes[kModes][n] = {};
        int total[kModes][n] = {};
    };
    // By "producer half", in name order.
    QMap<QString, Compte> comptes;
    QStringList manques[kModes];
    for (const QString& nomAttendu : attendus) {
        const QString base = nomAttendu.chopped(int(sizeof(".expected")) - 1);
        const QStringList documents = dossier.entryList({base + QStringLiteral(".*")}, QDir::Files);
        QString document;
        // Beside the CV: its truth and the reference reader's text.
        for (const QString& d : documents)
            if (!d.endsWith(QLatin1String(".expected")) && !d.endsWith(QLatin1String(".ref")))
                document = d;
        ASSERT_FALSE(document.isEmpty()) << base.toStdString();
        const QMap<QString, QString> attendu = lireAttendu(dossier.filePath(nomAttendu));
        const QString moitie = attendu.value(QStringLiteral("Moitie"), QStringLiteral("regles"));
        const bool reservee = moitie == u"reservee";
        Compte& compte = comptes[producteur(dossier.filePath(nomAttendu), attendu) + u' ' + moitie];
        const bool pdf = document.endsWith(QLatin1String(".pdf"));
        QString texte;
        for (int mode = 0; mode < kModes; ++mode) {
            if (pdf || mode == 0) {
                state().setField(fields::Principale::ModePDFCourant, mode);
                texte = lectureFic(dossier.filePath(document));
                EXPECT_FALSE(texte.isEmpty()) << document.toStdString() << " mode " << mode;
                // ORV_MONDE_TEXTES=<folder> keeps each text read there, to see what a miss comes from.
                if (const QString garder = qEnvironmentVariable("ORV_MONDE_TEXTES"); !garder.isEmpty() && !reservee) {
                    QDir().mkpath(garder);
                    QFile sortie(QStringLiteral("%1/%2.%3.txt").arg(garder, document).arg(mode));
                    if (sortie.open(QIODevice::WriteOnly))
                        sortie.write(texte.toUtf8());
                }
            }
            reinitialiserAnalyseCV();
            const QStringList fiche = ExtraireIdentiteCV(texte).split(u'|');
            ASSERT_EQ(fiche.size(), NombreChampsCV);
            const QString titre = DecouperSections(texte).section(u'|', 0, 0);
            // HorsRegle= names the fields the CV states but the record's own rules read
            // otherwise (an English count of children outside the head, a first name the
            // accent list rewrites): they are not counted.
            const QStringList horsRegle = attendu.value(QStringLiteral("HorsRegle")).split(u',', Qt::SkipEmptyParts);
            for (int k = 0; k < n; ++k) {
                const QString cle = QString::fromLatin1(kChamps[k].nom);
                if (!attendu.contains(cle) || horsRegle.contains(cle))
                    continue;
                ++compte.total[mode][k];
                const QString lu = kChamps[k].indice < 0 ? titre : fiche[kChamps[k].indice];
                if (kChamps[k].egal(lu, attendu.value(cle)))
                    ++compte.justes[mode][k];
                else if ((pdf || mode == 0) && !reservee)
                    manques[mode] << QStringLiteral("  %1 %2: \"%3\" instead of \"%4\"")
                                         .arg(document, cle, lu, attendu.value(cle));
            }
        }
    }
    state().setField(fields::Principale::ModePDFCourant, 0);
    for (int mode = 0; mode < kModes; ++mode) {
        std::printf("%s\n%-22s", mode == 0 ? "PDF in content order" : "PDF in reading order", "");
        for (const Champ& c : kChamps)
            std::printf("%9.9s", c.nom);
        std::printf("\n");
        for (auto it = comptes.cbegin(); it != comptes.cend(); ++it) {
            std::printf("%-22s", qPrintable(it.key()));
            for (int k = 0; k < n; ++k) {
                const int total = it->total[mode][k];
                if (total)
                    std::printf("%8.0f%%", 100.0 * it->justes[mode][k] / total);
                else
                    std::printf("%9s", "-");
            }
            std::printf("\n");
        }
        for (const QString& m : manques[mode])
            std::printf("%s\n", m.toUtf8().constData());
    }
    std::fflush(stdout);
    for (int mode = 0; mode < kModes; ++mode)
        for (auto it = comptes.cbegin(); it != comptes.cend(); ++it)
            for (int k = 0; k < n; ++k)
                EXPECT_GE(100 * it->justes[mode][k], 95 * it->total[mode][k])
                    << qPrintable(it.key()) << ' ' << kChamps[k].nom << " mode " << mode;
}
