// zena_starmap: builds the star catalogue resource (STARMAP YALE) from the
// Bright Star Catalogue and the star names of d3-celestial, and the stars'
// colours beside it (STARMAP YALECOLOURS).
//
//   zena_starmap BSC5.DAT STARNAMES.JSON OUT.BIN COLOURS.BIN
//
// Each star becomes a 7-byte header (raw right ascension in 360/65536
// degree, raw declination in 90/32767 degree, both truncated toward zero;
// magnitude code (V + 1.5) x 100 with the flags in bits 12-15; spectral
// code) and the optional designation (3 bytes), proper motion (2 x int16,
// 0.001" a year; none for a star whose motion was not measured) and
// zero-ended name. The four brightest stars come first in a fixed order,
// then every other star by non-decreasing magnitude code (ties in
// catalogue order); only the last record carries the last-record flag. The
// bytes are padded with zeros to a multiple of 16.
//
// Colours: one byte a star, in the catalogue's order, its B-V colour index
// in hundredths from -0.50 (0) to +2.04 (254), the nearest end for a star
// beyond them; from the catalogue's B-V, or, where that is missing, the
// typical index of its spectral class (kClassColours); 255 for a star
// with neither.
//
// Names: the brightest 218 stars that have one, one star a name; a star
// that stands at the stored place of a brighter named star (the second
// component of a pair, alpha-2 Centauri beside Rigilkent) is left unnamed,
// so that two names are never written one over the other. A few names take
// the form the catalogue has always carried (kCatalogueNames).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_common.h"

