/*
 * Tests the editor side of the effect with a fake GUI, a fake window hook and a hand-driven timer,
 * all inside the test process. The fakes append what they are asked to one global list, and the
 * tests compare that list with the expected order of calls. The host creates the effect through a
 * plain function, so the fixture's Open passes the GUI and the timers to it in globals, which must
 * be set before the host opens.
 */
#include "plugin/vst2/CVSTPlug.h"

#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"

#include "dsp/tests/SpyFilter.h"
#include "foundation/core/CEventProvider.h"
#include "plugin/CPluginDescription.h"
#include "plugin/IEditorWindowHook.h"
#include "plugin/IPluginGUI.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace PlugEditorTest
{
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::Plugin::IEditorWindowHook;
using Orvik::Audio::Plugin::IPluginGUI;
using Orvik::Audio::Plugin::IPluginGUIConnections;
using VSTHost::CVSTTestHost;

// What the fake GUI and the fake window hook were asked, in order, with the
// thread that asked.
struct CEditorEvent
{
    std::string what;
    std::thread::id thread;
};
// Shared by all fakes. SetUp empties it, and Open empties it again so that a test does not see
// what creating the effect recorded.
std::vector<CEditorEvent> g_events;

void Record(std::string what)
{
    g_events.push_back({std::move(what), std::this_thread::get_id()});
}

// Leaves the threads out, so that a test can compare the order as a plain list of texts.
std::vector<std::string> Events()
{
    std::vector<std::string> names;
    for (const CEditorEvent& event : g_events)
        names.push_back(event.what);
    return names;
}

// A GUI controller of a settable size; the effect's internals own it.
class CFakeGUI : public IPluginGUI
{
public:
    // Shows when the effect frees the GUI; the record goes to a global, which outlives the object.
    ~CFakeGUI() override { Record("~gui"); }
    void Connect(IPluginGUIConnections*) override {}
    bool AttachToParent(NativeWindow parent) override
    {
        // A null parent is recorded and then refused through the result, while a handle that is
        // not one of the fakes' own would appear as "unknown".
        Record(parent == nullptr ? "attach null" : "attach " + Name(parent));
        return parent != nullptr;
    }
    void Detach() override { Record("detach"); }
    bool SetScaleFactor(double) override { return true; }
    void SetVisible(bool visible) override { Record(visible ? "visible" : "hidden"); }
    void SetRect(int, int, int, int) override {}
    void OnIdle() override { Record("idle hook"); }
    void GetSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    const char* GetInfoText() override { return ""; }
    NativeWindow GetNativeHandle() override { return nullptr; }
    Orvik::Core::IEventProvider& GetSizeChangedEvent() override { return sizeChanged; }
    Orvik::Core::IEventProvider& GetChangedEvent() override { return changed; }
    double GetWindowOpacity() override { return 1.0; }
    Orvik::Core::IEventProvider& GetSkinWidgetEvent() override { return skinWidget; }
    void BeginStateRestore() override {}
    void EndStateRestore() override {}

    // The GUI's window grows, as a zoom change does.
    void Resize(int w, int h)
    {
        // The size is stored before the notification, so a listener that calls GetSize during it
        // gets the new one.
        width = w;
        height = h;
        sizeChanged.Notify();
    }

    // Defined further down, because it compares against the window handles declared after this
    // class.
    static std::string Name(NativeWindow window);

    int width = 500;
    int height = 320;
    Orvik::Core::CEventProvider sizeChanged;
    Orvik::Core::CEventProvider changed;
    Orvik::Core::CEventProvider skinWidget;
};

// Window handles of the fake hook: the dummy parent and the host windows it
// knows (ids 1 to 3).
int g_dummy = 0;
// Entry 0 is unused, so that a window id is its own index.
int g_hostWindows[4] = {};

// Tells windows apart by address alone; the integers behind the handles are never read.
std::string CFakeGUI::Name(NativeWindow window)
{
    if (window == &g_dummy)
        return "dummy";
    for (int id = 1; id < 4; ++id)
        if (window == &g_hostWindows[id])
            return "host " + std::to_string(id);
    return "unknown";
}

class CFakeHook : public IEditorWindowHook
{
public:
    // The address of a global serves as the handle, so nothing is allocated and destroying it has
    // only to be recorded.
    void* MakeDummyParent() override
    {
        Record("make dummy");
        return &g_dummy;
    }
    void DestroyDummyParent(void* window) override { Record("destroy " + CFakeGUI::Name(window)); }
    void* WrapHostWindow(std::uint64_t nativeId) override
    {
        // Ids outside 1 to 3 give null, which stands for a host window that cannot be wrapped; a
        // test uses 77 for this.
        return nativeId >= 1 && nativeId < 4 ? &g_hostWindows[nativeId] : nullptr;
    }
    void BeginServicing() override { Record("begin servicing"); }
    void Pump() override { Record("pump"); }
    void EndServicing() override { Record("end servicing"); }
};

CFakeHook g_hook;
// Carries the GUI from Open into CreateEffect, whose signature has room for the host callback
// alone. Null makes an effect without an editor.
CFakeGUI* g_gui = nullptr;
// Lets a test change the filter's latency from outside. CreateEffect replaces it for each effect,
// so it is usable only while that effect is open.
CSpyFilter* g_filter = nullptr;
Orvik::System::ITimerProvider* g_timers = nullptr;

AEffect* CreateEffect(AudioMasterCallback audioMaster)
{
    Orvik::Audio::Plugin::CPluginDescription description;
    g_filter = new CSpyFilter();
    description.filter = g_filter;
    description.gui = g_gui;
    description.timerProvider = g_timers;
    // No pointer to the effect object is kept here, so it is reached through the returned record
    // from now on.
    return (new CVSTPlug(audioMaster, description))->getAeffect();
}

class VSTPlugEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        Orvik::Audio::Plugin::SetEditorWindowHook(&g_hook);
    }
    void TearDown() override
    {
        // The effect is closed while the hook is still set, because closing may end the servicing
        // and destroy the dummy parent through it.
        m_host.Close();
        Orvik::Audio::Plugin::SetEditorWindowHook(nullptr);
    }

    // Builds a new GUI and filter on each call, so a test may close the host and open again.
    void Open(bool withGUI = true)
    {
        m_gui = withGUI ? new CFakeGUI() : nullptr;
        g_gui = m_gui;
        g_timers = &m_timers;
        ASSERT_TRUE(m_host.Open(&CreateEffect));
        g_events.clear();
    }

    void Idle(int calls)
    {
        for (int i = 0; i < calls; ++i)
            m_host.IdleEditor();
    }

    static int Count(const std::string& what)
    {
        int count = 0;
        for (const CEditorEvent& event : g_events)
            count += event.what == what ? 1 : 0;
        return count;
    }

    // Declared before the host, so the timers outlive the effect that was given them.
    Orvik::TestSupport::CManualTimerProvider m_timers;
    CVSTTestHost m_host;
    // Not owned: the effect deletes the GUI when it closes, so the pointer must not be used after
    // that.
    CFakeGUI* m_gui = nullptr;
};

