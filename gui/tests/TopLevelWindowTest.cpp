/*
 * Checks real top-level windows on the headless windowing layer: style and stored state, closing,
 * modal loops, focus and keys, centring, monitor scale and calls from other threads. Input is
 * simulated and then pumped, and results are read both from the window object and from its native
 * handle. Many tests destroy the window, or delete its object, from inside one of its own
 * notifications. Window objects survive the loss of their native window and can create it again,
 * so IsCreated and the object's lifetime are separate things.
 */
#include "gui/CFrameWindow.h"
#include "gui/CGenericWindow.h"
#include "gui/CenterWindow.h"
#include "gui/PublicWindowFunctions.h"
#include "gui/WindowCreation.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::CFunctionCommand;
using Testing::CTestButton;
using Testing::CTestContent;

wl::DWORD StyleOf(wl::HWND window)
{
    return static_cast<wl::DWORD>(wl::GetWindowLongPtr(window, wl::GWL_STYLE));
}

wl::DWORD ExStyleOf(wl::HWND window)
{
    return static_cast<wl::DWORD>(wl::GetWindowLongPtr(window, wl::GWL_EXSTYLE));
}

std::string ClassOf(wl::HWND window)
{
    // The buffer starts out zeroed, so a failed call yields an empty name.
    char name[256] = {};
    wl::GetClassName(window, name, sizeof name);
    return name;
}

// Shared helpers for the tests that care about the order of notifications. Events are collected as
// names in one list, so a single comparison covers both which ones came and in what order.
class TopLevel : public Testing::GuiTest
{
protected:
    // Records what the window's events report, by name.
    void Watch(CWindowBase& window)
    {
        // The window is given a raw pointer, so the fixture owns the listeners. It outlives the
        // windows that are local to a test body.
        m_listeners.push_back(
            std::make_unique<CFunctionCommand>([this] { events.push_back("user closed"); }));
        window.GetUserClosedEvent().AddListener(m_listeners.back().get());
        m_listeners.push_back(std::make_unique<CFunctionCommand>([this] { events.push_back("destroyed"); }));
        window.GetDestroyedEvent().AddListener(m_listeners.back().get());
    }

    // Sends key down and key up before pumping. The window with the focus receives the key, so
    // tests set the focus first.
    static void Press(wl::UINT key)
    {
        wl::headless::Key(key, true);
        wl::headless::Key(key, false);
        wl::headless::Pump();
    }

    std::vector<std::string> events;

private:
    std::vector<std::unique_ptr<CFunctionCommand>> m_listeners;
};

TEST_F(TopLevel, GenericWindowsTakeTheirLookFromTheFlags)
{
    using namespace GenericWindowFlags;
    // All bits in present must be set and none of those in absent; the extended style has to match
    // exactly, apart from the layered bit.
    struct Case
    {
        unsigned flags;
        wl::DWORD present;
        wl::DWORD absent;
        wl::DWORD exStyle;
        bool closes;
    };
    // Without flags the window is a bordered popup. A title bar replaces the popup style, and
    // borderless removes the border. The last row shows that the minimize and maximize boxes bring
    // WS_SYSMENU with them although kSystemMenu is not given.
    const Case cases[] = {
        {0, wl::WS_CLIPCHILDREN | wl::WS_BORDER | wl::WS_POPUP, wl::WS_SYSMENU | wl::WS_THICKFRAME, 0, false},
        {kCloseBox | kSystemMenu | kTitleBar | kResizable,
         wl::WS_CLIPCHILDREN | wl::WS_BORDER | wl::WS_SYSMENU | wl::WS_THICKFRAME | wl::WS_CAPTION,
         wl::WS_POPUP, 0, true},
        {kBorderless | kFloating, wl::WS_POPUP, wl::WS_BORDER, wl::WS_EX_TOOLWINDOW, false},
        {kMinimizeBox | kMaximizeBox, wl::WS_SYSMENU | wl::WS_MINIMIZEBOX | wl::WS_MAXIMIZEBOX, 0, 0, false},
    };
    for (const Case& entry : cases)
    {
        CGenericWindow window;
        window.SetFlags(entry.flags);
        ASSERT_TRUE(window.CreateNativeWindow(nullptr));
        const wl::HWND hwnd = window.GetNativeHandle();
        EXPECT_EQ(StyleOf(hwnd) & entry.present, entry.present) << entry.flags;
        EXPECT_EQ(StyleOf(hwnd) & entry.absent, 0u) << entry.flags;
        EXPECT_EQ(ExStyleOf(hwnd) & ~wl::WS_EX_LAYERED, entry.exStyle) << entry.flags;
        EXPECT_EQ(ClassOf(hwnd).find("::_Orvik_GUI_GenericWindowClass_") != std::string::npos, true);
        // Windows without the close flag use a class of their own, recognised by the end of its
        // name.
        EXPECT_EQ(ClassOf(hwnd).ends_with("NoClose"), !entry.closes) << entry.flags;
        const wl::DWORD style = StyleOf(hwnd);
        // The exclusive or flips the border flag alone, so the new flags always differ from the
        // ones used at creation, while the close flag tested below stays the same.
        window.SetFlags(entry.flags ^ kBorderless);
        EXPECT_EQ(StyleOf(hwnd), style) << "new flags wait for the next creation";
        wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
        EXPECT_EQ(window.IsCreated(), !entry.closes) << "the close box works only with the close flag";
    }
}

