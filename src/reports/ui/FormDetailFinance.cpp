/*
 * Runs the one editing window for a company's financial documents: it builds the form, loads and
 * stores a document, keeps its totals current and makes an invoice or a credit note out of it. The
 * entry boxes are held by name in champs_, and a change in one goes through champModifie, which
 * copies it to the program state and, for Num, loads the document of that number. The rules, the
 * arithmetic and the table access sit in the finance functions; the window hands them a Champs
 * snapshot and writes the result back with appliquer. CalculerTotaux runs on a timer, and also
 * before a save or a comparison. enregistre_ keeps the values as last loaded or saved, and closing
 * compares the boxes with it to decide whether to ask. ouvrirFenetre closes the open editor before
 * it makes another, so the shared hooks and state belong to one window at a time.
 */
#include "reports/ui/FormDetailFinance.h"

#include "companies/ui/CadreFinance.h"
#include "database/SharedDatabase.h"
#include "reports/ArticlesFinance.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/FormDetailFinanceFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Montant.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "shared/ui/GridPlacer.h"
#include "templates/MergeHooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace orv::reports {

namespace {

namespace F = fields::FormProspect;
// Serves both as the window's object name and as the prefix of its keys in the program state, such
// as the prefix followed by ".Visible" or by "." and a box's name.
const QString& kFenetre = ::orv::fields::FormDetailFinance::Window;

// The one open editor, or null. The QPointer clears itself when the window is destroyed, so a
// close that deletes the window needs no reset here.
QPointer<FormDetailFinance>& courant()
{
    static QPointer<FormDetailFinance> f;
    return f;
}

QString n(int i) { return QString::number(i); }

// The default rate as a person writes it, with a decimal comma whatever the locale ("19.6"
// in the settings shows 19,6).
QString tauxDefaut()
{
    // The setting is read as hundredths and written back from them, so 19.6 passes through 1960.
    // Text that doesn't read as a number is returned as it stands in the settings.
    const std::optional<qint64> t = lireCentiemes(readSettingText(keys::TVA), Arrondi::AuPlusLoin);
    return t ? texteCentiemes(*t) : readSettingText(keys::TVA);
}

// The company card's name and address, without its phone line.
QString destinataireCarte()
{
    const ProgramState& s = state();
    QString t = s.fieldText(F::RaisonSociale) + QLatin1Char('\n') + s.fieldText(F::Adresse1);
    if (!s.fieldText(F::Adresse2).isEmpty())
        t += QLatin1Char('\n') + s.fieldText(F::Adresse2);
    t += QLatin1Char('\n') + s.fieldText(F::CP) + QLatin1Char(' ') + s.fieldText(F::Ville);
    // The cut is made on the assembled text: all that follows the first "Tél" goes with it.
    // Without one, indexOf gives -1 and the whole text is kept.
    const qsizetype tel = t.indexOf(QLatin1String("Tél"));
    return tel >= 0 ? t.left(tel) : t;
}

// A drop-down list that belongs to no layout: it floats over the form and gets its geometry when
// it is opened. It is hidden at once, because a child left alone would appear together with its
// parent's first showing.
QListWidget* liste(QWidget* parent, const QString& nom, const QStringList& items)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(nom);
    l->addItems(items);
    l->setWindowFlags(Qt::Widget);
    l->hide();
    return l;
}

QToolButton* image(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setText(texte);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

}

FormDetailFinance* FormDetailFinance::instance() { return courant(); }

// The window deletes itself on close and has the Qt::Window flag, so it stays a separate window
// even with a parent. The boxes must exist before anything is written: setTexte ignores a name
// that has no box yet.
FormDetailFinance::FormDetailFinance(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kFenetre);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Détail élément financier"));
    MyTX_ = std::make_unique<platform::TextControl>();
    MyTxTemp_ = std::make_unique<platform::TextControl>();
    construire();
    courant() = this;
    // The window's opening: the company of the card, then the suggestions.
    setTexte(QStringLiteral("NumSoc"), state().fieldText(F::Num));
    // Without a database the window still opens, with an empty article list.
    Database db = OuvrirBase();
    if (!db.isNull())
        articles_ = finance::ChargerArticles(db);
    // The list shows articles_ in the same order, which lets choisirArticle use a row number as an
    // index into articles_. Sorting or filtering only one of the two would pick the wrong article.
    ListeArticles_->addItems(articles_);
    Timer2_ = new QTimer(this);
    Timer2_->setObjectName(QStringLiteral("Timer2"));
    Timer2_->setInterval(1000);
    // The tick recomputes from whatever the boxes hold, so a change made by code shows in the
    // totals as well as one typed.
    connect(Timer2_, &QTimer::timeout, this, [this] { CalculerTotaux(); });
    Timer2_->start();
    // The main window or the company screen brought forward keeps the editor in front of it.
    connect(qApp, &QApplication::focusWindowChanged, this, [this](QWindow* w) {
        // Qt reports a null window when the focus goes to another program; there is then nothing
        // to stay in front of.
        if (!w || !isVisible())
            return;
        // The signal gives a QWindow, while the object names are set on the widgets, so the widget
        // is found through its window handle.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->windowHandle() == w
                && (t->objectName() == QLatin1String("Principale") || t->objectName() == F::Window))
                raise();
    });
    // While the editor is loaded the template merges read the document from its fields.
    installSeam(mergeWindows().financeControls, [this] {
        // This function captures the window, so it must not outlive it: the destructor empties the
        // hook. A name without a box yields an empty text.
        QList<ControlText> l;
        for (const QString& nom : finance::champsEditeur())
            l.append({nom, texte(nom)});
        return l;
    });
}

// Emptying the hook is what keeps a later merge from calling into a destroyed window. It empties
// it whoever installed it, so this destructor has to run before another editor's constructor;
// ouvrirFenetre sees to that order.
FormDetailFinance::~FormDetailFinance()
{
    state().setField(kFenetre + QStringLiteral(".Visible"), false);
    mergeWindows().financeControls = {};
}

