#include "dsp/CDynamicAudioStreams.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;

// Blocks on one thread, idle ticks and parameter edits on another (besides
// the shared thread's own ticks), then the instance released while the
// shared thread may be ticking: nothing overlaps on the plug-in and no tick
// reaches a released processor.
TEST(VST3AudioProcessorThreadsTest, BlocksTicksAndReleaseDoNotRace)
{
    Probes::ProbeState& state = ResetProbe();
    state.config.bypassParameter = true;
    for (int round = 0; round < 3; ++round)
    {
        auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
        ASSERT_NE(adapter, nullptr);
        CVST3AudioProcessor& processor = adapter->GetProcessor();
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = 64;
        processor.Prepare(48000.0, setup);
        std::atomic<bool> stop{false};
        std::thread ticker(
            [&]
            {
                for (int k = 0; !stop.load(); ++k)
                {
                    processor.SetParameterValue(k % processor.GetParameterCount(), (k % 10) / 10.0);
                    processor.IdleTick();
                    if (k % 50 == 0)
                        processor.SetBypass(k % 100 == 0);
                }
            });
        DSP::CDynamicAudioStreams in;
        in.GetElements().SetSize(2, true);
        DSP::CDynamicAudioStreams out;
        out.GetElements().SetSize(2, true);
        for (int c = 0; c < 2; ++c)
        {
            in.GetElements().GetData()[c].SetLength(64);
            out.GetElements().GetData()[c].SetLength(64);
        }
        DSP::ProcessContext block;
        block.inputs = &in;
        block.outputs = &out;
        block.samples = 64;
        for (int k = 0; k < 300; ++k)
        {
            processor.Process(block);
            if (k % 100 == 99)
                std::this_thread::yield();
        }
        stop = true;
        ticker.join();
        adapter.reset();
    }
    EXPECT_EQ(state.liveObjects, 0);
    EXPECT_EQ(CountCalls(state, "ModuleEntry"), 3);
    EXPECT_EQ(CountCalls(state, "ModuleExit"), 3);
}

// Two ticks at once right after a block, as the shared thread's and another
// caller's: one takes the block's flag and clears the count of quiet ticks,
// the other counts; each touches the count under the processing lock only.
TEST(VST3AudioProcessorThreadsTest, TwoTicksAfterABlockDoNotRace)
{
    ResetProbe();
    auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = 64;
    processor.Prepare(48000.0, setup);
    DSP::ProcessContext block;
    for (int round = 0; round < 20; ++round)
    {
        processor.Process(block);
        std::thread first([&] { processor.IdleTick(); });
        std::thread second([&] { processor.IdleTick(); });
        first.join();
        second.join();
    }
}

// The plug-in's editor edits a parameter from its own thread while blocks
// run: the edits reach the processor without racing the blocks.
TEST(VST3AudioProcessorThreadsTest, EditsFromTheControllersThreadWhileBlocksRun)
{
    Probes::ProbeState& state = ResetProbe();
    auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
    ASSERT_NE(adapter, nullptr);
    auto* handler = static_cast<OrvikExt::VST3::IComponentHandler*>(state.componentHandler);
    ASSERT_NE(handler, nullptr);
    CVST3AudioProcessor& processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = 64;
    processor.Prepare(48000.0, setup);
    std::atomic<bool> stop{false};
    std::thread editor(
        [&]
        {
            for (int k = 0; !stop.load(); ++k)
            {
                handler->beginEdit(Probes::kGainID);
                handler->performEdit(Probes::kGainID, (k % 10) / 10.0);
                handler->endEdit(Probes::kGainID);
            }
            handler->performEdit(Probes::kGainID, 0.25);
        });
    DSP::CDynamicAudioStreams in;
    in.GetElements().SetSize(2, true);
    DSP::CDynamicAudioStreams out;
    out.GetElements().SetSize(2, true);
    for (int c = 0; c < 2; ++c)
    {
        in.GetElements().GetData()[c].SetLength(64);
        out.GetElements().GetData()[c].SetLength(64);
    }
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    for (int k = 0; k < 300; ++k)
        processor.Process(block);
    stop = true;
    editor.join();
    processor.Process(block);
    EXPECT_EQ(processor.GetParameterValue(processor.FindParameter(Probes::kGainID)), 0.25);
}
