// Fonts and text: CreateFont on fontconfig and Cairo (DejaVu Sans for
// every face), metrics, TextOut and DrawText.
//
// A font's height is its cell height in pixels (ascent + descent); a
// negative height is the character height (the em). Text bytes are
// Windows-1252; fonts of the Symbol character set show the Symbol font's
// Latin keys as Greek letters. Text is antialiased (grey levels); its
// background, in OPAQUE mode, is the text cell filled exactly.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi_internal.h"
#include "gdi_private.h"
#include "windows1252.h"

namespace {

// The family every face name stands for.
constexpr const char *kFamily = "DejaVu Sans";
// Its files as fonts-dejavu-core installs them, by [bold][italic] (no
// oblique there: fontconfig finds one, or makes it).
constexpr const char *kFaceFiles[2][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr},
};
// Cell height of a font asked for with height 0, pixels.
constexpr int kDefaultCellHeight = 16;
// Weights from this on are drawn bold.
constexpr int kBoldFrom = 600;
constexpr double kPi = 3.14159265358979323846;

struct FaceEntry {
    cairo_font_face_t *face = nullptr;
    double ascent = 0.0;   // per em
    double descent = 0.0;  // per em
};
FaceEntry g_faces[2][2];  // [bold][italic]

cairo_font_options_t *TextOptions() {
    static cairo_font_options_t *options = [] {
        cairo_font_options_t *o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        return o;
    }();
    return options;
}

// A face of the family; nullptr when fontconfig has no memory for the
// pattern.
cairo_font_face_t *MakeFace(bool bold, bool italic) {
    // The face's own file when it is where Debian puts it: then the
    // system's font configuration (dozens of files of rules, read at the
    // first match) is never needed; else fontconfig finds the family.
    const char *file = kFaceFiles[bold][italic];
    if (file != nullptr && access(file, R_OK) == 0) {
        FcPattern *own = FcPatternCreate();
        if (own == nullptr) return nullptr;
        cairo_font_face_t *face = nullptr;
        if (FcPatternAddString(own, FC_FILE, reinterpret_cast<const FcChar8 *>(file)) &&
            FcPatternAddInteger(own, FC_INDEX, 0))
            face = cairo_ft_font_face_create_for_pattern(own);
        FcPatternDestroy(own);
        return face;
    }
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr) return nullptr;
    cairo_font_face_t *face = nullptr;
    if (FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(kFamily)) &&
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) &&
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN) &&
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        face = cairo_ft_font_face_create_for_pattern(match ? match : pattern);
        if (match) FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

// What a font has while its face cannot be made (memory ran out): no
// face, so that its text calls fail, and sane proportions.
const FaceEntry kNoFace = {nullptr, 0.8, 0.2};

