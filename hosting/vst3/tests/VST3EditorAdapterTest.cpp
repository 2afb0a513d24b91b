#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/tests/EditorWindowSizes.h"
#include "hosting/vst3/CVST3EditorAdapter.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/tests/CVST3Probe.h"
#include "windowing/core/Layer.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <thread>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;
using namespace OrvikExt::VST3;

namespace
{
constexpr const char* kParentClass = "VST3EditorParent";
} // namespace

class CVST3SizeChangeCounter : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// A probe with a view, opened in a headless layer window.
class VST3EditorAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &wl::DefWindowProc;
        windowClass.lpszClassName = kParentClass;
        wl::RegisterClassEx(&windowClass);
        parent = wl::CreateWindowEx(0, kParentClass, "editor", wl::WS_OVERLAPPED, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        state = &ResetProbe();
        state->config.view = true;
    }
    void TearDown() override
    {
        if (editor)
            editor->GetSizeChangedEvent().RemoveAllOf(&sizeChanges);
        adapter.reset();
        wl::ReleaseLayer();
    }
    void Load()
    {
        adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
        ASSERT_NE(adapter, nullptr);
        editor = dynamic_cast<CVST3EditorAdapter*>(adapter->GetEditor());
        if (editor)
            editor->GetSizeChangedEvent().AddListener(&sizeChanges);
    }
    // What the view has done through its run loop so far.
    std::pair<int, int> HandlerCalls()
    {
        std::lock_guard<std::mutex> guard(state->lock);
        return {state->view.fdCalls, state->view.timerCalls};
    }
    void Signal(int fd)
    {
        const std::uint64_t one = 1;
        ASSERT_EQ(write(fd, &one, sizeof one), ssize_t(sizeof one));
    }
    ViewRect Rect(int width, int height) { return ViewRect{0, 0, width, height}; }
    IPlugFrame* Frame() { return static_cast<IPlugFrame*>(state->view.frame); }
    IPlugView* View() { return static_cast<IPlugView*>(state->view.view); }

    wl::HWND parent = nullptr;
    Probes::ProbeState* state = nullptr;
    std::unique_ptr<CVST3PluginAdapter> adapter;
    CVST3EditorAdapter* editor = nullptr;
    CVST3SizeChangeCounter sizeChanges;
};

// The view gets its frame first, then the X window of the layer window
// itself; the size is the view's.
TEST_F(VST3EditorAdapterTest, OpenAttachesToTheNativeWindowAtTheViewsSize)
{
    Load();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Open(parent));
    std::vector<std::string> names = state->Names();
    long frame = IndexOf(names, "setFrame");
    long attached = IndexOf(names, "attached");
    ASSERT_GE(frame, 0);
    EXPECT_LT(frame, attached);
    EXPECT_EQ(state->calls[std::size_t(attached)].value, double(wl::GetNativeWindowId(parent)));
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(400, 300));
    EXPECT_EQ(sizeChanges.count, 1);

    // Opening again removes the view before attaching it again.
    ASSERT_TRUE(editor->Open(parent));
    names = state->Names(std::size_t(attached) + 1);
    EXPECT_LT(IndexOf(names, "removed"), IndexOf(names, "attached"));

    editor->Close();
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(0, 0));
    EXPECT_EQ(sizeChanges.count, 4);
    EXPECT_FALSE(editor->IsOpen());
}

TEST_F(VST3EditorAdapterTest, ViewsThatCannotBeEmbeddedOrAttached)
{
    state->config.viewWithoutX11 = true;
    Load();
    EXPECT_EQ(adapter->GetEditor(), nullptr);
    adapter.reset();

    state->Reset();
    state->config.view = true;
    state->config.viewAttachFails = true;
    Load();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->Open(parent));
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(400, 300)) << "the size is still the view's";
    editor->Close();
    EXPECT_EQ(CountCalls(*state, "removed"), 0);
}

