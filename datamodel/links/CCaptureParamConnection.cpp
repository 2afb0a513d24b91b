/*
 * Keeps two parameters coupled in both directions. While enabled, three listeners on each end
 * forward begin, change and end to the other; value changes go through Propagate, which maps the
 * value and either sets it or, in difference mode, adds the movement. m_depth counts nested
 * propagations, so that an end's answer to being set is recognised as an echo. Calls into the ends
 * can run client code that deletes this object, which is why SetEnabled, Enable and Propagate test
 * a CDestroyGuard scope before using members again.
 */
#include "datamodel/links/CCaptureParamConnection.h"

#include "datamodel/links/ParamMapping.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/ResponseCurves.h"

namespace Orvik::DataModel::Objects
{
namespace
{
// Propagations nested deeper than this stop: with the constraint, curves
// whose inverse is not exact in floating point could otherwise echo the
// ends back and forth without end.
constexpr int kMaxDepth = 16;

// The minimum wins when the bounds are crossed: Clamp(5, 10, 0) gives 10. NaN passes through, as
// both comparisons fail.
double Clamp(double value, double min, double max)
{
    if (value > max)
    {
        value = max;
    }
    if (value < min)
    {
        value = min;
    }
    return value;
}
} // namespace

CCaptureParamConnection::CCaptureParamConnection(Param* second, Param* first)
    : m_first(first), m_second(second), m_enabled(false), m_forward(nullptr), m_inverse(nullptr),
      m_reverse(false), m_normalized(false), m_constraint(false), m_depth(0), m_difference(false),
      m_lastFirst(0.0), m_lastSecond(0.0), m_paused(false), m_firstGesturePassed(false),
      m_secondGesturePassed(false)
{
    GetResponseCurveFunctions(kResponseCurveLinear, m_forward, m_inverse);
}

CCaptureParamConnection::~CCaptureParamConnection()
{
    SetEnabled(false);
}

void CCaptureParamConnection::SetFirstParam(Param* param)
{
    const bool enabled = m_enabled;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // Disabling with the old pointer still in place removes the listeners from the parameter they
    // were added to.
    SetEnabled(false);
    if (alive.Destroyed())
    {
        return;
    }
    m_first = param;
    SetEnabled(enabled);
}

void CCaptureParamConnection::SetSecondParam(Param* param)
{
    const bool enabled = m_enabled;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    SetEnabled(false);
    if (alive.Destroyed())
    {
        return;
    }
    m_second = param;
    SetEnabled(enabled);
}

void CCaptureParamConnection::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    if (enabled)
    {
        Enable();
    }
    else
    {
        Disable();
    }
    if (!alive.Destroyed())
    {
        m_enableChanged.Notify();
    }
}

void CCaptureParamConnection::SetPaused(bool paused)
{
    if (paused == m_paused)
    {
        return;
    }
    // Cleared before enabling again, because Propagate returns at once while m_paused is set. The
    // round trip through disabled also takes new last values, so movements made during the pause
    // do not count in difference mode.
    m_paused = paused;
    if (!paused && m_enabled)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        static_cast<Core::IEnable*>(this)->SetEnabled(false);
        if (!alive.Destroyed())
        {
            static_cast<Core::IEnable*>(this)->SetEnabled(true);
        }
    }
}

void CCaptureParamConnection::Disconnect()
{
    SetFirstParam(nullptr);
    SetSecondParam(nullptr);
}

void CCaptureParamConnection::SetMode(bool difference)
{
    if (difference == m_difference)
    {
        return;
    }
    m_difference = difference;
    // Switching to difference mode moves nothing, as only later movements count there; switching
    // back brings the second end to the first one's mapped value.
    if (m_enabled && !difference)
    {
        OnFirstValueChanged();
    }
}

void CCaptureParamConnection::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
    {
        return;
    }
    m_normalized = normalized;
    if (m_enabled)
    {
        OnFirstValueChanged();
    }
}

void CCaptureParamConnection::SetResponseCurve(int index)
{
    GetResponseCurveFunctions(index, m_forward, m_inverse);
    if (m_enabled)
    {
        OnFirstValueChanged();
    }
}

void CCaptureParamConnection::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    if (m_enabled)
    {
        OnFirstValueChanged();
    }
    if (!alive.Destroyed())
    {
        m_reverseChanged.Notify();
    }
}

void CCaptureParamConnection::OnFirstBeginCapture()
{
    // Remembered so that Disable can end the gesture if the first end has not done so by then.
    m_firstGesturePassed = true;
    m_second->BeginCapture();
}

void CCaptureParamConnection::OnFirstValueChanged()
{
    Propagate(true);
}

void CCaptureParamConnection::OnFirstEndCapture()
{
    m_firstGesturePassed = false;
    m_second->EndCapture();
}

void CCaptureParamConnection::OnSecondBeginCapture()
{
    m_secondGesturePassed = true;
    m_first->BeginCapture();
}

void CCaptureParamConnection::OnSecondValueChanged()
{
    Propagate(false);
}

void CCaptureParamConnection::OnSecondEndCapture()
{
    m_secondGesturePassed = false;
    m_first->EndCapture();
}

