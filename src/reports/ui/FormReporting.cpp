/*
 * Lets the user pick a stored report from a tree or build a query, run it with a parameter, and
 * view, print or export the result. The builder's state lives in `c_`: depuisControles() reads the
 * widgets into it, its methods change it, and versControles() writes it back. Two flags keep these
 * steps apart: majControles_ stops widget updates from rebuilding the query, and executionPermise_
 * blocks runs while a report is being loaded. A run leaves its result in the report page file, and
 * a long result is shown in parts cut from that page. Tree keys are positions in `liste_`, so tree
 * and list are refreshed together by InitListReq().
 */
#include "FormReporting.h"

#include "reports/ExecutionRequete.h"
#include "reports/ReportPage.h"

#include "database/SharedDatabase.h"
#include "events/PopupAlerte.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/ui/GridPlacer.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"
#include "reports/NomsFenetres.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace orv::reports {

namespace {

// The window deletes itself on closing, and the QPointer then turns null, so instance() builds a
// new window instead of returning a dead one.
QPointer<FormReporting> unique;

constexpr int kCouleurGroupe = 13391155;  // 0xCC5533 as blue, green, red: RGB 0x33, 0x55, 0xCC

// The text is escaped so that it cannot be read as markup. The "#" target leads nowhere: the label
// emits linkActivated, and relier() connects that to the action.
QLabel* lienAction(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("<a href='#'>") + texte.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return l;
}

QString cheminPageVide()
{
    // Stands in for the report page when something is to be previewed before any result exists.
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("PageVide.html"));
}

// The part of a long result on screen; the report page itself stays whole for printing.
QString cheminPartie()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("TempDuranvalPartie.html"));
}

}

