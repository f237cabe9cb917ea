// The deep-sky database of zena_databases (DEEPOBJ): the Messier objects,
// a few objects made by hand, and the brightest NGC and IC objects of each
// type to the count the database holds, brightest first, each with its
// constellation. Positions are J2000.0 in decimal degrees.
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

namespace {

constexpr double kUnknownMagnitude = 99.0;   // the source writes 999 for "unknown"
constexpr double kFaintestMagnitude = 15.0;  // no object of the database is fainter

// Source types and the two-letter codes of the deep-sky layer (in the
// order of the program's type string: EG SG OC GC DN PN QS DS DK IG).
struct TypeMap {
    const char *source;
    const char *code;
};
const TypeMap kTypes[] = {
    {"e", "EG"},  {"s0", "EG"},  {"sd", "EG"},  // elliptical, lenticular, dwarf spheroidal
    {"s", "SG"},  {"g", "SG"},                  // spiral; unclassified galaxies drawn as spirals
    {"i", "IG"},                                // irregular (and, by morphology, peculiar)
    {"oc", "OC"}, {"gc", "GC"},  {"bn", "DN"},
    {"en", "DN"}, {"rn", "DN"},  {"sfr", "DN"},  // bright diffuse nebulae
    {"pn", "PN"}, {"snr", "PN"},                 // planetary nebulae, supernova remnants
    {"dn", "DK"},
};

// How many objects of each type the database holds. The Messier objects
// and the objects made by hand count first; the brightest NGC and IC
// objects of the type fill the rest.
struct TypeCount {
    const char *code;
    size_t count;
};
const TypeCount kTypeCounts[] = {
    {"EG", 62}, {"SG", 151}, {"OC", 120}, {"GC", 68}, {"DN", 47},
    {"PN", 50}, {"QS", 1},   {"DS", 2},   {"DK", 6},  {"IG", 7},
};

// Messier objects the source gives no usable type ("pos": a position only).
struct MessierType {
    const char *messier;
    const char *code;
};
const MessierType kMessierTypes[] = {
    {"M24", "OC"},  // the Small Sagittarius Star Cloud
    {"M40", "DS"},  // a double star
    {"M73", "OC"},  // an asterism of four stars
};

// Magnitudes the database states where they differ from the source's:
// the objects its description names (M31 at 4.8, NGC2024 at 1.9, which
// the source leaves without one), and the two bright ones that would
// otherwise stand between M45 and the objects of magnitude 2.5 it opens
// with (the source: NGC3372 1.0, NGC6231 2.6).
struct StatedMagnitude {
    const char *designation;  // as written in the database, or the Messier one
    double magnitude;
};
const StatedMagnitude kStatedMagnitudes[] = {
    {"M31", 4.8},
    {"NGC2024", 1.9},
    {"NGC3372", 2.5},
    {"NGC6231", 2.5},
};

// Objects the source lacks or gives without a magnitude, added by hand.
// Dark nebulae have no brightness of their own: they are given magnitude
// 6.0 so that they appear with the objects of binocular brightness.
struct HandObject {
    const char *source_designation;  // position taken from the source, or ""
    const char *designation;
    double ra, dec;  // degrees, used when the source has none
    double magnitude;
    const char *code;
    const char *size;  // arc minutes; "" keeps the source's
    const char *note;
};
const HandObject kHandObjects[] = {
    // The reflection nebula lit by Rigel, at the magnitude of its star.
    {"", "IC2118", 76.725, -7.21667, 0.3, "DN", "180x60", "Witch Head, lit by Rigel"},
    {"", "GC6931", 83.81875, -5.3875, 4.0, "DS", "0.5", "Theta-1 Orionis, the Trapezium"},
    {"", "3C273", 187.27792, 2.05239, 12.9, "QS", "", "the brightest quasar"},
    {"B 33", "B33", 0, 0, 6.0, "DK", "", "Horsehead Nebula"},
    {"B 72", "B72", 0, 0, 6.0, "DK", "", "Snake Nebula"},
    {"B 86", "B86", 0, 0, 6.0, "DK", "", "Ink Spot"},
    {"B 92", "B92", 0, 0, 6.0, "DK", "", ""},
    {"B 142", "B142", 0, 0, 6.0, "DK", "", "Barnard's E"},
    {"C 99", "C99", 0, 0, 6.0, "DK", "", "Coalsack"},
};

struct DeepSky {
    double ra, dec;  // degrees, J2000
    double magnitude;
    std::string designation, messier, code, size, constellation, note;
};

const char *CodeOf(const std::string &source_type) {
    for (const TypeMap &t : kTypes)
        if (source_type == t.source) return t.code;
    return nullptr;
}

// An NGC or IC galaxy whose morphology says it is peculiar is drawn with
// the irregular and peculiar ones (NGC5128, "S0 pec"); the Messier
// objects keep the type their list gives them.
const char *CodeOf(const std::string &source_type, const std::string &morphology) {
    const char *code = CodeOf(source_type);
    if (code != nullptr && (std::string(code) == "EG" || std::string(code) == "SG") &&
        morphology.find("pec") != std::string::npos)
        return "IG";
    return code;
}

size_t CountOf(const std::string &code) {
    for (const TypeCount &t : kTypeCounts)
        if (code == t.code) return t.count;
    return 0;
}

// The source's magnitude, or the one the database states for the object.
double StatedMagnitudeOf(const std::string &designation, const std::string &messier,
                         double source) {
    for (const StatedMagnitude &m : kStatedMagnitudes)
        if (designation == m.designation || messier == m.designation) return m.magnitude;
    return source;
}

// The note field, quoted when it holds a comma; Windows-1252.
std::string Note(const std::string &utf8) {
    std::string ansi;
    if (!Utf8ToWindows1252(utf8, &ansi)) return "";
    ansi.erase(std::remove(ansi.begin(), ansi.end(), '"'), ansi.end());
    return ansi.find(',') != std::string::npos ? "\"" + ansi + "\"" : ansi;
}

}  // namespace

