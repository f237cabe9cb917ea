// Fonts and text (gdi_text.cpp): metrics, alignment, transparency,
// escapement, DrawText, the current position, prefixes, and the
// Windows-1252 and Symbol texts.
#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"
#include "gdi_internal.h"

namespace {

// Draws and measures text through the GDI calls and compares what they report with what the pixels
// show. Measuring uses a plain memory DC or DT_CALCRECT; drawing goes to a Canvas that is read
// back through At, Cells and Ink, the last giving the box around what was drawn. Expected places
// are worked out from the extents and metrics of the selected font, so these are read while that
// font is still selected. A font made here is selected out again before it is deleted.
TEST(GdiText, MetricsFollowTheAskedHeight) {
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));  // the system font
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // A positive height asks for the whole cell, ascent plus descent, so the metrics must give it
    // back unchanged.
    for (int h : {8, 12, 15, 18, 40}) {
        HFONT f = MakeFont(h);
        HGDIOBJ old = SelectObject(dc, f);
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, h);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        // The widest character: at least as wide as any, far less than the
        // face's widest glyph of all (which no Windows-1252 text can reach).
        for (const char *wide : {"W", "M", "%", "\x89"})
            EXPECT_GE(tm.tmMaxCharWidth, LOWORD(GetTextExtent(dc, wide, 1)));
        // Integer arithmetic: a 15-high font may have a widest character of 22, a 40-high one of
        // 60.
        EXPECT_LE(tm.tmMaxCharWidth, h * 3 / 2);
        const DWORD e1 = GetTextExtent(dc, "Sirius", 6);
        const DWORD e2 = GetTextExtent(dc, "Sirius Sirius", 13);
        EXPECT_EQ(HIWORD(e1), h);
        // The longer string holds the shorter one twice with a space between, so it must exceed
        // twice the width.
        EXPECT_GT(LOWORD(e2), 2 * LOWORD(e1));
        // A font must not be deleted while a DC still has it selected, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // A negative height is the character height: the cell is taller.
    HFONT f = MakeFont(-20);
    HGDIOBJ old = SelectObject(dc, f);
    GetTextMetrics(dc, &tm);
    EXPECT_GT(tm.tmHeight, 20);
    // The internal leading is the part of the cell beyond the character height; taking it off must
    // leave the 20 asked for.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
}

TEST(GdiText, TextOutAlignsTheTextCellOnTheReferencePoint) {
    HFONT f = MakeFont(18);
    // clang-format off
    struct Case {
        UINT align;
    } cases[] = {
        {TA_LEFT | TA_TOP},
        {TA_RIGHT | TA_TOP},
        {TA_CENTER | TA_TOP},
        {TA_LEFT | TA_BOTTOM},
        {TA_LEFT | TA_BASELINE},
        {TA_CENTER | TA_BASELINE},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.align);
        // A new canvas for each alignment, or Ink would also take in the cells drawn before.
        Canvas canvas(160, 80);
        HGDIOBJ old = SelectObject(canvas.dc, f);
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        SIZE size;
        GetTextExtentPoint(canvas.dc, "Mag", 3, &size);
        SetTextAlign(canvas.dc, c.align);
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, kRed);
        SetTextColor(canvas.dc, kWhite);
        TextOut(canvas.dc, 80, 40, "Mag", 3);
        SelectObject(canvas.dc, old);
        // The opaque background is exactly the text cell.
        int left = 80;
        // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the mask keeps both bits and the
        // result is compared; testing for TA_RIGHT alone would also accept centred text.
        if ((c.align & TA_CENTER) == TA_RIGHT) left = 80 - size.cx;
        // The half is rounded down: a width of 31 starts the cell at 80 - 15 = 65.
        if ((c.align & TA_CENTER) == TA_CENTER) left = 80 - size.cx / 2;
        int top = 40;
        // TA_BASELINE (24) contains TA_BOTTOM (8) in the same way, so it serves as the vertical
        // mask.
        if ((c.align & TA_BASELINE) == TA_BOTTOM) top = 40 - tm.tmHeight;
        if ((c.align & TA_BASELINE) == TA_BASELINE) top = 40 - tm.tmAscent;
        const RECT ink = canvas.Ink();
        EXPECT_EQ(ink.left, left);
        EXPECT_EQ(ink.top, top);
        EXPECT_EQ(ink.right, left + size.cx);
        EXPECT_EQ(ink.bottom, top + tm.tmHeight);
        EXPECT_EQ(canvas.At(left, top), kRed);
        // A plain red cell would pass the checks above; white pixels show that letters were drawn
        // on it.
        int white = 0;
        for (bool b : canvas.Cells(kWhite)) white += b;
        EXPECT_GT(white, 10);
    }
    DeleteObject(f);
}

