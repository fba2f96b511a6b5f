/*
 * Shows web pages beside the links of the displayed company and collects the contact identities
 * found in the pages that load. A successful load starts a script that fetches the page's text;
 * its answer comes back later and adds the new identities to the list. From there the user opens
 * one in the entry form or writes the selected ones to the database. The links depend on the
 * record displayed in the program, which is read again when the window is shown or activated. The
 * window is registered as screen 3 of the main window and lives as a single instance.
 */
#include "companies/ui/FormNewWeb.h"

#include "companies/CaptureWeb.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/WebEngineOwner.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PageIndisponible.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace orv {

namespace {

const QString kLabel = QStringLiteral("formweb");

// Returned by reference so that installFormNewWeb can store the window in it. The pointer turns
// null when the window is destroyed, including by its parent.
QPointer<FormNewWeb>& instanceNewWeb()
{
    static QPointer<FormNewWeb> w;
    return w;
}

// An empty address has no scheme and is refused, as are file: and mailto:.
bool adresseWeb(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

// Pages open only on the web: no local files, no program schemes; a blank page stays
// possible (the window shows one when an address is refused).
class PageWeb : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    // The window's own French page in place of one that could not be loaded.
    void montrerIndisponible(const QUrl& adresse)
    {
        // setHtml navigates to a data: address, which acceptNavigationRequest would otherwise turn
        // down. The flag has to be raised before the call and lets exactly one such navigation
        // through.
        pageIndisponibleEnCours_ = true;
        setHtml(pageIndisponible(QStringLiteral("Page indisponible"), adresse.toString()));
    }
    // A navigation turned down here ends as a failed load that is no page failing.
    bool prendreRefus()
    {
        // Reading the mark clears it, so one refusal excuses one failed load and a later real
        // failure is still reported.
        const bool r = refus_;
        refus_ = false;
        return r;
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // This branch returns before demandee_ is written, so the address that failed is not
        // replaced by that of the substitute page. A data: address asked for by a page itself
        // finds the flag down and is refused.
        if (pageIndisponibleEnCours_ && url.scheme() == QLatin1String("data")) {
            pageIndisponibleEnCours_ = false;
            return true;
        }
        const bool ok = adresseWeb(url) || url.toString() == QLatin1String("about:blank");
        // Only the main frame counts: a frame refused inside a page does not make the page itself
        // fail, and its mark would hide the next real failure.
        if (!ok && isMainFrame)
            refus_ = true;
        // Noted before loading starts, so the address is known even when the page never arrives.
        if (ok && isMainFrame)
            demandee_ = url;
        return ok;
    }

public:
    // The address of the last page asked for (the engine's own answer is the page still shown).
    QUrl demandee() const { return demandee_; }

protected:
    // Console messages from visited pages are dropped instead of filling the program's own debug
    // output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    bool pageIndisponibleEnCours_ = false;
    bool refus_ = false;
    QUrl demandee_;
};

// The page's text as the user sees it, read apart from the page's own scripts and cut, so
// a huge page cannot hold the window.
QString scriptTexte()
{
    // The cut is made inside the script, so the full text of a long page is never handed over to
    // the program. A page without a body gives an empty string.
    return QStringLiteral("(function(){var b=document.body;return b?String(b.innerText).substring(0,%1):'';})()")
        .arg(TailleMaxPageCapturee);
}

QPushButton* lienAction(const QString& nom, const QString& texte, QWidget* parent)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{color:#1f4e9c;text-align:left;text-decoration:underline;border:none}"));
    return b;
}

}

