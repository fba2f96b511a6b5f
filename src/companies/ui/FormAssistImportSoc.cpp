/*
 * Runs the import assistant window: the user picks a source in a radio list, and "Suivant" leads
 * through that source's panel to the import itself. The panels are frames laid over the list by
 * placerCadre, and for most sources EtapeAffichee decides whether the next "Suivant" shows the
 * panel or acts on it. The import work sits in functions and hooks outside the window, which get
 * the boxes' texts as arguments or through state() fields. The free functions at the end share one
 * window, held by instance(), and open it at a chosen step.
 */
#include "companies/ui/FormAssistImportSoc.h"

#include "companies/ImportListeEmails.h"
#include "companies/ListeSocietes.h"
#include "database/SharedDatabase.h"
#include "database/ui/LargeurChamps.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormMessagerieFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysReception.h"
#include "shared/TextForms.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FileDialogs.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "shell/NomsFenetres.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace orv {

namespace {

namespace champs = fields::FormAssistImportSoc;
// The same name serves as the window's object name, as its key in enregistrerFenetre and as the
// target of the side panel entry, so the three stay in step.
const QString& kFenetre = fenetre::AssistImportSoc;
const QString kVisible = QStringLiteral("FormAssistImportSoc.Visible");
constexpr int kLargeur = 9300, kHauteur = 6600;  // twips
constexpr int kCache = 9150;                      // left edge of a hidden panel
// placerCadre and cadreAffiche compare a panel's left edge with this limit. The positions used for
// shown panels run from 360 to 860 and kCache is 9150, so a new position has to stay under 1000 or
// the panel counts as hidden.
constexpr int kSeuilCache = 1000;

// The QPointer turns null by itself once the window is deleted, so amenerAssistImportSoc can tell
// a closed assistant from a live one and build another. It doesn't own the window, which goes
// through closeEvent.
QPointer<FormAssistImportSoc>& instance()
{
    static QPointer<FormAssistImportSoc> w;
    return w;
}

int px(double twips) { return twipsToPixels(twips); }
QRect rectTwips(int x, int y, int l, int h) { return QRect(px(x), px(y), px(l), px(h)); }

// The label belongs to its parent, so callers may drop the pointer. Wrapping is on, but the height
// is fixed: a text that needs several lines has to come with a larger h than the default.
QLabel* etiquette(QWidget* parent, const QString& texte, int x, int y, int l, int h = 255)
{
    auto* e = new QLabel(texte, parent);
    e->setGeometry(rectTwips(x, y, l, h));
    e->setWordWrap(true);
    return e;
}

const struct {
    // The index becomes the button's id in sources_ and the number in its SourceCV name, and
    // BoutonOrv2_Click switches on it, so it has to agree with the Source constants. Rows may be
    // reordered freely, since the table order only sets the display order. No row has index 6, so
    // sources_->button(6) is null.
    int index;
    const char* legende;
} kSources[] = {
    {0, "Importer depuis un fichier Excel ou CSV (texte avec séparateur point-virgule)"},
    {1, "Saisie manuelle simplifiée d'une société ou d'un contact"},
    {2, "Créer les contacts par analyse des emails reçus dans MS Outlook (épisodique)"},
    {3, "Importer le dossier Contacts de MS Outlook"},
    {4, "Créer les contacts par analyse des emails reçus (permanent)"},
    {5, "Importer depuis un fichier VCF (V-Card)"},
    {7, "Importer par copier-coller d'une liste d'emails"},
};

// The entry fields: name, label, column (0 left, 1 right), row.
const struct {
    // Both the object name and the key in champs_. saisie() and setSaisie() look boxes up by this
    // text, so a name changed here alone would read back as an empty field without an error.
    const char* nom;
    const char* libelle;
    int colonne;
    // Rows are 340 twips apart from 400, so rank 5 (Telephone) sits at 400 + 5 * 340 = 2100. Row 4
    // on the left is shared with Ville, and row 7 on the right belongs to Pays; construireCadres
    // adds both by hand.
    int rang;
} kChampsSaisie[] = {
    {"RaisonSociale", "Raison sociale", 0, 0}, {"Siret", "RCS - SIRET", 0, 1},   {"Adresse1", "Adresse", 0, 2},
    {"Adresse2", "", 0, 3},                    {"CP", "CP - Ville", 0, 4},       {"Telephone", "Tel", 0, 5},
    {"Fax", "Fax", 0, 6},                      {"Email", "Email", 0, 7},         {"SiteWeb", "Site Internet", 0, 8},
    {"Nom", "Nom", 1, 0},                      {"Prenom", "Prenom", 1, 1},       {"Fonction", "Fonction", 1, 2},
    {"Naf", "APE", 1, 3},                      {"CA", "C.A.", 1, 4},             {"Effectif", "Effectif", 1, 5},
    {"Text2", "Maison mère", 1, 6},
};

}

