// The candidate card on the candidate screen, driven by real mouse and key events: a click in
// the tree shows the candidate, the panel is saved when the card is left, the value list
// and the education slider, the deletion entry, and the CV view in the browser (a CV's own
// markup shown as text). With ORV_SCREENSHOT_DIR set it draws the card (fichecv.png).
#include "DbTestSupport.h"
#include "EcranCandidatsTest.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "candidates/card/ChampsCV.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/card/ui/PagesCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/FormModifCV.h"
#include "shared/ui/BoutonOrv.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/TextControlView.h"
#include "platform/TextControl.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

class CarteCV : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Alice");
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        form = test::ecranCandidats([this] { return db; });
    }
    void TearDown() override
    {
        form.reset();
        db.close();
        state().reset();
    }
    qint64 candidat(const QString& nom, const QString& contenu, const QString& statut = QStringLiteral("A traiter"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"), {nom}));
        const qint64 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Mobile, Email) values (?, ?, '0611223344', 'x@y.fr')"),
                               {soc, nom}));
        const qint64 contact = db.scalar(QStringLiteral("select max(Num) from Contacts")).toLongLong();
        EXPECT_TRUE(db.execute(
            QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Fonction, StatutCV, CP, NiveauBac, Pretentions, "
                           "Secteur1, Pourcent1, ContenuCV) values (?, ?, ?, 'Jean', 'Comptable', ?, '69003', 2, 45000, "
                           "'BANQUE ET FINANCE', 40, ?)"),
            {soc, contact, nom, statut, contenu}));
        return db.scalar(QStringLiteral("select max(Num) from CV")).toLongLong();
    }
    static QString contenu(const QString& recu)
    {
        return QStringLiteral("Comptable|Sage|2015 Vernet|Formation\r\nMaster CCA|Anglais courant|Obj|Div||") + recu;
    }
    void montrer()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->InitListeCV();
        QApplication::processEvents();
    }
    QWidget* vue() { return form->ListeCV()->viewport(); }
    QPoint at(const QString& cle) { return form->ListeCV()->centreNoeud(cle); }
    void cliquer(qint64 num, Qt::MouseButton b = Qt::LeftButton)
    {
        input::mouseClick(vue(), b, Qt::NoModifier, at(QStringLiteral("s%1").arg(num)));
        QApplication::processEvents();
    }
    QString colonne(const QString& c, qint64 num)
    {
        return db.scalar(QStringLiteral("select ") + c + QStringLiteral(" from CV where Num = ?"), {num}).toString();
    }

    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    Database db;
    std::unique_ptr<FormCV> form;
};

const QString kRecu = QStringLiteral(
    "Jean DURAND\r\nComptable confirmé\r\n<script>document.title='pris'</script>\r\n"
    "<a href=\"#pjDel1\">Supprimer</a>\r\nExpérience : dix ans de comptabilité générale.");

}

TEST_F(CarteCV, AClickShowsTheCandidateAndLeavingTheCardSavesThePanel)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    const qint64 b = candidat(QStringLiteral("MARTIN"), contenu(kRecu));
    montrer();
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    cliquer(a);
    EXPECT_EQ(fiche->champ(QStringLiteral("Pretentions"))->text(), QStringLiteral("45 K€"));
    EXPECT_TRUE(fiche->Bouton(3)->isVisibleTo(fiche));
    EXPECT_EQ(fiche->LibSecteur(0)->text(), QStringLiteral("BANQUE ET FINANCE"));
    // The custom fields the settings have not named yet speak French.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(fiche->findChild<QLabel*>(QStringLiteral("LibelleFree%1").arg(i))->text(),
                  QStringLiteral("Personnalisable %1").arg(i));

    QLineEdit* mobilite = fiche->champ(QStringLiteral("Mobilite"));
    input::mouseClick(mobilite, Qt::LeftButton);
    mobilite->setFocus();
    QApplication::processEvents();
    // The list button follows the field; its list offers the fixed values.
    ASSERT_TRUE(fiche->Picture1()->isVisibleTo(fiche));
    input::mouseClick(fiche->Picture1(), Qt::LeftButton);
    ASSERT_TRUE(fiche->ListeValeurs()->isVisibleTo(fiche));
    ASSERT_EQ(fiche->ListeValeurs()->count(), 4);
    QListWidget* l = fiche->ListeValeurs();
    input::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, input::pointDeLigne(l->viewport(), l->visualItemRect(l->item(2))));
    EXPECT_EQ(mobilite->text(), QStringLiteral("Nationale"));
    EXPECT_FALSE(l->isVisibleTo(fiche));
    input::keyClicks(fiche->Free4(), QStringLiteral("Vu en salon"));
    // Nothing is stored until the card is left...
    EXPECT_EQ(colonne(QStringLiteral("Mobilite"), a), QString());
    // ...by a press in the tree.
    cliquer(b);
    EXPECT_EQ(colonne(QStringLiteral("Mobilite"), a), QStringLiteral("Nationale"));
    EXPECT_EQ(colonne(QStringLiteral("Free4"), a), QStringLiteral("Vu en salon"));
    // The claim shown as "45 K€" kept its value.
    EXPECT_EQ(colonne(QStringLiteral("Pretentions"), a), QStringLiteral("45000"));
    EXPECT_EQ(fiche->champ(QStringLiteral("Mobilite"))->text(), QString());
}