// The order matters: relier() connects widgets made by all the steps before it, and the tree is
// filled once its window is complete.
FormReporting::FormReporting(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormReporting"));
    setWindowTitle(QStringLiteral("Exportation et édition"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 780);

    auto* racine = new QHBoxLayout(this);
    auto* gauche = new QVBoxLayout;
    racine->addLayout(gauche, 0);

    construireRapports(gauche);
    construireResultat(gauche);

    auto* droite = new QVBoxLayout;
    racine->addLayout(droite, 1);

    construireParametre(droite);
    construireConstructeur(droite);

    WebBrowser1 = new platform::HtmlView(platform::HtmlView::Mode::Generated, this);
    droite->addWidget(WebBrowser1, 1);

    construireMenu();
    relier();

    WebBrowser1->setHtml(QString());
    InitListReq();
    // Runs are allowed last, when the widgets that ExecuterRequete() reads have been built.
    executionPermise_ = true;
}

// The reports' tree under its four actions.
void FormReporting::construireRapports(QVBoxLayout* gauche)
{
    auto* titreRapports = new QLabel(QStringLiteral("<b>Rapports de données</b>"), this);
    gauche->addWidget(titreRapports);
    auto* actions = new QHBoxLayout;
    // The positions in these arrays are the ones relier() connects: 0 new, 1 modify, 2 delete, 3
    // reset.
    const char* infos[4] = {"Nouveau rapport", "Modifier", "Supprimer", "Réinitialiser"};
    const char* textes[4] = {"Nouveau", "Modifier", "Supprimer", "Réinitialiser"};
    for (int i = 0; i < 4; ++i) {
        ImageActions[i] = new QToolButton(this);
        ImageActions[i]->setText(QString::fromUtf8(textes[i]));
        ImageActions[i]->setToolTip(QString::fromUtf8(infos[i]));
        actions->addWidget(ImageActions[i]);
    }
    gauche->addLayout(actions);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(300);
    // Mouse events of an item view arrive at its viewport, so a filter on the tree itself would
    // not see the clicks that load a report.
    TreeView1->viewport()->installEventFilter(this);
    gauche->addWidget(TreeView1, 1);
}

// What can be done with the result shown.
void FormReporting::construireResultat(QVBoxLayout* gauche)
{
    auto* titreResultat = new QLabel(QStringLiteral("<b>Résultat</b>"), this);
    gauche->addWidget(titreResultat);
    LabelImprimer = lienAction(QStringLiteral("Imprimer"), this);
    LabelExporter = lienAction(QStringLiteral("Exporter (export vers un tableur au format CSV)"), this);
    LabelExcel = lienAction(QStringLiteral("Ouvrir dans Excel"), this);
    LabelSocietes = lienAction(QStringLiteral("Afficher la liste sociétés"), this);
    for (QLabel* l : {LabelImprimer, LabelExporter, LabelExcel, LabelSocietes})
        gauche->addWidget(l);
}

// Parameter box.
void FormReporting::construireParametre(QVBoxLayout* droite)
{
    auto* cadreParam = new QHBoxLayout;
    LParam = new QLabel(QStringLiteral(" Critère de sélection ou paramètre du rapport"), this);
    Param = new QLineEdit(this);
    Param->setObjectName(QStringLiteral("Param"));
    ValiderSaisie = new QPushButton(QStringLiteral("Ok"), this);
    cadreParam->addWidget(LParam);
    cadreParam->addWidget(Param, 1);
    cadreParam->addWidget(ValiderSaisie);
    droite->addLayout(cadreParam);
}

// The builder, uncovered by "Nouveau rapport" and "Modifier".
void FormReporting::construireConstructeur(QVBoxLayout* droite)
{
    // The builder's widgets share this one parent, so showing or hiding it covers or uncovers them
    // together.
    Constructeur_ = new QWidget(this);
    auto* g = new QGridLayout(Constructeur_);
    g->setContentsMargins(0, 0, 0, 0);
    TitreReq = new QLineEdit(Constructeur_);
    TitreReq->setPlaceholderText(QStringLiteral("Titre du rapport"));
    const GridPlacer grille{g, Constructeur_};
    grille.field(0, QStringLiteral("Titre"), TitreReq, 0, 3);
    // Makes a text box with an arrow button that opens its list. The box is passed as a reference
    // to the member pointer, so the member is set by this call and must not be used before it.
    auto boite = [&](QLineEdit*& edit, const QString& etiquette, int ligne, int col, std::function<void()> liste) {
        auto* h = new QHBoxLayout;
        edit = new QLineEdit(Constructeur_);
        auto* b = new QToolButton(Constructeur_);
        b->setArrowType(Qt::DownArrow);
        QObject::connect(b, &QToolButton::clicked, this, liste);
        h->addWidget(new QLabel(etiquette, Constructeur_));
        h->addWidget(edit, 1);
        h->addWidget(b);
        g->addLayout(h, ligne, col);
    };
    boite(Table1, QStringLiteral("Table 1"), 1, 1, [this] { choisirTable(1); });
    boite(Table2, QStringLiteral("Table 2"), 1, 2, [this] { choisirTable(2); });
    ListeChampsT1 = new QListWidget(Constructeur_);
    ListeChampsT2 = new QListWidget(Constructeur_);
    for (QListWidget* l : {ListeChampsT1, ListeChampsT2}) {
        // With MultiSelection a click toggles one field and leaves the others as they are, so
        // several columns can be picked without a modifier key.
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        l->setMaximumHeight(130);
    }
    grille.field(2, QStringLiteral("Champs"), ListeChampsT1);
    g->addWidget(ListeChampsT2, 2, 2);
    boite(ChampCond1, QStringLiteral("Condition"), 3, 1, [this] { choisirColonne(1); });
    boite(ChampCond2, QStringLiteral("Condition"), 3, 2, [this] { choisirColonne(2); });
    // The 0 is neither table's number, and choisirColonne() answers it with the selected fields of
    // both tables.
    boite(ChampRupture, QStringLiteral("Rupture sur champ :"), 4, 1, [this] { choisirColonne(0); });
    auto* ops = new QHBoxLayout;
    Condition = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(libelleOperateur(i), Constructeur_);
        // The button's id is the operator's number, 0 to 7, so checkedId() can be stored in
        // c_.operateur and button(id) finds the button again.
        Condition->addButton(r, i);
        ops->addWidget(r);
    }
    Condition->button(0)->setChecked(true);
    g->addLayout(ops, 4, 2);
    Requete = new QPlainTextEdit(Constructeur_);
    Requete->setMaximumHeight(90);
    g->addWidget(Requete, 5, 1, 1, 2);
    auto* boutons = new QVBoxLayout;
    Soumettre = new QPushButton(QStringLiteral("Soumettre"), Constructeur_);
    Valider = new QPushButton(QStringLiteral("Enregistrer"), Constructeur_);
    boutons->addWidget(Soumettre);
    boutons->addWidget(Valider);
    g->addLayout(boutons, 5, 3);
    Constructeur_->hide();
    droite->addWidget(Constructeur_);
}

