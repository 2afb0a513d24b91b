/*
 * Exercises the global settings against real files in a temporary folder: defaults, loading,
 * saving, change events and what running plugin instances take from them. A fixture owns one
 * configuration over those files, and further configurations over the same paths stand for other
 * processes. Where real concurrency or process limits matter, tests fork a child and judge it by
 * its exit status. A configuration reads the file when its global settings are initialized or
 * loaded, so tests write or damage the file first and then initialize or load. Saves are expected
 * to merge changed entries into what the file holds, and not to overwrite it whole.
 */
#include "foundation/serialization/CXmlDataObject.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/COutputDataSync.h"
#include "plugin/LoadXmlFile.h"
#include "plugin/SettingsFile.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/CFakePackageInfo.h"
#include "plugin/tests/CFileSizeLimit.h"
#include "plugin/tests/CTestFilter.h"
#include "plugin/tests/PluginTestSupport.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;
using Config = TAudioPluginConfig<CAudioPluginDllFilePaths>;

class GlobalSettings : public testing::Test
{
protected:
    // The member order matters: the folder and the package are built before the configuration,
    // whose initializer uses the folder's paths and the package's address. The three path strings
    // must stay the same as those in OtherProcess, or the two would no longer share a settings
    // file.
    GlobalSettings()
        : m_package("Maker", "Effect"),
          m_config(&m_package,
                   {m_root.File("lib/effect.so"), m_root.File("config"), m_root.File("documents")})
    {
        // Three inputs and two outputs are what most tests count on: a list read back for the
        // inputs is sized to 3, and indexes 0 to 2 are used.
        FillParams(m_inputs, 3, -10.0, 10.0);
        FillParams(m_outputs, 2, 0.0, 1.0);
    }

    CAudioPluginDefaultSettings& Settings() { return m_config.GetGlobalSettings(); }
    void Initialize() { m_config.InitializeGlobalSettings(m_inputs, m_outputs); }
    std::string DataFolder() const { return m_config.GetDataPaths().GetDataFolderPath(); }
    void WriteSettingsFile(const std::string& text) const
    {
        std::ofstream(m_config.GetDataPaths().GetGlobalSettingsFilePath()) << text;
    }
    // Takes a snapshot of the current input mappings. The list is sized to the parameter count
    // before it is filled, and changing the snapshot has no effect on the settings until it is
    // passed to SetInputCCSettings.
    CMIDICCSettings Inputs()
    {
        CMIDICCSettings copy;
        copy.GetElements().SetSize(m_inputs.GetCount(), true);
        Settings().GetInputCCSettings(copy);
        return copy;
    }

    std::string SettingsFile() const { return m_config.GetDataPaths().GetGlobalSettingsFilePath(); }
    // A second instance over the same files, as another process has.
    Config OtherProcess() const
    {
        // The result has not read the file yet: the caller must call InitializeGlobalSettings on
        // it, and the moment of that call decides which state of the file it sees. It shares the
        // package object with the fixture, so it must not outlive the test.
        return Config(&m_package,
                      {m_root.File("lib/effect.so"), m_root.File("config"), m_root.File("documents")});
    }

    Orvik::TestSupport::CTempFolder m_root;
    CFakePackageInfo m_package;
    Config m_config;
    CParamList m_inputs;
    CParamList m_outputs;
};

TEST_F(GlobalSettings, DefaultAssignmentsFollowTheParameterCount)
{
    struct Case
    {
        int inputs;
        int index;
        int channel;
        int number;
    };
    // Up to three inputs stay on channel 0 and are numbered by index. With 200 inputs the numbers
    // run over 128 per channel from channel 1 on: index 127 is channel 1, number 127, and index
    // 199 is channel 2, number 199 - 128 = 71.
    const Case inputCases[] = {
        {3, 0, 0, 0}, {3, 2, 0, 2}, {200, 0, 1, 0}, {200, 127, 1, 127}, {200, 199, 2, 71}};
    for (const Case& c : inputCases)
    {
        SCOPED_TRACE(testing::Message() << c.inputs << " inputs, element " << c.index);
        FillParams(m_inputs, c.inputs, -10.0, 10.0);
        // The defaults come from the parameter list given at initialization, so each case needs a
        // new configuration after the list is refilled.
        Config config(&m_package, {m_root.File("lib/effect.so"), "", ""});
        config.InitializeGlobalSettings(m_inputs, m_outputs);
        CMIDICCSettings settings;
        settings.GetElements().SetSize(c.inputs, true);
        config.GetGlobalSettings().GetInputCCSettings(settings);
        const IMIDICCSetting& setting = *settings.GetAt(c.index);
        EXPECT_EQ(c.channel, setting.GetChannel());
        EXPECT_EQ(c.number, setting.GetNumber());
        EXPECT_FALSE(setting.IsMIDIEnabled());
        EXPECT_TRUE(setting.IsAutomationEnabled());
        EXPECT_EQ(-10.0, setting.GetMin());
        EXPECT_EQ(10.0, setting.GetMax());
    }

    // Output numbers start one higher than the index: output 0 gets channel 1, number 1, and
    // output 127 gets 128, which wraps to channel 2, number 0. 130 outputs are enough to cross
    // that boundary.
    FillParams(m_outputs, 130);
    Initialize();
    CMIDICCSettings outputs;
    outputs.GetElements().SetSize(130, true);
    Settings().GetOutputCCSettings(outputs);
    EXPECT_EQ(1, outputs.GetAt(0)->GetChannel());
    EXPECT_EQ(1, outputs.GetAt(0)->GetNumber());
    EXPECT_EQ(2, outputs.GetAt(127)->GetChannel());
    EXPECT_EQ(0, outputs.GetAt(127)->GetNumber());
    EXPECT_FALSE(outputs.GetAt(127)->IsAutomationEnabled());
}