TEST_F(TopLevel, CreationRefusesTheNullWindowAndOwnsNothingUnderTheMessageParent)
{
    CFrameWindow first;
    ASSERT_TRUE(first.CreateNativeWindow(nullptr));
    CFrameWindow second;
    // Disabled before creation, the window has to start out with WS_DISABLED in its style.
    second.SetEnabled(false);
    ASSERT_TRUE(second.CreateNativeWindow(first.GetNativeHandle()))
        << "the class is registered once, used twice";
    EXPECT_EQ(ClassOf(second.GetNativeHandle()), ClassOf(first.GetNativeHandle()));
    EXPECT_EQ(second.GetOwnerWindowHandle(), first.GetNativeHandle());
    EXPECT_NE(StyleOf(second.GetNativeHandle()) & wl::WS_DISABLED, 0u);

    CFrameWindow third;
    // The message-only parent is a special value and not a window, so it must not be reported as
    // an owner.
    ASSERT_TRUE(third.CreateNativeWindow(wl::HWND_MESSAGE));
    EXPECT_EQ(third.GetOwnerWindowHandle(), nullptr);

    // The mark makes an ordinary window count as the null window, and creating under it has to
    // fail.
    SetNullWindowMark(first.GetNativeHandle(), true);
    const wl::HWND before = third.GetNativeHandle();
    // The third window already exists here. A new creation destroys the old native window before
    // it checks the parent, so after the failure the object has none at all.
    EXPECT_FALSE(third.CreateNativeWindow(first.GetNativeHandle()));
    EXPECT_FALSE(third.IsCreated());
    EXPECT_EQ(wl::IsWindow(before), 0) << "the old window goes first";
    SetNullWindowMark(first.GetNativeHandle(), false);
}

TEST_F(TopLevel, StoredStateIsAppliedAtCreationAndReadBackAfter)
{
    CFrameWindow window;
    window.SetSize({320, 240});
    window.SetPosition({50, 60});
    window.SetTitle("Réglages");
    // 0.999 * 255 is 254.7, which is cut to 254 and not rounded up. A window just short of full
    // opacity therefore still counts as not opaque.
    window.SetOpacity(0.999f);
    EXPECT_EQ(window.GetSize(), Core::C2DSize()) << "no window, no size";
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    const wl::HWND hwnd = window.GetNativeHandle();
    EXPECT_EQ(window.GetSize(), Core::C2DSize(320, 240));
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(320, 240)) << "the window manager owns the frame";
    EXPECT_EQ(window.GetPosition(), Core::C2DPoint(50, 60));
    EXPECT_STREQ(window.GetTitle(), "Réglages");
    // The window is visible after creation without any call to SetVisible.
    EXPECT_EQ(wl::IsWindowVisible(hwnd), 1);
    wl::BYTE alpha = 0;
    ASSERT_NE(wl::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr), 0);
    EXPECT_EQ(alpha, 254);
    EXPECT_FALSE(Public::IsWindowOpaque(hwnd));
    // The call knows just the native handle, so it has to find the window object for the new value
    // to appear in GetOpacity. At full opacity the layered style is taken off again.
    Public::SetWindowOpacity(hwnd, 1.0f);
    EXPECT_FLOAT_EQ(window.GetOpacity(), 1.0f) << "the public function goes through the object";
    EXPECT_TRUE(Public::IsWindowOpaque(hwnd));
    EXPECT_EQ(ExStyleOf(hwnd) & wl::WS_EX_LAYERED, 0u);
}

