// The place list: its reader, the folding of names, and the look-ups.
//
// Reading checks every field and builds one index of folded names (a
// place's name, its ASCII name, the part of its name before a comma, a
// name ending in " City" without it, and its other names; each key once a
// place), sorted by key and then by place, the places themselves most
// populous first: every look-up is a binary search, and the matches of
// one key come out most populous first.
#include "place_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "kernel.h"
#include "place_fold_table.h"
#include "user.h"
#include "windows1252.h"

namespace {

constexpr size_t kLongestName = 200;          // bytes of a name, region or zone
constexpr size_t kLongestCode = 10;           // bytes of a region code
constexpr uint32_t kMostPlaces = 1000000;     // places a list may hold
constexpr uint32_t kMostTableRows = 65535;    // zones, countries, regions
constexpr uint32_t kMostOtherNames = 64;      // of one country or place
constexpr int kLetters = 26;                  // of a country code's two
constexpr uint32_t kMostNameRows = 16000000;  // other names in all
constexpr int32_t kThousandthsPerDegree = 1000;
constexpr int kMostNearDistance = 3;  // letters wrong, at most, for a near match
constexpr const char *kResourceType = "DATABASE";
constexpr const char *kResourceName = "PLACES";

// ---- Folding ----------------------------------------------------------------

enum FoldClass { FOLD_KEEP, FOLD_DROP, FOLD_BLANK };

FoldClass ClassOf(uint32_t cp) {
    switch (cp) {
    case ' ':
    case '\t':
    case '-':
    case ',':
    case '/':
    case '_':
    case '(':
    case ')':
    case 0x00A0:  // no-break space
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:  // hyphens and dashes
        return FOLD_BLANK;
    case '.':
    case '\'':
    case '`':
    case '"':
    case 0x2018:
    case 0x2019:
    case 0x02BB:
    case 0x02BC:  // quotes, okina, apostrophe
        return FOLD_DROP;
    default: break;
    }
    if (cp >= 0x0300 && cp <= 0x036F) return FOLD_DROP;  // combining accents
    return FOLD_KEEP;
}

// The ASCII letters of a Latin letter, or nullptr to keep it as it is.
const char *LatinFold(uint32_t cp) {
    for (const PlaceFoldBlock &b : kPlaceFoldBlocks)
        if (cp >= b.first && cp < b.first + b.count)
            return b.folds[cp - b.first][0] != '\0' ? b.folds[cp - b.first] : nullptr;
    return nullptr;
}

// ---- Reading ------------------------------------------------------------------

// The fields of one line, split at tabs (views into the text).
struct Line {
    std::string_view fields[8];
    int count;
};

bool SplitLine(std::string_view line, Line *out) {
    out->count = 0;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (out->count == 8) return false;
        out->fields[out->count++] =
            line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        if (tab == std::string_view::npos) return true;
        start = tab + 1;
    }
}

// UTF-8 without control characters, at most kLongestName bytes.
bool GoodText(std::string_view text, bool may_be_empty) {
    if (text.empty()) return may_be_empty;
    if (text.size() > kLongestName) return false;
    for (size_t at = 0; at < text.size();) {
        uint32_t cp;
        if (!NextUtf8(text, &at, &cp) || cp < 0x20 || cp == 0x7F) return false;
    }
    return true;
}

bool GoodCode(std::string_view code, size_t min_length, size_t max_length) {
    if (code.size() < min_length || code.size() > max_length) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// An unsigned decimal of at most ten digits that fits limit.
bool ReadCount(std::string_view text, uint64_t limit, uint64_t *value) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > limit) return false;
    *value = v;
    return true;
}

