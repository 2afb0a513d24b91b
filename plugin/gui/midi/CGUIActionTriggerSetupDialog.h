#pragma once

#include "plugin/gui/midi/CMIDISetupDialogBase.h"

namespace Orvik::Audio::Plugin
{
class IConstMIDICCMessage;
class IMIDIActionTriggerSetting;

// The MIDI trigger of one action ("Next Preset", say), edited live: the
// MIDI switch, channel (0 any, 1 to 16) and controller number. The setting,
// message and capture outlive the dialog.
class CGUIActionTriggerSetupDialog : public CMIDISetupDialogBase
{
public:
    CGUIActionTriggerSetupDialog(IMIDIActionTriggerSetting& setting, IConstMIDICCMessage& message,
                                 const char* name, Core::ICapture* capture, CMIDILearnExclusion* exclusion);

protected:
    std::string MakeTitle() const override;
    void AddRows() override;

private:
    const std::string m_name;
};
} // namespace Orvik::Audio::Plugin
