// The finance editor's output: its document menu, the merged document (preview, print,
// generated document, PDF mailed to a contact) and the batch printing of a period's invoices.
#include "reports/ui/FormDetailFinance.h"

#include "database/SharedDatabase.h"
#include "reports/SortieFinance.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/ComposeWindow.h"
#include "shared/Dialing.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/InputBox.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysSociete.h"
#include "templates/GestionModeles.h"
#include "templates/ModelBinderOrv.h"
#include "templates/RemplacerTout.h"
#include "templates/TablesModeles.h"
#include "templates/ui/FormNewModeles.h"
#include "templates/ui/FormPrintPreview.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

namespace orv::reports {

namespace {

namespace F = fields::FormProspect;
// Shared by each failing exit of the batch: no database or invoice template, a period that cannot
// be read, a missing company and an invoice that did not print.
const QString kErreurLot = QStringLiteral("problème lors de l'impression ou de la constitution du fichier à imprimer");
const QString kErreurApercu = QStringLiteral("Problème lors de la génération du fichier à imprimer");
// How long a print waits for the browser to load its page.
constexpr int kAttenteImpressionMs = 30'000;

// Field texts and the company card's fields hold numbers as text, while the merges and database
// calls here take qint32.
qint32 nombre(const QString& t) { return static_cast<qint32>(ValeurNumerique(t)); }

}

// The function-local static is returned by reference, so assigning through the call installs the
// target for every editor. It starts empty, which sends printed documents to the program's page
// printer.
std::function<QString(int job)>& FormDetailFinance::sortieImpression()
{
    static std::function<QString(int)> f;
    return f;
}

// Position i ties three things together: item i of the submenu, contact i and
// NumContactsEnvoi_[i]. MenuEnvoiItemPDF_Click gets nothing but that position, so text and number
// must be updated as a pair.
void FormDetailFinance::preparerMenu()
{
    Database db = OuvrirBase();
    // Without a database the list is empty and the loop does nothing, but the two entries that
    // depend on the document type are still updated.
    const QList<finance::ContactEnvoi> contacts =
        db.isNull() ? QList<finance::ContactEnvoi>() : finance::ContactsEnvoi(db, nombre(state().fieldText(F::Num)));
    // One item per contact with an address, kept while the editor is open.
    const QList<QAction*> items = MenuEnvoyerPDF_->actions();
    for (int i = 0; i < contacts.size(); ++i) {
        // Existing items are renamed before new ones are made: with two items and three contacts,
        // positions 0 and 1 get new texts and position 2 gets a new item.
        QAction* a = i < items.size() ? items.at(i) : nullptr;
        if (!a) {
            a = MenuEnvoyerPDF_->addAction(QString());
            a->setObjectName(QStringLiteral("MenuEnvoiItemPDF"));
            // The lambda keeps the position, not the contact number, so a renamed item needs no
            // new connection.
            connect(a, &QAction::triggered, this, [this, i] { MenuEnvoiItemPDF_Click(i); });
        }
        a->setText(contacts.at(i).email);
        // The loop climbs from 0, so when the list is too short its size is exactly i and append
        // puts the number at the right position.
        if (i < NumContactsEnvoi_.size())
            NumContactsEnvoi_[i] = contacts.at(i).num;
        else
            NumContactsEnvoi_.append(contacts.at(i).num);
    }
    const QString type = texte(QStringLiteral("TypeDocument"));
    // Both actions must already be in actions_: value() gives null for a name it does not hold,
    // and the call goes straight through the pointer.
    actions_.value(QStringLiteral("MenuCreerFacture"))->setEnabled(finance::factureCreable(type));
    actions_.value(QStringLiteral("MenuCreerAvoir"))->setEnabled(finance::avoirCreable(type));
}

void FormDetailFinance::proposerModeleACreer()
{
    // The template looked for first bears the document's type; "Facture" serves every type.
    const QString type = texte(QStringLiteral("TypeDocument")).trimmed();
    // With a type "Avoir" the user is asked for a template of that name and told that "Facture"
    // would do as well; with a blank type the name is "Facture" and the hint below is left out.
    const QString nom = type.isEmpty() ? QStringLiteral("Facture") : type;
    QString question = QStringLiteral("Aucun modèle de document adapté. ")
                     + GestionModeles::consigneModeleACreer(OptionDocumentsHtml, nom);
    if (nom.compare(QStringLiteral("Facture"), Qt::CaseInsensitive) != 0)
        question += QStringLiteral(" (ou « Facture », qui sert à tous les types de documents)");
    question += QStringLiteral(". Souhaitez-vous le créer maintenant ?");
    if (AfficherMessage(question, 4) != ReponseOui)
        return;
    FormNewModeles* f = FormNewModeles::instance();
    // The manager is prepared with the kind and name before it is shown, so the window opens ready
    // for the template the question named.
    f->gestion().PreparerModeleACreer(OptionDocumentsHtml, nom);
    f->afficher();
}

// Returns false when no template was chosen. Otherwise the template's type stays in
// TypeModeleFinance, and the callers read it to know whether the result is in the page file or in
// MyTX_.
bool FormDetailFinance::PreparerDocumentFinance()
{
    // The line totals are computed, not stored: an output asked for before the window's next
    // tick (a document just opened) still merges them, and every number as it shows.
    CalculerTotaux(false);
    Database db = OuvrirBase();
    const std::optional<finance::ModeleFinance> m =
        db.isNull() ? std::nullopt : finance::ChoisirModele(db, texte(QStringLiteral("TypeDocument")));
    if (!m) {
        proposerModeleACreer();
        return false;
    }
    ContenuModeleFinance = m->contenu;
    TypeModeleFinance = m->type;
    const qint32 numSoc = nombre(texte(QStringLiteral("NumSoc")));
    if (m->html()) {
        // The merged HTML leaves through the page file, which the print and preview commands then
        // load by finance::fichierPageFinance().
        const QString fusion = RemplacerTout(m->contenu, numSoc, -1, 0, 0, 0, false);
        if (!finance::EcrirePageFinance(fusion))
            AfficherMessage(QStringLiteral("Le fichier est en cours d'utilisation. Impossible de générer"), 0);
    } else if (m->traitementTexte()) {
        // The template is reloaded on each call because the merge below works in place on MyTX_.
        // NumContactChoisi is 0 until a contact has been chosen.
        MyTX_->loadFromMemory(m->contenu.toUtf8(), platform::TextControl::Rtf);
        RemplacerToutTX(*MyTX_, *MyTxTemp_, numSoc, NumContactChoisi, nombre(texte(QStringLiteral("Num"))), 0, 0);
    }
    return true;
}

// False means that the output must stop because the user chose to fill in the firm's details. One
// of the two settings is enough to skip the question, and declining it lets the document go out as
// it is.
bool FormDetailFinance::ownFirmCheck()
{
    if (!readSetting(keys::Adresse1).isEmpty() || !readSetting(keys::Detail).isEmpty())
        return true;
    if (AfficherMessage(QStringLiteral("Afin que votre document soit complet, certaines informations concernant votre société "
                                       "doivent être renseignées.\r\nSouhaitez-vous les saisir maintenant ?"),
                        4)
        != ReponseOui)
        return true;
    // The settings page is reached through a hook, tested first because it may not be set. The
    // caller is told to stop in both cases.
    if (telephonyHooks().openSettingsPage)
        telephonyHooks().openSettingsPage(0);
    return false;
}

// Takes one of three routes: a PDF file per job when sortieImpression() is set, the caller's run
// when `dansUneSerie` is true, or else a run of its own with messages to the user. MyTX_ must
// already hold the merged document.
bool FormDetailFinance::imprimerTraitementTexte(bool dansUneSerie)
{
    // Static, so job numbers keep rising across calls and editors and two jobs do not get the same
    // one. The first job is 1.
    static int job = 0;
    const int pages = MyTX_->currentPages();
    const auto peindre = [this](QPainter& painter, int page) { MyTX_->printPage(painter, page); };
    if (const auto& sortie = sortieImpression()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(sortie(++job));
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        // A painter begun on a QPrinter is already on the first page, so newPage() comes before
        // the second and later pages: three pages take two calls. Page numbers start at 1.
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                printer.newPage();
            peindre(painter, p);
        }
        // The painter is ended here, before the printer goes out of scope, and its result tells
        // the caller whether the output was finished.
        return painter.end();
    }
    // The caller owns beginRun and endRun here, and gets false for any outcome but Printed, so
    // that it can stop its batch and tell the user once.
    if (dansUneSerie)
        return pagePrinter().printPainted(pages, peindre) == PrintOutcome::Printed;
    // The program's current printer; without one, Qt's print dialog offers its PDF output on
    // a new file named after the document, and the file written is named to the user.
    const QString nom = state().fieldText(F::RaisonSociale) + QLatin1Char(' ') + texte(QStringLiteral("TypeDocument"))
                      + QStringLiteral(" Ref_") + texte(QStringLiteral("Ref"));
    // The run's name is built from the card and the fields: company "Exemple SA", type "Facture"
    // and reference "12" give "Exemple SA Facture Ref_12". If the run does not begin there is
    // nothing to end.
    if (!pagePrinter().beginRun(nom.trimmed()))
        return false;
    const PrintOutcome issue = pagePrinter().printPainted(pages, peindre);
    // The run is ended before the outcome is looked at, so a refusal does not leave it open.
    const QString pdf = pagePrinter().endRun();
    if (issue == PrintOutcome::Refused) {
        AfficherMessage(MessageImprimanteAbsente, 0);
        return false;
    }
    if (!pdf.isEmpty())
        annoncerPdfEcrit(pdf);
    return true;
}

