/*
 * Sends mouse, keyboard and focus input into a tree of light widgets and checks which widget
 * receives which call. Input enters through a headless window or goes straight to the adapter's
 * mouse and keyboard targets, and widgets write their calls into a shared trace that tests take
 * and compare. Several tests let widgets, or the adapter itself, disappear in the middle of a
 * call. The later ones compare the search for the widget under the mouse with a plain walk over
 * the children and count the questions it asks.
 */
#include "foundation/containers/I2WaysIterator.h"
#include "gui/CDummyEvent.h"
#include "gui/CFrameWindow.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetAdapter.h"
#include "gui/LightWidgetSearch.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/headless/Snapshot.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace Orvik::GUI
{
namespace
{
using Testing::CTestLightWidget;

// A headless top-level window holding a light-widget adapter whose root
// covers 300 × 200 and takes no mouse itself; widgets write every call of
// their handlers into the trace.
class LightWidgetRouting : public Testing::GuiTest
{
protected:
    // The adapter needs the root and the host, so it is built last, and the native handle exists
    // only once it has been created in the host. The false leaves the root with the fixture.
    void SetUp() override
    {
        GuiTest::SetUp();
        m_top = CreateTopLevel(100, 100, 300, 200);
        m_host = CWidgetAdapter::GetOrCreate(m_top);
        root = std::make_unique<CTestLightWidget>("root", &trace);
        root->SetSize({300, 200});
        root->graphics.alpha = 0;
        adapter = std::make_unique<CLightWidgetAdapter>(root.get(), false);
        ASSERT_TRUE(adapter->CreateInWidget(m_host));
        window = adapter->GetNativeHandle();
    }

    // The adapter refers to the root without owning it, so it has to go first; both go before the
    // base fixture ends its own environment.
    void TearDown() override
    {
        adapter.reset();
        root.reset();
        GuiTest::TearDown();
    }

    // The parent owns the new widget, so the reference is good until the parent deletes it. Later
    // additions lie above earlier ones.
    CTestLightWidget& Add(CTestLightWidget& parent, const std::string& name, int x, int y, int width,
                          int height)
    {
        auto* widget = new CTestLightWidget(name, &trace);
        widget->Place(x, y, width, height);
        parent.AddChild(widget, 1, nullptr);
        return *widget;
    }

    // Coordinates are those of the adapter's window. A test that makes a new adapter has to renew
    // the window member before it calls this. Pumping delivers the messages before the call
    // returns.
    void MoveTo(int x, int y)
    {
        wl::headless::MoveToClient(window, {x, y});
        wl::headless::Pump();
    }
    // Button 0 is the left one and 1 the right one.
    void Button(int button, bool down)
    {
        wl::headless::Button(button, down);
        wl::headless::Pump();
    }
    // The trace since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping empties the trace but keeps the vector object itself, to which the widgets hold
        // a pointer.
        taken.swap(trace);
        return taken;
    }
    // The calls of one widget in the trace since the last call.
    std::vector<std::string> TakeOf(const std::string& name)
    {
        // Entries read "name: call". Those of other widgets are dropped for good, because Take has
        // emptied the trace by then.
        std::vector<std::string> calls;
        for (const std::string& entry : Take())
        {
            if (entry.rfind(name + ": ", 0) == 0)
            {
                calls.push_back(entry.substr(name.size() + 2));
            }
        }
        return calls;
    }
    // Gives an empty string both when nothing is hovered and when the hovered widget is of another
    // class.
    std::string Hovered() const
    {
        auto* const hovered = dynamic_cast<CTestLightWidget*>(HoveredWidget());
        return hovered != nullptr ? hovered->name : std::string();
    }
    ILightWidget* HoveredWidget() const
    {
        return dynamic_cast<CLightWidgetAdapter::CMouseTarget&>(adapter->GetMouseTarget()).GetHoveredWidget();
    }
    ILightWidget* Focused() const { return adapter->GetInputManager().GetFocusedWidget(); }

public:
    // These are public because the case tables reach them through a LightWidgetRouting reference,
    // which the derived test classes could not do with protected members. Their order matters too:
    // the trace outlives the root that writes to it, and the adapter is destroyed before the root.
    std::vector<std::string> trace;
    std::unique_ptr<CTestLightWidget> root;
    std::unique_ptr<CLightWidgetAdapter> adapter;
    wl::HWND window = nullptr;
    wl::HWND m_top = nullptr;
    IWidget* m_host = nullptr;
};

// In window coordinates below spans 10 to 50, above 30 to 70 and inner 30 to 40. A point on an
// edge is outside: x 10 misses below while 11 hits it, and 50, 50 lies on the edge of below but
// inside above.
TEST_F(LightWidgetRouting, TheTopmostShownWidgetStrictlyInsideTakesTheMouse)
{
    CTestLightWidget& below = Add(*root, "below", 10, 10, 40, 40);
    CTestLightWidget& above = Add(*root, "above", 30, 30, 40, 40);
    CTestLightWidget& inner = Add(above, "inner", 0, 0, 10, 10);
    struct Case
    {
        Core::C2DPoint point;
        std::function<void()> setup;
        const char* hovered;
    };
    // The setups add up from row to row. When inner is enabled again its parent is still disabled,
    // and inner takes the mouse all the same; hiding the parent, in contrast, takes inner away
    // with it.
    const std::vector<Case> cases{
        {{10, 20}, [] {}, ""},
        {{11, 20}, [] {}, "below"},
        {{50, 50}, [] {}, "above"},
        {{70, 50}, [] {}, ""},
        {{35, 35}, [] {}, "inner"},
        {{30, 35}, [] {}, "below"},
        {{35, 35}, [&] { inner.SetEnabled(false); }, "above"},
        {{35, 35}, [&] { above.SetEnabled(false); }, "below"},
        {{35, 35}, [&] { inner.SetEnabled(true); }, "inner"},
        {{45, 45}, [&] { above.SetMouseSensitive(false); }, "below"},
        {{35, 35}, [&] { above.SetVisible(false); }, "below"},
    };
    for (const Case& test : cases)
    {
        test.setup();
        // Starts each case away from the three widgets, so the hovered one is found afresh.
        MoveTo(0, 199);
        MoveTo(test.point.x, test.point.y);
        EXPECT_EQ(Hovered(), test.hovered) << test.point.x << "," << test.point.y;
    }
    // The last case left the pointer over below, so this is a move inside it: 11 - 10 and 20 - 10
    // give 1, 10.
    MoveTo(11, 20);
    EXPECT_EQ(below.positions["move"], Core::C2DPoint(1, 10)) << "positions are the widget's own";
}

// While a button is held, the widget that was pressed keeps receiving the mouse. It is told when
// the pointer leaves or comes back, it gets the drags from outside, and it alone gets the release.
TEST_F(LightWidgetRouting, TheCaptureHolderLeavesReentersAndAloneGetsTheClick)
{
    CTestLightWidget& first = Add(*root, "first", 10, 10, 40, 40);
    Add(*root, "second", 100, 10, 40, 40);
    // An opaque root takes the mouse, so the pointer is over some widget even between the
    // children.
    root->graphics.alpha = 1;
    MoveTo(200, 100);
    Take();
    MoveTo(20, 20);
    EXPECT_EQ(TakeOf("first"), (std::vector<std::string>{"enter"})) << "the first move only enters";
    MoveTo(21, 20);
    EXPECT_EQ(TakeOf("first"), (std::vector<std::string>{"move"}));
    Button(0, true);
    EXPECT_EQ(TakeOf("first"), (std::vector<std::string>{"set focus", "left down"}));
    MoveTo(110, 20);
    EXPECT_EQ(TakeOf("first"), (std::vector<std::string>{"leave", "move", "drag"}));
    MoveTo(20, 20);
    EXPECT_EQ(TakeOf("first"), (std::vector<std::string>{"enter", "drag"}));
    MoveTo(110, 20);
    Take();
    Button(0, false);
    // The pointer is over second at this moment, yet the whole trace holds calls of first only.
    EXPECT_EQ(Take(), (std::vector<std::string>{"first: left up", "first: left click"}));
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr);
    // The position is still in the holder's own coordinates and may lie outside its 40 by 40: 110
    // - 10 is 100.
    EXPECT_EQ(first.positions["left up"], Core::C2DPoint(100, 10));

    // With a transparent root the press at 200, 100 meets no widget, so nobody captures and the
    // later release goes to the widget under the pointer.
    root->graphics.alpha = 0;
    MoveTo(200, 100);
    Button(0, true);
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr) << "a press over no widget";
    MoveTo(110, 20);
    Take();
    Button(0, false);
    EXPECT_EQ(TakeOf("second"), (std::vector<std::string>{"left up"})) << "no click without the capture";

    // The capture starts with the first button pressed and ends with the last one released; the
    // left click in between must not end it.
    MoveTo(20, 20);
    Button(1, true);
    Button(0, true);
    Button(0, false);
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), &first) << "the right button is still down";
    Button(1, false);
    // Each press focuses again; the holder of the capture gets both clicks.
    EXPECT_EQ(TakeOf("first"),
              (std::vector<std::string>{"enter", "set focus", "right down", "set focus", "left down",
                                        "left up", "left click", "right up", "right click"}));
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr);
}

