// A recruiter's desk checked where a person checks it: the company card's business cards at
// 1366x768, what the card shows after a letter written from the candidate card, and the day
// panel docked beside the company screen. Mouse and keys only; the rows the journeys start
// from are set up in the base first.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "companies/ui/FormAssistImportSoc.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shared/ui/TreeCacheWidget.h"
#include "shell/ui/FormAccueil.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Principale.h"
#include "templates/ui/FormNewModeles.h"

using namespace orv;

namespace {

class Bureau : public test::Parcours {
protected:
    qint32 inserer(const QString& sql, const QVariantList& valeurs, const QString& table)
    {
        Database db = base();
        EXPECT_TRUE(db.execute(sql, valeurs)) << sql.toStdString() << " " << db.lastError().description.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from ") + table).toInt();
    }
    qint32 societe(const QString& nom, const QString& categorie = QStringLiteral("CLIENTS"))
    {
        return inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville, Telephone, Proprietaire) "
                                      "values (?, ?, '2 place Bellecour', '69002', 'Lyon', '0472000000', '')"),
                       {nom, categorie}, QStringLiteral("Societes"));
    }
    qint32 contact(qint32 soc, const QString& prenom, const QString& nom, const QString& fonction, const QString& email,
                   const QString& mobile = QString())
    {
        return inserer(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email, Mobile, Telephone) "
                                      "values (?, ?, ?, ?, ?, ?, '0472000001')"),
                       {soc, prenom, nom, fonction, email, mobile}, QStringLiteral("Contacts"));
    }

    // The company screen on `soc`: its icon, the list refreshed, the company's node clicked.
    FormProspect* montrerSociete(qint32 soc)
    {
        cliquer(principale()->icone(0));
        FormProspect* fp = nullptr;
        attendre([&] { return (fp = formProspect()) && fp->isVisible(); });
        if (!fp)
            return nullptr;
        KeyedTree* arbre = fp->panneau()->arbre();
        const QString cle = QStringLiteral("s") + QString::number(soc);
        cliquer(enfant<QPushButton>(fp, QStringLiteral("Image3")));
        attendre([&] { return arbre->topLevelItemCount() > 0; });
        for (int i = 0; i < arbre->topLevelItemCount(); ++i) {
            QTreeWidgetItem* groupe = arbre->topLevelItem(i);
            if (groupe->isExpanded())
                continue;
            cliquer(arbre->viewport(), Qt::LeftButton, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(groupe)));
            touche(arbre, Qt::Key_Right);
        }
        attendre([&] { return arbre->contains(cle); });
        if (!arbre->contains(cle))
            return fp;
        arbre->ensureVisible(cle);
        cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
        attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(soc); });
        pomper(1500);
        return fp;
    }
};

