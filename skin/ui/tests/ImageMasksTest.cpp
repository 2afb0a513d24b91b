/*
 * Checks how mask files, mouse masks and state images decide what a picture shows and where the
 * pointer hits it. Test pictures are split into a left and a right half, so each outcome reduces
 * to two alpha values and two hit flags. The fixture writes the files, a table row supplies the
 * attributes, the skin is loaded, and the resulting graphics are sampled once in each half and
 * compared with the row. State images take the same path through a custom tag whose handler
 * measures during the load.
 */
#include "skin/ui/tests/HalvesPicture.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/CEventProvider.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "gui/CBitmapLightWidget.h"
#include "skin/ui/ElementImages.h"
#include "skin/widgets/CPushableImageWidgetGraphics.h"
#include "skin/widgets/PushableWidget.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"


#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// An 8 x 8 PNG whose left half (x < 4) is one colour and right half another
// (0xAARRGGBB).
void WriteHalves(const std::string& path, std::uint32_t left, std::uint32_t right)
{
    WriteHalvesPng(path, 8, 8, left, right);
}

// The same picture as a 24-bit BMP, which carries no alpha.
void WriteHalvesBmp(const std::string& path, std::uint32_t left, std::uint32_t right)
{
    constexpr int kSide = 8;
    // This counts bytes: 8 * 8 * 3 = 192. BMP rows must be padded to a multiple of 4 bytes, and 8
    // * 3 = 24 already is one; another side length could need padding that this writer does not
    // add.
    constexpr int kPixels = kSide * kSide * 3;
    std::vector<unsigned char> file(54 + kPixels, 0);
    // Stores the low bytes of a value, lowest first, as BMP requires: the file size 54 + 192 = 246
    // becomes F6 00 00 00. At most 4 bytes may be asked for, since a shift by 32 is undefined.
    const auto put = [&file](std::size_t at, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // The pixels start at 54, after the 14-byte file header and the 40-byte info header. Fields
    // not set here stay zero, which for the compression field means plain uncompressed pixels.
    put(2, static_cast<std::uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, kSide, 4);
    put(22, kSide, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, kPixels, 4);
    // BMP stores the bottom row first, but all rows are equal here, so the order does not matter.
    // Writing 0xRRGGBB lowest byte first yields the blue, green, red order the format wants.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            put(54 + (y * kSide + x) * 3, (x < kSide / 2 ? left : right) & 0xFFFFFFu, 3);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // skin reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
// In a mask, white keeps or hits the picture and black cuts it away.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kClear = 0x00000000u;

// What a picture shows and where the pointer hits it, for the left and the
// right half.
struct Halves
{
    // Alpha runs from 0 to 255 and is compared exactly, so partly transparent pixels fail a check
    // too.
    int leftAlpha;
    int rightAlpha;
    bool leftHit;
    bool rightHit;

    bool operator==(const Halves&) const = default;
};

// Lets GoogleTest print readable values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Halves& h)
{
    return out << "{alpha " << h.leftAlpha << "/" << h.rightAlpha << ", hit " << h.leftHit << "/"
               << h.rightHit << "}";
}

// The alpha of the drawer's pixel at (x, y) drawn on a cleared bitmap.
int AlphaAt(Graphics::I2DGraphics& drawer, int x, int y)
{
    const Core::C2DSize size = drawer.GetSize();
    Graphics::CDIBBitmap bitmap(size, 32);
    const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    drawer.Draw(*surface);
    surface->Flush();
    // Shifting the unsigned word right by 24 leaves just the alpha byte.
    return static_cast<int>(static_cast<const std::uint32_t*>(bitmap.GetBits())[y * size.width + x] >> 24);
}

Halves Measure(Graphics::I2DGraphics& drawer, int scale)
{
    // The points are given for the 8 x 8 picture and scaled with it: (1, 4) and (6, 4) become (2,
    // 8) and (12, 8) at scale 2. They stay clear of the border between the halves, so smoothing
    // there cannot disturb the result.
    const int y = 4 * scale;
    const int left = 1 * scale;
    const int right = 6 * scale;
    return {AlphaAt(drawer, left, y), AlphaAt(drawer, right, y), drawer.IsOpaque({left, y}),
            drawer.IsOpaque({right, y})};
}

// Picture and mask files in an allowed folder, the same mask outside it.
class ImageMasksTest : public SkinFilesTest
{
protected:
    void SetUp() override
    {
        SkinFilesTest::SetUp();
        // File names matter here: a _mask or _mouse_mask file beside a picture is found without
        // being named in the skin. The solid picture has no such companion, so its masks come from
        // attributes alone. The outside mask has the same content as the allowed one, leaving the
        // folder as the only difference.
        WriteHalves(allowed.File("pic.png"), kRed, kClear);
        WriteHalves(allowed.File("solid.png"), kRed, kRed);
        WriteHalves(allowed.File("left_mask.png"), kWhite, kBlack);
        WriteHalves(allowed.File("right_mask.png"), kBlack, kWhite);
        WriteHalves(allowed.File("other.png"), kRed, kRed);
        WriteHalves(allowed.File("other_mouse_mask.png"), kWhite, kBlack);
        WriteHalves(allowed.File("masked.png"), kRed, kRed);
        WriteHalves(allowed.File("masked_mask.png"), kBlack, kWhite);
        WriteHalves(outside.File("right_mask.png"), kBlack, kWhite);
        WriteHalvesBmp(allowed.File("pic.bmp"), kRed, kRed);
        WriteHalvesBmp(allowed.File("pic_mask.bmp"), kWhite, kBlack);
        std::ofstream(allowed.File("pic.svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
               "<rect width='4' height='8' fill='#0000FF'/></svg>";
    }
    Graphics::I2DGraphics& FirstImage()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        children->Reset();
        // The reference cast throws if the first child is not a bitmap widget. The result belongs
        // to the loaded skin, so it has to be fetched again after each load.
        return dynamic_cast<GUI::LightWidgets::CBitmapLightWidget&>(*children->GetValue()).GetImageGraphics();
    }
};

TEST_F(ImageMasksTest, MaskFilesShapeThePictureAndMouseMasksWhereItIsHit)
{
    // Showing and hitting are decided separately. For solid.png with right_mask.png the alpha
    // stays 255/255 while the hit moves to the right half; adding ignore_mask_file='false' also
    // cuts the left alpha to 0. For a BMP, ignore_mask_file='true' restores the alpha but leaves
    // the hit on the left, whereas ignore_mask_files='true' drops both effects and wins over
    // ignore_mask_file='false'.
    const struct
    {
        const char* attributes;
        Halves expected;
    } rows[] = {
        {"image='pic.png'", {255, 0, true, false}},
        // A PNG carries its alpha, so its mask file counts only when asked.
        {"image='solid.png' image_mask='right_mask.png'", {255, 255, false, true}},
        {"image='solid.png' image_mask='right_mask.png' ignore_mask_file='false'", {0, 255, false, true}},
        {"image='masked.png' ignore_mask_file='0'", {0, 255, false, true}},
        {"image='masked.png'", {255, 255, false, true}},
        {"image='other.png'", {255, 255, true, false}},
        {"image='solid.png' image_mouse_mask='right_mask.png'", {255, 255, false, true}},
        {"image='solid.png' image_mouse_mask='right_mask.png' opaque_mouse_mask='true'",
         {255, 255, true, true}},
        {"image='other.png' ignore_mouse_mask_file='true'", {255, 255, true, true}},
        {"image='pic.png' ignore_mouse_mask_file='true'", {255, 0, true, false}},
        {"image='masked.png' ignore_mask_files='true' ignore_mask_file='false'", {255, 255, true, true}},
        // A BMP finds its mask file by name, which also decides where it is hit.
        {"image='pic.bmp'", {255, 0, true, false}},
        {"image='pic.bmp' ignore_mask_file='true'", {255, 255, true, false}},
        {"image='pic.bmp' ignore_mask_files='true'", {255, 255, true, true}},
        {"image='pic.svg'", {255, 0, true, false}},
        {"image='pic.svg' image_mouse_mask='right_mask.png'", {255, 0, false, true}},
    };
    for (const int scale : {1, 2})
        for (const auto& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.attributes << " at scale " << scale);
            ASSERT_TRUE(Load(std::string("<IMAGE ") + row.attributes + "/>", scale));
            EXPECT_EQ(Measure(FirstImage(), scale), row.expected);
        }
}

// Without its mask the solid picture must be fully shown and hit in both halves, whether the mask
// was meant for the mouse or for the picture.
TEST_F(ImageMasksTest, AMaskOutsideTheAllowedFoldersIsNotReadAndThePictureStays)
{
    const std::string mask = outside.File("right_mask.png");
    const struct
    {
        std::string attributes;
        Halves expected;
    } rows[] = {
        {"image='solid.png' image_mouse_mask='" + mask + "'", {255, 255, true, true}},
        {"image='solid.png' ignore_mask_file='false' image_mask='" + mask + "'", {255, 255, true, true}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.attributes);
        box.warnings.clear();
        ASSERT_TRUE(Load("<IMAGE " + row.attributes + "/>", 1.0));
        EXPECT_EQ(Measure(FirstImage(), 1), row.expected);
    }
}

// A pushable widget's state the test sets.
class CSettableState : public Core::TIConstValue<DataModel::GUIWidgets::PushableWidget::EStateValue>
{
public:
    DataModel::GUIWidgets::PushableWidget::EStateValue GetValue() const override { return value; }
    Core::IEventProvider& GetValueChangedEvent() override { return changed; }

    // Changing this does not tell anyone; the test has to raise the event afterwards.
    DataModel::GUIWidgets::PushableWidget::EStateValue value = DataModel::GUIWidgets::PushableWidget::kNormal;
    Core::CEventProvider changed;
};

TEST_F(ImageMasksTest, StateImagesShowTheirOwnPngOrSvgFileElseTheNormalOne)
{
    namespace States = DataModel::GUIWidgets::PushableWidget;
    // The opaque half is opposite to that of pic.png, so {0, 255} can come only from this file and
    // {255, 0} only from the normal one.
    WriteHalves(allowed.File("pic_pushed.png"), kClear, kBlue);
    std::ofstream(allowed.File("pic_hover.svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
           "<rect x='0' width='8' height='8' fill='#00FF00'/></svg>";
    struct Shown
    {
        States::EStateValue state;
        Halves expected;
    };
    // The pushed file exists only as PNG and the hover file only as SVG. So pic.svg finds its
    // hover picture and falls back when pushed, and pic.png does the reverse.
    const struct
    {
        const char* attributes;
        std::vector<Shown> shown;
    } rows[] = {
        // States found by suffix keep the normal file's kind; the rest fall
        // back to the normal picture.
        {"image='pic.svg'",
         {{States::kNormal, {255, 0, true, false}},
          {States::kHovered, {255, 255, true, true}},
          {States::kPushed, {255, 0, true, false}},
          {States::kDisabled, {255, 0, true, false}}}},
        {"image='pic.png'",
         {{States::kNormal, {255, 0, true, false}},
          {States::kPushed, {0, 255, false, true}},
          {States::kHovered, {255, 0, true, false}}}},
        // A state named by its own attribute wins over the derived file.
        {"image='pic.png' image_hover='pic_hover.svg' image_pushed='solid.png'",
         {{States::kNormal, {255, 0, true, false}},
          {States::kHovered, {255, 255, true, true}},
          {States::kPushed, {255, 255, true, true}},
          {States::kFocused, {255, 0, true, false}}}},
    };
    // The handler is registered once but runs inside each load, reading these three through
    // references. They must be set before the load and outlive it.
    const std::vector<Shown>* states = nullptr;
    int scale = 1;
    std::vector<Halves> measured;
    widget->GetFactory().GetElementsHandler().AddCustomTag(
        "STATES",
        [&states, &scale, &measured](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            CSettableState state;
            DataModel::GUIWidgets::CPushableImageWidgetGraphics graphics(state);
            LoadPushableImageStates(h, graphics, attributes);
            for (const Shown& shown : *states)
            {
                // The value is set before the event is raised, so that a listener reading it back
                // gets the new state.
                state.value = shown.state;
                state.changed.Notify();
                measured.push_back(Measure(graphics, scale));
            }
            return true;
        },
        nullptr);
    // This loop uses the captured variable on purpose. A scale declared here would hide it, and
    // the handler would keep sampling at scale 1.
    for (scale = 1; scale <= 2; ++scale)
        for (const auto& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.attributes << " at scale " << scale);
            states = &row.shown;
            measured.clear();
            ASSERT_TRUE(Load(std::string("<STATES ") + row.attributes + "/>", scale));
            // Guards the indexing below and shows that the handler ran once for the element and
            // measured each listed state.
            ASSERT_EQ(measured.size(), row.shown.size());
            for (std::size_t i = 0; i < measured.size(); ++i)
                EXPECT_EQ(measured[i], row.shown[i].expected) << "state " << row.shown[i].state;
        }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