TEST_F(TopLevel, OnlyTheUserClosingTheWindowNotifiesUserClosedFirst)
{
    CFrameWindow window;
    Watch(window);
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    // The close command stands for the user, so both events come, the user's decision before the
    // destruction.
    wl::SendMessage(window.GetNativeHandle(), wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"user closed", "destroyed"}));
    EXPECT_FALSE(window.IsCreated());

    events.clear();
    ASSERT_TRUE(window.CreateNativeWindow(nullptr)) << "the object creates again";
    // The listeners are still attached after the second creation, but destruction by the program
    // reports no user action.
    window.DestroySystemObject();
    EXPECT_EQ(events, (std::vector<std::string>{"destroyed"}));
}

TEST_F(TopLevel, HideOnCloseSurvivesWmCloseEndsTheModalLoopAndFreesTheOwner)
{
    CFrameWindow owner;
    ASSERT_TRUE(owner.CreateNativeWindow(nullptr));
    CFrameWindow dialog;
    dialog.SetHideOnClose(true);
    ASSERT_TRUE(dialog.CreateNativeWindow(owner.GetNativeHandle()));
    // Making the dialog modal disables its owner, and each way of closing it has to undo that.
    dialog.SetModal(true);
    EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 0);
    // The message is answered with 1 and the window is hidden instead of destroyed, so the object
    // stays created.
    EXPECT_EQ(wl::SendMessage(dialog.GetNativeHandle(), wl::WM_CLOSE, 0, 0), 1);
    wl::headless::Pump();
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_EQ(wl::IsWindowVisible(dialog.GetNativeHandle()), 0);
    EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 1);

    dialog.SetVisible(true);
    // The message is posted, not sent, so that the modal loop finds it waiting. A sent one would
    // be handled before the loop starts, and nothing would be left to end it.
    wl::PostMessage(dialog.GetNativeHandle(), wl::WM_CLOSE, 0, 0);
    dialog.RunModal(true);
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 1);
}

TEST_F(TopLevel, EscapeClosesOnlyAWindowThatAsksForIt)
{
    CFrameWindow window;
    Watch(window);
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    wl::SetFocus(window.GetNativeHandle());
    Press(wl::VK_ESCAPE);
    EXPECT_TRUE(window.IsCreated());
    // The setting takes effect on an existing window, with no new creation needed.
    window.SetCloseOnEscape(true);
    Press(wl::VK_ESCAPE);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(events, (std::vector<std::string>{"user closed", "destroyed"}));
}

