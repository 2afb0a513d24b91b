/*
 * Sends input to a light-widget adapter while the widget receiving it is removed in the middle of
 * the delivery. Build makes a fresh parent and widget, a handler or a listener runs one of the
 * removals during the input, and Afterwards sends more input to show that the adapter has dropped
 * the widget. The fixture's raw pointers may dangle once a removal has run, so the removal's
 * widgetLives flag decides whether the test still has to delete the widget. The first test goes
 * through the widget's handlers, the second through its events.
 */
#include "gui/CDummyEvent.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetAdapter.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32MouseWheelEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"
#include "gui/tests/WindowTestObjects.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"

#include <functional>
#include <memory>
#include <string>

namespace Orvik::GUI
{
namespace
{
using Testing::CFillGraphics;
using Testing::CTestLightWidget;

using Reaction = std::function<void(const std::string& call)>;

// A light widget whose mouse and keyboard handlers tell a reaction of the
// test which call they got; the reaction may destroy the widget.
class CReactingWidget : public CLightWidget
{
public:
    // The handlers keep a reference to the caller's reaction, not a copy. A test can therefore
    // assign a new reaction after the widget is built, and the function being run is not destroyed
    // along with the widget. The reaction must outlive the widget.
    explicit CReactingWidget(const Reaction& reaction) : m_mouse(reaction), m_keyboard(reaction)
    {
        // Done in the constructor's body, when m_graphics already exists. The destructor
        // disconnects for the matching reason: by the time the base class is destroyed, m_graphics
        // and the GetGraphics override are gone.
        ConnectGraphics();
    }
    ~CReactingWidget() override { DisconnectGraphics(); }

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    IMouseTarget& GetMouseHandler() override { return m_mouse; }
    IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

private:
    class CMouse : public CMouseTarget
    {
    public:
        explicit CMouse(const Reaction& reaction) : CMouseTarget(nullptr), m_reaction(reaction) {}
        void OnLeftButtonDown(const IMouseEvent&) override { m_reaction("left down"); }
        void OnLeftButtonUp(const IMouseEvent&) override { m_reaction("left up"); }
        void OnLeftClick(const IMouseEvent&) override { m_reaction("left click"); }
        void OnLeftDoubleClick(const IMouseEvent&) override { m_reaction("left double"); }
        void OnRightButtonDown(const IMouseEvent&) override { m_reaction("right down"); }
        void OnRightButtonUp(const IMouseEvent&) override { m_reaction("right up"); }
        void OnRightClick(const IMouseEvent&) override { m_reaction("right click"); }
        void OnRightDoubleClick(const IMouseEvent&) override { m_reaction("right double"); }
        void OnMouseEnter(const IMouseEvent&) override { m_reaction("enter"); }
        void OnMouseMove(const IMouseEvent&) override { m_reaction("move"); }
        void OnMouseHover(const IMouseEvent&) override { m_reaction("hover"); }
        void OnMouseLeave(const IEvent&) override { m_reaction("leave"); }
        bool OnMouseDrag(const IMouseEvent&) override
        {
            // The reaction may delete the widget and this handler with it, so nothing after the
            // call may touch a member; the result is a constant.
            m_reaction("drag");
            return true;
        }
        void OnMouseWheel(const IMouseWheelEvent&) override { m_reaction("wheel"); }

    private:
        const Reaction& m_reaction;
    };

    class CKeyboard : public CKeyboardTarget
    {
    public:
        explicit CKeyboard(const Reaction& reaction) : CKeyboardTarget(nullptr), m_reaction(reaction) {}
        void OnKeyDown(const IKeyEvent&) override { m_reaction("key down"); }
        void OnKeyUp(const IKeyEvent&) override { m_reaction("key up"); }
        bool WantsKey(const IKeyEvent&) override
        {
            // As with a drag, the handler may no longer exist when the reaction returns.
            m_reaction("wants key");
            return true;
        }
        void OnSetFocus(const IEvent&) override { m_reaction("set focus"); }
        void OnKillFocus(const IEvent&) override { m_reaction("kill focus"); }

    private:
        const Reaction& m_reaction;
    };

