#pragma once
// A recruiter's session of the real program, for journey tests: the program's own composition
// and main window started in this process on an empty data folder (the embedded SQLite file,
// or a fresh MariaDB base of the test server reached through the connection file, as an
// installation that chose MySQL has it), then driven with mouse and key events only.
//
//   class MonParcours : public test::Parcours {};
//   TEST_P(MonParcours, ...) {
//       demarrer();                                   // the first start, main window shown
//       cliquer(principale()->icone(5));              // the candidates screen
//       auto* carte = attendreFenetre<FormCV>();      // the first visible FormCV, or null
//       cliquer(bouton(carte, "Valider"));            // a button found by its caption
//       EXPECT_EQ(base().scalar("select ...").toInt(), 1);  // what the base holds
//       redemarrer();                                 // the program closed and started again
//   }
//   ORV_BOTH_ENGINES(MonParcours);
//
// Message boxes are answered from the queue `reponses` (then `reponseParDefaut`, "Oui" or
// "OK"), and their texts gathered in `messages`. Real dialogs (QDialog, QMessageBox::exec,
// file dialogs) are driven with `pendantModal`. Each CTest entry is a process of its own; a
// test whose name holds "1366" runs on a 1366x768 screen, the others on 1600x1000.
// `capture(w, "nom")` writes nom.png under ORV_SCREENSHOT_DIR when it is set.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "database/Database.h"
#include "shared/MessageBox.h"

namespace orv {
class KeyedTree;
}

class QListWidget;

namespace orv {
class FormCV;
class FormParametres;
class FormProspect;
class Principale;
}

namespace orv::test {

// The answers a message box takes (its buttons' return codes).
namespace reponse {
inline constexpr int OK = 1;
inline constexpr int Annuler = 2;
inline constexpr int Oui = 6;
inline constexpr int Non = 7;
}

class Parcours : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's start as `orvelle` without an argument runs it, until the main window is
    // up with its footer; fails the test when it does not come.
    void demarrer();
    // Every window closed and the main window gone, as when the user quits; the base stays.
    void arreter();
    // arreter() then demarrer(): the next morning, on the same data folder and base.
    void redemarrer();

    Principale* principale() const;
    // The data folder of the session (the program's common data folder).
    QString donnees() const { return donnees_; }
    // The connection text of the MariaDB base the program works on (the MySQL journeys), for
    // a second workstation on the same base; empty on the file engine.
    QString texteConnexionMySql() const;
    // A connection of the test's own to the base the program uses, for reading and for
    // setting up rows the journey needs before it starts (SQLite file or MariaDB base).
    Database base();

    // --- Looking for windows and widgets
    // The first visible top-level window of type W (the newest first), waiting up to `ms`.
    template <class W>
    W* attendreFenetre(int ms = 5000)
    {
        W* trouve = nullptr;
        attendre([&] { return (trouve = fenetreVisible<W>()) != nullptr; }, ms);
        return trouve;
    }
    template <class W>
    static W* fenetreVisible()
    {
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            if (auto* w = qobject_cast<W*>(*it); w && w->isVisible())
                return w;
        // Windows of the main window's work area are children, not top-levels.
        for (QWidget* top : tops)
            if (top->isVisible())
                for (W* w : top->template findChildren<W*>())
                    if (w->isVisible())
                        return w;
        return nullptr;
    }
    // A visible top-level window whose object name is `nom` (a window-name constant).
    static QWidget* fenetreNommee(const QString& nom);
    // The visible child of `dans` named `nom` (objectName), or null.
    template <class W = QWidget>
    static W* enfant(QWidget* dans, const QString& nom)
    {
        if (!dans)
            return nullptr;
        for (W* w : dans->findChildren<W*>(nom))
            if (w->isVisibleTo(dans->window()))
                return w;
        return dans->findChild<W*>(nom);
    }
    // The visible button of `dans` whose caption is `texte` ("&" accelerators ignored).
    static QAbstractButton* bouton(QWidget* dans, const QString& texte);
    // The visible widget of `dans` (any kind: label, button, tool button) showing `texte`.
    static QWidget* widgetTexte(QWidget* dans, const QString& texte);

    // --- Mouse and keys, through the window system as a person's (WindowInput.h); each pumps
    // the event loop after
    static void cliquer(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPoint pos = QPoint());
    static void doubleCliquer(QWidget* w, QPoint pos = QPoint());
    // Click in the widget, select its text with Ctrl+A and type `texte`.
    static void remplir(QWidget* w, const QString& texte);
    static void taper(QWidget* w, const QString& texte);
    // The keys of `texte`, accented letters included.
    static void frapper(QWidget* w, const QString& texte);
    // The companies screen, the company looked up by its name and clicked in the tree, and its
    // identity panel opened by a click on the card's summary; null when it is not found.
    FormProspect* ouvrirSociete(const QString& nom);
    // The candidates screen through its icon, and one of its candidates clicked in the list
    // (true once the card shows her).
    FormCV* ecranCandidats();
    bool cliquerCandidat(FormCV* f, qint64 num);
    // A candidate of that name written into the base as the intake leaves one, owned by the
    // current user (none before the start); her key.
    qint64 ajouterCandidat(const QString& nom);
    // Every shared setting of the settings table with a value of its kind, as another
    // workstation may save it: a text "<marque> <key>." (the custom captions and the groups
    // in their own form, each part marked so), a box the opposite of its default at turn 1 and
    // the default at turn 2, a number and a colour that differ by turn.
    static QHash<QString, QString> valeursPartagees(const QString& marque, int tour = 1);
    // The shared row with every key of `valeurs` set, as another workstation's save of its
    // settings leaves it.
    void ecrireLignePartagee(const QHash<QString, QString>& valeurs);
    // The settings window through the system menu, on its page `page` (-1: the page it opens on).
    FormParametres* ouvrirParametres(int page = -1);
    // The row of a list whose text begins with `debut`, clicked; false when there is none.
    static bool cliquerLigne(QListWidget* l, const QString& debut);
    // The candidates screen, "Nouveau(x) CV", the files source, the file dialog given the
    // fixtures (tests/data/documents) by name; true once `attendus` candidates are in the base.
    bool importerCV(const QStringList& fixtures, int attendus);
    // The candidates' nodes of the candidate list (`FormCV::ListeCV`): keys "s<n>" of stored
    // candidates, in the list's order.
    static QStringList candidatsListes(KeyedTree* liste);
    static void touche(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier);
    // Picks the entry `texte` of the next menu that pops up (menus run their own loop): the
    // action that pops it comes right after this call.
    static void choisirDansLeMenu(const QString& texte);
    // Runs `agir` once a modal window has come up (polling up to `ms`), for dialogs that
    // block in exec(): the action that opens the dialog comes right after this call.
    static void pendantModal(std::function<void(QWidget* modal)> agir, int ms = 5000);

    // --- Time
    // Runs the event loop until `condition` or `ms`; returns the condition.
    static bool attendre(const std::function<bool()>& condition, int ms = 5000);
    static void pomper(int ms);

    // --- Screens
    static void capture(QWidget* w, const QString& nom);

    QStringList messages;
    std::deque<int> reponses;
    int reponseParDefaut = reponse::Oui;
    int reponseOkParDefaut = reponse::OK;

private:
    QString donnees_;
    QByteArray maisonAvant_;
    QList<QPointer<QWidget>> fenetresAvant_;
    std::unique_ptr<PooledMySqlBase> pooled_;
    std::unique_ptr<Principale> principale_;
    Database base_;
    MessageHandler ancienMessages_;
};

}

// Readable texts in failure messages.
#include "QtPrint.h"
