/*
 * Turns a plug-in's state into a chunk of XML text, changes the text or the plug-in, restores the
 * chunk and compares the result. CStateHarness supplies the plug-in, its chunk and the restore;
 * some tests call Serialize or DeSerialize themselves to set a context or a partial stream, or go
 * through preset files. Damaged and older chunks are made by editing the text, so those tests
 * depend on the exact spelling of what is written. ProcessBlock plays the host's audio thread
 * where a test needs processing to have run or to be running.
 */
#include "datamodel/tests/CFakeMetadata.h"
#include "dsp/AudioDataLimits.h"
#include "dsp/IAudioData.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TObjectFactory.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "plugin/BoundedReads.h"
#include "plugin/tests/CStateHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
// A value that refers to shared data: its content is stored, the handle of
// what it refers to is not.
class CHandleValue : public virtual Orvik::DataModel::Objects::IDynamicPropertyValue
{
public:
    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("content", content);
    }
    bool DeSerialize(const Orvik::Serialization::IReadDataStream& stream) override
    {
        // Leaves handle alone: it stays 0 in a new object and keeps the copied number in a clone.
        // The reference test tells the two ways of reading apart by this.
        return stream.ReadInt("content", content);
    }
    // Defined further down, since it uses the TTypeIdentity specialisation, which has to be
    // declared before its first use and itself needs this class.
    const char* GetTypeId() const override;
    // The copy takes handle along, which is how a reference value can keep it through a restore
    // although the stream lacks it.
    IDynamicPropertyValue* Clone() const override { return new CHandleValue(*this); }
    // Counts handle too, so values with equal stored content differ when they refer to different
    // things. An object of another class gives a null cast and is unequal.
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        const auto* value = dynamic_cast<const CHandleValue*>(&other);
        return value != nullptr && value->content == content && value->handle == handle;
    }

    int content = 0;
    int handle = 0;
};
} // namespace

// A specialisation can't be declared inside the unnamed namespace, so that one is closed here and
// opened again below. The id is what the chunk names and what the factory is registered under.
template <> struct Orvik::Runtime::TTypeIdentity<CHandleValue>
{
    static constexpr const char* Id = "{0B7C52E4-2F1D-4C8A-9E6B-5D3A1F0C7E29}";
};

