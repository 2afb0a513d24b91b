#pragma once

#include "plugin/gui/midi/CMIDISetupDialogBase.h"

namespace Orvik::Audio::Plugin
{
class IConstMIDICCMessage;
class IMIDICCSetting;

// The response list's text of an item: "Fast 5" to "Slow 5" on input, the
// reverse on output; item k stands for curve k either way. Null beyond the
// 13 curves.
const char* CurveItemLabel(int item, bool output);

// The MIDI assignment of one parameter, edited live: for an input, the MIDI
// switch, channel (0 any, 1 to 16), controller number, response curve and
// the parameter values that controller values 0 and 127 stand for; an
// output adds the automation switch and needs a channel from 1. The
// response list reads "Fast 5" to "Slow 5" on input and the reverse on
// output, so a curve's entry sits at the curve's index either way.
//
// The setting, message, description and capture outlive the dialog.
class CGUIControlSetupDialog : public CMIDISetupDialogBase
{
public:
    CGUIControlSetupDialog(IMIDICCSetting& setting, IConstMIDICCMessage& message,
                           const DataModel::Objects::IConstParamInfo& info, Core::ICapture* capture,
                           bool output, CMIDILearnExclusion* exclusion);

protected:
    std::string MakeTitle() const override;
    void AddRows() override;

private:
    const DataModel::Objects::IConstParamInfo& m_info;
    const bool m_output;
};
} // namespace Orvik::Audio::Plugin
