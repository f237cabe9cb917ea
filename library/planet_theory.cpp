// Planetary theory: the low-precision theory of Meeus (Astronomical
// Formulae for Calculators). Mean elements of date as polynomials in
// centuries from 1900, elliptic orbits from Kepler's equation, the Sun
// with its approximate aberration and nutation, and the principal
// perturbations of Mercury, Venus and Mars. All angles are degrees.

#include <cmath>

#include "constants.h"
#include "planet_theory.h"

namespace zenamath {

namespace {

constexpr double kKeplerToleranceDegrees = 0.000001;  // degrees, last Newton step
constexpr double kInt16Turns = 32768.0;               // turns the 16-bit quotient holds
// Newton's method needs a handful of steps for the planets' eccentricities;
// the bound only ends the loop for dates far outside the theory (where an
// eccentricity has run past 1 or an angle has lost its fraction).
constexpr int kKeplerMaxSteps = 100;

// Mean elements: a0 + a1 T + a2 T^2 + a3 T^3, T in centuries from 1900.
struct ElementPolynomials {
    double mean_longitude[4];  // L, degrees
    double eccentricity[4];    // e
    double inclination[4];     // i, degrees
    double node[4];            // Omega, degrees
    double semi_major_axis;    // AU; 0 for the outer planets, which have their own
};

// Indexed by body number; the Sun (0) and the Moon (3) have no row of
// their own and are zero.
constexpr ElementPolynomials kElements[BODY_PLUTO] = {
    {},
    {// Mercury
     {178.179078, 149474.07078, 0.0003011, 0.0},
     {0.20561421, 0.00002046, -0.00000003, 0.0},
     {7.002881, 0.0018608, -0.0000183, 0.0},
     {47.145944, 1.1852083, 0.0001739, 0.0},
     0.3870986},
    {// Venus
     {342.767053, 58519.21191, 0.0003097, 0.0},
     {0.00682069, -0.00004774, 0.000000091, 0.0},
     {3.393631, 0.0010058, -0.000001, 0.0},
     {75.779647, 0.89985, 0.00041, 0.0},
     0.7233316},
    {},
    {// Mars
     {293.737334, 19141.69551, 0.0003107, 0.0},
     {0.0933129, 0.000092064, -0.000000077, 0.0},
     {1.850333, -0.000675, 0.0000126, 0.0},
     {48.786442, 0.7709917, -0.0000014, -0.00000533},
     1.5236883},
    {// Jupiter
     {238.049257, 3036.301986, 0.0003347, -0.00000165},
     {0.04833475, 0.00016418, -0.0000004676, -0.0000000017},
     {1.308736, -0.0056961, 0.0000039, 0.0},
     {99.443414, 1.01053, 0.00035222, -0.00000851},
     0.0},
    {// Saturn
     {266.564377, 1223.509884, 0.0003245, -0.0000058},
     {0.05589232, -0.0003455, -0.000000728, 0.00000000074},
     {2.492519, -0.0039189, -0.00001549, 0.00000004},
     {112.790414, 0.8731951, -0.00015218, -0.00000531},
     0.0},
    {// Uranus
     {244.19747, 429.863546, 0.000316, -0.0000006},
     {0.0463444, -0.00002658, 0.000000077, 0.0},
     {0.772464, 0.0006253, 0.0000395, 0.0},
     {73.477111, 0.4986678, 0.0013117, 0.0},
     0.0},
    {// Neptune
     {84.457994, 219.885914, 0.0003205, -0.0000006},
     {0.00899704, 0.00000633, -0.000000002, 0.0},
     {1.779242, -0.0095436, -0.0000091, 0.0},
     {130.681389, 1.098935, 0.00024987, -0.000004718},
     0.0},
};

// Mean anomaly polynomials (degrees) of the shared anomalies.
constexpr double kSunAnomaly[4] = {358.47583, 35999.04975, -0.00015, -0.0000033};
constexpr double kMercuryAnomaly[4] = {102.27938, 149472.51529, 0.000007, 0.0};
constexpr double kVenusAnomaly[4] = {212.60322, 58517.80387, 0.001286, 0.0};
constexpr double kMarsAnomaly[4] = {319.51913, 19139.85475, 0.000181, 0.0};
constexpr double kJupiterAnomaly[4] = {225.32833, 3034.69202, -0.000722, 0.0};
constexpr double kSaturnAnomaly[4] = {175.46622, 1221.55147, -0.000502, 0.0};

// One periodic term of an inner planet: coefficient * cos(argument), the
// argument being kM*M + k1*M1 + k2*M2 + k4*M4 + k5*M5 + phase (degrees).
struct InnerTerm {
    double coefficient;  // degrees (longitude) or AU (radius)
    int8_t k_sun;        // multiple of M
    int8_t k_mercury;    // multiple of M1
    int8_t k_venus;      // multiple of M2
    int8_t k_mars;       // multiple of M4
    int8_t k_jupiter;    // multiple of M5
    double phase;        // degrees
};

constexpr InnerTerm kMercuryLongitude[] = {
    {0.00204, 0, -2, 5, 0, 0, 12.22},     // 5 M2 - 2 M1 + 12.22
    {0.00103, 0, -1, 2, 0, 0, -160.692},  // 2 M2 - M1 - 160.692
    {0.00091, 0, -1, 0, 0, 2, -37.003},   // 2 M5 - M1 - 37.003
    {0.00078, 0, -3, 5, 0, 0, 10.137},    // 5 M2 - 3 M1 + 10.137
};
constexpr InnerTerm kMercuryRadius[] = {
    {0.000007525, 0, -1, 0, 0, 2, 53.013},    // 2 M5 - M1 + 53.013
    {0.000006802, 0, -3, 5, 0, 0, -259.918},  // 5 M2 - 3 M1 - 259.918
    {0.000005457, 0, -2, 2, 0, 0, -71.188},   // 2 M2 - 2 M1 - 71.188
    {0.000003569, 0, -1, 5, 0, 0, -77.75},    // 5 M2 - M1 - 77.75
};

constexpr InnerTerm kVenusLongitude[] = {
    {0.00313, 2, 0, -2, 0, 0, -148.225},  // 2 M - 2 M2 - 148.225
    {0.00198, 3, 0, -3, 0, 0, 2.565},     // 3 M - 3 M2 + 2.565
    {0.00136, 1, 0, -1, 0, 0, -119.107},  // M - M2 - 119.107
    {0.00096, 3, 0, -2, 0, 0, -135.912},  // 3 M - 2 M2 - 135.912
    {0.00082, 0, 0, -1, 0, 1, -208.087},  // M5 - M2 - 208.087
};
constexpr InnerTerm kVenusRadius[] = {
    {0.000022501, 2, 0, -2, 0, 0, -58.208},  // 2 M - 2 M2 - 58.208
    {0.000019045, 3, 0, -3, 0, 0, 92.577},   // 3 M - 3 M2 + 92.577
    {0.000006887, 0, 0, -1, 0, 1, -118.09},  // M5 - M2 - 118.09
    {0.000005172, 1, 0, -1, 0, 0, -29.11},   // M - M2 - 29.11
    {0.00000362, 5, 0, -4, 0, 0, -104.208},  // 5 M - 4 M2 - 104.208
    {0.000003283, 4, 0, -4, 0, 0, 63.513},   // 4 M - 4 M2 + 63.513
    {0.000003074, 0, 0, -2, 0, 2, -55.167},  // 2 M5 - 2 M2 - 55.167
};

constexpr InnerTerm kMarsLongitude[] = {
    {0.00705, 0, 0, 0, -1, 1, -48.958},   // M5 - M4 - 48.958
    {0.00607, 0, 0, 0, -1, 2, -188.35},   // 2 M5 - M4 - 188.35
    {0.00445, 0, 0, 0, -2, 2, -191.897},  // 2 M5 - 2 M4 - 191.897
    {0.00388, 1, 0, 0, -2, 0, 20.495},    // M - 2 M4 + 20.495
    {0.00238, 1, 0, 0, -1, 0, 35.097},    // M - M4 + 35.097
    {0.00204, 2, 0, 0, -3, 0, 158.638},   // 2 M - 3 M4 + 158.638
    {0.00177, 0, 0, -1, 3, 0, -57.602},   // 3 M4 - M2 - 57.602
    {0.00136, 2, 0, 0, -4, 0, 154.093},   // 2 M - 4 M4 + 154.093
    {0.00104, 0, 0, 0, 0, 1, 17.618},     // M5 + 17.618
};
constexpr InnerTerm kMarsRadius[] = {
    {0.000053227, 0, 0, 0, -1, 1, 41.1306},    // M5 - M4 + 41.1306
    {0.000050989, 0, 0, 0, -2, 2, -101.9847},  // 2 M5 - 2 M4 - 101.9847
    {0.000038278, 0, 0, 0, -1, 2, -98.3292},   // 2 M5 - M4 - 98.3292
    {0.000015996, 1, 0, 0, -1, 0, -55.555},    // M - M4 - 55.555
    {0.000014764, 2, 0, 0, -3, 0, 68.622},     // 2 M - 3 M4 + 68.622
    {0.000008966, 0, 0, 0, -2, 1, 43.615},     // M5 - 2 M4 + 43.615
    {0.000007914, 0, 0, 0, -2, 3, -139.737},   // 3 M5 - 2 M4 - 139.737
    {0.000007004, 0, 0, 0, -3, 2, -102.888},   // 2 M5 - 3 M4 - 102.888
    {0.00000662, 1, 0, 0, -2, 0, 113.202},     // M - 2 M4 + 113.202
    {0.00000493, 0, 0, 0, -3, 3, -76.243},     // 3 M5 - 3 M4 - 76.243
    {0.000004693, 3, 0, 0, -5, 0, 190.603},    // 3 M - 5 M4 + 190.603
    {0.000004571, 2, 0, 0, -4, 0, 244.702},    // 2 M - 4 M4 + 244.702
    {0.000004409, 0, 0, 0, -1, 3, -115.828},   // 3 M5 - M4 - 115.828
};

// Venus's long-period term, added to its mean longitude and anomaly.
constexpr double kVenusLongPeriod = 0.00077;      // degrees
constexpr double kVenusLongPeriodPhase = 237.24;  // degrees
constexpr double kVenusLongPeriodRate = 150.27;   // degrees per century
// Mars's long-period term from 3 M5 - 8 M4 + 4 M.
constexpr double kMarsLongPeriodSin = -0.01133;  // degrees
constexpr double kMarsLongPeriodCos = -0.00933;  // degrees

template <int N>
double sum_inner(const InnerTerm (&terms)[N], const MeanAnomalies *m) {
    double sum = 0.0;
    for (const InnerTerm &term : terms) {
        const double argument = term.k_sun * m->sun + term.k_mercury * m->mercury +
                                term.k_venus * m->venus + term.k_mars * m->mars +
                                term.k_jupiter * m->jupiter + term.phase;
        sum += term.coefficient * cos_deg(argument);
    }
    return sum;
}

double polynomial(const double (&a)[4], double t) {
    return cubic_polynomial(a[0], a[1], a[2], a[3], t);
}

}  // namespace

double reduce_angle(double x) {
    // Adding 360 until x is not negative is exact, step by step, so the
    // remainder gives the same value at once (and cannot run forever).
    if (x < 0.0) {
        const double r = std::fmod(x, 360.0);
        x = r == 0.0 ? 0.0 : r + 360.0;  // -0 becomes +0; NaN stays
    }
    if (x > 360.0) {
        const double turns = x * kInv360;
        // Past 32768 turns the 16-bit quotient would wrap and leave x far
        // outside a turn; the exact remainder is taken there instead.
        x = turns < kInt16Turns ? x - 360.0 * truncate_int16(turns) : std::fmod(x, 360.0);
    }
    return x;
}

double reduce_by_floor(double x) { return x - 360.0 * std::floor(x * kInv360); }

double cubic_polynomial(double a0, double a1, double a2, double a3, double t) {
    return a0 + t * (a1 + t * (a2 + t * a3));
}

double solve_kepler_degrees(double e, double mean_anomaly) {
    const double m = reduce_angle(mean_anomaly);
    const double e_degrees = e / kDegToRad;
    double big_e = m;
    double delta;
    int steps = 0;
    do {
        delta = (m + e_degrees * sin_deg(big_e) - big_e) / (1.0 - e * cos_deg(big_e));
        big_e = big_e + delta;
    } while (std::fabs(delta) > kKeplerToleranceDegrees && ++steps < kKeplerMaxSteps);
    return big_e;
}

double true_anomaly_degrees(double e, double eccentric_anomaly) {
    double v = 2.0 *
               std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * tan_deg(eccentric_anomaly / 2.0)) /
               kDegToRad;
    if (v < 0.0) v += 360.0;
    // The half-angle tangent loses the quadrant: keep v with E.
    if (std::fabs(v - eccentric_anomaly) > 90.0) v = v > 180.0 ? v - 180.0 : v + 180.0;
    return v;
}

