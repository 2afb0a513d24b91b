/*
 * Saves and loads presets of the probe plug-in through real files in a temporary folder, and
 * checks that a refused file changes nothing. Each test starts with a reset probe and a newly
 * loaded adapter. It puts state bytes into the probe, lets the adapter save or load, then compares
 * the file's bytes and the calls the probe recorded. The damaged files start from a valid saved
 * image patched at fixed offsets, so those tests depend on the exact layout: a 48-byte header, the
 * chunks, then the chunk list.
 */
#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/VST3PresetData.h"
#include "hosting/vst3/tests/CVST3Probe.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;
using Orvik::TestSupport::CTempFolder;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result instead of an error, so a caller notices it
// only through its own size or content check.
Bytes ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The old content is truncated first. The malformed cases write to one path again and again, and a
// short image must not keep the tail of a longer one before it.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes the low byte first: the value 65 with count 4 becomes 65, 0, 0, 0. The bytes must already
// exist, since the vector is not grown.
void PutLE(Bytes& bytes, std::size_t at, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}
} // namespace

class VST3PresetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the load, so that the plug-in starts from the default
        // configuration and an empty call record.
        state = &ResetProbe();
        Load();
    }
    void Load()
    {
        // A failed ASSERT returns from this function only. When it happens under SetUp, GoogleTest
        // skips the test body, so the body may use the adapter unchecked.
        adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
        ASSERT_NE(adapter, nullptr);
    }
    // Sets what the probe will hand out on a save and forgets what it received on earlier loads.
    // Both texts must have at least 4 characters, because exactly 4 are copied whatever the
    // length.
    void SetStoredStates(const char* component, const char* controller)
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->componentState.assign(component, component + 4);
        state->controllerState.assign(controller, controller + 4);
        state->componentStateSet.clear();
        state->controllerStateSet.clear();
    }
    // Adds up the three ways state can reach the plug-in. Zero after a cleared call record means
    // that a load stopped before it applied anything.
    long StateCalls()
    {
        return CountCalls(*state, "setState") + CountCalls(*state, "setState:controller") +
               CountCalls(*state, "setComponentState");
    }
    // A valid preset of the probe with component "ABCD" and controller "WXYZ".
    Bytes SavedPreset()
    {
        SetStoredStates("ABCD", "WXYZ");
        std::string path = folder.File("saved.vstpreset");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(adapter->GetPresetFileSaver()->Save(path.c_str()));
        return ReadFile(path);
    }

    CTempFolder folder;
    Probes::ProbeState* state = nullptr;
    // Declared last and so destroyed first: the plug-in is gone before the temporary folder is
    // removed.
    std::unique_ptr<CVST3PluginAdapter> adapter;
};

// A preset saved and loaded again restores the component state, also into
// the controller's view of it, and the controller's own state.
TEST_F(VST3PresetFileTest, SavedPresetRoundTrips)
{
    Bytes image = SavedPreset();
    // Fatal, because the iterator ranges below read up to byte 40 and would run past a shorter
    // image.
    ASSERT_GE(image.size(), 48u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "VST3");
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 40), ProbeClass().ToString());

    // The probe now holds other bytes than the file, so the values found after the load can only
    // come from the file.
    SetStoredStates("0000", "0000");
    state->calls.clear();
    ASSERT_TRUE(adapter->GetPresetFileLoader()->Load(folder.File("saved.vstpreset").c_str()));
    EXPECT_EQ(state->componentStateSet, Bytes({'A', 'B', 'C', 'D'}));
    EXPECT_EQ(state->controllerStateSet, Bytes({'W', 'X', 'Y', 'Z'}));
    std::vector<std::string> names = state->Names();
    // The controller's own state must come last. Otherwise taking over the component state could
    // overwrite what the controller has just restored.
    EXPECT_LT(IndexOf(names, "setState"), IndexOf(names, "setComponentState"));
    EXPECT_LT(IndexOf(names, "setComponentState"), IndexOf(names, "setState:controller"));
}

TEST_F(VST3PresetFileTest, PresetOfAnotherClassIsRefused)
{
    Bytes image = SavedPreset();
    std::string other = ProbeClass(1).ToString();
    // Only the 32 characters of the class id change. The rest stays valid, so the id alone must
    // cause the refusal.
    std::memcpy(image.data() + 8, other.data(), 32);
    WriteFile(folder.File("other.vstpreset"), image);
    state->calls.clear();
    EXPECT_FALSE(adapter->GetPresetFileLoader()->Load(folder.File("other.vstpreset").c_str()));
    EXPECT_EQ(StateCalls(), 0);
}

