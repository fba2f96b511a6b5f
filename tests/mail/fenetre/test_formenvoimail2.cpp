// The compose window on the real browser engine (offscreen), driven with mouse and keys on
// SQLite: its load and attachment folder, templates from the list (one with form fields shown
// in the form view and back), recipient completion and the company's contact list, the
// signature, a quoted script that never runs, the campaign body handed back, a send that
// leaves its history event, and a reply with a file added delivered to the test SMTP
// receiver. One program: the engine starts once.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "mail/Composition.h"
#include "mail/EnvoyerEmail.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

using namespace orv;

namespace {

class Composer : public test::EngineTest {
protected:
    QStringList messages;
    int reponse = 7;
    MessageHandler avant;
    ExpediteursEmail expediteursAvant;
    QList<QStringList> envois;
    bool faux = false;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        BaseCommune() = db;
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        ProgramState& st = state();
        st.Utilisateur = QStringLiteral("Alice Martin");
        st.Chemin = test::freshFolder(QStringLiteral("data"));
        st.CheminInitial = test::freshFolder(QStringLiteral("prog"));
        st.setSetting(QStringLiteral("MonEmail"), QStringLiteral("alice@cabinet.fr"));
        st.setSetting(QStringLiteral("EmailSociete"), QStringLiteral("rh@cabinet.fr"));
        st.setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Durand"));
        st.setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        st.setField(QStringLiteral("FormProspect.Num"), QStringLiteral("7"));
        avant = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return reponse;
        });
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (Num, RaisonSociale) values (7, 'Vernet'), "
                                              "(12, 'Atelier')")));
        ASSERT_TRUE(db.execute(QStringLiteral(
            "Insert into Contacts (NumSoc, Prenom, Nom, Email) values (7, 'Marc', 'Petit', 'marc.petit@vernet.fr'), "
            "(7, 'Sophie', 'Durand', 'sophie.durand@vernet.fr'), (12, 'Jean', 'Roux', 'jean.roux@atelier.fr')")));
        installFormEnvoiMail2();
        composition::viderDossier(dossierPjMail());
    }
    void TearDown() override
    {
        if (FormEnvoiMail2* w = FormEnvoiMail2::existing())
            delete w;
        FormEnvoiMail2::ModifMailing = 0;
        composeWindow().NoCleanPj = 0;
        if (avant)
            setMessageHandler(avant);
        if (faux)
            setExpediteursEmail(expediteursAvant);
        Clock::useSystem();
        BaseCommune() = Database();
        EngineTest::TearDown();
    }
    FormEnvoiMail2* ouvrir(const ComposeFields& f = {})
    {
        composeWindow().ouvrir(f);
        FormEnvoiMail2* w = FormEnvoiMail2::existing();
        EXPECT_TRUE(w && w->CKEditor->waitForLoad(20000));
        return w;
    }
    void fauxEnvoi()
    {
        ExpediteursEmail e;
        e.smtp = [this](const QString& de, const QString& a, const QString& s, const QString& html, const QString& pj,
                        const QString& cc, const QString& cci, bool, qint16, qint16, bool, bool) {
            envois << QStringList{de, a, s, html, pj, cc, cci};
            return true;
        };
        expediteursAvant = setExpediteursEmail(e);
        faux = true;
    }
    static void clic(QWidget* widget) { input::mouseClick(widget, Qt::LeftButton); }
    // The program's image buttons answer a click on their caption.
    static void clic(BoutonOrv* b)
    {
        QApplication::processEvents();
        input::mouseClick(b->caption(), Qt::LeftButton);
    }
    static void clicLigne(QListWidget* l, int ligne)
    {
        QListWidgetItem* it = l->item(ligne);
        ASSERT_NE(it, nullptr);
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(it)));
    }
    static void clicCoche(QListWidget* l, int ligne)
    {
        const QRect r = l->visualItemRect(l->item(ligne));
        // The tick box sits at the left of the line.
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    }
    static QString pj(const QString& nom) { return QDir(dossierPjMail()).filePath(nom); }
    static void ecrire(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    // A script's answer from the editor page.
    static QVariant script(FormEnvoiMail2* w, const QString& s)
    {
        QVariant valeur;
        bool recu = false;
        QEventLoop boucle;
        w->CKEditor->runScript(s, [&](const QVariant& v) {
            valeur = v;
            recu = true;
            boucle.quit();
        });
        QTimer::singleShot(5000, &boucle, &QEventLoop::quit);
        if (!recu)
            boucle.exec();
        return valeur;
    }
    void capture(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dossier.isEmpty())
            return;
        QTest::qWait(1000);
        const QSize ecran = QGuiApplication::primaryScreen()->size();
        w->grab().save(QStringLiteral("%1/formenvoimail2-%2-%3x%4.png")
                           .arg(dossier, nom)
                           .arg(ecran.width())
                           .arg(ecran.height()));
    }
};

}