// Four contacts on a laptop's screen: the cards the window cannot show are reached through the
// arrow, click after click, with "Nouveau contact..." below them; a long function and e-mail
// are read whole on their card; the import assistant of "Nouveau" opens in front of the main
// window, within the screen.
TEST_P(Bureau, FourBusinessCardsAndTheNewContactLinkAreReachedAt1366)
{
    demarrer();
    const QString fonction = QStringLiteral("Directrice des ressources humaines");
    const QString email = QStringLiteral("emile.saint-exupery@coeur-ebene.fr");
    const qint32 soc = societe(QStringLiteral("Cœur d'Ébène"));
    contact(soc, QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("Gérant"), QStringLiteral("paul.durand@coeur-ebene.fr"));
    contact(soc, QStringLiteral("Anne"), QStringLiteral("Martin"), QStringLiteral("Comptable"), QStringLiteral("anne.martin@coeur-ebene.fr"));
    contact(soc, QStringLiteral("Émile"), QStringLiteral("Saint-Exupéry"), fonction, email, QStringLiteral("0612345678"));
    contact(soc, QStringLiteral("Zoé"), QStringLiteral("Weber"), QStringLiteral("Assistante"), QStringLiteral("zoe.weber@coeur-ebene.fr"));
    FormProspect* fp = montrerSociete(soc);
    ASSERT_TRUE(fp);
    QWidget* cartes = fp->controle(QStringLiteral("FrameCarte"));
    auto carte = [&](int i) { return cartes->findChild<QLabel*>(QStringLiteral("DetailVCard(%1)").arg(i)); };
    auto image = [&](int i) { return cartes->findChild<QLabel*>(QStringLiteral("ImageVCard(%1)").arg(i)); };
    QLabel* nouveau = cartes->findChild<QLabel*>(QStringLiteral("NouveauContact(0)"));
    QWidget* fleche = fp->controle(QStringLiteral("PlusDeCartes"));
    ASSERT_TRUE(carte(3) && nouveau && fleche);
    // Whether the whole of `w` lies within what the company screen shows.
    const auto enVue = [fp](QWidget* w) {
        const QRect r(w->mapTo(fp, QPoint(0, 0)), w->size());
        return fp->rect().contains(r);
    };
    capture(principale(), QStringLiteral("cartes_quatre_1366"));
    EXPECT_FALSE(enVue(image(3))) << "the fourth card lies below the window, as the cards are laid out";
    ASSERT_TRUE(fleche->isVisible());

    // The card of Émile reads whole: its text as stored, each line within the card.
    QLabel* emile = nullptr;
    for (int i = 0; i < 4; ++i)
        if (carte(i)->text().contains(email))
            emile = carte(i);
    ASSERT_TRUE(emile);
    const QFontMetrics m(emile->font());
    for (const QString& ligne : emile->text().split(QLatin1Char('\n')))
        EXPECT_LE(m.horizontalAdvance(ligne), emile->width()) << ligne.toStdString();
    // The function as it was typed.
    EXPECT_TRUE(emile->text().contains(QStringLiteral("Directrice des ressources humaines"))) << emile->text().toStdString();

    // A person points at the fourth card (its strip unfolds beside it), then clicks the arrow:
    // the column slides up, the card and the link come into view.
    input::mouseMove(carte(3), QPoint(carte(3)->width() / 2, 4));
    pomper(400);
    cliquer(fleche);
    ASSERT_TRUE(attendre([&] { return enVue(image(3)) && enVue(nouveau); }, 3000));
    capture(principale(), QStringLiteral("cartes_quatre_montees_1366"));
    // Down, then up again: each click moves the column.
    cliquer(fleche);
    ASSERT_TRUE(attendre([&] { return !enVue(image(3)); }, 3000));
    cliquer(fleche);
    ASSERT_TRUE(attendre([&] { return enVue(image(3)) && enVue(nouveau); }, 3000)) << "the third click moves the column too";

    // The link opens a blank contact card of the company.
    cliquer(nouveau, Qt::LeftButton, QPoint(12, nouveau->height() / 2));
    FormContact* fiche = attendreFenetre<FormContact>();
    ASSERT_TRUE(fiche);
    EXPECT_EQ(state().fieldText(QStringLiteral("FormContact.NumSoc")), QString::number(soc));
    fiche->close();
    pomper(200);

    // "Nouveau" of the list: the assistant in front of the main window, whole on the screen.
    cliquer(enfant<QLabel>(fp, QStringLiteral("Nouveau")));
    FormAssistImportSoc* assistant = attendreFenetre<FormAssistImportSoc>();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(attendre([&] { return assistant->isActiveWindow(); }, 3000)) << "the assistant is the window in front";
    ASSERT_TRUE(assistant->windowHandle());
    EXPECT_EQ(assistant->windowHandle()->transientParent(), principale()->windowHandle())
        << "owned by the main window, which the window manager keeps it above";
    const QRect ecran = assistant->screen()->availableGeometry();
    EXPECT_TRUE(ecran.contains(assistant->frameGeometry())) << "the assistant and its buttons on the screen";
    capture(assistant, QStringLiteral("assistant_nouveau_1366"));
    assistant->close();
}

