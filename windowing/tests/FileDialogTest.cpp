/*
 * Checks the file and folder dialogs, which run an outside program, zenity, and turn its answer
 * into the results of the Windows calls. The fixture installs a scripted runner in place of the
 * real one; it supplies the answer and records the argument vector. Each test queues an answer,
 * makes the call, then compares the arguments, return value, error code and buffers.
 */
#include "windowing/dialogs/FileDialog.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/FolderDialog.h"
#include "windowing/dnd/Ole.h"
#include "windowing/headless/ScriptedDialogRunner.h"
#include "windowing/tests/ControlTestFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace wl::testing
{
namespace
{
using headless::ScriptedDialog;
using headless::ScriptedDialogRunner;
using Arguments = std::vector<std::string>;

class FileDialogs : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        runner = std::make_shared<ScriptedDialogRunner>();
        SetDialogRunner(runner);
    }

    void TearDown() override
    {
        // The runner is set outside the fixture, so it is withdrawn here; otherwise later dialogs
        // would still reach this test's script.
        SetDialogRunner(nullptr);
        ControlTest::TearDown();
    }

    // Queues one answer for one dialog, so it is called before each dialog a test opens. The
    // callback samples the owner's state while the runner is handling the dialog, which the test
    // cannot do itself because the call blocks.
    void Answer(DialogRunResult answer)
    {
        ScriptedDialog dialog;
        dialog.answer = std::move(answer);
        dialog.during = [this] { ownerEnabledDuring = IsWindowEnabled(parent) != 0; };
        runner->Script({std::move(dialog)});
    }

    // Gives an empty vector when no program was run, so a comparison fails cleanly instead of
    // reading past the end.
    Arguments LastArguments()
    {
        const std::vector<Arguments> recorded = runner->Recorded();
        return recorded.empty() ? Arguments{} : recorded.back();
    }

    std::shared_ptr<ScriptedDialogRunner> runner;
    // Starts true, so in a fresh fixture the check fails unless the callback ran and found the
    // owner disabled.
    bool ownerEnabledDuring = true;
};

// One row of the table: the request, the program's answer and the outcome. initialName must not be
// null and must fit bufferSize with its terminator, since it is copied into the buffer; the title,
// folder, filter and extension may be null. expectedPath is compared only on success and when the
// buffer is too small.
struct FileCase
{
    const char* name;
    bool save;
    const char* title;
    const char* initialName;
    const char* initialDir;
    const char* filter;
    DWORD flags;
    const char* defaultExtension;
    DWORD bufferSize;
    DialogRunResult answer;
    Arguments expectedArguments;
    BOOL expectedResult;
    DWORD expectedError;
    const char* expectedPath;
};

// Descriptions and patterns alternate, each ended by a zero; the literal's own terminator adds the
// second zero that ends the list. Zenity separates a name from its patterns with a bar, so the bar
// inside the description has to become a slash.
const char kFilters[] = "Presets (*.p|*.q)\0*.p;*.q\0All files\0*\0";

