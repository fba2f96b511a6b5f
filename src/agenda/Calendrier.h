#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <optional>

// The calendar window FormNewCal without its window: the week, month and planning views of
// one user's events as plain records in twips (event boxes, the week's slot table, the
// month's day texts, the planning's lines and bars), the conversion of a point into a date,
// the drag of a box and its re-planning, the one-event refresh MajEvt, the workstation
// calendar's appointments of the week and the printed page. The window (ui/FormNewCal) draws
// the records and passes the mouse on; tests compare the records.
namespace orv::agenda {

// The colour letter of an event's box in the week and month views, from its translated action
// type (B, R, J, V, or empty for the default colour).
QString lettreCouleurAction(const QString& type);

// What a planning bar shows of an event's text: the text typed after the header of a
// scheduled entry ("Le … vous avez écrit :") and its next line, else the whole text; the
// line a re-planning puts first ("Planification modifiée par …") is left out, so a bar
// reads the same before and after its event was dragged.
QString texteBarrePlanning(const QString& detail);

// Rows of the week's slot table: quarter hours from 8:00; 0 to 43 are drawn, 44 and 45 are
// room for entries pushed down.
inline constexpr int kLignesSemaine = 46;
inline constexpr int kMaxBarresPlanning = 200;
// Design size of the window, in twips; the window scales every control from it.
inline constexpr int kLargeurDesignCal = 14700;
inline constexpr int kHauteurDesignCal = 9100;
// Planning: one day column and one list line.
inline constexpr int kColonnePlanning = 315;
inline constexpr int kLignePlanning = 225;
inline constexpr int kLargeurListePlanning = 2360;
// The day columns the planning's grid draws (the picture of the program folder, and the one
// drawn in its place): its caption, its day numbers and its bars stop with them.
inline constexpr int kJoursGrillePlanning = 29;

// The window's controls as the views place the boxes from them, scaled from the design
// layout to the window's size (each control: width and left by the width ratio, height and
// top by the height ratio).
struct GeometrieCalendrier {
    double echelleX = 1.0;  // window width / design width
    double echelleY = 1.0;
    int hauteurFenetre = kHauteurDesignCal;  // twips

    static GeometrieCalendrier pourTaille(int largeurTwips, int hauteurTwips);
    // Shape3(i): 0-6 the day columns Monday to Sunday, 7-13 the headers (Sunday to Monday),
    // 14-20 the out-of-hours cells (Sunday to Monday).
    QRect colonne(int i) const;
    QRect frameMois() const;
    // CJ(i), inside FrameMois.
    QRect cellule(int i) const;
    QRect framePlanning() const;
    int gaucheImage2() const;
    QRect frmDetail() const;
    // The week's row height: the column's height / 44, a half to the even number.
    int hauteurQuart() const;

private:
    QRect echelle(int l, int t, int w, int h) const;
};

// One event box (an element of CadreEvt1): the event's Num in `data` (-1 for an
// appointment of the workstation calendar), its text and colour letter ("" for none).
struct CadreCal {
    qint32 data = 0;
    QString texte;
    QString couleur;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    // Wholly under a later box at the same place (the pile at the bottom of a busy month
    // day): kept as a record without its text or colour, never shown nor reached.
    bool couvert = false;
    QRect rect() const { return {left, top, width, height}; }
};

// An entry of the week's slot table: the event that begins in that quarter hour.
struct EntreeSemaine {
    QString societe;  // company label, "Recurrent", or "[Outlook] " + subject
    QString type;
    QDateTime date;
    int duree = 0;  // minutes
    QString sujet;
    qint32 num = 0;
    qint32 numSoc = 0;
};

struct CaseSemaine {
    enum Etat { Libre, Couverte, Debut } etat = Libre;
    EntreeSemaine entree;
};
using GrilleSemaine = std::array<std::array<CaseSemaine, kLignesSemaine>, 7>;

// A line of a month day, for the printed month: the company label and the event's text,
// whose action type is read when the line is printed. The load reads the text only of the
// boxes that are seen; the page reads the others' (`lu` false) when it is made.
struct LigneJourMois {
    QString societe;
    QString detail;
    qint32 num = 0;
    bool lu = true;
    QString type() const;
};

// A line of the planning list: the company (without "PARTICULIER ") and its number.
struct LigneListePlanning {
    QString texte;
    qint32 numSoc = 0;
};

// The printed record of a planning bar.
struct BarrePlanning {
    QString societe;
    QDateTime debut;
    QDateTime fin;
    int jours = 0;
};

// What the context menu of a box offers.
struct MenuCadre {
    bool marquerRealise = false;
    bool consulterSociete = false;
    bool supprimer = false;
};

// What became of a drop.
enum class Lacher { Rien, Retour, Replanifie };

class Calendrier {
public:
    Calendrier();

    // Window state, as the window sets it at creation.
    int ModeVue = 0;  // 0 week, 1 month, 2 planning
    QDate DateConsultee;
    QDate PremierJour;
    QDate FinSemaine;
    // The period last loaded: the Monday of the week, or the 1st of the month in the month
    // view; an invalid date forces the next load.
    QDate DebutCharge;
    QString UtilisateurAffiche;
    int NbCadres = 1;
    int IndexHautPlanning = 0;
    bool MajDepuisChargement = false;
    int DecalageMois = 0;
    // TypesActions(0..5): ticked and available.
    std::array<bool, 6> typesCoches{true, true, false, false, false, false};
    std::array<bool, 6> typesActifs{true, true, true, true, true, false};
    GeometrieCalendrier geo;