TEST_P(Composer, LoadKeepsOrEmptiesTheAttachmentFolder)
{
    // A document put there before the first access survives a load asked to keep it.
    ecrire(pj(QStringLiteral("CV Marc.pdf")), "cv");
    composeWindow().NoCleanPj = 1;
    FormEnvoiMail2* w = ouvrir();
    ASSERT_TRUE(w);
    EXPECT_TRUE(composeWindow().isLoaded());
    EXPECT_EQ(composeWindow().NoCleanPj, 0);
    EXPECT_EQ(w->fichiersJoints(), QStringList{QStringLiteral("CV Marc.pdf")});
    EXPECT_EQ(w->WebBrowser1->count(), 1);
    EXPECT_EQ(w->NumSoc->text(), QStringLiteral("7"));  // "-1" takes the company card's
    EXPECT_EQ(w->Emetteur->text(), QStringLiteral("Alice Martin<alice@cabinet.fr>"));
    EXPECT_EQ(w->UtiliserMailSoc->text(), QStringLiteral("Email société"));
    EXPECT_FALSE(w->Outlookavantenvoi->isVisible());
    EXPECT_TRUE(w->HautePriorite->isEnabled());

    // The sender switch and back.
    clic(w->UtiliserMailSoc);
    EXPECT_EQ(w->Emetteur->text(), QStringLiteral("Cabinet Durand<rh@cabinet.fr>"));
    clic(w->UtiliserMailSoc);
    EXPECT_EQ(w->Emetteur->text(), QStringLiteral("Alice Martin<alice@cabinet.fr>"));

    // Another window attaches a file; a caller's own record numbers stay.
    const QString ailleurs = QDir(test::freshFolder()).filePath(QStringLiteral("Devis 2027.pdf"));
    ecrire(ailleurs, "devis");
    composeWindow().SendMailto(0, 0, ailleurs);
    EXPECT_EQ(w->fichiersJoints().size(), 2);
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(composeWindow().isLoaded());
    EXPECT_TRUE(QFile::exists(pj(QStringLiteral("Devis 2027.pdf"))));  // closing keeps the files

    // The next load empties it; MAPI mode greys two options.
    state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("1"));
    ComposeFields f;
    f.NumSoc = QStringLiteral("12");
    w = ouvrir(f);
    EXPECT_TRUE(w->fichiersJoints().isEmpty());
    EXPECT_EQ(w->NumSoc->text(), QStringLiteral("12"));
    EXPECT_FALSE(w->HautePriorite->isEnabled());
    EXPECT_FALSE(w->AccuseReception->isEnabled());
    EXPECT_TRUE(w->AvisLecture->isEnabled());

    // The files chosen in the dialog are copied; a name already there is replaced.
    const QString dossier = test::freshFolder();
    QStringList choisis;
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
        choisis << QDir(dossier).filePath(QString::fromLatin1(n));
        ecrire(choisis.last(), n);
    }
    QString dossierDemande;
    w->choisirFichiers = [&](const QString& d) {
        dossierDemande = d;
        return choisis;
    };
    clic(w->ImageBouton[2]);
    EXPECT_EQ(dossierDemande, QDir::homePath());  // company 12 has no document folder yet
    EXPECT_EQ(w->fichiersJoints(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    ecrire(choisis.first(), "nouveau");
    // The documents offered are those of the company the message is written for (12), not of
    // the one the company screen shows (7).
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ/S7"));
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ/S12"));
    choisis = QStringList{choisis.first()};
    clic(w->AjouterPJ);
    EXPECT_EQ(dossierDemande, state().Chemin + QStringLiteral("/PJ/S12"));
    EXPECT_EQ(test::readAll(pj(QStringLiteral("a.txt"))), QByteArray("nouveau"));
    // A cancelled dialog changes nothing.
    w->choisirFichiers = [](const QString&) { return QStringList(); };
    clic(w->AjouterPJ);
    EXPECT_EQ(w->fichiersJoints().size(), 3);
    // No candidate on the candidate screen: the button goes and says so.
    w->BtnPjCand->show();
    clic(w->BtnPjCand);
    EXPECT_FALSE(w->BtnPjCand->isVisible());
    EXPECT_EQ(messages.value(0), QStringLiteral("Pas de candidat sélectionné...."));
}

TEST_P(Composer, TemplatesFromTheListAndTheFormView)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values (?, '0', 's', 'c')"),
                               {QStringLiteral("Cand - Modele %1").arg(i, 2, 10, QLatin1Char('0'))}));
    ASSERT_TRUE(db.execute(QStringLiteral(
        "Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values ('01 - Relance client', '0', "
        "'Relance #raisonsociale#', '<p>Bonjour #titre#, nous revenons vers vous.</p>'), "
        "('02 - Enquete satisfaction', '0', 'Enquete', '<p>Satisfait ? <input type=\"text\" name=\"note\" value=\"\"></p>')")));
    ComposeFields f;
    f.Destinataire = QStringLiteral("Sophie Durand<sophie.durand@vernet.fr>");
    f.NumContact = QString();
    FormEnvoiMail2* w = ouvrir(f);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ListeModeles->count(), 22 + 3);  // groups RELANCE, ENQUETE and CAND
    EXPECT_EQ(w->ListeModeles->item(0)->text(), QStringLiteral("RELANCE"));
    EXPECT_EQ(w->ListeModeles->item(1)->text(), QStringLiteral("        01 - Relance client"));

    clicLigne(w->ListeModeles, 0);  // a group row does nothing
    EXPECT_TRUE(w->Sujet->text().isEmpty());
    clicLigne(w->ListeModeles, 1);
    EXPECT_EQ(w->Sujet->text(), QStringLiteral("Relance Vernet"));
    EXPECT_EQ(w->Nom->text(), QStringLiteral("Sophie Durand"));
    EXPECT_EQ(w->Prenom->text(), QStringLiteral("Sophie"));
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("Bonjour Madame, nous revenons")));
    EXPECT_FALSE(w->btnViewForm->isVisible());

    // A template with a field opens in the form view; what is typed there goes to the editor.
    clicLigne(w->ListeModeles, 3);
    EXPECT_TRUE(w->modeVueFormulaire());
    EXPECT_TRUE(w->btnViewForm->isVisible());
    EXPECT_EQ(w->btnViewForm->text(), QStringLiteral("Vue éditeur"));
    capture(w, QStringLiteral("vue-formulaire"));
    script(w, QStringLiteral("cadre().querySelector('input').value = 'Très bien'; true"));
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("value=\"Très bien\"")));
    clic(w->btnViewForm);
    EXPECT_FALSE(w->modeVueFormulaire());
    EXPECT_EQ(w->btnViewForm->text(), QStringLiteral("Vue formulaire"));
    EXPECT_TRUE(w->CKEditor->url().toLocalFile().endsWith(QStringLiteral("/editor.html")));
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("Très bien")));
    // Back to the form view: email.html holds the editor's content of that moment.
    clic(w->btnViewForm);
    EXPECT_EQ(w->btnViewForm->text(), QStringLiteral("Retour éditeur"));
    EXPECT_TRUE(LireFichier(platform::privateTempFolder() + QStringLiteral("/email.html")).contains(QStringLiteral("Très bien")));
    // The next template without fields brings the editor back.
    clicLigne(w->ListeModeles, 1);
    EXPECT_FALSE(w->modeVueFormulaire());
    EXPECT_FALSE(w->btnViewForm->isVisible());
    EXPECT_TRUE(w->CKEditor->url().toLocalFile().endsWith(QStringLiteral("/editor.html")));

    // A template that is not there: the question, "Non" leaves the window as it was.
    reponse = 7;
    EXPECT_FALSE(composeWindow().AfficherModele(QStringLiteral("Inconnu")));
    EXPECT_EQ(messages.last(), QStringLiteral("Le modèle Inconnu n'existe pas. Souhaitez vous le créer maintenant ?"));
    EXPECT_TRUE(w->isVisible());
}