// Degrees with exactly three decimals ("-122.676"), at most limit whole
// degrees, as thousandths.
bool ReadDegrees(std::string_view text, int32_t limit, int32_t *thousandths) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point > 3 || text.size() != point + 4)
        return false;
    uint64_t whole, fraction;
    if (!ReadCount(text.substr(0, point), static_cast<uint64_t>(limit), &whole) ||
        !ReadCount(text.substr(point + 1), 999, &fraction))
        return false;
    const int64_t v =
        static_cast<int64_t>(whole) * kThousandthsPerDegree + static_cast<int64_t>(fraction);
    if (v > static_cast<int64_t>(limit) * kThousandthsPerDegree) return false;
    *thousandths = static_cast<int32_t>(negative ? -v : v);
    return true;
}

uint32_t Offset(std::string_view text, std::string_view part) {
    return static_cast<uint32_t>(part.data() - text.data());
}

// Adds the folded key of a name for place number place (other: 0 for
// its own name, k for its other name k - 1), unless it is empty or a key
// the place has already.
void AddKey(PlaceList *list, std::string_view name, uint32_t place, uint8_t other) {
    const std::string key = FoldPlaceName(name);
    if (key.empty() || key.size() > 0xFFFF) return;
    for (auto it = list->index.rbegin(); it != list->index.rend() && it->place == place; ++it)
        if (std::string_view(list->keys).substr(it->at, it->length) == key) return;
    list->index.push_back(PlaceKey{static_cast<uint32_t>(list->keys.size()),
                                   static_cast<uint16_t>(key.size()), other, place});
    list->keys += key;
}

std::string_view TextOf(const PlaceList &list, PlaceText t) {
    return list.text.substr(t.at, t.length);
}

// The slot of a country code of two letters in PlaceList::country_keys,
// or -1.
int CountrySlot(std::string_view code) {
    if (code.size() != 2) return -1;
    int slot = 0;
    for (char c : code) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower < 'a' || lower > 'z') return -1;
        slot = slot * kLetters + (lower - 'a');
    }
    return slot;
}

// Every name of each country, folded: its code, English and other names.
void BuildCountryKeys(PlaceList *list) {
    list->country_keys.assign(kLetters * kLetters, {});
    for (const PlaceCountry &c : list->countries) {
        const std::string_view code = list->text.substr(c.code, 2);
        const int slot = CountrySlot(code);
        if (slot < 0) continue;
        std::vector<std::string> &keys = list->country_keys[static_cast<size_t>(slot)];
        auto add = [&keys](std::string_view name) {
            std::string key = FoldPlaceName(name);
            if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        };
        add(code);
        add(TextOf(*list, c.name));
        for (uint32_t i = 0; i < c.other_count; ++i)
            add(TextOf(*list, list->other_names[c.first_other + i]));
    }
}

std::string_view KeyOf(const PlaceList &list, const PlaceKey &k) {
    return std::string_view(list.keys).substr(k.at, k.length);
}

void BuildIndex(PlaceList *list) {
    list->index.reserve(list->places.size() * 5 / 4 + list->other_names.size());
    for (uint32_t i = 0; i < list->places.size(); ++i) {
        const PlaceEntry &p = list->places[i];
        const std::string_view name = list->text.substr(p.name, p.name_length);
        AddKey(list, name, i, 0);
        AddKey(list, list->text.substr(p.ascii, p.ascii_length), i, 0);
        // "Mianzhu, Deyang, Sichuan" is found as Mianzhu too.
        const size_t comma = name.find(',');
        if (comma != std::string_view::npos) AddKey(list, name.substr(0, comma), i, 0);
        // "New York City" is found as New York, "Mexico City" as Mexico.
        const std::string_view kCity = " City";
        if (name.size() > kCity.size() && name.substr(name.size() - kCity.size()) == kCity)
            AddKey(list, name.substr(0, name.size() - kCity.size()), i, 0);
        for (uint32_t k = 0; k < p.other_count; ++k)
            AddKey(list, TextOf(*list, list->other_names[p.first_other + k]), i,
                   static_cast<uint8_t>(k + 1));
    }
    std::sort(list->index.begin(), list->index.end(), [list](const PlaceKey &a, const PlaceKey &b) {
        const std::string_view ka = KeyOf(*list, a), kb = KeyOf(*list, b);
        return ka != kb ? ka < kb : a.place < b.place;
    });
}