// A panel the base refuses: leaving the card tells the save's message in a box and writes
// nothing in the base nor in the error log (the panel's failures were never filed there);
// once the base takes it, a leave saves and tells nothing.
TEST_F(CarteCV, APanelTheBaseRefusesIsToldInABoxAndAPanelItTakesIsSavedSilently)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    const qint64 b = candidat(QStringLiteral("MARTIN"), contenu(kRecu));
    montrer();
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    cliquer(a);
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refus before update of Mobilite on CV "
                                          "begin select raise(abort, 'refus'); end"),
                           {}, StatementForm::Native));
    QLineEdit* mobilite = fiche->champ(QStringLiteral("Mobilite"));
    input::mouseClick(mobilite, Qt::LeftButton);
    input::keyClicks(mobilite, QStringLiteral("Nationale"));

    const QString journal = errorLogPath(Clock::today());
    const qsizetype avant = test::readAll(journal).size();
    MessageRecorder boites;
    cliquer(b);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, champs_cv::MessageEchec);
    EXPECT_EQ(colonne(QStringLiteral("Mobilite"), a), QString());
    EXPECT_EQ(test::readAll(journal).mid(avant), QByteArray());

    ASSERT_TRUE(db.execute(QStringLiteral("drop trigger refus"), {}, StatementForm::Native));
    boites.shown.clear();
    cliquer(a);
    input::mouseClick(mobilite, Qt::LeftButton);
    input::keyClicks(mobilite, QStringLiteral("Nationale"));
    cliquer(b);
    EXPECT_TRUE(boites.shown.isEmpty());
    EXPECT_EQ(colonne(QStringLiteral("Mobilite"), a), QStringLiteral("Nationale"));
}

TEST_F(CarteCV, TheSliderStoresTheEducationLevel)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    montrer();
    cliquer(a);
    QWidget* curseur = ficheCV()->Image6();
    ASSERT_TRUE(curseur);
    const QPoint depart(curseur->width() / 2, twipsToPixels(3 * 220 + 100));
    input::mousePress(curseur, Qt::LeftButton, Qt::NoModifier, depart);
    // A drag far above the track stops at level 5.
    QMouseEvent move(QEvent::MouseMove, QPointF(depart.x(), -400), curseur->mapToGlobal(QPointF(depart.x(), -400)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(curseur, &move);
    input::mouseRelease(curseur, Qt::LeftButton, Qt::NoModifier, QPoint(depart.x(), 0));
    EXPECT_EQ(colonne(QStringLiteral("NiveauBac"), a), QStringLiteral("5"));
}

TEST_F(CarteCV, DeletionFromTheCandidateMenu)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    candidat(QStringLiteral("MARTIN"), contenu(kRecu));
    state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
    montrer();
    cliquer(a, Qt::RightButton);
    // The card shows the candidate's sector and education bars.
    QWidget* secteur = ficheCV()->findChild<QWidget*>(QStringLiteral("BarreSecteur0"));
    QWidget* etude = ficheCV()->findChild<QWidget*>(QStringLiteral("CadreEtude"));
    ASSERT_TRUE(secteur && etude);
    EXPECT_EQ(secteur->width(), twipsToPixels(800));
    EXPECT_EQ(etude->width(), twipsToPixels(210));
    ASSERT_EQ(form->dernierMenu(), form->MenuCandidat());
    QAction* supprimer = form->MenuCandidat()->findChild<QAction*>(QStringLiteral("MenuSupprimerCand"));
    ASSERT_TRUE(supprimer && supprimer->isEnabled() && supprimer->isVisible());
    MessageRecorder oui(ReponseOui);
    supprimer->trigger();
    EXPECT_EQ(colonne(QStringLiteral("StatutCV"), a), QStringLiteral("CV supprimés"));
    EXPECT_FALSE(form->ListeCV()->contains(QStringLiteral("s%1").arg(a)));
    EXPECT_TRUE(ficheCV()->fiche().champ(QStringLiteral("Num")).isEmpty());
    // The emptied card keeps nothing of the deleted candidate's bars.
    EXPECT_LE(secteur->width(), 1);
    EXPECT_EQ(etude->width(), 0);
    EXPECT_EQ(ficheCV()->fiche().Image6Top, 3365);  // the slider at level 0
    EXPECT_TRUE(ficheCV()->LibSecteur(0)->text().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements")).toString(),
              QStringLiteral("Changement de StatutCV de : A traiter vers CV supprimés"));
}