// Every malformed file is refused before the plug-in sees any state.
TEST_F(VST3PresetFileTest, MalformedFilesApplyNothing)
{
    const Bytes valid = SavedPreset();
    // The saved layout: header 48, "ABCD" at 48, "WXYZ" at 52, the list at 56
    // with entries at 64 ("Comp") and 84 ("Cont").
    ASSERT_EQ(valid.size(), 56u + 8u + 2u * 20u);
    struct Case
    {
        const char* name;
        // Changes a copy of the valid image in place and may also change its length.
        std::function<void(Bytes&)> change;
    };
    // An entry is a 4-byte tag, an 8-byte offset and an 8-byte size, so the first entry has them
    // at 64, 68 and 76, the second at 84, 88 and 96. Several values lie just beyond a limit: in
    // the 104-byte image a list at 97 leaves 7 bytes for its 8-byte head, and 5 bytes from 48 end
    // at 53, inside the chunk at 52. Others catch sums that wrap around: 48 + (2^64 - 41) gives 7,
    // which would look in range.
    const Case cases[] = {
        {"truncated header", [](Bytes& b) { b.resize(47); }},
        {"wrong magic", [](Bytes& b) { b[0] = 'X'; }},
        {"version 0", [](Bytes& b) { PutLE(b, 4, 0, 4); }},
        {"class id not hex", [](Bytes& b) { b[20] = 'G'; }},
        {"list past the end", [](Bytes& b) { PutLE(b, 40, b.size() - 7, 8); }},
        {"list offset huge", [](Bytes& b) { PutLE(b, 40, ~std::uint64_t(0) - 3, 8); }},
        {"list inside the header", [](Bytes& b) { PutLE(b, 40, 8, 8); }},
        {"list without its tag", [](Bytes& b) { b[56] = 'l'; }},
        {"entries past the end", [](Bytes& b) { PutLE(b, 60, 3, 4); }},
        {"negative entry count", [](Bytes& b) { PutLE(b, 60, 0xFFFFFFFF, 4); }},
        {"chunk offset past the end", [](Bytes& b) { PutLE(b, 68, b.size() + 1, 8); }},
        {"chunk size past the end", [](Bytes& b) { PutLE(b, 76, b.size(), 8); }},
        {"chunk size wrapping", [](Bytes& b) { PutLE(b, 76, ~std::uint64_t(0) - 40, 8); }},
        {"chunk in the header", [](Bytes& b) { PutLE(b, 68, 40, 8); }},
        {"chunks overlapping", [](Bytes& b) { PutLE(b, 76, 5, 8); }},
        {"chunk overlapping the list", [](Bytes& b) { PutLE(b, 88, 54, 8); }},
        {"no component chunk", [](Bytes& b) { std::memcpy(b.data() + 64, "Info", 4); }},
        {"two component chunks", [](Bytes& b) { std::memcpy(b.data() + 84, "Comp", 4); }},
        {"controller state invalid after a valid component state", [](Bytes& b) { PutLE(b, 96, 100, 8); }},
        {"65 list entries",
         [](Bytes& b)
         {
             // Cuts off the old list but keeps the header and both chunks, so the list offset 56
             // in the header still fits.
             b.resize(56);
             Bytes list = {'L', 'i', 's', 't', 0, 0, 0, 0};
             PutLE(list, 4, 65, 4);
             for (int k = 0; k < 65; ++k)
             {
                 Bytes entry(20, 0);
                 std::memcpy(entry.data(), k == 0 ? "Comp" : "Info", 4);
                 // The "Info" entries are empty and start at 56, where the chunks end. They
                 // overlap nothing, which leaves the entry count as the only reason to refuse.
                 PutLE(entry, 4, k == 0 ? 48 : 56, 8);
                 PutLE(entry, 12, k == 0 ? 4 : 0, 8);
                 list.insert(list.end(), entry.begin(), entry.end());
             }
             b.insert(b.end(), list.begin(), list.end());
         }},
        {"64 MiB + 1", [](Bytes& b) { b.resize(kMaxVST3PresetFileSize + 1); }},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = valid;
        c.change(bytes);
        WriteFile(folder.File("bad.vstpreset"), bytes);
        state->calls.clear();
        EXPECT_FALSE(adapter->GetPresetFileLoader()->Load(folder.File("bad.vstpreset").c_str())) << c.name;
        EXPECT_EQ(StateCalls(), 0) << c.name;
    }
    {
        // Opening a named pipe for reading can wait forever for a writer, so the loader has to
        // refuse it without getting stuck.
        const Orvik::TestSupport::CWatchedFifo pipe(folder.File("pipe.vstpreset"));
        EXPECT_FALSE(adapter->GetPresetFileLoader()->Load(pipe.Path().c_str()));
        EXPECT_EQ(StateCalls(), 0);
        EXPECT_FALSE(pipe.Blocked());
    }
    // The same reader takes the unchanged file.
    WriteFile(folder.File("good.vstpreset"), valid);
    EXPECT_TRUE(adapter->GetPresetFileLoader()->Load(folder.File("good.vstpreset").c_str()));
}