bool ReadLines(std::string_view text, PlaceList *list) {
    size_t at = 0;
    uint64_t end_count = 0;
    bool ended = false;
    // The record the next A line names again: none, a country, a place.
    enum { NAMES_NONE, NAMES_COUNTRY, NAMES_PLACE } names_of = NAMES_NONE;
    while (at < text.size()) {
        if (ended) return false;  // nothing after the end line
        const size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) return false;  // cut short
        const std::string_view line = text.substr(at, newline - at);
        at = newline + 1;
        if (!line.empty() && line[0] == '#') continue;
        Line l;
        if (!SplitLine(line, &l)) return false;
        const std::string_view kind = l.fields[0];
        if (kind == "A" && l.count == 2) {
            uint8_t *count = names_of == NAMES_COUNTRY ? &list->countries.back().other_count
                             : names_of == NAMES_PLACE ? &list->places.back().other_count
                                                       : nullptr;
            if (count == nullptr || *count >= kMostOtherNames ||
                list->other_names.size() >= kMostNameRows || !GoodText(l.fields[1], false))
                return false;
            ++*count;
            list->other_names.push_back(
                PlaceText{Offset(text, l.fields[1]), static_cast<uint32_t>(l.fields[1].size())});
            continue;
        }
        names_of = NAMES_NONE;
        if (kind == "Z" && l.count == 2) {
            // The zones come first, then the countries, the regions, the places.
            if (!list->places.empty() || !list->regions.empty() || !list->countries.empty() ||
                list->zones.size() >= kMostTableRows || !GoodText(l.fields[1], false))
                return false;
            list->zones.push_back(
                PlaceZone{Offset(text, l.fields[1]), static_cast<uint32_t>(l.fields[1].size())});
        } else if (kind == "C" && l.count == 3) {
            if (!list->places.empty() || !list->regions.empty() ||
                list->countries.size() >= kMostTableRows || !GoodCode(l.fields[1], 2, 2) ||
                !GoodText(l.fields[2], false))
                return false;
            list->countries.push_back(PlaceCountry{
                Offset(text, l.fields[1]),
                PlaceText{Offset(text, l.fields[2]), static_cast<uint32_t>(l.fields[2].size())},
                static_cast<uint32_t>(list->other_names.size()), 0});
            names_of = NAMES_COUNTRY;
        } else if (kind == "R" && l.count == 4) {
            if (!list->places.empty() || list->regions.size() >= kMostTableRows ||
                !GoodCode(l.fields[1], 2, 2) || !GoodCode(l.fields[2], 0, kLongestCode) ||
                !GoodText(l.fields[3], true))
                return false;
            list->regions.push_back(
                PlaceRegion{Offset(text, l.fields[1]), Offset(text, l.fields[2]),
                            static_cast<uint32_t>(l.fields[2].size()), Offset(text, l.fields[3]),
                            static_cast<uint32_t>(l.fields[3].size())});
        } else if (kind == "P" && l.count == 8) {
            PlaceEntry p{};
            uint64_t region, population, zone;
            if (list->places.size() >= kMostPlaces || !GoodText(l.fields[1], false) ||
                !GoodText(l.fields[2], true) ||
                !ReadCount(l.fields[3], list->regions.size(), &region) ||
                region >= list->regions.size() || !ReadDegrees(l.fields[4], 90, &p.latitude) ||
                !ReadDegrees(l.fields[5], 180, &p.longitude) ||
                !ReadCount(l.fields[6], 0xFFFFFFFFu, &population) ||
                !ReadCount(l.fields[7], list->zones.size(), &zone) || zone >= list->zones.size())
                return false;
            p.name = Offset(text, l.fields[1]);
            p.name_length = static_cast<uint8_t>(l.fields[1].size());
            // No ASCII name of its own: the name is its ASCII name.
            const std::string_view ascii = l.fields[2].empty() ? l.fields[1] : l.fields[2];
            p.ascii = Offset(text, ascii);
            p.ascii_length = static_cast<uint8_t>(ascii.size());
            p.region = static_cast<uint16_t>(region);
            p.zone = static_cast<uint16_t>(zone);
            p.population = static_cast<uint32_t>(population);
            p.first_other = static_cast<uint32_t>(list->other_names.size());
            list->places.push_back(p);
            names_of = NAMES_PLACE;
        } else if (kind == "E" && l.count == 2) {
            if (!ReadCount(l.fields[1], kMostPlaces, &end_count)) return false;
            ended = true;
        } else {
            return false;
        }
    }
    return ended && end_count == list->places.size() && !list->places.empty();
}

