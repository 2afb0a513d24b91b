/*
 * Checks the folder dialog through the arguments and answers of a scripted program, and the colour
 * dialog through real input to its window. The colour tests post a message to the owner's window
 * before Show; the dialog's loop delivers it, and the step then types, clicks and closes the
 * dialog from inside. Colours reach the test through a callback that records them in order, so
 * repeated and missing reports both show up in the comparison.
 */
#include "gui/controls/CColorDialog.h"
#include "gui/controls/CFolderSelectDialog.h"
#include "gui/controls/IColorDialogCallback.h"
#include "gui/controls/tests/DialogTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/ColorDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI::Dialogs
{
namespace
{
using wl::headless::ScriptedDialogRunner;

class FolderDialogs : public Testing::DialogTest
{
protected:
    std::string Run(CFolderSelectDialog& dialog, bool& chosen)
    {
        // A non-null start value shows that Show sets the path itself, to null when no folder was
        // chosen.
        char* path = reinterpret_cast<char*>(1);
        chosen = dialog.Show(owner, path);
        const std::unique_ptr<char[]> owned(path);
        return path != nullptr ? std::string(path) : std::string("<none>");
    }
};

TEST_F(FolderDialogs, StartsInTheInitialFolderAndAnswersTheChosenOne)
{
    // The name holds multi-byte characters, which must come through byte for byte in both the
    // argument and the answer.
    const std::string folder = "/tmp/Ordner \xC3\xA4\xE2\x82\xAC";
    struct Case
    {
        const char* what;
        const char* initial;
        const char* title;
        wl::DialogRunResult answer;
        Arguments arguments;
        std::string path;
    };
    // The first folder ends in "/sub/../", which normalises back to the folder itself with a
    // closing slash. Null settings leave their arguments out, and an answer of 5001 characters is
    // reported as no choice.
    const Case cases[] = {
        {"a folder outside ASCII, normalised, and a title", "/tmp/Ordner \xC3\xA4\xE2\x82\xAC/sub/../",
         "Choose a folder", ScriptedDialogRunner::Chosen(folder + "/x"),
         Arguments{"zenity", "--file-selection", "--directory", "--title=Choose a folder",
                   "--filename=" + folder + "/"},
         folder + "/x"},
        {"no initial folder", nullptr, nullptr, ScriptedDialogRunner::Chosen("/home"),
         Arguments{"zenity", "--file-selection", "--directory"}, "/home"},
        {"cancel", nullptr, nullptr, ScriptedDialogRunner::Cancelled(),
         Arguments{"zenity", "--file-selection", "--directory"}, "<none>"},
        {"a folder longer than the buffer is never cut", nullptr, nullptr,
         ScriptedDialogRunner::Chosen("/" + std::string(5000, 'a')),
         Arguments{"zenity", "--file-selection", "--directory"}, "<none>"},
    };
    for (const Case& c : cases)
    {
        CFolderSelectDialog dialog;
        // Both setters are also called with null, which stands for no setting.
        dialog.SetInitialDirectory(c.initial);
        dialog.SetTitle(c.title);
        Answer(c.answer);
        bool chosen = false;
        EXPECT_EQ(Run(dialog, chosen), c.path) << c.what;
        EXPECT_EQ(chosen, c.path != "<none>") << c.what;
        EXPECT_EQ(LastArguments(), c.arguments) << c.what;
    }
}

// Keeps every reported colour, repeats included, so a test can check how often a colour was sent
// as well as which one.
class CColorRecorder : public IColorDialogCallback
{
public:
    void OnColorChanged(const Core::CColor& color) override { colors.push_back(color); }

    std::vector<Core::CColor> colors;
};

class ColorDialogs : public Testing::DialogTest
{
protected:
    static constexpr wl::UINT kInsideDialog = wl::WM_APP + 7;

    // Shows the dialog; the step runs inside its loop with the dialog.
    bool Run(CColorDialog& dialog, const std::function<void(wl::HWND)>& step)
    {
        SetProcedure(
            [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == top && message == kInsideDialog)
                {
                    // The dialog's window exists only while Show runs, so the step gets it as the
                    // window active at that moment.
                    step(wl::GetActiveWindow());
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        // The message waits in the queue until the dialog's loop runs, since Show doesn't return
        // before the dialog has closed.
        wl::PostMessage(top, kInsideDialog, 0, 0);
        return dialog.Show(owner, &recorder);
    }

    static wl::HWND Child(wl::HWND dialog, int id)
    {
        for (wl::HWND child = wl::GetWindow(dialog, wl::GW_CHILD); child != nullptr;
             child = wl::GetWindow(child, wl::GW_HWNDNEXT))
        {
            // Looks at direct children only and answers null when none has the id.
            if (wl::GetWindowLongPtr(child, wl::GWLP_ID) == id)
            {
                return child;
            }
        }
        return nullptr;
    }

    static void Press(wl::UINT key)
    {
        wl::headless::Key(key, true);
        wl::headless::Key(key, false);
    }

    static void TypeRed(wl::HWND dialog, const char* text)
    {
        const wl::HWND red = Child(dialog, wl::IDC_COLOR_RED);
        wl::SetFocus(red);
        // The whole old value is selected, so the first typed character replaces it and the rest
        // follow on.
        wl::SendMessage(red, wl::EM_SETSEL, 0, -1);
        wl::headless::TypeText(text);
    }

    static void ClickField(wl::HWND dialog)
    {
        // The point lies in the dialog's client area and is the same on each call, so a second
        // click picks the same colour again.
        wl::headless::MoveToClient(dialog, wl::POINT{10, 10});
        wl::headless::Click();
        wl::headless::Pump();
    }

    CColorRecorder recorder;
};

TEST_F(ColorDialogs, EachNewColourIsPreviewedOnceAndACancelRestoresTheInitialOne)
{
    CColorDialog dialog;
    const Core::CColor initial(10, 20, 30);
    dialog.SetInitialColor(&initial);
    const bool chosen = Run(dialog,
                            [](wl::HWND dialog)
                            {
                                // Typing previews each state of the number, so "200" reports the
                                // reds 2, 20 and 200 while green and blue stay at 20 and 30.
                                TypeRed(dialog, "200");
                                ClickField(dialog);
                                ClickField(dialog);
                                Press(wl::VK_ESCAPE);
                            });
    EXPECT_FALSE(chosen);
    // Five reports are expected: three from typing, one from the first click, none from the second
    // click because the colour is unchanged, and the initial colour again from Escape.
    const std::vector<Core::CColor> expected{{2, 20, 30}, {20, 20, 30}, {200, 20, 30}, {200, 0, 0}, initial};
    EXPECT_EQ(recorder.colors, expected);
}

TEST_F(ColorDialogs, OkReportsTheChosenColour)
{
    CColorDialog dialog;
    const Core::CColor initial(10, 20, 30);
    dialog.SetInitialColor(&initial);
    EXPECT_TRUE(Run(dialog,
                    [](wl::HWND dialog)
                    {
                        TypeRed(dialog, "7");
                        Press(wl::VK_RETURN);
                    }));
    // The same colour comes twice, once as the preview of the typed 7 and once more when Enter
    // accepts it.
    const std::vector<Core::CColor> expected{{7, 20, 30}, {7, 20, 30}};
    EXPECT_EQ(recorder.colors, expected);
}

TEST_F(ColorDialogs, WithoutAnInitialColourACancelReportsNothing)
{
    CColorDialog dialog;
    EXPECT_FALSE(Run(dialog, [](wl::HWND) { Press(wl::VK_ESCAPE); }));
    EXPECT_TRUE(recorder.colors.empty());
    const Core::CColor initial(1, 2, 3);
    dialog.SetInitialColor(&initial);
    // Setting null has to forget the colour set just before; otherwise the cancel below would
    // report 1, 2, 3.
    dialog.SetInitialColor(nullptr);
    EXPECT_FALSE(Run(dialog, [](wl::HWND) { Press(wl::VK_ESCAPE); }));
    EXPECT_TRUE(recorder.colors.empty());
}
} // namespace
} // namespace Orvik::GUI::Dialogs
