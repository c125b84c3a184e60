/*
 * Tests how a TSerie draws a test's curve between an X axis and a Y axis onto recording canvases.
 * Each test compares the text of the recorded operations with expected text built from the axes'
 * own pixel mapping. The SerieTest fixture first lays out both axes by drawing them on a scratch
 * canvas, because Pixel and the series both read the positions that layout sets. Cases cover dash
 * patterns, clipping, rows that are not numbers, the row filter, per-test style records, markers
 * and labels, the grid, fit and spline curves, and the thinning of dense curves checked against
 * rendered metafiles. Global state changed here, the fixed text metrics and the AttributiProve
 * records, is restored in TearDown.
 */
#include "report/Serie.h"

#include "RecordingCanvas.h"
#include "data/AttributiProve.h"
#include "data/Databuff.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/PainterCanvas.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Numbers.h"
#include "report/Asse.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {
namespace {

// Also writes down where the pen is moved, so that broken polylines show.
class MoveRecordingCanvas : public test::RecordingCanvas {
protected:
    // Records the move in the same "X,Y" form as the lines, so a break in a curve shows as a move
    // between line operations and can be parsed with "move %d,%d".
    void DoMoveTo(TPoint p) override {
        Ops.push_back("move " + std::to_string(p.X) + "," + std::to_string(p.Y));
    }
};

// One recorded line operation split into its fields; color, width and style stay 0 unless parsed.
struct Seg {
    TPoint a, b;
    TColor color = 0;
    int width = 0;
    int style = 0;
};

// Succeeds only when all seven fields of a "line a b pen color wW sS" operation parse. The colour
// is read as unsigned and cast only on success through the comma expression. Moves, texts,
// ellipses and other operations return false.
bool ParseLine(const std::string& op, Seg& s) {
    unsigned color = 0;
    return std::sscanf(op.c_str(), "line %d,%d %d,%d pen %u w%d s%d", &s.a.X, &s.a.Y, &s.b.X,
                       &s.b.Y, &color, &s.width, &s.style) == 7 &&
           (s.color = static_cast<TColor>(color), true);
}

// Keeps, in drawing order, the recorded operations that parse as lines, and drops every other
// kind.
std::vector<Seg> Lines(const test::RecordingCanvas& c) {
    std::vector<Seg> out;
    for (const auto& op : c.Ops) {
        Seg s;
        if (ParseLine(op, s))
            out.push_back(s);
    }
    return out;
}

// Formats a point as "X,Y", the form the recording canvas writes, so expected operations compare
// as exact strings.
std::string P(TPoint p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y);
}

// Builds the exact text of a recorded line, with the colour in decimal; for example 0x0000FF is
// written as 255.
std::string LineOp(TPoint a, TPoint b, TColor color, int width, int style) {
    return "line " + P(a) + " " + P(b) + " pen " + std::to_string(color) + " w" +
           std::to_string(width) + " s" + std::to_string(style);
}

// An X axis over x 400..1600 (its line 410..1590) and a Y axis left of it, laid out by
// drawing them as the graph does before the series; channel 0 is X, channel 1 the Y channel.
class SerieTest : public ::testing::Test {
protected:
    // Fixed metrics make text widths and heights the same on every machine, which the label box
    // test relies on. Both axes share one data buffer and have limits 0..10 with a step of 1.
    // Markers start off, so tests that count lines or ellipses see only what they turn on.
    void SetUp() override {
        SetFixedTextMetrics(true);
        x_.Vertical = false;
        x_.Channels().Add(0);
        y_.Channels().Add(1);
        x_.SetData(data_.get());
        y_.SetData(data_.get());
        SetLimits(x_, 0, 10, 1);
        SetLimits(y_, 0, 10, 1);
        y_.MarkerRecord().ShowMarkers = 0;
    }
    // Undoes the global changes: turns the fixed metrics off and puts the AttributiProve records
    // back to the copy taken when the fixture was built, since the decimation tests change record
    // 0.
    void TearDown() override {
        SetFixedTextMetrics(false);
        AttributiProve() = saved_;
    }

    static void SetLimits(TAsse& axis, double min, double max, double increment) {
        axis.Minimum = min;
        axis.Maximum = max;
        axis.Increment = increment;
    }
    // A test whose channel i holds the texts channels[i].
    TdataProva& AddTest(const std::vector<std::vector<std::string>>& channels) {
        // Asks for one more channel than the lists given. Channel i gets channels[i] in order, so
        // a row index is a text's position in each list.
        TdataProva& p = data_->AddProva(static_cast<int>(channels.size()) + 1);
        for (size_t i = 0; i < channels.size(); ++i)
            for (const auto& text : channels[i])
                p.GetChannel(static_cast<int>(i)).AddText(text);
        return p;
    }
    // The axes' pixel positions, used by Pixel and by the series, come from drawing them; the
    // scratch canvas keeps those operations out of canvas_. The X axis covers x 400..1600 below
    // the plot and the Y axis x 100..400 beside it.
    void Layout() {
        x_.BoundsRect = Rect(400, 2000, 1600, 2300);
        y_.BoundsRect = Rect(100, 0, 400, 2000);
        test::RecordingCanvas scratch;
        x_.Draw(scratch);
        y_.Draw(scratch);
    }
    // Lays out, clears earlier operations and draws the whole series, then returns what canvas_
    // recorded.
    std::vector<std::string> Draw() {
        Layout();
        canvas_.Ops.clear();
        serie_.Draw(canvas_);
        return canvas_.Ops;
    }
    // Prepares the series for direct calls such as DashTo, FitCurve and SplineCurve. BeginDraw
    // must return true, and what it records is cleared so only the calls under test remain.
    void Begin() {
        Layout();
        ASSERT_TRUE(serie_.BeginDraw(canvas_));
        canvas_.Ops.clear();
    }
    // Replaces the buffer and rebinds both axes and the series, because the old buffer is
    // destroyed and all three held its pointer.
    void ResetData() {
        data_ = std::make_unique<TDatabuffer>();
        x_.SetData(data_.get());
        y_.SetData(data_.get());
        serie_.SetData(data_.get());
    }
    // The pixel the axes give a data point after Layout; expectations are built from it rather
    // than from fixed numbers.
    TPoint Pixel(double x, double y) const { return {x_.ValueToPos(x), y_.ValueToPos(y)}; }

