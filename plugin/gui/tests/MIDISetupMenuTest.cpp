/*
 * Drives the MIDI popup menus of the setup commands with injected keys and mouse moves on the
 * headless window layer, then checks the settings, flags, dialogs and gesture brackets that
 * result. Each test builds a command over the fixture's settings and passes it to Choose, which
 * posts a message, runs the command, and lets the menu's own loop deliver that message so the
 * window procedure can act while the menu is open. Control changes arrive through Receive, which
 * stores one and ticks the proxy. The commands are given raw pointers to fixture members, so they
 * must go before the owner widget and the host window.
 */
#include "plugin/gui/tests/MIDISetupTestSupport.h"
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/TAtomicValue.h"
#include "plugin/gui/controller/MIDISetupCommands.h"
#include "plugin/gui/midi/CGUIActionTriggerSetupDialog.h"
#include "plugin/gui/midi/CGUIControlSetupDialog.h"

#include "graphics/CColorDrawer.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetAdapter.h"
#include "gui/controls/IMenu.h"
#include "windowing/controls/Menu.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using AutomCommand = CAudioPluginSkinGUI::CMIDIAutomSetupCommand;
using TriggerCommand = CAudioPluginSkinGUI::CMIDITriggerSetupCommand;

// The controller's menus on the headless layer: the owner stands for the
// skin widget inside the host's window.
class MIDISetupMenuTest : public MIDISetupTest
{
protected:
    // Lies in the range from WM_APP that applications may use freely, so no system message is
    // mistaken for the signal.
    static constexpr wl::UINT kDuringMenu = wl::WM_APP + 17;
    // Lies below every item index, so ReadItems counts nothing before it and the handler sends
    // Escape instead of arrow keys.
    static constexpr int kCancel = -1;

    void SetUp() override
    {
        // The base creates the top window first, because the owner is created inside it.
        MIDISetupTest::SetUp();
        owner.CreateInWidget(GUI::CWidgetAdapter::GetOrCreate(top));
    }

    void TearDown() override
    {
        // The commands go while the owner, the settings and the capture they were given pointers
        // to still exist; the base tears down last because the owner sits inside its window.
        autom.reset();
        triggerCommand.reset();
        SetProcedure(nullptr);
        owner.DestroySystemObject();
        MIDISetupTest::TearDown();
    }

    // Leaves automationItem at its default, with which the automation item stands at position 2. A
    // test that wants another menu changes the returned copy before it builds the command.
    AutomCommand::CArguments Arguments(bool output)
    {
        AutomCommand::CArguments arguments;
        arguments.owner = &owner;
        arguments.setting = &setting;
        arguments.lastMessage = &proxy;
        arguments.info = &info;
        arguments.capture = &capture;
        arguments.useGlobal = &useGlobal;
        arguments.exclusion = &exclusion;
        arguments.output = output;
        arguments.allControls = &allControls;
        return arguments;
    }

    // The trigger command gets the same capture and exclusion objects as the automation command,
    // which is how learning in one can switch off learning in the other.
    void MakeTrigger()
    {
        TriggerCommand::CArguments arguments;
        arguments.owner = &owner;
        arguments.setting = &trigger;
        arguments.lastMessage = &proxy;
        arguments.title = "Next Preset";
        arguments.capture = &capture;
        arguments.exclusion = &exclusion;
        triggerCommand = std::make_unique<TriggerCommand>(arguments);
    }