namespace
{
const char* CHandleValue::GetTypeId() const
{
    return Orvik::Runtime::TTypeIdentity<CHandleValue>::Id;
}

class CHandleInfo : public Orvik::DataModel::CObjectInfo,
                    public virtual Orvik::DataModel::Objects::IConstCustomPropertyInfo
{
public:
    explicit CHandleInfo(const Orvik::Runtime::IClonableNamedObjectsFactory* metadata)
        : CObjectInfo("Handle", nullptr, metadata)
    {
    }
    // The default has content 0 and handle 0. It is returned by reference, so it is valid as long
    // as this info lives.
    const Orvik::DataModel::Objects::IDynamicPropertyValue& GetDefaultValue() const override
    {
        return m_default;
    }

private:
    CHandleValue m_default;
};

// The test filter with one custom property holding a CHandleValue, marked
// "is_reference" or not.
class CHandleFilter : public Orvik::Audio::Plugin::Testing::CImpulseTestFilter
{
public:
    explicit CHandleFilter(bool reference) : CImpulseTestFilter(0)
    {
        Orvik::DataModel::Testing::CFakeMetadata metadata;
        metadata.SetParam("is_reference", reference ? 1.0 : 0.0);
        Orvik::Audio::DSP::CCustomPropertyInfos properties;
        properties.GetElements().SetSize(1, true);
        properties.GetElements().GetData()[0] =
            Orvik::DataModel::Objects::CCustomPropertyInfo(CHandleInfo(&metadata));
        // Done in the constructor, so the property is already declared when a harness receives the
        // filter.
        SetInputCustomPropertiesInfo(properties);
    }
};

using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::kXmlAttributes;

// GetInterface returns an untyped pointer, so the cast is right only because the id asked for is
// that of IAudioData itself. The result belongs to the slot's value: fetch it again after the slot
// is given another one, and check it for null before use.
const Orvik::Audio::DSP::IAudioData* SlotData(CAudioPluginInternals& internals, int slot)
{
    const auto& value = internals.GetInputCustomProperties()[slot].GetValue();
    return static_cast<const Orvik::Audio::DSP::IAudioData*>(
        value.GetInterface(Orvik::Runtime::TTypeIdentity<Orvik::Audio::DSP::IAudioData>::Id));
}

// One host block of 256 samples through the plug-in's bypass manager.
void ProcessBlock(CAudioPluginInternals& plugin, Orvik::Audio::DSP::Testing::CStreamBuffers& in,
                  Orvik::Audio::DSP::Testing::CStreamBuffers& out)
{
    plugin.UpdateEditCountdowns(256);
    plugin.BeginProcessing();
    Orvik::Audio::DSP::ProcessContext context;
    // The context only points at the caller's streams, so both must outlive the call, and the 256
    // samples stated here must fit in them.
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samples = 256;
    // The changes obtained here go into the context, so they may be released only after the bypass
    // manager has processed the block.
    context.variations = plugin.BeginBlockParamChanges(256);
    plugin.GetBypassManager().ProcessBlock(context);
    plugin.EndBlockOutputSync(256);
    plugin.ReleaseBlockParamChanges();
    plugin.PublishOutputsLocked();
    plugin.RefreshOutputs(false);
    plugin.EndProcessing(256);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Changes the first match only. When there is none, the test is marked as failed with the text
    // sought and goes on with the input unchanged, so a key that is spelt differently shows up
    // here and not just as a puzzling restore.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

class StateChunk : public testing::Test
{
protected:
    // The fixture is built anew for each test, so no test sees another's presets, while the
    // harnesses within one test can share these folders.
    CTestRoots m_roots;
};

TEST_F(StateChunk, RoundTripRestoresEveryInputKind)
{
    // The source plug-in is destroyed before the target is made, so the text is all that can carry
    // the values across.
    std::string chunk;
    {
        CStateHarness source(m_roots);
        CAudioPluginInternals& plugin = *source.internals;
        (*source.adapters)[1].SetValue(7.5);
        (*source.adapters)[2].SetValue(3.25);
        plugin.GetInputStrings()[0].SetValue("second");
        plugin.GetInputCurves()[0].Adopt(new Orvik::Math::CConstantFunction(0.25));
        plugin.GetInputSurfaces()[0].Adopt(new Orvik::Math::CConstantBinaryFunction(-4.0));
        plugin.GetInputCustomProperties()[1].Adopt(MakeImpulse(3000, 48000.0, 1));
        plugin.SetMIDIInputDefault(false);
        plugin.GetMIDIController().GetInputSettings().GetAt(1)->SetNumber(99);
        plugin.GetMIDIController().GetInputSettings().GetAt(1)->SetMIDIEnabled(true);
        plugin.GetMIDIController().SetProgramChangeChannel(5);
        plugin.GetMIDIController().GetNextPresetTrigger().SetNumber(60);
        // This is the filter's own state and not an input; it shows that the chunk covers the
        // processing as well as the settings.
        source.filter->state.count = 42;
        chunk = source.Chunk();
    }
    CStateHarness target(m_roots);
    CAudioPluginInternals& plugin = *target.internals;
    ASSERT_TRUE(target.Restore(chunk));
    EXPECT_EQ(7.5, (*target.adapters)[1].GetValue());
    EXPECT_EQ(3.25, (*target.adapters)[2].GetValue());
    EXPECT_STREQ("second", plugin.GetInputStrings()[0].GetValue());
    // A constant function has the same value everywhere, so one point is enough to recognise it;
    // the surface below is checked the same way.
    EXPECT_EQ(0.25, plugin.GetInputCurves()[0].GetValue().Evaluate(0.0));
    EXPECT_EQ(-4.0, plugin.GetInputSurfaces()[0].GetValue().Evaluate(1.0, 2.0));
    EXPECT_FALSE(plugin.IsMIDIInputDefault());
    EXPECT_EQ(99, plugin.GetMIDIController().GetInputSettings().GetAt(1)->GetNumber());
    EXPECT_TRUE(plugin.GetMIDIController().GetInputSettings().GetAt(1)->IsMIDIEnabled());
    EXPECT_EQ(5, plugin.GetMIDIController().GetProgramChangeChannel());
    EXPECT_EQ(60, plugin.GetMIDIController().GetNextPresetTrigger().GetNumber());
    EXPECT_EQ(42, target.filter->state.count);

    const Orvik::Audio::DSP::IAudioData* data = SlotData(plugin, 1);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(3000u, data->GetSamplesCount());
    // Relies on MakeImpulse giving the same samples for the same arguments, so the original need
    // not outlive the source. Here the result is not adopted by a slot, so the test owns it.
    std::unique_ptr<Orvik::Audio::CAudioDataPropertyValue> expected(MakeImpulse(3000, 48000.0, 1));
    const auto* expectedData = expected->GetAudioData();
    for (int channel = 0; channel < 2; ++channel)
    {
        const float* restored = data->GetChannels().GetAt(channel)->GetConstSamples();
        const float* original = expectedData->GetChannels().GetAt(channel)->GetConstSamples();
        // Compares for exact equality: a sample that lost even its last bit on the way through the
        // text fails.
        EXPECT_TRUE(std::equal(original, original + 3000, restored)) << "channel " << channel;
    }
    // The host restoring its chunk sees no edit gestures.
    EXPECT_EQ(0, (*target.adapters)[1].begins.load());
}

TEST_F(StateChunk, KeysArePresentByContext)
{
    CPluginOptions options;
    options.ioConfigSelection = true;
    CStateHarness harness(m_roots, 1, options);
    struct Case
    {
        const char* context;
        bool hostKeys;
        // Governs four entries together: progName, currentPresetFilePath, MIDIProgramChangeChannel
        // and MIDINextPresetSetting.
        bool presetPath;
    };
    // Null stands for a save without a context, which writes everything. "Preset" leaves out both
    // groups, while "Init" leaves out the host's key alone.
    const Case cases[] = {{nullptr, true, true}, {"Preset", false, false}, {"Init", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.context != nullptr ? c.context : "host");
        // The state is given a pointer to these attributes, so they are declared first and
        // destroyed after it.
        Orvik::Containers::CNamedAttributes attributes;
        CXmlDataObject state("Preset", kXmlAttributes);
        if (c.context != nullptr)
        {
            attributes.SetAttribute("ApplicativeContext", c.context);
            state.SetContext(&attributes);
        }
        ASSERT_TRUE(harness.internals->Serialize(state));
        // A key counts as present whether it reads as a number or as text. ReadString hands over
        // an array to delete; if the number was found, it isn't called and deleting the null
        // pointer does nothing.
        const auto has = [&](const char* key)
        {
            int number = 0;
            char* text = nullptr;
            const bool found = state.ReadInt(key, number) || state.ReadString(key, text);
            delete[] text;
            return found;
        };
        // Accepts whatever it is given, so the result of ReadObject depends on the entry being
        // there and not on its content.
        struct Ignore : Orvik::Serialization::IDeSerialize
        {
            bool DeSerialize(const Orvik::Serialization::IReadDataStream&) override { return true; }
        } ignore;
        EXPECT_TRUE(has("version"));
        EXPECT_EQ(c.hostKeys, has("selectedIOConfig"));
        EXPECT_EQ(c.presetPath, has("progName"));
        EXPECT_EQ(c.presetPath, has("currentPresetFilePath"));
        EXPECT_EQ(c.presetPath, has("MIDIProgramChangeChannel"));
        EXPECT_EQ(c.presetPath, state.ReadObject("MIDINextPresetSetting", ignore));
        EXPECT_TRUE(state.ReadObject("inputParams", ignore));
        EXPECT_TRUE(state.ReadObject("inputCustomProperties", ignore));
        EXPECT_TRUE(state.ReadObject("internalDSPState", ignore));
        EXPECT_TRUE(state.ReadObject("model", ignore));
        EXPECT_FALSE(state.ReadObject("GUI", ignore)) << "no GUI connected";
    }
}

TEST_F(StateChunk, CompleteStreamsRestoreDefaultsAndPartialOnesKeepValues)
{
    CStateHarness harness(m_roots);
    (*harness.adapters)[1].SetValue(6.0);
    harness.internals->GetInputStrings()[0].SetValue("kept");
    // Holds a version and nothing else, so each input is missing from the stream.
    const std::string bare = R"(<?xml version="1.0"?><Preset version="4"/>)";

    CXmlDataObject partialState("Preset", kXmlAttributes);
    ASSERT_TRUE(partialState.Parse(bare.c_str()));
    // Read through the wrapper, the missing keys leave 6.0 and "kept" in place; the plain restore
    // of the same text below brings back the defaults, 0.0 and "first".
    EXPECT_TRUE(harness.internals->DeSerialize(Orvik::Serialization::CPartialReadStream(partialState)));
    EXPECT_EQ(6.0, (*harness.adapters)[1].GetValue());
    EXPECT_STREQ("kept", harness.internals->GetInputStrings()[0].GetValue());

    EXPECT_TRUE(harness.Restore(bare));
    EXPECT_EQ(0.0, (*harness.adapters)[1].GetValue());
    EXPECT_STREQ("first", harness.internals->GetInputStrings()[0].GetValue());
}

TEST_F(StateChunk, NumbersAreClampedAndNonFiniteOnesTakeTheDefault)
{
    CStateHarness harness(m_roots);
    // Taken from an untouched plug-in, where both parameters stand at 0; that is the text the
    // replacements look for.
    std::string chunk = harness.Chunk();
    chunk = Replace(chunk, R"(p1="0")", R"(p1="1e9")");
    chunk = Replace(chunk, R"(p2="0")", R"(p2="nan")");
    (*harness.adapters)[2].SetValue(5.0);
    // The second parameter stands at 5.0 by now, so reading 0.0 afterwards shows that "nan" led to
    // the default and not to the old value being kept. The first comes in as 1e9 and ends at its
    // upper limit, 10.0.
    EXPECT_TRUE(harness.Restore(chunk));
    EXPECT_EQ(10.0, (*harness.adapters)[1].GetValue());
    EXPECT_EQ(0.0, (*harness.adapters)[2].GetValue());
}

TEST_F(StateChunk, AForeignClassIsRefusedAndLeavesTheSlotAsItWas)
{
    CStateHarness harness(m_roots);
    CAudioPluginInternals& plugin = *harness.internals;
    (*harness.adapters)[1].SetValue(2.0);
    const std::string chunk = harness.Chunk();
    // The impulse-response slot claims to hold a curve.
    const std::string curveClass = Orvik::Runtime::TTypeIdentity<Orvik::Math::CConstantFunction>::Id;
    // The slot was still empty when the chunk was written, so this is the class id its entry
    // carries.
    const std::string emptyClass =
        Orvik::Runtime::TTypeIdentity<Orvik::DataModel::Objects::CEmptyDynamicPropertyValue>::Id;
    const std::size_t slot = chunk.find("<obj1 ");
    ASSERT_NE(std::string::npos, slot);
    std::string foreign = chunk;
    // The search starts at the entry of slot 1, so the same id in an earlier entry stays as it is.
    foreign.replace(foreign.find(emptyClass, slot), emptyClass.size(), curveClass);

    // Filled after the chunk was taken: the 100 samples exist only in the plug-in, so finding them
    // later shows that the slot was left alone.
    plugin.GetInputCustomProperties()[1].Adopt(MakeImpulse(100, 48000.0, 3));
    (*harness.adapters)[1].SetValue(9.0);
    // False means that a part was refused, not that nothing was applied: the parameter still goes
    // from 9.0 back to the stored 2.0.
    EXPECT_FALSE(harness.Restore(foreign));
    ASSERT_NE(nullptr, SlotData(plugin, 1));
    EXPECT_EQ(100u, SlotData(plugin, 1)->GetSamplesCount());
    EXPECT_EQ(2.0, (*harness.adapters)[1].GetValue()) << "the rest is restored";
}

// A preset refused in its second impulse-response slot, loaded while the
// processing holds every slot's response: the rollback hands it none anew,
// and the slots keep their responses.
TEST_F(StateChunk, ARefusedPresetHandsNoImpulseResponseToTheProcessing)
{
    CStateHarness harness(m_roots, 3);
    CAudioPluginInternals& plugin = *harness.internals;
    CPluginSetup setup;
    setup.maxBlockSize = 256;
    plugin.Prepare(48000.0, setup);
    auto& properties = plugin.GetInputCustomProperties();
    for (int slot = 1; slot <= 3; ++slot)
    {
        // The lengths 100, 200 and 300 identify the slots, so a response ending up in the wrong
        // one would be noticed.
        properties[slot].Adopt(MakeImpulse(100 * slot, 48000.0, slot));
    }
    const std::string preset = m_roots.UserPresets() + "refused.preset";
    std::filesystem::create_directories(m_roots.UserPresets());
    ASSERT_TRUE(plugin.SavePreset(preset.c_str(), nullptr));
    std::string text;
    {
        std::ifstream file(preset);
        std::stringstream content;
        content << file.rdbuf();
        text = content.str();
    }
    const std::string audioClass = Orvik::Runtime::TTypeIdentity<Orvik::Audio::CAudioDataPropertyValue>::Id;
    const std::string curveClass = Orvik::Runtime::TTypeIdentity<Orvik::Math::CConstantFunction>::Id;
    const std::size_t slot = text.find("<obj2 ");
    ASSERT_NE(std::string::npos, slot);
    // Searched from the entry of slot 2 onwards, since slot 1 carries the same class id earlier in
    // the text.
    const std::size_t value = text.find(audioClass, slot);
    ASSERT_NE(std::string::npos, value);
    text.replace(value, audioClass.size(), curveClass);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the preset is loaded.
    std::ofstream(preset) << text;

    Orvik::Audio::DSP::Testing::CStreamBuffers in(2, 256, 0.5f);
    Orvik::Audio::DSP::Testing::CStreamBuffers out(2, 256);
    // Lets the processing take the three responses first. Without this block the slots could still
    // be dirty from Adopt, and the count below would say nothing about the load.
    ProcessBlock(plugin, in, out);
    EXPECT_FALSE(plugin.LoadPresetFile(preset.c_str(), nullptr));
    int handed = 0;
    for (int i = 0; i < properties.GetCount(); ++i)
    {
        // A dirty slot has a value still to be handed to the processing. All slots are counted,
        // slot 0 included.
        handed += properties[i].IsDirty() ? 1 : 0;
    }
    EXPECT_EQ(0, handed);
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_NE(nullptr, SlotData(plugin, i));
        EXPECT_EQ(100u * i, SlotData(plugin, i)->GetSamplesCount()) << i;
    }
}

// A value marked "is_reference" is read over a copy of the current one, so
// what the stream does not carry (the handle) stays; another value is read
// into a new object of its class. Either way the installed value is replaced,
// never changed in place.
TEST_F(StateChunk, AReferenceValueIsReadOverACopyOfTheCurrentOne)
{
    // Reading a value that isn't a reference creates an object from the class id in the chunk, so
    // the class must be registered before the first restore.
    Orvik::Runtime::RegisterStaticFactory(
        Orvik::Runtime::TTypeIdentity<CHandleValue>::Id,
        Orvik::Runtime::TTypeIdentity<Orvik::DataModel::Objects::IDynamicPropertyValue>::Id,
        Orvik::Runtime::TObjectFactory<CHandleValue,
                                       Orvik::DataModel::Objects::IDynamicPropertyValue>::Instance());
    for (const bool reference : {true, false})
    {
        SCOPED_TRACE(reference ? "reference" : "not a reference");
        // With no impulse-response slots, the property of the handle filter is the one at index 0.
        CStateHarness harness(m_roots, 0, CPluginOptions(), new CHandleFilter(reference));
        auto& property = harness.internals->GetInputCustomProperties()[0];
        auto* installed = new CHandleValue();
        installed->content = 5;
        installed->handle = 77;
        property.Adopt(installed);
        // The text now says 6 while the installed value says 5, so a 6 must come from the stream.
        // The handle isn't in the text at all, so 77 can come only from the current value.
        const std::string chunk = Replace(harness.Chunk(), R"(content="5")", R"(content="6")");

        EXPECT_TRUE(harness.Restore(chunk));
        const auto* restored = dynamic_cast<const CHandleValue*>(&property.GetValue());
        ASSERT_NE(nullptr, restored);
        // Compares addresses only. The restore may have destroyed the old object, so installed
        // must not be dereferenced from here on.
        EXPECT_NE(installed, restored);
        EXPECT_EQ(6, restored->content);
        EXPECT_EQ(reference ? 77 : 0, restored->handle);
    }
}

TEST_F(StateChunk, ALockedControllerKeepsItsSettings)
{
    CStateHarness harness(m_roots);
    CAudioPluginInternals& plugin = *harness.internals;
    plugin.SetMIDIInputDefault(false);
    plugin.GetMIDIController().GetInputSettings().GetAt(1)->SetNumber(50);
    plugin.GetMIDIController().SetProgramChangeChannel(3);
    const std::string chunk = harness.Chunk();
    // The plug-in now has 70 and 9 against the chunk's 50 and 3, so each check below tells which
    // side won.
    plugin.GetMIDIController().GetInputSettings().GetAt(1)->SetNumber(70);
    plugin.GetMIDIController().SetProgramChangeChannel(9);

    Orvik::Containers::CNamedAttributes attributes;
    // The lock comes with the stream's context and is no setting of the plug-in, so it covers this
    // one read.
    attributes.SetAttribute("host_controller_locked", "true");
    CXmlDataObject state("Preset", kXmlAttributes);
    state.SetContext(&attributes);
    ASSERT_TRUE(state.Parse(chunk.c_str()));
    EXPECT_TRUE(plugin.DeSerialize(state));
    EXPECT_EQ(70, plugin.GetMIDIController().GetInputSettings().GetAt(1)->GetNumber());
    EXPECT_EQ(9, plugin.GetMIDIController().GetProgramChangeChannel());

    // The same chunk without the attribute does replace the settings, which shows that the lock
    // and not the chunk kept them before.
    EXPECT_TRUE(harness.Restore(chunk));
    EXPECT_EQ(50, plugin.GetMIDIController().GetInputSettings().GetAt(1)->GetNumber());
    EXPECT_EQ(3, plugin.GetMIDIController().GetProgramChangeChannel());
}

TEST_F(StateChunk, ThePresetPathFollowsItsRoot)
{
    // Takes the roots as a parameter because the same relative path has to exist under two
    // different user folders.
    const auto writePreset = [](CTestRoots& roots)
    {
        std::filesystem::create_directories(roots.UserPresets() + "Sub");
        CStateHarness writer(roots);
        EXPECT_TRUE(writer.internals->SavePreset((roots.UserPresets() + "Sub/p.preset").c_str(), nullptr));
    };
    writePreset(m_roots);
    std::string chunk;
    {
        CStateHarness harness(m_roots);
        ASSERT_TRUE(
            harness.internals->LoadPresetFile((m_roots.UserPresets() + "Sub/p.preset").c_str(), nullptr));
        chunk = harness.Chunk();
    }
    // The path is stored relative to a numbered root, so the chunk names the matching file
    // wherever that root lies on the machine that restores it.
    EXPECT_NE(std::string::npos,
              chunk.find(R"(currentPresetFilePath="Sub/p.preset" currentPresetFileRoot="1")"))
        << chunk;

    // Elsewhere, with the user's presets in another folder.
    CTestRoots moved;
    writePreset(moved);
    CStateHarness harness(moved);
    ASSERT_TRUE(harness.Restore(chunk));
    // The path comes back as an array that the caller has to delete.
    char* path = harness.internals->GetPresetFilePath();
    EXPECT_EQ(moved.UserPresets() + "Sub/p.preset", path);
    delete[] path;
    EXPECT_EQ(0, harness.internals->GetCurrentPresetIndex());
}

TEST_F(StateChunk, OlderVersionsResetTheObjectInputs)
{
    CStateHarness harness(m_roots);
    harness.internals->GetInputStrings()[0].SetValue("changed");
    harness.internals->GetInputCurves()[0].Adopt(new Orvik::Math::CConstantFunction(3.0));
    (*harness.adapters)[1].SetValue(4.0);
    // Only the version number changes; the text still holds "changed" and the curve of 3.0.
    // Getting the defaults therefore shows that these entries were passed over because of the
    // version, not because they were absent.
    const std::string chunk = Replace(harness.Chunk(), R"(version="4")", R"(version="2")");
    // Makes the three outcomes distinct: "again" if the value were kept, "changed" if it were
    // read, "first" if it is reset.
    harness.internals->GetInputStrings()[0].SetValue("again");
    EXPECT_TRUE(harness.Restore(chunk));
    EXPECT_STREQ("first", harness.internals->GetInputStrings()[0].GetValue());
    EXPECT_NE(3.0, harness.internals->GetInputCurves()[0].GetValue().Evaluate(0.0));
    EXPECT_EQ(4.0, (*harness.adapters)[1].GetValue());
}

// The host restores chunks while its audio thread runs blocks: the block
// only tries the locks the restore holds, and every restore completes.
TEST_F(StateChunk, RestoresRunWhileTheAudioThreadProcesses)
{
    CStateHarness harness(m_roots);
    CAudioPluginInternals& plugin = *harness.internals;
    CPluginSetup setup;
    setup.maxBlockSize = 256;
    plugin.Prepare(48000.0, setup);
    plugin.GetInputCustomProperties()[1].Adopt(MakeImpulse(2000, 48000.0, 5));
    (*harness.adapters)[1].SetValue(5.0);
    const std::string chunk = harness.Chunk();

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            // The buffers belong to this thread alone; the plug-in and the flag are what it shares
            // with the restoring thread.
            Orvik::Audio::DSP::Testing::CStreamBuffers in(2, 256, 0.5f);
            Orvik::Audio::DSP::Testing::CStreamBuffers out(2, 256);
            while (!done)
            {
                ProcessBlock(plugin, in, out);
            }
        });
    int restored = 0;
    for (int i = 0; i < 20; ++i)
    {
        // Failures are counted and checked after the join, since leaving the test early would
        // destroy a thread that is still joinable.
        restored += harness.Restore(chunk) ? 1 : 0;
        plugin.FlushInputObjects();
    }
    done = true;
    // The thread uses the plug-in by reference, so it has to end before the harness is destroyed
    // at the end of the test.
    audio.join();
    EXPECT_EQ(20, restored);
    EXPECT_EQ(5.0, (*harness.adapters)[1].GetValue());
}

