/*
 * Exercises a VST2 editor adapter against a probe plug-in module whose behaviour is configured
 * before it is loaded. Most tests build a fixture that loads the probe, takes the editor from the
 * adapter and attaches a recorder, then drive Open, Idle and Close. Outcomes are read from two
 * logs: the sizes recorded at size-changed events, and the opcodes the probe received since a
 * mark. Some tests also play the effect's part by calling the host callback kept in the probe's
 * state. The recorder has to leave the event while the adapter still exists.
 */
#include "hosting/vst2/CVSTEditorAdapter.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

using namespace Orvik::Audio::VSTHost;
using namespace Orvik::Audio::VSTHost::Testing;
using namespace OrvikExt::VSTPlugin;
namespace Probes = Orvik::Audio::VSTHost::Probes;

namespace
{
// Records the editor's size at each size-changed event.
class CSizeRecorder : public Orvik::Core::ICommand
{
public:
    explicit CSizeRecorder(CVSTEditorAdapter& editor) : m_editor(editor) {}
    // The event carries no size, so it is read back from the editor. The recorded values are right
    // only if the editor stores its new size before it notifies.
    void Execute() override { sizes.push_back(m_editor.GetSize()); }
    std::vector<Orvik::Core::C2DSize> sizes;

private:
    CVSTEditorAdapter& m_editor;
};

using Size = Orvik::Core::C2DSize;

// An adapter over the probe with an editor, configured before loading.
struct EditorFixture
{
    explicit EditorFixture(const std::function<void(Probes::ProbeConfig&)>& configure)
    {
        probe.Config().flags |= effFlagsHasEditor;
        // Runs after the editor flag is set, so a configuration can still change the flags, and
        // before the load, so the effect starts with these values.
        configure(probe.Config());
        adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        // Stays null when loading fails, which is why tests assert on the editor before using it.
        editor = adapter ? adapter->GetEditor() : nullptr;
        if (editor)
        {
            recorder = new CSizeRecorder(*editor);
            editor->GetSizeChangedEvent().AddListener(recorder);
        }
    }
    // A destructor body runs before the members are destroyed, so the editor is still alive here.
    // A test that releases the adapter itself must set editor to null first, or this would use a
    // dangling pointer.
    ~EditorFixture()
    {
        if (editor)
        {
            Orvik::Core::ICommand* listener = recorder;
            editor->GetSizeChangedEvent().RemoveListener(listener, true);
        }
    }

    // Declared before the adapter because members are destroyed in reverse order: the adapter goes
    // first, while the probe it was loaded from still exists.
    CProbeModule probe{"probe_effect"};
    std::unique_ptr<CVSTPluginAdapter> adapter;
    CVSTEditorAdapter* editor = nullptr;
    CSizeRecorder* recorder = nullptr;
};

// An arbitrary non-null value that stands for a parent window and points to no real object.
const auto kParent = reinterpret_cast<void*>(std::uintptr_t(0x1234));
} // namespace

TEST(VSTEditorAdapterTest, AnEffectWithoutEditorFlagHasNoEditor)
{
    // The fixture is not used here because it sets the editor flag itself.
    CProbeModule probe("probe_effect");
    auto adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->GetEditor(), nullptr);
}

