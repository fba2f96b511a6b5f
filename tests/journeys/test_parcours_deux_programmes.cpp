// A team on one MariaDB base, as two real programs: this workstation is the program's own
// composition in the test process, driven with its mouse and keys; the other is a second
// orvelle program (PosteDistant.h) with its own home, data folder and computer name, driven
// through its display with XTest. What each saves is read back from the base.
#include "ParcoursSupport.h"
#include "PosteDistant.h"
#include "ServeurJetable.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QThread>
#include <QUrl>

#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "users/Rights.h"
#include "users/Settings.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/ui/FormParametres.h"
#include "WindowInput.h"

using namespace orv;

namespace {

class DeuxProgrammes : public test::Parcours {
protected:
    void SetUp() override
    {
        test::Parcours::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (const QString pourquoi = test::PosteDistant::indisponible(); !pourquoi.isEmpty())
            GTEST_SKIP() << pourquoi.toStdString();
    }
    // What the other workstation's window shows, for a failure's report.
    static std::string enfants(const std::optional<test::FenetreVue>& f)
    {
        return test::PosteDistant::enfants(f).toStdString();
    }
    // The other workstation's companies screen, the company looked up by its name and clicked
    // in the tree, and its identity panel opened by a click on the card's summary.
    void ouvrirSocieteDistante(test::PosteDistant& b, const QString& nom)
    {
        const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu0"));
        ASSERT_TRUE(icone) << b.erreur().toStdString();
        // The upper part of an icon: the lower part drops its panel down instead.
        b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
        const auto recherche = b.widget(QStringLiteral("Principale"), QStringLiteral("Recherche"), 15000, {},
                                        QStringLiteral("PanneauSocietes"));
        ASSERT_TRUE(recherche) << enfants(b.journal().visible(QStringLiteral("Principale")));
        b.calme();
        b.remplir(*recherche, nom);
        b.touches(QStringLiteral("Return"));
        std::optional<test::WidgetVu::Ligne> ligne;
        ASSERT_TRUE(b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& p) {
            const auto arbre = p.enfant(QStringLiteral("liste"), {}, QStringLiteral("PanneauSocietes"));
            return arbre && (ligne = arbre->ligne(nom)).has_value();
        }, 15000)) << "the company is not in the other workstation's tree";
        b.calme();
        b.cliquerEn(ligne->rect.center());
        const auto resume = b.widget(QStringLiteral("Principale"), QStringLiteral("Resume(0)"), 10000);
        ASSERT_TRUE(resume);
        ASSERT_TRUE(b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& p) {
            const auto r = p.enfant(QStringLiteral("Resume(0)"));
            return r && r->texte.contains(nom, Qt::CaseInsensitive);
        })) << "the card does not show " << nom.toStdString();
        b.cliquer(*b.widget(QStringLiteral("Principale"), QStringLiteral("Resume(0)")));
        // With few companies in the base, the program brings its guide to the company card
        // forward: the user closes it, as after the start.
        b.fermerAccueil(2000);
        ASSERT_TRUE(b.widget(QStringLiteral("Principale"), QStringLiteral("SiteWeb"), 10000))
            << enfants(b.journal().visible(QStringLiteral("Principale")));
        b.calme();
    }
    // The other workstation's candidates screen, the candidate clicked in its list: its card
    // shows her.
    void ouvrirCandidatDistant(test::PosteDistant& b, const QString& nom)
    {
        ASSERT_TRUE(b.ouvrirCandidat(nom)) << b.erreur().toStdString();
    }
    QString colonne(const char* col, qint64 num)
    {
        return base().scalar(QStringLiteral("select %1 from Societes where Num = ?").arg(QLatin1String(col)), {num}).toString();
    }
};

