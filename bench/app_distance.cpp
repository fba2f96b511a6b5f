// A team's workstation far from its server: the program's own composition, started in this
// process on a base of the test MariaDB server reached through a relay (tests/common/RelaisTcp.h)
// that counts the round trips and can hold every byte 20 or 50 ms each way, as a branch office's
// link does. Four actions of a person, each through the window system as a person's:
// - a click on a candidate of the candidate list, until the card shows her;
// - a click on a company of the company tree, until the card shows it;
// - the settings window opened from the system menu, until it shows (then closed, not counted);
// - a keyword search typed in the candidate screen's search box and Return, until the list is
//   rebuilt: words already read this session, or one word new to it at each search.
// "allers_retours" is what one action cost in round trips to the server (both the program's
// connections, the shared base's and the reader of the other workstations' changes): a count, not
// a time, that the machine's load does not move; goal at most 3 ("target_max_allers_retours").
// Each benchmark's first action (not timed) is counted apart, "allers_retours_premiere_action":
// the connections a screen keeps are opened then, once a session.
// With a far link ("Distance/20", "Distance/50": ms each way) the time of each action is the
// figure; "attente_signe_ms" is how long the action waited before the program showed that it
// was working (a busy pointer), -1 when it never did: a click that waits more than 0.3 s must
// show one.
//
// The base (300 candidates with their contacts, links and words in the word index, 100
// companies) is made at each run on the test server and dropped after; skipped without the
// server.
//   ORV_RELAIS_TRACE=1 bench_app_distance     (each round trip named on stderr)
#include "BenchMain.h"
#include "BenchBases.h"
#include "RelaisTcp.h"
#include "WindowInput.h"

#include "app/Composition.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "cvanalysis/Lexique.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "users/AutresPostes.h"
#include "users/ConnexionFichier.h"
#include "users/Settings.h"
#include "users/ui/FormParametres.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

using namespace orv;
using namespace orv::bench;

const QString kBase = QStringLiteral("orv_bench_distance");
constexpr int kCandidats = 300;
constexpr int kSocietes = 100;
constexpr double kCibleAllersRetours = 3;

void pomper(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

bool attendre(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

template <class W>
W* fenetreVisible()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* w = qobject_cast<W*>(top); w && w->isVisible())
            return w;
        if (top->isVisible())
            for (W* w : top->template findChildren<W*>())
                if (w->isVisible())
                    return w;
    }
    return nullptr;
}

