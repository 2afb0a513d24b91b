// Debian's own VST 2 plug-ins through the host (lsp-plugins-vst,
// dragonfly-reverb-vst). Skipped when the packages are missing.
#include "datamodel/objects/CCaptureString.h"
#include "dsp/CDynamicAudioStreams.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/VSTPluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VSTHost;

namespace
{
constexpr const char* kImpulseReverb = "/usr/lib/vst/lsp-plugins/impulse-reverb-stereo.so";
constexpr const char* kCompensationDelay = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
constexpr const char* kRoomReverb = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

std::unique_ptr<CVSTPluginAdapter> Load(const char* path)
{
    if (access(path, R_OK) != 0)
        return nullptr;
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(path, 0);
    EXPECT_NE(adapter, nullptr) << path;
    return adapter;
}

// Blocks of 64 samples through the processor, prepared at 48 kHz; the
// output of the first channels, first block first.
std::vector<float> RunBlocks(CVSTAudioProcessor& processor, int channels, int samples, bool impulse)
{
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = 64;
    processor.Prepare(48000.0, setup);
    DSP::CDynamicAudioStreams in;
    DSP::CDynamicAudioStreams out;
    in.GetElements().SetSize(channels, true);
    out.GetElements().SetSize(channels, true);
    for (int c = 0; c < channels; ++c)
    {
        in.GetElements().GetData()[c].SetLength(64);
        out.GetElements().GetData()[c].SetLength(64);
    }
    std::vector<float> output;
    for (int done = 0; done < samples; done += 64)
    {
        for (int c = 0; c < channels; ++c)
        {
            float* input = in.GetElements().GetData()[c].GetSamples();
            std::fill_n(input, 64, 0.0f);
            if (impulse && done == 0)
                input[0] = 1.0f;
        }
        DSP::ProcessContext block;
        block.inputs = &in;
        block.outputs = &out;
        block.samples = 64;
        processor.Process(block);
        const float* result = out.GetElements().GetData()[0].GetConstSamples();
        output.insert(output.end(), result, result + 64);
    }
    processor.Stop();
    return output;
}

// A preferences source whose "vst_plugins_paths" setting holds the text.
class CFolderSetting : public virtual Orvik::Runtime::INamedObjectsFactory
{
public:
    explicit CFolderSetting(std::string text) : m_text(std::move(text)) {}
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        if (std::strcmp(name, "vst_plugins_paths") != 0 ||
            std::strcmp(interfaceId,
                        Orvik::Runtime::TTypeIdentity<Orvik::DataModel::IConstCaptureString>::Id) != 0)
            return nullptr;
        return static_cast<Orvik::DataModel::IConstCaptureString*>(
            new Orvik::DataModel::Objects::CCaptureString(m_text.c_str()));
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void*, const char*) const override { return false; }
    Orvik::Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }

private:
    std::string m_text;
};

// A value through the loader, as a file dialog's choice makes it.
std::unique_ptr<CVSTPluginPropertyValue> LoadValue(const char* path)
{
    if (access(path, R_OK) != 0)
        return nullptr;
    CVSTPluginPropertyLoader loader;
    std::unique_ptr<CVSTPluginPropertyValue> value(dynamic_cast<CVSTPluginPropertyValue*>(loader.Load(path)));
    EXPECT_NE(value, nullptr) << path;
    return value;
}

std::unique_ptr<CVSTPluginPropertyValue> Restore(const Orvik::Serialization::IReadDataStream& record,
                                                 const std::string& folders)
{
    auto value = std::make_unique<CVSTPluginPropertyValue>();
    CFolderSetting setting(folders);
    value->ConnectPreferences(&setting);
    EXPECT_TRUE(value->DeSerialize(record));
    return value;
}

// The delay of an impulse through the value's compensation delay, or -1.
int DelayOf(CVSTPluginPropertyValue& value)
{
    int delay = -2;
    value.GetInstance()->Call(
        [&](Plugin::IAudioPlugin& plugin)
        {
            std::vector<float> output =
                RunBlocks(dynamic_cast<CVSTPluginAdapter&>(plugin).GetProcessor(), 1, 512, true);
            auto peak = std::max_element(output.begin(), output.end(),
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            delay = std::fabs(*peak) > 0.5f ? int(peak - output.begin()) : -1;
        });
    return delay;
}
} // namespace