// The wheel and the keys follow the focus and not the pointer, which is over second when they are
// sent.
TEST_F(LightWidgetRouting, DoubleClicksWheelAndKeysFindTheirWidgets)
{
    CTestLightWidget& first = Add(*root, "first", 10, 10, 40, 40);
    CTestLightWidget& second = Add(*root, "second", 100, 10, 40, 40);
    MoveTo(20, 20);
    wl::headless::DoubleClick(0);
    wl::headless::Pump();
    const std::vector<std::string> left = TakeOf("first");
    EXPECT_EQ(std::count(left.begin(), left.end(), "left double"), 1);
    EXPECT_EQ(Focused(), &first);

    MoveTo(120, 20);
    Take();
    wl::headless::Wheel(120);
    wl::headless::Key(wl::VK_F5, true);
    wl::headless::Key(wl::VK_F5, false);
    wl::headless::Pump();
    const std::vector<std::string> keys = TakeOf("first");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "wheel"), 1) << "the wheel goes to the focused widget";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key down"), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key up"), 1);

    // These calls go straight to the mouse target, which allows a double click without the press
    // that would come before it in the window's messages.
    IMouseTarget& mouse = adapter->GetMouseTarget();
    Take();
    // This press at 20, 20 gives first the capture. Both double clicks follow at 120, 20 over
    // second, but only the left one ends up there.
    mouse.OnRightButtonDown(CDragDropMouseEvent(0x02, {20, 20}));
    mouse.OnRightDoubleClick(CDragDropMouseEvent(0x02, {120, 20}));
    mouse.OnLeftDoubleClick(CDragDropMouseEvent(0x02, {120, 20}));
    EXPECT_EQ(TakeOf("first"), (std::vector<std::string>{"set focus", "right down", "right double"}))
        << "a right double click goes to the capture holder";
    // The trace has just been taken, so second is checked through its recorded positions.
    EXPECT_EQ(second.positions.count("left double"), 1u)
        << "a left double click to the widget under the pointer";
    // Ends the capture that the press above began, so that it does not reach into the rest of the
    // test.
    mouse.OnRightButtonUp(CDragDropMouseEvent(0, {20, 20}));

    first.SetFocus(false);
    EXPECT_EQ(Focused(), nullptr);
    Take();
    wl::headless::Wheel(120);
    wl::headless::Pump();
    EXPECT_TRUE(Take().empty()) << "without focus the wheel is dropped";
}

