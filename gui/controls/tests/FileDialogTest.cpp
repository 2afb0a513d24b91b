/*
 * Checks the open and save dialogs against a scripted dialog program: which arguments their
 * settings turn into, which flags they fill in, and what the user sees on failure. A test queues
 * an answer with Answer before Run calls Show, then compares the returned path and the recorded
 * command line. The failure test also counts message boxes by caption, so it has to queue answers
 * for those boxes and drain the ones left over.
 */
#include "gui/controls/CFileOpenDialog.h"
#include "gui/controls/CFileSaveDialog.h"
#include "gui/controls/tests/DialogTestFixture.h"

#include <functional>
#include <memory>
#include <string>

namespace Orvik::GUI::Dialogs
{
namespace
{
using wl::headless::ScriptedDialogRunner;

// Boxes are counted by this caption, so it must match the dialog's own text exactly.
constexpr const char* kErrorCaption = "System File Dialog Error";

// The record a dialog handed to the system, kept as it was filled.
template <class Dialog> class CRecordingDialog : public Dialog
{
public:
    wl::DWORD flags = 0;
    wl::DWORD filterIndex = 0;
    bool hasFilter = false;

protected:
    wl::BOOL RunSystemDialog(wl::OPENFILENAME& record) override
    {
        // The fields are read after the base call, so they hold the record as it stands when the
        // dialog has returned.
        const wl::BOOL result = Dialog::RunSystemDialog(record);
        flags = record.Flags;
        filterIndex = record.nFilterIndex;
        hasFilter = record.lpstrFilter != nullptr;
        return result;
    }
};

class FileDialogs : public Testing::DialogTest
{
protected:
    // Shows the dialog; the chosen path, or "<none>".
    std::string Run(CFileDialog& dialog, bool& chosen)
    {
        // The path starts as a bogus non-null pointer, so Show has to overwrite it on every
        // outcome, with null when nothing was chosen.
        char* path = reinterpret_cast<char*>(1);
        chosen = dialog.Show(owner, path);
        // The caller owns the returned text and frees it as an array.
        const std::unique_ptr<char[]> owned(path);
        return path != nullptr ? std::string(path) : std::string("<none>");
    }
};

TEST_F(FileDialogs, SettingsBecomeTheDialogProgramsArguments)
{
    struct Case
    {
        const char* what;
        bool save;
        std::function<void(CFileDialog&)> configure;
        const char* answer;
        Arguments arguments;
        const char* path;
    };
    // Arguments are compared whole and in order: the save switches come first, then the title,
    // then the file name or filters. A starting folder is normalised, so
    // "/home/u/./presets/../skins/" becomes "/home/u/skins/", and its closing slash marks it as a
    // folder; the root stays a single "/".
    const Case cases[] = {
        {"title and filters",
         false,
         [](CFileDialog& dialog)
         {
             dialog.SetTitle("Load Preset");
             dialog.AddFilter("Presets Files (*.preset)", "*.preset");
             // Several patterns are separated by semicolons here but by spaces in the program's
             // argument.
             dialog.AddFilter("Sounds", "*.wav;*.aif");
         },
         "/p/a.preset",
         {"zenity", "--file-selection", "--title=Load Preset",
          "--file-filter=Presets Files (*.preset) | *.preset", "--file-filter=Sounds | *.wav *.aif"},
         "/p/a.preset"},
        {"the starting folder, normalised",
         false,
         [](CFileDialog& dialog) { dialog.SetInitialDirectory("/home/u/./presets/../skins/"); },
         "/home/u/skins/x.xml",
         {"zenity", "--file-selection", "--filename=/home/u/skins/"},
         "/home/u/skins/x.xml"},
        {"the root folder",
         false,
         [](CFileDialog& dialog) { dialog.SetInitialDirectory("/"); },
         "/x",
         {"zenity", "--file-selection", "--filename=/"},
         "/x"},
        {"a file name with a folder part wins over the starting folder",
         false,
         [](CFileDialog& dialog)
         {
             // This folder must not appear in the arguments, because the file name below brings
             // its own.
             dialog.SetInitialDirectory("/elsewhere");
             dialog.SetFileName("/home/u/presets/My Preset.preset");
         },
         "/home/u/presets/My Preset.preset",
         {"zenity", "--file-selection", "--filename=/home/u/presets/My Preset.preset"},
         "/home/u/presets/My Preset.preset"},
        {"a bare file name is proposed in the starting folder",
         true,
         [](CFileDialog& dialog)
         {
             // Folder and bare name are joined with one slash, though the folder was given without
             // one.
             dialog.SetInitialDirectory("/home/u/presets");
             dialog.SetFileName("new.preset");
         },
         "/home/u/presets/new.preset",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite",
          "--filename=/home/u/presets/new.preset"},
         "/home/u/presets/new.preset"},
        {"a saved name without extension gets the default one",
         true,
         [](CFileDialog& dialog)
         {
             dialog.SetTitle("Save Preset As");
             // The extension is given without a dot and is applied to the answer: the chosen
             // "Mine" comes back as "Mine.preset".
             dialog.SetDefaultExtension("preset");
             dialog.SetFileName("/home/u/presets/Init.preset");
         },
         "/home/u/presets/Mine",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=Save Preset As",
          "--filename=/home/u/presets/Init.preset"},
         "/home/u/presets/Mine.preset"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CFileDialog> dialog;
        if (c.save)
        {
            dialog = std::make_unique<CFileSaveDialog>();
        }
        else
        {
            dialog = std::make_unique<CFileOpenDialog>();
        }
        c.configure(*dialog);
        // The answer has to be queued before Show, which asks the scripted program while it runs.
        Answer(ScriptedDialogRunner::Chosen(c.answer));
        bool chosen = false;
        EXPECT_EQ(Run(*dialog, chosen), c.path) << c.what;
        EXPECT_TRUE(chosen) << c.what;
        EXPECT_EQ(LastArguments(), c.arguments) << c.what;
    }
}

TEST_F(FileDialogs, OnlyAnOpenDialogAsksForAnExistingFileByDefault)
{
    CRecordingDialog<CFileOpenDialog> open;
    CRecordingDialog<CFileSaveDialog> save;
    CRecordingDialog<CFileSaveDialog> saveExisting;
    // Asking for an existing file adds to the save dialog's flags; the overwrite prompt stays.
    saveExisting.SetFileMustExist(true);
    saveExisting.AddFilter("All", "*");
    for (CFileDialog* dialog : {static_cast<CFileDialog*>(&open), static_cast<CFileDialog*>(&save),
                                static_cast<CFileDialog*>(&saveExisting)})
    {
        Answer(ScriptedDialogRunner::Cancelled());
        // Starting from true makes sure that a cancel really writes false.
        bool chosen = true;
        EXPECT_EQ(Run(*dialog, chosen), "<none>");
        EXPECT_FALSE(chosen);
    }
    EXPECT_EQ(open.flags, wl::OFN_HIDEREADONLY | wl::OFN_FILEMUSTEXIST);
    EXPECT_EQ(save.flags, wl::OFN_HIDEREADONLY | wl::OFN_OVERWRITEPROMPT);
    EXPECT_EQ(saveExisting.flags, wl::OFN_HIDEREADONLY | wl::OFN_OVERWRITEPROMPT | wl::OFN_FILEMUSTEXIST);
    // Filter indexes count from 1, and the index is 1 even when no filter was added.
    EXPECT_EQ(open.filterIndex, 1u);
    EXPECT_FALSE(open.hasFilter);
    EXPECT_TRUE(saveExisting.hasFilter);
}

TEST_F(FileDialogs, FailuresAreShownOnceAndCancelsNever)
{
    struct Case
    {
        const char* what;
        wl::DialogRunResult answer;
        int errorBoxes;
        int missingBoxes;
    };
    // A cancel is silent, a failed program gives one box from the dialog, and a missing program
    // gives only the box of the windowing layer. The last path has 5001 characters and is treated
    // as a failure, not cut short.
    const Case cases[] = {
        {"cancel", ScriptedDialogRunner::Cancelled(), 0, 0},
        {"the program failed", ScriptedDialogRunner::Failed(), 1, 0},
        {"the program is missing: the layer's box alone", ScriptedDialogRunner::Missing(), 0, 1},
        {"a path longer than the buffer", ScriptedDialogRunner::Chosen("/" + std::string(5000, 'a')), 1, 0},
    };
    for (const Case& c : cases)
    {
        // Clearing the recorder makes the counts below belong to this case alone.
        spy.Clear();
        // Two answers are queued although at most one box is expected, so a second box would be
        // closed and counted as well.
        AnswerNextBox();
        AnswerNextBox();
        CFileSaveDialog dialog;
        dialog.SetFileName("/home/u/x.preset");
        Answer(c.answer);
        bool chosen = true;
        EXPECT_EQ(Run(dialog, chosen), "<none>") << c.what;
        EXPECT_FALSE(chosen) << c.what;
        EXPECT_EQ(Boxes(kErrorCaption), c.errorBoxes) << c.what;
        EXPECT_EQ(Boxes("File Dialog Unavailable"), c.missingBoxes) << c.what;
        // Answers that no box used up are taken out, or they would pile up for the next case.
        while (wl::detail::TakeMessageBoxAnswer().has_value())
        {
        }
    }
}

TEST_F(FileDialogs, TheErrorTextNamesBothErrorsTheFileAndTheFolder)
{
    // The first code is given in hexadecimal and printed in decimal: 0x3003 is 3 * 4096 + 3 =
    // 12291. A null folder prints as NULL, while an empty file name, as in the second call, prints
    // as nothing.
    EXPECT_STREQ(FormatFileDialogError(0x3003, 0, "/home/u/x.preset", nullptr).GetCString(),
                 "Failed to Open File Dialog. Error code:12291 / 0)\nFile:/home/u/x.preset\nDirectory:NULL");
    EXPECT_STREQ(FormatFileDialogError(2, 5, "", "/home/u/").GetCString(),
                 "Failed to Open File Dialog. Error code:2 / 5)\nFile:\nDirectory:/home/u/");
}
} // namespace
} // namespace Orvik::GUI::Dialogs