bool remplirBase(Database& db)
{
    InsertionEnSerie soc(db, QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Telephone, Email, Proprietaire) values "), 7);
    for (int i = 1; i <= kSocietes; ++i)
        soc.ajouter({QStringLiteral("Société %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("PROSPECTS"),
                     QStringLiteral("69002"), QStringLiteral("Lyon"), QStringLiteral("04 78 00 00 00"),
                     QStringLiteral("contact%1@exemple.fr").arg(i), QString()});
    if (!soc.vider())
        return false;
    InsertionEnSerie con(db, QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Telephone, Mobile) values "), 6);
    for (int i = 1; i <= kSocietes; ++i)
        for (int c = 0; c < 2; ++c)
            con.ajouter({i, QStringLiteral("DURAND%1").arg(c), QStringLiteral("Paul"), QStringLiteral("p%1.%2@exemple.fr").arg(i).arg(c),
                         QStringLiteral("04 78 11 22 33"), QStringLiteral("06 39 98 12 34")});
    // Each candidate's own contact, after the companies' (numbers 2 × kSocietes + i).
    for (int i = 1; i <= kCandidats; ++i)
        con.ajouter({1 + i % kSocietes, QStringLiteral("MARTIN%1").arg(i), QStringLiteral("Léa"), QStringLiteral("lea%1@exemple.fr").arg(i),
                     QString(), QStringLiteral("06 12 34 56 78")});
    if (!con.vider())
        return false;
    InsertionEnSerie cv(db, QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, NumContact, NumSoc, CP, "
                                           "ContenuCV, NiveauBac, DateIntegration) values "), 11);
    for (int i = 1; i <= kCandidats; ++i)
        cv.ajouter({QStringLiteral("MARTIN%1").arg(i), QStringLiteral("Léa"), QStringLiteral("Comptable"), QStringLiteral("A traiter"),
                    QStringLiteral("Tous"), 2 * kSocietes + i, 1 + i % kSocietes, QStringLiteral("69002"),
                    QStringLiteral("Comptable|Sage, Excel|Cabinet Durand 2015-2020|BTS comptabilité|Anglais courant|||"
                                   "|Léa MARTIN%1\r\nComptable\r\nSage, Excel, paie, bilans").arg(i),
                    3, QDateTime(QDate(2024, 3, 1), QTime(9, 0))});
    if (!cv.vider())
        return false;
    // Their words in the word index, as the intake leaves every CV.
    {
        QList<QPair<qint64, QString>> contenus;
        Recordset rs = db.openRecordset(QStringLiteral("Select Num, ContenuCV from CV order by Num"), {}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            contenus.append({rs.toLong(QStringLiteral("Num")), rs.text(QStringLiteral("ContenuCV"))});
        rs.Close();
        for (const auto& [num, contenu] : contenus)
            if (!MajLexique(db, contenu, num))
                return false;
    }
    db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction, EtatAO) values (1, 'AO-1', 'Comptable', 'Ouvert')"));
    db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction, EtatAO) values (2, 'AO-2', 'Paie', 'Ouvert')"));
    InsertionEnSerie lien(db, QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, Utilisateur) values "), 4);
    for (int i = 1; i <= kCandidats; i += 3)
        lien.ajouter({i, 1 + i % 2, QStringLiteral("Présélection"), QStringLiteral("Tous")});
    InsertionEnSerie evt(db, QStringLiteral("insert into Evenements (NumSoc, Detail, Utilisateur, DateEvenement) values "), 4);
    for (int i = 1; i <= kSocietes; ++i)
        for (int e = 0; e < 5; ++e)
            evt.ajouter({i, QStringLiteral("Appel %1").arg(e), QStringLiteral("Tous"), QDateTime(QDate(2024, 1, 1 + e), QTime(10, 0))});
    return lien.vider() && evt.vider();
}

// The program on its base through the relay, started once for every benchmark of this run.
struct Programme {
    QTemporaryDir dir;
    std::unique_ptr<test::RelaisTcp> relais;
    Database admin;
    std::unique_ptr<Principale> principale;
    QString erreur;
    std::atomic<qint64> premierSigneMs{-1};
    QElapsedTimer debutAction;

    Programme()
    {
        if (qEnvironmentVariable("ORV_TEST_MYSQL_HOST").isEmpty()) {
            erreur = QStringLiteral("no test MariaDB server (ORV_TEST_MYSQL_* unset)");
            return;
        }
        admin = baseServeur(kBase);
        if (!admin.isOpen() || !remplirBase(admin)) {
            erreur = QStringLiteral("the base could not be made");
            return;
        }
        const MySqlTarget t = cibleServeur(kBase);
        relais = std::make_unique<test::RelaisTcp>(t.port);
        // While the program waits for the server, the relay looks at what it shows: the GUI
        // thread is then blocked on that very answer.
        relais->surRequete([this] {
            if (premierSigneMs < 0 && debutAction.isValid() && QGuiApplication::overrideCursor()
                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
                premierSigneMs = debutAction.elapsed();
        });
        qputenv("ORVELLE_DATA", dir.path().toLocal8Bit());
        qputenv("HOME", dir.filePath(QStringLiteral("maison")).toLocal8Bit());
        QDir().mkpath(dir.filePath(QStringLiteral("maison")));
        brancherModules();
        setMessageHandler([](const QString& texte, int) {
            std::fprintf(stderr, "message: %s\n", texte.toUtf8().constData());
            return 1;
        });
        const QString texte = QStringLiteral("ODBC;DRIVER=MariaDB;SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=%3;PWD=%4;OPTION=3")
                                  .arg(relais->port())
                                  .arg(kBase, t.user, t.password);
        if (!EcrireConnexionODBC(texte)) {
            erreur = QStringLiteral("no connection file");
            return;
        }
        ProgramState& st = state();
        st.CheminInitial = platform::programFolder();
        st.UserName = platform::loginName();
        st.ComputerName = platform::hostName();
        qApp->setQuitOnLastWindowClosed(false);
        principale = std::make_unique<Principale>();
        Principale* p = principale.get();
        QTimer::singleShot(0, p, [p] { p->demarrer(); });
        if (!attendre([p] { return p->isVisible() && p->basDePage() && p->basDePage()->isVisible(); }, 60000)) {
            erreur = QStringLiteral("the main window did not come up");
            return;
        }
        pomper(300);
        // The home page the first start shows over the work area.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != p && w->isVisible() && w->isWindow() && w->objectName() != QLatin1String("Principale"))
                w->close();
        pomper(100);
    }
    ~Programme()
    {
        if (principale) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != principale.get() && w->isVisible())
                    w->close();
            principale->dechargerEcrans();
            principale->hide();
            principale.reset();
        }
        oublierLecteurAutresPostes();
        BaseCommune().close();
        BaseCommune() = Database();
        relais.reset();
        if (admin.isOpen())
            supprimerBaseServeur(admin, kBase);
    }

    void commencer()
    {
        premierSigneMs = -1;
        relais->remettreAZero();
        debutAction.start();
    }
};

