/*
 * Tests the capture of a plug-in's impulse response into a numbered WAV file. Most tests prepare a
 * fake processor with a chosen delay, gain or misbehaviour, call CaptureToNextFile on its instance
 * and read the file back, so the expected lengths follow from the delay. The fake's record tells
 * how often it was started, stopped and run, and with which block sizes. The last test goes
 * through CCapturePluginAsImpulseAction instead, which finds the plug-in, rate and block size by
 * name in a dictionary.
 */
#include "hosting/CCapturePluginAsImpulseAction.h"
#include "hosting/CPluginInstance.h"
#include "hosting/CaptureImpulse.h"
#include "hosting/tests/TestValues.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "dsp/CAudioData.h"
#include "foundation/coreutilities/CMemMessageLog.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "math/CConstant.h"
#include "testsupport/CScopedEnvironmentVariable.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// A prepared fake plug-in in a holder of its own.
struct CCaptured
{
    // Members are made in the order of their declaration, which this list depends on: the plug-in
    // takes the record, and the instance takes the plug-in. The defaults are the rate and block
    // size that most tests also pass to the capture.
    explicit CCaptured(int delay, int block = 256, double rate = 48000.0)
        : plugin(new CFakePlugin(record)), instance(new CPluginInstance(plugin, false))
    {
        plugin->processor.delay = delay;
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = block;
        plugin->processor.Prepare(rate, setup);
    }
    // Releases the instance while the record that the plug-in writes to still exists.
    ~CCaptured() { instance->Release(); }

    CFakeRecord record;
    CFakePlugin* plugin;
    CPluginInstance* instance;
};

std::unique_ptr<CAudioData> Load(const std::string& path)
{
    return CAudioData::LoadFile(path.c_str(), 0.0, nullptr, 1);
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ImpulseCapture, ADelayComesOutAsAMonoFileEndingInTheImpulse)
{
    CCaptured captured(100);
    TestSupport::CTempFolder folder;
    const std::string path = CaptureToNextFile(*captured.instance, 48000.0, 256, folder.Path());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder.Path()));
    const auto data = Load(path);
    ASSERT_NE(data, nullptr);
    // Both channels of the fake are equal here, and one is enough; DifferingChannelsAreKept has
    // the other case.
    EXPECT_EQ(data->GetChannelsCount(), 1);
    // The impulse comes out at index 100, so 101 samples remain: the silence after it in the block
    // of 256 is trimmed, the silence before it is kept.
    ASSERT_EQ(data->GetSamplesCount(), 101u);
    EXPECT_EQ(data->GetChannel(0).GetConstSamples()[100], 1.0f);
    EXPECT_EQ(data->GetChannel(0).GetConstSamples()[99], 0.0f);
    EXPECT_EQ(data->GetSampleRate(), 48000.0);
    EXPECT_EQ(captured.record.starts, 1);
    EXPECT_EQ(captured.record.stops, 1);
}

// Output that is not finite is recorded as 0, in the file and in the tests
// for silence that stop and trim the capture.
TEST(ImpulseCapture, OutputThatIsNotFiniteIsRecordedAsZero)
{
    CCaptured captured(100);
    captured.plugin->processor.rightGain = std::numeric_limits<float>::quiet_NaN();
    TestSupport::CTempFolder folder;
    const std::string path = CaptureToNextFile(*captured.instance, 48000.0, 256, folder.Path());
    // The samples as written: the decoders would hide what is not finite.
    const std::string bytes = FileText(path);
    // The chunk's name and its size field take four bytes each, so the samples start 8 bytes after
    // the match.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<float> samples((bytes.size() - data - 8) / sizeof(float));
    // Two channels of 101 frames: the right one, all zeros in place of NaN, differs from the left
    // and is therefore kept.
    ASSERT_EQ(samples.size(), 2u * 101u);
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * sizeof(float));
    for (std::size_t k = 0; k < samples.size(); ++k)
    {
        // The samples are interleaved, so frame 100 of the left channel is at 2 * 100 = 200, and
        // its right neighbour at 201 must be 0.
        ASSERT_EQ(samples[k], k == 200 ? 1.0f : 0.0f) << k;
    }
}

TEST(ImpulseCapture, DifferingChannelsAreKept)
{
    CCaptured captured(5);
    captured.plugin->processor.rightGain = 0.5f;
    TestSupport::CTempFolder folder;
    const auto data = Load(CaptureToNextFile(*captured.instance, 48000.0, 256, folder.Path()));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetChannelsCount(), 2);
    EXPECT_EQ(data->GetChannel(1).GetConstSamples()[5], 0.5f);
}

