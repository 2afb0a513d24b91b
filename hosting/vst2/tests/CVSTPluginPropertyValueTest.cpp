/*
 * Checks the property value that holds a plug-in by module path and identifier, from the folder
 * setting to saving and restoring. The fixture copies probe modules into a temporary folder,
 * builds values over a list of folders and passes stored records through them. A restore has to
 * find the module, by its path, by a search or by a remembered move, then decide whether it may be
 * loaded, and last give it its state. The smaller tests cover what this rests on: splitting the
 * setting, the default folders, the file checker and the iterator over a module's plug-ins.
 */
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/ModuleTrust.h"
#include "hosting/PluginRelocationCaches.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTPluginFileChecker.h"
#include "hosting/vst2/CVSTPluginIterator.h"
#include "hosting/vst2/CVSTPluginPropertyValueFactory.h"
#include "hosting/vst2/CVSTStateData.h"
#include "hosting/vst2/VSTPluginFolders.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "hosting/vst2/tests/CStateKeyCounter.h"
#include "testsupport/CTempFolder.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik;
using namespace Orvik::Audio::VSTHost;
using Orvik::Audio::VSTHost::Testing::CProbeModule;
namespace fs = std::filesystem;

namespace
{
// The identifier probe_effect reports. A record has to carry the same number, or a restore takes
// the module it finds for another plug-in.
constexpr std::int32_t kProbeUniqueID = 0x50726F62;

class CValueLog : public Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

// A preferences source holding the folder setting under one name.
class CFolderPreferences : public virtual Runtime::INamedObjectsFactory
{
public:
    explicit CFolderPreferences(std::string text, std::string name = "vst_plugins_paths")
        : m_text(std::move(text)), m_name(std::move(name))
    {
    }
    // Answers one name for one interface and gives null for the rest, so a test can show under
    // which names the setting is looked up.
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        if (m_name != name ||
            std::strcmp(interfaceId, Runtime::TTypeIdentity<DataModel::IConstCaptureString>::Id) != 0)
        {
            return nullptr;
        }
        // The result travels as void*, which forgets its type. The cast to the interface comes
        // first so that the address is that of the interface part, which is what the receiver
        // turns it back into.
        return static_cast<DataModel::IConstCaptureString*>(
            new DataModel::Objects::CCaptureString(m_text.c_str()));
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void*, const char*) const override { return false; }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }

private:
    std::string m_text;
    std::string m_name;
};

// Plug-in folders in a temporary folder, with copies of the probe modules.
class VSTPluginValueFolders : public ::testing::Test
{
protected:
    std::string Folder(const std::string& name) const
    {
        const std::string path = temp.File(name);
        fs::create_directories(path);
        return path;
    }
    // A copy of a probe module at the path (under the temporary folder).
    std::string Place(const char* probe, const std::string& relative) const
    {
        const std::string path = temp.File(relative);
        // Each copy is a file of its own, so the tests can hide or link it without touching the
        // probe module.
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(CProbeModule::Path(probe), path, fs::copy_options::overwrite_existing);
        return path;
    }
    std::unique_ptr<CVSTPluginPropertyValue> NewValue(const std::string& folders) const
    {
        auto value = std::make_unique<CVSTPluginPropertyValue>();
        CFolderPreferences preferences(folders);
        // The preferences object lives only until this function returns, so the folder text has to
        // be taken over during this call.
        value->ConnectPreferences(&preferences);
        value->SetMessageLog(&log);
        return value;
    }
    // The value's stored form read into a fresh value over the folders.
    std::unique_ptr<CVSTPluginPropertyValue> Restore(const Serialization::CMemDataObject& record,
                                                     const std::string& folders, bool* read = nullptr) const
    {
        // The value is returned even when reading fails; a test that cares passes read to tell the
        // two apart.
        auto value = NewValue(folders);
        const bool ok = value->DeSerialize(record);
        if (read != nullptr)
            *read = ok;
        return value;
    }
    static std::string StoredPath(const CVSTPluginPropertyValue& value)
    {
        Serialization::CMemDataObject record;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(value.Serialize(record));
        char* text = nullptr;
        EXPECT_TRUE(record.ReadString("path", text));
        std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }
    // A stored value naming the module and identifier, with a state record.
    static Serialization::CMemDataObject Stored(const std::string& path, std::int32_t pluginID)
    {
        Serialization::CMemDataObject record;
        record.WriteString("type", "vst");
        record.WriteString("path", path.c_str());
        record.WriteInt("pluginID", pluginID);
        // Says that no plug-in state is included; a test that adds one sets this to true.
        record.WriteBool("savedState", false);
        return record;
    }

