/*
 * Merges an HTML letter template with the company and contact shown on the company card, lets the
 * user complete it in a web page, then reads the page back to print, open or save it. A click on a
 * template runs chargerModele, which passes the merged text to afficherPage; contenu_ holds it
 * until the page has loaded and a script puts it there. The three outputs share
 * PreparerFichierImpression, so they work on what the page holds at that moment, not on contenu_.
 */
#include "campaigns/ui/FormEnvoiCourrier.h"

#include "campaigns/CourrierPostal.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/CompanyScreen.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysPublication.h"
#include "shared/Twips.h"
#include "templates/PagesEditeur.h"
#include "templates/RemplacerTout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace orv::campagnes {

namespace {
// A text as a script literal.
QString litteralJs(const QString& texte)
{
    // JSON escaping does the quoting: the text goes into an array of one element, whose brackets
    // are then cut off. For the text a"b the array is ["a\"b"] and the result "a\"b", quotes
    // included, so callers add none.
    const QByteArray tableau = QJsonDocument(QJsonArray{texte}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(tableau.mid(1, tableau.size() - 2));
}

// QPointer goes back to null when the window is deleted, so no stale address stays here. Callers
// get the pointer itself, not a copy.
QPointer<FormEnvoiCourrier>& instanceCourrier()
{
    static QPointer<FormEnvoiCourrier> f;
    return f;
}

// The parent must already have a layout. The title comes back through lien and the description as
// the result, since the constructor makes both clickable.
QLabel* action(const QString& titre, const QString& description, QWidget* parent, QLabel** lien)
{
    auto* bloc = new QWidget(parent);
    auto* v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 4, 0, 4);
    *lien = new QLabel(titre, bloc);
    (*lien)->setStyleSheet(QStringLiteral("color: #2040a0; font-weight: bold; text-decoration: underline;"));
    (*lien)->setCursor(Qt::PointingHandCursor);
    auto* d = new QLabel(description, bloc);
    d->setWordWrap(true);
    v->addWidget(*lien);
    v->addWidget(d);
    parent->layout()->addWidget(bloc);
    return d;
}
}  // namespace

FormEnvoiCourrier::FormEnvoiCourrier(QWidget* parent) : FenetreLettre(QStringLiteral("FormEnvoiCourrier"), {1, 2}, parent)
{
    QWidget* cadre2 = cadreActions();
    QLabel* d4 = action(QStringLiteral("Imprimer"), QStringLiteral("Impression locale avec aperçu"), cadre2, &Imprimer_);
    QLabel* d5 = action(QStringLiteral("Ouvrir ds Word"), QStringLiteral("Modifier dans votre traitement de texte"), cadre2,
                        &Envoyer_);
    QLabel* d7 = action(QStringLiteral("Associer en PJ"), QStringLiteral("Enregistre le document."), cadre2, &ConvertirPDF_);
    actions()->addStretch(1);
    for (QLabel* l : {Imprimer_, Envoyer_, ConvertirPDF_, d4, d5, d7})
        l->installEventFilter(this);
    // QLabel has no click signal, so eventFilter reads these numbers and its switch must match
    // them. A title and its description share one, so either starts the command.
    Imprimer_->setProperty("action", 1);
    d4->setProperty("action", 1);
    Envoyer_->setProperty("action", 2);
    d5->setProperty("action", 2);
    ConvertirPDF_->setProperty("action", 3);
    d7->setProperty("action", 3);
    HTMLED_ = new platform::HtmlView(platform::HtmlView::Mode::Editor, this);
    HTMLED_->setObjectName(QStringLiteral("HTMLED"));
    QGridLayout* g = grille();
    g->addWidget(cadreModeles(), 0, 0);
    g->addWidget(cadre2, 1, 0);
    g->addWidget(HTMLED_, 0, 1, 2, 1);
    g->setColumnMinimumWidth(0, twipsToPixels(2835));
    g->setColumnStretch(1, 1);
    connect(ListeModeles(), &QListWidget::itemClicked, this, &FormEnvoiCourrier::chargerModele);
    // The form page shows the letter once it is loaded; pictures only from the allowed places.
    connect(HTMLED_, &platform::HtmlView::loadFinished, this, [this](bool ok) {
        // A failed load, or a page other than the form copy, must not get the script, which relies
        // on elements and functions of DHTML.html.
        if (!ok || !HTMLED_->url().toLocalFile().endsWith(QLatin1String("/DHTML.html")))
            return;
        // contenu_ is read when the load ends, not when it was asked for, so the page shows the
        // latest letter. Both values go through litteralJs because a quote or line break in them
        // would break the script.
        HTMLED_->runScript(QStringLiteral("politiqueImages = %1; document.getElementById('htmlcontent').value = %2; "
                                          "SetHTML();")
                               .arg(litteralJs(state().setting(keys::AdresseWebImages)), litteralJs(contenu_)));
    });

    dossierPages_ = installerPagesEditeur(state().CheminInitial.isEmpty() ? platform::programFolder()
                                                                          : state().CheminInitial);
    // dossierPages_ must be set and the loadFinished handler connected before this first page,
    // which stays blank until a template is chosen.
    afficherPage(QStringLiteral("<html></html>"));
    dimensionner();
    ChargerListeModeles();
}