// Makes a box, gives it its name and registers it in champs_ under that same name. The two must
// agree, since CalculerTotaux goes from the focused box's object name to its entry in the
// snapshot. The grey look and the read-only state are separate: a grey box may still take typing.
QLineEdit* FormDetailFinance::ligne(const QString& nom, bool gris, bool lectureSeule)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(nom);
    e->setReadOnly(lectureSeule);
    if (gris)
        e->setStyleSheet(QStringLiteral("background: #e4e4e4;"));
    // Registration is what makes the box part of the document: champs(), texte and setTexte reach
    // only what is in this table.
    champs_.insert(nom, e);
    connect(e, &QLineEdit::textChanged, this, [this, nom](const QString& t) { champModifie(nom, t); });
    return e;
}

// The sections are built from top to bottom and relierListes comes after them, because it connects
// buttons and lists that they create.
void FormDetailFinance::construire()
{
    auto* v = new QVBoxLayout(this);
    construireEntete(v);
    construireObjet(v);
    construireLignes(v);
    construireTotaux(v);
    QLabel* siFacture = construirePaiement(v);

    // These three have no place on screen but are real boxes, so they travel with the others in
    // each snapshot and their changes reach champModifie. That is how writing Num can load a
    // document.
    for (const char* cache : {"Num", "NumSoc", "TVA"})
        ligne(QString::fromLatin1(cache))->hide();

    v->addStretch(1);
    construireBarre(v);
    construireMenuFacture();
    relierListes(siFacture);

    connect(EnvoyerPJ_, &QPushButton::clicked, this, [this] {
        preparerMenu();
        MenuFacture_->setDefaultAction(actions_.value(QStringLiteral("MenuImprimerElement")));
        MenuFacture_->popup(QCursor::pos());
    });
    connect(Valider_, &QPushButton::clicked, this, [this] { Valider_Click(); });
    connect(Fermer_, &QPushButton::clicked, this, [this] { close(); });
    connect(Imprimer_, &QToolButton::clicked, this, [this] { Imprimer_Click(); });
    resize(900, 680);
}

// The addressee, the document's type, its date and user, its numbers and references.
void FormDetailFinance::construireEntete(QVBoxLayout* v)
{
    auto* haut = new QGridLayout;
    const GridPlacer grille{haut, this};
    v->addLayout(haut);

    auto* lblSoc = new QLabel(QStringLiteral("Destinataire"), this);
    auto* soc = new QPlainTextEdit(this);
    soc->setObjectName(QStringLiteral("Soc"));
    soc->setFixedHeight(80);
    // A multi-line box can't come from ligne, so it is registered by hand. Its textChanged signal
    // carries no text, unlike that of a line box, which is why the handler reads the box again.
    champs_.insert(QStringLiteral("Soc"), soc);
    connect(soc, &QPlainTextEdit::textChanged, this, [this, soc] { champModifie(QStringLiteral("Soc"), soc->toPlainText()); });
    haut->addWidget(lblSoc, 0, 0);
    haut->addWidget(soc, 1, 0, 4, 1);

    auto* lblType = new QLabel(QStringLiteral("Type de document"), this);
    QLineEdit* type = ligne(QStringLiteral("TypeDocument"));
    QFont gras = type->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.4);
    type->setFont(gras);
    Image1_ = image(this, QStringLiteral("Image1"), QStringLiteral("▼"));
    auto* typeLigne = new QHBoxLayout;
    typeLigne->addWidget(type, 1);
    typeLigne->addWidget(Image1_);
    haut->addWidget(lblType, 0, 1);
    haut->addLayout(typeLigne, 1, 1, 1, 3);
    ListeTypeDoc_ = liste(this, QStringLiteral("ListeTypeDoc"), finance::typesDocument());

    grille.caption(QStringLiteral("Date"), 2, 1);
    haut->addWidget(ligne(QStringLiteral("DateCreation"), true), 2, 2);
    grille.caption(QStringLiteral("Utilisateur"), 2, 3);
    haut->addWidget(ligne(QStringLiteral("Utilisateur"), true), 2, 4);
    grille.caption(QStringLiteral("Numéro"), 3, 1);
    QLineEdit* ref = ligne(QStringLiteral("Ref"));
    // Disabled for the person only: setTexte still writes it, and chargerDocument composes its
    // value.
    ref->setEnabled(false);
    ref->setToolTip(QStringLiteral("Référence interne calculée"));
    haut->addWidget(ref, 3, 2);
    QLineEdit* numero = ligne(QStringLiteral("Numero"));
    numero->setToolTip(QStringLiteral("Numéro unique auto-incrémenté"));
    haut->addWidget(numero, 3, 3);
    grille.caption(QStringLiteral("Référence"), 4, 1);
    QLineEdit* reference = ligne(QStringLiteral("Reference"));
    reference->setToolTip(QStringLiteral("Référence externe en libre saisie"));
    haut->addWidget(reference, 4, 2, 1, 3);
}

void FormDetailFinance::construireObjet(QVBoxLayout* v)
{
    v->addWidget(new QLabel(QStringLiteral("Objet du document (optionnel)"), this));
    auto* objet = new QPlainTextEdit(this);
    objet->setObjectName(QStringLiteral("Objet"));
    objet->setFixedHeight(48);
    // Registered by hand for the same reason as Soc; without this the subject would be neither
    // loaded nor saved.
    champs_.insert(QStringLiteral("Objet"), objet);
    connect(objet, &QPlainTextEdit::textChanged, this,
            [this, objet] { champModifie(QStringLiteral("Objet"), objet->toPlainText()); });
    v->addWidget(objet);
}