TEST(GdiText, TransparentTextLeavesTheBackground) {
    Canvas canvas(100, 30);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kWhite);
    TextOut(canvas.dc, 2, 2, "North", 5);
    int red = 0, white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const COLORREF p = canvas.At(x, y);
            red += GetRValue(p) != GetGValue(p);  // text is grey levels only
            white += p == kWhite;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(white, 20);
    const RECT ink = canvas.Ink();
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    // The DC still has the system font, 16 high, so a cell starting at row 2 ends by row 18.
    EXPECT_LE(ink.bottom, 2 + 16);
}

TEST(GdiText, EscapementTurnsTheTextCounterClockwiseAboutTheReferencePoint) {
    Canvas canvas(120, 120);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kWhite);
    SetTextAlign(canvas.dc, TA_LEFT | TA_BASELINE);
    // Escapement counts in tenths of a degree, so 900 is a quarter turn.
    HFONT up = MakeFont(15, 900);
    HGDIOBJ old = SelectObject(canvas.dc, up);
    TextOut(canvas.dc, 60, 100, "Orion", 5);
    SelectObject(canvas.dc, old);
    DeleteObject(up);
    // Read upwards from (60, 100): tall, thin, above the point, its tops to the left.
    const RECT ink = canvas.Ink();
    canvas.WritePng("gdi_escapement.png");
    EXPECT_LE(ink.bottom, 101);
    EXPECT_LT(ink.top, 70);
    // No letter of "Orion" goes below the baseline, which now runs up along x = 60, so hardly any
    // ink may lie to the right of it.
    EXPECT_LE(ink.right, 62);
    EXPECT_GE(ink.left, 60 - 16);
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
}

