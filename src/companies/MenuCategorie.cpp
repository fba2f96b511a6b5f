/*
 * Runs the category entries of the company tree's menu on the category whose node text stands in
 * the NodeSel field. The handlers that rename, delete or assign change Societes through
 * ctx_.base(), then call reconstruire, which empties the list cache before the tree is built
 * again. Deleting works in two stages: a first pass moves companies to the trash category, and
 * only a deletion on the trash itself removes rows, after logging blocks have been read. Exports
 * and prints change no data: they hand a query text to other windows, or build vCards in memory
 * and save them.
 */
#include "companies/MenuCategorie.h"
#include "platform/SaveFile.h"

#include "companies/ExportSocietes.h"
#include "companies/ListeSocietes.h"
#include "companies/SuppressionSocietes.h"
#include "database/CsvQuery.h"
#include "database/FilterLiteral.h"
#include "platform/VCardWriter.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/InputBox.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shell/JournalSuppression.h"
#include "users/Rights.h"

#include <QSaveFile>

namespace orv {

using namespace liste_soc;

namespace {

// Statements on lists of numbers stay short enough for both engines.
constexpr int TailleLot = 500;

// Shared by both print entries; ImprimerToutesCat_Click puts Categorie in front of it, so the text
// starts and ends without a comma.
QString colonnesImpression()
{
    return QStringLiteral("RaisonSociale,Adresse1,Adresse2,CP,Ville,NomContact,Email,Telephone,SiteWeb,Effectif");
}

// Used for first names, address lines and towns of the vCards. The surname skips this step and
// keeps the form NormaliserMajuscules gives it.
QString formeNom(const QString& texte)
{
    return NomPropre(NormaliserMajuscules(texte));
}

}

// The number of values depends on the case: none for " N.C.", one for the others. Callers
// therefore append valeurs to their own list instead of binding a fixed count. The "or" stands in
// parentheses because callers add " and (...)" behind the text.
ConditionCategorie conditionCategorie(const QString& noeud)
{
    // The leading blank matters: " N.C." is the node of companies without a category, while "N C"
    // stands for the stored value "N.C.".
    if (noeud == NC)
        return {QStringLiteral("(Categorie = '' or Categorie is null)"), {}};
    if (noeud == QLatin1String("N C"))
        return {QStringLiteral("Categorie = ?"), {QStringLiteral("N.C.")}};
    return {QStringLiteral("Categorie = ?"), {noeud}};
}

// Gives " where CP = '75001'" and "CP = '75001'" the same result, "CP = '75001'". The condition
// comes back without parentheses, so a caller that joins it to another one must add them, or an
// "or" inside would widen the statement.
QString conditionDuFiltre(const QString& filtre)
{
    QString t = filtre.trimmed();
    if (t.startsWith(QLatin1String("where"), Qt::CaseInsensitive))
        t = t.mid(5).trimmed();
    return t;
}

// Reads contacts joined to their companies in one forward pass and writes one card per row kept.
// An empty result alone does not tell a failure from a category without contacts: erreur is set
// only on failure.
QByteArray cartesVCardCategorie(Database& db, const QString& categorie, int* nb, QString* erreur)
{
    // Zeroed before any early return, so the caller reads 0 cards on failure too.
    if (nb)
        *nb = 0;
    if (!db) {
        if (erreur)
            *erreur = QStringLiteral("base fermée");
        return {};
    }
    // Both tables have a Telephone and an Email column, hence the aliases: "Telephone" is the
    // contact's number and "work" the company's. The join leaves out companies without contacts.
    Recordset rs = db.openRecordset(
        QStringLiteral("select Societes.Proprietaire as Proprietaire, Adresse1, Adresse2, CP, Ville, RaisonSociale, Nom, "
                       "Prenom, Contacts.Telephone as Telephone, Mobile, Pays, Societes.Telephone as work, "
                       "Contacts.Email as Email, Fonction from Societes, Contacts where Contacts.NumSoc = Societes.Num "
                       "and Categorie = ? and Nom <> '' and (Contacts.Telephone <> '' or Mobile <> '')"),
        {categorie}, ReadOnly | ForwardOnly);
    if (!rs.isOpen()) {
        if (erreur)
            *erreur = rs.error().description;
        return {};
    }
    platform::VCardWriter w;
    int n = 0;
    const QString utilisateur = state().Utilisateur;
    for (; !rs.Eof(); rs.MoveNext()) {
        // A company without owner passes; one with an owner passes only when that owner is exactly
        // the current user.
        const QString proprietaire = rs.text(QStringLiteral("Proprietaire"));
        if (!proprietaire.isEmpty() && proprietaire != utilisateur)
            continue;
        const QString prenom = formeNom(rs.text(QStringLiteral("Prenom")));
        const QString nom = NormaliserMajuscules(rs.text(QStringLiteral("Nom")));
        w.begin();
        // The vCard N property has five parts: surname, first name, additional names, prefixes and
        // suffixes. The last three are passed empty to keep the positions.
        w.structured(QStringLiteral("N"), {nom, prenom, QString(), QString(), QString()});
        w.property(QStringLiteral("FN"), prenom + QLatin1Char(' ') + nom);
        if (!rs.isNull(QStringLiteral("RaisonSociale"))) {
            const QString raison = rs.text(QStringLiteral("RaisonSociale"));
            // The company is left out when its name contains the contact's surname, whatever the
            // case: "GARAGE MARTIN" with the surname "Martin" gets neither ORG nor TITLE.
            if (!raison.isEmpty() && !raison.toUpper().contains(rs.text(QStringLiteral("Nom")).toUpper())) {
                w.property(QStringLiteral("ORG"), raison);
                QString titre = rs.text(QStringLiteral("Fonction"));
                // Only a job title that is present but empty becomes "Employe"; a null one does
                // not take this default.
                if (!rs.isNull(QStringLiteral("Fonction")) && titre.isEmpty())
                    titre = QStringLiteral("Employe");
                w.property(QStringLiteral("TITLE"), titre);
            }
        }
        const QString mobile = rs.text(QStringLiteral("Mobile"));
        if (!mobile.isEmpty())
            w.property(QStringLiteral("TEL"), FormaterTelephone(mobile, 5), QStringLiteral("TYPE=CELL"));
        // The company's number has priority for the work phone. The contact's own number is used
        // only when the company has none.
        QString travail = rs.text(QStringLiteral("work"));
        if (travail.isEmpty())
            travail = rs.text(QStringLiteral("Telephone"));
        if (!travail.isEmpty())
            w.property(QStringLiteral("TEL"), FormaterTelephone(travail, 5), QStringLiteral("TYPE=WORK"));
        // Trimming removes the joining blank when one of the two address lines is empty.
        const QString rue = (formeNom(rs.text(QStringLiteral("Adresse1"))) + QLatin1Char(' ')
                             + formeNom(rs.text(QStringLiteral("Adresse2"))))
                                .trimmed();
        // ADR has seven positions: post box, extended address, street, town, region, postcode and
        // country. The empty texts hold the places of the unused ones.
        w.structured(QStringLiteral("ADR"), {QString(), QString(), rue, formeNom(rs.text(QStringLiteral("Ville"))),
                                              QString(), rs.text(QStringLiteral("CP")),
                                              NomPropre(rs.text(QStringLiteral("Pays")))});
        w.property(QStringLiteral("EMAIL"), rs.text(QStringLiteral("Email")));
        w.end();
        ++n;
    }
    if (nb)
        *nb = n;
    return w.data();
}

QString MenuCategorie::noeud() const
{
    return state().fieldText(fields::FormProspect::NodeSel);
}

bool MenuCategorie::supprimerPermis()
{
    return ADroit(1);
}

bool MenuCategorie::imprimerCategoriePermis()
{
    return ADroit(4);
}

// The cache goes first, because InitListe can take the tree from the cache file and would then
// show the categories as they were before the change.
void MenuCategorie::reconstruire()
{
    ViderCacheSocietes();
    ctx_.InitListe();
}

// Acts on every company of the category, whether or not the company filter shows it. Renaming to a
// name already in use merges the two categories, since nothing but this text distinguishes them.
// The tree is rebuilt even when the update fails.
void MenuCategorie::MenuRenommerCat_Click()
{
    const QString n = noeud();
    QString nouveau = DemanderSaisie(QStringLiteral("Nouveau nom de la catégorie : "), n);
    // An empty answer leaves everything unchanged, without a rebuild.
    if (nouveau.isEmpty())
        return;
    // The node "N C" shows the stored value "N.C.", and the box proposes the node's text.
    // Accepting that proposal therefore writes "N.C." back, not a new category "N C".
    if (nouveau == QLatin1String("N C"))
        nouveau = QStringLiteral("N.C.");
    nouveau = nouveau.toUpper();
    const ConditionCategorie c = conditionCategorie(n);
    Database db = ctx_.base();
    // The new name comes first because its placeholder, in the "set" part, precedes those of the
    // condition.
    QVariantList valeurs = {nouveau};
    valeurs += c.valeurs;
    if (!db || !db.execute(QStringLiteral("Update Societes set Categorie = ? where ") + c.texte, valeurs))
        AfficherMessage(QStringLiteral("La catégorie n'a pas pu être renommée."), 0);
    // InitListe takes the search text into account, so it is emptied before the rebuild.
    ctx_.liste.etat().Recherche.clear();
    reconstruire();
}

// Outside the trash, companies are only moved to it; in the trash, they are deleted with their
// Finance, Contacts and Evenements rows in one transaction. Both branches respect the current
// company filter. Once the right is granted, the tree is rebuilt whatever the answer or outcome,
// but the activity log gets a line only when something changed.
void MenuCategorie::MenuSupprimerCat_Click()
{
    // Copied at the start: the activity-log line, written after the rebuild, must still name this
    // category.
    const QString n = noeud();
    if (n.isEmpty())
        return;
    if (!supprimerPermis()) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"), 0);
        return;
    }
    Database db = ctx_.base();
    const QString filtre = conditionDuFiltre(state().fieldText(fields::Principale::Filtre));
    // The parentheses keep an "or" in the filter within the category: with "A or B" the statement
    // reads "Categorie = ? and (A or B)".
    const QString etFiltre = filtre.isEmpty() ? QString() : QStringLiteral(" and (") + filtre + QLatin1Char(')');
    bool fait = false;
    if (n.compare(CategorieCorbeille, Qt::CaseInsensitive) != 0) {
        if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de tous les élements de la catégorie ") + n
                                + QStringLiteral(" ?"),
                            4)
            == ReponseOui) {
            const ConditionCategorie c = conditionCategorie(n);
            QVariantList valeurs = {CategorieCorbeille};
            valeurs += c.valeurs;
            if (db && db.execute(QStringLiteral("Update Societes set Categorie = ? where ") + c.texte + etFiltre, valeurs))
                fait = db.rowsAffected() > 0;
            else
                AfficherMessage(QStringLiteral("La catégorie n'a pas pu être mise dans la corbeille."), 0);
        }
    } else if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression définitive de tous les élements de la "
                                              "catégorie ")
                                   + n + QStringLiteral(" ? (cette opération est irreversible)"),
                               4)
               == ReponseOui) {
        // Only the companies read, and logged, are deleted: one that a workstation adds to the
        // trash meanwhile stays there.
        QList<qint32> nums;
        bool lu = false;
        if (db) {
            Recordset rs = db.openRecordset(QStringLiteral("select Num from Societes where Categorie = ?") + etFiltre,
                                            {n}, ReadOnly | ForwardOnly);
            lu = rs.isOpen();
            for (; lu && !rs.Eof(); rs.MoveNext())
                nums << static_cast<qint32>(rs.toLong(QStringLiteral("Num")));
            // An error met while stepping through the rows leaves the list incomplete, so nothing
            // at all is deleted then.
            lu = lu && !rs.error().number;
        }
        QString journal;
        QList<qint32> lus;
        if (lu)
            for (qint32 num : nums) {
                const QString bloc = blocSuppressionSociete(db, num, TitreContact::DepuisRemarques);
                // A company whose log block cannot be built is kept. The sizes of lus and nums
                // then differ, which brings up the message at the end although the others are
                // deleted.
                if (bloc.isEmpty())
                    continue;
                journal += bloc;
                lus << num;
            }
        // Opened only after every block has been read, since the blocks describe rows that the
        // statements below remove.
        bool ok = lu && db.beginTransaction();
        // With 1200 companies the batches hold 500, 500 and 200 numbers. All belong to the same
        // transaction, so a failure in the last one also undoes the first two.
        for (qsizetype i = 0; ok && i < lus.size(); i += TailleLot) {
            const QString liste = listeSql(lus.mid(i, TailleLot));
            // The dependent rows go before their company, and the first statement that fails stops
            // the chain.
            ok = db.execute(QStringLiteral("Delete from Finance where NumSoc in (") + liste + QLatin1Char(')'))
                 && db.execute(QStringLiteral("Delete from Contacts where NumSoc in (") + liste + QLatin1Char(')'))
                 && db.execute(QStringLiteral("Delete from Evenements where NumSoc in (") + liste + QLatin1Char(')'))
                 && db.execute(QStringLiteral("Delete from Societes where Num in (") + liste + QLatin1Char(')'));
        }
        // A failed commit turns ok to false, so the deletion log is not written for rows that are
        // still there.
        if (ok)
            ok = db.commit();
        else if (lu)
            db.rollback();
        if (ok && !lus.isEmpty()) {
            if (journal.endsWith(QStringLiteral("\r\n")))
                journal.chop(2);
            EcrireJournalSuppression(journal);
            fait = true;
        }
        if (!ok || lus.size() != nums.size())
            AfficherMessage(QStringLiteral("La suppression de la catégorie n'a pas pu être faite entièrement."), 0);
    }
    reconstruire();
    appelerFenetre(fenetresSocietes().fermerFormJourCalendrier);
    if (fait)
        JournalActivite(QStringLiteral("Suppression catégorie ") + n);
}

