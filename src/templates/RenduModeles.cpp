// Rendering of templates into documents, the exports of the generated document and the
// word-processing document's way in and out: the second half of GestionModeles.
#include "templates/GestionModeles.h"

#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "templates/FormNewModelesFields.h"
#include "templates/ModelBinderOrv.h"
#include "templates/ModelesManager.h"
#include "templates/PagesEditeur.h"
#include "templates/RemplacerTout.h"
#include "templates/TablesModeles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

// The answer of AfficherMessage that questionRemplacer takes as consent to overwrite.
constexpr int kOui = 6;
const QString& kNumContactProspect = ::orv::fields::FormProspect::NumContact;

QString sautsDePage(QString html)
{
    // Works on its own copy of the text, so the merged HTML and the editor's content are not
    // changed by writing the form's file.
    return html.replace(QStringLiteral("#-SautDePage-#"), QStringLiteral("<DIV STYLE=\"PAGE-BREAK-BEFORE: always\"></DIV>"));
}

QString dossierProgramme()
{
    const QString c = state().CheminInitial;
    return c.isEmpty() ? platform::programFolder() : c;
}

// The form page of the program folder, or ours when the folder has none.
void copierPageFormulaire(const QString& cible)
{
    // QFile::copy refuses to overwrite, so a page left by an earlier form has to go first or the
    // copy would fail.
    QFile::remove(cible);
    if (QFile::copy(dossierProgramme() + QStringLiteral("/DHTML.html"), cible))
        return;
    QFile f(cible);
    if (f.open(QIODevice::WriteOnly))
        f.write(pageFormulaire().toUtf8());
}

}

// ---------------------------------------------------------------- rendering

void GestionModeles::GenerateNewEmptyDoc(qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv, const QString&,
                                         qint32, const QString& pNomFichier)
{
    fNumSoc = pNumSoc;
    fNumContact = pNumContact;
    fNumCV = pNumCv;
    // Clears the number that an earlier GenerateFinance may have left, which would otherwise go
    // into the next merge.
    fNumFinance = 0;
    fNomFichier = pNomFichier;
    htmlFusionne_.clear();
    ViewMode = 1;
    EditorMode = EditeurTx;
    // A blank letter is no template's: the name and file of the document made before (another
    // person's) would be taken for this one's, and its PDF written under them.
    fNomModele.clear();
    state().setField(fields::FormNewModeles::ListeModeles, QString());
    vue_.setNomModeleAffiche(QString());
    // The template name is passed empty, so the proposed file name rests on the caller's name and
    // today's date.
    vue_.setNomFichierSaisi(nomFichierGenere(QString(), fNomFichier, Clock::today()));
    NewEmptyModel();
    documentGenere_ = true;
    tx_.clear();
    // The page setup is applied after the clear and before the view is told to reload, so the view
    // shows the blank page with its final layout.
    TxMisePageDefaut(tx_);
    vue_.documentRecharge();
    vue_.DisposerEditeurs();
}

void GestionModeles::GenerateDoc(qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv, const QString& pNomModele,
                                 qint32, const QString& pNomFichier, const QString& pContenuHTML)
{
    fNomModele = pNomModele;
    fNumSoc = pNumSoc;
    fNumContact = pNumContact;
    fNumCV = pNumCv;
    fNumFinance = 0;
    fNomFichier = pNomFichier;
    htmlFusionne_.clear();
    // Without content the template is loaded by its name. With content, that text is rendered as a
    // template of its own and pNomModele is not used for loading.
    if (pContenuHTML.isEmpty()) {
        RendreModele();
        return;
    }
    modele_ = std::make_unique<Modele>();
    modele_->Contenu = pContenuHTML;
    modele_->TypeModele = ModeleHtml2;
    // An empty name makes RendreModele keep the template built here. With the name still set it
    // would call LoadModele, which reads the template of that name.
    fNomModele.clear();
    RendreModele();
    // Rendering has just loaded the merged HTML into tx_, so the default page setup has to come
    // after it. The view is told to reload a second time because the first notice came before this
    // setup.
    TxMisePageDefaut(tx_);
    vue_.documentRecharge();
}

void GestionModeles::GenerateFinance(const QString& pNomModele, qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv,
                                     qint32 pNumFinance, qint32, const QString& pNomFichier)
{
    fNomModele = pNomModele;
    fNumSoc = pNumSoc;
    fNumContact = pNumContact;
    fNumCV = pNumCv;
    // Of the three ways to start a document here, this one alone keeps a finance number, and
    // RendreModele hands it to the merge. RemplacerTout accepts it without reading it.
    fNumFinance = pNumFinance;
    fNomFichier = pNomFichier;
    RendreModele();
}

