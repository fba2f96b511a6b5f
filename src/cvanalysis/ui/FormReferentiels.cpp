/*
 * Edits a dictionary table as a tree of activity, family and term, next to entry boxes for one
 * term. ChargerReferentiel builds the tree and registers every node in nodes_ by key; a node click
 * copies a node into the boxes, and saving or deleting goes from the boxes to the base, then to
 * the tree. Ticking a box writes the in-use flag straight to the base. quiet_ keeps check marks
 * set by code from being taken for the user's ticks, and courant_ and justChecked_ point into the
 * tree, so they must be cleared whenever their node goes. Code that lets events run checks a
 * QPointer afterwards, because closing the window deletes it.
 */
#include "cvanalysis/ui/FormReferentiels.h"

#include "shell/ui/Navigation.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "cvanalysis/Lexique.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "users/Rights.h"
#include "cvanalysis/NomsFenetres.h"

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormReferentiels.Visible");

// The trailing space belongs to the prefix: texteTerme puts it before numeric terms for display,
// and sansValeur must take off exactly the same text before a label is used as a term in a query.
const QString kValeur = QStringLiteral("Valeur ");
const QColor kCouleurGroupe(112, 112, 187);
const QColor kCouleurTerme(128, 128, 255);
const QColor kCouleurAjout(0, 128, 0);
const QColor kVertClair(192, 255, 192);
// Item data role holding the node's key, so that oublierNoeud can find the entry of nodes_ to
// remove from the node alone.
constexpr int kRoleCle = Qt::UserRole + 1;

// The QPointer becomes null by itself when the window is destroyed, so instance() can't return a
// dead window.
QPointer<FormReferentiels>& current()
{
    static QPointer<FormReferentiels> w;
    return w;
}

FormReferentiels::InputBox& inputBox()
{
    static FormReferentiels::InputBox box;
    return box;
}

// An installed box takes the place of the dialog. Cancelling gives an empty string, so the caller
// can't tell it from an empty answer and treats both as nothing to do.
QString askText(const QString& question)
{
    if (inputBox())
        return inputBox()(question);
    bool ok = false;
    const QString answer = QInputDialog::getText(FormReferentiels::instance(),
                                                 QStringLiteral("Orvelle"), question,
                                                 QLineEdit::Normal, QString(), &ok);
    return ok ? answer : QString();
}

// The shared base, opened again when a handler before closed it.
Database base()
{
    // Held by reference, so the assignment renews the shared object itself and not a local copy.
    Database& db = BaseCommune();
    db = OuvrirBase();
    return db;
}

// A term that is a number shows as "Valeur <number>".
bool estNombre(const QString& terme)
{
    const QString t = terme.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    if (!ok)
        QString(t).replace(u',', u'.').toDouble(&ok);
    return ok;
}

// The term is kept as stored behind the prefix, so "12" shows as "Valeur 12" and sansValeur gives
// back "12".
QString texteTerme(const QString& terme)
{
    return estNombre(terme) ? kValeur + terme : terme;
}

QString sansValeur(const QString& texte)
{
    return texte.startsWith(kValeur) ? texte.mid(kValeur.size()) : texte;
}

// Depth of a node: 0 activity, 1 family, 2 term.
int niveau(const QTreeWidgetItem* node)
{
    // Counts the ancestors: a top-level node has none and gives 0, a term has its family and its
    // activity and gives 2.
    int n = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++n;
    return n;
}

// Every node of the tree, parents before their children.
QList<QTreeWidgetItem*> tousLesNoeuds(QTreeWidget* tree)
{
    // The nodes are gathered first, so callers can expand or tick them without an iterator in
    // progress. Collapsed branches are included.
    QList<QTreeWidgetItem*> all;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        all.append(*it);
    return all;
}

// Keys compare without case: the activity is stored in upper case whatever was typed.
constexpr QChar kSep = u'\x1f';

// The picture beside the search box: a magnifying glass.
QPixmap loupe()
{
    QPixmap p(20, 20);
    // A new pixmap has undefined content; it must be filled before drawing or the background would
    // show garbage.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 120), 2));
    g.drawEllipse(QRectF(3, 3, 10, 10));
    g.setPen(QPen(QColor(60, 60, 120), 3));
    g.drawLine(QPointF(12, 12), QPointF(17, 17));
    return p;
}

}

// ---------------------------------------------------------------------------------------

