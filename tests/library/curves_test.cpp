// Drawing of projected lines as chains of straight pieces, recorded through
// the MoveTo/LineTo recorder.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "recorder.h"
#include "zenamath.h"

namespace {

// One straight stroke in map pixels, from (x1, y1) to (x2, y2). Direction counts: the defaulted
// equality compares the fields in order, so the same stroke drawn backwards is a different piece.
struct Piece {
    int x1, y1, x2, y2;
    bool operator==(const Piece &) const = default;
};

// GoogleTest picks this up to print pieces when a comparison fails; without it the message would
// show raw bytes.
std::ostream &operator<<(std::ostream &out, const Piece &p) {
    return out << "(" << p.x1 << ", " << p.y1 << ")-(" << p.x2 << ", " << p.y2 << ")";
}

// Only the address matters here: Pieces compares it with the dc recorded for each call.
int g_dc_token;
void *const kDc = &g_dc_token;

// The recorded calls as pieces; every piece must be a MoveTo then a LineTo
// on kDc.
std::vector<Piece> Pieces() {
    std::vector<Piece> pieces;
    const std::vector<DrawCall> &calls = DrawCalls();
    EXPECT_EQ(calls.size() % 2, 0u);
    // Stepping by two with i + 1 as the bound leaves out an unpaired last call instead of reading
    // past the end; the parity check above has already failed the test by then.
    for (size_t i = 0; i + 1 < calls.size(); i += 2) {
        EXPECT_TRUE(calls[i].is_move) << "call " << i;
        EXPECT_FALSE(calls[i + 1].is_move) << "call " << i + 1;
        EXPECT_EQ(calls[i].dc, kDc);
        EXPECT_EQ(calls[i + 1].dc, kDc);
        pieces.push_back({calls[i].x, calls[i].y, calls[i + 1].x, calls[i + 1].y});
    }
    return pieces;
}

// Passes the pixel ends through without checking them, so the caller must give the projections of
// the two positions on the map now set up.
std::vector<Piece> Draw(double dec1, double ra1, double dec2, double ra2, int16_t x1, int16_t y1,
                        int16_t x2, int16_t y2, int16_t depth = 0) {
    // The recorder keeps adding calls, so without this the pieces of an earlier drawing would be
    // counted with the new ones.
    ClearDrawCalls();
    DRAWCURVELINE(dec1, ra1, dec2, ra2, x1, y1, x2, y2, 0, 0, depth, kDc);
    return Pieces();
}

struct CurveCase {
    double dec1, ra1, dec2, ra2;
    int16_t x1, y1, x2, y2;
    int16_t depth;
    std::vector<Piece> want;
    const char *what;
};

TEST(Curves, PiecesOfShortLinesAndTheDepthLimit) {
    ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1));
    // The first, third and fourth rows are one line that differs only in depth. The middle of its
    // chord is at y = (220 + 308) / 2 = 264, while the middle of the line projects to y = 262.
    const CurveCase cases[] = {
        {kNorthLatitude,
         100.0,
         0.0,
         100.0,
         220,
         220,
         220,
         308,
         0,
         {{220, 220, 220, 262}, {220, 262, 220, 308}},
         "zenith to the south point: midpoint two pixels off the chord, split once"},
        {20.0,
         100.0,
         21.0,
         101.0,
         220,
         269,
         218,
         267,
         0,
         {{220, 269, 218, 267}},
         "short line: one straight piece"},
        {kNorthLatitude,
         100.0,
         0.0,
         100.0,
         220,
         220,
         220,
         308,
         100,
         {{220, 220, 220, 308}},
         "depth 100: the chord at once"},
        {kNorthLatitude,
         100.0,
         0.0,
         100.0,
         220,
         220,
         220,
         308,
         99,
         {{220, 220, 220, 262}, {220, 262, 220, 308}},
         "depth 99: split once, the halves at 100 and 101 draw chords"},
        {10.0,
         190.0,
         10.0,
         370.0,
         45,
         199,
         395,
         199,
         0,
         {{45, 199, 395, 199}},
         "midpoint off the map (ends exactly 180 apart are not unwrapped): the chord"},
    };
    for (const CurveCase &c : cases) {
        // The ends given are the projections of the positions.
        int16_t x, y, visible = 0;
        XFORM(c.dec1, c.ra1, &x, &y, &visible);
        EXPECT_EQ(visible, 1);
        EXPECT_EQ(x, c.x1) << c.what;
        EXPECT_EQ(y, c.y1) << c.what;
        XFORM(c.dec2, c.ra2, &x, &y, &visible);
        EXPECT_EQ(visible, 1);
        EXPECT_EQ(x, c.x2) << c.what;
        EXPECT_EQ(y, c.y2) << c.what;
        EXPECT_EQ(Draw(c.dec1, c.ra1, c.dec2, c.ra2, c.x1, c.y1, c.x2, c.y2, c.depth), c.want)
            << c.what;
    }
    int16_t x = 0, y = 0, visible = 1;
    // Right ascension 280 is halfway from 190 to 370. Visible starts at 1 here so that the 0 must
    // come from XFORM.
    XFORM(10.0, 280.0, &x, &y, &visible);
    EXPECT_EQ(visible, 0) << "the midpoint of the last case is below the horizon";
}

