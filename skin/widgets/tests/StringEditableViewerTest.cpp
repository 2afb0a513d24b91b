/*
 * Clicks and types on an editable text field in a headless window, then checks the string behind
 * it, its pop-up dialog and the order of capture events. The fixture binds the field to one string
 * and records that string's begin and end events. A left click opens the dialog, which holds the
 * gesture open until Enter, Escape or the removal of the field ends it; a right press resets the
 * string without a dialog.
 */
#include "skin/widgets/CGUIStringEditableViewer.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/CCaptureString.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Window.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;

// A text field of 100 × 20 at (50, 50) in a host whose client area starts at
// (100, 100) on the screen.
class StringEditableViewerTest : public WidgetHostTest
{
protected:
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        text.GetWritableInfo().SetName("Preset Name");
        text.GetWritableInfo().SetDefaultValue("Init");
        field = &Add(new CGUIStringEditableViewer(&text, false, false), 50, 50, 100, 20);
        log.Listen(text.GetBeginCaptureEvent(), "begin");
        log.Listen(text.GetEndCaptureEvent(), "end");
    }
    void TearDown() override
    {
        // The field goes first, while the host window and the string it is bound to still exist.
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    CGUISysStringFineEditDialog* ClickAt(int x, int y)
    {
        MoveTo(x, y);
        Button(0, true);
        Button(0, false);
        return field->GetFineEditDialog();
    }
    static bool IsOpen(CGUISysStringFineEditDialog* dialog)
    {
        // The tests also ask this after closing, so it tells a dialog object without a live window
        // from an open one.
        return dialog != nullptr && dialog->GetNativeHandle() != nullptr &&
               wl::IsWindow(dialog->GetNativeHandle()) != 0;
    }

    Objects::CCaptureString text{"My Preset"};
    CGUIStringEditableViewer* field = nullptr;
    CEventRecorder log;
};

TEST_F(StringEditableViewerTest, ClickOpensTheDialogAtThePointerAndEnterWritesInOneGesture)
{
    CGUISysStringFineEditDialog* dialog = ClickAt(60, 55);
    ASSERT_TRUE(IsOpen(dialog));
    wl::RECT rect{};
    wl::GetWindowRect(dialog->GetNativeHandle(), &rect);
    // The window's client area starts at (100, 100), so a click at (60, 55) lands at (160, 155) on
    // the screen.
    EXPECT_EQ(rect.left, 160);
    EXPECT_EQ(rect.top, 155);
    EXPECT_STREQ(dialog->GetTitle(), "Preset Name");
    EXPECT_EQ(dialog->GetEditBox().GetSize().width, 110);
    dialog->GetEditBox().SelectAll();
    wl::headless::TypeText("Warm Hall");
    Press(wl::VK_RETURN, "\r");
    EXPECT_STREQ(text.GetValue(), "Warm Hall");
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(StringEditableViewerTest, EscapeClosesAndEndsTheGesture)
{
    CGUISysStringFineEditDialog* dialog = ClickAt(60, 55);
    ASSERT_TRUE(IsOpen(dialog));
    Press(wl::VK_ESCAPE, "\x1b");
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(StringEditableViewerTest, ASecondClickReplacesTheDialog)
{
    CGUISysStringFineEditDialog* first = ClickAt(60, 55);
    ASSERT_TRUE(IsOpen(first));
    // The handle is kept because the second click may leave no first dialog object to ask.
    const wl::HWND firstWindow = first->GetNativeHandle();
    // Left of and above the first dialog, which covers the rest of the field.
    CGUISysStringFineEditDialog* second = ClickAt(55, 52);
    ASSERT_TRUE(IsOpen(second));
    EXPECT_EQ(wl::IsWindow(firstWindow), 0);
    // Removing the field with its second dialog still open must also end the gesture, or the
    // string would stay captured.
    root->RemoveAllChildren();
    EXPECT_EQ(wl::IsWindow(firstWindow), 0);
    EXPECT_FALSE(text.IsCaptured());
}

TEST_F(StringEditableViewerTest, RightPressResetsToTheDefaultInOneGesture)
{
    MoveTo(60, 55);
    // In the second round the string already holds "Init", yet the gesture must still be reported.
    for (int round = 0; round < 2; ++round)
    {
        Button(1, true);
        Button(1, false);
        EXPECT_STREQ(text.GetValue(), "Init");
        EXPECT_EQ(log.Take(), "begin end");
    }
    field->GetControl().Disconnect();
    Button(1, true);
    Button(1, false);
    EXPECT_EQ(log.Take(), "");
    EXPECT_FALSE(field->GetControl().IsCaptured());
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
