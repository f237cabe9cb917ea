// The accuracy that zenamath.h states for PLANETS, HIGHMOON and PHASE,
// checked against the places of a high-precision ephemeris at 111 dates
// from 1890 to 2110 (reference_positions.tsv, which says where it came
// from). The stated figures are one table, stated_errors.tsv: each check
// prints the typical (mean) and the worst error of each body, and fails
// when the worst passes the stated worst or lies a whole step below it,
// or the mean is not the stated typical error; a further check holds
// zenamath.h's comments to the same table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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

// The data lines of a table file (blank lines and '#' comments left out).
std::vector<std::string> DataLines(const char *path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

std::vector<Reference> ReadReferences() {
    std::vector<Reference> rows;
    for (const std::string &line : DataLines(ZENARA_REFERENCE_POSITIONS)) {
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

// One row of stated_errors.tsv: the figures as written, and the step of
// their last digit.
struct StatedError {
    std::string function, body, unit, typical_text, worst_text;
    double typical = 0, worst = 0, step = 0;
};

std::vector<StatedError> ReadStatedErrors() {
    std::vector<StatedError> rows;
    for (const std::string &line : DataLines(ZENARA_STATED_ERRORS)) {
        std::istringstream fields(line);
        StatedError e;
        if (!(fields >> e.function >> e.body >> e.unit >> e.typical_text >> e.worst_text)) continue;
        e.typical = std::stod(e.typical_text);
        e.worst = std::stod(e.worst_text);
        const size_t point = e.worst_text.find('.');
        const size_t decimals = point == std::string::npos ? 0 : e.worst_text.size() - point - 1;
        e.step = std::pow(10.0, -static_cast<double>(decimals));
        rows.push_back(e);
    }
    return rows;
}

// The stated figures of a function (and body: "-" for none).
StatedError Stated(const std::string &function, const std::string &body) {
    for (const StatedError &e : ReadStatedErrors())
        if (e.function == function && e.body == body) return e;
    ADD_FAILURE() << "no stated error for " << function << " " << body << " in "
                  << ZENARA_STATED_ERRORS;
    return StatedError{};
}

// What was measured against what is stated: the worst error at most the
// stated worst and more than a step below it (so the statement is just
// above the measure), the mean the typical error to its last digit.
void ExpectAsStated(const ErrorSummary &measured, const StatedError &stated) {
    const std::string what = stated.function + (stated.body == "-" ? "" : " " + stated.body);
    EXPECT_LE(measured.worst, stated.worst)
        << what << ": worst error " << measured.worst << " " << stated.unit << " at JD "
        << measured.worst_jd << ", stated " << stated.worst_text;
    EXPECT_GT(measured.worst, stated.worst - stated.step)
        << what << ": worst error " << measured.worst << " " << stated.unit
        << ", a step or more below the stated " << stated.worst_text << ": state less";
    EXPECT_LE(std::fabs(measured.Mean() - stated.typical), stated.step / 2 + 1e-9)
        << what << ": mean error " << measured.Mean() << " " << stated.unit << ", stated "
        << stated.typical_text;
}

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
        std::printf("%-8s %6.3f  %7.3f  %.1f\n", kBodies[i], e.Mean(), e.worst, e.worst_jd);
        EXPECT_GT(e.count, 50) << kBodies[i];
        ExpectAsStated(e, Stated("PLANETS", kBodies[i]));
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
    std::printf("HIGHMOON mean %.3f' worst %.3f' at JD %.1f\n", error.Mean(), error.worst,
                error.worst_jd);
    EXPECT_GT(error.count, 100);
    ExpectAsStated(error, Stated("HIGHMOON", "-"));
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
    std::printf("PHASE mean %.4f deg worst %.4f deg at JD %.1f\n", error.Mean(), error.worst,
                error.worst_jd);
    EXPECT_GT(error.count, 100);
    ExpectAsStated(error, Stated("PHASE", "-"));
}

// zenamath.h states the table's figures, in the comment above each
// function: "Sun 0.3 / 0.7" for a body of PLANETS, "0.7 / 2.6 arcminutes"
// for HIGHMOON (typical / worst).
TEST(Accuracy, TheHeaderStatesTheTable) {
    std::ifstream in(ZENARA_PUBLIC_HEADER);
    std::string header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(header.empty()) << ZENARA_PUBLIC_HEADER;
    const std::vector<StatedError> rows = ReadStatedErrors();
    ASSERT_EQ(rows.size(), BODY_COUNT + 2u);
    for (const StatedError &e : rows) {
        // The comment just above the function's declaration, its white space as one blank.
        const size_t declaration = header.find(" " + e.function + "(double jd");
        ASSERT_NE(declaration, std::string::npos) << e.function;
        const size_t open = header.rfind("/*", declaration);
        std::string comment;
        for (size_t i = open; i < declaration; ++i) {
            const char c = header[i] == '\n' ? ' ' : header[i];
            if (c != ' ' || comment.empty() || comment.back() != ' ') comment += c;
        }
        const std::string unit = e.unit == "arcmin" ? "arcminutes" : "degree";
        const std::string wanted = e.body == "-"
                                       ? e.typical_text + " / " + e.worst_text + " " + unit
                                       : e.body + " " + e.typical_text + " / " + e.worst_text;
        EXPECT_TRUE(comment.find(wanted) != std::string::npos)
            << "zenamath.h, above " << e.function << ", does not state \"" << wanted << "\"";
    }
}

}  // namespace