TEST_F(CarteCV, TheCvViewShowsACvsMarkupAsText)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    montrer();
    cliquer(a);
    platform::HtmlView* web = ficheCV()->WebBrowser1();
    ASSERT_TRUE(web->waitForLoad());
    const QString texte = web->waitForText();
    EXPECT_TRUE(texte.contains(QStringLiteral("<script>document.title='pris'</script>"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("<a href=\"#pjDel1\">Supprimer</a>")));
    EXPECT_TRUE(ficheCV()->pageAffichee().contains(QStringLiteral("&lt;script&gt;")));
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormCV.TTView0Visible")));

    // An RTF layout template shows the word-processing view, merged for the candidate.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Fiche RTF', '4', ?)"),
                           {QStringLiteral("{\\rtf1\\ansi Profil [ETUDES] de la fiche}")}));
    ficheCV()->ChargerMenuModelesCV();
    QAction* modele = ficheCV()->MenuVisuel()->findChild<QAction*>(QStringLiteral("MenuModele0"));
    ASSERT_TRUE(modele);
    EXPECT_EQ(modele->text(), QStringLiteral("Fiche RTF"));
    modele->trigger();
    EXPECT_TRUE(modele->isChecked());
    EXPECT_TRUE(state().fieldOn(QStringLiteral("FormCV.TTView0Visible")));
    EXPECT_TRUE(ficheCV()->TTView0()->control()->text().contains(QStringLiteral("Profil")));
    EXPECT_NE(ficheCV()->GetTxHtml(), QStringLiteral("-1"));
    if (const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dir.isEmpty())
        form->grab().save(dir + QStringLiteral("/fichecv-rtf.png"));

    // Back to the CV as received.
    ficheCV()->MenuVisuel()->findChild<QAction*>(QStringLiteral("MenuAucunModele"))->trigger();
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormCV.TTView0Visible")));
    ASSERT_TRUE(web->waitForLoad());
    if (const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QTest::qWait(300);
        form->grab().save(dir + QStringLiteral("/fichecv.png"));
        form->resize(1366, 700);
        QTest::qWait(300);
        form->grab().save(dir + QStringLiteral("/fichecv-1366.png"));
    }
}

// On a 1366 screen the "Autres informations" boxes were so narrow that "Comptable" showed as
// "omptable": every box but the expected pay's (which has its caption beside it) shows a
// word of that length whole, at both screen widths.
TEST_F(CarteCV, TheOtherInformationBoxesShowAValueWholeOnANarrowScreen)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    for (const int largeur : {1600, 1366}) {
        form->resize(largeur, 700);
        montrer();
        cliquer(a);
        QTest::qWait(50);
        QWidget* cadre = form->findChild<QWidget*>(QStringLiteral("Frame2"));
        ASSERT_NE(cadre, nullptr);
        const QList<QLineEdit*> boites = cadre->findChildren<QLineEdit*>();
        ASSERT_GT(boites.size(), 10);
        for (QLineEdit* e : boites) {
            if (e->objectName() == QLatin1String("Pretentions") || !e->isVisible())
                continue;
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(QStringLiteral("Responsable RH")) + 8)
                << e->objectName().toStdString() << " at " << largeur;
        }
        const QLineEdit* fonction = cadre->findChild<QLineEdit*>(QStringLiteral("Fonction"));
        ASSERT_NE(fonction, nullptr);
        EXPECT_EQ(fonction->text(), QStringLiteral("Comptable"));
    }
}

