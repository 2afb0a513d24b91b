/*
 * Tests the property value that stores a VST3 plug-in in a document, together with the search that
 * finds its module again. The fixture builds plug-in folders in a temporary folder from copies of
 * the probe; tests load a class from them, serialize the value, change what is on disk, and
 * restore it. Two questions run through the tests: which path a stored form resolves to, and
 * whether code from that path may run. The rest covers folder walks and their bounds, the name
 * checker, class iteration and the registration of the value.
 */
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/ModuleTrust.h"
#include "hosting/PluginRelocationCaches.h"
#include "hosting/modules/CPluginFolderWalk.h"
#include "hosting/tests/CModulePipe.h"
#include "hosting/vst3/CVST3PluginFileChecker.h"
#include "hosting/vst3/CVST3PluginIterator.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"
#include "hosting/vst3/VST3ModuleSearch.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/tests/CVST3Probe.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;
namespace fs = std::filesystem;

namespace
{
// Collects the messages so that tests can count them; a restore that refuses to run a module is
// expected to say so exactly once.
class CValueLog : public Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

std::string ReadStoredText(const Serialization::CMemDataObject& record, const char* name)
{
    // Stays null when the read fails; the caller then gets an empty string beside the failed
    // expectation.
    char* text = nullptr;
    EXPECT_TRUE(record.ReadString(name, text)) << name;
    // ReadString hands over an array that the caller must free. The returned string is built from
    // it before owned releases it.
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "";
}

// Plug-in folders in a temporary folder, with copies of the probe bundle and
// of its binary as a single ".vst3" file.
class VST3PluginValueFolders : public ::testing::Test
{
protected:
    void SetUp() override { state = &ResetProbe(); }
    // Values are locals of the test bodies and are gone by now, so an object still alive was
    // leaked by a value or by a search.
    void TearDown() override { EXPECT_EQ(state->liveObjects, 0); }

    std::string Folder(const std::string& name) const
    {
        const std::string path = temp.File(name);
        fs::create_directories(path);
        return path;
    }
    // A bundle of the probe at the path (under the temporary folder), its
    // binary named after it.
    std::string PlaceBundle(const std::string& relative) const
    {
        const std::string path = temp.File(relative);
        // For "two/sub/fx.vst3" the stem is "fx", which makes the binary
        // "Contents/x86_64-linux/fx.so" inside the bundle. The extension is appended below rather
        // than replaced, so a stem with a dot in it stays whole.
        const fs::path binary = fs::path(path) / "Contents/x86_64-linux" / fs::path(path).stem();
        fs::create_directories(binary.parent_path());
        fs::copy_file(ProbeBinary(), binary.string() + ".so", fs::copy_options::overwrite_existing);
        return path;
    }
    // The probe's binary as a single-file module at the path.
    std::string PlaceFile(const std::string& relative) const
    {
        const std::string path = temp.File(relative);
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(ProbeBinary(), path, fs::copy_options::overwrite_existing);
        return path;
    }
    std::unique_ptr<CVST3PluginPropertyValue> NewValue(const std::string& folders) const
    {
        // The folders and the log are set before anything is loaded or restored, because both
        // steps resolve paths against the folders and report to the log.
        auto value = std::make_unique<CVST3PluginPropertyValue>();
        value->SetPluginFolders(folders);
        value->SetMessageLog(&log);
        return value;
    }
    std::unique_ptr<CVST3PluginPropertyValue> Restore(const Serialization::CMemDataObject& record,
                                                      const std::string& folders, bool* read = nullptr) const
    {
        auto value = NewValue(folders);
        // The result goes out through an optional pointer and not as an assertion, since some
        // tests expect the restore to fail.
        const bool ok = value->DeSerialize(record);
        if (read != nullptr)
            *read = ok;
        return value;
    }
    static Serialization::CMemDataObject Stored(const std::string& path, const std::string& id)
    {
        Serialization::CMemDataObject record;
        record.WriteString("type", "vst3");
        record.WriteString("path", path.c_str());
        record.WriteString("pluginID", id.c_str());
        // Without a saved state the record only names a plug-in, so a restore depends on the path
        // and the class alone.
        record.WriteBool("savedState", false);
        return record;
    }
    static Serialization::CMemDataObject Saved(const CVST3PluginPropertyValue& value)
    {
        Serialization::CMemDataObject record;
        EXPECT_TRUE(value.Serialize(record));
        return record;
    }

