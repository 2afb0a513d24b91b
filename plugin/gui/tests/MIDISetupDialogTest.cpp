/*
 * Drives the MIDI setup dialogs on the headless window system by clicking and typing at their
 * native controls, then looks at the settings behind them. Input and output dialogs edit the same
 * control setting, the trigger dialog one of its own. Edits run inside gestures of a capture,
 * whose depth and log show whether each gesture was closed. Learning takes records from a proxy
 * the dialogs share, and a common exclusion lets only one of them learn. A dialog can lose its
 * window and be shown again, so several tests look at what is left after closing.
 */
#include "plugin/gui/tests/MIDISetupTestSupport.h"

#include "plugin/gui/midi/CGUIActionTriggerSetupDialog.h"
#include "plugin/gui/midi/CGUIControlSetupDialog.h"
#include "plugin/gui/midi/CMIDILearner.h"

#include "foundation/core/CCharString.h"
#include "gui/WindowText.h"
#include "gui/controls/CCheckBoxBase.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
enum class EKind
{
    kInput,
    kOutput,
    kTrigger
};

class MIDISetupDialogTest : public MIDISetupTest
{
protected:
    // The dialogs refer to settings, proxy, capture and exclusion of the base fixture, so they
    // must go before it is torn down.
    void TearDown() override
    {
        dialog.reset();
        other.reset();
        MIDISetupTest::TearDown();
    }

    std::unique_ptr<CMIDISetupDialogBase> Make(EKind kind)
    {
        // The trigger has a dialog class of its own; input and output are one class told apart by
        // a flag.
        if (kind == EKind::kTrigger)
            return std::make_unique<CGUIActionTriggerSetupDialog>(trigger, proxy, "Next Preset", &capture,
                                                                  &exclusion);
        return std::make_unique<CGUIControlSetupDialog>(setting, proxy, info, &capture,
                                                        kind == EKind::kOutput, &exclusion);
    }

    void Open(EKind kind)
    {
        // Make runs before the assignment destroys a dialog still held, so without a reset in
        // between two would exist for a moment.
        dialog = Make(kind);
        dialog->ShowAt(top, {300, 200});
        wl::headless::Pump();
        ASSERT_TRUE(dialog->IsCreated());
    }

    // Null if the dialog has no such object or it is no widget; dynamic_cast passes a null pointer
    // through.
    wl::HWND Native(const char* object) const
    {
        auto* widget = dynamic_cast<GUI::IWidget*>(dialog->FindWidget(object));
        return widget != nullptr ? widget->GetNativeHandle() : nullptr;
    }

    // False also when the button does not exist, so a test that expects a released button should
    // know that the window is open.
    bool LearnPressed() const
    {
        auto* box = dynamic_cast<GUI::Widgets::CCheckBoxBase*>(dialog->FindWidget("learn"));
        return box != nullptr && box->IsChecked();
    }

    // Reads the native control and not the model, so it shows what the user would see.
    std::string TextOf(const char* object) const
    {
        Core::CCharString text;
        GUI::GetWindowTextUtf8(Native(object), text);
        return text.GetCString();
    }

    std::unique_ptr<CMIDISetupDialogBase> dialog;
    std::unique_ptr<CMIDISetupDialogBase> other;
};

TEST_F(MIDISetupDialogTest, TitleColumnsAndRangesFollowTheVariant)
{
    // Only output has the automation switch, and with it one column more than input. The least
    // channel is 1 on output and 0 on the other two.
    struct Row
    {
        EKind kind;
        const char* title;
        std::size_t columns;
        bool automation;
        double firstChannel;
    };
    const Row rows[] = {
        {EKind::kInput, "\"Gain\" - MIDI & Automation Input Settings", 9, false, 0.0},
        {EKind::kOutput, "\"Gain\" - MIDI & Automation Output Settings", 10, true, 1.0},
        {EKind::kTrigger, "\"Next Preset\" - MIDI Control Settings", 6, false, 0.0},
    };
    for (const Row& row : rows)
    {
        Open(row.kind);
        EXPECT_STREQ(row.title, dialog->GetTitle());
        ASSERT_NE(nullptr, dialog->GetTable());
        EXPECT_EQ(row.columns, dialog->GetTable()->GetColumnWidths().size()) << row.title;
        EXPECT_EQ(row.automation, dialog->FindWidget("automationEnabled") != nullptr) << row.title;
        DataModel::ICaptureParam* channel =
            dialog->GetModel().GetObjectsDictionary()->GetParam("channel", false);
        ASSERT_NE(nullptr, channel);
        EXPECT_EQ(row.firstChannel, channel->GetInfo().GetMin()) << row.title;
        EXPECT_EQ((Core::C2DPoint{300, 200}), dialog->GetPosition()) << "placed at the point given";
        EXPECT_NE(nullptr, Native("learn"));
        dialog.reset();
    }
}

