#include "CvTestSupport.h"
#include "IntituleAttendu.h"
#include "TestEnv.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/SectionsCV.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

using namespace orv;

namespace {

// The field names of the .expected files, in the order of the record.
const char* const kChamps[NombreChampsCV] = {
    "Nom", "Prenom", "Adresse1", "Adresse2", "CP", "Ville", "CPays", "Nationalite", "Telephone",
    "Mobile", "Email", "Titre", "Sexe", "Situation", "NbEnfants", "DateNaissance",
    "LieuNaissance", "DateModification",
};

QString lireTexte(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// "Champ=valeur" lines; "#" starts a comment line.
QMap<QString, QString> lireAttendu(const QString& chemin)
{
    QMap<QString, QString> m;
    for (const QString& ligne : lireTexte(chemin).split(QLatin1Char('\n'))) {
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal > 0)
            m.insert(ligne.left(egal), ligne.mid(egal + 1));
    }
    return m;
}

using CorpusTest = test::CvTest;

// Realistic CVs (one and two columns, with and without labels, foreign addresses): every
// field of the identity record must come out right, and the job title the CV states
// ("Intitule" of the .expected file, beside the record's fields) be the one found.
TEST_F(CorpusTest, EveryFieldOfEveryCv)
{
    const QDir dossier(test::dataFile(QStringLiteral("cv")));
    const QStringList cvs = dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    EXPECT_GE(cvs.size(), 30);
    for (const QString& nom : cvs) {
        SCOPED_TRACE(nom.toStdString());
        QString texte = lireTexte(dossier.filePath(nom));
        // The fixtures are kept with plain line feeds; the readers give CR LF.
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const QString base = nom.chopped(4);
        const QMap<QString, QString> attendu = lireAttendu(dossier.filePath(base + QStringLiteral(".expected")));
        ASSERT_EQ(attendu.size() - (attendu.contains(QStringLiteral("NomFichier")) ? 1 : 0)
                      - (attendu.contains(QStringLiteral("Intitule")) ? 1 : 0),
                  NombreChampsCV);

        state().reset();
        // A CV the import assistant shows under a file name gets that name as its hint.
        const std::optional<QString> fichier = attendu.contains(QStringLiteral("NomFichier"))
                                                   ? std::optional<QString>(attendu.value(QStringLiteral("NomFichier")))
                                                   : std::nullopt;
        const QStringList champs = ExtraireIdentiteCV(texte, {}, fichier).split(QLatin1Char('|'));
        ASSERT_EQ(champs.size(), NombreChampsCV);
        for (int k = 0; k < NombreChampsCV; ++k) {
            const QString cle = QString::fromLatin1(kChamps[k]);
            EXPECT_EQ(champs[k], attendu.value(cle)) << base.toStdString() << " " << kChamps[k];
        }
        const QString titre = DecouperSections(texte).section(u'|', 0, 0);
        EXPECT_TRUE(test::intituleJuste(titre, attendu.value(QStringLiteral("Intitule"))))
            << base.toStdString() << " Intitule: " << titre.toStdString();
    }
}

}