// The two ways editors size themselves: a rectangle polled at open and idle,
// or sizes sent through the host, after which polling stops.
TEST(VSTEditorAdapterTest, OpenFollowsTheRectangleOrTheSizeTheEditorSendsAndNotifiesEachChangeOnce)
{
    // Both lists hold the full record since the fixture was built, so afterIdle repeats the
    // entries of afterOpen and adds those of two idle calls.
    struct Case
    {
        const char* name;
        std::function<void(Probes::ProbeConfig&)> configure;
        std::vector<Size> afterOpen;
        std::vector<Size> afterIdle;
    };
    // With growOnIdle at 10, a polled 400x300 editor records 410x310 and then 420x320. The last
    // two cases set the same growth but expect no new entries, which shows that polling has
    // stopped.
    const Case cases[] = {
        {"no rectangle before open",
         [](Probes::ProbeConfig& c) { c.rectBeforeOpen = false; },
         {{400, 300}},
         {{400, 300}}},
        {"rectangle before open",
         [](Probes::ProbeConfig& c) { c.editorWidth = 920, c.editorHeight = 345; },
         {{920, 345}},
         {{920, 345}}},
        {"grows without telling",
         [](Probes::ProbeConfig& c) { c.growOnIdle = 10; },
         {{400, 300}},
         {{400, 300}, {410, 310}, {420, 320}}},
        {"sends its size from inside open",
         [](Probes::ProbeConfig& c)
         {
             c.rectBeforeOpen = false;
             c.sizeWindowWidth = 812, c.sizeWindowHeight = 210;
             c.growOnIdle = 10;
         },
         {{812, 210}},
         {{812, 210}}},
        {"asked sizeWindow, then grows",
         [](Probes::ProbeConfig& c)
         {
             c.askSizeWindow = true;
             c.growOnIdle = 10;
         },
         {{400, 300}},
         {{400, 300}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorFixture fixture(c.configure);
        ASSERT_NE(fixture.editor, nullptr);
        std::size_t mark = fixture.probe.Mark();
        EXPECT_TRUE(fixture.editor->Open(kParent));
        EXPECT_EQ(fixture.recorder->sizes, c.afterOpen);
        EXPECT_TRUE(fixture.editor->IsOpen());
        // Marked again after opening, so the counts below cover just the two idle calls.
        mark = fixture.probe.Mark();
        fixture.editor->Idle();
        fixture.editor->Idle();
        EXPECT_EQ(fixture.recorder->sizes, c.afterIdle);
        const std::vector<std::int32_t> calls = fixture.probe.CallsSince(mark);
        // Each Idle sends both opcodes, one for the effect and one for its editor, even in the
        // cases where the rectangle is no longer polled.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), effIdle), 2);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), effEditIdle), 2);
        fixture.editor->Close();
        // Closing resets the size to 0x0 and notifies listeners of it as a change.
        EXPECT_EQ(fixture.editor->GetSize(), Size(0, 0));
        EXPECT_EQ(fixture.recorder->sizes.back(), Size(0, 0));
    }
}

TEST(VSTEditorAdapterTest, TheParentReachesTheEffectAsItsNativeWindowAndCloseSendsNothingWhenClosed)
{
    EditorFixture fixture([](Probes::ProbeConfig&) {});
    ASSERT_NE(fixture.editor, nullptr);
    const std::size_t mark = fixture.probe.Mark();
    fixture.editor->Close();
    EXPECT_TRUE(fixture.probe.CallsSince(mark).empty());
    EXPECT_TRUE(fixture.recorder->sizes.empty());
    EXPECT_FALSE(fixture.editor->SetScaleFactor(2.0));

    // A handle that is no layer window has no native window.
    fixture.editor->Open(kParent);
    EXPECT_EQ(fixture.probe.state->editorParent, nullptr);
    // Opening again closes first.
    const std::size_t reopen = fixture.probe.Mark();
    fixture.editor->Open(kParent);
    const std::vector<std::int32_t> calls = fixture.probe.CallsSince(reopen);
    const auto close = std::find(calls.begin(), calls.end(), effEditClose);
    ASSERT_NE(close, calls.end());
    // A missing open would give the end iterator and still compare as later, so the count below is
    // what proves that the open was sent.
    EXPECT_LT(close, std::find(calls.begin(), calls.end(), effEditOpen));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), effEditOpen), 1);
}

