/*
 * Loads skins with one joystick or one zoom pad over six parameters and checks which axis controls
 * got which parameter, when a warning is reported, how large the joystick becomes and which colour
 * and values the pad gives out. The tests run tables of attribute strings: each row is pasted into
 * the element, the skin is loaded anew and the element is found by its type. Axis results are
 * written as strings of digits, one for each axis, so that one comparison shows the whole pattern.
 */
#include "skin/ui/tests/ElementsFixture.h"

#include "graphics/DIBSections.h"
#include "skin/widgets/CGUIImageParamJoystick.h"
#include "skin/widgets/CGUIXYZoomSelector.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIImageParamJoystick;
using DataModel::GUIWidgets::CGUIXYZoomSelector;

// Parameters "p0" to "p5" and the elements.
std::string PadSkin(const std::string& elements, const std::string& exposed = "none")
{
    std::string skin = "<SKIN width='300' height='300'><EXPOSED_OBJECTS object_ids='" + exposed + "'/>";
    for (int i = 0; i < 6; ++i)
        skin += "<PARAM id='p" + std::to_string(i) + "' max='1' default='0.5'/>";
    return skin + elements + "</SKIN>";
}

char Bound(const DataModel::Controls::CParamControl& control, const DataModel::ICaptureParam* param)
{
    // Gives '1' only when the control holds exactly this parameter. The null check matters when
    // the lookup found no parameter: an unbound control would then compare equal and count as
    // bound.
    return control.GetParam() == param && param != nullptr ? '1' : '0';
}
} // namespace

class ZoomPadAndJoystickTest : public ElementsTest
{
protected:
    int Warnings() const { return static_cast<int>(box.warnings.size()); }
};

TEST_F(ZoomPadAndJoystickTest, TheJoystickBindsPresentAxesAndSwitchesAbsentOnesOff)
{
    struct Row
    {
        const char* attributes;
        // One digit each for x, y and z, checked against p0, p1 and p2 in that order; enabled uses
        // the same order.
        const char* bound;
        const char* enabled;
        bool warns;
    };
    // The last row tells binding from enabling: with y_enabled='0' the y axis still holds p1,
    // giving 110, but is switched off, giving 100. The first row binds no axis and is the one that
    // must warn.
    const Row rows[] = {
        {"", "000", "000", true},
        {"y_param_id='p1'", "010", "010", false},
        {"x_param_id='p0' z_param_id='p2'", "101", "101", false},
        {"x_param_id='p0' y_param_id='p1' y_enabled='0'", "110", "100", false},
    };
    for (const Row& row : rows)
    {
        Load(PadSkin(std::string("<XYZ_IMAGE_PARAM_JOYSTICK width='40' height='40' ") + row.attributes +
                     "/>"));
        auto* stick = FindOne<CGUIImageParamJoystick>();
        ASSERT_NE(stick, nullptr) << row.attributes;
        const std::string bound = {Bound(stick->GetXControl(), Param("p0")),
                                   Bound(stick->GetYControl(), Param("p1")),
                                   Bound(stick->GetZControl(), Param("p2"))};
        const std::string enabled = {stick->GetXControl().IsEnabled() ? '1' : '0',
                                     stick->GetYControl().IsEnabled() ? '1' : '0',
                                     stick->GetZControl().IsEnabled() ? '1' : '0'};
        EXPECT_EQ(bound, row.bound) << row.attributes;
        EXPECT_EQ(enabled, row.enabled) << row.attributes;
        // Looks for the text in all the warnings instead of counting them, so an unrelated warning
        // does not change the result.
        bool warned = false;
        for (const std::string& warning : box.warnings)
            warned = warned ||
                     warning.find("XYZ_IMAGE_PARAM_JOYSTICK, not connected to any parameter (x, y or z)") !=
                         std::string::npos;
        EXPECT_EQ(warned, row.warns) << row.attributes;
    }
}

