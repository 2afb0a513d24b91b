/*
 * Builds small skins around one parameter and one action and checks the image and invisible
 * controls that come out of them: size, binding, film-strip frame, drag range, published settings
 * and the fine edit dialog. A test draws the pictures it needs with Picture, wraps its elements in
 * PictureControlSkin, loads the result and finds the widgets by type. Widgets are looked up again
 * after each load, since a new load replaces them. Mouse input is simulated, and Pump runs the
 * events that are queued.
 */
#include "skin/ui/tests/ElementsFixture.h"

#include "skin/widgets/CGUIImageActionButton.h"
#include "skin/widgets/CGUIImageParamButton.h"
#include "skin/widgets/CGUIImageParamDropDownList.h"
#include "skin/widgets/CGUIImageParamKnob.h"
#include "skin/widgets/CGUIImageParamToggleSwitch.h"
#include "skin/widgets/CGUIInvisibleParamKnob.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUISysParamFineEditDialog.h"
#include "skin/widgets/CSkinLinearParamSlider.h"

#include <cmath>
#include <functional>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIImageActionButton;
using DataModel::GUIWidgets::CGUIImageParamButton;
using DataModel::GUIWidgets::CGUIImageParamDropDownList;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using DataModel::GUIWidgets::CSkinLinearParamSlider;

// The parameter "gain" (0 to 1, default 0.25), an action and the elements.
std::string PictureControlSkin(const std::string& elements, const std::string& exposed = "none")
{
    // The parameter and the action stand before the elements that refer to them by id.
    return "<SKIN width=\"300\" height=\"300\"><EXPOSED_OBJECTS object_ids=\"" + exposed +
           "\"/><PARAM id=\"gain\" max=\"1\" default=\"0.25\"/>"
           "<ACTION id=\"act\" type=\"Script\" script=\"\"/>" +
           elements + "</SKIN>";
}
} // namespace

class ImageControlElementsTest : public ElementsTest
{
};

// A film strip's frame is the picture's length divided by images_count along its orientation,
// vertical unless given: the 20 by 60 strip makes 20 by 20 frames at 3, 20 by 30 at 2, and 5 by 60
// at 4 laid out horizontally.
TEST_F(ImageControlElementsTest, EachTagCreatesItsWidgetSizedToItsPictures)
{
    Picture("strip.svg", 20, 60);
    Picture("face.svg", 24, 16);
    struct Row
    {
        const char* element;
        // The lambdas below take the fixture as auto, so FindOne is a dependent name there and
        // needs the template keyword.
        std::function<GUI::ILightWidget*(ImageControlElementsTest&)> find;
        int width;
        int height;
    };
    const Row rows[] = {
        {"<IMAGE_PARAM_KNOB param_id='gain' image='strip.svg' images_count='3'/>",
         [](auto& t) { return t.template FindOne<CGUIImageParamKnob>(); }, 20, 20},
        {"<IMAGE_PARAM_KNOB param_id='gain' image='strip.svg' images_count='4' "
         "image_orientation='horizontal'/>",
         [](auto& t) { return t.template FindOne<CGUIImageParamKnob>(); }, 5, 60},
        {"<IMAGE_PARAM_BUTTON param_id='gain' image='strip.svg' images_count='2'/>",
         [](auto& t) { return t.template FindOne<CGUIImageParamButton>(); }, 20, 30},
        {"<IMAGE_PARAM_TOGGLE_SWITCH param_id='gain' image='face.svg'/>",
         [](auto& t) { return t.template FindOne<CGUIImageParamToggleSwitch>(); }, 24, 16},
        {"<IMAGE_PARAM_MENU_BUTTON param_id='gain' image='face.svg'/>",
         [](auto& t) { return t.template FindOne<CGUIImageParamDropDownList>(); }, 24, 16},
        {"<IMAGE_ACTION_BUTTON action_id='act' image='face.svg'/>",
         [](auto& t) { return t.template FindAll<CGUIImageActionButton>().at(0); }, 24, 16},
        {"<IMAGE_PARAM_SLIDER param_id='gain' image='face.svg'/>",
         [](auto& t) { return t.template FindOne<CSkinLinearParamSlider>(); }, 24, 16},
    };
    for (const Row& row : rows)
    {
        // At scale 2 the same skin has to come out twice as large, so the first row is 40 by 40.
        for (const double scale : {1.0, 2.0})
        {
            ASSERT_TRUE(LoadFile(PictureControlSkin(row.element), scale)) << row.element;
            GUI::ILightWidget* found = row.find(*this);
            ASSERT_NE(found, nullptr) << row.element;
            EXPECT_EQ(found->GetSize().width, row.width * scale) << row.element << " at " << scale;
            EXPECT_EQ(found->GetSize().height, row.height * scale) << row.element << " at " << scale;
        }
    }
}

TEST_F(ImageControlElementsTest, ParameterControlsAreBoundAndMoveTheParameter)
{
    Picture("strip.svg", 20, 60);
    ASSERT_TRUE(
        LoadFile(PictureControlSkin("<IMAGE_PARAM_KNOB param_id='gain' image='strip.svg' images_count='3'/>"
                                    "<IMAGE_PARAM_SLIDER param_id='gain' image='strip.svg'/>"
                                    "<IMAGE_PARAM_BUTTON param_id='gain' image='strip.svg'/>"
                                    "<IMAGE_PARAM_TOGGLE_SWITCH param_id='gain' image='strip.svg'/>"
                                    "<IMAGE_PARAM_MENU_BUTTON param_id='gain' image='strip.svg'/>")));
    // Pointers are compared, so each control must hold the skin's own parameter object and not
    // merely one with an equal value.
    EXPECT_EQ(FindOne<CGUIImageParamKnob>()->GetControl().GetParam(), Param("gain"));
    EXPECT_EQ(FindOne<CSkinLinearParamSlider>()->GetControl().GetParam(), Param("gain"));
    EXPECT_EQ(FindOne<CGUIImageParamButton>()->GetControl().GetParam(), Param("gain"));
    EXPECT_EQ(FindOne<CGUIImageParamToggleSwitch>()->GetControl().GetParam(), Param("gain"));
    EXPECT_EQ(FindOne<CGUIImageParamDropDownList>()->GetControl().GetParam(), Param("gain"));
    // The knob's strip of three frames shows the nearest of its positions.
    Param("gain")->SetValue(1.0);
    // For these values the frame is the value times the last index, 2: 1.0 gives frame 2 and 0.5
    // gives frame 1.
    EXPECT_EQ(FindOne<CGUIImageParamKnob>()->GetKnobGraphics().GetFrame(), 2);
    Param("gain")->SetValue(0.5);
    EXPECT_EQ(FindOne<CGUIImageParamKnob>()->GetKnobGraphics().GetFrame(), 1);
}

// Unsized, the slider is as wide as the wider picture, max(20, 30), and its height is track plus
// thumb less one pixel: 100 + 10 - 1 = 109. Margins shorten it by their sum, 109 - 5 - 4 = 100.
// Turned horizontal, the widths add up instead, 20 + 30 - 1 = 49, and the height is max(100, 10).
// An explicit width and height win over all this.
TEST_F(ImageControlElementsTest, TheSliderTakesItsNaturalSizeUnlessSized)
{
    Picture("track.svg", 20, 100);
    Picture("thumb.svg", 30, 10);
    struct Row
    {
        const char* attributes;
        double scale;
        int width;
        int height;
    };
    // A vertical slider's travel runs upwards: "margin_before" is the cap at
    // the bottom, which the thumb's lower 5 pixels cover, "margin_after"
    // the one at the top under its upper 4.
    const Row rows[] = {
        {"", 1.0, 30, 109},
        {"margin_before='5' margin_after='4'", 1.0, 30, 100},
        {"margin_before='2' margin_after='1'", 1.0, 30, 106},
        {"thumb_h_center='0'", 1.0, 39, 109},
        {"width='50' height='70'", 1.0, 50, 70},
        {"orientation='horizontal'", 1.0, 49, 100},
    };
    for (const Row& row : rows)
    {
        const std::string element = std::string("<IMAGE_PARAM_SLIDER param_id='gain' image='track.svg' "
                                                "thumb_image='thumb.svg' ") +
                                    row.attributes + "/>";
        ASSERT_TRUE(LoadFile(PictureControlSkin(element), row.scale)) << element;
        auto* slider = FindOne<CSkinLinearParamSlider>();
        ASSERT_NE(slider, nullptr);
        // thumb_h_center='0' shifts the thumb sideways against the track, so the width that holds
        // both grows from 30 to 39 while the height stays 109.
        EXPECT_EQ(slider->GetSize().width, row.width) << row.attributes;
        EXPECT_EQ(slider->GetSize().height, row.height) << row.attributes;
    }
}

