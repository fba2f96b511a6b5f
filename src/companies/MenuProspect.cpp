/*
 * Runs the entries of the company menu, on the multi-selection or on the company shown on the
 * card. Category changes go through mettreCategorie and then refresh the cache, the tree and the
 * menu lists as needed. Mail, phone and letter entries turn a selection into a campaign by way of
 * the shared company filter, and otherwise open the window for the single company. Other windows
 * are reached through the callbacks of fenetresSocietes().
 */
#include "companies/MenuProspect.h"

#include "companies/ListeSocietes.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/InputBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"

namespace orv {

namespace F = fields::FormProspect;

namespace {
const QString MessageFusion = QStringLiteral("Pour fusionner vous devez sélectionner deux fiches");
}

bool MenuProspect::selectionUtilisee() const
{
    return !numerosSelection(ctx_.liste.etat().ListeSelection).isEmpty();
}

// The card's number is text; an empty field gives 0.
qint32 MenuProspect::numAffiche() const
{
    return static_cast<qint32>(valeurNombre(champCarte(F::Num)));
}

// A private category applies to the displayed company alone, even while a selection exists, and
// makes the current user its owner in the same statement. Other categories go to the whole
// selection, or to the displayed company when nothing is selected. Owners are then left as they
// are.
bool MenuProspect::mettreCategorie(const QString& categorie, bool prive)
{
    Database db = ctx_.base();
    if (!db)
        return false;
    const QList<qint32> nums = numerosSelection(ctx_.liste.etat().ListeSelection);
    if (prive)
        return db.execute(QStringLiteral("Update Societes set Categorie = ?, Proprietaire = ? where Num = ?"),
                          {categorie, state().Utilisateur, numAffiche()});
    if (!nums.isEmpty())
        return db.execute(QStringLiteral("Update Societes set Categorie = ? where Num in (") + listeSql(nums)
                              + QLatin1Char(')'),
                          {categorie});
    return db.execute(QStringLiteral("Update Societes set Categorie = ? where Num = ?"), {categorie, numAffiche()});
}

// The order counts: the database first, then cache and tree, then the card, and the processes
// last, as they look at the new state. A failed update stops before any of these.
void MenuProspect::MenuCatItem_Click(const QString& categorie)
{
    // The database does not tell the private category's spellings apart, nor does the list:
    // the owner goes with every spelling, so that no private company stays without one.
    const bool prive = categorie.compare(liste_soc::ContactsPrives, Qt::CaseInsensitive) == 0;
    if (!mettreCategorie(categorie, prive)) {
        AfficherMessage(QStringLiteral("La catégorie n'a pas pu être modifiée."), 0);
        return;
    }
    ViderCacheSocietes();
    ctx_.InitListe();
    // The card takes the new category before the processes of a category change look at it.
    state().setField(F::Categorie, categorie);
    appelerFenetre(fenetresSocietes().setCategorieCarte, categorie);
    // The shared trigger context must hold the category and the company number before
    // DeclencherProcessus runs.
    ContexteDeclencheur& c = contexteDeclencheur();
    c.ValeurDeclencheur = categorie;
    c.NumSocDeclencheur = champCarte(F::Num);
    DeclencherProcessus(3);
    state().setField(F::CategorieModifiee, false);
    // Nodes are categories in sort mode 1 only, and the filter or the search can keep the category
    // out of the tree, hence the test.
    if (ctx_.liste.etat().ModeTri == 1 && ctx_.liste.arbre().contains(categorie))
        ctx_.liste.arbre().setExpanded(categorie, true);
}

void MenuProspect::MenuNewCat_Click()
{
    const QString reponse = DemanderSaisie(QStringLiteral("Nom de la nouvelle catégorie"));
    // An answer that valeurVal reads as a number other than 0 is dropped without a message, like
    // an empty one.
    if (reponse.isEmpty() || valeurVal(reponse) != 0)
        return;
    const QString n = reponse.toUpper();
    if (!mettreCategorie(n, false)) {
        AfficherMessage(QStringLiteral("La catégorie n'a pas pu être modifiée."), 0);
        return;
    }
    ViderCacheSocietes();
    EtatListeSocietes& e = ctx_.liste.etat();
    // The other sort modes do not group by category, so their tree is left alone; the emptied
    // cache is enough for later builds.
    if (e.ModeTri == 1) {
        ctx_.InitListe();
        if (ctx_.liste.arbre().contains(n))
            ctx_.liste.arbre().setExpanded(n, true);
        // Added after InitListe, because a build from the cache file refills this list and would
        // lose an earlier addition.
        e.ListeCategories << n;
    }
    e.MenuCatItem << n;
}

// Only checks and confirms; the merge itself is left to the FormFusion window, which receives both
// numbers as text.
void MenuProspect::MenuFusionner_Click()
{
    EtatListeSocietes& e = ctx_.liste.etat();
    if (!selectionUtilisee()) {
        AfficherMessage(MessageFusion, 0);
        return;
    }
    if (AfficherMessage(QStringLiteral("Confirmez-vous la fusion des sociétés sélectionnés en une fiche unique ? (A ne "
                                       "faire que s'il s'agit de la même société)"),
                        4)
        != ReponseOui)
        return;
    // Each number is followed by a blank, so "12 40 " gives "12" and "40". Any other count clears
    // the selection, and the user starts again.
    const QStringList nums = e.ListeSelection.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A company listed twice is one company: merging it with itself would lose it.
    if (nums.size() != 2 || nums[0] == nums[1]) {
        AfficherMessage(MessageFusion, 0);
        e.ListeSelection.clear();
        return;
    }
    appelerFenetre(fenetresSocietes().FormFusion, nums[0], nums[1]);
}

// True means that the calling action must stop. That holds even if the user agrees to open the
// settings: the action is not resumed and has to be started again.
bool MenuProspect::sansEmail()
{
    if (!readSetting(keys::MonEmail).isEmpty())
        return false;
    if (AfficherMessage(QStringLiteral("Vous n'avez pas renseigné votre e-mail pour pouvoir émettre et recevoir des "
                                       "Messages. Souhaitez-vos le faire maintenant ?"),
                        4)
        == ReponseOui)
        appelerFenetre(fenetresSocietes().AfficherParam, 1);
    return true;
}

// Needs a non-empty selection, which the callers check first, because "in ()" is not valid SQL.
// The selection replaces the current company filter before the mailing window opens, and the
// filter stays in place afterwards.
void MenuProspect::campagne(const QString& type)
{
    state().setField(fields::Principale::Filtre, QStringLiteral(" Societes.num in (")
                                                     + listeSql(numerosSelection(ctx_.liste.etat().ListeSelection))
                                                     + QLatin1Char(')'));
    appelerFenetre(fenetresSocietes().FormMailing, type);
    state().setField(fields::Principale::EcranEnCours, 2);
}

void MenuProspect::MenuProspectMail_Click()
{
    // The user's own address is required for a campaign as well as for a single message, so this
    // comes before the selection test.
    if (sansEmail())
        return;
    if (selectionUtilisee()) {
        campagne(QStringLiteral("Mailing"));
        return;
    }
    if (state().DebugMode == 1)
        JournaliserDebug(QStringLiteral("FormProspect.MenuProspectMail_Click"), QStringLiteral("Calling FormNewMail2"),
                         QString());
    FenetresSocietes::Message m;
    m.Destinataire = champCarte(F::NomContact) + QLatin1Char('<') + champCarte(F::Email) + QLatin1Char('>');
    m.Nom = champCarte(F::NomContact);
    m.NumSoc = numAffiche();
    m.focusSujet = true;
    appelerFenetre(fenetresSocietes().FormEnvoiMail2, m);
}

// Unlike the mail entry, this one works without the user's e-mail being set.
void MenuProspect::MenuProspectTel_Click()
{
    if (selectionUtilisee()) {
        campagne(QStringLiteral("Phoning"));
        return;
    }
    appelerFenetre(fenetresSocietes().FormAppelTel, QString(), champCarte(F::DetailVCard0), 0);
}

// Sends a fax as a mail to the displayed company only; the selection plays no part.
void MenuProspect::MenuContactFAX_Click()
{
    if (sansEmail())
        return;
    if (state().DebugMode == 1)
        JournaliserDebug(QStringLiteral("FormProspect.ContactFax"), QStringLiteral("Calling FormNewMail2"), QString());
    FenetresSocietes::Message m;
    QString fax = NormaliserMajuscules(champCarte(F::Fax));
    fax.remove(QLatin1Char(' '));
    // The setting is a template: with the number "01 02 03 04 05", "#fax#" is replaced by
    // "0102030405".
    m.Destinataire = readSetting(keys::MailFax).replace(QStringLiteral("#fax#"), fax);
    m.Sujet = readSetting(keys::ObjetFax);
    m.NumSoc = numAffiche();
    m.Emetteur = readSetting(keys::EmailSociete);
    appelerFenetre(fenetresSocietes().FormEnvoiMail2, m);
}

void MenuProspect::MenuContactCourrier_Click()
{
    // Emptied ahead of both paths, so that neither the campaign nor the single letter finds the
    // number of a contact chosen earlier.
    state().setField(F::NumContact, QString());
    if (selectionUtilisee()) {
        campagne(QStringLiteral("Courrier"));
        return;
    }
    appelerFenetre(fenetresSocietes().GenerateNewEmptyDoc, numAffiche(), 0, 0, QString(), 0,
                   QStringLiteral("Courrier ") + champCarte(F::RaisonSociale));
}

void MenuProspect::MenuOuvrirOrv_Click()
{
    Database db = ctx_.base();
    // Stays 0 when the base is closed, the query fails or there is no row; the three cases share
    // one message.
    qint32 cv = 0;
    if (db) {
        Recordset rs = db.openRecordset(QStringLiteral("Select Num from CV where NumSoc = ?"), {numAffiche()}, ReadOnly);
        if (rs.isOpen() && !rs.Eof())
            cv = static_cast<qint32>(rs.toLong(QStringLiteral("Num")));
    }
    if (cv > 0)
        appelerFenetre(fenetresSocietes().FormCVAfficherItem, cv);
    else
        AfficherMessage(QStringLiteral("Pas de CV trouvé pour cette fiche"), 0);
}

void MenuProspect::MenuSocCreerAO_Click()
{
    appelerFenetre(fenetresSocietes().FormAO, numAffiche());
}

void MenuProspect::MenuImprimerProspect_Click()
{
    appelerFenetre(fenetresSocietes().ImprimerDossierSociete, numAffiche());
}

void MenuProspect::MenuModifier_Click()
{
    appelerFenetre(fenetresSocietes().montrerIdentite);
}

// Takes the first file only and ignores the others. Nothing happens when no import callback is
// set.
void MenuProspect::deposerFichiers(const QStringList& chemins)
{
    const auto& importer = fenetresSocietes().ImporterVCard;
    if (chemins.isEmpty() || !importer)
        return;
    bool ok = false;
    // An exception from the import counts as a plain failure, so it ends in the message instead of
    // leaving the drop handler.
    try {
        ok = importer(chemins.first());
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        AfficherMessage(QStringLiteral("Erreur lors de l'import de cette carte de visite"), 0);
        return;
    }
    ctx_.InitListe();
}

}