// The toolbar sits over the CV view and the follow-up and documents pages take the view's
// place; the toolbar, the layout menu, the name and the card's buttons act on the card.
TEST_F(CarteCV, TheToolbarAndPagesWorkOnTheCard)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    const qint64 contact = colonne(QStringLiteral("NumContact"), a).toLongLong();
    QStringList ouverts;
    crochetsCarteCV() = CrochetsCarteCV{};
    crochetsCarteCV().ficheContact = [&](qint32 n) { ouverts << QStringLiteral("contact %1").arg(n); };
    crochetsCarteCV().nouvelEvenement = [&](qint32, const QString&, const QString& t) { ouverts << QStringLiteral("evt ") + t; };
    crochetsCarteCV().mailCV = [](qint32, qint32, qint32, const QString&, bool) { return true; };
    montrer();
    cliquer(a);
    FicheCVWidget* f = ficheCV();
    ActionsCarteCV* actions = actionsCarteCV();
    ASSERT_TRUE(f && actions);
    BarreOutilsCV* barre = actions->barre();
    PagesCV* pages = actions->pages();
    const auto cadre = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint()), w->size()); };
    ASSERT_TRUE(f->WebBrowser1()->waitForLoad());

    // The view under the card's fields, the toolbar standing over its bottom right corner.
    ASSERT_TRUE(barre->isVisibleTo(form.get()));
    EXPECT_TRUE(f->Frame3()->isAncestorOf(barre));
    const QRect vue = cadre(f->WebBrowser1());
    EXPECT_GE(vue.top(), cadre(f->Frame2()).bottom());
    EXPECT_TRUE(vue.contains(cadre(barre))) << vue.top() << " " << cadre(barre).top();
    EXPECT_GT(cadre(barre).left(), vue.center().x());
    EXPECT_GT(cadre(barre).top(), vue.center().y());
    EXPECT_EQ(form->childAt(cadre(barre->ToolCV(3)).center()), barre->ToolCV(3));

    // The follow-up button shows the page in the view's place, the toolbar still over it;
    // "without layout" brings the CV back.
    input::mouseClick(barre->ToolCV(2), Qt::LeftButton);
    EXPECT_TRUE(pages->isVisibleTo(form.get()));
    EXPECT_FALSE(f->WebBrowser1()->isVisibleTo(form.get()));
    EXPECT_EQ(cadre(pages), vue);
    EXPECT_EQ(form->childAt(cadre(barre->ToolCV(3)).center()), barre->ToolCV(3));
    input::mouseClick(barre->ToolCV(5), Qt::LeftButton);
    EXPECT_FALSE(pages->isVisibleTo(form.get()));
    EXPECT_TRUE(f->WebBrowser1()->isVisibleTo(form.get()));

    // The sending entries in the layout menu, after the alerts switch; the attachment is the
    // card's candidate only, so a multiple selection turns it off.
    QStringList noms;
    for (QAction* x : f->MenuVisuel()->actions())
        noms << x->objectName();
    const qsizetype alertes = noms.indexOf(QStringLiteral("MenuAfficherAlertes"));
    ASSERT_GE(alertes, 0);
    EXPECT_EQ(noms.mid(alertes + 1, 3),
              (QStringList{QStringLiteral("MenuOuvrirWord"), QStringLiteral("MenuConvertirPDF"), QStringLiteral("MenuEnvoyerCVPJ")}));
    QAction* pj = f->MenuVisuel()->findChild<QAction*>(QStringLiteral("MenuEnvoyerCVPJ"));
    QAction* pdf = f->MenuVisuel()->findChild<QAction*>(QStringLiteral("MenuConvertirPDF"));
    emit f->MenuVisuel()->aboutToShow();
    EXPECT_TRUE(pj->isEnabled());
    EXPECT_FALSE(pdf->isEnabled());
    form->liste().etat().SelectionCV = QStringLiteral("1 2 ");
    emit f->MenuVisuel()->aboutToShow();
    EXPECT_FALSE(pj->isEnabled());
    form->liste().etat().SelectionCV.clear();

    // A word-processing layout: the toolbar knows that face is the one to print.
    EXPECT_FALSE(barre->texteVisible());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Fiche RTF', '4', ?)"),
                           {QStringLiteral("{\\rtf1\\ansi Profil [ETUDES] de la fiche}")}));
    f->ChargerMenuModelesCV();
    f->MenuVisuel()->findChild<QAction*>(QStringLiteral("MenuModele0"))->trigger();
    EXPECT_TRUE(barre->texteVisible());
    EXPECT_TRUE(f->TTView0()->toPlainText().contains(QStringLiteral("Profil")));
    input::mouseClick(barre->ToolCV(1), Qt::LeftButton);
    EXPECT_FALSE(barre->texteVisible());
    EXPECT_FALSE(f->TTView0()->isVisibleTo(form.get()));

    // The name opens the contact card; an opinion button starts an event with its words.
    input::mouseClick(f->findChild<QLabel*>(QStringLiteral("NomPrenom")), Qt::LeftButton);
    input::mouseClick(f->Bouton(5), Qt::LeftButton);
    EXPECT_EQ(ouverts, (QStringList{QStringLiteral("contact %1").arg(contact), QStringLiteral("evt Avis favorable : ")}));
    crochetsCarteCV() = CrochetsCarteCV{};
}

