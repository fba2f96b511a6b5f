/*
 * Shows a word-processing document one page at a time on a white sheet shaped like the printer's
 * paper, and prints a range of its pages. ShowPreview keeps a pointer to the caller's control,
 * which must stay alive while the window can still paint, print or close. The current page and the
 * sheet size in twips are shared by layout, navigation and painting. Painting runs from the sheet
 * widget back into paintSheet, which moves the control to the page, sets its zoom and lets it
 * draw. Preview and printing both change that zoom, so it is saved on opening and put back on
 * closing.
 */
#include "templates/ui/FormPrintPreview.h"

#include "platform/TextControl.h"
#include "platform/ui/ImpressionPdf.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"
#include "templates/MergeHooks.h"
#include "templates/PrintPreviewLogic.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>

namespace orv {

// The sheet: white, the document page drawn on it by the control.
class PreviewSheet : public QWidget {
public:
    PreviewSheet(FormPrintPreview* preview, QWidget* parent) : QWidget(parent), preview_(preview)
    {
        setObjectName(QStringLiteral("picPage1"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        {
            // This painter must be gone before paintSheet opens its own, since Qt allows one
            // active painter per widget; the inner braces end it. The white fill is what remains
            // when paintSheet returns early.
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
        }
        preview_->paintSheet(this);
    }

private:
    // Not owned. The sheet is a descendant of the preview in the widget tree, so it is destroyed
    // with it.
    FormPrintPreview* preview_;
};

namespace {
// These sizes are in twips, 1440 to the inch, and are converted to pixels just before a widget is
// placed.
constexpr int panelWidth = 3500;
constexpr int barWidth = 4815;
constexpr int barHeight = 615;


QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->setMinimumWidth(twipsToPixels(3200));
    return l;
}

// Takes its place already in pixels, converted by the caller with twipsRect, whereas label() takes
// twips and converts them itself.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}
}

FormPrintPreview::FormPrintPreview(QWidget* parent)
    : QWidget(parent, Qt::Window), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral(" "));
    // Closing only hides the window, so the printer and its settings are still there at the next
    // preview.
    setAttribute(Qt::WA_DeleteOnClose, false);

    frame2_ = new QWidget(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    label(frame2_, "lblPrinterEnCours", QStringLiteral("Imprimante sélectionnée :"), 120, 120);
    lblPrinter_ = label(frame2_, "lblPrinter", QStringLiteral("Imprimante"), 120, 480);
    // A label has no double-click signal, so its mouse events are watched through eventFilter.
    lblPrinter_->installEventFilter(this);
    label(frame2_, "Label1", QStringLiteral("Format papier imprimante :"), 120, 840);
    lblFormatPapier_ = label(frame2_, "lblFormatPapier", QStringLiteral("fPapier"), 120, 1200);
    lblOrient_ = label(frame2_, "lblOrient", QStringLiteral("Orientation :"), 120, 1560);
    cmdPrintOpt_ = button(frame2_, "cmdPrintOpt", QStringLiteral("Options d'impression"), ui::twipsRect(360, 2520, 2055, 375));
    btnPrint_ = button(frame2_, "btnPrint", QStringLiteral("Imprimer"), ui::twipsRect(120, 3120, 2655, 495));
    btnClose_ = button(frame2_, "btnClose", QStringLiteral("Annuler"), ui::twipsRect(120, 4000, 2655, 375));

    picMain_ = new QWidget(this);
    picMain_->setObjectName(QStringLiteral("picMain"));
    picMain_->setAutoFillBackground(true);
    QPalette grey = picMain_->palette();
    grey.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));   // the application workspace's grey
    picMain_->setPalette(grey);
    picPage1_ = new PreviewSheet(this, picMain_);

    frame1_ = new QWidget(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setAutoFillBackground(true);
    QPalette white = frame1_->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame1_->setPalette(white);
    frame1_->resize(twipsToPixels(barWidth), twipsToPixels(barHeight));
    btnPrevious_ = button(frame1_, "btnPrevious", QStringLiteral("Page prec."), ui::twipsRect(120, 120, 1095, 375));
    lblPage_ = label(frame1_, "lblPage", QStringLiteral("Page: x sur n"), 1320, 195);
    lblPage_->setMinimumWidth(twipsToPixels(1900));
    btnNext_ = button(frame1_, "btnNext", QStringLiteral("Page suiv."), ui::twipsRect(3360, 120, 1335, 375));

    // Neither handler checks the bounds of page_: UpdateNavigation disables the button at each end
    // of the document, and it runs right after the change so that the next click is already
    // covered.
    connect(btnNext_, &QPushButton::clicked, this, [this] {
        ++page_;
        UpdateNavigation();
        RefreshPage();
    });
    connect(btnPrevious_, &QPushButton::clicked, this, [this] {
        --page_;
        UpdateNavigation();
        RefreshPage();
    });
    connect(cmdPrintOpt_, &QPushButton::clicked, this, [this] { printOptions(); });
    connect(btnPrint_, &QPushButton::clicked, this, [this] { print(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });

    // 0.8 of the screen's width and 0.9 of its height, centred.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(int(area.width() * 0.8), int(area.height() * 0.9));
        // rect() already has the new size here, so the move has to follow the resize to centre the
        // window.
        move(area.center() - rect().center());
    }
}