// A letter to a candidate written from the candidate card leaves the company card on the
// company the recruiter works on: back on the company screen, the card and the tree name the
// same record.
TEST_P(Bureau, TheCompanyCardAndTheTreeNameOneRecordAfterALetterToACandidate)
{
    demarrer();
    const qint32 dupont = societe(QStringLiteral("Dupont et Fils"));
    ASSERT_TRUE(importerCV({QStringLiteral("cv_elodie.docx")}, 1)) << messages.join(u'|').toStdString();
    const qint64 cv = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    const qint32 particulier = base().scalar(QStringLiteral("select NumSoc from CV")).toInt();
    FormProspect* fp = montrerSociete(dupont);
    ASSERT_TRUE(fp);
    KeyedTree* arbre = fp->panneau()->arbre();
    ASSERT_TRUE(arbre->currentItem());
    EXPECT_EQ(arbre->currentItem()->data(0, TreeNodeKeyRole).toString(), QStringLiteral("s%1").arg(dupont));

    // The candidate's card, its letter button; the letter window closed again.
    cliquer(principale()->icone(5));
    FormCV* f = attendreFenetre<FormCV>();
    ASSERT_TRUE(f);
    KeyedTree* candidats = f->ListeCV();
    const QString cle = QStringLiteral("s%1").arg(cv);
    ASSERT_TRUE(attendre([&] { return candidats->contains(cle); }, 10000));
    candidats->ensureVisible(cle);
    cliquer(candidats->viewport(), Qt::LeftButton, candidats->centreNoeud(cle));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv); }));
    QPushButton* lettre = enfant<QPushButton>(f, QStringLiteral("Bouton4"));
    ASSERT_TRUE(lettre && lettre->isVisible());
    reponseParDefaut = test::reponse::Non;
    cliquer(lettre);
    FormNewModeles* courrier = nullptr;
    ASSERT_TRUE(attendre([&] { return (courrier = FormNewModeles::existing()) && courrier->isVisible(); }, 10000));
    EXPECT_EQ(courrier->gestion().fNumSoc, particulier);
    EXPECT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(dupont));
    courrier->close();
    pomper(300);

    // The company screen: the card shows Dupont, and the tree points at nothing else.
    cliquer(principale()->icone(0));
    ASSERT_TRUE(attendre([&] { return fp->isVisible(); }));
    pomper(300);
    capture(principale(), QStringLiteral("carte_apres_lettre_candidat"));
    const QString affichee = state().fieldText(QStringLiteral("FormProspect.Num"));
    EXPECT_EQ(affichee, QString::number(dupont));
    QTreeWidgetItem* courant = arbre->currentItem();
    const QString surligne = courant ? courant->data(0, TreeNodeKeyRole).toString() : QString();
    EXPECT_TRUE(surligne.isEmpty() || surligne == QStringLiteral("s") + affichee)
        << "card " << affichee.toStdString() << ", tree " << surligne.toStdString();
    for (QTreeWidgetItem* it : arbre->selectedItems())
        EXPECT_EQ(it->data(0, TreeNodeKeyRole).toString(), QStringLiteral("s") + affichee);

    // A click on Dupont in the tree shows it again.
    arbre->ensureVisible(QStringLiteral("s%1").arg(dupont));
    cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(QStringLiteral("s%1").arg(dupont)));
    EXPECT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(dupont); }));
}

