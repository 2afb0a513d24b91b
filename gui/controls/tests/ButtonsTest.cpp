/*
 * Checks on the headless window layer that check boxes and push buttons turn each user gesture
 * into one click, and that the click reaches the control's own handler or hook before the
 * listeners of its click event. The controls and the listeners write into one log of the fixture,
 * so the order of its entries is what the tests compare. Further tests cover changes made by code,
 * state set before creation, destruction from within a click, and the drawn look.
 */
#include "gui/controls/CButton.h"
#include "gui/controls/CCheckBoxBase.h"
#include "gui/controls/IButtonEventsHandler.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/headless/Snapshot.h"

#include <functional>
#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CCall;

// Records each click with the state the handler saw; runs an optional
// action from the handler.
class CCheckBox : public CCheckBoxBase, public IButtonEventsHandler
{
public:
    IButtonEventsHandler& GetEventsHandler() override { return *this; }
    void OnClick() override
    {
        // The entry is written before the action runs, since the action may delete the check box.
        log->push_back(IsChecked() ? "handler:checked" : "handler:unchecked");
        if (onClick)
        {
            onClick();
        }
    }

    std::vector<std::string>* log = nullptr;
    std::function<void()> onClick;
};

// The push button's counterpart: it has no checked state to record, so its override of OnClicked
// logs a plain "hook".
class CLoggingButton : public CButton
{
public:
    void OnClicked() override
    {
        log->push_back("hook");
        if (onClick)
        {
            onClick();
        }
    }

    std::vector<std::string>* log = nullptr;
    std::function<void()> onClick;
};

class Buttons : public Testing::ControlsTest
{
protected:
    // The x keeps two controls apart on the host: one made at 10 is 80 wide and ends at 90, before
    // the next at 120.
    template <class T> std::unique_ptr<T> Make(int x)
    {
        auto control = std::make_unique<T>();
        // OnClick and OnClicked write through log unchecked, so it is set before the control can
        // be clicked.
        control->log = &log;
        control->SetPosition({x, 10});
        control->SetSize({80, 24});
        EXPECT_TRUE(control->CreateInWidget(m_host));
        return control;
    }

    template <class T> void LogEvent(T& control)
    {
        // The event gets a raw pointer, so the fixture keeps the listener; it thus outlives the
        // controls, which are locals of the test bodies.
        m_eventListeners.push_back(std::make_unique<CCall>([this] { log.push_back("event"); }));
        control.GetClickEvent().AddListener(m_eventListeners.back().get());
    }

    std::vector<std::string> log;

private:
    std::vector<std::unique_ptr<CCall>> m_eventListeners;
};

struct Gesture
{
    const char* name;
    std::function<void(wl::HWND)> run;
};

// Each gesture needs only the window handle, so the same three run on both kinds of control. The
// keyboard ones set the focus first, because key input goes to the focused window. Each ends with
// a pump, so the click has been handled when run returns.
std::vector<Gesture> Gestures()
{
    return {
        {"mouse",
         [](wl::HWND window)
         {
             wl::headless::MoveToClient(window, {5, 5});
             wl::headless::Click();
             wl::headless::Pump();
         }},
        {"Space",
         [](wl::HWND window)
         {
             wl::SetFocus(window);
             wl::headless::Key(wl::VK_SPACE, true, " ");
             wl::headless::Key(wl::VK_SPACE, false);
             wl::headless::Pump();
         }},
        {"Enter",
         [](wl::HWND window)
         {
             wl::SetFocus(window);
             wl::headless::Key(wl::VK_RETURN, true, "\r");
             wl::headless::Key(wl::VK_RETURN, false);
             wl::headless::Pump();
         }},
    };
}