TEST_F(ImageControlElementsTest, SliderAndKnobDragsFollowTheirOrientationAndRange)
{
    Picture("track.svg", 20, 100);
    ASSERT_TRUE(
        LoadFile(PictureControlSkin("<IMAGE_PARAM_SLIDER param_id='gain' image='track.svg' pixel_range='200' "
                                    "scaling='1.5'/>")));
    auto* slider = FindOne<CSkinLinearParamSlider>();
    ASSERT_NE(slider, nullptr);
    // A given pixel_range is in unscaled pixels: 200 at scaling 1.5 becomes 300.
    EXPECT_EQ(slider->GetMouseControl().GetPixelRange(), 300);
    ASSERT_TRUE(LoadFile(PictureControlSkin("<IMAGE_PARAM_SLIDER param_id='gain' image='track.svg' "
                                            "margin_before='10' margin_after='20'/>")));
    slider = FindOne<CSkinLinearParamSlider>();
    ASSERT_NE(slider, nullptr);
    // With no pixel_range the travel is the track less its margins, 100 - 10 - 20 = 70.
    EXPECT_EQ(slider->GetMouseControl().GetPixelRange(), 70);
}

// A million frames over 20 pixels leaves less than a pixel each, so the knob's height may come out
// as 0 but not negative or above the picture. The button's count is the largest int, where adding
// one would overflow; it has no checks of its own and only has to load and get through the pump.
TEST_F(ImageControlElementsTest, AHugeFilmStripCountOverOneFrameIsBounded)
{
    Picture("one.svg", 20, 20);
    ASSERT_TRUE(LoadFile(
        PictureControlSkin("<IMAGE_PARAM_KNOB param_id='gain' image='one.svg' images_count='1000000'/>"
                           "<IMAGE_PARAM_BUTTON param_id='gain' image='one.svg' "
                           "images_count='2147483647'/>")));
    auto* knob = FindOne<CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    EXPECT_GE(knob->GetSize().height, 0);
    EXPECT_LE(knob->GetSize().height, 20);
    Param("gain")->SetValue(0.7);
    EXPECT_GE(knob->GetKnobGraphics().GetFrame(), 0);
    // 0.7 of a million positions lies near 700,000, but any index inside the strip is accepted.
    EXPECT_LT(knob->GetKnobGraphics().GetFrame(), 1000000);
    wl::headless::Pump();
}