// The article lines under their headings, and the list of articles a line picks from.
void FormDetailFinance::construireLignes(QVBoxLayout* v)
{
    auto* lignes = new QGridLayout;
    const GridPlacer grille{lignes, this};
    v->addLayout(lignes);
    const QStringList tetes{QStringLiteral("Article"),  QStringLiteral("Qte"),     QStringLiteral("Prix Unit"),
                            QStringLiteral("Total HT"), QStringLiteral("TVA (%)"), QStringLiteral("Total TTC")};
    for (int c = 0; c < tetes.size(); ++c)
        grille.caption(tetes[c], 0, c);
    for (int i = 1; i <= finance::kLignesFinance; ++i) {
        QLineEdit* article = ligne(QStringLiteral("Article") + n(i));
        article->installEventFilter(this);
        lignes->addWidget(article, i, 0);
        QLineEdit* quantite = ligne(QStringLiteral("Quantite") + n(i));
        QLineEdit* prix = ligne(QStringLiteral("Montant") + n(i));
        quantite->installEventFilter(this);
        prix->installEventFilter(this);
        lignes->addWidget(quantite, i, 1);
        lignes->addWidget(prix, i, 2);
        lignes->addWidget(ligne(QStringLiteral("PUHT") + n(i), true, true), i, 3);
        QLineEdit* taux = ligne(QStringLiteral("TVA") + n(i));
        taux->installEventFilter(this);
        lignes->addWidget(taux, i, 4);
        lignes->addWidget(ligne(QStringLiteral("TTC") + n(i), true, true), i, 5);
    }
    lignes->setColumnStretch(0, 5);
    for (int c = 1; c < 6; ++c)
        lignes->setColumnStretch(c, 1);
    // One button serves all the lines. It is in no layout; the event filter moves it into the
    // article box that receives the focus.
    BoutonListe_ = image(this, QStringLiteral("BoutonListe"), QStringLiteral("▾"));
    BoutonListe_->setFixedSize(18, 18);
    ListeArticles_ = liste(this, QStringLiteral("ListeArticles"), {});
    ListeArticles_->setFont(QFont(QStringLiteral("Monospace")));
    // The filter hides the list when it loses the focus.
    ListeArticles_->installEventFilter(this);
}

// The discount, the totals, the currency, the payment terms and the state.
void FormDetailFinance::construireTotaux(QVBoxLayout* v)
{
    auto* bas = new QGridLayout;
    const GridPlacer grille{bas, this};
    v->addLayout(bas);
    grille.caption(QStringLiteral("Remise exceptionnelle"), 0, 0);
    QLineEdit* pourcentage = ligne(QStringLiteral("Pourcentage"));
    // The filter recomputes the discount at each key released here and refreshes the totals when
    // the box is left.
    pourcentage->installEventFilter(this);
    pourcentage->setMaximumWidth(70);
    bas->addWidget(pourcentage, 0, 1);
    grille.caption(QStringLiteral("%"), 0, 2);
    // Read-only because the discount follows from the percentage; what is typed goes into
    // Pourcentage.
    bas->addWidget(ligne(QStringLiteral("Remise"), true, true), 0, 3);
    grille.caption(QStringLiteral("Total"), 1, 0);
    bas->addWidget(ligne(QStringLiteral("TotalHT"), true, true), 1, 3);
    bas->addWidget(ligne(QStringLiteral("TotalTVA"), true, true), 1, 4);
    QLineEdit* ttc = ligne(QStringLiteral("TotalTTC"), true, true);
    QFont g = ttc->font();
    g.setBold(true);
    ttc->setFont(g);
    bas->addWidget(ttc, 1, 5);

    grille.caption(QStringLiteral("Devise"), 2, 0);
    Image2_ = image(this, QStringLiteral("Image2"), QStringLiteral("▼"));
    auto* devise = new QHBoxLayout;
    devise->addWidget(ligne(QStringLiteral("Devise")));
    devise->addWidget(Image2_);
    bas->addLayout(devise, 2, 1, 1, 2);
    ListeDevises_ = liste(this, QStringLiteral("ListeDevises"), finance::devises());
    grille.caption(QStringLiteral("Conditions de règlement"), 2, 3);
    bas->addWidget(ligne(QStringLiteral("Conditions")), 2, 4, 1, 2);
    grille.caption(QStringLiteral("Etat"), 3, 0);
    bas->addWidget(ligne(QStringLiteral("Etat"), true), 3, 1, 1, 2);
}

// The payment of an invoice; its caption is returned for the lists' wiring.
QLabel* FormDetailFinance::construirePaiement(QVBoxLayout* v)
{
    auto* paiement = new QHBoxLayout;
    auto* siFacture = new QLabel(QStringLiteral("Si facture"), this);
    siFacture->setObjectName(QStringLiteral("LabelSiFacture"));
    paiement->addWidget(siFacture);
    paiement->addWidget(new QLabel(QStringLiteral("Montant réglé"), this));
    paiement->addWidget(ligne(QStringLiteral("MontantRegle")));
    paiement->addWidget(new QLabel(QStringLiteral("le"), this));
    paiement->addWidget(ligne(QStringLiteral("DateReglement")));
    paiement->addWidget(new QLabel(QStringLiteral("par"), this));
    paiement->addWidget(ligne(QStringLiteral("ModeReglement")));
    Image3_ = image(this, QStringLiteral("Image3"), QStringLiteral("▼"));
    paiement->addWidget(Image3_);
    v->addLayout(paiement);
    ListeModes_ = liste(this, QStringLiteral("ListeModes"), finance::modesReglement());
    // This list closes through the filter when the focus leaves it. The lists of types and
    // currencies have no such filter and close by a choice, by their button or by a press on the
    // window's background.
    ListeModes_->installEventFilter(this);
    return siFacture;
}

