// Writing a window's picture to a file: a PNG of its pixels, or a PDF or
// SVG page of its vectors (the window then drew on a picture of vectors,
// GdiCreateVectorImage), chosen by the file's name.
#ifndef ZENARA_PLATFORM_VECTOR_FILE_H
#define ZENARA_PLATFORM_VECTOR_FILE_H

#include <cairo.h>
#include <strings.h>

#include <cstring>
#include <string>

enum PictureFormat {
    PICTURE_PNG,
    PICTURE_PDF,
    PICTURE_SVG,
};

// The format a file name asks for: a name ending in .pdf or .svg (in any
// case) is a page of vectors; any other name a PNG.
inline PictureFormat PictureFormatOf(const char *path) {
    const size_t n = path != nullptr ? std::strlen(path) : 0;
    auto ends = [&](const char *ending) {
        const size_t m = std::strlen(ending);
        return n > m && strcasecmp(path + n - m, ending) == 0;
    };
    if (ends(".pdf")) return PICTURE_PDF;
    if (ends(".svg")) return PICTURE_SVG;
    return PICTURE_PNG;
}

// Where the picture goes on its page, in points (1/72 inch).
struct PicturePage {
    double width = 0.0, height = 0.0;  // the page
    double left = 0.0, top = 0.0;      // the picture's top left corner on it
    double points_per_pixel = 0.75;    // one pixel of the picture: 96 pixels an inch
    bool paper = false;                // printed on white: the margins are white, not black
    const char *creator = nullptr;     // the program that drew it, for the page's metadata
};

// Writes the picture as the format says: a PNG of an image surface
// (WritePngFile), or one page of a picture of vectors with real text
// (selectable and searchable) and paths, the margins around the picture
// in black, or in white on paper. The file is put in place as
// PutPictureBytes puts it (the old file stays whole on any failure). On
// failure *error says why and false is returned.
bool WritePictureFile(cairo_surface_t *picture, const char *path, PictureFormat format,
                      const PicturePage &page, std::string *error);

#endif