double orbit_plane_longitude(double node, double inclination, double u) {
    double x = std::atan2(sin_deg(u) * cos_deg(inclination), cos_deg(u)) / kDegToRad;
    if (x < 0.0) x += 360.0;
    return x + node;
}

double orbit_plane_latitude(double u, double inclination) {
    return std::asin(sin_deg(u) * sin_deg(inclination)) / kDegToRad;
}

double centuries_since_1900(double jd) { return (jd - kJ1900) * kInvJulianCentury; }

void sun_position(double t, SunPosition *sun) {
    const double m = reduce_angle(polynomial(kSunAnomaly, t));
    const double mean_longitude = reduce_angle(279.69668 + t * (36000.76892 + 0.0003025 * t));
    const double centre = (1.91946 - 0.004789 * t - 0.000014 * t * t) * sin_deg(m) +
                          (0.020094 - 0.0001 * t) * sin_deg(2.0 * m) + 0.000293 * sin_deg(3.0 * m);
    const double true_longitude = reduce_angle(mean_longitude + centre);
    const double e = 0.01675104 - 0.0000418 * t - 0.000000126 * t * t;
    const double distance = 1.0000002 * (1.0 - e * e) / (1.0 + e * cos_deg(m + centre));
    const double moon_node = 259.18 - 1934.142 * t;  // not reduced
    sun->true_longitude = true_longitude;
    sun->distance = distance;
    sun->apparent_longitude = true_longitude - 0.00569 - 0.00479 * sin_deg(moon_node);
    sun->apparent_obliquity = 23.452294 + t * (-0.0130125 + t * (-0.00000164 + 0.000000503 * t)) +
                              0.00256 * cos_deg(moon_node);
}

