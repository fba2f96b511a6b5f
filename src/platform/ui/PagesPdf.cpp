/*
 * Draws single pages of one open PDF through poppler: ouvrir sets the document that nombrePages
 * and page read, and fermer drops it. With no document open the count is 0 and page returns a null
 * image.
 */
#include "PagesPdf.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace orv::platform {

struct PagesPdf::Impl {
    std::unique_ptr<poppler::document> document;
};

PagesPdf::PagesPdf() : d(std::make_unique<Impl>()) {}

PagesPdf::~PagesPdf() = default;

bool PagesPdf::ouvrir(const QString& fichier)
{
    // The document opened before is dropped even when the new file fails to load.
    d->document.reset(poppler::document::load_from_file(fichier.toStdString()));
    // A PDF that needs a password loads but stays locked, so it counts as unreadable.
    if (d->document && d->document->is_locked())
        d->document.reset();
    return d->document != nullptr;
}

void PagesPdf::fermer()
{
    d->document.reset();
}

int PagesPdf::nombrePages() const
{
    return d->document ? d->document->pages() : 0;
}

QImage PagesPdf::page(int index, double dpi, QImage::Format format) const
{
    if (!d->document || index < 0 || index >= d->document->pages())
        return {};
    const std::unique_ptr<poppler::page> p(d->document->create_page(index));
    if (!p)
        return {};
    poppler::page_renderer rendu;
    rendu.set_render_hint(poppler::page_renderer::antialiasing, true);
    rendu.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    // Must match the QImage::Format_ARGB32 given below, which reads the same buffer.
    rendu.set_image_format(poppler::image::format_argb32);
    // At 96 dpi a page 8.5 inches wide comes out 816 dots wide.
    const poppler::image image = rendu.render_page(p.get(), dpi, dpi);
    if (!image.is_valid())
        return {};
    // The renderer's buffer goes with it: the picture is copied out in the format asked.
    const QImage vue(reinterpret_cast<const uchar*>(image.const_data()), image.width(), image.height(),
                     image.bytes_per_row(), QImage::Format_ARGB32);
    return vue.convertToFormat(format);
}

}