    TestSupport::CTempFolder temp;
    // Shared by the values of a test, so lines add up until the test clears them. It is mutable
    // because the helpers are const while the values get a writable pointer to it.
    mutable CValueLog log;
};
} // namespace

TEST(VSTPluginFolderSetting, SplitsAtSemicolonsAndCutsAnOverlongListWithOneLogLine)
{
    CValueLog log;
    // The empty piece between the two semicolons is dropped, and so is the slash at the end of the
    // second folder.
    const System::CStringList two = SplitPluginFolders("/plugins/a;;/plugins/b/", &log);
    ASSERT_EQ(two.GetCount(), 2);
    EXPECT_STREQ(two.GetAt(0), "/plugins/a");
    EXPECT_STREQ(two.GetAt(1), "/plugins/b");
    EXPECT_TRUE(log.lines.empty());

    std::string many;
    // Folders are kept from the front, so /f63 still sits at index 63. What is cut, several short
    // folders and a very long one, shares a single log line.
    for (int n = 0; n < 70; ++n)
        many += "/f" + std::to_string(n) + ";";
    many += "/" + std::string(5000, 'x');
    const System::CStringList cut = SplitPluginFolders(many.c_str(), &log);
    EXPECT_EQ(cut.GetCount(), kMaxPluginFolders);
    EXPECT_STREQ(cut.GetAt(63), "/f63");
    EXPECT_EQ(log.lines.size(), 1U);

    // With its slash the long piece is one byte over the limit. It is left out as a whole, since a
    // shortened path would name another folder, and the folder after it is still read.
    const System::CStringList longPiece =
        SplitPluginFolders(("/a;/" + std::string(kMaxFolderBytes, 'y') + ";/b").c_str(), nullptr);
    ASSERT_EQ(longPiece.GetCount(), 2);
    EXPECT_STREQ(longPiece.GetAt(1), "/b");
}

TEST(VSTPluginFolderSetting, TheDefaultFoldersAreTheExistingOnesOfTheUsualSix)
{
    TestSupport::CTempFolder home;
    fs::create_directories(home.File(".lxvst"));
    // getenv returns a pointer into the environment, which setenv may change, so the value is
    // copied before HOME is replaced. HOME is put back before the first check.
    const char* previous = std::getenv("HOME");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("HOME", home.Path().c_str(), 1);
    const std::string folders = GetDefaultVSTPluginsFolder();
    setenv("HOME", saved.c_str(), 1);

    std::string expected = home.File(".lxvst");
    // What exists outside the home folder depends on the machine, so the expected list is built
    // from the folders found, after the one in the home folder and in this order.
    for (const char* folder :
         {"/usr/local/lib/vst", "/usr/local/lib/lxvst", "/usr/lib/vst", "/usr/lib/lxvst"})
    {
        if (fs::is_directory(folder))
            expected += std::string(";") + folder;
    }
    EXPECT_EQ(folders, expected);
    EXPECT_STREQ(GetVSTPluginFileExtension(), "so");
}

// A latency beyond the bound is used as the bound, with one log line.
TEST_F(VSTPluginValueFolders, ALatencyBeyondTheBoundIsUsedAsTheBoundWithOneLogLine)
{
    CProbeModule probe("probe_effect");
    // The bound for this setup is 480000: 10 s at 48000 Hz, the smaller of the two limits the line
    // names.
    probe.Config().initialDelay = INT_MAX;
    auto value = NewValue("");
    Audio::DSP::CAudioInitSetup setup;
    setup.sampleRate = 48000.0;
    setup.maxBlockSize = 64;
    value->Init(setup);
    ASSERT_TRUE(value->LoadPlugin(probe.path.c_str(), 0));
    const std::string line =
        "The plug-in \"Probe\" reports a latency of 2147483647 samples; 480000 are used, the most "
        "that 10 s and 256 MiB of bypass lines allow.";
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), line), 1);
}

