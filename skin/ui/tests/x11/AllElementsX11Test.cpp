// One skin holding one of each knob, slider, pad, button, native control,
// meter, text, text control, edit box, tooltip, canvas, graph, grid, scale
// and 3D element, bound to a model file beside it, in a real top-level
// window on an X server: every element's box shows drawn pixels at scales 1
// and 2, except in the boxes of the invisible controls and the pads, which
// draw nothing; and a meter follows its parameter. On failure the image is
// kept as a PNG in the working folder.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/CPaintingEngine.h"
#include "skin/ui/tests/x11/SkinWidgetX11Fixture.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/widgets/CGUIImageParamMeter.h"
#include "skin/widgets/tests/x11/CServerImage.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/WindowTree.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIImageParamMeter;
using DataModel::GUIWidgets::Testing::CBox;
using DataModel::GUIWidgets::Testing::CServerImage;

// Must equal the background_color of the skin below: a pixel of any other colour counts as drawn.
constexpr std::uint32_t kGreen = 0x00FF00;
// The colours of the two frames in strip.svg, the upper one for the lowest value and the lower one
// for the highest.
constexpr std::uint32_t kMeterLow = 0xFF0000;
constexpr std::uint32_t kMeterHigh = 0x0000FF;
// Light widgets and native widgets the skin makes; the light widgets of the
// second row, the invisible controls and the pads, draw nothing.
constexpr std::size_t kLightWidgets = 34;
// The rows of the skin hold 9, 10, 4, 6, 6 and 5 elements, 40 in all, which is 34 + 6. The
// tooltips and the elements inside VIEW_3D are not part of that sum.
constexpr std::size_t kNativeWidgets = 6;
// An index into the element boxes: the first row takes 0 to 8, so the ten elements that draw
// nothing are 9 to 18. Adding an element to either of the first two rows means changing these
// numbers and the counts above.
constexpr std::size_t kFirstUndrawn = 9;
constexpr std::size_t kUndrawn = 10;

// The model the skin takes where it writes <ALL_ELEMENTS_MODEL/>.
constexpr const char* kAllElementsModel =
    "<TEMPLATE id='ALL_ELEMENTS_MODEL'>"
    "<PARAM id='gain' max='1'/><PARAM id='mode' type='integer' max='3'/>"
    "<STRING id='title' default='Hall'/><CURVE id='curve'/><SURFACE id='surface'/>"
    "<ACTION id='run' type='Script' script=''/></TEMPLATE>";

