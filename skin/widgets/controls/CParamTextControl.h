#pragma once

#include "skin/widgets/controls/CBaseParamTextViewer.h"
#include "skin/widgets/controls/IParamTextControl.h"

#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// The writable parameter text binding of edit boxes. A text that the
// parameter cannot read changes nothing, and the shown text returns to the
// formatted value.
class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<TICaptureObject<double, Objects::IConstParamInfo>>
{
public:
    using EditableParam = TICaptureObject<double, Objects::IConstParamInfo>;

    explicit CParamTextControl(EditableParam* param = nullptr);

    void Connect(EditableParam* param) override;
    void Disconnect() override;
    EditableParam* GetEditableParam() const override { return m_editable; }
    // Whether the control's gestures reach the parameter: on by default, off
    // where an outer gesture brackets the whole edit (the fine-edit dialog),
    // since the parameter's gestures do not nest.
    void SetCaptureForwarding(bool forward) { m_forwardCapture = forward; }

    void SetValue(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_captureBegun; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_captureEnded; }
    bool IsCaptured() const override { return m_captured; }

private:
    EditableParam* m_editable;
    bool m_captured;
    bool m_forwardCapture;
};
} // namespace Orvik::DataModel::Controls