// The checks run from cheapest to most lasting: a type must be entered, the firm's details are
// asked about, and then a new document is stored.
void FormDetailFinance::MenuImprimerElement_Click()
{
    if (texte(QStringLiteral("TypeDocument")).isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord saisir les informations relatives à votre élément financier"), 0);
        return;
    }
    if (!ownFirmCheck())
        return;
    // An empty Num marks a document not stored yet. It is saved first because the merge is given
    // this number, and the company card is then refreshed to list it.
    if (texte(QStringLiteral("Num")).isEmpty()) {
        if (!EnregistrerFinance())
            return;
        callCompanyScreen(companyScreen().InitFinance);
    }
    // Nothing prepared (no template, or the user went to make one): no preview of an empty page.
    if (!PreparerDocumentFinance())
        return;
    // Types 1 and 2 are read from the page file, 4 and 5 from MyTX_. Another type opens no
    // preview.
    if (TypeModeleFinance == 1 || TypeModeleFinance == 2) {
        // An HTML template fills the page file, not the word-processing control: the preview
        // is the merged page's, through the program's page printer.
        if (pagePrinter().load(finance::fichierPageFinance(), kAttenteImpressionMs))
            pagePrinter().preview();
        else
            AfficherMessage(kErreurApercu, 0);
    } else if (TypeModeleFinance == 4 || TypeModeleFinance == 5) {
        FormPrintPreview::instance()->ShowPreview(*MyTX_, QString());
    }
}