TEST_F(Buttons, EveryGestureIsOneClickReportedToTheHandlerThenTheEvent)
{
    for (const Gesture& gesture : Gestures())
    {
        SCOPED_TRACE(gesture.name);
        log.clear();
        // The box is new in each round and starts unchecked, so one click must leave it checked; a
        // gesture counted twice would log two pairs and end unchecked.
        const std::unique_ptr<CCheckBox> box = Make<CCheckBox>(10);
        LogEvent(*box);
        gesture.run(box->GetNativeHandle());
        EXPECT_EQ(log, (std::vector<std::string>{"handler:checked", "event"}));
        EXPECT_TRUE(box->IsChecked());

        log.clear();
        const std::unique_ptr<CLoggingButton> button = Make<CLoggingButton>(120);
        LogEvent(*button);
        gesture.run(button->GetNativeHandle());
        EXPECT_EQ(log, (std::vector<std::string>{"hook", "event"}));
    }
}

TEST_F(Buttons, CodeChangesAndDoubleClickNotificationsReportNothing)
{
    const std::unique_ptr<CCheckBox> box = Make<CCheckBox>(10);
    LogEvent(*box);
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    box->SetChecked(false);
    EXPECT_FALSE(box->IsChecked());

    const std::unique_ptr<CLoggingButton> button = Make<CLoggingButton>(120);
    LogEvent(*button);
    const wl::HWND window = button->GetNativeHandle();
    wl::headless::SpyRecorder spy;
    // The high word of wParam carries the notification code, here 5, the double-click the test is
    // named for. The message goes straight to the button in its reflected form, so no mouse input
    // is involved.
    wl::SendMessage(window, CWidgetBase::kReflectBase + wl::WM_COMMAND, wl::MAKEWPARAM(0, 5),
                    reinterpret_cast<wl::LPARAM>(window));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(spy.Count("Button", CWidgetBase::kReflectBase + wl::WM_COMMAND), 1)
        << "no default handling passes it on";
    // A click made by code does report, unlike SetChecked. It also shows that the log stayed empty
    // above because of the notification, not because nothing was listening.
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "event"}));
}

