// The template manager without its window, on both engines: the tree, opening and saving
// with the unsaved-changes question, the checks of a save, a name already used, deleting a
// template just made, the upgrade of an old HTML document, moving between editors, the
// rendering for a company and the exports of the generated document.
#include "MergeFixture.h"
#include "VueMemoire.h"

#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/TreeNodes.h"
#include "templates/FormNewModelesFields.h"
#include "templates/TablesModeles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

using namespace orv;
using namespace orv::test;

namespace {

class GestionTest : public MergeTest {
protected:
    VueMemoire vue;
    MemoryTreeNodes arbre;
    std::unique_ptr<GestionModeles> g;
    QStringList messages;
    QList<int> reponses;   // answers given in turn; 7 (Non) when none is left
    MessageHandler avant;

    void SetUp() override
    {
        MergeTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        db.execute(QStringLiteral("delete from Modeles"));
        state().Utilisateur = QStringLiteral("Claire Martin");
        g = std::make_unique<GestionModeles>(vue, arbre);
        avant = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return reponses.isEmpty() ? 7 : reponses.takeFirst();
        });
    }
    void TearDown() override
    {
        setMessageHandler(avant);
        g.reset();
        MergeTest::TearDown();
    }
    qint32 modele(const QString& nom, int type, const QString& corps = QString(), const QString& sujet = QString())
    {
        return insert("Modeles", {"NomModele", "TypeModele", "Sujet", "Contenu"},
                      {nom, QString::number(type), sujet, corps});
    }
    int lignes(const QString& nom)
    {
        return db.scalar(QStringLiteral("select count(*) from Modeles where NomModele = ?"), {nom}).toInt();
    }
    // The tree as shown: each branch followed by its leaves.
    QStringList ordre()
    {
        QStringList l;
        for (const QString& b : arbre.topKeys()) {
            l << arbre.text(b);
            for (int i = 1; i <= arbre.count(); ++i)
                if (arbre.parentKey(arbre.keyAt(i)) == b)
                    l << arbre.text(arbre.keyAt(i));
        }
        return l;
    }
};

}

TEST_P(GestionTest, TreeFollowsTypeThenNameAndScrollsPastTenNodes)
{
    modele(QStringLiteral("Zeta"), 4);
    modele(QStringLiteral("Alpha"), 4);
    modele(QStringLiteral("Offre"), 1);
    modele(QStringLiteral("Relance"), 0);
    const qint32 appel = modele(QStringLiteral("Appel"), 3);
    g->ChargerModeles();
    EXPECT_EQ(ordre(), (QStringList{"E-mails", "Relance", "Documents", "Offre", "Alpha", "Zeta", "Support de phoning", "Appel"}));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("A") + QString::number(appel)), QStringLiteral("Support de phoning"));
    EXPECT_EQ(g->listeModelesGen(), (QStringList{"Offre", "Alpha", "Zeta"}));
    EXPECT_EQ(state().field(fields::FormNewModeles::ListeModelesGen).toStringList(), g->listeModelesGen());
    EXPECT_TRUE(arbre.bold(QStringLiteral("Documents")));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("Documents")), 24814);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("A") + QString::number(appel)), 11162931);
    EXPECT_EQ(arbre.count(), 8);
    EXPECT_TRUE(arbre.shownKey().isEmpty());

    // Saving again leaves each name once; 10 nodes do not scroll, 11 do.
    modele(QStringLiteral("Texto"), 6);
    g->ChargerModeles();
    g->ChargerModeles();
    EXPECT_EQ(g->listeModelesGen().size(), 3);
    EXPECT_EQ(arbre.count(), 10);
    EXPECT_TRUE(arbre.shownKey().isEmpty());
    modele(QStringLiteral("Texto 2"), 6);
    g->ChargerModeles();
    EXPECT_EQ(arbre.shownKey(), QStringLiteral("E-mails"));

    // Documents come after phoning when only word-processing ones exist.
    db.execute(QStringLiteral("delete from Modeles where TypeModele = '1'"));
    g->ChargerModeles();
    EXPECT_LT(ordre().indexOf(QStringLiteral("Support de phoning")), ordre().indexOf(QStringLiteral("Documents")));

    g->Evidence(QStringLiteral("E-mails"));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("E-mails")));
    EXPECT_FALSE(arbre.expanded(QStringLiteral("Documents")));
    g->Evidence(QStringLiteral("Courriers"));
    EXPECT_FALSE(arbre.expanded(QStringLiteral("E-mails")));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("SMS")));
}