// ---- Looking up ---------------------------------------------------------------

// The index rows whose key is key (or, with prefix, begins with it).
std::pair<size_t, size_t> KeyRange(const PlaceList &list, std::string_view key, bool prefix) {
    const auto less_key = [&list, key, prefix](const PlaceKey &k) {
        std::string_view have = KeyOf(list, k);
        if (prefix && have.size() > key.size()) have = have.substr(0, key.size());
        return have < key;
    };
    const auto first = std::partition_point(list.index.begin(), list.index.end(), less_key);
    auto last =
        std::partition_point(first, list.index.end(), [&list, key, prefix](const PlaceKey &k) {
            std::string_view have = KeyOf(list, k);
            if (prefix && have.size() > key.size()) have = have.substr(0, key.size());
            return have == key;
        });
    return {static_cast<size_t>(first - list.index.begin()),
            static_cast<size_t>(last - list.index.begin())};
}

// Whether a qualifier (folded) is the place's country (its code or one of
// its names), region, or lettered region code.
bool Qualifies(const PlaceList &list, const PlaceEntry &p, std::string_view qualifier) {
    const PlaceRegion &r = list.regions[p.region];
    const std::string_view code = list.text.substr(r.code, r.code_length);
    const std::string_view region = list.text.substr(r.name, r.name_length);
    const std::string_view country = list.text.substr(r.country, 2);
    if (FoldPlaceName(country) == qualifier) return true;
    const int slot = CountrySlot(country);
    if (slot >= 0 && static_cast<size_t>(slot) < list.country_keys.size())
        for (const std::string &k : list.country_keys[static_cast<size_t>(slot)])
            if (k == qualifier) return true;
    if (!region.empty() && FoldPlaceName(region) == qualifier) return true;
    const bool lettered = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return lettered && FoldPlaceName(code) == qualifier;
}

bool QualifiesAll(const PlaceList &list, uint32_t place,
                  const std::vector<std::string> &qualifiers) {
    for (const std::string &q : qualifiers)
        if (!Qualifies(list, list.places[place], q)) return false;
    return true;
}

// A place found, and the name it was found by (PlaceKey::other).
struct Match {
    uint32_t place;
    uint8_t other;
};

// The places of some index rows that pass every qualifier and are not in
// matches yet, added to it most populous first.
void Collect(const PlaceList &list, std::pair<size_t, size_t> rows,
             const std::vector<std::string> &qualifiers, std::vector<bool> *seen,
             std::vector<Match> *matches) {
    const size_t before = matches->size();
    for (size_t i = rows.first; i < rows.second; ++i) {
        const PlaceKey &k = list.index[i];
        if ((*seen)[k.place] || !QualifiesAll(list, k.place, qualifiers)) continue;
        (*seen)[k.place] = true;
        matches->push_back(Match{k.place, k.other});
    }
    std::sort(matches->begin() + static_cast<std::ptrdiff_t>(before), matches->end(),
              [](const Match &a, const Match &b) { return a.place < b.place; });
}

