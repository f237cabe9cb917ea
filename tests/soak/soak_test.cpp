// A long run of the saver window on the headless presenter and the fake
// clock, every layer on at full load: a map at every minute turn, a new
// place every ten minutes, the Moon icon rebuilt as the phase moves,
// WM_COMPACTING now and then, input arriving in the middle of drawings
// (some of it ending the saver, after which a new saver starts), and at the
// end a bitmap that cannot be made. Live GDI objects, open file descriptors
// and resident memory must stay flat, and every drawing that no input
// interrupts must be shown.
//
//     saver_soak [--hours=H] [--no-resident-check] [gtest options]
//
// The test command runs a few simulated hours; scripts/soak runs 48.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "gdi_internal.h"
#include "platform_test_hooks.h"
#include "saver_window.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

namespace {

struct SoakOptions {
    double hours;         // simulated hours of the long run
    bool check_resident;  // resident memory is checked (not under the sanitizers)
};
SoakOptions g_options = {3.0, true};

// 2026-03-28 23:00:00 UT: the run crosses the change to summer time in
// Berlin (2026-03-29 01:00 UT) within its first hours.
constexpr int64_t kStartTime = 1774738800;
constexpr const char *kTimeZone = "Europe/Berlin";
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr unsigned kSeed = 20261222;  // the run's schedule of events

// Every layer on, every magnitude limit as faint as the settings go.
constexpr const char *kFullLoad =
    "[Screen Saver.Zenara]\n"
    "StarLimitMag=65\n"
    "StarNames=1\n"
    "StarNameMag=65\n"
    "StarBflam=1\n"
    "StarBflamMag=65\n"
    "Deepsky=1\n"
    "DeepskyMag=150\n"
    "SolarSystemObj=1\n"
    "ConstOutlines=1\n"
    "ConstBounds=1\n"
    "ConstNames=1\n"
    "Coordinates=1\n"
    "Timing=1\n";

// Where the pointer is first seen over each new saver window.
constexpr int kPointerX = 500;
constexpr int kPointerY = 400;

// Input that arrives while a map is being drawn: it is delivered by the
// toolkit at the given pump of the drawing (each input check of the
// drawing pumps the toolkit once for the keyboard and once for the mouse;
// the drawing checks six times, the last before the solar-system layer).
struct MidDrawingInput {
    const char *what;
    UINT message;
    int dx, dy;       // pointer position, from where it was first seen
    int latest_pump;  // the last pump at which it still stops the drawing
    bool ends_saver;
};
const MidDrawingInput kMidDrawingInputs[] = {
    {"a key", WM_KEYDOWN, 0, 0, 11, true},
    {"a button", WM_LBUTTONDOWN, 0, 0, 12, true},
    {"a move of 2 pixels", WM_MOUSEMOVE, 1, 1, 12, false},
    {"a move of 20 pixels", WM_MOUSEMOVE, 20, 0, 12, true},
};

// What the toolkit delivers during the drawing in progress.
struct DeliveryPlan {
    const MidDrawingInput *input;  // nullptr: no input this drawing
    int at_pump;                   // 1-based pump of the drawing
    bool compacting;               // also post WM_COMPACTING at that pump
    int pumps_seen;
    bool delivered;
};
DeliveryPlan g_plan;
bool g_painting = false;     // the saver window is handling WM_PAINT
int g_pumps_in_drawing = 0;  // pumps of the last drawing

void SoakPump(bool wait, int timeout_ms) {
    if (g_painting) {
        ++g_pumps_in_drawing;
        ++g_plan.pumps_seen;
        if (!g_plan.delivered && g_plan.pumps_seen == g_plan.at_pump) {
            g_plan.delivered = true;
            HWND window = ScreenSaverWindow();
            if (g_plan.input != nullptr)
                QueueInputMessage(
                    window, g_plan.input->message, 0,
                    MAKELPARAM(kPointerX + g_plan.input->dx, kPointerY + g_plan.input->dy));
            if (g_plan.compacting) PostMessage(window, WM_COMPACTING, 0, 0);
        }
    }
    HeadlessPresenter()->pump(wait, timeout_ms);
}

PresenterOps g_soak_presenter;

// The saver's own procedure, with a note of when it paints.
LRESULT SoakProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT) return kZenaraHooks.saver_procedure(window, message, wparam, lparam);
    g_painting = true;
    g_pumps_in_drawing = 0;
    const LRESULT result = kZenaraHooks.saver_procedure(window, message, wparam, lparam);
    g_painting = false;
    return result;
}
ScreenSaverHooks g_soak_hooks;