// The face of the family for bold and italic, with its proportions. Made
// at the first use; when memory runs out meanwhile it is made again at the
// next (the fonts made from it meanwhile draw nothing).
const FaceEntry &Face(bool bold, bool italic) {
    FaceEntry &e = g_faces[bold][italic];
    if (e.face) return e;
    cairo_font_face_t *face = MakeFace(bold, italic);
    // Proportions of the face, measured unhinted at a large size.
    constexpr double kMeasureEm = 1000.0;
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, kMeasureEm, kMeasureEm);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t *plain = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(plain, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(plain, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t *scaled =
        face != nullptr ? cairo_scaled_font_create(face, &size, &identity, plain) : nullptr;
    const cairo_status_t status = face == nullptr ? CAIRO_STATUS_NO_MEMORY
                                  : cairo_font_options_status(plain) != CAIRO_STATUS_SUCCESS
                                      ? CAIRO_STATUS_NO_MEMORY
                                      : cairo_scaled_font_status(scaled);
    if (status == CAIRO_STATUS_NO_MEMORY) {
        GdiNoteOutOfMemory();
        if (scaled != nullptr) cairo_scaled_font_destroy(scaled);
        if (face != nullptr) cairo_font_face_destroy(face);
        cairo_font_options_destroy(plain);
        return kNoFace;
    }
    e.face = face;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(scaled, &fe);
    e.ascent = fe.ascent / kMeasureEm;
    e.descent = fe.descent / kMeasureEm;
    if (e.ascent + e.descent <= 0.0) {  // no usable font: keep sizes sane
        e.ascent = 0.8;
        e.descent = 0.2;
    }
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(plain);
    return e;
}

// Greek letters of the Symbol font's keys 'A'..'Z' and 'a'..'z'.
const uint16_t kSymbolUpper[26] = {
    0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
    0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396,
};
const uint16_t kSymbolLower[26] = {
    0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
    0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
    0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
};

// Symbol-font signs among the punctuation keys.
struct SymbolSign {
    uint8_t key;
    uint16_t code_point;
};
const SymbolSign kSymbolSigns[] = {
    {0x22, 0x2200},  // for all
    {0x24, 0x2203},  // there exists
    {0x27, 0x220B},  // contains as member
    {0x2A, 0x2217},  // asterisk operator
    {0x2D, 0x2212},  // minus
    {0x40, 0x2245},  // approximately equal
    {0x5C, 0x2234},  // therefore
    {0x5E, 0x22A5},  // perpendicular
    {0x7E, 0x223C},  // tilde operator
};

uint32_t CodePoint(uint8_t b, bool symbol) {
    if (symbol) {
        if (b >= 'A' && b <= 'Z') return kSymbolUpper[b - 'A'];
        if (b >= 'a' && b <= 'z') return kSymbolLower[b - 'a'];
        for (const SymbolSign &s : kSymbolSigns)
            if (s.key == b) return s.code_point;
    }
    return Windows1252ToUnicode(b);
}

int Length(const char *text, int count) {
    if (!text) return 0;
    if (count < 0) return static_cast<int>(std::strlen(text));
    return static_cast<int>(strnlen(text, static_cast<size_t>(count)));
}

// The UTF-8 text to draw for count bytes of text in this font; a zero
// byte ends the text.
// A wide character (a translated text's, see windows1252.h) is drawn as
// itself.
std::string ToUtf8(const char *text, int count, const GdiFont *font) {
    std::string out;
    const bool symbol = font->char_set == SYMBOL_CHARSET;
    const std::string_view bytes(text, static_cast<size_t>(Length(text, count)));
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp = 0;
        const size_t used = symbol ? 1 : ProgramCharacterAt(bytes, i, &cp);
        AppendUtf8(&out, used == 1 ? CodePoint(static_cast<uint8_t>(bytes[i]), symbol) : cp);
        i += used;
    }
    return out;
}

// What a scaled font makes of a text: its glyphs with their advances
// (user space), and its width in whole pixels. A map draws the same short
// labels (numbers, letters, names) again and again, with a few fonts.
struct TextShape {
    std::vector<unsigned long> glyphs;
    std::vector<double> x_advance;
    std::vector<double> y_advance;
    bool shaped = false;
    int width = 0;
    bool measured = false;
};
struct ShapeTable {
    cairo_scaled_font_t *font = nullptr;  // referenced while the table holds it
    std::unordered_map<std::string, TextShape> texts;
};
// Scaled fonts whose texts are remembered, and texts per font; past these
// the oldest font's table, or the font's texts, start again. A map at full
// load draws at most some 700 texts of one font; the captions are a new
// text every second, so a table that never started again would hold every
// caption of the last hour (some 3 MB at 4096 texts).
constexpr int kShapeFonts = 16;
constexpr size_t kShapeTexts = 1024;
ShapeTable g_shape_tables[kShapeFonts];
int g_next_shape_table = 0;

TextShape &ShapeOf(cairo_scaled_font_t *font, const std::string &utf8) {
    ShapeTable *table = nullptr;
    for (ShapeTable &t : g_shape_tables)
        if (t.font == font) table = &t;
    if (!table) {
        table = &g_shape_tables[g_next_shape_table];
        g_next_shape_table = (g_next_shape_table + 1) % kShapeFonts;
        if (table->font) cairo_scaled_font_destroy(table->font);
        table->font = cairo_scaled_font_reference(font);
        table->texts.clear();
    }
    if (table->texts.size() >= kShapeTexts && table->texts.count(utf8) == 0) table->texts.clear();
    return table->texts[utf8];
}

// Width of the text in whole pixels.
int TextWidth(GdiFont *font, const std::string &utf8) {
    TextShape &shape = ShapeOf(font->scaled, utf8);
    if (!shape.measured) {
        cairo_text_extents_t te;
        cairo_scaled_font_text_extents(font->scaled, utf8.c_str(), &te);
        shape.width = static_cast<int>(std::lround(te.x_advance));
        shape.measured = true;
    }
    return shape.width;
}