// An effect that raises its parameter count to 2^31 - 1 once started: a
// save, a copy and an oversampling change (which reloads it through its
// state) each store the three parameters it had when loaded.
TEST_F(VSTPluginValueFolders, SaveCopyAndOversamplingKeepTheParametersKnownAtLoad)
{
    CProbeModule probe("probe_effect");
    probe.Config().numParamsWhenStarted = INT_MAX;
    auto value = NewValue("");
    Audio::DSP::CAudioInitSetup setup;
    setup.sampleRate = 48000.0;
    setup.maxBlockSize = 64;
    value->Init(setup);
    ASSERT_TRUE(value->LoadPlugin(probe.path.c_str(), 0));
    // The values of the stored plug-in state, read back through a kept state.
    auto storedKeys = [&](const CVSTPluginPropertyValue& stored)
    {
        // The state sits under a key made from the identifier. Three general keys, p0 to p2 and
        // two for the program make the 8 expected below.
        Serialization::CMemDataObject record;
        EXPECT_TRUE(stored.Serialize(record));
        CVSTStateData state;
        EXPECT_TRUE(record.ReadObject(CVSTPluginPropertyValue::StateKey(kProbeUniqueID).c_str(), state));
        EXPECT_TRUE(state.GetValues().HasValue("p2"));
        return Testing::CStateKeyCounter::Count(state);
    };
    EXPECT_EQ(storedKeys(*value), 8) << "version, bypassed, uniqueID, p0-p2, program";
    std::unique_ptr<CVSTPluginPropertyValue> copy(value->Clone());
    EXPECT_EQ(storedKeys(*copy), 8);
    copy.reset();
    ASSERT_TRUE(value->SetOversampling(2.0, 1));
    ASSERT_NE(value->GetPlugin(), nullptr);
    EXPECT_EQ(storedKeys(*value), 8);
}

TEST_F(VSTPluginValueFolders, TheSettingIsReadUnderItsFourNamesAndAnEmptyOneMeansTheDefaultFolders)
{
    const std::string a = Folder("a");
    for (const char* name :
         {"vst_plugins_paths", "vst_plugins_paths_x64", "vst_plugins_path", "vst_plugins_path_x64"})
    {
        SCOPED_TRACE(name);
        CVSTPluginPropertyValue value;
        // The setting has an empty piece and a final slash, so getting two plain folders also
        // shows that the text went through the splitting. The second folder was not created and is
        // listed all the same.
        CFolderPreferences preferences(a + ";;" + temp.File("b") + "/", name);
        value.ConnectPreferences(&preferences);
        const System::CStringList folders = value.GetPluginFolders();
        ASSERT_EQ(folders.GetCount(), 2);
        EXPECT_STREQ(folders.GetAt(0), a.c_str());
        EXPECT_STREQ(folders.GetAt(1), temp.File("b").c_str());
        EXPECT_EQ(value.GetPluginFolders().GetCount(), 2);
        // Copies share the setting.
        std::unique_ptr<CVSTPluginPropertyValue> copy(value.Clone());
        EXPECT_EQ(copy->GetPluginFolders().GetCount(), 2);
    }
    const auto unset = NewValue("");
    // An empty setting counts as unset, so the number of folders has to match the split default
    // list, whatever this machine has.
    const System::CStringList defaults =
        SplitPluginFolders(GetCachedDefaultVSTPluginsFolder().c_str(), nullptr);
    ASSERT_EQ(unset->GetPluginFolders().GetCount(), defaults.GetCount());
}

TEST_F(VSTPluginValueFolders, TheStoredPathIsRelativeToTheFirstFolderHoldingTheModuleWithoutExtension)
{
    const std::string one = Folder("one");
    const std::string two = Folder("two");
    const std::string folders = one + ";" + two;
    // Place runs while the table is built, so the three modules exist before the first pass. The
    // first module lies in the second folder, and its path is taken relative to that one; a module
    // in neither folder keeps its absolute path. The .so is dropped in each case.
    const struct
    {
        std::string module;
        std::string stored;
    } cases[] = {
        {Place("probe_effect", "two/sub/fx.so"), "sub/fx"},
        {Place("probe_effect", "one/fx.so"), "fx"},
        {Place("probe_effect", "elsewhere/fx.so"), temp.File("elsewhere/fx")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.module);
        auto value = NewValue(folders);
        ASSERT_TRUE(value->LoadPlugin(c.module.c_str(), 0));
        EXPECT_EQ(value->GetPluginID(), kProbeUniqueID);
        EXPECT_EQ(StoredPath(*value), c.stored);
    }
}

