/*
 * Drives CWidget through a headless window backend and checks its lifetime, input routing,
 * painting, scaling and timers. The fixture makes one top-level window whose procedure logs each
 * message before default handling, and wraps that window in an adapter that is the parent of most
 * widgets under test. A typical test sets geometry and colour first, then creates the widget, then
 * pumps the queue so that input and paints have arrived before it looks at results. Pixels are
 * read back from snapshots or from a memory bitmap, messages from the fixture's log or from a spy.
 */
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CAdaptedCairoSurface.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "gui/CWidget.h"
#include "gui/CWidgetAdapter.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseTarget.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/PublicWindowFunctions.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Region.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/headless/HeadlessBackend.h"
#include "windowing/headless/Snapshot.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"

#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

// Fills its area with one colour.
class CPlainFillGraphics : public Graphics::C2DGraphicsBase
{
public:
    // The opacity scales the colour's own alpha, so a fill with alpha 0.5 at opacity 0.5 is drawn
    // with 0.25.
    void Draw(Graphics::IDrawSurface& surface) override
    {
        surface.GetSource().SetRGBA(red, green, blue, alpha * m_opacity);
        Graphics::FillRect(surface, Core::C2DRectangle(Core::C2DPoint(), GetSize()));
    }
    // Alpha below 1 is what makes a widget count as transparent in these tests. The two answers
    // are exact opposites, so no colour is both or neither.
    bool IsOpaque(const Core::C2DPoint&) const override { return alpha >= 1.0; }
    bool IsTransparent() const override { return alpha < 1.0; }
    bool SetOpacity(double opacity) override
    {
        m_opacity = opacity;
        return true;
    }

    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

private:
    double m_opacity = 1;
};

// Every call in order, by name.
class CRecordingMouseTarget : public IMouseTarget
{
public:
    // Each handler only appends a name, so a test can compare the whole sequence at once and catch
    // a missing, extra or misplaced call.
    void OnLeftButtonDown(const IMouseEvent&) override { calls.push_back("left down"); }
    void OnLeftButtonUp(const IMouseEvent&) override { calls.push_back("left up"); }
    void OnLeftClick(const IMouseEvent&) override { calls.push_back("left click"); }
    void OnLeftDoubleClick(const IMouseEvent&) override { calls.push_back("left double"); }
    void OnRightButtonDown(const IMouseEvent&) override { calls.push_back("right down"); }
    void OnRightButtonUp(const IMouseEvent&) override { calls.push_back("right up"); }
    void OnRightClick(const IMouseEvent&) override { calls.push_back("right click"); }
    void OnRightDoubleClick(const IMouseEvent&) override { calls.push_back("right double"); }
    void OnMouseEnter(const IMouseEvent&) override { calls.push_back("enter"); }
    // Moves and hovers stay out of the log, so the expected lists do not depend on how many of
    // them the input produces.
    void OnMouseMove(const IMouseEvent&) override {}
    void OnMouseHover(const IMouseEvent&) override {}
    void OnMouseLeave(const IEvent&) override { calls.push_back("leave"); }
    bool OnMouseDrag(const IMouseEvent&) override { return true; }
    void OnMouseWheel(const IMouseWheelEvent&) override { calls.push_back("wheel"); }

    std::vector<std::string> calls;
};

// A widget whose drawing and mouse target are switched on per test. With both switches off it has
// no graphics and the base class handles the mouse.
class CTestWidget : public CWidget
{
public:
    bool CreateInWidget(IWidget* parent) override { return Create(parent, false, true, 0); }
    bool CreateInWindow(IWindow*) override { return false; }
    // The widget hands out its own member, so the graphics live exactly as long as the widget and
    // no caller may delete them.
    Graphics::I2DGraphics* GetGraphics() override { return withGraphics ? &graphics : nullptr; }
    IMouseTarget& GetMouseTarget() override
    {
        return recordMouse ? static_cast<IMouseTarget&>(mouse) : CWidget::GetMouseTarget();
    }

    CPlainFillGraphics graphics;
    bool withGraphics = false;
    CRecordingMouseTarget mouse;
    bool recordMouse = false;
};

