/*
 * Checks how a model's persistent parameters are saved and restored. The fixture holds two
 * parameters whose values differ from their defaults, so a test can tell a restored value, a kept
 * one and a reset one apart. States pass through an in-memory stream, written either by the model
 * or by hand with StateWith, or go straight through LoadState and StoreState. A complete state
 * resets the parameters it lacks, a partial one keeps them, and a failed read changes nothing.
 */
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/tests/ModelStateTestSupport.h"
#include "skin/parser/tests/SkinModelTestSupport.h"

#include "datamodel/objects/CCaptureParam.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <functional>

namespace Orvik::AppEngine
{
namespace
{
using DataModel::Objects::CCaptureParam;
using Serialization::CMemDataObject;
using Serialization::IWriteDataStream;
using Testing::CWriterOf;

// A model with the persistent parameters "gain" (default 3) and "mix"
// (default 0), set to 7 and 0.5.
class SkinModelStateTest : public testing::Test
{
protected:
    // The model takes pointers to the timers and the invoker, so both are declared before it: they
    // are built earlier and destroyed later. The parameters are added in the body because
    // AddPersistent needs the finished model.
    SkinModelStateTest() : model(&timers, &invoker, nullptr, nullptr)
    {
        gain = AddPersistent("gain", 3.0, 7.0);
        mix = AddPersistent("mix", 0.0, 0.5);
    }

