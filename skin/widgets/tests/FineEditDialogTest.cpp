/*
 * Opens the small edit dialog of a knob by double click or by key, and checks where it appears,
 * what it writes and how it closes. The fixture places a knob bound to a parameter in the host
 * window and records the parameter's begin and end of capture. The capture lasts as long as the
 * dialog: opening begins it, and Enter, Escape or a loss of focus must end it. Other tests
 * destroy, rebind or reopen while a dialog is up, where the order of steps matters most.
 */
#include "skin/widgets/CGUIImageParamKnob.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Window.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// A knob of 50 × 50 at (20, 150) in a host whose client area starts at
// (100, 100) on the screen.
class FineEditDialogTest : public WidgetHostTest
{
protected:
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        metadata.SetString("display_name", "Input Gain");
        param.GetWritableInfo().SetMetaData(&metadata);
        knob = &Add(new CGUIImageParamKnob(&param, nullptr), 20, 150, 50, 50);
        knob->GetControl().SetPositionsCount(-1);
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            knob->GetKnobGraphics().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                             SolidPicture(50, 100, 0xFF884422u), nullptr);
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
    }
    // The knob must go before the fixture's members, since it is bound to param, and members are
    // destroyed only after TearDown.
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    // Takes client coordinates of the host. Advancing the clock puts time between this double
    // click and earlier input, which matters when a test opens twice. Taking the log drops the
    // "begin" of the opening, so later checks see just what follows. Returns null if no dialog was
    // made.
    CGUISysParamFineEditDialog* OpenByDoubleClick(int x, int y)
    {
        MoveTo(x, y);
        wl::headless::AdvanceClock(1000);
        wl::headless::DoubleClick(0);
        wl::headless::Pump();
        log.Take();
        return knob->GetMouseControl().GetFineEditDialog();
    }
    // Accepts null, and asks the window system as well as the dialog, so a handle whose window is
    // gone counts as closed.
    static bool IsOpen(CGUISysParamFineEditDialog* dialog)
    {
        return dialog != nullptr && dialog->GetNativeHandle() != nullptr &&
               wl::IsWindow(dialog->GetNativeHandle()) != 0;
    }

    // Declared before log, so it outlives the recorder, whose destructor removes its listeners
    // from this parameter's events.
    CTestParam param{kParamTypeReal, 0, 10, 5};
    DataModel::Testing::CFakeMetadata metadata;
    CGUIImageParamKnob* knob = nullptr;
    CEventRecorder log;
};

TEST_F(FineEditDialogTest, DoubleClickOpensATitledToolWindowAtThePointer)
{
    CGUISysParamFineEditDialog* dialog = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(dialog));
    wl::RECT rect{};
    wl::GetWindowRect(dialog->GetNativeHandle(), &rect);
    // The pointer in screen coordinates: 100 + 45 = 145 across and 100 + 175 = 275 down.
    EXPECT_EQ(rect.left, 145);
    EXPECT_EQ(rect.top, 275);
    EXPECT_STREQ(dialog->GetTitle(), "Input Gain");
    EXPECT_EQ(dialog->GetEditBox().GetSize().width, 110);
    EXPECT_STREQ(dialog->GetEditBox().GetText(), "5.00");
    EXPECT_EQ(wl::GetFocus(), dialog->GetEditBox().GetNativeHandle());
    EXPECT_TRUE(param.IsCaptured());
}

TEST_F(FineEditDialogTest, EnterWritesOnceInsideOneGestureAndCloses)
{
    CGUISysParamFineEditDialog* dialog = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(dialog));
    // Nothing selects the text here, yet the value must become 7.5, so the typing has to replace
    // "5.00" and not be inserted into it.
    wl::headless::TypeText("7.5");
    wl::headless::Key(wl::VK_RETURN, true, "\r");
    wl::headless::Key(wl::VK_RETURN, false);
    wl::headless::Pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 7.5);
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_FALSE(param.IsCaptured());
    // The "begin" was taken at the opening. A separate gesture around the write would show here as
    // another pair.
    EXPECT_EQ(log.Take(), "end");
}