    // Runs the command; inside the menu's loop the items are read (a '*'
    // before a checked one, a '~' before a greyed one, "-" for a separator)
    // and the item at the position is chosen with the keyboard, or the menu
    // cancelled. The step runs before the choice.
    template <class Command>
    std::vector<std::string> Choose(std::unique_ptr<Command>& command, int position,
                                    const std::function<void()>& step = {})
    {
        std::vector<std::string> items;
        SetProcedure(
            [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kDuringMenu)
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                // The first Down only highlights the first selectable item, so one press is needed
                // even for position 0. For "MIDI Learn", "MIDI Unlearn", "-", "Control
                // Settings..." and position 3, two selectable items come before, which makes three
                // presses.
                int downs = 1;
                if (GUI::IMenu* menu = command->GetOpenMenu())
                    downs += ReadItems(*menu, position, items);
                // The step may delete the command, so the items are read before it and nothing
                // after it in this handler uses the command.
                if (step)
                    step();
                if (position == kCancel)
                {
                    Inject(wl::VK_ESCAPE);
                    return 0;
                }
                for (int down = 0; down < downs; ++down)
                    Inject(wl::VK_DOWN);
                Inject(wl::VK_RETURN, "\r");
                return 0;
            });
        // Posted before Execute because Execute stays in the menu's loop until a choice or a
        // cancel. The message waits in the queue and that loop picks it up with the menu already
        // open.
        wl::PostMessage(top, kDuringMenu, 0, 0);
        command->Execute();
        wl::headless::Pump();
        // The procedure holds references to this call's locals, so it must be removed before they
        // go out of scope.
        SetProcedure(nullptr);
        return items;
    }

    // A key for the menu's own loop to read.
    static void Inject(wl::UINT key, const std::string& text = std::string())
    {
        wl::headless::Key(key, true, text);
        wl::headless::Key(key, false);
    }

    // The items; answers how many selectable ones come before the position.
    static int ReadItems(GUI::IMenu& menu, int position, std::vector<std::string>& items)
    {
        int before = 0;
        for (int i = 0; i < menu.GetItemCount(); ++i)
        {
            char text[64] = {};
            wl::MENUITEMINFO item;
            item.fMask = wl::MIIM_STRING | wl::MIIM_STATE | wl::MIIM_FTYPE;
            item.dwTypeData = text;
            item.cch = sizeof(text);
            // The argument 1 makes the number a position instead of a command identifier, which
            // also reaches separators.
            wl::GetMenuItemInfo(menu.GetNativeHandle(), static_cast<wl::UINT>(i), 1, &item);
            const bool separator = (item.fType & wl::MFT_SEPARATOR) != 0;
            const bool grayed = (item.fState & wl::MFS_GRAYED) != 0;
            if (separator)
            {
                items.emplace_back("-");
            }
            else
            {
                // The check mark comes before the grey mark, so an item with both reads as
                // "*~Enable Automation".
                items.push_back(std::string((item.fState & wl::MFS_CHECKED) != 0 ? "*" : "") +
                                (grayed ? "~" : "") + text);
            }
            // Separators and greyed items are left out because the Down key passes over them. With
            // a greyed item at 2, position 4 has items 0, 1 and 3 before it and the answer is 3.
            if (i < position && !separator && !grayed)
                ++before;
        }
        return before;
    }

    // Must be declared before the owner, whose initializer takes its address; members are built in
    // the order of declaration.
    GUI::LightWidgets::CGraphicsLightWidget root{new Graphics::CColorDrawer({}, true), true};
    GUI::CLightWidgetAdapter owner{&root, false};
    // Starts true so that a test can see an action clear it.
    TAtomicValue<bool> useGlobal{true};
    CCounter allControls;
    std::unique_ptr<AutomCommand> autom;
    std::unique_ptr<TriggerCommand> triggerCommand;
};

TEST_F(MIDISetupMenuTest, ItemsOfInputOutputAndTransportControls)
{
    struct Row
    {
        const char* what;
        bool output;
        bool automationItem;
        bool withAllControls;
        bool automationOn;
        std::vector<std::string> items;
    };
    const Row rows[] = {
        {"input",
         false,
         true,
         true,
         true,
         {"MIDI Learn", "MIDI Unlearn", "*~Enable Automation", "Control Settings...",
          "All Controls Settings..."}},
        {"output",
         true,
         true,
         true,
         false,
         {"MIDI Learn", "MIDI Unlearn", "Enable Automation Output", "Control Output Settings...",
          "All Controls Output Settings..."}},
        {"output without all controls",
         true,
         true,
         false,
         true,
         {"MIDI Learn", "MIDI Unlearn", "*Enable Automation Output", "Control Output Settings..."}},
        {"transport switch",
         false,
         false,
         false,
         true,
         {"MIDI Learn", "MIDI Unlearn", "-", "Control Settings..."}},
    };
    for (const Row& row : rows)
    {
        setting.SetAutomationEnabled(row.automationOn);
        AutomCommand::CArguments arguments = Arguments(row.output);
        arguments.automationItem = row.automationItem;
        // A null command takes the "All Controls" item out of the menu.
        if (!row.withAllControls)
            arguments.allControls = nullptr;
        autom = std::make_unique<AutomCommand>(arguments);
        // Each row must see the gesture of its own menu alone, so the entries of the row before
        // are dropped.
        capture.log.clear();
        EXPECT_EQ(row.items, Choose(autom, kCancel)) << row.what;
        EXPECT_EQ((std::vector<std::string>{"begin", "end"}), capture.log) << "one gesture: " << row.what;
        EXPECT_TRUE(useGlobal.GetValue()) << "a cancelled menu changes nothing: " << row.what;
        EXPECT_FALSE(setting.IsMIDIEnabled()) << row.what;
    }
    // The command left from the last row is the transport switch, whose separator fills the place
    // of the automation item; its settings therefore stay at 3.
    Choose(autom, 3);
    EXPECT_NE(nullptr, autom->GetDialog()) << "the transport switch keeps its settings at position 3";
}

