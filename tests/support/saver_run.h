// Test support: the saver's first map on a headless screen, as --render
// draws it, every drawing call recorded: for a place and a UT moment, the
// map as designed or the fine map, on black or on paper. What came out:
// the records, the screen's pixels, the horizon circle, and what the
// label board did.
#ifndef ZENARA_TESTS_SAVER_RUN_H
#define ZENARA_TESTS_SAVER_RUN_H

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi_internal.h"
#include "gdi_record.h"
#include "labels.h"
#include "platform_test_hooks.h"
#include "saver_window.h"
#include "scrnsave.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

struct SaverSky {
    double latitude, longitude;  // degrees, north and west positive
    int64_t moment;              // calendar seconds, UT
};
// 3 January 2027, 06:00 UT, over 47.67 N, 122.12 W: Orion, Taurus and
// Gemini up in the east, Mars, Jupiter, Saturn, Uranus and Neptune above
// the horizon.
constexpr SaverSky kJanuarySky = {47.67, 122.12, 1798956000};
// 22 December 2026, 06:00 UT, the same place, the Moon up as well.
constexpr SaverSky kDecemberSky = {47.67, 122.12, 1797919200};

struct SaverRun {
    std::vector<GdiRecord> records;  // every call, on every context
    std::vector<GdiRecord> map;      // the map's own: within the clip to the disc
    std::vector<uint32_t> pixels;    // the screen, 0x00RRGGBB
    int width = 0, height = 0;
    POINT origin{0, 0};  // the map square on the screen
    RECT circle{0, 0, 0, 0};
    std::vector<LabelOutcome> outcomes;
    uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // A pixel of the map square.
    uint32_t MapPixel(int x, int y) const { return Pixel(origin.x + x, origin.y + y); }
};

inline SaverRun RunSaverMap(const SaverSky &sky, int width, int height, bool fine,
                            bool paper = false) {
    SaverRun run;
    setenv("TZ", "UTC", 1);
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(width, height);
    UseFakeClock(sky.moment - 1);
    SetFakeClockAutoAdvance(false);
    SetScreenSaverHooks(&kZenaraHooks);
    SetScreenSaverPlacement(PLACEMENT_CENTRED);
    SetScreenSaverPaper(paper);
    SetWindowPictures(false, paper);
    HWND window = CreateScreenSaverWindow();
    if (window != nullptr) {
        if (fine) g_settings.LegibleLabels = 1;  // (paper draws the fine map by itself)
        g_saver.latitude = sky.latitude;
        g_saver.longitude = sky.longitude;
        GdiRecordAllDCs(true);
        GdiClearRecords();
        PumpMessages();
        AdvanceFakeClock(1000);
        PumpMessages();
        GdiRecordAllDCs(false);
        run.records = GdiRecords();
        GdiClearRecords();
        HDC map = nullptr;
        for (const GdiRecord &r : run.records) {
            if (r.op == GdiOp::SelectClipRgn) {
                map = r.clip_removed ? nullptr : r.dc;
                continue;
            }
            if (map != nullptr && r.dc == map) run.map.push_back(r);
        }
        run.outcomes = LastLabelOutcomes();
        run.circle = g_saver.circle_rect;
        run.origin = SaverDiscOrigin();
        run.width = width;
        run.height = height;
        cairo_surface_t *s = window->surface;
        cairo_surface_flush(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        run.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                run.pixels[static_cast<size_t>(y) * width + x] =
                    reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFFFFFF;
        DestroyWindow(window);
    }
    SetWindowPictures(false, false);
    SetScreenSaverPaper(false);
    SetScreenSaverPlacement(PLACEMENT_RANDOM);
    g_settings.LegibleLabels = 0;
    ResetUser();
    return run;
}

#endif
