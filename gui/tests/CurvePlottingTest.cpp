/*
 * Runs the curve plotting routines against a fake surface and a fake curve and compares the exact
 * sequence of drawing calls. A plot asks the curve for a value at a fraction of the axis, pixel /
 * (length - 1), and scales the answer by the other dimension minus one. The surface supplies the
 * clip that limits sampling and records path and paint calls in one list. The curve records each
 * fraction it was asked for, so the tests can also tell which samples were skipped.
 */
#include "gui/plotting/CurvePlotting.h"
#include "graphics/IDrawSurface.h"
#include "gui/plotting/ICurveValueSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Orvik::GUI
{
namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One path or painting call: M move, L line, C clear, Z close, S stroke, F fill.
struct Op
{
    // Calls without a point keep both coordinates at 0, so {'S'} or {'C'} is enough to match them.
    char op;
    double x = 0.0;
    double y = 0.0;

    // Coordinates are compared exactly, without a tolerance.
    bool operator==(const Op& other) const = default;
};

// GoogleTest finds this overload through the namespace of Op and uses it to print operations when
// a comparison fails.
void PrintTo(const Op& op, std::ostream* out)
{
    *out << op.op << "(" << op.x << ", " << op.y << ")";
}

// Records the path and painting calls of the plotting routines over a clip.
class CRecordingSurface : public Graphics::IDrawSurface,
                          public Graphics::IDrawPath,
                          public Graphics::IDrawClipping
{
public:
    explicit CRecordingSurface(Geometry::Rectangle<double> clip) : clip(clip) {}

    // The surface is its own path and clipping object, so calls made through the different
    // interfaces land in ops in the order they were made.
    Graphics::IDrawPath& GetPath() override { return *this; }
    Graphics::IDrawClipping& GetClipping() override { return *this; }
    void StrokePath() override { ops.push_back({'S'}); }
    void FillPath() override { ops.push_back({'F'}); }

    void MoveTo(double x, double y) override { ops.push_back({'M', x, y}); }
    void LineTo(double x, double y) override { ops.push_back({'L', x, y}); }
    void Close() override { ops.push_back({'Z'}); }
    void Clear() override { ops.push_back({'C'}); }
    Geometry::Rectangle<double> GetClipExtents() override { return clip; }

    // Strokes: the pairs of points stroked, one per stroke.
    std::vector<std::pair<Op, Op>> Segments() const
    {
        std::vector<std::pair<Op, Op>> segments;
        // A stroke is paired with the two operations just before it, hence the start at 2. This
        // suits routines that stroke each M and L pair separately. For a longer line it would
        // yield the last two points only.
        for (std::size_t i = 2; i < ops.size(); ++i)
        {
            if (ops[i].op == 'S')
            {
                segments.emplace_back(ops[i - 2], ops[i - 1]);
            }
        }
        return segments;
    }

    Geometry::Rectangle<double> clip;
    std::vector<Op> ops;

private:
    // A plotting routine that calls anything outside the recorded set fails its test with an
    // exception. As the function never returns, the overrides that return references need no
    // return statement.
    [[noreturn]] static void Unused() { throw std::logic_error("not used by plotting"); }

    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }
    Graphics::IDrawSettings& GetSettings() override { Unused(); }
    Graphics::IDrawPatternSelect& GetSource() override { Unused(); }
    Graphics::IDrawPatternSelect& GetMask() override { Unused(); }
    Graphics::IDrawTransform& GetTransform() override { Unused(); }
    Graphics::IDrawFont& GetFont() override { Unused(); }
    Graphics::IDrawPatternFactory& GetPatterns() override { Unused(); }
    void Paint() override { Unused(); }
    void PaintWithAlpha(double) override { Unused(); }
    void PaintWithMask() override { Unused(); }
    void ClipWithPath() override { Unused(); }
    void WriteText(const char*) override { Unused(); }
    void SaveState() override { Unused(); }
    void RestoreState() override { Unused(); }
    void PushGroup() override { Unused(); }
    Graphics::IDrawPattern* PopGroup() override { Unused(); }
    void ShowPage() override { Unused(); }
    void Flush() override { Unused(); }
    void MarkDirty() override { Unused(); }
    void GetDeviceScale(double&, double&) override { Unused(); }
    void SnapToDevicePixel(double&, double&) override { Unused(); }
    void CurveTo(double, double, double, double, double, double) override { Unused(); }
    void Arc(double, double, double, double, double) override { Unused(); }
    void ArcNegative(double, double, double, double, double) override { Unused(); }
    void Rectangle(double, double, double, double) override { Unused(); }
    void RelMoveTo(double, double) override { Unused(); }
    void RelLineTo(double, double) override { Unused(); }
    void RelCurveTo(double, double, double, double, double, double) override { Unused(); }
    void Text(const char*) override { Unused(); }
    void NewSubPath() override { Unused(); }
    void GetExtents(double&, double&, double&, double&) override { Unused(); }
    Containers::IConstIterator<Geometry::Rectangle<double>>* CreateClipRectangles() override { Unused(); }
    bool IsInClip(double, double) override { Unused(); }
};