// Both workstations show the company; the other one fills "E-mail principal" and saves; this
// one, shown before, changes "Site web" and saves: both changes are in the base, nothing is
// asked, and each card shows the other's change once it shows the company again.
TEST_P(DeuxProgrammes, DifferentFieldsOnBothBothSurviveWithoutAQuestion)
{
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, SiteWeb, Email, Ville) "
                                              "values ('ALPHA', 'PROSPECTS', 'alpha.fr', '', 'Lyon')")));
    const qint64 n = base().lastInsertId();
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_NE(f, nullptr);
    ouvrirSocieteDistante(b, QStringLiteral("ALPHA"));

    b.remplir(*b.widget(QStringLiteral("Principale"), QStringLiteral("Email")), QStringLiteral("contact@alpha.fr"));
    const int boites = b.journal().apparitions(QStringLiteral("FormMsgBox"));
    b.cliquer(*b.widget(QStringLiteral("Principale"), {}, 5000, QStringLiteral("Valider")));
    ASSERT_TRUE(attendre([&] { return colonne("Email", n) == QStringLiteral("contact@alpha.fr"); }, 15000));

    messages.clear();
    remplir(qobject_cast<QLineEdit*>(f->controle(QStringLiteral("SiteWeb"))), QStringLiteral("www.alpha.com"));
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(300);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(colonne("SiteWeb", n), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(colonne("Email", n), QStringLiteral("contact@alpha.fr")) << "the other workstation's e-mail was erased";
    EXPECT_EQ(colonne("Ville", n), QStringLiteral("Lyon"));
    // This card, shown again from the row after its save, shows the other's e-mail.
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->controle(QStringLiteral("Email")))->text(), QStringLiteral("contact@alpha.fr"));
    b.calme();
    EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")), boites) << "the other workstation was asked something";
}

// Both workstations show the company; this one saves a new web site; the other, shown
// before, types its own and clicks "Valider": it is told, with both values, that the field
// was changed on another workstation since the card was opened, and takes that value ("Non").
// The base holds it, and both screens show it.
TEST_P(DeuxProgrammes, TheSameFieldOnBothTheSecondSaverIsToldAndChooses)
{
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, SiteWeb, Ville) "
                                              "values ('ALPHA', 'PROSPECTS', 'alpha.fr', 'Lyon')")));
    const qint64 n = base().lastInsertId();
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    // The other program is a workstation of its own in the base.
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from Utilisateurs where ComputerName = 'poste-b'")).toInt(), 1);

    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_NE(f, nullptr);
    auto* site = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("SiteWeb")));
    ASSERT_NE(site, nullptr);
    ouvrirSocieteDistante(b, QStringLiteral("ALPHA"));
    ASSERT_EQ(b.widget(QStringLiteral("Principale"), QStringLiteral("SiteWeb"))->valeur, QStringLiteral("alpha.fr"));

    // This workstation saves first.
    remplir(site, QStringLiteral("www.poste-a.fr"));
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(300);
    ASSERT_EQ(colonne("SiteWeb", n), QStringLiteral("www.poste-a.fr"));

    // The other one, shown before, changes the same field and the town, and saves.
    b.remplir(*b.widget(QStringLiteral("Principale"), QStringLiteral("SiteWeb")), QStringLiteral("www.poste-b.fr"));
    b.remplir(*b.widget(QStringLiteral("Principale"), QStringLiteral("Ville")), QStringLiteral("Lille"));
    const auto valider = b.widget(QStringLiteral("Principale"), {}, 5000, QStringLiteral("Valider"));
    ASSERT_TRUE(valider);
    b.cliquer(*valider);
    const QString dit = b.repondre(QStringLiteral("Non"), 15000, true, QStringLiteral("deux_programmes_conflit"));
    ASSERT_FALSE(dit.isEmpty()) << "no question came; " << b.erreur().toStdString();
    EXPECT_TRUE(dit.contains(QStringLiteral("« Site web » a été modifié sur un autre poste depuis l'ouverture de la fiche")))
        << dit.toStdString();
    EXPECT_TRUE(dit.contains(QStringLiteral("« www.poste-a.fr »")) && dit.contains(QStringLiteral("« www.poste-b.fr »")))
        << dit.toStdString();
    EXPECT_FALSE(dit.contains(QStringLiteral("Ville"))) << "the town was changed on this card only";

    // The base holds the value chosen, and the town typed on the other workstation.
    EXPECT_TRUE(attendre([&] { return colonne("Ville", n) == QStringLiteral("Lille"); }, 10000));
    EXPECT_EQ(colonne("SiteWeb", n), QStringLiteral("www.poste-a.fr"));
    // Both screens show what the base holds: the other workstation's card, shown again from
    // the row, on its web site line.
    std::optional<test::WidgetVu> ligneSite;
    EXPECT_TRUE(b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& p) {
        ligneSite = p.enfant(QStringLiteral("Resume3"));
        return ligneSite && ligneSite->texte.contains(QStringLiteral("www.poste-a.fr"));
    })) << (ligneSite ? ligneSite->texte.toStdString() : std::string("(no web site line)"));
    EXPECT_EQ(site->text(), QStringLiteral("www.poste-a.fr"));
    b.capture(QStringLiteral("deux_programmes_apres_choix"));
}