// The name and the qualifiers of a text: "Portland, Oregon" is Portland
// in Oregon; all of them folded.
void SplitQualifiers(std::string_view text, std::string *name,
                     std::vector<std::string> *qualifiers) {
    qualifiers->clear();
    size_t comma = text.find(',');
    *name = FoldPlaceName(text.substr(0, comma));
    while (comma != std::string_view::npos) {
        const size_t next = text.find(',', comma + 1);
        const size_t length = next == std::string_view::npos ? next : next - comma - 1;
        const std::string q = FoldPlaceName(text.substr(comma + 1, length));
        if (!q.empty()) qualifiers->push_back(q);
        comma = next;
    }
}

// The places a text names, most populous first; with prefixes, those
// whose names begin with it after them.
std::vector<Match> Matches(const PlaceList &list, std::string_view text, bool prefixes) {
    std::vector<Match> numbers;
    std::vector<bool> seen(list.places.size(), false);
    const std::vector<std::string> none;
    // A name with a comma of its own ("Mianzhu, Deyang, Sichuan") first.
    if (text.find(',') != std::string_view::npos) {
        const std::string whole = FoldPlaceName(text);
        if (!whole.empty()) Collect(list, KeyRange(list, whole, false), none, &seen, &numbers);
    }
    std::string name;
    std::vector<std::string> qualifiers;
    SplitQualifiers(text, &name, &qualifiers);
    if (name.empty()) return numbers;
    Collect(list, KeyRange(list, name, false), qualifiers, &seen, &numbers);
    if (prefixes) Collect(list, KeyRange(list, name, true), qualifiers, &seen, &numbers);
    return numbers;
}

// Rows of the distance table, kept from one key to the next.
struct DistanceRows {
    std::vector<int> before, previous, row;
};

// Letters to change, add, drop or swap to turn a into b (each step one
// byte), or most + 1 when that is more than most.
int Distance(std::string_view a, std::string_view b, int most, DistanceRows *rows) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    if (std::abs(n - m) > most) return most + 1;
    const size_t width = static_cast<size_t>(m + 1);
    std::vector<int> &before = rows->before, &previous = rows->previous, &row = rows->row;
    before.assign(width, 0);
    previous.resize(width);
    row.assign(width, 0);
    for (size_t j = 0; j < width; ++j) previous[j] = static_cast<int>(j);
    for (int i = 1; i <= n; ++i) {
        const char ai = a[static_cast<size_t>(i - 1)];
        row[0] = i;
        int smallest = i;
        for (size_t j = 1; j < width; ++j) {
            const int cost = ai == b[j - 1] ? 0 : 1;
            int d = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && ai == b[j - 2] && a[static_cast<size_t>(i - 2)] == b[j - 1])
                d = std::min(d, before[j - 2] + 1);
            row[j] = d;
            smallest = std::min(smallest, d);
        }
        if (smallest > most) return most + 1;
        before.swap(previous);
        previous.swap(row);
    }
    return previous[width - 1];
}

void Records(const PlaceList &list, const std::vector<Match> &matches, int max,
             std::vector<PlaceRecord> *found) {
    found->clear();
    for (const Match &m : matches) {
        if (static_cast<int>(found->size()) >= max) break;
        PlaceRecord r = PlaceAt(list, m.place);
        const PlaceEntry &p = list.places[m.place];
        if (m.other > 0 && m.other <= p.other_count)
            r.matched = TextOf(list, list.other_names[p.first_other + m.other - 1]);
        found->push_back(r);
    }
}

// The program's list.
struct ProgramList {
    bool tried = false;
    bool good = false;
    PlaceList list;
    HGLOBAL resource = nullptr;  // loaded and locked while the list is kept
};
ProgramList g_program;

}  // namespace