// Common end of GenerateDoc and GenerateFinance: settles which template to use, shows its names,
// merges its content with the stored record numbers and loads the result into tx_. The record
// numbers must be set before the call, and either fNomModele or modele_ must name the source. It
// returns early, with documentGenere_ untouched, when no template is found.
void GestionModeles::RendreModele()
{
    if (!fNomModele.isEmpty()) {
        if (!LoadModele())
            return;
    } else if (modele_) {
        // Raw content has no name of its own, and the displayed name and the proposed file name
        // below are both taken from NomModele.
        modele_->NomModele = QStringLiteral("Brut");
    }
    // With a name set, this is reached only when LoadModele returned true and still left modele_
    // empty, so its result alone does not prove that the template exists.
    if (!modele_) {
        if (fNomModele.isEmpty()) {
            AfficherMessage(QStringLiteral("Pas de modele sélectionné..."), 1);
            return;
        }
        // A template the program asks for by name (the organigram's) that a new base does not
        // have yet: the user is told which one to make, and the manager is ready to make it.
        const QString nom = fNomModele;
        AfficherMessage(QStringLiteral("Le modèle « %1 » n'existe pas encore. ").arg(nom)
                            + consigneModeleACreer(OptionDocument, nom)
                            + QStringLiteral(" : le gestionnaire de modèles s'ouvre sur ce nouveau modèle, à compléter puis "
                                             "enregistrer."),
                        1);
        PreparerModeleACreer(OptionDocument, nom);
        return;
    }
    state().setField(fields::FormNewModeles::ListeModeles, modele_->NomModele);
    vue_.setNomModeleAffiche(modele_->NomModele);
    vue_.setNomFichierSaisi(nomFichierGenere(modele_->NomModele, fNomFichier, Clock::today()));

    const int type = modele_->TypeModele;
    // Types 1 and 2 are merged as HTML text and then loaded into the document. Types 4 and 5 go
    // the other way round: the RTF is loaded into a draft document first and the merge works
    // inside it.
    if (type == 1 || type == 2) {
        htmlFusionne_.clear();
        // Tested on the template before the merge, so a form that arrives with a merged value does
        // not change the mode.
        const bool formulaire = ContientFormulaire(modele_->Contenu);
        EditorMode = formulaire ? EditeurHtml : EditeurTx;
        QString corps = modele_->Contenu;
        // Changes a declared charset such as "charset=unicode" to windows-1252. It is done on a
        // copy, so modele_ keeps the content as stored and a later save does not write the altered
        // text.
        corps.replace(QStringLiteral("=unicode"), QStringLiteral("=windows-1252"));
        // The final false is GarderCouleurs: the greys of the layout take the colour of the
        // CouleurCV setting.
        htmlFusionne_ = RemplacerTout(corps, fNumSoc, fNumContact, fNumFinance, fNumCV, fNumAO, false);
        TxLoadHTML(htmlFusionne_);
        // A template with a form is exported as HTML and not as PDF, and the label must say the
        // same as the switch.
        vue_.setExportsPdf(!formulaire);
        vue_.setLibelleExport(formulaire ? QStringLiteral("Enregistre le document au format HTML.")
                                         : QStringLiteral("Enregistre le document au format PDF."));
        if (formulaire) {
            const QString temp = platform::privateTempFolder();
            // The page and the merged text are written side by side in the private folder, and
            // both are in place before the page is shown.
            cheminFormulaire_ = temp + QStringLiteral("/DHTML.html");
            copierPageFormulaire(cheminFormulaire_);
            EcrireFichier(temp + QStringLiteral("/email.html"), sautsDePage(htmlFusionne_), 0);
            vue_.afficherPageFormulaire(cheminFormulaire_);
            vue_.setLienFormulaire(true, QStringLiteral("Vue éditeur"));
            ViewForm = true;
        } else {
            vue_.setLienFormulaire(false, QStringLiteral("Vue formulaire"));
            ViewForm = false;
            vue_.afficherPageEditeur();
            vue_.CkSetHtml(htmlFusionne_);
        }
    } else if (type == 4 || type == 5) {
        EditorMode = EditeurTx;
        // The merge runs in the draft, and tx_ receives only the finished result, carried over as
        // RTF. The draft is emptied first so that nothing of the previous document stays in it.
        brouillon_.clear();
        brouillon_.loadFromMemory(modele_->Contenu.toUtf8(), platform::TextControl::Rtf);
        RemplacerToutTX(brouillon_, brouillon2_, fNumSoc, fNumContact, fNumFinance, fNumCV, fNumAO);
        TxloadTx(QString::fromUtf8(brouillon_.saveToMemory(platform::TextControl::Rtf)));
        vue_.setExportsPdf(true);
        vue_.setLibelleExport(QStringLiteral("Enregistre le document au format PDF."));
    }
    documentGenere_ = true;
    vue_.DisposerEditeurs();
}

