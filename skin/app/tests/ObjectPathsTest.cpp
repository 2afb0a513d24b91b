/*
 * Checks which paths the object save and load actions accept and how they resolve them against
 * folders and roots. A shared fixture loads one model whose actions all take their path from the
 * string "path", so a test sets that string, runs an action and then looks at the disk or at the
 * model. Saves must land in the data folder and nowhere else, even while a folder is being swapped
 * for a link. The "pick" action stores the resolved path as text, which makes the choice of root
 * visible without reading any file content.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include <fcntl.h>
#include <stdio.h>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace fs = std::filesystem;

class ObjectPathsTest : public AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        // "save" has no root, while "save_rel" joins relative paths to the data folder. "pick" has
        // two roots, files as index 0 and data as index 1, and its index parameter reaches down to
        // -1 so that it can state no preference.
        ASSERT_TRUE(LoadModel(
            "<PARAM id='p' max='10'/><STRING id='path'/><PARAM id='root' min='-1' max='9'/><STRING "
            "id='picked'/>"
            "<ACTION id='save' type='SaveObject' object_id='p' file_path_string_id='path'/>"
            "<ACTION id='save_rel' type='SaveObject' object_id='p' file_path_string_id='path' root_path='" +
            data.Path() +
            "'/>"
            "<ACTION id='load' type='LoadObject' object_id='p' file_path_string_id='path'/>"
            "<ACTION id='pick' type='LoadObject' object_id='picked' file_path_string_id='path' root_path='" +
            files.Path() + ";" + data.Path() +
            "' root_path_index_param_id='root' applicative_type='system::filepath'/>"));
    }

    // Every file under the folder, by path relative to it.
    static std::set<std::string> FilesIn(const std::string& folder)
    {
        std::set<std::string> names;
        // Folders and links count as entries too. The iterator does not enter linked folders by
        // default, so what lies behind a link is not listed.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            names.insert(fs::relative(entry.path(), folder).string());
        }
        return names;
    }
};

struct SaveCase
{
    const char* name;
    const char* action;
    // The path the string holds; "{data}", "{files}" and "{model}" stand for
    // the folders.
    const char* path;
    // The file expected in the data folder afterwards, or "" for none.
    const char* written;
};

class SaveConfinement : public ObjectPathsTest, public ::testing::WithParamInterface<SaveCase>
{
};

std::string Expand(std::string text, const std::string& key, const std::string& value)
{
    // The search restarts at the beginning after each replacement, so the value must not contain
    // the key, or the loop would not end.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key))
    {
        text.replace(at, key.size(), value);
    }
    return text;
}

TEST_P(SaveConfinement, WritesOnlyInsideTheWriteFolders)
{
    const SaveCase& save = GetParam();
    fs::create_directory(data.File("sub"));
    // The link's target does not exist yet, so a save that followed the link would create
    // target.obj in the files folder.
    fs::create_symlink(files.File("target.obj"), data.File("link.obj"));
    // Taken after the sub-folder and the link are made, so both belong to the expected state.
    const std::set<std::string> before = FilesIn(data.Path());
    std::string path = Expand(save.path, "{data}", data.Path());
    path = Expand(path, "{files}", files.Path());
    path = Expand(path, "{model}", modelFolder.Path());
    String("path")->SetValue(path.c_str());
    Param("p")->SetValue(4);
    Run(save.action);

    std::set<std::string> expected = before;
    if (*save.written != '\0')
    {
        expected.insert(save.written);
    }
    EXPECT_EQ(FilesIn(data.Path()), expected);
    // Also covers the link case, whose target would appear here.
    EXPECT_TRUE(FilesIn(files.Path()).empty());
    EXPECT_EQ(FilesIn(modelFolder.Path()), std::set<std::string>{"test.model"});
}

// Paths are judged after folding: "{data}/sub/../b.obj" becomes "{data}/b.obj" and is written,
// while "sub/../../x/../g.obj" becomes "../g.obj", one level above the root, and is refused.
INSTANTIATE_TEST_SUITE_P(
    Paths, SaveConfinement,
    ::testing::Values(SaveCase{"AbsoluteInside", "save", "{data}/a.obj", "a.obj"},
                      SaveCase{"FoldedInside", "save", "{data}/sub/../b.obj", "b.obj"},
                      SaveCase{"RelativeJoinedToTheRoot", "save_rel", "sub/c.obj", "sub/c.obj"},
                      SaveCase{"ReadOnlyFolder", "save", "{files}/d.obj", ""},
                      SaveCase{"OutsideEveryFolder", "save", "{model}/e.obj", ""},
                      SaveCase{"ThroughALink", "save", "{data}/link.obj", ""},
                      SaveCase{"ClimbingOutOfTheRoot", "save_rel", "../f.obj", ""},
                      SaveCase{"ClimbingOutOfTheRootAndBack", "save_rel", "sub/../../x/../g.obj", ""},
                      SaveCase{"RelativeWithoutRoots", "save", "h.obj", ""}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectPathsTest, SavedFileReplacesTheOldOneAndLoadsBack)
{
    const std::string path = data.File("kept.obj");
    WriteFile(path, "old");
    String("path")->SetValue(path.c_str());
    Param("p")->SetValue(6);
    Run("save");
    EXPECT_NE(ReadFile(path), "old");
    // The new file must be the only entry, so a temporary file left beside it would fail here.
    EXPECT_EQ(FilesIn(data.Path()), std::set<std::string>{"kept.obj"});
    // Changed after the save, so that the 6 read below can only come from the file.
    Param("p")->SetValue(1);
    Run("load");
    EXPECT_EQ(Param("p")->GetValue(), 6);
}

TEST_F(ObjectPathsTest, LoadOutsideTheReadFoldersIsRefused)
{
    SaveOutsideTheFolders(6);
    // Prepared before the run, because the refusal shows its error box while the action executes.
    AnswerNextBox();
    Run("load");
    EXPECT_EQ(Boxes("Load File Error"), 1);
    EXPECT_EQ(Param("p")->GetValue(), 1);
}

// A sub-folder of the write folder swapped back and forth with a link to a
// folder outside it while saves run: no save lands outside.
TEST_F(ObjectPathsTest, AFolderSwappedForALinkDuringSavesLeadsNoSaveOutside)
{
    fs::create_directory(data.File("sub"));
    fs::create_directory_symlink(files.Path(), data.File("other"));
    std::atomic<bool> saving{true};
    std::thread swapper(
        [&]
        {
            while (saving.load())
                renameat2(AT_FDCWD, data.File("sub").c_str(), AT_FDCWD, data.File("other").c_str(),
                          RENAME_EXCHANGE);
        });
    String("path")->SetValue(data.File("sub/x.obj").c_str());
    // Single saves may fail here and are not counted; the many rounds only give the swap a chance
    // to fall between the steps of a save.
    for (int i = 0; i < 2000; ++i)
    {
        Param("p")->SetValue(i % 10);
        Run("save");
    }
    saving.store(false);
    // The thread uses locals and the data folder by reference, so it must end before they go out
    // of scope.
    swapper.join();
    EXPECT_TRUE(FilesIn(files.Path()).empty());
}

// "system::filepath" stores the resolved path itself: the root-resolution
// rules seen through it.
struct ResolveCase
{
    const char* name;
    const char* path;
    // Preferred root, 0 for files and 1 for data; the fraction is dropped and -1 means no
    // preference.
    double rootIndex;
    // "{files}" and "{data}" stand for the two roots.
    const char* stored;
};

class RootResolution : public ObjectPathsTest, public ::testing::WithParamInterface<ResolveCase>
{
};

TEST_P(RootResolution, StoresTheFirstExistingJoin)
{
    const ResolveCase& resolve = GetParam();
    // The same name in both roots shows which root was tried first.
    WriteFile(files.File("both.txt"), "x");
    WriteFile(data.File("both.txt"), "x");
    WriteFile(data.File("data_only.txt"), "x");
    Param("root")->SetValue(resolve.rootIndex);
    String("path")->SetValue(Expand(resolve.path, "{data}", data.Path()).c_str());
    Run("pick");
    std::string expected = Expand(resolve.stored, "{files}", files.Path());
    EXPECT_EQ(Text("picked"), Expand(expected, "{data}", data.Path()));
}

// 1.7 is cut to 1 and picks the data folder; rounding would give 2, which names no root. Index 5
// names none either and falls back to the first root. A preferred root without the file gives way
// to the other, and a path found nowhere stays relative but folded.
INSTANTIATE_TEST_SUITE_P(
    Table, RootResolution,
    ::testing::Values(ResolveCase{"NoPreferenceTakesTheFirstRoot", "both.txt", -1, "{files}/both.txt"},
                      ResolveCase{"PreferenceTruncated", "both.txt", 1.7, "{data}/both.txt"},
                      ResolveCase{"PreferenceOutOfRange", "both.txt", 5, "{files}/both.txt"},
                      ResolveCase{"OnlyUnderTheSecondRoot", "data_only.txt", 0, "{data}/data_only.txt"},
                      ResolveCase{"NowhereKeepsTheRelativePath", "sub/./missing.txt", -1, "sub/missing.txt"},
                      ResolveCase{"AbsoluteKept", "{data}/none.txt", 0, "{data}/none.txt"},
                      ResolveCase{"ClimbingOutIsNotJoined", "../both.txt", 0, "../both.txt"}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });
} // namespace
} // namespace Orvik::AppEngine::Testing