// This workstation types a value no list offers in "Mobilité" and leaves the candidate; the
// other workstation, which showed her before, shows her again: "Mobilité" holds the value.
TEST_P(DeuxProgrammes, ADropDownValueTypedOnOneIsShownOnTheOther)
{
    const qint64 x = ajouterCandidat(QStringLiteral("DURAND"));
    const qint64 y = ajouterCandidat(QStringLiteral("MARTIN"));
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    ouvrirCandidatDistant(b, QStringLiteral("DURAND"));
    ASSERT_EQ(b.widget(QStringLiteral("Principale"), QStringLiteral("Mobilite"))->valeur, QString());

    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    ASSERT_TRUE(cliquerCandidat(f, x));
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    remplir(fiche->champ(QStringLiteral("Mobilite")), QStringLiteral("Bretagne"));
    ASSERT_TRUE(cliquerCandidat(f, y));
    ASSERT_EQ(base().scalar(QStringLiteral("select Mobilite from CV where Num = ?"), {x}).toString(), QStringLiteral("Bretagne"));

    ouvrirCandidatDistant(b, QStringLiteral("DURAND"));
    std::optional<test::WidgetVu> mobilite;
    EXPECT_TRUE(b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& p) {
        mobilite = p.enfant(QStringLiteral("Mobilite"));
        return mobilite && mobilite->valeur == QStringLiteral("Bretagne");
    })) << (mobilite ? mobilite->valeur.toStdString() : std::string("(no box)"));
    b.capture(QStringLiteral("deux_programmes_mobilite"));
}