// The child covers 20 to 40 in window coordinates, so the click at 25, 25 lands on it, and the
// search for a widget that accepts focus goes on upwards.
TEST_F(LightWidgetRouting, AClickOnAChildThatRefusesFocusFocusesTheParent)
{
    CTestLightWidget& parent = Add(*root, "parent", 10, 10, 60, 60);
    CTestLightWidget& child = Add(parent, "child", 10, 10, 20, 20);
    child.SetAcceptFocus(false);
    MoveTo(25, 25);
    Button(0, true);
    Button(0, false);
    EXPECT_EQ(Focused(), &parent);
    EXPECT_EQ(parent.GetWidgetState().GetValue(), IWidgetBase::kStateFocused);
    // The focus is cleared by hand as well, so the null at the end shows that the second click
    // gave it to nobody.
    parent.SetAcceptFocus(false);
    parent.SetFocus(false);
    adapter->GetInputManager().SetFocusedWidget(nullptr);
    Button(0, true);
    Button(0, false);
    EXPECT_EQ(Focused(), nullptr) << "nothing under the pointer takes focus";
}

// Showing the second window makes it the active one, so hovering in the first must not take the
// focus.
TEST_F(LightWidgetRouting, AutoFocusWorksOnlyInTheActiveWindow)
{
    CTestLightWidget& widget = Add(*root, "widget", 10, 10, 40, 40);
    widget.SetAutoFocus(true);
    const wl::HWND other = CreateTopLevel(600, 600, 50, 50);
    wl::ShowWindow(other, wl::SW_SHOW);
    wl::headless::Pump();
    ASSERT_EQ(wl::GetActiveWindow(), other);
    MoveTo(20, 20);
    EXPECT_EQ(Focused(), nullptr);
    // Moves off the widget, so that the next move enters it again, this time in the active window.
    MoveTo(200, 100);
    wl::ShowWindow(other, wl::SW_HIDE);
    wl::ShowWindow(m_top, wl::SW_HIDE);
    wl::ShowWindow(m_top, wl::SW_SHOW);
    wl::headless::Pump();
    ASSERT_EQ(wl::GetActiveWindow(), m_top);
    MoveTo(20, 20);
    EXPECT_EQ(Focused(), &widget);
    // The widget has the focus too, but the state reports the mouse first. Disabled outranks both,
    // and enabling brings the mouse-over state back without a new move.
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateMouseOver);
    widget.SetEnabled(false);
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateDisabled);
    widget.SetEnabled(true);
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateMouseOver);
    wl::DestroyWindow(other);
}

