/*
 * Exercises the scanning, choosing, loading and saving of presets with real files on disk. Each
 * test gets its own folders through m_roots; WritePreset fills them by saving from a short-lived
 * harness, and a harness built afterwards lists what it finds. That order matters, because the
 * scan runs while the harness is constructed. WriteLibrary gives each loadable preset a level of
 * its own, so reading the level back from the host adapter tells which preset is in force. Refused
 * loads are checked by what must stay: level, index, name and path.
 */
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "dsp/CMIDIEvent.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "math/CConstantFunction.h"
#include "plugin/tests/CStateHarness.h"
#include "system/Folders.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;

// Keeps the order and any repeats, so one comparison checks the sorting and shows a preset that is
// listed twice.
std::vector<std::string> Names(const Orvik::Containers::IVector<IPreset>& presets)
{
    std::vector<std::string> names;
    for (int i = 0; i < presets.GetCount(); ++i)
    {
        names.emplace_back(presets.GetAt(i)->GetName());
    }
    return names;
}

// The largest resident size the process has had.
long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Counted in KiB on Linux. The figure is a high-water mark that does not fall when memory is
    // freed, so the difference of two readings shows only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

// Takes ownership of a new[] string and returns a copy, which is made before the array is freed on
// return. Null becomes an empty string, so "no path" can be compared like any other text.
std::string Take(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "";
}

class PresetsManager : public testing::Test
{
protected:
    // Writes a preset whose "Level" is the given value.
    void WritePreset(const std::string& path, double level)
    {
        // SavePreset does not create folders, as the failed save below relies on, so they have to
        // exist first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CStateHarness writer(m_roots);
        (*writer.adapters)[1].SetValue(level);
        // A failed ASSERT leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(writer.internals->SavePreset(path.c_str(), nullptr)) << path;
    }

    // Factory: Default (1), F1 (2); user: A/a1 (3), A/a2 (4), B/b1 (5),
    // name.v2 (6), x (7), y (8), and files that are no presets.
    void WriteLibrary()
    {
        // Within each folder the files are written against their sorted order, so a list that
        // comes out sorted cannot owe it to the order of creation.
        WritePreset(m_roots.FactoryPresets() + "F1.preset", 2.0);
        WritePreset(m_roots.FactoryPresets() + "Default.preset", 1.0);
        const std::string user = m_roots.UserPresets();
        WritePreset(user + "y.preset", 8.0);
        WritePreset(user + "x.preset", 7.0);
        WritePreset(user + "name.v2.preset", 6.0);
        WritePreset(user + "B/b1.preset", 5.0);
        WritePreset(user + "A/a2.preset", 4.0);
        WritePreset(user + "A/a1.preset", 3.0);
        // The extension is matched with its case: no "X" turns up in the expected lists.
        std::ofstream(user + "X.PRESET") << "<Preset/>";
        std::ofstream(user + "notes.txt") << "notes";
    }

    // Adapter 1 is the one WritePreset sets, so after a load this is the level stored in that
    // file.
    double Level(CStateHarness& harness) { return (*harness.adapters)[1].GetValue(); }

    CTestRoots m_roots;
};

