/*
 * Builds whole plugin instances through CPluginHarness and checks what they expose, how they
 * prepare and what they leave behind after Shutdown. The harness joins the internals to a test
 * filter, fake host adapters and timers that move only when a test calls Tick, so timer work
 * happens at known points. Prepare comes before the calls to Block, which stand for the host's
 * audio callbacks. A subclass at the end counts the reset steps that preparation calls through
 * virtual methods.
 */
#include "plugin/tests/PluginHarness.h"

#include "plugin/PluginProductInfo.h"

#include "datamodel/tests/NotificationCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;

TEST(InternalsStructure, BypassComesFirstAndEveryFilterInputFollows)
{
    CPluginHarness harness;
    const auto& params = harness.internals->GetInputParamsInfo();
    // The filter brings two parameters of its own. The bypass in front shifts them by one, so the
    // filter's parameter 0 is number 1 here.
    ASSERT_EQ(params.GetCount(), 3);
    EXPECT_STREQ(params.GetAt(0)->GetName(), "Bypass");
    EXPECT_STREQ(params.GetAt(1)->GetName(), "Level");
    EXPECT_STREQ(params.GetAt(2)->GetName(), "Free");
    char* off = nullptr;
    char* on = nullptr;
    params.GetAt(0)->GetValueToText().ValueToText(0.0, off);
    params.GetAt(0)->GetValueToText().ValueToText(1.0, on);
    // ValueToText returns its text in an array that the caller must free, so both pointers get an
    // owner before the checks.
    const std::unique_ptr<char[]> ownedOff(off);
    const std::unique_ptr<char[]> ownedOn(on);
    EXPECT_STREQ(off, "Off");
    EXPECT_STREQ(on, "On");
    EXPECT_NE(params.GetAt(0)->GetMetaData(), nullptr);

    EXPECT_EQ(harness.internals->GetInputStrings().GetCount(), 1);
    EXPECT_EQ(harness.internals->GetInputCurves().GetCount(), 1);
    EXPECT_EQ(harness.internals->GetInputSurfaces().GetCount(), 1);
    EXPECT_EQ(harness.internals->GetInputCustomProperties().GetCount(), 1);
    EXPECT_EQ(harness.internals->GetOutputStrings().GetCount(), 1);
    EXPECT_EQ(harness.internals->GetOutputCurves().GetCount(), 1);
    EXPECT_EQ(harness.internals->GetInputChannels().GetValue(), 2.0);
}

TEST(InternalsStructure, TheGUIConnectionsFollowTheOptions)
{
    CPluginHarness plain;
    const CGUIConnections& connections = plain.internals->GetGUIConnections();
    EXPECT_STREQ(connections.GetFormatName(), "VST");
    EXPECT_EQ(connections.GetCpuMeter(), nullptr);
    EXPECT_EQ(connections.GetSelectedIOConfiguration(), nullptr);
    // The test filter has an internal state: the DSP state property can be made.
    EXPECT_NE(connections.GetCustomPropertyFactory(), nullptr);
    // The GUI works on the same adapter list that the host side uses, not on a copy.
    EXPECT_EQ(connections.GetInputParams(), plain.adapters.get());

    CPluginOptions options;
    options.cpuMeter = true;
    options.ioConfigSelection = true;
    CPluginHarness metered(true, options);
    EXPECT_NE(metered.internals->GetGUIConnections().GetCpuMeter(), nullptr);
    EXPECT_NE(metered.internals->GetGUIConnections().GetSelectedIOConfiguration(), nullptr);
}

TEST(InternalsStructure, ProductInfoFallsBackToTheFilterThenToAnEmptyOne)
{
    CPluginHarness harness;
    EXPECT_STREQ(harness.internals->GetProductInfo().GetName(), "Every kind");
    // Shutdown takes the filter out of the lookup: the same call that gave the filter's name now
    // gives the empty product info.
    harness.internals->Shutdown();
    EXPECT_STREQ(harness.internals->GetProductInfo().GetName(), "");
    EXPECT_EQ(harness.internals->GetProductInfo().GetCategory(), 13);

    EXPECT_STREQ(GetPluginProductInfo().GetShortName(), "TW Halcyra");
    EXPECT_EQ(GetPluginProductInfo().GetCategory(), 8);
    EXPECT_STREQ(GetPluginPackageInfo().GetVendorName(), "Tarnwell Audio");
}

TEST(InternalsLifecycle, TwoInstancesShareOneMessageLoopThreadThatGoesWithTheLast)
{
    using Reference = CAudioPluginInternalsBase::CMessageLoopReference;
    // The reference is shared by the whole process, so an instance left over from an earlier test
    // would show up here.
    ASSERT_EQ(Reference::GetShared(), nullptr);
    // With false the internals use the real message loop thread instead of the hand-driven timers.
    auto first = std::make_unique<CPluginHarness>(false);
    auto second = std::make_unique<CPluginHarness>(false);
    System::CMessageLoopThread* const shared = first->internals->GetMessageLoopThread();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second->internals->GetMessageLoopThread(), shared);
    EXPECT_TRUE(shared->IsThreadRunning());
    // The first instance made is also the first to go, which shows that the thread belongs to the
    // remaining users and not to its creator.
    first.reset();
    EXPECT_EQ(Reference::GetShared(), shared);
    EXPECT_TRUE(shared->IsThreadRunning());
    second.reset();
    EXPECT_EQ(Reference::GetShared(), nullptr);
}