TEST_F(GlobalSettings, SaveAndLoadRoundTripWithTheSkinRelativeToTheDataFolder)
{
    Initialize();
    // Entries 1 and 2 get different changes, so a load that mixed up elements or dropped a field
    // would show below.
    CMIDICCSettings changed = Inputs();
    changed.GetAt(1)->SetMIDIEnabled(true);
    changed.GetAt(1)->SetNumber(74);
    changed.GetAt(2)->SetCurve(9);
    Settings().SetInputCCSettings(changed);
    Settings().SetSkinFile((DataFolder() + "/Skins/dark.xml").c_str());
    Settings().SetOutputRefreshRate(25.0);
    Settings().SetProgramChangeChannel(5);
    Settings().SetMIDIOutForInputParamsEnabled(true);
    Settings().Save();

    // The XML is read directly because the settings object gives back the full path, which would
    // hide whether the stored one is relative.
    Orvik::Serialization::CXmlDataObject file("GlobalSettings", Orvik::Serialization::kXmlAttributes);
    ASSERT_TRUE(LoadXmlFile(file, m_config.GetDataPaths().GetGlobalSettingsFilePath()));
    char* stored = nullptr;
    ASSERT_TRUE(file.ReadString("skinFile", stored));
    EXPECT_STREQ("Skins/dark.xml", stored);
    // The caller owns the string ReadString hands out and frees it as an array.
    delete[] stored;

    // A new configuration holds none of the values set above, so what it reports after
    // initialization must have come from the file.
    Config reloaded(&m_package,
                    {m_root.File("lib/effect.so"), m_root.File("config"), m_root.File("documents")});
    reloaded.InitializeGlobalSettings(m_inputs, m_outputs);
    CAudioPluginDefaultSettings& settings = reloaded.GetGlobalSettings();
    EXPECT_EQ(DataFolder() + "/Skins/dark.xml", settings.GetSkinFile().GetCString());
    EXPECT_EQ(25.0, settings.GetOutputRefreshRate());
    EXPECT_EQ(5, settings.GetProgramChangeChannel());
    EXPECT_TRUE(settings.GetMIDIOutForInputParamsEnabled());
    CMIDICCSettings inputs;
    inputs.GetElements().SetSize(3, true);
    settings.GetInputCCSettings(inputs);
    EXPECT_TRUE(inputs.GetAt(1)->IsMIDIEnabled());
    EXPECT_EQ(74, inputs.GetAt(1)->GetNumber());
    EXPECT_EQ(9, inputs.GetAt(2)->GetCurve());

    // A skin outside the data folder is stored as it is.
    Settings().SetSkinFile("/elsewhere/skin.xml");
    Settings().Save();
    ASSERT_TRUE(LoadXmlFile(file, m_config.GetDataPaths().GetGlobalSettingsFilePath()));
    ASSERT_TRUE(file.ReadString("skinFile", stored));
    EXPECT_STREQ("/elsewhere/skin.xml", stored);
    delete[] stored;
}

