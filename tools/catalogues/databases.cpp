// zena_databases: builds the four text databases of the program (DATABASE
// CNAMES, CONLINES, CBOUNDS, DEEPOBJ) from the d3-celestial files.
//
//   zena_databases D3_CELESTIAL_DIR OUT_DIR
//
// writes OUT_DIR/cnames.txt, conlines.txt, cbounds.txt and deepobj.txt:
// comma-separated lines ended by CR LF, comment lines (";") stating the
// formats on top of the first three, and an end line after the data. In
// CNAMES, CONLINES and CBOUNDS right ascension is decimal hours x 1000 and
// declination decimal degrees x 100; DEEPOBJ writes decimal degrees. All
// positions are J2000.0. The deep-sky database is built in deep_sky.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "databases.h"
#include "tool_common.h"

using nlohmann::json;

namespace database {

// Brings an angle in degrees into the range above -180 up to and including 180, so 350 becomes -10
// and -180 becomes 180. Taken of a difference of two longitudes, it gives the signed short way
// round, which Inside and LoadBounds rely on for edges that cross the 180 degree meridian.
double Wrap180(double a) {
    while (a > 180.0) a -= 360.0;
    while (a <= -180.0) a += 360.0;
    return a;
}

// A number with at most `decimals` decimals and no trailing zeros.
std::string Decimal(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Zeros are cut only when there is a point: with 0 decimals "100" must stay as it is. With 2
    // decimals, 12.5 prints as "12.50" and ends as "12.5", while 3 prints as "3.00", loses its
    // zeros and then the point as well.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative value that rounds to nothing, such as -0.001 at 2 decimals, prints as
    // "-0.00" and has become "-0" by here.
    return s == "-0" ? "0" : s;
}

bool LoadJson(const std::string &path, json *doc) {
    std::string text;
    if (!tool::ReadFile(path, &text)) return false;
    *doc = json::parse(text, nullptr, false);
    // With exceptions turned off in the parse, bad JSON comes back as a discarded value and is
    // caught here. The order matters: the document must be known to be an object holding the key
    // before [] is used on it, since [] throws on most other kinds of value.
    if (doc->is_discarded() || !doc->is_object() || !doc->contains("features") ||
        !(*doc)["features"].is_array()) {
        std::fprintf(stderr, "%s: not a feature collection\n", path.c_str());
        return false;
    }
    return true;
}

// Takes a JSON number, or a string that starts with one: strtod stops at the first character that
// does not fit, so "4.5 x" gives 4.5. When nothing could be read, the result is 999.0, which is
// outside the range of longitudes and latitudes in degrees.
double Number(const json &v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        char *end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (end != s.c_str()) return d;
    }
    return 999.0;
}

// A value that is not a string gives an empty string, where a plain get would throw.
std::string Text(const json &v) { return v.is_string() ? v.get<std::string>() : std::string(); }

std::string NoSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

namespace {

// Whether (longitude, latitude) lies inside the polygon: crossings of the
// meridian northward from the point, the parity turned over for the
// polygon that holds the north pole (the ray ends inside it).
bool Inside(const Polygon &p, double lon, double lat) {
    bool inside = false;
    const size_t n = p.points.size();
    for (size_t i = 0; i < n; ++i) {
        const auto &a = p.points[i];
        const auto &b = p.points[(i + 1) % n];
        // Both longitudes are measured from the edge's first point. For an edge from 175 to -175
        // the span is 10, and a point at -178 lies at 7, although the raw longitudes jump by 350.
        const double span = Wrap180(b.first - a.first);
        const double at = Wrap180(lon - a.first);
        // The edge counts when just one of its ends lies east of the point's meridian. An end
        // exactly on the meridian counts as not east, so two edges that run on through a shared
        // corner give one crossing and not two. With a span of 10, an offset of 0 counts and an
        // offset of 10 does not.
        if ((0.0 > at) == (span > at) || span == 0.0) continue;
        // Latitude is taken to run evenly with longitude along the edge: at 7 of 10 degrees it has
        // made 0.7 of its change.
        const double crossing = a.second + (b.second - a.second) * (at / span);
        if (crossing > lat) inside = !inside;
    }
    // Above the border of a polygon around the north pole, the ray meets no edge and the parity
    // says outside, so it has to be reversed. A polygon around the south pole needs no such turn,
    // since the ray from a point in it leaves through the border.
    return inside != p.holds_north_pole;
}

}  // namespace

