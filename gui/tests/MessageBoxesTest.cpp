/*
 * Checks how a message box request becomes a line-separated list of buttons, and how the pressed
 * button's identifier is turned back into an index. The headless window layer answers the box, so
 * no user is needed.
 */
#include "gui/MessageBoxes.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "gui/tests/GuiTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

class MessageBoxes : public GuiTest
{
};

TEST_F(MessageBoxes, AtMostFourButtonsEachOnOneLine)
{
    CMessageBoxRequest request;
    const char* texts[] = {"Save", "Don't\nsave", "Cancel", "Help", "Fifth"};
    std::copy(texts, texts + 4, request.buttons);
    // The count exceeds the four captions copied; joining stops at four. The line break inside a
    // caption becomes a space because line breaks separate the buttons.
    request.buttonCount = 5;
    EXPECT_EQ(JoinMessageBoxButtons(request), "Save\nDon't save\nCancel\nHelp");

    const std::string longCaption(300, 'x');
    request.buttons[0] = longCaption.c_str();
    request.buttonCount = 1;
    // A caption of 300 characters is cut to 259.
    EXPECT_EQ(JoinMessageBoxButtons(request).size(), 259u);
}

TEST_F(MessageBoxes, TheAnswerIsTheButtonIndexOrMinusOne)
{
    const wl::HWND owner = CreateTopLevel(10, 10);
    CMessageBoxRequest request;
    request.parent = owner;
    request.text = "Replace the file?";
    const char* texts[] = {"Yes", "No", "Cancel", "Help"};
    std::copy(texts, texts + 4, request.buttons);
    request.buttonCount = 4;
    request.timeoutSeconds = 3;
    struct Case
    {
        int pressed;
        int index;
    };
    // Custom identifiers count up from the first, so first + 3 is index 3; timeout and cancel give
    // -1.
    const Case cases[] = {{wl::ID_CUSTOM_BUTTON_FIRST, 0},
                          {wl::ID_CUSTOM_BUTTON_FIRST + 1, 1},
                          {wl::ID_CUSTOM_BUTTON_FIRST + 3, 3},
                          {wl::ID_TIMEOUT, -1},
                          {wl::IDCANCEL, -1}};
    for (const Case& c : cases)
    {
        // The answer must be set before the box is shown.
        wl::headless::AutoAnswerMessageBox(c.pressed);
        EXPECT_EQ(ShowMessageBox(request), c.index) << c.pressed;
    }
    // Without custom buttons, OK counts as index 0.
    request.buttonCount = 0;
    wl::headless::AutoAnswerMessageBox(wl::IDOK);
    EXPECT_EQ(ShowMessageBox(request), 0);
}
} // namespace
} // namespace Orvik::GUI