    std::unique_ptr<TDatabuffer> data_ = std::make_unique<TDatabuffer>();
    TAsse x_{nullptr};
    TAsse y_{nullptr};
    // Members are initialised in declaration order, so data_, x_ and y_ already exist when the
    // series takes their addresses and the buffer pointer.
    TSerie serie_{nullptr, &x_, &y_, data_.get()};
    MoveRecordingCanvas canvas_;
    // Copied when the fixture is built, before any test changes the global records.
    TAttributiProve saved_ = AttributiProve();
};

// ---- dashes ----

struct DashCase {
    const char* name;
    int width;
    TPenStyle style;
    // Vertices of the polyline; the pen is only moved to the first one.
    std::vector<TPoint> path;
    // Expected inked pieces, each drawn as its own solid line and split at vertices.
    std::vector<std::pair<TPoint, TPoint>> inked;
};

TEST_F(SerieTest, DashesWalkTheirOwnPatternAcrossTheVerticesOfAPolyline) {
    // Each element is width div 2 + 10 pixels long. In the dot case, width 0 gives 10: along the
    // 50-pixel diagonal only distances 0..10 and 40..50 are inked. In the dash case, width 1 also
    // gives 10: the first 50 pixels over sides of length 25 are inked, split at the corner at
    // distance 25, and the last 25 pixels are a gap.
    const std::vector<DashCase> cases = {
        // Elements of 10 div 2 + 10 = 15 pixels: 111 on the first segment, 00 turning the
        // corner, then 1 to the end.
        {"wide dash dot",
         10,
         psDashDot,
         {{0, 0}, {50, 0}, {50, 40}},
         {{{0, 0}, {15, 0}}, {{15, 0}, {30, 0}}, {{30, 0}, {45, 0}}, {{50, 25}, {50, 40}}}},
        {"diagonal dots of 10",
         0,
         psDot,
         {{0, 0}, {30, 40}},
         {{{0, 0}, {6, 8}}, {{24, 32}, {30, 40}}}},
        {"dash around two corners",
         1,
         psDash,
         {{0, 0}, {25, 0}, {25, 25}, {0, 25}},
         {{{0, 0}, {10, 0}},
          {{10, 0}, {20, 0}},
          {{20, 0}, {25, 0}},
          {{25, 0}, {25, 5}},
          {{25, 5}, {25, 15}},
          {{25, 15}, {25, 25}}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Begin();
        // DashTo reads this pen, and afterwards its style must still be the dashed one, even
        // though every piece goes out solid.
        canvas_.Pen.Width = tc.width;
        canvas_.Pen.Style = tc.style;
        canvas_.Pen.Color = 0x123456;
        // Starts the pattern at its first element, so each case begins inked at the first vertex.
        serie_.ResetDash();
        // The pen position is the start of the first piece; its move is cleared so only lines are
        // compared.
        canvas_.MoveTo(tc.path[0].X, tc.path[0].Y);
        canvas_.Ops.clear();
        for (size_t i = 1; i < tc.path.size(); ++i)
            serie_.DashTo(tc.path[i]);
        std::vector<std::string> expected;
        // Each piece goes out solid in the pen's colour and width.
        for (const auto& [a, b] : tc.inked)
            expected.push_back(LineOp(a, b, 0x123456, tc.width, psSolid));
        EXPECT_EQ(canvas_.OpsOf("line"), expected);
        EXPECT_EQ(canvas_.Pen.Style, tc.style);
        // The pen ends at the last vertex even when the path ends inside a gap, as in the dash
        // case.
        EXPECT_EQ(canvas_.PenPos(), tc.path.back());
    }
}

TEST_F(SerieTest, EachPolylineStartsItsDashPatternAfresh) {
    AddTest({{"1", "5"}, {"5", "5"}});
    AddTest({{"1", "5"}, {"6", "6"}});
    // The expected 11 below is 2 / 2 + 10, the element length for a pen width of 2.
    y_.Pen.Style = psDash;
    Draw();
    // Without the reset the second test would go on in the middle of an element.
    const auto lines = Lines(canvas_);
    // Both tests start at x = 1, at y 5 and at y 6. The first line from each start must be one
    // whole element long, which holds only if the pattern restarted.
    for (const TPoint start : {Pixel(1, 5), Pixel(1, 6)}) {
        const auto first =
            std::find_if(lines.begin(), lines.end(), [&](const Seg& s) { return s.a == start; });
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(first->b.X - first->a.X, 2 / 2 + 10);
    }
}

// ---- polylines and clipping ----

TEST_F(SerieTest, AnUnclippedSolidCurveIsOneMoveAndItsLines) {
    AddTest({{"1", "2", "3"}, {"1", "5", "2"}});
    // The axis pen width 6 appears as width 10 in the recorded lines.
    y_.Pen.Width = 6;
    Draw();
    const std::vector<std::string> expected = {
        "move " + P(Pixel(1, 1)), LineOp(Pixel(1, 1), Pixel(2, 5), clBlack, 10, psSolid),
        LineOp(Pixel(2, 5), Pixel(3, 2), clBlack, 10, psSolid)};
    std::vector<std::string> drawn;
    // Only moves and lines are compared; other recorded operations are ignored.
    for (const auto& op : canvas_.Ops)
        if (op.rfind("move", 0) == 0 || op.rfind("line", 0) == 0)
            drawn.push_back(op);
    EXPECT_EQ(drawn, expected);
}

TEST_F(SerieTest, ACurveLeavingTheWindowIsCutAtItsEdgesAndMovedAcross) {
    AddTest({{"1", "5", "9"}, {"1", "20", "1"}});
    Draw();
    // The segment from (1,1) to (5,20) crosses the top, y = 10, at 9/19 of its run, so x = 1 + 4 *
    // 9 / 19. The segment back down to (9,1) re-enters at 10/19 of its run. Between the two cuts
    // the pen is moved, not drawn.
    const TPoint out = Pixel(1 + 4.0 * 9 / 19, 10);
    const TPoint in = Pixel(5 + 4.0 * 10 / 19, 10);
    std::vector<std::string> drawn;
    for (const auto& op : canvas_.Ops)
        if (op.rfind("move", 0) == 0 || op.rfind("line", 0) == 0)
            drawn.push_back(op.substr(0, op.find(" pen")));
    const std::vector<std::string> expected = {
        "move " + P(Pixel(1, 1)), "line " + P(Pixel(1, 1)) + " " + P(out), "move " + P(in),
        "line " + P(in) + " " + P(Pixel(9, 1))};
    EXPECT_EQ(drawn, expected);
}

TEST_F(SerieTest, ALogarithmicAxisClipsAtItsLowestDecadeAndMarksOnlyPointsInside) {
    y_.Logarithmic = true;
    SetLimits(y_, 0, 3, 1);
    // From (2,0) to (4,5), y reaches the lowest decade value 1 a fifth of the way along.
    // Interpolating linearly in data values gives the cut at x = 2.4, on the axis end pixel.
    AddTest({{"2", "4"}, {"0", "5"}});
    // Markers and Y labels with mask "0" are on, yet only the inside point gets an ellipse and the
    // text '5'.
    y_.MarkerRecord().ShowMarkers = 1;
    y_.valori.Y = true;
    y_.Formato = "0";
    Draw();
    const auto lines = Lines(canvas_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, Pixel(2.4, 1));
    EXPECT_EQ(lines[0].a.Y, y_.End());
    EXPECT_EQ(lines[0].b, Pixel(4, 5));
    const auto texts = canvas_.OpsOf("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("'5'"), std::string::npos);
    EXPECT_EQ(canvas_.OpsOf("ellipse").size(), 1u);
}

TEST_F(SerieTest, RaggedTestsPairUpToTheShorterAndMissingChannelsDrawNothing) {
    // Five X texts against three Y texts give three points, so two lines, the last ending at
    // (3,3).
    AddTest({{"1", "2", "3", "4", "5"}, {"1", "2", "3"}});
    data_->AddProva(2).GetChannel(0).AddText("1"); // no channel 1 at all
    Draw();
    const auto lines = Lines(canvas_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].b, Pixel(3, 3));
}

// A missed sample is no point: the line neither reaches nor leaves it, and it has neither
// marker nor label; the other rows are drawn as ever, through the shared X values too.
TEST_F(SerieTest, ARowWhoseXOrYIsNoNumberBreaksTheCurveAndHasNoMarkerNorLabel) {
    // Rows 2 and 5 have Y texts that are not numbers, and row 6 has an X text that is not. Seven
    // rows remain, so the curve breaks before rows 3 and 7, and there are seven markers and
    // labels.
    AddTest({{"1", "2", "3", "4", "5", "6", "x", "8", "9", "10"},
             {"1", "2", "n.d.", "4", "5", "", "7", "8", "9", "10"}});
    y_.MarkerRecord().ShowMarkers = 1;
    y_.valori.Y = true;
    y_.Formato = "0";
    TSerieXCache cache;
    // The same draw runs first with the series' own X values and then through a shared
    // TSerieXCache; both must give the same operations.
    for (TSerieXCache* shared : {static_cast<TSerieXCache*>(nullptr), &cache}) {
        SCOPED_TRACE(shared ? "shared X" : "own X");
        serie_.SetXCache(shared);
        Draw();
        const std::vector<std::string> expected = {
            "move " + P(Pixel(1, 1)),
            "line " + P(Pixel(1, 1)) + " " + P(Pixel(2, 2)),
            "move " + P(Pixel(4, 4)),
            "line " + P(Pixel(4, 4)) + " " + P(Pixel(5, 5)),
            "move " + P(Pixel(8, 8)),
            "line " + P(Pixel(8, 8)) + " " + P(Pixel(9, 9)),
            "line " + P(Pixel(9, 9)) + " " + P(Pixel(10, 10)),
        };
        std::vector<std::string> curve;
        std::vector<std::string> labels;
        bool marking = false; // the markers and their labels come after the curve
        for (const auto& op : canvas_.Ops) {
            // Once the first ellipse is seen, any later line belongs to a marker, not to the
            // curve.
            marking = marking || op.rfind("ellipse", 0) == 0;
            if (!marking && (op.rfind("move", 0) == 0 || op.rfind("line", 0) == 0))
                curve.push_back(op.substr(0, op.find(" pen")));
            if (op.rfind("text", 0) == 0)
                labels.push_back(op.substr(op.find('\'')));
        }
        EXPECT_EQ(curve, expected);
        EXPECT_EQ(canvas_.OpsOf("ellipse").size(), 7u);
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"'1'", "'2'", "'4'", "'5'", "'8'", "'9'", "'10'"}));
    }
    // The cache is local to this test body and goes away before the fixture does, so the series
    // must not keep pointing at it.
    serie_.SetXCache(nullptr);
}

