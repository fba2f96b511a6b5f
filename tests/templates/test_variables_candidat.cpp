// The candidate's template variables against the CV row's declaration: every column given a
// template place is offered by the editor's list and removed by the merge's list, by its own
// label and token, with nothing else there but the variables that are no column, kept below.
// Offering a new column to templates is its declaration alone; a list that leaves it out
// fails by the column's name.
#include "database/ColonnesCV.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/VariablesCandidat.h"
#include "templates/VariablesModeles.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The candidate's variables that no column of `CV` fills, in their order; the merge's form
// of the token, "" when the merge's list leaves it out.
struct HorsColonne {
    const char* libelle;
    const char* jeton;
    const char* jetonFusion;
};
const HorsColonne kHorsColonnes[] = {
    {"Numéro du candidat", "#numCV#", ""},
    {"Titre long du candidat", "#titrelongCV#", "#titrelongcv#"},
    {"Titre court du candidat", "#titrecourtCV#", "#titrecourtcv#"},
    {"Initiales du candidat", "#InitialesCV#", "#InitialesCV#"},
    {"1ere lettre nom candidat", "#1lnomCV#", "#1lnomCV#"},
    {"1ere lettre prénom candidat", "#1lprenomCV#", "#1lprenomCV#"},
    {"Fonction du CV en MAJ", "#FonctionCapsCV#", "#FonctionCapsCV#"},
    {"Adresse 1 du candidat", "#Adresse1CV#", "#Adresse1CV#"},
    {"Adresse 2 du candidat", "#Adresse2CV#", "#Adresse2CV#"},
    {"Ville du candidat", "#VilleCV#", "#VilleCV#"},
    {"Email du candidat", "#emailCV#", "#emailCV#"},
    {"Téléphone du candidat", "#telephoneCV#", "#telephoneCV#"},
    {"Mobile du candidat", "#mobileCV#", "#mobileCV#"},
    {"Département du candidat", "#DepartementCV#", "#DepartementCV#"},
    {"Age", "#Age#", "#Age#"},
    {"Photographie du candidat", "#Photographie#", "#Photographie#"},
    {"Formation", "#Etudes#", "#Etudes#"},
    {"Parcours professionnel", "#Experience#", "#Experience#"},
    {"Compétences", "#Competences#", "#Competences#"},
    {"Langues", "#Langues#", "#Langues#"},
    {"Divers", "#Divers#", "#Divers#"},
    {"Souhaits et objectifs", "#Objectifs#", "#Objectifs#"},
};

QList<const cv::ColonneCV*> colonnesAvecPlace()
{
    QList<const cv::ColonneCV*> r;
    for (const cv::ColonneCV& c : cv::colonnesCV())
        if (c.modele.rang > 0)
            r << &c;
    return r;
}

QString ligne(const QString& libelle, const QString& jeton) { return libelle + QStringLiteral("\t\t") + jeton; }

// The editor's candidate group: the lines after its header and empty line, to the next empty line.
QStringList groupeCandidat()
{
    const QStringList& m = listeMaitreVariables();
    const qsizetype debut = m.indexOf(QStringLiteral("\tCANDIDAT"));
    if (debut < 0 || debut + 1 >= m.size() || !m.at(debut + 1).isEmpty())
        return {};
    QStringList r;
    for (qsizetype i = debut + 2; i < m.size() && !m.at(i).isEmpty(); ++i)
        r << m.at(i);
    return r;
}

// The merge's candidate tokens: between the own company's group and the event's.
QStringList jetonsFusionCandidat()
{
    const QStringList& t = mergeTokens();
    const qsizetype debut = t.indexOf(QStringLiteral("#monsiteweb#"));
    const qsizetype fin = t.indexOf(QStringLiteral("#JourJ#"));
    return debut < 0 || fin < debut ? QStringList() : t.mid(debut + 1, fin - debut - 1);
}

}

TEST(VariablesCandidat, EveryColumnWithATemplatePlaceIsInTheEditorsAndTheMergesList)
{
    const QStringList groupe = groupeCandidat();
    const QStringList fusion = jetonsFusionCandidat();
    ASSERT_FALSE(groupe.isEmpty()) << "no candidate group in the editor's list";
    ASSERT_FALSE(fusion.isEmpty()) << "no candidate tokens in the merge's list";

    QSet<QString> voulues, voulusFusion;
    const QList<const cv::ColonneCV*> colonnes = colonnesAvecPlace();
    for (const cv::ColonneCV* c : colonnes) {
        const QString jeton = cv::jetonModele(*c);
        const QString l = ligne(QString::fromUtf8(c->modele.libelle), jeton);
        voulues << l;
        voulusFusion << jeton;
        EXPECT_TRUE(groupe.contains(l)) << "column " << c->nom << ": " << l.toStdString()
                                        << " missing from the editor's candidate group";
        EXPECT_TRUE(fusion.contains(jeton)) << "column " << c->nom << ": " << jeton.toStdString()
                                            << " missing from the merge's candidate tokens";
        // A token of the list is what a merge that found no value removes.
        EXPECT_EQ(FinishMerge(QStringLiteral("a") + jeton + QStringLiteral("b")), QStringLiteral("ab")) << c->nom;
    }
    for (const HorsColonne& v : kHorsColonnes) {
        const QString l = ligne(QString::fromUtf8(v.libelle), QString::fromUtf8(v.jeton));
        voulues << l;
        EXPECT_TRUE(groupe.contains(l)) << l.toStdString() << " missing from the editor's candidate group";
        const QString f = QString::fromUtf8(v.jetonFusion);
        if (f.isEmpty()) {
            EXPECT_FALSE(fusion.contains(QString::fromUtf8(v.jeton), Qt::CaseInsensitive)) << v.jeton;
            continue;
        }
        voulusFusion << f;
        EXPECT_TRUE(fusion.contains(f)) << f.toStdString() << " missing from the merge's candidate tokens";
    }

    // Nothing else, and nothing twice.
    for (const QString& l : groupe)
        EXPECT_TRUE(voulues.contains(l)) << l.toStdString() << ": in the editor's candidate group, no column nor listed";
    for (const QString& j : fusion)
        EXPECT_TRUE(voulusFusion.contains(j)) << j.toStdString() << ": in the merge's candidate tokens, no column nor listed";
    EXPECT_EQ(groupe.size(), voulues.size()) << "a line twice in the editor's candidate group";
    EXPECT_EQ(fusion.size(), voulusFusion.size()) << "a token twice in the merge's candidate tokens";
    EXPECT_EQ(qsizetype(voulues.size()), colonnes.size() + qsizetype(std::size(kHorsColonnes)))
        << "two variables with one label and token";

    // The columns come in the order of their places, and two never share one.
    QSet<int> places;
    for (const cv::ColonneCV* c : colonnes) {
        EXPECT_FALSE(places.contains(c->modele.rang))
            << "column " << c->nom << ": template place " << c->modele.rang << " taken twice";
        places.insert(c->modele.rang);
    }
    QList<const cv::ColonneCV*> parPlace = colonnes;
    std::stable_sort(parPlace.begin(), parPlace.end(),
                     [](const cv::ColonneCV* a, const cv::ColonneCV* b) { return a->modele.rang < b->modele.rang; });
    qsizetype avant = -1;
    for (const cv::ColonneCV* c : parPlace) {
        const qsizetype i = groupe.indexOf(ligne(QString::fromUtf8(c->modele.libelle), cv::jetonModele(*c)));
        EXPECT_GT(i, avant) << "column " << c->nom << " out of its place " << c->modele.rang;
        avant = std::max(avant, i);
    }
}