    // Boxes 1 to NbCadres - 1 that are loaded, by index.
    std::map<int, CadreCal> cadres;

    // Week view.
    GrilleSemaine grille;
    QString titreVue;     // Label1(0)
    QString titrePeriode;  // LabelJour(8)
    std::array<QString, 7> nomsJours;   // LabelJour(0..6)
    std::array<QString, 7> datesJours;  // LabelJour2(0..6)
    std::array<QString, 7> reste;       // out-of-hours lines
    std::array<bool, 7> loupe{};

    // Month view.
    std::array<bool, 42> celluleVisible{};
    std::array<QString, 42> numJour;
    std::array<QList<LigneJourMois>, 31> lignesMois;

    // Planning view.
    QList<LigneListePlanning> listePlanning;
    int hautListePlanning = 0;  // the list's top line (TopIndex)
    QString numJours;
    int gaucheImageJour = 0;  // inside the frame
    QList<BarrePlanning> barres;

    // Set by the window: lets pending window events run (loads, slide back), and pauses
    // between two rounds of the slide back. Tests leave them empty.
    std::function<void()> laisserRespirer;
    std::function<void()> pauseGlissement;
    // The home page closed by every week or month load.
    std::function<void()> fermerAccueil;

    // Public operations of the window.
    void ChargerCalendrier();
    void ChargerPlanning();
    void MajEvt(qint32 numEvt);

    // Handlers: the view tiles (with `parLibelle`, a click on a tile's label, which also takes
    // the selected user), navigation, the user list, the check boxes, the date box.
    void changerVue(int mode, bool parLibelle, const QString& utilisateurSelectionne);
    void Precedent();
    void Suivant();
    void DateConsult(const QString& texte);
    void choisirUtilisateur(const QString& nom);
    void cocherType(int index, bool coche);
    void Synchroniser();
    // The list's new top line: the bars follow it.
    void defilerPlanning(int hautListe);
    // The days the planning shows from PremierJour: the grid's columns that begin left of
    // the day area's limit.
    int joursPlanning() const;

    // The date text under a point of the window (twips).
    QString DateDuPoint(int x, int y) const;

    // Mouse handling of the boxes.
    static bool estVerrouille(const QString& texte);
    bool estDeplacable(int index) const;
    // The box follows the pointer (x, y from the box's inner control, the press at clicX,
    // clicY); returns the time shown above it in the week view.
    QString suivreSouris(int index, double x, double y, double clicX, double clicY);
    // The release of a held box that started at gaucheDepart, hautDepart.
    Lacher lacher(int index, int gaucheDepart, int hautDepart);
    MenuCadre menuPour(int index) const;
    // The starting text of a new event clicked on the grid at (x, y): "Le 15/12/2026 à
    // 10H30, ".
    QString texteNouvelEvenement(int x, int y) const;
    // Double click: opens the event (card or assignment window); an appointment of the
    // workstation calendar opens nothing.
    void ouvrirCadre(int index, const QString& ligneSelectionnee = QString());
    // Double click on a planning line: its company card, or the candidate card of a
    // candidate's company.
    void ouvrirLignePlanning(int ligne);
    // Context menu commands.
    void editerEvenement(qint32 num);
    void consulterSociete(qint32 num);
    void marquerRealise(qint32 num);
    void supprimerEvenement(qint32 num);

    // Writes the printed page of the shown view and hands it to the page printer; returns
    // the page file ("" when none could be written).
    QString Imprimer();
    // The page's text (no file).
    QString pageImpression();

private:
    void chargerSemaine();
    void chargerMois();
    void ChargerElementsOutlook();
    void placerRecurrentsSemaine();
    void dessinerSemaine();
    // An event as the week's load lays it: its company label, type, length and subject; and
    // its box in a column and quarter-hour row.
    EntreeSemaine entreeSemaine(qint32 num, qint32 numSoc, const QDateTime& date, const QString& detail);
    CadreCal cadreSemaine(const EntreeSemaine& e, int colonne, int ligne) const;
    void poserMarques(int c, int q, int duree);
    void glisserRetour(CadreCal& c, int gauche, int haut);
    void passeChevauchement(int index);
    QString libelleSociete(qint32 numSoc);
    // The labels of these companies read together, for a load that shows many of them.
    void prechargerSocietes(const QList<qint32>& nums);
    // The label of a company whose name was read with other rows, kept for this load.
    void retenirSociete(qint32 numSoc, const QString& raisonSociale);
    void viderCadres();
    void respirer() const;
    // The texts of the month's lines the load left unread, for the printed page.
    void completerLignesMois();

    std::map<qint32, QString> societes_;  // company labels read during one load
};

// The users whose calendar may be shown, in list order: the main window's list, or the
// Utilisateurs rows whose service the current user may see; users who hide their calendar
// are left out, except the current user.
QStringList utilisateursCalendrier();
// The icon of a user in the list: 3 for "Systeme" and "Reprise", 2 for a female first name,
// else 1.
int iconeUtilisateur(const QString& nom);
// Whether a name is one of the "~"-joined names of the hidden calendars (whole names).
bool calendrierMasque(const QString& nom, const QString& agendaInvisible);

}
