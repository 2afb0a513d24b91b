/*
 * Drives the host's parameter adapters from both sides, as the host setting values and as the
 * plug-in reporting edits, with the probe plug-in behind them. Each test resets the probe, sets
 * its configuration and only then loads it, because the parameter list is built from that
 * configuration. Edits pass through the component handler into the processor's value cache and,
 * for parameters that can be automated, on to the capture and change events that the tests count.
 */
#include "datamodel/objects/ParamValueType.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;

namespace
{
// Counts how often an event fires. Events refer to it by pointer, so a test must disconnect it
// before it goes out of scope.
class CEventCount : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

// Takes over a text allocated with new[] and frees it, so the pointer must not be used afterwards.
// Null becomes "<null>", which keeps a missing text apart from an empty one.
std::string TakeText(char* text)
{
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

// Loads the probe as it is configured at that moment. The load may fail, so a test has to check
// the adapter before it calls Params.
struct CLoaded
{
    CLoaded() : adapter(LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass())) {}
    CVST3HostParamsAdapter& Params() { return adapter->GetProcessor().GetParamsAdapter(); }
    // The handler the probe got from the host. Calling it lets a test play the plug-in's part.
    OrvikExt::VST3::IComponentHandler* Handler() const
    {
        return static_cast<OrvikExt::VST3::IComponentHandler*>(ProbeVST3GetState()->componentHandler);
    }
    std::unique_ptr<CVST3PluginAdapter> adapter;
};
} // namespace

// The program-change parameter (index 0) cannot be automated but stays
// visible before "Gain"; its step count makes it an integer, or real when
// it has none.
TEST(VST3ProbeParamsTest, ProgramChangeParameterAndStepCounts)
{
    struct CCase
    {
        bool stepsZero;
        bool bypass;
        int exposed;
        int programType;
    };
    // "Program" and "Gain" make two exposed parameters, and the bypass adds a third at index 2.
    // Only the first case and the third have program steps, hence the integer type there.
    const CCase cases[] = {
        {false, false, 2, DataModel::Objects::kParamTypeInteger},
        {true, false, 2, DataModel::Objects::kParamTypeReal},
        {false, true, 3, DataModel::Objects::kParamTypeInteger},
    };
    for (const CCase& c : cases)
    {
        Probes::ProbeState& state = ResetProbe();
        state.config.programs = 4;
        state.config.programChangeStepsZero = c.stepsZero;
        // Further parameters would change the counts expected in the cases.
        state.config.extraParameters = 0;
        state.config.bypassParameter = c.bypass;
        // Lives for one pass only, so the plug-in is unloaded before the next pass resets the
        // probe.
        CLoaded loaded;
        ASSERT_NE(loaded.adapter, nullptr);
        auto& params = loaded.adapter->GetProcessor().GetParams();
        EXPECT_EQ(params.GetCount(), c.exposed);
        EXPECT_STREQ(params.GetAt(0)->GetInfo().GetName(), "Program");
        EXPECT_EQ(params.GetAt(0)->GetInfo().GetType(), c.programType);
        EXPECT_EQ(params.GetAt(1)->GetInfo().GetType(), DataModel::Objects::kParamTypeReal);
        // The parameter is listed at index 0, yet a search among the automatable ones must not
        // find it.
        EXPECT_EQ(loaded.Params().FindAutomatableIndex(Probes::kProgramID), -1);
        if (c.bypass)
            EXPECT_EQ(params.GetAt(2)->GetInfo().GetType(), DataModel::Objects::kParamTypeBoolean);
    }
}

TEST(VST3ProbeParamsTest, TextsFallBackWhenThePluginRefuses)
{
    for (bool refuse : {false, true})
    {
        Probes::ProbeState& state = ResetProbe();
        state.config.programs = 4;
        state.config.refuseParamTexts = refuse;
        CLoaded loaded;
        ASSERT_NE(loaded.adapter, nullptr);
        char* text = nullptr;
        loaded.Params().Find(1)->GetInfo().GetValueToText().ValueToText(0.5, text);
        // The plug-in writes "p" and a percentage. The host's own text has two decimals for Gain
        // and none for the stepped Program, so 1.0 becomes "1".
        EXPECT_EQ(TakeText(text), refuse ? "0.50" : "p50");
        loaded.Params().Find(0)->GetInfo().GetValueToText().ValueToText(1.0, text);
        EXPECT_EQ(TakeText(text), refuse ? "1" : "p100");
        double value = 0.0;
        // Text is not turned back into a value in either pass, not even one the plug-in has
        // written itself.
        EXPECT_FALSE(loaded.Params().Find(1)->GetInfo().GetValueToText().TextToValue("p50", value));
    }
}