FormEnvoiCourrier::~FormEnvoiCourrier() = default;

FormEnvoiCourrier* ouvrirFormEnvoiCourrier() { return ouvrirFenetreLettre(instanceCourrier()); }

void FormEnvoiCourrier::afficherPage(const QString& contenu)
{
    const QString temp = platform::privateTempFolder();
    const QString copie = QDir(temp).filePath(QStringLiteral("DHTML.html"));
    // QFile::copy refuses to overwrite, so the copy left by an earlier letter is removed first.
    QFile::remove(copie);
    QFile::copy(QDir(dossierPages_).filePath(QStringLiteral("DHTML.html")), copie);
    EcrireFichier(QDir(temp).filePath(QStringLiteral("email.html")), contenu, 0);
    // Set before loadFile, because the loadFinished handler takes the text from here.
    contenu_ = contenu;
    HTMLED_->loadFile(copie);
}

void FormEnvoiCourrier::chargerModele()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Database db = OuvrirBase();
    const QString contenu =
        db ? db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = ?"), {modeleSelectionne()}).toString()
           : QString();
    const qint32 numSoc = state().fieldText(fields::FormProspect::Num).toInt();
    const qint32 numContact = state().fieldText(fields::FormProspect::NumContact).toInt();
    afficherPage(RemplacerTout(contenuPourPage(contenu), numSoc, numContact, 0, 0, 0, false));
    QApplication::restoreOverrideCursor();
}

std::optional<QString> FormEnvoiCourrier::LireContenuEditeur()
{
    // A page that never answers costs five seconds, not the window.
    bool lu = false;
    // lu tells an empty letter from silence: the first gives an empty string, the second nullopt,
    // which PreparerFichierImpression treats as a failure.
    const QVariant v =
        HTMLED_->runScriptAndWait(QStringLiteral("ChargerContenu(); document.getElementById('contenu').value"), 5000, &lu);
    return lu ? std::optional<QString>(v.toString()) : std::nullopt;
}

bool FormEnvoiCourrier::PreparerFichierImpression()
{
    const std::optional<QString> html = LireContenuEditeur();
    if (!html || !ecrireFichierImpression(*html)) {
        // Printing what an earlier letter left in the file would be worse than nothing.
        AfficherMessage(MessageFichierImpressionOccupe, 0);
        return false;
    }
    return true;
}

void FormEnvoiCourrier::imprimer()
{
    if (!PreparerFichierImpression())
        return;
    if (!pagePrinter().load(fichierImpression(), kAttentePageMs))
        return;
    // Only a letter the printer took (on paper or into a PDF file) goes into the follow-up.
    const PrintOutcome issue = pagePrinter().previewOutcome();
    // Refused brings a message; any other outcome except Printed ends quietly and is not logged.
    if (issue == PrintOutcome::Refused)
        AfficherMessage(MessageImprimanteAbsente, 0);
    if (issue != PrintOutcome::Printed)
        return;
    const QString modele = modeleImprime();
    callCompanyScreen(companyScreen().journaliserTexte,
                      texteJournalCourrier(state().fieldText(fields::FormProspect::NomContact),
                                           state().fieldText(fields::FormProspect::RaisonSociale), modele));
}

void FormEnvoiCourrier::ouvrirDansWord()
{
    if (PreparerFichierImpression())
        LancerWord(fichierImpression());
}

void FormEnvoiCourrier::sauvegarder()
{
    if (!PreparerFichierImpression())
        return;
    const QString nom =
        sauvegarderCommePj(state().Chemin, state().fieldText(fields::FormProspect::Num).toInt(), modeleSelectionne());
    if (nom.isEmpty()) {
        AfficherMessage(MessageSauvegardeImpossible, 0);
        return;
    }
    // chopped(5) removes as many characters as ".html" has, so Offre.html is announced as Offre.
    AfficherMessage(QStringLiteral("Sauvegarde du fichier effectuée sous le nom de ") + nom.chopped(5)
                        + QStringLiteral(" dans le dossier des documents joints"),
                    0);
}

bool FormEnvoiCourrier::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the mouse release here; other events, and objects without the property,
    // go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("action").isValid()) {
        switch (watched->property("action").toInt()) {
        case 1: imprimer(); break;
        case 2: ouvrirDansWord(); break;
        default: sauvegarder(); break;
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}
