/*
 * Tests the check box, drop-down list and push button that wrap native controls, in both
 * directions: a change of the parameter or action must show in the native control, and user input
 * must come back as one complete gesture. The tests create real child windows in a host, send them
 * clicks and keys, and query the control's state. Listening starts after creation and setup, so
 * the log holds just what the input caused. The button tests build their own window tree, because
 * Enter is passed on by the frame window's default button manager.
 */
#include "skin/widgets/CGUISysActionButton.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/CDefaultButtonManager.h"
#include "gui/CFrameWindow.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CCounter;
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeBoolean;
using Objects::kParamTypeReal;

class NativeParamControlsTest : public GUI::Widgets::Testing::ControlsTest
{
protected:
    template <class W> std::unique_ptr<W> Create(std::unique_ptr<W> widget, int width, int height)
    {
        // Position and size are set first so that the native window is created with them. The
        // check below is an EXPECT because a fatal ASSERT cannot be used in a function that
        // returns a value.
        widget->SetPosition({10, 10});
        widget->SetSize({width, height});
        EXPECT_TRUE(widget->CreateInWidget(m_host));
        wl::headless::Pump();
        return widget;
    }
    void Listen(CTestParam& param)
    {
        // The value event is recorded as well, so the log proves that the write lies between begin
        // and end.
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetValueChangedEvent(), "value");
        log.Listen(param.GetEndCaptureEvent(), "end");
    }

    // Declared before the recorder that listens to them.
    CTestParam unit{kParamTypeReal, 0, 1, 0};
    CTestParam flag{kParamTypeBoolean, 0, 1, 0};
    CTestParam param{kParamTypeReal, 0, 4, 0};
    CEventRecorder log;
};

TEST_F(NativeParamControlsTest, CheckBoxIsCheckedAboveOneHalf)
{
    CTestParam& param = unit;
    auto box = Create(std::make_unique<CGUISysParamCheckBox>(&param), 100, 20);
    // Continuous, so that values close to 0.5 reach the box without being rounded to a step.
    // Exactly 0.5 counts as unchecked.
    box->GetControl().SetPositionsCount(-1);
    const struct
    {
        double value;
        bool checked;
    } rows[] = {{0.5, false}, {0.5000001, true}, {0.0, false}, {1.0, true}};
    for (const auto& row : rows)
    {
        param.SetValue(row.value);
        EXPECT_EQ(box->IsChecked(), row.checked) << row.value;
    }
}

TEST_F(NativeParamControlsTest, CheckBoxClickWritesOneGesture)
{
    CTestParam& param = flag;
    auto box = Create(std::make_unique<CGUISysParamCheckBox>(&param), 100, 20);
    Listen(param);
    // The box toggles: the first click writes 1 and the second 0, each with a gesture of its own.
    ClickAt(box->GetNativeHandle(), {5, 5});
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(log.Take(), "begin value end");
    ClickAt(box->GetNativeHandle(), {5, 5});
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(log.Take(), "begin value end");
}

TEST_F(NativeParamControlsTest, CheckBoxWithoutParameterKeepsTheUsersState)
{
    auto box = Create(std::make_unique<CGUISysParamCheckBox>(nullptr), 100, 20);
    ClickAt(box->GetNativeHandle(), {5, 5});
    EXPECT_TRUE(box->IsChecked());
    // With no parameter there is nothing to correct the box after the click, so the tick stays
    // until the state is read again. The control's position is then 0, which means unchecked.
    box->Invalidate();
    EXPECT_FALSE(box->IsChecked());
}

class NativeDropDownListTest : public NativeParamControlsTest
{
protected:
    // Asks the native combo box itself, so a list that was not refilled after a change of the
    // count is noticed.
    int Count() { return static_cast<int>(wl::SendMessage(list->GetNativeHandle(), wl::CB_GETCOUNT, 0, 0)); }
    // Opens the list and confirms the item the given arrow presses reach.
    void Choose(int downs)
    {
        // Arrow presses start from the item selected at the time, so downs is a distance and not
        // an index. With 0 the current item is confirmed again.
        ClickAt(list->GetNativeHandle(), {20, 8});
        for (int i = 0; i < downs; ++i)
            Press(wl::VK_DOWN);
        Press(wl::VK_RETURN, "\r");
    }

    // Declared in the derived class and so destroyed before the parameters of the base class, to
    // which the list points.
    std::unique_ptr<CGUISysParamDropDownList> list;
};

TEST_F(NativeDropDownListTest, ItemsFollowThePositionsAndTheSelectionTheValue)
{
    // With true the list fills itself from the position count; with false, as in the last list
    // test, the items belong to the caller.
    list = Create(std::make_unique<CGUISysParamDropDownList>(&param, true), 150, 24);
    list->GetControl().SetPositionsCount(5);
    EXPECT_EQ(Count(), 5);
    const struct
    {
        double position;
        int item;
    } rows[] = {{0.6, 2}, {0.625, 3}, {1.0, 4}, {0.0, 0}};
    // A continuous count keeps the five items but no longer rounds the position. The nearest item
    // is then chosen: 0.6 * 4 = 2.4 gives item 2, and 0.625 * 4 = 2.5 is rounded up to 3.
    list->GetControl().SetPositionsCount(-1);
    for (const auto& row : rows)
    {
        param.SetValue(row.position * 4);
        EXPECT_EQ(list->GetSelectedIndex(), row.item) << row.position;
    }
    list->GetControl().SetPositionsCount(3);
    EXPECT_EQ(Count(), 3);
}