// Some effects draw from a thread of their own from the editor's opening
// until the host's first idle call, and fail when the editor closes while
// that thread runs: an editor closing before it had an idle call gets one
// first.
TEST(VSTEditorAdapterTest, AnEditorClosingBeforeItHadAnIdleCallGetsOneFirst)
{
    struct Case
    {
        const char* name;
        std::function<void(CVSTEditorAdapter&)> before;
        // The exact opcodes expected during the final Close, in order; an extra call fails the
        // comparison too.
        std::vector<std::int32_t> closing;
    };
    const Case cases[] = {
        {"just opened", [](CVSTEditorAdapter& editor) { editor.Open(kParent); }, {effEditIdle, effEditClose}},
        {"opened and idled",
         [](CVSTEditorAdapter& editor)
         {
             editor.Open(kParent);
             editor.Idle();
         },
         {effEditClose}},
        {"opened again after idle calls",
         [](CVSTEditorAdapter& editor)
         {
             editor.Open(kParent);
             editor.Idle();
             // The earlier idle call does not carry over: reopening starts a new session that has
             // had none, so its close needs one again.
             editor.Open(kParent);
         },
         {effEditIdle, effEditClose}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorFixture fixture([](Probes::ProbeConfig&) {});
        ASSERT_NE(fixture.editor, nullptr);
        c.before(*fixture.editor);
        const std::size_t mark = fixture.probe.Mark();
        fixture.editor->Close();
        EXPECT_EQ(fixture.probe.CallsSince(mark), c.closing);
    }
}

TEST(VSTEditorAdapterTest, SizesSentThroughTheHostNotifyOnlyChangesAndReleasingTheAdapterClosesTheEditorFirst)
{
    EditorFixture fixture([](Probes::ProbeConfig&) {});
    ASSERT_NE(fixture.editor, nullptr);
    AEffect* effect = fixture.adapter->GetCaller().GetEffect();
    fixture.editor->Open(kParent);
    const std::size_t events = fixture.recorder->sizes.size();
    // The editor already has 400x300, so the host accepts the request with 1 but no event follows.
    // The 500x320 request after it differs and adds exactly one.
    EXPECT_EQ(fixture.probe.state->host(effect, audioMasterSizeWindow, 400, 300, nullptr, 0.0f), 1);
    EXPECT_EQ(fixture.recorder->sizes.size(), events);
    fixture.probe.state->host(effect, audioMasterSizeWindow, 500, 320, nullptr, 0.0f);
    EXPECT_EQ(fixture.recorder->sizes.back(), Size(500, 320));
    EXPECT_EQ(fixture.recorder->sizes.size(), events + 1);

    Orvik::Core::ICommand* listener = fixture.recorder;
    fixture.editor->GetSizeChangedEvent().RemoveListener(listener, true);
    // Keeps the fixture's destructor from touching the editor after the adapter is released below;
    // the recorder was detached just above for the same reason.
    fixture.editor = nullptr;
    const std::size_t mark = fixture.probe.Mark();
    fixture.adapter.reset();
    const std::vector<std::int32_t> calls = fixture.probe.CallsSince(mark);
    const auto close = std::find(calls.begin(), calls.end(), effEditClose);
    const auto closeEffect = std::find(calls.begin(), calls.end(), effClose);
    ASSERT_NE(close, calls.end());
    EXPECT_LT(close, closeEffect);
}

// An effect sending its size from a thread of its own: the editor takes it
// at its next idle call on its own thread, where the size-changed event fires.
TEST(VSTEditorAdapterTest, ASizeSentFromAnotherThreadIsTakenAtTheNextIdleCall)
{
    EditorFixture fixture([](Probes::ProbeConfig&) {});
    ASSERT_NE(fixture.editor, nullptr);
    AEffect* effect = fixture.adapter->GetCaller().GetEffect();
    fixture.editor->Open(kParent);
    const std::size_t events = fixture.recorder->sizes.size();
    std::intptr_t answer = 0;
    // Joining at once means the callback has returned before answer is read, so the checks below
    // run with no other thread active.
    std::thread(
        [&] { answer = fixture.probe.state->host(effect, audioMasterSizeWindow, 640, 480, nullptr, 0.0f); })
        .join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(fixture.editor->GetSize(), Size(400, 300));
    EXPECT_EQ(fixture.recorder->sizes.size(), events);
    fixture.editor->Idle();
    // The probe's own rectangle was not changed from 400x300, so polling it again would have
    // undone the size that was sent.
    EXPECT_EQ(fixture.editor->GetSize(), Size(640, 480)) << "no longer polled";
    EXPECT_EQ(fixture.recorder->sizes.size(), events + 1);
    fixture.editor->Idle();
    EXPECT_EQ(fixture.recorder->sizes.size(), events + 1) << "taken once";
}

// Rectangles and sizes an editor gives are kept as claimed, at least 1 pixel a
// side, computed without overflow.
TEST(VSTEditorAdapterTest, EditorSizesAreTheClaimedOnesAtLeastOnePixelASide)
{
    struct Case
    {
        const char* name;
        std::function<void(Probes::ProbeConfig&)> configure;
        Size size;
    };
    // The width and height settings act as right and bottom edges here, and the size is edge minus
    // origin. Inverted gives -32768 - 100 = -32868, raised to 1; widest gives 32767 + 32768 =
    // 65535. Neither difference fits in 16 bits, where they would wrap to 32668 and -1, so the
    // subtraction needs a wider type.
    const Case cases[] = {
        {"inverted",
         [](Probes::ProbeConfig& c)
         {
             c.editorLeft = 100, c.editorTop = 100;
             c.editorWidth = -32768, c.editorHeight = -32768;
         },
         {1, 1}},
        {"widest",
         [](Probes::ProbeConfig& c)
         {
             c.editorLeft = -32768, c.editorTop = -32768;
             c.editorWidth = 32767, c.editorHeight = 32767;
         },
         {65535, 65535}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorFixture fixture(c.configure);
        ASSERT_NE(fixture.editor, nullptr);
        EXPECT_TRUE(fixture.editor->Open(kParent));
        EXPECT_EQ(fixture.editor->GetSize(), c.size);
        // A size that is sent follows the same rule as a rectangle: 100000 is kept although it
        // exceeds what 16-bit edges can express, and -5 is raised to 1.
        fixture.editor->OnSizeWindow(100000, -5);
        EXPECT_EQ(fixture.editor->GetSize(), Size(100000, 1));
    }
}