// Loads one text per case into a new configuration whose rate and program channel were set
// beforehand. Each expected value then tells whether the file, a version rule or the earlier value
// won.
TEST_F(GlobalSettings, ReadsHandWrittenOlderVersions)
{
    struct Case
    {
        const char* what;
        const char* file;
        double refreshRate;
        int programChannel;
        bool firstMIDIEnabled;
        int secondNumber;
    };
    // The version decides which attributes count, even when others are present. Version 2 carries
    // a rate of 10 and a channel of 3, yet 40 and -1 are expected; version 3 takes the 10 but
    // still gives -1. In version 4 an unusable value leaves what was there: nan keeps 40 and
    // channel 99 keeps 7. Text that is no XML leaves both as well.
    const Case cases[] = {
        {"version 2: no refresh rate, no program channel",
         R"(<GlobalSettings version="2" skinFile="Skins/a.xml" outputRefreshRate="10" programChangeChannel="3">)"
         R"(<inputCCSettings itemCount="1"><item0 channel="2" version="2" number="9" enabled="1" curve="Linear")"
         R"( min="-10" max="10" type="CC"/></inputCCSettings><outputCCSettings itemCount="0"/></GlobalSettings>)",
         40.0, -1, true, 1},
        {"version 3: no program channel",
         R"(<GlobalSettings version="3" skinFile="Skins/a.xml" outputRefreshRate="10" programChangeChannel="3">)"
         R"(<inputCCSettings itemCount="0"/><outputCCSettings itemCount="0"/></GlobalSettings>)",
         10.0, -1, false, 1},
        {"version 4 with out-of-range values",
         R"(<GlobalSettings version="4" skinFile="Skins/a.xml" outputRefreshRate="nan" programChangeChannel="99">)"
         R"(<inputCCSettings/><outputCCSettings/></GlobalSettings>)",
         40.0, 7, false, 1},
        {"not XML", "global settings", 40.0, 7, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Config config(&m_package,
                      {m_root.File("lib/effect.so"), m_root.File("config"), m_root.File("documents")});
        CAudioPluginDefaultSettings& settings = config.GetGlobalSettings();
        // 40 and 7 differ from the numbers in the files, so a kept value cannot be mistaken for a
        // loaded one. They must be set before the file is loaded.
        settings.SetDefaultOutputRefreshRate(40.0);
        settings.SetProgramChangeChannel(7);
        WriteSettingsFile(c.file);
        config.InitializeGlobalSettings(m_inputs, m_outputs);
        EXPECT_EQ(c.refreshRate, settings.GetOutputRefreshRate());
        EXPECT_EQ(c.programChannel, settings.GetProgramChangeChannel());
        CMIDICCSettings inputs;
        inputs.GetElements().SetSize(3, true);
        settings.GetInputCCSettings(inputs);
        EXPECT_EQ(c.firstMIDIEnabled, inputs.GetAt(0)->IsMIDIEnabled());
        // Elements beyond the stored list keep their defaults.
        EXPECT_EQ(c.secondNumber, inputs.GetAt(1)->GetNumber());
        EXPECT_FALSE(inputs.GetAt(1)->IsMIDIEnabled());
    }
}

TEST_F(GlobalSettings, ASettingsFileThatIsNoFileOrTooLargeLeavesTheDefaults)
{
    const std::string path = m_config.GetDataPaths().GetGlobalSettingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Settings().SetDefaultOutputRefreshRate(40.0);
    {
        // Opening a FIFO for reading normally waits until a writer comes, which would hang the
        // host while it loads its settings. The inner block ends the FIFO's life before a regular
        // file is written at the same path.
        Orvik::TestSupport::CWatchedFifo fifo(path);
        Initialize();
        EXPECT_FALSE(fifo.Blocked());
    }
    EXPECT_EQ(40.0, Settings().GetOutputRefreshRate());
    WriteSettingsFile(R"(<GlobalSettings version="4" outputRefreshRate="20"/>)");
    // Extends the file to 1 GiB without writing that much data. The valid text with rate 20 is
    // still at its start, so the 40 expected below shows that the size alone made the load turn
    // the file down.
    ASSERT_EQ(0, ::truncate(path.c_str(), off_t{1} << 30));
    Settings().Load();
    EXPECT_EQ(40.0, Settings().GetOutputRefreshRate());
}

// The counters are attached after initialization, so what loading announces is not counted. Each
// scalar is set twice to one value and must be announced once.
TEST_F(GlobalSettings, ChangeEventsFireOnlyOnChange)
{
    Initialize();
    NotificationCounter rate(Settings().GetOutputRefreshRateChangedEvent());
    NotificationCounter midiOut(Settings().GetMIDIOutChangedEvent());
    NotificationCounter inputs(Settings().GetInputCCSettingsChangedEvent());
    Settings().SetOutputRefreshRate(30.0);
    Settings().SetOutputRefreshRate(30.0);
    Settings().SetMIDIOutForInputParamsEnabled(true);
    Settings().SetMIDIOutForInputParamsEnabled(true);
    // The list is equal to the one already held and is still expected to be announced once, unlike
    // the scalars, whose repeated values are silent.
    Settings().SetInputCCSettings(Inputs());
    EXPECT_EQ(1, rate.count);
    EXPECT_EQ(1, midiOut.count);
    EXPECT_EQ(1, inputs.count);
}

TEST_F(GlobalSettings, InstancesFollowTheDefaultsWhileTheyUseThem)
{
    CPluginDescription description;
    description.filter = new CTestFilter();
    Orvik::TestSupport::CManualTimerProvider timers;
    description.timerProvider = &timers;
    CAudioPluginInternals plugin(description, "VST", m_config);
    CMIDICCSettings changed;
    // The plugin's own parameter count is used here, not the fixture's three inputs, because its
    // parameters come from the test filter.
    changed.GetElements().SetSize(plugin.GetInputParamsInfo().GetCount(), true);
    Settings().GetInputCCSettings(changed);
    changed.GetAt(1)->SetNumber(77);
    Settings().SetInputCCSettings(changed);
    EXPECT_EQ(77, plugin.GetMIDIController().GetInputSettings().GetAt(1)->GetNumber());

    // From here on the instance has input settings of its own. They start from what it last took
    // from the defaults, so 77 stays while the defaults move on to 78.
    plugin.SetMIDIInputDefault(false);
    changed.GetAt(1)->SetNumber(78);
    Settings().SetInputCCSettings(changed);
    EXPECT_EQ(77, plugin.GetMIDIController().GetInputSettings().GetAt(1)->GetNumber());
    plugin.Shutdown();
}

// The test filter with an output data sync of its own.
class CSyncedTestFilter : public CTestFilter
{
public:
    Orvik::Audio::DSP::IOutputDataSync* GetOutputDataSync() override { return &sync; }
    Orvik::Audio::DSP::COutputDataSync sync;
};

TEST_F(GlobalSettings, InstancesPaceTheirOutputsAtTheGlobalRefreshRate)
{
    // The file must be there before the first instance is made: this test never initializes the
    // settings itself and relies on that construction to load them.
    WriteSettingsFile(R"(<GlobalSettings version="4" outputRefreshRate="20"/>)");
    Orvik::TestSupport::CManualTimerProvider timers;
    CPluginDescription description;
    description.timerProvider = &timers;
    // The description's 30 becomes the default rate, while the file's 20 is the rate in force.
    // Using two different numbers lets the checks tell them apart.
    description.outputRefreshRate = 30.0;
    description.filter = new CTestFilter();
    CAudioPluginInternals own(description, "VST", m_config);
    auto* synced = new CSyncedTestFilter();
    // The second instance reuses the description with only the filter exchanged, so any difference
    // between the two comes from the filter's own sync.
    description.filter = synced;
    CAudioPluginInternals filterSync(description, "VST", m_config);

    EXPECT_EQ(30.0, Settings().GetDefaultOutputRefreshRate());
    EXPECT_EQ(20.0, own.GetOutputDataSync().GetRefreshRate()) << "the file's rate, not the description's";
    EXPECT_EQ(&synced->sync, &filterSync.GetOutputDataSync());
    EXPECT_EQ(20.0, synced->sync.GetRefreshRate());

    Settings().SetOutputRefreshRate(10.0);
    EXPECT_EQ(10.0, own.GetOutputDataSync().GetRefreshRate());
    EXPECT_EQ(10.0, synced->sync.GetRefreshRate());

    // At 48 kHz, 10 refreshes per second publish every 4800 samples.
    CPluginSetup setup;
    setup.maxBlockSize = 480;
    own.Prepare(48000.0, setup);
    Orvik::Audio::DSP::IOutputDataSync& sync = own.GetOutputDataSync();
    sync.Reset();
    // 20 blocks of 480 samples are 9600 samples, twice the 4800 of one refresh, so the sync falls
    // due after block 10 and again after block 20. It has to be reset each time, or it would not
    // start counting towards the next one.
    int due = 0;
    for (int block = 0; block < 20; ++block)
    {
        own.EndBlockOutputSync(480);
        if (sync.IsDue())
        {
            ++due;
            sync.Reset();
        }
    }
    EXPECT_EQ(2, due);
    own.Shutdown();
    filterSync.Shutdown();
    // Both instances are shut down but still exist, so this change must get by without them.
    // Nothing is asserted; the call only has to return normally.
    Settings().SetOutputRefreshRate(40.0);
}

// The settings dialog changes the rate while the audio thread counts and
// publishes: run under TSan.
TEST_F(GlobalSettings, TheRefreshRateChangesWhileTheAudioThreadPublishes)
{
    Orvik::TestSupport::CManualTimerProvider timers;
    CPluginDescription description;
    description.timerProvider = &timers;
    description.filter = new CTestFilter();
    CAudioPluginInternals plugin(description, "VST", m_config);
    CPluginSetup setup;
    setup.maxBlockSize = 256;
    plugin.Prepare(48000.0, setup);
    // Both are atomic because the two threads share them, so a race reported by TSan comes from
    // the plugin and not from the test.
    std::atomic<bool> done{false};
    std::atomic<int> published{0};
    std::thread audio(
        [&]
        {
            while (!done)
            {
                // The audio thread makes the calls of one host block in order: begin, advance the
                // sync by 256 samples, publish if due, end.
                plugin.BeginProcessing();
                plugin.EndBlockOutputSync(256);
                Orvik::Audio::DSP::IOutputDataSync& sync = plugin.GetOutputDataSync();
                if (sync.IsDue())
                {
                    sync.Reset();
                    ++published;
                }
                plugin.EndProcessing(256);
            }
        });
    // Runs for at least 200 changes and until 20 publications were seen, so the threads really
    // overlap even if the audio thread starts late. At 48 kHz, a rate of 1000 means 48 samples per
    // refresh, less than one block, and a rate of 10 means 4800, about 19 blocks. Switching
    // between them changes the interval in the middle of a count.
    for (int i = 0; i < 200 || published.load() < 20; ++i)
    {
        Settings().SetOutputRefreshRate(i % 2 == 0 ? 1000.0 : 10.0);
    }
    done = true;
    // The thread uses the plugin and local variables by reference, so it must have ended before
    // Shutdown and before they go out of scope.
    audio.join();
    plugin.Shutdown();
}

TEST_F(GlobalSettings, AFailedSaveKeepsTheFileWhole)
{
    Initialize();
    Settings().SetProgramChangeChannel(4);
    Settings().Save();
    Settings().SetProgramChangeChannel(9);
    {
        // A full disk makes the write fail.
        const Orvik::Audio::Plugin::Testing::CFileSizeLimit full(16);
        // The result is ignored here; what counts is the state of the file afterwards.
        Settings().Save();
    }
    // Memory holds 9 and the file should still hold 4. A file cut short by the failed write could
    // not give the 4 back.
    Settings().Load();
    EXPECT_EQ(4, Settings().GetProgramChangeChannel());
}
// Runs the function in a child process; its result is the child's exit
// status (0 for true).
pid_t RunInChild(const std::function<bool()>& run)
{
    // The child works on a copy of the test's memory, so its changes and failed assertions do not
    // reach the parent; only the exit status does. If the fork fails, the result is negative,
    // which is why callers check that it is above 0 before they wait.
    const pid_t child = fork();
    if (child == 0)
    {
        // Ends the child at once, without unwinding the test. Otherwise it would go on to run the
        // rest of the test and the fixture's destructor, which belong to the parent.
        _exit(run() ? 0 : 1);
    }
    return child;
}

// True when the child ended with status 0 within the watchdog's time.
bool Succeeded(pid_t child)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // With WNOHANG, waitpid gives 0 while the child is still running, so the loop polls every 5 ms
    // and can give up at the deadline. A plain wait would hang the test run if the child were
    // stuck on a lock.
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            // Waits once more after the kill, so the child does not stay behind as a zombie.
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, such as a crash, did not exit normally and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(GlobalSettings, TwoProcessesSavingDifferentEntriesAtOnceKeepBoth)
{
    constexpr int kRounds = 100;
    Initialize();
    Settings().Save();
    // Each process loads once, then changes and saves its own entry every
    // round, as a host with the settings dialog does.
    const auto rounds = [this](bool skin)
    {
        // Made inside the child, so each process has settings of its own and reads the file once,
        // before its first round. Its view of the other entry soon grows old, which is what puts
        // the merging in Save to the test.
        Config config = OtherProcess();
        config.InitializeGlobalSettings(m_inputs, m_outputs);
        CAudioPluginDefaultSettings& settings = config.GetGlobalSettings();
        for (int round = 1; round <= kRounds; ++round)
        {
            if (skin)
            {
                settings.SetSkinFile(("/skins/" + std::to_string(round) + ".xml").c_str());
            }
            else
            {
                settings.SetOutputRefreshRate(round);
            }
            // A single failed save ends the child with status 1, so losing a round cannot go
            // unnoticed behind a later one that succeeds.
            if (!settings.Save())
            {
                return false;
            }
        }
        return true;
    };
    const pid_t skins = RunInChild([&] { return rounds(true); });
    const pid_t rates = RunInChild([&] { return rounds(false); });
    ASSERT_GT(skins, 0);
    ASSERT_GT(rates, 0);
    EXPECT_TRUE(Succeeded(skins));
    EXPECT_TRUE(Succeeded(rates));

    Config reader = OtherProcess();
    reader.InitializeGlobalSettings(m_inputs, m_outputs);
    // Both entries must hold the value of the last round, 100. If a save wrote everything its
    // process had in memory, it would put the other process's entry back to an older value.
    EXPECT_STREQ("/skins/100.xml", reader.GetGlobalSettings().GetSkinFile().GetCString());
    EXPECT_EQ(100.0, reader.GetGlobalSettings().GetOutputRefreshRate());
}

// Covers what counts as a changed entry. Setting a value equal to the one loaded must not mark it
// as changed, or this process would write its old value over the newer one in the file.
TEST_F(GlobalSettings, ASaveKeepsWhatAnotherProcessSavedToEntriesThisOneLeftAlone)
{
    Initialize();
    Config other = OtherProcess();
    other.InitializeGlobalSettings(m_inputs, m_outputs);
    CMIDICCSettings changed = Inputs();
    changed.GetAt(1)->SetNumber(74);
    other.GetGlobalSettings().SetInputCCSettings(changed);
    other.GetGlobalSettings().SetOutputRefreshRate(25.0);
    ASSERT_TRUE(other.GetGlobalSettings().Save());

    // This process sets every entry, most to the values it had, as the
    // settings dialog does, and changes one.
    Settings().SetInputCCSettings(Inputs());
    Settings().SetOutputRefreshRate(Settings().GetOutputRefreshRate());
    Settings().SetMIDIOutForInputParamsEnabled(true);
    // Attached after the sets above, so the one notification counted is the save itself taking
    // over the other process's mappings.
    NotificationCounter inputsChanged(Settings().GetInputCCSettingsChangedEvent());
    ASSERT_TRUE(Settings().Save());
    EXPECT_EQ(74, Inputs().GetAt(1)->GetNumber()) << "the entry read from the file";
    EXPECT_EQ(1, inputsChanged.count);

    Config reader = OtherProcess();
    reader.InitializeGlobalSettings(m_inputs, m_outputs);
    CAudioPluginDefaultSettings& stored = reader.GetGlobalSettings();
    EXPECT_EQ(25.0, stored.GetOutputRefreshRate());
    EXPECT_TRUE(stored.GetMIDIOutForInputParamsEnabled());
    CMIDICCSettings inputs;
    inputs.GetElements().SetSize(3, true);
    stored.GetInputCCSettings(inputs);
    EXPECT_EQ(74, inputs.GetAt(1)->GetNumber());
}

// Two programs over one file, each mapping another input: both mappings are
// kept, whichever saves last, and each takes the other's at its save.
TEST_F(GlobalSettings, TwoProgramsMappingDifferentInputsBothKeepTheirs)
{
    Initialize();
    ASSERT_TRUE(Settings().Save());
    Config other = OtherProcess();
    other.InitializeGlobalSettings(m_inputs, m_outputs);
    CMIDICCSettings theirs = Inputs();
    CMIDICCSettings ours = Inputs();
    ours.GetAt(0)->SetNumber(101);
    Settings().SetInputCCSettings(ours);
    // Makes sure the two snapshots are independent; if they shared their elements, the second
    // program would already hold 101 and the test would prove nothing.
    ASSERT_NE(101, theirs.GetAt(0)->GetNumber());
    theirs.GetAt(2)->SetNumber(102);
    other.GetGlobalSettings().SetInputCCSettings(theirs);
    // The first save writes 101 for input 0. The second finds it in the file, adds 102 for input 2
    // and takes over the 101. The third brings the 102 back to the first program. Merging
    // therefore has to work by input, not by the list as a whole.
    ASSERT_TRUE(Settings().Save());
    ASSERT_TRUE(other.GetGlobalSettings().Save());
    ASSERT_TRUE(Settings().Save());

    CMIDICCSettings otherInputs;
    otherInputs.GetElements().SetSize(3, true);
    other.GetGlobalSettings().GetInputCCSettings(otherInputs);
    EXPECT_EQ(101, otherInputs.GetAt(0)->GetNumber()) << "the first program's mapping, at the second's save";
    EXPECT_EQ(102, Inputs().GetAt(2)->GetNumber()) << "the second program's mapping, at the first's save";
    Config reader = OtherProcess();
    reader.InitializeGlobalSettings(m_inputs, m_outputs);
    CMIDICCSettings stored;
    stored.GetElements().SetSize(3, true);
    reader.GetGlobalSettings().GetInputCCSettings(stored);
    EXPECT_EQ(101, stored.GetAt(0)->GetNumber());
    EXPECT_EQ(102, stored.GetAt(2)->GetNumber());
}

// A settings file of mode 0600 stays 0600 through a save.
TEST_F(GlobalSettings, ASaveKeepsTheFilesMode)
{
    Initialize();
    ASSERT_TRUE(Settings().Save());
    ASSERT_EQ(0, chmod(SettingsFile().c_str(), 0600));
    // Gives the second save a changed entry, so there is something new to write to the file.
    Settings().SetOutputRefreshRate(30.0);
    ASSERT_TRUE(Settings().Save());
    struct stat status = {};
    ASSERT_EQ(0, stat(SettingsFile().c_str(), &status));
    // The mask drops the file type bits of st_mode and leaves the permissions together with the
    // set-id and sticky bits.
    EXPECT_EQ(0600u, status.st_mode & 07777);
}

TEST_F(GlobalSettings, AFileThatDoesNotParseIsKeptUnderANewNameWithOneLogLine)
{
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The text breaks off after the equals sign of an attribute, as a write cut short would leave
    // it.
    WriteSettingsFile("<GlobalSettings version=\"4\" outputRefreshRate=");
    testing::internal::CaptureStderr();
    Initialize();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(50.0, Settings().GetOutputRefreshRate());
    // Counting line ends gives the number of log lines: one for the load, naming both the file
    // and, as checked at the end, its copy.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_NE(std::string::npos, log.find(path)) << log;

    // Saving over the path must not touch the copy that was kept aside, nor make a second one.
    ASSERT_TRUE(Settings().Save());
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("global.pref.corrupt-", 0) == 0)
        {
            kept.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(1U, kept.size());
    // "global.pref.corrupt-" and YYYYMMDD-HHMMSS.
    const std::string name = std::filesystem::path(kept[0]).filename().string();
    // The date and time take 8 + 1 + 6 = 15 characters. The dash between them is followed by 6
    // digits, so it stands 7 from the end.
    EXPECT_EQ(std::string("global.pref.corrupt-").size() + 15, name.size()) << name;
    EXPECT_EQ('-', name[name.size() - 7]) << name;
    std::ifstream copy(kept[0]);
    std::stringstream text;
    text << copy.rdbuf();
    EXPECT_EQ("<GlobalSettings version=\"4\" outputRefreshRate=", text.str());
    EXPECT_NE(std::string::npos, log.find(kept[0])) << log;
}
// Gives an empty string if the file cannot be opened, so a comparison with a non-empty text then
// fails instead of stopping the test.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The corrupt copies kept beside the settings file, oldest first.
std::vector<std::string> CorruptCopies(const std::string& path)
{
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    {
        if (entry.path().filename().string().rfind("global.pref.corrupt-", 0) == 0)
        {
            kept.push_back(entry.path().string());
        }
    }
    // A directory is listed in no particular order. The names carry the date from year down to
    // second, so sorting them by text also sorts them by age.
    std::sort(kept.begin(), kept.end());
    return kept;
}

// A process with every descriptor in use cannot open the file: its load
// leaves the file as it is, its save writes nothing, and a save once it can
// read the file again keeps the values the file held.
TEST_F(GlobalSettings, AFileThatCannotBeReadIsLeftAloneAndALaterSaveKeepsItsValues)
{
    Initialize();
    Settings().SetOutputRefreshRate(25.0);
    Settings().SetSkinFile("/skins/mine.xml");
    ASSERT_TRUE(Settings().Save());
    const std::string saved = ReadText(SettingsFile());
    const pid_t child = RunInChild(
        [&]
        {
            // Built while descriptors are still free; the limit is set afterwards, so only the
            // load and the first save run into it.
            Config config = OtherProcess();
            // Both the soft and the hard limit become 64. That cannot be undone without
            // privileges, one reason to do this in a child and leave the test process as it was.
            const rlimit limit{64, 64};
            setrlimit(RLIMIT_NOFILE, &limit);
            std::vector<int> held;
            // Opens descriptors until none is left and open gives -1. They are kept in a list so
            // that they can be closed again below.
            for (int descriptor = 0; (descriptor = ::open("/dev/null", O_RDONLY)) >= 0;)
            {
                held.push_back(descriptor);
            }
            config.InitializeGlobalSettings(m_inputs, m_outputs);
            CAudioPluginDefaultSettings& settings = config.GetGlobalSettings();
            const bool refused = !settings.Save();
            // With descriptors free again, the next save can read the file and merge into it.
            // Without this step it would be refused like the first.
            for (const int descriptor : held)
            {
                ::close(descriptor);
            }
            // Changes an entry other than the two the file was given, so the 25.0 and the skin
            // checked below must have been carried over from the file.
            settings.SetMIDIOutForInputParamsEnabled(true);
            return refused && settings.Save();
        });
    ASSERT_GT(child, 0);
    EXPECT_TRUE(Succeeded(child));
    // A file that cannot be opened is not a corrupt one, so nothing may have been kept aside.
    EXPECT_TRUE(CorruptCopies(SettingsFile()).empty());
    Config reader = OtherProcess();
    reader.InitializeGlobalSettings(m_inputs, m_outputs);
    EXPECT_EQ(25.0, reader.GetGlobalSettings().GetOutputRefreshRate());
    EXPECT_STREQ("/skins/mine.xml", reader.GetGlobalSettings().GetSkinFile().GetCString());
    EXPECT_TRUE(reader.GetGlobalSettings().GetMIDIOutForInputParamsEnabled());
}

// Another process replaces a corrupt file with a good one after this load
// read it and before the load keeps it aside: the good file stays, and its
// values are taken.
TEST_F(GlobalSettings, AGoodFileSavedAfterACorruptOneWasReadIsKept)
{
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string corrupt = "<GlobalSettings version=\"4\" outputRefreshRate=";
    WriteSettingsFile(corrupt);
    Config other = OtherProcess();
    // The function runs in the middle of the Initialize call below, once that has read the corrupt
    // text. The other configuration then loads the same corrupt file, keeps it aside and saves a
    // good one with rate 30. When the first load goes on, the path no longer leads to the file it
    // read.
    RunAfterNextSettingsRead(
        [&]
        {
            other.InitializeGlobalSettings(m_inputs, m_outputs);
            other.GetGlobalSettings().SetOutputRefreshRate(30.0);
            ASSERT_TRUE(other.GetGlobalSettings().Save());
        });
    testing::internal::CaptureStderr();
    Initialize();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(30.0, Settings().GetOutputRefreshRate());
    const std::vector<std::string> kept = CorruptCopies(path);
    // The one copy was made by the other configuration. A second would mean that this load had
    // moved something aside too, and the only file left to move was the good one.
    ASSERT_EQ(1U, kept.size()) << log;
    EXPECT_EQ(corrupt, ReadText(kept[0]));
    Config reader = OtherProcess();
    reader.InitializeGlobalSettings(m_inputs, m_outputs);
    EXPECT_EQ(30.0, reader.GetGlobalSettings().GetOutputRefreshRate());
}

// Corrupt files found within one second each keep a copy of their own; the
// oldest copies beyond the bound go.
TEST_F(GlobalSettings, EveryCorruptFileKeepsItsOwnCopyUpToTheBound)
{
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Initialize();
    // Two more than the bound, so that exactly two copies have to go.
    constexpr std::size_t kFiles = kMaxCorruptCopies + 2;
    std::vector<std::string> texts;
    testing::internal::CaptureStderr();
    for (std::size_t file = 0; file < kFiles; ++file)
    {
        // Each text breaks off inside the version attribute and carries its own number, which lets
        // the check below tell which file a copy came from.
        texts.push_back("<GlobalSettings version=\"" + std::to_string(file));
        WriteSettingsFile(texts.back());
        Settings().Load();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<long>(kFiles), std::count(log.begin(), log.end(), '\n')) << log;
    const std::vector<std::string> kept = CorruptCopies(path);
    ASSERT_EQ(kMaxCorruptCopies, kept.size());
    for (std::size_t copy = 0; copy < kept.size(); ++copy)
    {
        // The first two texts are gone, so copy 0 must hold text 2, copy 1 text 3 and so on. As
        // the copies are sorted by name, names made within the same second must also sort in the
        // order they were made.
        EXPECT_EQ(texts[kFiles - kMaxCorruptCopies + copy], ReadText(kept[copy])) << kept[copy];
    }
}

// While another process holds the lock, a load reads the file without it
// and a save, after a bounded wait, writes without it and says so.
TEST_F(GlobalSettings, AHeldLockDelaysOnlySavesAndOnlyForAWhile)
{
    Initialize();
    Settings().SetOutputRefreshRate(25.0);
    ASSERT_TRUE(Settings().Save());
    // The child uses the first pipe to say that it has the lock. The second tells it to let go,
    // without any data: closing the test's end is the signal.
    int locked[2] = {-1, -1};
    int release[2] = {-1, -1};
    ASSERT_EQ(0, ::pipe(locked));
    ASSERT_EQ(0, ::pipe(release));
    const std::string lockPath = SettingsFile() + ".lock";
    // The child first closes the pipe ends it does not use. Its own copy of the release pipe's
    // write end matters most: while that stayed open, its last read would never see the end of the
    // pipe and the lock would never be let go.
    const pid_t holder = RunInChild(
        [&]
        {
            ::close(locked[0]);
            ::close(release[1]);
            // Opened without O_CREAT, so this relies on the save above having left the lock file
            // in place. The byte is sent after flock has succeeded, never before.
            const int descriptor = ::open(lockPath.c_str(), O_RDWR);
            char byte = 1;
            if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0 || ::write(locked[1], &byte, 1) != 1)
            {
                return false;
            }
            // Held until the test closes its end.
            return ::read(release[0], &byte, 1) == 0;
        });
    ASSERT_GT(holder, 0);
    ::close(locked[1]);
    ::close(release[0]);
    char byte = 0;
    // Waits until the lock is really held. If the child fails before that, the pipe closes and the
    // read gives 0, so the test stops here instead of hanging; this needs the test's own write end
    // to be closed first.
    ASSERT_EQ(1, ::read(locked[0], &byte, 1));

    Config other = OtherProcess();
    other.InitializeGlobalSettings(m_inputs, m_outputs);
    EXPECT_EQ(25.0, other.GetGlobalSettings().GetOutputRefreshRate());
    other.GetGlobalSettings().SetOutputRefreshRate(30.0);
    testing::internal::CaptureStderr();
    // The save is expected to succeed although the lock is held for the whole call, and to leave
    // one log line naming the lock file.
    EXPECT_TRUE(other.GetGlobalSettings().Save());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_NE(std::string::npos, log.find(lockPath)) << log;

    ::close(release[1]);
    ::close(locked[0]);
    // Closing the release pipe ended the child's read with 0, which it turns into success. This
    // also shows that it held the lock until now and did not end early.
    EXPECT_TRUE(Succeeded(holder));
    Settings().Load();
    EXPECT_EQ(30.0, Settings().GetOutputRefreshRate());
}

