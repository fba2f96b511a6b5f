/*
 * Keeps the template manager's working template, its saved copy and the editor contents in step. A
 * click in the tree goes through LoadModele, which settles unsaved edits and reads the record,
 * then ComposerModele, which fills the editor that suits the template's type. On the way out,
 * corpsEditeur reads the editor back, and Valider or DemanderSauvegarde stores the result. Whether
 * something changed is judged against two references: copie_, the record as stored, and corpsRecu_
 * with typeRecu_, what the editor returned once filled. EditorMode and option_ must agree before a
 * body is read or a new template made, because they choose the editor and the type.
 */
#include "templates/GestionModeles.h"

#include "shared/Seams.h"

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/FormNewModelesFields.h"
#include "templates/ImagesModeles.h"
#include "templates/TablesModeles.h"

namespace orv {

namespace {

// Oui and Non of the message box.
constexpr int kOui = 6;
constexpr int kNon = 7;
constexpr int kAnnuler = 2;
constexpr int kOk = 1;

// These texts serve as branch keys as well as labels: ChargerArbreModeles adds a branch with its
// label as key, and Evidence looks it up by the same text.
const QString kBrancheEmails = QStringLiteral("E-mails");
const QString kBrancheDocuments = QStringLiteral("Documents");
const QString kBranchePhoning = QStringLiteral("Support de phoning");

// Holds the wait cursor for the length of a scope, so that the early returns of the methods using
// it also put the normal cursor back.
struct Attente {
    VueModeles& vue;
    explicit Attente(VueModeles& v) : vue(v) { vue.setCurseurAttente(true); }
    ~Attente() { vue.setCurseurAttente(false); }
};

}

EditeurModelesHooks& editeurModelesHooks()
{
    // Built on the first call, so the registration at the end of the file can reach it whatever
    // the order of static initialisation.
    static EditeurModelesHooks hooks;
    return hooks;
}

// The view and the tree are held by reference and must outlive this object. The picture upload is
// kept as a function, which Valider hands to EnvoyerImagesLocales.
GestionModeles::GestionModeles(VueModeles& vue, TreeNodes& arbre)
    : vue_(vue), arbre_(arbre), envoiImage_([](const QString& chemin) { return EnvoyerImageFtp(chemin); })
{
}

GestionModeles::~GestionModeles() = default;

// ---------------------------------------------------------------- tree and lists

void GestionModeles::ChargerArbreModeles()
{
    // Cleared before the database is opened: if that fails, the tree stays empty while
    // listeGenLue_ keeps the names of the previous read.
    arbre_.clear();
    Database db = OuvrirBase();
    if (!db)
        return;
    // The order by type matters: rows of one type follow each other, so a change of `t` is enough
    // to tell when a new branch may be due.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Modeles order by TypeModele, NomModele"));
    QString courant = QStringLiteral("-1");
    QStringList gen;
    while (rs.isOpen() && !rs.Eof()) {
        const QString t = rs.text(QStringLiteral("TypeModele")).trimmed();
        bool nombre = false;
        const int code = t.toInt(&nombre);
        // Types 1, 2, 4 and 5 feed the generation list; 0, 3 and 6 are left out of it but can
        // still appear in the tree.
        if (nombre && (code == 1 || code == 2 || code == 4 || code == 5))
            gen << rs.text(QStringLiteral("NomModele"));
        if (t != courant) {
            courant = t;
            // A type that is not a number is looked up as -1. An empty label gives no branch, and
            // the row is then left out of the tree. Two types sharing a label share one branch,
            // hence the contains test.
            const QString libelle = LibelleTypeModele(nombre ? code : -1);
            if (!libelle.isEmpty() && !arbre_.contains(libelle))
                arbre_.add(QString(), libelle, libelle);
        }
        const QString branche = LibelleTypeModele(nombre ? code : -1);
        // A leaf's key is "A" and the record number, so record 12 is "A12". clicArbre tests for
        // that prefix, and LoadModele and Valider rebuild the key to select a leaf.
        if (!branche.isEmpty())
            arbre_.add(branche, QStringLiteral("A") + rs.text(QStringLiteral("Num")), rs.text(QStringLiteral("NomModele")));
        rs.MoveNext();
    }
    // Node positions start at 1. A node with children is a branch and is opened and set in bold;
    // the others take the leaf colour.
    for (int i = 1; i <= arbre_.count(); ++i) {
        const QString key = arbre_.keyAt(i);
        if (arbre_.childCount(key) > 0) {
            arbre_.setExpanded(key, true);
            arbre_.setBold(key, true);
            arbre_.setForeColor(key, couleurRGB(238, 96, 0));
        } else {
            arbre_.setForeColor(key, couleurRGB(51, 85, 170));
        }
    }
    if (arbre_.count() > 10)
        arbre_.ensureVisible(arbre_.keyAt(1));
    // Kept apart from listeGen_, so that re-reading the tree alone, as after a failed deletion,
    // leaves the published generation list as it was.
    listeGenLue_ = gen;
}

// Reloads the tree, then publishes the names just read to the program state, where the merges look
// for them.
void GestionModeles::ChargerModeles()
{
    listeGen_.clear();
    ChargerArbreModeles();
    listeGen_ = listeGenLue_;
    state().setField(fields::FormNewModeles::ListeModelesGen, listeGen_);
}

// Closes the three known branches before opening the one named; a name the tree does not hold
// leaves them closed.
void GestionModeles::Evidence(const QString& TypeModel)
{
    for (const QString& b : {kBrancheEmails, kBrancheDocuments, kBranchePhoning})
        if (arbre_.contains(b))
            arbre_.setExpanded(b, false);
    if (arbre_.contains(TypeModel))
        arbre_.setExpanded(TypeModel, true);
}

// Returns false when there is no name or the user stays on the open template. True does not mean a
// template was found: modele_ may be null, which the caller has to test.
bool GestionModeles::LoadModele()
{
    Attente attente(vue_);
    if (fNomModele.isEmpty())
        return false;
    // The user kept the open template, so the name box and the tree selection go back to it. A
    // template without a record number has no leaf, and the selection is emptied.
    if (ViewMode == 0 && modele_ && !DemanderSauvegarde()) {
        vue_.setNomSaisi(modele_->NomModele);
        arbre_.setSelected(modele_->Num > 0 ? QStringLiteral("A") + QString::number(modele_->Num) : QString());
        return false;
    }
    // option_ keeps its old index while the options are shown cleared; the flag lets clicOption
    // accept a click on that same index.
    if (ViewMode == 0) {
        optionsEffacees_ = true;
        vue_.effacerOptions();
    }
    std::unique_ptr<Modele> lu = GetModele(fNomModele);
    modele_ = std::move(lu);
    // The remembered body and type belong to the template being left. ComposerModele records new
    // ones once the editor has been filled.
    corpsRecu_.reset();
    typeRecu_.reset();
    documentGenere_ = false;
    if (modele_) {
        copie_ = std::make_unique<Modele>();
        copier(*modele_, *copie_);
    } else {
        copie_.reset();
    }
    return true;
}

void GestionModeles::clicArbre(const QString& key)
{
    if (key.isEmpty() || arbre_.childCount(key) > 0 || !key.startsWith(u'A'))
        return;
    Attente attente(vue_);
    fNomModele = arbre_.text(key);
    ComposerModele();
}

// The mode is set before rendering: in mode 1 LoadModele skips the save question and Valider
// refuses to save.
void GestionModeles::clicListeGen(const QString& nom)
{
    ViewMode = 1;
    fNomModele = nom;
    RendreModele();
}

void GestionModeles::clicOption(int index)
{
    if (index < 0 || index > 4)
        return;
    if (index == option_ && !optionsEffacees_)
        return;
    // A type switched on a template nobody edited is no edit of the user's: what the new
    // editor shows counts as the template as received, and leaving it asks nothing.
    const bool intact = ViewMode == 0 && modele_ && copie_
                        && !differeDuRecu(corpsEditeur(), typeDepuisOption(option_, copie_->TypeModele));
    // Changed after `intact` is worked out, which needs the old option and editor, and before
    // retenirCorpsRecu, which derives the type from the new one.
    option_ = index;
    optionsEffacees_ = false;
    if (index == OptionEmails)
        vue_.setOffreMiseAJour(false);
    SwitchEditor(modeEditeurDeOption(index));
    if (intact)
        retenirCorpsRecu();
}

// Sets the editor mode without converting any content, unlike SwitchEditor. With the options
// cleared it falls back to the e-mail option.
void GestionModeles::suivreOption()
{
    if (ViewMode != 0)
        return;
    const int option = optionsEffacees_ ? OptionEmails : option_;
    EditorMode = modeEditeurDeOption(option);
    if (option == OptionEmails)
        vue_.setOffreMiseAJour(false);
}

// ---------------------------------------------------------------- records

void GestionModeles::copier(const Modele& source, Modele& cible) const
{
    cible.Contenu = source.Contenu;
    cible.Num = source.Num;
    cible.Sujet = source.Sujet;
    cible.NomModele = source.NomModele;
    cible.TypeModele = source.TypeModele;
    cible.Utilisateur = source.Utilisateur;
}

// Reads the editor that EditorMode designates, so the mode must match the editor holding the text;
// a mode other than word processing or SMS reads the HTML page.
QString GestionModeles::corpsEditeur()
{
    switch (EditorMode) {
    case EditeurTx:
        return TxGetTx();
    case EditeurSms:
        return vue_.texteSms();
    default:
        return vue_.CkGetHtml();
    }
}

// Takes the type and starting body from option_ but fills the editor chosen by EditorMode, so
// callers set both first. It asks nothing about the template it replaces; DemanderSauvegarde has
// to come before it where edits may be lost.
void GestionModeles::NewEmptyModel()
{
    documentGenere_ = false;
    modele_ = std::make_unique<Modele>();
    const ModeleNeuf neuf = modeleNeufParOption(option_);
    modele_->TypeModele = neuf.type;
    modele_->Contenu = neuf.corps;
    if (option_ == OptionDocument)
        TxMisePageDefaut(tx_);
    switch (EditorMode) {
    case EditeurHtml:
        vue_.CkSetHtml(modele_->Contenu);
        break;
    case EditeurTx:
        tx_.clear();
        if (option_ == OptionDocument)
            TxMisePageDefaut(tx_);
        vue_.documentRecharge();
        break;
    case EditeurSms:
        vue_.setTexteSms(modele_->Contenu);
        break;
    }
    // The copy and the remembered body are both taken from the fresh template, so it counts as
    // unmodified until the user edits it.
    copie_ = std::make_unique<Modele>();
    copier(*modele_, *copie_);
    retenirCorpsRecu();
}

// The save question comes first: if it returns false, the open template, the boxes and the editor
// are left alone.
void GestionModeles::Nouveau_Click()
{
    if (!DemanderSauvegarde())
        return;
    NewEmptyModel();
    vue_.setSujetSaisi(QString());
    vue_.setNomSaisi(QString());
    switch (EditorMode) {
    case EditeurHtml:
        vue_.CkSetHtml(modele_->Contenu);
        break;
    case EditeurTx:
        tx_.clear();
        TxMisePageDefaut(tx_);
        vue_.documentRecharge();
        break;
    case EditeurSms:
        vue_.setTexteSms(QString());
        break;
    }
}

void GestionModeles::PreparerModeleACreer(int option, const QString& nom)
{
    // Set ahead of the rest because suivreOption does nothing outside the managing view.
    ViewMode = 0;
    if (!DemanderSauvegarde())
        return;
    clicOption(option);
    // clicOption returns early when the option is already selected, and SwitchEditor keeps the old
    // mode if the HTML does not load. This call fixes the mode in both cases, before NewEmptyModel
    // picks an editor by it.
    suivreOption();
    NewEmptyModel();
    vue_.setSujetSaisi(QString());
    vue_.setNomSaisi(nom);
    vue_.marquerOption(option);
    vue_.DisposerEditeurs();
}

QString GestionModeles::consigneModeleACreer(int option, const QString& nom)
{
    static const char* const types[] = {"E-mails", "Document", "Phoning", "Documents (html)", "SMS"};
    // An index out of range is brought to the nearest end: -1 gives "E-mails" and 7 gives "SMS".
    const QString type = QString::fromUtf8(types[qBound(0, option, 4)]);
    return QStringLiteral("Créez un modèle de type « %1 » nommé « %2 »").arg(type, nom);
}

// Copies the type and the body, not the name and subject boxes, which Valider reads itself.
void GestionModeles::UpdateModelFromEditor()
{
    if (!modele_)
        return;
    modele_->TypeModele = typeDepuisOption(option_, copie_ ? copie_->TypeModele : -1);
    modele_->Contenu = corpsEditeur();
}

// Needs copie_ to be set; both callers test it. For example, if "<p>a</p>" is stored and the
// editor returns it wrapped in a full page, that wrapped text is corpsRecu_ and finding it again
// is no change. A body counts as changed when it differs from the stored and the received one
// alike.
bool GestionModeles::differeDuRecu(const QString& corps, int type) const
{
    if (corpsRecu_ && corps == *corpsRecu_ && typeRecu_ && type == *typeRecu_)
        return false;
    const bool corpsChange = corps != copie_->Contenu && (!corpsRecu_ || corps != *corpsRecu_);
    return corpsChange || type != copie_->TypeModele;
}

bool GestionModeles::ModeleModifie() const
{
    if (!modele_ || !copie_)
        return false;
    return modele_->NomModele != copie_->NomModele || modele_->Sujet != copie_->Sujet
        || differeDuRecu(modele_->Contenu, modele_->TypeModele);
}

// To be called after the editor has been filled, since it reads the body back from there. Without
// a template both values are emptied.
void GestionModeles::retenirCorpsRecu()
{
    corpsRecu_ = modele_ ? std::optional<QString>(corpsEditeur()) : std::nullopt;
    typeRecu_ = modele_ ? std::optional<qint16>(typeDepuisOption(option_, copie_ ? copie_->TypeModele : -1)) : std::nullopt;
}

// True tells the caller it may replace the open template, false that it must stop.
bool GestionModeles::DemanderSauvegarde()
{
    // Tested before UpdateModelFromEditor, which would otherwise copy a generated document's body
    // into the template.
    if (!modele_ || documentGenere_)
        return true;
    UpdateModelFromEditor();
    const bool modifie = ModeleModifie();
    if (modele_->NomModele.isEmpty() || !modifie)
        return true;
    if (modele_->TypeModele == ModeleEmail && modele_->Sujet.isEmpty())
        return false;
    switch (AfficherMessage(QStringLiteral("Modèle modifié. Sauver les modifications ?"), 3)) {
    case kOui:
        if (modele_->Save())
            return true;
        // A failed save returns false, so the template stays open and its edits are not lost.
        AfficherMessage(QStringLiteral("Erreur lors de l'enregsitrement du modèle. Action Annulée"), 1);
        return false;
    case kNon:
        // UpdateModelFromEditor has already written the edits into modele_, so refusing them means
        // copying the saved values back.
        if (copie_)
            copier(*copie_, *modele_);
        return true;
    case kOk:
        return true;
    case kAnnuler:
    default:
        return false;
    }
}

// A stored template may keep its own name: the match is ignored when the record numbers are equal.
// For a template without a record number, any match counts.
bool GestionModeles::nomDejaPris(const QString& nom) const
{
    const std::unique_ptr<Modele> existant = GetModele(nom);
    if (!existant)
        return false;
    return !(modele_ && modele_->Num > 0 && existant->Num == modele_->Num);
}

void GestionModeles::Valider()
{
    if (ViewMode == 1)
        return;
    Attente attente(vue_);
    UpdateModelFromEditor();
    if (!modele_)
        NewEmptyModel();
    QString nom = vue_.nomSaisi();
    QString sujet = vue_.sujetSaisi();
    if (nom.isEmpty() && sujet.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez saisir un sujet"), 0);
        vue_.focusSujet();
        return;
    }
    // A missing subject is filled from the name, but a missing name is asked for: "Relance" alone
    // gives the subject "Relance", while a subject alone stops the save.
    if (sujet.isEmpty()) {
        sujet = nom;
        vue_.setSujetSaisi(sujet);
    }
    if (nom.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez saisir un nom de modèle"), 0);
        vue_.focusNom();
        return;
    }
    // Another template of that name would be replaced whole: the user decides.
    if (nomDejaPris(nom)
        && AfficherMessage(QStringLiteral("Un modèle portant le même nom existe déjà.\nSouhaitez-vous le remplacer?"), 4)
               != kOui) {
        vue_.focusNom();
        return;
    }
    modele_->Sujet = sujet;
    modele_->NomModele = nom;
    modele_->Utilisateur = state().Utilisateur;
    // Done before Save so that the stored body holds the addresses EnvoyerImagesLocales returns;
    // the page is refilled to show the same text.
    if (modele_->TypeModele == ModeleEmail && modele_->Contenu.contains(QLatin1String("<IMG"), Qt::CaseInsensitive)
        && modele_->Contenu.contains(QLatin1String("src=\""), Qt::CaseInsensitive)) {
        modele_->Contenu = EnvoyerImagesLocales(modele_->Contenu, envoiImage_);
        vue_.CkSetHtml(modele_->Contenu);
    }
    if (modele_->Save()) {
        // The copy is updated after a successful save. On failure it keeps the old values, so
        // differences still count as unsaved.
        if (!copie_)
            copie_ = std::make_unique<Modele>();
        copier(*modele_, *copie_);
        // What the editor shows now is the saved template: the body it was given again (the
        // pictures' new addresses) comes back rewritten, and that is no change of the user's.
        retenirCorpsRecu();
        ChargerModeles();
        // Reloading cleared the tree and its selection, so the leaf is selected again by its
        // record number.
        arbre_.setSelected(QStringLiteral("A") + QString::number(modele_->Num));
    } else {
        JournaliserErreur(QStringLiteral("FormNewModeles.Valider"), 0, QStringLiteral("Modele.Save"));
    }
}

void GestionModeles::ComposerModele()
{
    if (!LoadModele())
        return;
    vue_.setOffreMiseAJour(false);
    if (!modele_) {
        AfficherMessage(QStringLiteral("Pas de modèle selectionné"), 1);
        return;
    }
    vue_.setNomSaisi(modele_->NomModele);
    // Stays -1 when the type is unknown or the word-processing body does not load; no option is
    // marked then.
    int option = -1;
    // The option each type opens in comes from the type table; the cases add their editor's set-up.
    const int optionDuType = optionDeType(modele_->TypeModele);
    switch (modele_->TypeModele) {
    case 0:
        EditorMode = EditeurHtml;
        option_ = option = optionDuType;
        vue_.setSujetSaisi(modele_->Sujet);
        vue_.setSujetVisible(true);
        vue_.CkSetHtml(modele_->Contenu);
        break;
    case 3:
        EditorMode = EditeurHtml;
        option_ = option = optionDuType;
        vue_.setSujetSaisi(modele_->Sujet);
        vue_.setSujetVisible(false);
        vue_.CkSetHtml(modele_->Contenu);
        break;
    case 4:
    case 5:
        EditorMode = EditeurTx;
        if (TxloadTx(modele_->Contenu))
            option_ = option = optionDuType;
        break;
    case 6:
        EditorMode = EditeurSms;
        option_ = option = optionDuType;
        vue_.setTexteSms(modele_->Contenu);
        break;
    case 1:
    case 2:
        EditorMode = EditeurHtml;
        option_ = option = optionDuType;
        vue_.setSujetVisible(false);
        vue_.CkSetHtml(modele_->Contenu);
        vue_.setOffreMiseAJour(true);
        break;
    default:
        break;
    }
    if (option >= 0) {
        optionsEffacees_ = false;
        vue_.marquerOption(option);
    }
    vue_.DisposerEditeurs();
    // Comes last because it reads back what the editor made of the body it was given.
    retenirCorpsRecu();
}

// Carries the content across before changing the mode. Formatting is lost on the way to SMS, so
// going back to another editor does not restore it.
void GestionModeles::SwitchEditor(int mode)
{
    const int depuis = EditorMode;
    if (mode != depuis) {
        if (depuis == EditeurHtml && mode == EditeurTx) {
            // If the HTML cannot be loaded, the mode stays on the page editor, which still holds
            // the content.
            if (!TxLoadHTML(vue_.CkGetHtml()))
                return;
        } else if (depuis == EditeurTx && mode == EditeurHtml) {
            vue_.CkSetHtml(TxGetHtml());
        } else if (depuis == EditeurTx && mode == EditeurSms) {
            vue_.setTexteSms(tx_.text());
        } else if (depuis == EditeurSms && mode == EditeurTx) {
            tx_.clear();
            tx_.loadFromMemory(vue_.texteSms().toUtf8(), platform::TextControl::Text);
            vue_.documentRecharge();
        } else if (depuis == EditeurHtml && mode == EditeurSms) {
            vue_.setTexteSms(vue_.CkGetPlainText());
        } else if (depuis == EditeurSms && mode == EditeurHtml) {
            vue_.CkSetHtml(QStringLiteral("<html><head><title></title></head><body>") + vue_.texteSms()
                           + QStringLiteral("</body></html>"));
        }
    }
    EditorMode = mode;
    vue_.DisposerEditeurs();
}

void GestionModeles::DeleteModele()
{
    if (!modele_)
        return;
    if (modele_->Num > 0) {
        if (AfficherMessage(QStringLiteral("Etes vous sûr de vouloir supprimer le modèle ") + modele_->NomModele
                                + QStringLiteral("?"),
                            4)
            != kOui)
            return;
        Database db = OuvrirBase();
        const bool ok = db && db.execute(QStringLiteral("Delete from Modeles where Num = ?"), {modele_->Num});
        // A statement that ran but removed no row is treated as a failure too: the user is told
        // and the tree is read again, but just a failed statement is logged.
        if (ok && db.rowsAffected() != 0) {
            modele_.reset();
            copie_.reset();
            ChargerModeles();
            NewEmptyModel();
            vue_.setNomSaisi(QString());
            vue_.setSujetSaisi(QString());
            return;
        }
        AfficherMessage(QStringLiteral("Erreur lors de la supression du message..."), 0);
        ChargerArbreModeles();
        if (!ok && db)
            JournaliserErreur(QStringLiteral("DeleteModele"), db.lastError().number, db.lastError().description);
        return;
    }
    // A template without a record number has no row to delete, so no confirmation is asked.
    AfficherMessage(QStringLiteral("Erreur lors de la supression du message..."), 0);
    ChargerArbreModeles();
}

// Turns an HTML template into a word-processing one, keeping the old as a backup: "Relance" is
// saved as "Relance (sav)" and the converted template takes the name "Relance".
void GestionModeles::MettreAJourModele()
{
    if (!modele_)
        return;
    const QString nom = modele_->NomModele;
    const QString sujet = modele_->Sujet;
    modele_->NomModele = nom + QStringLiteral(" (sav)");
    if (!modele_->Save()) {
        // The backup was not stored, so the working template gets its own name back and the
        // conversion stops.
        modele_->NomModele = nom;
        AfficherMessage(QStringLiteral("Erreur lors de la conversion..."), 0);
        return;
    }
    const QString html = vue_.CkGetHtml();
    copie_.reset();
    modele_ = std::make_unique<Modele>();
    modele_->TypeModele = ModeleTraitementTexte;
    modele_->Sujet = sujet;
    modele_->NomModele = nom;
    if (!TxLoadHTML(html))
        return;
    // Option and mode are set directly instead of through clicOption: the document is already
    // loaded, and SwitchEditor would convert the page again.
    option_ = OptionDocument;
    optionsEffacees_ = false;
    vue_.marquerOption(OptionDocument);
    EditorMode = EditeurTx;
    vue_.setOffreMiseAJour(false);
    TxMisePageDefaut(tx_);
    TxReplaceOldFields(tx_);
    vue_.documentRecharge();
    vue_.DisposerEditeurs();
    // Read after the page set-up and field replacement, so that the saved body includes both.
    modele_->Contenu = TxGetTx();
    if (!modele_->Save())
        AfficherMessage(QStringLiteral("Erreur lors de la conversion..."), 0);
    copie_ = std::make_unique<Modele>();
    copier(*modele_, *copie_);
    ChargerArbreModeles();
}

void EditeurModelesHooks::seams(SeamList& l) const
{
    l.add("ouvrirComposition", ouvrirComposition);
    l.add("ouvrirFichier", ouvrirFichier);
}

namespace {
// The initialiser of this constant does the registration when the program loads, without a call
// from elsewhere.
const bool seamsEditeurModelesHooks = registerSeams("editeurModelesHooks", [](SeamList& l) { editeurModelesHooks().seams(l); });
}

}
