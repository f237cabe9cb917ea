#!/usr/bin/env python3
"""A second, separately written implementation of the Sun, Moon and planet
table, used to check the library's PLANETS at many dates.

Usage: reference.py DUMP_PROGRAM MOON_TSV JUPSAT_TSV

DUMP_PROGRAM prints, for each Julian date given on its standard input, ten
lines "index f1 f2 f3 f4 f5 f6 f7" (%.17g) from the library. This script
computes the same ten records on its own and fails (exit 1) when any of the
fields 1 to 7 differs by more than 1e-9, naming body, field and date.
"""
import math
import subprocess
import sys

RAD = 0.017453292519943295  # radians per degree
INV360 = 0.002777777777777778
TOLERANCE = 1e-9


def sind(x):
    return math.sin(x * RAD)


def cosd(x):
    return math.cos(x * RAD)


def tand(x):
    return math.tan(x * RAD)


def trunc16(x):
    n = int(x)  # toward zero
    n &= 0xFFFF
    return float(n - 0x10000 if n >= 0x8000 else n)


def reduce(x):
    while x < 0:
        x += 360.0
    if x > 360.0:
        x = x - 360.0 * trunc16(x * INV360)
    return x


def poly(c, t):
    a0, a1, a2, a3 = (list(c) + [0.0, 0.0, 0.0])[:4]
    return a0 + t * (a1 + t * (a2 + t * a3))


def kepler(e, m):
    m = reduce(m)
    ed = e / RAD
    ecc = m
    while True:
        step = (m + ed * sind(ecc) - ecc) / (1.0 - e * cosd(ecc))
        ecc += step
        if abs(step) <= 1e-6:
            return ecc


def true_anomaly(e, ecc):
    v = 2.0 * math.atan(math.sqrt((1.0 + e) / (1.0 - e)) * tand(ecc / 2.0)) / RAD
    if v < 0:
        v += 360.0
    if abs(v - ecc) > 90.0:
        v = v - 180.0 if v > 180.0 else v + 180.0
    return v


def orbit(L, e, i, node, a, m, corr):
    ecc = kepler(e, m)
    v = true_anomaly(e, ecc)
    r = a * (1.0 - e * cosd(ecc))
    u = (L + corr) + v - m - node
    x = math.atan2(sind(u) * cosd(i), cosd(u)) / RAD
    if x < 0:
        x += 360.0
    l = x + node
    b = math.asin(sind(u) * sind(i)) / RAD
    return l, b, r


# Elements: (L, e, i, node) polynomials per planet.
ELEMENTS = {
    'mercury': ((178.179078, 149474.07078, 0.0003011), (0.20561421, 0.00002046, -0.00000003),
                (7.002881, 0.0018608, -0.0000183), (47.145944, 1.1852083, 0.0001739)),
    'venus': ((342.767053, 58519.21191, 0.0003097), (0.00682069, -0.00004774, 0.000000091),
              (3.393631, 0.0010058, -0.000001), (75.779647, 0.89985, 0.00041)),
    'mars': ((293.737334, 19141.69551, 0.0003107), (0.0933129, 0.000092064, -0.000000077),
             (1.850333, -0.000675, 0.0000126), (48.786442, 0.7709917, -0.0000014, -0.00000533)),
    'jupiter': ((238.049257, 3036.301986, 0.0003347, -0.00000165),
                (0.04833475, 0.00016418, -0.0000004676, -0.0000000017),
                (1.308736, -0.0056961, 0.0000039), (99.443414, 1.01053, 0.00035222, -0.00000851)),
    'saturn': ((266.564377, 1223.509884, 0.0003245, -0.0000058),
               (0.05589232, -0.0003455, -0.000000728, 0.00000000074),
               (2.492519, -0.0039189, -0.00001549, 0.00000004),
               (112.790414, 0.8731951, -0.00015218, -0.00000531)),
    'uranus': ((244.19747, 429.863546, 0.000316, -0.0000006), (0.0463444, -0.00002658, 0.000000077),
               (0.772464, 0.0006253, 0.0000395), (73.477111, 0.4986678, 0.0013117)),
    'neptune': ((84.457994, 219.885914, 0.0003205, -0.0000006), (0.00899704, 0.00000633, -0.000000002),
                (1.779242, -0.0095436, -0.0000091), (130.681389, 1.098935, 0.00024987, -0.000004718)),
}