namespace {

constexpr size_t kLineLength = 197;  // a BSC line, padded with blanks
constexpr double kRaUnitDegrees = 360.0 / 65536.0;
constexpr double kDecUnitDegrees = 90.0 / 32767.0;
constexpr unsigned kFlagProperMotion = 0x1000;
constexpr unsigned kFlagDesignation = 0x2000;
constexpr unsigned kFlagLast = 0x4000;
constexpr unsigned kFlagName = 0x8000;
constexpr size_t kNamedStars = 218;    // proper names carried
constexpr size_t kMaxNameLength = 17;  // characters of a name
constexpr size_t kPadding = 16;        // the resource's size is a multiple

// The four brightest stars lead the catalogue in this order (HR numbers):
// Rigil Kentaurus, Arcturus, Canopus, Sirius.
const int kLeadingStars[4] = {5459, 5340, 2326, 2491};

// Names the catalogue carries in its own form, in place of the IAU's.
struct CatalogueName {
    const char *iau;
    const char *catalogue;
};
const CatalogueName kCatalogueNames[] = {
    {"Rigil Kentaurus", "Rigilkent"},
    {"Hadar", "Hadar (Agena)"},
};

// Bayer letters of the catalogue and the values that stand for them; a
// value v is drawn as the character 0x60 + v in the Symbol font.
struct GreekLetter {
    const char *abbreviation;
    uint8_t value;
};
const GreekLetter kGreek[] = {
    {"Alp", 1},  {"Bet", 2},  {"Chi", 3},  {"Del", 4},  {"Eps", 5},  {"Phi", 6},
    {"Gam", 7},  {"Eta", 8},  {"Iot", 9},  {"Kap", 11}, {"Lam", 12}, {"Mu", 13},
    {"Nu", 14},  {"Omi", 15}, {"Pi", 16},  {"The", 17}, {"Rho", 18}, {"Sig", 19},
    {"Tau", 20}, {"Ups", 21}, {"Ome", 23}, {"Xi", 24},  {"Psi", 25}, {"Zet", 26},
};

// Spectral codes: the class letters in alphabetical order, each with one
// code for a type of that letter without a subclass digit (when the
// catalogue has one) and then one for each subclass digit that occurs,
// numbered from 1 in that order (A is 1, A0 2, A1 3, ..., B 12, B0 13, ...);
// 0 is a star without a spectral type. The codes are read by nothing in
// the program; they keep the stars' classes in order.
struct SpectralKey {
    char letter;
    char digit;  // '0'-'9', or ' ' for the letter alone
    bool operator<(const SpectralKey &o) const {
        return letter != o.letter ? letter < o.letter : digit < o.digit;
    }
};

// The typical B-V of the classes, at subclass 0 and 5 (and O at 5 only),
// in hundredths; between them and on to the next class the index goes in
// a straight line. Carbon and S stars are as red as late M stars.
struct ClassColour {
    char letter;
    int at0, at5;
};
const ClassColour kClassColours[] = {
    {'W', -30, -30}, {'O', -32, -32}, {'B', -30, -16}, {'A', 0, 15},
    {'F', 30, 44},   {'G', 58, 68},   {'K', 81, 115},  {'M', 140, 164},
    {'C', 180, 200}, {'R', 180, 200}, {'N', 180, 200}, {'S', 164, 180},
};
constexpr int kColourOffset = 50;     // hundredths: code 0 is B-V -0.50
constexpr int kLastColourCode = 254;  // B-V +2.04
constexpr int kNoColour = 255;

struct Star {
    int hr;
    long hd;
    uint16_t raw_ra;
    int16_t raw_dec;
    unsigned magnitude_code;
    std::string spectral_type;
    uint8_t spectral;
    bool has_colour;  // B-V given
    long b_v;         // hundredths
    bool has_designation;
    uint8_t designation[3];
    bool has_motion;
    int16_t pm_ra;
    int16_t pm_dec;
    std::string name;  // Windows-1252
};

std::string Field(const std::string &line, int first, int last) {  // 1-based columns
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// The class of a spectral type: its first capital letter (after prefixes
// such as "g", "sd" or "kA2") and the digit after it; false for none.
bool SpectralClassOf(const std::string &type, SpectralKey *key) {
    for (size_t i = 0; i < type.size(); ++i) {
        if (type[i] < 'A' || type[i] > 'Z') continue;
        const char next = i + 1 < type.size() ? type[i + 1] : ' ';
        *key = SpectralKey{type[i], next >= '0' && next <= '9' ? next : ' '};
        return true;
    }
    return false;
}

// The designation rule: the Greek letter with its component digit, else
// the Flamsteed number, else a variable-star name of one or two Latin
// letters.
bool Designation(const std::string &line, uint8_t out[3]) {
    out[0] = out[1] = out[2] = 0;
    const std::string greek = tool::Trim(Field(line, 8, 10));
    if (!greek.empty()) {
        for (const GreekLetter &g : kGreek) {
            if (greek == g.abbreviation) {
                out[0] = g.value;
                const char digit = line[10];
                if (digit >= '1' && digit <= '9') out[1] = static_cast<uint8_t>(digit);
                return true;
            }
        }
        std::fprintf(stderr, "unknown Bayer letter \"%s\"\n", greek.c_str());
    }
    const std::string flamsteed = tool::Trim(Field(line, 5, 7));
    if (!flamsteed.empty()) {
        for (size_t i = 0; i < flamsteed.size() && i < 3; ++i)
            out[i] = static_cast<uint8_t>(flamsteed[i]);
        return true;
    }
    const std::string variable = tool::Trim(Field(line, 52, 60));
    const std::string first = variable.substr(0, variable.find(' '));
    if (first.empty() || first.size() > 2) return false;
    for (char c : first)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    for (size_t i = 0; i < first.size(); ++i) out[i] = static_cast<uint8_t>(first[i]);
    return true;
}

bool ParseStar(const std::string &raw, int line_no, Star *s) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < kLineLength) line.resize(kLineLength, ' ');
    long hr, h, m, s10, d, dm, ds, v100, pm_ra, pm_dec;
    const std::string sign = Field(line, 84, 84);
    if (!tool::ParseScaled(Field(line, 1, 4), 0, &hr) ||
        !tool::ParseScaled(Field(line, 76, 77), 0, &h) ||
        !tool::ParseScaled(Field(line, 78, 79), 0, &m) ||
        !tool::ParseScaled(Field(line, 80, 83), 1, &s10) ||
        !tool::ParseScaled(Field(line, 85, 86), 0, &d) ||
        !tool::ParseScaled(Field(line, 87, 88), 0, &dm) ||
        !tool::ParseScaled(Field(line, 89, 90), 0, &ds) ||
        !tool::ParseScaled(Field(line, 103, 107), 2, &v100) || (sign != "+" && sign != "-")) {
        std::fprintf(stderr, "bsc5.dat:%d: position or magnitude missing\n", line_no);
        return false;
    }
    s->hr = static_cast<int>(hr);
    s->hd = 0;
    long hd;
    if (tool::ParseScaled(Field(line, 26, 31), 0, &hd)) s->hd = hd;
    const double ra_deg = (static_cast<double>(h) + static_cast<double>(m) / 60.0 +
                           static_cast<double>(s10) / 36000.0) *
                          15.0;
    double dec_deg =
        static_cast<double>(d) + static_cast<double>(dm) / 60.0 + static_cast<double>(ds) / 3600.0;
    if (sign == "-") dec_deg = -dec_deg;
    s->raw_ra = static_cast<uint16_t>(static_cast<long>(ra_deg / kRaUnitDegrees));
    s->raw_dec = static_cast<int16_t>(static_cast<long>(dec_deg / kDecUnitDegrees));
    s->magnitude_code = static_cast<unsigned>(v100 + 150);
    s->spectral_type = tool::Trim(Field(line, 128, 147));
    s->has_colour = tool::ParseScaled(Field(line, 110, 114), 2, &s->b_v);
    s->spectral = 0;
    s->has_designation = Designation(line, s->designation);
    // A zero component is written without a sign; both of them so (" 0.000
    // 0.000") is a motion not measured.
    const std::string pm_ra_text = Field(line, 149, 154), pm_dec_text = Field(line, 155, 160);
    const bool signed_motion = (pm_ra_text + pm_dec_text).find_first_of("+-") != std::string::npos;
    s->has_motion = signed_motion && tool::ParseScaled(pm_ra_text, 3, &pm_ra) &&
                    tool::ParseScaled(pm_dec_text, 3, &pm_dec);
    s->pm_ra = s->has_motion ? static_cast<int16_t>(pm_ra) : 0;
    s->pm_dec = s->has_motion ? static_cast<int16_t>(pm_dec) : 0;
    return true;
}

