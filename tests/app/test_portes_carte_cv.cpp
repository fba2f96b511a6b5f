// The candidate card's doors through the program's own composition, on either engine: real
// clicks on the card's buttons, its name, its toolbar, its layout menu and its follow-up
// page open the event card, the call window, the document editor and the contact card on
// the candidate shown, and what those windows write lands on the candidate.
#include <gtest/gtest.h>
#include "WindowInput.h"

#include "CablageSupport.h"
#include "TestEnv.h"

#include "agenda/ui/FormAction.h"
#include "app/Composition.h"
#include "campaigns/ui/FormAppelTel.h"
#include "campaigns/ui/FormEnvoiSMS.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "database/SharedDatabase.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"
#include "templates/ui/FormNewModeles.h"
#include "users/ParametresHooks.h"
#include "users/ui/FormParametres.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTest>

namespace orv {
namespace {

using agenda::formAction;
using campagnes::formAppelTel;

// A click where the user clicks a button: on the child that draws its centre.
void clic(QWidget* w)
{
    const QPoint centre = w->rect().center();
    QWidget* cible = w->childAt(centre);
    if (!cible)
        cible = w;
    input::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(w, centre));
    QApplication::processEvents();
}

class PortesCarteCV : public test::ProgrammeComplet {
protected:
    void SetUp() override
    {
        ProgrammeComplet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        autreReponse = 6;
        // The fourth custom field holds the recruiter's notes.
        state().setSetting(QStringLiteral("LibelleFree"), QStringLiteral("Permis|Véhicule|Langues|Notes"));

        // The candidate: its own company row, its contact row and its CV.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                              "values ('PARTICULIER Jean DURAND', 'CANDIDATS', '3 rue Neuve', '69003', 'Lyon')")));
        soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Telephone, Mobile, Email) "
                                              "values (?, 'DURAND', 'Jean', '0478112233', '0611223344', 'jean.durand@exemple.fr')"),
                               {soc}));
        contact = db.scalar(QStringLiteral("select max(Num) from Contacts")).toInt();
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Fonction, StatutCV, CP, Free4, ContenuCV) "
                           "values (?, ?, 'DURAND', 'Jean', 'Comptable', 'A traiter', '69003', '12/12/2026 : premier appel', ?)"),
            {soc, contact,
             QStringLiteral("Comptable|Sage|2015 Vernet|Formation\r\nMaster CCA|Anglais courant|Obj|Div||"
                            "Jean DURAND\r\nComptable confirmé, dix ans de comptabilité générale.")}));
        cv = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
        // A client company, on the company card to begin with.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')")));
        client = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();

        // The main window's area with the company screen, then the candidate screen in
        // front, as the program starts them.
        zone = new QWidget;
        zone->resize(1600, 1000);
        zone->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(zone));
        ecranPrincipal(0)->amenerDevant(zone);
        ecranPrincipal(5)->amenerDevant(zone);
        ASSERT_TRUE(formCV() && ficheCV() && actionsCarteCV());
        formCV()->setMenusModaux(false);
        if (FormProspect* p = formProspect())
            p->AfficherItem(client);
        formCV()->raise();
        formCV()->InitListeCV();
        QApplication::processEvents();
        input::mouseClick(formCV()->ListeCV()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          formCV()->ListeCV()->centreNoeud(QStringLiteral("s%1").arg(cv)));
        QApplication::processEvents();
        ASSERT_EQ(state().fieldText(QStringLiteral("FormCV.Num")), QString::number(cv));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != zone && w->isVisible())
                w->close();
        delete zone;
        // The editor is made once for the program; the next test's base fills it afresh.
        delete FormNewModeles::existing();
        QApplication::processEvents();
        ProgrammeComplet::TearDown();
    }

    QStringList evenements()
    {
        QStringList h;
        Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, Detail from Evenements order by Num"));
        for (; !rs.Eof(); rs.MoveNext())
            h << QString::number(rs.toInt(QStringLiteral("NumSoc"))) + QLatin1Char(' ') + rs.text(QStringLiteral("Detail"));
        return h;
    }
    // Clicks an entry of a menu shown on screen, where the user would.
    static void cliquerEntree(QMenu* menu, const QString& nom)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        QAction* a = menu->findChild<QAction*>(nom);
        ASSERT_TRUE(a) << nom.toStdString();
        ASSERT_TRUE(a->isEnabled()) << nom.toStdString();
        input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        QApplication::processEvents();
    }

    QWidget* zone = nullptr;
    qint32 soc = 0, contact = 0, cv = 0, client = 0;
};

