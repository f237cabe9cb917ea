// One map drawing: DrawChart into the square of a screen, with the default
// settings and with every layer at its fullest, for a 1080 x 1080 screen
// and a 3840 x 2160 one (square 2160). Also the whole paint of the saver
// window (frame, clip disc, the sky, captions, the copy to the screen).
//
// The saver runs headless as at creation: a window on the headless
// presenter (its creation loads the settings, the star catalogue and the
// icons), settings from an empty configuration folder (the defaults), a
// fixed moment. Each drawing starts on a black square clipped to the disc,
// as the saver window draws it.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "bodies.h"
#include "chart.h"
#include "kernel.h"
#include "saver_window.h"
#include "scrnsave.h"
#include "user_internal.h"

namespace {

constexpr int64_t kMoment = 1797919200;  // 2026-12-22 06:00 UT, night over Seattle
constexpr int kDefaultScreen = 1080;

struct BenchSaver {
    HWND window = nullptr;
    SaverSettings defaults{};
};

// The saver window, made once for the whole program.
BenchSaver &Saver() {
    static BenchSaver saver = [] {
        BenchSaver s;
        std::random_device random;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("zenara-bench-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
        SetPresenter(HeadlessPresenter());
        SetHeadlessScreenSize(kDefaultScreen, kDefaultScreen);
        UseFakeClock(kMoment - 1);
        SetFakeClockAutoAdvance(true);
        SetScreenSaverHooks(&kZenaraHooks);
        s.window = CreateScreenSaverWindow();
        // The first map, as the saver shows it: loads everything the
        // drawing uses lazily.
        MSG msg;
        while (ScreenSaverFramesShown() == 0 && GetCalendarTime() - kMoment < 600 &&
               GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
        SetFakeClockAutoAdvance(false);
        s.defaults = g_settings;
        std::filesystem::remove_all(folder);
        return s;
    }();
    return saver;
}

void FullLoad() {
    g_settings.StarLimitMag = 6.5;
    g_settings.StarNames = 1;
    g_settings.StarNameMag = 6.5;
    g_settings.StarBflam = 1;
    g_settings.StarBflamMag = 6.5;
    g_settings.Deepsky = 1;
    g_settings.DeepskyMag = 10.0;
    g_settings.ConstNameAlign = 1;
}

// One drawing, apart so that a profiler can collect this function alone
// (valgrind --tool=callgrind --toggle-collect='*OneDrawing*').
__attribute__((noinline)) void OneDrawing(HDC dc, const RECT *circle) {
    DrawChart(1, dc, circle, g_settings.StarLimitMag);
}

// DrawChart alone into a square of the given side on a memory context of
// the window's, as the saver window's paint sets it up.
void DrawChartOnce(benchmark::State &state, int side, bool full) {
    BenchSaver &saver = Saver();
    g_settings = saver.defaults;
    if (full) FullLoad();
    HDC window_dc = GetDC(saver.window);
    struct tm local, ut;
    BreakDownTime(static_cast<int32_t>(kMoment), &local, &ut);
    g_saver.julian_date = JTIME(&ut);
    g_saver.hemisphere = g_saver.latitude < 0 ? -1 : 1;
    PlaceBodies(g_saver.julian_date);
    UpdateMoonIcon(window_dc, g_saver.julian_date);
    g_saver.caption_dc = window_dc;
    g_saver.caption_time = INT32_MAX;  // no live captions during the drawing

    TEXTMETRIC metrics;
    GetTextMetrics(window_dc, &metrics);
    const int a = metrics.tmMaxCharWidth + 1, b = metrics.tmHeight + 1;
    const int inset = 5 * (a > b ? a : b) / 4;
    const RECT square{0, 0, side, side};
    const RECT circle{inset, inset, side - inset, side - inset};

    HBITMAP bitmap = CreateCompatibleBitmap(window_dc, side, side);
    HDC dc = CreateCompatibleDC(window_dc);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    HRGN disc = CreateEllipticRgnIndirect(&circle);
    SelectClipRgn(dc, disc);
    DeleteObject(disc);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

    for (auto _ : state) {
        state.PauseTiming();
        FillRect(dc, &square, black);
        g_saver.render_aborted = false;
        state.ResumeTiming();
        OneDrawing(dc, &circle);
    }

    SelectClipRgn(dc, nullptr);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    ReleaseDC(saver.window, window_dc);
    g_settings = saver.defaults;
}

void BM_ChartDefault1080(benchmark::State &state) { DrawChartOnce(state, 1080, false); }
void BM_ChartFull1080(benchmark::State &state) { DrawChartOnce(state, 1080, true); }
void BM_ChartDefault2160(benchmark::State &state) { DrawChartOnce(state, 2160, false); }
void BM_ChartFull2160(benchmark::State &state) { DrawChartOnce(state, 2160, true); }

// The whole paint of the 1080 x 1080 saver window with the default settings.
void BM_SaverPaint1080(benchmark::State &state) {
    BenchSaver &saver = Saver();
    g_settings = saver.defaults;
    for (auto _ : state) SendMessage(saver.window, WM_PAINT, 0, 0);
}

}  // namespace

// Medians of five runs each: run with --benchmark_repetitions to change that.
BENCHMARK(BM_ChartDefault1080)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ChartFull1080)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ChartDefault2160)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ChartFull2160)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SaverPaint1080)->Unit(benchmark::kMillisecond)->Repetitions(5);
