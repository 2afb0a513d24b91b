/*
 * Runs the dialog, load and save actions of a skin model against answers that are scripted in
 * advance. A test loads a small model from XML, queues the dialog or message box answer, runs an
 * action by its id and then checks the parameters, the strings, the boxes shown and the arguments
 * handed to the dialog program. The answer has to be queued before Run, because the action asks
 * for it while it runs. The temporary folders differ in their rights: the model may write to data,
 * may only read files, and may do neither in modelFolder. Tests therefore place a file in
 * modelFolder when it has to lie outside the admitted folders.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "windowing/core/Geometry.h"
#include "windowing/core/Monitors.h"

#include <filesystem>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace fs = std::filesystem;
using wl::headless::ScriptedDialogRunner;

// Queues dialog answers and inspects the arguments of the last dialog. Both helpers that queue an
// answer take effect on the next dialog run, so each stands before its Run call.
class DialogActionsTest : public AppActionTest
{
protected:
    void Choose(const std::string& path) { Answer(ScriptedDialogRunner::Chosen(path)); }
    void Cancel() { Answer(ScriptedDialogRunner::Cancelled()); }
    // Compares whole arguments, so an option has to be given with its complete value, including a
    // trailing slash where one is expected.
    bool HasArgument(const std::string& argument)
    {
        const Arguments arguments = LastArguments();
        return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
    }
};

// Picking a file in the object load dialog is itself the permission to read it. The value 8 is
// saved to data, the file is moved to modelFolder, and p is set to 1 so that only a real load can
// bring back the 8.
TEST_F(DialogActionsTest, ObjectLoadDialogLoadsTheChosenFileWhereverItLies)
{
    ASSERT_TRUE(
        LoadModel("<PARAM id='p' max='10'/><PARAM id='done' min='-1' max='1'/><STRING id='path'/>"
                  "<ACTION id='save' type='SaveObject' object_id='p' file_path_string_id='path'/>"
                  "<ACTION id='open' type='DisplayObjectLoadDialog' object_id='p' result_param_id='done' "
                  "file_types='*.obj;*.x' title='Pick'/>"));
    Param("p")->SetValue(8);
    String("path")->SetValue(data.File("p.obj").c_str());
    Run("save");
    fs::rename(data.File("p.obj"), modelFolder.File("p.obj"));
    Param("p")->SetValue(1);

    Choose(modelFolder.File("p.obj"));
    Run("open");
    // The filter argument has a label and a pattern list around the bar: the label is file_types
    // as written, the patterns are the same types with spaces in place of semicolons.
    EXPECT_EQ(LastArguments(), (Arguments{"zenity", "--file-selection", "--title=Pick",
                                          "--file-filter=*.obj;*.x | *.obj *.x"}));
    EXPECT_EQ(Param("p")->GetValue(), 8);
    EXPECT_EQ(Param("done")->GetValue(), 1);

    // A cancelled dialog must leave the object alone and still write the result, so done falls
    // from 1 to 0 while p keeps its 2.
    Param("p")->SetValue(2);
    Cancel();
    Run("open");
    EXPECT_EQ(Param("p")->GetValue(), 2);
    EXPECT_EQ(Param("done")->GetValue(), 0);

    // The model file is no saved object, so the choice succeeds and the load after it fails. The
    // failure opens a message box, which needs an answer of its own.
    Choose(modelFolder.File("test.model"));
    AnswerNextBox();
    Run("open");
    EXPECT_EQ(Boxes("Load File Error"), 1);
    EXPECT_EQ(Param("done")->GetValue(), 1) << "the result reports the choice, not the load";
}

// A "LoadObject" reads a path string's file only inside the model's folders,
// unless the user picked that very file in an open dialog.
TEST_F(DialogActionsTest, LoadObjectReadsAFileTheUserChoseWhereverItLies)
{
    ASSERT_TRUE(
        LoadModel("<PARAM id='p' max='10'/><STRING id='path'/><STRING id='other'/>"
                  "<ACTION id='save' type='SaveObject' object_id='p' file_path_string_id='path'/>"
                  "<ACTION id='open' type='DisplayFileOpenDialog' file_path_string_id='path'/>"
                  "<ACTION id='load' type='LoadObject' object_id='p' file_path_string_id='path'/>"
                  "<ACTION id='load_other' type='LoadObject' object_id='p' file_path_string_id='other'/>"));
    Param("p")->SetValue(8);
    String("path")->SetValue(data.File("p.obj").c_str());
    Run("save");
    // Both copies hold the value 8 and lie side by side in modelFolder. Only p.obj is picked
    // later, so q.obj shows that the permission covers the file and not its folder.
    fs::copy_file(data.File("p.obj"), modelFolder.File("p.obj"));
    fs::copy_file(data.File("p.obj"), modelFolder.File("q.obj"));
    Param("p")->SetValue(1);

    // The path is set through the string here, without any dialog, and that gives no permission to
    // read it.
    String("path")->SetValue(modelFolder.File("p.obj").c_str());
    AnswerNextBox();
    Run("load");
    EXPECT_EQ(Boxes("Load File Error"), 1) << "outside the model's folders";
    EXPECT_EQ(Param("p")->GetValue(), 1);

    // The open dialog writes the same path into the string that it already held. Only the choice
    // is new, and it lets the load through; the box count covers the whole test, so it stays at 1.
    Choose(modelFolder.File("p.obj"));
    Run("open");
    Run("load");
    EXPECT_EQ(Boxes("Load File Error"), 1);
    EXPECT_EQ(Param("p")->GetValue(), 8);

    // Back to 1, so that a wrongly admitted load of q.obj would show as 8.
    Param("p")->SetValue(1);
    String("other")->SetValue(modelFolder.File("q.obj").c_str());
    AnswerNextBox();
    Run("load_other");
    EXPECT_EQ(Boxes("Load File Error"), 2) << "only the chosen file is admitted";
    EXPECT_EQ(Param("p")->GetValue(), 1);
}

// The load error names the file and why it failed, and stands over the
// skin's window inside the screen even when that window reaches past the
// screen's corner.
TEST_F(DialogActionsTest, TheLoadErrorNamesTheFileOverTheSkinsWindowOnTheScreen)
{
    ASSERT_TRUE(LoadModel("<PARAM id='p' max='10'/><STRING id='path'/>"
                          "<ACTION id='load' type='LoadObject' object_id='p' file_path_string_id='path'/>"));
    // Moves the window up and to the left past the corner of the primary screen while keeping its
    // size and stacking order. A box placed by the window alone could then start outside the work
    // area.
    wl::SetWindowPos(top, nullptr, -150, -80, 0, 0, wl::SWP_NOSIZE | wl::SWP_NOZORDER);
    wl::MONITORINFO primary;
    ASSERT_NE(wl::GetMonitorInfo(wl::MonitorFromPoint(wl::POINT{0, 0}, wl::MONITOR_DEFAULTTOPRIMARY), &primary), 0);
    struct Case
    {
        std::string file;
        const char* reason;
    };
    // One case for each reason: a readable file with foreign content, a missing file in a readable
    // folder, and a file in a folder the skin may not read.
    const Case cases[] = {
        {WriteFile(files.File("notes.txt"), "not an object"), "The file is not in a format this object loads."},
        {files.File("gone.obj"), "The file does not exist."},
        {modelFolder.File("test.model"), "The file lies outside the folders this skin may read."},
    };
    // Taking the boxes also clears the record, so the count inside the loop starts from zero and
    // each case sees just its own box.
    wl::detail::TakeShownMessageBoxes();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.file);
        String("path")->SetValue(test.file.c_str());
        AnswerNextBox();
        Run("load");
        const std::vector<wl::detail::ShownMessageBox> shown = wl::detail::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Load File Error");
        // The message shows the name without its folders: for a path ending in "/gone.obj" the
        // text after the last slash is "gone.obj".
        const std::string name = test.file.substr(test.file.find_last_of('/') + 1);
        EXPECT_EQ(shown[0].text, "Could not load data from file " + name + ".\n" + test.reason);
        EXPECT_EQ(shown[0].owner, top);
        EXPECT_GE(shown[0].rect.left, primary.rcWork.left);
        EXPECT_GE(shown[0].rect.top, primary.rcWork.top);
    }
}

// "system::filepath" stores the path in a string target and reads nothing;
// into any other target the file is read, and so only inside the folders.
TEST_F(DialogActionsTest, AFilePathLoadIntoAnObjectReadsOnlyInsideTheFolders)
{
    // The load and keep actions share the path string and the applicative type and differ only in
    // their target, a parameter against a string. The target alone decides whether the file is
    // opened.
    ASSERT_TRUE(LoadModel(
        "<PARAM id='p' max='10'/><STRING id='path'/><STRING id='kept'/>"
        "<ACTION id='save' type='SaveObject' object_id='p' file_path_string_id='path' "
        "applicative_type='system::filepath'/>"
        "<ACTION id='load' type='LoadObject' object_id='p' file_path_string_id='path' "
        "applicative_type='system::filepath'/>"
        "<ACTION id='keep' type='LoadObject' object_id='kept' file_path_string_id='path' "
        "applicative_type='system::filepath'/>"));
    // The checks below rely on two effects of this call: p no longer holds the saved 8 but 1, and
    // the path string names the file outside the folders.
    const std::string outside = SaveOutsideTheFolders(8);
    AnswerNextBox();
    Run("load");
    EXPECT_EQ(Boxes("Load File Error"), 1);
    EXPECT_EQ(Param("p")->GetValue(), 1);
    Run("keep");
    EXPECT_EQ(Text("kept"), outside) << "a path stored in a string reads nothing";
}

// The save dialog writes to a place the user picked even though modelFolder is not among the
// writable folders.
TEST_F(DialogActionsTest, ObjectSaveDialogWritesTheChosenFile)
{
    ASSERT_TRUE(LoadModel(
        "<PARAM id='p' max='10'/><ACTION id='save' type='DisplayObjectSaveDialog' object_id='p' "
        "file_types='*.obj;*.x'/><ACTION id='plain' type='DisplayObjectSaveDialog' object_id='p'/>"));
    Param("p")->SetValue(5);
    Choose(modelFolder.File("chosen.obj"));
    Run("save");
    EXPECT_TRUE(fs::exists(modelFolder.File("chosen.obj")));
    EXPECT_TRUE(HasArgument("--save"));
    EXPECT_TRUE(HasArgument("--file-filter=*.obj;*.x | *.obj *.x"));

    // Without file_types the filter falls back to one that matches every name, with "*" as both
    // label and pattern.
    Cancel();
    Run("plain");
    EXPECT_TRUE(HasArgument("--file-filter=* | *"));
}

// Opening a dialog may create its default folder, even a nested one and even for loading, but only
// below a writable folder. Both dialogs are cancelled, so whatever exists afterwards comes from
// preparing the dialog and not from a choice.
TEST_F(DialogActionsTest, DefaultFolderIsCreatedOnlyWhereWritingIsAdmitted)
{
    ASSERT_TRUE(LoadModel("<PARAM id='p'/>"
                          "<ACTION id='inside' type='DisplayObjectLoadDialog' object_id='p' default_path='" +
                          data.File("new/deeper") +
                          "'/>"
                          "<ACTION id='outside' type='DisplayObjectSaveDialog' object_id='p' default_path='" +
                          files.File("new") + "'/>"));
    Cancel();
    Run("inside");
    EXPECT_TRUE(fs::is_directory(data.File("new/deeper")));
    // The trailing slash makes the dialog open inside the folder instead of preselecting it by
    // name.
    EXPECT_TRUE(HasArgument("--filename=" + data.File("new/deeper") + "/"));
    Cancel();
    Run("outside");
    EXPECT_FALSE(fs::exists(files.File("new")));
}

// Loads one model with three dialog actions that share the path string. The open and folder
// actions know two roots, files with index 0 and data with index 1, while the save action has a
// default folder and no roots.
class FileDialogActionsTest : public DialogActionsTest
{
protected:
    void SetUp() override
    {
        DialogActionsTest::SetUp();
        // Each of these folders exists under one root only, so a relative path such as "only" can
        // be resolved to a single place.
        fs::create_directories(files.File("sub"));
        fs::create_directories(data.File("only"));
        ASSERT_TRUE(
            LoadModel("<STRING id='path'/><STRING id='name'/><PARAM id='done' min='-1' max='1'/>"
                      "<PARAM id='root' min='-1' max='9'/>"
                      "<ACTION id='open' type='DisplayFileOpenDialog' file_path_string_id='path' "
                      "file_name_string_id='name' result_param_id='done' root_path_index_param_id='root' "
                      "root_path='" +
                      files.Path() + ";" + data.Path() +
                      "'/>"
                      "<ACTION id='save' type='DisplayFileSaveDialog' file_path_string_id='path' "
                      "file_name_string_id='name' file_types='*.wav;*.aif' default_path='" +
                      data.File("default") +
                      "'/>"
                      "<ACTION id='folder' type='DisplayFolderSelectDialog' file_path_string_id='path' "
                      "root_path='" +
                      files.Path() + ";" + data.Path() + "'/>"));
    }
};

// One choice in the open dialog with the path and root index it should leave behind.
struct ChoiceCase
{
    const char* name;
    // Relative to the temporary folders: "files/..." or "data/...", else taken
    // as an absolute path below the model folder.
    const char* chosen;
    // A leading slash marks a path that should be stored in full; the rest then goes through
    // Place. Without the slash the text is compared as it stands.
    const char* stored;
    // Index of the matching root in root_path, or -1 when the file lies under none of them.
    double root;
};

class FileDialogChoice : public FileDialogActionsTest, public ::testing::WithParamInterface<ChoiceCase>
{
protected:
    // Turns the short form of a case into a real path, since the temporary folders are known only
    // at run time. "files/sub/take.wav" loses its first six characters and becomes "sub/take.wav"
    // inside files.
    std::string Place(const std::string& text)
    {
        if (text.rfind("files/", 0) == 0)
        {
            return files.File(text.substr(6));
        }
        if (text.rfind("data/", 0) == 0)
        {
            return data.File(text.substr(5));
        }
        return modelFolder.File(text);
    }
};

TEST_P(FileDialogChoice, StoresThePathRelativeToItsRoot)
{
    const ChoiceCase& choice = GetParam();
    Choose(Place(choice.chosen));
    Run("open");
    // For NoRoot the stored text "/take.wav" stands for the full path of take.wav in modelFolder;
    // the other two cases expect "sub/take.wav" and "take.aif".
    EXPECT_EQ(Text("path"), *choice.stored == '/' ? Place(choice.stored + 1) : std::string(choice.stored));
    EXPECT_EQ(Param("root")->GetValue(), choice.root);
    // The name string receives the file name without its extension, whichever root matched.
    EXPECT_EQ(Text("name"), "take");
    EXPECT_EQ(Param("done")->GetValue(), 1);
}

// The last argument names each run after its case, so a failure reports "SecondRoot" instead of a
// number.
INSTANTIATE_TEST_SUITE_P(Roots, FileDialogChoice,
                         ::testing::Values(ChoiceCase{"FirstRoot", "files/sub/take.wav", "sub/take.wav", 0},
                                           ChoiceCase{"SecondRoot", "data/take.aif", "take.aif", 1},
                                           ChoiceCase{"NoRoot", "take.wav", "/take.wav", -1}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info)
                         { return std::string(info.param.name); });

TEST_F(FileDialogActionsTest, RootsMatchWithLetterCase)
{
    const std::string upper = files.Path() + "/../" + fs::path(files.Path()).filename().string();
    std::string shouted = files.File("take.wav");
    // The loop changes only the last folder's name, which lies between the last two slashes:
    // "/tmp/abc/take.wav" would become "/tmp/ABC/take.wav".
    const std::size_t at = shouted.rfind('/');
    for (std::size_t i = shouted.rfind('/', at - 1) + 1; i < at; ++i)
    {
        // The cast is needed because std::toupper is undefined for negative values, which a plain
        // char may hold.
        shouted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shouted[i])));
    }
    Choose(shouted);
    Run("open");
    EXPECT_EQ(Text("path"), shouted) << "a root matches only with the same letter case";
    EXPECT_EQ(Param("root")->GetValue(), -1);
}

// The stored root index 0 points at files, which has no folder "only", so the proposal moves on to
// data. The folder alone has to exist, not x.wav itself, and cancelling leaves the stored path as
// it was.
TEST_F(FileDialogActionsTest, ProposesAStoredPathUnderTheRootWhereItsFolderExists)
{
    String("path")->SetValue("only/x.wav");
    Param("root")->SetValue(0);
    Cancel();
    Run("open");
    EXPECT_TRUE(HasArgument("--filename=" + data.File("only/x.wav")));
    EXPECT_EQ(Param("done")->GetValue(), 0);
    EXPECT_EQ(Text("path"), "only/x.wav");
}

// With no path stored, the proposal is built from the default folder, which is created on the way,
// and the name string.
TEST_F(FileDialogActionsTest, SaveProposesTheDefaultFolderWithTheName)
{
    String("name")->SetValue("mix.wav");
    Cancel();
    Run("save");
    EXPECT_TRUE(fs::is_directory(data.File("default")));
    EXPECT_TRUE(HasArgument("--filename=" + data.File("default/mix.wav")));
}

// The start folder and the choice lie under different roots: "only" is found in data, and the
// chosen folder in files is stored as "sub", relative to its own root.
TEST_F(FileDialogActionsTest, FolderDialogStartsAtTheResolvedFolderAndStoresItRelative)
{
    String("path")->SetValue("only");
    Choose(files.File("sub"));
    Run("folder");
    EXPECT_TRUE(HasArgument("--filename=" + data.File("only") + "/"));
    EXPECT_TRUE(HasArgument("--directory"));
    EXPECT_EQ(Text("path"), "sub");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