// Print on the left; "Plus ...", Valider and Fermer on the right.
void FormDetailFinance::construireBarre(QVBoxLayout* v)
{
    auto* barre = new QHBoxLayout;
    Imprimer_ = image(this, QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    Imprimer_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Imprimer_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    barre->addWidget(Imprimer_);
    barre->addStretch(1);
    EnvoyerPJ_ = new QPushButton(QStringLiteral("Plus ..."), this);
    EnvoyerPJ_->setObjectName(QStringLiteral("EnvoyerPJ"));
    Valider_ = new QPushButton(QStringLiteral("Valider"), this);
    Valider_->setObjectName(QStringLiteral("Valider"));
    Fermer_ = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer_->setObjectName(QStringLiteral("Fermer"));
    barre->addWidget(EnvoyerPJ_);
    barre->addWidget(Valider_);
    barre->addWidget(Fermer_);
    v->addLayout(barre);
}

// The menu of "Plus ...", its first entry the default.
void FormDetailFinance::construireMenuFacture()
{
    MenuFacture_ = new QMenu(this);
    MenuFacture_->setObjectName(QStringLiteral("MenuFacture"));
    // Adds an entry and files it in actions_ under its object name, which is how other methods
    // find it again to enable it or make it the default.
    auto ajouter = [this](QMenu* m, const QString& nom, const QString& texte, auto&& faire) {
        QAction* a = m->addAction(texte);
        a->setObjectName(nom);
        actions_.insert(nom, a);
        connect(a, &QAction::triggered, this, faire);
        return a;
    };
    QAction* defaut = ajouter(MenuFacture_, QStringLiteral("MenuImprimerElement"), QStringLiteral("Imprimer l'élément financier (aperçu)"),
                              [this] { MenuImprimerElement_Click(); });
    QFont fd = defaut->font();
    fd.setBold(true);
    defaut->setFont(fd);
    ajouter(MenuFacture_, QStringLiteral("MenuConvertirPDF"), QStringLiteral("Générer un document..."),
            [this] { MenuConvertirPDF_Click(); });
    MenuFacture_->addSeparator();
    ajouter(MenuFacture_, QStringLiteral("MenuCreerFacture"), QStringLiteral("Créer la facture correspondante"),
            [this] { MenuCreerFacture_Click(); });
    ajouter(MenuFacture_, QStringLiteral("MenuCreerAvoir"), QStringLiteral("Créer l'avoir correspondant"),
            [this] { MenuCreerAvoir_Click(); });
    ajouter(MenuFacture_, QStringLiteral("MenuAnnulerElement"), QStringLiteral("Annuler l'élément financier"),
            [this] { MenuAnnulerElement_Click(); });
    ajouter(MenuFacture_, QStringLiteral("MenuSupprimerFinance"), QStringLiteral("Supprimer"),
            [this] { MenuSupprimerFinance_Click(); });
    MenuFacture_->addSeparator();
    MenuEnvoyerPDF_ = MenuFacture_->addMenu(QStringLiteral("Envoyer au format PDF à ..."));
    MenuEnvoyerPDF_->setObjectName(QStringLiteral("MenuEnvoyerPDF"));
    MenuFacture_->addSeparator();
    ajouter(MenuFacture_, QStringLiteral("MenuImprimerToutesFactures"), QStringLiteral("Imprimer toutes les factures"),
            [this] { MenuImprimerToutesFactures_Click(); });
}

// The pictures beside the type, the currency and the means of payment open their lists.
void FormDetailFinance::relierListes(QLabel* siFacture)
{
    connect(Image1_, &QToolButton::clicked, this, [this] {
        ListeTypeDoc_->setVisible(!ListeTypeDoc_->isVisible());
        ListeDevises_->hide();
        if (ListeTypeDoc_->isVisible()) {
            QWidget* t = champs_.value(QStringLiteral("TypeDocument"));
            // The list is a child of the window while the box sits in nested layouts, so the point
            // under the box is converted to window coordinates. It is recomputed at each opening,
            // since the box moves when the window is resized.
            ListeTypeDoc_->setGeometry(QRect(t->mapTo(this, QPoint(0, t->height())), QSize(t->width(), 120)));
            // The list is a sibling of the boxes it covers; without raise it could be drawn behind
            // those created later.
            ListeTypeDoc_->raise();
        }
    });
    connect(Image2_, &QToolButton::clicked, this, [this] {
        ListeDevises_->setVisible(!ListeDevises_->isVisible());
        if (ListeDevises_->isVisible()) {
            QWidget* d = champs_.value(QStringLiteral("Devise"));
            ListeDevises_->setGeometry(QRect(d->mapTo(this, QPoint(0, d->height())), QSize(d->width() + 30, 120)));
            ListeDevises_->raise();
        }
    });
    connect(Image3_, &QToolButton::clicked, this, [this] {
        ListeModes_->setVisible(!ListeModes_->isVisible());
        if (ListeModes_->isVisible()) {
            QWidget* m = champs_.value(QStringLiteral("ModeReglement"));
            const int h = 150;
            // This list opens upwards, as the payment row is near the bottom of the window. With
            // the box's top at y = 500, the list starts at 350 and, being 150 high, ends where the
            // box begins.
            ListeModes_->setGeometry(QRect(m->mapTo(this, QPoint(0, -h)), QSize(m->width() + 30, h)));
            ListeModes_->raise();
            // The list must hold the focus for the loss of it to close it.
            ListeModes_->setFocus();
        }
    });
    connect(ListeTypeDoc_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        ListeTypeDoc_->hide();
        // The rule works on a snapshot and the result is applied in one go, so a choice of type
        // may change other boxes too.
        finance::Champs c = champs();
        finance::ChoisirType(c, it->text());
        appliquer(c);
    });
    connect(ListeDevises_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        setTexte(QStringLiteral("Devise"), it->text());
        ListeDevises_->hide();
    });
    connect(ListeModes_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        ListeModes_->hide();
        finance::Champs c = champs();
        // When the rule accepts the mode, its own values for mode and amount are used; otherwise
        // the item's text is taken and the amount is left alone. The amount is written after the
        // mode because its change runs champModifie, which reads the boxes again to set the
        // settlement date and the state.
        if (finance::ChoisirMode(c, it->text())) {
            setTexte(QStringLiteral("ModeReglement"), c.value(QStringLiteral("ModeReglement")));
            setTexte(QStringLiteral("MontantRegle"), c.value(QStringLiteral("MontantRegle")));
        } else {
            setTexte(QStringLiteral("ModeReglement"), it->text());
        }
    });
    connect(BoutonListe_, &QToolButton::clicked, this, [this] {
        ListeDevises_->hide();
        ListeArticles_->setVisible(!ListeArticles_->isVisible());
        // The list goes under the article box of ligneArticle_, the line that last had the focus
        // or a key, not under the button's own position.
        placerListeArticles(BoutonListe_);
        if (ListeArticles_->isVisible())
            ListeArticles_->setFocus();
    });
    connect(ListeArticles_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { choisirArticle(ListeArticles_->row(it)); });
    connect(siFacture, &QLabel::linkActivated, this, [] {});
    // A QLabel has no clicked signal, so the event filter catches the mouse release on it.
    siFacture->installEventFilter(this);
}


// An unknown name and an empty box both give an empty string; a caller can't tell them apart.
QString FormDetailFinance::texte(const QString& nom) const
{
    QWidget* w = champs_.value(nom);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return QString();
}

