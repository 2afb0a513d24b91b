/*
 * Tests a view's rotations, translations, ratios and events, its mouse controller and the life of
 * its window, all without an OpenGL context. Most tests use a view that has no window, send fake
 * events to a mouse target and compare the log of fired events, where both the order and the
 * absence of an entry matter. The window tests place the view in a headless host, where its
 * context is null, and check that its hooks stay silent and that deletion takes the window along.
 */
#include "graphics/opengl/COpenGLWidget.h"
#include "graphics/opengl/tests/HeadlessViewTest.h"
#include "graphics/opengl/tests/OpenGLTestSupport.h"
#include "windowing/core/UpdateRegion.h"

#include <cmath>
#include <memory>

namespace Orvik::GUI::OpenGL
{
namespace
{
using Testing::CCallCommand;
using Testing::CFakeMouseEvent;
using Testing::CFakeWheelEvent;
using Testing::CLogCommand;
using Testing::HeadlessViewTest;

// Counts its hooks.
class CCountingView : public COpenGLWidget
{
public:
    int created = 0;
    int destroying = 0;
    int resized = 0;
    int rendered = 0;

protected:
    void OnContextCreated() override { ++created; }
    void OnContextDestroying() override { ++destroying; }
    // Counts and then lets the base do its own resize work; the other hooks replace those of the
    // base entirely.
    void OnResize() override
    {
        ++resized;
        COpenGLWidget::OnResize();
    }
    void Render() override { ++rendered; }
};

// Counts the calls that reach it.
class CCountingMouseTarget : public GUI::CMouseTarget
{
public:
    // None of the overrides calls its base, so a call that arrives here ends here and leaves
    // exactly one entry.
    CCountingMouseTarget() : GUI::CMouseTarget(nullptr) {}
    void OnLeftButtonDown(const IMouseEvent&) override { calls.push_back("left down"); }
    void OnLeftButtonUp(const IMouseEvent&) override { calls.push_back("left up"); }
    void OnLeftClick(const IMouseEvent&) override { calls.push_back("left click"); }
    void OnLeftDoubleClick(const IMouseEvent&) override { calls.push_back("left double"); }
    void OnRightButtonDown(const IMouseEvent&) override { calls.push_back("right down"); }
    void OnRightButtonUp(const IMouseEvent&) override { calls.push_back("right up"); }
    void OnRightClick(const IMouseEvent&) override { calls.push_back("right click"); }
    void OnRightDoubleClick(const IMouseEvent&) override { calls.push_back("right double"); }
    void OnMouseEnter(const IMouseEvent&) override { calls.push_back("enter"); }
    void OnMouseMove(const IMouseEvent&) override { calls.push_back("move"); }
    void OnMouseHover(const IMouseEvent&) override { calls.push_back("hover"); }
    void OnMouseLeave(const IEvent&) override { calls.push_back("leave"); }
    // Returns false where the controller under test returns true, so a drag passed on by mistake
    // would show in the result as well as in the log.
    bool OnMouseDrag(const IMouseEvent&) override
    {
        calls.push_back("drag");
        return false;
    }
    void OnMouseWheel(const IMouseWheelEvent&) override { calls.push_back("wheel"); }

    std::vector<std::string> calls;
};

// The view's six events and its capture, logged by name.
class CViewLog
{
public:
    // Each index must match the name at the same place in m_commands, or the log reports the wrong
    // event. Logging starts with construction, so a test builds this after the set-up whose events
    // it wants to leave out.
    explicit CViewLog(COpenGLWidget& view)
        : m_commands{{log, "tx"}, {log, "ty"}, {log, "tz"},    {log, "rx"},
                     {log, "ry"}, {log, "rz"}, {log, "begin"}, {log, "end"}}
    {
        view.GetTranslationXChangedEvent().Connect(&m_commands[0]);
        view.GetTranslationYChangedEvent().Connect(&m_commands[1]);
        view.GetTranslationZChangedEvent().Connect(&m_commands[2]);
        view.GetRotationXChangedEvent().Connect(&m_commands[3]);
        view.GetRotationYChangedEvent().Connect(&m_commands[4]);
        view.GetRotationZChangedEvent().Connect(&m_commands[5]);
        view.GetViewCapture().GetBeginCaptureEvent().Connect(&m_commands[6]);
        view.GetViewCapture().GetEndCaptureEvent().Connect(&m_commands[7]);
    }

