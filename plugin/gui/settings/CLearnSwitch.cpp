/*
 * Keeps the parameter of a check box and a MIDI learner in the same state, each following the
 * other. Switching on enables the learner first and then copies the last control change, if there
 * was one, into the setting.
 */
#include "plugin/gui/settings/CLearnSwitch.h"

#include "plugin/gui/midi/CMIDILearnExclusion.h"
#include "plugin/gui/settings/SettingsParams.h"

#include "datamodel/objects/ParamValueType.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 16;
} // namespace

CLearnSwitch::CLearnSwitch(IConstMIDICCMessage& message, IMIDICCSetting& setting,
                           CMIDILearnExclusion& exclusion)
    : m_message(message), m_setting(setting), m_exclusion(exclusion), m_learner(message, setting, false),
      m_param(CreateFreeParam(MakeParamInfo(DataModel::Objects::kParamTypeBoolean, 0, 1, 0)))
{
    m_param->GetValueChangedEvent().AddListener(&m_paramListener);
    m_learner.GetEnableChangedEvent().AddListener(&m_learnerListener);
    m_exclusion.Add(m_learner);
}

CLearnSwitch::~CLearnSwitch()
{
    // Learning ends while the listeners and the exclusion are still connected, so they can react
    // to it before the learner is taken out.
    m_learner.SetEnabled(false);
    m_exclusion.Remove(m_learner);
    m_learner.GetEnableChangedEvent().RemoveAllOf(&m_learnerListener);
    m_param->GetValueChangedEvent().RemoveAllOf(&m_paramListener);
}

void CLearnSwitch::OnParamChanged()
{
    const bool on = m_param->GetValue() > 0.5;
    // Ends the circle: SetEnabled can lead to OnLearnerChanged, which sets the parameter again,
    // and a call that finds both states equal does nothing.
    if (on == m_learner.IsEnabled())
        return;
    m_learner.SetEnabled(on);
    if (!on)
        return;
    // The last control change, read once; a message that never came (channel
    // 0) teaches nothing.
    const CMIDICCRecord record = m_message.GetRecord();
    if (record.channel < kLowestChannel || record.channel > kHighestChannel)
        return;
    m_setting.SetType(0);
    m_setting.SetNumber(record.number);
    m_setting.SetChannel(record.channel);
}

void CLearnSwitch::OnLearnerChanged()
{
    m_param->SetValue(m_learner.IsEnabled() ? 1.0 : 0.0);
}
} // namespace Orvik::Audio::Plugin