// Proper names by HD number: the names of starnames.json that fit the
// catalogue (at most 17 characters of Windows-1252).
bool LoadNames(const std::string &path, std::map<long, std::string> *names) {
    std::string text;
    if (!tool::ReadFile(path, &text)) return false;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        std::fprintf(stderr, "%s: not a JSON object\n", path.c_str());
        return false;
    }
    for (const auto &item : doc.items()) {
        const nlohmann::json &e = item.value();
        if (!e.is_object() || !e.contains("name") || !e.contains("hd")) continue;
        if (!e["name"].is_string() || !e["hd"].is_string()) continue;
        const std::string name = e["name"].get<std::string>();
        const long hd = tool::TrailingNumber(e["hd"].get<std::string>());
        std::string ansi;
        if (name.empty() || hd == 0 || !Utf8ToWindows1252(name, &ansi)) continue;
        for (const CatalogueName &c : kCatalogueNames)
            if (ansi == c.iau) ansi = c.catalogue;
        if (ansi.size() > kMaxNameLength) continue;
        names->emplace(hd, ansi);
    }
    return true;
}

// The colour byte of a star.
uint8_t ColourCode(const Star &s) {
    long b_v = s.b_v;
    if (!s.has_colour) {
        SpectralKey key;
        if (!SpectralClassOf(s.spectral_type, &key)) return kNoColour;
        const ClassColour *c = nullptr;
        for (const ClassColour &k : kClassColours)
            if (k.letter == key.letter) c = &k;
        if (c == nullptr) return kNoColour;
        const int digit = key.digit == ' ' ? 5 : key.digit - '0';
        b_v = c->at0 + (c->at5 - c->at0) * digit / 5;
    }
    const long code = b_v + kColourOffset;
    return static_cast<uint8_t>(code < 0 ? 0 : code > kLastColourCode ? kLastColourCode : code);
}

