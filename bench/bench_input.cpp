// Input while the saver draws a map, on the headless presenter: a key
// press or a mouse move arrives part-way through one whole map of a
// 3840x2160 screen with every layer at full load, and the time from that
// moment until the saver has closed its window and posted its quit (what
// the program does before it leaves its message loop). The X server and
// the end of the process are not part of it; bench/saver_live.py times
// those from outside under Xvfb.
//
// The event comes once the chosen share of a whole map's drawing time has
// passed, and is timed from that moment; the presenter's own pump, which
// the drawing calls whenever it looks for input, queues it at the first
// look after it came, as the toolkit would. So the time holds the wait for
// the drawing's next look as well as the closing. Each iteration starts a
// new saver (not timed) and sends its event after 20 %, 50 % or 80 % of
// the drawing in turn.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "chart.h"
#include "full_load.h"
#include "platform_test_hooks.h"
#include "saver_window.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

namespace {

constexpr int64_t kMoment = 1797912000;  // 2026-12-22T04:00:00Z, a winter night
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kMoveBy = 40;  // pixels of a mouse move (the saver ends past 3)
constexpr double kShares[] = {0.2, 0.5, 0.8};

using Clock = std::chrono::steady_clock;

struct Probe {
    bool armed;
    Clock::time_point due;  // when the event comes
    UINT message;
    LPARAM lparam;
};

Probe g_probe{};
HWND g_window = nullptr;
PresenterOps g_presenter;

// The headless presenter, with the pointer known to be in the middle of
// the screen and the probe's event queued once it is due.
void ProbeCreate(HWND window) {
    HeadlessPresenter()->create(window);
    window->pointer_known = true;
    window->pointer_x = kWidth / 2;
    window->pointer_y = kHeight / 2;
}

void ProbePump(bool wait, int timeout_ms) {
    HeadlessPresenter()->pump(wait, timeout_ms);
    if (g_probe.armed && Clock::now() >= g_probe.due) {
        g_probe.armed = false;
        QueueInputMessage(g_window, g_probe.message, 0, g_probe.lparam);
    }
}

// A new saver window, its first map drawn, then set to full load.
void StartSaver() {
    static bool environment = false;
    if (!environment) {
        environment = true;
        setenv("TZ", "UTC", 1);
        setenv("XDG_CONFIG_HOME", "/nonexistent/zenara-bench", 1);
        g_presenter = *HeadlessPresenter();
        g_presenter.create = ProbeCreate;
        g_presenter.pump = ProbePump;
    }
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(&g_presenter);
    SetHeadlessScreenSize(kWidth, kHeight);
    UseFakeClock(kMoment - 1);
    SetFakeClockAutoAdvance(true);
    SetScreenSaverHooks(&kZenaraHooks);
    g_window = CreateScreenSaverWindow();
    MSG msg;
    while (ScreenSaverFramesShown() == 0 && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    SetFakeClockAutoAdvance(false);
    FullLoad();
}

// Time of one whole map at full load, to place the events.
Clock::duration WholeMap() {
    StartSaver();
    InvalidateRect(g_window, nullptr, FALSE);
    const Clock::time_point start = Clock::now();
    PumpMessages();
    return Clock::now() - start;
}

void BM_InputWhileDrawing(benchmark::State &state, UINT message) {
    const Clock::duration whole = WholeMap();
    int turn = 0;
    for (auto _ : state) {
        StartSaver();
        const int shown = ScreenSaverFramesShown();
        const double share = kShares[turn++ % 3];
        g_probe = Probe{
            true, Clock::now() + std::chrono::duration_cast<Clock::duration>(whole * share),
            message,
            message == WM_MOUSEMOVE ? MAKELPARAM(kWidth / 2 + kMoveBy, kHeight / 2 + kMoveBy) : 0};
        InvalidateRect(g_window, nullptr, FALSE);
        while (!QuitPosted(nullptr) && g_probe.armed) PumpMessages();
        PumpMessages();  // the event, the close, the quit
        const Clock::time_point done = Clock::now();
        if (!QuitPosted(nullptr)) {
            state.SkipWithError("the event did not end the saver");
            break;
        }
        if (ScreenSaverFramesShown() != shown) {
            state.SkipWithError("the map was finished before the event came");
            break;
        }
        g_window = nullptr;  // gone with the quit
        state.SetIterationTime(std::chrono::duration<double>(done - g_probe.due).count());
    }
    state.counters["whole_map_ms"] = std::chrono::duration<double, std::milli>(whole).count();
}

// Each run is one event; the median and the worst of 27 are reported.
void Runs(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(27);
    b->ComputeStatistics(
        "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
    b->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_InputWhileDrawing, key_3840x2160, static_cast<UINT>(WM_KEYDOWN))->Apply(Runs);
BENCHMARK_CAPTURE(BM_InputWhileDrawing, mouse_move_3840x2160, static_cast<UINT>(WM_MOUSEMOVE))
    ->Apply(Runs);

}  // namespace
