// Test support for the layers of the map: a saver window on the headless
// presenter with the fake clock (so the settings, the star catalogue and
// the icons are loaded as at creation, and input can be queued for it), a
// canvas to draw on, a small catalogue of made-up stars, and DrawChart
// with the recording device context.
#ifndef ZENARA_TESTS_SKY_FIXTURE_H
#define ZENARA_TESTS_SKY_FIXTURE_H

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bodies.h"
#include "chart.h"
#include "gdi_internal.h"
#include "gdi_record.h"
#include "platform_test_hooks.h"
#include "render_test_hooks.h"
#include "saver_window.h"
#include "scrnsave.h"
#include "shell_test_hooks.h"
#include "star_catalogue.h"
#include "stars.h"
#include "user_internal.h"

// 2026-12-22 04:00 UT, the evening of the 21st in Seattle: the clock.
constexpr int64_t kWinterEvening = 1797912000;
// The map's moment: 2024-12-22 04:00 UT, a winter evening less than 25
// years from J2000.0, so that catalogue positions are drawn unprecessed.
constexpr double kWinterEveningJd = 2460666.6666666665;

// A memory context on a black 32-bit bitmap (which may be smaller than the
// map drawn on it: what falls outside is recorded but not drawn).
struct SkyCanvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    explicit SkyCanvas(int side = 400)
        : dc(CreateCompatibleDC(nullptr)),
          bitmap(CreateCompatibleBitmap(nullptr, side, side)),
          old(SelectObject(dc, bitmap)) {}
    ~SkyCanvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    SkyCanvas(const SkyCanvas &) = delete;
    SkyCanvas &operator=(const SkyCanvas &) = delete;
};

// One made-up star for a catalogue of bytes.
struct TestStar {
    double ra, dec;           // degrees, J2000.0
    int code;                 // magnitude code: V = code x 0.01 - 1.5
    std::string designation;  // up to 3 bytes, "" for none
    std::string name;         // "" for none
};

// The catalogue bytes of the stars, the last one flagged as the last.
inline std::vector<uint8_t> CatalogueBytes(const std::vector<TestStar> &stars) {
    std::vector<uint8_t> out;
    auto word = [&out](unsigned v) {
        out.push_back(static_cast<uint8_t>(v & 0xff));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
    };
    for (size_t i = 0; i < stars.size(); ++i) {
        const TestStar &s = stars[i];
        double ra = std::fmod(s.ra, 360.0);
        if (ra < 0) ra += 360.0;
        word(static_cast<unsigned>(std::lround(ra / kStarRaUnitDegrees)) & 0xffff);
        word(static_cast<unsigned>(static_cast<int16_t>(std::lround(s.dec / kStarDecUnitDegrees))) &
             0xffff);
        unsigned flags = 0;
        if (!s.designation.empty()) flags |= STAR_FLAG_DESIGNATION;
        if (!s.name.empty()) flags |= STAR_FLAG_NAME;
        if (i + 1 == stars.size()) flags |= STAR_FLAG_LAST;
        word(flags | (static_cast<unsigned>(s.code) & STAR_MAGNITUDE_CODE));
        out.push_back(0);  // spectral code
        if (!s.designation.empty()) {
            for (size_t k = 0; k < 3; ++k)
                out.push_back(k < s.designation.size() ? static_cast<uint8_t>(s.designation[k])
                                                       : 0);
        }
        if (!s.name.empty()) {
            out.insert(out.end(), s.name.begin(), s.name.end());
            out.push_back(0);
        }
    }
    return out;
}

// A catalogue position as the catalogue stores it (to its units).
inline void Stored(double ra, double dec, double *stored_ra, double *stored_dec) {
    double r = std::fmod(ra, 360.0);
    if (r < 0) r += 360.0;
    *stored_ra = std::lround(r / kStarRaUnitDegrees) % 65536 * kStarRaUnitDegrees;
    *stored_dec = std::lround(dec / kStarDecUnitDegrees) * kStarDecUnitDegrees;
}

// Where a sky position lands with the projection of the last drawing.
inline bool Project(double ra, double dec, int *x, int *y) {
    int16_t px = 0, py = 0, visible = 0;
    XFORM(dec, ra, &px, &py, &visible);
    *x = px;
    *y = py;
    return visible != 0;
}

// Where a catalogue position (without proper motion) lands, unprecessed.
inline bool ProjectStored(double ra, double dec, int *x, int *y) {
    double sra, sdec;
    Stored(ra, dec, &sra, &sdec);
    return Project(sra, sdec, x, y);
}

inline std::vector<GdiRecord> Only(const std::vector<GdiRecord> &records, GdiOp op) {
    std::vector<GdiRecord> out;
    for (const GdiRecord &r : records)
        if (r.op == op) out.push_back(r);
    return out;
}

