/*
 * Checks how a plug-in controller's parameters appear to the host through CVST3HostParamsAdapter,
 * using an in-memory fake controller instead of a loaded module. CFixture builds the adapter over
 * the fake, so a test can drive one side and look at the other: host calls end in the fake's
 * parameter table, and simulated plug-in edits enter through OnParameterEdited and show up in the
 * cache and the events. Values cross the boundary normalized to 0..1, while the host side works in
 * plain units such as -24..12 dB. CCounter listens to the events, and a listener is removed before
 * it goes out of scope because it is destroyed before the fixture. The later tests cover threads,
 * detaching, a null controller and allocations.
 */
#include "datamodel/objects/ParamValueType.h"
#include "hosting/vst3/CVST3HostParamsAdapter.h"
#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/VST3Strings.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::VST3Host
{
namespace
{
using namespace OrvikExt::VST3;

// One row of the fake's parameter table. min and max are plain values and must differ, since the
// conversion to normalized divides by their difference.
struct CFakeParam
{
    ParamID id;
    int32 flags;
    int32 stepCount;
    double min;
    double max;
    // Null marks a parameter whose description cannot be read; Find skips it too, so the fake then
    // treats its id as unknown in the other calls.
    const char* title;
    const char* units;
    // Normalized, unlike min and max: 0.5 on a -24..12 range means -6.
    double value;
};

constexpr int32 kAuto = ParameterInfo::kCanAutomate;

// A controller with linear plain ranges; texts can be refused, and an edit
// hook runs inside setParamNormalized as a plug-in echoing it would.
class CFakeController : public TVST3Object<IEditController>
{
public:
    explicit CFakeController(std::vector<CFakeParam> params) : m_params(std::move(params)) {}

    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    tresult setComponentState(IBStream*) override { return kResultOk; }
    tresult setState(IBStream*) override { return kResultOk; }
    tresult getState(IBStream*) override { return kResultOk; }
    int32 getParameterCount() override { return int32(m_params.size()); }
    tresult getParameterInfo(int32 index, ParameterInfo& info) override
    {
        // The bounds test must come first, as the title test indexes the vector.
        if (index < 0 || index >= int32(m_params.size()) || m_params[std::size_t(index)].title == nullptr)
            return kResultFalse;
        const CFakeParam& param = m_params[std::size_t(index)];
        info.id = param.id;
        info.flags = param.flags;
        info.stepCount = param.stepCount;
        // The same for every row; the plain default follows from the range, so -24..12 gives -24 +
        // 0.25 * 36 = -15.
        info.defaultNormalizedValue = 0.25;
        ToUTF16(param.title, info.title, 128);
        ToUTF16(param.units, info.units, 128);
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID id, ParamValue value, String128 text) override
    {
        if (refuseTexts || !Find(id))
            return kResultFalse;
        // The text is the normalized value in rounded hundredths after a "v", so 0.5 gives "v50".
        // The form differs from the adapter's own number format, which lets a test tell who
        // produced a text.
        ToUTF16(("v" + std::to_string(int(value * 100.0 + 0.5))).c_str(), text, 128);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID id, TChar* text, ParamValue& value) override
    {
        const std::string utf8 = ToUTF8(text, 128);
        // Needs a "v" and at least one more character. What follows must start with a number,
        // because std::stod throws otherwise.
        if (refuseTexts || !Find(id) || utf8.size() < 2 || utf8[0] != 'v')
            return kResultFalse;
        // No clamping here: "v150" gives 1.5, which leaves the range check to the adapter.
        value = std::stod(utf8.substr(1)) / 100.0;
        return kResultOk;
    }
    ParamValue normalizedParamToPlain(ParamID id, ParamValue value) override
    {
        const CFakeParam* param = Find(id);
        return param ? param->min + value * (param->max - param->min) : 0.0;
    }
    ParamValue plainParamToNormalized(ParamID id, ParamValue plain) override
    {
        const CFakeParam* param = Find(id);
        return param ? (plain - param->min) / (param->max - param->min) : 0.0;
    }
    ParamValue getParamNormalized(ParamID id) override
    {
        const CFakeParam* param = Find(id);
        return param ? param->value : 0.0;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override
    {
        CFakeParam* param = Find(id);
        if (!param)
            return kInvalidArgument;
        // The value is stored and counted before the hook runs, so a hook that reads the
        // controller back sees the new value.
        param->value = value;
        ++setCalls;
        if (onSet)
            onSet(id, value);
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler*) override { return kResultOk; }
    IPlugView* createView(FIDString) override { return nullptr; }

    CFakeParam* Find(ParamID id)
    {
        // Returns a pointer into m_params, which stays valid because the vector is not resized
        // after construction.
        for (CFakeParam& param : m_params)
            if (param.title && param.id == id)
                return &param;
        return nullptr;
    }

    bool refuseTexts = false;
    // Counts only sets with a known id; an unknown one returns before reaching the counter.
    int setCalls = 0;
    std::function<void(ParamID, ParamValue)> onSet;

private:
    std::vector<CFakeParam> m_params;
};

// Counts notifications and notes one that starts while another runs.
class CCounter : public Core::ICommand
{
public:
    void Execute() override
    {
        // fetch_add returns the number of calls already inside, so anything but 0 means two
        // notifications run at once. The yield below holds the call open longer to make such an
        // overlap more likely to be seen.
        if (m_inside.fetch_add(1) != 0)
            overlapped = true;
        ++count;
        std::this_thread::yield();
        m_inside.fetch_sub(1);
    }
    std::atomic<int> count{0};
    std::atomic<bool> overlapped{false};

private:
    std::atomic<int> m_inside{0};
};

// Owns one controller and the adapter over it. Copying is deleted because a copy would hold the
// same raw pointer and release the controller twice.
struct CFixture
{
    explicit CFixture(std::vector<CFakeParam> params)
        : controller(new CFakeController(std::move(params))), adapter(controller, guard)
    {
    }
    // The test's own reference outlives a detached collection.
    ~CFixture() { controller->release(); }
    CFixture(const CFixture&) = delete;
    CFixture& operator=(const CFixture&) = delete;
    // The order of these members matters: the adapter is constructed from the guard and the
    // controller, so both must be declared before it.
    CVST3Guard guard;
    CFakeController* controller;
    CVST3HostParamsAdapter adapter;
};

// Automatable parameters sit at indices 0 and 2, with a non-automatable one between them and
// another after the last. The step counts 0, 1 and 4 give a continuous, a two-state and a
// five-state parameter.
std::vector<CFakeParam> Mixed()
{
    return {
        {10, kAuto, 0, -24.0, 12.0, "Gain", "dB", 0.5},
        {11, 0, 1, 0.0, 1.0, "Hidden", "", 0.0},
        {12, kAuto, 4, 0.0, 4.0, "Mode", "", 0.75},
        {13, 0, 0, 0.0, 1.0, "Meter", "", 0.0},
    };
}

TEST(VST3HostParams, CountReachesTheLastAutomatableParameter)
{
    struct CCase
    {
        std::vector<CFakeParam> params;
        int exposed;
    };
    // The count runs up to the last automatable index, plus one. Mixed() gives 3, not 2, as
    // "Hidden" at index 1 keeps its place; in the last row the unreadable parameter keeps its slot
    // too, giving 2.
    const std::vector<CCase> cases = {
        {Mixed(), 3},
        {{{1, 0, 0, 0, 1, "A", "", 0}, {2, 0, 0, 0, 1, "B", "", 0}}, 0},
        {{}, 0},
        {{{1, kAuto, 0, 0, 1, nullptr, "", 0}, {2, kAuto, 0, 0, 1, "B", "", 0}}, 2},
    };
    for (const CCase& c : cases)
    {
        CFixture f(c.params);
        EXPECT_EQ(f.adapter.GetCount(), c.exposed);
        EXPECT_EQ(f.adapter.GetParameterCount(), int(c.params.size()));
    }
    CFixture f(Mixed());
    ASSERT_NE(f.adapter.GetAt(1), nullptr);
    EXPECT_STREQ(f.adapter.GetAt(1)->GetInfo().GetName(), "Hidden");
    // Index 3 lies past GetCount() but still has an adapter; only 4, past the controller's own
    // count, gives null.
    EXPECT_NE(f.adapter.GetAt(3), nullptr);
    EXPECT_EQ(f.adapter.GetAt(4), nullptr);
    EXPECT_EQ(f.adapter.FindAutomatableIndex(11), -1);
    EXPECT_EQ(f.adapter.FindAutomatableIndex(12), 2);
    EXPECT_EQ(f.adapter.GetCachedValue(2).load(), 0.75);
}

TEST(VST3HostParams, UnreadDescriptionLeavesNoIdentifier)
{
    CFixture f({{1, kAuto, 0, 0, 1, nullptr, "", 0.5}, {2, kAuto, 0, 0, 1, "B", "", 0.5}});
    EXPECT_EQ(f.adapter.GetParamID(0), CVST3HostParamsAdapter::kNoParamID);
    EXPECT_EQ(f.adapter.GetParamID(1), 2u);
    // The row says 0.5, but the fake does not find an untitled parameter and answers 0.0.
    EXPECT_EQ(f.adapter.GetCachedValue(0).load(), 0.0);
    EXPECT_EQ(f.adapter.FindIndex(1), -1);
}

TEST(VST3HostParams, TypeAndRangeFollowTheController)
{
    struct CCase
    {
        int index;
        int type;
        double min;
        double max;
        double defaultValue;
        const char* unit;
    };
    // The type follows the step count: 0 is real, 1 boolean, more than that integer. Mode's
    // default is 0.25 * 4 = 1.
    const CCase cases[] = {
        {0, DataModel::Objects::kParamTypeReal, -24.0, 12.0, -15.0, "dB"},
        {1, DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.25, ""},
        {2, DataModel::Objects::kParamTypeInteger, 0.0, 4.0, 1.0, ""},
    };
    CFixture f(Mixed());
    for (const CCase& c : cases)
    {
        const auto& info = f.adapter.GetAt(c.index)->GetInfo();
        EXPECT_EQ(info.GetType(), c.type) << c.index;
        EXPECT_EQ(info.GetMin(), c.min) << c.index;
        EXPECT_EQ(info.GetMax(), c.max) << c.index;
        EXPECT_EQ(info.GetDefaultValue(), c.defaultValue) << c.index;
        EXPECT_STREQ(info.GetUnit(), c.unit) << c.index;
        EXPECT_STREQ(info.GetDescription(), info.GetName());
    }
    const auto& mapper = f.adapter.GetAt(0)->GetInfo().GetPositionMapper();
    // Written as the same division the fake performs, (0 + 24) / (12 + 24), so an exact comparison
    // holds.
    EXPECT_EQ(mapper.ValueToPosition(0.0), 24.0 / 36.0);
    EXPECT_EQ(mapper.PositionToValue(0.5), -6.0);
    std::unique_ptr<DataModel::Objects::IParamPositionMapper> clone(mapper.Clone());
    EXPECT_EQ(clone->PositionToValue(1.0), 12.0);
    EXPECT_EQ(f.adapter.GetAt(0)->GetValue(), -6.0);
}

// Takes ownership of the array and frees it, leaving the caller's pointer dangling until the next
// ValueToText sets it. Each result must pass through here before the pointer is reused, or it
// leaks.
std::string Text(char* text)
{
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

TEST(VST3HostParams, TextsThroughTheControllerWithAFallback)
{
    CFixture f(Mixed());
    const auto& gain = f.adapter.GetAt(0)->GetInfo().GetValueToText();
    const auto& mode = f.adapter.GetAt(2)->GetInfo().GetValueToText();
    char* text = nullptr;
    gain.ValueToText(-6.0, text);
    EXPECT_EQ(Text(text), "v50");
    EXPECT_EQ(Text(f.adapter.GetAt(0)->GetValueAsText()), "v50 dB");
    double value = 0.0;
    // "v25" is 0.25 normalized, which on Mode's 0..4 range is the plain value 1.
    EXPECT_TRUE(mode.TextToValue("v25", value));
    EXPECT_EQ(value, 1.0);

    // With the controller refusing, the fallback prints a real value with two decimals and an
    // integer one with none.
    f.controller->refuseTexts = true;
    gain.ValueToText(-6.0, text);
    EXPECT_EQ(Text(text), "-6.00");
    mode.ValueToText(3.0, text);
    EXPECT_EQ(Text(text), "3");
    // A value no conversion here would give, to show that a failed parse leaves the output
    // untouched.
    value = 7.0;
    EXPECT_FALSE(mode.TextToValue("2", value));
    EXPECT_EQ(value, 7.0);
    std::unique_ptr<DataModel::Objects::IParamValueToText> clone(gain.Clone());
    clone->ValueToText(12.0, text);
    EXPECT_EQ(Text(text), "12.00");
}

TEST(VST3HostParams, SetValueFromTextClampsToTheRange)
{
    CFixture f(Mixed());
    // Parsed as 1.5 normalized, beyond the top of the range, so the controller must receive 1.0.
    // The refused text after it must leave that value in place.
    f.adapter.GetAt(2)->SetValueFromText("v150");
    EXPECT_EQ(f.controller->Find(12)->value, 1.0);
    f.adapter.GetAt(2)->SetValueFromText("nonsense");
    EXPECT_EQ(f.controller->Find(12)->value, 1.0);
}

TEST(VST3HostParams, SetValueChangesOnlyNewValuesAndFiresOnceDespiteAnEcho)
{
    CFixture f(Mixed());
    CVST3HostParamAdapter& gain = *f.adapter.Find(0);
    CCounter changed;
    gain.GetValueChangedEvent().Connect(&changed);
    // -6 dB is 0.5 normalized, the value Gain already has, so neither the controller nor the
    // listener hears of it.
    gain.SetValue(-6.0);
    EXPECT_EQ(f.controller->setCalls, 0);
    EXPECT_EQ(changed.count, 0);

    int echoes = 0;
    // Stands in for a plug-in that reports the host's own change back while setParamNormalized is
    // still running. The echo must not raise a second event.
    f.controller->onSet = [&](ParamID id, ParamValue value)
    {
        ++echoes;
        f.adapter.OnParameterEdited(id, value);
    };
    gain.SetValue(0.0);
    EXPECT_EQ(f.controller->setCalls, 1);
    EXPECT_EQ(echoes, 1);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(f.adapter.GetCachedValue(0).load(), 24.0 / 36.0);

    gain.SetValueSilently(12.0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(f.adapter.GetCachedValue(0).load(), 1.0);
    gain.GetValueChangedEvent().RemoveAllOf(&changed);
}

TEST(VST3HostParams, EditsFromThePluginReachTheCacheAndTheAutomatableCaptures)
{
    CFixture f(Mixed());
    CCounter gainChanged;
    CCounter hiddenChanged;
    f.adapter.Find(0)->GetValueChangedEvent().Connect(&gainChanged);
    f.adapter.Find(1)->GetValueChangedEvent().Connect(&hiddenChanged);
    // Hidden is not automatable: its cache entry changes but its event stays quiet. Id 99 belongs
    // to no parameter and is ignored.
    f.adapter.OnParameterEdited(11, 1.0);
    f.adapter.OnParameterEdited(10, 0.125);
    f.adapter.OnParameterEdited(99, 0.5);
    EXPECT_EQ(f.adapter.GetCachedValue(1).load(), 1.0);
    EXPECT_EQ(f.adapter.GetCachedValue(0).load(), 0.125);
    EXPECT_EQ(hiddenChanged.count, 0);
    EXPECT_EQ(gainChanged.count, 1);
    f.adapter.Find(0)->GetValueChangedEvent().RemoveAllOf(&gainChanged);
    f.adapter.Find(1)->GetValueChangedEvent().RemoveAllOf(&hiddenChanged);
}

TEST(VST3HostParams, CaptureBracketFiresOncePerGesture)
{
    CFixture f(Mixed());
    CVST3HostParamAdapter& gain = *f.adapter.Find(0);
    CCounter began;
    CCounter ended;
    gain.GetBeginCaptureEvent().Connect(&began);
    gain.GetEndCaptureEvent().Connect(&ended);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&] { gain.BeginCapture(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(gain.IsCaptured());
    // Captures are not counted: a single flag-like state covers the four begins, so two ends are
    // enough to leave it released, and the second fires nothing.
    gain.EndCapture();
    gain.EndCapture();
    EXPECT_FALSE(gain.IsCaptured());
    EXPECT_EQ(began.count, 1);
    EXPECT_EQ(ended.count, 1);
    gain.GetBeginCaptureEvent().RemoveAllOf(&began);
    gain.GetEndCaptureEvent().RemoveAllOf(&ended);
}

// The plug-in edits from two threads while the processing side reads the
// cache: every edit lands and no notification overlaps another.
TEST(VST3HostParams, EditsFromTwoThreadsWhileTheCacheIsRead)
{
    CFixture f(Mixed());
    CCounter changed;
    f.adapter.Find(0)->GetValueChangedEvent().Connect(&changed);
    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            double sum = 0.0;
            while (!stop.load())
                sum += f.adapter.GetCachedValue(0).load();
            EXPECT_GE(sum, 0.0);
        });
    std::vector<std::thread> editors;
    for (int t = 0; t < 2; ++t)
        editors.emplace_back(
            [&, t]
            {
                for (int k = 0; k < 2000; ++k)
                {
                    f.adapter.Find(0)->BeginCapture();
                    // The offset keeps the threads' values apart: one cycles through 0.0 to 0.9,
                    // the other through 0.01 to 0.91.
                    f.adapter.OnParameterEdited(10, (k % 10) / 10.0 + t * 0.01);
                    f.adapter.Find(0)->EndCapture();
                }
            });
    for (std::thread& editor : editors)
        editor.join();
    // Set only after both editors have joined, so the reader runs alongside all the edits.
    stop = true;
    reader.join();
    EXPECT_GT(changed.count, 0);
    // Two threads with 2000 edits each set the upper limit; fewer events are accepted.
    EXPECT_LE(changed.count, 4000);
    EXPECT_FALSE(changed.overlapped);
    // Each thread's last step is EndCapture, so no capture can remain open whatever the
    // interleaving.
    EXPECT_FALSE(f.adapter.Find(0)->IsCaptured());
    f.adapter.Find(0)->GetValueChangedEvent().RemoveAllOf(&changed);
}

TEST(VST3HostParams, DetachedAdaptersAnswerWithoutAController)
{
    CFixture f(Mixed());
    CVST3HostParamAdapter& gain = *f.adapter.Find(0);
    // The reference taken above stays usable after this call. Reads then give zeros, texts stay
    // null and sets do not reach the controller, while the cache keeps its last value, 0.5.
    f.adapter.Detach();
    EXPECT_EQ(gain.GetValue(), 0.0);
    EXPECT_EQ(gain.GetInfo().GetMax(), 0.0);
    char* text = nullptr;
    gain.GetInfo().GetValueToText().ValueToText(1.0, text);
    EXPECT_EQ(text, nullptr);
    gain.SetValue(3.0);
    gain.SetValueSilently(3.0);
    EXPECT_EQ(f.controller->setCalls, 0);
    EXPECT_EQ(f.adapter.GetCachedValue(0).load(), 0.5);
}

TEST(VST3HostParams, NoControllerGivesAnEmptyCollection)
{
    CVST3Guard guard;
    CVST3HostParamsAdapter adapter(nullptr, guard);
    EXPECT_EQ(adapter.GetCount(), 0);
    EXPECT_EQ(adapter.GetParameterCount(), 0);
    EXPECT_EQ(adapter.FindAutomatableIndex(1), -1);
    // Passes simply by returning: there is no controller and no parameter to match the id.
    adapter.OnParameterEdited(1, 0.5);
}

TEST(VST3HostParams, EditsAndSilentSetsDoNotAllocate)
{
    CFixture f(Mixed());
    CVST3HostParamAdapter& gain = *f.adapter.Find(0);
    // The fixture and the lookup are set up before counting starts, so only the two calls inside
    // are measured. No listener is connected, so the zero does not cover what a listener might
    // allocate.
    EXPECT_EQ(TestSupport::CAllocationCounter::CountDuring(
                  [&]
                  {
                      f.adapter.OnParameterEdited(10, 0.3);
                      gain.SetValueSilently(1.0);
                  }),
              0u);
}
} // namespace
} // namespace Orvik::Audio::VST3Host