// The focused, captured and hovered widget, or an ancestor of it, leaves the
// tree in every way; input afterwards reaches none of them.
TEST_F(LightWidgetRouting, AWidgetThatLeavesTheTreeIsForgottenByTheInputManager)
{
    // The row removes the widget or its ancestor through references to the test's own pointers, so
    // it can set them to null when the objects are gone. The flag tells which of the two the test
    // has to delete afterwards.
    struct Case
    {
        const char* name;
        bool removeAncestor;
        std::function<void(LightWidgetRouting&, CTestLightWidget*& ancestor, CTestLightWidget*& widget)>
            leave;
    };
    auto& manager = adapter->GetInputManager();
    const std::vector<Case> cases{
        {"RemoveChild", false,
         [](LightWidgetRouting&, CTestLightWidget*& ancestor, CTestLightWidget*& widget)
         { ancestor->RemoveChild(widget); }},
        {"ancestor RemoveChild", true,
         [](LightWidgetRouting& test, CTestLightWidget*& ancestor, CTestLightWidget*&)
         { test.root->RemoveChild(ancestor); }},
        {"SetParent null", false,
         [](LightWidgetRouting&, CTestLightWidget*&, CTestLightWidget*& widget)
         { widget->SetParent(nullptr, 0, nullptr); }},
        {"SetHost", true,
         [](LightWidgetRouting&, CTestLightWidget*& ancestor, CTestLightWidget*&)
         { ancestor->SetHost(nullptr, nullptr); }},
        {"RemoveAllChildren", true,
         [](LightWidgetRouting& test, CTestLightWidget*& ancestor, CTestLightWidget*& widget)
         {
             test.root->RemoveAllChildren();
             ancestor = nullptr;
             widget = nullptr;
         }},
        {"destruction", false,
         [](LightWidgetRouting&, CTestLightWidget*&, CTestLightWidget*& widget)
         {
             delete widget;
             widget = nullptr;
         }},
        {"ancestor destruction", true,
         [](LightWidgetRouting&, CTestLightWidget*& ancestor, CTestLightWidget*& widget)
         {
             delete ancestor;
             ancestor = nullptr;
             widget = nullptr;
         }},
        {"RemoveAllLightWidgets", true,
         [](LightWidgetRouting& test, CTestLightWidget*& ancestor, CTestLightWidget*& widget)
         {
             test.adapter->RemoveAllLightWidgets();
             ancestor = nullptr;
             widget = nullptr;
         }},
    };
    for (const Case& test : cases)
    {
        // The ancestor starts at 10 and the widget at 10 within it, so 30, 30 hits the widget. The
        // button stays down, which makes it focused, captured and hovered at once when it leaves.
        CTestLightWidget* ancestor = &Add(*root, "ancestor", 10, 10, 100, 100);
        CTestLightWidget* widget = &Add(*ancestor, "widget", 10, 10, 40, 40);
        MoveTo(30, 30);
        Button(0, true);
        ASSERT_EQ(Focused(), widget) << test.name;
        ASSERT_EQ(manager.GetMouseCapture(), widget);
        ASSERT_EQ(HoveredWidget(), widget);

        test.leave(*this, ancestor, widget);
        EXPECT_EQ(Focused(), nullptr) << test.name;
        EXPECT_EQ(manager.GetMouseCapture(), nullptr) << test.name;
        EXPECT_EQ(HoveredWidget(), nullptr) << test.name;

        // Completes the press that is still open, then sends further clicks, the wheel and keys. A
        // pointer left behind in the input manager would be used here.
        MoveTo(31, 31);
        Button(0, false);
        Button(0, true);
        Button(0, false);
        wl::headless::Wheel(120);
        wl::headless::Key(wl::VK_SPACE, true, " ");
        wl::headless::Key(wl::VK_SPACE, false);
        MoveTo(250, 150);
        wl::headless::Pump();
        // What left without being deleted belongs to the test now.
        delete (test.removeAncestor ? ancestor : widget);
        // Clears what the row left in the tree, such as an ancestor that lost only its child, and
        // the names in the trace, which the next row uses again.
        root->RemoveAllChildren();
        Take();
    }
}

// The pointer moves from former to next, and former's leave handler deletes next before it is
// entered. The router must notice this and not go on with the widget it had already found.
TEST_F(LightWidgetRouting, AWidgetDestroyedByAnotherWidgetsHandlerIsNotCalled)
{
    CTestLightWidget& former = Add(*root, "former", 10, 10, 40, 40);
    auto* next = &Add(*root, "next", 100, 10, 40, 40);
    former.hook = [this, &next](const std::string& call)
    {
        if (call == "leave" && next != nullptr)
        {
            // RemoveChild hands the widget back without deleting it, so the delete has to follow.
            root->RemoveChild(next);
            delete next;
            next = nullptr;
        }
    };
    MoveTo(20, 20);
    MoveTo(110, 20);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(HoveredWidget(), nullptr);
    MoveTo(111, 20);
    Button(0, true);
    Button(0, false);
    EXPECT_EQ(TakeOf("former"), (std::vector<std::string>{"enter", "move", "leave"}));
    // The hook refers to a local variable of this test, while the widget lives on until the
    // fixture is torn down.
    former.hook = nullptr;
}

