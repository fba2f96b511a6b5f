#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "candidates/list/InteractionListeCV.h"

// Setting and renaming candidate statuses from the candidate screen, without the window:
// the status menu's entries (the card's candidate or the multiple selection), a new status
// typed by the user, and the rename of a status group. Each change of one candidate is
// recorded in its company's history with the status its row held, fires process trigger 7
// and moves its node; the rows themselves are written with bound values.
namespace orv {

// A typed status beginning with a number above 0 is refused.
bool statutRefuse(const QString& nom);
inline const QString MessageStatutChiffre = QStringLiteral("Le statut ne doit pas commencer par un chiffre");
// Commas become blanks, the first character upper case and the rest lower case.
QString normaliserStatut(QString nom);
// Puts a new status second to last among the menu's entries (the last one stays last).
void ajouterStatutAuMenu(QStringList& menu, const QString& nom);

class StatutsCV {
public:
    StatutsCV(ListeCandidats& liste, InteractionListeCV& souris) : liste_(liste), souris_(souris) {}

    // An entry of the status menu: the selection when there is one, else the card's
    // candidate `numCarte`.
    void changerStatut(const QString& nouveau, qint64 numCarte);
    // "Nouveau statut ...": the typed name, normalised and added to the menu. False when
    // the name is empty or refused (the user is told about a leading number).
    bool nouveauStatut(const QString& reponse, qint64 numCarte, qint32 numSocCarte);
    // "Renommer" of a status group: every CV row of that status, listed or not, and the
    // group's caption. False when the name is empty or begins with a number other than 0.
    bool renommer(const QString& cleGroupe, const QString& nouveau);

    // Called as soon as the rows hold the new status, before the list and the history follow
    // (a rebuild of a long list takes seconds): the card's badge shows it at once.
    std::function<void()> statutEcrit;

private:
    void signalerEcrit() const
    {
        if (statutEcrit)
            statutEcrit();
    }
    bool parStatut() const { return liste_.etat().TriCV == 1; }
    QString statutEnregistre(Database& db, qint64 num);
    void historiser(Database& db, qint32 numSoc, const QString& ancien, const QString& nouveau);
    Database base();

    ListeCandidats& liste_;
    InteractionListeCV& souris_;
};

}
