/*
 * Checks two kinds of meter that display a parameter: a linear one, drawn from a normal and a
 * selected track picture with an optional thumb, and a film strip, which shows one frame per
 * position. The tests set the value, draw into a pixel canvas and read colours back, or ask the
 * graphics for sizes, thumb positions and frames. Picture index 1 serves the enabled meter and
 * index 0 the disabled one. A small listener collects the redraw requests, to show that a change
 * of value asks for no more than it needs.
 */
#include "skin/widgets/CGUIImageParamLinearMeter.h"
#include "skin/widgets/CGUIImageParamMeter.h"

#include "skin/widgets/tests/PixelCanvas.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"

#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/TIArgCommand.h"
#include "gui/tests/GuiTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// Three plain opaque colours, so that a single pixel tells which picture it came from.
constexpr std::uint32_t kUnlit = 0xFFFF0000u;
constexpr std::uint32_t kLit = 0xFF00FF00u;
constexpr std::uint32_t kThumb = 0xFF0000FFu;

// A picture whose pixels carry their column in the blue channel.
Graphics::CSharedBitmapResource* ColumnPicture(int width, int height)
{
    auto* const bitmap = new Graphics::CDIBBitmap(Core::C2DSize(width, height), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    // The pixels are addressed as one run of 32-bit words, which works because rows of that depth
    // need no padding. The column stays within the blue byte for widths up to 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words[y * width + x] = 0xFF000000u | static_cast<std::uint32_t>(x);
    return new Graphics::CSharedBitmapResource(bitmap, 1.0, false, nullptr, "columns");
}

// Collects the rectangles a drawer asks to be redrawn.
class CRedrawLog : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    explicit CRedrawLog(Graphics::I2DGraphics& graphics) : m_graphics(graphics)
    {
        // The event keeps a pointer to this object, so the destructor has to take it out again.
        // Declare a log after the meter it watches, so that it goes first.
        m_graphics.GetRedrawRequestEvent().AddListener(this);
    }
    ~CRedrawLog() override { m_graphics.GetRedrawRequestEvent().RemoveAllOf(this); }
    // Stores a copy, as the reference need not outlive the call.
    void Execute(const Core::C2DRectangle& r) override { rectangles.push_back(r); }

    std::vector<Core::C2DRectangle> rectangles;

private:
    Graphics::I2DGraphics& m_graphics;
};

class MeterTest : public GUI::Testing::GuiTest
{
protected:
    // Declared in the base fixture, so it outlives the meter that LinearMeterTest holds.
    CTestParam param{kParamTypeReal, 0, 1, 0};
};

// A meter whose track pictures are red (normal) and green (selected), the
// whole width W, height 10, with margins B and A.
class LinearMeterTest : public MeterTest
{
protected:
    // Replaces the meter with a new one, so a test can call this once per row without carrying
    // anything over. FitToImages comes last because the natural size depends on the pictures and
    // margins set before it.
    void Build(bool horizontal, int width, int height, int before, int after)
    {
        meter = std::make_unique<CGUIImageParamLinearMeter>(&param);
        CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
        graphics.SetHorizontal(horizontal);
        graphics.GetTrack().SetMarginBefore(before);
        graphics.GetTrack().SetMarginAfter(after);
        graphics.SetNormalImage(1, SolidPicture(width, height, kUnlit), nullptr);
        graphics.SetSelectedImage(1, SolidPicture(width, height, kLit), nullptr);
        graphics.FitToImages();
    }
    // Which pixels of the drawn track along the axis are lit: 'S' or 'N'
    // per pixel, read on the middle line.
    std::string Row()
    {
        const Core::C2DSize size = meter->GetMeterGraphics().GetSize();
        CPixelCanvas canvas(size.width, size.height);
        meter->GetMeterGraphics().Draw(canvas.Surface());
        const bool horizontal = meter->GetMeterGraphics().GetTrack().IsHorizontal();
        std::string row;
        const int length = horizontal ? size.width : size.height;
        for (int i = 0; i < length; ++i)
        {
            const std::uint32_t pixel =
                horizontal ? canvas.At(i, size.height / 2) : canvas.At(size.width / 2, i);
            // A colour that is neither of the two becomes '?', so blended or unpainted pixels make
            // the comparison fail.
            row += pixel == kLit ? 'S' : pixel == kUnlit ? 'N' : '?';
        }
        return row;
    }

