// Perturbations of Jupiter, Saturn, Uranus and Neptune (Meeus, Astronomical
// Formulae for Calculators): series in the arguments P, Q, S, V, W, zeta,
// psi of the Jupiter-Saturn near-commensurability and G, H of Uranus and
// Neptune, applied to the mean elements before the orbit is solved, and
// for Uranus and Neptune to the coordinates afterwards. The arguments and
// the sines and cosines of their multiples are computed once per call.

#include <cmath>

#include "constants.h"
#include "jupiter_saturn_terms.h"
#include "planet_theory.h"

namespace zenamath {

namespace {

// The multiple is narrowed to uint8_t, so it must stay within 0 to 255. It later serves as a
// direct index into the sine and cosine tables that outer_arguments fills.
constexpr ArgumentFactor sine_of(int multiple, OuterArgument argument) {
    return {TRIG_SIN, static_cast<uint8_t>(multiple), argument};
}
constexpr ArgumentFactor cosine_of(int multiple, OuterArgument argument) {
    return {TRIG_COS, static_cast<uint8_t>(multiple), argument};
}

// Uranus (zeta, eta, theta are S - P, S - Q, G - S). c0, c1, c2, factors.
constexpr PerturbationTerm kUranusA[] = {
    {0.864319, -0.001583, 0.0, sine_of(1, ARG_H), kNoFactor},
    {0.082222, -0.006833, 0.0, cosine_of(1, ARG_H), kNoFactor},
    {0.036017, 0.0, 0.0, sine_of(2, ARG_H), kNoFactor},
    {-0.003019, 0.0, 0.0, cosine_of(2, ARG_H), kNoFactor},
    {0.008122, 0.0, 0.0, sine_of(1, ARG_W), kNoFactor},
};
constexpr PerturbationTerm kUranusDeltaE[] = {
    {-0.0003349, 0.0000163, 0.0, sine_of(1, ARG_H), kNoFactor},
    {0.0020981, 0.0, 0.0, cosine_of(1, ARG_H), kNoFactor},
    {0.0001311, 0.0, 0.0, cosine_of(1, ARG_H), kNoFactor},  // a second term on cos H
};
constexpr PerturbationTerm kUranusB[] = {
    {0.120303, 0.0, 0.0, sine_of(1, ARG_H), kNoFactor},
    {0.019472, -0.000947, 0.0, cosine_of(1, ARG_H), kNoFactor},
    {0.006197, 0.0, 0.0, sine_of(2, ARG_H), kNoFactor},
};
// Amplitudes are quadratics in nu, in degrees. For the second row at t = 1, nu is 0.3 and the
// amplitude is -0.038581 + 0.002031 * 0.3 - 0.00191 * 0.09 = -0.0381436.
constexpr PerturbationTerm kUranusLongitude[] = {
    {0.010122, -0.000988, 0.0, sine_of(1, ARG_S_ETA_U), kNoFactor},
    {-0.038581, 0.002031, -0.00191, cosine_of(1, ARG_S_ETA_U), kNoFactor},
    {0.034964, -0.001038, 0.000868, cosine_of(1, ARG_2S_ETA_U), kNoFactor},
    {0.005594, 0.0, 0.0, sine_of(1, ARG_S_3THETA_U), kNoFactor},
    {-0.014808, 0.0, 0.0, sine_of(1, ARG_ZETA_U), kNoFactor},
    {-0.005794, 0.0, 0.0, sine_of(1, ARG_ETA_U), kNoFactor},
    {0.002347, 0.0, 0.0, cosine_of(1, ARG_ETA_U), kNoFactor},
    {0.009872, 0.0, 0.0, sine_of(1, ARG_THETA_U), kNoFactor},
    {0.008803, 0.0, 0.0, sine_of(2, ARG_THETA_U), kNoFactor},
    {-0.004308, 0.0, 0.0, sine_of(3, ARG_THETA_U), kNoFactor},
};
// Each row multiplies two trigonometric factors. The last two rows share a coefficient, so
// together they equal 0.000403 sin(2 theta + 2 S); changing one of them alone breaks that
// identity.
constexpr PerturbationTerm kUranusLatitude[] = {
    {0.000458, 0.0, 0.0, sine_of(1, ARG_ETA_U), sine_of(1, ARG_S)},
    {-0.000642, 0.0, 0.0, cosine_of(1, ARG_ETA_U), sine_of(1, ARG_S)},
    {-0.000517, 0.0, 0.0, cosine_of(4, ARG_THETA_U), sine_of(1, ARG_S)},
    {-0.000347, 0.0, 0.0, sine_of(1, ARG_ETA_U), cosine_of(1, ARG_S)},
    {-0.000853, 0.0, 0.0, cosine_of(1, ARG_ETA_U), cosine_of(1, ARG_S)},
    {-0.000517, 0.0, 0.0, sine_of(4, ARG_ETA_U), cosine_of(1, ARG_S)},
    {0.000403, 0.0, 0.0, cosine_of(2, ARG_THETA_U), sine_of(2, ARG_S)},
    {0.000403, 0.0, 0.0, sine_of(2, ARG_THETA_U), cosine_of(2, ARG_S)},
};
// The first row has no factors and is therefore a constant offset of -0.025948 AU, which relies on
// an absent factor evaluating to 1.
constexpr PerturbationTerm kUranusRadius[] = {
    {-0.025948, 0.0, 0.0, kNoFactor, kNoFactor},
    {0.004985, 0.0, 0.0, cosine_of(1, ARG_ZETA_U), kNoFactor},
    {-0.00123, 0.0, 0.0, cosine_of(1, ARG_S), kNoFactor},
    {0.003354, 0.0, 0.0, cosine_of(1, ARG_ETA_U), kNoFactor},
    {0.005795, 0.0, 0.0, cosine_of(1, ARG_S), sine_of(1, ARG_ETA_U)},
    {-0.001165, 0.0, 0.0, sine_of(1, ARG_S), sine_of(1, ARG_ETA_U)},
    {0.001388, 0.0, 0.0, cosine_of(2, ARG_S), sine_of(1, ARG_ETA_U)},
    {0.001351, 0.0, 0.0, cosine_of(1, ARG_S), cosine_of(1, ARG_ETA_U)},
    {0.005702, 0.0, 0.0, sine_of(1, ARG_S), cosine_of(1, ARG_ETA_U)},
    {0.001388, 0.0, 0.0, sine_of(2, ARG_S), cosine_of(1, ARG_ETA_U)},
    {0.000904, 0.0, 0.0, cosine_of(2, ARG_THETA_U), kNoFactor},
    {0.000894, 0.0, 0.0, cosine_of(1, ARG_THETA_U), kNoFactor},
    {-0.000894, 0.0, 0.0, cosine_of(3, ARG_THETA_U), kNoFactor},
};

// Neptune (zeta, eta, theta are G - P, G - Q, G - S).
constexpr PerturbationTerm kNeptuneA[] = {
    {-0.589833, 0.001089, 0.0, sine_of(1, ARG_H), kNoFactor},
    {-0.056094, 0.004658, 0.0, cosine_of(1, ARG_H), kNoFactor},
    {-0.024286, 0.0, 0.0, sine_of(2, ARG_H), kNoFactor},
};
constexpr PerturbationTerm kNeptuneDeltaE[] = {
    {0.0004389, 0.0, 0.0, sine_of(1, ARG_H), kNoFactor},
    {0.0004262, 0.0, 0.0, cosine_of(1, ARG_H), kNoFactor},
    {0.0001129, 0.0, 0.0, sine_of(2, ARG_H), kNoFactor},
    {0.0001089, 0.0, 0.0, cosine_of(2, ARG_H), kNoFactor},
};
constexpr PerturbationTerm kNeptuneB[] = {
    {0.024039, 0.0, 0.0, sine_of(1, ARG_H), kNoFactor},
    {-0.025303, 0.0, 0.0, cosine_of(1, ARG_H), kNoFactor},
    {0.006206, 0.0, 0.0, sine_of(2, ARG_H), kNoFactor},
    {-0.005992, 0.0, 0.0, cosine_of(2, ARG_H), kNoFactor},
};
constexpr PerturbationTerm kNeptuneLongitude[] = {
    {-0.009556, 0.0, 0.0, sine_of(1, ARG_ZETA_N), kNoFactor},
    {-0.005178, 0.0, 0.0, sine_of(1, ARG_ETA_N), kNoFactor},
    {0.002572, 0.0, 0.0, sine_of(2, ARG_THETA_N), kNoFactor},
    {-0.002972, 0.0, 0.0, cosine_of(2, ARG_THETA_N), sine_of(1, ARG_G)},
    {-0.002833, 0.0, 0.0, sine_of(2, ARG_THETA_N), cosine_of(1, ARG_G)},
};
constexpr PerturbationTerm kNeptuneLatitude[] = {
    {0.000336, 0.0, 0.0, cosine_of(2, ARG_THETA_N), sine_of(1, ARG_G)},
    {0.000364, 0.0, 0.0, sine_of(2, ARG_THETA_N), cosine_of(1, ARG_G)},
};
constexpr PerturbationTerm kNeptuneRadius[] = {
    {-0.040596, 0.0, 0.0, kNoFactor, kNoFactor},
    {0.004992, 0.0, 0.0, cosine_of(1, ARG_ZETA_N), kNoFactor},
    {0.002744, 0.0, 0.0, cosine_of(1, ARG_ETA_N), kNoFactor},
    {0.002044, 0.0, 0.0, cosine_of(1, ARG_THETA_N), kNoFactor},
    {0.001051, 0.0, 0.0, cosine_of(2, ARG_THETA_N), kNoFactor},
};

// Semi-major axes of Uranus and Neptune, AU, as series in H.
constexpr double kUranusAxis = 19.21814;
// With cos H between -1 and 1, this moves the axis between 19.214315 and 19.221965 AU.
constexpr double kUranusAxisCosH = -0.003825;
constexpr double kNeptuneAxis = 30.10957;
constexpr double kNeptuneAxisCosH = 0.008189;
constexpr double kNeptuneAxisSinH = -0.000817;
constexpr double kNeptuneAxisCos2H = 0.000781;

// Mean anomalies of Uranus (reduced) and Neptune (used unreduced), degrees.
constexpr double kUranusAnomaly[4] = {72.64878, 428.37911, 0.000079, 0.0};
constexpr double kNeptuneAnomaly[4] = {37.73063, 218.46134, -0.00007, 0.0};

// Raises the entries of highest in place and never lowers them, so the tables can be passed in any
// order. The array length is deduced, so adding a row to a table needs no change here.
template <int N>
constexpr void widen_multiples(const PerturbationTerm (&terms)[N], int (&highest)[ARG_COUNT]) {
    for (const PerturbationTerm &term : terms) {
        if (term.first.multiple > highest[term.first.argument])
            highest[term.first.argument] = term.first.multiple;
        // Second factors count as well: in the Uranus and Neptune tables G appears only as a
        // second factor, and without this test its sines and cosines would not be computed.
        if (term.second.multiple > highest[term.second.argument])
            highest[term.second.argument] = term.second.multiple;
    }
}

// The highest multiple of each argument that any series uses, so that
// only the sines and cosines needed are computed.
struct HighestMultiples {
    int of[ARG_COUNT];
};
// Every table that sum_perturbation reads has to be listed here. A table left out could use
// multiples that outer_arguments never fills in, and the compile-time bound check would not see
// them either.
constexpr HighestMultiples highest_multiples() {
    // The braces zero all entries, so an argument that no series uses keeps 0 and gets only its
    // multiple 0 entry.
    HighestMultiples h{};
    widen_multiples(kJupiterA, h.of);
    widen_multiples(kJupiterDeltaE, h.of);
    widen_multiples(kJupiterB, h.of);
    widen_multiples(kJupiterDeltaA, h.of);
    widen_multiples(kSaturnA, h.of);
    widen_multiples(kSaturnDeltaE, h.of);
    widen_multiples(kSaturnB, h.of);
    widen_multiples(kSaturnDeltaA, h.of);
    widen_multiples(kSaturnDeltaB, h.of);
    widen_multiples(kUranusA, h.of);
    widen_multiples(kUranusDeltaE, h.of);
    widen_multiples(kUranusB, h.of);
    widen_multiples(kUranusLongitude, h.of);
    widen_multiples(kUranusLatitude, h.of);
    widen_multiples(kUranusRadius, h.of);
    widen_multiples(kNeptuneA, h.of);
    widen_multiples(kNeptuneDeltaE, h.of);
    widen_multiples(kNeptuneB, h.of);
    widen_multiples(kNeptuneLongitude, h.of);
    widen_multiples(kNeptuneLatitude, h.of);
    widen_multiples(kNeptuneRadius, h.of);
    // uranus_position and neptune_position read the H entries directly, outside any series, so
    // this minimum keeps cos 2H available even if no table row uses it.
    if (h.of[ARG_H] < 2) h.of[ARG_H] = 2;  // Neptune's axis uses cos 2H
    return h;
}
constexpr HighestMultiples kHighest = highest_multiples();
// A multiple equal to kMaxMultiple is accepted, so the cache needs kMaxMultiple + 1 entries per
// argument, because entry 0 is used too.
constexpr bool multiples_fit() {
    for (int m : kHighest.of)
        if (m > kMaxMultiple) return false;
    return true;
}
static_assert(multiples_fit(), "every multiple fits the trigonometry cache");
// The absent factor must read entry 0, where outer_arguments stores cosine 1 and sine 0. The
// cosine leaves a product unchanged, while the sine would cancel it.
static_assert(kHighest.of[ARG_NONE] == 0, "the absent factor has no multiple");

// A series as a pointer and a length; an empty one adds nothing.
struct Series {
    // Not owned: it points into one of the constant tables, which live as long as the program.
    const PerturbationTerm *terms;
    int count;
};
template <int N>
constexpr Series series(const PerturbationTerm (&terms)[N]) {
    return {terms, N};
}
// The null pointer is never dereferenced, because a count of 0 ends the summing loop before its
// first step and the sum stays 0.
constexpr Series kNoSeries = {nullptr, 0};

// The series of one outer planet: those that change the elements before
// the orbit is solved, and those added to its coordinates afterwards.
struct OuterPlanet {
    // Selects the row of mean elements in planet_elements, so it must match the planet whose
    // series follow.
    int body;
    Series mean_longitude;  // A, degrees
    Series eccentricity;    // delta-e
    Series perihelion;      // B, degrees (the mean anomaly gets -B/e)
    Series axis;            // delta-a, AU
    Series longitude;       // added to l afterwards, degrees
    Series latitude;        // added to b afterwards, degrees
    Series radius;          // added to r afterwards, AU
};

constexpr OuterPlanet kJupiter = {BODY_JUPITER,
                                  series(kJupiterA),
                                  series(kJupiterDeltaE),
                                  series(kJupiterB),
                                  series(kJupiterDeltaA),
                                  kNoSeries,
                                  kNoSeries,
                                  kNoSeries};
// kSaturnB and kSaturnDeltaB are different things: the first shifts the perihelion before the
// orbit is solved, the second is added to the finished latitude.
constexpr OuterPlanet kSaturn = {
    BODY_SATURN,           series(kSaturnA), series(kSaturnDeltaE), series(kSaturnB),
    series(kSaturnDeltaA), kNoSeries,        series(kSaturnDeltaB), kNoSeries};
// The axis series is empty because uranus_position already puts the cos H correction into the axis
// it passes; neptune_position does likewise.
constexpr OuterPlanet kUranus = {
    BODY_URANUS, series(kUranusA),         series(kUranusDeltaE),   series(kUranusB),
    kNoSeries,   series(kUranusLongitude), series(kUranusLatitude), series(kUranusRadius)};
constexpr OuterPlanet kNeptune = {
    BODY_NEPTUNE, series(kNeptuneA),         series(kNeptuneDeltaE),   series(kNeptuneB),
    kNoSeries,    series(kNeptuneLongitude), series(kNeptuneLatitude), series(kNeptuneRadius)};

// Unperturbed semi-major axes of Jupiter and Saturn, AU.
constexpr double kJupiterAxis = 5.202561;
constexpr double kSaturnAxis = 9.554747;

double sum_of(const Series &s, const OuterArguments *args) {
    return sum_perturbation(s.terms, s.count, args);
}

// The mean anomaly gets A - B/e with the unperturbed e; Kepler's equation,
// the true anomaly and the radius use e + delta-e; the mean longitude in the
// argument of latitude gets A.
void perturbed_orbit(const OuterPlanet &planet, double t, double mean_anomaly, double axis,
                     const OuterArguments *args, Heliocentric *position) {
    OrbitElements elements;
    // This also sets the semi-major axis, but the outer planets have 0 there, so it must be
    // replaced before solve_orbit multiplies by it.
    planet_elements(planet.body, t, &elements);
    const double a = sum_of(planet.mean_longitude, args);
    const double b = sum_of(planet.perihelion, args);
    // Must come before delta-e is added below, since B is divided by the unperturbed e. The small
    // divisor magnifies B: for Uranus at t = 0, 0.120303 / 0.0463444 is about 2.6 degrees.
    const double perturbed_anomaly = mean_anomaly + a - b / elements.eccentricity;
    elements.eccentricity += sum_of(planet.eccentricity, args);
    elements.semi_major_axis = axis + sum_of(planet.axis, args);
    // A is passed separately because the mean longitude in elements is still unperturbed.
    // solve_orbit adds A and subtracts the perturbed anomaly, so A cancels in the argument of
    // latitude and B/e remains as the shift of the perihelion.
    solve_orbit(&elements, perturbed_anomaly, a, position);
    // solve_orbit assigns all three coordinates, so the corrections can only be added after it.
    // The longitude is not reduced afterwards and may exceed 360.
    position->longitude += sum_of(planet.longitude, args);
    position->latitude += sum_of(planet.latitude, args);
    position->radius += sum_of(planet.radius, args);
}

}  // namespace

// Has to run before any of the four position functions, with the same t, because they only read
// the tables filled here.
void outer_arguments(double t, OuterArguments *args) {
    double *a = args->angle;
    args->nu = 0.2 * t + 0.1;
    a[ARG_NONE] = 0.0;
    // P stays in a local variable because only its combinations with other arguments are stored.
    const double p = reduce_angle(237.47555 + 3034.9061 * t);
    a[ARG_Q] = reduce_angle(265.9165 + 1222.1139 * t);
    a[ARG_S] = reduce_angle(243.51721 + 428.4677 * t);
    a[ARG_G] = reduce_angle(83.76922 + 218.4901 * t);
    const double q = a[ARG_Q], s = a[ARG_S], g = a[ARG_G];
    // Reducing P and Q first is harmless, since whole multiples of them change only by full turns.
    // At t = 0, 5 * 265.9165 - 2 * 237.47555 = 854.6314, which reduces to 134.6314.
    a[ARG_V] = reduce_angle(5.0 * q - 2.0 * p);
    // The combination can be negative: at t = 0 it is -389.99627, which reduce_angle turns into
    // 330.00373.
    a[ARG_W] = reduce_angle(2.0 * p - 6.0 * q + 3.0 * s);
    a[ARG_ZETA] = reduce_angle(q - p);
    a[ARG_PSI] = reduce_angle(s - q);
    a[ARG_H] = reduce_angle(2.0 * g - s);
    a[ARG_ZETA_U] = reduce_angle(s - p);
    // The same angle as psi, but in its own slot with its own highest multiple. It must be set
    // before the two sums below that read it back.
    a[ARG_ETA_U] = reduce_angle(s - q);
    a[ARG_THETA_U] = reduce_angle(g - s);
    a[ARG_S_ETA_U] = reduce_angle(s + a[ARG_ETA_U]);
    a[ARG_2S_ETA_U] = reduce_angle(2.0 * s + a[ARG_ETA_U]);
    // Needs theta of Uranus from above. The sum is equivalent to 3 G - 2 S.
    a[ARG_S_3THETA_U] = reduce_angle(s + 3.0 * a[ARG_THETA_U]);
    a[ARG_ZETA_N] = reduce_angle(g - p);
    a[ARG_ETA_N] = reduce_angle(g - q);
    a[ARG_THETA_N] = reduce_angle(g - s);
    // Runs once all angles are set. A newly added argument needs its angle assigned above, or this
    // loop would take the sine of an unset value.
    for (int arg = 0; arg < ARG_COUNT; ++arg) {
        args->sine[arg][0] = 0.0;
        args->cosine[arg][0] = 1.0;
        // Entries above the highest used multiple are left unwritten and must not be read.
        for (int k = 1; k <= kHighest.of[arg]; ++k) {
            args->sine[arg][k] = sin_deg(k * a[arg]);
            args->cosine[arg][k] = cos_deg(k * a[arg]);
        }
    }
}

// Requires args filled by outer_arguments. Each term is a quadratic in nu times two table lookups,
// so no trigonometric function is evaluated here.
double sum_perturbation(const PerturbationTerm *terms, int count, const OuterArguments *args) {
    const double nu = args->nu;
    double sum = 0.0;
    for (int n = 0; n < count; ++n) {
        const PerturbationTerm &term = terms[n];
        const ArgumentFactor &f1 = term.first;
        const ArgumentFactor &f2 = term.second;
        // Any function other than TRIG_SIN is read as a cosine.
        const double v1 = f1.function == TRIG_SIN ? args->sine[f1.argument][f1.multiple]
                                                  : args->cosine[f1.argument][f1.multiple];
        const double v2 = f2.function == TRIG_SIN ? args->sine[f2.argument][f2.multiple]
                                                  : args->cosine[f2.argument][f2.multiple];
        sum += (term.c0 + term.c1 * nu + term.c2 * nu * nu) * v1 * v2;
    }
    return sum;
}

// The anomalies and args must belong to the same t as the one passed, because the mean elements
// are computed here from t alone.
void jupiter_position(double t, const MeanAnomalies *m, const OuterArguments *args,
                      Heliocentric *position) {
    perturbed_orbit(kJupiter, t, m->jupiter, kJupiterAxis, args, position);
}

void saturn_position(double t, const MeanAnomalies *m, const OuterArguments *args,
                     Heliocentric *position) {
    perturbed_orbit(kSaturn, t, m->saturn, kSaturnAxis, args, position);
}

void uranus_position(double t, const OuterArguments *args, Heliocentric *position) {
    const double m7 = reduce_angle(cubic_polynomial(kUranusAnomaly[0], kUranusAnomaly[1],
                                                    kUranusAnomaly[2], kUranusAnomaly[3], t));
    // At t = 0, H is 284.02123 degrees and its cosine about 0.2423, giving an axis of about
    // 19.21721 AU.
    const double axis = kUranusAxis + kUranusAxisCosH * args->cosine[ARG_H][1];
    perturbed_orbit(kUranus, t, m7, axis, args, position);
}

void neptune_position(double t, const OuterArguments *args, Heliocentric *position) {
    // Whole turns do no harm: solve_kepler_degrees reduces the anomaly itself, and in solve_orbit
    // the extra turns only reach sines and cosines through the argument of latitude.
    const double m8 = cubic_polynomial(kNeptuneAnomaly[0], kNeptuneAnomaly[1], kNeptuneAnomaly[2],
                                       kNeptuneAnomaly[3], t);  // not reduced
    const double axis = kNeptuneAxis + kNeptuneAxisCosH * args->cosine[ARG_H][1] +
                        kNeptuneAxisSinH * args->sine[ARG_H][1] +
                        kNeptuneAxisCos2H * args->cosine[ARG_H][2];
    perturbed_orbit(kNeptune, t, m8, axis, args, position);
}

}  // namespace zenamath
