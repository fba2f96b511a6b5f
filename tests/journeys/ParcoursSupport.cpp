/*
 * Runs the whole program inside the test process and uses it as a person would, with clicks and
 * keys sent to its windows. Each test gets its own data folder, home and base before the main
 * window is started; stopping destroys that window and resets the global state, so a restart reads
 * the same data again. Between actions the helpers run the event loop, either for a fixed time or
 * until a condition holds. The test reads and writes the base through a connection of its own,
 * beside the program's.
 */
#include "ParcoursSupport.h"
#include "FenetresLaissees.h"
#include "WindowInput.h"
#include "shared/ui/KeyedTree.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "app/Composition.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "users/ConnexionFichier.h"
#include "users/Settings.h"
#include "users/SettingsTable.h"
#include "users/ui/FormParametres.h"

namespace orv::test {

namespace {

QString sansAccelerateur(QString t)
{
    return t.remove(QLatin1Char('&')).trimmed();
}

}

void Parcours::SetUp()
{
    ASSERT_EQ(fenetresAffichees(), QStringList()) << "left open by an earlier test";
    // Noted before anything is opened, so that TearDown() destroys only what this journey added.
    fenetresAvant_ = fenetresExistantes();
    state().reset();
    // The settings an earlier journey loaded and saved, which a save compares its values with:
    // a new program knows none.
    reinitialiserParametres();
    if (GetParam() == Engine::MySQL && !mysqlAvailable())
        GTEST_SKIP() << "no test MariaDB server";
    brancherModules();
    // A data folder of this test's own: the first start finds it empty.
    donnees_ = freshFolder(QStringLiteral("donnees"));
    qputenv("ORVELLE_DATA", donnees_.toLocal8Bit());
    // And a home of its own: the documents an earlier journey wrote there ("Lettres Lettre
    // TT.pdf") would make this one's "(2)".
    maisonAvant_ = qgetenv("HOME");
    qputenv("HOME", freshFolder(QStringLiteral("maison")).toLocal8Bit());
    setOpenRetryDelays(0, 0);
    if (GetParam() == Engine::MySQL) {
        pooled_ = std::make_unique<PooledMySqlBase>();
        // Opened for its effect on the base and closed at once; the journey's later connections
        // are opened separately.
        Database vide = pooled_->open();  // the schema, tables emptied
        ASSERT_TRUE(vide.isOpen()) << "no MySQL base for the journey";
        vide.close();
        // An installation that chose MySQL: its connection file in the common data folder.
        ASSERT_TRUE(EcrireConnexionODBC(mysqlConnectionText(pooled_->name())));
    }
    // Queued answers are used up first, in order, one per message box; the defaults serve once the
    // queue is empty. The remainder by 16 drops the icon part of the code: 36 gives 4 and takes
    // reponseParDefaut, 64 gives 0 and takes reponseOkParDefaut.
    ancienMessages_ = setMessageHandler([this](const QString& texte, int boutons) {
        messages << texte;
        if (!reponses.empty()) {
            const int r = reponses.front();
            reponses.pop_front();
            return r;
        }
        // Buttons 4 (yes/no) and 3 (yes/no/cancel) take "Oui"; the others "OK".
        return (boutons % 16 == 4 || boutons % 16 == 3) ? reponseParDefaut : reponseOkParDefaut;
    });
}

// The order matters: the program stops first, then its remaining windows go, then the test's
// connection closes, and the pooled base is given back last, when nothing here is connected to it.
void Parcours::TearDown()
{
    arreter();
    // The windows the journey opened, hidden ones too: the next journey of this program gets
    // new ones, as a new start of the program does.
    detruireFenetresDepuis(fenetresAvant_);
    if (!maisonAvant_.isEmpty())
        qputenv("HOME", maisonAvant_);
    base_.close();
    base_ = Database();
    setMessageHandler(ancienMessages_);
    // This file lies outside the test's own state; left there, it would point a following journey
    // at the MySQL base.
    QFile::remove(connexionOdbcFilePath());
    Clock::useSystem();
    state().reset();
    pooled_.reset();
}

Principale* Parcours::principale() const
{
    return principale_.get();
}

void Parcours::demarrer()
{
    ASSERT_FALSE(principale_) << "already started";
    ProgramState& st = state();
    st.Commande.clear();
    st.CheminInitial = platform::programFolder();
    // Names already set are kept, which lets a test choose its user and lets a restart carry on as
    // the same one.
    if (st.UserName.isEmpty())
        st.UserName = platform::loginName();
    if (st.ComputerName.isEmpty())
        st.ComputerName = platform::hostName();
    // Windows close all through a journey; closing the last one must not end the application that
    // the tests share.
    qApp->setQuitOnLastWindowClosed(false);
    principale_ = std::make_unique<Principale>();
    Principale* p = principale_.get();
    // The start is queued rather than called, so it runs inside the event processing of attendre()
    // below. With p as context, it is dropped if the window is destroyed before it runs.
    QTimer::singleShot(0, p, [p] { p->demarrer(); });
    const bool pret = attendre(
        [p] { return p->isVisible() && p->basDePage() && p->basDePage()->isVisible(); }, 30000);
    ASSERT_TRUE(pret) << "the main window did not come up; messages: "
                      << messages.join(QStringLiteral(" | ")).toStdString();
    pomper(200);
}

// Does nothing when the program is not started, so TearDown() may call it after a test that
// stopped the program itself. The data folder and the base stay as they are for the next start.
void Parcours::arreter()
{
    if (!principale_)
        return;
    // Every other window first, as the program's close does, then the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != principale_.get() && w->isVisible())
            w->close();
    // Lets the closed windows finish their pending events and deletions while the main window
    // still exists.
    pomper(50);
    principale_->dechargerEcrans();
    principale_->hide();
    principale_.reset();
    pomper(50);
    BaseCommune().close();
    BaseCommune() = Database();
    EnregCommun().Close();
    // What a new process starts with: the settings are read again from the base and files.
    const QString utilisateur = state().UserName;
    const QString poste = state().ComputerName;
    // The reset clears both names as well, hence the copies put back after it: a restarted program
    // has the same user and workstation.
    state().reset();
    state().UserName = utilisateur;
    state().ComputerName = poste;
}

void Parcours::redemarrer()
{
    arreter();
    demarrer();
}

QString Parcours::texteConnexionMySql() const
{
    return pooled_ ? mysqlConnectionText(pooled_->name()) : QString();
}

// Opened at the first call and reused until TearDown(), across restarts too, since arreter()
// leaves it alone. On SQLite it opens the file in the test's data folder. A failed opening is
// recorded as a test failure, and the closed base is still returned.
Database Parcours::base()
{
    if (base_.isOpen())
        return base_;
    if (GetParam() == Engine::MySQL) {
        base_ = Database::mysql(mysqlTarget(pooled_->name()));
    } else {
        SqliteTarget t;
        t.path = QDir(donnees_).filePath(QStringLiteral("Lumacontact.dat"));
        base_ = Database::sqlite(t);
    }
    EXPECT_TRUE(base_.open()) << base_.lastError().description.toStdString();
    return base_;
}

// Top-level windows are preferred; failing that, a visible child of that name is taken, which
// covers a form shown inside another window.
QWidget* Parcours::fenetreNommee(const QString& nom)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == nom)
            return w;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QWidget* w : top->findChildren<QWidget*>(nom))
                if (w->isVisible())
                    return w;
    return nullptr;
}