// Size requests from the plug-in: another view or no rectangle are refused,
// the current size changes nothing, a new one reaches the view and the
// window once; sizes are kept as claimed, at least 1 pixel a side and computed
// without overflow (the editor window bounds them).
TEST_F(VST3EditorAdapterTest, ResizeRequestsFromThePlugin)
{
    Load();
    ASSERT_TRUE(editor->Open(parent));
    const int before = sizeChanges.count;
    ViewRect rect = Rect(500, 200);
    struct Case
    {
        const char* name;
        IPlugView* view;
        ViewRect* rect;
        tresult result;
        Orvik::Core::C2DSize size;
        int onSize;
    };
    ViewRect same = Rect(400, 300);
    ViewRect widest{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ViewRect inverted{100, 100, -5, -5};
    const Case cases[] = {
        {"another view", reinterpret_cast<IPlugView*>(&rect), &rect, kInvalidArgument, {400, 300}, 0},
        {"no rectangle", View(), nullptr, kInvalidArgument, {400, 300}, 0},
        {"the current size", View(), &same, kResultOk, {400, 300}, 0},
        {"a new size", View(), &rect, kResultOk, {500, 200}, 1},
        {"the new size again", View(), &rect, kResultOk, {500, 200}, 1},
        {"a rectangle wider than int", View(), &widest, kResultOk, {INT_MAX, INT_MAX}, 2},
        {"an inverted rectangle", View(), &inverted, kResultOk, {1, 1}, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Frame()->resizeView(c.view, c.rect), c.result) << c.name;
        EXPECT_EQ(editor->GetSize(), c.size) << c.name;
        EXPECT_EQ(CountCalls(*state, "onSize"), c.onSize) << c.name;
        EXPECT_EQ(sizeChanges.count - before, c.onSize) << c.name;
    }
    editor->Close();
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(0, 0));
}

// Sizes the view asks for on a thread of its own are not applied there: the
// last one reaches the view's onSize and the window at the next idle call, on
// the editor's thread.
TEST_F(VST3EditorAdapterTest, ASizeAskedForOnAnotherThreadIsAppliedAtTheNextIdleCall)
{
    Load();
    ASSERT_TRUE(editor->Open(parent));
    const int before = sizeChanges.count;
    std::thread plugin(
        [this]
        {
            ViewRect rect = Rect(500, 200);
            EXPECT_EQ(Frame()->resizeView(View(), &rect), kResultOk);
            rect = Rect(600, 250);
            EXPECT_EQ(Frame()->resizeView(View(), &rect), kResultOk);
        });
    plugin.join();
    EXPECT_EQ(CountCalls(*state, "onSize"), 0);
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(400, 300));
    editor->Idle();
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(600, 250));
    const long onSize = IndexOf(state->Names(), "onSize");
    ASSERT_GE(onSize, 0);
    EXPECT_EQ(state->calls[std::size_t(onSize)].thread, std::this_thread::get_id());
    EXPECT_EQ(sizeChanges.count - before, 1);
    editor->Idle();
    EXPECT_EQ(CountCalls(*state, "onSize"), 1);
}

// A view that asks for another size from inside its onSize, once, many times
// or on every call, gets it after its onSize returned, for a bounded number
// of rounds; the window hears of one size, the last one the view was given.
TEST_F(VST3EditorAdapterTest, AViewThatNeverSettlesItsSizeEndsWithOne)
{
    struct Case
    {
        int pings;
        int onSize;
    };
    const int rounds = CVST3EditorAdapter::kMaxResizeRounds;
    for (const Case c : {Case{1, 2}, Case{1000, rounds}, Case{-1, rounds}})
    {
        SCOPED_TRACE(c.pings);
        state->Reset();
        state->config.view = true;
        state->config.viewSizePings = c.pings;
        Load();
        ASSERT_TRUE(editor->Open(parent));
        const int before = sizeChanges.count;
        ViewRect rect = Rect(500, 200);
        EXPECT_EQ(Frame()->resizeView(View(), &rect), kResultOk);
        EXPECT_EQ(CountCalls(*state, "onSize"), c.onSize);
        EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(500 + c.onSize - 1, 200));
        EXPECT_EQ(sizeChanges.count - before, 1);
        editor->GetSizeChangedEvent().RemoveAllOf(&sizeChanges);
        editor = nullptr;
        adapter.reset();
    }
}

