/*
 * Puts carried candidates into a selection group of a vacancy. The drop finds its target in the
 * tree, asks for confirmation, then for each candidate row moves the node, writes the reference
 * event and the CVAO link, and sets the marks. After that loop come the hooks for the vacancy
 * card, the placement window and the mail, and last the triggers for the links that were written.
 * The static methods need just an open Database, so group commands can use them without a tree.
 * State shared along the way is the list in glisse_, the fields of state() and the trigger
 * context.
 */
#include "vacancies/DepotAO.h"

#include "shared/Seams.h"

#include "candidates/list/ListeCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"

#include <QSet>

namespace orv {

using namespace depot_ao;

CrochetsDepotAO& crochetsDepotAO()
{
    static CrochetsDepotAO c;
    return c;
}

qint64 numeroNoeudAO(const QString& cle)
{
    // Reading starts at index 1 and stops at the first character that is not a digit, so "s12Det"
    // and "s12Retenus Cat" both give 12, and "s" gives 0. A value above 2147483647 also gives 0,
    // and testing inside the loop keeps n from overflowing on a long key.
    qint64 n = 0;
    for (qsizetype i = 1; i < cle.size() && cle[i].isDigit(); ++i) {
        n = n * 10 + cle[i].digitValue();
        if (n > 0x7fffffffLL)
            return 0;
    }
    return n;
}

namespace {

// A group node's text without its count: "Retenus (3)" -> "Retenus".
QString sansCompte(const QString& texte)
{
    const qsizetype p = texte.indexOf(QStringLiteral(" ("));
    return p < 0 ? texte : texte.left(p);
}

}  // namespace

// Climbs from the clicked node to its vacancy: a "Det" key is a candidate, two levels below it,
// and a "Cat" key is a group, one level below. Another key with a number is the vacancy itself,
// and a drop there goes to "Pressentis". If nothing matches, the group stays empty, which
// DeposerCandidats reads as no target.
CibleDepot cibleDepot(const TreeNodes& arbre, const QString& cle)
{
    CibleDepot c;
    if (cle.contains(QStringLiteral("Det"))) {
        const QString groupe = arbre.parentKey(cle);
        const QString poste = arbre.parentKey(groupe);
        c.groupe = arbre.text(groupe);
        c.numAO = numeroNoeudAO(poste);
        c.texteAO = arbre.text(poste);
    }
    if (cle.contains(QStringLiteral("Cat"))) {
        const QString poste = arbre.parentKey(cle);
        c.groupe = arbre.text(cle);
        c.numAO = numeroNoeudAO(poste);
        c.texteAO = arbre.text(poste);
    }
    if (!cle.contains(QStringLiteral("Cat")) && !cle.contains(QStringLiteral("Det")) && numeroNoeudAO(cle) > 0) {
        c.groupe = QStringLiteral("Pressentis");
        c.numAO = numeroNoeudAO(cle);
        c.texteAO = arbre.text(cle);
    }
    // The bare name is what gets compared with the start group, written to Categorie and built
    // into the group's key, so "Retenus (3)" has to become "Retenus" first.
    if (c.groupe.contains(QLatin1Char('(')))
        c.groupe = sansCompte(c.groupe);
    return c;
}

QList<qint64> listeDepot(const QString& cvSelectionnes, qint64 glisse)
{
    QList<qint64> out;
    QSet<qint64> vus;
    // The carried number is glued straight onto the selection, which must therefore end with a
    // blank: "5 12 " and 7 give 5, 12, 7, but "5 12" and 7 would give 5, 127. An empty selection
    // leaves the carried candidate alone.
    const QString texte = (cvSelectionnes + QString::number(glisse)).trimmed();
    for (const QString& piece : texte.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok);
        // Pieces that are not whole numbers, negative numbers and repeats are dropped, so the
        // result can be empty. The first occurrence keeps its place: "5 12 " and 5 give 5, 12.
        if (!ok || n < 0 || vus.contains(n))
            continue;
        vus.insert(n);
        out << n;
    }
    return out;
}

// The base is opened through a function each time it is needed, not held open; setBase replaces
// that function.
DepotAO::DepotAO(TreeNodes& arbreAO, TreeNodes* listeCV)
    : arbre_(arbreAO), listeCV_(listeCV), base_([] { return OuvrirBase(); })
{
}