// Takes right ascension in degrees, not hours. The first polygon in the list that holds the point
// decides, and the result is empty when none does.
std::string ConstellationOf(const std::vector<Polygon> &bounds, double ra, double dec) {
    const double lon = Wrap180(ra);
    for (const Polygon &p : bounds)
        if (Inside(p, lon, dec)) return p.abbreviation;
    return "";
}

// Appends to the list without clearing it. From each feature the first ring alone is read, and a
// feature without rings is passed over.
bool LoadBounds(const std::string &dir, std::vector<Polygon> *bounds) {
    json doc;
    if (!LoadJson(dir + "/constellations.bounds.json", &doc)) return false;
    for (const json &f : doc["features"]) {
        Polygon p;
        p.abbreviation = Text(f["id"]);
        const json &rings = f["geometry"]["coordinates"];
        if (!rings.is_array() || rings.empty()) continue;
        for (const json &pt : rings[0]) p.points.emplace_back(Number(pt[0]), Number(pt[1]));
        // The loops here and in Inside join the last point to the first by the remainder of the
        // index, so a closing point that repeats the first is not needed.
        if (!p.points.empty() && p.points.front() == p.points.back()) p.points.pop_back();
        double turn = 0.0, lat_sum = 0.0;
        for (size_t i = 0; i < p.points.size(); ++i) {
            turn += Wrap180(p.points[(i + 1) % p.points.size()].first - p.points[i].first);
            lat_sum += p.points[i].second;
        }
        // The short-way steps in longitude add up to about 360 or -360 when the ring goes round a
        // pole, and to about 0 otherwise; 180 parts the two whatever the rounding. Corners at 0,
        // 120 and -120 give 360, while 10, 20 and 15 give 10 - 5 - 5 = 0. The sum of the latitudes
        // then tells north from south.
        p.holds_north_pole = std::fabs(turn) > 180.0 && lat_sum > 0.0;
        bounds->push_back(p);
    }
    return true;
}

}  // namespace database

using namespace database;

