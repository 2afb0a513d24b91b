/*
 * Exercises a custom property whose value is a view of the very plug-in that owns the property.
 * CSelfHarness builds the plug-in's internals over a filter with one marked and one unmarked
 * property and binds them to fake host adapters, which is when the marked property gets its view.
 * The tests then reach the view through Self(), copy it, change the copy and put it back, or store
 * it and restore it with RestoreFresh. Two hazards shape them: state that contains itself, and
 * copies of the view that outlive the internals.
 */
#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/CCapturePluginAsImpulseAction.h"
#include "hosting/ConnectAudioObject.h"

#include "plugin/CAudioPluginCoreWrapper.h"
#include "plugin/tests/CStateHarness.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using Plugin::Testing::CFakeHostAdapters;
using Plugin::Testing::CTestRoots;

// The test filter with two more custom properties: "Self" ("self_plugin"
// 1) and "Not self" ("self_plugin" 0).
class CSelfTestFilter : public Plugin::Testing::CTestFilter
{
public:
    CSelfTestFilter()
    {
        DataModel::Testing::CFakeMetadata self;
        self.SetParam("self_plugin", 1.0);
        DataModel::Testing::CFakeMetadata notSelf;
        notSelf.SetParam("self_plugin", 0.0);
        DSP::CCustomPropertyInfos properties;
        // The order of these elements fixes the indexes used by the harness and the tests: 0 is
        // the rated property, 1 is "Self" and 2 is "Not self".
        properties.GetElements().SetSize(3, true);
        properties.GetElements().GetData()[0] =
            DataModel::Objects::CCustomPropertyInfo(Plugin::Testing::CRatedInfo());
        properties.GetElements().GetData()[1] =
            DataModel::Objects::CCustomPropertyInfo("Self", nullptr, &self);
        properties.GetElements().GetData()[2] =
            DataModel::Objects::CCustomPropertyInfo("Not self", nullptr, &notSelf);
        SetInputCustomPropertiesInfo(properties);
    }
};

// A plug-in instance with state over CSelfTestFilter, bound to fake host
// adapters ("Bypass" first).
class CSelfHarness
{
public:
    CSelfHarness()
    {
        Plugin::CPluginDescription description;
        description.filter = new CSelfTestFilter();
        description.timerProvider = &timers;
        internals = std::make_unique<Plugin::CAudioPluginInternals>(description, "VST", roots.config);
        // The adapters are built from the parameter list of the internals, so the internals have
        // to exist first and the binding comes last.
        adapters = std::make_unique<CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    // BindHost was given a bare pointer to the adapters, and members are destroyed in reverse
    // order, adapters before internals. Shutting down here ends the use of the adapters while they
    // still exist.
    ~CSelfHarness() { internals->Shutdown(); }

    Plugin::CInputCustomProperties& Properties() { return internals->GetInputCustomProperties(); }
    // The value the "Self" property holds, as a built-in value.
    const CBuiltInPluginPropertyValue* Self()
    {
        // Gives null when the property holds a value of another class, so tests assert on the
        // result before using it.
        return dynamic_cast<const CBuiltInPluginPropertyValue*>(&Properties()[1].GetValue());
    }
    const Runtime::IClonableNamedObjectsFactory* SelfMetadata()
    {
        return Properties()[1].GetInfo().GetMetaData();
    }

    CTestRoots roots;
    TestSupport::CManualTimerProvider timers;
    std::unique_ptr<Plugin::CAudioPluginInternals> internals;
    std::unique_ptr<CFakeHostAdapters> adapters;
};

// A fresh value of the self value's class made from its stored form, as a
// capture copy, a routing rebuild or a paste makes it.
std::unique_ptr<DataModel::Objects::IDynamicPropertyValue>
RestoreFresh(const DataModel::Objects::IDynamicPropertyValue& value,
             const Runtime::INamedObjectsFactory* metadata)
{
    Serialization::CMemDataObject stored;
    EXPECT_TRUE(value.Serialize(stored));
    // The object is made from the type id alone, as a reader of stored data would. The interface
    // id asked for has to match the type of the cast, because static_cast checks nothing.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> fresh(
        static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateRegisteredObject(
            value.GetTypeId(), Runtime::TTypeIdentity<DataModel::Objects::IDynamicPropertyValue>::Id)));
    EXPECT_NE(fresh, nullptr);
    // EXPECT_NE records a failure but does not stop the function, so a missing object still has to
    // be kept from the calls below.
    if (fresh != nullptr)
    {
        // The metadata carries the "self_plugin" mark, so it is connected before the stored form
        // is read. DeSerialize then runs on a value that already knows which property it belongs
        // to.
        ConnectAudioObject(*fresh, metadata, nullptr, nullptr);
        fresh->DeSerialize(stored);
    }
    return fresh;
}

