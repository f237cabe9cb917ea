// The place list: folding of names, the look-ups on the shipped list, and
// the reader's refusal of every kind of damage.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "place_list.h"
#include "platform_test_hooks.h"

namespace {

// A value-returning helper cannot use ASSERT, which needs a void function, so a null list is
// recorded as a failure here and the caller gets an empty list to go on with instead of a null
// dereference.
const PlaceList &Shipped() {
    const PlaceList *list = ProgramPlaceList();
    EXPECT_NE(list, nullptr);
    // Static, because the function hands out a reference that must outlive the call.
    static const PlaceList empty;
    return list != nullptr ? *list : empty;
}

// Takes the best single match for a text. When nothing matches, the record comes back with an
// empty name, so a test can check for "not found" by comparing the name with "".
PlaceRecord First(std::string_view text) {
    std::vector<PlaceRecord> found;
    // The limit of 1 means FindPlaces can answer only 0 or 1 here, and found[0] is read only after
    // a 1.
    if (FindPlaces(Shipped(), text, false, &found, 1) != 1) return PlaceRecord{};
    return found[0];
}

TEST(PlaceFold, CaseAccentsAndPunctuationFoldAway) {
    struct Case {
        const char *text, *folded;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x81ab" would be one oversized escape, not a byte followed by the letters a and b. The lone
    // byte FC is not valid UTF-8, so it is read as Latin-1 ü and folds to u. The lone 81 has no
    // letter to fold to and comes out as the two bytes C2 81, which keeps the result valid UTF-8.
    const Case cases[] = {
        {"Sydney", "sydney"},
        {"  São   Paulo ", "sao paulo"},
        {"Saint-Étienne", "saint etienne"},
        {"ZÜRICH", "zurich"},
        {"Kraków", "krakow"},
        {"Łódź", "lodz"},
        {"Ærøskøbing", "aeroskobing"},
        {"Straße", "strasse"},
        {"Hà Nội", "ha noi"},
        {"St. John's", "st johns"},
        {"Washington, D.C.", "washington dc"},
        {"Cafe\xCC\x81", "cafe"},                       // e and a combining acute
        {"Lagos \xE2\x80\x93 Island", "lagos island"},  // an en dash
        {"Z\xFCrich", "zurich"},                        // Latin-1 bytes read as such
        {"\x81"
         "ab",
         "\xC2\x81"
         "ab"},                // a byte of no character kept as UTF-8
        {"Москва", "Москва"},  // other scripts as they are
        {"", ""},
        {" - , ", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(FoldPlaceName(c.text), c.folded) << c.text;
}

TEST(PlaceList, ShippedListIsReadWholeMostPopulousFirst) {
    const PlaceList &list = Shipped();
    // 4u << 20 is 4,194,304 bytes, and the text must stay below that.
    EXPECT_LT(list.text.size(), 4u << 20) << "the list stays small";
    ASSERT_GT(list.places.size(), 20000u);
    // Starting from the largest 32-bit value lets the first place pass whatever its population.
    // After that each place may equal the one before it but not exceed it.
    uint32_t previous = UINT32_MAX;
    for (uint32_t i = 0; i < list.places.size(); ++i) {
        const PlaceRecord p = PlaceAt(list, i);
        // ASSERT rather than EXPECT in this loop: a list with a systematic fault would otherwise
        // print a message for each of more than 20,000 places.
        ASSERT_LE(p.population, previous) << p.name;
        previous = p.population;
        ASSERT_LE(std::fabs(p.latitude), 90.0) << p.name;
        ASSERT_LE(std::fabs(p.longitude), 180.0) << p.name;
        ASSERT_FALSE(p.name.empty());
        ASSERT_FALSE(p.zone.empty()) << p.name;
        ASSERT_EQ(p.country.size(), 2u) << p.name;
    }
}

TEST(PlaceList, NamesAreFoundWithoutCaseOrAccentsAndQualifiersNarrowThem) {
    struct Case {
        const char *text;
        const char *name;  // of the place taken
        const char *country;
        const char *region;
        double latitude, longitude;
    };
    // The text after a comma may be a country code, a region's name or its short form, and several
    // may be joined. "sydney, ca" passes over the larger Sydney in AU for the one in Nova Scotia,
    // and "paris, tx" reaches Texas. Without a qualifier the most populous bearer of the name is
    // expected, as with Portland in Oregon.
    const Case cases[] = {
        {"Sydney", "Sydney", "AU", "New South Wales", -33.868, 151.207},
        {"SYDNEY", "Sydney", "AU", "New South Wales", -33.868, 151.207},
        {"sydney, ca", "Sydney", "CA", "Nova Scotia", 46.135, -60.183},
        {"Paris", "Paris", "FR", "Île-de-France", 48.853, 2.349},
        {"Paris, FR", "Paris", "FR", "Île-de-France", 48.853, 2.349},
        {"paris, tx", "Paris", "US", "Texas", 33.661, -95.556},
        {"Paris, Texas, US", "Paris", "US", "Texas", 33.661, -95.556},
        {"Portland", "Portland", "US", "Oregon", 45.523, -122.676},
        {"Portland, Oregon", "Portland", "US", "Oregon", 45.523, -122.676},
        {"Portland, OR", "Portland", "US", "Oregon", 45.523, -122.676},
        {"Portland, Maine", "Portland", "US", "Maine", 43.657, -70.259},
        {"zurich", "Zürich", "CH", "Zurich", 47.367, 8.550},
        {"Zürich", "Zürich", "CH", "Zurich", 47.367, 8.550},
        {"sao paulo", "São Paulo", "BR", "São Paulo", -23.548, -46.636},
        {"Wroclaw", "Wrocław", "PL", "Lower Silesia", 51.100, 17.033},
        {"saint etienne", "Saint-Étienne", "FR", "Auvergne-Rhône-Alpes", 45.434, 4.390},
        {"New York", "New York City", "US", "New York", 40.714, -74.006},
        {"Redmond", "Redmond", "US", "Washington", 47.674, -122.122},
    };
    for (const Case &c : cases) {
        const PlaceRecord p = First(c.text);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.country, c.country) << c.text;
        EXPECT_EQ(p.region, c.region) << c.text;
        // The expected coordinates have three decimals, so 0.0005 is half a unit of the last one:
        // enough for floating-point rounding, too little for a neighbouring value.
        EXPECT_NEAR(p.latitude, c.latitude, 0.0005) << c.text;
        EXPECT_NEAR(p.longitude, c.longitude, 0.0005) << c.text;
    }
    // An unmatched qualifier makes the whole search fail: "Portland, Narnia" must not fall back to
    // plain Portland. The empty text and the lone comma hold no name at all and must find nothing,
    // not everything.
    for (const char *unknown : {"Sydny", "Portland, Narnia", "", ",", "Paris, XX"})
        EXPECT_EQ(First(unknown).name, "") << unknown;
}

// Every name in use finds its place: the English exonym, the local name,
// the common historic forms; a qualifier may be any name of the country.
TEST(PlaceList, EveryNameOfAPlaceFindsIt) {
    struct Case {
        const char *text, *name, *country, *matched;
    };
    // An empty last column means the place was found by its own name, so nothing is reported as
    // matched. Otherwise it holds the other name that led there. A place's own name is not always
    // the local one: Köln is listed under its German name, but München is another name of Munich.
    const Case cases[] = {
        {"Cologne", "Köln", "DE", "Cologne"},
        {"Köln", "Köln", "DE", ""},
        {"München", "Munich", "DE", "München"},
        {"Munich", "Munich", "DE", ""},
        {"Wien", "Vienna", "AT", "Wien"},
        {"The Hague", "The Hague", "NL", ""},
        {"Den Haag", "The Hague", "NL", "Den Haag"},
        {"Kyiv", "Kyiv", "UA", ""},
        {"Kiev", "Kyiv", "UA", "Kiev"},
        {"Bombay", "Mumbai", "IN", "Bombay"},
        {"Nuremberg", "Nürnberg", "DE", "Nuremberg"},
        {"Seville", "Sevilla", "ES", "Seville"},
        {"Antwerp", "Antwerpen", "BE", "Antwerp"},
        {"Gothenburg", "Göteborg", "SE", "Gothenburg"},
        {"Frankfurt", "Frankfurt am Main", "DE", "Frankfurt"},
        {"Geneva", "Genève", "CH", "Geneva"},
        {"London, UK", "London", "GB", ""},
        {"London, United Kingdom", "London", "GB", ""},
        {"Sydney, Australia", "Sydney", "AU", ""},
        {"Dubai, UAE", "Dubai", "AE", ""},
        {"Portland, USA", "Portland", "US", ""},
        {"Genève, Suisse", "Genève", "CH", ""},
        {"Köln, Deutschland", "Köln", "DE", ""},
        {"Cologne, Germany", "Köln", "DE", "Cologne"},
    };
    for (const Case &c : cases) {
        const PlaceRecord p = First(c.text);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.country, c.country) << c.text;
        EXPECT_EQ(p.matched, c.matched) << c.text;
    }
    // The name found by comes first in the title, the place's own after it;
    // the query form finds the place again.
    const PlaceRecord cologne = First("cologne");
    EXPECT_EQ(PlaceTitle(cologne), "Cologne (Köln), North Rhine-Westphalia, DE");
    // The query form drops the bracketed own name but keeps region and country as qualifiers, so
    // the search below has to pass both of them as well as the other name.
    EXPECT_EQ(PlaceQuery(cologne), "Cologne, North Rhine-Westphalia, DE");
    EXPECT_EQ(First(PlaceQuery(cologne)).name, "Köln");
    // Every name weighs alike: the Swiss city before the one of Illinois.
    std::vector<PlaceRecord> found;
    // ASSERT, because found[0] and found[1] are read next and must exist.
    ASSERT_GE(FindPlaces(Shipped(), "Geneva", false, &found, 20), 2);
    EXPECT_EQ(found[0].country, "CH");
    EXPECT_EQ(found[1].region, "Illinois");
}

// The zone's last part names the city, with underscores read as spaces and accents ignored:
// "America/Argentina/Buenos_Aires" gives Buenos Aires, and "Sao_Paulo" gives São Paulo. A zone
// such as Etc/UTC, whose last part is no city of that zone, gives false.
TEST(PlaceList, ACitysZoneIsNamedByItsCity) {
    const struct {
        const char *zone, *city;
    } cases[] = {
        {"America/Sao_Paulo", "São Paulo"},
        {"Europe/Berlin", "Berlin"},
        {"America/Argentina/Buenos_Aires", "Buenos Aires"},
        {"Asia/Kolkata", "Kolkata"},
    };
    for (const auto &c : cases) {
        // A new record for each case, so a name left from the case before cannot satisfy the
        // check.
        PlaceRecord p{};
        ASSERT_TRUE(ZoneCity(Shipped(), c.zone, &p)) << c.zone;
        EXPECT_EQ(p.name, c.city) << c.zone;
    }
    PlaceRecord p{};
    EXPECT_FALSE(ZoneCity(Shipped(), "Etc/UTC", &p));
}

TEST(PlaceList, ListingGivesEveryNamesakeMostPopulousFirstThenLongerNames) {
    std::vector<PlaceRecord> found;
    // With true the search also takes longer names that begin with the text, which the single
    // look-up does not need.
    ASSERT_GE(FindPlaces(Shipped(), "Portland", true, &found, 20), 3);
    EXPECT_EQ(PlaceTitle(found[0]), "Portland, Oregon, US");
    EXPECT_EQ(PlaceTitle(found[1]), "Portland, Maine, US");
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_LE(found[i].population, found[i - 1].population);

    // Every Victoria first, then "Victoria de Durango" and the like,
    // though it is more populous than most Victorias.
    ASSERT_GT(FindPlaces(Shipped(), "Victoria", true, &found, 20), 8);
    // Set at the first longer name and never cleared, so any exact Victoria that comes later in
    // the list is reported.
    bool longer = false;
    for (const PlaceRecord &p : found) {
        if (p.name != "Victoria")
            longer = true;
        else
            EXPECT_FALSE(longer) << "a longer name before " << PlaceTitle(p);
    }
    // Without at least one longer name in the results, the order check in the loop would have had
    // nothing to test.
    EXPECT_TRUE(longer);
    // The same search gave more than 8 places above, so a result of 3 comes from the limit alone.
    EXPECT_EQ(FindPlaces(Shipped(), "Victoria", true, &found, 3), 3);
    EXPECT_EQ(FindPlaces(Shipped(), "Xqzzy", true, &found, 20), 0);
}

TEST(PlaceList, NearMatchesOfAnUnknownNameComeNearestAndMostPopulousFirst) {
    std::vector<PlaceRecord> found;
    // The misspellings cover different slips: "Sydny" lacks a letter, "San Fransisco" has a wrong
    // one, and "Berlinn" has one too many.
    ASSERT_GT(NearPlaces(Shipped(), "Sydny", &found, 5), 0);
    EXPECT_EQ(PlaceTitle(found[0]), "Sydney, New South Wales, AU");
    ASSERT_GT(NearPlaces(Shipped(), "San Fransisco", &found, 5), 0);
    EXPECT_EQ(found[0].name, "San Francisco");
    // A qualifier no near place passes is left out.
    ASSERT_GT(NearPlaces(Shipped(), "Portlnd, Narnia", &found, 5), 0);
    // This differs from FindPlaces, which finds nothing for an unknown qualifier. A suggestion is
    // still useful without it, so Portland in Oregon is offered.
    EXPECT_EQ(PlaceTitle(found[0]), "Portland, Oregon, US");
    EXPECT_LE(NearPlaces(Shipped(), "Berlinn", &found, 5), 5);
    // A text that resembles no name gives no suggestion, not the least bad one.
    EXPECT_EQ(NearPlaces(Shipped(), "Qqqqqqqqqq", &found, 5), 0);
}

TEST(PlaceList, MostPopulousPlaceOfAZone) {
    PlaceRecord p{};
    ASSERT_TRUE(MostPopulousInZone(Shipped(), "Europe/Oslo", &p));
    EXPECT_EQ(p.name, "Oslo");
    // The record is used again, so a call that returned true without filling it would still show
    // Oslo here.
    ASSERT_TRUE(MostPopulousInZone(Shipped(), "Europe/Berlin", &p));
    EXPECT_EQ(p.name, "Berlin");
    EXPECT_FALSE(MostPopulousInZone(Shipped(), "Etc/UTC", &p));
    // An empty zone name must match no place.
    EXPECT_FALSE(MostPopulousInZone(Shipped(), "", &p));
}

TEST(PlaceList, AQuickLookAtTheZoneTableSaysWhetherAZoneHasPlaces) {
    // This text has no places and no end line, so ReadPlaceList would refuse it. The quick look
    // needs only the Z lines at the head: it passes over the comment and stops at the R line,
    // which is why Late/Zone is not seen.
    const std::string small =
        "# zones\nZ\tEurope/Berlin\nZ\tEurope/Vaduz\nR\tDE\t16\tBerlin\n"
        "Z\tLate/Zone\n";
    EXPECT_TRUE(PlaceTextNamesZone(small, "Europe/Berlin"));
    EXPECT_TRUE(PlaceTextNamesZone(small, "Europe/Vaduz"));
    // The whole name must match, not just its beginning.
    EXPECT_FALSE(PlaceTextNamesZone(small, "Europe/Berl"));
    EXPECT_FALSE(PlaceTextNamesZone(small, "Late/Zone")) << "only the table at the head";
    EXPECT_FALSE(PlaceTextNamesZone("", "Europe/Berlin"));
    EXPECT_TRUE(ProgramPlacesNameZone("Europe/Oslo"));
    EXPECT_FALSE(ProgramPlacesNameZone("Etc/UTC"));
    EXPECT_FALSE(ProgramPlacesNameZone("UTC"));
}

TEST(PlaceList, TitlesNameRegionAndCountry) {
    EXPECT_EQ(PlaceTitle(First("Portland, Maine")), "Portland, Maine, US");
    EXPECT_EQ(PlaceTitle(First("Berlin")), "Berlin, State of Berlin, DE");
    PlaceRecord own{};  // a region of the place's own name is not said twice
    own.name = "Hamburg";
    // Written in lower case to show that the comparison with the name ignores case. A region that
    // merely contains the name stays, as in "Berlin, State of Berlin, DE" above.
    own.region = "hamburg";
    own.country = "DE";
    EXPECT_EQ(PlaceTitle(own), "Hamburg, DE");
    EXPECT_EQ(PlaceTitle(First("Kraków")), "Kraków, Lesser Poland, PL");
}

// A small list, whole, and the same with one kind of damage each.
const char kSmall[] =
    "# a comment\n"
    "Z\tEurope/Berlin\n"
    "Z\tEurope/Vaduz\n"
    "C\tDE\tGermany\n"
    "A\tDeutschland\n"
    "R\tDE\t16\tBerlin\n"
    "R\tLI\t\t\n"
    "P\tVaduz\t\t1\t47.142\t9.522\t5197\t1\n"
    "P\tBerlin\t\t0\t52.524\t13.411\t3426354\t0\n"
    "A\tBerlino\n"
    "E\t2\n";

TEST(PlaceListReader, ASmallListIsReadAndSortedByPopulation) {
    const std::string text = kSmall;
    PlaceList list;
    ASSERT_TRUE(ReadPlaceList(text, &list));
    ASSERT_EQ(list.places.size(), 2u);
    // Vaduz comes first in the text, but Berlin has 3,426,354 people against 5,197, so sorting
    // puts Berlin at index 0.
    const PlaceRecord berlin = PlaceAt(list, 0);
    EXPECT_EQ(berlin.name, "Berlin");
    // The second field of Berlin's P line is empty, and the name itself then serves as the ASCII
    // name.
    EXPECT_EQ(berlin.ascii_name, "Berlin");
    // The last field of a P line counts the Z lines from 0: Berlin's 0 is Europe/Berlin, and
    // Vaduz's 1 is Europe/Vaduz.
    EXPECT_EQ(berlin.zone, "Europe/Berlin");
    EXPECT_DOUBLE_EQ(berlin.latitude, 52.524);
    // Vaduz points to the LI region line, whose name is empty, so the title goes straight to the
    // country.
    EXPECT_EQ(PlaceTitle(PlaceAt(list, 1)), "Vaduz, LI");
    std::vector<PlaceRecord> found;
    // An A line gives another name to the record just above it. "Berlino" belongs to the place
    // Berlin and "Deutschland" to the country DE, so this search uses both kinds.
    ASSERT_EQ(FindPlaces(list, "berlino, deutschland", false, &found, 5), 1);
    EXPECT_EQ(found[0].matched, "Berlino");
    EXPECT_EQ(FindPlaces(list, "Vaduz, Germany", false, &found, 5), 0);
}

TEST(PlaceListReader, EveryKindOfDamageMakesTheWholeListUnusable) {
    struct Damage {
        const char *what, *from, *to;
    };
    // Each row changes one thing in a list that is otherwise good, so a refusal can have only that
    // cause. Limits are passed by the smallest step where possible: 4294967296 is one more than 32
    // bits hold, 90.001 is a thousandth beyond the pole, and number 2 is one past the last of two
    // regions or zones, counted from 0.
    const Damage damages[] = {
        {"cut short", "E\t2\n", ""},
        {"last line without its end", "E\t2\n", "E\t2"},
        {"count not the places'", "E\t2\n", "E\t3\n"},
        {"something after the end", "E\t2\n", "E\t2\nP\tX\t\t0\t1.000\t1.000\t1\t0\n"},
        {"latitude beyond the pole", "52.524", "90.001"},
        {"longitude beyond 180", "13.411", "180.500"},
        {"two decimals", "52.524", "52.52"},
        {"a letter in a number", "3426354", "34x6354"},
        {"population beyond 32 bits", "3426354", "4294967296"},
        {"region number out of range", "\t0\t52.524", "\t2\t52.524"},
        {"zone number out of range", "3426354\t0", "3426354\t2"},
        {"a field too many", "\t0\n", "\t0\tmore\n"},
        {"a field too few", "5197\t1\n", "5197\n"},
        {"an unknown kind", "Z\tEurope/Vaduz\n", "Q\tEurope/Vaduz\n"},
        {"a table after the places", "E\t2\n", "Z\tLate\nE\t2\n"},
        {"a zone after the regions", "R\tLI", "Z\tLate\nR\tLI"},
        {"an empty name", "P\tBerlin", "P\t"},
        {"a CR in a name", "P\tBerlin", "P\tBer\rlin"},
        {"malformed UTF-8", "P\tBerlin", "P\tBer\xC3lin"},
        {"a bad country code", "R\tDE", "R\tD!"},
        {"a CR LF line end", "5197\t1\n", "5197\t1\r\n"},
        {"another name of nothing", "Z\tEurope/Berlin\n", "A\tLost\nZ\tEurope/Berlin\n"},
        {"another name after a region", "R\tLI\t\t\n", "R\tLI\t\t\nA\tLost\n"},
        {"an empty other name", "A\tBerlino", "A\t"},
        {"an other name with a field more", "A\tBerlino", "A\tBerlino\tmore"},
        {"a country after the regions", "R\tLI\t\t\n", "R\tLI\t\t\nC\tLI\tLiechtenstein\n"},
        {"a country without its name", "C\tDE\tGermany", "C\tDE"},
    };
    for (const Damage &d : damages) {
        std::string text = kSmall;
        // Only the first occurrence is changed, so the text to replace must be long enough to hit
        // the right line: "P\tBerlin" reaches the place, whereas "Berlin" alone would hit the zone
        // line.
        const size_t at = text.find(d.from);
        // If kSmall is edited and a row no longer fits, this names the row; replace would
        // otherwise throw on a position of npos.
        ASSERT_NE(at, std::string::npos) << d.what;
        text.replace(at, std::strlen(d.from), d.to);
        PlaceList list;
        EXPECT_FALSE(ReadPlaceList(text, &list)) << d.what;
        // No partial result may remain. In the rows that damage the end line, both places stand
        // before the fault, and they must still be gone.
        EXPECT_TRUE(list.places.empty()) << d.what;
    }
    PlaceList list;
    EXPECT_FALSE(ReadPlaceList("", &list));
    // The count of 0 agrees with the text, yet a list without places is refused too.
    EXPECT_FALSE(ReadPlaceList("Z\tEurope/Berlin\nE\t0\n", &list));  // no place at all
    // More other names than a place may have.
    std::string crowded = kSmall;
    std::string names;
    for (int i = 0; i < 65; ++i) names += "A\tName " + std::to_string(i) + "\n";
    // The 65 names take the place of Berlin's single other name, and the rest of the text stays
    // valid, so only their number can be the cause.
    crowded.replace(crowded.find("A\tBerlino\n"), std::strlen("A\tBerlino\n"), names);
    EXPECT_FALSE(ReadPlaceList(crowded, &list));
}

// The shipped resource comes back when the test ends, however it ends.
struct ShippedPlacesBack {
    // Runs even when a failed ASSERT leaves the test early. The kept list is dropped as well, or
    // later tests would go on seeing the replaced one.
    ~ShippedPlacesBack() {
        KernelFailResourceLocks(false);
        KernelReplaceResource("DATABASE", "PLACES", nullptr, 0);
        ForgetProgramPlaceList();
    }
};

TEST(PlaceListReader, ADamagedOrMissingResourceMeansNoNames) {
    ShippedPlacesBack restore;
    const std::string damaged = "P\tBroken\n";
    KernelReplaceResource("DATABASE", "PLACES", damaged.data(), damaged.size());
    // Needed after each change to the resource: the program's list is kept between calls, and so
    // is the answer that there is none.
    ForgetProgramPlaceList();
    EXPECT_EQ(ProgramPlaceList(), nullptr);
    EXPECT_EQ(ProgramPlaceList(), nullptr);  // the same answer, at once
    KernelFailResourceLocks(true);
    ForgetProgramPlaceList();
    EXPECT_EQ(ProgramPlaceList(), nullptr);
    KernelFailResourceLocks(false);
    // The size leaves out the literal's closing zero byte, which would otherwise count as
    // something after the end line and make the list unusable.
    KernelReplaceResource("DATABASE", "PLACES", kSmall, sizeof kSmall - 1);
    ForgetProgramPlaceList();
    ASSERT_NE(ProgramPlaceList(), nullptr);
    EXPECT_EQ(ProgramPlaceList()->places.size(), 2u);
    // Null data with length 0 removes the replacement. The count of more than 20,000 below shows
    // that the shipped list is read again, not the small one with 2 places.
    KernelReplaceResource("DATABASE", "PLACES", nullptr, 0);
    ForgetProgramPlaceList();
    ASSERT_NE(ProgramPlaceList(), nullptr);
    EXPECT_GT(ProgramPlaceList()->places.size(), 20000u);
}

}  // namespace