// On a page of vectors the glyphs go with their text (each character one
// glyph, as the font's character map gives them), so that the page's text
// can be selected, searched and read back. False when the text and the
// glyphs do not pair up one to one.
bool ShowWithText(cairo_t *cr, const std::string &utf8, const cairo_glyph_t *glyphs, size_t n) {
    std::vector<cairo_text_cluster_t> clusters;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        clusters.push_back(cairo_text_cluster_t{bytes, 1});
        i += static_cast<size_t>(bytes);
    }
    if (clusters.size() != n) return false;
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs,
                           static_cast<int>(n), clusters.data(), static_cast<int>(clusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
    return true;
}

// cairo_show_text at the current point; upright text with the glyphs
// remembered for the context's scaled font: each glyph where the one
// before it ended, its advance added in turn. (Turned text has a scaled
// font of its own for each angle: nothing to remember.)
void ShowText(cairo_t *cr, const std::string &utf8, bool upright) {
    cairo_scaled_font_t *font = cairo_get_scaled_font(cr);
    if (!upright || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
        cairo_show_text(cr, utf8.c_str());
        return;
    }
    TextShape &shape = ShapeOf(font, utf8);
    if (!shape.shaped) {
        // (What an earlier shaping that ran out of memory left goes.)
        shape.glyphs.clear();
        shape.x_advance.clear();
        shape.y_advance.clear();
        cairo_glyph_t *glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(font, 0.0, 0.0, utf8.data(),
                                             static_cast<int>(utf8.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
            cairo_show_text(cr, utf8.c_str());
            return;
        }
        for (int i = 0; i < count; ++i) {
            cairo_glyph_t one{glyphs[i].index, 0.0, 0.0};
            cairo_text_extents_t te;
            cairo_scaled_font_glyph_extents(font, &one, 1, &te);
            shape.glyphs.push_back(glyphs[i].index);
            shape.x_advance.push_back(te.x_advance);
            shape.y_advance.push_back(te.y_advance);
        }
        cairo_glyph_free(glyphs);
        shape.shaped = true;
    }
    const size_t n = shape.glyphs.size();
    if (n == 0) return;
    double x = 0.0, y = 0.0;
    cairo_get_current_point(cr, &x, &y);
    constexpr size_t kStackGlyphs = 64;
    cairo_glyph_t stack[kStackGlyphs];
    std::vector<cairo_glyph_t> heap;
    cairo_glyph_t *glyphs = stack;
    if (n > kStackGlyphs) {
        heap.resize(n);
        glyphs = heap.data();
    }
    for (size_t i = 0; i < n; ++i) {
        glyphs[i] = cairo_glyph_t{shape.glyphs[i], x, y};
        x += shape.x_advance[i];
        y += shape.y_advance[i];
    }
    if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_RECORDING &&
        ShowWithText(cr, utf8, glyphs, n))
        return;
    cairo_show_glyphs(cr, glyphs, static_cast<int>(n));
}

uint32_t TextPixel(HDC dc, COLORREF colour) {
    const uint32_t p = GdiResolveColour(dc, colour);
    if (GdiIsMonochrome(dc)) return GdiIsLight(p) ? 0xFFFFFF : 0;
    return p;
}

void SetSource(cairo_t *cr, uint32_t pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0,
                         (pixel & 0xff) / 255.0);
}

// What a text cell touches, to the DC's bounds.
void AddTextBounds(HDC dc, const cairo_matrix_t &to_device, double left, double top, double width,
                   double height, double margin) {
    if (dc->bounds == nullptr) return;
    double x0, y0, x1, y1;
    GdiNearTextBox(to_device, left, top, width, height, margin, &x0, &y0, &x1, &y1);
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    GdiAddBounds(dc, whole(std::floor(x0)), whole(std::floor(y0)), whole(std::ceil(x1)),
                 whole(std::ceil(y1)));
}

// Draws the text with its cell's top left at (dx, top) in the frame whose
// origin is (x, y), turned by the font's escapement when turn is set; the
// optional clip rectangle is in device pixels.
// The margin around a text's cell that holds any glyph's overhang.
double InkMargin(const GdiFont *font) {
    return std::ceil(font->em_size * std::max(font->x_scale, 1.0)) + 2.0;
}

void SetFont(cairo_t *cr, const GdiFont *font) {
    cairo_set_font_face(cr, font->face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, font->em_size * font->x_scale, font->em_size);
    cairo_set_font_matrix(cr, &m);
    cairo_set_font_options(cr, TextOptions());
}