TEST(GdiText, DrawTextPlacesASingleLineInTheRectangle) {
    Canvas canvas(200, 60);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    SetTextColor(canvas.dc, kWhite);
    SIZE size;
    GetTextExtentPoint(canvas.dc, "12:00", 5, &size);
    // DT_CALCRECT keeps the top left corner and moves the other two sides: this empty rectangle
    // grows to the text's width and down to 10 + 16 = 26.
    RECT calc{10, 10, 10, 10};
    EXPECT_EQ(DrawText(canvas.dc, "12:00", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 16);
    EXPECT_EQ(calc.right, 10 + size.cx);
    EXPECT_EQ(calc.bottom, 26);
    EXPECT_EQ(canvas.Ink().right, 0);  // measuring draws nothing
    // In the rectangle {10, 5, 190, 55}, 180 wide and 50 high, centred text starts at row 5 + 17 =
    // 22 and bottom text at 55 - 16 = 39.
    struct Case {
        UINT format;
        int left, top;
    } cases[] = {
        {DT_LEFT | DT_TOP, 10, 5},
        {DT_RIGHT | DT_TOP, 190 - size.cx, 5},
        {DT_CENTER | DT_VCENTER, 10 + (180 - size.cx) / 2, 5 + (50 - 16) / 2},
        {DT_LEFT | DT_BOTTOM, 10, 55 - 16},
    };
    for (const Case &c : cases) {
        Canvas one(200, 60);
        SetBkMode(one.dc, OPAQUE);
        SetBkColor(one.dc, kRed);
        RECT r{10, 5, 190, 55};
        // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so it is added to each
        // format.
        EXPECT_EQ(DrawText(one.dc, "12:00", 5, &r, c.format | DT_SINGLELINE | DT_NOCLIP), 16);
        const RECT ink = one.Ink();
        EXPECT_EQ(ink.left, c.left) << c.format;
        EXPECT_EQ(ink.top, c.top) << c.format;
        EXPECT_EQ(ink.right - ink.left, size.cx);
    }
    // Clipped to the rectangle unless DT_NOCLIP.
    RECT narrow{10, 5, 20, 55};
    DrawText(canvas.dc, "Wide text", -1, &narrow, DT_SINGLELINE);
    EXPECT_EQ(canvas.Ink().right, 20);
    // Drawn over the clipped text on the same canvas: only this call can take the ink past column
    // 20.
    DrawText(canvas.dc, "Wide text", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.Ink().right, 20);
}

TEST(GdiText, UpdateCurrentPositionAndPrefixes) {
    Canvas canvas(200, 40);
    SetTextColor(canvas.dc, kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveTo(canvas.dc, 5, 5);
    // With TA_UPDATECP the point (0, 0) is ignored: the text starts at the current position (5, 5)
    // and moves it on by its width.
    TextOut(canvas.dc, 0, 0, "ab", 2);
    // MoveTo returns the position it replaces, x in the low word, which is how the end of the text
    // is read.
    const DWORD after = MoveTo(canvas.dc, 0, 0);
    EXPECT_EQ(static_cast<int>(LOWORD(after)),
              5 + static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "ab", 2))));
    SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
    // DrawText shows "&&" as "&" and drops a lone "&" unless told not to.
    RECT r{0, 0, 0, 0};
    DrawText(canvas.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "A&B", 3))));
    DrawText(canvas.dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "File", 4))));
    DrawText(canvas.dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "&File", 5))));
}

TEST(GdiText, Windows1252AndSymbolTextBecomeUnicode) {
    // Windows-1252 parts from Latin-1 in bytes 0x80 to 0x9F, as in the second row; B0, E9 and FC
    // keep their value as code points. With symbol set, Latin letters stand for Greek ones, such
    // as q for theta and w for omega, while digits and spaces stay.
    struct Case {
        const char *bytes;
        bool symbol;
        const char *utf8;
    } cases[] = {
        {"15\xB0", false, "15\u00B0"},
        {"\x80\x85\x93\x94\x96", false, "\u20AC\u2026\u201C\u201D\u2013"},
        {"\xE9\xFC", false, "\u00E9\u00FC"},
        {"abgdezhqiklmnxoprstufcyw", true,
         "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC\u03BD\u03BE"
         "\u03BF\u03C0\u03C1\u03C3"
         "\u03C4\u03C5\u03C6\u03C7\u03C8\u03C9"},
        {"ABGDWSPF", true, "\u0391\u0392\u0393\u0394\u03A9\u03A3\u03A0\u03A6"},
        {"a1", false, "a1"},
        {"1 2", true, "1 2"},
    };
    for (const Case &c : cases) EXPECT_EQ(GdiTextToUtf8(c.bytes, -1, c.symbol), c.utf8) << c.bytes;
    // A Symbol font draws 'a' as alpha: a different picture from Latin 'a'.
    Canvas latin(40, 30), greek(40, 30);
    HFONT ansi = MakeFont(20), symbol = MakeFont(20, 0, SYMBOL_CHARSET, "Symbol");
    for (auto [canvas, font] : {std::pair{&latin, ansi}, std::pair{&greek, symbol}}) {
        HGDIOBJ old = SelectObject(canvas->dc, font);
        SetTextColor(canvas->dc, kWhite);
        SetBkMode(canvas->dc, TRANSPARENT);
        TextOut(canvas->dc, 5, 5, "a", 1);
        SelectObject(canvas->dc, old);
    }
    EXPECT_NE(latin.Cells(kWhite), greek.Cells(kWhite));
    // An empty Greek picture would also differ from the Latin one, so it must hold some ink.
    EXPECT_NE(greek.Ink().right, 0);
    DeleteObject(ansi);
    DeleteObject(symbol);
}

}  // namespace