std::string FoldPlaceName(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    bool blank = false;  // a blank is due before the next letter
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        uint32_t cp;
        // A byte that is no UTF-8 is read in the program's code page: text
        // in a Latin-1 locale finds its places too.
        if (!NextUtf8(utf8, &at, &cp))
            cp = Windows1252ToUnicode(static_cast<unsigned char>(utf8[start]));
        const FoldClass c = ClassOf(cp);
        if (c == FOLD_DROP) continue;
        if (c == FOLD_BLANK) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        if (cp < 0x80) {
            out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp);
        } else if (const char *ascii = LatinFold(cp)) {
            out += ascii;
        } else {
            AppendUtf8(&out, cp);
        }
    }
    return out;
}

bool ReadPlaceList(std::string_view text, PlaceList *list) {
    *list = PlaceList{};
    list->text = text;
    if (text.size() > 0xFFFFFFF0u || !ReadLines(text, list)) {
        *list = PlaceList{};
        return false;
    }
    // Most populous first; among equals, as listed.
    std::stable_sort(
        list->places.begin(), list->places.end(),
        [](const PlaceEntry &a, const PlaceEntry &b) { return a.population > b.population; });
    BuildIndex(list);
    BuildCountryKeys(list);
    return true;
}

PlaceRecord PlaceAt(const PlaceList &list, uint32_t i) {
    const PlaceEntry &p = list.places[i];
    const PlaceRegion &r = list.regions[p.region];
    const PlaceZone &z = list.zones[p.zone];
    return PlaceRecord{list.text.substr(p.name, p.name_length),
                       {},
                       list.text.substr(p.ascii, p.ascii_length),
                       list.text.substr(r.country, 2),
                       list.text.substr(r.name, r.name_length),
                       list.text.substr(z.at, z.length),
                       static_cast<double>(p.latitude) / kThousandthsPerDegree,
                       static_cast<double>(p.longitude) / kThousandthsPerDegree,
                       p.population};
}

int FindPlaces(const PlaceList &list, std::string_view text, bool prefixes,
               std::vector<PlaceRecord> *found, int max) {
    Records(list, Matches(list, text, prefixes), max, found);
    return static_cast<int>(found->size());
}

int NearPlaces(const PlaceList &list, std::string_view text, std::vector<PlaceRecord> *found,
               int max) {
    std::string name;
    std::vector<std::string> qualifiers;
    SplitQualifiers(text, &name, &qualifiers);
    found->clear();
    if (name.empty() || max <= 0) return 0;
    // A letter wrong in four, at most three in all.
    const int most = std::min(kMostNearDistance, std::max(1, static_cast<int>(name.size()) / 4));
    struct Near {
        int distance;
        Match match;
    };
    std::vector<Near> near;
    DistanceRows rows;
    for (const PlaceKey &k : list.index) {
        const std::string_view key = KeyOf(list, k);
        // The start of a longer name counts as one letter off.
        const bool start = key.size() > name.size() && key.substr(0, name.size()) == name;
        const int d = start ? 1 : Distance(name, key, most, &rows);
        if (d <= most && QualifiesAll(list, k.place, qualifiers))
            near.push_back(Near{d, Match{k.place, k.other}});
    }
    std::sort(near.begin(), near.end(), [](const Near &a, const Near &b) {
        return a.distance != b.distance ? a.distance < b.distance : a.match.place < b.match.place;
    });
    std::vector<Match> numbers;
    std::vector<bool> seen(list.places.size(), false);
    for (const Near &n : near) {
        if (seen[n.match.place]) continue;
        seen[n.match.place] = true;
        numbers.push_back(n.match);
    }
    // Qualifiers that none of the near names pass are left out.
    if (numbers.empty() && !qualifiers.empty())
        return NearPlaces(list, text.substr(0, text.find(',')), found, max);
    Records(list, numbers, max, found);
    return static_cast<int>(found->size());
}

bool MostPopulousInZone(const PlaceList &list, std::string_view zone, PlaceRecord *place) {
    for (uint32_t i = 0; i < list.places.size(); ++i) {
        const PlaceZone &z = list.zones[list.places[i].zone];
        if (list.text.substr(z.at, z.length) == zone) {
            *place = PlaceAt(list, i);
            return true;
        }
    }
    return false;
}

