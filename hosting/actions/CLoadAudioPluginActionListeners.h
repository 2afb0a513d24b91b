#pragma once

#include "hosting/actions/CLoadAudioPluginAction.h"
#include "hosting/actions/CParameterListener.h"

namespace Orvik::Audio::PluginHost
{
// Makes one mapping control of the skin follow one hosted parameter, inside
// the hosted parameter's own gestures only: the part [rangeMin, rangeMax] of
// the hosted parameter's position range spreads over the control's range.
class CLoadAudioPluginAction::CMappedParameter : public CParameterListener
{
public:
    // Begins a gesture on the control when the hosted parameter is in one.
    CMappedParameter(System::IThreadInvoker& invoker, DataModel::ICaptureParam& hosted,
                     DataModel::ICaptureParam& skinParam, double rangeMin, double rangeMax);

    // Also ends a gesture this listener began on the control.
    void Disconnect() override;

private:
    void HandleGestureBegin() override;
    void HandleValueChanged() override;
    void HandleGestureEnd() override;

    DataModel::ICaptureParam* m_skinParam;
    bool m_inGesture = false;
    const double m_rangeMin;
    const double m_rangeMax;
};

// In learn mode, assigns its hosted parameter to the first free mapping
// control when the parameter is touched (gesture or value change), then
// falls silent; it stays active while no control is free.
class CLoadAudioPluginAction::CParamLearner : public CParameterListener
{
public:
    CParamLearner(System::IThreadInvoker& invoker, DataModel::ICaptureParam& hosted,
                  CLoadAudioPluginAction& owner, int index, bool active);

    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

private:
    void HandleGestureBegin() override { OnParameterEvent(); }
    void HandleValueChanged() override { OnParameterEvent(); }
    void HandleGestureEnd() override { OnParameterEvent(); }
    void OnParameterEvent();

    CLoadAudioPluginAction& m_owner;
    const int m_index;
    bool m_active;
};
} // namespace Orvik::Audio::PluginHost
