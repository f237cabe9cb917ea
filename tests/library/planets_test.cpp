// PLANETS: the whole table at J2000.0, which fields each body writes and
// which it leaves alone, the selection argument, Pluto outside its window,
// and independence from earlier calls.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "planet_theory.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

// Runs PLANETS as a whole and checks values, field ownership and repeatability. Tables are first
// filled with a known byte, so a field that PLANETS leaves alone can be told from one it wrote,
// and two tables can be compared bit for bit. Expected Sun and Moon places come from sun_position,
// HIGHMOON and ECLIPTOEQ, called directly for the same date. The later tests sweep wide ranges of
// dates, including infinite and NaN ones, and gather the outputs of PLANETS, PHASE and HIGHMOON
// into one list.
constexpr unsigned char kFill = 0xA5;  // bytes of a table no call has written

// The table must hold BODY_COUNT records. Its size is spelled out because sizeof on the pointer
// parameter would give the size of a pointer.
void fill(PlanetRecord *table) { std::memset(table, kFill, sizeof(PlanetRecord) * BODY_COUNT); }

// A filled table after one PLANETS call, and the Sun values of that date.
void table_and_sun(double jd, PlanetRecord *table, SunPosition *sun) {
    fill(table);
    PLANETS(jd, -1, table);
    // sun_position counts time in centuries from 1900, not in Julian days, so the date is
    // converted first.
    sun_position(centuries_since_1900(jd), sun);
}

// True when the eight bytes of the field still hold the fill pattern. Comparing bytes avoids any
// question of how the pattern reads as a double.
bool untouched(const double *field) {
    unsigned char bytes[sizeof(double)];
    std::memcpy(bytes, field, sizeof bytes);
    for (unsigned char b : bytes)
        if (b != kFill) return false;
    return true;
}

TEST(Planets, TableAtJ2000) {
    const struct {
        int index;
        double fields[6];  // helio l, b, r, right ascension, declination, earth distance
        double magnitude;
    } expected[] = {
        {BODY_SUN, {280.381472, 0.0, 0.0, 281.281603, -23.032560, 0.983307}, 0.0},
        {BODY_MERCURY, {253.781388, -3.022539, 0.466476, 272.093652, -24.419620, 1.415496}, 1.5},
        {BODY_VENUS, {182.602623, 3.264601, 0.720209, 239.905930, -18.451856, 1.137629}, 0.0},
        {BODY_MARS, {359.450727, -1.419397, 1.391179, 330.531314, -13.177117, 1.849568}, 1.0},
        {BODY_JUPITER, {36.299661, -1.172744, 4.965382, 23.876801, 8.599992, 4.621110}, 0.0},
        {BODY_SATURN, {45.726783, -2.303045, 9.183730, 38.772607, 12.617531, 8.652628}, 1.0},
        {BODY_URANUS, {316.426829, -0.684792, 19.926899, 317.492957, -17.015037, 20.729975}, 5.9},
        {BODY_NEPTUNE, {303.935141, 0.241814, 30.120410, 305.449850, -19.209778, 31.024275}, 8.0},
        {BODY_PLUTO, {250.545460, 11.161389, 30.223583, 251.428608, -11.395403, 31.064713}, 14.0},
    };
    static const char *const kFieldNames[] = {"helio_longitude", "helio_latitude",
                                              "helio_distance",  "right_ascension",
                                              "declination",     "earth_distance"};
    PlanetRecord table[BODY_COUNT];
    fill(table);
    PLANETS(2451545.0, 1, table);
    for (const auto &e : expected) {
        const PlanetRecord &r = table[e.index];
        const double got[6] = {r.helio_longitude, r.helio_latitude, r.helio_distance,
                               r.right_ascension, r.declination,    r.earth_distance};
        for (int f = 0; f < 6; ++f) {
            // The table is rounded to six decimals, so a correct value may differ by half a unit
            // of the last place; 1e-9 is added for values close to that limit.
            EXPECT_NEAR(got[f], e.fields[f], 0.5e-6 + 1e-9)
                << "body " << e.index << " " << kFieldNames[f];
        }
        EXPECT_EQ(r.magnitude, e.magnitude) << "body " << e.index;
    }
    // The Moon: its place from HIGHMOON and ECLIPTOEQ, nothing else written.
    double longitude, latitude, ra, dec;
    HIGHMOON(2451545.0, &longitude, &latitude);
    ECLIPTOEQ(2451545.0, longitude, latitude, &ra, &dec);
    const PlanetRecord &moon = table[BODY_MOON];
    // Exact equality holds because the expected place is computed through the same two functions
    // for the same date.
    EXPECT_EQ(moon.right_ascension, ra);
    EXPECT_EQ(moon.declination, dec);
    for (const double *f : {&moon.helio_longitude, &moon.helio_latitude, &moon.helio_distance,
                            &moon.earth_distance, &moon.magnitude}) {
        // The pointer difference counts doubles from the first field, so the message numbers the
        // fields from 1; helio_latitude is 2.
        EXPECT_TRUE(untouched(f)) << "Moon field " << (f - &moon.helio_longitude) + 1;
    }
    // Fields 8 to 10 belong to the caller for every body.
    for (int i = 0; i < BODY_COUNT; ++i) {
        EXPECT_TRUE(untouched(&table[i].hour_angle)) << i;
        EXPECT_TRUE(untouched(&table[i].altitude)) << i;
        EXPECT_TRUE(untouched(&table[i].azimuth)) << i;
    }
}