// Restores of stored forms: where the module is found, and whether its code
// may run.
TEST_F(VSTPluginValueFolders, ARestoreFindsTheModuleAndLoadsItOnlyInsideTheFoldersOrWhenTheUserChoseIt)
{
    const std::string one = Folder("one");
    const std::string two = Folder("two");
    const std::string folders = one + ";" + two;
    Place("probe_effect", "two/sub/fx.so");
    Place("probe_effect", "one/moved/renamed-fx.so");
    Place("probe_crashing_entry", "one/zz/crash.so");
    const std::string outside = Place("probe_effect", "outside/fx.so");
    // The link lies inside a folder but its target does not, and the target decides: this case
    // expects no plug-in and one log line.
    fs::create_symlink(outside, one + "/linked.so");
    const std::string chosen = Place("probe_effect", "chosen/fx.so");
    // Registers the module as the user's choice, which lets it load although it lies in neither
    // folder. outside/fx.so, a copy of the same probe, is not registered and is refused.
    Orvik::Audio::PluginHost::AddUserChosenModule(chosen.c_str());

    // In the dot-dot case the path is joined to the first folder, and one/zz/../../two/sub/fx
    // folds to two/sub/fx, so the folded path has to be the one compared with the folders. For
    // "renamed" the checker accepts renamed-fx.so because the first seven letters agree. A module
    // found nowhere keeps its stored path with .so added.
    const struct
    {
        const char* name;
        std::string stored;
        bool running;
        std::string path;
        std::size_t logLines;
    } cases[] = {
        {"relative, second folder", "sub/fx", true, two + "/sub/fx.so", 0},
        {"written on Windows", "sub\\fx", true, two + "/sub/fx.so", 0},
        {"absolute inside", two + "/sub/fx", true, two + "/sub/fx.so", 0},
        {"dot-dot folded after the join", "zz/../../two/sub/fx", true, two + "/sub/fx.so", 0},
        {"moved: found by name", temp.File("gone/fx"), true, two + "/sub/fx.so", 0},
        {"renamed: found by the checker", "renamed", true, one + "/moved/renamed-fx.so", 0},
        {"outside the folders", outside.substr(0, outside.size() - 3), false, outside, 1},
        {"behind a link leading out", "linked", false, one + "/linked.so", 1},
        {"chosen by the user", chosen.substr(0, chosen.size() - 3), true, chosen, 0},
        {"found nowhere", "nowhere-at-all", false, "nowhere-at-all.so", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        auto value = Restore(Stored(c.stored, kProbeUniqueID), folders);
        EXPECT_EQ(value->GetPlugin() != nullptr, c.running);
        EXPECT_EQ(value->GetPath(), c.path);
        // The identifier stays whether or not the plug-in runs, so the value still knows which one
        // was meant.
        EXPECT_EQ(value->GetPluginID(), kProbeUniqueID);
        EXPECT_EQ(log.lines.size(), c.logLines);
    }
}

TEST_F(VSTPluginValueFolders, AModuleFoundElsewhereIsRememberedAndOneHoldingAnotherPluginIsNotUsed)
{
    const std::string one = Folder("one");
    const std::string found = Place("probe_effect", "one/deep/er/cached.so");
    const std::string missing = temp.File("gone/cached");
    auto first = Restore(Stored(missing, kProbeUniqueID), one);
    EXPECT_NE(first->GetPlugin(), nullptr);
    Core::CCharString cached;
    // The key is the missing path with its extension, the value the place where the module was
    // found.
    ASSERT_TRUE(Audio::PluginHost::GetVSTRelocationCache().TryGet(
        Core::CCharString((missing + ".so").c_str()), cached));
    EXPECT_STREQ(cached.GetCString(), found.c_str());
    auto second = Restore(Stored(missing, kProbeUniqueID), one);
    EXPECT_EQ(second->GetPath(), found);

    // Another identifier: the module found by name is loaded, seen to hold
    // another plug-in and not used.
    log.lines.clear();
    // gone2 is a path not remembered yet, so this goes through the search by name. The value keeps
    // the identifier from the record, not that of the module it found.
    auto other = Restore(Stored(temp.File("gone2/cached"), 0x11223344), one);
    EXPECT_EQ(other->GetPlugin(), nullptr);
    EXPECT_EQ(other->GetPluginID(), 0x11223344);
    EXPECT_EQ(log.lines.size(), 1U);
}

TEST_F(VSTPluginValueFolders, TheStateMovesThroughTheStoredFormAndSurvivesAModuleThatIsMissingForAWhile)
{
    const std::string one = Folder("one");
    const std::string module = Place("probe_effect", "one/stateful.so");
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(module.c_str(), 0));
    value->GetInstance()->Call([](Orvik::Audio::Plugin::IAudioPlugin& plugin)
                               { plugin.GetProcessor().SetParameterValue(1, 0.25); });
    Serialization::CMemDataObject record;
    value->Serialize(record);

    // The new name lies outside the plug-in folder and ends in another extension, so neither the
    // stored path nor the search leads to the module.
    const std::string hidden = temp.File("stateful.so.hidden");
    fs::rename(module, hidden);
    bool read = false;
    // Reading succeeds without the module: the value keeps name and state from the record and
    // writes the state again when it is serialized.
    auto missing = Restore(record, one, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(missing->GetPlugin(), nullptr);
    EXPECT_TRUE(missing->HasKeptState());
    EXPECT_STREQ(missing->GetPluginName().GetCString(), "Probe");
    Serialization::CMemDataObject kept;
    missing->Serialize(kept);

    fs::rename(hidden, module);
    // Restored from what the value without a plug-in wrote, not from the first record, so 0.25 has
    // to have passed through the kept state.
    auto back = Restore(kept, one, &read);
    EXPECT_TRUE(read);
    ASSERT_NE(back->GetPlugin(), nullptr);
    float restored = 0.0f;
    back->GetInstance()->Call(
        [&](Orvik::Audio::Plugin::IAudioPlugin& plugin)
        {
            auto& adapter = dynamic_cast<CVSTPluginAdapter&>(plugin);
            restored = adapter.GetCaller().GetParameter(1);
        });
    EXPECT_FLOAT_EQ(restored, 0.25f);
    EXPECT_FALSE(back->HasKeptState());
}

TEST_F(VSTPluginValueFolders, ACloneEqualsItsSourceAndReloadKeepsTheStateWhileAFreshLoadDiffers)
{
    const std::string one = Folder("one");
    const std::string module = Place("probe_effect", "one/eq.so");
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(module.c_str(), 0));
    std::unique_ptr<CVSTPluginPropertyValue> clone(value->Clone());
    EXPECT_TRUE(value->IsEqual(*clone));
    auto fresh = NewValue(one);
    fresh->LoadPlugin(module.c_str(), 0);
    EXPECT_FALSE(value->IsEqual(*fresh));

    // The new value has to survive the reload that SetOversampling causes, then the stored record
    // and the restore; p2 is read from the restored plug-in's own save.
    value->GetInstance()->Call([](Orvik::Audio::Plugin::IAudioPlugin& plugin)
                               { plugin.GetProcessor().SetParameterValue(2, 0.75); });
    ASSERT_TRUE(value->SetOversampling(2.0, 1));
    ASSERT_NE(value->GetPlugin(), nullptr);
    Serialization::CMemDataObject record;
    value->Serialize(record);
    auto restored = Restore(record, one);
    float parameter = 0.0f;
    restored->GetInstance()->Call(
        [&](Orvik::Audio::Plugin::IAudioPlugin& plugin)
        {
            Serialization::CMemDataObject state;
            plugin.Serialize(state);
            double p2 = 0.0;
            state.ReadDouble("p2", p2);
            parameter = float(p2);
        });
    EXPECT_FLOAT_EQ(parameter, 0.75f);
    EXPECT_EQ(restored->GetOversamplingRatio(), 2.0);
}