// construireCadres has to come before the connections and before the categories are loaded: it
// creates buttons 5 to 7, which sit on their panels, and ListeCategories_. Buttons 1 to 4 belong
// to the window and are created here.
FormAssistImportSoc::FormAssistImportSoc(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kFenetre);
    setWindowTitle(QStringLiteral("Assistant d'importation"));
    setFixedSize(px(kLargeur), px(kHauteur));
    auto* titre = etiquette(this, QStringLiteral("Alimentation de la base de données en sociétés et contacts"), 360, 150, 8400, 300);
    QFont f = titre->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    titre->setFont(f);
    construireSources();
    construireCadres();

    Info_ = etiquette(this, QStringLiteral("Information d'intégration"), 360, 5550, 8400, 255);
    Info_->setObjectName(QStringLiteral("Info"));
    const struct {
        int n;
        const char* legende;
        int x;
    } boutons[] = {{4, "Interrompre", 360}, {3, "Précédent", 3900}, {2, "Suivant", 5600}, {1, "Fermer", 7300}};
    for (const auto& b : boutons) {
        auto* bo = new BoutonOrv(QString::fromUtf8(b.legende), this);
        bo->setObjectName(QStringLiteral("BoutonOrv%1").arg(b.n));
        bo->setGeometry(rectTwips(b.x, 5950, 1600, 420));
        boutons_[b.n] = bo;
    }
    connect(boutons_[1], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv1_Click);
    connect(boutons_[2], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv2_Click);
    connect(boutons_[3], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv3_Click);
    connect(boutons_[4], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv4_Click);
    connect(boutons_[5], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv5_Click);
    connect(boutons_[6], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv6_Click);
    connect(boutons_[7], &BoutonOrv::Click, this, &FormAssistImportSoc::BoutonOrv7_Click);

    // A hidden assistant goes: the next opening starts from a fresh window.
    Timer1_ = new QTimer(this);
    Timer1_->setInterval(1000);
    // close() reaches closeEvent, which asks for deletion, so a window hidden by suivantSaisie
    // goes at the next tick, about a second later at most. If it is shown again before that tick,
    // it is kept along with its contents.
    connect(Timer1_, &QTimer::timeout, this, [this] {
        if (!isVisible())
            close();
    });
    Timer1_->start();

    // The category list of the pasted-list panel: the company screen's, in order.
    const QStringList categories = state().field(fields::FormProspect::ListeCategories).toStringList();
    // The categories are copied once, at construction; a change to the field while the assistant
    // is open shows only in the next window.
    ListeCategories_->addItems(categories);
    TraduireFormulaire(this);
    sources_->button(0)->setChecked(true);
    // When the CSV import isn't registered, the first offered source of the list is ticked
    // instead. The simplified entry is offered without any condition, so the search ends at its
    // first candidate.
    if (!sourceOfferte(0))
        for (int s : {1, 7, 2, 3, 4, 5})
            if (sourceOfferte(s)) {
                sources_->button(s)->setChecked(true);
                break;
            }
}

// Clears the published flag for a window destroyed without being closed: during destruction the
// hideEvent override can no longer be reached.
FormAssistImportSoc::~FormAssistImportSoc() { state().setField(kVisible, false); }

// Publishes the window's visibility in state(), where code that doesn't hold the widget can read
// it; hideEvent, closeEvent and the destructor reset it.
void FormAssistImportSoc::showEvent(QShowEvent* e)
{
    state().setField(kVisible, true);
    QWidget::showEvent(e);
}

void FormAssistImportSoc::hideEvent(QHideEvent* e)
{
    state().setField(kVisible, false);
    QWidget::hideEvent(e);
}

void FormAssistImportSoc::closeEvent(QCloseEvent* e)
{
    state().setField(kVisible, false);
    // Deletion is requested only here, so a plain hide() leaves the object alive until Timer1_
    // closes it. Qt tests the attribute after this handler returns, provided the event was
    // accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    e->accept();
}

// A source is offered when what carries it out is present: a registered window, or a hook that
// holds a function. The simplified entry and the pasted list need neither, and an unknown number
// is refused.
bool FormAssistImportSoc::sourceOfferte(int source)
{
    const ImportSocietesHooks& h = importSocietesHooks();
    switch (source) {
    case CsvExcel: return fenetreEnregistree(fenetre::RepriseCSV);
    case Saisie:
    case ListeEmails: return true;
    case AnalyseOutlook: return bool(champs::lireMails());
    case ContactsOutlook: return bool(champs::importerContacts());
    case AnalysePermanente: return bool(h.afficherParametres);
    case VCard: return bool(h.importerVCard);
    default: return false;
    }
}

void FormAssistImportSoc::construireSources()
{
    etiquette(this, QStringLiteral("Sélectionner la source de contacts"), 360, 600, 8000);
    sources_ = new QButtonGroup(this);
    int y = 1000;
    for (const auto& s : kSources) {
        auto* b = new QRadioButton(QString::fromUtf8(s.legende), this);
        b->setObjectName(QStringLiteral("SourceCV%1").arg(s.index));
        b->setGeometry(rectTwips(600, y, 8200, 330));
        // Tested once, while the window is built: a hook installed afterwards doesn't enable the
        // button of an assistant that is already open.
        b->setEnabled(sourceOfferte(s.index));
        sources_->addButton(b, s.index);
        y += 480;
    }
    // Choosing a source clears the step: "Suivant" first shows the new source's panel.
    connect(sources_, &QButtonGroup::idClicked, this, [this](int) { EtapeAffichee = false; });
}

