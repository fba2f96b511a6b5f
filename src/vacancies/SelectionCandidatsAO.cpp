/*
 * Fills a tree with the selection groups of the settings and the candidates linked to the vacancy
 * on the card, then turns mouse gestures and menu commands into database writes and calls to other
 * windows. A drop and the category menu both end in ecrireDeplacement, which rewrites the link
 * before anything on screen changes. The menu commands take no candidate or group: they read
 * numCVEnCours_ and groupeEnCours_, so NodeClick has to run before them. The vacancy itself is
 * read through carte() when a command needs it. Hooks tie this logic to the windows, and a command
 * whose hook is empty skips that step.
 */
#include "vacancies/SelectionCandidatsAO.h"

#include "shared/Seams.h"

#include "candidates/list/ListeCV.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/FilterLiteral.h"
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/FormCVFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shell/ShellServices.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/DepotAO.h"
#include "vacancies/ListeAO.h"
#include "vacancies/PropositionAO.h"

#include <QSet>

namespace orv {

using namespace selection_ao;

namespace {

// Line breaks are dropped, not turned into blanks: "A\r\nB" becomes "AB". Group names from the
// settings and categories from the links both pass through here, which is what makes them
// comparable.
QString sansSautsSelection(QString t)
{
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t.trimmed();
}

// The calls through the hooks, falling back on what other parts install.
void afficherItemSelection(qint64 n)
{
    // The hook of this class wins over the one installed for the vacancy clicks; exactly one of
    // them runs, or none when both are empty.
    if (crochetsSelectionAO().AfficherItem)
        crochetsSelectionAO().AfficherItem(n);
    else if (crochetsClicsAO().AfficherItem)
        crochetsClicsAO().AfficherItem(n);
}

void afficherCandidatsSelection(const QString& filtre)
{
    if (crochetsSelectionAO().AfficherCandidats)
        crochetsSelectionAO().AfficherCandidats(filtre);
    else if (shellServices().rafraichirCandidats)
        shellServices().rafraichirCandidats(filtre);
}

void formCVDevantSelection()
{
    if (crochetsSelectionAO().FormCVDevant)
        crochetsSelectionAO().FormCVDevant();
}

void chargerAffectationsSelection(Database& db)
{
    // Unlike the other helpers here, this one has a built-in fallback, which is why it needs an
    // open base.
    if (crochetsSelectionAO().ChargerAffectations)
        crochetsSelectionAO().ChargerAffectations();
    else
        ListeAO::ChargerAffectations(db);
}

void preparerMailSelection(qint64 numCV, const QString& groupe)
{
    if (crochetsSelectionAO().PreparerMailCategorie)
        crochetsSelectionAO().PreparerMailCategorie(numCV, groupe);
    else if (crochetsDepotAO().PreparerMailCategorie)
        crochetsDepotAO().PreparerMailCategorie(numCV, groupe);
}

QString destinataireCarte(const FicheAO& c)
{
    return c[QStringLiteral("NomContact")] + QLatin1Char('<') + c[QStringLiteral("Email")] + QLatin1Char('>');
}

}  // namespace

// The hooks live in a function-local static, built at the first call, so they are usable even from
// code that runs during static initialisation, such as the registration at the end.
CrochetsSelectionAO& crochetsSelectionAO()
{
    static CrochetsSelectionAO c;
    return c;
}

QList<GroupeFicheAO> groupesFicheAO(const QString& listeGroupes)
{
    QList<GroupeFicheAO> out;
    if (listeGroupes.isEmpty())
        return out;
    for (const QString& item : listeGroupes.split(QLatin1Char('|'))) {
        // Short items (";" alone, ";" and the final line break) are the settings' empty slots.
        if (item.size() <= 3)
            continue;
        // The cut is at the first ";", so a template name may itself hold that character.
        // "Retenus;Modele A" gives the name "Retenus" and the template "Modele A"; an item without
        // ";" is all name and has no template.
        const qsizetype pv = item.indexOf(QLatin1Char(';'));
        GroupeFicheAO g;
        g.nom = sansSautsSelection(pv < 0 ? item : item.left(pv));
        g.modele = pv < 0 ? QString() : sansSautsSelection(item.mid(pv + 1));
        if (!g.nom.isEmpty())
            out << g;
    }
    return out;
}

// Finds the group for a stored category, which may be a name cut at 35 characters. For a category
// of just that length the groups are tried in settings order, and the first that equals it or is
// longer and contains it wins. Any other length needs an exact, case-sensitive match: a
// 20-character category does not stand for a longer name.
QString groupeDuLienFicheAO(const QString& categorie, const QStringList& groupes)
{
    const QString nom = sansSautsSelection(categorie);
    if (nom.size() == LargeurCategorie) {
        for (const QString& g : groupes)
            if (g == nom || (g.size() > LargeurCategorie && g.contains(nom)))
                return g;
    }
    return groupes.contains(nom) ? nom : QString();
}

qint64 numeroCleSelection(const QString& cle)
{
    // Candidate keys are "s" and the CV number; group keys are group names.
    if (cle.size() < 2 || cle[0] != QLatin1Char('s'))
        return 0;
    // The whole rest of the key must be digits, otherwise a group whose name starts with "s" would
    // pass for a candidate: "s125" goes through, while "suivi" stops at "u" and gives 0.
    for (qsizetype i = 1; i < cle.size(); ++i)
        if (!cle[i].isDigit())
            return 0;
    return numeroNoeudAO(cle);
}

bool SelectionCandidatsAO::composeLa() { return composeDisponible(); }

// The tree is held by reference and must outlive this object. The shared base is the default
// source, until setBase replaces it.
SelectionCandidatsAO::SelectionCandidatsAO(TreeNodes& arbre) : arbre_(arbre), base_([] { return OuvrirBase(); }) {}

QString SelectionCandidatsAO::numAO() const { return carte()[QStringLiteral("Num")].trimmed(); }

void SelectionCandidatsAO::placer(char regle)
{
    if (placerCarte_)
        placerCarte_(regle);
}

void SelectionCandidatsAO::InitListeCandidats(const QString& num)
{
    // Hidden during the rebuild and shown again on the last line; an early return added between
    // the two would leave the tree invisible.
    arbre_.setVisible(false);
    categories_.clear();
    arbre_.clear();
    menuCat_.clear();
    coches_.clear();

    // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
    for (const GroupeFicheAO& g : groupesFicheAO(state().setting(keys::ListeGroupes))) {
        categories_ << g.nom;
        // Two groups of one name give one node but two entries of the category menu.
        if (arbre_.add(QString(), g.nom, g.nom)) {
            arbre_.setExpanded(g.nom, true);
            arbre_.setForeColor(g.nom, CouleurGroupe);
        }
        // menuCat_ and coches_ grow together, so an index means the same entry in both.
        // CategorieRattachement relies on this position to find the group.
        menuCat_ << g.nom;
        coches_ << false;
    }

    // An empty or non-numeric number leaves ok false: base_ is not called, and the groups stand
    // without candidates.
    bool ok = false;
    const qint64 n = num.trimmed().toLongLong(&ok);
    Database db = ok ? base_() : Database();
    if (db && !categories_.isEmpty()) {
        // Within one candidate the links come newest first, which lets the loop keep the first
        // usable row. Candidates sharing a surname can have their rows interleaved, hence a set of
        // numbers seen rather than a comparison with the previous row.
        Recordset rs = db.openRecordset(
            QStringLiteral("select CVAO.NumCV, CVAO.Categorie, CV.Nom, CV.Prenom, CV.Fonction from CVAO, CV "
                           "where CV.Num = CVAO.NumCV and CVAO.NumAO = ? order by CV.Nom, CVAO.DateLien desc"),
            {n}, ReadOnly);
        QSet<qint64> affiches;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            const qint64 numCV = rs.toLong(QStringLiteral("NumCV"));
            // A candidate shows once, under the group of its newest link.
            if (rs.isNull(QStringLiteral("Categorie")) || affiches.contains(numCV))
                continue;
            const QString groupe = groupeDuLienFicheAO(rs.text(QStringLiteral("Categorie")), categories_);
            // A group renamed or removed in the settings: the link stays in the base, unseen.
            if (groupe.isEmpty() || !arbre_.contains(groupe))
                continue;
            // This key format is shared: numeroCleSelection decodes it and DetacherCandidat builds
            // it again to remove the node.
            const QString cle = QLatin1Char('s') + QString::number(numCV);
            if (arbre_.add(groupe, cle,
                           rs.text(QStringLiteral("Nom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Prenom"))
                               + QStringLiteral(" - ") + rs.text(QStringLiteral("Fonction"))))
                arbre_.setForeColor(cle, CouleurCandidat);
            // Marked as shown only once a group was found, so a newest link with an unknown
            // category does not stop an older link from placing the candidate.
            affiches.insert(numCV);
        }
        rs.Close();
    }
    arbre_.setVisible(true);
}