const CAudioPluginPropertyValue& AsPluginValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    // A cast to a reference throws std::bad_cast for a value of another class, where a pointer
    // cast would give null.
    return dynamic_cast<const CAudioPluginPropertyValue&>(value);
}

TEST(SelfPlugin, BindingGivesTheMarkedPropertyAViewOfThePluginItself)
{
    CSelfHarness harness;
    const CBuiltInPluginPropertyValue* self = harness.Self();
    ASSERT_NE(self, nullptr);
    ASSERT_NE(self->GetPlugin(), nullptr);
    EXPECT_NE(dynamic_cast<Plugin::CAudioPluginCoreWrapper*>(self->GetPlugin()->Get()), nullptr);
    EXPECT_STREQ(self->GetPluginName().GetCString(), "Every kind");
    // "Not self" does carry the "self_plugin" entry, but with 0, so it is the entry's value that
    // counts and not its presence.
    EXPECT_EQ(dynamic_cast<const CBuiltInPluginPropertyValue*>(&harness.Properties()[2].GetValue()), nullptr);
    EXPECT_EQ(dynamic_cast<const CBuiltInPluginPropertyValue*>(&harness.Properties()[0].GetValue()), nullptr);
}

TEST(SelfPlugin, PreparationOversamplingAndFreshValuesKeepARunningInstance)
{
    CSelfHarness harness;
    Plugin::CPluginSetup setup;
    setup.maxBlockSize = 256;
    harness.internals->Prepare(48000.0, setup);
    ASSERT_NE(harness.Self()->GetPlugin(), nullptr);
    EXPECT_EQ(harness.Self()->GetRequestedSetup().sampleRate, 48000.0);

    // The change is made on a clone and handed back through SetValue, since Self() gives only
    // const access. Self() is then asked again, so the checks read what the property holds now and
    // not the clone.
    std::unique_ptr<CBuiltInPluginPropertyValue> oversampled(harness.Self()->Clone());
    ASSERT_TRUE(oversampled->SetOversampling(2.0, 1));
    ASSERT_NE(oversampled->GetPlugin(), nullptr);
    EXPECT_STREQ(oversampled->GetPluginName().GetCString(), "Every kind");
    harness.Properties()[1].SetValue(*oversampled);
    ASSERT_NE(harness.Self()->GetPlugin(), nullptr);
    EXPECT_EQ(harness.Self()->GetOversamplingRatio(), 2.0);

    const auto fresh = RestoreFresh(*harness.Self(), harness.SelfMetadata());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(AsPluginValue(*fresh).GetPlugin(), nullptr) << "a fresh value finds the plug-in itself";
    EXPECT_EQ(AsPluginValue(*fresh).GetOversamplingRatio(), 2.0);

    // A capture runs on a private copy (the view never sounds, so nothing
    // is written) and leaves the shown instance as it was.
    TestSupport::CTempFolder folder;
    // Kept to compare by address after the capture, as a name or state would look the same on
    // another instance.
    const auto* shown = harness.Self()->GetPlugin();
    EXPECT_EQ(CCapturePluginAsImpulseAction::CaptureValue(*harness.Self(), harness.SelfMetadata(), nullptr,
                                                          harness.Self()->GetRequestedSetup(), folder.Path()),
              "");
    EXPECT_EQ(harness.Self()->GetPlugin(), shown);
}

TEST(SelfPlugin, TheStateChunkRoundTripsAndEnds)
{
    // The plug-in's state includes the "Self" value, whose own stored form would include the
    // plug-in's state again. Unless the inner value leaves its state out, writing would never end.
    CSelfHarness harness;
    std::vector<char> chunk;
    ASSERT_TRUE(harness.internals->GetChunk(chunk));
    // The string is built from a bare pointer and stops at the first zero, so this relies on the
    // chunk being zero-terminated text.
    const std::string text = chunk.data();
    // The value written from inside the plug-in's own state holds no state.
    EXPECT_NE(text.find("savedState=\"0\""), std::string::npos);
    EXPECT_EQ(text.find("savedState=\"1\""), std::string::npos);
    EXPECT_TRUE(harness.internals->SetChunk(chunk.data(), chunk.size()));
    ASSERT_NE(harness.Self(), nullptr);
    EXPECT_NE(harness.Self()->GetPlugin(), nullptr);

    // Written from outside, the value holds the plug-in's state, in which
    // the value itself holds none; reading it back ends too.
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(harness.Self()->Serialize(stored));
    // Starts as the opposite of the expected value, so the check passes only if the read really
    // set it.
    bool saved = false;
    EXPECT_TRUE(stored.ReadBool("savedState", saved));
    EXPECT_TRUE(saved);
    // The reading goes into a clone, which keeps the value held by the property out of it.
    std::unique_ptr<CBuiltInPluginPropertyValue> copy(harness.Self()->Clone());
    EXPECT_TRUE(copy->DeSerialize(stored));
}