FormReferentiels::FormReferentiels()
{
    setObjectName(QStringLiteral("FormReferentiels"));
    setWindowTitle(QStringLiteral("Référentiels de données"));
    // Closing destroys the window, so the next afficher() builds and loads a new one. A pointer to
    // it must not be kept across anything that lets events run.
    setAttribute(Qt::WA_DeleteOnClose);
    current() = this;

    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        return l;
    };

    activite_ = new QComboBox(this);
    activite_->setObjectName(QStringLiteral("Activité"));
    activite_->setEditable(true);
    cfd_ = new QComboBox(this);
    cfd_->setObjectName(QStringLiteral("CFD"));
    cfd_->setEditable(true);
    zone_ = new QComboBox(this);
    zone_->setObjectName(QStringLiteral("Zone"));
    zone_->setEditable(true);
    zone_->addItems({QStringLiteral("Age"), QStringLiteral("Compétences"),
                     QStringLiteral("Divers"), QStringLiteral("Email"), QStringLiteral("Etudes"),
                     QStringLiteral("Expériences"), QStringLiteral("Fonction"),
                     QStringLiteral("Formations"), QStringLiteral("Langues"),
                     QStringLiteral("Remarques")});
    // Filling an empty combo box selects its first entry. Going back to -1 leaves the zone blank,
    // so the check for a missing zone at save can work.
    zone_->setCurrentIndex(-1);
    ctd_ = new QLineEdit(this);
    ctd_->setObjectName(QStringLiteral("CTD"));

    auto* form = new QGridLayout;
    form->addWidget(caption(QStringLiteral("Secteur d'activité")), 0, 0);
    form->addWidget(activite_, 0, 1);
    form->addWidget(caption(QStringLiteral("Famille de données")), 1, 0);
    form->addWidget(cfd_, 1, 1);
    form->addWidget(caption(QStringLiteral("Champ de recherche dans le CV")), 2, 0);
    form->addWidget(zone_, 2, 1);
    form->addWidget(caption(QStringLiteral("Entité, nom principal de désignation")), 3, 0);
    form->addWidget(ctd_, 3, 1);

    // The eleventh slot holds the heading; slots 0 to 9 are the numbers beside the synonym boxes,
    // and loops over them stop at 10.
    label1_[10] = new QLabel(QStringLiteral("Données sélectives"), this);
    label1_[10]->setObjectName(QStringLiteral("Label1_10"));
    auto* synonymes = new QGridLayout;
    synonymes->addWidget(label1_[10], 0, 0, 1, 4);
    for (int i = 0; i < 10; ++i) {
        label1_[i] = new QLabel(QString::number(i + 1), this);
        label1_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label1_[i]->setAlignment(Qt::AlignCenter);
        // labelVert only changes the palette's window colour, which a label doesn't paint unless
        // it fills its own background.
        label1_[i]->setAutoFillBackground(true);
        label1_[i]->setMinimumWidth(24);
        label1_[i]->installEventFilter(this);
        slct_[i] = new QLineEdit(this);
        slct_[i]->setObjectName(QStringLiteral("Slct_%1").arg(i));
        slct_[i]->installEventFilter(this);
        // Two columns of five under the heading in row 0, each taking a grid column for the number
        // and one for the box. For i = 7, row is 1 + 2 = 3 and col is 2, so the number goes in
        // column 2 and the box in column 3.
        const int row = 1 + i % 5;
        const int col = (i / 5) * 2;
        synonymes->addWidget(label1_[i], row, col);
        synonymes->addWidget(slct_[i], row, col + 1);
        labelVert(i, false);
    }

    ajouter_ = new BoutonOrv(QStringLiteral("Valider"), this);
    ajouter_->setObjectName(QStringLiteral("ActionAjouter"));
    supprimer_ = new BoutonOrv(QStringLiteral("Supprimer"), this);
    supprimer_->setObjectName(QStringLiteral("ActionSupprimer"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    // The label has no text; the minimum size gives it a surface that can receive the
    // double-click.
    label2_->setMinimumSize(40, 20);
    label2_->installEventFilter(this);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(label2_);
    boutons->addStretch();
    boutons->addWidget(ajouter_);
    boutons->addWidget(supprimer_);

    auto* gauche = new QVBoxLayout;
    gauche->addLayout(form);
    gauche->addLayout(synonymes);
    gauche->addStretch();
    gauche->addLayout(boutons);

    motAChercher_ = new QLineEdit(this);
    motAChercher_->setObjectName(QStringLiteral("MotAChercher"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("RechercherTerme"));
    picture->setPixmap(loupe());
    auto* recherche = new QHBoxLayout;
    recherche->addWidget(picture);
    recherche->addWidget(motAChercher_);

    listcol_ = new QTreeWidget(this);
    listcol_->setObjectName(QStringLiteral("Listcol"));
    listcol_->setHeaderHidden(true);
    listcol_->setColumnCount(1);
    // Labels must not be edited in place: ecrireActif and the node click use them as values in
    // their queries.
    listcol_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listcol_->setMinimumSize(320, 360);

    auto* droite = new QVBoxLayout;
    droite->addLayout(recherche);
    droite->addWidget(listcol_);

    auto* top = new QHBoxLayout(this);
    top->addLayout(gauche, 1);
    top->addLayout(droite, 1);

    // textChanged also fires when code sets the text, so each change of the entity resets the
    // synonym boxes. Code that fills those boxes has to set the entity first.
    connect(ctd_, &QLineEdit::textChanged, this, [this] { CTD_Change(); });
    // activated comes from a choice made by the user, not from setCurrentText, so filling the box
    // after a node click doesn't start CFD_Click.
    connect(cfd_, qOverload<int>(&QComboBox::activated), this, [this] { CFD_Click(); });
    cfd_->installEventFilter(this);
    // An editable combo box has an inner line edit that can receive the keys, so both objects are
    // watched.
    if (cfd_->lineEdit())
        cfd_->lineEdit()->installEventFilter(this);
    connect(motAChercher_, &QLineEdit::returnPressed, this, [this] { ChercherMot(); });
    connect(ajouter_, &BoutonOrv::Click, this, [this] { ActionAjouter_Click(); });
    connect(supprimer_, &BoutonOrv::Click, this, [this] { ActionSupprimer_Click(); });
    connect(listcol_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // itemChanged is also sent for changes made by code. Without this test, loading the tree
        // would write the flags it has just read back to the base.
        if (quiet_ > 0)
            return;
        // The click that ticked a box comes in the same pass of events: after it, a click
        // on that node chooses it again.
        justChecked_ = item;
        // A zero delay runs once the events at hand are done, which is after the itemClicked of
        // the same mouse release. A tick made by keyboard, which brings no click, is forgotten
        // this way too.
        QTimer::singleShot(0, this, [this] { justChecked_ = nullptr; });
        Listcol_NodeCheck(item);
    });
    connect(listcol_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // A click on a check box ticks; it does not choose the node.
        if (item == justChecked_) {
            justChecked_ = nullptr;
            return;
        }
        justChecked_ = nullptr;
        Listcol_NodeClick(item);
    });
}