// Creates a panel hidden and records it under its number. It runs from 500 to 5450 twips down, so
// once shown it covers the radio list, whose last button ends at 4210, but leaves the Info line at
// 5550 and the navigation buttons in view.
QFrame* FormAssistImportSoc::nouveauCadre(int n)
{
    auto* c = new QFrame(this);
    c->setObjectName(QStringLiteral("Frame%1").arg(n));
    c->setFrameShape(QFrame::StyledPanel);
    // Without a filled background the radio buttons underneath would show through the panel.
    c->setAutoFillBackground(true);
    c->setGeometry(rectTwips(kCache, 500, 8400, 4950));
    c->hide();
    cadres_[n] = c;
    return c;
}

// Puts the box 1350 twips right of its label and registers it in champs_ under nom. An empty
// libelle gives a box without a label, as for Adresse2, the second address line.
QLineEdit* FormAssistImportSoc::ligne(QWidget* parent, const QString& nom, const QString& libelle, int x, int y,
                                      int largeur)
{
    if (!libelle.isEmpty())
        etiquette(parent, libelle, x, y + 30, 1300);
    auto* e = new QLineEdit(parent);
    e->setObjectName(nom);
    e->setGeometry(rectTwips(x + 1350, y, largeur, 300));
    champs_.insert(nom, e);
    return e;
}