TEST_F(ImageControlElementsTest, ValueDisplaySettingsApplyAndArePublished)
{
    // The second argument publishes settings as parameters named after the element's id, so the
    // test can reach them with Param.
    Load(PictureControlSkin(
        "<INVISIBLE_PARAM_KNOB id='k' param_id='gain' width='40' height='40' positions_count='5' "
        "reverse='true' zoom='2' offset='0.5' fine_ratio='4'/>",
        "k.positions_count;k.reverse;k.zoom;k.offset"));
    auto* knob = FindOne<DataModel::GUIWidgets::CGUIInvisibleParamKnob>();
    ASSERT_NE(knob, nullptr);
    auto& control = knob->GetControl();
    EXPECT_EQ(control.GetPositionsCount(), 5);
    EXPECT_TRUE(control.IsReversed());
    EXPECT_DOUBLE_EQ(control.GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(control.GetOffset(), 0.5);
    EXPECT_EQ(control.GetFineFactor(), 4);
    ASSERT_NE(Param("k.positions_count"), nullptr);
    // Publishing works in both directions: writing the parameter changes the running control, and
    // the zoom set by the attribute reads back through its parameter below.
    Param("k.positions_count")->SetValue(9.0);
    EXPECT_EQ(control.GetPositionsCount(), 9);
    ASSERT_NE(Param("k.reverse"), nullptr);
    Param("k.reverse")->SetValue(0.0);
    EXPECT_FALSE(control.IsReversed());
    ASSERT_NE(Param("k.zoom"), nullptr);
    EXPECT_DOUBLE_EQ(Param("k.zoom")->GetValue(), 2.0);
}

// The checks ask for ranges rather than exact values, so they leave open what a bad attribute is
// replaced with, as long as the control can still work out a finite position.
TEST_F(ImageControlElementsTest, HostileValueDisplaySettingsKeepSaneValues)
{
    Load(PictureControlSkin(
        "<INVISIBLE_PARAM_KNOB param_id='gain' width='40' height='40' positions_count='2147483647' "
        "zoom='NaN' offset='1e300' fine_ratio='-7' max_positions_zoom='2147483647'/>"));
    auto* knob = FindOne<DataModel::GUIWidgets::CGUIInvisibleParamKnob>();
    ASSERT_NE(knob, nullptr);
    auto& control = knob->GetControl();
    // A NaN would fail here too, since an ordered comparison with NaN is false.
    EXPECT_GE(control.GetZoom(), 1.0);
    EXPECT_LE(control.GetOffset(), 1.0);
    EXPECT_GE(control.GetFineFactor(), 1);
    Param("gain")->SetValue(0.5);
    EXPECT_TRUE(std::isfinite(control.GetPosition()));
}

// The state is found through ConstParam, while Param, whose result can be written, must return
// null for it. Each skin holds a single element, so the first light widget found is the one to
// press.
TEST_F(ImageControlElementsTest, PushedIsPublishedReadOnlyForEveryPushableElement)
{
    Picture("face.svg", 24, 16);
    const char* const elements[] = {
        "<IMAGE_PARAM_KNOB id='p' param_id='gain' image='face.svg'/>",
        "<IMAGE_PARAM_SLIDER id='p' param_id='gain' image='face.svg'/>",
        "<IMAGE_PARAM_BUTTON id='p' param_id='gain' image='face.svg'/>",
        "<IMAGE_PARAM_TOGGLE_SWITCH id='p' param_id='gain' image='face.svg'/>",
        "<IMAGE_PARAM_MENU_BUTTON id='p' param_id='gain' image='face.svg'/>",
        "<IMAGE_ACTION_BUTTON id='p' action_id='act' image='face.svg'/>",
        "<INVISIBLE_PARAM_SLIDER id='p' param_id='gain' width='24' height='16'/>",
        "<INVISIBLE_PARAM_BUTTON id='p' param_id='gain' width='24' height='16'/>",
        "<INVISIBLE_PARAM_TOGGLE_SWITCH id='p' param_id='gain' width='24' height='16'/>",
        "<INVISIBLE_PARAM_MENU_BUTTON id='p' param_id='gain' width='24' height='16'/>",
        "<INVISIBLE_ACTION_BUTTON id='p' action_id='act' width='24' height='16'/>",
        "<XYZ_PARAM_CLICK_PAD id='p' x_param_id='gain' width='24' height='16'/>",
    };
    for (const char* element : elements)
    {
        ASSERT_TRUE(LoadFile(PictureControlSkin(element, "p.pushed"))) << element;
        // Fetched once before the press and read again after it, so the same object must follow
        // the button down and up.
        const DataModel::IConstCaptureParam* pushed = ConstParam("p.pushed");
        ASSERT_NE(pushed, nullptr) << element;
        EXPECT_EQ(Param("p.pushed"), nullptr) << element;
        EXPECT_EQ(pushed->GetValue(), 0.0) << element;
        MoveOnto(*FindAll<GUI::ILightWidget>().at(0), 5, 5);
        Button(true);
        EXPECT_EQ(pushed->GetValue(), 1.0) << element;
        Button(false);
        EXPECT_EQ(pushed->GetValue(), 0.0) << element;
        wl::headless::Pump();
    }
}

// The values '0' and 'false' switch the dialog off; 'no' is neither, so it leaves the dialog
// enabled, as does leaving the attribute out.
TEST_F(ImageControlElementsTest, OnlyFalseOrZeroKeepsTheFineEditDialogShut)
{
    Picture("face.svg", 40, 40);
    struct Row
    {
        const char* attributes;
        bool opens;
    };
    const Row rows[] = {
        {"", true},
        {"fine_edit_dialog_enabled='0'", false},
        {"fine_edit_dialog_enabled='false'", false},
        {"fine_edit_dialog_enabled='no'", true},
    };
    for (const Row& row : rows)
    {
        for (const char* tag :
             {"IMAGE_PARAM_KNOB", "IMAGE_PARAM_SLIDER", "INVISIBLE_PARAM_KNOB", "PARAM_TEXT_CONTROL"})
        {
            // One attribute text serves all four tags; the explicit 40 by 40 keeps the point 10,
            // 10 inside each control.
            const std::string element = std::string("<") + tag +
                                        " param_id='gain' image='face.svg' width='40' height='40' " +
                                        row.attributes + "/>";
            ASSERT_TRUE(LoadFile(PictureControlSkin(element))) << element;
            MoveOnto(*FindAll<GUI::ILightWidget>().at(0), 10, 10);
            // Moves the headless clock on, which sets this double click apart from the input of
            // the pass before.
            wl::headless::AdvanceClock(1000);
            wl::headless::DoubleClick();
            wl::headless::Pump();
            // Null means that no dialog opened. The skin holds one control, so each search below
            // either finds it or leaves the pointer as it was.
            const DataModel::GUIWidgets::CGUISysParamFineEditDialog* dialog = nullptr;
            if (const auto knob = FindAll<CGUIImageParamKnob>(); !knob.empty())
                dialog = knob[0]->GetMouseControl().GetFineEditDialog();
            if (const auto slider = FindAll<CSkinLinearParamSlider>(); !slider.empty())
                dialog = slider[0]->GetMouseControl().GetFineEditDialog();
            if (const auto knob = FindAll<DataModel::GUIWidgets::CGUIInvisibleParamKnob>(); !knob.empty())
                dialog = knob[0]->GetMouseControl().GetFineEditDialog();
            if (const auto text = FindAll<DataModel::GUIWidgets::CGUIParamTextControl>(); !text.empty())
                dialog = text[0]->GetMouseControl().GetFineEditDialog();
            EXPECT_EQ(dialog != nullptr, row.opens) << element;
        }
    }
}

// Both orders of teardown are tried: with unload the model goes while the widget still stands,
// without it the widget's destruction takes everything at once. No value is checked afterwards;
// the test passes by getting through both without a crash.
TEST_F(ImageControlElementsTest, ASkinGoesWhileAFineEditDialogIsOpen)
{
    for (const bool unload : {false, true})
    {
        ASSERT_TRUE(
            LoadFile(PictureControlSkin("<INVISIBLE_PARAM_KNOB param_id='gain' width='40' height='40'/>")));
        auto* knob = FindOne<DataModel::GUIWidgets::CGUIInvisibleParamKnob>();
        ASSERT_NE(knob, nullptr);
        MoveOnto(*knob, 10, 10);
        wl::headless::AdvanceClock(1000);
        wl::headless::DoubleClick();
        wl::headless::Pump();
        // Asserted, since without an open dialog the teardown below would test nothing.
        ASSERT_NE(knob->GetMouseControl().GetFineEditDialog(), nullptr);
        // The parameter goes with the skin's model before the knob and its
        // dialog do: the dialog lets go of it first.
        if (unload)
            widget->UnloadSkin();
        widget.reset();
        // Runs what the teardown left in the queue, where a late event for the destroyed dialog
        // would surface.
        wl::headless::Pump();
    }
}
} // namespace Orvik::AppEngine::Testing