    TestSupport::CTempFolder temp;
    // Mutable because the const helpers hand it to values that write to it. As a member it
    // outlives the values made in a test body.
    mutable CValueLog log;
    Probes::ProbeState* state = nullptr;
};
} // namespace

TEST_F(VST3PluginValueFolders, TheStoredPathIsRelativeToTheFirstFolderHoldingTheModuleWithoutExtension)
{
    const std::string one = Folder("one");
    const std::string two = Folder("two");
    // Order matters: a relative path is tried against "one" before "two".
    const std::string folders = one + ";" + two;
    const struct
    {
        std::string module;
        std::string stored;
    } cases[] = {
        {PlaceBundle("two/sub/fx.vst3"), "sub/fx"},
        {PlaceBundle("one/fx.vst3"), "fx"},
        {PlaceFile("one/sub/single.vst3"), "sub/single"},
        {PlaceBundle("elsewhere/fx.vst3"), temp.File("elsewhere/fx")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.module);
        auto value = NewValue(folders);
        // Loading by hand accepts a module outside the folders too; the last case relies on that
        // and stores its full path, again without the extension.
        ASSERT_TRUE(value->LoadPlugin(c.module.c_str(), ProbeClass()));
        const Serialization::CMemDataObject record = Saved(*value);
        EXPECT_EQ(ReadStoredText(record, "type"), "vst3");
        EXPECT_EQ(ReadStoredText(record, "path"), c.stored);
        EXPECT_EQ(ReadStoredText(record, "pluginID"), ProbeClass().ToString());
        EXPECT_EQ(ReadStoredText(record, "pluginName"), "Probe Effect 0");
    }
}

