/*
 * Carries what happens to a hosted plug-in's parameters over to the action and its skin controls.
 * CMappedParameter mirrors a hosted gesture: its begin opens a capture on the control, value
 * changes are rescaled and written while it is open, and its end closes the capture. CParamLearner
 * treats the same three events alike, as a touch that asks the owning action to map its parameter.
 * In both, one flag decides whether an event has any effect.
 */
#include "hosting/actions/CLoadAudioPluginActionListeners.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "foundation/core/CScopedLock.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost
{
CLoadAudioPluginAction::CMappedParameter::CMappedParameter(System::IThreadInvoker& invoker,
                                                           DataModel::ICaptureParam& hosted,
                                                           DataModel::ICaptureParam& skinParam,
                                                           double rangeMin, double rangeMax)
    : CParameterListener(invoker, hosted), m_skinParam(&skinParam), m_rangeMin(rangeMin), m_rangeMax(rangeMax)
{
    // For a hosted gesture that is already running the begin has passed; without this, its
    // remaining values would be dropped as lying outside a gesture.
    if (hosted.IsCaptured())
    {
        m_inGesture = true;
        m_skinParam->BeginCapture();
    }
}

void CLoadAudioPluginAction::CMappedParameter::Disconnect()
{
    // The base stops first, then an open gesture is closed, and the control is forgotten last
    // because HandleGestureEnd still needs it to end the capture.
    CParameterListener::Disconnect();
    if (m_skinParam != nullptr && m_skinParam->IsCaptured() && m_inGesture)
    {
        HandleGestureEnd();
    }
    m_skinParam = nullptr;
}

void CLoadAudioPluginAction::CMappedParameter::HandleGestureBegin()
{
    // Nested hosted gestures open one gesture on the control.
    if (!m_inGesture && m_skinParam != nullptr)
    {
        m_skinParam->BeginCapture();
    }
    m_inGesture = true;
}

void CLoadAudioPluginAction::CMappedParameter::HandleValueChanged()
{
    DataModel::ICaptureParam* hosted = GetHostedParam();
    if (hosted == nullptr || m_skinParam == nullptr || !m_inGesture)
    {
        return;
    }
    // Works in positions, not values, so the two parameters may have different value ranges. With
    // the range [0.25, 0.75], a hosted position of 0.5 becomes (0.5 - 0.25) / 0.5 = 0.5 on the
    // control, and 0.9 becomes 1.3, which is limited to 1.
    double position = hosted->GetInfo().GetPositionMapper().ValueToPosition(hosted->GetValue());
    position = m_rangeMax != m_rangeMin ? (position - m_rangeMin) / (m_rangeMax - m_rangeMin) : m_rangeMin;
    position = std::max(std::min(position, 1.0), 0.0);
    m_skinParam->SetValue(m_skinParam->GetInfo().GetPositionMapper().PositionToValue(position));
}

void CLoadAudioPluginAction::CMappedParameter::HandleGestureEnd()
{
    if (m_skinParam != nullptr && m_inGesture)
    {
        m_skinParam->EndCapture();
    }
    // Cleared so that a repeated end does not end the control's capture twice.
    m_inGesture = false;
}

CLoadAudioPluginAction::CParamLearner::CParamLearner(System::IThreadInvoker& invoker,
                                                     DataModel::ICaptureParam& hosted,
                                                     CLoadAudioPluginAction& owner, int index, bool active)
    : CParameterListener(invoker, hosted), m_owner(owner), m_index(index), m_active(active)
{
}

void CLoadAudioPluginAction::CParamLearner::OnParameterEvent()
{
    if (!m_active || GetHostedParam() == nullptr)
    {
        return;
    }
    // One hold of the lock covers both the mapping and the message. An early return added before
    // the Unlock below would leave it locked.
    if (m_owner.m_guiLock != nullptr)
    {
        m_owner.m_guiLock->Lock();
    }
    const bool mapped = m_owner.MapParameter(m_index);
    m_active = !mapped;
    if (!mapped)
    {
        m_owner.SetString(m_owner.m_messageString, "Mapping failed: no control available.");
    }
    if (m_owner.m_guiLock != nullptr)
    {
        m_owner.m_guiLock->Unlock();
    }
}
} // namespace Orvik::Audio::PluginHost