// Upright text with no clip rectangle, drawn as DrawCell draws it but on
// the context's own state, in device pixels: no save and restore and no
// translation, so that the context's scaled font stays made from one text
// to the next. The context is left as it was found: no clip, the default
// antialiasing. (The cell's corners and the glyph positions are whole
// pixels either way.)
void DrawUprightCell(HDC dc, GdiFont *font, const std::string &utf8, int x, int y, int dx, int top,
                     int width) {
    cairo_t *cr = dc->cr;
    cairo_matrix_t frame;
    cairo_matrix_init_translate(&frame, x, y);
    const bool drawn = GdiClipToRegionNearText(dc, cr, frame, dx, top, width,
                                               font->metrics.tmHeight, InkMargin(font));
    if (drawn) AddTextBounds(dc, frame, dx, top, width, font->metrics.tmHeight, InkMargin(font));
    if (drawn) {
        const double left = static_cast<double>(x) + dx;
        const double cell_top = static_cast<double>(y) + top;
        bool aliased = false;
        if (dc->bk_mode == OPAQUE) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            aliased = true;
            SetSource(cr, TextPixel(dc, dc->bk_colour));
            cairo_rectangle(cr, left, cell_top, width, font->metrics.tmHeight);
            cairo_fill(cr);
        }
        SetFont(cr, font);
        SetSource(cr, TextPixel(dc, dc->text_colour));
        cairo_move_to(cr, left, cell_top + font->metrics.tmAscent);
        ShowText(cr, utf8, true);
        if (font->underline || font->strike_out) {
            const double line = std::max(1.0, std::round(font->em_size / 14.0));
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            aliased = true;
            if (font->underline)
                cairo_rectangle(cr, left, cell_top + font->metrics.tmAscent + line, width, line);
            if (font->strike_out)
                cairo_rectangle(cr, left,
                                cell_top + font->metrics.tmAscent - std::round(font->em_size * 0.3),
                                width, line);
            cairo_fill(cr);
        }
        if (aliased) cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    }
    if (dc->clip) cairo_reset_clip(cr);
}