// Writes only a text that differs. Setting the same text again would move the caret and drop the
// selection at each tick of the timer. An unknown name is ignored, so a snapshot may carry values
// that have no box.
void FormDetailFinance::setTexte(const QString& nom, const QString& t)
{
    QWidget* w = champs_.value(nom);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != t)
            e->setText(t);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (p->toPlainText() != t)
            p->setPlainText(t);
    }
}

// A copy of all the registered boxes, the hidden ones included. Changing it does nothing to the
// window until appliquer or setTexte writes it back.
finance::Champs FormDetailFinance::champs() const
{
    finance::Champs c;
    for (auto it = champs_.cbegin(); it != champs_.cend(); ++it)
        c.insert(it.key(), texte(it.key()));
    return c;
}

// Writes in the order of the container, not of the form, and each changed box runs champModifie on
// the way. Where the order matters, as in chargerDocument, the boxes concerned are written
// separately.
void FormDetailFinance::appliquer(const finance::Champs& c)
{
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        setTexte(it.key(), it.value());
}

// Called for a change by typing and by code alike. After the copy to the program state, two names
// do more: MontantRegle brings the settlement date and state into line, and a non-empty Num loads
// its document.
void FormDetailFinance::champModifie(const QString& nom, const QString& t)
{
    state().setField(kFenetre + QLatin1Char('.') + nom, t);
    if (nom == QLatin1String("MontantRegle")) {
        finance::Champs c = champs();
        finance::RegleMontantRegle(c, Clock::now().date());
        // These writes come back into this method for their own names, which only copies them to
        // the state, so the chain ends there.
        setTexte(QStringLiteral("DateReglement"), c.value(QStringLiteral("DateReglement")));
        setTexte(QStringLiteral("Etat"), c.value(QStringLiteral("Etat")));
    } else if (nom == QLatin1String("Num") && !t.isEmpty() && !chargement_) {
        chargerDocument();
    }
}

// Fills the window from the row whose number is in Num. Without a database, or when no row has
// that number, it returns before touching a box, and the comparison base stays what it was.
void FormDetailFinance::chargerDocument()
{
    Database db = OuvrirBase();
    if (db.isNull())
        return;
    const finance::DocumentLu d = finance::LireFinance(db, static_cast<qint32>(ValeurNumerique(texte(QStringLiteral("Num")))));
    if (!d.trouve)
        return;
    chargement_ = true;
    // The type is taken from the row because the box still holds its former value at this point.
    actions_.value(QStringLiteral("MenuImprimerToutesFactures"))
        ->setEnabled(d.champs.value(QStringLiteral("TypeDocument")) == finance::kTypeFacture);
    // The row's columns in the table's order: the paid amount after the total it is compared with.
    for (auto it = d.champs.cbegin(); it != d.champs.cend(); ++it)
        if (it.key() != QLatin1String("MontantRegle") && it.key() != QLatin1String("Num"))
            setTexte(it.key(), it.value());
    // Writing the amount runs the payment rule in champModifie, which reads all the boxes; by now
    // they hold this document's values.
    if (d.champs.contains(QStringLiteral("MontantRegle")))
        setTexte(QStringLiteral("MontantRegle"), d.champs.value(QStringLiteral("MontantRegle")));
    for (const char* total : {"TotalHT", "TotalTTC"})
        setTexte(QString::fromLatin1(total),
                 Montant::depuisTexte(texte(QString::fromLatin1(total))).texteAffiche(u',', false));
    // The percentage from the stored discount, when the line totals are there to divide by.
    finance::Champs c = champs();
    // The percentage is worked out again from the discount and the sum of the lines: a discount of
    // 10 on lines adding up to 200 gives 5. With a zero sum there is nothing to divide by and the
    // box keeps its text.
    Montant somme;
    for (int i = 1; i <= finance::kLignesFinance; ++i)
        somme += Montant::depuisTexte(c.value(QStringLiteral("TTC") + n(i)));
    if (!somme.estNul()) {
        if (const auto p = Montant::depuisTexte(c.value(QStringLiteral("Remise"))).ratio(somme, 100))
            setTexte(QStringLiteral("Pourcentage"), QString::number(*p));
    }
    // No discount shows as an empty box rather than as 0.
    if (ValeurNumerique(texte(QStringLiteral("Pourcentage"))) == 0)
        setTexte(QStringLiteral("Pourcentage"), QString());
    // Written after the row's columns, so the address on the company card is the one shown.
    setTexte(QStringLiteral("Soc"), destinataireCarte());
    // The card's number, then the document's: company 12 and document 345 give "12-345".
    setTexte(QStringLiteral("Ref"), state().fieldText(F::Num) + QLatin1Char('-') + texte(QStringLiteral("Num")));
    const QString typeEnvoi = readSettingText(keys::TypeEnvoi);
    bool estNombre = false;
    // The button is shown for a setting of 1 or more and for one that isn't a number. With 0 or
    // less it is left as it is, not hidden.
    const int mode = typeEnvoi.toInt(&estNombre);
    if (!estNombre || mode > 0)
        EnvoyerPJ_->show();
    // Cleared only after the last box is written, so that the next change of Num loads again.
    chargement_ = false;
    // The line totals shown with the document rather than at the next tick; what "Fermer"
    // asks about is measured from the document as loaded.
    retenirEnregistre();
}

// Carries the boxes through the finance computation and back. With laisserSaisie false the box
// being typed in is rewritten as well, which the save and the comparison need in order to work on
// settled values.
void FormDetailFinance::CalculerTotaux(bool laisserSaisie)
{
    finance::Champs c = champs();
    finance::ChampsFinance t = finance::versTotaux(c);
    finance::CalculerTotaux(t, tauxDefaut());
    finance::depuisTotaux(c, t);
    // A default put into the box the user is in (the price of a line just begun, its quantity
    // or rate) is selected, so that what is typed next replaces it rather than follows it.
    auto* saisie = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The focus may be in another window of the program, whose boxes have nothing to do with this
    // document.
    const bool dansFenetre = saisie && saisie->window() == this;
    // Noted before the results are applied; afterwards a default may already have filled the box,
    // and it would no longer look empty.
    const bool saisieVide = dansFenetre && saisie->text().isEmpty();
    // What is being typed stays as typed until the box is left (the figures already count it
    // as it will then show: 10,125 as 10,13); a save or a print shows it first.
    if (laisserSaisie && dansFenetre && !saisieVide && !saisie->isReadOnly())
        c.remove(saisie->objectName());
    // The name taken out of the snapshot is not written, so the caret stays where the person is
    // typing. A read-only box with the focus is still refreshed.
    appliquer(c);
    if (saisieVide && !saisie->text().isEmpty())
        saisie->selectAll();
}