// Restores of stored forms: where the module is found, and whether its code
// may run.
TEST_F(VST3PluginValueFolders, ARestoreFindsTheModuleAndLoadsItOnlyInsideTheFoldersOrWhenTheUserChoseIt)
{
    const std::string one = Folder("one");
    const std::string two = Folder("two");
    const std::string folders = one + ";" + two;
    PlaceBundle("two/sub/fx.vst3");
    PlaceFile("two/single.vst3");
    PlaceBundle("one/moved/renamed-fx.vst3");
    const std::string outside = PlaceBundle("outside/fx.vst3");
    // The links lie inside a plug-in folder but point to a bundle outside. Comparing the path text
    // alone would accept them, so the decision has to look at where a link leads.
    fs::create_directory_symlink(outside, one + "/linked.vst3");
    fs::create_directories(one + "/links");
    fs::create_directory_symlink(outside, one + "/links/searched.vst3");
    const std::string chosen = PlaceBundle("chosen/fx.vst3");
    // The choice is recorded for this one module; the bundle in "outside" lies just as far from
    // the folders and stays refused.
    Audio::PluginHost::AddUserChosenModule(chosen.c_str());
    const std::string id = ProbeClass().ToString();
    const std::string strip = ".vst3";

    // Each row gives a stored path and class, and expects whether an instance runs, which path the
    // value ends up with, and how many lines are logged. A module that is found but refused, or
    // that lacks the class, logs one line; one that is not found logs none. For the dot-dot row,
    // "zz/../../two/sub/fx" joined to "one" folds to "two/sub/fx" beside it, although no "zz"
    // exists on disk.
    const struct
    {
        const char* name;
        std::string stored;
        std::string id;
        bool running;
        std::string path;
        std::size_t logLines;
    } cases[] = {
        {"relative, second folder", "sub/fx", id, true, two + "/sub/fx.vst3", 0},
        {"a single-file module", "single", id, true, two + "/single.vst3", 0},
        {"written on Windows", "sub\\fx", id, true, two + "/sub/fx.vst3", 0},
        {"absolute inside", two + "/sub/fx", id, true, two + "/sub/fx.vst3", 0},
        {"dot-dot folded after the join", "zz/../../two/sub/fx", id, true, two + "/sub/fx.vst3", 0},
        {"moved: found by name", temp.File("gone/fx"), id, true, two + "/sub/fx.vst3", 0},
        {"renamed: found by the checker", "renamed", id, true, one + "/moved/renamed-fx.vst3", 0},
        {"lower-case identifier", "sub/fx", "50524f42454658001111222233334444", true, two + "/sub/fx.vst3",
         0},
        {"outside the folders", outside.substr(0, outside.size() - strip.size()), id, false, outside, 1},
        {"behind a link leading out", "linked", id, false, one + "/linked.vst3", 1},
        {"chosen by the user", chosen.substr(0, chosen.size() - strip.size()), id, true, chosen, 0},
        {"moved, found only behind a link leading out", temp.File("gone/searched"), id, false,
         temp.File("gone/searched.vst3"), 0},
        {"found nowhere", "nowhere-at-all", id, false, one + "/nowhere-at-all.vst3", 0},
        {"a class the module lacks", "sub/fx", FUID(Probes::ProbeAudioClass(7)).ToString(), false,
         two + "/sub/fx.vst3", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        auto value = Restore(Stored(c.stored, c.id), folders);
        EXPECT_EQ(value->GetPlugin() != nullptr, c.running);
        // The path is set even when nothing runs, so that the value can be stored again without
        // losing its reference. For a name found nowhere it is the one in the first folder.
        EXPECT_EQ(value->GetPath(), c.path);
        FUID expected;
        // Parsing the row's text makes the comparison independent of case, which the lower-case
        // row needs.
        ASSERT_TRUE(expected.FromString(c.id.c_str()));
        // The class asked for is kept as well, whether or not the module could supply it.
        EXPECT_EQ(value->GetClassID(), expected);
        EXPECT_EQ(log.lines.size(), c.logLines);
    }
}

TEST_F(VST3PluginValueFolders, AnIdentifierThatIsNot32HexadecimalDigitsIsIgnored)
{
    const std::string one = Folder("one");
    PlaceBundle("one/fx.vst3");
    const std::string id = ProbeClass().ToString();
    // These are 31 digits, 33 digits, 30 digits in braces (32 characters, so a check of length
    // alone would pass), 32 characters that are not hexadecimal, and nothing at all.
    for (const std::string& bad :
         {id.substr(1), id + "0", "{" + id.substr(2) + "}", std::string(32, 'G'), std::string()})
    {
        SCOPED_TRACE(bad);
        bool read = true;
        auto value = Restore(Stored("fx", bad), one, &read);
        // A default FUID means no class was taken over, and without a class nothing is loaded,
        // although the path is good.
        EXPECT_EQ(value->GetClassID(), FUID());
        EXPECT_EQ(value->GetPlugin(), nullptr);
    }
    // A partial restore keeps the current class.
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(temp.File("one/fx.vst3").c_str(), ProbeClass()));
    Serialization::CMemDataObject partial;
    partial.SetFlag(true);
    partial.WriteString("pluginID", "12345");
    // The malformed identifier does not fail the read; it is skipped, and the running instance
    // stays.
    EXPECT_TRUE(value->DeSerialize(partial));
    EXPECT_EQ(value->GetClassID(), ProbeClass());
    EXPECT_NE(value->GetPlugin(), nullptr);
}

TEST_F(VST3PluginValueFolders, AModuleFoundElsewhereIsRememberedOnceItHeldTheClass)
{
    const std::string one = Folder("one");
    // Two levels down, so joining the stored path to the folder cannot hit it and only the search
    // by name does.
    const std::string found = PlaceBundle("one/deep/er/cached.vst3");
    const std::string missing = temp.File("gone/cached");
    auto first = Restore(Stored(missing, ProbeClass().ToString()), one);
    EXPECT_NE(first->GetPlugin(), nullptr);
    Core::CCharString cached;
    // The key is the missing path with its extension put back, not the stored text.
    ASSERT_TRUE(Audio::PluginHost::GetVST3RelocationCache().TryGet(
        Core::CCharString((missing + ".vst3").c_str()), cached));
    EXPECT_STREQ(cached.GetCString(), found.c_str());
    // The second restore takes the cached path, even with the name now gone
    // from the folders' search.
    fs::rename(found, one + "/deep/er/other-name.vst3");
    // The link makes the remembered path valid again. Its target is still inside "one", so the
    // module may run, and the binary inside is still named after "cached".
    fs::create_directory_symlink(one + "/deep/er/other-name.vst3", found);
    auto second = Restore(Stored(missing, ProbeClass().ToString()), one);
    EXPECT_EQ(second->GetPath(), found);
    EXPECT_NE(second->GetPlugin(), nullptr);

    // A module found by name that lacks the class is not remembered.
    const std::string other = temp.File("gone2/cached");
    auto lacking = Restore(Stored(other, FUID(Probes::ProbeAudioClass(5)).ToString()), one);
    EXPECT_EQ(lacking->GetPlugin(), nullptr);
    // Remembering it would send later restores of this path straight to a module that cannot
    // supply the class.
    EXPECT_FALSE(Audio::PluginHost::GetVST3RelocationCache().TryGet(
        Core::CCharString((other + ".vst3").c_str()), cached));
}