TEST_P(Composer, CompletionAndTheCompanysContacts)
{
    FormEnvoiMail2* w = ouvrir();
    ASSERT_TRUE(w);
    w->NumSoc->setText(QStringLiteral("12"));
    w->Destinataire->setFocus();
    input::keyClicks(w->Destinataire, QStringLiteral("v"));
    EXPECT_FALSE(w->List1->isVisible());
    input::keyClicks(w->Destinataire, QStringLiteral("e"));
    ASSERT_TRUE(w->List1->isVisible());
    ASSERT_EQ(w->List1->count(), 3);
    EXPECT_EQ(w->List1->item(0)->text(), QString());
    EXPECT_EQ(w->List1->geometry().top(), w->Destinataire->mapTo(w, QPoint(0, w->Destinataire->height())).y());
    capture(w, QStringLiteral("completion"));
    clicLigne(w->List1, 2);
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_EQ(w->Destinataire->text(), QStringLiteral("Sophie Durand<sophie.durand@vernet.fr>"));
    EXPECT_EQ(w->NumSoc->text(), QStringLiteral("7"));  // the contact's company

    // The copy: what follows the last separator is searched, contacts already present left out.
    w->Copie->setFocus();
    input::keyClicks(w->Copie, QStringLiteral("x@y.fr; ve"));
    ASSERT_TRUE(w->List1->isVisible());
    EXPECT_EQ(w->champList1(), composition::ChampAdresse::Copie);
    ASSERT_EQ(w->List1->count(), 2);
    clicLigne(w->List1, 1);
    EXPECT_EQ(w->Copie->text(), QStringLiteral("x@y.fr, Marc Petit<marc.petit@vernet.fr>"));

    // The company's list for the blind copy: the two contacts are in other fields, none left.
    clic(w->Image1[2]);
    EXPECT_TRUE(w->List2->isVisible());
    EXPECT_EQ(w->List2->count(), 0);
    clic(w->Image1[2]);
    EXPECT_FALSE(w->List2->isVisible());
    // For the copy: "Tous" ticks both, the field keeps the typed address first.
    w->Destinataire->clear();
    w->List1->hide();
    clic(w->Image1[1]);
    ASSERT_TRUE(w->List2->isVisible());
    ASSERT_EQ(w->List2->count(), 3);
    EXPECT_EQ(w->List2->item(0)->text(), QStringLiteral("Tous"));
    EXPECT_EQ(w->List2->item(1)->checkState(), Qt::Checked);  // Marc is in the copy already
    EXPECT_FALSE(w->tousEnCopie());
    capture(w, QStringLiteral("contacts-societe"));
    clicCoche(w->List2, 0);
    EXPECT_TRUE(w->tousEnCopie());
    EXPECT_EQ(w->Copie->text(),
              QStringLiteral("x@y.fr, Marc Petit<marc.petit@vernet.fr>, Durand Sophie<sophie.durand@vernet.fr>"));
    clicCoche(w->List2, 1);
    EXPECT_FALSE(w->tousEnCopie());
    EXPECT_EQ(w->List2->item(0)->checkState(), Qt::Unchecked);
}