    CFillGraphics m_graphics;
    CMouse m_mouse;
    CKeyboard m_keyboard;
};

// Runs a function when executed with any argument.
template <class Arg> class CArgFunction : public Core::TIArgCommand<Arg>
{
public:
    explicit CArgFunction(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute(Arg) override { m_function(); }

private:
    std::function<void()> m_function;
};

// Accepts whichever key arrives, so that the key pressed event registered with it also fires for
// the Return key the tests send.
class CAnyKey : public IKeyEventFilter
{
public:
    bool Accept(const IKeyEvent&) override { return true; }
};

// A headless top-level window holding a light-widget adapter over a root of
// 300 × 200; the widget under test lies at (20, 20)–(60, 60) inside a parent
// at (10, 10). Input is given to the adapter's targets, as its window does.
class LightWidgetDestroyedByItsInput : public Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        top = CreateTopLevel(100, 100, 300, 200);
        root = std::make_unique<CTestLightWidget>("root");
        root->SetSize({300, 200});
        root->graphics.alpha = 0;
        adapter = std::make_unique<CLightWidgetAdapter>(root.get(), false);
        ASSERT_TRUE(adapter->CreateInWidget(CWidgetAdapter::GetOrCreate(top)));
    }

    void TearDown() override
    {
        // The adapter was given a plain pointer to the root, so it goes first, and both go before
        // the layer is released.
        adapter.reset();
        root.reset();
        GuiTest::TearDown();
    }

public:
    // Needs a root without an earlier parent. Both widgets are added as owned, so deleting the
    // parent deletes the widget too. The two offsets of (10, 10) add up, which puts the 40 × 40
    // widget at (20, 20) in the root.
    void Build()
    {
        parent = new CTestLightWidget("parent");
        parent->Place(10, 10, 100, 100);
        root->AddChild(parent, 1, nullptr);
        widget = new CReactingWidget(reaction);
        widget->SetPosition({10, 10});
        widget->SetSize({40, 40});
        parent->AddChild(widget, 1, nullptr);
    }

    IMouseTarget& Mouse() { return adapter->GetMouseTarget(); }
    IKeyboardTarget& Keyboard() { return adapter->GetKeyboardTarget(); }

    // Input after the widget went: the adapter must hold nothing of it.
    void Afterwards()
    {
        // (30, 30) is where the widget was. A move, press, drag, release, wheel turn and key there
        // would reach it if the adapter still held it as hovered, focused or capturing.
        const CDragDropMouseEvent inside(0, {30, 30});
        Mouse().OnMouseMove(inside);
        Mouse().OnLeftButtonDown(CDragDropMouseEvent(1, {30, 30}));
        Mouse().OnMouseDrag(CDragDropMouseEvent(1, {32, 30}));
        Mouse().OnLeftButtonUp(inside);
        Mouse().OnMouseWheel(CWin32MouseWheelEvent(wheel));
        Keyboard().OnKeyDown(CWin32KeyEvent(enter));
        // This point is outside the parent, which ends at (110, 110), but inside the root, so the
        // pointer leaves whatever it was over before it leaves the adapter altogether.
        Mouse().OnMouseMove(CDragDropMouseEvent(0, {250, 150}));
        Mouse().OnMouseLeave(Private::CDummyEvent());
    }