TEST_P(GestionTest, SaveChecksNameAndSubjectThenStoresAndReadsKeyBack)
{
    g->NewEmptyModel();
    vue.html = QStringLiteral("<p>Bonjour #prenom#</p>");
    g->Valider();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Veuillez saisir un sujet")});
    EXPECT_EQ(vue.focusSujetCount, 1);
    EXPECT_EQ(vue.attente, 0);
    vue.sujet = QStringLiteral("Votre candidature");
    g->Valider();
    EXPECT_EQ(messages.last(), QStringLiteral("Veuillez saisir un nom de modèle"));
    EXPECT_EQ(vue.attente, 0);

    messages.clear();
    vue.sujet.clear();
    vue.nom = QStringLiteral("Accusé");
    g->Valider();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(vue.sujet, QStringLiteral("Accusé"));  // the subject takes the name
    ASSERT_EQ(lignes(QStringLiteral("Accusé")), 1);
    EXPECT_GT(g->modele()->Num, 0);
    EXPECT_EQ(arbre.text(QStringLiteral("A") + QString::number(g->modele()->Num)), QStringLiteral("Accusé"));
    EXPECT_FALSE(g->ModeleModifie());

    // A template just made can be deleted at once: its key was read back.
    reponses = {6};
    g->DeleteModele();
    EXPECT_EQ(lignes(QStringLiteral("Accusé")), 0);
    EXPECT_EQ(messages.last(), QStringLiteral("Etes vous sûr de vouloir supprimer le modèle Accusé?"));
    EXPECT_EQ(arbre.count(), 0);
    ASSERT_NE(g->modele(), nullptr);
    EXPECT_EQ(g->modele()->Num, 0);
}

TEST_P(GestionTest, SavingUnderAnotherTemplatesNameAsksFirst)
{
    modele(QStringLiteral("Relance"), 0, QStringLiteral("<p>ancien</p>"), QStringLiteral("Ancien sujet"));
    g->NewEmptyModel();
    vue.html = QStringLiteral("<p>nouveau</p>");
    vue.nom = QStringLiteral("Relance");
    vue.sujet = QStringLiteral("Nouveau sujet");
    reponses = {7};
    g->Valider();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Un modèle portant le même nom existe déjà.\nSouhaitez-vous le remplacer?")});
    EXPECT_EQ(db.scalar(QStringLiteral("select Sujet from Modeles where NomModele = 'Relance'")).toString(),
              QStringLiteral("Ancien sujet"));
    reponses = {6};
    g->Valider();
    EXPECT_EQ(db.scalar(QStringLiteral("select Sujet from Modeles where NomModele = 'Relance'")).toString(),
              QStringLiteral("Nouveau sujet"));
    // Saving the same template again asks nothing.
    messages.clear();
    vue.html = QStringLiteral("<p>encore</p>");
    g->Valider();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(lignes(QStringLiteral("Relance")), 1);
}