void mean_anomalies(double t, MeanAnomalies *anomalies) {
    anomalies->sun = reduce_angle(polynomial(kSunAnomaly, t));
    anomalies->mercury = reduce_angle(polynomial(kMercuryAnomaly, t));
    anomalies->venus = reduce_angle(polynomial(kVenusAnomaly, t));
    anomalies->mars = reduce_angle(polynomial(kMarsAnomaly, t));
    anomalies->jupiter = reduce_angle(polynomial(kJupiterAnomaly, t));
    anomalies->saturn = reduce_angle(polynomial(kSaturnAnomaly, t));
}

void planet_elements(int planet, double t, OrbitElements *elements) {
    const ElementPolynomials &p = kElements[planet];
    elements->mean_longitude = reduce_angle(polynomial(p.mean_longitude, t));
    elements->eccentricity = polynomial(p.eccentricity, t);
    elements->inclination = polynomial(p.inclination, t);
    elements->node = reduce_angle(polynomial(p.node, t));
    elements->semi_major_axis = p.semi_major_axis;
}

void solve_orbit(const OrbitElements *elements, double mean_anomaly, double longitude_correction,
                 Heliocentric *position) {
    const double e = elements->eccentricity;
    const double big_e = solve_kepler_degrees(e, mean_anomaly);
    const double v = true_anomaly_degrees(e, big_e);
    const double u =
        (elements->mean_longitude + longitude_correction) + v - mean_anomaly - elements->node;
    position->radius = elements->semi_major_axis * (1.0 - e * cos_deg(big_e));
    position->longitude = orbit_plane_longitude(elements->node, elements->inclination, u);
    position->latitude = orbit_plane_latitude(u, elements->inclination);
}