// Rows of elements on green, 200 × 150 so that scale 2 fits the root; the
// vertical scale is high enough for two labels.
constexpr const char* kAllElementsSkin =
    "<SKIN width='200' height='150' background_color='#00FF00' text_color='#000000'>"
    "<INCLUDE file='model.xml'/><ALL_ELEMENTS_MODEL/>"
    "<COLUMN h_position='2' v_position='2' spacing='2'>"
    "<ROW spacing='2'>"
    "<IMAGE_PARAM_KNOB param_id='gain' image='strip.svg'><TOOLTIP text='Gain'/></IMAGE_PARAM_KNOB>"
    "<IMAGE_PARAM_SLIDER param_id='gain' image='track.svg' thumb_image='face.svg'>"
    "<PARAM_TOOLTIP param_id='gain'/></IMAGE_PARAM_SLIDER>"
    "<IMAGE_PARAM_BUTTON param_id='mode' image='strip.svg'/>"
    "<IMAGE_PARAM_TOGGLE_SWITCH param_id='mode' image='face.svg'/>"
    "<IMAGE_PARAM_MENU_BUTTON param_id='mode' image='face.svg'/>"
    "<IMAGE_ACTION_BUTTON action='run' image='face.svg'/>"
    "<XYZ_IMAGE_PARAM_JOYSTICK x_param_id='gain' thumb_image='face.svg' width='20' height='20'/>"
    "<IMAGE_PARAM_METER param_id='gain' image='strip.svg' images_count='2'/>"
    "<IMAGE_PARAM_LINEAR_METER param_id='gain' image='track.svg'/>"
    "</ROW><ROW spacing='2'>"
    "<INVISIBLE_PARAM_KNOB param_id='gain' width='16' height='16'/>"
    "<INVISIBLE_PARAM_SLIDER param_id='gain' width='16' height='16'/>"
    "<INVISIBLE_PARAM_BUTTON param_id='mode' width='16' height='16'/>"
    "<INVISIBLE_PARAM_TOGGLE_SWITCH param_id='mode' width='16' height='16'/>"
    "<INVISIBLE_PARAM_MENU_BUTTON param_id='mode' width='16' height='16'/>"
    "<INVISIBLE_ACTION_BUTTON action='run' width='16' height='16'/>"
    "<XY_PARAM_PAD x_param_id='gain' y_param_id='gain' width='16' height='16'/>"
    "<XYZ_PARAM_SCRATCH_PAD x_param_id='gain' width='16' height='16'/>"
    "<XYZ_PARAM_CLICK_PAD x_param_id='gain' width='16' height='16'/>"
    "<XY_ZOOM_SELECT_PAD x_zoom_param_id='gain' width='16' height='16'/>"
    "</ROW><ROW spacing='2'>"
    "<TEXT value='Decay' width='40' height='14'/><PARAM_TEXT param_id='gain' width='40' height='14'/>"
    "<TEXT_FIELD string_id='title' width='40' height='14'/>"
    "<PARAM_TEXT_CONTROL param_id='gain' width='40' height='14'/>"
    "</ROW><ROW spacing='2'>"
    "<CURVE_GRAPH curve_id='curve' width='30' height='20' line_width='2'/>"
    "<XY_CURVES_GRAPH x_curve_id='curve' y_curve_id='curve' width='30' height='20' line_width='2'/>"
    "<CURVE_OVER_TIME_COLOR_MAP curve_id='curve' width='30' height='20'/>"
    "<SURFACE_COLORMAP_2DPLOT surface_id='surface' width='30' height='20'/>"
    "<GRID x_param_info_id='gain' y_param_info_id='gain' width='30' height='20'/>"
    "<CURVE_GRID curve_id='curve' width='30' height='20'/>"
    "</ROW><ROW spacing='2'>"
    "<RULER param_info_id='gain' width='30' height='20'/>"
    "<CURVE_XSCALE curve_id='curve' width='30' height='20'/>"
    "<CURVE_YSCALE curve_id='curve' width='20' height='40'/>"
    "<COLOR_SCALE param_info_id='gain' width='20' height='20'/>"
    "<CANVAS render_script='paint' width='20' height='20'/>"
    "<VIEW_3D width='40' height='20'><COLOR_SURFACE_3D surface_id='surface' low_color='#FF0000' "
    "high_color='#FF0000' x_position='-0.5' y_position='-0.5'><GRID_3D x_param_info_id='gain'/>"
    "</COLOR_SURFACE_3D><XY_CURVES_3D x_curve_id='curve' y_curve_id='curve'/>"
    "<GL_OBJECT_3D render_script='paint'/></VIEW_3D>"
    "</ROW><ROW spacing='2'>"
    "<SYSTEM_ACTION_BUTTON action='run' width='30' height='16' default_button='true'/>"
    "<SYSTEM_PARAM_CHECKBOX param_id='gain' width='30' height='16'/>"
    "<SYSTEM_PARAM_DROPDOWN_LIST param_id='mode' width='40' height='16'/>"
    "<TEXT_EDIT_BOX string_id='title' width='40' height='16'/>"
    "<PARAM_TEXT_EDIT_BOX param_id='gain' width='40' height='16'/>"
    "</ROW></COLUMN></SKIN>";
} // namespace

// Writes the model, the skin and its pictures to a temporary folder before each test; Load() then
// builds a widget from them at the wanted scale. The tests wait for pixels on the server to match
// instead of assuming that a load or a new value is painted at once.
class AllElementsX11Test : public SkinWidgetX11Fixture
{
protected:
    void SetUp() override
    {
        SkinWidgetX11Fixture::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two 16 by 16 frames, red above blue. The knob, the parameter button and the meter all
        // use this strip.
        Picture("strip.svg", 16, 32,
                "<rect width='16' height='16' fill='#FF0000'/><rect y='16' width='16' height='16' "
                "fill='#0000FF'/>");
        Picture("track.svg", 8, 30, "<rect width='8' height='30' fill='#A00000'/>");
        Picture("face.svg", 16, 16, "<rect width='16' height='16' fill='#FF0000'/>");
        // Each stream is a temporary that dies at the end of its statement, which flushes and
        // closes the file before a test loads it. The model lies beside the skin because the skin
        // includes it by its bare name.
        std::ofstream(folder.File("model.xml")) << kAllElementsModel;
        std::ofstream(folder.File("skin.xml")) << kAllElementsSkin;
    }

    void Picture(const std::string& name, int width, int height, const std::string& content) const
    {
        std::ofstream(folder.File(name)) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width
                                         << "' height='" << height << "'>" << content << "</svg>";
    }

