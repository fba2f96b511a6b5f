/*
 * Builds the link dialog in code and writes its two boxes into the document behind `tx`. exec()
 * first runs prepare(), which reads the field under the caret and decides whether an existing link
 * is edited or a new one made. linkId_ carries that decision to ajouter(), with 0 meaning a new
 * link. ajouter() changes the document before it accepts, so a cancelled dialog leaves text and
 * address alone. Without `tx`, exec() answers Rejected and shows nothing.
 */
#include "templates/ui/FormInsertHyperlink.h"

#include "platform/TextControl.h"
#include "platform/ui/TextControlView.h"
#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

namespace orv {

FormInsertHyperlink::FormInsertHyperlink(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInsertHyperlink"));
    setWindowTitle(QStringLiteral("Ajouter lien hypertexte"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(twipsToPixels(7110), twipsToPixels(1620 + 300));

    auto* lblTexteLien = new QLabel(QStringLiteral("Texte du lien"), this);
    lblTexteLien->setObjectName(QStringLiteral("lblTexteLien"));
    lblTexteLien->move(twipsToPixels(120), twipsToPixels(180));
    txtTexteLien_ = new QLineEdit(this);
    txtTexteLien_->setObjectName(QStringLiteral("txtTexteLien"));
    txtTexteLien_->setGeometry(ui::twipsRect(1440, 180 - 60, 5415, 330));
    auto* lblUrl = new QLabel(QStringLiteral("Adresse URL"), this);
    lblUrl->setObjectName(QStringLiteral("lblUrl"));
    lblUrl->move(twipsToPixels(120), twipsToPixels(623));
    txtURL_ = new QLineEdit(QStringLiteral("http://"), this);
    txtURL_->setObjectName(QStringLiteral("txtURL"));
    txtURL_->setGeometry(ui::twipsRect(1440, 600 - 60, 5415, 330));
    btnAjouter_ = new QPushButton(QStringLiteral("Ajouter le lien"), this);
    btnAjouter_->setObjectName(QStringLiteral("btnAjouter"));
    btnAjouter_->setGeometry(ui::twipsRect(5160, 1020, 1695, 495));
    // As the default button, it lets Enter in either box add the link.
    btnAjouter_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Annuler"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setGeometry(ui::twipsRect(3360, 1200 - 90, 1575, 315 + 90));
    connect(btnAjouter_, &QPushButton::clicked, this, [this] { ajouter(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Answers whether the dialog may open. linkId_ and both boxes are reset first, since the same
// dialog object can be run again and must not keep the previous link.
bool FormInsertHyperlink::prepare()
{
    linkId_ = 0;
    txtTexteLien_->clear();
    txtURL_->setText(QStringLiteral("http://"));
    if (!tx)
        return false;
    const int id = tx->fieldAtInputPos();
    if (id == 0)
        return true;
    // fieldText() takes no id and reads the current field, so the field is made current before it
    // is read.
    tx->setFieldCurrent(id);
    if (tx->fieldType(id) != platform::TextControl::LinkFieldType)
        return false;   // a merge field under the caret: no link is made there
    linkId_ = id;
    txtTexteLien_->setText(tx->fieldText());
    txtURL_->setText(tx->fieldTypeData(id));
    return true;
}

int FormInsertHyperlink::exec()
{
    if (!prepare())
        return QDialog::Rejected;
    txtTexteLien_->setFocus();
    return QDialog::exec();
}

void FormInsertHyperlink::ajouter()
{
    const QString texte = txtTexteLien_->text();
    const QString adresse = txtURL_->text();
    if (linkId_) {
        // setFieldText() works on the current field, while the type and the address are set by id.
        tx->setFieldCurrent(linkId_);
        // An emptied link would stay in the document unseen: its text is kept instead.
        if (!texte.isEmpty())
            tx->setFieldText(texte);
        tx->setFieldType(linkId_, platform::TextControl::LinkFieldType);
        tx->setFieldTypeData(linkId_, adresse);
    } else if (tx->fieldInsert(texte)) {
        // A link without text could be neither seen nor clicked: none is inserted then.
        const int id = tx->fieldCurrent();
        // These calls, like fieldStart() and fieldEnd() below, work on the field just inserted
        // because it is the current one.
        tx->setFieldChangeable(true);
        tx->setFieldType(id, platform::TextControl::LinkFieldType);
        tx->setFieldTypeData(id, adresse);
        // A new link looks like one in the letter too, blue and underlined, as office suites
        // make it.
        QTextCursor c(tx->document());
        // Start, then end with the anchor kept, selects the whole field. Merging sets colour and
        // underline alone and keeps the font and size of the surrounding text.
        c.setPosition(tx->fieldStart());
        c.setPosition(tx->fieldEnd(), QTextCursor::KeepAnchor);
        QTextCharFormat lien;
        lien.setForeground(platform::TextControlView::linkColor());
        lien.setFontUnderline(true);
        c.mergeCharFormat(lien);
    }
    // The dialog also closes as Accepted when an empty text made no link.
    accept();
}

}