// NodeClick is not told which button was used, so the press records it here; a later left press
// clears it.
void SelectionCandidatsAO::MouseDown(int bouton) { clicDroit_ = bouton == 2; }

// Runs the drag as a small state machine in which a non-empty texteGlisse_ means a drag is under
// way. With the left button down, the first call over a node picks it up, the next ones track the
// target, and a call with button 0 drops it. For example (1, "s125"), (1, "Retenus"), (0,
// "Retenus") moves candidate 125 to that group. A first call over empty space starts nothing, so a
// later one over a node still can.
void SelectionCandidatsAO::MouseMove(int bouton, const QString& cle)
{
    const bool enCours = !texteGlisse_.isEmpty();
    if (bouton == 1 && !enCours) {
        noeudSurvole_ = cle;
        if (!cle.isEmpty()) {
            texteGlisse_ = arbre_.text(cle);
            cleGlissee_ = cle;
            pointeur_ = PointeurSelection::Glisser;
        }
    } else if (bouton == 1) {
        noeudSurvole_ = cle;
        texteCible_ = cle.isEmpty() ? QString() : arbre_.text(cle);
        // Candidate captions are built as "Nom Prenom - Fonction", so " -" tells a candidate from
        // a group. Another candidate under the pointer forbids the drop; the dragged node itself
        // and empty space keep the drag pointer, though a release there moves nothing.
        pointeur_ = texteCible_ != texteGlisse_ && texteCible_.contains(QStringLiteral(" -")) ? PointeurSelection::Interdit
                                                                                              : PointeurSelection::Glisser;
    } else if (bouton == 0 && enCours) {
        noeudSurvole_ = cle;
        texteCible_ = cle.isEmpty() ? QString() : arbre_.text(cle);
        // Only a group node other than the dragged one takes the drop.
        if (!cle.isEmpty() && texteCible_ != texteGlisse_ && !texteCible_.contains(QStringLiteral(" -")))
            Deposer();
        // Deposer can return early without ending the drag, so the gesture is closed here whatever
        // happened.
        texteGlisse_.clear();
        pointeur_ = PointeurSelection::Normal;
    } else if (bouton == 0) {
        pointeur_ = PointeurSelection::Normal;
    }
}