// Stores the document and returns whether that worked. On failure the boxes keep what was typed
// and enregistre_ is not renewed, so a later close still asks.
bool FormDetailFinance::EnregistrerFinance()
{
    // What is stored is what the window computes and shows, also when the save comes before
    // its next tick (a price typed and "Valider" at once, an invoice made from a quote).
    CalculerTotaux(false);
    Database db = OuvrirBase();
    finance::Champs c = champs();
    // What the save needs beyond the boxes: the card's company number and name, the user and the
    // time. They are read at the moment of saving, not when the editor was opened.
    finance::ContexteEnregistrement ctx;
    ctx.numSocCarte = static_cast<qint32>(ValeurNumerique(state().fieldText(F::Num)));
    ctx.raisonSociale = state().fieldText(F::RaisonSociale);
    ctx.utilisateur = state().Utilisateur;
    ctx.maintenant = Clock::now();
    const finance::ResultatEnregistrement r = finance::EnregistrerFinance(db, c, ctx);
    if (!r.ok) {
        // A refusal without a message is passed on silently; the caller learns of it only by the
        // result.
        if (!r.message.isEmpty())
            AfficherMessage(r.message, 0);
        return false;
    }
    // The save may complete the snapshot it was given, so the company and document numbers are
    // copied back into their boxes.
    setTexte(QStringLiteral("NumSoc"), c.value(QStringLiteral("NumSoc")));
    setTexte(QStringLiteral("Numero"), c.value(QStringLiteral("Numero")));
    if (r.nouveau) {
        // The new number loads the document again from its row (its reference and recipient).
        setTexte(QStringLiteral("Num"), c.value(QStringLiteral("Num")));
        callCompanyScreen(companyScreen().InitSuivi);
    }
    // The new base for modifie, taken last so that it includes the numbers just given and, for a
    // new document, the values loaded again from its row.
    enregistre_ = champs();
    return true;
}

void FormDetailFinance::retenirEnregistre()
{
    // The totals' defaults and forms settle in two passes (a zero rate reads the totals the
    // pass before left).
    CalculerTotaux(false);
    CalculerTotaux(false);
    // Taken after both passes; otherwise a default filled in at the first tick would count as a
    // change and closing an untouched document would ask to save it.
    enregistre_ = champs();
}

// Not a pure question: it first settles the boxes, the one being typed in included. Otherwise
// 10,125 still in the box would be compared with a value kept as 10,13.
bool FormDetailFinance::modifie()
{
    CalculerTotaux(false);
    return finance::modifieDepuis(enregistre_, champs());
}

// Yes saves and closes if the save worked, No closes without saving, and another answer keeps the
// window. Ignoring the event makes close() return false, which is how ouvrirFenetre learns that
// the editor stays.
void FormDetailFinance::closeEvent(QCloseEvent* e)
{
    if (!fermetureSansQuestion_ && modifie()) {
        const int r = AfficherMessage(QuestionEnregistrerModifications, 4);
        if (r == ReponseOui ? !validerEtRafraichir() : r != ReponseNon) {
            e->ignore();
            return;
        }
    }
    // The close is decided: a further close event on this window must not ask again.
    fermetureSansQuestion_ = true;
    QWidget::closeEvent(e);
}

// The flag is raised only after a successful save, so a refused one leaves the window open with
// the question still due at the next close.
void FormDetailFinance::Valider_Click()
{
    if (!validerEtRafraichir())
        return;
    fermetureSansQuestion_ = true;
    close();
}

// Saves, then brings the other windows up to date, without closing this one: Valider_Click and
// closeEvent both call it and see to the closing themselves. False means the save was refused and
// nothing else was refreshed.
bool FormDetailFinance::validerEtRafraichir()
{
    // A save that failed keeps the window and its edits, and records nothing more.
    if (!EnregistrerFinance())
        return false;
    callCompanyScreen(companyScreen().InitFinance);
    if (CadreFinance* cf = cadreFinance())
        cf->InitFinance();
    // Only an invoice goes further here, and a company whose DateClient box already has a date is
    // left as it is.
    if (texte(QStringLiteral("TypeDocument")) == finance::kTypeFacture) {
        // The company becomes a client with its first invoice.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* e = qobject_cast<QLineEdit*>(w);
            // The search runs over all the program's widgets, so the owning window is checked too:
            // another window may have a box of the same name.
            if (e && e->objectName() == QLatin1String("DateClient") && e->window()->objectName() == F::Window) {
                if (e->text().isEmpty()) {
                    e->setText(Clock::now().date().toString(QStringLiteral("dd/MM/yyyy")));
                    // The date was only typed into the card's box; the card's own Valider_Click
                    // follows so that it is handled as if the person had confirmed it.
                    callCompanyScreen(companyScreen().Valider_Click);
                    // The card then shows its finance page.
                    for (QWidget* p = cadreFinance(); p && p->parentWidget(); p = p->parentWidget())
                        if (auto* pile = qobject_cast<QStackedWidget*>(p->parentWidget()))
                            if (auto* onglets = qobject_cast<QTabWidget*>(pile->parentWidget())) {
                                // A QTabWidget keeps its pages in an inner QStackedWidget.
                                // Climbing from the finance frame, the widget whose parent is that
                                // stack is the page itself, the one setCurrentWidget accepts.
                                onglets->setCurrentWidget(p);
                                break;
                            }
                }
                break;
            }
        }
    }
    // The statistics are computed again at their next opening.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormStats"))
            w->close();
    return true;
}