TEST_F(SerieTest, AChannelOfTextsOnlyDrawsNoCurveNorMarker) {
    AddTest({{"1", "2", "3"}, {"A", "B", "C"}});
    y_.MarkerRecord().ShowMarkers = 1;
    y_.See_funzionale = true;
    y_.SplineRecord().Enabled = 1;
    // Even with fit and spline on, Y texts A, B and C give no point, so no line and no ellipse is
    // drawn.
    Draw();
    EXPECT_TRUE(Lines(canvas_).empty());
    EXPECT_TRUE(canvas_.OpsOf("ellipse").empty());
}

// The fit and the spline are those of the points that are numbers, as if the other rows were
// not in the file.
TEST_F(SerieTest, FitAndSplineOverRowsWithTextsAreThoseWithoutTheRows) {
    // In with, rows 2 and 5 have Y texts that are not numbers and row 4 has an X text that is not.
    // Dropping those rows leaves exactly the four rows of without.
    const std::vector<std::vector<std::string>> with = {{"0", "1", "2", "3", "x", "5", "6"},
                                                        {"1", "2.5", "n.d.", "10", "12", "", "37"}};
    const std::vector<std::vector<std::string>> without = {{"0", "1", "3", "6"},
                                                           {"1", "2.5", "10", "37"}};
    SetLimits(y_, 0, 40, 5);
    y_.See_line = false;
    // Line drawing is off, so only the fit or the spline is drawn; Gradofunzionale is 2 for the
    // fit.
    y_.Gradofunzionale = 2;
    for (const bool spline : {false, true}) {
        SCOPED_TRACE(spline ? "spline" : "fit");
        y_.See_funzionale = !spline;
        y_.SplineRecord().Enabled = spline ? 1 : 0;
        std::vector<std::string> drawn[2];
        for (int i = 0; i < 2; ++i) {
            // Each variant draws from a fresh buffer, so the two data sets never share a test.
            ResetData();
            AddTest(i == 0 ? with : without);
            Draw();
            drawn[i] = canvas_.Ops;
        }
        // More than 100 lines shows a curve was drawn, so the equality below is not between two
        // empty lists.
        EXPECT_GT(Lines(canvas_).size(), 100u);
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    // Directly: a point that is not a number counts as no point, also for the least count.
    Begin();
    const double nan = std::nan("");
    std::vector<double> cx, cy;
    // Only row 0 has both values as numbers, and one point is too few for either curve.
    const std::vector<double> x = {1, nan, 2, 3}, y = {1, 4, nan, nan};
    EXPECT_FALSE(serie_.FitCurve(x, y, 50, cx, cy));
    EXPECT_FALSE(serie_.SplineCurve(x, y, 50, cx, cy));
}

// ---- the filter ----

struct FilterCase {
    const char* name;
    // As the cases use it, 0 compares numbers within the tolerance and 1 compares texts exactly.
    uint8_t kind;
    std::string value;
    std::string tolerance;
    // One filter text per row; a short list leaves the later rows without a filter text.
    std::vector<std::string> filter;
    // Rows expected to pass; they must be the same in the X list and in each Y list.
    std::vector<int> rows;
};

TEST_F(SerieTest, TheFilterKeepsTheSameRowsInTheXListAndInEveryYList) {
    // Numeric: 2 ± 0.25 keeps 2.0, 2.25 and 1.75 and drops 2.5 and 1.7, so the bounds are
    // inclusive. Value abc: 0.25 and -0.25 pass while 0.3 and -0.26 fail, so the value counts as
    // 0. Tolerance x: only texts equal to 2 pass, so it counts as 0. Short channel: rows 3 and 4
    // have no filter text and are dropped.
    const std::vector<FilterCase> cases = {
        {"numeric", 0, "2", "0.25", {"2.0", "2.25", "2.5", "1.75", "1.7"}, {0, 1, 3}},
        {"inclusive", 0, "5", "0.5", {"4.5", "5.5", "4.49", "5.51", "5"}, {0, 1, 4}},
        {"exact text", 1, "B7", "", {"B7", "b7", "B7 ", "B70", "7"}, {0}},
        // A filter text that is no number is near no value, not even the field's own text.
        {"value no number", 0, "abc", "0.25", {"0.25", "-0.25", "0.3", "abc", "-0.26"}, {0, 1}},
        {"filter texts no number", 0, "0", "0.5", {"0", "n.d.", "", "0.4", "x"}, {0, 3}},
        {"tolerance no number", 0, "2", "x", {"2", "2.0", "2.01", "1", "2"}, {0, 1, 4}},
        {"short filter channel", 0, "1", "0", {"1", "1", "1"}, {0, 1, 2}},
    };
    // A second Y channel, 2, so the filter must cut two Y lists per test; channel 3, given as
    // filtro, holds the filter texts.
    y_.Channels().Add(2);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetData();
        y_.filtro = 3;
        y_.filtrotipo = tc.kind;
        y_.filtrovalore = tc.value;
        y_.filtrotolleranza = tc.tolerance;
        // Two tests, p and q, with different Y texts in channel 1, so a list taken from the wrong
        // test shows.
        for (const char* tag : {"p", "q"})
            AddTest({{"0", "1", "2", "3", "4"},
                     {std::string(tag) + "a0", std::string(tag) + "a1", std::string(tag) + "a2",
                      std::string(tag) + "a3", std::string(tag) + "a4"},
                     {"b0", "b1", "b2", "b3", "b4"},
                     tc.filter});
        // Builds the lists without drawing. There is one X list per test, and one Y list per test
        // and Y channel, test by test, so test t's channels sit at 2t and 2t + 1.
        serie_.BuildFilteredData();
        ASSERT_EQ(serie_.FilteredX().size(), 2u);
        ASSERT_EQ(serie_.FilteredY().size(), 4u);
        for (int t = 0; t < 2; ++t) {
            const std::string tag = t == 0 ? "p" : "q";
            std::vector<std::string> xs, ys1, ys2;
            for (int r : tc.rows) {
                xs.push_back(std::to_string(r));
                ys1.push_back(tag + "a" + std::to_string(r));
                ys2.push_back("b" + std::to_string(r));
            }
            auto texts = [](const Tdatavector& v) {
                std::vector<std::string> out;
                for (int i = 0; i < v.Count(); ++i)
                    out.push_back(v.GetText(i));
                return out;
            };
            EXPECT_EQ(texts(*serie_.FilteredX()[t]), xs);
            EXPECT_EQ(texts(*serie_.FilteredY()[t * 2]), ys1);
            EXPECT_EQ(texts(*serie_.FilteredY()[t * 2 + 1]), ys2);
        }
    }
}

