// The road of a CV through the candidate screen, as a recruiter walks it: a vacancy created
// from "Nouveau poste" and found in the vacancy tree, CVs taken from a mail folder with the
// import assistant's defaults, a CV converted to PDF, and a CV sent without its template.
#include "ParcoursSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"

using namespace orv;

namespace {

class RouteCV : public test::Parcours {
protected:
    // The vacancy tree's node whose text holds `texte`, after expanding the whole tree.
    static QTreeWidgetItem* noeud(QTreeWidget* arbre, const QString& texte)
    {
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            (*it)->setExpanded(true);
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->text(0).contains(texte, Qt::CaseInsensitive))
                return *it;
        return nullptr;
    }
};

}

// "Nouveau poste", a title typed, "Sauvegarder": the vacancy stands in the candidate screen's
// vacancy tree at once, counted, without "Réinitialiser".
TEST_P(RouteCV, ANewVacancyShowsInTheTreeAtOnce)
{
    demarrer();
    cliquer(principale()->icone(5));
    CadreAO* cadre = nullptr;
    attendre([&] { return (cadre = fenetreVisible<CadreAO>()) != nullptr; });
    ASSERT_TRUE(cadre);
    pomper(300);
    ASSERT_TRUE(cadre->NouveauPoste());
    cliquer(cadre->NouveauPoste());
    auto* carte = attendreFenetre<FormAO>();
    ASSERT_TRUE(carte);
    remplir(enfant<QLineEdit>(carte, QStringLiteral("Fonction")), QStringLiteral("Chargée de recrutement"));
    reponses = {test::reponse::OK};
    cliquer(widgetTexte(carte, QStringLiteral("Sauvegarder")));
    pomper(300);
    ASSERT_EQ(base().scalar(QStringLiteral("select count(*) from AO where Fonction = ?"),
                            {QStringLiteral("Chargée de recrutement")}).toInt(), 1)
        << messages.join(u'\n').toStdString();

    const QString reference =
        base().scalar(QStringLiteral("select ReferenceAO from AO where Fonction = ?"), {QStringLiteral("Chargée de recrutement")}).toString();
    ASSERT_FALSE(reference.isEmpty());
    QTreeWidgetItem* poste = nullptr;
    EXPECT_TRUE(attendre([&] { return (poste = noeud(cadre->ListeAO_(), u'(' + reference + u')')) != nullptr; }, 2000))
        << "the tree shows " << cadre->ListeAO_()->topLevelItemCount() << " nodes";
    EXPECT_EQ(cadre->NbAO()->text(), QStringLiteral("1 postes"));
    // With a vacancy in the tree the candidate menu's vacancy commands are there.
    for (const char* nom : {"MenuMatchMission", "MenuMissionCV", "MenuProposerMission"}) {
        QAction* a = nullptr;
        for (QAction* x : principale()->findChildren<QAction*>(QString::fromLatin1(nom)))
            a = x;
        ASSERT_TRUE(a) << nom;
        EXPECT_TRUE(a->isEnabled()) << nom;
    }
    capture(principale(), QStringLiteral("nouveau_poste_arbre"));
}

ORV_BOTH_ENGINES(RouteCV);