TEST_F(StateChunk, StoredImpulseSamplesThatAreNotFiniteReadAsZero)
{
    std::string chunk;
    {
        CStateHarness source(m_roots);
        Orvik::Audio::CAudioDataPropertyValue* impulse = MakeImpulse(8, 48000.0, 1);
        auto* data = static_cast<Orvik::Audio::DSP::IAudioData*>(
            impulse->GetInterface(Orvik::Runtime::TTypeIdentity<Orvik::Audio::DSP::IAudioData>::Id));
        // The samples are altered before the slot adopts the value, while the test still owns it.
        float* left = data->GetChannels().GetAt(0)->GetSamples();
        left[1] = std::nanf("");
        left[2] = -HUGE_VALF;
        left[3] = 4.0f;
        source.internals->GetInputCustomProperties()[1].Adopt(impulse);
        chunk = source.Chunk();
    }
    CStateHarness target(m_roots);
    EXPECT_TRUE(target.Restore(chunk));
    const Orvik::Audio::DSP::IAudioData* read = SlotData(*target.internals, 1);
    ASSERT_NE(nullptr, read);
    const float* left = read->GetChannels().GetAt(0)->GetConstSamples();
    // Samples of a restored channel can lie more than one float apart, so each index is scaled by
    // the channel's step.
    const int increment = read->GetChannels().GetAt(0)->GetIncrement();
    EXPECT_EQ(0.0f, left[1 * increment]);
    EXPECT_EQ(0.0f, left[2 * increment]);
    EXPECT_EQ(4.0f, left[3 * increment]) << "finite values beyond 1 stay";
}

