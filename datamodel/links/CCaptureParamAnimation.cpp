/*
 * Holds a value of its own and lets m_engine, whose source is this object, carry it over to the
 * target. SetValue stores and notifies; in the other direction OnTargetValueChanged copies a
 * change of the target back through SetValue, unless the change came from here. m_setting and the
 * engine's IsApplying mark those echoes. The target pointer is kept only in the engine, so methods
 * other than Connect fetch it with GetTarget.
 */
#include "datamodel/links/CCaptureParamAnimation.h"

#include "datamodel/objects/ParamValueText.h"
#include "datamodel/objects/ValueEquals.h"

namespace Orvik::DataModel::Objects
{
CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider& timers, Target* target,
                                               const System::IPreciseClock& clock)
    : m_info(kParamTypeReal, 0.0, 0.0, 0.0), m_typeOverride(-1), m_value(0.0), m_capturing(false),
      m_enabled(true), m_duration(250), m_engine(timers, nullptr, nullptr, clock),
      m_followListener(this, &CCaptureParamAnimation::OnTargetValueChanged),
      m_infoListener(this, &CCaptureParamAnimation::CopyTargetInfo), m_setting(false)
{
    m_engine.SetEnabled(true);
    if (target != nullptr)
    {
        Connect(target);
    }
}

CCaptureParamAnimation::~CCaptureParamAnimation()
{
    Disconnect();
}

void CCaptureParamAnimation::SetValue(double value)
{
    // Saved and restored instead of simply cleared, so that a nested SetValue from a listener does
    // not end the outer call's protection early.
    const bool setting = m_setting;
    m_setting = true;
    if (!ParamFloatEquals()(m_value, value))
    {
        m_value = value;
        m_valueChanged.Notify();
    }
    m_setting = setting;
}

void CCaptureParamAnimation::BeginCapture()
{
    if (!m_capturing)
    {
        m_capturing = true;
        m_beginCapture.Notify();
    }
}

void CCaptureParamAnimation::EndCapture()
{
    if (m_capturing)
    {
        m_capturing = false;
        m_endCapture.Notify();
    }
}

char* CCaptureParamAnimation::GetValueAsText() const
{
    return ParamValueToTextWithUnit(m_info, m_value);
}

void CCaptureParamAnimation::SetValueFromText(const char* text)
{
    double value = 0.0;
    if (!ParamTextToValue(m_info, text, value))
    {
        return;
    }
    if (m_info.GetMin() > value)
    {
        value = m_info.GetMin();
    }
    if (m_info.GetMax() < value)
    {
        value = m_info.GetMax();
    }
    SetValue(value);
}

void CCaptureParamAnimation::Connect(Target* target)
{
    Disconnect();
    if (target == nullptr)
    {
        return;
    }
    // The engine gets the target first because CopyTargetInfo reads it from there. It gets this
    // object as source only after the target's value was taken over, so the takeover itself is not
    // a change to animate.
    m_engine.SetTarget(target);
    CopyTargetInfo();
    SetValue(target->GetValue());
    m_engine.SetSource(this);
    target->GetValueChangedEvent().Connect(&m_followListener);
    target->GetInfo().GetEventProvider().Connect(&m_infoListener);
}

void CCaptureParamAnimation::Disconnect()
{
    // Fetched before the engine disconnects, since the listeners must be removed from this target.
    Target* target = m_engine.GetTarget();
    if (target != nullptr)
    {
        target->GetValueChangedEvent().RemoveAllOf(&m_followListener);
        target->GetInfo().GetEventProvider().RemoveAllOf(&m_infoListener);
    }
    m_engine.Disconnect();
}

void CCaptureParamAnimation::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    // m_duration keeps the set length while disabled, so enabling again restores it.
    m_engine.SetDuration(enabled ? m_duration : 0);
    m_enableChanged.Notify();
}

void CCaptureParamAnimation::SetDuration(int milliseconds)
{
    m_duration = milliseconds;
    if (m_enabled)
    {
        m_engine.SetDuration(milliseconds);
    }
}

void CCaptureParamAnimation::SetTypeOverride(int type)
{
    m_typeOverride = type;
    CopyTargetInfo();
}

void CCaptureParamAnimation::CopyTargetInfo()
{
    const Target* target = m_engine.GetTarget();
    if (target == nullptr)
    {
        return;
    }
    m_info.CopyParamFields(target->GetInfo());
    // An override outside these bounds, such as -1, leaves the copied type alone.
    if (m_typeOverride >= kParamTypeBoolean && m_typeOverride <= kParamTypeTrigger)
    {
        m_info.SetType(m_typeOverride);
    }
}

void CCaptureParamAnimation::OnTargetValueChanged()
{
    const Target* target = m_engine.GetTarget();
    // Without the IsApplying test, the intermediate steps of a glide from 0 to 1 would come back
    // as new values and replace the goal.
    if (target != nullptr && !m_setting && !m_engine.IsApplying())
    {
        SetValue(target->GetValue());
    }
}
} // namespace Orvik::DataModel::Objects
