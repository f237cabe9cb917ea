// The sky map: one complete DrawChart into the map square, and one whole
// paint of the saver window (frame, map, captions, copy to the screen), on
// the headless presenter. The saver window is made once, as the program
// makes it, so the catalogue, icons and settings are those of a real run;
// each case then sets the drawing settings it names (with or without
// legible labels).
//
// Each case runs nine times and reports its median (and mean and spread);
// the figures are of one core (nothing here starts a thread).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "chart.h"
#include "full_load.h"
#include "platform_test_hooks.h"
#include "png_file.h"
#include "saver_window.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

namespace {

constexpr int64_t kMoment = 1797912000;  // 2026-12-22T04:00:00Z, a winter night
constexpr int kSquare = 1080;            // the map square of a 1920x1080 screen

SaverSettings g_defaults;
HWND g_window = nullptr;

// The saver window on a screen of the given size, its first map drawn; the
// settings are the defaults (no settings file).
void StartSaver(int width, int height) {
    static bool environment = false;
    if (!environment) {
        environment = true;
        setenv("TZ", "UTC", 1);
        setenv("XDG_CONFIG_HOME", "/nonexistent/zenara-bench", 1);
    }
    if (g_window != nullptr) DestroyWindow(g_window);
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(width, height);
    UseFakeClock(kMoment - 1);
    SetFakeClockAutoAdvance(true);
    SetScreenSaverHooks(&kZenaraHooks);
    g_window = CreateScreenSaverWindow();
    MSG msg;
    while (ScreenSaverFramesShown() == 0 && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    SetFakeClockAutoAdvance(false);
    g_defaults = g_settings;
}

// One drawing, apart so that a profiler can collect it alone
// (valgrind --tool=callgrind --toggle-collect='*OneDrawing*').
__attribute__((noinline)) void OneDrawing(HDC dc, const RECT *circle) {
    DrawChart(1, dc, circle, g_settings.StarLimitMag);
}

// DrawChart as the saver window calls it: a black square, clipped to the
// horizon disc, inset from the square's edges. Only DrawChart is timed.
void BM_DrawChart(benchmark::State &state, bool full, int square, bool legible = false) {
    StartSaver(square, square);
    g_settings = g_defaults;
    if (full) FullLoad();
    g_settings.LegibleLabels = legible ? 1 : 0;
    HDC screen = GetDC(g_window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, square, square);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    const RECT whole{0, 0, square, square};
    const int inset = square / 40;
    const RECT circle{inset, inset, square - inset, square - inset};
    g_saver.circle_rect = circle;
    g_saver.caption_dc = screen;
    for (auto _ : state) {
        state.PauseTiming();
        FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
        HRGN disc = CreateEllipticRgnIndirect(&circle);
        SelectClipRgn(dc, disc);
        DeleteObject(disc);
        state.ResumeTiming();
        OneDrawing(dc, &circle);
        state.PauseTiming();
        SelectClipRgn(dc, nullptr);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        benchmark::DoNotOptimize(GetPixel(dc, square / 2, square / 2));
        state.ResumeTiming();
    }
    if (g_saver.render_aborted) state.SkipWithError("the drawing was abandoned");
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(g_window, screen);
}

// One whole paint of the saver window: what --render draws once.
void BM_SaverPaint(benchmark::State &state, bool full, int width, int height,
                   bool legible = false) {
    StartSaver(width, height);
    g_settings = g_defaults;
    if (full) FullLoad();
    g_settings.LegibleLabels = legible ? 1 : 0;
    const int shown = ScreenSaverFramesShown();
    for (auto _ : state) {
        InvalidateRect(g_window, nullptr, FALSE);
        PumpMessages();
    }
    if (ScreenSaverFramesShown() - shown != static_cast<int>(state.iterations()))
        state.SkipWithError("not every paint showed a map");
}

// The PNG of the saver window after its first map, as --render writes it.
void BM_EncodePng(benchmark::State &state, int width, int height) {
    StartSaver(width, height);
    std::string png;
    for (auto _ : state) {
        EncodePng(g_window->surface, &png);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

// The same written to a file as --render writes it (the bytes under a
// temporary name, then renamed over the last one): with the start of the
// process and DrawChart, the least a render of that screen takes.
void BM_WritePngFile(benchmark::State &state, int width, int height) {
    StartSaver(width, height);
    char folder[] = "/tmp/zenara-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/sky.png";
    std::string why;
    for (auto _ : state)
        if (!WritePngFile(g_window->surface, path.c_str(), &why)) state.SkipWithError(why.c_str());
    std::remove(path.c_str());
    rmdir(folder);
}

void Medians(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_DrawChart, default_1080, false, kSquare)->Apply(Medians);
BENCHMARK_CAPTURE(BM_DrawChart, full_load_1080, true, kSquare)->Apply(Medians);
BENCHMARK_CAPTURE(BM_DrawChart, default_2160, false, 2160)->Apply(Medians);
BENCHMARK_CAPTURE(BM_DrawChart, full_load_2160, true, 2160)->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, default_1920x1080, false, 1920, 1080)->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, full_load_1920x1080, true, 1920, 1080)->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, default_3840x2160, false, 3840, 2160)->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, full_load_3840x2160, true, 3840, 2160)->Apply(Medians);
// The same with legible labels (the labels' own walk, the board, the text).
BENCHMARK_CAPTURE(BM_DrawChart, legible_1080, false, kSquare, true)->Apply(Medians);
BENCHMARK_CAPTURE(BM_DrawChart, legible_full_load_1080, true, kSquare, true)->Apply(Medians);
BENCHMARK_CAPTURE(BM_DrawChart, legible_2160, false, 2160, true)->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, legible_1920x1080, false, 1920, 1080, true)->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, legible_full_load_1920x1080, true, 1920, 1080, true)
    ->Apply(Medians);
BENCHMARK_CAPTURE(BM_SaverPaint, legible_3840x2160, false, 3840, 2160, true)->Apply(Medians);

BENCHMARK_CAPTURE(BM_EncodePng, screen_1920x1080, 1920, 1080)->Apply(Medians);
BENCHMARK_CAPTURE(BM_EncodePng, screen_3840x2160, 3840, 2160)->Apply(Medians);
BENCHMARK_CAPTURE(BM_WritePngFile, screen_1920x1080, 1920, 1080)->Apply(Medians);
BENCHMARK_CAPTURE(BM_WritePngFile, screen_3840x2160, 3840, 2160)->Apply(Medians);

}  // namespace
