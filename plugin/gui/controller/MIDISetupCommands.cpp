/*
 * Runs the MIDI menus of controls and action triggers. Each command hooks itself to its owner's
 * destroyed event when made, shows a popup menu when executed and turns the chosen position into
 * learning, unlearning, a switch or a dialog. The menu's loop may delete the command, so after
 * tracking no member is touched until the destroy guard has been asked. A learner stays listed
 * with the exclusion, where there is one, for as long as the command holds it. The objects in the
 * arguments are kept as plain pointers and used again in the destructors, so they must outlive the
 * command.
 */
#include "plugin/gui/controller/MIDISetupCommands.h"

#include "plugin/IMIDIActionTriggerSetting.h"
#include "plugin/IMIDICCSetting.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/gui/midi/CGUIActionTriggerSetupDialog.h"
#include "plugin/gui/midi/CGUIControlSetupDialog.h"
#include "plugin/gui/midi/CMIDILearnExclusion.h"
#include "plugin/gui/midi/CMIDILearner.h"
#include "plugin/gui/midi/CMIDITriggerLearner.h"

#include "datamodel/core/ICapture.h"
#include "gui/IWidget.h"
#include "gui/WindowGeometry.h"
#include "gui/controls/CPopupMenu.h"

namespace Orvik::Audio::Plugin
{
namespace
{
// Positions in the menu counted from 0, so the order must match the order in which Execute adds
// the items. A separator fills the automation position where that item is missing, which keeps the
// settings at 3 and all controls at 4.
enum EMenuItem : int
{
    kLearnItem,
    kUnlearnItem,
    kAutomationItem,
    kSettingsItem,
    kAllControlsItem
};

// Positions in the trigger's menu, which has no automation row: the settings are at 2 here, not at
// 3.
enum ETriggerMenuItem : int
{
    kTriggerLearnItem,
    kTriggerUnlearnItem,
    kTriggerSettingsItem
};

// Drops a learner, first from the exclusion.
template <class Learner> void Forget(std::unique_ptr<Learner>& learner, CMIDILearnExclusion* exclusion)
{
    // Remove needs the live learner, so it comes before the reset; the other way round the
    // exclusion would be left with a learner that is gone.
    if (learner != nullptr && exclusion != nullptr)
        exclusion->Remove(*learner);
    learner.reset();
}
} // namespace

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::CMIDIAutomSetupCommand(const CArguments& arguments)
    : m_arguments(arguments)
{
    if (m_arguments.owner != nullptr)
        m_arguments.owner->GetDestroyedEvent().AddListener(&m_ownerDestroyed);
    // Without a listener neither the setting nor the flag is connected, but the owner's event
    // above is followed all the same.
    if (m_arguments.listener == nullptr)
        return;
    if (m_arguments.setting != nullptr)
        m_arguments.setting->GetChangedEvent().Connect(m_arguments.listener);
    if (m_arguments.useGlobal != nullptr)
        m_arguments.useGlobal->GetValueChangedEvent().Connect(m_arguments.listener);
}

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::~CMIDIAutomSetupCommand()
{
    if (m_arguments.owner != nullptr)
        m_arguments.owner->GetDestroyedEvent().RemoveAllOf(&m_ownerDestroyed);
    // Reset here and not left to the members' own destruction: they go in reverse order of
    // declaration, so m_editStarted would be gone before the dialog whose event it listens to.
    m_dialog.reset();
    Forget(m_learner, m_arguments.exclusion);
    if (m_arguments.listener == nullptr)
        return;
    if (m_arguments.setting != nullptr)
        m_arguments.setting->GetChangedEvent().RemoveAllOf(m_arguments.listener);
    if (m_arguments.useGlobal != nullptr)
        m_arguments.useGlobal->GetValueChangedEvent().RemoveAllOf(m_arguments.listener);
}

bool CAudioPluginSkinGUI::CMIDIAutomSetupCommand::IsLearning() const
{
    // A learner can be held and yet be disabled, so the pointer alone does not tell; in that state
    // the menu item is unchecked and choosing it starts a new learner.
    return m_learner != nullptr && m_learner->IsEnabled();
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::Execute()
{
    if (m_arguments.setting == nullptr)
        return;
    // The whole menu is one gesture of the skin; the capture outlives the
    // command, which the menu's loop may delete.
    Core::ICapture* const capture = m_arguments.capture;
    if (capture != nullptr)
        capture->BeginCapture();
    const bool output = m_arguments.output;
    GUI::CPopupMenu menu;
    menu.AddTextItem("MIDI Learn", nullptr);
    menu.AddTextItem("MIDI Unlearn", nullptr);
    // An output gets the item whatever automationItem says; an input gets it only with that flag
    // set, and then greyed, just to show the state.
    const bool automation = output || m_arguments.automationItem;
    if (automation)
        menu.AddTextItem(output ? "Enable Automation Output" : "Enable Automation", nullptr);
    else
        menu.AddSeparator();
    menu.AddTextItem(output ? "Control Output Settings..." : "Control Settings...", nullptr);
    if (m_arguments.allControls != nullptr)
        menu.AddTextItem(output ? "All Controls Output Settings..." : "All Controls Settings...", nullptr);
    menu.SetItemChecked(kLearnItem, IsLearning());
    if (automation)
    {
        menu.SetItemChecked(kAutomationItem, m_arguments.setting->IsAutomationEnabled());
        menu.SetItemEnabled(kAutomationItem, output);
    }

    // Must be set up before the menu is tracked, so that a deletion during the loop is noticed.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_openMenu = &menu;
    const int choice = menu.TrackForWidget(m_arguments.owner, GUI::GetMouseScreenPosition());
    // Once the command is destroyed even m_openMenu may not be written. The choice is then dropped
    // and only locals are used.
    if (!alive.Destroyed())
    {
        m_openMenu = nullptr;
        switch (choice)
        {
        case kLearnItem:
            if (IsLearning())
                StopLearning();
            else
                Learn();
            break;
        case kUnlearnItem:
            StopLearning();
            // Switches MIDI off for the setting after any learning has stopped; unlike learning,
            // it leaves the use-global flag as it is.
            m_arguments.setting->SetMIDIEnabled(false);
            break;
        case kAutomationItem:
            ToggleAutomation();
            break;
        case kSettingsItem:
            ShowDialog();
            break;
        case kAllControlsItem:
            if (m_arguments.allControls != nullptr)
                m_arguments.allControls->Execute();
            break;
        default:
            break;
        }
    }
    // Runs on both paths, deleted or not, so that each BeginCapture above gets its EndCapture.
    if (capture != nullptr)
        capture->EndCapture();
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::Learn()
{
    if (m_arguments.lastMessage == nullptr)
        return;
    // A disabled learner may still be held from an earlier round; it leaves the exclusion before
    // its successor is made and added.
    Forget(m_learner, m_arguments.exclusion);
    m_learner = std::make_unique<CMIDILearner>(*m_arguments.lastMessage, *m_arguments.setting, true);
    if (m_arguments.exclusion != nullptr)
        m_arguments.exclusion->Add(*m_learner);
    ClearUseGlobal();
    m_arguments.setting->SetMIDIEnabled(true);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::StopLearning()
{
    Forget(m_learner, m_arguments.exclusion);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::ToggleAutomation()
{
    ClearUseGlobal();
    m_arguments.setting->SetAutomationEnabled(!m_arguments.setting->IsAutomationEnabled());
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::ShowDialog()
{
    // Both pointers are dereferenced for the dialog, so without either one the item does nothing.
    if (m_arguments.lastMessage == nullptr || m_arguments.info == nullptr)
        return;
    if (m_dialog == nullptr)
    {
        m_dialog = std::make_unique<CGUIControlSetupDialog>(*m_arguments.setting, *m_arguments.lastMessage,
                                                            *m_arguments.info, m_arguments.capture,
                                                            m_arguments.output, m_arguments.exclusion);
        // Connected once, together with the making of the dialog, so showing it again does not add
        // the listener a second time.
        m_dialog->GetEditStartedEvent().AddListener(&m_editStarted);
    }
    m_dialog->ShowAt(m_arguments.owner != nullptr ? m_arguments.owner->GetOwnerWindowHandle() : nullptr,
                     GUI::GetMouseScreenPosition());
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::OnOwnerDestroyed()
{
    // Only the window is destroyed; the dialog object stays in m_dialog for the next ShowAt.
    if (m_dialog != nullptr && m_dialog->IsCreated())
        m_dialog->DestroySystemObject();
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::ClearUseGlobal()
{
    if (m_arguments.useGlobal != nullptr)
        m_arguments.useGlobal->SetValue(false);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::OnEditStarted()
{
    if (m_arguments.useGlobal == nullptr)
        return;
    // The change gets a capture of its own, as the edit starts from the dialog's event and not
    // from the menu's choice.
    if (m_arguments.capture != nullptr)
        m_arguments.capture->BeginCapture();
    m_arguments.useGlobal->SetValue(false);
    if (m_arguments.capture != nullptr)
        m_arguments.capture->EndCapture();
}

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::CMIDITriggerSetupCommand(const CArguments& arguments)
    : m_arguments(arguments)
{
    if (m_arguments.owner != nullptr)
        m_arguments.owner->GetDestroyedEvent().AddListener(&m_ownerDestroyed);
    if (m_arguments.listener != nullptr && m_arguments.setting != nullptr)
        m_arguments.setting->GetChangedEvent().Connect(m_arguments.listener);
}

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::~CMIDITriggerSetupCommand()
{
    if (m_arguments.owner != nullptr)
        m_arguments.owner->GetDestroyedEvent().RemoveAllOf(&m_ownerDestroyed);
    // The dialog and the learner were made with references to the setting and the last message, so
    // both go while the command's arguments are still there.
    m_dialog.reset();
    Forget(m_learner, m_arguments.exclusion);
    if (m_arguments.listener != nullptr && m_arguments.setting != nullptr)
        m_arguments.setting->GetChangedEvent().RemoveAllOf(m_arguments.listener);
}

bool CAudioPluginSkinGUI::CMIDITriggerSetupCommand::IsLearning() const
{
    return m_learner != nullptr && m_learner->IsEnabled();
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::Execute()
{
    if (m_arguments.setting == nullptr)
        return;
    // Kept in a local because EndCapture is called on it after the loop, when the command and its
    // arguments may be gone.
    Core::ICapture* const capture = m_arguments.capture;
    if (capture != nullptr)
        capture->BeginCapture();
    GUI::CPopupMenu menu;
    menu.AddTextItem("MIDI Learn", nullptr);
    menu.AddTextItem("MIDI Unlearn", nullptr);
    menu.AddTextItem("Control Settings...", nullptr);
    menu.SetItemChecked(kTriggerLearnItem, IsLearning());

    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_openMenu = &menu;
    const int choice = menu.TrackForWidget(m_arguments.owner, GUI::GetMouseScreenPosition());
    // As in the control's menu, a deleted command skips the choice and goes straight to ending the
    // capture.
    if (!alive.Destroyed())
    {
        m_openMenu = nullptr;
        switch (choice)
        {
        case kTriggerLearnItem:
            if (IsLearning())
                StopLearning();
            else
                Learn();
            break;
        case kTriggerUnlearnItem:
            StopLearning();
            m_arguments.setting->SetMIDIEnabled(false);
            break;
        case kTriggerSettingsItem:
            ShowDialog();
            break;
        default:
            break;
        }
    }
    if (capture != nullptr)
        capture->EndCapture();
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::Learn()
{
    // The learner is built on the last message, so without one neither the present learner nor the
    // setting is changed.
    if (m_arguments.lastMessage == nullptr)
        return;
    Forget(m_learner, m_arguments.exclusion);
    m_learner = std::make_unique<CMIDITriggerLearner>(*m_arguments.lastMessage, *m_arguments.setting, true);
    if (m_arguments.exclusion != nullptr)
        m_arguments.exclusion->Add(*m_learner);
    // Enables the setting as for a control, but a trigger has no use-global flag to clear.
    m_arguments.setting->SetMIDIEnabled(true);
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::StopLearning()
{
    Forget(m_learner, m_arguments.exclusion);
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::ShowDialog()
{
    if (m_arguments.lastMessage == nullptr)
        return;
    // Made at the first use and then reused. No edit event is followed, since there is no flag
    // that an edit would have to clear.
    if (m_dialog == nullptr)
        m_dialog = std::make_unique<CGUIActionTriggerSetupDialog>(
            *m_arguments.setting, *m_arguments.lastMessage, m_arguments.title.c_str(), m_arguments.capture,
            m_arguments.exclusion);
    m_dialog->ShowAt(m_arguments.owner != nullptr ? m_arguments.owner->GetOwnerWindowHandle() : nullptr,
                     GUI::GetMouseScreenPosition());
}

void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::OnOwnerDestroyed()
{
    if (m_dialog != nullptr && m_dialog->IsCreated())
        m_dialog->DestroySystemObject();
}
} // namespace Orvik::Audio::Plugin
