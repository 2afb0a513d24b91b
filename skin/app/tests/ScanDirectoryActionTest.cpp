/*
 * Runs the folder scan against real temporary folders and checks which files and folders end up in
 * the model's collections, in which order and under which names. The fixture creates two small
 * trees, allows reading them and loads a model whose scan action is set up by the attributes of
 * each test. Tests set the folder string, run the action and read the items back through Members.
 * The threaded tests connect a scan of their own instead, whose results reach the collection only
 * when the test drains the invoker.
 */
#include "skin/app/tests/ModelActionTestSupport.h"

#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/model_actions/CScanDirectoryAction.h"
#include "skin/model/CSkinCollectionBase.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/TArgEventProvider.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The $item_id$ part stands for the item's own identifier, so the strings of the first file are
// found as files[0].name, files[0].path and so on.
constexpr const char* kItemMembers = R"(<STRING id="$item_id$.name"/><STRING id="$item_id$.relative_path"/>
    <STRING id="$item_id$.path"/><STRING id="$item_id$.absolute_path"/>)";

// Records every count a collection is given.
class CCountRecorder : public Core::TIArgCommand<int>
{
public:
    // The counts are kept in order of arrival, so a result that should have been dropped shows up
    // as an extra entry, and an empty list means that the count never changed.
    void Execute(int count) override { counts.push_back(count); }
    std::vector<int> counts;
};

class ScanDirectoryTest : public ModelActionTest
{
protected:
    // The first tree has files on three levels, one without an extension and one with two dots;
    // the second has a single file inside a subfolder and none at its top. Both must be allowed
    // for reading, or a scan would list nothing from them.
    ScanDirectoryTest()
    {
        for (const char* file :
             {"b.txt", "a.wav", "noext", "two.dots.wav", "sub/c.wav", "sub/d.txt", "sub/deep/e.wav"})
            WriteFile(first.Path(), file, "x");
        WriteFile(second.Path(), "other/x.wav", "x");
        AllowReading(first.Path());
        AllowReading(second.Path());
    }

    // A model with the folder string "dir", the collections "files" and
    // "dirs" and the action "scan" of the given attributes.
    bool LoadScan(const std::string& attributes)
    {
        // The files collection starts with two items, so an empty result proves that the scan
        // cleared it rather than left it alone.
        return LoadModel(std::string(R"(<STRING id="dir"/><STRING id="patterns"/>
            <COLLECTION id="files" count="2">)") +
                         kItemMembers + R"(</COLLECTION>
            <COLLECTION id="dirs" count="0">)" +
                         kItemMembers + R"(</COLLECTION>
            <ACTION id="scan" type="ScanDirectory" )" +
                         attributes + R"(/>
            <REQUIRED_OBJECTS object_ids="scan;files;dirs;dir;patterns"/>)");
    }
    // Roots are separated by semicolons and their order matters, as they are scanned in it. The
    // space at the end lets further attributes follow directly.
    std::string Roots() const { return "root_path=\"" + first.Path() + ";" + second.Path() + "\" "; }
    std::vector<std::string> Members(const char* collection, const char* member) const
    {
        std::vector<std::string> values;
        // The count is read from the collection after the run, so the result has as many entries
        // as the scan left there.
        for (int i = 0; i < Collection(collection)->GetCount(); ++i)
            values.push_back(
                Text((std::string(collection) + "[" + std::to_string(i) + "]." + member).c_str()));
        return values;
    }

    TestSupport::CTempFolder first;
    TestSupport::CTempFolder second;
};

struct ScanCase
{
    const char* name;
    const char* attributes;
    // The word FIRST stands for the path of the first temporary folder, which is not known yet
    // when the table of cases is built.
    const char* directory;
    std::vector<std::string> files;
    std::vector<std::string> dirs;
};

class ScanDirectoryTableTest : public ScanDirectoryTest, public ::testing::WithParamInterface<ScanCase>
{
};