// A colleague starts the program on a third workstation, and this workstation renames another
// one on the users page. The other workstation, started before both, gives a task to the
// newcomer from the event card: "Affecté à" offers her, and the renamed colleague under his
// new name only.
TEST_P(DeuxProgrammes, AColleagueWhoJoinedAndOneRenamedAreOfferedToAssignATask)
{
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values ('bruno', 'poste-bruno', 'Bruno', '', '')")));
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();

    // Claire's first start, on her own workstation, registers her.
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values ('claire', 'poste-claire', 'Claire', ?, '')"),
                               {kDroitsNouvelUtilisateur}));
    // Bruno renamed here.
    FormParametres* p = ouvrirParametres(18);
    ASSERT_TRUE(p);
    auto* utilisateurs = qobject_cast<QListWidget*>(p->controle(QStringLiteral("ListeUtilisateurs")));
    ASSERT_TRUE(cliquerLigne(utilisateurs, QStringLiteral("Bruno sur ")));
    remplir(qobject_cast<QLineEdit*>(p->controle(QStringLiteral("NomUtilisateur"))), QStringLiteral("Bruno Lefèvre"));
    reponses = {test::reponse::Non};
    cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
    pomper(300);
    ASSERT_EQ(base().scalar(QStringLiteral("select Utilisateur from Utilisateurs where UserName = 'bruno'")).toString(),
              QStringLiteral("Bruno Lefèvre"));
    cliquer(widgetTexte(p, QStringLiteral("Fermer")));

    // The other workstation: a new event from its day panel.
    const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu1"));
    ASSERT_TRUE(icone);
    b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
    const auto nouvelle =
        b.widget(QStringLiteral("Principale"), QStringLiteral("Image2"), 15000, {}, QStringLiteral("FormListeActions"));
    ASSERT_TRUE(nouvelle) << enfants(b.journal().visible(QStringLiteral("Principale")));
    b.calme();
    b.cliquer(*nouvelle);
    const auto texte = b.widget(QStringLiteral("FormAction"), QStringLiteral("TexteAction"), 15000);
    b.capture(QStringLiteral("deux_programmes_nouvel_evenement"));
    ASSERT_TRUE(texte) << "no event card; " << b.erreur().toStdString();
    b.calme();
    b.cliquer(*texte);
    b.taper(QStringLiteral("Relancer le client ACME demain"));
    b.cliquer(*b.widget(QStringLiteral("FormAction"), QStringLiteral("Image1_1")));
    std::optional<test::WidgetVu> liste;
    ASSERT_TRUE(b.attendre(QStringLiteral("FormAction"), [&](const test::FenetreVue& f) {
        liste = f.enfant(QStringLiteral("ListeUtilisateurs"));
        return liste && !liste->lignes.isEmpty();
    })) << enfants(b.journal().visible(QStringLiteral("FormAction")));
    QStringList proposes;
    for (const test::WidgetVu::Ligne& l : liste->lignes)
        proposes << l.texte;
    b.capture(QStringLiteral("deux_programmes_affecte_a"));
    EXPECT_TRUE(proposes.contains(QStringLiteral("Claire"))) << proposes.join(u',').toStdString();
    EXPECT_TRUE(proposes.contains(QStringLiteral("Bruno Lefèvre"))) << proposes.join(u',').toStdString();
    EXPECT_FALSE(proposes.contains(QStringLiteral("Bruno"))) << proposes.join(u',').toStdString();
    const auto claire = liste->ligne(QStringLiteral("Claire"));
    ASSERT_TRUE(claire);
    b.cliquerEn(claire->rect.center());
    ASSERT_TRUE(b.attendre(QStringLiteral("FormAction"), [&](const test::FenetreVue& f) {
        const auto affecte = f.enfant(QStringLiteral("Utilisateur"));
        return affecte && affecte->valeur == QLatin1String("Claire");
    })) << enfants(b.journal().visible(QStringLiteral("FormAction")));
    b.cliquer(*b.widget(QStringLiteral("FormAction"), {}, 5000, QStringLiteral("Valider et fermer")));
    EXPECT_TRUE(attendre([&] {
        return base().scalar(QStringLiteral("select count(*) from Evenements where Utilisateur = 'Claire' and Detail like ?"),
                             {QStringLiteral("%Relancer le client ACME%")}).toInt() == 1;
    }, 15000)) << b.repondre(QStringLiteral("OK"), 500).toStdString();
}

// This workstation saves the company's name on "Identité société"; the other workstation, started
// before, opens its settings window: the page shows the name saved here.
TEST_P(DeuxProgrammes, ASharedSettingSavedOnOneIsShownOnTheOther)
{
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();

    FormParametres* p = ouvrirParametres(0);
    ASSERT_TRUE(p);
    remplir(p->controle(QStringLiteral("RaisonSociale")), QStringLiteral("Cabinet Lefèvre & Associés"));
    cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
    pomper(300);
    ASSERT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(u'|').toStdString();
    cliquer(widgetTexte(p, QStringLiteral("Fermer")));

    const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu6"));
    ASSERT_TRUE(icone);
    b.cliquer(*icone);
    const auto entree = b.widget(QStringLiteral("MenuSysteme"), QStringLiteral("TexteMenu10"), 10000);
    ASSERT_TRUE(entree) << enfants(b.journal().visible(QStringLiteral("MenuSysteme")));
    b.calme();
    b.cliquer(*entree);
    std::optional<test::WidgetVu> nom;
    EXPECT_TRUE(b.attendre(QStringLiteral("FormParametres"), [&](const test::FenetreVue& f) {
        nom = f.enfant(QStringLiteral("RaisonSociale"));
        return nom && nom->valeur == QStringLiteral("Cabinet Lefèvre & Associés");
    }, 15000)) << (nom ? nom->valeur.toStdString() : enfants(b.journal().visible(QStringLiteral("FormParametres"))));
    b.capture(QStringLiteral("deux_programmes_identite_societe"));
}