// When the base class destructor runs, hideEvent of this class is no longer called, so the visible
// field is cleared here as well. The slot is emptied only if it still holds this window.
FormReferentiels::~FormReferentiels()
{
    state().setField(kChampVisible, false);
    if (current() == this)
        current() = nullptr;
}

FormReferentiels* FormReferentiels::instance() { return current(); }

FormReferentiels* FormReferentiels::afficher()
{
    // A window already open is only brought forward. Its tree isn't read again, so entries in
    // progress stay in the boxes.
    if (FormReferentiels* w = current()) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    auto* w = new FormReferentiels;
    w->adjustSize();
    // Centres on the visible main window, or on the primary screen's free area when there is none.
    // With an area starting at 0 and 1000 wide and a window 600 wide, the left edge is 0 + (1000 -
    // 600) / 2 = 200.
    QRect around;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Principale") && top->isVisible())
            around = top->frameGeometry();
    if (!around.isValid())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
    if (around.isValid())
        w->move(around.left() + (around.width() - w->frameGeometry().width()) / 2,
                around.top() + (around.height() - w->frameGeometry().height()) / 2);
    // Events run here and again during loading, and one of them may close and so delete the
    // window. The guard is tested after both, and nullptr is returned if it has gone. Showing
    // before loading lets the window appear while a long dictionary is read.
    QPointer<FormReferentiels> guard(w);
    w->show();
    processPendingEvents();
    if (!guard)
        return nullptr;
    w->ChargerReferentiel();
    if (!guard)
        return nullptr;
    w->raise();
    w->activateWindow();
    return w;
}

// Hands back the box that was installed so the caller can restore it. Passing an empty function
// brings the standard dialog back.
FormReferentiels::InputBox FormReferentiels::setInputBox(InputBox box)
{
    InputBox previous = std::move(inputBox());
    inputBox() = std::move(box);
    return previous;
}

void FormReferentiels::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state().setField(kChampVisible, true);
}

void FormReferentiels::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state().setField(kChampVisible, false);
}