    wl::HWND top = nullptr;
    std::unique_ptr<CTestLightWidget> root;
    std::unique_ptr<CLightWidgetAdapter> adapter;
    CTestLightWidget* parent = nullptr;
    CReactingWidget* widget = nullptr;
    // Starts as a function that does nothing, since calling an empty std::function throws.
    Reaction reaction = [](const std::string&) {};
    CWin32NativeEvent enter{nullptr, wl::WM_KEYDOWN, wl::VK_RETURN, 0};
    // WM_MOUSEWHEEL carries the wheel's turn in the high word of wParam, and 120 is one notch. The
    // low word of 0 says that no button or key is held.
    CWin32NativeEvent wheel{nullptr, wl::WM_MOUSEWHEEL, wl::WPARAM(120) << 16, 0};
};

// How the widget goes; the ones that only leave the tree are deleted by the
// test afterwards.
struct Removal
{
    const char* name;
    std::function<void(LightWidgetDestroyedByItsInput&)> remove;
    // True only where the widget is taken out of its parent: ownership then passes to the test,
    // which must delete it. In the other two cases it is already gone.
    bool widgetLives;
};

const Removal kRemovals[] = {
    {"deletes itself", [](auto& test) { delete test.widget; }, false},
    {"leaves its parent", [](auto& test) { test.parent->RemoveChild(test.widget); }, true},
    {"deletes its parent", [](auto& test) { delete test.parent; }, false},
};

TEST_F(LightWidgetDestroyedByItsInput, AHandlerThatRemovesItsWidgetEndsTheDelivery)
{
    // The keys argument is the mask of buttons held: 1 for the left, 2 for the right, and 0 once
    // they are released.
    const auto at = [](std::uint32_t keys, int x, int y) { return CDragDropMouseEvent(keys, {x, y}); };
    const auto press = [&](std::uint32_t button) { Mouse().OnLeftButtonDown(at(button, 30, 30)); };
    // Pairs a handler's call with the input that leads to it. One input can cause several calls: a
    // press gives both "left down" and "set focus", and a release gives both "left up" and "left
    // click". Such an input is listed once per call, so that the widget is removed at each of
    // these points.
    struct Input
    {
        const char* call;
        std::function<void()> run;
    };
    const Input inputs[] = {
        {"left down", [&] { press(1); }},
        {"set focus", [&] { press(1); }},
        {"left up",
         [&]
         {
             press(1);
             Mouse().OnLeftButtonUp(at(0, 30, 30));
         }},
        {"left click",
         [&]
         {
             press(1);
             Mouse().OnLeftButtonUp(at(0, 30, 30));
         }},
        {"left double", [&] { Mouse().OnLeftDoubleClick(at(1, 30, 30)); }},
        {"right down", [&] { Mouse().OnRightButtonDown(at(2, 30, 30)); }},
        {"right up",
         [&]
         {
             Mouse().OnRightButtonDown(at(2, 30, 30));
             Mouse().OnRightButtonUp(at(0, 30, 30));
         }},
        {"right click",
         [&]
         {
             Mouse().OnRightButtonDown(at(2, 30, 30));
             Mouse().OnRightButtonUp(at(0, 30, 30));
         }},
        {"right double", [&] { Mouse().OnRightDoubleClick(at(2, 30, 30)); }},
        {"enter", [&] { Mouse().OnMouseMove(at(0, 30, 30)); }},
        {"move",
         [&]
         {
             // The first move only enters the widget; the second, one pixel on, is the one meant
             // to remove it.
             Mouse().OnMouseMove(at(0, 30, 30));
             Mouse().OnMouseMove(at(0, 31, 30));
         }},
        {"hover", [&] { Mouse().OnMouseHover(at(0, 30, 30)); }},
        {"leave",
         [&]
         {
             // The widget has to be entered before it can be left; (250, 150) is outside it and
             // its parent.
             Mouse().OnMouseMove(at(0, 30, 30));
             Mouse().OnMouseMove(at(0, 250, 150));
         }},
        {"drag",
         [&]
         {
             // A drag needs the button down on the widget first. The reaction ignores the calls
             // caused by the press, because it waits for "drag".
             press(1);
             Mouse().OnMouseDrag(at(1, 32, 30));
         }},
        {"wheel",
         [&]
         {
             // The press gives the widget the focus first, as in the keyboard cases below.
             press(1);
             Mouse().OnMouseWheel(CWin32MouseWheelEvent(wheel));
         }},
        {"wants key",
         [&]
         {
             press(1);
             Keyboard().WantsKey(CWin32KeyEvent(enter));
         }},
        {"key down",
         [&]
         {
             press(1);
             Keyboard().OnKeyDown(CWin32KeyEvent(enter));
         }},
        {"key up",
         [&]
         {
             press(1);
             Keyboard().OnKeyUp(CWin32KeyEvent(enter));
         }},
        {"kill focus",
         [&]
         {
             // Without the press the widget would have no focus to lose.
             press(1);
             Keyboard().OnKillFocus(Private::CDummyEvent());
         }},
    };
    for (const Removal& removal : kRemovals)
    {
        for (const Input& input : inputs)
        {
            // Each pair of removal and input gets new widgets, since the previous round destroyed
            // or detached the old ones.
            Build();
            bool removed = false;
            // Assigned after Build, which works because the handlers refer to this same object.
            reaction = [&](const std::string& call)
            {
                if (call == input.call && !removed)
                {
                    // Set before the removal, which can itself cause further calls. A second
                    // removal would use pointers that are already dangling.
                    removed = true;
                    removal.remove(*this);
                }
            };
            input.run();
            EXPECT_TRUE(removed) << removal.name << " on " << input.call;
            // The old reaction refers to this round's locals. The input sent below must neither
            // run it nor remove anything.
            reaction = [](const std::string&) {};
            // Many of these inputs gave the widget focus or capture before it went; the adapter
            // must hold neither afterwards.
            EXPECT_EQ(adapter->GetInputManager().GetFocusedWidget(), nullptr)
                << removal.name << " on " << input.call;
            EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr)
                << removal.name << " on " << input.call;
            Afterwards();
            if (removal.widgetLives)
            {
                delete widget;
            }
            // Clears out the parent where it survived, so that the next Build starts from an empty
            // root.
            root->RemoveAllChildren();
        }
    }
}