TEST_F(VST3PluginValueFolders, ListingSearchingAndCheckingRunNoModuleCode)
{
    const std::string one = Folder("one");
    PlaceBundle("one/a/fx.vst3");
    PlaceFile("one/b/single.vst3");
    PlaceBundle("one/b/fx-renamed.vst3");
    std::vector<std::string> modules;
    ListVST3Modules(one.c_str(), modules, nullptr);
    // The order is part of the check: modules come out by name within each folder, so the result
    // does not depend on how the file system returns its entries.
    EXPECT_EQ(modules, (std::vector<std::string>{one + "/a/fx.vst3", one + "/b/fx-renamed.vst3",
                                                 one + "/b/single.vst3"}));
    // The list holds an empty entry between the two separators and a folder that does not exist;
    // neither may disturb the searches below.
    const System::CStringList folders = SplitVST3Folders((one + ";;" + temp.File("missing")).c_str());
    EXPECT_EQ(FindVST3Module(folders, "single.vst3", nullptr, nullptr), one + "/b/single.vst3");
    EXPECT_EQ(FindVST3Module(folders, "gone.vst3", nullptr, nullptr), "");
    // With an empty name the checker decides. "fx-renamed-old" shares its first ten characters
    // with "fx-renamed" but only two with "fx", so the module in "b" is taken although "a" is
    // walked first.
    CVST3PluginFileChecker checker(temp.File("x/fx-renamed-old.vst3").c_str(), ProbeClass());
    EXPECT_EQ(FindVST3Module(folders, "", &checker, nullptr), one + "/b/fx-renamed.vst3");
    // The probe records calls into it, so an empty record shows that the work was done from names
    // and files alone.
    EXPECT_TRUE(state->Names().empty()) << "a module's code ran";
}

// A pipe named like a module is neither listed nor loaded: the loader would
// wait on it for ever.
TEST_F(VST3PluginValueFolders, APipeNamedLikeAModuleIsNeitherListedNorLoaded)
{
    const std::string one = Folder("one");
    PlaceFile("one/b/single.vst3");
    // Opening a named pipe for reading blocks until a writer appears, so its type has to be
    // checked before anything opens it. The name sorts first, ahead of the real module.
    const Audio::PluginHost::Testing::CModulePipe pipe(one + "/a.vst3");
    std::vector<std::string> modules;
    ListVST3Modules(one.c_str(), modules, nullptr);
    EXPECT_EQ(modules, std::vector<std::string>{one + "/b/single.vst3"});
    // The load runs under a guard, so a loader that did wait would fail this expectation.
    EXPECT_TRUE(pipe.EndsWithoutWaiting(
        [&] { EXPECT_EQ(LoadVST3Plugin(pipe.path.c_str(), ProbeClass()), nullptr); }));
}

TEST_F(VST3PluginValueFolders, TheSearchIsBoundedInDepth)
{
    const std::string one = Folder("one");
    std::string deep = "one";
    // The condition includes the bound, which adds one level more than the walk may enter: a bound
    // of 3 would give four folders. The second module sits at the top of the same branch and shows
    // that the walk still lists what lies within reach.
    for (int level = 0; level <= Audio::PluginHost::CPluginFolderWalk::kMaxDepth; ++level)
        deep += "/d";
    PlaceFile(deep + "/deep.vst3");
    PlaceFile("one/d/shallow.vst3");
    std::vector<std::string> modules;
    ListVST3Modules(one.c_str(), modules, nullptr);
    EXPECT_EQ(modules, std::vector<std::string>{one + "/d/shallow.vst3"});
}