def elements(name, t):
    L, e, i, node = ELEMENTS[name]
    return reduce(poly(L, t)), poly(e, t), poly(i, t), reduce(poly(node, t))


def load_jupsat(path):
    series = {}
    with open(path) as f:
        for line in f:
            if line.startswith('#') or line.startswith('planet\t') or not line.strip():
                continue
            planet, name, c0, c1, c2, form = line.rstrip('\n').split('\t')
            series.setdefault((planet, name), []).append((float(c0), float(c1), float(c2), form))
    return series


def load_moon(path):
    lon, lat = [], []
    with open(path) as f:
        for line in f:
            if line.startswith('#') or line.startswith('series\t') or not line.strip():
                continue
            s, c, d, m, mp, ff = line.split('\t')
            (lon if s == 'L' else lat).append((float(c), int(d), int(m), int(mp), int(ff)))
    return lon, lat


def form_value(form, angles):
    value = 1.0
    for factor in form.split(' * '):
        fn, arg = factor.split(' ')
        k = 1
        if arg[0].isdigit():
            k, arg = int(arg[0]), arg[1:]
        x = k * angles[arg]
        value *= sind(x) if fn == 'sin' else cosd(x)
    return value


def series_sum(terms, nu, angles):
    total = 0.0
    for c0, c1, c2, form in terms:
        total += (c0 + c1 * nu + c2 * nu * nu) * form_value(form, angles)
    return total


# Uranus and Neptune series: (c0, c1, c2, form) with forms over the angles
# named in the dictionary built per planet.
URANUS = {
    'A': [(0.864319, -0.001583, 0, 'sin H'), (0.082222, -0.006833, 0, 'cos H'),
          (0.036017, 0, 0, 'sin 2H'), (-0.003019, 0, 0, 'cos 2H'), (0.008122, 0, 0, 'sin W')],
    'de': [(-0.0003349, 0.0000163, 0, 'sin H'), (0.0020981, 0, 0, 'cos H'), (0.0001311, 0, 0, 'cos H')],
    'B': [(0.120303, 0, 0, 'sin H'), (0.019472, -0.000947, 0, 'cos H'), (0.006197, 0, 0, 'sin 2H')],
    'dl': [(0.010122, -0.000988, 0, 'sin Seta'), (-0.038581, 0.002031, -0.00191, 'cos Seta'),
           (0.034964, -0.001038, 0.000868, 'cos S2eta'), (0.005594, 0, 0, 'sin S3theta'),
           (-0.014808, 0, 0, 'sin zeta'), (-0.005794, 0, 0, 'sin eta'), (0.002347, 0, 0, 'cos eta'),
           (0.009872, 0, 0, 'sin theta'), (0.008803, 0, 0, 'sin 2theta'), (-0.004308, 0, 0, 'sin 3theta')],
    'db': [(0.000458, 0, 0, 'sin eta * sin S'), (-0.000642, 0, 0, 'cos eta * sin S'),
           (-0.000517, 0, 0, 'cos 4theta * sin S'), (-0.000347, 0, 0, 'sin eta * cos S'),
           (-0.000853, 0, 0, 'cos eta * cos S'), (-0.000517, 0, 0, 'sin 4eta * cos S'),
           (0.000403, 0, 0, 'cos 2theta * sin 2S'), (0.000403, 0, 0, 'sin 2theta * cos 2S')],
    'dr': [(-0.025948, 0, 0, ''), (0.004985, 0, 0, 'cos zeta'), (-0.00123, 0, 0, 'cos S'),
           (0.003354, 0, 0, 'cos eta'), (0.005795, 0, 0, 'cos S * sin eta'),
           (-0.001165, 0, 0, 'sin S * sin eta'), (0.001388, 0, 0, 'cos 2S * sin eta'),
           (0.001351, 0, 0, 'cos S * cos eta'), (0.005702, 0, 0, 'sin S * cos eta'),
           (0.001388, 0, 0, 'sin 2S * cos eta'), (0.000904, 0, 0, 'cos 2theta'),
           (0.000894, 0, 0, 'cos theta'), (-0.000894, 0, 0, 'cos 3theta')],
}
NEPTUNE = {
    'A': [(-0.589833, 0.001089, 0, 'sin H'), (-0.056094, 0.004658, 0, 'cos H'), (-0.024286, 0, 0, 'sin 2H')],
    'de': [(0.0004389, 0, 0, 'sin H'), (0.0004262, 0, 0, 'cos H'), (0.0001129, 0, 0, 'sin 2H'),
           (0.0001089, 0, 0, 'cos 2H')],
    'B': [(0.024039, 0, 0, 'sin H'), (-0.025303, 0, 0, 'cos H'), (0.006206, 0, 0, 'sin 2H'),
          (-0.005992, 0, 0, 'cos 2H')],
    'dl': [(-0.009556, 0, 0, 'sin zeta'), (-0.005178, 0, 0, 'sin eta'), (0.002572, 0, 0, 'sin 2theta'),
           (-0.002972, 0, 0, 'cos 2theta * sin G'), (-0.002833, 0, 0, 'sin 2theta * cos G')],
    'db': [(0.000336, 0, 0, 'cos 2theta * sin G'), (0.000364, 0, 0, 'sin 2theta * cos G')],
    'dr': [(-0.040596, 0, 0, ''), (0.004992, 0, 0, 'cos zeta'), (0.002744, 0, 0, 'cos eta'),
           (0.002044, 0, 0, 'cos theta'), (0.001051, 0, 0, 'cos 2theta')],
}


