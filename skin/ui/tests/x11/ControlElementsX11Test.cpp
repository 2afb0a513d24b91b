// Picture controls, text controls, edit boxes, the joystick and a tooltip
// of a skin loaded into a real top-level window on an X server: every
// element's box shows drawn pixels at scales 1 and 2, a knob follows its
// parameter and a tooltip appears over its widget after the pointer rests.
// Properties of the image read back, never stored images; on failure the
// image is kept as a PNG in the working folder.
#include "skin/ui/CContainerTooltips.h"
#include "skin/ui/tests/x11/SkinWidgetX11Fixture.h"

#include "gui/controls/CTooltipBase.h"
#include "skin/widgets/CGUIImageParamKnob.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/WindowTree.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::Testing::CBox;

// White is the background_color of the skin, so other pixels count as drawn; red and blue are the
// first and second frame of strip.svg.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// One of each picture and text control in rows on white, the edit boxes in
// a row of their own; the knob's strip has a red first and a blue second
// frame, and a tooltip.
constexpr const char* kSkin =
    "<SKIN width='190' height='140' background_color='#FFFFFF'>"
    "<PARAM id='gain' max='1'/><STRING id='title' default='Hall'/>"
    "<COLUMN h_position='5' v_position='5' spacing='5'>"
    "<ROW spacing='5'>"
    "<IMAGE_PARAM_KNOB param_id='gain' image='strip.svg'><TOOLTIP text='Gain'/></IMAGE_PARAM_KNOB>"
    "<IMAGE_PARAM_SLIDER param_id='gain' image='track.svg' thumb_image='thumb.svg'/>"
    "<IMAGE_PARAM_BUTTON param_id='gain' image='strip.svg'/>"
    "<IMAGE_PARAM_TOGGLE_SWITCH param_id='gain' image='face.svg'/>"
    "<IMAGE_PARAM_MENU_BUTTON param_id='gain' image='face.svg'/>"
    "<IMAGE_ACTION_BUTTON image='face.svg'/>"
    "<XYZ_IMAGE_PARAM_JOYSTICK x_param_id='gain' thumb_image='face.svg' margin='2'/>"
    "</ROW><ROW spacing='5'>"
    "<TEXT_FIELD string_id='title' width='40' height='16' text_color='#000000'/>"
    "<PARAM_TEXT_CONTROL param_id='gain' width='40' height='16' text_color='#000000'/>"
    "</ROW><ROW spacing='5'>"
    "<TEXT_EDIT_BOX string_id='title' width='50' height='20'/>"
    "<PARAM_TEXT_EDIT_BOX param_id='gain' width='50' height='20'/>"
    "</ROW></COLUMN></SKIN>";

// Keeps the skin and its pictures in a temporary folder and loads them into a new widget for each
// scale. The widget is attached to the root before the skin is loaded, so the controls come into a
// window that already has its place.
class ControlElementsX11Test : public SkinWidgetX11Fixture
{
protected:
    void SetUp() override
    {
        SkinWidgetX11Fixture::SetUp();
        // Without a usable window from the base set-up there is nothing to prepare, and the test
        // body will not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Twice as high as wide: two frames of 20 by 20, the size the knob test counts on.
        Picture("strip.svg", 20, 40,
                "<rect width='20' height='20' fill='#FF0000'/>"
                "<rect y='20' width='20' height='20' fill='#0000FF'/>");
        // Every picture is filled with a colour unlike the white background, so that a painted
        // control cannot be taken for an empty box.
        Picture("track.svg", 8, 40, "<rect width='8' height='40' fill='#00A000'/>");
        Picture("thumb.svg", 16, 6, "<rect width='16' height='6' fill='#0000FF'/>");
        Picture("face.svg", 16, 16, "<rect width='16' height='16' fill='#FF0000'/>");
        std::ofstream(folder.File("skin.xml")) << kSkin;
    }

    void Picture(const std::string& name, int width, int height, const std::string& content) const
    {
        std::ofstream(folder.File(name)) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width
                                         << "' height='" << height << "'>" << content << "</svg>";
    }

    void Load(int scale)
    {
        // Takes the widget of the previous scale down before its successor is made, so that the
        // root does not hold both.
        widget.reset();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        // The folder must be readable before the load, which takes skin.xml and the pictures named
        // in it from there.
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.Path().c_str());
        widget->SetAllowedFolders(folders);
        ASSERT_TRUE(widget->AttachToParent(root));
        ASSERT_TRUE(widget->LoadSkinFile(folder.File("skin.xml").c_str(), scale))
            << (box.errors.empty() ? "" : box.errors[0]);
    }

    CGUIImageParamKnob* Knob()
    {
        // The unique_ptr deletes the iterator on both ways out. The first child of the knob's type
        // is returned, null when there is none.
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* knob = dynamic_cast<CGUIImageParamKnob*>(children->GetValue()))
                return knob;
        }
        return nullptr;
    }

    TestSupport::CTempFolder folder;
};

