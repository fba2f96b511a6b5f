#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The home page FormAccueil without its window: what it shows for the screen in front (a
// section of the offline guide or the dashboard), the dashboard's counts of the user's
// actions and of the new candidates, the activity trend of the last four weeks, the tip of
// the day, and the windows the guide's links open. The window (ui/FormAccueil) lays these
// out; nothing here touches a widget.
namespace orv::accueil {

// What the page shows on load.
struct Choix {
    enum Sorte { Rien, Guide, Tableau } sorte = Rien;
    QString page;           // "Guide.html" or "GuideOrv.html" (Guide)
    QString ancre;          // "rB", "rSE" or empty (Guide)
    bool cadreVisible = false;  // Frame1 shown around the guide (the open company's section)
};
// `ecran`: the screen in front (0 companies … 5 candidates); `nbSoc`: companies in the base;
// `societeOuverte`: the company card shows a company.
Choix choisir(int ecran, qint64 nbSoc, bool societeOuverte);

// What the page decides on when the start-up's company count is 0, for the base may have
// filled since (CVs integrated in this session) or hold candidates without their company
// rows: the companies of the base (-1 when unreadable), and whether it holds candidates.
qint64 societesDeLaBase(Database& db);
bool candidatsDansLaBase(Database& db);

// Today's scheduled actions of the user (from now to now + 1 day, created before their date);
// -1 when the count cannot be read.
qint64 actionsDuJour(Database& db, const QString& utilisateur, const QDateTime& maintenant);
// Candidates integrated in the last 5 × 24 hours; -1 when unreadable.
qint64 nouvellesCandidatures(Database& db, const QDateTime& maintenant);
// The user's events of the four weeks back from now + 1 day (w1 the most recent); a count
// that cannot be read is 0.
struct Semaines {
    qint64 w[4] = {0, 0, 0, 0};
    qint64 total() const { return w[0] + w[1] + w[2] + w[3]; }
};
Semaines activiteHebdomadaire(Database& db, const QString& utilisateur, const QDateTime& maintenant);

// Label2 (the French text before translation).
QString texteCandidatures(qint64 n);  // n < 0: the count could not be read

// The trend T, from −100 to 100 (0 without any action), and its picture number 1 to 4.
int tendance(const Semaines& s);
int imageMeteo(int t);
inline const QString kTropPeu = QStringLiteral("Trop peu d'actions pour dégager une tendance");
inline bool tropPeuDActions(const Semaines& s) { return s.total() < 5; }

// The tips: slots 1 to 20 in file order, slot 0 never filled; the count is lines + 1, 0 when
// no file was ever read.
struct Astuces {
    QString textes[21];
    int nombre = 0;
};
// Reads the tips file into `a`; a missing file leaves `a` as it was. Lines past the 20th
// are not read.
void lireAstuces(const QString& fichier, Astuces& a);
// The slot shown at `seconde` (0 to 59): Int(count × s / 60), 0 becoming 8.
int indexAstuce(int nombre, int seconde);

// The link key of a guide address: the text after its first "#" when longer than 5
// characters (section anchors do nothing), else empty. Only the local guide pages of
// `dossierProgramme` act: any other page gives an empty key.
QString cleLienGuide(const QString& adresse, const QString& dossierProgramme);

// What a link key opens: the window's name in the window registry, then the settings page
// (AfficherParam) or the assistant's source option to select, 0 when none.
struct LienGuide {
    QString fenetre;
    int page = 0;
    int option = 0;
};
// The key compared whole and case-sensitive; an unknown key gives an empty window.
LienGuide lienGuide(const QString& cle);
// Every key of the table, in its order.
QStringList clesLiensGuide();

// The page's size in twips for a main window of `largeur` × `hauteur` twips: a 1.8th of it,
// at least 9000 × 5500 and at most 14600 wide, then never more than 0.7 of the main window
// (which wins over the minimums on a small main window).
struct Taille {
    double largeur = 0;
    double hauteur = 0;
};
Taille taillePage(double largeurPrincipale, double hauteurPrincipale);

// The page's picture files (in the program folder) for the screen in front: the background,
// Image1 (lower edge) and Image2 (right edge); empty when the screen sets none.
struct ImagesFond {
    QString fond, image1, image2;
};
ImagesFond imagesFond(int ecran);

}
