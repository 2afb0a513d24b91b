/*
 * Checks which button a window treats as its default, how the default look is switched, and when
 * the manager stops using its buttons. The fixture builds a window, a content widget inside it and
 * two buttons inside the content, in that order because each needs its parent's native window.
 * Test buttons log each look they are given and count their clicks. The default can be set
 * directly or follow the focus among registered buttons, and Enter clicks it.
 */
#include "gui/CDefaultButtonManager.h"
#include "gui/CFrameWindow.h"
#include "windowing/core/Focus.h"
#include "windowing/core/VirtualKeys.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"

namespace Orvik::GUI
{
namespace
{
using Testing::CTestButton;
using Testing::CTestContent;

class DefaultButtons : public Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window.SetSize({300, 200});
        ASSERT_TRUE(window.CreateNativeWindow(nullptr));
        content.SetSize({300, 200});
        ASSERT_TRUE(content.CreateInWindow(&window));
        for (CTestButton* button : {&first, &second})
        {
            button->SetSize({60, 20});
            ASSERT_TRUE(button->CreateInWidget(&content));
        }
    }

    // The press and the release are both issued before the pump, so handling is complete when the
    // method returns.
    void PressKey(wl::UINT key)
    {
        wl::headless::Key(key, true);
        wl::headless::Key(key, false);
        wl::headless::Pump();
    }

    // Declared first, destroyed last: the window lets go of them first.
    CTestContent content;
    CTestButton first;
    CTestButton second;
    CFrameWindow window;
};

TEST_F(DefaultButtons, TheDefaultLookFollowsTheCalls)
{
    CDefaultButtonManager& manager = window.GetDefaultButtonManager();
    manager.SetDefaultButton(&first);
    manager.SetDefaultButton(&first);
    // The first call turns the look on. The second turns it off on the previous default and on for
    // the new one, although both are the same button.
    EXPECT_EQ(first.looks, (std::vector<bool>{true, false, true})) << "set again: off and on";
    manager.SetDefaultButton(&second);
    EXPECT_EQ(first.looks.back(), false);
    EXPECT_EQ(second.looks, (std::vector<bool>{true}));
    manager.SetDefaultButton(nullptr);
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    // Setting null clears the manager's pointer but sends no look change, so the log of the second
    // button does not grow.
    EXPECT_EQ(second.looks, (std::vector<bool>{true})) << "null keeps the previous look";
}

TEST_F(DefaultButtons, TheDefaultFollowsTheFocusAmongRegisteredButtons)
{
    CDefaultButtonManager& manager = window.GetDefaultButtonManager();
    manager.SetDefaultButton(&first);
    manager.AddButton(&second);
    wl::SetFocus(second.GetNativeHandle());
    EXPECT_EQ(manager.GetDefaultButton(), &second);
    wl::SetFocus(content.GetNativeHandle());
    EXPECT_EQ(manager.GetDefaultButton(), &second) << "a plain control leaves the default where it is";
    // Removing the buttons ends the tracking of focus but keeps the current default, so the second
    // button is still reported although the first gets the focus.
    manager.RemoveAllButtons();
    wl::SetFocus(first.GetNativeHandle());
    EXPECT_EQ(manager.GetDefaultButton(), &second) << "no longer listening";
}

TEST_F(DefaultButtons, EnterClicksTheDefaultButtonOnly)
{
    // The focus is on the window and not on a button, so a click can come only through the default
    // button.
    wl::SetFocus(window.GetNativeHandle());
    PressKey(wl::VK_RETURN);
    EXPECT_EQ(first.clicks + second.clicks, 0);
    window.GetDefaultButtonManager().SetDefaultButton(&second);
    wl::SetFocus(window.GetNativeHandle());
    PressKey(wl::VK_RETURN);
    EXPECT_EQ(second.clicks, 1);
    EXPECT_EQ(first.clicks, 0);
}

TEST_F(DefaultButtons, AChoiceMadeBeforeTheButtonsExistGetsItsLookAtCreation)
{
    CFrameWindow later;
    CTestButton button;
    later.GetDefaultButtonManager().SetDefaultButton(&button);
    ASSERT_TRUE(later.CreateNativeWindow(nullptr));
    // The first entry comes from the call made before the window existed. Creating the window
    // applies the choice again, which adds off and on.
    EXPECT_EQ(button.looks, (std::vector<bool>{true, false, true}));
    // The button is declared after the window and so destroyed before it. The manager has to let
    // go of it while it still exists.
    later.GetDefaultButtonManager().RemoveAllButtons();
}

TEST_F(DefaultButtons, AWindowOwningItsContentDisconnectsBeforeDeletingIt)
{
    // The content owns its button: the button dies with the content, so the
    // manager must let go of it first (ASan sees a late removal).
    struct CContentWithButton : CTestContent
    {
        CTestButton button;
    };
    auto* const dialog = new CFrameWindow;
    auto* const owned = new CContentWithButton;
    ASSERT_TRUE(dialog->CreateNativeWindow(nullptr));
    ASSERT_TRUE(owned->CreateInWindow(dialog));
    // Passing true hands the content to the window, so deleting the dialog deletes the content and
    // the button inside it.
    dialog->SetContentWidget(owned, true);
    ASSERT_TRUE(owned->button.CreateInWidget(owned));
    dialog->GetDefaultButtonManager().SetDefaultButton(&owned->button);
    delete dialog;
}
} // namespace
} // namespace Orvik::GUI