// Writes the link, then adds the note to the candidate's history. The result speaks for the link
// alone: once it is written the method returns true, whatever becomes of the note, and callers
// then update the screen.
bool SelectionCandidatsAO::ecrireDeplacement(Database& db, qint64 numCV, const QString& groupe, const QString& ligne,
                                             bool parReference)
{
    const qint64 ao = numAO().toLongLong();
    // The old link goes only with the new one written: a failed insert keeps it.
    if (!DepotAO::ecrireLien(db, numCV, ao, groupe)) {
        const DbError e = db.lastError();
        JournaliserDebug(QStringLiteral("FormAO.ListeCandidats"), QStringLiteral("CVAO"), e.description);
        AfficherMessage(MessageEchec + e.description, 0);
        return false;
    }
    const qint64 numSoc = db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {numCV}).toLongLong();
    if (!parReference) {
        // The drop: the link event of the vacancy, found by its marker.
        DepotAO::noterEvenement(db, numSoc, ao, ligne, true);
        return true;
    }
    // The category menu: every event of the candidate that names the vacancy's reference as
    // the candidate screen writes it after the title.
    const QString marque = QLatin1Char('(') + carte()[QStringLiteral("ReferenceAO")] + QLatin1Char(')');
    // The matching events are collected first and rewritten after the recordset is closed. The
    // test on the marker is done in code, brackets included: reference "R12" looks for "(R12)",
    // which an event naming "(R123)" does not contain.
    Recordset rs = db.openRecordset(QStringLiteral("select Num, Detail from Evenements where NumSoc = ? order by Num"),
                                    {numSoc}, ReadOnly);
    QList<std::pair<qint64, QString>> aEcrire;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QString detail = rs.text(QStringLiteral("Detail"));
        if (detail.contains(marque))
            aEcrire.append({rs.toLong(QStringLiteral("Num")), detail + ligne});
    }
    rs.Close();
    for (const auto& [num, detail] : aEcrire)
        db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {detail, num});
    return true;
}

