#pragma once
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace orv::platform {
class TextControl;
}

// The print preview `frmPrintPreview`: a word-processing document page by page as it prints
// on the current printer's sheet, the printer's set-up, the printing of a range of pages, and
// then the postal-mail action logged on the company card. One shared window, not modal; the
// document stays its caller's (its print zoom is given back at every close).
namespace orv {

class PreviewSheet;

class FormPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit FormPrintPreview(QWidget* parent = nullptr);
    ~FormPrintPreview() override;

    // Prepares the preview of a document and shows the window without waiting. A printed
    // document is noted on company `numSoc` when given (the one it was made for), else on the
    // company the card shows.
    void ShowPreview(platform::TextControl& tx, const QString& strNomModele, qint32 numSoc = 0);

    // The one shared window (made on first use).
    static FormPrintPreview* instance();

    // The printer and page-setup dialogs, replaceable by tests. The print dialog answers
    // whether the user confirmed and the range chosen (first and last page).
    using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent, int pages, int& from, int& to)>;
    using PageSetupDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static PrintDialog& printDialog();
    static PageSetupDialog& pageSetupDialog();

    // The program's current printer (kept between previews, used by campaign letters).
    QPrinter& printer() { return *printer_; }
    int currentPage() const { return page_; }
    int sheetWidth() const { return sheetWidth_; }
    int sheetHeight() const { return sheetHeight_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PreviewSheet;
    void GoToPage();
    void LayoutPage();
    void RefreshPage();
    void UpdateNavigation();
    void ShowPrinterInfo();
    void printOptions();
    void print();
    void paintSheet(QWidget* sheet);
    // A printer whose job could not begin stays unusable: a new one takes its settings.
    void renewPrinter();

    platform::TextControl* tx_ = nullptr;
    QString nomModele_;
    qint32 numSoc_ = 0;
    int page_ = 1;
    int savedZoom_ = 100;
    int sheetWidth_ = 11906;
    int sheetHeight_ = 16838;
    std::unique_ptr<QPrinter> printer_;

    QWidget* frame2_;
    QLabel* lblPrinter_;
    QLabel* lblFormatPapier_;
    QLabel* lblOrient_;
    QPushButton* cmdPrintOpt_;
    QPushButton* btnPrint_;
    QPushButton* btnClose_;
    QWidget* frame1_;
    QPushButton* btnPrevious_;
    QLabel* lblPage_;
    QPushButton* btnNext_;
    QWidget* picMain_;
    PreviewSheet* picPage1_;
};

}
