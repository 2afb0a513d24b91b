// Every widget of the skin widgets bound to test objects in one top-level
// window on a real X server, at scales 1 and 2. The image the server shows
// is read back and checked for properties, never against a stored image; on
// failure it is kept as a PNG in the working folder.
#include "skin/widgets/CGUICurveViewer.h"
#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/CGUIImageActionButton.h"
#include "skin/widgets/CGUIImageParamKnob.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUIParamTextWidget.h"
#include "skin/widgets/CGUIRuler.h"
#include "skin/widgets/CGUIStringEditableViewer.h"
#include "skin/widgets/CGUIStringViewer.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"
#include "skin/widgets/CGUISysStringEditBox.h"
#include "skin/widgets/CXYCurvesViewer.h"

#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/x11/CServerImage.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/controls/tests/x11/ControlsX11Test.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;
using Testing::CBox;
using Testing::CServerImage;

// The root light widget's colour, which no widget draws.
constexpr double kBackgroundLevel = 0.5;
// Each channel is 0.5 × 255 = 127.5 with its fraction dropped, 127 or 0x7F. It must follow
// kBackgroundLevel, or untouched background would count as drawn pixels.
constexpr std::uint32_t kBackground = 0x7F7F7F;

// A film strip of 64 frames of 40 × 40, each frame its own colour.
Graphics::CSharedBitmapResource* KnobStrip()
{
    constexpr int kFrames = 64;
    auto* const bitmap = new Graphics::CDIBBitmap(Core::C2DSize(40, 40 * kFrames), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    for (int y = 0; y < 40 * kFrames; ++y)
    {
        // Rows 0 to 39 belong to frame 0, 40 to 79 to frame 1 and so on. Row 85 is in frame 2,
        // with red 8 and green 247; the last frame, 63, has red 252 and green 3, so neither
        // channel overflows its byte.
        const std::uint32_t frame = static_cast<std::uint32_t>(y / 40);
        for (int x = 0; x < 40; ++x)
            words[y * 40 + x] = 0xFF000000u | (frame * 4) << 16 | (255 - frame * 4) << 8 | 0x20u;
    }
    return new Graphics::CSharedBitmapResource(bitmap, 1.0, false, nullptr, "strip");
}

// Gives the button's action a command to run.
class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// The window of every widget, at the Xft.dpi of the scale.
class WidgetsWindowX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    // Scale 2 hands the base fixture 96 × 2 = 192; scale 1 hands it 0 rather than 96.
    explicit WidgetsWindowX11Test(int scale) : ControlsX11Test(scale == 1 ? 0 : 96 * scale), m_scale(scale) {}

    void SetUp() override
    {
        ControlsX11Test::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the window is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fixture's own connection to the server, used for the snapshots and closed in
        // TearDown.
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        // The root follows the server's DPI; its client area then holds the
        // 400 × 300 logical pixels of the widgets.
        ASSERT_TRUE(
            PumpUntil([&] { return wl::GetDpiForWindow(root) == static_cast<wl::UINT>(96 * m_scale); }));
        // The two flags keep position and stacking order, so the zeros are ignored and only the
        // size changes: 800 × 600 at scale 2.
        wl::SetWindowPos(root, nullptr, 0, 0, 400 * m_scale, 300 * m_scale,
                         wl::SWP_NOMOVE | wl::SWP_NOZORDER);
        PumpFor(50);
        m_info.Copy(Objects::CParamInfo(kParamTypeReal, 0, 1, 0));
        m_curve.GetWritableInfo().SetXInfo(m_info);
        m_curve.GetWritableInfo().SetYInfo(m_info);
        m_root = std::make_unique<GUI::Testing::CTestLightWidget>("root");
        m_root->graphics.red = m_root->graphics.green = m_root->graphics.blue = kBackgroundLevel;
        m_root->SetSize({400, 300});
        // The adapter works on the root through a plain pointer while m_root keeps ownership, so
        // the root must outlive the adapter.
        m_adapter = std::make_unique<GUI::CLightWidgetAdapter>(m_root.get(), false);
        ASSERT_TRUE(m_adapter->CreateInWidget(host));
    }

    // GoogleTest calls this after a skipped or failed SetUp too, so each step must cope with
    // members that were not filled yet. The adapter goes before the root it points to, and the
    // widgets and the connection go before the base fixture takes down its part.
    void TearDown() override
    {
        m_adapter.reset();
        m_root.reset();
        m_stringBox.reset();
        m_paramBox.reset();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        ControlsX11Test::TearDown();
    }

    // Places a light widget in logical pixels under the root and records its box, which makes Run
    // wait for it and check it. The returned reference lets the caller configure the widget after
    // it was added.
    template <class W> W& Add(W* widget, const CBox& box)
    {
        widget->SetPosition({box.x, box.y});
        widget->SetSize({box.width, box.height});
        m_root->AddChild(widget, 1, nullptr);
        m_boxes.push_back(box);
        return *widget;
    }

    // Edit boxes are created directly in the host window, beside the root's adapter, and stay
    // owned by the caller's pointer. A failed assertion leaves only this function, before the box
    // is recorded.
    template <class Box> void AddNative(std::unique_ptr<Box>& widget, const CBox& box)
    {
        widget->SetPosition({box.x, box.y});
        widget->SetSize({box.width, box.height});
        ASSERT_TRUE(widget->CreateInWidget(host));
        m_boxes.push_back(box);
    }

    // Each call reads the window anew, so polling with it sees later drawing.
    CServerImage Snapshot() { return CServerImage(m_display, native); }

    // Keeps the image beside the test log when the test failed.
    void KeepOnFailure(const CServerImage& image)
    {
        if (!HasFailure())
            return;
        const std::string path = std::string("skin_widgets_x11_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
        image.SavePng(path);
        std::fprintf(stderr, "the window's image is kept in %s\n", path.c_str());
    }

    // Builds all widgets, waits until each has drawn, then changes the parameter and finally drags
    // the knob. The steps build on each other: the image taken after the wait is the one the
    // changed knob is compared with.
    void Run()
    {
        const CBox knobBox{"knob", 10, 10, 40, 40};
        const CBox buttonBox{"action button", 60, 10, 40, 30};
        const CBox textBox{"parameter text", 110, 10, 80, 20};
        auto& knob = Add(new CGUIImageParamKnob(&m_param, nullptr), knobBox);
        // Every state gets a picture, so the knob has one to draw whichever state it is in.
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            knob.GetKnobGraphics().SetImage(static_cast<PushableWidget::EStateValue>(state), KnobStrip(),
                                            nullptr);
        // Must equal the frame count of KnobStrip; with 64, one frame is 40 × 40 and matches the
        // knob's box.
        knob.GetKnobGraphics().SetImagesCount(64);
        knob.GetControl().SetPositionsCount(-1);
        auto& button = Add(new CGUIImageActionButton(&m_action, nullptr), buttonBox);
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            button.GetImages().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                        Testing::SolidPicture(40, 30, 0xFFC02020u), nullptr);
        Add(new CGUIParamTextWidget(&m_param, false), textBox);
        Add(new CGUIParamTextControl(&m_param, nullptr, false, false),
            {"parameter text control", 200, 10, 80, 20});
        const CBox stringBox{"string viewer", 290, 10, 80, 20};
        const CBox fieldBox{"editable string viewer", 10, 60, 100, 20};
        Add(new CGUIStringViewer(&m_text, true, false), stringBox);
        Add(new CGUIStringEditableViewer(&m_text, true, false), fieldBox);
        // Both viewers above and this edit box share m_text, just as the knob, the parameter texts
        // and the parameter edit box share m_param.
        m_stringBox = std::make_unique<CGUISysStringEditBox>(&m_text);
        AddNative(m_stringBox, {"string edit box", 120, 60, 100, 23});
        m_paramBox = std::make_unique<CGUISysParamTextEditBox>(&m_param);
        AddNative(m_paramBox, {"parameter edit box", 230, 60, 100, 23});
        auto& curve = Add(new CGUICurveViewer(&m_curve), {"curve graph", 10, 100, 120, 80});
        curve.GetCurveGraphics().SetColor({0, 0, 255});
        auto& grid = Add(new CGUIGrid(&m_info, &m_info), {"grid", 140, 100, 120, 80});
        grid.GetXConfig().SetPositionsCount(5);
        grid.GetYConfig().SetPositionsCount(5);
        grid.GetGridGraphics().SetColor({0, 0, 255});
        auto& ruler = Add(new CGUIRuler(&m_info), {"ruler", 270, 100, 120, 30});
        ruler.GetConfig().SetPositionsCount(5);
        ruler.GetRulerGraphics().SetColor({0, 0, 0});
        auto& xy = Add(new CXYCurvesViewer(&m_curve, &m_curve), {"XY curves graph", 270, 140, 120, 80});
        xy.GetXYCurvesGraphics().SetColor({0, 0, 255});

        // Every box holds drawn pixels unlike the background.
        bool drawn = PumpUntil(
            [&]
            {
                const CServerImage image = Snapshot();
                // One box still showing nothing but background ends this look at the image, and
                // the pump tries again with a new one.
                for (const CBox& box : m_boxes)
                    if (image.Count(box, m_scale, kBackground, false) == 0)
                        return false;
                return true;
            });
        // Taken again after the wait, so that on a timeout the loop below can name each empty box,
        // not just the first one. It is also the reference for the knob's change.
        CServerImage image = Snapshot();
        // The boxes are scaled by m_scale when they are looked up, so an image of another width
        // would make the checks below meaningless; hence a fatal assertion.
        ASSERT_EQ(image.width, 400 * m_scale);
        for (const CBox& box : m_boxes)
            EXPECT_GT(image.Count(box, m_scale, kBackground, false), 0) << box.name;
        EXPECT_TRUE(drawn);
        // Unlike the check above, which a frame or a fill could satisfy, this one asks for dark
        // pixels in the boxes that show text.
        for (const CBox& box : {textBox, stringBox, fieldBox})
            EXPECT_GT(image.CountDark(box, m_scale), 0) << box.name << " shows text";

        // A change of the parameter shows another frame.
        m_param.SetValue(0.9);
        EXPECT_TRUE(PumpUntil([&] { return !Snapshot().SameBox(image, knobBox, m_scale); }))
            << "the knob's box changes with its parameter";

        // A drag upwards over the knob raises the parameter.
        m_param.SetValue(0.2);
        PumpFor(100);
        wl::RECT screen{};
        wl::GetWindowRect(root, &screen);
        // The pointer is moved in screen pixels, so the logical centre is scaled and added to the
        // window's corner. At scale 2 the knob's centre, 10 + 20 = 30, lies 60 pixels from the
        // left edge.
        const int x = screen.left + (knobBox.x + knobBox.width / 2) * m_scale;
        const int y = screen.top + (knobBox.y + knobBox.height / 2) * m_scale;
        const std::string from = std::to_string(x) + " " + std::to_string(y);
        // Screen y grows downwards, so subtracting moves up. The distance is scaled as well, 60
        // pixels at scale 2, to make the same logical drag at both scales.
        const std::string to = std::to_string(x) + " " + std::to_string(y - 30 * m_scale);
        // The pauses let the window handle the pointer's arrival and the press before the movement
        // that has to count as a drag.
        if (XDoTool("mousemove " + from + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " + to +
                    " sleep 0.1 mouseup 1"))
        {
            EXPECT_TRUE(PumpUntil([&] { return m_param.GetValue() > 0.5; }))
                << "a drag of 30 pixels moved the parameter to " << m_param.GetValue();
        }
        else
        {
            // A missing tool fails the test instead of passing it unnoticed; being non-fatal, it
            // still lets the image be kept.
            ADD_FAILURE() << "xdotool is missing or failed";
        }
        KeepOnFailure(Snapshot());
    }

private:
    int m_scale;
    Display* m_display = nullptr;
    // The bound objects are declared before the widgets that use them. Members are destroyed in
    // reverse order, so the widgets go first even without TearDown.
    CTestParam m_param{kParamTypeReal, 0, 1, 0.25};
    Objects::CParamInfo m_info;
    Objects::CCaptureCurve m_curve;
    Objects::CCaptureString m_text{"Hall"};
    CCounter m_runs;
    Objects::CAction m_action{&m_runs, false};
    std::unique_ptr<GUI::Testing::CTestLightWidget> m_root;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_adapter;
    std::unique_ptr<CGUISysStringEditBox> m_stringBox;
    std::unique_ptr<CGUISysParamTextEditBox> m_paramBox;
    std::vector<CBox> m_boxes;
};

// TEST_F needs a fixture with a default constructor, so each scale has a class of its own.
class WidgetsWindowAtScaleOne : public WidgetsWindowX11Test
{
protected:
    WidgetsWindowAtScaleOne() : WidgetsWindowX11Test(1) {}
};

class WidgetsWindowAtScaleTwo : public WidgetsWindowX11Test
{
protected:
    WidgetsWindowAtScaleTwo() : WidgetsWindowX11Test(2) {}
};

TEST_F(WidgetsWindowAtScaleOne, EveryWidgetDrawsAndTheKnobFollowsItsParameterAndADrag)
{
    Run();
}

TEST_F(WidgetsWindowAtScaleTwo, EveryWidgetDrawsAndTheKnobFollowsItsParameterAndADrag)
{
    Run();
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets
