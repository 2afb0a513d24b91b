#pragma once

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "datamodel/core/TIValue.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/TCommand.h"

#include <memory>
#include <string>

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::GUI
{
class IMenu;
class IWidget;
} // namespace Orvik::GUI

namespace Orvik::Audio::Plugin
{
class CGUIActionTriggerSetupDialog;
class CGUIControlSetupDialog;
class CMIDILearnExclusion;
class CMIDILearner;
class CMIDITriggerLearner;
class IMIDICCSetting;
class IMIDIActionTriggerSetting;

// The MIDI and automation setup of one control. Its listener (may be null)
// hears the control's setting and the use-global flag of its direction, so
// a change of either counts as a change of the skin's model.
//
// Executing it shows the control's MIDI menu at the mouse, as one gesture
// of the capture: "MIDI Learn" (checked while learning; again, it stops),
// "MIDI Unlearn", the automation switch (greyed for inputs, a separator
// where there is none), the control's setup dialog and, with an
// all-controls command, the settings of all controls. Learning or switching
// automation makes the preset use its own assignments (the use-global flag
// is cleared), and so does an edit begun in the dialog. The dialog is made
// once, kept and shown again at the mouse; it closes with the owner's
// window (the host closing the editor) and goes with the command.
class CAudioPluginSkinGUI::CMIDIAutomSetupCommand : public Core::ICommand
{
public:
    struct CArguments
    {
        // Owns the menu and the dialog's window.
        GUI::IWidget* owner = nullptr;
        IMIDICCSetting* setting = nullptr;
        CConstMIDICCMessageTimerProxy* lastMessage = nullptr;
        const DataModel::Objects::IConstParamInfo* info = nullptr;
        Core::ICapture* capture = nullptr;
        Core::TIValue<bool>* useGlobal = nullptr;
        CMIDILearnExclusion* exclusion = nullptr;
        bool output = false;
        // Cleared where the control has no automation (the transport's
        // switches): the menu shows a separator in its place.
        bool automationItem = true;
        Core::ICommand* listener = nullptr;
        Core::ICommand* allControls = nullptr;
    };

    explicit CMIDIAutomSetupCommand(const CArguments& arguments);
    CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
    CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;
    ~CMIDIAutomSetupCommand() override;

    void Execute() override;
    const CArguments& GetArguments() const { return m_arguments; }
    bool IsLearning() const;
    // The menu while it is shown, else null.
    GUI::IMenu* GetOpenMenu() const { return m_openMenu; }
    // Null until "Control Settings..." first made it.
    CGUIControlSetupDialog* GetDialog() const { return m_dialog.get(); }

private:
    void Learn();
    void StopLearning();
    void ToggleAutomation();
    void ShowDialog();
    void ClearUseGlobal();
    void OnEditStarted();
    void OnOwnerDestroyed();

    CArguments m_arguments;
    std::unique_ptr<CMIDILearner> m_learner;
    std::unique_ptr<CGUIControlSetupDialog> m_dialog;
    Core::TCommand<CMIDIAutomSetupCommand> m_editStarted{this, &CMIDIAutomSetupCommand::OnEditStarted};
    Core::TCommand<CMIDIAutomSetupCommand> m_ownerDestroyed{this, &CMIDIAutomSetupCommand::OnOwnerDestroyed};
    GUI::IMenu* m_openMenu = nullptr;
    // The menu's loop runs posted work, which may rebuild the skin and so
    // delete the command.
    Core::CDestroyGuard m_destroyGuard;
};

// The MIDI setup of one action trigger (next or previous preset): a menu of
// "MIDI Learn", "MIDI Unlearn" and "Control Settings...", which work as
// those of a control.
class CAudioPluginSkinGUI::CMIDITriggerSetupCommand : public Core::ICommand
{
public:
    struct CArguments
    {
        GUI::IWidget* owner = nullptr;
        IMIDIActionTriggerSetting* setting = nullptr;
        CConstMIDICCMessageTimerProxy* lastMessage = nullptr;
        std::string title;
        Core::ICapture* capture = nullptr;
        CMIDILearnExclusion* exclusion = nullptr;
        Core::ICommand* listener = nullptr;
    };

    explicit CMIDITriggerSetupCommand(const CArguments& arguments);
    CMIDITriggerSetupCommand(const CMIDITriggerSetupCommand&) = delete;
    CMIDITriggerSetupCommand& operator=(const CMIDITriggerSetupCommand&) = delete;
    ~CMIDITriggerSetupCommand() override;

    void Execute() override;
    const std::string& GetTitle() const { return m_arguments.title; }
    CConstMIDICCMessageTimerProxy* GetLastMessage() const { return m_arguments.lastMessage; }
    Core::ICapture* GetCapture() const { return m_arguments.capture; }
    bool IsLearning() const;
    GUI::IMenu* GetOpenMenu() const { return m_openMenu; }
    CGUIActionTriggerSetupDialog* GetDialog() const { return m_dialog.get(); }

private:
    void Learn();
    void StopLearning();
    void ShowDialog();
    void OnOwnerDestroyed();

    CArguments m_arguments;
    std::unique_ptr<CMIDITriggerLearner> m_learner;
    std::unique_ptr<CGUIActionTriggerSetupDialog> m_dialog;
    Core::TCommand<CMIDITriggerSetupCommand> m_ownerDestroyed{this,
                                                              &CMIDITriggerSetupCommand::OnOwnerDestroyed};
    GUI::IMenu* m_openMenu = nullptr;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::Audio::Plugin