Programme*& programmeLance()
{
    static Programme* p = nullptr;
    return p;
}

Programme& programme()
{
    if (!programmeLance())
        programmeLance() = new Programme;
    return *programmeLance();
}

void cliquer(QWidget* w, QPoint pos = QPoint())
{
    test::input::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos);
}

// One action measured: `agir` starts it, `fini` says it is done. The round trips counted and the
// wait for a sign of work go to the counters; the time is the action's, from its start to done.
void mesurer(benchmark::State& st, const std::function<void()>& preparer, const std::function<void(int)>& agir,
             const std::function<bool(int)>& fini, const std::function<void()>& apres = {})
{
    Programme& p = programme();
    if (!p.erreur.isEmpty()) {
        st.SkipWithError(p.erreur.toUtf8().constData());
        return;
    }
    const int delai = int(st.range(0));
    p.relais->setDelai(0);
    preparer();
    pomper(200);
    // A first action of the screen: the connections it keeps open are opened then, once a
    // session (counted apart).
    p.commencer();
    agir(0);
    attendre([&] { return fini(0); }, 60000);
    pomper(150);
    const int premier = p.relais->allersRetours();
    if (apres)
        apres();
    p.relais->setDelai(delai);
    const bool trace = qEnvironmentVariableIsSet("ORV_RELAIS_TRACE");
    double allers = 0, maxAllers = 0, signe = -1;
    int tour = 0;
    for (auto _ : st) {
        ++tour;
        p.commencer();
        agir(tour);
        if (!attendre([&] { return fini(tour); }, 60000)) {
            st.SkipWithError("the action did not end");
            break;
        }
        st.SetIterationTime(double(p.debutAction.nsecsElapsed()) / 1e9);
        // What the action still sends once it shows is counted with it.
        pomper(150 + 4 * delai);
        const int n = p.relais->allersRetours();
        allers += n;
        maxAllers = std::max<double>(maxAllers, n);
        if (p.premierSigneMs >= 0)
            signe = std::max<double>(signe, double(p.premierSigneMs));
        if (trace) {
            std::fprintf(stderr, "-- tour %d (%d ms): %d\n", tour, delai, n);
            for (const std::string& l : p.relais->requetes())
                std::fprintf(stderr, "   %s\n", l.c_str());
        }
        if (apres)
            apres();
    }
    p.relais->setDelai(0);
    if (tour > 0) {
        st.counters["allers_retours"] = allers / tour;
        st.counters["allers_retours_max"] = maxAllers;
        st.counters["target_max_allers_retours"] = kCibleAllersRetours;
        st.counters["allers_retours_premiere_action"] = premier;
        if (delai > 0)
            st.counters["attente_signe_ms"] = signe;
    }
}

FormCV* ecranCandidats()
{
    if (FormCV* f = fenetreVisible<FormCV>())
        return f;
    cliquer(programme().principale->icone(5));
    attendre([] { return fenetreVisible<FormCV>() != nullptr; }, 30000);
    return fenetreVisible<FormCV>();
}