TEST_P(Composer, SignatureQuotedScriptsAndTheCampaignBody)
{
    FormEnvoiMail2* w = ouvrir();
    ASSERT_TRUE(w);
    // A quoted message with a script in a picture: it shows, and nothing runs.
    composeWindow().SetEditorHtml(QStringLiteral(
        "<p>Cit\u00e9</p><img src=\"x.png\" onerror=\"parent.document.body.setAttribute('data-pris','1')\">"
        "<script>parent.document.body.setAttribute('data-pris','2')</script>"));
    QTest::qWait(500);
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("Cité")));
    EXPECT_EQ(script(w, QStringLiteral("document.body.getAttribute('data-pris') || ''")).toString(), QString());

    // The signature: asked for when missing, inserted with its lines when there.
    reponse = 7;
    clic(w->ImageBouton[3]);
    EXPECT_EQ(messages.last(), QStringLiteral("Vous n'avez pas défini de signature. Souhaitez-vous le faire maintenant ?"));
    state().setSetting(QStringLiteral("MaSignature"), QStringLiteral("Alice Martin\r\nCabinet Durand & fils"));
    composeWindow().SetEditorHtml(QString());
    clic(w->ImageBouton[3]);
    QTest::qWait(200);
    const QString corps = w->LireHtmlEditeur().value_or(QString());
    EXPECT_TRUE(corps.contains(QStringLiteral("Alice Martin<br>Cabinet Durand &amp; fils"))) << corps.toStdString();

    // Template manager without right 8: told, the window stays.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;0;1;1;1;1;1;1;1;1;1;1;1;1");
    clic(w->ImageBouton[4]);
    EXPECT_EQ(messages.last(), QStringLiteral("Vous n'avez pas les habilitations suffisantes pour accéder à cette fonction"));
    EXPECT_TRUE(w->isVisible());

    // The campaign body: edited, handed back on "Prêt pour mailing", nothing sent.
    QString rendu = QStringLiteral("(rien)");
    composeWindow().editerCorpsCampagne(QStringLiteral("<p>Offre du mois</p>"),
                                        [&](const QString& c) { rendu = c; });
    w = FormEnvoiMail2::existing();
    ASSERT_TRUE(w && w->CKEditor->waitForLoad(20000));
    EXPECT_TRUE(w->MailingRdy->isVisible());
    EXPECT_FALSE(w->Frame2->isVisible());
    EXPECT_EQ(w->OutlookEnvoiIndirect, -2);
    capture(w, QStringLiteral("campagne"));
    clic(w->MailingRdy);
    QApplication::processEvents();
    EXPECT_TRUE(rendu.contains(QStringLiteral("Offre du mois")));
    EXPECT_FALSE(composeWindow().isLoaded());
    EXPECT_EQ(FormEnvoiMail2::ModifMailing, 0);
}

