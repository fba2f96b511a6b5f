/*
 * Links candidates to a vacancy, moves them between its selection groups and detaches them, then
 * brings the windows into line. The commands work on the program state: the current vacancy, the
 * card's candidate and its company are read from fields, while the mission menu supplies its own
 * vacancy number. DepotAO writes the links and events, and the window refreshes go through hooks
 * that may be empty. The commands finish by reloading the assignment lists and then rebuilding the
 * candidate list; linking from the menu does it through rafraichir, which also refills the
 * vacancy's node.
 */
#include "vacancies/MissionsCV.h"

#include "candidates/list/ListeCV.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"

namespace orv {

namespace {

const QString& kChampNumSoc = ::orv::fields::FormCV::NumSoc;
const QString& kChampNumContact = ::orv::fields::FormCV::NumContact;

qint64 champNombre(const QString& champ)
{
    // An empty or non-numeric field gives 0.
    return state().fieldText(champ).trimmed().toLongLong();
}

void finCommande()
{
    // The cache is emptied before the list is rebuilt, so that the rebuild does not start from
    // what it held.
    if (crochetsDepotAO().ViderCacheCV)
        crochetsDepotAO().ViderCacheCV();
    if (crochetsDepotAO().InitListeCV)
        crochetsDepotAO().InitListeCV();
}

}  // namespace

QList<EntreeCategorie> MissionsCV::ChargerMenuCategories()
{
    QList<EntreeCategorie> out;
    // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
    const QStringList items = state().setting(keys::ListeGroupes).split(QLatin1Char('|'));
    // The entry keeps its position in the setting, empty slots counted: "A;x||B" gives A at 0 and
    // B at 2.
    for (int i = 0; i < items.size(); ++i) {
        const QString nom = items[i].section(QLatin1Char(';'), 0, 0);
        if (!nom.isEmpty())
            out << EntreeCategorie{i, nom};
    }
    return out;
}

void MissionsCV::MenuMission_Click(int k, const QString& cvSelectionnes)
{
    const QList<EntreeMission>& menu = liste_.etat().MenuMission;
    // The index comes from a menu whose entries change with the tree, so one outside the present
    // list is ignored.
    if (k < 0 || k >= menu.size())
        return;
    const qint64 n = menu[k].numAO;
    const QString libelle = menu[k].libelle;
    Database db = liste_.base();
    if (!db)
        return;
    const QString reference =
        db.scalar(QStringLiteral("select ReferenceAO from AO where Num = ?"), {n}).toString();
    // The caption from its 12th character: past the creation date and its blank.
    const QString ligne = QStringLiteral("Associé à la mission ") + libelle.mid(11);
    const auto dejaLie = [&](qint64 c) {
        return db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = ? and NumAO = ?"), {c, n}).toLongLong() > 0;
    };

    QList<qint64> lies;
    // Without a selection the candidate of the card is linked; otherwise the text is a list of
    // candidate numbers separated by blanks.
    if (cvSelectionnes.trimmed().isEmpty()) {
        const qint64 c = champNombre(depot_ao::ChampNumCV);
        // Answer 7 ends the whole command here, before anything is written or refreshed. In the
        // loop below the same answer skips only the candidate asked about.
        if (dejaLie(c)
            && AfficherMessage(QStringLiteral("Ce candidat est déjà lié à l'offre ") + reference
                                   + QStringLiteral("\r\nVoulez recommencer la procédure de recrutement pour ce candiat ?"),
                               4)
                   == 7)
            return;
        // The event is recorded only when the link was written, and the number joins the list
        // handed to declencherAffectations.
        if (DepotAO::ecrireLien(db, c, n, QStringLiteral("Pressentis"))) {
            lies << c;
            DepotAO::insererEvenement(db, champNombre(kChampNumSoc), n, ligne);
        }
    } else {
        for (const QString& piece : cvSelectionnes.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 c = piece.toLongLong(&ok);
            if (!ok)
                continue;
            if (dejaLie(c)) {
                Recordset rs = db.openRecordset(QStringLiteral("select Nom, Prenom from CV where Num = ?"), {c}, ReadOnly);
                // A linked number whose candidate row is gone still gets the question, with a
                // blank in place of the name.
                const QString nom = rs.isOpen() && !rs.Eof()
                                        ? rs.text(QStringLiteral("Nom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Prenom"))
                                        : QStringLiteral(" ");
                rs.Close();
                if (AfficherMessage(nom + QStringLiteral(" est déjà lié à l'offre ") + reference
                                        + QStringLiteral("\r\nVoulez recommencer la procédure de recrutement pour ce candidat ?"),
                                    4)
                    == 7)
                    continue;
            }
            const QVariant soc = db.scalar(QStringLiteral("Select NumSoc from CV where Num = ?"), {c});
            // A number without a candidate row links nothing.
            if (!soc.isValid())
                continue;
            if (!DepotAO::ecrireLien(db, c, n, QStringLiteral("Pressentis")))
                continue;
            lies << c;
            // The field ends on the company of the last candidate linked, and rafraichir compares
            // that company with the prospect form.
            state().setField(kChampNumSoc, soc.toString());
            DepotAO::insererEvenement(db, soc.toLongLong(), n, ligne);
        }
    }
    DepotAO::declencherAffectations(db, n, QStringLiteral("Pressentis"), lies);
    rafraichir(n);
}

void MissionsCV::rafraichir(qint64 n)
{
    if (FormVisible(depot_ao::FenetreFormAO) && crochetsDepotAO().FormAOInitListeCandidats)
        crochetsDepotAO().FormAOInitListeCandidats();
    // The node is refilled only when the vacancy is the main window's current one; for another,
    // the tree is left as it is.
    if (champNombre(fields::Principale::NumAO) == n) {
        TreeNodes& arbre = liste_.arbre();
        const QString cle = liste_ao::clePoste(n);
        // The tree is hidden while its node closes, opens and is refilled, and must be shown again
        // afterwards. ListeAO_Expand is called directly to put the candidates, the new one
        // included, under their groups.
        arbre.setVisible(false);
        arbre.setExpanded(cle, false);
        arbre.setExpanded(cle, true);
        liste_.ListeAO_Expand(cle);
        arbre.setVisible(true);
    }
    // The numbers are compared as trimmed text, so two empty fields count as equal.
    if (state().fieldText(fields::FormProspect::Num).trimmed() == state().fieldText(kChampNumSoc).trimmed()
        && crochetsDepotAO().FormProspectInitSuivi)
        crochetsDepotAO().FormProspectInitSuivi();
    ListeAO::ChargerAffectations(liste_.base());
    finCommande();
}

void MissionsCV::MenuCatMissionX_Click(const QString& groupe)
{
    bool okAO = false;
    const qint64 n = state().fieldText(fields::Principale::NumAO).trimmed().toLongLong(&okAO);
    const qint64 c = champNombre(depot_ao::ChampNumCV);
    Database db = liste_.base();
    // An empty or unreadable current vacancy stops the command before any write.
    if (!okAO || !db)
        return;
    const bool lie = DepotAO::ecrireLien(db, c, n, groupe, true);
    if (FormVisible(depot_ao::FenetreFormAO) && crochetsDepotAO().FormAOInitListeCandidats)
        crochetsDepotAO().FormAOInitListeCandidats();
    const QString bas = groupe.toLower();
    // Placed and recruited groups open the assignment form and skip the event and the mail below.
    // The test looks for the words anywhere in the lower-cased name, so "Candidats Placés"
    // qualifies.
    if (bas.contains(QStringLiteral("placés")) || bas.contains(QStringLiteral("recrutés"))) {
        if (lie && crochetsDepotAO().FormAffectationCV)
            crochetsDepotAO().FormAffectationCV(c, champNombre(kChampNumContact), n, champNombre(kChampNumSoc));
    } else if (lie) {
        Recordset rs = db.openRecordset(QStringLiteral("select Fonction, ReferenceAO from AO where Num = ?"), {n}, ReadOnly);
        QString texteAO;
        if (rs.isOpen() && !rs.Eof())
            texteAO = rs.text(QStringLiteral("Fonction")) + QStringLiteral(" (") + rs.text(QStringLiteral("ReferenceAO"))
                      + QLatin1Char(')');
        rs.Close();
        QString nomGroupe = groupe;
        // A group name may hold a line break, which the event text replaces by a blank. The mail
        // hook gets the name unchanged, because templates are found by an exact comparison of the
        // group.
        nomGroupe.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        DepotAO::noterEvenement(db, champNombre(kChampNumSoc), n,
                                QStringLiteral("Ajouté aux ") + nomGroupe + QStringLiteral(" de la mission ") + texteAO
                                    + QStringLiteral(" par ") + state().Utilisateur,
                                true);
        if (crochetsDepotAO().PreparerMailCategorie)
            crochetsDepotAO().PreparerMailCategorie(c, groupe);
    }
    if (lie)
        DepotAO::declencherAffectations(db, n, groupe, {c});
    const QString cle = liste_ao::clePoste(n);
    // The node is closed and coloured, not refilled as in rafraichir, and this happens even when
    // no link was written.
    liste_.arbre().setExpanded(cle, false);
    liste_.arbre().setBackColor(cle, couleurRGB(255, 230, 200));
    ListeAO::ChargerAffectations(db);
    finCommande();
}

void MissionsCV::MenuDetacherMission_Click()
{
    // Any answer but 6 leaves the link, the tree and the lists untouched.
    if (AfficherMessage(QStringLiteral("Confirmez-vous le détachement de ce candidat à cette mission ?"), 4) != 6)
        return;
    bool okAO = false;
    const qint64 n = state().fieldText(fields::Principale::NumAO).trimmed().toLongLong(&okAO);
    const qint64 c = champNombre(depot_ao::ChampNumCV);
    Database db = liste_.base();
    if (!okAO || !db)
        return;
    db.execute(QStringLiteral("delete from CVAO where NumCV = ? and NumAO = ?"), {c, n});
    DepotAO::insererEvenement(db, champNombre(kChampNumSoc), n, QStringLiteral("Détaché de la mission"));

    TreeNodes& arbre = liste_.arbre();
    // The group is taken as the parent of the selected node, so it has to be read before the
    // candidate's line is removed below.
    const QString groupe = arbre.parentKey(arbre.selectedKey());
    const QString texte = arbre.text(groupe);
    // The count is adjusted in the caption instead of rebuilding the tree: "Pressentis (3)"
    // becomes "Pressentis (2)", and "Pressentis (1)" becomes "Pressentis" without bold. Searching
    // from the end spares brackets that belong to the group's name.
    const qsizetype p = texte.lastIndexOf(QLatin1Char('('));
    if (!groupe.isEmpty() && p >= 0) {
        const qint64 m = texte.mid(p + 1).section(QLatin1Char(')'), 0, 0).toLongLong();
        if (m - 1 <= 0) {
            arbre.setText(groupe, texte.left(p).trimmed());
            arbre.setBold(groupe, false);
        } else {
            arbre.setText(groupe, texte.left(p) + QLatin1Char('(') + QString::number(m - 1) + QLatin1Char(')'));
        }
    }
    // The line is removed by the candidate's own key, whichever node is selected.
    arbre.remove(QLatin1Char('s') + QString::number(c) + QStringLiteral("Det"));
    ListeAO::ChargerAffectations(db);
    finCommande();
}

}
