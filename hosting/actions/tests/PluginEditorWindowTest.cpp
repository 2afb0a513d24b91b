/*
 * Drives the window that hosts a plug-in editor through opening, resizing, DPI changes, closing
 * and key forwarding, with a fake editor that counts calls and records what it saw. Opening takes
 * two stages: OpenEditor creates the window, and a later timer tick opens the editor inside it.
 * Tests therefore call Settle, which pumps messages and moves the clock, before they look at the
 * editor. From then on the editor reports size changes through its event and the window adapts its
 * client area. The last fixture adds an owner window that records keys and can send them back.
 */
#include "hosting/actions/CPluginEditorWindow.h"

#include "dsp/CFilterProductInfo.h"
#include "foundation/core/CEventProvider.h"
#include "gui/CWidgetAdapter.h"
#include "gui/controls/CButton.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// Longer titles are cut at 127 characters, far above what these tests use.
std::string TitleOf(wl::HWND window)
{
    char text[128] = {};
    wl::GetWindowText(window, text, sizeof(text));
    return text;
}

Core::C2DSize ClientSize(wl::HWND window)
{
    wl::RECT rect{};
    wl::GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// An editor that sizes itself like the hosted editors do: its size is known
// while it is open (0 x 0 when closed), and every change is notified.
class CFakeEditor : public virtual Plugin::IPluginEditor
{
public:
    // The size depends on the parent, so whoever handles a size notification reads the real size
    // after opening and 0 x 0 after closing.
    Core::C2DSize GetSize() const override { return parent != nullptr ? size : Core::C2DSize(0, 0); }
    Core::IEventProvider& GetSizeChangedEvent() override { return sizeChanged; }
    bool Open(void* window) override
    {
        // Counted before the outcome is known, so failed attempts count too. Title and native
        // window are also recorded here, since they show the state of the window at the moment of
        // the call, which is gone afterwards.
        ++opens;
        titleAtOpen = TitleOf(static_cast<wl::HWND>(window));
        nativeAtOpen = wl::GetNativeWindowId(static_cast<wl::HWND>(window));
        if (!openSucceeds)
        {
            return false;
        }
        // Set before the notification: a listener asks for the size straight away and would get 0
        // x 0 while the parent is still null.
        parent = static_cast<wl::HWND>(window);
        sizeChanged.Notify();
        return true;
    }
    void Close() override
    {
        // Counts every call, even on an editor that is not open, while the notification below is
        // sent just for a real change from open to closed.
        ++closes;
        if (parent != nullptr)
        {
            parent = nullptr;
            sizeChanged.Notify();
        }
    }
    bool SetScaleFactor(double) override { return false; }
    void Idle() override { ++idles; }

    void Resize(Core::C2DSize newSize)
    {
        // Notifies even when the size is the same or the editor is closed. The tests use this to
        // show that the window ignores an unchanged size and that a deleted window no longer
        // listens.
        size = newSize;
        sizeChanged.Notify();
    }

    // Kept while the editor is closed, so reopening brings back the same size.
    Core::C2DSize size{400, 300};
    Core::CEventProvider sizeChanged;
    wl::HWND parent = nullptr;
    // Set to false before showing the window to make Open fail.
    bool openSucceeds = true;
    int opens = 0;
    int closes = 0;
    int idles = 0;
    std::string titleAtOpen;
    std::uint64_t nativeAtOpen = 0;
};

class PluginEditorWindows : public GUI::Testing::GuiTest
{
protected:
    // Lets the window appear, then the timer tick that opens the editor.
    static void Settle()
    {
        wl::headless::Pump();
        // One step of 50 is one timer tick. The tick that opens the editor makes no idle call, so
        // idle counts start at zero after Settle.
        wl::headless::AdvanceClock(50);
        wl::headless::Pump();
    }

    // Shows the editor in a visible window under the owner window (none when
    // null) and lets it open.
    static wl::HWND Show(CPluginEditorWindow& window, CFakeEditor& editor,
                         const DSP::IConstFilterProductInfo* info, wl::HWND owner = nullptr)
    {
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns a handle.
        EXPECT_TRUE(window.OpenEditor(&editor, info, owner, false));
        Settle();
        return window.GetNativeHandle();
    }

    // The window title uses the product name, "Reverb"; the vendor does not appear in it.
    DSP::CFilterProductInfo info{"Vendor", "Reverb"};
};

TEST_F(PluginEditorWindows, TheTitleReadsLoadingUntilTheEditorIsOpenThenThePrefixAndTheName)
{
    struct Case
    {
        const char* what;
        const DSP::IConstFilterProductInfo* info;
        const char* prefix;
        const char* title;
    };
    // Without a product description the name falls back to "Plug-In", and the prefix is still put
    // in front.
    const Case cases[] = {
        {"named plug-in with prefix", &info, "A: ", "A: Reverb"},
        {"named plug-in", &info, "", "Reverb"},
        {"no product description", nullptr, "B / ", "B / Plug-In"},
    };
    for (const Case& c : cases)
    {
        CFakeEditor editor;
        // Declared after the editor and so destroyed before it, which matters because the window
        // closes the editor and stops listening to it when it goes. The other tests keep this
        // order too.
        CPluginEditorWindow window(nullptr);
        window.SetTitlePrefix(c.prefix);
        ASSERT_TRUE(window.OpenEditor(&editor, c.info, nullptr, false)) << c.what;
        const wl::HWND hwnd = window.GetNativeHandle();
        // The prefix is already set but must not show before the editor is open.
        EXPECT_EQ(TitleOf(hwnd), "Loading...") << c.what;
        // A prefix changed while loading waits for the editor too.
        window.SetTitlePrefix(c.prefix);
        EXPECT_EQ(editor.opens, 0) << c.what << ": the window has no native window yet";
        Settle();
        ASSERT_EQ(editor.opens, 1) << c.what;
        EXPECT_EQ(editor.parent, hwnd) << c.what << ": the editor gets the layer handle";
        EXPECT_NE(editor.nativeAtOpen, 0u) << c.what << ": and its native window exists";
        EXPECT_EQ(editor.titleAtOpen, "Loading...") << c.what;
        EXPECT_EQ(TitleOf(hwnd), c.title) << c.what;
        // Once the editor is open, a new prefix shows at once, without another tick.
        window.SetTitlePrefix("New: ");
        EXPECT_EQ(TitleOf(hwnd), std::string("New: ") + (c.info != nullptr ? "Reverb" : "Plug-In")) << c.what;
    }
}

TEST_F(PluginEditorWindows, TheClientAreaFollowsAnEditorThatResizesItself)
{
    CFakeEditor editor;
    CPluginEditorWindow window(nullptr);
    const wl::HWND hwnd = Show(window, editor, &info);
    EXPECT_EQ(ClientSize(hwnd), Core::C2DSize(400, 300));

    struct CCount : Core::ICommand
    {
        int count = 0;
        void Execute() override { ++count; }
    } sized;
    // Added after the editor has opened, so the first fit to 400 x 300 is not counted and the
    // count starts at zero.
    window.GetSizeChangedEvent().AddListener(&sized);
    editor.Resize({520, 180});
    EXPECT_EQ(ClientSize(hwnd), Core::C2DSize(520, 180));
    EXPECT_EQ(sized.count, 1);
    editor.Resize({520, 180});
    EXPECT_EQ(sized.count, 1) << "an unchanged size resizes nothing";
    // Asking for a fit when the size already matches must not raise the event either.
    window.FitToEditor();
    EXPECT_EQ(sized.count, 1);
    // The listener is declared after the window and destroyed before it, so it is taken off first;
    // otherwise the window would be left with a pointer to a dead object.
    window.GetSizeChangedEvent().RemoveAllOf(&sized);
}

TEST_F(PluginEditorWindows, TheClientSizeStaysTheEditorsAcrossADpiChange)
{
    CFakeEditor editor;
    CPluginEditorWindow window(nullptr);
    const wl::HWND hwnd = Show(window, editor, &info);
    ASSERT_EQ(wl::GetDpiForWindow(hwnd), 96u);
    // Moves from 96 to 144 DPI, a factor of 1.5. Scaling the window along would give a client area
    // of 600 x 450; the editor does not scale, so 400 x 300 has to stay.
    ASSERT_TRUE(wl::headless::MoveRootToMonitor(hwnd, 1));
    wl::headless::Pump();
    EXPECT_EQ(wl::GetDpiForWindow(hwnd), 144u);
    EXPECT_EQ(ClientSize(hwnd), Core::C2DSize(400, 300));
    wl::RECT rect{};
    wl::GetWindowRect(hwnd, &rect);
    // Restoring the client size may change the width and height of the window but not its
    // position.
    EXPECT_EQ(rect.left, kRightMonitor) << "the window stays where it was put";
    EXPECT_EQ(rect.top, 0);
    // And back.
    ASSERT_TRUE(wl::headless::MoveRootToMonitor(hwnd, 0));
    wl::headless::Pump();
    EXPECT_EQ(ClientSize(hwnd), Core::C2DSize(400, 300));
}

TEST_F(PluginEditorWindows, IdleRunsWhileTheWindowIsOpenAndClosingAndShowingAgainReopensOnce)
{
    CFakeEditor editor;
    CPluginEditorWindow window(nullptr);
    struct CCount : Core::ICommand
    {
        int count = 0;
        void Execute() override { ++count; }
    } closedByUser;
    window.GetUserClosedEvent().AddListener(&closedByUser);
    const wl::HWND first = Show(window, editor, &info);
    for (int tick = 0; tick < 3; ++tick)
    {
        wl::headless::AdvanceClock(50);
        wl::headless::Pump();
    }
    // Three steps give exactly three calls, so each tick idles the editor once.
    EXPECT_EQ(editor.idles, 3);

    // Sent and not posted, so the window is already gone when the next line looks. This is the
    // path of a user closing the window, which raises the event counted here.
    wl::SendMessage(first, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
    EXPECT_EQ(wl::IsWindow(first), 0);
    EXPECT_EQ(closedByUser.count, 1);
    EXPECT_EQ(editor.closes, 1);
    EXPECT_EQ(window.GetEditor(), &editor) << "the closed editor stays attached";
    // Long enough for four ticks, so a timer left running would show in the count.
    wl::headless::AdvanceClock(200);
    wl::headless::Pump();
    EXPECT_EQ(editor.idles, 3) << "no idle without a window";

    // The same window object shows the same editor again: a new native handle is made and the
    // editor is opened a second time, with that handle as its parent.
    window.ShowEditor(&editor, &info, nullptr, false);
    Settle();
    const wl::HWND second = window.GetNativeHandle();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(editor.opens, 2);
    EXPECT_EQ(editor.parent, second);
    EXPECT_EQ(ClientSize(second), Core::C2DSize(400, 300));
    window.GetUserClosedEvent().RemoveAllOf(&closedByUser);
}

TEST_F(PluginEditorWindows, AWindowForADpiUnawareEditorIsMadeUnawareAndTheThreadKeepsItsContext)
{
    for (const bool unaware : {false, true})
    {
        CFakeEditor editor;
        CPluginEditorWindow window(nullptr);
        // A window takes its DPI awareness from the thread that creates it, so making an unaware
        // window means switching the thread for a while. Whatever the flag, the thread must be
        // back in this context after OpenEditor.
        const wl::DPI_AWARENESS_CONTEXT before = wl::GetThreadDpiAwarenessContext();
        ASSERT_TRUE(window.OpenEditor(&editor, &info, nullptr, unaware));
        EXPECT_NE(wl::AreDpiAwarenessContextsEqual(wl::GetThreadDpiAwarenessContext(), before), 0) << unaware;
        // Compared with the flag itself, so the first round also proves that a window is not made
        // unaware without being asked.
        EXPECT_EQ(wl::AreDpiAwarenessContextsEqual(wl::GetWindowDpiAwarenessContext(window.GetNativeHandle()),
                                                   wl::DPI_AWARENESS_CONTEXT_UNAWARE) != 0,
                  unaware);
        Settle();
        EXPECT_EQ(editor.opens, 1) << unaware;
    }
}

TEST_F(PluginEditorWindows, NothingOpensWithoutEditorOrWithAnOwnerThatHasNoWindow)
{
    CFakeEditor editor;
    CPluginEditorWindow window(nullptr);
    // Without an editor the call is refused before a window exists.
    EXPECT_FALSE(window.OpenEditor(nullptr, &info, nullptr, false));
    EXPECT_EQ(window.GetNativeHandle(), nullptr);

    // A widget object whose window was never made.
    GUI::Widgets::CButton owner;
    CPluginEditorWindow owned(&owner);
    // ShowEditor takes the owner as a widget, where OpenEditor takes a window handle. The button
    // exists as an object but has no handle, so there is nothing to own the new window and none is
    // made.
    owned.ShowEditor(&editor, &info, &owner, false);
    EXPECT_EQ(owned.GetNativeHandle(), nullptr);
    EXPECT_EQ(editor.opens, 0);
}

TEST_F(PluginEditorWindows, AnEditorThatFailsToOpenLeavesTheWindowTitledAndUnfitted)
{
    CFakeEditor editor;
    // Differs from the usual 400 x 300, so a window wrongly fitted to this editor would be noticed
    // below.
    editor.size = {640, 480};
    editor.openSucceeds = false;
    CPluginEditorWindow window(nullptr);
    const wl::HWND hwnd = Show(window, editor, &info);
    EXPECT_EQ(editor.opens, 1);
    // The title leaves "Loading..." even though opening failed.
    EXPECT_EQ(TitleOf(hwnd), "Reverb");
    EXPECT_NE(ClientSize(hwnd), editor.size);
    // Time for two more ticks, in which neither a second attempt nor an idle call may happen.
    wl::headless::AdvanceClock(100);
    wl::headless::Pump();
    EXPECT_EQ(editor.opens, 1) << "a failed open is not retried";
    EXPECT_EQ(editor.idles, 0) << "an editor that is not open gets no idle calls";
}

TEST_F(PluginEditorWindows, DeletingTheWindowClosesTheEditorAndStopsListening)
{
    CFakeEditor editor;
    {
        // The inner block ends the life of the window while the editor lives on and can be
        // examined.
        CPluginEditorWindow window(nullptr);
        Show(window, editor, &info);
        ASSERT_EQ(editor.opens, 1);
    }
    // A lower bound, because closing more than once is allowed; the null parent shows that the
    // editor ended up closed.
    EXPECT_GE(editor.closes, 1);
    EXPECT_EQ(editor.parent, nullptr);
    // No listener is left on the editor's event.
    editor.Resize({10, 10});
    wl::headless::AdvanceClock(100);
    wl::headless::Pump();
    EXPECT_EQ(editor.idles, 0);
}

// The owner's window records the key messages it receives and, when asked,
// sends each key straight back to the editor window.
class PluginEditorWindowKeys : public PluginEditorWindows
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the owner window is created on top of what it sets up.
        PluginEditorWindows::SetUp();
        ownerWindow = CreateTopLevel(0, 0, 300, 200);
        // Captures the fixture and not the values, so a test can set or clear the bounce target
        // after this point.
        SetProcedure(
            [this](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                // The handle is checked because messages for other windows can come through the
                // same procedure; those go on to the default handling.
                if (hwnd == ownerWindow && (message == wl::WM_KEYDOWN || message == wl::WM_KEYUP))
                {
                    // Recorded before it is sent back, so the outer key stands in the list ahead
                    // of the nested one.
                    received.push_back({message, wParam});
                    if (bounce != nullptr)
                    {
                        wl::SendMessage(bounce, message, wParam, lParam);
                    }
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
    }

    struct Received
    {
        wl::UINT message;
        wl::WPARAM key;
        // Lets whole lists of received keys be compared in one expectation.
        bool operator==(const Received&) const = default;
    };

    wl::HWND ownerWindow = nullptr;
    // While null, keys are recorded and not sent back.
    wl::HWND bounce = nullptr;
    std::vector<Received> received;
};

TEST_F(PluginEditorWindowKeys, KeysReachingTheWindowGoToTheOwnerAndABouncingKeyIsPassedOnTwiceAtMost)
{
    // The editor window wants its owner as a widget, so the plain handle is wrapped first.
    GUI::IWidget* const owner = GUI::CWidgetAdapter::GetOrCreate(ownerWindow);
    ASSERT_NE(owner, nullptr);
    CFakeEditor editor;
    CPluginEditorWindow window(owner);
    window.ShowEditor(&editor, &info, owner, false);
    Settle();
    const wl::HWND hwnd = window.GetNativeHandle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(wl::GetWindow(hwnd, wl::GW_OWNER), ownerWindow);

    wl::SendMessage(hwnd, wl::WM_KEYDOWN, 'Z', 0);
    wl::SendMessage(hwnd, wl::WM_KEYUP, 'Z', 0);
    const std::vector<Received> once{{wl::WM_KEYDOWN, 'Z'}, {wl::WM_KEYUP, 'Z'}};
    EXPECT_EQ(received, once);

    received.clear();
    bounce = hwnd;
    // The key goes to the owner, comes back, goes to the owner a second time and comes back again,
    // and there it stops: two records for one key. Without that limit the two windows would call
    // each other without end. The key up that follows gets its own two.
    wl::SendMessage(hwnd, wl::WM_KEYDOWN, 'Q', 0);
    wl::SendMessage(hwnd, wl::WM_KEYUP, 'Q', 0);
    const std::vector<Received> twice{
        {wl::WM_KEYDOWN, 'Q'}, {wl::WM_KEYDOWN, 'Q'}, {wl::WM_KEYUP, 'Q'}, {wl::WM_KEYUP, 'Q'}};
    EXPECT_EQ(received, twice);

    // The nesting counts went back: a later key is passed on again.
    received.clear();
    bounce = nullptr;
    wl::SendMessage(hwnd, wl::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(PluginEditorWindowKeys, WithoutOwnerNoKeyIsPassedOn)
{
    CFakeEditor editor;
    CPluginEditorWindow window(nullptr);
    const wl::HWND hwnd = Show(window, editor, &info);
    // The recording procedure from SetUp is in place, so an empty list means that the window
    // itself kept the keys, as it was given no owner.
    wl::SendMessage(hwnd, wl::WM_KEYDOWN, 'Z', 0);
    wl::SendMessage(hwnd, wl::WM_KEYUP, 'Z', 0);
    EXPECT_TRUE(received.empty());
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
