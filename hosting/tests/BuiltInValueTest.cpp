/*
 * Tests how a CBuiltInPluginPropertyValue keeps, stores and restores the state of its plug-in,
 * with a fake plug-in whose whole state is one integer. Most tests load or attach the fake, set
 * that integer, send the value through Serialize and DeSerialize or make it change its instance,
 * and then look at the integer again. When no instance can take the state, the value holds it as
 * pending, and several tests follow it from there. The fixture registers the fake before each
 * test, which loading by identifier depends on.
 */
#include "hosting/tests/TestValues.h"

#include "datamodel/tests/CFakeMetadata.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// Needs a value that holds a plug-in. The cast to a reference throws when the instance is of
// another type, such as the oversampling wrapper.
CFakePlugin& PluginOf(const CAudioPluginPropertyValue& value)
{
    return dynamic_cast<CFakePlugin&>(*value.GetPlugin()->Get());
}

// ReadString hands over an array that the caller must delete, so the text is copied first. A
// missing entry gives "<absent>", which keeps it apart from one stored as empty.
std::string Text(const Serialization::IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
    {
        return "<absent>";
    }
    std::string copy(text != nullptr ? text : "");
    delete[] text;
    return copy;
}

class BuiltInValue : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFakePlugin(); }
};

TEST_F(BuiltInValue, WithoutInstanceOrPendingStateItSavesNoState)
{
    CBuiltInPluginPropertyValue value;
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(value.Serialize(stored));
    // Starts as the opposite of the expected answer, so a read that leaves it untouched cannot
    // pass.
    bool saved = true;
    EXPECT_TRUE(stored.ReadBool("savedState", saved));
    EXPECT_FALSE(saved);
    EXPECT_EQ(Text(stored, "type"), "Builtin");
    EXPECT_EQ(Text(stored, "pluginID"), "");
    EXPECT_EQ(Text(stored, CBuiltInPluginPropertyValue::StateKey("").c_str()), "<absent>");
    EXPECT_STREQ(value.GetTypeId(), "{3E2902C6-FFDD-448D-8848-B2BE23C77690}");
}

TEST_F(BuiltInValue, TheRegistryMakesItForBothInterfaces)
{
    for (const char* interfaceId : {Runtime::TTypeIdentity<DataModel::Objects::IDynamicPropertyValue>::Id,
                                    Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id})
    {
        // The pointer comes back as void*, already set to the interface asked for. It must be cast
        // back to that same interface before the delete, as another base of the object may lie at
        // another address.
        void* made = Runtime::CreateRegisteredObject("{3E2902C6-FFDD-448D-8848-B2BE23C77690}", interfaceId);
        ASSERT_NE(made, nullptr) << interfaceId;
        if (interfaceId == Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id)
        {
            delete static_cast<IAudioPluginPropertyValue*>(made);
        }
        else
        {
            delete static_cast<DataModel::Objects::IDynamicPropertyValue*>(made);
        }
    }
}

TEST_F(BuiltInValue, TheStoredFormRoundTripsThroughXML)
{
    CBuiltInPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPluginByID(FakeId()));
    PluginOf(value).state = 42;
    value.SetLatency(3);
    Serialization::CXmlDataObject stored("Root", Serialization::kXmlAttributes);
    ASSERT_TRUE(value.Serialize(stored));
    std::vector<char> text;
    ASSERT_TRUE(stored.ToText(text));

    Serialization::CXmlDataObject parsed("Root", Serialization::kXmlAttributes);
    ASSERT_TRUE(parsed.Parse(text.data()));
    // This value is never told to load anything: the instance, its state and the latency must all
    // come from the parsed text.
    CBuiltInPluginPropertyValue read;
    ASSERT_TRUE(read.DeSerialize(parsed));
    // An ASSERT, since PluginOf would go through a null pointer on the next line.
    ASSERT_NE(read.GetPlugin(), nullptr);
    EXPECT_EQ(PluginOf(read).state, 42);
    EXPECT_EQ(read.GetLatency(), 3);
    EXPECT_STREQ(read.GetPluginName().GetCString(), "Fake");
    EXPECT_EQ(read.GetPluginId(), FakeId());
}