TEST_F(ZoomPadAndJoystickTest, TheJoystickIsItsThumbWithTheMarginsAround)
{
    // The picture's own 20 by 10 is the thumb size in the rows that give no thumb_width and
    // thumb_height.
    Picture("thumb.svg", 20, 10);
    struct Row
    {
        const char* attributes;
        double scale;
        int width;
        int height;
        int hMargin;
    };
    // Without a width or height the size is the thumb plus the margin on both sides, times the
    // scale: 20 + 2 * 5 = 30 wide, and 60 at scale 2 with a margin of 10. h_margin overrides
    // margin across only, so 20 + 2 * 1 = 22 by 10 + 2 * 5 = 20. A given width and height win over
    // the sum, a negative margin counts as 0, and margins and sizes near the integer limit end at
    // kMaxBitmapSide instead of overflowing.
    const Row rows[] = {
        {"", 1.0, 20, 10, 0},
        {"margin='5'", 1.0, 30, 20, 5},
        {"margin='5' h_margin='1'", 1.0, 22, 20, 1},
        {"margin='5'", 2.0, 60, 40, 10},
        {"thumb_width='8' thumb_height='4'", 1.0, 8, 4, 0},
        {"margin='5' width='100' height='90'", 1.0, 100, 90, 5},
        {"margin='2147483647' thumb_width='2147483647'", 1.0, Graphics::kMaxBitmapSide,
         Graphics::kMaxBitmapSide, Graphics::kMaxBitmapSide},
        {"margin='-40'", 1.0, 20, 10, 0},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(LoadFile(
            PadSkin(std::string("<XYZ_IMAGE_PARAM_JOYSTICK x_param_id='p0' thumb_image='thumb.svg' ") +
                    row.attributes + "/>"),
            row.scale))
            << row.attributes;
        auto* stick = FindOne<CGUIImageParamJoystick>();
        ASSERT_NE(stick, nullptr) << row.attributes;
        EXPECT_EQ(stick->GetSize().width, row.width) << row.attributes;
        EXPECT_EQ(stick->GetSize().height, row.height) << row.attributes;
        EXPECT_EQ(stick->GetJoystickGraphics().GetHMargin(), row.hMargin) << row.attributes;
    }
}

TEST_F(ZoomPadAndJoystickTest, TheZoomSelectorBindsItsSixAxesAndNeverWarns)
{
    struct Row
    {
        const char* attributes;
        // Digits in the order x, y, x zoom, y zoom, x offset, y offset, matched with p0 to p5:
        // 100100 means that x holds p0 and y zoom holds p3.
        const char* bound;
    };
    const Row rows[] = {
        {"", "000000"},
        {"x_param_id='p0' y_zoom_param_id='p3'", "100100"},
        {"x_param_id='p0' y_param_id='p1' x_zoom_param_id='p2' y_zoom_param_id='p3' x_offset_param_id='p4' "
         "y_offset_param_id='p5'",
         "111111"},
    };
    for (const Row& row : rows)
    {
        Load(PadSkin(std::string("<XY_ZOOM_SELECT_PAD width='50' height='40' ") + row.attributes + "/>"));
        auto* pad = FindOne<CGUIXYZoomSelector>();
        ASSERT_NE(pad, nullptr) << row.attributes;
        const std::string bound = {
            Bound(pad->GetXControl(), Param("p0")),       Bound(pad->GetYControl(), Param("p1")),
            Bound(pad->GetXZoomControl(), Param("p2")),   Bound(pad->GetYZoomControl(), Param("p3")),
            Bound(pad->GetXOffsetControl(), Param("p4")), Bound(pad->GetYOffsetControl(), Param("p5"))};
        EXPECT_EQ(bound, row.bound) << row.attributes;
        // Unlike the joystick, the pad must load silently even in the row that binds no axis.
        EXPECT_EQ(Warnings(), 0) << row.attributes;
        EXPECT_EQ(pad->GetSize().width, 50);
        EXPECT_EQ(pad->GetSize().height, 40);
    }
}

TEST_F(ZoomPadAndJoystickTest, TheZoomSelectorColourAndPublishedAxisValues)
{
    struct Row
    {
        const char* attributes;
        Core::CColor color;
    };
    // A colour needs its leading '#': without it the value is not taken and the outline stays
    // white, as when the attribute is absent.
    const Row rows[] = {
        {"", Core::CColor(255, 255, 255)},
        {"color='#ff0000'", Core::CColor(255, 0, 0)},
        {"color='ff0000'", Core::CColor(255, 255, 255)},
    };
    for (const Row& row : rows)
    {
        Load(PadSkin(std::string("<XY_ZOOM_SELECT_PAD width='50' height='40' ") + row.attributes + "/>"));
        auto* pad = FindOne<CGUIXYZoomSelector>();
        ASSERT_NE(pad, nullptr);
        const Core::CColor color = pad->GetSelectorGraphics().GetOutline().GetColor();
        EXPECT_EQ(color.red, row.color.red) << row.attributes;
        EXPECT_EQ(color.green, row.color.green) << row.attributes;
        EXPECT_EQ(color.blue, row.color.blue) << row.attributes;
    }
    // The published x zoom value stands for p2, so writing 1.0 to it must move p2 away from its
    // default of 0.5. The y offset value exists although no parameter is bound to that axis, while
    // "pushed" is asked for and must not appear.
    Load(PadSkin("<XY_ZOOM_SELECT_PAD id='z' x_zoom_param_id='p2' width='50' height='40'/>",
                 "z.x_zoom_value;z.y_offset_value;z.pushed"));
    ASSERT_NE(Param("z.x_zoom_value"), nullptr);
    Param("z.x_zoom_value")->SetValue(1.0);
    EXPECT_DOUBLE_EQ(Param("p2")->GetValue(), 1.0);
    EXPECT_TRUE(Has("z.y_offset_value"));
    EXPECT_FALSE(Has("z.pushed"));
}
} // namespace Orvik::AppEngine::Testing