// A workstation whose user has no address yet opens the mailbox from the footer: asked whether
// to give it now, the user answers "Oui", and the settings window comes in front of the
// mailbox, active, on the personal identity page.
TEST_P(DeuxProgrammes, TheMailboxsAddressQuestionBringsTheSettingsInFront)
{
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    const auto boite = b.widget(QStringLiteral("Principale"), QStringLiteral("ImageBDP0"));
    ASSERT_TRUE(boite) << enfants(b.journal().visible(QStringLiteral("Principale")));
    b.cliquer(*boite);
    const QString question = b.repondre(QStringLiteral("Oui"), 15000, true, QStringLiteral("deux_programmes_question_adresse"));
    ASSERT_TRUE(question.contains(QStringLiteral("adresse email"), Qt::CaseInsensitive)) << question.toStdString();
    std::optional<test::FenetreVue> parametres, messagerie;
    ASSERT_TRUE(attendre([&] {
        b.journal().lire();
        parametres = b.journal().visible(QStringLiteral("FormParametres"));
        messagerie = b.journal().visible(QStringLiteral("FormMessagerie"));
        return parametres && messagerie && parametres->xid && messagerie->xid;
    }, 15000)) << "the settings window or the mailbox did not show";
    QThread::msleep(1500);
    b.calme();
    parametres = b.journal().visible(QStringLiteral("FormParametres"));
    const QList<quint64> pile = b.pile();
    b.capture(QStringLiteral("deux_programmes_messagerie_parametres"));
    ASSERT_TRUE(pile.contains(parametres->xid) && pile.contains(messagerie->xid));
    EXPECT_GT(pile.indexOf(parametres->xid), pile.indexOf(messagerie->xid)) << "the settings window lies behind the mailbox";
    EXPECT_TRUE(parametres->actif) << "the settings window is not the active one";
    const auto email = parametres->enfant(QStringLiteral("MonEmail"));
    EXPECT_TRUE(email) << "not the personal identity page";
}

