#pragma once

#include "skin/widgets/controls/CBaseParamViewer.h"
#include "skin/widgets/controls/IParamControl.h"

#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// The writable binding of parameter widgets. A position written is turned
// into a value by the settings and set on the parameter; the cached position
// follows when the parameter reports the change. Gestures begin and end once
// on the parameter whatever the widget repeats. GUI thread only.
class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<IParamCapture>
{
public:
    explicit CParamControl(IParamCapture* param = nullptr);
    CParamControl(const CParamControl&) = delete;
    CParamControl& operator=(const CParamControl&) = delete;
    // Ends the gesture still open on the parameter, as the widget that goes
    // in the middle of one would have; Connect and Disconnect end it first
    // too.
    ~CParamControl() override;

    void Connect(IParamCapture* param) override;
    void Disconnect() override;

    void SetPosition(double position) override;
    void ResetToDefault() override;
    Core::ICapture& GetParamCapture() override { return m_paramCapture; }
    void SetFineMode(bool fine) override;
    bool IsFineMode() const override { return m_fineMode; }
    void SetFineFactor(int factor) override;
    int GetFineFactor() const override { return m_fineFactor; }
    IParamCapture* GetEditableParam() const override { return m_editable; }
    double GetLargeStepFactor() const override { return 5.0; }

    void BeginCapture() override;
    void EndCapture() override;

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

private:
    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    IParamCapture* m_editable;
    int m_fineFactor;
    bool m_fineMode;
};
} // namespace Orvik::DataModel::Controls
