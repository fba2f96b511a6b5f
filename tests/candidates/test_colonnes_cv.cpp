// The candidate columns' one table and the lists read from it: each list keeps the columns,
// order and names the card, the search, the grouping menu and the saves have always shown,
// and no two columns claim one place in a list; the windows that write (the edit window, the
// card's panel) have a box for each column they place and write back what is typed in it.
#include "DbTestSupport.h"
#include "EcranCandidatsTest.h"
#include "EssaisColonnesCV.h"
#include "TestEnv.h"
#include "WindowInput.h"

#include "candidates/card/ChampsCV.h"
#include "candidates/card/EditionCV.h"
#include "candidates/card/FicheCV.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/list/FiltresListeCV.h"
#include "database/ColonnesCV.h"
#include "database/Schema.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/card/ui/FormModifCV.h"
#include "candidates/ui/FormCV.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTest>

#include "QtPrint.h"

using namespace orv;

namespace {

QStringList nomsColonnes(std::initializer_list<const char*> noms)
{
    QStringList l;
    for (const char* n : noms)
        l << QString::fromUtf8(n);
    return l;
}

}

TEST(ColonnesCV, ListsKeepTheirColumnsAndOrder)
{
    struct Cas {
        const char* liste;
        QStringList obtenue;
        QStringList attendue;
    };
    QStringList schema;
    for (const ColumnSpec& c : findTableSpec(u"CV")->columns)
        schema << c.name;
    QStringList groupement, libellesGroupement;
    for (const filtres_cv::EntreeChampCat& e : filtres_cv::menuChampCat()) {
        groupement << e.colonne;
        libellesGroupement << e.libelle;
    }
    QStringList carte;
    for (const cv::ColonneLibellee& c : cv::colonnesSelon(&cv::ColonneCV::carte))
        carte << c.nom + u'=' + c.libelle;
    const QStringList toutes = nomsColonnes(
        {"Num",       "NumSoc",          "NumContact",       "Nom",         "Prenom",        "DateNaissance",
         "LieuNaissance", "CP",          "CPays",            "Nationalite", "Situation",     "NbEnfants",
         "Sexe",      "Fonction",        "NiveauBac",        "NbExp",       "Secteur1",      "Secteur2",
         "Pourcent1", "Pourcent2",       "DateIntegration",  "DateModification", "StatutCV", "OrigineCV",
         "Utilisateur", "Mobilite",      "Disponibilite",    "Pretentions", "SocieteActuelle", "StatutJuridique",
         "Free1",     "Free2",           "Free3",            "Free4",       "NomFichier",    "ContenuCV"});
    const Cas cas[] = {
        {"schéma", schema, toutes},
        {"fiche", fiche_cv::champsEnregistrement(), toutes},
        {"panneau", fiche_cv::champsPanneau(),
         nomsColonnes({"Free1", "Free2", "Free3", "Free4", "SocieteActuelle", "Mobilite", "Pretentions", "Disponibilite",
                "StatutJuridique", "Utilisateur", "DateIntegration"})},
        {"recherche", ChampsAvances(),
         nomsColonnes({"Num", "NumContact", "NumSoc", "DateNaissance", "LieuNaissance", "Nom", "Prenom", "CP", "CPays",
                "Nationalite", "Situation", "NbEnfants", "Fonction", "Sexe", "NiveauBac", "DateIntegration",
                "DateModification", "Secteur1", "Secteur2", "Pourcent1", "Pourcent2", "Mobilite", "Disponibilite",
                "Pretentions", "SocieteActuelle", "StatutJuridique", "NbExp", "StatutCV", "OrigineCV", "Utilisateur",
                "Free1", "Free2", "Free3", "Free4", "ContenuCV", "NomFichier"})},
        {"groupement", groupement,
         nomsColonnes({"Nationalite", "Situation", "NbEnfants", "Sexe", "NiveauBac", "Mobilite", "Disponibilite",
                "Pretentions", "StatutJuridique", "NbExp", "OrigineCV", "Utilisateur", "Free1", "Free2", "Free3",
                "SocieteActuelle", "Fonction"})},
        {"libellés du groupement", libellesGroupement,
         nomsColonnes({"Nationalité", "Situation", "Nombre d'enfants", "Sexe", "Niveau d'étude", "Mobilité", "Disponibilité",
                "Prétentions", "Statut juridique", "Nombre d'années d'expérience", "Origine du CV", "Utilisateur",
                "Free1", "Free2", "Free3", "Société actuelle", "Fonction"})},
        {"carte", carte,
         nomsColonnes({"SocieteActuelle=Société act.", "Mobilite=Mobilite", "Disponibilite=Disponibilite",
                "Pretentions=Pretentions", "Free1=Free1", "Free2=Free2", "Free3=Free3", "StatutJuridique=Juridique",
                "Utilisateur=Propriétaire", "DateIntegration=Dt Création", "Sexe=Sexe", "Situation=Situation",
                "Fonction=Fonction"})},
        // CP before CPays: a French postcode sets the country, which the row's then replaces.
        {"édition", cv::colonnesSelon(&cv::ColonneCV::edition),
         nomsColonnes({"NumSoc", "Nom", "Prenom", "DateNaissance", "LieuNaissance", "CP", "CPays", "Nationalite", "Situation",
                "NbEnfants", "Sexe", "Fonction", "NiveauBac", "NbExp", "OrigineCV", "DateIntegration",
                "DateModification", "NomFichier"})},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.obtenue, c.attendue) << c.liste;
}

