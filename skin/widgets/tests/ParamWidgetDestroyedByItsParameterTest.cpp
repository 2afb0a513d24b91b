/*
 * Has widgets deleted from inside the value change that their own input causes, and checks that
 * the input code copes with it. Each row creates a widget on the shared parameter and sends it one
 * gesture; the parameter's change event then runs a command that deletes the widget while its
 * handler is still on the call stack. The log must show one begin and one end of the capture, and
 * nothing from input or timers that follow.
 */
#include "skin/widgets/CGUIInvisibleParamButton.h"
#include "skin/widgets/CGUIInvisibleParamKnob.h"
#include "skin/widgets/CGUIInvisibleParamLinearSlider.h"
#include "skin/widgets/CGUIInvisibleParamPad.h"
#include "skin/widgets/CGUIInvisibleParamToggleSwitch.h"

#include "skin/widgets/tests/CClockTimerProvider.h"
#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"
#include "gui/tests/WindowTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;

// A parameter widget of 40 × 40 at (200, 50) whose parameter (at 0.5, its
// default 0.25) has a listener that destroys the widget at the first change,
// as a listener that rebuilds the view does.
class ParamWidgetDestroyedByItsParameter : public WidgetHostTest
{
protected:
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
        param.GetValueChangedEvent().AddListener(&destroy);
    }
    void TearDown() override
    {
        // Comes off first, so that a change made during the clean-up cannot delete a widget that
        // is being removed. The command is also destroyed before the parameter.
        param.GetValueChangedEvent().RemoveAllOf(&destroy);
        // The parameter and timers belong to this class and are destroyed before the inherited
        // root, so widgets that use them have to go now.
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }

    // The default differs from the 0.5 that each row starts from, so input that restores the
    // default is a change as well.
    CTestParam param{Objects::kParamTypeReal, 0, 1, 0.25};
    CClockTimerProvider timers;
    CEventRecorder log;
    GUI::ILightWidget* widget = nullptr;
    GUI::Testing::CFunctionCommand destroy{[this]
                                           {
                                               delete widget;
                                               // The null marks the deletion for the test and makes
                                               // a second change harmless, since deleting null does
                                               // nothing.
                                               widget = nullptr;
                                           }};
};

TEST_F(ParamWidgetDestroyedByItsParameter, TheInputStopsAndTheGestureEndsOnce)
{
    struct Row
    {
        const char* name;
        // Called inside the loop, after the parameter has been reset, so that only one widget at a
        // time is attached to it.
        std::function<GUI::ILightWidget*()> make;
        std::function<void()> input;
    };
    const auto knob = [this] { return new CGUIInvisibleParamKnob(&param, &timers); };
    const auto drag = [this] { Drag({{220, 70}, {220, 60}, {220, 50}}); };
    // Off the centre, so that a press that jumps changes the value.
    const auto click = [this]
    {
        MoveTo(230, 80);
        Button(0, true);
        Button(0, false);
    };
    const Row rows[] = {
        {"knob drag", knob, drag},
        {"knob right press", knob,
         [this]
         {
             Button(1, true);
             Button(1, false);
         }},
        {"knob wheel", knob,
         [this]
         {
             MoveTo(220, 70);
             Wheel(1);
         }},
        {"knob keys", knob,
         [this]
         {
             widget->SetFocus(true);
             Press(wl::VK_UP);
         }},
        {"slider press", [this] { return new CGUIInvisibleParamLinearSlider(&param, &timers); }, click},
        {"button release",
         [this]
         {
             auto* button = new CGUIInvisibleParamButton(&param);
             // Two positions leave just the ends 0 and 1, so a step away from 0.5 is bound to
             // change the value.
             button->GetControl().SetPositionsCount(2);
             return button;
         },
         click},
        {"toggle switch press", [this] { return new CGUIInvisibleParamToggleSwitch(&param); }, click},
        {"pad press", [this] { return new CGUIInvisibleParamPad(&param, nullptr, nullptr, &timers); }, click},
        {"pad drag", [this] { return new CGUIInvisibleParamPad(nullptr, &param, nullptr, &timers); }, drag},
    };
    for (const Row& row : rows)
    {
        // Must come before the widget is made: the deleting listener is attached already, and here
        // it finds a null pointer.
        param.SetValue(0.5);
        widget = &Add(row.make(), 200, 50, 40, 40);
        MoveTo(220, 70);
        wl::headless::AdvanceClock(1000);
        row.input();
        EXPECT_EQ(widget, nullptr) << row.name;
        // Lets timers that are still pending run, such as one that ends a wheel gesture; one that
        // still pointed to the deleted widget would show itself here.
        timers.Advance(1000);
        // Take() also empties the log, so the check after the extra input sees new entries alone.
        EXPECT_EQ(log.Take(), "begin end") << row.name;
        // The rest of the gesture and more input reach no widget.
        Button(0, false);
        Button(1, false);
        Press(wl::VK_DOWN);
        Wheel(1);
        EXPECT_EQ(log.Take(), "") << row.name;
    }
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
