#pragma once
// A sweep of every entry of a window: each thing a person can click there, found on the
// screen itself (the enabled buttons, the image buttons, the labels and pictures that show the
// pointing hand, the entries of a pop-up menu), clicked through the window system one after
// the other, each from the same starting point, and judged by what it visibly did:
//
//   - a window or a dialog opened or closed, or another window came in front;
//   - the screen in front of the main window changed;
//   - what a window shows changed (a page, a list, a field, a frame shown or hidden);
//   - the base changed;
//   - a message box came, a menu popped up, an address or a program was handed to the
//     desktop, the clipboard took a text.
//
// An entry that did none of these fails the sweep, unless the test lists it among the
// entries that deliberately do nothing in that state (or are disabled), each with its reason;
// an entry so listed that does something, or that is no longer there, fails it too, so the
// list stays true.
//
// The sweep clicks every entry on the embedded base. What an entry writes into the base is the
// one effect that depends on the engine: the entries that write are listed too, each with the
// tables it changes, and on a server base the sweep clicks those entries only and checks the
// same tables change there. On the embedded base an entry that writes and is not listed, or a
// listed one that writes other tables or none, fails the sweep, so that list stays true as well.
//
//   class MonBalayage : public test::Balayage {};
//   TEST_P(MonBalayage, ...) {
//       remplirBase();
//       const QList<Exception> rien = {{"TexteMenu5", "a header: it only heads its entries"}};
//       balayer("menu système", [&](const QString& prochaine) { ouvrirMenu(); },
//               [&] { return ciblesDe(menuSysteme()); }, rien, {{"Statut > A traiter", "CV Evenements"}});
//       balayerMenu("candidat", [&] { montrerLaListe(); }, [&] { cliquer(noeud, Qt::RightButton); }, {});
//   }
//
// Modal windows an entry opens are closed as they come (and count as its effect); message
// boxes answer "Non" and "OK" unless the test says otherwise, so that a deletion asks and
// stops there.
#include "ParcoursSupport.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QLockFile;
class QMenu;
class QUrl;

namespace orv {
class KeyedTree;
}

namespace orv::test {

// Receives the addresses the program hands to the desktop (web pages, mail, telephone, files).
class OuvreurAdresses : public QObject {
    Q_OBJECT
public:
    QStringList* recues = nullptr;
public slots:
    void ouvrir(const QUrl& adresse);
};

// One thing to click: a widget (at `point`, or where the input helper clicks it), or an
// action of its own (typing into a quick-entry box and Enter).
struct Cible {
    QString nom;
    QPointer<QWidget> widget;
    QPoint point;
    bool active = true;
    std::function<void()> agir;
};

// An entry that deliberately does nothing, or is disabled, in the state the sweep puts it in.
struct Exception {
    const char* nom;
    const char* raison;
};

// An entry that writes into the base, and the tables it changes (names separated by blanks).
// The name may hold '*' for any text (a date in a menu entry's caption).
struct Ecriture {
    const char* nom;
    const char* tables;
};

// What a person sees and what the program put down, at one moment.
struct Instantane {
    QMap<QWidget*, QString> fenetres;  // visible top-level windows (pop-ups aside)
    QWidget* active = nullptr;
    QString ecran;
    int messages = 0;
    int dialogues = 0;
    int menus = 0;
    int adresses = 0;
    QByteArray programmes;
    QByteArray presse;
    QMap<QString, QMap<QString, QByteArray>> contenus;  // per window, per widget
    QMap<QString, QByteArray> tables;
    bool complet = false;  // contents and base read too
};

class Balayage : public Parcours {
protected:
    void SetUp() override;
    void TearDown() override;

    // The base of a small office, then the program started on it: three companies with their
    // contacts, candidates received today, three days ago and long ago, a vacancy with a
    // candidate on it, events of today, of the coming days and undated, a message, a web
    // search site, a template.
    void remplirBase();
    struct Fixture {
        qint32 societe = 0, societe2 = 0, contact = 0, contact2 = 0, cv = 0, cv2 = 0, ao = 0, evenement = 0,
               tache = 0;
    };
    Fixture fixture;

    // The things to click in `dans`, in the order of the screen (top to bottom, left to
    // right): enabled or not, hidden ones aside.
    static QList<Cible> ciblesDe(QWidget* dans);
    // Its name in failure texts and in the lists of exceptions.
    static QString nomDe(QWidget* w);

    // Sweeps the entries that `trouver` finds once `preparer` has put the window in its
    // starting state; `preparer` runs again before each entry. Returns the number of entries
    // swept (clicked and judged).
    // `preparer` is told the entry that comes next (empty while the entries are looked for).
    int balayer(const QString& fenetre, const std::function<void(const QString& prochaine)>& preparer,
                const std::function<QList<Cible>()>& trouver, const QList<Exception>& exceptions,
                const QList<Ecriture>& ecritures = {});

    // Sweeps every entry of the pop-up menu that `ouvrir` brings up (a right click through the
    // window), sub-menus included, each picked with a click on the menu's own window.
    int balayerMenu(const QString& menu, const std::function<void()>& preparer, const std::function<void()>& ouvrir,
                    const QList<Exception>& exceptions, const QList<Ecriture>& ecritures = {});

    // On a server base only the entries that write are clicked: a count of the entries swept
    // holds for the embedded base only.
    bool ecrituresSeules() const;

    // The main window's screen `n` in front, through its icon (its upper part).
    void ecran(int n);
    // A node of a keyed tree brought into sight, its groups opened with their branch signs.
    // `aussiLui`: the node's own group opened too.
    void deplier(KeyedTree* arbre, const QString& cle, bool aussiLui = false);
    // A node of a keyed tree clicked where the user sees it, its groups opened first.
    void cliquerNoeud(KeyedTree* arbre, const QString& cle, Qt::MouseButton b = Qt::LeftButton);
    // The list of the screen in front shown whole again ("Tout afficher"), when a filter holds it.
    void toutAfficher();
    // Every window but the main one closed, pop-ups first.
    void fermerFenetres();
    // The main window over the whole screen, as a window manager gives it to a maximised window.
    void pleinEcran();

    Instantane instantane(bool complet);
    QStringList effets(const Instantane& avant, const Instantane& apres) const;
    // The state once nothing moves any more (at most a second and a half).
    Instantane attendreCalme();
    // Waits for an effect of the entry clicked after `avant`, up to `ms`; with `tables`, for a
    // change of the base.
    QStringList attendreEffet(const Instantane& avant, int ms, bool tables);

    // What the program handed to the desktop and to other programs.
    QStringList adresses;
    QStringList dialogues;
    QStringList menus;
    QString fichierProgrammes;

private:
    void surveiller();
    void juger(const QString& fenetre, const Cible& c, const QStringList& faits, const QMap<QString, QString>& rien,
               const QList<Ecriture>& ecritures, QSet<QString>& vus, int& balayees);
    void verifierListes(const QString& fenetre, const QMap<QString, QString>& rien, const QList<Ecriture>& ecritures,
                        const QSet<QString>& vus, const char* ou);

    QTimer surveillant_;
    bool attenteEffet_ = false;
    QSet<QWidget*> popupsAvant_;
    QSet<QString> ontEcrit_;  // the entries of the sweep under way that wrote into the base
    OuvreurAdresses ouvreur_;
    QString programmes_;
    QList<std::shared_ptr<QLockFile>> copies_;
};

}