// The name a save conflict gives a field, in the edit window and in the card's panel.
TEST(ColonnesCV, ConflictsNameTheirFields)
{
    const std::pair<const char*, const char*> edition[] = {
        {"Prenom", "Prénom"}, {"DateNaissance", "Date de naissance"}, {"LieuNaissance", "Lieu de naissance"},
        {"CPays", "Pays"}, {"Nationalite", "Nationalité"}, {"NbEnfants", "Enfants"},
        {"DateIntegration", "Date d'intégration"}, {"DateModification", "Date de modification"},
        {"OrigineCV", "Origine du CV"}, {"ContenuCV", "Texte du CV"}, {"NomFichier", "Fichier"},
        {"NbExp", "Années d'expérience"}, {"NiveauBac", "Niveau d'études"}, {"RaisonSociale", "Société"},
        {"Adresse1", "Adresse"}, {"Adresse2", "Adresse (suite)"}, {"Email", "E-mail"}, {"Telephone", "Téléphone"},
        {"Remarques", "Civilité"}, {"Nom", "Nom"}, {"CP", "CP"}, {"Ville", "Ville"}, {"Fonction", "Fonction"},
        {"Sexe", "Sexe"}, {"Mobile", "Mobile"}};
    for (const auto& [colonne, libelle] : edition)
        EXPECT_EQ(libelleChampEditionCV(QString::fromLatin1(colonne)), QString::fromUtf8(libelle)) << colonne;
    // The panel names each field by the caption beside its box: its card caption, the custom
    // fields' from the settings ("Personnalisable 4" before they are named), never a column.
    for (const QString& colonne : cv::colonnesSelon(&cv::ColonneCV::panneau)) {
        const cv::ColonneCV* c = cv::colonneCV(colonne);
        if (colonne.startsWith(QLatin1String("Free")))
            EXPECT_EQ(libelleChampAutresInfos(colonne), libellesLibres().value(colonne.right(1).toInt() - 1)) << c->nom;
        else
            EXPECT_EQ(libelleChampAutresInfos(colonne), QString::fromUtf8(c->carte.libelle)) << c->nom;
    }
    state().setSetting(QStringLiteral("LibelleFree"), QString());
    EXPECT_EQ(libelleChampAutresInfos(QStringLiteral("Free4")), QStringLiteral("Personnalisable 4"));
    state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis|Langues|Mobilité|Salaire"));
    EXPECT_EQ(libelleChampAutresInfos(QStringLiteral("Free4")), QStringLiteral("Salaire"));
    state().setSetting(QStringLiteral("LibelleFree"), QString());
}