TEST(DebianPluginsTest, LspImpulseReverbDescribesItself)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = Load(kImpulseReverb);
    if (!adapter)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    const OrvikExt::VSTPlugin::AEffect& effect = *adapter->GetCaller().GetEffect();
    EXPECT_EQ(effect.numParams, 75);
    EXPECT_EQ(effect.numPrograms, 0);
    EXPECT_EQ(effect.numInputs, 2);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_EQ(effect.flags, 0x31);
    EXPECT_EQ(adapter->GetUniqueID(), 0x6F397A6A);
    EXPECT_EQ(adapter->GetInfo().GetCategory(), 9) << "room effects are reverbs";
    EXPECT_EQ(adapter->GetProcessor().GetTailSize(), -1);
    EXPECT_EQ(adapter->GetPresets().GetCount(), 0);
}

// The compensation delay set to 100 samples delays an impulse by exactly
// that; its chunk state carries the setting into a second instance.
TEST(DebianPluginsTest, LspCompensationDelayDelaysAndMovesItsState)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = Load(kCompensationDelay);
    if (!adapter)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    adapter->GetProcessor().SetParameterValue(3, 0.01);
    auto delayOf = [](CVSTAudioProcessor& processor)
    {
        std::vector<float> output = RunBlocks(processor, 1, 512, true);
        auto peak = std::max_element(output.begin(), output.end(),
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        return std::fabs(*peak) > 0.5f ? int(peak - output.begin()) : -1;
    };
    EXPECT_EQ(delayOf(adapter->GetProcessor()), 100);

    Orvik::Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    EXPECT_TRUE(state.HasValue("chunk"));
    std::unique_ptr<CVSTPluginAdapter> second = Load(kCompensationDelay);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->DeSerialize(state));
    EXPECT_EQ(delayOf(second->GetProcessor()), 100);
}

TEST(DebianPluginsTest, DragonflyRoomReverbLoadsThroughMainAndRings)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = Load(kRoomReverb);
    if (!adapter)
        GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
    const OrvikExt::VSTPlugin::AEffect& effect = *adapter->GetCaller().GetEffect();
    EXPECT_EQ(effect.numParams, 17);
    EXPECT_EQ(effect.numPrograms, 1);
    EXPECT_EQ(effect.numInputs, 2);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_EQ(effect.flags, 0x31);
    EXPECT_EQ(adapter->GetUniqueID(), 0x64667232);
    std::vector<float> silence = RunBlocks(adapter->GetProcessor(), 2, 4800, false);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float s) { return s == 0.0f; }));
    std::vector<float> tail = RunBlocks(adapter->GetProcessor(), 2, 48000, true);
    double late = 0.0;
    for (std::size_t k = 4800; k < tail.size(); ++k)
        late += std::fabs(tail[k]);
    EXPECT_GT(late, 0.0) << "an impulse leaves a tail beyond 100 ms";
}

TEST(DebianPluginsTest, TheLoaderMakesAValueStoredRelativeToTheDefaultFolders)
{
    std::unique_ptr<CVSTPluginPropertyValue> value = LoadValue(kImpulseReverb);
    if (!value)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    CFolderSetting empty("");
    value->ConnectPreferences(&empty);
    ASSERT_NE(value->GetPlugin(), nullptr);
    EXPECT_EQ(value->GetPluginID(), 0x6F397A6A);
    Orvik::Serialization::CMemDataObject record;
    ASSERT_TRUE(value->Serialize(record));
    char* path = nullptr;
    ASSERT_TRUE(record.ReadString("path", path));
    std::unique_ptr<char[]> owned(path);
    EXPECT_STREQ(path, "lsp-plugins/impulse-reverb-stereo");
}

TEST(DebianPluginsTest, ACompensationDelayMovesThroughTheStoredFormIntoANewValue)
{
    std::unique_ptr<CVSTPluginPropertyValue> value = LoadValue(kCompensationDelay);
    if (!value)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    value->GetInstance()->Call([](Plugin::IAudioPlugin& plugin)
                               { plugin.GetProcessor().SetParameterValue(3, 0.01); });
    EXPECT_EQ(DelayOf(*value), 100);
    Orvik::Serialization::CMemDataObject record;
    ASSERT_TRUE(value->Serialize(record));

    std::unique_ptr<CVSTPluginPropertyValue> restored = Restore(record, "");
    ASSERT_NE(restored->GetPlugin(), nullptr);
    EXPECT_EQ(restored->GetPath(), kCompensationDelay);
    EXPECT_EQ(DelayOf(*restored), 100);

    // Written on Windows, with another root before the one that holds it.
    record.WriteString("path", "lsp-plugins\\comp-delay-mono");
    std::unique_ptr<CVSTPluginPropertyValue> windows = Restore(record, "/nonexistent/vst;/usr/lib/vst");
    ASSERT_NE(windows->GetPlugin(), nullptr);
    EXPECT_EQ(windows->GetPath(), kCompensationDelay);
    EXPECT_EQ(DelayOf(*windows), 100);
}