// Boxes made by ligne() enter champs_ on their own. Those built by hand need an explicit insert,
// otherwise texte(), setTexte() and champ() can't find them; Receptacle_ is left out and is read
// through its member.
void FormAssistImportSoc::construireCadres()
{
    // Frame1: the pasted e-mail list.
    QFrame* c1 = nouveauCadre(1);
    etiquette(c1, QStringLiteral("Saisir ou sélectionner une catégorie dans laquelle classer ces nouveaux contacts"), 150,
              120, 8000);
    Categorie_ = new QLineEdit(c1);
    Categorie_->setObjectName(QStringLiteral("Categorie"));
    Categorie_->setGeometry(rectTwips(150, 450, 4000, 300));
    champs_.insert(QStringLiteral("Categorie"), Categorie_);
    Image2_ = new QLabel(QStringLiteral("▼"), c1);
    Image2_->setObjectName(QStringLiteral("Image2"));
    Image2_->setAlignment(Qt::AlignCenter);
    Image2_->setFrameShape(QFrame::Panel);
    Image2_->setGeometry(rectTwips(4170, 450, 300, 300));
    // A QLabel has no click signal, so the arrow's mouse release is caught in eventFilter.
    Image2_->installEventFilter(this);
    etiquette(c1, QStringLiteral("Faire un coller de vos E-mails dans cette zone ci-dessous"), 150, 900, 8000);
    Receptacle_ = new QPlainTextEdit(c1);
    Receptacle_->setObjectName(QStringLiteral("Receptacle"));
    Receptacle_->setGeometry(rectTwips(150, 1200, 8050, 3600));
    ListeCategories_ = new QListWidget(c1);
    ListeCategories_->setObjectName(QStringLiteral("ListeCategories"));
    // The list opens just under the category box and spans 750 to 3150 twips, over the top of
    // Receptacle_, which starts at 1200.
    ListeCategories_->setGeometry(rectTwips(150, 750, 4320, 2400));
    ListeCategories_->hide();
    connect(ListeCategories_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        Categorie_->setText(i->text());
        ListeCategories_->hide();
    });

    // Frame2: the contacts folder of the mail client.
    QFrame* c2 = nouveauCadre(2);
    auto* t2 = etiquette(c2, QStringLiteral("Reprise des données depuis MS Outlook"), 150, 120, 8000, 300);
    t2->setStyleSheet(QStringLiteral("font-weight: bold"));
    etiquette(c2, QStringLiteral("Importation des contacts présents dans le dossier"), 150, 600, 8000);
    DossierContacts_ = ligne(c2, QStringLiteral("DossierContacts"), QStringLiteral("Dossier MS Outlook"), 150, 950, 4000);
    DossierContacts_->setText(QStringLiteral("Contacts"));
    etiquette(c2,
              QStringLiteral("Cliquer sur \"Choisir un dossier\" si vous souhaitez sélectionner un dossier autre que le "
                             "dossier de contacts par défaut de MS Outlook puis donner l'autorisation à l'application "
                             "d'accèder aux données."),
              150, 1450, 8000, 800);
    boutons_[5] = new BoutonOrv(QStringLiteral("Importer"), c2);
    boutons_[5]->setObjectName(QStringLiteral("BoutonOrv5"));
    boutons_[5]->setGeometry(rectTwips(150, 2400, 2400, 420));
    boutons_[6] = new BoutonOrv(QStringLiteral("Choisir un autre dossier"), c2);
    boutons_[6]->setObjectName(QStringLiteral("BoutonOrv6"));
    boutons_[6]->setGeometry(rectTwips(2800, 2400, 3000, 420));
    etiquette(c2, QStringLiteral("Progression"), 150, 3200, 1300);
    ProgressBar1_ = new QProgressBar(c2);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setGeometry(rectTwips(1500, 3150, 6500, 300));
    ProgressBar1_->setRange(0, 100);
    ProgressBar1_->setValue(0);

    // Frame3: the simplified entry.
    QFrame* c3 = nouveauCadre(3);
    etiquette(c3, QStringLiteral("Faire un copier-coller des informations identitaires ou effectuer une saisie détaillée"),
              150, 80, 8000);
    for (const auto& ch : kChampsSaisie) {
        const int x = ch.colonne == 0 ? 100 : 4350;
        const int largeur = ch.colonne == 0 ? 2750 : 2600;
        const QString nom = QString::fromUtf8(ch.nom);
        // CP is cut to 800 twips because Ville follows on the same row: CP runs from 1450 to 2250
        // and Ville starts at 2300. The other left boxes run on to 4200, short of the right column
        // at 4350.
        QLineEdit* e = ligne(c3, nom, QString::fromUtf8(ch.libelle), x, 400 + ch.rang * 340,
                             nom == QLatin1String("CP") ? 800 : largeur);
        // A box holds what its save keeps, and says so when a paste or a key goes past it.
        limiterLongueur(e, largeurSaisie(nom));
    }
    // Town and country beside the postcode.
    QLineEdit* ville = new QLineEdit(c3);
    ville->setObjectName(QStringLiteral("Ville"));
    ville->setGeometry(rectTwips(100 + 1350 + 850, 400 + 4 * 340, 1250, 300));
    champs_.insert(QStringLiteral("Ville"), ville);
    limiterLongueur(ville, largeurSaisie(u"Ville"));
    QLineEdit* pays = new QLineEdit(c3);
    pays->setObjectName(QStringLiteral("Pays"));
    // Row 7 of the right column, 400 + 7 * 340 = 2780, just below Text2 in row 6.
    pays->setGeometry(rectTwips(4350 + 1350, 400 + 7 * 340, 2600, 300));
    pays->setPlaceholderText(QStringLiteral("Pays"));
    champs_.insert(QStringLiteral("Pays"), pays);
    TexteAction_ = new QPlainTextEdit(c3);
    TexteAction_->setObjectName(QStringLiteral("TexteAction"));
    TexteAction_->setPlaceholderText(QStringLiteral("Coller ici un bloc de coordonnées (signature, annuaire…)"));
    TexteAction_->setGeometry(rectTwips(100, 3550, 8150, 1300));
    champs_.insert(QStringLiteral("TexteAction"), TexteAction_);
    // textChanged fires for typing, pasting and setPlainText alike, so ouvrirSaisieNouvelleSociete
    // gets its text analysed just by putting it in the box.
    connect(TexteAction_, &QPlainTextEdit::textChanged, this, &FormAssistImportSoc::analyserTexteAction);
    // A company name typed or filled in from outside makes the entry the current step.
    connect(static_cast<QLineEdit*>(champs_.value(QStringLiteral("RaisonSociale"))), &QLineEdit::textChanged, this,
            [this](const QString&) {
                // setChecked doesn't emit idClicked, so this tick doesn't run the handler that
                // clears the step.
                sources_->button(Saisie)->setChecked(true);
                // With the step marked, the next "Suivant" saves. Otherwise it would take the
                // first branch of suivantSaisie, which empties Nom, Prenom and Email.
                EtapeAffichee = true;
            });

    // Frame4: the result.
    QFrame* c4 = nouveauCadre(4);
    Resultat_ = etiquette(c4, QStringLiteral("Résultat du traitement"), 300, 600, 7800, 1500);
    Resultat_->setObjectName(QStringLiteral("Resultat"));
    Resultat_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* fin = etiquette(c4, QStringLiteral("Traitement terminé"), 300, 200, 7800, 300);
    fin->setStyleSheet(QStringLiteral("font-weight: bold"));

    // Frame5: the analysis of received mail.
    QFrame* c5 = nouveauCadre(5);
    auto* t5 = etiquette(c5, QStringLiteral("Création de contacts et sociétés par analyse des emails reçus"), 150, 120, 8000, 300);
    t5->setStyleSheet(QStringLiteral("font-weight: bold"));
    etiquette(c5, QStringLiteral("Depuis les "), 150, 700, 1000);
    NbJours_ = new QLineEdit(QStringLiteral("2"), c5);
    NbJours_->setObjectName(QStringLiteral("NbJours"));
    NbJours_->setGeometry(rectTwips(1200, 670, 600, 300));
    champs_.insert(QStringLiteral("NbJours"), NbJours_);
    etiquette(c5, QStringLiteral(" derniers jours"), 1850, 700, 2000);
    etiquette(c5, QStringLiteral("Contenus dans le dossier "), 150, 1150, 2200);
    Dossier_ = new QLineEdit(QStringLiteral("Boîte de réception"), c5);
    Dossier_->setObjectName(QStringLiteral("Dossier"));
    Dossier_->setGeometry(rectTwips(2400, 1120, 3000, 300));
    champs_.insert(QStringLiteral("Dossier"), Dossier_);
    boutons_[7] = new BoutonOrv(QStringLiteral("Choisir un autre dossier"), c5);
    boutons_[7]->setObjectName(QStringLiteral("BoutonOrv7"));
    boutons_[7]->setGeometry(rectTwips(5600, 1060, 2600, 420));
    etiquette(c5,
              QStringLiteral("Si les données identitaires d'un email sont suffisantes et si l'email n'est pas un spam ni "
                             "une newsletter, alors Orvelle créera le contact et/ou la société correspondant dans la "
                             "catégorie prospects auto."),
              150, 1800, 8000, 900);
    champs_.insert(QStringLiteral("DossierContacts"), DossierContacts_);
}

