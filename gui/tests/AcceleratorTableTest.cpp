/*
 * Checks how an accelerator table numbers its entries and how a key press reaches the command of
 * an entry. The first test works on the table alone: adding, removing and executing by identifier.
 * The second installs the table both for the window procedure and for the message pump, then
 * simulates keys, since translating a key and running the resulting command are separate steps.
 */
#include "gui/CAcceleratorTable.h"
#include "gui/CFrameWindow.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"

#include <vector>

namespace Orvik::GUI
{
namespace
{
using Accelerators = Testing::GuiTest;
using Testing::CFunctionCommand;

TEST_F(Accelerators, IdentifiersStayWithTheirEntriesWhenOthersAreRemoved)
{
    std::vector<char> ran;
    CFunctionCommand save([&] { ran.push_back('s'); });
    CFunctionCommand saveAs([&] { ran.push_back('S'); });
    CFunctionCommand open([&] { ran.push_back('o'); });
    CAcceleratorTable table;
    EXPECT_EQ(table.AddAccelerator('s', &save), 16200);
    EXPECT_EQ(table.AddAccelerator('S', &saveAs), 16201);
    table.RemoveAccelerator(16200);
    // Removing an identifier that is already gone must leave the other entries alone.
    table.RemoveAccelerator(16200);
    EXPECT_EQ(table.AddAccelerator('o', &open), 16202) << "a removed slot is never handed out again";
    EXPECT_NE(table.GetNativeTable(), nullptr);

    struct Case
    {
        int identifier;
        bool runs;
    };
    // Covers the numbers on both sides of the used range, the removed 16200 and a negative one.
    // The result tells whether a command ran.
    for (const Case& entry : {Case{16199, false}, Case{16200, false}, Case{16201, true}, Case{16202, true},
                              Case{16203, false}, Case{-1, false}})
    {
        EXPECT_EQ(table.ExecuteAccelerator(entry.identifier), entry.runs) << entry.identifier;
    }
    EXPECT_EQ(ran, (std::vector<char>{'S', 'o'}));
    table.RemoveAccelerator(16201);
    table.RemoveAccelerator(16202);
    // The native table exists only while entries are left; with the last one removed the getter
    // gives null.
    EXPECT_EQ(table.GetNativeTable(), nullptr);
}

TEST_F(Accelerators, CtrlAndShiftFollowTheCharacterAndTheKeyPressRunsTheCommand)
{
    int saves = 0;
    int savesAs = 0;
    CFunctionCommand save([&] { ++saves; });
    CFunctionCommand saveAs([&] { ++savesAs; });
    CAcceleratorTable table;
    table.AddAccelerator('s', &save);
    table.AddAccelerator('S', &saveAs);
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));

    // Not installed: the window procedure leaves the command alone.
    wl::SendMessage(window.GetNativeHandle(), wl::WM_COMMAND, wl::MAKEWPARAM(16200, 1), 0);
    EXPECT_EQ(saves, 0);
    SetWindowAcceleratorTable(&table);
    // The pump needs the native table to turn key messages into WM_COMMAND, while the call above
    // lets the window procedure find the command.
    wl::SetPumpAcceleratorTable(window.GetNativeHandle(), table.GetNativeTable());
    // Simulated keys go to the window with the focus, so this must come before them.
    wl::SetFocus(window.GetNativeHandle());
    wl::headless::Key(wl::VK_CONTROL, true);
    // The key code is 'S' both times. Only the state of Shift decides between the entries added as
    // 's' and 'S'.
    wl::headless::Key('S', true);
    wl::headless::Key('S', false);
    wl::headless::Key(wl::VK_SHIFT, true);
    wl::headless::Key('S', true);
    wl::headless::Key('S', false);
    wl::headless::Key(wl::VK_SHIFT, false);
    wl::headless::Key(wl::VK_CONTROL, false);
    wl::headless::Pump();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(savesAs, 1);
    // Sent directly, without a key press: the installed table handles the command, and the second
    // run of saveAs makes the count 2.
    EXPECT_EQ(wl::SendMessage(window.GetNativeHandle(), wl::WM_COMMAND, wl::MAKEWPARAM(16201, 1), 0), 0);
    EXPECT_EQ(savesAs, 2);
    // Both registrations are undone before the local table and window go out of scope.
    wl::SetPumpAcceleratorTable(window.GetNativeHandle(), nullptr);
    SetWindowAcceleratorTable(nullptr);
}
} // namespace
} // namespace Orvik::GUI