    // Registration comes before AddPersistentObject, which refuses a name the model does not know.
    // The maximum of 10 leaves room for the values used here, up to the 9 read from a stream.
    CCaptureParam* AddPersistent(const char* name, double defaultValue, double value)
    {
        auto* param = new CCaptureParam();
        param->GetWritableInfo().SetMax(10.0);
        param->GetWritableInfo().SetDefaultValue(defaultValue);
        param->SetValue(value);
        // Exposes the parameter's own name alone, which keeps companion entries such as
        // "gain.capturing" out of the model.
        CSkinModelExposure ids(false);
        ids.ExposeObject(name);
        EXPECT_TRUE(model.RegisterObject(name, param, &ids, 1));
        EXPECT_TRUE(model.AddPersistentObject(name, nullptr, true));
        return param;
    }

    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    CSkinModel model;
    CCaptureParam* gain;
    CCaptureParam* mix;
};

TEST_F(SkinModelStateTest, ModelWithoutPersistentObjectsWritesOnlyTheVersion)
{
    TestSupport::CManualTimerProvider otherTimers;
    CSkinModel empty(&otherTimers, &invoker, nullptr, nullptr);
    CMemDataObject stream;
    ASSERT_TRUE(empty.Serialize(stream));
    // The version is kept in a member because the test compares it after the read has returned.
    struct CStateProbe : Serialization::IDeSerialize
    {
        bool DeSerialize(const Serialization::IReadDataStream& state) override
        {
            int unused = 0;
            return state.ReadInt("version", version) && !state.ReadInt("pCount", unused) &&
                   !state.ReadObject("params", *this);
        }
        int version = 0;
    } probe;
    ASSERT_TRUE(stream.ReadObject("state", probe));
    EXPECT_EQ(probe.version, 5);
}

// Both values are moved to 1 after saving. That is neither the saved value nor the default, so 7
// and 0.5 can come back only from the stream.
TEST_F(SkinModelStateTest, StateRoundTripsThroughAStream)
{
    CMemDataObject stream;
    ASSERT_TRUE(model.Serialize(stream));
    gain->SetValue(1.0);
    mix->SetValue(1.0);
    EXPECT_TRUE(model.DeSerialize(stream));
    EXPECT_EQ(gain->GetValue(), 7.0);
    EXPECT_EQ(mix->GetValue(), 0.5);
}

// "state" holding a version and, when given, the parameters list.
CWriterOf StateWith(std::function<bool(IWriteDataStream&)> params)
{
    // The function is captured by value because the returned writer is used after this call has
    // ended.
    return CWriterOf(
        [params](IWriteDataStream& state)
        {
            bool ok = state.WriteInt("version", 5);
            // An empty function, as made from nullptr, tests false here, and the state then holds
            // its version and no "params" at all.
            if (params)
            {
                // The write stands before "&& ok" so that it runs even when the version could not
                // be written.
                ok = state.WriteObject("params", CWriterOf(params)) && ok;
            }
            return ok;
        });
}

// One stream and its expected outcome: fill writes the content, partial sets the stream's flag,
// and gain and mix are the values after the read, starting from 7 and 0.5.
struct ReadCase
{
    const char* label;
    bool partial;
    std::function<void(CMemDataObject&)> fill;
    bool result;
    double gain;
    double mix;
};

class SkinModelStateRead : public SkinModelStateTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(SkinModelStateRead, AppliesOnlyWhatWasRead)
{
    CMemDataObject stream;
    stream.SetFlag(GetParam().partial);
    GetParam().fill(stream);
    // Enabling comes before the counter is attached, so this change is not counted.
    model.SetEnabled(true);
    Testing::CEventCounter enableChanges(model.GetEnableChangedEvent());
    EXPECT_EQ(model.DeSerialize(stream), GetParam().result);
    EXPECT_EQ(gain->GetValue(), GetParam().gain);
    EXPECT_EQ(mix->GetValue(), GetParam().mix);
    EXPECT_TRUE(model.IsEnabled());
    // The two events are the model going off while the state is applied and on again afterwards. A
    // rejected complete state must not switch the model at all, hence 0.
    EXPECT_EQ(enableChanges.Count(), GetParam().result || GetParam().partial ? 2 : 0);
}

// A list gives its length in "pCount" and its entries as "p0", "p1" and so on. This one names only
// "gain", which leaves "mix" as the parameter the state lacks.
const auto kOneGainEntry = [](IWriteDataStream& list)
{
    const CWriterOf entry([](IWriteDataStream& e)
                          { return e.WriteString("name", "gain") && e.WriteDouble("value", 9.0); });
    return list.WriteInt("pCount", 1) && list.WriteObject("p0", entry);
};
// Claims the largest 32-bit int as its length but holds no entry, so the read must fail without
// relying on the count.
const auto kHostileCount = [](IWriteDataStream& list) { return list.WriteInt("pCount", 2147483647); };
const auto kMissingEntry = [](IWriteDataStream& list) { return list.WriteInt("pCount", 2); };

// The same list with gain = 9 gives mix = 0 from a complete stream, which resets it to its
// default, and 0.5 from a partial one. With no list at all, a complete stream resets gain to 3 as
// well. In the last row "state" is an integer where an object is expected, and the read fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinModelStateRead,
    testing::Values(
        ReadCase{"CompleteResetsWhatItLacks", false,
                 [](CMemDataObject& s) { s.WriteObject("state", StateWith(kOneGainEntry)); }, true, 9.0, 0.0},
        ReadCase{"PartialKeepsWhatItLacks", true,
                 [](CMemDataObject& s) { s.WriteObject("state", StateWith(kOneGainEntry)); }, true, 9.0, 0.5},
        ReadCase{"CompleteWithoutParametersResetsThem", false,
                 [](CMemDataObject& s) { s.WriteObject("state", StateWith(nullptr)); }, true, 3.0, 0.0},
        ReadCase{"PartialWithoutParametersKeepsThem", true,
                 [](CMemDataObject& s) { s.WriteObject("state", StateWith(nullptr)); }, true, 7.0, 0.5},
        ReadCase{"MissingStateChangesNothing", false, [](CMemDataObject&) {}, false, 7.0, 0.5},
        ReadCase{"HostileCountChangesNothing", false,
                 [](CMemDataObject& s) { s.WriteObject("state", StateWith(kHostileCount)); }, false, 7.0,
                 0.5},
        ReadCase{"MissingEntryChangesNothing", false,
                 [](CMemDataObject& s) { s.WriteObject("state", StateWith(kMissingEntry)); }, false, 7.0,
                 0.5},
        ReadCase{"DamagedStateIsNoValue", false, [](CMemDataObject& s) { s.WriteInt("state", 4); }, false,
                 7.0, 0.5}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

TEST_F(SkinModelStateTest, LoadStateOfADisabledModelFiresNothing)
{
    Testing::CEventCounter enableChanges(model.GetEnableChangedEvent());
    CModelState state;
    state.GetParams().emplace_back("gain", 2.0);
    // The model has no such parameter; the entry must be passed over without disturbing the
    // others.
    state.GetParams().emplace_back("gone", 2.0);
    model.LoadState(state);
    EXPECT_EQ(gain->GetValue(), 2.0);
    EXPECT_EQ(mix->GetValue(), 0.0) << "a complete state resets what it lacks";
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_EQ(enableChanges.Count(), 0);
}

// The names are compared as a vector, so their order counts as well: "gain" before "mix".
TEST_F(SkinModelStateTest, StoreStateFillsFromThePersistentObjects)
{
    CModelState state;
    model.StoreState(state, nullptr, false);
    EXPECT_EQ(Testing::NamesOf(state.GetParams()), (std::vector<std::string>{"gain", "mix"}));
}
} // namespace
} // namespace Orvik::AppEngine