def small_sum(terms, nu, angles):
    total = 0.0
    for c0, c1, c2, form in terms:
        f = form_value(form, angles) if form else 1.0
        total += (c0 + c1 * nu + c2 * nu * nu) * f
    return total


def inner_sum(terms, an):
    # terms: (coefficient, {anomaly: multiple}, phase)
    total = 0.0
    for c, mult, ph in terms:
        x = sum(k * an[name] for name, k in mult.items()) + ph
        total += c * cosd(x)
    return total


MERCURY_L = [(0.00204, {'M2': 5, 'M1': -2}, 12.22), (0.00103, {'M2': 2, 'M1': -1}, -160.692),
             (0.00091, {'M5': 2, 'M1': -1}, -37.003), (0.00078, {'M2': 5, 'M1': -3}, 10.137)]
MERCURY_R = [(0.000007525, {'M5': 2, 'M1': -1}, 53.013), (0.000006802, {'M2': 5, 'M1': -3}, -259.918),
             (0.000005457, {'M2': 2, 'M1': -2}, -71.188), (0.000003569, {'M2': 5, 'M1': -1}, -77.75)]
VENUS_L = [(0.00313, {'M': 2, 'M2': -2}, -148.225), (0.00198, {'M': 3, 'M2': -3}, 2.565),
           (0.00136, {'M': 1, 'M2': -1}, -119.107), (0.00096, {'M': 3, 'M2': -2}, -135.912),
           (0.00082, {'M5': 1, 'M2': -1}, -208.087)]
VENUS_R = [(0.000022501, {'M': 2, 'M2': -2}, -58.208), (0.000019045, {'M': 3, 'M2': -3}, 92.577),
           (0.000006887, {'M5': 1, 'M2': -1}, -118.09), (0.000005172, {'M': 1, 'M2': -1}, -29.11),
           (0.00000362, {'M': 5, 'M2': -4}, -104.208), (0.000003283, {'M': 4, 'M2': -4}, 63.513),
           (0.000003074, {'M5': 2, 'M2': -2}, -55.167)]
MARS_L = [(0.00705, {'M5': 1, 'M4': -1}, -48.958), (0.00607, {'M5': 2, 'M4': -1}, -188.35),
          (0.00445, {'M5': 2, 'M4': -2}, -191.897), (0.00388, {'M': 1, 'M4': -2}, 20.495),
          (0.00238, {'M': 1, 'M4': -1}, 35.097), (0.00204, {'M': 2, 'M4': -3}, 158.638),
          (0.00177, {'M4': 3, 'M2': -1}, -57.602), (0.00136, {'M': 2, 'M4': -4}, 154.093),
          (0.00104, {'M5': 1}, 17.618)]
MARS_R = [(0.000053227, {'M5': 1, 'M4': -1}, 41.1306), (0.000050989, {'M5': 2, 'M4': -2}, -101.9847),
          (0.000038278, {'M5': 2, 'M4': -1}, -98.3292), (0.000015996, {'M': 1, 'M4': -1}, -55.555),
          (0.000014764, {'M': 2, 'M4': -3}, 68.622), (0.000008966, {'M5': 1, 'M4': -2}, 43.615),
          (0.000007914, {'M5': 3, 'M4': -2}, -139.737), (0.000007004, {'M5': 2, 'M4': -3}, -102.888),
          (0.00000662, {'M': 1, 'M4': -2}, 113.202), (0.00000493, {'M5': 3, 'M4': -3}, -76.243),
          (0.000004693, {'M': 3, 'M4': -5}, 190.603), (0.000004571, {'M': 2, 'M4': -4}, 244.702),
          (0.000004409, {'M5': 3, 'M4': -1}, -115.828)]

