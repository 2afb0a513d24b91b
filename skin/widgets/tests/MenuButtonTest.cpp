/*
 * Tests a button that offers the positions of a parameter in a popup menu and also steps them by
 * wheel and keys. A menu runs its own message loop inside the click, so a test cannot act between
 * opening and choosing in a straight line. ClickWithMenu() therefore installs a window procedure
 * and a listener on the menu action; the listener posts a message, the loop delivers it, and the
 * procedure reads the items and plays the test's keys. The click returns once those keys have
 * closed the menu.
 */
#include "skin/widgets/CGUIImageParamDropDownList.h"

#include "skin/widgets/tests/CClockTimerProvider.h"
#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"
#include "gui/controls/CPopupMenu.h"
#include "gui/tests/WindowTestObjects.h"
#include "windowing/controls/Menu.h"
#include "windowing/core/MessageQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// Posts a message to a window when an action starts executing, so that
// the message arrives inside the menu loop the action runs.
class CPostWhenExecuting : public Core::ICommand
{
public:
    CPostWhenExecuting(Objects::IConstAction& action, wl::HWND window, wl::UINT message)
        : m_action(action), m_window(window), m_message(message)
    {
        // The action keeps a pointer to this listener until the destructor removes it, so the
        // action must outlive this object.
        m_action.GetExecutingChangedEvent().AddListener(this);
    }
    ~CPostWhenExecuting() override { m_action.GetExecutingChangedEvent().RemoveAllOf(this); }
    void Execute() override
    {
        // The event fires when execution starts and again when it ends; without this check a
        // second message would be posted after the menu has closed. Posting leaves the message in
        // the queue for the menu's loop, where a sent one would be handled before the menu is
        // open.
        if (m_action.IsExecuting())
            wl::PostMessage(m_window, m_message, 0, 0);
    }

private:
    Objects::IConstAction& m_action;
    wl::HWND m_window;
    wl::UINT m_message;
};

// A menu button of 40 × 30 at (200, 50), its centre at (220, 65), over a
// parameter from 0 to 3.
class MenuButtonTest : public WidgetHostTest
{
protected:
    static constexpr wl::UINT kDuringMenu = wl::WM_APP + 11;

    void SetUp() override
    {
        WidgetHostTest::SetUp();
        button = &Add(new CGUIImageParamDropDownList(&param, &timers), 200, 50, 40, 30);
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            button->GetImages().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                         SolidPicture(40, 30, 0xFF000000u + state), nullptr);
        // Four positions over 0 to 3 put the steps on whole numbers, so position i has the value
        // i.
        button->GetControl().SetPositionsCount(4);
        button->GetMenuAction().GetTextViewer().GetDataToText().SetTemplate("{value}");
        button->GetDropDownControl().SetWheelEndDelay(0);
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
    }
    void TearDown() override
    {
        // The button refers to param and timers, so it is removed before they are destroyed. This
        // also works when a test has already deleted it.
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }

    // Clicks the button; the step runs inside the menu's loop, after the
    // menu's items were read into items (a '*' before a checked one).
    void ClickWithMenu(const std::function<void()>& step)
    {
        items.clear();
        // The procedure refers to step by reference, so it is taken out again before this method
        // returns. The step has to close the menu, with Return or Escape for instance, or the
        // click would not come back.
        SetProcedure(
            [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kDuringMenu)
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                ReadItems();
                step();
                return 0;
            });
        // Has to exist before the click, since the start of execution is what it waits for.
        post = std::make_unique<CPostWhenExecuting>(button->GetMenuAction(), top, kDuringMenu);
        MoveTo(220, 65);
        Button(0, true);
        Button(0, false);
        post.reset();
        SetProcedure(nullptr);
    }
    void ReadItems()
    {
        // Usable just while the menu is open, because the menu is taken from the action and used
        // directly.
        GUI::CPopupMenu* const menu = button->GetMenuAction().GetOpenMenu();
        const int count = wl::GetMenuItemCount(menu->GetNativeHandle());
        for (int i = 0; i < count; ++i)
        {
            char text[64] = {};
            // The item is addressed by its position (the argument 1), and the text is cut to the
            // 64 bytes of the buffer including its final zero.
            wl::MENUITEMINFO info;
            info.fMask = wl::MIIM_STRING | wl::MIIM_STATE;
            info.dwTypeData = text;
            info.cch = sizeof(text);
            wl::GetMenuItemInfo(menu->GetNativeHandle(), static_cast<wl::UINT>(i), 1, &info);
            items.push_back(((info.fState & wl::MFS_CHECKED) != 0 ? "*" : "") + std::string(text));
        }
    }
    static void Keys(std::initializer_list<wl::UINT> keys)
    {
        for (const wl::UINT key : keys)
        {
            wl::headless::Key(key, true);
            wl::headless::Key(key, false);
        }
    }

    CTestParam param{kParamTypeReal, 0, 3, 0};
    CClockTimerProvider timers;
    CGUIImageParamDropDownList* button = nullptr;
    CEventRecorder log;
    std::vector<std::string> items;
    // Listens to the button's action while a click runs.
    std::unique_ptr<CPostWhenExecuting> post;
};