TEST_F(ControlElementsX11Test, EveryControlDrawsInItsBoxAtEveryScale)
{
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        Load(scale);
        std::vector<CBox> boxes = WidgetBoxes();
        // Seven picture controls in the first row and two text controls in the second.
        ASSERT_EQ(boxes.size(), 9U);
        // The edit boxes are native windows and are listed separately; they are appended so that
        // all eleven boxes go through the same check.
        const std::vector<CBox> edits = NativeBoxes();
        ASSERT_EQ(edits.size(), 2U);
        boxes.insert(boxes.end(), edits.begin(), edits.end());
        // One pixel unlike white is enough, since text covers only a part of its box. A box
        // without width or height fails by itself, as a control that was never laid out.
        const auto drawn = [&](const CServerImage& image, const CBox& widgetBox) {
            return widgetBox.width > 0 && widgetBox.height > 0 &&
                   image.Count(widgetBox, 1, kWhite, false) > 0;
        };
        // Tries with a new snapshot each time until every box has something in it, because
        // painting follows the load with a delay.
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const CServerImage image = Snapshot();
                for (const CBox& widgetBox : boxes)
                    if (!drawn(image, widgetBox))
                        return false;
                return true;
            }));
        // Checks a last image box by box, so that each control still missing is reported with its
        // name and place.
        const CServerImage image = Snapshot();
        for (const CBox& widgetBox : boxes)
            EXPECT_TRUE(drawn(image, widgetBox)) << widgetBox.name << " " << widgetBox.x << "," << widgetBox.y
                                                 << " " << widgetBox.width << "x" << widgetBox.height;
        KeepOnFailure(image, scale);
    }
    EXPECT_TRUE(box.errors.empty());
}

TEST_F(ControlElementsX11Test, TheKnobShowsTheFrameOfItsParameter)
{
    Load(1);
    CGUIImageParamKnob* knob = Knob();
    ASSERT_NE(knob, nullptr);
    // The box is built by hand from the knob's position and the 20 by 20 frame, which holds at
    // scale 1 only.
    const Core::C2DPoint at = knob->GetPositionInParentWindow();
    const CBox knobBox{"knob", at.x, at.y, 20, 20};
    const int area = knobBox.width * knobBox.height;
    // The whole area of 20 * 20 = 400 pixels must be red, not just some of it; a mix of both
    // frames would not pass.
    EXPECT_TRUE(PumpUntil([&] { return Snapshot().Count(knobBox, 1, kRed, true) == area; }));
    widget->GetSkinData().GetModel().GetObjectsDictionary()->GetParam("gain", false)->SetValue(1.0);
    // No redraw is asked for here: the new value alone has to bring the blue frame onto the
    // screen.
    EXPECT_TRUE(PumpUntil([&] { return Snapshot().Count(knobBox, 1, kBlue, true) == area; }));
    KeepOnFailure(Snapshot(), 1);
}

TEST_F(ControlElementsX11Test, ATooltipAppearsWhileThePointerRests)
{
    Load(1);
    CGUIImageParamKnob* knob = Knob();
    ASSERT_NE(knob, nullptr);
    // The tooltip is looked up for the skin widget as a whole, not for the knob, although the skin
    // writes it inside the knob.
    GUI::Widgets::CTooltipBase* tooltip =
        CContainerTooltips::Find(widget->GetSkinData(), static_cast<GUI::IWidget*>(widget.get()));
    ASSERT_NE(tooltip, nullptr);
    // The tooltip's native window may not exist right after the load, so its handle is waited for
    // before its visibility is asked.
    ASSERT_TRUE(PumpUntil([&] { return tooltip->GetNativeHandle() != nullptr; }));
    // The tool moves the pointer in screen coordinates, so the knob's screen position is needed;
    // 10 more each way is the middle of the 20 by 20 knob.
    const Core::C2DPoint screen = knob->GetScreenPosition();
    // The first call also tells whether the tool can be used at all, and its failure skips the
    // rest. Once it has worked, a later failure is a real one and ends the test.
    if (!XDoTool("mousemove " + std::to_string(screen.x + 10) + " " + std::to_string(screen.y + 10)))
        GTEST_SKIP() << "xdotool is missing";
    EXPECT_TRUE(PumpUntil([&] { return wl::IsWindowVisible(tooltip->GetNativeHandle()) != 0; }));
    ASSERT_TRUE(XDoTool("mousemove 5 5"));
    EXPECT_TRUE(PumpUntil([&] { return wl::IsWindowVisible(tooltip->GetNativeHandle()) == 0; }));
}
} // namespace
} // namespace Orvik::AppEngine::Testing
