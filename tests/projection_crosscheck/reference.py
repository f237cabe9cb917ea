#!/usr/bin/env python3
"""Second implementation of the map projection, clipping, curve drawing,
obliquity, ecliptic conversion and precession, compared with the library.

The script draws a few thousand random inputs for maps centred on three
observer latitudes (and a few maps of other field radii), has the driver
given on the command line run them through the library, computes the same
calls itself and compares: pixels, visibility, results and drawing calls
exactly, angles to 1e-9 degrees. It prints only the failures and a closing
count line; its exit status is 0 only when everything agrees.
"""

import math
import random
import subprocess
import sys

# ---- constants of the library's arithmetic -------------------------------

RAD = 0.0174532925199            # pi/180 as the projection stores it
HALF_DEGREE = 0.00872664625995   # radians, in degrees_per_pixel
DEG2RAD = 0.017453292519943295
RAD2DEG = 57.29577951308232
INV360 = 0.002777777777777778
ARCSEC = 0.0002777777777777778
UNWRITTEN = 12345
ANGLE_TOLERANCE = 1e-9           # degrees


def to_int16(v):
    """Low 16 bits of an integer, as a signed value."""
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


def c_div(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def pixel(v):
    """A double truncated toward zero, low 16 bits kept."""
    if math.isnan(v) or math.isinf(v):
        return 0
    return to_int16(int(v))


# ---- projection -------------------------------------------------------------

class Map:
    """The derived projection, as INITXFORM leaves it."""

    def __init__(self):
        self.kind = 0
        self.ra0 = 0.0
        self.sin_dec0 = 0.0
        self.cos_dec0 = 0.0
        self.radius = 0.0
        self.cx = 0
        self.cy = 0
        self.xs = 0.0
        self.ys = 0.0
        self.k = 0.0
        self.dpp = 0.0


def init_xform(m, width, height, left, top, kind, north_up, ra0, dec0, field):
    m.kind = kind
    if not field > 0.0 or height == 0:
        return 0, None
    m.ra0 = ra0
    m.cx = to_int16(left + c_div(width, 2))
    m.cy = to_int16(top + c_div(height, 2))
    m.xs, m.ys = (1.0, -1.0) if north_up else (-1.0, 1.0)
    if kind == 2:
        m.radius = field * RAD
    side = min(width, height)
    m.k = side / (math.tan(field * 0.5 * RAD) * 4.0)
    m.dpp = 1.0 / (math.tan(HALF_DEGREE) * 2.0 * m.k)
    m.sin_dec0 = math.sin(dec0 * RAD)
    m.cos_dec0 = math.cos(dec0 * RAD)
    return 1, m.dpp


def xform(m, dec, ra):
    """Returns (visible, x, y); None for an output left unwritten."""
    if m.kind != 2:
        return None, None, None
    da = (ra - m.ra0) * RAD
    d = dec * RAD
    cosc = math.cos(da) * math.cos(d) * m.cos_dec0 + math.sin(d) * m.sin_dec0
    if cosc > 1.0:
        c = 0.0
    elif cosc < -1.0:
        c = math.pi
    else:
        c = math.acos(cosc)
    if not c <= m.radius:
        return 0, None, None
    t = (math.cos(d) * math.cos(da) * m.cos_dec0 + math.sin(d) * m.sin_dec0 + 1.0) / m.k
    x = (math.sin(da) / t) * math.cos(d) * (-2.0) * m.xs + m.cx + 0.5
    y = ((math.sin(d) * m.cos_dec0 - math.cos(d) * math.cos(da) * m.sin_dec0) / t) * 2.0 * m.ys \
        + m.cy + 0.5
    return 1, pixel(x), pixel(y)


def clip(m, dec1, ra1, dec2, ra2):
    """Returns (result, x1, y1, x2, y2, dec1', ra1', dec2', ra2')."""
    out = [dec1, ra1, dec2, ra2]
    v1, x1, y1 = xform(m, dec1, ra1)
    v2, x2, y2 = xform(m, dec2, ra2)
    if v1 == 1 and v2 == 1:
        return (1, x1, y1, x2, y2, *out)
    if v1 != 1 and v2 != 1:
        return (0, None, None, None, None, *out)
    # One end on the map: its pixel stands in until one is projected.
    keep = (x1, y1) if v1 == 1 else (x2, y2)
    a1, a2 = ra1, ra2
    gap = max(a1, a2) - min(a1, a2)
    if abs(gap - 360.0) < abs(gap):
        if a2 > 180.0:
            a2 -= 360.0
        else:
            a1 -= 360.0

    def point(dec, ra, fallback):
        v, x, y = xform(m, dec, ra)
        return [dec, ra, v, x if v == 1 else fallback[0], y if v == 1 else fallback[1]]

    p = point(dec1, a1, keep)
    q = point(dec2, a2, keep)
    rounds = 0
    while True:
        mid = point((p[0] + q[0]) * 0.5, (p[1] + q[1]) * 0.5, keep)
        if mid[2] == p[2]:
            p = mid
        else:
            q = mid
        rounds += 1
        if abs(p[0] - q[0]) <= m.dpp and abs(p[1] - q[1]) <= m.dpp:
            break
        if rounds >= 2048:
            break
    if v1 == 1:
        return (1, x1, y1, p[3], p[4], out[0], out[1], p[0], p[1])
    return (1, q[3], q[4], x2, y2, q[0], q[1], out[2], out[3])


def curve(m, dec1, ra1, dec2, ra2, x1, y1, x2, y2, depth, calls):
    if m.kind in (2, 3, 4):
        if ra1 - ra2 > 180.0:
            ra1 -= 360.0
        elif ra2 - ra1 > 180.0:
            ra2 -= 360.0
    mdec = (dec1 + dec2) * 0.5
    mra = (ra1 + ra2) * 0.5
    v, xm, ym = xform(m, mdec, mra)
    if v == 1 and depth < 100:
        off = abs(c_div(x1 + x2, 2) - xm) + abs(c_div(y1 + y2, 2) - ym)
        if off > 0:
            curve(m, dec1, ra1, mdec, mra, x1, y1, xm, ym, depth + 1, calls)
            curve(m, mdec, mra, dec2, ra2, xm, ym, x2, y2, depth + 2, calls)
            return
    calls.append(('M', x1, y1))
    calls.append(('L', x2, y2))


# ---- obliquity, conversion, precession ---------------------------------------

OBLIQUITY_TERMS = [
    -1.3002583333333335, -0.00043055555555555555, 0.5553472222222222,
    -0.014272222222222223, -0.06935277777777778, -0.010847222222222222,
    0.001977777777777778, 0.007741666666666667, 0.0016083333333333334,
    0.0006805555555555556,
]


def obliquity(jd):
    u = (jd - 2451545.0) * 2.737850787132101e-07
    eps = 23.43929111111111
    if abs(jd - 2451545.0) < 3652500.0:
        power = u
        for term in OBLIQUITY_TERMS:
            eps += term * power
            power *= u
    return eps


def ecliptic_to_equatorial(jd, lon, lat):
    e = obliquity(jd) * DEG2RAD
    lam = lon * DEG2RAD
    bet = lat * DEG2RAD
    ra = math.atan2(math.sin(lam) * math.cos(e) - math.tan(bet) * math.sin(e), math.cos(lam)) * RAD2DEG
    ra = ra - 360.0 * math.floor(ra * INV360)
    dec = math.asin(math.sin(bet) * math.cos(e) + math.cos(bet) * math.sin(e) * math.sin(lam)) * RAD2DEG
    return ra, dec


def precession_angles(epoch):
    t = (epoch - 2000.0) * 0.01
    zeta = 0.017998 * t ** 3 + 0.30188 * t ** 2 + 2306.2181 * t
    z = 0.018203 * t ** 3 + 1.09468 * t ** 2 + 2306.2181 * t
    theta = -0.041833 * t ** 3 - 0.42665 * t ** 2 + 2004.3109 * t
    return tuple(a * DEG2RAD * ARCSEC for a in (zeta, z, theta))


def precess(angles, ra, dec):
    zeta, z, theta = angles
    a0 = ra * math.pi / 180.0
    d0 = dec * math.pi / 180.0
    a = math.sin(a0 + zeta) * math.cos(d0)
    b = math.cos(a0 + zeta) * math.cos(d0) * math.cos(theta) - math.sin(d0) * math.sin(theta)
    c = math.cos(a0 + zeta) * math.cos(d0) * math.sin(theta) + math.sin(d0) * math.cos(theta)
    ra1 = (math.atan2(a, b) + z) * 180.0 / math.pi
    if dec > 85.0:
        dec1 = math.acos(math.sqrt(b * b + a * a)) * 180.0 / math.pi
    else:
        dec1 = math.asin(c) * 180.0 / math.pi
    return ra1, dec1


# ---- the comparison -----------------------------------------------------------

LATITUDES = [47.666667, -33.0, 0.0]
MAPS = [(400, 400, 20, 20), (601, 480, 7, 33), (768, 768, 0, 0)]
# Maps of other field radii, to reach the edge of the visibility test.
WIDE_AND_NARROW = [(30.0, 12.5), (150.0, -61.0), (179.999, 71.0), (200.0, -5.0)]
POINTS_PER_MAP = 2000
SEGMENTS_PER_MAP = 1500


def hexf(v):
    return float.hex(float(v))


def random_position(rng):
    dec = math.degrees(math.asin(rng.uniform(-1.0, 1.0)))
    return dec, rng.uniform(0.0, 360.0)


def random_segment(rng):
    dec1, ra1 = random_position(rng)
    if rng.random() < 0.15:
        # Across right ascension 0, in either order.
        ra1 = rng.uniform(340.0, 360.0)
        ra2 = rng.uniform(0.0, 20.0)
        if rng.random() < 0.5:
            ra1, ra2 = ra2, ra1
    else:
        ra2 = ra1 + rng.uniform(-40.0, 40.0)
    dec2 = max(-90.0, min(90.0, dec1 + rng.uniform(-40.0, 40.0)))
    return dec1, ra1, dec2, ra2


class Checker:
    def __init__(self):
        self.commands = []
        self.expect = []   # (what, kind, expected)
        self.failures = 0
        self.compared = 0

    def add(self, command, what, kind, expected):
        self.commands.append(command)
        self.expect.append((what, kind, expected))

    def fail(self, what, want, got):
        self.failures += 1
        if self.failures <= 20:
            print(f"MISMATCH {what}: want {want} got {got}")

    def run(self, driver):
        text = "\n".join(self.commands) + "\n"
        done = subprocess.run([driver], input=text, capture_output=True, text=True, check=False)
        if done.returncode != 0:
            print(f"driver failed ({done.returncode}): {done.stderr.strip()}")
            return False
        lines = done.stdout.splitlines()
        if len(lines) != len(self.expect):
            print(f"driver gave {len(lines)} lines for {len(self.expect)} calls")
            return False
        for line, (what, kind, expected) in zip(lines, self.expect):
            self.compared += 1
            getattr(self, "compare_" + kind)(what, expected, line.split())
        return True

    @staticmethod
    def unwritten(v):
        return UNWRITTEN if v is None else v

    def compare_angles(self, what, want, got):
        values = [float.fromhex(g) for g in got]
        if len(values) != len(want) or any(
                not abs(w - g) <= ANGLE_TOLERANCE for w, g in zip(want, values)):
            self.fail(what, want, values)

    def compare_init(self, what, want, got):
        result, dpp = int(got[0]), float.fromhex(got[1])
        if result != want[0] or (want[0] == 1 and dpp != want[1]):
            self.fail(what, want, (result, dpp))

    def compare_xform(self, what, want, got):
        want = tuple(self.unwritten(v) for v in want)
        values = tuple(int(g) for g in got)
        if values != want:
            self.fail(what, want, values)

    def compare_clip(self, what, want, got):
        ints = tuple(int(g) for g in got[:5])
        angles = [float.fromhex(g) for g in got[5:]]
        want_ints = tuple(self.unwritten(v) for v in want[:5])
        if ints != want_ints or any(not abs(w - g) <= ANGLE_TOLERANCE
                                    for w, g in zip(want[5:], angles)):
            self.fail(what, (want_ints, want[5:]), (ints, angles))

    def compare_curve(self, what, want, got):
        count = int(got[0])
        calls = [(got[i], int(got[i + 1]), int(got[i + 2])) for i in range(1, len(got), 3)]
        if count != len(want) or calls != want:
            self.fail(what, f"{len(want)} calls {want[:6]}...", f"{count} calls {calls[:6]}...")


def projection_cases(chk, rng):
    m = Map()
    maps = []
    for lat in LATITUDES:
        for (w, h, left, top) in MAPS:
            maps.append((w, h, left, top, 2, 1 if lat >= 0.0 else 0, rng.uniform(0.0, 360.0), lat, 90.0))
    for field, lat in WIDE_AND_NARROW:
        maps.append((500, 500, 10, 10, 2, 1 if lat >= 0.0 else 0, rng.uniform(0.0, 360.0), lat, field))
    for layout in maps:
        ints = " ".join(str(v) for v in layout[:6])
        reals = " ".join(hexf(v) for v in layout[6:])
        where = f"map {layout}"
        chk.add(f"I {ints} {reals}", where, "init", init_xform(m, *layout))
        for _ in range(POINTS_PER_MAP):
            dec, ra = random_position(rng)
            chk.add(f"X {hexf(dec)} {hexf(ra)}", f"{where} XFORM({dec!r}, {ra!r})", "xform",
                    xform(m, dec, ra))
        for _ in range(SEGMENTS_PER_MAP):
            seg = random_segment(rng)
            clipped = clip(m, *seg)
            chk.add("C " + " ".join(hexf(v) for v in seg), f"{where} CLIPR_XFORM{seg!r}", "clip",
                    clipped)
            if clipped[0] == 1:
                # As the renderer does: the visible piece is drawn as a curve.
                depth = 0 if rng.random() < 0.9 else rng.randrange(-5, 120)
                ends = [clipped[5], clipped[6], clipped[7], clipped[8]]
                pixels = list(clipped[1:5])
                calls = []
                curve(m, *ends, *pixels, depth, calls)
                chk.add("D " + " ".join(hexf(v) for v in ends) + " " +
                        " ".join(str(v) for v in pixels) + f" {depth}",
                        f"{where} DRAWCURVELINE{tuple(ends + pixels)} depth {depth}", "curve", calls)
    # Refused records keep the previous map.
    for layout in [(400, 400, 20, 20, 2, 1, 10.0, 5.0, 0.0), (400, 0, 20, 20, 2, 1, 10.0, 5.0, 90.0),
                 (400, 400, 20, 20, 2, 1, 10.0, 5.0, -5.0)]:
        ints = " ".join(str(v) for v in layout[:6])
        reals = " ".join(hexf(v) for v in layout[6:])
        chk.add(f"I {ints} {reals}", f"refused map {layout}", "init", init_xform(m, *layout))
        dec, ra = random_position(rng)
        chk.add(f"X {hexf(dec)} {hexf(ra)}", f"after refused map XFORM({dec!r}, {ra!r})", "xform",
                xform(m, dec, ra))
    # A kind other than 2 silences the projection.
    layout = (400, 400, 20, 20, 3, 1, 10.0, 5.0, 90.0)
    chk.add("I " + " ".join(str(v) for v in layout[:6]) + " " + " ".join(hexf(v) for v in layout[6:]),
            f"map {layout}", "init", init_xform(m, *layout))
    chk.add("X 0x0p+0 0x0p+0", "kind 3 XFORM", "xform", xform(m, 0.0, 0.0))
    chk.add("C 0x0p+0 0x0p+0 0x1p+0 0x1p+0", "kind 3 CLIPR_XFORM", "clip", clip(m, 0.0, 0.0, 1.0, 1.0))


def state_at_load_cases(chk):
    """The first calls of the driver's process: the library's state is zero."""
    m = Map()
    chk.add("X 0x0p+0 0x0p+0", "XFORM before any INITXFORM", "xform", xform(m, 0.0, 0.0))
    chk.add("C 0x0p+0 0x0p+0 0x1p+0 0x1p+0", "CLIPR_XFORM before any INITXFORM", "clip",
            clip(m, 0.0, 0.0, 1.0, 1.0))
    calls = []
    curve(m, 0.0, 40.0, 0.0, 160.0, 350, 275, 90, 275, 0, calls)
    chk.add("D 0x0p+0 0x1.4p+5 0x0p+0 0x1.4p+7 350 275 90 275 0",
            "DRAWCURVELINE before any INITXFORM", "curve", calls)
    chk.add(f"Q {hexf(200.0)} {hexf(-30.0)}", "PRECESSOBJECT before any DEFINEPRECESSION",
            "angles", (-160.0, -30.0))


def astronomy_cases(chk, rng):
    for _ in range(2000):
        jd = 2451545.0 + rng.uniform(-5.5e6, 5.5e6)
        chk.add(f"O {hexf(jd)}", f"OBLIQEQ({jd!r})", "angles", (obliquity(jd),))
    for jd in (2451545.0 + 3652500.0, 2451545.0 - 3652500.0, 2451545.0 + 3652499.0):
        chk.add(f"O {hexf(jd)}", f"OBLIQEQ({jd!r})", "angles", (obliquity(jd),))
    for _ in range(2000):
        jd = 2451545.0 + rng.uniform(-4e6, 4e6)
        lon = rng.uniform(0.0, 360.0)
        lat = rng.uniform(-89.0, 89.0)
        chk.add(f"E {hexf(jd)} {hexf(lon)} {hexf(lat)}", f"ECLIPTOEQ({jd!r}, {lon!r}, {lat!r})",
                "angles", ecliptic_to_equatorial(jd, lon, lat))
    angles = (0.0, 0.0, 0.0)
    for _ in range(2000):
        if rng.random() < 0.02:
            epoch = rng.uniform(1000.0, 3000.0)
            angles = precession_angles(epoch)
            chk.add(f"P {hexf(epoch)}", "DEFINEPRECESSION", "ok", None)
        ra, dec = rng.uniform(0.0, 360.0), math.degrees(math.asin(rng.uniform(-1.0, 1.0)))
        if rng.random() < 0.1:
            dec = rng.uniform(84.0, 90.0) * (1 if rng.random() < 0.5 else -1)
        chk.add(f"Q {hexf(ra)} {hexf(dec)}", f"PRECESSOBJECT({ra!r}, {dec!r})", "angles",
                precess(angles, ra, dec))


def main():
    if len(sys.argv) != 2:
        print("usage: reference.py DRIVER")
        return 2
    rng = random.Random(20261222)
    chk = Checker()
    chk.compare_ok = lambda what, want, got: None if got == ["ok"] else chk.fail(what, "ok", got)
    state_at_load_cases(chk)
    astronomy_cases(chk, rng)
    projection_cases(chk, rng)
    if not chk.run(sys.argv[1]):
        return 1
    print(f"{chk.compared} calls compared, {chk.failures} mismatches")
    return 0 if chk.failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