// Counts how often an event or a timer ran it.
class CWidgetCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Gives each test a logged top-level window at (100, 100), 200 by 100, and its adapter as the host
// for child widgets.
class Widget : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the procedure and the window below are both set up
        // through it.
        GuiTest::SetUp();
        SetProcedure(
            [this](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
            {
                // Logged before the default handling, so messages that the default handling sends
                // in turn come later in the log.
                m_seen.push_back({hwnd, message});
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        m_top = CreateTopLevel(100, 100, 200, 100);
        m_host = CWidgetAdapter::GetOrCreate(m_top);
    }

    // Counts what the fixture's procedure received for one window. The log is never cleared, so
    // the count runs from the start of the test.
    int Seen(wl::HWND hwnd, wl::UINT message) const
    {
        int count = 0;
        for (const auto& [window, seen] : m_seen)
        {
            count += window == hwnd && seen == message ? 1 : 0;
        }
        return count;
    }

    // Works before the window exists: the widget keeps the geometry and its window is later
    // created with it.
    static void Place(CTestWidget& widget, int x, int y, int width, int height)
    {
        widget.SetPosition({x, y});
        widget.SetSize({width, height});
    }

    // Channels left out of an initializer keep these defaults, so {.red = 1.0, .alpha = 0.5} is
    // half-transparent red and {} is opaque black.
    struct CColour
    {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;
    };

    // The widget paints the colour all over and is created in the host.
    bool CreatePainted(CTestWidget& widget, const CColour& colour, int x, int y, int width, int height)
    {
        // Colour and alpha are in place before the window is made, so the first paint already
        // shows them and the widget is transparent or not from the start.
        widget.withGraphics = true;
        widget.graphics.red = colour.red;
        widget.graphics.green = colour.green;
        widget.graphics.blue = colour.blue;
        widget.graphics.alpha = colour.alpha;
        Place(widget, x, y, width, height);
        return widget.CreateInWidget(m_host);
    }

    std::vector<std::pair<wl::HWND, wl::UINT>> m_seen;
    wl::HWND m_top = nullptr;
    // The adapter of m_top. It is obtained from GetOrCreate and not deleted by the fixture.
    IWidget* m_host = nullptr;
};

// One widget object outlives its window: destroying the window clears the handle, and the same
// object can then make a second window.
TEST_F(Widget, CreationAttachesNcDestroyDetachesAndTheWidgetCreatesAgain)
{
    CTestWidget widget;
    CWidgetCounter created;
    CWidgetCounter destroyed;
    widget.GetCreatedEvent().AddListener(&created);
    widget.GetDestroyedEvent().AddListener(&destroyed);
    Place(widget, 10, 5, 30, 20);
    ASSERT_TRUE(widget.CreateInWidget(m_host));
    // Kept apart, because after the destruction the widget answers null and could no longer name
    // the old window.
    const wl::HWND first = widget.GetNativeHandle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetWidgetBaseFromHandle(first), &widget);
    EXPECT_EQ(widget.GetPosition(), Core::C2DPoint(10, 5));
    EXPECT_EQ(widget.GetSize(), Core::C2DSize(30, 20));
    EXPECT_EQ(widget.GetParent(), m_host);
    EXPECT_EQ(created.count, 1);

    widget.DestroySystemObject();
    EXPECT_EQ(widget.GetNativeHandle(), nullptr);
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_EQ(wl::IsWindow(first), 0);

    ASSERT_TRUE(widget.CreateInWidget(m_host));
    EXPECT_NE(widget.GetNativeHandle(), nullptr);
    // The second window raises the event again, so the count goes from 1 to 2.
    EXPECT_EQ(created.count, 2);
    // The counters are declared after the widget and therefore die before it. Left registered,
    // they would be dangling when the widget, which has a window again, is torn down.
    widget.GetCreatedEvent().RemoveAllOf(&created);
    widget.GetDestroyedEvent().RemoveAllOf(&destroyed);
}