// A link to "/" inside a plug-in folder: the listing ends at the walk's
// entry bound with one log line, and a search over several roots shares that
// one bound. Links stay followed: a module linked in is found.
TEST_F(VST3PluginValueFolders, ALinkToTheRootEndsTheWalkAtItsEntryBound)
{
    const std::string one = Folder("one");
    const std::string elsewhere = PlaceBundle("elsewhere/linked.vst3");
    // "a" sorts before "b-root", so the two real modules are listed before the link to the root
    // uses up the entries.
    fs::create_directories(one + "/a");
    fs::create_directory_symlink(elsewhere, one + "/a/linked.vst3");
    PlaceFile("one/a/single.vst3");
    fs::create_directory_symlink("/", one + "/b-root");
    PlaceFile("two/after.vst3");
    const std::string two = temp.File("two");

    CValueLog listing;
    std::vector<std::string> modules;
    ListVST3Modules(one.c_str(), modules, &listing);
    // At least two, not exactly two: the walk may also meet modules that the machine itself has
    // below "/".
    ASSERT_GE(modules.size(), 2u);
    EXPECT_EQ(modules[0], one + "/a/linked.vst3");
    EXPECT_EQ(modules[1], one + "/a/single.vst3");
    // Reaching the bound is reported once for the walk and not once for each folder left out; the
    // line names the bound.
    ASSERT_EQ(listing.lines.size(), 1u);
    EXPECT_NE(listing.lines[0].find(std::to_string(Audio::PluginHost::CPluginFolderWalk::kMaxEntries)),
              std::string::npos)
        << listing.lines[0];

    CValueLog search;
    const System::CStringList folders = SplitVST3Folders((one + ";" + two).c_str());
    // "after.vst3" does exist in the second folder, but the first one has already spent the shared
    // entries.
    EXPECT_EQ(FindVST3Module(folders, "after.vst3", nullptr, &search), "")
        << "the second root is past the bound of the one walk";
    EXPECT_EQ(search.lines.size(), 1u);
    // The same search over "two" alone succeeds and adds no line, so the bound counts for each
    // search and does not carry over.
    EXPECT_EQ(FindVST3Module(SplitVST3Folders(two.c_str()), "after.vst3", nullptr, &search),
              two + "/after.vst3");
    EXPECT_EQ(search.lines.size(), 1u);
    EXPECT_TRUE(state->Names().empty()) << "a module's code ran";
}

TEST(VST3PluginFileChecker, MatchesALongEnoughCommonBeginningAndTheExtension)
{
    CVST3PluginFileChecker checker("/gone/ReverbFX.vst3", ProbeClass());
    // The name has 8 characters without its extension.
    EXPECT_EQ(checker.GetThreshold(), 4);
    // The common beginning must be longer than the threshold: "Rever" shares 5 characters and
    // passes, while "Reve" shares exactly 4 and does not. With another extension even the full
    // name fails.
    const std::pair<const char*, bool> cases[] = {
        {"ReverbFX.vst3", true}, {"Reverb2.vst3", true}, {"Reve.vst3", false},
        {"ReverbFX.so", false},  {"Delay.vst3", false},  {"Rever.vst3", true},
    };
    for (auto [name, passes] : cases)
        EXPECT_EQ(checker.Check("/f", name), passes) << name;
    // The threshold does not sink to 0 for a name of one letter; otherwise nearly any module could
    // match.
    EXPECT_EQ(CVST3PluginFileChecker("/a.vst3", ProbeClass()).GetThreshold(), 2);
}

TEST_F(VST3PluginValueFolders, TheStateMovesThroughTheStoredFormAndSurvivesAModuleThatIsMissingForAWhile)
{
    const std::string one = Folder("one");
    const std::string module = PlaceBundle("one/stateful.vst3");
    // The probe hands out these bytes when asked for its state, so they mark what was saved here.
    state->componentState = {'S', 'E', 'T', '1'};
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(module.c_str(), ProbeClass()));
    const Serialization::CMemDataObject record = Saved(*value);
    value.reset();

    // The module is missing: the state is kept and stored again.
    fs::rename(module, temp.File("stateful-away"));
    // From now on a fresh instance would report other bytes. If the old ones turn up at the end,
    // they came through the stored records.
    state->componentState = {'N', 'E', 'W', '!'};
    bool read = false;
    auto missing = Restore(record, one, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(missing->GetPlugin(), nullptr);
    // With no instance to take it, the state stays in the value, and saving writes that copy out
    // again.
    EXPECT_TRUE(missing->HasKeptState());
    const Serialization::CMemDataObject kept = Saved(*missing);
    // The display name comes from the record too, as no module is there to ask.
    EXPECT_STREQ(missing->GetPluginName().GetCString(), "Probe Effect 0");

    // Back again: the instance takes the kept state.
    fs::rename(temp.File("stateful-away"), module);
    auto back = Restore(kept, one, &read);
    EXPECT_TRUE(read);
    ASSERT_NE(back->GetPlugin(), nullptr);
    // Once the instance has taken the state the copy is dropped; later saves ask the plug-in
    // instead.
    EXPECT_FALSE(back->HasKeptState());
    EXPECT_EQ(state->componentStateSet, (std::vector<unsigned char>{'S', 'E', 'T', '1'}));
}

