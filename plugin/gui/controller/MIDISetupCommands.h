#pragma once

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "datamodel/core/TIValue.h"
#include "foundation/core/ICommand.h"

#include <string>

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::Audio::Plugin
{
class IMIDICCSetting;
class IMIDIActionTriggerSetting;

// The MIDI and automation setup of one control. Its listener (may be null)
// hears the control's setting and the use-global flag of its direction, so
// a change of either counts as a change of the skin's model. Executing it
// opens the control's MIDI menu, which comes with the MIDI learn work.
class CAudioPluginSkinGUI::CMIDIAutomSetupCommand : public Core::ICommand
{
public:
    struct CArguments
    {
        IMIDICCSetting* setting = nullptr;
        CConstMIDICCMessageTimerProxy* lastMessage = nullptr;
        const DataModel::Objects::IConstParamInfo* info = nullptr;
        Core::ICapture* capture = nullptr;
        Core::TIValue<bool>* useGlobal = nullptr;
        bool output = false;
        Core::ICommand* listener = nullptr;
        Core::ICommand* allControls = nullptr;
    };

    explicit CMIDIAutomSetupCommand(const CArguments& arguments);
    CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
    CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;
    ~CMIDIAutomSetupCommand() override;

    void Execute() override {}
    const CArguments& GetArguments() const { return m_arguments; }

private:
    CArguments m_arguments;
};

// The MIDI setup of one action trigger (next or previous preset).
class CAudioPluginSkinGUI::CMIDITriggerSetupCommand : public Core::ICommand
{
public:
    CMIDITriggerSetupCommand(IMIDIActionTriggerSetting& setting, CConstMIDICCMessageTimerProxy* lastMessage,
                             const char* title, Core::ICapture* capture, Core::ICommand* listener);
    CMIDITriggerSetupCommand(const CMIDITriggerSetupCommand&) = delete;
    CMIDITriggerSetupCommand& operator=(const CMIDITriggerSetupCommand&) = delete;
    ~CMIDITriggerSetupCommand() override;

    void Execute() override {}
    const std::string& GetTitle() const { return m_title; }
    CConstMIDICCMessageTimerProxy* GetLastMessage() const { return m_lastMessage; }
    Core::ICapture* GetCapture() const { return m_capture; }

private:
    IMIDIActionTriggerSetting& m_setting;
    CConstMIDICCMessageTimerProxy* m_lastMessage;
    std::string m_title;
    Core::ICapture* m_capture;
    Core::ICommand* m_listener;
};
} // namespace Orvik::Audio::Plugin