void DepotAO::noterEvenement(Database& db, qint64 numSoc, qint64 numAO, const QString& ligne, bool avecDate)
{
    // This text is both the search key and the first line of a new event, so insererEvenement has
    // to build it the same way for its events to be found here.
    const QString marqueur = QStringLiteral("Référence interne : ") + QString::number(numAO) + QStringLiteral("\r\n");
    const QString utilisateur = state().Utilisateur;
    // The line break after the number keeps vacancy 1234 from taking the event of vacancy 123.
    Recordset rs = db.openRecordset(QStringLiteral("select Num, Detail from Evenements where NumSoc = ? and Detail like ? "
                                                   "order by Num"),
                                    {numSoc, QStringLiteral("*Référence interne : *")}, ReadOnly);
    qint64 trouve = 0;
    QString detail;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        // The query only narrows the rows to events with some reference; the exact number is
        // matched here. With several matches the lowest Num wins, because of the "order by".
        if (rs.text(QStringLiteral("Detail")).contains(marqueur)) {
            trouve = rs.toLong(QStringLiteral("Num"));
            detail = rs.text(QStringLiteral("Detail"));
            break;
        }
    }
    rs.Close();
    if (trouve == 0) {
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, Now(), Now(), ?, ?)"),
                   {numSoc, utilisateur, marqueur + ligne});
    } else {
        QString ajout = detail + QStringLiteral("\r\n") + ligne;
        // The date is added only to a line appended to an existing event; a new event carries its
        // date in its own columns.
        if (avecDate)
            ajout += QStringLiteral(" le ") + shortDateText(Clock::today());
        db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {ajout, trouve});
    }
}

bool DepotAO::lierCandidat(Database& db, qint64 numCV, qint64 numSoc, qint64 numAO, const QString& groupe,
                           const QString& texteAO)
{
    QString nomGroupe = groupe;
    // A line break in the group name would split the event's line in two. The link below still
    // gets the name unchanged.
    nomGroupe.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const QString ligne = QStringLiteral("Ajouté aux ") + nomGroupe + QStringLiteral(" de la mission ") + texteAO
                          + QStringLiteral(" par ") + state().Utilisateur;
    noterEvenement(db, numSoc, numAO, ligne, true);

    // The event is written before the link's transaction and is not part of it, so it stays even
    // if the link fails. The result speaks for the link alone.
    return ecrireLien(db, numCV, numAO, groupe);
}

bool DepotAO::ecrireLien(Database& db, qint64 numCV, qint64 numAO, const QString& groupe, bool jourSeul)
{
    // The old link goes only when the new one is written: a failed insert keeps it.
    if (!db.beginTransaction())
        return false;
    // The delete takes all rows of the pair, so one row remains even if there were duplicates. The
    // && skips the insert when the delete fails. Date() or Now() is put into the statement's text
    // because it is an SQL function, which a bound value could not be.
    const bool ok = db.execute(QStringLiteral("delete from CVAO where NumCV = ? and NumAO = ?"), {numCV, numAO})
                    && db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) "
                                                 "values (?, ?, ?, ")
                                      + (jourSeul ? QStringLiteral("Date()") : QStringLiteral("Now()")) + QStringLiteral(", ?)"),
                                  {numCV, numAO, groupe, state().Utilisateur});
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

void DepotAO::insererEvenement(Database& db, qint64 numSoc, qint64 numAO, const QString& ligne)
{
    db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                              "values (?, Now(), Now(), ?, ?)"),
               {numSoc, state().Utilisateur,
                QStringLiteral("Référence interne : ") + QString::number(numAO) + QStringLiteral("\r\n") + ligne});
}

