// A recruiter's campaigns, by mouse and keys on the campaigns screen: an e-mail campaign and a
// phoning round whose templates greet each recipient by civility and name. Hyphenated and
// elided names, a first name written "#Prenom#" and a civility guessed from the first name
// must come out as a person writes them, in the messages received and in the script shown.
#include "ParcoursSupport.h"
#include "RecepteurSmtp.h"
#include "WindowInput.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <unistd.h>

#include "campaigns/ExecutionCampagne.h"
#include "campaigns/PhoningCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "campaigns/ui/FormMailing.h"
#include "platform/MimeMessage.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

class Campagnes : public test::Parcours {
protected:
    qint32 societe(const QString& nom, const QString& categorie)
    {
        Database b = base();
        EXPECT_TRUE(b.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville, Proprietaire) "
                                             "values (?, ?, '12 RUE DE L''ÉGLISE', '69002', 'LYON', '')"),
                              {nom, categorie}));
        return b.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    // A contact with no civility stored but `remarques` before a ";": the first name decides.
    void contact(qint32 soc, const QString& prenom, const QString& nom, const QString& email, const QString& telephone,
                 const QString& remarques = QString())
    {
        EXPECT_TRUE(base().execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email, Telephone, "
                                                  "Remarques) values (?, ?, ?, 'Gérant', ?, ?, ?)"),
                                   {soc, prenom, nom, email, telephone, remarques}));
    }
    void modele(const QString& nom, const QString& type, const QString& contenu)
    {
        EXPECT_TRUE(base().execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                                  "values (?, ?, '', ?, ?)"),
                                   {nom, type, contenu, state().Utilisateur}));
    }
    // A click where the user aims: on whatever part of `w` lies under its centre.
    static void cliquerCentre(QWidget* w)
    {
        ASSERT_TRUE(w);
        const QPoint centre = w->rect().center();
        QWidget* cible = w->childAt(centre);
        if (!cible)
            cible = w;
        cliquer(cible, Qt::LeftButton, cible->mapFrom(w, centre));
    }
    static void cliquerItem(QListWidget* l, const QString& texte)
    {
        const QList<QListWidgetItem*> items = l->findItems(texte, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texte.toStdString();
        l->scrollToItem(items[0]);
        cliquer(l->viewport(), Qt::LeftButton, input::pointDeLigne(l->viewport(), l->visualItemRect(items[0])));
    }
    // The campaigns screen, a new campaign of picture `genre`, the group ticked, the template
    // picked and the campaign saved.
    campagnes::FormMailing* preparer(int genre, const QString& groupe, const QString& nomModele)
    {
        cliquer(principale()->icone(2));
        campagnes::FormMailing* f = nullptr;
        EXPECT_TRUE(attendre([&] { return (f = campagnes::formMailing()) && f->isVisible(); }));
        if (!f)
            return nullptr;
        cliquerCentre(f->imageMenu(genre));
        KeyedTree* liste = f->liste();
        EXPECT_TRUE(attendre([&] { return liste->contains(groupe); }));
        cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(groupe));
        touche(liste, Qt::Key_Space);
        EXPECT_EQ(f->champ(QStringLiteral("NbDestinataires"))->text(), QStringLiteral("2"));
        cliquerItem(f->Modele(), nomModele);
        return f;
    }
};

}  // namespace

