// The meters, slider, buttons, menu button and native parameter controls
// bound to test objects in one top-level window on a real X server, at
// scales 1 and 2, and a held Enter on an image button with the server's key
// repeat. The image the server shows is read back and checked for
// properties, never against a stored image; on failure it is kept as a PNG
// in the working folder.
#include "skin/widgets/CGUIColorScaleViewer.h"
#include "skin/widgets/CGUICurveGridViewer.h"
#include "skin/widgets/CGUICurveOverTimeColorMap.h"
#include "skin/widgets/CGUIImageGroupBox.h"
#include "skin/widgets/CGUIImageParamButton.h"
#include "skin/widgets/CGUIImageParamDropDownList.h"
#include "skin/widgets/CGUIImageParamJoystick.h"
#include "skin/widgets/CGUIImageParamLinearMeter.h"
#include "skin/widgets/CGUIImageParamMeter.h"
#include "skin/widgets/CGUIImageParamToggleSwitch.h"
#include "skin/widgets/CGUISurfaceColorMap.h"
#include "skin/widgets/CGUISysActionButton.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"
#include "skin/widgets/CGUIXCurveRuler.h"
#include "skin/widgets/CGUIYCurveRuler.h"
#include "skin/widgets/CSkinLinearParamSlider.h"

#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/x11/CServerImage.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/controls/tests/x11/ControlsX11Test.h"
#include "gui/tests/LightWidgetTestSupport.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::ParamWidgetsX11
{
namespace
{
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;
using Testing::CBox;
using Testing::CServerImage;

// The root light widget's colour, which no widget draws.
constexpr double kBackgroundLevel = 0.5;
// Half of 255 is 127.5, cut to 127 or 0x7F in each channel. It must agree with kBackgroundLevel,
// or every box would count as drawn.
constexpr std::uint32_t kBackground = 0x7F7F7F;
// The linear meter's selected picture has this colour and its normal picture does not, so counting
// it measures the lit part.
constexpr std::uint32_t kLit = 0x00FF00;

// The viewable windows below the server's root.
std::set<unsigned long> ViewableWindows(Display* display)
{
    // Only direct children of the root that are mapped and viewable are returned; a failed query
    // gives an empty set. Comparing two such sets shows which windows have appeared in between.
    std::set<unsigned long> windows;
    ::Window rootWindow = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootWindow, &parent, &children, &count) == 0)
        return windows;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            windows.insert(children[i]);
    }
    // Xlib allocates the list and leaves it to the caller to free; it is null when there are no
    // children.
    if (children != nullptr)
        XFree(children);
    return windows;
}

