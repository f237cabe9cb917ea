#!/usr/bin/env python3
"""The rendered map checked against positions computed here on their own.

Usage: check.py ZENAVIEW REPO_DIR WORK_DIR

Renders two maps with `zenaview --render` (square pictures, so the map
square starts at the top left corner): Seattle on a December night and
Sydney on the same night, with the star labels, figures and deep-sky
objects off so that nothing is drawn over the dots. Then it computes, with
the separately written projection of tests/projection_crosscheck and the
separately written planet theory of tests/planets_reference, where the
bright stars and the bodies above the horizon belong, and checks the
picture: a white star dot within a pixel of every bright star, and each
body's icon within a pixel of its place. It also checks the frame: the
horizon circle in the night colour, stars inside the disc only, and
nothing drawn outside the square. Prints the failures and a closing count
line; exits 0 only when everything agrees.
"""

import calendar
import importlib.util
import math
import os
import struct
import subprocess
import sys
import zlib

SIDE = 800  # pixels, square picture


# ---- the picture ----------------------------------------------------------

def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, width, height, colour = 8, b'', 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError('unexpected PNG format %d/%d' % (depth, colour))
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


PALETTE = {
    'k': (0, 0, 0), 'r': (128, 0, 0), 'g': (0, 128, 0), 'y': (128, 128, 0),
    'b': (0, 0, 128), 'm': (128, 0, 128), 'c': (0, 128, 128), 's': (192, 192, 192),
    'd': (128, 128, 128), 'R': (255, 0, 0), 'G': (0, 255, 0), 'Y': (255, 255, 0),
    'B': (0, 0, 255), 'M': (255, 0, 255), 'C': (0, 255, 255), 'W': (255, 255, 255),
}


def read_icon(path):
    """{(column, row): colour} of the opaque pixels of a text pixel map."""
    lines = [l.rstrip('\n') for l in open(path) if not l.startswith('#')]
    pixels = {}
    for r, line in enumerate(lines[1:]):
        for c, letter in enumerate(line):
            if letter != '.':
                pixels[(c, r)] = PALETTE[letter]
    return pixels


# ---- the sky, computed here -------------------------------------------------

def julian_date(unix_seconds):
    return unix_seconds / 86400.0 + 2440587.5


def sidereal_degrees(jd, west_longitude):
    """Local mean sidereal time in degrees (IAU 1982 expression)."""
    t = (jd - 2451545.0) / 36525.0
    gmst = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * t * t
    return (gmst - west_longitude) % 360.0


def altitude(ra, dec, lst, latitude):
    h = math.radians(lst - ra)
    d, p = math.radians(dec), math.radians(latitude)
    return math.degrees(math.asin(math.sin(d) * math.sin(p) + math.cos(d) * math.cos(h) * math.cos(p)))


def bright_stars(catalogue, years, limit_code):
    """(ra, dec, code) of the catalogue's stars brighter than limit_code."""
    stars, pos = [], 0
    while pos + 7 <= len(catalogue):
        raw_ra, raw_dec, word, _ = struct.unpack('<HhHB', catalogue[pos:pos + 7])
        pos += 7
        pm_ra = pm_dec = 0
        if word & 0x2000:
            pos += 3
        if word & 0x1000:
            pm_ra, pm_dec = struct.unpack('<hh', catalogue[pos:pos + 4])
            pos += 4
        if word & 0x8000:
            pos = catalogue.index(b'\0', pos) + 1
        code = word & 0x0FFF
        if code >= limit_code:
            break
        motion = 0.001 / 3600.0 * years
        stars.append((raw_ra * 360.0 / 65536.0 + pm_ra * motion,
                      raw_dec * 90.0 / 32767.0 + pm_dec * motion, code))
        if word & 0x4000:
            break
    return stars


# ---- one map ----------------------------------------------------------------

class Checker:
    def __init__(self):
        self.failures = 0
        self.checks = 0

    def expect(self, ok, what):
        self.checks += 1
        if not ok:
            self.failures += 1
            print('FAIL: ' + what)


