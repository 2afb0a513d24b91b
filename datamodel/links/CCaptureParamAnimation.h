#pragma once

#include "datamodel/TICaptureObjectWrapper.h"
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/links/IDisconnectAndPause.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TIConnect.h"
#include "system/IRefreshTime.h"

namespace Orvik::DataModel::Objects
{
// A parameter that stands in front of another one, its target, and smooths
// every change made through it: setting its value makes the target glide to
// that value over the duration (250 ms at first). Changes that reach the
// target from elsewhere are copied back at once, which also stops a glide in
// progress. Its description is a copy of the target's (with the value type
// replaced when a type override of 0 to 3 is set). Disabled, it copies every
// change to the target at once.
//
// One thread: the timer provider's, which (borrowed) must outlive it. The
// target is borrowed and must be disconnected before it goes.
class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<double, IConstParamInfo>,
                               public virtual Core::TIConnect<TICaptureObject<double, IConstParamInfo>>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime
{
public:
    using Target = TICaptureObject<double, IConstParamInfo>;

    explicit CCaptureParamAnimation(
        System::ITimerProvider& timers, Target* target = nullptr,
        const System::IPreciseClock& clock = System::CMonotonicClock::GetInstance());
    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;
    ~CCaptureParamAnimation() override;

    double GetValue() const override { return m_value; }
    // Stores and notifies on a change (a NaN is no change, a held NaN
    // changes to any number); no clamping.
    void SetValue(double value) override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;
    const IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override;
    // Parsed by the description's converter, clamped to its range and set.
    void SetValueFromText(const char* text) override;

    // Attaches the target (not null), detaching any previous one, and takes
    // its value.
    void Connect(Target* target) override;
    // Detaches the target; value and description stay.
    void Disconnect() override;

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetPaused(bool paused) override { m_engine.SetPaused(paused); }
    void SetRefreshTime(int milliseconds) override { m_engine.SetRefreshTime(milliseconds); }
    int GetRefreshTime() override { return m_engine.GetRefreshTime(); }

    // Stored; passed to the glide while enabled.
    void SetDuration(int milliseconds);
    // -1 keeps the target's value type; 0 to 3 replaces it in the copy.
    void SetTypeOverride(int type);

private:
    void CopyTargetInfo();
    void OnTargetValueChanged();

    CParamInfo m_info;
    int m_typeOverride;
    double m_value;
    bool m_capturing;
    bool m_enabled;
    int m_duration;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_enableChanged;
    CCaptureParamTimeLink m_engine;
    Core::TCommand<CCaptureParamAnimation> m_followListener;
    Core::TCommand<CCaptureParamAnimation> m_infoListener;
    bool m_setting;
};
} // namespace Orvik::DataModel::Objects