// Opened at a point near an edge of the editor's monitor, the window lies
// inside that monitor's work area.
TEST_F(MIDISetupDialogTest, AWindowOpenedNearTheMonitorsEdgeLiesInsideItsWorkArea)
{
    // The second monitor keeps a strip of 40 pixels at its top out of the work area, so being on
    // the monitor is not enough to pass.
    const wl::RECT work{1000, 40, 2000, 1000};
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 1000, 1000}, wl::RECT{0, 0, 1000, 1000}, 96, true},
         wl::MonitorInfo{wl::RECT{1000, 0, 2000, 1000}, work, 96, false}});
    // Index 1 is the second monitor. The editor has to be there, as its monitor decides which work
    // area applies.
    ASSERT_TRUE(wl::headless::MoveRootToMonitor(top, 1));
    // In turn these lie near the lower right corner, inside the reserved strip at the top, at the
    // right edge and near the lower left corner.
    for (const Core::C2DPoint at : {Core::C2DPoint{1990, 963}, {1500, 5}, {1995, 500}, {1002, 999}})
    {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        dialog = Make(EKind::kInput);
        dialog->ShowAt(top, at);
        wl::headless::Pump();
        wl::RECT shown{};
        ASSERT_TRUE(wl::GetWindowRect(dialog->GetNativeHandle(), &shown));
        // A window collapsed to almost nothing would meet the bounds below too easily.
        EXPECT_GT(shown.bottom - shown.top, 50);
        EXPECT_GE(shown.left, work.left);
        EXPECT_GE(shown.top, work.top);
        EXPECT_LE(shown.right, work.right);
        EXPECT_LE(shown.bottom, work.bottom);
        dialog.reset();
    }
}

TEST_F(MIDISetupDialogTest, ATitleKeepsQuotesOfTheName)
{
    // Null for capture and exclusion is allowed: the dialog opens without them.
    dialog =
        std::make_unique<CGUIActionTriggerSetupDialog>(trigger, proxy, "Tap \"Tempo\"", nullptr, nullptr);
    dialog->ShowAt(top, {0, 0});
    EXPECT_STREQ("\"Tap \"Tempo\"\" - MIDI Control Settings", dialog->GetTitle());
}

// Item k of the list stands for curve k in both variants; only the texts
// run the other way round on output.
TEST_F(MIDISetupDialogTest, TheFirstResponseItemIsCurveZeroInBothVariants)
{
    // There are 13 items, and output reads them backwards: item k has the text of input item 12 -
    // k. Item 6 is its own mirror, and index 13 is past the end and gives null.
    EXPECT_STREQ("Fast 5", CurveItemLabel(0, false));
    EXPECT_STREQ("Slow 5", CurveItemLabel(0, true));
    EXPECT_STREQ("Linear", CurveItemLabel(6, true));
    EXPECT_STREQ("Fast 5", CurveItemLabel(12, true));
    EXPECT_EQ(nullptr, CurveItemLabel(13, false));
    for (const EKind kind : {EKind::kInput, EKind::kOutput})
    {
        setting.SetCurve(1);
        Open(kind);
        const wl::HWND list = Native("curve");
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(1, wl::SendMessage(list, wl::CB_GETCURSEL, 0, 0));
        // Key presses go to the focused window, so the list needs the focus first.
        wl::SetFocus(list);
        Press(wl::VK_UP);
        EXPECT_EQ(0, setting.GetCurve());
        dialog.reset();
    }
}

// Editing one field begins a gesture of the capture, tells the owner (who
// clears the preset's use-global flag inside it) and only then changes the
// value.
TEST_F(MIDISetupDialogTest, AnEditStartsInsideTheCaptureBeforeTheValueChanges)
{
    Open(EKind::kOutput);
    std::vector<std::string> seen;
    struct CStarted : Core::ICommand
    {
        std::function<void()> run;
        void Execute() override { run(); }
    } started;
    // Notes the state at the moment of the event: depth 1 shows an open gesture, "off" shows that
    // the click has not yet reached the setting.
    started.run = [&]
    {
        seen.push_back("started depth " + std::to_string(capture.depth) + " midi " +
                       (setting.IsMIDIEnabled() ? "on" : "off"));
    };
    dialog->GetEditStartedEvent().AddListener(&started);
    ClickAt(Native("midiEnabled"));
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_EQ((std::vector<std::string>{"started depth 1 midi off"}), seen);
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), capture.log);
    EXPECT_EQ(0, capture.depth);
    // The command is a local and ends before the dialog, which lives until TearDown.
    dialog->GetEditStartedEvent().RemoveAllOf(&started);
}

