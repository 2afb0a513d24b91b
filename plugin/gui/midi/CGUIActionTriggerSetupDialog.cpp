/*
 * Sets up the MIDI dialog for an action trigger. The constructor gives the base class a learner
 * and registers three values by name, each tied to a getter and setter of the setting; AddRows
 * then places controls that refer to these names.
 */
#include "plugin/gui/midi/CGUIActionTriggerSetupDialog.h"

#include "plugin/IMIDIActionTriggerSetting.h"
#include "plugin/gui/midi/CMIDITriggerLearner.h"

namespace Orvik::Audio::Plugin
{
// The learner works on the same setting as the values below. A null name becomes empty text.
CGUIActionTriggerSetupDialog::CGUIActionTriggerSetupDialog(IMIDIActionTriggerSetting& setting,
                                                           IConstMIDICCMessage& message, const char* name,
                                                           Core::ICapture* capture,
                                                           CMIDILearnExclusion* exclusion)
    : CMIDISetupDialogBase(std::make_unique<CMIDITriggerLearner>(message, setting, false), capture,
                           exclusion),
      m_name(name != nullptr ? name : "")
{
    using S = IMIDIActionTriggerSetting;
    using DataModel::Objects::kParamTypeBoolean;
    using DataModel::Objects::kParamTypeInteger;
    // The names must match those used in AddRows, and the upper bounds 16 and 127 agree with its
    // header texts.
    AddValue("midiEnabled", &setting, &S::IsMIDIEnabled, &S::SetMIDIEnabled, kParamTypeBoolean, 0.0, 1.0,
             0.0);
    AddValue("channel", &setting, &S::GetChannel, &S::SetChannel, kParamTypeInteger, 0.0, 16.0, 0.0);
    AddValue("number", &setting, &S::GetNumber, &S::SetNumber, kParamTypeInteger, 0.0, 127.0, 65.0);
}

std::string CGUIActionTriggerSetupDialog::MakeTitle() const
{
    // The name "Play" gives "Play" in quotes, followed by the fixed text.
    return "\"" + m_name + "\" - MIDI Control Settings";
}

void CGUIActionTriggerSetupDialog::AddRows()
{
    AddHeader("Enable", "MIDI", true);
    AddHeader("Channel", "(0-16)", false);
    AddHeader("CC", "(0-127)", false);
    AddEmptyCells(1);

    // Controls follow the order of the headers above.
    NextRow();
    AddCheckBox("midiEnabled", nullptr, {20, 20});
    AddEditBox("channel", {30, 20});
    AddEditBox("number", {30, 20});
    AddCheckBox("learn", "Learn", {60, 25});
    AddEmptyCells(2);
}
} // namespace Orvik::Audio::Plugin
