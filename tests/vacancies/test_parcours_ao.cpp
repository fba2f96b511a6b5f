// A recruiter's walk through the whole vacancy card, with real clicks, keys and drags, on each
// engine: a stored vacancy with candidates in several groups and documents (a candidate
// dragged into "Candidats Placés" opens the placement window, a document added, the card
// closed without a question since nothing of the card changed); then a new card (an
// advertisement pasted and analysed, a value picked from a list, a company picked with the
// picker, the card saved, a document added, closed without a question). The sections of the
// card were built apart: this checks them together, with the keyboard's way through the card
// and a company picked before the paste. With ORV_SCREENSHOT_DIR set it draws the card at each
// stage.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/SelectionCandidatsAO.h"
#include "vacancies/ui/CablageFormAO.h"
#include "vacancies/ui/CollageAnnonceAO.h"
#include "vacancies/ui/DocumentsAOPanel.h"
#include "vacancies/ui/FenetresAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormAffectation.h"
#include "vacancies/ui/FormSelectSoc.h"
#include "vacancies/ui/ListeCandidatsAO.h"
#include "vacancies/ui/ListeValeursAO.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

// Every test starts from the same stored vacancy, number 12, with four candidates, two companies
// with contacts and a fixed clock, on the engine given by GetParam(). The tests act through the
// helpers below, then compare three things: what the card shows, what the base holds, and what was
// collected on the way in `messages` and `declencheurs`.
class ParcoursAO : public test::CarteAOEngineFixture {
protected:
    // The steps build on each other: the base first, then the folders and settings, then the rows,
    // and the windows last. A skip or a failed ASSERT leaves this method at once and the test body
    // does not run, but googletest still calls TearDown.
    void SetUp() override
    {
        // Calls EngineTest directly, past CarteAOEngineFixture; the card's own preparation is the
        // explicit preparerCarteAO() call below, made once the base is known to be open.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        preparerCarteAO(QStringLiteral("parcoursao"));
        // A fixed "now" keeps the run independent of the real date. The candidates' links are
        // dated the day before, 17 March 2026.
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        source_ = test::freshFolder(QStringLiteral("parcoursaofichiers"));
        // Five named groups, followed by empty entries. Candidates are put in three of them, so
        // "Candidats Placés" starts empty and whoever is found there later was moved by the test.
        // The new card's count of at least 5 nodes also rests on this list.
        state().setSetting(QStringLiteral("ListeGroupes"),
                           QString::fromUtf8("Pressentis;|Rejetés;|Retenus;|Convoqués;|Candidats Placés;|;|;\r\n"));
        // The shared base becomes the test's own, so that what the card writes through it can be
        // read back with `db`.
        BaseCommune() = db;
        ecouterMessagesCarteAO();
        // The previous trigger is kept for TearDown. The lambda holds `this`, so it must not stay
        // installed once the test object is gone.
        ancienDeclencheur_ = setProcessTrigger([this](int d, const QString&) { declencheurs << d; });
        if (GetParam() == Engine::MySQL) {
            // The server's own configuration: documents stored in the base.
            QDir().mkpath(platform::commonDataFolder());
            state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ(MySQL)"));
            // A file has to exist at this path for the check below to hold. It is written by the
            // test and removed again in TearDown.
            QFile c(connexionOdbcFilePath());
            ASSERT_TRUE(c.open(QIODevice::WriteOnly));
            c.write("x\r\n");
            c.close();
            // Stops here if the configuration did not take, rather than letting the document
            // checks fail later for a reason hard to trace.
            ASSERT_TRUE(EstFichiersODBC());
        }

        // Company 3 belongs to the stored vacancy. Company 5 is the one the picker has to find
        // when "dur" is typed.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Adresse1, CP, Ville) values "
                                              "(3, 'Acme', '2 rue Haute', '35000', 'Rennes'), "
                                              "(5, 'TRANSPORTS DURAND', '', '', '')")));
        // One contact for each company: 8 goes with the stored vacancy, and 21 is the number
        // expected on a card once company 5 has been picked.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Fonction, Email) values "
                                              "(8, 3, 'Lise', 'Roux', 'DRH', 'r@acme.fr'), "
                                              "(21, 5, 'Paul', 'DURAND', 'Directeur', 'p@d.fr')")));
        // TypeContrat is left out although the text says "CDI"; the first test relies on that gap
        // to show that a stored text is not analysed. The start date, 1 April 2026, comes back in
        // the placement window as 01/04/2026.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, TypeAO, "
                                              "Utilisateur, DateCreation, DateDebut, TexteOriginal, Remarques) "
                                              "values (12, 3, 8, 'R12', 'Comptable', 'Ouvert', 'En concurrence', 'Anne', ?, ?, ?, ?)"),
                               {QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                                QStringLiteral("Acme recherche un comptable H/F.\r\nCDI, Rennes."),
                                QStringLiteral("Annonce reçue par courrier\r\nà relancer")}));
        // Martin and Blanc share "Retenus", so the tree must give them the same parent; the other
        // two have a group each.
        const struct {
            qint64 n;
            const char *nom, *prenom, *groupe;
        } candidats[] = {
            {51, "Martin", "Paul", "Retenus"},
            {52, "Blanc", "Jo", "Retenus"},
            {53, "Zola", "Emile", "Pressentis"},
            {54, "Durand", "Léa", "Convoqués"},
        };
        const QDateTime hier(QDate(2026, 3, 17), QTime(9, 0));
        // Each candidate needs a company, a CV and a link to vacancy 12, inserted in that order
        // because each row refers to the one before. Candidate 51, for example, gets company 151,
        // "PARTICULIER Martin".
        for (const auto& c : candidats) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (?, ?)"),
                                   {100 + c.n, QStringLiteral("PARTICULIER ") + QString::fromUtf8(c.nom)}));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom, Fonction) values (?, ?, ?, ?, 'Comptable')"),
                                   {c.n, 100 + c.n, QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom)}));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) values (?, 12, ?, ?, 'Anne')"),
                                   {c.n, QString::fromUtf8(c.groupe), hier}));
        }
        // The tests open the card through crochetsClicsAO() and crochetsCommandesAO(), as the
        // vacancy tree would, so the windows are installed before any test body starts.
        installFormAO();
        installFenetresAO();
    }
    // Also runs after a skip or a test that stopped halfway, so nothing here assumes that a window
    // is open or that SetUp reached its end.
    void TearDown() override
    {
        // The secondary windows go before the card, and all of them before the base is closed.
        // Deleting a null pointer does nothing, so a window already closed needs no test.
        delete FormSelectSoc::instance();
        delete FormAffectation::instance();
        if (FormAO* f = formAO())
            delete f;
        // Left in place, this file would carry the documents-in-the-base configuration over to the
        // tests that follow.
        if (GetParam() == Engine::MySQL)
            QFile::remove(connexionOdbcFilePath());
        // Takes away the lambda that points at this test object.
        setProcessTrigger(ancienDeclencheur_);
        Clock::useSystem();
        fermerCarteAO();
        test::EngineTest::TearDown();
    }

    // Each step of the card drawn when a folder is given.
    static void photo(QWidget* w, const char* etape)
    {
        // No folder given means no picture and no delay. The offscreen platform is left out too,
        // even when a folder is set.
        const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dir.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        // Leaves the event loop 150 ms to finish painting before the window is grabbed.
        QTest::qWait(150);
        const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The screen size is part of the name, so runs on different screens do not overwrite each
        // other: stage "placee" on 1920 by 1040 gives formao-parcours-placee-1920x1040.png.
        w->grab().save(QStringLiteral("%1/formao-parcours-%2-%3x%4.png").arg(dir, QString::fromLatin1(etape)).arg(ecran.width()).arg(ecran.height()));
    }
    // The card fitted on the screen, as the program places it.
    static void placer(FormAO* f)
    {
        const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
        // Only ever shrinks the card. On an available area of 1366 by 768 it is at most 1346 by
        // 718, which leaves room for the window frame once moved to (5, 5).
        f->resize(qMin(f->width(), ecran.width() - 20), qMin(f->height(), ecran.height() - 50));
        f->move(5, 5);
        (void)QTest::qWaitForWindowExposed(f);
        // Without an active window QApplication::focusWidget() is null, and the keyboard test
        // sends its keys to that widget.
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }
    static void cliquer(BoutonOrv* b)
    {
        // The click is sent to the caption, the widget inside the button that a real pointer would
        // hit, and the events it queued are handled before the caller checks anything.
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        QApplication::processEvents();
    }
    static void cliquerChampParcours(FormAO* f, const char* nom)
    {
        // The field is found by its name on the card and clicked near its left edge at mid height.
        // This gives it the focus, which both the list button and the Tab walk start from.
        QWidget* w = f->champ(QString::fromLatin1(nom));
        input::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
        QApplication::processEvents();
    }
    static void choisirLigne(QListWidget* l, const QString& texte)
    {
        // An ASSERT here leaves only this helper, not the test that called it: a missing line is
        // reported, then the test goes on to its next check.
        const QList<QListWidgetItem*> t = l->findItems(texte, Qt::MatchExactly);
        ASSERT_FALSE(t.isEmpty()) << texte.toStdString();
        // Scrolling comes first because visualItemRect() depends on the scroll position; a
        // rectangle taken earlier could point at another line or outside the view.
        l->scrollToItem(t.first());
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(t.first())));
        QApplication::processEvents();
    }
    // A candidate pressed in the tree, carried onto a group and let go there.
    static void glisserParcours(KeyedTree* arbre, const QString& de, const QString& vers)
    {
        // Plays the drag as separate mouse events on the tree's viewport: press, a short move, a
        // long move, release. The caller then checks the result both in the tree and in the base.
        QWidget* vue = arbre->viewport();
        // Built by hand so that the held button travels with the move: `b` tells the tree whether
        // the left button is still down.
        auto bouger = [vue](const QPoint& p, Qt::MouseButtons b) {
            QMouseEvent e(QEvent::MouseMove, p, vue->mapToGlobal(p), Qt::NoButton, b, Qt::NoModifier);
            QApplication::sendEvent(vue, &e);
        };
        arbre->scrollToItem(arbre->item(de));
        // Both centres are read after their own scroll. The second scroll may shift the
        // candidate's line, which no longer matters since the press has already been sent.
        const QPoint a = arbre->centreNoeud(de);
        input::mousePress(vue, Qt::LeftButton, Qt::NoModifier, a);
        // A first short move with the button down, still close to the candidate, before the
        // pointer goes to the group.
        bouger(a + QPoint(4, 0), Qt::LeftButton);
        arbre->scrollToItem(arbre->item(vers));
        const QPoint b = arbre->centreNoeud(vers);
        bouger(b, Qt::LeftButton);
        input::mouseRelease(vue, Qt::LeftButton, Qt::NoModifier, b);
        // A real hand moves on a little after letting go, so the tree also receives a move with no
        // button held.
        bouger(b + QPoint(2, 0), Qt::NoButton);
        QApplication::processEvents();
    }
    QString fichierParcours(const QString& nom, const QByteArray& contenu)
    {
        const QString chemin = QDir(source_).filePath(nom);
        QFile f(chemin);
        // EXPECT and not ASSERT, because googletest's fatal checks need a function that returns
        // void. The file is flushed and closed when `f` goes out of scope, before the caller uses
        // the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    // The documents the card holds for vacancy `num`, from its store.
    QStringList documentsParcours(FormAO* f, qint64 num)
    {
        QStringList noms;
        // With MySQL the documents are rows, read straight from the table so the answer does not
        // depend on the display. With SQLite the card's own list is read, in the order it shows.
        if (GetParam() == Engine::MySQL) {
            Recordset rs = db.openRecordset(QStringLiteral("select NomDocument from DocumentsAo where NumAo = ? order by NomDocument"),
                                            {num}, ReadOnly);
            // A query that failed leaves the recordset closed, which gives an empty list here and
            // so a failed comparison in the test.
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                noms << rs.text(QStringLiteral("NomDocument"));
        } else {
            QListWidget* l = f->documents()->listeFichiers();
            for (int i = 0; i < l->count(); ++i)
                noms << l->item(i)->text();
        }
        return noms;
    }
    // The tree's key for a candidate: 51 gives "s51".
    QString cleCandidat(qint64 n) const { return QStringLiteral("s%1").arg(n); }

    // The numbers passed to the process trigger, in order. The drop in the first test must add
    // exactly one, so a second firing would show as well.
    QList<int> declencheurs;
    QString source_;
    ProcessTrigger ancienDeclencheur_;
};

}  // namespace

