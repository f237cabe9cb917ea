// Test support: a map to draw single layers on. A recorded 400 x 400
// memory context, the saver's state and settings for a place and moment,
// the projection and the rest of the drawing set up by DrawChart itself
// (stopped at its first checkpoint), stand-in databases, waiting input,
// a fake clock, and everything else put back afterwards.
#ifndef ZENARA_TESTS_MAP_FIXTURE_H
#define ZENARA_TESTS_MAP_FIXTURE_H

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart.h"
#include "gdi_record.h"
#include "kernel.h"
#include "layers.h"
#include "platform_test_hooks.h"
#include "resource.h"
#include "scrnsave.h"
#include "user.h"
#include "user_internal.h"

// Where and when: the default place of the saver (47.6 N, 122.3 W) on the
// evening of 21 December 2026 (04:00 UT): Orion rising in the east,
// Andromeda high in the south.
constexpr double kSeattleLatitude = 47.6;
constexpr double kSeattleLongitude = 122.3;  // west positive
constexpr int kMapSize = 400;
constexpr int64_t kFixtureClock = 1800000000;  // seconds since 1970, a fake clock's start

struct MapFixture : ::testing::Test {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old_bitmap = nullptr;
    HDC caption_dc = nullptr;
    HBITMAP caption_bitmap = nullptr;
    HGDIOBJ old_caption_bitmap = nullptr;
    SaverState saved_state{};
    SaverSettings saved_settings{};

    void SetUp() override {
        saved_state = g_saver;
        saved_settings = g_settings;
        ResetUser();
        UseFakeClock(kFixtureClock);  // calendar time stands still unless a test moves it
        SetFakeClockAutoAdvance(false);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(nullptr, kMapSize, kMapSize);
        old_bitmap = SelectObject(dc, bitmap);
        caption_dc = CreateCompatibleDC(nullptr);
        caption_bitmap = CreateCompatibleBitmap(nullptr, kMapSize, kMapSize);
        old_caption_bitmap = SelectObject(caption_dc, caption_bitmap);
        g_settings = SaverSettings{};
        g_settings.DeepskyMag = 5.0;
        g_saver.caption_dc = caption_dc;
        g_saver.caption_time = INT32_MAX;  // no caption refresh unless a test asks
        g_saver.render_aborted = false;
        for (int i = 0; i < static_cast<int>(std::size(g_saver.object_icons)); ++i)
            g_saver.object_icons[i] =
                LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(IDI_ELLIPTICAL + i));
        SetUpMap(kSeattleLatitude, kSeattleLongitude, UCTTOJ(2026, 11, 22, 4, 0, 0));
    }

    void TearDown() override {
        GdiRecordAllDCs(false);
        GdiRecordDC(dc, false);
        GdiClearRecords();
        for (const char *name : {"CNAMES", "CONLINES", "CBOUNDS", "DEEPOBJ"})
            KernelReplaceResource("DATABASE", name, nullptr, 0);
        KernelFailResourceAccess(nullptr);
        for (HICON icon : g_saver.object_icons) DestroyIcon(icon);
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        SelectObject(caption_dc, old_caption_bitmap);
        DeleteObject(caption_bitmap);
        DeleteDC(caption_dc);
        ResetUser();
        g_saver = saved_state;
        g_settings = saved_settings;
    }

    // The map of that place and moment in a square of 10 to 390 pixels:
    // DrawChart's own set-up, ended by its first checkpoint (the grid is
    // off and the drawing is marked abandoned meanwhile). Recording is on
    // and the log empty afterwards.
    void SetUpMap(double latitude, double longitude, double julian_date) {
        g_saver.julian_date = julian_date;
        g_saver.latitude = latitude;
        g_saver.longitude = longitude;
        g_saver.hemisphere = latitude < 0 ? -1 : 1;
        const int16_t coordinates = g_settings.Coordinates;
        g_settings.Coordinates = 0;
        g_saver.render_aborted = true;
        const RECT square{10, 10, kMapSize - 10, kMapSize - 10};
        DrawChart(1, dc, &square, 6.0);
        g_saver.render_aborted = false;
        g_settings.Coordinates = coordinates;
        GdiRecordDC(dc, true);
        GdiClearRecords();
    }

    // A stand-in for a database resource.
    static void Database(const char *name, const std::string &text) {
        KernelReplaceResource("DATABASE", name, text.data(), text.size());
    }

    // A key waiting for the program, as the saver window would see it.
    static void KeyWaiting() { PostMessage(ScreenSaverWindow(), WM_KEYDOWN, 'A', 0); }

    // The records of one kind drawn on the map.
    std::vector<GdiRecord> Drawn(GdiOp op) const {
        std::vector<GdiRecord> out;
        for (const GdiRecord &r : GdiRecords())
            if (r.op == op && r.dc == dc) out.push_back(r);
        return out;
    }

    // Where a sky position (degrees) lands, or false when it is off the map.
    static bool Project(double dec, double ra, int *x, int *y) {
        int16_t px = 0, py = 0, visible = 0;
        XFORM(dec, ra, &px, &py, &visible);
        *x = px;
        *y = py;
        return visible == 1;
    }

    // Open file descriptors of the process (database streams among them).
    static int OpenFiles() {
        int n = 0;
        for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            (void)entry;
            ++n;
        }
        return n;
    }
};

// One projected line as MoveTo/LineTo pairs: (x1, y1, x2, y2) per LineTo.
struct Piece {
    int x1, y1, x2, y2;
    COLORREF pen;
    bool operator==(const Piece &o) const {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && pen == o.pen;
    }
};
inline std::ostream &operator<<(std::ostream &out, const Piece &p) {
    return out << "(" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2 << ") pen " << std::hex
               << p.pen << std::dec;
}

// The pieces of the lines drawn on dc, in order, from record `first` of
// the log on.
inline std::vector<Piece> PiecesOn(HDC dc, size_t first = 0) {
    std::vector<Piece> out;
    const std::vector<GdiRecord> &log = GdiRecords();
    for (size_t i = first; i < log.size(); ++i) {
        const GdiRecord &r = log[i];
        if (r.op == GdiOp::LineTo && r.dc == dc)
            out.push_back({r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.colour});
    }
    return out;
}

// A line between two sky positions, degrees: (dec1, ra1) to (dec2, ra2).
struct SkySegment {
    double dec1, ra1, dec2, ra2;
};

// The pieces DrawChartSegment draws for the segments in order with a pen
// of that colour, on a context of its own under the map's projection.
inline std::vector<Piece> ReferencePieces(const std::vector<SkySegment> &segments,
                                          COLORREF colour) {
    HDC map_dc = g_chart.dc;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, kMapSize, kMapSize);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 0, colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const size_t first = GdiRecords().size();
    GdiRecordDC(dc, true);
    g_chart.dc = dc;
    for (const SkySegment &s : segments) DrawChartSegment(s.dec1, s.ra1, s.dec2, s.ra2);
    g_chart.dc = map_dc;
    GdiRecordDC(dc, false);
    std::vector<Piece> out = PiecesOn(dc, first);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

#endif
