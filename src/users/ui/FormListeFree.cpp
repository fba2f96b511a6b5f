/*
 * Gives the program a non-modal window that edits one long text. installFormListeFree() registers
 * a function that makes a window, centres it over the main window or else the screen, shows it and
 * then fills its box. Valider hands the box's text to enregistrerListesFree() and closes; Annuler
 * just closes. Showing and hiding the window sets the field that tells the rest of the program
 * whether it is open.
 */
#include "users/ui/FormListeFree.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "users/ListesFree.h"

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormListeFree.Visible");

QWidget* principale()
{
    // Null when the main window is hidden or does not exist; the caller then centres on the
    // primary screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Principale") && w->isVisible())
            return w;
    return nullptr;
}

}

FormListeFree::FormListeFree(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormListeFree"));
    setWindowTitle(QStringLiteral("Edition contenu liste free"));
    // The window is made with new, without a parent, and no pointer to it is kept: closing it is
    // what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    texte_ = new QPlainTextEdit(this);
    texte_->setObjectName(QStringLiteral("texteListeFree"));
    texte_->setLineWrapMode(QPlainTextEdit::NoWrap);
    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    valider_->setObjectName(QStringLiteral("BoutonOrv1"));
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    annuler_->setObjectName(QStringLiteral("BoutonOrv2"));

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(valider_);
    boutons->addWidget(annuler_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(texte_);
    layout->addLayout(boutons);
    resize(480, 520);

    connect(valider_, &QPushButton::clicked, this, &FormListeFree::valider);
    connect(annuler_, &QPushButton::clicked, this, &FormListeFree::annuler);
}

void FormListeFree::setFreeTexte()
{
    texte_->setPlainText(TextFree);
}

QPoint FormListeFree::placement(const QRect& principale, const QSize& taille)
{
    // Half the spare room goes on each side: a 480 wide window over one 1000 wide at 100 starts at
    // 100 + 520 / 2 = 360. A window larger than the main one gets a negative offset and overhangs
    // it equally.
    return {principale.left() + (principale.width() - taille.width()) / 2,
            principale.top() + (principale.height() - taille.height()) / 2};
}

void FormListeFree::valider()
{
    // The box gives LF line ends; the save writes the text with CR LF.
    enregistrerListesFree(texte_->toPlainText());
    close();
}

void FormListeFree::annuler()
{
    close();
}

void FormListeFree::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state().setField(kChampVisible, true);
}

void FormListeFree::hideEvent(QHideEvent* event)
{
    state().setField(kChampVisible, false);
    QWidget::hideEvent(event);
}

void installFormListeFree()
{
    installSeam(setListeFreeEditor, [](const QString& texte, const QString& numDoc) {
        auto* w = new FormListeFree;
        w->NumDoc = numDoc;
        QRect zone;
        if (QWidget* p = principale())
            zone = p->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            zone = s->availableGeometry();
        // With neither a main window nor a screen the rectangle stays invalid and the window
        // system picks the position.
        if (zone.isValid())
            w->move(FormListeFree::placement(zone, w->frameGeometry().size()));
        w->show();
        w->raise();
        w->activateWindow();
        QCoreApplication::processEvents();
        w->TextFree = texte;
        w->setFreeTexte();
    });
}

}