// The first start on a base of a few companies: the home page greets the recruiter; the
// company icon puts it away, and the first click on a company shows that company with its
// quick entry flashing, the home page does not come back over it.
TEST_P(Bureau, TheFirstClickOnACompanyAfterAStartLeavesTheCompanyInView)
{
    demarrer();
    societe(QStringLiteral("Alpha Conseil"));
    const qint32 beta = societe(QStringLiteral("Beta Industrie"));
    societe(QStringLiteral("Gamma Services"));
    redemarrer();
    const auto accueilVu = [] { return FormAccueil::instance() && FormAccueil::instance()->isVisible(); };
    ASSERT_TRUE(attendre(accueilVu, 5000)) << "the greeting at the start";
    ASSERT_EQ(state().setting(QStringLiteral("DejaVu")), QStringLiteral("Saisie")) << "a base of a few companies";
    FormProspect* fp = montrerSociete(beta);
    ASSERT_TRUE(fp);
    capture(principale(), QStringLiteral("premier_clic_societe"));
    EXPECT_FALSE(accueilVu()) << "the home page over the company just clicked";
    EXPECT_TRUE(state().setting(QStringLiteral("DejaVu")).isEmpty()) << "the hint plays once";
    // Asked for by its label, the quick entry's guide still comes.
    QWidget* aide = enfant(fp, QStringLiteral("InfoSaisie"));
    ASSERT_TRUE(aide && aide->isVisible());
    cliquer(aide);
    EXPECT_TRUE(attendre(accueilVu, 5000));
}

// The company icon on a main window too narrow for the day panel (restored below 18000
// twips on a 1366x768 screen): the company screen takes the whole work area, the panel is
// not docked over it, and the screen's "Liste des tâches" link is not offered; maximised
// again, the icon docks the panel beside the screen.
TEST_P(Bureau, TheCompanyIconOnANarrowWindow1366)
{
    demarrer();
    societe(QStringLiteral("Dupont et Fils"));
    redemarrer();
    principale()->showNormal();
    principale()->resize(twipsToPixels(17000), principale()->screen()->availableGeometry().height() - 80);
    ASSERT_TRUE(attendre([&] { return !principale()->assezLargePourPanneau(); }, 3000)) << principale()->width();
    cliquer(principale()->icone(0));
    FormProspect* fp = nullptr;
    ASSERT_TRUE(attendre([&] { return (fp = formProspect()) && fp->isVisible(); }));
    pomper(300);
    capture(principale(), QStringLiteral("icone_societes_fenetre_etroite_1366"));
    EXPECT_FALSE(principale()->panneauActionsDevant());
    QWidget* zone = principale()->zone();
    QWidget* cadre = fp;
    while (cadre->parentWidget() && cadre->parentWidget() != zone)
        cadre = cadre->parentWidget();
    EXPECT_EQ(cadre->width(), zone->width()) << "the company screen over the whole work area";
    QWidget* taches = fp->controle(QStringLiteral("Image17"));
    ASSERT_TRUE(taches);
    EXPECT_FALSE(taches->isVisible()) << "no room for the day panel";
    // The icon itself stays whole in the narrower bar.
    QWidget* icone = principale()->icone(0);
    EXPECT_TRUE(principale()->barre()->rect().contains(QRect(icone->mapTo(principale()->barre(), QPoint(0, 0)), icone->size())));

    principale()->showMaximized();
    ASSERT_TRUE(attendre([&] { return principale()->assezLargePourPanneau(); }, 3000));
    cliquer(principale()->icone(0));
    EXPECT_TRUE(attendre([&] { return principale()->panneauActionsDevant(); }, 3000)) << "docked on the wide window";
    EXPECT_LT(cadre->width(), zone->width());
}

