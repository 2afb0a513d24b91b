/*
 * Holds one parameter's plain value in an atomic and converts it to and from the host's 0..1
 * scale. SetNormalized stores what the host sends and notifies listeners. SetValue and
 * SetPlainValue store first and then call the effect, whose setParameter may come straight back
 * into SetNormalized. BeginCapture and EndCapture bracket a gesture, and inside it SetValue
 * reports automation. After Detach the value and its events go on working without the host.
 */
#include "plugin/vst2/CVSTParamAdapter.h"

#include "plugin/vst2/CVSTEffect.h"

#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/ParamValueText.h"
#include "datamodel/objects/ResponseCurves.h"
#include "datamodel/objects/ToParamRange.h"
#include "math/IFunction.h"
#include "plugin/IMIDICCSetting.h"
#include "system/IThreadInvoker.h"

#include <algorithm>
#include <cmath>

namespace OrvikExt::VSTPlugin
{
using Orvik::DataModel::Objects::GetResponseCurveFunctions;
using Orvik::DataModel::Objects::IConstParamInfo;
using Orvik::DataModel::Objects::kResponseCurveLinear;
using Orvik::DataModel::Objects::ToParamRange;

namespace
{
// Automation of one value, posted to the main thread.
class CAutomateCommand : public Orvik::Core::ICommand
{
public:
    CAutomateCommand(CVSTEffect* effect, int index, float value)
        : m_effect(effect), m_index(index), m_value(value)
    {
    }
    void Execute() override { m_effect->setParameterAutomated(m_index, m_value); }

private:
    // Index and value are copied in, so a later change of the parameter does not alter a command
    // already queued.
    CVSTEffect* m_effect;
    int m_index;
    float m_value;
};
} // namespace

// The setting may be null. It is kept as a pointer and read at each conversion, so a new range or
// curve changes the normalized value while the plain value stays.
CVSTParamAdapter::CVSTParamAdapter(CVSTEffect* effect, const IConstParamInfo& info,
                                   Orvik::Audio::Plugin::IMIDICCSetting* setting, int hostIndex,
                                   Orvik::System::IThreadInvoker* invoker)
    : m_beginEditCommand(this, &CVSTParamAdapter::CallBeginEdit),
      m_endEditCommand(this, &CVSTParamAdapter::CallEndEdit), m_hostIndex(hostIndex), m_effect(effect),
      m_info(info), m_setting(setting), m_plainValue(ToParamRange(info, info.GetDefaultValue())),
      m_invoker(invoker)
{
}

void CVSTParamAdapter::GetRange(double& a, double& b) const
{
    // The bounds are mapper positions, not plain values. They may run downwards: with a = 0.8 and
    // b = 0.2, position 0.5 becomes (0.5 - 0.8) / -0.6 = 0.5.
    const auto& mapper = m_info.GetPositionMapper();
    a = mapper.ValueToPosition(m_setting ? m_setting->GetMin() : m_info.GetMin());
    b = mapper.ValueToPosition(m_setting ? m_setting->GetMax() : m_info.GetMax());
}

double CVSTParamAdapter::ToNormalized(double plain) const
{
    double a = 0.0;
    double b = 0.0;
    GetRange(a, b);
    double e = m_info.GetPositionMapper().ValueToPosition(plain) - a;
    // Equal bounds would divide by zero; the plain difference is then clamped as it is.
    if (a != b)
        e /= b - a;
    e = std::clamp(e, 0.0, 1.0);
    const Orvik::Math::IFunction* forward = nullptr;
    const Orvik::Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(m_setting ? static_cast<int>(m_setting->GetCurve()) : kResponseCurveLinear,
                              forward, inverse);
    // Rounded to float, the precision the host works in, so that SetNormalized can recognise a
    // value handed back to it.
    return static_cast<float>(forward ? forward->Evaluate(e) : e);
}

double CVSTParamAdapter::ToPlain(double normalized) const
{
    double a = 0.0;
    double b = 0.0;
    GetRange(a, b);
    const Orvik::Math::IFunction* forward = nullptr;
    const Orvik::Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(m_setting ? static_cast<int>(m_setting->GetCurve()) : kResponseCurveLinear,
                              forward, inverse);
    // Undoes ToNormalized in reverse order, curve first and range second. With a = 0.2, b = 0.6
    // and e = 0.5 the position is 0.4.
    double e = inverse ? inverse->Evaluate(normalized) : normalized;
    return m_info.GetPositionMapper().PositionToValue(e * (b - a) + a);
}

void CVSTParamAdapter::SetNormalized(double normalized)
{
    // Catches the echo of a value this adapter just sent. Without it the plain value would be
    // replaced by its float round trip and could drift slightly. NaN never compares equal, so it
    // goes on to the default below.
    if (static_cast<float>(normalized) == static_cast<float>(ToNormalized(m_plainValue.load())))
        return;
    double plain = std::isfinite(normalized) ? ToParamRange(m_info, ToPlain(std::clamp(normalized, 0.0, 1.0)))
                                             : ToParamRange(m_info, m_info.GetDefaultValue());
    // Different positions can give the same plain value, such as 1.2 clamped to 1.0 at the top of
    // the range; listeners hear nothing then.
    if (plain == m_plainValue.load())
        return;
    m_plainValue = plain;
    m_valueChanged.Notify();
}

void CVSTParamAdapter::SetPlainValue(double value)
{
    value = ToParamRange(m_info, value);
    bool changed = value != m_plainValue.load();
    // Must be stored before setParameter is called: the effect comes back through SetNormalized,
    // which compares against this value.
    m_plainValue = value;
    if (CVSTEffect* const effect = m_effect.load())
        effect->setParameter(m_hostIndex, static_cast<float>(ToNormalized(value)));
    if (changed)
        m_valueChanged.Notify();
}

void CVSTParamAdapter::SetValue(double value)
{
    value = ToParamRange(m_info, value);
    bool changed = value != m_plainValue.load();
    m_plainValue = value;
    float normalized = static_cast<float>(ToNormalized(value));
    if (CVSTEffect* const effect = m_effect.load())
    {
        // Automation is reported only inside a gesture and while notifications are on; otherwise
        // the effect is just told the value.
        if (m_notificationsEnabled && m_inGesture)
        {
            if (!Post(new CAutomateCommand(effect, m_hostIndex, normalized)))
                effect->setParameterAutomated(m_hostIndex, normalized);
        }
        else
        {
            effect->setParameter(m_hostIndex, normalized);
        }
    }
    if (changed)
        m_valueChanged.Notify();
}

void CVSTParamAdapter::BeginCapture()
{
    if (m_inGesture)
        return;
    // Set before the host call, so a nested BeginCapture returns early and the host sees one
    // beginEdit per gesture.
    m_inGesture = true;
    Orvik::System::IThreadInvoker* const invoker = m_invoker.load();
    // The command is a member, so it is posted with false, unlike the heap commands that Post
    // hands over with true.
    if (!invoker || invoker->IsCurrentThread() || !invoker->InvokeAsync(&m_beginEditCommand, false))
        CallBeginEdit();
    m_captureBegun.Notify();
}

void CVSTParamAdapter::EndCapture()
{
    if (!m_inGesture)
        return;
    m_inGesture = false;
    Orvik::System::IThreadInvoker* const invoker = m_invoker.load();
    if (!invoker || invoker->IsCurrentThread() || !invoker->InvokeAsync(&m_endEditCommand, false))
        CallEndEdit();
    m_captureEnded.Notify();
}

bool CVSTParamAdapter::Post(Orvik::Core::ICommand* command)
{
    Orvik::System::IThreadInvoker* const invoker = m_invoker.load();
    if (!invoker || invoker->IsCurrentThread())
    {
        // Post owns the command on every path, so callers never delete it, even when they get
        // false.
        delete command;
        return false;
    }
    // A refused command has been deleted by the invoker.
    return invoker->InvokeAsync(command, true);
}

void CVSTParamAdapter::CallBeginEdit()
{
    // A posted command can run after Detach, and the null check then makes it do nothing.
    if (CVSTEffect* const effect = m_effect.load())
        effect->beginEdit(m_hostIndex);
}

void CVSTParamAdapter::CallEndEdit()
{
    if (CVSTEffect* const effect = m_effect.load())
        effect->endEdit(m_hostIndex);
}

char* CVSTParamAdapter::GetValueAsText() const
{
    return Orvik::DataModel::Objects::ParamValueToTextWithUnit(m_info, m_plainValue.load());
}

void CVSTParamAdapter::SetValueFromText(const char* text)
{
    double value = 0.0;
    // Null or unreadable text leaves the value unchanged.
    if (text && Orvik::DataModel::Objects::ParamTextToValue(m_info, text, value))
        SetValue(value);
}

void CVSTParamAdapter::Detach()
{
    m_effect = nullptr;
    m_invoker = nullptr;
}
} // namespace OrvikExt::VSTPlugin