def check_map(check, repo, zenaview, work, name, moment, settings, latitude, west_longitude):
    projection = load_module(os.path.join(repo, 'tests', 'projection_crosscheck', 'reference.py'))
    planets = load_module(os.path.join(repo, 'tests', 'planets_reference', 'reference.py'))

    config = os.path.join(work, name, 'config')
    os.makedirs(os.path.join(config, 'zenara'), exist_ok=True)
    with open(os.path.join(config, 'zenara', 'control.ini'), 'w') as f:
        f.write('[Screen Saver.Zenara]\n' + ''.join('%s=%s\n' % kv for kv in settings.items()))
    picture = os.path.join(work, name, 'map.png')
    env = dict(os.environ, XDG_CONFIG_HOME=config, TZ='UTC')
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    stamp = '%04d-%02d-%02dT%02d:%02d:%02dZ' % moment
    subprocess.run([zenaview, '--render', picture, '--size', '%dx%d' % (SIDE, SIDE), '--at', stamp],
                   env=env, check=True)
    width, height, rows = read_png(picture)
    check.expect((width, height) == (SIDE, SIDE), '%s: picture is %dx%d' % (name, width, height))

    # The horizon circle: the outermost pixels of the night colour on a row
    # a little below the middle (clear of the compass letters E and W).
    night = (128, 128, 128)
    below = 40
    row = rows[SIDE // 2 + below]
    left = next((x for x in range(SIDE // 2) if row[x] == night), None)
    right = next((x for x in range(SIDE - 1, SIDE // 2, -1) if row[x] == night), None)
    check.expect(left is not None and right is not None and abs((SIDE - 1 - right) - left) <= 1,
                 '%s: horizon circle in the night colour at %s..%s' % (name, left, right))
    if left is None or right is None:
        return
    radius = math.hypot(SIDE / 2.0 - left - 0.5, below + 0.5)
    inset = int(round(SIDE / 2.0 - radius))
    centre = SIDE / 2.0

    # Stars only inside the disc: no white pixel beyond the circle.
    outside_white = sum(1 for y in range(SIDE) for x in range(SIDE)
                        if rows[y][x] == (255, 255, 255)
                        and math.hypot(x + 0.5 - centre, y + 0.5 - centre) > radius + 2)
    check.expect(outside_white == 0, '%s: %d white pixels outside the disc' % (name, outside_white))

    m = projection.Map()
    jd = julian_date(calendar.timegm(moment + (0, 0, 0)))
    lst = sidereal_degrees(jd, west_longitude)
    projection.init_xform(m, SIDE - 2 * inset, SIDE - 2 * inset, inset, inset, 2,
                          1 if latitude >= 0 else 0, lst, latitude, 90.0)

    # Bodies above the horizon, and their icons.
    js = planets.load_jupsat(os.path.join(repo, 'tools', 'series_tables', 'jupiter-saturn-series.tsv'))
    lon_terms, lat_terms = planets.load_moon(os.path.join(repo, 'tools', 'series_tables', 'moon-series.tsv'))
    table = planets.table(jd, js, lon_terms, lat_terms)
    icons = ['sun', 'mercury', 'venus', None, 'mars', 'jupiter', 'saturn', 'uranus', 'neptune', 'pluto']
    drawn = []
    for index, record in enumerate(table):
        ra, dec = record[3], record[4]
        if altitude(ra, dec, lst, latitude) <= 0.5 or (index == 9 and record[2] == 0.0):
            continue
        visible, x, y = projection.xform(m, dec, ra)
        if visible != 1:
            continue
        drawn.append((x, y))
        if icons[index] is None:
            continue  # the Moon's icon is its phase, made at run time
        icon = read_icon(os.path.join(repo, 'saver', 'resources', 'icons', icons[index] + '.txt'))
        best = max(((sum(1 for (c, r), colour in icon.items()
                         if 0 <= x - 16 + c + dx < SIDE and 0 <= y - 16 + r + dy < SIDE
                         and rows[y - 16 + r + dy][x - 16 + c + dx] == colour), dx, dy)
                    for dx in range(-3, 4) for dy in range(-3, 4)))
        share = best[0] / float(len(icon))
        check.expect(share > 0.75 and abs(best[1]) <= 1 and abs(best[2]) <= 1,
                     '%s: %s icon expected at (%d, %d), best match %.0f%% at offset (%d, %d)'
                     % (name, icons[index], x, y, 100 * share, best[1], best[2]))
    check.expect(len(drawn) >= 3, '%s: only %d bodies above the horizon' % (name, len(drawn)))

    # Bright stars (V < 2.0) well inside the disc and away from the bodies.
    catalogue = open(os.path.join(repo, 'saver', 'resources', 'generated', 'yale.bin'), 'rb').read()
    seen = 0
    years = (jd - 2451545.0) / 365.25
    angles = projection.precession_angles(2000.0 + years)
    for ra, dec, code in bright_stars(catalogue, years, 350):
        ra, dec = projection.precess(angles, ra, dec)
        visible, x, y = projection.xform(m, dec, ra)
        if visible != 1 or math.hypot(x - centre, y - centre) > radius - 12:
            continue
        if any(abs(x - bx) < 20 and abs(y - by) < 20 for bx, by in drawn):
            continue
        seen += 1
        white = any(rows[y + dy][x + dx] == (255, 255, 255) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        check.expect(white, '%s: no star dot at (%d, %d) for the star at RA %.3f Dec %.3f (V %.2f)'
                     % (name, x, y, ra, dec, code * 0.01 - 1.5))
    check.expect(seen >= 10, '%s: only %d bright stars to check' % (name, seen))
    print('%s: %d bright stars and %d bodies checked' % (name, seen, len(drawn)))


def load_module(path):
    """A module of another test by its file (both are called reference.py)."""
    found = importlib.util.spec_from_file_location(os.path.basename(os.path.dirname(path)), path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    zenaview, repo, work = sys.argv[1:4]
    check = Checker()
    quiet = {'StarNames': 0, 'StarBflam': 0, 'Deepsky': 0, 'ConstOutlines': 0}
    # Seattle (the default place, 47 40' N, 122 7' W), 22:00 local time.
    check_map(check, repo, zenaview, work, 'seattle', (2026, 12, 22, 6, 0, 0), quiet,
              47.0 + 40.0 / 60.0, 122.0 + 7.0 / 60.0)
    # Sydney (33 52' S, 151 13' E: degrees stored as 16-bit two's complement).
    south = dict(quiet, LatitudeDeg=65536 - 33, LatitudeMin=52, LongitudeDeg=65536 - 151, LongitudeMin=13)
    check_map(check, repo, zenaview, work, 'sydney', (2026, 12, 22, 12, 0, 0), south,
              -(33.0 + 52.0 / 60.0), -(151.0 + 13.0 / 60.0))
    print('%d passed, %d failed' % (check.checks - check.failures, check.failures))
    return 1 if check.failures else 0


if __name__ == '__main__':
    sys.exit(main())