TEST_F(NativeDropDownListTest, ChoosingAnItemWritesItsPositionInOneGesture)
{
    list = Create(std::make_unique<CGUISysParamDropDownList>(&param, true), 150, 24);
    list->GetControl().SetPositionsCount(5);
    Listen(param);
    Choose(3);
    EXPECT_EQ(param.GetValue(), 3.0);
    EXPECT_EQ(log.Take(), "begin value end");
    // The same item again, or a closed list, leaves no gesture open.
    Choose(0);
    // The first click opens the list and the second closes it without a choice.
    ClickAt(list->GetNativeHandle(), {20, 8});
    ClickAt(list->GetNativeHandle(), {20, 8});
    EXPECT_EQ(log.Take(), "");
    EXPECT_FALSE(param.IsCaptured());
    // An arrow on the closed field is a gesture of its own.
    wl::SetFocus(list->GetNativeHandle());
    Press(wl::VK_DOWN);
    EXPECT_EQ(param.GetValue(), 4.0);
    EXPECT_EQ(log.Take(), "begin value end");
}

TEST_F(NativeDropDownListTest, OneItemStandsForPositionZero)
{
    list = Create(std::make_unique<CGUISysParamDropDownList>(&param, true), 150, 24);
    list->GetControl().SetPositionsCount(1);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    // 3.0 is three quarters of the range, yet with one item the index can only be 0.
    param.SetValue(3.0);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    // A count this large gets no items at all, just as the menu button opens no menu for it.
    list->GetControl().SetPositionsCount(4097);
    EXPECT_EQ(Count(), 0);
}

TEST_F(NativeDropDownListTest, OwnerItemsStayAndStandForEvenSteps)
{
    list = Create(std::make_unique<CGUISysParamDropDownList>(&param, false), 150, 24);
    for (const char* item : {"Off", "Low", "High"})
        list->AddItem(item);
    // Seven positions do not touch the caller's three items. Item i stands for position i / 2, so
    // the value 2.0 of 4 selects item 1, and one step down writes 2 / 2 * 4 = 4.0.
    list->GetControl().SetPositionsCount(7);
    EXPECT_EQ(Count(), 3);
    param.SetValue(2.0);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    Choose(1);
    EXPECT_EQ(param.GetValue(), 4.0);
}

class NativeActionButtonTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Named before the button exists, so the first caption has to be picked up at creation;
        // later names arrive through the action.
        action.GetActionInfo().SetName("Reset");
        window.SetSize({300, 200});
        // Parents come first: the content needs the window's native handle and the button needs
        // the content's. An ASSERT stops the setup here, as the later steps make no sense without
        // these windows.
        ASSERT_TRUE(window.CreateNativeWindow(nullptr));
        content.SetSize({300, 200});
        ASSERT_TRUE(content.CreateInWindow(&window));
        button.SetPosition({10, 150});
        button.SetSize({80, 24});
        ASSERT_TRUE(button.CreateInWidget(&content));
        log.Listen(button.GetAction().GetBeginCaptureEvent(), "begin");
        log.Listen(action.GetExecutingChangedEvent(), "run");
        log.Listen(button.GetAction().GetEndCaptureEvent(), "end");
    }
    void TearDown() override
    {
        // The manager may still hold the button that a test made the default one, so it is emptied
        // before the windows are taken down.
        window.GetDefaultButtonManager().RemoveAllButtons();
        GuiTest::TearDown();
    }
    std::string Caption()
    {
        char text[64] = {};
        wl::GetWindowText(button.GetNativeHandle(), text, sizeof(text));
        return text;
    }

    // The order of these members matters: the action points to the counter and the button to the
    // action, and destruction runs backwards. The recorder goes first, then the window, and both
    // before the button.
    CCounter runs;
    Objects::CAction action{&runs, false};
    GUI::Widgets::Testing::CPlainWidget content{"content", nullptr};
    CGUISysActionButton button{&action};
    GUI::CFrameWindow window;
    CEventRecorder log;
};

TEST_F(NativeActionButtonTest, CaptionAndEnabledStateFollowTheAction)
{
    EXPECT_EQ(Caption(), "Reset");
    action.GetActionInfo().SetName("Clear");
    EXPECT_EQ(Caption(), "Clear");
    action.SetEnabled(false);
    EXPECT_FALSE(wl::IsWindowEnabled(button.GetNativeHandle()));
    action.SetEnabled(true);
    EXPECT_TRUE(wl::IsWindowEnabled(button.GetNativeHandle()));
}

TEST_F(NativeActionButtonTest, AClickOrEnterOnTheDefaultButtonRunsTheActionOnce)
{
    wl::headless::MoveToClient(button.GetNativeHandle(), {5, 5});
    wl::headless::Click();
    wl::headless::Pump();
    EXPECT_EQ(runs.count, 1);
    // The executing event fires at the start and at the end of a run, so one click gives two run
    // entries around a single increment of the counter.
    EXPECT_EQ(log.Take(), "begin run run end");

    window.GetDefaultButtonManager().SetDefaultButton(&button);
    // The focus is on the content and not on the button, so Enter can reach the action only by way
    // of the default button.
    content.SetFocus(true);
    wl::headless::Key(wl::VK_RETURN, true, "\r");
    wl::headless::Key(wl::VK_RETURN, false);
    wl::headless::Pump();
    EXPECT_EQ(runs.count, 2);

    action.SetEnabled(false);
    // Calls the button directly, past the native window that would already refuse input while
    // disabled; the action must not run this way either.
    button.Click();
    EXPECT_EQ(runs.count, 2);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