// A size-changed listener that asks for another size (as a layout cell with a
// base size does) leaves the widget reporting the size its window has.
TEST_F(Widget, ASizeAskedForBySizeChangedListenerIsTheOneKept)
{
    CTestWidget widget;
    Place(widget, 0, 0, 40, 30);
    ASSERT_TRUE(widget.CreateInWidget(m_host));
    // The listener calls SetSize from inside the notification of another SetSize, which is the
    // nesting this test is about.
    struct CShrink : Core::ICommand
    {
        explicit CShrink(CTestWidget& widget) : widget(widget) {}
        void Execute() override
        {
            // Ends the recursion: the nested change to 50 notifies again, and 50 is not above 50.
            if (widget.GetSize().width > 50)
            {
                widget.SetSize({50, 30});
            }
        }
        CTestWidget& widget;
    } shrink(widget);
    widget.GetSizeChangedEvent().AddListener(&shrink);
    // The request for 80 notifies the listener, which asks for 50 while the outer call is still
    // running. If the outer call stored its 80 after the notification, the widget would report 80
    // over a window of 50.
    widget.SetSize({80, 30});
    widget.GetSizeChangedEvent().RemoveAllOf(&shrink);
    EXPECT_EQ(widget.GetSize(), Core::C2DSize(50, 30));
    // Compares the window itself, since the widget's own answer could agree with the request and
    // still differ from the window.
    EXPECT_EQ(GetWindowLogicalSize(widget.GetNativeHandle()), Core::C2DSize(50, 30));
}

TEST_F(Widget, ClicksNeedADownAndAnUpOnTheSameWidget)
{
    CTestWidget widget;
    widget.recordMouse = true;
    Place(widget, 10, 10, 50, 50);
    ASSERT_TRUE(widget.CreateInWidget(m_host));
    // The pointer is put inside the widget and the queue pumped before any button is pressed, so
    // "enter" is the first entry of the log.
    wl::headless::MoveToClient(widget.GetNativeHandle(), {5, 5});
    wl::headless::Pump();
    // Buttons 0, 1 and 2 are left, right and middle. Pumping after each click keeps the three
    // sequences from running into each other.
    for (int button = 0; button < 3; ++button)
    {
        wl::headless::Click(button);
        wl::headless::Pump();
    }
    // "enter" appears once because the pointer stays in place between clicks, and each click
    // follows its own button's up.
    const std::vector<std::string> expected{"enter",      "left down", "left up",    "left click",
                                            "right down", "right up",  "right click"};
    EXPECT_EQ(widget.mouse.calls, expected) << "the middle button calls no target";
}

// The keys are sent straight to the child window, so whatever the log holds for m_top was passed
// on by the widget.
TEST_F(Widget, AnUnhandledKeyDownReachesTheParentAndASystemKeyDoesNot)
{
    CTestWidget widget;
    Place(widget, 10, 10, 50, 50);
    ASSERT_TRUE(widget.CreateInWidget(m_host));
    const wl::HWND window = widget.GetNativeHandle();
    wl::SendMessage(window, wl::WM_KEYDOWN, wl::VK_F5, 0);
    wl::SendMessage(window, wl::WM_SYSKEYDOWN, wl::VK_F6, 0);
    wl::SendMessage(window, wl::WM_KEYUP, wl::VK_F5, 0);
    // Also delivers a key that was passed on by posting instead of sending.
    wl::headless::Pump();
    EXPECT_EQ(Seen(m_top, wl::WM_KEYDOWN), 1);
    EXPECT_EQ(Seen(m_top, wl::WM_KEYUP), 1);
    // The system key was sent the same way as the other two, so a zero here means that the widget
    // kept it back.
    EXPECT_EQ(Seen(m_top, wl::WM_SYSKEYDOWN), 0);
}