TEST_F(SerieTest, AFilteredDrawUsesOnlyThePassingRows) {
    // Rows 0, 2 and 3 have A in filter channel 2. That leaves (1,1), (3,2) and (4,3), which give
    // two lines; the row with Y 9 is gone.
    AddTest({{"1", "2", "3", "4"}, {"1", "9", "2", "3"}, {"A", "B", "A", "A"}});
    AddTest({{"1", "2"}, {"5", "5"}}); // no filter channel: no rows pass
    y_.filtro = 2;
    y_.filtrotipo = 1;
    y_.filtrovalore = "A";
    Draw();
    const auto lines = Lines(canvas_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].a, Pixel(1, 1));
    EXPECT_EQ(lines[0].b, Pixel(3, 2));
    EXPECT_EQ(lines[1].b, Pixel(4, 3));
    ASSERT_EQ(serie_.FilteredX().size(), 2u);
    // The second test's X list exists but is empty, which keeps one list per test in test order.
    EXPECT_EQ(serie_.FilteredX()[1]->Count(), 0);
}

// ---- attributes per test ----

TEST_F(SerieTest, WithoutAxisAttributesEachTestTakesItsStyleRecord) {
    SetLimits(y_, 0, 20, 1);
    // Fourteen flat two-point lines at y = 1..14; each test's line is found again by its end
    // points.
    for (int t = 0; t < 14; ++t)
        AddTest({{"1", "2"}, {std::to_string(t + 1), std::to_string(t + 1)}});
    // With axis attributes off, each test's pen and marker come from its style record, not from
    // the axis.
    y_.usa_attributi_asse = false;
    y_.MarkerRecord().ShowMarkers = 1;
    y_.MarkerRecord().MarkerType = 8;
    Draw();
    std::map<int, Seg> byTest;
    for (const auto& s : Lines(canvas_))
        for (int t = 0; t < 14; ++t)
            if (s.a == Pixel(1, t + 1) && s.b == Pixel(2, t + 1))
                byTest[t] = s;
    ASSERT_EQ(byTest.size(), 14u);
    struct Expect {
        int test;
        TColor color;
        int shape;
    };
    // Test 13 gets the same colour and shape as test 3, so records are reused in turn; test 5 gets
    // another.
    for (const auto& e :
         {Expect{3, 0x008000, 3}, Expect{5, 0x808080, 5}, Expect{13, 0x008000, 3}}) {
        SCOPED_TRACE(e.test);
        EXPECT_EQ(byTest[e.test].color, e.color);
        EXPECT_EQ(byTest[e.test].width, 3); // as stored, not scaled to the printer
        // The expected marker is drawn alone with the record's colour, pen width 2, a clear brush
        // and size 9. Its first operation must appear among the series' operations.
        test::RecordingCanvas marker;
        marker.Pen.Color = e.color;
        marker.Pen.Width = 2;
        marker.Brush.Style = bsClear;
        const TPoint p = Pixel(1, e.test + 1);
        DrawMarker(marker, p.X, p.Y, e.shape, 9);
        ASSERT_FALSE(marker.Ops.empty());
        EXPECT_NE(std::find(canvas_.Ops.begin(), canvas_.Ops.end(), marker.Ops[0]),
                  canvas_.Ops.end());
    }
}