void DrawCell(HDC dc, GdiFont *font, const std::string &utf8, int x, int y, int dx, int top,
              int width, bool turn, const RECT *clip) {
    cairo_t *cr = dc->cr;
    if (!cr || utf8.empty()) return;
    GdiImageWillChange(dc->surface);
    const bool upright = !turn || font->escapement % 3600 == 0;
    if (upright && !clip) {
        DrawUprightCell(dc, font, utf8, x, y, dx, top, width);
        return;
    }
    cairo_save(cr);
    {
        cairo_matrix_t frame;
        cairo_matrix_init_translate(&frame, x, y);
        if (!upright) cairo_matrix_rotate(&frame, -font->escapement * kPi / 1800.0);
        if (!GdiClipToRegionNearText(dc, cr, frame, dx, top, width, font->metrics.tmHeight,
                                     InkMargin(font))) {
            cairo_restore(cr);
            return;
        }
        AddTextBounds(dc, frame, dx, top, width, font->metrics.tmHeight, InkMargin(font));
    }
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left,
                        clip->bottom - clip->top);
        cairo_clip(cr);
    }
    cairo_translate(cr, x, y);
    if (!upright) cairo_rotate(cr, -font->escapement * kPi / 1800.0);
    if (dc->bk_mode == OPAQUE) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        SetSource(cr, TextPixel(dc, dc->bk_colour));
        cairo_rectangle(cr, dx, top, width, font->metrics.tmHeight);
        cairo_fill(cr);
    }
    SetFont(cr, font);
    SetSource(cr, TextPixel(dc, dc->text_colour));
    cairo_move_to(cr, dx, top + font->metrics.tmAscent);
    ShowText(cr, utf8, upright);
    if (font->underline || font->strike_out) {
        const double line = std::max(1.0, std::round(font->em_size / 14.0));
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        if (font->underline)
            cairo_rectangle(cr, dx, top + font->metrics.tmAscent + line, width, line);
        if (font->strike_out)
            cairo_rectangle(cr, dx, top + font->metrics.tmAscent - std::round(font->em_size * 0.3),
                            width, line);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void RecordText(HDC dc, GdiOp op, int x, int y, const RECT *rect, const char *text, int length,
                UINT flags) {
    if (!GdiRecordingOn(dc)) return;
    GdiRecord r;
    r.op = op;
    r.x = x;
    r.y = y;
    if (rect) r.rect = *rect;
    r.text.assign(text, static_cast<size_t>(length));
    r.flags = flags;
    GdiRecordFillState(dc, &r);
    GdiRecordAdd(dc, r);
}

// DrawText's text without mnemonic prefixes: "&&" is one "&", a lone "&" goes.
std::string StripPrefixes(const char *text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '&') {
            if (i + 1 == length) break;
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Whether the font can measure and draw text: its scaled font is made.
bool Usable(const GdiFont *font) { return font->scaled != nullptr; }

// The body of a text call on dc. Memory running out inside it (in the
// containers of texts and shapes, or in Cairo's context, which then draws
// nothing more) makes the call give `failed` and is noted; the DC's
// context is then made afresh for the calls after it.
template <typename Result, typename Body>
Result TextCall(HDC dc, Result failed, Body &&body) noexcept {
    if (!GdiIsDC(dc)) return failed;
    GdiFlushSmoothLines(dc);
    Result result = failed;
    bool broken = false;
    try {
        result = body();
    } catch (const std::bad_alloc &) {
        GdiNoteOutOfMemory();
        broken = true;
    }
    if (dc->cr != nullptr && cairo_status(dc->cr) != CAIRO_STATUS_SUCCESS) {
        if (cairo_status(dc->cr) == CAIRO_STATUS_NO_MEMORY) GdiNoteOutOfMemory();
        broken = true;
    }
    if (!broken) return result;
    GdiRemakeContext(dc);
    return failed;
}

}  // namespace

#ifdef SANITIZED_BUILD
// Fontconfig keeps blocks of its parsed configuration that no pointer
// reaches any more; they are the library's, made once, and not ours to
// free. The leak checker of sanitizer builds is told to pass over them
// (its runtime looks the name up in the program).
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

std::string GdiTextToUtf8(const char *text, int count, bool symbol) {
    GdiFont font;
    font.char_set = symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    return ToUtf8(text, Length(text, count), &font);
}

// ---- Fonts ------------------------------------------------------------------

void GdiPrepareFont(GdiFont *font) {
    if (font->scaled) return;
    const bool bold = font->weight >= kBoldFrom;
    const FaceEntry &e = Face(bold, font->italic);
    font->face = e.face;
    const double cell_per_em = e.ascent + e.descent;
    int cell;
    if (font->height > 0) {
        cell = font->height;
        font->em_size = font->height / cell_per_em;
    } else if (font->height < 0) {
        font->em_size = -font->height;
        cell = static_cast<int>(std::lround(font->em_size * cell_per_em));
    } else {
        cell = kDefaultCellHeight;
        font->em_size = cell / cell_per_em;
    }
    cairo_matrix_t size, identity;
    cairo_matrix_init_identity(&identity);
    // Without memory for the scaled font it stays unmade (its text calls
    // fail) and is made again at the next call.
    auto make = [&]() {
        if (font->scaled) cairo_scaled_font_destroy(font->scaled);
        font->scaled = nullptr;
        if (font->face == nullptr) return;
        cairo_matrix_init_scale(&size, font->em_size * font->x_scale, font->em_size);
        font->scaled = cairo_scaled_font_create(font->face, &size, &identity, TextOptions());
        if (cairo_scaled_font_status(font->scaled) == CAIRO_STATUS_NO_MEMORY) {
            GdiNoteOutOfMemory();
            cairo_scaled_font_destroy(font->scaled);
            font->scaled = nullptr;
        }
    };
    auto advance = [&](const char *s) {
        if (font->scaled == nullptr) return 0.0;
        cairo_text_extents_t te;
        cairo_scaled_font_text_extents(font->scaled, s, &te);
        return te.x_advance;
    };
    make();
    if (font->width > 0) {
        const double natural = advance("x");
        if (natural > 0.0) {
            font->x_scale = font->width / natural;
            make();
        }
    }
    TEXTMETRIC &tm = font->metrics;
    tm.tmHeight = cell;
    tm.tmAscent = static_cast<int>(std::lround(font->em_size * e.ascent));
    if (tm.tmAscent > cell) tm.tmAscent = cell;
    tm.tmDescent = cell - tm.tmAscent;
    tm.tmInternalLeading = std::max(0, cell - static_cast<int>(std::lround(font->em_size)));
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = static_cast<int>(std::lround(advance("x")));
    tm.tmMaxCharWidth = 0;
    font->max_width_known = false;
    tm.tmWeight = font->weight;
    tm.tmCharSet = font->char_set;
}

const TEXTMETRIC &GdiFontMetrics(GdiFont *font) {
    GdiPrepareFont(font);
    if (!font->max_width_known && font->scaled != nullptr) {
        // The widest of the characters a byte of text can name (the face's
        // own maximum counts glyphs that no Windows-1252 text can reach).
        double widest = 0.0;
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
                continue;  // unassigned
            const char byte = static_cast<char>(b);
            std::string one = ToUtf8(&byte, 1, font);
            cairo_text_extents_t te;
            cairo_scaled_font_text_extents(font->scaled, one.c_str(), &te);
            widest = std::max(widest, te.x_advance);
        }
        font->metrics.tmMaxCharWidth = static_cast<int>(std::lround(widest));
        font->max_width_known = true;
    }
    return font->metrics;
}