FormPrintPreview::~FormPrintPreview() = default;

FormPrintPreview* FormPrintPreview::instance()
{
    // The QPointer turns null if the window is ever deleted, and the next call then makes a new
    // one.
    static QPointer<FormPrintPreview> window;
    if (!window)
        window = new FormPrintPreview;
    return window;
}

FormPrintPreview::PrintDialog& FormPrintPreview::printDialog()
{
    // The lambda is only the initial value. Callers get a reference to the stored function, so
    // assigning to it replaces the dialog for later calls.
    static PrintDialog dialog = [](QPrinter& printer, QWidget* parent, int pages, int& from, int& to) {
        // The page range is offered, preset to the whole document. Qt's PDF output stays
        // offered ("Imprimer dans un fichier (PDF)"): the one way to a letter without a printer.
        platform::proposerPdfNouveau(printer, printer.docName());
        QPrintDialog d(&printer, parent);
        d.setOption(QAbstractPrintDialog::PrintToFile, true);
        d.setOption(QAbstractPrintDialog::PrintSelection, false);
        d.setOption(QAbstractPrintDialog::PrintPageRange, true);
        d.setMinMax(1, pages);
        printer.setFromTo(1, pages);
        d.setPrintRange(QAbstractPrintDialog::PageRange);
        if (d.exec() != QDialog::Accepted)
            return false;
        // A first page of 0 means in Qt that no range is set; this case and any other choice than
        // a page range give the whole document.
        if (d.printRange() == QAbstractPrintDialog::PageRange && printer.fromPage() > 0) {
            from = printer.fromPage();
            to = printer.toPage();
        } else {
            from = 1;
            to = pages;
        }
        return true;
    };
    return dialog;
}

FormPrintPreview::PageSetupDialog& FormPrintPreview::pageSetupDialog()
{
    static PageSetupDialog dialog = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog d(&printer, parent);
        return d.exec() == QDialog::Accepted;
    };
    return dialog;
}

