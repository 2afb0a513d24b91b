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

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VSTHost;

namespace
{
constexpr const char* kImpulseReverb = "/usr/lib/vst/lsp-plugins/impulse-reverb-stereo.so";
constexpr const char* kCompensationDelay = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
constexpr const char* kRoomReverb = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

// Null has two meanings. A missing file gives it quietly and the test skips; a file that is
// present but does not load gives it with a failure already recorded.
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
    // Prepare and Stop frame each run, so a test can call RunBlocks several times on the same
    // processor.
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
    // Works in whole blocks, so the output is rounded up to a multiple of 64: 512 samples take 8
    // blocks, 4800 take 75, and 100 would give 128.
    for (int done = 0; done < samples; done += 64)
    {
        for (int c = 0; c < channels; ++c)
        {
            float* input = in.GetElements().GetData()[c].GetSamples();
            // The streams are reused, so without clearing them the impulse of the first block
            // would be played again in each later one.
            std::fill_n(input, 64, 0.0f);
            // A single 1.0 at sample 0, which makes an index in the output equal to the delay in
            // samples.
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
        // Both the name and the interface must match; null tells the caller that this source has
        // no such object.
        if (std::strcmp(name, "vst_plugins_paths") != 0 ||
            std::strcmp(interfaceId,
                        Orvik::Runtime::TTypeIdentity<Orvik::DataModel::IConstCaptureString>::Id) != 0)
            return nullptr;
        // Each call makes a new string from the stored text. The cast comes before the conversion
        // to void, because the caller takes the address as that of this interface.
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
    // Follows the rule of Load: a missing file gives null without a failure, so the test can skip.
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
    // Stays -2 if the callback is never run, which sets that case apart from -1, a run whose
    // output has no clear peak.
    int delay = -2;
    value.GetInstance()->Call(
        [&](Plugin::IAudioPlugin& plugin)
        {
            // The processor's own type is reached through the adapter. A cast to a reference
            // throws when the plug-in is of another type, so it cannot go on with a null pointer.
            std::vector<float> output =
                RunBlocks(dynamic_cast<CVSTPluginAdapter&>(plugin).GetProcessor(), 1, 512, true);
            // Compares magnitudes, so an inverted impulse counts as well. Of equal peaks the first
            // is taken.
            auto peak = std::max_element(output.begin(), output.end(),
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            // Half the height of the impulse is the least that counts as the delayed impulse;
            // silence or a smeared response gives -1.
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
    // These are the exact figures of the installed plug-in, so a package that adds a parameter or
    // changes a flag fails here without a fault in the host.
    EXPECT_EQ(effect.numParams, 75);
    EXPECT_EQ(effect.numPrograms, 0);
    EXPECT_EQ(effect.numInputs, 2);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_EQ(effect.flags, 0x31);
    EXPECT_EQ(adapter->GetUniqueID(), 0x6F397A6A);
    EXPECT_EQ(adapter->GetInfo().GetCategory(), 9) << "room effects are reverbs";
    EXPECT_EQ(adapter->GetProcessor().GetTailSize(), -1);
    // A plug-in with no programs must give an empty preset list.
    EXPECT_EQ(adapter->GetPresets().GetCount(), 0);
}

// The compensation delay set to 100 samples delays an impulse by exactly
// that; its chunk state carries the setting into a second instance.
TEST(DebianPluginsTest, LspCompensationDelayDelaysAndMovesItsState)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = Load(kCompensationDelay);
    if (!adapter)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    // Set before RunBlocks prepares the processor, so the setting also has to survive Prepare.
    adapter->GetProcessor().SetParameterValue(3, 0.01);
    // Measures like DelayOf, but on a processor at hand instead of one behind a property value.
    auto delayOf = [](CVSTAudioProcessor& processor)
    {
        std::vector<float> output = RunBlocks(processor, 1, 512, true);
        auto peak = std::max_element(output.begin(), output.end(),
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        return std::fabs(*peak) > 0.5f ? int(peak - output.begin()) : -1;
    };
    // Sample 100 is index 36 of the second block of 64, so the plug-in's delay line has to carry
    // over from one Process call to the next.
    EXPECT_EQ(delayOf(adapter->GetProcessor()), 100);

    Orvik::Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    // Shows that the state was stored as the plug-in's own chunk.
    EXPECT_TRUE(state.HasValue("chunk"));
    std::unique_ptr<CVSTPluginAdapter> second = Load(kCompensationDelay);
    ASSERT_NE(second, nullptr);
    // No parameter is set on the second instance, so the 100 samples below have to come from this
    // state.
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
    // The silent run of 100 ms comes first, because after an impulse the reverb could still be
    // ringing. Silence in must give exact zeros out.
    std::vector<float> silence = RunBlocks(adapter->GetProcessor(), 2, 4800, false);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float s) { return s == 0.0f; }));
    std::vector<float> tail = RunBlocks(adapter->GetProcessor(), 2, 48000, true);
    // Adds magnitudes, since samples of opposite sign would cancel in a plain sum. The first 4800
    // samples, 100 ms at 48 kHz, are left out so that the direct sound and early part do not
    // count.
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
    // ReadString leaves the array to its caller, and this frees it even when a later check fails.
    std::unique_ptr<char[]> owned(path);
    // The folder /usr/lib/vst/ and the extension .so are gone from the full path, so the record
    // does not depend on where the plug-ins are installed.
    EXPECT_STREQ(path, "lsp-plugins/impulse-reverb-stereo");
}

TEST(DebianPluginsTest, ACompensationDelayMovesThroughTheStoredFormIntoANewValue)
{
    std::unique_ptr<CVSTPluginPropertyValue> value = LoadValue(kCompensationDelay);
    if (!value)
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    // The plug-in is reached through its instance's Call, the same way DelayOf measures it below.
    value->GetInstance()->Call([](Plugin::IAudioPlugin& plugin)
                               { plugin.GetProcessor().SetParameterValue(3, 0.01); });
    EXPECT_EQ(DelayOf(*value), 100);
    Orvik::Serialization::CMemDataObject record;
    ASSERT_TRUE(value->Serialize(record));

    std::unique_ptr<CVSTPluginPropertyValue> restored = Restore(record, "");
    ASSERT_NE(restored->GetPlugin(), nullptr);
    // The relative path in the record has been resolved back to the full file name.
    EXPECT_EQ(restored->GetPath(), kCompensationDelay);
    EXPECT_EQ(DelayOf(*restored), 100);

    // Written on Windows, with another root before the one that holds it.
    record.WriteString("path", "lsp-plugins\\comp-delay-mono");
    // The first root holds nothing, so the search must go on to the second, where the backslash
    // becomes a separator and the extension is added: /usr/lib/vst/lsp-plugins/comp-delay-mono.so.
    // Only the path in the record was changed, so the delay setting still comes with it.
    std::unique_ptr<CVSTPluginPropertyValue> windows = Restore(record, "/nonexistent/vst;/usr/lib/vst");
    ASSERT_NE(windows->GetPlugin(), nullptr);
    EXPECT_EQ(windows->GetPath(), kCompensationDelay);
    EXPECT_EQ(DelayOf(*windows), 100);
}

namespace
{
// Every VST 2 module the two packages install, but LSP's shared core
// library, which the others load and which exports no entry.
std::vector<std::string> DebianModules()
{
    std::vector<std::string> modules;
    for (const char* folder : {"/usr/lib/vst/lsp-plugins", "/usr/lib/lxvst"})
    {
        std::error_code error;
        // The forms that report through an error code are used because a missing folder is normal
        // here and must not throw while the tests are being set up. On an error the loop ends and
        // the other folder is still tried.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
        {
            const std::string name = it->path().filename().string();
            // rfind with position 0 looks only at the start of the name, so this is a test for the
            // prefix.
            if (it->path().extension() == ".so" && name.rfind("lsp-plugins-vst2-", 0) != 0)
                modules.push_back(it->path().string());
        }
    }
    // A directory is listed in no fixed order; sorting keeps the order of the tests the same from
    // run to run.
    std::sort(modules.begin(), modules.end());
    return modules;
}

// The test name of a module: its file name in letters and digits.
std::string ModuleTestName(const ::testing::TestParamInfo<std::string>& info)
{
    // GoogleTest allows only letters, digits and underscores in these names and wants them unique.
    // DragonflyRoomReverb-vst becomes DragonflyRoomReverb_vst; two files that differ only in
    // punctuation would clash.
    std::string name = std::filesystem::path(info.param).stem().string();
    // isalnum is undefined for negative values, which a plain char can have, hence the cast.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The parameter is the full path of one module, so each module passes or fails as a test of its
// own.
class DebianModule : public ::testing::TestWithParam<std::string>
{
};
} // namespace

// Without the packages the list is empty, and GoogleTest would report a parameterized suite with
// no tests as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DebianModule);
INSTANTIATE_TEST_SUITE_P(Installed, DebianModule, ::testing::ValuesIn(DebianModules()), ModuleTestName);

// Each module loads, runs a second of noise at 48 kHz writing only finite
// samples on every channel (the host counts the others it zeroes), and its
// saved state restores into a second instance.
TEST_P(DebianModule, LoadsProcessesNoiseAndRestoresItsState)
{
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(GetParam().c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = 512;
    processor.Prepare(48000.0, setup);
    // The channel counts come from the plug-in, since the modules differ. With no inputs the noise
    // loop simply does nothing.
    const int inputs = processor.GetProcessInfo().GetInputs().GetCount();
    const int outputs = processor.GetProcessInfo().GetOutputs().GetCount();
    DSP::CDynamicAudioStreams in;
    DSP::CDynamicAudioStreams out;
    in.GetElements().SetSize(inputs, true);
    out.GetElements().SetSize(outputs, true);
    for (int c = 0; c < outputs; ++c)
        out.GetElements().GetData()[c].SetLength(512);
    // A fixed start makes the noise the same in each run. The sequence runs on across channels and
    // blocks, so the channels do not get equal signals.
    std::uint32_t noise = 12345;
    // 48000 is not a multiple of 512, so this makes 94 blocks, or 48128 samples.
    for (int done = 0; done < 48000; done += 512)
    {
        for (int c = 0; c < inputs; ++c)
        {
            DSP::CDynamicAudioStream& stream = in.GetElements().GetData()[c];
            stream.SetLength(512);
            float* samples = stream.GetSamples();
            for (int k = 0; k < 512; ++k)
            {
                // Relies on unsigned arithmetic wrapping at 2^32.
                noise = noise * 1664525u + 1013904223u;
                // The upper 24 bits, which a float holds exactly, are scaled to 0 up to but not
                // including 1 and then centred. A noise value of 0x80000000 gives 8388608 /
                // 16777216 - 0.5 = 0.
                samples[k] = float(noise >> 8) / float(1 << 24) - 0.5f;
            }
        }
        DSP::ProcessContext block;
        block.inputs = &in;
        block.outputs = &out;
        block.samples = 512;
        processor.Process(block);
    }
    processor.Stop();
    // The host zeroes what is not finite before anyone sees it; the count of
    // those samples tells whether the plug-in wrote any.
    const std::int64_t zeroed = processor.GetZeroedSampleCount();
    // Puts the count into the test report, so it is there for modules that pass too.
    RecordProperty("zeroed_samples", std::to_string(zeroed));
    EXPECT_EQ(zeroed, 0) << "output samples that were not finite";
    EXPECT_FALSE(adapter->HasFailed());

    Orvik::Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    // The first instance is destroyed before the second is loaded, so the saved state must not
    // depend on it.
    adapter.reset();
    std::unique_ptr<CVSTPluginAdapter> second = LoadVSTPlugin(GetParam().c_str(), 0);
    ASSERT_NE(second, nullptr);
    // Checks that the state is accepted; the sound of the two instances is not compared.
    EXPECT_TRUE(second->DeSerialize(state));
}
