// The candidate edit window driven as a user drives it: real clicks and keys, offscreen.
#include "IntakeTestSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/card/ui/FormModifCV.h"
#include "documents/LectureFic.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ui/BoutonOrv.h"

using namespace orv;
using test::IntakeTest;

namespace {

// The loop pumps events between short sleeps, because a plain sleep would freeze the window's
// timers and repaints. The time is checked after the body, so events are handled at least once
// even with ms at 0.
void attendreModif(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    } while (t.elapsed() < ms);
}

// The bytes are decoded as UTF-8 and the file's own line ends are kept, since the file is not
// opened in text mode. mettreDansPressePapier is what strips the CRs.
QString texteCorpus(const char* nom)
{
    QFile f(test::dataFile(QStringLiteral("cv/") + QString::fromLatin1(nom)));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// What a word processor puts on the clipboard here: lines ended by bare line feeds.
void mettreDansPressePapier(const QString& texte)
{
    QGuiApplication::clipboard()->setText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The click goes to the caption widget inside the button, so the position is the centre of the
// caption in its own coordinates.
void cliquer(BoutonOrv* b)
{
    input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
}

// A box corrected by hand: click into it, select everything, type the new value.
void corriger(QLineEdit* e, const QString& valeur)
{
    input::mouseClick(e, Qt::LeftButton);
    // Ctrl+A selects the old value so that the first typed key replaces it; without it the new
    // text would be mixed with what the analysis put there.
    input::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    input::keyClicks(e, valeur);
}

// Box -> where the save stores it.
struct Colonne { const char* boite; const char* sql; };
// The queries have no where clause, so they mean something only while each table holds a single
// row. Fonction is listed twice because the same box is stored both in CV and in Contacts.
const Colonne kColonnes[] = {
    {"Nom", "select Nom from CV"}, {"Prenom", "select Prenom from CV"}, {"CP", "select CP from CV"},
    {"CPays", "select CPays from CV"}, {"Nationalite", "select Nationalite from CV"},
    {"Sexe", "select Sexe from CV"}, {"Situation", "select Situation from CV"},
    {"LieuNaissance", "select LieuNaissance from CV"}, {"Fonction", "select Fonction from CV"},
    {"OrigineCV", "select OrigineCV from CV"},
    {"Adresse1", "select Adresse1 from Societes"}, {"Adresse2", "select Adresse2 from Societes"},
    {"Ville", "select Ville from Societes"}, {"Email", "select Email from Societes"},
    {"Telephone", "select Telephone from Societes"}, {"Mobile", "select Mobile from Contacts"},
    {"Fonction", "select Fonction from Contacts"}};

class FenetreTest : public IntakeTest {
protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        // Gives "1;1;...;1", eighteen fields. The close test swaps them for zeros to have a save
        // refused.
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
        // Stands in for the message boxes: the text is recorded and the answer comes back at once,
        // so no test blocks on a dialog. The lambda reads reponse when it is called, which lets a
        // test change the answer between two actions.
        avant_ = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return reponse;
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { setMessageHandler(avant_); }

    // A new edit window as the import assistant opens it, on screen.
    FormModifCV* ouvrir()
    {
        auto* w = new FormModifCV;
        // An accepted close deletes the window. Tests that look at it afterwards hold it in a
        // QPointer and accept either a null pointer or a hidden window.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        attendreModif(250);
        return w;
    }
    // The paste through the prompt's link, then the analysis after its pause.
    void coller(FormModifCV* w, const QString& texte, bool attendreAnalyse = true)
    {
        // The clipboard has to be filled before the click on the link, since the click itself
        // pastes.
        mettreDansPressePapier(texte);
        EXPECT_TRUE(w->invitationCollage()->isVisible());
        input::mouseClick(w->lienCollage(), Qt::LeftButton);
        // Checked with no wait in between: the text must be in the box by the time the click
        // returns.
        EXPECT_FALSE(w->Contenu(8)->toPlainText().isEmpty()) << "the click pastes";
        // The analysis runs about 1.2 s after the paste; a loaded machine may take longer.
        QElapsedTimer t;
        t.start();
        // A non-empty NbCar label is the sign that the analysis has run. After 8 seconds the loop
        // simply gives up and leaves the caller's own checks to fail. With attendreAnalyse false
        // it returns at once, while the analysis is still pending.
        while (attendreAnalyse && w->etiquette(QStringLiteral("NbCar"))->text().isEmpty() && t.elapsed() < 8000)
            attendreModif(50);
    }
    // Take this snapshot before validating, because the window may be closed and deleted by the
    // save. Fonction is inserted twice under the same key, with the same text.
    QHash<QString, QString> boites(FormModifCV* w)
    {
        QHash<QString, QString> b;
        for (const Colonne& c : kColonnes)
            b.insert(QString::fromLatin1(c.boite), w->champ(QString::fromLatin1(c.boite))->text());
        return b;
    }
    void attendreLigneEgaleAuxBoites(const QHash<QString, QString>& b)
    {
        // With exactly one CV row, the queries without where clauses can be compared to the boxes.
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
        for (const Colonne& c : kColonnes)
            EXPECT_EQ(texte(QString::fromLatin1(c.sql)), b.value(QString::fromLatin1(c.boite))) << c.sql;
    }

    QStringList messages;
    int reponse = ReponseNon;

private:
    MessageHandler avant_;
};

}

TEST_F(FenetreTest, PastedCvCorrectedByHandIsStoredAsTheBoxesShowIt)
{
    QPointer<FormModifCV> w = ouvrir();
    coller(w, texteCorpus("11_commercial_brest.txt"));
    ASSERT_EQ(w->champ(QStringLiteral("Nom"))->text(), QStringLiteral("LE GALL"));
    EXPECT_EQ(w->champ(QStringLiteral("Ville"))->text(), QStringLiteral("BREST"));

    corriger(w->champ(QStringLiteral("Ville")), QStringLiteral("Brest Centre"));
    corriger(w->champ(QStringLiteral("Telephone")), QStringLiteral("02 98 00 11 22"));
    corriger(w->champ(QStringLiteral("Fonction")), QStringLiteral("Directeur des ventes"));
    // Longer than the 1.2 s pause, so an analysis restarted by the typing would have had time to
    // overwrite the corrected boxes.
    attendreModif(1500);  // the timer would re-analyse now if anything asked for it
    EXPECT_EQ(w->champ(QStringLiteral("Telephone"))->text(), QStringLiteral("02 98 00 11 22"));
    const QHash<QString, QString> b = boites(w);
    // Mobile is not typed here, so its value comes from the analysis. The check keeps the later
    // comparison from passing on two empty texts.
    EXPECT_FALSE(b.value(QStringLiteral("Mobile")).isEmpty());

    cliquer(w->boutonValider());
    attendreLigneEgaleAuxBoites(b);
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes")), QStringLiteral("Brest Centre"));
    const QString contenu = texte(QStringLiteral("select ContenuCV from CV"));
    // Nine bars separate ten parts.
    EXPECT_EQ(contenu.count(u'|'), 9);
    // Finds a line feed that follows anything but a CR. The clipboard held bare line feeds, so the
    // CRs must have been put back on the way to the base.
    EXPECT_FALSE(contenu.contains(QRegularExpression(QStringLiteral("[^\\r]\\n")))) << "CR LF lines are stored";
    attendreModif(300);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST_F(FenetreTest, ValidatingBeforeThePauseAnalysesTheTextWithoutTouchingTypedBoxes)
{
    QPointer<FormModifCV> w = ouvrir();
    // No wait for the analysis: Valider is clicked while the pause is still running, so the boxes
    // that were not typed can only be filled by an analysis made during the validation.
    coller(w, texteCorpus("01_assistante_paris.txt"), false);
    corriger(w->champ(QStringLiteral("Mobile")), QStringLiteral("07 11 22 33 44"));
    cliquer(w->boutonValider());
    ASSERT_EQ(compter(QStringLiteral("select count(*) from CV")), 1) << messages.join(u'/').toStdString();
    EXPECT_EQ(texte(QStringLiteral("select Nom from CV")), QStringLiteral("GARNIER"));
    // Telephone was left alone and comes from the text, while Mobile below keeps the number typed
    // before the analysis.
    EXPECT_EQ(texte(QStringLiteral("select Telephone from Societes")), QStringLiteral("01 43 55 67 89"));
    EXPECT_EQ(texte(QStringLiteral("select Mobile from Contacts")), QStringLiteral("07 11 22 33 44"));
    EXPECT_EQ(texte(QStringLiteral("select Fonction from CV")), QStringLiteral("ASSISTANTE DE DIRECTION BILINGUE"));
}

TEST_F(FenetreTest, PastedCvAndTheSameCvFromItsFileGiveTheSameIdentity)
{
    // CVs whose name, read on lines without CR, came out with surname and first name swapped.
    const char* const corpus[] = {"22_ville_avant_cp.txt", "26_nom_compose_tiret.txt", "30_naissance_par_le_bac.txt",
                                  "05_geneve_suisse.txt"};
    const char* const colonnes[] = {"CV.Nom", "CV.Prenom", "CV.CP", "CV.CPays", "S.Adresse1", "S.Ville",
                                    "S.Email", "S.Telephone", "C.Mobile"};
    // The join follows NumSoc and NumContact, so the values are those of the company and contact
    // linked to the CV. Telephone numbers from both routes pass through FormaterTelephone, so a
    // difference in spacing alone does not count.
    auto identite = [&] {
        QStringList v;
        for (const char* c : colonnes) {
            const QString t = texte(QStringLiteral("select %1 from CV, Societes S, Contacts C where S.Num = CV.NumSoc "
                                                   "and C.Num = CV.NumContact").arg(QString::fromLatin1(c)));
            // The intake stores numbers in their stored form, the window as shown: the same number.
            v << (QByteArray(c).contains("Tel") || QByteArray(c).contains("Mobile") ? FormaterTelephone(t, 0) : t);
        }
        return v;
    };
    // Run before each route, so that identite never sees the rows of the previous one.
    auto vider = [&] {
        for (const char* t : {"CV", "Societes", "Contacts", "Evenements"})
            db.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
    };
    for (const char* nom : corpus) {
        vider();
        const QString chemin = copier(QStringLiteral("cv/") + QString::fromLatin1(nom), QString::fromLatin1(nom));
        ProvenanceCV fichier;
        fichier.chemin = fichier.nomInitial = chemin;
        // The file route sets the reference. Unless a new record is created, the comparison below
        // would have nothing to compare with.
        ASSERT_EQ(assistImport().AnalyseCV(lectureFic(chemin), fichier).message, statut::Cree) << nom;
        const QStringList depuisFichier = identite();
        vider();

        FormModifCV* w = ouvrir();
        coller(w, texteCorpus(nom));
        cliquer(w->boutonValider());
        EXPECT_EQ(identite(), depuisFichier) << nom;
        // Leaves the event loop time to delete the closed window before the next CV opens another.
        attendreModif(200);
    }
}

TEST_F(FenetreTest, TitleBarCloseActsAsFermerAndBringsTheAssistantBack)
{
    // A non-empty Commande makes this a copy started with an argument; the second half clears it
    // to test the interactive case.
    state().Commande = QStringLiteral("Import");
    FormAssistImport assistant;
    assistant.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&assistant));
    QWidget* saisie = assistant.findChild<QWidget*>(QStringLiteral("SourceCV3"));
    // Aims near the left edge at mid-height, where the choice's indicator is, rather than at the
    // middle of the widget.
    input::mouseClick(saisie, Qt::LeftButton, {}, QPoint(8, saisie->height() / 2));
    ASSERT_EQ(assistImport().SourceChoisie, SourceSaisieManuelle);
    cliquer(assistant.boutonSuivant());
    QPointer<FormModifCV> w;
    // The assistant creates the edit window itself, so it is looked up among the visible top-level
    // windows.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FormModifCV*>(t); f && f->isVisible())
            w = f;
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(assistant.windowState() & Qt::WindowMinimized) << "the import copy steps aside";

    w->close();  // what the title bar's close button sends
    attendreModif(100);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_FALSE(assistant.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(assistant.isVisible());
    EXPECT_TRUE(messages.isEmpty()) << "a copy started with an argument closes without asking";

    // Interactive: a pasted text makes the close ask; a save that fails keeps the window.
    state().Commande.clear();
    QPointer<FormModifCV> v = ouvrir();
    coller(v, texteCorpus("01_assistante_paris.txt"), false);
    // With every right at 0 the save is refused. The answer Oui asks for that save, so the close
    // has to be abandoned.
    state().Droits = QStringList(18, QStringLiteral("0")).join(u';');
    reponse = ReponseOui;
    v->close();
    attendreModif(50);
    ASSERT_FALSE(v.isNull());
    EXPECT_TRUE(v->isVisible()) << "the save was refused: nothing typed is lost";
    // One message asks whether to save, the other reports the refusal.
    EXPECT_EQ(messages.size(), 2);
    reponse = ReponseNon;
    // Emptied so that the count below covers the second close only: the question, answered Non,
    // and no attempt to save.
    messages.clear();
    cliquer(v->boutonFermer());
    attendreModif(50);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
}

TEST_F(FenetreTest, FrenchLabelsAndAWindowThatFitsA1366By768Screen)
{
    // On the stack, so it must not get the delete-on-close attribute that ouvrir sets.
    FormModifCV w;
    // The room a 1366 x 768 screen leaves under its task bar and the window's title bar.
    w.resize(1366 - 133, 768 - 67 - 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The minimum height is checked as well as the real one, because a layout that needs more than
    // 661 pixels would push the window past the size asked for.
    EXPECT_LE(w.minimumSizeHint().height(), 768 - 67 - 40);
    EXPECT_LE(w.height(), 768 - 67 - 40);
    for (BoutonOrv* b : {w.boutonValider(), w.boutonFermer()}) {
        // The button's rectangle is converted to window coordinates; contains then requires the
        // whole button, not just a corner, to be inside.
        const QRect place(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w.rect().contains(place)) << b->libelle().toStdString();
        EXPECT_TRUE(b->isVisible());
    }
    EXPECT_GT(w.feuille()->verticalScrollBar()->maximum(), 0) << "the field sheet scrolls instead";

    QStringList libelles;
    // isVisibleTo also keeps labels scrolled out of sight, so the whole field sheet is covered and
    // not only its visible part.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisibleTo(&w) && !l->text().isEmpty())
            libelles << l->text();
    // These are column names that must not show up as labels. The comparison is on the whole text,
    // so "Num" does not match a longer label that contains it.
    for (const char* brut : {"NumSoc", "Num", "Adresse1", "CPays", "Prenom", "DateNaissance", "LieuNaissance",
                             "NbEnfants", "NiveauBac", "NbExp", "OrigineCV", "DateIntegration", "DateModification",
                             "NomFichier", "Telephone"})
        EXPECT_FALSE(libelles.contains(QString::fromLatin1(brut))) << brut;
    for (const char* francais : {"Informations identitaires", "Nom", "Prénom", "Adresse", "à", "Téléphone", "Mobile",
                                 "Email", "Né(e) le", "Nat.", "Sexe", "Situation", "Nb enfants",
                                 "Informations métier", "Fonction", "Niveau BAC", "Nb années d'expé pro",
                                 "Compétences", "Expérience professionnelle", "Lignes non classifiées", "Origine",
                                 "Intégration", "Obsolescence", "Nb caractères", "Langue de rédaction",
                                 "Résultat de l'analyse"})
        EXPECT_TRUE(libelles.contains(QString::fromUtf8(francais))) << francais;
}