TEST_F(BuiltInValue, ReloadKeepsTheInstanceState)
{
    CBuiltInPluginPropertyValue value;
    value.Init(AudioSetup(48000.0, 128));
    ASSERT_TRUE(value.LoadPluginByID(FakeId()));
    PluginOf(value).state = 7;
    // Taken just before the reload, so that instances deleted earlier do not matter.
    const int deleted = RegistryRecord().deleted;
    ASSERT_TRUE(value.Reload());
    EXPECT_EQ(RegistryRecord().deleted, deleted + 1) << "a new instance";
    // The old instance is gone, so the 7 must have been carried over, and nothing may stay pending
    // once the new instance has it.
    EXPECT_EQ(PluginOf(value).state, 7);
    EXPECT_FALSE(value.HasPendingState());
}

TEST_F(BuiltInValue, ReadingTheSameIdentifierKeepsTheInstance)
{
    CBuiltInPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPluginByID(FakeId()));
    PluginOf(value).state = 5;
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(value.Serialize(stored));
    // Differs from the stored 5, so finding 5 at the end shows that the state was read into the
    // instance, while the unchanged pointer shows that no new one was made.
    PluginOf(value).state = 6;
    const auto* before = value.GetPlugin();
    ASSERT_TRUE(value.DeSerialize(stored));
    EXPECT_EQ(value.GetPlugin(), before);
    EXPECT_EQ(PluginOf(value).state, 5);
}

TEST_F(BuiltInValue, AStateWithoutIdentifierLeavesANewValueEmpty)
{
    Serialization::CMemDataObject stored;
    // The form promises a state but names no plug-in: reading must fail, and the state must not
    // stay behind as pending.
    stored.WriteString("type", "Builtin");
    stored.WriteBool("savedState", true);
    stored.WriteString(CBuiltInPluginPropertyValue::StateKey("").c_str(), "<Root state=\"1\"/>");
    CBuiltInPluginPropertyValue value;
    EXPECT_FALSE(value.DeSerialize(stored));
    EXPECT_EQ(value.GetPlugin(), nullptr);
    EXPECT_FALSE(value.HasPendingState());
}

// Without an identifier no plug-in can ever take the pending state back, and
// a fresh value would drop it on reading: it is not stored.
TEST_F(BuiltInValue, APendingStateWithoutIdentifierIsNotStored)
{
    CFakeRecord record;
    auto value = MakeValue(record);
    // The load fails, yet the state of the instance held until now is not lost: it becomes
    // pending.
    EXPECT_FALSE(value->LoadPluginByID(""));
    ASSERT_TRUE(value->HasPendingState());
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(value->Serialize(stored));
    bool saved = true;
    EXPECT_TRUE(stored.ReadBool("savedState", saved));
    EXPECT_FALSE(saved);
    CBuiltInPluginPropertyValue again;
    EXPECT_TRUE(again.DeSerialize(stored));
    Serialization::CMemDataObject restored;
    ASSERT_TRUE(again.Serialize(restored));
    EXPECT_TRUE(restored.ReadBool("savedState", saved));
    EXPECT_FALSE(saved);
}

TEST_F(BuiltInValue, APendingStateWaitsForTheNextInstance)
{
    CFakeRecord record;
    auto value = MakeValue(record);
    PluginOf(*value).state = 11;
    // Detached: the state is kept, and stored as the value's state.
    value->AttachInstance(nullptr, "{00000000-0000-0000-0000-0000000000FF}");
    EXPECT_EQ(value->GetPlugin(), nullptr);
    ASSERT_TRUE(value->HasPendingState());
    // A failed load of the plug-in waited for must not use up the pending state.
    EXPECT_FALSE(value->LoadPluginByID("{00000000-0000-0000-0000-0000000000FF}"));
    ASSERT_TRUE(value->HasPendingState());

    Serialization::CMemDataObject stored;
    ASSERT_TRUE(value->Serialize(stored));
    bool saved = false;
    EXPECT_TRUE(stored.ReadBool("savedState", saved));
    EXPECT_TRUE(saved);

    // A state read while waiting replaces the pending one.
    Serialization::CMemDataObject other;
    other.SetFlag(true);
    other.WriteBool("savedState", true);
    other.WriteString(CBuiltInPluginPropertyValue::StateKey(value->GetPluginId()).c_str(),
                      "<?xml version=\"1.0\"?><Root state=\"12\"/>");
    EXPECT_TRUE(value->DeSerialize(other));
    // The new instance is handed the pending state on attaching. 12 instead of 11 shows that the
    // later state won, and once it is taken nothing is pending.
    value->AttachInstance(new CFakePlugin(record), value->GetPluginId().c_str());
    EXPECT_EQ(PluginOf(*value).state, 12);
    EXPECT_FALSE(value->HasPendingState());
}

