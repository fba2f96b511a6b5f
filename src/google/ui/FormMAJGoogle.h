#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace orv::google {

// "Mise à jour Google": the small tool window of the older Google update (nothing opens it).
// Its operations are those of MajGoogle.h; the window shows the account check's answer in
// its two text boxes, placed below the visible area as they always were.
class FormMAJGoogle : public QDialog {
    Q_OBJECT
public:
    explicit FormMAJGoogle(QWidget* parent = nullptr);
    bool TestIndentificationGoogle();
    bool MajEvtGoogle(qint32 numEvt, const QString& action);

    QLabel* LabelAgenda = nullptr;
    QLabel* LabelContacts = nullptr;
    QLabel* LabelEtat = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
};

}