TEST_F(TopLevel, ListenersThatDestroyTheWindowFromCloseEscapeOrEnterRunClean)
{
    // The ways in which a listener can be running while the window disappears. The last one
    // deletes the object as well as the native window.
    enum class Trigger
    {
        CloseBox,
        Escape,
        Enter,
        EnterDeletingTheObject
    };
    for (const Trigger trigger :
         {Trigger::CloseBox, Trigger::Escape, Trigger::Enter, Trigger::EnterDeletingTheObject})
    {
        // The content and the button belong to the loop body and stay alive while the window is
        // deleted, even when the button's own click does it.
        auto content = std::make_unique<CTestContent>();
        auto button = std::make_unique<CTestButton>();
        auto* window = new CFrameWindow;
        window->SetCloseOnEscape(true);
        ASSERT_TRUE(window->CreateNativeWindow(nullptr));
        ASSERT_TRUE(content->CreateInWindow(window));
        ASSERT_TRUE(button->CreateInWidget(content.get()));
        // Enter reaches the button through the default button manager, since the focus is on the
        // window and not on the button.
        window->GetDefaultButtonManager().SetDefaultButton(button.get());
        // For the close box and Escape this destroys the window while it is still notifying that
        // the user closed it.
        CFunctionCommand destroy([&window] { window->DestroySystemObject(); });
        window->GetUserClosedEvent().AddListener(&destroy);
        button->onClick = [&window, trigger]
        {
            if (trigger == Trigger::EnterDeletingTheObject)
            {
                delete window;
                // The pointer is captured by reference, so the null tells the code after the key
                // press that the object is gone.
                window = nullptr;
                return;
            }
            window->DestroySystemObject();
        };
        wl::SetFocus(window->GetNativeHandle());
        if (trigger == Trigger::CloseBox)
        {
            wl::SendMessage(window->GetNativeHandle(), wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
        }
        else
        {
            Press(trigger == Trigger::Escape ? wl::VK_ESCAPE : wl::VK_RETURN);
        }
        // Whatever is still queued for the destroyed window is delivered now, while the test can
        // still notice trouble.
        wl::headless::Pump();
        if (window != nullptr)
        {
            EXPECT_FALSE(window->IsCreated()) << static_cast<int>(trigger);
            // The listener is a local of this loop body, so it is taken off the event first. Once
            // the object has been deleted its event is gone too, hence the check for null.
            window->GetUserClosedEvent().RemoveAllOf(&destroy);
            delete window;
        }
    }
}

TEST_F(TopLevel, AUserClosedOrDestroyedListenerMayDeleteTheWindowObject)
{
    for (const bool onUserClosed : {true, false})
    {
        auto* window = new CFrameWindow;
        ASSERT_TRUE(window->CreateNativeWindow(nullptr));
        // Deletes the object in the middle of its own notification, so after the listeners return
        // the window code must not touch its members. For the user closed event this happens
        // before the native window has been destroyed.
        CFunctionCommand remove(
            [&window]
            {
                delete window;
                window = nullptr;
            });
        (onUserClosed ? window->GetUserClosedEvent() : window->GetDestroyedEvent()).AddListener(&remove);
        wl::SendMessage(window->GetNativeHandle(), wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
        wl::headless::Pump();
        EXPECT_EQ(window, nullptr) << onUserClosed;
    }
}

TEST_F(TopLevel, TheWindowAndItsContentWidgetKeepTheSameSize)
{
    CTestContent content;
    content.SetSize({300, 200});
    CFrameWindow window;
    window.SetSize({100, 100});
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    // When the content is attached its 300 by 200 wins over the window's 100 by 100. Afterwards a
    // change on either side is carried over to the other.
    ASSERT_TRUE(content.CreateInWindow(&window));
    EXPECT_EQ(window.GetContentWidget(), &content);
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(300, 200)) << "the window follows its content";
    window.SetSize({400, 250});
    EXPECT_EQ(content.GetSize(), Core::C2DSize(400, 250)) << "the content follows the window";
    content.SetSize({120, 80});
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(120, 80));
    // The native window goes first, while the window object and the content object both still
    // exist.
    window.DestroySystemObject();
}

TEST_F(TopLevel, TabWalksUpTheSiblingsAndWraps)
{
    CTestContent content;
    content.SetSize({300, 200});
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    ASSERT_TRUE(content.CreateInWindow(&window));
    // Created bottom first: the z-order from the top is 2, 1, 0.
    CTestButton buttons[3];
    for (CTestButton& button : buttons)
    {
        button.SetSize({40, 20});
        ASSERT_TRUE(button.CreateInWidget(&content));
    }
    // The numbers are indices into the buttons, and -1 means that none is disabled.
    struct Case
    {
        int from;
        bool shift;
        int disabled;
        int to;
    };
    // Tab moves from 0 to 1 to 2 and back to 0, and shift reverses that. A disabled button is
    // passed over: with 1 disabled, Tab goes from 0 to 2, and with shift from 2 to 0.
    const Case cases[] = {{0, false, -1, 1}, {1, false, -1, 2}, {2, false, -1, 0}, {0, false, 1, 2},
                          {2, true, -1, 1},  {1, true, -1, 0},  {0, true, -1, 2},  {2, true, 1, 0}};
    for (const Case& entry : cases)
    {
        for (int index = 0; index < 3; ++index)
        {
            // Setting all three each time also undoes what the previous case disabled.
            buttons[index].SetEnabled(index != entry.disabled);
        }
        wl::SetFocus(buttons[entry.from].GetNativeHandle());
        if (entry.shift)
        {
            wl::headless::Key(wl::VK_LSHIFT, true);
        }
        Press(wl::VK_TAB);
        if (entry.shift)
        {
            // Shift is released after the focus has moved, and the pump keeps the held key from
            // leaking into the next case.
            wl::headless::Key(wl::VK_LSHIFT, false);
            wl::headless::Pump();
        }
        EXPECT_EQ(wl::GetFocus(), buttons[entry.to].GetNativeHandle())
            << entry.from << (entry.shift ? " shift" : "") << " disabled " << entry.disabled;
    }
    // The buttons are declared after the window and would be destroyed before it, so the native
    // windows are taken down while all the objects are still alive.
    window.DestroySystemObject();
}