// "New action" and the two opinions open a fresh event card on the candidate, the opinion's
// words typed and the caret after them; what is validated there is written on the
// candidate and shows at once in the card's notes field.
TEST_P(PortesCarteCV, TheActionAndOpinionButtonsOpenTheEventCardOnTheCandidate)
{
    const struct {
        int bouton;
        QString texte;
    } cas[] = {{0, QString()}, {5, QStringLiteral("Avis favorable : ")}, {6, QStringLiteral("Avis défavorable : ")}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.bouton);
        input::mouseClick(ficheCV()->Bouton(c.bouton), Qt::LeftButton);
        agenda::FormAction* f = formAction();
        ASSERT_TRUE(f && f->isVisible());
        EXPECT_EQ(f->carte().numSoc, QString::number(soc));
        EXPECT_EQ(f->carte().societe, QStringLiteral("Jean DURAND"));
        EXPECT_TRUE(f->carte().num.isEmpty());
        EXPECT_EQ(f->texte()->toPlainText(), c.texte);
        EXPECT_EQ(f->texte()->textCursor().position(), c.texte.size());
    }
    // The follow-up button's right click starts afresh on the candidate's company row.
    input::mouseClick(actionsCarteCV()->barre()->ToolCV(2), Qt::RightButton);
    ASSERT_TRUE(formAction());
    EXPECT_EQ(formAction()->carte().societe, QStringLiteral("PARTICULIER Jean DURAND"));
    EXPECT_EQ(formAction()->carte().numSoc, QString::number(soc));
    input::mouseClick(ficheCV()->Bouton(6), Qt::LeftButton);
    // The last card stays: the opinion goes on from the caret and is validated.
    agenda::FormAction* f = formAction();
    input::keyClicks(f->texte(), QStringLiteral("bon profil"));
    clic(f->valider());
    EXPECT_EQ(evenements(), QStringList{QString::number(soc) + QStringLiteral(" Avis défavorable : bon profil")});
    QPlainTextEdit* notes = ficheCV()->Free4();
    EXPECT_EQ(notes->toPlainText(), DateDuJour() + QStringLiteral(" : Avis défavorable : bon profil"));
    // Leaving the card stores the panel with it.
    ficheCV()->testerChangement();
    EXPECT_EQ(db.scalar(QStringLiteral("select Free4 from CV where Num = ?"), {cv}).toString(), notes->toPlainText());
}

// The phone button opens the call window on the candidate's name and numbers; the call is
// written on the candidate and the company card keeps the client it showed.
TEST_P(PortesCarteCV, ThePhoneButtonOpensTheCallWindowOnTheCandidate)
{
    ASSERT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(client));
    ficheCV()->Bouton(2)->show();
    input::mouseClick(ficheCV()->Bouton(2), Qt::LeftButton);
    campagnes::FormAppelTel* f = formAppelTel();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->Nom()->text(), QStringLiteral("Jean DURAND"));
    QStringList numeros;
    for (int i = 0; i < 3; ++i)
        numeros << f->NumTel(i)->text();
    EXPECT_TRUE(numeros.join(u'|').contains(QStringLiteral("6 11 22 33 44"))) << numeros.join(u'|').toStdString();
    EXPECT_TRUE(numeros.join(u'|').contains(QStringLiteral("4 78 11 22 33"))) << numeros.join(u'|').toStdString();
    EXPECT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(client));
    EXPECT_EQ(f->numSoc(), soc);

    input::keyClicks(f->TexteSaisi(), QStringLiteral("Rappeler lundi"));
    clic(f->Ok());
    const QStringList h = evenements();
    ASSERT_EQ(h.size(), 1) << h.join(u'|').toStdString();
    EXPECT_TRUE(h[0].startsWith(QString::number(soc) + QLatin1Char(' '))) << h[0].toStdString();
    EXPECT_TRUE(h[0].contains(QStringLiteral("Rappeler lundi"))) << h[0].toStdString();
}

// Every contact button (mail, call, SMS, letter) opens its window on the candidate's own
// numbers: the company card keeps the client it showed, so that its next quick entry or quote
// goes to the client.
TEST_P(PortesCarteCV, EveryContactButtonLeavesTheCompanyCardOnTheClient)
{
    for (int bouton : {1, 2, 3, 4}) {
        SCOPED_TRACE(bouton);
        ficheCV()->Bouton(bouton)->show();
        input::mouseClick(ficheCV()->Bouton(bouton), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(client));
        EXPECT_TRUE(formProspect()->isHidden() || state().fieldText(QStringLiteral("FormProspect.RaisonSociale")) == u"ACME");
    }
    ASSERT_TRUE(formAppelTel());
    EXPECT_EQ(formAppelTel()->numSoc(), soc);
    ASSERT_TRUE(campagnes::formEnvoiSMS());
    EXPECT_EQ(campagnes::formEnvoiSMS()->numSoc(), soc);
    ASSERT_TRUE(FormNewModeles::existing());
    EXPECT_EQ(FormNewModeles::existing()->gestion().fNumSoc, soc);
    ASSERT_TRUE(FormEnvoiMail2::existing());
    EXPECT_EQ(FormEnvoiMail2::existing()->NumSoc->text(), QString::number(soc));
}