// Silent stereo audio data of frames frames: it holds no buffer.
Orvik::Audio::CAudioDataPropertyValue* MakeSilence(std::int64_t frames)
{
    auto* data = new Orvik::Audio::CAudioData();
    data->SetSampleRate(48000.0);
    data->SetSamplesCount(static_cast<std::uint64_t>(frames));
    data->SetChannelsCount(2);
    for (int c = 0; c < 2; ++c)
    {
        // The length is an int, so frames must fit in one although the parameter is wider.
        data->GetChannel(c).length = static_cast<int>(frames);
        data->GetChannel(c).silent = true;
    }
    return new Orvik::Audio::CAudioDataPropertyValue(data, false);
}

TEST_F(StateChunk, AStateHoldsABoundedNumberOfAudioFloatsAllValuesTogether)
{
    // Values at their own limit, one more than the state holds.
    const std::int64_t frames = Orvik::Audio::kMaxAudioFloats / 2;
    // In stereo, half the float limit in frames brings each value up to its own limit. If a state
    // could hold four times that, slots would be 5: four values use up the allowance and the fifth
    // goes beyond it.
    const int slots = static_cast<int>(kMaxStateAudioFloats / Orvik::Audio::kMaxAudioFloats) + 1;
    std::string chunk;
    {
        CStateHarness source(m_roots, slots);
        for (int slot = 1; slot <= slots; ++slot)
        {
            // Silence counts towards the limit by its declared size, so the test reaches it
            // without allocating that many samples.
            source.internals->GetInputCustomProperties()[slot].Adopt(MakeSilence(frames));
        }
        chunk = source.Chunk();
    }
    CStateHarness target(m_roots, slots);
    // A short response in the last slot makes a refusal visible: 10 samples if the old value
    // stays, frames if the stored one gets in.
    target.internals->GetInputCustomProperties()[slots].Adopt(MakeImpulse(10, 48000.0, 2));
    EXPECT_FALSE(target.Restore(chunk));
    // Leaves out the last slot: the values read before the limit was reached stay restored,
    // although the restore as a whole returned false.
    for (int slot = 1; slot < slots; ++slot)
    {
        ASSERT_NE(nullptr, SlotData(*target.internals, slot));
        EXPECT_EQ(static_cast<std::uint64_t>(frames), SlotData(*target.internals, slot)->GetSamplesCount());
    }
    ASSERT_NE(nullptr, SlotData(*target.internals, slots));
    EXPECT_EQ(10u, SlotData(*target.internals, slots)->GetSamplesCount()) << "the last value is refused";
}
} // namespace
