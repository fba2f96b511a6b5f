#pragma once
#include <QDate>
#include <QList>
#include <QRgb>
#include <QTime>
#include <QString>
#include <array>

#include "events/EventStore.h"

// The day's action list of the day panel (FormListeActions): the scheduled events of one
// day sorted into important, ordinary and done actions, shown in ten frames with one
// colour per list, the recurring occurrences of the day after them, the count of actions
// left, and the up arrow that steps the first five frames through the day's actions.
// Plain data: the panel window draws the frames; FicheAction is a record, so a title or a
// text holding "NumEvt=" or "-nextEvent-" is shown as typed.
namespace orv::agenda {

enum Categorie { Importante = 0, Normale = 1, Executee = 2 };

inline constexpr QRgb kRougeImportant = 0xFFFA3232;  // RGB(250, 50, 50)
inline constexpr QRgb kGrisExecute = 0xFF9696B4;     // RGB(150, 150, 180)
inline constexpr QRgb kNoirAction = 0xFF000000;

// One listed action.
struct FicheAction {
    qint32 numSoc = 0;
    qint32 numEvt = 0;
    QString titre;
    QString texte;
    QTime heure;  // the time of day it is planned at; midnight for a whole day
};

// One frame as the window shows it.
struct CadreAction {
    bool visible = false;
    QString titre;
    QString texte;
    // "10:30", shown before the title; empty for an action of the whole day.
    QString heure;
    qint32 numSoc = 0;
    qint32 numEvt = 0;
    QRgb couleur = kNoirAction;
};

// A scheduled row of the day, with its company name.
struct LigneAction {
    qint32 num = 0;
    qint32 numSoc = 0;
    QString raisonSociale;
    QString detail;
    QTime heure;
};

inline constexpr int kNbCadres = 10;
// Frame i stands at 2820 + 1080 x i twips.
inline constexpr int topCadre(int i) { return 2820 + 1080 * i; }

Categorie categorieAction(const QString& detail);
QRgb couleurCategorie(Categorie c);
// "10:30", the time an action is planned at; empty for midnight (a whole day).
QString heureAction(const QTime& heure);
// "ACME - Contact téléphonique", " (Processus)" added for a process's row.
QString titreAction(const QString& raisonSociale, const QString& detail);
// The lines of the text worth showing: without the re-planning, process and calendar
// marker lines and the lines of one character; ":" as blanks.
QString texteAction(const QString& detail);

class ListeActionsJour {
public:
    std::array<QList<FicheAction>, 3> listes;
    std::array<int, 3> positions{0, 0, 0};
    int dernierCadre = 0;
    std::array<CadreAction, kNbCadres> cadres;
    int prochainCadre = 0;    // the next free frame index after a build
    bool actionTrouvee = false;

    // Rebuilds the lists and the frames for `jour` from its rows (in query order) and the
    // recurring events of `utilisateur`.
    void construire(const QList<LigneAction>& lignes, const QList<ElementRecurrent>& recurrents,
                    const QDate& jour, const QString& utilisateur);

    // The up arrow: with six actions or more, frames 0-4 move up by one action and the
    // next action of the cycle comes in at the bottom.
    void defiler();

    int total() const { return int(listes[0].size() + listes[1].size() + listes[2].size()); }
    // "2 / 3 action(s) restante(s)"; empty when the day has no action.
    QString actionsRestantes() const;
    // Top of the caption in twips (3840 for one action ... 8160 for five or more).
    int topActionsRestantes() const;
    // Top of the undated tasks' frame after a build, from its current top.
    int topCadreListeTaches(int topActuel) const;

private:
    bool remplir(int i, bool avecBouclage);
};

}