int OpenFileDescriptors() {
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Sample {
    double hour;
    int gdi_objects;
    std::string gdi_kinds;
    int descriptors;
    long resident_kb;
};

Sample Measure(double hour) {
    return Sample{hour, GdiLiveObjectCount(), GdiDescribeLiveObjects(), OpenFileDescriptors(),
                  ResidentKilobytes()};
}

void Print(const char *what, const Sample &s) {
    std::printf("soak: %-14s hour %6.2f  GDI objects %3d (%s)  descriptors %3d  resident %ld kB\n",
                what, s.hour, s.gdi_objects, s.gdi_kinds.c_str(), s.descriptors, s.resident_kb);
}

class SaverSoak : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", kTimeZone, 1);
        config_.Put("control.ini", kFullLoad);
        g_soak_presenter = *HeadlessPresenter();
        g_soak_presenter.pump = SoakPump;
        g_soak_hooks = kZenaraHooks;
        g_soak_hooks.saver_procedure = SoakProcedure;
        ResetUser();
        ResetSaverWindowState();
        SetPresenter(&g_soak_presenter);
        SetHeadlessScreenSize(kScreenWidth, kScreenHeight);
        UseFakeClock(kStartTime - 30);
        SetFakeClockAutoAdvance(false);
        SetScreenSaverHooks(&g_soak_hooks);
        g_plan = DeliveryPlan{};
        no_saver_ = Measure(0);
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        ResetUser();
    }

    // A new saver, as a new program would start it: the window's state at
    // program start, a fresh queue, the pointer seen in the middle.
    void StartSaver() {
        ResetUser();
        ResetSaverWindowState();
        window_ = CreateScreenSaverWindow();
        ASSERT_NE(window_, nullptr);
        QueueInputMessage(window_, WM_MOUSEMOVE, 0, MAKELPARAM(kPointerX, kPointerY));
        PumpMessages();
        ASSERT_TRUE(IsWindow(window_));
        ++savers_started_;
    }

    // One second of the fake clock and whatever it brings.
    void Tick() {
        AdvanceFakeClock(1000);
        PumpMessages();
    }

    double Hour() const {
        return static_cast<double>(GetCalendarTime() - (kStartTime - 30)) / 3600.0;
    }

    ScopedConfigFolder config_;
    HWND window_ = nullptr;
    Sample no_saver_{};
    int savers_started_ = 0;
};