// A symbolic link at the lock's path is not followed: its target is never
// made, and the save goes on without the lock.
TEST_F(GlobalSettings, ALinkAtTheLockPathMakesNothing)
{
    Initialize();
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string target = m_root.File("elsewhere");
    // No save has run yet, so the lock's path is still free for the link. The target does not
    // exist, so an open that followed the link and created the file would make it, which is
    // checked below.
    std::filesystem::create_symlink(target, path + ".lock");
    Settings().SetOutputRefreshRate(25.0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Settings().Save());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_FALSE(std::filesystem::exists(target));
    Settings().Load();
    EXPECT_EQ(25.0, Settings().GetOutputRefreshRate());
}

// A settings path that is a link, as a user keeps the file elsewhere: a save
// replaces the file it leads to and keeps the link, and a corrupt file there
// is kept aside beside it, the link staying.
TEST_F(GlobalSettings, ASettingsPathThatIsALinkKeepsTheLinkAndTheFileItLeadsToIsUpdated)
{
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::create_directories(m_root.File("dotfiles"));
    const std::string target = m_root.File("dotfiles/halcyra.pref");
    // Relative, as links in a home folder often are.
    std::filesystem::create_symlink(
        std::filesystem::relative(target, std::filesystem::path(path).parent_path()), path);
    Initialize();
    Settings().SetOutputRefreshRate(25.0);
    // The link leads to nothing yet, so this save has to create the target. The next one has to
    // replace a target that exists; both must leave the link as a link.
    ASSERT_TRUE(Settings().Save());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // symlink_status looks at the target itself and does not follow links, so a link put in the
    // file's place would not pass.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    Settings().SetOutputRefreshRate(30.0);
    ASSERT_TRUE(Settings().Save());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    Config reader = OtherProcess();
    reader.InitializeGlobalSettings(m_inputs, m_outputs);
    EXPECT_EQ(30.0, reader.GetGlobalSettings().GetOutputRefreshRate());
    // The target adds 1 and any other file 100, so a sum of 1 means the target is there and
    // nothing else is. A leftover beside it would give 101.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_root.File("dotfiles")))
        files += entry.path().filename() == "halcyra.pref" ? 1 : 100;
    EXPECT_EQ(1U, files) << "a temporary file is left beside the target";

    // Written to the target directly, so the corrupt text is reached through the link when the
    // settings are loaded.
    std::ofstream(target) << "<GlobalSettings version=\"4\" outputRefreshRate=";
    testing::internal::CaptureStderr();
    Settings().Load();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // The corrupt file was moved, not copied, so the link leads to nothing until the next save
    // makes the target again.
    EXPECT_FALSE(std::filesystem::exists(target));
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(m_root.File("dotfiles")))
        kept = kept || entry.path().filename().string().rfind("halcyra.pref.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);
    ASSERT_TRUE(Settings().Save());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
}

