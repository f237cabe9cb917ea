// The text databases: the stream and its data lines, the four line
// parsers on small fixtures, and the shipped databases read completely.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases.h"
#include "kernel.h"
#include "memory_file.h"
#include "zenara.h"

namespace {

// Builds text databases from strings in memory, reads them back line by line, and then reads the
// shipped resources through the same calls. Control runs in one order throughout: a stream is
// opened, NextDataLine fills a caller's buffer, one of four parsers turns that line into a record,
// and CloseDatabase ends the reading. A parser's answer, not just the end of the stream, decides
// when the loop stops. Callers own the record and reuse it from line to line, so values that a
// line does not give can carry over. The shipped data are checked for counts, order and ranges,
// since a changed database would otherwise go unnoticed.
FILE *StreamOf(const std::string &bytes) { return OpenDatabaseFile(MemoryFile(bytes)); }

// Every data line of the bytes, read with a buffer of the given size.
std::vector<std::string> DataLines(const std::string &bytes, int size) {
    std::vector<std::string> lines;
    FILE *stream = StreamOf(bytes);
    EXPECT_NE(stream, nullptr);
    // The size counts the terminating null, so a piece holds at most size - 1 characters; a longer
    // line arrives as several entries of the result.
    std::vector<char> buffer(static_cast<size_t>(size));
    while (NextDataLine(stream, buffer.data(), size)) lines.push_back(buffer.data());
    CloseDatabase(stream);
    return lines;
}

// Three kinds of line are dropped, but only by how they begin: a semicolon, a blank or tab, or
// nothing at all before the line end.
TEST(Databases, CommentBlankAndIndentedLinesAreSkippedAndCrLfIsOneLineEnd) {
    const std::string text =
        "; a comment\r\n"
        "\r\n"
        "  indented by blanks\r\n"
        "\tindented by a tab\r\n"
        "564,3925,Andromeda\r\n"
        ";another\r\n"
        "a\rb\r\n"    // a CR inside a line stays
        "last line";  // no end-of-line at the end of the stream
    // Of the eight lines, five are dropped and three remain; the CR in front of an LF goes with
    // it, while the one between a and b is data.
    const std::vector<std::string> lines = DataLines(text, kDatabaseLineBuffer);
    const std::vector<std::string> expected = {"564,3925,Andromeda", "a\rb", "last line"};
    EXPECT_EQ(lines, expected);
}

// A short buffer splits a line and does not cut it off: the next call goes on where the last one
// stopped.
TEST(Databases, LongLinesComeInPiecesWithNothingLost) {
    const std::string long_line(100, 'x');
    const std::vector<std::string> lines =
        DataLines(long_line + "\r\n1,2,3\r\n", kDatabaseLineBuffer);
    ASSERT_EQ(lines.size(), 3u);
    // 100 characters come as 79 and then 21, and the line end is removed only from the second
    // piece. A parser would therefore see the tail as a line of its own.
    EXPECT_EQ(lines[0].size(), 79u);
    EXPECT_EQ(lines[1], std::string(21, 'x'));
    EXPECT_EQ(lines[2], "1,2,3");
    // A CR LF split across two reads of the file still makes one line end.
    const std::vector<std::string> pieces = DataLines(std::string(511, 'z') + "\r\nq\r\n", 1024);
    // The 511 letters and the CR fill exactly 512 bytes, so the LF is the first byte of the next
    // block of that size. The buffer of 1024 keeps the long line whole, so a third piece could
    // only come from the split line end.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(511, 'z'));
    EXPECT_EQ(pieces[1], "q");
}

TEST(Databases, StreamWithoutEndLineStopsAtItsEndAndZeroPaddingGivesNoLines) {
    // The 64 zero bytes are appended as a counted string, because a literal would end at its first
    // null. They follow a complete line, so they must not turn into a third, empty one.
    const std::string text = std::string("1,100,200\r\n2,300,400\r\n") + std::string(64, '\0');
    const std::vector<std::string> lines = DataLines(text, kDatabaseLineBuffer);
    EXPECT_EQ(lines, (std::vector<std::string>{"1,100,200", "2,300,400"}));
    EXPECT_TRUE(DataLines("", kDatabaseLineBuffer).empty());
    // Both ways of opening report failure with a null stream: a file handle of -1 here, an unknown
    // resource name below.
    EXPECT_EQ(OpenDatabaseFile(-1), nullptr);
    EXPECT_EQ(OpenDatabase("NoSuchDatabase"), nullptr);
}

TEST(Databases, ConstellationLabels) {
    // One record serves all the lines of this test on purpose: the later check of a short line
    // depends on what the line before it left there.
    ConstellationLabel label = {};
    EXPECT_TRUE(ReadConstellationLabel("13020,4235,Canes_Venatici", &label));
    EXPECT_STREQ(label.name, "Canes Venatici");
    // RA codes are thousandths of an hour, and an hour is 15 degrees, so the factor is 15 / 1000 =
    // 0.015: 13020 gives 195.3 degrees. Dec codes are hundredths of a degree.
    EXPECT_DOUBLE_EQ(label.ra, 13020 * 0.015);
    EXPECT_DOUBLE_EQ(label.dec, 42.35);
    EXPECT_TRUE(ReadConstellationLabel("14687,3233,Bo\xf6tes", &label));
    EXPECT_STREQ(label.name, "Bo\xf6tes") << "the name keeps its 0xF6";
    EXPECT_TRUE(ReadConstellationLabel("15731,1085,Serpens_Caput_x", &label));
    EXPECT_STREQ(label.name, "Serpens Caput_x") << "only the first underscore";
    EXPECT_TRUE(ReadConstellationLabel("22697,-1053,Aquarius", &label));
    // Read as unsigned, -1053 wraps to 4294966243 in 32 bits; the same bits taken as signed are
    // -1053 again.
    EXPECT_EQ(label.dec_code, -1053) << "a negative number under %u reads as written";
    EXPECT_DOUBLE_EQ(label.dec, -10.53);
    EXPECT_DOUBLE_EQ(label.ra, 22697 * 0.015);
    // A line that gives only its RA keeps the Dec and name of the line before.
    EXPECT_TRUE(ReadConstellationLabel("5000", &label));
    // Only the fields found in the line are written, so a true result does not prove that all
    // three were given. Whoever passes the record must have filled or zeroed it first.
    EXPECT_EQ(label.ra_code, 5000);
    EXPECT_EQ(label.dec_code, -1053);
    EXPECT_STREQ(label.name, "Aquarius");
    EXPECT_FALSE(ReadConstellationLabel("0,0,End", &label));
}

TEST(Databases, FigureStrokesAndBoundaryPoints) {
    // The two ends of a stroke use the scales of the labels: RA 1161 is 17.415 degrees and Dec
    // 3561 is 35.61.
    FigureStroke s = {};
    EXPECT_TRUE(ReadFigureStroke("AND,1161,3561,2065,4233", &s));
    EXPECT_STREQ(s.abbreviation, "AND");
    EXPECT_DOUBLE_EQ(s.ra_from, 1161 * 0.015);
    EXPECT_DOUBLE_EQ(s.dec_from, 35.61);
    EXPECT_DOUBLE_EQ(s.ra_to, 2065 * 0.015);
    EXPECT_DOUBLE_EQ(s.dec_to, 42.33);
    // An RA of 0 is a real position, so a zero coordinate must not be taken for the end line.
    EXPECT_TRUE(ReadFigureStroke("OCT,21000,-8500,0,-7700", &s));
    EXPECT_EQ(s.dec_from_code, -8500);
    EXPECT_EQ(s.ra_to_code, 0);
    EXPECT_FALSE(ReadFigureStroke("END,0,0,0,0", &s));

    BoundaryPoint p = {};
    EXPECT_TRUE(ReadBoundaryPoint("0,7417,-8266", &p));
    EXPECT_EQ(p.code, BOUNDARY_MOVE);
    EXPECT_DOUBLE_EQ(p.ra, 7417 * 0.015);
    EXPECT_DOUBLE_EQ(p.dec, -82.66);
    // 23999 is the last code before a full turn, 359.985 degrees.
    EXPECT_TRUE(ReadBoundaryPoint("1,23999,8867", &p));
    EXPECT_EQ(p.code, BOUNDARY_DRAW);
    EXPECT_EQ(p.ra_code, 23999);
    // Code 2 ends the boundaries, whatever position follows it.
    EXPECT_FALSE(ReadBoundaryPoint("2,0,0", &p));
}

// The end lines stop the reading although data follow them.
TEST(Databases, EndLinesStopTheReading) {
    struct Case {
        const char *what;
        const char *text;
        // Data lines accepted before the end line; comment lines do not count, as NextDataLine
        // drops them.
        int before_end;
    };
    // clang-format off
    const Case cases[] = {
        {"CNAMES",   "; names\r\n564,3925,Andromeda\r\n0,0,End\r\n10118,-3365,Antlia\r\n",             1},
        {"CONLINES", "AND,1161,3561,2065,4233\r\nEND,0,0,0,0\r\nAND,140,2908,655,3086\r\n",            1},
        {"CBOUNDS",  "0,7417,-8266\r\n1,13967,-8316\r\n2,0,0\r\n1,13850,-7566\r\n",                    2},
        {"DEEPOBJ",  "56.75,24.11667,1.2,M45,M45,OC,110,Tau,*,x\r\n0,0,-99,END\r\n1,2,3,NGC1,,OC\r\n", 1},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FILE *stream = StreamOf(c.text);
        ASSERT_NE(stream, nullptr);
        // The buffer has the deep-sky size, while the loop reads with the smaller database size,
        // which is enough for the short lines of these cases.
        char line[kDeepskyLineBuffer];
        int read = 0;
        ConstellationLabel label = {};
        FigureStroke stroke = {};
        BoundaryPoint point = {};
        DeepSkyObject object = {};
        while (NextDataLine(stream, line, kDatabaseLineBuffer)) {
            bool more = false;
            // The second letter picks the parser, because three of the names share their first: N,
            // O and B are named, and the E of DEEPOBJ falls to the default.
            switch (c.what[1]) {
            case 'N': more = ReadConstellationLabel(line, &label); break;
            case 'O': more = ReadFigureStroke(line, &stroke); break;
            case 'B': more = ReadBoundaryPoint(line, &point); break;
            // With a limit of 99 no object here is too faint, so only the end line can give
            // DEEPSKY_STOP.
            default: more = ReadDeepSkyObject(line, 99.0, &object) != DEEPSKY_STOP; break;
            }
            // Leaving before the count keeps the end line out of it. If CBOUNDS were read past its
            // end line, the total would exceed 2.
            if (!more) break;
            ++read;
        }
        CloseDatabase(stream);
        EXPECT_EQ(read, c.before_end);
    }
}

// Thirteen lines come before the end line: ten objects and three to skip. They stand brightest
// first, because reading stops at the first object fainter than the limit and would lose brighter
// ones placed after it.
const char kDeepSkyFixture[] =
    "76.725,-7.21667,0.3,IC2118,,DN,180x60,Eri,,spectral cB8ep-illum by Rigel\r\n"
    "56.75,24.11667,1.2,M45,M45,OC,110,Tau,*,nmber: 130 - The Pleiades\r\n"
    "160.742,-64.4,1.9,IC2602,,OC,100,Car,,\r\n"
    "85.43,-1.85,1.9,NGC2024,,DN,30,Ori,,\"Flame, Nebula\"\r\n"
    "201.365,-43.019,2.0,NGC5128,,IG,18x14,Cen,,\r\n"
    "187.2779,2.0524,2.1,3C273,,QS,,Vir,,\r\n"
    "1.0,2.0,2.2,X1\r\n"         // no Messier or type field: skipped
    "1.0,2.0,2.3,X2,,ZZ,,,\r\n"  // unknown type: skipped
    "1.0,2.0\r\n"                // fewer than seven items: skipped
    "83.82,-5.39,2.4,GC6931,,DS,,Ori,,\r\n"
    "85.25,-2.46,2.5,B33,,DK,6x4,Ori,,\r\n"
    "148.97,69.68,2.8,NGC3034,M82,IG,11x4,UMa,,\r\n"
    "83.63,22.01,2.9,NGC1952,M1,PN,6x4,Tau,,\r\n"
    "0,0,-99,END\r\n";

// Collects the objects up to the first stop, which is either the end line or an object beyond the
// limit; the count of skipped lines is handed back through the pointer.
std::vector<DeepSkyObject> DeepSky(const std::string &text, double limit, int *skipped) {
    std::vector<DeepSkyObject> objects;
    FILE *stream = StreamOf(text);
    char line[kDeepskyLineBuffer];
    *skipped = 0;
    DeepSkyLine result;
    DeepSkyObject o;
    // The order of the two conditions matters: the line is parsed, and the result set, only after
    // a line was really read.
    while (NextDataLine(stream, line, kDeepskyLineBuffer) &&
           (result = ReadDeepSkyObject(line, limit, &o)) != DEEPSKY_STOP) {
        // A skipped line does not end the loop, so a line that cannot be used costs only itself.
        if (result == DEEPSKY_OBJECT)
            objects.push_back(o);
        else
            ++*skipped;
    }
    CloseDatabase(stream);
    return objects;
}

TEST(Databases, DeepSkyObjects) {
    int skipped = 0;
    const std::vector<DeepSkyObject> all = DeepSky(kDeepSkyFixture, 99.0, &skipped);
    ASSERT_EQ(all.size(), 10u);
    // The three are X1 with too few fields, X2 with the type ZZ, and the line holding only two
    // numbers.
    EXPECT_EQ(skipped, 3);
    EXPECT_DOUBLE_EQ(all[0].ra, 76.725);
    EXPECT_DOUBLE_EQ(all[0].dec, -7.21667);
    EXPECT_DOUBLE_EQ(all[0].magnitude, 0.3);
    EXPECT_STREQ(all[0].designation, "IC2118");
    EXPECT_STREQ(all[0].messier, "");
    EXPECT_EQ(all[0].type_index, 4);
    EXPECT_STREQ(all[1].messier, "M45");
    // The index is the type's place in the order EG SG OC GC DN PN QS DS DK IG, counted from 0:
    // the first object is a DN, hence 4, and the last a PN, hence 5.
    const int expected_types[10] = {4, 2, 2, 4, 9, 6, 7, 8, 9, 5};
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].type_index, expected_types[i]) << all[i].designation;

    // DeepskyMag 2.5: the eight objects up to 2.5; the one of 2.8 ends it.
    const std::vector<DeepSkyObject> bright = DeepSky(kDeepSkyFixture, 2.5, &skipped);
    // The limit is inclusive: B33 at exactly 2.5 is kept, and NGC3034 at 2.8 stops the reading, so
    // NGC1952 is not reached.
    ASSERT_EQ(bright.size(), 8u);
    EXPECT_STREQ(bright.back().designation, "B33");
}