// The menu of a report of the tree.
void FormReporting::construireMenu()
{
    // chargerNoeud() opens this menu after it has loaded the clicked report, so its entries work
    // on the report now in the boxes.
    MenuReporting = new QMenu(this);
    MenuReporting->addAction(QStringLiteral("Modifier"), this, [this] { afficherConstructeur(); });
    MenuReporting->addAction(QStringLiteral("Supprimer"), this, [this] { supprimer(); });
    MenuReporting->addSeparator();
    MenuReporting->addAction(QStringLiteral("Imprimer"), this, [this] { ImprimerResultat(); });
    MenuReporting->addAction(QStringLiteral("Exporter dans Excel"), this, [this] { ExporterResultat(); });
    MenuReporting->addSeparator();
    MenuReporting->addAction(QStringLiteral("Envoyer par Email"), this, [this] {
        JournaliserDebug(QStringLiteral("FormReporting.MenuReportingEmail_Click"), QStringLiteral("Calling FormNewMail2"), QString());
        // The mail window is reached through a hook, tested first because it may not be set. The
        // report's title is passed as the third argument.
        if (popupActions().ouvrirReponse)
            popupActions().ouvrirReponse(QString(), QString(), TitreReq->text());
    });
}

// The actions, buttons, links and lists to what they do.
void FormReporting::relier()
{
    connect(ImageActions[0], &QToolButton::clicked, this, [this] {
        // Clearing first makes the builder open on an empty query, whereas "Modifier" keeps the
        // one that is loaded.
        EffacerRequete();
        afficherConstructeur();
    });
    connect(ImageActions[1], &QToolButton::clicked, this, [this] {
        if (Requete->toPlainText().isEmpty())
            AfficherMessage(QStringLiteral("Veuillez d'abord sélectionner une requête"), 0);
        else
            afficherConstructeur();
    });
    connect(ImageActions[2], &QToolButton::clicked, this, [this] { supprimer(); });
    connect(ImageActions[3], &QToolButton::clicked, this, [this] { reinitialiser(); });
    // Resetting downloads a list, so the button is disabled when there is no address to take it
    // from.
    ImageActions[3]->setEnabled(!adresseListeRequetes().isEmpty());
    connect(Soumettre, &QPushButton::clicked, this, [this] { Soumettre_Click(); });
    connect(Valider, &QPushButton::clicked, this, [this] { enregistrer(); });
    connect(ValiderSaisie, &QPushButton::clicked, this, [this] { ValiderSaisie_Click(); });
    // Enter runs the query directly, while the Ok button goes through ValiderSaisie_Click(), which
    // first asks for a title.
    connect(Param, &QLineEdit::returnPressed, this, [this] { ExecuterRequete(); });
    connect(LabelImprimer, &QLabel::linkActivated, this, [this] { ImprimerResultat(); });
    connect(LabelExporter, &QLabel::linkActivated, this, [this] { ExporterResultat(); });
    connect(LabelExcel, &QLabel::linkActivated, this, [] { LancerExcel(cheminPageRapport()); });
    connect(LabelSocietes, &QLabel::linkActivated, this, [this] { AfficherListeSocietes(); });
    connect(WebBrowser1, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) { lienClique(u); });
    // A change in the builder goes full circle: widgets into `c_`, the query rebuilt, and
    // everything written back. Writing back changes list selections, which signals here again, and
    // the majControles_ test ends that loop.
    auto rebatir = [this] {
        if (majControles_)
            return;
        depuisControles();
        c_.ConstruireRequete();
        versControles();
    };
    connect(ListeChampsT1, &QListWidget::itemSelectionChanged, this, rebatir);
    connect(ListeChampsT2, &QListWidget::itemSelectionChanged, this, rebatir);
    // idClicked comes from a user's click and not from setChecked(), so versControles() can set
    // the operator without causing a rebuild.
    connect(Condition, &QButtonGroup::idClicked, this, rebatir);
    // textEdited comes from typing and not from setText(), so filling the box from code does not
    // rebuild the query.
    connect(ChampCond1, &QLineEdit::textEdited, this, rebatir);
}


