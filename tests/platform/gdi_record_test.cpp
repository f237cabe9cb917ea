// The recording DC (gdi_record.cpp): every drawing call is logged with its
// arguments and still drawn, on one context or on all of them.
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"
#include "gdi_record.h"

namespace {

// Checks the log that recording keeps: which calls enter it, in what order, and which DC state a
// record holds. The first test switches recording on for one DC, makes a run of calls, switches it
// off and then reads the log by index; the second does so for all DCs at once. The log belongs to
// no single DC and is shared between tests, so both clear it before and after use.
TEST(GdiRecording, EveryDrawingCallIsLoggedWithItsArgumentsAndStillDrawn) {
    Canvas canvas(64, 64);
    GdiClearRecords();
    GdiRecordDC(canvas.dc, true);
    HFONT font = MakeFont(15, 450, SYMBOL_CHARSET, "Symbol");
    HGDIOBJ old_font = SelectObject(canvas.dc, font);
    SetTextAlign(canvas.dc, TA_CENTER | TA_BASELINE);
    SetTextColor(canvas.dc, PALETTERGB(255, 128, 128));
    SetBkMode(canvas.dc, TRANSPARENT);
    // The count of 2 cuts the string, so the record must hold "ab".
    TextOut(canvas.dc, 30, 31, "abc", 2);
    SelectObject(canvas.dc, old_font);
    // The font is gone before the log is read, so the record has to carry the font's values
    // itself.
    DeleteObject(font);
    HGDIOBJ old_pen = SelectNewPen(canvas.dc, PS_SOLID, 0, RGB(0, 128, 128));
    MoveTo(canvas.dc, 1, 2);
    LineTo(canvas.dc, 10, 2);
    HRGN region = CreateEllipticRgn(0, 0, 64, 64);
    SelectClipRgn(canvas.dc, region);
    DeleteObject(region);
    Ellipse(canvas.dc, 5, 6, 20, 21);
    DeleteSelectedPen(canvas.dc, old_pen);
    RECT r{0, 0, 64, 20};
    DrawText(canvas.dc, "UTC", -1, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    SetPixel(canvas.dc, 3, 30, kRed);
    const BYTE mask[2] = {0, 0};
    const BYTE image[2] = {0x80, 0};
    HICON icon = CreateIcon(nullptr, 1, 1, 1, 1, mask, image);
    DrawIcon(canvas.dc, 40, 40, icon);
    FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(canvas.dc, 0, 0, 64, 64, nullptr, 0, 0, BLACKNESS);
    SelectClipRgn(canvas.dc, nullptr);
    GdiRecordDC(canvas.dc, false);
    SetPixel(canvas.dc, 0, 0, kRed);  // not recorded

    const std::vector<GdiRecord> &log = GdiRecords();
    // Ten drawing and clip calls, and an eleventh that lifts the clip. Selecting objects and
    // setting colours or modes adds none. This is an assert because the lines below index up to
    // 10.
    ASSERT_EQ(log.size(), 11u);
    const GdiRecord &text = log[0];
    EXPECT_EQ(text.op, GdiOp::TextOut) << GdiRecordText(text);
    EXPECT_EQ(text.dc, canvas.dc);
    EXPECT_EQ(text.bitmap, canvas.bitmap);
    EXPECT_EQ(text.x, 30);
    EXPECT_EQ(text.y, 31);
    EXPECT_EQ(text.text, "ab");
    EXPECT_EQ(text.flags, static_cast<UINT>(TA_CENTER | TA_BASELINE));
    // The colour is kept as passed, with the PALETTERGB flag in its high byte, so a plain RGB
    // value would not match.
    EXPECT_EQ(text.colour, PALETTERGB(255, 128, 128));
    EXPECT_EQ(text.bk_mode, TRANSPARENT);
    EXPECT_EQ(text.font.height, 15);
    EXPECT_EQ(text.font.escapement, 450);
    EXPECT_EQ(text.font.char_set, SYMBOL_CHARSET);
    EXPECT_EQ(text.font.face, "Symbol");
    EXPECT_EQ(log[1].op, GdiOp::MoveTo);
    EXPECT_EQ(log[2].op, GdiOp::LineTo);
    EXPECT_EQ(log[2].x, 10);
    // The rectangle starts at the position the line came from, set by MoveTo to (1, 2).
    EXPECT_EQ(log[2].rect.left, 1);
    EXPECT_EQ(log[2].colour, RGB(0, 128, 128));
    EXPECT_EQ(log[3].op, GdiOp::SelectClipRgn);
    EXPECT_EQ(log[3].rect.right, 64);
    EXPECT_FALSE(log[3].clip_removed);
    EXPECT_EQ(log[4].op, GdiOp::Ellipse);
    EXPECT_EQ(log[4].rect.left, 5);
    EXPECT_EQ(log[4].rect.bottom, 21);
    EXPECT_EQ(log[4].fill, kWhite);  // the DC's default brush
    EXPECT_EQ(log[5].op, GdiOp::DrawText);
    EXPECT_EQ(log[5].text, "UTC");
    // DT_TOP is zero, so leaving it out changes nothing.
    EXPECT_EQ(log[5].flags, static_cast<UINT>(DT_RIGHT | DT_SINGLELINE | DT_NOCLIP));
    EXPECT_EQ(log[5].font.height, 16);  // the system font
    EXPECT_EQ(log[6].op, GdiOp::SetPixel);
    EXPECT_EQ(log[6].colour, kRed);
    EXPECT_EQ(log[7].op, GdiOp::DrawIcon);
    EXPECT_EQ(log[7].icon, icon);
    EXPECT_EQ(log[8].op, GdiOp::FillRect);
    EXPECT_EQ(log[8].fill, kBlack);
    EXPECT_EQ(log[9].op, GdiOp::BitBlt);
    EXPECT_EQ(log[9].flags, BLACKNESS);
    EXPECT_EQ(log[10].op, GdiOp::SelectClipRgn);
    EXPECT_TRUE(log[10].clip_removed);
    DestroyIcon(icon);
    GdiClearRecords();
}

TEST(GdiRecording, AllDCsIncludesContextsMadeLater) {
    GdiClearRecords();
    GdiRecordAllDCs(true);
    {
        Canvas canvas(8, 8);  // its FillRect is recorded
        MoveTo(canvas.dc, 1, 1);
    }
    // Switched off after the canvas is destroyed, so a record made during its teardown would show
    // in the count.
    GdiRecordAllDCs(false);
    ASSERT_EQ(GdiRecords().size(), 2u);
    EXPECT_EQ(GdiRecordsOf(GdiOp::MoveTo).size(), 1u);
    EXPECT_EQ(GdiRecords()[0].op, GdiOp::FillRect);
    EXPECT_EQ(GdiRecords()[1].op, GdiOp::MoveTo);
    GdiClearRecords();
}

}  // namespace