// The letter button opens a new blank document of the editor, bound to the candidate and
// named after it; the company card keeps the company it showed.
TEST_P(PortesCarteCV, TheLetterButtonOpensANewLetterForTheCandidate)
{
    ficheCV()->Bouton(4)->show();
    input::mouseClick(ficheCV()->Bouton(4), Qt::LeftButton);
    FormNewModeles* w = FormNewModeles::existing();
    ASSERT_TRUE(w && w->isVisible());
    GestionModeles& g = w->gestion();
    EXPECT_EQ(g.ViewMode, 1);
    EXPECT_EQ(g.fNumSoc, soc);
    EXPECT_EQ(g.fNumContact, contact);
    EXPECT_EQ(g.fNumCV, cv);
    EXPECT_EQ(g.fNomFichier, QStringLiteral("Courrier DURAND Jean"));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(client));
}

// The layout menu, opened from the toolbar: "Convertir en PDF" makes the CV a document of
// the editor, named after the candidate and holding the view's text; "Personnaliser les
// modèles" shows the manager on the word-processing documents.
TEST_P(PortesCarteCV, TheLayoutMenuOpensTheDocumentEditor)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values "
                                          "('Relance', '0', 'Bonjour'), ('Lettre type', '4', '{\\rtf1 Madame, Monsieur}')")));
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche->WebBrowser1()->waitForLoad());
    BarreOutilsCV* barre = actionsCarteCV()->barre();
    input::mouseClick(barre->ToolCV(6), Qt::LeftButton);
    cliquerEntree(fiche->MenuVisuel(), QStringLiteral("MenuConvertirPDF"));
    FormNewModeles* w = FormNewModeles::existing();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->gestion().ViewMode, 1);
    EXPECT_EQ(w->gestion().fNumCV, cv);
    EXPECT_EQ(w->gestion().fNumSoc, soc);
    EXPECT_EQ(w->gestion().fNomFichier, QStringLiteral("DURAND Jean comptable"));
    EXPECT_TRUE(w->gestion().fNomModele.isEmpty());
    EXPECT_TRUE(w->gestion().tx().text().contains(QStringLiteral("dix ans de comptabilité"), Qt::CaseInsensitive))
        << w->gestion().tx().text().left(300).toStdString();

    w->hide();
    input::mouseClick(barre->ToolCV(6), Qt::LeftButton);
    cliquerEntree(fiche->MenuVisuel(), QStringLiteral("MenuDefinirModele"));
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->gestion().ViewMode, 0);
    EXPECT_TRUE(w->TypesDeModeles[1]->isChecked());
    EXPECT_TRUE(w->ListeModeles->expanded(QStringLiteral("Documents")));
    EXPECT_FALSE(w->ListeModeles->expanded(QStringLiteral("E-mails")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestion des modèles de documents"));
}

// The candidate's name opens the contact card on the candidate's contact row.
TEST_P(PortesCarteCV, TheNameOpensTheContactCard)
{
    input::mouseClick(ficheCV()->findChild<QLabel*>(QStringLiteral("NomPrenom")), Qt::LeftButton);
    FormContact* f = formContact();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->champ(QStringLiteral("Nom"))->text(), QStringLiteral("DURAND"));
    EXPECT_EQ(f->champ(QStringLiteral("Prenom"))->text(), QStringLiteral("Jean"));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormContact.Num")), QString::number(contact));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormContact.NumSoc")), QString::number(soc));
}

// An event line of the follow-up page opens that event on the event card, bound to the
// candidate.
TEST_P(PortesCarteCV, AnEventLinkOfTheFollowUpOpensThatEvent)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, Utilisateur, DateEvenement, DateCreationEvt, Detail) "
                                          "values (?, 'Alice Martin', ?, ?, 'Entretien téléphonique avec le candidat')"),
                           {soc, QDateTime(QDate(2026, 12, 15), QTime(9, 0)), QDateTime(QDate(2026, 12, 15), QTime(9, 0))}));
    const qint32 evt = db.scalar(QStringLiteral("select max(Num) from Evenements")).toInt();
    PagesCV* pages = actionsCarteCV()->pages();
    input::mouseClick(actionsCarteCV()->barre()->ToolCV(2), Qt::LeftButton);
    ASSERT_TRUE(pages->isVisibleTo(formCV()));
    platform::HtmlView* vue = pages->navigateurPages();
    ASSERT_TRUE(vue->waitForLoad());
    ASSERT_TRUE(vue->waitForText().contains(QStringLiteral("ENTRETIEN"), Qt::CaseInsensitive));
    // The event's link is found on screen, as a user finds it: the only coloured text of
    // the page, the event's type in its type's colour.
    QImage image;
    QPoint lien;
    const auto dessine = [&] {
        image = vue->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100) {
                    lien = QPoint(x + 2, y + 2);
                    return true;
                }
            }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(dessine, 10000));
    input::mouseClick(vue->inputWidget(), Qt::LeftButton, {}, lien);
    const bool ouvert = QTest::qWaitFor([] { return formAction() && formAction()->isVisible(); }, 5000);
    ASSERT_TRUE(ouvert);
    agenda::FormAction* f = formAction();
    EXPECT_EQ(f->carte().num, QString::number(evt));
    EXPECT_EQ(f->carte().numSoc, QString::number(soc));
    EXPECT_EQ(f->carte().societe, QStringLiteral("Jean DURAND"));
    EXPECT_TRUE(f->texte()->toPlainText().contains(QStringLiteral("Entretien téléphonique")));
}