// Each vector element is one whole argument, so quotes, spaces and "$(...)" must arrive unchanged,
// with no escaping added.
TEST_F(FileDialogs, ArgumentVectorsAndAnswersOfTheDialogProgram)
{
    // Paths must fit with their terminator: "/0123456789" needs 12 bytes and fails with 11, while
    // "/012345678" needs exactly 11. The default extension looks only at the last component, so
    // the dot in "my.dir" does not count and "name" becomes "name.preset". A starting folder is
    // passed with a trailing slash, "/data" as "/data/", and a folder in the initial name wins
    // over initialDir.
    const FileCase cases[] = {
        {"quotes, spaces and a command substitution stay literal",
         false,
         "Say \"hi\" $(touch x) `y`",
         "it's $(HOME)/a b.wav",
         nullptr,
         nullptr,
         OFN_FILEMUSTEXIST,
         nullptr,
         4096,
         ScriptedDialogRunner::Chosen("/tmp/it's $(HOME)/a b.wav"),
         {"zenity", "--file-selection", "--title=Say \"hi\" $(touch x) `y`",
          "--filename=it's $(HOME)/a b.wav"},
         1,
         0,
         "/tmp/it's $(HOME)/a b.wav"},
        {"filters: patterns split by spaces, bars in descriptions replaced",
         false,
         nullptr,
         "",
         nullptr,
         kFilters,
         0,
         nullptr,
         4096,
         ScriptedDialogRunner::Chosen("/x.p"),
         {"zenity", "--file-selection", "--file-filter=Presets (*.p/*.q) | *.p *.q",
          "--file-filter=All files | *"},
         1,
         0,
         "/x.p"},
        {"save asks before overwriting and adds the default extension",
         true,
         nullptr,
         "name",
         "/home/u",
         nullptr,
         OFN_OVERWRITEPROMPT,
         "preset",
         4096,
         ScriptedDialogRunner::Chosen("/home/u/my.dir/name"),
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=/home/u/name"},
         1,
         0,
         "/home/u/my.dir/name.preset"},
        {"a saved name with an extension keeps it",
         true,
         nullptr,
         "",
         nullptr,
         nullptr,
         0,
         "preset",
         4096,
         ScriptedDialogRunner::Chosen("/a/b.txt"),
         {"zenity", "--file-selection", "--save"},
         1,
         0,
         "/a/b.txt"},
        {"an opened name never gets the default extension",
         false,
         nullptr,
         "",
         nullptr,
         nullptr,
         0,
         "preset",
         4096,
         ScriptedDialogRunner::Chosen("/a/b"),
         {"zenity", "--file-selection"},
         1,
         0,
         "/a/b"},
        {"a folder ending in /. opens that folder",
         false,
         nullptr,
         "/data/presets/.",
         "/ignored",
         nullptr,
         0,
         nullptr,
         4096,
         ScriptedDialogRunner::Chosen("/data/presets/x"),
         {"zenity", "--file-selection", "--filename=/data/presets/"},
         1,
         0,
         "/data/presets/x"},
        {"the initial folder alone opens there",
         false,
         nullptr,
         "",
         "/data",
         nullptr,
         0,
         nullptr,
         4096,
         ScriptedDialogRunner::Cancelled(),
         {"zenity", "--file-selection", "--filename=/data/"},
         0,
         0,
         ""},
        {"a path longer than the buffer fails and leaves the buffer",
         false,
         nullptr,
         "start",
         nullptr,
         nullptr,
         0,
         nullptr,
         11,
         ScriptedDialogRunner::Chosen("/0123456789"),
         {"zenity", "--file-selection", "--filename=start"},
         0,
         FNERR_BUFFERTOOSMALL,
         "start"},
        {"a path that just fits",
         false,
         nullptr,
         "",
         nullptr,
         nullptr,
         0,
         nullptr,
         11,
         ScriptedDialogRunner::Chosen("/012345678"),
         {"zenity", "--file-selection"},
         1,
         0,
         "/012345678"},
        {"a failing program is an initialisation error",
         false,
         nullptr,
         "",
         nullptr,
         nullptr,
         0,
         nullptr,
         64,
         ScriptedDialogRunner::Failed(),
         {"zenity", "--file-selection"},
         0,
         CDERR_INITIALIZATION,
         ""},
    };
    for (const FileCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Answer(test.answer);
        // The filler after the initial name is not zero, so a result written without its
        // terminator would fail the string comparison.
        std::vector<char> buffer(test.bufferSize, 'X');
        std::strcpy(buffer.data(), test.initialName);
        char fileTitle[64] = "";
        OPENFILENAME record;
        record.hwndOwner = parent;
        record.lpstrFile = buffer.data();
        record.nMaxFile = test.bufferSize;
        record.lpstrFileTitle = fileTitle;
        record.nMaxFileTitle = sizeof(fileTitle);
        record.lpstrTitle = test.title;
        record.lpstrInitialDir = test.initialDir;
        record.lpstrFilter = test.filter;
        record.Flags = test.flags;
        record.lpstrDefExt = test.defaultExtension;
        const BOOL result = test.save ? GetSaveFileName(&record) : GetOpenFileName(&record);
        EXPECT_EQ(result, test.expectedResult);
        // A cancel and a failure both return 0; only the error code tells them apart, and it is 0
        // for a cancel.
        EXPECT_EQ(CommDlgExtendedError(), test.expectedError);
        EXPECT_EQ(LastArguments(), test.expectedArguments);
        EXPECT_FALSE(ownerEnabledDuring) << "the owner is disabled while the dialog runs";
        EXPECT_NE(IsWindowEnabled(parent), 0) << "and enabled again afterwards";
        if (result != 0)
        {
            EXPECT_STREQ(buffer.data(), test.expectedPath);
            // The name follows the last slash. For "/home/u/my.dir/name.preset" it starts at index
            // 15, which nFileOffset must give, and the title buffer must hold the same name with
            // its added extension.
            const char* const name = std::strrchr(test.expectedPath, '/') + 1;
            EXPECT_STREQ(fileTitle, name);
            EXPECT_STREQ(buffer.data() + record.nFileOffset, name);
        }
        else if (test.expectedError == FNERR_BUFFERTOOSMALL)
        {
            EXPECT_STREQ(buffer.data(), test.expectedPath) << "never a truncated path";
        }
    }
}

