// Writes tests/accuracy/reference_positions.tsv: geocentric places of the
// Sun, the Moon and the planets from a high-precision ephemeris engine
// (the npm package astronomy-engine, version pinned in
// bench/compare/package.json), at 111 dates from 1890 to 2110, for the
// accuracy check of the library. Made once and committed, so that the test
// needs neither the network nor npm.
//
//   (cd bench/compare && npm install --no-package-lock)
//   node tools/accuracy/make_reference.js > tests/accuracy/reference_positions.tsv
'use strict';
const path = require('path');
const Astronomy = require(path.join(__dirname, '../../bench/compare/node_modules/astronomy-engine'));
const pkg = require(path.join(__dirname, '../../bench/compare/node_modules/astronomy-engine/package.json'));

const BODIES = ['Sun', 'Mercury', 'Venus', 'Moon', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto'];
const J2000 = 2451545.0;
const FIRST = 2411368.5;  // 1890-01-01 0h UT
const LAST = 2491723.5;   // 2110-01-01 0h UT
const COUNT = 111;

console.log(`# Geocentric places of date from astronomy-engine ${pkg.version} (VSOP87 planets,`);
console.log(`# a full lunar theory; corrected for light-time, without aberration), made`);
console.log(`# by tools/accuracy/make_reference.js. Each jd is UT: the engine adds its`);
console.log(`# own Delta T, so these are the places in the real sky at that moment.`);
console.log(`# jd  body  ra_deg  dec_deg  (equator and equinox of date)`);
console.log(`# jd  Pluto_J2000  ra_deg  dec_deg  (equator and equinox J2000.0)`);
console.log(`# jd  moon_ecliptic  longitude_deg  latitude_deg  (ecliptic of date)`);
console.log(`# jd  moon_phase  elongation_deg  (Moon's ecliptic longitude minus the Sun's)`);
for (let k = 0; k < COUNT; k++) {
    // Uneven fractions of a day so that the dates fall at every time of day.
    const jd = FIRST + (LAST - FIRST) * k / (COUNT - 1) + ((k * 0.618034) % 1);
    const time = Astronomy.MakeTime(jd - J2000);
    const toDate = Astronomy.Rotation_EQJ_EQD(time);
    BODIES.forEach((body) => {
        const geo = body === 'Moon' ? Astronomy.GeoMoon(time) : Astronomy.GeoVector(body, time, false);
        const eq = Astronomy.EquatorFromVector(Astronomy.RotateVector(toDate, geo));
        console.log(`${jd.toFixed(6)}\t${body}\t${(eq.ra * 15).toFixed(6)}\t${eq.dec.toFixed(6)}`);
    });
    const pluto = Astronomy.EquatorFromVector(Astronomy.GeoVector('Pluto', time, false));
    console.log(`${jd.toFixed(6)}\tPluto_J2000\t${(pluto.ra * 15).toFixed(6)}\t${pluto.dec.toFixed(6)}`);
    const moon = Astronomy.EclipticGeoMoon(time);
    console.log(`${jd.toFixed(6)}\tmoon_ecliptic\t${moon.lon.toFixed(6)}\t${moon.lat.toFixed(6)}`);
    console.log(`${jd.toFixed(6)}\tmoon_phase\t${Astronomy.MoonPhase(time).toFixed(6)}`);
}
