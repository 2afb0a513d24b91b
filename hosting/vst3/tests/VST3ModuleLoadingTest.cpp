/*
 * Loads a probe plug-in through the real loader and checks the life of its module: which binary a
 * path names, when the module is entered and left, which modules are refused, and how classes,
 * categories and default folders are reported. A test sets the probe's configuration first, then
 * loads, then reads the calls the probe recorded in the shared state. That state stays readable
 * after the module is unloaded, which is how the last calls of a teardown are checked.
 */
#include "dsp/CFilterProductInfo.h"
#include "foundation/core/IMessageLog.h"
#include "hosting/modules/PluginModule.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/CVST3ShellIterator.h"
#include "hosting/vst3/VST3Module.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include "testsupport/CTempFolder.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;
using Probes::ProbeConfig;

// The lines logged by the loader.
class CVST3TestLog : public Orvik::Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

namespace
{
// Asks the dynamic loader itself instead of the recorded calls, so a handle that was never closed
// shows up even when ModuleExit ran.
bool ProbeIsLoaded()
{
    // RTLD_NOLOAD gives a handle only if the binary is already in the process, and never loads it.
    void* handle = dlopen(ProbeBinary().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A handle obtained this way also counts as a reference. Without the dlclose the check would
    // keep the module loaded and spoil each later check.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
} // namespace

class VST3ModuleLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override { state = &ResetProbe(); }
    // Runs after the locals of the test body are gone, so adapters held there have already
    // released their objects.
    void TearDown() override { EXPECT_EQ(state->liveObjects, 0); }

    Probes::ProbeState* state = nullptr;
    CVST3TestLog log;
};

TEST_F(VST3ModuleLoadingTest, BundlesAndVST3FilesNameTheirBinary)
{
    // A bundle is a folder and resolves to the binary inside it, with or without a trailing slash,
    // while a single-file module is its own binary. The bundle's inner binary is not accepted as a
    // module path, and a missing path or null gives an empty string.
    EXPECT_EQ(GetVST3ModuleBinary(ProbeBundle().c_str()), ProbeBinary());
    EXPECT_EQ(GetVST3ModuleBinary((ProbeBundle() + "/").c_str()), ProbeBinary());
    EXPECT_EQ(GetVST3ModuleBinary(ProbeWithoutFactory().c_str()), ProbeWithoutFactory());
    EXPECT_EQ(GetVST3ModuleBinary(ProbeBinary().c_str()), "");
    EXPECT_EQ(GetVST3ModuleBinary("/nonexistent.vst3"), "");
    EXPECT_EQ(GetVST3ModuleBinary(nullptr), "");
}

// Two instances enter the module once and leave it after the last; then
// the module is really unloaded and nothing of it runs any more.
TEST_F(VST3ModuleLoadingTest, TwoInstancesEnterOnceAndExitAfterTheLast)
{
    auto first = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass(), &log);
    ASSERT_NE(first, nullptr);
    auto second = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass(), &log);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CountCalls(*state, "ModuleEntry"), 1);
    // The module is shared, so releasing one of the two instances must leave it entered and loaded
    // for the other.
    first.reset();
    EXPECT_EQ(CountCalls(*state, "ModuleExit"), 0);
    EXPECT_TRUE(ProbeIsLoaded());
    second.reset();
    // ModuleExit has to be the very last recorded call: anything after it would be a call into a
    // module that was already told to shut down.
    std::vector<std::string> names = state->Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "ModuleExit");
    EXPECT_EQ(CountCalls(*state, "ModuleExit"), 1);
    EXPECT_FALSE(ProbeIsLoaded());
    EXPECT_TRUE(log.lines.empty());
}

// A prepared plug-in released while processing is switched off first, then
// disconnected and terminated.
TEST_F(VST3ModuleLoadingTest, DestructionSwitchesOffBeforeDisconnectingAndTerminating)
{
    auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass(), &log);
    ASSERT_NE(adapter, nullptr);
    Orvik::Audio::DSP::ProcessingSetup setup;
    setup.maxBlockSize = 256;
    adapter->GetProcessor().Prepare(48000.0, setup);
    // Taken after Prepare, so the names read from this mark on belong to the destruction alone.
    std::size_t mark = state->Names().size();
    adapter.reset();
    std::vector<std::string> names = state->Names(mark);
    long processing = IndexOf(names, "setProcessing:0");
    long inactive = IndexOf(names, "setActive:0");
    long disconnect = IndexOf(names, "disconnect");
    long terminate = IndexOf(names, "terminate");
    // Anchors the chain of comparisons. With the first index at 0 or above, each following index
    // must be larger, so a negative index for a call that was not recorded fails one of them.
    ASSERT_GE(processing, 0);
    EXPECT_LT(processing, inactive);
    EXPECT_LT(inactive, disconnect);
    EXPECT_LT(disconnect, terminate);
    // Counted over the whole run: the component and its separate controller are terminated once
    // each.
    EXPECT_EQ(CountCalls(*state, "terminate"), 2);
    EXPECT_EQ(names.back(), "ModuleExit");
}

