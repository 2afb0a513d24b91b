/*
 * Loads, runs and unloads the module, and inspects the built file and its data folder. These tests
 * hold the module and hosts themselves instead of using the shared fixture. Hosts live in inner
 * scopes so that they are gone before Unload is called. The last two tests load nothing and look
 * at the symbol table and the folders on disk.
 */
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"
#include "plugin/vst2/tests/TestModuleCopy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
using VSTHost::CVSTModule;
using VSTHost::CVSTTestHost;

std::string RunCommand(const std::string& command)
{
    std::string output;
    // pclose is the deleter, so the pipe is closed on each way out. A failed popen gives an empty
    // text, just as a silent command does.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t n = 0;
    // A read may return less than a full buffer, so only the n bytes received are appended; 0 ends
    // the loop.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe.get())) > 0)
        output.append(buffer, n);
    return output;
}

TEST(ModuleLifecycle, AHostAnsweringVersionZeroGetsNoEffect)
{
    CVSTModule module;
    ASSERT_TRUE(module.Load(CTestModuleCopy::Path())) << module.GetError();
    {
        CVSTTestHost host;
        host.versionAnswer = 0;
        EXPECT_FALSE(host.Open(module));
        // A single call in all: after the version answer of 0 the module asks the host nothing
        // more.
        EXPECT_EQ(host.GetCalls().GetCalls().size(), 1u);
    }
    {
        // The second version query, after the filter was built, fails: the
        // filter is freed (the leak checker watches).
        CVSTTestHost host;
        host.versionAnswers = 1;
        EXPECT_FALSE(host.Open(module));
        EXPECT_EQ(host.GetCalls().GetCalls(audioMasterVersion).size(), 2u);
    }
    EXPECT_TRUE(module.Unload());
}

TEST(ModuleLifecycle, UnloadAndReloadAfterAudioRan)
{
    CVSTModule module;
    // The second round loads the module again in the process that has just unloaded it.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(module.Load(CTestModuleCopy::Path())) << module.GetError();
        {
            CVSTTestHost first;
            CVSTTestHost second;
            ASSERT_TRUE(first.Open(module));
            ASSERT_TRUE(second.Open(module));
            first.Resume(44100.0f, 256);
            second.Resume(48000.0f, 128);
            std::vector<std::vector<float>> input(2, std::vector<float>(4096, 0.25f));
            first.Process(input);
            second.Process(input);
            // The second host goes out of scope while still resumed, so both a suspended and a
            // running effect are ended before the unload.
            first.Suspend();
        }
        EXPECT_TRUE(module.Unload());
    }
}

TEST(ModuleLifecycle, TheModuleExportsOnlyItsEntryPointsAndNoUniqueSymbols)
{
    std::string symbols = RunCommand(std::string("readelf --dyn-syms -W '") + ORVIK_VST2_MODULE + "'");
    ASSERT_NE(symbols.find("VSTPluginMain"), std::string::npos) << symbols;
    EXPECT_EQ(symbols.find("UNIQUE"), std::string::npos) << "unique symbols keep the module loaded";
    // The filter skips the three heading lines, drops local and undefined symbols by fields 5 and
    // 7, and prints the names in field 8.
    std::string exported =
        RunCommand(std::string("readelf --dyn-syms -W '") + ORVIK_VST2_MODULE +
                   "' | awk '$5 != \"LOCAL\" && $7 != \"UND\" && NR > 3 {print $8}' | sort");
    EXPECT_EQ(exported, "VSTPluginMain\nmain\n");
}

TEST(ModuleLifecycle, TheFactoryDataFolderLiesBesideTheModule)
{
    std::string path = ORVIK_VST2_MODULE;
    // Cuts the three characters of the .so ending, so Halcyra.so leads to the folder "Halcyra
    // data".
    std::string data = path.substr(0, path.size() - 3) + " data";
    for (const char* folder : {"Model", "Skins", "Presets", "About", "Legal"})
        EXPECT_TRUE(std::filesystem::is_directory(data + "/" + folder)) << folder;
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