// One long test on purpose: the second card opens in the state the first one left behind.
// `messages` is empty at the start and checked at each close, so an unexpected question or warning
// anywhere along the way makes the test fail.
TEST_P(ParcoursAO, StoredVacancyThenNewCard)
{
    // --- The stored vacancy, opened from the vacancy tree.
    if (GetParam() == Engine::SQLite) {
        // With SQLite a vacancy's documents are files in a folder named after its number, here
        // PJ/AO12. It is filled before the card opens, so the card has to find the document by
        // itself.
        const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/AO12"));
        QDir().mkpath(dossier);
        QFile c(QDir(dossier).filePath(QStringLiteral("contrat.odt")));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("c");
    }
    crochetsClicsAO().FormAOAfficherAO(12);
    FormAO* f = formAO();
    ASSERT_TRUE(f);
    placer(f);
    EXPECT_EQ(f->texte(QStringLiteral("Fonction")), QStringLiteral("Comptable"));
    EXPECT_FALSE(f->collage()->Frame2()->isVisible()) << "a stored text needs no paste prompt";
    KeyedTree* arbre = f->listeCandidats()->ListeCandidats();
    EXPECT_EQ(arbre->parentKey(cleCandidat(51)), arbre->parentKey(cleCandidat(52)));
    EXPECT_TRUE(arbre->contains(cleCandidat(53)));
    EXPECT_TRUE(arbre->contains(cleCandidat(54)));
    if (GetParam() == Engine::SQLite) {
        EXPECT_EQ(documentsParcours(f, 12), QStringList{QStringLiteral("contrat.odt")});
    }
    // Shown and left alone a while (the analyser's timer runs): nothing to save.
    QTest::qWait(1300);
    EXPECT_FALSE(f->EstAOModifie());
    // The text contains "CDI" and the row has no contract type, so any value found here could only
    // have come from an analysis.
    EXPECT_EQ(f->texte(QStringLiteral("TypeContrat")), QString()) << "a stored text is not analysed again";
    photo(f, "stockee");

    // Martin dragged into "Candidats Placés": the placement window on him and this vacancy.
    QString places;
    // The key of a group is not known in advance, so the node is looked up by its label.
    for (int i = 0; i < arbre->count(); ++i)
        if (arbre->text(arbre->keyAt(i)) == QStringLiteral("Candidats Placés"))
            places = arbre->keyAt(i);
    ASSERT_FALSE(places.isEmpty());
    glisserParcours(arbre, cleCandidat(51), places);
    // The drop must reach both sides: the category in the link row, and the candidate's parent in
    // the tree.
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from CVAO where NumCV = 51 and NumAO = 12")).toString(),
              QStringLiteral("Candidats Placés"));
    EXPECT_EQ(arbre->parentKey(cleCandidat(51)), places);
    FormAffectation* a = FormAffectation::instance();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->champ(QStringLiteral("ReferenceAO"))->text(), QStringLiteral("R12"));
    EXPECT_EQ(a->champ(QStringLiteral("DateDeb"))->text(), QStringLiteral("01/04/2026")) << "the vacancy's start";
    EXPECT_EQ(declencheurs, QList<int>{8});
    a->close();
    // The window disappears through the event loop and not inside close(), hence the wait for
    // instance() to become null; `a` must not be used after this.
    EXPECT_TRUE(QTest::qWaitFor([] { return FormAffectation::instance() == nullptr; }, 1000));
    EXPECT_FALSE(f->EstAOModifie()) << "a drop writes the link, not the card";

    // A document added.
    const QString grille = fichierParcours(QStringLiteral("grille.pdf"), "g");
    // Stands in for the file dialog, which would otherwise wait for a user. The lambda refers to
    // the local `grille`, which outlives the card.
    f->documents()->choisirFichier = [&grille] { return grille; };
    input::mouseClick(f->documents()->AjouterPJ(), Qt::LeftButton);
    QApplication::processEvents();
    // Tests for presence and not for the whole list, since contrat.odt is there too with SQLite
    // but not with MySQL.
    EXPECT_TRUE(documentsParcours(f, 12).contains(QStringLiteral("grille.pdf")));
    EXPECT_FALSE(f->EstAOModifie());
    photo(f, "placee");

    // "Fermer": nothing of the card changed, so no question.
    cliquer(f->BoutonOrv2());
    // From here `f` points to a deleted card, until it is set again from formAO() for the new one.
    EXPECT_TRUE(QTest::qWaitFor([] { return formAO() == nullptr; }, 1000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // --- A new card from the tree's "Nouveau poste".
    crochetsCommandesAO().NouveauFormAO(QString());
    f = formAO();
    ASSERT_TRUE(f);
    placer(f);
    EXPECT_TRUE(f->collage()->Frame2()->isVisible());
    photo(f, "nouvelle");

    // The advertisement pasted, then analysed a moment later.
    QApplication::clipboard()->setText(QStringLiteral("Comptable unique (H/F)\r\nPoste en CDI, temps plein, Bac+2 exigé.\r\n"
                                                      "Contact : rh@dupont-fils.fr"));
    input::mouseClick(f->collage()->Label3(), Qt::LeftButton);
    EXPECT_FALSE(f->collage()->Frame2()->isVisible());
    // The analysis starts some time after the paste, so the test waits for one field it fills, for
    // 5 seconds at most, and reads the others after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->texte(QStringLiteral("TypeContrat")).isEmpty(); }, 5000));
    EXPECT_EQ(f->texte(QStringLiteral("TypeContrat")), QStringLiteral("CDI"));
    EXPECT_EQ(f->texte(QStringLiteral("Horaires")), QStringLiteral("Temps plein"));
    EXPECT_FALSE(f->texte(QStringLiteral("Fonction")).isEmpty());

    // A state picked from its list.
    cliquerChampParcours(f, "EtatAO");
    input::mouseClick(f->valeurs()->ImageListe(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(f->valeurs()->ListeValeurs()->isVisible());
    photo(f, "liste");
    choisirLigne(f->valeurs()->ListeValeurs(), QStringLiteral("Suspendu"));
    EXPECT_EQ(f->texte(QStringLiteral("EtatAO")), QStringLiteral("Suspendu"));

    // The company picked with the picker: its contact chosen in the list.
    QToolButton* image4 = image4FormAO(f);
    ASSERT_TRUE(image4 && image4->isVisible());
    input::mouseClick(image4, Qt::LeftButton, {}, image4->rect().center());
    QApplication::processEvents();
    FormSelectSoc* p = FormSelectSoc::instance();
    ASSERT_TRUE(p);
    (void)QTest::qWaitForWindowExposed(p);
    p->libelle()->setFocus();
    input::keyClicks(p->libelle(), QStringLiteral("dur"));
    // The list follows the typing with a delay. Exactly one line is expected, although company
    // 154, "PARTICULIER Durand", holds the same letters; another test company with "dur" in its
    // name could break this count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->liste()->count() == 1; }, 3000));
    input::mouseClick(p->liste()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(p->liste()->viewport(), p->liste()->visualItemRect(p->liste()->item(0))));
    auto* valider = p->findChild<QPushButton*>(QStringLiteral("Valider"));
    ASSERT_TRUE(valider);
    input::mouseClick(valider, Qt::LeftButton, {}, valider->rect().center());
    // The picker is gone after this wait, so `p` is not used again; its effect is read on the
    // card.
    EXPECT_TRUE(QTest::qWaitFor([] { return FormSelectSoc::instance() == nullptr; }, 1000));
    EXPECT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("5"));
    EXPECT_EQ(f->etiquette(QStringLiteral("RaisonSociale"))->text(), QStringLiteral("TRANSPORTS DURAND"));

    // A documents' "Ajouter" before the first save is refused; the save makes the vacancy.
    int demandes = 0;
    // Counts how often a file is asked for. The count must stay at 0 with one message shown: the
    // refusal comes before the choice of a file, not after it.
    f->documents()->choisirFichier = [&demandes] {
        ++demandes;
        return QString();
    };
    input::mouseClick(f->documents()->AjouterPJ(), Qt::LeftButton);
    EXPECT_EQ(demandes, 0);
    ASSERT_EQ(messages.size(), 1);
    // Emptied so that the next comparison sees the save's message alone.
    messages.clear();
    cliquer(f->BoutonOrv1());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Création effectuée")});
    messages.clear();
    // The number is only known after the save and is read from the card. Above 12 means a new row,
    // not the stored vacancy overwritten.
    const qint64 num = f->texte(QStringLiteral("Num")).toLongLong();
    ASSERT_GT(num, 12);
    // The four values come from different places: company and contact from the picker, the state
    // from the list, the contract from the analysis. Together they show that no section undid
    // another's work before the save.
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from AO where Num = ?"), {num}).toLongLong(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("select NumContact from AO where Num = ?"), {num}).toLongLong(), 21);
    EXPECT_EQ(db.scalar(QStringLiteral("select EtatAO from AO where Num = ?"), {num}).toString(), QStringLiteral("Suspendu"));
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeContrat from AO where Num = ?"), {num}).toString(), QStringLiteral("CDI"));
    // The saved card shows its groups and its buttons, and waits: nothing left to save.
    EXPECT_TRUE(f->listeCandidats()->RechercheCV()->isVisible());
    EXPECT_TRUE(f->Supprimer()->isVisible());
    // Fetched again, because the earlier pointer belonged to the tree of the first, deleted card.
    arbre = f->listeCandidats()->ListeCandidats();
    EXPECT_GE(arbre->count(), 5) << "the groups of the new vacancy";
    // Long enough for a late analysis to run; it must not mark the freshly saved card as changed.
    QTest::qWait(1300);
    EXPECT_FALSE(f->EstAOModifie());

    // A document added to the new vacancy.
    const QString fiche = fichierParcours(QStringLiteral("fiche de poste.txt"), "f");
    f->documents()->choisirFichier = [&fiche] { return fiche; };
    input::mouseClick(f->documents()->AjouterPJ(), Qt::LeftButton);
    QApplication::processEvents();
    // The whole list can be compared this time, as the new vacancy had no document before this
    // one.
    EXPECT_EQ(documentsParcours(f, num), QStringList{QStringLiteral("fiche de poste.txt")});
    photo(f, "sauvee");

    cliquer(f->BoutonOrv2());
    EXPECT_TRUE(QTest::qWaitFor([] { return formAO() == nullptr; }, 1000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The stored vacancy and the new one: adding a document or closing the card created no further
    // row.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO")).toInt(), 2);
}

// The card filled from the keyboard: Tab runs through the fields in reading order, the list
// button following the focus, and goes on out of the text boxes instead of typing a tab.
TEST_P(ParcoursAO, TabRunsThroughTheCard)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the keyboard's way through the card is the same on each engine";
    crochetsClicsAO().FormAOAfficherAO(12);
    FormAO* f = formAO();
    ASSERT_TRUE(f);
    placer(f);
    cliquerChampParcours(f, "Fonction");
    ASSERT_EQ(QApplication::focusWidget(), f->champ(QStringLiteral("Fonction")));
    QStringList ordre{QStringLiteral("Fonction")};
    QString boutonSurEtat;
    // The walk ends when the focus is back on "Fonction". The limit of 40 keeps a Tab order that
    // never returns there from looping for ever.
    for (int i = 0; i < 40; ++i) {
        // The key goes to whichever widget holds the focus at that moment, so each step depends on
        // where the last one really landed.
        input::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        if (w == f->champ(QStringLiteral("Fonction")))
            break;
        ordre << w->objectName();
        // Noted during the walk, because the button moves on with the next Tab.
        if (w->objectName() == QLatin1String("EtatAO"))
            boutonSurEtat = f->valeurs()->champBouton();
        // Typed in the middle of the walk: the field must hold exactly "Excel" at the end, so
        // neither the Tab that arrived nor the one that left may add a character.
        if (w->objectName() == QLatin1String("Competences"))
            input::keyClicks(w, QStringLiteral("Excel"));
    }
    const QStringList champs{QStringLiteral("Fonction"),    QStringLiteral("ReferenceAO"), QStringLiteral("TypeAO"),
                             QStringLiteral("EtatAO"),      QStringLiteral("Utilisateur"), QStringLiteral("DateCreation"),
                             QStringLiteral("DateLimite"),  QStringLiteral("DateDebut"),   QStringLiteral("DateFin"),
                             QStringLiteral("Duree"),       QStringLiteral("TypeContrat"), QStringLiteral("Tarif"),
                             QStringLiteral("Lieu"),        QStringLiteral("Horaires"),    QStringLiteral("DomaineAO"),
                             QStringLiteral("NiveauEtude"), QStringLiteral("Diplome"),     QStringLiteral("Langues"),
                             QStringLiteral("Competences"), QStringLiteral("Remarques")};
    // Only the first twenty stops are fixed. If the walk was shorter, mid() returns what there is
    // and the comparison fails with the order printed.
    EXPECT_EQ(ordre.mid(0, champs.size()), champs) << ordre.join(QLatin1Char(' ')).toStdString();
    // indexOf() gives -1 for a name that was never reached, so a missing "TexteOriginal" fails
    // here too.
    EXPECT_GT(ordre.indexOf(QStringLiteral("TexteOriginal")), ordre.indexOf(QStringLiteral("Remarques")))
        << ordre.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(boutonSurEtat, QStringLiteral("EtatAO"));
    EXPECT_EQ(f->texte(QStringLiteral("Competences")), QStringLiteral("Excel"));
}

// The other way round: the company picked first, then the advertisement pasted; the analysis
// fills what is empty and leaves the picked company and contact as they are.
TEST_P(ParcoursAO, CompanyPickedBeforeThePasteIsKept)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the card's sections meet the same way on each engine";
    crochetsCommandesAO().NouveauFormAO(QString());
    FormAO* f = formAO();
    ASSERT_TRUE(f);
    placer(f);
    QToolButton* image4 = image4FormAO(f);
    ASSERT_TRUE(image4);
    input::mouseClick(image4, Qt::LeftButton, {}, image4->rect().center());
    QApplication::processEvents();
    FormSelectSoc* p = FormSelectSoc::instance();
    ASSERT_TRUE(p);
    p->libelle()->setFocus();
    input::keyClicks(p->libelle(), QStringLiteral("dur"));
    // Same wait as in the first test: the line can only be clicked once the list has come down to
    // company 5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->liste()->count() == 1; }, 3000));
    input::mouseClick(p->liste()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(p->liste()->viewport(), p->liste()->visualItemRect(p->liste()->item(0))));
    auto* valider = p->findChild<QPushButton*>(QStringLiteral("Valider"));
    ASSERT_TRUE(valider);
    input::mouseClick(valider, Qt::LeftButton, {}, valider->rect().center());
    ASSERT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("5"));

    // The text names another company, "Dupont & Fils", so that the analysis has something to put
    // in the company's place if it did not respect what is already filled.
    QApplication::clipboard()->setText(QStringLiteral("Magasinier (H/F)\r\nSociété : Dupont & Fils\r\nPoste en CDD, temps plein."));
    input::mouseClick(f->collage()->Label3(), Qt::LeftButton);
    // The company is checked only after the analysis has filled the contract type; read earlier,
    // it would still be 5 whatever the analysis did later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->texte(QStringLiteral("TypeContrat")).isEmpty(); }, 5000));
    EXPECT_EQ(f->texte(QStringLiteral("TypeContrat")), QStringLiteral("CDD"));
    EXPECT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("5"));
    EXPECT_EQ(f->texte(QStringLiteral("NumContact")), QStringLiteral("21"));
    EXPECT_EQ(f->etiquette(QStringLiteral("RaisonSociale"))->text(), QStringLiteral("TRANSPORTS DURAND"));
    // The label is made of contact 21's name, first name and function, so it also shows that the
    // contact's display was left alone.
    EXPECT_EQ(f->etiquette(QStringLiteral("NomContact"))->text(), QStringLiteral("DURAND Paul, Directeur"));
}

// TEST_P only defines the tests; this line makes them run, once with each engine.
ORV_BOTH_ENGINES(ParcoursAO);