TEST_F(VSTPlugEditorTest, TheEditorFlagFollowsTheGUI)
{
    Open(false);
    EXPECT_EQ(m_host.GetEffect()->flags & effFlagsHasEditor, 0);
    int width = -1;
    int height = -1;
    // Without a GUI both questions are refused, so no hidden parent or window is needed.
    EXPECT_FALSE(m_host.GetEditorRect(width, height));
    EXPECT_FALSE(m_host.OpenEditor(1));
    m_host.Close();

    Open(true);
    EXPECT_NE(m_host.GetEffect()->flags & effFlagsHasEditor, 0);
}

TEST_F(VSTPlugEditorTest, RectBeforeOpenBuildsTheGUIInTheHiddenParent)
{
    Open();
    ERect* rect = nullptr;
    ASSERT_EQ(m_host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, 500);
    EXPECT_EQ(rect->bottom, 320);
    // The size is asked for before a host window exists, so the GUI is attached to the dummy
    // parent first; nothing is shown or serviced yet.
    EXPECT_EQ(Events(), (std::vector<std::string>{"make dummy", "attach dummy"}));
    EXPECT_EQ(m_host.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(VSTPlugEditorTest, TheIdleHookRunsOnTheFourthIdleAfterOpenAndAfterEachResize)
{
    Open();
    m_host.SetSizeWindowHandler([](int, int) { return true; });
    ASSERT_TRUE(m_host.OpenEditor(2));
    // Three idles do nothing, the fourth runs the hook once, and ten more add nothing. The resize
    // below starts the count again, so the second run comes on the fourth idle after it.
    Idle(3);
    EXPECT_EQ(Count("idle hook"), 0);
    Idle(1);
    EXPECT_EQ(Count("idle hook"), 1);
    Idle(10);
    EXPECT_EQ(Count("idle hook"), 1);

    m_gui->Resize(750, 480);
    Idle(3);
    EXPECT_EQ(Count("idle hook"), 1);
    Idle(1);
    EXPECT_EQ(Count("idle hook"), 2);
}

TEST_F(VSTPlugEditorTest, AResizeAsksTheHostForTheNewSizeWhetherItAcceptsOrNot)
{
    for (bool accept : {true, false})
    {
        SCOPED_TRACE(accept);
        Open();
        // Drops the calls made during opening, so that those counted below come from this round.
        m_host.GetCalls().Clear();
        std::vector<std::pair<int, int>> asked;
        m_host.SetSizeWindowHandler(
            [&](int width, int height)
            {
                asked.emplace_back(width, height);
                return accept;
            });
        m_gui->Resize(600, 400);
        EXPECT_TRUE(asked.empty()) << "a closed editor asks nothing";
        ASSERT_TRUE(m_host.OpenEditor(1));
        // This size differs from the one set while the editor was closed, so the single request
        // must belong to this resize.
        m_gui->Resize(750, 480);
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{750, 480}}));
        const auto calls = m_host.GetCalls().GetCalls(audioMasterSizeWindow);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
        int width = 0;
        int height = 0;
        // The reported size follows the GUI and not the host's answer: it is 750 by 480 in both
        // rounds.
        ASSERT_TRUE(m_host.GetEditorRect(width, height));
        EXPECT_EQ(width, 750);
        EXPECT_EQ(height, 480);
        m_host.CloseEditor();
        // The next round opens a new effect on the same host, so this one has to be closed first.
        m_host.Close();
    }
}