// A handler that deletes the whole adapter (a light "Close" button tearing
// down the panel that hosts it) ends the routing: nothing of the adapter is
// touched afterwards.
TEST_F(LightWidgetRouting, AHandlerThatDeletesTheAdapterEndsTheRouting)
{
    const auto at = [](std::uint32_t keys, int x, int y) { return CDragDropMouseEvent(keys, {x, y}); };
    struct Case
    {
        const char* call;
        std::function<void(IMouseTarget&, IKeyboardTarget&)> input;
    };
    // In each row the last call is the one whose handler deletes the adapter, because the targets
    // belong to the adapter and may not be used after it. The rows for left up and left click send
    // the same input: the first ends before the click is reported, the second during it.
    const std::vector<Case> cases{
        {"enter", [&](IMouseTarget& mouse, IKeyboardTarget&) { mouse.OnMouseEnter(at(0, 20, 20)); }},
        {"left down", [&](IMouseTarget& mouse, IKeyboardTarget&) { mouse.OnLeftButtonDown(at(1, 20, 20)); }},
        {"left up",
         [&](IMouseTarget& mouse, IKeyboardTarget&)
         {
             mouse.OnLeftButtonDown(at(1, 20, 20));
             mouse.OnLeftButtonUp(at(0, 20, 20));
         }},
        {"left click",
         [&](IMouseTarget& mouse, IKeyboardTarget&)
         {
             mouse.OnLeftButtonDown(at(1, 20, 20));
             mouse.OnLeftButtonUp(at(0, 20, 20));
         }},
        {"right click",
         [&](IMouseTarget& mouse, IKeyboardTarget&)
         {
             mouse.OnRightButtonDown(at(2, 20, 20));
             mouse.OnRightButtonUp(at(0, 20, 20));
         }},
        {"leave",
         [&](IMouseTarget& mouse, IKeyboardTarget&)
         {
             mouse.OnMouseMove(at(0, 20, 20));
             mouse.OnLeftButtonDown(at(1, 20, 20));
             mouse.OnMouseMove(at(1, 200, 100));
         }},
        {"drag",
         [&](IMouseTarget& mouse, IKeyboardTarget&)
         {
             mouse.OnLeftButtonDown(at(1, 20, 20));
             mouse.OnMouseDrag(at(1, 22, 20));
         }},
        {"kill focus",
         [&](IMouseTarget& mouse, IKeyboardTarget& keyboard)
         {
             mouse.OnLeftButtonDown(at(1, 20, 20));
             keyboard.OnKillFocus(Private::CDummyEvent());
         }},
    };
    for (const Case& test : cases)
    {
        // Each row uses up an adapter; the first takes the one from SetUp. The window member stays
        // as it was, since this test does not send input through the window.
        if (adapter == nullptr)
        {
            adapter = std::make_unique<CLightWidgetAdapter>(root.get(), false);
            ASSERT_TRUE(adapter->CreateInWidget(m_host));
        }
        CTestLightWidget& widget = Add(*root, "widget", 10, 10, 40, 40);
        widget.hook = [this, &test](const std::string& call)
        {
            if (call == test.call)
            {
                // reset empties the pointer before it deletes, so if the teardown brings the same
                // call again, the nested reset finds nothing to delete.
                adapter.reset();
            }
        };
        test.input(adapter->GetMouseTarget(), adapter->GetKeyboardTarget());
        EXPECT_EQ(adapter, nullptr) << test.call;
        widget.hook = nullptr;
        // The root belongs to the test, so the widget outlives the adapter and must no longer lead
        // to its input manager.
        EXPECT_EQ(widget.GetInputManager(), nullptr) << test.call;
        root->RemoveAllChildren();
    }
}

// The same through the adapter's window: its message road touches nothing of
// the adapter after a handler deleted it.
TEST_F(LightWidgetRouting, AHandlerThatDeletesTheAdapterEndsItsMessage)
{
    struct Case
    {
        const char* call;
        std::function<void()> prepare;
        std::function<void()> act;
    };
    // prepare brings the pointer and the buttons to the point just before the call; act then sends
    // the one input that causes it.
    const std::vector<Case> cases{
        {"enter", [&] { MoveTo(250, 150); }, [&] { MoveTo(20, 20); }},
        {"left down", [&] { MoveTo(20, 20); }, [&] { Button(0, true); }},
        {"left up", [&] { MoveTo(20, 20), Button(0, true); }, [&] { Button(0, false); }},
        {"left click", [&] { MoveTo(20, 20), Button(0, true); }, [&] { Button(0, false); }},
        {"right click", [&] { MoveTo(20, 20), Button(1, true); }, [&] { Button(1, false); }},
        {"drag", [&] { MoveTo(20, 20), Button(0, true); }, [&] { MoveTo(24, 20); }},
    };
    for (const Case& test : cases)
    {
        CTestLightWidget& widget = Add(*root, "widget", 10, 10, 40, 40);
        // Runs before the hook is set, because an enter or a press during the preparation must not
        // delete the adapter yet.
        test.prepare();
        widget.hook = [this, &test](const std::string& call)
        {
            if (call == test.call)
            {
                adapter.reset();
            }
        };
        test.act();
        EXPECT_EQ(adapter, nullptr) << test.call;
        widget.hook = nullptr;
        // Some rows end with a button still down. Releasing both, moving away and advancing the
        // clock keep the input of one row out of the next.
        wl::headless::Button(0, false);
        wl::headless::Button(1, false);
        MoveTo(250, 150);
        wl::headless::AdvanceClock(1000);
        root->RemoveAllChildren();
        adapter = std::make_unique<CLightWidgetAdapter>(root.get(), false);
        ASSERT_TRUE(adapter->CreateInWidget(m_host));
        // The new adapter has a new window, and MoveTo sends its input to the handle stored here.
        window = adapter->GetNativeHandle();
    }
}

