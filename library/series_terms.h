// Record types of the periodic series tables: the lunar longitude and
// latitude terms, and the perturbation terms of the outer planets with
// their argument forms held as data. The tables themselves are generated
// from the series files by tools/series_tables (moon_terms.h,
// jupiter_saturn_terms.h) or written beside their module.
#ifndef ZENAMATH_SERIES_TERMS_H
#define ZENAMATH_SERIES_TERMS_H

#include <stdint.h>

namespace zenamath {

// One term of the Moon's longitude or latitude series:
// coefficient * E^|m| * sin(d*D + m*M + mprime*M' + f*F).
struct LunarTerm {
    double coefficient;  // degrees
    int8_t d;            // multiple of D, the Moon's mean elongation
    int8_t m;            // multiple of M, the Sun's mean anomaly (also the power of E)
    int8_t mprime;       // multiple of M', the Moon's mean anomaly
    int8_t f;            // multiple of F, the Moon's argument of latitude
};

// Angles the outer-planet perturbations are built from, computed once per
// call. ARG_NONE stands for the constant 1 (a factor that is absent).
enum OuterArgument : uint8_t {
    ARG_NONE = 0,
    ARG_V,           // 5Q - 2P
    ARG_W,           // 2P - 6Q + 3S
    ARG_Q,           // Saturn's mean-longitude argument
    ARG_ZETA,        // Q - P
    ARG_PSI,         // S - Q
    ARG_S,           // Uranus's mean-longitude argument
    ARG_G,           // Neptune's mean-longitude argument
    ARG_H,           // 2G - S
    ARG_ZETA_U,      // S - P
    ARG_ETA_U,       // S - Q
    ARG_THETA_U,     // G - S
    ARG_S_ETA_U,     // S + (S - Q)
    ARG_2S_ETA_U,    // 2S + (S - Q)
    ARG_S_3THETA_U,  // S + 3(G - S)
    ARG_ZETA_N,      // G - P
    ARG_ETA_N,       // G - Q
    ARG_THETA_N,     // G - S
    ARG_COUNT
};

enum TrigFunction : uint8_t { TRIG_SIN = 0, TRIG_COS = 1 };

// sin or cos of (multiple * argument); multiple 0 with cos is the constant 1.
struct ArgumentFactor {
    uint8_t function;  // TrigFunction
    uint8_t multiple;  // 0 .. kMaxMultiple
    uint8_t argument;  // OuterArgument
};

inline constexpr ArgumentFactor kNoFactor = {TRIG_COS, 0, ARG_NONE};
inline constexpr int kMaxMultiple = 5;

// One perturbation term: (c0 + c1*nu + c2*nu^2) * first * second, in the
// unit of its series (degrees, AU or a pure number).
struct PerturbationTerm {
    double c0;
    double c1;
    double c2;
    ArgumentFactor first;
    ArgumentFactor second;  // kNoFactor when the form has one factor
};

}  // namespace zenamath

#endif