    std::unique_ptr<CGUIImageParamLinearMeter> meter;
};

// Spells out an expected row from runs: {'S', 2} and {'N', 1} give "SSN".
std::string Pieces(std::initializer_list<std::pair<char, int>> pieces)
{
    std::string row;
    for (const auto& [kind, count] : pieces)
        row += std::string(static_cast<std::size_t>(count), kind);
    return row;
}

// Caps of 10 leave 80 pixels between them. At 0.25 the fill is 20, and with the left cap 30 pixels
// are selected. At 0.0 the left cap is normal too, and at 1.0 the right cap is selected as well.
TEST_F(LinearMeterTest, HorizontalTrackIsSelectedUpToTheValueWithItsCaps)
{
    struct
    {
        double value;
        bool reversed;
        std::string row;
    } rows[] = {{0.5, false, Pieces({{'S', 50}, {'N', 50}})},
                {1.0, false, Pieces({{'S', 100}})},
                {0.0, false, Pieces({{'N', 100}})},
                {0.25, false, Pieces({{'S', 30}, {'N', 70}})},
                {0.0, true, Pieces({{'S', 100}})},
                {1.0, true, Pieces({{'N', 100}})}};
    Build(true, 100, 10, 10, 10);
    for (const auto& row : rows)
    {
        meter->GetViewer().SetReverse(row.reversed);
        // Reversed rows write 1.0 - value, so the row with 0.0 puts 1.0 into the parameter.
        param.SetValue(row.reversed ? 1.0 - row.value : row.value);
        EXPECT_EQ(Row(), row.row) << row.value << " reversed " << row.reversed;
    }
}

TEST_F(LinearMeterTest, VerticalTrackFillsFromTheBottomCap)
{
    // On a vertical track the margin before is the bottom cap and the one after is the top cap.
    // That makes 10 + 35 = 45 selected pixels below 20 + 35 = 55 normal ones.
    Build(false, 10, 100, 10, 20);
    param.SetValue(0.5);
    // L = 70, fill 35: top cap and rest normal, fill and bottom cap selected.
    EXPECT_EQ(Row(), Pieces({{'N', 55}, {'S', 45}}));
    param.SetValue(1.0);
    EXPECT_EQ(Row(), Pieces({{'S', 100}}));
}

// Half of three pixels is 1.5, which must become two selected pixels and not one.
TEST_F(LinearMeterTest, FillRoundsHalfUpInSinglePrecision)
{
    Build(true, 3, 4, 0, 0);
    param.SetValue(0.5);
    EXPECT_EQ(Row(), "SSN");
}

// The selected picture is 20 pixels wider than the track, and its right end is lined up with the
// right end of the track. Pixel 0 therefore shows column 20 and pixel 49 column 69.
TEST_F(LinearMeterTest, AWiderSelectedPictureShowsItsRightEndInTheFill)
{
    meter = std::make_unique<CGUIImageParamLinearMeter>(&param);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    graphics.SetHorizontal(true);
    graphics.SetNormalImage(1, SolidPicture(100, 10, kUnlit), nullptr);
    graphics.SetSelectedImage(1, ColumnPicture(120, 10), nullptr);
    graphics.FitToImages();
    // Set after FitToImages, so that the track is 100 wide although one picture measures 120.
    graphics.SetSize({100, 10});
    param.SetValue(0.5);
    CPixelCanvas canvas(100, 10);
    graphics.Draw(canvas.Surface());
    EXPECT_EQ(canvas.At(0, 5), 0xFF000000u + 20);
    EXPECT_EQ(canvas.At(49, 5), 0xFF000000u + 69);
    EXPECT_EQ(canvas.At(50, 5), kUnlit);
}

TEST_F(LinearMeterTest, DisabledMeterShowsTheDisabledPictures)
{
    Build(true, 20, 4, 0, 0);
    meter->GetMeterGraphics().SetNormalImage(0, SolidPicture(20, 4, 0xFF101010u), nullptr);
    meter->GetMeterGraphics().SetSelectedImage(0, SolidPicture(20, 4, 0xFF202020u), nullptr);
    param.SetValue(0.5);
    meter->SetEnabled(false);
    CPixelCanvas canvas(20, 4);
    meter->GetMeterGraphics().Draw(canvas.Surface());
    // The fill covers 10 of the 20 pixels, so x 2 lies in the selected part and x 18 in the normal
    // part. Row cannot be used here, as it knows just the two enabled colours.
    EXPECT_EQ(canvas.At(2, 2), 0xFF202020u);
    EXPECT_EQ(canvas.At(18, 2), 0xFF101010u);
    meter->SetEnabled(true);
    EXPECT_EQ(Row(), Pieces({{'S', 10}, {'N', 10}}));
}

