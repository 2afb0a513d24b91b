#include "plugin/gui/controller/MIDISetupCommands.h"

#include "plugin/IMIDIActionTriggerSetting.h"
#include "plugin/IMIDICCSetting.h"

namespace Orvik::Audio::Plugin
{
CAudioPluginSkinGUI::CMIDIAutomSetupCommand::CMIDIAutomSetupCommand(const CArguments& arguments)
    : m_arguments(arguments)
{
    if (m_arguments.listener == nullptr)
        return;
    if (m_arguments.setting != nullptr)
        m_arguments.setting->GetChangedEvent().Connect(m_arguments.listener);
    if (m_arguments.useGlobal != nullptr)
        m_arguments.useGlobal->GetValueChangedEvent().Connect(m_arguments.listener);
}

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::~CMIDIAutomSetupCommand()
{
    if (m_arguments.listener == nullptr)
        return;
    if (m_arguments.setting != nullptr)
        m_arguments.setting->GetChangedEvent().RemoveAllOf(m_arguments.listener);
    if (m_arguments.useGlobal != nullptr)
        m_arguments.useGlobal->GetValueChangedEvent().RemoveAllOf(m_arguments.listener);
}

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::CMIDITriggerSetupCommand(
    IMIDIActionTriggerSetting& setting, CConstMIDICCMessageTimerProxy* lastMessage, const char* title,
    Core::ICapture* capture, Core::ICommand* listener)
    : m_setting(setting), m_lastMessage(lastMessage), m_title(title != nullptr ? title : ""),
      m_capture(capture), m_listener(listener)
{
    if (m_listener != nullptr)
        m_setting.GetChangedEvent().Connect(m_listener);
}

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::~CMIDITriggerSetupCommand()
{
    if (m_listener != nullptr)
        m_setting.GetChangedEvent().RemoveAllOf(m_listener);
}
} // namespace Orvik::Audio::Plugin