bool FormReferentiels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label2_ && event->type() == QEvent::MouseButtonDblClick) {
        Label2_DblClick();
        return true;
    }
    // A node click on a term or the choice of a known family locks the zone; a key pressed in the
    // family box unlocks it. The event isn't consumed, so the key still reaches the box.
    if ((watched == cfd_ || watched == cfd_->lineEdit()) && event->type() == QEvent::KeyPress)
        zone_->setEnabled(true);
    // A key released in a synonym box, or a press on its number, turns that number green. This
    // path never turns it white; that is done by CTD_Change, viderSynonymes and the node click.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 10; ++i) {
            if ((event->type() == QEvent::KeyRelease && watched == slct_[i])
                || (event->type() == QEvent::MouseButtonPress && watched == label1_[i]))
                labelVert(i, true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Keys and nodes

QString FormReferentiels::cleActivite(const QString& activite) { return activite.toUpper(); }

// Activity keys hold no separator, family keys one and term keys two, so the three levels share
// nodes_ without clashing as long as the texts themselves contain none. The activity is part of
// the key because the same family name can stand under several activities.
QString FormReferentiels::cleFamille(const QString& famille, const QString& activite)
{
    // A separator keeps "AB"+"C" and "A"+"BC" apart.
    return NormaliserMajuscules(famille) + kSep + NormaliserMajuscules(activite);
}

QString FormReferentiels::cleTerme(const QString& famille, const QString& activite,
                                   const QString& terme)
{
    return cleFamille(famille, activite) + kSep + NormaliserMajuscules(terme);
}

QTreeWidgetItem* FormReferentiels::noeud(const QString& cle) const
{
    return nodes_.value(cle, nullptr);
}

// Gives the node of a key, creating it only if the key is new. An existing node comes back
// untouched, with its label, colour and tick, and *cree tells callers whether they may set the
// first tick or must leave the state alone.
QTreeWidgetItem* FormReferentiels::ajouterNoeud(QTreeWidgetItem* parent, const QString& cle,
                                                const QString& texte, Couleur couleur,
                                                bool* cree)
{
    *cree = false;
    if (QTreeWidgetItem* existing = nodes_.value(cle, nullptr))
        return existing;
    // A count rather than a flag: sections that nest keep the tick handler off until the outermost
    // one ends, so each increment needs its decrement on every path.
    ++quiet_;
    auto* item = new QTreeWidgetItem(QStringList{texte});
    item->setData(0, kRoleCle, cle);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // A check box is drawn only when the item has a check state, so it is set even for unticked
    // nodes.
    item->setCheckState(0, Qt::Unchecked);
    // Nodes added by a save are green at any level. Among loaded ones, a parent that itself has a
    // parent means the node is a term; activities and families share the group colour.
    const QColor color = couleur == Couleur::Ajoute ? kCouleurAjout
                         : parent && parent->parent() ? kCouleurTerme
                                                      : kCouleurGroupe;
    item->setForeground(0, color);
    if (parent)
        parent->addChild(item);
    else
        listcol_->addTopLevelItem(item);
    nodes_.insert(cle, item);
    --quiet_;
    *cree = true;
    return item;
}

// Removes a whole branch from nodes_ and from the two node pointers without deleting an item. It
// must run before the delete, since it reads the keys and children from the items; otherwise
// noeud() would return freed nodes.
void FormReferentiels::oublierNoeud(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        oublierNoeud(node->child(i));
    nodes_.remove(node->data(0, kRoleCle).toString());
    if (courant_ == node)
        courant_ = nullptr;
    if (justChecked_ == node)
        justChecked_ = nullptr;
}

void FormReferentiels::ajouterFamilleListe(const QString& famille)
{
    // Compared with case, unlike the node keys, so two spellings of one name can both be listed.
    if (cfd_->findText(famille, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        // Adding to an empty list makes the new entry current and overwrites the edit text, so
        // what was there is put back.
        const QString typed = cfd_->currentText();
        cfd_->addItem(famille);
        cfd_->setCurrentText(typed);
    }
}

void FormReferentiels::ajouterActiviteListe(const QString& activite)
{
    if (activite_->findText(activite, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        const QString typed = activite_->currentText();
        activite_->addItem(activite);
        activite_->setCurrentText(typed);
    }
}

// ---------------------------------------------------------------------------------------
// Loading

void FormReferentiels::ChargerReferentiel()
{
    // Clearing the tree deletes its items, so the key table and both node pointers are emptied
    // with it. If the base can't be opened, the window is left with an empty tree and empty lists.
    ++quiet_;
    listcol_->clear();
    nodes_.clear();
    courant_ = nullptr;
    justChecked_ = nullptr;
    cfd_->clear();
    activite_->clear();
    --quiet_;

    Database db = base();
    if (!db.isOpen())
        return;
    // The sort matters: rows of one activity, and of one family in it, follow each other, so
    // comparing with the previous row is enough to see where a new group starts.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT * FROM Referentiel ORDER BY Activite, Famille, Terme"), {},
        ReadOnly);
    if (!rs.isOpen())
        return;
    const bool secteurs = ADroit(kDroitSecteurs);
    QPointer<FormReferentiels> guard(this);
    QString activitePrec;
    QString famillePrec;
    // Needed for a first row whose activity is empty: it would equal the initial activitePrec, and
    // no activity node would be made.
    bool premier = true;
    bool familleOubliee = true;
    QTreeWidgetItem* noeudActivite = nullptr;
    QTreeWidgetItem* noeudFamille = nullptr;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString famille = rs.text(QStringLiteral("Famille"));
        // Skipped before any node is made, so an activity that has only such rows doesn't appear
        // for a user without the right.
        if (famille == QLatin1String("Secteur") && !secteurs)
            continue;
        const QString activite = rs.text(QStringLiteral("Activite"));
        const QString terme = rs.text(QStringLiteral("Terme"));
        bool cree = false;
        if (premier || activite != activitePrec) {
            premier = false;
            noeudActivite = ajouterNoeud(nullptr, cleActivite(activite), activite,
                                         Couleur::Charge, &cree);
            ajouterActiviteListe(activite);
            // The family must be taken as new under a new activity even if its name is the same.
            // After "Langues" under one activity, "Langues" under the next would otherwise hang
            // its terms on the first one's node.
            familleOubliee = true;
            // A large dictionary loads while the window stays usable.
            processPendingEvents();
            if (!guard)
                return;
        }
        if (familleOubliee || famille != famillePrec) {
            familleOubliee = false;
            ajouterFamilleListe(famille);
            noeudFamille = ajouterNoeud(noeudActivite, cleFamille(famille, activite), famille,
                                        Couleur::Charge, &cree);
        }
        activitePrec = activite;
        famillePrec = famille;
        QTreeWidgetItem* t = ajouterNoeud(noeudFamille, cleTerme(famille, activite, terme),
                                          texteTerme(terme), Couleur::Charge, &cree);
        // A term in use ticks its family and activity too, so a group shows ticked as soon as one
        // of its terms is. With one term of five in use, that term and its two ancestors are
        // ticked. A row whose key already has a node changes nothing.
        if (cree && rs.toBool(QStringLiteral("Actif"))) {
            ++quiet_;
            for (QTreeWidgetItem* n = t; n; n = n->parent())
                n->setCheckState(0, Qt::Checked);
            --quiet_;
        }
    }
    rs.Close();
}

// ---------------------------------------------------------------------------------------
// Search and clicks

void FormReferentiels::ChercherMot()
{
    // Everything is collapsed first, so the results of the last search don't stay open. An empty
    // search box therefore just closes the tree.
    const QList<QTreeWidgetItem*> all = tousLesNoeuds(listcol_);
    for (QTreeWidgetItem* n : all)
        n->setExpanded(false);
    const QString cherche = NormaliserMajuscules(motAChercher_->text());
    if (motAChercher_->text().isEmpty())
        return;
    for (QTreeWidgetItem* n : all) {
        // The label is compared, including the prefix shown before numbers, and only its beginning
        // counts.
        if (!NormaliserMajuscules(n->text(0)).startsWith(cherche))
            continue;
        // Opens the ancestors so that the match can be seen. The matching node itself stays closed
        // unless something below it matches as well.
        if (QTreeWidgetItem* p = n->parent()) {
            p->setExpanded(true);
            if (QTreeWidgetItem* g = p->parent())
                g->setExpanded(true);
        }
    }
}

void FormReferentiels::viderSynonymes()
{
    for (int i = 0; i < 10; ++i) {
        slct_[i]->clear();
        labelVert(i, false);
    }
}

// The state is kept in the "vert" property too, so it can be read without comparing colours.
void FormReferentiels::labelVert(int i, bool vert)
{
    QPalette p = label1_[i]->palette();
    p.setColor(QPalette::Window, vert ? kVertClair : QColor(Qt::white));
    label1_[i]->setPalette(p);
    label1_[i]->setText(QString::number(i + 1));
    label1_[i]->setProperty("vert", vert);
}

void FormReferentiels::CTD_Change()
{
    // The first synonym box mirrors the entity. The nine others are emptied because they belonged
    // to the previous term, so synonyms are to be typed after the entity.
    slct_[0]->setText(ctd_->text());
    for (int i = 1; i < 10; ++i)
        slct_[i]->clear();
    for (int i = 0; i < 10; ++i)
        labelVert(i, false);
    if (!ctd_->text().isEmpty())
        labelVert(0, true);
}

void FormReferentiels::Listcol_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The current node is the one a later delete removes from the tree.
    courant_ = node;
    const int n = niveau(node);
    // For a group the entity stays empty, which is how the delete knows that a whole family is
    // meant. For an activity the family is empty as well, and the delete then refuses.
    if (n < 2) {
        ctd_->clear();
        zone_->setCurrentText(QString());
        // Clearing the entity sends no signal when it was already empty, so the synonym boxes are
        // cleared explicitly.
        viderSynonymes();
        if (n == 1) {
            cfd_->setCurrentText(node->text(0));
            activite_->setCurrentText(node->parent()->text(0));
            Database db = base();
            Recordset rs = db.openRecordset(
                QStringLiteral("SELECT Zone FROM Visuel WHERE FamilleDonnées = ?"),
                {node->text(0)}, ReadOnly);
            if (rs.isOpen() && !rs.Eof())
                zone_->setCurrentText(rs.text(QStringLiteral("Zone")));
            rs.Close();
        } else {
            cfd_->setCurrentText(QString());
            activite_->setCurrentText(node->text(0));
        }
        return;
    }
    cfd_->setCurrentText(QString());
    ctd_->clear();
    activite_->setCurrentText(node->parent()->parent()->text(0));
    zone_->setCurrentText(QString());
    viderSynonymes();
    cfd_->setCurrentText(node->parent()->text(0));
    // Must come before the synonyms are read: it runs CTD_Change, which empties boxes 2 to 10 and
    // would wipe them if done afterwards.
    ctd_->setText(sansValeur(node->text(0)));

    Database db = base();
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Champ, synonymes FROM Referentiel WHERE Famille = ? AND Terme = ?"),
        {cfd_->currentText(), ctd_->text()}, ReadOnly);
    if (rs.isOpen() && !rs.Eof()) {
        zone_->setCurrentText(rs.text(QStringLiteral("Champ")));
        // The column holds the synonyms separated by commas, as the save writes them. "java, j2ee"
        // fills boxes 1 and 2, trimmed and with green numbers, and leaves 3 to 10 empty and white.
        const QStringList items = rs.text(QStringLiteral("synonymes")).split(u',');
        for (int i = 0; i < 10; ++i) {
            if (i < items.size()) {
                slct_[i]->setText(items[i].trimmed());
                labelVert(i, true);
            } else {
                slct_[i]->clear();
                labelVert(i, false);
            }
        }
    }
    rs.Close();
    // The zone comes with the term shown, so it is locked until a key is pressed in the family box
    // or a family without rows is chosen.
    zone_->setEnabled(false);
}