// ---- The shipped databases -----------------------------------------------------

struct Counts {
    int lines = 0;       // data lines before the end line
    bool ended = false;  // the end line was reached
    // Measured without CR LF over the whole resource, comment lines and anything after the end
    // line included.
    size_t longest = 0;  // longest line of the resource, characters
};

// Reads a shipped database completely, handing each data line to parse
// (which returns false at the end line).
template <typename Parse>
Counts ReadShipped(const char *name, int size, Parse parse) {
    Counts c;
    HRSRC info = FindResource(GetProgramInstance(), name, "DATABASE");
    EXPECT_NE(info, nullptr) << name;
    // The ASSERT macros need a function returning void, so a missing resource is recorded by
    // EXPECT and the function left by hand.
    if (info == nullptr) return c;
    HGLOBAL data = LoadResource(GetProgramInstance(), info);
    const char *bytes = static_cast<const char *>(LockResource(data));
    // The bytes are copied with their explicit size, since a resource need not end in a null, and
    // before the block is unlocked and freed.
    const std::string text(bytes, SizeofResource(GetProgramInstance(), info));
    GlobalUnlock(data);
    FreeResource(data);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << name << ": every line ends with CR LF";
        // A last line without CR LF is reported above but still measured; the step of two then
        // passes the end of the text, so the loop finishes.
        if (end == std::string::npos) end = text.size();
        EXPECT_EQ(text.substr(start, end - start).find('\n'), std::string::npos)
            << name << ": a bare LF";
        c.longest = std::max(c.longest, end - start);
        start = end + 2;
    }
    FILE *stream = OpenDatabase(name);
    EXPECT_NE(stream, nullptr) << name;
    std::vector<char> line(static_cast<size_t>(size));
    while (NextDataLine(stream, line.data(), size)) {
        // A false answer counts as having reached the end line, so parse must return true for a
        // line it merely skips.
        if (!parse(line.data())) {
            c.ended = true;
            break;
        }
        ++c.lines;
    }
    CloseDatabase(stream);
    return c;
}