void mercury_position(double t, const MeanAnomalies *m, Heliocentric *position) {
    OrbitElements elements;
    planet_elements(BODY_MERCURY, t, &elements);
    solve_orbit(&elements, m->mercury, 0.0, position);
    position->longitude += sum_inner(kMercuryLongitude, m);
    position->radius += sum_inner(kMercuryRadius, m);
}

void venus_position(double t, const MeanAnomalies *m, Heliocentric *position) {
    OrbitElements elements;
    planet_elements(BODY_VENUS, t, &elements);
    const double delta =
        kVenusLongPeriod * sin_deg(kVenusLongPeriodPhase + kVenusLongPeriodRate * t);
    elements.mean_longitude += delta;
    solve_orbit(&elements, m->venus + delta, 0.0, position);
    position->longitude += sum_inner(kVenusLongitude, m);
    position->radius += sum_inner(kVenusRadius, m);
}

void mars_position(double t, const MeanAnomalies *m, Heliocentric *position) {
    OrbitElements elements;
    planet_elements(BODY_MARS, t, &elements);
    const double phi = 3.0 * m->jupiter - 8.0 * m->mars + 4.0 * m->sun;
    const double delta = kMarsLongPeriodSin * sin_deg(phi) + kMarsLongPeriodCos * cos_deg(phi);
    elements.mean_longitude += delta;
    solve_orbit(&elements, m->mars + delta, 0.0, position);
    position->longitude += sum_inner(kMarsLongitude, m);
    position->radius += sum_inner(kMarsRadius, m);
}

}  // namespace zenamath