TEST(ImpulseCapture, AResponseThatNeverDecaysStopsAfterThirtySecondsAndTheLatency)
{
    CCaptured captured(0, 4096, 8000.0);
    // A constant output never falls silent, so only the time limit can end this capture.
    captured.plugin->processor.constant = 0.25f;
    captured.plugin->processor.latency = 1000;
    TestSupport::CTempFolder folder;
    const auto data = Load(CaptureToNextFile(*captured.instance, 8000.0, 4096, folder.Path()));
    ASSERT_NE(data, nullptr);
    // The limit is rounded to whole blocks: 30 * 8000 + 1000 = 241000 samples are about 58.84
    // blocks, which gives 59, or 241664 samples.
    const std::uint64_t blocks =
        static_cast<std::uint64_t>(std::floor((30.0 * 8000.0 + 1000.0) / 4096.0 + 0.5));
    EXPECT_EQ(data->GetSamplesCount(), blocks * 4096u);
}

TEST(ImpulseCapture, BlockSizesAndRates)
{
    struct Case
    {
        const char* what;
        double rate;
        int block;
        bool written;
        std::uint64_t frames;
        int blockProcessed;
    };
    // Written rows expect 11 frames, the delay of 10 and the impulse itself, whatever the block
    // size; refused rows expect no file and no processing.
    const Case cases[] = {
        {"no flush when a second holds less than half a block", 8000.0, 65536, true, 11, 65536},
        {"block size 0 takes 4096", 48000.0, 0, true, 11, 4096},
        {"a block above 65,536", 48000.0, 65537, false, 0, 0},
        {"a rate below 8 kHz", 7999.0, 256, false, 0, 0},
        {"a rate above 768 kHz", 768001.0, 256, false, 0, 0},
        {"a rate not finite", std::nan(""), 256, false, 0, 0},
        {"an infinite rate", INFINITY, 256, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Prepared at 48000.0 and 256 for every row; the rate and block size under test reach only
        // the capture call.
        CCaptured captured(10);
        TestSupport::CTempFolder folder;
        const std::string path = CaptureToNextFile(*captured.instance, c.rate, c.block, folder.Path());
        EXPECT_EQ(!path.empty(), c.written) << c.what;
        // Holds for both kinds of row: a written capture leaves the folder not empty, a refused
        // one leaves it empty.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()) != c.written) << c.what;
        if (!c.written)
        {
            // The refusal must come before the processor is run at all.
            EXPECT_EQ(captured.record.processes, 0) << c.what;
            continue;
        }
        const auto data = Load(path);
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_EQ(data->GetSamplesCount(), c.frames) << c.what;
        ASSERT_FALSE(captured.record.blockSizes.empty());
        EXPECT_EQ(captured.record.blockSizes.front(), c.blockProcessed) << c.what;
        // At 8000 Hz a second is only about 0.12 of such a block, so no silent block runs ahead of
        // the impulse.
        if (c.block == 65536)
        {
            EXPECT_EQ(captured.record.processes, 1 + 0) << "only the impulse block and no silent run";
        }
    }
}

TEST(ImpulseCapture, AProcessorThatWritesNothingGivesSilence)
{
    CCaptured captured(0);
    // The processor leaves its output buffers alone when the input is silent. If the capture did
    // not clear them, the impulse would come again in each later block and the file would be
    // longer than one sample.
    captured.plugin->processor.writesOnlyOnInput = true;
    TestSupport::CTempFolder folder;
    const auto data = Load(CaptureToNextFile(*captured.instance, 48000.0, 256, folder.Path()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSamplesCount(), 1u) << "the impulse block's output is not repeated";
}

TEST(ImpulseCapture, FilesOfEarlierRunsStayAndFailuresKeepTheirNumber)
{
    TestSupport::CTempFolder folder;
    for (int n = 1; n <= 40; ++n)
    {
        // Takes the first 40 names with known texts, so that a capture which overwrites one of
        // them shows.
        std::ofstream(folder.File("IRCapture" + std::to_string(n) + ".wav")) << "earlier " << n;
    }
    CCaptured good(3);
    const std::string first = CaptureToNextFile(*good.instance, 48000.0, 256, folder.Path());
    ASSERT_FALSE(first.empty());
    for (int n = 1; n <= 40; ++n)
    {
        const std::string path = folder.File("IRCapture" + std::to_string(n) + ".wav");
        ASSERT_NE(path, first);
        ASSERT_EQ(FileText(path), "earlier " + std::to_string(n));
    }

    // A processor that throws writes nothing and leaves no file.
    CCaptured failing(3);
    // Throwing must mark the instance as failed, give an empty path and leave no half-written
    // file.
    failing.plugin->processor.throwOnProcess = true;
    EXPECT_EQ(CaptureToNextFile(*failing.instance, 48000.0, 256, folder.Path()), "");
    EXPECT_TRUE(failing.instance->HasFailed());
    const std::size_t files = std::distance(std::filesystem::directory_iterator(folder.Path()),
                                            std::filesystem::directory_iterator());
    // The 40 earlier files and the one good capture.
    EXPECT_EQ(files, 41u);

    // A folder that does not exist writes nothing either.
    EXPECT_EQ(CaptureToNextFile(*good.instance, 48000.0, 256, folder.File("missing")), "");

    // Neither of the two failures in between may use up a number, so this file must directly
    // follow the first.
    const std::string second = CaptureToNextFile(*good.instance, 48000.0, 256, folder.Path());
    const auto number = [](const std::string& path)
    {
        // The stem drops the folder and the extension: "IRCapture41.wav" gives 41.
        const std::string name = std::filesystem::path(path).stem().string();
        return std::stoi(name.substr(std::string("IRCapture").size()));
    };
    EXPECT_EQ(number(second), number(first) + 1);
}

TEST(ImpulseCapture, TheActionCapturesAPrivateCopyIntoTheDocumentsFolder)
{
    RegisterFakePlugin();
    TestSupport::CTempFolder home;
    // Points HOME at a temporary folder, so that the Documents folder is found below it and the
    // test does not write to the user's own. It must be in place before the action captures.
    const TestSupport::CScopedEnvironmentVariable homeVariable("HOME", home.Path().c_str());
    const TestSupport::CScopedEnvironmentVariable config("XDG_CONFIG_HOME", nullptr);

    CBuiltInPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPluginByID(FakeId()));
    DataModel::Objects::CCaptureCustomProperty property;
    property.SetValue(value);
    DataModel::Objects::CConstantToCaptureParamAdapter rate(new Math::CConstant(48000.0), true);
    DataModel::Objects::CConstantToCaptureParamAdapter block(new Math::CConstant(256.0), true);

    Runtime::CDynamicObjectsDictionary objects;
    // The type identifier must name the very interface the view pointer has, which is why the
    // calls cast first. The views are locals declared before the dictionary, so they outlive it.
    const auto add = [&](const char* name, auto* view, const char* typeId)
    {
        auto* object = new Runtime::CDynamicObject();
        object->AddView(view, false, typeId);
        objects.Add(name, object, true);
    };
    add("hosted", static_cast<DataModel::IConstCaptureCustomProperty*>(&property),
        Runtime::TTypeIdentity<DataModel::IConstCaptureCustomProperty>::Id);
    add("dsp.sample_rate", static_cast<DataModel::IConstCaptureParam*>(&rate),
        Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id);
    add("dsp.max_block_size", static_cast<DataModel::IConstCaptureParam*>(&block),
        Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id);

    CCapturePluginAsImpulseAction action;
    action.SetPluginPropertyName("hosted");
    action.SetSampleRateName("dsp.sample_rate");
    action.SetBlockSizeName("dsp.max_block_size");
    CoreUtilities::CMemMessageLog log;
    // Set before Connect, which reports the names it cannot find.
    action.SetMessageLog(&log);
    ASSERT_TRUE(action.Connect(objects));
    // The four dsp counts and "global" are absent.
    EXPECT_EQ(log.GetCount(Core::IMessageLog::ErrorLevel), 5);

    // The shared record counts on across instances, so only the growth during this capture is
    // tested.
    const int processesBefore = CFakePlugin::SharedRecord().processes;
    // The address of the instance the property shows. It must be the same after the capture, while
    // the growing process count shows that a plug-in did run: the copy.
    const auto* shown = property.GetValue().GetInterface(Runtime::TTypeIdentity<Plugin::IAudioPlugin>::Id);
    const std::string path = action.SendCapture();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(home.File("Documents")));
    EXPECT_GT(CFakePlugin::SharedRecord().processes, processesBefore);
    EXPECT_EQ(property.GetValue().GetInterface(Runtime::TTypeIdentity<Plugin::IAudioPlugin>::Id), shown);

    // Once disconnected the action has no plug-in to capture and answers with an empty path.
    action.Disconnect();
    EXPECT_EQ(action.SendCapture(), "");
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