PLUTO = [
    (0, 0, 1, -19798886, 19848454, -5453098, -14974876, 66867334, 68955876),
    (0, 0, 2, 897499, -4955707, 3527363, 1672673, -11826086, -333765),
    (0, 0, 3, 610820, 1210521, -1050939, 327763, 1593657, -1439953),
    (0, 0, 4, -341639, -189719, 178691, -291925, -18948, 482443),
    (0, 0, 5, 129027, -34863, 18763, 100448, -66634, -85576),
    (0, 0, 6, -38215, 31061, -30594, -25838, 30841, -5765),
    (0, 1, -1, 20349, -9886, 4965, 11263, -6140, 22254),
    (0, 1, 0, -4045, -4904, 310, -132, 4434, 4443),
    (0, 1, 1, -5885, -3238, 2036, -947, -1518, 641),
    (0, 1, 2, -3812, 3011, -2, -674, -5, 792),
    (0, 1, 3, -601, 3468, -329, -563, 518, 518),
    (0, 2, -2, 1237, 463, -64, 39, -13, -221),
    (0, 2, -1, 1086, -911, -94, 210, 837, -494),
    (0, 2, 0, 595, -1229, -8, -160, -281, 616),
    (1, -1, 0, 2484, -485, -177, 259, 260, -395),
    (1, -1, 1, 839, -1414, 17, 234, -191, -396),
    (1, 0, -3, -964, 1059, 582, -285, -3218, 370),
    (1, 0, -2, -2303, -1038, -298, 692, 8019, -7869),
    (1, 0, -1, 7049, 747, 157, 201, 105, 45637),
    (1, 0, 0, 1179, -358, 304, 825, 8623, 8444),
    (1, 0, 1, 393, -63, -124, -29, -896, -801),
    (1, 0, 2, 111, -268, 15, 8, 208, -122),
    (1, 0, 3, -52, -154, 7, 15, -133, 65),
    (1, 0, 4, -78, -30, 2, 2, -16, 0),
    (1, 1, -3, -34, -26, 4, 2, -22, 7),
    (1, 1, -2, -43, 1, 3, 0, -8, 16),
    (1, 1, -1, -15, 21, 1, -1, 2, 9),
    (1, 1, 0, -1, 15, 0, -2, 12, 5),
    (1, 1, 1, 4, 7, 1, 0, 1, -3),
    (1, 1, 3, 1, 5, 1, -1, 1, 0),
    (2, 0, -6, 8, 3, -2, -3, 9, 5),
    (2, 0, -5, -3, 6, 1, 2, 2, -1),
    (2, 0, -4, 6, -13, -8, 2, 14, 10),
    (2, 0, -3, 10, 22, 10, -7, -65, 12),
    (2, 0, -2, -57, -32, 0, 21, 126, -233),
    (2, 0, -1, 157, -46, 8, 5, 270, 1068),
    (2, 0, 0, 12, -18, 13, 16, 254, 155),
    (2, 0, 1, -4, 8, -2, -3, -26, -2),
    (2, 0, 2, -5, 0, 0, 0, 7, 0),
    (2, 0, 3, 3, 4, 0, 1, -11, 4),
    (3, 0, -2, -1, -1, 0, 1, 4, -14),
    (3, 0, -1, 6, -3, 0, 0, 18, 35),
    (3, 0, 0, -1, -2, 0, 1, 13, 3),
]


def pluto(jd):
    if jd < 2409543.0 or jd >= 2488070.0:
        return 0.0, 0.0, 0.0
    t = (jd - 2451545.0) * 2.7378507871321012e-05
    J = (34.35 + 3034.9057 * t) * RAD
    S = (50.08 + 1222.1138 * t) * RAD
    P = (238.96 + 144.96 * t) * RAD
    l, b, r = 238.956785 + 144.96 * t, -3.908202, 40.7247248
    for i, j, k, al, bl, ab, bb, ar, br in PLUTO:
        a = k * P + j * S + i * J
        l += (bl * math.cos(a) + al * math.sin(a)) * 0.000001
        b += (bb * math.cos(a) + ab * math.sin(a)) * 0.000001
        r += (br * math.cos(a) + ar * math.sin(a)) * 0.0000001
    return l, b, r