// The thumb's hot spot has to reach the first and last pixel between the caps, so the thumb sticks
// out past the track on both sides and the natural size grows by that much.
TEST_F(LinearMeterTest, ThumbOverhangShiftsTheTrackAndWidensTheNaturalSize)
{
    Build(true, 100, 10, 4, 2);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    graphics.SetThumbImage(1, SolidPicture(20, 16, kThumb), nullptr);
    graphics.FitToImages();
    // Hot spot 9: 5 pixels before the left cap, 20 - 9 - 1 - 2 = 8 after.
    EXPECT_EQ(graphics.GetTrackOffset().x, 5);
    // The thumb is 6 pixels higher than the track, which is centred beside it with 3 on each side.
    EXPECT_EQ(graphics.GetTrackOffset().y, 3);
    EXPECT_EQ(graphics.GetSize(), Core::C2DSize(5 + 100 + 8, 16));
    param.SetValue(0.0);
    EXPECT_EQ(graphics.GetThumbPosition(), Core::C2DPoint(0, 0));
    param.SetValue(1.0);
    // At 1.0 the hot spot is at 102, so the thumb spans 93 to 113 and ends exactly at the natural
    // width.
    EXPECT_EQ(graphics.GetThumbPosition().x + 9, 5 + 100 - 2 - 1);
    graphics.SetSize({200, 16});
    // The overhangs of 5 and 8 stay fixed, so all the extra width goes to the track: 200 - 13 =
    // 187.
    EXPECT_EQ(graphics.GetTrack().GetSize(), Core::C2DSize(187, 10));
}

// A vertical track whose caps differ: the thumb's hot spot pairs with the
// top cap, the rest of the thumb with the bottom cap.
TEST_F(LinearMeterTest, VerticalThumbStaysInsideWithUnequalCaps)
{
    // The thumb reaches 9 pixels above its hot spot and 10 below. With {0, 0} it sticks out at
    // both ends; with {12, 2} it passes the top by 9 - 2 = 7 but stays within the bottom cap.
    // Swapped caps would break the unequal rows.
    struct
    {
        int before;
        int after;
    } rows[] = {{2, 12}, {12, 2}, {0, 0}, {20, 1}};
    for (const auto& row : rows)
    {
        Build(false, 10, 100, row.before, row.after);
        CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
        graphics.SetThumbImage(1, SolidPicture(16, 20, kThumb), nullptr);
        graphics.FitToImages();
        const Core::C2DSize natural = graphics.GetSize();
        for (const double value : {0.0, 1.0})
        {
            param.SetValue(value);
            const Core::C2DPoint thumb = graphics.GetThumbPosition();
            EXPECT_GE(thumb.y, 0) << row.before << "/" << row.after << " at " << value;
            EXPECT_LE(thumb.y + 20, natural.height) << row.before << "/" << row.after << " at " << value;
            // The hot spot sits on the first or last pixel of the track.
            const int track = graphics.GetTrackOffset().y + row.after;
            // Vertical values grow upwards, so 1.0 belongs to the first pixel below the top cap
            // and 0.0 to the last one above the bottom cap.
            EXPECT_EQ(thumb.y + 9, value == 1.0 ? track : track + 100 - row.before - row.after - 1);
        }
        // Shrinking to nothing and going back must leave no trace, so the track is 100 high again.
        graphics.SetSize(Core::C2DSize(0, 0));
        graphics.SetSize(natural);
        EXPECT_EQ(graphics.GetTrack().GetSize().height, 100) << row.before << "/" << row.after;
    }
}