TEST_F(SerieTest, WithAxisAttributesEveryTestTakesTheScaledAxisPenAndMarker) {
    for (int t = 0; t < 3; ++t)
        AddTest({{"1", "2"}, {std::to_string(t + 1), std::to_string(t + 1)}});
    y_.Pen.Width = 6;
    y_.Pen.Color = 0x0000FF;
    y_.MarkerRecord().ShowMarkers = 1;
    y_.MarkerRecord().MarkerType = 2;
    Draw();
    const auto lines = Lines(canvas_);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& s : lines) {
        // The axis width 6 is drawn as 10 on every test's line.
        EXPECT_EQ(s.width, 10);
        EXPECT_EQ(s.color, 0x0000FFu);
    }
    // Shape 2 is a diamond: six of them, nothing else.
    EXPECT_EQ(canvas_.OpsOf("polygon").size(), 6u);
    EXPECT_TRUE(canvas_.OpsOf("ellipse").empty());
}

// ---- markers and labels ----

TEST_F(SerieTest, MarkerSizeIndexesGiveTheirHalfSizeInPrinterPixels) {
    AddTest({{"5"}, {"5"}});
    y_.MarkerRecord().ShowMarkers = 1;
    y_.MarkerRecord().MarkerType = 0;
    // Index 0 gives half size 9, 1 gives 19, 2 gives 28, and 7 gives 9 as index 0 does. The
    // ellipse spans the point plus and minus that half size, with pen width 2.
    for (const auto& [index, half] :
         std::vector<std::pair<uint32_t, int>>{{0, 9}, {1, 19}, {2, 28}, {7, 9}}) {
        SCOPED_TRACE(index);
        y_.MarkerRecord().SizeIndex = index;
        Draw();
        const TPoint p = Pixel(5, 5);
        const auto ellipses = canvas_.OpsOf("ellipse");
        ASSERT_EQ(ellipses.size(), 1u);
        const std::string rect = P({p.X - half, p.Y - half}) + "-" + P({p.X + half, p.Y + half});
        EXPECT_EQ(ellipses[0].rfind("ellipse " + rect + " pen 0 w2 s0", 0), 0u) << ellipses[0];
    }
}

TEST_F(SerieTest, MarkersAreFilledOnlyWithTheFillFlagAndAxisAttributes) {
    AddTest({{"5"}, {"5"}});
    y_.MarkerRecord().ShowMarkers = 1;
    y_.MarkerRecord().FillColor = 0x00FFFF;
    struct Case {
        bool filled, axis;
        std::string brush;
    };
    for (const auto& c :
         {Case{true, true, "brush 65535 s0"}, Case{true, false, " s1"}, Case{false, true, " s1"}}) {
        y_.MarkerRecord().Filled = c.filled;
        y_.usa_attributi_asse = c.axis;
        Draw();
        const auto ellipses = canvas_.OpsOf("ellipse");
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_NE(ellipses[0].find(c.brush), std::string::npos) << ellipses[0];
    }
}

struct LabelCase {
    bool x, y;
    std::string maskX, maskY;
    // The point, written into the data with FloatToStr.
    double px, py;
    std::string text;
};