// The view's descriptor handler runs on the GUI thread at the next drain and
// its timer on the layer clock; after Close neither runs again, whether the
// view unregistered them or forgot to.
TEST_F(VST3EditorAdapterTest, RunLoopHandlersRunUntilClose)
{
    for (bool forgets : {false, true})
    {
        SCOPED_TRACE(forgets);
        adapter.reset();
        state->Reset();
        state->config.view = true;
        state->config.viewForgetsToUnregister = forgets;
        Load();
        ASSERT_TRUE(editor->Open(parent));
        const int fd = state->view.eventFd;
        ASSERT_GE(fd, 0);
        EXPECT_EQ(editor->GetRunLoop().GetEventHandlerCount(), 1u);
        EXPECT_EQ(editor->GetRunLoop().GetTimerCount(), 1u);

        wl::headless::Pump();
        EXPECT_EQ(HandlerCalls(), std::make_pair(0, 0));
        Signal(fd);
        wl::headless::Pump();
        EXPECT_EQ(HandlerCalls(), std::make_pair(1, 0));
        EXPECT_EQ(state->view.handlerThread, std::this_thread::get_id());
        wl::headless::AdvanceClock(50);
        wl::headless::Pump();
        EXPECT_EQ(HandlerCalls(), std::make_pair(1, 1));

        // A signal and an expiry pending when the view is removed.
        Signal(fd);
        wl::headless::AdvanceClock(50);
        editor->Close();
        EXPECT_EQ(editor->GetRunLoop().GetEventHandlerCount(), 0u);
        EXPECT_EQ(editor->GetRunLoop().GetTimerCount(), 0u);
        wl::headless::AdvanceClock(500);
        wl::headless::Pump();
        EXPECT_EQ(HandlerCalls(), std::make_pair(1, 1));
        editor->GetSizeChangedEvent().RemoveAllOf(&sizeChanges);
    }
}

// Registrations are refused beyond 64 of each kind, for a null handler,
// a descriptor watched already and a timer of 0 ms.
TEST_F(VST3EditorAdapterTest, RegistrationsAreBounded)
{
    state->config.viewHandlers = 65;
    state->config.viewTimers = 65;
    Load();
    ASSERT_TRUE(editor->Open(parent));
    const std::vector<std::int32_t>& answers = state->view.registered;
    ASSERT_EQ(answers.size(), 130u);
    for (std::size_t k = 0; k < answers.size(); ++k)
        EXPECT_EQ(answers[k], k == 64 || k == 129 ? kOutOfMemory : kResultOk) << k;
    EXPECT_EQ(editor->GetRunLoop().GetEventHandlerCount(), 64u);
    EXPECT_EQ(editor->GetRunLoop().GetTimerCount(), 64u);

    Linux::IRunLoop* runLoop = editor;
    EXPECT_EQ(runLoop->registerEventHandler(nullptr, 0), kInvalidArgument);
    EXPECT_EQ(runLoop->registerTimer(nullptr, 10), kInvalidArgument);
    EXPECT_EQ(runLoop->unregisterEventHandler(nullptr), kResultFalse);
    EXPECT_EQ(runLoop->unregisterTimer(nullptr), kResultFalse);
    editor->Close();
}