TEST_F(FineEditDialogTest, EscapeClosesWithoutWriting)
{
    CGUISysParamFineEditDialog* dialog = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(dialog));
    wl::headless::Key(wl::VK_ESCAPE, true, "\x1b");
    wl::headless::Key(wl::VK_ESCAPE, false);
    wl::headless::Pump();
    EXPECT_FALSE(IsOpen(dialog));
    // Compared exactly, as the starting value must not be touched at all.
    EXPECT_EQ(param.GetValue(), 5.0);
    EXPECT_EQ(log.Take(), "end");
}

TEST_F(FineEditDialogTest, FocusLossAppliesTheTypedTextAndCloses)
{
    CGUISysParamFineEditDialog* dialog = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(dialog));
    wl::headless::TypeText("2");
    wl::headless::Pump();
    // A press in the host, away from the knob, takes the focus from the dialog. No key confirms
    // the "2", so it can only be applied by the focus loss.
    MoveTo(300, 250);
    Button(0, true);
    Button(0, false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 2.0);
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_EQ(log.Take(), "end");
}

TEST_F(FineEditDialogTest, AnOpenerDestroyedWhileACloseIsPostedLeavesNothingBehind)
{
    CGUISysParamFineEditDialog* dialog = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(dialog));
    // The window loses the focus without its edit box noticing first: the
    // close is posted, and the knob goes before it runs.
    wl::SetFocus(top);
    // There is no pump before this, so the close is still queued when the knob is destroyed. The
    // pump after it then runs whatever is left, and the parameter must not stay captured.
    root->RemoveAllChildren();
    wl::headless::Pump();
    EXPECT_FALSE(param.IsCaptured());
}

TEST_F(FineEditDialogTest, ASecondOpeningReplacesTheFirstDialog)
{
    CGUISysParamFineEditDialog* first = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(first));
    // The handle is copied now, so the later check does not have to touch the first dialog object
    // once the second has replaced it.
    const wl::HWND firstWindow = first->GetNativeHandle();
    CGUISysParamFineEditDialog* second = OpenByDoubleClick(30, 160);
    ASSERT_TRUE(IsOpen(second));
    EXPECT_EQ(wl::IsWindow(firstWindow), 0);
    wl::RECT rect{};
    wl::GetWindowRect(second->GetNativeHandle(), &rect);
    // The second dialog follows the new pointer position, (30, 160) plus the host's (100, 100),
    // not the place of the first.
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 260);
}

TEST_F(FineEditDialogTest, ReconnectingTheControlMovesTheEditBox)
{
    CTestParam other(kParamTypeReal, 0, 100, 42);
    CGUISysParamFineEditDialog* dialog = OpenByDoubleClick(45, 175);
    ASSERT_TRUE(IsOpen(dialog));
    // Rebinding the knob while the dialog is open must reach the edit box too: it goes from 5.00
    // to 42.00 without being reopened.
    knob->GetControl().Connect(&other);
    wl::headless::Pump();
    EXPECT_STREQ(dialog->GetEditBox().GetText(), "42.00");
    knob->GetMouseControl().SetFineEditDialogEnabled(false);
    // Not left to TearDown, because the knob is now bound to other, a local that is gone by then.
    root->RemoveAllChildren();
}

TEST_F(FineEditDialogTest, KeyEOpensAtTheKnobsCorner)
{
    MoveTo(45, 175);
    // The click comes first so that the key press goes to the knob.
    Button(0, true);
    Button(0, false);
    Press('E', "e");
    CGUISysParamFineEditDialog* dialog = knob->GetKeyboardControl().GetFineEditDialog();
    ASSERT_TRUE(IsOpen(dialog));
    wl::RECT rect{};
    wl::GetWindowRect(dialog->GetNativeHandle(), &rect);
    // The knob's corner (20, 150) plus the host's (100, 100). The pointer would have given 145 and
    // 275.
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 250);
}

TEST_F(FineEditDialogTest, DisabledDialogIsNotOpened)
{
    knob->GetMouseControl().SetFineEditDialogEnabled(false);
    EXPECT_EQ(OpenByDoubleClick(45, 175), nullptr);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