TEST_F(LinearMeterTest, AValueChangeRedrawsTheChangedStripAndTheThumbOnly)
{
    Build(false, 10, 100, 0, 0);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    graphics.SetThumbImage(1, SolidPicture(16, 4, kThumb), nullptr);
    graphics.FitToImages();
    param.SetValue(0.25);
    const Core::C2DPoint offset = graphics.GetTrackOffset();
    const Core::C2DRectangle before(graphics.GetThumbPosition(), Core::C2DSize(16, 4));
    // Starts listening after the first value is set, so that just the change from 0.25 to 0.5 is
    // recorded.
    CRedrawLog log(graphics);
    param.SetValue(0.5);
    const Core::C2DRectangle after(graphics.GetThumbPosition(), Core::C2DSize(16, 4));
    // Stops the test on a wrong count, as the lines below index into the list.
    ASSERT_EQ(log.rectangles.size(), 3u);
    EXPECT_EQ(log.rectangles[0], before);
    EXPECT_EQ(log.rectangles[1], after);
    // The fill grows from 25 to 50 pixels, measured from the bottom. The changed part is therefore
    // rows 50 to 74 from the top, and the rest of the track is left alone.
    EXPECT_EQ(log.rectangles[2], Core::C2DRectangle(offset.x, offset.y + 50, 10, 25));
}

TEST_F(MeterTest, FilmStripMeterShowsTheFrameOfThePosition)
{
    CGUIImageParamMeter meter(&param);
    struct
    {
        int frames;
        double value;
        int frame;
    } rows[] = {{2, 0.49, 0}, {2, 0.5, 1}, {11, 0.3, 3}, {11, 1.0, 10}, {11, 0.0, 0}};
    for (const auto& row : rows)
    {
        meter.GetMeterGraphics().SetImagesCount(row.frames);
        param.SetValue(row.value);
        EXPECT_EQ(meter.GetMeterGraphics().GetFrame(), row.frame) << row.frames << " " << row.value;
    }
    // The viewer's positions follow the images count of the last row.
    EXPECT_EQ(meter.GetViewer().GetPositionsCount(), 11);
}

TEST_F(MeterTest, FilmStripMeterDrawsTheDisabledStripAtTheSameFrame)
{
    CGUIImageParamMeter meter(&param);
    CGUIImageParamMeterGraphics& graphics = meter.GetMeterGraphics();
    graphics.SetImagesCount(2);
    // Two 10 × 10 frames stacked: normal light over dark, disabled blue.
    auto* const normal = new Graphics::CDIBBitmap(Core::C2DSize(10, 20), 32);
    auto* const words = static_cast<std::uint32_t*>(normal->GetBits());
    // The first 100 pixels are the upper frame, number 0, and the other 100 are frame 1.
    for (int i = 0; i < 200; ++i)
        words[i] = i < 100 ? 0xFFEEEEEEu : 0xFF111111u;
    graphics.SetStateImage(1, new Graphics::CSharedBitmapResource(normal, 1.0, false, nullptr, "n"), nullptr);
    graphics.SetStateImage(0, SolidPicture(10, 20, kThumb), nullptr);
    // The count of two is already set, so the natural height is one frame, 20 / 2 = 10, and not
    // the whole strip.
    graphics.FitToImages();
    EXPECT_EQ(graphics.GetSize(), Core::C2DSize(10, 10));
    param.SetValue(1.0);
    CPixelCanvas canvas(10, 10);
    graphics.Draw(canvas.Surface());
    EXPECT_EQ(canvas.At(5, 5), 0xFF111111u);

    CRedrawLog log(graphics);
    param.SetValue(0.9);
    // 0.9 still rounds to frame 1, so the picture is the same and no redraw may be asked for.
    EXPECT_TRUE(log.rectangles.empty());
    meter.SetEnabled(false);
    EXPECT_EQ(log.rectangles.size(), 1u);
    graphics.Draw(canvas.Surface());
    EXPECT_EQ(canvas.At(5, 5), kThumb);
}

// Picture and size are both in place, which leaves the count of 0 as the reason why the pixel
// stays 0.
TEST_F(MeterTest, FilmStripMeterWithoutFramesDrawsNothing)
{
    CGUIImageParamMeter meter(&param);
    meter.GetMeterGraphics().SetImagesCount(0);
    meter.GetMeterGraphics().SetStateImage(1, SolidPicture(10, 10, kThumb), nullptr);
    meter.GetMeterGraphics().SetSize({10, 10});
    CPixelCanvas canvas(10, 10);
    meter.GetMeterGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.At(5, 5), 0u);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