TEST_F(MIDISetupMenuTest, LearnTwiceStopsLearningAndUnlearnSwitchesMIDIOff)
{
    autom = std::make_unique<AutomCommand>(Arguments(false));
    Choose(autom, 0);
    EXPECT_TRUE(autom->IsLearning());
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_FALSE(useGlobal.GetValue()) << "learning makes the preset use its own assignments";
    Receive({3, 74, 100});
    EXPECT_EQ(3, setting.GetChannel());
    EXPECT_EQ(74, setting.GetNumber());

    // The items are read before the choice is made, so the check mark shows the learning that this
    // same call then stops.
    EXPECT_EQ("*MIDI Learn", Choose(autom, 0).at(0));
    EXPECT_FALSE(autom->IsLearning());
    EXPECT_TRUE(setting.IsMIDIEnabled()) << "stopping keeps the assignment";
    // A control change after learning has stopped must not replace the learned number 74.
    Receive({4, 10, 0});
    EXPECT_EQ(74, setting.GetNumber());

    Choose(autom, 0);
    Choose(autom, 1);
    EXPECT_FALSE(autom->IsLearning());
    EXPECT_FALSE(setting.IsMIDIEnabled());
    // MIDI is switched on directly, without learning, so that the next unlearn has something to
    // switch off.
    setting.SetMIDIEnabled(true);
    Choose(autom, 1);
    EXPECT_FALSE(setting.IsMIDIEnabled()) << "unlearn without learning still switches MIDI off";
}

TEST_F(MIDISetupMenuTest, AutomationOfAnOutputClearsTheUseGlobalFlagAndToggles)
{
    autom = std::make_unique<AutomCommand>(Arguments(true));
    ASSERT_TRUE(setting.IsAutomationEnabled());
    Choose(autom, 2);
    EXPECT_FALSE(setting.IsAutomationEnabled());
    EXPECT_FALSE(useGlobal.GetValue());
    // The text is read while automation is still off, hence no check mark; the choice made in the
    // same call switches it on again.
    EXPECT_EQ("Enable Automation Output", Choose(autom, 2).at(2));
    EXPECT_TRUE(setting.IsAutomationEnabled());
}

TEST_F(MIDISetupMenuTest, AllControlsSettingsRunTheirCommand)
{
    autom = std::make_unique<AutomCommand>(Arguments(false));
    Choose(autom, 4);
    EXPECT_EQ(1, allControls.count);
}

TEST_F(MIDISetupMenuTest, ControlSettingsShowOneDialogAtTheMouse)
{
    autom = std::make_unique<AutomCommand>(Arguments(true));
    wl::headless::MoveTo({250, 150});
    Choose(autom, 3);
    CGUIControlSetupDialog* dialog = autom->GetDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->IsCreated());
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_STREQ("\"Gain\" - MIDI & Automation Output Settings", dialog->GetTitle());
    EXPECT_EQ((Core::C2DPoint{250, 150}), dialog->GetPosition());

    wl::headless::MoveTo({500, 400});
    Choose(autom, 3);
    // The same pointer shows that the second choice reuses the open dialog and moves it to the new
    // mouse position.
    EXPECT_EQ(dialog, autom->GetDialog());
    EXPECT_EQ((Core::C2DPoint{500, 400}), dialog->GetPosition());
}

// An edit in the dialog makes the preset use its own assignments: the flag
// is cleared inside a gesture of the skin.
TEST_F(MIDISetupMenuTest, AnEditInTheDialogClearsTheUseGlobalFlagInsideACapture)
{
    autom = std::make_unique<AutomCommand>(Arguments(false));
    Choose(autom, 3);
    ASSERT_NE(nullptr, autom->GetDialog());
    // Stays at -1 if the listener is not called, so the check for a depth above 0 fails in that
    // case too.
    int depthAtClear = -1;
    CCounter flagChanged([&] { depthAtClear = capture.depth; });
    useGlobal.GetValueChangedEvent().AddListener(&flagChanged);
    // Opening the menu has logged a gesture of its own, so the log is emptied to leave just the
    // edit's.
    capture.log.clear();
    auto* box = dynamic_cast<GUI::IWidget*>(autom->GetDialog()->FindWidget("midiEnabled"));
    ASSERT_NE(nullptr, box);
    ClickAt(box->GetNativeHandle());
    EXPECT_FALSE(useGlobal.GetValue());
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_GT(depthAtClear, 0);
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), capture.log);
    // The counter is a local and the flag is a fixture member that lives longer, so the listener
    // has to be taken off before the test ends.
    useGlobal.GetValueChangedEvent().RemoveAllOf(&flagChanged);
}

