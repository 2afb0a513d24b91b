/*
 * Checks which push button carries the default style as the focus moves, and which one Enter
 * presses. The fixture puts three buttons on a content widget inside a frame window and reads the
 * style back from their native windows, so a button must be created before its look is asked for.
 * The window's default button manager is handed pointers to the buttons and is emptied while they
 * still exist.
 */
#include "gui/CDefaultButtonManager.h"
#include "gui/CFrameWindow.h"
#include "gui/controls/CButton.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowProps.h"

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CCounter;
using Testing::CPlainWidget;

bool HasDefaultLook(CButton& button)
{
    return (wl::GetWindowLongPtr(button.GetNativeHandle(), wl::GWL_STYLE) & wl::BS_DEFPUSHBUTTON) != 0;
}

class DefaultButton : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window.SetSize({300, 200});
        ASSERT_TRUE(window.CreateNativeWindow(nullptr));
        content.SetSize({300, 200});
        ASSERT_TRUE(content.CreateInWindow(&window));
        // Buttons 80 wide at steps of 90 stand at x 10, 100 and 190, so the last one ends at 270,
        // inside the 300 wide content.
        int x = 10;
        for (CButton* button : {&ok, &cancel, &other})
        {
            button->SetPosition({x, 150});
            button->SetSize({80, 24});
            ASSERT_TRUE(button->CreateInWidget(&content));
            x += 90;
        }
    }

    void TearDown() override
    {
        window.GetDefaultButtonManager().RemoveAllButtons();
        GuiTest::TearDown();
    }

    std::vector<bool> Looks() { return {HasDefaultLook(ok), HasDefaultLook(cancel), HasDefaultLook(other)}; }

    // Declared first, destroyed last: the window lets go of them first.
    CPlainWidget content{"content", nullptr};
    CButton ok;
    CButton cancel;
    CButton other;
    CFrameWindow window;
};

TEST_F(DefaultButton, TheDefaultLookFollowsTheFocusAmongTheRegisteredButtons)
{
    CDefaultButtonManager& manager = window.GetDefaultButtonManager();
    manager.SetDefaultButton(&ok);
    manager.AddButton(&cancel);
    EXPECT_EQ(Looks(), (std::vector<bool>{true, false, false}));

    cancel.SetFocus(true);
    EXPECT_EQ(Looks(), (std::vector<bool>{false, true, false}));
    content.SetFocus(true);
    EXPECT_EQ(Looks(), (std::vector<bool>{false, true, false})) << "a plain widget leaves the default";
    // This button was never added to the manager, so cancel keeps the default look beside it until
    // ok gets the focus.
    other.SetFocus(true);
    EXPECT_EQ(Looks(), (std::vector<bool>{false, true, true}))
        << "an unknown button looks default while focused";
    ok.SetFocus(true);
    EXPECT_EQ(Looks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(manager.GetDefaultButton(), &ok);

    CCounter clicks;
    ok.GetClickEvent().AddListener(&clicks);
    // The focus leaves the buttons first, so Enter reaches ok as the default button and not as the
    // focused one.
    content.SetFocus(true);
    wl::headless::Key(wl::VK_RETURN, true, "\r");
    wl::headless::Key(wl::VK_RETURN, false);
    wl::headless::Pump();
    EXPECT_EQ(clicks.count, 1) << "Enter in the window presses the default button";
    ok.GetClickEvent().RemoveAllOf(&clicks);
}

TEST_F(DefaultButton, ADefaultChosenBeforeCreationShowsAtOnce)
{
    CButton late;
    late.SetDefault(true);
    late.SetSize({80, 24});
    ASSERT_TRUE(late.CreateInWidget(&content));
    EXPECT_TRUE(HasDefaultLook(late));
    // Nothing is expected of these two clicks except that they return, the second on a button that
    // has no native window.
    late.Click();
    CButton detached;
    detached.Click();
}
} // namespace
} // namespace Orvik::GUI::Widgets