TEST(InternalsLifecycle, NoTimerRunsAfterShutdownAndShutdownTwiceIsHarmless)
{
    CPluginHarness harness;
    EXPECT_EQ(harness.timers.TimerCount(), 3u);
    harness.internals->Shutdown();
    EXPECT_EQ(harness.timers.TimerCount(), 0u);
    // A timer that was still registered would now call into internals that have been shut down.
    harness.timers.Tick();
    harness.internals->Shutdown();
    EXPECT_EQ(harness.timers.TimerCount(), 0u);
}
} // namespace

namespace
{
using DataModel::Testing::NotificationCounter;

TEST(InternalsLifecycle, ChangingTheSelectedConfigurationPreparesAgainOnlyOncePrepared)
{
    CPluginOptions options;
    options.ioConfigSelection = true;
    CPluginHarness harness(true, options);
    NotificationCounter prepared(harness.internals->GetIOPreparedEvent());
    // Before the first Prepare there is no sample rate or block size to prepare with, so the
    // selection is stored without a preparation.
    harness.internals->GetSelectedIOConfiguration().SetValue(0.0);
    EXPECT_EQ(prepared.count, 0);
    EXPECT_FALSE(harness.internals->IsPrepared());

    harness.Prepare(48000.0, 64);
    harness.Block(64);
    // Taken after the first block, so the inputs sent by the first preparation are already counted
    // and a further call must come from the new one.
    const int calls = harness.filter->inputCalls;
    harness.internals->GetSelectedIOConfiguration().SetValue(-1.0);
    EXPECT_EQ(prepared.count, 1);
    // The preparation sent every input again.
    EXPECT_EQ(harness.filter->inputCalls, calls + 1);
    // The repeated preparation reuses the rate of the last Prepare call.
    EXPECT_EQ(harness.internals->GetSampleRate().GetValue(), 48000.0);
    harness.Block(64);
}

TEST(InternalsLifecycle, ShutdownDiscardsWorkStillQueuedForTheHostThread)
{
    CPluginOptions options;
    options.customPropertiesOnMainThread = true;
    CPluginHarness harness(true, options);
    harness.Prepare(48000.0, 64);
    // With a drain registered, work for the host thread is queued. The test never calls Drain, so
    // the queue is still full at Shutdown.
    harness.internals->GetThreadInvoker().RegisterDrain();
    auto& property = harness.internals->GetInputCustomProperties()[0];
    CRatedValue value;
    // Each round sets a new value and lets a block pick it up, so the values it replaces become
    // retired and wait for the purge.
    for (int i = 0; i < 3; ++i)
    {
        value.rate = 1000.0 * (i + 1);
        property.SetValue(value);
        harness.Block(64);
    }
    // The purge of the custom properties waits in the editor's queue.
    harness.timers.Tick();
    harness.internals->Shutdown();
    EXPECT_EQ(harness.timers.TimerCount(), 0u);
    // The purge in the queue never ran, yet no retired value is left: Shutdown has to clear them
    // itself.
    EXPECT_EQ(property.GetRetiredCount(), 0);
}

TEST(InternalsCpuMeter, StaysAtZeroWithoutTheOption)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    // Connected and processing, the meter has every other reason to run, so the zeros below come
    // from the missing option alone.
    harness.internals->SetConnected(true);
    for (int block = 0; block < 10; ++block)
    {
        harness.Block(64);
    }
    EXPECT_EQ(harness.internals->GetCpuLoad(), 0.0);
    EXPECT_EQ(harness.internals->GetCpuPeak(), 0.0);
}
} // namespace

namespace
{
// Counts the preparation steps that the presets and MIDI layer supply.
class CCountingInternals : public CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::CAudioPluginInternalsBase;

    int resets = 0;
    int midiResets = 0;

protected:
    // Preparation reaches this override only when the setup has resetToInit set, and the one below
    // at every Prepare.
    void ResetToInit() override { ++resets; }
    void ResetSentMIDIValues() override { ++midiResets; }
};

TEST(InternalsPreparation, OnlyASetupThatAsksForItResetsToTheInitialState)
{
    // Declared before the internals, so that the provider is destroyed after them and outlives the
    // timers they hold.
    TestSupport::CManualTimerProvider timers;
    CPluginDescription description;
    description.filter = new CTestFilter();
    description.timerProvider = &timers;
    CCountingInternals internals(description, "VST");
    CPluginSetup setup;
    setup.maxBlockSize = 64;
    internals.Prepare(48000.0, setup);
    // The first Prepare ran with the default, which asks for the reset. Two preparations therefore
    // give one reset to the initial state but two resets of the sent MIDI values.
    setup.resetToInit = false;
    internals.Prepare(44100.0, setup);
    EXPECT_EQ(internals.resets, 1);
    EXPECT_EQ(internals.midiResets, 2);
}
} // namespace