// Passes its data through the shared trigger context, since DeclencherProcessus receives only the
// trigger number and an empty text. Company and contact are blanked first, so a vacancy without a
// contact does not inherit those of an earlier trigger. They are then set once, and just the
// candidate number changes from one call to the next.
void DepotAO::declencherAffectations(Database& db, qint64 numAO, const QString& groupe, const QList<qint64>& numCV)
{
    if (numCV.isEmpty())
        return;
    ContexteDeclencheur& ctx = contexteDeclencheur();
    ctx.ValeurDeclencheur.clear();
    state().setField(ChampCatAOec, groupe);
    ctx.NumSocDeclencheur = QString();
    ctx.NumContactDeclencheur = 0;
    ctx.NumAODeclencheur = numAO;
    Recordset rs = db.openRecordset(QStringLiteral("Select NumSoc, NumContact From AO where Num = ?"), {numAO}, ReadOnly);
    if (rs.isOpen() && !rs.Eof() && rs.toLong(QStringLiteral("NumContact")) > 0) {
        ctx.NumSocDeclencheur = rs.toLong(QStringLiteral("NumSoc"));
        ctx.NumContactDeclencheur = static_cast<qint32>(rs.toLong(QStringLiteral("NumContact")));
    }
    rs.Close();
    for (qint64 n : numCV) {
        ctx.NumCVDeclencheur = static_cast<qint32>(n);
        DeclencherProcessus(8, QString());
    }
}

void DepotAO::marquer(qint64 numCV, const QString& groupe)
{
    // Blanks on both sides let a search for " 12 " miss 112; two entries in a row read " 5  12 ".
    const QString entree = QLatin1Char(' ') + QString::number(numCV) + QLatin1Char(' ');
    const bool pressenti = groupe == QLatin1String("Pressentis");
    const QString champ = pressenti ? liste_cv::ChampAffectationsPressenties : liste_cv::ChampAffectations;
    state().setField(champ, state().fieldText(champ) + entree);
    if (listeCV_) {
        const QString cle = QLatin1Char('s') + QString::number(numCV);
        if (listeCV_->contains(cle))
            listeCV_->setImage(cle, pressenti ? liste_cv::ImagePressenti : liste_cv::ImageAffecte);
    }
}

void DepotAO::deplacerNoeud(qint64 numCV, const CibleDepot& c, const QString& texte)
{
    // The key holds the candidate's number but not the vacancy's, so a node left elsewhere in the
    // tree has to go before the new one is added. Its parent is read before the removal, while the
    // key still exists, and the count is taken after it: "Retenus (3)" becomes "Retenus (2)".
    const QString cle = QLatin1Char('s') + QString::number(numCV) + QStringLiteral("Det");
    if (arbre_.contains(cle)) {
        const QString ancien = arbre_.parentKey(cle);
        arbre_.remove(cle);
        if (!ancien.isEmpty())
            arbre_.setText(ancien, sansCompte(arbre_.text(ancien)) + QStringLiteral(" (")
                                       + QString::number(arbre_.childCount(ancien)) + QLatin1Char(')'));
    }
    const QString poste = QLatin1Char('s') + QString::number(c.numAO);
    // Must match the keys given to group nodes: vacancy 7 and group "Retenus" give "s7Retenus
    // Cat". If that node is not in the tree, the add fails and the vacancy is folded instead.
    const QString groupe = poste + c.groupe + QStringLiteral(" Cat");
    if (arbre_.add(groupe, cle, texte)) {
        arbre_.setText(groupe, c.groupe + QStringLiteral(" (") + QString::number(arbre_.childCount(groupe)) + QLatin1Char(')'));
        arbre_.setBold(groupe, true);
        arbre_.setBackColor(cle, GrisDepose);
    } else if (arbre_.contains(poste)) {
        // The expansion reloads the vacancy's candidates from the base.
        arbre_.setExpanded(poste, false);
    }
}