TEST_F(SerieTest, LabelsShowTheValuesByTheMasksOfTheirAxes) {
    // Wider limits keep the points 12.7 and 20 inside the window.
    SetLimits(x_, 0, 20, 1);
    SetLimits(y_, 0, 30, 1);
    // Mask 0 rounds 12.7 to 13 and mask 0.0 rounds 0.27 to 0.3, and the two values are joined by "
    // ; ". Showing only X or only Y uses that axis' mask alone, for example 20 as 20.00.
    const std::vector<LabelCase> cases = {
        {true, true, "0", "0.0", 12.7, 0.27, "13 ; 0.3"},
        {true, true, "0.0", "0.0", 1.5, 20, "1.5 ; 20.0"},
        {true, false, "0.0", "0.00", 1.5, 20, "1.5"},
        {false, true, "0.0", "0.00", 1.5, 20, "20.00"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        ResetData();
        AddTest({{FloatToStr(tc.px)}, {FloatToStr(tc.py)}});
        y_.MarkerRecord().ShowMarkers = 1;
        y_.valori.X = tc.x;
        y_.valori.Y = tc.y;
        x_.Formato = tc.maskX;
        y_.Formato = tc.maskY;
        Draw();
        const auto texts = canvas_.OpsOf("text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("'" + tc.text + "'"), std::string::npos) << texts[0];
    }
}

TEST_F(SerieTest, ALabelSitsBelowItsPointByTheOffsetsInABoxWithBackgroundAndBorder) {
    AddTest({{"5"}, {"5"}});
    y_.MarkerRecord().ShowMarkers = 1;
    Tvaluedefnt& v = y_.valori;
    v.Y = true;
    v.SX = 2;
    v.SY = 1;
    v.background = true;
    v.backgroundcolor = 0x00FF00;
    v.border = true;
    v.bordercolor = 0xFF0000;
    y_.Formato = "0.0";
    Draw();
    test::RecordingCanvas metrics;
    // The label font is measured on a separate canvas, so its sizes come from the same fixed text
    // metrics as the draw.
    serie_.AssignFont(metrics, v.font);
    const TPoint p = Pixel(5, 5);
    // With offsets SX 2 and SY 1, the anchor lies 47 pixels right of the point and 24 pixels plus
    // one text height below it. The box spans half the text width on either side of the anchor,
    // plus 5 pixels all round.
    const int32_t ax = p.X + 47;
    const int32_t ay = p.Y + 24 + metrics.TextHeight("X");
    const int32_t half = metrics.TextWidth("5.0") / 2;
    const std::string box =
        P({ax - half - 5, ay - 5}) + "-" + P({ax + half + 5, ay + metrics.TextHeight("5.0") + 5});
    std::vector<std::string> label;
    for (const auto& op : canvas_.Ops)
        if (op.rfind("fill", 0) == 0 || op.rfind("rect", 0) == 0 || op.rfind("text", 0) == 0)
            label.push_back(op);
    // Order: the background fill in 0x00FF00 (65280), then the border rectangle in 0xFF0000
    // (16711680) with pen width 2 over a brush of style 1, then the text.
    const std::vector<std::string> expected = {
        "fill " + box + " brush 65280 s0",
        "rect " + box + " pen 16711680 w2 s0 brush 65280 s1",
        "text " + P({ax, ay}) + " align 6 '5.0'",
    };
    EXPECT_EQ(label, expected);
}

// ---- the grid ----

TEST_F(SerieTest, TheGridDrawsVerticalLinesWithDottedMinorOnesThenTheFrame) {
    SetLimits(x_, 0, 100, 20);
    x_.Sottotacche = 1;
    TGridRecord& g = y_.GridRecord();
    g.Enabled = 1;
    g.MinorLines = 1;
    g.Orientation = 1;
    g.PenWidth = 4;
    g.PenStyle = psDash;
    g.Color = 0x0000FF;
    // No data, so only the grid and its frame are drawn.
    serie_.SetData(nullptr);
    Draw();
    ASSERT_EQ(x_.Start(), 410);
    ASSERT_EQ(x_.End(), 1590);
    const TRect& b = serie_.BoundsRect;
    // The series bounds are the X axis line span across the Y axis span.
    EXPECT_EQ(b, Rect(410, y_.Start(), 1590, y_.End()));
    std::vector<std::string> expected;
    // 1180 pixels over 10 gaps give 118 per line. Odd lines are minor, dotted with width 1; even
    // lines take the grid pen, width 4 and dashed.
    for (int i = 0; i <= 10; ++i) {
        const bool minor = i % 2 != 0;
        expected.push_back(LineOp({410 + 118 * i, b.Top}, {410 + 118 * i, b.Bottom}, 0x0000FF,
                                  minor ? 1 : 4, minor ? psDot : psDash));
    }
    // The frame closes on its first corner, with pen colour 0, width 4 and style 0.
    expected.push_back("polyline " + P({b.Left, b.Top}) + " " + P({b.Right, b.Top}) + " " +
                       P({b.Right, b.Bottom}) + " " + P({b.Left, b.Bottom}) + " " +
                       P({b.Left, b.Top}) + " pen 0 w4 s0");
    std::vector<std::string> drawn;
    // Moves are dropped, since only lines and the frame are compared.
    for (const auto& op : canvas_.Ops)
        if (op.rfind("move", 0) != 0)
            drawn.push_back(op);
    EXPECT_EQ(drawn, expected);
}

TEST_F(SerieTest, ALogarithmicGridLiesOnTheDecadesAndTheirMultiples) {
    y_.Logarithmic = true;
    // On a logarithmic axis, limits 0..3 give the decades 1, 10, 100 and 1000 listed below.
    SetLimits(y_, 0, 3, 1);
    y_.Sottotacche = 9;
    TGridRecord& g = y_.GridRecord();
    g.Enabled = 1;
    // Orientation 2 gives horizontal lines, read here by their Y pixel.
    g.Orientation = 2;
    g.PenWidth = 3;
    serie_.SetData(nullptr);

    auto horizontal = [&] {
        std::vector<std::pair<int32_t, bool>> out; // pixel, dotted
        for (const auto& s : Lines(canvas_))
            out.emplace_back(s.a.Y, s.style == psDot);
        return out;
    };
    Draw();
    std::vector<std::pair<int32_t, bool>> expected;
    for (double v : {1, 10, 100, 1000})
        expected.emplace_back(y_.ValueToPos(v), false);
    EXPECT_EQ(horizontal(), expected);

    g.MinorLines = 1;
    Draw();
    expected.clear();
    // With minor lines, each decade lists its top solid, then k * top / 10 for k from 1 to 9
    // dotted. For the decade up to 100 that is 100, then 10, 20 .. 90, so 10 appears both solid
    // and dotted.
    for (int decade = 1; decade <= 3; ++decade) {
        const double top = std::pow(10.0, decade);
        expected.emplace_back(y_.ValueToPos(top), false);
        for (int k = 1; k <= 9; ++k)
            expected.emplace_back(y_.ValueToPos(k * top / 10), true);
    }
    EXPECT_EQ(horizontal(), expected);
}

TEST_F(SerieTest, NothingIsDrawnWithoutBothAxesWithChannelsAndOnlyTheGridWithoutData) {
    AddTest({{"1", "2"}, {"1", "2"}});
    y_.GridRecord().Enabled = 1;
    y_.GridRecord().Orientation = 1;
    Draw();
    // The polyline is the grid's frame.
    EXPECT_FALSE(canvas_.OpsOf("polyline").empty());
    EXPECT_EQ(Lines(canvas_).size(), 11u + 1u); // the grid, then the curve

    // Without data, the grid's 11 lines remain and the curve's one line goes.
    serie_.SetData(nullptr);
    Draw();
    EXPECT_EQ(Lines(canvas_).size(), 11u);

    // With no Y channel nothing at all is drawn, not even the grid.
    y_.Channels().Clear();
    Draw();
    EXPECT_TRUE(canvas_.Ops.empty());
    y_.Channels().Add(1);
    // With no X axis nothing is drawn, and the canvas brush is left clear.
    serie_.SetXAxis(nullptr);
    Layout();
    canvas_.Ops.clear();
    serie_.Draw(canvas_);
    EXPECT_TRUE(canvas_.Ops.empty());
    EXPECT_EQ(canvas_.Brush.Style, bsClear);
}

// ---- fit and spline ----

TEST_F(SerieTest, AFitOfALineGivesTheLineAcrossTheData) {
    Begin();
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(2 * i + 1);
    }
    // The point count is the X axis line length in pixels, 1590 - 410 = 1180.
    const int count = serie_.CurvePointCount();
    EXPECT_EQ(count, 1180);
    std::vector<double> cx, cy;
    // The points run across the data range 0..10 and lie on y = 2x + 1.
    ASSERT_TRUE(serie_.FitCurve(x, y, count, cx, cy));
    ASSERT_EQ(cx.size(), 1180u);
    EXPECT_NEAR(cx.front(), 0, 1e-9);
    EXPECT_NEAR(cx.back(), 10, 1e-9);
    for (size_t i = 0; i < cx.size(); ++i)
        ASSERT_NEAR(cy[i], 2 * cx[i] + 1, 1e-5) << i;
}

TEST_F(SerieTest, WithAxisLimitsOnALogarithmicXAxisTheFitSpansItsDecades) {
    x_.Logarithmic = true;
    SetLimits(x_, 0, 2, 1);
    // With axis limits, the fit spans the axis decades 10^0..10^2, that is 1 to 100, wider than
    // the data's 2..50.
    x_.UseLimitkind = LK_AXELimit;
    Begin();
    const std::vector<double> x = {2, 5, 10, 50};
    std::vector<double> y;
    for (double v : x)
        y.push_back(2 * v + 1);
    std::vector<double> cx, cy;
    ASSERT_TRUE(serie_.FitCurve(x, y, 100, cx, cy));
    EXPECT_NEAR(cx.front(), 1, 1e-4);
    EXPECT_NEAR(cx.back(), 100, 1e-4);
}

TEST_F(SerieTest, TooFewPointsGiveNoFitAndNoSpline) {
    Begin();
    std::vector<double> cx, cy;
    const std::vector<double> one = {3};
    EXPECT_FALSE(serie_.FitCurve(one, one, 50, cx, cy));
    EXPECT_FALSE(serie_.SplineCurve(one, one, 50, cx, cy));
    const std::vector<double> twoX = {1, 2}, twoY = {1, 4};
    // With Gradofunzionale 2, two points give no fit.
    y_.Gradofunzionale = 2;
    EXPECT_FALSE(serie_.FitCurve(twoX, twoY, 50, cx, cy));
    // Two points at the same X give neither a fit nor a spline.
    const std::vector<double> same = {5, 5}, ys = {1, 2};
    EXPECT_FALSE(serie_.FitCurve(same, ys, 50, cx, cy));
    EXPECT_FALSE(serie_.SplineCurve(same, ys, 50, cx, cy));

    // Drawn: neither a fit nor a spline line, only the markers' absence of lines.
    AddTest({{"5", "5"}, {"1", "2"}});
    y_.See_line = false;
    y_.See_funzionale = true;
    y_.SplineRecord().Enabled = 1;
    Draw();
    EXPECT_TRUE(Lines(canvas_).empty());
}

TEST_F(SerieTest, ASplineThroughAParabolaFollowsItAndHoldsOrExtrapolatesItsEnds) {
    SetLimits(x_, -1, 4, 1);
    Begin();
    // Points of y = x² given out of order; between 0 and 3 the curve must still match x².
    const std::vector<double> x = {3, 1, 2, 0}, y = {9, 1, 4, 0};
    TSplineRecord& r = y_.SplineRecord();
    r.Parameter = 4;
    r.Value = 0;
    // At x = -1, below the data, extrapolation 0 gives 0, the value at the first point, while
    // extrapolation 1 gives 1, the parabola's value there.
    for (const auto& [extrapolate, first] :
         std::vector<std::pair<uint8_t, double>>{{0, 0}, {1, 1}}) {
        SCOPED_TRACE(int(extrapolate));
        r.Extrapolation = extrapolate;
        std::vector<double> cx, cy;
        ASSERT_TRUE(serie_.SplineCurve(x, y, 500, cx, cy));
        ASSERT_EQ(cx.size(), 500u);
        EXPECT_DOUBLE_EQ(cx[0], -1);
        EXPECT_NEAR(cy[0], first, 1e-6);
        // The 500 points over the axis -1..4 are 5/500 apart and start at the axis minimum.
        EXPECT_DOUBLE_EQ(cx[1], -1 + 5.0 / 500);
        for (size_t i = 0; i < cx.size(); ++i) {
            if (cx[i] >= 0 && cx[i] <= 3) {
                ASSERT_NEAR(cy[i], cx[i] * cx[i], 1e-6) << cx[i];
            }
        }
    }
}

TEST_F(SerieTest, DrawingGoesGridLinesFitSplineMarkersInThatOrder) {
    AddTest({{"1", "2", "3", "4"}, {"1", "4", "9", "16"}});
    SetLimits(y_, 0, 20, 1);
    y_.GridRecord().Enabled = 1;
    y_.GridRecord().Orientation = 2;
    y_.See_funzionale = true;
    y_.SplineRecord().Enabled = 1;
    y_.MarkerRecord().ShowMarkers = 1;
    y_.Pen.Color = 0x0000FF;
    Draw();
    const auto& ops = canvas_.Ops;
    // The grid frame polyline must come before the first operation drawn in the axis pen colour
    // 0x0000FF, written 255 as "pen 255 ", which must come before the first marker.
    const auto frame = std::find_if(
        ops.begin(), ops.end(), [](const std::string& s) { return s.rfind("polyline", 0) == 0; });
    ASSERT_NE(frame, ops.end());
    const auto firstCurve = std::find_if(ops.begin(), ops.end(), [](const std::string& s) {
        return s.find("pen 255 ") != std::string::npos;
    });
    const auto firstMarker = std::find_if(
        ops.begin(), ops.end(), [](const std::string& s) { return s.rfind("ellipse", 0) == 0; });
    EXPECT_LT(frame, firstCurve);
    EXPECT_LT(firstCurve, firstMarker);
    // All four markers, one per data row, follow the first one.
    EXPECT_EQ(std::count_if(firstMarker, ops.end(),
                            [](const std::string& s) { return s.rfind("ellipse", 0) == 0; }),
              4);
    // Lines (3 segments), then the fit and the spline over the whole X axis.
    EXPECT_GT(Lines(canvas_).size(), 3u + 100u);
}

// ---- decimation ----

// 200,000 noisy points with a one-sample spike every 997 points, across 1180 pixel columns.
class DecimationTest : public SerieTest {
protected:
    // X limits are 0..count in tenths. Y texts come from a linear congruential sequence, and at
    // each i % 997 == 500 a spike of 9.5 or 0.5 alternates by block. Axis attributes are off, so
    // record 0 of AttributiProve styles the curve.
    void Fill(int count = 200000) {
        SetLimits(x_, 0, count, count / 10);
        SetLimits(y_, 0, 10, 1);
        TdataProva& p = data_->AddProva(3);
        uint32_t seed = 12345;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            // (seed >> 16) % 1000 is 0..999, so v lies between 4.5 and 5.499.
            double v = 4.5 + (seed >> 16) % 1000 / 1000.0;
            if (i % 997 == 500) {
                v = (i / 997) % 2 ? 9.5 : 0.5;
                spikes_.emplace_back(i, v);
            }
            p.GetChannel(0).AddText(std::to_string(i));
            p.GetChannel(1).AddText(FloatToStr(v));
        }
        y_.usa_attributi_asse = false;
    }
    // Draws the series into a 1700 by 2100 metafile, with or without thinning.
    Metafile Compose(bool decimate) {
        Layout();
        Metafile mf;
        mf.SetSize(1700, 2100);
        {
            TMetafileCanvas c(mf, Printer().Caps());
            serie_.SetDecimation(decimate);
            serie_.Draw(c);
        }
        return mf;
    }
    std::vector<std::pair<int, double>> spikes_;
};

