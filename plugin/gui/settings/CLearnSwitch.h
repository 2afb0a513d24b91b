#pragma once

#include "plugin/gui/midi/CMIDILearner.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/TCommand.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
class CMIDILearnExclusion;

// The "Learn" switch of one row of the MIDI settings page: a boolean
// parameter for the push-like check box that turns the row's learner on and
// off. The learner is registered with the controller's exclusion, so turning
// it on turns off every other learn switch of the controller (other rows,
// other dialogs, the learn menus), and the parameter follows when that
// happens. Turning it on also takes the last control change received at once,
// when there is one. The message, the setting and the exclusion outlive the
// switch; destroying it stops learning first. GUI thread only.
class CLearnSwitch
{
public:
    CLearnSwitch(IConstMIDICCMessage& message, IMIDICCSetting& setting, CMIDILearnExclusion& exclusion);
    CLearnSwitch(const CLearnSwitch&) = delete;
    CLearnSwitch& operator=(const CLearnSwitch&) = delete;
    ~CLearnSwitch();

    DataModel::ICaptureParam& GetParam() { return *m_param; }
    bool IsLearning() const { return m_learner.IsEnabled(); }
    void Stop() { m_learner.SetEnabled(false); }

private:
    void OnParamChanged();
    void OnLearnerChanged();

    IConstMIDICCMessage& m_message;
    IMIDICCSetting& m_setting;
    CMIDILearnExclusion& m_exclusion;
    CMIDILearner m_learner;
    std::unique_ptr<DataModel::ICaptureParam> m_param;
    Core::TCommand<CLearnSwitch> m_paramListener{this, &CLearnSwitch::OnParamChanged};
    Core::TCommand<CLearnSwitch> m_learnerListener{this, &CLearnSwitch::OnLearnerChanged};
};
} // namespace Orvik::Audio::Plugin
