// PDF and SVG pages of a window's picture of vectors, through Cairo's PDF
// and SVG surfaces: the recording is played onto the page, so every path
// and every text of the drawing is there as itself.
#include "vector_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <strings.h>

#include <cstring>
#include <new>

#include "file_replace.h"
#include "gdi_internal.h"
#include "png_file.h"

namespace {

// The page's bytes as Cairo writes them.
struct PageSink {
    std::string *bytes;
    bool out_of_memory;
};

cairo_status_t PutBytes(void *closure, const unsigned char *data, unsigned int length) {
    PageSink *sink = static_cast<PageSink *>(closure);
    try {
        sink->bytes->append(reinterpret_cast<const char *>(data), length);
    } catch (const std::bad_alloc &) {
        sink->out_of_memory = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The page in memory; false when Cairo or the memory failed.
bool DrawPage(cairo_surface_t *picture, PictureFormat format, const PicturePage &page,
              std::string *bytes, bool *out_of_memory) {
    PageSink sink{bytes, false};
    cairo_surface_t *target =
        format == PICTURE_PDF
            ? cairo_pdf_surface_create_for_stream(PutBytes, &sink, page.width, page.height)
            : cairo_svg_surface_create_for_stream(PutBytes, &sink, page.width, page.height);
    if (format == PICTURE_PDF) {
        cairo_pdf_surface_set_metadata(target, CAIRO_PDF_METADATA_TITLE, "Sky map");
        if (page.creator != nullptr)
            cairo_pdf_surface_set_metadata(target, CAIRO_PDF_METADATA_CREATOR, page.creator);
    } else {
        cairo_svg_surface_set_document_unit(target, CAIRO_SVG_UNIT_PT);
    }
    cairo_t *cr = cairo_create(target);
    // The margins (and whatever the picture leaves) in the sky's black, or
    // the paper's white.
    const double ground = page.paper ? 1.0 : 0.0;
    cairo_set_source_rgb(cr, ground, ground, ground);
    cairo_paint(cr);
    cairo_translate(cr, page.left, page.top);
    cairo_scale(cr, page.points_per_pixel, page.points_per_pixel);
    int width = 0, height = 0;
    if (GdiVectorSize(picture, &width, &height)) {
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_clip(cr);
    }
    cairo_set_source_surface(cr, picture, 0.0, 0.0);
    cairo_paint(cr);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(target);
    const cairo_status_t finished = cairo_surface_status(target);
    cairo_surface_destroy(target);
    *out_of_memory =
        sink.out_of_memory || drawn == CAIRO_STATUS_NO_MEMORY || finished == CAIRO_STATUS_NO_MEMORY;
    return drawn == CAIRO_STATUS_SUCCESS && finished == CAIRO_STATUS_SUCCESS && !sink.out_of_memory;
}

}  // namespace

bool WritePictureFile(cairo_surface_t *picture, const char *path, PictureFormat format,
                      const PicturePage &page, std::string *error) {
    if (format == PICTURE_PNG) return WritePngFile(picture, path, error);
    if (!GdiIsVectorImage(picture)) {
        *error = "the picture has no vectors to write";
        return false;
    }
    std::string bytes;
    bool out_of_memory = false;
    bool drawn = false;
    try {
        drawn = DrawPage(picture, format, page, &bytes, &out_of_memory);
    } catch (const std::bad_alloc &) {
        out_of_memory = true;
    }
    if (!drawn) {
        *error = out_of_memory ? "not enough memory to write the page" : "the page cannot be drawn";
        return false;
    }
    return PutPictureBytes(path, bytes, error);
}