TEST_F(VSTPluginValueFolders, AStateUnderThePlainPluginNameIsStillRead)
{
    const std::string one = Folder("one");
    Place("probe_effect", "one/plain.so");
    Serialization::CMemDataObject record = Stored("plain", kProbeUniqueID);
    record.WriteBool("savedState", true);
    Serialization::CMemDataObject state;
    state.WriteInt("version", 2);
    state.WriteBool("bypassed", false);
    state.WriteInt("uniqueID", kProbeUniqueID);
    state.WriteInt("programNumber", 1);
    state.WriteString("programName", "Kept");
    state.WriteDouble("p0", 0.5);
    CVSTStateData kept;
    ASSERT_TRUE(kept.DeSerialize(state));
    // The state goes under a fixed key here instead of the one made from the identifier, and the
    // restore has to accept it.
    record.WriteObject("plugin", kept);
    bool read = false;
    auto value = Restore(record, one, &read);
    EXPECT_TRUE(read);
    ASSERT_NE(value->GetPlugin(), nullptr);

    // savedState promises a state that the record does not have, so reading has to fail.
    Serialization::CMemDataObject without = Stored("plain", kProbeUniqueID);
    without.WriteBool("savedState", true);
    Restore(without, one, &read);
    EXPECT_FALSE(read);
}