// The selection is an on/off switch, not a body index. Zero leaves the table as it was, while 5 or
// 9 computes the same full table as -1.
TEST(Planets, SelectionZeroWritesNothingAndEveryOtherValueEverything) {
    PlanetRecord table[BODY_COUNT], before[BODY_COUNT];
    fill(table);
    std::memcpy(before, table, sizeof table);
    PLANETS(2451545.0, 0, table);
    EXPECT_EQ(std::memcmp(table, before, sizeof table), 0);

    PlanetRecord reference[BODY_COUNT];
    fill(reference);
    PLANETS(2460000.25, -1, reference);
    const int16_t selections[] = {1, 2, 5, 9, 32767, -32768};
    for (int16_t selection : selections) {
        // Filled again before each call, so fields that PLANETS skips hold the same bytes as in
        // the reference and memcmp can cover the whole table.
        fill(table);
        PLANETS(2460000.25, selection, table);
        EXPECT_EQ(std::memcmp(table, reference, sizeof table), 0) << "selection " << selection;
    }
}

TEST(Planets, SunRecord) {
    const double dates[] = {2415020.0, 2440000.5, 2451545.0, 2460676.5, 2488069.0};
    for (double jd : dates) {
        PlanetRecord table[BODY_COUNT];
        SunPosition sun;
        table_and_sun(jd, table, &sun);
        const PlanetRecord &s = table[BODY_SUN];
        // The comparison is exact: the record must carry the value of sun_position unchanged.
        EXPECT_EQ(s.helio_longitude, sun.true_longitude)
            << jd << ": the true, not apparent, longitude";
        EXPECT_EQ(s.helio_latitude, 0.0) << jd;
        EXPECT_EQ(s.helio_distance, 0.0) << jd;
        EXPECT_EQ(s.magnitude, 0.0) << jd;
        EXPECT_EQ(s.earth_distance, sun.distance) << jd;
    }
}

TEST(Planets, PlutoOutsideItsWindow) {
    // Two dates lie on each side of the window; 2488070.0 is the excluded end itself.
    const double outside[] = {2409542.5, 2400000.5, 2488070.0, 2500000.5};
    for (double jd : outside) {
        PlanetRecord table[BODY_COUNT];
        SunPosition sun;
        table_and_sun(jd, table, &sun);
        // The place is built from the true longitude but the apparent obliquity; swapping either
        // would shift the result by more than the tolerance.
        const double lam = sun.true_longitude * kDegToRad;
        const double eps = sun.apparent_obliquity * kDegToRad;
        double ra = std::atan2(std::sin(lam) * std::cos(eps), std::cos(lam)) / kDegToRad;
        // atan2 returns -180 to 180, while the table keeps right ascension from 0 up to 360.
        if (ra < 0.0) ra += 360.0;
        const PlanetRecord &p = table[BODY_PLUTO];
        SCOPED_TRACE(jd);
        EXPECT_EQ(p.helio_longitude, 0.0);
        EXPECT_EQ(p.helio_latitude, 0.0);
        // The radius of zero puts Pluto at the Sun, which is why the distance and place below are
        // the Sun's.
        EXPECT_EQ(p.helio_distance, 0.0);
        EXPECT_NEAR(p.earth_distance, sun.distance, 1e-15);
        EXPECT_NEAR(p.right_ascension, ra, 1e-9) << "the Sun's geometric place";
        EXPECT_NEAR(p.declination, std::asin(std::sin(lam) * std::sin(eps)) / kDegToRad, 1e-9);
        EXPECT_EQ(p.magnitude, 14.0);
    }
    const double inside[] = {2409543.0, 2451545.0, 2488069.999};
    for (double jd : inside) {
        PlanetRecord table[BODY_COUNT] = {};
        PLANETS(jd, -1, table);
        // The table starts at zero, so a positive distance shows that the series was used up to
        // both edges of the window.
        EXPECT_GT(table[BODY_PLUTO].helio_distance, 0.0) << jd;
    }
}