// Size and enabled state go from the root to the adapter, and the cursor comes from the hovered
// widget.
TEST_F(LightWidgetRouting, TheAdapterFollowsItsRootAndForgetsInputWithItsWindow)
{
    EXPECT_EQ(adapter->GetSize(), Core::C2DSize(300, 200));
    root->SetSize({250, 150});
    EXPECT_EQ(adapter->GetClientSize(), Core::C2DSize(250, 150));
    root->SetEnabled(false);
    EXPECT_FALSE(adapter->IsEnabled());
    root->SetEnabled(true);

    CTestLightWidget& widget = Add(*root, "widget", 10, 10, 40, 40);
    EXPECT_FALSE(adapter->HitTestClient({100, 100})) << "the root takes no mouse";
    EXPECT_TRUE(adapter->HitTestClient({20, 20}));
    MoveTo(20, 20);
    EXPECT_EQ(adapter->GetCursor(), widget.GetCursor());
    Button(0, true);
    Button(0, false);
    // Drops the calls of the click, so the next check sees just what destroying the window causes:
    // the focused widget is told that it lost the focus.
    Take();
    adapter->DestroySystemObject();
    EXPECT_EQ(TakeOf("widget"), (std::vector<std::string>{"kill focus"}));
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(adapter->GetCursor(), nullptr);
}

// First the root is opaque, so the picture shows its black around the red widget. Then it becomes
// transparent again for the questions about the mouse.
TEST_F(LightWidgetRouting, TheAdapterWindowPaintsTheTreeAndIsTransparentWhereNoWidgetTakesTheMouse)
{
    CTestLightWidget& widget = Add(*root, "widget", 10, 10, 40, 40);
    widget.graphics.red = 1;
    root->graphics.alpha = 1;
    root->Invalidate();
    wl::headless::Pump();
    const wl::headless::Image image = wl::headless::Snapshot(window);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Pixel(20, 20), wl::RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(100, 100), wl::RGB(0, 0, 0));

    root->graphics.alpha = 0;
    // With the adapter itself insensitive, its answer depends on the tree: it is true while a
    // sensitive widget is left and false once both are switched off.
    adapter->SetMouseSensitive(false);
    root->SetMouseSensitive(true);
    EXPECT_TRUE(adapter->IsMouseSensitive()) << "a sensitive widget in the tree";
    // The root is sensitive now, but being transparent it still does not hold the point.
    EXPECT_FALSE(adapter->HitTestClient({100, 100}));
    EXPECT_TRUE(adapter->HitTestClient({20, 20}));
    widget.SetMouseSensitive(false);
    root->SetMouseSensitive(false);
    EXPECT_FALSE(adapter->IsMouseSensitive());
}

// Counts the child iterators made over it and the questions whether it is
// shown, which walk its ancestors: the visits of tree walks.
class CVisitCountingWidget : public CTestLightWidget
{
public:
    // The counter is shared by the widgets and has to outlive them. They get no trace, so nothing
    // is written for their calls.
    CVisitCountingWidget(std::string name, int& visits) : CTestLightWidget(std::move(name)), m_visits(visits)
    {
    }
    Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() override
    {
        ++m_visits;
        return CTestLightWidget::CreateChildIterator();
    }
    bool IsShown() const override
    {
        // The method is const, but the counter behind the reference may still be changed.
        ++m_visits;
        return CTestLightWidget::IsShown();
    }

private:
    int& m_visits;
};

// Runs the same moves with 10 and then with 100 insensitive widgets and expects the same number of
// visits. The root is a plain test widget, so what is done on the root itself does not count.
TEST_F(LightWidgetRouting, APointerMoveVisitsOnlyTheWidgetsUnderThePointer)
{
    // Neither the adapter nor the root takes the mouse, and many widgets
    // that take none come before the one that does: the moves over it cost
    // the same whatever their number.
    adapter->SetMouseSensitive(false);
    int visits = 0;
    int moveVisits[2] = {};
    const int counts[2] = {10, 100};
    for (int size = 0; size < 2; ++size)
    {
        for (int index = 0; index < counts[size]; ++index)
        {
            auto* widget = new CVisitCountingWidget("insensitive", visits);
            widget->Place(0, 0, 5, 5);
            widget->SetMouseSensitive(false);
            root->AddChild(widget, 1, nullptr);
        }
        auto* target = new CVisitCountingWidget("target", visits);
        target->Place(100, 100, 50, 50);
        root->AddChild(target, 1, nullptr);
        // Puts the pointer on an empty spot before the counter is cleared, so the visits from
        // building the tree are left out and the entering of the target is included.
        MoveTo(250, 20);
        visits = 0;
        for (int move = 0; move < 10; ++move)
        {
            MoveTo(110 + move, 120);
        }
        EXPECT_TRUE(adapter->HitTestClient({120, 120}));
        EXPECT_FALSE(adapter->HitTestClient({250, 20})) << "no widget there";
        moveVisits[size] = visits;
        EXPECT_EQ(Hovered(), "target");
        // Deletes the widgets of this round, so the next begins with an empty root and none is
        // left to use the local counter after the test.
        adapter->RemoveAllLightWidgets();
        wl::headless::Pump();
    }
    // Without this the equality below would also hold if nothing were counted at all.
    EXPECT_GT(moveVisits[0], 0);
    EXPECT_EQ(moveVisits[1], moveVisits[0]);
}

// The second adapter is never given a window. Its constructor alone makes it the parent, and its
// destructor has to undo that, because the root outlives it.
TEST_F(LightWidgetRouting, AnAdapterThatDoesNotOwnItsRootLeavesItDetached)
{
    CTestLightWidget other("other");
    {
        CLightWidgetAdapter second(&other, false);
        EXPECT_EQ(other.GetParent(), &second);
    }
    EXPECT_EQ(other.GetParent(), nullptr);
    EXPECT_EQ(other.GetInputManager(), nullptr);
}