// beginEdit, performEdit and endEdit from the plug-in make one gesture of
// the capture; an edit of a parameter that cannot be automated reaches the
// value cache only.
TEST(VST3ProbeParamsTest, PluginGestureReachesTheCaptures)
{
    Probes::ProbeState& state = ResetProbe();
    state.config.programs = 4;
    CLoaded loaded;
    ASSERT_NE(loaded.adapter, nullptr);
    OrvikExt::VST3::IComponentHandler* handler = loaded.Handler();
    ASSERT_NE(handler, nullptr);
    // With programs configured, Program takes index 0 and moves Gain to 1.
    CVST3HostParamAdapter& gain = *loaded.Params().Find(1);
    CVST3HostParamAdapter& program = *loaded.Params().Find(0);
    CEventCount began;
    CEventCount changed;
    CEventCount ended;
    CEventCount programChanged;
    // The counters are locals that die before the loaded plug-in. Only EXPECT checks follow, which
    // do not return early, so the removal at the end is always reached.
    gain.GetBeginCaptureEvent().Connect(&began);
    gain.GetValueChangedEvent().Connect(&changed);
    gain.GetEndCaptureEvent().Connect(&ended);
    program.GetValueChangedEvent().Connect(&programChanged);

    handler->beginEdit(Probes::kGainID);
    EXPECT_TRUE(gain.IsCaptured());
    handler->performEdit(Probes::kGainID, 0.3);
    handler->endEdit(Probes::kGainID);
    handler->beginEdit(Probes::kProgramID);
    // With four programs the values are 0, 1/3, 2/3 and 1, so this picks the third. It must show
    // up in the cache but raise no change event.
    handler->performEdit(Probes::kProgramID, 2.0 / 3.0);
    handler->endEdit(Probes::kProgramID);

    EXPECT_FALSE(gain.IsCaptured());
    EXPECT_EQ(began.count, 1);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(programChanged.count, 0);
    EXPECT_FALSE(program.IsCaptured());
    CVST3AudioProcessor& processor = loaded.adapter->GetProcessor();
    EXPECT_EQ(processor.GetParameterValue(1), 0.3);
    EXPECT_EQ(processor.GetParameterValue(0), 2.0 / 3.0);
    // An id that no parameter has is answered with an error.
    EXPECT_EQ(handler->performEdit(4242, 0.5), OrvikExt::VST3::kInvalidArgument);
    // Not-a-number is dropped and the cache keeps 0.3, while the 2.0 after it is limited to 1.0.
    // These edits come after the event counts were checked, so they do not disturb them.
    handler->performEdit(Probes::kGainID, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(processor.GetParameterValue(1), 0.3);
    handler->performEdit(Probes::kGainID, 2.0);
    EXPECT_EQ(processor.GetParameterValue(1), 1.0);
    gain.GetBeginCaptureEvent().RemoveAllOf(&began);
    gain.GetValueChangedEvent().RemoveAllOf(&changed);
    gain.GetEndCaptureEvent().RemoveAllOf(&ended);
    program.GetValueChangedEvent().RemoveAllOf(&programChanged);
}

// A plug-in that answers setParamNormalized with performEdit: the value
// reaches the cache and the model sees one change.
TEST(VST3ProbeParamsTest, EchoedEditDoesNotLoop)
{
    Probes::ProbeState& state = ResetProbe();
    state.config.echoEdits = true;
    CLoaded loaded;
    ASSERT_NE(loaded.adapter, nullptr);
    // No programs are configured here, so Gain is at index 0.
    CVST3HostParamAdapter& gain = *loaded.Params().Find(0);
    CEventCount changed;
    gain.GetValueChangedEvent().Connect(&changed);
    // The first call reaches the plug-in, whose echo carries the same 0.75 and raises no second
    // change. The repeated call finds the value unchanged and does not reach the plug-in at all,
    // hence one setParamNormalized for two calls.
    gain.SetValue(0.75);
    gain.SetValue(0.75);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(CountCalls(state, "setParamNormalized"), 1);
    EXPECT_EQ(loaded.adapter->GetProcessor().GetParameterValue(0), 0.75);
    EXPECT_EQ(TakeText(gain.GetValueAsText()), "p75");
    gain.GetValueChangedEvent().RemoveAllOf(&changed);
}

// The parameter adapters outlive the plug-in's interfaces. From then on they answer 0.0 and no
// text, and a new value is ignored.
TEST(VST3ProbeParamsTest, ReleasedInterfacesLeaveAdaptersWithoutAController)
{
    ResetProbe();
    CLoaded loaded;
    ASSERT_NE(loaded.adapter, nullptr);
    CVST3HostParamAdapter& gain = *loaded.Params().Find(0);
    gain.SetValue(0.5);
    loaded.adapter->GetProcessor().ReleaseInterfaces();
    EXPECT_EQ(gain.GetValue(), 0.0);
    EXPECT_EQ(TakeText(gain.GetValueAsText()), "<null>");
    gain.SetValue(0.25);
    // The cache still holds the 0.5 set before the release, which shows that 0.25 was not stored.
    EXPECT_EQ(loaded.adapter->GetProcessor().GetParameterValue(0), 0.5);
}
