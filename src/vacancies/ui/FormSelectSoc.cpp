/*
 * Small picker that finds a company contact from typed text and hands it to whoever set
 * destination(). Typing only informs minuterie_; a 100 ms timer asks it when to search, so the
 * base is not queried at each key. Clicking a row keeps its two numbers, and Valider_Click() has
 * them checked with the text before passing the result on and closing. The destination is shared
 * by successive pickers, while the numbers and the timer belong to one window.
 */
#include "vacancies/ui/FormSelectSoc.h"

#include "database/SharedDatabase.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace orv {

namespace {
QPointer<FormSelectSoc>& pickerSelectSoc()
{
    static QPointer<FormSelectSoc> p;
    return p;
}
}

// Lives outside any window, so a caller can set it before the picker exists, and it stays set
// after closing until replaced.
std::function<void(const ValidationSelectSoc&)>& FormSelectSoc::destination()
{
    static std::function<void(const ValidationSelectSoc&)> d;
    return d;
}

FormSelectSoc* FormSelectSoc::instance()
{
    return pickerSelectSoc().data();
}

FormSelectSoc::FormSelectSoc(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormSelectSoc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(select_soc::Titre);
    base_ = [] { return OuvrirBase(); };

    auto* label = new QLabel(select_soc::Invite, this);
    label->setObjectName(QStringLiteral("Label1_0"));
    libelle_ = new QLineEdit(this);
    libelle_->setObjectName(QStringLiteral("Libelle"));
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("liste"));
    // The rows are wide texts of fixed columns; a fixed-pitch font keeps them aligned.
    QFont fixe(QStringLiteral("Monospace"));
    // Used when the system has no font family called "Monospace".
    fixe.setStyleHint(QFont::TypeWriter);
    liste_->setFont(fixe);
    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    valider_->setObjectName(QStringLiteral("Valider"));
    valider_->setDefault(true);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    annuler_->setObjectName(QStringLiteral("Annuler"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(label);
    v->addWidget(libelle_);
    v->addWidget(liste_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(valider_);
    b->addWidget(annuler_);
    v->addLayout(b);
    setFixedSize(560, 360);

    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // textEdited fires for typing only. With textChanged, the text set by liste_Click() would
    // count as a keystroke too.
    connect(libelle_, &QLineEdit::textEdited, this, [this](const QString& t) { Libelle_Change(t); });
    connect(liste_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { liste_Click(it); });
    connect(valider_, &QPushButton::clicked, this, [this] { Valider_Click(); });
    connect(annuler_, &QPushButton::clicked, this, &QWidget::close);
}

FormSelectSoc::~FormSelectSoc() = default;

void FormSelectSoc::ouvrir(QWidget* principale)
{
    QRect ref = principale ? principale->frameGeometry()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                               : QRect(0, 0, 1024, 768));
    move(ref.left() + ref.width() / 2 - width() / 2, ref.top() + ref.height() / 2 - height() / 2);
    // A fresh counter for each opening, set before the timer starts.
    minuterie_ = MinuterieSelectSoc();
    show();
    raise();
    activateWindow();
    timer1_.start();
    QApplication::processEvents();
}

// Runs every 100 ms, but opens the base only when tic() says a search is due for the present text.
void FormSelectSoc::Timer1_Timer()
{
    const QString texte = libelle_->text();
    if (minuterie_.tic(texte)) {
        Database db = base_();
        const QList<LigneSelectSoc> lignes = chercherContactsSelectSoc(db, texte);
        // No result keeps the rows of the previous search.
        if (!lignes.isEmpty()) {
            liste_->clear();
            for (const LigneSelectSoc& l : lignes) {
                auto* it = new QListWidgetItem(l.texte.trimmed(), liste_);  // the padding would only add a scroll bar
                it->setData(Qt::UserRole, l.numSoc);
                it->setData(Qt::UserRole + 1, l.numContact);
            }
        }
    }
    if (minuterie_.compteur() == 0)
        raise();
}

// Emptying the field clears the rows at once, since a search without result would leave them
// there.
void FormSelectSoc::Libelle_Change(const QString& texte)
{
    minuterie_.frappe();
    if (texte.isEmpty())
        liste_->clear();
}

void FormSelectSoc::liste_Click(QListWidgetItem* item)
{
    if (!item)
        return;
    // Only the first 50 characters of the row go into the field, trimmed of column padding: a name
    // of 12 characters followed by 38 spaces comes out as 12.
    libelle_->setText(item->text().left(50).trimmed());
    numSoc_ = item->data(Qt::UserRole).toLongLong();
    numContact_ = item->data(Qt::UserRole + 1).toLongLong();
}

// The text returned by the check is shown even when the picker stays open. The destination is
// called before close() and may be unset, in which case the choice is simply dropped.
void FormSelectSoc::Valider_Click()
{
    Database db = base_();
    const ValidationSelectSoc v = validerSelectSoc(db, libelle_->text(), numSoc_, numContact_);
    libelle_->setText(v.libelle);
    if (v.issue == ValidationSelectSoc::Rien || v.issue == ValidationSelectSoc::Erreur)
        return;  // the picker stays open, nothing written to the card
    numSoc_ = v.numSoc;
    numContact_ = v.numContact;
    if (auto& d = destination())
        d(v);
    close();
}

FormSelectSoc* ouvrirFormSelectSoc(QWidget* principale)
{
    if (FormSelectSoc* ancien = pickerSelectSoc().data()) {
        // close() only schedules the deletion for the event loop; the explicit delete removes the
        // old picker now, so two never coexist. Its pending deletion goes with it.
        ancien->close();
        delete ancien;
    }
    auto* f = new FormSelectSoc;
    pickerSelectSoc() = f;
    f->ouvrir(principale ? principale : QApplication::activeWindow());
    return f;
}

}