namespace {

constexpr size_t kMaxNameLine = 79;      // readers of CNAMES, CONLINES, CBOUNDS: 80-byte buffer
constexpr size_t kMaxDeepSkyLine = 131;  // reader of DEEPOBJ: 132-byte buffer

// Where each constellation's name is written: RA x 1000, Dec x 100; an
// underscore stands for a space; Serpens has two entries.
struct NameRow {
    int ra;
    int dec;
    const char *name;  // UTF-8 here, Windows-1252 in the database
};
// BuildNames writes the rows in this order with the codes as they stand, not through RaCode or
// DecCode: 16134, -7641 means 16.134 hours and -76.41 degrees.
const NameRow kNames[] = {
    {564, 3925, "Andromeda"},
    {10118, -3365, "Antlia"},
    {16134, -7641, "Apus"},
    {22697, -1053, "Aquarius"},
    {19690, 337, "Aquila"},
    {17231, -5189, "Ara"},
    {2676, 2257, "Aries"},
    {5947, 4281, "Auriga"},
    {14687, 3233, "Boötes"},
    {4721, -3883, "Caelum"},
    {6151, 7196, "Camelopardalis"},
    {8497, 2356, "Cancer"},
    {13020, 4235, "Canes_Venatici"},
    {6830, -2269, "Canis_Major"},
    {7624, 676, "Canis_Minor"},
    {21048, -1965, "Capricornus"},
    {7761, -5717, "Carina"},
    {870, 6030, "Cassiopeia"},
    {12950, -4400, "Centaurus"},
    {22417, 7256, "Cepheus"},
    {1709, -664, "Cetus"},
    {12000, -8199, "Chamaeleon"},
    {14527, -6770, "Circinus"},
    {5705, -3708, "Columba"},
    {12748, 2265, "Coma_Berenices"},
    {18655, -4125, "Corona_Australis"},
    {15880, 3263, "Corona_Borealis"},
    {12387, -1836, "Corvus"},
    {11348, -1325, "Crater"},
    {12481, -6070, "Crux"},
    {20598, 4958, "Cygnus"},
    {20663, 1210, "Delphinus"},
    {5333, -6399, "Dorado"},
    {17945, 6606, "Draco"},
    {21251, 794, "Equuleus"},
    {3876, -1701, "Eridanus"},
    {2766, -2694, "Fornax"},
    {6848, 2482, "Gemini"},
    {22457, -4586, "Grus"},
    {17425, 3123, "Hercules"},
    {3212, -5200, "Horologium"},
    {9136, -1132, "Hydra"},
    {2589, -7208, "Hydrus"},
    {21138, -5268, "Indus"},
    {22514, 4667, "Lacerta"},
    {10000, 700, "Leo"},
    {10316, 3324, "Leo_Minor"},
    {5436, -1935, "Lepus"},
    {15187, -1545, "Libra"},
    {15376, -4228, "Lupus"},
    {7734, 4783, "Lynx"},
    {18908, 4065, "Lyra"},
    {5500, -7999, "Mensa"},
    {20942, -3620, "Microscopium"},
    {6962, -374, "Monoceros"},
    {12460, -6987, "Musca"},
    {16042, -5229, "Norma"},
    {22173, -8473, "Octans"},
    {17037, -265, "Ophiuchus"},
    {5566, 359, "Orion"},
    {19160, -6514, "Pavo"},
    {22617, 1965, "Pegasus"},
    {3514, 4489, "Perseus"},
    {732, -4823, "Phoenix"},
    {5381, -5163, "Pictor"},
    {891, 1548, "Pisces"},
    {22410, -3143, "Piscis_Austrinus"},
    {7873, -3239, "Puppis"},
    {8891, -2921, "Pyxis"},
    {3899, -6049, "Reticulum"},
    {19667, 1700, "Sagitta"},
    {19385, -2911, "Sagittarius"},
    {16865, -3567, "Scorpius"},
    {1000, -3849, "Sculptor"},
    {18651, -1011, "Scutum"},
    {15731, 1085, "Serpens_Caput"},
    {17958, -1352, "Serpens_Cauda"},
    {10102, -187, "Sextans"},
    {4095, 1734, "Taurus"},
    {19244, -5154, "Telescopium"},
    {2043, 3234, "Triangulum"},
    {16124, -6590, "Triangulum_Australe"},
    {23828, -6406, "Tucana"},
    {10263, 5748, "Ursa_Major"},
    {14974, 7504, "Ursa_Minor"},
    {9337, -4851, "Vela"},
    {13343, -349, "Virgo"},
    {7659, -6939, "Volans"},
    {20367, 2503, "Vulpecula"},
};

// Right ascension in hours x 1000 (0-23999) and declination x 100.
int RaCode(double longitude) {
    // Negative longitudes are moved up a full turn first: -90 becomes 270 degrees, 18 hours, code
    // 18000.
    const double ra = longitude < 0.0 ? longitude + 360.0 : longitude;
    int code = static_cast<int>(std::lround(ra / 15.0 * 1000.0));
    // Rounding can reach a full day: -0.001 becomes 359.999 degrees, or 23999.93, which rounds to
    // 24000 and must be written as 0.
    return code >= 24000 ? code - 24000 : code;
}
int DecCode(double latitude) { return static_cast<int>(std::lround(latitude * 100.0)); }

std::string Lines(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += l + "\r\n";
    return out;
}

// Counts the bytes of a line before Lines adds its CR LF. The names are already in Windows-1252
// here, so the "ö" of Boötes counts as one.
bool CheckLengths(const char *name, const std::vector<std::string> &lines, size_t limit) {
    for (const std::string &l : lines) {
        if (l.size() > limit) {
            std::fprintf(stderr, "%s: line longer than %zu characters: %s\n", name, limit,
                         l.c_str());
            return false;
        }
    }
    return true;
}

bool BuildNames(std::vector<std::string> *out) {
    out->push_back("; Constellation names: where each name is written (its middle)");
    out->push_back("; Format: RA,Dec,Name (string 240: \"%d,%u,%s\")");
    out->push_back("; RA in decimal hours x 1000, Dec in decimal degrees x 100, J2000.0");
    out->push_back("; An underscore in a name stands for a space");
    for (const NameRow &r : kNames) {
        std::string name;
        if (!Utf8ToWindows1252(r.name, &name)) return false;
        out->push_back(std::to_string(r.ra) + "," + std::to_string(r.dec) + "," + name);
    }
    out->push_back("0,0,End");
    return true;
}

// The constellations the database gives no figure: 83 of the 88 have one.
const char *const kWithoutFigure[] = {"CHA", "COM", "CRB", "CRT", "FOR"};

bool BuildFigures(const std::string &dir, std::vector<std::string> *out) {
    json doc;
    if (!LoadJson(dir + "/constellations.lines.json", &doc)) return false;
    // The pointers lead into doc, which must stay alive and unchanged until the strokes are
    // written.
    std::vector<std::pair<std::string, const json *>> figures;
    for (const json &f : doc["features"]) {
        std::string abbr = Text(f["id"]);
        // The cast to unsigned char is needed because toupper is not defined for negative values
        // other than EOF. Capitals are needed for the comparison with kWithoutFigure, and they go
        // into the output.
        for (char &c : abbr) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::find(std::begin(kWithoutFigure), std::end(kWithoutFigure), abbr) !=
            std::end(kWithoutFigure))
            continue;
        figures.emplace_back(abbr, &f);
    }
    // A stable sort keeps features with the same abbreviation in the order of the source file.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    out->push_back("; Constellation figures: one line a stroke, from one star to another");
    out->push_back(
        "; Format: Abbr,RA-from,Dec-from,RA-to,Dec-to (string 236: \"%3s,%u,%d,%u,%d\")");
    out->push_back("; RA in decimal hours x 1000, Dec in decimal degrees x 100, J2000.0");
    for (const auto &[abbr, f] : figures) {
        for (const json &line : (*f)["geometry"]["coordinates"]) {
            // Starting at 1 pairs each point with the one before, so a line of four points gives
            // three strokes and a single point gives none.
            for (size_t i = 1; i < line.size(); ++i) {
                const int ra1 = RaCode(Number(line[i - 1][0])), ra2 = RaCode(Number(line[i][0]));
                // The right ascensions alone decide, whatever the declinations. Longitudes within
                // about 0.0075 degrees of zero round to code 0, so a stroke running along that
                // meridian stops the build.
                if (ra1 == 0 && ra2 == 0) {
                    std::fprintf(stderr, "CONLINES: a stroke of %s would read as the end line\n",
                                 abbr.c_str());
                    return false;
                }
                out->push_back(abbr + "," + std::to_string(ra1) + "," +
                               std::to_string(DecCode(Number(line[i - 1][1]))) + "," +
                               std::to_string(ra2) + "," +
                               std::to_string(DecCode(Number(line[i][1]))));
            }
        }
    }
    out->push_back("END,0,0,0,0");
    return true;
}