// "Bonjour #titrecourt# #Prenom# #nom#," to two contacts: a woman whose civility is not stored
// (the first name tells it) and a man whose is; both names hyphenated, one elided.
TEST_P(Campagnes, AnEmailCampaignGreetsEachContactByCivilityAndName)
{
    if (!test::recepteurSmtpDisponible())
        GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
    demarrer();
    test::reglerEnvoiVersRecepteur();
    const QString suffixe = QStringLiteral("-%1-%2@noms.test").arg(::getpid()).arg(int(GetParam()));
    const qint32 nord = societe(QStringLiteral("Cabinet Nord"), QStringLiteral("PROSPECTS"));
    const QString helene = QStringLiteral("helene") + suffixe;
    const QString bob = QStringLiteral("bob") + suffixe;
    contact(nord, QStringLiteral("Hélène"), QStringLiteral("LEMAÎTRE-DUPRÉ"), helene, QString());
    contact(nord, QStringLiteral("Bob"), QStringLiteral("N'DIAYE-ROUÉ"), bob, QString(), QStringLiteral("M.;client depuis 2020"));
    modele(QStringLiteral("Relance"), campagnes::TypeEmail,
           QStringLiteral("<html><body><p>Bonjour #titrecourt# #Prenom# #nom#,</p><p>#adresse1#</p></body></html>"));

    campagnes::FormMailing* f = preparer(0, QStringLiteral("PROSPECTS"), QStringLiteral("Relance"));
    ASSERT_TRUE(f);
    remplir(f->findChild<QLineEdit*>(QStringLiteral("Sujet")), QStringLiteral("Nos offres"));
    if (auto* expediteur = f->findChild<QLineEdit*>(QStringLiteral("Expediteur")); expediteur && expediteur->isVisible())
        remplir(expediteur, QStringLiteral("Cabinet <cabinet@noms.test>"));
    cliquerCentre(f->ImageSave());
    ASSERT_TRUE(attendre([&] { return !f->champ(QStringLiteral("NumCampagne"))->text().isEmpty(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    messages.clear();
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return test::messagesRecus(helene) == 1 && test::messagesRecus(bob) == 1; }, 30000))
        << messages.join(QStringLiteral(" | ")).toStdString();

    const QDir racine(qEnvironmentVariable("ORV_TEST_SMTP_MAILROOT"));
    for (const auto& [adresse, salut] :
         {std::pair{helene, QStringLiteral("Bonjour Mme Hélène Lemaître-Dupré,")},
          std::pair{bob, QStringLiteral("Bonjour M. Bob N'Diaye-Roué,")}}) {
        const QDir d(racine.filePath(adresse.toLower()));
        platform::MimeMessage m;
        ASSERT_TRUE(m.loadFile(d.filePath(d.entryList({QStringLiteral("*.eml")}, QDir::Files).value(0))));
        EXPECT_TRUE(m.html().contains(salut)) << m.html().toStdString();
        EXPECT_TRUE(m.html().contains(QStringLiteral("12 Rue de l'Église"))) << m.html().toStdString();
    }
    // The end counts what went; the footer no longer says a run is going on.
    EXPECT_TRUE(attendre([&] { return messages.contains(campagnes::MessageEnvoiTermine + QStringLiteral(" : 2 messages envoyés.")); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    auto* pied = enfant<QLineEdit>(principale()->basDePage(), QStringLiteral("InfoSysteme"));
    ASSERT_TRUE(pied);
    EXPECT_EQ(pied->text(), campagnes::MessageEnvoiTermine);
    capture(principale(), QStringLiteral("campagne_noms_envoyee"));
}

// "Bonjour #titrecourt# #nom#," in a phoning script: the panel's script names the one called,
// then the next one after "Suiv".
TEST_P(Campagnes, APhoningScriptNamesTheOneCalled)
{
    demarrer();
    const qint32 sud = societe(QStringLiteral("Cabinet Sud"), QStringLiteral("PROSPECTS"));
    contact(sud, QStringLiteral("Hélène"), QStringLiteral("LEMAÎTRE-DUPRÉ"), QString(), QStringLiteral("0472000001"));
    contact(sud, QStringLiteral("Bob"), QStringLiteral("N'DIAYE-ROUÉ"), QString(), QStringLiteral("0472000002"),
            QStringLiteral("M.;"));
    modele(QStringLiteral("Script"), campagnes::TypePhoning, QStringLiteral("<p>Bonjour #titrecourt# #nom#,</p>"));

    campagnes::FormMailing* f = preparer(1, QStringLiteral("PROSPECTS"), QStringLiteral("Script"));
    ASSERT_TRUE(f);
    cliquerCentre(f->ImageSave());
    ASSERT_TRUE(attendre([&] { return !f->champ(QStringLiteral("NumCampagne"))->text().isEmpty(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return f->phoning().NumEvt > 0; })) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->corpsCampagne().contains(QStringLiteral("Bonjour Mme Lemaître-Dupré,"))) << f->corpsCampagne().toStdString();
    pomper(1500);  // the browser view draws the page it was given
    capture(principale(), QStringLiteral("campagne_phoning_script"));
    const qint64 premier = f->phoning().NumEvt;
    cliquerCentre(f->Suivant());
    ASSERT_TRUE(attendre([&] { return f->phoning().NumEvt > premier; }));
    EXPECT_TRUE(f->corpsCampagne().contains(QStringLiteral("Bonjour M. N'Diaye-Roué,"))) << f->corpsCampagne().toStdString();
}

ORV_BOTH_ENGINES(Campagnes);