void FormPrintPreview::ShowPreview(platform::TextControl& tx, const QString& strNomModele, qint32 numSoc)
{
    tx_ = &tx;
    nomModele_ = strNomModele;
    numSoc_ = numSoc;
    page_ = 1;
    // Read before anything is painted, because paintSheet overwrites the control's zoom.
    savedZoom_ = tx.printZoom();
    // The printer follows the system's default printer at every opening.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    // Giving a valid printer name also brings QPrinter back to native output after a job sent to
    // PDF. Without a default printer, the printer keeps the settings it had.
    if (!defaultPrinter.isNull())
        printer_->setPrinterName(defaultPrinter.printerName());
    // With full page on, the origin is the corner of the paper and not that of the printable area.
    printer_->setFullPage(true);
    printer_->setPageOrientation(tx.pageOrientation() == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Called directly because a hidden window does not repaint, so paintSheet could not yet have
    // read the sheet size that the layout in RefreshPage needs.
    GoToPage();
    RefreshPage();
    UpdateNavigation();
    ShowPrinterInfo();
    show();
    raise();
    activateWindow();
}

void FormPrintPreview::GoToPage()
{
    if (tx_)
        tx_->goToPage(page_);
    // A point is 20 twips: a sheet of 595 by 842 points gives 11900 by 16840.
    const QRectF sheet = printer_->pageLayout().fullRectPoints();
    sheetWidth_ = qRound(sheet.width() * 20);
    sheetHeight_ = qRound(sheet.height() * 20);
}

void FormPrintPreview::LayoutPage()
{
    const int innerWidth = int(pixelsToTwips(width()));
    const int innerHeight = int(pixelsToTwips(height()));
    // The qualified name is required: inside the class, a plain LayoutPage would find this method
    // and not the free function that does the calculation.
    const orv::PreviewLayout l = orv::LayoutPage(innerWidth, innerHeight, barHeight, panelWidth, sheetWidth_, sheetHeight_);
    picMain_->setGeometry(ui::twipsRect(panelWidth, 0, l.areaWidth, std::max(0, innerHeight - barHeight)));
    // When the calculation gives no size, the sheet keeps its previous geometry.
    if (l.sized)
        picPage1_->setGeometry(ui::twipsRect(l.sheet.left(), l.sheet.top(), l.sheet.width(), l.sheet.height()));
}

void FormPrintPreview::RefreshPage()
{
    // repaint() paints at once when the window is visible, so paintSheet has moved to the current
    // page and reread the paper size before the layout uses it.
    picPage1_->repaint();
    LayoutPage();
}

void FormPrintPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = int(pixelsToTwips(width()));
    const int h = int(pixelsToTwips(height()));
    frame2_->setGeometry(ui::twipsRect(0, 0, panelWidth, std::max(0, h - 120)));
    // Centres the bar in the space right of the panel. With w = 15000 the left edge is 5750 + 3500
    // - 2407 = 6843, which puts its middle at about 9250, halfway between 3500 and 15000.
    frame1_->move(twipsToPixels(std::max(0, (w - panelWidth) / 2 + panelWidth - barWidth / 2)),
                  twipsToPixels(std::max(0, h - barHeight)));
    btnClose_->move(twipsToPixels(120), twipsToPixels(std::max(0, h - 375 - 240)));
    LayoutPage();
    RefreshPage();
}

void FormPrintPreview::UpdateNavigation()
{
    // Without a document the count is 1, so both buttons are disabled while page_ is 1.
    const int pages = tx_ ? tx_->currentPages() : 1;
    btnNext_->setEnabled(page_ < pages);
    btnPrevious_->setEnabled(page_ > 1);
    lblPage_->setText(QStringLiteral("Page %1 sur %2").arg(page_).arg(pages));
}

void FormPrintPreview::ShowPrinterInfo()
{
    // Qt gives an empty printer name for PDF output.
    const QString name = printer_->printerName();
    lblPrinter_->setText(name.isEmpty() ? QStringLiteral("Fichier PDF") : name);
    lblFormatPapier_->setText(PaperSizeName(paperCode(printer_->pageLayout().pageSize())));
    lblOrient_->setText(printer_->pageLayout().orientation() == QPageLayout::Portrait ? QStringLiteral("Orientation : Portrait")
                                                                                      : QStringLiteral("Orientation : Paysage"));
}