QAbstractButton* Parcours::bouton(QWidget* dans, const QString& texte)
{
    if (!dans)
        return nullptr;
    // Both captions lose their "&" and outer blanks, so "&Suivant " is found as "Suivant".
    const QString voulu = sansAccelerateur(texte);
    for (QAbstractButton* b : dans->findChildren<QAbstractButton*>())
        if (b->isVisible() && sansAccelerateur(b->text()) == voulu)
            return b;
    return nullptr;
}

QWidget* Parcours::widgetTexte(QWidget* dans, const QString& texte)
{
    if (!dans)
        return nullptr;
    // A button wins over a label with the same caption.
    if (QAbstractButton* b = bouton(dans, texte))
        return b;
    const QString voulu = sansAccelerateur(texte);
    for (QLabel* l : dans->findChildren<QLabel*>())
        if (l->isVisible() && sansAccelerateur(l->text()) == voulu)
            return l;
    return nullptr;
}

// A failed assertion leaves this helper only: the caller goes on to its next line, with the test
// marked as failed.
void Parcours::cliquer(QWidget* w, Qt::MouseButton b, QPoint pos)
{
    ASSERT_TRUE(w) << "nothing to click";
    ASSERT_TRUE(w->isVisible()) << "clicking a hidden widget: " << w->objectName().toStdString();
    input::mouseClick(w, b, Qt::NoModifier, pos);
    pomper(30);
}

void Parcours::doubleCliquer(QWidget* w, QPoint pos)
{
    ASSERT_TRUE(w) << "nothing to double-click";
    input::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    pomper(30);
}