TEST_F(Buttons, ACheckBoxAppliesWhatWasSetBeforeItsWindowExisted)
{
    // No window exists during the setters below, so the control has to keep the values and apply
    // them when CreateInWidget makes one.
    CCheckBox box;
    box.log = &log;
    box.SetChecked(true);
    box.SetText("Loop");
    box.SetPushLike(true);
    box.SetSize({80, 24});
    ASSERT_TRUE(box.CreateInWidget(m_host));
    EXPECT_TRUE(box.IsChecked());
    // The native control is asked too, since IsChecked could answer from a stored flag that never
    // reached the window.
    EXPECT_EQ(wl::SendMessage(box.GetNativeHandle(), wl::BM_GETCHECK, 0, 0),
              static_cast<wl::LRESULT>(wl::BST_CHECKED));
    EXPECT_NE(wl::GetWindowLongPtr(box.GetNativeHandle(), wl::GWL_STYLE) & wl::BS_PUSHLIKE, 0);
    char caption[16] = {};
    wl::GetWindowText(box.GetNativeHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Loop");
    // Applying the stored check mark during creation must not count as a click.
    EXPECT_TRUE(log.empty());
    // The state survives the window for the next creation.
    box.DestroySystemObject();
    ASSERT_TRUE(box.CreateInWidget(m_host));
    EXPECT_TRUE(box.IsChecked());
}

TEST_F(Buttons, AClickListenerMayDestroyItsControl)
{
    for (const Gesture& gesture : Gestures())
    {
        SCOPED_TRACE(gesture.name);
        std::unique_ptr<CCheckBox> box = Make<CCheckBox>(10);
        // The handle is kept beforehand, because the control that could give it is gone when the
        // window is checked.
        const wl::HWND boxWindow = box->GetNativeHandle();
        // The control is deleted inside its own click event, so the code that fires the event must
        // not touch the control once the listeners have run.
        CCall destroyBox([&] { box.reset(); });
        box->GetClickEvent().AddListener(&destroyBox);
        gesture.run(boxWindow);
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(wl::IsWindow(boxWindow), 0);

        std::unique_ptr<CCheckBox> handled = Make<CCheckBox>(10);
        const wl::HWND handledWindow = handled->GetNativeHandle();
        // Here the control goes one step earlier, in the handler, before the click event would be
        // fired.
        handled->onClick = [&] { handled.reset(); };
        gesture.run(handledWindow);
        EXPECT_EQ(handled, nullptr);

        std::unique_ptr<CLoggingButton> button = Make<CLoggingButton>(120);
        const wl::HWND buttonWindow = button->GetNativeHandle();
        CCall destroyButton([&] { button.reset(); });
        button->GetClickEvent().AddListener(&destroyButton);
        gesture.run(buttonWindow);
        EXPECT_EQ(button, nullptr);
        EXPECT_EQ(wl::IsWindow(buttonWindow), 0);
        wl::headless::Pump();
    }
}

TEST_F(Buttons, AClickedButtonIsDrawnReleasedAndAMoveDoesNotPressIt)
{
    const std::unique_ptr<CLoggingButton> button = Make<CLoggingButton>(10);
    const wl::HWND window = button->GetNativeHandle();
    // Pumps first so that pending painting is done, then reads one pixel of the face near the
    // corner.
    const auto face = [window]
    {
        wl::headless::Pump();
        return wl::headless::Snapshot(window).Pixel(4, 4);
    };
    ASSERT_EQ(face(), wl::GetSysColor(wl::COLOR_BTNFACE));
    wl::headless::MoveToClient(window, {20, 12});
    wl::headless::Button(0, true);
    EXPECT_EQ(face(), wl::GetSysColor(wl::COLOR_BTNSHADOW)) << "pressed while the button is down";
    wl::headless::Button(0, false);
    EXPECT_EQ(face(), wl::GetSysColor(wl::COLOR_BTNFACE)) << "released";
    // The pointer leaves the 80 by 24 button and comes back with no mouse button down; a control
    // that still believed itself pressed would draw the shadow colour again.
    wl::headless::MoveToClient(window, {100, 100});
    wl::headless::MoveToClient(window, {30, 12});
    EXPECT_EQ(face(), wl::GetSysColor(wl::COLOR_BTNFACE)) << "a later move";
    // The press and release gave the one click, and the moves added none.
    EXPECT_EQ(log, (std::vector<std::string>{"hook"}));
}

TEST_F(Buttons, TheFocusedButtonShowsTheDefaultLook)
{
    const std::unique_ptr<CLoggingButton> plain = Make<CLoggingButton>(10);
    const std::unique_ptr<CLoggingButton> focused = Make<CLoggingButton>(120);
    // Equal captions and sizes leave the default look as the only difference between the two
    // snapshots.
    plain->SetText("OK");
    focused->SetText("OK");
    focused->SetFocus(true);
    wl::headless::Pump();
    EXPECT_NE(wl::GetWindowLongPtr(focused->GetNativeHandle(), wl::GWL_STYLE) & wl::BS_DEFPUSHBUTTON, 0);
    const wl::headless::Image plainImage = wl::headless::Snapshot(plain->GetNativeHandle());
    const wl::headless::Image defaultImage = wl::headless::Snapshot(focused->GetNativeHandle());
    ASSERT_FALSE(plainImage.Empty());
    ASSERT_EQ(plainImage.Width(), defaultImage.Width());
    int differing = 0;
    for (int y = 0; y < plainImage.Height(); ++y)
    {
        for (int x = 0; x < plainImage.Width(); ++x)
        {
            differing += plainImage.Pixel(x, y) != defaultImage.Pixel(x, y) ? 1 : 0;
        }
    }
    // For an 80 by 24 image the bound is 2 * (80 + 24) = 208, while a one-pixel outline has 204
    // pixels, so a changed outline alone is not enough.
    EXPECT_GT(differing, 2 * (plainImage.Width() + plainImage.Height()));

    // Moving the focus must take the default style away from the first button as well as give it
    // to the second.
    plain->SetFocus(true);
    wl::headless::Pump();
    EXPECT_EQ(wl::GetWindowLongPtr(focused->GetNativeHandle(), wl::GWL_STYLE) & wl::BS_DEFPUSHBUTTON, 0);
    EXPECT_NE(wl::GetWindowLongPtr(plain->GetNativeHandle(), wl::GWL_STYLE) & wl::BS_DEFPUSHBUTTON, 0);
}
} // namespace
} // namespace Orvik::GUI::Widgets
