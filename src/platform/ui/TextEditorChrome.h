#pragma once
#include <QWidget>

class QLabel;
class QToolBar;

// The frame of a word-processing editor around a `TextControlView`: the formatting button
// bar (font, size, bold, italic, underline, alignment, lists), the horizontal and vertical
// rulers showing the page's margins, and the status bar (page, line, column, zoom). Also the
// control's dialogs, usable from menus: font, paragraph, tabs, lists, page set-up, table
// insertion and properties, symbol, find and replace. The template editor and the letter
// window use it.
namespace orv::platform {

class TextControlView;

class TextEditorChrome : public QWidget {
    Q_OBJECT
public:
    explicit TextEditorChrome(QWidget* parent = nullptr);
    ~TextEditorChrome() override;

    TextControlView* view() const { return view_; }
    // Refreshes the rulers and the status bar after the document or its page changed.
    void refresh();

    // The control's dialogs, on the view's document. Each returns true when the user
    // confirmed it and the document changed.
    static bool fontDialog(TextControlView* view);
    static bool paragraphDialog(TextControlView* view);
    static bool tabDialog(TextControlView* view);
    static bool listDialog(TextControlView* view);
    // Page set-up by tab: 0 margins and paper, 1 headers and footers, 2 columns, 3 borders.
    static bool sectionFormatDialog(TextControlView* view, int tab);
    static bool tableInsertDialog(TextControlView* view);
    static bool tableAttributesDialog(TextControlView* view);
    static bool symbolDialog(TextControlView* view);
    // 1 find, 2 find and replace (modeless; stays until closed).
    static void findReplaceDialog(TextControlView* view, int kind);

private:

    TextControlView* view_ = nullptr;
    QToolBar* buttonBar_ = nullptr;
    QWidget* hRule_ = nullptr;
    QWidget* vRule_ = nullptr;
    QLabel* status_ = nullptr;
};

}