TEST_F(TopLevel, KeysNobodyWantsInAnOwnedWindowReachTheOwner)
{
    std::vector<wl::UINT> ownerKeys;
    // The owner is a plain window whose procedure notes the keys it gets, so it shows exactly what
    // was passed up.
    SetProcedure(
        [&ownerKeys](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
        {
            if (message == wl::WM_KEYDOWN || message == wl::WM_KEYUP)
            {
                ownerKeys.push_back(static_cast<wl::UINT>(wParam));
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    const wl::HWND owner = CreateTopLevel(0, 0);
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(owner));
    wl::SetFocus(window.GetNativeHandle());
    Press(wl::VK_F5);
    // The key appears twice because both its down and its up message reach the owner.
    EXPECT_EQ(ownerKeys, (std::vector<wl::UINT>{wl::VK_F5, wl::VK_F5}));
    window.DestroySystemObject();
}

TEST_F(TopLevel, CentringOverTheScreenOrTheOwnerTruncates)
{
    struct Case
    {
        Core::C2DSize size;
        bool owned;
        Core::C2DPoint expected;
    };
    CFrameWindow owner;
    owner.SetPosition({100, 200});
    owner.SetSize({400, 300});
    ASSERT_TRUE(owner.CreateNativeWindow(nullptr));
    // On the 1920 by 1080 screen, (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. Over the
    // owner at 100, 200, a window one pixel larger is off by -0.5, which truncates to 0 and not to
    // -1. A width of 4000 would start at -1040 and is moved to 0.
    for (const Case& entry : {Case{{400, 300}, false, {760, 390}}, Case{{401, 301}, true, {100, 200}},
                              Case{{200, 100}, true, {200, 300}}, Case{{4000, 300}, false, {0, 390}}})
    {
        CFrameWindow window;
        window.SetSize(entry.size);
        ASSERT_TRUE(window.CreateNativeWindow(entry.owned ? owner.GetNativeHandle() : nullptr));
        CenterWindow(window);
        EXPECT_EQ(window.GetPosition(), entry.expected) << entry.size.width;
    }
}

// A window centred over an owner near the edge of another monitor lies inside
// that monitor's work area.
TEST_F(TopLevel, CentringOverAnOwnerKeepsInsideItsMonitorsWorkArea)
{
    // The second monitor lies to the right of the first, and its work area ends at 760 although
    // the monitor reaches down to 800.
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1080}, 96, true},
         wl::MonitorInfo{wl::RECT{1920, 0, 2920, 800}, wl::RECT{1920, 0, 2920, 760}, 96, false}});
    CFrameWindow owner;
    owner.SetPosition({2700, 600});
    owner.SetSize({400, 300});
    ASSERT_TRUE(owner.CreateNativeWindow(nullptr));
    CFrameWindow window;
    window.SetSize({600, 400});
    ASSERT_TRUE(window.CreateNativeWindow(owner.GetNativeHandle()));
    CenterWindow(window);
    // Plain centring would give 2700 - 100 = 2600 and 600 - 50 = 550. To fit the work area the
    // window has to start no further than 2920 - 600 = 2320 and 760 - 400 = 360.
    EXPECT_EQ(window.GetPosition(), (Core::C2DPoint{2320, 360}));
}

