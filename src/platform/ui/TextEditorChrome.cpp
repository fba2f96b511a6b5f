#include "platform/ui/TextEditorChrome.h"

#include "platform/TextControl.h"
#include "platform/ui/TextControlView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv::platform {

namespace {

constexpr double kTwipsPerCm = 1440.0 / 2.54;

// A ruler in centimetres over the page's width (or height), the margins shaded.
class Ruler : public QWidget {
public:
    Ruler(Qt::Orientation o, TextControlView* view, QWidget* parent) : QWidget(parent), o_(o), view_(view)
    {
        if (o == Qt::Horizontal)
            setFixedHeight(20);
        else
            setFixedWidth(20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const TextControl* tx = view_ ? view_->control() : nullptr;
        if (!tx)
            return;
        const PageSetup& page = tx->pageSetup();
        const int longueur = o_ == Qt::Horizontal ? page.width : page.height;
        const int debut = o_ == Qt::Horizontal ? page.marginLeft : page.marginTop;
        const int fin = longueur - (o_ == Qt::Horizontal ? page.marginRight : page.marginBottom);
        const double zoom = view_->zoom() / 100.0;
        const double px = logicalDpiX() / 1440.0 * zoom;  // pixels per twip
        const int taille = o_ == Qt::Horizontal ? width() : height();
        const double origine = o_ == Qt::Horizontal ? std::max(0.0, (taille - longueur * px) / 2) : 4;
        auto pos = [&](double twips) { return int(origine + twips * px); };
        const QColor blanc(Qt::white);
        if (o_ == Qt::Horizontal)
            p.fillRect(QRect(pos(debut), 2, pos(fin) - pos(debut), height() - 4), blanc);
        else
            p.fillRect(QRect(2, pos(debut), width() - 4, pos(fin) - pos(debut)), blanc);
        p.setPen(palette().windowText().color());
        QFont f = font();
        f.setPointSize(7);
        p.setFont(f);
        for (int cm = 1; cm * kTwipsPerCm < longueur; ++cm) {
            const int x = pos(cm * kTwipsPerCm);
            if (o_ == Qt::Horizontal) {
                p.drawLine(x, height() - 5, x, height() - 2);
                if (cm % 2 == 0)
                    p.drawText(QRect(x - 10, 0, 20, height() - 5), Qt::AlignCenter, QString::number(cm));
            } else {
                p.drawLine(width() - 5, x, width() - 2, x);
            }
        }
    }

private:
    Qt::Orientation o_;
    TextControlView* view_;
};

QDialog* dialogue(QWidget* parent, const QString& titre)
{
    auto* d = new QDialog(parent);
    d->setWindowTitle(titre);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    return d;
}

QDialogButtonBox* boutons(QDialog* d)
{
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

}

TextEditorChrome::TextEditorChrome(QWidget* parent) : QWidget(parent)
{
    view_ = new TextControlView(this);
    buttonBar_ = new QToolBar(this);
    buttonBar_->setObjectName(QStringLiteral("MyTXButtonBar"));
    hRule_ = new Ruler(Qt::Horizontal, view_, this);
    hRule_->setObjectName(QStringLiteral("Hrule"));
    vRule_ = new Ruler(Qt::Vertical, view_, this);
    vRule_->setObjectName(QStringLiteral("VRule"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar"));

    auto* police = new QFontComboBox(buttonBar_);
    auto* taille = new QComboBox(buttonBar_);
    for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        taille->addItem(QString::number(t));
    taille->setEditable(true);
    buttonBar_->addWidget(police);
    buttonBar_->addWidget(taille);
    connect(police, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({f.family()});
        view_->mergeCurrentCharFormat(fmt);
    });
    connect(taille, &QComboBox::textActivated, this, [this](const QString& t) {
        bool ok = false;
        const double pt = t.toDouble(&ok);
        if (ok && pt > 0) {
            QTextCharFormat fmt;
            fmt.setFontPointSize(pt);
            view_->mergeCurrentCharFormat(fmt);
        }
    });
    auto bascule = [this](const QString& texte, const QString& tip, auto appliquer) {
        QAction* a = buttonBar_->addAction(texte);
        a->setToolTip(tip);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, appliquer](bool on) {
            QTextCharFormat fmt;
            appliquer(fmt, on);
            view_->mergeCurrentCharFormat(fmt);
        });
        return a;
    };
    QAction* gras = bascule(QStringLiteral("G"), QStringLiteral("Gras"),
                            [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    QAction* italique = bascule(QStringLiteral("I"), QStringLiteral("Italique"),
                                [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    QAction* souligne = bascule(QStringLiteral("S"), QStringLiteral("Souligné"),
                                [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    buttonBar_->addSeparator();
    const std::pair<const char*, Qt::Alignment> alignements[] = {{"Gauche", Qt::AlignLeft},
                                                                 {"Centré", Qt::AlignHCenter},
                                                                 {"Droite", Qt::AlignRight},
                                                                 {"Justifié", Qt::AlignJustify}};
    for (const auto& [nom, a] : alignements) {
        QAction* act = buttonBar_->addAction(QString::fromUtf8(nom));
        const Qt::Alignment al = a;
        connect(act, &QAction::triggered, this, [this, al] { view_->setAlignment(al); });
    }
    buttonBar_->addSeparator();
    QAction* puces = buttonBar_->addAction(QStringLiteral("Puces"));
    connect(puces, &QAction::triggered, this, [this] {
        QTextCursor c = view_->textCursor();
        if (c.currentList())
            c.currentList()->remove(c.block());
        else
            c.createList(QTextListFormat::ListDisc);
    });
    QAction* numeros = buttonBar_->addAction(QStringLiteral("1. 2. 3."));
    connect(numeros, &QAction::triggered, this, [this] { view_->textCursor().createList(QTextListFormat::ListDecimal); });

    connect(view_, &QTextEdit::currentCharFormatChanged, this, [=](const QTextCharFormat& f) {
        QSignalBlocker b1(police), b2(taille);
        const QStringList familles = f.fontFamilies().toStringList();
        if (!familles.isEmpty())
            police->setCurrentFont(QFont(familles.first()));
        if (f.fontPointSize() > 0)
            taille->setCurrentText(QString::number(f.fontPointSize()));
        gras->setChecked(f.fontWeight() >= QFont::Bold);
        italique->setChecked(f.fontItalic());
        souligne->setChecked(f.fontUnderline());
    });
    connect(view_, &TextControlView::caretMoved, this, [this] { refresh(); });

    auto* grille = new QGridLayout(this);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setSpacing(0);
    grille->addWidget(buttonBar_, 0, 0, 1, 2);
    grille->addWidget(hRule_, 1, 1);
    grille->addWidget(vRule_, 2, 0);
    grille->addWidget(view_, 2, 1);
    grille->addWidget(status_, 3, 0, 1, 2);
    grille->setRowStretch(2, 1);
    grille->setColumnStretch(1, 1);
    refresh();
}

TextEditorChrome::~TextEditorChrome() = default;

void TextEditorChrome::refresh()
{
    hRule_->update();
    vRule_->update();
    const TextControl* tx = view_->control();
    if (!tx) {
        status_->clear();
        return;
    }
    const QTextCursor c = view_->textCursor();
    const int pos = c.position();
    status_->setText(QStringLiteral("Page %1/%2   Ligne %3   Colonne %4   Zoom %5%")
                         .arg(tx->activePart() == TextControl::MainText ? tx->pageOfPosition(pos) : 1)
                         .arg(tx->activePart() == TextControl::MainText ? tx->currentPages() : 1)
                         .arg(c.blockNumber() + 1)
                         .arg(c.positionInBlock() + 1)
                         .arg(view_->zoom()));
}

bool TextEditorChrome::fontDialog(TextControlView* view)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, view->currentFont(), view, QStringLiteral("Caractères"));
    if (!ok)
        return false;
    QTextCharFormat fmt;
    fmt.setFont(f);
    view->mergeCurrentCharFormat(fmt);
    return true;
}

bool TextEditorChrome::paragraphDialog(TextControlView* view)
{
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Paragraphe")));
    auto* form = new QFormLayout(d.get());
    QTextCursor c = view->textCursor();
    const QTextBlockFormat bf = c.blockFormat();
    auto* gauche = new QDoubleSpinBox(d.get());
    auto* droite = new QDoubleSpinBox(d.get());
    auto* alinea = new QDoubleSpinBox(d.get());
    auto* avant = new QDoubleSpinBox(d.get());
    auto* apres = new QDoubleSpinBox(d.get());
    for (QDoubleSpinBox* s : {gauche, droite, alinea, avant, apres}) {
        s->setRange(-20, 50);
        s->setSuffix(QStringLiteral(" cm"));
        s->setDecimals(2);
    }
    // Lengths inside the documents are pixels of 96 dpi.
    const double pxParCm = 96 / 2.54;
    gauche->setValue(bf.leftMargin() / pxParCm);
    droite->setValue(bf.rightMargin() / pxParCm);
    alinea->setValue(bf.textIndent() / pxParCm);
    avant->setValue(bf.topMargin() / pxParCm);
    apres->setValue(bf.bottomMargin() / pxParCm);
    auto* alignement = new QComboBox(d.get());
    alignement->addItems({QStringLiteral("Gauche"), QStringLiteral("Centré"), QStringLiteral("Droite"), QStringLiteral("Justifié")});
    const Qt::Alignment a = bf.alignment();
    alignement->setCurrentIndex(a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : a & Qt::AlignJustify ? 3 : 0);
    form->addRow(QStringLiteral("Alignement"), alignement);
    form->addRow(QStringLiteral("Retrait gauche"), gauche);
    form->addRow(QStringLiteral("Retrait droit"), droite);
    form->addRow(QStringLiteral("Première ligne"), alinea);
    form->addRow(QStringLiteral("Espace avant"), avant);
    form->addRow(QStringLiteral("Espace après"), apres);
    form->addRow(boutons(d.get()));
    if (d->exec() != QDialog::Accepted)
        return false;
    QTextBlockFormat n;
    const Qt::Alignment choix[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    n.setAlignment(choix[alignement->currentIndex()]);
    n.setLeftMargin(gauche->value() * pxParCm);
    n.setRightMargin(droite->value() * pxParCm);
    n.setTextIndent(alinea->value() * pxParCm);
    n.setTopMargin(avant->value() * pxParCm);
    n.setBottomMargin(apres->value() * pxParCm);
    c.mergeBlockFormat(n);
    return true;
}

bool TextEditorChrome::tabDialog(TextControlView* view)
{
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Tabulations")));
    auto* form = new QFormLayout(d.get());
    auto* pas = new QDoubleSpinBox(d.get());
    pas->setRange(0.1, 20);
    pas->setSuffix(QStringLiteral(" cm"));
    const double pxParCm = 96 / 2.54;
    pas->setValue(view->document()->defaultTextOption().tabStopDistance() / pxParCm);
    form->addRow(QStringLiteral("Tabulations par défaut tous les"), pas);
    form->addRow(boutons(d.get()));
    if (d->exec() != QDialog::Accepted)
        return false;
    QTextOption o = view->document()->defaultTextOption();
    o.setTabStopDistance(pas->value() * pxParCm);
    view->document()->setDefaultTextOption(o);
    return true;
}

bool TextEditorChrome::listDialog(TextControlView* view)
{
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Puces et numérotation")));
    auto* form = new QFormLayout(d.get());
    auto* style = new QComboBox(d.get());
    style->addItems({QStringLiteral("Aucune"), QStringLiteral("Puce •"), QStringLiteral("Cercle ○"),
                     QStringLiteral("Carré ■"), QStringLiteral("1. 2. 3."), QStringLiteral("a. b. c."),
                     QStringLiteral("A. B. C."), QStringLiteral("i. ii. iii."), QStringLiteral("I. II. III.")});
    form->addRow(QStringLiteral("Style"), style);
    form->addRow(boutons(d.get()));
    if (d->exec() != QDialog::Accepted)
        return false;
    QTextCursor c = view->textCursor();
    const QTextListFormat::Style styles[] = {QTextListFormat::ListStyleUndefined, QTextListFormat::ListDisc,
                                             QTextListFormat::ListCircle, QTextListFormat::ListSquare,
                                             QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                                             QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman,
                                             QTextListFormat::ListUpperRoman};
    if (style->currentIndex() == 0) {
        if (c.currentList())
            c.currentList()->remove(c.block());
    } else {
        c.createList(styles[style->currentIndex()]);
    }
    return true;
}

bool TextEditorChrome::sectionFormatDialog(TextControlView* view, int tab)
{
    TextControl* tx = view->control();
    if (!tx)
        return false;
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Mise en page")));
    auto* v = new QVBoxLayout(d.get());
    auto* onglets = new QTabWidget(d.get());
    v->addWidget(onglets);
    PageSetup page = tx->pageSetup();
    auto cm = [&](int twips) {
        auto* s = new QDoubleSpinBox(d.get());
        s->setRange(0, 60);
        s->setDecimals(2);
        s->setSuffix(QStringLiteral(" cm"));
        s->setValue(twips / kTwipsPerCm);
        return s;
    };
    auto* marges = new QWidget;
    auto* fm = new QFormLayout(marges);
    QDoubleSpinBox* largeur = cm(page.width);
    QDoubleSpinBox* hauteur = cm(page.height);
    QDoubleSpinBox* g = cm(page.marginLeft);
    QDoubleSpinBox* dr = cm(page.marginRight);
    QDoubleSpinBox* h = cm(page.marginTop);
    QDoubleSpinBox* b = cm(page.marginBottom);
    auto* paysage = new QCheckBox(QStringLiteral("Paysage"));
    paysage->setChecked(page.landscape);
    fm->addRow(QStringLiteral("Largeur"), largeur);
    fm->addRow(QStringLiteral("Hauteur"), hauteur);
    fm->addRow(QStringLiteral("Marge gauche"), g);
    fm->addRow(QStringLiteral("Marge droite"), dr);
    fm->addRow(QStringLiteral("Marge haute"), h);
    fm->addRow(QStringLiteral("Marge basse"), b);
    fm->addRow(paysage);
    onglets->addTab(marges, QStringLiteral("Marges et papier"));
    auto* entetes = new QWidget;
    auto* fe = new QFormLayout(entetes);
    auto* entete = new QCheckBox(QStringLiteral("En-tête"));
    auto* pied = new QCheckBox(QStringLiteral("Pied de page"));
    entete->setChecked(tx->hasPart(TextControl::Header));
    pied->setChecked(tx->hasPart(TextControl::Footer));
    fe->addRow(entete);
    fe->addRow(pied);
    onglets->addTab(entetes, QStringLiteral("Entêtes et pieds de page"));
    onglets->setCurrentIndex(tab == 1 ? 1 : 0);
    v->addWidget(boutons(d.get()));
    if (d->exec() != QDialog::Accepted)
        return false;
    page.width = int(largeur->value() * kTwipsPerCm + 0.5);
    page.height = int(hauteur->value() * kTwipsPerCm + 0.5);
    page.marginLeft = int(g->value() * kTwipsPerCm + 0.5);
    page.marginRight = int(dr->value() * kTwipsPerCm + 0.5);
    page.marginTop = int(h->value() * kTwipsPerCm + 0.5);
    page.marginBottom = int(b->value() * kTwipsPerCm + 0.5);
    page.landscape = paysage->isChecked();
    tx->setPageSetup(page);
    if (entete->isChecked() != tx->hasPart(TextControl::Header))
        tx->setHeaderFooter(TextControl::Header, entete->isChecked());
    if (pied->isChecked() != tx->hasPart(TextControl::Footer))
        tx->setHeaderFooter(TextControl::Footer, pied->isChecked());
    view->refresh();
    return true;
}

bool TextEditorChrome::tableInsertDialog(TextControlView* view)
{
    TextControl* tx = view->control();
    if (!tx)
        return false;
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Insérer un tableau")));
    auto* form = new QFormLayout(d.get());
    auto* lignes = new QSpinBox(d.get());
    auto* colonnes = new QSpinBox(d.get());
    lignes->setRange(1, 200);
    colonnes->setRange(1, 30);
    lignes->setValue(2);
    colonnes->setValue(2);
    form->addRow(QStringLiteral("Lignes"), lignes);
    form->addRow(QStringLiteral("Colonnes"), colonnes);
    form->addRow(boutons(d.get()));
    if (d->exec() != QDialog::Accepted)
        return false;
    const int id = tx->tableInsert(lignes->value(), colonnes->value());
    view->refresh();
    return id != 0;
}

bool TextEditorChrome::tableAttributesDialog(TextControlView* view)
{
    TextControl* tx = view->control();
    const int id = tx ? tx->tableAtInputPos() : 0;
    if (!id)
        return false;
    const int col = std::max(0, tx->tableColumnAtInputPos());
    const int row = std::max(0, tx->tableRowAtInputPos());
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Propriétés du tableau")));
    auto* form = new QFormLayout(d.get());
    auto* largeur = new QDoubleSpinBox(d.get());
    largeur->setRange(0.2, 60);
    largeur->setSuffix(QStringLiteral(" cm"));
    largeur->setValue(tx->tableColumnWidth(id, col) / kTwipsPerCm);
    auto* hauteur = new QDoubleSpinBox(d.get());
    hauteur->setRange(0, 60);
    hauteur->setSuffix(QStringLiteral(" cm"));
    hauteur->setValue(tx->tableRowHeight(id, row) / kTwipsPerCm);
    form->addRow(QStringLiteral("Largeur de la colonne"), largeur);
    form->addRow(QStringLiteral("Hauteur de la ligne (0 : automatique)"), hauteur);
    form->addRow(boutons(d.get()));
    if (d->exec() != QDialog::Accepted)
        return false;
    tx->setTableColumnWidth(id, col, int(largeur->value() * kTwipsPerCm + 0.5));
    tx->setTableRowHeight(id, row, int(hauteur->value() * kTwipsPerCm + 0.5));
    view->refresh();
    return true;
}

bool TextEditorChrome::symbolDialog(TextControlView* view)
{
    std::unique_ptr<QDialog> d(dialogue(view, QStringLiteral("Symbole")));
    auto* grille = new QGridLayout(d.get());
    const QString symboles = QStringLiteral("€£¥©®™§¶°±×÷µ«»“”‘’–—…•·¹²³¼½¾←→↑↓↔⇒✓✗☐☑☎✉★☆♠♣♥♦");
    QString choisi;
    for (int i = 0; i < symboles.size(); ++i) {
        auto* b = new QPushButton(symboles.at(i), d.get());
        b->setFixedSize(32, 32);
        const QChar s = symboles.at(i);
        QObject::connect(b, &QPushButton::clicked, d.get(), [&choisi, s, &d] {
            choisi = s;
            d->accept();
        });
        grille->addWidget(b, i / 10, i % 10);
    }
    if (d->exec() != QDialog::Accepted || choisi.isEmpty())
        return false;
    view->insertPlainText(choisi);
    return true;
}

void TextEditorChrome::findReplaceDialog(TextControlView* view, int kind)
{
    auto* d = new QDialog(view);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(kind == 2 ? QStringLiteral("Remplacer") : QStringLiteral("Rechercher"));
    auto* form = new QFormLayout(d);
    auto* cherche = new QLineEdit(d);
    auto* remplace = new QLineEdit(d);
    auto* casse = new QCheckBox(QStringLiteral("Respecter la casse"), d);
    form->addRow(QStringLiteral("Rechercher"), cherche);
    if (kind == 2)
        form->addRow(QStringLiteral("Remplacer par"), remplace);
    else
        remplace->hide();
    form->addRow(casse);
    auto* suivant = new QPushButton(QStringLiteral("Suivant"), d);
    auto* remplacer = new QPushButton(QStringLiteral("Remplacer"), d);
    auto* tout = new QPushButton(QStringLiteral("Remplacer tout"), d);
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(suivant);
    if (kind == 2) {
        ligne->addWidget(remplacer);
        ligne->addWidget(tout);
    } else {
        remplacer->hide();
        tout->hide();
    }
    form->addRow(ligne);
    auto options = [casse] {
        return casse->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    };
    QObject::connect(suivant, &QPushButton::clicked, d, [=] {
        if (!view->find(cherche->text(), options())) {
            QTextCursor c = view->textCursor();
            c.movePosition(QTextCursor::Start);
            view->setTextCursor(c);
            view->find(cherche->text(), options());
        }
    });
    QObject::connect(remplacer, &QPushButton::clicked, d, [=] {
        QTextCursor c = view->textCursor();
        if (c.hasSelection()
            && c.selectedText().compare(cherche->text(), casse->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0
            && view->editAllowed(c.selectionStart(), c.selectionEnd()))
            c.insertText(remplace->text());
        view->find(cherche->text(), options());
    });
    QObject::connect(tout, &QPushButton::clicked, d, [=] {
        QTextCursor c = view->textCursor();
        c.movePosition(QTextCursor::Start);
        view->setTextCursor(c);
        while (view->find(cherche->text(), options())) {
            QTextCursor s = view->textCursor();
            if (view->editAllowed(s.selectionStart(), s.selectionEnd()))
                s.insertText(remplace->text());
        }
    });
    d->show();
}

}