// Two columns at one place would be shown in the table's order by chance, not by choice.
TEST(ColonnesCV, NoTwoColumnsShareAPlace)
{
    for (int cv::ColonneCV::*rang : {&cv::ColonneCV::panneau, &cv::ColonneCV::recherche, &cv::ColonneCV::edition}) {
        QSet<int> vus;
        for (const cv::ColonneCV& c : cv::colonnesCV()) {
            if (c.*rang <= 0)
                continue;
            EXPECT_FALSE(vus.contains(c.*rang)) << c.nom;
            vus.insert(c.*rang);
        }
    }
    for (cv::Place cv::ColonneCV::*place : {&cv::ColonneCV::carte, &cv::ColonneCV::groupement, &cv::ColonneCV::modele}) {
        QSet<int> vus;
        for (const cv::ColonneCV& c : cv::colonnesCV()) {
            if ((c.*place).rang <= 0)
                continue;
            EXPECT_FALSE(vus.contains((c.*place).rang)) << c.nom;
            EXPECT_NE((c.*place).libelle, nullptr) << c.nom;
            vus.insert((c.*place).rang);
        }
    }
}

// --- The edit window writes every column it reads ------------------------------------------

namespace {

class EditionColonnes : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Alice");
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    qint64 dernier(const QString& table) { return db.scalar(QStringLiteral("select max(Num) from ") + table).toLongLong(); }
    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

}

// Every column with a place in the edit window is typed in its box, saved, and shown again
// from the base: a column the window reads and its save forgets fails here by name.
TEST_P(EditionColonnes, EveryEditionColumnRoundTripsTheEditWindow)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('PARTICULIER A B', 'CANDIDATS')")));
    const qint64 numSoc = dernier(QStringLiteral("Societes"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom) values (?, 'B')"), {numSoc}));
    const qint64 numContact = dernier(QStringLiteral("Contacts"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, ContenuCV) values (?, ?, 'B', 'A', "
                                          "'Comptable|||||||| texte')"),
                           {numSoc, numContact}));
    const qint64 num = dernier(QStringLiteral("CV"));

    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    QStringList essayees;
    for (const QString& nom : cv::colonnesSelon(&cv::ColonneCV::edition)) {
        // The company's number is the record's bookkeeping, never typed.
        if (nom == QLatin1String("NumSoc"))
            continue;
        const test::EssaiColonneCV* t = test::essaiColonneCV(nom);
        if (!t) {
            ADD_FAILURE() << "the edit window reads " << nom.toStdString() << ", which has no line in kEssaisColonnesCV";
            continue;
        }
        e.setChamp(nom, QString::fromUtf8(t->saisi));
        essayees << nom;
    }
    const ResultatEnregistrement r = e.enregistrer(db);
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    EditionCV relue;
    ASSERT_TRUE(relue.charger(db, num));
    for (const QString& nom : essayees)
        EXPECT_EQ(relue.champ(nom), test::afficheAttendu(*test::essaiColonneCV(nom))) << nom.toStdString();
    EXPECT_EQ(relue.champ(QStringLiteral("NumSoc")), QString::number(numSoc));

    // The window has a box for each of them.
    FormModifCV w;
    for (const QString& nom : cv::colonnesSelon(&cv::ColonneCV::edition))
        EXPECT_NE(w.findChild<QLineEdit*>(nom), nullptr) << nom.toStdString();
}

ORV_BOTH_ENGINES(EditionColonnes);