bool ZoneCity(const PlaceList &list, std::string_view zone, PlaceRecord *place) {
    const size_t slash = zone.rfind('/');
    const std::string key =
        FoldPlaceName(slash == std::string_view::npos ? zone : zone.substr(slash + 1));
    const std::pair<size_t, size_t> rows =
        key.empty() ? std::pair<size_t, size_t>{0, 0} : KeyRange(list, key, false);
    for (size_t i = rows.first; i < rows.second; ++i) {
        const PlaceZone &z = list.zones[list.places[list.index[i].place].zone];
        if (list.text.substr(z.at, z.length) == zone) {
            *place = PlaceAt(list, list.index[i].place);
            return true;
        }
    }
    if (MostPopulousInZone(list, zone, place)) return true;
    if (rows.first == rows.second) return false;
    *place = PlaceAt(list, list.index[rows.first].place);  // most populous first
    return true;
}

bool PlaceTextNamesZone(std::string_view text, std::string_view zone) {
    for (size_t at = 0; at < text.size();) {
        const size_t newline = text.find('\n', at);
        const std::string_view line =
            text.substr(at, newline == std::string_view::npos ? newline : newline - at);
        if (line.size() >= 2 && line[0] == 'Z' && line[1] == '\t') {
            if (line.substr(2) == zone) return true;
        } else if (line.empty() || line[0] != '#') {
            return false;  // past the zone table
        }
        if (newline == std::string_view::npos) break;
        at = newline + 1;
    }
    return false;
}

namespace {

// The name, its own name in brackets after a matched name when asked, the
// region unless it is the name again, and the country.
std::string Title(const PlaceRecord &place, bool own_name) {
    const std::string_view name = place.matched.empty() ? place.name : place.matched;
    std::string title(name);
    if (own_name && !place.matched.empty()) {
        title += " (";
        title += place.name;
        title += ")";
    }
    const std::string region = FoldPlaceName(place.region);
    if (!region.empty() && region != FoldPlaceName(name) && region != FoldPlaceName(place.name)) {
        title += ", ";
        title += place.region;
    }
    title += ", ";
    title += place.country;
    return title;
}

}  // namespace

std::string PlaceTitle(const PlaceRecord &place) { return Title(place, true); }

std::string PlaceQuery(const PlaceRecord &place) { return Title(place, false); }

const PlaceList *ProgramPlaceList() {
    if (!g_program.tried) {
        g_program.tried = true;
        // The resource stays loaded and locked for the life of the process.
        HINSTANCE instance = GetProgramInstance();
        HRSRC info = FindResource(instance, kResourceName, kResourceType);
        HGLOBAL data = LoadResource(instance, info);
        g_program.resource = data;
        const void *bytes = LockResource(data);
        g_program.good =
            bytes != nullptr && ReadPlaceList(std::string_view(static_cast<const char *>(bytes),
                                                               SizeofResource(instance, info)),
                                              &g_program.list);
    }
    return g_program.good ? &g_program.list : nullptr;
}

bool ProgramPlacesNameZone(std::string_view zone) {
    if (g_program.tried) return g_program.good && PlaceTextNamesZone(g_program.list.text, zone);
    HINSTANCE instance = GetProgramInstance();
    HRSRC info = FindResource(instance, kResourceName, kResourceType);
    HGLOBAL data = LoadResource(instance, info);
    const void *bytes = LockResource(data);
    const bool named =
        bytes != nullptr && PlaceTextNamesZone(std::string_view(static_cast<const char *>(bytes),
                                                                SizeofResource(instance, info)),
                                               zone);
    if (bytes != nullptr) GlobalUnlock(data);
    FreeResource(data);
    return named;
}

void ForgetProgramPlaceList() {
    if (g_program.resource != nullptr) FreeResource(g_program.resource);
    g_program = ProgramList{};
}