TEST_F(TopLevel, DeletingTheWindowInsideItsModalLoopIsSafe)
{
    CFrameWindow owner;
    ASSERT_TRUE(owner.CreateNativeWindow(nullptr));
    auto* const dialog = new CFrameWindow;
    ASSERT_TRUE(dialog->CreateNativeWindow(owner.GetNativeHandle()));
    // Something else the loop runs deletes the dialog.
    owner.GetThreadInvoker().InvokeAsync(new CFunctionCommand([dialog] { delete dialog; }), true);
    // The command is already queued, so the dialog is deleted from inside this call. The loop has
    // to notice that, return without using the object, and still enable the owner.
    dialog->RunModal(true);
    EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 1);

    // So does a command the dialog's own invoker runs.
    auto* const own = new CFrameWindow;
    ASSERT_TRUE(own->CreateNativeWindow(owner.GetNativeHandle()));
    // Here the command runs through the dialog's own invoker, which is destroyed together with the
    // dialog while it is still executing that command.
    ASSERT_TRUE(own->GetThreadInvoker().InvokeAsync(new CFunctionCommand([own] { delete own; }), true));
    own->RunModal(true);
    EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 1);

    // An owner that was disabled before stays disabled.
    CFrameWindow second;
    ASSERT_TRUE(second.CreateNativeWindow(owner.GetNativeHandle()));
    // The owner is disabled before the loop starts, so ending the loop must restore that state
    // instead of simply enabling the owner.
    wl::EnableWindow(owner.GetNativeHandle(), 0);
    // Queued beforehand, because RunModal does not return until something ends the loop.
    second.GetThreadInvoker().InvokeAsync(new CFunctionCommand([&second] { second.EndModal(); }), true);
    second.RunModal(true);
    EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 0);
}

TEST_F(TopLevel, AMonitorOfAnotherDpiKeepsTheLogicalClientSize)
{
    CFrameWindow window;
    window.SetSize({300, 200});
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    ASSERT_TRUE(wl::headless::MoveRootToMonitor(window.GetNativeHandle(), 1));
    wl::headless::Pump();
    // The second monitor scales by 1.5. The logical size stays 300 by 200, and the native client
    // area grows to 450 by 300 pixels.
    EXPECT_DOUBLE_EQ(window.GetScaleFactor(), 1.5);
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(300, 200));
    wl::RECT client{};
    wl::GetClientRect(window.GetNativeHandle(), &client);
    EXPECT_EQ(client.right, 450);
    EXPECT_EQ(client.bottom, 300);
}

TEST_F(TopLevel, EnablingAndShowingFromAnotherThreadReachTheWindowOnItsOwnThread)
{
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    const wl::HWND hwnd = window.GetNativeHandle();
    int enableChanges = 0;
    CFunctionCommand countEnable([&] { ++enableChanges; });
    window.GetEnableChangedEvent().AddListener(&countEnable);
    wl::BeginServicing();
    // The thread is joined at once, so this thread pumps nothing in the meantime. The two calls
    // must return without waiting for the window's thread, or neither would go on.
    std::thread(
        [&]
        {
            window.SetEnabled(false);
            window.SetVisible(false);
        })
        .join();
    EXPECT_FALSE(window.IsEnabled());
    // The counter needs no lock, since the join orders the other thread's write before this read.
    EXPECT_EQ(enableChanges, 1) << "notified on the calling thread";
    EXPECT_EQ(wl::IsWindowEnabled(hwnd), 1) << "the window changes on its own thread";
    // The queued changes reach the native window only here, when its own thread handles messages.
    wl::headless::Pump();
    EXPECT_EQ(wl::IsWindowEnabled(hwnd), 0);
    EXPECT_EQ(wl::IsWindowVisible(hwnd), 0);
    EXPECT_EQ(enableChanges, 1) << "WM_ENABLE of the same state notifies nothing";
    wl::EndServicing();
    // The listener was declared after the window and is destroyed before it, so it must not stay
    // attached.
    window.GetEnableChangedEvent().RemoveAllOf(&countEnable);
}
} // namespace
} // namespace Orvik::GUI