void GestionModeles::basculerVueFormulaire()
{
    // Switches between the editor and the form page and carries the content across each time.
    // Towards the form, the editor's HTML goes through email.html; on the way back, the form's
    // content is put into the editor.
    if (!ViewForm) {
        const QString html = vue_.CkGetHtml();
        const QString temp = platform::privateTempFolder();
        cheminFormulaire_ = temp + QStringLiteral("/DHTML.html");
        copierPageFormulaire(cheminFormulaire_);
        // If the text cannot be written, the view stays on the editor and ViewForm stays false, so
        // the next click tries the same direction again.
        if (!EcrireFichier(temp + QStringLiteral("/email.html"), sautsDePage(html), 0)) {
            JournaliserErreur(QStringLiteral("FormNewModeles.lbformview_click"), 0, QStringLiteral("email.html"));
            return;
        }
        vue_.afficherPageFormulaire(cheminFormulaire_);
        vue_.setLienFormulaire(true, QStringLiteral("Vue éditeur"));
        ViewForm = true;
        return;
    }
    // The content is read while the form page is still the one shown, before the editor takes its
    // place.
    const QString contenu = vue_.lireFormulaire();
    vue_.afficherPageEditeur();
    vue_.CkSetHtml(contenu);
    vue_.setLienFormulaire(true, QStringLiteral("Vue formulaire"));
    ViewForm = false;
}

// ---------------------------------------------------------------- exports

QString GestionModeles::dossierExport(bool pdfOuWord) const
{
    // A document without a company has no export folder. The empty result tells the exports below
    // to give up before a path is built.
    if (fNumSoc <= 0)
        return QString();
    QString dossier;
    // On MySQL, PDF and word-processing exports go to a special folder of the user's system
    // instead of the company's. In the other cases company 12 gets "/PJ/S12" under state().Chemin.
    // OuvrirDansWord passes true even when it goes on to write HTML.
    if (pdfOuWord && EstMySQL())
        dossier = DossierSpecial(5);
    else
        dossier = state().Chemin + QStringLiteral("/PJ/S") + QString::number(fNumSoc);
    if (!dossier.isEmpty())
        QDir().mkpath(dossier);
    return dossier;
}

QString GestionModeles::cheminBaseExport(const QString& dossier) const
{
    // A name of blanks counts as none, and the fallback is the template name, an underscore and
    // the day in eight digits. The result has no extension: the callers append their own.
    QString nom = vue_.nomFichierSaisi().trimmed();
    if (nom.isEmpty())
        nom = fNomModele + u'_' + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    // A typed name stays one file inside the company's folder.
    return dossier + u'/' + platform::safeFileName(nom);
}

bool GestionModeles::questionRemplacer(const QString& chemin) const
{
    // No file in the way counts as consent, so the user is asked only when something would be
    // replaced.
    if (!QFileInfo::exists(chemin))
        return true;
    return AfficherMessage(QStringLiteral("Un fichier portant le même nom existe déjà.\nSouhaitez-vous le remplacer?"), 4)
        == kOui;
}

// Returns the path of the written PDF. An empty string covers three cases alike: no company, a
// refusal to overwrite and a failed write, of which only the last is logged.
QString GestionModeles::ImgSavePdf()
{
    const QString dossier = dossierExport(true);
    if (dossier.isEmpty())
        return QString();
    const QString chemin = cheminBaseExport(dossier) + QStringLiteral(".pdf");
    if (!questionRemplacer(chemin))
        return QString();
    if (!TxSauverFichier(tx_, chemin, platform::TextControl::Pdf)) {
        JournaliserErreur(QStringLiteral("FormNewModeles.ImgSavePdf"), 0, chemin);
        return QString();
    }
    // The hook may be unset, so it is tested first; the PDF is kept and its path returned either
    // way.
    if (editeurModelesHooks().ouvrirFichier)
        editeurModelesHooks().ouvrirFichier(chemin);
    return chemin;
}