TEST(Databases, LineFormatsFromTheStringTableAreCheckedBeforeUse) {
    struct Case {
        // One letter stands for each argument the caller will pass: s for a text buffer, u for an
        // unsigned and d for an int. Number, order and kind must agree with the conversions in the
        // format.
        const char *format, *arguments;
        // The first is the size of the buffer behind %s, null included: %3s needs 4 bytes and fits
        // 4, while %4s needs 5. Without a width the text can be as long as the input line, so %s
        // passes only where its buffer is as large as the line buffer.
        size_t text_room, input_room;
        bool want;
    } cases[] = {
        // The shipped formats.
        {"%3s,%u,%d,%u,%d", "sudud", 4, kDatabaseLineBuffer, true},
        {"%d,%u,%d", "dud", 0, kDatabaseLineBuffer, true},
        {"%d,%u,%s", "dus", kDatabaseLineBuffer, kDatabaseLineBuffer, true},
        // Texts that would write past a buffer or take what is not given.
        {"%s,%u,%d,%u,%d", "sudud", 4, kDatabaseLineBuffer, false},  // no width, short buffer
        {"%4s,%u,%d,%u,%d", "sudud", 4, kDatabaseLineBuffer, false},
        {"%99999999999s,%u,%d,%u,%d", "sudud", 4, kDatabaseLineBuffer, false},
        {"%2s,%u,%d,%u,%d", "sudud", 4, kDatabaseLineBuffer, true},
        {"%0s,%u,%d,%u,%d", "sudud", 4, kDatabaseLineBuffer, false},
        {"%d,%u,%d,%d", "dud", 0, kDatabaseLineBuffer, false},  // one more
        {"%d,%u", "dud", 0, kDatabaseLineBuffer, false},        // one fewer
        {"%d,%s,%d", "dud", 0, kDatabaseLineBuffer, false},     // a text for a number
        {"%ld,%u,%d", "dud", 0, kDatabaseLineBuffer, false},    // a long for an int
        {"%lf,%u,%d", "dud", 0, kDatabaseLineBuffer, false},
        {"%d,%u,%c", "dud", 0, kDatabaseLineBuffer, false},
        {"%d,%u,%[^,]", "dus", kDatabaseLineBuffer, kDatabaseLineBuffer, false},
        {"%d,%u,%n", "dud", 0, kDatabaseLineBuffer, false},
        {"%*d,%d,%u,%d", "dud", 0, kDatabaseLineBuffer, false},
        {"%d%%,%u,%d", "dud", 0, kDatabaseLineBuffer, true},  // a literal percent
        {"%d,%u,%d%", "dud", 0, kDatabaseLineBuffer, false},
        {"%i;%u;%d", "dud", 0, kDatabaseLineBuffer, true},
        {"", "dud", 0, kDatabaseLineBuffer, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScanFormatTakes(c.format, c.arguments, c.text_room, c.input_room), c.want)
            << '"' << c.format << '"';
    // The printf check is the same one the captions use.
    EXPECT_TRUE(FormatTakes("%02d%s%02d", "dsd"));
    // Signedness counts too: %02u is refused where the caller passes an int.
    EXPECT_FALSE(FormatTakes("%02d%s%02u", "dsd"));
    EXPECT_FALSE(FormatTakes("%n", ""));
}

TEST(Databases, ShippedConstellationNames) {
    std::vector<ConstellationLabel> labels;
    ConstellationLabel label = {};
    const Counts c = ReadShipped("Cnames", kDatabaseLineBuffer, [&](const char *line) {
        const bool more = ReadConstellationLabel(line, &label);
        // The record is copied, as the next line overwrites it.
        if (more) labels.push_back(label);
        return more;
    });
    EXPECT_TRUE(c.ended);
    ASSERT_EQ(c.lines, 89);
    // A line this short fits the buffer in one piece, so no tail can reach the parser as a line of
    // its own.
    EXPECT_LT(c.longest, static_cast<size_t>(kDatabaseLineBuffer - 1));
    EXPECT_STREQ(labels[0].name, "Andromeda");
    EXPECT_EQ(labels[0].ra_code, 564);
    EXPECT_EQ(labels[0].dec_code, 3925);
    EXPECT_STREQ(labels[8].name, "Bo\xf6tes");
    EXPECT_STREQ(labels[12].name, "Canes Venatici");
    EXPECT_STREQ(labels[88].name, "Vulpecula");
    // The comparison is strict, so it rules out duplicate names as well as a wrong order.
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_LT(std::strcmp(labels[i - 1].name, labels[i].name), 0)
            << "alphabetical at " << labels[i].name;
    for (const ConstellationLabel &l : labels) {
        // 24000 would be 24 hours, the same place as 0. The Dec limits of 9000 are the poles,
        // 90.00 degrees.
        EXPECT_LT(l.ra_code, 24000) << l.name;
        EXPECT_TRUE(l.dec_code >= -9000 && l.dec_code <= 9000) << l.name;
    }
}

TEST(Databases, ShippedFiguresAndBoundaries) {
    FigureStroke stroke = {};
    std::set<std::string> figures;
    std::string previous;
    bool grouped = true;
    const Counts lines = ReadShipped("Conlines", kDatabaseLineBuffer, [&](const char *line) {
        const bool more = ReadFigureStroke(line, &stroke);
        if (more) {
            // Equal neighbours are allowed. If the abbreviations never go backwards, the strokes
            // of one figure must stand together in a single run.
            if (stroke.abbreviation < previous) grouped = false;
            previous = stroke.abbreviation;
            figures.insert(stroke.abbreviation);
            // The RA range shares the flag with the grouping, so a failure of the check below can
            // mean either.
            if (stroke.ra_from_code >= 24000 || stroke.ra_to_code >= 24000) grouped = false;
        }
        return more;
    });
    EXPECT_TRUE(lines.ended);
    EXPECT_EQ(lines.lines, 719);
    // 83 constellations have figures: none for Chamaeleon, Coma Berenices,
    // Corona Borealis, Crater and Fornax.
    EXPECT_EQ(figures.size(), 83u);
    // These five and the 83 with figures make up the 88 constellations.
    for (const char *none : {"CHA", "COM", "CRB", "CRT", "FOR"})
        EXPECT_EQ(figures.count(none), 0u) << none;
    for (const char *some : {"AND", "CEN", "CRU", "ORI", "UMA", "VUL"})
        EXPECT_EQ(figures.count(some), 1u) << some;
    EXPECT_TRUE(grouped) << "grouped by abbreviation, alphabetically, RA in range";
    EXPECT_LT(lines.longest, static_cast<size_t>(kDatabaseLineBuffer - 1));

    BoundaryPoint point = {};
    int moves = 0, draws = 0;
    bool starts_with_move = false;
    const Counts bounds = ReadShipped("CBOUNDS", kDatabaseLineBuffer, [&](const char *line) {
        const bool more = ReadBoundaryPoint(line, &point);
        if (more) {
            // The test must come before the counting below it: both counts are zero only at the
            // first point. That point has to be a move, because a draw starts from the point
            // before it.
            if (moves + draws == 0) starts_with_move = point.code == BOUNDARY_MOVE;
            (point.code == BOUNDARY_MOVE ? moves : draws) += 1;
        }
        return more;
    });
    EXPECT_TRUE(bounds.ended);
    EXPECT_TRUE(starts_with_move);
    // The 257 moves and 785 draws together are 1042 data lines.
    EXPECT_EQ(moves, 257);
    EXPECT_EQ(draws, 785);
    EXPECT_LT(bounds.longest, static_cast<size_t>(kDatabaseLineBuffer - 1));
}

// The deep-sky database has the shape its description gives: 514 objects
// from magnitude 0.3, brightest first, opening with IC2118 and then M45,
// of each type as many as its table counts, the objects its examples name
// at their magnitudes, and with a limit of 2.5 exactly eight objects read.
TEST(Databases, ShippedDeepSkyObjects) {
    DeepSkyObject object = {};
    std::vector<DeepSkyObject> objects;
    int skipped = 0;
    const Counts c = ReadShipped("Deepobj", kDeepskyLineBuffer, [&](const char *line) {
        const DeepSkyLine r = ReadDeepSkyObject(line, 99.0, &object);
        if (r == DEEPSKY_OBJECT) objects.push_back(object);
        if (r == DEEPSKY_SKIP) ++skipped;
        // Skipped lines let the reading go on and are counted as lines, so the line count and the
        // object count agree only when nothing is skipped.
        return r != DEEPSKY_STOP;
    });
    EXPECT_TRUE(c.ended);
    EXPECT_EQ(skipped, 0) << "every line parses";
    ASSERT_EQ(c.lines, 514);
    ASSERT_EQ(objects.size(), 514u);
    EXPECT_LT(c.longest, static_cast<size_t>(kDeepskyLineBuffer - 1));

    EXPECT_STREQ(objects[0].designation, "IC2118");
    EXPECT_STREQ(objects[0].messier, "");
    EXPECT_EQ(objects[0].type_index, 4);
    EXPECT_DOUBLE_EQ(objects[0].ra, 76.725);
    EXPECT_DOUBLE_EQ(objects[0].dec, -7.21667);
    EXPECT_DOUBLE_EQ(objects[0].magnitude, 0.3);
    EXPECT_STREQ(objects[1].designation, "M45");
    EXPECT_STREQ(objects[1].messier, "M45");
    EXPECT_DOUBLE_EQ(objects[1].magnitude, 1.2);
    // The objects are in order of magnitude, so the last one bounds them all.
    EXPECT_LE(objects.back().magnitude, 15.0);
    int up_to_2_5 = 0;
    for (const DeepSkyObject &o : objects) up_to_2_5 += o.magnitude <= 2.5;
    EXPECT_EQ(up_to_2_5, 8);
    // Index 8 is the ninth object. With the order checked below, nothing of 2.5 or brighter can
    // follow it.
    EXPECT_DOUBLE_EQ(objects[8].magnitude, 2.8) << "the ninth ends a reading to 2.5";

    // A set counts each designation once, so repeated entries could not make up for a missing one.
    std::set<std::string> messier;
    int per_type[kDeepskyTypeCount] = {};
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(objects[i].magnitude, objects[i - 1].magnitude) << objects[i].designation;
        }
        if (objects[i].messier[0] != '\0') messier.insert(objects[i].messier);
        // The index is used unchecked here, so the parser must give one from 0 to
        // kDeepskyTypeCount - 1 for each object it accepts.
        ++per_type[objects[i].type_index];
        EXPECT_TRUE(objects[i].ra >= 0.0 && objects[i].ra < 360.0) << objects[i].designation;
    }
    EXPECT_EQ(messier.size(), 110u) << "every Messier object";
    // EG SG OC GC DN PN QS DS DK IG.
    const int counts[kDeepskyTypeCount] = {62, 151, 120, 68, 47, 50, 1, 2, 6, 7};
    // The ten counts add up to 514, the number of objects, so no type is left out of the table.
    for (int t = 0; t < kDeepskyTypeCount; ++t) EXPECT_EQ(per_type[t], counts[t]) << "type " << t;

    // The examples of the type table, each of its type; the named
    // magnitudes as given.
    // clang-format off
    const struct {
        const char *name;  // Messier designation, else the catalogue one
        int type;
        double magnitude;  // 0: any
    } examples[] = {
        {"M49",     0, 0},
        {"M87",     0, 0},
        {"M32",     0, 0},
        {"M31",     1, 4.8},
        {"M33",     1, 0},
        {"M81",     1, 0},
        {"M45",     2, 1.2},
        {"M44",     2, 0},
        {"M7",      2, 0},
        {"NGC5139", 3, 0},
        {"NGC104",  3, 0},
        {"M22",     3, 0},
        {"M42",     4, 0},
        {"NGC2024", 4, 1.9},
        {"NGC7293", 5, 0},
        {"M27",     5, 0},
        {"M1",      5, 0},
        {"3C273",   6, 0},
        {"GC6931",  7, 0},
        {"M40",     7, 0},
        {"B33",     8, 0},
        {"B72",     8, 0},
        {"NGC5128", 9, 0},
        {"M82",     9, 0},
    };
    // clang-format on
    for (const auto &e : examples) {
        const auto it = std::find_if(objects.begin(), objects.end(), [&e](const DeepSkyObject &o) {
            // The catalogue designation is compared only when there is no Messier one, so an
            // object that has both is found by its Messier name alone.
            return std::strcmp(o.messier, e.name) == 0 ||
                   (o.messier[0] == '\0' && std::strcmp(o.designation, e.name) == 0);
        });
        // This has to be an ASSERT: the lines after it dereference the iterator, which must not be
        // the end.
        ASSERT_NE(it, objects.end()) << e.name;
        EXPECT_EQ(it->type_index, e.type) << e.name;
        if (e.magnitude != 0) {
            EXPECT_DOUBLE_EQ(it->magnitude, e.magnitude) << e.name;
        }
    }
}

}  // namespace