TEST_F(VST3ModuleLoadingTest, ComponentAsItsOwnControllerIsInitializedTwiceWithTheSameApplication)
{
    // The configuration has to be set before the load, because the loader picks the controller
    // while it builds the adapter.
    state->config.controller = ProbeConfig::kSelfController;
    auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass(), &log);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->HasController());
    // One object plays both roles and is initialized once for each, and each time it sees the same
    // host name.
    EXPECT_EQ(CountCalls(*state, "initialize"), 2);
    EXPECT_EQ(CountCalls(*state, "host:Tarnwell's VST3 Host"), 2);
    // Created and initialized on the loading thread.
    for (const Probes::ProbeCall& call : state->calls)
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.name;
    // An object is not connected to itself.
    EXPECT_EQ(CountCalls(*state, "connect"), 0);
}

TEST_F(VST3ModuleLoadingTest, PluginsWithoutControllerStillLoad)
{
    state->config.controller = ProbeConfig::kNoController;
    auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass(), &log);
    ASSERT_NE(adapter, nullptr);
    EXPECT_FALSE(adapter->HasController());
    // The presets come from the controller's program lists, so without a controller the list is
    // empty but can still be asked for.
    EXPECT_EQ(adapter->GetPresets().GetCount(), 0);
    EXPECT_EQ(CountCalls(*state, "initialize"), 1);
}

// Every refusal gives null and one log line, with the module given back
// and every object of it released.
TEST_F(VST3ModuleLoadingTest, BadAndHostileModulesAreRefusedCleanly)
{
    // One refused module: how the probe is set up, the path to load, a part of the expected log
    // line, and whether the refusal comes late enough for terminate to be called.
    struct Case
    {
        const char* name;
        void (*configure)(ProbeConfig&);
        std::string path;
        const char* logged;
        bool terminated;
        bool entryFails = false;
    };
    // The rows follow the order of loading. Refusals up to the missing audio processor come before
    // initialize and expect no terminate; from the failing initialize on, terminate is expected,
    // even though that initialize reported failure. The limits are probed one step above: 65
    // buses, 129 channels, 100,001 programs. With 100,000 extra parameters the message says
    // 100001, as the probe has one of its own.
    const Case cases[] = {
        {"no factory", [](ProbeConfig&) {}, ProbeWithoutFactory(), "exports no \"GetPluginFactory\"", false},
        {"failing entry", [](ProbeConfig& c) { c.failModuleEntry = true; }, ProbeBundle(),
         "failed \"ModuleEntry\"", false, true},
        {"100,000 classes", [](ProbeConfig& c) { c.classCount = 100000; }, ProbeBundle(), "100000 classes",
         false},
        {"failing createInstance", [](ProbeConfig& c) { c.failCreateInstance = true; }, ProbeBundle(),
         "cannot create the class", false},
        {"lying queryInterface", [](ProbeConfig& c) { c.lyingQueryInterface = true; }, ProbeBundle(),
         "has no audio processor", false},
        {"failing initialize", [](ProbeConfig& c) { c.failInitialize = true; }, ProbeBundle(),
         "failed to initialize", true},
        {"2^31-1 buses", [](ProbeConfig& c) { c.busCount = 0x7FFFFFFF; }, ProbeBundle(), "2147483647 buses",
         true},
        {"65 buses", [](ProbeConfig& c) { c.busCount = 65; }, ProbeBundle(), "65 buses", true},
        {"129 channels", [](ProbeConfig& c) { c.busChannels = 129; }, ProbeBundle(), "a bus of 129 channels",
         true},
        {"100,001 parameters", [](ProbeConfig& c) { c.extraParameters = 100000; }, ProbeBundle(),
         "100001 parameters", true},
        {"100,001 programs", [](ProbeConfig& c) { c.programs = 100001; }, ProbeBundle(), "100001 programs",
         true},
    };
    for (const Case& test : cases)
    {
        // Clears both the calls and the configuration of the previous row, so that one fault is
        // tested at a time.
        state->Reset();
        test.configure(state->config);
        log.lines.clear();
        auto adapter = LoadVST3Plugin(test.path.c_str(), ProbeClass(), &log);
        EXPECT_EQ(adapter, nullptr) << test.name;
        // An assertion, since the next check reads the first line and would go past the end of an
        // empty log.
        ASSERT_EQ(log.lines.size(), 1u) << test.name;
        EXPECT_NE(log.lines[0].find(test.logged), std::string::npos) << test.name << ": " << log.lines[0];
        EXPECT_EQ(CountCalls(*state, "terminate") > 0, test.terminated) << test.name;
        EXPECT_EQ(state->liveObjects, 0) << test.name;
        EXPECT_FALSE(ProbeIsLoaded()) << test.name;
        // A module whose entry failed is not left through its exit.
        EXPECT_EQ(CountCalls(*state, "ModuleExit"), test.entryFails ? 0 : CountCalls(*state, "ModuleEntry"))
            << test.name;
    }
}

// Buses of the most channels load.
TEST_F(VST3ModuleLoadingTest, BusesOfTheMostChannelsLoad)
{
    // The limit is 128, the neighbour of the 129 channels that are refused. No log is passed here,
    // so the loader also has to work without one.
    state->config.busChannels = CVST3AudioProcessor::kMaxBusChannels;
    auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetProcessor().GetProcessInfo().GetOutputs().GetCount(), 128);
}