// Marks the present document accepted, then turns the window's values into an invoice, which is
// saved and closes the window. A document that has no number yet needs the save first, as the mark
// is set by number.
void FormDetailFinance::MenuCreerFacture_Click()
{
    // The source is stored first, so that it can be marked accepted.
    if (texte(QStringLiteral("Num")).isEmpty() && !EnregistrerFinance())
        return;
    Database db = OuvrirBase();
    // A failure stops here, before the boxes are changed, so the window still shows the source
    // document.
    if (!finance::MarquerAccepte(db, static_cast<qint32>(ValeurNumerique(texte(QStringLiteral("Num")))))) {
        AfficherMessage(QStringLiteral("Problème lors de l'enregistrement de l'élément financier."), 0);
        return;
    }
    finance::Champs c = champs();
    finance::PreparerFacture(c, Clock::now().date());
    // The prepared values may change Num, and loading a document at that moment would overwrite
    // them. The guard is lowered before Valider_Click because a new number given by the save does
    // have to load its row.
    chargement_ = true;
    appliquer(c);
    chargement_ = false;
    Valider_Click();
}

// Works like the making of an invoice, but leaves the source as it is: no mark is set and no prior
// save is made.
void FormDetailFinance::MenuCreerAvoir_Click()
{
    finance::Champs c = champs();
    finance::PreparerAvoir(c, Clock::now().date());
    chargement_ = true;
    appliquer(c);
    chargement_ = false;
    Valider_Click();
}

void FormDetailFinance::MenuAnnulerElement_Click()
{
    // Cancelling is a change of state stored by the normal save, together with the other values in
    // the boxes; the row is not deleted.
    setTexte(QStringLiteral("Etat"), finance::kEtatAnnulee);
    Valider_Click();
}

void FormDetailFinance::MenuSupprimerFinance_Click()
{
    // An empty or zero number means that nothing has been stored yet, so there is no row to delete
    // and no question to ask.
    const qint32 num = static_cast<qint32>(ValeurNumerique(texte(QStringLiteral("Num"))));
    if (num == 0)
        return;
    if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de cet élément financier ?"), 4) != ReponseOui)
        return;
    Database db = OuvrirBase();
    if (!finance::SupprimerFinance(db, num)) {
        AfficherMessage(QStringLiteral("Problème lors de la suppression de l'élément financier."), 0);
        return;
    }
    // From here the row is gone: the window leaves the screen before the lists are refreshed.
    hide();
    callCompanyScreen(companyScreen().InitFinance);
    if (CadreFinance* cf = cadreFinance())
        cf->InitFinance();
    // Without the flag, closing could offer to save the edits of a document that was just deleted.
    fermetureSansQuestion_ = true;
    close();
}

// Puts an article into the line ligneArticle_. Its name and price replace what is there, while the
// rate is filled only when empty, so a rate already typed survives a change of article.
void FormDetailFinance::choisirArticle(int index)
{
    // Covers the row -1 that QListWidget gives for an item it doesn't hold.
    if (index < 0 || index >= articles_.size())
        return;
    const finance::ChoixArticle choix = finance::LireChoixArticle(articles_.at(index));
    setTexte(QStringLiteral("Article") + n(ligneArticle_), choix.article);
    setTexte(QStringLiteral("Montant") + n(ligneArticle_), choix.montant.texteAffiche(u',', false));
    if (texte(QStringLiteral("TVA") + n(ligneArticle_)).isEmpty())
        setTexte(QStringLiteral("TVA") + n(ligneArticle_), tauxDefaut());
    ListeArticles_->hide();
    // The line's defaults now rather than at the next tick, then the quantity ready to be
    // typed over.
    CalculerTotaux();
    if (auto* quantite = qobject_cast<QLineEdit*>(champs_.value(QStringLiteral("Quantite") + n(ligneArticle_)))) {
        quantite->setFocus(Qt::OtherFocusReason);
        quantite->selectAll();
    }
}

// Places the list under the current line's article box. ligneArticle_ must be the number of an
// existing line, since the box found by it is used directly.
void FormDetailFinance::placerListeArticles(QWidget* sous)
{
    const QWidget* article = champs_.value(QStringLiteral("Article") + n(ligneArticle_));
    const QPoint p = article->mapTo(this, QPoint(0, article->height()));
    Q_UNUSED(sous);
    // At least 480 wide, so that long entries fit: a box of 300 would give 460 and gets 480, one
    // of 400 gives 560.
    ListeArticles_->setGeometry(p.x(), p.y(), qMax(article->width() + 160, 480), 160);
    ListeArticles_->raise();
}