// A family that already has rows gives its zone, which is locked, and the focus goes on to the
// entity. With no row, or when the query can't be read, the zone is emptied and opened for the
// user to choose.
void FormReferentiels::CFD_Click()
{
    Database db = base();
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Champ FROM Referentiel WHERE Famille = ?"), {cfd_->currentText()},
        ReadOnly);
    if (rs.isOpen() && !rs.Eof()) {
        zone_->setCurrentText(rs.text(QStringLiteral("Champ")));
        zone_->setEnabled(false);
        ctd_->setFocus();
    } else {
        zone_->setCurrentText(QString());
        zone_->setEnabled(true);
        zone_->setFocus();
    }
    rs.Close();
}

// ---------------------------------------------------------------------------------------
// Save and delete

void FormReferentiels::ActionAjouter_Click()
{
    // With the entity, its first synonym and the family all empty there is nothing to save, and
    // the button closes the window. The activity and the zone don't count here.
    if (slct_[0]->text().isEmpty() && ctd_->text().isEmpty() && cfd_->currentText().isEmpty()) {
        close();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so each one set needs one restore. Doing it in a destructor
    // covers the early returns of the checks below.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;

    const QString terme = ctd_->text();
    const QString famille = cfd_->currentText();
    const QString activite = activite_->currentText();
    const QString champ = zone_->currentText();
    // The first synonym normally follows the entity but can be emptied by hand, so both are
    // checked.
    if (slct_[0]->text().isEmpty() || terme.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez renseigner la zone 'Entité'"));
        return;
    }
    if (champ.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez indiquer la zone de recherche du CV'"));
        return;
    }
    if (famille.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez sélectionner ou saisir la famille de données"));
        return;
    }
    if (activite.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez sélectionner ou saisir l'activité"));
        return;
    }
    // Only filled boxes are kept, so gaps close up: with boxes 1 and 3 filled by "a" and "c", the
    // row gets "a,c", which comes back in boxes 1 and 2.
    QStringList remplies;
    for (QLineEdit* s : slct_)
        if (!s->text().isEmpty())
            remplies << s->text();
    const QString synonymes = remplies.join(u',');

    Database db = base();
    if (db.isOpen()) {
        // The base compares without case: a term typed in another case is the same row.
        Recordset rs = db.openRecordset(
            QStringLiteral("SELECT * FROM Referentiel WHERE Famille = ? AND Terme = ? AND "
                           "Activite = ?"),
            {famille, terme, activite});
        if (rs.isOpen()) {
            const bool nouveau = rs.Eof();
            // Writes the row with the given term and tells whether the base took it. A refused
            // update is cancelled, so that the next call can start a new AddNew or Edit on the
            // same recordset.
            auto ecrire = [&](const QString& valeurTerme) {
                if (!(nouveau ? rs.AddNew() : rs.Edit()))
                    return false;
                // Only a new row gets its family, its activity and the in-use flag. Saving over an
                // existing row thus leaves a term that was switched off as it is.
                if (nouveau) {
                    rs.setValue(QStringLiteral("Famille"), famille);
                    rs.setValue(QStringLiteral("Activite"), activite.toUpper());
                    rs.setValue(QStringLiteral("Actif"), true);
                }
                // On an existing row the stored spelling stays when the same term is saved again;
                // the column is written only for a new row or a changed term.
                if (nouveau || valeurTerme != terme)
                    rs.setValue(QStringLiteral("Terme"), valeurTerme);
                rs.setValue(QStringLiteral("synonymes"), synonymes);
                rs.setValue(QStringLiteral("Champ"), champ);
                if (rs.Update())
                    return true;
                rs.CancelUpdate();
                return false;
            };
            // A refused write is tried once more under a suffixed term, "Java" becoming "Java
            // (2)".
            if (!ecrire(terme))
                ecrire(terme + QStringLiteral(" (2)"));
            rs.Close();
        }
    }

    // The branch is completed from the top down because each level needs its parent. Only nodes
    // created here are ticked, matching the flag of a new row; existing ones keep their state.
    // quiet_ stops these ticks from running Listcol_NodeCheck, which would write to the base
    // again.
    bool cree = false;
    QTreeWidgetItem* a = ajouterNoeud(nullptr, cleActivite(activite), activite.toUpper(),
                                      Couleur::Ajoute, &cree);
    if (cree) {
        ++quiet_;
        a->setCheckState(0, Qt::Checked);
        --quiet_;
        ajouterActiviteListe(activite.toUpper());
    }
    QTreeWidgetItem* f = ajouterNoeud(a, cleFamille(famille, activite), famille,
                                      Couleur::Ajoute, &cree);
    if (cree) {
        ++quiet_;
        f->setCheckState(0, Qt::Checked);
        --quiet_;
        ajouterFamilleListe(famille);
    }
    QTreeWidgetItem* t = ajouterNoeud(f, cleTerme(famille, activite, terme), texteTerme(terme),
                                      Couleur::Ajoute, &cree);
    if (cree) {
        ++quiet_;
        t->setCheckState(0, Qt::Checked);
        --quiet_;
    }
}

void FormReferentiels::ActionSupprimer_Click()
{
    if (!courant_ || courant_->text(0).isEmpty()) {
        AfficherMessage(QStringLiteral(
            "Veuillez sélectionner une occurence à supprimer dans le référentiel de données"));
        return;
    }
    const QString terme = ctd_->text();
    const QString famille = cfd_->currentText();
    const QString activite = activite_->currentText();
    // This is the case after a click on an activity: whole activities can't be deleted in one go.
    if (terme.isEmpty() && famille.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez Sélectionner une entité à supprimer"));
        return;
    }
    // The window may be closed and deleted while the question waits for its answer, so the guard
    // is tested before any member is used again.
    QPointer<FormReferentiels> guard(this);
    // Without a term, all rows of the family go, but only under the activity in the box; the same
    // family under other activities stays.
    if (terme.isEmpty()) {
        if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de toutes les "
                                           "occurrences de cette famille de données ?"),
                            4)
            != ReponseOui)
            return;
        if (!guard)
            return;
        Database db = base();
        db.execute(QStringLiteral("DELETE FROM Referentiel WHERE Famille = ? AND Activite = ?"),
                   {famille, activite});
    } else {
        if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de cette entité ?"), 4)
            != ReponseOui)
            return;
        if (!guard)
            return;
        Database db = base();
        db.execute(QStringLiteral("DELETE FROM Referentiel WHERE Famille = ? AND Terme = ? AND "
                                  "Activite = ?"),
                   {famille, terme, activite});
    }
    // The local copy is needed because oublierNoeud sets courant_ to null. Deleting the item takes
    // it out of the tree together with its children.
    if (QTreeWidgetItem* node = courant_) {
        oublierNoeud(node);
        delete node;
    }
    courant_ = nullptr;
    ctd_->clear();
    viderSynonymes();
}

