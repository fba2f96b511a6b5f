// The vacancy tree kept between two runs, through the program's own composition: the
// candidate screen closed while its vacancy pane shows every vacancy (no filter, no search)
// writes "listeao.txt", and the next screen's pane shows that tree as it is made, groups
// open, before the screen's load builds it afresh from the base; a filtered pane keeps the
// previous file.
#include <gtest/gtest.h>

#include "CablageSupport.h"

#include "candidates/ui/FormCV.h"
#include "shared/FormCVFields.h"
#include "shared/ProgramState.h"
#include "shared/TreeCache.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"
#include "vacancies/ListeAO.h"
#include "vacancies/ui/CadreAO.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace orv {
namespace {

class PortesListeAO : public test::ProgrammeComplet {
protected:
    void SetUp() override
    {
        ProgrammeComplet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QFile::remove(treeCachePath(liste_ao::FichierListeAO));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')")));
        const qint32 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        for (const char* f : {"Comptable", "Vendeur"})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, Fonction, EtatAO, Utilisateur, DateCreation) "
                                                  "values (?, ?, 'Ouvert', 'Alice Martin', ?)"),
                                   {soc, QString::fromLatin1(f), QDateTime::currentDateTime().addDays(-3)}));
        zone = new QWidget;
        zone->resize(1600, 1000);
        zone->show();
    }
    void TearDown() override
    {
        if (const EcranPrincipal* e = ecranPrincipal(5))
            e->decharger();
        delete zone;
        QApplication::processEvents();
        QFile::remove(treeCachePath(liste_ao::FichierListeAO));
        ProgrammeComplet::TearDown();
    }
    QStringList noeuds(const KeyedTree* a) const
    {
        QStringList n;
        for (int i = 1; i <= a->count(); ++i)
            n << a->keyAt(i) + QLatin1Char('=') + a->text(a->keyAt(i));
        return n;
    }
    QWidget* zone = nullptr;
};

TEST_P(PortesListeAO, TheVacancyTreeComesBackFromTheLastRun)
{
    ecranPrincipal(5)->amenerDevant(zone);
    ASSERT_TRUE(cadreAO());
    const QStringList construit = noeuds(cadreAO()->ListeAO_());
    ASSERT_GE(construit.size(), 3) << construit.join(u'|').toStdString();

    // Filtered (the load's owner condition): closing keeps no copy.
    ASSERT_FALSE(state().fieldText(fields::FormCV::FiltreAO).isEmpty());
    ecranPrincipal(5)->decharger();
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(treeCachePath(liste_ao::FichierListeAO)));

    // Every vacancy shown: the copy is written at the close.
    ecranPrincipal(5)->amenerDevant(zone);
    state().setField(fields::FormCV::FiltreAO, QString());
    ecranPrincipal(5)->decharger();
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(treeCachePath(liste_ao::FichierListeAO)));

    // The next screen's pane shows it as soon as it is made, groups open.
    FormCV suivant(zone);
    ASSERT_TRUE(cadreAO());
    KeyedTree* arbre = cadreAO()->ListeAO_();
    EXPECT_EQ(noeuds(arbre), construit);
    for (const QString& g : arbre->topKeys())
        EXPECT_TRUE(arbre->expanded(g)) << g.toStdString();
}

ORV_BOTH_ENGINES(PortesListeAO);

}
}
