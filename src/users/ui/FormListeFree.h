#pragma once
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace orv {

// The editor of the lists kept in the database: the whole sectioned text in one box,
// "Valider" stores it and loads the lists again, "Annuler" closes without saving. Shown
// without blocking, centred on the main window; it publishes "FormListeFree.Visible".
class FormListeFree : public QWidget {
    Q_OBJECT

public:
    explicit FormListeFree(QWidget* parent = nullptr);

    // The text to show, and the stored document's Num (empty for a new one; not used by the
    // save, which replaces the document of that name).
    QString TextFree;
    QString NumDoc;
    // Puts TextFree into the box.
    void setFreeTexte();

    QPlainTextEdit* texteListeFree() const { return texte_; }
    QPushButton* BoutonOrv1() const { return valider_; }
    QPushButton* BoutonOrv2() const { return annuler_; }

    // Where the window stands over the main window: centred on it.
    static QPoint placement(const QRect& principale, const QSize& taille);

public slots:
    void valider();
    void annuler();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPlainTextEdit* texte_;
    QPushButton* valider_;
    QPushButton* annuler_;
};

// Makes the window the editor of editerListesFree(). The window is made anew at each
// opening and deleted when it closes.
void installFormListeFree();

}