void Parcours::remplir(QWidget* w, const QString& texte)
{
    ASSERT_TRUE(w) << "no box to fill";
    cliquer(w);
    // Typing replaces the selected text. An empty text has no key to do that, so the selection is
    // deleted explicitly.
    input::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (texte.isEmpty())
        input::keyClick(w, Qt::Key_Delete);
    else
        frapper(w, texte);
    pomper(20);
}

void Parcours::taper(QWidget* w, const QString& texte)
{
    ASSERT_TRUE(w) << "nowhere to type";
    frapper(w, texte);
    pomper(20);
}

FormCV* Parcours::ecranCandidats()
{
    if (FormCV* f = fenetreVisible<FormCV>())
        return f;
    cliquer(principale()->icone(5));
    return attendreFenetre<FormCV>();
}

// The list may still be loading, so the node's key ("s42" for candidate 42) is awaited first.
// Success means that the shared state names this candidate as the one on the form, not merely that
// the click was sent.
bool Parcours::cliquerCandidat(FormCV* f, qint64 num)
{
    KeyedTree* t = f->ListeCV();
    const QString cle = QStringLiteral("s%1").arg(num);
    if (!attendre([&] { return t->contains(cle); }, 10000))
        return false;
    t->ensureVisible(cle);
    // The node's centre is computed after the scrolling has settled; taken earlier, it could point
    // at another row.
    pomper(50);
    cliquer(t->viewport(), Qt::LeftButton, t->centreNoeud(cle));
    const bool montre = attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(num); });
    pomper(300);
    return montre;
}

// Inserts through the test's own connection, so the program's screens are not told of it here.
// Returns the number the base gave the new row.
qint64 Parcours::ajouterCandidat(const QString& nom)
{
    Database b = base();
    EXPECT_TRUE(b.execute(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV, DateIntegration) "
                                         "values (?, 'Léa', 'Comptable', 'A traiter', ?, ?, ?)"),
                          {nom, state().Utilisateur, QStringLiteral("Comptable|Sage|||||||Texte du CV"), Clock::now()}));
    return b.lastInsertId();
}

// Call this before the click that opens the menu: a menu may hold its caller until it closes, so
// the choice has to come from a timer that is already running. The function itself returns at
// once.
void Parcours::choisirDansLeMenu(const QString& texte)
{
    auto* minuterie = new QTimer;
    minuterie->setInterval(20);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, texte] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        minuterie->stop();
        minuterie->deleteLater();
        // Down the entries with the keyboard to the one wanted, then Enter.
        for (QAction* a : menu->actions())
            if (a->text().remove(QLatin1Char('&')) == texte && a->isEnabled()) {
                // The number of key presses is bounded by the number of entries, so an entry the
                // keyboard cannot reach does not loop for ever.
                for (int i = 0; i < menu->actions().size() && menu->activeAction() != a; ++i)
                    input::keyClick(menu, Qt::Key_Down);
                input::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Closing the menu releases whoever waits on it, so the journey ends with a failure
        // instead of hanging.
        menu->close();
        ADD_FAILURE() << "no enabled entry " << texte.toStdString() << " in the menu";
    });
    minuterie->start();
}

// Builds one recognisable value per shared setting; the others are skipped. Texts carry the mark
// and the key, so a value stored under the wrong key shows. The round keeps two successive
// writings apart: whole numbers give 7 then 8, decimals "5,5" then "6,5", with a comma.
QHash<QString, QString> Parcours::valeursPartagees(const QString& marque, int tour)
{
    QHash<QString, QString> valeurs;
    for (const SettingControl& c : settingControls()) {
        if (c.rangement != Rangement::Commun)
            continue;
        const QString cle = cleDeclaree(c);
        // The kind comes from the setting's key when it has one, else from its name.
        const keys::Kind genre = c.cle.isSet() ? c.cle.kind : c.nom.kind;
        const auto marquer = [&](const char* texte) {
            return marque + QLatin1Char(' ') + QString::fromUtf8(texte) + QLatin1Char('.');
        };
        QString v;
        // Round 1 takes the opposite of the declared default and round 2 the default itself: a box
        // declared "1" gives "0" then "1", any other gives "1" then "0".
        if (estCase(c))
            v = (defautDeclare(c) == QLatin1String("1")) == (tour == 1) ? QStringLiteral("0") : QStringLiteral("1");
        else if (cle == QLatin1String("LibelleFree"))
            v = QStringList{marquer("Permis"), marquer("Langues"), marquer("Mobilité"), marquer("Salaire")}.join(u'|');
        else if (cle == QLatin1String("ListeGroupes"))
            v = marquer("Présélection") + QStringLiteral(";|") + marquer("Rejetés")
                + QStringLiteral(";Cand - Rejet|;|;|;|;|;|;|;|;|;|;|;");
        else if (cle == QLatin1String("CouleurCV"))
            v = tour == 1 ? QStringLiteral("#336699") : QStringLiteral("#996633");
        else if (genre == keys::Kind::Int)
            v = QString::number(6 + tour);
        else if (genre == keys::Kind::Decimal)
            v = QStringLiteral("%1,5").arg(4 + tour);
        else
            v = marque + QLatin1Char(' ') + cle + QLatin1Char('.');
        valeurs.insert(cle, v);
    }
    return valeurs;
}