// The keys are queued before the call because GetOpenFileName does not return until the error box
// is closed.
TEST_F(FileDialogs, AMissingProgramIsReportedInOneBoxAndReadsAsACancel)
{
    Answer(ScriptedDialogRunner::Missing());
    // Escape reaches the error box once its loop pumps.
    headless::Key(VK_ESCAPE, true);
    headless::Key(VK_ESCAPE, false);
    char buffer[64] = "";
    OPENFILENAME record;
    record.hwndOwner = parent;
    record.lpstrFile = buffer;
    record.nMaxFile = sizeof(buffer);
    EXPECT_EQ(GetOpenFileName(&record), 0);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The box is recognised by its caption, and one WM_CREATE means that it was shown once.
    EXPECT_EQ(spy.Count("File Dialog Unavailable", WM_CREATE), 1);
    EXPECT_NE(IsWindowEnabled(parent), 0);
}

// Folder dialog callback; data is the lParam of the BROWSEINFO, here a path or zero. The 1 sent
// with BFFM_SETSELECTION says that the value is a path string and not an item list.
int SelectStart(HWND hwnd, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data != 0)
    {
        SendMessage(hwnd, BFFM_SETSELECTION, 1, data);
    }
    return 0;
}

TEST_F(FileDialogs, TheFolderDialogStartsWhereTheCallbackSelects)
{
    Answer(ScriptedDialogRunner::Chosen("/home/ü b/$(x)"));
    // Must outlive the dialog call, since lParam carries only a pointer to its characters.
    const std::string start = "/home/ü b";
    char name[MAX_PATH] = "";
    BROWSEINFO info;
    info.hwndOwner = parent;
    info.lpszTitle = "Pick \"one\"";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = &SelectStart;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    info.pszDisplayName = name;
    ITEMIDLIST* const list = SHBrowseForFolder(&info);
    ASSERT_NE(list, nullptr);
    // The callback's selection has to be known before the program starts, because it is passed on
    // as the --filename argument, with a slash added.
    EXPECT_EQ(LastArguments(), (Arguments{"zenity", "--file-selection", "--directory", "--title=Pick \"one\"",
                                          "--filename=/home/ü b/"}));
    char path[MAX_PATH] = "";
    EXPECT_NE(SHGetPathFromIDList(list, path), 0);
    EXPECT_STREQ(path, "/home/ü b/$(x)");
    // The display name is only the last component, while the item list yields the full path.
    EXPECT_STREQ(name, "$(x)");
    // The caller owns the returned list and frees it once the path has been read.
    CoTaskMemFree(list);

    Answer(ScriptedDialogRunner::Cancelled());
    // The same record without a callback keeps its title but must produce no --filename; a cancel
    // gives a null list, so there is nothing to free.
    info.lpfn = nullptr;
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
    EXPECT_EQ(LastArguments(),
              (Arguments{"zenity", "--file-selection", "--directory", "--title=Pick \"one\""}));
}
} // namespace
} // namespace wl::testing