    void Load(int scale)
    {
        // The old widget goes first: make_unique alone would build the new one while the old one
        // was still attached to the root.
        widget.reset();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        // The script engine factory and the readable folder are set before the load, since the
        // skin names render scripts and takes its model and pictures from that folder.
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.Path().c_str());
        widget->SetAllowedFolders(folders);
        ASSERT_TRUE(widget->LoadSkinFile(folder.File("skin.xml").c_str(), scale))
            << (box.errors.empty() ? "" : box.errors[0]);
        ASSERT_TRUE(widget->AttachToParent(root));
    }

    CGUIImageParamMeter* Meter()
    {
        // The iterator is owned here and deleted on every way out. The loop returns the first
        // child of the meter's type, or null when there is none, so callers check the result.
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* meter = dynamic_cast<CGUIImageParamMeter*>(children->GetValue()))
                return meter;
        }
        return nullptr;
    }

    TestSupport::CTempFolder folder;
    // Gives the skin's scripts, such as the canvas's render script, their engines; Load() hands it
    // to each new widget by address.
    CPaintingEngineFactory engines;
};

TEST_F(AllElementsX11Test, EveryElementDrawsInItsBoxAtScales1And2)
{
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        Load(scale);
        // The boxes are read only after all 40 elements have one, because the checks below go by
        // index and a partial list would shift them. On a time-out the number reached is printed.
        ASSERT_TRUE(PumpUntil([&] { return ElementBoxes().size() == kLightWidgets + kNativeWidgets; }))
            << ElementBoxes().size();
        const std::vector<CBox> boxes = ElementBoxes();
        // Two truth values are compared: whether the box has a pixel unlike green, and whether the
        // element is one that draws nothing. They must differ, so index 3 needs at least one such
        // pixel and index 12 needs none. The size is tested first because an empty box has no
        // pixels to count and would pass as undrawn.
        const auto drawnAsExpected = [&](const CServerImage& image, std::size_t index)
        {
            const CBox& elementBox = boxes[index];
            const bool undrawn = index >= kFirstUndrawn && index < kFirstUndrawn + kUndrawn;
            // These boxes are already in window pixels at the loaded scale, so the count takes 1
            // as its factor and not the scale.
            return elementBox.width > 0 && elementBox.height > 0 &&
                   (image.Count(elementBox, 1, kGreen, false) > 0) != undrawn;
        };
        // Painting reaches the server some time after the load, so each try takes a new snapshot
        // and stops at the first box that does not fit yet.
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const CServerImage image = Snapshot();
                for (std::size_t index = 0; index < boxes.size(); ++index)
                    if (!drawnAsExpected(image, index))
                        return false;
                return true;
            }));
        wl::testing::PinGlDrivers();
        // The wait above tells only that something did not fit. One last image is checked box by
        // box, so that a failure names the element, its index and its place.
        const CServerImage image = Snapshot();
        for (std::size_t index = 0; index < boxes.size(); ++index)
        {
            const CBox& elementBox = boxes[index];
            EXPECT_TRUE(drawnAsExpected(image, index))
                << elementBox.name << " " << index << " at " << elementBox.x << "," << elementBox.y << " "
                << elementBox.width << "x" << elementBox.height;
        }
        KeepOnFailure(image, scale);
    }
    // The message is evaluated only when the check fails, and then there is a first error to
    // index.
    EXPECT_TRUE(box.errors.empty()) << box.errors[0];
}

TEST_F(AllElementsX11Test, TheMeterShowsTheFrameOfItsParameter)
{
    Load(1);
    CGUIImageParamMeter* meter = Meter();
    ASSERT_NE(meter, nullptr);
    // At scale 1 the position in the parent window is also the position in the image, and the box
    // has the size of one frame: 32 / 2 images = 16 high.
    const Core::C2DPoint at = meter->GetPositionInParentWindow();
    const CBox meterBox{"meter", at.x, at.y, 16, 16};
    // All 16 * 16 = 256 pixels must have the frame's colour, so a frame cut one line off, with
    // both colours in the box, fails.
    const int area = meterBox.width * meterBox.height;
    EXPECT_TRUE(PumpUntil([&] { return Snapshot().Count(meterBox, 1, kMeterLow, true) == area; }));
    // The parameter is changed in the model alone; the meter has to notice it and repaint. 1.0 is
    // the maximum of "gain", which selects the last frame.
    widget->GetSkinData().GetModel().GetObjectsDictionary()->GetParam("gain", false)->SetValue(1.0);
    EXPECT_TRUE(PumpUntil([&] { return Snapshot().Count(meterBox, 1, kMeterHigh, true) == area; }));
    wl::testing::PinGlDrivers();
    KeepOnFailure(Snapshot(), 1);
}
} // namespace Orvik::AppEngine::Testing