TEST_F(VST3PluginValueFolders, AStateUnderThePlainPluginNameIsStillRead)
{
    const std::string one = Folder("one");
    const std::string module = PlaceBundle("one/fx.vst3");
    state->componentState = {'O', 'L', 'D', '!'};
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(module.c_str(), ProbeClass()));
    CVST3StateData instanceState;
    // Current records keep the state under a key made from the class, so it is read from there
    // first and then written under the plain name.
    ASSERT_TRUE(
        Saved(*value).ReadObject(CVST3PluginPropertyValue::StateKey(ProbeClass()).c_str(), instanceState));
    value.reset();

    Serialization::CMemDataObject record = Stored("fx", ProbeClass().ToString());
    record.WriteBool("savedState", true);
    record.WriteObject("plugin", instanceState);
    // Bytes seen after this can only come from the restore below.
    state->componentStateSet.clear();
    bool read = false;
    auto restored = Restore(record, one, &read);
    EXPECT_TRUE(read);
    ASSERT_NE(restored->GetPlugin(), nullptr);
    EXPECT_EQ(state->componentStateSet, (std::vector<unsigned char>{'O', 'L', 'D', '!'}));

    // Neither record: the stored form is incomplete.
    Serialization::CMemDataObject without = Stored("fx", ProbeClass().ToString());
    without.WriteBool("savedState", true);
    // The flag promises a state, but neither key holds one, so the read reports failure.
    auto incomplete = Restore(without, one, &read);
    EXPECT_FALSE(read);
}

TEST_F(VST3PluginValueFolders, OversamplingAndEditorScalingReloadWithTheStateWhileACloneEqualsItsSource)
{
    const std::string one = Folder("one");
    const std::string module = PlaceBundle("one/fx.vst3");
    state->componentState = {'K', 'E', 'E', 'P'};
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(module.c_str(), ProbeClass()));
    // The copy is compared before the source changes, and serves below as a picture of the old
    // settings.
    std::unique_ptr<CVST3PluginPropertyValue> clone(value->Clone());
    EXPECT_TRUE(clone->IsEqual(*value));
    EXPECT_EQ(clone->GetPath(), module);

    // The count already includes the source and its clone, so the check is for growth and not for
    // a fixed number.
    const long before = CountCalls(*state, "initialize");
    state->componentStateSet.clear();
    // A change of oversampling builds a new instance. Its state has to be carried over, or the
    // user's settings would fall back to the defaults.
    ASSERT_TRUE(value->SetOversampling(2.0, 1));
    EXPECT_GT(CountCalls(*state, "initialize"), before);
    EXPECT_EQ(state->componentStateSet, (std::vector<unsigned char>{'K', 'E', 'E', 'P'}));
    ASSERT_NE(value->GetPlugin(), nullptr);

    const long beforeScaling = CountCalls(*state, "initialize");
    // Goes through the same reload, which the count of initialize calls shows again.
    value->SetAutoScaleEditor(true);
    EXPECT_GT(CountCalls(*state, "initialize"), beforeScaling);
    EXPECT_FALSE(clone->IsEqual(*value));

    auto other = NewValue(one);
    state->config.audioClasses = 2;
    ASSERT_TRUE(other->LoadPlugin(module.c_str(), ProbeClass(1)));
    EXPECT_FALSE(other->IsEqual(*value));
    // The pointer is compared as the exact base address. With several bases the address of an
    // interface can differ from that of the object, and a caller casts the untyped pointer
    // straight back to the interface.
    EXPECT_EQ(value->GetInterface("{14377BD3-DEBC-4D60-BB7D-88B3D99E4930}"),
              static_cast<void*>(static_cast<Audio::PluginHost::IPluginEditorScaling*>(value.get())));
}