// The day's actions panel docked beside the company screen on a wide window: the company
// icon brings it forward whichever screen was in front, also after a change of the main
// window's size closed it, and the footer's agenda picture docks it again when a screen covers
// it; with the panel in view, the picture opens the day window.
class PanneauDuJour : public Bureau {
protected:
    QWidget* panneau() const { return principale()->zone()->findChild<QWidget*>(QStringLiteral("FormListeActions")); }
    // The panel in view at the right edge, the company screen beside it with 200 twips between.
    void verifierDocke(const char* quand)
    {
        SCOPED_TRACE(quand);
        ASSERT_TRUE(attendre([&] { return principale()->panneauActionsDevant(); }, 3000)) << "the panel is in view";
        QWidget* p = panneau();
        QWidget* zone = principale()->zone();
        EXPECT_EQ(p->geometry().right(), zone->rect().right());
        // What lies at the panel's middle, on top: the panel itself.
        QWidget* dessus = zone->childAt(p->geometry().center());
        while (dessus && dessus->parentWidget() != zone)
            dessus = dessus->parentWidget();
        EXPECT_EQ(dessus, p);
        FormProspect* fp = formProspect();
        ASSERT_TRUE(fp && fp->isVisible());
        const int attendu = twipsToPixels(int(pixelsToTwips(principale()->width()) - pixelsToTwips(p->width()) - 200));
        EXPECT_EQ(fp->width(), attendu);
    }
    void parcours(const QString& ecran)
    {
        demarrer();
        societe(QStringLiteral("Dupont et Fils"));
        ASSERT_TRUE(principale()->assezLargePourPanneau()) << ecran.toStdString();
        cliquer(principale()->icone(0));
        verifierDocke("the company icon");
        capture(principale(), QStringLiteral("panneau_jour_societes_") + ecran);
        // With the panel there the screen's "Liste des tâches" goes; the panel's close gives
        // the screen its whole width and the link back, which docks the panel again.
        FormProspect* fp = formProspect();
        QWidget* taches = fp->controle(QStringLiteral("Image17"));
        EXPECT_FALSE(taches->isVisible());
        cliquer(panneau()->findChild<QLabel*>(QStringLiteral("Fermer")));
        ASSERT_TRUE(attendre([&] { return !principale()->panneauActionsDevant(); }, 3000));
        EXPECT_EQ(fp->width(), principale()->zone()->width());
        ASSERT_TRUE(attendre([&] { return taches->isVisible(); }, 3000));
        cliquer(taches, Qt::LeftButton, QPoint(12, taches->height() / 2));
        verifierDocke("the screen's link");
        EXPECT_FALSE(taches->isVisible());
        cliquer(principale()->icone(5));
        pomper(500);
        cliquer(principale()->icone(0));
        verifierDocke("back from the candidates");
        cliquer(principale()->icone(1));
        pomper(800);
        EXPECT_TRUE(principale()->panneauActionsDevant()) << "the panel in front of the calendar";
        cliquer(principale()->icone(0));
        verifierDocke("back from the calendar");

        // A change of size closes the panel; the company icon brings it back.
        principale()->resize(principale()->width() - 40, principale()->height());
        ASSERT_TRUE(attendre([&] { return !principale()->panneauActionsDevant(); }, 3000));
        cliquer(principale()->icone(0));
        verifierDocke("after a change of size");

        // The candidates in front cover the panel: the agenda picture docks it, no day window.
        cliquer(principale()->icone(5));
        pomper(500);
        EXPECT_FALSE(principale()->panneauActionsDevant());
        cliquer(principale()->basDePage()->imageBdp(2));
        verifierDocke("the footer's agenda picture");
        EXPECT_EQ(fenetreNommee(QStringLiteral("FormJourCalendrier")), nullptr);
        // The panel in view: the picture opens the day of today.
        cliquer(principale()->basDePage()->imageBdp(2));
        EXPECT_TRUE(attendre([&] { return fenetreNommee(QStringLiteral("FormJourCalendrier")) != nullptr; }, 3000));
        capture(principale(), QStringLiteral("panneau_jour_detail_") + ecran);
    }
};

TEST_P(PanneauDuJour, DockedBesideTheCompanyScreen) { parcours(QStringLiteral("1600")); }
TEST_P(PanneauDuJour, DockedBesideTheCompanyScreen1366) { parcours(QStringLiteral("1366")); }

}

ORV_BOTH_ENGINES(Bureau);
ORV_BOTH_ENGINES(PanneauDuJour);