TEST_P(GestionTest, ChangesQuestionAnswers)
{
    modele(QStringLiteral("Relance"), 0, QStringLiteral("<p>stocké</p>"), QStringLiteral("Sujet"));
    modele(QStringLiteral("Autre"), 6, QStringLiteral("Texto"));
    struct Cas {
        int reponse;
        bool continue_;
        const char* corpsStocke;
        const char* corpsGarde;
    };
    const Cas cas[] = {{6, true, "<p>changé</p>", "<p>changé</p>"},
                       {7, true, "<p>stocké</p>", "<p>stocké</p>"},
                       {2, false, "<p>stocké</p>", "<p>changé</p>"},
                       {1, true, "<p>stocké</p>", "<p>changé</p>"}};
    for (const Cas& c : cas) {
        db.execute(QStringLiteral("update Modeles set Contenu = '<p>stocké</p>' where NomModele = 'Relance'"));
        g->fNomModele = QStringLiteral("Relance");
        g->ComposerModele();
        ASSERT_EQ(g->EditorMode, 0);
        vue.html = QStringLiteral("<p>changé</p>");
        reponses = {c.reponse};
        messages.clear();
        EXPECT_EQ(g->DemanderSauvegarde(), c.continue_) << c.reponse;
        EXPECT_EQ(messages, QStringList{QStringLiteral("Modèle modifié. Sauver les modifications ?")});
        EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Relance'")).toString(),
                  QString::fromUtf8(c.corpsStocke))
            << c.reponse;
        EXPECT_EQ(g->modele()->Contenu, QString::fromUtf8(c.corpsGarde)) << c.reponse;
    }

    // Refusing to leave keeps the template, its name and its leaf.
    db.execute(QStringLiteral("update Modeles set Contenu = '<p>stocké</p>' where NomModele = 'Relance'"));
    g->ChargerModeles();
    g->fNomModele = QStringLiteral("Relance");
    g->ComposerModele();
    vue.html = QStringLiteral("<p>changé</p>");
    reponses = {2};
    g->fNomModele = QStringLiteral("Autre");
    g->ComposerModele();
    EXPECT_EQ(g->modele()->NomModele, QStringLiteral("Relance"));
    EXPECT_EQ(vue.nom, QStringLiteral("Relance"));
    EXPECT_EQ(arbre.selectedKey(), QStringLiteral("A") + QString::number(g->modele()->Num));
    EXPECT_EQ(vue.attente, 0);

    // An e-mail without subject cannot be left once changed, and nothing is asked.
    db.execute(QStringLiteral("update Modeles set Sujet = '' where NomModele = 'Relance'"));
    g->fNomModele = QStringLiteral("Relance");
    reponses = {7};
    g->ComposerModele();
    vue.html = QStringLiteral("<p>autre</p>");
    messages.clear();
    EXPECT_FALSE(g->DemanderSauvegarde());
    EXPECT_TRUE(messages.isEmpty());

    // A template never saved is dropped silently.
    g->NewEmptyModel();
    vue.html = QStringLiteral("<p>brouillon</p>");
    EXPECT_TRUE(g->DemanderSauvegarde());
    EXPECT_TRUE(messages.isEmpty());
}

// Switching a template's type with nothing edited is no change of the user's: leaving it asks
// nothing, whichever editors the switch went through; an edit after the switch, or before it,
// is asked about, and saving keeps the new type.
TEST_P(GestionTest, ASwitchOfTypeAloneAsksNothing)
{
    modele(QStringLiteral("Relance"), 0, QStringLiteral("<p>Bonjour</p>"), QStringLiteral("Sujet"));
    modele(QStringLiteral("Autre"), 6, QStringLiteral("Texto"));
    const auto ouvrir = [&](const char* nom) {
        g->fNomModele = QString::fromUtf8(nom);
        g->ComposerModele();
    };
    for (const std::vector<int>& options : {std::vector<int>{OptionDocument}, std::vector<int>{OptionSms},
                                            std::vector<int>{OptionDocument, OptionSms, OptionEmails}}) {
        ouvrir("Relance");
        for (int o : options)
            g->clicOption(o);
        messages.clear();
        ouvrir("Autre");
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString() << " after " << options.size() << " switches";
        EXPECT_EQ(g->modele()->NomModele, QStringLiteral("Autre"));
    }

    // Edited after the switch: asked, and "Oui" stores the new type.
    ouvrir("Relance");
    g->clicOption(OptionSms);
    vue.sms = QStringLiteral("Bonjour, à demain");
    reponses = {6};
    messages.clear();
    ouvrir("Autre");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Modèle modifié. Sauver les modifications ?")});
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeModele from Modeles where NomModele = 'Relance'")).toInt(), 6);

    // Edited before the switch: asked too.
    ouvrir("Relance");
    vue.sms = QStringLiteral("Bonjour, à lundi");
    g->clicOption(OptionEmails);
    reponses = {7};
    messages.clear();
    ouvrir("Autre");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Modèle modifié. Sauver les modifications ?")});
}