// A list of 64 entries, among them unknown chunks, is read.
TEST_F(VST3PresetFileTest, SixtyFourEntriesAreRead)
{
    Bytes bytes = SavedPreset();
    bytes.resize(56);
    Bytes list = {'L', 'i', 's', 't', 64, 0, 0, 0};
    for (int k = 0; k < 64; ++k)
    {
        Bytes entry(20, 0);
        // One "Comp" entry is enough for a successful load. "WXYZ" stays in the file at 52, but no
        // entry refers to it.
        std::memcpy(entry.data(), k == 0 ? "Comp" : "Info", 4);
        PutLE(entry, 4, k == 0 ? 48 : 56, 8);
        PutLE(entry, 12, k == 0 ? 4 : 0, 8);
        list.insert(list.end(), entry.begin(), entry.end());
    }
    bytes.insert(bytes.end(), list.begin(), list.end());
    WriteFile(folder.File("many.vstpreset"), bytes);
    state->componentStateSet.clear();
    EXPECT_TRUE(adapter->GetPresetFileLoader()->Load(folder.File("many.vstpreset").c_str()));
    EXPECT_EQ(state->componentStateSet, Bytes({'A', 'B', 'C', 'D'}));
}

// A save that cannot write leaves the old file, answers false and leaves
// no temporary file behind.
TEST_F(VST3PresetFileTest, FailedSavesKeepTheOldFile)
{
    std::string locked = folder.File("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    std::string path = locked + "/kept.vstpreset";
    WriteFile(path, Bytes{'o', 'l', 'd'});
    // Without write permission on the folder no file can be created or renamed in it, while the
    // permissions of the old file itself stay as they were.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // A privileged user passes this check despite the mode, and the save would then succeed, so
    // the expectation is left out.
    if (access(locked.c_str(), W_OK) == 0)
        std::cout << "this user writes into read-only folders: only the other failures are checked\n";
    else
        EXPECT_FALSE(adapter->GetPresetFileSaver()->Save(path.c_str()));
    // The folder becomes writable again so that its content can be deleted at the end.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(ReadFile(path), Bytes({'o', 'l', 'd'}));

    // A folder in the target's place, and a folder that does not exist.
    std::string occupied = folder.File("occupied.vstpreset");
    ASSERT_EQ(mkdir(occupied.c_str(), 0755), 0);
    EXPECT_FALSE(adapter->GetPresetFileSaver()->Save(occupied.c_str()));
    EXPECT_FALSE(adapter->GetPresetFileSaver()->Save(folder.File("missing/x.vstpreset").c_str()));
    // The iterator does not descend and skips the dot entries, so the two are "locked" and
    // "occupied.vstpreset".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2)
        << "no temporary file is left";
}

// Without a controller only the component chunk is written and read.
TEST_F(VST3PresetFileTest, PluginWithoutControllerRoundTrips)
{
    // The old plug-in goes first, so that its teardown leaves no trace in the reset state. The
    // configuration must be set before Load, which creates the new plug-in.
    adapter.reset();
    state->Reset();
    state->config.controller = Probes::ProbeConfig::kNoController;
    Load();
    SetStoredStates("QRST", "----");
    std::string path = folder.File("plain.vstpreset");
    ASSERT_TRUE(adapter->GetPresetFileSaver()->Save(path.c_str()));
    Bytes image = ReadFile(path);
    // Header, one 4-byte chunk, the list head and a single entry make 80 bytes. A controller chunk
    // would add 24.
    EXPECT_EQ(image.size(), 48u + 4u + 8u + 20u);
    state->componentStateSet.clear();
    EXPECT_TRUE(adapter->GetPresetFileLoader()->Load(path.c_str()));
    EXPECT_EQ(state->componentStateSet, Bytes({'Q', 'R', 'S', 'T'}));
}

// The default folder is "VST3 Presets" in the documents folder when it
// exists, else the documents folder.
TEST_F(VST3PresetFileTest, DefaultFolderIsThePresetsFolderWhenItExists)
{
    CTempFolder home;
    // Copies the value, since a later setenv may invalidate the pointer from getenv. An unset
    // variable stays distinct from an empty one.
    auto keep = [](const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> oldHome = keep("HOME");
    const std::optional<std::string> oldConfig = keep("XDG_CONFIG_HOME");
    setenv("HOME", home.Path().c_str(), 1);
    // A configuration folder set by the real user could otherwise lead the lookup away from the
    // temporary home.
    unsetenv("XDG_CONFIG_HOME");
    const std::string documents = home.File("Documents");
    auto folderOf = [&]
    {
        CVST3Guard guard;
        // The text is copied into a string before the temporary preset object is destroyed.
        return std::string(CVST3PresetFile(guard, ProbeClass(), nullptr, nullptr).GetDefaultFolder());
    };
    const std::string without = folderOf();
    // mkdir creates one level only, so "Documents" must exist by now. The test does not create it
    // itself and relies on the first folderOf call, which therefore has to come before this line.
    ASSERT_EQ(mkdir((documents + "/VST3 Presets").c_str(), 0755), 0);
    const std::string with = folderOf();
    // The environment belongs to the whole process, so both variables get their old values back,
    // and one that was unset is removed again.
    for (auto [name, value] : {std::pair{"HOME", oldHome}, std::pair{"XDG_CONFIG_HOME", oldConfig}})
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    EXPECT_EQ(without, documents);
    EXPECT_EQ(with, documents + "/VST3 Presets");

    auto* file = dynamic_cast<CVST3PresetFile*>(adapter->GetPresetFileLoader());
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->GetFileFilter(), "*.vstpreset");
}