TEST_F(MIDISetupDialogTest, WidgetsFollowChangesMadeElsewhere)
{
    Open(EKind::kInput);
    // Set behind the dialog's back. The texts are read without a pump, so the widgets must follow
    // within the call.
    setting.SetChannel(7);
    setting.SetNumber(99);
    EXPECT_EQ("7", TextOf("channel"));
    EXPECT_EQ("99", TextOf("number"));
}

TEST_F(MIDISetupDialogTest, LearnFollowsControllersUntilReleased)
{
    for (const EKind kind : {EKind::kInput, EKind::kTrigger})
    {
        Open(kind);
        ClickAt(Native("learn"));
        ASSERT_TRUE(dialog->GetLearner().IsEnabled());
        Receive({2, 20, 0});
        const bool input = kind == EKind::kInput;
        EXPECT_EQ(2, input ? setting.GetChannel() : trigger.GetChannel());
        EXPECT_EQ(20, input ? setting.GetNumber() : trigger.GetNumber());
        EXPECT_EQ("20", TextOf("number"));
        EXPECT_FALSE(input ? setting.IsMIDIEnabled() : trigger.IsMIDIEnabled()) << "learning leaves Enable";

        ClickAt(Native("learn"));
        EXPECT_FALSE(dialog->GetLearner().IsEnabled());
        // Arrives after the button was released, so the number learned before, 20, has to stay.
        Receive({3, 30, 0});
        EXPECT_EQ(20, input ? setting.GetNumber() : trigger.GetNumber());
        dialog.reset();
    }
}

TEST_F(MIDISetupDialogTest, LearningInOneWindowStopsItInTheOther)
{
    Open(EKind::kInput);
    other = Make(EKind::kTrigger);
    other->ShowAt(top, {600, 200});
    ClickAt(Native("learn"));
    // Started at the learner and not by a click. The exclusion then stops the first dialog's
    // learner, and its button must come up although nobody touched it.
    other->GetLearner().SetEnabled(true);
    EXPECT_FALSE(dialog->GetLearner().IsEnabled());
    EXPECT_FALSE(LearnPressed()) << "the button follows";
    Receive({4, 44, 0});
    EXPECT_EQ(0, setting.GetNumber());
    EXPECT_EQ(44, trigger.GetNumber());
}

TEST_F(MIDISetupDialogTest, EscapeTearsDownAndAReopenedWindowStartsReleased)
{
    for (const EKind kind : {EKind::kOutput, EKind::kTrigger})
    {
        Open(kind);
        ClickAt(Native("learn"));
        ASSERT_TRUE(LearnPressed());
        // Escape is pressed inside an edit field, so the dialog must catch it even when a child
        // has the focus.
        wl::SetFocus(Native("number"));
        Press(wl::VK_ESCAPE);
        EXPECT_FALSE(dialog->IsCreated());
        // The widgets go with the window, while the dialog object and its learner remain and can
        // be used again below.
        EXPECT_EQ(nullptr, dialog->FindWidget("learn"));
        EXPECT_FALSE(dialog->GetLearner().IsEnabled());
        Receive({5, 55, 0});
        EXPECT_NE(55, kind == EKind::kTrigger ? trigger.GetNumber() : setting.GetNumber());

        dialog->ShowAt(top, {10, 10});
        wl::headless::Pump();
        ASSERT_TRUE(dialog->IsCreated());
        EXPECT_FALSE(LearnPressed());
        EXPECT_EQ((Core::C2DPoint{10, 10}), dialog->GetPosition());
        dialog.reset();
    }
}

// The window goes while the user drags a value: the gesture still ends.
TEST_F(MIDISetupDialogTest, AGestureCutShortByTheWindowsEndStillEnds)
{
    Open(EKind::kInput);
    auto* max = dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(dialog->FindWidget("max"));
    ASSERT_NE(nullptr, max);
    // Begins the gesture as a drag would, and no matching end follows: closing the window has to
    // supply it.
    max->GetControl().BeginCapture();
    EXPECT_EQ(1, capture.depth);
    dialog->DestroySystemObject();
    EXPECT_EQ(0, capture.depth);
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), capture.log);
}

TEST_F(MIDISetupDialogTest, DestroyingTheDialogWithItsWindowOpenIsClean)
{
    Open(EKind::kOutput);
    // Leaves the learner on, so the dialog is destroyed while it is still listening and
    // registered.
    ClickAt(Native("learn"));
    dialog.reset();
    EXPECT_EQ(0, capture.depth);
    Receive({6, 66, 0});
    EXPECT_EQ(0, setting.GetNumber());
    // Joins the same exclusion as the deleted dialog. Turning it on makes the exclusion stop its
    // other members, so an entry left behind would be used here.
    CMIDILearner probe(proxy, setting, false);
    exclusion.Add(probe);
    probe.SetEnabled(true);
    EXPECT_TRUE(probe.IsEnabled()) << "the dialog's learner left the exclusion";
    // The exclusion belongs to the fixture and outlives this local learner.
    exclusion.Remove(probe);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