bool BuildDeepSky(const std::string &dir, std::vector<std::string> *out) {
    std::vector<Polygon> bounds;
    json messier, dsos;
    if (!LoadBounds(dir, &bounds) || !LoadJson(dir + "/messier.json", &messier) ||
        !LoadJson(dir + "/dsos.14.json", &dsos))
        return false;
    std::vector<DeepSky> objects;
    std::set<std::string> taken;  // source designations already in the list

    std::map<std::string, size_t> per_type;  // objects of each type taken so far
    for (const json &f : messier["features"]) {
        const json &p = f["properties"];
        DeepSky o;
        o.messier = NoSpaces(Text(p["name"]));
        const std::string desig = Text(p["desig"]);
        o.designation = desig.empty() ? o.messier : NoSpaces(desig);
        o.ra = Number(f["geometry"]["coordinates"][0]);
        o.dec = Number(f["geometry"]["coordinates"][1]);
        o.magnitude = StatedMagnitudeOf(o.designation, o.messier, Number(p["mag"]));
        const char *code = CodeOf(Text(p["type"]));
        for (const MessierType &m : kMessierTypes)
            if (o.messier == m.messier) code = m.code;
        if (code == nullptr || o.magnitude >= kUnknownMagnitude) {
            std::fprintf(stderr, "DEEPOBJ: no type or magnitude for %s\n", o.messier.c_str());
            return false;
        }
        o.code = code;
        o.size = Text(p["dim"]);
        o.note = Note(Text(p["alt"]));
        taken.insert(desig);
        ++per_type[o.code];
        objects.push_back(o);
    }

    for (const HandObject &h : kHandObjects) {
        DeepSky o;
        o.designation = h.designation;
        o.ra = h.ra;
        o.dec = h.dec;
        if (h.source_designation[0] != '\0') {
            bool found = false;
            for (const json &f : dsos["features"]) {
                if (Text(f["properties"]["desig"]) == h.source_designation) {
                    o.ra = Number(f["geometry"]["coordinates"][0]);
                    o.dec = Number(f["geometry"]["coordinates"][1]);
                    o.size = Text(f["properties"]["dim"]);
                    found = true;
                    break;
                }
            }
            if (!found) {
                std::fprintf(stderr, "DEEPOBJ: %s is not in the source\n", h.source_designation);
                return false;
            }
        }
        o.magnitude = h.magnitude;
        o.code = h.code;
        if (h.size[0] != '\0') o.size = h.size;
        o.note = Note(h.note);
        taken.insert(h.designation);
        ++per_type[o.code];
        objects.push_back(o);
    }

    // The rest of each type: the brightest NGC and IC objects.
    std::vector<DeepSky> pool;
    for (const json &f : dsos["features"]) {
        const json &p = f["properties"];
        const std::string desig = Text(p["desig"]);
        const std::string prefix = desig.substr(0, desig.find(' '));
        const char *code = CodeOf(Text(p["type"]), Text(p["morph"]));
        DeepSky o;
        o.designation = NoSpaces(desig);
        o.magnitude = StatedMagnitudeOf(o.designation, "", Number(p["mag"]));
        if ((prefix != "NGC" && prefix != "IC") || taken.count(desig) ||
            taken.count(o.designation) || code == nullptr || std::string(code) == "DK" ||
            o.magnitude > kFaintestMagnitude)
            continue;
        o.ra = Number(f["geometry"]["coordinates"][0]);
        o.dec = Number(f["geometry"]["coordinates"][1]);
        o.code = code;
        o.size = Text(p["dim"]);
        taken.insert(desig);
        pool.push_back(o);
    }
    std::stable_sort(pool.begin(), pool.end(),
                     [](const DeepSky &a, const DeepSky &b) { return a.magnitude < b.magnitude; });
    for (const DeepSky &o : pool) {
        if (per_type[o.code] >= CountOf(o.code)) continue;
        ++per_type[o.code];
        objects.push_back(o);
    }
    for (const TypeCount &t : kTypeCounts) {
        if (per_type[t.code] != t.count) {
            std::fprintf(stderr, "DEEPOBJ: %zu objects of type %s, not %zu\n", per_type[t.code],
                         t.code, t.count);
            return false;
        }
    }

    // Brightest first, by the magnitude as written (two decimals).
    for (DeepSky &o : objects) o.magnitude = std::round(o.magnitude * 100.0) / 100.0;
    std::stable_sort(objects.begin(), objects.end(),
                     [](const DeepSky &a, const DeepSky &b) { return a.magnitude < b.magnitude; });
    for (const DeepSky &o : objects) {
        const double ra = o.ra < 0.0 ? o.ra + 360.0 : o.ra;
        out->push_back(Decimal(ra, 5) + "," + Decimal(o.dec, 5) + "," + Decimal(o.magnitude, 2) +
                       "," + o.designation + "," + o.messier + "," + o.code + "," +
                       NoSpaces(o.size) + "," + ConstellationOf(bounds, ra, o.dec) + ",," + o.note);
    }
    out->push_back("0,0,-99,END");
    return true;
}

}  // namespace database