TEST_P(ScanDirectoryTableTest, ListsTheFilesAndFoldersInWalkOrder)
{
    const ScanCase& c = GetParam();
    ASSERT_TRUE(
        LoadScan(std::string(R"(files_collection_id="files" directory_string_id="dir" )") + c.attributes))
        << log.All();
    String("dir")->SetValue(std::string(c.directory) == "FIRST" ? first.Path().c_str() : c.directory);
    ASSERT_TRUE(Run("scan"));
    EXPECT_EQ(Members("files", "relative_path"), c.files);
    EXPECT_EQ(Members("dirs", "relative_path"), c.dirs);
}

// Subfolders come before the files beside them and a folder comes before its contents, with names
// sorted within each group: sub, sub/deep, sub/deep/e.wav, sub/c.wav, then a.wav. Patterns choose
// what is listed, not where the walk goes: sub does not match *.wav, yet its files are found. The
// pattern *.* also takes noext, which has no dot.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanDirectoryTableTest,
    ::testing::Values(
        ScanCase{"StarDotStarListsEveryFile",
                 R"(wildcards="*.*")",
                 "FIRST",
                 {"a.wav", "b.txt", "noext", "two.dots.wav"},
                 {}},
        ScanCase{"FileTypesKeepTheirFilesButTheWalkGoesOn",
                 R"(recursive="1" file_types="*.wav;*.aif")",
                 "FIRST",
                 {"sub/deep/e.wav", "sub/c.wav", "a.wav", "two.dots.wav"},
                 {}},
        ScanCase{"OneCollectionForBoth",
                 R"(recursive="true" dirs_collection_id="files")",
                 "FIRST",
                 {"sub", "sub/deep", "sub/deep/e.wav", "sub/c.wav", "sub/d.txt", "a.wav", "b.txt", "noext",
                  "two.dots.wav"},
                 {}},
        ScanCase{"FoldersApart",
                 R"(recursive="true" dirs_collection_id="dirs" wildcards="*.txt;sub")",
                 "FIRST",
                 {"sub/d.txt", "b.txt"},
                 {"sub"}},
        ScanCase{"WithoutRecursion", R"(dirs_collection_id="dirs" wildcards="sub*")", "FIRST", {}, {"sub"}},
        ScanCase{"AMissingFolderClearsTheCollection", "", "/nonexistent/folder", {}, {}},
        ScanCase{"NoFolderAndNoRootsScansNothing", "", "", {}, {}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST_F(ScanDirectoryTest, ARelativeFolderIsTakenUnderTheFirstRootWhereItExists)
{
    ASSERT_TRUE(LoadScan(Roots() + R"(files_collection_id="files" directory_string_id="dir")")) << log.All();
    // Only the second root has a folder of this name, so the first root must be passed over
    // instead of ending the search.
    String("dir")->SetValue("other");
    ASSERT_TRUE(Run("scan"));
    // Without file_extensions the name loses its extension, while the path keeps it.
    EXPECT_EQ(Members("files", "name"), std::vector<std::string>{"x"});
    EXPECT_EQ(Members("files", "path"), std::vector<std::string>{"other/x.wav"})
        << "relative to the second root";
    EXPECT_EQ(Members("files", "absolute_path"), std::vector<std::string>{second.Path() + "/other/x.wav"});
}

TEST_F(ScanDirectoryTest, WithoutAFolderEveryRootIsScanned)
{
    ASSERT_TRUE(LoadScan(Roots() + R"(files_collection_id="files" recursive="1" file_extensions="1"
                                     wildcards_string_id="patterns")"))
        << log.All();
    String("patterns")->SetValue("b.*;no*;other/*");
    ASSERT_TRUE(Run("scan"));
    EXPECT_EQ(Members("files", "name"), (std::vector<std::string>{"b.txt", "noext", "x.wav"}));
    EXPECT_EQ(Members("files", "path"), (std::vector<std::string>{"b.txt", "noext", "other/x.wav"}));
}

TEST_F(ScanDirectoryTest, APathUnderNoRootStaysWholeAndANameKeepsItsFirstDots)
{
    ASSERT_TRUE(LoadScan(R"(root_path="/nowhere" files_collection_id="files" directory_string_id="dir"
                            wildcards="two*")"))
        << log.All();
    String("dir")->SetValue(first.Path().c_str());
    ASSERT_TRUE(Run("scan"));
    // The scanned folder is not below /nowhere, so there is no root to take off and the path stays
    // absolute. Only the last extension is cut from the name: two.dots.wav becomes two.dots.
    EXPECT_EQ(Members("files", "path"), std::vector<std::string>{first.Path() + "/two.dots.wav"});
    EXPECT_EQ(Members("files", "name"), std::vector<std::string>{"two.dots"});
}

TEST_F(ScanDirectoryTest, NeitherAFolderOutsideTheModelsFoldersNorALinkOutIsListed)
{
    // This folder is not passed to AllowReading, unlike the two of the fixture. It is tried
    // directly first, and then through a link placed inside an allowed folder.
    TestSupport::CTempFolder outside;
    WriteFile(outside.Path(), "secret.wav", "x");
    std::filesystem::create_directory_symlink(outside.Path(), first.Path() + "/sub/out");
    ASSERT_TRUE(
        LoadScan(R"(files_collection_id="files" directory_string_id="dir" recursive="1" wildcards="*.wav")"))
        << log.All();
    String("dir")->SetValue(outside.Path().c_str());
    ASSERT_TRUE(Run("scan"));
    EXPECT_TRUE(Members("files", "relative_path").empty());
    String("dir")->SetValue(first.Path().c_str());
    ASSERT_TRUE(Run("scan"));
    EXPECT_EQ(Members("files", "relative_path"),
              (std::vector<std::string>{"sub/deep/e.wav", "sub/c.wav", "a.wav", "two.dots.wav"}));
}

TEST_F(ScanDirectoryTest, OneBoundHoldsForTheWholeRunAcrossItsRootsWithOneLogLine)
{
    // The three roots hold 4000 files each, 12000 together. Being alike, they would each be cut or
    // none would if every root had its own bound, giving three log lines or none instead of one.
    std::vector<std::unique_ptr<TestSupport::CTempFolder>> roots(3);
    std::string list;
    for (auto& root : roots)
    {
        root = std::make_unique<TestSupport::CTempFolder>();
        for (int i = 0; i < 4000; ++i)
            std::ofstream(root->File("f" + std::to_string(i) + ".wav")) << "";
        AllowReading(root->Path());
        list += (list.empty() ? "" : ";") + root->Path();
    }
    ASSERT_TRUE(LoadScan("root_path=\"" + list + "\" files_collection_id=\"files\"")) << log.All();
    // The collection holds fewer items than the product's: the walk's bound
    // is what the row checks, not thousands of items.
    auto* files = dynamic_cast<CSkinCollectionBase*>(Collection("files"));
    ASSERT_NE(files, nullptr);
    files->SetItemBound(64);
    // Messages from loading are dropped here so that the counts below cover the run alone.
    log.entries.clear();
    ASSERT_TRUE(Run("scan"));
    EXPECT_EQ(Collection("files")->GetCount(), 64) << "as many as the collection holds";
    int cut = 0;
    for (const CRecordingLog::Entry& entry : log.entries)
        cut += entry.text.find("stopped at its bounds") != std::string::npos ? 1 : 0;
    EXPECT_EQ(cut, 1);
    EXPECT_LE(log.entries.size(), 2U) << log.All();
}

TEST_F(ScanDirectoryTest, ALinkToAParentFolderIsWalkedOnce)
{
    // The link leads from sub/deep back to the top folder. A walk that followed it again would add
    // paths such as sub/deep/up/a.wav to the four wav files that exist.
    std::filesystem::create_directory_symlink(first.Path(), first.Path() + "/sub/deep/up");
    ASSERT_TRUE(
        LoadScan(R"(files_collection_id="files" directory_string_id="dir" recursive="1" wildcards="*.wav")"))
        << log.All();
    String("dir")->SetValue(first.Path().c_str());
    ASSERT_TRUE(Run("scan"));
    EXPECT_EQ(Members("files", "relative_path").size(), 4U);
}

// A threaded scan connected by the test over the model, so that the test
// can disconnect and destroy it.
class ThreadedScanTest : public ScanDirectoryTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadScan(R"(files_collection_id="files")")) << log.All();
        for (int i = 0; i < 3000; ++i)
            WriteFile(big.Path(), "f" + std::to_string(i), "");
        connect.folders = allowed;
        // The big folder is allowed through the connection made here, which is the one the test's
        // own scan uses.
        connect.folders.AddReadFolder(big.Path().c_str());
        Containers::CNamedAttributes attributes;
        attributes.SetAttribute("threaded", "true");
        attributes.SetAttribute("directory_string_id", "dir");
        attributes.SetAttribute("files_collection_id", "files");
        scan.reset(ModelActions::CScanDirectoryActionFactory().CreateAction(attributes));
        ASSERT_TRUE(scan->Connect(connect));
        // The recorder is added after loading, so the initial count of two is not among its
        // entries.
        Collection("files")->GetCountChangedEvent().AddListener(&recorder);
    }
    // The recorder is a member of this fixture and the model belongs to the base, so the listener
    // must be removed before the recorder goes. The scan is destroyed before the last drain, so
    // publications still queued run without it.
    void TearDown() override
    {
        Collection("files")->GetCountChangedEvent().RemoveAllOf(&recorder);
        scan.reset();
        invoker.Drain();
    }
    // Waits until the invoker has had that many posts.
    void AwaitPosts(int posts)
    {
        // The time limit turns a walk that never posts into a failed test instead of one that
        // hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (invoker.Posts() < posts && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(invoker.Posts(), posts);
    }

    TestSupport::CTempFolder big;
    // Declared before the scan, so that it is destroyed after it.
    CModelConnect connect{model, invoker};
    std::unique_ptr<ICustomAction> scan;
    CCountRecorder recorder;
};

TEST_F(ThreadedScanTest, ARunPublishesOnlyItsOwnResults)
{
    // Posts are counted from here because the invoker may have had some already. Waiting for one
    // more means that the first result is queued but not yet applied.
    const int posts = invoker.Posts();
    String("dir")->SetValue(big.Path().c_str());
    scan->Execute();
    AwaitPosts(posts + 1);
    // The first publication waits; a second run starts a walk, and a third
    // stops that one.
    String("dir")->SetValue(second.Path().c_str());
    scan->Execute();
    String("dir")->SetValue(first.Path().c_str());
    scan->Execute();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (recorder.counts.empty() && std::chrono::steady_clock::now() < deadline)
    {
        invoker.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The first result would have been recorded before the others, as 3000, and the second as 0,
    // since that folder has no files at its top. The single 4 is the count of files at the top of
    // the first folder.
    EXPECT_EQ(recorder.counts, std::vector<int>{4}) << "neither the waiting publication nor the stopped walk";
    EXPECT_EQ(Members("files", "relative_path"),
              (std::vector<std::string>{"a.wav", "b.txt", "noext", "two.dots.wav"}));
}

TEST_F(ThreadedScanTest, DisconnectDuringAWalkReturnsAndNothingIsPublished)
{
    String("dir")->SetValue(big.Path().c_str());
    scan->Execute();
    // The walk may be running or already finished at this point; in either case the drain that
    // follows must not change the collection.
    scan->Disconnect();
    invoker.Drain();
    EXPECT_TRUE(recorder.counts.empty());
    scan->Execute();
    invoker.Drain();
    EXPECT_TRUE(recorder.counts.empty()) << "a disconnected scan does nothing";
}
} // namespace
} // namespace Orvik::AppEngine::Testing