// Working on a local copy of a shared base turns off the update, merge and delete entries of
// the candidate menu for the rest of the run.
TEST_P(PortesCarteCV, TheSynchronisedModeTurnsOffTheCandidateEntries)
{
    ASSERT_TRUE(parametresHooks().menusCandidatSynchro);
    QMenu* menu = formCV()->MenuCandidat();
    formCV()->setMenusModaux(true);
    // The entries as the menu shows them on a right click on the candidate.
    const auto entrees = [&] {
        QStringList actives;
        QTimer::singleShot(200, menu, [&] {
            for (const char* nom : {"MenuModifierCand", "MenuMAJdepuisCV", "MenuFusionCand", "MenuSupprimerCand"})
                if (QAction* a = menu->findChild<QAction*>(QString::fromLatin1(nom)); a && a->isVisible() && a->isEnabled())
                    actives << QString::fromLatin1(nom);
            menu->close();
        });
        input::mouseClick(formCV()->ListeCV()->viewport(), Qt::RightButton, Qt::NoModifier,
                          formCV()->ListeCV()->centreNoeud(QStringLiteral("s%1").arg(cv)));
        return actives;
    };
    parametresHooks().menusCandidatSynchro(false);
    EXPECT_EQ(entrees(), QStringList{QStringLiteral("MenuModifierCand")});
    parametresHooks().menusCandidatSynchro(true);
    EXPECT_EQ(entrees(), (QStringList{QStringLiteral("MenuModifierCand"), QStringLiteral("MenuMAJdepuisCV"),
                                      QStringLiteral("MenuSupprimerCand")}));
}

// Saving the settings window gives the card the custom-field captions by the card's own rule:
// an installation that never named them keeps "Personnalisable 1" to 4 (the first one went
// blank after every save), one that named them shows their names.
TEST_P(PortesCarteCV, SavingTheSettingsKeepsTheCandidateFieldCaptions)
{
    const auto libelles = [] {
        QStringList l;
        for (int i = 1; i <= 4; ++i)
            l << ficheCV()->findChild<QLabel*>(QStringLiteral("LibelleFree%1").arg(i))->text();
        return l;
    };
    ASSERT_EQ(libelles(), (QStringList{QStringLiteral("Permis"), QStringLiteral("Véhicule"), QStringLiteral("Langues"),
                                       QStringLiteral("Notes")}));
    const struct {
        const char* reglage;
        QStringList attendus;
    } cas[] = {
        {"", {QStringLiteral("Personnalisable 1"), QStringLiteral("Personnalisable 2"), QStringLiteral("Personnalisable 3"),
              QStringLiteral("Personnalisable 4")}},
        {"Permis|Véhicule|Langues|Notes",
         {QStringLiteral("Permis"), QStringLiteral("Véhicule"), QStringLiteral("Langues"), QStringLiteral("Notes")}},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.reglage);
        state().setSetting(QStringLiteral("LibelleFree"), QString::fromUtf8(k.reglage));
        AfficherParam(3);
        FormParametres* f = formParametres();
        ASSERT_TRUE(f);
        clic(f->boutonEnregistrer());
        EXPECT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(libelles(), k.attendus);
        f->close();
        QApplication::processEvents();
    }
}

// The card after "new action", for the eye: the screen as the user sees it (run under a
// display server with ORV_SCREENSHOT_DIR set).
TEST_P(PortesCarteCV, Screenshot)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty() || GetParam() != Engine::SQLite)
        GTEST_SKIP();
    ASSERT_TRUE(ficheCV()->WebBrowser1()->waitForLoad());
    input::mouseClick(ficheCV()->Bouton(0), Qt::LeftButton);
    agenda::FormAction* f = formAction();
    ASSERT_TRUE(f);
    input::keyClicks(f->texte(), QStringLiteral("Entretien avec Jean DURAND demain 14h"));
    QTest::qWait(800);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/carte_nouvelle_action.png"));
}

ORV_BOTH_ENGINES(PortesCarteCV);

}
}