TEST_P(Composer, SendLeavesTheEventAndReplyQuotesTheMessage)
{
    fauxEnvoi();
    ComposeFields f;
    f.Destinataire = QStringLiteral("Marc Petit<marc.petit@vernet.fr>");
    f.Sujet = QStringLiteral("Entretien");
    f.Copie = QStringLiteral("a@x.fr;b@x.fr");
    FormEnvoiMail2* w = ouvrir(f);
    ASSERT_TRUE(w);
    w->List1->hide();
    composeWindow().SetEditorHtml(QStringLiteral("<p>Voici l\u2019offre.</p>"));
    ecrire(pj(QStringLiteral("Offre.pdf")), "offre");
    w->rafraichirPj();
    capture(w, QStringLiteral("message"));

    // The reply: the quote in the editor, the former sender as recipient, "Re:" + subject.
    clic(w->ImageBouton[1]);
    EXPECT_EQ(w->Destinataire->text(), QStringLiteral("Alice Martin<alice@cabinet.fr>"));
    EXPECT_EQ(w->Sujet->text(), QStringLiteral("Re:Entretien"));
    EXPECT_TRUE(w->fichiersJoints().isEmpty());  // a reply starts without attachments
    const QString page = LireFichier(platform::privateTempFolder() + QStringLiteral("/email.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("<B>Objet : </B>Entretien")));
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("offre.")));

    w->Destinataire->setText(QStringLiteral("marc.petit@vernet.fr"));
    w->List1->hide();
    ecrire(pj(QStringLiteral("Offre.pdf")), "offre");
    w->rafraichirPj();
    clic(w->ImageBouton[0]);
    QApplication::processEvents();
    ASSERT_EQ(envois.size(), 1);
    EXPECT_EQ(envois.first().at(2), QStringLiteral("Re:Entretien"));
    EXPECT_EQ(envois.first().at(5), QStringLiteral("a@x.fr,b@x.fr"));
    EXPECT_TRUE(envois.first().at(3).contains(QStringLiteral("Voici l'offre.")));
    const QString detail = db.scalar(QStringLiteral("Select Detail from Evenements where NumSoc = 7")).toString();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Envoi E-mail à marc.petit@vernet.fr\r\nRe:Entretien\r\n"
                                                 "Copie : a@x.fr,b@x.fr\r\nPJ : Offre.pdf\r\n")))
        << detail.toStdString();
    EXPECT_TRUE(QFile::exists(state().Chemin + QStringLiteral("/PJ/S7/Offre.pdf")));
    EXPECT_FALSE(composeWindow().isLoaded());
}