TEST_F(DecimationTest, ThinnedCurvesPlayBackPixelForPixelAsTheFullOnes) {
    Fill();
    // A wide pen and a thin pen, each set on record 0.
    for (uint32_t width : {10u, 1u}) {
        SCOPED_TRACE(width);
        AttributiProve().Record(0).Width = width;
        const Metafile full = Compose(false);
        const Metafile thin = Compose(true);
        const QImage a = RenderMetafile(full, 1700, 2100, clWhite);
        const QImage b = RenderMetafile(thin, 1700, 2100, clWhite);
        // The full and thinned metafiles must render to equal images, both at full size and at 272
        // by 336.
        EXPECT_TRUE(a == b);
        EXPECT_TRUE(RenderMetafile(full, 272, 336, clWhite) ==
                    RenderMetafile(thin, 272, 336, clWhite));
        // Each spike's pixel must not be white in the thinned render, so thinning kept it.
        for (const auto& [i, v] : spikes_) {
            const TPoint p = Pixel(i, v);
            ASSERT_NE(b.pixel(p.X, p.Y), QColor(Qt::white).rgb()) << i;
        }
    }
}

TEST_F(DecimationTest, AThinnedRunKeepsAtMostFourPointsPerPixelColumn) {
    Fill();
    Layout();
    serie_.SetDecimation(true);
    canvas_.Ops.clear();
    serie_.Draw(canvas_);
    // Counts line ends per X pixel column within each polyline; a move starts a new polyline and
    // counts its own column.
    std::map<int32_t, int> column;
    int worst = 0;
    size_t segments = 0;
    for (const auto& op : canvas_.Ops) {
        if (op.rfind("move", 0) == 0) {
            column.clear();
            int x = 0, y = 0;
            std::sscanf(op.c_str(), "move %d,%d", &x, &y);
            ++column[x];
            continue;
        }
        Seg s;
        if (!ParseLine(op, s))
            continue;
        ++segments;
        worst = std::max(worst, ++column[s.b.X]);
    }
    EXPECT_LE(worst, 4);
    // Fewer than four segments per column over the 1181 columns, 410 to 1590 inclusive, for
    // 200,000 points.
    EXPECT_LT(segments, 4u * 1181u);
    // Every spike's tip is still a vertex.
    for (const auto& [i, v] : spikes_) {
        // A line's end point comes right before " pen", so this finds the tip as the end of some
        // line.
        const std::string tip = " " + P(Pixel(i, v)) + " pen";
        EXPECT_TRUE(std::any_of(canvas_.Ops.begin(), canvas_.Ops.end(), [&](const std::string& op) {
            return op.find(tip) != std::string::npos;
        })) << i;
    }
}

TEST_F(DecimationTest, DashedCurvesAreNeverThinned) {
    Fill(5000);
    // Record 0 is dashed with width 1, and axis attributes are off, so the curve takes this pen.
    AttributiProve().Record(0).PenStyle = psDash;
    AttributiProve().Record(0).Width = 1;
    Layout();
    canvas_.Ops.clear();
    serie_.Draw(canvas_);
    // The first draw uses the series' default decimation and the second turns decimation off;
    // equal line counts mean thinning changed nothing for the dashed curve.
    const size_t on = Lines(canvas_).size();
    serie_.SetDecimation(false);
    canvas_.Ops.clear();
    serie_.Draw(canvas_);
    EXPECT_EQ(Lines(canvas_).size(), on);
}

} // namespace
} // namespace vx