// The documents are kept in the base on both workstations ("Documents joints stockés dans la
// base MySQL"): a CV taken in on this one is stored in the base, and the other workstation,
// which never saw the file, opens the very same CV original from its candidate card.
TEST_P(DeuxProgrammes, DocumentsInTheBaseTheOtherWorkstationOpensTheCvOriginal)
{
    // The other workstation's row, as its own choice of the documents in the base left it.
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values (?, 'poste-b', 'Bruno', ?, ?)"),
                               {platform::loginName(), kDroitsNouvelUtilisateur,
                                QStringLiteral("ODBCcheminPJ=/home/poste-b/OrvelleV5/PJ(MySQL)\r\n")}));
    demarrer();
    // This workstation's own choice, as its MySQL page saves it.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QDir(state().Chemin).filePath(QStringLiteral("PJ(MySQL)")));
    ASSERT_TRUE(EnregistrerParametres());
    ASSERT_TRUE(EstFichiersODBC());
    ASSERT_TRUE(importerCV({QStringLiteral("cv_elodie.docx")}, 1)) << messages.join(u'|').toStdString();
    const qint64 soc = base().scalar(QStringLiteral("select NumSoc from CV")).toLongLong();
    const QString nom = base().scalar(QStringLiteral("select Nom from CV")).toString();
    QFile fixture(QStringLiteral(ORV_TEST_DATA_DIR "/documents/cv_elodie.docx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray original = fixture.readAll();
    ASSERT_EQ(base().scalar(QStringLiteral("select Contenu from Documents where NumSoc = ? and NomDocument = 'cv_elodie.docx'"),
                            {soc})
                  .toByteArray(),
              original)
        << "the CV original is not in the base";
    EXPECT_FALSE(QDir(QDir(state().Chemin).filePath(QStringLiteral("PJ/S%1").arg(soc))).exists())
        << "kept in a folder the other workstation cannot reach";

    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    ouvrirCandidatDistant(b, nom);
    const auto cvOriginal = b.widget(QStringLiteral("Principale"), QStringLiteral("ToolCV4"), 10000);
    ASSERT_TRUE(cvOriginal) << enfants(b.journal().visible(QStringLiteral("Principale")));
    b.calme();
    b.cliquer(*cvOriginal);
    QStringList ouverts;
    const bool ouvert = attendre([&] { return !(ouverts = b.ouvertures()).isEmpty(); }, 15000);
    b.capture(QStringLiteral("deux_programmes_cv_original"));
    ASSERT_TRUE(ouvert) << "nothing was opened; " << b.erreur().toStdString() << " "
                        << b.repondre(QStringLiteral("OK"), 500).toStdString();
    const QString chemin = QUrl(ouverts.last()).isLocalFile() ? QUrl(ouverts.last()).toLocalFile() : ouverts.last();
    EXPECT_TRUE(chemin.endsWith(QStringLiteral("cv_elodie.docx"))) << chemin.toStdString();
    QFile ouvre(chemin);
    ASSERT_TRUE(ouvre.open(QIODevice::ReadOnly)) << chemin.toStdString();
    EXPECT_EQ(ouvre.readAll(), original) << "not the CV original the first workstation took in";
}

// The server dies under the other workstation while it types: one click on "Valider" gives
// one message box, which names the base and its server and says nothing was saved; the card
// keeps what was typed; once the server is back, "Valider" saves it. The server is one of the
// test's own, so the shared test server keeps running.
TEST_P(DeuxProgrammes, AServerThatDiesUnderTheProgramIsToldOnceAndNothingIsLost)
{
    if (!test::ServeurJetable::disponible())
        GTEST_SKIP() << "no MariaDB server program on this machine";
    test::ServeurJetable serveur;
    ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
    qint64 n = 0;
    {
        Database db = serveur.ouvrir();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, SiteWeb) values ('ALPHA', 'PROSPECTS', 'alpha.fr')")));
        n = db.lastInsertId();
    }
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(serveur.texteConnexion())) << b.erreur().toStdString();
    b.fermerAccueil();
    ouvrirSocieteDistante(b, QStringLiteral("ALPHA"));
    b.remplir(*b.widget(QStringLiteral("Principale"), QStringLiteral("SiteWeb")), QStringLiteral("www.alpha.com"));

    serveur.tuer();
    const int avant = b.journal().apparitions(QStringLiteral("FormMsgBox"));
    b.cliquer(*b.widget(QStringLiteral("Principale"), {}, 5000, QStringLiteral("Valider")));
    const QString dit = b.repondre(QStringLiteral("OK"), 20000, true, QStringLiteral("deux_programmes_serveur_perdu"));
    EXPECT_TRUE(dit.startsWith(QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : rien n'a été enregistré.")
                                   .arg(serveur.base())
                                   .arg(serveur.port())))
        << dit.toStdString();
    // The program's timers on a dead server meanwhile: no second box.
    QThread::msleep(4000);
    EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")) - avant, 1);
    EXPECT_EQ(b.widget(QStringLiteral("Principale"), QStringLiteral("SiteWeb"))->valeur, QStringLiteral("www.alpha.com"))
        << "the card keeps what was typed";

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    const int revenu = b.journal().apparitions(QStringLiteral("FormMsgBox"));
    b.cliquer(*b.widget(QStringLiteral("Principale"), {}, 5000, QStringLiteral("Valider")));
    Database db = serveur.ouvrir();
    EXPECT_TRUE(attendre([&] {
        return db.scalar(QStringLiteral("select SiteWeb from Societes where Num = ?"), {n}).toString() == QStringLiteral("www.alpha.com");
    }, 15000));
    EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")), revenu) << b.repondre(QStringLiteral("OK"), 500).toStdString();
}