// A curve given as a function of the axis fraction; records every query.
class CFakeCurve : public ICurveValueSource
{
public:
    explicit CFakeCurve(std::function<double(double)> curve, double defaultPosition = 0.0)
        : curve(std::move(curve)), defaultPosition(defaultPosition)
    {
    }

    double GetValuePosition(double x, bool clamp) override
    {
        queries.push_back(x);
        // Once a caller has asked for a clamped position the flag stays set, so one check at the
        // end covers the whole run.
        clamped = clamped || clamp;
        return curve(x);
    }
    double GetDefaultPosition(bool clamp) override
    {
        clamped = clamped || clamp;
        return defaultPosition;
    }

    std::function<double(double)> curve;
    double defaultPosition;
    std::vector<double> queries;
    bool clamped = false;
};

// The plot keeps a plain pointer to the curve, so the curve has to outlive it.
CCurvePlot Plot(int width, int height, CFakeCurve& curve)
{
    CCurvePlot plot;
    plot.width = width;
    plot.height = height;
    plot.source = &curve;
    return plot;
}

TEST(CurvePlotting, NonFiniteValuesLieOneViewHeightOutside)
{
    // Finite values pass unchanged, even outside the view. The view spans 0 to 1, so one height
    // beyond it is 2 or -1, and NaN goes to the low side.
    EXPECT_EQ(ReplaceNonFiniteValue(0.5), 0.5);
    EXPECT_EQ(ReplaceNonFiniteValue(-3.0), -3.0);
    EXPECT_EQ(ReplaceNonFiniteValue(kInfinity), 2.0);
    EXPECT_EQ(ReplaceNonFiniteValue(-kInfinity), -1.0);
    EXPECT_EQ(ReplaceNonFiniteValue(std::nan("")), -1.0);

    // Five pixels give the fractions 0, 0.25, 0.5, 0.75 and 1. The first two are infinite and the
    // other three NaN. With a height of 11 they land at 2 * 10 = 20 and -1 * 10 = -10.
    CFakeCurve curve([](double x) { return x < 0.4 ? kInfinity : std::nan(""); });
    CRecordingSurface surface({0, 0, 5, 11});
    PlotLine(Plot(5, 11, curve), surface, 5, 1.0);
    const std::vector<Op> expected = {{'C'},         {'M', 0, 20},  {'L', 1, 20}, {'L', 2, -10},
                                      {'L', 3, -10}, {'L', 4, -10}, {'S'}};
    EXPECT_EQ(surface.ops, expected);
    // Clamped positions would pull outlying values onto the edge of the view, so the plot must ask
    // for unclamped ones.
    EXPECT_FALSE(curve.clamped);
}

TEST(CurvePlotting, TheLineStartsOneStepBeforeTheClipWithoutAskingForHiddenSamples)
{
    // The constant 0.5 puts the line at 0.5 * 10 = 5, which leaves x as the only coordinate that
    // changes.
    CFakeCurve curve([](double) { return 0.5; });
    CRecordingSurface surface({100, 0, 50, 11});
    PlotLine(Plot(301, 11, curve), surface, 301, 1.0);
    ASSERT_GE(surface.ops.size(), 2u);
    // The first operation clears the path. The line then begins at 99, one step left of the clip's
    // edge at 100, so that the segment entering the clip is drawn.
    EXPECT_EQ(surface.ops[1], (Op{'M', 99, 5}));
    EXPECT_DOUBLE_EQ(curve.queries.front(), 99.0 / 300.0);
    // The loop stops at the visible end, one step past the clip.
    EXPECT_EQ(surface.ops[surface.ops.size() - 2], (Op{'L', 150, 5}));
    // Samples 99 to 150 inclusive are 52. None of the other positions among the 301 is asked for.
    EXPECT_EQ(curve.queries.size(), 52u);
}