// Creates nothing itself: a category exists through the companies that carry it. With no company
// on the card, only the explanation is shown.
void MenuCategorie::MenuCreerCat_Click()
{
    AfficherMessage(QStringLiteral("Pour créer une nouvelle catégorie, modifier la catégorie à laquelle est rattachée "
                                   "une société puis valider."),
                    0);
    if (state().fieldText(fields::FormProspect::Num).isEmpty())
        return;
    appelerFenetre(fenetresSocietes().montrerIdentite);
    appelerFenetre(fenetresSocietes().flasherCategorie);
}

// Writes the service, in capitals, as owner of all companies of the category and replaces any
// owner they had, the company filter notwithstanding.
void MenuCategorie::MenuAffCatServ_Click()
{
    const QString service = DemanderSaisie(QStringLiteral("Veuillez saisir la référence au service."));
    if (service.isEmpty())
        return;
    Database db = ctx_.base();
    if (!db || !db.execute(QStringLiteral("Update Societes set Proprietaire = ? where Categorie = ?"),
                           {service.toUpper(), noeud()}))
        AfficherMessage(QStringLiteral("La catégorie n'a pas pu être affectée au service."), 0);
    reconstruire();
}

// The query leaves as one text with no list of values beside it, so the category is quoted into it
// instead of bound.
void MenuCategorie::MenuExportCat_Click()
{
    ExporterCSV(QStringLiteral("select * from Societes where Categorie = ") + filterLiteral(noeud()));
}