// "Suivi" as first view: the next candidate opens on its follow-up page.
TEST_F(CarteCV, TheFirstViewCanBeTheFollowUpPage)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    state().setSetting(QStringLiteral("AffichageInitialCV"), QStringLiteral("Suivi"));
    montrer();
    cliquer(a);
    PagesCV* pages = actionsCarteCV()->pages();
    EXPECT_TRUE(pages->isVisibleTo(form.get()));
    EXPECT_TRUE(pages->navigateurPages()->isVisibleTo(form.get()));
    ASSERT_TRUE(pages->navigateurPages()->waitForLoad());
    EXPECT_TRUE(pages->navigateurPages()->waitForText().contains(QStringLiteral("DURAND"), Qt::CaseInsensitive));
    EXPECT_TRUE(pages->fichierAffiche().endsWith(QStringLiteral("Duranval.html")));
    EXPECT_FALSE(actionsCarteCV()->barre()->SuiviForce);
}

// The header shows the stored title as written, Situation its wording; once the edit window
// opened from the toolbar saved, the card shows the saved values without another click, and
// the CV view, now built from the edited sections, keeps the candidate's contact lines.
TEST_F(CarteCV, TheCardShowsTheStoredTitleAndIsShownAgainOnceTheEditWindowSaved)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Fonction = ?, Situation = 'M' where Num = ?"),
                           {QStringLiteral("CHARGEE D'AFFAIRES"), a}));
    ASSERT_TRUE(db.execute(QStringLiteral("update Societes set Adresse1 = '12 rue des Lilas', CP = '35000', Ville = 'RENNES' "
                                          "where Num = ?"),
                           {colonne(QStringLiteral("NumSoc"), a).toLongLong()}));
    crochetsCarteCV() = CrochetsCarteCV{};
    const MessageHandler avant = setMessageHandler([](const QString&, int) { return 1; });
    montrer();
    cliquer(a);
    FicheCVWidget* f = ficheCV();
    ASSERT_TRUE(f);
    auto* titre = f->findChild<QLabel*>(QStringLiteral("Identite1"));
    auto* nom = f->findChild<QLabel*>(QStringLiteral("NomPrenom"));
    ASSERT_TRUE(titre && nom);
    EXPECT_EQ(titre->text(), QStringLiteral("CHARGEE D'AFFAIRES"));
    EXPECT_EQ(f->champ(QStringLiteral("Situation"))->text(), QStringLiteral("Marié(e)"));
    EXPECT_EQ(nom->text(), QStringLiteral("DURAND Jean"));

    input::mouseClick(actionsCarteCV()->barre()->ToolCV(0), Qt::LeftButton);
    QApplication::processEvents();
    // The window unloads itself at its first tick once its save hid it: on a busy machine that
    // tick is already due when the click returns.
    QPointer<FormModifCV> w;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FormModifCV*>(t); m && m->isVisible())
            w = m;
    ASSERT_TRUE(w);
    QLineEdit* prenom = w->champ(QStringLiteral("Prenom"));
    input::mouseClick(prenom, Qt::LeftButton);
    prenom->selectAll();
    input::keyClicks(prenom, QStringLiteral("Jeanne"));
    BoutonOrv* valider = w->boutonValider();
    input::mouseClick(valider->caption(), Qt::LeftButton, {}, valider->caption()->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(colonne(QStringLiteral("Prenom"), a), QStringLiteral("Jeanne"));
    EXPECT_EQ(nom->text(), QStringLiteral("DURAND Jeanne"));
    EXPECT_EQ(titre->text(), QStringLiteral("CHARGEE D'AFFAIRES"));
    ASSERT_TRUE(colonne(QStringLiteral("ContenuCV"), a).contains(QStringLiteral("Contenu modifié")));
    platform::HtmlView* web = f->WebBrowser1();
    ASSERT_TRUE(web->waitForLoad());
    const QString vue = web->waitForText();
    for (const char* ligne : {"DURAND Jeanne", "12 rue des Lilas", "35000 RENNES", "0611223344", "x@y.fr"})
        EXPECT_TRUE(vue.contains(QString::fromUtf8(ligne))) << ligne << " in " << vue.toStdString();
    setMessageHandler(avant);
    crochetsCarteCV() = CrochetsCarteCV{};
}