// The widget's own events call out as well: a listener that removes the
// widget ends the delivery just the same.
TEST_F(LightWidgetDestroyedByItsInput, AListenerOfItsEventsThatRemovesTheWidgetEndsTheDelivery)
{
    struct Listening
    {
        const char* name;
        // Attaches the removal to one of the widget's events; the input beside it is what makes
        // that event fire.
        std::function<void(CLightWidget&, const std::function<void()>&)> listen;
        std::function<void(LightWidgetDestroyedByItsInput&)> input;
    };
    // The commands are owned by the test, not the widget, because each one is still running when
    // the widget it listens to is destroyed. The next removal's round replaces them, after the old
    // widget has gone.
    std::unique_ptr<CArgFunction<const IEvent&>> any;
    std::unique_ptr<CArgFunction<const IMouseEvent&>> button;
    std::unique_ptr<CArgFunction<const IKeyEvent&>> key;
    std::unique_ptr<Core::ICommand> state;
    CAnyKey anyKey;
    const Listening listenings[] = {
        {"any event on a press",
         [&](CLightWidget& target, const std::function<void()>& remove)
         {
             any = std::make_unique<CArgFunction<const IEvent&>>(remove);
             target.GetEventProvider().AddListener(any.get());
         },
         [](auto& test) {
             test.Mouse().OnLeftButtonDown(CDragDropMouseEvent(1, {30, 30}));
         }},
        {"button event on a release",
         [&](CLightWidget& target, const std::function<void()>& remove)
         {
             button = std::make_unique<CArgFunction<const IMouseEvent&>>(remove);
             target.GetMouseButtonEvent().AddListener(button.get());
         },
         [](auto& test) {
             // A release with no press before it is enough to raise the button event.
             test.Mouse().OnLeftButtonUp(CDragDropMouseEvent(0, {30, 30}));
         }},
        {"key pressed event",
         [&](CLightWidget& target, const std::function<void()>& remove)
         {
             key = std::make_unique<CArgFunction<const IKeyEvent&>>(remove);
             target.GetKeyPressedEvent(&anyKey).AddListener(key.get());
             // Gives the widget the focus directly, so the key reaches it without a press that
             // would raise other events.
             target.SetFocus(true);
         },
         [](auto& test) { test.Keyboard().OnKeyDown(CWin32KeyEvent(test.enter)); }},
        {"state change on entering",
         [&](CLightWidget& target, const std::function<void()>& remove)
         {
             state = std::make_unique<Testing::CFunctionCommand>(remove);
             target.GetWidgetState().GetValueChangedEvent().AddListener(state.get());
         },
         [](auto& test) {
             // The pointer entering the widget changes its state, which raises the value changed
             // event.
             test.Mouse().OnMouseMove(CDragDropMouseEvent(0, {30, 30}));
         }},
    };
    for (const Removal& removal : kRemovals)
    {
        for (const Listening& listening : listenings)
        {
            Build();
            bool removed = false;
            listening.listen(*widget,
                             [&]
                             {
                                 // A single press can raise more than one event, so only the first
                                 // may run the removal.
                                 if (!removed)
                                 {
                                     removed = true;
                                     removal.remove(*this);
                                 }
                             });
            listening.input(*this);
            EXPECT_TRUE(removed) << removal.name << " on " << listening.name;
            // Sent with the listener's command still alive. In the case where the widget lives on,
            // it is out of the tree but keeps its listener.
            Afterwards();
            if (removal.widgetLives)
            {
                // Only a widget that left its parent gets here; it has no owner any more.
                delete widget;
            }
            root->RemoveAllChildren();
        }
    }
}
} // namespace
} // namespace Orvik::GUI