// True means the request is dealt with, which includes a user who declines to overwrite. False is
// left for a missing folder or a failed write, so a caller can tell a refusal from a failure.
bool GestionModeles::OuvrirDansWord()
{
    const QString dossier = dossierExport(true);
    if (dossier.isEmpty())
        return false;
    const QString base = cheminBaseExport(dossier);
    // The word-processing document is saved from tx_ as .docx. In the other mode the HTML is taken
    // from the view's editor, which holds the user's latest edits.
    if (EditorMode == EditeurTx) {
        const QString chemin = base + QStringLiteral(".docx");
        if (!questionRemplacer(chemin))
            return true;
        if (!TxSauverFichier(tx_, chemin, platform::TextControl::Docx)) {
            JournaliserErreur(QStringLiteral("FormNewModeles.OuvrirDansWord"), 0, chemin);
            return false;
        }
        LancerWord(chemin);
        return true;
    }
    const QString chemin = base + QStringLiteral(".html");
    if (!questionRemplacer(chemin))
        return true;
    if (!EcrireFichier(chemin, EncoderEntites(vue_.CkGetHtml()), 0)) {
        JournaliserErreur(QStringLiteral("FormNewModeles.OuvrirDansWord"), 0, chemin);
        return false;
    }
    LancerWord(chemin);
    return true;
}

QString GestionModeles::SaveAsHtml()
{
    const QString dossier = dossierExport(false);
    if (dossier.isEmpty())
        return QString();
    const QString chemin = cheminBaseExport(dossier) + QStringLiteral(".html");
    if (!questionRemplacer(chemin))
        return QString();
    // The text comes from the view's HTML editor and not from tx_, so changes made only in the
    // word-processing document are not in this file.
    if (!EcrireFichier(chemin, EncoderEntites(vue_.CkGetHtml()), 0)) {
        JournaliserErreur(QStringLiteral("FormNewModeles.SaveAsHtml"), 0, chemin);
        return QString();
    }
    return chemin;
}

QString GestionModeles::EnvoyerParMail()
{
    JournaliserDebug(QStringLiteral("FormNewModeles.envoyerparemail"), QStringLiteral("Calling FormNewMail2"), QString());
    // A generated document goes to the records it was made for (a letter to a candidate to the
    // candidate), whatever the company card shows; the management view sends for the card's.
    const bool genere = ViewMode == 1 && fNumSoc > 0;
    const qint32 soc = genere ? fNumSoc : state().fieldInt(fields::FormProspect::Num);
    const qint32 contact = genere ? fNumContact : state().fieldInt(kNumContactProspect);
    // The message window is opened before the PDF is made, with the company and contact chosen
    // above. The attachment is not passed to it here: its path is the return value.
    if (editeurModelesHooks().ouvrirComposition)
        editeurModelesHooks().ouvrirComposition(soc, contact);
    // Only the word-processing mode produces an attachment; an empty path means there is none.
    if (EditorMode != EditeurTx)
        return QString();
    const QString dossier = platform::privateTempFolder() + QStringLiteral("/PjMail");
    QDir().mkpath(dossier);
    QString nom = FiltrerCaracteres(vue_.nomFichierSaisi());
    // The test follows the filter because removing characters can leave a typed name empty.
    if (nom.trimmed().isEmpty())
        nom = fNomModele + u'_' + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    const QString chemin = dossier + u'/' + platform::safeFileName(nom + QStringLiteral(".pdf"));
    if (!TxSauverFichier(tx_, chemin, platform::TextControl::Pdf))
        JournaliserErreur(QStringLiteral("FormNewModeles.EnvoyerParMail"), 0, chemin);
    return chemin;
}

QString GestionModeles::pageApercuHtml()
{
    // The path is the same at each call, so a new preview takes the place of the one before.
    const QString chemin = platform::privateTempFolder() + QStringLiteral("/previsu.html");
    EcrireFichier(chemin, vue_.CkGetHtml(), 0);
    return chemin;
}

// ---------------------------------------------------------------- document in and out

bool GestionModeles::TxloadTx(const QString& TxContent)
{
    const bool ok = tx_.loadFromMemory(TxContent.toUtf8(), platform::TextControl::Rtf);
    if (!ok)
        JournaliserErreur(QStringLiteral("FromModele.TxloadTx"), 0, QStringLiteral("LoadFromMemory"));
    // The view is told even after a failed load, so that it shows whatever tx_ now holds.
    vue_.documentRecharge();
    return ok;
}