TEST_P(GestionTest, OpeningPicksTheEditorOfEachType)
{
    modele(QStringLiteral("Mail"), 0, QStringLiteral("<p>mail</p>"), QStringLiteral("Objet"));
    modele(QStringLiteral("Texto"), 6, QStringLiteral("Bonjour #prenom#"));
    modele(QStringLiteral("Vieux"), 2, QStringLiteral("<p>Cher #titre#</p>"));
    struct Cas {
        const char* nom;
        int editeur, option;
        bool offre;
    };
    for (const Cas& c : {Cas{"Texto", 2, 4, false}, Cas{"Mail", 0, 0, false}, Cas{"Vieux", 0, 3, true}}) {
        g->fNomModele = QString::fromUtf8(c.nom);
        g->ComposerModele();
        EXPECT_EQ(g->EditorMode, c.editeur) << c.nom;
        EXPECT_EQ(vue.marquee, c.option) << c.nom;
        EXPECT_EQ(vue.offre, c.offre) << c.nom;
        EXPECT_EQ(vue.nom, QString::fromUtf8(c.nom));
    }
    EXPECT_EQ(vue.sms, QStringLiteral("Bonjour #prenom#"));
    EXPECT_EQ(vue.html, QStringLiteral("<p>Cher #titre#</p>"));
    // Opening the e-mail after the SMS showed the e-mail's own body.
    EXPECT_EQ(vue.sujet, QStringLiteral("Objet"));

    messages.clear();
    g->fNomModele = QStringLiteral("Inconnu");
    g->ComposerModele();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Pas de modèle selectionné")});
    g->fNomModele.clear();
    EXPECT_FALSE(g->LoadModele());
    EXPECT_EQ(vue.attente, 0);
}

TEST_P(GestionTest, SwitchingEditorsCarriesTheContents)
{
    g->NewEmptyModel();
    vue.html = QStringLiteral("<html><body><p>Bonjour <b>Paul</b></p></body></html>");
    g->clicOption(OptionDocument);
    EXPECT_EQ(g->EditorMode, 1);
    EXPECT_TRUE(g->tx().text().contains(QStringLiteral("Bonjour Paul")));
    g->clicOption(OptionSms);
    EXPECT_EQ(g->EditorMode, 2);
    EXPECT_EQ(vue.sms.trimmed(), QStringLiteral("Bonjour Paul"));
    vue.sms = QStringLiteral("a < b\nligne 2");
    g->clicOption(OptionEmails);
    EXPECT_EQ(vue.html, QStringLiteral("<html><head><title></title></head><body>a < b\nligne 2</body></html>"));
    const int dispositions = vue.dispositions;
    g->clicOption(OptionEmails);  // the recorded option: nothing
    EXPECT_EQ(vue.dispositions, dispositions);
    g->clicOption(OptionPhoning);  // same editor: only the layout pass
    EXPECT_EQ(vue.dispositions, dispositions + 1);

    // The type taken back follows the option; a saved "2" stays in its kind.
    g->UpdateModelFromEditor();
    EXPECT_EQ(g->modele()->TypeModele, 3);
}

TEST_P(GestionTest, UpgradeKeepsABackupAndMakesFields)
{
    const qint32 num = modele(QStringLiteral("Lettre"), 1, QStringLiteral("<p>Cher #titre# #Nom#</p>"), QStringLiteral("S"));
    g->fNomModele = QStringLiteral("Lettre");
    g->ComposerModele();
    vue.html = QStringLiteral("<p>Cher #titre# #Nom#, modifié</p>");
    g->MettreAJourModele();
    EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Lettre (sav)'")).toString(),
              QStringLiteral("<p>Cher #titre# #Nom#</p>"));
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeModele from Modeles where Num = ?"), {num}).toString(), QStringLiteral("4"));
    EXPECT_EQ(g->EditorMode, 1);
    EXPECT_EQ(vue.marquee, 1);
    EXPECT_EQ(g->tx().text().trimmed(), QStringLiteral("Cher [titre] [nom], modifié"));
    EXPECT_EQ(g->tx().pageSetup().height, 16837);
    EXPECT_FALSE(g->ModeleModifie());
}