TEST(CurvePlotting, ALineEndingShortOfTheAxisEndGetsATailToTheLastPixel)
{
    // The axis is 11 pixels long and the step is 2, so three samples stop at 4 while six reach the
    // last pixel, 10. A clip 4 wide stops the loop at 4 as well, but then the rest is hidden and
    // no tail is wanted.
    struct Case
    {
        const char* name;
        double clipWidth;
        int count;
        bool tail;
        long lines;
    };
    const Case cases[] = {
        {"short of the end", 11, 3, true, 3},
        {"last sample at the end", 11, 6, false, 5},
        {"stopped at the visible end", 4, 6, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeCurve curve([](double x) { return x; });
        CRecordingSurface line({0, 0, c.clipWidth, 5});
        PlotLine(Plot(11, 5, curve), line, c.count, 2.0);
        // The first sample is a move, so three samples give two lines and the tail makes three.
        // Six samples give five lines.
        EXPECT_EQ(std::count_if(line.ops.begin(), line.ops.end(), [](const Op& op) { return op.op == 'L'; }),
                  c.lines);
        if (c.tail)
        {
            // The last operation is the stroke, so the tail is the one before it. The curve is
            // asked for its value at the very end, 1.0, which lies at 1.0 * 4 = 4.
            EXPECT_EQ(line.ops[line.ops.size() - 2], (Op{'L', 10, 4}));
            EXPECT_EQ(curve.queries.back(), 1.0);
        }

        CFakeCurve filledCurve([](double x) { return x; }, 0.25);
        CRecordingSurface filled({0, 0, c.clipWidth, 5});
        PlotFilled(Plot(11, 5, filledCurve), filled, c.count, 2.0);
        const std::size_t n = filled.ops.size();
        // The area starts on the baseline, not on the curve: 0.25 * 4 = 1.
        EXPECT_EQ(filled.ops[1], (Op{'M', 0, 1}));
        // Before closing, the outline returns to the baseline straight below or above its last
        // point. That is x = 10 after a tail, otherwise the x of the last sample.
        EXPECT_EQ(filled.ops[n - 3], (Op{'L', c.tail ? 10.0 : filled.ops[n - 4].x, 1}));
        EXPECT_EQ(filled.ops[n - 2], (Op{'Z'}));
        EXPECT_EQ(filled.ops[n - 1], (Op{'F'}));
    }
}

TEST(CurvePlotting, AnAreaWithoutVisibleSamplesFillsNothing)
{
    CFakeCurve curve([](double x) { return x; }, 0.5);
    // The clip covers x from -20 to -10, entirely before the axis begins, so the loop finds no
    // sample to draw.
    CRecordingSurface surface({-20, 0, 10, 5});
    PlotFilled(Plot(11, 5, curve), surface, 5, 1.0);
    // What remains is the return to the baseline at 0.5 * 4 = 2. A single point encloses no area,
    // so the fill paints nothing.
    const std::vector<Op> expected = {{'C'}, {'L', 0, 2}, {'Z'}, {'F'}};
    EXPECT_EQ(surface.ops, expected);
}

TEST(CurvePlotting, BarsRiseFromTheBaselineAndSkipSamplesOnIt)
{
    // The baseline is at 0.5 * 4 = 2. Samples up to x = 2.5, a fraction of 0.25, have the same
    // value and would give bars of no length. Later ones reach 0.75 * 4 = 3.
    CFakeCurve curve([](double x) { return x < 0.3 ? 0.5 : 0.75; }, 0.5);
    CRecordingSurface surface({0, 0, 200, 200});
    PlotBars(Plot(11, 5, curve), surface, 11, 2.5);
    // Samples at 0, 2.5 sit on the baseline; 5, 7.5, 10 rise to 3; the loop
    // stops at the width, whatever the count.
    const std::vector<std::pair<Op, Op>> expected = {
        {{'M', 5, 2}, {'L', 5, 3}}, {{'M', 7.5, 2}, {'L', 7.5, 3}}, {{'M', 10, 2}, {'L', 10, 3}}};
    EXPECT_EQ(surface.Segments(), expected);

    // In the vertical variant the value scales with the width, so 1.0 gives a bar 10 long. The
    // axis takes its length from the height, and two samples at step 2 cover it.
    CFakeCurve vertical([](double) { return 1.0; }, 0.0);
    CRecordingSurface rotated({0, 0, 200, 200});
    PlotBarsVertical(Plot(11, 3, vertical), rotated, 2, 2.0);
    const std::vector<std::pair<Op, Op>> bars = {{{'M', 0, 0}, {'L', 0, 10}}, {{'M', 2, 0}, {'L', 2, 10}}};
    EXPECT_EQ(rotated.Segments(), bars);
}

TEST(CurvePlotting, DenseLinesStrokeEachColumnFromItsLowestToItsHighestSample)
{
    // A zig-zag: per column the samples go down, then up.
    const std::vector<double> values = {0.5, 0.2, 0.9, 0.1, 0.3, 0.6, 0.4, 0.0,
                                        0.8, 0.7, 0.2, 0.5, 0.3, 0.1, 0.9, 0.6};
    // A fraction is pixel / 3 here, so multiplying by 3 * 4 turns steps of 0.25 pixel into indexes
    // 0 to 15. Rounding absorbs the error of dividing by 3, which truncation could turn into the
    // index before.
    CFakeCurve curve([&](double x) { return values[static_cast<std::size_t>(std::lround(x * 3 * 4))]; });
    CRecordingSurface surface({0, 0, 4, 11});
    PlotLineMinMax(Plot(4, 11, curve), surface, 16, 0.25);
    const auto segments = surface.Segments();
    // Columns 0 to 3 get a range and a joining stroke; the samples at 3.5
    // and 3.75 open column 4, which is not drawn.
    ASSERT_EQ(segments.size(), 8u);
    // Column 0 holds the samples at 0 and 0.25.
    EXPECT_EQ(segments[0], (std::pair<Op, Op>{{'M', 0.25, 2}, {'L', 0, 5}}));
    // The joining stroke runs from the last sample of column 0 to the first of column 1, so no gap
    // opens between the columns.
    EXPECT_EQ(segments[1], (std::pair<Op, Op>{{'M', 0.25, 2}, {'L', 0.5, 9}}));
    // Column 1 holds 0.5 to 1.25: lowest 0.1 at 0.75, highest 0.9 at 0.5.
    EXPECT_EQ(segments[2], (std::pair<Op, Op>{{'M', 0.75, 1}, {'L', 0.5, 9}}));
    // The join leaves from the last sample, 0.6 at 1.25, and not from either extreme. It ends at
    // the first sample of column 2, 0.4 at 1.5.
    EXPECT_EQ(segments[3], (std::pair<Op, Op>{{'M', 1.25, 6}, {'L', 1.5, 4}}));
}

// With a length of 1 the divisor length - 1 is 0, so the fraction cannot be computed the usual way
// and has to be 0.
TEST(CurvePlotting, AnAxisOfOnePixelIsSampledAtItsStartOnly)
{
    CFakeCurve curve([](double x) { return x; });
    // The clip reaches past the axis on both sides, so clipping does not hide the samples under
    // test.
    CRecordingSurface surface({-5, -5, 10, 10});
    PlotLine(Plot(1, 5, curve), surface, 3, 0.5);
    // The vertical routines take their axis from the height, so here the height is the dimension
    // set to 1.
    PlotLineVertical(Plot(5, 1, curve), surface, 3, 0.5);
    PlotFilled(Plot(1, 5, curve), surface, 3, 0.5);
    PlotBarsVertical(Plot(5, 1, curve), surface, 3, 0.5);
    PlotLineMinMax(Plot(1, 5, curve), surface, 3, 0.25);
    // Without this check the loop below would pass even if nothing had been sampled.
    ASSERT_FALSE(curve.queries.empty());
    for (const double x : curve.queries)
    {
        EXPECT_EQ(x, 0.0);
    }
    for (const Op& op : surface.ops)
    {
        // A division by zero that slipped through would show up here as an infinite or NaN
        // coordinate.
        EXPECT_TRUE(std::isfinite(op.x) && std::isfinite(op.y));
    }
}
} // namespace
} // namespace Orvik::GUI