TEST_P(Composer, ASilentEditorPageKeepsTheBodyAndAHostileSignatureRunsNothing)
{
    // A page busier than the five seconds allowed: "Répondre" and "Prêt pour mailing" refuse
    // and say why, and the body, the recipient and the campaign's text stay as they are.
    QString rendu = QStringLiteral("(rien)");
    composeWindow().editerCorpsCampagne(QStringLiteral("<p>Offre du mois</p>"), [&](const QString& c) { rendu = c; });
    FormEnvoiMail2* w = FormEnvoiMail2::existing();
    ASSERT_TRUE(w && w->CKEditor->waitForLoad(20000));
    QTest::qWait(300);
    const QString lente = QStringLiteral("window.GetXHTMLAvant = GetXHTML; GetXHTML = function () {"
                                         " var t = Date.now(); while (Date.now() - t < 6000) {} };");
    script(w, lente);
    messages.clear();
    clic(w->MailingRdy);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last(), composition::MessageEditeurMuet);
    EXPECT_EQ(rendu, QStringLiteral("(rien)"));
    EXPECT_TRUE(w->isVisible());
    script(w, QStringLiteral("GetXHTML = GetXHTMLAvant; 1"));
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("Offre du mois")));
    // Closed as its close box closes it: the next window is a plain message again.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ComposeFields f;
    f.Destinataire = QStringLiteral("Marc Petit<marc.petit@vernet.fr>");
    f.Sujet = QStringLiteral("Entretien");
    w = ouvrir(f);
    ASSERT_TRUE(w);
    w->List1->hide();
    composeWindow().SetEditorHtml(QStringLiteral("<p>Ma réponse en cours</p>"));
    QTest::qWait(300);
    script(w, QStringLiteral("window.GetXHTMLAvant = GetXHTML; GetXHTML = function () { throw 'occupé'; }; 1"));
    messages.clear();
    clic(w->ImageBouton[1]);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last(), composition::MessageEditeurMuet);
    EXPECT_EQ(w->Destinataire->text(), QStringLiteral("Marc Petit<marc.petit@vernet.fr>"));
    EXPECT_EQ(w->Sujet->text(), QStringLiteral("Entretien"));
    script(w, QStringLiteral("GetXHTML = GetXHTMLAvant; 1"));
    EXPECT_TRUE(w->LireHtmlEditeur().value_or(QString()).contains(QStringLiteral("Ma réponse en cours")));

    // An HTML signature with a picture that would run a script: inserted, nothing runs.
    state().setSetting(QStringLiteral("MaSignature"),
                       QStringLiteral("<b>Alice</b><img src=x onerror=\"document.body.setAttribute('data-pris','1')\">"
                                      "<script>document.body.setAttribute('data-pris','2')</script>\r\nCabinet"));
    clic(w->ImageBouton[3]);
    QTest::qWait(500);
    EXPECT_EQ(script(w, QStringLiteral("document.body.getAttribute('data-pris') || ''")).toString(), QString());
    EXPECT_EQ(script(w, QStringLiteral("document.getElementById('zone').contentDocument.body.getAttribute('data-pris') || ''"))
                  .toString(),
              QString());
    const QString corps = w->LireHtmlEditeur().value_or(QString());
    EXPECT_TRUE(corps.contains(QStringLiteral("Alice"))) << corps.toStdString();
    EXPECT_TRUE(corps.contains(QStringLiteral("Cabinet"))) << corps.toStdString();
    EXPECT_FALSE(corps.contains(QStringLiteral("onerror"))) << corps.toStdString();
    EXPECT_FALSE(corps.contains(QStringLiteral("script"))) << corps.toStdString();
}

