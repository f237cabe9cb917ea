// What the GDI tests draw on: a memory DC on a bitmap of its own, read
// back pixel by pixel, and the pens and fonts the tests make.
#ifndef ZENARA_TESTS_SUPPORT_GDI_CANVAS_H
#define ZENARA_TESTS_SUPPORT_GDI_CANVAS_H

#include <cairo.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gdi.h"
#include "gdi_internal.h"

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);

// A memory DC on a bitmap of its own, 32-bit (or monochrome), filled with
// one colour (black unless given).
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old_bitmap = nullptr;
    int width = 0;
    int height = 0;

    Canvas(int w, int h, COLORREF fill = kBlack, bool mono = false) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(nullptr, w, h);
        old_bitmap = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        if (fill == kBlack) {
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        } else {
            HBRUSH brush = CreateSolidBrush(fill);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
        }
    }
    ~Canvas() {
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // Every pixel, row by row.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(At(x, y));
        return out;
    }
    // Cells of the given colour, for comparing shapes.
    std::vector<bool> Cells(COLORREF colour) const {
        std::vector<bool> out(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[static_cast<size_t>(y) * width + x] = At(x, y) == colour;
        return out;
    }
    // Anything not black: '#' for the colour given, '+' for others.
    std::string Picture(COLORREF mark) const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF c = At(x, y);
                s += c == kBlack ? '.' : c == mark ? '#' : '+';
            }
            s += '\n';
        }
        return s;
    }
    // Bounding box of the pixels that are not black; empty when none.
    RECT Ink() const {
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != kBlack) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }
    void WritePng(const char *name) const {
        const char *dir = std::getenv("ZENARA_TEST_TMP");
        if (!dir) return;
        mkdir(dir, 0755);
        const std::string path = std::string(dir) + "/" + name;
        cairo_surface_write_to_png(GdiBitmapSurface(bitmap), path.c_str());
    }
};

inline HPEN SelectNewPen(HDC dc, int style, int width, COLORREF colour) {
    return static_cast<HPEN>(SelectObject(dc, CreatePen(style, width, colour)));
}

inline void DeleteSelectedPen(HDC dc, HGDIOBJ previous) {
    DeleteObject(SelectObject(dc, previous));
}

// A label-like font: variable pitch sans-serif, normal weight.
inline HFONT MakeFont(int height, int escapement = 0, BYTE charset = ANSI_CHARSET,
                      const char *face = nullptr) {
    return CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, charset,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, face);
}

#endif
