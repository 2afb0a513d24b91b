/*
 * Checks how the host presents the parameters of a loaded effect: their texts, their change events
 * and their edit gestures. A fixture configures the probe module, loads it and keeps the
 * processor's host parameters at hand. The tests then work in both directions: they set a value on
 * a parameter and look for the call in the probe's record, or they call the host callback as the
 * effect would and look at the parameter. Listeners that count their executions show how often an
 * event was raised.
 */
#include "hosting/vst2/CVSTHostParamsAdapter.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace Orvik::Audio::VSTHost;
using namespace Orvik::Audio::VSTHost::Testing;
using namespace OrvikExt::VSTPlugin;
namespace Probes = Orvik::Audio::VSTHost::Probes;

namespace
{
class CEventCount : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

std::string Take(char* text)
{
    // Takes over the buffer, so the text is freed with delete[]. A null result becomes a readable
    // word, since building a std::string from a null pointer is undefined.
    std::unique_ptr<char[]> owned(text);
    return owned != nullptr ? std::string(owned.get()) : std::string("(null)");
}

// The probe's parameters through the host, configured before loading.
struct ParamsFixture
{
    explicit ParamsFixture(const std::function<void(Probes::ProbeConfig&)>& configure)
    {
        // The probe has to be configured before it is loaded, because the parameters follow from
        // what the effect reports then. params stays null when loading fails, which the tests
        // check before using it.
        configure(probe.Config());
        adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        if (adapter)
            params = &adapter->GetProcessor().GetHostParams();
    }
    ~ParamsFixture()
    {
        // The body of a destructor runs before the members go, so the events reached through the
        // adapter still exist while the listeners are taken off.
        for (auto& [event, counter] : listeners)
        {
            Orvik::Core::ICommand* listener = counter;
            event->RemoveListener(listener, true);
        }
    }
    CEventCount& Count(Orvik::Core::IEventProvider& event)
    {
        auto* counter = new CEventCount;
        event.AddListener(counter);
        listeners.emplace_back(&event, counter);
        return *counter;
    }
    int Calls(std::size_t mark, std::int32_t opcode) const
    {
        const std::vector<std::int32_t> calls = probe.CallsSince(mark);
        return int(std::count(calls.begin(), calls.end(), opcode));
    }

    // Members are destroyed in reverse order, so the adapter goes before the probe module it was
    // loaded from. Keep this order of declaration.
    CProbeModule probe{"probe_effect"};
    std::unique_ptr<CVSTPluginAdapter> adapter;
    CVSTHostParamsAdapter* params = nullptr;
    std::vector<std::pair<Orvik::Core::IEventProvider*, CEventCount*>> listeners;
};
} // namespace

TEST(VSTHostParamsAdapterTest, OneModelParameterPerEffectParameterAndNoneForAnEffectWithout)
{
    for (int count : {0, 3})
    {
        // With three parameters the valid indices are 0 to 2, so 3 and -1 both give null; with
        // none, index 0 is already outside.
        ParamsFixture fixture([&](Probes::ProbeConfig& c) { c.numParams = count; });
        ASSERT_NE(fixture.params, nullptr);
        EXPECT_EQ(fixture.adapter->GetProcessor().GetParams().GetCount(), count);
        EXPECT_EQ(fixture.params->GetAt(count), nullptr);
        EXPECT_EQ(fixture.params->GetAt(-1), nullptr);
    }
}

// The texts of a parameter, as a table over the probe's display extension,
// display text and names.
TEST(VSTHostParamsAdapterTest, TextsArePercentagesOrThePluginsOwnThroughItsDisplayExtension)
{
    // The probe's own texts give ten times the value: 0.5 reads as 5.0 and 0.25 as 2.50 dB.
    // Without the extension ValueToText gives a percentage even though the effect has a display
    // text, which GetValueAsText does use. An empty display makes that one fall back to a
    // percentage too, 0.25 becoming 25.
    struct Case
    {
        const char* name;
        std::function<void(Probes::ProbeConfig&)> configure;
        std::string paramName;
        std::string unit;
        std::string text; // ValueToText(0.5)
        const char* read; // TextToValue input
        bool readOk;
        double readValue;
        std::string valueText; // GetValueAsText at 0.25
    };
    const Case cases[] = {
        {"percent", [](Probes::ProbeConfig&) {}, "P1", "%", "50", "25", true, 0.25, "2.50 dB"},
        {"extension", [](Probes::ProbeConfig& c) { c.displayExtension = true; }, "P1", "dB", "P1 is 5.0", "5",
         true, 0.5, "2.50 dB"},
        {"extension refuses a text", [](Probes::ProbeConfig& c) { c.displayExtension = true; }, "P1", "dB",
         "P1 is 5.0", "bad", false, 0.0, "2.50 dB"},
        {"empty display, no label", [](Probes::ProbeConfig& c) { c.paramDisplay = ""; }, "P1", "%", "50", "x",
         false, 0.0, "25"},
        {"Western code page name",
         [](Probes::ProbeConfig& c)
         {
             // The literal is in two pieces because a hex escape takes in the hex digits that
             // follow it, and the e after \xDF is one. The single bytes FC and DF come back as
             // two-byte UTF-8 characters, and %d becomes the parameter index 1.
             c.paramName = "Gr\xFC\xDF"
                           "e %d";
         },
         "Gr\xC3\xBC\xC3\x9F"
         "e 1",
         "%", "50", "100", true, 1.0, "2.50 dB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParamsFixture fixture(c.configure);
        ASSERT_NE(fixture.params, nullptr);
        CVSTHostParamAdapter& param = *fixture.params->Find(1);
        const auto& info = param.GetInfo();
        EXPECT_EQ(info.GetName(), c.paramName);
        EXPECT_EQ(info.GetUnit(), c.unit);
        EXPECT_EQ(info.GetType(), 2);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 1.0);
        char* text = nullptr;
        info.GetValueToText().ValueToText(0.5, text);
        EXPECT_EQ(Take(text), c.text);
        double value = -1.0;
        EXPECT_EQ(info.GetValueToText().TextToValue(c.read, value), c.readOk);
        if (c.readOk)
            EXPECT_DOUBLE_EQ(value, c.readValue);
        std::unique_ptr<Orvik::DataModel::Objects::IParamValueToText> copy(info.GetValueToText().Clone());
        copy->ValueToText(0.5, text);
        EXPECT_EQ(Take(text), c.text);
        param.SetValueDirect(0.25);
        EXPECT_EQ(Take(param.GetValueAsText()), c.valueText);
    }
}