// Merges the values into the stored text: known keys are replaced where they stand, lines of other
// keys are kept unchanged, and missing keys are added at the end. The 'Systeme' row must exist
// already, since it is updated and not inserted.
void Parcours::ecrireLignePartagee(const QHash<QString, QString>& valeurs)
{
    Database b = base();
    const QString t =
        b.scalar(QStringLiteral("select Parametres from Utilisateurs where UserName = 'Systeme'")).toString();
    QStringList lignes;
    QSet<QString> faites;
    for (const QString& l : t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // The key ends at the first "=", so a value may hold further ones.
        const QString cle = l.section(QLatin1Char('='), 0, 0);
        if (valeurs.contains(cle)) {
            lignes << cle + QLatin1Char('=') + valeurs.value(cle);
            faites.insert(cle);
        } else {
            lignes << l;
        }
    }
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        if (!faites.contains(it.key()))
            lignes << it.key() + QLatin1Char('=') + it.value();
    ASSERT_TRUE(b.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = 'Systeme'"),
                          {lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}));
}

// A negative page leaves the window on the page it opens with. The result is null when the menu or
// the settings window did not appear.
FormParametres* Parcours::ouvrirParametres(int page)
{
    cliquer(principale()->icone(6));
    auto* menu = attendreFenetre<MenuSysteme>();
    if (!menu)
        return nullptr;
    cliquer(menu->texteMenu(10));
    auto* p = attendreFenetre<FormParametres>();
    if (p && page >= 0)
        cliquer(p->entree(page));
    return p;
}

bool Parcours::cliquerLigne(QListWidget* l, const QString& debut)
{
    // A null list ends the loop at once and gives false, like a list without a matching row.
    for (int i = 0; l && i < l->count(); ++i)
        if (l->item(i)->text().startsWith(debut)) {
            // Scrolling comes first because the row's rectangle is measured in the visible area.
            l->scrollToItem(l->item(i));
            cliquer(l->viewport(), Qt::LeftButton, input::pointDeLigne(l->viewport(), l->visualItemRect(l->item(i))));
            return true;
        }
    return false;
}

FormProspect* Parcours::ouvrirSociete(const QString& nom)
{
    cliquer(principale()->icone(0));
    auto* f = attendreFenetre<FormProspect>();
    EXPECT_NE(f, nullptr);
    if (!f)
        return nullptr;
    // The company was saved by another workstation: the user looks it up by its name.
    remplir(f->panneau()->Recherche(), nom);
    // Enter starts the search; its results are then awaited in the tree below.
    touche(f->panneau()->Recherche(), Qt::Key_Return);
    KeyedTree* arbre = f->panneau()->arbre();
    QTreeWidgetItem* cible = nullptr;
    // Runs again on each turn of the wait, as lines may arrive late. Groups are opened first so
    // that the chosen line can be clicked, and only lines without children count. For "Alpha",
    // "Alpha SA" (8 characters) beats "Alpha Conseil" (13); the first of equal lengths stays.
    attendre([&] {
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            (*it)->setExpanded(true);
        // The closest line: the shortest that holds the name.
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->text(0).contains(nom, Qt::CaseInsensitive)
                && (!cible || (*it)->text(0).size() < cible->text(0).size()))
                cible = *it;
        return cible != nullptr;
    });
    EXPECT_NE(cible, nullptr) << nom.toStdString();
    if (!cible)
        return nullptr;
    arbre->scrollToItem(cible);
    input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(cible)));
    pomper(300);
    // A click on the card's summary opens the identity panel.
    cliquer(f->controle(QStringLiteral("Resume(0)")));
    pomper(100);
    return f;
}