    // Declared before m_commands, whose entries refer to it, so it is constructed before them and
    // destroyed after them.
    std::vector<std::string> log;

private:
    CLogCommand m_commands[8];
};

TEST(OpenGLWidgetTest, RotationsAreStoredInRadiansAndReadInDegrees)
{
    COpenGLWidget view;
    CViewLog events(view);
    view.SetRotationX(90.0f);
    EXPECT_NEAR(view.GetRotationX(), 90.0f, 1e-4f);
    // Setting the angle already held fires nothing, which is why the log has a single rx.
    view.SetRotationX(90.0f);
    view.SetRotationY(-45.0f);
    EXPECT_NEAR(view.GetRotationY(), -45.0f, 1e-4f);
    view.SetTranslationZ(-2.0f);
    view.SetTranslationZ(-2.0f);
    view.SetXRatio(2.0f);
    EXPECT_EQ(view.GetXRatio(), 2.0f);
    EXPECT_EQ(events.log, (std::vector<std::string>{"rx", "ry", "tz"})) << "repeats and ratios are silent";
}

TEST(OpenGLWidgetTest, ResetViewRestoresTheDefaultsAndFiresAllSixEventsInOrder)
{
    COpenGLWidget view;
    view.SetDefaultTranslationZ(-2.0f);
    view.SetDefaultRotationY(30.0f);
    view.SetYRatio(3.0f);
    // Connected after the defaults are set, so the log holds only what the resets fire.
    CViewLog events(view);
    view.ResetView();
    view.ResetView();
    const std::vector<std::string> six{"tx", "ty", "tz", "rx", "ry", "rz"};
    std::vector<std::string> twice = six;
    twice.insert(twice.end(), six.begin(), six.end());
    // Unlike the setters, ResetView fires its events without comparing old and new values.
    EXPECT_EQ(events.log, twice) << "the second reset changes nothing and still fires";
    EXPECT_EQ(view.GetTranslationZ(), -2.0f);
    EXPECT_NEAR(view.GetRotationY(), 30.0f, 1e-4f);
    EXPECT_EQ(view.GetYRatio(), 3.0f);
}

TEST(OpenGLWidgetTest, TheWheelMovesAlongZBetweenMinusTenAndZero)
{
    struct Case
    {
        float start;
        int steps;
        bool shift;
        float expected;
        bool fires;
    };
    // One step moves by 0.3, or by 0.03 with shift, and positive steps lead away from the eye.
    // From -9.9 one step would give -10.2 and is clamped to -10. From 0 a step of -1 is clamped
    // back to 0, so no tz fires. From -1 two steps back give -0.4.
    const Case cases[] = {
        {-9.9f, 1, false, -10.0f, true}, {0.0f, -1, false, 0.0f, false},  {-1.0f, 1, true, -1.03f, true},
        {-1.0f, -2, false, -0.4f, true}, {-2.0f, 0, false, -2.0f, false},
    };
    for (const Case& test : cases)
    {
        // A new view for each row keeps one row's position and log entries out of the next.
        COpenGLWidget view;
        view.SetTranslationZ(test.start);
        CViewLog events(view);
        view.GetMouseTarget().OnMouseWheel(CFakeWheelEvent(test.steps, test.shift));
        EXPECT_NEAR(view.GetTranslationZ(), test.expected, 1e-6f) << test.start << " by " << test.steps;
        // A wheel event opens and closes a capture even when the position does not change.
        std::vector<std::string> expected{"begin"};
        if (test.fires)
        {
            expected.push_back("tz");
        }
        expected.push_back("end");
        EXPECT_EQ(events.log, expected) << test.start << " by " << test.steps;
    }
}

TEST(OpenGLWidgetTest, TheControllerKeepsPressesDragsAndWheelAndPassesTheRestOn)
{
    COpenGLWidget view;
    CCountingMouseTarget next;
    // Built apart from the view's own mouse target so that the test can put its counting target
    // behind it.
    COpenGLWidget::CMouseTarget controller(view, &next);
    CViewLog events(view);
    const CFakeMouseEvent at({10, 10});
    controller.OnLeftButtonDown(at);
    EXPECT_TRUE(controller.IsDragging());
    // The drag is taken, yet the log shows nothing between begin and end: this view has no
    // context, so no rotation follows.
    EXPECT_TRUE(controller.OnMouseDrag(CFakeMouseEvent({20, 10})));
    controller.OnLeftButtonUp(at);
    EXPECT_FALSE(controller.IsDragging());
    // A right press is a whole gesture: begin, the six events of a reset, end. It leaves Z at its
    // default of 0, from which the wheel step below then moves.
    controller.OnRightButtonDown(at);
    controller.OnMouseWheel(CFakeWheelEvent(1));
    EXPECT_TRUE(controller.OnMouseDrag(at)) << "a drag without a left press is still taken";
    controller.OnLeftClick(at);
    controller.OnLeftDoubleClick(at);
    // The release of the right button is passed on although its press was kept, whereas both
    // halves of a left press stay with the controller.
    controller.OnRightButtonUp(at);
    controller.OnRightClick(at);
    controller.OnRightDoubleClick(at);
    controller.OnMouseEnter(at);
    controller.OnMouseMove(at);
    controller.OnMouseHover(at);
    controller.OnMouseLeave(at);
    EXPECT_EQ(next.calls, (std::vector<std::string>{"left click", "left double", "right up", "right click",
                                                    "right double", "enter", "move", "hover", "leave"}));
    EXPECT_EQ(events.log, (std::vector<std::string>{"begin", "end", "begin", "tx", "ty", "tz", "rx", "ry",
                                                    "rz", "end", "begin", "tz", "end"}))
        << "a left press to its release, a right press and a wheel event are one gesture each";
}

TEST(OpenGLWidgetTest, ARightClickRestoresTheDefaultViewButNotTheRatios)
{
    COpenGLWidget view;
    view.SetDefaultTranslationX(0.5f);
    view.SetTranslationX(2.0f);
    view.SetRotationZ(40.0f);
    view.SetZRatio(0.5f);
    // The press alone resets the view; no release or click has to follow. X goes from 2 back to
    // its default 0.5, and rotation Z from 40 to 0.
    view.GetMouseTarget().OnRightButtonDown(CFakeMouseEvent({1, 1}, {}, {kMouseRight}));
    EXPECT_EQ(view.GetTranslationX(), 0.5f);
    EXPECT_EQ(view.GetRotationZ(), 0.0f);
    EXPECT_EQ(view.GetZRatio(), 0.5f);
}

// Gives the window tests a suite of their own, since googletest does not allow TEST and TEST_F to
// share one suite name.
class OpenGLWidgetWindowTest : public HeadlessViewTest
{
};

TEST_F(OpenGLWidgetWindowTest, AViewWithoutAContextRunsNoHookAndItsPaintsOnlyValidate)
{
    CCountingView view;
    view.SetPosition({10, 10});
    view.SetSize({200, 100});
    ASSERT_TRUE(view.CreateInWidget(host));
    wl::headless::Pump();
    EXPECT_EQ(view.GetGLContext(), nullptr);
    // Both changes come after the window exists, so the next pump has a resize and a repaint to
    // deal with while there is no context.
    view.SetSize({220, 120});
    view.SetRotationX(10.0f);
    wl::headless::Pump();
    wl::RECT update{};
    EXPECT_EQ(wl::GetUpdateRect(view.GetNativeHandle(), &update, 0), 0) << "painted and validated";
    view.GetMouseTarget().OnLeftButtonDown(CFakeMouseEvent({100, 50}));
    // With a context, a drag to the right like this one would turn the view about Y.
    view.GetMouseTarget().OnMouseDrag(CFakeMouseEvent({190, 50}));
    EXPECT_EQ(view.GetRotationY(), 0.0f) << "no context, no trackball";
    // Destroyed explicitly while the counting overrides are still in force, so a call of the
    // destroying hook would show in the sum below.
    view.DestroySystemObject();
    EXPECT_EQ(view.created + view.destroying + view.resized + view.rendered, 0);
    EXPECT_STREQ(view.GetGLVendor(), "");
}

TEST_F(OpenGLWidgetWindowTest, DeletingAViewDestroysItsWindow)
{
    auto view = std::make_unique<CCountingView>();
    view->SetSize({50, 50});
    ASSERT_TRUE(view->CreateInWidget(host));
    // Copied now because the view that could supply the handle is gone by the time it is checked.
    const wl::HWND window = view->GetNativeHandle();
    int destroyed = 0;
    CCallCommand count([&destroyed] { ++destroyed; });
    view->GetDestroyedEvent().Connect(&count);
    // The command is still alive here, so the event fired during deletion reaches it.
    view.reset();
    EXPECT_FALSE(wl::IsWindow(window));
    EXPECT_EQ(destroyed, 1);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
