#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/proxies/CConstCaptureParamTimerProxy.h"
#include "datamodel/proxies/TICaptureObjectTimerProxy.h"

namespace Orvik::DataModel::Objects
{
// The writable timer proxy: writes and gestures go straight to the source on
// the caller's (the timer's) thread and notify at once; after a write the
// cache holds what the source kept, so a clamped value reads back clamped.
class CCaptureParamTimerProxy
    : public CConstCaptureParamTimerProxy,
      public virtual TICaptureObjectTimerProxy<TIConstCaptureObject<double, IConstParamInfo>,
                                               TICaptureObject<double, IConstParamInfo>>
{
public:
    using ICaptureParam = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamTimerProxy(ICaptureParam* source, System::ITimerProvider* timers);

    // The source's own event for the write is absorbed; the proxy notifies
    // once when the cache changed or a source change was pending.
    void SetValue(double value) override;
    // Writes the text, then runs a tick at once.
    void SetValueFromText(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    ICaptureParam* const m_writableSource;
};
} // namespace Orvik::DataModel::Objects