// A strip of frames of one size, frame k a shade of blue.
Graphics::CSharedBitmapResource* Strip(int width, int height, int frames)
{
    auto* const bitmap = new Graphics::CDIBBitmap(Core::C2DSize(width, height * frames), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    // The integer division y / height gives the frame, whose number times 60 goes into the green
    // byte: frame 0 is 0xFF000080 and frame 1 is 0xFF003C80. Beyond frame 4 the product passes 255
    // and would spill into red. At 32 bits a row has no padding, so y * width finds its start.
    for (int y = 0; y < height * frames; ++y)
        for (int x = 0; x < width; ++x)
            words[y * width + x] = 0xFF000080u | static_cast<std::uint32_t>(y / height * 60) << 8;
    return new Graphics::CSharedBitmapResource(bitmap, 1.0, false, nullptr, "strip");
}

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Holds the test parameters, the light widgets under m_root and the native controls placed
// straight into the host. Boxes are given in logical units, and m_scale turns them into pixels of
// the server's image.
class ParamWidgetsX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    // Scale 1 passes 0 to the base and scale 2 passes 192; SetUp then waits until the window
    // reports 96 or 192.
    explicit ParamWidgetsX11Test(int scale) : ControlsX11Test(scale == 1 ? 0 : 96 * scale), m_scale(scale) {}

    void SetUp() override
    {
        // The base may skip or fail, and then there is no window to build on. The members stay
        // null, which TearDown allows for.
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The test's own connection, used for snapshots and window lists.
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        // The resize below counts in device pixels, so the window must have reached its final DPI
        // first.
        ASSERT_TRUE(
            PumpUntil([&] { return wl::GetDpiForWindow(root) == static_cast<wl::UINT>(96 * m_scale); }));
        // At scale 2 this asks for 800 by 600 pixels, which shows the 400 by 300 logical units of
        // the root widget.
        wl::SetWindowPos(root, nullptr, 0, 0, 400 * m_scale, 300 * m_scale,
                         wl::SWP_NOMOVE | wl::SWP_NOZORDER);
        PumpFor(50);
        m_action.GetActionInfo().SetName("Apply");
        m_root = std::make_unique<GUI::Testing::CTestLightWidget>("root");
        m_root->graphics.red = m_root->graphics.green = m_root->graphics.blue = kBackgroundLevel;
        m_root->SetSize({400, 300});
        m_adapter = std::make_unique<GUI::CLightWidgetAdapter>(m_root.get(), false);
        ASSERT_TRUE(m_adapter->CreateInWidget(host));
    }

    void TearDown() override
    {
        // The adapter was given a plain pointer to the root widget, so it goes first. The native
        // controls go next, while the base fixture that supplied their host is still up.
        m_adapter.reset();
        m_root.reset();
        m_checkBox.reset();
        m_dropDown.reset();
        m_actionButton.reset();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        ControlsX11Test::TearDown();
    }

    // Places a light widget under the root and notes its box, so that Run later checks that
    // something was drawn there. The reference lets the caller go on setting up the widget after
    // it has been added.
    template <class W> W& Add(W* widget, const CBox& box)
    {
        widget->SetPosition({box.x, box.y});
        widget->SetSize({box.width, box.height});
        m_root->AddChild(widget, 1, nullptr);
        m_boxes.push_back(box);
        return *widget;
    }

    // A native control is created in the host, beside the light widgets and not under m_root, and
    // stays owned by the caller's pointer. The assertion leaves only this method, and a control
    // that failed has no box noted.
    template <class W> void AddNative(std::unique_ptr<W>& widget, const CBox& box)
    {
        widget->SetPosition({box.x, box.y});
        widget->SetSize({box.width, box.height});
        ASSERT_TRUE(widget->CreateInWidget(host));
        m_boxes.push_back(box);
    }

    CServerImage Snapshot() { return CServerImage(m_display, native); }

    // Takes a new snapshot, so it must run while the window is still up, before TearDown.
    void KeepOnFailure()
    {
        if (!HasFailure())
            return;
        const std::string path = std::string("skin_widgets_x11_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
        Snapshot().SavePng(path);
        std::fprintf(stderr, "the window's image is kept in %s\n", path.c_str());
    }

    // The screen point of a logical point of the window.
    std::string ScreenPoint(int x, int y)
    {
        // Read anew on each call, so it holds wherever the window stands. With the window at 100,
        // 50 and scale 2, the point 210, 25 becomes "520 100", the form that xdotool's mousemove
        // takes.
        wl::RECT screen{};
        wl::GetWindowRect(root, &screen);
        return std::to_string(screen.left + x * m_scale) + " " + std::to_string(screen.top + y * m_scale);
    }

    // Builds all the widgets, waits until each box shows something, then tests the meter, the
    // slider and the menu in turn. The menu comes last, as its popup would cover part of the
    // window.
    void Run()
    {
        auto& meter = Add(new CGUIImageParamMeter(&m_level), {"film-strip meter", 10, 10, 20, 20});
        meter.GetMeterGraphics().SetStateImage(1, Strip(20, 20, 2), nullptr);
        const CBox linearBox{"linear meter", 40, 10, 16, 100};
        auto& linear = Add(new CGUIImageParamLinearMeter(&m_level), linearBox);
        // Dark red for the unlit part and green for the lit part: neither is the background, and
        // only the green is counted.
        linear.GetMeterGraphics().SetNormalImage(1, Testing::SolidPicture(16, 100, 0xFF400000u), nullptr);
        linear.GetMeterGraphics().SetSelectedImage(1, Testing::SolidPicture(16, 100, 0xFF000000u | kLit),
                                                   nullptr);
        linear.GetMeterGraphics().FitToImages();

        const CBox sliderBox{"slider", 70, 10, 108, 16};
        auto& slider = Add(new CSkinLinearParamSlider(&m_slide, nullptr), sliderBox);
        slider.GetControl().SetPositionsCount(-1);
        slider.SetHorizontal(true);
        // All the states get the same pictures, so that hovering or pressing during the drag does
        // not change the colours that are counted.
        for (int state = 0; state < 4; ++state)
        {
            slider.GetSliderGraphics().SetNormalImage(state, Testing::SolidPicture(108, 8, 0xFF303030u),
                                                      nullptr);
            slider.GetSliderGraphics().SetSelectedImage(state, Testing::SolidPicture(108, 8, 0xFFE0E000u),
                                                        nullptr);
            slider.GetSliderGraphics().SetThumbImage(state, Testing::SolidPicture(9, 16, 0xFF2020E0u),
                                                     nullptr);
        }
        slider.GetSliderGraphics().FitToImages();

        // The image button, toggle switch, menu button, check box and drop-down list all share
        // m_mode, so a change through one reaches the parameter of them all.
        auto& button = Add(new CGUIImageParamButton(&m_mode), {"image button", 190, 10, 40, 30});
        auto& toggle = Add(new CGUIImageParamToggleSwitch(&m_mode), {"toggle switch", 240, 10, 40, 30});
        const CBox menuBox{"menu button", 290, 10, 40, 30};
        auto& menu = Add(new CGUIImageParamDropDownList(&m_mode, nullptr), menuBox);
        menu.GetControl().SetPositionsCount(4);
        // Each state needs a picture of its own entry, or the widget might draw nothing in the
        // state it happens to be in.
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
        {
            const auto value = static_cast<PushableWidget::EStateValue>(state);
            button.GetButtonGraphics().SetImage(value, Strip(40, 30, 2), nullptr);
            toggle.GetImages().SetImage(value, Testing::SolidPicture(40, 30, 0xFFC02020u), nullptr);
            menu.GetImages().SetImage(value, Testing::SolidPicture(40, 30, 0xFF20C020u), nullptr);
        }

        m_checkBox = std::make_unique<CGUISysParamCheckBox>(&m_mode);
        m_checkBox->SetText("Check");
        AddNative(m_checkBox, {"check box", 10, 130, 100, 20});
        m_dropDown = std::make_unique<CGUISysParamDropDownList>(&m_mode, true);
        m_dropDown->GetControl().SetPositionsCount(5);
        AddNative(m_dropDown, {"drop-down list", 120, 130, 150, 24});
        m_actionButton = std::make_unique<CGUISysActionButton>(&m_action);
        AddNative(m_actionButton, {"action button", 280, 130, 75, 23});

        AddGraphs();

        // Every box holds drawn pixels unlike the background.
        m_level.SetValue(0.25);
        // Drawing reaches the server some time after the widgets are set up, so whole snapshots
        // are taken until no box is empty.
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const CServerImage image = Snapshot();
                for (const CBox& box : m_boxes)
                    if (image.Count(box, m_scale, kBackground, false) == 0)
                        return false;
                return true;
            }));
        // Checked once more box by box, so that a failure names the widget that drew nothing.
        const CServerImage image = Snapshot();
        // The image is in device pixels. With another width the scaled boxes would look in the
        // wrong places, so the test stops here.
        ASSERT_EQ(image.width, 400 * m_scale);
        for (const CBox& box : m_boxes)
            EXPECT_GT(image.Count(box, m_scale, kBackground, false), 0) << box.name;

        // The meter's lit height follows its value.
        const int quarter = image.Count(linearBox, m_scale, kLit, true);
        m_level.SetValue(0.75);
        // Any growth ends the wait; the exact proportion is checked afterwards.
        EXPECT_TRUE(PumpUntil([&] { return Snapshot().Count(linearBox, m_scale, kLit, true) > quarter; }));
        const int threeQuarters = Snapshot().Count(linearBox, m_scale, kLit, true);
        // A 16 by 100 meter at scale 1 would light 25 rows or 400 pixels at 0.25 and 75 rows or
        // 1200 at 0.75, three times as many. The tolerance is one logical row: 16 pixels at scale
        // 1 and 64 at scale 2.
        EXPECT_NEAR(threeQuarters, 3 * quarter, 16 * m_scale * m_scale) << quarter << " lit at 0.25";

        // A drag along the slider moves its thumb and its parameter.
        const int thumbX =
            sliderBox.x + static_cast<int>(slider.GetSliderGraphics().GetThumbPosition().x) + 4;
        // The thumb's colour must be visible before the drag, or its absence from the old place
        // afterwards would prove nothing.
        const int before = Snapshot().Count(sliderBox, m_scale, 0x2020E0, true);
        ASSERT_GT(before, 0);
        const double slideBefore = m_slide.GetValue();
        // The pointer takes hold near the middle of the 9 wide thumb and moves 40 units. If the
        // thumb has 108 - 9 = 99 units to travel, that is about 0.4 of the range, well above the
        // 0.3 asked for. The pauses keep press, move and release apart.
        if (XDoTool("mousemove " + ScreenPoint(thumbX, 18) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " +
                    ScreenPoint(thumbX + 40, 18) + " sleep 0.1 mouseup 1"))
        {
            EXPECT_TRUE(PumpUntil([&] { return m_slide.GetValue() > slideBefore + 0.3; }))
                << "the slider is at " << m_slide.GetValue();
            const double thumbAfter = slider.GetSliderGraphics().GetThumbPosition().x + sliderBox.x;
            // The 40 unit drag is longer than the 9 unit thumb, so the old and the new box do not
            // overlap.
            const CBox oldThumb{"old thumb", thumbX - 4, 10, 9, 16};
            const CBox newThumb{"new thumb", static_cast<int>(thumbAfter), 10, 9, 16};
            EXPECT_TRUE(PumpUntil(
                [&]
                {
                    // Both counts come from one snapshot; two could catch the thumb at different
                    // moments.
                    const CServerImage now = Snapshot();
                    return now.Count(oldThumb, m_scale, 0x2020E0, true) == 0 &&
                           now.Count(newThumb, m_scale, 0x2020E0, true) > 0;
                }))
                << "the thumb moved on the screen";
        }
        else
            ADD_FAILURE() << "xdotool is missing or failed";

        // The menu button's menu opens as a window of its own on the server.
        const std::set<unsigned long> shown = ViewableWindows(m_display);
        // Atomic because the watcher thread sets it while this thread reads it in the pump.
        std::atomic<bool> popup{false};
        // Runs beside the test so that the menu can be seen and closed even if it holds the
        // pumping thread while open. It looks for a window that was not in shown, which was taken
        // before the click, and then presses Escape.
        std::thread watcher(
            [&]
            {
                // A connection of its own, so that two threads do not share one Display.
                Display* const display = XOpenDisplay(nullptr);
                // The time limit makes the thread end, and join return, even if no popup comes.
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                while (display != nullptr && !popup && std::chrono::steady_clock::now() < end)
                {
                    for (const unsigned long window : ViewableWindows(display))
                        popup = popup || shown.count(window) == 0;
                    // Polls about fifty times a second, so the menu is not left open for long
                    // before Escape.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                if (display != nullptr)
                    XCloseDisplay(display);
                // Also sent after a timeout, which may close a menu that the loop did not notice.
                XDoTool("key Escape");
            });
        const bool clicked =
            XDoTool("mousemove " + ScreenPoint(menuBox.x + 20, menuBox.y + 15) + " sleep 0.1 click 1");
        EXPECT_TRUE(clicked);
        // Needs both the popup to have been seen and the menu to have finished; the second alone
        // would also hold before the click was handled.
        EXPECT_TRUE(PumpUntil([&] { return popup.load() && !menu.GetMenuAction().IsExecuting(); }));
        // The thread refers to popup and shown, which are locals here, so it must end before they
        // do.
        watcher.join();
        PumpFor(50);
        EXPECT_TRUE(popup) << "no popup window appeared";
        EXPECT_EQ(menu.GetMenuAction().GetOpenMenu(), nullptr);
        KeepOnFailure();
    }

    // The colour maps, joystick, group box, curve grid and rulers in the
    // lower part of the window.
    void AddGraphs()
    {
        // The axis gets its range first, as the surface, the curve and the colour scale all take
        // it from m_axis.
        m_axis.Copy(Objects::CParamInfo(kParamTypeReal, 0, 1, 0));
        m_surface.GetWritableInfo().SetXInfo(m_axis);
        m_surface.GetWritableInfo().SetYInfo(m_axis);
        m_surface.GetWritableInfo().SetZInfo(m_axis);
        m_curve.GetWritableInfo().SetXInfo(m_axis);
        m_curve.GetWritableInfo().SetYInfo(m_axis);
        m_curve.SetValue(Math::CConstantFunction(0.8));
        auto& scale = Add(new CGUIColorScaleViewer(&m_axis), {"colour scale", 10, 170, 100, 12});
        scale.GetScaleGraphics().SetLowColor({0, 0, 255});
        scale.GetScaleGraphics().SetHighColor({255, 255, 0});
        auto& map = Add(new CGUISurfaceColorMap(), {"surface colour map", 120, 170, 60, 40});
        map.GetViewer().Connect(&m_surface);
        map.GetDrawer().SetLowColor({0, 0, 255});
        map.GetDrawer().SetHighColor({255, 0, 0});
        auto& history =
            Add(new CGUICurveOverTimeColorMap(nullptr, nullptr), {"curve-over-time map", 190, 170, 60, 40});
        history.GetViewer().Connect(&m_curve);
        history.GetDrawer().SetHighColor({255, 0, 255});
        // Called by hand 60 ms apart, so that the history moves on without depending on a running
        // timer.
        history.GetDrawer().OnTimer();
        PumpFor(60);
        history.GetDrawer().OnTimer();
        auto& stick = Add(new CGUIImageParamJoystick(&m_level, &m_slide, nullptr, nullptr),
                          {"joystick", 260, 170, 60, 40});
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            stick.GetJoystickGraphics().SetImage(state, Testing::SolidPicture(10, 10, 0xFF20E020u), nullptr);
        auto& box = Add(new CGUIImageGroupBox(), {"group box", 330, 170, 60, 40});
        // Each part gets its own shade of green: part 0 is black, and part 2 gives 50 or 0x32,
        // hence 0xFF003200. None equals the grey background.
        for (int part = 0; part < CImageGroupBoxGraphics::kParts; ++part)
            box.GetBoxGraphics().SetPartImage(
                part, Testing::SolidPicture(6, 6, 0xFF000000u | (part * 25u) << 8), nullptr);
        // Add set this same size when there were no part images yet; it is set again with them in
        // place.
        box.SetSize({60, 40});
        // The grid and both rulers look at the same curve, each with its own count of positions.
        auto& grid = Add(new CGUICurveGridViewer(), {"curve grid", 10, 220, 100, 60});
        grid.GetViewer().Connect(&m_curve);
        grid.GetViewer().GetXConfig().SetPositionsCount(5);
        grid.GetViewer().GetYConfig().SetPositionsCount(5);
        grid.GetGridGraphics().SetColor({0, 0, 255});
        auto& xRuler = Add(new CGUIXCurveRuler(), {"curve x ruler", 120, 220, 120, 20});
        xRuler.GetViewer().Connect(&m_curve);
        xRuler.GetViewer().GetXConfig().SetPositionsCount(3);
        xRuler.GetRulerGraphics().SetColor({0, 0, 0});
        auto& yRuler = Add(new CGUIYCurveRuler(), {"curve y ruler", 250, 220, 30, 70});
        yRuler.GetViewer().Connect(&m_curve);
        yRuler.GetViewer().GetYConfig().SetPositionsCount(3);
        yRuler.GetRulerGraphics().SetColor({0, 0, 0});
    }

    int m_scale;
    Display* m_display = nullptr;
    Objects::CParamInfo m_axis;
    Objects::CCaptureSurface m_surface{new Math::CConstantBinaryFunction(0.6)};
    Objects::CCaptureCurve m_curve;
    // Drives both meters and is one of the joystick's two parameters; Run changes it only after
    // the first drawing check.
    CTestParam m_level{kParamTypeReal, 0, 1, 0.25};
    // Starts near the low end to leave the slider room for the drag to the right.
    CTestParam m_slide{kParamTypeReal, 0, 1, 0.1};
    CTestParam m_mode{kParamTypeReal, 0, 1, 0};
    // Declared before m_action, which takes its address: members are built in the order of
    // declaration and destroyed in reverse.
    CCounter m_runs;
    Objects::CAction m_action{&m_runs, false};
    std::unique_ptr<GUI::Testing::CTestLightWidget> m_root;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_adapter;
    std::unique_ptr<CGUISysParamCheckBox> m_checkBox;
    std::unique_ptr<CGUISysParamDropDownList> m_dropDown;
    std::unique_ptr<CGUISysActionButton> m_actionButton;
    // One entry for each widget added, in logical units.
    std::vector<CBox> m_boxes;
};