TEST_F(VST3PluginValueFolders, ADifferentModuleForTheClassReplacesTheInstanceAndOneWithoutItDoesNot)
{
    const std::string one = Folder("one");
    const std::string first = PlaceBundle("one/first.vst3");
    const std::string second = PlaceBundle("one/second.vst3");
    auto value = NewValue(one);
    ASSERT_TRUE(value->LoadPlugin(first.c_str(), ProbeClass()));
    // LoadFile is given only a path and looks for the class the value already has. The failed
    // attempt must leave the path and the running instance as they were.
    EXPECT_FALSE(value->LoadFile(ProbeWithoutFactory().c_str()));
    EXPECT_EQ(value->GetPath(), first);
    EXPECT_NE(value->GetPlugin(), nullptr);
    EXPECT_TRUE(value->LoadFile(second.c_str()));
    EXPECT_EQ(value->GetPath(), second);
    EXPECT_NE(value->GetPlugin(), nullptr);
}

TEST_F(VST3PluginValueFolders, TheIteratorGivesOneFactoryPerAudioClassWhoseValueLoadsThatClass)
{
    state->config.audioClasses = 2;
    CVST3PluginIterator classes(ProbeBundle().c_str());
    std::vector<std::string> names;
    std::unique_ptr<Audio::PluginHost::IAudioPluginPropertyValueFactory> second;
    for (classes.Reset(); !classes.IsDone(); classes.Next())
    {
        names.emplace_back(classes.GetValue()->GetName());
        // The iterator moves on, so the factory is cloned to be kept. Each round replaces the
        // clone, which leaves the one for the last class.
        second.reset(classes.GetValue()->Clone());
    }
    // Past the end there is no factory, and the iterator says so with null.
    EXPECT_EQ(classes.GetValue(), nullptr);
    // Ended before the clone is used, which shows that a factory does not need its iterator any
    // more.
    classes.End();
    EXPECT_EQ(names, (std::vector<std::string>{"Probe Effect 0", "Probe Effect 1"}));
    // The new value arrives with its class already loaded, as the plug-in name below comes from
    // the second class.
    std::unique_ptr<Audio::PluginHost::IAudioPluginPropertyValue> value(second->CreateValue());
    auto* loaded = dynamic_cast<CVST3PluginPropertyValue*>(value.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassID(), ProbeClass(1));
    EXPECT_STREQ(loaded->GetPluginName().GetCString(), "Probe Effect 1");

    CVST3PluginIterator none(ProbeWithoutFactory().c_str());
    // A module without a factory has no classes, so the walk is over right after Reset.
    none.Reset();
    EXPECT_TRUE(none.IsDone());
}

TEST(VST3PluginValueRegistry, TheRegistryMakesTheValueForBothInterfacesAndTheLoader)
{
    using DataModel::Objects::IDynamicPropertyValue;
    using DataModel::Objects::IDynamicPropertyValueLoader;
    const char* valueId = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
    // The cast and the identity passed in must name the same interface, because static_cast checks
    // nothing at run time. The object is then owned through that interface.
    std::unique_ptr<IDynamicPropertyValue> dynamic(static_cast<IDynamicPropertyValue*>(
        Runtime::CreateRegisteredObject(valueId, Runtime::TTypeIdentity<IDynamicPropertyValue>::Id)));
    ASSERT_NE(dynamic, nullptr);
    EXPECT_STREQ(dynamic->GetTypeId(), valueId);
    // The same class is asked for its second interface, which gives a new object and not another
    // view of the first.
    std::unique_ptr<Audio::PluginHost::IAudioPluginPropertyValue> plugin(
        static_cast<Audio::PluginHost::IAudioPluginPropertyValue*>(Runtime::CreateRegisteredObject(
            valueId, Runtime::TTypeIdentity<Audio::PluginHost::IAudioPluginPropertyValue>::Id)));
    EXPECT_NE(plugin, nullptr);
    // The loader is registered under an identifier of its own and is only looked up here, not
    // created.
    EXPECT_TRUE(Runtime::IsClassRegistered("{5B0B1FE2-600B-465C-8475-406D0F298701}",
                                           Runtime::TTypeIdentity<IDynamicPropertyValueLoader>::Id));
}