// Builds the bar, the side panel and the browser, then connects them, and starts the first load
// last so that its loadFinished reaches capturer.
FormNewWeb::FormNewWeb(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormNewWeb"));
    setWindowTitle(QStringLiteral("Prospection Internet"));
    platform::HtmlView::prepareEngine();
    // A profile of the window's own, from the engine's owner: nothing on disk (no cookies, cache
    // or history survive the window), no download, and gone after its page however the program
    // ends.
    profil_ = platform::web::newProfile();

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(4, 4, 4, 4);
    auto* barre = new QHBoxLayout;
    Label1_[0] = new QLabel(QStringLiteral("Exploration Internet"), this);
    Label1_[0]->setStyleSheet(QStringLiteral("font-weight:bold"));
    barre->addWidget(Label1_[0]);
    Precedent_ = new BoutonOrv(QStringLiteral("<"), this);
    Precedent_->setObjectName(QStringLiteral("Precedent"));
    Suivant_ = new BoutonOrv(QStringLiteral(">"), this);
    Suivant_->setObjectName(QStringLiteral("Suivant"));
    BoutonAccueil_ = new BoutonOrv(QStringLiteral("Accueil"), this);
    BoutonAccueil_->setObjectName(QStringLiteral("BoutonAccueil"));
    AdresseURL_ = new QLineEdit(this);
    AdresseURL_->setObjectName(QStringLiteral("AdresseURL"));
    // Enter in the address box is caught by eventFilter.
    AdresseURL_->installEventFilter(this);
    OK_ = new BoutonOrv(QStringLiteral("OK"), this);
    OK_->setObjectName(QStringLiteral("OK"));
    for (BoutonOrv* b : {Precedent_, Suivant_, BoutonAccueil_}) {
        b->setFixedWidth(twipsToPixels(b == BoutonAccueil_ ? 1000 : 500));
        barre->addWidget(b);
    }
    barre->addWidget(AdresseURL_, 1);
    OK_->setFixedWidth(twipsToPixels(600));
    barre->addWidget(OK_);
    racine->addLayout(barre);

    auto* corps = new QHBoxLayout;
    NouveauCadre1_ = new QFrame(this);
    NouveauCadre1_->setObjectName(QStringLiteral("NouveauCadre1"));
    NouveauCadre1_->setFrameShape(QFrame::StyledPanel);
    NouveauCadre1_->setFixedWidth(twipsToPixels(3900));
    auto* cote = new QVBoxLayout(NouveauCadre1_);
    // The index is both the place in Label1_ and the end of the object name. The texts hold
    // accents, hence fromUtf8.
    auto titre = [&](int i, const char* texte) {
        Label1_[i] = new QLabel(QString::fromUtf8(texte), NouveauCadre1_);
        Label1_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1_[i]->setStyleSheet(QStringLiteral("font-weight:bold;color:#3a5da8"));
        cote->addWidget(Label1_[i]);
    };
    titre(1, "Informations concernant la société");
    RaisonSociale_ = new QLabel(NouveauCadre1_);
    RaisonSociale_->setObjectName(QStringLiteral("RaisonSociale"));
    cote->addWidget(RaisonSociale_);
    ListeLiens_ = new QListWidget(NouveauCadre1_);
    ListeLiens_->setObjectName(QStringLiteral("ListeLiens"));
    cote->addWidget(ListeLiens_, 1);
    titre(2, "Informations concernant le contact principal");
    // This title also acts as a button: a label has no click signal, so eventFilter watches for
    // the mouse release and exports the page's text.
    Label1_[2]->setCursor(Qt::PointingHandCursor);
    Label1_[2]->installEventFilter(this);
    NomContact_ = new QLabel(NouveauCadre1_);
    NomContact_->setObjectName(QStringLiteral("NomContact"));
    cote->addWidget(NomContact_);
    ListeLiens2_ = new QListWidget(NouveauCadre1_);
    ListeLiens2_->setObjectName(QStringLiteral("ListeLiens2"));
    cote->addWidget(ListeLiens2_, 1);
    titre(3, "Contacts identifiés dans la page en cours");
    List3_ = new QListWidget(NouveauCadre1_);
    List3_->setObjectName(QStringLiteral("List3"));
    List3_->setSelectionMode(QAbstractItemView::MultiSelection);
    cote->addWidget(List3_, 2);
    IntegrerTout_ = lienAction(QStringLiteral("IntegrerTout"), QStringLiteral("Intégrer les identités sélectionnées"), NouveauCadre1_);
    SelectionnerTout_ = lienAction(QStringLiteral("SelectionnerTout"), QStringLiteral("Sélectionner toutes les identités"),
                                   NouveauCadre1_);
    ViderListe_ = lienAction(QStringLiteral("ViderListe"), QStringLiteral("Vider la liste"), NouveauCadre1_);
    for (QPushButton* b : {IntegrerTout_, SelectionnerTout_, ViderListe_})
        cote->addWidget(b);
    corps->addWidget(NouveauCadre1_);

    WebBrowser1_ = new QWebEngineView(this);
    WebBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    // setPage does not give the view ownership of the page, so page_ keeps it for the destructor.
    // The page must be a PageWeb, because capturer casts the view's page to that type.
    auto* page = new PageWeb(profil_);
    platform::web::adoptPage(page);
    page_ = page;
    // These settings hold for this page alone. Scripts stay enabled, as many sites need them, but
    // cannot open windows or reach the clipboard. With the engine's error page off, a failed load
    // leaves room for the page shown by capturer.
    QWebEngineSettings* r = page->settings();
    r->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    r->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    r->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    r->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    r->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    r->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    r->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    WebBrowser1_->setPage(page);
    corps->addWidget(WebBrowser1_, 1);
    racine->addLayout(corps, 1);

    connect(OK_, &BoutonOrv::Click, this, [this] { ouvrir(AdresseURL_->text()); });
    // Does not touch the address box; ajouterCapture updates it if the page yields text.
    connect(BoutonAccueil_, &BoutonOrv::Click, this, [this] { WebBrowser1_->load(pageAccueilWeb()); });
    connect(Precedent_, &BoutonOrv::Click, this, [this] { WebBrowser1_->back(); });
    connect(Suivant_, &BoutonOrv::Click, this, [this] { WebBrowser1_->forward(); });
    connect(WebBrowser1_, &QWebEngineView::loadFinished, this, &FormNewWeb::capturer);
    connect(ListeLiens_, &QListWidget::itemClicked, this, &FormNewWeb::ouvrirLienSociete);
    connect(ListeLiens2_, &QListWidget::itemClicked, this, &FormNewWeb::ouvrirLienContact);
    connect(List3_, &QListWidget::itemDoubleClicked, this, &FormNewWeb::ouvrirIdentite);
    connect(IntegrerTout_, &QPushButton::clicked, this, &FormNewWeb::integrerSelection);
    connect(SelectionnerTout_, &QPushButton::clicked, this, &FormNewWeb::toutSelectionner);
    connect(ViderListe_, &QPushButton::clicked, List3_, &QListWidget::clear);

    TraduireFormulaire(this);
    Form_Activate();
    const QUrl accueil = pageAccueilWeb();
    AdresseURL_->setText(accueil.toString());
    WebBrowser1_->load(accueil);
}