TEST_F(BuiltInValue, ARefusedOversamplingLeavesTheValueAsItWas)
{
    CBuiltInPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPluginByID(FakeId()));
    const auto* before = value.GetPlugin();
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(value.Serialize(stored));
    // The rest of the stored form is valid, so the ratio alone causes the refusal. The other
    // identifier written with it shows that nothing is taken over before the refusal: the value
    // keeps FakeId and its instance.
    stored.WriteDouble("oversamplingRatio", 0.0);
    stored.WriteString("pluginID", "{00000000-0000-0000-0000-0000000000AA}");
    EXPECT_FALSE(value.DeSerialize(stored));
    EXPECT_EQ(value.GetPlugin(), before);
    EXPECT_EQ(value.GetPluginId(), FakeId());
    EXPECT_EQ(value.GetOversamplingRatio(), 1.0);
    // The setter refuses a ratio of 3.0 in the same way, without touching the instance.
    EXPECT_FALSE(value.SetOversampling(3.0, 1));
    EXPECT_EQ(value.GetPlugin(), before);
}

TEST_F(BuiltInValue, OversamplingReloadsIntoTheWrapper)
{
    CBuiltInPluginPropertyValue value;
    value.Init(AudioSetup(48000.0, 128));
    ASSERT_TRUE(value.LoadPluginByID(FakeId()));
    PluginOf(value).state = 3;
    ASSERT_TRUE(value.SetOversampling(2.0, 0));
    Plugin::IAudioPlugin* wrapper = value.GetPlugin()->Get();
    // The cast gives null because the holder now has a wrapper instead of the fake. Name and state
    // are therefore asked of the wrapper, which must pass on the 3 set before the reload.
    EXPECT_EQ(dynamic_cast<CFakePlugin*>(wrapper), nullptr);
    EXPECT_STREQ(wrapper->GetInfo().GetName(), "Fake");
    Serialization::CMemDataObject state;
    ASSERT_TRUE(wrapper->Serialize(state));
    int saved = 0;
    EXPECT_TRUE(state.ReadInt("state", saved));
    EXPECT_EQ(saved, 3);
}

TEST_F(BuiltInValue, AControllerLockReachesThePluginOnlyInAPresetContext)
{
    struct Case
    {
        const char* context;
        double locked;
        const char* expected;
    };
    // The first row is the only one where the lock arrives; each other row changes one thing in
    // it, the lock value in the second and the context in the last two.
    const Case cases[] = {
        {"Preset", 1.0, "true"},
        {"Preset", 0.0, ""},
        {"Undo", 1.0, ""},
        {nullptr, 1.0, ""},
    };
    for (const Case& c : cases)
    {
        // Declared before the value, so that it is destroyed after the value connected to it.
        DataModel::Testing::CFakeMetadata metadata;
        metadata.SetParam("host_controller_locked", c.locked);
        CBuiltInPluginPropertyValue value;
        value.ConnectMetadata(&metadata);
        ASSERT_TRUE(value.LoadPluginByID(FakeId()));
        Containers::CNamedAttributes attributes;
        if (c.context != nullptr)
        {
            attributes.SetAttribute("ApplicativeContext", c.context);
        }
        // The context travels with the data object, through its attributes, and so is there for
        // both the saving and the reading.
        Serialization::CMemDataObject stored(&attributes);
        ASSERT_TRUE(value.Serialize(stored));
        ASSERT_TRUE(value.DeSerialize(stored));
        EXPECT_EQ(PluginOf(value).lockedContext, c.expected) << (c.context != nullptr ? c.context : "none");
    }
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