// The buffer mode decides how a paint reaches the window, not what it shows, so the unbuffered
// image serves as the reference for the two buffered ones.
TEST_F(Widget, BufferModesPaintTheSamePixels)
{
    CTestWidget widget;
    ASSERT_TRUE(CreatePainted(widget, {.red = 1.0, .green = 0.5}, 20, 10, 60, 40));
    std::vector<wl::headless::Image> images;
    for (const int mode : {CWidget::kNoBuffer, CWidget::kCompatibleBuffer, CWidget::kDIBBuffer})
    {
        widget.SetBufferMode(mode);
        // Forces a paint in the new mode, so the snapshot cannot show pixels left over from the
        // mode before.
        widget.Invalidate();
        wl::headless::Pump();
        images.push_back(wl::headless::Snapshot(widget.GetNativeHandle()));
    }
    // Without this check three empty images would compare as equal.
    ASSERT_FALSE(images[0].Empty());
    // All 60 * 40 = 2400 pixels must match the corner pixel. The colour is read from the image
    // because green 0.5 falls between two byte values and its rounding is not the point here.
    EXPECT_EQ(images[0].CountPixels(nullptr, wl::headless::IsColour(images[0].Pixel(0, 0))), 60 * 40);
    EXPECT_EQ(wl::GetRValue(images[0].Pixel(5, 5)), 255);
    for (std::size_t mode = 1; mode < images.size(); ++mode)
    {
        for (int y = 0; y < 40; ++y)
        {
            for (int x = 0; x < 60; ++x)
            {
                // An assertion, so the test stops at the first differing pixel instead of
                // reporting up to 2400 of them for each mode.
                ASSERT_EQ(images[mode].Pixel(x, y), images[0].Pixel(x, y))
                    << "mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

// The buffer stays selected from paint to paint: later paints, a resize
// (a new buffer) and a mode switch must all show what was drawn last.
TEST_F(Widget, ABufferedWidgetShowsEachRepaintThroughResizesAndModeSwitches)
{
    CTestWidget widget;
    ASSERT_TRUE(CreatePainted(widget, {.red = 1.0}, 10, 10, 30, 20));
    // One repaint: the mode and size to switch to and the colour that must then fill the widget.
    struct Step
    {
        int mode;
        int width;
        int height;
        CColour colour;
    };
    // The first two steps keep the size, so they paint into a buffer already in use. The next two
    // grow and shrink the widget, and the last two switch the mode there and back at an unchanged
    // size. Neighbouring steps have different colours, so a stale picture is noticed.
    const Step steps[] = {
        {CWidget::kDIBBuffer, 30, 20, {.green = 1.0}},
        {CWidget::kDIBBuffer, 30, 20, {.blue = 1.0}},
        {CWidget::kDIBBuffer, 70, 45, {.red = 1.0, .blue = 1.0}},
        {CWidget::kDIBBuffer, 50, 30, {.green = 1.0, .blue = 1.0}},
        {CWidget::kCompatibleBuffer, 50, 30, {.red = 1.0}},
        {CWidget::kDIBBuffer, 50, 30, {.green = 1.0}},
    };
    for (const Step& step : steps)
    {
        widget.SetBufferMode(step.mode);
        widget.SetSize({step.width, step.height});
        // Only the colour channels change. Alpha stays at 1, so nothing from below mixes into the
        // expected colour.
        widget.graphics.red = step.colour.red;
        widget.graphics.green = step.colour.green;
        widget.graphics.blue = step.colour.blue;
        widget.Invalidate();
        wl::headless::Pump();
        const wl::headless::Image image = wl::headless::Snapshot(widget.GetNativeHandle());
        // The steps use only 0 and 1 as channel values, which give exactly 0 and 255, so the
        // colours can be compared without tolerance.
        const wl::COLORREF expected = wl::RGB(static_cast<wl::BYTE>(step.colour.red * 255),
                                              static_cast<wl::BYTE>(step.colour.green * 255),
                                              static_cast<wl::BYTE>(step.colour.blue * 255));
        // Counts the whole area: the 70 by 45 step needs 3150 matching pixels, and a strip left
        // unpainted after growing from 30 by 20 would lower the count.
        EXPECT_EQ(image.CountPixels(nullptr, wl::headless::IsColour(expected)), step.width * step.height)
            << "mode " << step.mode << ", " << step.width << "x" << step.height;
    }
}

TEST_F(Widget, ATranslucentChildShowsTheSiblingBelowIt)
{
    CTestWidget below;
    ASSERT_TRUE(CreatePainted(below, {.blue = 1.0}, 10, 10, 60, 40));
    CTestWidget above;
    // Created second and therefore on top. It spans x 40 to 100 in the host and the blue sibling
    // 10 to 70, so the two overlap in the first 30 columns of this widget.
    ASSERT_TRUE(CreatePainted(above, {.red = 1.0, .alpha = 0.5}, 40, 10, 60, 40));
    EXPECT_TRUE(above.IsTransparent());
    EXPECT_FALSE(below.IsTransparent());
    wl::headless::Pump();

    const wl::headless::Image image = wl::headless::Snapshot(above.GetNativeHandle());
    ASSERT_FALSE(image.Empty());
    // Column 5 of the upper widget is host column 45, over the sibling. Half red on blue gives
    // about 127 in both channels, and the limit of 100 leaves room for rounding.
    const wl::COLORREF overSibling = image.Pixel(5, 5);
    EXPECT_GT(wl::GetRValue(overSibling), 100);
    EXPECT_GT(wl::GetBValue(overSibling), 100) << "the blue sibling shows through";
    // Column 45 is host column 85, beyond the sibling's right edge at 70, so only the parent lies
    // below and the blue must be gone.
    const wl::COLORREF overParent = image.Pixel(45, 5);
    EXPECT_GT(wl::GetRValue(overParent), 100);
    EXPECT_LT(wl::GetBValue(overParent), 50);
}
TEST_F(Widget, ARootMovedTo144DpiKeepsItsChildrensLogicalGeometry)
{
    // Per-monitor v2 hands the change to every window; v1 leaves it to the
    // widgets, which pass it on to their children.
    for (const wl::DPI_AWARENESS_CONTEXT context :
         {wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE})
    {
        // A window takes its DPI awareness from the thread at creation, so the context is set
        // first. That is also why each round makes its own top-level window instead of using
        // m_top, which already exists.
        wl::SetThreadDpiAwarenessContext(context);
        const wl::HWND top = CreateTopLevel(100, 100, 200, 100);
        CTestWidget widget;
        Place(widget, 10, 6, 30, 20);
        ASSERT_TRUE(widget.CreateInWidget(CWidgetAdapter::GetOrCreate(top)));
        // Monitor 1 runs at 144 DPI, which is 144 / 96 = 1.5 times the logical size.
        ASSERT_TRUE(wl::headless::MoveRootToMonitor(top, 1));
        wl::headless::Pump();
        EXPECT_DOUBLE_EQ(widget.GetScaleFactor(), 1.5);
        EXPECT_EQ(widget.GetSize(), Core::C2DSize(30, 20));
        EXPECT_EQ(widget.GetPosition(), Core::C2DPoint(10, 6));
        wl::RECT rect{};
        wl::GetWindowRect(widget.GetNativeHandle(), &rect);
        // The logical size is unchanged while the device size grows: 30 * 1.5 = 45 and 20 * 1.5 =
        // 30. The numbers are chosen so that scaling leaves no fractions.
        EXPECT_EQ(rect.right - rect.left, 45);
        EXPECT_EQ(rect.bottom - rect.top, 30);
        // Takes the widget's window with it, since that is a child, before the next round starts
        // with another context.
        wl::DestroyWindow(top);
    }
    // The context belongs to the thread and would otherwise carry over into whatever runs on it
    // next.
    wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

TEST_F(Widget, ATimerStartedBeforeTheWindowRunsOnceTheWindowExists)
{
    CTestWidget widget;
    CWidgetCounter ticks;
    // Accepted without a window: the request is kept and takes effect when the widget is created.
    widget.GetTimerProvider().StartTimer(50, &ticks);
    wl::headless::AdvanceClock(100);
    wl::headless::Pump();
    // Twice the interval has passed, yet nothing ticked, because there is no window to run the
    // timer.
    EXPECT_EQ(ticks.count, 0);
    Place(widget, 0, 0, 10, 10);
    ASSERT_TRUE(widget.CreateInWidget(m_host));
    wl::headless::AdvanceClock(60);
    wl::headless::Pump();
    // 60 is past the interval of 50, so one tick is certain. More are allowed, since the test does
    // not fix whether the time before creation counts.
    EXPECT_GE(ticks.count, 1);
    // The counter is declared after the widget and dies first, so the timer must let go of it
    // here.
    widget.GetTimerProvider().StopTimer(&ticks, false);
}

TEST_F(Widget, TheRecursiveDrawerPaintsEveryFrameworkChildUnderAForeignTopmostOne)
{
    CTestWidget left;
    ASSERT_TRUE(CreatePainted(left, {.red = 1.0}, 0, 0, 20, 20));
    CTestWidget right;
    ASSERT_TRUE(CreatePainted(right, {.green = 1.0}, 30, 0, 20, 20));
    // A plain window without a widget, created last and so topmost among the children. A walk that
    // gave up at the first child that is no widget would paint neither square. It lies at (100,
    // 50), away from the sampled points.
    const wl::HWND foreign = wl::CreateWindowEx(0, kClass, "foreign", wl::WS_CHILD | wl::WS_VISIBLE, 100, 50,
                                                10, 10, m_top, nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);

    // Has the size of the host's window, so positions in the host are also positions in the
    // bitmap.
    Graphics::CDIBBitmap bitmap({200, 100}, 32);
    const wl::HDC dc = wl::CreateCompatibleDC(nullptr);
    // A new memory context holds only a one-pixel bitmap, so the real one must be selected before
    // anything is drawn. The former one is kept for the way out.
    const wl::HGDIOBJ previous = wl::SelectObject(dc, wl::ToObject(bitmap.GetHandle()));
    Graphics::IAdaptedDrawSurface* const surface = Graphics::CreateAdaptedDrawSurface(dc);
    ASSERT_NE(surface, nullptr);
    m_host->GetRecursiveDrawer().Draw(*surface);
    // The surface lets go of the context before it is deleted, as the test still reads pixels from
    // the context and deletes it itself.
    surface->Detach();
    delete surface;
    // (5, 5) lies in the red square at x 0 to 20 and (35, 5) in the green one at 30 to 50, so each
    // child must be drawn at its own offset.
    EXPECT_EQ(wl::GetPixel(dc, 5, 5), wl::RGB(255, 0, 0));
    EXPECT_EQ(wl::GetPixel(dc, 35, 5), wl::RGB(0, 255, 0));
    // Puts the old bitmap back, since a bitmap still selected into a context cannot be deleted,
    // and this one goes at the end of the scope.
    wl::SelectObject(dc, previous);
    wl::DeleteDC(dc);
}
TEST_F(Widget, ThePublicWindowFunctionsAskTheFrameworkWidgetFirst)
{
    CTestWidget first;
    Place(first, 0, 0, 80, 60);
    ASSERT_TRUE(first.CreateInWidget(m_host));
    CTestWidget second;
    Place(second, 90, 0, 30, 20);
    ASSERT_TRUE(second.CreateInWidget(m_host));
    // Given only handles, yet the widget's own parent changes too, so the call reached the widget
    // and not just its window.
    Public::SetParentWindow(second.GetNativeHandle(), first.GetNativeHandle());
    EXPECT_EQ(second.GetParent(), &first);
    EXPECT_EQ(Public::GetWindowLogicalSize(second.GetNativeHandle()), Core::C2DSize(30, 20));
    // Has no widget, so size and parent must come from the window itself. At this monitor's scale
    // of 1 its 12 by 8 pixels are also its logical size.
    const wl::HWND foreign =
        wl::CreateWindowEx(0, kClass, "foreign", wl::WS_CHILD, 0, 0, 12, 8, m_top, nullptr, nullptr, nullptr);
    EXPECT_EQ(Public::GetWindowLogicalSize(foreign), Core::C2DSize(12, 8));
    Public::SetParentWindow(foreign, first.GetNativeHandle());
    EXPECT_EQ(wl::GetParent(foreign), first.GetNativeHandle());
}
// The bottom widget covers x 0 to 100. The transparent and the opaque sibling lie inside that
// area, and the fourth, at x 150, lies outside.
TEST_F(Widget, InvalidatingAWidgetRepaintsOnlyTheTransparentSiblingsAboveIt)
{
    CTestWidget bottom;
    ASSERT_TRUE(CreatePainted(bottom, {}, 0, 0, 100, 50));
    CTestWidget transparent;
    ASSERT_TRUE(CreatePainted(transparent, {.alpha = 0.5}, 10, 10, 20, 20));
    CTestWidget opaque;
    ASSERT_TRUE(CreatePainted(opaque, {}, 50, 10, 20, 20));
    CTestWidget apart;
    ASSERT_TRUE(CreatePainted(apart, {.alpha = 0.5}, 150, 10, 20, 20));
    // Drains the first paints of all four widgets, so the spy created next sees only what the
    // invalidation causes.
    wl::headless::Pump();

    wl::headless::SpyRecorder spy;
    bottom.Invalidate();
    wl::headless::Pump();
    auto paints = [&spy](const CWidget& widget)
    {
        int count = 0;
        for (const wl::headless::SpyEntry& entry : spy.Entries())
        {
            count +=
                entry.record.hwnd == widget.GetNativeHandle() && entry.record.message == wl::WM_PAINT ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(paints(bottom), 1);
    // It shows the bottom widget through itself, so it has to be drawn again once that has
    // changed. The opaque one hides what is below and needs no paint.
    EXPECT_EQ(paints(transparent), 1) << spy.Describe();
    EXPECT_EQ(paints(opaque), 0);
    EXPECT_EQ(paints(apart), 0) << "outside the invalidated area";
}
TEST_F(Widget, AnUnhandledKeyOfAnEmbeddedRootReachesTheHost)
{
    // The rectangle runs from (10, 20) to (410, 320), which makes 400 by 300, the size that the
    // root widget fills.
    const std::uint64_t hostId = wl::headless::CreateForeignWindow(wl::RECT{10, 20, 410, 320});
    const wl::HWND wrapper = wl::WrapForeignWindow(hostId);
    ASSERT_NE(wrapper, nullptr);
    CTestWidget root;
    Place(root, 0, 0, 400, 300);
    ASSERT_TRUE(root.CreateInWidget(CWidgetAdapter::GetOrCreate(wrapper)));
    CTestWidget inner;
    Place(inner, 10, 10, 50, 50);
    ASSERT_TRUE(inner.CreateInWidget(&root));
    // The key starts at the innermost widget, which leaves it unhandled, as does the root, so it
    // has to climb two levels before it leaves for the host window.
    wl::SendMessage(inner.GetNativeHandle(), wl::WM_KEYDOWN, wl::VK_F5, 0);
    wl::headless::Pump();
    const std::vector<wl::headless::ForwardedKey> forwarded = wl::headless::ForwardedKeys();
    // One key sent, one key forwarded: a second entry would mean that two levels both passed it to
    // the host. Being an assertion, it also guards the element access below.
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].nativeId, hostId);
    EXPECT_EQ(forwarded[0].key.virtualKey, wl::VK_F5);
    EXPECT_TRUE(forwarded[0].key.down);
}

TEST_F(Widget, ATransparentChildPaintsItsBackgroundOnlyInsideTheGivenRegion)
{
    CTestWidget below;
    ASSERT_TRUE(CreatePainted(below, {.blue = 1.0}, 10, 10, 60, 40));
    // Covers the blue sibling exactly, so blue could show through at each of its points and only
    // the region can hold it back.
    CTestWidget above;
    ASSERT_TRUE(CreatePainted(above, {.red = 1.0, .alpha = 0.5}, 10, 10, 60, 40));
    wl::headless::Pump();

    // A context without a clip of its own: only the region limits the
    // background.
    Graphics::CDIBBitmap bitmap({60, 40}, 32);
    const wl::HDC dc = wl::CreateCompatibleDC(nullptr);
    const wl::HGDIOBJ previous = wl::SelectObject(dc, wl::ToObject(bitmap.GetHandle()));
    // The left half of the 60 columns. Column 5 is inside the region and column 45 outside.
    const wl::HRGN left = wl::CreateRectRgn(0, 0, 30, 40);
    above.PaintWithBackground(dc, left);
    EXPECT_GT(wl::GetBValue(wl::GetPixel(dc, 5, 5)), 100) << "the sibling shows inside the region";
    EXPECT_LT(wl::GetBValue(wl::GetPixel(dc, 45, 5)), 50) << "and nowhere else";
    // The region still belongs to the caller after the paint call, so the test deletes it.
    wl::DeleteObject(wl::ToObject(left));
    wl::SelectObject(dc, previous);
    wl::DeleteDC(dc);
}
} // namespace
} // namespace Orvik::GUI