// Shares the preview command's checks, then sends the document to print and notes the printing
// against the company and the document's number.
void FormDetailFinance::Imprimer_Click()
{
    if (texte(QStringLiteral("TypeDocument")).isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord saisir les informations relatives à votre élément financier"), 0);
        return;
    }
    if (!ownFirmCheck())
        return;
    if (texte(QStringLiteral("Num")).isEmpty()) {
        if (!EnregistrerFinance())
            return;
        callCompanyScreen(companyScreen().InitFinance);
    }
    PreparerDocumentFinance();
    if (TypeModeleFinance == 1 || TypeModeleFinance == 2) {
        // The && order matters: previewOutcome() works on the page that load() has just brought
        // in, within the waiting time.
        if (pagePrinter().load(finance::fichierPageFinance(), kAttenteImpressionMs)
            && pagePrinter().previewOutcome() == PrintOutcome::Refused)
            AfficherMessage(MessageImprimanteAbsente, 0);
    } else if (TypeModeleFinance == 4 || TypeModeleFinance == 5) {
        imprimerTraitementTexte();
    }
    Database db = OuvrirBase();
    // The note carries the user's name and the day given by Clock, not the document's own date.
    if (!db.isNull())
        finance::NoterImpression(db, nombre(texte(QStringLiteral("NumSoc"))), texte(QStringLiteral("Num")),
                                 texte(QStringLiteral("Numero")), state().Utilisateur, Clock::now().date());
}