// Checks that the pieces form one chain from (x1, y1) to (x2, y2) and that
// every joint is the projection of a point of the line at a binary
// fraction of the way along it (the halvings); returns the deepest
// fraction's exponent.
int ExpectChainOnLine(const std::vector<Piece> &pieces, int x1, int y1, int x2, int y2, double dec1,
                      double ra1, double dec2, double ra2) {
    EXPECT_FALSE(pieces.empty());
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // this return keeps front and back off an empty vector.
    if (pieces.empty()) {
        return 0;
    }
    EXPECT_EQ(pieces.front().x1, x1);
    EXPECT_EQ(pieces.front().y1, y1);
    EXPECT_EQ(pieces.back().x2, x2);
    EXPECT_EQ(pieces.back().y2, y2);
    constexpr int kMaxExponent = 30;
    int deepest = 0;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].x2, pieces[i + 1].x1) << "joint " << i;
        EXPECT_EQ(pieces[i].y2, pieces[i + 1].y1) << "joint " << i;
        bool found = false;
        for (int e = 1; e <= kMaxExponent && !found; ++e) {
            const double n = std::ldexp(1.0, e);
            // Odd numerators only: 2/4 is 1/2, already tried at the exponent before. The first
            // match thus has the lowest exponent whose point lands on the joint's pixel, which may
            // be lower than the number of halvings really made.
            for (double k = 1.0; k < n && !found; k += 2.0) {
                const double f = k / n;
                int16_t x, y, visible = 0;
                XFORM(dec1 + (dec2 - dec1) * f, ra1 + (ra2 - ra1) * f, &x, &y, &visible);
                if (visible == 1 && x == pieces[i].x2 && y == pieces[i].y2) {
                    found = true;
                    deepest = e > deepest ? e : deepest;
                }
            }
            // Checked after the search, so exponent 17, with its 2^16 odd numerators, is the last
            // one tried.
            if (e > 16) {
                break;  // 2^16 fractions tried: not on the line
            }
        }
        EXPECT_TRUE(found) << "joint " << i << " " << pieces[i];
    }
    return deepest;
}

TEST(Curves, EquatorIsAChainOfAboutFortyPiecesThroughItsOwnPoints) {
    ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1));
    // The map is centred on right ascension 100, midway between 40 and 160, so the ends lie 130
    // pixels either side of x = 220.
    const std::vector<Piece> pieces = Draw(0.0, 40.0, 0.0, 160.0, 350, 275, 90, 275);
    EXPECT_GE(pieces.size(), 30u);
    EXPECT_LE(pieces.size(), 50u);
    const int deepest = ExpectChainOnLine(pieces, 350, 275, 90, 275, 0.0, 40.0, 0.0, 160.0);
    // Four halvings give at most 2^4 = 16 pieces, so a chain of thirty or more needs a fifth.
    EXPECT_GE(deepest, 5);
}

TEST(Curves, RightAscensionsEitherSideOfZeroAreJoinedThroughZero) {
    // 330 and 30 on the equator: through 0 the line is on the map, through
    // 180 it would not be.
    ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1, 0.0));
    int16_t xa, ya, xb, yb, x0, y0, visible = 0;
    XFORM(0.0, 330.0, &xa, &ya, &visible);
    ASSERT_EQ(visible, 1);
    XFORM(0.0, 30.0, &xb, &yb, &visible);
    ASSERT_EQ(visible, 1);
    XFORM(0.0, 0.0, &x0, &y0, &visible);
    ASSERT_EQ(visible, 1);
    for (int way = 0; way < 2; ++way) {
        const std::vector<Piece> pieces = way == 0 ? Draw(0.0, 330.0, 0.0, 30.0, xa, ya, xb, yb)
                                                   : Draw(0.0, 30.0, 0.0, 330.0, xb, yb, xa, ya);
        // A single piece has no joint to look at, and the failure message below indexes the
        // vector.
        ASSERT_GE(pieces.size(), 2u) << way;
        const size_t middle = pieces.size() / 2;
        bool through_zero = false;
        for (const Piece &p : pieces) {
            // Taken as -30 to 30, the line has its middle at 0, so the first halving must leave a
            // joint there.
            through_zero = through_zero || (p.x2 == x0 && p.y2 == y0);
        }
        EXPECT_TRUE(through_zero) << way << ": joint at " << pieces[middle];
        if (way == 0) {
            // The check interpolates plainly between the values it gets: 330 to 30 would put the
            // middle at 180, so 330 is passed as -30.
            ExpectChainOnLine(pieces, xa, ya, xb, yb, 0.0, -30.0, 0.0, 30.0);
        } else {
            ExpectChainOnLine(pieces, xb, yb, xa, ya, 0.0, 30.0, 0.0, -30.0);
        }
    }
}

TEST(Curves, WithoutAStereographicMapTheChordIsDrawn) {
    ProjectionRecord r = SquareMap(kNorthLatitude, 1);
    r.projection_kind = 3;
    ASSERT_EQ(INITXFORM(&r), 1);
    // The same line as in the equator test, which gives 30 to 50 pieces when projection_kind is 2.
    EXPECT_EQ(Draw(0.0, 40.0, 0.0, 160.0, 350, 275, 90, 275),
              (std::vector<Piece>{{350, 275, 90, 275}}));
}

}  // namespace