// This workstation names the candidates' first custom field on the settings page; the other
// workstation, whose card shows "Personnalisable 1", shows the new caption beside the field at
// its user's next click on the candidate, without a restart.
TEST_P(DeuxProgrammes, ACaptionSavedOnOneIsOnTheOthersCardAtItsNextClick)
{
    ajouterCandidat(QStringLiteral("DURAND"));
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    ouvrirCandidatDistant(b, QStringLiteral("DURAND"));
    const auto avant = b.widget(QStringLiteral("Principale"), QStringLiteral("LibelleFree1"));
    ASSERT_TRUE(avant) << enfants(b.journal().visible(QStringLiteral("Principale")));
    ASSERT_EQ(avant->texte, QStringLiteral("Personnalisable 1"));

    // (A team's shared row is written once the own company is named.)
    FormParametres* p = ouvrirParametres(0);
    ASSERT_TRUE(p);
    remplir(p->controle(QStringLiteral("RaisonSociale")), QStringLiteral("Cabinet Lefèvre"));
    cliquer(p->entree(3));
    remplir(p->controle(QStringLiteral("LibelleFree1CV")), QStringLiteral("Permis de conduire"));
    cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
    pomper(300);
    ASSERT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(u'|').toStdString();
    cliquer(widgetTexte(p, QStringLiteral("Fermer")));
    ASSERT_TRUE(base()
                    .scalar(QStringLiteral("select Parametres from Utilisateurs where UserName = 'Systeme'"))
                    .toString()
                    .contains(QStringLiteral("LibelleFree=Permis de conduire|")));

    ouvrirCandidatDistant(b, QStringLiteral("DURAND"));
    std::optional<test::WidgetVu> libelle;
    EXPECT_TRUE(b.attendre(QStringLiteral("Principale"), [&](const test::FenetreVue& f) {
        libelle = f.enfant(QStringLiteral("LibelleFree1"));
        return libelle && libelle->texte == QStringLiteral("Permis de conduire");
    })) << (libelle ? libelle->texte.toStdString() : std::string("(no caption)"));
    // The fields not named keep their number (before: "Personnalisable", as the settings
    // window offers an unnamed caption).
    for (int i = 2; i <= 4; ++i) {
        const auto autre = b.journal().visible(QStringLiteral("Principale"))->enfant(QStringLiteral("LibelleFree%1").arg(i));
        EXPECT_TRUE(autre && autre->texte == QStringLiteral("Personnalisable %1").arg(i))
            << (autre ? autre->texte.toStdString() : std::string("(no caption)"));
    }
    b.capture(QStringLiteral("deux_programmes_libelle_libre"));
}