TEST_P(GestionTest, RendersForACompanyAndExports)
{
    modele(QStringLiteral("Courrier"), 1, QStringLiteral("<p>Société #raisonsociale# à #ville#</p>"));
    modele(QStringLiteral("Questionnaire"), 1, QStringLiteral("<form><INPUT name=a value='#ville#'></form>"));
    modele(QStringLiteral("Mail"), 0, QStringLiteral("<p>#raisonsociale#</p>"), QStringLiteral("x"));
    QDir().mkpath(state().CheminInitial = freshFolder(QStringLiteral("prog")));
    EcrireFichier(state().CheminInitial + QStringLiteral("/DHTML.html"), QStringLiteral("<html></html>"), 0);

    g->ViewMode = 1;
    g->GenerateDoc(socA, durand, -1, QStringLiteral("Courrier"), 0, QStringLiteral("Lyon/Est"));
    EXPECT_EQ(g->EditorMode, 1);
    EXPECT_FALSE(g->ViewForm);
    EXPECT_TRUE(vue.exportsPdf);
    EXPECT_EQ(vue.nomAffiche, QStringLiteral("Courrier"));
    EXPECT_EQ(vue.nomFichier, QStringLiteral("Courrier LyonEst 20250303"));
    EXPECT_TRUE(g->tx().text().contains(QStringLiteral("Société A&B <script> à Lyon"))) << qPrintable(g->tx().text());
    // The stored template is never changed by a rendering.
    EXPECT_TRUE(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Courrier'")).toString().contains(
        QStringLiteral("#raisonsociale#")));

    // PDF into the company's folder; the second time asks, and Non keeps the first file.
    const QString pdf = g->ImgSavePdf();
    EXPECT_EQ(pdf, state().Chemin + QStringLiteral("/PJ/S") + QString::number(socA) + QStringLiteral("/Courrier LyonEst 20250303.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const qint64 taille = QFileInfo(pdf).size();
    messages.clear();
    reponses = {7};
    EXPECT_EQ(g->ImgSavePdf(), QString());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Un fichier portant le même nom existe déjà.\nSouhaitez-vous le remplacer?")});
    EXPECT_EQ(QFileInfo(pdf).size(), taille);

    // An emptied name falls back on the template's name and the date; a typed path stays
    // one file inside the company's folder.
    vue.nomFichier.clear();
    EXPECT_TRUE(g->ImgSavePdf().endsWith(QStringLiteral("/S") + QString::number(socA) + QStringLiteral("/Courrier_20250303.pdf")));
    vue.nomFichier = QStringLiteral("  ../../../etc/piege  ");
    const QString piege = g->ImgSavePdf();
    EXPECT_EQ(QFileInfo(piege).absolutePath(), state().Chemin + QStringLiteral("/PJ/S") + QString::number(socA));
    const QString pj = g->EnvoyerParMail();
    EXPECT_TRUE(pj.startsWith(platform::privateTempFolder() + QStringLiteral("/PjMail/")));
    EXPECT_TRUE(QFile::exists(pj));
    vue.nomFichier.clear();
    EXPECT_TRUE(g->EnvoyerParMail().endsWith(QStringLiteral("/PjMail/Courrier_20250303.pdf")));

    // No company: no file, no message.
    g->fNumSoc = 0;
    messages.clear();
    EXPECT_EQ(g->ImgSavePdf(), QString());
    EXPECT_FALSE(g->OuvrirDansWord());
    EXPECT_TRUE(messages.isEmpty());

    // Form elements: the form view, the PDF and mail exports hidden.
    g->GenerateDoc(socA, durand, -1, QStringLiteral("Questionnaire"), 0, QString());
    EXPECT_EQ(g->EditorMode, 0);
    EXPECT_TRUE(g->ViewForm);
    EXPECT_FALSE(vue.exportsPdf);
    EXPECT_EQ(vue.lien, QStringLiteral("Vue éditeur"));
    EXPECT_EQ(vue.pageFormulaire, platform::privateTempFolder() + QStringLiteral("/DHTML.html"));
    EXPECT_TRUE(LireFichier(platform::privateTempFolder() + QStringLiteral("/email.html")).contains(QStringLiteral("Lyon")));
    vue.formulaireSaisi = QStringLiteral("<form><input name=a value='saisi'></form>");
    g->basculerVueFormulaire();
    EXPECT_FALSE(g->ViewForm);
    EXPECT_EQ(vue.html, vue.formulaireSaisi);

    // An e-mail merges nothing; an unknown name says so; raw HTML renders as "Brut" with the default page.
    g->GenerateDoc(socA, durand, -1, QStringLiteral("Mail"), 0, QStringLiteral("B"));
    EXPECT_EQ(vue.nomFichier, QStringLiteral("Mail B 20250303"));
    // A name the base lacks (the organigram's in a new base): the message names the template to
    // make, and the manager is ready to make it, a new word-processing document of that name.
    messages.clear();
    g->GenerateDoc(socA, durand, -1, QStringLiteral("Absent"), 0, QString());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Le modèle « Absent » n'existe pas encore. Créez un modèle de type "
                                                   "« Document » nommé « Absent » : le gestionnaire de modèles s'ouvre sur "
                                                   "ce nouveau modèle, à compléter puis enregistrer.")});
    EXPECT_EQ(g->ViewMode, 0);
    EXPECT_EQ(vue.nom, QStringLiteral("Absent"));
    EXPECT_EQ(vue.marquee, int(OptionDocument));
    EXPECT_EQ(g->EditorMode, EditeurTx);
    ASSERT_TRUE(g->modele());
    EXPECT_TRUE(g->modele()->NomModele.isEmpty()) << "nothing saved until the user saves";
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Modeles where NomModele = 'Absent'")).toInt(), 0);
    g->ViewMode = 1;
    g->GenerateDoc(socA, durand, -1, QString(), 0, QStringLiteral("x"), QStringLiteral("<p>#raisonsociale#</p>"));
    EXPECT_EQ(vue.nomAffiche, QStringLiteral("Brut"));
    EXPECT_EQ(g->tx().pageSetup().marginLeft, 850);
    EXPECT_TRUE(g->tx().text().contains(QStringLiteral("A&B")));
}