// This route does not use MyTX_ or the page file: the template manager gets the template's name
// and the record numbers, and makes the document itself.
void FormDetailFinance::MenuConvertirPDF_Click()
{
    Database db = OuvrirBase();
    const std::optional<finance::ModeleFinance> m =
        db.isNull() ? std::nullopt : finance::ChoisirModele(db, texte(QStringLiteral("TypeDocument")));
    if (!m) {
        proposerModeleACreer();
        return;
    }
    FormNewModeles* f = FormNewModeles::instance();
    f->gestion().ViewMode = 1;
    // The contact is the one selected on the company card, not NumContactChoisi, which belongs to
    // the mail submenu.
    f->gestion().GenerateFinance(m->nom, nombre(texte(QStringLiteral("NumSoc"))), nombre(state().fieldText(F::NumContact)), 0,
                       nombre(texte(QStringLiteral("Num"))), 0,
                       state().fieldText(F::RaisonSociale) + QStringLiteral(" Ref_") + texte(QStringLiteral("Ref")));
    f->afficher();
}

void FormDetailFinance::MenuEnvoiItemPDF_Click(int index)
{
    // The position must exist in the number list, as it is used as an index below.
    if (index < 0 || index >= NumContactsEnvoi_.size())
        return;
    // A document never stored would go out as the unmerged template: it is stored first.
    if (texte(QStringLiteral("Num")).isEmpty()) {
        if (!EnregistrerFinance())
            return;
        callCompanyScreen(companyScreen().InitFinance);
    }
    const qint32 contact = NumContactsEnvoi_.at(index);
    // The chosen contact goes to two places: the card's field, and NumContactChoisi, which the
    // word-processing merge reads. Both must be set before the document is prepared.
    state().setField(F::NumContact, QString::number(contact));
    NumContactChoisi = contact;
    PreparerDocumentFinance();
    const QString pdf = finance::cheminPdfFinance(state().fieldText(F::RaisonSociale), texte(QStringLiteral("TypeDocument")),
                                                  texte(QStringLiteral("Ref")));
    JournaliserDebug(QStringLiteral("FormDetailFinance.MenuEnvoiItemPDF_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    const QList<QAction*> items = MenuEnvoyerPDF_->actions();
    ComposeFields champs;
    // The address is read back from the submenu item at the same position as the number, as
    // preparerMenu() wrote it.
    champs.Destinataire = index < items.size() ? items.at(index)->text() : QString();
    champs.NumContact = QString::number(contact);
    champs.NumSoc = texte(QStringLiteral("NumSoc"));
    if (composeWindow().ouvrir)
        composeWindow().ouvrir(champs);
    // Saved after the compose window's load, which empties its attachment folder.
    MyTX_->save(pdf, platform::TextControl::Pdf);
}

// The batch works through this editor's own fields and controls: each invoice in turn replaces
// what they hold, is merged and is printed.
void FormDetailFinance::MenuImprimerToutesFactures_Click()
{
    const QString aujourdhui = Clock::now().date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString debutTexte = DemanderSaisie(QStringLiteral("Date de début"), aujourdhui);
    // An empty answer to either question ends the command without a message, unlike a date that
    // cannot be read.
    if (debutTexte.isEmpty())
        return;
    const QString finTexte = DemanderSaisie(QStringLiteral("date de fin"), aujourdhui);
    if (finTexte.isEmpty())
        return;
    const std::optional<QDate> debut = finance::LireDateSaisie(debutTexte);
    const std::optional<QDate> fin = finance::LireDateSaisie(finTexte);
    if (!debut || !fin) {
        AfficherMessage(QStringLiteral("Date saisie incorrecte"), 0);
        return;
    }
    Database db = OuvrirBase();
    const std::optional<finance::ModeleFinance> m = db.isNull() ? std::nullopt : finance::ModeleFacture(db);
    if (!m) {
        AfficherMessage(kErreurLot, 0);
        return;
    }
    // The invoice template is taken whatever type the editor shows, and it is read once for the
    // whole batch.
    ContenuModeleFinance = m->contenu;
    TypeModeleFinance = m->type;
    const std::optional<QList<finance::FactureLot>> factures = finance::FacturesPeriode(db, *debut, *fin);
    // No value means the reading failed; an empty list means the period has no invoice. The two
    // get different messages.
    if (!factures) {
        AfficherMessage(kErreurLot, 0);
        return;
    }
    if (factures->isEmpty()) {
        AfficherMessage(QStringLiteral("Pas de facture entre ces deux dates"), 0);
        return;
    }
    // Word-processing invoices are one run: without a printer they go into one PDF file that
    // the print dialog names once, not a dialog per invoice.
    const bool serie = m->traitementTexte() && !sortieImpression();
    // The && keeps beginRun() from being called outside a series. The dates are written with
    // dashes because a slash in the run's name could not stand in a file name.
    if (serie && !pagePrinter().beginRun(QStringLiteral("Factures du %1 au %2")
                                             .arg(debut->toString(QStringLiteral("dd-MM-yyyy")),
                                                  fin->toString(QStringLiteral("dd-MM-yyyy")))))
        return;
    // Every exit after beginRun() must go through this, or the run stays open. Outside a series it
    // does nothing.
    const auto finirSerie = [serie] {
        if (serie) {
            if (const QString pdf = pagePrinter().endRun(); !pdf.isEmpty())
                annoncerPdfEcrit(pdf);
        }
    };
    for (const finance::FactureLot& f : *factures) {
        // All fields are emptied first, so that a value the next invoice lacks is not merged from
        // the previous one.
        for (auto it = champs_.cbegin(); it != champs_.cend(); ++it)
            setTexte(it.key(), QString());
        // One missing company ends the whole batch. The run is closed before the message, so the
        // invoices already painted are not held back by it.
        if (!f.societeTrouvee) {
            finirSerie();
            AfficherMessage(kErreurLot, 0);
            return;
        }
        setTexte(QStringLiteral("Num"), QString::number(f.num));
        CalculerTotaux(false);
        // Set after Num and the totals, so that the merge finds the recipient of this invoice in
        // the field.
        setTexte(QStringLiteral("Soc"), f.destinataire);
        bool ok = true;
        if (m->html()) {
            const QString fusion = RemplacerTout(ContenuModeleFinance, f.numSoc, -1, 0, 0, 0, false);
            // Each step needs the one before: the page is written, loaded, then printed, and the
            // first failure skips the rest and ends the batch.
            ok = finance::EcrirePageFinance(fusion) && pagePrinter().load(finance::fichierPageFinance(), kAttenteImpressionMs)
                 && pagePrinter().printDirect();
        } else if (m->traitementTexte()) {
            // The template is loaded afresh for each invoice, since the previous merge has already
            // replaced its fields in MyTX_.
            ok = MyTX_->loadFromMemory(ContenuModeleFinance.toUtf8(), platform::TextControl::Rtf);
            if (ok) {
                RemplacerToutTX(*MyTX_, *MyTxTemp_, f.numSoc, 0, f.num, 0, 0);
                ok = imprimerTraitementTexte(serie);
            }
        }
        if (!ok) {
            finirSerie();
            AfficherMessage(kErreurLot, 0);
            return;
        }
    }
    finirSerie();
}

}