FormReporting::~FormReporting() = default;

// Creates the window on first use, and again after it was closed. The caller does not own the
// pointer and should not keep it past the window's closing.
FormReporting* FormReporting::instance()
{
    if (!unique)
        unique = new FormReporting;
    return unique;
}

void FormReporting::ouvrir()
{
    FormReporting* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

// Rereads the stored reports and rebuilds the tree from them. Both must change together, because
// each item refers to a row by its position.
void FormReporting::InitListReq()
{
    liste_ = reports::InitListReq();
    TreeView1->clear();
    QTreeWidgetItem* candidats = nullptr;
    for (const GroupeRequetes& gr : liste_.groupes) {
        auto* n = new QTreeWidgetItem(TreeView1, {gr.nom});
        n->setData(0, Qt::UserRole, gr.nom);
        for (const auto& [i, titre] : gr.rapports) {
            auto* r = new QTreeWidgetItem(n, {titre});
            // The letter marks a report and the rest is its position: the report at 7 gets "a7",
            // and chargerNoeud() turns that back into 7. Group items carry their name instead.
            r->setData(0, Qt::UserRole, QStringLiteral("a%1").arg(i));
        }
        if (n->childCount()) {
            n->setExpanded(true);
            // The constant keeps red in its low byte: 13391155 gives 51, 85 and 204 for red, green
            // and blue. Empty groups are neither coloured nor expanded.
            n->setForeground(0, QColor(kCouleurGroupe & 0xFF, (kCouleurGroupe >> 8) & 0xFF, (kCouleurGroupe >> 16) & 0xFF));
        }
        if (gr.nom == QLatin1String("CANDIDATS"))
            candidats = n;
    }
    // The group is remembered during the loop and scrolled to at the end, when all rows are in
    // place.
    if (candidats)
        TreeView1->scrollToItem(candidats);
}

void FormReporting::EffacerRequete()
{
    WebBrowser1->setHtml(QString());
    pages_ = PagesResultat();
    // The operator is carried around vider(), so the choice made in the buttons survives a cleared
    // query.
    const int op = c_.operateur;
    c_.vider();
    c_.operateur = op;
    versControles();
    Requete->clear();
    TitreReq->clear();
    TitreReq->setFocus();
}

void FormReporting::afficherConstructeur()
{
    Constructeur_->show();
}

// Writes `c_` into the widgets, including the query box, whose text is replaced by c_.requete. A
// caller that wants another query there must set it afterwards.
void FormReporting::versControles()
{
    // Held while the widgets are being set, so that the selection signals raised below do not
    // start a rebuild from a half-filled builder.
    majControles_ = true;
    Table1->setText(c_.table1);
    Table2->setText(c_.table2);
    auto remplir = [](QListWidget* l, const QStringList& champs, const QList<bool>& choisis) {
        if (l->count() != champs.size()) {
            l->clear();
            l->addItems(champs);
        }
        // value(i) gives false past the end of the flags, so with five fields and two flags the
        // last three are left unselected.
        for (int i = 0; i < champs.size(); ++i)
            l->item(i)->setSelected(choisis.value(i));
    };
    remplir(ListeChampsT1, c_.champs1, c_.choisis1);
    remplir(ListeChampsT2, c_.champs2, c_.choisis2);
    ChampCond1->setText(c_.cond1);
    ChampCond2->setText(c_.cond2);
    ChampRupture->setText(c_.rupture);
    // An operator number with no button gives null and leaves the current choice as it is.
    if (QAbstractButton* b = Condition->button(c_.operateur))
        b->setChecked(true);
    Requete->setPlainText(c_.requete);
    majControles_ = false;
}

// Reads the widgets into `c_`, except for the query text: running, saving and exporting take that
// straight from the box, hand edits included.
void FormReporting::depuisControles()
{
    c_.table1 = Table1->text();
    c_.table2 = Table2->text();
    c_.choisis1.clear();
    // One flag is stored per row, selected or not, so that flag i goes with field i of the table.
    for (int i = 0; i < ListeChampsT1->count(); ++i)
        c_.choisis1 << ListeChampsT1->item(i)->isSelected();
    c_.choisis2.clear();
    for (int i = 0; i < ListeChampsT2->count(); ++i)
        c_.choisis2 << ListeChampsT2->item(i)->isSelected();
    c_.cond1 = ChampCond1->text();
    c_.cond2 = ChampCond2->text();
    c_.rupture = ChampRupture->text();
    // checkedId() is -1 when no button is checked, which becomes operator 0.
    c_.operateur = std::max(0, Condition->checkedId());
}

void FormReporting::choisirTable(int numero)
{
    QMenu menu(this);
    for (const QString& t : tablesProposees())
        menu.addAction(t);
    QLineEdit* boite = numero == 1 ? Table1 : Table2;
    // The menu opens at the lower left corner of the box. exec() waits for the choice and gives
    // null if the menu is dismissed, in which case an empty table name is passed on.
    QAction* a = menu.exec(boite->mapToGlobal(QPoint(0, boite->height())));
    depuisControles();
    c_.choisirTable(numero, a ? a->text() : QString());
    versControles();
}

// Boxes 1 and 2 offer all fields of their own table. The break box offers just the fields selected
// in the two lists, first table first.
void FormReporting::choisirColonne(int boite)
{
    depuisControles();
    QStringList champs;
    if (boite == 1)
        champs = c_.champs1;
    else if (boite == 2)
        champs = c_.champs2;
    else {
        // With fields Num, Nom, Ville and flags false, true, true, the menu offers Nom and Ville.
        for (int i = 0; i < c_.champs1.size(); ++i)
            if (c_.choisis1.value(i))
                champs << c_.champs1[i];
        for (int i = 0; i < c_.champs2.size(); ++i)
            if (c_.choisis2.value(i))
                champs << c_.champs2[i];
    }
    QMenu menu(this);
    for (const QString& ch : champs)
        menu.addAction(ch);
    QLineEdit* cible = boite == 1 ? ChampCond1 : boite == 2 ? ChampCond2 : ChampRupture;
    QAction* a = menu.exec(cible->mapToGlobal(QPoint(0, cible->height())));
    // A dismissed menu leaves the boxes and the parameter label as they were.
    if (!a)
        return;
    c_.choisirColonne(boite, a->text());
    // The label follows the condition chosen, and it matters beyond display: running and exporting
    // pass it on to work out the parameter.
    LParam->setText(c_.libCond);
    versControles();
}

void FormReporting::Soumettre_Click()
{
    const QString sql = Requete->toPlainText();
    // A query that fails the check is not run, and the label and the result on screen stay as they
    // are.
    if (!VerifierRequete(sql))
        return;
    // The label names both conditions, for example "Ville Pays" for the boxes "Ville" and "Pays".
    // It must be set before the run, which reads it.
    LParam->setText(ChampCond1->text() + QLatin1Char(' ') + ChampCond2->text());
    ExecuterRequete();
}

void FormReporting::ValiderSaisie_Click()
{
    if (TitreReq->text().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord sélectionner une requête dans la liste."), 0);
        return;
    }
    ExecuterRequete();
}

// Runs the query in the box with the parameter beside it, then shows the report page. Every way of
// starting a report ends here, so the permission test covers them all.
void FormReporting::ExecuterRequete()
{
    if (!executionPermise_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The parameter is worked out from the label and the typed text, then written back, so the box
    // shows the value the query was run with.
    Param->setText(parametreExecution(LParam->text(), Param->text()));
    const ResultatRequete r = reports::ExecuterRequete(TitreReq->text(), Requete->toPlainText(), Param->text());
    // Override cursors are stacked, so this one is removed before any of the exits below.
    QApplication::restoreOverrideCursor();
    // A refused query is recognised by its exact text, which must stay the same as the one the
    // execution returns. The previous result stays on screen, while other errors go on to the page
    // display.
    if (!r.ok && r.errorText == QStringLiteral("Requête non autorisée"))
        return;
    QByteArray page;
    // The page is read into memory just for a result longer than one part; with exactly
    // kLignesParPartie rows it is loaded whole. If the file cannot be opened, `page` stays empty.
    if (r.enregistrements > kLignesParPartie) {
        QFile f(cheminPageRapport());
        if (f.open(QIODevice::ReadOnly))
            page = f.readAll();
    }
    pages_ = PagesResultat(std::move(page), r.plan);
    afficherPage();
    LabelSocietes->setEnabled(false);
}

void FormReporting::afficherPage()
{
    partie_ = 0;
    if (pages_.decoupee())
        afficherPartie(0);
    else
        WebBrowser1->loadFile(cheminPageRapport());
}

void FormReporting::afficherPartie(int n)
{
    // Keeps a part number from a link within range: with three parts, -1 becomes 0 and 7 becomes
    // 2. There must be at least one part, so callers test decoupee() first.
    partie_ = std::clamp(n, 0, pages_.nombreParties() - 1);
    QSaveFile f(cheminPartie());
    // QSaveFile replaces the part file at commit(), so a failed write does not leave half a page
    // in its place.
    if (!f.open(QIODevice::WriteOnly) || f.write(pages_.partie(partie_)) < 0 || !f.commit()) {
        // Without room for the part, the whole page, slow but complete.
        WebBrowser1->loadFile(cheminPageRapport());
        return;
    }
    WebBrowser1->loadFile(cheminPartie());
}

void FormReporting::ImprimerResultat()
{
    if (!ADroit(5)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations suffisantes pour effectuer cette opération"), 0);
        return;
    }
    // Printing takes the whole report page, even when the screen shows one part of it.
    QString page = cheminPageRapport();
    if (!QFile::exists(page)) {
        page = cheminPageVide();
        EcrireFichier(page, QStringLiteral("<html></html>"), 0);
    }
    if (pagePrinter().load(page))
        pagePrinter().preview();
}

void FormReporting::ExporterResultat()
{
    // The export gets the query and its own form of the parameter rather than the page on screen.
    // Unlike a run, it leaves the parameter box unchanged.
    const QString p = parametreExport(LParam->text(), Param->text());
    reports::ExporterResultat(Requete->toPlainText(), LParam->text(), p);
}

void FormReporting::AfficherListeSocietes()
{
    AfficherMessage(QStringLiteral("Pas de correspondance pouvant être affichée"), 0);
}

void FormReporting::enregistrer()
{
    const QString sql = Requete->toPlainText();
    // The query is checked before the title, so nothing that fails the check reaches the stored
    // list.
    if (!VerifierRequete(sql))
        return;
    if (TitreReq->text().isEmpty()) {
        AfficherMessage(QStringLiteral("Vous devez renseigner le titre de votre requete"), 0);
        TitreReq->setFocus();
        return;
    }
    depuisControles();
    enregistrerRequete({TitreReq->text(), c_.libCond, sql, ChampRupture->text(), Table1->text(), Table2->text(),
                        ChampCond1->text(), ChampCond2->text()});
    // The list is reread after saving because the positions held by the tree items may have
    // changed.
    InitListReq();
}

void FormReporting::supprimer()
{
    if (Requete->toPlainText().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord sélectionner une requête"), 0);
        return;
    }
    if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de cette requête ?"), 4) != ReponseOui)
        return;
    // The report is identified by the title in the box, not by the tree's current item.
    supprimerRequete(TitreReq->text());
    InitListReq();
}

void FormReporting::reinitialiser()
{
    if (AfficherMessage(QStringLiteral("Cette opération effectue une réinitalisation de toutes les requêtes par "
                                       "téléchargement des dernières mises à dispositions. Confirmez-vous ?"),
                        4)
        != ReponseOui)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Reinitialisation r = reinitialiserListeRequetes();
    QApplication::restoreOverrideCursor();
    // Any result but Remplacee means the present list was kept. The tree is reread in both cases.
    if (r != Reinitialisation::Remplacee)
        AfficherMessage(QStringLiteral("La liste de requêtes n'a pas pu être téléchargée : la liste actuelle est conservée."), 0);
    InitListReq();
}

// Loads the report of a tree item into the boxes and runs it at once. A right click then also
// opens the report menu, which by that time concerns this report.
void FormReporting::chargerNoeud(QTreeWidgetItem* item, bool boutonDroit)
{
    if (!item)
        return;
    const QString cle = item->data(0, Qt::UserRole).toString();
    if (!cle.startsWith(QLatin1Char('a')))
        return;
    bool ok = false;
    const int i = cle.mid(1).toInt(&ok);
    // "a12" gives 12. A group whose name happens to begin with "a" gets past the first test and is
    // stopped here, as the rest is not a number; the range test protects the access to the rows.
    if (!ok || i < 0 || i >= liste_.lignes.size())
        return;
    Chargement s;
    // Nothing may run while the boxes hold a mix of the old report and the new one. Each way out
    // below has to allow runs again.
    executionPermise_ = false;
    depuisControles();
    // The user's name and the date five days before today are handed over for the report's
    // starting values. On failure the boxes keep their contents.
    if (!chargerLigne(liste_.lignes[i], c_, s, state().Utilisateur, shortDateText(Clock::today().addDays(-5)))) {
        executionPermise_ = true;
        return;
    }
    WebBrowser1->setHtml(QString());
    // Must come before the lines below: it writes c_.requete into the query box, and the loaded
    // report's own query then has to replace it.
    versControles();
    TitreReq->setText(s.titre);
    Requete->setPlainText(s.requete);
    Param->setText(s.param);
    LParam->setText(s.libelle);
    executionPermise_ = true;
    Param->setFocus();
    ExecuterRequete();
    // Pending events are handled first, so that the display can catch up before the menu opens
    // over it.
    QCoreApplication::processEvents();
    if (boutonDroit)
        MenuReporting->popup(QCursor::pos());
}

// Serves two kinds of link in a report: one that turns to another part of a long result, and one
// whose fragment is a company's name and opens its card.
void FormReporting::lienClique(const QUrl& url)
{
    if (url.scheme() == QLatin1String(kSchemaPartie)) {
        bool ok = false;
        // The path of a part link is the bare part number, so "2" shows the part at position 2,
        // counted from 0. Such a link is ignored when the result is not split.
        const int n = url.path().toInt(&ok);
        if (ok && pages_.decoupee())
            afficherPartie(n);
        return;
    }
    const QString texte = url.toString(QUrl::FullyDecoded);
    const qsizetype at = texte.indexOf(QLatin1Char('#'));
    if (at < 0)
        return;
    // The fragment is taken still encoded and decoded once, as UTF-8: "Caf%C3%A9%20Sud" becomes
    // "Café Sud".
    const QString nom = QUrl::fromPercentEncoding(url.fragment(QUrl::FullyEncoded).toLatin1());
    Database db = OuvrirBase();
    if (!db)
        return;
    // The name is bound as a value, so an apostrophe in it does not break the query. When several
    // companies share the name, the order puts the lowest number first.
    const QVariant num = db.scalar(QStringLiteral("Select Num from Societes where RaisonSociale = ? order by Num"), {nom});
    if (!num.isValid())
        return;
    if (popupActions().ouvrirFicheSociete)
        popupActions().ouvrirFicheSociete(num.toInt());
}

bool FormReporting::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of a button over the tree. The event type is tested before the cast to
    // QMouseEvent, which depends on it.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = TreeView1->itemAt(m->position().toPoint());
        if (item) {
            // Makes the clicked report the current item, so that a right click also highlights the
            // report its menu is about.
            TreeView1->setCurrentItem(item);
            chargerNoeud(item, m->button() == Qt::RightButton);
        }
    }
    // The event is passed on in every case, so the tree still does its own selecting and
    // expanding.
    return QWidget::eventFilter(watched, event);
}

// Registers the window under one key, with its menu entry, and a panel entry that refers to the
// same key. The window itself is created when the opener is called, not here.
void installFormReporting()
{
    enregistrerFenetre(fenetre::Reporting, [] { FormReporting::ouvrir(); },
                       menusys::EntreeMenu(QStringLiteral("rapports"), menusys::Groupe::ExportRapports,
                                           QStringLiteral("Edition de rapports et export des données"), 5)
                           .avecNumero(16));
    panneaux::enregistrerEntreePanneau(
        panneaux::EntreePanneau(QStringLiteral("reporting"), 4, QStringLiteral("Reporting personnalisable"))
            .avecNumero(12)
            .apres(QStringLiteral("statistiques"))
            .avecFenetre(fenetre::Reporting));
}

}
