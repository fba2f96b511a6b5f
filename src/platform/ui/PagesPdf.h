#pragma once
#include <QImage>
#include <QString>
#include <memory>

// The pages of a PDF file as pictures, one at a time, through poppler-cpp. The page printer
// draws its print preview and its paper prints from the PDF the browser engine wrote of the
// page, page by page, so that a report of hundreds of pages never holds more than one page at
// the printer's resolution.
namespace orv::platform {

class PagesPdf {
public:
    PagesPdf();
    ~PagesPdf();
    PagesPdf(const PagesPdf&) = delete;
    PagesPdf& operator=(const PagesPdf&) = delete;

    // Opens the file; false when it is not a PDF that can be read.
    bool ouvrir(const QString& fichier);
    void fermer();
    int nombrePages() const;
    // Page `index` (from 0) drawn at `dpi`, in the format asked (a preview keeps its pages in
    // 16-bit colour); a null image when the page cannot be drawn.
    QImage page(int index, double dpi, QImage::Format format = QImage::Format_RGB888) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