// DrawIcon records with one of the star dots.
inline std::vector<GdiRecord> Dots(const std::vector<GdiRecord> &records) {
    std::vector<GdiRecord> out;
    for (const GdiRecord &r : Only(records, GdiOp::DrawIcon))
        for (HICON dot : g_saver.star_icons)
            if (dot != nullptr && r.icon == dot) out.push_back(r);
    return out;
}

// The presenter of these tests: the headless one, whose pump (run at every
// PeekMessage) can queue a key for the saver window once a given number
// of star dots has been drawn, as if the user pressed it just then.
struct KeyAfterDots {
    int dots = -1;  // -1: never
    bool queued = false;
};
inline KeyAfterDots g_key_after_dots;
inline void PumpWithKey(bool wait, int timeout_ms) {
    HeadlessPresenter()->pump(wait, timeout_ms);
    KeyAfterDots &k = g_key_after_dots;
    if (k.dots < 0 || k.queued) return;
    if (static_cast<int>(Dots(GdiRecords()).size()) < k.dots) return;
    QueueInputMessage(ScreenSaverWindow(), WM_KEYDOWN, 'A', 0);
    k.queued = true;
}
inline const PresenterOps *KeyPresenter() {
    static PresenterOps ops = [] {
        PresenterOps o = *HeadlessPresenter();
        o.pump = PumpWithKey;
        return o;
    }();
    return &ops;
}

// Local sidereal time in degrees for a Julian date and a longitude (west
// positive), as the map is centred on it.
inline double SiderealDegrees(double jd, double longitude) {
    const double l = 15.0 * GMST(jd) - longitude;
    return l - std::floor(l / 360.0) * 360.0;
}

class SkyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        ResetUser();
        ResetSaverWindowState();
        g_key_after_dots = KeyAfterDots{};
        SetPresenter(KeyPresenter());
        SetHeadlessScreenSize(400, 400);
        UseFakeClock(kWinterEvening - 30);
        SetFakeClockAutoAdvance(false);
        objects_before_ = GdiLiveObjectCount();
        SetScreenSaverHooks(&kZenaraHooks);
        window_ = CreateScreenSaverWindow();
        ASSERT_NE(window_, nullptr);
        PumpMessages();
        // Only the layer under test, unless a test turns others on.
        g_settings.Coordinates = 0;
        g_settings.ConstNames = 0;
        g_settings.ConstOutlines = 0;
        g_settings.ConstBounds = 0;
        g_settings.Deepsky = 0;
        g_settings.SolarSystemObj = 0;
        g_settings.StarNames = 1;
        g_settings.StarNameMag = 2.0;
        g_settings.StarBflam = 1;
        g_settings.StarBflamMag = 2.5;
        Place(kWinterEveningJd, 47.6667, 122.1167);
    }
    void TearDown() override {
        UseStarCatalogueBytes(nullptr, 0);
        KernelFailResourceLocks(false);
        g_key_after_dots = KeyAfterDots{};
        GdiRecordAllDCs(false);
        if (IsWindow(window_)) DestroyWindow(window_);
        EXPECT_EQ(GdiLiveObjectCount(), objects_before_) << GdiDescribeLiveObjects();
        ResetUser();
    }
    void Place(double jd, double latitude, double longitude) {
        g_saver.julian_date = jd;
        g_saver.latitude = latitude;
        g_saver.longitude = longitude;
        g_saver.hemisphere = latitude < 0 ? -1 : 1;
        g_saver.caption_time = INT32_MAX;  // no live captions in the records
        g_saver.render_aborted = false;
    }
    // A catalogue of made-up stars for the next drawings.
    void UseStars(const std::vector<TestStar> &stars) {
        bytes_ = CatalogueBytes(stars);
        UseStarCatalogueBytes(bytes_.data(), bytes_.size());
    }
    // The zenith of the place at its moment, (ra, dec) degrees.
    double ZenithRa() const { return SiderealDegrees(g_saver.julian_date, g_saver.longitude); }
    double ZenithDec() const { return g_saver.latitude; }
    // DrawChart on dc into circle, recorded.
    std::vector<GdiRecord> Draw(HDC dc, RECT circle, double limit, int16_t mode = 1) {
        GdiRecordDC(dc, true);
        GdiClearRecords();
        DrawChart(mode, dc, &circle, limit);
        std::vector<GdiRecord> drawn = GdiRecords();
        GdiRecordDC(dc, false);
        return drawn;
    }
    HWND window_ = nullptr;
    int objects_before_ = 0;
    std::vector<uint8_t> bytes_;
};

#endif
