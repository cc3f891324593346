/*
 * Tests `Plotter::Symbol` in its two modes. With -1 as the last argument, the text is read as a
 * marker number, and the marker is drawn as red segments scaled by the height around the given
 * centre, leaving the pen there. Otherwise the text goes to the sink and into the plot's text
 * record, with its height, angle, alignment, colour and font. Every test builds a fresh
 * `PlotFixture`, opens a 25 x 19 cm plot and picks a pen before calling `Symbol`, so the records
 * start empty. The text cases also cover font height, the 2000-text limit and the angle range.
 */
#include "plot/plotter.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvelt::plot {
namespace {

using testing::kGreen;
using testing::kRed;
using testing::PlotFixture;

// A segment of a marker as offsets from its centre, in units of its height.
struct Offsets {
    // The start point (a1, b1) and the end point (a2, b2), each multiplied by the height and added
    // to the centre by the test below.
    double a1, b1, a2, b2;
};

// One expected drawing: the marker number as `Symbol` receives it in text, the angle passed, and
// its segments in order.
struct MarkerCase {
    int marker;
    double angle;
    std::vector<Offsets> segments;
};

// Half, quarter and sixth of the marker height; at the test's height of 2 they are 1, 0.5 and 1/3
// cm.
constexpr double h = 0.5, q = 0.25, s = 1.0 / 6;

// The segments each marker leaves in the record, in drawing order.
const std::vector<MarkerCase> kMarkers = {
    {1,
     0,
     {{0, 0, 0, h},
      {0, h, -s, h},
      {-s, h, -h, s},
      {-h, s, -h, -s},
      {-h, -s, -s, -h},
      {-s, -h, s, -h},
      {s, -h, h, -s},
      {h, -s, h, s},
      {h, s, s, h},
      {s, h, 0, h}}},
    {2, 0, {{0, 0, 0, h}, {0, h, -h, -h}, {-h, -h, h, -h}, {h, -h, 0, h}}},
    {2, 180, {{0, 0, 0, -h}, {0, -h, -h, h}, {-h, h, h, h}, {h, h, 0, -h}}},
    {3, 0, {{-h, 0, h, 0}, {0, h, 0, -h}}},
    {4, 0, {{-h, -h, h, h}, {-h, h, h, -h}}},
    {5, 0, {{0, 0, 0, h}, {0, h, -h, 0}, {-h, 0, 0, -h}, {0, -h, h, 0}, {h, 0, 0, h}}},
    {6, 0, {{0, -h, 0, h}, {0, h, -h, 0}, {-h, 0, h, 0}, {h, 0, 0, h}}},
    {7, 0, {{0, 0, 0, -h}, {0, -h, h, h}, {h, h, -h, h}, {-h, h, 0, -h}}},
    {8, 0, {{-h, h, h, h}, {h, h, -h, -h}, {-h, -h, -h, h}}},
    {9, 0, {{-h, h, 0, 0}, {0, 0, h, h}, {0, 0, 0, -h}}},
    {10,
     0,
     {{-h, h, -q, q},
      {h, h, 0, 0},
      {-h, -h, -q, -q},
      {-h, h, -q, q},
      {-q, -q, -q, q},
      {-q, q, q, q},
      {q, q, q, -q},
      {q, -q, -q, -q}}},
    {11, 0, {{-h, h, h, -h}, {-h, -h, h, h}, {-h, 0, h, 0}, {0, -h, 0, h}}},
    {12, 0, {{-h, h, h, h}, {h, h, -h, -h}, {-h, -h, -h, h}, {-h, h, -h, h}}},
    {13, 0, {{0, -h, 0, h}}},
    {14,
     0,
     {{0, 0, 0, h},
      {0, h, -h, -h},
      {-h, -h, h, -h},
      {h, -h, 0, h},
      {0, -h, h, h},
      {h, h, -h, h},
      {-h, h, 0, -h}}},
    {15, 0, {{0, 0, 1, 0}}},
    {16, 0, {{0, 0, 0, 1}}},
};

// Each case gets its own fixture, so segment 1 of the record is always the marker's first stroke.
TEST(Symbol, EachMarkerRecordsItsStrokesAndReturnsToItsCentre) {
    const double x = 10, y = 10, height = 2;
    for (const MarkerCase& c : kMarkers) {
        PlotFixture f;
        f.plotter.PlotOpen(0, 0, 25, 19, 0);
        f.plotter.NewPen(2);
        // Pen code 3 moves the pen to (3, 4) without drawing, so the final check shows `Symbol`
        // moves the pen to the centre rather than leaving it here.
        f.plotter.Plot(3, 4, 3);
        f.plotter.Symbol(x, y, height, std::to_string(c.marker), c.angle, -1);
        // `ASSERT` ends the whole test on a wrong count, so the indexed reads below never run past
        // the record.
        ASSERT_EQ(f.plotter.SegmentCount(), static_cast<int>(c.segments.size())) << "marker " << c.marker;
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            const Offsets& o = c.segments[i];
            // Record entries are numbered from 1.
            const Segment& got = f.plotter.Segments().Entry(static_cast<int>(i) + 1);
            // Example: marker 3's second stroke {0, h, 0, -h} at centre (10, 10) with height 2
            // must run from (10, 11) to (10, 9).
            EXPECT_NEAR(got.X1, x + o.a1 * height, 1e-12) << "marker " << c.marker << " segment " << i + 1;
            EXPECT_NEAR(got.Y1, y + o.b1 * height, 1e-12) << "marker " << c.marker << " segment " << i + 1;
            EXPECT_NEAR(got.X2, x + o.a2 * height, 1e-12) << "marker " << c.marker << " segment " << i + 1;
            EXPECT_NEAR(got.Y2, y + o.b2 * height, 1e-12) << "marker " << c.marker << " segment " << i + 1;
            // Pen 2 of the fixture table is red, so every marker stroke takes the current pen's
            // colour.
            EXPECT_EQ(got.Colour, kRed);
        }
        EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{x, y})) << "marker " << c.marker;
    }
}