TEST_F(SaverSoak, EverythingStaysFlatAndEveryDrawingCompletes) {
    std::mt19937 rng(kSeed);
    auto chance = [&rng](int one_in) {
        return std::uniform_int_distribution<int>(1, one_in)(rng) == 1;
    };
    const int64_t seconds = static_cast<int64_t>(g_options.hours * 3600.0);
    int completed = 0, interrupted = 0, compactings = 0, endings = 0;
    int worst_pumps = 0, fewest_pumps = 1 << 30;

    StartSaver();
    Tick();  // the first drawing
    ASSERT_EQ(ScreenSaverFramesShown(), 1) << "the first tick draws the first map";
    ++completed;

    // The first hour warms every cache; the measure at its end is the reference.
    Sample reference{};
    bool have_reference = false;
    // Calendar second of the next WM_COMPACTING sent between drawings.
    int32_t compact_at = -1;
    int descriptors_without_saver = -1;
    size_t planned_inputs = 0;

    for (int64_t second = 1; second < seconds; ++second) {
        const int32_t next = GetCalendarTime() + 1;
        const bool turn = next % 60 == 0;
        if (turn) {
            g_plan = DeliveryPlan{};
            if (chance(25)) {
                // Each kind in turn, at a pump of the schedule's choosing.
                g_plan.input = &kMidDrawingInputs[planned_inputs++ % std::size(kMidDrawingInputs)];
                g_plan.at_pump =
                    std::uniform_int_distribution<int>(1, g_plan.input->latest_pump)(rng);
            }
            // Not at the hour's drawing, which is measured with its bitmap.
            g_plan.compacting = next % 3600 != 0 && chance(40);
            if (g_plan.compacting && g_plan.at_pump == 0)
                g_plan.at_pump = std::uniform_int_distribution<int>(1, 12)(rng);
            if (chance(30)) compact_at = next + std::uniform_int_distribution<int>(10, 50)(rng);
        }
        const int before = ScreenSaverFramesShown();
        if (next == compact_at) {
            SendMessage(window_, WM_COMPACTING, 0, 0);
            ++compactings;
        }
        Tick();
        if (!turn) {
            ASSERT_EQ(ScreenSaverFramesShown(), before) << "no map between minute turns";
            continue;
        }
        if (g_plan.compacting) ++compactings;
        const MidDrawingInput *input = g_plan.input;
        if (input != nullptr) {
            ASSERT_TRUE(g_plan.delivered) << input->what << " was never delivered";
            ASSERT_EQ(ScreenSaverFramesShown(), before)
                << input->what << " at pump " << g_plan.at_pump << " hour " << Hour()
                << ": the interrupted map was shown";
            ++interrupted;
            if (input->ends_saver) {
                ASSERT_FALSE(IsWindow(window_)) << input->what << " did not end the saver";
                ASSERT_TRUE(QuitPosted(nullptr));
                ++endings;
                const Sample ended = Measure(Hour());
                ASSERT_EQ(ended.gdi_objects, no_saver_.gdi_objects)
                    << "left behind by a saver ended mid-drawing: " << ended.gdi_kinds;
                // The first saver may leave the toolkit's caches open for
                // good; every later one leaves what the first left.
                if (descriptors_without_saver < 0) descriptors_without_saver = ended.descriptors;
                ASSERT_EQ(ended.descriptors, descriptors_without_saver)
                    << "descriptors left open by a saver ended mid-drawing";
                StartSaver();
                const int restarted = ScreenSaverFramesShown();
                Tick();
                ASSERT_EQ(ScreenSaverFramesShown(), restarted + 1) << "the new saver draws";
                ++completed;
                ++second;
            } else {
                ASSERT_TRUE(IsWindow(window_)) << input->what << " ended the saver";
            }
        } else {
            ASSERT_EQ(ScreenSaverFramesShown(), before + 1)
                << "hour " << Hour() << ": a drawing that nothing interrupted was not shown";
            ++completed;
            worst_pumps = std::max(worst_pumps, g_pumps_in_drawing);
            fewest_pumps = std::min(fewest_pumps, g_pumps_in_drawing);
        }
        // Measured on the hour, just after its drawing.
        if (GetCalendarTime() % 3600 == 0) {
            const Sample s = Measure(Hour());
            if (s.hour < 1.0) continue;
            Print(have_reference ? "sample" : "reference", s);
            if (!have_reference) {
                reference = s;
                have_reference = true;
            }
            ASSERT_EQ(s.gdi_objects, reference.gdi_objects)
                << "hour " << s.hour << ": " << s.gdi_kinds << " (at the first hour "
                << reference.gdi_kinds << ")";
            ASSERT_EQ(s.descriptors, reference.descriptors) << "hour " << s.hour;
        }
    }
    ASSERT_GE(fewest_pumps, 12) << "a drawing checks for input at least six times";

    // The last of the long run, then a bitmap that cannot be made: the
    // memory message for good, nothing drawn, nothing leaked.
    ASSERT_TRUE(have_reference) << "no measure at the end of the first hour";
    const Sample last = Measure(Hour());
    Print("last", last);
    EXPECT_EQ(last.gdi_objects, reference.gdi_objects) << last.gdi_kinds;
    EXPECT_EQ(last.descriptors, reference.descriptors);
    const int shown = ScreenSaverFramesShown();
    GdiFailNextBitmaps(1);
    SendMessage(window_, WM_COMPACTING, 0, 0);
    for (int i = 0; i < 150; ++i) Tick();
    EXPECT_EQ(ScreenSaverFramesShown(), shown) << "out of memory: no map any more";
    EXPECT_EQ(g_saver.outline_colour, RGB(255, 255, 255)) << "the memory message is shown";
    DestroyWindow(window_);
    const Sample after_failure = Measure(Hour());
    EXPECT_EQ(after_failure.gdi_objects, no_saver_.gdi_objects)
        << "left behind by the saver out of memory: " << after_failure.gdi_kinds;
    if (descriptors_without_saver >= 0) {
        EXPECT_EQ(after_failure.descriptors, descriptors_without_saver);
    }

    // A new saver after that one draws again, at its first tick and the
    // next minute turn.
    StartSaver();
    Tick();
    EXPECT_EQ(ScreenSaverFramesShown(), 1) << "a new saver after the failure draws";
    while (GetCalendarTime() % 60 != 59) Tick();
    Tick();
    EXPECT_EQ(ScreenSaverFramesShown(), 2);
    completed += 2;
    const Sample end = Measure(Hour());
    Print("end", end);
    EXPECT_EQ(end.gdi_objects, reference.gdi_objects) << end.gdi_kinds;
    EXPECT_EQ(end.descriptors, reference.descriptors);
    DestroyWindow(window_);
    EXPECT_EQ(GdiLiveObjectCount(), no_saver_.gdi_objects) << GdiDescribeLiveObjects();

    std::printf(
        "soak: %.1f simulated hours: %d drawings completed, %d interrupted, %d savers "
        "started (%d ended by input), %d WM_COMPACTING, %d to %d input checks a drawing\n",
        g_options.hours, completed, interrupted, savers_started_, endings, compactings,
        fewest_pumps / 2, worst_pumps / 2);
    EXPECT_GT(interrupted, 0) << "the run interrupted no drawing: make it longer";

    // Resident memory: after the first hour it may move with the heap's
    // whims, but a leak of a few hundred bytes a drawing would show.
    if (g_options.check_resident && have_reference) {
        constexpr long kSlackKb = 4096;
        EXPECT_LE(end.resident_kb, reference.resident_kb + kSlackKb)
            << "resident memory grew from " << reference.resident_kb << " kB at hour "
            << reference.hour << " to " << end.resident_kb << " kB";
    }
}

}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--hours=", 8) == 0) {
            char *end = nullptr;
            const double hours = std::strtod(argv[i] + 8, &end);
            if (end == argv[i] + 8 || *end != '\0' || !(hours >= 2.0 && hours <= 24.0 * 365)) {
                // The first hour warms up; the second is the first compared.
                std::fprintf(stderr, "saver_soak: bad --hours '%s': 2 or more hours\n",
                             argv[i] + 8);
                return 2;
            }
            g_options.hours = hours;
        } else if (std::strcmp(argv[i], "--no-resident-check") == 0) {
            g_options.check_resident = false;
        } else {
            std::fprintf(stderr,
                         "usage: saver_soak [--hours=H] [--no-resident-check] [gtest options]\n");
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