// One filter serves the line boxes, the percentage, two lists and a label, and tells most of them
// apart by object name. It only reacts and lets the events through, apart from the click on the
// label. Work that depends on where the focus ends up is put off to the next turn of the event
// loop with a zero timer.
bool FormDetailFinance::eventFilter(QObject* o, QEvent* e)
{
    const QString nom = o->objectName();
    if (nom.startsWith(QLatin1String("Article")) && nom.size() == 8) {
        const int i = nom.right(1).toInt();
        if (e->type() == QEvent::FocusIn) {
            auto* w = static_cast<QWidget*>(o);
            ligneArticle_ = i;
            // The button goes inside the right end of the box, 2 pixels from its edge and centred
            // in height. In a box 300 wide and 26 high, a button of 18 lands at x = 280, y = 4.
            BoutonListe_->move(w->mapTo(this, QPoint(w->width() - BoutonListe_->width() - 2, (w->height() - BoutonListe_->height()) / 2)));
            BoutonListe_->raise();
        } else if (e->type() == QEvent::KeyRelease) {
            // Set again here so that the list and a later choice go to the line being typed in.
            // The key's release is used because the box's text then already includes the
            // character.
            ligneArticle_ = i;
            placerListeArticles(static_cast<QWidget*>(o));
            const QString t = texte(nom);
            // A negative result means that no article matches; the list then stays as it is, shown
            // or hidden. The focus stays in the box, so typing goes on while the list follows.
            const int k = finance::ChercherArticle(articles_, t);
            if (t.isEmpty())
                ListeArticles_->hide();
            else if (k >= 0) {
                ListeArticles_->show();
                ListeArticles_->scrollToItem(ListeArticles_->item(k), QAbstractItemView::PositionAtTop);
            }
        }
    } else if (e->type() == QEvent::FocusIn && nom.size() >= 4
               && (nom.startsWith(QLatin1String("Quantite")) || nom.startsWith(QLatin1String("Montant"))
                   || nom.startsWith(QLatin1String("TVA")))
               && nom.back().isDigit()) {
        // The quantity, the price and the VAT rate hold a value filled for the user (1, the
        // article's price, the default rate): entering the field selects it, so what is typed
        // replaces it. Selected once the click that gave the focus has placed the caret.
        if (auto* champ = qobject_cast<QLineEdit*>(o))
            QTimer::singleShot(0, champ, [champ] { champ->selectAll(); });
    } else if (e->type() == QEvent::FocusOut && nom.size() >= 4
               && (nom.startsWith(QLatin1String("Quantite")) || nom.startsWith(QLatin1String("Montant"))
                   || nom.startsWith(QLatin1String("TVA")) || nom == QLatin1String("Pourcentage"))
               && (nom.back().isDigit() || nom == QLatin1String("Pourcentage"))) {
        // A number left shows at once as it counts, once the focus has moved on.
        QTimer::singleShot(0, this, [this] { CalculerTotaux(); });
    } else if (o == champs_.value(QStringLiteral("Pourcentage")) && e->type() == QEvent::KeyRelease) {
        // The discount follows the percentage at each key. An empty result leaves the Remise box
        // as it was.
        const QString remise = finance::RemiseDepuisPourcentage(finance::versTotaux(champs()));
        if (!remise.isEmpty())
            setTexte(QStringLiteral("Remise"), remise);
    } else if ((o == ListeArticles_ || o == ListeModes_) && e->type() == QEvent::FocusOut) {
        // A click on one of its items comes before the list hides.
        QTimer::singleShot(0, static_cast<QWidget*>(o), [w = static_cast<QWidget*>(o)] {
            // Checked after the focus has moved: if it has come back to the list, the list stays.
            // The timer is tied to the list itself, so nothing runs once that is destroyed.
            if (!w->hasFocus())
                w->hide();
        });
    } else if (nom == QLatin1String("LabelSiFacture") && e->type() == QEvent::MouseButtonRelease) {
        AfficherMessage(QStringLiteral("Le montant réglé, sa date et son mode ne concernent que les factures."), 0);
        // The click is fully dealt with, so it stops here instead of going on to the label.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// A press that no child takes arrives here and closes the floating lists. ListeModes is absent
// because it closes when it loses the focus.
void FormDetailFinance::mousePressEvent(QMouseEvent* e)
{
    ListeArticles_->hide();
    ListeTypeDoc_->hide();
    ListeDevises_->hide();
    const ProgramState& s = state();
    // The button stays only when the card has an e-mail address or an "@" in its vCard details.
    // This is decided again at each press, whatever chargerDocument had chosen.
    EnvoyerPJ_->setVisible(!s.fieldText(F::Email).isEmpty() || s.fieldText(F::DetailVCard0).contains(QLatin1Char('@')));
    QWidget::mousePressEvent(e);
}

// Keeps the ".Visible" entry in step with the screen, together with hideEvent and the destructor.
void FormDetailFinance::showEvent(QShowEvent* e)
{
    state().setField(kFenetre + QStringLiteral(".Visible"), true);
    QWidget::showEvent(e);
}

void FormDetailFinance::hideEvent(QHideEvent* e)
{
    state().setField(kFenetre + QStringLiteral(".Visible"), false);
    QWidget::hideEvent(e);
}

namespace {

// A new editor, once the open one has closed (asking about its changes first); null when the
// person keeps the open one.
FormDetailFinance* ouvrirFenetre()
{
    if (FormDetailFinance* f = courant()) {
        // close() runs closeEvent, with its question and possibly a save. False means that the
        // person stayed or that the save was refused, and the open editor is then brought forward
        // again.
        if (!f->close()) {
            f->raise();
            f->activateWindow();
            return nullptr;
        }
        // Closing only schedules the deletion. Done at once, it makes the old destructor run
        // before the new constructor; run later, it would empty the merge hook that the new window
        // had just installed.
        delete f;
    }
    // No parent owns the window: it is deleted by its own closing.
    auto* f = new FormDetailFinance;
    // Centred over the main window, within the screen on a small one: the program's rule of a
    // window's first showing.
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

}

// Opens an empty document for the company on the card. Num stays empty, which marks it as not yet
// stored. Returns null when the open editor was kept.
FormDetailFinance* FormDetailFinance::nouveau()
{
    FormDetailFinance* f = ouvrirFenetre();
    if (!f)
        return nullptr;
    f->setTexte(QStringLiteral("Soc"), destinataireCarte());
    f->setTexte(QStringLiteral("Utilisateur"), state().Utilisateur);
    f->setTexte(QStringLiteral("DateCreation"), Clock::now().date().toString(QStringLiteral("dd/MM/yyyy")));
    // The values just filled in become the comparison base, so closing a document nobody has
    // touched asks nothing.
    f->retenirEnregistre();
    return f;
}

FormDetailFinance* FormDetailFinance::ouvrirDocument(qint32 num)
{
    FormDetailFinance* f = ouvrirFenetre();
    if (!f)
        return nullptr;
    // This write does the loading: the box's change signal reaches champModifie, which calls
    // chargerDocument, so the document is in the window before the method returns. The window is
    // returned even when no row has that number.
    f->setTexte(QStringLiteral("Num"), QString::number(num));
    return f;
}

// Connects the window to the rest of the program, which opens it through these hooks without
// knowing the class. It has to run before one of them is used.
void installFormDetailFinance()
{
    installSeam(editeurFinance().nouveauDocument, [] { FormDetailFinance::nouveau(); });
    installSeam(editeurFinance().ouvrirDocument, [](qint32 num) { FormDetailFinance::ouvrirDocument(num); });
    MergeWindowHooks& m = mergeWindows();
    installSeam(m.showFinanceWindow, [](const QString& soc) {
        FormDetailFinance* f = courant();
        if (!f) {
            // ouvrirFenetre returns null only when an open editor refuses to close. There is none
            // in this branch, so the result is used without a test.
            f = ouvrirFenetre();
            f->retenirEnregistre();
        } else {
            f->show();
            f->raise();
        }
        // The addressee comes from the caller here, for a new window and an open one alike, and
        // replaces what the box held.
        f->setTexte(QStringLiteral("Soc"), soc);
    });
}

}