// The adapter released with the editor open and the view's handlers still
// registered: nothing of the module runs after it is unloaded.
TEST_F(VST3EditorAdapterTest, ReleasingTheAdapterWithAnOpenEditor)
{
    state->config.viewForgetsToUnregister = true;
    Load();
    ASSERT_TRUE(editor->Open(parent));
    const int fd = dup(state->view.eventFd);
    editor->GetSizeChangedEvent().RemoveAllOf(&sizeChanges);
    editor = nullptr;
    adapter.reset();
    EXPECT_EQ(CountCalls(*state, "removed"), 1);
    // The view is removed and let go of before the controller is terminated.
    std::vector<std::string> names = state->Names();
    EXPECT_LT(IndexOf(names, "removed"), IndexOf(names, "setFrame:null"));
    EXPECT_LT(IndexOf(names, "setFrame:null"), IndexOf(names, "terminate"));
    Signal(fd);
    wl::headless::AdvanceClock(500);
    wl::headless::Pump();
    EXPECT_EQ(HandlerCalls(), std::make_pair(0, 0));
    close(fd);
}

// The component handler answers its three interfaces; the notices it
// ignores are taken, opening another editor is not offered.
TEST_F(VST3EditorAdapterTest, ComponentHandlerAnswersItsInterfaces)
{
    Load();
    auto* handler = static_cast<IComponentHandler*>(state->componentHandler);
    ASSERT_NE(handler, nullptr);
    TVST3Ptr<IComponentHandler2> handler2;
    ASSERT_EQ(handler->queryInterface(IComponentHandler2::iid.Data(), handler2.Out()), kResultOk);
    TVST3Ptr<IUnitHandler> units;
    ASSERT_EQ(handler->queryInterface(IUnitHandler::iid.Data(), units.Out()), kResultOk);
    EXPECT_EQ(handler2->setDirty(1), kResultOk);
    EXPECT_EQ(handler2->startGroupEdit(), kResultOk);
    EXPECT_EQ(handler2->finishGroupEdit(), kResultOk);
    EXPECT_EQ(handler2->requestOpenEditor("editor"), kNotImplemented);
    EXPECT_EQ(units->notifyUnitSelection(0), kResultOk);
    EXPECT_EQ(units->notifyProgramListChange(0, 1), kResultOk);
    EXPECT_EQ(handler->restartComponent(1), kResultOk);
}

// A view of 10^9 pixels a side opens in the editor window clipped to the work
// area: the window, its client area and the surfaces behind it stay within
// it, and one line names the plug-in and the size it claims.
TEST_F(VST3EditorAdapterTest, AHugeViewOpensInTheEditorWindowClippedToTheWorkArea)
{
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 40, 1920, 1080}, 96, true}});
    state->config.viewWidth = 1000000000;
    state->config.viewHeight = 1000000000;
    Load();
    ASSERT_NE(editor, nullptr);
    Orvik::Audio::PluginHost::Testing::CLogLines log;
    Orvik::Audio::PluginHost::CPluginEditorWindow window(nullptr);
    window.SetMessageLog(&log);
    window.SetVisible(true);
    ASSERT_TRUE(window.OpenEditor(editor, &adapter->GetInfo(), nullptr, false));
    wl::headless::Pump();
    wl::headless::AdvanceClock(50);
    wl::headless::Pump();
    ASSERT_TRUE(window.IsEditorOpen());
    EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(1000000000, 1000000000)) << "the size the view claims";
    const auto sizes = Orvik::Audio::PluginHost::Testing::SizesOf(window.GetNativeHandle());
    const Orvik::Core::C2DSize frame(sizes.window.width - sizes.client.width,
                                     sizes.window.height - sizes.client.height);
    EXPECT_EQ(sizes.window, Orvik::Core::C2DSize(1920, 1040)) << "the window fills the work area, no more";
    EXPECT_EQ(sizes.client, Orvik::Core::C2DSize(1920 - frame.width, 1040 - frame.height));
    EXPECT_EQ(sizes.store, sizes.client);
    EXPECT_EQ(sizes.presented, sizes.client);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(adapter->GetInfo().GetName()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("1000000000 x 1000000000"), std::string::npos) << log.lines[0];
}