TEST_F(VSTPlugEditorTest, OpenCloseAndOpenAgainServeTheThreadInBetween)
{
    Open();
    ASSERT_TRUE(m_host.OpenEditor(1));
    m_host.CloseEditor();
    ASSERT_TRUE(m_host.OpenEditor(3));
    // Servicing begins before the GUI is attached and ends after it is detached, and the pump
    // follows showing it. No dummy appears, since the GUI goes straight into the host's window.
    EXPECT_EQ(Events(), (std::vector<std::string>{"begin servicing", "attach host 1", "visible", "pump",
                                                  "detach", "end servicing", "begin servicing",
                                                  "attach host 3", "visible", "pump"}));
}

TEST_F(VSTPlugEditorTest, ASecondOpenDetachesFromTheFirstParentFirst)
{
    Open();
    ASSERT_TRUE(m_host.OpenEditor(1));
    g_events.clear();
    // No close comes in between: the effect itself detaches and ends the first servicing before it
    // takes the new parent.
    ASSERT_TRUE(m_host.OpenEditor(2));
    EXPECT_EQ(Events(), (std::vector<std::string>{"detach", "end servicing", "begin servicing",
                                                  "attach host 2", "visible", "pump"}));
}

TEST_F(VSTPlugEditorTest, CloseAndIdleWithoutOpenDoNothing)
{
    Open();
    m_host.CloseEditor();
    Idle(5);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(VSTPlugEditorTest, AnUnknownHostWindowKeepsTheGUIInTheHiddenParent)
{
    Open();
    // Opening still succeeds for a window the hook does not know; the GUI is then shown in the
    // dummy parent.
    EXPECT_TRUE(m_host.OpenEditor(77));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"begin servicing", "make dummy", "attach dummy", "visible", "pump"}));
}

TEST_F(VSTPlugEditorTest, ClosingTheEffectClosesTheEditorThenTheGUI)
{
    Open();
    int width = 0;
    int height = 0;
    // Asking for the size makes the dummy parent, so that its destruction shows up in the list at
    // the end.
    ASSERT_TRUE(m_host.GetEditorRect(width, height));
    ASSERT_TRUE(m_host.OpenEditor(1));
    g_events.clear();
    m_host.Close();
    // The GUI goes last, as it is needed for the detach and its parent is destroyed before it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"detach", "end servicing", "destroy dummy", "~gui"}));
    for (const CEditorEvent& event : g_events)
        EXPECT_EQ(event.thread, std::this_thread::get_id()) << event.what;
}

TEST_F(VSTPlugEditorTest, NotificationsPostedFromAnotherThreadReachTheHostAtTheNextIdle)
{
    Open();
    m_host.Resume(48000.0f, 64);
    ASSERT_TRUE(m_host.OpenEditor(1));
    int latency = 0;
    const auto latencyChange = [&]
    {
        // Rises with each call, to 480 and then 960, so the effect meets a real change both times.
        latency += 480;
        g_filter->SetLatency(latency);
        std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.25f));
        // The block runs after the filter has its new latency and before the tick, so that the
        // effect can see the change before the timer fires.
        m_host.Process(in);
        // The idle update of the shared message-loop thread.
        std::thread loop([&] { m_timers.Tick(); });
        // The join makes sure the tick is over, so the empty call list checked next is not a
        // matter of timing.
        loop.join();
    };
    latencyChange();
    EXPECT_TRUE(m_host.GetCalls().GetCalls(audioMasterIOChanged).empty());
    // While the editor is open the tick leaves the notification waiting, and this idle delivers it
    // on the host's own thread.
    m_host.IdleEditor();
    auto calls = m_host.GetCalls().GetCalls(audioMasterIOChanged);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());

    // With the editor closed the loop thread tells the host itself.
    m_host.CloseEditor();
    latencyChange();
    calls = m_host.GetCalls().GetCalls(audioMasterIOChanged);
    ASSERT_EQ(calls.size(), 2u);
    // No idle follows the second change, so the call was made from the thread that ran the tick.
    EXPECT_NE(calls[1].thread, std::this_thread::get_id());
}
} // namespace PlugEditorTest
} // namespace OrvikExt::VSTPlugin::Tests