// A corrupt file that cannot be kept aside (every name a copy could take
// sorts before a copy kept already) is not replaced: the save fails and
// says why, and the file stays as it was.
TEST_F(GlobalSettings, ACorruptFileThatCannotBeKeptAsideIsNotOverwritten)
{
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string corrupt = "<GlobalSettings version=\"4\" outputRefreshRate=";
    // Copies are ordered by the date in their names, and this one carries the last second of the
    // year 9999. A copy named after the current time would rank as older than it.
    std::ofstream(path + ".corrupt-99991231-235959") << "an old copy";
    WriteSettingsFile(corrupt);
    testing::internal::CaptureStderr();
    Initialize();
    // Gives the save a new value to write, so leaving the file alone is a refusal and not a lack
    // of changes.
    Settings().SetOutputRefreshRate(25.0);
    std::string reason;
    EXPECT_FALSE(Settings().Save(reason));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, reason.find("could not be kept aside")) << reason;
    // The corrupt text is the only record of what the user had, so it must still be there in full
    // after the refused save.
    EXPECT_EQ(corrupt, ReadText(path));
    EXPECT_NE(std::string::npos, log.find(path)) << log;
}

// A good file copied over a corrupt one in place (the same file, new
// content) after a load read it and before the load keeps it aside stays,
// and its values are taken.
TEST_F(GlobalSettings, AGoodFileRewrittenInPlaceAfterACorruptOneWasReadIsKept)
{
    const std::string path = SettingsFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Initialize();
    Settings().SetOutputRefreshRate(30.0);
    ASSERT_TRUE(Settings().Save());
    const std::string good = ReadText(path);
    WriteSettingsFile("<GlobalSettings version=\"4\" outputRefreshRate=");
    // Puts another rate in memory, so the 30.0 expected after the load can only have come from the
    // rewritten file.
    Settings().SetOutputRefreshRate(50.0);
    Orvik::System::CFileIdentity before;
    ASSERT_TRUE(Orvik::System::GetFileIdentity(path.c_str(), before));
    // Truncating and writing again keeps the same file, unlike a save by another process that puts
    // a new one at the path. Comparing the file's identity before and after the read would thus
    // find no difference; the load has to notice the new content.
    RunAfterNextSettingsRead([&] { std::ofstream(path, std::ios::trunc) << good; });
    testing::internal::CaptureStderr();
    Settings().Load();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(30.0, Settings().GetOutputRefreshRate()) << log;
    EXPECT_TRUE(CorruptCopies(path).empty()) << log;
    EXPECT_EQ(good, ReadText(path));
    Orvik::System::CFileIdentity after;
    ASSERT_TRUE(Orvik::System::GetFileIdentity(path.c_str(), after));
    // Guards the test's own setup: if the rewrite had made a new file, this would be the case of a
    // replaced file, which another test covers.
    EXPECT_TRUE(before == after) << "the test rewrote another file";
}
} // namespace
