// The accuracy that zenamath.h states for PLANETS, HIGHMOON and PHASE,
// checked against the places of a high-precision ephemeris at 111 dates
// from 1890 to 2110 (reference_positions.tsv, which says where it came
// from). Each check prints the worst and the typical (mean) error of each
// body in arcminutes, and fails when the worst passes the stated bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zenamath.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

struct Reference {
    double jd;
    std::string what;  // a body name, "moon_ecliptic" or "moon_phase"
    double a, b;       // ra and dec, longitude and latitude, or the elongation
};

std::vector<Reference> ReadReferences() {
    std::vector<Reference> rows;
    std::ifstream in(ZENARA_REFERENCE_POSITIONS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Reference r{0, "", 0, 0};
        fields >> r.jd >> r.what >> r.a;
        if (!(fields >> r.b)) r.b = 0;
        rows.push_back(r);
    }
    return rows;
}

// Angle between two places, arcminutes (longitude-like first, degrees).
double SeparationArcmin(double lon1, double lat1, double lon2, double lat2) {
    const double c = std::sin(lat1 * kDegToRad) * std::sin(lat2 * kDegToRad) +
                     std::cos(lat1 * kDegToRad) * std::cos(lat2 * kDegToRad) *
                         std::cos((lon1 - lon2) * kDegToRad);
    return std::acos(std::fmin(1.0, std::fmax(-1.0, c))) / kDegToRad * 60.0;
}

struct ErrorSummary {
    double worst = 0, sum = 0, worst_jd = 0;
    int count = 0;
    void Add(double error, double jd) {
        sum += error;
        ++count;
        if (error > worst) {
            worst = error;
            worst_jd = jd;
        }
    }
    double Mean() const { return count > 0 ? sum / count : 0; }
};

const char *const kBodies[BODY_COUNT] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                         "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};

// The worst errors zenamath.h states, arcminutes, per body of the table.
// Pluto's place is of the equinox J2000.0 and is checked against that.
const double kWorstArcmin[BODY_COUNT] = {1.0, 1.5, 1.5, 3.0, 1.0, 1.5, 2.5, 2.0, 1.0, 2.5};

TEST(Accuracy, PlanetTableAgainstTheEphemeris) {
    const std::vector<Reference> rows = ReadReferences();
    ASSERT_GT(rows.size(), 1000u) << "reference table missing: " << ZENARA_REFERENCE_POSITIONS;
    std::map<double, std::vector<PlanetRecord>> tables;
    ErrorSummary errors[BODY_COUNT];
    for (const Reference &r : rows) {
        int body = -1;
        for (int i = 0; i < BODY_COUNT; ++i)
            if (r.what == kBodies[i] && i != BODY_PLUTO) body = i;
        if (r.what == "Pluto_J2000") body = BODY_PLUTO;
        if (body < 0) continue;
        auto &table = tables[r.jd];
        if (table.empty()) {
            table.resize(BODY_COUNT);
            PLANETS(r.jd, -1, table.data());
        }
        const PlanetRecord &p = table[body];
        if (body == BODY_PLUTO && p.helio_distance == 0.0) continue;  // outside its window
        errors[body].Add(SeparationArcmin(p.right_ascension, p.declination, r.a, r.b), r.jd);
    }
    std::printf("body      mean'   worst'  at JD\n");
    for (int i = 0; i < BODY_COUNT; ++i) {
        const ErrorSummary &e = errors[i];
        std::printf("%-8s %6.2f  %7.2f  %.1f\n", kBodies[i], e.Mean(), e.worst, e.worst_jd);
        EXPECT_GT(e.count, 50) << kBodies[i];
        EXPECT_LE(e.worst, kWorstArcmin[i])
            << kBodies[i] << ": worst error " << e.worst << "' at JD " << e.worst_jd;
    }
}

TEST(Accuracy, HighMoonAgainstTheEphemeris) {
    ErrorSummary error;
    for (const Reference &r : ReadReferences()) {
        if (r.what != "moon_ecliptic") continue;
        double longitude, latitude;
        HIGHMOON(r.jd, &longitude, &latitude);
        error.Add(SeparationArcmin(longitude, latitude, r.a, r.b), r.jd);
    }
    std::printf("HIGHMOON mean %.2f' worst %.2f' at JD %.1f\n", error.Mean(), error.worst,
                error.worst_jd);
    EXPECT_GT(error.count, 100);
    EXPECT_LE(error.worst, 10.0) << "at JD " << error.worst_jd;
}

TEST(Accuracy, PhaseAgainstTheEphemeris) {
    ErrorSummary error;  // degrees of elongation
    for (const Reference &r : ReadReferences()) {
        if (r.what != "moon_phase") continue;
        double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
        const double phase = PHASE(r.jd, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg);
        double d = std::fabs(phase * 360.0 - r.a);
        if (d > 180.0) d = 360.0 - d;
        error.Add(d, r.jd);
    }
    std::printf("PHASE mean %.3f deg worst %.3f deg at JD %.1f\n", error.Mean(), error.worst,
                error.worst_jd);
    EXPECT_GT(error.count, 100);
    EXPECT_LE(error.worst, 1.0) << "degrees of elongation, at JD " << error.worst_jd;
}

}  // namespace
