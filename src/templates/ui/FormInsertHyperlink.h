#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orv::platform {
class TextControl;
}

// The hyperlink dialog `frmInsertHyperlink` ("Ajouter lien hypertexte"): inserts a link at
// the caret of a word-processing document, or changes the text and address of the link under
// the caret. A link is a field of type 1 whose type data is the address.
namespace orv {

class FormInsertHyperlink : public QDialog {
    Q_OBJECT
public:
    explicit FormInsertHyperlink(QWidget* parent = nullptr);

    // The document (not owned); set before the dialog is shown.
    platform::TextControl* tx = nullptr;

    // Shows the dialog modally. On a field of another kind under the caret it does not show
    // and answers Rejected; the document is left as it was.
    int exec() override;

private:
    bool prepare();
    void ajouter();

    int linkId_ = 0;
    QLineEdit* txtTexteLien_;
    QLineEdit* txtURL_;
    QPushButton* btnAjouter_;
    QPushButton* btnCancel_;
};

}