// Takes its input from the fields MouseMove has just set: the dragged key and caption, the target
// caption and the hovered node. The link is written first, so a failure leaves the tree as it was.
void SelectionCandidatsAO::Deposer()
{
    const qint64 n = numeroCleSelection(cleGlissee_);
    // A group dragged: nothing.
    if (n <= 0 || numAO().isEmpty())
        return;
    Database db = base_();
    if (!db)
        return;
    const QString groupe = texteCible_;
    // A copy taken before the write and the hooks, so the placement window receives the company
    // and vacancy as they stood at the drop.
    const FicheAO c = carte();
    numCVEnCours_ = n;
    if (!ecrireDeplacement(db, n, groupe,
                           QStringLiteral(" Ajouté aux ") + groupe + QStringLiteral(" par ") + state().Utilisateur, false))
        return;

    // The node moves to the end of its new group; the tree is not read again.
    arbre_.remove(cleGlissee_);
    // The key has to be out of the tree before it is added again, since add refuses one already
    // present. noeudSurvole_ is the group node the pointer was released on.
    if (arbre_.add(noeudSurvole_, cleGlissee_, texteGlisse_))
        arbre_.setForeColor(cleGlissee_, CouleurCandidat);

    // The candidate screen's assignment lists, as its own vacancy tree marks them.
    DepotAO marques(arbre_);
    marques.marquer(n, groupe);

    // The drag ends before the placement and mail windows are called, so a mouse event arriving
    // while they are open finds no drag to finish.
    texteGlisse_.clear();
    pointeur_ = PointeurSelection::Normal;

    // The test ignores case and accepts the word anywhere in the name, as in "Candidats Placés".
    // Only the drop does this; the category menu leaves placement to its own command.
    if (groupe.toLower().contains(QStringLiteral("placés")) && crochetsSelectionAO().PlacementAO)
        crochetsSelectionAO().PlacementAO(n, c[QStringLiteral("NumSoc")].trimmed(), c[QStringLiteral("Num")].trimmed());
    preparerMailSelection(n, groupe);
    declencher(db, groupe);
}

// Works on numCVEnCours_ rather than on a parameter, so a caller must have set it: Deposer does so
// itself, and CategorieRattachement refuses to run without it.
void SelectionCandidatsAO::declencher(Database& db, const QString& groupe)
{
    state().setField(fields::FormCV::CatAOec, groupe);
    DepotAO::declencherAffectations(db, numAO().toLongLong(), groupe, {numCVEnCours_});
}