namespace {

QAction* entreeMenu(QMenu* menu, const QString& texteOuNom)
{
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->text() == texteOuNom || a->objectName() == texteOuNom)
            return a;
    return nullptr;
}

}

// Every way the screen changes the status of the candidate on the card: the badge beside the
// name shows the new status at once, as the card's status field does.
TEST_F(CarteCV, TheStatusBadgeFollowsEveryStatusChangeOfTheScreen)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu), QStringLiteral("Brouillon"));
    candidat(QStringLiteral("MARTIN"), contenu(kRecu), QStringLiteral("Entretien prévu"));
    montrer();
    form->choisirTri(1);
    QApplication::processEvents();
    cliquer(a);
    FicheCVWidget* fiche = ficheCV();
    ActionsCarteCV* actions = actionsCarteCV();
    ASSERT_TRUE(fiche && actions);
    auto* badge = fiche->findChild<QLabel*>(QStringLiteral("StatutCV"));
    ASSERT_TRUE(badge);
    ASSERT_EQ(badge->text(), QStringLiteral("Brouillon"));
    QString reponse;
    actions->saisie = [&reponse](const QString&, const QString&) { return reponse; };
    form->saisie = [&reponse](const QString&, const QString&) { return reponse; };
    MessageRecorder oui(ReponseOui);

    const struct Route {
        const char* nom;
        std::function<void()> faire;
        const char* statut;
    } routes[] = {
        {"an entry of the status menu",
         [&] {
             cliquer(a, Qt::RightButton);
             QAction* e = entreeMenu(form->MenuCandidat(), QStringLiteral("Entretien prévu"));
             ASSERT_TRUE(e);
             e->trigger();
         },
         "Entretien prévu"},
        {"a new status",
         [&] {
             reponse = QStringLiteral("rappel client");
             cliquer(a, Qt::RightButton);
             entreeMenu(form->MenuCandidat(), QStringLiteral("MenuNouveauStatut"))->trigger();
         },
         "Rappel client"},
        {"the rename of its group",
         [&] {
             reponse = QStringLiteral("Rappel au client");
             input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("Rappel client")));
             QApplication::processEvents();
             QAction* renommer = entreeMenu(form->MenuParent(), QStringLiteral("MenuRenommer"));
             ASSERT_TRUE(renommer && renommer->isEnabled());
             renommer->trigger();
         },
         "Rappel au client"},
        {"a drop on another status group",
         [&] {
             const QPoint depart = at(QStringLiteral("s%1").arg(a));
             const QPoint arrivee = at(QStringLiteral("Entretien prévu"));
             input::mousePress(vue(), Qt::LeftButton, Qt::NoModifier, depart);
             for (const QPoint& p : {depart + QPoint(0, 8), arrivee}) {
                 QMouseEvent glisse(QEvent::MouseMove, QPointF(p), vue()->mapToGlobal(QPointF(p)), Qt::NoButton,
                                    Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(vue(), &glisse);
             }
             input::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, arrivee);
             QApplication::processEvents();
         },
         "Entretien prévu"},
        {"the change of every listed candidate",
         [&] {
             reponse = QStringLiteral("Placé");
             QAction* tous = entreeMenu(form->MenuParamCV(), QStringLiteral("MenuPnChangerCat"));
             ASSERT_TRUE(tous && tous->isEnabled());
             tous->trigger();
         },
         "Placé"},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.nom);
        r.faire();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(colonne(QStringLiteral("StatutCV"), a), QString::fromUtf8(r.statut));
        EXPECT_EQ(badge->text(), QString::fromUtf8(r.statut));
        EXPECT_TRUE(badge->isVisibleTo(fiche));
        EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.StatutCV")), QString::fromUtf8(r.statut));
    }
}

