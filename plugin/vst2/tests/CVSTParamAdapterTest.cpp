/*
 * Tests how CVSTParamAdapter carries a parameter's value between the framework's range, the host's
 * 0 to 1 and text, and which thread its host calls are made on. A free function stands as the host
 * and appends each call to a global list under a mutex; TakeCalls empties that list and returns
 * it. The fixture's description runs from 0 to 100 with default 50, while its setting narrows the
 * host's range to 20 to 80, so the two limits can be told apart. The threading tests use a queue
 * that the test itself drains, which fixes the moment posted calls run.
 */
#include "plugin/vst2/CVSTEffect.h"
#include "plugin/vst2/TVSTParamsAdapter.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "plugin/CMIDICCSetting.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace OrvikExt::VSTPlugin;
using Orvik::Audio::Plugin::CMIDICCSetting;
using Orvik::DataModel::Objects::CParamInfo;

namespace
{
struct CHostCall
{
    int opcode;
    int index;
    float value;
    std::thread::id thread;
};

std::mutex g_mutex;
std::vector<CHostCall> g_calls;

// Records the call and answers 0 to each opcode. The float argument is what carries an automated
// value, so it is kept as the call's value.
std::intptr_t Host(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t, void*, float opt)
{
    std::lock_guard lock(g_mutex);
    g_calls.push_back({opcode, index, opt, std::this_thread::get_id()});
    return 0;
}

std::vector<CHostCall> TakeCalls()
{
    std::lock_guard lock(g_mutex);
    std::vector<CHostCall> calls;
    // Swapping under the lock hands over the calls and empties the global list in one step, so no
    // call is lost or seen twice.
    calls.swap(g_calls);
    return calls;
}

class CEffect : public CVSTEffect
{
public:
    CEffect() : CVSTEffect(&Host, 1, 1) {}
    void processReplacing(float**, float**, std::int32_t) override {}
    // Notes the values that the adapter passes on to the effect, which the tests check apart from
    // the calls to the host.
    void setParameter(std::int32_t, float value) override { lastSet.push_back(value); }
    std::vector<float> lastSet;
};

// A queue drained by the test's main thread, which counts as the invoker's.
class CMainThreadQueue : public Orvik::TestSupport::CQueueThreadInvoker
{
public:
    bool IsCurrentThread() override { return std::this_thread::get_id() == m_main; }

private:
    // Taken when the fixture is built, so the thread that runs the test counts as the main one.
    std::thread::id m_main = std::this_thread::get_id();
};

class CCounter : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class CVSTParamAdapterTest : public testing::Test
{
protected:
    CVSTParamAdapterTest() : m_info(Orvik::DataModel::Objects::kParamTypeReal, 0.0, 100.0, 50.0, "Level")
    {
        m_setting.SetMin(20.0);
        m_setting.SetMax(80.0);
        // The list is global and outlives a test. Emptying it after the members are built drops
        // whatever an earlier test or the effect's construction left there.
        TakeCalls();
    }