// The node is the one last recorded by MouseMove with the left button down or at the end of a
// drag; hovering without a button does not change it. A group node gives 0 and opens nothing.
void SelectionCandidatsAO::DblClick()
{
    const qint64 n = numeroCleSelection(noeudSurvole_);
    if (n <= 0)
        return;
    numCVEnCours_ = n;
    afficherItemSelection(n);
    formCVDevantSelection();
}

MenuSelection SelectionCandidatsAO::NodeClick(const QString& cle)
{
    if (!clicDroit_ || cle.isEmpty() || !arbre_.contains(cle))
        return MenuSelection::Aucun;
    const qint64 n = numeroCleSelection(cle);
    // A node with children or without a CV number is a group, so an empty group still gets its
    // menu.
    if (arbre_.childCount(cle) > 0 || n <= 0) {
        groupeEnCours_ = arbre_.text(cle);
        return MenuSelection::Groupe;
    }
    numCVEnCours_ = n;
    const QString groupe = arbre_.text(arbre_.parentKey(cle));
    // The marks are rebuilt for the candidate's current group. They compare captions, so a group
    // name listed twice is checked on both entries.
    coches_.clear();
    for (const QString& legende : menuCat_)
        coches_ << (legende == groupe);
    return MenuSelection::Candidat;
}

void SelectionCandidatsAO::ConsulterCV()
{
    placer('A');
    // The card is loaded only when it shows someone else: with 125 already in the field, it is
    // just brought to the front.
    if (state().fieldText(depot_ao::ChampNumCV).trimmed() != QString::number(numCVEnCours_))
        afficherItemSelection(numCVEnCours_);
    formCVDevantSelection();
}

void SelectionCandidatsAO::ConsulterSuivi()
{
    placer('A');
    Database db = base_();
    if (!db)
        return;
    Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, NumContact from CV where Num = ?"), {numCVEnCours_},
                                    ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return;
    const qint64 contact = rs.toLong(QStringLiteral("NumContact"));
    const qint64 soc = rs.toLong(QStringLiteral("NumSoc"));
    rs.Close();
    // The hook takes the contact before the company, the reverse of the select. Both are plain
    // integers, so swapping them would compile without a warning.
    if (crochetsSelectionAO().FormContact)
        crochetsSelectionAO().FormContact(contact, soc);
}

void SelectionCandidatsAO::CategorieRattachement(int index)
{
    if (index < 0 || index >= menuCat_.size() || numCVEnCours_ <= 0 || numAO().isEmpty())
        return;
    Database db = base_();
    if (!db)
        return;
    // A copy is needed here: InitListeCandidats clears menuCat_ before the mail and the trigger
    // use the name, and a reference would dangle.
    const QString groupe = menuCat_[index];
    // Starts with a line break because it is appended to the existing text of each matching event.
    const QString ligne = QStringLiteral("\r\n") + shortDateText(Clock::today()) + QStringLiteral(" Ajouté aux ") + groupe
                          + QStringLiteral(" par ") + state().Utilisateur;
    if (!ecrireDeplacement(db, numCVEnCours_, groupe, ligne, true))
        return;
    InitListeCandidats(numAO());
    preparerMailSelection(numCVEnCours_, groupe);
    declencher(db, groupe);
}

void SelectionCandidatsAO::PlacerCandidat()
{
    const FicheAO c = carte();
    if (crochetsSelectionAO().PlacementAO)
        crochetsSelectionAO().PlacementAO(numCVEnCours_, c[QStringLiteral("NumSoc")].trimmed(),
                                          c[QStringLiteral("Num")].trimmed());
}

