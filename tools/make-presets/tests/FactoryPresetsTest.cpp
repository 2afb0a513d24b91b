/*
 * Checks the generated presets from three sides: loading them in the plug-in must give what the
 * record file says, a second generator run must give identical bytes, and a generated impulse
 * response must lose its highs first. A last test covers the record text format by itself. The
 * first two tests depend on a finished generator run, whose module, record file and program come
 * in through the ORVIK_ macros.
 */
#include "tools/make-presets/CProductInstance.h"
#include "tools/make-presets/FactoryImpulseResponse.h"
#include "tools/make-presets/PresetRecord.h"

#include "dsp/IAudioData.h"
#include "plugin/IPreset.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace
{
using namespace Orvik;
using namespace Orvik::Tools::Presets;

// Binary mode keeps the bytes unchanged, which the comparison of preset files needs.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. The caller's check of the record count stops the test when reading failed.
std::vector<CPresetRecord> BuiltRecords()
{
    std::ifstream in(ORVIK_FACTORY_PRESETS_RECORD);
    std::vector<CPresetRecord> records;
    std::string error;
    EXPECT_TRUE(in && ReadPresetRecords(in, records, error)) << error;
    return records;
}

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
}

// The interface comes back untyped for the requested id, so the type in the cast and the type in
// the id must stay the same.
const Audio::DSP::IAudioData* SlotData(CProductInstance& instance, int slot)
{
    const auto& value = instance.Internals().GetInputCustomProperties()[slot].GetValue();
    return static_cast<const Audio::DSP::IAudioData*>(
        value.GetInterface(Runtime::TTypeIdentity<Audio::DSP::IAudioData>::Id));
}

TEST(FactoryPresets, EachLoadsThroughThePresetsManagerWithWhatItsGeneratorRecorded)
{
    const std::vector<CPresetRecord> records = BuiltRecords();
    // The number of presets is fixed here on purpose of the check: adding one to the table or
    // dropping one means changing this value too.
    ASSERT_EQ(records.size(), 6u);
    const TestSupport::CTempFolder folder;
    // The factory presets folder of these roots is the built module's.
    CProductInstance instance({ORVIK_FACTORY_MODULE, folder.File("settings"), folder.File("documents")});
    const auto& presets = instance.Internals().GetFactoryPresets();
    ASSERT_EQ(presets.GetCount(), static_cast<int>(records.size()));

    bool severalSlots = false;
    for (int i = 0; i < presets.GetCount(); ++i)
    {
        const std::string name = presets.GetAt(i)->GetName();
        SCOPED_TRACE(name);
        EXPECT_NE(name, "Default");
        // Matched by name, since the plug-in's list need not have the order in which the records
        // were written.
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const CPresetRecord& r) { return r.name == name; });
        // Has to be an ASSERT, because the record is dereferenced below.
        ASSERT_NE(record, records.end());

        ASSERT_TRUE(instance.Internals().SelectPreset(i));
        EXPECT_EQ(instance.Internals().GetCurrentPresetIndex(), i);
        ASSERT_EQ(static_cast<int>(record->values.size()), instance.ParamCount());
        for (int p = 0; p < instance.ParamCount(); ++p)
        {
            // Exact comparison of doubles works because the record holds 17 significant digits,
            // enough to restore the same double.
            EXPECT_EQ(instance.Param(p).GetValue(), record->values[p])
                << instance.Param(p).GetInfo().GetName();
        }
        // Remembers whether any preset fills more than one slot; the check after the loop fails if
        // none does, as loading several slots would then go untested.
        severalSlots = severalSlots || record->impulseResponses.size() > 1;
        const int slots = instance.Internals().GetInputCustomProperties().GetCount();
        for (int slot = 0; slot < slots; ++slot)
        {
            // Searches by slot number, because a record lists only the filled slots and its
            // positions need not match them.
            const auto ir = std::find_if(record->impulseResponses.begin(), record->impulseResponses.end(),
                                         [&](const auto& r) { return r.slot == slot; });
            const Audio::DSP::IAudioData* data = SlotData(instance, slot);
            if (ir == record->impulseResponses.end())
            {
                // One instance loads all presets in turn, so a slot this preset leaves out must be
                // empty even if the preset selected before had filled it.
                EXPECT_TRUE(data == nullptr || data->GetSamplesCount() == 0) << "slot " << slot + 1;
                if (DataModel::ICaptureString* fileName = instance.SlotFileName(slot))
                {
                    EXPECT_STREQ(fileName->GetValue(), "") << "slot " << slot + 1;
                }
                continue;
            }
            ASSERT_NE(data, nullptr) << "slot " << slot + 1;
            EXPECT_EQ(data->GetSamplesCount(), ir->frames);
            EXPECT_EQ(data->GetChannels().GetCount(), ir->channels);
            EXPECT_EQ(data->GetSampleRate(), ir->sampleRate);
            EXPECT_EQ(ir->channels, 2);
            EXPECT_EQ(ir->sampleRate, kImpulseResponseRate);
            DataModel::ICaptureString* fileName = instance.SlotFileName(slot);
            ASSERT_NE(fileName, nullptr);
            EXPECT_EQ(fileName->GetValue(), ir->fileName);
            EXPECT_NE(ir->fileName, "");
            EXPECT_LE(static_cast<double>(ir->frames), kMaxImpulseResponseSeconds * kImpulseResponseRate);
        }
    }
    EXPECT_TRUE(severalSlots);
}

