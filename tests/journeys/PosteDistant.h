#pragma once
// A second workstation of the team, as a second real program: build/bin/orvelle on a display
// server of its own (Xvfb) with a window manager (openbox), with its own home and settings
// folder, its own data folder (ORVELLE_DATA, holding its connection file to the team's
// MariaDB base) and its own computer name (a UTS namespace of its own: the host name the
// program reads is the workstation's, not the test machine's). It is driven as a person drives
// it: every move, click and key through XTest (xdotool), aimed where the program's window log
// (JournalFenetres.h) says its widgets lie. Nothing here reaches beyond this machine.
//
//   test::PosteDistant b(QStringLiteral("poste-b"));
//   ASSERT_TRUE(b.demarrer(texteConnexion)) << b.erreur();
//   b.cliquer(*b.widget("Principale", "IconeMenu0"));
//   const QString dit = b.repondre("Non");             // the next message box, answered
//   b.capture("conflit");                               // the display, under ORV_SCREENSHOT_DIR
//
// The program's opening of files (xdg-open) is recorded, not done: ouvertures() lists them.
#include <QProcess>
#include <functional>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "JournalFenetres.h"

namespace orv::test {

class PosteDistant {
public:
    explicit PosteDistant(QString nomPoste);
    ~PosteDistant();
    PosteDistant(const PosteDistant&) = delete;
    PosteDistant& operator=(const PosteDistant&) = delete;

    // Why a second program cannot be run here (a missing tool, no right to name its
    // computer), or an empty text.
    static QString indisponible();

    // The display, its window manager and the program on the base of `texteConnexion` (an
    // empty text: the embedded base of its data folder), until the main window shows with its
    // footer. False (the reason in erreur()) otherwise.
    bool demarrer(const QString& texteConnexion);
    // The same in three parts, for programs that start at the same moment: the display and
    // its window manager, the program started, then the wait for its main window.
    bool preparerEcran();
    bool lancer(const QString& texteConnexion);
    bool attendreDemarrage();
    // The home page the program shows over the main window (at the start, as a guide to a
    // screen), closed by its "Fermer" button when it comes within `ms`.
    void fermerAccueil(int ms = 3000);
    // The program closed as the user closes it (Alt+F4 on the main window), killed if it stays.
    void arreterProgramme();
    bool vivant() const;
    // Waits up to `ms` for the program to end by itself; whether it ended.
    bool attendreFin(int ms);
    // How the program ended: its exit status once it ended by itself, -1 while it runs or when
    // it crashed.
    int codeSortie() const;
    QString erreur() const { return erreur_; }
    const QString& nomPoste() const { return nomPoste_; }
    QString donnees() const;
    // Its private temporary folder (where "histobases.txt" lies).
    QString dossierTemporaire() const;

    // --- Looking, through the window log
    JournalFenetres& journal() { return journal_; }
    std::optional<FenetreVue> fenetre(const QString& nom, int ms = 10000);
    // A shown widget of a shown window, waiting for it up to `ms`.
    std::optional<WidgetVu> widget(const QString& fenetre, const QString& nom, int ms = 10000,
                                   const QString& texte = {}, const QString& dans = {});
    // Waits until `condition` holds of the window's last state.
    bool attendre(const QString& fenetre, const std::function<bool(const FenetreVue&)>& condition, int ms = 10000);
    void calme(int calmeMs = 400, int maxMs = 10000) { journal_.calme(calmeMs, maxMs); }

    // --- A person's hand
    void cliquerEn(QPoint p, int bouton = 1);
    // A click where a person aims at the widget; a widget something else covers in its own
    // window is noted in erreur() (the click then goes where the hand is, as a person's would).
    void cliquer(const WidgetVu& w, int bouton = 1);
    void doubleCliquerEn(QPoint p);
    // A click in the box, Ctrl+A, and the text typed.
    void remplir(const WidgetVu& champ, const QString& texte);
    void taper(const QString& texte);
    void touches(const QString& touches);  // "ctrl+a", "Return"

    // --- A recruiter's moves
    // Its candidates screen, the candidate of that name clicked in its list, until its card
    // shows her; false (why in erreur(), with what the window shows) otherwise.
    bool ouvrirCandidat(const QString& nom);
    // The visible widgets of a window as "name[text]", for a failure's report.
    static QString enfants(const std::optional<FenetreVue>& f);

    // The next message box of the program (FormMsgBox), within `ms`: its text, after a click
    // on its button captioned `bouton`; an empty text when none came.
    QString repondre(const QString& bouton, int ms = 10000, bool capturer = false, const QString& nomCapture = {});

    // The windows the window manager stacks, bottom to top (their native ids).
    QList<quint64> pile();

    // The display as a picture, under ORV_SCREENSHOT_DIR (nothing without it); the path.
    QString capture(const QString& nom);
    // The files the program handed to the desktop to open, in order.
    QStringList ouvertures() const;
    // What the program wrote on its output, for a failure's report.
    QString sortie() const;

private:
    bool demarrerEcran();
    QProcessEnvironment environnement() const;
    QString xdotool(const QStringList& arguments, bool verifier = true);

    QString nomPoste_;
    QString dossier_;
    QString erreur_;
    int display_ = 0;
    JournalFenetres journal_;
    std::unique_ptr<QProcess> xvfb_, wm_, programme_;
};

}
