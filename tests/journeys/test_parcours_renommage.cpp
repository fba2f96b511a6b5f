// The rename, as a recruiter lives it: the program registered her under her login; she gives
// herself her name on the users page of the settings window and moves her records to it. At
// once, without a restart, her day's actions are hers under the new name, the event card
// offers the new name and her colleague's to give a task to, never the old one, and what
// she writes is written under the new name; the next morning the program starts under it.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QDate>
#include <QLineEdit>
#include <QListWidget>

#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormListeActions.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

class Renommage : public test::Parcours {
protected:
    // The settings window from the system menu, on the users page.
    FormParametres* pageUtilisateurs() { return ouvrirParametres(18); }
    // The texts of the visible list of a window (a pick list it has just shown).
    static QStringList listeMontree(QWidget* w)
    {
        for (QListWidget* l : w->findChildren<QListWidget*>())
            if (l->isVisible()) {
                QStringList t;
                for (int i = 0; i < l->count(); ++i)
                    t << l->item(i)->text();
                return t;
            }
        return {};
    }
    // A node of a keyed tree clicked where the user sees it, its groups opened first by a
    // click on their branch sign.
    void cliquerNoeud(KeyedTree* arbre, const QString& cle)
    {
        ASSERT_TRUE(attendre([&] { return arbre->contains(cle); })) << cle.toStdString();
        QStringList parents;
        for (QString p = arbre->parentKey(cle); !p.isEmpty(); p = arbre->parentKey(p))
            parents.prepend(p);
        for (const QString& p : parents)
            if (!arbre->item(p)->isExpanded()) {
                arbre->scrollToItem(arbre->item(p));
                const QRect r = arbre->visualItemRect(arbre->item(p));
                cliquer(arbre->viewport(), Qt::LeftButton, QPoint(r.left() - arbre->indentation() / 2, r.center().y()));
                pomper(20);
            }
        arbre->scrollToItem(arbre->item(cle));
        pomper(20);
        cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
        pomper(50);
    }
    static QListWidget* listeVisible(QWidget* w)
    {
        for (QListWidget* l : w->findChildren<QListWidget*>())
            if (l->isVisible())
                return l;
        return nullptr;
    }
    QString utilisateurDe(qint64 evenement)
    {
        return base().scalar(QStringLiteral("select Utilisateur from Evenements where Num = ?"), {evenement}).toString();
    }
};

}

TEST_P(Renommage, TheNewNameTakesEffectAtOnce)
{
    demarrer();
    const QString ancien = state().Utilisateur;
    ASSERT_FALSE(ancien.isEmpty());
    const QString nouveau = QStringLiteral("Sophie");
    // Her appointment of this afternoon, a colleague's row of another workstation.
    Database db = base();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')")));
    const qint64 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    const QDateTime rendezVous(QDate::currentDate(), QTime(23, 30));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                          "values (?, ?, ?, ?, ?)"),
                           {soc, rendezVous, rendezVous.addDays(-2), ancien, QStringLiteral("Rendez-vous avec M. Martin")}));
    const qint64 evenement = db.scalar(QStringLiteral("select max(Num) from Evenements")).toLongLong();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                          "values ('bruno', 'poste-bruno', 'Bruno', '', '')")));
    redemarrer();

    // The users page: her own row renamed, her records moved to the new name.
    FormParametres* p = pageUtilisateurs();
    ASSERT_TRUE(p);
    auto* utilisateurs = qobject_cast<QListWidget*>(p->controle(QStringLiteral("ListeUtilisateurs")));
    ASSERT_TRUE(cliquerLigne(utilisateurs, ancien + QStringLiteral(" sur ")));
    auto* nom = qobject_cast<QLineEdit*>(p->controle(QStringLiteral("NomUtilisateur")));
    ASSERT_TRUE(nom);
    ASSERT_EQ(nom->text(), ancien);
    remplir(nom, nouveau);
    messages.clear();
    reponses = {test::reponse::Oui};
    cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
    pomper(300);
    ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Nouveau nom : Sophie"))) << messages[0].toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("Enregistrement effectué"));
    EXPECT_EQ(utilisateurDe(evenement), nouveau);
    // The page shows the row as it is stored now, and her identity page her new name.
    EXPECT_TRUE(utilisateurs->currentItem() && utilisateurs->currentItem()->text().startsWith(nouveau + QStringLiteral(" sur ")));
    cliquer(p->entree(1));
    EXPECT_EQ(qobject_cast<QLineEdit*>(p->controle(QStringLiteral("Utilisateur")))->text(), nouveau);
    capture(p, QStringLiteral("renommage_identite"));
    cliquer(widgetTexte(p, QStringLiteral("Fermer")));
    pomper(200);

    // Without a restart: her day's actions are hers under the new name...
    cliquer(principale()->icone(1));
    agenda::FormListeActions* jour = nullptr;
    ASSERT_TRUE(attendre([&] { return (jour = agenda::formListeActions()) && jour->isVisible() && jour->titreCadre(0)->isVisible(); }))
        << "no day panel with her appointment";
    capture(principale(), QStringLiteral("renommage_journee"));
    // ...and the event card offers the new name to give the task to, never the old one.
    doubleCliquer(jour->titreCadre(0));
    auto* carte = attendreFenetre<agenda::FormAction>();
    ASSERT_TRUE(carte);
    cliquer(enfant(carte, QStringLiteral("Image1_1")));
    const QStringList proposes = listeMontree(carte);
    EXPECT_TRUE(proposes.contains(nouveau)) << proposes.join(u',').toStdString();
    EXPECT_TRUE(proposes.contains(QStringLiteral("Bruno"))) << proposes.join(u',').toStdString();
    EXPECT_FALSE(proposes.contains(ancien)) << proposes.join(u',').toStdString();
    // The list works: the appointment given to the colleague.
    ASSERT_TRUE(cliquerLigne(listeVisible(carte), QStringLiteral("Bruno")));
    cliquer(carte->valider());
    pomper(300);
    EXPECT_EQ(utilisateurDe(evenement), QStringLiteral("Bruno"));

    // What she writes now is written under her new name: a note on the company card.
    cliquer(principale()->icone(0));
    auto* societes = attendreFenetre<FormProspect>();
    ASSERT_TRUE(societes);
    cliquerNoeud(societes->panneau()->arbre(), QStringLiteral("s%1").arg(soc));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(soc); }));
    auto* saisie = enfant<QLineEdit>(societes, QStringLiteral("TexteSaisi"));
    ASSERT_TRUE(saisie && saisie->isVisible());
    taper(saisie, QStringLiteral("Appel de M. Martin, devis envoyé"));
    touche(saisie, Qt::Key_Return);
    pomper(300);
    EXPECT_EQ(base().scalar(QStringLiteral("select Utilisateur from Evenements where NumSoc = ? and Detail like ?"),
                            {soc, QStringLiteral("%devis envoy%")})
                  .toString(),
              nouveau);

    // The next morning, the program starts under her new name.
    redemarrer();
    EXPECT_EQ(state().Utilisateur, nouveau);
    EXPECT_FALSE(state().field(QStringLiteral("Principale.ListeUtilisateurs")).toStringList().contains(ancien));
}

ORV_BOTH_ENGINES(Renommage);