TEST_F(PresetsManager, ScansSubFoldersFirstThenFilesByStem)
{
    WriteLibrary();
    CStateHarness harness(m_roots);
    CAudioPluginInternals& presets = *harness.internals;
    EXPECT_EQ((std::vector<std::string>{"Default", "F1"}), Names(presets.GetFactoryPresets()));
    EXPECT_EQ((std::vector<std::string>{"a1", "a2", "b1", "name.v2", "x", "y"}),
              Names(presets.GetUserPresets()));
    const CPresetFolder& folders = presets.GetUserFolders();
    ASSERT_EQ(2u, folders.children.size());
    EXPECT_EQ("A", folders.children[0].name);
    // The numbers are positions in the flat user list: A holds 0 and 1, B holds 2, and the files
    // directly in the user folder follow as 3, 4 and 5.
    EXPECT_EQ((std::vector<int>{0, 1}), folders.children[0].presets);
    EXPECT_EQ((std::vector<int>{3, 4, 5}), folders.presets);

    // Banks: 0 the factory presets, then A, B and the user folder's own files.
    struct Case
    {
        int bank;
        int program;
        bool selected;
        double level;
    };
    // Bank 1, program 1 is A/a2 with level 4. The last two rows ask for a program past the three
    // files of bank 3 and for a bank that does not exist; both must leave the 8.0 of the row
    // before them, so the order of the rows matters.
    const Case cases[] = {{0, 1, true, 2.0}, {1, 1, true, 4.0},  {2, 0, true, 5.0},
                          {3, 2, true, 8.0}, {3, 3, false, 8.0}, {4, 0, false, 8.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bank " << c.bank << " program " << c.program);
        EXPECT_EQ(c.selected, presets.SelectPresetByBankAndProgram(c.bank, c.program));
        EXPECT_EQ(c.level, Level(harness));
    }
    // The overall index counts the factory presets first: 2 of them plus position 5 of "y" in the
    // user list gives 7.
    EXPECT_EQ(7, presets.GetCurrentPresetIndex());
    EXPECT_EQ("y", Take(presets.GetPresetName()));
}

TEST_F(PresetsManager, NextAndPreviousWrapAround)
{
    WriteLibrary();
    CStateHarness harness(m_roots);
    CAudioPluginInternals& presets = *harness.internals;
    // No preset is current yet. Stepping back from here goes to the last one, 7, and stepping
    // forward from 7 goes on at 0.
    EXPECT_EQ(-1, presets.GetCurrentPresetIndex());
    EXPECT_TRUE(presets.LoadPreviousPreset());
    EXPECT_EQ(7, presets.GetCurrentPresetIndex());
    EXPECT_EQ(8.0, Level(harness));
    EXPECT_TRUE(presets.LoadNextPreset());
    EXPECT_EQ(0, presets.GetCurrentPresetIndex());
    EXPECT_EQ(1.0, Level(harness));
    EXPECT_TRUE(presets.LoadPreviousPreset());
    EXPECT_EQ(7, presets.GetCurrentPresetIndex());

    // Steps requested from MIDI are applied together.
    presets.GetMIDIController().GetPresetRequests().Step(-1);
    // Two requests for one step back add up to -2, so 7 becomes 5, which is name.v2 with level 6.
    presets.GetMIDIController().GetPresetRequests().Step(-1);
    presets.ProcessPresetRequests();
    EXPECT_EQ(5, presets.GetCurrentPresetIndex());
    EXPECT_EQ(6.0, Level(harness));
}

// A preset that does not load, stepped to from MIDI or chosen by a program
// change, changes nothing (path, index, name and state stay) but where the
// next step goes from, so that the walk goes on past it; the log names the
// file and why it was refused.
TEST_F(PresetsManager, APresetThatDoesNotLoadChangesNothingButTheStepsGoPastIt)
{
    WriteLibrary();
    // Index 5 of the eight presets: two factory presets, then position 3 of the user list. It is
    // spoilt before the harness is built, and is still listed because the scan goes by file name.
    const std::string broken = m_roots.UserPresets() + "name.v2.preset";
    std::ofstream(broken) << "not a preset";
    CStateHarness harness(m_roots);
    CAudioPluginInternals& presets = *harness.internals;
    CMIDIPresetRequests& requests = presets.GetMIDIController().GetPresetRequests();
    ASSERT_TRUE(presets.SelectPreset(4));
    struct Row
    {
        const char* request;
        int steps;
        int program;
        int index;
        double level;
        bool refused;
    };
    // The rows share one harness and build on each other. From 4, "next" tries 5, is refused and
    // leaves the index at 4, while "next again" goes on from 5 to 6. Backwards, 6 tries 5 and then
    // reaches 4. The program change names the broken file directly, and the step after it again
    // lands on 6.
    const Row rows[] = {{"next", 1, -1, 4, 5.0, true},          {"next again", 1, -1, 6, 7.0, false},
                        {"previous", -1, -1, 6, 7.0, true},     {"previous again", -1, -1, 4, 5.0, false},
                        {"program change", 0, 0, 4, 5.0, true}, {"next after it", 1, -1, 6, 7.0, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.request);
        const std::string path = Take(presets.GetPresetFilePath());
        // Started afresh for each row, so a log line of an earlier refusal cannot satisfy a later
        // one.
        testing::internal::CaptureStderr();
        if (row.steps != 0)
        {
            requests.Step(row.steps);
            presets.ProcessPresetRequests();
        }
        else
        {
            EXPECT_FALSE(presets.SelectPresetByBankAndProgram(3, row.program));
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(row.index, presets.GetCurrentPresetIndex());
        EXPECT_EQ(row.level, Level(harness));
        // Only a refused row must keep the path; a row that loads moves on to another file.
        if (row.refused)
        {
            EXPECT_EQ(path, Take(presets.GetPresetFilePath()));
            EXPECT_NE(std::string::npos, log.find("\"" + broken + "\" was not loaded (not an XML document)"))
                << log;
        }
    }
    EXPECT_EQ("x", Take(presets.GetPresetName()));
}

// The log tells why a preset file was not loaded: it cannot be read, it is no
// XML document, or the state refused a value in it.
TEST_F(PresetsManager, ARefusedPresetFileIsLoggedWithTheReason)
{
    const std::string folder = m_roots.UserPresets();
    // Starting from a properly saved file means the refused one differs from it in a single class
    // identifier, so nothing else can be the cause of the refusal.
    WritePreset(folder + "good.preset", 3.0);
    std::string text;
    {
        std::ifstream in(folder + "good.preset");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The impulse-response slot claims to hold a curve.
    const std::string emptyClass =
        Orvik::Runtime::TTypeIdentity<Orvik::DataModel::Objects::CEmptyDynamicPropertyValue>::Id;
    // Marks where the slot begins. The search for the identifier starts here, so an earlier
    // property of the same class is not altered by mistake.
    const std::size_t slot = text.find("<obj1 ");
    ASSERT_NE(std::string::npos, slot);
    text.replace(text.find(emptyClass, slot), emptyClass.size(),
                 Orvik::Runtime::TTypeIdentity<Orvik::Math::CConstantFunction>::Id);
    std::ofstream(folder + "refused.preset") << text;
    std::ofstream(folder + "text.preset") << "not a preset";
    CStateHarness harness(m_roots);
    struct Row
    {
        const char* file;
        const char* reason;
    };
    // Each row fails at a later stage than the one before: opening the file, parsing it, and
    // applying its values to the state.
    const Row rows[] = {{"missing.preset", "cannot be opened"},
                        {"text.preset", "not an XML document"},
                        {"refused.preset", "a value in it was refused by the state"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        const std::string path = folder + row.file;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(harness.internals->LoadPresetFile(path.c_str(), nullptr));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, log.find("\"" + path + "\" was not loaded (" + row.reason + ")")) << log;
        // No preset was loaded before, so a refused file must leave the path empty.
        EXPECT_EQ("", Take(harness.internals->GetPresetFilePath()));
    }
}

// A user folder with more presets than a scan lists: the scan stops at its
// bound and says so once.
TEST_F(PresetsManager, TheScanStopsAtItsBoundWithOneLogLine)
{
    const std::string user = m_roots.UserPresets();
    std::filesystem::create_directories(user + "Sub");
    std::ofstream(user + "Sub/s.preset") << "<Preset/>";
    // Eight files more than the bound, besides the one in Sub, so the scan is sure to reach its
    // limit.
    for (int file = 0; file < CAudioPluginInternals::kMaxPresetScanEntries + 8; ++file)
    {
        std::ofstream(user + "p" + std::to_string(file) + ".preset") << "<Preset/>";
    }
    testing::internal::CaptureStderr();
    CStateHarness harness(m_roots);
    const std::string log = testing::internal::GetCapturedStderr();
    const int listed = harness.internals->GetUserPresets().GetCount();
    EXPECT_LE(listed, CAudioPluginInternals::kMaxPresetScanEntries);
    // Up to 15 fewer presets than the bound are accepted, which leaves room for entries such as
    // the Sub folder to count towards it.
    EXPECT_GT(listed, CAudioPluginInternals::kMaxPresetScanEntries - 16);
    // One line break means one message; a message for each file left out would give several.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_NE(std::string::npos, log.find(user)) << log;
}

TEST_F(PresetsManager, AMIDIProgramChangeSelectsAPresetOnTheNextTick)
{
    WriteLibrary();
    CStateHarness harness(m_roots);
    CAudioPluginInternals& presets = *harness.internals;
    presets.GetMIDIController().SetProgramChangeChannel(0);
    Orvik::Audio::MIDI::CMIDIEvent bankSelect;
    // A control change on the first channel. Controller 32 is the low byte of the bank select, so
    // the bank becomes 2, the folder B.
    bankSelect.data[0] = 0xB0;
    bankSelect.data[1] = 32;
    bankSelect.data[2] = 2;
    Orvik::Audio::MIDI::CMIDIEvent programChange;
    // A program change carries a single data byte after its status byte.
    programChange.size = 2;
    programChange.data[0] = 0xC0;
    programChange.data[1] = 0;
    CMIDICCRecord record;
    // The bank select has to come first, since the program change is looked up in the bank chosen
    // by then.
    presets.GetMIDIController().HandleMIDIEvent(bankSelect, record, presets);
    presets.GetMIDIController().HandleMIDIEvent(programChange, record, presets);
    // The tick carries out the request that the events left behind. Bank 2, program 0 is b1: index
    // 4 after two factory presets, a1 and a2.
    harness.timers.Tick();
    EXPECT_EQ(4, presets.GetCurrentPresetIndex());
    EXPECT_EQ(5.0, Level(harness));
}

TEST_F(PresetsManager, TheUserDefaultGoesBeforeTheFactoryDefault)
{
    WriteLibrary();
    CStateHarness harness(m_roots);
    CAudioPluginInternals& presets = *harness.internals;
    // The user folder has no Default.preset yet, so the factory file with level 1 is loaded.
    EXPECT_TRUE(presets.LoadDefault());
    EXPECT_EQ(1.0, Level(harness));

    (*harness.adapters)[1].SetValue(9.5);
    ASSERT_TRUE(presets.SaveAsUserDefault());
    EXPECT_TRUE(Orvik::System::FileExists((m_roots.UserPresets() + "Default.preset").c_str()));
    (*harness.adapters)[1].SetValue(0.0);
    // The level was set to 0 just before, so 9.5 can only come from the saved file.
    EXPECT_TRUE(presets.LoadDefault());
    EXPECT_EQ(9.5, Level(harness));

    // Deletes the user's file, after which loading falls back to the factory default.
    presets.ClearUserDefault();
    EXPECT_FALSE(Orvik::System::FileExists((m_roots.UserPresets() + "Default.preset").c_str()));
    EXPECT_TRUE(presets.LoadDefault());
    EXPECT_EQ(1.0, Level(harness));
}

TEST_F(PresetsManager, ASetupAskingForTheInitialStateLoadsTheDefault)
{
    WriteLibrary();
    CStateHarness harness(m_roots);
    (*harness.adapters)[1].SetValue(9.5);
    CPluginSetup setup;
    setup.maxBlockSize = 64;
    // Preparing without this flag must leave the host's 9.5 alone. Both setups are otherwise
    // equal, so the flag alone brings in the default's level of 1.
    setup.resetToInit = false;
    harness.internals->Prepare(48000.0, setup);
    EXPECT_EQ(9.5, Level(harness));
    setup.resetToInit = true;
    harness.internals->Prepare(48000.0, setup);
    EXPECT_EQ(1.0, Level(harness));
}

TEST_F(PresetsManager, ALockedBypassSurvivesAPresetLoad)
{
    const std::string path = m_roots.UserPresets() + "p.preset";
    WritePreset(path, 3.0);
    CStateHarness harness(m_roots);
    (*harness.adapters)[0].SetValue(1.0);
    // Adapter 0 holds the bypass and must keep its 1.0, while the level moving to 3 proves that
    // the preset was really loaded.
    ASSERT_TRUE(harness.internals->LoadPresetFile(path.c_str(), nullptr));
    EXPECT_EQ(1.0, (*harness.adapters)[0].GetValue());
    EXPECT_EQ(3.0, Level(harness));
    // A preset load is a gesture the host sees.
    EXPECT_EQ(1, (*harness.adapters)[1].begins.load());
    // Begin and end must pair up, or the host would go on treating the parameter as held.
    EXPECT_EQ(1, (*harness.adapters)[1].ends.load());
}

TEST_F(PresetsManager, AFailedSaveKeepsTheNameAndPath)
{
    const std::string path = m_roots.UserPresets() + "kept.preset";
    CStateHarness harness(m_roots);
    ASSERT_TRUE(harness.internals->SavePreset(path.c_str(), nullptr));
    EXPECT_EQ("kept", Take(harness.internals->GetPresetName()));
    // These folders are never created, so the file cannot be opened for writing.
    const std::string unwritable = m_roots.folder.File("missing/folder/other.preset");
    EXPECT_FALSE(harness.internals->SavePreset(unwritable.c_str(), nullptr));
    // Name and path may move to the new file only once the save has succeeded.
    EXPECT_EQ("kept", Take(harness.internals->GetPresetName()));
    EXPECT_EQ(path, Take(harness.internals->GetPresetFilePath()));
}

TEST_F(PresetsManager, FilesThatAreNoPresetsLoadNothing)
{
    const std::string current = m_roots.UserPresets() + "current.preset";
    WritePreset(current, 3.0);
    CStateHarness harness(m_roots);
    // The level is then moved to 4.0, away from the stored 3.0, so reloading the current file
    // after a refusal would show.
    ASSERT_TRUE(harness.internals->LoadPresetFile(current.c_str(), nullptr));
    (*harness.adapters)[1].SetValue(4.0);
    const std::string broken = m_roots.folder.File("broken.preset");
    std::ofstream(broken) << "<Preset";
    // Opening a pipe for reading normally waits for a writer, so a loader that opens it like a
    // plain file would hang here.
    Orvik::TestSupport::CWatchedFifo fifo(m_roots.folder.File("pipe.preset"));
    // Sparse files that are refused by their size, before a byte is read.
    const std::string huge = m_roots.folder.File("huge.preset");
    const std::string enormous = m_roots.folder.File("enormous.preset");
    std::ofstream(huge) << "<Preset";
    std::ofstream(enormous) << "<Preset";
    ASSERT_EQ(0, ::truncate(huge.c_str(), off_t{1} << 30));
    // 40 GiB is a multiple of 4 GiB, so a size cut to 32 bits would read as 0 and slip past a
    // limit. The off_t operand keeps the shift itself from overflowing an int.
    ASSERT_EQ(0, ::truncate(enormous.c_str(), off_t{40} << 30));
    const long peakBefore = PeakResidentKiB();
    for (const std::string& path : {broken, fifo.Path(), huge, enormous})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(harness.internals->LoadPresetFile(path.c_str(), nullptr));
        EXPECT_EQ(4.0, Level(harness));
        EXPECT_EQ(current, Take(harness.internals->GetPresetFilePath()));
        EXPECT_EQ("current", Take(harness.internals->GetPresetName()));
    }
    EXPECT_FALSE(fifo.Blocked());
    // The limit is 256 MiB, a quarter of the smaller sparse file, so reading even that one into
    // memory would exceed it.
    EXPECT_LT(PeakResidentKiB() - peakBefore, 256 * 1024) << "a refused file is not read";
}

TEST_F(PresetsManager, LinkLoopsAreScannedOnce)
{
    const std::string user = m_roots.UserPresets();
    WritePreset(user + "A/a.preset", 1.0);
    // The link leads back to the user folder, so a scan that follows it blindly would descend
    // through A/loop/A/loop without end.
    std::filesystem::create_directory_symlink(user, user + "A/loop");
    // A second name for A. Its preset must still be listed once, so folders have to be told apart
    // by what they really are and not by their path.
    std::filesystem::create_directory_symlink(user + "A", user + "B");
    CStateHarness harness(m_roots);
    EXPECT_EQ((std::vector<std::string>{"a"}), Names(harness.internals->GetUserPresets()));
}
} // namespace