bool GestionModeles::TxLoadHTML(const QString& html)
{
    const bool ok = tx_.loadFromMemory(html.toUtf8(), platform::TextControl::Html);
    if (!ok)
        JournaliserErreur(QStringLiteral("FromModele.TxLoadHTML"), 0, QStringLiteral("LoadFromMemory"));
    vue_.documentRecharge();
    return ok;
}

QString GestionModeles::TxGetTx()
{
    const QByteArray rtf = tx_.saveToMemory(platform::TextControl::Rtf);
    // An empty buffer is treated as a failed save. The failure comes back as the text "-1", so a
    // test for an empty string does not catch it.
    if (rtf.isEmpty()) {
        JournaliserErreur(QStringLiteral("FromModele.GetTX"), 0, QStringLiteral("SaveToMemoryBuffer"));
        return QStringLiteral("-1");
    }
    return QString::fromUtf8(rtf);
}

QString GestionModeles::TxGetHtml()
{
    const QByteArray html = tx_.saveToMemory(platform::TextControl::Html);
    if (html.isEmpty()) {
        JournaliserErreur(QStringLiteral("FromModele.GetHTML"), 0, QStringLiteral("SaveToMemoryBuffer"));
        return QStringLiteral("-1");
    }
    return QString::fromUtf8(html);
}

// Stores the open document as a template. A template without a name takes the one typed in the
// view, and an existing name is kept whatever has been typed. The type becomes
// ModeleTraitementTexte even if the template had another one before.
void GestionModeles::TxSauverModele()
{
    if (!modele_)
        modele_ = std::make_unique<Modele>();
    // A row without a name could never be opened again.
    if (modele_->NomModele.isEmpty())
        modele_->NomModele = vue_.nomSaisi().trimmed();
    if (modele_->NomModele.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez saisir un nom de modèle"), 0);
        vue_.focusNom();
        return;
    }
    // Taken once, so that the text stored in the row and the text reloaded below are the same.
    const QString rtf = TxGetTx();
    modele_->TypeModele = ModeleTraitementTexte;
    modele_->Contenu = rtf;
    if (!modele_->Save()) {
        JournaliserErreur(QStringLiteral("FormModeles.TxSauverModele"), 0, modele_->NomModele);
        return;
    }
    // Reached only after a successful Save, so a failed one leaves copie_ as it was.
    if (copie_)
        copier(*modele_, *copie_);
    tx_.clear();
    TxloadTx(rtf);
    ChargerModeles();
}

bool GestionModeles::OuvrirFichier(QString chemin)
{
    // Takes off the quotes around a path, as in "C:\lettre.rtf". The size test keeps a single
    // quote from counting as both the opening and the closing one, and a pair with nothing inside
    // ends as an empty path, refused just below.
    if (chemin.size() >= 2 && chemin.startsWith(u'"') && chemin.endsWith(u'"'))
        chemin = chemin.mid(1, chemin.size() - 2);
    if (chemin.isEmpty())
        return false;
    // The format is settled before tx_ is touched, so an unknown extension leaves the open
    // document as it is.
    const int format = getformatfromextension(chemin);
    if (format == 0) {
        AfficherMessage(QStringLiteral("Type de fichier inconnu."), 1);
        return false;
    }
    vue_.setCurseurAttente(true);
    const bool ok = tx_.load(chemin, format);
    // Restored before the result is looked at, so the wait cursor does not stay on behind the
    // error message.
    vue_.setCurseurAttente(false);
    vue_.documentRecharge();
    if (!ok) {
        JournaliserErreur(QStringLiteral("FormModeles.TxOpenFile"), 0, chemin);
        AfficherMessage(QStringLiteral("Erreur lors de l'ouverture du fichier.\n")
                            + QStringLiteral("Le fichier %1 n'a pas pu être lu.").arg(QFileInfo(chemin).fileName()),
                        1);
    }
    return ok;
}

QString GestionModeles::exporterModele()
{
    // Unlike the exports of a generated document, this one needs no company, uses a fixed file
    // name and does not call questionRemplacer. The file is in the control's own format.
    const QString dossier = DossierSpecial(5);
    if (dossier.isEmpty())
        return QString();
    QDir().mkpath(dossier);
    const QString chemin = dossier + QStringLiteral("/ModeleExport.durtx");
    if (!tx_.save(chemin, platform::TextControl::Own)) {
        JournaliserErreur(QStringLiteral("FormNewModeles.mExportTX_Click"), 0, chemin);
        AfficherMessage(QStringLiteral("Erreur lors de l'enregistrement du fichier ") + chemin, 0);
        return QString();
    }
    return chemin;
}

}