TEST_F(MIDISetupMenuTest, LearningFromTheMenuAndFromADialogExcludeEachOther)
{
    autom = std::make_unique<AutomCommand>(Arguments(false));
    MakeTrigger();
    Choose(autom, 0);
    Choose(triggerCommand, 2);
    ASSERT_NE(nullptr, triggerCommand->GetDialog());
    // Learning starts in the trigger's dialog while the menu command is still learning; the shared
    // exclusion must stop the latter, so that the next control change reaches the trigger alone.
    triggerCommand->GetDialog()->GetLearner().SetEnabled(true);
    EXPECT_FALSE(autom->IsLearning());
    EXPECT_EQ("MIDI Learn", Choose(autom, kCancel).at(0));
    Receive({8, 88, 0});
    EXPECT_EQ(88, trigger.GetNumber());
    EXPECT_NE(88, setting.GetNumber());

    Choose(autom, 0);
    EXPECT_TRUE(autom->IsLearning());
    EXPECT_FALSE(triggerCommand->GetDialog()->GetLearner().IsEnabled());
}

TEST_F(MIDISetupMenuTest, TriggerMenuLearnsUnlearnsAndShowsItsDialog)
{
    MakeTrigger();
    EXPECT_EQ((std::vector<std::string>{"MIDI Learn", "MIDI Unlearn", "Control Settings..."}),
              Choose(triggerCommand, 0));
    EXPECT_TRUE(triggerCommand->IsLearning());
    EXPECT_TRUE(trigger.IsMIDIEnabled());
    Receive({1, 64, 127});
    Receive({1, 64, 127});
    EXPECT_EQ(64, trigger.GetNumber());
    EXPECT_EQ("*MIDI Learn", Choose(triggerCommand, 0).at(0));
    EXPECT_FALSE(triggerCommand->IsLearning());
    EXPECT_TRUE(trigger.IsMIDIEnabled());
    Choose(triggerCommand, 1);
    EXPECT_FALSE(trigger.IsMIDIEnabled());

    // This menu has no automation item, so its settings stand at position 2, not 3.
    Choose(triggerCommand, 2);
    ASSERT_NE(nullptr, triggerCommand->GetDialog());
    EXPECT_STREQ("\"Next Preset\" - MIDI Control Settings", triggerCommand->GetDialog()->GetTitle());
}

// The host closes the editor: the skin widget's window goes, and the setup
// windows with it, learning stopped; the commands go later.
TEST_F(MIDISetupMenuTest, TheEditorClosedByTheHostClosesTheDialogs)
{
    autom = std::make_unique<AutomCommand>(Arguments(false));
    MakeTrigger();
    Choose(autom, 3);
    Choose(triggerCommand, 2);
    autom->GetDialog()->GetLearner().SetEnabled(true);
    // Destroys the skin widget's window while both command objects live on. The dialog objects can
    // therefore still be asked about their state afterwards, and TearDown makes the same call once
    // more.
    owner.DestroySystemObject();
    wl::headless::Pump();
    EXPECT_FALSE(autom->GetDialog()->IsCreated());
    EXPECT_FALSE(triggerCommand->GetDialog()->IsCreated());
    EXPECT_FALSE(autom->GetDialog()->GetLearner().IsEnabled());
    autom.reset();
    triggerCommand.reset();
    EXPECT_EQ(0, capture.depth);
}

TEST_F(MIDISetupMenuTest, TheHostWindowGoingTakesTheDialogWindowsAlong)
{
    autom = std::make_unique<AutomCommand>(Arguments(true));
    Choose(autom, 3);
    ASSERT_TRUE(autom->GetDialog()->IsCreated());
    // Here the outermost window goes, not the widget's own, and the dialog's window must follow
    // although the command still exists.
    wl::DestroyWindow(top);
    wl::headless::Pump();
    EXPECT_FALSE(autom->GetDialog()->IsCreated());
    autom.reset();
}

// Work that the menu's loop runs may rebuild the skin, which deletes the
// setup commands: the menu ends without touching its command, and the
// gesture still ends.
TEST_F(MIDISetupMenuTest, TheCommandMayGoWhileItsMenuIsOpen)
{
    autom = std::make_unique<AutomCommand>(Arguments(false));
    // The step deletes the command, yet Down and Return still pick "MIDI Learn". That choice must
    // have no effect, so the flag stays true, and the capture depth must be back at 0.
    Choose(autom, 0, [&] { autom.reset(); });
    EXPECT_EQ(nullptr, autom);
    EXPECT_EQ(0, capture.depth);
    EXPECT_TRUE(useGlobal.GetValue());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