TEST(VSTHostParamsAdapterTest, SetValueReachesTheEffectAndNotifiesThroughTheHostOnlyForAChange)
{
    ParamsFixture fixture([](Probes::ProbeConfig&) {});
    ASSERT_NE(fixture.params, nullptr);
    CVSTHostParamAdapter& param = *fixture.params->Find(2);
    CEventCount& changed = fixture.Count(param.GetValueChangedEvent());

    std::size_t mark = fixture.probe.Mark();
    // The parameter already stands at 0, so setting 0 is no change: neither the effect nor the
    // listener hears of it.
    param.SetValue(0.0);
    EXPECT_EQ(fixture.Calls(mark, Probes::kCallSetParameter), 0);
    EXPECT_EQ(changed.count, 0);

    param.SetValue(0.4);
    EXPECT_EQ(fixture.Calls(mark, Probes::kCallSetParameter), 1);
    EXPECT_EQ(changed.count, 1);
    EXPECT_FLOAT_EQ(float(param.GetValue()), 0.4f);
    // The same value after the float conversion changes nothing.
    param.SetValue(double(0.4f) + 1e-12);
    // Neighbouring floats near 0.4 lie about 3e-8 apart, so an extra 1e-12 is lost in the
    // conversion.
    EXPECT_EQ(changed.count, 1);

    // Automation the effect sends itself notifies the same way; indices
    // outside the collection reach nothing.
    AEffect* effect = fixture.adapter->GetCaller().GetEffect();
    fixture.probe.state->host(effect, audioMasterAutomate, 2, 0, nullptr, 0.7f);
    fixture.probe.state->host(effect, audioMasterAutomate, 3, 0, nullptr, 0.7f);
    fixture.probe.state->host(effect, audioMasterAutomate, -1, 0, nullptr, 0.7f);
    // One event came from SetValue and one from the automation of index 2; indices 3 and -1 added
    // none.
    EXPECT_EQ(changed.count, 2);

    mark = fixture.probe.Mark();
    // The direct setter still calls the effect but raises no event, so the count stays at 2.
    param.SetValueDirect(0.9);
    EXPECT_EQ(fixture.Calls(mark, Probes::kCallSetParameter), 1);
    EXPECT_EQ(changed.count, 2);
}

TEST(VSTHostParamsAdapterTest, GesturesNotifyOnceAndFollowTheEffectsOwnEdits)
{
    ParamsFixture fixture([](Probes::ProbeConfig&) {});
    ASSERT_NE(fixture.params, nullptr);
    CVSTHostParamAdapter& param = *fixture.params->Find(0);
    CEventCount& begun = fixture.Count(param.GetBeginCaptureEvent());
    CEventCount& ended = fixture.Count(param.GetEndCaptureEvent());

    // An end without a begin raises nothing, and gestures do not nest: after two begins the first
    // end already releases the parameter and the second is ignored.
    param.EndCapture();
    EXPECT_EQ(ended.count, 0);
    param.BeginCapture();
    param.BeginCapture();
    EXPECT_EQ(begun.count, 1);
    EXPECT_TRUE(param.IsCaptured());
    param.EndCapture();
    param.EndCapture();
    EXPECT_EQ(ended.count, 1);
    EXPECT_FALSE(param.IsCaptured());

    AEffect* effect = fixture.adapter->GetCaller().GetEffect();
    fixture.probe.state->host(effect, audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(param.IsCaptured());
    EXPECT_EQ(begun.count, 2);
    fixture.probe.state->host(effect, audioMasterEndEdit, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(ended.count, 2);
}

TEST(VSTHostParamsAdapterTest, SetValueFromTextAsksTheEffectFirstThenReadsAClampedPercentage)
{
    // The effect's own reading wins and is not clamped: 12 gives 1.2, where a percentage would
    // give 0.12.
    struct Case
    {
        const char* text;
        float expected;
    };
    // The probe reads a number as ten times the value and refuses the rest.
    const Case cases[] = {{"5", 0.5f}, {"12", 1.2f}, {"abc", 0.0f}, {"", 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ParamsFixture fixture([](Probes::ProbeConfig&) {});
        ASSERT_NE(fixture.params, nullptr);
        CVSTHostParamAdapter& param = *fixture.params->Find(1);
        param.SetValueFromText(c.text);
        EXPECT_FLOAT_EQ(float(param.GetValue()), c.expected);
    }
}