TEST(SelfPlugin, TheCoreWrapperFollowsAndSetsTheBypassParameter)
{
    CSelfHarness harness;
    Plugin::IAudioProcessor& processor = harness.Self()->GetPlugin()->Get()->GetProcessor();
    struct CCounter : Core::ICommand
    {
        // Counts reports of a bypass change, so a repeated report shows as well as a missing one.
        int calls = 0;
        void Execute() override { ++calls; }
    } counter;
    processor.GetBypassChangedEvent()->Connect(&counter);

    processor.SetBypass(true);
    // Adapter 0 is the bypass parameter, so a bypass set on the processor has to arrive at the
    // host as 1.
    EXPECT_EQ((*harness.adapters)[0].value.load(), 1.0);
    EXPECT_TRUE(processor.IsBypassed());
    EXPECT_EQ(counter.calls, 1) << "the change is reported once";
    processor.SetBypass(true);
    EXPECT_EQ(counter.calls, 1);

    struct Step
    {
        double hostValue;
        bool bypassed;
        int calls;
    };
    // The parameter counts as bypassed only above 0.5, and a report comes only when that answer
    // flips. The count stands at 1 with bypass on: 0.3 turns it off (2), 0.1 and 0.5 change
    // nothing, 0.51 turns it on (3), 0.9 changes nothing and 0.0 turns it off (4).
    const Step steps[] = {{0.3, false, 2}, {0.1, false, 2}, {0.5, false, 2},
                          {0.51, true, 3}, {0.9, true, 3},  {0.0, false, 4}};
    for (const Step& step : steps)
    {
        (*harness.adapters)[0].SetValue(step.hostValue);
        EXPECT_EQ(processor.IsBypassed(), step.bypassed) << step.hostValue;
        EXPECT_EQ(counter.calls, step.calls) << step.hostValue;
    }

    // The view never processes.
    const int sets = (*harness.adapters)[0].sets.load();
    processor.Prepare(48000.0, DSP::ProcessingSetup());
    processor.Start();
    processor.Process(DSP::ProcessContext());
    processor.Stop();
    EXPECT_EQ((*harness.adapters)[0].sets.load(), sets);
    // The counter is a local declared after the harness and so is destroyed before it. Left
    // connected, it would be a dangling target for an event raised during the harness's shutdown.
    processor.GetBypassChangedEvent()->RemoveAllOf(&counter);
}

TEST(SelfPlugin, AfterShutdownNothingReachesTheInternals)
{
    // Declared outside the block so that it outlives the harness, which shuts the internals down
    // and destroys them at the closing brace.
    std::unique_ptr<CBuiltInPluginPropertyValue> kept;
    {
        CSelfHarness harness;
        kept.reset(harness.Self()->Clone());
        ASSERT_NE(kept->GetPlugin(), nullptr);
    }
    // The internals and their adapters are gone; the view answers empty.
    EXPECT_STREQ(kept->GetPluginName().GetCString(), "");
    Serialization::CMemDataObject stored;
    EXPECT_TRUE(kept->Serialize(stored));
    // Preset to true, so the false checked below must come from the stored data: writing still
    // succeeds but holds no state.
    bool saved = true;
    EXPECT_TRUE(stored.ReadBool("savedState", saved));
    EXPECT_FALSE(saved);
    Plugin::IAudioProcessor& processor = kept->GetPlugin()->Get()->GetProcessor();
    // Nothing can be read back here. The call only has to return without touching the destroyed
    // adapters.
    processor.SetBypass(true);
    EXPECT_EQ(processor.GetParams().GetCount(), 0);
    EXPECT_EQ(processor.GetStringParams(), nullptr);
    DSP::CAudioInitSetup setup;
    setup.sampleRate = 44100.0;
    setup.maxBlockSize = 64;
    kept->Init(setup);
    EXPECT_FALSE(kept->Reload()) << "the cut factory makes no instance";
    // Destroys the view explicitly as the last step, so that its cleanup too is run with the
    // internals gone.
    kept.reset();
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