// Surrounding blanks are accepted, but a fraction, 0, a number past the last marker (16), empty
// text, letters or a negative number draw nothing.
TEST(Symbol, MarkerNumberIsTheLeadingNumberOfTheText) {
    for (const char* text : {"3", " 3", "3 "}) {
        PlotFixture f;
        f.plotter.PlotOpen(0, 0, 25, 19, 0);
        f.plotter.NewPen(2);
        f.plotter.Symbol(5, 5, 1, text, 0, -1);
        EXPECT_EQ(f.plotter.SegmentCount(), 2) << '"' << text << '"';
    }
    for (const char* text : {"3.5", "0", "17", "", "abc", "-3"}) {
        PlotFixture f;
        f.plotter.PlotOpen(0, 0, 25, 19, 0);
        f.plotter.NewPen(2);
        // The pen is put at (1, 2) first, so the position check shows that rejected text leaves
        // the pen where it was.
        f.plotter.Plot(1, 2, 3);
        f.plotter.Symbol(5, 5, 1, text, 0, -1);
        EXPECT_EQ(f.plotter.SegmentCount(), 0) << '"' << text << '"';
        EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{1, 2})) << '"' << text << '"';
        // In marker mode, unusable text is not recorded as a text either.
        EXPECT_EQ(f.plotter.TextCount(), 0);
    }
}

TEST(Symbol, MarkerTwoPointsDownOnlyAtExactly180) {
    for (double angle : {0.0, 90.0, -180.0, 540.0, 180.0}) {
        PlotFixture f;
        f.plotter.PlotOpen(0, 0, 25, 19, 0);
        f.plotter.NewPen(2);
        f.plotter.Symbol(5, 5, 1, "2", angle, -1);
        const double apexY = f.plotter.Segments().Entry(1).Y2;
        EXPECT_DOUBLE_EQ(apexY, angle == 180 ? 4.5 : 5.5) << angle;
    }
}

struct FontCase {
    double heightCm, scale;
    int fontHeight;
};

// The expected font height is negative: the height in whole pixels times 4/3, rounded, and never
// smaller in size than 1.
class TextFontHeightTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(TextFontHeightTest, IsFourThirdsOfTheWholePixels) {
    EXPECT_EQ(TextFontHeight(GetParam().heightCm, GetParam().scale), GetParam().fontHeight);
}

// 0.3 cm at 31.58 px/cm: Int(9.47) = 9, -12; 0.25: Int(7.9) = 7, -9.33 -> -9; 0.02 and 0.01: 0 -> -1;
// 0.2 at 37.5: Int(7.5) = 7; 0.5 at 21: Int(10.5) = 10, -13.33 -> -13; 1.0 at 15: 15 -> -20.
INSTANTIATE_TEST_SUITE_P(Cases, TextFontHeightTest,
                         ::testing::Values(FontCase{0.3, 600.0 / 19, -12}, FontCase{0.25, 600.0 / 19, -9},
                                           FontCase{0.02, 600.0 / 19, -1}, FontCase{0.01, 30, -1},
                                           FontCase{0.2, 37.5, -9}, FontCase{0.5, 21, -13},
                                           FontCase{1.0, 15, -20}));

