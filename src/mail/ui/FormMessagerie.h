#pragma once
#include <QWidget>

// The mailbox window "Messagerie / Echanges téléphoniques": the folders, the list of the
// chosen folder and the view of the chosen item. Its logic lives in the headless classes of
// the module; the window shows them and routes the user's gestures to them.
namespace orv {

class FormMessagerie : public QWidget {
    Q_OBJECT
public:
    explicit FormMessagerie(QWidget* parent = nullptr);
    ~FormMessagerie() override;
};

}