void BM_ClicCandidat(benchmark::State& st)
{
    FormCV* f = nullptr;
    mesurer(
        st,
        [&] {
            f = ecranCandidats();
            if (f)
                attendre([&] { return f->ListeCV()->contains(QStringLiteral("s1")); }, 30000);
        },
        [&](int tour) {
            if (!f)
                return;
            const QString cle = QStringLiteral("s%1").arg(1 + tour % 2);
            f->ListeCV()->ensureVisible(cle);
            cliquer(f->ListeCV()->viewport(), f->ListeCV()->centreNoeud(cle));
        },
        [&](int tour) { return !f || state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(1 + tour % 2); });
}
BENCHMARK(BM_ClicCandidat)->Arg(0)->Arg(20)->Arg(50)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClicSociete(benchmark::State& st)
{
    FormProspect* f = nullptr;
    QTreeWidget* arbre = nullptr;
    auto ligne = [&](int i) -> QTreeWidgetItem* {
        const QString nom = QStringLiteral("Société %1").arg(i, 3, 10, QLatin1Char('0'));
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->text(0).contains(nom))
                return *it;
        return nullptr;
    };
    mesurer(
        st,
        [&] {
            cliquer(programme().principale->icone(0));
            attendre([&] { return (f = fenetreVisible<FormProspect>()) != nullptr; }, 30000);
            if (!f)
                return;
            arbre = f->panneau()->arbre();
            attendre([&] {
                for (QTreeWidgetItemIterator it(arbre); *it; ++it)
                    (*it)->setExpanded(true);
                return ligne(1) && ligne(2);
            }, 30000);
        },
        [&](int tour) {
            QTreeWidgetItem* l = arbre ? ligne(1 + tour % 2) : nullptr;
            if (!l)
                return;
            arbre->scrollToItem(l);
            cliquer(arbre->viewport(), test::input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(l)));
        },
        [&](int tour) {
            return !arbre || state().fieldText(QStringLiteral("Principale.NumSoc")) == QString::number(1 + tour % 2);
        });
}
BENCHMARK(BM_ClicSociete)->Arg(0)->Arg(20)->Arg(50)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FenetreParametres(benchmark::State& st)
{
    mesurer(
        st, [] {},
        [](int) {
            cliquer(programme().principale->icone(6));
            attendre([] { return fenetreVisible<MenuSysteme>() != nullptr; }, 10000);
            if (MenuSysteme* m = fenetreVisible<MenuSysteme>()) {
                // The menu's own opening is not the settings window's.
                programme().commencer();
                cliquer(m->texteMenu(10));
            }
        },
        [](int) { return fenetreVisible<FormParametres>() != nullptr; },
        [] {
            if (FormParametres* p = fenetreVisible<FormParametres>())
                p->close();
            pomper(200);
        });
}
BENCHMARK(BM_FenetreParametres)->Arg(0)->Arg(20)->Arg(50)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RechercheMotsCles(benchmark::State& st)
{
    FormCV* f = nullptr;
    mesurer(
        st, [&] { f = ecranCandidats(); },
        [&](int tour) {
            if (!f)
                return;
            QLineEdit* boite = f->RechercheCV();
            // The box filled as the user left it, then Return (the only key counted).
            boite->setText(tour % 2 ? QStringLiteral("comptable sage") : QStringLiteral("comptable excel"));
            pomper(50);
            programme().commencer();
            test::input::keyClick(boite, Qt::Key_Return);
        },
        [&](int) { return true; });
}
BENCHMARK(BM_RechercheMotsCles)->Arg(0)->Arg(20)->Arg(50)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same search with a word not yet read this session at each action (the name in one
// candidate's CV text, another each time): the word index's lists of that word come from the
// server too.
void BM_RechercheMotsNouveaux(benchmark::State& st)
{
    static int suivant = 0;
    FormCV* f = nullptr;
    int cherche = 0;
    mesurer(
        st, [&] { f = ecranCandidats(); },
        [&](int) {
            if (!f)
                return;
            QLineEdit* boite = f->RechercheCV();
            cherche = 1 + suivant++ % kCandidats;
            boite->setText(QStringLiteral("comptable martin%1").arg(cherche));
            pomper(50);
            programme().commencer();
            test::input::keyClick(boite, Qt::Key_Return);
        },
        // The list holds the one candidate whose CV has that word.
        [&](int) { return !f || f->ListeCV()->contains(QStringLiteral("s%1").arg(cherche)); });
}
BENCHMARK(BM_RechercheMotsNouveaux)->Arg(0)->Arg(20)->Arg(50)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int r = orv::bench::runBenchmarks(argc, argv);
    // The base dropped and the windows gone before the application.
    delete programmeLance();
    return r;
}