// Opens or closes the category list on a release over the arrow. Returning true ends the handling
// of that release; events of other kinds or objects go on to QWidget.
bool FormAssistImportSoc::eventFilter(QObject* o, QEvent* e)
{
    if (o == Image2_ && e->type() == QEvent::MouseButtonRelease) {
        ListeCategories_->setVisible(!ListeCategories_->isVisible());
        if (ListeCategories_->isVisible())
            ListeCategories_->raise();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Selects a source from code. setChecked doesn't emit idClicked, so the step is cleared here by
// hand. A number without a button changes nothing.
void FormAssistImportSoc::choisirSource(int source)
{
    if (QAbstractButton* b = sources_->button(source)) {
        b->setChecked(true);
        EtapeAffichee = false;
    }
}

// Gives -1 when no button is checked, which BoutonOrv2_Click ignores through its default case.
int FormAssistImportSoc::sourceChoisie() const { return sources_->checkedId(); }

// Panels are numbered from 1 to 5. Any other number gives null, which placerCadre and cadreAffiche
// accept.
QFrame* FormAssistImportSoc::cadre(int n) const { return n >= 1 && n <= 5 ? cadres_[n] : nullptr; }

// Shows or hides a panel by its left edge alone: 560 shows it, kCache hides it. A shown panel is
// raised, so the last one placed covers those still in place beneath it.
void FormAssistImportSoc::placerCadre(int n, int gaucheTwips)
{
    QFrame* c = cadre(n);
    if (!c)
        return;
    c->move(px(gaucheTwips), c->y());
    // The position is kept in twips so that cadreAffiche can compare it with kSeuilCache without
    // converting pixels back.
    c->setProperty("gaucheTwips", gaucheTwips);
    c->setVisible(gaucheTwips < kSeuilCache);
    if (c->isVisible())
        c->raise();
}

// Goes by the recorded position and not by isVisible(), which is false for every panel while the
// window itself is hidden. A panel that was never placed has no such property and counts as not
// shown.
bool FormAssistImportSoc::cadreAffiche(int n) const
{
    const QFrame* c = cadre(n);
    return c && c->property("gaucheTwips").isValid() && c->property("gaucheTwips").toInt() < kSeuilCache;
}

QWidget* FormAssistImportSoc::champ(const QString& nom) const { return champs_.value(nom); }

// Reads a single-line or multi-line box by name; an unknown name gives an empty text, the same as
// an empty box.
QString FormAssistImportSoc::texte(const QString& nom) const
{
    QWidget* w = champs_.value(nom);
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

void FormAssistImportSoc::setTexte(const QString& nom, const QString& valeur)
{
    QWidget* w = champs_.value(nom);
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(valeur);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(valeur);
}

SaisieSimplifiee FormAssistImportSoc::saisie() const
{
    SaisieSimplifiee s;
    s.RaisonSociale = texte(QStringLiteral("RaisonSociale"));
    s.Siret = texte(QStringLiteral("Siret"));
    s.Adresse1 = texte(QStringLiteral("Adresse1"));
    s.Adresse2 = texte(QStringLiteral("Adresse2"));
    s.CP = texte(QStringLiteral("CP"));
    s.Ville = texte(QStringLiteral("Ville"));
    s.Pays = texte(QStringLiteral("Pays"));
    s.Telephone = texte(QStringLiteral("Telephone"));
    s.Fax = texte(QStringLiteral("Fax"));
    s.Email = texte(QStringLiteral("Email"));
    s.SiteWeb = texte(QStringLiteral("SiteWeb"));
    s.Naf = texte(QStringLiteral("Naf"));
    s.CA = texte(QStringLiteral("CA"));
    s.Effectif = texte(QStringLiteral("Effectif"));
    s.Text2 = texte(QStringLiteral("Text2"));
    s.Nom = texte(QStringLiteral("Nom"));
    s.Prenom = texte(QStringLiteral("Prenom"));
    s.Fonction = texte(QStringLiteral("Fonction"));
    s.TexteAction = texte(QStringLiteral("TexteAction"));
    s.Categorie = texte(QStringLiteral("Categorie"));
    return s;
}

// Overwrites the boxes, with empty values too, apart from two cases: Categorie keeps its text when
// s has none, and TexteAction isn't written at all. Applying the result of an analysis therefore
// doesn't change the pasted block and can't start another analysis.
void FormAssistImportSoc::setSaisie(const SaisieSimplifiee& s)
{
    // A pasted identity whose name or address is longer than its box is cut by the box: the
    // footer says so, as for a paste into the box itself.
    for (const auto& [nom, valeur] : {std::pair{u"RaisonSociale", &s.RaisonSociale}, std::pair{u"Adresse1", &s.Adresse1},
                                      std::pair{u"Adresse2", &s.Adresse2}, std::pair{u"CP", &s.CP},
                                      std::pair{u"Ville", &s.Ville}, std::pair{u"Email", &s.Email},
                                      std::pair{u"Fonction", &s.Fonction}}) {
        const int largeur = largeurSaisie(nom);
        if (largeur > 0 && couperTexte(*valeur, largeur) != *valeur) {
            AfficherInfo(texteCoupe(largeur));
            // One notice is enough, so the check stops at the first value that is too long.
            break;
        }
    }
    remplissage_ = true;
    setTexte(QStringLiteral("Siret"), s.Siret);
    setTexte(QStringLiteral("Adresse1"), s.Adresse1);
    setTexte(QStringLiteral("Adresse2"), s.Adresse2);
    setTexte(QStringLiteral("CP"), s.CP);
    setTexte(QStringLiteral("Ville"), s.Ville);
    setTexte(QStringLiteral("Pays"), s.Pays);
    setTexte(QStringLiteral("Telephone"), s.Telephone);
    setTexte(QStringLiteral("Fax"), s.Fax);
    setTexte(QStringLiteral("Email"), s.Email);
    setTexte(QStringLiteral("SiteWeb"), s.SiteWeb);
    setTexte(QStringLiteral("Naf"), s.Naf);
    setTexte(QStringLiteral("CA"), s.CA);
    setTexte(QStringLiteral("Effectif"), s.Effectif);
    setTexte(QStringLiteral("Text2"), s.Text2);
    setTexte(QStringLiteral("Nom"), s.Nom);
    setTexte(QStringLiteral("Prenom"), s.Prenom);
    setTexte(QStringLiteral("Fonction"), s.Fonction);
    if (!s.Categorie.isEmpty())
        setTexte(QStringLiteral("Categorie"), s.Categorie);
    // The name goes in last: a change to it ticks the entry source and marks the step, and by then
    // the other boxes hold their new texts.
    setTexte(QStringLiteral("RaisonSociale"), s.RaisonSociale);
    remplissage_ = false;
}

BoutonOrv* FormAssistImportSoc::bouton(int n) const { return n >= 1 && n <= 7 ? boutons_[n] : nullptr; }

// The structure starts from the current boxes, so a field the analysis leaves alone is written
// back with what the user typed. While remplissage_ is set, the code itself is filling the form
// and nothing is analysed.
void FormAssistImportSoc::analyserTexteAction()
{
    if (remplissage_)
        return;
    SaisieSimplifiee s = saisie();
    if (AnalyserTexteIdentite(s.TexteAction, s))
        setSaisie(s);
}

void FormAssistImportSoc::BoutonOrv1_Click() { close(); }

// Only raises a flag. The pasted-list import asks for it through suivi.arret, and the click gets
// in because suivi.yield lets pending events run.
void FormAssistImportSoc::BoutonOrv4_Click() { Arret = true; }

// Steps back one level. From the result, only Frame4 is put away and the panel beneath it
// reappears; from any other panel, all input panels go and the radio list is uncovered.
void FormAssistImportSoc::BoutonOrv3_Click()
{
    if (cadreAffiche(4)) {
        placerCadre(4, kCache);
    } else {
        for (int n : {1, 2, 3, 5})
            placerCadre(n, kCache);
    }
    // afficherResultat hides "Suivant", so it has to be brought back here.
    boutons_[2]->show();
    EtapeAffichee = false;
}

// The hook takes no arguments: the folder name and the progress travel through state() fields,
// written before the call and read back after it, since the hook may change both. Progress is
// clamped to the bar's range, so 130 shows as 100.
void FormAssistImportSoc::importerContacts()
{
    if (!champs::importerContacts())
        return;
    state().setField(champs::DossierContacts, DossierContacts_->text());
    state().setField(champs::ProgressBar1, 0);
    champs::importerContacts()();
    if (instance() != this && !isVisible())
        return;
    DossierContacts_->setText(state().fieldText(champs::DossierContacts));
    ProgressBar1_->setValue(qBound(0, state().fieldInt(champs::ProgressBar1), 100));
}

void FormAssistImportSoc::afficherProgression(int valeur)
{
    ProgressBar1_->setValue(qBound(0, valeur, 100));
    // repaint() draws at once, where update() would wait for the event loop, which may not run
    // while a long import is reporting its progress.
    ProgressBar1_->repaint();
}

int FormAssistImportSoc::progression() const { return ProgressBar1_->value(); }

void FormAssistImportSoc::BoutonOrv5_Click() { importerContacts(); }

// Starts the same import as button 5, but with an empty folder name in the DossierContacts field.
void FormAssistImportSoc::BoutonOrv6_Click()
{
    DossierContacts_->clear();
    importerContacts();
}

// Empties the folder, then follows the normal "Suivant" path. Frame5 is already on display when
// this button can be clicked, so that path goes straight to reading the mail with an empty folder
// name.
void FormAssistImportSoc::BoutonOrv7_Click()
{
    Dossier_->clear();
    BoutonOrv2_Click();
}

// Dispatches on the ticked source. The CSV import and the permanent analysis open another window
// or the settings and keep no step here; the others go through panels, a file choice or their own
// suivant method.
void FormAssistImportSoc::BoutonOrv2_Click()
{
    switch (sourceChoisie()) {
    case CsvExcel:
        ouvrirFenetre(fenetre::RepriseCSV);
        break;
    case ListeEmails:
        if (EtapeAffichee) {
            suivantListeEmails();
        } else {
            placerCadre(1, 750);
            EtapeAffichee = true;
        }
        break;
    case ContactsOutlook:
        // There is no second step here: the import starts from the panel's own buttons 5 and 6, so
        // a further "Suivant" does nothing.
        if (!EtapeAffichee) {
            placerCadre(2, 360);
            EtapeAffichee = true;
        }
        break;
    case AnalyseOutlook:
        suivantAnalyseOutlook();
        break;
    case Saisie:
        suivantSaisie();
        break;
    case VCard:
        suivantVCard();
        break;
    case AnalysePermanente:
        if (importSocietesHooks().afficherParametres)
            importSocietesHooks().afficherParametres(10);
        break;
    default:
        break;
    }
}

// Second step of the pasted list. The import runs inside this call and reports through the
// callbacks in suivi, which update the window and pass on the stop request.
void FormAssistImportSoc::suivantListeEmails()
{
    const QString colle = Receptacle_->toPlainText();
    if (colle.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord coller les adresses E-mails dans le réceptacle ci-dessus"), 0);
        return;
    }
    Categorie_->setText(NormaliserMajuscules(Categorie_->text()));
    // A stop asked for during an earlier import would otherwise still stand when this one begins.
    Arret = false;
    SuiviListeEmails suivi;
    // The address in progress goes into the simplified entry's Email box, one reason why
    // suivantSaisie empties that box before showing its panel.
    suivi.adresse = [this](const QString& e) { setTexte(QStringLiteral("Email"), e); };
    suivi.progression = [this](int n) {
        Info_->setText(QStringLiteral("Reprise E-mail :") + QString::number(n));
        Info_->repaint();
    };
    suivi.yield = [] { processPendingEvents(); };
    suivi.arret = [this] { return Arret; };
    QPointer<FormAssistImportSoc> garde(this);
    Database db = OuvrirBase();
    const ResultatListeEmails r = ImporterListeEmails(db, colle, Categorie_->text(), suivi);
    // Events run during the import, so the window may have been closed and deleted by now; its
    // members must not be touched in that case.
    if (!garde)
        return;
    Receptacle_->clear();
    Resultat_->setText(r.message);
    Info_->setText(QStringLiteral("Traitement terminé"));
    afficherResultat(860);
}

// Uses the display of Frame5 as its step and not EtapeAffichee, so ouvrirAnalyseMails only has to
// place the panel for the next "Suivant" to read the mail.
void FormAssistImportSoc::suivantAnalyseOutlook()
{
    if (!cadreAffiche(5)) {
        placerCadre(5, 840);
        return;
    }
    if (!champs::lireMails())
        return;
    // A whole number of days; a text that holds none reads as the default two days.
    bool ok = false;
    // " 7 " gives 7 and "0" is kept as 0, while "2,5", "abc" and "-3" all give 2, the value the
    // box starts with.
    int jours = NbJours_->text().trimmed().toInt(&ok);
    if (!ok || jours < 0)
        jours = 2;
    // With the mail window open, the reading is only started: the CreactionProspect setting is
    // left alone and no result panel appears.
    if (FormVisible(fields::FormMessagerie::Window)) {
        champs::lireMails()(jours, Dossier_->text());
        return;
    }
    ProgramState& st = state();
    // Remembers whether the setting existed at all. An absent one is removed again afterwards, not
    // written back as a value that was never stored.
    const bool avait = st.hasSetting(keys::CreactionProspect);
    // Raw: the stored text is put back as it was after the pick-up.
    const QString garde = st.setting(keys::CreactionProspect);
    st.setSetting(keys::CreactionProspect, QStringLiteral("1"));
    champs::lireMails()(jours, Dossier_->text());
    if (avait)
        st.setSetting(keys::CreactionProspect, garde);
    else
        st.removeSetting(keys::CreactionProspect);
    Info_->setText(QStringLiteral("Intégration terminée"));
    ViderCacheSocietes();
    etapeFinale();
}

// The first call prepares and shows the panel, the next one saves. Only the contact's name, first
// name and e-mail are emptied at the start; company details already in the boxes stay.
void FormAssistImportSoc::suivantSaisie()
{
    if (!EtapeAffichee) {
        remplissage_ = true;
        setTexte(QStringLiteral("Nom"), QString());
        setTexte(QStringLiteral("Prenom"), QString());
        setTexte(QStringLiteral("Email"), QString());
        remplissage_ = false;
        Categorie_->setText(categories_import::CreationManuelle);
        placerCadre(3, 560);
        EtapeAffichee = true;
        return;
    }
    // The company name is the only box required here; further refusals come back from
    // EnregistrerSaisieSimplifiee in r.ok and r.message.
    if (texte(QStringLiteral("RaisonSociale")).isEmpty()) {
        AfficherMessage(QStringLiteral("Contenu insuffisant"), 0);
        return;
    }
    SaisieSimplifiee s = saisie();
    Database db = OuvrirBase();
    const ResultatSaisie r = EnregistrerSaisieSimplifiee(db, s);
    Resultat_->setText(r.message);
    if (!r.ok) {
        // Nothing was written: the entry stays for another try.
        AfficherMessage(r.message + QStringLiteral(" !"), 0);
        return;
    }
    NumSocSaisie = r.numSoc;
    ViderChampsSaisie(s);
    remplissage_ = true;
    // setSaisie would replace the category if s still carries one, so the displayed text is set
    // aside and put back, ready for the next entry.
    const QString categorie = Categorie_->text();
    setSaisie(s);
    Categorie_->setText(categorie);
    remplissage_ = false;
    ProgramState& st = state();
    // The field is written only when it holds another non-empty value; an empty one is left as it
    // is.
    if (st.fieldText(fields::Principale::EcranEnCours) != QLatin1String("0")
        && !st.fieldText(fields::Principale::EcranEnCours).isEmpty())
        st.setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
    if (importSocietesHooks().afficherSociete)
        importSocietesHooks().afficherSociete(NumSocSaisie);
    // hide() doesn't delete the window; Timer1_ closes it at its next tick.
    hide();
}

void FormAssistImportSoc::suivantVCard()
{
    if (!importSocietesHooks().importerVCard)
        return;
    QString chemin;
    // choisirFichierVCard, when set, stands in for the file dialog and has to return a path, or an
    // empty text for a cancelled choice.
    if (choisirFichierVCard)
        chemin = choisirFichierVCard();
    else
        chemin = QFileDialog::getOpenFileName(this, QStringLiteral("Sélection d'un fichier à intégrer"), QDir::homePath(),
                                              QStringLiteral("Carte de visite (*.vcf)"));
    if (chemin.isEmpty())
        return;
    importSocietesHooks().importerVCard(chemin);
    etapeFinale();
}

// Common ending of the mail analysis and the V-Card import: the company list is refreshed before
// the result panel appears.
void FormAssistImportSoc::etapeFinale()
{
    RafraichirListeSocietes();
    afficherResultat(860);
}

// Puts the result over whatever panel is in place and removes "Suivant", so the import can't be
// run again from here; "Précédent" brings the button back. At 860, the 8400 wide panel ends at
// 9260, just inside the 9300 wide window.
void FormAssistImportSoc::afficherResultat(int gaucheTwips)
{
    placerCadre(4, gaucheTwips);
    boutons_[2]->hide();
}

// Gives the window if it exists, hidden or not, and null otherwise; unlike amenerAssistImportSoc,
// it never creates one.
FormAssistImportSoc* assistImportSocCharge() { return instance(); }

// Reuses the existing window with its boxes and step as they were, so callers that need a given
// state have to set it themselves.
FormAssistImportSoc* amenerAssistImportSoc()
{
    if (!instance())
        instance() = new FormAssistImportSoc;
    FormAssistImportSoc* f = instance();
    // Owned by the main window, which the window manager then keeps it above, and centred on
    // it within the screen: centred on whatever window was active (a drop-down, a small
    // box), it once came up behind the main window with its buttons off the screen.
    montrerDevant(f);
    return f;
}

// Opens directly on the second step of the simplified entry. The contact boxes are emptied before
// the pasted text is set, because setting it runs the analysis, which may fill those same boxes.
FormAssistImportSoc* ouvrirSaisieNouvelleSociete(const QString& texteColle)
{
    FormAssistImportSoc* f = amenerAssistImportSoc();
    f->choisirSource(FormAssistImportSoc::Saisie);
    f->setTexte(QStringLiteral("Nom"), QString());
    f->setTexte(QStringLiteral("Prenom"), QString());
    f->setTexte(QStringLiteral("Email"), QString());
    f->setTexte(QStringLiteral("Categorie"), categories_import::CreationManuelle);
    f->placerCadre(3, 560);
    // Has to follow choisirSource, which clears the step. Left unmarked, the first "Suivant" would
    // empty Nom, Prenom and Email, even when the pasted text had just filled them.
    f->marquerEtape();
    if (!texteColle.isEmpty())
        f->setTexte(QStringLiteral("TexteAction"), texteColle);
    return f;
}

// Selects no source and marks no step itself: setSaisie does both when it changes the company
// name, through that box's textChanged connection.
FormAssistImportSoc* ouvrirSaisieIdentite(const SaisieSimplifiee& s)
{
    FormAssistImportSoc* f = amenerAssistImportSoc();
    f->placerCadre(3, 560);
    f->setSaisie(s);
    return f;
}

// Placing Frame5 here takes the place of the first "Suivant", so the user's first click starts the
// reading with the days and folder shown.
FormAssistImportSoc* ouvrirAnalyseMails()
{
    FormAssistImportSoc* f = amenerAssistImportSoc();
    f->choisirSource(FormAssistImportSoc::AnalyseOutlook);
    f->placerCadre(5, 840);
    return f;
}

// Registers the opener under kFenetre with its menu entry, then a side panel entry that refers to
// the same name. The window itself is built only when one of them is used.
void installFormAssistImportSoc()
{
    enregistrerFenetre(kFenetre, [] { amenerAssistImportSoc(); },
                       menusys::EntreeMenu(QStringLiteral("reprise-societes"), menusys::Groupe::ImportReprise,
                                           QStringLiteral("Création reprise de sociétés ou contacts"), 0, {},
                                           menusys::HorsModeSynchro)
                           .avecNumero(1)
                           .apres(QStringLiteral("reprise-cv")));
    panneaux::enregistrerEntreePanneau(
        panneaux::EntreePanneau(QStringLiteral("autres-sources"), 0, QStringLiteral("Autres sources d'intégration"))
            .avecNumero(3)
            .apres(QStringLiteral("creer-contact"))
            .avecFenetre(kFenetre));
}

}