// On this workstation an administrator takes away, on the users page, the other workstation's
// user's right to the campaigns: the other workstation's next click on "Campagnes de
// communication" is refused, without a restart; given back, its next click opens them.
TEST_P(DeuxProgrammes, ARightTakenAwayOnOneIsRefusedOnTheOtherAtItsNextClick)
{
    demarrer();
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    const QString nomB =
        base().scalar(QStringLiteral("select Utilisateur from Utilisateurs where ComputerName = 'poste-b'")).toString();
    ASSERT_FALSE(nomB.isEmpty());
    const int campagnes = droitIcone(2);

    // The users page: the other workstation's user, the right's box clicked, the page saved.
    const auto basculerDroit = [&](bool tenu) {
        FormParametres* p = ouvrirParametres(18);
        ASSERT_TRUE(p);
        ASSERT_TRUE(cliquerLigne(qobject_cast<QListWidget*>(p->controle(QStringLiteral("ListeUtilisateurs"))),
                                 nomB + QStringLiteral(" sur poste-b")));
        auto* droits = qobject_cast<QListWidget*>(p->controle(QStringLiteral("ListeDroits")));
        ASSERT_TRUE(droits && droits->isEnabled());
        QListWidgetItem* item = droits->item(campagnes);
        ASSERT_TRUE(item);
        ASSERT_EQ(item->text(), libellesDroits().value(campagnes));
        droits->scrollToItem(item);
        QStyleOptionViewItem o;
        o.initFrom(droits->viewport());
        o.rect = droits->visualItemRect(item);
        o.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect boite = droits->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, droits);
        cliquer(droits->viewport(), Qt::LeftButton, boite.center());
        ASSERT_EQ(item->checkState() == Qt::Checked, tenu);
        messages.clear();
        cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
        pomper(300);
        ASSERT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(u'|').toStdString();
        cliquer(widgetTexte(p, QStringLiteral("Fermer")));
        const QString enBase = base()
                                   .scalar(QStringLiteral("select Droits from Utilisateurs where ComputerName = 'poste-b'"))
                                   .toString();
        ASSERT_EQ(enBase.split(u';').value(campagnes), tenu ? QStringLiteral("1") : QStringLiteral("0")) << enBase.toStdString();
    };
    const auto cliquerCampagnes = [&] {
        const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu2"));
        ASSERT_TRUE(icone);
        b.calme();
        // The upper part of an icon: the lower part drops its panel down instead.
        b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
    };

    basculerDroit(false);
    cliquerCampagnes();
    const QString refus = b.repondre(QStringLiteral("OK"), 15000, true, QStringLiteral("deux_programmes_droit_retire"));
    EXPECT_EQ(refus, QStringLiteral("Vous n'avez pas accès à cette fonctionnalité")) << b.erreur().toStdString();
    EXPECT_FALSE(b.widget(QStringLiteral("Principale"), QStringLiteral("TreeView1"), 1000, {}, QStringLiteral("FormMailing")));

    basculerDroit(true);
    const int boites = b.journal().apparitions(QStringLiteral("FormMsgBox"));
    cliquerCampagnes();
    EXPECT_TRUE(b.widget(QStringLiteral("Principale"), QStringLiteral("TreeView1"), 15000, {}, QStringLiteral("FormMailing")))
        << enfants(b.journal().visible(QStringLiteral("Principale")));
    EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")), boites) << b.repondre(QStringLiteral("OK"), 500).toStdString();
    b.capture(QStringLiteral("deux_programmes_droit_rendu"));
}

// The server dies while the program waits, and the recruiter's next click opens another
// screen: every window of that screen fails to read the base, and the loss is still told once.
// The press on the box's "OK" is no new click of the recruiter (each one brought the next
// window's same box: four in a row for "Suivi commercial").
TEST_P(DeuxProgrammes, AServerLostIsToldOnceForTheScreenAClickOpens)
{
    if (!test::ServeurJetable::disponible())
        GTEST_SKIP() << "no MariaDB server program on this machine";
    test::ServeurJetable serveur;
    ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
    {
        Database db = serveur.ouvrir();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ALPHA', 'PROSPECTS')")));
    }
    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(serveur.texteConnexion())) << b.erreur().toStdString();
    b.fermerAccueil();

    serveur.tuer();
    const int avant = b.journal().apparitions(QStringLiteral("FormMsgBox"));
    const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu0"));
    ASSERT_TRUE(icone) << b.erreur().toStdString();
    b.cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
    const QString dit = b.repondre(QStringLiteral("OK"), 20000, true, QStringLiteral("serveur_perdu_ecran"));
    EXPECT_TRUE(dit.startsWith(QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas")
                                   .arg(serveur.base())
                                   .arg(serveur.port())))
        << dit.toStdString();
    // What a person would go on answering, bounded.
    for (int i = 0; i < 6 && !b.repondre(QStringLiteral("OK"), 4000).isEmpty(); ++i) {
    }
    EXPECT_EQ(b.journal().apparitions(QStringLiteral("FormMsgBox")) - avant, 1);
    EXPECT_TRUE(b.widget(QStringLiteral("Principale"), QStringLiteral("Recherche"), 5000, {}, QStringLiteral("PanneauSocietes")))
        << "the company screen is not shown";
    EXPECT_TRUE(b.vivant());
}

INSTANTIATE_TEST_SUITE_P(MySQL, DeuxProgrammes, ::testing::Values(Engine::MySQL), test::engineParamName);

}