TEST(Symbol, TextsAreDrawnAndRecordedWithHeightAngleAndAlignment) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0); // 31.58 pixels per cm
    f.plotter.NewPen(3);
    f.plotter.Plot(7, 7, 3);
    // Alignment -2 gives centred text and 5 does not; the angle reaches the sink in tenths of a
    // degree, so 45 gives 450 and 12.34 gives 123.
    f.plotter.Symbol(2, 3, 0.3, "Titolo", 45, -2);
    f.plotter.Symbol(4, 5, 0.25, "Nota", 12.34, 5);
    f.plotter.Symbol(6, 7, 0.25, "", 0.25, 1);
    ASSERT_EQ(f.plotter.TextCount(), 3);
    // Pen 3 is green and has no font in the table, so the entry carries "Arial".
    EXPECT_EQ(f.plotter.Texts().Entry(1), (TextEntry{2, 3, 0.3, 45, -2, "Titolo", kGreen, "Arial"}));
    EXPECT_EQ(f.plotter.Texts().Entry(2), (TextEntry{4, 5, 0.25, 12.34, 5, "Nota", kGreen, "Arial"}));
    EXPECT_EQ(f.plotter.Texts().Entry(3).Text, ""); // recorded even when empty
    ASSERT_EQ(f.sink.texts.size(), 3u);
    // 0.3 cm at 600/19 pixels per cm, as in the first `TextFontHeight` case.
    EXPECT_EQ(f.sink.texts[0].fontHeight, -12);
    EXPECT_EQ(f.sink.texts[0].escapement, 450);
    EXPECT_TRUE(f.sink.texts[0].centred);
    EXPECT_EQ(f.sink.texts[1].fontHeight, -9);
    EXPECT_EQ(f.sink.texts[1].escapement, 123);
    EXPECT_FALSE(f.sink.texts[1].centred);
    EXPECT_EQ(f.sink.texts[2].escapement, 2); // 2.5 to the even integer
    // Writing texts neither moves the pen nor adds segments.
    EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{7, 7}));
    EXPECT_EQ(f.plotter.SegmentCount(), 0);

    // The redraw writes the same texts again.
    f.plotter.Plot(0, 0, 999);
    f.plotter.PlotRedrawAll();
    // Still three, not six: the redraw clears the surface before writing each recorded text once
    // more with its stored font height and escapement.
    ASSERT_EQ(f.sink.texts.size(), 3u);
    EXPECT_EQ(f.sink.texts[0].text, "Titolo");
    EXPECT_EQ(f.sink.texts[0].fontHeight, -12);
    EXPECT_EQ(f.sink.texts[1].escapement, 123);
}

// The margins table shifts the recorded point: X = 0 + origin 1 + margin 2 = 3, and Y = 0 + origin
// 1 - margin 3 = -2.
TEST(Symbol, TextPointTakesOriginAndMargins) {
    PlotFixture f("pens_margins_2_3.CFG");
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(1);
    // Pen code -3 at (1, 1) makes that point the new origin.
    f.plotter.Plot(1, 1, -3);
    f.plotter.Symbol(0, 0, 0.5, "A", 0, 1);
    ASSERT_EQ(f.plotter.TextCount(), 1);
    EXPECT_EQ(f.plotter.Texts().Entry(1).X, 3);
    EXPECT_EQ(f.plotter.Texts().Entry(1).Y, -2);
    EXPECT_EQ(f.plotter.Texts().Entry(1).Colour, 0); // white pen writes black
}

// Pen 29 gives no colour, so the text is dropped before it reaches either the sink or the record.
TEST(Symbol, TextWithoutPenColourIsNeitherDrawnNorRecorded) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(29);
    f.plotter.Symbol(0, 0, 0.5, "A", 0, 1);
    EXPECT_EQ(f.plotter.TextCount(), 0);
    EXPECT_TRUE(f.sink.texts.empty());
}

// The text record holds exactly 2000 entries.
TEST(Symbol, TwoThousandTextsFitAndTheNextIsAnError) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    for (int i = 1; i <= 2000; ++i) {
        f.plotter.Symbol(1, 1, 0.2, "t" + std::to_string(i), 0, 1);
    }
    EXPECT_EQ(f.plotter.TextCount(), 2000);
    EXPECT_TRUE(f.sink.failures.empty());
    // The 2001st text is reported as a failure and not recorded, and the earlier entries are kept
    // unchanged.
    f.plotter.Symbol(1, 1, 0.2, "troppo", 0, 1);
    EXPECT_EQ(f.plotter.TextCount(), 2000);
    ASSERT_EQ(f.sink.failures.size(), 1u);
    EXPECT_EQ(f.sink.failures[0].text, Plotter::kTooManyTexts);
    EXPECT_EQ(f.plotter.Texts().Entry(2000).Text, "t2000");
}

TEST(Symbol, AngleBeyondSixteenBitTenthsIsAnError) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    f.plotter.Symbol(1, 1, 0.2, "ok", 3276.7, 1);
    f.plotter.Symbol(1, 1, 0.2, "ok", -3276.7, 1);
    EXPECT_TRUE(f.sink.failures.empty());
    f.plotter.Symbol(1, 1, 0.2, "no", 3276.8, 1);
    ASSERT_EQ(f.sink.failures.size(), 1u);
    EXPECT_EQ(f.sink.failures[0].text, Plotter::kAngleOutOfRange);
    // Only the two accepted texts were recorded.
    EXPECT_EQ(f.plotter.TextCount(), 2);
}

} // namespace
} // namespace orvelt::plot