TEST_P(GestionTest, WordProcessingTemplateRendersItsFields)
{
    platform::TextControl doc;
    doc.loadFromMemory(QStringLiteral("Madame, Monsieur #raisonsociale#").toUtf8(), platform::TextControl::Text);
    TxReplaceOldFields(doc);
    modele(QStringLiteral("Lettre TX"), 4, QString::fromUtf8(doc.saveToMemory(platform::TextControl::Rtf)));
    g->ViewMode = 1;
    g->GenerateFinance(QStringLiteral("Lettre TX"), socA, durand, 0, 0, 0, QStringLiteral("Ref_1"));
    EXPECT_EQ(g->EditorMode, 1);
    EXPECT_TRUE(g->tx().text().contains(QStringLiteral("A&B <script>"))) << qPrintable(g->tx().text());
    EXPECT_EQ(state().fieldText(fields::FormNewModeles::ListeModeles), QStringLiteral("Lettre TX"));

    // The document saved as the working template is read back from what was stored.
    g->ViewMode = 0;
    g->TxSauverModele();
    EXPECT_TRUE(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Lettre TX'")).toString().contains(
        QStringLiteral("A&B")));
}

// A document generated from a template and still shown once the manager is back in its
// management view (the main window's activation) is no edit of that template: opening another
// template or readying a new one asks nothing and stores nothing over it.
TEST_P(GestionTest, AGeneratedDocumentIsNoChangeOfItsTemplate)
{
    const QString facture = QStringLiteral("<p>Facture pour #raisonsociale#</p>");
    modele(QStringLiteral("Facture"), 1, facture);
    modele(QStringLiteral("Relance"), 0, QStringLiteral("<p>stocké</p>"), QStringLiteral("Sujet"));
    for (int essai = 0; essai < 2; ++essai) {
        SCOPED_TRACE(essai);
        g->ViewMode = 1;
        g->GenerateFinance(QStringLiteral("Facture"), socA, durand, 0, 0, 0, QStringLiteral("Ref_1"));
        ASSERT_TRUE(g->tx().text().contains(QStringLiteral("A&B"))) << qPrintable(g->tx().text());
        g->ViewMode = 0;
        messages.clear();
        if (essai == 0) {
            g->PreparerModeleACreer(OptionDocumentsHtml, QStringLiteral("Devis"));
            EXPECT_EQ(vue.nom, QStringLiteral("Devis")) << "the manager is ready for the new template";
        } else {
            g->fNomModele = QStringLiteral("Relance");
            g->ComposerModele();
            ASSERT_TRUE(g->modele());
            EXPECT_EQ(g->modele()->NomModele, QStringLiteral("Relance"));
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Facture'")).toString(), facture);
    }
    // The template opened for editing asks again once it is changed.
    vue.html = QStringLiteral("<p>changé</p>");
    reponses = {7};
    EXPECT_TRUE(g->DemanderSauvegarde());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Modèle modifié. Sauver les modifications ?")});
}

ORV_BOTH_ENGINES(GestionTest);