void GdiReleaseFont(GdiFont *font) {
    if (font->scaled) cairo_scaled_font_destroy(font->scaled);
    font->scaled = nullptr;
}

GdiFont *GdiFontOf(HDC dc) {
    GdiFont *font = &dc->font->font;
    GdiPrepareFont(font);
    return font;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE char_set, BYTE, BYTE, BYTE,
                 BYTE pitch_and_family, const char *face_name) {
    return GdiWithoutThrow(static_cast<HFONT>(nullptr), [&]() -> HFONT {
        GdiFont f;
        // Sizes are 16-bit values on Windows.
        f.height = GdiClampCoord(height);
        f.width = std::abs(GdiClampCoord(width));
        f.escapement = escapement;
        f.orientation = orientation;
        f.weight = weight <= 0 ? FW_NORMAL : weight;
        f.italic = italic != 0;
        f.underline = underline != 0;
        f.strike_out = strike_out != 0;
        f.char_set = char_set;
        f.pitch_and_family = pitch_and_family;
        if (face_name) f.face_name = face_name;
        return GdiNewFontObject(f);
    });
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC *metrics) {
    if (!metrics) return FALSE;
    return TextCall(dc, FALSE, [&]() -> BOOL {
        *metrics = GdiFontMetrics(GdiFontOf(dc));
        return TRUE;
    });
}

BOOL GetTextExtentPoint(HDC dc, const char *text, int count, SIZE *size) {
    if (!text || !size) return FALSE;
    return TextCall(dc, FALSE, [&]() -> BOOL {
        GdiFont *font = GdiFontOf(dc);
        if (!Usable(font)) return FALSE;
        size->cx = TextWidth(font, ToUtf8(text, Length(text, count), font));
        size->cy = font->metrics.tmHeight;
        return TRUE;
    });
}

BOOL TextHasGlyphs(HDC dc, const char *text, int count) {
    return TextCall(dc, FALSE, [&]() -> BOOL {
        GdiFont *font = GdiFontOf(dc);
        if (!Usable(font)) return FALSE;
        const std::string utf8 = ToUtf8(text, Length(text, count), font);
        cairo_font_face_t *face = cairo_scaled_font_get_font_face(font->scaled);
        if (cairo_font_face_get_type(face) != CAIRO_FONT_TYPE_FT) return TRUE;
        FT_Face ft = cairo_ft_scaled_font_lock_face(font->scaled);
        if (ft == nullptr) return FALSE;
        BOOL all = TRUE;
        for (size_t at = 0; at < utf8.size() && all;) {
            uint32_t cp;
            all = NextUtf8(utf8, &at, &cp) && FT_Get_Char_Index(ft, cp) != 0;
        }
        cairo_ft_scaled_font_unlock_face(font->scaled);
        return all;
    });
}

DWORD GetTextExtent(HDC dc, const char *text, int count) {
    SIZE s{0, 0};
    if (!GetTextExtentPoint(dc, text, count, &s)) return 0;
    return (static_cast<DWORD>(s.cx) & 0xffff) | ((static_cast<DWORD>(s.cy) & 0xffff) << 16);
}

// ---- Text output ------------------------------------------------------------