bool BuildBoundaries(const std::string &dir, std::vector<std::string> *out) {
    json doc;
    if (!LoadJson(dir + "/constellations.borders.json", &doc)) return false;
    out->push_back("; Constellation boundaries: polylines, each a move and then draws");
    out->push_back("; Format: Code,RA,Dec (string 239: \"%d,%u,%d\")");
    out->push_back("; Code 0 moves to the point, 1 draws to it from the point before, 2 ends");
    out->push_back("; RA in decimal hours x 1000, Dec in decimal degrees x 100, J2000.0");
    for (const json &f : doc["features"]) {
        for (const json &line : f["geometry"]["coordinates"]) {
            for (size_t i = 0; i < line.size(); ++i) {
                // Each polyline starts afresh with code 0, so no line is drawn to it from the end
                // of the last one: three points give the codes 0, 1, 1.
                out->push_back(std::string(i == 0 ? "0," : "1,") +
                               std::to_string(RaCode(Number(line[i][0]))) + "," +
                               std::to_string(DecCode(Number(line[i][1]))));
            }
        }
    }
    // The code marks the end here, so points at right ascension 0 need no check as in
    // BuildFigures. The zeros keep the three fields of the format.
    out->push_back("2,0,0");
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zena_databases D3_CELESTIAL_DIR OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1], out = argv[2];
    std::vector<std::string> names, figures, boundaries, deep_sky;
    // All four databases are built and checked in memory before the first write, so bad input
    // leaves the files already in OUT_DIR as they were.
    if (!BuildNames(&names) || !BuildFigures(dir, &figures) || !BuildBoundaries(dir, &boundaries) ||
        !BuildDeepSky(dir, &deep_sky))
        return 1;
    if (!CheckLengths("CNAMES", names, kMaxNameLine) ||
        !CheckLengths("CONLINES", figures, kMaxNameLine) ||
        !CheckLengths("CBOUNDS", boundaries, kMaxNameLine) ||
        !CheckLengths("DEEPOBJ", deep_sky, kMaxDeepSkyLine))
        return 1;
    // The first write that fails stops the rest and gives exit status 1; files written before it
    // stay.
    const bool ok = tool::WriteFile(out + "/cnames.txt", Lines(names)) &&
                    tool::WriteFile(out + "/conlines.txt", Lines(figures)) &&
                    tool::WriteFile(out + "/cbounds.txt", Lines(boundaries)) &&
                    tool::WriteFile(out + "/deepobj.txt", Lines(deep_sky));
    return ok ? 0 : 1;
}