void Put16(std::string *out, unsigned v) {
    out->push_back(static_cast<char>(v & 0xff));
    out->push_back(static_cast<char>((v >> 8) & 0xff));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: zena_starmap BSC5.DAT STARNAMES.JSON OUT.BIN COLOURS.BIN\n");
        return 2;
    }
    std::string text;
    if (!tool::ReadFile(argv[1], &text)) return 1;
    std::vector<Star> stars;
    std::istringstream lines(text);
    std::string line;
    int line_no = 0;
    while (std::getline(lines, line)) {
        ++line_no;
        if (tool::Trim(line).empty()) continue;
        Star s;
        if (!ParseStar(line, line_no, &s)) return 1;
        stars.push_back(s);
    }
    std::map<long, std::string> names;
    if (!LoadNames(argv[2], &names)) return 1;

    // Order: the four leading stars, then by magnitude code, ties by HR.
    std::vector<Star> ordered;
    for (int hr : kLeadingStars) {
        auto it =
            std::find_if(stars.begin(), stars.end(), [hr](const Star &s) { return s.hr == hr; });
        if (it == stars.end()) {
            std::fprintf(stderr, "HR %d is missing\n", hr);
            return 1;
        }
        ordered.push_back(*it);
        stars.erase(it);
    }
    std::stable_sort(stars.begin(), stars.end(), [](const Star &a, const Star &b) {
        return a.magnitude_code < b.magnitude_code;
    });
    ordered.insert(ordered.end(), stars.begin(), stars.end());

    // Spectral codes along the classes that occur.
    std::map<SpectralKey, uint8_t> spectral_codes;
    for (const Star &s : ordered) {
        SpectralKey key;
        if (SpectralClassOf(s.spectral_type, &key)) spectral_codes[key] = 0;
    }
    uint8_t next_code = 1;
    for (auto &entry : spectral_codes) entry.second = next_code++;
    for (Star &s : ordered) {
        SpectralKey key;
        if (SpectralClassOf(s.spectral_type, &key)) s.spectral = spectral_codes[key];
    }

    // Names for the brightest named stars (catalogue order is brightness):
    // one star a name, and none on the place of a star already named.
    size_t named = 0;
    std::set<std::string> names_given;
    std::set<std::pair<uint16_t, int16_t>> named_places;
    for (Star &s : ordered) {
        if (named == kNamedStars) break;
        auto it = names.find(s.hd);
        if (s.hd == 0 || it == names.end()) continue;
        if (names_given.count(it->second) || named_places.count({s.raw_ra, s.raw_dec})) continue;
        s.name = it->second;
        names_given.insert(s.name);
        named_places.insert({s.raw_ra, s.raw_dec});
        ++named;
    }

    std::string out;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Star &s = ordered[i];
        unsigned word = s.magnitude_code & 0x0fff;
        if (s.has_motion) word |= kFlagProperMotion;
        if (s.has_designation) word |= kFlagDesignation;
        if (i + 1 == ordered.size()) word |= kFlagLast;
        if (!s.name.empty()) word |= kFlagName;
        Put16(&out, s.raw_ra);
        Put16(&out, static_cast<uint16_t>(s.raw_dec));
        Put16(&out, word);
        out.push_back(static_cast<char>(s.spectral));
        if (s.has_designation) out.append(reinterpret_cast<const char *>(s.designation), 3);
        if (s.has_motion) {
            Put16(&out, static_cast<uint16_t>(s.pm_ra));
            Put16(&out, static_cast<uint16_t>(s.pm_dec));
        }
        if (!s.name.empty()) out.append(s.name).push_back('\0');
    }
    out.resize((out.size() + kPadding - 1) / kPadding * kPadding, '\0');
    std::string colours;
    for (const Star &s : ordered) colours.push_back(static_cast<char>(ColourCode(s)));
    return tool::WriteFile(argv[3], out) && tool::WriteFile(argv[4], colours) ? 0 : 1;
}