bool Parcours::importerCV(const QStringList& fixtures, int attendus)
{
    FormCV* f = fenetreVisible<FormCV>();
    if (!f) {
        cliquer(principale()->icone(5));
        f = attendreFenetre<FormCV>();
    }
    if (!f)
        return false;
    // The documents are copied under their bare names into a folder of their own, so the file
    // dialog can be given that folder once and then the names alone.
    const QString dossier = freshFolder(QStringLiteral("cv_recus"));
    QStringList noms;
    for (const QString& fx : fixtures) {
        const QString nom = QFileInfo(fx).fileName();
        QFile::copy(QStringLiteral(ORV_TEST_DATA_DIR "/documents/") + fx, QDir(dossier).filePath(nom));
        // Quotes let the dialog's single box take several names, including names with blanks.
        noms << u'"' + nom + u'"';
    }
    cliquer(widgetTexte(f, QStringLiteral("Nouveau(x) CV")));
    auto* assistant = attendreFenetre<FormAssistImport>(3000);
    if (!assistant)
        return false;
    // Set up before the click on "Suivant", which may not return until the file dialog is closed.
    // The lambda refers to local variables, so it has to run before this function ends.
    pendantModal([&](QWidget* m) {
        auto* nomFichier = m->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(nomFichier) << "not the file dialog";
        remplir(nomFichier, dossier);
        touche(nomFichier, Qt::Key_Return);
        // The dialog needs time to enter the folder; the names typed next are looked up there.
        pomper(300);
        remplir(nomFichier, noms.join(u' '));
        touche(nomFichier, Qt::Key_Return);
    });
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
    // The target is the total number of rows in the table, not the number added: with 2 candidates
    // present and 3 documents to import, attendus must be 5.
    const bool ok =
        attendre([&] { return base().scalar(QStringLiteral("select count(*) from CV")).toInt() >= attendus; }, 60000);
    pomper(500);
    // The assistant is looked up again because the earlier pointer may no longer be valid after
    // the wait.
    if (FormAssistImport* a = fenetreVisible<FormAssistImport>())
        a->close();
    return ok;
}

// Keeps the keys made of "s" and digits, in list order: "s12" is a candidate, while a key of
// another form is left out.
QStringList Parcours::candidatsListes(KeyedTree* liste)
{
    QStringList cles;
    // Node positions count from 1, as the tree's collection does.
    for (int i = 1; i <= liste->count(); ++i)
        if (const QString k = liste->keyAt(i); QRegularExpression(QStringLiteral("^s\\d+$")).match(k).hasMatch())
            cles << k;
    return cles;
}

void Parcours::frapper(QWidget* w, const QString& texte)
{
    input::keyClicks(w, texte);
}

void Parcours::touche(QWidget* w, int key, Qt::KeyboardModifiers m)
{
    ASSERT_TRUE(w) << "nowhere to press a key";
    input::keyClick(w, Qt::Key(key), m);
    pomper(20);
}

// Returns at once; the action runs later from the event loop, when a modal window is visible. Call
// it before the step that opens the window, and keep whatever the action refers to alive until
// then.
void Parcours::pendantModal(std::function<void(QWidget* modal)> agir, int ms)
{
    auto* minuteur = new QTimer(qApp);
    auto debut = std::make_shared<QElapsedTimer>();
    debut->start();
    minuteur->setInterval(20);
    QObject::connect(minuteur, &QTimer::timeout, [minuteur, debut, agir = std::move(agir), ms] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) {
            // The timer stops before the action runs: the action processes events itself, and a
            // live timer would start it a second time on the same window.
            minuteur->stop();
            minuteur->deleteLater();
            agir(m);
        } else if (debut->elapsed() > ms) {
            minuteur->stop();
            minuteur->deleteLater();
            ADD_FAILURE() << "no modal window came up";
        }
    });
    minuteur->start();
}

// The condition is tested before the time limit, so one that already holds succeeds even with a
// limit of 0. It is called many times and must bear repetition.
bool Parcours::attendre(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (true) {
        if (condition())
            return true;
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

void Parcours::pomper(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside a running event loop, processEvents() leaves objects marked by deleteLater()
        // alive, so their deletion is forced here. A raw pointer to such an object is dangling
        // after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (t.elapsed() < ms)
            QThread::msleep(2);
    } while (t.elapsed() < ms);
}

// Does nothing unless ORV_SCREENSHOT_DIR names a folder, so calls can stay in the journeys at no
// cost.
void Parcours::capture(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty() || !w)
        return;
    QDir().mkpath(dossier);
    w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

}
