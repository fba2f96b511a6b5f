// The word-processing commands of the letter and document window: the menu bar's pop-up
// menus, the command bar, their states, and printing.
#include "campaigns/ui/FormEnvoiCourrier2.h"

#include "platform/TextControl.h"
#include "platform/ui/ImpressionPdf.h"
#include "platform/ui/TextControlView.h"
#include "platform/ui/TextEditorChrome.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "templates/ui/FormInsertHyperlink.h"
#include "templates/ui/FormNewModeles.h"
#include "users/Rights.h"
#include "templates/ModelesManager.h"
#include "templates/ui/FormPrintPreview.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextTable>
#include <QScrollBar>
#include <QToolBar>

namespace orv::campagnes {

using platform::TextControl;
using platform::TextEditorChrome;

namespace {
// A menu's place here is its index everywhere: construireMenuFichier fills menus_[0] and
// construireMenuTableau menus_[5], the toolbar actions are added in this order, and ShowMenu tests
// 1 and 5 to refresh two of them. Reordering the captions means changing all of these.
const char* const kMenus[6] = {"Fichier", "Edition", "Affichage", "Insertion", "Mise en Forme", "Tableau"};
// Formatting marks: anchors only, or every control character.
constexpr int kMarquesAncres = 16;
constexpr int kMarquesToutes = 1023;
}  // namespace

// Returns the stored function by reference, so assigning to the result replaces the dialog for the
// whole program. A replacement must return false on cancel and otherwise leave the range in de and
// a, which FilePrint sets beforehand to 1 and the page count.
FormEnvoiCourrier2::DialogueImpression& FormEnvoiCourrier2::dialogueImpression()
{
    static DialogueImpression d = [](QPrinter& printer, QWidget* parent, int pages, int& de, int& a) {
        // Qt's PDF output stays offered: without a printer it is the way to the letter.
        platform::proposerPdfNouveau(printer, printer.docName());
        QPrintDialog dlg(&printer, parent);
        dlg.setMinMax(1, pages);
        dlg.setFromTo(1, pages);
        dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Qt reports 0 for both ends when all pages are printed. With 7 pages that becomes 1 to 7,
        // while a chosen 3 to 5 stays 3 to 5.
        de = printer.fromPage() > 0 ? printer.fromPage() : 1;
        a = printer.toPage() > 0 ? printer.toPage() : pages;
        return true;
    };
    return d;
}

// Searches all descendants, menus and toolbars alike, and gives null for an unknown name. Menu
// names start with m, which keeps "mCut" apart from the toolbar's "Cut"; the zoom entries share
// "mZoom", so this cannot pick a particular one.
QAction* FormEnvoiCourrier2::action(const QString& nom) const { return findChild<QAction*>(nom); }

// Called from the constructor once the view, its frame and both toolbars exist, as the builders
// copy the view and control pointers into their lambdas. It must also come before any state
// refresh, which looks the entries up by name.
void FormEnvoiCourrier2::construireCommandes()
{
    for (const char* m : kMenus) {
        const QString caption = QString::fromUtf8(m);
        QAction* a = TBMenuTx_->addAction(caption);
        a->setToolTip(caption);
        connect(a, &QAction::triggered, this, [this, caption] { ShowMenu(caption); });
    }
    construireBarreCommandes();
    construireMenuFichier();
    construireMenuEdition();
    construireMenuAffichage();
    construireMenuInsertion();
    construireMenuMiseEnForme();
    construireMenuTableau();

    // What can be cut, copied or pasted changes with the caret and the selection, so each of these
    // signals recomputes the button states.
    connect(vue_, &platform::TextControlView::caretMoved, this, [this] { ActualiserBarreOutils(); });
    connect(vue_, &platform::TextControlView::clicked, this, [this] { ActualiserBarreOutils(); });
    connect(vue_, &platform::TextControlView::objectClicked, this, [this] { ActualiserBarreOutils(); });
    connect(vue_, &platform::TextControlView::objectDeleted, this, [this] { ActualiserBarreOutils(); });
}

// An entry of the editor's menus; once it ran, the view, its rulers and the toolbar follow.
QAction* FormEnvoiCourrier2::entree(QMenu* m, const char* nom, const QString& texte, std::function<void()> f,
                                    const QKeySequence& raccourci)
{
    // f is copied into the connection, so the caller's lambda may be a temporary. With an empty f
    // nothing is connected, as for the Word import and the styles, which their builders also
    // disable.
    QAction* a = m->addAction(texte);
    a->setObjectName(QString::fromLatin1(nom));
    if (!raccourci.isEmpty())
        a->setShortcut(raccourci);
    if (f)
        connect(a, &QAction::triggered, this, [this, f] {
            f();
            // Commands such as the table ones change the control directly, not through the view,
            // so the view is refreshed before the rulers and the buttons are brought up to date.
            vue_->refresh();
            chrome_->refresh();
            ActualiserBarreOutils();
        });
    return a;
}

// Command bar: the first group (New, Open, Save) stays hidden.
void FormEnvoiCourrier2::construireBarreCommandes()
{
    platform::TextControlView* v = vue_;
    // One button: cle is its object name, bulle both its text and its tooltip. A null cle stands
    // for a separator.
    struct Bouton {
        const char* cle;
        const char* bulle;
        std::function<void()> f;
    };
    const std::vector<Bouton> boutons = {
        {"New", "New", {}}, {"Open", "Open", {}}, {"Save", "Save", {}}, {nullptr, nullptr, {}},
        {"Print", "Print", [this] { FilePrint(); }},
        {"PrintPreview", "Print Preview", [this] { FormPrintPreview::instance()->ShowPreview(*tx_, QString(), source_.numSoc); }},
        {nullptr, nullptr, {}},
        {"Cut", "Cut", [v] { v->cut(); }}, {"Copy", "Copy", [v] { v->copy(); }}, {"Paste", "Paste", [v] { v->paste(); }},
        {"Delete", "Delete", [v] { v->textCursor().removeSelectedText(); }}, {nullptr, nullptr, {}},
        {"Undo", "Undo", [v] { v->undo(); }}, {"Redo", "Redo", [v] { v->redo(); }},
        {"Find", "Find", [v] { TextEditorChrome::findReplaceDialog(v, 1); }}, {nullptr, nullptr, {}},
        {"MarginsPaper", "Margins and Paper", [v] { TextEditorChrome::sectionFormatDialog(v, 0); }},
        {"HeaderFooter", "Headers and Footers", [v] { TextEditorChrome::sectionFormatDialog(v, 1); }},
        {"Columns", "Columns", [v] { TextEditorChrome::sectionFormatDialog(v, 2); }},
        {"PageBorders", "Page Borders", [v] { TextEditorChrome::sectionFormatDialog(v, 3); }},
    };
    int separateurs = 0;
    for (const Bouton& b : boutons) {
        if (!b.cle) {
            QAction* s = TbTX_->addSeparator();
            // The first separator follows the hidden group and is hidden with it: the counter is 0
            // there, and 1 or more for the next ones.
            s->setVisible(separateurs++ > 0);
            continue;
        }
        QAction* a = TbTX_->addAction(QString::fromLatin1(b.bulle));
        a->setObjectName(QString::fromLatin1(b.cle));
        a->setToolTip(QString::fromLatin1(b.bulle));
        const QString cle = a->objectName();
        a->setVisible(cle != u"New" && cle != u"Open" && cle != u"Save");
        if (b.f)
            connect(a, &QAction::triggered, this, [this, f = b.f] {
                f();
                chrome_->refresh();
                ActualiserBarreOutils();
            });
    }
}

void FormEnvoiCourrier2::construireMenuFichier()
{
    platform::TextControlView* v = vue_;
    QMenu* fichier = menus_[0] = new QMenu(QStringLiteral("Fichier"), this);
    entree(fichier, "mImport", QStringLiteral("Importer depuis Word..."), {})->setEnabled(false);
    fichier->addSeparator();
    // Both entries open the preview through imprimer(), whereas the toolbar's Print button goes
    // straight to the printer dialog in FilePrint.
    entree(fichier, "mPrint", QStringLiteral("Imprimer"), [this] { imprimer(); });
    entree(fichier, "mPPreview", QStringLiteral("Aperçu avant impression"), [this] { imprimer(); });
    entree(fichier, "mMiseEnPage", QStringLiteral("Mise en page..."), [v] { TextEditorChrome::sectionFormatDialog(v, 0); });
}

void FormEnvoiCourrier2::construireMenuEdition()
{
    platform::TextControlView* v = vue_;
    QMenu* edition = menus_[1] = new QMenu(QStringLiteral("Edition"), this);
    // ActualiserMenuEdition finds undo, redo, cut, copy and paste by these object names without a
    // null test, so a name changed here must change there too.
    entree(edition, "mUndo", QStringLiteral("Annuler"), [v] { v->undo(); }, QKeySequence(QStringLiteral("Ctrl+Z")));
    entree(edition, "mRedo", QStringLiteral("Répéter"), [v] { v->redo(); }, QKeySequence(QStringLiteral("Ctrl+Y")));
    edition->addSeparator();
    entree(edition, "mCut", QStringLiteral("Couper"), [v] { v->cut(); }, QKeySequence(QStringLiteral("Ctrl+X")));
    entree(edition, "mCopy", QStringLiteral("Copier"), [v] { v->copy(); }, QKeySequence(QStringLiteral("Ctrl+C")));
    entree(edition, "mPaste", QStringLiteral("Coller"), [v] { v->paste(); }, QKeySequence(QStringLiteral("Ctrl+V")));
    edition->addSeparator();
    entree(edition, "mDel", QStringLiteral("Effacer"), [v] { v->textCursor().removeSelectedText(); });
    entree(edition, "mSelectAll", QStringLiteral("Sélectionner tout"), [v] { v->selectAll(); },
           QKeySequence(QStringLiteral("Ctrl+A")));
    edition->addSeparator();
    entree(edition, "mFind", QStringLiteral("Rechercher"), [v] { TextEditorChrome::findReplaceDialog(v, 1); },
           QKeySequence(QStringLiteral("Ctrl+F")));
    entree(edition, "mReplace", QStringLiteral("Remplacer"), [v] { TextEditorChrome::findReplaceDialog(v, 2); },
           QKeySequence(QStringLiteral("Ctrl+H")));
}

void FormEnvoiCourrier2::construireMenuAffichage()
{
    platform::TextControlView* v = vue_;
    QMenu* vue = menus_[2] = new QMenu(QStringLiteral("Affichage"), this);
    entree(vue, "mSHeaders", QStringLiteral("Entêtes et Pieds de page"), [this] { allerEnTete(); });
    // basculerMarques sets the tick itself, so that it follows marques_ and not the toggle Qt
    // makes on a checkable action at the click.
    QAction* marques = entree(vue, "mMarks", QStringLiteral("Marqueurs de mise en forme"), [this] { basculerMarques(); });
    marques->setCheckable(true);
    vue->addSeparator();
    QMenu* zoom = vue->addMenu(QStringLiteral("Zoom"));
    for (int z : {25, 50, 75, 100, 150, 200, 300})
        entree(zoom, "mZoom", QStringLiteral("%1%").arg(z), [v, z] { v->setZoom(z); });
}

void FormEnvoiCourrier2::construireMenuInsertion()
{
    platform::TextControlView* v = vue_;
    QMenu* insertion = menus_[3] = new QMenu(QStringLiteral("Insertion"), this);
    entree(insertion, "mAddImage", QStringLiteral("Image..."), [this] {
        TxInsererImage(*tx_, [this](const QString& titre, const QString&) {
            return QFileDialog::getOpenFileName(this, titre, QString(),
                                                QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
        });
    });
    entree(insertion, "mAddSymbol", QStringLiteral("Symbole..."), [v] { TextEditorChrome::symbolDialog(v); });
    entree(insertion, "mAddHLink", QStringLiteral("Lien hypertexte..."), [this] {
        FormInsertHyperlink d(this);
        d.tx = tx_.get();
        d.exec();
    });
    insertion->addSeparator();
    entree(insertion, "mInsBreak", QStringLiteral("Saut de page"), [this] { sautDePage(); });
}

void FormEnvoiCourrier2::construireMenuMiseEnForme()
{
    platform::TextControlView* v = vue_;
    QMenu* mef = menus_[4] = new QMenu(QStringLiteral("Mise en forme"), this);
    entree(mef, "mMEFChar", QStringLiteral("Caractères..."), [v] { TextEditorChrome::fontDialog(v); });
    entree(mef, "mMEFPara", QStringLiteral("Paragraphes..."), [v] { TextEditorChrome::paragraphDialog(v); });
    entree(mef, "mBullets", QStringLiteral("Puces et numérotation..."), [v] { TextEditorChrome::listDialog(v); });
    entree(mef, "mnuFormat_Tabs", QStringLiteral("Tabulations..."), [v] { TextEditorChrome::tabDialog(v); });
    entree(mef, "mStyles", QStringLiteral("Styles..."), {})->setEnabled(false);
    mef->addSeparator();
    entree(mef, "mMEFHeaders", QStringLiteral("Entêtes et pieds de page..."),
           [v] { TextEditorChrome::sectionFormatDialog(v, 1); });
}

// The row and column commands ask the control for the table and cell at the moment of the click,
// not while the menu is built. The lambdas hold the raw address of tx_, which must therefore stay
// the same object as long as the window lives.
void FormEnvoiCourrier2::construireMenuTableau()
{
    platform::TextControlView* v = vue_;
    QMenu* table = menus_[5] = new QMenu(QStringLiteral("Tableau"), this);
    TextControl* tx = tx_.get();
    QMenu* inserer = table->addMenu(QStringLiteral("Insérer"));
    inserer->menuAction()->setObjectName(QStringLiteral("mInsertTab"));
    entree(inserer, "mInsTab", QStringLiteral("Tableau..."), [v] { TextEditorChrome::tableInsertDialog(v); });
    inserer->addSeparator();
    // The index says where the new column goes: with the caret in column 2, left passes 2 and
    // right passes 3. The row entries below use the same rule, with the caret's row for above and
    // the next one for below.
    entree(inserer, "mInsColLeft", QStringLiteral("Colonne à gauche"),
           [tx] { tx->tableInsertColumns(tx->tableAtInputPos(), tx->tableColumnAtInputPos()); });
    entree(inserer, "mInsColRight", QStringLiteral("Colonne à droite"),
           [tx] { tx->tableInsertColumns(tx->tableAtInputPos(), tx->tableColumnAtInputPos() + 1); });
    inserer->addSeparator();
    entree(inserer, "mInsRowUnder", QStringLiteral("Ligne au dessous"),
           [tx] { tx->tableInsertRows(tx->tableAtInputPos(), tx->tableRowAtInputPos() + 1); });
    entree(inserer, "mInsRowAbove", QStringLiteral("Ligne au dessus"),
           [tx] { tx->tableInsertRows(tx->tableAtInputPos(), tx->tableRowAtInputPos()); });
    QMenu* supprimer = table->addMenu(QStringLiteral("Supprimer"));
    // A submenu is greyed out through its menuAction, so the name goes on that action for
    // ActualiserMenuTableau to find.
    supprimer->menuAction()->setObjectName(QStringLiteral("mDelT"));
    entree(supprimer, "mDelTab", QStringLiteral("Tableau"), [tx] { tx->tableDelete(tx->tableAtInputPos()); });
    entree(supprimer, "mDelCol", QStringLiteral("Colonne"),
           [tx] { tx->tableDeleteColumns(tx->tableAtInputPos(), tx->tableColumnAtInputPos()); });
    entree(supprimer, "mDelRows", QStringLiteral("Lignes"),
           [tx] { tx->tableDeleteRows(tx->tableAtInputPos(), tx->tableRowAtInputPos()); });
    QMenu* selection = table->addMenu(QStringLiteral("Sélectionner"));
    selection->menuAction()->setObjectName(QStringLiteral("mSelectT"));
    // Selects a block of cells in the caret's table; -1 stands for the caret's own row or column.
    // In a table of 3 rows and 4 columns, with the caret in row 1, column 2 (counted from 0), the
    // table call covers (0,0) to (2,3), the row call (1,0) to (1,3) and the cell call (1,2) alone.
    auto selectionner = [v](int ligne, int colonne, bool toutes) {
        QTextCursor c = v->textCursor();
        QTextTable* t = c.currentTable();
        if (!t)
            return;
        const QTextTableCell cell = t->cellAt(c);
        const int l0 = ligne < 0 ? cell.row() : ligne;
        const int c0 = colonne < 0 ? cell.column() : colonne;
        const int l1 = toutes ? t->rows() - 1 : l0;
        // Tests the argument, not c0: the row call passes 0 and widens to the last column, while
        // the cell call passes -1 and stays one cell wide even when the caret is in column 0.
        const int c1 = (toutes || colonne == 0) ? t->columns() - 1 : c0;
        c.setPosition(t->cellAt(l0, c0).firstCursorPosition().position());
        // The first move sets the anchor in the first cell; KeepAnchor then stretches the
        // selection to the last. c is a copy, so the view changes only with setTextCursor.
        c.setPosition(t->cellAt(l1, c1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        v->setTextCursor(c);
    };
    entree(selection, "mSelTable", QStringLiteral("Tableau"), [selectionner] { selectionner(0, 0, true); });
    entree(selection, "mCellCol", QStringLiteral("Colonne"), {});
    entree(selection, "mSelRow", QStringLiteral("Ligne"), [selectionner] { selectionner(-1, 0, false); });
    entree(selection, "mSelCell", QStringLiteral("Cellule"), [selectionner] { selectionner(-1, -1, false); });
    entree(table, "mMergeCell", QStringLiteral("Fusionner"), [v] {
        QTextCursor c = v->textCursor();
        if (QTextTable* t = c.currentTable())
            t->mergeCells(c);
    });
    entree(table, "mSplitCell", QStringLiteral("Diviser"),
           [tx] { tx->tableSplitCell(tx->tableAtInputPos(), tx->tableRowAtInputPos(), tx->tableColumnAtInputPos()); });
    QMenu* diviser = table->addMenu(QStringLiteral("Diviser tableau"));
    diviser->menuAction()->setObjectName(QStringLiteral("mSpliT"));
    entree(diviser, "mSplitTabAbove", QStringLiteral("Au-dessus"),
           [tx] { tx->tableSplit(tx->tableAtInputPos(), tx->tableRowAtInputPos(), TextControl::SplitAbove); });
    entree(diviser, "mSplitTabIUnder", QStringLiteral("Au-dessous"),
           [tx] { tx->tableSplit(tx->tableAtInputPos(), tx->tableRowAtInputPos(), TextControl::SplitBelow); });
    QAction* grille = entree(table, "mShowGrid", QStringLiteral("Afficher lignes"), [v] {
        QTextCursor c = v->textCursor();
        if (QTextTable* t = c.currentTable()) {
            QTextTableFormat f = t->format();
            // Any border becomes 0 and no border becomes 1, so a border of 3 is 1 after two
            // clicks. format() returns a copy, hence the setFormat that follows.
            f.setBorder(f.border() > 0 ? 0 : 1);
            t->setFormat(f);
        }
    });
    grille->setCheckable(true);
    table->addSeparator();
    entree(table, "mTabProp", QStringLiteral("Propriétés..."), [v] { TextEditorChrome::tableAttributesDialog(v); });
}


void FormEnvoiCourrier2::ShowMenu(const QString& caption)
{
    for (int i = 0; i < 6; ++i) {
        if (caption != QString::fromUtf8(kMenus[i]))
            continue;
        // The entries of these two menus depend on the selection, the clipboard, the undo history
        // or the table at the caret, so their states are set just before the menu shows.
        if (i == 1)
            ActualiserMenuEdition();
        if (i == 5)
            ActualiserMenuTableau();
        // The menu opens just below its caption's button, or below the toolbar's left end if the
        // action has no widget. value(i) gives null for an index that does not exist, which leads
        // to the same fallback.
        QWidget* bouton = TBMenuTx_->widgetForAction(TBMenuTx_->actions().value(i));
        const QPoint p = bouton ? bouton->mapToGlobal(QPoint(0, bouton->height()))
                                : TBMenuTx_->mapToGlobal(QPoint(0, TBMenuTx_->height()));
        menuAffiche_ = menus_[i];
        menus_[i]->popup(p);
        return;
    }
}

void FormEnvoiCourrier2::ActualiserBarreOutils()
{
    const bool selection = vue_->textCursor().hasSelection();
    for (const char* c : {"Cut", "Copy", "Delete"})
        if (QAction* a = action(QString::fromLatin1(c)))
            a->setEnabled(selection);
    if (QAction* a = action(QStringLiteral("Paste")))
        a->setEnabled(vue_->canPaste());
    if (QAction* a = action(QStringLiteral("Undo")))
        a->setEnabled(vue_->document()->isUndoAvailable());
    if (QAction* a = action(QStringLiteral("Redo")))
        a->setEnabled(vue_->document()->isRedoAvailable());
}

void FormEnvoiCourrier2::ActualiserMenuEdition()
{
    const bool selection = vue_->textCursor().hasSelection();
    action(QStringLiteral("mUndo"))->setEnabled(vue_->document()->isUndoAvailable());
    action(QStringLiteral("mRedo"))->setEnabled(vue_->document()->isRedoAvailable());
    action(QStringLiteral("mCut"))->setEnabled(selection);
    action(QStringLiteral("mCopy"))->setEnabled(selection);
    action(QStringLiteral("mPaste"))->setEnabled(vue_->canPaste());
}

void FormEnvoiCourrier2::ActualiserMenuTableau()
{
    // tableAtInputPos() is 0 outside a table. Inserting a table is offered only there; the entries
    // in the list that follows need a table around the caret.
    const bool dansTableau = tx_->tableAtInputPos() != 0;
    action(QStringLiteral("mInsTab"))->setEnabled(!dansTableau);
    for (const char* nom : {"mInsColLeft", "mInsColRight", "mInsRowUnder", "mInsRowAbove", "mDelT", "mDelTab", "mDelCol",
                            "mDelRows", "mSelectT", "mSelTable", "mSelRow", "mSelCell", "mMergeCell", "mSplitCell",
                            "mTabProp"})
        action(QString::fromLatin1(nom))->setEnabled(dansTableau);
    // A table of one row has nothing to split.
    action(QStringLiteral("mSpliT"))->setEnabled(dansTableau && tx_->tableRows(tx_->tableAtInputPos()) > 1);
    // Each table has its own border, so the tick is read from the one at the caret; outside a
    // table it is cleared.
    QTextTable* t = vue_->textCursor().currentTable();
    action(QStringLiteral("mShowGrid"))->setChecked(t && t->format().border() > 0);
}

// The break replaces the selection; the view then scrolls down so that the new page's first
// line shows near its top, a centimetre below the edge.
void FormEnvoiCourrier2::sautDePage()
{
    if (tx_->selLength() > 0)
        tx_->setSelText(QString());
    tx_->insertPageBreak();
    vue_->refresh();
    QTextCursor c(vue_->document());
    // characterCount() includes the final paragraph mark, so the last valid position is one less;
    // the clamp keeps a position from the control within the view's document.
    c.setPosition(std::clamp(tx_->selStart(), 0, vue_->document()->characterCount() - 1));
    const int haut = vue_->cursorRect(c).top();
    // 567 twips are one centimetre, at 1440 to the inch, and the margin grows with the page: 38
    // pixels become 57 at 150 %.
    const int marge = twipsToPixels(567) * vue_->zoom() / 100;
    QScrollBar* barre = vue_->verticalScrollBar();
    // cursorRect is relative to the visible area, so the current scroll value is added back: at
    // 1000, with the line at 400 and a margin of 38, the bar goes to 1362. QScrollBar itself
    // limits the value to its range.
    barre->setValue(barre->value() + haut - marge);
}

void FormEnvoiCourrier2::basculerMarques()
{
    marques_ = marques_ == kMarquesAncres ? kMarquesToutes : kMarquesAncres;
    const bool toutes = marques_ == kMarquesToutes;
    QTextOption o = vue_->document()->defaultTextOption();
    const auto drapeaux = QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
    // Only the two display flags are switched; others already set in the option survive.
    o.setFlags(toutes ? (o.flags() | drapeaux) : (o.flags() & ~drapeaux));
    vue_->document()->setDefaultTextOption(o);
    action(QStringLiteral("mMarks"))->setChecked(toutes);
}

void FormEnvoiCourrier2::allerEnTete()
{
    // Header and footer are created together, and only when the document has neither, so an
    // existing one is left as it is.
    if (!tx_->hasPart(TextControl::Header) && !tx_->hasPart(TextControl::Footer)) {
        tx_->setHeaderFooter(TextControl::Header, true);
        tx_->setHeaderFooter(TextControl::Footer, true);
    }
    tx_->headerFooterActivate(tx_->hasPart(TextControl::FirstHeader) ? TextControl::FirstHeader : TextControl::Header);
}

void FormEnvoiCourrier2::FilePrint()
{
    QPrinter printer;
    printer.setCopyCount(1);
    const QString nom = txtNomFichier_->text().trimmed();
    // Set before the dialog, which by default passes docName() to the PDF proposal. A blank file
    // name falls back to the template's name.
    printer.setDocName(nom.isEmpty() ? lblNomModele_->text() : nom);
    const int pages = qMax(1, tx_->currentPages());
    int de = 1;
    int a = pages;
    if (!dialogueImpression()(printer, this, pages, de, a))
        return;
    QPainter peintre;
    if (!peintre.begin(&printer)) {
        AfficherMessage(MessageImprimanteAbsente, 0);
        return;
    }
    // The range is held within the document: with 5 pages, 2 to 9 prints 2 to 5. newPage() comes
    // before each page except the first, so no blank sheet starts or ends the job.
    for (int p = qMax(1, de); p <= qMin(a, pages); ++p) {
        if (p > qMax(1, de))
            printer.newPage();
        tx_->printPage(peintre, p);
    }
    // end() completes the output, so a PDF is announced only after it succeeded; an empty path
    // means there is none to announce.
    if (peintre.end() && !platform::pdfEcrit(printer).isEmpty())
        annoncerPdfEcrit(platform::pdfEcrit(printer));
}

// "Modifier le modèle": the template manager on the template of the document; the letter window
// then closes.
void FormEnvoiCourrier2::modifierModele()
{
    if (!ADroit(8)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations suffisantes pour accéder à cette fonction"), 0);
        return;
    }
    const QString nom = lblNomModele_->text();
    OuvrirGestionModeles();
    // Lets pending events run, so that work queued while the manager opened is done before its
    // list is read.
    QApplication::processEvents();
    if (FormNewModeles* m = FormNewModeles::existing()) {
        if (m->ListeModeles) {
            // Positions in this list are counted from 1. The first entry whose text equals the
            // template name is selected, and the search stops there.
            for (int i = 1; i <= m->ListeModeles->count(); ++i) {
                const QString cle = m->ListeModeles->keyAt(i);
                if (m->ListeModeles->text(cle) == nom) {
                    m->ListeModeles->setSelected(cle);
                    break;
                }
            }
        }
        if (m->Modele)
            m->Modele->setText(nom);
    }
    close();
}

}