// Here the size travels downwards, from the frame to the adapter and on to the root, while an
// adapter in a widget takes its size from the root.
TEST_F(LightWidgetRouting, AnAdapterCreatedInAWindowIsItsContentAndFollowsItsSize)
{
    CTestLightWidget content("content");
    CLightWidgetAdapter inWindow(&content, false);
    CFrameWindow frame;
    ASSERT_TRUE(frame.CreateNativeWindow(nullptr));
    ASSERT_TRUE(inWindow.CreateInWindow(&frame));
    EXPECT_EQ(frame.GetContentWidget(), &inWindow);
    frame.SetSize({220, 140});
    EXPECT_EQ(content.GetSize(), Core::C2DSize(220, 140));
    // Destroys the window while the adapter and its root still exist.
    frame.DestroySystemObject();
}
// Counts the questions for its position and can run a hook inside its hit
// test, as a skin widget's script may.
class CProbedWidget : public Testing::CPositionCountingWidget
{
public:
    using CPositionCountingWidget::CPositionCountingWidget;
    // The hook runs before the base class answers, so the tree can change while the search is
    // waiting for this widget.
    bool HitTest(const Core::C2DPoint& point) override
    {
        if (onHitTest)
        {
            onHitTest();
        }
        return CPositionCountingWidget::HitTest(point);
    }

    std::function<void()> onHitTest;
};

// The widget a search at the point should find among the root's children
// (which have none of their own): the topmost shown one strictly holding the
// point that takes the mouse there, walking them all.
ILightWidget* WalkForMouseWidget(ILightWidget& root, const Core::C2DPoint& point)
{
    // The caller owns the iterator. Going from the last child to the first meets the topmost one
    // first, so the first match is the answer.
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(root.CreateChildIterator());
    for (children->GoToLast(); !children->IsDone(); children->Previous())
    {
        ILightWidget& child = *children->GetValue();
        const Core::C2DRectangle rect(child.GetPosition(), child.GetSize());
        const Core::C2DPoint inside{point.x - rect.x, point.y - rect.y};
        // Both edges are excluded: a child at 10 with a width of 3 holds 11 and 12, and one with a
        // width of 0 holds nothing. HitTest comes last, so it is asked only of a child that passes
        // the other conditions.
        if (inside.x > 0 && inside.x < rect.width && inside.y > 0 && inside.y < rect.height &&
            child.IsShown() && child.IsEnabled() && child.IsMouseSensitive() && child.HitTest(inside))
        {
            return &child;
        }
    }
    return nullptr;
}