void SelectionCandidatsAO::DetacherCandidat()
{
    if (AfficherMessage(MessageDetacher, 4) != ReponseOui)
        return;
    Database db = base_();
    if (!db || numAO().isEmpty())
        return;
    // Removes every link between this candidate and the vacancy, older ones included, but leaves
    // the events alone, unlike DetacherGroupe. The node goes only after the delete has succeeded.
    if (!db.execute(QStringLiteral("delete from CVAO where NumCV = ? and NumAO = ?"), {numCVEnCours_, numAO().toLongLong()})) {
        AfficherMessage(MessageEchecDetacher + db.lastError().description, 0);
        return;
    }
    arbre_.remove(QLatin1Char('s') + QString::number(numCVEnCours_));
    chargerAffectationsSelection(db);
}

void SelectionCandidatsAO::EnvoiEmail()
{
    JournaliserDebug(QStringLiteral("FormAO.MenuAOEnvoiEmail_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    const FicheAO c = carte();
    ComposeFields champs;
    Database db = base_();
    if (db) {
        Recordset rs = db.openRecordset(
            QStringLiteral("select Contacts.Num, Contacts.NumSoc, Contacts.Nom, Contacts.Email from Contacts, CV "
                           "where Contacts.Num = CV.NumContact and CV.Num = ?"),
            {numCVEnCours_}, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            champs.NumSoc = rs.text(QStringLiteral("NumSoc"));
            champs.NumContact = rs.text(QStringLiteral("Num"));
            champs.Destinataire =
                rs.text(QStringLiteral("Nom")) + QLatin1Char('<') + rs.text(QStringLiteral("Email")) + QLatin1Char('>');
        }
        rs.Close();
    }
    // This is the contact of the vacancy, whereas champs holds the candidate's own contact. The
    // field is set even when no compose window is available.
    state().setField(proposition_ao::ChampNumContact, c[QStringLiteral("NumContact")]);
    // Without a contact row the window comes to the front with its fields as they were.
    if (composeDisponible())
        composeWindow().ouvrir(champs);
}

void SelectionCandidatsAO::EnvoiCV()
{
    const FicheAO c = carte();
    state().setField(proposition_ao::ChampNumContact, c[QStringLiteral("NumContact")]);
    afficherItemSelection(numCVEnCours_);
    JournaliserDebug(QStringLiteral("FormAO.MenuAOEnvoiCV_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    if (!composeDisponible())
        return;
    ComposeFields champs;
    champs.NumSoc = QStringLiteral("-1");
    champs.NumContact = QStringLiteral("-1");
    champs.Destinataire = QString();
    composeWindow().ouvrir(champs);
    if (composeWindow().AfficherModele)
        composeWindow().AfficherModele(ModeleProposition);
    // The recipient goes in by a second call, after the template has been applied, with the other
    // fields left at their defaults.
    ComposeFields destinataire;
    destinataire.Destinataire = destinataireCarte(c);
    composeWindow().ouvrir(destinataire);
}

void SelectionCandidatsAO::Parametrer()
{
    if (crochetsSelectionAO().AfficherParam)
        crochetsSelectionAO().AfficherParam(PageGroupes);
}

// Positions in the tree start at 1. Membership is judged by the parent's caption against
// groupeEnCours_, which NodeClick sets when the group menu opens.
QList<qint64> SelectionCandidatsAO::candidatsDuGroupe() const
{
    QList<qint64> out;
    for (int i = 1; i <= arbre_.count(); ++i) {
        const QString cle = arbre_.keyAt(i);
        const qint64 n = numeroCleSelection(cle);
        if (n > 0 && arbre_.text(arbre_.parentKey(cle)) == groupeEnCours_)
            out << n;
    }
    return out;
}

namespace {

// Gives the inside of an SQL "in (...)" list: 125 and 98 become "125,98". Callers leave early on
// an empty list, because "in ()" is not valid SQL.
QString joindreSelection(const QList<qint64>& nums)
{
    QStringList t;
    for (qint64 n : nums)
        t << QString::number(n);
    return t.join(QLatin1Char(','));
}

}  // namespace

void SelectionCandidatsAO::AfficherGroupe()
{
    const QList<qint64> nums = candidatsDuGroupe();
    if (nums.isEmpty())
        return;
    placer('B');
    state().setField(fields::FormCV::MotsEnGras, NormaliserTermes(carte()[QStringLiteral("Fonction")], false));
    afficherCandidatsSelection(QStringLiteral(" and Num in (") + joindreSelection(nums) + QLatin1Char(')'));
}

void SelectionCandidatsAO::GroupeEmail()
{
    const QList<qint64> nums = candidatsDuGroupe();
    if (nums.isEmpty())
        return;
    placer('B');
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
    // The campaign hook takes no argument, so the screen number and filter are set before it is
    // called. The filter selects by NumSoc, so two candidates with the same NumSoc bring in a
    // single company.
    state().setField(fields::Principale::Filtre,
                     QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (") + joindreSelection(nums)
                         + QStringLiteral("))"));
    if (crochetsSelectionAO().CampagneEmail)
        crochetsSelectionAO().CampagneEmail();
}

void SelectionCandidatsAO::DetacherGroupe()
{
    if (AfficherMessage(MessageDetacherGroupe, 4) != ReponseOui)
        return;
    const FicheAO c = carte();
    const QString num = numAO();
    Database db = base_();
    if (!db || num.isEmpty())
        return;
    const qint64 ao = num.toLongLong();
    // The closing line break is part of the marker: without it vacancy 12 would also match the
    // events of vacancy 123.
    const QString marqueur = QStringLiteral("Référence interne : ") + num + QStringLiteral("\r\n");
    // Link events from the day before the vacancy's creation on; older ones are kept, and so
    // is every event when the card has no creation date.
    const QDateTime creation = lireDateFiche(c[QStringLiteral("DateCreation")]);
    // The numbers are gathered before any delete, because the query finds the companies through
    // the very CVAO rows that are removed below.
    QList<qint64> evenements;
    if (creation.isValid()) {
        const QDateTime depuis(creation.date().addDays(-1), QTime(0, 0));
        Recordset rs = db.openRecordset(
            QStringLiteral("select Num, Detail, DateCreationEvt from Evenements where NumSoc in "
                           "(select CV.NumSoc from CV, CVAO where CV.Num = CVAO.NumCV and CVAO.NumAO = ? "
                           "and CVAO.Categorie = ?) order by Num"),
            {ao, groupeEnCours_}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            if (!rs.text(QStringLiteral("Detail")).contains(marqueur))
                continue;
            const QDateTime d = rs.toDateTime(QStringLiteral("DateCreationEvt"));
            // Only the days count, not the hours. For a vacancy created on the 10th, an event of
            // the 9th gives 10 >= 10 and is taken; one of the 8th gives 9 and stays.
            if (d.isValid() && d.addDays(1).date() >= creation.date())
                evenements << rs.toLong(QStringLiteral("Num"));
        }
        rs.Close();
        (void)depuis;
    }
    // ok carries the first failure forward: once it is false no further delete is sent, and the
    // rollback undoes those already made, so events and links go together or not at all.
    bool ok = db.beginTransaction();
    for (qint64 e : evenements)
        ok = ok && db.execute(QStringLiteral("delete from Evenements where Num = ?"), {e});
    ok = ok && db.execute(QStringLiteral("delete from CVAO where NumAO = ? and Categorie = ?"), {ao, groupeEnCours_});
    if (ok) {
        ok = db.commit();
    } else {
        // The error is copied before the rollback, so the message gives the reason of the failed
        // statement rather than whatever the rollback leaves.
        const DbError e = db.lastError();
        db.rollback();
        AfficherMessage(MessageEchecDetacher + e.description, 0);
    }
    // Read again after success and failure alike, so the tree shows what the base really holds.
    InitListeCandidats(num);
    chargerAffectationsSelection(db);
    if (crochetsSelectionAO().InitListeAO)
        crochetsSelectionAO().InitListeAO();
    else if (crochetsFicheAO().InitListeAO)
        crochetsFicheAO().InitListeAO();
}

void SelectionCandidatsAO::Repondre()
{
    JournaliserDebug(QStringLiteral("FormAO.Repondre_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    if (!composeDisponible())
        return;
    const FicheAO c = carte();
    ComposeFields champs;
    champs.NumSoc = c[QStringLiteral("NumSoc")];
    champs.NumContact = c[QStringLiteral("NumContact")];
    champs.Destinataire = destinataireCarte(c);
    composeWindow().ouvrir(champs);
    if (composeWindow().AfficherModele)
        composeWindow().AfficherModele(ModeleProposition);
}

QString selection_ao::messageLoupeSansCandidat(const QString& reference)
{
    return QStringLiteral("Aucun candidat n'a d'historique mentionnant la référence ") + reference
           + QStringLiteral(" : la liste des candidats reste inchangée.");
}

void SelectionCandidatsAO::LoupeCV()
{
    const FicheAO c = carte();
    const QString reference = c[QStringLiteral("ReferenceAO")];
    // Without a reference every event would match: the list would be the whole base.
    if (reference.trimmed().isEmpty()) {
        AfficherMessage(MessageLoupeSansReference, 0);
        return;
    }
    // The text starts with " where" because it is appended as it stands to the count query below,
    // then handed to the candidate list. The reference is escaped so that its own wildcard
    // characters are matched literally between the two "*".
    const QString filtre = QStringLiteral(" where NumSoc in (select NumSoc from Evenements where Detail like ")
                           + filterLiteral(QLatin1Char('*') + escapeLikeText(reference) + QLatin1Char('*'))
                           + QStringLiteral(") ");
    // The list in place is kept when no candidate's history names the vacancy: the user is
    // told so rather than shown an empty list.
    Database db = base_();
    if (db) {
        const QVariant n = db.scalar(QStringLiteral("select count(*) from CV") + filtre);
        // Only a real count of zero stops here. A failed query gives an invalid value and, like a
        // missing base, lets the list be shown.
        if (n.isValid() && n.toLongLong() == 0) {
            AfficherMessage(messageLoupeSansCandidat(reference), 0);
            return;
        }
    }
    formCVDevantSelection();
    state().setField(fields::FormCV::MotsEnGras, NormaliserTermes(c[QStringLiteral("Fonction")], false));
    afficherCandidatsSelection(filtre);
}

void SelectionCandidatsAO::RechercheCV()
{
    const QString num = numAO();
    if (num.isEmpty())
        return;
    // The matching puts the search's criteria back to their start before it fills them.
    if (crochetsSelectionAO().Matching)
        crochetsSelectionAO().Matching(static_cast<qint32>(num.toLongLong()));
}

// Hooks are listed by hand: one added to the struct needs its own line here to be reported under
// its name.
void CrochetsSelectionAO::seams(SeamList& l) const
{
    l.add("AfficherItem", AfficherItem);
    l.add("FormCVDevant", FormCVDevant);
    l.add("AfficherCandidats", AfficherCandidats);
    l.add("FormContact", FormContact);
    l.add("CampagneEmail", CampagneEmail);
    l.add("AfficherParam", AfficherParam);
    l.add("Matching", Matching);
    l.add("PlacementAO", PlacementAO);
    l.add("PreparerMailCategorie", PreparerMailCategorie);
    l.add("ChargerAffectations", ChargerAffectations);
    l.add("InitListeAO", InitListeAO);
}

namespace {
// The constant exists for its initialiser, which registers the list at program start. The lambda
// reads the hooks when it is called, so those installed later are seen.
const bool seamsCrochetsSelectionAO = registerSeams("crochetsSelectionAO", [](SeamList& l) { crochetsSelectionAO().seams(l); });
}

}