TEST_F(VST3ModuleLoadingTest, ClassesAreListedFoundAndDescribed)
{
    state->config.audioClasses = 2;
    CVST3ShellIterator iterator(ProbeBundle().c_str());
    std::vector<std::string> names;
    // The usual walk: Reset goes to the first class, and GetClassInfo is read only while IsDone is
    // false.
    for (iterator.Reset(); !iterator.IsDone(); iterator.Next())
        names.emplace_back(iterator.GetClassInfo().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Probe Effect 0", "Probe Effect 1"}));
    // The iterator is still in scope, so it is Close, not its destructor, that must let go of the
    // module.
    iterator.Close();
    EXPECT_FALSE(ProbeIsLoaded());

    EXPECT_TRUE(VST3ModuleHasClass(ProbeBundle().c_str(), ProbeClass(1)));
    // With two audio classes the valid indexes are 0 and 1, so class 2 is the first one missing. A
    // module without a factory answers false as well.
    EXPECT_FALSE(VST3ModuleHasClass(ProbeBundle().c_str(), ProbeClass(2)));
    EXPECT_FALSE(VST3ModuleHasClass(ProbeWithoutFactory().c_str(), ProbeClass(0)));

    // The first class has no vendor of its own: the factory's is taken.
    for (auto [k, vendor, category] : {std::tuple{0, "Probe Works", 9}, {1, "Probe Class Works", 8}})
    {
        auto adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass(k), &log);
        ASSERT_NE(adapter, nullptr);
        const DSP::IConstFilterProductInfo& info = adapter->GetInfo();
        EXPECT_EQ(std::string(info.GetName()), "Probe Effect " + std::to_string(k));
        EXPECT_STREQ(info.GetVendor(), vendor);
        EXPECT_STREQ(info.GetCopyright(), vendor);
        EXPECT_STREQ(info.GetVersion(), "1.2.3");
        EXPECT_EQ(info.GetCategory(), category);
    }
}

TEST(VST3CategoryTest, SubCategoriesGiveTheirCodes)
{
    // The part after "Fx|" decides the code, and further parts change nothing: "Fx|Dynamics|Mono"
    // gives 4. An effect of unlisted kind gives 0, while text that starts with neither "Fx" nor
    // "Instrument" gives 14. Case counts, so "fx|Reverb" is 14 and not 9.
    const std::pair<const char*, int> table[] = {
        {"Fx|Analyzer", 3},
        {"Fx|Dynamics|Mono", 4},
        {"Fx|Filter", 6},
        {"Fx|Distortion", 7},
        {"Fx|Delay", 8},
        {"Fx|Reverb|Room", 9},
        {"Fx|Modulation", 10},
        {"Instrument|Synth", 1},
        {"Fx|Generator", 12},
        {"Fx|Spatial", 0},
        {"Fx", 0},
        {"Spatial", 14},
        {"", 14},
        {"fx|Reverb", 14},
    };
    for (auto [text, code] : table)
        EXPECT_EQ(VST3SubCategoryToProductCategory(text), code) << text;
    EXPECT_EQ(VST3SubCategoryToProductCategory(nullptr), 14);

    OrvikExt::VST3::PClassInfo2 classInfo{};
    // Fills the name to its last character and leaves no terminating null, so the conversion has
    // to stop at the 64 characters of the array.
    std::memset(classInfo.name, 'n', sizeof classInfo.name);
    std::strcpy(classInfo.vendor, "Maker");
    std::strcpy(classInfo.version, "2.0");
    std::strcpy(classInfo.subCategories, "Fx|Delay");
    DSP::CFilterProductInfo info;
    SetProductInfoFromClassInfo2(info, classInfo);
    EXPECT_EQ(std::string(info.GetName()), std::string(64, 'n'));
    EXPECT_STREQ(info.GetCopyright(), "Maker");
    EXPECT_EQ(info.GetCategory(), 8);
}

TEST(VST3FoldersTest, DefaultFoldersAreTheExistingOnes)
{
    Orvik::TestSupport::CTempFolder home;
    std::string user = home.File(".vst3");
    // The home folder is still empty at this point; the folder is created just below, and the same
    // call then has to put it first.
    EXPECT_EQ(MakeDefaultVST3PluginsFolder(home.Path().c_str()).find(user), std::string::npos)
        << "a folder that does not exist is left out";
    ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
    std::string folders = MakeDefaultVST3PluginsFolder(home.Path().c_str());
    EXPECT_EQ(folders.substr(0, user.size()), user);
    std::string expected = user;
    // The system folders depend on the machine running the test, so the expected list is built
    // from those that exist, in this order and joined by ";".
    for (const char* system : {"/usr/local/lib/vst3", "/usr/lib/vst3"})
        if (access(system, F_OK) == 0)
            expected += std::string(";") + system;
    EXPECT_EQ(folders, expected);
    EXPECT_STREQ(GetVST3PluginFileExtension(), "vst3");
}