// ---------------------------------------------------------------------------------------
// Check boxes

void FormReferentiels::ecrireActif(QTreeWidgetItem* term, bool actif)
{
    Database db = base();
    db.execute(QStringLiteral("UPDATE Referentiel SET Actif = ? WHERE Activite = ? AND "
                              "Famille = ? AND Terme = ?"),
               {actif, term->parent()->parent()->text(0), term->parent()->text(0),
                sansValeur(term->text(0))});
}

// A term updates its own row. A family or activity passes its state down to all nodes below it,
// but only terms have rows to write: an activity with two families of three terms sets eight boxes
// and runs six updates. The state isn't passed upwards, so ticking a term leaves its family and
// activity as they were.
void FormReferentiels::Listcol_NodeCheck(QTreeWidgetItem* node)
{
    if (!node)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool actif = node->checkState(0) == Qt::Checked;
    const int n = niveau(node);
    if (n == 2) {
        ecrireActif(node, actif);
    } else {
        // Each box set below would otherwise come back here through itemChanged and write its
        // terms a second time.
        ++quiet_;
        for (QTreeWidgetItem* d : tousLesNoeuds(listcol_)) {
            QTreeWidgetItem* p = d->parent();
            // The tree has three levels, so looking at the parent and the grandparent is enough to
            // find everything under the node.
            if (!p || (p != node && p->parent() != node))
                continue;
            d->setCheckState(0, node->checkState(0));
            if (niveau(d) == 2)
                ecrireActif(d, actif);
        }
        --quiet_;
    }
    listcol_->viewport()->update();
    QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------
// One word into the word index

void FormReferentiels::Label2_DblClick()
{
    const QString saisie = askText(QStringLiteral("Veuillezé saisir le mot à réindexer"));
    if (saisie.isEmpty())
        return;
    Database db = base();
    if (db.isOpen())
        IndexerMotLexique(db, saisie);
}

// ---------------------------------------------------------------------------------------
// Showing a family

void FormReferentiels::SelectionFamille(const QString& famille, const QString& mode)
{
    // Strict only changes what is expanded in the tree and returns before the entry boxes are
    // touched. Any other mode, including an empty one, also fills the boxes.
    const bool strict = mode == QLatin1String("Strict");
    const QString cherche = SansAccents(famille);
    for (QTreeWidgetItem* n : tousLesNoeuds(listcol_)) {
        n->setExpanded(false);
        // Labels are compared at every level, so an activity or a term of that name opens too, and
        // a family found under several activities is opened in each. Nodes that don't match are
        // collapsed as the loop passes, parents first, so a parent opened for its child isn't
        // closed again.
        if (SansAccents(n->text(0)) == cherche
            && (!strict || n->checkState(0) == Qt::Checked)) {
            n->setExpanded(true);
            if (QTreeWidgetItem* p = n->parent())
                p->setExpanded(true);
        }
    }
    if (strict)
        return;
    cfd_->setCurrentText(famille);
    Database db = base();
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Visuel WHERE FamilleDonnées = ?"),
                                    {famille}, ReadOnly);
    // Without a description row, the zone and activity keep what they showed before; only the
    // family box has changed.
    if (rs.isOpen() && !rs.Eof()) {
        zone_->setCurrentText(rs.text(QStringLiteral("Zone")));
        // Bases made before the family's activity was described have no such column.
        if (rs.hasField(QStringLiteral("Métier")))
            activite_->setCurrentText(rs.text(QStringLiteral("Métier")));
    }
    rs.Close();
}

// The menu entry calls afficher(), so choosing it again while the window is open brings that
// window forward and doesn't create a second one.
void installFormReferentiels()
{
    enregistrerFenetre(fenetre::Referentiels, [] { FormReferentiels::afficher(); },
                       menusys::EntreeMenu(QStringLiteral("referentiels"), menusys::Groupe::ParametrageFonctionnel,
                                           QStringLiteral("Référentiel de données"), 0, {},
                                           menusys::EcranCandidatsLisible | menusys::HorsModeSynchro)
                           .avecNumero(4));
}

}