// Compares the search with the plain walk after each kind of change, so an index that is not
// renewed after one of them shows up as a different widget.
TEST_F(LightWidgetRouting, SearchesAmongManyChildrenFindWhatAWalkFindsAsTheChildrenChange)
{
    std::mt19937 random(7);
    const auto pick = [&](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<CTestLightWidget*> children;
    const auto add = [&]
    {
        auto* const child = new CTestLightWidget("child " + std::to_string(children.size()));
        // Mostly small, some empty or thin, a few spanning the root.
        const bool large = pick(0, 19) == 0;
        child->Place(pick(-10, 290), pick(-10, 190), large ? pick(100, 320) : pick(0, 24),
                     large ? pick(100, 220) : pick(0, 24));
        child->graphics.alpha = pick(0, 9) == 0 ? 0 : 1;
        child->SetVisible(pick(0, 9) != 0);
        child->SetMouseSensitive(pick(0, 9) != 0);
        // About a quarter of the additions name one of the first entries of the list as the
        // sibling to go by. The modulo keeps the index valid while the list is still short, and
        // the test for an empty list comes first so that it never divides by 0.
        root->AddChild(child, 1,
                       children.empty() || pick(0, 3) != 0 ? nullptr
                                                           : children[pick(0, 10) % children.size()]);
        children.push_back(child);
    };
    for (int count = 0; count < 400; ++count)
    {
        add();
    }
    const auto expectSameAsWalk = [&](const std::string& after)
    {
        // Twice: the first search after a change walks, the second uses the
        // index made for it.
        for (int pass = 0; pass < 2; ++pass)
        {
            // The grid has 69 rows of 102 points and starts and ends outside the 300 by 200 of the
            // root. A failed assertion leaves this lambda only, so the test goes on with the next
            // change.
            for (int y = -2; y < 204; y += 3)
            {
                for (int x = -2; x < 304; x += 3)
                {
                    ASSERT_EQ(FindMouseWidget(*root, {x, y}), WalkForMouseWidget(*root, {x, y}))
                        << after << ", pass " << pass << ", at " << x << ", " << y;
                }
            }
        }
    };
    expectSameAsWalk("the first children");
    const std::vector<std::pair<std::string, std::function<void(CTestLightWidget&)>>> changes = {
        {"moves",
         [&](CTestLightWidget& child) {
             child.MoveBy({pick(-40, 40), pick(-40, 40)});
         }},
        {"resizes",
         [&](CTestLightWidget& child) {
             child.SetSize({pick(0, 60), pick(0, 60)});
         }},
        {"a move to the front", [&](CTestLightWidget& child) { child.BringToFront(); }},
        {"hiding and showing", [&](CTestLightWidget& child) { child.SetVisible(!child.IsVisible()); }},
        {"removals",
         [&](CTestLightWidget& child)
         {
             // The root gives the child back without deleting it. It leaves the list before the
             // delete, so no later pick can reach it.
             root->RemoveChild(&child);
             children.erase(std::find(children.begin(), children.end(), &child));
             delete &child;
         }},
    };
    for (const auto& [name, change] : changes)
    {
        for (int count = 0; count < 40; ++count)
        {
            // The size is read again for each pick, because removals shorten the list.
            change(*children[pick(0, static_cast<int>(children.size()) - 1)]);
        }
        expectSameAsWalk(name);
    }
    // Additions are tried after the removals, when the root has already lost children.
    for (int count = 0; count < 40; ++count)
    {
        add();
    }
    expectSameAsWalk("additions");
}

// Item i reaches from 2i to 2i + 3, so it overlaps its neighbours, but the point 2i + 1 is on the
// edge of the item before and strictly inside item i alone.
TEST_F(LightWidgetRouting, ASearchAmongManyChildrenAsksOnlyThoseNearThePoint)
{
    // A row of 4,096 widgets 2 units wide, as a skin's collection makes.
    root->SetSize({8200, 20});
    std::vector<CProbedWidget*> row;
    for (int index = 0; index < 4096; ++index)
    {
        row.push_back(new CProbedWidget("item " + std::to_string(index)));
        row.back()->Place(2 * index, 0, 3, 3);
        root->AddChild(row.back(), 1, nullptr);
    }
    // The first search walks the children and the second one uses the index, so the counts below
    // are those of the index.
    FindMouseWidget(*root, {1, 1});
    FindMouseWidget(*root, {1, 1});
    // Adds up the position questions since the last call and sets each counter back to 0. The call
    // that ignores the result discards the questions of the first searches.
    const auto asked = [&]
    {
        int total = 0;
        for (CProbedWidget* const widget : row)
        {
            total += std::exchange(widget->positions, 0);
        }
        return total;
    };
    asked();
    for (const int index : {0, 17, 2048, 4095})
    {
        EXPECT_EQ(FindMouseWidget(*root, {2 * index + 1, 1}), row[index]);
        EXPECT_LE(asked(), 4) << "item " << index;
    }
    // Item 17 now covers y 10 to 13 and still x 34 to 37. Its old point 35, 1 must be empty, since
    // item 16 ends exactly at 35.
    row[17]->MoveBy({0, 10});
    FindMouseWidget(*root, {35, 11});
    EXPECT_EQ(FindMouseWidget(*root, {35, 11}), row[17]) << "found at its new place";
    EXPECT_EQ(FindMouseWidget(*root, {35, 1}), nullptr) << "no longer at its old one";
}

TEST_F(LightWidgetRouting, AHitTestThatChangesTheChildrenDuringASearchThroughTheIndex)
{
    // The children are not owned, so that the hooks can take them all out
    // while the search still holds their places.
    std::vector<std::unique_ptr<CProbedWidget>> children;
    for (int index = 0; index < 100; ++index)
    {
        children.push_back(std::make_unique<CProbedWidget>("child " + std::to_string(index)));
        children.back()->Place(10, 10, 20, 20);
        // All children share one place, and only the bottom one is opaque. The search therefore
        // has to pass the upper ones, including the one with the hook, before it finds an answer.
        children.back()->graphics.alpha = index == 0 ? 1 : 0;
        root->AddChild(children.back().get(), 0, nullptr);
    }
    std::vector<std::unique_ptr<CProbedWidget>> added;
    struct Case
    {
        std::string name;
        std::function<void()> hook;
        // Only the bottom child takes the mouse.
        bool bottomFound;
    };
    const Case cases[] = {
        {"takes every child out", [&] { root->RemoveAllChildren(); }, false},
        {"adds children at the point",
         [&]
         {
             // The root does not own the added widget, so the vector keeps it alive during the
             // search and after it. It lies on top at the same point, but the search that is under
             // way has passed that place and must still give the bottom child.
             added.push_back(std::make_unique<CProbedWidget>("added"));
             added.back()->Place(10, 10, 20, 20);
             root->AddChild(added.back().get(), 0, nullptr);
         },
         true},
    };
    for (const Case& row : cases)
    {
        // Brings back the children that the end of the previous round took out.
        for (auto& child : children)
        {
            root->AddChild(child.get(), 0, nullptr);
        }
        // Prepares the index while no hook is set, so that the next search goes through it when
        // the hook runs.
        FindMouseWidget(*root, {15, 15});
        children[50]->onHitTest = row.hook;
        EXPECT_EQ(FindMouseWidget(*root, {15, 15}), row.bottomFound ? children[0].get() : nullptr)
            << row.name;
        children[50]->onHitTest = nullptr;
        // Takes out the widgets, which belong to the vectors of this test, before those are
        // destroyed.
        root->RemoveAllChildren();
    }
}
} // namespace
} // namespace Orvik::GUI