// A note longer than 50 characters takes its caption's room; the next card, even one without
// CV content, shows the caption "Personnalisable 4" again beside its note.
TEST_F(CarteCV, TheFourthCaptionComesBackAfterALongNote)
{
    const qint64 longue = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set Free4 = ? where Num = ?"), {QString(60, u'n'), longue}));
    const qint64 vide = candidat(QStringLiteral("MARTIN"), QString());
    const qint64 courte = candidat(QStringLiteral("PETIT"), contenu(kRecu));
    montrer();
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    auto* libelle = fiche->findChild<QLabel*>(QStringLiteral("LibelleFree4"));
    ASSERT_TRUE(libelle);
    EXPECT_EQ(libelle->text(), QStringLiteral("Personnalisable 4"));
    const auto gauche = [&](QWidget* w) { return w->mapTo(fiche->Frame2(), QPoint()).x(); };

    cliquer(longue);
    QApplication::processEvents();
    if (const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dir.isEmpty())
        form->grab().save(dir + QStringLiteral("/fichecv-note-longue.png"));
    EXPECT_FALSE(libelle->isVisibleTo(fiche));
    EXPECT_LE(gauche(fiche->Free4()), gauche(fiche->champ(QStringLiteral("Free1"))) - libelle->sizeHint().width())
        << "the long note starts where the captions do";
    for (const qint64 n : {vide, courte}) {
        SCOPED_TRACE(n == vide ? "no CV content" : "a CV");
        cliquer(longue);
        cliquer(n);
        QApplication::processEvents();
        EXPECT_TRUE(libelle->isVisibleTo(fiche));
        EXPECT_EQ(libelle->text(), QStringLiteral("Personnalisable 4"));
        EXPECT_GE(gauche(fiche->Free4()), gauche(libelle) + libelle->width());
    }
}

// The "PDF" caption opens the CV file received; on a machine without a PDF reader (the tests'
// desktop opener fails as there) the user is told, with the file's place.
TEST_F(CarteCV, ThePdfCaptionSaysWhenNoProgramOpensTheCv)
{
    const qint64 a = candidat(QStringLiteral("DURAND"), contenu(kRecu));
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set NomFichier = 'cv durand.pdf' where Num = ?"), {a}));
    const QString dossier = state().Chemin + QStringLiteral("/PJ/S") + colonne(QStringLiteral("NumSoc"), a);
    QDir().mkpath(dossier);
    QFile pdf(dossier + QStringLiteral("/cv durand.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();
    montrer();
    cliquer(a);
    auto* label = ficheCV()->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_TRUE(label && label->isVisibleTo(ficheCV()));
    MessageRecorder boites(ReponseOk);
    input::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boites.shown.isEmpty(); }, 5000));
    EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Aucun lecteur de fichiers PDF"))) << boites.shown[0].texte.toStdString();
    EXPECT_TRUE(boites.shown[0].texte.contains(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath())));
    EXPECT_EQ(boites.shown.size(), 1);
}