IssueDepot DepotAO::DeposerCandidats(const QString& cle, qint64 glisse, const QString& cvSelectionnes)
{
    bool okNum = false;
    const qint64 numAffiche = state().fieldText(ChampNumCV).trimmed().toLongLong(&okNum);
    // With a web CV on the card, the drop is refused unless the clicked node's number equals the
    // carried one.
    if (okNum && numAffiche == -1 && numeroNoeudAO(cle) != glisse) {
        AfficherMessage(MessageCVWeb, 0);
        return IssueDepot::RefusCVWeb;
    }

    const CibleDepot c = cibleDepot(arbre_, cle);
    // Tested before the empty group, so a click without a target, when the start group is empty
    // too, counts as an ordinary click.
    if (c.groupe == state().fieldText(ChampGroupeDepart))
        return IssueDepot::ClicOrdinaire;
    if (c.groupe.isEmpty()) {
        arbre_.setSelected(arbre_.keyAt(1));
        glisse_.clear();
        return IssueDepot::SansCible;
    }

    const QList<qint64> liste = listeDepot(cvSelectionnes, glisse);
    QStringList nums;
    for (qint64 n : liste)
        nums << QString::number(n);
    // Set before the question and cleared on "Non", so CVGlisse() gives the list only of a drop
    // that was confirmed.
    glisse_ = nums.join(QLatin1Char(' '));
    if (AfficherMessage(QStringLiteral("confirmez-vous l'affectation de(s) ") + QString::number(liste.size())
                            + QStringLiteral(" CV sur ce poste :\r\n") + c.texteAO + QStringLiteral(" ?"),
                        4)
        == 7) {
        glisse_.clear();
        return IssueDepot::Annule;
    }

    Database db = base_();
    QList<qint64> lies;
    // An empty list would give "in ()", which is not valid SQL. The joined text holds only digits
    // and commas, because listeDepot parsed each number.
    if (db && !liste.isEmpty()) {
        Recordset rs = db.openRecordset(QStringLiteral("Select Num,NumSoc,Nom,Prenom,Fonction from CV where Num in (")
                                            + nums.join(QLatin1Char(',')) + QLatin1Char(')'),
                                        {}, ReadOnly);
        struct Ligne {
            qint64 num, soc;
            QString texte;
        };
        // The rows are copied out and the recordset closed before the loop below starts to write.
        QList<Ligne> lignes;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            lignes << Ligne{rs.toLong(QStringLiteral("Num")), rs.toLong(QStringLiteral("NumSoc")),
                            rs.text(QStringLiteral("Nom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Prenom"))
                                + QStringLiteral(" - ") + rs.text(QStringLiteral("Fonction"))};
        rs.Close();
        for (const Ligne& l : lignes) {
            deplacerNoeud(l.num, c, l.texte);
            if (lierCandidat(db, l.num, l.soc, c.numAO, c.groupe, c.texteAO))
                lies << l.num;
            marquer(l.num, c.groupe);
        }
    }

    if (FormVisible(FenetreFormAO) && state().fieldText(ChampFormAONum).trimmed() == QString::number(c.numAO)
        && crochetsDepotAO().FormAOInitListeCandidats)
        crochetsDepotAO().FormAOInitListeCandidats();
    // Lowercased so that "Placés" and "placés" both open the placement window, which gets the
    // whole list of the drop.
    const QString bas = c.groupe.toLower();
    if ((bas.contains(QStringLiteral("placés")) || bas.contains(QStringLiteral("recrutés")))
        && crochetsDepotAO().FormAffectation)
        crochetsDepotAO().FormAffectation(glisse_, c.numAO);
    // The mail is prepared for a single candidate only, and only once its link is written.
    if (liste.size() == 1 && !lies.isEmpty() && crochetsDepotAO().PreparerMailCategorieAO)
        crochetsDepotAO().PreparerMailCategorieAO(liste.first(), c.groupe, c.numAO);
    if (db)
        declencherAffectations(db, c.numAO, c.groupe, lies);

    arbre_.setSelected(arbre_.keyAt(1));
    return IssueDepot::Depose;
}

void CrochetsDepotAO::seams(SeamList& l) const
{
    l.add("FormAOInitListeCandidats", FormAOInitListeCandidats);
    l.add("FormAffectation", FormAffectation);
    l.add("PreparerMailCategorieAO", PreparerMailCategorieAO);
    l.add("FormAffectationCV", FormAffectationCV);
    l.add("PreparerMailCategorie", PreparerMailCategorie);
    l.add("FormProspectInitSuivi", FormProspectInitSuivi);
    l.add("ViderCacheCV", ViderCacheCV);
    l.add("InitListeCV", InitListeCV);
}

namespace {
// The constant exists for its initialiser, which registers the hooks during static initialisation.
// The lambda goes through crochetsDepotAO(), whose local static is built on first call, so the
// initialisation order of the source files does not matter.
const bool seamsCrochetsDepotAO = registerSeams("crochetsDepotAO", [](SeamList& l) { crochetsDepotAO().seams(l); });
}

}