def moon(jd, lon_terms, lat_terms):
    t = (jd - 2415020.0) * 2.7378507871321012e-05

    def red(x):
        return x + math.floor(x * INV360) * -360.0

    Lp = red(270.434164 + 481267.8831 * t - 0.001133 * t * t + 0.0000019 * t ** 3)
    M = red(358.475833 + 35999.0498 * t - 0.000150 * t * t - 0.0000033 * t ** 3)
    Mp = red(296.104608 + 477198.8491 * t + 0.009192 * t * t + 0.0000144 * t ** 3)
    D = red(350.737486 + 445267.1142 * t - 0.001436 * t * t + 0.0000019 * t ** 3)
    F = red(11.250889 + 483202.0251 * t - 0.003211 * t * t - 0.0000003 * t ** 3)
    Om = red(259.183275 - 1934.142 * t + 0.002078 * t * t + 0.0000022 * t ** 3)
    s1 = sind(51.2 + 20.2 * t)
    Lp += 0.000233 * s1
    M -= 0.001778 * s1
    Mp += 0.000817 * s1
    D += 0.002011 * s1
    s2 = 0.003964 * sind(346.56 + 132.87 * t - 0.0091731 * t * t)
    Lp += s2
    Mp += s2
    D += s2
    F += s2
    s3 = sind(Om)
    Lp += 0.001964 * s3
    Mp += 0.002541 * s3
    D += 0.001964 * s3
    F -= 0.024691 * s3
    E = 1.0 - 0.002495 * t - 0.00000752 * t * t
    lam = Lp
    for c, d, m, mp, f in lon_terms:
        lam += c * E ** abs(m) * sind(d * D + m * M + mp * Mp + f * F)
    B = 0.0
    for c, d, m, mp, f in lat_terms:
        B += c * E ** abs(m) * sind(d * D + m * M + mp * Mp + f * F)
    beta = B * (1.0 - 0.0004664 * cosd(Om) - 0.0000754 * cosd(Om + 275.05 - 2.3 * t))
    return lam, beta


def laskar_obliquity(jd):
    u = (jd - 2451545.0) / 3652500.0
    coeffs = [-4680.93, -1.55, 1999.25, -51.38, -249.67, -39.05, 7.12, 27.87, 5.79, 2.45]
    eps = 84381.448
    for n, c in enumerate(coeffs, 1):
        eps += c * u ** n
    return eps / 3600.0


def geocentric(l, b, r, sun_l, R, eps):
    d = l - sun_l
    N = r * cosd(b) * sind(d)
    Dd = r * cosd(b) * cosd(d) + R
    lam = math.atan2(N, Dd) / RAD
    if lam < 0:
        lam += 360.0
    lam = reduce(lam + sun_l)
    delta = math.sqrt((r * sind(b)) ** 2 + Dd ** 2 + N ** 2)
    beta = math.asin(sind(b) * r / delta) / RAD
    ra = math.atan2(sind(lam) * cosd(eps) - tand(beta) * sind(eps), cosd(lam)) / RAD
    dec = math.asin(sind(lam) * sind(eps) * cosd(beta) + sind(beta) * cosd(eps)) / RAD
    if ra < 0:
        ra += 360.0
    return [reduce(l), b, r, ra, dec, delta]