namespace {

// TextOut of text already in UTF-8 (recorded as the bytes given).
BOOL TextOutOf(HDC dc, int x, int y, const char *text, int length, bool utf8_given) {
    return TextCall(dc, FALSE, [&]() -> BOOL {
        const UINT align = dc->text_align;
        if (align & TA_UPDATECP) {
            x = dc->position.x;
            y = dc->position.y;
        }
        RecordText(dc, GdiOp::TextOut, x, y, nullptr, text, length, align);
        GdiFont *font = GdiFontOf(dc);
        if (!Usable(font)) return FALSE;
        const std::string utf8 = utf8_given ? std::string(text, static_cast<size_t>(length))
                                            : ToUtf8(text, length, font);
        const int width = TextWidth(font, utf8);
        int dx = 0;
        switch (align & TA_CENTER) {
        case TA_RIGHT: dx = -width; break;
        case TA_CENTER: dx = -(width / 2); break;
        default: break;
        }
        int top = 0;
        switch (align & TA_BASELINE) {
        case TA_BOTTOM: top = -font->metrics.tmHeight; break;
        case TA_BASELINE: top = -font->metrics.tmAscent; break;
        default: break;
        }
        DrawCell(dc, font, utf8, x, y, dx, top, width, true, nullptr);
        if (align & TA_UPDATECP) {
            if ((align & TA_CENTER) == TA_LEFT) dc->position.x += width;
            if ((align & TA_CENTER) == TA_RIGHT) dc->position.x -= width;
        }
        return TRUE;
    });
}

int Utf8Length(const char *text, int bytes) {
    if (bytes < 0) return static_cast<int>(std::strlen(text));
    return static_cast<int>(strnlen(text, static_cast<size_t>(bytes)));
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, const char *text, int count) {
    if (!text) return FALSE;
    return TextOutOf(dc, x, y, text, Length(text, count), false);
}

BOOL TextOutUtf8(HDC dc, int x, int y, const char *utf8, int bytes) {
    if (!utf8) return FALSE;
    return TextOutOf(dc, x, y, utf8, Utf8Length(utf8, bytes), true);
}

BOOL GetTextExtentUtf8(HDC dc, const char *utf8, int bytes, SIZE *size) {
    if (!utf8 || !size) return FALSE;
    return TextCall(dc, FALSE, [&]() -> BOOL {
        GdiFont *font = GdiFontOf(dc);
        if (!Usable(font)) return FALSE;
        size->cx = TextWidth(font, std::string(utf8, static_cast<size_t>(Utf8Length(utf8, bytes))));
        size->cy = font->metrics.tmHeight;
        return TRUE;
    });
}

BOOL GetTextCell(HDC dc, int *ascent, int *descent) {
    if (!ascent || !descent) return FALSE;
    return TextCall(dc, FALSE, [&]() -> BOOL {
        const GdiFont *font = GdiFontOf(dc);
        *ascent = font->metrics.tmAscent;
        *descent = font->metrics.tmHeight - font->metrics.tmAscent;
        return TRUE;
    });
}

int TextToUtf8(BYTE char_set, const char *text, int count, char *out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!text) return 0;
    return GdiWithoutThrow(0, [&] {
        GdiFont font;
        font.char_set = char_set;
        const std::string utf8 = ToUtf8(text, Length(text, count), &font);
        // Cut at a whole character.
        size_t n = std::min(utf8.size(), static_cast<size_t>(size - 1));
        while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(out, utf8.data(), n);
        out[n] = '\0';
        return static_cast<int>(n);
    });
}

int DrawText(HDC dc, const char *text, int count, RECT *rect, UINT format) {
    if (!text || !rect) return 0;
    return TextCall(dc, 0, [&]() -> int {
        const int length = Length(text, count);
        RecordText(dc, GdiOp::DrawText, rect->left, rect->top, rect, text, length, format);
        const std::string shown = format & DT_NOPREFIX
                                      ? std::string(text, static_cast<size_t>(length))
                                      : StripPrefixes(text, length);
        GdiFont *font = GdiFontOf(dc);
        if (!Usable(font)) return 0;
        const std::string utf8 = ToUtf8(shown.c_str(), static_cast<int>(shown.size()), font);
        const int width = TextWidth(font, utf8);
        const int height = font->metrics.tmHeight;
        if (format & DT_CALCRECT) {
            rect->right = rect->left + width;
            rect->bottom = rect->top + height;
            return height;
        }
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        int y = rect->top;
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - height) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - height;
        // DrawText lays the text out straight whatever the font's escapement.
        DrawCell(dc, font, utf8, x, y, 0, 0, width, false, format & DT_NOCLIP ? nullptr : rect);
        return height;
    });
}