TEST_F(MenuButtonTest, TheMenuListsEveryPositionAndChecksTheCurrentOne)
{
    // 1.5 lies halfway between two positions and is rounded up, so the item 2.0 has the check
    // mark.
    param.SetValue(1.5);
    // The menu opens with no item highlighted: the first Down goes to 0.0 and the second to 1.0,
    // wherever the check mark is.
    ClickWithMenu([] { Keys({wl::VK_DOWN, wl::VK_DOWN, wl::VK_RETURN}); });
    EXPECT_EQ(items, (std::vector<std::string>{"0.0", "1.0", "*2.0", "3.0"}));
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(MenuButtonTest, AButtonDestroyedByItsChoiceEndsItsGestureOnce)
{
    // Deletes the button from inside its own write, between the begin and the end of the gesture.
    // The destructor then has to send the end, and the menu code that resumes afterwards must
    // neither touch the button nor send a second one.
    GUI::Testing::CFunctionCommand destroy(
        [this]
        {
            // The listener removes itself from the button's action, so it has to go first. The
            // later reset in ClickWithMenu() then finds nothing to do.
            post.reset();
            delete button;
            button = nullptr;
        });
    param.GetValueChangedEvent().AddListener(&destroy);
    ClickWithMenu([] { Keys({wl::VK_DOWN, wl::VK_DOWN, wl::VK_RETURN}); });
    // The command is a local object, so it is taken off the event before it goes out of scope.
    param.GetValueChangedEvent().RemoveAllOf(&destroy);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(MenuButtonTest, CancellingChangesNothingButIsOneGesture)
{
    param.SetValue(3.0);
    // The gesture belongs to opening the menu and not to a choice, so Escape also leaves a begin
    // and an end in the log.
    ClickWithMenu([] { Keys({wl::VK_ESCAPE}); });
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(param.GetValue(), 3.0);
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(MenuButtonTest, OnePositionListsPositionZeroAndChoosingItWritesIt)
{
    // A single position has no neighbour to step to and stands for the minimum. The value 2.0 is
    // therefore shown as a checked 0.0, and choosing that item still writes 0.0.
    button->GetControl().SetPositionsCount(1);
    param.SetValue(2.0);
    ClickWithMenu([] { Keys({wl::VK_DOWN, wl::VK_RETURN}); });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], "*0.0");
    EXPECT_EQ(param.GetValue(), 0.0);
    // Steps move nothing.
    param.SetValue(2.0);
    Wheel(1);
    Keys({wl::VK_DOWN});
    // Handles what the injected key left in the queue, so that the comparison comes after it.
    wl::headless::Pump();
    EXPECT_EQ(param.GetValue(), 2.0);
}

TEST_F(MenuButtonTest, ContinuousOrHugeCountsOpenNoMenuButStillStep)
{
    for (const int count : {-1, 4097})
    {
        button->GetControl().SetPositionsCount(count);
        param.SetValue(0.0);
        // Clicks directly and not through ClickWithMenu(), as no menu loop is expected that could
        // run a step.
        MoveTo(220, 65);
        Button(0, true);
        Button(0, false);
        EXPECT_EQ(param.GetValue(), 0.0) << count;
        EXPECT_EQ(log.Take(), "") << count;
    }
    Wheel(1);
    // The count is still 4097 from the last round, so one notch is 1 / 4096 of the range of 3.
    EXPECT_NEAR(param.GetValue(), 3.0 / 4096, 1e-9);
}

TEST_F(MenuButtonTest, WheelAndKeysStepWithoutWrapping)
{
    MoveTo(220, 65);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    button->GetDropDownControl().SetReverseWheel(true);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    // Four presses from 0 would be one too many: the value goes 1, 2, 3 and then stays at 3
    // instead of starting again at 0.
    Press(wl::VK_RIGHT);
    Press(wl::VK_RIGHT);
    Press(wl::VK_DOWN);
    Press(wl::VK_DOWN);
    EXPECT_DOUBLE_EQ(param.GetValue(), 3.0);
    Press(wl::VK_UP);
    EXPECT_DOUBLE_EQ(param.GetValue(), 2.0);
    // The D key, like the right click below, takes the value to 0, which is both the minimum and
    // the default of this parameter.
    Press('D', "d");
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    log.Take();
    param.SetValue(2.0);
    Button(1, true);
    Button(1, false);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(log.Take(), "begin end");
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