// The checker decides by name and extension alone: it never loads a module.
TEST(VSTPluginFileChecker, MatchesALongEnoughCommonBeginningAndTheExtension)
{
    // In these rows the common beginning has to be longer than the threshold. For abcdefg that is
    // 3, so abcd with 4 letters passes, abc with 3 does not, and abXdefg shares only 2. For ab it
    // is 2, so abx fails, while the equal name ab passes with the same 2 letters.
    const struct
    {
        const char* missing;
        const char* candidate;
        bool passes;
    } cases[] = {
        {"/gone/abcdefg.so", "abcdefg-2.so", true},
        {"/gone/abcdefg.so", "abcd.so", true},
        {"/gone/abcdefg.so", "abc.so", false},
        {"/gone/abcdefg.so", "abXdefg.so", false},
        {"/gone/abcdefg.so", "abcdefg.dll", false},
        {"/gone/ab.so", "abx.so", false},
        {"/gone/ab.so", "ab.so", true},
        {"/gone/abcdefgh.so", "abcde.so", true},
        {"/gone/abcdefg.so", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.missing) + " / " + c.candidate);
        CVSTPluginFileChecker checker(c.missing, kProbeUniqueID);
        EXPECT_EQ(checker.Check("/anywhere", c.candidate), c.passes);
    }
    EXPECT_EQ(CVSTPluginFileChecker("/gone/abcdefg.so", 1).GetThreshold(), 3);
    EXPECT_EQ(CVSTPluginFileChecker("/gone/ab.so", 1).GetThreshold(), 2);
}

TEST(VSTPluginIterator, AShellGivesOneFactoryPerMemberWhoseValueLoadsThatMember)
{
    CProbeModule probe("probe_shell");
    CVSTPluginIterator plugins(probe.path.c_str());
    std::vector<std::string> names;
    std::vector<std::int32_t> ids;
    for (plugins.Reset(); !plugins.IsDone(); plugins.Next())
    {
        names.emplace_back(plugins.GetValue()->GetName());
        // GetPluginID is asked of the derived factory, so the cast relies on the iterator handing
        // out that type.
        ids.push_back(static_cast<const CVSTPluginPropertyValueFactory*>(plugins.GetValue())->GetPluginID());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Shell member 1", "Shell member 2", "Shell member 3"}));
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0x53680001, 0x53680002, 0x53680003}));
    // A second pass lists the members from the first again.
    plugins.Reset();
    EXPECT_STREQ(plugins.GetValue()->GetName(), "Shell member 1");
    plugins.End();
    EXPECT_EQ(plugins.GetValue(), nullptr);

    // A shell keeps several plug-ins in one module, so the path alone does not say which one is
    // meant; the identifier picks the second member.
    CVSTPluginPropertyValueFactory second(names[1], probe.path, ids[1]);
    std::unique_ptr<Audio::PluginHost::IAudioPluginPropertyValue> value(second.CreateValue());
    ASSERT_NE(value, nullptr);
    auto& vst = dynamic_cast<CVSTPluginPropertyValue&>(*value);
    EXPECT_EQ(vst.GetPluginID(), ids[1]);
    // With -1, which is not among the identifiers listed above, the factory gives null and not a
    // value without a plug-in.
    EXPECT_EQ(CVSTPluginPropertyValueFactory("none", probe.path, -1).CreateValue(), nullptr);
    std::unique_ptr<CVSTPluginPropertyValueFactory> copy(second.Clone());
    EXPECT_STREQ(copy->GetName(), "Shell member 2");
}