// The cards are built before a file name is asked for, so an empty category ends silently without
// a dialog.
QString MenuCategorie::MenuExportGSM_Click()
{
    const QString n = noeud();
    Database db = ctx_.base();
    int nb = 0;
    QString erreur;
    const QByteArray cartes = cartesVCardCategorie(db, n, &nb, &erreur);
    if (!erreur.isEmpty()) {
        AfficherMessage(QStringLiteral("Les contacts de la catégorie n'ont pas pu être lus."), 0);
        return QString();
    }
    if (nb == 0)
        return QString();
    const auto& choisir = fenetresSocietes().choisirFichierVCard;
    if (!choisir)
        return QString();
    // Blanks become hyphens in the proposed name: "GROS CLIENTS" gives "GROS-CLIENTS.vcf".
    const QString chemin = choisir(QString(n).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".vcf"));
    if (chemin.isEmpty())
        return QString();
    // QSaveFile writes beside the target and replaces it only on commit, so a short write or a
    // failed commit leaves an existing file as it was.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(cartes) != cartes.size() || !platform::commitSaveFile(f)) {
        AfficherMessage(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être écrit."), 0);
        return QString();
    }
    return chemin;
}

// Without right 4 the entry ends without a message.
void MenuCategorie::ImprimerCategorie_Click()
{
    if (!imprimerCategoriePermis())
        return;
    appelerFenetre(fenetresSocietes().ImprimerRequete, QStringLiteral("Sociétés de la catégorie ") + noeud(),
                   QStringLiteral("select ") + colonnesImpression()
                       + QStringLiteral(" from Societes where Categorie = ") + filterLiteral(noeud()));
}

void MenuCategorie::ImprimerToutesCat_Click()
{
    const QString filtre = conditionDuFiltre(state().fieldText(fields::Principale::Filtre));
    // A user of restricted visibility prints only the companies the tree lets him see.
    const QString owner = ADroit(15) ? conditionProprietaireExport() : QString();
    // The owner rule begins with " and", so it needs a condition before it: the filter in
    // parentheses, or "1=1" when there is no filter. With neither, the text stays empty and all
    // companies are printed.
    QString where;
    if (!filtre.isEmpty())
        where = QStringLiteral(" where (") + filtre + QLatin1Char(')') + owner;
    else if (!owner.isEmpty())
        where = QStringLiteral(" where 1=1") + owner;
    appelerFenetre(fenetresSocietes().ImprimerRequete, QStringLiteral("Sociétés affichées "),
                   QStringLiteral("select Categorie,") + colonnesImpression() + QStringLiteral(" from Societes") + where);
}

}