void FormPrintPreview::paintSheet(QWidget* sheet)
{
    // The control is left alone once the window is hidden, as tx_ is not cleared on closing.
    if (!tx_ || !isVisible())
        return;
    GoToPage();
    const int zoom = SetPreviewZoom(int(pixelsToTwips(sheet->width())), int(pixelsToTwips(sheet->height())), sheetWidth_, sheetHeight_);
    // A zoom the control refuses leaves the sheet blank.
    if (zoom <= 0 || !tx_->setPrintZoom(zoom))
        return;
    QPainter painter(sheet);
    tx_->printPage(painter, page_);
}

void FormPrintPreview::printOptions()
{
    if (!pageSetupDialog()(*printer_, this))
        return;
    // New paper settings start again from the first page. GoToPage comes before the refresh so
    // that the layout has the new sheet size.
    page_ = 1;
    GoToPage();
    RefreshPage();
    // The repaint in RefreshPage took place before the sheet was laid out again; this queues
    // another at the final geometry.
    picPage1_->update();
    UpdateNavigation();
    ShowPrinterInfo();
}

void FormPrintPreview::renewPrinter()
{
    // Printer name, full-page mode and page layout are carried over, but not a PDF output file.
    // The old QPrinter is destroyed on the assignment, so no painter may be active on it and a
    // reference taken from printer() must not be kept.
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printer_->outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(printer_->printerName());
    fresh->setFullPage(printer_->fullPage());
    fresh->setPageLayout(printer_->pageLayout());
    printer_ = std::move(fresh);
}

void FormPrintPreview::print()
{
    if (!tx_)
        return;
    const int pages = tx_->currentPages();
    int from = 1, to = pages;
    // Set before the dialog, which uses the document name to propose a PDF file.
    printer_->setDocName(nomModele_.isEmpty() ? QStringLiteral("Document") : nomModele_);
    if (!printDialog()(*printer_, this, pages, from, to))
        return;   // cancelled: nothing printed or logged, the preview stays
    // Keeps the range inside the document and in order, given at least one page. In a document of
    // 5 pages, 4 to 2 becomes 4 to 4, and 0 to 9 becomes 1 to 5.
    from = std::clamp(from, 1, pages);
    to = std::clamp(to, from, pages);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The preview left the zoom that suits the screen sheet; paper needs full size.
    tx_->setPrintZoom(100);
    bool imprime = false;
    {
        // The enclosing braces destroy the painter before renewPrinter can replace the printer
        // under it.
        QPainter painter;
        imprime = painter.begin(printer_.get());
        // Each page on its own sheet; a page that fails is skipped and the rest still print.
        for (int page = from; imprime && painter.isActive() && page <= to; ++page) {
            // begin() has already opened the first sheet, so a new one is asked for only between
            // pages: for pages 2 to 4, before 3 and before 4.
            if (page > from)
                printer_->newPage();
            tx_->printPage(painter, page);
        }
        // The job counts as printed only if end() succeeds too, and end() is called only after a
        // successful begin().
        if (imprime)
            imprime = painter.end();
    }
    QApplication::restoreOverrideCursor();
    if (!imprime) {
        // No printer took the job: nothing goes into the follow-up and the preview stays, so
        // that the user can choose another printer or a PDF file.
        renewPrinter();
        ShowPrinterInfo();
        AfficherMessage(MessageImprimanteAbsente, 0);
        return;
    }
    journaliserImpression(numSoc_, nomModele_);
    const QString pdf = platform::pdfEcrit(*printer_);
    close();
    if (!pdf.isEmpty())
        annoncerPdfEcrit(pdf);
}

void FormPrintPreview::closeEvent(QCloseEvent* event)
{
    // tx_ is null when the window is closed without ever having shown a document.
    if (tx_)
        tx_->setPrintZoom(savedZoom_);
    QWidget::closeEvent(event);
}

void FormPrintPreview::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Other code can change the shared printer through printer(), so its details are read again
    // whenever this window becomes active; losing activation is ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ShowPrinterInfo();
}

bool FormPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblPrinter_ && event->type() == QEvent::MouseButtonDblClick)
        ShowPrinterInfo();
    // The base class does not consume the event, so the label still receives it.
    return QWidget::eventFilter(watched, event);
}

}