def table(jd, js, lon_terms, lat_terms):
    t = (jd - 2415020.0) * 2.7378507871321012e-05
    rec = [None] * 10
    # Sun
    M = reduce(358.47583 + t * (35999.04975 + t * (-0.00015 - 0.0000033 * t)))
    L0 = reduce(279.69668 + t * (36000.76892 + 0.0003025 * t))
    C = ((1.91946 - 0.004789 * t - 0.000014 * t * t) * sind(M) + (0.020094 - 0.0001 * t) * sind(2 * M)
         + 0.000293 * sind(3 * M))
    sun_l = reduce(L0 + C)
    e = 0.01675104 - 0.0000418 * t - 0.000000126 * t * t
    R = 1.0000002 * (1 - e * e) / (1 + e * cosd(M + C))
    Om = 259.18 - 1934.142 * t
    app = sun_l - 0.00569 - 0.00479 * sind(Om)
    eps = 23.452294 + t * (-0.0130125 + t * (-0.00000164 + 0.000000503 * t)) + 0.00256 * cosd(Om)
    ra = math.atan2(sind(app) * cosd(eps), cosd(app)) / RAD
    if ra < 0:
        ra += 360.0
    rec[0] = [sun_l, 0.0, 0.0, ra, math.asin(sind(app) * sind(eps)) / RAD, R, 0.0]
    an = {
        'M': M,
        'M1': reduce(102.27938 + 149472.51529 * t + 0.000007 * t * t),
        'M2': reduce(212.60322 + 58517.80387 * t + 0.001286 * t * t),
        'M4': reduce(319.51913 + 19139.85475 * t + 0.000181 * t * t),
        'M5': reduce(225.32833 + 3034.69202 * t - 0.000722 * t * t),
        'M6': reduce(175.46622 + 1221.55147 * t - 0.000502 * t * t),
    }
    # Mercury
    L, ec, inc, node = elements('mercury', t)
    l, b, r = orbit(L, ec, inc, node, 0.3870986, an['M1'], 0.0)
    rec[1] = geocentric(l + inner_sum(MERCURY_L, an), b, r + inner_sum(MERCURY_R, an), sun_l, R, eps) + [1.5]
    # Venus
    L, ec, inc, node = elements('venus', t)
    dv = 0.00077 * sind(237.24 + 150.27 * t)
    l, b, r = orbit(L + dv, ec, inc, node, 0.7233316, an['M2'] + dv, 0.0)
    rec[2] = geocentric(l + inner_sum(VENUS_L, an), b, r + inner_sum(VENUS_R, an), sun_l, R, eps) + [0.0]
    # Mars
    L, ec, inc, node = elements('mars', t)
    phi = 3 * an['M5'] - 8 * an['M4'] + 4 * M
    dm = -0.01133 * sind(phi) - 0.00933 * cosd(phi)
    l, b, r = orbit(L + dm, ec, inc, node, 1.5236883, an['M4'] + dm, 0.0)
    rec[4] = geocentric(l + inner_sum(MARS_L, an), b, r + inner_sum(MARS_R, an), sun_l, R, eps) + [1.0]
    # Arguments of the outer planets
    nu = t / 5.0 + 0.1
    P = reduce(237.47555 + 3034.9061 * t)
    Q = reduce(265.9165 + 1222.1139 * t)
    S = reduce(243.51721 + 428.4677 * t)
    G = reduce(83.76922 + 218.4901 * t)
    js_angles = {'V': reduce(5 * Q - 2 * P), 'W': reduce(2 * P - 6 * Q + 3 * S), 'Q': Q,
                 'zeta': reduce(Q - P), 'psi': reduce(S - Q)}
    H = reduce(2 * G - S)
    # Jupiter
    L, ec, inc, node = elements('jupiter', t)
    A = series_sum(js[('jupiter', 'A')], nu, js_angles)
    de = series_sum(js[('jupiter', 'de')], nu, js_angles)
    B = series_sum(js[('jupiter', 'B')], nu, js_angles)
    da = series_sum(js[('jupiter', 'da')], nu, js_angles)
    m = an['M5'] + A - B / ec
    l, b, r = orbit(L, ec + de, inc, node, 5.202561 + da, m, A)
    rec[5] = geocentric(l, b, r, sun_l, R, eps) + [0.0]
    # Saturn
    L, ec, inc, node = elements('saturn', t)
    A = series_sum(js[('saturn', 'A')], nu, js_angles)
    de = series_sum(js[('saturn', 'de')], nu, js_angles)
    B = series_sum(js[('saturn', 'B')], nu, js_angles)
    da = series_sum(js[('saturn', 'da')], nu, js_angles)
    db = series_sum(js[('saturn', 'db')], nu, js_angles)
    m = an['M6'] + A - B / ec
    l, b, r = orbit(L + A, ec + de, inc, node, 9.554747 + da, m, 0.0)
    rec[6] = geocentric(l, b + db, r, sun_l, R, eps) + [1.0]
    # Uranus
    eta = reduce(S - Q)
    theta = reduce(G - S)
    ua = {'H': H, 'W': js_angles['W'], 'S': S, 'zeta': reduce(S - P), 'eta': eta, 'theta': theta,
          'Seta': S + eta, 'S2eta': 2 * S + eta, 'S3theta': S + 3 * theta}
    L, ec, inc, node = elements('uranus', t)
    A = small_sum(URANUS['A'], nu, ua)
    de = small_sum(URANUS['de'], nu, ua)
    B = small_sum(URANUS['B'], nu, ua)
    a = 19.21814 - 0.003825 * cosd(H)
    m7 = reduce(72.64878 + 428.37911 * t + 0.000079 * t * t)
    l, b, r = orbit(L, ec + de, inc, node, a, m7 + A - B / ec, A)
    rec[7] = geocentric(l + small_sum(URANUS['dl'], nu, ua), b + small_sum(URANUS['db'], nu, ua),
                        r + small_sum(URANUS['dr'], nu, ua), sun_l, R, eps) + [5.9]
    # Neptune
    na = {'H': H, 'G': G, 'zeta': reduce(G - P), 'eta': reduce(G - Q), 'theta': reduce(G - S)}
    L, ec, inc, node = elements('neptune', t)
    A = small_sum(NEPTUNE['A'], nu, na)
    de = small_sum(NEPTUNE['de'], nu, na)
    B = small_sum(NEPTUNE['B'], nu, na)
    a = 30.10957 + 0.008189 * cosd(H) - 0.000817 * sind(H) + 0.000781 * cosd(2 * H)
    m8 = 37.73063 + 218.46134 * t - 0.00007 * t * t
    l, b, r = orbit(L, ec + de, inc, node, a, m8 + A - B / ec, A)
    rec[8] = geocentric(l + small_sum(NEPTUNE['dl'], nu, na), b + small_sum(NEPTUNE['db'], nu, na),
                        r + small_sum(NEPTUNE['dr'], nu, na), sun_l, R, eps) + [8.0]
    # Pluto
    l, b, r = pluto(jd)
    rec[9] = geocentric(l, b, r, sun_l, R, eps) + [14.0]
    # Moon: right ascension and declination only, mean obliquity of date.
    lam, beta = moon(jd, lon_terms, lat_terms)
    ob = laskar_obliquity(jd) * RAD
    lr, br = lam * RAD, beta * RAD
    mra = math.atan2(math.sin(lr) * math.cos(ob) - math.tan(br) * math.sin(ob), math.cos(lr)) / RAD
    mra %= 360.0
    mdec = math.asin(math.sin(br) * math.cos(ob) + math.cos(br) * math.sin(ob) * math.sin(lr)) / RAD
    rec[3] = [0.0, 0.0, 0.0, mra, mdec, 0.0, 0.0]
    return rec


