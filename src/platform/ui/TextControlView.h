#pragma once
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTextEdit>

#include "platform/TextControl.h"

class QTextDocument;

// The window side of the word-processing control: shows the active part of a `TextControl`
// as a white page of the document's width and margins on grey, at a zoom, editable or
// read-only, with scrolling, the clipboard and undo, and tells its owner what the user does
// (a field clicked or left, a click, the caret moved, a picture clicked or deleted). The
// document stays the control's: the view edits it in place and keeps the control's caret and
// selection in step, so the template logic reads what the user sees.
namespace orv::platform {

class TextControlView : public QTextEdit, private TextControl::Observer {
    Q_OBJECT
public:
    explicit TextControlView(QWidget* parent = nullptr);
    ~TextControlView() override;

    // The control shown (not owned); nullptr shows nothing.
    void setControl(TextControl* control);
    TextControl* control() const { return control_; }
    // Shows the control's active part again after the program changed it (another part made
    // active, the caret moved by the program). A document loaded or emptied is followed
    // without it.
    void refresh();

    // Zoom in per cent (10..400).
    int zoom() const { return zoom_; }
    bool setZoom(int percent);

    // Protected fields: text of a field that is not changeable cannot be typed over, and a
    // field that is not deletable cannot be deleted; true when the edit at the caret is allowed.
    bool editAllowed(int from, int to) const;

    // The colour links are drawn in.
    static QColor linkColor();

signals:
    void fieldClicked(int fieldId);
    void fieldLeft(int fieldId);
    void clicked(int position);
    void caretMoved(int position);
    void objectClicked(int position);
    void objectDeleted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    bool viewportEvent(QEvent* event) override;

private:
    void documentsReplaced() override;
    void controlDestroyed() override;
    void attach(QTextDocument* doc);
    QTextDocument* vide();
    void applyPage();
    void syncToControl();
    void showLinks();
    int fieldAt(int position) const;
    QRect pageRect() const;

    TextControl* control_ = nullptr;
    QPointer<QTextDocument> shown_;
    QImage zoomDevice_;
    int zoom_ = 100;
    int fieldInside_ = 0;
    int images_ = 0;
    bool syncing_ = false;
    bool refreshPending_ = false;
    QTextDocument* blank_ = nullptr;
};

}