// Qt needs a profile to outlive its pages. Left to the base destructor, the view would go only
// after this body, when the profile has already been released.
FormNewWeb::~FormNewWeb()
{
    // The view, its page, then the profile they ran on.
    delete WebBrowser1_;
    // Deleting a child widget takes it out of its parent's list, so the base destructor does not
    // delete it a second time.
    WebBrowser1_ = nullptr;
    delete page_;
    platform::web::releaseProfile(profil_);
}

bool FormNewWeb::event(QEvent* e)
{
    // The displayed record may have changed while the user was elsewhere. Several refreshes in a
    // row cost little, since the link lists are reloaded only when the company name differs.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        Form_Activate();
    return QWidget::event(e);
}

bool FormNewWeb::eventFilter(QObject* o, QEvent* e)
{
    if (o == AdresseURL_ && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Qt separates the main key (Key_Return) from the one on the keypad (Key_Enter); both open
        // the address. Returning true consumes the key.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ouvrir(AdresseURL_->text());
            return true;
        }
    }
    if (o == Label1_[2] && e->type() == QEvent::MouseButtonRelease) {
        texteDansNotepad();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FormNewWeb::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

// Takes the displayed record again and updates both names. The contact's name is set first, but it
// is the company's name that decides whether the links are reloaded.
void FormNewWeb::Form_Activate()
{
    fiche_ = ficheAffichee();
    NomContact_->setText(fiche_.NomContact);
    setRaisonSociale(fiche_.RaisonSociale);
}

void FormNewWeb::setRaisonSociale(const QString& texte)
{
    // A change of the name refills the link lists.
    if (RaisonSociale_->text() == texte && RaisonSociale_->property("charge").toBool())
        return;
    RaisonSociale_->setText(texte);
    // Marks that the lists have been loaded once. Without it a first call with an empty name would
    // equal the label's initial empty text and return before loading the links; a second call with
    // the same name does return early.
    RaisonSociale_->setProperty("charge", true);
    ChargerLiens();
}

void FormNewWeb::ChargerLiens()
{
    ListeLiens_->clear();
    ListeLiens2_->clear();
    const FicheLiens f = ficheAffichee();
    Database db = OuvrirBase();
    // The qualifier is needed: inside the class the bare name would find this method and not the
    // free function that reads the links.
    const ListesLiens l = orv::ChargerLiens(db, f);
    ListeLiens_->addItems(l.societe);
    ListeLiens2_->addItems(l.contact);
}

// Common path for typed addresses and links. An address that cannot be used comes back empty and
// leads to about:blank, which PageWeb accepts.
void FormNewWeb::ouvrir(const QString& adresse)
{
    const QUrl url = adresseNavigable(adresse);
    WebBrowser1_->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

void FormNewWeb::ouvrirLienSociete(QListWidgetItem* item)
{
    if (!item)
        return;
    // The line's text gives the link's model, which is filled from the record displayed at the
    // time of the click. The result is shown in the address box, then opened like a typed address.
    AdresseURL_->setText(remplirLienSociete(modeleDepuisItem(item->text()), ficheAffichee()));
    ouvrir(AdresseURL_->text());
}

void FormNewWeb::ouvrirLienContact(QListWidgetItem* item)
{
    if (!item)
        return;
    FicheLiens f = ficheAffichee();
    // The contact is taken from the label, so the link matches the name the user sees in the
    // panel.
    f.NomContact = NomContact_->text();
    AdresseURL_->setText(remplirLienContact(modeleDepuisItem(item->text()), f));
    ouvrir(AdresseURL_->text());
}

// Runs at the end of each load. After a failure it shows the substitute page, unless the
// navigation was refused by PageWeb, in which case the page on display stays. The substitute page
// then ends its own load here too, and is not captured because its address is not a web one.
void FormNewWeb::capturer(bool ok)
{
    auto* page = static_cast<PageWeb*>(WebBrowser1_->page());
    if (!ok) {
        // A page that never loaded holds no identity: nothing is captured from it.
        if (!page->prendreRefus())
            page->montrerIndisponible(page->demandee());
        return;
    }
    const QUrl url = page->url();
    if (adresseSansCapture(url.toString()) || !adresseWeb(url))
        return;
    // The script answers later, when the window may be gone or the view on another page. The weak
    // pointer covers the first case, and the address copied now covers the second.
    QPointer<FormNewWeb> garde(this);
    WebBrowser1_->page()->runJavaScript(scriptTexte(), QWebEngineScript::ApplicationWorld,
                                        [garde, url](const QVariant& v) {
                                            if (garde)
                                                garde->ajouterCapture(url, v.toString());
                                        });
}

void FormNewWeb::ajouterCapture(const QUrl& url, const QString& texte)
{
    // Counts the answers received, empty ones included, whereas pageCapturee is emitted only when
    // there was text.
    ++captures_;
    if (texte.isEmpty())
        return;
    // The lines already shown are passed along so that ajouterIdentites works on the full list.
    // Only what it appends is added to the widget: with 3 lines before and 5 after, rows 3 and 4
    // are added, and the selection on the first three is kept.
    QStringList liste;
    for (int i = 0; i < List3_->count(); ++i)
        liste << List3_->item(i)->text();
    const int avant = int(liste.size());
    ajouterIdentites(liste, identitesPage(textePage(url.toString(), texte)));
    for (int i = avant; i < liste.size(); ++i)
        List3_->addItem(liste.at(i));
    // Shows where the browser really is, after redirections for example, which can differ from the
    // address typed.
    AdresseURL_->setText(WebBrowser1_->page()->url().toString());
    emit pageCapturee();
}

void FormNewWeb::ouvrirIdentite(QListWidgetItem* item)
{
    if (!item)
        return;
    // In multi-selection the first click of the double-click has already toggled the line;
    // toggling it again restores the user's choice.
    item->setSelected(!item->isSelected());
    ouvrirSaisieIdentite(saisieDepuisIdentite(item->text()));
}

void FormNewWeb::toutSelectionner()
{
    if (List3_->count() == 0) {
        AfficherMessage(QStringLiteral("Pas de contact identifié."), 0);
        return;
    }
    List3_->selectAll();
}

// Writes the selected lines one by one. A failure does not stop the loop: the line is set aside
// and put back in the list at the end.
void FormNewWeb::integrerSelection()
{
    if (List3_->count() == 0) {
        AfficherMessage(QStringLiteral("Pas de contact identifié."), 0);
        return;
    }
    Database db = OuvrirBase();
    QStringList echecs;
    for (int i = 0; i < List3_->count(); ++i) {
        QListWidgetItem* it = List3_->item(i);
        const QString ligne = it->text();
        // A line of 20 characters or fewer is passed over even when selected; 21 is the shortest
        // that is written.
        if (!it->isSelected() || ligne.size() <= 20)
            continue;
        // Shows the first field of the line, cut to 50 characters. Setting the label directly, not
        // through setRaisonSociale, avoids reloading the links for each line; the next activation
        // puts the displayed company's name back.
        RaisonSociale_->setText(ligne.section(QLatin1Char(';'), 0, 0).left(50));
        if (IntegrerIdentite(db, ligne) == IntegrationIdentite::Echec)
            echecs << ligne;
    }
    // The cache goes first, so that the refreshed list is not built from entries older than these
    // writes.
    ViderCacheSocietes();
    RafraichirListeSocietes();
    // Empties the whole list, unselected and passed-over lines included; only the failures come
    // back below.
    List3_->clear();
    // Lines that could not be written stay listed for another try.
    for (const QString& l : std::as_const(echecs)) {
        List3_->addItem(l);
        // Selected again, so that the same link retries them directly.
        List3_->item(List3_->count() - 1)->setSelected(true);
    }
    if (!echecs.isEmpty())
        AfficherMessage(QString::number(echecs.size())
                            + QStringLiteral(" identité(s) n'ont pas pu être enregistrée(s) ; elles restent dans la liste."),
                        0);
}

void FormNewWeb::texteDansNotepad()
{
    // As in capturer, the answer may come after the window has been destroyed.
    QPointer<FormNewWeb> garde(this);
    const QUrl url = WebBrowser1_->page()->url();
    WebBrowser1_->page()->runJavaScript(scriptTexte(), QWebEngineScript::ApplicationWorld, [garde, url](const QVariant& v) {
        if (!garde)
            return;
        QString texte = textePage(url.toString(), v.toString());
        // Turns the marker into a Windows line break: "Nom RC Ville" becomes two lines.
        texte.replace(QStringLiteral(" RC "), QStringLiteral("\r\n"));
        const QString chemin = QDir(platform::privateTempFolder()).filePath(QStringLiteral("Contenu.txt"));
        // The file is opened only once it has been written; a failure is logged and the user sees
        // nothing open.
        if (!EcrireFichier(chemin, texte, 0)) {
            JournaliserErreur(kLabel, 0, QStringLiteral("Contenu.txt"));
            return;
        }
        platform::openPath(chemin);
    });
}

// Without a main window nothing is created, and the result is the existing window or null.
// Otherwise installFormNewWeb must have registered screen 3 beforehand, since its function is what
// creates the window.
FormNewWeb* amenerFormNewWeb()
{
    if (principale())
        amenerEcran(3);
    return instanceNewWeb();
}

// Registers how screen 3 is brought forward and unloaded; the window itself is created only at the
// first request.
void installFormNewWeb()
{
    EcranPrincipal ecran;
    ecran.amenerDevant = [](QWidget* zone) {
        if (!instanceNewWeb()) {
            // The zone becomes the parent, so the window is also destroyed with it.
            instanceNewWeb() = new FormNewWeb(zone);
            state().setField(fields::Principale::EcranEnCours, 3);
        }
        FormNewWeb* f = instanceNewWeb();
        // The size is taken from the zone each time the screen comes forward, not only at
        // creation.
        f->resize(zone->size());
        f->show();
        f->raise();
        // Called explicitly because a window that is already visible gets no Show event.
        f->Form_Activate();
    };
    // Deleting null does nothing, so unloading a screen that was never opened is allowed. The
    // pointer then reads null, and the next request creates a new window.
    ecran.decharger = [] { delete instanceNewWeb().data(); };
    enregistrerEcran(3, ecran);
}

}