    CEffect m_effect;
    CParamInfo m_info;
    CMIDICCSetting m_setting;
    CMainThreadQueue m_queue;
};

TEST_F(CVSTParamAdapterTest, TheSettingsRangeMapsOntoTheHostsRange)
{
    CVSTParamAdapter adapter(&m_effect, m_info, &m_setting, 3, nullptr);
    EXPECT_DOUBLE_EQ(adapter.ToPlain(0.0), 20.0);
    EXPECT_DOUBLE_EQ(adapter.ToPlain(1.0), 80.0);
    EXPECT_DOUBLE_EQ(adapter.ToPlain(0.5), 50.0);
    // Inside 20 to 80 the mapping is linear: 50 gives (50 - 20) / 60 = 0.5. The plain values 0 and
    // 100 are legal for the description but lie outside the setting, so they map to the ends 0 and
    // 1.
    const std::pair<double, double> cases[] = {
        {20.0, 0.0}, {80.0, 1.0}, {50.0, 0.5}, {0.0, 0.0}, {100.0, 1.0}};
    for (const auto& [plain, normalized] : cases)
        EXPECT_DOUBLE_EQ(adapter.ToNormalized(plain), normalized) << plain;
}

TEST_F(CVSTParamAdapterTest, AHostValueEqualAsAFloatChangesNothing)
{
    CVSTParamAdapter adapter(&m_effect, m_info, &m_setting, 3, nullptr);
    CCounter changes;
    adapter.GetValueChangedEvent().AddListener(&changes);
    // The added 1e-12 is far below the spacing of floats near 0.5, so as a float this equals the
    // current value. The stored 50.0 must stay exact and no listener may be told.
    adapter.SetNormalized(0.5 + 1e-12);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(adapter.GetValue(), 50.0);
    adapter.SetNormalized(1.0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_DOUBLE_EQ(adapter.GetValue(), 80.0);
    EXPECT_TRUE(TakeCalls().empty()) << "the host's own change is not reported back";
    // The counter is destroyed before the adapter, being declared later, so it is taken off the
    // event first.
    adapter.GetValueChangedEvent().RemoveAllOf(&changes);
}

// Whatever road a value takes into the adapter, what it stores is finite and
// within the description's range (0 to 100, default 50).
TEST_F(CVSTParamAdapterTest, StoredValuesAreFiniteAndWithinTheDescription)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    CVSTParamAdapter adapter(&m_effect, m_info, &m_setting, 3, nullptr);
    // The limits differ by road. Host values end at the setting's range, so 7.0 gives 80 and -0.5
    // gives 20; text and framework values end at the description's, so 150 gives 100. NaN and
    // infinities fall back to the default 50.
    const struct
    {
        const char* road;
        std::function<void()> set;
        double expected;
    } cases[] = {
        {"host NaN", [&] { adapter.SetNormalized(kNaN); }, 50.0},
        {"host above 1", [&] { adapter.SetNormalized(7.0); }, 80.0},
        {"host -inf", [&] { adapter.SetNormalized(-kInf); }, 50.0},
        {"host below 0", [&] { adapter.SetNormalized(-0.5); }, 20.0},
        {"text 150", [&] { adapter.SetPlainValue(150.0); }, 100.0},
        {"text -1e300", [&] { adapter.SetPlainValue(-1e300); }, 0.0},
        {"text NaN", [&] { adapter.SetPlainValue(kNaN); }, 50.0},
        {"framework infinity", [&] { adapter.SetValue(kInf); }, 50.0},
        {"framework 101", [&] { adapter.SetValue(101.0); }, 100.0},
    };
    for (const auto& c : cases)
    {
        // 30 is none of the expected results, so a case passes only if its own call changed the
        // value.
        adapter.SetValue(30.0);
        c.set();
        EXPECT_EQ(adapter.GetValue(), c.expected) << c.road;
    }
    // A default outside the description's own range is limited too: 5.0 in 0 to 1 becomes 1.0.
    const CParamInfo badDefault(Orvik::DataModel::Objects::kParamTypeReal, 0.0, 1.0, 5.0, "Odd");
    EXPECT_EQ(CVSTParamAdapter(&m_effect, badDefault, nullptr, 4, nullptr).GetValue(), 1.0);
}

// The editor shows a value with its unit, and that text sets the value back.
TEST_F(CVSTParamAdapterTest, TheEditorsTextCarriesTheUnitAndSetsTheValueItShows)
{
    const CParamInfo slope(Orvik::DataModel::Objects::kParamTypeInteger, 0.0, 4.0, 0.0, "Slope", "dB/oct", "",
                           new Orvik::DataModel::Objects::CEnumToText("0;6;12;18;24", 0));
    CVSTParamAdapter adapter(&m_effect, slope, nullptr, 4, nullptr);
    // The stored value is the position in the list of texts, not the number shown: "24" is the
    // fifth entry, so the value is 4.
    adapter.SetValueFromText("24 dB/oct");
    EXPECT_EQ(adapter.GetValue(), 4.0);
    // The text comes back as an array that the caller must release, hence the unique_ptr.
    const std::unique_ptr<char[]> text(adapter.GetValueAsText());
    EXPECT_STREQ(text.get(), "24 dB/oct");
}

TEST_F(CVSTParamAdapterTest, FrameworkChangesAutomateOnlyInsideAGestureAndOnTheMainThread)
{
    CVSTParamAdapter adapter(&m_effect, m_info, &m_setting, 3, &m_queue);
    // Outside BeginCapture and EndCapture the effect still receives the value, 80 as 1.0, but the
    // host hears nothing.
    adapter.SetValue(80.0);
    EXPECT_TRUE(TakeCalls().empty());
    ASSERT_EQ(m_effect.lastSet.size(), 1u);
    EXPECT_EQ(m_effect.lastSet.back(), 1.0f);

    std::thread worker(
        [&]
        {
            adapter.BeginCapture();
            adapter.SetValue(20.0);
            adapter.EndCapture();
        });
    worker.join();
    EXPECT_TRUE(TakeCalls().empty()) << "no host call from the worker";
    // The worker's three calls waited in the queue; draining it here runs them on this thread in
    // the order they were posted. The automated value is 0.0 because 20 is the low end of the
    // setting.
    m_queue.Drain();
    std::vector<CHostCall> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[1].value, 0.0f);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    for (const CHostCall& call : calls)
    {
        EXPECT_EQ(call.index, 3);
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    }
}

TEST_F(CVSTParamAdapterTest, ARefusedPostCallsTheHostDirectly)
{
    CVSTParamAdapter adapter(&m_effect, m_info, &m_setting, 3, &m_queue);
    // With posting refused, the adapter makes the calls at once on the worker itself, so none is
    // dropped.
    m_queue.SetRefusing(true);
    std::thread worker(
        [&]
        {
            adapter.BeginCapture();
            adapter.SetValue(20.0);
            adapter.EndCapture();
        });
    // Read before join, because a joined thread object no longer reports its id.
    std::thread::id workerId = worker.get_id();
    worker.join();
    std::vector<CHostCall> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    for (const CHostCall& call : calls)
        EXPECT_EQ(call.thread, workerId);
}

TEST_F(CVSTParamAdapterTest, ADetachedAdapterMakesNoHostCalls)
{
    CVSTParamAdapter adapter(&m_effect, m_info, &m_setting, 3, &m_queue);
    adapter.Detach();
    adapter.BeginCapture();
    adapter.SetValue(30.0);
    adapter.SetPlainValue(40.0);
    adapter.EndCapture();
    // Draining gives a call that was posted despite Detach the chance to show up before the list
    // is checked. The value itself still changes, so the last one set, 40, remains.
    m_queue.Drain();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(m_effect.lastSet.empty());
    EXPECT_EQ(adapter.GetValue(), 40.0);
}
} // namespace
