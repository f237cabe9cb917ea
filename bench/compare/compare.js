// Sets the planet table of libzenamath beside a high-precision ephemeris
// engine (the npm package astronomy-engine): the engine's time for one
// table of the same ten bodies, and how far the library's places lie from
// the engine's at a few hundred dates from 1890 to 2110.
//
//   node compare.js DUMP_PROGRAM [LIBRARY_NS_PER_TABLE]
//
// DUMP_PROGRAM is zenamath_dump_planets (ten lines per Julian date read on
// its standard input). With the library's time per PLANETS call in ns the
// ratio of the two is printed too.
'use strict';
const { execFileSync } = require('child_process');
const Astronomy = require('astronomy-engine');

const BODIES = ['Sun', 'Mercury', 'Venus', 'Moon', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto'];
const J2000 = 2451545.0;
const RAD = Math.PI / 180;

// One table: heliocentric ecliptic l, b, r and geocentric right ascension,
// declination and distance of date, as PLANETS gives them.
function engineTable(jd) {
    const time = Astronomy.MakeTime(jd - J2000);
    const toDate = Astronomy.Rotation_EQJ_EQD(time);
    const rows = [];
    for (const body of BODIES) {
        let helio = null;
        if (body !== 'Sun' && body !== 'Moon') helio = Astronomy.Ecliptic(Astronomy.HelioVector(body, time));
        const geo = body === 'Moon' ? Astronomy.GeoMoon(time) : Astronomy.GeoVector(body, time, false);
        const eq = Astronomy.EquatorFromVector(Astronomy.RotateVector(toDate, geo));
        rows.push({ helio, ra: eq.ra * 15, dec: eq.dec, dist: eq.dist });
    }
    return rows;
}

function separationArcmin(ra1, dec1, ra2, dec2) {
    const c = Math.sin(dec1 * RAD) * Math.sin(dec2 * RAD) +
        Math.cos(dec1 * RAD) * Math.cos(dec2 * RAD) * Math.cos((ra1 - ra2) * RAD);
    return Math.acos(Math.min(1, Math.max(-1, c))) / RAD * 60;
}

function main() {
    const dump = process.argv[2];
    const libraryNs = process.argv[3] ? Number(process.argv[3]) : NaN;
    if (!dump) {
        console.error('usage: node compare.js DUMP_PROGRAM [LIBRARY_NS_PER_TABLE]');
        process.exit(2);
    }
    // 1890-01-01 .. 2110-01-01
    const dates = [];
    for (let k = 0; k <= 300; k++) dates.push(2411368.5 + (2491723.5 - 2411368.5) * k / 300);

    // Time of the engine for one table.
    for (let k = 0; k < 50; k++) engineTable(dates[k]);  // warm up
    const rounds = 2000;
    const start = process.hrtime.bigint();
    for (let k = 0; k < rounds; k++) engineTable(J2000 + k * 1.0137);
    const engineNs = Number(process.hrtime.bigint() - start) / rounds;

    // Places of the library against the engine.
    const out = execFileSync(dump, { input: dates.map((jd) => jd.toPrecision(17)).join('\n') + '\n' })
        .toString().trim().split('\n');
    const worst = BODIES.map(() => ({ sep: 0, jd: 0, dist: 0 }));
    const sums = BODIES.map(() => 0);
    let counted = BODIES.map(() => 0);
    dates.forEach((jd, n) => {
        const engine = engineTable(jd);
        for (let i = 0; i < 10; i++) {
            const f = out[n * 10 + i].split(' ').map(Number);
            if (i === 9 && f[3] === 0) continue;  // Pluto outside its window
            const sep = separationArcmin(f[4], f[5], engine[i].ra, engine[i].dec);
            sums[i] += sep;
            counted[i] += 1;
            if (sep > worst[i].sep) worst[i] = { sep, jd, dist: Math.abs(f[6] - engine[i].dist) };
        }
    });
    console.log('body      mean sep   worst sep  at JD        distance diff (AU) there');
    BODIES.forEach((body, i) => {
        console.log(`${body.padEnd(9)} ${(sums[i] / counted[i]).toFixed(3).padStart(7)}'  ` +
            `${worst[i].sep.toFixed(3).padStart(8)}'  ${worst[i].jd.toFixed(1)}  ` +
            `${i === 3 ? '-' : worst[i].dist.toExponential(2)}`);
    });
    console.log("(Pluto's places are of the equinox 2000.0, not precessed: it drifts by the precession since 2000)");
    console.log(`engine: ${(engineNs / 1000).toFixed(1)} us per table of ten bodies`);
    if (!Number.isNaN(libraryNs)) {
        console.log(`library: ${(libraryNs / 1000).toFixed(1)} us per PLANETS call; ` +
            `engine / library = ${(engineNs / libraryNs).toFixed(1)}`);
    }
}

main();