// A reply as the mailbox opens it, a file added, delivered by the test SMTP receiver.
TEST_P(Composer, ReplyWithAFileReachesTheSmtpReceiver)
{
    const QString port = qEnvironmentVariable("ORV_TEST_SMTP_PLAIN_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
    ProgramState& st = state();
    st.setSetting(QStringLiteral("SMTP"), qEnvironmentVariable("ORV_TEST_SMTP_HOST"));
    st.setSetting(QStringLiteral("PorSMTP"), port);
    st.setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("CDOAuth"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("CertificatsAC"), qEnvironmentVariable("ORV_TEST_CA_FILE"));

    const QString expediteur = QStringLiteral("compose-%1@exemple.test").arg(::getpid());
    ComposeFields f;
    f.Emetteur = QStringLiteral("Alice Martin<alice@cabinet.fr>");
    f.Destinataire = expediteur;
    f.Sujet = QStringLiteral("RE:Candidature comptable – Léa");
    f.NumSoc = QStringLiteral("12");
    FormEnvoiMail2* w = ouvrir(f);
    ASSERT_TRUE(w);
    composeWindow().SetEditorHtml(QStringLiteral(
        "<font size=2 face='arial'><br><br><hr><b>De : </b>") + expediteur.toHtmlEscaped() +
        QStringLiteral("<br><b>Objet : </b>Candidature comptable<br><br>Bonjour,<br>voici mon CV.</font>"));
    QByteArray octets;
    for (int i = 0; i < 50000; ++i)
        octets += char((i * 13 + i / 251) & 0xff);
    const QString fichier = QDir(test::freshFolder()).filePath(QStringLiteral("Réponse signée.pdf"));
    ecrire(fichier, octets);
    composeWindow().SendMailto(12, 0, fichier);
    clic(w->ImageBouton[0]);
    QApplication::processEvents();
    EXPECT_FALSE(composeWindow().isLoaded());

    const QString dossier = QDir(qEnvironmentVariable("ORV_TEST_SMTP_MAILROOT")).filePath(expediteur.toLower());
    platform::MimeMessage m;
    ASSERT_TRUE(m.loadFile(QDir(dossier).filePath(QStringLiteral("1.eml"))));
    EXPECT_EQ(m.subject(), QStringLiteral("RE:Candidature comptable – Léa"));
    EXPECT_TRUE(m.html().contains(QStringLiteral("voici mon CV.")));
    ASSERT_EQ(m.attachmentCount(), 1);
    EXPECT_EQ(m.attachmentName(0), QStringLiteral("Réponse signée.pdf"));
    EXPECT_EQ(m.attachmentBytes(0), octets);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Evenements where NumSoc = 12 and Detail like ?"),
                        {QStringLiteral("Envoi E-mail à *")})
                  .toInt(),
              1);
    EXPECT_EQ(test::readAll(state().Chemin + QStringLiteral("/PJ/S12/Réponse signée.pdf")), octets);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Composer, ::testing::Values(Engine::SQLite), test::engineParamName);