TEST(Planets, SameDateSameTableWhateverCameBefore) {
    PlanetRecord first[BODY_COUNT], again[BODY_COUNT], other[BODY_COUNT];
    fill(first);
    PLANETS(2455000.75, -1, first);
    // The first two dates lie outside Pluto's window and the others inside, so a value carried
    // over from either path would show in the comparison.
    const double between[] = {2400000.5, 2488070.0, 2415020.0, 2470000.5};
    for (double jd : between) {
        fill(other);
        PLANETS(jd, -1, other);
        fill(again);
        PLANETS(2455000.75, -1, again);
        EXPECT_EQ(std::memcmp(first, again, sizeof first), 0) << "after " << jd;
    }
}

TEST(Planets, PlacesStayInRange) {
    // The range runs past 2488070.0, so the sweep also covers Pluto's place outside its window.
    for (double jd = 2411368.5; jd < 2491723.5; jd += 61.3) {
        PlanetRecord table[BODY_COUNT] = {};
        PLANETS(jd, -1, table);
        for (int i = 0; i < BODY_COUNT; ++i) {
            const PlanetRecord &r = table[i];
            ASSERT_GE(r.right_ascension, 0.0) << "body " << i << " at " << jd;
            ASSERT_LT(r.right_ascension, 360.0) << "body " << i << " at " << jd;
            ASSERT_LE(std::fabs(r.declination), 90.0) << "body " << i << " at " << jd;
            // PLANETS does not write these fields for the Moon; they keep their initial zero, and
            // the distance check would fail.
            if (i != BODY_MOON) {
                ASSERT_GE(r.helio_longitude, 0.0) << "body " << i << " at " << jd;
                // The upper end is included because reduce_angle keeps an exact 360, unlike right
                // ascension, which must stay below it.
                ASSERT_LE(r.helio_longitude, 360.0) << "body " << i << " at " << jd;
                ASSERT_GT(r.earth_distance, 0.0) << "body " << i << " at " << jd;
            }
        }
    }
}

// Every output of PLANETS, PHASE and HIGHMOON for one date, in turn.
std::vector<double> Outputs(double jd) {
    // Zeroed so that the Moon's unwritten fields are finite and do not upset the check on finite
    // values.
    PlanetRecord table[BODY_COUNT] = {};
    PLANETS(jd, -1, table);
    std::vector<double> out;
    for (const PlanetRecord &r : table)
        for (double v : {r.helio_longitude, r.helio_latitude, r.helio_distance, r.right_ascension,
                         r.declination, r.earth_distance, r.magnitude})
            out.push_back(v);
    double fraction, age, moon_km, moon_deg, sun_km, sun_deg, longitude, latitude;
    // The PHASE result comes directly after the seven values per body, at index BODY_COUNT * 7.
    // Six more from PHASE and two from HIGHMOON follow, nine in total. Both calls must come before
    // the loop that reads their outputs.
    out.push_back(PHASE(jd, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg));
    HIGHMOON(jd, &longitude, &latitude);
    for (double v : {fraction, age, moon_km, moon_deg, sun_km, sun_deg, longitude, latitude})
        out.push_back(v);
    return out;
}

TEST(Planets, DatesFarOutsideTheTheoryStillGiveNumbers) {
    // Within 10 000 Julian years of J2000.0, every output is a finite number.
    for (double years = -10000.0; years <= 10000.0; years += 7.3) {
        // At -10000 years the date is exactly on the bound where OBLIQEQ changes to its constant,
        // so both of its branches are run.
        const double jd = 2451545.0 + years * 365.25;
        const std::vector<double> out = Outputs(jd);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE(std::isfinite(out[i])) << "output " << i << " at JD " << jd;
    }
    // Not a number in, not a number out: every place, and all of PHASE and
    // HIGHMOON.
    for (double jd : {NAN, INFINITY, -INFINITY}) {
        PlanetRecord table[BODY_COUNT] = {};
        PLANETS(jd, -1, table);
        for (int i = 0; i < BODY_COUNT; ++i) {
            // Just the place is checked here, since some fields are plain constants whatever the
            // date, such as the Sun's heliocentric latitude of 0.
            EXPECT_TRUE(std::isnan(table[i].right_ascension)) << "body " << i << " at " << jd;
            EXPECT_TRUE(std::isnan(table[i].declination)) << "body " << i << " at " << jd;
        }
        const std::vector<double> out = Outputs(jd);
        // Starts at the PHASE result and skips the planet fields, which may be finite even for a
        // NaN date.
        for (size_t i = BODY_COUNT * 7; i < out.size(); ++i)
            EXPECT_TRUE(std::isnan(out[i])) << "PHASE or HIGHMOON output " << i << " at " << jd;
    }
    // Farther out still every call returns (and, in the sanitizer build,
    // without undefined behaviour); nothing is promised of the values.
    for (double jd : {1e300, -1e300, 1e12, -1e12, 1e9})
        EXPECT_EQ(Outputs(jd).size(), BODY_COUNT * 7 + 9u);
}

}  // namespace