void CCaptureParamConnection::Enable()
{
    m_enabled = true;
    if (m_first == nullptr || m_second == nullptr)
    {
        return;
    }
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // A gesture already running on the first end is passed on before the second is listened to, so
    // its begin does not echo back.
    if (m_first->IsCaptured())
    {
        OnFirstBeginCapture();
        if (alive.Destroyed())
        {
            return;
        }
    }
    Listen(m_first, &m_listeners[0], &CCaptureParamConnection::OnFirstValueChanged,
           &CCaptureParamConnection::OnFirstBeginCapture, &CCaptureParamConnection::OnFirstEndCapture);
    // The second may be captured only because of the begin just passed to it; testing the first
    // tells that apart from a gesture of its own.
    if (!m_first->IsCaptured() && m_second->IsCaptured())
    {
        OnSecondBeginCapture();
        if (alive.Destroyed())
        {
            return;
        }
    }
    Listen(m_second, &m_listeners[3], &CCaptureParamConnection::OnSecondValueChanged,
           &CCaptureParamConnection::OnSecondBeginCapture, &CCaptureParamConnection::OnSecondEndCapture);
    m_lastFirst = m_first->GetValue();
    m_lastSecond = m_second->GetValue();
    // In difference mode the last and the current value are equal here, so the second stays put
    // apart from clamping; otherwise it takes the first's mapped value.
    OnFirstValueChanged();
}

void CCaptureParamConnection::Disable()
{
    m_enabled = false;
    if (m_first == nullptr || m_second == nullptr)
    {
        return;
    }
    // Listening stops before the gesture ends are passed, so that they do not echo through this
    // connection.
    StopListening(m_second, &m_listeners[3]);
    StopListening(m_first, &m_listeners[0]);
    if (m_firstGesturePassed)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        OnFirstEndCapture();
        if (alive.Destroyed())
        {
            return;
        }
    }
    if (m_secondGesturePassed)
    {
        OnSecondEndCapture();
    }
}

// Elements 0 to 2 of m_listeners serve the first end and 3 to 5 the second, each in the order
// change, begin, end, which StopListening relies on.
void CCaptureParamConnection::Listen(Param* end, std::unique_ptr<CListener>* listeners,
                                     void (CCaptureParamConnection::*changed)(),
                                     void (CCaptureParamConnection::*begin)(),
                                     void (CCaptureParamConnection::*finish)())
{
    listeners[0] = std::make_unique<CListener>(this, changed);
    listeners[1] = std::make_unique<CListener>(this, begin);
    listeners[2] = std::make_unique<CListener>(this, finish);
    end->GetValueChangedEvent().AddListener(listeners[0].get());
    end->GetBeginCaptureEvent().AddListener(listeners[1].get());
    end->GetEndCaptureEvent().AddListener(listeners[2].get());
}

void CCaptureParamConnection::StopListening(Param* end, std::unique_ptr<CListener>* listeners)
{
    end->GetValueChangedEvent().RemoveAllOf(listeners[0].get());
    end->GetBeginCaptureEvent().RemoveAllOf(listeners[1].get());
    end->GetEndCaptureEvent().RemoveAllOf(listeners[2].get());
    for (int i = 0; i < 3; ++i)
    {
        listeners[i].reset();
    }
}

double CCaptureParamConnection::Map(double value, bool fromFirst) const
{
    if (fromFirst)
    {
        return MapParamValue(value, m_first->GetInfo(), m_second->GetInfo(), *m_forward, m_normalized,
                             m_reverse);
    }
    return MapParamValueBack(value, m_second->GetInfo(), m_first->GetInfo(), *m_inverse, m_normalized,
                             m_reverse);
}

void CCaptureParamConnection::Propagate(bool fromFirst)
{
    if (m_paused)
    {
        return;
    }
    ++m_depth;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    Param* from = fromFirst ? m_first : m_second;
    Param* to = fromFirst ? m_second : m_first;
    // Setting an end can call back here at depth 2, which is dropped as an echo. With the
    // constraint, outside difference mode, it goes through so that both ends can settle, up to
    // kMaxDepth levels.
    const bool echo = m_depth >= 2 && !(m_constraint && !m_difference);
    if (!echo && m_depth <= kMaxDepth && from != nullptr && to != nullptr)
    {
        if (m_difference)
        {
            const double last = fromFirst ? m_lastFirst : m_lastSecond;
            const double before = Map(last, fromFirst);
            const double after = Map(from->GetValue(), fromFirst);
            const IConstParamInfo& info = to->GetInfo();
            if (m_normalized)
            {
                const IParamPositionMapper& mapper = info.GetPositionMapper();
                const double position = mapper.ValueToPosition(to->GetValue()) +
                                        mapper.ValueToPosition(after) - mapper.ValueToPosition(before);
                to->SetValue(mapper.PositionToValue(Clamp(position, 0.0, 1.0)));
            }
            else
            {
                // If the last and the new source value map to 2 and 5, a target at 4 goes to 7, or
                // to 6 if that is its maximum.
                to->SetValue(Clamp(to->GetValue() + after - before, info.GetMin(), info.GetMax()));
            }
        }
        else
        {
            const double mapped = Map(from->GetValue(), fromFirst);
            to->SetValue(mapped);
            // The target holds something other than what it was given, for instance after
            // clamping, so its actual value is sent back to the source. Only the outermost call
            // does this.
            if (!alive.Destroyed() && to->GetValue() != mapped && m_constraint && m_depth < 2)
            {
                Propagate(!fromFirst);
            }
        }
        // A listener of either end may have deleted the connection.
        if (alive.Destroyed())
        {
            // m_depth is gone with the object, so it is not lowered.
            return;
        }
        // A listener may have replaced an end with null during SetValue. Both values are read
        // afresh, so the next difference starts from where the ends now stand.
        if (m_first != nullptr && m_second != nullptr)
        {
            m_lastFirst = m_first->GetValue();
            m_lastSecond = m_second->GetValue();
        }
    }
    --m_depth;
}
} // namespace Orvik::DataModel::Objects