// A window's text is cut to the width the saves have always kept.
TEST(ColonnesCV, SavesCutToTheWidthsTheyHaveAlwaysKept)
{
    const struct {
        const char* colonne;
        int coupe;
    } coupes[] = {{"CP", 7}, {"CPays", 2}, {"Nationalite", 20}, {"Situation", 1}, {"Sexe", 1}, {"Fonction", 50},
                  {"OrigineCV", 20}, {"NomFichier", 50}, {"Free4", kLargeurFree4}, {"LieuNaissance", kDefaultTextWidth}};
    for (const auto& c : coupes)
        EXPECT_EQ(cv::coupeSaisie(*cv::colonneCV(QString::fromLatin1(c.colonne))), c.coupe) << c.colonne;
}

// --- The card's boxes are written by its panel or shown only -------------------------------

namespace {

class CarteColonnes : public EditionColonnes {
protected:
    void SetUp() override
    {
        EditionColonnes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        form = test::ecranCandidats([this] { return db; });
    }
    void TearDown() override
    {
        form.reset();
        EditionColonnes::TearDown();
    }
    std::unique_ptr<FormCV> form;
};

}

// Every column with a place among the card's "Autres informations" has its box there, and
// what a person types in it is written by the panel's save when the card is left and shown
// again; a column declared shown only gets a box that takes no typing, and keeps its stored
// value. A box no save writes would silently lose what was typed: it fails here by name.
TEST_P(CarteColonnes, EveryCardBoxIsWrittenByThePanelOrShownOnly)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('PARTICULIER A B', 'CANDIDATS')")));
    const qint64 numSoc = dernier(QStringLiteral("Societes"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom, Prenom, Sexe, Situation, Fonction, DateIntegration, "
                                          "ContenuCV) values (?, 'B', 'A', 'M', 'C', 'Comptable', ?, 'Comptable|||||||| texte')"),
                           {numSoc, QDateTime(QDate(2024, 5, 6), QTime(0, 0))}));
    const qint64 num = dernier(QStringLiteral("CV"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    FicheCVWidget* carte = ficheCV();
    ASSERT_NE(carte, nullptr);
    carte->AfficherItem(num);

    QMap<QString, QString> montres;  // the shown-only boxes as first shown
    QStringList saisies;
    for (const cv::ColonneLibellee& l : cv::colonnesSelon(&cv::ColonneCV::carte)) {
        const std::string nom = l.nom.toStdString();
        QLineEdit* e = carte->champ(l.nom);
        if (!e) {
            ADD_FAILURE() << "the card has no box for " << nom;
            continue;
        }
        if (cv::colonneCV(l.nom)->boite == cv::Boite::Affichee) {
            EXPECT_TRUE(e->isReadOnly()) << nom << " is shown only, yet its box takes typing";
            montres.insert(l.nom, e->text());
            continue;
        }
        EXPECT_FALSE(e->isReadOnly()) << nom;
        const test::EssaiColonneCV* t = test::essaiColonneCV(l.nom);
        if (!t) {
            ADD_FAILURE() << "the card's box " << nom << " has no line in kEssaisColonnesCV";
            continue;
        }
        e->selectAll();
        input::keyClicks(e, QString::fromUtf8(t->saisi));
        saisies << l.nom;
    }
    // Leaving the card saves its panel; the card shown again reads the row.
    carte->testerChangement();
    carte->AfficherItem(num);
    for (const QString& nom : saisies)
        EXPECT_EQ(carte->champ(nom)->text(), test::afficheAttendu(*test::essaiColonneCV(nom)))
            << "what was typed in the card's box " << nom.toStdString()
            << " is not saved: give its column a panneau place, or its boite Affichee";
    for (auto it = montres.cbegin(); it != montres.cend(); ++it)
        EXPECT_EQ(carte->champ(it.key())->text(), it.value()) << it.key().toStdString();
    EXPECT_EQ(montres.value(QStringLiteral("Fonction")), QStringLiteral("Comptable"));
}

ORV_BOTH_ENGINES(CarteColonnes);