def dates():
    # 1890-01-01 to 2110-01-01 in uneven steps, plus the edges of Pluto's window.
    start, end = 2411368.5, 2491723.5
    n = 400
    out = [start + (end - start) * k / n + 0.37 * (k % 7) for k in range(n + 1)]
    out += [2451545.0, 2409543.0, 2488070.0, 2488069.999, 2415020.0]
    return out


def angle_difference(a, b):
    d = abs(a - b) % 360.0
    return min(d, 360.0 - d)


def main():
    dump, moon_tsv, jupsat_tsv = sys.argv[1:4]
    js = load_jupsat(jupsat_tsv)
    lon_terms, lat_terms = load_moon(moon_tsv)
    jds = dates()
    stdin = ''.join('%.17g\n' % jd for jd in jds)
    out = subprocess.run([dump], input=stdin, capture_output=True, text=True, check=True).stdout
    lines = out.split('\n')
    failures = 0
    worst = 0.0
    names = ['Sun', 'Mercury', 'Venus', 'Moon', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto']
    for n, jd in enumerate(jds):
        want = table(jd, js, lon_terms, lat_terms)
        for body in range(10):
            fields = lines[n * 10 + body].split()
            if int(fields[0]) != body:
                print('dump out of step at JD %.6f' % jd)
                return 1
            got = [float(x) for x in fields[1:8]]
            for f in range(7):
                if f in (0, 3):
                    diff = angle_difference(got[f], want[body][f])
                else:
                    diff = abs(got[f] - want[body][f])
                worst = max(worst, diff)
                if not diff <= TOLERANCE:
                    failures += 1
                    if failures <= 20:
                        print('%s field %d at JD %.6f: library %.12f, reference %.12f'
                              % (names[body], f + 1, jd, got[f], want[body][f]))
    if failures:
        print('%d fields differ by more than %g (largest difference %.3g)' % (failures, TOLERANCE, worst))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