// Runs the generator program as a separate process into a temporary folder and compares all its
// output with that of the build. Anything that varies between runs, such as a time stamp or an
// unseeded random number, would make it fail.
TEST(FactoryPresets, ASecondGeneratorRunWritesTheSameFiles)
{
    const TestSupport::CTempFolder folder;
    // The single quotes make the shell take a path with blanks as one argument.
    const std::string command = std::string("'") + ORVIK_MAKE_PRESETS + "' '" + ORVIK_FACTORY_MODULE + "' '" +
                                folder.File("Presets") + "' '" + folder.File("record.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto built =
        FolderFiles(std::filesystem::path(ORVIK_FACTORY_MODULE).parent_path() / "Halcyra data" / "Presets");
    const auto again = FolderFiles(folder.File("Presets"));
    // Equal counts, together with finding every built name below, prove that both folders hold the
    // same set of names.
    ASSERT_EQ(built.size(), again.size());
    for (const auto& [name, bytes] : built)
    {
        ASSERT_EQ(again.count(name), 1u) << name;
        EXPECT_TRUE(again.at(name) == bytes) << name << " differs";
    }
    EXPECT_EQ(ReadFile(folder.File("record.txt")), ReadFile(ORVIK_FACTORY_PRESETS_RECORD));
}

TEST(FactoryPresets, ImpulseResponsesDecayFasterInTheHighs)
{
    // A long low decay and a short high one: the tail's last tenth keeps
    // mostly low-frequency energy, so neighbouring samples correlate.
    auto data = MakeImpulseResponse({"test.wav", 1.0, 5, 1.0, 0.5, 0.1});
    ASSERT_EQ(data.GetSamplesCount(), 48000u);
    const float* const samples = data.GetChannel(0).GetSamples();
    // Gives the correlation of each sample with the one before it: near 0 for white noise, near 1
    // for a slowly moving signal. The loop starts at from + 1 so that samples[i - 1] stays inside
    // the window.
    auto lagOneCorrelation = [&](std::uint64_t from, std::uint64_t to)
    {
        double product = 0.0;
        double energy = 0.0;
        for (std::uint64_t i = from + 1; i < to; ++i)
        {
            product += samples[i] * samples[i - 1];
            energy += samples[i] * samples[i];
        }
        return product / energy;
    };
    // The first 2400 of 48000 samples are the first twentieth, where the highs are still strong.
    // The second window runs from three quarters to nine tenths of the length, where mainly lows
    // remain.
    EXPECT_LT(lagOneCorrelation(0, 2400), 0.3);
    EXPECT_GT(lagOneCorrelation(36000, 43200), 0.9);
    // The channels come from different seeds.
    EXPECT_NE(data.GetChannel(0).GetSamples()[100], data.GetChannel(1).GetSamples()[100]);
}

TEST(PresetRecords, ReadBackWhatWasWrittenAndRefuseOtherLines)
{
    // The data covers the awkward cases: 1.0 / 3.0 survives only with enough digits, the names
    // hold blanks, and the second record has no impulse response.
    const std::vector<CPresetRecord> written = {
        {"A Room", {0.1, -60.0, 22000.0}, {{0, 33600, 2, 48000.0, "Hall & Plate 2.wav"}}},
        {"B", {1.0 / 3.0}, {}}};
    std::stringstream text;
    WritePresetRecords(text, written);
    std::vector<CPresetRecord> read;
    std::string error;
    ASSERT_TRUE(ReadPresetRecords(text, read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "A Room");
    EXPECT_EQ(read[0].values, written[0].values);
    EXPECT_EQ(read[1].values, written[1].values);
    ASSERT_EQ(read[0].impulseResponses.size(), 1u);
    EXPECT_EQ(read[0].impulseResponses[0].frames, 33600u);
    EXPECT_EQ(read[0].impulseResponses[0].fileName, "Hall & Plate 2.wav");

    // In turn: a value before any preset, a value index of 1 where 0 is due, a frame count that is
    // not a number, and an unknown kind.
    for (const char* bad : {"value\t0\t1\n", "preset\tA\nvalue\t1\t1\n", "preset\tA\nir\t0\tx\n", "junk\n"})
    {
        std::stringstream in(bad);
        EXPECT_FALSE(ReadPresetRecords(in, read, error)) << bad;
    }
}
} // namespace
