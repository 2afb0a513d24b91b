/*
 * Runs a button's action from mouse, double click and Enter, both on press and on release, and
 * lets that action remove the button while the input is still being handled. Each input is tried
 * with the button deleted and with it only taken out of the root. The command counts its runs and
 * calls the destroy function at the chosen one, so runs, destroyAtRun and destroy have to be set
 * before the input starts. Afterwards further input goes to the same place and must not raise the
 * count.
 */
#include "skin/widgets/CGUIImageActionButton.h"

#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/CAction.h"
#include "gui/tests/WindowTestObjects.h"

#include <gtest/gtest.h>

#include <functional>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
// An opaque button of 40 × 30 at (200, 50) whose action (left, right and Enter alike)
// destroys the button at its n-th run, as a "Close" button of a panel does.
class ActionButtonDestroyedByItsAction : public WidgetHostTest
{
protected:
    // The root lets go of its children while the action and command they refer to still exist,
    // since the members are destroyed only after TearDown.
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }

    int runs = 0;
    int destroyAtRun = 1;
    std::function<void()> destroy;
    GUI::Testing::CFunctionCommand command{[this]
                                           {
                                               // Counting comes first, so runs already includes the
                                               // current run when destroy is called. Equality
                                               // rather than >= keeps a later run from calling
                                               // destroy a second time; such a run would still show
                                               // up in the count.
                                               if (++runs == destroyAtRun)
                                                   destroy();
                                           }};
    Objects::CAction action{&command, false};
    CGUIImageActionButton* button = nullptr;
};

TEST_F(ActionButtonDestroyedByItsAction, TheInputThatRanTheActionTouchesNothingOfTheButton)
{
    struct Way
    {
        const char* name;
        bool deletes;
    };
    const Way ways[] = {{"deleted", true}, {"taken from its parent", false}};
    struct Input
    {
        const char* name;
        bool onDown;
        // The run that removes the button: 2 for the double clicks, so that the button outlives
        // the first run and goes during the second.
        int destroyAtRun;
        std::function<void()> run;
    };
    const Input inputs[] = {
        {"left release", false, 1,
         [this]
         {
             Button(0, true);
             Button(0, false);
         }},
        {"right release", false, 1,
         [this]
         {
             Button(1, true);
             Button(1, false);
         }},
        {"Enter release", false, 1, [this] { Press(wl::VK_RETURN); }},
        {"double click", false, 2,
         []
         {
             wl::headless::DoubleClick(0);
             wl::headless::Pump();
         }},
        {"left press", true, 1, [this] { Button(0, true); }},
        {"right press", true, 1, [this] { Button(1, true); }},
        {"Enter press", true, 1, [this] { Key(wl::VK_RETURN, true); }},
        {"double click on press", true, 2,
         []
         {
             wl::headless::DoubleClick(0);
             wl::headless::Pump();
         }},
    };
    for (const Way& way : ways)
    {
        for (const Input& input : inputs)
        {
            runs = 0;
            destroyAtRun = input.destroyAtRun;
            button = &Add(new CGUIImageActionButton(&action, &action), 200, 50, 40, 30);
            for (int state = 0; state < PushableWidget::kStateCount; ++state)
                button->GetImages().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                             SolidPicture(40, 30, 0xFF000000u), nullptr);
            button->GetUserControl().SetExecuteOnMouseDown(input.onDown);
            CGUIImageActionButton* taken = nullptr;
            // The function refers to the local variable taken, so it is good only for this round;
            // the next round assigns a new one before any input runs.
            destroy = [&]
            {
                if (way.deletes)
                    delete button;
                else
                    root->RemoveChild(taken = button);
                // Set in both ways, so that a null button afterwards shows that the action really
                // got as far as destroying it.
                button = nullptr;
            };
            // The middle of the button: 200 + 20 and 50 + 15.
            MoveTo(220, 65);
            button->SetFocus(true);
            wl::headless::AdvanceClock(1000);
            input.run();
            EXPECT_EQ(button, nullptr) << input.name << ", " << way.name;
            EXPECT_EQ(runs, input.destroyAtRun) << input.name << ", " << way.name;
            // The action belongs to the fixture and outlives the button, so it can still be asked
            // whether its execution was brought to an end.
            EXPECT_FALSE(action.IsExecuting());
            // The rest of the gesture and more input reach no button.
            Button(0, false);
            Button(1, false);
            Key(wl::VK_RETURN, false);
            Button(0, true);
            Button(0, false);
            Press(wl::VK_RETURN);
            MoveTo(300, 200);
            EXPECT_EQ(runs, input.destroyAtRun) << input.name << ", " << way.name;
            // A button that was only taken from the root is deleted here, after the last input. In
            // the deleting way the pointer is still null and nothing happens.
            delete taken;
        }
    }
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