// The test framework builds fixtures without arguments, so each scale needs a class of its own.
class ParamWidgetsAtScaleOne : public ParamWidgetsX11Test
{
protected:
    ParamWidgetsAtScaleOne() : ParamWidgetsX11Test(1) {}
};

class ParamWidgetsAtScaleTwo : public ParamWidgetsX11Test
{
protected:
    ParamWidgetsAtScaleTwo() : ParamWidgetsX11Test(2) {}
};

TEST_F(ParamWidgetsAtScaleOne, EveryWidgetDrawsTheMeterFollowsItsValueTheSliderADragAndTheMenuPopsUp)
{
    Run();
}

TEST_F(ParamWidgetsAtScaleTwo, EveryWidgetDrawsTheMeterFollowsItsValueTheSliderADragAndTheMenuPopsUp)
{
    Run();
}

TEST_F(ParamWidgetsAtScaleOne, EnterHeldHalfASecondAdvancesAnImageButtonOnce)
{
    auto& button = Add(new CGUIImageParamButton(&m_mode), {"image button", 190, 10, 40, 30});
    // Four positions over the range 0 to 1 lie 1/3 apart, so one press should lead from 0 to 1/3.
    button.GetButtonGraphics().SetImagesCount(4);
    for (int state = 0; state < PushableWidget::kStateCount; ++state)
        button.GetButtonGraphics().SetImage(static_cast<PushableWidget::EStateValue>(state), Strip(40, 30, 4),
                                            nullptr);
    // Key repeat must be on in the server, or holding the key would send one press and the test
    // would pass for nothing.
    XAutoRepeatOn(m_display);
    // Xlib buffers requests, so without the flush the change might not reach the server before the
    // key goes down.
    XFlush(m_display);
    // The pointer over the button gives it the focus.
    ASSERT_TRUE(XDoTool("mousemove " + ScreenPoint(210, 25)));
    // The key goes to whatever has the focus, so the button must have it before Enter is pressed.
    ASSERT_TRUE(PumpUntil([&] { return button.HasFocus(); }));
    ASSERT_TRUE(XDoTool("keydown Return sleep 0.5 keyup Return"));
    EXPECT_TRUE(PumpUntil([&] { return m_mode.GetValue() > 0.0; }));
    // Gives late key repeats time to arrive; a second step would show as 2/3 in the check below.
    PumpFor(200);
    EXPECT_NEAR(m_mode.GetValue(), 1.0 / 3, 1e-6);
    KeepOnFailure();
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::ParamWidgetsX11
